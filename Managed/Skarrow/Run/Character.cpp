// Skarrow.Character and its lane change routine (Character.decl): lanes, jumps, gravity, rolls and
// the movement step through the engine's character controller.
//
// The controller's moves run the engine's collision messages, which are script code and may
// destroy any object: the character is compared again with the engine's null after each move.
#include <algorithm>
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/Skarrow/Run/CharacterEvents.h"
#include "Managed/Skarrow/Run/CharacterSensor.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Skarrow/CharacterBoostPowerup.h"
#include "Skarrow/Character.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/JumpArc.h"
#include "Skarrow/LaneChangeRoutine.h"
#include "Skarrow/PostJumpRoutine.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/ReturnToStartRoutine.h"
#include "Skarrow/SpeedCurve.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/TrackLayout.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/QueryTriggerInteraction.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/RaycastHit.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Wraps the engine's null comparison for engine objects of all kinds, not just characters. Both a
// null pointer and an object the engine has destroyed count as not alive, which a plain pointer
// test would miss.
bool CharacterAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Callers take this id before they raise an event and hand it to CharacterStill afterwards, so it
// has to be read while the character is known to be alive.
int32_t CharacterIdOf(Skarrow_Character_t* self)
{
    return VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
}

// The character is still the object it was before a raise (handlers are script code).
bool CharacterStill(Skarrow_Character_t* self, int32_t id)
{
    return CharacterAlive(self) && CharacterIdOf(self) == id;
}

// The run statistics that count the character's jumps, rolls and landings. They report to the
// missions, whose handlers are script code: callers look the character up again afterwards.
Skarrow_GameStats_t* CharacterStats()
{
    return Skarrow_GameStats_get_Instance(nullptr);
}

VexelEngine_Transform_t* CharacterTransform(Skarrow_Character_t* self)
{
    return VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                       nullptr);
}

Vector3f CharacterPosition(Skarrow_Character_t* self)
{
    return VexelEngine_Transform_get_position(CharacterTransform(self), nullptr);
}

// A missing or destroyed controller counts as not grounded, so a character without one is handled
// as airborne by TryJump, UpdateVertical and ApplyMovement.
bool ControllerGrounded(Skarrow_Character_t* self)
{
    return CharacterAlive(self->controller) &&
           VexelEngine_CharacterController_get_isGrounded_Wrapper(self->controller, nullptr);
}

// False for a missing controller as well as a disabled one. ApplyMovement then writes the
// transform itself, while FallToGround and the lift in EndRoll are skipped.
bool ControllerEnabled(Skarrow_Character_t* self)
{
    return CharacterAlive(self->controller) &&
           VexelEngine_Collider_get_enabled_Wrapper(
               reinterpret_cast<VexelEngine_Collider_t*>(self->controller), nullptr);
}

// Moves the controller; false when the move (its collision messages) destroyed the character.
bool ControllerMove(Skarrow_Character_t* self, Vector3f motion)
{
    VexelEngine_CharacterController_Move(self->controller, motion, nullptr);
    return CharacterAlive(self);
}

// Without a live session the speed is 0: ApplyMovement then makes no forward step, and lane
// changes get the duration that belongs to speed 0.
float SessionSpeed(Skarrow_Character_t* self)
{
    return CharacterAlive(self->session) ? self->session->speed : 0.0f;
}

// A force flag on the character wins outright. Otherwise the variants component must be alive and
// enabled and the chosen flag set; the pointer to member lets the rule accessors share this one
// test.
bool VariantRule(Skarrow_Character_t* self, bool force, bool Skarrow_MovementVariants_t::*flag)
{
    if (force)
        return true;
    Skarrow_MovementVariants_t* variants = self->variants;
    return CharacterAlive(variants) &&
           VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(variants),
                                                     nullptr) &&
           variants->*flag;
}

bool HighGround(Skarrow_Character_t* self)
{
    return CharacterAlive(self->defaultRide) && self->defaultRide->highGround;
}

// Without a ride the kind is 0, the same value that StartProbe asks for, so the landing probe also
// works before a ride has been found.
int32_t SurfaceKind(Skarrow_Character_t* self)
{
    return CharacterAlive(self->defaultRide) ? self->defaultRide->surfaceKind : 0;
}

// A hoverboard that took a hit for the character and is still in use (its grace, until the track
// ahead is cleared): a character held up meanwhile has not crashed.
bool BoardSavedCrash()
{
    Skarrow_Hoverboard_t* board = Skarrow_Hoverboard_get_Instance(nullptr);
    return CharacterAlive(board) && (board->ended || board->rideState == 1) &&
           Skarrow_Hoverboard_get_InUse(board, nullptr);
}

// A designer curve when there is one, else a tent rising to 1 at the middle.
float EvaluateArcCurve(VexelEngine_AnimationCurve_t* curve, float t)
{
    // A stored curve without keys (a scene's unset field) is no curve: the tent.
    if (curve != nullptr && VexelEngine_AnimationCurve_get_length_Wrapper(curve, nullptr) > 0)
        return VexelEngine_AnimationCurve_Evaluate_Wrapper(curve, t, nullptr);
    // The tent by numbers: t = 0.25 gives 1 - |0.5 - 1| = 0.5, t = 0.5 gives 1, and t = 1.2 is
    // clamped to 1 and gives 0. A designer curve receives t unclamped.
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - std::fabs(2.0f * clamped - 1.0f);
}

// previousLane changes only on a real change of lane. Going 1, 2 and then 2 again leaves
// previousLane at 1, so repeated writes do not lose where the character came from.
void SetLane(Skarrow_Character_t* self, int32_t lane)
{
    if (lane != self->lane)
        self->previousLane = self->lane;
    self->lane = lane;
}
} // namespace

// --- Construction, instance, messages ---------------------------------------------------------------

extern "C" void Skarrow_Character_ctor(Skarrow_Character_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_ctor);
    NullCheck(self);
    self->recoveryTime = 5.0f;
    self->pursuerTime = 5.0f;
    self->fallAssistDuration = 1.0f;
    // The lane fields have to agree from the start. Lanes 0, 1 and 2 lie at offsets 0, 20 and 40,
    // so lane 1 goes with laneOffset 20, and laneProgress is the same position counted in lanes,
    // here 1.
    self->laneOffset = 20.0f;
    self->arcLengthFactor = 0.5f;
    self->fallAssistScale = 0.01f;
    self->gravity = 200.0f;
    self->baseJumpHeight = 20.0f;
    self->jumpHeight = 20.0f;
    self->highJumpHeight = 40.0f;
    self->fallThreshold = -1.0f;
    self->lane = 1;
    self->laneChangeYaw = 45.0f;
    self->stuckFrames = 5;
    self->startLane = 1;
    self->targetLane = 1;
    self->laneProgress = 1.0f;
    self->ceilingReached = true;
    self->movedThisFrame = true;
    self->probeInterval = 10.0f;
    self->coyoteMinVelocity = -30.0f;
    self->edgeWidth = 17.0f;
    self->obstacleEndMargin = 15.0f;
    // Made in the constructor so that the value exists before Awake hangs its handler on it. It
    // starts as false, so the first landing is a change.
    auto* grounded = qorv::codegen::New<Skarrow_ObservableValue_1_Boolean_t>(
        QORV_CLASS("Skarrow.ObservableValue<System.Boolean>"));
    Skarrow_ObservableValue_1_ctor_Boolean(grounded, false, nullptr);
    self->isGrounded = grounded;
}

extern "C" Skarrow_Character_t* Skarrow_Character_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.Character");
    auto* statics = Skarrow_Character_Statics(klass);
    // The engine's comparison makes a destroyed instance count as absent, and the scene is
    // searched again. When the search finds nothing, null is stored and returned, and the next
    // call repeats the search.
    if (!CharacterAlive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_Character_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
                nullptr));
    return statics->instance;
}

