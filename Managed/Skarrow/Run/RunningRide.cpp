// The running ride and its routine (RunningRide.decl), on the rules of RunRules.h.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/RunningRoutine.h"
#include "Skarrow/StumbledHandler.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/RaycastHit.h"
#include "Skarrow/TrackRoute.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/RunningRide.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Drives the character while it runs on foot, from swipes, a per-frame routine, and crash, stumble
// and surface handling. Swipes act on the character at once, while Skarrow_RunningRoutine_MoveNext
// advances speed, vertical motion, movement and landing in that order each step. The decisions
// come from runrules as plain flags, which are copied in from the ride and the routine and written
// back afterwards. The ride holds the state that outlives a routine: the hand-over flags, the
// surface kind and the recent obstacle tops. Engine objects can be destroyed while pointers to
// them remain, so liveness is tested before use and not just null.
bool RunningAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The scene's character, looked up again after every call into script code.
Skarrow_Character_t* RunningCharacter()
{
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // A destroyed character comes back as a plain null, so callers need only a null test. The
    // result holds until the next call that can run script code.
    return RunningAlive(character) ? character : nullptr;
}

// Expects a live character. A missing or destroyed controller counts as not grounded, so
// MarkAirborne then reports Air and a queued jump does not count as being on the ground.
bool RunningControllerGrounded(Skarrow_Character_t* character)
{
    return RunningAlive(character->controller) &&
           VexelEngine_CharacterController_get_isGrounded_Wrapper(character->controller, nullptr);
}
} // namespace

extern "C" void Skarrow_RunningRide_ctor(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->cameraOffset = Vector3f(0.0f, 33.0f, -33.0f);
    self->lookAtHeight = 20.0f;
    self->fieldOfView = 68.0f;
    // Bounds the list that RecordSurface keeps. The array itself is not created here but on the
    // first recorded surface, sized from the limit in force at that time.
    self->recentSurfaceLimit = 5;
}

extern "C" Skarrow_RunningRide_t* Skarrow_RunningRide_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunningRide_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.RunningRide");
    auto* statics = Skarrow_RunningRide_Statics(klass);
    // The cached ride is reused until the engine has destroyed it; the next call then searches the
    // scene again. When the search finds none the result is null, so callers have to check it.
    if (!RunningAlive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_RunningRide_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
                nullptr));
    return statics->instance;
}

extern "C" void Skarrow_RunningRide_Awake(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunningRide_Awake);
    NullCheck(self);
    Skarrow_Character_t* character = RunningCharacter();
    // Without a character the transform is cleared and the method ends before subscribing, which
    // leaves the stumble source and handler unset.
    self->characterTransform = character != nullptr
                                   ? VexelEngine_Component_get_transform_Wrapper(
                                         reinterpret_cast<VexelEngine_Component_t*>(character), nullptr)
                                   : nullptr;
    if (character == nullptr)
        return;
    auto* handler = qorv::codegen::New<Skarrow_StumbledHandler_t>(QORV_CLASS("Skarrow.StumbledHandler"));
    Skarrow_StumbledHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                 reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.RunningRide::OnStumbled")), nullptr);
    // The character and the delegate are both kept because OnDestroy has to remove this same
    // delegate from this same character. Looking the character up again there could give a
    // different one.
    self->stumbleSource = character;
    self->stumbleHandler = handler;
    Skarrow_Character_add_Stumbled(character, handler, nullptr);
}

extern "C" void Skarrow_RunningRide_OnDestroy(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The character may be destroyed before the ride, in which case there is nothing to
    // unsubscribe from. Clearing both fields afterwards also drops the references and makes a
    // second call do nothing.
    if (RunningAlive(self->stumbleSource) && self->stumbleHandler != nullptr)
        Skarrow_Character_remove_Stumbled(self->stumbleSource, self->stumbleHandler, nullptr);
    self->stumbleSource = nullptr;
    self->stumbleHandler = nullptr;
}

extern "C" void Skarrow_RunningRide_Jump(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (Skarrow_Character_t* character = RunningCharacter())
        Skarrow_Character_TryJump(character, nullptr);
}

