// The built-in memory test (MemoryTest) in the running engine with a scripted memory reading (the
// tests' ScriptedDevice): its time format, the visits' sampling rule (the first and every fifth, or
// every visit), the report's growth sign, the busy answer to a second start, a release build's
// refusal, the upload's query against a golden one (no device name), and against a loopback
// server: a refused or silent check stops with text 755 before changing anything while the frames
// go on, and a failed upload ends with text 757.
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Objects/Object.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MemoryTest.h"
#include "Skarrow/MemoryTestRoutine.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "TestSupport/Gate.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/SystemInfo.h"

namespace MemoryTestTesting
{
std::string Text(QorvString* s)
{
    return s != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(s)) : "<null>";
}

QorvString* Managed(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

double g_MemoryClock = 100.0;
double MemoryClock()
{
    return g_MemoryClock;
}

// The percent-encoding of the upload's lines.
std::string Encoded(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            out.push_back(char(c));
        else
        {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

class MemoryTestTest : public SkarrowEngineTest
{
protected:
    explicit MemoryTestTest(bool withGameData = false) : SkarrowEngineTest(withGameData) {}
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        TimeManager::SetClock(nullptr);
        g_MemoryClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&MemoryClock);
        SkarrowTests_ScriptedDevice_Install(nullptr);
        Skarrow_MemoryTest_Discard(nullptr);
        m_Test = Skarrow_MemoryTest_get_Instance(nullptr);
    }
    void TearDown() override
    {
        Skarrow_MemoryTest_set_ServerAddress(nullptr, nullptr);
        Skarrow_MemoryTest_Discard(nullptr);
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        TimeManager::SetClock(nullptr);
        SkarrowEngineTest::TearDown();
    }
    static SkarrowTests_ScriptedDevice_StaticFields* Device()
    {
        return SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"));
    }
    // Frames of 0.1 s of real time until the test no longer runs or the frames are used up.
    static void RunWhileTesting(int frames)
    {
        for (int i = 0; i < frames && Skarrow_MemoryTest_get_IsRunning(nullptr); ++i)
        {
            g_MemoryClock += 0.1;
            RunFrames(1);
        }
    }
    // Frames on the real clock (the server's answer is awaited in real time) until the condition
    // holds or ten seconds have passed.
    static void RunInRealTime(const std::function<bool()>& done)
    {
        TimeManager::SetClock(nullptr);
        const double end = PlatformClock::SecondsSinceStartup() + 10.0;
        while (!done() && PlatformClock::SecondsSinceStartup() < end)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Skarrow_MemoryTest_t* m_Test = nullptr;
};

TEST_F(MemoryTestTest, FormatTimeGivesMinutesAndTwoDigitSeconds)
{
    struct Case
    {
        int32_t seconds;
        const char* text;
    };
    for (const Case& c : {Case{180, "3:00"}, Case{66, "1:06"}, Case{0, "0:00"}, Case{59, "0:59"}, Case{600, "10:00"},
                          Case{-5, "0:00"}})
        EXPECT_EQ(Text(Skarrow_MemoryTest_FormatTime(c.seconds, nullptr)), c.text) << c.seconds;
}

// Each case: the switches and the visits (1 to 12) that sample; the reading of visit v is 100 + v.
TEST_F(MemoryTestTest, VisitsSampleTheFirstAndEveryFifthUnlessEveryVisitIsAsked)
{
    struct Case
    {
        bool everyVisit, developer;
        const char* log;
    };
    for (const Case& c : {Case{false, false, "101;106;111;"},
                          Case{true, false, "101;102;103;104;105;106;107;108;109;110;111;112;"},
                          Case{false, true,
                               "[v1] 101;[v2] 102;[v3] 103;[v4] 104;[v5] 105;[v6] 106;[v7] 107;[v8] 108;[v9] 109;"
                               "[v10] 110;[v11] 111;[v12] 112;"}})
    {
        SCOPED_TRACE(c.log);
        Skarrow_MemoryTest_Discard(nullptr);
        m_Test = Skarrow_MemoryTest_get_Instance(nullptr);
        m_Test->SampleEveryVisit = c.everyVisit;
        m_Test->DeveloperMode = c.developer;
        for (int32_t visit = 1; visit <= 12; ++visit)
        {
            Device()->MemoryUsage = 100 + visit;
            Skarrow_MemoryTest_SampleVisit(m_Test, Managed("v" + std::to_string(visit)), nullptr);
        }
        EXPECT_EQ(Text(Skarrow_MemoryTest_get_Log(m_Test, nullptr)), c.log);
        Skarrow_MemoryTest_FlushLog(m_Test, nullptr);
        EXPECT_EQ(Text(Skarrow_MemoryTest_get_Log(m_Test, nullptr)), "");
        ASSERT_EQ(Skarrow_MemoryTest_get_Results(m_Test, nullptr)->_size, 1);
    }
}

TEST_F(MemoryTestTest, TheReportShowsAPlusSignOnlyForGrowth)
{
    EXPECT_EQ(Text(Skarrow_MemoryTest_ReportText(m_Test, nullptr)),
              "First: 0\nLast: 0\nGrowth: 0\nLowest: 0\nHighest: 0");
    Device()->MemoryUsage = 40;
    Skarrow_MemoryTest_Sample(m_Test, nullptr, nullptr);
    EXPECT_EQ(Skarrow_MemoryTest_get_MaxReading(m_Test, nullptr), 40);
    EXPECT_EQ(Text(Skarrow_MemoryTest_ReportText(m_Test, nullptr)),
              "First: 0\nLast: 0\nGrowth: +40\nLowest: 0\nHighest: 40");
}

// A second start while a test runs gets the busy text and no dialog; an idle test asks with the
// dialog, whose cancel caption starts nothing.
TEST_F(MemoryTestTest, ASecondStartGetsTheBusyText)
{
    Skarrow_MemoryTest_set_IsRunning(true, nullptr);
    Skarrow_MemoryTest_AskToStart(m_Test, nullptr);
    EXPECT_EQ(Text(Skarrow_MemoryTest_get_LastMessage(m_Test, nullptr)), "A memory test is already running.");
    EXPECT_EQ(Device()->PopupTitle, nullptr);
    Skarrow_MemoryTest_set_IsRunning(false, nullptr);
    Skarrow_MemoryTest_AskToStart(m_Test, nullptr);
    EXPECT_EQ(Text(Device()->PopupTitle), "Memory test");
    const std::string message = Text(Device()->PopupMessage);
    EXPECT_NE(message.find("10 tours"), std::string::npos) << message;
    EXPECT_NE(message.find("3:00"), std::string::npos) << message;
    EXPECT_NE(message.find("test server"), std::string::npos) << message;
    EXPECT_EQ(Text(Device()->PopupOtherCaption), "Start");
    EXPECT_NE(Device()->PopupCallback, nullptr);
    Skarrow_MemoryTest_OnStartDialogClosed(m_Test, Managed("Cancel"), nullptr);
    RunFrames(2);
    EXPECT_FALSE(Skarrow_MemoryTest_get_IsRunning(nullptr));
}

TEST_F(MemoryTestTest, AReleaseBuildRefusesToStart)
{
    Object* settings = Object::Produce(BuildSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    static_cast<BuildSettings*>(settings)->isDebugBuild = false;
    ASSERT_FALSE(Skarrow_MemoryTest_get_IsAvailable(nullptr));
    Skarrow_MemoryTest_AskToStart(m_Test, nullptr);
    EXPECT_EQ(Device()->PopupTitle, nullptr) << "no dialog";
    auto* run = reinterpret_cast<Skarrow_MemoryTestRoutine_t*>(Skarrow_MemoryTest_Run(m_Test, nullptr));
    EXPECT_FALSE(Skarrow_MemoryTestRoutine_MoveNext(run, nullptr));
    EXPECT_FALSE(Skarrow_MemoryTest_get_IsRunning(nullptr));
    EXPECT_TRUE(m_Log.Contains("MemoryTest: the memory test exists only in the editor and in development builds"));
    m_Log.Clear();
}

// The upload's query: the check's parameters, the action, the time, the device model, the system,
// the version and the blocks of readings; never the device's name.
TEST_F(MemoryTestTest, TheUploadQueryMatchesTheGoldenRequest)
{
    Skarrow_MemoryTest_set_ServerAddress(Managed(""), nullptr);
    EXPECT_EQ(Skarrow_MemoryTest_CheckAddress(m_Test, nullptr), nullptr) << "no server, no address";
    EXPECT_EQ(Skarrow_MemoryTest_UploadAddress(m_Test, nullptr), nullptr);
    Skarrow_MemoryTest_set_ServerAddress(Managed("http://127.0.0.1:9/memory"), nullptr);
    EXPECT_EQ(Text(Skarrow_MemoryTest_CheckAddress(m_Test, nullptr)),
              "http://127.0.0.1:9/memory?app=skarrow&test=memory&action=check");
    Skarrow_MemoryTest_AppendSample(m_Test, 120, nullptr, nullptr);
    Skarrow_MemoryTest_AppendSample(m_Test, 125, Managed("MainMenu"), nullptr);
    Skarrow_MemoryTest_FlushLog(m_Test, nullptr);
    Skarrow_MemoryTest_AppendSample(m_Test, 130, nullptr, nullptr);
    Skarrow_MemoryTest_FlushLog(m_Test, nullptr);
    Device()->OSVersion = nullptr;
    const std::string query = Text(Skarrow_MemoryTest_UploadAddress(m_Test, nullptr));
    const std::string model = Text(VexelEngine_SystemInfo_get_deviceModel_Wrapper(nullptr));
    const std::string system = Text(VexelEngine_SystemInfo_get_operatingSystem_Wrapper(nullptr));
    const std::string golden = "http://127.0.0.1:9/memory?app=skarrow&test=memory&action=upload&line=<time>&line=" +
                               Encoded(model) + "&line=" + Encoded(system) + "&line=&line=120%3B125%3B&line=130%3B";
    const std::regex stamp("line=[0-9]{4}-[0-9]{2}-[0-9]{2}%20[0-9]{2}%3A[0-9]{2}%3A[0-9]{2}&");
    EXPECT_EQ(std::regex_replace(query, stamp, "line=<time>&", std::regex_constants::format_first_only), golden);
    const std::string deviceName = Text(VexelEngine_SystemInfo_get_deviceName_Wrapper(nullptr));
    if (!deviceName.empty() && deviceName != model && deviceName != system)
    {
        EXPECT_EQ(query.find(Encoded(deviceName)), std::string::npos) << "no device name";
    }
}

// In the game's data: the routines on the coroutine host against a loopback server.
class MemoryServerTest : public MemoryTestTest
{
protected:
    MemoryServerTest() : MemoryTestTest(true) {}
};

// A refused check (a wrong answer, or no server at all) ends the test with text 755 before it
// changes anything: the sleep time-out, the results and the readings stay as they were.
TEST_F(MemoryServerTest, ARefusedCheckStopsWith755BeforeChangingAnything)
{
    LoopbackHttpServer server;
    server.Route("/memory", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "NO"; });
    server.Start();
    const int32_t sleep = VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr);
    ASSERT_NE(sleep, -1);
    const std::string unreachable = Text(Skarrow_Strings_Get(Skarrow_TextId_TestServerUnreachable, nullptr));
    EXPECT_EQ(unreachable, "The test server cannot be reached.");
    for (const std::string& address : {server.Url("/memory"), std::string(), std::string("no address at all ::")})
    {
        SCOPED_TRACE(address);
        Skarrow_MemoryTest_Discard(nullptr);
        m_Test = Skarrow_MemoryTest_get_Instance(nullptr);
        Skarrow_MemoryTest_set_ServerAddress(Managed(address), nullptr);
        Device()->MemoryUsage = 77;
        Skarrow_CoroutineHost_Start(Skarrow_MemoryTest_Run(m_Test, nullptr), nullptr);
        EXPECT_TRUE(Skarrow_MemoryTest_get_IsRunning(nullptr));
        RunInRealTime([] { return !Skarrow_MemoryTest_get_IsRunning(nullptr); });
        EXPECT_FALSE(Skarrow_MemoryTest_get_IsRunning(nullptr));
        EXPECT_EQ(Text(Skarrow_MemoryTest_get_LastMessage(m_Test, nullptr)), unreachable);
        EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), sleep);
        EXPECT_EQ(Skarrow_MemoryTest_get_Results(m_Test, nullptr)->_size, 0);
        EXPECT_EQ(Skarrow_MemoryTest_get_FirstReading(m_Test, nullptr), 0) << "nothing sampled";
    }
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].query, "app=skarrow&test=memory&action=check");
    m_Log.Clear();
}

