#pragma once
// BSD sockets for the base class library's socket internal calls. The library's own numbering
// of address families, socket types, protocols, flags, levels and options is translated to
// this platform's values by name; failures become Windows-sockets codes. Operations answer 0
// for success and 1 for failure, and a failure's code is kept both as the socket's last error
// and as the calling thread's last socket error. No operation raises SIGPIPE.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/os/NonCopyable.h"

namespace qorv::os
{
// Library numbering.
enum SocketAddressFamily : int32_t
{
    kAddressFamilyUnspecified = 0,
    kAddressFamilyUnix = 1,
    kAddressFamilyInterNetwork = 2,
    kAddressFamilyIpx = 3,
    kAddressFamilySna = 4,
    kAddressFamilyDecNet = 5,
    kAddressFamilyAppleTalk = 6,
    kAddressFamilyInterNetworkV6 = 7,
};

enum SocketType : int32_t
{
    kSocketTypeStream = 0,
    kSocketTypeDatagram = 1,
    kSocketTypeRaw = 2,
    kSocketTypeReliableMessage = 3,
    kSocketTypeSequencedPacket = 4,
};

enum SocketFlags : int32_t
{
    kSocketFlagOutOfBand = 0x1,
    kSocketFlagPeek = 0x2,
    kSocketFlagDontRoute = 0x4,
    kSocketFlagMaxIOVectorLength = 0x10, // accepted, no meaning here
    kSocketFlagPartial = 0x8000,         // accepted, no meaning here
    kSocketFlagsAccepted = 0x8017,
};

enum SocketOptionLevel : int32_t
{
    kSocketOptionLevelIP = 0,
    kSocketOptionLevelTcp = 6,
    kSocketOptionLevelSocket = 0xffff,
};

enum SocketShutdown : int32_t
{
    kShutdownReceive = 0,
    kShutdownSend = 1,
    kShutdownBoth = 2,
};

enum SocketPollEvents : int32_t
{
    kPollIn = 0x1,
    kPollPriority = 0x2,
    kPollOut = 0x4,
    kPollError = 0x8,
    kPollHangUp = 0x10,
    kPollInvalid = 0x20,
};

// The interruption test the socket internal calls hand over at creation; kept with the socket.
using SocketBlockingHook = bool (*)();

struct QorvSocketHandle
{
    uint8_t created = 0;     // 1 once the descriptor is set up
    int32_t descriptor = -1; // -1 when none
    int32_t family = -1;     // native values, -1 when not set
    int32_t type = -1;
    int32_t protocol = -1;
    int32_t lastError = 0;     // Windows-sockets code of the last failing operation
    int32_t stillReadable = 0; // 1 after creation; 0 after a receive shutdown or a close
    SocketBlockingHook blockingHook = nullptr;
};

// A native address in library terms. IPv4 port and address are in host order.
struct SocketEndpoint
{
    int32_t family = -1; // library numbering; -1 when the address could not be converted
    uint16_t port = 0;
    uint32_t ipv4Address = 0;
    uint8_t ipv6Address[16] = {};
    uint32_t scopeId = 0;
    std::string path; // Unix-domain sockets
};

struct SocketPollEntry
{
    int64_t descriptor; // -1: ignored
    int32_t events;     // SocketPollEvents
    int32_t returnedEvents;
};

class Socket : qorv::utils::NonCopyable
{
public:
    explicit Socket(SocketBlockingHook blockingHook = nullptr);
    ~Socket();

    int32_t Create(int32_t family, int32_t type, int32_t protocol);
    // Always 0.
    int32_t Close();

    int32_t Connect(uint32_t ipv4Address, uint16_t port);
    int32_t Connect(const uint8_t ipv6Address[16], uint16_t port, uint32_t scopeId);
    int32_t Connect(const std::string& unixPath);
    int32_t Bind(uint32_t ipv4Address, uint16_t port);
    int32_t Listen(int32_t backlog);
    // Makes accepted the socket of the next incoming connection.
    int32_t Accept(Socket* accepted);
    int32_t GetLocalEndpoint(SocketEndpoint* endpoint);

    int32_t Receive(void* buffer, int32_t size, int32_t flags, int32_t* received);
    // As Receive, plus the sender's address (family -1 and error WSAEAFNOSUPPORT when it
    // cannot be converted; the bytes are received all the same).
    int32_t ReceiveFrom(void* buffer, int32_t size, int32_t flags, int32_t* received,
                        SocketEndpoint* endpoint);
    int32_t Send(const void* buffer, int32_t size, int32_t flags, int32_t* sent);
    int32_t Shutdown(int32_t how);

    // Value forms: one 32-bit value; two 32-bit values (a linger record or a multicast
    // membership); a byte buffer passed as it is.
    int32_t SetSocketOption(int32_t level, int32_t option, int32_t value);
    int32_t SetSocketOption(int32_t level, int32_t option, int32_t first, int32_t second);
    int32_t SetSocketOption(int32_t level, int32_t option, const uint8_t* buffer, int32_t length);

    // Polls descriptors; timeoutMicroseconds -1 waits without end. Sets ready to the number
    // of entries with returned events.
    static int32_t Poll(SocketPollEntry* entries, int32_t count, int64_t timeoutMicroseconds, int32_t* ready,
                        int32_t* error);

    const QorvSocketHandle& Record() const { return m_Record; }
    int32_t GetLastError() const { return m_Record.lastError; }
    int32_t GetDescriptor() const { return m_Record.descriptor; }

private:
    int32_t Fail(int32_t code);
    int32_t FailWithErrno(int errnoValue);
    int32_t Succeed();
    int32_t ConnectTo(const void* address, uint32_t length);
    int32_t SetNativeOption(int level, int name, const void* value, uint32_t length);

    QorvSocketHandle m_Record;
};
} // namespace qorv::os
