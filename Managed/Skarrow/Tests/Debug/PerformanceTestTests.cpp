// The automated frame-rate test (PerformanceTest) in the running engine: its settings and target
// frame rates, the one-second windows of its frame tracker with the first one skipped, the samples
// texts without their trailing ";", the label of the frame-time series, and its reports to a
// loopback server: an accepted one with a percent-encoded query, and a silent server that fails
// after the time limit of a replaced stopwatch and one retry; test mode and its restore, and the
// sequences of measured runs on a replaced real-time clock.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Debug/PerformanceTestClock.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/PerformanceSequence.h"
#include "Skarrow/PerformanceTest.h"
#include "Skarrow/PerformanceTestButton.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Input/TimeManager.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/Layers.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "TestSupport/Gate.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "TestSupport/WebServer/SilentListener.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Screen.h"

namespace
{
// Narrows each UTF-16 unit to a char, so it suits ASCII texts only. A null string reads as empty.
std::string PerfText(QorvString* s)
{
    std::string out;
    if (s != nullptr)
        for (char16_t c : qorv::codegen::StringView(s))
            out.push_back(char(c));
    return out;
}

QorvString* PerfString(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// 30 windows of 60 frames per second: long enough to be sent.
const char* const kSamples = "60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;60;"
                             "60;60;59";

// Shared by the stopwatch and the test that installs it. Set to 0 beforehand, it holds the total
// time of all readings afterwards.
double g_FakeMilliseconds = 0.0;
// Each reading is 100 ms after the one before.
double FakeStopwatch()
{
    // Time moves only when it is read, so a loop that polls for a time limit ends without real
    // waiting: 5000 ms are over after 50 readings.
    g_FakeMilliseconds += 100.0;
    return g_FakeMilliseconds;
}

// In seconds, and moved by hand only. The run tests replace this start value in SetUp, before they
// install the clock.
double g_PerfClock = 100.0;
double PerfClock()
{
    return g_PerfClock;
}

// Gives each test a test object with default settings and clears the static state that would
// outlive it.
class PerformanceTestTest : public SkarrowEngineTest
{
protected:
    // The flag is passed on to the base fixture; the measured runs need the game's data, the other
    // tests do not.
    explicit PerformanceTestTest(bool withGameData = false) : SkarrowEngineTest(withGameData) {}
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // The discard has to come before the instance is fetched, or settings changed by an
        // earlier test would still be in it.
        Skarrow_PerformanceTest_Discard(nullptr);
        m_Test = Skarrow_PerformanceTest_get_Instance(nullptr);
    }
    void TearDown() override
    {
        // The stopwatch and the report address are static and outlive the instance. They are reset
        // while the engine still runs, so the base teardown comes last.
        SkarrowPerformanceTest::SetStopwatch(nullptr);
        Skarrow_PerformanceTest_set_ReportAddress(nullptr, nullptr);
        Skarrow_PerformanceTest_Discard(nullptr);
        SkarrowEngineTest::TearDown();
    }
    // Fetched in SetUp after the discard; it must not be used once the instance has been discarded
    // in TearDown.
    Skarrow_PerformanceTest_t* m_Test = nullptr;
};

TEST_F(PerformanceTestTest, ADurationOfZeroStoresTheDefault)
{
    EXPECT_EQ(Skarrow_PerformanceTest_get_TestDuration(m_Test, nullptr), 600);
    Skarrow_PerformanceTest_set_TestDuration(m_Test, 90, nullptr);
    EXPECT_EQ(Skarrow_PerformanceTest_get_TestDuration(m_Test, nullptr), 90);
    // Setting 90 first tells the two outcomes apart: a zero that was merely ignored would leave
    // 90, while the default gives 600.
    Skarrow_PerformanceTest_set_TestDuration(m_Test, 0, nullptr);
    EXPECT_EQ(Skarrow_PerformanceTest_get_TestDuration(m_Test, nullptr), 600);
}

TEST_F(PerformanceTestTest, TargetRatesFollowThePerformanceLevelUnlessExplicit)
{
    struct Case
    {
        int32_t level, platform, rate;
    };
    // Only level 2 depends on the platform here, with 30 on platform 8 and 40 on 11 and 13. Levels
    // 0 and 1 give 20 and 60 on both platforms tried.
    for (const Case& c : {Case{2, 8, 30}, Case{2, 11, 40}, Case{2, 13, 40}, Case{0, 8, 20}, Case{0, 11, 20},
                          Case{1, 8, 60}, Case{1, 11, 60}})
        EXPECT_EQ(Skarrow_PerformanceTest_AutomaticRate(c.level, c.platform, nullptr), c.rate)
            << "level " << c.level << " platform " << c.platform;
    // An explicit rate has to reach three places at once: the flag, the test's own current rate
    // and the engine's target frame rate.
    Skarrow_PerformanceTest_SetTargetFrameRate(m_Test, 45, nullptr);
    EXPECT_TRUE(Skarrow_PerformanceTest_get_FrameRateExplicit(m_Test, nullptr));
    EXPECT_EQ(Skarrow_PerformanceTest_get_CurrentFrameRate(m_Test, nullptr), 45);
    EXPECT_EQ(VexelEngine_Application_get_targetFrameRate_Wrapper(nullptr), 45);
    // Zero drops the explicit rate and goes back to the automatic one, which is 60 in this set-up.
    // The -1 below does the same.
    Skarrow_PerformanceTest_SetTargetFrameRate(m_Test, 0, nullptr);
    EXPECT_FALSE(Skarrow_PerformanceTest_get_FrameRateExplicit(m_Test, nullptr));
    EXPECT_EQ(Skarrow_PerformanceTest_get_CurrentFrameRate(m_Test, nullptr), 60);
    Skarrow_PerformanceTest_SetTargetFrameRate(m_Test, -1, nullptr);
    EXPECT_FALSE(Skarrow_PerformanceTest_get_FrameRateExplicit(m_Test, nullptr));
    EXPECT_EQ(VexelEngine_Application_get_targetFrameRate_Wrapper(nullptr),
              Skarrow_PerformanceTest_get_CurrentFrameRate(m_Test, nullptr));
}

TEST_F(PerformanceTestTest, ASixHundredSecondRunRecordsAtMost599Windows)
{
    Skarrow_PerformanceTest_ResetSamples(m_Test, nullptr);
    // Exactly one second does not close a window.
    Skarrow_PerformanceTest_TrackFrame(m_Test, 1.0, nullptr);
    // A window closes only once its time is greater than a second, so no rate has been measured
    // yet.
    EXPECT_EQ(Skarrow_PerformanceTest_get_LastFps(m_Test, nullptr), 0);
    // Without this reset the second already counted would go into the first window of the next
    // part.
    Skarrow_PerformanceTest_ResetSamples(m_Test, nullptr);
    // Frames just over a second close a window each: 600 windows in 600 seconds.
    for (int32_t i = 0; i < 600; ++i)
        Skarrow_PerformanceTest_TrackFrame(m_Test, 1.0001, nullptr);
    const std::string fps = PerfText(Skarrow_PerformanceTest_get_FpsSamples(m_Test, nullptr));
    const std::string times = PerfText(Skarrow_PerformanceTest_get_FrameTimeSamples(m_Test, nullptr));
    // Each sample is followed by a ";", so the separators count the samples: 600 windows less the
    // skipped first one are 599.
    EXPECT_EQ(std::count(fps.begin(), fps.end(), ';'), 599);
    EXPECT_EQ(std::count(times.begin(), times.end(), ';'), 599);
    // A window holding a single frame of 1.0001 s is expected to give the whole-number rate 0, and
    // its time is written with three decimals, 1.000.
    EXPECT_EQ(fps.substr(0, 4), "0;0;");
    EXPECT_EQ(times.substr(0, 6), "1.000;");
    // Paused sampling counts nothing.
    Skarrow_PerformanceTest_PauseSampling(m_Test, true, nullptr);
    // Two seconds would close a window if sampling were on, so an unchanged text shows that the
    // frame was not counted.
    Skarrow_PerformanceTest_TrackFrame(m_Test, 2.0, nullptr);
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_FpsSamples(m_Test, nullptr)), fps);
}

