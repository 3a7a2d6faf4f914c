// ICMP ping: the echo request and its checksum, refusals before a socket is opened, the time-out
// through a socket stand-in that never answers, both release orders of a shared record, real
// pings of the loopback addresses (skipped when the kernel's ping group range refuses the
// socket), and the local address queries.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkPing.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace NetPingTests
{
std::atomic<int> g_Opened{0};
std::atomic<bool> g_Gate{true};
std::atomic<bool> g_InReceive{false};

int FakeOpen(int, int, int)
{
    ++g_Opened;
    return 1000;
}
int FakeSetOption(int, int, int, const void*, unsigned)
{
    return 0;
}
int FakeConnect(int, const void*, unsigned)
{
    return 0;
}
long FakeSend(int, const void*, size_t length)
{
    return long(length);
}
// Never answers: waits for the gate, then fails as a receive time-out does.
long SilentReceive(int, void*, size_t)
{
    g_InReceive = true;
    while (!g_Gate.load())
        std::this_thread::yield();
    errno = EAGAIN;
    return -1;
}
int FakeClose(int)
{
    return 0;
}
const PingSocketOps kSilentSocket = {&FakeOpen, &FakeSetOption, &FakeConnect,
                                     &FakeSend, &SilentReceive, &FakeClose};

bool KernelAllowsPing(int family)
{
    const int socket =
        ::socket(family, SOCK_DGRAM, family == AF_INET ? int(IPPROTO_ICMP) : int(IPPROTO_ICMPV6));
    if (socket < 0)
        return false;
    ::close(socket);
    return true;
}

TEST(NetworkPing, TheEchoRequestCarriesTheInternetChecksum)
{
    uint8_t request[kPingRequestBytes];
    BuildEchoRequest(request, false);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(request[i], 0) << i;
    for (int i = 8; i <= 62; ++i)
        EXPECT_EQ(request[i], 'X') << i;
    EXPECT_EQ(request[63], 0);
    // RFC 1071: the one's-complement sum of all words, checksum included, is all ones.
    uint32_t sum = 0;
    for (size_t i = 0; i < kPingRequestBytes; i += 2)
        sum += uint32_t(request[i]) << 8 | request[i + 1];
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    EXPECT_EQ(sum, 0xFFFFu);
    // Word by word: 0x0800, 27 words "XX", then "X" and the zero byte 63.
    uint32_t words = 0x0800u + 27u * 0x5858u + 0x5800u;
    while (words >> 16)
        words = (words & 0xFFFF) + (words >> 16);
    EXPECT_EQ(uint16_t(request[2] << 8 | request[3]), uint16_t(~words));
    const uint8_t odd[3] = {0x01, 0x02, 0x03};
    EXPECT_EQ(InternetChecksum(odd, 3), uint16_t(~(0x0102 + 0x0300)));

    BuildEchoRequest(request, true);
    EXPECT_EQ(request[0], 128);
    EXPECT_EQ(request[2], 0) << "the system fills the ICMPv6 checksum";
}

// Failures before the answer is awaited leave time -1 and done 0; a mapped address is refused
// before any socket is opened; a receive time-out gives -1 with done 1.
TEST(NetworkPing, RefusalsAndTheTimeOut)
{
    LogCapture log;
    struct Case
    {
        const char* address;
        const char* message;
    };
    for (const Case& c :
         {Case{"", "No IP present in PingTime structure."},
          Case{"::ffff:10.0.0.1", "Ping address is IPv4 mapped to IPv6, but we do not handle mapped "
                                  "addresses."},
          Case{"no such host.invalid", "Incorrectly formatted IP address."}})
    {
        g_Opened = 0;
        auto* ping = new PingTime(c.address);
        ping->Retain();
        RunPing(ping, kSilentSocket);
        EXPECT_EQ(ping->GetTime(), -1) << c.address;
        EXPECT_FALSE(ping->IsDone()) << c.address;
        EXPECT_EQ(g_Opened.load(), 0) << c.address;
        EXPECT_TRUE(log.Contains(c.message)) << c.address;
        ping->Release();
    }
    auto* ping = new PingTime("127.0.0.1");
    ping->Retain();
    RunPing(ping, kSilentSocket);
    EXPECT_EQ(g_Opened.load(), 1);
    EXPECT_EQ(ping->GetTime(), -1);
    EXPECT_TRUE(ping->IsDone());
    ping->Release();
}

// The main thread and the ping thread release the shared record in either order; the last
// release alone frees it.
TEST(NetworkPing, EitherSideMayReleaseLast)
{
    const int32_t live = PingTime::GetLiveCount();
    {
        // The main thread lets go while the ping thread waits in its receive.
        g_Gate = false;
        g_InReceive = false;
        auto* ping = new PingTime("127.0.0.1");
        ping->Retain();
        std::thread worker([ping] { RunPing(ping, kSilentSocket); });
        while (!g_InReceive.load())
            std::this_thread::yield();
        ping->Release();
        EXPECT_EQ(PingTime::GetLiveCount(), live + 1) << "the ping thread still holds it";
        g_Gate = true;
        worker.join();
        EXPECT_EQ(PingTime::GetLiveCount(), live);
    }
    {
        // The ping thread ends first; the reader frees it.
        auto* ping = new PingTime("127.0.0.1");
        ping->Retain();
        std::thread worker([ping] { RunPing(ping, kSilentSocket); });
        worker.join();
        EXPECT_TRUE(ping->IsDone());
        EXPECT_EQ(PingTime::GetLiveCount(), live + 1);
        ping->Release();
        EXPECT_EQ(PingTime::GetLiveCount(), live);
    }
}

class NetworkPingManager : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        manager = static_cast<NetworkManager*>(object);
    }
    void TearDown() override
    {
        manager->NetworkOnApplicationQuit();
        StopTestEngine();
    }
    // Frames until the ping is done or 5 seconds pass.
    void WaitFor(PingTime* ping)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ping->IsDone() && std::chrono::steady_clock::now() < end)
        {
            manager->NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    NetworkManager* manager = nullptr;
};

