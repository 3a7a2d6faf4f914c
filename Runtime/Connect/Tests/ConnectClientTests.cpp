// The analytics client against the loopback server: the configuration request and its entity tag,
// the members it hands out, its refusals of bad answers, its session road and the advertising
// identifier it may send; and the native side of the identifier request queue.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/Tests/ConnectTestFixture.h"
#include "Runtime/Connect/VexelConnectClient.h"
#include "Runtime/Connect/VexelConnectService.h"
#include "Runtime/Files/FileUtilities.h"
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
    // Runs the client's main-thread side and its handler's worker until the condition holds (or a
    // deadline).
    bool Pump(VexelConnectClient& client, const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (CloudServiceHandler* handler = client.GetHandler())
                handler->GetScheduler().WaitForIdle();
            client.Update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool PumpUntilState(VexelConnectClient& client, int32_t state)
    {
        return Pump(client, [&] { return client.GetState() == state && !client.IsConfigWorkPending(); });
    }

    LoopbackHttpServer m_Server;
    std::string m_Body = "{\"connect\":{\"protocol_version\":2,\"session\":{\"resume_timeout_in_sec\":0}},"
                         "\"prefs\":{\"lives\":3}}";
};

TEST_F(ConnectClient, TheFirstRequestHasNoEntityTagAndTheNextOneSendsTheStoredTag)
{
    GetConnectSettings()->configUrl.assign(m_Server.Url("/config").c_str());
    {
        VexelConnectClient client;
        ASSERT_EQ(client.Initialize(), 1);
        EXPECT_EQ(client.GetState(), kClientInitialized);
        ASSERT_EQ(client.Transition(kClientRunning), 1);
        EXPECT_EQ(client.GetState(), kClientConfiguring); // the configuration comes first
        ASSERT_TRUE(PumpUntilState(client, kClientRunning));

        const LoopbackRequest first = m_Server.Requests().back();
        EXPECT_EQ(first.method, "GET");
        EXPECT_EQ(first.path, "/config/project-1.json");
        EXPECT_FALSE(first.HasHeader("If-None-Match"));
        EXPECT_EQ(first.Header("platform"), "iPhonePlayer");
        EXPECT_EQ(first.Header("userid").size(), 32u);
        EXPECT_STREQ(client.GetPersistentValues().configEtag.c_str(), "\"v1\"");
        EXPECT_EQ(client.GetEventVersion(), 2u);
        EXPECT_EQ(client.GetDispatchConfig().mode, 2u);
        EXPECT_EQ(client.GetConfig().session.resumeTimeoutInSec, 1800);
        EXPECT_EQ(client.GetRemoteSettings().GetCount(), 1u);

        // Stopped and started again, the client asks at once with the stored tag; the 304 keeps
        // the cached configuration.
        m_Body = "{\"prefs\":{}}";
        client.Stop();
        ASSERT_EQ(client.Initialize(), 1);
        ASSERT_EQ(client.Transition(kClientRunning), 1);
        ASSERT_TRUE(PumpUntilState(client, kClientRunning));
        const LoopbackRequest second = m_Server.Requests().back();
        EXPECT_EQ(second.Header("If-None-Match"), "\"v1\"");
        EXPECT_EQ(client.GetRemoteSettings().GetCount(), 1u);
    }

    // The tag outlives the client: the next one reads it back with its persistent values.
    const size_t before = m_Server.Requests().size();
    VexelConnectClient next;
    ASSERT_EQ(next.Initialize(), 1);
    ASSERT_EQ(next.Transition(kClientRunning), 1);
    ASSERT_TRUE(PumpUntilState(next, kClientRunning));
    ASSERT_EQ(m_Server.Requests().size(), before + 1);
    EXPECT_EQ(m_Server.Requests().back().Header("If-None-Match"), "\"v1\"");
    EXPECT_STREQ(next.GetPersistentValues().configEtag.c_str(), "\"v1\"");
    EXPECT_EQ(next.GetRemoteSettings().GetCount(), 1u);
}