extern "C" Vector3f Skarrow_Character_get_Position(Skarrow_Character_t* self, const QorvMethod*)
{
    return CharacterPosition(NullCheck(self));
}

extern "C" void Skarrow_Character_set_Position(Skarrow_Character_t* self, Vector3f value, const QorvMethod*)
{
    VexelEngine_Transform_set_position(CharacterTransform(NullCheck(self)), value, nullptr);
}

extern "C" void Skarrow_Character_Awake(Skarrow_Character_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_Awake);
    NullCheck(self);
    auto* statics = Skarrow_Character_Statics(QORV_CLASS("Skarrow.Character"));
    // The first live character keeps the instance; a later one that wakes does not push it out.
    if (!CharacterAlive(statics->instance))
        statics->instance = self;
    // The controller on the character's own object, else the scene's.
    self->controller =
        reinterpret_cast<VexelEngine_CharacterController_t*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.CharacterController")))),
            nullptr));
    if (!CharacterAlive(self->controller))
        self->controller = Skarrow_GameSession_get_CachedSceneObject(nullptr);
    // The controller's full size is recorded here, and OnSmallColliderChanged puts it back after a
    // roll. Code that shrinks the controller must therefore not run before this point.
    if (CharacterAlive(self->controller))
    {
        self->savedControllerCenter = VexelEngine_CharacterController_get_center(self->controller, nullptr);
        self->savedControllerHeight =
            VexelEngine_CharacterController_get_height_Wrapper(self->controller, nullptr);
        self->savedSkinWidth =
            VexelEngine_CharacterController_get_skinWidth_Wrapper(self->controller, nullptr);
    }
    // An air jump overwrites highJumpHeight with 18. This copy is what the next high jump from the
    // ground restores.
    self->savedHighJumpHeight = self->highJumpHeight;
    self->modelTransform = CharacterTransform(self);
    // Every change of the grounded value reaches the model through groundedHook (once, however
    // often Awake runs).
    auto* onGrounded =
        qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
    System_Action_1_ctor_Boolean(
        onGrounded, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.Character::OnGroundedChanged")),
        QORV_METHOD("System.Action<System.Boolean>::.ctor"));
    SkarrowCallbacks::RemoveChanged(self->isGrounded, onGrounded);
    SkarrowCallbacks::AddChanged(self->isGrounded, onGrounded);
    Skarrow_Character_AttachBodySensor(self, nullptr);
    if (!CharacterAlive(self))
        return;
}

// Undoes the links to other objects: the body sensor, the route manager and the running handler of
// the session. The handlers must be detached here, since those objects can outlive the character
// and would go on calling it.
extern "C" void Skarrow_Character_OnDestroy(Skarrow_Character_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_OnDestroy);
    SkarrowCharacterSensor(self, false, QORV_CLASS("System.Action<VexelEngine.Collider>"),
                           QORV_METHOD("System.Action<VexelEngine.Collider>::.ctor"),
                           QORV_METHOD("Skarrow.Character::OnBodyContactEnter"),
                           QORV_METHOD("Skarrow.Character::OnBodyContactExit"));
    SkarrowCharacterLeaveRouteManager(self, QORV_CLASS("Skarrow.RouteObjectAddedHandler"),
                                      QORV_METHOD("Skarrow.Character::OnRouteObjectAdded"));
    SkarrowCharacterRunningHandler(self, self->runningSession, false,
                                   QORV_CLASS("System.Action<System.Boolean>"),
                                   QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                                   QORV_METHOD("Skarrow.Character::OnRunningChanged"));
    self->runningSession = nullptr;
    auto* statics = Skarrow_Character_Statics(QORV_CLASS("Skarrow.Character"));
    // Compared by address, so the end of a second character leaves another one's instance in
    // place.
    if (reinterpret_cast<void*>(statics->instance) == reinterpret_cast<void*>(self))
        statics->instance = nullptr;
}

// The references the character takes from the scene once the session and the variants exist.
namespace
{
// Fills in references that are missing or destroyed and leaves live ones alone, so it is cheap to
// call at the start of many methods. The session comes first because the default ride is read from
// it; with no session the ride stays unset until a later call.
void CharacterFindNeighbours(Skarrow_Character_t* self)
{
    if (!CharacterAlive(self->session))
        self->session = Skarrow_GameSession_get_Instance(nullptr);
    if (!CharacterAlive(self->variants))
        self->variants = Skarrow_MovementVariants_get_Instance(nullptr);
    if (!CharacterAlive(self->defaultRide) && CharacterAlive(self->session))
        self->defaultRide = reinterpret_cast<Skarrow_RunningRide_t*>(
            Skarrow_GameSession_get_DefaultRide(self->session, nullptr));
}
} // namespace

// Per-frame checks apart from movement: it looks up the neighbours, lifts a character that sank
// below the track, advances the recovery and watches for a character that no longer gets ahead.
extern "C" void Skarrow_Character_Update(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    CharacterFindNeighbours(self);
    VexelEngine_Transform_t* transform = CharacterTransform(self);
    Vector3f position = VexelEngine_Transform_get_position(transform, nullptr);
    // A height below 0 is replaced by 1, not by 0: -0.5 becomes 1, while exactly 0 stays. The
    // transform is written directly, so no controller move and no collision messages take place.
    if (position.y < 0.0f)
    {
        position.y = 1.0f;
        VexelEngine_Transform_set_position(transform, position, nullptr);
    }
    Skarrow_GameSession_t* session = self->session;
    // Leaving before the stuck check matters: in a paused or frozen game the distance stands still
    // as well, and the frames would otherwise be counted as a crash.
    if (!CharacterAlive(session) || session->paused || Skarrow_TimeScaleUtil_GetTimeScale(nullptr) == 0.0f)
        return;
    Skarrow_Character_UpdateRecovery(self, VexelEngine_Time_get_time_Wrapper(nullptr), nullptr);
    // The distances are compared for exact equality, so even the smallest step forward resets the
    // counter. Frames of a stumble or outside a run reset it too.
    if (self->stuckCheckEnabled && self->distance == self->lastFrameDistance &&
        Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr) && !session->stumbling)
    {
        --self->stuckFrames;
        // From 10, the tenth unchanged frame in a row brings the counter to 0 and raises the
        // crash. While another condition here holds the crash back, the counter goes on falling,
        // so the crash follows in the first stuck frame in which all of them allow it. The first
        // 10 units of distance are exempt.
        if (self->stuckFrames < 1 && !session->hasCrashed && self->distance > 10.0f && !BoardSavedCrash())
        {
            // A character that stopped moving has crashed: the session hears it as any crash
            // (its handlers are script code).
            self->crashCause = 3;
            // Cause and counter are set before the raise: the handlers can read the cause, and a
            // character that stays stuck has ten more frames before another raise.
            self->stuckFrames = 10;
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->crashed), 0);
            if (!CharacterAlive(self))
                return;
        }
    }
    else
        self->stuckFrames = 10;
    self->lastFrameDistance = self->distance;
}

// --- Variant rules and accessors ----------------------------------------------------------------------

extern "C" bool Skarrow_Character_get_HighJump(Skarrow_Character_t* self, const QorvMethod*)
{
    return VariantRule(NullCheck(self), self->forceHighJump, &Skarrow_MovementVariants_t::highJump) ||
           Skarrow_Character_get_Modified(self, nullptr);
}

extern "C" bool Skarrow_Character_get_QuickLaneChange(Skarrow_Character_t* self, const QorvMethod*)
{
    return VariantRule(NullCheck(self), self->forceQuickLaneChange,
                       &Skarrow_MovementVariants_t::quickLaneChange);
}

extern "C" bool Skarrow_Character_get_AirJump(Skarrow_Character_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_get_AirJump);
    // The character boost power-up grants the air jump while it runs.
    return VariantRule(NullCheck(self), self->forceAirJump, &Skarrow_MovementVariants_t::airJump) ||
           Skarrow_CharacterBoostPowerup_Statics(QORV_CLASS("Skarrow.CharacterBoostPowerup"))->active;
}

