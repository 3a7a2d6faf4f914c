// The jetpack's coin trail and its clearing, its landing pickups and its field-of-view tweens
// (Jetpack.decl), on the trail rules of CoinRules.h.
//
// Spawning a coin activates it, and activating a pickup object runs its behaviours' messages
// (script code): the jetpack is compared with the engine's null again after each.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Track/CoinRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Coin.h"
#include "Skarrow/CoinManager.h"
#include "Skarrow/CoinStatistics.h"
#include "Skarrow/CoinTrailRoutine.h"
#include "Skarrow/FieldOfViewTween.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/TrackLayout.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/JetpackCoinTrail.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Handles three side jobs of the jetpack ride: its coin trail, its landing pickups and the
// camera's field-of-view changes. SpawnCoinTrail turns drawn lanes into a curve and starts a
// coroutine that places one coin per step and records it in trailCoins, which ClearCoins later
// empties. PlaceLandingPickups hides the old pickups, draws three different kinds and shows one
// per lane. The tween methods work out a target and start a coroutine that moves the camera
// towards it step by step. Both coroutines are hosted by the jetpack, and OnRunObjectsReset clears
// coins and pickups together.
bool TrailAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The upper bound is exclusive, so the result is -1, 0 or 1. The unused parameter is there to fit
// the callback that TrailKeys takes.
int32_t TrailDraw(void*)
{
    return VexelEngine_Random_Range_Int32_Int32(-1, 2, nullptr);
}

// trailCoins is a growable buffer: its length is the capacity, and only the first trailCoinCount
// slots are in use.
void TrailAppend(Skarrow_Jetpack_t* jetpack, Skarrow_Coin_t* coin, QorvClass* coinClass)
{
    // A reference to the field itself, so assigning the grown array below replaces the jetpack's
    // own.
    QorvArray*& coins = jetpack->trailCoins;
    if (coins == nullptr || jetpack->trailCoinCount >= qorv::codegen::ArrayLength(coins))
    {
        // Capacity goes from 0 to 16, then 48, then 112, which keeps copying rare on a long trail.
        // With a null array the count is expected to be 0, so the copy loop does not read from it.
        QorvArray* grown = qorv::codegen::NewArray(coinClass, jetpack->trailCoinCount * 2 + 16);
        for (int32_t i = 0; i < jetpack->trailCoinCount; ++i)
            qorv::codegen::ArrayElement<Skarrow_Coin_t*>(grown, i) =
                qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, i);
        coins = grown;
    }
    qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, jetpack->trailCoinCount++) = coin;
}
} // namespace

extern "C" void Skarrow_Jetpack_SpawnCoinTrail(Skarrow_Jetpack_t* self, float start, float length,
                                               float height, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_SpawnCoinTrail);
    NullCheck(self);
    // The curve's time axis holds distance along the track and its value holds the sideways offset
    // of a lane, so the routine can ask for the offset at any distance between two keys.
    auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(QORV_CLASS("VexelEngine.AnimationCurve"));
    VexelEngine_AnimationCurve_ctor(curve, nullptr);
    // Flat tangents: the trail eases in and out of each lane without overshooting it; a key at the
    // time of one before it (a round's start after a move) is refused by the curve.
    for (const coinrules::TrailKey& key :
         coinrules::TrailKeys(start, length, self->laneChangeDistance, &TrailDraw, nullptr))
        VexelEngine_AnimationCurve_AddKey_VexelEngine_Keyframe(
            curve, Keyframe(key.distance, Skarrow_TrackLayout_GetLaneOffset(key.lane, nullptr), 0.0f, 0.0f),
            nullptr);
    // The routine is also handed the curve directly, so a later trail that replaces this field
    // does not bend one still being laid.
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
    // Reported before the count is zeroed. It covers every recorded coin, including those that
    // turn out below to be gone or inactive.
    Skarrow_CoinStatistics_AddCleared(self->trailCoinCount, nullptr);
    std::vector<Skarrow_Coin_t*> coins;
    for (int32_t i = 0; i < self->trailCoinCount; ++i)
    {
        coins.push_back(qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->trailCoins, i));
        // The array is kept for the next trail, so its slots are emptied to stop it from holding
        // on to these coins.
        qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->trailCoins, i) = nullptr;
    }
    // Zeroed before any coin is deactivated: code that runs during the deactivation finds an empty
    // list and can append from slot 0 without disturbing the copy.
    self->trailCoinCount = 0;
    Skarrow_CoinManager_t* manager = Skarrow_CoinManager_get_Instance(nullptr);
    for (Skarrow_Coin_t* coin : coins)
    {
        // Tested for each coin, since deactivating the one before may have run code that removed
        // the manager. The coins left over are already off the jetpack's list.
        if (!TrailAlive(manager))
            return;
        // Coins that were destroyed, or that the manager no longer counts as active, are passed
        // over, so they are not deactivated a second time.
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

extern "C" void Skarrow_Jetpack_OnRunObjectsReset(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self)->landingDistance = 0;
    Skarrow_Jetpack_ClearCoins(self, nullptr);
    // Clearing coins and hiding pickups can both run scripts that destroy the jetpack, so it is
    // tested again before each further step. isActive falls last, so those scripts still see its
    // former value.
    if (TrailAlive(self))
        Skarrow_Jetpack_HideLandingPickups(self, nullptr);
    if (TrailAlive(self))
        self->isActive = false;
}

