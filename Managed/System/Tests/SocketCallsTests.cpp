// The socket, name-resolution and error-message calls of "System.dll" through the managed methods
// that converted code calls, on loopback sockets only.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/System/System.Net/SocketAddress.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/Socket.h"
#include "Libraries/libqorv/os/SocketHandleTable.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "System/Dns.h"
#include "System/LingerOption.h"
#include "System/Socket.h"
#include "System/SocketAddress.h"
#include "System/Win32Exception.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Drives the managed socket, address, DNS and error-text calls with small tables of inputs and
// compares the codes, bytes and exceptions that come back. The fixture turns plain byte vectors
// into managed arrays and address objects, and keeps the handles its tests open so that teardown
// can close them while the runtime is still up. Several tests work on two levels: they go through
// the managed call, then acquire the OS-layer socket behind the same handle to look at its record,
// endpoint or options, and release it afterwards. Out values start at something the call should
// not leave behind, so an unwritten result shows up as a failure.
void QorvRegisterProgram();

namespace qorv::system::test
{

namespace
{

using qorv::test::Utf8;
using qorv::test::Raised;

constexpr uint32_t kLoopback = 0x7f000001;

// Owns the sockets that tests open through Open. A failed ASSERT leaves the test body at once, but
// TearDown still runs, so those sockets are closed on that path too.
class SocketCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    SocketCallsTest() : ScriptRuntimeTest(SYSTEM_METADATA, &QorvRegisterProgram) {}

    // The handles are closed before the base teardown because closing goes through a runtime call.
    void TearDown() override
    {
        for (intptr_t handle : m_Handles)
        {
            // The code is not looked at: teardown is cleaning up, and a handle that was closed
            // earlier would just answer with an invalid-handle code.
            int32_t error = 0;
            System_Net_Sockets_Socket_Close_internal(handle, &error, nullptr);
        }
        ScriptRuntimeTest::TearDown();
    }

    // Finds a class in the loaded System image and initialises it, so the caller can create an
    // object of it right away. The checks are EXPECT because ASSERT needs a function that returns
    // void.
    static QorvClass* SystemClass(const char* namespaceName, const char* name)
    {
        const QorvAssembly* assembly = vm::Assembly::GetLoadedAssembly("System");
        EXPECT_NE(assembly, nullptr);
        QorvClass* klass = vm::Image::ClassFromName(vm::Assembly::GetImage(assembly), namespaceName, name);
        EXPECT_NE(klass, nullptr) << name;
        vm::Class::Init(klass);
        return klass;
    }

    // Makes a managed byte array with the length and order of the vector; an empty vector gives an
    // array of length 0.
    static QorvArray* Bytes(const std::vector<uint8_t>& values)
    {
        QorvArray* array =
            vm::Array::NewFromElementClass(qorv_defaults.byteClass, static_cast<int32_t>(values.size()));
        // data() of an empty vector may be null, and memcpy must not get a null pointer even for 0
        // bytes.
        if (!values.empty())
            memcpy(vm::Array::GetFirstElementAddress(array), values.data(), values.size());
        return array;
    }

    // Copies a managed byte array back into a vector, so that EXPECT_EQ can compare whole contents
    // and print them when they differ.
    static std::vector<uint8_t> Values(QorvArray* array)
    {
        const auto* first = static_cast<const uint8_t*>(vm::Array::GetFirstElementAddress(array));
        return std::vector<uint8_t>(first, first + vm::Array::GetLength(array));
    }

    static System_Net_SocketAddress_t* Address(const std::vector<uint8_t>& bytes)
    {
        auto* address = reinterpret_cast<System_Net_SocketAddress_t*>(
            vm::Object::New(SystemClass("System.Net", "SocketAddress")));
        address->data = Bytes(bytes);
        return address;
    }

