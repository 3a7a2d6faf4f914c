// The session recorder in the running engine: sessions and their journal files, the resume
// window, the uploads against a loopback server with their status rules, the clean-up, and the
// hand-over of the worker's sends to the main thread (SessionUploadExchange.h).
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Http/SessionUploadExchange.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/AppLifecycle.h"
#include "Skarrow/RequestFactory.h"
#include "Skarrow/SafeFile.h"
#include "Skarrow/SessionEvent.h"
#include "Skarrow/SessionRecord.h"
#include "Skarrow/SessionRecorder.h"
#include "Skarrow/ValueSerializer.h"
#include "SkarrowTests/ServicesHandlers.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"

namespace SessionRecorderTestSupport
{
constexpr int64_t kStart = 1'700'000'000LL * kNanosecondsPerSecond;
std::atomic<int64_t> gNow{kStart};
int64_t Now()
{
    return gNow.load();
}
void Advance(double seconds)
{
    gNow += int64_t(seconds * double(kNanosecondsPerSecond));
}

std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string("(null)")
                           : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
}

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// The journal names of the folder, sorted.
std::vector<std::string> Journals(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The record written in a journal file.
Skarrow_SessionRecord_t* ReadJournal(QorvClass* recordClass, const std::string& path)
{
    QorvArray* bytes = Skarrow_SafeFile_Read_String_String(Text(path), nullptr, nullptr);
    std::string text(size_t(qorv::codegen::ArrayLength(bytes)), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char(qorv::codegen::ArrayElement<uint8_t>(bytes, int32_t(i)));
    return static_cast<Skarrow_SessionRecord_t*>(static_cast<void*>(Skarrow_ValueSerializer_Deserialize(
        Text(text),
        reinterpret_cast<System_Type_t*>(qorv::codegen::TypeObjectFromName("Skarrow.SessionRecord, Skarrow")),
        nullptr)));
    (void)recordClass;
}
// The tests sit in the helpers' namespace, so its helpers hide those of other test files built
// in the same batch.

class SessionRecording : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        HostBackoffTable::Shared().Clear();
        SkarrowTestRecord::Calls().clear();
        SessionRecorderTestSupport::gNow = SessionRecorderTestSupport::kStart;
        SetUtcClockOverride(&SessionRecorderTestSupport::Now);
        Skarrow_RequestFactory_SetClientContextValues(Text("skarrow"), Text("1.0"), Text("ios"), Text("\"m\""),
                                                      Text("ios"), Text("17"), Text("en"), Text("US"), 0.0f, nullptr);
    }
    void TearDown() override
    {
        // No upload worker may outlive the runtime it is attached to.
        EXPECT_TRUE(SessionUploadExchange::WaitForWorkers(std::chrono::steady_clock::now() + std::chrono::seconds(60)));
        SetUtcClockOverride(nullptr);
        HostBackoffTable::Shared().Clear();
        SkarrowEngineTest::TearDown();
    }
    static QorvString* Text(const std::string& text) { return SessionRecorderTestSupport::Text(text); }
    // An enabled recorder writing into its own data folder.
    Skarrow_SessionRecorder_t* NewRecorder()
    {
        auto* recorder = qorv::codegen::New<Skarrow_SessionRecorder_t>(GameClass("SessionRecorder"));
        Skarrow_SessionRecorder_ctor(recorder, Text(m_Data.Path()), nullptr);
        recorder->Enabled = true;
        recorder->SaveToFile = true;
        return recorder;
    }
    std::string Folder() const { return m_Data.Path() + "/Sessions"; }
    std::vector<std::string> Journals() const { return SessionRecorderTestSupport::Journals(Folder()); }
    Skarrow_SessionRecord_t* Journal(const std::string& name)
    {
        return SessionRecorderTestSupport::ReadJournal(GameClass("SessionRecord"), Folder() + "/" + name);
    }
    // Ends the session the way a pause does, without uploads.
    static void Pause(Skarrow_SessionRecorder_t* recorder) { Skarrow_SessionRecorder_OnPaused(recorder, nullptr); }
    static void RunUntil(const std::function<bool()>& done, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    TempFolder m_Data;
};

TEST_F(SessionRecording, AResumeInsideTheWindowKeepsTheSessionAndOneAfterItStartsANewOne)
{
    Skarrow_SessionRecorder_t* recorder = NewRecorder();
    EXPECT_EQ(recorder->ResumeWindow, 600);
    Skarrow_SessionRecorder_StartSession(recorder, nullptr);
    ASSERT_NE(recorder->Session, nullptr);
    const std::string first = Utf8(recorder->Session->Id);
    EXPECT_EQ(first.size(), 32u);
    const int64_t started = recorder->Session->StartTime.ticks;
    Pause(recorder);
    Advance(599);
    Skarrow_SessionRecorder_StartSession(recorder, nullptr);
    EXPECT_EQ(Utf8(recorder->Session->Id), first);
    EXPECT_EQ(recorder->Session->StartTime.ticks, started);
    EXPECT_EQ(recorder->Session->EndTime.ticks, 0) << "a running session has the minimum end time";
    Pause(recorder);
    Advance(600);
    Skarrow_SessionRecorder_StartSession(recorder, nullptr);
    EXPECT_NE(Utf8(recorder->Session->Id), first);
    EXPECT_EQ(recorder->Session->StartTime.ticks, started + (1199LL + 0) * 10000000 + 0)
        << "the new session starts now";
    EXPECT_EQ(Journals().size(), 2u);
}

TEST_F(SessionRecording, EachPauseWritesOnlyTheEventsSinceTheLastWrite)
{
    Skarrow_SessionRecorder_t* recorder = NewRecorder();
    Skarrow_SessionRecorder_add_SessionEnding(recorder, SkarrowTests_ServicesHandlers_SessionEnding(nullptr), nullptr);
    Skarrow_SessionRecorder_StartSession(recorder, nullptr);
    Skarrow_SessionRecorder_LogEvent(recorder, Text("RunStarted"), nullptr, nullptr);
    Pause(recorder);
    Advance(5);
    Skarrow_SessionRecorder_StartSession(recorder, nullptr);
    Advance(5);
    Pause(recorder);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "ending;ending;");
    const std::vector<std::string> names = Journals();
    ASSERT_EQ(names.size(), 2u);
    Skarrow_SessionRecord_t* a = Journal(names[0]);
    Skarrow_SessionRecord_t* b = Journal(names[1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Utf8(a->Id), Utf8(b->Id)) << "both files hold the same session";
    ASSERT_NE(a->Events, nullptr);
    ASSERT_EQ(a->Events->_size, 1);
    auto* event = qorv::codegen::ArrayElement<Skarrow_SessionEvent_t*>(a->Events->_items, 0);
    EXPECT_EQ(Utf8(event->Name), "RunStarted");
    ASSERT_NE(event->Parameters, nullptr) << "null parameters are stored as an empty map";
    EXPECT_EQ(b->Events == nullptr ? 0 : b->Events->_size, 0);
    EXPECT_EQ(a->Final, 0);
    EXPECT_EQ(Utf8(recorder->LastFileName), names[1]);
}

TEST_F(SessionRecording, TwoWritesInOneSecondKeepBothFiles)
{
    Skarrow_SessionRecorder_t* recorder = NewRecorder();
    Skarrow_SessionRecorder_StartSession(recorder, nullptr);
    Skarrow_SessionRecorder_LogEvent(recorder, Text("First"), nullptr, nullptr);
    Skarrow_SessionRecorder_EndSession(recorder, nullptr);
    Skarrow_SessionRecorder_StartSession(recorder, nullptr);
    Skarrow_SessionRecorder_LogEvent(recorder, Text("Second"), nullptr, nullptr);
    Skarrow_SessionRecorder_EndSession(recorder, nullptr);
    const std::vector<std::string> names = Journals();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], names[0] + "_001");
    for (const std::string& name : names)
    {
        System_DateTime_t time{};
        EXPECT_TRUE(Skarrow_SessionRecorder_TryParseJournalName(Text(name), &time, nullptr)) << name;
        Skarrow_SessionRecord_t* record = Journal(name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Events->_size, 1) << name << ": the earlier file keeps its event";
    }
    System_DateTime_t time{};
    EXPECT_FALSE(Skarrow_SessionRecorder_TryParseJournalName(Text(names[0] + "_x1"), &time, nullptr));
    EXPECT_FALSE(Skarrow_SessionRecorder_TryParseJournalName(Text("notes.txt"), &time, nullptr));
}

