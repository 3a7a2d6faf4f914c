// The rewarded videos in the running engine: the manager's order of providers (a seeded integer
// draw in place of the engine's), its fall-through and late reports, the show and the reward with
// the daily keys on disk, the audio switches muted during an ad and given back, and the video
// network's provider over the stand-in network, whose answers come through the engine's message
// queue. The tests' providers (SkarrowTests.ScriptedVideoProvider) script failures and time-outs.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/Tests/Store/PendingRewardSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/VideoAdBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AudioBackup.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/VideoAdsPresenter.h"
#include "Skarrow/VungleAds.h"
#include "Skarrow/VungleVideoProvider.h"
#include "SkarrowTests/AdEventProbe.h"
#include "SkarrowTests/VideoProbe.h"
#include "SkarrowTests/ScriptedVideoProvider.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "Libraries/libqorv/utils/StringUtils.h"

// Drives the ads manager with providers that a test registers itself and then makes report
// loading, failure, start, close or reward by hand. Providers, event probes and the requests to
// the screens write into one shared text, and a test compares that text with the expected
// sequence, so it empties the text before the step it wants to observe. The first fixture puts
// static state back before and after a test and swaps the engine's random function for a seeded
// one. The second fixture builds on it and calls the Vungle provider directly, with probes on its
// events in place of the manager. Analytics events are recorded separately and looked up by the
// start of their name.
extern "C" int32_t VexelEngine_Random_RandomRangeInt(int32_t min, int32_t max);

