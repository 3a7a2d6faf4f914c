// The session's run-flow coroutines and members (SessionRoutines.decl, GameSession.decl): the
// tutorial recovery, the stumble sequence, leaving a run, the return to the menu, the run prefabs,
// the camera's reset pose and the stumble handler.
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
#include "Skarrow/CameraData.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/Pursuer.h"
#include "Skarrow/LeaveRunRoutine.h"
#include "Skarrow/ReturnToMenuRoutine.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SessionState.h"
#include "Skarrow/SpeedBoostBlend.h"
#include "Skarrow/SpeedCurve.h"
#include "Skarrow/StumbleRoutine.h"
#include "Skarrow/TutorialRecoveryRoutine.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "mscorlib/Action.h"
#include "Skarrow/SessionRoutines.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// True when the reference is non-null and the engine object behind it still exists. The parameter
// is untyped for convenience, but the cast is unchecked, so the caller must pass an engine object.
bool FlowAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Builds the wait object that a routine puts in its current field before returning true. The
// seconds are written straight into the field, without a constructor call.
QorvObject* FlowWait(float seconds, QorvClass* waitClass)
{
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(waitClass);
    wait->m_Seconds = seconds;
    return reinterpret_cast<QorvObject*>(wait);
}

// The session is the host of the coroutine, so it must be alive here. The routine is passed
// untyped and must be an enumerator object.
void FlowStartCoroutine(Skarrow_GameSession_t* session, void* routine)
{
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(session), static_cast<QorvObject*>(routine), nullptr);
}

// The scene's character through the session, looked up again after every call into script code.
Skarrow_Character_t* FlowCharacter(Skarrow_GameSession_t* session)
{
    // A dead session and a dead character both come out as null, so callers need a single test.
    if (!FlowAlive(session))
        return nullptr;
    Skarrow_Character_t* character = session->character;
    return FlowAlive(character) ? character : nullptr;
}

// Shared by the routines' Reset methods. The routines run once and cannot be rewound; a new object
// is made for each run.
[[noreturn]] void FlowResetUnsupported()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
    __builtin_unreachable();
}
} // namespace

// --- GameSession: run prefabs, camera pose, reset, leaving, stumbles --------------------------------

extern "C" void Skarrow_GameSession_InstantiateRunPrefabs(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_InstantiateRunPrefabs);
    NullCheck(self);
    QorvClass* objectClass = QORV_CLASS("VexelEngine.GameObject");
    // The array is replaced when it is missing or too short for the two slots used below; a new
    // one starts with null slots.
    if (self->runObjects == nullptr || qorv::codegen::ArrayLength(self->runObjects) < 2)
        self->runObjects = qorv::codegen::NewArray(objectClass, 2);
    QorvArray* objects = self->runObjects;
    // Slot 0 stands for the pair: a living object there means that the clones exist, so repeated
    // calls in one scene do not create more. A destroyed clone fails the test and both are made
    // again.
    if (FlowAlive(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(objects, 0)))
        return;
    // Both references are read before the first clone is made, so script code run by that clone
    // cannot change what the second pass uses.
    VexelEngine_GameObject_t* prefabs[2] = {self->runPrefabA, self->runPrefabB};
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        VexelEngine_GameObject_t* clone = nullptr;
        // An unassigned or destroyed prefab is skipped, and its slot receives null.
        if (FlowAlive(prefabs[slot]))
            clone = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
                VexelEngine_Object_Instantiate_VexelEngine_Object(
                    reinterpret_cast<VexelEngine_Object_t*>(prefabs[slot]), nullptr),
                objectClass);
        // The clone's awake is script code: the session is looked up again.
        if (!FlowAlive(self))
            return;
        // Stored before the clone is parented, so the array already holds it when SetParent runs.
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(objects, slot) = clone;
        if (FlowAlive(clone))
            Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(
                VexelEngine_GameObject_get_transform_Wrapper(clone, nullptr), 3, nullptr);
    }
}

// --- GameSession: run mode, rig prop, the run objects' reset ------------------------------------------

extern "C" int32_t Skarrow_GameSession_get_RunMode(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->runMode;
}

// Value 1 is the one that counts as switched on. Any other value, not just 0, clears the
// statistics flag and tells the powerups that the ride ended. Setting the same value again repeats
// the notification, since the old value is not compared.
extern "C" void Skarrow_GameSession_SetRunMode(Skarrow_GameSession_t* self, int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_SetRunMode);
    NullCheck(self)->runMode = value;
    // The statistics object is optional here; the mode still changes without it.
    if (Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr))
        stats->runModeOn = value == 1;
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    if (value == 1)
        Skarrow_PowerupController_NotifyModeStarted(hub, nullptr);
    else
        Skarrow_PowerupController_NotifyRideEnded(hub, nullptr);
}

