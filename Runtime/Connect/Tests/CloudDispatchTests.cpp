// The analytics archive and dispatcher: event lines, session folders, the folder preparation's
// refusals, and block posts against a loopback server (block sizes, headers, refusals, retries,
// burst pauses, expiry).
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include "Runtime/Connect/CloudServiceEvents.h"
#include "Runtime/Connect/CloudServiceHandler.h"
#include "Runtime/Connect/ConnectClientRules.h"
#include "Runtime/Connect/Tests/ConnectTestFixture.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Math/SpookyHash.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace clouddispatch_tests
{
std::atomic<uint32_t> g_Now{1700000000};
uint32_t Now()
{
    return g_Now.load();
}

EngineString ES(const std::string& text)
{
    return EngineString(text.c_str(), text.size());
}

// What the hand-over hook runs, set by the test that forces the interleaving.
std::function<void(DataDispatcher&)> g_HandOver;
void HandOverHook(DataDispatcher& dispatcher)
{
    if (g_HandOver)
        g_HandOver(dispatcher);
}

std::string BlockId(const std::string& body)
{
    uint64_t first = 0, second = 0;
    SpookyHash::Hash128(body.data(), body.size(), &first, &second);
    char id[40];
    std::snprintf(id, sizeof(id), "%016llx%016llx", (unsigned long long)first, (unsigned long long)second);
    return id;
}
} // namespace clouddispatch_tests

TEST(CloudArchive, EventLinePrefixes)
{
    struct Case
    {
        std::string line;
        uint32_t flags;
        std::string text;
    };
    const Case cases[] = {
        {"(3)abc", 3, "abc"},   {"(x)abc", 0, "(x)abc"}, {"abc", 0, "abc"},
        {"(3)", 3, ""},         {"()abc", 0, "()abc"},   {"(3abc", 0, "(3abc"},
        {"(99999999999)a", 0, "(99999999999)a"},        {"(12){\"a\":1}", 12, "{\"a\":1}"},
    };
    for (const Case& c : cases)
    {
        uint32_t flags = 77;
        std::string text;
        ParseEventLine(c.line.data(), c.line.size(), flags, text);
        EXPECT_EQ(flags, c.flags) << c.line;
        EXPECT_EQ(text, c.text) << c.line;
    }
}

TEST(CloudArchive, EventLinesReadInPiecesGiveTheLinesOfTheWholeFile)
{
    const std::string file = "(3)abc\n\n{\"a\":1}\n(1)x\n(2)\nunfinished";
    for (size_t piece : {size_t(1), size_t(2), size_t(5), size_t(2048)})
    {
        SCOPED_TRACE(piece);
        EventLineReader reader;
        for (size_t at = 0; at < file.size(); at += piece)
            reader.Feed(file.data() + at, std::min(piece, file.size() - at));
        ASSERT_EQ(reader.events.size(), 4u);
        EXPECT_EQ(reader.events[0]->text, "abc");
        EXPECT_EQ(reader.events[0]->flags, 3u);
        EXPECT_EQ(reader.events[1]->text, "{\"a\":1}");
        EXPECT_EQ(reader.events[2]->text, "x");
        EXPECT_EQ(reader.events[3]->text, "");
        EXPECT_EQ(reader.events[3]->flags, 2u);
        EXPECT_EQ(reader.flaggedCount, 2u);
        // The last line has no end: it is never an event.
        EXPECT_EQ(reader.carry, "unfinished");
        for (EventRecord* event : reader.events)
            event->Release();
    }
}

