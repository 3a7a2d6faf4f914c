// The menu buttons' attention badge over the screen controller's fixture: the first show pulses
// and later shows blink (kind 2 pulses on its first two), the rules of the new and seen flags with
// the age gate, kind 0's logged fault, and the click that marks the content seen
// (Managed/Skarrow/Screens/Common/AttentionBadge.decl).
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AttentionBadge.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/DateTime.h"

namespace SkarrowAttentionBadgeTests
{
namespace Texts = SkarrowScreenTexts;

// Runs the attention badge through scripted profile flags and checks what it shows, how it
// animates and what a click writes back. The fixture clears the profile facts, the age gate and
// the per-kind counters on both sides of a test, since the badge decides from that shared state. A
// test sets the flags first, then builds a badge and refreshes it, steps frames to move the
// animation and clicks to end the show. Results are read from the badge's own fields, the profile
// and the controller's current popup.
class AttentionBadges : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        // The popups are registered before any badge exists, so a click has a prefab to open. The
        // click on new C, for example, ends on NewOutfitPopup.
        for (const char* name : {"NewEventPopup", "NewBoardPopup", "BadgeIntroPopup", "NewOutfitPopup"})
            AddPrefab(Texts::kPopupPrefix, name);
        Reset();
        Step(0.02, 4);
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
    void TearDown() override
    {
        // Clearing runs while the scene is still up, because it calls into the game's classes. The
        // counters sit in PlayerPrefs, which outlive a scene, and would otherwise carry over to
        // the next test.
        Reset();
        ControllerScene::TearDown();
    }
    static void Reset()
    {
        SkarrowProfileFacts::Reset();
        Skarrow_AgeRestriction_Reset(nullptr);
        // Kinds 0 to 5 inclusive, six keys. A counter left from an earlier show would make a first
        // show blink where a pulse is expected.
        for (int32_t kind = 0; kind <= 5; ++kind)
            VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Skarrow_AttentionBadge_CounterKey(kind, nullptr), nullptr);
    }
    static void Restrict(bool restricted)
    {
        // The reset comes first, so the region, the switch and the birth date written below start
        // from a cleared gate each time a table row calls this.
        Skarrow_AgeRestriction_Reset(nullptr);
        auto* gate = Skarrow_AgeRestriction_Statics(GameClass("AgeRestriction"));
        gate->region = qorv::codegen::NewString("us");
        gate->enabled = true;
        System_DateTime_t birth{};
        System_DateTime_ctor_Int32_Int32_Int32(&birth, restricted ? 2016 : 1990, 5, 1, nullptr);
        Skarrow_AgeRestriction_SetBirthDate(birth, nullptr);
        // A failed ASSERT leaves only this helper. The calling test records the failure and
        // carries on with its next line.
        ASSERT_EQ(restricted, Skarrow_AgeRestriction_get_IsRestricted(nullptr));
    }
    Skarrow_AttentionBadge_t* MakeBadge(int32_t kind)
    {
        GameObject* go = MakeWithPanel("Button", m_Root);
        // The object stays inactive while the script is added and its fields are filled, so the
        // badge first becomes active with its kind and sprites in place. Activating earlier would
        // start it with an unset kind.
        go->SetActive(false);
        auto* badge = AddScript<Skarrow_AttentionBadge_t>(go, GameClass("AttentionBadge"));
        badge->kind = kind;
        badge->badgeSprite = Widget(go, "Badge");
        badge->glowSprite = Widget(go, "Glow");
        // A plain child that should be active exactly when the badge is hidden. The tests read it
        // as the inverse of IsShown.
        badge->hiddenWhileShown = Managed<VexelEngine_GameObject_t>(Make("Plain", go));
        go->SetActive(true);
        return badge;
    }
    Skarrow_UIWidget_t* Widget(GameObject* parent, const char* name)
    {
        return reinterpret_cast<Skarrow_UIWidget_t*>(AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite")));
    }
    static bool ObjectActive(VexelEngine_GameObject_t* object)
    {
        // Goes through the managed handle to the engine's object, so the check sees the real
        // active state and not the badge's own shown field.
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(object)))->IsActive();
    }
    static float ScaleX(Skarrow_UIWidget_t* widget)
    {
        return VexelEngine_Transform_get_localScale(SkarrowUI::TransformOf(widget), nullptr).x;
    }
    // The badge's states over frames of 0.05 s, until it leaves the pulse.
    static float PeakDuringPulse(Skarrow_AttentionBadge_t* badge)
    {
        float peak = 0.0f;
        // At most 40 frames, 2 s in all, so a badge stuck in state 1 fails the checks after the
        // loop and cannot hang the test. A badge that is not pulsing on entry gives 0.
        for (int32_t i = 0; i < 40 && badge->state == 1; ++i)
        {
            Step(0.05);
            peak = std::max(peak, ScaleX(badge->badgeSprite));
        }
        return peak;
    }
};