extern "C" bool Skarrow_Character_get_CurvedFall(Skarrow_Character_t* self, const QorvMethod*)
{
    return VariantRule(NullCheck(self), self->forceCurvedFall, &Skarrow_MovementVariants_t::curvedFall);
}

extern "C" bool Skarrow_Character_get_HoverFall(Skarrow_Character_t* self, const QorvMethod*)
{
    return VariantRule(NullCheck(self), self->forceHoverFall, &Skarrow_MovementVariants_t::hoverFall);
}

// TryJump sets airJumpAvailable on a jump from the ground and clears it on an air jump, so it
// grants one air jump for each ground jump. The rule is asked first; the flag alone is not enough.
extern "C" bool Skarrow_Character_get_CanAirJump(Skarrow_Character_t* self, const QorvMethod*)
{
    return Skarrow_Character_get_AirJump(self, nullptr) && self->airJumpAvailable;
}

// The lane change routine sets the direction in its first step and zeroes it when the target lane
// is reached.
extern "C" bool Skarrow_Character_get_IsChangingLane(Skarrow_Character_t* self, const QorvMethod*)
{
    return NullCheck(self)->laneChangeDirection != 0;
}

// Based on lane, which changes at the end of a lane change, so during the move this still gives
// the offset of the lane being left. The position in between is in laneOffset.
extern "C" float Skarrow_Character_get_LaneOffsetOfLane(Skarrow_Character_t* self, const QorvMethod*)
{
    return 20.0f * float(NullCheck(self)->lane);
}

extern "C" int32_t Skarrow_Character_get_Lane(Skarrow_Character_t* self, const QorvMethod*)
{
    return NullCheck(self)->lane;
}

extern "C" void Skarrow_Character_set_Lane(Skarrow_Character_t* self, int32_t value, const QorvMethod*)
{
    SetLane(NullCheck(self), value);
}

// --- Lanes ------------------------------------------------------------------------------------------

extern "C" void Skarrow_Character_MoveLeft(Skarrow_Character_t* self, const QorvMethod*)
{
    Skarrow_Character_ChangeLane(self, -1, nullptr);
}

extern "C" void Skarrow_Character_MoveRight(Skarrow_Character_t* self, const QorvMethod*)
{
    Skarrow_Character_ChangeLane(self, 1, nullptr);
}

// Lane 1 is the centre, and there nothing happens, not even the LaneHeld event.
extern "C" void Skarrow_Character_MoveTowardCentre(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->lane == 0)
        Skarrow_Character_ChangeLane(self, 1, nullptr);
    else if (self->lane == 2)
        Skarrow_Character_ChangeLane(self, -1, nullptr);
}

// The difference serves as the direction: from lane 0 to lane 2 it is 2, and the routine then
// covers both lanes in one move that takes twice the single-lane duration. For the current lane it
// is 0, which starts no change but still raises LaneHeld.
extern "C" void Skarrow_Character_MoveToLane(Skarrow_Character_t* self, int32_t lane, const QorvMethod*)
{
    Skarrow_Character_ChangeLane(self, lane - NullCheck(self)->lane, nullptr);
}

extern "C" void Skarrow_Character_ChangeLane(Skarrow_Character_t* self, int32_t direction, const QorvMethod*)
{
    NullCheck(self);
    CharacterFindNeighbours(self);
    const bool quick = Skarrow_Character_get_QuickLaneChange(self, nullptr);
    // This duration is the time for one lane. The routine multiplies it by the number of lanes to
    // cover.
    Skarrow_Character_StartLaneChange(self, direction, runrules::LaneChangeDuration(SessionSpeed(self), quick),
                                      nullptr);
}

extern "C" void Skarrow_Character_StartLaneChange(Skarrow_Character_t* self, int32_t direction,
                                                  float duration, const QorvMethod*)
{
    NullCheck(self);
    // LaneHeld tells how long the character kept its lane (its handlers are script code).
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    const int32_t id = CharacterIdOf(self);
    // The cast drops the fraction: a lane kept for 3.9 seconds is reported as 3.
    SkarrowCharacterRaiseLaneHeld(self, int32_t(now - self->lastLaneChangeTime));
    if (!CharacterStill(self, id))
        return;
    // The time is stored before the direction is looked at, so a call with direction 0 and a
    // queued change also restart the count of seconds.
    self->lastLaneChangeTime = now;
    if (direction == 0)
        return;
    // A second request in the direction of the running change waits until that change ends. There
    // is one slot, so further requests overwrite it and do not add up. The opposite direction is
    // not queued: it passes on and replaces the running routine at once.
    if (direction == self->laneChangeDirection)
    {
        self->queuedLaneChange = direction;
        return;
    }
    // The routine's first step runs at once and raises LaneChangeStarted (script code).
    Skarrow_Character_RunLaneChange(self, direction, duration, nullptr);
    // The lean is raised for quick lane changes alone, and not while a jetpack is active. The
    // liveness test must come first because the rule reads fields of the character.
    if (!CharacterStill(self, id) || !Skarrow_Character_get_QuickLaneChange(self, nullptr))
        return;
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (CharacterAlive(jetpack) && jetpack->isActive)
        return;
    Skarrow_Character_RaiseLaneLean(self, Vector3f(direction < 0 ? -20.0f : 20.0f, 0.0f, 1.0f), nullptr);
}

extern "C" void Skarrow_Character_RunLaneChange(Skarrow_Character_t* self, int32_t direction, float duration,
                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_RunLaneChange);
    NullCheck(self);
    // This ends all coroutines of the character, not just an earlier lane change. It keeps two
    // lane changes from writing laneOffset and modelYaw in the same frame, but routines started by
    // ReturnToStartLane or ForceJump stop here as well.
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                       nullptr);
    auto* routine = qorv::codegen::New<Skarrow_LaneChangeRoutine_t>(QORV_CLASS("Skarrow.LaneChangeRoutine"));
    Skarrow_LaneChangeRoutine_ctor(routine, self, direction, duration, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Keeps the session's speed at the moment of contact in contactSpeed. ClearObstacleContact puts
// the minimum speed of the settings there instead, when the session has settings.
extern "C" void Skarrow_Character_SetObstacleContact(Skarrow_Character_t* self, int32_t kind,
                                                     const QorvMethod*)
{
    NullCheck(self)->obstacleKind = kind;
    if (CharacterAlive(self->session))
        self->session->contactSpeed = self->session->speed;
}

extern "C" void Skarrow_Character_ClearObstacleContact(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self)->obstacleKind = 0;
    if (CharacterAlive(self->session) && self->session->speedSettings != nullptr)
        self->session->contactSpeed = self->session->speedSettings->minSpeed;
}

// The contact handling records the stumble; the pursuer and the statistics follow with their own
// classes.
// Counted unless skipStatistics; the jetpack is immune; the handlers are script code, so the
// character is looked up again after the raise.
extern "C" void Skarrow_Character_Stumble(Skarrow_Character_t* self, int32_t source, int32_t horizontal,
                                          int32_t vertical, QorvString* sourceName, bool noChase,
                                          bool skipStatistics, const QorvMethod*)
{
    NullCheck(self);
    if (!skipStatistics)
    {
        ++self->stumbles;
        const int32_t counted = CharacterIdOf(self);
        Skarrow_GameStats_CountHit(CharacterStats(), nullptr);
        Skarrow_Character_CountHitEvent(source, nullptr);
        if (!CharacterStill(self, counted))
            return;
    }
    // Recorded before the jetpack test, so the last stumble is up to date even when an active
    // jetpack suppresses the event and the pursuer.
    self->lastStumbleSource = source;
    self->lastStumbleHorizontal = horizontal;
    self->lastStumbleVertical = vertical;
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (CharacterAlive(jetpack) && jetpack->isActive)
        return;
    const int32_t id = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->stumbled), source, horizontal, vertical,
                                       sourceName, noChase);
    if (!CharacterAlive(self) ||
        VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr) != id)
        return;
    // With noChase the stumbled mode is skipped, but the pursuer is still told, with the flag
    // passed along.
    if (!noChase)
        Skarrow_Character_EnterStumbledMode(self, VexelEngine_Time_get_time_Wrapper(nullptr), nullptr);
    // The pursuer comes close and falls back `pursuerTime` seconds later.
    Skarrow_Character_AlertPursuer(self, noChase, nullptr);
}