TEST_F(ConnectTest, CloudArchiveSessionsRoundTripThroughTheirFolder)
{
    const std::string archive = m_Root.Path() + "/archive";
    SessionRecord session;
    session.archiveFolder = archive;
    session.headerText = "{\"appid\":\"a\"}";
    session.dispatchText = "2";
    // Enough lines to cross the read buffer's edges.
    for (int i = 0; i < 300; ++i)
    {
        EventRecord* event = new EventRecord("{\"n\":" + std::to_string(i) + "}", i % 3 == 0 ? 1u : 0u, 0);
        session.AddEvent(event);
        event->Release();
    }
    ASSERT_TRUE(session.Save());
    EXPECT_EQ(session.folderName, SessionFolderName(session.sessionId, session.headerText));
    EXPECT_EQ(session.folderName.find('.'), std::to_string(session.sessionId).size());

    char buffer[kCloudReadBufferSize];
    SessionRecord loaded;
    loaded.archiveFolder = archive;
    ASSERT_TRUE(loaded.Load(session.folderName, buffer, sizeof(buffer)));
    ASSERT_EQ(loaded.events.size(), 300u);
    EXPECT_EQ(loaded.events[299]->text, "{\"n\":299}");
    EXPECT_EQ(loaded.events[3]->flags, 1u);
    EXPECT_EQ(loaded.flaggedCount, 100u);
    EXPECT_EQ(loaded.headerText, session.headerText);
    EXPECT_EQ(loaded.dispatchText, "2");
    EXPECT_EQ(loaded.sessionId, session.sessionId);
    EXPECT_FALSE(loaded.Load(session.folderName, nullptr, 0) && loaded.headerText.empty());

    // Empty lines are skipped and a last line without its line feed is not used.
    const std::string folder = archive + "/" + session.folderName;
    const std::string lines = "(3)abc\n\n(x)abc\nabc\n(3)\npartial";
    ASSERT_TRUE(WriteBytesToFile(lines.data(), lines.size(), clouddispatch_tests::ES(folder + "/e")));
    ASSERT_TRUE(loaded.Load(session.folderName, buffer, sizeof(buffer)));
    ASSERT_EQ(loaded.events.size(), 4u);
    EXPECT_EQ(loaded.events[0]->flags, 3u);
    EXPECT_EQ(loaded.events[0]->text, "abc");
    EXPECT_EQ(loaded.events[1]->text, "(x)abc");
    EXPECT_EQ(loaded.events[3]->text, "");
    EXPECT_EQ(loaded.events[3]->flags, 3u);

    EXPECT_TRUE(loaded.Delete());
    EXPECT_FALSE(IsDirectoryCreated(clouddispatch_tests::ES(folder)));

    SessionRecord empty;
    empty.archiveFolder = archive;
    empty.sessionId = 5;
    EventRecord* event = new EventRecord("{}", 0, 0);
    empty.AddEvent(event);
    event->Release();
    ASSERT_TRUE(empty.Save());
    EXPECT_EQ(empty.folderName, SessionFolderName(5, ""));
}

