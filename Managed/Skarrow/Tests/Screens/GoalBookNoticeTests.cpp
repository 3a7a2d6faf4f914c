// The goal book's listing and the goals' stages and phases (Managed/Skarrow/Screens/Menus/GoalBook.decl),
// and the notice table and manager (NoticeManager.decl), over small goal and notice fixtures.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Goal.h"
#include "Skarrow/GoalBook.h"
#include "Skarrow/GoalStage.h"
#include "Skarrow/GoalTemplate.h"
#include "Skarrow/NoticeEntry.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeTable.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/Action.h"

namespace goal_book_notice_tests
{
using GoalList = System_Collections_Generic_List_1_Skarrow_Goal_t;
using GoalOps = qorv::corlib::ListOps<GoalList, Skarrow_Goal_t*>;
using StageList = System_Collections_Generic_List_1_Skarrow_GoalStage_t;
using StageOps = qorv::corlib::ListOps<StageList, Skarrow_GoalStage_t*>;

// Fixture for the goal book and the notice manager, whose state is reached through static calls
// rather than through an object that a test owns. The helpers add goals and notices straight to
// that shared state, so each test must start and end with both of them reset.
class GoalsAndNotices : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the base tear-down last, so that both resets, which call
        // game code, run while the base fixture is in place.
        SkarrowEngineTest::SetUp();
        Skarrow_GoalBook_Reset(nullptr);
        // This reset empties the notice table too, not just the manager: the last test finds no
        // "pack" record after it.
        Skarrow_NoticeManager_Reset(nullptr);
    }
    void TearDown() override
    {
        Skarrow_GoalBook_Reset(nullptr);
        Skarrow_NoticeManager_Reset(nullptr);
        SkarrowEngineTest::TearDown();
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        // Each UTF-16 unit is narrowed to one char, so the literals compared through this helper
        // have to stay ASCII.
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    // A goal of the targets' stages (rewards 10, 20, 30) in the phase at the stage with the progress,
    // added to the book.
    static Skarrow_Goal_t* AddGoal(const char* name, std::initializer_list<int32_t> targets, int32_t phase,
                                   int32_t stage = 1, int32_t progress = 0)
    {
        auto* definition = qorv::codegen::New<Skarrow_GoalTemplate_t>(GameClass("GoalTemplate"));
        // The constructor has to run before the loop below, which appends to the stages list
        // without creating it.
        Skarrow_GoalTemplate_ctor(definition, nullptr);
        definition->idName = S(name);
        int32_t reward = 10;
        for (int32_t target : targets)
        {
            auto* s = qorv::codegen::New<Skarrow_GoalStage_t>(GameClass("GoalStage"));
            Skarrow_GoalStage_ctor(s, target, S("StageSprite"), reward, nullptr);
            reward += 10;
            StageOps::Add(definition->stages, s);
        }
        auto* goal = qorv::codegen::New<Skarrow_Goal_t>(GameClass("Goal"));
        Skarrow_Goal_ctor(goal, definition, nullptr);
        // These fields are written after the constructor so that the arguments win over its
        // defaults. Stages count from 1 here: stage 1 is the first target in the list.
        goal->phase = phase;
        goal->stageIndex = stage;
        goal->progress = progress;
        Skarrow_GoalBook_Add(goal, nullptr);
        return goal;
    }
    static std::string Names(GoalList* goals)
    {
        std::string names;
        // The comma goes in only once a name is there, so an empty list gives "" and two goals
        // give "a,b".
        for (int32_t i = 0; i < GoalOps::Count(goals); ++i)
            names += (names.empty() ? "" : ",") + Utf8(GoalOps::Get(goals, i)->definition->idName);
        return names;
    }
    // The record is returned after it was added, so that a test can still set its header, kind or
    // date. That works because the table keeps this very object, as the pointer comparison on Find
    // shows.
    static Skarrow_NoticeEntry_t* AddNotice(const char* key, int32_t type, int32_t count)
    {
        auto* record = qorv::codegen::New<Skarrow_NoticeEntry_t>(GameClass("NoticeEntry"));
        Skarrow_NoticeEntry_ctor_String_Int32_Int32(record, S(key), type, count, nullptr);
        Skarrow_NoticeTable_Add(record, nullptr);
        return record;
    }
};

// Ready goals first, then goals in progress by percent (ties in book order), then completed ones.
TEST_F(GoalsAndNotices, ListedGoalsAreReadyThenWorkingThenCompleted)
{
    // Starts as true so that the false below proves that the call writes the flag even for an
    // empty book.
    bool claimable = true;
    EXPECT_EQ(Names(Skarrow_GoalBook_GetListedGoals(&claimable, nullptr)), "");
    EXPECT_FALSE(claimable);

    // The order of adding differs from the expected order, so book order alone can't pass. The
    // phases are 1 for in progress, 2 for ready and 3 for completed; "odd" in phase 0 belongs to
    // none of the groups.
    AddGoal("done", {5}, 3);
    AddGoal("low", {10}, 1, 1, 2);
    AddGoal("ready", {10}, 2, 1, 10);
    AddGoal("high", {10}, 1, 1, 8);
    AddGoal("tie", {10}, 1, 1, 2);
    AddGoal("odd", {10}, 0);
    GoalList* listed = Skarrow_GoalBook_GetListedGoals(&claimable, nullptr);
    // "high" is at 8 of 10, or 80 %, and "low" and "tie" are both at 20 %, where "low" was added
    // earlier. "odd" is not listed at all.
    EXPECT_EQ(Names(listed), "ready,high,low,tie,done");
    EXPECT_TRUE(claimable);
    EXPECT_NE(listed, Skarrow_GoalBook_get_Goals(nullptr)) << "a new list each time";
}

