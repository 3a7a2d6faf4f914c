// The menu buttons' attention badge (Managed/Skarrow/Screens/Menus/MenuButtonBadge.decl) in the running
// engine, over timed events set on the manager, the badge predicates' stand-in and a clock set by
// hand.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/BoardEvent.h"
#include "Skarrow/BoardTimedEvent.h"
#include "Skarrow/CharacterTimedEvent.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/MenuBadgeNeighbours.h"
#include "Skarrow/MenuButtonBadge.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlainTimedEvent.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"

namespace MenuButtonBadgeTesting
{
// The UTC time in seconds that belongs to a g_Clock of 1000.
constexpr int64_t kBase = 1767225600;
// The one source of time in these tests: the engine's clock and the UTC clock are both derived
// from it, so frame time and event times move together.
double g_Clock = 1000.0;
double Clock()
{
    return g_Clock;
}
// UTC in nanoseconds. With g_Clock at 1002.5 it is kBase plus 2.5 seconds. The sum is made in
// double, which at this size resolves about a quarter of a microsecond, ample for events that
// count whole seconds.
int64_t Utc()
{
    return int64_t((double(kBase) + g_Clock - 1000.0) * double(kNanosecondsPerSecond));
}

class MenuButtonBadgeTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 1000.0;
        // Both clocks are replaced before the base is set up, so whatever starts there already
        // reads the time set by hand. g_Clock is put back to 1000 first, as the test before may
        // have moved it.
        TimeManager::SetClock(&Clock);
        SetUtcClockOverride(&Utc);
        SkarrowUIScreenTest::SetUp();
        // Settings, predicates and profile facts are static, so each test begins by clearing them.
        // This comes after the base's SetUp, which the managed calls follow in every test.
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
        Skarrow_MenuBadgeNeighbours_Reset(nullptr);
        SkarrowProfileFacts::Reset();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the managed state goes while the base fixture is still up, then
        // the base, and last the clocks, so that the base's teardown still runs on the time set by
        // hand.
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_MenuBadgeNeighbours_Reset(nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_DebugFlags_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
        SetUtcClockOverride(nullptr);
        TimeManager::SetClock(nullptr);
    }
    static Skarrow_OnlineSettings_t* Settings() { return Skarrow_OnlineSettings_get_Instance(nullptr); }
    // Asked for at each use and not kept, so no pointer to the manager outlives the Discard in
    // TearDown.
    static Skarrow_TimedEventManager_t* Manager() { return Skarrow_TimedEventManager_get_Instance(nullptr); }
    // Whole seconds, with the fraction cut off. The event starts and ends in the settings are
    // written in this unit.
    static int64_t Now() { return Utc() / kNanosecondsPerSecond; }
    // Settings hold text, so numbers such as an event's end are passed as decimal strings.
    static void Set(const char* key, const std::string& value)
    {
        Skarrow_OnlineSettings_SetValue(Settings(), qorv::codegen::NewString(key),
                                        qorv::codegen::NewString(value.c_str()), nullptr);
    }
    // The clock moves before each frame, so every frame has its own time: Step(0.5, 8) is eight
    // frames over 4 seconds, not one long one.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_Clock += seconds;
            RunFrames(1);
        }
    }
    // An active event of the kind as the manager's current event (kind 0: none).
    static void RunEvent(int32_t kind)
    {
        QorvObject* event = nullptr;
        switch (kind)
        {
        // Kinds 1, 3, 6 and 7 get their variant in the settings before they are created, while
        // kinds 2 and 4 need none. A caller that clears the settings has to do so before RunEvent,
        // or the variant is lost again.
        case 1:
            Set("feature_variant", "Comet");
            event = reinterpret_cast<QorvObject*>(Skarrow_BoardEvent_Create(1, 1, nullptr));
            break;
        case 2:
            event = reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, 1, nullptr));
            break;
        case 3:
            Set("feature_variant", "Cleo");
            event = reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(3, Now() + 3600, nullptr));
            break;
        case 4:
            event = reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(4, 1, nullptr));
            break;
        case 6:
            Set("feature_variant", "Comet");
            event = reinterpret_cast<QorvObject*>(Skarrow_BoardTimedEvent_Create(6, Now() + 3600, nullptr));
            break;
        case 7:
            Set("feature_variant", "Cleo");
            event = reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEvent_Create(7, 1, nullptr));
            break;
        // Kind 0 comes here and sets a null current event, which removes the event that an earlier
        // row of the table left in the manager.
        default:
            break;
        }
        Skarrow_TimedEventManager_set_CurrentEvent(Manager(), event, nullptr);
        if (kind != 0)
        {
            ASSERT_NE(Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(Manager(), kind, nullptr),
                      nullptr)
                << kind;
        }
    }
    // Labels stand in for every part of the badge, icons included. The tests read just whether a
    // part is enabled and how far it is turned, which a label has like any other widget.
    static Skarrow_UILabel_t* Widget(GameObject* parent, const char* name)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    // Takes void* so that widgets and labels go in without a cast at each call. The cast inside is
    // unchecked, so the pointer must be one to a behaviour.
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour),
                                                         nullptr);
    }
    // A badge of the kind with every part, enabled.
    Skarrow_MenuButtonBadge_t* NewBadge(int32_t kind)
    {
        GameObject* root = MakeWithPanel("Button");
        // Inactive until every field is assigned, as enabling the badge makes it use its parts.
        VexelEngine_GameObject_SetActive_Wrapper(Managed<VexelEngine_GameObject_t>(root), false, nullptr);
        auto* badge = AddScript<Skarrow_MenuButtonBadge_t>(root, GameClass("MenuButtonBadge"));
        badge->kind = kind;
        badge->background = reinterpret_cast<Skarrow_UIWidget_t*>(Widget(root, "Background"));
        badge->glow = reinterpret_cast<Skarrow_UIWidget_t*>(Widget(root, "Glow"));
        badge->captionLabel = Widget(root, "Caption");
        badge->detailLabel = Widget(root, "Detail");
        badge->eventIcon = reinterpret_cast<Skarrow_UIWidget_t*>(Widget(root, "EventIcon"));
        badge->rewardsIcon = reinterpret_cast<Skarrow_UIWidget_t*>(Widget(root, "RewardsIcon"));
        badge->contentIcon = reinterpret_cast<Skarrow_UIWidget_t*>(Widget(root, "ContentIcon"));
        // Both members are overwritten by each call, so they belong to the badge made last.
        m_Normal = Make("Normal", root);
        m_EventOnly = Make("EventOnly", root);
        badge->normalObject = Managed<VexelEngine_GameObject_t>(m_Normal);
        badge->eventOnlyObject = Managed<VexelEngine_GameObject_t>(m_EventOnly);
        VexelEngine_GameObject_SetActive_Wrapper(Managed<VexelEngine_GameObject_t>(root), true, nullptr);
        return badge;
    }
    // The turn about z in degrees. Euler angles wrap at 360, so differences between two readings
    // have to be taken modulo 360.
    static float TurnOf(void* widget)
    {
        return VexelEngine_Transform_get_localEulerAngles(SkarrowUI::TransformOf(widget), nullptr).z;
    }
    GameObject* m_Normal = nullptr;
    GameObject* m_EventOnly = nullptr;
};

