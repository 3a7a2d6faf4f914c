// Skarrow.GoalStage, GoalTemplate, Goal and GoalBook (GoalBook.decl).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Goal.h"
#include "Skarrow/GoalBook.h"
#include "Skarrow/GoalStage.h"
#include "Skarrow/GoalTemplate.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Skarrow/GoalBook.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowGoalBook
{
using BookGoalList = System_Collections_Generic_List_1_Skarrow_Goal_t;
using BookGoalOps = qorv::corlib::ListOps<BookGoalList, Skarrow_Goal_t*>;
using BookStageList = System_Collections_Generic_List_1_Skarrow_GoalStage_t;
using BookStageOps = qorv::corlib::ListOps<BookStageList, Skarrow_GoalStage_t*>;

// Counts the stages of a goal, giving 0 when the template or its stage list is missing. The range
// checks in get_CurrentStage, Advance and IsThirdStageComplete rest on it. The goal itself must
// not be null.
int32_t BookStageCount(Skarrow_Goal_t* goal)
{
    return goal->definition != nullptr && goal->definition->stages != nullptr ? BookStageOps::Count(goal->definition->stages)
                                                                             : 0;
}

// The preference key: the prefix joined with the template's id name; null without a template.
QorvString* BookSeenKey(Skarrow_Goal_t* goal)
{
    // Without a template there is no id to build a key from, so GetSeen answers 0 and SetSeen
    // writes nothing.
    if (goal->definition == nullptr)
        return nullptr;
    std::u16string key(u"GoalSeen_");
    // An id of "daily" gives "GoalSeen_daily". Goals whose templates have the same id name share
    // one stored flag.
    key += qorv::codegen::StringView(goal->definition->idName);
    return qorv::vm::String::NewUtf16(key.data(), int32_t(key.size()));
}
} // namespace SkarrowGoalBook

using namespace SkarrowGoalBook;

extern "C" void Skarrow_GoalStage_ctor(Skarrow_GoalStage_t* self, int32_t target, QorvString* sprite, int32_t reward,
                                       const QorvMethod*)
{
    NullCheck(self)->target = target;
    self->sprite = sprite;
    self->reward = reward;
}

// Every template starts with an empty stage list, so stages can be added without a null test.
extern "C" void Skarrow_GoalTemplate_ctor(Skarrow_GoalTemplate_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalTemplate_ctor);
    NullCheck(self)->stages = BookStageOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.GoalStage>"));
}

extern "C" void Skarrow_Goal_ctor(Skarrow_Goal_t* self, Skarrow_GoalTemplate_t* definition, const QorvMethod*)
{
    NullCheck(self)->definition = definition;
    // Phase 1 means the current stage is still being worked on, 2 that its target is met and
    // Advance may move on, and 3 that the last stage is finished.
    self->phase = 1;
    // stageIndex counts from 1, while the stage list counts from 0; code that indexes the list has
    // to subtract 1.
    self->stageIndex = 1;
}

extern "C" Skarrow_GoalStage_t* Skarrow_Goal_get_CurrentStage(Skarrow_Goal_t* self, const QorvMethod*)
{
    const int32_t index = NullCheck(self)->stageIndex - 1;
    // An index outside the list, or a goal without stages, gives null, so callers test the result
    // before reading it.
    if (index < 0 || index >= BookStageCount(self))
        return nullptr;
    return BookStageOps::Get(self->definition->stages, index);
}

extern "C" int32_t Skarrow_Goal_get_RewardAmount(Skarrow_Goal_t* self, const QorvMethod*)
{
    Skarrow_GoalStage_t* stage = Skarrow_Goal_get_CurrentStage(self, nullptr);
    return stage != nullptr ? stage->reward : 0;
}

extern "C" int32_t Skarrow_Goal_get_ProgressPercent(Skarrow_Goal_t* self, const QorvMethod*)
{
    // Finished phases report 100 without looking at progress or target.
    if (NullCheck(self)->phase == 2 || self->phase == 3)
        return 100;
    Skarrow_GoalStage_t* stage = Skarrow_Goal_get_CurrentStage(self, nullptr);
    // Testing for a target of 0 or less also keeps the division below from dividing by zero.
    if (stage == nullptr || stage->target <= 0)
        return 0;
    // The product is taken in 64 bits so that a large progress value cannot overflow. The division
    // drops the fraction: 7 of 20 gives 35, and 199 of 200 gives 99.
    const int64_t percent = int64_t(self->progress) * 100 / stage->target;
    return int32_t(std::clamp<int64_t>(percent, 0, 100));
}

extern "C" int32_t Skarrow_Goal_GetSeen(Skarrow_Goal_t* self, const QorvMethod*)
{
    QorvString* key = BookSeenKey(NullCheck(self));
    return key != nullptr ? VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(key, 0, nullptr) : 0;
}