    // A new socket kept until the test ends.
    intptr_t Open(int32_t family, int32_t type, int32_t protocol, int32_t* error)
    {
        const intptr_t handle =
            System_Net_Sockets_Socket_Socket_internal(family, type, protocol, error, nullptr);
        // A refused creation gives 0, which leaves nothing to close later.
        if (handle != 0)
            m_Handles.push_back(handle);
        return handle;
    }

    // An IPv4 UDP socket: 2, 2 and 17 are the managed numbers for the family, the datagram type
    // and the protocol. It is neither bound nor connected.
    intptr_t OpenDatagram()
    {
        int32_t error = -1;
        const intptr_t handle = Open(2, 2, 17, &error);
        EXPECT_EQ(error, 0);
        return handle;
    }

    // Filled by Open alone. A socket made by a direct call to the internal method is not in here,
    // and its test has to close it.
    std::vector<intptr_t> m_Handles;
};

// The first refused argument decides the code; accepted ones reach the OS layer with the type
// shifted to the layer's numbering.
TEST_F(SocketCallsTest, CreationChecksFamilyThenTypeThenProtocol)
{
    struct Case
    {
        // error is the expected code. nativeType is compared only in rows whose error is 0, so
        // refused rows leave it at 0.
        int32_t family, type, protocol, error, nativeType;
    };
    // {3, 6, 255} is wrong in all three arguments and must give the family's code, which pins the
    // family as the first check. Types 0 and 6 lie just outside the managed values 1 to 5.
    const Case cases[] = {
        {2, 1, 6, 0, SOCK_STREAM},
        {2, 2, 17, 0, SOCK_DGRAM},
        {2, 1, 255, os::WSAEPROTONOSUPPORT, 0},
        {2, 1, -1, os::WSAEPROTONOSUPPORT, 0},
        {2, 6, 6, os::WSAESOCKTNOSUPPORT, 0},
        {2, 0, 6, os::WSAESOCKTNOSUPPORT, 0},
        {3, 1, 6, os::WSAEAFNOSUPPORT, 0},
        {-1, 1, 6, os::WSAEAFNOSUPPORT, 0},
        {3, 6, 255, os::WSAEAFNOSUPPORT, 0},
    };
    for (const Case& c : cases)
    {
        // No row expects -1, so a call that does not write the code fails the comparison.
        int32_t error = -1;
        const intptr_t handle = Open(c.family, c.type, c.protocol, &error);
        EXPECT_EQ(error, c.error) << c.family << "/" << c.type << "/" << c.protocol;
        if (c.error != 0)
        {
            EXPECT_EQ(handle, 0);
            continue;
        }
        ASSERT_NE(handle, 0);
        // The table takes 32-bit handles, hence the cast. The pointer is used only between Acquire
        // and the Release at the end of the loop body.
        os::Socket* socket = os::SocketHandleTable::Acquire(static_cast<int32_t>(handle));
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(socket->Record().family, AF_INET);
        EXPECT_EQ(socket->Record().type, c.nativeType);
        // The protocol number arrives unchanged, 6 or 17, whereas family and type are compared
        // with the system's own constants.
        EXPECT_EQ(socket->Record().protocol, c.protocol);
        os::SocketHandleTable::Release(static_cast<int32_t>(handle));
    }
}

// Addresses too short for their family raise; families the layer cannot use, and Unix paths that
// do not fit sun_path with their 0, are refused with a code before anything reaches the layer.
TEST_F(SocketCallsTest, ConnectReadsTheSocketAddressBytes)
{
    int32_t error = -1;
    const intptr_t stream = Open(2, 1, 6, &error);
    // A Unix stream socket with protocol 0, needed because the path rows below have to be tried on
    // a socket of their own family.
    const intptr_t local = Open(1, 1, 0, &error);
    ASSERT_NE(stream, 0);
    ASSERT_NE(local, 0);
    // Builds the family bytes, a path of exactly pathBytes characters and a closing 0.
    // unixAddress(107) has "/tmp/" plus 102 letters, and with the 2 family bytes and the 0 the
    // array is 110 bytes long.
    auto unixAddress = [](size_t pathBytes)
    {
        std::vector<uint8_t> bytes = {1, 0};
        // pathBytes must be at least 5, the length of "/tmp/", or the unsigned subtraction wraps.
        const std::string path = "/tmp/" + std::string(pathBytes - 5, 'p');
        bytes.insert(bytes.end(), path.begin(), path.end());
        bytes.push_back(0);
        return bytes;
    };
    struct Case
    {
        // raises decides which half of a row counts: when it names an exception class, error is
        // not compared.
        intptr_t handle;
        std::vector<uint8_t> bytes;
        const char* raises; // or null
        int32_t error;      // when nothing is raised; -1: any code but WSAEINVAL
    };
    // The first row has 6 bytes where IPv4 needs 8, the second not even a whole family. The IPv6
    // row stops after three of its four scope bytes, at 27 of 28. Families 0, 99 and 3 come with
    // enough bytes and so get a code instead of an exception. For Unix paths a 203-byte array
    // still gets a code, while the 258 bytes of unixAddress(255) raise.
    const std::vector<Case> cases = {
        {stream, {2, 0, 0, 80, 127, 0}, "SystemException", 0},
        {stream, {2}, "SystemException", 0},
        {stream, std::vector<uint8_t>(27, 0), nullptr, os::WSAEAFNOSUPPORT}, // family 0
        {stream,
         {23, 0, 0, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
         "SystemException",
         0},
        {stream, {99, 0, 0, 80, 127, 0, 0, 1}, nullptr, os::WSAEAFNOSUPPORT},
        {stream, {3, 0, 0, 80, 127, 0, 0, 1}, nullptr, os::WSAEAFNOSUPPORT},
        {local, unixAddress(107), nullptr, -1},
        {local, unixAddress(108), nullptr, os::WSAEINVAL},
        {local, unixAddress(200), nullptr, os::WSAEINVAL},
        {local, unixAddress(255), "SystemException", 0},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        // error is shared by the rows, so it is cleared for each one; a row that raises nothing
        // must then have written its own non-zero code.
        error = 0;
        // Raised runs the call and hands back the managed exception, or null when there was none,
        // so both kinds of row can be checked after it.
        QorvException* raised = Raised(
            [&] { System_Net_Sockets_Socket_Connect_internal(c.handle, Address(c.bytes), &error, nullptr); });
        if (c.raises != nullptr)
        {
            ASSERT_NE(raised, nullptr) << "case " << i;
            EXPECT_STREQ(raised->object.klass->name, c.raises);
        }
        else
        {
            EXPECT_EQ(raised, nullptr) << "case " << i;
            // The 107-byte path fits, so the connect goes on to the OS layer and fails there. The
            // exact code is left open; WSAEINVAL would mean that the conversion had turned the
            // path down.
            if (c.error == -1)
            {
                EXPECT_NE(error, 0) << "case " << i << ": no such socket";
                EXPECT_NE(error, os::WSAEINVAL) << "case " << i;
            }
            else
                EXPECT_EQ(error, c.error) << "case " << i;
        }
    }
}

// The conversion itself refuses a Unix path without room for its 0 in sun_path, whatever the OS
// layer would do with it, and keeps every path byte of one that fits.
TEST_F(SocketCallsTest, UnixPathsMustFitSunPathInTheConversion)
{
    // 107 bytes and the closing 0 fill the 108 bytes of sun_path exactly; 108 leaves no room for
    // the 0. Unlike in the connect test, the array itself carries no closing 0.
    for (size_t pathBytes : {107u, 108u, 254u})
    {
        std::vector<uint8_t> bytes = {1, 0};
        bytes.insert(bytes.end(), pathBytes, 'p');
        icalls::System::System::Net::SocketAddress::Address address;
        // No socket takes part, so a WSAEINVAL can come only from the conversion.
        const int32_t error = icalls::System::System::Net::SocketAddress::Read(
            reinterpret_cast<QorvObject*>(Address(bytes)), false, &address);
        if (pathBytes < 108)
        {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(address.path, std::string(pathBytes, 'p'));
        }
        else
            EXPECT_EQ(error, os::WSAEINVAL) << pathBytes;
    }
}

// Endpoints become socket addresses in the library's byte layout; an unconvertible one none.
TEST_F(SocketCallsTest, EndpointsBecomeSocketAddressBytes)
{
    namespace Conversion = icalls::System::System::Net::SocketAddress;
    os::SocketEndpoint local;
    local.family = os::kAddressFamilyUnix;
    local.path = "/tmp/s";
    // Two family bytes, the six path characters and a closing 0, 9 bytes in all.
    std::vector<uint8_t> expected = {1, 0, '/', 't', 'm', 'p', '/', 's', 0};
    QorvObject* made = Conversion::FromEndpoint(local);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Values(reinterpret_cast<System_Net_SocketAddress_t*>(made)->data), expected);

    os::SocketEndpoint six;
    six.family = os::kAddressFamilyInterNetworkV6;
    // 8080, whose two bytes 0x1F and 0x90 differ, so a swapped order would be noticed.
    six.port = 0x1F90;
    six.ipv6Address[15] = 1;
    six.scopeId = 0x01020304;
    // Family and port take bytes 0 to 3, bytes 4 to 7 stay 0, the address fills 8 to 23 and the
    // scope 24 to 27. Address byte 15 therefore lands at 8 + 15 = 23. The port has its high byte
    // first, but the scope its low byte first: 0x01020304 becomes 4, 3, 2, 1.
    expected.assign(28, 0);
    expected[0] = 23;
    expected[2] = 0x1F;
    expected[3] = 0x90;
    expected[23] = 1;
    expected[24] = 4;
    expected[25] = 3;
    expected[26] = 2;
    expected[27] = 1;
    made = Conversion::FromEndpoint(six);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Values(reinterpret_cast<System_Net_SocketAddress_t*>(made)->data), expected);

