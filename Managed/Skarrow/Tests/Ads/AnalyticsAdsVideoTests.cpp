// The analytics network's video provider: its load time in steps of half a second (plain values),
// and in the running engine over the stand-in wrapper, whose fake network answers through the
// engine's message queue: the poll limit, one load at a time, the report once per load, the fetch
// error's text and the show before the start.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Ads/AdLoadTiming.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/InterstitialAdBridges.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AnalyticsAdsVideoProvider.h"
#include "Skarrow/FlurryAdsPlugin.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "SkarrowTests/VideoProbe.h"
#include "mscorlib/Action.h"

namespace AnalyticsAdsVideoTesting
{
// The cases follow one sum: now minus start minus paused, doubled, rounded to a whole number with
// ties going to the even one, then halved. For 20, 15 and 2.7 that is 2.3, doubled 4.6, rounded 5,
// halved 2.5.
TEST(AdLoadTiming, TheLoadTimeGoesInHalfSecondStepsWithHalvesToTheEvenStep)
{
    struct Case
    {
        float now;
        float start;
        float paused;
        double seconds;
        const char* text;
    };
    // The tie cases use 12.25, 12.75 and 11.25 because a float holds these exactly, so the doubled
    // value is a true half. A start such as 12.3f is not exact, but its 4.6 lies far enough from a
    // tie for the error not to matter.
    const Case cases[] = {
        {12.3f, 10.0f, 0.0f, 2.5, "2.5"},  // 4.6 half-seconds round up
        {12.25f, 10.0f, 0.0f, 2.0, "2"},   // 4.5 goes to the even 4
        {12.75f, 10.0f, 0.0f, 3.0, "3"},   // 5.5 goes to the even 6
        {11.25f, 10.0f, 0.0f, 1.0, "1"},   // 2.5 goes to the even 2
        {20.0f, 15.0f, 2.7f, 2.5, "2.5"},  // the paused time leaves the load time
        {10.1f, 10.0f, 0.0f, 0.0, "0"},    // below a quarter second
        {10.0f, 10.0f, 0.3f, -0.5, "-0.5"} // a pause longer than the measure
    };
    for (const Case& c : cases)
    {
        const double seconds = adloadtiming::HalfSecondSteps(c.now, c.start, c.paused);
        EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.now << " - " << c.start;
        // The text has no trailing ".0": 2.0 is written as "2", while 2.5 and -0.5 keep their
        // fraction.
        EXPECT_EQ(adloadtiming::SecondsText(seconds), c.text);
    }
}

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// Each event of the provider appends its name and a semicolon to one shared record, so a test
// compares the whole sequence, order and repeats included, with a single string. A typical test
// initializes the provider, sets the poll limit, starts a load, runs frames until something is
// recorded and then takes the record.
class AnalyticsAdsVideoTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        // The ad space in this text, space-3, is the one the network is expected to be started
        // with. Forget comes after the new text and before the provider is first used.
        Skarrow_AdConfig_set_Identifiers(Text("AdConfigIos.FlurryAdsKey=space-3"), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
        Skarrow_FlurryAdsPlugin_ResetForTests(nullptr);
        // The resets come before the instance is taken below, so m_Provider and the handlers added
        // to it belong to the provider that the test drives.
        Skarrow_AnalyticsAdsVideoProvider_ResetForTests(nullptr);
        fakeads::Reset();
        SkarrowAnalyticsRecording::Start();
        SkarrowTestRecord::Calls().clear();
        m_Provider = Skarrow_AnalyticsAdsVideoProvider_get_Instance(nullptr);
        // The load-time events are expected to carry this name at the front of their key, as in
        // FlurryReadySeconds.
        Skarrow_AnalyticsAdsVideoProvider_set_Name(m_Provider, Text("Flurry"), nullptr);
        Skarrow_VideoAdProvider_t* base = Base();
        Skarrow_VideoAdProvider_add_Loaded(base, Named("loaded"), nullptr);
        Skarrow_VideoAdProvider_add_Unavailable(base, Named("unavailable"), nullptr);
        Skarrow_VideoAdProvider_add_Started(base, Named("started"), nullptr);
        Skarrow_VideoAdProvider_add_Closed(base, Named("closed"), nullptr);
        Skarrow_VideoAdProvider_add_Rewarded(base, Named("rewarded"), nullptr);
        // The failed event also passes a text, so it needs another kind of probe. It is recorded
        // as failed(text); and, with an empty text, as failed();.
        Skarrow_VideoAdProvider_add_Failed(
            base, SkarrowTests_VideoProbe_ProviderText(Text("failed"), nullptr), nullptr);
    }
    void TearDown() override
    {
        // Some tests end while a load is still waiting, for instance the one with a second start.
        // The load is stopped first, so that its routine does not run on over the reset state.
        Skarrow_AnalyticsAdsVideoProvider_StopLoading(m_Provider, nullptr);
        Skarrow_FlurryAdsPlugin_ResetForTests(nullptr);
        Skarrow_AnalyticsAdsVideoProvider_ResetForTests(nullptr);
        fakeads::Reset();
        Skarrow_AdConfig_set_Identifiers(Text(""), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    static System_Action_1_Skarrow_VideoAdProvider_t* Named(const char* name)
    {
        return SkarrowTests_VideoProbe_Provider(Text(name), nullptr);
    }
    Skarrow_VideoAdProvider_t* Base() const
    {
        // The cast relies on the provider's layout beginning with that of its base type; the
        // events and the virtual slots are reached through the base.
        return reinterpret_cast<Skarrow_VideoAdProvider_t*>(m_Provider);
    }
    // The limit travels as text through the online settings. It has to be set before StartLoading,
    // because a limit of zero already ends the load inside that call.
    static void Polls(const char* count)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                        Text("FlurryVideoPolls"), Text(count), nullptr);
    }
    // Turns of the run loop (the fake network's due answers go out) each with a frame (the engine
    // delivers them).
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The turn ends before the frame runs, so an answer that falls due in this turn is
            // delivered by the frame of the same pass. The other way round it would wait for one
            // more frame.
            bridge::EndRunLoopTurn();
            RunFrames(1);
        }
    }
    static std::string TakeCalls()
    {
        std::string calls;
        // The swap returns the record and empties it in one step, so the next expectation sees
        // just the calls made since this one.
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    static std::vector<std::string> LoadTimeEvents()
    {
        std::vector<std::string> events;
        // Other analytics events may be recorded too; the filter keeps a count of load-time
        // reports free of them.
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("VideoAdLoadTime") != std::string::npos)
                events.push_back(event);
        return events;
    }
    static size_t Fetches()
    {
        const std::vector<std::string> calls = AdSpaceStandIn::SdkCalls();
        // Counts calls that equal "fetch" exactly, so the set-up calls such as "delegate" stay out
        // of the number.
        return size_t(std::count(calls.begin(), calls.end(), std::string("fetch")));
    }
    // Runs at most the given number of frames and stops at the first recorded event, so a test
    // does not depend on which poll sees the answer. The record must be empty on entry: if
    // something is left in it, the function returns true without running a frame.
    static bool FramesUntilRecorded(int32_t frames)
    {
        for (int32_t i = 0; i < frames && SkarrowTestRecord::Calls().empty(); ++i)
            Frames(1);
        return !SkarrowTestRecord::Calls().empty();
    }
    // The result tells whether a load was already under way, not whether this call succeeded:
    // false for the call that starts one, true for a call made during it.
    bool StartLoading() { return Skarrow_AnalyticsAdsVideoProvider_StartLoading(m_Provider, nullptr); }

    Skarrow_AnalyticsAdsVideoProvider_t* m_Provider = nullptr;
};