// --- Landing pickups --------------------------------------------------------------------------------

extern "C" void Skarrow_Jetpack_SetLandingPickupActive(Skarrow_Jetpack_t* self, int32_t index, bool active,
                                                       const QorvMethod*)
{
    // The callers here check the array and the index beforehand; this method itself passes over
    // only a pickup that is missing or destroyed.
    QorvArray* pickups = NullCheck(self)->landingPickups;
    auto* pickup = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(NullCheck(pickups), index);
    if (TrailAlive(pickup))
        VexelEngine_GameObject_SetActive_Wrapper(pickup, active, nullptr);
}

// Deactivating runs the pickups' messages (script code): the jetpack and the array are read again
// for each index.
extern "C" void Skarrow_Jetpack_HideLandingPickups(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; TrailAlive(self) && self->landingPickups != nullptr &&
                        i < qorv::codegen::ArrayLength(self->landingPickups);
         ++i)
    {
        Skarrow_Jetpack_SetLandingPickupActive(self, i, false, nullptr);
        // The kinds array may be absent before the first placement, or shorter than the pickups,
        // so it gets its own test and does not rely on the loop's bound.
        if (TrailAlive(self) && self->shownPickupKinds != nullptr &&
            i < qorv::codegen::ArrayLength(self->shownPickupKinds))
            qorv::codegen::ArrayElement<int32_t>(self->shownPickupKinds, i) = 0;
    }
}

// Three different indices need three kinds: with fewer the draw could never finish, so the
// placement is refused with a logged error and every pickup stays hidden.
extern "C" void Skarrow_Jetpack_PlaceLandingPickups(Skarrow_Jetpack_t* self, float distance, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_PlaceLandingPickups);
    // Hiding comes before the headstart test, so a call outside a headstart still clears pickups
    // left from an earlier one. It can run scripts, hence the liveness test that follows.
    Skarrow_Jetpack_HideLandingPickups(NullCheck(self), nullptr);
    if (!TrailAlive(self) || !self->isHeadstart)
        return;
    const int32_t kinds = self->landingPickupKinds != nullptr ? qorv::codegen::ArrayLength(self->landingPickupKinds) : 0;
    if (kinds < 3)
    {
        VexelEngine_Debug_LogError_Object(
            reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                "Jetpack: a headstart's landing pickups need three different kinds; none is placed")),
            nullptr);
        return;
    }
    // -1 cannot equal a drawn index, so an unfilled slot is easy to tell apart.
    int32_t drawn[3] = {-1, -1, -1};
    // Each slot redraws until it differs from the slots before it. With four kinds, the draws 2,
    // 2, 0, 2, 3 give 2, 0 and 3: the second and fourth draws are thrown away as repeats.
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        int32_t index;
        do
            index = VexelEngine_Random_Range_Int32_Int32(0, kinds, nullptr);
        while ((slot > 0 && index == drawn[0]) || (slot > 1 && index == drawn[1]));
        drawn[slot] = index;
    }
    // Worked out once, before any pickup is activated, so all three lanes share one height.
    const float height = Skarrow_Jetpack_GetLandingPickupHeight(self, nullptr);
    // An array with at least three slots is reused; otherwise a new one of exactly three replaces
    // it.
    if (self->shownPickupKinds == nullptr || qorv::codegen::ArrayLength(self->shownPickupKinds) < 3)
        self->shownPickupKinds = qorv::codegen::NewArray(qorv_defaults.int32Class, 3);
    for (int32_t lane = 0; lane < 3; ++lane)
    {
        // Activating the previous lane's pickup may have run scripts, so the jetpack and its array
        // are tested for each lane. Leaving early keeps the lanes already shown.
        if (!TrailAlive(self) || self->landingPickups == nullptr ||
            lane >= qorv::codegen::ArrayLength(self->landingPickups))
            return;
        auto* pickup = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->landingPickups, lane);
        if (!TrailAlive(pickup))
            continue;
        // Kind and position are both set before the pickup is activated, so its scripts can rely
        // on them as they wake.
        qorv::codegen::ArrayElement<int32_t>(self->shownPickupKinds, lane) =
            qorv::codegen::ArrayElement<int32_t>(self->landingPickupKinds, drawn[lane]);
        // Lanes 0, 1 and 2 land at x -20, 0 and 20.
        VexelEngine_Transform_set_position(VexelEngine_GameObject_get_transform_Wrapper(pickup, nullptr),
                                           Vector3f(-20.0f + 20.0f * float(lane), height, distance), nullptr);
        Skarrow_Jetpack_SetLandingPickupActive(self, lane, true, nullptr);
    }
}

