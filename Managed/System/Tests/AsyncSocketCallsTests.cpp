// Asynchronous socket operations of "System.dll" on the thread pool: the transfer is the socket
// receive or send internal call, whose byte count and error land in the operation's state.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/Socket.h"
#include "Libraries/libqorv/os/SocketHandleTable.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/AsyncResult.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/ThreadPool.h"
#include "System/Socket.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Sends one loopback datagram to a bound socket, has the thread pool receive it, then checks the
// error, byte count and buffer. The fixture finds the managed classes by name and builds a
// delegate on Finished; the test fills the operation's state by hand and passes it to BeginInvoke
// with that delegate. Completion shows up as a rise in the shared finished count, so only the
// change from an earlier reading matters.
void QorvRegisterProgram();

namespace qorv::system::test
{

namespace
{

constexpr uint32_t kLoopback = 0x7f000001;
constexpr int32_t kReceive = 2;

class AsyncSocketCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    AsyncSocketCallsTest() : ScriptRuntimeTest(SYSTEM_METADATA, &QorvRegisterProgram) {}

    static QorvClass* SocketClass()
    {
        const QorvAssembly* assembly = vm::Assembly::GetLoadedAssembly("System");
        QorvClass* klass =
            vm::Image::ClassFromName(vm::Assembly::GetImage(assembly), "System.Net.Sockets", "Socket");
        vm::Class::Init(klass);
        return klass;
    }

    // Walks the nested types of Socket and initializes just the one whose name matches exactly;
    // the result is null when none does.
    static QorvClass* Nested(const char* name)
    {
        // Holds the walk's position between calls, so it starts null and must outlive the loop.
        void* iterator = nullptr;
        while (QorvClass* nested = vm::Class::GetNestedTypes(SocketClass(), &iterator))
            if (strcmp(nested->name, name) == 0)
            {
                vm::Class::Init(nested);
                return nested;
            }
        return nullptr;
    }

    static QorvObject* FinishedDelegate()
    {
        const QorvMethod* finished = vm::Class::GetMethodFromName(SocketClass(), "Finished", 0);
        auto* call = reinterpret_cast<System_Net_Sockets_Socket_SocketAsyncCall_t*>(
            vm::Object::New(Nested("SocketAsyncCall")));
        // The target is null because Finished takes no instance; the method itself travels as an
        // integer-sized pointer.
        System_Net_Sockets_Socket_SocketAsyncCall_ctor(call, nullptr, reinterpret_cast<intptr_t>(finished),
                                                       nullptr);
        return &call->object;
    }
};

// A blocking receive runs on the I/O pool through the receive call: the datagram lands at the
// operation's offset and the count in its state.
TEST_F(AsyncSocketCallsTest, ReceivesRunTheReceiveCall)
{
    auto* receiver = new os::Socket();
    ASSERT_EQ(0, receiver->Create(os::kAddressFamilyInterNetwork, os::kSocketTypeDatagram, 17));
    // Port 0 lets the system pick a free port, which GetLocalEndpoint reads back for the sender to
    // connect to.
    ASSERT_EQ(0, receiver->Bind(kLoopback, 0));
    os::SocketEndpoint endpoint;
    ASSERT_EQ(0, receiver->GetLocalEndpoint(&endpoint));
    // The operation's state names its socket by this handle, so the entry has to stay in the table
    // until the receive is over.
    const int32_t handle = os::SocketHandleTable::Add(receiver);
    os::Socket sender;
    ASSERT_EQ(0, sender.Create(os::kAddressFamilyInterNetwork, os::kSocketTypeDatagram, 17));
    ASSERT_EQ(0, sender.Connect(kLoopback, endpoint.port));
    int32_t sent = 0;
    ASSERT_EQ(0, sender.Send("pong", 4, 0, &sent));

    auto* state = reinterpret_cast<System_Net_Sockets_Socket_SocketAsyncResult_t*>(
        vm::Object::New(Nested("SocketAsyncResult")));
    QorvArray* buffer = vm::Array::NewFromElementClass(qorv_defaults.byteClass, 16);
    state->handle = handle;
    state->buffer = buffer;
    // Offset 3 and size 8 allow bytes 3 to 10 of the 16; the four-byte datagram fills 3 to 6, so
    // the total is 4, not 8.
    state->offset = 3;
    state->size = 8;
    state->blocking = true;
    state->operation = kReceive;
    // Read before BeginInvoke: a receive that finished first would already be in the count, and
    // the loop below would wait out its deadline.
    const int32_t before = System_Net_Sockets_Socket_get_FinishedCount(nullptr);
    QorvAsyncResult* result =
        vm::ThreadPool::BeginInvoke(FinishedDelegate(), nullptr, nullptr, &state->object);
    ASSERT_NE(result, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (System_Net_Sockets_Socket_get_FinishedCount(nullptr) == before &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    vm::ThreadPool::EndInvoke(result, nullptr);
    EXPECT_EQ(System_Net_Sockets_Socket_get_FinishedCount(nullptr), before + 1);
    EXPECT_EQ(state->error, 0);
    EXPECT_EQ(state->total, 4);
    EXPECT_EQ(std::string(static_cast<char*>(vm::Array::GetFirstElementAddress(buffer)) + 3, 4), "pong");
    os::SocketHandleTable::Release(handle);
}

} // namespace

} // namespace qorv::system::test