extern "C" void Skarrow_GameSession_add_RunObjectsReset(Skarrow_GameSession_t* self, System_Action_t* handler,
                                                        const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->runObjectsReset, handler);
}

extern "C" void Skarrow_GameSession_remove_RunObjectsReset(Skarrow_GameSession_t* self, System_Action_t* handler,
                                                           const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->runObjectsReset, handler);
}

// Puts the scene's run objects back in a fixed order: prefabs, powerups, pursuer, character,
// camera, then the subscribers and the jetpack. Many of these calls can run script code that
// destroys the session, so its liveness is tested again between steps and the rest is dropped once
// it is gone.
extern "C" void Skarrow_GameSession_ResetRunObjects(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ResetRunObjects);
    NullCheck(self);
    Skarrow_GameSession_InstantiateRunPrefabs(self, nullptr);
    if (!FlowAlive(self))
        return;
    Skarrow_PowerupController_NotifyRunObjectsReset(Skarrow_GameSession_get_Powerups(nullptr), nullptr);
    // The pursuer's routines (a chase's release timer) end with the run; the reset puts it back.
    if (Skarrow_Pursuer_t* pursuer = Skarrow_Pursuer_get_Instance(nullptr); FlowAlive(pursuer))
        VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(pursuer),
                                                           nullptr);
    if (!FlowAlive(self))
        return;
    // Comes after the pursuer's coroutines were stopped, so a routine left from the old run cannot
    // move it again after the reset.
    Skarrow_GameSession_ResetPursuer(self, nullptr);
    if (!FlowAlive(self))
        return;
    if (Skarrow_Character_t* character = FlowCharacter(self))
    {
        // The same order as for the pursuer: stop the old routines first, then reset the state
        // they were changing.
        VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(character),
                                                           nullptr);
        Skarrow_Character_ResetForRun(character, nullptr);
    }
    if (!FlowAlive(self))
        return;
    // Must follow the character's reset, because the pose is computed from the character's
    // position.
    Skarrow_GameSession_ResetCameraPose(self, nullptr);
    if (!FlowAlive(self))
        return;
    // Subscribers are called after the pursuer, character and camera, so they find those already
    // reset.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->runObjectsReset));
    if (Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr); FlowAlive(jetpack))
        Skarrow_Jetpack_OnRunObjectsReset(jetpack, nullptr);
    // The jetpack step above does not need the session, so a session destroyed by a subscriber is
    // tested for here, just before the write.
    if (FlowAlive(self))
        self->speedHeld = false;
}

// Places the camera at once, without a transition, at the character's position plus an offset and
// a lift. It does nothing when the camera or the character is missing.
extern "C" void Skarrow_GameSession_ResetCameraPose(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ResetCameraPose);
    NullCheck(self);
    // A scene without a follow camera has no pose to reset.
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    Skarrow_Character_t* character = FlowCharacter(self);
    if (!FlowAlive(camera) || character == nullptr)
        return;
    // The current camera state is cleared before the new pose is applied. The call can run script
    // code, so the camera and the character are both checked again after it.
    Skarrow_GameCamera_SetCameraState(camera, nullptr, nullptr);
    if (!FlowAlive(camera) || (character = FlowCharacter(self)) == nullptr)
        return;
    Skarrow_RunningRide_t* running = Skarrow_RunningRide_get_Instance(nullptr);
    // Without a running ride the offset is 33 up and 33 back. For a character at (0, 0, 100) that
    // gives (0, 33, 67) before the lift is added.
    const Vector3f offset = FlowAlive(running) ? running->cameraOffset : Vector3f(0.0f, 33.0f, -33.0f);
    const Vector3f position = Skarrow_Character_get_Position(character, nullptr) + offset +
                              Vector3f(0.0f, runrules::kResetPoseLift, 0.0f);
    // Pitch is the single angle set. Yaw and roll are zero, so the camera faces along the z axis
    // whatever way the character is turned.
    const Quaternionf rotation =
        VexelEngine_Quaternion_Euler_Single_Single_Single(runrules::kResetPosePitch, 0.0f, 0.0f, nullptr);
    Skarrow_GameCamera_ApplyCameraDataImmediatelyAt(camera, Skarrow_GameCamera_CreateDefaultCameraData(nullptr),
                                                    position, rotation, nullptr);
}