TEST_F(PerformanceTestTest, SamplesTextsLoseTheirTrailingSeparators)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // The cases cover one separator at the end, several, none, nothing but separators, and an
    // empty text. Separators between samples stay.
    for (const Case& c : {Case{"60;59;", "60;59"}, Case{"60;;;", "60"}, Case{"60;59", "60;59"}, Case{";;", ""},
                          Case{"", ""}})
        EXPECT_EQ(PerfText(Skarrow_PerformanceTest_TrimSamples(PerfString(c.in), nullptr)), c.out) << c.in;
}

TEST_F(PerformanceTestTest, TheFrameTimeSeriesLabelFollowsTheRunBeforeIt)
{
    Skarrow_PerformanceTest_set_ReportAddress(PerfString(""), nullptr);
    // With this on, SendReports handles the frame-time series after the frame rates and changes
    // the label for it.
    Skarrow_PerformanceTest_set_SendFrameTimeReport(m_Test, true, nullptr);
    Skarrow_PerformanceTest_set_TestLabel(m_Test, PerfString("auto_rate"), nullptr);
    // One sample in each series is too short to be sent, so this test needs no server.
    Skarrow_PerformanceTest_SendReports(m_Test, PerfString("60"), PerfString("0.016"), nullptr);
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_TestLabel(m_Test, nullptr)), "auto_rate_frame_times");
    // The label keeps its suffix after the call, so the next run has to set its own. The second
    // result shows that the suffix goes on the current label, not on the first run's.
    Skarrow_PerformanceTest_set_TestLabel(m_Test, PerfString("sixty_fps"), nullptr);
    Skarrow_PerformanceTest_SendReports(m_Test, PerfString("60"), PerfString("0.016"), nullptr);
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_TestLabel(m_Test, nullptr)), "sixty_fps_frame_times");
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_SixtyResult(m_Test, nullptr)), "not run")
        << "series too short to be sent change no result";
}

