#include "Libraries/libqorv/os/Socket.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include "Libraries/libqorv/os/Error.h"
#include "Libraries/libqorv/os/Time.h"

namespace qorv::os
{
namespace
{
int NativeFamily(int32_t family)
{
    switch (family)
    {
    case kAddressFamilyUnspecified:
        return AF_UNSPEC;
    case kAddressFamilyUnix:
        return AF_UNIX;
    case kAddressFamilyInterNetwork:
        return AF_INET;
    case kAddressFamilyIpx:
        return AF_IPX;
    case kAddressFamilySna:
        return AF_SNA;
    case kAddressFamilyDecNet:
        return AF_DECnet;
    case kAddressFamilyAppleTalk:
        return AF_APPLETALK;
    case kAddressFamilyInterNetworkV6:
        return AF_INET6;
    default:
        return -1;
    }
}

int NativeType(int32_t type)
{
    switch (type)
    {
    case kSocketTypeStream:
        return SOCK_STREAM;
    case kSocketTypeDatagram:
        return SOCK_DGRAM;
    case kSocketTypeRaw:
        return SOCK_RAW;
    case kSocketTypeReliableMessage:
        return SOCK_RDM;
    case kSocketTypeSequencedPacket:
        return SOCK_SEQPACKET;
    default:
        return -1;
    }
}

// IP protocol numbers are the same everywhere; only the library's supported set is kept.
int NativeProtocol(int32_t protocol)
{
    switch (protocol)
    {
    case 0:  // IP
    case 1:  // ICMP
    case 2:  // IGMP
    case 3:  // GGP
    case 6:  // TCP
    case 12: // PUP
    case 17: // UDP
    case 22: // IDP
    case 41: // IPv6
        return protocol;
    default:
        return -1;
    }
}

// Only the flags with a platform meaning are passed on.
int NativeMessageFlags(int32_t flags)
{
    int native = 0;
    if (flags & kSocketFlagOutOfBand)
        native |= MSG_OOB;
    if (flags & kSocketFlagPeek)
        native |= MSG_PEEK;
    if (flags & kSocketFlagDontRoute)
        native |= MSG_DONTROUTE;
    return native;
}

short NativePollEvents(int32_t events)
{
    short native = 0;
    if (events & kPollIn)
        native |= POLLIN;
    if (events & kPollPriority)
        native |= POLLPRI;
    if (events & kPollOut)
        native |= POLLOUT;
    if (events & kPollError)
        native |= POLLERR;
    if (events & kPollHangUp)
        native |= POLLHUP;
    if (events & kPollInvalid)
        native |= POLLNVAL;
    return native;
}

int32_t LibraryPollEvents(short native)
{
    int32_t events = 0;
    if (native & POLLIN)
        events |= kPollIn;
    if (native & POLLPRI)
        events |= kPollPriority;
    if (native & POLLOUT)
        events |= kPollOut;
    if (native & POLLERR)
        events |= kPollError;
    if (native & POLLHUP)
        events |= kPollHangUp;
    if (native & POLLNVAL)
        events |= kPollInvalid;
    return events;
}

// Library option names at the socket level (Windows numbering).
enum : int32_t
{
    kOptionDebug = 1,
    kOptionAcceptConnection = 2,
    kOptionReuseAddress = 4,
    kOptionKeepAlive = 8,
    kOptionDontRoute = 16,
    kOptionBroadcast = 32,
    kOptionUseLoopback = 64,
    kOptionLinger = 128,
    kOptionOutOfBandInline = 256,
    kOptionSendBuffer = 4097,
    kOptionReceiveBuffer = 4098,
    kOptionSendLowWater = 4099,
    kOptionReceiveLowWater = 4100,
    kOptionSendTimeout = 4101,
    kOptionReceiveTimeout = 4102,
    kOptionError = 4103,
    kOptionType = 4104,
    kOptionMaxConnections = 0x7fffffff,
    kOptionExclusiveAddressUse = -5, // the complement of address reuse
    kOptionDontLinger = -129,        // the complement of linger
};

// Library option names at the IP level.
enum : int32_t
{
    kIPOptionOptions = 1,
    kIPOptionHeaderIncluded = 2,
    kIPOptionTypeOfService = 3,
    kIPOptionTimeToLive = 4,
    kIPOptionMulticastInterface = 9,
    kIPOptionMulticastTimeToLive = 10,
    kIPOptionMulticastLoopback = 11,
    kIPOptionAddMembership = 12,
    kIPOptionDropMembership = 13,
    kIPOptionDontFragment = 14, // accepted and ignored
};

constexpr int32_t kTcpOptionNoDelay = 1;

struct NativeOption
{
    int level = 0;
    int name = 0;
    bool ignored = false; // accepted without a system call
};

// False when the platform has no such option.
bool TranslateOption(int32_t level, int32_t option, NativeOption* native)
{
    switch (level)
    {
    case kSocketOptionLevelIP:
        native->level = IPPROTO_IP;
        switch (option)
        {
        case kIPOptionOptions:
            native->name = IP_OPTIONS;
            return true;
        case kIPOptionHeaderIncluded:
            native->name = IP_HDRINCL;
            return true;
        case kIPOptionTypeOfService:
            native->name = IP_TOS;
            return true;
        case kIPOptionTimeToLive:
            native->name = IP_TTL;
            return true;
        case kIPOptionMulticastInterface:
            native->name = IP_MULTICAST_IF;
            return true;
        case kIPOptionMulticastTimeToLive:
            native->name = IP_MULTICAST_TTL;
            return true;
        case kIPOptionMulticastLoopback:
            native->name = IP_MULTICAST_LOOP;
            return true;
        case kIPOptionAddMembership:
            native->name = IP_ADD_MEMBERSHIP;
            return true;
        case kIPOptionDropMembership:
            native->name = IP_DROP_MEMBERSHIP;
            return true;
        case kIPOptionDontFragment:
            native->ignored = true;
            return true;
        default:
            return false;
        }
    case kSocketOptionLevelTcp:
        native->level = IPPROTO_TCP;
        native->name = TCP_NODELAY;
        return option == kTcpOptionNoDelay;
    case kSocketOptionLevelSocket:
        native->level = SOL_SOCKET;
        switch (option)
        {
        case kOptionDebug:
            native->name = SO_DEBUG;
            return true;
        case kOptionAcceptConnection:
            native->name = SO_ACCEPTCONN;
            return true;
        case kOptionReuseAddress:
        case kOptionExclusiveAddressUse:
            native->name = SO_REUSEADDR;
            return true;
        case kOptionKeepAlive:
            native->name = SO_KEEPALIVE;
            return true;
        case kOptionDontRoute:
            native->name = SO_DONTROUTE;
            return true;
        case kOptionBroadcast:
            native->name = SO_BROADCAST;
            return true;
        case kOptionLinger:
        case kOptionMaxConnections:
        case kOptionDontLinger:
            native->name = SO_LINGER;
            return true;
        case kOptionOutOfBandInline:
            native->name = SO_OOBINLINE;
            return true;
        case kOptionSendBuffer:
            native->name = SO_SNDBUF;
            return true;
        case kOptionReceiveBuffer:
            native->name = SO_RCVBUF;
            return true;
        case kOptionSendLowWater:
            native->name = SO_SNDLOWAT;
            return true;
        case kOptionReceiveLowWater:
            native->name = SO_RCVLOWAT;
            return true;
        case kOptionSendTimeout:
            native->name = SO_SNDTIMEO;
            return true;
        case kOptionReceiveTimeout:
            native->name = SO_RCVTIMEO;
            return true;
        case kOptionError:
            native->name = SO_ERROR;
            return true;
        case kOptionType:
            native->name = SO_TYPE;
            return true;
        case kOptionUseLoopback: // no such option on this platform
        default:
            return false;
        }
    default:
        return false;
    }
}

bool ToEndpoint(const sockaddr_storage& address, socklen_t length, SocketEndpoint* endpoint)
{
    *endpoint = SocketEndpoint();
    if (length < static_cast<socklen_t>(sizeof(sa_family_t)))
        return false;
    switch (address.ss_family)
    {
    case AF_INET:
    {
        if (length < static_cast<socklen_t>(sizeof(sockaddr_in)))
            return false;
        const sockaddr_in& in = reinterpret_cast<const sockaddr_in&>(address);
        endpoint->family = kAddressFamilyInterNetwork;
        endpoint->port = ntohs(in.sin_port);
        endpoint->ipv4Address = ntohl(in.sin_addr.s_addr);
        return true;
    }
    case AF_INET6:
    {
        if (length < static_cast<socklen_t>(sizeof(sockaddr_in6)))
            return false;
        const sockaddr_in6& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        endpoint->family = kAddressFamilyInterNetworkV6;
        endpoint->port = ntohs(in6.sin6_port);
        memcpy(endpoint->ipv6Address, &in6.sin6_addr, sizeof(endpoint->ipv6Address));
        endpoint->scopeId = in6.sin6_scope_id;
        return true;
    }
    case AF_UNIX:
    {
        const sockaddr_un& un = reinterpret_cast<const sockaddr_un&>(address);
        size_t pathBytes = static_cast<size_t>(length) - offsetof(sockaddr_un, sun_path);
        pathBytes = std::min(pathBytes, sizeof(un.sun_path));
        endpoint->family = kAddressFamilyUnix;
        endpoint->path.assign(un.sun_path, strnlen(un.sun_path, pathBytes));
        return true;
    }
    default:
        return false;
    }
}
} // namespace

Socket::Socket(SocketBlockingHook blockingHook)
{
    m_Record.blockingHook = blockingHook;
}

Socket::~Socket()
{
    if (m_Record.created)
        Close();
}

int32_t Socket::Fail(int32_t code)
{
    m_Record.lastError = code;
    Error::SetLastSocketError(code);
    return 1;
}

int32_t Socket::FailWithErrno(int errnoValue)
{
    return Fail(Error::SocketFromErrno(errnoValue));
}

int32_t Socket::Succeed()
{
    return 0;
}

int32_t Socket::Create(int32_t family, int32_t type, int32_t protocol)
{
    if (m_Record.created)
        return Fail(WSAEINVAL);
    int nativeFamily = NativeFamily(family);
    int nativeType = NativeType(type);
    int nativeProtocol = NativeProtocol(protocol);
    int fd = socket(nativeFamily, nativeType | SOCK_CLOEXEC, nativeProtocol);
    if (fd < 0 && nativeFamily == AF_INET && nativeType == SOCK_RAW && nativeProtocol == 0)
    {
        nativeProtocol = IPPROTO_IPIP; // protocol 4
        fd = socket(nativeFamily, nativeType | SOCK_CLOEXEC, nativeProtocol);
    }
    if (fd < 0)
        return FailWithErrno(errno);
    int one = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0)
    {
        int optionErrno = errno;
        close(fd);
        return FailWithErrno(optionErrno);
    }
    m_Record.created = 1;
    m_Record.descriptor = fd;
    m_Record.family = nativeFamily;
    m_Record.type = nativeType;
    m_Record.protocol = nativeProtocol;
    m_Record.stillReadable = 1;
    return Succeed();
}