// Events queued behind a busy worker, then a pause, a start, one more event and a stop before they
// run: the last of them still closes (and saves) the session, because a start keeps the count of
// queued jobs.
TEST_F(ConnectTest, CloudArchiveEventsQueuedBeforeARestartAndStopCloseTheirSession)
{
    CloudServiceHandler handler(kCloudServiceAnalytics);
    ASSERT_EQ(handler.Initialize("project-1", 1), 1);
    ASSERT_TRUE(handler.StartEventHandler("{\"appid\":\"p\"}", 100, 0));
    std::atomic<bool> release{false};
    handler.GetScheduler().ScheduleJob(
        [](void* flag) {
            while (!static_cast<std::atomic<bool>*>(flag)->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        &release);
    handler.QueueEvent(new EventRecord("{\"n\":0}", 0, 0));
    handler.QueueEvent(new EventRecord("{\"n\":1}", 0, 0));
    ASSERT_TRUE(handler.PauseEventHandler(false));
    ASSERT_TRUE(handler.StartEventHandler("{\"appid\":\"p\"}", 100, 0));
    handler.QueueEvent(new EventRecord("{\"n\":2}", 0, 0));
    ASSERT_TRUE(handler.StopEventHandler());
    release = true;
    handler.GetScheduler().WaitForIdle();

    // One session with all three: the last queued job closed and saved it.
    std::set<EngineString> entries;
    GetDirectoryEntries(clouddispatch_tests::ES(handler.GetArchiveFolder()), entries, kEntriesFullPaths);
    ASSERT_EQ(entries.size(), 1u);
    EngineString events;
    ASSERT_TRUE(ReadTextFile(AppendPathName(*entries.begin(), "e"), events));
    EXPECT_STREQ(events.c_str(), "{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n");
    handler.Shutdown();
}

TEST_F(ConnectTest, CloudArchivePrepareFoldersRefusesIdsThatLeaveTheirFolder)
{
    const std::string vexel = std::string(GetPersistentDataPath().c_str()) + "/Vexel";
    ASSERT_TRUE(CreateDirectoryRecursive(clouddispatch_tests::ES(vexel + "/keep")));
    const std::string sentinel = vexel + "/keep/file";
    ASSERT_TRUE(WriteBytesToFile("x", 1, clouddispatch_tests::ES(sentinel)));
    for (const char* id : {"", ".", "..", "a/b", "../keep", "a\\b"})
    {
        CloudServiceHandler handler(kCloudServiceAnalytics);
        LogCapture log;
        EXPECT_EQ(handler.Initialize(id, 3), 0) << id;
        EXPECT_TRUE(log.Contains("is refused")) << id;
        EXPECT_TRUE(FileExists(clouddispatch_tests::ES(sentinel))) << id;
    }
    CloudServiceHandler handler(kCloudServiceAnalytics);
    ASSERT_EQ(handler.Initialize("keep", 0), 1);
    EXPECT_EQ(handler.GetServiceFolder(), vexel + "/keep/Analytics");
    EXPECT_EQ(handler.GetArchiveFolder(), vexel + "/keep/Analytics/ArchivedEvents");
    EXPECT_EQ(handler.Initialize("keep", 0), 0);
    EXPECT_EQ(handler.SaveFile("config", "{\"a\":1}"), 1);
    std::string read;
    EXPECT_EQ(handler.ReadFile("config", read), 1);
    EXPECT_EQ(read, "{\"a\":1}");
    EXPECT_EQ(handler.SaveFile("../config", "x"), 0);
    EXPECT_EQ(handler.ReadFile("missing", read), 0);
    handler.Shutdown();
    EXPECT_TRUE(FileExists(clouddispatch_tests::ES(sentinel)));
}

class CloudDispatchLoopback : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        clouddispatch_tests::g_Now = 1700000000;
        SetCloudClockForTests(&clouddispatch_tests::Now);
        m_Server.Route("/events", [this](const LoopbackRequest&, LoopbackResponse& response) {
            response.status = m_Status.load();
        });
        m_Server.Route("/config/project-1.json", [](const LoopbackRequest& request, LoopbackResponse& response) {
            response.headers.emplace_back("ETag", "\"v2\"");
            response.body = "{\"connect\":{},\"platform\":\"" + request.Header("platform") + "\"}";
        });
        m_Server.Start();
        m_Config.objectUrl = m_Server.Url("/events");
        m_Config.linesUrl = m_Server.Url("/events");
    }
    void TearDown() override
    {
        m_Handler.Shutdown();
        SetCloudClockForTests(nullptr);
        ConnectTest::TearDown();
    }
    void Begin()
    {
        ASSERT_EQ(m_Handler.Initialize("project-1", 0), 1);
        ASSERT_TRUE(m_Handler.StartEventHandler("{\"appid\":\"p\"}", 1000, 0));
        ASSERT_TRUE(m_Handler.StartDataDispatcher(m_Config, {{"debug_device", "true"}}));
    }
    void Queue(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Handler.QueueEvent(new EventRecord("{\"n\":" + std::to_string(i) + "}", 0, 0));
    }
    // Runs the worker and the main-thread side until the condition holds (or a deadline).
    bool Pump(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_Handler.GetScheduler().WaitForIdle();
            m_Handler.Update();
            m_Handler.GetScheduler().WaitForIdle();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool PumpRequests(size_t count)
    {
        return Pump([&] { return m_Server.Requests().size() >= count && !m_Handler.GetRestClient().HasRequest(); });
    }
    // Pumps a little longer: no more request may arrive.
    void Settle()
    {
        for (int i = 0; i < 30; ++i)
        {
            m_Handler.GetScheduler().WaitForIdle();
            m_Handler.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_Handler.GetScheduler().WaitForIdle();
    }

    LoopbackHttpServer m_Server;
    std::atomic<int> m_Status{200};
    DataDispatcherConfig m_Config;
    CloudServiceHandler m_Handler{kCloudServiceAnalytics};
};

TEST_F(CloudDispatchLoopback, WithDefaultsEveryEventIsPostedAloneAsHeaderAndEvents)
{
    Begin();
    Queue(3);
    m_Handler.Flush();
    ASSERT_TRUE(PumpRequests(3));
    Settle();
    const std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].body, "{\"header\":{\"appid\":\"p\"},\"events\":[{\"n\":" + std::to_string(i) + "}]}");
        EXPECT_EQ(requests[i].Header("event_count"), "1");
        EXPECT_EQ(requests[i].Header("data_retry_count"), "1");
        EXPECT_EQ(requests[i].Header("continuous_request"), std::to_string(i + 1));
        EXPECT_EQ(requests[i].Header("expired_session_dropped"), "0");
        EXPECT_EQ(requests[i].Header("debug_device"), "true");
        EXPECT_EQ(requests[i].Header("Content-Type"), "application/json");
        EXPECT_EQ(requests[i].Header("data_block_id").size(), 32u);
    }
    EXPECT_NE(requests[0].Header("data_block_id"), requests[1].Header("data_block_id"));
    // The session's folder is gone once every block was delivered.
    std::set<EngineString> entries;
    GetDirectoryEntries(clouddispatch_tests::ES(m_Handler.GetArchiveFolder()), entries, kEntriesFullPaths);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(m_Handler.GetDispatcher().IsIdle());
}

