// Skarrow.GameStats (GameStats.decl): coins, score, the multiplier inputs, the active power-up
// records and the resets; the counters are in GameStatsCounters.cpp. GameUtils.MaskValue
// and its key (ComponentQueries.decl) are here too.
#include <algorithm>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Run/GameStatsSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/PickupDefinition.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PickupManager.h"
#include "Skarrow/PickupPlacedEventArgs.h"
#include "Skarrow/PickupPlacedHandler.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/SecondRide.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "Skarrow/GameStats.usages.h"

using qorv::codegen::NullCheck;
using namespace SkarrowStats;

namespace
{
// Liveness is decided by the engine's own null comparison instead of a plain pointer test, and
// RideIs relies on it before it looks at the ride's class.
bool StatsAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The player profile's score multiplier: its level with the run's bonuses (the start bonus, the
// boost, the score bonus power-up), doubled under score doubling.
int32_t ProfileMultiplier()
{
    // Fetched from the profile on each call and not cached here, so a score step uses the
    // multiplier in force at that moment.
    return Skarrow_PlayerProfile_get_ScoreMultiplier(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr);
}

// The session's current ride when it is alive and of the class.
bool RideIs(Skarrow_GameSession_t* session, QorvClass* rideClass)
{
    // A missing session fails here, while a missing or dead ride is an ordinary case that gives
    // false on the next line.
    Skarrow_Ride_t* ride = NullCheck(session)->currentRide;
    return StatsAlive(ride) && qorv::codegen::IsInst<QorvObject>(ride, rideClass) != nullptr;
}
} // namespace

// --- GameUtils.MaskValue ----------------------------------------------------------------------------

// 0 until the first use draws the key; the key itself is never 0.
extern "C" int32_t Skarrow_GameUtils_get_MaskKey(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameUtils_get_MaskKey);
    auto* statics = Skarrow_GameUtils_Statics(QORV_CLASS("Skarrow.GameUtils"));
    // The value 0 doubles as the "not drawn yet" mark, so the draw starts at 1. A drawn 0 would be
    // drawn again later, and values masked before that would then unmask to wrong numbers.
    if (statics->maskKey == 0)
        statics->maskKey = VexelEngine_Random_Range_Int32_Int32(1, 10000, nullptr);
    return statics->maskKey;
}

// XOR undoes itself, so the same call masks and unmasks: with key 5, 12 is stored as 9, and 9
// turns back into 12. It also means that a masked 0 is stored as the key itself, not as 0.
extern "C" int32_t Skarrow_GameUtils_MaskValue(int32_t value, const QorvMethod*)
{
    return value ^ Skarrow_GameUtils_get_MaskKey(nullptr);
}

// --- Instance, construction, events -----------------------------------------------------------------

extern "C" Skarrow_GameStats_t* Skarrow_GameStats_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameStats_get_Instance);
    auto* statics = Skarrow_GameStats_Statics(QORV_CLASS("Skarrow.GameStats"));
    // The first caller builds the object; later callers get the same one from the static field.
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_GameStats_t>(QORV_CLASS("Skarrow.GameStats"));
        Skarrow_GameStats_ctor(made, nullptr);
        // Stored once the constructor has returned, so code run by the constructor must not ask
        // for the instance: it would still find null and build a second one.
        statics->instance = made;
    }
    return statics->instance;
}

