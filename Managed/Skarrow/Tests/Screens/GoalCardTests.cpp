// The goal card (Managed/Skarrow/Screens/Menus/GoalCard.decl) in the running engine over small goal
// fixtures: the log-in state of social goals, the stage animation played once per stage, the
// progress of 0 % and the claim through the pending rewards.
#include <gtest/gtest.h>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Goal.h"
#include "Skarrow/GoalBook.h"
#include "Skarrow/GoalCard.h"
#include "Skarrow/GoalStage.h"
#include "Skarrow/GoalStageMarker.h"
#include "Skarrow/GoalTemplate.h"
#include "Skarrow/MedalView.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"

namespace goal_card_tests
{
using StageList = System_Collections_Generic_List_1_Skarrow_GoalStage_t;
using StageOps = qorv::corlib::ListOps<StageList, Skarrow_GoalStage_t*>;
// The number in brackets is the text id: 40 and 41 are the ids that NewGoal gives as title and
// description, and {0} is filled when the text is formatted, so 50 in text 1005 gives "50%".
constexpr char kTexts[] = "The goal card's tests.\n[1005] {0}%\n[1006] Done\n[1018] Claim\n[1023] Log in\n"
                          "[1180] Connect\n[40] Goal\n[41] Reach {1}\n";

// Fixture that builds goals and cards by hand. Each test makes a card, prepares a goal, calls Init
// and then reads the card's fields and the active flags of its parts. What Init depends on, the
// goal's fields and the log-in flag included, has to be set before that call.
class GoalCards : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The flag is a static of the game class and so is shared between tests; it is cleared on
        // both sides so that a test that forces the log-in can't change the next one.
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceSocialLogin = false;
    }
    void TearDown() override
    {
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceSocialLogin = false;
        Skarrow_GoalBook_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    // Makes a goal whose stages have the targets 10, 20, 30 and the rewards 5, 10, 15, as far as
    // the stage count goes. The goal is not added to the goal book, and its stage and progress
    // stay as the constructor leaves them: at the first stage with no progress.
    static Skarrow_Goal_t* NewGoal(int32_t stages, int32_t phase, bool social = false)
    {
        auto* definition = qorv::codegen::New<Skarrow_GoalTemplate_t>(GameClass("GoalTemplate"));
        // Has to come before the stages are added, because the loop below relies on a stages list
        // that it doesn't create.
        Skarrow_GoalTemplate_ctor(definition, nullptr);
        definition->idName = S("cardGoal");
        definition->titleTextId = 40;
        definition->descriptionTextId = 41;
        definition->needsSocial = social;
        for (int32_t i = 0; i < stages; ++i)
        {
            auto* s = qorv::codegen::New<Skarrow_GoalStage_t>(GameClass("GoalStage"));
            Skarrow_GoalStage_ctor(s, 10 * (i + 1), S("Stage"), 5 * (i + 1), nullptr);
            StageOps::Add(definition->stages, s);
        }
        auto* goal = qorv::codegen::New<Skarrow_Goal_t>(GameClass("Goal"));
        Skarrow_Goal_ctor(goal, definition, nullptr);
        goal->phase = phase;
        return goal;
    }
    static VexelEngine_GameObject_t* Object(const char* name, GameObject* parent)
    {
        return Managed<VexelEngine_GameObject_t>(Make(name, parent));
    }
    template <class T> static T* Part(const char* klass, const char* name, GameObject* parent)
    {
        return AddScript<T>(Make(name, parent), GameClass(klass));
    }
    // Gives the card the parts that Init shows, hides or writes to. The medal view, the stage
    // cells and the medal sprites are not assigned here, so most tests also run Init without them;
    // the medal test adds its own.
    Skarrow_GoalCard_t* NewCard()
    {
        GameObject* go = MakeWithPanel("GoalCard");
        auto* card = AddScript<Skarrow_GoalCard_t>(go, GameClass("GoalCard"));
        card->content = Object("Content", go);
        card->titleLabel = Part<Skarrow_UILabel_t>("UILabel", "Title", go);
        card->progressGroup = Object("Progress", go);
        card->progressFill = Object("Fill", go);
        card->percentLabel = Part<Skarrow_UILabel_t>("UILabel", "Percent", go);
        card->loginGroup = Part<Skarrow_UIWidget_t>("UIWidget", "Login", go);
        card->loginMarker = Object("LoginMarker", go);
        card->loginTextLabel = Part<Skarrow_UILabel_t>("UILabel", "LoginText", go);
        card->claimGroup = Object("Claim", go);
        card->stageHighlight = Part<Skarrow_UIWidget_t>("UIWidget", "Highlight", go);
        // One marker for each of the three stages; the array's slots have to be filled one by one
        // after it is made.
        card->stageMarkers = qorv::codegen::NewArray(GameClass("GoalStageMarker"), 3);
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<Skarrow_GoalStageMarker_t*>(card->stageMarkers, i) =
                Part<Skarrow_GoalStageMarker_t>("GoalStageMarker", "Marker", go);
        return card;
    }
    // Takes any script attached to an object and looks up the object first. The flag read is the
    // object's own, so a check says nothing about its parents.
    static bool Active(void* component)
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(component), nullptr);
    }
    // A game object pointer matches this overload exactly. Without it the pointer would convert to
    // void* and be treated as a component.
    static bool Active(VexelEngine_GameObject_t* go) { return VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr); }
};