TEST_F(CloudDispatchLoopback, EventsPerPostZeroSendsTheSessionInOneBlockAndLinesModeWritesLines)
{
    m_Config.eventsPerPost = 0;
    Begin();
    Queue(3);
    m_Handler.Flush();
    ASSERT_TRUE(PumpRequests(1));
    Settle();
    ASSERT_EQ(m_Server.Requests().size(), 1u);
    EXPECT_EQ(m_Server.Requests()[0].body, "{\"header\":{\"appid\":\"p\"},\"events\":[{\"n\":0},{\"n\":1},{\"n\":2}]}");
    EXPECT_EQ(m_Server.Requests()[0].Header("event_count"), "3");

    m_Handler.QueueEvent(new EventRecord("{\"l\":1}", 0, 2));
    m_Handler.QueueEvent(new EventRecord("{\"l\":2}", 0, 2));
    m_Handler.Flush();
    ASSERT_TRUE(PumpRequests(2));
    Settle();
    ASSERT_EQ(m_Server.Requests().size(), 2u);
    EXPECT_EQ(m_Server.Requests()[1].body, "{\"common\":{\"appid\":\"p\"}}\n{\"l\":1}\n{\"l\":2}\n");
}

TEST_F(CloudDispatchLoopback, ARefusalDropsTheBlockAndAServerErrorKeepsItWithGrowingDelays)
{
    m_Status = 404;
    Begin();
    Queue(1);
    m_Handler.Flush();
    ASSERT_TRUE(PumpRequests(1));
    Settle();
    EXPECT_EQ(m_Server.Requests().size(), 1u);
    EXPECT_FALSE(m_Handler.GetDispatcher().HasSessionInFlight());
    EXPECT_EQ(m_Handler.GetDispatcher().GetDelaySeconds(), 0u);

    m_Status = 500;
    m_Handler.GetConfig().retryIntervals = {1, 2, 30, 60, 120, 300};
    Queue(1);
    m_Handler.Flush();
    const uint32_t expected[] = {2, 30, 60, 120, 300, 300};
    size_t posts = 1;
    for (uint32_t delay : expected)
    {
        ASSERT_TRUE(PumpRequests(posts + 1));
        ++posts;
        ASSERT_TRUE(Pump([&] { return m_Handler.GetDispatcher().GetDelaySeconds() == delay; })) << delay;
        // Not before the delay has passed.
        clouddispatch_tests::g_Now += delay - 1;
        Settle();
        EXPECT_EQ(m_Server.Requests().size(), posts);
        clouddispatch_tests::g_Now += 1;
        EXPECT_TRUE(m_Handler.GetDispatcher().HasSessionInFlight());
        // Every retry of the block counts on.
        EXPECT_EQ(m_Server.Requests().back().Header("data_retry_count"), std::to_string(posts - 1));
    }
    m_Status = 200;
    ASSERT_TRUE(PumpRequests(posts + 1));
    Settle();
    EXPECT_FALSE(m_Handler.GetDispatcher().HasSessionInFlight());
    EXPECT_EQ(m_Handler.GetDispatcher().GetDelaySeconds(), 0u);
}