// Changes the ride to none and the state to Reset, and stops there. LeaveRunRoutine and EndRun
// make the same change and then start the return to the menu.
extern "C" void Skarrow_GameSession_GoToReset(Skarrow_GameSession_t* self, const QorvMethod*)
{
    Skarrow_GameSession_ChangeRide(NullCheck(self), nullptr, Skarrow_SessionState_Reset, nullptr);
}

// Returns the routine without starting it. The session is untouched until the caller hands the
// result to a coroutine host and the first MoveNext runs.
extern "C" QorvObject* Skarrow_GameSession_LeaveRun(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_LeaveRun);
    auto* routine = qorv::codegen::New<Skarrow_LeaveRunRoutine_t>(QORV_CLASS("Skarrow.LeaveRunRoutine"));
    Skarrow_LeaveRunRoutine_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_GameSession_OnStumbled(Skarrow_GameSession_t* self, bool noChase, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_OnStumbled);
    NullCheck(self);
    // A stumble without a chase, or without a ride that could crash, starts no sequence.
    if (noChase || !FlowAlive(self->currentRide))
        return;
    // Each accepted stumble gets a routine of its own. Its constructor records whether the
    // character was already stumbling, so it has to be made now and not after a delay.
    auto* routine = qorv::codegen::New<Skarrow_StumbleRoutine_t>(QORV_CLASS("Skarrow.StumbleRoutine"));
    Skarrow_StumbleRoutine_ctor(routine, self, nullptr);
    FlowStartCoroutine(self, routine);
}

// Matches the signature of the character's stumble event. The unnamed arguments are dropped, and
// noChase alone decides what follows.
extern "C" void Skarrow_GameSession_OnCharacterStumbled(Skarrow_GameSession_t* self, int32_t, int32_t, int32_t,
                                                        QorvString*, bool noChase, const QorvMethod*)
{
    Skarrow_GameSession_OnStumbled(NullCheck(self), noChase, nullptr);
}

// Adapter like the stumble handler above: the crash argument is ignored and OnCrash does the work.
extern "C" void Skarrow_GameSession_OnCharacterCrashed(Skarrow_GameSession_t* self, int32_t, const QorvMethod*)
{
    Skarrow_GameSession_OnCrash(NullCheck(self), nullptr);
}

// --- TutorialRecoveryRoutine ------------------------------------------------------------------------

extern "C" void Skarrow_TutorialRecoveryRoutine_ctor(Skarrow_TutorialRecoveryRoutine_t* self,
                                                     Skarrow_GameSession_t* session, const QorvMethod*)
{
    NullCheck(self)->session = session;
}

extern "C" QorvObject* Skarrow_TutorialRecoveryRoutine_get_Current(Skarrow_TutorialRecoveryRoutine_t* self,
                                                                   const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_TutorialRecoveryRoutine_Reset(Skarrow_TutorialRecoveryRoutine_t*, const QorvMethod*)
{
    FlowResetUnsupported();
}

extern "C" void Skarrow_TutorialRecoveryRoutine_Dispose(Skarrow_TutorialRecoveryRoutine_t* self,
                                                        const QorvMethod*)
{
    // Sets a flag and nothing more: the next MoveNext sees it and returns false before doing any
    // work.
    NullCheck(self)->disposed = true;
}

namespace
{
// Undoes the two changes made in the routine's first step. It is reached both when the recovery
// completes and when it is cut short, and it copes with a session or character that is gone.
void RecoveryEnd(Skarrow_GameSession_t* session)
{
    if (!FlowAlive(session))
        return;
    session->tutorialRecovering = false;
    if (Skarrow_Character_t* character = FlowCharacter(session))
        character->stuckCheckEnabled = true;
}
} // namespace

// Runs as a small state machine. Step 0 turns the stuck check off, removes the ride and waits
// recoveryDelay; step 1 sends the character back to its start lane and waits recoveryReturnTime;
// step 2 restores the flags. Step 3 means finished. Returning true hands the wait in current to
// the scheduler, and false ends the routine.
extern "C" bool Skarrow_TutorialRecoveryRoutine_MoveNext(Skarrow_TutorialRecoveryRoutine_t* self,
                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TutorialRecoveryRoutine_MoveNext);
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    // Cleared on each call, so a wait from the previous step is not seen again when this one
    // returns false.
    self->current = nullptr;
    if (self->disposed || !FlowAlive(session))
        return false;
    switch (self->step)
    {
    case 0:
    {
        // The step advances before any other work, so a call that led back into MoveNext would not
        // run this step twice.
        self->step = 1;
        // The stuck check is off for the whole recovery; RecoveryEnd turns it on again.
        if (Skarrow_Character_t* character = FlowCharacter(session))
            character->stuckCheckEnabled = false;
        session->tutorialRecovering = true;
        Skarrow_GameSession_SetRide(session, nullptr, nullptr);
        // SetRide can run script code, so the session is tested before recoveryDelay is read from
        // it.
        if (!FlowAlive(session))
            return false;
        self->current = FlowWait(session->recoveryDelay, QORV_CLASS("VexelEngine.WaitForSeconds"));
        return true;
    }
    case 1:
    {
        self->step = 2;
        Skarrow_Character_t* character = FlowCharacter(session);
        // The run may have stopped, or the character may have gone, during the delay. The recovery
        // is then closed without the lane return, and step 3 makes further calls fall to the
        // default case.
        if (!Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr) || character == nullptr)
        {
            RecoveryEnd(session);
            self->step = 3;
            return false;
        }
        // The same time is given to the movement and to the wait below, so the flags are restored
        // when the return is due to be over.
        Skarrow_Character_ReturnToStartLane(character, session->recoveryReturnTime, nullptr);
        if (!FlowAlive(session))
            return false;
        self->current = FlowWait(session->recoveryReturnTime, QORV_CLASS("VexelEngine.WaitForSeconds"));
        return true;
    }
    case 2:
        self->step = 3;
        RecoveryEnd(session);
        return false;
    default:
        return false;
    }
}

