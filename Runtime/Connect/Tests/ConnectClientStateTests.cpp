// The analytics client's states over its service handler against a loopback server: the project
// key of an empty project id, analytics disabled by the configuration, the order of events
// submitted before the client runs, the configuration callbacks, the hand-over of file reads from
// the handler's worker, the cached configuration across 304 and failed answers, and the table of
// service handlers.
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/CloudWebServicesManager.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/Tests/ConnectTestFixture.h"
#include "Runtime/Connect/VexelConnectClient.h"
#include "Runtime/Files/FileUtilities.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace connectstates_tests
{
// A client with a handler of its own (not the manager's): the base's contract seen alone.
class OwnHandlerClient : public BaseVexelConnectClient
{
public:
    // The reference the handler was made with goes last, after the client's own.
    ~OwnHandlerClient() override
    {
        if (own != nullptr)
            own->Release();
    }
    int created = 0;
    CloudServiceHandler* own = nullptr;

protected:
    CloudServiceHandler* CreateServiceHandler() override
    {
        ++created;
        own = new CloudServiceHandler(kCloudServiceAnalytics);
        return own;
    }
};

struct CallbackLog
{
    std::vector<std::string> calls;
    BaseVexelConnectClient* client = nullptr;
    std::string lateRead;
};

void RecordMember(void* log, const char* memberName, const RemoteConfigDocument&)
{
    static_cast<CallbackLog*>(log)->calls.push_back(memberName);
}

// Unregisters itself while the array is invoked.
void RecordOnce(void* log, const char* memberName, const RemoteConfigDocument&)
{
    CallbackLog& self = *static_cast<CallbackLog*>(log);
    self.calls.push_back(std::string("once:") + memberName);
    self.client->UnregisterConfigCallback(memberName, &RecordOnce, log);
}

// On its first call a second read of the configuration arrives from another thread while the
// client's Update is working through the first.
void ReadArrivesDuringUpdate(void* log, const char* memberName, const RemoteConfigDocument&)
{
    CallbackLog& self = *static_cast<CallbackLog*>(log);
    self.calls.push_back(memberName);
    if (self.calls.size() != 1)
        return;
    std::thread worker([&] { self.client->OnFileRead("config", self.lateRead, true); });
    worker.join();
}
} // namespace connectstates_tests

class ConnectClientStates : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        m_Server.Route("/config/" + m_ConfigName + ".json",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.status = m_ConfigStatus.load();
                           response.body = m_ConfigBody;
                       });
        m_Server.Route("/events", [](const LoopbackRequest&, LoopbackResponse&) {});
        m_Server.Start();
        GetConnectSettings()->enabled = true;
        GetConnectSettings()->configUrl.assign(m_Server.Url("/config").c_str());
    }

    bool Pump(BaseVexelConnectClient& client, const std::function<bool()>& done)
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
    bool PumpUntilState(BaseVexelConnectClient& client, int32_t state)
    {
        return Pump(client, [&] { return client.GetState() == state && !client.IsConfigWorkPending(); });
    }
    std::vector<LoopbackRequest> EventPosts()
    {
        std::vector<LoopbackRequest> posts;
        for (const LoopbackRequest& request : m_Server.Requests())
            if (request.path == "/events")
                posts.push_back(request);
        return posts;
    }

    std::string m_ConfigName = "project-1";
    std::string m_ConfigBody = "{\"connect\":{}}";
    std::atomic<int> m_ConfigStatus{200};
    LoopbackHttpServer m_Server;
};