extern "C" void Skarrow_RunningRide_SuperJump(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (Skarrow_Character_t* character = RunningCharacter())
        Skarrow_Character_SuperJump(character, nullptr);
}

extern "C" void Skarrow_RunningRide_OnSwipe(Skarrow_RunningRide_t* self, int32_t direction, const QorvMethod*)
{
    NullCheck(self);
    // Directions 0 and 1 jump and roll, 2 and 3 change lane. Anything mapped to None has no
    // effect.
    switch (runrules::RunningSwipeGesture(direction))
    {
    case runrules::RunningGesture::Jump:
        Skarrow_RunningRide_Jump(self, nullptr);
        break;
    case runrules::RunningGesture::Roll:
        if (Skarrow_Character_t* character = RunningCharacter())
        {
            // The roll starts first, and the slam is only an addition to it. If the character is
            // gone afterwards, or its position has no planner-local point, the roll stands and the
            // vertical velocity is left alone.
            Skarrow_Character_Roll(character, nullptr);
            // High above the planner's reference the roll turns into a slam down from that height.
            if ((character = RunningCharacter()) == nullptr)
                break;
            Vector3f local;
            if (!Skarrow_TrackRoute_ToPlannerLocalPoint(Skarrow_TrackRoute_get_Current(nullptr),
                                                        Skarrow_Character_get_Position(character, nullptr),
                                                        &local, nullptr))
                break;
            float velocity = 0.0f;
            // The height is the planner-local y, not the world y, so it is measured from the
            // track's reference. At a local height of 225 with gravity 200 the speed is sqrt(2 ×
            // 225 × 200) = 300, so the velocity becomes −300. At a height of 200 or less the rule
            // returns false and the current velocity stays.
            if (runrules::RollSlamVelocity(local.y, character->gravity, velocity))
                character->verticalVelocity = velocity;
        }
        break;
    case runrules::RunningGesture::LaneLeft:
    case runrules::RunningGesture::LaneRight:
    {
        Skarrow_Character_t* character = RunningCharacter();
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        if (character == nullptr || !RunningAlive(session))
            return;
        const bool quick = Skarrow_Character_get_QuickLaneChange(character, nullptr);
        // Reading the quick lane change goes through the character's own code, so the character is
        // looked up again before the lane change starts.
        character = RunningCharacter();
        if (character == nullptr)
            return;
        // Only directions 2 and 3 reach this case, so anything other than 2 means right.
        const int32_t lane = direction == 2 ? -1 : 1;
        // The duration shrinks as the run gets faster: at speed 60 a change takes 30 / 60 = 0.5 s,
        // or 20 / 60 = 0.33 s with the quick lane change.
        Skarrow_Character_StartLaneChange(character, lane,
                                          runrules::LaneChangeDuration(session->speed, quick), nullptr);
        break;
    }
    case runrules::RunningGesture::None:
        break;
    }
}

// The hoverboard: with boards in the profile a double tap starts a ride unless one is in use.
extern "C" void Skarrow_RunningRide_OnDoubleTap(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    constexpr int32_t kHoverboardConsumable = 1;
    // The count is read before any activation, so the event logged below reports the stock the
    // player had at the tap.
    const int32_t boards = Skarrow_PlayerProfile_GetConsumableCount(
        NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), kHoverboardConsumable, nullptr);
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    Skarrow_Powerup_t* board = Skarrow_PowerupController_get_Board(hub, nullptr);
    // A tap during an active board ride starts nothing.
    if (board != nullptr && boards > 0 && !Skarrow_PowerupController_IsActive(hub, board, nullptr))
        Skarrow_PowerupController_Activate(hub, board, nullptr);
    // The tap is logged whenever a board power-up exists, even if no ride started. It reports
    // "owned" or "none" by the count alone, so a tap during an active ride still logs "owned".
    if (board != nullptr)
        Skarrow_RunningRide_LogHoverboardTap(boards > 0, nullptr);
}

extern "C" void Skarrow_RunningRide_LogHoverboardTap(bool owned, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunningRide_LogHoverboardTap);
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("HoverboardDoubleTap"), QORV_STRING("boards"),
                                      owned ? QORV_STRING("owned") : QORV_STRING("none"), nullptr);
}