// A type 3 obstacle is counted twice: in the shared counter for types 2 and 3 and in its own.
// Types other than 1, 2 and 3 count nothing.
extern "C" void Skarrow_Character_CountObstacleEvent(int32_t type, const QorvMethod*)
{
    Skarrow_GameStats_t* stats = CharacterStats();
    if (type == 1)
        Skarrow_GameStats_CountObstacleType1(stats, nullptr);
    else if (type == 2 || type == 3)
        Skarrow_GameStats_CountObstacleType2Or3(stats, nullptr);
    if (type == 3)
        Skarrow_GameStats_CountObstacleType3(stats, nullptr);
}

// Stumble passes its source as the type. A change past the outer lane stumbles with source 2 and
// so raises the type 2 counter by one through its getter and setter. Types other than 0, 1 and 2
// are ignored.
extern "C" void Skarrow_Character_CountHitEvent(int32_t type, const QorvMethod*)
{
    Skarrow_GameStats_t* stats = CharacterStats();
    if (type == 0)
        Skarrow_GameStats_CountHitType0(stats, nullptr);
    else if (type == 1)
        Skarrow_GameStats_CountHitType1(stats, nullptr);
    else if (type == 2)
        Skarrow_GameStats_set_HitType2(stats, Skarrow_GameStats_get_HitType2(stats, nullptr) + 1, nullptr);
}

// Puts the character on the start lane at distance 0 with no jump, roll, probe or obstacle contact
// left over. Neighbours are looked up first because clearing the contact writes to the session.
extern "C" void Skarrow_Character_ResetForRun(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    CharacterFindNeighbours(self);
    self->crashCause = 0;
    Skarrow_Character_Recover(self, nullptr);
    Skarrow_Character_ClearObstacleContact(self, nullptr);
    self->laneChangeSideMode = 0;
    // Lane, target lane, offset and progress are set together, since the next lane change starts
    // from all of them. With start lane 1 they become 1, 1, 20 and 1.
    SetLane(self, self->startLane);
    self->targetLane = self->startLane;
    self->laneOffset = 20.0f * float(self->startLane);
    self->laneProgress = float(self->lane);
    self->distance = 0.0f;
    self->laneChangeDirection = 0;
    self->queuedLaneChange = 0;
    // The full collider is restored before the character is placed, so the downward move below
    // collides with the standing shape.
    if (self->smallCollider)
        Skarrow_Character_OnSmallColliderChanged(self, false, nullptr);
    self->smallCollider = false;
    if (CharacterAlive(self->controller))
    {
        Vector3f point = Skarrow_TrackLayout_GetTrackPoint(self->laneOffset, self->distance, nullptr);
        // The character is put 5 above the track point and then moved down by 5 through the
        // controller, so collision decides where it comes to rest. The move can destroy it, in
        // which case the rest of the reset is skipped.
        point.y += 5.0f;
        VexelEngine_Transform_t* transform = VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(self->controller), nullptr);
        VexelEngine_Transform_set_position(transform, point, nullptr);
        if (!ControllerMove(self, Vector3f(0.0f, -5.0f, 0.0f)))
            return;
    }
    self->verticalVelocity = 0.0f;
    self->hasActiveArc = false;
    self->jumpHeight = self->baseJumpHeight;
    self->jumpQueued = false;
    self->isJumping = false;
    self->isRolling = false;
    self->probeActive = false;
    self->ceilingBlocked = false;
    self->ceilingReached = true;
    self->groundHeight = 0.0f;
}

// Ends the motion with a small hop: lane fields and distance stay as they are, while falls, arcs
// and ceiling blocks are dropped.
extern "C" void Skarrow_Character_StopMotion(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    CharacterFindNeighbours(self);
    self->crashCause = 0;
    Skarrow_Character_ClearObstacleContact(self, nullptr);
    const int32_t id = CharacterIdOf(self);
    SkarrowCharacterRaiseMotionStopped(self);
    if (!CharacterStill(self, id))
        return;
    Skarrow_Character_Recover(self, nullptr);
    self->isFalling = false;
    self->isJumping = true;
    // A hop to height 15 without an arc; at gravity 200 the velocity is the root of 2 * 15 * 200,
    // about 77.5.
    self->verticalVelocity = Skarrow_Character_GetJumpVelocity(self, 15.0f, nullptr);
    self->hasActiveArc = false;
    if (self->ceilingBlocked && CharacterAlive(self->controller))
    {
        const VexelEngine_Bounds_t bounds = VexelEngine_Collider_get_bounds(
            reinterpret_cast<VexelEngine_Collider_t*>(self->controller), nullptr);
        // The extent is half the size of the bounds, so centre minus extent is the controller's
        // lower edge. With the edge at 3 and ceilingHeight at 10 the move is -7, that is,
        // downward.
        const float bottom = bounds.m_Center.y - bounds.m_Extent.y;
        if (bottom < self->ceilingHeight &&
            !ControllerMove(self, Vector3f(0.0f, bottom - self->ceilingHeight, 0.0f)))
            return;
    }
    self->ceilingBlocked = false;
    self->ceilingReached = true;
}