TEST_F(AnalyticsAdsVideoTest, InitializeStartsTheNetworkOnceWithTheAdSpace)
{
    EXPECT_TRUE(Skarrow_AnalyticsAdsVideoProvider_IsAvailable(nullptr));
    EXPECT_TRUE(Skarrow_AnalyticsAdsVideoProvider_Initialize(m_Provider, nullptr));
    // The second call also reports success, yet the list below holds one set of start-up calls, so
    // a repeat costs nothing and reaches the network no second time.
    EXPECT_TRUE(Skarrow_AnalyticsAdsVideoProvider_Initialize(m_Provider, nullptr));
    EXPECT_EQ(AdSpaceStandIn::SdkCalls(), (std::vector<std::string>{"interstitial space-3", "delegate", "targeting"}));
    EXPECT_EQ(Skarrow_AnalyticsAdsVideoProvider_get_Priority(m_Provider, nullptr), 4);
    EXPECT_EQ(Skarrow_AnalyticsAdsVideoProvider_get_Weight(m_Provider, nullptr), 10);
}

TEST_F(AnalyticsAdsVideoTest, ShowBeforeInitializeLogsAnErrorAndShowsNothing)
{
    EXPECT_FALSE(Skarrow_AnalyticsAdsVideoProvider_Show(m_Provider, nullptr));
    EXPECT_TRUE(m_Log.Contains("AnalyticsAdsVideoProvider: Show before Initialize"));
    // Not even a failed attempt reaches the network: the show is turned down before any call to
    // it.
    EXPECT_TRUE(AdSpaceStandIn::SdkCalls().empty());
}