TEST_F(PerformanceTestTest, AnAcceptedReportCarriesAPercentEncodedQuery)
{
    LoopbackHttpServer server;
    // The route is in place before the server starts, so no request can arrive without its
    // handler.
    server.Route("/report", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "OK"; });
    server.Start();
    Skarrow_PerformanceTest_set_ReportAddress(PerfString(server.Url("/report")), nullptr);
    std::string raised;
    bool sent = false;
    // RaisedBy returns the text of a managed exception, or an empty one if none was raised, so the
    // method's own result is passed out through the captured variable.
    raised = RaisedBy([&] { sent = Skarrow_PerformanceTest_SendReport(m_Test, PerfString(kSamples), nullptr); });
    EXPECT_EQ(raised, "");
    EXPECT_TRUE(sent);
    // The result is stored by the current frame rate, not by the label: the automatic rate is 60
    // here, so the 60 fps result changes although the label is still "auto_rate".
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_SixtyResult(m_Test, nullptr)), "sent");
    // Must be an ASSERT, because the first request is indexed right after it.
    ASSERT_EQ(server.RequestCount(), 1u);
    const LoopbackRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_NE(request.query.find("label=auto_rate&"), std::string::npos) << request.query;
    EXPECT_NE(request.query.find("samples=60%3B60%3B"), std::string::npos) << request.query;
    // Twenty-nine samples of 60 and one of 59 add up to 1799, and 1799 / 30 = 59.967 with three
    // decimals.
    EXPECT_NE(request.query.find("min=59.000&avg=59.967&max=60.000"), std::string::npos) << request.query;
    const size_t device = request.query.find("device=");
    ASSERT_NE(device, std::string::npos);
    // The 7 is the length of "device="; the value runs from there to the next "&".
    const std::string value = request.query.substr(device + 7, request.query.find('&', device) - device - 7);
    // The device text contains a semicolon followed by a space, and both have to arrive encoded.
    EXPECT_NE(value.find("%3B%20"), std::string::npos) << value;
    // None of these characters may be left raw in the value, since they could be taken for parts
    // of the URL.
    EXPECT_EQ(value.find_first_of(" ;/?#"), std::string::npos) << value;
}

