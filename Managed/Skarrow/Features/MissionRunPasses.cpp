// The mission manager's run passes, data upgrade and set navigation (MissionManager.decl): the
// run counters live from run start to run end; the end of a run completes the at-most missions
// whose limit held, reports the run time, brings the achievements to the platform and drops the
// counters; the upgrade repairs saved progress made with older mission tables. Main thread only.
#include <cstdint>
#include <cstdio>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Features/MissionSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Achievements.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionNeighbours.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_1.h"
#include "mscorlib/Action_2.h"
#include "mscorlib/Func_2.h"
#include "mscorlib/String.h"
#include "Skarrow/MissionRunPasses.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
namespace skm = SkarrowMissions;

namespace
{
// Turns run events into mission and achievement progress, and moves the saved set position when
// the mission tables change. FollowRun hooks the manager to the stats, social and session events.
// A run start then reaches OnRunStateChanged, which allocates runCounters and follows the
// character and the ride; a run end reaches it again to unhook, settle the limits and report.
// runCounters doubles as the flag that a run is active, so it is cleared only after its last
// reader. The upgrade and the two set setters work on the profile and store a set through
// SetMissionSet. The static MissionNeighbours values at the end give way to scene objects where
// those exist.
constexpr int32_t kGoalRunTime = 61;
// The length the session passes when a run finishes. It is separate from kGoalRunTime, which
// counts the stretch since the run reference time and is reset after each report.
constexpr int32_t kGoalRunSeconds = 29;
// Grows by one for each surface the ride records and is reset when the ride reaches the ground, so
// it counts surfaces between two ground contacts.
constexpr int32_t kGoalCrashTops = 60;
// This goal and the next three are set to a current value through SetGoalValue in
// UpdateAbsoluteAchievements; they are not added up from reports.
constexpr int32_t kGoalSetIndex = 39;
constexpr int32_t kGoalUpgradeTotal = 41;
constexpr int32_t kGoalOwnedFlags = 37;
constexpr int32_t kGoalSocialSession = 55;
// The type looked up in the achievements table; the constant below is the consumable whose owned
// count is compared with that achievement's target.
constexpr int32_t kConsumableAchievementType = 52;
constexpr int32_t kConsumableOfAchievement = 3;

// Compares by content, lengths first, so two different string objects with the same characters are
// equal. Neither argument may be null; get_TopScreen meets this by replacing a null result.
bool MissionTextEquals(QorvString* a, QorvString* b)
{
    const int32_t length = qorv::vm::String::GetLength(NullCheck(a));
    return length == qorv::vm::String::GetLength(NullCheck(b)) &&
           std::u16string_view(qorv::vm::String::GetChars(a), length) ==
               std::u16string_view(qorv::vm::String::GetChars(b), length);
}

// The counter array itself is the run flag: it is allocated at run start and cleared as the last
// step of run end, so there is no second state to keep in step.
bool MissionRunActive(Skarrow_MissionManager_t* self)
{
    return self->runCounters != nullptr;
}

// Answers 0 outside a run. A 0 also passes an "under the target" test, so callers that judge a
// limit must check MissionRunActive as well, or a missing run would count as a limit that held.
int32_t MissionRunCounter(Skarrow_MissionManager_t* self, int32_t slot)
{
    return MissionRunActive(self) ? ArrayElement<int32_t>(self->runCounters, slot) : 0;
}
} // namespace

