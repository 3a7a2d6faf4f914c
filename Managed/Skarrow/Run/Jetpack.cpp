// The jetpack, its flight routine and the stand-ins it plans with (Jetpack.decl), on the rules of
// RunRules.h.
#include <algorithm>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/SmoothFloat.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/JetpackFlightRoutine.h"
#include "Skarrow/Ride.h"
#include "Skarrow/SpeedCurve.h"
#include "Skarrow/TrackLayout.h"
#include "Skarrow/TrackRoute.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/Action.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Vector3.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Jetpack.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Runs a jetpack flight as a routine that is stepped frame by frame: plan, take off, cruise, land.
// The Jetpack object holds the settings and the live flight state, which the routine writes and
// the getters report, while the arithmetic of plans, charges and heights comes from runrules.
// GetRoutine creates the routine, and its MoveNext moves the character along the track, steers the
// camera and finally hands the session back to its default ride. A charge added during the flight
// is only marked, then applied by a later cruise frame. Callbacks can destroy objects, so liveness
// is tested again after them.
bool JetpackAlive(const void* target)
{
    // The cast from void is unchecked, so only pointers to engine objects may be passed in.
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Turns a character the engine counts as destroyed into nullptr, so callers can use a plain
// pointer comparison on the result.
Skarrow_Character_t* JetpackCharacter()
{
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    return JetpackAlive(character) ? character : nullptr;
}
} // namespace

// --- TrackRoute -------------------------------------------------------------------------------------

extern "C" Skarrow_TrackRoute_t* Skarrow_TrackRoute_get_Current(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackRoute_get_Current);
    auto* statics = Skarrow_TrackRoute_Statics(QORV_CLASS("Skarrow.TrackRoute"));
    // Created on first use and kept in the class statics, so the flight plan and later charges
    // extend the same route and see the same builtEnd.
    if (statics->current == nullptr)
        statics->current = qorv::codegen::New<Skarrow_TrackRoute_t>(QORV_CLASS("Skarrow.TrackRoute"));
    return statics->current;
}

extern "C" float Skarrow_TrackRoute_get_BuiltEnd(Skarrow_TrackRoute_t* self, const QorvMethod*)
{
    return NullCheck(self)->builtEnd;
}

extern "C" int32_t Skarrow_TrackRoute_get_FlightSectionLength(Skarrow_TrackRoute_t* self, const QorvMethod*)
{
    return NullCheck(self)->flightSectionLength;
}

extern "C" void Skarrow_TrackRoute_BuildTo(Skarrow_TrackRoute_t* self, int32_t distance, const QorvMethod*)
{
    NullCheck(self);
    // Counts requests, including those that do not lengthen the route.
    ++self->buildRequests;
    // The built end only moves forward: with 1200 built, a request for 900 leaves 1200 and a
    // request for 1500 raises it to 1500.
    self->builtEnd = std::max(self->builtEnd, float(distance));
}

extern "C" bool Skarrow_TrackRoute_ToPlannerLocalPoint(Skarrow_TrackRoute_t* self, Vector3f point,
                                                       Vector3f* local, const QorvMethod*)
{
    NullCheck(self);
    *local = point;
    // The output already holds the unconverted point, so a caller that gets false still has a
    // defined value, but in the input's own coordinates.
    if (!JetpackAlive(self->plannerReference))
        return false;
    *local = VexelEngine_Transform_InverseTransformPoint(self->plannerReference, point, nullptr);
    return true;
}

// --- Jetpack ----------------------------------------------------------------------------------------

extern "C" void Skarrow_Jetpack_ctor(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Above and behind the character: y is up, and the negative z points back along the track.
    self->cameraOffset = Vector3f(0.0f, 33.0f, -33.0f);
    self->cameraXSmoothing = 0.05f;
    self->lookAtHeight = 20.0f;
    self->speedFactor = 2.0f;
    self->flightHeight = 95.0f;
    // In seconds. Take-off progress is divided by it, so it must not be zero.
    self->takeOffDuration = 1.5f;
    self->landingMargin = 50.0f;
    self->laneChangeDistance = 60.0f;
    // Both charge heights lie above the normal flight height of 95, and climbRate goes with them
    // into the height rule of each cruise frame.
    self->chargeHeight1 = 105.0f;
    self->chargeHeight2 = 120.0f;
    self->climbRate = 50.0f;
    self->fieldOfViewIncrease = 10.0f;
    self->fieldOfViewTweenDuration = 1.0f;
    // A distance along the track, not a time: it moves the start of the coin trail forward and
    // shortens the trail by the same amount.
    self->coinTrailDelay = 200.0f;
}

