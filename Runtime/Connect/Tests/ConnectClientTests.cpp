// The analytics client against the loopback server: the configuration request and its entity tag,
// the sections it hands out, its refusals of bad answers, its session road and the advertising
// identifier it may send; and the native side of the identifier request queue.
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/Tests/ConnectTestFixture.h"
#include "Runtime/Connect/VexelConnectClient.h"
#include "Runtime/Connect/VexelConnectService.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
class ConnectClient : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        m_Server.Route("/config/project-1.json",
                       [this](const LoopbackRequest& request, LoopbackResponse& response)
                       {
                           if (request.Header("If-None-Match") == "\"v1\"")
                           {
                               response.status = 304;
                               return;
                           }
                           response.headers.emplace_back("ETag", "\"v1\"");
                           response.body = m_Body;
                       });
        m_Server.Route("/huge/project-1.json",
                       [](const LoopbackRequest&, LoopbackResponse& response) {
                           response.body =
                               "{\"prefs\":{\"a\":\"" + std::string(kMaxRemoteConfigBytes + 16, 'x') + "\"}}";
                       });
        m_Server.Route("/bad/project-1.json", [](const LoopbackRequest&, LoopbackResponse& response)
                       { response.body = "{\"connect\":"; });
        m_Server.Start();
        GetConnectSettings()->enabled = true;
        SetDeviceAdvertisingIdentifier("", false);
    }
    void TearDown() override
    {
        SetDeviceAdvertisingIdentifier("", false);
        ConnectTest::TearDown();
    }
    // Fetches with the client at the given base URL and waits for the answer.
    void Fetch(VexelConnectClient& client)
    {
        ASSERT_TRUE(client.FetchRemoteConfig());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!client.PollRemoteConfig() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(client.IsFetchingRemoteConfig());
    }

    LoopbackHttpServer m_Server;
    std::string m_Body = "{\"connect\":{\"protocol_version\":2,\"session\":{\"resume_timeout_in_sec\":0}},"
                         "\"prefs\":{\"lives\":3}}";
};

TEST_F(ConnectClient, TheFirstRequestHasNoEntityTagAndTheNextOneSendsTheStoredTag)
{
    GetConnectSettings()->configUrl.assign(m_Server.Url("/config").c_str());
    VexelConnectClient client;
    ASSERT_EQ(client.Initialize(), 1);
    EXPECT_EQ(client.GetState(), kClientInitialized);
    ASSERT_TRUE(client.IsFetchingRemoteConfig()); // entering state 1 fetched
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!client.PollRemoteConfig() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const LoopbackRequest first = m_Server.Requests().back();
    EXPECT_EQ(first.method, "GET");
    EXPECT_FALSE(first.HasHeader("If-None-Match"));
    EXPECT_EQ(first.Header("platform"), "iPhonePlayer");
    EXPECT_EQ(first.Header("userid").size(), 32u);
    EXPECT_STREQ(client.GetPersistentValues().configEtag.c_str(), "\"v1\"");
    EXPECT_EQ(client.GetState(), kClientConfigured);
    EXPECT_EQ(client.GetProtocolVersion(), 2);
    EXPECT_EQ(client.GetConfig().session.resumeTimeoutInSec, 1800);
    EXPECT_EQ(client.GetRemoteSettings().GetCount(), 1u);

    m_Body = "{\"prefs\":{}}";
    Fetch(client);
    const LoopbackRequest second = m_Server.Requests().back();
    EXPECT_EQ(second.Header("If-None-Match"), "\"v1\"");
    // 304: the configuration stays.
    EXPECT_EQ(client.GetRemoteSettings().GetCount(), 1u);

    // The tag outlives the client: the next one reads it with its persistent values.
    VexelConnectClient next;
    EXPECT_STREQ(next.GetPersistentValues().configEtag.c_str(), "\"v1\"");
}

