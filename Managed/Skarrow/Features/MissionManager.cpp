// The mission manager's progress and completion (MissionManager.decl): reports by goal kind add
// to every current mission of that kind, single-run missions count in the run counters, a set
// whose three missions are complete moves the player to the next set. Handlers of completion and
// of the set change are script code: values the manager needs afterwards are read again from the
// profile. Main thread only.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Features/MissionSteps.h"
#include "Skarrow/Achievements.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionNeighbours.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/MissionManager.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
namespace skm = SkarrowMissions;

namespace
{
constexpr int32_t kCompletedMissionsCounter = 13;
// Goal kinds 39, 58 and 69 are reported by the manager itself, from AdvanceSet and SkipMission, so
// a mission or achievement can count completed sets and skips like any other event. Kind 74 is
// only reset here, by CheckLowHeight, and kind 78 changes how an exact value is compared in
// ReportProgress.
constexpr int32_t kGoalSetsCompleted = 39;
constexpr int32_t kGoalSetCompletedInRun = 58;
constexpr int32_t kGoalMissionSkipped = 69;
constexpr int32_t kGoalLowHeight = 74;
constexpr int32_t kGoalExactReport = 78;
constexpr int32_t kSetRewardKind = 2;

// Out of line: the reports' common path records nothing.
[[gnu::noinline]] void RecordCall(Skarrow_MissionManager_t* self, const char* verb, int32_t goal,
                                  const int32_t* amount, int32_t skip)
{
    // Without a list nothing is recorded and the report itself goes on unchanged.
    if (self->calls == nullptr)
        return;
    // A report of goal 74 with amount 1 and skip -1 becomes "report 74 1 -1". A reset passes a
    // null amount and gives just "reset 74".
    std::string line = std::string(verb) + " " + std::to_string(goal);
    if (amount != nullptr)
        line += " " + std::to_string(*amount) + " " + std::to_string(skip);
    skm::TextListOps::Add(self->calls, qorv::vm::String::New(line.c_str()));
}

// A null counter array means that no run is on. The write is then dropped, so callers may use this
// both in and out of a run.
void SetRunCounter(Skarrow_MissionManager_t* self, int32_t slot, int32_t value)
{
    if (self->runCounters != nullptr)
        ArrayElement<int32_t>(self->runCounters, slot) = value;
}

// Counts from the stored progress, not from the run counters, so a single-run mission that is only
// part of the way in this run does not count. A mission's target must therefore be stored before
// this is called.
int32_t CompletedSetMissions(Skarrow_MissionManager_t* self)
{
    QorvArray* missions = Skarrow_MissionManager_GetMissions(self, nullptr);
    int32_t complete = 0;
    for (int32_t i = 0; i < skm::kSetSlots; ++i)
        if (skm::Progress(self, i) >= ArrayElement<Skarrow_MissionGoal_t>(missions, i).Target)
            ++complete;
    return complete;
}
// OnMissionProgress of a mission that is not complete: for an achievement slot while a run is on,
// that call only makes sure that the achievements exist (their progress goes to the social service
// at the run's end), so the report skips the fraction and the call.
void OnPartialProgress(Skarrow_MissionManager_t* self, int32_t slot, int32_t total, int32_t target)
{
    if (slot >= skm::kSetSlots && self->runCounters != nullptr)
    {
        Skarrow_Achievements_get_Instance(nullptr);
        return;
    }
    // Reached for set slots, and for achievement slots outside a run. The caller has checked that
    // total is below target: 3 of 12 passes 0.25, which a set slot ignores and an achievement slot
    // sends on as 25 percent.
    Skarrow_MissionManager_OnMissionProgress(self, slot, float(total) / float(target), false, nullptr);
}

// The social service reports the achievement to Game Center; none while the application quits.
void ReportToSocial(QorvString* id, float percent, Skarrow_SocialManager_t* social)
{
    if (social != nullptr)
        Skarrow_SocialManager_ReportAchievement(social, id, percent, nullptr);
}
} // namespace