TEST_F(PerformanceTestTest, ASilentServerFailsAfterTheTimeLimitAndOneRetry)
{
    SilentListener server;
    Skarrow_PerformanceTest_set_ReportAddress(PerfString(server.Url("/silent")), nullptr);
    // Starting from 0 makes the final reading equal to the time that both attempts used.
    g_FakeMilliseconds = 0.0;
    SkarrowPerformanceTest::SetStopwatch(&FakeStopwatch);
    // At 30 the outcome is stored as the automatic-rate result, which is the one checked below.
    Skarrow_PerformanceTest_SetTargetFrameRate(m_Test, 30, nullptr);
    // Only the frame-rate series is sent; a second report would add its own attempts to the
    // measured time.
    Skarrow_PerformanceTest_set_SendFrameTimeReport(m_Test, false, nullptr);
    const std::string raised = RaisedBy(
        [&] { Skarrow_PerformanceTest_SendReports(m_Test, PerfString(kSamples), PerfString("0.016"), nullptr); });
    EXPECT_EQ(raised, "");
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_AutoRateResult(m_Test, nullptr)), "failed");
    // Two attempts of 5 seconds on the stopwatch, each read every 100 ms.
    EXPECT_GE(g_FakeMilliseconds, 10000.0);
    EXPECT_LT(g_FakeMilliseconds, 10500.0);
    EXPECT_TRUE(m_Log.Contains("PerformanceTest: the report did not answer in time"));
    // An upper bound only: the fake time can run out before the listener has accepted a
    // connection.
    EXPECT_LE(server.Accepted(), 2);
}

// Test mode keeps the screen awake and tracks frames; a second switch-on keeps the time-out saved
// by the first; Restore gives back the time-out and every setting of an idle test.
TEST_F(PerformanceTestTest, TestModeKeepsTheScreenAwakeAndRestoreGivesEverythingBack)
{
    // The screen knows "never" (-1) and the system's time-out.
    const int32_t system = VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr);
    // If the system's time-out were already -1, the checks below could not tell a restored value
    // from the one set by test mode.
    ASSERT_NE(system, -1);
    Skarrow_PerformanceTest_SwitchTestMode(m_Test, true, 45, nullptr);
    EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), -1);
    EXPECT_TRUE(Skarrow_PerformanceTest_get_TestMode(m_Test, nullptr));
    // The screen's time-out is -1 by now. Saving it again would overwrite the system's value, and
    // Restore could no longer give it back.
    Skarrow_PerformanceTest_SwitchTestMode(m_Test, true, 45, nullptr);
    EXPECT_EQ(Skarrow_PerformanceTest_get_SavedSleepTimeout(m_Test, nullptr), system);
    // From here on each setting is moved away from its idle value, so the checks after Restore
    // have something to prove.
    Skarrow_PerformanceTest_SetTargetFrameRate(m_Test, 30, nullptr);
    Skarrow_PerformanceTest_SetResult(m_Test, PerfString("sent"), nullptr);
    Skarrow_PerformanceTest_set_TestLabel(m_Test, PerfString("sixty_fps"), nullptr);
    Skarrow_PerformanceTest_set_SendFrameTimeReport(m_Test, true, nullptr);
    Skarrow_PerformanceTest_Restore(m_Test, nullptr);
    EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), system);
    EXPECT_FALSE(Skarrow_PerformanceTest_get_TestMode(m_Test, nullptr));
    EXPECT_FALSE(Skarrow_PerformanceTest_get_Recording(m_Test, nullptr));
    EXPECT_FALSE(Skarrow_PerformanceTest_get_SendFrameTimeReport(m_Test, nullptr));
    EXPECT_FALSE(Skarrow_PerformanceTest_get_FrameRateExplicit(m_Test, nullptr));
    // The explicit 30 is gone and the automatic rate, 60 in this set-up, is the engine's target
    // again.
    EXPECT_EQ(VexelEngine_Application_get_targetFrameRate_Wrapper(nullptr), 60);
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_TestLabel(m_Test, nullptr)), "auto_rate");
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_AutoRateResult(m_Test, nullptr)), "not run");
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_SixtyResult(m_Test, nullptr)), "not run");
}

