// The second ride's long bounce (SecondRide.decl), on the row and prize rules of RunRules.h.
//
// Spawning coins and the ride's callbacks run script code: the ride and the character are compared
// with the engine's null again after each call.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/BounceReleaseRoutine.h"
#include "Skarrow/Character.h"
#include "Skarrow/CoinManager.h"
#include "Skarrow/CoinStatistics.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SmoothFloat.h"
#include "Skarrow/PrizeEntry.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/SecondRideRoutine.h"
#include "Skarrow/TrackLayout.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "mscorlib/Action.h"
#include "Skarrow/SecondRide.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The marker text in the names of the second ride's objects.
constexpr const char* kSecondRideMarker = "pogo";

// True for an object the engine still regards as existing. A destroyed object keeps a non-null
// pointer, so pointer tests alone are not enough in this code.
bool BounceAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Turns a destroyed character into plain null, so callers can use a simple pointer test. The
// result holds only until the next call that runs script code; after that it has to be fetched
// again.
Skarrow_Character_t* BounceCharacter()
{
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    return BounceAlive(character) ? character : nullptr;
}

// The component is not checked here; callers pass one they have already found alive.
VexelEngine_Transform_t* BounceTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

// The curve's value at the progress; without a curve (or with one of no keys) a tent: 0 at both
// ends, 1 at the middle.
float BounceCurveOrTent(VexelEngine_AnimationCurve_t* curve, float progress)
{
    // A stored curve without keys (a scene's unset field) is no curve.
    return curve != nullptr && VexelEngine_AnimationCurve_get_length_Wrapper(curve, nullptr) > 0
               ? VexelEngine_AnimationCurve_Evaluate_Wrapper(curve, progress, nullptr)
               : 1.0f - std::fabs(2.0f * std::clamp(progress, 0.0f, 1.0f) - 1.0f);
}

// Same contract as BounceCharacter: null stands for both a missing and a destroyed camera.
Skarrow_GameCamera_t* BounceCamera()
{
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    return BounceAlive(camera) ? camera : nullptr;
}

// Accepts a null character and a missing controller and then does nothing, so End can pass its
// lookup result on directly.
void BounceControllerEnabled(Skarrow_Character_t* character, bool enabled)
{
    if (character != nullptr && BounceAlive(character->controller))
        VexelEngine_Collider_set_enabled_Wrapper(
            reinterpret_cast<VexelEngine_Collider_t*>(character->controller), enabled, nullptr);
}
} // namespace

extern "C" void Skarrow_SecondRide_ctor(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    // Defaults for a ride whose fields are not set otherwise. An arc of 800 in 5 segments puts 160
    // units between rows, takeOffShare 0.1 covers the first 80 units, and apexShare 0.5 matches
    // the top of the tent used when no curve is set.
    NullCheck(self);
    self->rowSegments = 5;
    self->firstRow = 1;
    self->rowEnd = 1;
    self->arcHeight = 95.0f;
    self->arcLength = 800.0f;
    self->laneChangeDistance = 60.0f;
    self->powerupKind = 18;
    self->lookAtHeight = 20.0f;
    self->cameraXSmoothing = 0.05f;
    self->takeOffShare = 0.1f;
    self->apexShare = 0.5f;
}

extern "C" Vector3f Skarrow_SecondRide_get_RaisedCameraOffset(const QorvMethod*)
{
    // The end pose that BounceCameraStep eases toward, as an offset from the character: 33 above
    // and 33 behind.
    return Vector3f(0.0f, 33.0f, -33.0f);
}

extern "C" Skarrow_SecondRide_t* Skarrow_SecondRide_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SecondRide_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.SecondRide");
    auto* statics = Skarrow_SecondRide_Statics(klass);
    // The cached ride may have been destroyed, so it is tested on every call and searched for
    // again when it is gone.
    if (!BounceAlive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_SecondRide_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
                nullptr));
    // Tested again after the search, so callers get either a living ride or null.
    return BounceAlive(statics->instance) ? statics->instance : nullptr;
}