// Containers and masked totals are set up first and the pickup manager is hooked up last, because
// placements reported from then on are counted in these maps.
extern "C" void Skarrow_GameStats_ctor(Skarrow_GameStats_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameStats_ctor);
    NullCheck(self);
    QorvClass* countMap = QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32>");
    self->placedByKind = CountMapOps::New(countMap, 0, nullptr);
    self->activationsByKind = CountMapOps::New(countMap, 0, nullptr);
    self->flaggedActivationsByKind = CountMapOps::New(countMap, 0, nullptr);
    self->activePowerups =
        RecordListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.ActivePowerup>"));
    self->distinctKinds = FlagMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Boolean>"), 0, nullptr);
    // Zero has to be masked too, since a plain 0 would read back as the key. The field is written
    // directly because set_RunCoins would first unmask the raw 0, take it for a change and raise
    // CoinsChanged.
    self->runCoins = Skarrow_GameUtils_MaskValue(0, nullptr);
    self->segmentCoins = Skarrow_GameUtils_MaskValue(0, nullptr);
    self->effectsEnabled = true;
    auto* ready = qorv::codegen::New<System_Action_1_Skarrow_PickupManager_t>(
        QORV_CLASS("System.Action<Skarrow.PickupManager>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(ready), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.GameStats::OnPickupManagerInitialized"));
    // Subscribing and then checking for an existing manager covers both orders of start-up: a
    // manager initialised later arrives through the event, one that is already there is handed
    // over directly.
    Skarrow_Singleton_1_add_Initialized_Skarrow_PickupManager(ready, nullptr);
    if (Skarrow_Singleton_1_get_HasInstance_Skarrow_PickupManager(nullptr))
        Skarrow_GameStats_OnPickupManagerInitialized(self, Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager(nullptr),
                                                     nullptr);
}

// Each manager as it is initialised (at most one subscription each): the statistics count its
// placements.
extern "C" void Skarrow_GameStats_OnPickupManagerInitialized(Skarrow_GameStats_t* self,
                                                             Skarrow_PickupManager_t* pickups, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameStats_OnPickupManagerInitialized);
    NullCheck(self);
    // Without a manager there is nothing to subscribe to, so null is ignored and not treated as a
    // failure.
    if (pickups == nullptr)
        return;
    auto* handler =
        qorv::codegen::New<Skarrow_PickupPlacedHandler_t>(QORV_CLASS("Skarrow.PickupPlacedHandler"));
    Skarrow_PickupPlacedHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameStats::OnPickupPlaced")), nullptr);
    // Delegates compare equal by target and method, so this new handler removes one added earlier,
    // and removing an absent one does nothing. Without this step, a second call for the same
    // manager would count each placement twice.
    Skarrow_PickupManager_remove_PickupPlaced(pickups, handler, nullptr);
    Skarrow_PickupManager_add_PickupPlaced(pickups, handler, nullptr);
}

// Generates the add and remove accessors of one event. Name becomes part of the two function
// names, field is the delegate field on the statistics object, and Delegate fixes which handlers
// are accepted.
#define SKARROW_STATS_EVENT(Name, field, Delegate)                                                           \
    extern "C" void Skarrow_GameStats_add_##Name(Skarrow_GameStats_t* self, Delegate* handler,               \
                                                 const QorvMethod*)                                          \
    {                                                                                                        \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                 \
    }                                                                                                        \
    extern "C" void Skarrow_GameStats_remove_##Name(Skarrow_GameStats_t* self, Delegate* handler,            \
                                                    const QorvMethod*)                                       \
    {                                                                                                        \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                              \
    }

// The delegate type must agree with the arguments used where the event is raised. CoinsChanged
// passes none, so its handlers read the new total from the statistics; UsedPowerup passes the kind
// of the power-up.
SKARROW_STATS_EVENT(CoinsChanged, coinsChanged, System_Action_t)
SKARROW_STATS_EVENT(CoinsCollected, coinsCollected, System_Action_t)
SKARROW_STATS_EVENT(ScoreChanged, scoreChanged, System_Action_t)
SKARROW_STATS_EVENT(Jumped, jumped, System_Action_t)
SKARROW_STATS_EVENT(RollsChanged, rollsChanged, System_Action_t)
SKARROW_STATS_EVENT(UsedPowerup, usedPowerup, System_Action_1_Int32_t)
SKARROW_STATS_EVENT(GoalReported, goalReported, System_Action_2_Int32_Int32_t)
SKARROW_STATS_EVENT(GoalReset, goalReset, System_Action_1_Int32_t)
SKARROW_STATS_EVENT(CoinGoalReported, coinGoalReported, System_Action_1_Int32_t)
#undef SKARROW_STATS_EVENT

// --- Coins ------------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_GameStats_get_RunCoins(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // The field holds the masked form, so code that needs the number of coins has to come through
    // here and not read runCoins directly.
    return Skarrow_GameUtils_MaskValue(NullCheck(self)->runCoins, nullptr);
}

