// The interstitial manager in the running engine over scripted adapters
// (SkarrowTests.ScriptedInterstitialProvider) and the manager's test clock: who may see ads, the
// first ad's delay, a clock set back, the hour cap with its event, a placement switched off
// online, and the fall-over from a network whose fetch fails.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialPlacement.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "SkarrowTests/ScriptedInterstitialProvider.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/DateTime.h"

// Declared here so that TearDown can register the engine's own function again after a test has put
// Chinese in its place.
extern "C" int32_t VexelEngine_Application_get_systemLanguage();

namespace InterstitialManagerTesting
{
using Scripted = SkarrowTests_ScriptedInterstitialProvider_t;
using Manager = Skarrow_InterstitialManager_t;
using Placement = Skarrow_InterstitialPlacement_t;

// A date-time tick is 100 nanoseconds, so a second has ten million of them.
constexpr int64_t kTicksPerSecond = 10000000;
// 2026-12-31 at midnight, in seconds of the date-time's tick scale.
constexpr int64_t kStartSeconds = 63902908800LL;

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// A null string becomes the word "null", so a missing name can be told from an empty one in a
// failed expectation.
std::string Utf8Of(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Turns an offset in seconds into a date-time by writing the ticks directly. At(0) is the player's
// first start-up and At(72000) is twenty hours later.
System_DateTime_t At(int64_t seconds)
{
    System_DateTime_t date{};
    date.ticks = (kStartSeconds + seconds) * kTicksPerSecond;
    return date;
}

// Takes the place of the engine's system-language call. It is registered as a raw pointer, so
// nothing checks its signature, and it must match the function it replaces.
int32_t Chinese()
{
    return 6;
}

// A test starts with a player who has bought nothing, first started the game at At(0) and has seen
// no ad, with the clock at that same moment. Scripted adapters write each call they get into the
// shared record, so "A.initialize;A.cache;" shows both what the manager did and in which order.
// The requests act within the call, and no frames are run.
class InterstitialManagerTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestAgeGate::Lift();
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        // The mark of the first ad lives in the preferences and not in the manager, so resetting
        // the manager does not remove it. A leftover mark would lift the twenty-hour delay for the
        // next test.
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text("InterstitialFirstShown"), nullptr);
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // All three counts go to zero, since one restored purchase alone is enough to make the
        // player a paying one.
        Skarrow_PlayerProfile_set_PurchaseCount(profile, 0, nullptr);
        Skarrow_PlayerProfile_set_UnlockPurchaseCount(profile, 0, nullptr);
        Skarrow_PlayerProfile_set_RestoreCount(profile, 0, nullptr);
        Skarrow_PlayerProfile_set_FirstStartupTime(profile, At(0), nullptr);
        SetClock(0);
        SkarrowAnalyticsRecording::Start();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        // The replaced call is shared by the whole process. Registering the real one here also
        // covers a test that ends before its own restore.
        Scripting::RegisterInternalCall(
            "VexelEngine.Application::get_systemLanguage",
            reinterpret_cast<const void*>(&VexelEngine_Application_get_systemLanguage));
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text("InterstitialFirstShown"), nullptr);
        SkarrowTestAgeGate::Lift();
        SkarrowEngineTest::TearDown();
    }

    static Manager* M() { return Skarrow_InterstitialManager_get_Instance(nullptr); }
    // Sets both of the manager's times to the same moment. The clock can go backwards too, which
    // one test needs.
    static void SetClock(int64_t seconds)
    {
        Skarrow_InterstitialManager_SetTestClock(At(seconds), At(seconds), nullptr);
    }
    static void SetSetting(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), Text(value),
                                        nullptr);
    }
    // Allocates a scripted adapter, runs its constructor and registers it. In the tests with two
    // networks the lower priority number is tried first. With ready false the network has no ad
    // yet, and it is up to the test to report how the fetch went.
    Scripted* Add(const char* name, int32_t priority, int32_t weight, bool ready)
    {
        auto* adapter = qorv::codegen::New<Scripted>(TestClass("ScriptedInterstitialProvider"));
        SkarrowTests_ScriptedInterstitialProvider_ctor(adapter, Text(name), nullptr);
        adapter->ready = ready;
        Skarrow_InterstitialManager_RegisterProvider(
            reinterpret_cast<Skarrow_InterstitialProvider_t*>(adapter), priority, weight, nullptr);
        return adapter;
    }
    // A cool-down of 0 lets the same placement ask again at once, which leaves the other limits to
    // decide.
    Placement* NewPlacement(int32_t id, int32_t cooldown)
    {
        auto* placement = qorv::codegen::New<Placement>(GameClass("InterstitialPlacement"));
        Skarrow_InterstitialPlacement_ctor(placement, id, cooldown, 1, nullptr);
        return placement;
    }
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // Gives the name of the network the manager is using now. The two flags are filled in because
    // the call needs them, and are then dropped.
    static std::string Attached()
    {
        bool ready = false;
        bool loading = false;
        return Utf8Of(Skarrow_InterstitialManager_GetStatus(M(), &ready, &loading, nullptr));
    }
    // Marks the first ad as shown long ago, so only the cool-downs and caps apply.
    static void AfterTheFirstAd()
    {
        VexelEngine_PlayerPrefs_SetInt(Text("InterstitialFirstShown"), 1, nullptr);
    }
    // Each comparison adds 0 or 1. Counting leaves the recorded events in place.
    static int CapEvents()
    {
        int count = 0;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            count += event.find("InterstitialCapReached") != std::string::npos;
        return count;
    }
};