// Flattens the configured entries into the prizeKinds array that BounceStart draws from.
// BounceStart does not look at prizeEntries, so a change to the entries takes effect only after
// another call of this method.
extern "C" void Skarrow_SecondRide_RebuildPrizeKinds(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    std::vector<runrules::PrizeEntry> entries;
    // A missing array gives no entries, and null elements are skipped. The result is then an empty
    // array rather than null.
    for (int32_t i = 0; self->prizeEntries != nullptr && i < qorv::codegen::ArrayLength(self->prizeEntries);
         ++i)
        if (auto* entry = qorv::codegen::ArrayElement<Skarrow_PrizeEntry_t*>(self->prizeEntries, i))
            entries.push_back(runrules::PrizeEntry{entry->pickupKind, entry->weight});
    const std::vector<int32_t> kinds = runrules::PrizeKinds(entries);
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i)
        qorv::codegen::ArrayElement<int32_t>(array, int32_t(i)) = kinds[i];
    self->prizeKinds = array;
}

extern "C" void Skarrow_SecondRide_Awake(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SecondRide_Awake);
    NullCheck(self);
    auto* statics = Skarrow_SecondRide_Statics(QORV_CLASS("Skarrow.SecondRide"));
    // The first living ride keeps the instance slot; a second one waking up later does not replace
    // it.
    if (!BounceAlive(statics->instance))
        statics->instance = self;
    Skarrow_SecondRide_RebuildPrizeKinds(self, nullptr);
}

extern "C" bool Skarrow_SecondRide_get_IsPowerup(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    return true;
}

extern "C" float Skarrow_SecondRide_ArcHeightAt(Skarrow_SecondRide_t* self, float progress, const QorvMethod*)
{
    NullCheck(self);
    // Progress is the share of arcLength covered. With no curve and a height of 95, progress 0.25
    // gives a tent value of 0.5 and a height of 47.5. The result is relative: MoveNext adds it to
    // the track's own height.
    return BounceCurveOrTent(self->arcCurve, progress) * self->arcHeight;
}

extern "C" QorvObject* Skarrow_SecondRide_GetRoutine(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SecondRide_GetRoutine);
    // Builds the enumerator without starting the bounce. The start happens in the first MoveNext,
    // which relies on the new object's state being 0.
    auto* routine = qorv::codegen::New<Skarrow_SecondRideRoutine_t>(QORV_CLASS("Skarrow.SecondRideRoutine"));
    Skarrow_SecondRideRoutine_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_SecondRide_OnSwipe(Skarrow_SecondRide_t* self, int32_t direction, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = BounceCharacter();
    if (character == nullptr)
        return;
    // Direction 1 breaks off the bounce and rolls. End runs callbacks, so the character is looked
    // up again before the roll.
    if (direction == 1)
    {
        Skarrow_SecondRide_End(self, nullptr);
        character = BounceCharacter();
        if (character != nullptr)
            Skarrow_Character_Roll(character, nullptr);
        return;
    }
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Other directions are ignored. The speed test also protects the division below, and written
    // this way it rejects a NaN speed too.
    if ((direction != 2 && direction != 3) || !BounceAlive(session) || !(session->speed > 0.0f))
        return;
    // The duration is chosen so that the change covers laneChangeDistance along the track at the
    // current speed: 60 units at speed 120 take 0.5 seconds. Direction 2 moves one lane down in
    // index, 3 one lane up.
    Skarrow_Character_StartLaneChange(character, direction == 2 ? -1 : 1,
                                      self->laneChangeDistance / session->speed, nullptr);
}

