// The run counters of Skarrow.GameStats (GameStats.decl) and the mission goals each one reports.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Run/GameStatsSteps.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/PlayerProfile.h"
#include "mscorlib/Action.h"
#include "Skarrow/GameStatsCounters.usages.h"

using qorv::codegen::NullCheck;
using namespace SkarrowStats;

namespace
{
// The session's run-over flag; a missing session is a null-reference failure.
bool RunOver()
{
    // Read anew on each call, so obstacles stop counting as soon as the session sets the flag.
    return NullCheck(Skarrow_GameSession_get_Instance(nullptr))->hasCrashed;
}

// Coin goal `kind`: the missions scale it as the coin value is scaled.
void CoinGoal(int32_t kind)
{
    // The goal goes to the shared instance, while the callers raise the counter on the object they
    // were given. The two agree as long as that object is the shared one.
    Missions(Skarrow_GameStats_get_Instance(nullptr)).CoinGoal(kind);
}
} // namespace

// --- Getters ----------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_GameStats_get_CoinsPlaced(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // A total for the whole run: ResetSegment leaves it alone and ResetRun clears it.
    return NullCheck(self)->coinsPlaced;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentCoinsPlaced(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Goes up together with the run total but is cleared by ResetSegment as well, so it covers the
    // current segment.
    return NullCheck(self)->segmentCoinsPlaced;
}