TEST_F(InterstitialManagerTest, APayingPlayerSeesNoneUnlessTheSwitchOrAChineseSystemLanguage)
{
    EXPECT_TRUE(Skarrow_InterstitialManager_IsEligible(nullptr));
    Skarrow_PlayerProfile_set_RestoreCount(Skarrow_PlayerProfile_get_Instance(nullptr), 1, nullptr);
    EXPECT_FALSE(Skarrow_InterstitialManager_IsEligible(nullptr));
    // With a ready network and the first-ad delay out of the way, eligibility is the one thing
    // left that can hold the show back.
    Add("A", 1, 1, true);
    AfterTheFirstAd();
    Skarrow_InterstitialManager_Start(M(), nullptr);
    Skarrow_InterstitialManager_RequestShow(M(), NewPlacement(1, 0), true, nullptr);
    // An empty record also means that A was not even initialized: for a player who sees no ads,
    // Start leaves the network alone.
    EXPECT_EQ(TakeCalls(), "");
    // The refused request is kept as pending and not thrown away.
    EXPECT_EQ(Skarrow_InterstitialManager_get_PendingRequestId(M(), nullptr), 1);

    Scripting::RegisterInternalCall("VexelEngine.Application::get_systemLanguage",
                                    reinterpret_cast<const void*>(&Chinese));
    // The profile has not changed since the refusal, and the answer turns with the language alone.
    // It is worked out anew on each call and not remembered.
    EXPECT_TRUE(Skarrow_InterstitialManager_IsEligible(nullptr));
    Scripting::RegisterInternalCall(
        "VexelEngine.Application::get_systemLanguage",
        reinterpret_cast<const void*>(&VexelEngine_Application_get_systemLanguage));
    EXPECT_FALSE(Skarrow_InterstitialManager_IsEligible(nullptr));
    Skarrow_InterstitialManager_set_AdsForEveryone(true, nullptr);
    EXPECT_TRUE(Skarrow_InterstitialManager_IsEligible(nullptr));
}

TEST_F(InterstitialManagerTest, TheFirstAdComesTwentyHoursAfterTheFirstStartUp)
{
    Add("A", 1, 1, true);
    Skarrow_InterstitialManager_Start(M(), nullptr);
    // Initializing and fetching don't wait for the delay, so an ad can be ready by the time the
    // first one is allowed.
    EXPECT_EQ(TakeCalls(), "A.initialize;A.cache;");
    Placement* placement = NewPlacement(1, 0);
    // Twenty hours are 20 * 3600 = 72000 seconds. One second earlier the request is refused; at
    // exactly 72000 it shows, so the limit itself is allowed.
    SetClock(71999);
    Skarrow_InterstitialManager_RequestShow(M(), placement, true, nullptr);
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_EQ(Skarrow_InterstitialManager_get_EarliestShowTime(M(), nullptr).ticks, At(72000).ticks);
    SetClock(72000);
    Skarrow_InterstitialManager_RequestShow(M(), placement, true, nullptr);
    EXPECT_EQ(TakeCalls(), "A.show;");
    EXPECT_EQ(Utf8Of(Skarrow_InterstitialManager_get_LastShownProviderName(M(), nullptr)), "A");
    // The placement is stamped with the manager's test clock, not with real time.
    EXPECT_EQ(placement->lastShown.ticks, At(72000).ticks);
}

TEST_F(InterstitialManagerTest, AClockSetBackBeforeTheLastAdDoesNotBlock)
{
    Add("A", 1, 1, true);
    AfterTheFirstAd();
    Skarrow_InterstitialManager_Start(M(), nullptr);
    Placement* placement = NewPlacement(1, 600);
    SetClock(100000);
    Skarrow_InterstitialManager_RequestShow(M(), placement, true, nullptr);
    // Five seconds into the cool-down of 600 the request is refused, which is why the record below
    // has one "A.show;" and not two.
    SetClock(100005);
    Skarrow_InterstitialManager_RequestShow(M(), placement, true, nullptr);
    EXPECT_EQ(TakeCalls(), "A.initialize;A.cache;A.show;");
    // Now the last ad lies 10000 seconds in the future. The time since then is negative and so
    // less than 600, but it must not count as a running cool-down, or the player would see no ads
    // until the clock caught up.
    SetClock(90000);
    Skarrow_InterstitialManager_RequestShow(M(), placement, true, nullptr);
    EXPECT_EQ(TakeCalls(), "A.show;");
}