// The handlers run last.
extern "C" void Skarrow_GameStats_set_RunCoins(Skarrow_GameStats_t* self, int32_t value, const QorvMethod*)
{
    // Read before the write so that the test below compares two plain values. The getter also
    // null-checks self for the lines that follow.
    const int32_t old = Skarrow_GameStats_get_RunCoins(self, nullptr);
    self->runCoins = Skarrow_GameUtils_MaskValue(value, nullptr);
    // Writing the value already held raises nothing: going from 40 to 40 is silent, going from 40
    // to 0 in ResetRun is announced.
    if (old != value)
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->coinsChanged));
}

extern "C" int32_t Skarrow_GameStats_get_SegmentCoins(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return Skarrow_GameUtils_MaskValue(NullCheck(self)->segmentCoins, nullptr);
}

extern "C" void Skarrow_GameStats_set_SegmentCoins(Skarrow_GameStats_t* self, int32_t value,
                                                   const QorvMethod*)
{
    // Unlike the run total, the segment total has no change event, so a caller that shows it has
    // to read it again.
    NullCheck(self)->segmentCoins = Skarrow_GameUtils_MaskValue(value, nullptr);
}

extern "C" void Skarrow_GameStats_AddCoins(Skarrow_GameStats_t* self, int32_t n, const QorvMethod*)
{
    NullCheck(self);
    // Zero and negative amounts are ignored altogether, so this method cannot lower a total, raise
    // an event or reset goal 36 for them.
    if (n < 1)
        return;
    // The run total goes first and raises CoinsChanged, so handlers of that event still see the
    // old segment total. CoinsCollected comes after both writes, and its handlers see both new
    // values.
    Skarrow_GameStats_set_RunCoins(self, Skarrow_GameStats_get_RunCoins(self, nullptr) + n, nullptr);
    Skarrow_GameStats_set_SegmentCoins(self, Skarrow_GameStats_get_SegmentCoins(self, nullptr) + n, nullptr);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->coinsCollected));
    // Goal 1 advances per call and not by n: AddCoins with 5 adds 5 to both totals but reports 1,
    // or 2 under double coins.
    Report(1, Skarrow_RunProfile_get_DoubleCoins(nullptr) ? 2 : 1);
    // The score methods feed goal 36 with points, so resetting it here makes it measure the points
    // scored since coins were last added.
    ResetGoal(36);
}

extern "C" int32_t Skarrow_GameStats_UpdateCoinValue(Skarrow_GameStats_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameStats_UpdateCoinValue);
    NullCheck(self);
    const bool doubled = Skarrow_RunProfile_get_DoubleCoins(nullptr);
    const bool boosted = Skarrow_CoinBooster_Statics(QORV_CLASS("Skarrow.CoinBooster"))->active;
    // The two factors multiply: neither gives 1, either one alone gives 2, both together give 4.
    // The field keeps the result of the latest call, so a change of either flag shows after the
    // next call.
    self->coinValue = (doubled ? 2 : 1) * (boosted ? 2 : 1);
    return self->coinValue;
}

// --- Score and distance -----------------------------------------------------------------------------

extern "C" int32_t Skarrow_GameStats_get_Score(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->score;
}

extern "C" float Skarrow_GameStats_get_Distance(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->distance;
}

extern "C" void Skarrow_GameStats_set_Distance(Skarrow_GameStats_t* self, float value, const QorvMethod*)
{
    // Only the position is stored here. Points follow when AddDistanceScore compares it with
    // lastDistance.
    NullCheck(self)->distance = value;
}