TEST_F(ConnectClientStates, AnEmptyProjectIdGivesTheLocalKeyInTheFolderAndTheConfigurationUrl)
{
    m_Settings->cloudProjectId.clear();
    const std::string key = std::string("local.") + GetLocalProjectId().c_str();
    VexelConnectClient client;
    ASSERT_EQ(client.Initialize(), 1);
    EXPECT_EQ(client.GetProjectKey(), key);
    ASSERT_NE(client.GetHandler(), nullptr);
    const std::string folder = client.GetHandler()->GetServiceFolder();
    EXPECT_NE(folder.find("/Vexel/" + key + "/Analytics"), std::string::npos) << folder;
    const AnalyticsSessionHeader& header = client.GetCommonHeader();
    EXPECT_EQ(std::string(header.applicationId.c_str()), key);
    EXPECT_EQ(std::string(header.sdkVersion.c_str()),
              std::string("u") + BaseVexelConnectClient::GetEngineVersion());
    EXPECT_EQ(header.platformId, 8);
    EXPECT_STREQ(header.platform.c_str(), "iPhonePlayer");
    EXPECT_EQ(header.cloudUserId.size(), 32u);
    EXPECT_FALSE(header.deviceId.empty());

    SetDeviceAdvertisingIdentifier("ad-x", false);
    EXPECT_TRUE(BaseVexelConnectClient::GetAdvertisingIdentifier().empty());
    SetDeviceAdvertisingIdentifier("ad-x", true);
    EXPECT_STREQ(BaseVexelConnectClient::GetAdvertisingIdentifier().c_str(), "ad-x");
    SetDeviceAdvertisingIdentifier("", false);

    ASSERT_EQ(client.Transition(kClientRunning), 1);
    ASSERT_TRUE(Pump(client, [&] { return !m_Server.Requests().empty() && !client.IsConfigWorkPending(); }));
    EXPECT_EQ(m_Server.Requests()[0].path, "/config/" + key + ".json");
}

TEST_F(ConnectClientStates, AnalyticsDisabledByTheConfigurationEndsInPausedAndDropsTheHeldEvents)
{
    m_ConfigBody =
        "{\"connect\":{\"enabled\":false,\"events_end_point\":\"" + m_Server.Url("/events") + "\"}}";
    VexelConnectClient client;
    ASSERT_EQ(client.Initialize(), 1);
    client.AdsIdReceived(EngineString("ad-1"), true, EngineString());
    AppRunningEvent early(5, 0, 0, 0);
    client.SubmitEvent(early, 0, false);
    EXPECT_EQ(client.GetHeldEventTexts().size(), 2u);

    ASSERT_EQ(client.Transition(kClientRunning), 1);
    EXPECT_EQ(client.GetState(), kClientConfiguring);
    ASSERT_TRUE(PumpUntilState(client, kClientPaused));
    EXPECT_FALSE(client.IsAnalyticsEnabled());
    EXPECT_TRUE(client.GetHeldEventTexts().empty());
    // Nothing was started, so nothing is posted.
    for (int i = 0; i < 20; ++i)
        client.Update();
    EXPECT_TRUE(EventPosts().empty());
}

TEST_F(ConnectClientStates, EventsSubmittedEarlyArePostedInOrderAfterTheStartEvents)
{
    m_ConfigBody = "{\"connect\":{\"events_end_point\":\"" + m_Server.Url("/events") +
                   "\",\"session\":{\"grouping\":{\"max_num_in_group\":0}}}}";
    VexelConnectClient client;
    client.SetCurrentSessionId(4242);
    ASSERT_EQ(client.Initialize(), 1);
    client.AdsIdReceived(EngineString("ad-early"), true, EngineString());
    AppRunningEvent early(7, 0, 0, 0);
    client.SubmitEvent(early, 0, false);
    ASSERT_EQ(client.Transition(kClientRunning), 1);
    ASSERT_TRUE(PumpUntilState(client, kClientRunning));
    EXPECT_TRUE(client.GetHeldEventTexts().empty());
    EXPECT_EQ(client.GetDispatchConfig().objectUrl, m_Server.Url("/events"));
    EXPECT_EQ(client.GetDispatchConfig().eventsPerPost, 0u);
    EXPECT_EQ(client.GetDispatchConfig().mode, 1u);

    // The pause closes the session: it is posted as one block.
    ASSERT_EQ(client.Transition(kClientPaused), 1);
    ASSERT_TRUE(Pump(client, [&] { return !EventPosts().empty(); }));
    const LoopbackRequest post = EventPosts()[0];
    const std::string& body = post.body;
    EXPECT_EQ(body.rfind("{\"header\":{", 0), 0u) << body;
    EXPECT_NE(body.find("\"sessionid\":4242"), std::string::npos) << body;
    const size_t start = body.find("\"type\":\"appStart\"");
    const size_t install = body.find("\"type\":\"appInstall\"");
    const size_t device = body.find("\"type\":\"deviceInfo\"");
    const size_t identifier = body.find("\"adsid\":\"ad-early\"");
    const size_t running = body.find("\"type\":\"appRunning\"");
    ASSERT_NE(start, std::string::npos) << body;
    ASSERT_NE(install, std::string::npos) << body;
    ASSERT_NE(device, std::string::npos) << body;
    ASSERT_NE(identifier, std::string::npos) << body;
    ASSERT_NE(running, std::string::npos) << body;
    EXPECT_LT(start, install);
    EXPECT_LT(install, device);
    EXPECT_LT(device, identifier);
    EXPECT_LT(identifier, running);
    EXPECT_EQ(post.Header("event_count"), "5");
    EXPECT_EQ(post.Header("data_retry_count"), "1");
    EXPECT_TRUE(client.GetPersistentValues().appInstalled);
}