namespace
{
// Follows the character's LaneHeld (the run's character when `follow`) or stops following it.
void MissionFollowLane(Skarrow_MissionManager_t* self, bool follow, QorvClass* actionClass,
                       const QorvMethod* onLaneHeld, const QorvMethod* actionCtor)
{
    // The character hooked last time is remembered because the current instance may be another one
    // by now; the handler has to come off the object it was added to.
    Skarrow_Character_t* previous = self->laneCharacter;
    self->laneCharacter = nullptr;
    // A new delegate can still remove the old subscription, because delegates with the same target
    // and method compare equal. The same object then serves for the add below.
    auto* handler = qorv::codegen::New<System_Action_1_Int32_t>(actionClass);
    System_Action_1_ctor_Int32(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onLaneHeld),
                               actionCtor);
    // The engine's comparison also treats a destroyed object as null, so a character that went
    // away with its scene is skipped.
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(previous)))
        Skarrow_Character_remove_LaneHeld(previous, handler, nullptr);
    if (!follow)
        return;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(character)))
        return;
    Skarrow_Character_add_LaneHeld(character, handler, nullptr);
    // Set only after the handler was added, so a non-null laneCharacter means there is something
    // to remove. With no character in the scene it stays null and the next call has nothing to
    // undo.
    self->laneCharacter = character;
}
// Follows the running ride's two surface events (the scene's ride when `follow`) or stops.
void MissionFollowRide(Skarrow_MissionManager_t* self, bool follow, QorvClass* actionClass, const QorvMethod* onGround,
                       const QorvMethod* onSurface, const QorvMethod* actionCtor)
{
    // Same order as MissionFollowLane: detach from the remembered ride first, then look up the
    // current one. Calling it twice with `follow` therefore leaves one subscription of each event,
    // not two.
    Skarrow_RunningRide_t* previous = self->followedRide;
    self->followedRide = nullptr;
    auto* ground = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(ground, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onGround), actionCtor);
    auto* surface = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(surface, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onSurface),
                       actionCtor);
    // Both events are removed together, as they are added together; one left behind would keep
    // changing kGoalCrashTops after the run.
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(previous)))
    {
        Skarrow_RunningRide_remove_GroundReached(previous, ground, nullptr);
        Skarrow_RunningRide_remove_SurfaceRecorded(previous, surface, nullptr);
    }
    if (!follow)
        return;
    Skarrow_RunningRide_t* ride = Skarrow_RunningRide_get_Instance(nullptr);
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(ride)))
        return;
    Skarrow_RunningRide_add_GroundReached(ride, ground, nullptr);
    Skarrow_RunningRide_add_SurfaceRecorded(ride, surface, nullptr);
    self->followedRide = ride;
}
} // namespace

// Touching the ground ends the streak. With three surfaces recorded, then the ground, then one
// more, the reports are 1, 1, 1, a reset and 1.
extern "C" void Skarrow_MissionManager_OnRideGroundReached(Skarrow_MissionManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_OnRideGroundReached);
    Skarrow_MissionManager_ResetGoal(NullCheck(self), kGoalCrashTops, nullptr);
}

extern "C" void Skarrow_MissionManager_OnRideSurfaceRecorded(Skarrow_MissionManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_OnRideSurfaceRecorded);
    Skarrow_MissionManager_ReportProgress(NullCheck(self), kGoalCrashTops, 1, -1, nullptr);
}

// The report has to come before the reset: each held stretch is offered to the goal on its own,
// and stretches of 4 and 6 seconds are not meant to add up to 10.
extern "C" void Skarrow_MissionManager_OnLaneHeld(Skarrow_MissionManager_t* self, int32_t seconds,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_OnLaneHeld);
    Skarrow_MissionManager_ReportProgress(NullCheck(self), kGoalRunTime, seconds, -1, nullptr);
    Skarrow_MissionManager_ResetGoal(self, kGoalRunTime, nullptr);
}

namespace
{
// Binds a method to a target through the common delegate constructor. The caller must name a
// delegate class that matches both D and the method's signature, since the casts check neither.
template <class D> D* NewHandler(QorvClass* delegateClass, void* target, const QorvMethod* method)
{
    auto* made = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), reinterpret_cast<QorvObject*>(target),
                                     method);
    return made;
}
} // namespace