// Turns the distance gained since the previous scoring step, plus a slice of the pending bonus,
// into points, then passes the same points to the goals that measure score.
extern "C" void Skarrow_GameStats_AddDistanceScore(Skarrow_GameStats_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Standing still, moving back or a NaN distance all end here. The pending bonus is then not
    // drained either and waits for the next real advance.
    if (!(self->lastDistance < self->distance))
        return;
    const float delta = self->distance - self->lastDistance;
    // Moved forward before the points are worked out, so each stretch of distance is scored once.
    self->lastDistance = self->distance;
    self->lastDelta = delta;
    const int32_t multiplier = ProfileMultiplier();
    int32_t take = 0;
    if (self->pendingBonus >= 1)
    {
        // At most 4 units of the bonus are paid per step, which spreads a large bonus over several
        // steps: 10 pending units go out as 4, 4 and 2.
        take = std::min(self->pendingBonus, 4);
        self->pendingBonus -= take;
    }
    // The distance part is cut to a whole number, the bonus part is exact. With a delta of 1.5, a
    // multiplier of 5 and 4 bonus units this gives 7 + 20 = 27.
    const int32_t points = int32_t(delta * float(multiplier)) + take * multiplier;
    self->score += points;
    // The goals get the same points but restart at different moments: 36 when coins are added, 63
    // on a jump and 64 on a roll.
    const Missions missions(self);
    missions.Report(3, points);
    missions.Report(36, points);
    missions.Report(64, points);
    missions.Report(63, points);
    const int32_t records = RecordListOps::Count(self->activePowerups);
    // Goal 65 takes points while no power-up is active, and a lone record of kind 1 does not count
    // against it. ActivatePowerup keeps one record per kind, so two records mean that another kind
    // is running.
    if (records == 0 || (records == 1 && NullCheck(RecordListOps::Get(self->activePowerups, 0))->kind == 1))
        missions.Report(65, points);
    if (self->boostActive)
        missions.Report(73, points);
    // Raised last, when the score and the goals are up to date. It also fires when the step was
    // too short to give a point, such as a delta of 0.1 at multiplier 1.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->scoreChanged));
}

extern "C" void Skarrow_GameStats_AddBonusScore(Skarrow_GameStats_t* self, bool skipNoPowerupGoal,
                                                const QorvMethod*)
{
    NullCheck(self);
    // A fixed 30 times the multiplier, so 150 at multiplier 5. It goes straight into the score and
    // does not pass through pendingBonus.
    const int32_t points = 30 * ProfileMultiplier();
    self->score += points;
    const Missions missions(self);
    missions.Report(3, points);
    missions.Report(36, points);
    missions.Report(64, points);
    missions.Report(63, points);
    // Goal 65 is for points made without a power-up, so a caller whose points come from one can
    // keep them out of it.
    if (!skipNoPowerupGoal)
        missions.Report(65, points);
}

extern "C" void Skarrow_GameStats_AddItemScore(Skarrow_GameStats_t* self, int32_t kind, const QorvMethod*)
{
    // Six kinds earn the bonus when activated. Kinds 6, 7, 8 and 10 keep their points out of goal
    // 65, kinds 4 and 9 let them in, and others such as kind 1 earn nothing.
    switch (kind)
    {
    case 6:
    case 7:
    case 8:
    case 10:
        Skarrow_GameStats_AddBonusScore(self, true, nullptr);
        break;
    case 4:
    case 9:
        Skarrow_GameStats_AddBonusScore(self, false, nullptr);
        break;
    default:
        break;
    }
}

extern "C" void Skarrow_GameStats_ClearScore(Skarrow_GameStats_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->score = 0;
    // The distance itself is left alone. If it still stands at 300, the next AddDistanceScore sees
    // a delta of 300 and scores that stretch from the start, so a caller starting afresh also has
    // to reset distance.
    self->lastDistance = 0.0f;
    self->lastDelta = 0.0f;
}

extern "C" void Skarrow_GameStats_AddPendingBonus(Skarrow_GameStats_t* self, int32_t n, const QorvMethod*)
{
    // Takes n as given, negative amounts included. AddBonusPoints is the variant that ignores
    // amounts below 1 and stops at the upper limit.
    NullCheck(self)->pendingBonus += n;
}

extern "C" void Skarrow_GameStats_AddBonusPoints(Skarrow_GameStats_t* self, int32_t n, const QorvMethod*)
{
    NullCheck(self);
    if (n < 1)
        return;
    // The test subtracts from the limit so that it cannot overflow itself; n is at least 1 here.
    // With INT32_MAX - 5 pending and n = 10, the sum would pass the limit and the bonus stays at
    // INT32_MAX.
    self->pendingBonus = self->pendingBonus > INT32_MAX - n ? INT32_MAX : self->pendingBonus + n;
}