TEST_F(AttentionBadges, TheFirstShowPulsesThenBlinksAndKindTwoPulsesTwice)
{
    for (int32_t kind : {1, 2})
    {
        std::vector<int32_t> starts;
        for (int32_t show = 0; show < 3; ++show)
        {
            // Written anew for each show because the click at the end of a round changes them.
            // Kind 1 needs new A; kind 2 needs it off, since new A hides kind 2, and shows through
            // stage 0 instead.
            Skarrow_PlayerProfile_set_NewFlagA(SkarrowProfileFacts::Profile(), kind == 1, nullptr);
            Skarrow_PlayerProfile_set_SeenFlagA(SkarrowProfileFacts::Profile(), false, nullptr);
            Skarrow_PlayerProfile_set_BadgeStage(SkarrowProfileFacts::Profile(), 0, nullptr);
            // Each round builds a new badge, so the number of earlier shows has to come from the
            // stored counter and not from the object.
            auto* badge = MakeBadge(kind);
            Skarrow_AttentionBadge_Refresh(badge, nullptr);
            ASSERT_TRUE(Skarrow_AttentionBadge_get_IsShown(badge, nullptr)) << kind;
            EXPECT_FALSE(ObjectActive(badge->hiddenWhileShown)) << kind;
            // Read before any frame passes, so this is the state Refresh chose: 1 for a pulse, 2
            // for a blink.
            starts.push_back(badge->state);
            if (badge->state == 1)
            {
                // The scale is sampled only every 0.05 s and can miss the exact top, so a peak
                // from 2.2 to 2.8 passes.
                EXPECT_NEAR(2.5f, PeakDuringPulse(badge), 0.3f) << kind;
                EXPECT_EQ(3, badge->state) << "a pulse ends in the pause";
                EXPECT_FLOAT_EQ(1.0f, ScaleX(badge->badgeSprite));
                Step(0.05);
                EXPECT_EQ(2, badge->state) << "the pause gives way to a blink at once";
            }
            // A blink raises the glow and ends within the second.
            float glow = 0.0f;
            // Ten frames cover 0.5 s. Keeping the largest alpha means the check does not depend on
            // which frame lands nearest the peak.
            for (int32_t i = 0; i < 10; ++i)
            {
                Step(0.05);
                glow = std::max(glow, Skarrow_UIWidget_get_alpha(badge->glowSprite, nullptr));
            }
            // The glow peaks at 1 halfway; the frames of 0.05 s sample it at 0.85.
            EXPECT_GT(glow, 0.8f) << kind;
            // The click hides the badge and returns it to state 0 within the call; no frame is
            // stepped before the checks.
            Skarrow_AttentionBadge_OnClick(badge, nullptr);
            EXPECT_FALSE(Skarrow_AttentionBadge_get_IsShown(badge, nullptr));
            EXPECT_EQ(0, badge->state);
            if (kind == 1)
            {
                EXPECT_TRUE(Skarrow_PlayerProfile_get_SeenFlagA(SkarrowProfileFacts::Profile(), nullptr) &&
                            !Skarrow_PlayerProfile_get_NewFlagA(SkarrowProfileFacts::Profile(), nullptr));
            }
            // The popup asked for by the click needs a frame to come up before it can be closed
            // for the next round.
            Step(0.02);
            Skarrow_ScreenController_ClosePopupsUntil(m_Controller, Text(kind == 1 ? "NewEventPopup" : "BadgeIntroPopup"),
                                                      nullptr);
        }
        // Kind 2 still begins with a pulse after kind 1's three shows, so the shows are counted
        // separately for each kind.
        const std::vector<int32_t> expected = kind == 2 ? std::vector<int32_t>{1, 1, 2} : std::vector<int32_t>{1, 2, 2};
        EXPECT_EQ(expected, starts) << kind;
    }
    // The last round put the stage at 0 before its show, so the 2 read here was written during
    // that show and its click.
    EXPECT_EQ(2, Skarrow_PlayerProfile_get_BadgeStage(SkarrowProfileFacts::Profile(), nullptr));
}