// The check is polled once a frame: while the server holds its answer the frames go on; after
// five seconds of real time the test gives up with 755.
TEST_F(MemoryServerTest, ASilentServerDoesNotHoldTheFramesAndTimesOut)
{
    Gate release;
    LoopbackHttpServer server;
    server.Route("/memory", [&release](const LoopbackRequest&, LoopbackResponse& response) {
        release.Wait();
        response.body = "READY";
    });
    server.Start();
    Skarrow_MemoryTest_set_ServerAddress(Managed(server.Url("/memory")), nullptr);
    Skarrow_CoroutineHost_Start(Skarrow_MemoryTest_Run(m_Test, nullptr), nullptr);
    // 4 s of frames: still waiting, and frames ran all the while.
    const int32_t before = GetTimeManager().GetFrameCount();
    for (int i = 0; i < 40; ++i)
    {
        g_MemoryClock += 0.1;
        RunFrames(1);
    }
    EXPECT_GE(GetTimeManager().GetFrameCount() - before, 40);
    EXPECT_TRUE(Skarrow_MemoryTest_get_IsRunning(nullptr));
    EXPECT_EQ(Skarrow_MemoryTest_get_LastMessage(m_Test, nullptr), nullptr);
    RunWhileTesting(40);
    EXPECT_FALSE(Skarrow_MemoryTest_get_IsRunning(nullptr));
    EXPECT_EQ(Text(Skarrow_MemoryTest_get_LastMessage(m_Test, nullptr)),
              Text(Skarrow_Strings_Get(Skarrow_TextId_TestServerUnreachable, nullptr)));
    EXPECT_TRUE(m_Log.Contains("MemoryTest: the test server did not answer in time"));
    release.Open();
}

