// The timed featured offers (FeaturedOffers.decl) in the running engine on a stepped real-time
// clock and a set wall clock: which waits a window schedules, Ended raised once when the window
// closes whatever the time scale, the window's state, when the board offer should show, and the
// featured ids with their debug overrides.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/OfferWait.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "SkarrowTests/OfferProbe.h"
#include "VexelEngine/Time.h"
#include "mscorlib/DateTime.h"

namespace
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kEpochTicks = 621355968000000000LL;
constexpr int32_t kStep = 100; // milliseconds of real time per frame

double g_RealSeconds = 0.0;
double RealClock()
{
    return g_RealSeconds;
}
int64_t g_UtcNanoseconds = 0;
int64_t UtcClock()
{
    return g_UtcNanoseconds;
}

class FeaturedOffers : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        TimeManager::SetClock(nullptr);
        g_RealSeconds = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&RealClock);
        g_UtcNanoseconds = UtcNowNanoseconds();
        SetUtcClockOverride(&UtcClock);
        Forget();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Forget();
        VexelEngine_Time_set_timeScale_Wrapper(1.0f, nullptr);
        SetUtcClockOverride(nullptr);
        TimeManager::SetClock(nullptr);
        SkarrowTestRecord::Calls().clear();
        SkarrowEngineTest::TearDown();
    }
    static void Forget()
    {
        Skarrow_BoardOffer_Discard(nullptr);
        Skarrow_CharacterOffer_Discard(nullptr);
        auto* statics = Skarrow_BoardOffer_Statics(GameClass("BoardOffer"));
        statics->started = statics->ended = nullptr;
        auto* characters = Skarrow_CharacterOffer_Statics(GameClass("CharacterOffer"));
        characters->started = characters->ended = nullptr;
        Skarrow_DebugFlags_Reset(nullptr);
    }
    // The wall clock's local time set to the date (a local date of the profile's windows) plus the
    // seconds.
    static void SetNow(System_DateTime_t local, double seconds)
    {
        local.ticks += int64_t(seconds * kTicksPerSecond);
        local.kind = 2; // local
        const System_DateTime_t utc = System_DateTime_ToUniversalTime(&local, nullptr);
        g_UtcNanoseconds = (utc.ticks - kEpochTicks) * 100;
    }
    // Frames of kStep real milliseconds until the record holds the text or the seconds ran out;
    // the real seconds that passed.
    static double FramesUntil(const std::string& text, double seconds)
    {
        const double start = g_RealSeconds;
        while (SkarrowTestRecord::Calls().find(text) == std::string::npos && g_RealSeconds - start < seconds)
        {
            g_RealSeconds += kStep / 1000.0;
            RunFrames(1);
        }
        return g_RealSeconds - start;
    }
    static System_DateTime_t CharacterEnd() { return Skarrow_PlayerProfile_GetCharacterEndDate(49, nullptr); }
    static System_DateTime_t BoardEnd() { return Skarrow_PlayerProfile_GetBoardEndDate(56, nullptr); }
};

// Start in the past and end 10 s ahead: only the end wait, and Ended once about 10 s plus two frames
// later, with the time scale at 1 and at 0; a handler added after the wait was made is not called.
TEST_F(FeaturedOffers, AnEndTenSecondsAheadRaisesEndedOnceAboutTenSecondsLaterWhateverTheTimeScale)
{
    for (const float scale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(scale);
        Forget();
        SkarrowTestRecord::Calls().clear();
        RunFrames(1);
        VexelEngine_Time_set_timeScale_Wrapper(scale, nullptr);
        Skarrow_CharacterOffer_add_Ended(SkarrowTests_OfferProbe_EndedHandler(nullptr), nullptr);
        Skarrow_CharacterOffer_add_Started(SkarrowTests_OfferProbe_StartedHandler(nullptr), nullptr);
        SetNow(CharacterEnd(), -10.0);
        Skarrow_CharacterOffer_t* offer = Skarrow_CharacterOffer_get_Instance(nullptr);
        EXPECT_EQ(Skarrow_CharacterOffer_get_StartWait(offer, nullptr), nullptr);
        ASSERT_NE(Skarrow_CharacterOffer_get_EndWait(offer, nullptr), nullptr);
        EXPECT_TRUE(Skarrow_CharacterOffer_IsActive(offer, nullptr));
        Skarrow_CharacterOffer_add_Ended(SkarrowTests_OfferProbe_StartedHandler(nullptr), nullptr);
        const double waited = FramesUntil("ended;", 20.0);
        EXPECT_EQ(SkarrowTestRecord::Calls(), "ended;");
        EXPECT_GE(waited, 10.0);
        EXPECT_LE(waited, 10.0 + 4 * kStep / 1000.0 + 0.001) << "ten seconds and the two frames";
        FramesUntil("never", 3.0);
        EXPECT_EQ(SkarrowTestRecord::Calls(), "ended;") << "once";
        VexelEngine_Time_set_timeScale_Wrapper(1.0f, nullptr);
    }
}