// --- StumbleRoutine ---------------------------------------------------------------------------------

extern "C" void Skarrow_StumbleRoutine_ctor(Skarrow_StumbleRoutine_t* self, Skarrow_GameSession_t* session,
                                            const QorvMethod*)
{
    NullCheck(self)->session = session;
    Skarrow_Character_t* character = FlowAlive(session) ? FlowCharacter(session) : nullptr;
    // Recorded at the moment of the stumble, because the routine acts on it later. A first stumble
    // gives false and leads to no catch; one that comes while the character is still in
    // stumbledMode gives true.
    self->again = character != nullptr && character->stumbledMode;
}

extern "C" void Skarrow_StumbleRoutine_add_CaughtAfterStumble(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_StumbleRoutine_add_CaughtAfterStumble);
    // The event is static: one subscription hears the catches of every StumbleRoutine, and it
    // lasts beyond a single run or session until it is removed.
    SkarrowEvents::Add(Skarrow_StumbleRoutine_Statics(QORV_CLASS("Skarrow.StumbleRoutine"))->caughtAfterStumble,
                       handler);
}

extern "C" void Skarrow_StumbleRoutine_remove_CaughtAfterStumble(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_StumbleRoutine_remove_CaughtAfterStumble);
    SkarrowEvents::Remove(
        Skarrow_StumbleRoutine_Statics(QORV_CLASS("Skarrow.StumbleRoutine"))->caughtAfterStumble, handler);
}