    // Reading the made object back must give the same values, which holds both directions of the
    // conversion to one layout.
    Conversion::Address back;
    ASSERT_EQ(Conversion::Read(made, true, &back), 0);
    EXPECT_EQ(back.family, os::kAddressFamilyInterNetworkV6);
    EXPECT_EQ(back.port, 0x1F90);
    EXPECT_EQ(back.scopeId, 0x01020304u);
    EXPECT_EQ(back.ipv6Address[15], 1);

    // A default endpoint has had no family set, so there is no layout to write it in.
    os::SocketEndpoint unknown;
    EXPECT_EQ(Conversion::FromEndpoint(unknown), nullptr);
}

// A range past the array's end transfers nothing without an error; a negative offset or count is
// refused before any sum could wrap into bytes outside the array.
TEST_F(SocketCallsTest, SendsAndReceivesCheckTheirRange)
{
    // The socket has no peer and no data waiting. An actual send or receive could not give the 0
    // bytes and error 0 expected below, so those rows show that the range check answered first.
    const intptr_t handle = OpenDatagram();
    using Transfer =
        int32_t (*)(intptr_t, QorvArray*, int32_t, int32_t, int32_t, int32_t*, const QorvMethod*);
    // Both calls have the same signature, so one table of ranges serves for both.
    const Transfer transfers[] = {&System_Net_Sockets_Socket_Send_internal,
                                  &System_Net_Sockets_Socket_Receive_internal};
    struct Case
    {
        int32_t offset, count;
        bool raises;
    };
    // The array has 10 bytes: 8 + 4 = 12 and 0 + 11 run past its end, and offset 11 lies beyond it
    // even with count 0. INT32_MIN + 4 is a negative sum that a plain comparison with the length
    // would let through, so the sign has to be tested first.
    const Case cases[] = {{8, 4, false}, {11, 0, false}, {0, 11, false},
                          {-1, 1, true}, {2, -1, true},  {INT32_MIN, 4, true}};
    for (Transfer transfer : transfers)
        for (const Case& c : cases)
        {
            int32_t error = -1;
            int32_t answer = -1;
            QorvException* raised = Raised(
                [&] {
                    answer = transfer(handle, Bytes(std::vector<uint8_t>(10, 7)), c.offset, c.count, 0,
                                      &error, nullptr);
                });
            if (c.raises)
            {
                ASSERT_NE(raised, nullptr) << c.offset << ", " << c.count;
                EXPECT_STREQ(raised->object.klass->name, "ArgumentOutOfRangeException");
                // After an exception, answer and error hold no result to compare.
                continue;
            }
            EXPECT_EQ(raised, nullptr);
            EXPECT_EQ(answer, 0) << c.offset << ", " << c.count;
            EXPECT_EQ(error, 0);
        }
}