// The lane fields take the start lane at once, while laneOffset and distance are eased there by
// the routine. Code that reads the lane during the return therefore already sees the start lane.
extern "C" void Skarrow_Character_ReturnToStartLane(Skarrow_Character_t* self, float duration,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_ReturnToStartLane);
    NullCheck(self);
    SetLane(self, self->startLane);
    self->targetLane = self->startLane;
    self->laneProgress = float(self->lane);
    self->laneChangeDirection = 0;
    self->queuedLaneChange = 0;
    auto* routine =
        qorv::codegen::New<Skarrow_ReturnToStartRoutine_t>(QORV_CLASS("Skarrow.ReturnToStartRoutine"));
    Skarrow_ReturnToStartRoutine_ctor(routine, self, duration, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_ReturnToStartRoutine_ctor(Skarrow_ReturnToStartRoutine_t* self,
                                                  Skarrow_Character_t* owner, float duration,
                                                  const QorvMethod*)
{
    NullCheck(self);
    self->owner = owner;
    self->duration = duration;
    self->state = 0;
}

// Each step yields null; the routine's progress lies in its own fields.
extern "C" QorvObject* Skarrow_ReturnToStartRoutine_get_Current(Skarrow_ReturnToStartRoutine_t* self,
                                                                const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_ReturnToStartRoutine_Reset(Skarrow_ReturnToStartRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the first step, 1 easing, -1 ended. The first step is at t = 0.
extern "C" bool Skarrow_ReturnToStartRoutine_MoveNext(Skarrow_ReturnToStartRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* owner = self->owner;
    // An ended routine and one whose character is gone both stop here, before a field of the
    // character is read.
    if (self->state == -1 || !CharacterAlive(owner))
        return false;
    float t = 0.0f;
    if (self->state == 0)
    {
        // Both flags are set and the controller is switched off before the event, so its handlers
        // already see the character out of play. With the controller off, ApplyMovement shifts the
        // transform directly and FallToGround does nothing.
        owner->isRepositioning = true;
        owner->ignoreHits = true;
        if (CharacterAlive(owner->controller))
            VexelEngine_Collider_set_enabled_Wrapper(
                reinterpret_cast<VexelEngine_Collider_t*>(owner->controller), false, nullptr);
        const int32_t id = CharacterIdOf(owner);
        Skarrow_Character_RaiseReturnStarted(owner, self->duration, nullptr);
        if (!CharacterStill(owner, id))
        {
            self->state = -1;
            return false;
        }
        // Read after the raise, so the easing starts from where the handlers left the character.
        self->startOffset = owner->laneOffset;
        self->startDistance = owner->distance;
        self->state = 1;
    }
    else
    {
        // Unscaled time keeps the return going at the same pace when the game's time scale is
        // changed or 0. With a duration of 0.5 and 0.2 elapsed, t is 0.4; a duration of 0 or less
        // gives 1 and ends the routine on its second step.
        self->elapsed += VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
        t = self->duration > 0.0f ? std::min(1.0f, self->elapsed / self->duration) : 1.0f;
    }
    // From offset 40 back to start lane 1, t = 0.5 gives 30. Distance is eased with the same t, so
    // sideways and lengthwise movement end in the same frame.
    owner->laneOffset =
        VexelEngine_Mathf_SmoothStep(self->startOffset, 20.0f * float(owner->startLane), t, nullptr);
    owner->distance = VexelEngine_Mathf_SmoothStep(self->startDistance, owner->startDistance, t, nullptr);
    if (t < 1.0f)
        return true;
    // The order matters: the controller is back on before the ended event, while ignoreHits is
    // cleared after it, so hits that arise during the handlers are still ignored.
    self->state = -1;
    owner->isRepositioning = false;
    if (CharacterAlive(owner->controller))
        VexelEngine_Collider_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Collider_t*>(owner->controller),
                                                 true, nullptr);
    const int32_t id = CharacterIdOf(owner);
    Skarrow_Character_RaiseReturnEnded(owner, nullptr);
    if (CharacterStill(owner, id))
        owner->ignoreHits = false;
    return false;
}

// --- The lane change routine ------------------------------------------------------------------------

extern "C" void Skarrow_LaneChangeRoutine_ctor(Skarrow_LaneChangeRoutine_t* self, Skarrow_Character_t* owner,
                                               int32_t direction, float duration, const QorvMethod*)
{
    NullCheck(self);
    self->owner = owner;
    self->direction = direction;
    self->duration = duration;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_LaneChangeRoutine_get_Current(Skarrow_LaneChangeRoutine_t* self,
                                                             const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_LaneChangeRoutine_Reset(Skarrow_LaneChangeRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Sets the character's lane position and turn for a fraction t of the change. Nothing is added up
// from step to step, so the result depends on t and the values taken at the start, not on the
// frame rate.
extern "C" void Skarrow_LaneChangeRoutine_Step(Skarrow_LaneChangeRoutine_t* self, float t, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LaneChangeRoutine_Step);
    NullCheck(self);
    Skarrow_Character_t* owner = self->owner;
    if (!CharacterAlive(owner))
        return;
    owner->laneProgress = VexelEngine_Mathf_Lerp(self->start, float(self->target), t, nullptr);
    owner->laneOffset = VexelEngine_Mathf_Lerp(self->startOffset, self->targetOffset, t, nullptr);
    // The turn grows to the middle of the change and fades again. With laneChangeYaw 45 and a move
    // to the right it is 22.5 at t = 0.25, 45 at t = 0.5 and 0 at t = 1. The yaw left by an
    // interrupted change is faded out on top, so the model does not snap.
    const float tent = VexelEngine_Mathf_SmoothStep(0.0f, 1.0f, 1.0f - 2.0f * std::fabs(t - 0.5f), nullptr);
    owner->modelYaw = tent * float(self->direction >= 0 ? 1 : -1) * owner->laneChangeYaw +
                      VexelEngine_Mathf_Lerp(self->startYaw, 0.0f, t, nullptr);
}

// State 0: not started; 1: tweening; -1: ended.
extern "C" bool Skarrow_LaneChangeRoutine_MoveNext(Skarrow_LaneChangeRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* owner = self->owner;
    // The character can be destroyed between two steps, so it is tested at each one before its
    // fields are used.
    if (self->state == -1 || !CharacterAlive(owner))
        return false;
    if (self->state == 0)
    {
        if (self->direction == 0)
        {
            self->state = -1;
            return false;
        }
        owner->laneChangeDirection = self->direction;
        owner->queuedLaneChange = 0;
        // Counted from targetLane, not lane, because lane still holds the old value during a
        // change. On the way from 1 to 2 a request to the left gives target 1, the lane the
        // character came from.
        self->target = owner->targetLane + self->direction;
        self->start = owner->laneProgress;
        self->startOffset = owner->laneOffset;
        self->targetOffset = 20.0f * float(self->target);
        self->startYaw = owner->modelYaw;
        // The way still to go, counted in lanes. When a change from 1 to 2 is turned back at
        // progress 1.5, the span is 0.5, so half the duration is used.
        self->span = std::fabs(float(self->target) - owner->laneProgress);
        // Lanes run from 0 to 2. A target of -1 or 3 moves nothing and leaves targetLane alone; it
        // becomes an obstacle contact of kind 1 and, by side mode, a stumble.
        if (self->target < 0 || self->target >= 3)
        {
            self->state = -1;
            Skarrow_Character_SetObstacleContact(owner, 1, nullptr);
            // Side mode 0 gives a full stumble, with 0 for the left edge and 4 for the right. Mode
            // 1 passes these two values the other way round, asks for no chase and then clears
            // pursuerNear. Other modes leave just the contact.
            if (owner->laneChangeSideMode == 0)
                Skarrow_Character_Stumble(owner, 2, self->target < 0 ? 0 : 4, 1, nullptr, false, false,
                                          nullptr);
            else if (owner->laneChangeSideMode == 1)
            {
                Skarrow_Character_Stumble(owner, 2, self->direction < 1 ? 4 : 0, 1, nullptr, true, false,
                                          nullptr);
                if (CharacterAlive(owner))
                    owner->pursuerNear = false;
            }
            return false;
        }
        const int32_t id = CharacterIdOf(owner);
        Skarrow_Character_RaiseLaneChangeStarted(owner, self->direction > 0, nullptr);
        if (!CharacterStill(owner, id))
        {
            self->state = -1;
            return false;
        }
        // Written only after the handlers of the started event have left the character alive. From
        // here on, a further change counts from this lane.
        owner->targetLane = self->target;
        self->elapsed = 0.0f;
        self->state = 1;
        // The tween's first step is at 0, in this frame.
        Skarrow_LaneChangeRoutine_Step(self, 0.0f, nullptr);
        return true;
    }
    // Span times the time for one lane: half a lane at 0.2 seconds takes 0.1 seconds. A length of
    // 0 gives t = 1, which also avoids a division by 0.
    const float length = self->span * self->duration;
    self->elapsed += VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
    const float t = length > 0.0f ? std::min(1.0f, self->elapsed / length) : 1.0f;
    Skarrow_LaneChangeRoutine_Step(self, t, nullptr);
    if (t < 1.0f)
        return true;
    // Marked as ended before the queued change is started, because RunLaneChange stops this very
    // routine and starts a new one.
    self->state = -1;
    if (!CharacterAlive(owner))
        return false;
    // Only now does the character count as being in the new lane; until here Lane returned the old
    // one.
    SetLane(owner, self->target);
    owner->laneChangeDirection = 0;
    // The queued change starts directly with the same duration per lane, without going through
    // StartLaneChange, so no LaneHeld event is raised for it. The new routine empties the queue in
    // its first step.
    if (owner->queuedLaneChange != 0)
        Skarrow_Character_RunLaneChange(owner, owner->queuedLaneChange, self->duration, nullptr);
    return false;
}

// --- Jumps ------------------------------------------------------------------------------------------

extern "C" float Skarrow_Character_GetJumpVelocity(Skarrow_Character_t* self, float height, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_GetJumpVelocity);
    NullCheck(self);
    // Heights are expected to be 0 or more; a lower one is logged with the character's game object
    // as context.
    if (height < 0.0f)
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(qorv::codegen::NewString("A jump height below 0")),
            reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(self), nullptr)),
            nullptr);
    // The take-off velocity that just reaches the height under constant gravity. Height 20 at
    // gravity 200 gives the root of 8000, about 89.4.
    return std::sqrt(2.0f * height * self->gravity);
}

