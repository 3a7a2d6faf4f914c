#pragma once
// ICMP echo ("ping") of an address on the network manager's ping thread, and the host's local
// addresses. A ping resolves its address text, opens a datagram ICMP (IPv4) or ICMPv6 socket,
// sends a 64-byte echo request and waits up to 1 second for any answer; the round trip in
// milliseconds, or -1, is its time. IPv4-mapped IPv6 addresses are refused before a socket is
// opened.
//
// PingTime invariant: time, done and the address text are read and written only under the
// record's mutex (each access taking it separately), and the reference count changes only by an
// atomic add with acquire-release order, so the main thread and the ping thread may release in
// either order and the last release alone frees the record.
//
// Thread rules: RunPing runs on the ping thread and touches only its PingTime (and the socket
// operations it was given); everything else is main-thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include "Runtime/Threads/Mutex.h"

class PingTime
{
public:
    // One reference, the creator's.
    explicit PingTime(const std::string& address);
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    void Retain();
    // The last release destroys the record.
    void Release();

    int32_t GetTime();
    bool IsDone();
    std::string GetAddress();
    void SetTime(int32_t milliseconds);
    void SetDone(bool done);

    // Records not yet freed, in the whole process.
    static int32_t GetLiveCount();

private:
    ~PingTime() = default;

    int32_t m_Time = -1;
    bool m_Done = false;
    std::string m_Address;
    std::atomic<int32_t> m_References{1};
    Mutex m_Mutex;
};

// The socket calls a ping makes; the system's by default, a stand-in in tests.
struct PingSocketOps
{
    int (*open)(int family, int type, int protocol);
    int (*setOption)(int socket, int level, int name, const void* value, unsigned length);
    int (*connect)(int socket, const void* address, unsigned length);
    long (*send)(int socket, const void* data, size_t length);
    long (*receive)(int socket, void* data, size_t length);
    int (*close)(int socket);
};
const PingSocketOps& GetSystemPingSocketOps();

constexpr size_t kPingRequestBytes = 64;
// The echo request: byte 0 the type (8 for IPv4, 128 for IPv6), bytes 8 to 62 'X', the rest 0;
// for IPv4 bytes 2 and 3 hold the Internet checksum (RFC 1071).
void BuildEchoRequest(uint8_t (&request)[kPingRequestBytes], bool ipv6);
// The one's complement of the one's-complement sum of the 16-bit words (an odd last byte is
// padded with zero).
uint16_t InternetChecksum(const uint8_t* data, size_t length);

// The ping routine: takes over one reference of `ping` and releases it at the end.
void RunPing(PingTime* ping, const PingSocketOps& ops = GetSystemPingSocketOps());

// Up to 10 dotted IPv4 addresses of the up interfaces, without "127.0.0.1"; the count.
int GetLocalIPv4Addresses(char (&addresses)[10][16]);
// The host's local IPv4 address: the source address of a route to `routeProbe` (no packet is
// sent), else the first non-loopback interface address, else "0.0.0.0".
std::string GetLocalIP(const char* routeProbe = "198.51.100.1");