extern "C" void Skarrow_MissionManager_ctor(Skarrow_MissionManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_ctor);
    NullCheck(self);
    // Both caches start at -1, which matches no set index, so the first lookup has to build its
    // tables. This comes before the profile and upgrade calls below, which may already need them.
    self->infoCacheSet = -1;
    self->goalCacheSet = -1;
    self->calls = skm::TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    self->profile = Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    // A profile that still holds -1 has no set yet and is started on set 0, together with that
    // set's length. This has to precede the data upgrade, which then finds a set in the profile.
    if (Skarrow_PlayerProfile_get_MissionSet(NullCheck(self->profile), nullptr) == -1)
        Skarrow_PlayerProfile_SetMissionSet(self->profile, 0, skm::SetLength(self, 0), true,
                                            QORV_METHOD("Skarrow.PlayerProfile::SetMissionSet"));
    Skarrow_MissionManager_UpgradeMissionData(self,
                                              QORV_METHOD("Skarrow.MissionManager::UpgradeMissionData"));
}

extern "C" Skarrow_MissionManager_t* Skarrow_MissionManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_get_Instance);
    auto* statics = Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"));
    // Built on first use. After Replace has cleared the pointer, the next call comes through here
    // again and makes a new manager.
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_MissionManager_t>(QORV_CLASS("Skarrow.MissionManager"));
        // Stored first: the data upgrade of the constructor may report and find the manager.
        statics->instance = made;
        Skarrow_MissionManager_ctor(made, nullptr);
        // Called only once the constructor has finished. Replace makes the matching call with
        // false for the manager it drops.
        Skarrow_MissionManager_FollowRun(made, true, nullptr);
    }
    return statics->instance;
}

extern "C" void Skarrow_MissionManager_Replace(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_Replace);
    auto* statics = Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"));
    Skarrow_MissionManager_t* replaced = statics->instance;
    // Cleared before FollowRun, so a get_Instance made during that call cannot hand out the
    // manager being dropped. No new manager is made here; that is left to the next get_Instance.
    statics->instance = nullptr;
    if (replaced != nullptr)
        Skarrow_MissionManager_FollowRun(replaced, false, nullptr);
}