// A table of the whole choice. Several rows set more than one cause at once to pin down which
// wins: in the first, rewards, event 1, boards and characters are all there and the state is 7;
// the second takes the rewards away, and event 1 then gives 3.
TEST_F(MenuButtonBadgeTest, EachButtonKindChoosesItsStateFromTheEventAndThePredicates)
{
    const struct
    {
        int32_t kind;
        // A kind as RunEvent takes it, with 0 for no event.
        int32_t event;
        bool rewards;
        bool boards;
        bool characters;
        bool video;
        bool content;
        // The state the badge must have as soon as it is enabled. 0 means that nothing is shown,
        // and the rows that expect it check that a cause meant for other buttons does not leak
        // through.
        int32_t state;
    } cases[] = {
        // kind 0: rewards first, then the event kinds 1, 3, 7, 6, then new boards and characters.
        {0, 1, true, true, true, false, false, 7},
        {0, 1, false, true, true, false, false, 3},
        {0, 3, false, false, false, false, false, 4},
        {0, 7, false, false, false, false, false, 10},
        {0, 6, false, false, false, false, false, 8},
        {0, 4, false, true, true, false, false, 2},
        {0, 0, false, false, true, false, false, 1},
        {0, 2, false, false, false, false, false, 0},
        // kind 2: the event kinds 1 and 6, then new boards.
        {2, 1, false, false, false, false, false, 3},
        {2, 6, false, false, false, false, false, 8},
        {2, 7, false, true, false, false, false, 2},
        {2, 0, false, false, true, false, false, 0},
        // kind 3: the event kinds 3 and 7, then new characters.
        {3, 3, false, false, false, false, false, 4},
        {3, 7, false, false, false, false, false, 10},
        {3, 1, false, false, true, false, false, 1},
        // kind 9: rewards waiting.
        {9, 1, true, false, false, false, false, 7},
        {9, 1, false, true, true, true, true, 0},
        // kinds 1, 4, 5 and 8: only the event of kind 4.
        {1, 4, false, false, false, false, false, 5},
        {4, 4, false, false, false, false, false, 5},
        {5, 4, false, false, false, false, false, 5},
        {8, 4, false, false, false, false, false, 5},
        {5, 2, true, true, true, true, true, 0},
        {5, 0, false, false, false, false, false, 0},
        // kinds 6 and 7: the rewarded video.
        {6, 0, false, false, false, true, false, 6},
        {7, 0, false, false, false, true, false, 6},
        {7, 4, true, false, false, false, false, 0},
        // kinds 10 to 12: new content.
        {10, 0, false, false, false, false, true, 9},
        {12, 0, false, false, false, false, false, 0},
        // an unknown kind never shows.
        {13, 4, true, true, true, true, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " event " + std::to_string(c.event));
        // Clears the variant and the end that the row before has set. It must come first, since
        // the end below and the variant in RunEvent are written afresh for this row.
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
        // An end the player has not seen yet.
        Set("timed_event_end", std::to_string(Now() + 3600));
        RunEvent(c.event);
        // All five predicates are written for every row, false ones too, so none carries over from
        // the row before.
        Skarrow_MenuBadgeNeighbours_set_RewardsWaiting(c.rewards, nullptr);
        Skarrow_MenuBadgeNeighbours_set_NewBoards(c.boards, nullptr);
        Skarrow_MenuBadgeNeighbours_set_NewCharacters(c.characters, nullptr);
        Skarrow_MenuBadgeNeighbours_set_RewardedVideoAvailable(c.video, nullptr);
        Skarrow_MenuBadgeNeighbours_set_NewContent(c.content, nullptr);
        // Made last, as the badge reads all of the above when it is enabled. Badges of earlier
        // rows are not removed, but the checks look at this one alone.
        Skarrow_MenuButtonBadge_t* badge = NewBadge(c.kind);
        EXPECT_EQ(badge->state, c.state);
        // The flag belongs to state 5, the event of kind 4.
        EXPECT_EQ(badge->eventFlag, c.state == 5);
        EXPECT_EQ(Enabled(badge->background), c.state != 0);
        EXPECT_EQ(Enabled(badge->rewardsIcon), c.state == 7);
        EXPECT_EQ(Enabled(badge->contentIcon), c.state == 9);
        // The states that come from an event: kind 1 gives 3, kind 3 gives 4, kind 4 gives 5, kind
        // 6 gives 8 and kind 7 gives 10. They share one icon.
        const bool eventIcon = c.state == 3 || c.state == 4 || c.state == 5 || c.state == 8 || c.state == 10;
        EXPECT_EQ(Enabled(badge->eventIcon), eventIcon);
        // New characters, new boards and the rewarded video have no icon of their own and show the
        // caption instead.
        const bool labels = c.state == 1 || c.state == 2 || c.state == 6;
        EXPECT_EQ(Enabled(badge->captionLabel), labels);
        // The normal object is the counterpart of the badge: active exactly when no badge shows.
        EXPECT_EQ(m_Normal->IsSelfActive(), c.state == 0);
    }
}