extern "C" void Skarrow_SecondRide_End(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Cleared first, so the routine stops at its next step even when End was called from a swipe
    // and not from the routine itself.
    self->isActive = false;
    Skarrow_Character_t* character = BounceCharacter();
    // Undoes the disabling in BounceStart; from here on the character is no longer placed directly
    // by the routine.
    BounceControllerEnabled(character, true);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (BounceAlive(session))
    {
        // The default ride is cast to RunningRide without a check, so it has to be of that type.
        // The landing flag is set before SetRide, so it is already in place when the ride takes
        // over.
        Skarrow_Ride_t* ride = Skarrow_GameSession_get_DefaultRide(session, nullptr);
        if (BounceAlive(ride))
            reinterpret_cast<Skarrow_RunningRide_t*>(ride)->bounceLanding = true;
        Skarrow_GameSession_SetRide(session, ride, nullptr);
        if (!BounceAlive(self))
            return;
    }
    // SetRide may have run script code, so the earlier pointer is not reused. Outside a curved
    // fall the character leaves the bounce with the velocity of a hop of landingHopHeight.
    character = BounceCharacter();
    if (character != nullptr && !Skarrow_Character_get_CurvedFall(character, nullptr))
        character->verticalVelocity =
            Skarrow_Character_GetJumpVelocity(character, self->landingHopHeight, nullptr);
    // Reset for the next bounce, as MoveNext raises onApex only while this is false. It precedes
    // onEnded, so a handler that starts a new bounce does not have its flag cleared afterwards.
    self->apexPassed = false;
    SkarrowCallbacks::SafeInvoke<void>(self->onEnded, false);
}

extern "C" void Skarrow_SecondRide_Cancel(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    // Clears the flag, which makes the routine end at its next step, and raises onEnded. Unlike
    // End it does not touch the controller, the session's ride or the character's velocity.
    NullCheck(self)->isActive = false;
    SkarrowCallbacks::SafeInvoke<void>(self->onEnded, false);
}

extern "C" void Skarrow_SecondRide_NotifyHidden(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    // Raises the same event as End and Cancel but leaves isActive alone, so a running bounce goes
    // on.
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onEnded, false);
}

extern "C" void Skarrow_SecondRide_RaiseStarted(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onStarted);
}

extern "C" void Skarrow_SecondRide_RaiseApex(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onApex);
}

extern "C" QorvObject* Skarrow_SecondRide_StartPickupRelease(Skarrow_SecondRide_t* self, float distance,
                                                             const QorvMethod* method)
{
    // Creates the release routine only; BounceStart hands it to the engine as a coroutine.
    QORV_METHOD_PROLOGUE(Skarrow_SecondRide_StartPickupRelease);
    NullCheck(self);
    auto* release = qorv::codegen::New<Skarrow_BounceReleaseRoutine_t>(QORV_CLASS("Skarrow.BounceReleaseRoutine"));
    Skarrow_BounceReleaseRoutine_ctor(release, self, distance, nullptr);
    return reinterpret_cast<QorvObject*>(release);
}

extern "C" bool Skarrow_SecondRide_NameContainsMarker(VexelEngine_Object_t* target, const QorvMethod*)
{
    // A null or destroyed object has no readable name and counts as not matching.
    if (!BounceAlive(target))
        return false;
    QorvString* name = VexelEngine_Object_get_name_Wrapper(target, nullptr);
    if (name == nullptr)
        return false;
    std::string lower;
    for (int32_t i = 0; i < qorv::vm::String::GetLength(name); ++i)
    {
        // The comparison ignores ASCII case, so "PogoStick" matches. Characters from 0x80 up
        // become a question mark, which keeps tolower within its valid range and cannot create a
        // false match, since the marker consists of letters.
        const char16_t c = qorv::vm::String::GetChars(name)[i];
        lower += c < 0x80 ? char(std::tolower(int(c))) : '?';
    }
    return lower.find(kSecondRideMarker) != std::string::npos;
}

extern "C" void Skarrow_SecondRide_SpawnCoinRow(Skarrow_SecondRide_t* self, float distance, float height,
                                                const QorvMethod*)
{
    // Places one coin in each of the three lanes at the same distance and height, and adds those
    // that were really created to rowCoinCount, which the release routine later reports.
    NullCheck(self);
    for (int32_t lane = 0; lane < 3; ++lane)
    {
        // Fetched and tested for every lane, because spawning the previous coin may have destroyed
        // the manager or the ride.
        Skarrow_CoinManager_t* manager = Skarrow_CoinManager_get_Instance(nullptr);
        if (!BounceAlive(manager) || !BounceAlive(self))
            return;
        // Lane indexes 0, 1 and 2 become -1, 0 and 1, with 0 as the middle lane.
        const Vector3f position(Skarrow_TrackLayout_GetLaneOffset(lane - 1, nullptr), height, distance);
        if (Skarrow_CoinManager_SpawnCoin(manager, position, nullptr, nullptr) != nullptr &&
            BounceAlive(self))
            ++self->rowCoinCount;
    }
}

