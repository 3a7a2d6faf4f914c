// ICMP ping and the local addresses (NetworkPing.h).
#include "Runtime/Network/NetworkPing.h"
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Passed to SO_RCVBUF in Ping, where the result is not checked: a system that refuses this size
// still runs the ping with its own buffer.
constexpr int kReceiveBufferBytes = 61440;
constexpr uint8_t kEchoRequestIPv4 = 8;
constexpr uint8_t kEchoRequestIPv6 = 128;

void PingError(const char* text)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeError);
}

// The text followed by the system's description of the last error, on the standard error stream.
void SystemErrorText(const char* text)
{
    std::perror(text);
}

int SystemOpen(int family, int type, int protocol)
{
    return ::socket(family, type, protocol);
}
int SystemSetOption(int socket, int level, int name, const void* value, unsigned length)
{
    return ::setsockopt(socket, level, name, value, socklen_t(length));
}
// A signal that interrupts the call gives -1 with EINTR, which is not a failed connect, so the
// call is repeated until it succeeds or fails for another reason.
int SystemConnect(int socket, const void* address, unsigned length)
{
    int result = 0;
    do
        result = ::connect(socket, static_cast<const sockaddr*>(address), socklen_t(length));
    while (result < 0 && errno == EINTR);
    return result;
}
long SystemSend(int socket, const void* data, size_t length)
{
    ssize_t result = 0;
    do
        result = ::send(socket, data, length, 0);
    while (result < 0 && errno == EINTR);
    return long(result);
}
// A receive timeout also returns -1, but with EAGAIN or EWOULDBLOCK rather than EINTR, so it
// leaves the loop and reaches the caller as a failure.
long SystemReceive(int socket, void* data, size_t length)
{
    ssize_t result = 0;
    do
        result = ::recv(socket, data, length, 0);
    while (result < 0 && errno == EINTR);
    return long(result);
}
// Unlike the calls above, this is not repeated on EINTR: on Linux the descriptor is already
// released by then, and a second close could hit one that another thread has just opened.
int SystemClose(int socket)
{
    return ::close(socket);
}

// Only the first 12 bytes decide; the last four carry the IPv4 address itself and may hold any
// value.
bool IsIPv4Mapped(const in6_addr& address)
{
    static const uint8_t prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(address.s6_addr, prefix, sizeof prefix) == 0;
}

// Counts records across all threads. The constructor adds one and the last Release takes it away.
std::atomic<int32_t> g_LivePingTimes{0};
} // namespace

PingTime::PingTime(const std::string& address) : m_Address(address)
{
    g_LivePingTimes.fetch_add(1, std::memory_order_relaxed);
}

int32_t PingTime::GetLiveCount()
{
    return g_LivePingTimes.load(std::memory_order_acquire);
}

void PingTime::Retain()
{
    m_References.fetch_add(1, std::memory_order_acq_rel);
}

void PingTime::Release()
{
    // fetch_add returns the count before the change, so 1 means this was the last reference. With
    // two holders the first release sees 2 and returns, and the second sees 1 and deletes.
    if (m_References.fetch_add(-1, std::memory_order_acq_rel) != 1)
        return;
    // The record is destroyed before the count drops, so a thread that reads the lower count
    // through GetLiveCount knows the destructor has finished. No member may be touched after this
    // line.
    delete this;
    g_LivePingTimes.fetch_sub(1, std::memory_order_acq_rel);
}

int32_t PingTime::GetTime()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

bool PingTime::IsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Done;
}

// Returns a copy made under the lock, so the caller keeps no reference into a record that another
// thread may release.
std::string PingTime::GetAddress()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Address;
}

void PingTime::SetTime(int32_t milliseconds)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = milliseconds;
}

void PingTime::SetDone(bool done)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Done = done;
}

// The table is a function-local static, so the reference stays valid for the rest of the process
// and can serve as the default argument of RunPing.
const PingSocketOps& GetSystemPingSocketOps()
{
    static const PingSocketOps ops = {&SystemOpen, &SystemSetOption, &SystemConnect,
                                      &SystemSend, &SystemReceive,   &SystemClose};
    return ops;
}

uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    // 32 bits hold the sum of up to 65537 words without overflow; an echo request has 32 words.
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += uint32_t(data[i]) << 8 | data[i + 1];
    if (length % 2 != 0)
        sum += uint32_t(data[length - 1]) << 8;
    // Adds the carries back into the low 16 bits. One pass may produce a new carry, hence the
    // loop: 0x1FFFF becomes 0x10000 and then 1.
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    return uint16_t(~sum);
}

void BuildEchoRequest(uint8_t (&request)[kPingRequestBytes], bool ipv6)
{
    std::memset(request, 0, sizeof request);
    std::memset(request + 8, 'X', 55);
    request[0] = ipv6 ? kEchoRequestIPv6 : kEchoRequestIPv4;
    // The ICMPv6 checksum also covers a pseudo-header with the source address, which is not known
    // here; the system fills it in for ICMPv6 sockets, so bytes 2 and 3 stay 0.
    if (ipv6)
        return;
    // Must run while bytes 2 and 3 are still 0, as the sum covers them. The IPv4 words are 0x0800,
    // 27 times 0x5858 and 0x5800, the rest 0: the sum 0x9B148 folds to 0xB151 and its complement
    // 0x4EAE is stored high byte first.
    const uint16_t checksum = InternetChecksum(request, sizeof request);
    request[2] = uint8_t(checksum >> 8);
    request[3] = uint8_t(checksum & 0xFF);
}