// Percent, stage tests and the advance after a claim through three stages.
TEST_F(GoalsAndNotices, GoalsAdvanceThroughTheirStages)
{
    Skarrow_Goal_t* goal = AddGoal("runner", {10, 20, 40}, 1, 1, 0);
    EXPECT_EQ(Skarrow_Goal_get_ProgressPercent(goal, nullptr), 0);
    goal->progress = 7;
    EXPECT_EQ(Skarrow_Goal_get_ProgressPercent(goal, nullptr), 70);
    // The stage argument counts from 0, unlike stageIndex: 0 asks for the first stage, whose
    // target of 10 is above the progress of 7.
    EXPECT_FALSE(Skarrow_Goal_IsStageReached(goal, 0, nullptr));
    Skarrow_Goal_Advance(goal, nullptr);
    EXPECT_EQ(goal->stageIndex, 1) << "nothing advances in phase 1";

    struct Step
    {
        int32_t progress;
        int32_t phase;
        int32_t stage;
        int32_t reward;
        bool third;
    };
    // Claimed at 10 with progress 25: stage 2 is reached already; at stage 3 progress 25 < 40.
    const Step steps[] = {{25, 2, 2, 20, false}, {25, 1, 3, 30, false}};
    // Progress 10 meets the first target of 10, and phase 2 is what lets the goal advance, since
    // the call in phase 1 above changed nothing.
    goal->progress = 10;
    goal->phase = 2;
    EXPECT_EQ(Skarrow_Goal_get_ProgressPercent(goal, nullptr), 100);
    EXPECT_EQ(Skarrow_Goal_get_RewardAmount(goal, nullptr), 10);
    for (const Step& s : steps)
    {
        // Progress is set before the advance because the new phase depends on it. The first pass
        // moves to stage 2, where 25 covers the target of 20 and the phase stays 2; the second
        // moves to stage 3, where 25 falls short of 40 and the phase drops to 1.
        goal->progress = s.progress;
        Skarrow_Goal_Advance(goal, nullptr);
        EXPECT_EQ(goal->phase, s.phase) << s.stage;
        EXPECT_EQ(goal->stageIndex, s.stage);
        EXPECT_EQ(Skarrow_Goal_get_RewardAmount(goal, nullptr), s.reward);
        EXPECT_EQ(Skarrow_Goal_IsThirdStageComplete(goal, nullptr), s.third);
    }
    EXPECT_TRUE(Skarrow_Goal_IsStageReached(goal, 1, nullptr));
    EXPECT_FALSE(Skarrow_Goal_IsStageReached(goal, 2, nullptr));
    // The phase is forced to 2, as progress 25 would not get there. With no fourth stage to move
    // to, the advance keeps stageIndex at 3 and ends in phase 3.
    goal->phase = 2;
    Skarrow_Goal_Advance(goal, nullptr);
    EXPECT_EQ(goal->phase, 3);
    EXPECT_EQ(goal->stageIndex, 3);
    EXPECT_TRUE(Skarrow_Goal_IsThirdStageComplete(goal, nullptr));
    // Progress is still 25 of 40, so the last stage counts as reached because of the phase and not
    // because of the progress.
    EXPECT_TRUE(Skarrow_Goal_IsStageReached(goal, 2, nullptr));

    // A goal without stages has no target to divide by and no reward to read, so the getters have
    // to answer 0 and null instead of indexing the empty list.
    Skarrow_Goal_t* empty = AddGoal("empty", {}, 1);
    EXPECT_EQ(Skarrow_Goal_get_ProgressPercent(empty, nullptr), 0);
    EXPECT_EQ(Skarrow_Goal_get_RewardAmount(empty, nullptr), 0);
    EXPECT_EQ(Skarrow_Goal_get_CurrentStage(empty, nullptr), nullptr);
}

// The seen preference is kept per goal id name.
TEST_F(GoalsAndNotices, SeenPreferenceIsKeptPerGoal)
{
    Skarrow_Goal_t* a = AddGoal("seenA", {1}, 1);
    Skarrow_Goal_t* b = AddGoal("seenB", {1}, 1);
    Skarrow_Goal_SetSeen(a, 1, nullptr);
    EXPECT_EQ(Skarrow_Goal_GetSeen(a, nullptr), 1);
    EXPECT_EQ(Skarrow_Goal_GetSeen(b, nullptr), 0);
    // Reads the stored value by its full key, which pins the format: "GoalSeen_" followed by the
    // id name. The default is 0, so a 1 can only come from the stored entry.
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(S("GoalSeen_seenA"), 0, nullptr), 1);
    Skarrow_Goal_SetSeen(a, 0, nullptr);
    EXPECT_EQ(Skarrow_Goal_GetSeen(a, nullptr), 0);
    // Deletes the entry so that the test leaves no stored preference behind.
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(S("GoalSeen_seenA"), nullptr);
}