TEST_F(ConnectClient, BadAnswersAndBadUrlsAreLoggedAndChangeNothing)
{
    struct Case
    {
        std::string base;
        const char* logged;
    };
    const Case cases[] = {{m_Server.Url("/bad"), "the document is refused: no JSON"},
                          {m_Server.Url("/huge"), "is cancelled: it holds more than"},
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
        ASSERT_NE(client.GetHandler(), nullptr);
        // No cached configuration: each case starts from nothing.
        DeleteFileOrDirectory(EngineString((client.GetHandler()->GetServiceFolder() + "/config").c_str()));
        ASSERT_EQ(client.Transition(kClientRunning), 1);
        EXPECT_TRUE(Pump(client, [&] { return log.Contains(c.logged) && !client.IsConfigWorkPending(); }));
        EXPECT_EQ(client.GetConfig().session.resumeTimeoutInSec, 77);
        EXPECT_EQ(client.GetRemoteSettings().GetCount(), 0u);
        EXPECT_TRUE(client.GetPersistentValues().configEtag.empty());
        // Without a configuration the client waits in 2; only a whole answer is kept.
        EXPECT_EQ(client.GetState(), kClientConfiguring);
        const std::string kept = client.GetHandler()->GetServiceFolder() + "/config";
        EXPECT_EQ(FileExists(EngineString(kept.c_str())), c.base == m_Server.Url("/bad"));
    }
    // No host is built in: without a configuration URL nothing is asked for.
    GetConnectSettings()->configUrl.clear();
    VexelConnectClient client;
    LogCapture log;
    EXPECT_FALSE(client.RequestRemoteConfig());
    EXPECT_TRUE(log.Contains("the configuration URL is not set"));
}

TEST_F(ConnectClient, TheAdvertisingIdentifierLeavesTheDeviceOnlyWithTrackingEnabled)
{
    VexelConnectClient client;
    client.AdsIdReceived(EngineString("ad-1"), false, EngineString());
    EXPECT_TRUE(client.GetHeldEventTexts().empty());
    client.AdsIdReceived(EngineString(""), true, EngineString());
    client.AdsIdReceived(EngineString("ad-1"), true, EngineString("failed"));
    EXPECT_TRUE(client.GetHeldEventTexts().empty());
    client.AdsIdReceived(EngineString("ad-1"), true, EngineString());
    ASSERT_EQ(client.GetHeldEventTexts().size(), 1u);
    EXPECT_EQ(client.GetHeldEventTexts()[0], "{\"type\":\"deviceInfo\",\"ts\":" + std::to_string(s_Now) +
                                                 ",\"adsid\":\"ad-1\",\"ads_tracking\":true}");
}

TEST_F(ConnectClient, TheSessionDrivesTheClientAndANewSessionAsksForTheIdentifier)
{
    GetConnectSettings()->configUrl.assign(m_Server.Url("/config").c_str());
    GetConnectSettings()->advertisingIdentifierEnabled = true;
    SetDeviceAdvertisingIdentifier("ad-2", true);
    VexelConnectClient client;
    VexelConnectService& service = *GetVexelConnectService();
    service.ChangeSessionState(kSessionStarted);
    EXPECT_EQ(client.GetState(), kClientConfiguring);
    EXPECT_EQ(client.GetLastSessionId(), service.GetSessionId());
    // The identifier's event waits for the configuration.
    ASSERT_EQ(client.GetHeldEventTexts().size(), 1u);
    EXPECT_NE(client.GetHeldEventTexts()[0].find("\"adsid\":\"ad-2\""), std::string::npos);
    ASSERT_TRUE(PumpUntilState(client, kClientRunning));
    EXPECT_TRUE(client.GetHeldEventTexts().empty());
    EXPECT_EQ(client.GetCommonHeader().sessionId, service.GetSessionId());

    s_Now += 1000;
    service.ChangeSessionState(kSessionPaused);
    EXPECT_EQ(client.GetState(), kClientPaused);
    s_Now += 1000;
    const size_t requests = m_Server.Requests().size();
    service.ChangeSessionState(kSessionResumed); // the same session: no new request
    EXPECT_EQ(client.GetState(), kClientRunning);
    EXPECT_EQ(m_Server.Requests().size(), requests);
    service.ChangeSessionState(kSessionStopped);
    EXPECT_EQ(client.GetState(), kClientStopped);

    // With tracking disabled a new session sends no identifier.
    SetDeviceAdvertisingIdentifier("ad-3", false);
    s_Now += kSessionResumeLimitMs;
    service.ChangeSessionState(kSessionStarted);
    EXPECT_TRUE(client.GetHeldEventTexts().empty());
    ASSERT_TRUE(PumpUntilState(client, kClientRunning));

    // A "connect" member with "enabled" false drops the events waiting.
    service.ChangeSessionState(kSessionPaused);
    client.AdsIdReceived(EngineString("ad-4"), true, EngineString());
    EXPECT_EQ(client.GetHeldEventTexts().size(), 1u);
    const std::string disabled = "{\"connect\":{\"enabled\":false}}";
    ASSERT_TRUE(client.ApplyRemoteConfig(disabled.data(), disabled.size()));
    EXPECT_TRUE(client.GetHeldEventTexts().empty());
    EXPECT_FALSE(client.IsAnalyticsEnabled());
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