namespace VideoAdsTesting
{
using Manager = Skarrow_VideoAdsManager_t;
using Scripted = SkarrowTests_ScriptedVideoProvider_t;
using Provider = Skarrow_VideoAdProvider_t;
using ProviderList = System_Collections_Generic_List_1_Skarrow_VideoAdProvider_t;
using ProviderListOps = qorv::corlib::ListOps<ProviderList, Provider*>;

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// A null string becomes the word null, so a comparison that fails tells it apart from an empty
// string.
std::string Utf8Of(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The engine's integer range drawn from a seeded generator: [min, max), min when the range is empty.
struct SeededDraw
{
    static int32_t Draw(int32_t min, int32_t max)
    {
        // The guard has to come before the distribution, which requires its lower bound not to
        // exceed its upper one: Draw(4, 4) would otherwise ask for the range 4 to 3.
        if (max <= min)
            return min;
        // The standard distribution includes both ends, so the upper end is max - 1: Draw(0, 4)
        // gives 0, 1, 2 or 3.
        return std::uniform_int_distribution<int32_t>(min, max - 1)(Generator());
    }
    // One generator lives in a function-local static because Draw is registered as a plain
    // function address and has no object to keep its state in. Seeding it therefore settles the
    // draws that follow.
    static std::mt19937& Generator()
    {
        static std::mt19937 generator;
        return generator;
    }
};

System_DateTime_t Date(int32_t year, int32_t month, int32_t day, int32_t hour)
{
    System_DateTime_t date{};
    // Minutes and seconds are 0, and the last number is DateTimeKind.Utc, so the date carries the
    // UTC mark and not that of a local time.
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(&date, year, month, day,
                                                                                 hour, 0, 0, 1, nullptr);
    return date;
}

class VideoAdsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The engine set-up of the base class runs first and its tear-down runs last, so the calls
        // in between have a running engine on both sides.
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        SkarrowTestAgeGate::Lift();
        Skarrow_DebugFlags_Reset(nullptr);
        // Category 2 leaves the whole provider list in use, which the tests with several providers
        // rely on. Category 0 cuts the list to its first entry.
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        Skarrow_VideoAdsManager_ClearTestProviders(nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_VungleAds_ResetForTests(nullptr);
        VideoAdStandIn::Reset();
        SkarrowAnalyticsRecording::Start();
        // Seeding in each set-up makes the draws of a test independent of the tests that ran
        // before it, so a statistical check gives the same result alone and in the full run.
        SeededDraw::Generator().seed(20270101);
        // The name is the engine's own binding, so script code that asks for a random integer
        // reaches Draw without knowing of it. The registration outlives the test unless it is
        // replaced.
        Scripting::RegisterInternalCall("VexelEngine.Random::RandomRangeInt",
                                        reinterpret_cast<const void*>(&SeededDraw::Draw));
        // Cleared at the end, so that nothing the steps above may have recorded appears in the
        // first comparison of a test.
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        // Binds the name to the engine's function again. Without this, later tests of the same
        // process would go on drawing from the seeded generator.
        Scripting::RegisterInternalCall("VexelEngine.Random::RandomRangeInt",
                                        reinterpret_cast<const void*>(&VexelEngine_Random_RandomRangeInt));
        Skarrow_VideoAdsManager_ClearTestProviders(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        Skarrow_VungleAds_ResetForTests(nullptr);
        Skarrow_DebugFlags_Reset(nullptr);
        // The Vungle fixture sets identifiers in its set-up and has no tear-down of its own, so
        // they are emptied here for both fixtures.
        Skarrow_AdConfig_set_Identifiers(Text(""), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
        VideoAdStandIn::Reset();
        SkarrowTestAgeGate::Lift();
        SetRuntimePlatformForTests(-1);
        // Several tests end with a pending reward recorded, which must not reach the next test.
        // The tests also compare with a count taken beforehand instead of an absolute number.
        SkarrowTestPendingRewards::RemoveAll(GameClass("PendingRewards"));
        SkarrowEngineTest::TearDown();
    }

    // The instance is asked for on each call and not kept, so a test that resets the manager
    // midway does not go on with an old pointer.
    static Manager* M() { return Skarrow_VideoAdsManager_get_Instance(nullptr); }
    static void SetSetting(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), Text(value),
                                        nullptr);
    }
    // A registered test provider.
    static Scripted* Add(const char* name, int32_t priority, int32_t weight)
    {
        auto* provider = qorv::codegen::New<Scripted>(TestClass("ScriptedVideoProvider"));
        // The name is what the VideoAdsProviders setting refers to, the priority picks the group
        // and the weight the chance within the group. Registering alone does not put a provider in
        // the list: the setting must name it as well.
        SkarrowTests_ScriptedVideoProvider_ctor(provider, Text(name), priority, weight, nullptr);
        Skarrow_VideoAdsManager_RegisterTestProvider(reinterpret_cast<Provider*>(provider), nullptr);
        return provider;
    }
    static std::vector<std::string> Names(ProviderList* list)
    {
        std::vector<std::string> names;
        // A null list reads as an empty one, so a case that expects no names accepts either.
        if (list == nullptr)
            return names;
        for (int32_t i = 0; i < ProviderListOps::Count(list); ++i)
            names.push_back(Utf8Of(qorv::codegen::CallVirtual<QorvString*>(
                ProviderListOps::Get(list, i), Skarrow_VideoAdProvider_get_Name_Slot)));
        return names;
    }
    static std::string Current()
    {
        Provider* provider = Skarrow_VideoAdsManager_get_CurrentProvider(M(), nullptr);
        return provider == nullptr ? "none"
                                   : Utf8Of(qorv::codegen::CallVirtual<QorvString*>(
                                         provider, Skarrow_VideoAdProvider_get_Name_Slot));
    }
    // The values as the tests meet them: 0 before a request has found a provider, 1 while a
    // request is going, 2 with an ad loaded and 3 after the last provider has failed.
    static int32_t State() { return Skarrow_VideoAdsManager_get_State(M(), nullptr); }
    // The mode is 2 from a provider's start report until its close report, and 1 for an enabled
    // manager with no ad on the screen.
    static int32_t Mode() { return Skarrow_VideoAdsManager_get_Mode(M(), nullptr); }
    static std::string TakeCalls()
    {
        std::string calls;
        // Swapping with an empty string returns the record and clears it in one step, so two calls
        // in a row never return the same entry twice.
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // One provider "A" started, the screens' requests followed, the server time at 9:00 of a fixed
    // day; the calls made until then taken.
    Scripted* StartOnServerDay()
    {
        Scripted* a = Add("A", 1, 1);
        Start("A");
        FollowRequests();
        Skarrow_PlayerProfile_set_ServerTime(SkarrowProfileFacts::Profile(), Date(2027, 3, 4, 9), nullptr);
        // Drops "A.initialize;A.load;" from the start, so the first comparison in the test begins
        // with the reward.
        TakeCalls();
        return a;
    }
    static int32_t Keys()
    {
        // Goes through get_Instance, so once a test has dropped the static instance this reads the
        // profile that takes its place.
        return Skarrow_PlayerProfile_get_Keys(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    }
    static std::vector<std::string> EventsNamed(const std::string& prefix)
    {
        std::vector<std::string> events;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.rfind("LogEvent(" + prefix, 0) == 0)
                events.push_back(event);
        return events;
    }
    // Enabled over the list of the setting, with an ad requested.
    static void Start(const char* providers)
    {
        // The setting comes before Enable, because enabling chooses the provider from it. Enabled
        // without the setting, the manager has none, and the request that follows leads nowhere.
        SetSetting("VideoAdsProviders", providers);
        Skarrow_VideoAdsManager_Enable(M(), nullptr);
        Skarrow_VideoAdsManager_RequestAd(M(), nullptr);
    }
    // The manager's requests to the screens, recorded as "popup(<amount>);", "pending;" and "panel;".
    static void FollowRequests()
    {
        Skarrow_VideoAdsManager_add_RewardPopupDue(SkarrowTests_VideoProbe_Number(Text("popup"), nullptr),
                                                   nullptr);
        Skarrow_VideoAdsManager_add_PendingRewardPopupDue(
            SkarrowTests_AdEventProbe_Plain(Text("pending"), nullptr), nullptr);
        Skarrow_VideoAdsManager_add_WaitPanelDone(SkarrowTests_AdEventProbe_Plain(Text("panel"), nullptr),
                                                  nullptr);
    }
    // Frames until the condition holds or the seconds of real time have passed.
    template <class Condition> static bool FramesUntil(Condition&& condition, double seconds)
    {
        // A steady clock is used because it does not jump when the system time is changed, and
        // real time because the waits under test have limits in seconds, not in frames.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline. One that already holds returns true without
        // running a frame, and one met by the last frame still counts even if that frame ran past
        // the limit.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            RunFrames(1);
        }
        return true;
    }
};

// --- the order ---------------------------------------------------------------------------------------

TEST_F(VideoAdsTest, WithoutTheProviderSettingTheManagerEnablesWithoutProviderAndShowsNothing)
{
    Skarrow_VideoAdsManager_Enable(M(), nullptr);
    EXPECT_TRUE(Skarrow_VideoAdsManager_get_IsEnabled(M(), nullptr));
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(Skarrow_VideoAdsManager_get_ProviderIndex(M(), nullptr), -1);
    Skarrow_VideoAdsManager_RequestAd(M(), nullptr);
    // With no provider to ask, the request leaves the state at 0. State 3 is reached when a list
    // that had providers runs out.
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(Skarrow_VideoAdsManager_ShowAd(M(), nullptr, nullptr));
    EXPECT_FALSE(Skarrow_VideoAdsManager_get_IsAdReady(M(), nullptr));
    // The attempt to show is logged once although nothing was shown.
    EXPECT_EQ(EventsNamed("VideoAdsShow").size(), 1u);
}

// Blanks around a name do not count: "Zero, Low, Minus" finds three registered providers, of which
// priorities 0 and -2 drop out and Low with 1 stays.
TEST_F(VideoAdsTest, TheListKeepsPositivePrioritiesInAscendingGroups)
{
    const struct
    {
        const char* setting;
        std::vector<std::string> expected;
    } cases[] = {
        // Priority 0 or less is never listed.
        {"Zero, Low, Minus", {"Low"}},
        // All weights 0: the list's order within a group.
        {"Z1, Z2, Z3", {"Z1", "Z2", "Z3"}},
        // Unknown and empty names find no provider.
        {"Nobody,, Low", {"Low"}},
        {"", {}},
    };
    Add("Zero", 0, 5);
    Add("Minus", -2, 5);
    Add("Low", 1, 1);
    Add("Z1", 3, 0);
    Add("Z2", 3, 0);
    Add("Z3", 3, 0);
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.setting);
        // Clears what the previous case left in the manager. The test registrations outlast this
        // reset, so the six providers are added once, ahead of the loop.
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        SetSetting("VideoAdsProviders", entry.setting);
        // Builds and orders the list without requesting an ad, and draws the order anew on each
        // call, which the repeated draws of the next tests depend on.
        Skarrow_VideoAdsManager_ChooseProvider(M(), nullptr);
        EXPECT_EQ(Names(Skarrow_VideoAdsManager_get_Providers(M(), nullptr)), entry.expected);
    }
}