namespace
{
// The routine's work; the caller releases the reference.
void Ping(PingTime& ping, const PingSocketOps& ops)
{
    // Resets the record first, so one that is pinged again does not show its former result. The
    // returns below that come before the end leave it at -1 and not done.
    ping.SetTime(-1);
    ping.SetDone(false);
    const std::string address = ping.GetAddress();
    if (address.empty())
    {
        PingError("No IP present in PingTime structure.");
        return;
    }
    // The zeroed family field lets the resolver answer with IPv4 or IPv6; only the first result is
    // used. From here to the end of the request's setup, each exit has to free the list.
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    if (getaddrinfo(address.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
    {
        PingError("Incorrectly formatted IP address.");
        return;
    }
    const bool ipv6 = result->ai_family == AF_INET6;
    if (ipv6 && IsIPv4Mapped(reinterpret_cast<const sockaddr_in6*>(result->ai_addr)->sin6_addr))
    {
        PingError("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
        freeaddrinfo(result);
        return;
    }
    const int socket =
        ops.open(result->ai_family, SOCK_DGRAM, ipv6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP));
    if (socket < 0)
    {
        PingError("Cannot open socket");
        freeaddrinfo(result);
        return;
    }
    const int bufferBytes = kReceiveBufferBytes;
    ops.setOption(socket, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    // Without this timeout the receive below could block the ping thread forever if no answer
    // came, so a failure to set it ends the ping.
    timeval timeout{};
    timeout.tv_sec = 1;
    if (ops.setOption(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
    {
        PingError("Ping: Error setting socket options");
        ops.close(socket);
        freeaddrinfo(result);
        return;
    }
    if (ops.connect(socket, result->ai_addr, unsigned(result->ai_addrlen)) != 0)
    {
        SystemErrorText("Ping: Error during connect");
        ops.close(socket);
        freeaddrinfo(result);
        return;
    }
    uint8_t request[kPingRequestBytes];
    BuildEchoRequest(request, ipv6);
    // The connected socket keeps the peer address, so the resolver's list is no longer needed and
    // the exits below have only the socket to close.
    freeaddrinfo(result);

    const uint64_t start = KitGetTime();
    // A short send counts as a failure too, since a truncated request would no longer match its
    // checksum.
    if (ops.send(socket, request, sizeof request) < long(sizeof request))
    {
        SystemErrorText("Ping: Error sending ICMP packet");
        ops.close(socket);
        return;
    }
    uint8_t answer[kPingRequestBytes];
    const long received = ops.receive(socket, answer, sizeof answer);
    // Stays -1 when the receive fails, and that path still goes on to mark the record done: a
    // timeout is a finished ping without a time.
    int32_t time = -1;
    if (received < 0)
    {
        SystemErrorText("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    }
    else if (received == 0)
    {
        ConsolePrintf("Ping: Nothing to receive");
        ops.close(socket);
        return;
    }
    else
    {
        time = int32_t(KitGetTime() - start);
    }
    if (ops.close(socket) != 0)
        SystemErrorText("Ping: Error closing socket");
    // The time is stored before the done flag. Each setter locks separately, so in the other order
    // a reader could see done together with the old time.
    ping.SetTime(time);
    ping.SetDone(true);
}
} // namespace

void RunPing(PingTime* ping, const PingSocketOps& ops)
{
    if (ping == nullptr)
        return;
    // Ping returns from many places but never releases; the single Release after it therefore
    // covers each of its exits.
    Ping(*ping, ops);
    ping->Release();
}

int GetLocalIPv4Addresses(char (&addresses)[10][16])
{
    // Slots beyond the returned count read as empty strings.
    std::memset(addresses, 0, sizeof addresses);
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        LogMessage("Error getting interface addresses", 0, __FILE__, __LINE__, kLogModeError);
        return 0;
    }
    int count = 0;
    for (const ifaddrs* entry = interfaces; entry != nullptr && count < 10; entry = entry->ifa_next)
    {
        // An interface may have no address at all, so the null test has to come before the family
        // is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) == nullptr)
        {
            char message[128];
            std::snprintf(message, sizeof message, "%s: inet_ntop failed!\n", entry->ifa_name);
            LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        std::snprintf(addresses[count], sizeof addresses[count], "%s", text);
        ++count;
    }
    freeifaddrs(interfaces);
    return count;
}

std::string GetLocalIP(const char* routeProbe)
{
    std::string address = "0.0.0.0";
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Descriptor 0 is treated as a failure as well, but it is open and so has to be closed. This
    // exit returns the default without trying the interface list.
    if (socket < 1)
    {
        SystemErrorText("GetLocalIP: Error setting socket");
        if (socket == 0)
            ::close(socket);
        return address;
    }
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    bool found = false;
    if (inet_aton(routeProbe, &probe.sin_addr) == 0 || SystemConnect(socket, &probe, sizeof probe) != 0)
    {
        SystemErrorText("GetLocalIP: Error during connect");
    }
    else
    {
        sockaddr_in own{};
        socklen_t length = sizeof own;
        if (getsockname(socket, reinterpret_cast<sockaddr*>(&own), &length) != 0)
        {
            SystemErrorText("GetLocalIP: Error using getsockname");
        }
        else
        {
            address = inet_ntoa(own.sin_addr);
            found = true;
        }
    }
    ::close(socket);
    // Reached when the probe text does not parse, no route exists or the socket's own address
    // cannot be read.
    if (!found)
    {
        char addresses[10][16];
        if (GetLocalIPv4Addresses(addresses) > 0)
            address = addresses[0];
    }
    return address;
}
