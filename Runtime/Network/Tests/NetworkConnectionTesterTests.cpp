// The connection test against an in-process stand-in of the tester service: NAT type results and
// their statuses, the public address test and its port, a repeated request after "already
// connected", the 60-second time-out, and the service reaching the manager's own peer.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace NetTesterTests
{
time_t g_Wall = 5000;
time_t Wall()
{
    return g_Wall;
}

constexpr uint16_t kServicePort = 27100;

class NetworkConnectionTester : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ConnectionTester::SetClock(&Wall);
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        manager = static_cast<NetworkManager*>(object);
        ASSERT_TRUE(service.Startup(8, kServicePort));
        manager->SetConnectionTesterAddress(KitSystemAddress::Loopback(kServicePort));
    }
    void TearDown() override
    {
        manager->NetworkOnApplicationQuit();
        service.Shutdown(0);
        ConnectionTester::SetClock(nullptr);
        StopTestEngine();
    }
    // The service's requests (connection events left out), answering each with `answer`.
    std::vector<std::vector<uint8_t>> Serve(const std::vector<uint8_t>& answer)
    {
        std::vector<std::vector<uint8_t>> requests;
        while (std::unique_ptr<KitPacket> packet = service.Receive())
        {
            const uint8_t id = packet->data[0];
            if (id == kIdNewIncomingConnection || id == kIdDisconnectionNotification ||
                id == kIdConnectionLost)
                continue;
            requests.push_back(packet->data);
            if (!answer.empty())
                service.Send(answer.data(), answer.size(), kKitHighPriority, kReliable, 0,
                             packet->systemAddress, false);
        }
        return requests;
    }
    NetworkManager* manager = nullptr;
    KitPeer service;
};

TEST_F(NetworkConnectionTester, NatTypesMapToTheirStatuses)
{
    struct Case
    {
        uint8_t type;
        int32_t status;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 7}, Case{2, 8}, Case{3, 5}, Case{4, 6}, Case{5, -2}})
    {
        LogCapture log;
        manager->StartConnectionTest(ConnectionTester::kNatTypeDetection);
        manager->NetworkUpdate();
        const auto requests = Serve({kMsgNatTypeDetectionResult, c.type});
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0][0], kMsgNatTypeDetectionRequest);
        manager->NetworkUpdate();
        EXPECT_EQ(manager->GetConnectionTesterStatus(), c.status) << int(c.type);
        EXPECT_EQ(manager->GetConnectionTester()->GetKind(), ConnectionTester::kNotRunning);
        EXPECT_FALSE(manager->GetConnectionTester()->GetPeer().IsActive()) << "the test's peer shuts down";
        EXPECT_EQ(log.Contains("Connection Tester returned invalid NAT type."), c.type == 5);
    }
}

// A public address test sends the manager's port (0 while its peer is not active) and again after
// "already connected"; the service's answer gives status 3.
TEST_F(NetworkConnectionTester, ThePublicAddressTestSendsThePort)
{
    manager->StartConnectionTest(ConnectionTester::kPublicAddressTest);
    manager->NetworkUpdate();
    auto requests = Serve({});
    ASSERT_EQ(requests.size(), 1u);
    KitBitStream request(requests[0].data(), requests[0].size());
    uint8_t id = 0;
    int32_t port = -1;
    request.Read(id);
    request.Read(port);
    EXPECT_EQ(id, kMsgTesterRequest);
    EXPECT_EQ(port, 0);

    const uint8_t already = kIdAlreadyConnected;
    service.Send(&already, 1, kKitHighPriority, kReliable, 0,
                 manager->GetConnectionTester()->GetPeer().GetInternalID(), false);
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTesterStatus(), -1) << "the test goes on";
    requests = Serve({kMsgTesterPublicResult});
    ASSERT_EQ(requests.size(), 1u) << "the request is sent again";
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTesterStatus(), 3);
}

// No final message within 60 seconds: -2 once, then the tester's own status, which the time-out
// left as it was.
TEST_F(NetworkConnectionTester, ATestTimesOutOnce)
{
    LogCapture log;
    manager->SetDebugLevel(1);
    manager->StartConnectionTest(ConnectionTester::kPublicAddressTest);
    manager->NetworkUpdate();
    g_Wall += 61;
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTesterStatus(), -2);
    EXPECT_TRUE(log.Contains("Timeout during connection test"));
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTesterStatus(), -1);

    // The service connecting to the manager's own peer ends a test with status 2.
    manager->StartConnectionTest(ConnectionTester::kPublicAddressTest);
    KitPacket reached;
    reached.systemAddress = KitSystemAddress::Loopback(kServicePort);
    reached.data = {kIdNewIncomingConnection};
    manager->ProcessPacket(reached);
    EXPECT_EQ(manager->GetConnectionTesterStatus(), 2);
    EXPECT_EQ(manager->GetConnectionTester()->GetStatus(), 2);
}

} // namespace NetTesterTests