// --- SecondRideRoutine ------------------------------------------------------------------------------

extern "C" void Skarrow_SecondRideRoutine_ctor(Skarrow_SecondRideRoutine_t* self, Skarrow_SecondRide_t* ride,
                                               const QorvMethod*)
{
    // State is not set here; a new object starts at 0, which MoveNext takes as not yet started.
    NullCheck(self)->ride = ride;
}

extern "C" QorvObject* Skarrow_SecondRideRoutine_get_Current(Skarrow_SecondRideRoutine_t*, const QorvMethod*)
{
    // There is no wait object to hand out: each MoveNext is one frame's step, scaled by deltaTime.
    return nullptr;
}

extern "C" void Skarrow_SecondRideRoutine_Reset(Skarrow_SecondRideRoutine_t*, const QorvMethod*)
{
    // A routine serves one bounce; the next needs a new object from GetRoutine.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

namespace
{
// The bounce's start: the rows over the arc and the prize beyond it. False when a call destroyed
// the ride.
// The camera's pose at the start: its position, its offsets from its look-at point and from the
// character, and the lateral smoother at its x.
void BounceRememberCamera(Skarrow_SecondRideRoutine_t* self, Skarrow_SecondRide_t* ride,
                          QorvClass* smoothClass)
{
    // Without a camera the character's start position stands in for it, so both offsets come out
    // as zero and a camera that appears later still has defined values to work with.
    Skarrow_GameCamera_t* camera = BounceCamera();
    const Vector3f cameraTransform =
        camera != nullptr ? VexelEngine_Transform_get_position(BounceTransformOf(camera), nullptr)
                          : self->startPosition;
    self->cameraStartPosition =
        camera != nullptr ? Skarrow_GameCamera_get_Position(camera, nullptr) : cameraTransform;
    self->cameraLookOffset =
        camera != nullptr ? self->cameraStartPosition - Skarrow_GameCamera_get_LookAtPoint(camera, nullptr)
                          : Vector3f(0.0f, 0.0f, 0.0f);
    // Measured against startPosition, so BounceStart has to set that before it calls this
    // function.
    self->cameraStartOffset = cameraTransform - self->startPosition;
    auto* lateral = qorv::codegen::New<Skarrow_SmoothFloat_t>(smoothClass);
    Skarrow_SmoothFloat_ctor(lateral, cameraTransform.x, ride->cameraXSmoothing, nullptr);
    self->lateral = lateral;
}

// One frame of the camera at the arc's progress: the offset from the character eases toward the
// raised pose, the height follows by the height curve and the look-at point moves from the
// remembered aim toward lookAtHeight above the character by the look-at curve.
void BounceCameraStep(Skarrow_SecondRideRoutine_t* self, Skarrow_SecondRide_t* ride, const Vector3f& target,
                      float distance, float progress)
{
    // Looked up each frame; while there is no camera the step is skipped and the character's
    // movement goes on without it.
    Skarrow_GameCamera_t* camera = BounceCamera();
    if (camera == nullptr)
        return;
    // The camera follows three quarters of the sideways movement: a character at x 20 gives 15.
    // This direct value is used when there is no smoother.
    float smoothedX = target.x * 0.75f;
    if (Skarrow_SmoothFloat_t* lateral = self->lateral)
    {
        // The smoother advances before it gets the new target, so this frame still moves toward
        // the previous frame's x and the new one counts from the next update.
        Skarrow_SmoothFloat_Update_Single(lateral, VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
        lateral->target = target.x * 0.75f;
        smoothedX = lateral->current;
    }
    // The easing curve has zero slope at both ends, so the offset starts and settles without a
    // jerk. Progress 0.25 gives about 0.156, and 0.5 gives 0.5. Clamping keeps the result within 0
    // and 1 if the last step overshoots the arc.
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    const float eased = clamped * clamped * (3.0f - 2.0f * clamped);
    const Vector3f offset =
        self->cameraStartOffset +
        (Skarrow_SecondRide_get_RaisedCameraOffset(nullptr) - self->cameraStartOffset) * eased;
    const Vector3f goal = Vector3f(smoothedX, target.y, distance) + offset;
    // A weight of 0 keeps the starting height and 1 takes the goal's height. From 30 with a goal
    // of 90, weight 0.5 gives 60. Without a curve the tent brings the weight back to 0, so the
    // camera ends at its starting height.
    const float heightWeight = BounceCurveOrTent(ride->cameraHeightCurve, progress);
    const Vector3f position(
        smoothedX, self->cameraStartPosition.y + (goal.y - self->cameraStartPosition.y) * heightWeight,
        goal.z);
    // Applying the remembered offset keeps the viewing direction from the start; the look-at curve
    // then shifts the aim toward the point above the character.
    const Vector3f aim = position - self->cameraLookOffset;
    const Vector3f above = target + Vector3f(0.0f, ride->lookAtHeight, 0.0f);
    Vector3f lookAt = aim + (above - aim) * BounceCurveOrTent(ride->lookAtCurve, progress);
    // Sharing the camera's x keeps the view straight along the track during lane changes.
    lookAt.x = smoothedX;
    Skarrow_GameCamera_set_Position(camera, position, nullptr);
    Skarrow_GameCamera_set_LookAtPoint(camera, lookAt, nullptr);
}

// Sets up one bounce: flags and events, the arc's end, the camera's start values, the release
// routine, the coin rows and the prize. It returns false once the ride or the character is gone,
// and MoveNext then ends the routine.
bool BounceStart(Skarrow_SecondRideRoutine_t* self, Skarrow_SecondRide_t* ride,
                 Skarrow_Character_t* character, QorvClass* smoothClass)
{
    // Set before the events below, so their handlers see the bounce as active and may also end it;
    // MoveNext checks the flag again right after the start.
    ride->isActive = true;
    ++ride->bounces;
    character->jumpQueued = false;
    // The grounded value's handlers are script code, as is onStarted.
    Skarrow_ObservableValue_1_set_Value_Boolean(character->isGrounded, false, nullptr);
    if (!BounceAlive(ride))
        return false;
    Skarrow_SecondRide_RaiseStarted(ride, nullptr);
    if (!BounceAlive(ride) || (character = BounceCharacter()) == nullptr)
        return false;
    // MoveNext writes the character's position directly, so the controller stays off until End
    // turns it on again.
    BounceControllerEnabled(character, false);
    // Read after the callbacks, which may have moved or replaced the character.
    self->startPosition = VexelEngine_Transform_get_position(BounceTransformOf(character), nullptr);
    // The end, the progress in MoveNext and the release distance all derive from this start.
    // Starting at z 200 with an arc of 800, the bounce ends at 1000.
    ride->endDistance = self->startPosition.z + ride->arcLength;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Taken once for the whole bounce, so later changes of the session's speed do not alter it.
    self->speed = BounceAlive(session) ? session->speed : 0.0f;
    BounceRememberCamera(self, ride, smoothClass);
    // Needs endDistance, so it has to follow that assignment. The coroutine runs on the ride
    // itself and goes on after the bounce, until the character is well past the landing.
    QorvObject* release = Skarrow_SecondRide_StartPickupRelease(ride, ride->endDistance, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(ride), release, nullptr);
    // Used only to tell whether the arc is divided at all. With an arc of 800, a row 160 ahead has
    // progress 0.2, which on the tent with height 95 puts its coins at 38.
    const float spacing = ride->rowSegments > 0 ? ride->arcLength / float(ride->rowSegments) : 0.0f;
    for (float ahead :
         runrules::BounceRowDistances(ride->firstRow, ride->rowEnd, ride->rowSegments, ride->arcLength))
    {
        const float progress = spacing > 0.0f ? ahead / ride->arcLength : 0.0f;
        Skarrow_SecondRide_SpawnCoinRow(ride, character->distance + ahead,
                                        Skarrow_SecondRide_ArcHeightAt(ride, progress, nullptr), nullptr);
        if (!BounceAlive(ride) || (character = BounceCharacter()) == nullptr)
            return false;
    }
    std::vector<int32_t> kinds;
    // Copied into a native list; a missing array counts as no kinds.
    for (int32_t i = 0; ride->prizeKinds != nullptr && i < qorv::codegen::ArrayLength(ride->prizeKinds); ++i)
        kinds.push_back(qorv::codegen::ArrayElement<int32_t>(ride->prizeKinds, i));
    // The upper bound of the integer range is exclusive, so this draws 0, 1 or 2. With no kinds
    // the second draw is skipped, since its range would be empty.
    const int32_t laneDraw = VexelEngine_Random_Range_Int32_Int32(0, 3, nullptr);
    const int32_t kindDraw =
        kinds.empty() ? 0 : VexelEngine_Random_Range_Int32_Int32(0, int32_t(kinds.size()), nullptr);
    const runrules::BouncePrize prize = runrules::PlaceBouncePrize(
        kinds, laneDraw, kindDraw, Skarrow_SecondRide_ArcHeightAt(ride, 1.0f, nullptr), ride->endDistance);
    // The outcome is stored on the ride even when nothing was placed, which replaces the values of
    // the previous bounce.
    ride->prizePlaced = prize.placed;
    ride->prizeKind = prize.kind;
    ride->prizePosition = Vector3f(prize.x, prize.y, prize.z);
    // Moved before it is activated, so script code that runs on activation already finds the
    // pickup at its final place.
    if (BounceAlive(ride->landingPickup) && prize.placed)
        VexelEngine_Transform_set_position(VexelEngine_GameObject_get_transform_Wrapper(ride->landingPickup, nullptr),
                                           ride->prizePosition, nullptr);
    // Activating the prize's object runs its messages (script code).
    Skarrow_SecondRide_SetLandingPickupActive(ride, prize.placed, nullptr);
    // Checked last because the activation above may have removed either object.
    return BounceAlive(ride) && BounceCharacter() != nullptr;
}
} // namespace

extern "C" void Skarrow_SecondRide_HideLandingPickup(Skarrow_SecondRide_t* self, const QorvMethod*)
{
    Skarrow_SecondRide_SetLandingPickupActive(self, false, nullptr);
}

extern "C" void Skarrow_SecondRide_SetLandingPickupActive(Skarrow_SecondRide_t* self, bool active, const QorvMethod*)
{
    // The pickup is optional: with none assigned, or one already destroyed, this does nothing.
    VexelEngine_GameObject_t* pickup = NullCheck(self)->landingPickup;
    if (BounceAlive(pickup))
        VexelEngine_GameObject_SetActive_Wrapper(pickup, active, nullptr);
}

// State 0 before the start, 1 carrying the character, 2 ended.
extern "C" bool Skarrow_SecondRideRoutine_MoveNext(Skarrow_SecondRideRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SecondRideRoutine_MoveNext);
    NullCheck(self);
    Skarrow_SecondRide_t* ride = self->ride;
    Skarrow_Character_t* character = BounceCharacter();
    // Once ended, further calls return false without side effects; a lost ride or character also
    // stops the routine.
    if (self->state == 2 || !BounceAlive(ride) || character == nullptr)
        return false;
    if (self->state == 0)
    {
        // Advanced before the start runs, so the setup is not repeated.
        self->state = 1;
        if (!BounceStart(self, ride, character,
                         QORV_CLASS("Skarrow.SmoothFloat")))
        {
            self->state = 2;
            return false;
        }
        character = BounceCharacter();
        if (character == nullptr)
            return false;
    }
    // End or Cancel may have been called by a handler during the start or by a swipe between
    // frames. Whoever cleared the flag has done the ending, so End is not called again here.
    if (!ride->isActive)
    {
        self->state = 2;
        return false;
    }
    // Tested before moving, so the character may overshoot the end by part of a frame and the
    // bounce finishes on the next step. State goes to 2 first because End runs callbacks.
    if (character->distance >= ride->endDistance)
    {
        self->state = 2;
        Skarrow_SecondRide_End(ride, nullptr);
        return false;
    }
    character->distance += self->speed * VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // Uses the same start as endDistance, so reaching the end means progress 1. An arc without
    // length counts as complete, which avoids a division by zero.
    const float progress =
        ride->arcLength > 0.0f ? (character->distance - self->startPosition.z) / ride->arcLength : 1.0f;
    Vector3f target = Skarrow_TrackLayout_GetTrackPoint(character->laneOffset, character->distance, nullptr);
    target.y += Skarrow_SecondRide_ArcHeightAt(ride, progress, nullptr);
    // Blends from the character's height at the start into the arc, so a bounce begun in mid-air
    // does not jump. With takeOffShare 0.1, progress 0.05 puts the character halfway between the
    // two heights; at 0.1 it is fully on the arc.
    if (progress <= ride->takeOffShare && ride->takeOffShare > 0.0f)
        target.y =
            self->startPosition.y + (target.y - self->startPosition.y) * (progress / ride->takeOffShare);
    if (progress > ride->apexShare && !ride->apexPassed)
    {
        // Set before the event, so onApex is raised once per bounce even though later steps also
        // lie beyond apexShare.
        ride->apexPassed = true;
        Skarrow_SecondRide_RaiseApex(ride, nullptr);
        if (!BounceAlive(ride) || (character = BounceCharacter()) == nullptr)
            return false;
    }
    // Placed after the event, on the character fetched again above, because a handler may have
    // replaced it. The camera follows last and uses the same target.
    VexelEngine_Transform_set_position(BounceTransformOf(character), target, nullptr);
    BounceCameraStep(self, ride, target, character->distance, progress);
    return true;
}

// --- BounceReleaseRoutine ---------------------------------------------------------------------------

extern "C" void Skarrow_BounceReleaseRoutine_ctor(Skarrow_BounceReleaseRoutine_t* self,
                                                  Skarrow_SecondRide_t* ride, float endDistance,
                                                  const QorvMethod*)
{
    // The end distance is copied, so a later bounce that changes the ride's endDistance does not
    // move this routine's limit.
    NullCheck(self)->ride = ride;
    self->endDistance = endDistance;
}

extern "C" QorvObject* Skarrow_BounceReleaseRoutine_get_Current(Skarrow_BounceReleaseRoutine_t*,
                                                                const QorvMethod*)
{
    // No wait object; the routine simply checks the distance again on each step.
    return nullptr;
}

extern "C" void Skarrow_BounceReleaseRoutine_Reset(Skarrow_BounceReleaseRoutine_t*, const QorvMethod*)
{
    // Each bounce creates its own release routine, so there is nothing to rewind.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_BounceReleaseRoutine_MoveNext(Skarrow_BounceReleaseRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BounceReleaseRoutine_MoveNext);
    NullCheck(self);
    Skarrow_Character_t* character = BounceCharacter();
    // Waits until the character is 100 units past the landing: with an end at 1000, release comes
    // at 1100. A missing character ends the wait at once, so the cleanup below still takes place.
    if (character != nullptr && character->distance < self->endDistance + 100.0f)
        return true;
    Skarrow_SecondRide_t* ride = self->ride;
    if (BounceAlive(ride))
        Skarrow_SecondRide_SetLandingPickupActive(ride, false, nullptr);
    // Tested a second time because deactivating the pickup may run script code that destroys the
    // ride.
    if (BounceAlive(ride))
    {
        // Reports the coins spawned by SpawnCoinRow and then sets the count to zero, so the next
        // release does not report them again.
        Skarrow_CoinStatistics_AddCleared(ride->rowCoinCount, nullptr);
        ride->rowCoinCount = 0;
    }
    return false;
}