// Detaches from the stats followed so far, then attaches to the current instance if `follow` is
// set. A repeated call with true thus renews the subscriptions without doubling them, and a call
// with false only detaches.
extern "C" void Skarrow_MissionManager_FollowRun(Skarrow_MissionManager_t* self, bool follow,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_FollowRun);
    NullCheck(self);
    QorvClass* oneInt = QORV_CLASS("System.Action<System.Int32>");
    // All handlers are built up front because each serves both the removal and the add; removal
    // matches on target and method, not on the delegate object.
    auto* reported = NewHandler<System_Action_2_Int32_Int32_t>(
        QORV_CLASS("System.Action<System.Int32,System.Int32>"), self,
        QORV_METHOD("Skarrow.MissionManager::OnStatsGoalReported"));
    auto* reset =
        NewHandler<System_Action_1_Int32_t>(oneInt, self, QORV_METHOD("Skarrow.MissionManager::OnStatsGoalReset"));
    auto* coin =
        NewHandler<System_Action_1_Int32_t>(oneInt, self, QORV_METHOD("Skarrow.MissionManager::OnStatsCoinGoal"));
    auto* started = NewHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                QORV_METHOD("Skarrow.MissionManager::OnSessionRunStarted"));
    auto* finished =
        NewHandler<System_Action_1_Int32_t>(oneInt, self, QORV_METHOD("Skarrow.MissionManager::OnSessionRunFinished"));
    auto* social = NewHandler<System_Action_2_Int32_Int32_t>(
        QORV_CLASS("System.Action<System.Int32,System.Int32>"), self,
        QORV_METHOD("Skarrow.MissionManager::OnStatsGoalReported"));
    // followedStats records that the stats and session handlers are attached, and to which stats
    // object. It is cleared first and set again as the last step of attaching.
    Skarrow_GameStats_t* previous = self->followedStats;
    self->followedStats = nullptr;
    // The social layer's goals (a gift sent) are followed with the run's, once.
    Skarrow_SocialManager_remove_MissionGoalReported(social, nullptr);
    if (previous != nullptr)
    {
        Skarrow_GameStats_remove_GoalReported(previous, reported, nullptr);
        Skarrow_GameStats_remove_GoalReset(previous, reset, nullptr);
        Skarrow_GameStats_remove_CoinGoalReported(previous, coin, nullptr);
        // Only its own answer goes: another manager's stays.
        if (previous->goalOpen != nullptr &&
            reinterpret_cast<QorvDelegate*>(previous->goalOpen)->target == reinterpret_cast<QorvObject*>(self))
            previous->goalOpen = nullptr;
        // The session events take no instance, so followedStats is the only sign that this manager
        // had subscribed to them.
        Skarrow_GameSession_remove_RunStarted(started, nullptr);
        Skarrow_GameSession_remove_RunFinished(finished, nullptr);
    }
    if (!follow)
        return;
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    Skarrow_GameStats_add_GoalReported(stats, reported, nullptr);
    Skarrow_SocialManager_add_MissionGoalReported(social, nullptr);
    Skarrow_GameStats_add_GoalReset(stats, reset, nullptr);
    Skarrow_GameStats_add_CoinGoalReported(stats, coin, nullptr);
    // goalOpen is a single field, not an event: the assignment replaces whatever answered before.
    // That is why the detach above compares the target before clearing it.
    stats->goalOpen = NewHandler<System_Func_2_Int32_Boolean_t>(QORV_CLASS("System.Func<System.Int32,System.Boolean>"),
                                                                self, QORV_METHOD("Skarrow.MissionManager::IsGoalOpen"));
    Skarrow_GameSession_add_RunStarted(started, nullptr);
    Skarrow_GameSession_add_RunFinished(finished, nullptr);
    self->followedStats = stats;
}

// Serves both the stats and the social layer, which FollowRun hooks to it with separate delegates.
// The -1 is the same last argument the other reports here pass.
extern "C" void Skarrow_MissionManager_OnStatsGoalReported(Skarrow_MissionManager_t* self, int32_t goal, int32_t amount,
                                                           const QorvMethod*)
{
    Skarrow_MissionManager_ReportProgress(NullCheck(self), goal, amount, -1, nullptr);
}

extern "C" void Skarrow_MissionManager_OnStatsGoalReset(Skarrow_MissionManager_t* self, int32_t goal,
                                                        const QorvMethod*)
{
    Skarrow_MissionManager_ResetGoal(NullCheck(self), goal, nullptr);
}

extern "C" void Skarrow_MissionManager_OnStatsCoinGoal(Skarrow_MissionManager_t* self, int32_t goal,
                                                       const QorvMethod*)
{
    Skarrow_MissionManager_ReportScaled(NullCheck(self), goal, nullptr);
}