// Set slots are walked only while the set is still the one the report began on: a completion
// that moves the player on must not count the same event for the next set's missions.
extern "C" void Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_t* self, int32_t goal,
                                                      int32_t amount, int32_t skip, const QorvMethod*)
{
    NullCheck(self);
    if (self->recording)
        RecordCall(self, "report", goal, &amount, skip);
    // The tables of the set the report began on: a completion may build the next set's tables, whose
    // set slots the set check below then passes over (the achievement slots never change).
    // The tables are built for the set (the infos first, as they read the goals); no script runs
    // between the builds and the set's read.
    const int32_t set = skm::CurrentSet(self);
    QorvArray* infoArray = skm::InfosOf(self, set);
    QorvArray* missionArray = skm::GoalsOf(self, set);
    // The loop below reads both tables through raw pointers, so their lengths are checked once
    // here for every slot it can reach. If either table is too short, the whole report is dropped.
    if (qorv::codegen::ArrayLength(NullCheck(infoArray)) < skm::kSlotCount ||
        qorv::codegen::ArrayLength(NullCheck(missionArray)) < skm::kSlotCount)
        return;
    const auto* infoTable = static_cast<const Skarrow_MissionTypeInfo_t*>(qorv::vm::Array::GetFirstElementAddress(infoArray));
    const auto* missionTable = static_cast<const Skarrow_MissionGoal_t*>(qorv::vm::Array::GetFirstElementAddress(missionArray));
    // The set slots of the goal's kind, then the achievement slots that count the goal (all of
    // them for a kind past the index), in slot order.
    static_assert(skm::kSetSlots == 3, "the set slots' mask names three slots");
    // One bit per slot: if set slots 0 and 2 have the goal's kind, the mask is 1 | 4 = 5.
    uint64_t slots = uint64_t(infoTable[0].GoalKind == goal) | uint64_t(infoTable[1].GoalKind == goal) << 1 |
                     uint64_t(infoTable[2].GoalKind == goal) << 2;
    // The index gives a ready mask of achievement slots for a goal kind. Without it, the fallback
    // takes all slots below kSlotCount and clears the lowest three bits (8 - 1 = 7), which belong
    // to the set slots. The shift needs kSlotCount to be between 1 and 64.
    if (goal >= 0 && goal < skm::kIndexedGoalKinds && self->achievementGoalSlots != nullptr)
        slots |= ArrayElement<uint64_t>(self->achievementGoalSlots, goal);
    else
        slots |= (~uint64_t(0) >> (64 - skm::kSlotCount)) & ~((uint64_t(1) << skm::kSetSlots) - 1);
    // Each step clears the lowest set bit: 5 (slots 0 and 2) becomes 4, then 0. The slots are thus
    // visited in rising order, with set missions before achievements.
    for (; slots != 0; slots &= slots - 1)
    {
        const int32_t i = __builtin_ctzll(slots);
        // Needed for the fallback mask, which holds every achievement slot whatever its kind.
        if (infoTable[i].GoalKind != goal)
            continue;
        const Skarrow_MissionTypeInfo_t info = infoTable[i];
        const int32_t target = missionTable[i].Target;
        const bool running = self->runCounters != nullptr;
        // A skip of -1 matches no slot, and the manager's own reports pass it to leave nothing
        // out. Single-run missions have no counter to add to outside a run, so they ignore the
        // report.
        if (i == skip || (info.SingleRun && !running))
            continue;
        // Read again for each slot, because a completion earlier in this loop can reach
        // AdvanceSet. Achievement slots are still counted after such a change.
        if (i < skm::kSetSlots && skm::CurrentSet(self) != set)
            continue;
        const int32_t stored = skm::Progress(self, i);
        int32_t cur = stored;
        // An unfinished single-run mission continues from the run counter. A finished one keeps
        // its stored target as cur, which stops the last branch below from announcing it again in
        // a later run.
        if (info.SingleRun && cur < target)
            cur = ArrayElement<int32_t>(self->runCounters, i);
        const int32_t total = cur + amount;
        // Only a hit is written, and a miss changes neither the profile nor the run counter. For
        // kGoalExactReport the amount is itself the value: with target 7, a report of 7 completes
        // and 8 does not. Other kinds compare cur + amount.
        if (info.ExactValue)
        {
            // Completed once: an equal value later changes nothing.
            const int32_t value = goal == kGoalExactReport ? amount : total;
            if (value == target && stored < target)
            {
                // The target is stored before the notification because OnMissionProgress counts
                // the set's complete missions from stored progress. In the other order this
                // mission would be missed and a finished set would not advance.
                skm::StoreProgress(self, i, target);
                Skarrow_MissionManager_OnMissionProgress(self, i, 1.0f, false, nullptr);
            }
        }
        else if (info.AtMost)
        {
            if (total > target)
            {
                if (info.SingleRun && running)
                    SetRunCounter(self, i, total);
                else
                {
                    skm::StoreProgress(self, i, total);
                    Skarrow_MissionManager_OnMissionProgress(self, i, float(total) / float(target), false,
                                                             nullptr);
                }
            }
            else
            {
                // The run counter keeps the real total while the profile gets the target, which is
                // the mark of a complete mission. With target 5 and a total of 3, the counter
                // holds 3 and the profile 5.
                if (info.SingleRun)
                    SetRunCounter(self, i, total);
                skm::StoreProgress(self, i, target);
                // The value from before the store decides, so a mission that was already complete
                // is not announced twice.
                if (stored < target)
                    Skarrow_MissionManager_OnMissionProgress(self, i, 1.0f, false, nullptr);
            }
        }
        else if (total < target)
        {
            // Partial progress of a single-run mission stays in the run counter. The profile is
            // written only when the target is reached, so an unfinished attempt does not carry
            // over.
            if (info.SingleRun)
                SetRunCounter(self, i, total);
            else
            {
                // Outside a run this does nothing. The profile value is the one that the next
                // report of such a mission starts from.
                SetRunCounter(self, i, total);
                skm::StoreProgress(self, i, total);
                OnPartialProgress(self, i, total, target);
            }
        }
        else
        {
            // Progress is capped at the target: with target 10, cur 8 and amount 5, the total is
            // 13 but 10 is stored. The next report starts with cur at 10, so the test below
            // announces the completion only once.
            skm::StoreProgress(self, i, target);
            if (cur < target)
                Skarrow_MissionManager_OnMissionProgress(self, i, 1.0f, false, nullptr);
        }
    }
}