TEST_F(VideoAdsTest, PriorityOneProvidersAlwaysComeBeforePriorityTwo)
{
    Add("B1", 2, 50);
    Add("A1", 1, 1);
    Add("B2", 2, 50);
    Add("A2", 1, 1);
    // The setting mixes the groups and begins with B1, and the B providers weigh 50 against 1. An
    // order taken from the setting or from weights across groups would put a B in front in some of
    // the 200 draws.
    SetSetting("VideoAdsProviders", "B1,A1,B2,A2");
    for (int draw = 0; draw < 200; ++draw)
    {
        Skarrow_VideoAdsManager_ChooseProvider(M(), nullptr);
        const std::vector<std::string> names = Names(Skarrow_VideoAdsManager_get_Providers(M(), nullptr));
        // Asserted and not merely expected, since the lines below index four names. The first
        // letter of a name tells its group.
        ASSERT_EQ(names.size(), 4u);
        EXPECT_EQ(names[0][0], 'A') << draw;
        EXPECT_EQ(names[1][0], 'A') << draw;
        EXPECT_EQ(names[2][0], 'B') << draw;
        EXPECT_EQ(names[3][0], 'B') << draw;
    }
}

// The expected share is 3 / (3 + 1) = 0.75. Over 10000 draws the standard deviation is about
// 0.0043, so the tolerance of 0.02 is more than four times that and still tells 0.75 from an even
// 0.5.
TEST_F(VideoAdsTest, WeightsThreeAndOnePutTheFirstInFrontAboutThreeQuartersOfTheDraws)
{
    Add("Heavy", 1, 3);
    Add("Light", 1, 1);
    SetSetting("VideoAdsProviders", "Heavy,Light");
    int32_t heavyFirst = 0;
    constexpr int32_t kDraws = 10000;
    for (int32_t draw = 0; draw < kDraws; ++draw)
    {
        Skarrow_VideoAdsManager_ChooseProvider(M(), nullptr);
        heavyFirst += Current() == "Heavy" ? 1 : 0;
    }
    EXPECT_NEAR(double(heavyFirst) / kDraws, 0.75, 0.02);
}