// A phase-1 goal that needs the social network: state 1 with the log-in group while logged out,
// state 3 without it once the session is open.
TEST_F(GoalCards, SocialGoalShowsTheLoginGroupOnlyWhileLoggedOut)
{
    // The text table has to stay in scope until the labels have been read, since Init takes its
    // texts from it.
    TextTableScope texts(GameClass("Strings"), "GoalCards", kTexts);
    struct Case
    {
        bool loggedIn;
        int32_t state;
        bool login;
    };
    const Case cases[] = {{false, 1, true}, {true, 3, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loggedIn ? "logged in" : "logged out");
        // Set before Init, which picks the state from it. Each case gets a new card, so nothing
        // shown for the logged-out case can carry over.
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceSocialLogin = c.loggedIn;
        Skarrow_GoalCard_t* card = NewCard();
        Skarrow_GoalCard_Init(card, NewGoal(1, 1, true), nullptr, nullptr);
        EXPECT_EQ(card->state, c.state);
        EXPECT_EQ(Active(card->loginGroup), c.login);
        EXPECT_EQ(Active(card->loginMarker), c.login);
        EXPECT_EQ(Active(card->progressGroup), !c.login);
        // The log-in text is written only together with its group; in the logged-in case the label
        // of the new card stays empty.
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(card->loginTextLabel, nullptr)), c.login ? "Log in" : "");
    }
    Skarrow_GoalCard_t* card = NewCard();
    Skarrow_GoalCard_Init(card, NewGoal(1, 1, false), nullptr, nullptr);
    EXPECT_EQ(card->state, 3) << "a goal without the social network";
}

// The six states by phase and claimed flag.
TEST_F(GoalCards, StatesFollowThePhaseAndTheClaim)
{
    struct Case
    {
        int32_t phase;
        bool claimed;
        int32_t state;
    };
    // The claimed flag splits phase 1 into states 2 and 3 and phase 3 into states 5 and 6. State 1
    // is missing because it takes a goal that needs the social network, which these goals don't.
    const Case cases[] = {{1, true, 2}, {1, false, 3}, {2, false, 4}, {3, true, 5}, {3, false, 6}, {0, false, 0}};
    for (const Case& c : cases)
    {
        Skarrow_GoalCard_t* card = NewCard();
        Skarrow_Goal_t* goal = NewGoal(1, c.phase);
        goal->claimed = c.claimed;
        Skarrow_GoalCard_Init(card, goal, nullptr, nullptr);
        EXPECT_EQ(card->state, c.state) << "phase " << c.phase << (c.claimed ? " claimed" : "");
        // State 6, completed but not claimed, hides the whole content; the other states listed
        // here, 0 included, leave it active.
        EXPECT_EQ(Active(card->content), c.state != 6);
    }
}