TEST_F(InterstitialManagerTest, TheSixthInAnHourIsRefusedWithItsEvent)
{
    Add("A", 1, 1, true);
    AfterTheFirstAd();
    Skarrow_InterstitialManager_Start(M(), nullptr);
    TakeCalls();
    Placement* placement = NewPlacement(1, 0);
    for (int i = 0; i < 6; ++i)
    {
        // The requests run from 100000 to 100300, all within five minutes, and the placement has
        // no cool-down, so the hour cap is what stops the sixth.
        SetClock(100000 + i * 60);
        Skarrow_InterstitialManager_RequestShow(M(), placement, true, nullptr);
    }
    EXPECT_EQ(TakeCalls(), "A.show;A.show;A.show;A.show;A.show;");
    // The refused request is not added to the count, which stays at the cap.
    EXPECT_EQ(Skarrow_InterstitialManager_get_HourCount(M(), nullptr), 5);
    EXPECT_EQ(CapEvents(), 1);
}

TEST_F(InterstitialManagerTest, APlacementSwitchedOffOnlineIsIgnoredAndKeepsThePendingRequest)
{
    // No first ad is marked and the clock is still at the first start-up, so an accepted request
    // cannot show and stays pending, where its id can be read.
    Add("A", 1, 1, true);
    Skarrow_InterstitialManager_Start(M(), nullptr);
    // The key holds the placement's id, so this switches off placement 2 and leaves 1 alone.
    SetSetting("Interstitial_2_enabled", "false");
    Skarrow_InterstitialManager_RequestShow(M(), NewPlacement(1, 0), true, nullptr);
    Skarrow_InterstitialManager_RequestShow(M(), NewPlacement(2, 0), true, nullptr);
    EXPECT_EQ(Skarrow_InterstitialManager_get_PendingRequestId(M(), nullptr), 1);
    // Passing false withdraws a request. The one from placement 2 must not clear what placement 1
    // asked for; placement 1's own withdrawal below does, and the id goes back to 0.
    Skarrow_InterstitialManager_RequestShow(M(), NewPlacement(2, 0), false, nullptr);
    EXPECT_EQ(Skarrow_InterstitialManager_get_PendingRequestId(M(), nullptr), 1);
    Skarrow_InterstitialManager_RequestShow(M(), NewPlacement(1, 0), false, nullptr);
    EXPECT_EQ(Skarrow_InterstitialManager_get_PendingRequestId(M(), nullptr), 0);
}

TEST_F(InterstitialManagerTest, AFailingFetchDropsThatNetworkAndAttachesTheNext)
{
    Scripted* first = Add("A", 1, 1, false);
    Add("B", 2, 1, false);
    Skarrow_InterstitialManager_Start(M(), nullptr);
    // B gets no call while A is being tried; networks are started one at a time, when their turn
    // comes.
    EXPECT_EQ(TakeCalls(), "A.initialize;A.cache;");
    EXPECT_EQ(Attached(), "A");
    // Kind 1 is the failed fetch and kind 0 the cached ad. B is initialized and attached inside
    // this call, since no frame runs before the check.
    SkarrowTests_ScriptedInterstitialProvider_Report(first, 1, nullptr);
    EXPECT_EQ(TakeCalls(), "B.initialize;B.cache;");
    EXPECT_EQ(Attached(), "B");
    // The dropped network is no longer heard.
    SkarrowTests_ScriptedInterstitialProvider_Report(first, 0, nullptr);
    EXPECT_EQ(Attached(), "B");
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(InterstitialManagerTest, AFetchOverThirtySecondsHandsOverOnTheNextRefresh)
{
    Add("A", 1, 1, false);
    Add("B", 2, 1, false);
    Skarrow_InterstitialManager_Start(M(), nullptr);
    TakeCalls();
    SetClock(29);
    // Enabling a manager that is already enabled serves as the refresh. Moving the clock does
    // nothing by itself; the age of the fetch is looked at when the manager is called.
    Skarrow_InterstitialManager_SetEnabled(M(), true, nullptr);
    EXPECT_EQ(Attached(), "A");
    // A's fetch began at second 0. At 29 it keeps its place and at exactly 30 it loses it, so the
    // limit is part of the refusal.
    SetClock(30);
    Skarrow_InterstitialManager_SetEnabled(M(), true, nullptr);
    EXPECT_EQ(Attached(), "B");
    EXPECT_EQ(TakeCalls(), "B.initialize;B.cache;");
}
} // namespace InterstitialManagerTesting