// Second is registered and named in the setting, yet it is missing from the list itself. The
// failure of First therefore finds nothing behind it and leads straight to state 3.
TEST_F(VideoAdsTest, OnTheOldestDevicesOnlyTheFirstProviderIsTried)
{
    Skarrow_DeviceInfo_OverrideCategory(0, nullptr);
    Scripted* first = Add("First", 1, 1);
    Add("Second", 2, 1);
    Start("First,Second");
    EXPECT_EQ(Names(Skarrow_VideoAdsManager_get_Providers(M(), nullptr)),
              (std::vector<std::string>{"First"}));
    TakeCalls();
    SkarrowTests_ScriptedVideoProvider_ReportFailed(first, Text(""), nullptr);
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(TakeCalls(), "First.cancel;") << "the second is never tried";
}

// --- the fall-through -------------------------------------------------------------------------------

TEST_F(VideoAdsTest, FailuresAndTimeOutsMoveToTheNextProviderUntilNoneIsLeft)
{
    // Three different priorities put each provider in a group of its own, so the order A, B, C
    // does not depend on the draw.
    Scripted* a = Add("A", 1, 1);
    Scripted* b = Add("B", 2, 1);
    Scripted* c = Add("C", 3, 1);
    // This adds the prepare step between initialize and load, which the expected calls show for B
    // and not for A.
    b->needsPreparation = true;
    Start("A,B,C");
    EXPECT_EQ(TakeCalls(), "A.initialize;A.load;");
    EXPECT_EQ(State(), 1);
    SkarrowTests_ScriptedVideoProvider_ReportFailed(a, Text("no fill"), nullptr);
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(State(), 1) << "a failure keeps the request going";
    // The provider that failed is cancelled before the next one is initialized, and an empty error
    // text further down moves on in the same way as "no fill".
    EXPECT_EQ(TakeCalls(), "A.cancel;B.initialize;B.prepare;B.load;");
    SkarrowTests_ScriptedVideoProvider_ReportUnavailable(b, nullptr);
    EXPECT_EQ(Current(), "C");
    EXPECT_EQ(State(), 1) << "so does a time-out";
    EXPECT_TRUE(EventsNamed("VideoAdsNoProvider").empty());
    SkarrowTests_ScriptedVideoProvider_ReportFailed(c, Text(""), nullptr);
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(Skarrow_VideoAdsManager_get_ProviderIndex(M(), nullptr), -1);
    // The event is logged once, when the list has run out, and not for the two failures before it.
    EXPECT_EQ(EventsNamed("VideoAdsNoProvider").size(), 1u);
    const std::vector<std::string> status = EventsNamed("VideoAdsStatus");
    ASSERT_EQ(status.size(), 3u);
    EXPECT_NE(status[0].find("\"A_load\":\"failed\",\"error\":\"no fill\""), std::string::npos) << status[0];
    EXPECT_NE(status[1].find("unavailable"), std::string::npos) << status[1];
    // B was still the current provider when it reported, so its event has no marker even though
    // the manager moves on to C because of that same report.
    EXPECT_EQ(status[1].find("_notcurrent"), std::string::npos) << status[1];

    // Reload starts again from the top.
    TakeCalls();
    Skarrow_VideoAdsManager_Reload(M(), nullptr);
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(TakeCalls(), "A.load;") << "A is initialized already";
}

TEST_F(VideoAdsTest, LateReportsOfAFormerProviderOnlyLogAnalyticsWithTheMarker)
{
    Scripted* a = Add("A", 1, 1);
    Add("B", 2, 1);
    Start("A,B");
    SkarrowTests_ScriptedVideoProvider_ReportFailed(a, Text(""), nullptr);
    ASSERT_EQ(Current(), "B");
    // With this probe attached, a late loaded report that got through to the manager's listeners
    // would appear in the record as "adLoaded;".
    Skarrow_VideoAdsManager_add_AdLoaded(M(), SkarrowTests_AdEventProbe_Plain(Text("adLoaded"), nullptr),
                                         nullptr);
    FollowRequests();
    const int32_t keys = Keys();
    TakeCalls();
    // The failure of A above has logged a status event of its own. Clearing here leaves the events
    // of the late reports alone to be counted.
    AnalyticsBridgeRecord::Clear();
    SkarrowTests_ScriptedVideoProvider_ReportLoaded(a, nullptr);
    SkarrowTests_ScriptedVideoProvider_ReportUnavailable(a, nullptr);
    SkarrowTests_ScriptedVideoProvider_ReportStarted(a, nullptr);
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(Keys(), keys) << "a late reward grants nothing";
    EXPECT_EQ(TakeCalls(), "") << "no event, no request to the screens, no provider call";
    const std::vector<std::string> status = EventsNamed("VideoAdsStatus");
    // Four late reports come in, and three of them leave a status event.
    ASSERT_EQ(status.size(), 3u);
    for (const std::string& event : status)
        EXPECT_NE(event.find("_notcurrent"), std::string::npos) << event;
}

