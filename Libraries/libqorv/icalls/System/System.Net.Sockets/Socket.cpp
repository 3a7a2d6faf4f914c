// System.Net.Sockets.Socket: sockets of the OS layer behind handle numbers. Every call but
// creation holds the handle's socket from lookup to its end, so a close on another thread never
// frees a socket in use; an unknown handle gives ERROR_INVALID_HANDLE and the neutral answer.
//
// Thread rules: the interruption test reads the calling thread's state under one process-wide
// mutex; everything else runs on the calling thread over the handle table's references.
#include <cstring>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/System/System.Net/SocketAddress.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Socket.h"
#include "Libraries/libqorv/os/SocketHandleTable.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Thread.h"

namespace qorv::icalls::System::System::Net::Sockets::Socket
{

namespace
{

namespace Address = System::Net::SocketAddress;

constexpr int32_t kStateSuspendRequested = 0x02;
constexpr int32_t kAddMembership = 12;
constexpr int32_t kDropMembership = 13;
constexpr int32_t kLinger = 128;

// The handle's socket, held until the end of the scope; null (and error 6) for an unknown handle.
class HeldSocket
{
public:
    HeldSocket(intptr_t handle, int32_t* error)
        : m_Handle(static_cast<int32_t>(handle)), m_Socket(os::SocketHandleTable::Acquire(m_Handle))
    {
        if (m_Socket == nullptr)
            *error = os::ERROR_INVALID_HANDLE;
    }
    ~HeldSocket()
    {
        if (m_Socket != nullptr)
            os::SocketHandleTable::Release(m_Handle);
    }
    HeldSocket(const HeldSocket&) = delete;
    HeldSocket& operator=(const HeldSocket&) = delete;

    os::Socket* operator->() const { return m_Socket; }
    explicit operator bool() const { return m_Socket != nullptr; }

private:
    int32_t m_Handle;
    os::Socket* m_Socket;
};

bool IsAcceptedProtocol(int32_t protocol)
{
    for (int32_t accepted : {0, 1, 2, 3, 6, 12, 17, 22, 41})
        if (protocol == accepted)
            return true;
    return false;
}

// Whether a blocking socket operation of the calling thread may go on waiting.
bool InterruptionTest()
{
    static os::FastMutex* mutex = new os::FastMutex();
    os::FastMutex::AutoLock lock(*mutex);
    QorvThread* thread = vm::Thread::Current();
    if (thread == nullptr)
        return true;
    const int32_t state = thread->state;
    if ((state & vm::Thread::kStateAbortRequested) != 0)
        return false;
    if ((state & kStateSuspendRequested) != 0)
        return true;
    if ((state & vm::Thread::kStateStopRequested) != 0)
        return false;
    return thread->interruptionRequested == 0;
}

// The bytes from `offset`, or null when the range does not lie in the array (nothing is
// transferred then). A negative offset or count raises; no sum is formed, so none can wrap.
uint8_t* Range(QorvArray* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        RaiseArgumentNull("buffer");
    if (offset < 0)
        RaiseArgumentOutOfRange("offset", "Non-negative number required.");
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    if (!RangeInside(offset, count, static_cast<int64_t>(vm::Array::GetLength(buffer))))
        return nullptr;
    return static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(buffer)) + offset;
}

// A field of `object`'s class by name; null when the class has none.
template <class T> T* FieldOf(QorvObject* object, const char* name)
{
    QorvField* field = object != nullptr ? vm::Class::GetFieldFromName(object->klass, name) : nullptr;
    if (field == nullptr)
        return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + field->offset);
}

} // namespace

intptr_t Socket_internal(int32_t family, int32_t type, int32_t proto, int32_t* error)
{
    *error = 0;
    const int32_t osFamily = Address::FamilyToOS(family);
    if (osFamily < 0)
    {
        *error = os::WSAEAFNOSUPPORT;
        return 0;
    }
    if (type < 1 || type > 5)
    {
        *error = os::WSAESOCKTNOSUPPORT;
        return 0;
    }
    if (!IsAcceptedProtocol(proto))
    {
        *error = os::WSAEPROTONOSUPPORT;
        return 0;
    }
    auto* socket = new os::Socket(&InterruptionTest);
    if (socket->Create(osFamily, type - 1, proto) != 0)
    {
        *error = socket->GetLastError();
        delete socket;
        return 0;
    }
    return os::SocketHandleTable::Add(socket);
}

void Connect_internal(intptr_t sock, QorvObject* sa, int32_t* error)
{
    *error = 0;
    HeldSocket socket(sock, error);
    if (!socket)
        return;
    Address::Address address;
    if ((*error = Address::Read(sa, false, &address)) != 0)
        return;
    int32_t result = 0;
    switch (address.family)
    {
    case os::kAddressFamilyUnix:
        result = socket->Connect(address.path);
        break;
    case os::kAddressFamilyInterNetworkV6:
        result = socket->Connect(address.ipv6Address, address.port, address.scopeId);
        break;
    default:
        result = socket->Connect(address.ipv4Address, address.port);
        break;
    }
    if (result != 0)
        *error = socket->GetLastError();
}