extern "C" Skarrow_Jetpack_t* Skarrow_Jetpack_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.Jetpack");
    auto* statics = Skarrow_Jetpack_Statics(klass);
    // The cached object is searched for again once the engine counts it as destroyed, for example
    // after a scene change. The search result is returned untested, so callers still have to check
    // it.
    if (!JetpackAlive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_Jetpack_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
                nullptr));
    return statics->instance;
}

// Turns a swipe into a lane change during the flight. The change is planned as a distance and
// converted to a time at the current speed, so it covers the same stretch of track at any pace.
extern "C" void Skarrow_Jetpack_OnSwipe(Skarrow_Jetpack_t* self, int32_t direction, const QorvMethod*)
{
    NullCheck(self);
    const int32_t lane = runrules::JetpackSwipeLaneDirection(direction);
    Skarrow_Character_t* character = JetpackCharacter();
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // A lane direction of 0 means there is nothing to change. The speed test is written as a
    // negated comparison so that NaN is refused along with zero and negative values, which
    // protects the division below.
    if (lane == 0 || character == nullptr || !JetpackAlive(session) || !(session->speed > 0.0f))
        return;
    // With the default distance of 60 and a speed of 120 the change takes 0.5 seconds.
    Skarrow_Character_StartLaneChange(character, lane, self->laneChangeDistance / session->speed, nullptr);
}

// Marks a charge without touching the running plan. The next cruise frame of MoveNext sees
// chargePending and re-plans there.
extern "C" void Skarrow_Jetpack_AddCharge(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    runrules::FlightCharges charges{self->chargeLevel, self->chargePending, self->endingAnnounced,
                                    self->altitude};
    charges.AddCharge();
    // Only the level and the pending flag are copied back; the other two values were needed just
    // to fill the rule object.
    self->chargeLevel = charges.chargeLevel;
    self->chargePending = charges.chargePending;
}

// Clears the flags and the charge level only. Speed, times, landing distance and isActive keep
// their values.
extern "C" void Skarrow_Jetpack_ResetCharges(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->isFlying = false;
    self->endingAnnounced = false;
    self->chargePending = false;
    self->chargeLevel = 0;
}

// Each call returns a fresh routine, and each routine serves one flight, since its phase never
// moves backward.
extern "C" QorvObject* Skarrow_Jetpack_GetRoutine(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_GetRoutine);
    auto* routine =
        qorv::codegen::New<Skarrow_JetpackFlightRoutine_t>(QORV_CLASS("Skarrow.JetpackFlightRoutine"));
    Skarrow_JetpackFlightRoutine_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// --- JetpackFlightRoutine ---------------------------------------------------------------------------

extern "C" void Skarrow_JetpackFlightRoutine_ctor(Skarrow_JetpackFlightRoutine_t* self,
                                                  Skarrow_Jetpack_t* jetpack, const QorvMethod*)
{
    // The phase is not set here. The routine relies on zeroed fields from the allocation, which
    // make it begin at kJetpackStart.
    NullCheck(self)->jetpack = jetpack;
}