extern "C" QorvObject* Skarrow_StumbleRoutine_get_Current(Skarrow_StumbleRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_StumbleRoutine_Reset(Skarrow_StumbleRoutine_t*, const QorvMethod*)
{
    FlowResetUnsupported();
}

extern "C" void Skarrow_StumbleRoutine_Dispose(Skarrow_StumbleRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->disposed = true;
}

// The raise and the ride's crash are script code: the session and its ride are looked up again
// after the raise.
extern "C" bool Skarrow_StumbleRoutine_MoveNext(Skarrow_StumbleRoutine_t* self, const QorvMethod*)
{
    // Works in two steps. The first marks the session as stumbling, drops the speed and waits 0.2
    // seconds. The second picks one of three outcomes: the hoverboard takes the hit, the pursuer
    // catches the character, or nothing more happens.
    QORV_METHOD_PROLOGUE(Skarrow_StumbleRoutine_MoveNext);
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    self->current = nullptr;
    if (self->disposed || !FlowAlive(session))
        return false;
    if (self->step == 0)
    {
        self->step = 1;
        session->stumbling = true;
        // The speed falls to the curve's minimum. Without a curve the speed stays as it is, and
        // the rest of the sequence is unaffected.
        if (session->speedSettings != nullptr)
            session->speed = session->speedSettings->minSpeed;
        self->current = FlowWait(0.2f, QORV_CLASS("VexelEngine.WaitForSeconds"));
        return true;
    }
    if (self->step != 1)
        return false;
    self->step = 2;
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    // Tells whether the jetpack is the ride in use. The two pointers have different types, so they
    // are compared as plain addresses.
    const bool jetpackCurrent = FlowAlive(jetpack) && reinterpret_cast<void*>(session->currentRide) ==
                                                          reinterpret_cast<void*>(jetpack);
    Skarrow_Character_t* stumbler = FlowCharacter(session);
    // Tested before the catch and with the same StumbleCatches rule, so the board takes the hit
    // just where the character would otherwise be caught. Running state is read now, after the
    // wait, so a run that ended in the meantime is judged by its present state.
    if (self->again && stumbler != nullptr && stumbler->boardProtected &&
        runrules::StumbleCatches(jetpackCurrent, false,
                                 Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr)))
    {
        Skarrow_Hoverboard_t* hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
        // With no living hoverboard nothing is hit, but the catch is still skipped, because this
        // branch has already been chosen.
        if (FlowAlive(hoverboard))
            Skarrow_Hoverboard_Hit(hoverboard, nullptr);
    }
    else if (self->again && runrules::StumbleCatches(
                                jetpackCurrent, false,
                                Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr)))
    {
        // Set before the pursuer, the event and the crash, so code called by them can read it.
        if (Skarrow_Character_t* character = FlowCharacter(session))
            character->crashCause = 1;
        // The pursuer catches the character: its fast catch from 20 meters a second on.
        Skarrow_Pursuer_t* pursuer = Skarrow_Pursuer_get_Instance(nullptr);
        // Catch expects the speed in meters, so the session's own speed is converted first. This
        // is still the session's current speed after the drop in the first step.
        if (FlowAlive(pursuer) && FlowAlive(session))
            Skarrow_Pursuer_Catch(pursuer, Skarrow_GameSession_ToMeters(session->speed, nullptr), nullptr);
        auto* statics = Skarrow_StumbleRoutine_Statics(QORV_CLASS("Skarrow.StumbleRoutine"));
        // Raised before the ride's crash, so subscribers hear about the catch first.
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->caughtAfterStumble));
        // The ride is read again from the session, because a handler may have changed or destroyed
        // it. The call goes through the virtual slot, so each kind of ride handles its own crash.
        if (FlowAlive(session) && FlowAlive(session->currentRide))
            qorv::codegen::CallVirtual<void>(session->currentRide, Skarrow_Ride_OnCrashed_Slot);
    }
    // Reached from all three outcomes, so the flag does not outlast a sequence whose session is
    // still alive.
    if (FlowAlive(session))
        session->stumbling = false;
    return false;
}

// --- LeaveRunRoutine --------------------------------------------------------------------------------

extern "C" void Skarrow_LeaveRunRoutine_ctor(Skarrow_LeaveRunRoutine_t* self, Skarrow_GameSession_t* session,
                                             const QorvMethod*)
{
    NullCheck(self)->session = session;
}

extern "C" QorvObject* Skarrow_LeaveRunRoutine_get_Current(Skarrow_LeaveRunRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_LeaveRunRoutine_Reset(Skarrow_LeaveRunRoutine_t*, const QorvMethod*)
{
    FlowResetUnsupported();
}

extern "C" void Skarrow_LeaveRunRoutine_Dispose(Skarrow_LeaveRunRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->disposed = true;
}

// First step: clear the run's flags and wait 0.1 seconds. Second step: change to the Reset state
// and hand over to ReturnToMenuRoutine. A session destroyed during the wait ends the routine with
// no hand-over.
extern "C" bool Skarrow_LeaveRunRoutine_MoveNext(Skarrow_LeaveRunRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LeaveRunRoutine_MoveNext);
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    self->current = nullptr;
    if (self->disposed || !FlowAlive(session))
        return false;
    if (self->step == 0)
    {
        self->step = 1;
        // Both flags are cleared before the wait, so they are already false when the ride change
        // comes.
        session->timeFlowing = false;
        session->crashPending = false;
        self->current = FlowWait(0.1f, QORV_CLASS("VexelEngine.WaitForSeconds"));
        return true;
    }
    if (self->step != 1)
        return false;
    self->step = 2;
    Skarrow_GameSession_ChangeRide(session, nullptr, Skarrow_SessionState_Reset, nullptr);
    if (!FlowAlive(session))
        return false;
    // The menu return is a coroutine of its own on the session, so it carries on after this one
    // has returned false.
    auto* menu = qorv::codegen::New<Skarrow_ReturnToMenuRoutine_t>(QORV_CLASS("Skarrow.ReturnToMenuRoutine"));
    Skarrow_ReturnToMenuRoutine_ctor(menu, session, nullptr);
    FlowStartCoroutine(session, menu);
    return false;
}

// --- The end of a crashed run -----------------------------------------------------------------------