extern "C" void Skarrow_MissionManager_OnSessionRunStarted(Skarrow_MissionManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_OnSessionRunStarted);
    // The reference time is set before the counters are made, and through the setter, so that the
    // character's own time is moved too and a lane change from before the run does not lengthen
    // the first stretch.
    NullCheck(self);
    // The missions count this run from here: fresh single-run counters, the run-time reference.
    Skarrow_MissionNeighbours_set_RunReferenceTime(VexelEngine_Time_get_time_Wrapper(nullptr),
                                                   QORV_METHOD("Skarrow.MissionNeighbours::set_RunReferenceTime"));
    Skarrow_MissionManager_OnRunStateChanged(self, true, nullptr);
}

// Reports the run's length while runCounters still exists, since OnRunStateChanged clears it. A
// negative length skips only the report; the run is closed all the same.
extern "C" void Skarrow_MissionManager_OnSessionRunFinished(Skarrow_MissionManager_t* self, int32_t seconds,
                                                            const QorvMethod*)
{
    NullCheck(self);
    if (seconds >= 0)
        Skarrow_MissionManager_ReportProgress(self, kGoalRunSeconds, seconds, -1, nullptr);
    Skarrow_MissionManager_OnRunStateChanged(self, false, nullptr);
}

extern "C" void Skarrow_MissionManager_OnRunStateChanged(Skarrow_MissionManager_t* self, bool started,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_OnRunStateChanged);
    NullCheck(self);
    // Follows on start and lets go on end, before anything else, so no lane or ride event can
    // arrive while the run end is being settled.
    MissionFollowLane(self, started, QORV_CLASS("System.Action<System.Int32>"),
                      QORV_METHOD("Skarrow.MissionManager::OnLaneHeld"),
                      QORV_METHOD("System.Action<System.Int32>::.ctor"));
    MissionFollowRide(self, started, QORV_CLASS("System.Action"),
                      QORV_METHOD("Skarrow.MissionManager::OnRideGroundReached"),
                      QORV_METHOD("Skarrow.MissionManager::OnRideSurfaceRecorded"), nullptr);
    if (started)
    {
        // A new array on each start, so every slot begins at 0 even if the previous run was never
        // ended.
        self->runCounters = qorv::codegen::NewArray(qorv_defaults.int32Class, skm::kSlotCount);
        return;
    }
    // An end without a start, or a second end, stops here: nothing is completed or reported twice.
    if (!MissionRunActive(self))
        return;
    // A run that ends with the tutorial on top completes no at-most mission in the pass below; the
    // reports after it are made either way.
    QorvString* top =
        Skarrow_MissionNeighbours_get_TopScreen(QORV_METHOD("Skarrow.MissionNeighbours::get_TopScreen"));
    // The loop checks for an active run on each pass because a cleared counter array would read as
    // 0 and make every remaining limit look kept.
    if (!MissionTextEquals(top, QORV_STRING("TutorialScreen")))
    {
        // Missions of a limit that held: the run's total stayed under the target.
        for (int32_t i = 0; i < skm::kSlotCount && MissionRunActive(self); ++i)
        {
            // The tables are asked for anew on each pass and not held across OnMissionProgress, so
            // the loop does not depend on them staying the same during that call.
            const Skarrow_MissionTypeInfo_t info = ArrayElement<Skarrow_MissionTypeInfo_t>(
                Skarrow_MissionManager_GetMissionInfos(self, nullptr), i);
            const int32_t target =
                ArrayElement<Skarrow_MissionGoal_t>(Skarrow_MissionManager_GetMissions(self, nullptr), i)
                    .Target;
            // The limit is strict: with a target of 5, a run total of 4 completes the mission and
            // 5 does not. Progress already at the target marks a completed mission, which is not
            // announced again.
            if (!info.SingleRun || !info.AtMost || MissionRunCounter(self, i) >= target ||
                skm::Progress(self, i) >= target)
                continue;
            // An at-most mission has no partial progress, so the full target is stored at once;
            // progress equal to the target is what the check above reads as done.
            skm::StoreProgress(self, i, target);
            Skarrow_MissionManager_OnMissionProgress(self, i, 1.0f, false, nullptr);
        }
    }
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    const float reference = Skarrow_MissionNeighbours_get_RunReferenceTime(
        QORV_METHOD("Skarrow.MissionNeighbours::get_RunReferenceTime"));
    // The stretch since the reference time never got its own lane event, so it is reported here.
    // The cast drops the fraction: 47.9 minus 40.0 reports 7 seconds. The reset then follows as in
    // OnLaneHeld.
    Skarrow_MissionManager_ReportProgress(self, kGoalRunTime, int32_t(now - reference), -1, nullptr);
    Skarrow_MissionManager_ResetGoal(self, kGoalRunTime, nullptr);
    // Both achievement passes run before the counters are dropped, because the first compares the
    // run's counters with the targets.
    Skarrow_MissionManager_ReportAchievementsAtRunEnd(self, nullptr);
    Skarrow_MissionManager_UpdateAbsoluteAchievements(self, nullptr);
    Skarrow_GameStats_t* stats =
        Skarrow_GameStats_get_Instance(QORV_METHOD("Skarrow.GameStats::get_Instance"));
    // An exact match: a run with 50 coins reports the achievement, 49 or 51 does not.
    if (Skarrow_GameStats_get_RunCoins(stats, QORV_METHOD("Skarrow.GameStats::get_RunCoins")) ==
        skm::kRunCoinsAchievementCoins)
        if (Skarrow_SocialManager_t* social =
                Skarrow_SocialManager_get_Instance(QORV_METHOD("Skarrow.SocialManager::get_Instance")))
            Skarrow_SocialManager_ReportAchievement(social, QORV_STRING("skarrow.achievement.exact_coins"),
                                                    100.0f,
                                                    QORV_METHOD("Skarrow.SocialManager::ReportAchievement"));
    // Must stay last. From here MissionRunCounter answers 0 and a further run end returns early.
    self->runCounters = nullptr;
}