TEST_F(AnalyticsAdsVideoTest, APollLimitOfZeroTimesOutAtOnceAfterAskingForAnAd)
{
    ASSERT_TRUE(Skarrow_AnalyticsAdsVideoProvider_Initialize(m_Provider, nullptr));
    Polls("0");
    // False means that this call started the load, although with a limit of zero the load is over
    // by the time it returns. No frame has run when the event is checked below.
    EXPECT_FALSE(StartLoading());
    EXPECT_EQ(TakeCalls(), "unavailable;");
    // The fetch goes out before the limit is looked at, so even a limit of zero asks the network
    // once.
    EXPECT_EQ(Fetches(), 1u);
    EXPECT_FALSE(Skarrow_AnalyticsAdsVideoProvider_get_IsLoading(m_Provider, nullptr));
    EXPECT_TRUE(LoadTimeEvents().empty()) << "a time-out reports no load time";
    // The lowest float marks a timer that is not running. Zero would not do for that, since it can
    // be a real point in time.
    EXPECT_FLOAT_EQ(Skarrow_AnalyticsAdsVideoProvider_get_StartTime(m_Provider, nullptr), -3.4028235e38f);
}

TEST_F(AnalyticsAdsVideoTest, ASecondStartWhileLoadingStartsNothing)
{
    ASSERT_TRUE(Skarrow_AnalyticsAdsVideoProvider_Initialize(m_Provider, nullptr));
    // No frame runs in this test, so the load stays pending for as long as the checks need it.
    Polls("5");
    EXPECT_FALSE(StartLoading());
    // Comparing the routine before and after the second call shows that the first one was kept,
    // not stopped and replaced.
    QorvObject* routine = m_Provider->loadRoutine;
    EXPECT_TRUE(StartLoading()) << "it was loading";
    EXPECT_EQ(m_Provider->loadRoutine, routine);
    EXPECT_EQ(Fetches(), 1u);
    EXPECT_TRUE(Skarrow_AnalyticsAdsVideoProvider_get_IsLoading(m_Provider, nullptr));
}

TEST_F(AnalyticsAdsVideoTest, AFetchedAdIsLoadedAndItsLoadTimeReportedOnce)
{
    ASSERT_TRUE(Skarrow_AnalyticsAdsVideoProvider_Initialize(m_Provider, nullptr));
    Polls("5");
    EXPECT_FALSE(StartLoading());
    ASSERT_TRUE(FramesUntilRecorded(20));
    EXPECT_EQ(TakeCalls(), "loaded;");
    EXPECT_FALSE(Skarrow_AnalyticsAdsVideoProvider_get_IsLoading(m_Provider, nullptr));
    const std::vector<std::string> events = LoadTimeEvents();
    ASSERT_EQ(events.size(), 1u);
    // The key is made up of the provider's name, the outcome and the word Seconds; a failed fetch
    // gives FlurryFailedSeconds instead.
    EXPECT_NE(events[0].find("FlurryReadySeconds"), std::string::npos) << events[0];
    // A second report of the same load sends nothing; a new measure does.
    Skarrow_AnalyticsAdsVideoProvider_ReportDuration(m_Provider, Text("Ready"), nullptr);
    EXPECT_EQ(LoadTimeEvents().size(), 1u);
    // A report belongs to a measure, not to an ad: after the timer is reset, one more is sent
    // although nothing was fetched again.
    Skarrow_AnalyticsAdsVideoProvider_ResetTimer(m_Provider, nullptr);
    Skarrow_AnalyticsAdsVideoProvider_ReportDuration(m_Provider, Text("Ready"), nullptr);
    EXPECT_EQ(LoadTimeEvents().size(), 2u);
}