// Another subscription that comes between an add's read of the AdLoaded list and its swap: the swap
// fails, the add reads again, and neither handler is lost.
TEST_F(VideoAdsTest, ASubscriptionBetweenTheReadAndTheSwapOfAnotherKeepsBoth)
{
    Scripted* a = Add("A", 1, 1);
    Start("A");
    System_Action_t* first = SkarrowTests_AdEventProbe_Plain(Text("first"), nullptr);
    System_Action_t* second = SkarrowTests_AdEventProbe_Plain(Text("second"), nullptr);
    int32_t attempts = 0;
    // The field is changed here through the same swap helper, with a function that computes the
    // new list from the one it has seen. Pass one sees a list without either probe, and adding
    // second inside it makes that view stale. Pass two sees the list with second and appends
    // first.
    SkarrowEvents::Swap(M()->adLoaded,
                        [&](QorvDelegate* seen)
                        {
                            // The interference happens in the first pass alone. Repeated in each
                            // pass, it would make each swap fail and the loop would not end.
                            if (attempts++ == 0)
                                Skarrow_VideoAdsManager_add_AdLoaded(M(), second, nullptr);
                            return qorv::codegen::CombineDelegates(seen,
                                                                   reinterpret_cast<QorvDelegate*>(first));
                        });
    EXPECT_EQ(attempts, 2) << "the first swap saw a list that had changed";
    TakeCalls();
    SkarrowTests_ScriptedVideoProvider_ReportLoaded(a, nullptr);
    // Handlers run in the order of the list, so second, which got in during the failed pass, comes
    // ahead of first.
    EXPECT_EQ(TakeCalls(), "second;first;");
}

// --- show and reward --------------------------------------------------------------------------------

TEST_F(VideoAdsTest, ShowAdKeepsTheLatestCallbackEvenWhenItShowsNothing)
{
    Scripted* a = Add("A", 1, 1);
    Start("A");
    System_Action_t* first = SkarrowTests_AdEventProbe_Plain(Text("first"), nullptr);
    System_Action_t* second = SkarrowTests_AdEventProbe_Plain(Text("second"), nullptr);
    EXPECT_FALSE(Skarrow_VideoAdsManager_ShowAd(M(), first, nullptr)) << "no ad is loaded";
    // The callback is stored before it is known whether an ad can be shown, so a refused show
    // still replaces an earlier callback.
    EXPECT_EQ(Skarrow_VideoAdsManager_get_RewardCallback(M(), nullptr), first);
    SkarrowTests_ScriptedVideoProvider_ReportLoaded(a, nullptr);
    EXPECT_EQ(State(), 2);
    const int32_t keys = Keys();
    EXPECT_TRUE(Skarrow_VideoAdsManager_ShowAd(M(), second, nullptr));
    EXPECT_TRUE(Skarrow_VideoAdsManager_get_IsShowing(M(), nullptr));
    TakeCalls();
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    EXPECT_EQ(TakeCalls(), "second;");
    // The callback is used once and then cleared. If it stayed, a later reward would go to this
    // caller again instead of becoming the daily one.
    EXPECT_EQ(Skarrow_VideoAdsManager_get_RewardCallback(M(), nullptr), nullptr);
    EXPECT_EQ(Keys(), keys) << "a callback's reward is the caller's";
    EXPECT_FALSE(Skarrow_VideoAdsManager_get_IsShowing(M(), nullptr));
}

TEST_F(VideoAdsTest, TwoRewardsOnOneServerDayGiveKeysOnceThenAPendingReward)
{
    Scripted* a = StartOnServerDay();
    const int32_t keys = Keys();
    const int32_t pending = Skarrow_PendingRewards_get_Count(nullptr);
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    EXPECT_EQ(Keys(), keys + 2);
    EXPECT_EQ(TakeCalls(), "popup(2);panel;") << "the daily reward's request of kind 10";
    // From 9:00 to 23:00 is the same date, so the keys are refused. The change to 0:00 below is
    // just 15 hours after the first reward and pays again: the calendar day of the server decides,
    // not 24 hours gone by.
    Skarrow_PlayerProfile_set_ServerTime(SkarrowProfileFacts::Profile(), Date(2027, 3, 4, 23), nullptr);
    EXPECT_FALSE(Skarrow_VideoAdsManager_IsRewardAvailableToday(nullptr));
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    EXPECT_EQ(Keys(), keys + 2);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), pending + 1) << "a pending reward of kind 12";
    EXPECT_EQ(TakeCalls(), "pending;panel;");
    // The next server day gives keys again.
    Skarrow_PlayerProfile_set_ServerTime(SkarrowProfileFacts::Profile(), Date(2027, 3, 5, 0), nullptr);
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    EXPECT_EQ(Keys(), keys + 4);
}