// The sender of a loopback datagram comes back as an 8-byte IPv4 socket address.
TEST_F(SocketCallsTest, ReceiveFromReportsTheSenderAsASocketAddress)
{
    const intptr_t receiver = OpenDatagram();
    os::Socket* receiving = os::SocketHandleTable::Acquire(static_cast<int32_t>(receiver));
    // Port 0 lets the system pick a free one; the endpoint read next tells the sender where to
    // connect.
    ASSERT_EQ(0, receiving->Bind(kLoopback, 0));
    os::SocketEndpoint bound;
    ASSERT_EQ(0, receiving->GetLocalEndpoint(&bound));
    os::SocketHandleTable::Release(static_cast<int32_t>(receiver));

    // A bare OS-layer socket without a handle, so only the receiving side goes through the managed
    // call.
    os::Socket sender;
    ASSERT_EQ(0, sender.Create(os::kAddressFamilyInterNetwork, os::kSocketTypeDatagram, 17));
    uint16_t senderPort = 8080;
    if (sender.Bind(kLoopback, senderPort) != 0)
    {
        // Port 8080 is taken on this machine: any port shows the layout.
        ASSERT_EQ(0, sender.Bind(kLoopback, 0));
        os::SocketEndpoint own;
        ASSERT_EQ(0, sender.GetLocalEndpoint(&own));
        senderPort = own.port;
    }
    // Connecting a datagram socket fixes its destination, which is why Send takes no address.
    ASSERT_EQ(0, sender.Connect(kLoopback, bound.port));
    int32_t sent = 0;
    ASSERT_EQ(0, sender.Send("ping", 4, 0, &sent));

    QorvArray* buffer = Bytes(std::vector<uint8_t>(16, 0));
    // The address object goes in by reference, and from is read again after the call for the
    // sender. It starts with port and address 0, so the values found later cannot be left over
    // from here.
    auto* from = reinterpret_cast<QorvObject*>(Address({2, 0, 0, 0, 0, 0, 0, 0}));
    int32_t error = -1;
    // Offset 2 puts the text at bytes 2 to 5 of the buffer. The answer is the datagram's length,
    // 4, and not the 8 bytes of room offered.
    const int32_t received = System_Net_Sockets_Socket_RecvFrom_internal(
        receiver, buffer, 2, 8, 0, reinterpret_cast<System_Net_SocketAddress_t**>(&from), &error, nullptr);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(received, 4);
    EXPECT_EQ(std::string(static_cast<char*>(vm::Array::GetFirstElementAddress(buffer)) + 2, 4), "ping");
    ASSERT_NE(from, nullptr);
    const std::vector<uint8_t> expected = {
        2, 0, static_cast<uint8_t>(senderPort >> 8), static_cast<uint8_t>(senderPort & 0xff), 0x7f, 0, 0, 1};
    EXPECT_EQ(Values(reinterpret_cast<System_Net_SocketAddress_t*>(from)->data), expected);
    // The same bytes written out by hand, which checks the layout without relying on the shifts
    // above.
    if (senderPort == 8080)
    {
        EXPECT_EQ(Values(reinterpret_cast<System_Net_SocketAddress_t*>(from)->data),
                  (std::vector<uint8_t>{0x02, 0x00, 0x1F, 0x90, 0x7F, 0x00, 0x00, 0x01}));
    }
}