TEST_F(AnalyticsAdsVideoTest, AFailedFetchPassesItsTextOnlyWithTheMarker)
{
    ASSERT_TRUE(Skarrow_AnalyticsAdsVideoProvider_Initialize(m_Provider, nullptr));
    Polls("5");
    // The script has to be in place before StartLoading, because the fetch is asked for within
    // that call.
    fakeads::ScriptLoad(AdSpaceStandIn::kAdSpaceNetwork, {false, "12", 1});
    EXPECT_FALSE(StartLoading());
    ASSERT_TRUE(FramesUntilRecorded(20));
    // The scripted text 12 arrives with "fetch" in front of it, and a text with that marker is
    // passed on to the handlers.
    EXPECT_EQ(TakeCalls(), "failed(fetch12);");
    EXPECT_FALSE(Skarrow_AnalyticsAdsVideoProvider_get_IsLoading(m_Provider, nullptr));
    ASSERT_EQ(LoadTimeEvents().size(), 1u);
    EXPECT_NE(LoadTimeEvents()[0].find("FlurryFailedSeconds"), std::string::npos);
    // Called directly, past the network, to hand over a text without the marker. The failure is
    // still raised, but its text is dropped, hence the empty brackets.
    Skarrow_AnalyticsAdsVideoProvider_OnFetchFailed(m_Provider, Text("timed out"), nullptr);
    EXPECT_EQ(TakeCalls(), "failed();");
}

TEST_F(AnalyticsAdsVideoTest, TheShowRaisesStartedRewardedAndClosed)
{
    ASSERT_TRUE(Skarrow_AnalyticsAdsVideoProvider_Initialize(m_Provider, nullptr));
    Polls("5");
    StartLoading();
    ASSERT_TRUE(FramesUntilRecorded(20));
    EXPECT_EQ(TakeCalls(), "loaded;");
    EXPECT_TRUE(Skarrow_AnalyticsAdsVideoProvider_Show(m_Provider, nullptr));
    // The loop waits for "closed" by name. FramesUntilRecorded would stop at "started", the first
    // event of a show, and the sequence would be cut short.
    for (int32_t i = 0; i < 20 && SkarrowTestRecord::Calls().find("closed") == std::string::npos; ++i)
        Frames(1);
    // This provider raises the reward before the close, whereas the location network's provider
    // raises it after.
    EXPECT_EQ(TakeCalls(), "started;rewarded;closed;");
}

// The paused time between a pause and its resume leaves the measure.
TEST_F(AnalyticsAdsVideoTest, APauseAddsItsLengthToThePausedTotal)
{
    Skarrow_AnalyticsAdsVideoProvider_ResetTimer(m_Provider, nullptr);
    // Goes through the virtual slot of the base type, so the provider's own override runs.
    qorv::codegen::CallVirtual<void>(Base(), Skarrow_VideoAdProvider_OnPause_Slot);
    Frames(3);
    qorv::codegen::CallVirtual<void>(Base(), Skarrow_VideoAdProvider_OnResume_Slot);
    // How long three frames take is not fixed, so the length is checked for its sign here and
    // against its two ends below.
    EXPECT_GE(Skarrow_AnalyticsAdsVideoProvider_get_PausedTotal(m_Provider, nullptr), 0.0f);
    // An exact comparison of floats holds here because the total starts at zero and a single pause
    // is added: the sum is the very difference computed on the right.
    EXPECT_EQ(m_Provider->pausedTotal, m_Provider->pauseEnd - m_Provider->pauseStart);
    Skarrow_AnalyticsAdsVideoProvider_ClearTimer(m_Provider, nullptr);
    EXPECT_EQ(Skarrow_AnalyticsAdsVideoProvider_get_PausedTotal(m_Provider, nullptr), 0.0f);
}
} // namespace AnalyticsAdsVideoTesting