extern "C" float Skarrow_Character_GetCurrentJumpVelocity(Skarrow_Character_t* self, const QorvMethod*)
{
    return Skarrow_Character_GetJumpVelocity(self, NullCheck(self)->jumpHeight, nullptr);
}

extern "C" float Skarrow_Character_GetJumpDistance(Skarrow_Character_t* self, float speed, float height,
                                                   const QorvMethod*)
{
    // Time in the air is twice the velocity divided by gravity, here multiplied by the speed.
    // Height 20, gravity 200 and speed 100 give about 89.4 units of track.
    return Skarrow_Character_GetJumpVelocity(self, height, nullptr) * 2.0f * speed / NullCheck(self)->gravity;
}

namespace
{
// Sets up a high jump as a curve over the track distance instead of a velocity. ApplyMovement
// follows it until endDistance.
void StartArc(Skarrow_Character_t* self)
{
    const Vector3f p = CharacterPosition(self);
    const float v = Skarrow_Character_GetJumpVelocity(self, self->highJumpHeight, nullptr);
    // For height 40, gravity 200 and speed 100 the velocity is about 126.5 and the full flight
    // 126.5 long; the factor 0.5 shortens the arc to about 63.2. The length is fixed here, so a
    // later change of speed alters the time of the jump, not its reach.
    const float length = 2.0f * SessionSpeed(self) * v / self->gravity * self->arcLengthFactor;
    self->activeArc.startDistance = p.z;
    self->activeArc.length = length;
    self->activeArc.endDistance = p.z + length;
    self->activeArc.startHeight = p.y;
    self->hasActiveArc = true;
    // The arc dictates the height from here on, so no earlier velocity may remain for the moment
    // the arc ends.
    self->verticalVelocity = 0.0f;
}

// Arms the probe that UpdateVertical carries out, for surface kind 0 alone. The first ray comes
// one interval later: started at distance 120 with an interval of 10, it is due beyond 130.
void StartProbe(Skarrow_Character_t* self)
{
    if (SurfaceKind(self) != 0)
        return;
    self->probeActive = true;
    self->probeHit = false;
    self->nextProbeDistance = self->distance + self->probeInterval;
}

void LeaveGround(Skarrow_Character_t* self)
{
    // Has to run before isJumping is set below. It drops a ceiling block that an earlier jump
    // already reached; a block set while the character was on the ground stays for the jump that
    // starts now.
    if (self->isJumping && self->ceilingReached)
        self->ceilingBlocked = false;
    if (self->isRolling)
        Skarrow_Character_EndRoll(self, nullptr);
    // Each take-off gets a fresh fall assist, and clearing hoverEnded lets the hover-ended event
    // be raised again in this jump.
    self->fallTime = 0.0f;
    self->hoverEnded = false;
    self->isFalling = false;
    self->isJumping = true;
    // The grounded value's handlers are script code: the callers look the character up again.
    Skarrow_ObservableValue_1_set_Value_Boolean(self->isGrounded, false, nullptr);
}
} // namespace

// Tries a ground jump, then an air jump. When neither is possible and the character is on its way
// down, the request is kept in jumpQueued, which JumpOnLandingIfQueued redeems on the ground.
extern "C" void Skarrow_Character_TryJump(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    CharacterFindNeighbours(self);
    // The grace after running off an edge: not in a jump, and downward velocity still below 30.
    // Under plain gravity of 200 that lasts about 0.15 seconds. An upward velocity rules it out,
    // and high ground switches it off in the next line.
    const bool coyote = !self->isJumping && self->coyoteMinVelocity < self->verticalVelocity &&
                        self->verticalVelocity <= 0.0f;
    const bool canJump = ControllerGrounded(self) || (coyote && !HighGround(self));
    if (canJump)
    {
        LeaveGround(self);
        if (!CharacterAlive(self))
            return;
        self->airJumpAvailable = true;
        if (Skarrow_Character_get_HighJump(self, nullptr))
        {
            // Undoes the 18 that an earlier air jump may have left in highJumpHeight; StartArc
            // reads this field.
            self->highJumpHeight = self->savedHighJumpHeight;
            StartArc(self);
        }
        else
            self->verticalVelocity = Skarrow_Character_GetJumpVelocity(self, self->jumpHeight, nullptr);
        StartProbe(self);
        Skarrow_Character_RaiseJumped(
            self, Skarrow_Character_get_HighJump(self, nullptr) ? self->highJumpHeight : self->baseJumpHeight, false,
            nullptr);
        // The jump is counted after the event, and from the raise on nothing of the character is
        // touched, since the handlers may have destroyed it.
        Skarrow_GameStats_CountJump(CharacterStats(), nullptr);
    }
    else if (Skarrow_Character_get_CanAirJump(self, nullptr))
    {
        LeaveGround(self);
        if (!CharacterAlive(self))
            return;
        // Spent before the event is raised, so a handler that asks for another jump finds no air
        // jump left.
        self->airJumpAvailable = false;
        const int32_t id = CharacterIdOf(self);
        Skarrow_Character_RaiseAirJumped(self, nullptr);
        if (!CharacterStill(self, id))
            return;
        if (Skarrow_Character_get_HighJump(self, nullptr))
        {
            // A high jump from the air rises 18 above its starting point, not the full height of
            // one from the ground. The value stays until the next high jump from the ground
            // restores it.
            self->highJumpHeight = 18.0f;
            StartArc(self);
        }
        else
            self->verticalVelocity = Skarrow_Character_GetJumpVelocity(self, self->jumpHeight, nullptr);
        StartProbe(self);
    }
    else if (self->verticalVelocity < 0.0f)
        self->jumpQueued = true;
}

// Raises jumpHeight for the length of one TryJump call; at gravity 200 the velocity is then 200.
// It takes effect on jumps by velocity, since the high jump's arc uses highJumpHeight. If no jump
// is possible, the height is put back all the same.
extern "C" void Skarrow_Character_SuperJump(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    const float saved = self->jumpHeight;
    self->jumpHeight = 100.0f;
    Skarrow_Character_TryJump(self, nullptr);
    if (CharacterAlive(self))
        self->jumpHeight = saved;
}