// Walks the achievement slots, which follow the three set slots: 3 to 43, 41 in all. Each is
// passed to OnMissionProgress as a fraction of its target, with the flag true where the set pass
// gives false.
extern "C" void Skarrow_MissionManager_ReportAchievementsAtRunEnd(Skarrow_MissionManager_t* self,
                                                                  const QorvMethod*)
{
    NullCheck(self);
    for (int32_t s = skm::kSetSlots; s < skm::kSlotCount; ++s)
    {
        const Skarrow_MissionTypeInfo_t info =
            ArrayElement<Skarrow_MissionTypeInfo_t>(Skarrow_MissionManager_GetMissionInfos(self, nullptr), s);
        const int32_t target =
            ArrayElement<Skarrow_MissionGoal_t>(Skarrow_MissionManager_GetMissions(self, nullptr), s).Target;
        if (info.SingleRun && info.AtMost)
        {
            // A limit that held is stored and reported as complete. One that was broken reports
            // nothing, since a fraction of an upper limit would say nothing about progress.
            if (MissionRunActive(self) && MissionRunCounter(self, s) < target)
            {
                skm::StoreProgress(self, s, target);
                Skarrow_MissionManager_OnMissionProgress(self, s, 1.0f, true, nullptr);
            }
            continue;
        }
        // A target of 0 or less counts as complete, which also avoids the division.
        float fraction = 1.0f;
        if (target > 0)
        {
            // The better of saved progress and this run's count is reported. With a target of 200,
            // 50 saved and 80 in this run, 0.25 gives way to 0.4.
            fraction = float(skm::Progress(self, s)) / float(target);
            const float run = float(MissionRunCounter(self, s)) / float(target);
            if (MissionRunActive(self) && run > fraction)
                fraction = run;
        }
        Skarrow_MissionManager_OnMissionProgress(self, s, fraction, true, nullptr);
    }
}