TEST_F(MenuButtonBadgeTest, AKindTwoButtonShowsNothingOnceTheEventIsSeen)
{
    Set("timed_event_end", std::to_string(Now() + 3600));
    RunEvent(1);
    Skarrow_MenuButtonBadge_t* badge = NewBadge(2);
    EXPECT_EQ(badge->state, 3);
    // The clock stands still and the event stays current, so it is the seen mark and not an end
    // that changes the state. The mark is picked up by the Refresh below, which chooses anew and
    // goes from 3 to 0.
    Skarrow_TimedEventManager_MarkEventSeen(Manager(), nullptr);
    ASSERT_TRUE(Skarrow_TimedEventManager_IsEventSeen(Manager(), nullptr));
    Skarrow_MenuButtonBadge_Refresh(badge, nullptr);
    EXPECT_EQ(badge->state, 0);
    EXPECT_FALSE(Enabled(badge->background));
}

TEST_F(MenuButtonBadgeTest, TheRewardsBadgeTurnsSixtyDegreesASecondAndOtherStatesDoNot)
{
    Skarrow_MenuBadgeNeighbours_set_RewardsWaiting(true, nullptr);
    Skarrow_MenuButtonBadge_t* rewards = NewBadge(0);
    ASSERT_EQ(rewards->state, 7);
    // Read before the second badge is made, so the count of 1 can stem from the first badge alone.
    EXPECT_EQ(Skarrow_PlayerProfile_get_ShownBadges(SkarrowProfileFacts::Profile(), nullptr), 1)
        << "a kind-0 badge counts its showing";
    // The predicates change between the two badges. The first is not refreshed, so it keeps state
    // 7 and goes on turning while the second takes the video state.
    Skarrow_MenuBadgeNeighbours_set_RewardsWaiting(false, nullptr);
    Skarrow_MenuBadgeNeighbours_set_RewardedVideoAvailable(true, nullptr);
    Skarrow_MenuButtonBadge_t* video = NewBadge(7);
    ASSERT_EQ(video->state, 6);
    // One frame runs before the angle is noted. The turn is measured from there, so whatever the
    // badge has turned until then does not matter.
    Step(0.1);
    const float start = TurnOf(rewards->background);
    // 60 degrees per second of the engine's frame time, whatever the frames last.
    float frameTime = 0.0f;
    // The steps add up to 0.55 seconds, which is 33 degrees if the engine takes them in full. The
    // test sums the engine's own frame times instead, and reads them after each frame because
    // deltaTime holds just the latest one.
    for (double seconds : {0.1, 0.1, 0.05, 0.2, 0.1})
    {
        Step(seconds);
        frameTime += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    }
    // Without some frame time the next check would expect a turn of about 0, and a badge that
    // stands still would pass it.
    ASSERT_GT(frameTime, 0.2f);
    // Adding 360 before the remainder handles the wrap: from 350 to 23 degrees is 23 - 350 + 360 =
    // 33. A badge turning the other way would give 327, so the direction is checked as well.
    EXPECT_NEAR(std::fmod(TurnOf(rewards->background) - start + 360.0f, 360.0f), 60.0f * frameTime, 0.05f);
    EXPECT_NEAR(std::fmod(TurnOf(rewards->glow) - TurnOf(rewards->background) + 360.0f, 360.0f), 0.0f, 0.05f);
    EXPECT_NEAR(TurnOf(video->background), 0.0f, 1e-4f) << "state 6 does not turn";
}