// There is never a value to hand out; progress is told only by what MoveNext returns.
extern "C" QorvObject* Skarrow_JetpackFlightRoutine_get_Current(Skarrow_JetpackFlightRoutine_t* self,
                                                                const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

// A routine cannot be rewound. Another flight needs another object from GetRoutine.
extern "C" void Skarrow_JetpackFlightRoutine_Reset(Skarrow_JetpackFlightRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

namespace
{
// The phases run in this order and are stored in the routine between frames. One MoveNext call can
// pass through more than one of them, because the end of a phase falls through to the next.
enum JetpackPhase : int32_t
{
    kJetpackStart = 0,
    kJetpackTakeOff = 1,
    kJetpackFlight = 2,
    kJetpackDone = 3,
};

// Plans the flight at its start (the character and the session are alive); places the landing
// pickups and, for a pickup flight, starts the coin trail. Those run script code: the caller
// looks its objects up again.
void JetpackPlan(Skarrow_Jetpack_t* jetpack, Skarrow_Character_t* character, Skarrow_GameSession_t* session)
{
    // Set before the grounded handlers run, so they already see an active flight.
    jetpack->isActive = true;
    // The grounded value's handlers are script code.
    Skarrow_ObservableValue_1_set_Value_Boolean(character->isGrounded, false, nullptr);
    // Leaving early skips the rest of the plan. MoveNext repeats the same test after this call and
    // ends the routine.
    if (!JetpackAlive(jetpack) || !JetpackAlive(character) || !JetpackAlive(session))
        return;
    ++jetpack->flights;
    if (runrules::CountsPowerupActivation(jetpack->powerupKind))
        Skarrow_GameStats_CountPowerupActivation(nullptr);
    float duration;
    if (jetpack->isHeadstart)
    {
        const float planned = Skarrow_PlayerProfile_GetPowerupDuration(
            NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), jetpack->powerupKind, nullptr);
        jetpack->headstartSpeed = Skarrow_PlayerProfile_GetPowerupSpeed(jetpack->powerupKind, nullptr);
        // The take-off is taken out of the planned time. With 5.5 seconds planned, 1.5 for
        // take-off and a speed of 200, the distance is 4 * 200 = 800, and the division below gives
        // back 4 seconds.
        jetpack->headstartDistance = (planned - jetpack->takeOffDuration) * jetpack->headstartSpeed;
        // A speed of zero gives a duration of 0 instead of a division by zero.
        duration =
            jetpack->headstartSpeed > 0.0f ? jetpack->headstartDistance / jetpack->headstartSpeed : 0.0f;
        Skarrow_Jetpack_TweenFieldOfViewIn(jetpack, nullptr);
    }
    else
        duration = Skarrow_RunProfile_GetPowerupDuration(runrules::kPickupJetpack, nullptr);
    Skarrow_TrackRoute_t* route = Skarrow_TrackRoute_get_Current(nullptr);
    runrules::FlightPlanInput input;
    input.characterDistance = character->distance;
    // A headstart flies at its own speed, while a pickup flight scales the session's target: 100
    // with the default factor 2 gives 200.
    input.flightSpeed =
        jetpack->isHeadstart ? jetpack->headstartSpeed : session->targetSpeed * jetpack->speedFactor;
    input.plannedDuration = duration;
    input.takeOffDuration = jetpack->takeOffDuration;
    input.builtEnd = route->builtEnd;
    input.flightSectionLength = route->flightSectionLength;
    input.landingMargin = jetpack->landingMargin;
    input.speedRatio = Skarrow_GameSession_get_SpeedRatio(session, nullptr);
    const runrules::FlightPlan plan = runrules::PlanFlight(input);
    jetpack->landingDistance = plan.landingDistance;
    // The route is extended before the landing pickups are placed, so there is track for them at
    // the landing distance.
    Skarrow_TrackRoute_BuildTo(route, plan.landingDistance, nullptr);
    // Uses the input speed, so at 200 and 1.5 seconds the take-off covers 300.
    jetpack->takeOffDistance = input.flightSpeed * jetpack->takeOffDuration;
    jetpack->flightSpeed = plan.flightSpeed;
    // The two times have different uses: flightTime is the divisor of the cruise progress, while
    // flightDuration keeps the plan's total and feeds the record.
    jetpack->flightTime = plan.flightTime;
    jetpack->flightDuration = plan.totalTime;
    // The altitude starts from the character's present height, so no value from an earlier flight
    // leaks into this one.
    jetpack->altitude = Skarrow_Character_get_Position(character, nullptr).y;
    jetpack->flightStartTime = VexelEngine_Time_get_time_Wrapper(nullptr);
    // The pickups' and the trail's objects run script code when they are activated.
    Skarrow_Jetpack_PlaceLandingPickups(jetpack, float(plan.landingDistance) - input.landingMargin * input.speedRatio,
                                        nullptr);
    // Placing the pickups may have destroyed something, and a headstart gets no coin trail.
    if (!JetpackAlive(jetpack) || jetpack->isHeadstart || !JetpackAlive(character))
        return;
    // At distance 1000 with a take-off of 300 and a delay of 200 the trail starts at 1500. A
    // flight time of 4 at speed 200 leaves a length of 800 - 200 = 600, so it ends at 2100, where
    // the cruise ends too.
    Skarrow_Jetpack_SpawnCoinTrail(jetpack, character->distance + jetpack->takeOffDistance + jetpack->coinTrailDelay,
                                   jetpack->flightTime * jetpack->flightSpeed - jetpack->coinTrailDelay,
                                   jetpack->flightHeight, nullptr);
}

// The follow camera, or null when the scene has none.
Skarrow_GameCamera_t* JetpackCamera()
{
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    return JetpackAlive(camera) ? camera : nullptr;
}

// Takes void so that characters and cameras can share it. The argument must be a live component,
// as nothing is checked here.
Vector3f JetpackPositionOf(void* component)
{
    return VexelEngine_Transform_get_position(
        VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr),
        nullptr);
}

// Remembers the camera's pose and offset at the start of the flight.
void JetpackRememberCamera(Skarrow_JetpackFlightRoutine_t* self, Skarrow_Jetpack_t* jetpack,
                           Skarrow_Character_t* character, QorvClass* smoothClass)
{
    Skarrow_RunningRide_t* running = Skarrow_RunningRide_get_Instance(nullptr);
    // The look height is taken from the running ride, so the take-off view starts from the one the
    // player already had; without that ride the jetpack's own value is used.
    self->startLookHeight = JetpackAlive(running) ? running->lookAtHeight : jetpack->lookAtHeight;
    Skarrow_GameCamera_t* camera = JetpackCamera();
    const Vector3f characterPosition = JetpackPositionOf(character);
    // Without a camera the character's position is used, which makes the offset below zero.
    const Vector3f cameraPosition = camera != nullptr ? JetpackPositionOf(camera) : characterPosition;
    self->startCameraOffset = cameraPosition - characterPosition;
    auto* lateral = qorv::codegen::New<Skarrow_SmoothFloat_t>(smoothClass);
    // The smoother starts at the camera's own x, so the view does not jump sideways on the first
    // frame.
    Skarrow_SmoothFloat_ctor(lateral, cameraPosition.x, jetpack->cameraXSmoothing, nullptr);
    self->lateral = lateral;
    self->cameraStartPosition = camera != nullptr ? camera->position : cameraPosition;
    self->cameraStartLookAt = camera != nullptr ? camera->lookAtPoint : characterPosition;
    // Allows the roof effect once more for this flight.
    self->roofBroken = false;
}

// One lateral smoother step toward 0.9 of the character's x; the smoothed x.
float JetpackLateral(Skarrow_JetpackFlightRoutine_t* self, float characterX, float delta)
{
    Skarrow_SmoothFloat_t* lateral = self->lateral;
    // Without a smoother the camera simply follows the character's x.
    if (lateral == nullptr)
        return characterX;
    // The step runs before the new target is set, so it moves toward the target of the previous
    // call and the camera trails the character by one frame.
    Skarrow_SmoothFloat_Update_Single(lateral, delta, nullptr);
    // The camera covers nine tenths of the sideways movement: a character at x 20 gives a target
    // of 18.
    lateral->target = characterX * 0.9f;
    return lateral->current;
}

// The take-off's camera pose: from the remembered pose toward the flight pose by the curve's weight.
void JetpackTakeOffCamera(Skarrow_JetpackFlightRoutine_t* self, Skarrow_Jetpack_t* jetpack, const Vector3f& target,
                          float distance, float smoothedX, float progress, float s)
{
    Skarrow_GameCamera_t* camera = JetpackCamera();
    if (camera == nullptr)
        return;
    // Two blends are layered here. The eased s carries the offset and look height over to the
    // flight settings, which shapes the goal pose; the weight below then moves the camera from its
    // remembered pose to that goal.
    const Vector3f offset = VexelEngine_Vector3_Lerp(self->startCameraOffset, jetpack->cameraOffset, s, nullptr);
    // From a start height of 10 to the default 20, an s of 0.5 looks at a point 15 above the
    // character.
    const float lookHeight = self->startLookHeight + (jetpack->lookAtHeight - self->startLookHeight) * s;
    const Vector3f goalPosition = Vector3f(smoothedX, target.y, distance) + offset;
    const Vector3f goalLookAt = Vector3f(smoothedX, target.y, target.z) + Vector3f(0.0f, lookHeight, 0.0f);
    // The curve is optional. Without it the weight is the plain progress, which gives a linear
    // move.
    const float weight = JetpackAlive(jetpack->takeOffCameraCurve)
                             ? VexelEngine_AnimationCurve_Evaluate_Wrapper(jetpack->takeOffCameraCurve, progress,
                                                                            nullptr)
                             : progress;
    Vector3f position = VexelEngine_Vector3_Lerp(self->cameraStartPosition, goalPosition, weight, nullptr);
    Vector3f lookAt = VexelEngine_Vector3_Lerp(self->cameraStartLookAt, goalLookAt, weight, nullptr);
    // The blended x is replaced on both points, so sideways movement comes from the smoother alone
    // and the camera looks straight along the track.
    position.x = smoothedX;
    lookAt.x = smoothedX;
    Skarrow_GameCamera_set_Position(camera, position, nullptr);
    Skarrow_GameCamera_set_LookAtPoint(camera, lookAt, nullptr);
}

// The flight's camera pose: the character + the jetpack's offset, looking at lookAtHeight above it.
void JetpackFlightCamera(Skarrow_Jetpack_t* jetpack, const Vector3f& character, float smoothedX)
{
    Skarrow_GameCamera_t* camera = JetpackCamera();
    if (camera == nullptr)
        return;
    Vector3f position = character + jetpack->cameraOffset;
    // The character's x and the x of cameraOffset are both dropped in favour of the smoothed
    // value.
    position.x = smoothedX;
    Vector3f lookAt = character + Vector3f(0.0f, jetpack->lookAtHeight, 0.0f);
    lookAt.x = smoothedX;
    Skarrow_GameCamera_set_Position(camera, position, nullptr);
    Skarrow_GameCamera_set_LookAtPoint(camera, lookAt, nullptr);
}

// Rising through a roof: the effect plays once a flight and the roof triggers are forgotten.
void JetpackBreakRoof(Skarrow_JetpackFlightRoutine_t* self, Skarrow_Jetpack_t* jetpack,
                      Skarrow_Character_t* character, float height)
{
    // Nothing happens until the character has risen above the roof: a roof at 30 stays whole at
    // height 30 and breaks at 31.
    if (self->roofBroken || !Skarrow_Character_get_IsUnderRoof(character, nullptr) || character->roofHeight >= height)
        return;
    // Set before the effect is activated, so the roof counts as broken even when there is no
    // effect to play.
    self->roofBroken = true;
    ++jetpack->roofBreaks;
    if (JetpackAlive(jetpack->roofBreakEffect))
    {
        VexelEngine_GameObject_SetActive_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(jetpack->roofBreakEffect), nullptr),
            true, nullptr);
        // Activating the object can run script code that destroys the effect, so it is tested
        // again before it plays.
        if (JetpackAlive(jetpack->roofBreakEffect))
            VexelEngine_ParticleSystem_Play(jetpack->roofBreakEffect, nullptr);
    }
    if (JetpackAlive(character))
        Skarrow_Character_ClearRoofColliders(character, nullptr);
}