// Re-initialising a claimed multi-stage card plays the stage's animation once only.
TEST_F(GoalCards, StageAnimationPlaysOncePerStage)
{
    Skarrow_GoalCard_t* card = NewCard();
    Skarrow_Goal_t* goal = NewGoal(3, 1);
    goal->claimed = true;
    // The goal has already moved on to stage 2 after a claim, so the stage to animate is the one
    // before it, 2 - 1 = 1.
    goal->stageIndex = 2;
    Skarrow_GoalCard_Init(card, goal, nullptr, nullptr);
    EXPECT_EQ(card->animationsStarted, 1);
    EXPECT_EQ(goal->lastAnimatedStage, 1);
    EXPECT_TRUE(Active(card->stageHighlight));
    // The stage played last is remembered in the goal, not in the card. It still matches here, so
    // no second animation starts and the highlight is switched off.
    Skarrow_GoalCard_Init(card, goal, nullptr, nullptr);
    EXPECT_EQ(card->animationsStarted, 1);
    EXPECT_FALSE(Active(card->stageHighlight));
    goal->stageIndex = 3;
    // In phase 3 there is no next stage to have moved to, so the stage to animate is stageIndex
    // itself: 3, not 2. That differs from the remembered 1, so the animation plays.
    goal->phase = 3;
    Skarrow_GoalCard_Init(card, goal, nullptr, nullptr);
    EXPECT_EQ(card->animationsStarted, 2) << "the third stage plays its own";
    EXPECT_EQ(goal->lastAnimatedStage, 3);
    // Lets the started animation run for a few frames while the card still exists.
    RunFrames(3);
}

// 0 % hides the fill and still formats the percent text with 0.
TEST_F(GoalCards, ZeroPercentHidesTheFill)
{
    TextTableScope texts(GameClass("Strings"), "GoalCards", kTexts);
    struct Case
    {
        int32_t progress;
        bool fill;
        const char* percent;
    };
    // The percentages are measured against the first stage's target of 10, so progress 5 gives 50.
    // At 100 % the goal is still in phase 1, as set by hand, and shows its progress.
    const Case cases[] = {{0, false, "0%"}, {5, true, "50%"}, {10, true, "100%"}};
    for (const Case& c : cases)
    {
        Skarrow_GoalCard_t* card = NewCard();
        Skarrow_Goal_t* goal = NewGoal(2, 1);
        goal->progress = c.progress;
        Skarrow_GoalCard_Init(card, goal, nullptr, nullptr);
        EXPECT_EQ(Active(card->progressFill), c.fill) << c.progress;
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(card->percentLabel, nullptr)), c.percent);
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(card->titleLabel, nullptr)), "Goal");
    }
}

// A claim reports itself, adds one pending reward of the stage's amount and moves the goal to its
// next stage.
TEST_F(GoalCards, ClaimAddsThePendingRewardAndAdvances)
{
    Skarrow_GoalCard_t* card = NewCard();
    Skarrow_Goal_t* goal = NewGoal(3, 2);
    // Matches phase 2: the first stage's target of 10 is met, so the card offers the claim.
    goal->progress = 10;
    Skarrow_GoalCard_Init(card, goal, nullptr, nullptr);
    EXPECT_EQ(card->state, 4);
    EXPECT_TRUE(Active(card->claimGroup));
    // The pending rewards are shared by all tests, so the claim is measured against the count
    // before it and not against a fixed number.
    const int32_t before = Skarrow_PendingRewards_get_Count(nullptr);
    // Recording starts after Init and right before the claim, so that the single event expected
    // below can only be the claim's own.
    SkarrowAnalyticsRecording::Start();
    Skarrow_GoalCard_Claim(card, nullptr);
    // One analytics event: the goal, the stage claimed, the date and time and the device.
    const std::vector<std::string> events = SkarrowAnalyticsRecording::Events();
    // Has to stop the test on failure, because events[0] is read next.
    ASSERT_EQ(events.size(), 1u);
    // The stage in the event is 1, the one claimed, although the goal is at stage 2 once Claim
    // returns. The pattern ends at the bar after the time, so the device text that follows may be
    // anything.
    EXPECT_TRUE(std::regex_search(events[0], std::regex("GoalClaimed.*\"claim\":\"cardGoal\\|1\\|"
                                                        "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\|")))
        << events[0];
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), before + 1);
    EXPECT_TRUE(goal->claimed);
    // The claim moves the goal from stage 1 to 2. Progress 10 is below the second target of 20, so
    // the phase goes back to 1.
    EXPECT_EQ(goal->stageIndex, 2);
    EXPECT_EQ(goal->phase, 1);
    // The record added last goes again, so that no later test sees it.
    QorvArray* added = Skarrow_PendingRewards_GetAll(nullptr);
    // Guards the index length - 1 below, which would be -1 for an empty array.
    ASSERT_GT(qorv::codegen::ArrayLength(added), 0);
    Skarrow_RewardRecord_t* record =
        qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(added, qorv::codegen::ArrayLength(added) - 1);
    EXPECT_EQ(record->kind, 6);
    // 5 is the first stage's reward. The second stage would give 10, so the amount has to be that
    // of the stage before the advance.
    EXPECT_EQ(record->amount, 5);
    Skarrow_PendingRewards_Remove(record, nullptr);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), before);
}