extern "C" int32_t Skarrow_GameStats_TakePendingBonus(Skarrow_GameStats_t* self, int32_t n, const QorvMethod*)
{
    NullCheck(self);
    if (n < 1 || self->pendingBonus < 1)
        return 0;
    // The caller gets what was really there: asking for 10 with 6 pending returns 6 and leaves 0.
    // The result is in bonus units, with no multiplier applied.
    const int32_t take = std::min(n, self->pendingBonus);
    self->pendingBonus -= take;
    return take;
}

extern "C" void Skarrow_GameStats_ClearPendingBonus(Skarrow_GameStats_t* self, const QorvMethod*)
{
    NullCheck(self)->pendingBonus = 0;
}

extern "C" int32_t Skarrow_GameStats_get_PendingBonus(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pendingBonus;
}

extern "C" int32_t Skarrow_GameStats_ScaleByLevel(int32_t value, const QorvMethod*)
{
    // Twice the level is the factor, so a value of 10 at player level 3 becomes 60.
    return value * Skarrow_PlayerProfile_get_PlayerLevel(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr) * 2;
}

// --- Multiplier inputs ------------------------------------------------------------------------------

extern "C" bool Skarrow_GameStats_get_StartBonus(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->startBonus;
}

extern "C" void Skarrow_GameStats_set_StartBonus(Skarrow_GameStats_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->startBonus = value;
    // The start bonus is part of the profile's score multiplier, so listeners to the profile have
    // to hear of it. The call is made even when the value did not change.
    Skarrow_PlayerProfile_RaiseProfileChanged(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr);
}

extern "C" void Skarrow_GameStats_SetFeaturedCharacterFlag(Skarrow_GameStats_t* self, bool value,
                                                           const QorvMethod*)
{
    NullCheck(self)->featuredCharacterRun = value;
}

extern "C" bool Skarrow_GameStats_get_FeaturedCharacterFlag(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->featuredCharacterRun;
}

extern "C" bool Skarrow_GameStats_get_BoostActive(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->boostActive;
}

extern "C" void Skarrow_GameStats_set_BoostActive(Skarrow_GameStats_t* self, bool value, const QorvMethod*)
{
    // Switches goal 73 in AddDistanceScore on or off. No profile change is raised, unlike for the
    // boost level.
    NullCheck(self)->boostActive = value;
}

extern "C" int32_t Skarrow_GameStats_get_BoostLevel(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->boostLevel;
}

extern "C" void Skarrow_GameStats_set_BoostLevel(Skarrow_GameStats_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->boostLevel = value;
    // The boost feeds the profile's score multiplier, so a new level is announced as a profile
    // change after the field is written.
    Skarrow_PlayerProfile_RaiseProfileChanged(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr);
}

extern "C" int32_t Skarrow_GameStats_get_BoostUses(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->boostUses;
}

extern "C" int32_t Skarrow_GameStats_UseBoost(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Raising the level through the setter also announces the profile change. Handlers of that
    // change still see the old number of uses, which goes up on the next line.
    Skarrow_GameStats_set_BoostLevel(self, NullCheck(self)->boostLevel + 1, nullptr);
    // Uses restart with each segment while the level lasts for the run. At level 2 just after a
    // segment reset, the next use gives level 3 but returns 1.
    return ++self->boostUses;
}

// --- Power-ups --------------------------------------------------------------------------------------