// Puts the character above its track point. The height is added to that point's own y, while lane
// and distance decide the rest.
void JetpackPlace(Skarrow_Character_t* character, float height)
{
    const Vector3f point =
        Skarrow_TrackLayout_GetTrackPoint(character->laneOffset, character->distance, nullptr);
    Skarrow_Character_set_Position(character, point + Vector3f(0.0f, height, 0.0f), nullptr);
}
} // namespace

// Every character and session call is script code: both are looked up again before the next step.
extern "C" bool Skarrow_JetpackFlightRoutine_MoveNext(Skarrow_JetpackFlightRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_JetpackFlightRoutine_MoveNext);
    NullCheck(self);
    Skarrow_Jetpack_t* jetpack = self->jetpack;
    Skarrow_Character_t* character = JetpackCharacter();
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Returning false ends the routine for good, so losing the jetpack, the character or the
    // session stops the flight without the landing steps.
    if (self->phase == kJetpackDone || !JetpackAlive(jetpack) || character == nullptr ||
        !JetpackAlive(session))
        return false;
    // Read once, so the phase changes and progress values of this call are based on the same
    // moment.
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    if (self->phase == kJetpackStart)
    {
        // A running swap effect of the model ends with its look restored.
        Skarrow_CharacterModel_t* model = Skarrow_CharacterModel_get_Instance(nullptr);
        if (JetpackAlive(model))
        {
            Skarrow_CharacterModel_StopRoutinesIfBusy(model, nullptr);
            // The character is fetched anew because the instance may have been replaced, while the
            // jetpack and session pointers are only tested again.
            if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack) || !JetpackAlive(session))
                return false;
        }
        // Taken before the plan and the callbacks can move the character; the take-off climbs from
        // this height.
        self->startHeight = Skarrow_Character_get_Position(character, nullptr).y;
        JetpackRememberCamera(self, jetpack, character, QORV_CLASS("Skarrow.SmoothFloat"));
        if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack) || !JetpackAlive(session))
            return false;
        // Kept in a local so that both start notifications below agree, even if a handler changes
        // the flag.
        const bool headstart = jetpack->isHeadstart;
        Skarrow_Jetpack_RaiseStarted(jetpack, headstart, nullptr);
        if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack) || !JetpackAlive(session))
            return false;
        JetpackPlan(jetpack, character, session);
        if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack) || !JetpackAlive(session))
            return false;
        // Has to follow the plan, which is where flightSpeed is worked out.
        Skarrow_GameSession_SetSpeedRaw(session, jetpack->flightSpeed, nullptr);
        // The record pair is what the headstart share is computed from. It is kept apart from
        // flightStartTime, which is restarted when the cruise begins.
        jetpack->recordDuration = jetpack->flightDuration;
        jetpack->recordStartTime = now;
        // Advanced before the callbacks, so the start block cannot run twice.
        self->phase = kJetpackTakeOff;
        if (headstart)
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(jetpack->headstartStarted));
        if (JetpackAlive(jetpack))
            SkarrowCallbacks::SafeInvoke<void>(jetpack->onTakeOff);
        if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack) || !JetpackAlive(session))
            return false;
    }
    if (self->phase == kJetpackTakeOff)
    {
        // With the default 1.5 seconds, 0.75 seconds into the take-off gives 0.5.
        const float progress = (now - jetpack->flightStartTime) / jetpack->takeOffDuration;
        if (progress < 1.0f)
        {
            jetpack->isFlying = true;
            const float s = VexelEngine_Mathf_SmoothStep(0.0f, 1.0f, progress, nullptr);
            character->distance += jetpack->flightSpeed * delta;
            // The eased s makes the climb start and end gently: at progress 0.25 s is about 0.156,
            // so a climb from 0 to 95 has reached about 14.8 instead of 23.75.
            const float height = self->startHeight + (jetpack->flightHeight - self->startHeight) * s;
            JetpackPlace(character, height);
            // The frame ends here but the routine stays alive; the test at the top of the next
            // call decides whether it goes on.
            if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack))
                return true;
            const Vector3f target = Skarrow_Character_get_Position(character, nullptr);
            const float smoothedX = JetpackLateral(self, target.x, delta);
            JetpackTakeOffCamera(self, jetpack, target, character->distance, smoothedX, progress, s);
            if (JetpackAlive(jetpack))
                SkarrowCallbacks::SafeInvoke<void>(jetpack->onTakeOffProgress, progress);
            // Runs last, with the height computed before the placement, because the progress
            // callback may have removed the character.
            if ((character = JetpackCharacter()) != nullptr && JetpackAlive(jetpack))
                JetpackBreakRoof(self, jetpack, character, height);
            return true;
        }
        // The clock restarts for the cruise, so the take-off does not use up flightTime. Control
        // then falls through, and the cruise moves the character in this same frame.
        jetpack->flightStartTime = now;
        self->phase = kJetpackFlight;
    }
    // Applying a charge resets flightStartTime and flightTime, so the next frame measures its
    // progress against the extended flight.
    const float progress = (now - jetpack->flightStartTime) / jetpack->flightTime;
    if (progress < 1.0f)
    {
        runrules::FlightCharges charges{jetpack->chargeLevel, jetpack->chargePending,
                                        jetpack->endingAnnounced, jetpack->altitude};
        const runrules::FlightAnnouncements raised = runrules::AnnounceFlightFrame(progress, charges);
        jetpack->endingSoonFrames += raised.endingSoon ? 1 : 0;
        jetpack->endingFrames += raised.ending ? 1 : 0;
        // Stored before the handlers run, so they and the re-read below see the updated flag.
        jetpack->endingAnnounced = charges.endingAnnounced;
        if (raised.endingSoon)
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(jetpack->flightEndingSoon));
        if (raised.ending && JetpackAlive(jetpack))
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(jetpack->flightEnding));
        // The handlers are script code.
        if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack) || !JetpackAlive(session))
            return false;
        // Read again from the fields because a handler may have added a charge; the earlier copy
        // would hide it.
        charges = runrules::FlightCharges{jetpack->chargeLevel, jetpack->chargePending, jetpack->endingAnnounced,
                                          jetpack->altitude};
        // Counts cruise time only, since take-off frames return before this point.
        if (jetpack->isHeadstart)
            jetpack->headstartTime += delta;
        if (jetpack->chargePending)
        {
            // The charge re-plans the flight and places the landing pickups (script code).
            Skarrow_Jetpack_ApplyPendingCharge(jetpack, nullptr);
            if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack) || !JetpackAlive(session))
                return false;
            // Cleared only after the charge was applied, because ApplyPendingCharge reads the flag
            // to find the kind of charge.
            jetpack->chargePending = false;
        }
        // Comes after the charge, so this frame already moves at the new speed.
        character->distance += jetpack->flightSpeed * delta;
        const float height =
            runrules::FlightFrameHeight(charges, Skarrow_Character_get_Position(character, nullptr).y, delta,
                                        runrules::FlightHeights{jetpack->flightHeight, jetpack->chargeHeight1,
                                                                jetpack->chargeHeight2, jetpack->climbRate});
        // The altitude is carried from frame to frame, so a climb to a charge height goes on from
        // where it stopped.
        jetpack->altitude = charges.altitude;
        JetpackPlace(character, height);
        if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(jetpack))
            return true;
        const Vector3f placed = Skarrow_Character_get_Position(character, nullptr);
        JetpackFlightCamera(jetpack, placed, JetpackLateral(self, placed.x, delta));
        return true;
    }
    // The landing: the character falls from the flight height under gravity on the default ride.
    self->phase = kJetpackDone;
    // The flags are cleared before the liveness tests below, so a vanished character or session
    // does not leave the jetpack marked as flying.
    jetpack->isFlying = false;
    jetpack->chargePending = false;
    jetpack->isActive = false;
    if (Skarrow_GameCamera_t* camera = JetpackCamera())
        Skarrow_GameCamera_ResetShakeOffset(camera, nullptr);
    if ((character = JetpackCharacter()) == nullptr || !JetpackAlive(session) || !JetpackAlive(jetpack))
        return false;
    // The fall starts from rest, whatever vertical speed was left from before the flight.
    character->verticalVelocity = 0.0f;
    if (jetpack->isHeadstart)
    {
        Skarrow_Jetpack_TweenFieldOfViewOut(jetpack, nullptr);
        if (!JetpackAlive(session) || !JetpackAlive(jetpack))
            return false;
    }
    // Depends on the charge level, so it has to be read before the level is cleared further down.
    const int32_t clockKind = runrules::LandingClockKind(jetpack->isHeadstart, jetpack->chargeLevel);
    // A kind of 0 leaves the speed clock alone. Otherwise the clock moves on by a share of its
    // full duration: 60 seconds and a share of 0.25 add 15.
    if (clockKind != 0 && session->speedSettings != nullptr)
        Skarrow_GameSession_AdvanceSpeedClock(
            session,
            session->speedSettings->duration * Skarrow_PlayerProfile_GetPowerupClockShare(clockKind, nullptr),
            nullptr);
    if (!JetpackAlive(session) || !JetpackAlive(jetpack))
        return false;
    jetpack->chargeLevel = 0;
    jetpack->headstartTime = 0.0f;
    // Saved before the ride change, which runs script code, so the end notification reports the
    // flight that was flown.
    const bool headstart = jetpack->isHeadstart;
    // The ride is switched before the end is announced, so listeners to onEnded find the default
    // ride already requested.
    Skarrow_GameSession_SetRide(session, Skarrow_GameSession_get_DefaultRide(session, nullptr), nullptr);
    if (JetpackAlive(jetpack))
        Skarrow_Jetpack_RaiseEnded(jetpack, headstart, nullptr);
    return false;
}