int32_t Send_internal(intptr_t sock, QorvArray* buf, int32_t offset, int32_t count, int32_t flags,
                      int32_t* error)
{
    *error = 0;
    const uint8_t* bytes = Range(buf, offset, count);
    if (bytes == nullptr)
        return 0;
    HeldSocket socket(sock, error);
    if (!socket)
        return 0;
    int32_t sent = 0;
    if (socket->Send(bytes, count, flags, &sent) != 0)
        *error = socket->GetLastError();
    return sent;
}

int32_t Receive_internal(intptr_t sock, QorvArray* buffer, int32_t offset, int32_t count, int32_t flags,
                         int32_t* error)
{
    *error = 0;
    HeldSocket socket(sock, error);
    if (!socket)
        return 0;
    uint8_t* bytes = Range(buffer, offset, count);
    if (bytes == nullptr)
        return 0;
    int32_t received = 0;
    if (socket->Receive(bytes, count, flags, &received) != 0)
        *error = socket->GetLastError();
    return received;
}

int32_t RecvFrom_internal(intptr_t sock, QorvArray* buffer, int32_t offset, int32_t count, int32_t flags,
                          QorvObject** sockaddr, int32_t* error)
{
    *error = 0;
    HeldSocket socket(sock, error);
    if (!socket)
        return 0;
    uint8_t* bytes = Range(buffer, offset, count);
    if (bytes == nullptr)
        return 0;
    Address::Address address;
    if ((*error = Address::Read(*sockaddr, true, &address)) != 0)
        return 0;
    int32_t received = 0;
    os::SocketEndpoint endpoint;
    if (socket->ReceiveFrom(bytes, count, flags, &received, &endpoint) != 0)
        *error = socket->GetLastError();
    *sockaddr = Address::FromEndpoint(endpoint);
    return received;
}

bool Poll_internal(intptr_t socket, int32_t mode, int32_t timeout, int32_t* error)
{
    *error = 0;
    HeldSocket held(socket, error);
    if (!held)
        return false;
    static constexpr int32_t kEvents[] = {os::kPollIn, os::kPollOut, os::kPollError};
    if (mode < 0 || mode > 2)
    {
        *error = os::WSAEFAULT;
        return false;
    }
    os::SocketPollEntry request{held->GetDescriptor(), kEvents[mode], 0};
    int32_t ready = 0;
    if (os::Socket::Poll(&request, 1, timeout, &ready, error) != 0)
        return false;
    return ready >= 1 && request.returnedEvents != 0;
}

void SetSocketOption_internal(intptr_t socket, int32_t level, int32_t name, QorvObject* obj_val,
                              QorvArray* byte_val, int32_t int_val, int32_t* error)
{
    *error = 0;
    HeldSocket held(socket, error);
    if (!held)
        return;
    int32_t result = 0;
    if (byte_val != nullptr)
        result = held->SetSocketOption(
            level, name, static_cast<const uint8_t*>(vm::Array::GetFirstElementAddress(byte_val)),
            static_cast<int32_t>(vm::Array::GetLength(byte_val)));
    else if (obj_val == nullptr)
        result = held->SetSocketOption(level, name, int_val);
    else if (name == kAddMembership || name == kDropMembership)
    {
        QorvObject** group = FieldOf<QorvObject*>(obj_val, "group");
        QorvObject** local = FieldOf<QorvObject*>(obj_val, "local");
        int32_t* groupAddress = group != nullptr ? FieldOf<int32_t>(*group, "m_Address") : nullptr;
        int32_t* localAddress = local != nullptr ? FieldOf<int32_t>(*local, "m_Address") : nullptr;
        if (groupAddress == nullptr || localAddress == nullptr)
        {
            *error = os::WSAEINVAL;
            return;
        }
        result = held->SetSocketOption(level, name, *groupAddress, *localAddress);
    }
    else if (name == kLinger)
    {
        uint8_t* enabled = FieldOf<uint8_t>(obj_val, "enabled");
        int32_t* seconds = FieldOf<int32_t>(obj_val, "seconds");
        if (enabled == nullptr || seconds == nullptr)
        {
            *error = os::WSAEINVAL;
            return;
        }
        result = held->SetSocketOption(level, name, *enabled, *seconds);
    }
    else
    {
        *error = os::WSAEINVAL;
        return;
    }
    if (result != 0)
        *error = held->GetLastError();
}

void Shutdown_internal(intptr_t socket, int32_t how, int32_t* error)
{
    *error = 0;
    HeldSocket held(socket, error);
    if (held && held->Shutdown(how) != 0)
        *error = held->GetLastError();
}

void Close_internal(intptr_t socket, int32_t* error)
{
    *error = 0;
    if (socket == 0)
        return;
    if (!os::SocketHandleTable::Remove(static_cast<int32_t>(socket)))
        *error = os::ERROR_INVALID_HANDLE;
}

} // namespace qorv::icalls::System::System::Net::Sockets::Socket