extern "C" bool Skarrow_GameSession_get_OffersContinue(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_OffersContinue);
    // The offer needs three things: it has not been declined, there is a screen controller to show
    // it, and a profile exists whose Key18 is false. A missing profile means no offer.
    if (NullCheck(self)->continueDeclined || !Skarrow_ScreenController_get_InstanceExists(nullptr))
        return false;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr && !Skarrow_PlayerProfile_get_Key18(profile, nullptr);
}

// Either offers to continue or ends the run. When the popup is queued the method returns with the
// session's flags and ride unchanged, so the run can still go either way. A call made once
// continueDeclined is set skips the offer and ends the run.
extern "C" void Skarrow_GameSession_EndRun(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_EndRun);
    NullCheck(self);
    if (Skarrow_GameSession_get_OffersContinue(self, nullptr))
    {
        Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        // If the controller turns out not to be alive, control falls through and the run ends
        // instead of waiting for a popup that cannot appear.
        if (FlowAlive(controller))
        {
            Skarrow_ScreenController_QueuePopup(controller, QORV_STRING("ContinuePopup"), nullptr);
            return;
        }
    }
    self->timeFlowing = false;
    // Creates the run objects if they do not exist yet; living ones are left alone. Cloning can
    // run script code, hence the test that follows.
    Skarrow_GameSession_InstantiateRunPrefabs(self, nullptr);
    if (!FlowAlive(self))
        return;
    Skarrow_GameSession_ChangeRide(self, nullptr, Skarrow_SessionState_Reset, nullptr);
    if (!FlowAlive(self))
        return;
    // The same hand-over as in LeaveRunRoutine, but without its short wait.
    auto* menu = qorv::codegen::New<Skarrow_ReturnToMenuRoutine_t>(QORV_CLASS("Skarrow.ReturnToMenuRoutine"));
    Skarrow_ReturnToMenuRoutine_ctor(menu, self, nullptr);
    FlowStartCoroutine(self, menu);
    // Cleared last, so crashPending keeps its value through the ride change and the start of the
    // routine. LeaveRunRoutine clears it at the beginning instead.
    if (FlowAlive(self))
        self->crashPending = false;
}

// --- ReturnToMenuRoutine ----------------------------------------------------------------------------

extern "C" void Skarrow_ReturnToMenuRoutine_ctor(Skarrow_ReturnToMenuRoutine_t* self,
                                                 Skarrow_GameSession_t* session, const QorvMethod*)
{
    NullCheck(self)->session = session;
}

extern "C" QorvObject* Skarrow_ReturnToMenuRoutine_get_Current(Skarrow_ReturnToMenuRoutine_t* self,
                                                               const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_ReturnToMenuRoutine_Reset(Skarrow_ReturnToMenuRoutine_t*, const QorvMethod*)
{
    FlowResetUnsupported();
}

extern "C" void Skarrow_ReturnToMenuRoutine_Dispose(Skarrow_ReturnToMenuRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->disposed = true;
}

// Lets one scheduler step pass, then reports the end of the run and shows a screen. In contrast to
// the other session routines here, a destroyed session does not stop it: the report carries -1 and
// the default screen is shown.
extern "C" bool Skarrow_ReturnToMenuRoutine_MoveNext(Skarrow_ReturnToMenuRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ReturnToMenuRoutine_MoveNext);
    NullCheck(self);
    self->current = nullptr;
    if (self->disposed)
        return false;
    if (self->step == 0)
    {
        // Returns true with current still null, so the remaining work is put off to the next call
        // without a timed wait.
        self->step = 1;
        return true;
    }
    if (self->step != 1)
        return false;
    self->step = 2;
    // The cast drops the fraction: a runTime of 83.9 is reported as 83. The end screen's name is
    // read after the handlers have run, so a handler that changes runEndScreen still affects which
    // screen appears.
    Skarrow_GameSession_t* session = self->session;
    // The run is over: RunFinished with its whole seconds. Its handlers are script code, so the
    // session is checked again below.
    Skarrow_GameSession_RaiseRunFinished(FlowAlive(session) ? int32_t(session->runTime) : -1, nullptr);
    // A scene that names no end-of-run screen (none, or an empty name) shows the run-result screen.
    QorvString* screen = FlowAlive(session) && session->runEndScreen != nullptr &&
                                 qorv::codegen::StringView(session->runEndScreen).size() > 0
                             ? session->runEndScreen
                             : QORV_STRING("RunEnd");
    Skarrow_ScreenController_ShowScreen(screen, nullptr);
    return false;
}

// --- The character's reload -------------------------------------------------------------------------