// --- Jetpack: events, answers and callbacks ---------------------------------------------------------

extern "C" void Skarrow_Jetpack_add_HeadstartStarted(Skarrow_Jetpack_t* self, System_Action_t* handler,
                                                     const QorvMethod*)
{
    // Raised for headstarts only, once per flight, after the plan is complete and before the first
    // take-off movement.
    SkarrowEvents::Add(NullCheck(self)->headstartStarted, handler);
}

extern "C" void Skarrow_Jetpack_remove_HeadstartStarted(Skarrow_Jetpack_t* self, System_Action_t* handler,
                                                        const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->headstartStarted, handler);
}

extern "C" void Skarrow_Jetpack_add_FlightEnding(Skarrow_Jetpack_t* self, System_Action_t* handler,
                                                 const QorvMethod*)
{
    // Raised from the cruise when the announcement rule reports the ending. In a frame that
    // reports both, the ending-soon handlers run first.
    SkarrowEvents::Add(NullCheck(self)->flightEnding, handler);
}

extern "C" void Skarrow_Jetpack_remove_FlightEnding(Skarrow_Jetpack_t* self, System_Action_t* handler,
                                                    const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->flightEnding, handler);
}

extern "C" void Skarrow_Jetpack_add_FlightEndingSoon(Skarrow_Jetpack_t* self, System_Action_t* handler,
                                                     const QorvMethod*)
{
    // Raised from the cruise phase only, and before a pending charge is applied, so a charge added
    // by a handler still counts in the same frame.
    SkarrowEvents::Add(NullCheck(self)->flightEndingSoon, handler);
}

