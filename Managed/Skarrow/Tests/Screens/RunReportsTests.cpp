// The per-run frame-rate and boost reports on a test clock: the run's seconds, frame rate and
// bucket, the pauses that do not count, the resets that report nothing, and the boost report with
// its one skipped reset, read back from the analytics bridge's record.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Input/TimeManager.h"
#include "Skarrow/AnalyticsEventBuilder.h"
#include "Skarrow/AnalyticsIntegrationController.h"
#include "Managed/Skarrow/Tests/Screens/ItemButtonsTestSupport.h"
#include "Skarrow/FrameRateSampler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RunBoostReport.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
double g_ReportClock = 0.0;
double ReportClock()
{
    return g_ReportClock;
}

std::string Utf8(QorvString* text)
{
    std::string out;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out += char(text->chars[i]);
    return out;
}

class RunReports : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_ReportClock = 200.0;
        TimeManager::SetClock(&ReportClock);
        SkarrowUIScreenTest::SetUp();
        SkarrowAnalyticsRecording::Start();
        Skarrow_FrameRateSampler_set_LastAverageFps(0, nullptr);
        Skarrow_FrameRateSampler_set_LastRunSeconds(0, nullptr);
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    Skarrow_FrameRateSampler_t* MakeSampler()
    {
        auto* sampler = AddScript<Skarrow_FrameRateSampler_t>(Make("Sampler"), GameClass("FrameRateSampler"));
        sampler->gpuName = qorv::codegen::NewString("llvmpipe");
        return sampler;
    }
    // The pipeline taking part, so that a run-summary request (kind 0) leaves the builder's
    // summary pending; whether one was requested since the last call.
    void TakePart(bool on)
    {
        auto* controller =
            Skarrow_AnalyticsIntegrationController_Statics(GameClass("AnalyticsIntegrationController"));
        controller->initialized = on;
        controller->enabled = on;
        TakeSummaryRequest();
    }
    bool TakeSummaryRequest()
    {
        auto* builder = Skarrow_AnalyticsEventBuilder_Statics(GameClass("AnalyticsEventBuilder"));
        const bool requested = builder->summaryRoutine != nullptr;
        if (requested)
            Skarrow_AnalyticsEventBuilder_ClearPendingSummary(builder->summaryRoutine, nullptr);
        return requested;
    }
};

// Value to bucket with a step of 6: ten buckets from 0, the last for everything above 54.
TEST_F(RunReports, TheBucketTextHasTenBucketsOfSixFramesPerSecond)
{
    struct Case
    {
        int32_t value;
        const char* bucket;
    };
    for (const Case& c :
         {Case{1, "0 to 6"}, Case{6, "0 to 6"}, Case{7, "6 to 12"}, Case{12, "6 to 12"}, Case{20, "18 to 24"},
          Case{49, "48 to 54"}, Case{54, "48 to 54"}, Case{55, "54 to 60"}, Case{57, "54 to 60"},
          Case{1000, "54 to 60"}, Case{0, "0 to 6"}})
        EXPECT_EQ(Utf8(Skarrow_FrameRateSampler_GetBucketText(c.value, 6, nullptr)), c.bucket) << c.value;
}

// 30.2 s with 4 s of game pause and 1,560 frames: 27 s (the ceiling of 26.2), 57 fps, bucket
// "54 to 60"; 0.4 s with 20 frames: 1 s, 20 fps; a reset with no frames reports nothing.
TEST_F(RunReports, EachRunReportsItsFrameRateBucketAndDevice)
{
    Skarrow_FrameRateSampler_t* sampler = MakeSampler();
    Skarrow_FrameRateSampler_StopAndReport(sampler, nullptr);
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty()) << "the reset before the first run";
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastRunSeconds(nullptr), 0);
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastAverageFps(nullptr), 0);

    Skarrow_FrameRateSampler_StartSampling(sampler, nullptr);
    g_ReportClock += 10.0;
    Skarrow_FrameRateSampler_OnRunPauseChanged(sampler, true, nullptr);
    // The application goes to the background inside the game pause: ignored, both ways.
    Skarrow_FrameRateSampler_OnApplicationPause(sampler, true, nullptr);
    g_ReportClock += 3.0;
    Skarrow_FrameRateSampler_OnApplicationPause(sampler, false, nullptr);
    EXPECT_TRUE(sampler->paused) << "the game pause still holds";
    g_ReportClock += 1.0;
    Skarrow_FrameRateSampler_OnRunPauseChanged(sampler, false, nullptr);
    sampler->frameCount = 1560;
    g_ReportClock += 16.2;
    Skarrow_FrameRateSampler_StopAndReport(sampler, nullptr);
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastRunSeconds(nullptr), 27);
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastAverageFps(nullptr), 57);
    EXPECT_EQ(SkarrowAnalyticsRecording::Events(),
              (std::vector<std::string>{"LogEvent(RunFrameRate, {\"fps_54 to 60\":\"gpu_llvmpipe\"})"}));

    AnalyticsBridgeRecord::Clear();
    Skarrow_FrameRateSampler_StartSampling(sampler, nullptr);
    for (int32_t i = 0; i < 20; ++i)
        Skarrow_FrameRateSampler_Update(sampler, nullptr);
    g_ReportClock += 0.4;
    Skarrow_FrameRateSampler_StopAndReport(sampler, nullptr);
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastRunSeconds(nullptr), 1);
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastAverageFps(nullptr), 20);
    EXPECT_EQ(SkarrowAnalyticsRecording::Events(),
              (std::vector<std::string>{"LogEvent(RunFrameRate, {\"fps_18 to 24\":\"gpu_llvmpipe\"})"}));

    AnalyticsBridgeRecord::Clear();
    Skarrow_FrameRateSampler_StartSampling(sampler, nullptr);
    g_ReportClock += 5.0;
    Skarrow_FrameRateSampler_StopAndReport(sampler, nullptr);
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty()) << "no frames, no report";
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastAverageFps(nullptr), 0);
}