// With both kinds of run switched off, a sequence shows the summary of the current results at
// once, then restores and ends after one frame.
TEST_F(PerformanceTestTest, ASequenceWithoutRunsShowsTheSummaryAtOnce)
{
    // The scripted device takes the popup in place of a real one and keeps its title and message
    // for the checks.
    SkarrowTests_ScriptedDevice_Install(nullptr);
    Skarrow_PerformanceTest_set_RunAutoRateTest(m_Test, false, nullptr);
    Skarrow_PerformanceTest_set_RunSixtyTest(m_Test, false, nullptr);
    // Results are filed by the current rate, so "failed" stored at 30 belongs to the automatic
    // rate and "sent" stored at 60 to the 60 fps run.
    Skarrow_PerformanceTest_SetTargetFrameRate(m_Test, 30, nullptr);
    Skarrow_PerformanceTest_SetResult(m_Test, PerfString("failed"), nullptr);
    Skarrow_PerformanceTest_SetTargetFrameRate(m_Test, 60, nullptr);
    Skarrow_PerformanceTest_SetResult(m_Test, PerfString("sent"), nullptr);
    // The returned coroutine is not handed to the engine; the test steps it by hand, so each
    // MoveNext stands for one frame.
    QorvObject* routine = Skarrow_PerformanceTest_RunSequence(m_Test, false, true, nullptr);
    auto* sequence = reinterpret_cast<Skarrow_PerformanceSequence_t*>(routine);
    EXPECT_TRUE(Skarrow_PerformanceSequence_MoveNext(sequence, nullptr));
    auto* device = SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"));
    EXPECT_EQ(PerfText(device->PopupTitle), "Frame rate test");
    EXPECT_EQ(PerfText(device->PopupMessage), "Automatic rate: failed\n60 fps: sent");
    // The popup still shows the old results while the test object is already reset in the same
    // step, so the message has to be built before the restore.
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_SixtyResult(m_Test, nullptr)), "not run") << "restored";
    // The first step waited for one frame; the second finds nothing left to do and ends the
    // sequence.
    EXPECT_FALSE(Skarrow_PerformanceSequence_MoveNext(sequence, nullptr));
    SkarrowTests_ScriptedDevice_Remove(nullptr);
}

// A measured run in the game's data: the character and obstacle layers stop colliding and the
// screen stays awake while it runs for its duration of real time (the game paused meanwhile does
// not hold it); then it sends nothing for a series too short, waits, and a single sequence
// restores every setting.
class PerformanceRunTest : public PerformanceTestTest
{
protected:
    PerformanceRunTest() : PerformanceTestTest(true) {}
    void SetUp() override
    {
        PerformanceTestTest::SetUp();
        // The offset below has to be worked out on the real clock, so any replaced one is removed
        // first.
        TimeManager::SetClock(nullptr);
        // Platform time less the time since startup is the clock's value at startup; 10 is added
        // to it. With a platform time of 500 and 20 s since startup the fake clock starts at 490,
        // which reads as 10 s since startup.
        g_PerfClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&PerfClock);
        // The debug flags are static, so they are reset before and after each run to keep tests
        // apart.
        Skarrow_DebugFlags_Reset(nullptr);
    }
    void TearDown() override
    {
        // The real clock comes back before the base teardown, so nothing after this test reads the
        // frozen time.
        TimeManager::SetClock(nullptr);
        Skarrow_DebugFlags_Reset(nullptr);
        PerformanceTestTest::TearDown();
    }
};