// A whole test without tours and runs: the accepted check, the first reading, three phases of
// flushed blocks, the report with the readings, the upload (756), and everything given back.
TEST_F(MemoryServerTest, ATestWithoutToursAndRunsReportsAndUploads)
{
    LoopbackHttpServer server;
    server.Route("/memory", [](const LoopbackRequest& request, LoopbackResponse& response) {
        response.body = request.query.find("action=check") != std::string::npos ? "READY" : "OK";
    });
    server.Start();
    Skarrow_MemoryTest_set_ServerAddress(Managed(server.Url("/memory")), nullptr);
    const int32_t sleep = VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr);
    m_Test->TourEnabled = false;
    m_Test->RunEnabled = false;
    Device()->MemoryUsage = 50;
    Skarrow_CoroutineHost_Start(Skarrow_MemoryTest_Run(m_Test, nullptr), nullptr);
    bool sawNeverSleep = false;
    RunInRealTime([&] {
        sawNeverSleep = sawNeverSleep || VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr) == -1;
        Device()->MemoryUsage += 1;
        return !Skarrow_MemoryTest_get_IsRunning(nullptr);
    });
    ASSERT_FALSE(Skarrow_MemoryTest_get_IsRunning(nullptr));
    EXPECT_TRUE(sawNeverSleep) << "the screen never sleeps during a test";
    EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), sleep);
    // Per phase the block before the run and the block after it.
    EXPECT_EQ(Skarrow_MemoryTest_get_Results(m_Test, nullptr)->_size, 6);
    EXPECT_GT(Skarrow_MemoryTest_get_FirstReading(m_Test, nullptr), 50);
    EXPECT_GT(Skarrow_MemoryTest_get_LastReading(m_Test, nullptr), Skarrow_MemoryTest_get_FirstReading(m_Test, nullptr));
    EXPECT_EQ(Text(Device()->PopupTitle), "Memory test results");
    EXPECT_EQ(Text(Device()->PopupMessage), Text(Skarrow_MemoryTest_ReportText(m_Test, nullptr)));
    EXPECT_EQ(Text(Skarrow_MemoryTest_get_LastMessage(m_Test, nullptr)),
              Text(Skarrow_Strings_Get(Skarrow_TextId_PerformanceReportSent, nullptr)));
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests()[1].query.rfind("app=skarrow&test=memory&action=upload&line=", 0), 0u);
}