// Sets goals whose value can be read from the current state, so running it again with nothing
// changed passes the same values. It needs a profile but no active run.
extern "C" void Skarrow_MissionManager_UpdateAbsoluteAchievements(Skarrow_MissionManager_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_UpdateAbsoluteAchievements);
    Skarrow_PlayerProfile_t* profile = NullCheck(NullCheck(self)->profile);
    Skarrow_MissionManager_SetGoalValue(self, kGoalSetIndex,
                                        Skarrow_MissionManager_get_CurrentSetIndex(self, nullptr), nullptr);
    Skarrow_MissionManager_SetGoalValue(
        self, kGoalUpgradeTotal, Skarrow_PlayerProfile_get_UpgradeLevelTotal(profile, nullptr), nullptr);
    Skarrow_MissionManager_SetGoalValue(self, kGoalOwnedFlags,
                                        Skarrow_PlayerProfile_get_OwnedFlagCount(profile, nullptr), nullptr);
    Skarrow_SocialManager_t* social =
        Skarrow_SocialManager_get_Instance(QORV_METHOD("Skarrow.SocialManager::get_Instance"));
    // No social manager while the application quits: no session then.
    Skarrow_MissionManager_SetGoalValue(
        self, kGoalSocialSession,
        social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(
                                 social, QORV_METHOD("Skarrow.SocialManager::get_IsFacebookSessionOpen"))
            ? 1
            : 0,
        nullptr);
    Skarrow_Achievements_t* achievements =
        Skarrow_Achievements_get_Instance(QORV_METHOD("Skarrow.Achievements::get_Instance"));
    // A negative index means the table has no such achievement, so it is tested before Goals is
    // read. Goals and Ids are parallel: one index gives both the target and the platform id.
    const int32_t index = Skarrow_Achievements_IndexOfType(achievements, kConsumableAchievementType, nullptr);
    if (index >= 0 && Skarrow_PlayerProfile_GetConsumableCount(profile, kConsumableOfAchievement, nullptr) >=
                          ArrayElement<Skarrow_MissionGoal_t>(NullCheck(achievements->Goals), index).Target)
        if (social != nullptr)
            Skarrow_SocialManager_ReportAchievement(
                social, ArrayElement<QorvString*>(NullCheck(achievements->Ids), index), 100.0f,
                QORV_METHOD("Skarrow.SocialManager::ReportAchievement"));
    QorvArray* goals = Skarrow_MissionNeighbours_get_CharacterGoals(
        QORV_METHOD("Skarrow.MissionNeighbours::get_CharacterGoals"));
    QorvArray* tokens = profile->key9;
    for (int32_t character = 0; goals != nullptr && character < ArrayLength(goals); ++character)
    {
        // The array is indexed by character and holds that character's goal kind; 0 means the
        // character has none. A null array skips the loop.
        const int32_t goal = ArrayElement<int32_t>(goals, character);
        // A character the token store does not hold has collected none.
        if (goal != 0)
            Skarrow_MissionManager_SetGoalValue(
                self, goal,
                tokens != nullptr && character < ArrayLength(tokens)
                    ? Skarrow_PlayerProfile_GetCharacterTokens(profile, character, nullptr)
                    : 0,
                nullptr);
    }
}

// Applies each version's repair in rising order: data saved at version 1 gets fixes 2 and 3. The
// order matters because every fix reads the current set index, which the one before may have
// moved. The version is stored after all fixes have run.
extern "C" void Skarrow_MissionManager_UpgradeMissionData(Skarrow_MissionManager_t* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = NullCheck(NullCheck(self)->profile);
    const int32_t version = Skarrow_PlayerProfile_get_MissionDataVersion(profile, nullptr);
    for (int32_t v = version + 1; v <= skm::kDataVersion; ++v)
        Skarrow_MissionManager_ApplyDataFix(self, v, nullptr);
    if (Skarrow_PlayerProfile_get_MissionDataVersion(profile, nullptr) != skm::kDataVersion)
        Skarrow_PlayerProfile_set_MissionDataVersion(profile, skm::kDataVersion, nullptr);
}