// Reports one event with its amount doubled for each active bonus: 1 with none, 2 with either and
// 4 with both.
extern "C" void Skarrow_MissionManager_ReportScaled(Skarrow_MissionManager_t* self, int32_t goal,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_ReportScaled);
    int32_t amount = 1;
    if (Skarrow_PlayerProfile_get_HasDoubler(NullCheck(NullCheck(self)->profile), nullptr))
        amount *= 2;
    if (Skarrow_CoinBooster_Statics(QORV_CLASS("Skarrow.CoinBooster"))->active)
        amount *= 2;
    Skarrow_MissionManager_ReportProgress(self, goal, amount, -1, nullptr);
}

extern "C" void Skarrow_MissionManager_ResetGoal(Skarrow_MissionManager_t* self, int32_t goal,
                                                 const QorvMethod*)
{
    NullCheck(self);
    if (self->recording)
        RecordCall(self, "reset", goal, nullptr, 0);
    // Covers set and achievement slots alike. ResetMission leaves complete missions as they are,
    // so only unfinished ones of this kind fall back to zero.
    QorvArray* infos = Skarrow_MissionManager_GetMissionInfos(self, nullptr);
    for (int32_t i = 0; i < skm::kSlotCount; ++i)
        if (ArrayElement<Skarrow_MissionTypeInfo_t>(infos, i).GoalKind == goal)
            Skarrow_MissionManager_ResetMission(self, i, nullptr);
}

extern "C" void Skarrow_MissionManager_ResetMission(Skarrow_MissionManager_t* self, int32_t slot,
                                                    const QorvMethod*)
{
    QorvArray* missions = Skarrow_MissionManager_GetMissions(self, nullptr);
    // A complete mission cannot be lost by a reset: with target 10, a stored 4 goes back to 0 but
    // a stored 10 stays.
    if (skm::Progress(self, slot) >= ArrayElement<Skarrow_MissionGoal_t>(missions, slot).Target)
        return;
    // Both places are cleared, because a single-run mission counts in the run counter and the
    // others count from the profile.
    skm::StoreProgress(self, slot, 0);
    SetRunCounter(self, slot, 0);
}

// Replaces the stored progress instead of adding to it, and for achievement slots only. The value
// is not compared with the target and OnMissionProgress is not called, so nothing is announced
// here.
extern "C" void Skarrow_MissionManager_SetGoalValue(Skarrow_MissionManager_t* self, int32_t goal,
                                                    int32_t value, const QorvMethod*)
{
    QorvArray* infos = Skarrow_MissionManager_GetMissionInfos(self, nullptr);
    for (int32_t i = skm::kSetSlots; i < skm::kSlotCount; ++i)
        if (ArrayElement<Skarrow_MissionTypeInfo_t>(infos, i).GoalKind == goal)
            skm::StoreProgress(self, i, value);
}

extern "C" void Skarrow_MissionManager_CheckLowHeight(Skarrow_MissionManager_t* self,
                                                      VexelEngine_Component_t* component, const QorvMethod*)
{
    VexelEngine_Transform_t* transform =
        VexelEngine_Component_get_transform_Wrapper(NullCheck(component), nullptr);
    // The height is measured relative to the transform's parent. A y of 0.9 resets the goal's
    // unfinished missions, while exactly 1.0 does not.
    if (VexelEngine_Transform_get_localPosition(NullCheck(transform), nullptr).y < 1.0f)
        Skarrow_MissionManager_ResetGoal(self, kGoalLowHeight, nullptr);
}

extern "C" void Skarrow_MissionManager_SkipMission(Skarrow_MissionManager_t* self, int32_t slot,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_SkipMission);
    NullCheck(self);
    // Achievement slots and negative slots are refused before the skip is reported, so a refused
    // call counts nothing.
    if (slot < 0 || slot >= skm::kSetSlots)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                  "MissionManager: only set missions can be skipped")),
                              nullptr, QORV_METHOD("Skarrow.GameLog::Error"));
        return;
    }
    // The skip counts as an event of its own and may complete other missions, even move the player
    // to another set. That is why the set is looked up only after this call.
    Skarrow_MissionManager_ReportProgress(self, kGoalMissionSkipped, 1, -1, nullptr);
    QorvArray* set = skm::SetAt(self, Skarrow_MissionManager_get_CurrentSetIndex(self, nullptr));
    if (set == nullptr || slot >= ArrayLength(set))
        return;
    // Stored first, then announced with a full fraction, so a skipped mission goes through the
    // same completion steps as one that was played, including the change of set.
    skm::StoreProgress(self, slot, ArrayElement<Skarrow_MissionGoal_t>(set, slot).Target);
    Skarrow_MissionManager_OnMissionProgress(self, slot, 1.0f, false, nullptr);
}