TEST_F(VideoAdsTest, ARewardAmountOfZeroRecordsAPendingReward)
{
    Scripted* a = Add("A", 1, 1);
    Start("A");
    FollowRequests();
    SetSetting("VideoAdsRewardAmount", "0");
    SkarrowTests_ScriptedVideoProvider_ReportLoaded(a, nullptr);
    // An ad is loaded at this point, and with the amount at 0 the answer is still no.
    EXPECT_FALSE(Skarrow_VideoAdsManager_CanShowRewardedVideo(M(), nullptr));
    EXPECT_EQ(M()->RewardAmount, 0);
    const int32_t keys = Keys();
    const int32_t pending = Skarrow_PendingRewards_get_Count(nullptr);
    TakeCalls();
    // The report comes in all the same. It must not be lost or open a popup for 0 keys, so it ends
    // as a pending reward.
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    EXPECT_EQ(Keys(), keys);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), pending + 1);
    EXPECT_EQ(TakeCalls(), "pending;panel;");
}

TEST_F(VideoAdsTest, TheSimulatedAdRewardsOneFrameLaterWithoutAProvider)
{
    // Set before the manager is enabled. No provider is registered in this test, so being ready
    // and paying the reward both come from the simulation.
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = true;
    FollowRequests();
    Skarrow_VideoAdsManager_Enable(M(), nullptr);
    EXPECT_TRUE(Skarrow_VideoAdsManager_get_IsAdReady(M(), nullptr));
    const int32_t keys = Keys();
    EXPECT_TRUE(Skarrow_VideoAdsManager_ShowAd(M(), nullptr, nullptr));
    EXPECT_EQ(Keys(), keys) << "not before the next frame";
    // Two frames run before the check, which leaves room for a routine that waits one frame before
    // it pays.
    RunFrames(1);
    RunFrames(1);
    EXPECT_EQ(Keys(), keys + 2);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(TakeCalls(), "popup(2);panel;");
}

TEST_F(VideoAdsTest, SoundAndMusicAreOffWhileTheAdShowsAndComeBackAfter)
{
    Scripted* a = Add("A", 1, 1);
    Start("A");
    // The two switches start with different values, so turning both on at the end, or mixing them
    // up, would not pass.
    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    Skarrow_UserSettings_set_MusicEnabled(false, nullptr);
    SkarrowTests_ScriptedVideoProvider_ReportLoaded(a, nullptr);
    ASSERT_TRUE(Skarrow_VideoAdsManager_ShowAd(M(), nullptr, nullptr));
    SkarrowTests_ScriptedVideoProvider_ReportStarted(a, nullptr);
    // By now sound is already off. Saving again would overwrite the stored on with off, and
    // closing the ad would then leave the player without sound.
    SkarrowTests_ScriptedVideoProvider_ReportStarted(a, nullptr);
    EXPECT_EQ(Mode(), 2);
    EXPECT_FALSE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_TRUE(Skarrow_AudioBackup_get_IsPresent(nullptr));
    TakeCalls();
    SkarrowTests_ScriptedVideoProvider_ReportClosed(a, nullptr);
    EXPECT_EQ(Mode(), 1);
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr))
        << "a second start report saves nothing again";
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_FALSE(Skarrow_AudioBackup_get_IsPresent(nullptr));
    EXPECT_EQ(State(), 1) << "the next ad is requested";
    EXPECT_EQ(TakeCalls(), "A.load;");
}

TEST_F(VideoAdsTest, ANewStartGivesBackTheSwitchesOfAnAdThatWasShowing)
{
    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    Skarrow_UserSettings_set_MusicEnabled(false, nullptr);
    // Switches that are off together with a backup that says on are what remains when a process
    // ends while an ad is showing. Adding the presenter to an object is enough to restore them and
    // use up the backup.
    Skarrow_AudioBackup_Save(true, true, nullptr);
    ASSERT_NE(NewObjectWith("Game Services", GameClass("VideoAdsPresenter")), nullptr);
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_TRUE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_FALSE(Skarrow_AudioBackup_get_IsPresent(nullptr));
    // Without a backup a start leaves the switches as they are.
    Skarrow_UserSettings_set_MusicEnabled(false, nullptr);
    ASSERT_NE(NewObjectWith("More Services", GameClass("VideoAdsPresenter")), nullptr);
    // Music was turned off just before, so a backup applied a second time would show here as music
    // switched on.
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
}

// A process that ends right after the reward: a profile read again from its file has the keys.
TEST_F(VideoAdsTest, TheDailyKeysAreSavedRightAfterTheReward)
{
    Scripted* a = Add("A", 1, 1);
    Start("A");
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The file is brought level with memory first, so the two extra keys found later can come from
    // nothing but the save made by the reward.
    Skarrow_PlayerProfile_Save(profile, nullptr);
    const int32_t keys = Keys();
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    ASSERT_EQ(Keys(), keys + 2);
    // A second profile object is constructed next to the running one. It takes its values from the
    // file, while the static instance stays as it was.
    auto* restarted = qorv::codegen::New<Skarrow_PlayerProfile_t>(GameClass("PlayerProfile"));
    Skarrow_PlayerProfile_ctor(restarted, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(restarted, nullptr), keys + 2);
    // The file keeps whole seconds.
    constexpr int64_t kTicksPerSecond = 10000000;
    // A tick is 100 nanoseconds. Dividing both sides by the ticks of a second drops the fraction,
    // which the value in memory may have and the one from the file does not.
    EXPECT_EQ(Skarrow_PlayerProfile_get_LastVideoRewardDate(restarted, nullptr).ticks / kTicksPerSecond,
              Skarrow_PlayerProfile_get_LastVideoRewardDate(profile, nullptr).ticks / kTicksPerSecond);
}