TEST_F(ConnectClientStates, ConfigurationCallbacksHearTheirMembersAndMayUnregisterWhileCalled)
{
    connectstates_tests::OwnHandlerClient client;
    connectstates_tests::CallbackLog log;
    log.client = &client;
    ASSERT_TRUE(client.RegisterConfigCallback("custom", &connectstates_tests::RecordOnce, &log));
    ASSERT_TRUE(client.RegisterConfigCallback("custom", &connectstates_tests::RecordMember, &log));
    ASSERT_TRUE(client.RegisterConfigCallback("other", &connectstates_tests::RecordMember, &log));
    const std::string text = "{\"custom\":{\"a\":1}}";
    ASSERT_TRUE(client.ApplyRemoteConfig(text.data(), text.size()));
    ASSERT_TRUE(client.ApplyRemoteConfig(text.data(), text.size()));
    const std::vector<std::string> expected = {"once:custom", "custom", "custom"};
    EXPECT_EQ(log.calls, expected);
    EXPECT_TRUE(client.IsConfigReceived());

    // A text that is no configuration calls nobody and is logged.
    LogCapture capture;
    EXPECT_FALSE(client.ApplyRemoteConfig("[1]", 3));
    EXPECT_TRUE(capture.Contains("the document is refused"));
    EXPECT_EQ(log.calls.size(), 3u);

    // 64 callbacks a member.
    connectstates_tests::CallbackLog many[64];
    for (int i = 1; i < 64; ++i)
        EXPECT_TRUE(client.RegisterConfigCallback("custom", &connectstates_tests::RecordMember, &many[i]));
    EXPECT_FALSE(client.RegisterConfigCallback("custom", &connectstates_tests::RecordMember, &many[0]));
    EXPECT_TRUE(capture.Contains("Callback registration failed. Increase kMaxCallback."));
}

TEST_F(ConnectClientStates, AReadArrivingWhileUpdateWorksWaitsForTheNextUpdate)
{
    connectstates_tests::OwnHandlerClient client;
    connectstates_tests::CallbackLog log;
    log.client = &client;
    log.lateRead = "{\"custom\":2,\"connect\":{\"protocol_version\":3}}";
    ASSERT_TRUE(client.RegisterConfigCallback("custom", &connectstates_tests::ReadArrivesDuringUpdate, &log));
    GetConnectSettings()->configUrl.clear();
    ASSERT_EQ(client.Initialize("project-1", "app", 0), 1);
    EXPECT_EQ(client.created, 1);
    ASSERT_EQ(client.GetHandler()->SaveFile("config", "{\"custom\":1}"), 1);
    ASSERT_EQ(client.Transition(kClientRunning), 1);
    ASSERT_EQ(client.GetState(), kClientConfiguring);

    // The cached read: its callback makes the second read arrive from another thread.
    LogCapture capture;
    client.GetHandler()->GetScheduler().WaitForIdle();
    client.Update();
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_TRUE(capture.Contains("the configuration URL is not set"));
    EXPECT_EQ(client.GetState(), kClientConfiguring);
    EXPECT_EQ(client.GetEventVersion(), 0u);

    // The next Update works it through: the configuration is applied and the client runs.
    client.Update();
    EXPECT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(client.GetEventVersion(), 3u);
    EXPECT_EQ(client.GetState(), kClientRunning);
    EXPECT_EQ(client.Shutdown(), 1);
    EXPECT_EQ(client.GetState(), kClientStopped);
    EXPECT_EQ(client.GetHandler(), nullptr);
    EXPECT_EQ(client.Shutdown(), 0);
}