TEST_F(CloudDispatchLoopback, The21stConsecutivePostWaitsTheBurstPause)
{
    Begin();
    Queue(21);
    m_Handler.Flush();
    ASSERT_TRUE(PumpRequests(20));
    Settle();
    EXPECT_EQ(m_Server.Requests().size(), 20u);
    EXPECT_EQ(m_Handler.GetDispatcher().GetDelaySeconds(), 60u);
    clouddispatch_tests::g_Now += 60;
    ASSERT_TRUE(PumpRequests(21));
    Settle();
    ASSERT_EQ(m_Server.Requests().size(), 21u);
    EXPECT_EQ(m_Server.Requests()[20].Header("continuous_request"), "1");
    EXPECT_EQ(m_Server.Requests()[20].Header("data_retry_count"), "1");
}

TEST_F(CloudDispatchLoopback, ASessionOneDayOldIsDroppedAndCountedInTheNextBlock)
{
    m_Config.expirySeconds = 86400;
    ASSERT_EQ(m_Handler.Initialize("project-1", 0), 1);
    const std::string archive = m_Handler.GetArchiveFolder();
    auto archiveSession = [&](uint32_t time) {
        SessionRecord old;
        old.archiveFolder = archive;
        old.headerText = "{\"appid\":\"old\"}";
        old.sessionId = uint64_t(time) * 100000 + 1;
        EventRecord* event = new EventRecord("{\"old\":1}", 0, 0);
        old.AddEvent(event);
        event->Release();
        EXPECT_TRUE(old.Save());
        return old.folderName;
    };
    const std::string expired = archiveSession(clouddispatch_tests::g_Now - 86400);
    const std::string fresh = archiveSession(clouddispatch_tests::g_Now - 86399);
    ASSERT_TRUE(m_Handler.StartEventHandler("{\"appid\":\"p\"}", 1000, 0));
    ASSERT_TRUE(m_Handler.StartDataDispatcher(m_Config, {}));
    ASSERT_TRUE(PumpRequests(1));
    Settle();
    ASSERT_EQ(m_Server.Requests().size(), 1u);
    EXPECT_EQ(m_Server.Requests()[0].body, "{\"header\":{\"appid\":\"old\"},\"events\":[{\"old\":1}]}");
    EXPECT_EQ(m_Server.Requests()[0].Header("expired_session_dropped"), "1");
    EXPECT_FALSE(IsDirectoryCreated(clouddispatch_tests::ES(archive + "/" + expired)));
    EXPECT_FALSE(IsDirectoryCreated(clouddispatch_tests::ES(archive + "/" + fresh)));
}

// The window between the main thread taking an asked-for post and making it: the worker gets more
// events and a flush, and a second Update runs. Each block must still be posted once, with its own
// body and headers, in order.
TEST_F(CloudDispatchLoopback, APostTakenByUpdateIsMadeOnceWithItsOwnBlockWhileTheWorkerGoesOn)
{
    Begin();
    Queue(1);
    int windows = 0;
    clouddispatch_tests::g_HandOver = [&](DataDispatcher& dispatcher)
    {
        if (++windows != 1)
            return;
        m_Handler.QueueEvent(new EventRecord("{\"n\":1}", 0, 0));
        m_Handler.QueueEvent(new EventRecord("{\"n\":2}", 0, 0));
        m_Handler.Flush();
        m_Handler.GetScheduler().WaitForIdle();
        dispatcher.Update(clouddispatch_tests::Now());
        m_Handler.GetScheduler().WaitForIdle();
    };
    SetDispatcherHandOverHookForTests(&clouddispatch_tests::HandOverHook);
    m_Handler.Flush();
    const bool posted = PumpRequests(3);
    Settle();
    SetDispatcherHandOverHookForTests(nullptr);
    clouddispatch_tests::g_HandOver = nullptr;
    ASSERT_TRUE(posted);
    EXPECT_GE(windows, 3);
    const std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].body, "{\"header\":{\"appid\":\"p\"},\"events\":[{\"n\":" + std::to_string(i) + "}]}");
        EXPECT_EQ(requests[i].Header("data_block_id"), clouddispatch_tests::BlockId(requests[i].body));
        EXPECT_EQ(requests[i].Header("continuous_request"), std::to_string(i + 1));
        EXPECT_EQ(requests[i].Header("data_retry_count"), "1");
    }
}