// Only ever sets Air and never restores a ground kind. After a landing the kind stays Air until
// ClassifySurface finds a surface with a known tag.
extern "C" void Skarrow_RunningRide_MarkAirborne(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = RunningCharacter();
    if (character != nullptr && !RunningControllerGrounded(character))
        self->surfaceKind = int32_t(runrules::SurfaceKind::Air);
}

// Each call creates a fresh routine whose start step has not run, so the landing hand-over is
// evaluated again for every new routine.
extern "C" QorvObject* Skarrow_RunningRide_GetRoutine(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunningRide_GetRoutine);
    auto* routine = qorv::codegen::New<Skarrow_RunningRoutine_t>(QORV_CLASS("Skarrow.RunningRoutine"));
    Skarrow_RunningRoutine_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_RunningRoutine_ctor(Skarrow_RunningRoutine_t* self, Skarrow_RunningRide_t* ride,
                                            const QorvMethod*)
{
    NullCheck(self)->ride = ride;
}

extern "C" QorvObject* Skarrow_RunningRoutine_get_Current(Skarrow_RunningRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The steps carry no value; a caller learns only from MoveNext whether the routine goes on.
    return nullptr;
}

extern "C" void Skarrow_RunningRoutine_Reset(Skarrow_RunningRoutine_t*, const QorvMethod*)
{
    // A routine cannot be rewound. Starting over means taking a new one from GetRoutine.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Each character step is script code that may destroy the ride, the character or the session: all
// three are looked up again before the next one.
extern "C" bool Skarrow_RunningRoutine_MoveNext(Skarrow_RunningRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A destroyed ride is the only thing that ends the routine. A missing character or session
    // just skips work, and the routine tries again on the next step.
    if (!RunningAlive(self->ride))
        return false;
    Skarrow_Character_t* character = RunningCharacter();
    if (!self->started)
    {
        self->started = true;
        // The high-ground and bounce flags were left on the ride by whatever came before, while
        // the after-bounce flag belongs to this routine and starts false.
        runrules::RunningFlags flags{self->ride->highGround, self->ride->bounceLanding, false};
        if (character != nullptr)
        {
            const Vector3f position = Skarrow_Character_get_Position(character, nullptr);
            // The start height decides how the first landing is treated. A character arriving at
            // 95, the default jetpack flight height, lies between 70 and 125 and so gets the
            // high-ground flag. The same height also becomes the character's ground height.
            runrules::StartRunningRoutine(flags, position.y);
            character->groundHeight = position.y;
        }
        self->ride->highGround = flags.highGround;
        self->ride->bounceLanding = flags.bounceLanding;
        self->afterBounce = flags.afterBounce;
    }
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // The speed follows the session's target on every step unless something holds it. This comes
    // before the movement, so the character moves at this frame's speed.
    if (RunningAlive(session) && !session->speedHeld)
        Skarrow_GameSession_SetSpeedRaw(session, session->targetSpeed, nullptr);
    if ((character = RunningCharacter()) == nullptr)
        return true;
    Skarrow_Character_UpdateVertical(character, nullptr);
    if ((character = RunningCharacter()) == nullptr)
        return true;
    Skarrow_Character_ApplyMovement(character, nullptr);
    if ((character = RunningCharacter()) == nullptr || !RunningAlive(self->ride))
        return true;
    Skarrow_RunningRide_t* ride = self->ride;
    runrules::RunningFlags flags{ride->highGround, ride->bounceLanding, self->afterBounce};
    // Read after the movement, so it reflects where this frame left the character, and before
    // JumpOnLandingIfQueued below, which acts on the same queue.
    const bool queuedOnGround = character->jumpQueued && RunningControllerGrounded(character);
    const runrules::RunningFrame frame = runrules::StepRunningRoutine(
        flags, Skarrow_ObservableValue_1_get_Value_Boolean(character->isGrounded, nullptr), queuedOnGround,
        ride->secondRideValueTaken);
    // The rule works on a copy of the flags, so they must be written back or the next frame would
    // repeat this one's landing or bounce. The second ride's value needs no copy because it is
    // handed over by reference.
    ride->highGround = flags.highGround;
    ride->bounceLanding = flags.bounceLanding;
    self->afterBounce = flags.afterBounce;
    if (frame.startBounce)
        ++ride->bouncesStarted;
    if (frame.landed)
        Skarrow_Character_ClearRoofColliders(character, nullptr);
    Skarrow_Character_JumpOnLandingIfQueued(character, nullptr);
    // This runs last, so the surface kind reflects the controller after the landing and any queued
    // jump. The jump is script code, hence the new check of the ride.
    if (RunningAlive(self->ride))
        Skarrow_RunningRide_MarkAirborne(self->ride, nullptr);
    return true;
}

// --- Crashes, stumbles and surfaces -----------------------------------------------------------------

namespace
{
void RunningShake()
{
    Skarrow_Character_t* character = RunningCharacter();
    // Without a live character there is no shake. OnCrashed does not use this helper and shakes
    // the camera regardless of the character.
    if (character == nullptr)
        return;
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    if (RunningAlive(camera))
        Skarrow_GameCamera_Shake(camera, nullptr);
}

bool RunningTagIs(VexelEngine_Collider_t* collider, QorvString* tag)
{
    QorvString* own = VexelEngine_Component_get_tag(reinterpret_cast<VexelEngine_Component_t*>(collider), nullptr);
    // The lengths are compared first, so "CrashTop" (8 units) does not match "CrashTopSide" (12)
    // although it is a prefix of it. The byte count is units times two, since the characters are
    // UTF-16. A collider without a tag string matches nothing.
    return own != nullptr && own->length == tag->length &&
           std::memcmp(own->chars, tag->chars, size_t(own->length) * sizeof(char16_t)) == 0;
}
} // namespace

extern "C" void Skarrow_RunningRide_OnCrashed(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The camera lookup may find the camera for the first time; its start-up is script code.
    if (Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr); RunningAlive(camera))
        Skarrow_GameCamera_Shake(camera, nullptr);
    // The session is looked up only after the shake, because the camera code may have destroyed
    // it. What the crash means for the run is left to the session.
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (RunningAlive(session))
        Skarrow_GameSession_OnCrash(session, nullptr);
}