// Two separate paths: an achievement slot sends its percentage to the social service and returns,
// while a set slot acts only on a full fraction. During a run, achievement slots are held back
// unless final is true.
extern "C" void Skarrow_MissionManager_OnMissionProgress(Skarrow_MissionManager_t* self, int32_t slot,
                                                         float fraction, bool final, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_OnMissionProgress);
    NullCheck(self);
    Skarrow_Achievements_t* achievements =
        Skarrow_Achievements_get_Instance(QORV_METHOD("Skarrow.Achievements::get_Instance"));
    if (slot >= skm::kSetSlots)
    {
        if (self->runCounters != nullptr && !final)
            return;
        if (slot - skm::kSetSlots >= skm::kAchievementCount)
        {
            Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                      "MissionManager: no achievement at that slot")),
                                  nullptr, QORV_METHOD("Skarrow.GameLog::Error"));
            return;
        }
        // The service takes percentages, so the fraction is held between 0 and 1 and then scaled:
        // 0.25 gives 25.
        const float percent =
            VexelEngine_Mathf_Clamp01(fraction, QORV_METHOD("VexelEngine.Mathf::Clamp01")) * 100.0f;
        ReportToSocial(
            ArrayElement<QorvString*>(NullCheck(achievements->Ids), slot - skm::kSetSlots), percent,
            Skarrow_SocialManager_get_Instance(QORV_METHOD("Skarrow.SocialManager::get_Instance")));
        return;
    }
    // An exact comparison works here because completions pass the literal 1.0f. Partial progress
    // of a set mission needs nothing beyond what the caller has stored.
    if (fraction != 1.0f)
        return;
    // Read before the handler runs, since the handler may change the current set and the message
    // needs this mission's target.
    const int32_t target =
        ArrayElement<Skarrow_MissionGoal_t>(Skarrow_MissionManager_GetMissions(self, nullptr), slot).Target;
    if (Skarrow_MissionManager_MessageHandler_t* handler = self->missionCompleted)
    {
        const Skarrow_MissionTypeInfo_t info = ArrayElement<Skarrow_MissionTypeInfo_t>(
            Skarrow_MissionManager_GetMissionInfos(self, nullptr), slot);
        // A target of 1 takes the singular text; any other target takes the general one. The
        // number is then formatted into it.
        const int32_t textId = target == 1 ? info.CompletedTextSingular : info.CompletedText;
        QorvString* text = Skarrow_Strings_Get(textId, QORV_METHOD("Skarrow.Strings::Get"));
        // A text the language lacks is logged by Strings.Get; the message is then empty.
        QorvString* message = text != nullptr
                                  ? System_String_Format_String_Object(
                                        text, qorv::codegen::Box(qorv_defaults.int32Class, target),
                                        QORV_METHOD("System.String::Format(System.String,System.Object)"))
                                  : qorv::codegen::NewString("");
        Skarrow_MissionManager_MessageHandler_Invoke(handler, message, nullptr);
    }
    // Runs whether or not a handler is set, so the profile's counter of completed missions does
    // not depend on anyone listening.
    Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(NullCheck(self->profile), nullptr);
    Skarrow_CounterArray_set_Item(
        counters, kCompletedMissionsCounter,
        Skarrow_CounterArray_get_Item(counters, kCompletedMissionsCounter,
                                      QORV_METHOD("Skarrow.CounterArray::get_Item")) +
            1,
        QORV_METHOD("Skarrow.CounterArray::set_Item"));
    // Counted again from the profile, with the mission just finished included because its target
    // is already stored.
    const int32_t complete = CompletedSetMissions(self);
    // The achievement for two missions is sent only during a run, and the third completion sends
    // it again.
    if (complete >= 2 && self->runCounters != nullptr)
        ReportToSocial(
            ArrayElement<QorvString*>(NullCheck(achievements->Ids), skm::kTwoMissionsIndex), 100.0f,
            Skarrow_SocialManager_get_Instance(QORV_METHOD("Skarrow.SocialManager::get_Instance")));
    // This call can nest: AdvanceSet reports goals of its own, and those come back through this
    // method when they complete something.
    if (complete == skm::kSetSlots)
        Skarrow_MissionManager_AdvanceSet(self, QORV_METHOD("Skarrow.MissionManager::AdvanceSet"));
}