extern "C" void Skarrow_GameSession_add_CharacterReloaded(Skarrow_GameSession_t* self, System_Action_t* handler,
                                                         const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->characterReloaded, handler);
}

extern "C" void Skarrow_GameSession_remove_CharacterReloaded(Skarrow_GameSession_t* self, System_Action_t* handler,
                                                            const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->characterReloaded, handler);
}

// The reload runs script code (the new model's wake-up): the session is compared with the engine's
// null before the event is raised.
extern "C" void Skarrow_GameSession_ReloadCharacter(Skarrow_GameSession_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = self->character;
    // With no living character there is nothing to reload, and the event is not raised either.
    if (!FlowAlive(character))
        return;
    Skarrow_Character_ReloadModel(character, nullptr);
    if (!FlowAlive(self))
        return;
    // Raised after the reload, so handlers that look at the character find the new model.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->characterReloaded));
}

// --- Speed boosts -----------------------------------------------------------------------------------

namespace
{
// The follow camera's camera, or null when the scene has none.
VexelEngine_Camera_t* BoostCamera()
{
    Skarrow_GameCamera_t* follow = Skarrow_GameCamera_get_Instance(nullptr);
    // The follow camera and the camera it supplies are tested separately, since either can be
    // missing.
    if (!FlowAlive(follow))
        return nullptr;
    VexelEngine_Camera_t* camera = Skarrow_GameCamera_get_Camera(follow, nullptr);
    return FlowAlive(camera) ? camera : nullptr;
}

// Starts the blend of the curves, and of the field of view from the camera's own to the running
// ride's plus the offset when the scene has both the camera and the running ride.
void StartSpeedBlend(Skarrow_GameSession_t* self, Skarrow_SpeedCurve_t* from, Skarrow_SpeedCurve_t* to,
                     float fieldOfViewOffset, bool instant, QorvClass* blendClass)
{
    auto* blend = qorv::codegen::New<Skarrow_SpeedBoostBlend_t>(blendClass);
    // Both curves are required: a null one raises here. Their limits are copied as numbers, which
    // matters when from is the active curve itself, because each step overwrites that curve and
    // would otherwise shift its own starting point.
    Skarrow_SpeedBoostBlend_ctor(blend, self, NullCheck(from)->minSpeed, from->maxSpeed,
                                 NullCheck(to)->minSpeed, to->maxSpeed, self->boostBlendTime, instant,
                                 nullptr);
    VexelEngine_Camera_t* camera = BoostCamera();
    Skarrow_RunningRide_t* running = Skarrow_RunningRide_get_Instance(nullptr);
    // With the camera at 60, the running ride at 65 and an offset of 10, the view goes from 60 to
    // 75. If the camera or the ride is missing, the speed still blends and the view is left alone.
    if (camera != nullptr && FlowAlive(running))
        Skarrow_SpeedBoostBlend_SetFieldOfView(blend, VexelEngine_Camera_get_fieldOfView_Wrapper(camera, nullptr),
                                               running->fieldOfView + fieldOfViewOffset, nullptr);
    FlowStartCoroutine(self, blend);
}
} // namespace

extern "C" void Skarrow_GameSession_BeginSpeedBoost(Skarrow_GameSession_t* self, int32_t kind,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_BeginSpeedBoost);
    NullCheck(self);
    // Kinds other than 0 and 1 keep this zero offset and whatever curve boostCurve already holds.
    float offset = 0.0f;
    if (kind == 0)
    {
        self->boostCurve = self->boostCurveA;
        offset = self->boostFieldOfViewOffsetA;
    }
    else if (kind == 1)
    {
        self->boostCurve = self->boostCurveB;
        offset = self->boostFieldOfViewOffsetB;
    }
    // With no curve to go to, no blend is started and the speed stays as it was.
    if (self->boostCurve == nullptr)
        return;
    StartSpeedBlend(self, self->speedSettings, self->boostCurve, offset, false,
                    QORV_CLASS("Skarrow.SpeedBoostBlend"));
}

extern "C" void Skarrow_GameSession_EndSpeedBoost(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_EndSpeedBoost);
    NullCheck(self);
    // Without a boost curve the blend starts from the limits in force now.
    Skarrow_SpeedCurve_t* from = self->boostCurve != nullptr ? self->boostCurve : self->activeCurve;
    // The way back is gradual just when the default ride is the current one. On any other ride the
    // blend is instant and reaches its end in a single step.
    const bool blended = self->currentRide == Skarrow_GameSession_get_DefaultRide(self, nullptr);
    // The zero offset brings the field of view back to the running ride's own value.
    StartSpeedBlend(self, from, self->speedSettings, 0.0f, !blended, QORV_CLASS("Skarrow.SpeedBoostBlend"));
}