TEST_F(AttentionBadges, TheNewFlagsDecideWhichKindShowsAndTheAgeGateHidesNewBAndC)
{
    struct Case
    {
        const char* name;
        bool newA, newB, newC, newD;
        // At stage 0 kind 2 shows without any new flag, even under the gate. At stage 2 the flags
        // alone decide.
        int32_t stage;
        bool restricted;
        bool kind2, kind3;
    };
    // The last two columns are the expected answers for kinds 2 and 3. In "new B hides D" both
    // flags are set at stage 2 without the gate: B shows kind 2 and keeps kind 3 hidden. With B
    // alone under the gate, neither shows.
    const Case cases[] = {
        {"stage rule", false, false, false, false, 0, false, true, false},
        {"stage rule under the gate", false, true, false, false, 0, true, true, false},
        {"new B", false, true, false, false, 2, false, true, false},
        {"new B under the gate", false, true, false, false, 2, true, false, false},
        {"new A hides B", true, true, false, false, 2, false, false, false},
        {"new C", false, false, true, false, 2, false, true, false},
        {"new C under the gate", false, false, true, false, 2, true, false, false},
        {"new A hides C", true, false, true, false, 2, false, false, false},
        {"new D", false, false, false, true, 2, false, false, true},
        {"new A hides D", true, false, false, true, 2, false, false, false},
        {"new B hides D", false, true, false, true, 2, false, true, false},
        {"new C hides D", false, false, true, true, 2, false, true, false},
    };
    // One pair of badges serves all rows, because ShouldShow reads the profile and the gate at the
    // time of the call.
    auto* two = MakeBadge(2);
    auto* three = MakeBadge(3);
    for (const Case& c : cases)
    {
        Restrict(c.restricted);
        // Every flag is written in each row, false ones too, so nothing carries over from the row
        // before.
        Skarrow_PlayerProfile_set_NewFlagA(SkarrowProfileFacts::Profile(), c.newA, nullptr);
        Skarrow_PlayerProfile_set_NewFlagB(SkarrowProfileFacts::Profile(), c.newB, nullptr);
        Skarrow_PlayerProfile_set_NewFlagC(SkarrowProfileFacts::Profile(), c.newC, nullptr);
        Skarrow_PlayerProfile_set_NewFlagD(SkarrowProfileFacts::Profile(), c.newD, nullptr);
        Skarrow_PlayerProfile_set_BadgeStage(SkarrowProfileFacts::Profile(), c.stage, nullptr);
        EXPECT_EQ(c.kind2, Skarrow_AttentionBadge_ShouldShow(two, nullptr)) << c.name;
        EXPECT_EQ(c.kind3, Skarrow_AttentionBadge_ShouldShow(three, nullptr)) << c.name;
    }
    // Seen content shows no badge, and the switch turns the stage rule off.
    Restrict(false);
    // New A, B or C would hide kind 3 by themselves. With them off and new D on, only the seen
    // flag can explain the false answer.
    Skarrow_PlayerProfile_set_NewFlagA(SkarrowProfileFacts::Profile(), false, nullptr);
    Skarrow_PlayerProfile_set_NewFlagB(SkarrowProfileFacts::Profile(), false, nullptr);
    Skarrow_PlayerProfile_set_NewFlagC(SkarrowProfileFacts::Profile(), false, nullptr);
    Skarrow_PlayerProfile_set_NewFlagD(SkarrowProfileFacts::Profile(), true, nullptr);
    Skarrow_PlayerProfile_set_SeenFlagD(SkarrowProfileFacts::Profile(), true, nullptr);
    EXPECT_FALSE(Skarrow_AttentionBadge_ShouldShow(three, nullptr));
    // Stage 0 alone would show kind 2, as in the table's first row, so the false answer below
    // comes from NewBadgesOff.
    Skarrow_PlayerProfile_set_BadgeStage(SkarrowProfileFacts::Profile(), 0, nullptr);
    Skarrow_PlayerProfile_set_NewBadgesOff(SkarrowProfileFacts::Profile(), true, nullptr);
    EXPECT_FALSE(Skarrow_AttentionBadge_ShouldShow(two, nullptr));
}