// The unnamed parameters are there to fit the stumble delegate bound in Awake. Every stumble
// shakes the camera in the same way, whatever its details.
extern "C" void Skarrow_RunningRide_OnStumbled(Skarrow_RunningRide_t* self, int32_t, int32_t, int32_t, QorvString*,
                                               bool, const QorvMethod*)
{
    NullCheck(self);
    RunningShake();
}

extern "C" void Skarrow_RunningRide_ClassifySurface(Skarrow_RunningRide_t* self, Skarrow_Character_t* character,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunningRide_ClassifySurface);
    NullCheck(self);
    if (!RunningAlive(character))
        return;
    // The ray starts at the model when there is one, otherwise at the character's own transform.
    VexelEngine_Transform_t* from = RunningAlive(character->modelTransform)
                                        ? character->modelTransform
                                        : VexelEngine_Component_get_transform_Wrapper(
                                              reinterpret_cast<VexelEngine_Component_t*>(character), nullptr);
    VexelEngine_RaycastHit_t hit{};
    // When the ray hits nothing, or the collider is gone or has none of the four tags, surfaceKind
    // keeps its previous value and no event is raised.
    if (!VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef(
            VexelEngine_Transform_get_position(from, nullptr), Vector3f(0.0f, -1.0f, 0.0f), &hit, nullptr))
        return;
    VexelEngine_Collider_t* collider = VexelEngine_RaycastHit_get_collider(&hit, nullptr);
    if (!RunningAlive(collider))
        return;
    if (RunningTagIs(collider, QORV_STRING("Ground")))
    {
        // The kind is written before the event, so handlers that read it see the new surface.
        self->surfaceKind = int32_t(runrules::SurfaceKind::Ground);
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->groundReached));
    }
    else if (RunningTagIs(collider, QORV_STRING("CrashTop")))
    {
        // Both crash tags record the obstacle top and differ only in the kind stored, 2 here and 3
        // for "CrashTopSide". "Walkway" stores 1, records nothing and raises no event.
        self->surfaceKind = int32_t(runrules::SurfaceKind::CrashA);
        Skarrow_RunningRide_RecordSurface(self, collider, nullptr);
    }
    else if (RunningTagIs(collider, QORV_STRING("CrashTopSide")))
    {
        self->surfaceKind = int32_t(runrules::SurfaceKind::CrashC);
        Skarrow_RunningRide_RecordSurface(self, collider, nullptr);
    }
    else if (RunningTagIs(collider, QORV_STRING("Walkway")))
        self->surfaceKind = int32_t(runrules::SurfaceKind::Other);
}