extern "C" void Skarrow_SpeedBoostBlend_ctor(Skarrow_SpeedBoostBlend_t* self, Skarrow_GameSession_t* session,
                                             float fromMin, float fromMax, float toMin, float toMax,
                                             float duration, bool instant, const QorvMethod*)
{
    NullCheck(self);
    self->session = session;
    self->fromMin = fromMin;
    self->fromMax = fromMax;
    self->toMin = toMin;
    self->toMax = toMax;
    self->duration = duration;
    self->instant = instant;
    self->elapsed = 0.0f;
    self->state = 0;
    // Off by default. SetFieldOfView turns it on, so it has to be called after this constructor
    // and before the routine starts.
    self->movesFieldOfView = false;
}

extern "C" void Skarrow_SpeedBoostBlend_SetFieldOfView(Skarrow_SpeedBoostBlend_t* self, float from, float to,
                                                       const QorvMethod*)
{
    // Both ends are stored as fixed numbers. The camera's value changes as the blend runs, so
    // reading it afresh on each step would bend the curve.
    NullCheck(self);
    self->movesFieldOfView = true;
    self->fromFieldOfView = from;
    self->toFieldOfView = to;
}

extern "C" QorvObject* Skarrow_SpeedBoostBlend_get_Current(Skarrow_SpeedBoostBlend_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The blend has no wait object to offer: it does one step per MoveNext and relies on being
    // called again.
    return nullptr;
}

extern "C" void Skarrow_SpeedBoostBlend_Reset(Skarrow_SpeedBoostBlend_t*, const QorvMethod*)
{
    FlowResetUnsupported();
}

// The speed's handlers are script code: the camera is looked up again after them.
extern "C" void Skarrow_SpeedBoostBlend_Step(Skarrow_SpeedBoostBlend_t* self, float t, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    if (!FlowAlive(session))
        return;
    // An active curve is required; a session without one raises here. The curve is changed in
    // place, so other code that reads it sees the blended limits. From 110 to 150 at t = 0.5, the
    // limit becomes 130.
    Skarrow_SpeedCurve_t* active = NullCheck(session->activeCurve);
    active->minSpeed = VexelEngine_Mathf_Lerp(self->fromMin, self->toMin, t, nullptr);
    active->maxSpeed = VexelEngine_Mathf_Lerp(self->fromMax, self->toMax, t, nullptr);
    // An instant blend asks for the speed at time zero of the curve. A gradual one uses the time
    // since speedClockStart.
    const float elapsed =
        self->instant ? 0.0f : VexelEngine_Time_get_time_Wrapper(nullptr) - session->speedClockStart;
    // The speed is calculated from the active curve, so the two limits above must be written
    // first.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(session->speedChanged),
                                       Skarrow_GameSession_CalculateSpeed(session, elapsed, active, nullptr));
    if (!self->movesFieldOfView)
        return;
    if (VexelEngine_Camera_t* camera = BoostCamera())
        VexelEngine_Camera_set_fieldOfView_Wrapper(
            camera, VexelEngine_Mathf_Lerp(self->fromFieldOfView, self->toFieldOfView, t, nullptr), nullptr);
}

// State 0 before the first step, 1 blending, -1 ended. The first step is at t = 0.
extern "C" bool Skarrow_SpeedBoostBlend_MoveNext(Skarrow_SpeedBoostBlend_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A finished blend and a dead session both end here, which keeps later calls from touching the
    // curve.
    if (self->state == -1 || !FlowAlive(self->session))
        return false;
    float t = 0.0f;
    // An instant blend applies its final values on the first call and ends in that same call.
    if (self->instant)
        t = 1.0f;
    else if (self->state == 1)
    {
        // Uses unscaled time, so the blend runs at the same pace when the time scale is changed.
        // The first call does not get here and adds no time.
        self->elapsed += VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
        // With a duration of 0.5, an elapsed time of 0.3 gives 0.6, and 0.6 gives 1.2, which is
        // capped to 1. A zero or negative duration goes straight to 1 and avoids the division.
        t = self->duration > 0.0f ? std::min(1.0f, self->elapsed / self->duration) : 1.0f;
    }
    self->state = 1;
    Skarrow_SpeedBoostBlend_Step(self, t, nullptr);
    // The test comes after the step, so the exact end values at t = 1 have been applied before the
    // routine ends.
    if (t < 1.0f)
        return true;
    self->state = -1;
    return false;
}