// The medal shows the current stage's medal in the colour code of the state's group, highlighted in
// states 4 to 6 and complete in 5 and 6; each stage cell shows its stage's sprite, all reached while
// a stage is ready to claim, else as the goal reports its stages; cells past the last stage and the
// cells of a simple goal are left alone.
TEST_F(GoalCards, TheMedalAndTheStageCellsFollowTheState)
{
    // In cells, each character stands for one stage cell: 1 for reached, 0 for not reached and -
    // for a cell that Init left alone.
    struct Case
    {
        int32_t phase;
        bool claimed;
        int32_t stageIndex;
        bool simple;
        int32_t state;
        const char* medal;
        const char* style;
        bool highlighted, complete;
        const char* cells;
    };
    // The medal follows stageIndex, counted from 1, so stage 2 shows "MedalB". With the same stage
    // 2, phase 1 gives "100-", as only stage 1 lies behind the goal, while phase 2 gives "111-".
    // The last row repeats the first with a simple goal: the medal is the same but no cell is
    // touched.
    const Case cases[] = {
        {1, false, 2, false, 3, "MedalB", "A0B4C4", false, false, "100-"},
        {2, false, 2, false, 4, "MedalB", "FFFFFF", true, false, "111-"},
        {3, true, 3, false, 5, "MedalC", "FFD040", true, true, "111-"},
        {3, false, 1, false, 6, "MedalA", "FFD040", true, true, "100-"},
        {1, false, 2, true, 3, "MedalB", "A0B4C4", false, false, "----"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + " stage " + std::to_string(c.stageIndex));
        Skarrow_GoalCard_t* card = NewCard();
        GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(card));
        // Builds a medal view with its three parts placed under the view's own object. It serves
        // both the card's medal and the stage cells, which are of the same type.
        auto medalView = [&](const char* name)
        {
            auto* view = Part<Skarrow_MedalView_t>("MedalView", name, go);
            GameObject* own = GameObjectOf(reinterpret_cast<QorvObject*>(view));
            view->sprite = Part<Skarrow_UISprite_t>("UISprite", "Sprite", own);
            view->highlight = Object("Highlight", own);
            view->reachedMark = Object("Reached", own);
            return view;
        };
        card->medalView = medalView("Medal");
        // Four cells for three stages, so that the last one shows what happens past the end of the
        // stages.
        card->stageCells = qorv::codegen::NewArray(GameClass("MedalView"), 4);
        for (int32_t i = 0; i < 4; ++i)
            qorv::codegen::ArrayElement<Skarrow_MedalView_t*>(card->stageCells, i) = medalView("Cell");
        card->medalSprites = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.String, mscorlib"), 3);
        const char* medals[3] = {"MedalA", "MedalB", "MedalC"};
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<QorvString*>(card->medalSprites, i) = S(medals[i]);
        Skarrow_Goal_t* goal = NewGoal(3, c.phase);
        goal->claimed = c.claimed;
        goal->stageIndex = c.stageIndex;
        goal->definition->simple = c.simple;
        Skarrow_GoalCard_Init(card, goal, nullptr, nullptr);
        EXPECT_EQ(card->state, c.state);
        Skarrow_MedalView_t* medal = card->medalView;
        EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(medal->sprite, nullptr)), c.medal);
        EXPECT_EQ(Utf8(medal->style), c.style);
        EXPECT_EQ(medal->highlighted, c.highlighted);
        EXPECT_EQ(medal->reached, c.complete);
        EXPECT_EQ(Active(medal->highlight), c.highlighted);
        EXPECT_EQ(Active(medal->reachedMark), c.complete);
        std::string cells;
        for (int32_t i = 0; i < 4; ++i)
        {
            Skarrow_MedalView_t* cell = qorv::codegen::ArrayElement<Skarrow_MedalView_t*>(card->stageCells, i);
            // A new view has no style until it is shown, so a null style marks a cell that Init
            // didn't touch. Its sprite name is not checked for that reason.
            if (cell->style == nullptr)
            {
                cells += "-";
                continue;
            }
            cells += cell->reached ? "1" : "0";
            EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(cell->sprite, nullptr)), "Stage");
            // Cells are not highlighted even in states 4 to 6, where the medal is.
            EXPECT_FALSE(cell->highlighted);
        }
        EXPECT_EQ(cells, c.cells);
    }
}
} // namespace goal_card_tests