// Both times past: no wait and not active; a start 5 s ahead schedules both waits and Started
// comes first.
TEST_F(FeaturedOffers, APastWindowSchedulesNothingAndIsInactive)
{
    SetNow(BoardEnd(), 60.0);
    Skarrow_BoardOffer_add_Started(SkarrowTests_OfferProbe_StartedHandler(nullptr), nullptr);
    Skarrow_BoardOffer_add_Ended(SkarrowTests_OfferProbe_EndedHandler(nullptr), nullptr);
    Skarrow_BoardOffer_t* offer = Skarrow_BoardOffer_get_Instance(nullptr);
    EXPECT_EQ(Skarrow_BoardOffer_get_StartWait(offer, nullptr), nullptr);
    EXPECT_EQ(Skarrow_BoardOffer_get_EndWait(offer, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_BoardOffer_IsActive(offer, nullptr));
    FramesUntil("never", 2.0);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");

    // The application returns before the window: both waits, the start first.
    SetNow(Skarrow_PlayerProfile_GetBoardStartDate(56, nullptr), -1.0);
    SkarrowCallbacks::SafeInvoke<void>(
        Skarrow_ScreenController_Statics(GameClass("ScreenController"))->applicationResumed);
    EXPECT_NE(Skarrow_BoardOffer_get_StartWait(offer, nullptr), nullptr);
    EXPECT_NE(Skarrow_BoardOffer_get_EndWait(offer, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_BoardOffer_IsActive(offer, nullptr));
    FramesUntil("started;", 3.0);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "started;");
}

// The board offer is not shown while the character offer is due, nor for an owned board.
TEST_F(FeaturedOffers, TheBoardOfferWaitsWhileTheCharacterOfferIsDue)
{
    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    flags->forceBoardOffer = true;
    flags->forceCharacterOffer = true;
    EXPECT_TRUE(Skarrow_BoardOffer_IsActive(Skarrow_BoardOffer_get_Instance(nullptr), nullptr));
    EXPECT_TRUE(Skarrow_CharacterOffer_ShouldShow(nullptr));
    EXPECT_FALSE(Skarrow_BoardOffer_ShouldShow(nullptr));
    flags->forceCharacterOffer = false;
    EXPECT_TRUE(Skarrow_BoardOffer_ShouldShow(nullptr));
    Skarrow_ScreenController_set_CurrentPopupName(qorv::codegen::NewString("CharacterOfferPopup"), nullptr);
    EXPECT_FALSE(Skarrow_BoardOffer_ShouldShow(nullptr)) << "the character offer's popup is in front";
    Skarrow_ScreenController_set_CurrentPopupName(qorv::codegen::NewString(""), nullptr);
    Skarrow_PlayerProfile_UnlockBoard(Skarrow_PlayerProfile_get_Instance(nullptr), 56, nullptr);
    EXPECT_FALSE(Skarrow_BoardOffer_ShouldShow(nullptr)) << "owned";
}

TEST_F(FeaturedOffers, TheFeaturedIdsAre56And49WithoutOverrides)
{
    EXPECT_EQ(Skarrow_BoardOffer_get_FeaturedBoardId(nullptr), 56);
    EXPECT_EQ(Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr), 49);
    Skarrow_BoardOffer_set_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), 2, nullptr);
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetContextBoard(1, nullptr), 56);
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetContextUpgrade(1, nullptr), 2);
    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    flags->overrideFeaturedBoard = true;
    flags->featuredBoard = 12;
    flags->overrideFeaturedCharacter = true;
    flags->featuredCharacter = 7;
    EXPECT_EQ(Skarrow_BoardOffer_get_FeaturedBoardId(nullptr), 12);
    EXPECT_EQ(Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr), 7);
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetContextBoard(1, nullptr), 12);
}
} // namespace