int32_t Socket::Close()
{
    m_Record.lastError = 0;
    if (m_Record.created && close(m_Record.descriptor) != 0 && errno != EINTR)
        m_Record.lastError = Error::SocketFromErrno(errno);
    m_Record.created = 0;
    m_Record.stillReadable = 0;
    m_Record.descriptor = -1;
    m_Record.family = -1;
    m_Record.type = -1;
    m_Record.protocol = -1;
    return 0;
}

int32_t Socket::ConnectTo(const void* address, uint32_t length)
{
    int fd = m_Record.descriptor;
    if (connect(fd, static_cast<const sockaddr*>(address), length) == 0)
        return Succeed();
    if (errno != EINTR)
        return FailWithErrno(errno);
    // An interrupted connect goes on in the background: wait until it finished, then ask how.
    pollfd request = {fd, POLLOUT, 0};
    int rc;
    do
        rc = poll(&request, 1, -1);
    while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return FailWithErrno(errno);
    int pending = 0;
    socklen_t pendingLength = sizeof(pending);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &pendingLength) != 0)
        return FailWithErrno(errno);
    return pending == 0 ? Succeed() : FailWithErrno(pending);
}

int32_t Socket::Connect(uint32_t ipv4Address, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4Address);
    return ConnectTo(&address, sizeof(address));
}