TEST_F(AttentionBadges, KindZeroLogsWhenEvaluatedAndClickedAndAClickMarksTheContentSeen)
{
    auto* zero = MakeBadge(0);
    // Cleared after the badge is built, so the line found below was logged by Refresh and not
    // while the badge was activated.
    m_Log.Clear();
    Skarrow_AttentionBadge_Refresh(zero, nullptr);
    EXPECT_FALSE(Skarrow_AttentionBadge_get_IsShown(zero, nullptr));
    EXPECT_TRUE(m_Log.Contains("AttentionBadge: a badge without a kind"));
    EXPECT_TRUE(ObjectActive(zero->hiddenWhileShown));
    m_Log.Clear();
    // Set by hand because Refresh leaves kind 0 hidden, and the click is to be tested on a badge
    // marked as shown.
    zero->shown = true;
    Skarrow_AttentionBadge_OnClick(zero, nullptr);
    EXPECT_TRUE(m_Log.Contains("AttentionBadge: a badge without a kind"));

    // Stage 2 takes the stage rule out, so kind 2 shows because of new C and the click acts on
    // that content.
    Skarrow_PlayerProfile_set_BadgeStage(SkarrowProfileFacts::Profile(), 2, nullptr);
    Skarrow_PlayerProfile_set_NewFlagC(SkarrowProfileFacts::Profile(), true, nullptr);
    auto* two = MakeBadge(2);
    Skarrow_AttentionBadge_Refresh(two, nullptr);
    ASSERT_TRUE(Skarrow_AttentionBadge_get_IsShown(two, nullptr));
    EXPECT_FALSE(ObjectActive(two->hiddenWhileShown));
    Skarrow_AttentionBadge_OnClick(two, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_SeenFlagC(SkarrowProfileFacts::Profile(), nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_NewFlagC(SkarrowProfileFacts::Profile(), nullptr));
    EXPECT_EQ(1, Skarrow_PlayerProfile_get_BadgeOpened(SkarrowProfileFacts::Profile(), nullptr));
    Step(0.02);
    EXPECT_EQ("NewOutfitPopup", Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)));
}

// The developer's switch sets the kind's flags and refreshes: kind 1 and kind 3 show with true and
// hide with false (kind 3 keeps new D and changes only its seen flag); kind 2 sets one of its two
// contents, whichever the draw picks, new and not seen.
TEST_F(AttentionBadges, TheDebugSwitchSetsTheKindsFlagsAndRefreshes)
{
    Skarrow_PlayerProfile_t* profile = SkarrowProfileFacts::Profile();
    // With the stage rule out of play, kind 2 at the end of the test can show only through the
    // content the switch sets.
    Skarrow_PlayerProfile_set_BadgeStage(profile, 2, nullptr);
    auto* one = MakeBadge(1);
    // The switch refreshes the badge itself: IsShown is checked below with neither a Refresh call
    // nor a frame in between.
    Skarrow_AttentionBadge_DebugSetNew(one, true, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_NewFlagA(profile, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_SeenFlagA(profile, nullptr));
    EXPECT_TRUE(Skarrow_AttentionBadge_get_IsShown(one, nullptr));
    // Switching off does more than clear new A; it also marks the content as seen.
    Skarrow_AttentionBadge_DebugSetNew(one, false, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_NewFlagA(profile, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_get_SeenFlagA(profile, nullptr));
    EXPECT_FALSE(Skarrow_AttentionBadge_get_IsShown(one, nullptr));

    // New A was cleared by the call above. Left on, it would hide kind 3 whatever new D says.
    auto* three = MakeBadge(3);
    Skarrow_AttentionBadge_DebugSetNew(three, true, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_NewFlagD(profile, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_SeenFlagD(profile, nullptr));
    EXPECT_TRUE(Skarrow_AttentionBadge_get_IsShown(three, nullptr));
    Skarrow_AttentionBadge_DebugSetNew(three, false, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_NewFlagD(profile, nullptr)) << "kind 3 keeps new D";
    EXPECT_TRUE(Skarrow_PlayerProfile_get_SeenFlagD(profile, nullptr));
    EXPECT_FALSE(Skarrow_AttentionBadge_get_IsShown(three, nullptr));

    auto* two = MakeBadge(2);
    Skarrow_AttentionBadge_DebugSetNew(two, true, nullptr);
    // The draw is not fixed, so either content is accepted, but its two flags must agree: new B
    // with seen C would not pass.
    const bool contentB = Skarrow_PlayerProfile_get_NewFlagB(profile, nullptr) &&
                          !Skarrow_PlayerProfile_get_SeenFlagB(profile, nullptr);
    const bool contentC = Skarrow_PlayerProfile_get_NewFlagC(profile, nullptr) &&
                          !Skarrow_PlayerProfile_get_SeenFlagC(profile, nullptr);
    EXPECT_TRUE(contentB || contentC) << "one of the two contents is new and not seen";
    EXPECT_TRUE(Skarrow_AttentionBadge_get_IsShown(two, nullptr));
}
} // namespace SkarrowAttentionBadgeTests