extern "C" void Skarrow_RunningRide_RecordSurface(Skarrow_RunningRide_t* self, VexelEngine_Collider_t* collider,
                                                  const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunningRide_RecordSurface);
    NullCheck(self);
    Skarrow_Character_t* character = RunningCharacter();
    Skarrow_MovementVariants_t* variants = character != nullptr ? character->variants : nullptr;
    // The list is kept only while the movement variants component is alive and enabled. The event
    // at the end is raised either way.
    const bool enabled = RunningAlive(variants) &&
                         VexelEngine_Behaviour_get_enabled_Wrapper(
                             reinterpret_cast<VexelEngine_Behaviour_t*>(variants), nullptr);
    if (enabled && RunningAlive(self))
    {
        // A negative limit is treated as 0, which keeps the array size below positive.
        const int32_t limit = std::max(self->recentSurfaceLimit, 0);
        QorvArray* held = self->recentSurfaces;
        bool contains = false;
        // Colliders are compared by reference, and one already held keeps its place, so landing on
        // it again does not make it newer.
        for (int32_t i = 0; held != nullptr && i < self->recentSurfaceCount; ++i)
            contains = contains || qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(held, i) == collider;
        if (!contains)
        {
            // The array is created on first use and replaced when the limit has been raised. With
            // a limit of 5 it has 7 slots, while the list never exceeds 6 entries, so the append
            // below stays in range.
            if (held == nullptr || qorv::codegen::ArrayLength(held) < limit + 2)
            {
                QorvArray* grown = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Collider"), limit + 2);
                for (int32_t i = 0; held != nullptr && i < self->recentSurfaceCount &&
                                    i < qorv::codegen::ArrayLength(grown);
                     ++i)
                    qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(grown, i) =
                        qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(held, i);
                self->recentSurfaces = held = grown;
            }
            // Trimming happens before the append and only above the limit. With a limit of 5, the
            // sixth collider is added without a drop; the seventh finds 6 held, drops the oldest
            // and takes index 5. A lowered limit is caught up with here too, one entry per pass.
            while (self->recentSurfaceCount > limit)
            {
                for (int32_t i = 1; i < self->recentSurfaceCount; ++i)
                    qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(held, i - 1) =
                        qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(held, i);
                --self->recentSurfaceCount;
                // The vacated slot is cleared so that the array no longer refers to a collider
                // outside the counted range.
                qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(held, self->recentSurfaceCount) = nullptr;
            }
            qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(held, self->recentSurfaceCount++) = collider;
        }
    }
    // Raised for every call, including tops already held and calls with the variants disabled, so
    // handlers count landings and not distinct obstacles.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->surfaceRecorded));
}

// Handlers run each time ClassifySurface finds the "Ground" tag, even when the previous surface
// was ground as well.
extern "C" void Skarrow_RunningRide_add_GroundReached(Skarrow_RunningRide_t* self, System_Action_t* handler,
                                                      const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->groundReached, handler);
}

extern "C" void Skarrow_RunningRide_remove_GroundReached(Skarrow_RunningRide_t* self, System_Action_t* handler,
                                                         const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->groundReached, handler);
}

// Handlers get no argument, so they cannot tell from the event which collider was hit or whether
// it was new.
extern "C" void Skarrow_RunningRide_add_SurfaceRecorded(Skarrow_RunningRide_t* self, System_Action_t* handler,
                                                        const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->surfaceRecorded, handler);
}

extern "C" void Skarrow_RunningRide_remove_SurfaceRecorded(Skarrow_RunningRide_t* self, System_Action_t* handler,
                                                           const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->surfaceRecorded, handler);
}