TEST_F(SessionRecording, EventsNeedANameAndASessionAndDisablingWritesTheFinalFile)
{
    Skarrow_SessionRecorder_t* recorder = NewRecorder();
    EXPECT_EQ(RaisedBy([&] { Skarrow_SessionRecorder_LogEvent(recorder, Text("E"), nullptr, nullptr); })
                  .rfind("System.InvalidOperationException", 0),
              0u);
    Skarrow_SessionRecorder_ApplyEnabled(recorder, nullptr);
    EXPECT_EQ(RaisedBy([&] { Skarrow_SessionRecorder_LogEvent(recorder, Text(""), nullptr, nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);
    Skarrow_SessionRecorder_LogEvent(recorder, Text("E"), nullptr, nullptr);
    recorder->Enabled = false;
    Skarrow_SessionRecorder_ApplyEnabled(recorder, nullptr);
    EXPECT_EQ(recorder->Session, nullptr);
    const std::vector<std::string> names = Journals();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Journal(names[0])->Final, 1);
    EXPECT_EQ(RaisedBy([&] { Skarrow_SessionRecorder_LogEvent(recorder, Text("E"), nullptr, nullptr); })
                  .rfind("System.InvalidOperationException", 0),
              0u);

    // Without a data path nothing is written.
    auto* memoryOnly = qorv::codegen::New<Skarrow_SessionRecorder_t>(GameClass("SessionRecorder"));
    Skarrow_SessionRecorder_ctor(memoryOnly, Text(""), nullptr);
    memoryOnly->Enabled = true;
    memoryOnly->SaveToFile = true;
    Skarrow_SessionRecorder_StartSession(memoryOnly, nullptr);
    EXPECT_FALSE(Skarrow_SessionRecorder_EndSession(memoryOnly, nullptr));
    EXPECT_EQ(memoryOnly->Folder, nullptr);
}

class SessionUploads : public SessionRecording
{
protected:
    // Writes `count` journals of one session, a second apart.
    void WriteJournals(Skarrow_SessionRecorder_t* recorder, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Skarrow_SessionRecorder_StartSession(recorder, nullptr);
            Skarrow_SessionRecorder_EndSession(recorder, nullptr);
            SessionRecorderTestSupport::Advance(1);
        }
    }
    Skarrow_SessionRecorder_t* UploadingRecorder(const std::string& baseUri)
    {
        Skarrow_SessionRecorder_t* recorder = NewRecorder();
        recorder->UploadEnabled = true;
        Skarrow_SessionRecorder_SetUploadEndpoint(recorder, Text(baseUri), 600, nullptr);
        return recorder;
    }
};

TEST_F(SessionUploads, StatusesDecideWhetherAFileIsDeletedAndTheRunGoesOn)
{
    struct Case
    {
        int status;
        bool backoff;
        size_t requests;
        size_t left;
    };
    const Case cases[] = {{200, false, 2, 0}, {404, false, 2, 0}, {400, false, 2, 0}, {410, false, 2, 0},
                          {408, false, 1, 2}, {500, false, 1, 2}, {503, false, 1, 2}, {401, false, 1, 2},
                          {403, false, 1, 2}, {400, true, 1, 2},  {501, false, 2, 0}, {416, false, 1, 2}};
    for (const Case& c : cases)
    {
        std::filesystem::remove_all(Folder());
        LoopbackHttpServer server;
        server.Route("/v1/sessions",
                     [&c](const LoopbackRequest&, LoopbackResponse& response)
                     {
                         response.status = c.status;
                         if (c.backoff)
                             response.headers.push_back({"X-Backoff", "60"});
                     });
        server.Start();
        Skarrow_SessionRecorder_t* recorder = UploadingRecorder(server.Url("/"));
        WriteJournals(recorder, 2);
        ASSERT_EQ(Journals().size(), 2u);
        Skarrow_SessionRecorder_FlushAndUpload(recorder, 10.0f, 0.0f, nullptr);
        EXPECT_FALSE(Skarrow_SessionRecorder_get_Uploading(recorder, nullptr));
        EXPECT_EQ(server.RequestCount(), c.requests) << c.status << (c.backoff ? " with back-off" : "");
        EXPECT_EQ(Journals().size(), c.left) << c.status << (c.backoff ? " with back-off" : "");
        if (server.RequestCount() > 0)
        {
            const LoopbackRequest sent = server.Requests().front();
            EXPECT_EQ(sent.method, "POST");
            EXPECT_EQ(sent.Header("Content-Type"), "application/json");
            EXPECT_FALSE(sent.Header("X-App-Version").empty());
            EXPECT_EQ(sent.Header("X-App-Id"), "skarrow") << "the client context travels along";
            EXPECT_NE(sent.body.find("\"Id\""), std::string::npos) << sent.body;
        }
    }
}

TEST_F(SessionUploads, NoAnswerKeepsTheFilesAndAnUnsetEndpointRaises)
{
    int port = 0;
    {
        LoopbackHttpServer closed;
        closed.Start();
        port = closed.Port();
    }
    Skarrow_SessionRecorder_t* recorder = UploadingRecorder("http://127.0.0.1:" + std::to_string(port));
    WriteJournals(recorder, 2);
    Skarrow_SessionRecorder_FlushAndUpload(recorder, 10.0f, 0.0f, nullptr);
    EXPECT_EQ(Journals().size(), 2u);
    EXPECT_FALSE(Skarrow_SessionRecorder_get_Uploading(recorder, nullptr));

    recorder->UploadUri = nullptr;
    EXPECT_EQ(RaisedBy([&] { Skarrow_SessionRecorder_FlushAndUpload(recorder, 1.0f, 0.0f, nullptr); })
                  .rfind("System.InvalidOperationException", 0),
              0u);
    recorder->UploadEnabled = false;
    EXPECT_EQ(RaisedBy([&] { Skarrow_SessionRecorder_FlushAndUpload(recorder, 1.0f, 0.0f, nullptr); }), "")
        << "with uploads off nothing is checked";
}

TEST_F(SessionUploads, TheTimeBudgetStartsNoNewFileWithTooLittleLeft)
{
    LoopbackHttpServer server;
    server.Route("/v1/sessions",
                 [](const LoopbackRequest&, LoopbackResponse& response)
                 {
                     // The first file takes 1.5 s of the 3 s budget; 2 s must remain to start another.
                     SessionRecorderTestSupport::Advance(1.5);
                     response.status = 200;
                 });
    server.Start();
    Skarrow_SessionRecorder_t* recorder = UploadingRecorder(server.Url("/"));
    WriteJournals(recorder, 3);
    const auto started = std::chrono::steady_clock::now();
    Skarrow_SessionRecorder_FlushAndUpload(recorder, 3.0f, 2.0f, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(Journals().size(), 2u);
}

TEST_F(SessionUploads, ThePauseFlushWaitsAtMostItsBudget)
{
    std::atomic<bool> release{false};
    LoopbackHttpServer server;
    server.Route("/v1/sessions",
                 [&release](const LoopbackRequest&, LoopbackResponse& response)
                 {
                     for (int i = 0; i < 400 && !release; ++i)
                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                     response.status = 200;
                 });
    server.Start();
    Skarrow_SessionRecorder_t* recorder = UploadingRecorder(server.Url("/"));
    WriteJournals(recorder, 2);
    SetUtcClockOverride(nullptr);
    const auto started = std::chrono::steady_clock::now();
    Skarrow_SessionRecorder_FlushAndUpload(recorder, 1.0f, 0.0f, nullptr);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    release = true;
    EXPECT_LT(waited, 2.5) << "the send of a budgeted run times out with the budget";
    EXPECT_FALSE(Skarrow_SessionRecorder_get_Uploading(recorder, nullptr));
    EXPECT_EQ(Journals().size(), 2u) << "an unanswered file stays";
}

TEST_F(SessionUploads, TheUploadCoroutineServesTheWorkerOncePerFrame)
{
    LoopbackHttpServer server;
    server.Route("/v1/sessions", [](const LoopbackRequest&, LoopbackResponse& response) { response.status = 204; });
    server.Start();
    Skarrow_SessionRecorder_t* recorder = UploadingRecorder(server.Url("/"));
    WriteJournals(recorder, 3);
    Skarrow_SessionRecorder_StartUploadCoroutine(recorder, SkarrowTests_ServicesHandlers_UploadDone(nullptr), nullptr);
    RunUntil([] { return SkarrowTestRecord::Calls() == "uploadDone;"; }, 15);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "uploadDone;");
    EXPECT_EQ(server.RequestCount(), 3u);
    EXPECT_TRUE(Journals().empty());
    EXPECT_FALSE(Skarrow_SessionRecorder_get_Uploading(recorder, nullptr));
}

TEST_F(SessionUploads, CleanUpRemovesWholeOldSessionsOldFilesAndDamagedOnes)
{
    Skarrow_SessionRecorder_t* recorder = NewRecorder();
    recorder->ResumeWindow = 100;
    WriteJournals(recorder, 3);
    const std::string firstId = Utf8(recorder->Session->Id);
    Advance(200);
    WriteJournals(recorder, 12);
    Advance(200);
    WriteJournals(recorder, 11);
    ASSERT_EQ(Journals().size(), 26u);
    Skarrow_SessionRecorder_CleanUpFiles(recorder, nullptr);
    const std::vector<std::string> left = Journals();
    ASSERT_EQ(left.size(), 23u) << "the whole first session goes";
    for (const std::string& name : left)
        EXPECT_NE(Utf8(Journal(name)->Id), firstId) << name;

    // Age: one file older than 28 days goes, one of exactly 28 days stays; damaged files and files
    // with a zero id go; other names stay.
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    gNow = kStart;
    WriteJournals(recorder, 2);
    const std::vector<std::string> aged = Journals();
    ASSERT_EQ(aged.size(), 2u);
    std::ofstream(Folder() + "/20231114-221330") << "damaged";
    std::ofstream(Folder() + "/notes.txt") << "not a journal";
    Skarrow_SessionRecorder_StartSession(recorder, nullptr);
    recorder->Session->Id = Text("00000000000000000000000000000000");
    Skarrow_SessionRecorder_EndSession(recorder, nullptr);
    gNow = kStart + (28LL * 24 * 3600 + 1) * kNanosecondsPerSecond;
    Skarrow_SessionRecorder_CleanUpFiles(recorder, nullptr);
    EXPECT_EQ(Journals(), (std::vector<std::string>{aged[1], "notes.txt"}));
}

TEST_F(SessionUploads, LifecycleMessagesEndFlushResumeAndDetachTheRecorder)
{
    LoopbackHttpServer server;
    server.Route("/v1/sessions", [](const LoopbackRequest&, LoopbackResponse& response) { response.status = 200; });
    server.Start();
    Skarrow_SessionRecorder_t* recorder = UploadingRecorder(server.Url("/"));
    Skarrow_SessionRecorder_SetFlushOnPause(recorder, true, 3.0f, 2.0f, nullptr);
    Skarrow_SessionRecorder_ApplyEnabled(recorder, nullptr);
    ASSERT_TRUE(recorder->HandlersRegistered);
    const std::string id = Utf8(recorder->Session->Id);
    Skarrow_SessionRecorder_LogEvent(recorder, Text("Coins"), nullptr, nullptr);
    Skarrow_AppLifecycle_t* host = Skarrow_AppLifecycle_get_Instance(nullptr);
    ASSERT_NE(host, nullptr);
    Skarrow_AppLifecycle_OnApplicationPause(host, true, nullptr);
    EXPECT_EQ(server.RequestCount(), 1u) << "the pause writes the journal and sends it before returning";
    EXPECT_NE(server.Requests().front().body.find("Coins"), std::string::npos);
    EXPECT_TRUE(Journals().empty()) << "the accepted journal is deleted";
    Advance(30);
    Skarrow_AppLifecycle_OnApplicationPause(host, false, nullptr);
    EXPECT_EQ(Utf8(recorder->Session->Id), id) << "a short pause continues the session";
    RunUntil([&] { return !Skarrow_SessionRecorder_get_Uploading(recorder, nullptr); }, 5);
    Skarrow_AppLifecycle_OnApplicationQuit(host, nullptr);
    EXPECT_FALSE(recorder->HandlersRegistered);
    EXPECT_EQ(Journals().size(), 1u) << "quitting writes the session without an upload";
    EXPECT_EQ(server.RequestCount(), 1u);
}

// --- the hand-over between the worker and the main thread ----------------------------------------

TEST(SessionUploadExchangeOrder, ASendServedBeforeTheWorkerWaitsIsNotLost)
{
    SessionUploadExchange* exchange = SessionUploadExchange::Create();
    uint32_t taken = 0;
    // The main thread takes and completes the request between the worker's post and its wait.
    SessionUploadExchange::AfterPostHook() = [&]
    {
        taken = exchange->TryTake();
        EXPECT_EQ(exchange->TryTake(), 0u) << "a request is taken once";
        exchange->Complete();
    };
    std::thread worker([&] { EXPECT_EQ(exchange->Post(7, std::chrono::seconds(10)), SessionUploadExchange::Served::Sent); });
    worker.join();
    SessionUploadExchange::AfterPostHook() = nullptr;
    EXPECT_EQ(taken, 7u);
    EXPECT_EQ(exchange->TryTake(), 0u) << "nothing waits after the post returned";
    exchange->Release();
}

TEST(SessionUploadExchangeOrder, AnAbandonBetweenPostAndWaitReleasesTheWorker)
{
    SessionUploadExchange* exchange = SessionUploadExchange::Create();
    SessionUploadExchange::AfterPostHook() = [&] { exchange->Abandon(); };
    std::thread worker([&] { EXPECT_EQ(exchange->Post(3, std::chrono::seconds(10)), SessionUploadExchange::Served::Abandoned); });
    worker.join();
    SessionUploadExchange::AfterPostHook() = nullptr;
    EXPECT_EQ(exchange->Post(4, std::chrono::seconds(10)), SessionUploadExchange::Served::Abandoned) << "later posts are refused at once";
    exchange->Release();
}

TEST(SessionUploadExchangeOrder, AWorkerNoOneServesGivesUpAndALateCompleteChangesNothing)
{
    SessionUploadExchange* exchange = SessionUploadExchange::Create();
    EXPECT_EQ(exchange->Post(5, std::chrono::milliseconds(30)), SessionUploadExchange::Served::Abandoned);
    EXPECT_EQ(exchange->TryTake(), 0u) << "an abandoned exchange hands nothing out";
    exchange->Complete();
    EXPECT_EQ(exchange->Post(6, std::chrono::seconds(1)), SessionUploadExchange::Served::Abandoned);
    exchange->Release();
}

TEST(SessionUploadExchangeOrder, TheMainThreadSleepsUntilWorkOrItsDeadline)
{
    SessionUploadExchange* exchange = SessionUploadExchange::Create();
    uint32_t handle = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(exchange->WaitForWork(started + std::chrono::milliseconds(50), &handle),
              SessionUploadExchange::Work::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));

    exchange->Retain();
    std::thread worker(
        [exchange]
        {
            EXPECT_EQ(exchange->Post(9, std::chrono::seconds(10)), SessionUploadExchange::Served::Sent);
            exchange->Finish();
            exchange->Release();
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ASSERT_EQ(exchange->WaitForWork(deadline, &handle), SessionUploadExchange::Work::Request);
    EXPECT_EQ(handle, 9u);
    exchange->Complete();
    EXPECT_EQ(exchange->WaitForWork(deadline, &handle), SessionUploadExchange::Work::Finished);
    worker.join();
    exchange->Release();
}
} // namespace SessionRecorderTestSupport