// Jumps without asking for ground, grace or an air jump. With raiseEvent false the jump is neither
// announced nor counted. The character is tested after each step that runs script code, because
// the following ones use it.
extern "C" void Skarrow_Character_ForceJump(Skarrow_Character_t* self, float height, bool boosted, bool raiseEvent,
                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_ForceJump);
    NullCheck(self);
    self->verticalVelocity = Skarrow_Character_GetJumpVelocity(self, height, nullptr);
    if (self->isRolling)
        Skarrow_Character_EndRoll(self, nullptr);
    if (!CharacterAlive(self))
        return;
    self->isFalling = false;
    self->isJumping = true;
    Skarrow_ObservableValue_1_set_Value_Boolean(self->isGrounded, false, nullptr);
    if (!CharacterAlive(self))
        return;
    if (raiseEvent)
    {
        Skarrow_Character_RaiseJumped(self, height, boosted, nullptr);
        Skarrow_GameStats_CountJump(CharacterStats(), nullptr);
    }
    if (!CharacterAlive(self))
        return;
    auto* routine = qorv::codegen::New<Skarrow_PostJumpRoutine_t>(QORV_CLASS("Skarrow.PostJumpRoutine"));
    Skarrow_PostJumpRoutine_ctor(routine, self, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_Character_JumpOnLandingIfQueued(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (ControllerGrounded(self) && self->jumpQueued)
    {
        // The flag is cleared after the call, so one request leads to one attempt on landing and
        // does not come back if that attempt was queued anew.
        Skarrow_Character_TryJump(self, nullptr);
        if (CharacterAlive(self))
            self->jumpQueued = false;
    }
}

// --- Rolls ------------------------------------------------------------------------------------------

extern "C" void Skarrow_Character_Roll(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    CharacterFindNeighbours(self);
    if (self->isRolling)
        return;
    // Marks the fall assist as used up: UpdateVertical compares fallTime with fallAssistDuration,
    // and neither the curved fall nor the hover then replaces the downward velocity set below.
    self->fallTime = self->fallAssistDuration;
    // Without this, ApplyMovement would keep the character on the arc and ignore the velocity.
    self->hasActiveArc = false;
    if (!self->smallCollider)
    {
        self->smallCollider = true;
        Skarrow_Character_OnSmallColliderChanged(self, true, nullptr);
    }
    // A roll in the air pulls the character down: by 250 on high ground, else by as much as a jump
    // would lift it, about 89.4 for height 20.
    self->verticalVelocity =
        HighGround(self) ? -250.0f : -Skarrow_Character_GetJumpVelocity(self, self->jumpHeight, nullptr);
    self->isRolling = true;
    self->jumpQueued = false;
    // Copied before the raise, whose handlers may change the lane or destroy the character. The
    // counting below uses this copy alone.
    const int32_t lane = self->lane;
    Skarrow_Character_RaiseRolled(self, nullptr);
    // The roll counts in the lane it started in.
    Skarrow_GameStats_t* stats = CharacterStats();
    Skarrow_GameStats_CountRoll(stats, nullptr);
    if (lane == 0)
        Skarrow_GameStats_CountRollInLane0(stats, nullptr);
    else if (lane == 1)
        Skarrow_GameStats_CountRollInLane1(stats, nullptr);
    else if (lane == 2)
        Skarrow_GameStats_CountRollInLane2(stats, nullptr);
}

extern "C" void Skarrow_Character_OnSmallColliderChanged(Skarrow_Character_t* self, bool small,
                                                         const QorvMethod*)
{
    NullCheck(self);
    if (!CharacterAlive(self->controller))
        return;
    if (small)
    {
        // Height 4 around a centre at 2 covers 0 to 4 above the character's origin, so the small
        // collider keeps its feet on the ground. The full shape comes back from the values saved
        // in Awake.
        VexelEngine_CharacterController_set_height_Wrapper(self->controller, 4.0f, nullptr);
        VexelEngine_CharacterController_set_center(
            self->controller, Vector3f(0.0f, 2.0f, self->savedControllerCenter.z), nullptr);
    }
    else
    {
        VexelEngine_CharacterController_set_height_Wrapper(self->controller, self->savedControllerHeight,
                                                           nullptr);
        VexelEngine_CharacterController_set_center(self->controller, self->savedControllerCenter, nullptr);
    }
}

// Gives back the full collider; isRolling is left to the caller, and StopRoll clears it. Both
// moves can run script code, so callers test the character afterwards.
extern "C" void Skarrow_Character_EndRoll(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The lift keeps the growing collider out of the ground.
    const bool enabled = ControllerEnabled(self);
    if (enabled && !ControllerMove(self, Vector3f(0.0f, 2.0f, 0.0f)))
        return;
    if (self->smallCollider)
    {
        self->smallCollider = false;
        Skarrow_Character_OnSmallColliderChanged(self, false, nullptr);
    }
    // Takes back the lift of 2. The enabled state was read once at the top, so raising and
    // lowering go together.
    if (enabled)
        ControllerMove(self, Vector3f(0.0f, -2.0f, 0.0f));
}

extern "C" void Skarrow_Character_StopRoll(Skarrow_Character_t* self, const QorvMethod*)
{
    Skarrow_Character_EndRoll(self, nullptr);
    if (CharacterAlive(self))
        self->isRolling = false;
}

// --- The per-frame steps ------------------------------------------------------------------------------

namespace
{
// Exact, case-sensitive comparison. The length passed in must be that of the literal: "CrashTop"
// has 8 units and "CrashTopSide" 12, and the length test keeps the longer tag from matching the
// shorter one.
bool HasTag(VexelEngine_Collider_t* collider, const char16_t* tag, int32_t length)
{
    if (!CharacterAlive(collider))
        return false;
    QorvString* own = VexelEngine_Component_get_tag(reinterpret_cast<VexelEngine_Component_t*>(collider), nullptr);
    return own != nullptr && own->length == length &&
           std::char_traits<char16_t>::compare(own->chars, tag, size_t(length)) == 0;
}

// The surfaces the landing probe counts: the crash-top and crash-top-side obstacles.
bool IsProbeSurface(VexelEngine_Collider_t* collider)
{
    return HasTag(collider, u"CrashTop", 8) || HasTag(collider, u"CrashTopSide", 12);
}

// Off the ground the ground height only rises: to a surface of the ground layer up to 50 below
// the character, then part of the way toward one up to 50 ahead (the nearer, the more).
void RaiseAirborneGroundHeight(Skarrow_Character_t* self, const Vector3f& from)
{
    constexpr float kReach = 50.0f;
    // Bit 8 alone is set, so the rays meet layer 8 and nothing else.
    const int32_t mask = 1 << 8;
    VexelEngine_RaycastHit_t hit{};
    if (VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef_Single_Int32_VexelEngine_QueryTriggerInteraction(
            from, Vector3f(0.0f, -1.0f, 0.0f), &hit, kReach, mask, VexelEngine_QueryTriggerInteraction_Ignore,
            nullptr) &&
        hit.m_Point.y > self->groundHeight)
        self->groundHeight = hit.m_Point.y;
    // Cleared so that nothing of the downward hit is left when the forward ray is evaluated.
    hit = VexelEngine_RaycastHit_t{};
    if (VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef_Single_Int32_VexelEngine_QueryTriggerInteraction(
            from, Vector3f(0.0f, 0.0f, 1.0f), &hit, kReach, mask, VexelEngine_QueryTriggerInteraction_Ignore,
            nullptr) &&
        hit.m_Point.y > self->groundHeight)
        self->groundHeight = VexelEngine_Mathf_Lerp(self->groundHeight, hit.m_Point.y,
                                                    (1.0f - hit.m_Distance / kReach) * 0.25f, nullptr);
}
} // namespace

// Works out the vertical velocity for the frame and the changes between ground, jump and fall;
// ApplyMovement turns the velocity into a move. The events on the way run script code, so the id
// taken at the top is compared after them.
extern "C" void Skarrow_Character_UpdateVertical(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    CharacterFindNeighbours(self);
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    const int32_t id = CharacterIdOf(self);
    // The downward velocity is part of the test: right after a jump by velocity the controller can
    // still report ground, and without it the character would land at once.
    if (self->verticalVelocity < 0.0f && ControllerGrounded(self))
    {
        const int32_t surface = SurfaceKind(self);
        // The event needs a hit recorded by the probe and surface kind 0 on landing. After that
        // the probe ends, except on surface kind 4, where it goes on.
        if (self->probeActive && self->probeHit && surface == 0)
        {
            Skarrow_Character_RaiseLandedAfterProbe(self, nullptr);
            if (!CharacterStill(self, id))
                return;
        }
        if (surface != 4)
            self->probeActive = false;
        Skarrow_ObservableValue_1_set_Value_Boolean(self->isGrounded, true, nullptr);
        if (!CharacterStill(self, id))
            return;
        // Running on level ground passes through the landing branch too, so the landed event
        // depends on a jump or fall having been under way.
        if (self->isJumping || self->isFalling)
        {
            // Remembered before the flags are cleared, because the landing is counted for falls
            // alone. The flags are cleared before the event, so its handlers see a character that
            // has landed and may start a new jump.
            const bool fell = self->isFalling;
            self->ceilingBlocked = false;
            self->ceilingReached = true;
            self->isFalling = false;
            self->isJumping = false;
            Skarrow_Character_RaiseLanded(self, nullptr);
            if (fell)
                Skarrow_GameStats_CountLanding(CharacterStats(), nullptr);
            if (!CharacterStill(self, id))
                return;
        }
        // Gravity is added again further down, so a running character leaves this method with a
        // small downward velocity: -4 at gravity 200 and a frame of 0.02. That presses it to the
        // ground and lets the next frame enter this branch again.
        self->verticalVelocity = 0.0f;
    }
    else if (self->probeActive && self->nextProbeDistance < self->distance)
    {
        // The landing probe: a surface of the crash-top kinds anywhere under the character.
        VexelEngine_RaycastHit_t hit{};
        if (VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef(
                CharacterPosition(self), Vector3f(0.0f, -1.0f, 0.0f), &hit, nullptr) &&
            IsProbeSurface(VexelEngine_RaycastHit_get_collider(&hit, nullptr)))
            self->probeHit = true;
        // Advances from the planned distance, not the present one: a ray due at 130 and cast at
        // 133 is followed by one due at 140, so the spacing does not drift.
        self->nextProbeDistance += self->probeInterval;
    }
    float g = self->gravity;
    bool applyGravity = true;
    if (self->isFalling)
    {
        // The curved fall has precedence when both fall rules are on. For the length of the assist
        // the velocity is set outright and gravity left out: scale 0.01 at half time without a
        // curve gives 0.005. Afterwards fallAssistScale takes the place of gravity.
        if (Skarrow_Character_get_CurvedFall(self, nullptr))
        {
            if (self->fallTime < self->fallAssistDuration)
            {
                const float curve =
                    self->fallAssistCurve != nullptr
                        ? VexelEngine_AnimationCurve_Evaluate_Wrapper(
                              self->fallAssistCurve, self->fallTime / self->fallAssistDuration, nullptr)
                        : self->fallTime / self->fallAssistDuration;
                self->verticalVelocity = self->fallAssistScale * curve;
                self->fallTime += delta;
                applyGravity = false;
            }
            else
                g = self->fallAssistScale;
        }
        else if (Skarrow_Character_get_HoverFall(self, nullptr))
        {
            // The hover holds the height for fallAssistDuration, then raises its event a single
            // time, guarded by hoverEnded, and normal gravity takes over.
            if (self->fallTime < self->fallAssistDuration)
            {
                self->verticalVelocity = 0.0f;
                self->fallTime += delta;
                applyGravity = false;
            }
            else if (!self->hoverEnded)
            {
                self->hoverEnded = true;
                SkarrowCharacterRaiseHoverEnded(self);
                if (!CharacterStill(self, id))
                    return;
            }
        }
    }
    if (applyGravity)
        self->verticalVelocity -= g * delta;
    // A fall starts when the velocity drops below the threshold off the ground: with -1 and
    // gravity 200, one frame of 0.02 from rest gives -4 and is enough. A jump past its top also
    // enters this state; a roll does not.
    if (!ControllerGrounded(self) && !self->isFalling && self->verticalVelocity < self->fallThreshold &&
        !self->isRolling)
    {
        self->isFalling = true;
        const int32_t falling = CharacterIdOf(self);
        Skarrow_ObservableValue_1_set_Value_Boolean(self->isGrounded, false, nullptr);
        if (!CharacterStill(self, falling))
            return;
        Skarrow_Character_RaiseFallStarted(self, nullptr);
    }
}

// Carries out the frame's movement: the vertical step from velocity, ceiling or arc, the forward
// step from the session's speed, and the sideways position from laneOffset. Afterwards it reads
// back where the character really ended up.
extern "C" void Skarrow_Character_ApplyMovement(Skarrow_Character_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_ApplyMovement);
    NullCheck(self);
    CharacterFindNeighbours(self);
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    const Vector3f p = CharacterPosition(self);
    const float step = SessionSpeed(self) * delta;
    Vector3f m{0.0f, self->verticalVelocity * delta, 0.0f};
    bool ceilingPath = false;
    if (self->isJumping && self->ceilingBlocked)
    {
        ceilingPath = true;
        // Under a blocked ceiling upward movement is cut to 0 while downward movement passes.
        // Setting ceilingReached allows the next take-off to drop the block.
        if (self->verticalVelocity >= 0.0f)
            m.y = 0.0f;
        self->ceilingReached = true;
    }
    const float newDistance = self->distance + step;
    if (self->isJumping && self->hasActiveArc)
    {
        // On an arc the step is the wanted height minus the present one, so errors do not add up.
        // With start height 0, height 40 and the middle of the arc the wanted height is 40; from
        // 38 the step is 2. The velocity is not used.
        if (self->distance < self->activeArc.endDistance)
            m.y = ceilingPath ? 0.0f
                              : self->activeArc.startHeight +
                                    EvaluateArcCurve(self->highJumpCurve,
                                                     (newDistance - self->activeArc.startDistance) /
                                                         self->activeArc.length) *
                                        self->highJumpHeight -
                                    p.y;
        else
        {
            // Past its end the arc is dropped and the character falls from rest under gravity,
            // starting with the next update.
            self->hasActiveArc = false;
            self->verticalVelocity = 0.0f;
            m.y = 0.0f;
        }
    }
    const Vector3f target = Skarrow_TrackLayout_GetTrackPoint(self->laneOffset, newDistance, nullptr);
    // In x and z the motion is the whole gap between the present position and the track point, so
    // a sideways drift is corrected in the next frame.
    const Vector3f motion{m.x + target.x - p.x, m.y + target.y, m.z + target.z - p.z};
    // Without an enabled controller, as during the return to the start lane, the transform is
    // shifted directly. The vertical step m.y is left out there, so neither gravity nor an arc
    // moves the character.
    if (ControllerEnabled(self))
    {
        if (!ControllerMove(self, motion))
            return;
    }
    else
    {
        VexelEngine_Transform_t* transform = CharacterTransform(self);
        Vector3f moved = VexelEngine_Transform_get_position(transform, nullptr);
        moved.x += target.x - p.x;
        moved.y += target.y;
        moved.z += target.z - p.z;
        VexelEngine_Transform_set_position(transform, moved, nullptr);
    }
    // Taken from the real position, not from newDistance. A character held up by an obstacle keeps
    // its distance, and that is what the stuck check in Update looks for.
    self->distance = CharacterPosition(self).z;
    if (ControllerGrounded(self))
    {
        VexelEngine_RaycastHit_t hit{};
        // Cast from the position before the move and no further than 2 down. The skin width is
        // added to the height found; without a hit the last ground height stays.
        if (VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef_Single(
                p, Vector3f(0.0f, -1.0f, 0.0f), &hit, 2.0f, nullptr))
            self->groundHeight = hit.m_Point.y + self->savedSkinWidth;
    }
    else
        RaiseAirborneGroundHeight(self, p);
    self->movedThisFrame = true;
}

extern "C" void Skarrow_Character_FallToGround(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!ControllerEnabled(self))
        return;
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // Upward velocity is cut off at once: 50 becomes 46 by gravity and then 0, and later frames of
    // 0.02 give -4, -8 and so on. The move has no forward or sideways part.
    self->verticalVelocity = std::min(0.0f, self->verticalVelocity - self->gravity * delta);
    ControllerMove(self, Vector3f(0.0f, self->verticalVelocity * delta, 0.0f));
}

// --- Roofs -------------------------------------------------------------------------------------------

extern "C" bool Skarrow_Character_get_IsUnderRoof(Skarrow_Character_t* self, const QorvMethod*)
{
    return NullCheck(self)->roofTriggers > 0;
}

// The count and the entries are reset together, so IsUnderRoof turns false and no collider stays
// referenced. The array itself is kept for reuse, and one that does not exist yet is skipped.
extern "C" void Skarrow_Character_ClearRoofColliders(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self)->roofTriggers = 0;
    if (QorvArray* roofs = self->roofColliders)
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(roofs); ++i)
            qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(roofs, i) = nullptr;
}