extern "C" Skarrow_ActivePowerup_t* Skarrow_GameStats_ActivatePowerup(Skarrow_GameStats_t* self, int32_t kind,
                                                                      int32_t flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameStats_ActivatePowerup);
    NullCheck(self);
    // Counted before the running records are looked at, so activating a kind that is still running
    // counts again.
    Increment(self->activationsByKind, kind);
    if (flag == 1)
        Increment(self->flaggedActivationsByKind, kind);
    auto* record = qorv::codegen::New<Skarrow_ActivePowerup_t>(QORV_CLASS("Skarrow.ActivePowerup"));
    record->kind = kind;
    record->startTime = VexelEngine_Time_get_time_Wrapper(nullptr);
    // Kind 1 lasts as long as the hoverboard's ride. The other kinds, and kind 1 when there is no
    // hoverboard, take their duration from the run profile.
    Skarrow_Hoverboard_t* hoverboard = kind == 1 ? Skarrow_Hoverboard_get_Instance(nullptr) : nullptr;
    record->remaining = hoverboard != nullptr ? Skarrow_Hoverboard_get_RideDuration(hoverboard, nullptr)
                                              : Skarrow_RunProfile_GetPowerupDuration(kind, nullptr);
    record->paused = false;
    RecordList* list = self->activePowerups;
    // Older records of the kind are dropped, so activating it again restarts its time and does not
    // add a second record. The loop runs backwards because a removal shifts the records behind it.
    for (int32_t i = RecordListOps::Count(list) - 1; i >= 0; --i)
        if (NullCheck(RecordListOps::Get(list, i))->kind == kind)
            RemoveRecordAt(list, i);
    Skarrow_GameStats_AddItemScore(self, kind, nullptr);
    RecordListOps::Add(list, record);
    // Goal 59 is to show how many counted records are active at the same time. Reporting without
    // the reset would add up the counts of successive activations.
    ResetGoal(59);
    Report(59, CountedRecords(list));
    // The record is already in the list, so a handler that calls IsPowerupActive for this kind
    // gets true.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->usedPowerup), kind);
    // This is the same object the list holds, so setting paused or remaining on it takes effect in
    // TickPowerups. Once the kind is activated again, a new record takes its place and this one no
    // longer runs.
    return record;
}

extern "C" void Skarrow_GameStats_TickPowerups(Skarrow_GameStats_t* self, float deltaTime,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameStats_TickPowerups);
    NullCheck(self);
    RecordList* list = self->activePowerups;
    // Leaving before the session is fetched means that a tick with no records, or with the timers
    // frozen, does not need a session.
    if (self->powerupsFrozen || RecordListOps::Count(list) == 0)
        return;
    Skarrow_GameSession_t* session = NullCheck(Skarrow_GameSession_get_Instance(nullptr));
    const bool onJetpack = RideIs(session, QORV_CLASS("Skarrow.Jetpack"));
    const bool onRide = onJetpack || RideIs(session, QORV_CLASS("Skarrow.SecondRide"));
    // Null unless alive.
    Skarrow_Hoverboard_t* board = Skarrow_Hoverboard_get_Instance(nullptr);
    // Backwards, so that removing the current record does not move those still to be visited.
    for (int32_t i = RecordListOps::Count(list) - 1; i >= 0; --i)
    {
        // The hoverboard reset further down may take several records out at once. Indexes now past
        // the end are skipped until the loop is back inside the list.
        if (i >= RecordListOps::Count(list))
            continue;
        Skarrow_ActivePowerup_t* record = NullCheck(RecordListOps::Get(list, i));
        const int32_t kind = record->kind;
        // These three kinds stand still during either ride and keep their remaining time for
        // afterwards.
        if (onRide && (kind == 1 || kind == 7 || kind == 27))
            continue;
        // Kinds 7 and 27 also stand still while a board with the matching part is being ridden:
        // partKind1 holds kind 7, partKind5 holds kind 27.
        if (board != nullptr && board->riding &&
            ((kind == 7 && board->partKind1) || (kind == 27 && board->partKind5)))
            continue;
        float step = deltaTime;
        // Pausing stops the time, except for a kind 1 record that has already run out. That one
        // must go on falling below zero, or its grace period would not end while it is paused.
        if (record->paused)
            step = kind == 1 && record->remaining <= 0.0f ? deltaTime : 0.0f;
        record->remaining -= step;
        // Exactly 0 still counts as running; a record can end once its time is below zero.
        if (record->remaining >= 0.0f)
            continue;
        // Kind 6 does not end in the middle of a jetpack ride. Its time goes on falling, and the
        // record is removed in the first unfrozen tick off the jetpack.
        if (kind == 6 && onJetpack)
            continue;
        if (kind == 1)
        {
            const float grace = board != nullptr ? board->graceTime : 0.0f;
            // Kind 1 stays in the list for the board's grace time plus 5 after reaching zero. With
            // a grace time of 2 it is kept until remaining is -7 or lower.
            if (record->remaining > -(grace + 5.0f))
                continue;
            if (board != nullptr)
            {
                Skarrow_Hoverboard_ResetForRun(board, nullptr);
                // Fetched again because the board may no longer be alive after its reset, and the
                // records still to be visited read it.
                board = Skarrow_Hoverboard_get_Instance(nullptr);
            }
        }
        // The reset above may have changed the list: the record is looked up again.
        if (i < RecordListOps::Count(list) && RecordListOps::Get(list, i) == record)
            RemoveRecordAt(list, i);
        // Done even when the reset had already taken the record out, so that goal 59 matches the
        // list as it now stands.
        ResetGoal(59);
        Report(59, CountedRecords(list));
    }
}