extern "C" void Skarrow_MissionManager_AdvanceSet(Skarrow_MissionManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_AdvanceSet);
    Skarrow_PlayerProfile_t* profile = NullCheck(NullCheck(self)->profile);
    const int32_t level = Skarrow_PlayerProfile_get_MissionLevel(profile, nullptr);
    // The event carries the level counted from one, so a stored level of 4 is logged as "5".
    const std::string levelText = std::to_string(level + 1);
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("MissionSetCompleted"), QORV_STRING("mission_level"),
                                      qorv::codegen::NewString(levelText.c_str()),
                                      QORV_METHOD("Skarrow.AnalyticsTracker::LogEvent"));
    // Reported while the finished set is still current. Its missions are already complete and are
    // not announced again, so this report does not start a second advance through them; it can
    // still complete achievements.
    Skarrow_MissionManager_ReportProgress(self, kGoalSetCompletedInRun, 1, -1, nullptr);
    // Cleared after the report above, which may still write these counters, and before the next
    // set becomes current. Otherwise its single-run missions would start from the old set's
    // counts. Counters of achievement slots are kept.
    for (int32_t i = 0; i < skm::kSetSlots; ++i)
        SetRunCounter(self, i, 0);
    const int32_t current = Skarrow_MissionManager_get_CurrentSetIndex(self, nullptr);
    const int32_t starterCount = Skarrow_MissionManager_get_StarterSetCount(self, nullptr);
    // With 3 starter sets, finishing index 2 sets the flag.
    if (current == starterCount - 1)
        Skarrow_PlayerProfile_set_StarterSetsDone(profile, true, nullptr);
    // Starter sets earn no reward here; sets from index starterCount on do. The reward is queued
    // in either case, but the popup is shown only when no run is on.
    if (current >= starterCount)
    {
        Skarrow_PendingRewards_AddOfKind(kSetRewardKind, true,
                                         QORV_METHOD("Skarrow.PendingRewards::AddOfKind"));
        if (self->runCounters == nullptr)
            Skarrow_MissionNeighbours_ShowRewardPopup(
                QORV_METHOD("Skarrow.MissionNeighbours::ShowRewardPopup"));
    }
    // After the last set the player goes back by the length of the main table, not to set 0. With
    // 30 sets and a main table of 20, index 29 leads to 29 - 20 + 1 = 10, so the sets before index
    // 10 do not come round again.
    int32_t next = current + 1;
    if (current >= Skarrow_MissionManager_get_SetCount(self, nullptr) - 1)
        next = current - Skarrow_MissionManager_get_MainTableLength(nullptr) + 1;
    // The level rises by one for every completed set, also when the index wraps, so the level and
    // the set index drift apart. It is read again here because the report above may have run
    // script code.
    Skarrow_PlayerProfile_set_MissionLevel(
        profile, Skarrow_PlayerProfile_get_MissionLevel(profile, nullptr) + 1, nullptr);
    Skarrow_PlayerProfile_SetMissionSet(profile, next, skm::SetLength(self, next), true, nullptr);
    // Invoked once the profile holds the new level and set, so a handler that asks for the current
    // missions gets the new ones.
    if (Skarrow_MissionManager_SetCompletedHandler_t* handler = self->setCompleted)
        Skarrow_MissionManager_SetCompletedHandler_Invoke(handler, nullptr);
    // Reported last, with the new set current, so a mission of that set which counts completed
    // sets already gets this one. The earlier report of kGoalSetCompletedInRun went to the old set
    // instead.
    Skarrow_MissionManager_ReportProgress(self, kGoalSetsCompleted, 1, -1, nullptr);
}