TEST_F(PerformanceRunTest, ASingleRunLastsItsDurationAndRestoresEverything)
{
    Skarrow_Layers_t* layers = Skarrow_Layers_get_Instance(nullptr);
    ASSERT_NE(layers, nullptr);
    // Both layers must exist in the game's data, as a negative index is no layer.
    ASSERT_GE(layers->Slot4, 0);
    ASSERT_GE(layers->Slot2, 0);
    // The pair is made to collide first, so that the run's change and its undoing can both be
    // seen.
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(layers->Slot4, layers->Slot2, false, nullptr);
    // Kept to compare with after the sequence; it has to differ from the -1 that the run sets.
    const int32_t system = VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr);
    ASSERT_NE(system, -1);
    Skarrow_PerformanceTest_set_ReportAddress(PerfString(""), nullptr);
    Skarrow_PerformanceTest_set_TestDuration(m_Test, 2, nullptr);
    Skarrow_PerformanceTest_StartSequence(m_Test, true, false, nullptr);
    // The sequence does its first work within a frame, so its effects are checked after one has
    // run.
    RunFrames(1);
    EXPECT_TRUE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(layers->Slot4, layers->Slot2, nullptr));
    EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), -1);
    EXPECT_TRUE(Skarrow_PerformanceTest_get_Sampling(m_Test, nullptr));
    // 1.8 s of real time: still running.
    for (int i = 0; i < 9; ++i)
    {
        // The clock moves before the frame, so the frame sees the new time. Nine steps of 0.2 s
        // stay below the duration of 2 s.
        g_PerfClock += 0.2;
        RunFrames(1);
    }
    EXPECT_TRUE(Skarrow_PerformanceTest_get_Sampling(m_Test, nullptr));
    // Three more steps bring the total to 2.4 s, past the end of the run.
    for (int i = 0; i < 3; ++i)
    {
        g_PerfClock += 0.2;
        RunFrames(1);
    }
    EXPECT_FALSE(Skarrow_PerformanceTest_get_Sampling(m_Test, nullptr)) << "the samples are finished";
    EXPECT_TRUE(Skarrow_PerformanceTest_get_TestMode(m_Test, nullptr)) << "during the wait after the run";
    // The limit of 200 steps, 40 s on the fake clock, keeps a sequence that never ends from
    // hanging the test; the check after the loop fails instead.
    for (int i = 0; i < 200 && Skarrow_PerformanceTest_get_TestMode(m_Test, nullptr); ++i)
    {
        g_PerfClock += 0.2;
        RunFrames(1);
    }
    EXPECT_FALSE(Skarrow_PerformanceTest_get_TestMode(m_Test, nullptr));
    EXPECT_FALSE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(layers->Slot4, layers->Slot2, nullptr));
    EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), system);
    EXPECT_EQ(VexelEngine_Application_get_targetFrameRate_Wrapper(nullptr), 60);
    // Nothing was sent for so short a run, so no result was set.
    EXPECT_EQ(PerfText(Skarrow_PerformanceTest_get_AutoRateResult(m_Test, nullptr)), "not run");
}

// The debug menu's button: the first press starts the sequence; a press while its run records
// only logs that a test runs, and no second sequence follows the first.
TEST_F(PerformanceRunTest, TheDebugMenuButtonStartsOneSequenceAndRefusesASecondWhileOneRuns)
{
    Skarrow_PerformanceTest_set_ReportAddress(PerfString(""), nullptr);
    Skarrow_PerformanceTest_set_TestDuration(m_Test, 2, nullptr);
    // Leaves the sequence with a single run, so any later one would have to come from the second
    // press.
    Skarrow_PerformanceTest_set_RunSixtyTest(m_Test, false, nullptr);
    auto* button = reinterpret_cast<Skarrow_PerformanceTestButton_t*>(
        NewObjectWith("FrameRateButton", GameClass("PerformanceTestButton")));
    ASSERT_NE(button, nullptr);
    Skarrow_PerformanceTestButton_OnClick(button, nullptr);
    RunFrames(1);
    EXPECT_TRUE(Skarrow_PerformanceTest_get_Recording(m_Test, nullptr));
    EXPECT_TRUE(Skarrow_PerformanceTest_get_Sampling(m_Test, nullptr));
    // Checked before the second press, so the message found after it can only come from that
    // press.
    EXPECT_FALSE(m_Log.Contains("PerformanceTestButton: the frame-rate test runs already"));
    Skarrow_PerformanceTestButton_OnClick(button, nullptr);
    EXPECT_TRUE(m_Log.Contains("PerformanceTestButton: the frame-rate test runs already"));
    // Waits until test mode and recording are both off, for 300 steps or 60 s of fake time at
    // most.
    for (int i = 0; i < 300 && (Skarrow_PerformanceTest_get_TestMode(m_Test, nullptr) ||
                                Skarrow_PerformanceTest_get_Recording(m_Test, nullptr));
         ++i)
    {
        g_PerfClock += 0.2;
        RunFrames(1);
    }
    EXPECT_FALSE(Skarrow_PerformanceTest_get_TestMode(m_Test, nullptr));
    // No second sequence: more time passes and no run starts again.
    for (int i = 0; i < 20; ++i)
    {
        // Twenty steps of 0.2 s are 4 s, twice the length of a run.
        g_PerfClock += 0.2;
        RunFrames(1);
    }
    EXPECT_FALSE(Skarrow_PerformanceTest_get_TestMode(m_Test, nullptr));
    EXPECT_FALSE(Skarrow_PerformanceTest_get_Recording(m_Test, nullptr));
}
} // namespace