TEST_F(ConnectClient, BadAnswersAndBadUrlsAreLoggedAndChangeNothing)
{
    struct Case
    {
        std::string base;
        const char* logged;
    };
    const Case cases[] = {{m_Server.Url("/bad"), "the document is refused: no JSON"},
                          {m_Server.Url("/huge"), "more than"},
                          {m_Server.Url("/missing"), "failed"},
                          {"no-scheme-at-all", "failed"},
                          {"http://127.0.0.1:1", "failed"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.base);
        GetConnectSettings()->configUrl.assign(c.base.c_str());
        VexelConnectClient client;
        client.GetConfig().session.resumeTimeoutInSec = 77;
        LogCapture log;
        ASSERT_EQ(client.Initialize(), 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!client.PollRemoteConfig() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(client.GetConfig().session.resumeTimeoutInSec, 77);
        EXPECT_EQ(client.GetRemoteSettings().GetCount(), 0u);
        EXPECT_TRUE(client.GetPersistentValues().configEtag.empty());
        EXPECT_EQ(client.GetState(), kClientInitialized);
    }
    // No host is built in: without a configuration URL nothing is asked for.
    GetConnectSettings()->configUrl.clear();
    VexelConnectClient client;
    LogCapture log;
    EXPECT_FALSE(client.FetchRemoteConfig());
    EXPECT_TRUE(log.Contains("the configuration URL is not set"));
}

TEST_F(ConnectClient, TheAdvertisingIdentifierLeavesTheDeviceOnlyWithTrackingEnabled)
{
    VexelConnectClient client;
    client.AdsIdReceived(EngineString("ad-1"), false, EngineString());
    EXPECT_TRUE(client.GetPendingEvents().empty());
    client.AdsIdReceived(EngineString(""), true, EngineString());
    client.AdsIdReceived(EngineString("ad-1"), true, EngineString("failed"));
    EXPECT_TRUE(client.GetPendingEvents().empty());
    client.AdsIdReceived(EngineString("ad-1"), true, EngineString());
    ASSERT_EQ(client.GetPendingEvents().size(), 1u);
    EXPECT_EQ(std::string(client.GetPendingEvents()[0].c_str()),
              "{\"type\":\"deviceInfo\",\"ts\":" + std::to_string(s_Now) +
                  ",\"adsid\":\"ad-1\",\"ads_tracking\":true}");
}

TEST_F(ConnectClient, TheSessionDrivesTheClientAndANewSessionAsksForTheIdentifier)
{
    GetConnectSettings()->advertisingIdentifierEnabled = true;
    SetDeviceAdvertisingIdentifier("ad-2", true);
    VexelConnectClient client;
    VexelConnectService& service = *GetVexelConnectService();
    service.ChangeSessionState(kSessionStarted);
    EXPECT_EQ(client.GetState(), kClientRunning);
    EXPECT_EQ(client.GetLastSessionId(), service.GetSessionId());
    ASSERT_EQ(client.GetPendingEvents().size(), 1u);
    EXPECT_NE(std::string(client.GetPendingEvents()[0].c_str()).find("\"adsid\":\"ad-2\""),
              std::string::npos);

    s_Now += 1000;
    service.ChangeSessionState(kSessionPaused);
    EXPECT_EQ(client.GetState(), kClientPaused);
    s_Now += 1000;
    service.ChangeSessionState(kSessionResumed); // the same session: no new request
    EXPECT_EQ(client.GetState(), kClientRunning);
    EXPECT_EQ(client.GetPendingEvents().size(), 1u);
    service.ChangeSessionState(kSessionStopped);
    EXPECT_EQ(client.GetState(), kClientStopped);

    // With tracking disabled a new session sends no identifier.
    SetDeviceAdvertisingIdentifier("ad-3", false);
    s_Now += kSessionResumeLimitMs;
    service.ChangeSessionState(kSessionStarted);
    EXPECT_EQ(client.GetState(), kClientRunning);
    EXPECT_EQ(client.GetPendingEvents().size(), 1u);

    // A "connect" section with "enabled" false drops the events waiting.
    ASSERT_TRUE(client.ApplyRemoteConfig("{\"connect\":{\"enabled\":false}}", 30));
    EXPECT_TRUE(client.GetPendingEvents().empty());
}

struct Listener : IAdsIdListener
{
    void AdsIdReceived(const EngineString& identifier, bool tracking, const EngineString& error) override
    {
        ++calls;
        lastIdentifier = identifier.c_str();
        lastTracking = tracking;
        lastError = error.c_str();
    }
    int calls = 0;
    std::string lastIdentifier = "<none>";
    bool lastTracking = false;
    std::string lastError = "<none>";
};

TEST_F(ConnectClient, EachNativeRequestTellsItsListenerOnceWithThePlatformsValues)
{
    AdsIdRequestQueue& queue = *GetAdsIdRequestQueue();
    Listener a, b;
    SetDeviceAdvertisingIdentifier("", true);
    EXPECT_TRUE(queue.RequestForListener(&a));
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.lastIdentifier, "");
    EXPECT_TRUE(a.lastTracking);
    EXPECT_EQ(a.lastError, "");
    SetDeviceAdvertisingIdentifier("ad-4", false);
    EXPECT_TRUE(queue.RequestForListener(&b));
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(b.lastIdentifier, "ad-4");
    EXPECT_FALSE(b.lastTracking);
    EXPECT_EQ(queue.GetQueuedListenerCount(), 0u);
    // A null listener is queued and skipped.
    EXPECT_TRUE(queue.RequestForListener(nullptr));
}
} // namespace