TEST_F(ConnectClientStates, TheCachedConfigurationOutlivesA304AndAFailedAnswer)
{
    VexelConnectClient client;
    ASSERT_EQ(client.Initialize(), 1);
    CloudServiceHandler& handler = *client.GetHandler();
    const std::string url = m_Server.Url("/config/project-1.json");
    const EngineString cached((handler.GetServiceFolder() + "/config").c_str());
    struct Case
    {
        int status;
        std::string body;
        std::string kept;
    };
    const Case cases[] = {{200, "{\"v\":1}", "{\"v\":1}"},
                          {304, "", "{\"v\":1}"},
                          {500, "oops", "{\"v\":1}"},
                          {404, "gone", "{\"v\":1}"},
                          {200, "{\"v\":2}", "{\"v\":2}"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        m_ConfigStatus = c.status;
        m_ConfigBody = c.body;
        ASSERT_EQ(handler.DownloadFile("config", url, {}), 1);
        ASSERT_TRUE(Pump(client, [&] { return handler.GetPendingDownloads() == 0; }));
        EngineString text;
        ASSERT_TRUE(ReadTextFile(cached, text));
        EXPECT_EQ(std::string(text.c_str()), c.kept);
        EXPECT_FALSE(FileExists(EngineString((handler.GetServiceFolder() + "/config.download").c_str())));
    }
}

TEST_F(ConnectClientStates, TheManagerKeepsOneHandlerATypeAndForgetsReleasedOnes)
{
    CloudWebServicesManager& manager = *GetCloudWebServicesManager();
    EXPECT_EQ(manager.GetOrCreateCloudServiceHandler(kCloudServiceUnknown), nullptr);
    EXPECT_EQ(manager.GetOrCreateCloudServiceHandler(kCloudServiceTypeCount), nullptr);
    CloudServiceHandler* analytics = manager.GetOrCreateCloudServiceHandler(kCloudServiceAnalytics);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(manager.GetOrCreateCloudServiceHandler(kCloudServiceAnalytics), analytics);
    CloudServiceHandler* editor = manager.GetOrCreateCloudServiceHandler(kCloudServiceEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor, analytics);
    EXPECT_EQ(manager.GetHandlerCount(), 2u);

    ASSERT_EQ(editor->Initialize("project-1", 0), 1);
    EXPECT_NE(editor->GetServiceFolder().find("/Vexel/project-1/Editor"), std::string::npos);
    EXPECT_EQ(manager.GetInitializedCount(), 1u);
    manager.Update();
    editor->AddRef();
    editor->Release();
    EXPECT_EQ(manager.GetHandlerCount(), 2u);
    // The last reference shuts it down and takes it out of the table.
    editor->Release();
    EXPECT_EQ(manager.GetHandlerCount(), 1u);
    EXPECT_EQ(manager.GetInitializedCount(), 0u);
    EXPECT_NE(manager.GetOrCreateCloudServiceHandler(kCloudServiceEditor), nullptr);
}

TEST_F(ConnectClientStates, AVersionOverrideMakesLaterEventsVersionedAndPostsJsonLines)
{
    m_ConfigBody = "{\"connect\":{\"protocol_version\":1,\"events_new_end_point\":\"" +
                   m_Server.Url("/events") + "\",\"session\":{\"grouping\":{\"max_num_in_group\":0}}}}";
    VexelConnectClient client;
    client.SetCurrentSessionId(77);
    ASSERT_EQ(client.Initialize(), 1);
    ASSERT_EQ(client.Transition(kClientRunning), 1);
    ASSERT_TRUE(PumpUntilState(client, kClientRunning));
    EXPECT_EQ(client.GetEventVersion(), 1u);
    EXPECT_EQ(client.GetDispatchConfig().mode, 2u);
    EXPECT_EQ(client.GetDispatchConfig().linesUrl, m_Server.Url("/events"));

    ASSERT_EQ(client.Transition(kClientPaused), 1);
    ASSERT_TRUE(Pump(client, [&] { return !EventPosts().empty(); }));
    const std::string body = EventPosts()[0].body;
    EXPECT_EQ(body.rfind("{\"common\":{", 0), 0u) << body;
    const size_t firstLine = body.find('\n');
    ASSERT_NE(firstLine, std::string::npos);
    EXPECT_EQ(body.compare(firstLine + 1, 39, "{\"type\":\"analytics.appStart.v1\",\"msg\":{"), 0) << body;
    EXPECT_EQ(body.back(), '\n');

    // -1 keeps the version; the next start still posts lines.
    const std::string keep = "{\"connect\":{\"protocol_version\":-1}}";
    ASSERT_TRUE(client.ApplyRemoteConfig(keep.data(), keep.size()));
    EXPECT_EQ(client.GetEventVersion(), 1u);
    ASSERT_EQ(client.Transition(kClientRunning), 1);
    EXPECT_EQ(client.GetState(), kClientRunning);
    EXPECT_EQ(client.GetDispatchConfig().mode, 2u);
}

TEST_F(ConnectClientStates, ANewEngineVersionSendsTheUpdateWithThePreviousVersionOnce)
{
    m_ConfigBody = "{\"connect\":{\"events_end_point\":\"" + m_Server.Url("/events") +
                   "\",\"session\":{\"grouping\":{\"max_num_in_group\":0}}}}";
    VexelConnectClient client;
    client.SetCurrentSessionId(9);
    ASSERT_EQ(client.Initialize(), 1);
    PersistentValues& values = client.GetPersistentValues();
    values.appInstalled = true;
    values.engineVersion = "4.0.0";
    values.appVersion = GetBundleVersion();
    ASSERT_EQ(client.Transition(kClientRunning), 1);
    ASSERT_TRUE(PumpUntilState(client, kClientRunning));
    EXPECT_STREQ(values.engineVersion.c_str(), BaseVexelConnectClient::GetEngineVersion());
    EXPECT_NE(values.appInfoHash, 0u);

    ASSERT_EQ(client.Transition(kClientPaused), 1);
    ASSERT_TRUE(Pump(client, [&] { return !EventPosts().empty(); }));
    const std::string body = EventPosts()[0].body;
    EXPECT_EQ(body.find("\"type\":\"appInstall\""), std::string::npos) << body;
    const size_t update = body.find("\"type\":\"appUpdate\"");
    ASSERT_NE(update, std::string::npos) << body;
    EXPECT_NE(body.find("\"vexel_ver\":\"4.0.0\"", update), std::string::npos) << body;
    EXPECT_EQ(body.find("\"app_ver\"", update),
              body.find("\"app_ver\"", body.find("\"type\":\"deviceInfo\"")))
        << body;
    EXPECT_LT(body.find("\"type\":\"appStart\""), update);
    EXPECT_LT(update, body.find("\"type\":\"deviceInfo\""));

    // The same build again: the hash is unchanged, nothing more is sent for it.
    const size_t posts = EventPosts().size();
    client.SetCurrentSessionId(10);
    ASSERT_EQ(client.Transition(kClientRunning), 1);
    ASSERT_EQ(client.Transition(kClientPaused), 1);
    ASSERT_TRUE(Pump(client, [&] { return EventPosts().size() > posts; }));
    const std::string next = EventPosts().back().body;
    EXPECT_NE(next.find("\"type\":\"appStart\""), std::string::npos) << next;
    EXPECT_EQ(next.find("\"type\":\"appUpdate\""), std::string::npos) << next;
    EXPECT_EQ(next.find("\"type\":\"deviceInfo\""), std::string::npos) << next;
}
