// The jetpack's coin trail and its clearing (Jetpack.decl), on the trail rules of CoinRules.h.
//
// Spawning a coin activates it, which runs its behaviours' messages (script code): the routine
// compares the jetpack with the engine's null again after each spawn.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/CoinRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Coin.h"
#include "Skarrow/CoinManager.h"
#include "Skarrow/CoinStatistics.h"
#include "Skarrow/CoinTrailRoutine.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/TrackLayout.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/JetpackCoinTrail.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Asks the engine's comparison instead of testing the pointer, since an object destroyed by script
// can leave a pointer that is not null. The cast from void* checks nothing, so the caller must
// pass an engine object.
bool TrailAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Has the shape of the draw callback that TrailKeys takes; its pointer argument is unused and
// SpawnCoinTrail passes null for it.
int32_t TrailDraw(void*)
{
    return VexelEngine_Random_Range_Int32_Int32(-1, 2, nullptr);
}

// The array may be longer than the list: only the first trailCoinCount slots hold trail coins, and
// a full or missing array is replaced by a larger one before the coin is stored.
void TrailAppend(Skarrow_Jetpack_t* jetpack, Skarrow_Coin_t* coin, QorvClass* coinClass)
{
    // A reference to the field, so assigning the grown array below also updates the jetpack.
    QorvArray*& coins = jetpack->trailCoins;
    if (coins == nullptr || jetpack->trailCoinCount >= qorv::codegen::ArrayLength(coins))
    {
        // The first array has 16 slots; when those are full the next has 16 * 2 + 16 = 48, then
        // 112. With a count of zero the copy loop never touches the old array, which may be null.
        QorvArray* grown = qorv::codegen::NewArray(coinClass, jetpack->trailCoinCount * 2 + 16);
        for (int32_t i = 0; i < jetpack->trailCoinCount; ++i)
            qorv::codegen::ArrayElement<Skarrow_Coin_t*>(grown, i) =
                qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, i);
        coins = grown;
    }
    qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, jetpack->trailCoinCount++) = coin;
}
} // namespace

// Places no coin itself: it builds a curve from track distance to lane offset and starts a routine
// that spawns along it.
extern "C" void Skarrow_Jetpack_SpawnCoinTrail(Skarrow_Jetpack_t* self, float start, float length,
                                               float height, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_SpawnCoinTrail);
    NullCheck(self);
    auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(QORV_CLASS("VexelEngine.AnimationCurve"));
    VexelEngine_AnimationCurve_ctor(curve, nullptr);
    // Flat tangents: the trail eases in and out of each lane without overshooting it; a key at the
    // time of one before it (a round's start after a move) is refused by the curve.
    for (const coinrules::TrailKey& key :
         coinrules::TrailKeys(start, length, self->laneChangeDistance, &TrailDraw, nullptr))
        VexelEngine_AnimationCurve_AddKey_VexelEngine_Keyframe(
            curve, Keyframe(key.distance, Skarrow_TrackLayout_GetLaneOffset(key.lane, nullptr), 0.0f, 0.0f),
            nullptr);
    // The routine holds its own reference to the curve, so a later trail that replaces this field
    // does not change the path of one still running.
    self->trailCurve = curve;
    auto* routine = qorv::codegen::New<Skarrow_CoinTrailRoutine_t>(QORV_CLASS("Skarrow.CoinTrailRoutine"));
    Skarrow_CoinTrailRoutine_ctor(routine, self, start, length, height, curve, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Deactivating queues each coin with the manager; the walk is over a copy of the list.
extern "C" void Skarrow_Jetpack_ClearCoins(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_ClearCoins);
    NullCheck(self);
    // Counts every listed coin, including those found destroyed or inactive below, and so must
    // come before the count is zeroed.
    Skarrow_CoinStatistics_Statics(QORV_CLASS("Skarrow.CoinStatistics"))->cleared += self->trailCoinCount;
    std::vector<Skarrow_Coin_t*> coins;
    for (int32_t i = 0; i < self->trailCoinCount; ++i)
    {
        coins.push_back(qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->trailCoins, i));
        // The array is kept for the next trail, so its slots are emptied to stop it referring to
        // old coins.
        qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->trailCoins, i) = nullptr;
    }
    // Zeroed before the first deactivation: a coin appended during the walk goes into the emptied
    // list and is not part of this clearing.
    self->trailCoinCount = 0;
    Skarrow_CoinManager_t* manager = Skarrow_CoinManager_get_Instance(nullptr);
    for (Skarrow_Coin_t* coin : coins)
    {
        // Tested again for each coin because a deactivation may lead to the manager's end; the
        // coins left over are then not deactivated.
        if (!TrailAlive(manager))
            return;
        if (TrailAlive(coin) && Skarrow_CoinManager_IsActive(manager, coin, nullptr))
            Skarrow_Coin_Deactivate(coin, nullptr);
    }
}