extern "C" bool Skarrow_GameStats_IsPowerupActive(Skarrow_GameStats_t* self, int32_t kind, const QorvMethod*)
{
    RecordList* list = NullCheck(self)->activePowerups;
    // Being in the list is what counts, not the time left: a kind 1 record in its grace period,
    // with remaining below zero, is still active.
    for (int32_t i = 0; i < RecordListOps::Count(list); ++i)
        if (NullCheck(RecordListOps::Get(list, i))->kind == kind)
            return true;
    return false;
}

extern "C" void Skarrow_GameStats_ClearPowerups(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // The records go at once, with no grace period and no hoverboard reset. The activation counts
    // are kept.
    ClearRecords(NullCheck(self)->activePowerups);
    ResetGoal(59);
}

extern "C" void Skarrow_GameStats_EndKindOnePowerups(Skarrow_GameStats_t* self, const QorvMethod*)
{
    RecordList* list = NullCheck(self)->activePowerups;
    for (int32_t i = RecordListOps::Count(list) - 1; i >= 0; --i)
        if (Skarrow_ActivePowerup_t* record = NullCheck(RecordListOps::Get(list, i)); record->kind == 1)
            record->remaining = 0.0f;
}

// Hands out the live list and not a copy, so a caller that adds or removes records changes what
// the ticks and goal 59 work on.
extern "C" System_Collections_Generic_List_1_Skarrow_ActivePowerup_t*
Skarrow_GameStats_get_ActivePowerups(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->activePowerups;
}

extern "C" int32_t Skarrow_GameStats_GetActivationCount(Skarrow_GameStats_t* self, int32_t kind,
                                                        const QorvMethod*)
{
    // Covers the time since the last ResetSegment, which replaces the map.
    return CountOf(NullCheck(self)->activationsByKind, kind);
}

extern "C" int32_t Skarrow_GameStats_GetFlaggedActivationCount(Skarrow_GameStats_t* self, int32_t kind,
                                                               const QorvMethod*)
{
    // Activations whose flag was exactly 1. They are also included in GetActivationCount.
    return CountOf(NullCheck(self)->flaggedActivationsByKind, kind);
}

extern "C" bool Skarrow_GameStats_get_PowerupsFrozen(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->powerupsFrozen;
}

extern "C" void Skarrow_GameStats_set_PowerupsFrozen(Skarrow_GameStats_t* self, bool value, const QorvMethod*)
{
    // Stops the timers in TickPowerups; new power-ups can still be activated meanwhile.
    // ResetSegment clears it.
    NullCheck(self)->powerupsFrozen = value;
}

extern "C" void Skarrow_ActivePowerup_ctor(Skarrow_ActivePowerup_t* self, const QorvMethod*)
{
    // Sets no fields: ActivatePowerup fills in kind, times and pause itself after creating a
    // record.
    NullCheck(self);
}

// --- Pickups placed ---------------------------------------------------------------------------------

extern "C" void Skarrow_GameStats_OnPickupPlaced(Skarrow_GameStats_t* self, QorvObject*,
                                                 Skarrow_PickupPlacedEventArgs_t* args, const QorvMethod*)
{
    NullCheck(self);
    // The kind is taken from the pickup's definition, so arguments without a definition fail here
    // and nothing is counted.
    Increment(self->placedByKind, NullCheck(NullCheck(args)->definition)->kind);
}