// The next process of the same server day finds the day's reward taken: a second video pays a
// pending reward, not the keys again.
TEST_F(VideoAdsTest, ARestartOnTheSameServerDayDoesNotPayTheDailyKeysAgain)
{
    Scripted* a = StartOnServerDay();
    const int32_t keys = Keys();
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    ASSERT_EQ(Keys(), keys + 2);
    // Dropping the static instance stands for the restart: the next access builds a profile from
    // the file. The manager and its provider live on, so A can report a second reward.
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    Skarrow_PlayerProfile_set_ServerTime(SkarrowProfileFacts::Profile(), Date(2027, 3, 4, 21), nullptr);
    EXPECT_EQ(Keys(), keys + 2) << "the keys were saved";
    EXPECT_FALSE(Skarrow_VideoAdsManager_IsRewardAvailableToday(nullptr)) << "the reward's date was saved";
    const int32_t pending = Skarrow_PendingRewards_get_Count(nullptr);
    SkarrowTests_ScriptedVideoProvider_ReportRewarded(a, nullptr);
    EXPECT_EQ(Keys(), keys + 2);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), pending + 1);
}

// --- the video network's provider -----------------------------------------------------------------

class VungleProviderTest : public VideoAdsTest
{
protected:
    void SetUp() override
    {
        VideoAdsTest::SetUp();
        Skarrow_AdConfig_set_Identifiers(Text("AdConfigIos.VungleAppId=app-1"), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
        m_Provider = qorv::codegen::New<Skarrow_VungleVideoProvider_t>(GameClass("VungleVideoProvider"));
        Skarrow_VungleVideoProvider_ctor(m_Provider, nullptr);
        // The name is given by hand, since no manager takes part in these tests.
        m_Provider->name = Text("Vungle");
        Provider* base = reinterpret_cast<Provider*>(m_Provider);
        Skarrow_VideoAdProvider_add_Loaded(base, Named("loaded"), nullptr);
        Skarrow_VideoAdProvider_add_Unavailable(base, Named("unavailable"), nullptr);
        Skarrow_VideoAdProvider_add_Started(base, Named("started"), nullptr);
        Skarrow_VideoAdProvider_add_Closed(base, Named("closed"), nullptr);
        Skarrow_VideoAdProvider_add_Rewarded(base, Named("rewarded"), nullptr);
        // Failed also passes an error text, so it needs a different probe, which records the text
        // in parentheses: "failed();" is a failure with an empty error.
        Skarrow_VideoAdProvider_add_Failed(
            base, SkarrowTests_VideoProbe_ProviderText(Text("failed"), nullptr), nullptr);
    }
    static System_Action_1_Skarrow_VideoAdProvider_t* Named(const char* name)
    {
        return SkarrowTests_VideoProbe_Provider(Text(name), nullptr);
    }
    static void Wait(const char* seconds) { SetSetting("VungleVideoWaitSeconds", seconds); }
    // Returns whether a wait is still running after Load. False means that Load settled the matter
    // at once, by loaded, unavailable or failed alike, so a test has to read the record to learn
    // which.
    bool Load()
    {
        Skarrow_VungleVideoProvider_Load(m_Provider, nullptr);
        return m_Provider->waiting;
    }

    Skarrow_VungleVideoProvider_t* m_Provider = nullptr;
};

TEST_F(VungleProviderTest, LoadBeforeInitializeFailsWithAnEmptyError)
{
    EXPECT_FALSE(Load());
    EXPECT_EQ(TakeCalls(), "failed();");
    EXPECT_TRUE(Skarrow_VungleVideoProvider_Initialize(m_Provider, nullptr));
    EXPECT_EQ(VideoAdStandIn::SdkCalls(), (std::vector<std::string>{"init app-1"}));
    // A repeated call succeeds as well, but it does not reach the network a second time.
    EXPECT_TRUE(Skarrow_VungleVideoProvider_Initialize(m_Provider, nullptr));
    EXPECT_EQ(VideoAdStandIn::SdkCalls().size(), 1u) << "started once";
}

TEST_F(VungleProviderTest, ACachedAdLoadsInTheFirstStep)
{
    ASSERT_TRUE(Skarrow_VungleVideoProvider_Initialize(m_Provider, nullptr));
    EXPECT_FALSE(Load());
    EXPECT_EQ(TakeCalls(), "loaded;") << "inside Load, without a wait";
}

TEST_F(VungleProviderTest, LoadTwiceStartsOneWaitAndACachedNoticeEndsItWithOneLoaded)
{
    ASSERT_TRUE(Skarrow_VungleVideoProvider_Initialize(m_Provider, nullptr));
    VideoAdStandIn::SetCached(false);
    Wait("2");
    ASSERT_TRUE(Load());
    // The routine object is kept so that the second Load can be shown to go on with the same wait.
    // Two waits would end in two loaded events.
    QorvObject* routine = m_Provider->waitRoutine;
    EXPECT_TRUE(Load());
    EXPECT_EQ(m_Provider->waitRoutine, routine) << "the running wait is kept";
    EXPECT_EQ(TakeCalls(), "");
    VideoAdStandIn::SetCached(true, true);
    // The five seconds are an upper bound against a test that hangs. The loop ends as soon as
    // something is recorded.
    ASSERT_TRUE(FramesUntil([] { return !SkarrowTestRecord::Calls().empty(); }, 5.0));
    EXPECT_EQ(TakeCalls(), "loaded;");
    EXPECT_FALSE(m_Provider->waiting);
    // Past the wait's limit the stopped routine raises nothing more.
    FramesUntil([] { return false; }, 2.5);
    // The condition above never holds, so frames ran for the full 2.5 seconds, beyond the limit of
    // 2 set for the wait. A routine still alive would have added "unavailable;" by now.
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(VungleProviderTest, NoAdWithinTheLimitIsUnavailable)
{
    ASSERT_TRUE(Skarrow_VungleVideoProvider_Initialize(m_Provider, nullptr));
    VideoAdStandIn::SetCached(false);
    Wait("0");
    EXPECT_FALSE(Load()) << "a limit of 0 tests once and gives up";
    EXPECT_EQ(TakeCalls(), "unavailable;");
    // With a limit above 0 the same outcome arrives later, from the running wait, and clears the
    // waiting flag.
    Wait("1");
    ASSERT_TRUE(Load());
    ASSERT_TRUE(FramesUntil([] { return !SkarrowTestRecord::Calls().empty(); }, 5.0));
    EXPECT_EQ(TakeCalls(), "unavailable;");
    EXPECT_FALSE(m_Provider->waiting);
}

TEST_F(VungleProviderTest, TheFinishedViewTextDecidesTheReward)
{
    ASSERT_TRUE(Skarrow_VungleVideoProvider_Initialize(m_Provider, nullptr));
    // The bridge's plays: a completed view rewards, another does not.
    for (const bool completed : {true, false})
    {
        SCOPED_TRACE(completed);
        VideoAdStandIn::ScriptPlay({true, completed});
        ASSERT_TRUE(Skarrow_VungleVideoProvider_Show(m_Provider, nullptr));
        // The answers of the play travel through the message queue and arrive with the frames
        // below, so emptying the record here loses none of them.
        TakeCalls();
        RunFrames(2);
        // Closed comes ahead of rewarded, so a listener handles the end of the ad before the
        // reward.
        EXPECT_EQ(TakeCalls(), completed ? "started;closed;rewarded;" : "started;closed;");
    }
    EXPECT_EQ(VideoAdStandIn::SdkCalls().back(), "play incentivized 1 orientations 24");
    // The texts a message may carry: "true" in any letter case with blanks around it rewards.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {{"TRUE", "closed;rewarded;"}, {" true ", "closed;rewarded;"}, {"", "closed;"}, {"yes", "closed;"}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.text);
        // The message is sent straight to the receiver by name, without a play before it, so no
        // started event is expected. It is delivered with the next frame.
        VexelSendMessage("VungleIOSReceiver", "_callback_onVideoViewFinished", entry.text);
        RunFrames(1);
        EXPECT_EQ(TakeCalls(), entry.expected);
    }
    // Without a cached ad nothing shows.
    VideoAdStandIn::SetCached(false);
    EXPECT_FALSE(Skarrow_VungleVideoProvider_Show(m_Provider, nullptr));
}

TEST_F(VideoAdsTest, PairSettingsReadTwoNumbersWithDefaults)
{
    // Each half falls back to its own default: "x;9" gives 5 and 9, and 99999999999 does not fit
    // into 32 bits, so "99999999999;1" gives 5 and 1. A lone "7" has no separator and counts for
    // neither half. A third number is ignored, and a comma separates as well as a semicolon.
    const struct
    {
        const char* text; // null: the key is missing
        int32_t first;
        int32_t second;
    } cases[] = {{nullptr, 5, 50},       {"", 5, 50},        {"7", 5, 50},
                 {"a;b", 5, 50},         {"x;9", 5, 9},      {"2;30;99", 2, 30},
                 {" -3 ; +4 ", -3, 4},   {"2,30,99", 2, 30}, {"x,9", 5, 9},
                 {"99999999999;1", 5, 1}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.text == nullptr ? "missing" : entry.text);
        // Removes the value of the previous case. Without this the case of a missing key could
        // read a leftover text.
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        if (entry.text != nullptr)
            SetSetting("Pair", entry.text);
        // Zero differs from the defaults 5 and 50 and from the expected values, so an output that
        // was never written would show.
        int32_t first = 0;
        int32_t second = 0;
        Skarrow_VideoAdProvider_GetIntPairSetting(Text("Pair"), 5, 50, &first, &second, nullptr);
        EXPECT_EQ(first, entry.first);
        EXPECT_EQ(second, entry.second);
    }
}
} // namespace VideoAdsTesting