// A linger object carries its flag and seconds to the socket; another option with an object value
// is refused.
TEST_F(SocketCallsTest, OptionsFromObjectsAreLingerOrMembershipOnly)
{
    int32_t error = -1;
    const intptr_t handle = Open(2, 1, 6, &error);
    ASSERT_NE(handle, 0);
    auto* linger = reinterpret_cast<System_Net_Sockets_LingerOption_t*>(
        vm::Object::New(SystemClass("System.Net.Sockets", "LingerOption")));
    linger->enabled = true;
    linger->seconds = 7;
    // 128 is the managed number of the linger option.
    System_Net_Sockets_Socket_SetSocketOption_internal(handle, os::kSocketOptionLevelSocket, 128,
                                                       reinterpret_cast<QorvObject*>(linger), nullptr, 0,
                                                       &error, nullptr);
    EXPECT_EQ(error, 0);
    os::Socket* socket = os::SocketHandleTable::Acquire(static_cast<int32_t>(handle));
    ::linger value{};
    // The kernel is asked through the descriptor, so the check does not rest on anything the layer
    // remembers. The descriptor is used before the Release, while the socket is held.
    socklen_t length = sizeof(value);
    ASSERT_EQ(0, getsockopt(socket->GetDescriptor(), SOL_SOCKET, SO_LINGER, &value, &length));
    os::SocketHandleTable::Release(static_cast<int32_t>(handle));
    EXPECT_NE(value.l_onoff, 0);
    EXPECT_EQ(value.l_linger, 7);

    error = -1;
    // The same object with an option other than linger; the object's class alone does not make the
    // call acceptable.
    System_Net_Sockets_Socket_SetSocketOption_internal(handle, os::kSocketOptionLevelSocket, 5,
                                                       reinterpret_cast<QorvObject*>(linger), nullptr, 0,
                                                       &error, nullptr);
    EXPECT_EQ(error, os::WSAEINVAL);
}