// Repairs one version step in two parts: it clears the progress of changed missions in the current
// set, then moves the index past newly inserted main sets. The clearing matches the index before
// the move, so a fix's SetNumber uses the numbering from before this version's insertions.
extern "C" void Skarrow_MissionManager_ApplyDataFix(Skarrow_MissionManager_t* self, int32_t version,
                                                    const QorvMethod*)
{
    NullCheck(self);
    const int32_t starterLength = Skarrow_MissionManager_get_StarterTableLength(nullptr);
    const int32_t setCount = Skarrow_MissionManager_get_SetCount(self, nullptr);
    const int32_t current = Skarrow_MissionManager_get_CurrentSetIndex(self, nullptr);
    if (current < 0)
        return;
    if (current < setCount)
    {
        const bool starter = current < starterLength;
        skm::FixList* fixes = starter ? Skarrow_MissionManager_get_StarterFixes(nullptr)
                                      : Skarrow_MissionManager_get_MainFixes(nullptr);
        // SetNumber counts from 1 within its own table. With 10 starter sets, number 4 means index
        // 3 in the starter table (-1 + 4) and index 13 in the main one (9 + 4).
        const int32_t base = starter ? -1 : starterLength - 1;
        for (int32_t i = 0; i < skm::FixListOps::Count(fixes); ++i)
        {
            const Skarrow_MissionDataFix_t fix = skm::FixListOps::Get(fixes, i);
            // Only fixes for this version, the current set and a real set slot apply; the slot
            // range keeps the writes below away from the achievement slots.
            if (fix.DataVersion != version || base + fix.SetNumber != current || fix.Slot < 0 ||
                fix.Slot >= skm::kSetSlots)
                continue;
            // skm::Progress that is already 0 (or was never saved) needs no store.
            if (skm::Progress(self, fix.Slot) != 0)
                skm::StoreProgress(self, fix.Slot, 0);
            // The run's count for the changed mission goes too, so an upgrade during a run does
            // not carry it over to the new goal.
            if (MissionRunActive(self))
                ArrayElement<int32_t>(self->runCounters, fix.Slot) = 0;
        }
    }
    // Insertions shift main sets only; a player still in the starter sets keeps the index.
    if (current < starterLength)
        return;
    QorvArray* positions = nullptr;
    if (!skm::InsertedMapOps::TryGetValue(Skarrow_MissionManager_get_InsertedSets(nullptr), version,
                                          &positions) ||
        positions == nullptr)
        return;
    // Positions are numbers from 1 in the new main table and must rise. With {2, 5}, old main
    // index 3 passes 1 and becomes 4, then passes 4 and becomes 5, while index 0 stays. In falling
    // order the same start would end at 4.
    int32_t j = current - starterLength;
    for (int32_t i = 0; i < ArrayLength(positions); ++i)
        if (j >= ArrayElement<int32_t>(positions, i) - 1)
            ++j;
    int32_t moved = j + starterLength;
    if (moved < 0)
        moved = 0;
    if (moved > setCount)
        moved = setCount;
    // An index that ends up past the last set is not stored, so the profile keeps the old one. The
    // flag is false here and true in the two setters below.
    if (moved < setCount)
        Skarrow_PlayerProfile_SetMissionSet(self->profile, moved, skm::SetLength(self, moved), false,
                                            nullptr);
}

// A negative index, or a move past the last set that would leave the main sets, names no set:
// it is logged and refused.
extern "C" void Skarrow_MissionManager_SetCurrentSet(Skarrow_MissionManager_t* self, int32_t index,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_SetCurrentSet);
    NullCheck(self);
    const int32_t current = Skarrow_MissionManager_get_CurrentSetIndex(self, nullptr);
    if (index == current)
        return;
    int32_t target = index;
    // The wrapped target comes from the current set, not from `index`. With 10 starter and 20 main
    // sets, going from 29 to 30 gives 29 - 20 + 1 = 10, the first main set; from set 5 it gives
    // -14, which is refused below.
    if (index >= Skarrow_MissionManager_get_SetCount(self, nullptr))
        target = current - Skarrow_MissionManager_get_MainTableLength(nullptr) + 1;
    if (index < 0 || target < 0)
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(qorv::codegen::NewString("MissionManager: no such mission set")),
            nullptr, QORV_METHOD("Skarrow.GameLog::Error"));
        return;
    }
    Skarrow_PlayerProfile_SetMissionSet(self->profile, target, skm::SetLength(self, target), true, nullptr);
}