extern "C" float Skarrow_Jetpack_GetLandingPickupHeight(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    return coinrules::LandingPickupHeight(self->chargeLevel, self->flightHeight, self->chargeHeight1,
                                          self->chargeHeight2);
}

// Clearing may run script that destroys the jetpack, so it is compared with the engine's null
// again before isActive is written.
extern "C" void Skarrow_Jetpack_OnRunObjectsReset(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self)->landingDistance = 0;
    Skarrow_Jetpack_ClearCoins(self, nullptr);
    if (TrailAlive(self))
        self->isActive = false;
}

// --- CoinTrailRoutine -------------------------------------------------------------------------------

extern "C" void Skarrow_CoinTrailRoutine_ctor(Skarrow_CoinTrailRoutine_t* self, Skarrow_Jetpack_t* jetpack,
                                              float start, float length, float height,
                                              VexelEngine_AnimationCurve_t* curve, const QorvMethod*)
{
    NullCheck(self);
    // Manager and distance are not set here: the first MoveNext fills them when it finds state at
    // 0.
    self->jetpack = jetpack;
    self->start = start;
    self->length = length;
    self->height = height;
    self->curve = curve;
}

extern "C" QorvObject* Skarrow_CoinTrailRoutine_get_Current(Skarrow_CoinTrailRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

// A routine runs once; a new trail needs a new routine.
extern "C" void Skarrow_CoinTrailRoutine_Reset(Skarrow_CoinTrailRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Each call spawns at most one coin. State 0 is not started, 1 is running and 2 is finished.
extern "C" bool Skarrow_CoinTrailRoutine_MoveNext(Skarrow_CoinTrailRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinTrailRoutine_MoveNext);
    NullCheck(self);
    if (self->state == 0)
    {
        self->manager = Skarrow_CoinManager_get_Instance(nullptr);
        self->distance = self->start;
        self->state = 1;
    }
    // The end is exclusive: with start 100 and length 0, 100 >= 100 holds at once and no coin is
    // spawned. State 2 makes every later call return false too.
    if (self->state != 1 || self->distance >= self->start + self->length || !TrailAlive(self->manager) ||
        !TrailAlive(self->jetpack))
    {
        self->state = 2;
        return false;
    }
    // The curve's time axis is track distance, not seconds.
    const float lateral =
        self->curve != nullptr
            ? VexelEngine_AnimationCurve_Evaluate_Wrapper(self->curve, self->distance, nullptr)
            : 20.0f;
    Vector3f position = Skarrow_TrackLayout_GetTrackPoint(lateral, self->distance, nullptr);
    position.y += self->height;
    Skarrow_Coin_t* coin = Skarrow_CoinManager_SpawnCoin(self->manager, position, nullptr, nullptr);
    // The spawn may have destroyed either one. A coin whose jetpack is gone is not listed, and the
    // next call ends the routine.
    if (TrailAlive(coin) && TrailAlive(self->jetpack))
        TrailAppend(self->jetpack, coin, QORV_CLASS("Skarrow.Coin"));
    // Advances even when no live coin came back, so a failed spawn leaves a gap instead of being
    // retried at the same place.
    self->distance += coinrules::kTrailCoinSpacing;
    return true;
}