TEST_F(CloudDispatchLoopback, AStartWhileRunningTakesTheNewHeadersAndKeepsTheJsonOnes)
{
    Begin();
    m_Handler.GetScheduler().WaitForIdle();
    DataDispatcherConfig again = m_Config;
    again.eventsPerPost = 0;
    ASSERT_TRUE(m_Handler.StartDataDispatcher(again, {{"x_tag", "1"}}));
    Queue(2);
    m_Handler.Flush();
    ASSERT_TRUE(PumpRequests(1));
    Settle();
    ASSERT_EQ(m_Server.Requests().size(), 1u);
    const LoopbackRequest post = m_Server.Requests()[0];
    EXPECT_EQ(post.Header("Content-Type"), "application/json");
    EXPECT_EQ(post.Header("Accept"), "*/*");
    EXPECT_EQ(post.Header("x_tag"), "1");
    EXPECT_FALSE(post.HasHeader("debug_device"));
    // The new block reached the worker: both events went in one post.
    EXPECT_EQ(post.Header("event_count"), "2");
}

TEST_F(CloudDispatchLoopback, AResetOfTheRetryTurnsAPendingDelayIntoTheFirstInterval)
{
    m_Config.retryIntervals = {1, 2, 30};
    Begin();
    m_Status = 500;
    Queue(1);
    m_Handler.Flush();
    ASSERT_TRUE(PumpRequests(1));
    ASSERT_TRUE(Pump([&] { return m_Handler.GetDispatcher().GetDelaySeconds() == 2; }));
    EXPECT_EQ(m_Handler.GetDispatcher().GetRetryIndex(), 1u);
    m_Handler.ResetDispatchRetry();
    m_Handler.GetScheduler().WaitForIdle();
    EXPECT_EQ(m_Handler.GetDispatcher().GetDelaySeconds(), 1u);
    EXPECT_EQ(m_Handler.GetDispatcher().GetRetryIndex(), 0u);
    // The block goes again one second after the failure.
    m_Status = 200;
    clouddispatch_tests::g_Now += 1;
    ASSERT_TRUE(PumpRequests(2));
    EXPECT_EQ(m_Server.Requests()[1].Header("data_retry_count"), "2");
}