TEST_F(MenuButtonBadgeTest, AnEventEndHidesTheEventBadgeWithoutARefresh)
{
    // This event is described in the settings and not built by RunEvent, so that it has a real
    // start and end: it began 60 seconds ago and ends in 2.
    Set("timed_event_kind", "Plain");
    Set("timed_event_id", "4");
    Set("timed_event_start", std::to_string(Now() - 60));
    Set("timed_event_end", std::to_string(Now() + 2));
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    Skarrow_MenuButtonBadge_t* badge = NewBadge(5);
    ASSERT_EQ(badge->state, 5);
    ASSERT_TRUE(Enabled(badge->eventIcon));
    // While an event is still active the check keeps the badge.
    Skarrow_MenuButtonBadge_CheckEventBadge(badge, nullptr);
    EXPECT_TRUE(Enabled(badge->eventIcon));
    // Other badges are no event badges: the end leaves a rewards badge as it is.
    Skarrow_MenuBadgeNeighbours_set_RewardsWaiting(true, nullptr);
    Skarrow_MenuButtonBadge_t* rewards = NewBadge(9);
    ASSERT_EQ(rewards->state, 7);
    // Eight frames of half a second are 4 seconds, well past the end 2 seconds ahead. Nothing here
    // calls Refresh or the check, so the badge has to notice the end by itself while frames run.
    Step(0.5, 8);
    // Stops the test if the event is still active, since the checks below say something just once
    // it is over.
    ASSERT_EQ(Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(Manager(), 0, nullptr), nullptr)
        << "the event ended";
    EXPECT_FALSE(Enabled(badge->eventIcon)) << "hidden by the end";
    EXPECT_FALSE(Enabled(badge->background));
    // The end disables the parts but does not choose a new state. So state 5 alone does not tell
    // that the badge is visible; the enabled flag of the background does.
    EXPECT_EQ(badge->state, 5) << "the state stays";
    EXPECT_TRUE(Enabled(rewards->background));
}
} // namespace MenuButtonBadgeTesting