// Accepts any number from 1 up. Numbers past the last set repeat the main sets and never return to
// the starter ones.
extern "C" void Skarrow_MissionManager_SetSetNumber(Skarrow_MissionManager_t* self, int32_t number,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_SetSetNumber);
    NullCheck(self);
    if (number < 1)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(
                                  qorv::codegen::NewString("MissionManager: set numbers count from 1")),
                              nullptr, QORV_METHOD("Skarrow.GameLog::Error"));
        return;
    }
    const int32_t setCount = Skarrow_MissionManager_get_SetCount(self, nullptr);
    const int32_t starterCount = Skarrow_MissionManager_get_StarterSetCount(self, nullptr);
    const int32_t mainCount = setCount - starterCount;
    int32_t index = number - 1;
    // With 10 starter and 20 main sets, number 31 is index 30 and wraps to 10 + 20 % 20 = 10;
    // number 53 is index 52 and wraps to 10 + 42 % 20 = 12.
    if (index >= setCount)
        index = starterCount + (index - starterCount) % mainCount;
    Skarrow_PlayerProfile_SetMissionSet(self->profile, index, skm::SetLength(self, index), true, nullptr);
}

// --- MissionNeighbours ----------------------------------------------------------------------------

// The scene's character holds the time of its last lane change; without one the stored time counts.
extern "C" float Skarrow_MissionNeighbours_get_RunReferenceTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionNeighbours_get_RunReferenceTime);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // A destroyed character counts as absent here, so the stored time answers instead of a stale
    // one.
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(character)))
        return character->lastLaneChangeTime;
    return Skarrow_MissionNeighbours_Statics(QORV_CLASS("Skarrow.MissionNeighbours"))->runReferenceTime;
}

extern "C" void Skarrow_MissionNeighbours_set_RunReferenceTime(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionNeighbours_set_RunReferenceTime);
    // Written to both places, so the getter returns the same value right after a set, with or
    // without a character. Later lane changes can move only the character's copy forward.
    Skarrow_MissionNeighbours_Statics(QORV_CLASS("Skarrow.MissionNeighbours"))->runReferenceTime = value;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(character)))
        character->lastLaneChangeTime = value;
}

// Returns the stored array itself, not a copy, and it may be null; UpdateAbsoluteAchievements
// allows for that.
extern "C" QorvArray* Skarrow_MissionNeighbours_get_CharacterGoals(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionNeighbours_get_CharacterGoals);
    return Skarrow_MissionNeighbours_Statics(QORV_CLASS("Skarrow.MissionNeighbours"))->characterGoals;
}

extern "C" void Skarrow_MissionNeighbours_set_CharacterGoals(QorvArray* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionNeighbours_set_CharacterGoals);
    Skarrow_MissionNeighbours_Statics(QORV_CLASS("Skarrow.MissionNeighbours"))->characterGoals = value;
}

// The top of the scene controller's stack; without a controller, the screen shown by name last.
extern "C" QorvString* Skarrow_MissionNeighbours_get_TopScreen(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionNeighbours_get_TopScreen);
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    QorvString* top =
        controller != nullptr
            ? Skarrow_ScreenController_get_TopScreen(controller, nullptr)
            : Skarrow_ScreenController_get_ShownScreen(QORV_METHOD("Skarrow.ScreenController::get_ShownScreen"));
    // Callers compare the result as text without a null test of their own, so null must not leave
    // this method.
    return top != nullptr ? top : QORV_STRING("");
}

// Counted, and shown by the scene's controller when there is one.
extern "C" void Skarrow_MissionNeighbours_ShowRewardPopup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionNeighbours_ShowRewardPopup);
    ++Skarrow_MissionNeighbours_Statics(QORV_CLASS("Skarrow.MissionNeighbours"))->rewardPopups;
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
        Skarrow_ScreenController_ShowRewardPopup(controller, nullptr);
}

// Counts the requests, not the popups seen: a call made without a screen controller raises it too.
extern "C" int32_t Skarrow_MissionNeighbours_get_RewardPopups(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionNeighbours_get_RewardPopups);
    return Skarrow_MissionNeighbours_Statics(QORV_CLASS("Skarrow.MissionNeighbours"))->rewardPopups;
}