// --- Field-of-view tweens ---------------------------------------------------------------------------

namespace
{
// Looked up anew at the start of a tween and at each of its steps, because the camera may
// disappear in between. Null tells the caller to leave the camera alone.
VexelEngine_Camera_t* TweenCamera()
{
    Skarrow_GameCamera_t* follow = Skarrow_GameCamera_get_Instance(nullptr);
    if (!TrailAlive(follow))
        return nullptr;
    VexelEngine_Camera_t* camera = Skarrow_GameCamera_get_Camera(follow, nullptr);
    return TrailAlive(camera) ? camera : nullptr;
}

// Yields 0 when there is no live running ride, and the callers build their target on that.
float TweenRunningFieldOfView()
{
    Skarrow_RunningRide_t* running = Skarrow_RunningRide_get_Instance(nullptr);
    return TrailAlive(running) ? running->fieldOfView : 0.0f;
}

void StartFieldOfViewTween(Skarrow_Jetpack_t* self, float target, bool widening, QorvClass* tweenClass)
{
    VexelEngine_Camera_t* camera = TweenCamera();
    if (camera == nullptr)
        return;
    // Starting from the camera's present value means that a tween begun halfway through another
    // does not make the view jump.
    const float start = VexelEngine_Camera_get_fieldOfView_Wrapper(camera, nullptr);
    auto* tween = qorv::codegen::New<Skarrow_FieldOfViewTween_t>(tweenClass);
    Skarrow_FieldOfViewTween_ctor(tween, self, start, target, self->fieldOfViewTweenDuration, widening, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(tween), nullptr);
}
} // namespace

extern "C" void Skarrow_Jetpack_TweenFieldOfViewIn(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_TweenFieldOfViewIn);
    NullCheck(self);
    // With a running view of 60 and an increase of 10 the target is 70. The true flag marks the
    // tween as widening, which lets another ride override it in MoveNext.
    StartFieldOfViewTween(self, TweenRunningFieldOfView() + self->fieldOfViewIncrease, true,
                          QORV_CLASS("Skarrow.FieldOfViewTween"));
}

extern "C" void Skarrow_Jetpack_TweenFieldOfViewOut(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_TweenFieldOfViewOut);
    NullCheck(self);
    float target = TweenRunningFieldOfView();
    Skarrow_MovementVariants_t* variants = Skarrow_MovementVariants_get_Instance(nullptr);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // The offsets count only while the variants behaviour exists and is enabled; otherwise the
    // target is the plain running view.
    if (TrailAlive(variants) && TrailAlive(session) &&
        VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(variants), nullptr))
    {
        // B is tested first and the two do not add up. With a running view of 60, offset A of 5
        // and offset B of 8, both switches on give 68, not 73.
        if (variants->viewOffsetSwitchB)
            target += session->boostFieldOfViewOffsetB;
        else if (variants->viewOffsetSwitchA)
            target += session->boostFieldOfViewOffsetA;
    }
    StartFieldOfViewTween(self, target, false, QORV_CLASS("Skarrow.FieldOfViewTween"));
}

extern "C" void Skarrow_FieldOfViewTween_ctor(Skarrow_FieldOfViewTween_t* self, Skarrow_Jetpack_t* jetpack,
                                              float start, float target, float duration, bool widening,
                                              const QorvMethod*)
{
    // state and startTime are not set here: MoveNext counts on a new object starting in state 0
    // and takes the time at its first step.
    NullCheck(self);
    self->jetpack = jetpack;
    self->start = start;
    self->target = target;
    self->duration = duration;
    self->widening = widening;
}

extern "C" QorvObject* Skarrow_FieldOfViewTween_get_Current(Skarrow_FieldOfViewTween_t*, const QorvMethod*)
{
    // The steps hand back no object to wait on; the progress is all in MoveNext.
    return nullptr;
}