extern "C" int32_t Skarrow_GameStats_GetPlacedCount(Skarrow_GameStats_t* self, int32_t kind,
                                                    const QorvMethod*)
{
    return CountOf(NullCheck(self)->placedByKind, kind);
}

// --- Resets -----------------------------------------------------------------------------------------

extern "C" void Skarrow_GameStats_ResetRun(Skarrow_GameStats_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->firstNoticeDone = false;
    self->secondNoticeDone = false;
    self->friendsNotified = false;
    self->highscoreShared = false;
    self->coinsPlaced = 0;
    self->coinsPickedUp = 0;
    self->score = 0;
    // Has to go back together with distance. If it stayed at 300, the new run would score nothing
    // for distance until it had passed 300.
    self->lastDistance = 0.0f;
    self->lastDelta = 0.0f;
    self->pendingBonus = 0;
    // Goes through the setter, so CoinsChanged is raised if there were coins. Its handlers run in
    // the middle of the reset and still see the old distance and most of the old counters.
    Skarrow_GameStats_set_RunCoins(self, 0, nullptr);
    self->collectorCoins = 0;
    self->jetpackCoins = 0;
    self->boostActive = false;
    Skarrow_GameStats_set_BoostLevel(self, 0, nullptr);
    self->distance = 0.0f;
    self->hits = 0;
    self->jumps = 0;
    self->landings = 0;
    self->rolls = 0;
    self->rollsLane0 = 0;
    self->rollsLane1 = 0;
    self->rollsLane2 = 0;
    self->obstacleType1 = 0;
    self->obstacleType2Or3 = 0;
    self->obstacleType3 = 0;
    self->hitType0 = 0;
    self->hitType1 = 0;
    self->pickupsType1024 = 0;
    self->pickupsType128 = 0;
    self->pickupsType16 = 0;
    self->pickupsType256 = 0;
    self->pickupsType512 = 0;
    self->powerupActivations = 0;
    self->pickupsType1 = 0;
    // The roll counters were cleared directly, so the event is raised once here for all of them,
    // even when they were 0 already.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->rollsChanged));
    // These five go through their setters because writing 0 also marks the pickup's kind as not
    // yet counted in distinctKinds. Clearing the fields directly would leave kinds from the last
    // run marked.
    Skarrow_GameStats_set_PickupsType8(self, 0, nullptr);
    Skarrow_GameStats_set_PickupsType4(self, 0, nullptr);
    Skarrow_GameStats_set_PickupsType2048(self, 0, nullptr);
    Skarrow_GameStats_set_PickupsType2(self, 0, nullptr);
    Skarrow_GameStats_set_PickupsType32(self, 0, nullptr);
    // A new run also starts a new segment, so the segment counters, the maps by kind and the
    // freeze flag are cleared too.
    Skarrow_GameStats_ResetSegment(self, nullptr);
}

extern "C" void Skarrow_GameStats_ResetSegment(Skarrow_GameStats_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameStats_ResetSegment);
    NullCheck(self);
    // The segment counters can be cleared while the run goes on; the run totals beside them keep
    // their values.
    self->segmentCoinsPlaced = 0;
    self->segmentCoinsPickedUp = 0;
    self->segmentHits = 0;
    self->segmentPickupsType8 = 0;
    self->segmentPickupsType4 = 0;
    self->segmentPickupsType2048 = 0;
    self->segmentPickupsType1024 = 0;
    self->segmentPickupsType128 = 0;
    self->segmentPickupsType2 = 0;
    self->segmentPickupsType16 = 0;
    self->segmentPickupsType256 = 0;
    self->segmentPickupsType32 = 0;
    self->segmentPickupsType512 = 0;
    self->segmentPickupsType1 = 0;
    self->boostUses = 0;
    Skarrow_GameStats_set_SegmentCoins(self, 0, nullptr);
    QorvClass* countMap = QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32>");
    // New maps take the place of the old ones, so a reference to an old map kept elsewhere no
    // longer sees new counts.
    self->placedByKind = CountMapOps::New(countMap, 0, nullptr);
    self->activationsByKind = CountMapOps::New(countMap, 0, nullptr);
    self->flaggedActivationsByKind = CountMapOps::New(countMap, 0, nullptr);
    self->powerupsFrozen = false;
}