extern "C" int32_t Skarrow_GameStats_get_CoinsPickedUp(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->coinsPickedUp;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentCoinsPickedUp(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentCoinsPickedUp;
}

extern "C" int32_t Skarrow_GameStats_get_JetpackCoins(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Kept for the run only; this counter has no segment twin.
    return NullCheck(self)->jetpackCoins;
}

extern "C" int32_t Skarrow_GameStats_get_CollectorCoins(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->collectorCoins;
}

extern "C" int32_t Skarrow_GameStats_get_Hits(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->hits;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentHits(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Restarts with each segment, while get_Hits goes on counting through the run.
    return NullCheck(self)->segmentHits;
}

extern "C" int32_t Skarrow_GameStats_get_Landings(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->landings;
}

extern "C" int32_t Skarrow_GameStats_get_Rolls(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // RollsChanged is raised after this field is written, so a handler that reads it gets the new
    // number.
    return NullCheck(self)->rolls;
}

extern "C" int32_t Skarrow_GameStats_get_RollsLane0(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->rollsLane0;
}

extern "C" int32_t Skarrow_GameStats_get_RollsLane1(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->rollsLane1;
}

extern "C" int32_t Skarrow_GameStats_get_RollsLane2(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->rollsLane2;
}

extern "C" int32_t Skarrow_GameStats_get_ObstacleType3(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Stops rising once the run is over, because CountObstacleType3 then returns early.
    return NullCheck(self)->obstacleType3;
}

extern "C" int32_t Skarrow_GameStats_get_HitType2(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->hitType2;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType8(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Back at 0 after ResetRun, which clears it through its setter so that the distinct-kind mark
    // is cleared with it.
    return NullCheck(self)->pickupsType8;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType8(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Raised directly by CountPickupType8. It has no part in the distinct-kind marks, so a segment
    // reset does not let a kind count again.
    return NullCheck(self)->segmentPickupsType8;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType4(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType4;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType4(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType4;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType2048(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType2048;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType2048(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType2048;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType1024(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType1024;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType1024(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType1024;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType128(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType128;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType128(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType128;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType2(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType2;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType2(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType2;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType16(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType16;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType16(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType16;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType256(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType256;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType256(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType256;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType32(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType32;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType32(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType32;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType512(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType512;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType512(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType512;
}

extern "C" int32_t Skarrow_GameStats_get_PickupsType1(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->pickupsType1;
}

extern "C" int32_t Skarrow_GameStats_get_SegmentPickupsType1(Skarrow_GameStats_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentPickupsType1;
}

// --- Setters ----------------------------------------------------------------------------------------

extern "C" void Skarrow_GameStats_set_Rolls(Skarrow_GameStats_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->rolls = value;
    // Raised on each write, even when the value stays the same, unlike set_RunCoins. No goal is
    // reported here; CountRoll does that.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->rollsChanged));
}

extern "C" void Skarrow_GameStats_set_HitType2(Skarrow_GameStats_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->hitType2 = value;
    // A write of 0 is a reset and reports nothing. Another value reports one hit whatever the size
    // of the step: going from 3 to 5 still reports 1, so callers should raise it by one per hit.
    if (value == 0)
        return;
    Report(12, 1);
    // Goal 23 is shared with CountHitType0, so it collects the hits of both types.
    Report(23, 1);
}

namespace
{
// A counter with a distinct kind: set to 0, its kind's entry becomes false (added when missing).
void SetDistinctCounter(Skarrow_GameStats_t* self, int32_t& field, int32_t value, int32_t kind)
{
    field = value;
    // The false entry is what lets CountDistinctKind count the kind; a kind with no entry is
    // passed over there. Other values leave the map alone, so raising the counter does not clear a
    // mark already set.
    if (value == 0)
        FlagMapOps::Set(self->distinctKinds, kind, false);
}
} // namespace

extern "C" void Skarrow_GameStats_set_PickupsType8(Skarrow_GameStats_t* self, int32_t value,
                                                   const QorvMethod*)
{
    // Kind 6 must be the same kind that CountPickupType8 hands to CountDistinctKind. With a
    // different number, a reset would clear the mark of some other pickup.
    SetDistinctCounter(NullCheck(self), self->pickupsType8, value, 6);
}

extern "C" void Skarrow_GameStats_set_PickupsType4(Skarrow_GameStats_t* self, int32_t value,
                                                   const QorvMethod*)
{
    // Type 4 is paired with kind 7, here and in CountPickupType4.
    SetDistinctCounter(NullCheck(self), self->pickupsType4, value, 7);
}

extern "C" void Skarrow_GameStats_set_PickupsType2048(Skarrow_GameStats_t* self, int32_t value,
                                                      const QorvMethod*)
{
    // The type number and the kind are separate numberings: type 2048 is kind 18.
    SetDistinctCounter(NullCheck(self), self->pickupsType2048, value, 18);
}

extern "C" void Skarrow_GameStats_set_PickupsType2(Skarrow_GameStats_t* self, int32_t value,
                                                   const QorvMethod*)
{
    // Type 2 is paired with kind 8, here and in CountPickupType2.
    SetDistinctCounter(NullCheck(self), self->pickupsType2, value, 8);
}

extern "C" void Skarrow_GameStats_set_PickupsType32(Skarrow_GameStats_t* self, int32_t value,
                                                    const QorvMethod*)
{
    // Type 32 is paired with kind 10, here and in CountPickupType32.
    SetDistinctCounter(NullCheck(self), self->pickupsType32, value, 10);
}

// --- Counters ---------------------------------------------------------------------------------------

extern "C" void Skarrow_GameStats_CountDistinctKind(Skarrow_GameStats_t* self, int32_t kind,
                                                    const QorvMethod*)
{
    NullCheck(self);
    // While goal 66 is not open nothing is marked, so a kind picked up before then can still count
    // once the goal opens.
    if (!Missions(self).IsOpen(66))
        return;
    bool counted = false;
    // Two cases end here: the kind has no entry because its counter was not yet set to 0, or its
    // entry is already true. After a reset, pickups of kinds 6, 7 and 6 therefore give two
    // reports.
    if (!FlagMapOps::TryGetValue(self->distinctKinds, kind, &counted) || counted)
        return;
    // Marked before the report, so that a pickup counted while the report is being handled finds
    // the kind already taken.
    FlagMapOps::Set(self->distinctKinds, kind, true);
    Report(66, 1);
}

extern "C" void Skarrow_GameStats_CountCoinPlaced(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->coinsPlaced;
    // Run and segment counters are raised together; a change to one line must keep the other in
    // step.
    ++self->segmentCoinsPlaced;
}

extern "C" void Skarrow_GameStats_CountCoinPickedUp(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Counts pickups, one per call. The amount of coins is kept apart by AddCoins, which does not
    // call this method.
    ++NullCheck(self)->coinsPickedUp;
    ++self->segmentCoinsPickedUp;
}

extern "C" void Skarrow_GameStats_CountJetpackCoin(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->jetpackCoins;
    // Coin goals go through CoinGoal and not Report, so that their progress is scaled like the
    // value of the coin.
    CoinGoal(72);
}

extern "C" void Skarrow_GameStats_CountSecondRideCoin(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->secondRideCoins;
    // Goal 81 belongs to the second ride as goal 72 does to the jetpack, and a coin advances
    // whichever counter the caller picks.
    CoinGoal(81);
}

extern "C" void Skarrow_GameStats_CountHighCoin(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->highCoins;
    CoinGoal(74);
}

extern "C" void Skarrow_GameStats_CountLane0Coin(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->lane0Coins;
    // Lanes 0, 1 and 2 report goals 75, 76 and 77 in that order.
    CoinGoal(75);
}

extern "C" void Skarrow_GameStats_CountLane1Coin(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->lane1Coins;
    CoinGoal(76);
}

extern "C" void Skarrow_GameStats_CountLane2Coin(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->lane2Coins;
    CoinGoal(77);
}

extern "C" void Skarrow_GameStats_CountCollectorCoin(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->collectorCoins;
    CoinGoal(26);
}

extern "C" void Skarrow_GameStats_CountHit(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->hits;
    // No goal is reported for a hit as such; the methods for the single hit types do that.
    ++self->segmentHits;
}

// The handlers of Jumped run before the goals are reported.
extern "C" void Skarrow_GameStats_CountJump(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->jumps;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->jumped));
    Report(5, 1);
    // The score methods feed goal 63 with points, so this reset makes it measure the points scored
    // since the last jump.
    ResetGoal(63);
}

extern "C" void Skarrow_GameStats_CountLanding(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->landings;
    Report(4, 1);
}

extern "C" void Skarrow_GameStats_CountRoll(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Writes the field and raises RollsChanged itself, without set_Rolls. Handlers see the new
    // number before goal 6 has been reported.
    ++NullCheck(self)->rolls;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->rollsChanged));
    Report(6, 1);
    // Goal 64 measures points scored without rolling, so a roll starts it again.
    ResetGoal(64);
}

extern "C" void Skarrow_GameStats_CountRollInLane0(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // The total in rolls is not touched here. A roll that should appear in both numbers needs
    // CountRoll as well; the same holds for lanes 1 and 2.
    ++NullCheck(self)->rollsLane0;
    Report(7, 1);
}

extern "C" void Skarrow_GameStats_CountRollInLane1(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->rollsLane1;
    Report(8, 1);
}

extern "C" void Skarrow_GameStats_CountRollInLane2(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->rollsLane2;
    Report(9, 1);
}

extern "C" void Skarrow_GameStats_CountObstacleType1(Skarrow_GameStats_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Obstacles met after the crash do not count and report no goals. The session must exist, even
    // for a call that ends up doing nothing.
    if (RunOver())
        return;
    ++self->obstacleType1;
    Report(10, 1);
    // Goal 21 is shared with CountObstacleType2Or3. Two obstacles counted here and one there give
    // 2 for goal 10, 1 for goal 11 and 3 for goal 21.
    Report(21, 1);
}

extern "C" void Skarrow_GameStats_CountObstacleType2Or3(Skarrow_GameStats_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (RunOver())
        return;
    ++self->obstacleType2Or3;
    Report(11, 1);
    Report(21, 1);
}

extern "C" void Skarrow_GameStats_CountObstacleType3(Skarrow_GameStats_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (RunOver())
        return;
    // A bare counter: goals 11 and 21 are reported by CountObstacleType2Or3 and not from here.
    ++self->obstacleType3;
}

extern "C" void Skarrow_GameStats_CountHitType0(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->hitType0;
    // The same goal that set_HitType2 reports, so hits of types 0 and 2 add up in it.
    Report(23, 1);
}

extern "C" void Skarrow_GameStats_CountHitType1(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->hitType1;
    // Type 1 has goal 22 to itself and does not add to goal 23.
    Report(22, 1);
}

extern "C" void Skarrow_GameStats_CountPickupType8(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Raised through the setter like a reset, but a value other than 0 leaves the distinct-kind
    // mark alone, so the check two lines below still knows whether kind 6 was counted.
    Skarrow_GameStats_set_PickupsType8(self, NullCheck(self)->pickupsType8 + 1, nullptr);
    ++self->segmentPickupsType8;
    Skarrow_GameStats_CountDistinctKind(self, 6, nullptr);
    Report(13, 1);
}

extern "C" void Skarrow_GameStats_CountPickupType4(Skarrow_GameStats_t* self, const QorvMethod*)
{
    Skarrow_GameStats_set_PickupsType4(self, NullCheck(self)->pickupsType4 + 1, nullptr);
    ++self->segmentPickupsType4;
    // Reports goal 66 for the first pickup of this kind since the reset; goal 14 below advances
    // with each one.
    Skarrow_GameStats_CountDistinctKind(self, 7, nullptr);
    Report(14, 1);
}

extern "C" void Skarrow_GameStats_CountPickupType2(Skarrow_GameStats_t* self, const QorvMethod*)
{
    Skarrow_GameStats_set_PickupsType2(self, NullCheck(self)->pickupsType2 + 1, nullptr);
    ++self->segmentPickupsType2;
    Skarrow_GameStats_CountDistinctKind(self, 8, nullptr);
    Report(16, 1);
}

extern "C" void Skarrow_GameStats_CountPickupType32(Skarrow_GameStats_t* self, const QorvMethod*)
{
    Skarrow_GameStats_set_PickupsType32(self, NullCheck(self)->pickupsType32 + 1, nullptr);
    ++self->segmentPickupsType32;
    Skarrow_GameStats_CountDistinctKind(self, 10, nullptr);
    Report(38, 1);
}

extern "C" void Skarrow_GameStats_CountPickupType2048(Skarrow_GameStats_t* self, const QorvMethod*)
{
    Skarrow_GameStats_set_PickupsType2048(self, NullCheck(self)->pickupsType2048 + 1, nullptr);
    ++self->segmentPickupsType2048;
    // This type advances two goals of its own, and they are reported before the distinct-kind
    // goal. The other four types that have a kind do it the other way round.
    Report(79, 1);
    Report(80, 1);
    Skarrow_GameStats_CountDistinctKind(self, 18, nullptr);
}

extern "C" void Skarrow_GameStats_CountPickupType1024(Skarrow_GameStats_t* self, const QorvMethod*)
{
    // Written directly because this type has no entry in distinctKinds that a setter would have to
    // look after.
    ++NullCheck(self)->pickupsType1024;
    ++self->segmentPickupsType1024;
    Report(15, 1);
}

extern "C" void Skarrow_GameStats_CountPickupType128(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->pickupsType128;
    // Counted for the run and the segment without advancing a goal, as are types 256 and 512.
    ++self->segmentPickupsType128;
}

extern "C" void Skarrow_GameStats_CountPickupType16(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->pickupsType16;
    ++self->segmentPickupsType16;
    Report(17, 1);
}

extern "C" void Skarrow_GameStats_CountPickupType256(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->pickupsType256;
    ++self->segmentPickupsType256;
}

extern "C" void Skarrow_GameStats_CountPickupType512(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->pickupsType512;
    ++self->segmentPickupsType512;
}

extern "C" void Skarrow_GameStats_CountPickupType1(Skarrow_GameStats_t* self, const QorvMethod*)
{
    ++NullCheck(self)->pickupsType1;
    ++self->segmentPickupsType1;
    // Goal 70 advances with each pickup of this type; no distinct kind is involved.
    Report(70, 1);
}

// Profile counter 25 through the counter array, which marks the profile changed.
extern "C" void Skarrow_GameStats_CountPowerupActivation(const QorvMethod*)
{
    // There is no self argument, so the shared instance is used. It is created on first use and so
    // needs no null check.
    Skarrow_GameStats_t* self = Skarrow_GameStats_get_Instance(nullptr);
    ++self->powerupActivations;
    Skarrow_CounterArray_t* counters =
        Skarrow_PlayerProfile_get_Counters(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr);
    // The new value is written back through the array's setter, since changing it in place would
    // not mark the profile as changed. ResetRun clears powerupActivations but leaves this profile
    // counter alone.
    Skarrow_CounterArray_set_Item(counters, 25, Skarrow_CounterArray_get_Item(counters, 25, nullptr) + 1,
                                  nullptr);
    Report(24, 1);
    // Goal 65 collects points made without a power-up, so using one starts it again.
    // ActivatePowerup does not do this itself; its caller has to call this method too.
    ResetGoal(65);
}
