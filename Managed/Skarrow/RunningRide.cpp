// The running ride and its routine (RunningRide.decl), on the rules of RunRules.h.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/RunningRoutine.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/RunningRide.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Drives a running character through a ride object and a routine that is stepped by MoveNext.
// Swipes and jump calls go straight to the scene's character, while each MoveNext sets the session
// speed, moves the character and then runs the rule step on the ride's flags. The highGround and
// bounceLanding flags live on the ride and afterBounce on the routine, so they carry over from one
// step to the next. Liveness is tested with the engine's comparison, because a destroyed object
// can still have a non-null pointer.
bool RunningAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The scene's character, looked up again after every call into script code.
Skarrow_Character_t* RunningCharacter()
{
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    return RunningAlive(character) ? character : nullptr;
}

// The caller must pass a live character, since its controller field is read at once. A missing or
// destroyed controller counts as not grounded, and the check comes first so that the engine is not
// asked about it.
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
}

// Caches the ride in the class statics and searches the scene when the cached one is null or
// destroyed. A search that finds nothing is therefore repeated on the next call.
extern "C" Skarrow_RunningRide_t* Skarrow_RunningRide_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunningRide_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.RunningRide");
    auto* statics = Skarrow_RunningRide_Statics(klass);
    if (!RunningAlive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_RunningRide_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
                nullptr));
    return statics->instance;
}

// Stores the character's transform once. Without a live character the field becomes null, which
// clears any earlier value.
extern "C" void Skarrow_RunningRide_Awake(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = RunningCharacter();
    self->characterTransform = character != nullptr
                                   ? VexelEngine_Component_get_transform_Wrapper(
                                         reinterpret_cast<VexelEngine_Component_t*>(character), nullptr)
                                   : nullptr;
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

// The rules turn the raw direction into a gesture, and without a live character the gesture is
// dropped.
extern "C" void Skarrow_RunningRide_OnSwipe(Skarrow_RunningRide_t* self, int32_t direction, const QorvMethod*)
{
    NullCheck(self);
    switch (runrules::RunningSwipeGesture(direction))
    {
    case runrules::RunningGesture::Jump:
        Skarrow_RunningRide_Jump(self, nullptr);
        break;
    case runrules::RunningGesture::Roll:
        if (Skarrow_Character_t* character = RunningCharacter())
            Skarrow_Character_Roll(character, nullptr);
        break;
    case runrules::RunningGesture::LaneLeft:
    case runrules::RunningGesture::LaneRight:
    {
        Skarrow_Character_t* character = RunningCharacter();
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        // A lane change needs the session as well, because its duration depends on the session's
        // speed.
        if (character == nullptr || !RunningAlive(session))
            return;
        const bool quick = Skarrow_Character_get_QuickLaneChange(character, nullptr);
        // The getter above is a call into script code, so the earlier character pointer may no
        // longer be good.
        character = RunningCharacter();
        if (character == nullptr)
            return;
        // The sign comes from the raw direction, not the gesture: direction 2 gives -1, and any
        // other direction that reached this case gives 1.
        const int32_t lane = direction == 2 ? -1 : 1;
        Skarrow_Character_StartLaneChange(character, lane,
                                          runrules::LaneChangeDuration(session->speed, quick), nullptr);
        break;
    }
    case runrules::RunningGesture::None:
        break;
    }
}

// The hoverboard belongs to the power-up hub, which the scene does not have: a double tap does
// nothing on its own.
extern "C" void Skarrow_RunningRide_OnDoubleTap(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Sets the surface to air only when a live character is off the ground. It has no opposite branch,
// so a grounded character leaves surfaceKind as it was.
extern "C" void Skarrow_RunningRide_MarkAirborne(Skarrow_RunningRide_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = RunningCharacter();
    if (character != nullptr && !RunningControllerGrounded(character))
        self->surfaceKind = int32_t(runrules::SurfaceKind::Air);
}

// Each call makes a new routine with its own started and afterBounce state, bound to this ride.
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

// Null on every step: the routine hands no value to whoever steps it.
extern "C" QorvObject* Skarrow_RunningRoutine_get_Current(Skarrow_RunningRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_RunningRoutine_Reset(Skarrow_RunningRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Each character step is script code that may destroy the ride, the character or the session: all
// three are looked up again before the next one.
extern "C" bool Skarrow_RunningRoutine_MoveNext(Skarrow_RunningRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    // This is the only place where the routine ends. A missing character or session just shortens
    // a step, and MoveNext still returns true.
    if (!RunningAlive(self->ride))
        return false;
    Skarrow_Character_t* character = RunningCharacter();
    if (!self->started)
    {
        // Set before the character is checked, so the start block runs once even if no character
        // exists yet. In that case the ride's flags are written back unchanged and afterBounce
        // becomes false.
        self->started = true;
        runrules::RunningFlags flags{self->ride->highGround, self->ride->bounceLanding, false};
        if (character != nullptr)
        {
            const Vector3f position = Skarrow_Character_get_Position(character, nullptr);
            runrules::StartRunningRoutine(flags, position.y);
            // The height at the start of the run becomes the character's ground height.
            character->groundHeight = position.y;
        }
        // The rules work on a local copy of the flags, so their results have to be copied back to
        // the ride and the routine.
        self->ride->highGround = flags.highGround;
        self->ride->bounceLanding = flags.bounceLanding;
        self->afterBounce = flags.afterBounce;
    }
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // The speed is set before the character moves, so this step's movement can already use it.
    // While speedHeld is set, the current speed is left alone.
    if (RunningAlive(session) && !session->speedHeld)
        Skarrow_GameSession_SetSpeedRaw(session, session->targetSpeed, nullptr);
    if ((character = RunningCharacter()) == nullptr)
        return true;
    // Vertical motion is updated before the movement is applied, and the character is fetched
    // again between the two calls.
    Skarrow_Character_UpdateVertical(character, nullptr);
    if ((character = RunningCharacter()) == nullptr)
        return true;
    Skarrow_Character_ApplyMovement(character, nullptr);
    // The ride's flags are used next, so the ride must have survived the movement too. If either
    // is gone, the flags keep their values from the step before.
    if ((character = RunningCharacter()) == nullptr || !RunningAlive(self->ride))
        return true;
    Skarrow_RunningRide_t* ride = self->ride;
    runrules::RunningFlags flags{ride->highGround, ride->bounceLanding, self->afterBounce};
    // Sampled before the queued jump is handled at the end of the step, so the rules see a jump
    // that is still waiting on the ground.
    const bool queuedOnGround = character->jumpQueued && RunningControllerGrounded(character);
    const runrules::RunningFrame frame = runrules::StepRunningRoutine(
        flags, character->isGrounded, queuedOnGround, ride->secondRideValueTaken);
    ride->highGround = flags.highGround;
    ride->bounceLanding = flags.bounceLanding;
    self->afterBounce = flags.afterBounce;
    // A count, not a flag, so a reader that checks less often than every step can still tell that
    // bounces began.
    if (frame.startBounce)
        ++ride->bouncesStarted;
    Skarrow_Character_JumpOnLandingIfQueued(character, nullptr);
    return true;
}