int32_t Socket::Connect(const uint8_t ipv6Address[16], uint16_t port, uint32_t scopeId)
{
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    memcpy(&address.sin6_addr, ipv6Address, 16);
    address.sin6_scope_id = scopeId;
    return ConnectTo(&address, sizeof(address));
}

int32_t Socket::Connect(const std::string& unixPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating 0 must fit; a longer path is refused, never cut.
    if (unixPath.size() >= sizeof(address.sun_path))
        return Fail(WSAEINVAL);
    memcpy(address.sun_path, unixPath.data(), unixPath.size());
    return ConnectTo(&address, sizeof(address));
}

int32_t Socket::Bind(uint32_t ipv4Address, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4Address);
    if (bind(m_Record.descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return FailWithErrno(errno);
    return Succeed();
}

int32_t Socket::Listen(int32_t backlog)
{
    if (listen(m_Record.descriptor, backlog) != 0)
        return FailWithErrno(errno);
    return Succeed();
}

int32_t Socket::Accept(Socket* accepted)
{
    if (accepted == nullptr || accepted->m_Record.created)
        return Fail(WSAEINVAL);
    int fd;
    do
        fd = accept4(m_Record.descriptor, nullptr, nullptr, SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FailWithErrno(errno);
    accepted->m_Record.created = 1;
    accepted->m_Record.descriptor = fd;
    accepted->m_Record.family = m_Record.family;
    accepted->m_Record.type = m_Record.type;
    accepted->m_Record.protocol = m_Record.protocol;
    accepted->m_Record.stillReadable = 1;
    return Succeed();
}

int32_t Socket::GetLocalEndpoint(SocketEndpoint* endpoint)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(m_Record.descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return FailWithErrno(errno);
    if (!ToEndpoint(address, length, endpoint))
        return Fail(WSAEAFNOSUPPORT);
    return Succeed();
}

int32_t Socket::Receive(void* buffer, int32_t size, int32_t flags, int32_t* received)
{
    return ReceiveFrom(buffer, size, flags, received, nullptr);
}

int32_t Socket::ReceiveFrom(void* buffer, int32_t size, int32_t flags, int32_t* received,
                            SocketEndpoint* endpoint)
{
    *received = 0;
    if (flags & ~kSocketFlagsAccepted)
        return Fail(WSAEOPNOTSUPP);
    if (size < 0 || (buffer == nullptr && size != 0))
        return Fail(WSAEFAULT);
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    ssize_t n;
    do
    {
        length = sizeof(address);
        n = recvfrom(m_Record.descriptor, buffer, static_cast<size_t>(size), NativeMessageFlags(flags),
                     endpoint != nullptr ? reinterpret_cast<sockaddr*>(&address) : nullptr,
                     endpoint != nullptr ? &length : nullptr);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return FailWithErrno(errno);
    // Nothing read from a socket whose receiving side was shut down: the call was cut short.
    if (n == 0 && size != 0 && !m_Record.stillReadable)
        return Fail(WSAEINTR);
    *received = static_cast<int32_t>(n);
    if (endpoint != nullptr && !ToEndpoint(address, length, endpoint))
    {
        endpoint->family = -1;
        return Fail(WSAEAFNOSUPPORT);
    }
    return Succeed();
}

int32_t Socket::Send(const void* buffer, int32_t size, int32_t flags, int32_t* sent)
{
    *sent = 0;
    if (flags & ~kSocketFlagsAccepted)
        return Fail(WSAEOPNOTSUPP);
    if (size < 0 || (buffer == nullptr && size != 0))
        return Fail(WSAEFAULT);
    ssize_t n;
    do
        n = send(m_Record.descriptor, buffer, static_cast<size_t>(size),
                 NativeMessageFlags(flags) | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return FailWithErrno(errno);
    *sent = static_cast<int32_t>(n);
    return Succeed();
}

int32_t Socket::Shutdown(int32_t how)
{
    int nativeHow;
    switch (how)
    {
    case kShutdownReceive:
        nativeHow = SHUT_RD;
        break;
    case kShutdownSend:
        nativeHow = SHUT_WR;
        break;
    case kShutdownBoth:
        nativeHow = SHUT_RDWR;
        break;
    default:
        return Fail(WSAEINVAL);
    }
    if (shutdown(m_Record.descriptor, nativeHow) != 0)
        return FailWithErrno(errno);
    if (how == kShutdownReceive || how == kShutdownBoth)
        m_Record.stillReadable = 0;
    return Succeed();
}

int32_t Socket::SetNativeOption(int level, int name, const void* value, uint32_t length)
{
    if (setsockopt(m_Record.descriptor, level, name, value, length) != 0)
        return FailWithErrno(errno);
    return Succeed();
}

int32_t Socket::SetSocketOption(int32_t level, int32_t option, int32_t value)
{
    NativeOption native;
    if (!TranslateOption(level, option, &native))
        return Fail(WSAENOPROTOOPT);
    if (native.ignored)
        return Succeed();

    if (level == kSocketOptionLevelSocket && option == kOptionDontLinger)
    {
        linger record = {value == 0 ? 1 : 0, 0};
        return SetNativeOption(native.level, native.name, &record, sizeof(record));
    }
    if (level == kSocketOptionLevelSocket &&
        (option == kOptionSendTimeout || option == kOptionReceiveTimeout))
    {
        timeval time = {value / 1000, static_cast<suseconds_t>(value % 1000) * 1000};
        return SetNativeOption(native.level, native.name, &time, sizeof(time));
    }
    if (level == kSocketOptionLevelSocket && option == kOptionExclusiveAddressUse)
    {
        // Exclusive use is the opposite of reuse.
        int reuse = value == 0 ? 1 : 0;
        return SetNativeOption(native.level, native.name, &reuse, sizeof(reuse));
    }

    int nativeValue = value;
    if (SetNativeOption(native.level, native.name, &nativeValue, sizeof(nativeValue)) != 0)
        return 1;
    if (level == kSocketOptionLevelSocket && option == kOptionReuseAddress && m_Record.type == SOCK_DGRAM)
        return SetNativeOption(SOL_SOCKET, SO_REUSEPORT, &nativeValue, sizeof(nativeValue));
    return Succeed();
}

int32_t Socket::SetSocketOption(int32_t level, int32_t option, int32_t first, int32_t second)
{
    NativeOption native;
    if (!TranslateOption(level, option, &native))
        return Fail(WSAENOPROTOOPT);
    if (native.ignored)
        return Succeed();
    if (native.level == SOL_SOCKET && native.name == SO_LINGER)
    {
        linger record = {first, second};
        return SetNativeOption(native.level, native.name, &record, sizeof(record));
    }
    if (native.level == IPPROTO_IP && (native.name == IP_ADD_MEMBERSHIP || native.name == IP_DROP_MEMBERSHIP))
    {
        // Group and interface addresses, already in network order.
        ip_mreq membership;
        membership.imr_multiaddr.s_addr = static_cast<in_addr_t>(first);
        membership.imr_interface.s_addr = static_cast<in_addr_t>(second);
        return SetNativeOption(native.level, native.name, &membership, sizeof(membership));
    }
    int32_t values[2] = {first, second};
    return SetNativeOption(native.level, native.name, values, sizeof(values));
}

int32_t Socket::SetSocketOption(int32_t level, int32_t option, const uint8_t* buffer, int32_t length)
{
    NativeOption native;
    if (!TranslateOption(level, option, &native))
        return Fail(WSAENOPROTOOPT);
    if (native.ignored)
        return Succeed();
    if (length < 0 || (buffer == nullptr && length != 0))
        return Fail(WSAEFAULT);
    if (level == kSocketOptionLevelSocket && option == kOptionDontLinger)
    {
        if (length != 1)
            return Fail(WSAEINVAL);
        linger record = {buffer[0] == 0 ? 1 : 0, 0};
        return SetNativeOption(native.level, native.name, &record, sizeof(record));
    }
    return SetNativeOption(native.level, native.name, buffer, static_cast<uint32_t>(length));
}

int32_t Socket::Poll(SocketPollEntry* entries, int32_t count, int64_t timeoutMicroseconds, int32_t* ready,
                     int32_t* error)
{
    *ready = 0;
    *error = 0;
    if (count < 0 || (entries == nullptr && count != 0))
    {
        *error = WSAEFAULT;
        Error::SetLastSocketError(*error);
        return 1;
    }
    std::vector<pollfd> requests(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        int64_t fd = entries[i].descriptor;
        requests[i].fd = fd < 0 || fd > INT_MAX ? -1 : static_cast<int>(fd);
        requests[i].events = NativePollEvents(entries[i].events);
        requests[i].revents = 0;
    }

    int64_t timeoutMs = timeoutMicroseconds < 0 ? -1 : std::min<int64_t>(timeoutMicroseconds / 1000, INT_MAX);
    int rc;
    for (;;)
    {
        int64_t started = Time::GetMonotonicMilliseconds();
        rc = poll(requests.data(), static_cast<nfds_t>(count), static_cast<int>(timeoutMs));
        if (rc >= 0 || errno != EINTR)
            break;
        if (timeoutMs > 0)
            timeoutMs = std::max<int64_t>(0, timeoutMs - (Time::GetMonotonicMilliseconds() - started));
    }
    if (rc < 0)
    {
        *error = Error::SocketFromErrno(errno);
        Error::SetLastSocketError(*error);
        return 1;
    }
    for (int32_t i = 0; i < count; ++i)
        entries[i].returnedEvents = LibraryPollEvents(requests[i].revents);
    *ready = rc;
    return 0;
}
} // namespace qorv::os