// A code the message table lacks gets the fallback text with the code in decimal.
TEST_F(SocketCallsTest, ErrorMessagesFallBackToTheCode)
{
    EXPECT_EQ(Utf8(System_ComponentModel_Win32Exception_W32ErrorMessage(123457, nullptr)),
              "Win32 Error message: 123457 (message string not found in the message table)");
    // Only the absence of the fallback text is checked for a known code, so the wording in the
    // table may change.
    const std::string known =
        Utf8(System_ComponentModel_Win32Exception_W32ErrorMessage(os::WSAECONNREFUSED, nullptr));
    EXPECT_FALSE(known.empty());
    EXPECT_EQ(known.find("Win32 Error message"), std::string::npos) << known;
}

// Polling: an unknown mode is refused; a fresh datagram socket is writable and not readable.
TEST_F(SocketCallsTest, PollsByMode)
{
    const intptr_t handle = OpenDatagram();
    int32_t error = -1;
    // The modes are 0 for reading, 1 for writing and 2 for errors, so 3 is the first unknown one.
    // The timeout of 0 makes each poll answer at once.
    EXPECT_FALSE(System_Net_Sockets_Socket_Poll_internal(handle, 3, 0, &error, nullptr));
    EXPECT_EQ(error, os::WSAEFAULT);
    EXPECT_TRUE(System_Net_Sockets_Socket_Poll_internal(handle, 1, 0, &error, nullptr));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(System_Net_Sockets_Socket_Poll_internal(handle, 0, 0, &error, nullptr));
}