// Queued pings run one at a time on the manager's ping thread.
TEST_F(NetworkPingManager, PingsOfTheLoopbackAddressesFinish)
{
    struct Case
    {
        const char* address;
        int family;
    };
    for (const Case& c : {Case{"127.0.0.1", AF_INET}, Case{"::1", AF_INET6}})
    {
        if (!KernelAllowsPing(c.family))
        {
            std::printf("ping sockets refused by the kernel's ping group range: %s skipped\n", c.address);
            continue;
        }
        PingTime* first = manager->QueuePing(c.address);
        PingTime* second = manager->QueuePing(c.address);
        EXPECT_EQ(manager->GetQueuedPingCount(), 2u);
        manager->NetworkUpdate();
        EXPECT_EQ(manager->GetQueuedPingCount(), 1u) << "one ping starts per frame";
        WaitFor(first);
        WaitFor(second);
        EXPECT_TRUE(first->IsDone()) << c.address;
        EXPECT_GE(first->GetTime(), 0) << c.address;
        EXPECT_TRUE(second->IsDone()) << c.address;
        first->Release();
        second->Release();
    }
}

TEST(NetworkLocalAddresses, LoopbackIsLeftOutAndTheLocalIPIsDotted)
{
    char addresses[10][16];
    const int count = GetLocalIPv4Addresses(addresses);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 10);
    for (int i = 0; i < count; ++i)
        EXPECT_STRNE(addresses[i], "127.0.0.1");
    for (int i = count; i < 10; ++i)
        EXPECT_EQ(addresses[i][0], '\0');
    const std::string local = GetLocalIP();
    int dots = 0;
    for (char ch : local)
        dots += ch == '.' ? 1 : 0;
    EXPECT_EQ(dots, 3) << local;
    // Without a usable probe address the interface list (or "0.0.0.0") answers.
    const std::string fallback = GetLocalIP("not an address");
    EXPECT_TRUE(fallback == "0.0.0.0" || (count > 0 && fallback == addresses[0])) << fallback;
}

} // namespace NetPingTests
