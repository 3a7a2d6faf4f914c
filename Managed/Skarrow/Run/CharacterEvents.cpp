// The character's events of its motion (Character.decl): the add and remove accessors, and the raise
// helpers, each of which reads its handler field once and does nothing without handlers.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Run/CharacterEvents.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/JumpedHandler.h"
#include "Skarrow/LandedHandler.h"
#include "Skarrow/LaneChangeStartedHandler.h"
#include "Skarrow/LaneLeanHandler.h"
#include "Skarrow/ReturnStartedHandler.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Object.h"
#include "Runtime/Math/Vector3f.h"
#include "mscorlib/Action.h"
#include "Skarrow/CharacterEvents.usages.h"

using qorv::codegen::NullCheck;

// Each use expands to a pair of extern "C" functions whose symbol names are built from Name, while
// field picks the handler slot in the character, so the two may differ: HoverEnded is kept in
// hoverEndedHandlers. Both accessors hand that slot to SkarrowEvents, which updates it in place.
#define SKARROW_CHARACTER_MOTION_EVENT(Name, field, Handler)                                                  \
    extern "C" void Skarrow_Character_add_##Name(Skarrow_Character_t* self, Handler* handler, const QorvMethod*) \
    {                                                                                                          \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                   \
    }                                                                                                          \
    extern "C" void Skarrow_Character_remove_##Name(Skarrow_Character_t* self, Handler* handler,               \
                                                    const QorvMethod*)                                         \
    {                                                                                                          \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                                \
    }

// The handler type in each row has to fit the arguments its raise helper passes. Rows with
// System_Action_t are raised without arguments, LaneHeld with one int32_t, and the Skarrow
// handlers with the values listed in their helpers below. A row changed without its helper breaks
// that match.
SKARROW_CHARACTER_MOTION_EVENT(MotionStopped, motionStopped, System_Action_t)
SKARROW_CHARACTER_MOTION_EVENT(Jumped, jumped, Skarrow_JumpedHandler_t)
SKARROW_CHARACTER_MOTION_EVENT(AirJumped, airJumped, System_Action_t)
SKARROW_CHARACTER_MOTION_EVENT(Landed, landed, Skarrow_LandedHandler_t)
SKARROW_CHARACTER_MOTION_EVENT(FallStarted, fallStarted, System_Action_t)
SKARROW_CHARACTER_MOTION_EVENT(Rolled, rolled, System_Action_t)
SKARROW_CHARACTER_MOTION_EVENT(LaneChangeStarted, laneChangeStarted, Skarrow_LaneChangeStartedHandler_t)
SKARROW_CHARACTER_MOTION_EVENT(ReturnStarted, returnStarted, Skarrow_ReturnStartedHandler_t)
SKARROW_CHARACTER_MOTION_EVENT(ReturnEnded, returnEnded, System_Action_t)
SKARROW_CHARACTER_MOTION_EVENT(LandedAfterProbe, landedAfterProbe, System_Action_t)
SKARROW_CHARACTER_MOTION_EVENT(LaneLean, laneLean, Skarrow_LaneLeanHandler_t)
SKARROW_CHARACTER_MOTION_EVENT(HoverEnded, hoverEndedHandlers, System_Action_t)
SKARROW_CHARACTER_MOTION_EVENT(LaneHeld, laneHeld, System_Action_1_Int32_t)

#undef SKARROW_CHARACTER_MOTION_EVENT

extern "C" void Skarrow_Character_RaiseJumped(Skarrow_Character_t* self, float height, bool boosted, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->jumped), height, boosted);
}

extern "C" void Skarrow_Character_RaiseAirJumped(Skarrow_Character_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->airJumped));
}

extern "C" void Skarrow_Character_RaiseRolled(Skarrow_Character_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->rolled));
}

extern "C" void Skarrow_Character_RaiseFallStarted(Skarrow_Character_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->fallStarted));
}

extern "C" void Skarrow_Character_RaiseLandedAfterProbe(Skarrow_Character_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->landedAfterProbe));
}

extern "C" void Skarrow_Character_RaiseLaneChangeStarted(Skarrow_Character_t* self, bool towardHigherLanes,
                                                         const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->laneChangeStarted), towardHigherLanes);
}

extern "C" void Skarrow_Character_RaiseReturnStarted(Skarrow_Character_t* self, float duration, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->returnStarted), duration);
}

extern "C" void Skarrow_Character_RaiseReturnEnded(Skarrow_Character_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->returnEnded));
}

extern "C" void Skarrow_Character_RaiseLanded(Skarrow_Character_t* self, const QorvMethod*)
{
    // Landed carries no measurements: the character itself is the argument, so a handler can tell
    // which one came down and read the rest from it.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->landed), self);
}

// Without a session (or standing still) the lean lasts no time.
extern "C" void Skarrow_Character_RaiseLaneLean(Skarrow_Character_t* self, Vector3f lean, const QorvMethod*)
{
    // Checked before the session lookup, because the first field of self is read only after that
    // call.
    NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // The speed is read only from a session that passes the engine's null comparison; otherwise 0
    // stands in for it and is also what the handlers receive.
    const float speed =
        !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(session)) ? session->speed : 0.0f;
    // The arguments are duration, lean and speed. The duration shrinks as speed grows: a speed of
    // 8.5 gives 2.0 and a speed of 34 gives 0.5. The test for a positive speed keeps the division
    // away from zero, and a negative speed gives a duration of 0 as well, though the speed itself
    // is passed on unchanged.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->laneLean), speed > 0.0f ? 17.0f / speed : 0.0f,
                                       lean, speed);
}

void SkarrowCharacterRaiseMotionStopped(Skarrow_Character_t* character)
{
    // Unlike the extern "C" helpers, this one and the two after it read the field without
    // NullCheck, so the caller must pass a valid character.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(character->motionStopped));
}

void SkarrowCharacterRaiseHoverEnded(Skarrow_Character_t* character)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(character->hoverEndedHandlers));
}

void SkarrowCharacterRaiseLaneHeld(Skarrow_Character_t* character, int32_t seconds)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(character->laneHeld), seconds);
}

// Stopping the coroutines ends a return to the start lane where it is; its end is done here.
extern "C" void Skarrow_Character_OnRunningChanged(Skarrow_Character_t* self, bool running, const QorvMethod*)
{
    // The plain pointer is checked first, then the engine comparison below catches a character
    // that still has memory but was destroyed. A change to running leaves everything as it is;
    // only a stop goes on to the cleanup.
    NullCheck(self);
    // A handler left behind by a character that is gone does nothing.
    if (running || IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(self)))
        return;
    // This ends every coroutine started on this character, not just a return to the lane. It comes
    // before the resets so that no routine is left to change the same state afterwards. The timer
    // made by AlertPursuer runs on the pursuer and is not reached by this call.
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), nullptr);
    // A stopped coroutine does not get to its own last steps, so the flag would stay set without
    // this line. ReturnEnded is not raised from here.
    self->isRepositioning = false;
    // The controller may be missing or already destroyed, in which case only the collider step is
    // skipped.
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(self->controller)))
        VexelEngine_Collider_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Collider_t*>(self->controller), true,
                                                 nullptr);
    // Cleared whether or not there was a controller, so hits count again in the next run.
    self->ignoreHits = false;
}