extern "C" void Skarrow_Jetpack_remove_FlightEndingSoon(Skarrow_Jetpack_t* self, System_Action_t* handler,
                                                        const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->flightEndingSoon, handler);
}

extern "C" bool Skarrow_Jetpack_get_IsPowerup(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    // The answer is constant; the object is touched only so that a null one fails as it does in
    // the other getters.
    NullCheck(self);
    return true;
}

extern "C" bool Skarrow_Jetpack_get_IsFlying(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    return NullCheck(self)->isFlying;
}

extern "C" bool Skarrow_Jetpack_get_IsHeadstart(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    return NullCheck(self)->isHeadstart;
}

// Must be set before the routine's first step, because the plan takes its speed and duration from
// it. The landing reads it again to choose the speed clock and the field of view change.
extern "C" void Skarrow_Jetpack_set_IsHeadstart(Skarrow_Jetpack_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->isHeadstart = value;
}

extern "C" int32_t Skarrow_Jetpack_get_ChargeLevel(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    return NullCheck(self)->chargeLevel;
}

extern "C" int32_t Skarrow_Jetpack_get_PowerupKind(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    return NullCheck(self)->powerupKind;
}

// Read when the flight is planned: it decides whether the activation is counted and, for a
// headstart, which duration and speed apply.
extern "C" void Skarrow_Jetpack_set_PowerupKind(Skarrow_Jetpack_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->powerupKind = value;
}