// After its close a handle is unknown to every call, and closing it again says so too.
TEST_F(SocketCallsTest, ClosedHandlesGiveInvalidHandle)
{
    int32_t error = -1;
    // Created directly and not through Open, since the test closes it itself and teardown should
    // not close it again.
    const intptr_t handle = System_Net_Sockets_Socket_Socket_internal(2, 2, 17, &error, nullptr);
    ASSERT_NE(handle, 0);
    System_Net_Sockets_Socket_Close_internal(handle, &error, nullptr);
    EXPECT_EQ(error, 0);
    QorvArray* buffer = Bytes(std::vector<uint8_t>(4, 0));
    auto* address = Address({2, 0, 0, 80, 127, 0, 0, 1});
    // Every argument except the handle is usable, so the expected code can only be about the
    // handle.
    const std::vector<std::function<void(int32_t*)>> calls = {
        [&](int32_t* e) { System_Net_Sockets_Socket_Connect_internal(handle, address, e, nullptr); },
        [&](int32_t* e) { System_Net_Sockets_Socket_Send_internal(handle, buffer, 0, 4, 0, e, nullptr); },
        [&](int32_t* e) { System_Net_Sockets_Socket_Receive_internal(handle, buffer, 0, 4, 0, e, nullptr); },
        [&](int32_t* e)
        {
            // A local copy of the pointer, so that a replaced sender address would not change the
            // one the Connect call uses.
            System_Net_SocketAddress_t* from = address;
            System_Net_Sockets_Socket_RecvFrom_internal(handle, buffer, 0, 4, 0, &from, e, nullptr);
        },
        [&](int32_t* e) { System_Net_Sockets_Socket_Poll_internal(handle, 0, 0, e, nullptr); },
        [&](int32_t* e) {
            System_Net_Sockets_Socket_SetSocketOption_internal(handle, 6, 1, nullptr, nullptr, 1, e, nullptr);
        },
        [&](int32_t* e) { System_Net_Sockets_Socket_Shutdown_internal(handle, 2, e, nullptr); },
        [&](int32_t* e) { System_Net_Sockets_Socket_Close_internal(handle, e, nullptr); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        // Without this reset, the code left by the previous call would let a call that writes
        // nothing pass.
        error = -1;
        calls[i](&error);
        EXPECT_EQ(error, os::ERROR_INVALID_HANDLE) << "call " << i;
    }
    // 0 is what a refused creation returns, and closing it counts as success.
    error = -1;
    System_Net_Sockets_Socket_Close_internal(0, &error, nullptr);
    EXPECT_EQ(error, 0) << "handle 0 is nothing to close";
}

// Name lookups fill every out parameter, also when they fail.
TEST_F(SocketCallsTest, NameLookupsFillTheirOutParameters)
{
    QorvString* name = nullptr;
    QorvArray* aliases = nullptr;
    QorvArray* addresses = nullptr;
    EXPECT_TRUE(System_Net_Dns_GetHostByName_internal(vm::String::New("localhost"), &name, &aliases,
                                                      &addresses, nullptr));
    ASSERT_NE(addresses, nullptr);
    // The number of addresses depends on the machine, for example IPv4 alone or IPv4 and IPv6, so
    // one is enough.
    EXPECT_GE(vm::Array::GetLength(addresses), 1u);
    EXPECT_NE(aliases, nullptr);

    // Cleared so that values left from the successful lookup cannot satisfy the checks after the
    // failing one.
    name = nullptr;
    aliases = addresses = nullptr;
    EXPECT_FALSE(System_Net_Dns_GetHostByAddr_internal(vm::String::New("no address"), &name, &aliases,
                                                       &addresses, nullptr));
    EXPECT_NE(name, nullptr);
    EXPECT_NE(aliases, nullptr);
    EXPECT_NE(addresses, nullptr);
}

} // namespace

} // namespace qorv::system::test