extern "C" void Skarrow_FieldOfViewTween_Reset(Skarrow_FieldOfViewTween_t*, const QorvMethod*)
{
    // A tween cannot be rewound; StartFieldOfViewTween makes a new object for each run.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the first step, 1 stepping, 2 done. A duration of 0 or less steps once, at 1.
extern "C" bool Skarrow_FieldOfViewTween_MoveNext(Skarrow_FieldOfViewTween_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A finished tween stays finished: further calls return false without touching the camera.
    if (self->state == 2)
        return false;
    // Unscaled time keeps the tween going at the same pace when the game's time scale is changed
    // or set to 0.
    const float now = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
    if (self->state == 0)
    {
        self->state = 1;
        // Taken at the first step and not at construction, so a delay before the coroutine runs
        // does not eat into the duration. With a positive duration the first step has t at 0.
        self->startTime = now;
    }
    // Started at 10.0 with a duration of 0.5, a step at 10.2 gives 0.4, which between 60 and 70 is
    // a view of 64. A late step at 10.6 gives 1.2 and is clamped to 1. The test on duration also
    // avoids dividing by zero.
    float t = self->duration > 0.0f ? (now - self->startTime) / self->duration : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    VexelEngine_Camera_t* camera = TweenCamera();
    // Without a camera only the write is skipped; time runs on and the tween still ends when due.
    if (camera != nullptr)
    {
        float value = self->start + (self->target - self->start) * t;
        if (self->widening)
        {
            Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
            // If the session has moved on to a ride that is neither the default one nor this
            // jetpack, the widened view no longer applies and the running view is written instead.
            // The pointers have different types, so they are compared as plain addresses. A
            // narrowing tween skips this test.
            if (TrailAlive(session) && session->currentRide != nullptr &&
                session->currentRide != session->defaultRide &&
                reinterpret_cast<void*>(session->currentRide) != reinterpret_cast<void*>(self->jetpack))
                value = TweenRunningFieldOfView();
        }
        VexelEngine_Camera_set_fieldOfView_Wrapper(camera, value, nullptr);
    }
    // Tested after the camera write, so the step with t at 1 is applied before the tween ends.
    if (t >= 1.0f)
    {
        self->state = 2;
        return false;
    }
    return true;
}

// --- CoinTrailRoutine -------------------------------------------------------------------------------

extern "C" void Skarrow_CoinTrailRoutine_ctor(Skarrow_CoinTrailRoutine_t* self, Skarrow_Jetpack_t* jetpack,
                                              float start, float length, float height,
                                              VexelEngine_AnimationCurve_t* curve, const QorvMethod*)
{
    // The manager and the distance are left for the first MoveNext, which recognises a new routine
    // by its state of 0.
    NullCheck(self);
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

extern "C" void Skarrow_CoinTrailRoutine_Reset(Skarrow_CoinTrailRoutine_t*, const QorvMethod*)
{
    // As with the tween, each trail gets a new routine, so there is nothing to rewind.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Places one coin per call, which spreads the cost of a long trail over many steps instead of
// spawning it all at once.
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
    // The end is exclusive: with start 100 and length 50 no coin is placed at 150, and a length of
    // 0 or less places none. The jetpack must be alive because it holds the list that ClearCoins
    // works from. State 2 is final, since it fails the first test on any later call.
    if (self->state != 1 || self->distance >= self->start + self->length || !TrailAlive(self->manager) ||
        !TrailAlive(self->jetpack))
    {
        self->state = 2;
        return false;
    }
    // Distance is passed as the curve's time, matching the keys SpawnCoinTrail added. The fixed 20
    // is used only when the routine was given no curve.
    const float lateral =
        self->curve != nullptr
            ? VexelEngine_AnimationCurve_Evaluate_Wrapper(self->curve, self->distance, nullptr)
            : 20.0f;
    Vector3f position = Skarrow_TrackLayout_GetTrackPoint(lateral, self->distance, nullptr);
    // The height is added to the track point's own y, so the trail follows the track's rise and
    // fall.
    position.y += self->height;
    Skarrow_Coin_t* coin = Skarrow_CoinManager_SpawnCoin(self->manager, position, nullptr, nullptr);
    // Spawning activates the coin and may run scripts, so the jetpack is tested again before the
    // coin is recorded on it.
    if (TrailAlive(coin) && TrailAlive(self->jetpack))
        TrailAppend(self->jetpack, coin, QORV_CLASS("Skarrow.Coin"));
    // Moves on even when no coin came back, so a failed spawn leaves a gap and is not retried. The
    // spacing must be positive for the trail to reach its end.
    self->distance += coinrules::kTrailCoinSpacing;
    return true;
}