// After the initial plan this is the plan's total time; after a charge it equals the flight time,
// as no take-off is left.
extern "C" float Skarrow_Jetpack_get_FlightDuration(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    return NullCheck(self)->flightDuration;
}

extern "C" float Skarrow_Jetpack_get_FlightTime(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    return NullCheck(self)->flightTime;
}

extern "C" int32_t Skarrow_Jetpack_get_LandingDistance(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    return NullCheck(self)->landingDistance;
}

// Meaningful only during the take-off, because the cruise restarts the shared start time. The
// value is not clamped and passes 1 if the frame comes late.
extern "C" float Skarrow_Jetpack_get_TakeOffProgress(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    return (VexelEngine_Time_get_time_Wrapper(nullptr) - self->flightStartTime) / self->takeOffDuration;
}

// Shares its start time with the take-off progress, so it is meaningful only once the cruise has
// begun: 2 seconds into a flight time of 8 gives 0.25.
extern "C" float Skarrow_Jetpack_get_FlightProgress(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    return (VexelEngine_Time_get_time_Wrapper(nullptr) - self->flightStartTime) / self->flightTime;
}

extern "C" float Skarrow_Jetpack_get_HeadstartRemainingShare(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Pickup flights have no share to show and report 0.
    if (!self->isHeadstart)
        return 0.0f;
    const float d = self->recordDuration;
    // Measured from the start of the take-off, since the record's start time is not reset when the
    // cruise begins.
    const float flown = VexelEngine_Time_get_time_Wrapper(nullptr) - self->recordStartTime;
    return d + flown != 0.0f ? d / (d + flown) : 0.0f;
}