// Each case: the server's answer to the upload (none: no server) and the text that ends it.
TEST_F(MemoryServerTest, AFailedUploadEndsWith757)
{
    const std::string sent = Text(Skarrow_Strings_Get(Skarrow_TextId_PerformanceReportSent, nullptr));
    const std::string failed = Text(Skarrow_Strings_Get(Skarrow_TextId_PerformanceReportFailed, nullptr));
    EXPECT_EQ(failed, "The test report could not be sent.");
    struct Outcome
    {
        const char* answer;
        bool withServer;
        std::string text;
    };
    for (const Outcome& c : {Outcome{"OK", true, sent}, Outcome{"NO", true, failed}, Outcome{"", false, failed}})
    {
        SCOPED_TRACE(c.answer);
        LoopbackHttpServer server;
        const std::string answer = c.answer;
        server.Route("/memory", [answer](const LoopbackRequest&, LoopbackResponse& response) { response.body = answer; });
        server.Start();
        Skarrow_MemoryTest_set_ServerAddress(Managed(c.withServer ? server.Url("/memory") : ""), nullptr);
        Skarrow_MemoryTest_AppendSample(m_Test, 300, nullptr, nullptr);
        Skarrow_MemoryTest_FlushLog(m_Test, nullptr);
        m_Test->lastMessage = nullptr;
        Skarrow_CoroutineHost_Start(Skarrow_MemoryTest_UploadResults(m_Test, nullptr), nullptr);
        RunInRealTime([this] { return Skarrow_MemoryTest_get_LastMessage(m_Test, nullptr) != nullptr; });
        EXPECT_EQ(Text(Skarrow_MemoryTest_get_LastMessage(m_Test, nullptr)), c.text);
        if (c.withServer)
        {
            ASSERT_EQ(server.RequestCount(), 1u);
            EXPECT_EQ(server.Requests()[0].query.rfind("app=skarrow&test=memory&action=upload&line=", 0), 0u);
        }
    }
}
} // namespace MemoryTestTesting