// A background pause while the run is not paused counts as paused time until its own return, and
// frames of that time are not counted.
TEST_F(RunReports, TimeInTheBackgroundIsNotRunTime)
{
    Skarrow_FrameRateSampler_t* sampler = MakeSampler();
    Skarrow_FrameRateSampler_StartSampling(sampler, nullptr);
    g_ReportClock += 2.0;
    Skarrow_FrameRateSampler_OnApplicationPause(sampler, true, nullptr);
    Skarrow_FrameRateSampler_Update(sampler, nullptr);
    EXPECT_EQ(sampler->frameCount, 0) << "no frames while paused";
    // A game pause and resume inside the background pause are the game's own.
    g_ReportClock += 100.0;
    Skarrow_FrameRateSampler_OnApplicationPause(sampler, false, nullptr);
    EXPECT_FALSE(sampler->paused);
    for (int32_t i = 0; i < 60; ++i)
        Skarrow_FrameRateSampler_Update(sampler, nullptr);
    g_ReportClock += 1.0;
    Skarrow_FrameRateSampler_StopAndReport(sampler, nullptr);
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastRunSeconds(nullptr), 3);
    EXPECT_EQ(Skarrow_FrameRateSampler_get_LastAverageFps(nullptr), 20);
}

// The boost uses of a run are reported at its reset with the run-summary request; SkipNextReport
// skips exactly the next reset; a run without boosts reports 0 and 0.
TEST_F(RunReports, TheBoostReportSkipsExactlyOneResetWhenAsked)
{
    auto* statics = Skarrow_RunBoostReport_Statics(GameClass("RunBoostReport"));
    statics->skipNextReport = false;
    Skarrow_RunBoostReport_Init(nullptr);
    Skarrow_RunBoostReport_Init(nullptr);
    TakePart(true);

    Skarrow_RunBoostReport_OnRunStarted(nullptr);
    SkarrowItemButtonsTesting::RaiseHeadstartUsed(2);
    SkarrowItemButtonsTesting::RaiseBoosterUsed(1);
    EXPECT_EQ(Skarrow_RunBoostReport_get_HeadStartUses(nullptr), 2) << "one handler, though Init ran twice";
    Skarrow_RunBoostReport_OnRunReset(nullptr);
    EXPECT_EQ(
        SkarrowAnalyticsRecording::Events(),
        (std::vector<std::string>{"LogEvent(RunBoosts, {\"head_starts\":\"2\",\"score_boosters\":\"1\"})"}));
    EXPECT_TRUE(TakeSummaryRequest());

    AnalyticsBridgeRecord::Clear();
    Skarrow_RunBoostReport_SkipNextReport(nullptr);
    Skarrow_RunBoostReport_OnRunStarted(nullptr);
    Skarrow_RunBoostReport_OnRunReset(nullptr);
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty());
    EXPECT_FALSE(TakeSummaryRequest());
    Skarrow_RunBoostReport_OnRunReset(nullptr);
    EXPECT_EQ(
        SkarrowAnalyticsRecording::Events(),
        (std::vector<std::string>{"LogEvent(RunBoosts, {\"head_starts\":\"0\",\"score_boosters\":\"0\"})"}));
    EXPECT_TRUE(TakeSummaryRequest());
    TakePart(false);
}
} // namespace