TEST(ConnectClientRules, TransitionsProjectKeyAndRandomIds)
{
    struct Case
    {
        int32_t from, to;
        ConnectTransitionFacts facts;
        int32_t entered;
    };
    const ConnectTransitionFacts plain;
    const ConnectTransitionFacts disabled{false, true, false};
    const ConnectTransitionFacts configured{true, true, false};
    const ConnectTransitionFacts newSession{true, true, true};
    const Case cases[] = {
        {0, 1, plain, 1},      {0, 3, plain, -1},     {5, 1, plain, 1},          {5, 5, plain, -1},
        {1, 4, plain, -1},     {1, 3, plain, 2},      {1, 5, plain, 5},          {2, 3, disabled, 4},
        {2, 3, plain, 3},      {3, 4, plain, 4},      {3, 3, plain, -1},         {4, 3, plain, 2},
        {4, 3, configured, 3}, {4, 3, newSession, 2}, {4, 5, configured, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateConnectTransition(c.from, c.to, c.facts), c.entered) << c.from << "->" << c.to;

    EXPECT_EQ(ConnectProjectKey("", "com.example.game"), "local.com.example.game");
    EXPECT_EQ(ConnectProjectKey("project-1", "com.example.game"), "project-1");

    for (uint32_t nanoseconds : {0u, 1u, 12345u, 0xFFFFFFFFu})
    {
        const uint64_t id = MakeRandomIdFrom(nanoseconds);
        EXPECT_EQ(id >> 63, 0u);
        EXPECT_EQ(uint32_t(id >> 32), uint32_t(id) & 0x7fffffffu);
    }
    EXPECT_NE(MakeRandomIdFrom(1), MakeRandomIdFrom(2));
}

TEST_F(CloudDispatchLoopback, HeldEventsArePostedInOrderAfterTheStartEventsOrDroppedWhenDisabled)
{
    m_Config.eventsPerPost = 0;
    Begin();
    ConnectEventGate gate;
    AppRunningEvent early(5, 0, 0, 0);
    gate.Submit(early, 0, 0, false, false, &m_Handler, 100);
    AppStopEvent second;
    gate.Submit(second, 0, 0, false, false, &m_Handler, 101);
    EXPECT_EQ(gate.GetHeldCount(), 2u);
    AppStartEvent start;
    gate.Submit(start, 0, 0, true, false, &m_Handler, 200);
    EXPECT_EQ(gate.GetHeldCount(), 2u);
    gate.Release(m_Handler);
    EXPECT_EQ(gate.GetHeldCount(), 0u);
    m_Handler.Flush();
    ASSERT_TRUE(PumpRequests(1));
    Settle();
    ASSERT_EQ(m_Server.Requests().size(), 1u);
    const std::string body = m_Server.Requests()[0].body;
    const size_t startAt = body.find("\"appStart\"");
    const size_t runningAt = body.find("\"appRunning\"");
    const size_t stopAt = body.find("\"appStop\"");
    ASSERT_NE(startAt, std::string::npos) << body;
    EXPECT_LT(startAt, runningAt);
    EXPECT_LT(runningAt, stopAt);

    // A version other than the client's posts in its own form; analytics turned off drops what is held.
    AppStartEvent versioned;
    gate.Submit(versioned, 2, 0, false, false, nullptr, 300);
    EXPECT_EQ(gate.GetHeldCount(), 1u);
    gate.Drop();
    EXPECT_EQ(gate.GetHeldCount(), 0u);
}

namespace clouddispatch_tests
{
struct FileListener : ICloudServiceHandlerListener
{
    void OnFileDownloaded(CloudServiceHandler&, const std::string& fileName, bool ok, int32_t,
                          const std::string& entityTag) override
    {
        downloads.push_back(fileName + (ok ? ":ok:" : ":failed:") + entityTag);
    }
    void OnFileRead(const std::string& fileName, const std::string& bytes, bool ok) override
    {
        Mutex::AutoLock lock(mutex);
        reads.push_back(fileName + (ok ? ":" + bytes : std::string(":missing")));
    }
    std::vector<std::string> downloads;
    Mutex mutex;
    std::vector<std::string> reads;
};
} // namespace clouddispatch_tests

TEST_F(CloudDispatchLoopback, DownloadsRunOneAfterAnotherIntoTheServiceFolder)
{
    ASSERT_EQ(m_Handler.Initialize("project-1", 0), 1);
    clouddispatch_tests::FileListener listener;
    m_Handler.SetListener(&listener);
    const std::string url = m_Server.Url("/config/project-1.json");
    ASSERT_EQ(m_Handler.DownloadFile("config", url, {{"platform", "iPhonePlayer"}}), 1);
    ASSERT_EQ(m_Handler.DownloadFile("missing", m_Server.Url("/nothing"), {}), 1);
    EXPECT_EQ(m_Handler.DownloadFile("../escape", url, {}), 0);
    ASSERT_TRUE(Pump([&] { return listener.downloads.size() == 2; }));
    EXPECT_EQ(listener.downloads[0], "config:ok:\"v2\"");
    EXPECT_EQ(listener.downloads[1], "missing:failed:");
    EXPECT_EQ(m_Handler.GetPendingDownloads(), 0u);

    ASSERT_EQ(m_Handler.ReadFileAsync("config"), 1);
    ASSERT_EQ(m_Handler.ReadFileAsync("absent"), 1);
    m_Handler.GetScheduler().WaitForIdle();
    Mutex::AutoLock lock(listener.mutex);
    ASSERT_EQ(listener.reads.size(), 2u);
    EXPECT_EQ(listener.reads[0], "config:{\"connect\":{},\"platform\":\"iPhonePlayer\"}");
    EXPECT_EQ(listener.reads[1], "absent:missing");
}