extern "C" void Skarrow_Goal_SetSeen(Skarrow_Goal_t* self, int32_t value, const QorvMethod*)
{
    if (QorvString* key = BookSeenKey(NullCheck(self)))
        VexelEngine_PlayerPrefs_SetInt(key, value, nullptr);
}

extern "C" bool Skarrow_Goal_IsStageReached(Skarrow_Goal_t* self, int32_t stage, const QorvMethod*)
{
    // The stage argument counts from 0. With stageIndex 2, stage 0 is reached in any phase, while
    // stage 1 counts only once the phase is no longer 1.
    const int32_t current = NullCheck(self)->stageIndex - 1;
    return stage < current || (stage == current && self->phase != 1);
}

extern "C" void Skarrow_Goal_Advance(Skarrow_Goal_t* self, const QorvMethod*)
{
    // Only a goal in phase 2 moves on, so a repeated call during phase 1 or 3 changes nothing.
    if (NullCheck(self)->phase != 2)
        return;
    // On the last stage stageIndex stays where it is, so get_CurrentStage still returns that stage
    // after the goal is finished.
    if (self->stageIndex >= BookStageCount(self))
    {
        self->phase = 3;
        return;
    }
    ++self->stageIndex;
    Skarrow_GoalStage_t* stage = Skarrow_Goal_get_CurrentStage(self, nullptr);
    // Progress carries over between stages. With targets 10 and 20 and a progress of 25, leaving
    // stage 1 puts stage 2 straight into phase 2.
    self->phase = stage != nullptr && self->progress >= stage->target ? 2 : 1;
}

extern "C" bool Skarrow_Goal_IsThirdStageComplete(Skarrow_Goal_t* self, const QorvMethod*)
{
    return NullCheck(self)->phase == 3 && BookStageCount(self) >= 3;
}

extern "C" int32_t Skarrow_Goal_Compare(Skarrow_Goal_t* a, Skarrow_Goal_t* b, const QorvMethod*)
{
    // Null goals count as -1, below any real percentage, and so sort last. The order is
    // descending: 80 against 30 gives -1.
    const int32_t pa = a != nullptr ? Skarrow_Goal_get_ProgressPercent(a, nullptr) : -1;
    const int32_t pb = b != nullptr ? Skarrow_Goal_get_ProgressPercent(b, nullptr) : -1;
    return pa == pb ? 0 : pa > pb ? -1 : 1;
}

extern "C" BookGoalList* Skarrow_GoalBook_get_Goals(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalBook_get_Goals);
    auto* statics = Skarrow_GoalBook_Statics(QORV_CLASS("Skarrow.GoalBook"));
    // The list is created on first use, and again on the first call after Reset.
    if (statics->goals == nullptr)
        statics->goals = BookGoalOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.Goal>"));
    return statics->goals;
}

extern "C" void Skarrow_GoalBook_Add(Skarrow_Goal_t* goal, const QorvMethod*)
{
    if (goal != nullptr)
        BookGoalOps::Add(Skarrow_GoalBook_get_Goals(nullptr), goal);
}

extern "C" BookGoalList* Skarrow_GoalBook_GetListedGoals(bool* hasClaimable, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalBook_GetListedGoals);
    BookGoalList* goals = Skarrow_GoalBook_get_Goals(nullptr);
    std::vector<Skarrow_Goal_t*> ready, working, done;
    // Goals are split by phase; null entries and goals with another phase value are left out of
    // the result.
    for (int32_t i = 0; i < BookGoalOps::Count(goals); ++i)
    {
        Skarrow_Goal_t* goal = BookGoalOps::Get(goals, i);
        if (goal == nullptr)
            continue;
        if (goal->phase == 2)
            ready.push_back(goal);
        else if (goal->phase == 1)
            working.push_back(goal);
        else if (goal->phase == 3)
            done.push_back(goal);
    }
    // The stable sort keeps goals with equal percentages in the order they were added. The ready
    // and done groups keep that order as well.
    std::stable_sort(working.begin(), working.end(), [](Skarrow_Goal_t* a, Skarrow_Goal_t* b)
                     { return Skarrow_Goal_Compare(a, b, nullptr) < 0; });
    // The result is a new list, so changing it leaves the book's own list alone, but both refer to
    // the same goal objects.
    BookGoalList* listed = BookGoalOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.Goal>"),
                                    int32_t(ready.size() + working.size() + done.size()));
    for (const auto* group : {&ready, &working, &done})
        for (Skarrow_Goal_t* goal : *group)
            BookGoalOps::Add(listed, goal);
    *NullCheck(hasClaimable) = !ready.empty();
    return listed;
}

extern "C" void Skarrow_GoalBook_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalBook_Reset);
    // Only the reference is dropped: a list fetched earlier keeps its goals, and stored seen flags
    // are untouched.
    Skarrow_GoalBook_Statics(QORV_CLASS("Skarrow.GoalBook"))->goals = nullptr;
}