// Titles from the table, text 1211 without one; a second record of a key replaces the first; a
// record without a key is refused.
TEST_F(GoalsAndNotices, NoticeTableFindsRecordsByKey)
{
    Skarrow_NoticeEntry_t* first = AddNotice("coins", 5, 100);
    first->header = S("Coin week");
    EXPECT_EQ(Utf8(Skarrow_NoticeTable_GetTitle(S("coins"), nullptr)), "Coin week");
    // An unknown key and a null key must give the same fallback title. The two are compared with
    // each other, so the test doesn't depend on the wording; the next check rules out that both
    // are empty.
    EXPECT_EQ(Utf8(Skarrow_NoticeTable_GetTitle(S("none"), nullptr)),
              Utf8(Skarrow_NoticeTable_GetTitle(nullptr, nullptr)));
    EXPECT_FALSE(Utf8(Skarrow_NoticeTable_GetTitle(S("none"), nullptr)).empty());
    Skarrow_NoticeEntry_t* second = AddNotice("coins", 6, 3);
    EXPECT_EQ(Skarrow_NoticeTable_Find(S("coins"), nullptr), second);
    using RecordOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_NoticeEntry_t, Skarrow_NoticeEntry_t*>;
    // Find alone would also pass if the newer record merely hid the older one; the count of 1
    // shows that it was replaced.
    EXPECT_EQ(RecordOps::Count(Skarrow_NoticeTable_get_Records(nullptr)), 1);
    // The capture has to exist before the refused call. A null record gets the same message as one
    // without a key.
    LogCapture log;
    Skarrow_NoticeTable_Add(nullptr, nullptr);
    EXPECT_TRUE(log.Contains("NoticeTable: a notice record needs a key"));
}

// Without a manager every query is false; opening clears the flag and tells the listeners; an
// unknown key is refused; offer dates compare with the game's clock.
TEST_F(GoalsAndNotices, ManagerOpensNoticesAndAnswersItsQueries)
{
    Skarrow_NoticeEntry_t* pack = AddNotice("pack", 5, 1);
    // The pack is set up to be highlighted before any manager exists, so the false answer below is
    // due to the missing manager and not to the record.
    pack->kind = 1;
    pack->flagged = true;
    EXPECT_EQ(Skarrow_NoticeManager_get_Instance(nullptr), nullptr);
    EXPECT_FALSE(Skarrow_NoticeManager_OffersEnabled(nullptr));
    EXPECT_FALSE(Skarrow_NoticeManager_HasHighlightedPack(nullptr));

    Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_Create(nullptr);
    // A second create hands back the existing manager, so callers can't end up with two.
    EXPECT_EQ(Skarrow_NoticeManager_Create(nullptr), manager);
    EXPECT_TRUE(Skarrow_NoticeManager_HasHighlightedPack(nullptr));
    manager->offersEnabled = true;
    EXPECT_TRUE(Skarrow_NoticeManager_OffersEnabled(nullptr));

    EXPECT_TRUE(Skarrow_NoticeManager_OpenEntry(manager, S("pack"), nullptr));
    EXPECT_FALSE(pack->flagged);
    EXPECT_EQ(Utf8(manager->openedKey), "pack");
    // "pack" is the only notice in the table, so clearing its flag leaves nothing to highlight.
    EXPECT_FALSE(Skarrow_NoticeManager_HasHighlightedPack(nullptr));
    {
        LogCapture log;
        EXPECT_FALSE(Skarrow_NoticeManager_OpenEntry(manager, S("missing"), nullptr));
        EXPECT_TRUE(log.Contains("NoticeManager: no notice to open for the key"));
        // The refused open isn't counted: the 1 is from opening "pack".
        EXPECT_EQ(manager->openedCount, 1);
    }

    const int64_t now = Skarrow_Clock_get_Now(nullptr).ticks;
    // Ticks are 100 ns each, so this date is one second in the past and the next one is an hour
    // ahead, far enough that the time the test takes can't reach it.
    pack->offerDate.ticks = now - 10'000'000;
    EXPECT_TRUE(Skarrow_NoticeManager_IsOfferDateReached(manager, S("pack"), nullptr));
    pack->offerDate.ticks = now + 36'000'000'000;
    EXPECT_FALSE(Skarrow_NoticeManager_IsOfferDateReached(manager, S("pack"), nullptr));
    // A key without a record counts as not reached.
    EXPECT_FALSE(Skarrow_NoticeManager_IsOfferDateReached(manager, S("missing"), nullptr));

    Skarrow_NoticeManager_Reset(nullptr);
    EXPECT_EQ(Skarrow_NoticeManager_get_Instance(nullptr), nullptr);
    EXPECT_EQ(Skarrow_NoticeTable_Find(S("pack"), nullptr), nullptr);
}
} // namespace goal_book_notice_tests