// Changes the reported durations only. The landing moment follows flightTime, which stays as it
// was.
extern "C" void Skarrow_Jetpack_SetFlightDuration(Skarrow_Jetpack_t* self, float seconds, const QorvMethod*)
{
    NullCheck(self);
    self->recordDuration = seconds;
    self->flightDuration = seconds;
}

extern "C" float Skarrow_Jetpack_GetExpectedFlightDistance(Skarrow_Jetpack_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Without a session the target counts as 0, so only the jetpack's stored speed contributes to
    // the result.
    const float target = JetpackAlive(session) ? session->targetSpeed : 0.0f;
    return Skarrow_RunProfile_GetPowerupDuration(runrules::kPickupJetpack, nullptr) *
           (self->flightSpeed + target * self->speedFactor);
}

extern "C" void Skarrow_Jetpack_RaiseStarted(Skarrow_Jetpack_t* self, bool headstart, const QorvMethod*)
{
    // The callback is an ordinary field, read directly instead of through SkarrowEvents like the
    // subscribable events.
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onStarted, headstart);
}

extern "C" void Skarrow_Jetpack_RaiseEnded(Skarrow_Jetpack_t* self, bool headstart, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onEnded, headstart);
}

// Re-plans the running flight from the character's present position with the duration and speed of
// the given kind. It does not switch phase: the routine simply finds new values in the jetpack's
// fields.
extern "C" void Skarrow_Jetpack_ExtendFlight(Skarrow_Jetpack_t* self, int32_t kind, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_ExtendFlight);
    NullCheck(self);
    Skarrow_Character_t* character = JetpackCharacter();
    // Without a character there is no distance to plan from, so the old plan stays in force.
    if (character == nullptr)
        return;
    const runrules::ChargePlan plan = runrules::PlanCharge(
        character->distance,
        Skarrow_PlayerProfile_GetPowerupDuration(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), kind,
                                                 nullptr),
        Skarrow_PlayerProfile_GetPowerupSpeed(kind, nullptr), self->takeOffDuration);
    self->chargeSpeed = plan.flightSpeed;
    // Restarts the cruise clock, so the time already flown does not count against the new flight
    // time.
    self->flightStartTime = VexelEngine_Time_get_time_Wrapper(nullptr);
    self->flightSpeed = plan.flightSpeed;
    self->landingDistance = plan.landingDistance;
    // The landing has moved, so the route is extended before pickups are placed there.
    Skarrow_TrackRoute_BuildTo(Skarrow_TrackRoute_get_Current(nullptr), plan.landingDistance, nullptr);
    self->flightTime = plan.flightTime;
    // Both times are equal here, because the extension contains no further take-off.
    self->flightDuration = plan.flightTime;
    // The pickups go exactly to the landing distance, without the speed-scaled margin that the
    // first plan subtracts.
    Skarrow_Jetpack_PlaceLandingPickups(self, float(plan.landingDistance), nullptr);
}

// Asks the charge rule which kind is due and extends the flight with it. The pending flag is left
// standing, and MoveNext clears it once this call has returned.
extern "C" void Skarrow_Jetpack_ApplyPendingCharge(Skarrow_Jetpack_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Jetpack_ApplyPendingCharge);
    NullCheck(self);
    runrules::FlightCharges charges{self->chargeLevel, self->chargePending, self->endingAnnounced, self->altitude};
    // A kind of 0 means no charge is due, so calling this without one changes nothing.
    if (const int32_t kind = charges.PendingChargeKind(); kind != 0)
        Skarrow_Jetpack_ExtendFlight(self, kind, nullptr);
}
