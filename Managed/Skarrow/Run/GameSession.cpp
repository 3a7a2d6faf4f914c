// Skarrow.GameSession, its speed curve, ride base and state routines (GameSession.decl).
//
// Script code (event handlers, a ride's gesture handlers and routine, the character's steps) may
// destroy any object: after each such call the session's references are compared again with the
// engine's null before they are used.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/ComponentQuerySteps.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/Pursuer.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CoinManager.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/DeathSequence.h"
#include "Skarrow/InputEvent.h"
#include "Skarrow/LandingRoutine.h"
#include "Skarrow/InputHandler.h"
#include "Skarrow/InputKind.h"
#include "Skarrow/InputManager.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/PickupManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PickupRunController.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RideChangedEventArgs.h"
#include "Skarrow/RideChangedHandler.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/EnvironmentCycler.h"
#include "Skarrow/ScoreDoubler.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ComponentQueries.h"
#include "Skarrow/SessionState.h"
#include "Skarrow/SessionStateRoutine.h"
#include "Skarrow/RunHintState.h"
#include "Skarrow/SpeedCurve.h"
#include "Skarrow/StumbledHandler.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_1.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/GameSession.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
// The last run's power-ups end with the reset: the session's score doubler stops without its end
// sound (its effect removed), and the run statistics drop every record.
void SessionEndPowerups(Skarrow_GameSession_t* session, QorvClass* doublerClass)
{
    // The doubler is looked up on the session's own object. It may be missing there, and then just
    // the statistics are cleared.
    VexelEngine_Component_t* found = Skarrow_ComponentQueries_ComponentOf(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(session), nullptr),
        SkarrowQueries::TypeOf(doublerClass), nullptr);
    if (!SkarrowQueries::Missing(found))
    {
        auto* doubler = reinterpret_cast<Skarrow_Powerup_t*>(found);
        // The coroutines stop before the reset, so that none started for the old run carries on
        // after the doubler has been put back.
        VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(doubler),
                                                           nullptr);
        Skarrow_Powerup_Reset(doubler, nullptr);
    }
    Skarrow_GameStats_ClearPowerups(Skarrow_GameStats_get_Instance(nullptr), nullptr);
}
} // namespace

namespace
{
// The test to use for engine objects: script code may have destroyed the object while the
// reference still holds a non-zero pointer, which a plain comparison with nullptr would let
// through. The answer holds just until the next call that can run script code, so callers ask
// again after each such call.
bool SessionAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

Skarrow_GameSession_StaticFields* SessionStatics(QorvClass* klass)
{
    return Skarrow_GameSession_Statics(klass);
}

// The engine's searches by type take the script-side type object, not the runtime class, so the
// class is turned into its type first.
System_Type_t* SessionTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The duration of the speed rise comes from the scene's speedSettings, whichever curve
// CalculateSpeed is given for the two end speeds. speedSettings must be set before this is called;
// Awake makes a default one before its first speed calculation.
float SessionDuration(Skarrow_GameSession_t* self)
{
    return NullCheck(self->speedSettings)->duration;
}

// A new observable flag holding false.
Skarrow_ObservableValue_1_Boolean_t* SessionNewFlag(QorvClass* klass)
{
    // Each call makes a separate object. The running and idle flags need this, because each
    // carries its own value and its own handlers.
    auto* flag = qorv::codegen::New<Skarrow_ObservableValue_1_Boolean_t>(klass);
    Skarrow_ObservableValue_1_ctor_Boolean(flag, false, nullptr);
    return flag;
}

// Steps an enumerator once; its result is not needed.
void StepRoutine(QorvObject* routine, QorvClass* enumerator)
{
    // Since the result is dropped, a routine that has ended stays in the session and is stepped
    // again each frame. Routines must therefore stand being called after they returned false;
    // SessionStateRoutine does so with its step counter.
    qorv::codegen::CallInterface<bool>(routine, enumerator, System_Collections_IEnumerator_MoveNext_Slot);
}
} // namespace

// --- SpeedCurve, RideChangedEventArgs, Ride ---------------------------------------------------------

extern "C" void Skarrow_SpeedCurve_ctor(Skarrow_SpeedCurve_t* self, const QorvMethod*)
{
    // The default curve rises from 110 to 220 units per second over 200 seconds. The session's
    // constructor uses it for activeCurve, and Awake uses it for speedSettings when the scene
    // brings none.
    Skarrow_SpeedCurve_ctor_Single_Single_Single(self, 110.0f, 220.0f, 200.0f, nullptr);
}

extern "C" void Skarrow_SpeedCurve_ctor_Single_Single_Single(Skarrow_SpeedCurve_t* self, float minSpeed,
                                                             float maxSpeed, float duration,
                                                             const QorvMethod*)
{
    NullCheck(self);
    self->minSpeed = minSpeed;
    self->maxSpeed = maxSpeed;
    self->duration = duration;
}

// Carries both ends of a ride change to the RideChanged handlers. Either end can be null:
// StartRun, for example, changes to no ride at all before the intro gives the default one.
extern "C" void Skarrow_RideChangedEventArgs_ctor(Skarrow_RideChangedEventArgs_t* self,
                                                  Skarrow_Ride_t* previous, Skarrow_Ride_t* current,
                                                  const QorvMethod*)
{
    NullCheck(self);
    self->previous = previous;
    self->current = current;
}

extern "C" Skarrow_Ride_t* Skarrow_RideChangedEventArgs_get_Previous(Skarrow_RideChangedEventArgs_t* self,
                                                                     const QorvMethod*)
{
    return NullCheck(self)->previous;
}

extern "C" Skarrow_Ride_t* Skarrow_RideChangedEventArgs_get_Current(Skarrow_RideChangedEventArgs_t* self,
                                                                    const QorvMethod*)
{
    return NullCheck(self)->current;
}

// The base ride ignores gestures. DispatchInput calls through the virtual slots, so a ride
// overrides just the gestures it answers to.
extern "C" void Skarrow_Ride_OnSwipe(Skarrow_Ride_t*, int32_t, const QorvMethod*) {}

extern "C" void Skarrow_Ride_OnDoubleTap(Skarrow_Ride_t*, const QorvMethod*) {}

// A ride without a routine of its own returns null. SetRide stores that null as the session's
// routine, and Update then has nothing to step while the ride is current.
extern "C" QorvObject* Skarrow_Ride_GetRoutine(Skarrow_Ride_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_Ride_OnCrashed(Skarrow_Ride_t*, const QorvMethod*) {}

// --- SessionStateRoutine --------------------------------------------------------------------------

extern "C" void Skarrow_SessionStateRoutine_ctor(Skarrow_SessionStateRoutine_t* self,
                                                 Skarrow_GameSession_t* session, int32_t state,
                                                 const QorvMethod*)
{
    NullCheck(self);
    self->session = session;
    self->state = state;
    // No step has been taken yet. MoveNext counts up before it does its work, so the work belongs
    // to the step that sees 1.
    self->steps = 0;
}

extern "C" QorvObject* Skarrow_SessionStateRoutine_get_Current(Skarrow_SessionStateRoutine_t* self,
                                                               const QorvMethod*)
{
    // The result does not depend on the object, but a null receiver is still caught as in the
    // other accessors. The routine yields no value to wait for; the session just steps it once a
    // frame.
    NullCheck(self);
    return nullptr;
}

extern "C" int32_t Skarrow_SessionStateRoutine_get_State(Skarrow_SessionStateRoutine_t* self,
                                                         const QorvMethod*)
{
    return NullCheck(self)->state;
}

extern "C" void Skarrow_SessionStateRoutine_Reset(Skarrow_SessionStateRoutine_t*, const QorvMethod*)
{
    // A state routine cannot be rewound. To run a state's work again the session makes a new
    // routine, which starts with a step count of zero.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

namespace
{
// The intro's pursuer: enabled, shown and placed ahead; then the character's pursuit starts.
void SessionIntroPursuer(Skarrow_GameSession_t* session)
{
    // Enabling and showing the pursuer may run script code, hence the second test before it is
    // placed.
    if (Skarrow_Pursuer_t* pursuer = Skarrow_Pursuer_get_Instance(nullptr); SessionAlive(pursuer))
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(pursuer), true, nullptr);
        Skarrow_Pursuer_SetVisible(pursuer, true, nullptr);
        if (SessionAlive(pursuer))
            Skarrow_Pursuer_PlaceAhead(pursuer, nullptr);
    }
    if (SessionAlive(session) && SessionAlive(session->character))
        Skarrow_Character_StartPursuit(session->character, nullptr);
}
} // namespace

// Does a state's work in a single step and then hands on. Startup sets the Reset state, which puts
// a new routine in this one's place; Intro sets the default ride, whose routine takes over. Reset
// hands on to nothing: its finished routine stays until StartRun changes the state. After each
// call that may run script code the session is tested again, and a destroyed session ends the
// routine.
extern "C" bool Skarrow_SessionStateRoutine_MoveNext(Skarrow_SessionStateRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SessionStateRoutine_MoveNext);
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    // Counted before anything else, so that a step entered again while this one's handlers are
    // running already sees a count above 1 and does not repeat the work.
    ++self->steps;
    if (!SessionAlive(session))
        return false;
    switch (self->state)
    {
    case Skarrow_SessionState_Startup:
        // Update steps the routine each frame whatever it returned, so this guard is what keeps
        // the start-up from running a second time.
        if (self->steps > 1)
            return false;
        Skarrow_GameSession_InstantiateRunPrefabs(session, nullptr);
        if (!SessionAlive(session))
            return false;
        // The controller's start-up routine shows the first screen once the start-up lets it.
        if (Skarrow_ScreenController_get_InstanceExists(nullptr))
            if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
                SessionAlive(controller))
                Skarrow_ScreenController_StartStartupRoutine(controller, nullptr);
        if (!SessionAlive(session))
            return false;
        // Replaces the session's routine with a new one for Reset. The reset is therefore not part
        // of this step; it runs when Update next steps the session's routine.
        Skarrow_GameSession_SetState(session, Skarrow_SessionState_Reset, nullptr);
        return false;
    case Skarrow_SessionState_Reset:
    {
        // The finished reset routine stays in the session between runs and is stepped each frame.
        // Without this test the whole reset, with its events, would repeat every frame.
        if (self->steps > 1)
            return false;
        // Only a run in progress has something to reset: the start-up's reset and a reset between
        // runs raise nothing. The reset's handlers are script code.
        if (Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr))
        {
            // Raised while isRunning is still true, so handlers see the run as it was before
            // anything is put back.
            Skarrow_GameSession_RaiseRunResetStarting(nullptr);
            if (!SessionAlive(session))
                return false;
        }
        // The flags' handlers (the character's OnRunningChanged among them) are script code.
        Skarrow_ObservableValue_1_set_Value_Boolean(session->isRunning, false, nullptr);
        if (!SessionAlive(session))
            return false;
        // While the idle flag is set, Update holds the speed clock, so the time spent between runs
        // does not raise the speed.
        Skarrow_ObservableValue_1_set_Value_Boolean(session->isIdle, true, nullptr);
        if (!SessionAlive(session))
            return false;
        // Zero elapsed seconds normally give the curve's lowest speed. Going through set_Speed
        // brings the speed and its target into line and tells the SpeedChanged handlers.
        Skarrow_GameSession_set_Speed(
            session, Skarrow_GameSession_CalculateSpeed(session, 0.0f, session->activeCurve, nullptr),
            nullptr);
        // The speed's handlers are script code.
        if (SessionAlive(session))
            Skarrow_GameSession_InstantiateRunPrefabs(session, nullptr);
        // The run statistics keep the ended run's values for the results screen; the next start
        // clears them.
        if (SessionAlive(session))
            SessionEndPowerups(session, QORV_CLASS("Skarrow.ScoreDoubler"));
        // Update drives the hub just while a ride is current. The reset does not depend on that:
        // it notifies the hub and runs one hub update itself.
        if (SessionAlive(session))
        {
            Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
            Skarrow_PowerupController_NotifyReset(hub, nullptr);
            Skarrow_PowerupController_Update(hub, nullptr);
        }
        // The coin manager does not need the session, so the coins are cleared even when a handler
        // above has destroyed it.
        if (Skarrow_CoinManager_t* coins = Skarrow_CoinManager_get_Instance(nullptr))
            Skarrow_CoinManager_DespawnAll(coins, nullptr);
        if (SessionAlive(session))
            Skarrow_GameSession_ResetRunObjects(session, nullptr);
        // The track starts again from its first section when the scene has a route manager.
        if (SessionAlive(session) && Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
            Skarrow_RouteManager_ResetRoute(Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr), nullptr);
        // Between runs the pursuer is silent and hidden.
        if (Skarrow_Pursuer_t* pursuer = SessionAlive(session) ? Skarrow_Pursuer_get_Instance(nullptr) : nullptr;
            SessionAlive(pursuer))
            Skarrow_Pursuer_StopSound(pursuer, nullptr);
        // Looked up again instead of reusing the pointer from above, because stopping the sound
        // may have run script code that destroyed the pursuer or the session.
        if (Skarrow_Pursuer_t* pursuer = SessionAlive(session) ? Skarrow_Pursuer_get_Instance(nullptr) : nullptr;
            SessionAlive(pursuer))
            Skarrow_Pursuer_SetVisible(pursuer, false, nullptr);
        // Raised last, so that handlers find the prefabs, power-ups, coins, track and pursuer
        // already put back.
        if (SessionAlive(session))
            Skarrow_GameSession_RaiseRunReset(nullptr);
        return false;
    }
    case Skarrow_SessionState_Intro:
        // Normally the ride's routine has replaced this one by the next frame. If the session has
        // no default ride, this routine stays, and the guard keeps the intro from being played
        // again.
        if (self->steps > 1)
            return false;
        {
            // The hub's handlers are script code.
            Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
            // The hub is notified and updated here directly, since no ride is current yet at the
            // start of a run and the session's own Update would skip it.
            Skarrow_PowerupController_NotifyIntro(hub, nullptr);
            Skarrow_PowerupController_Update(hub, nullptr);
            if (!SessionAlive(session))
                return false;
        }
        // The last run's crash is over: the new run can crash, and the stuck rule watches it.
        session->hasCrashed = false;
        session->timeFlowing = true;
        // The speed clock counts from this moment, not from StartRun, so the curve begins at zero
        // elapsed seconds when the intro takes its step.
        session->speedClockStart = VexelEngine_Time_get_time_Wrapper(nullptr);
        // The pursuer shows behind the character, which starts the pursuit.
        SessionIntroPursuer(session);
        if (!SessionAlive(session))
            return false;
        // The ride's routine replaces this one.
        Skarrow_GameSession_SetRide(session, Skarrow_GameSession_get_DefaultRide(session, nullptr), nullptr);
        // By now the session's routine is normally the ride's, while the state remains Intro:
        // SetRide changes the routine but not the state.
        return false;
    default:
        // A state without work of its own reports that it goes on and does nothing, until SetState
        // or SetRide puts another routine in its place.
        return true;
    }
}

// --- GameSession: construction, statics -------------------------------------------------------------

extern "C" void Skarrow_GameSession_ctor(Skarrow_GameSession_t* self, const QorvMethod*)
{
    // Sets the values that need no scene. References such as the character, the speed settings and
    // the default ride are left for Awake, because other objects are looked up there.
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ctor);
    NullCheck(self);
    self->boostFieldOfViewOffsetB = 10.0f;
    self->boostBlendTime = 0.5f;
    self->boostFieldOfViewOffsetA = 5.0f;
    self->timeFlowing = true;
    self->targetSpeed = 30.0f;
    self->deathWait = 3.0f;
    // Kept beside deathWait with the same starting value, so the default remains known when
    // deathWait is changed.
    self->defaultDeathWait = 3.0f;
    self->debugCameraMode = -1;
    self->recoveryDelay = 0.7f;
    self->recoveryReturnTime = 1.0f;
    // No routine belongs to None. Start moves the session from here to Startup.
    self->state = Skarrow_SessionState_None;
    self->isRunning = SessionNewFlag(QORV_CLASS("Skarrow.ObservableValue<System.Boolean>"));
    self->isIdle = SessionNewFlag(QORV_CLASS("Skarrow.ObservableValue<System.Boolean>"));
    auto* curve = qorv::codegen::New<Skarrow_SpeedCurve_t>(QORV_CLASS("Skarrow.SpeedCurve"));
    Skarrow_SpeedCurve_ctor(curve, nullptr);
    // This curve gives the end speeds for the session's own speed calculations. It is a separate
    // object from speedSettings, which supplies the duration and the lowest speed used by
    // get_SpeedRatio.
    self->activeCurve = curve;
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(QORV_CLASS("Skarrow.RandomGenerator"));
    // The seed is the clock's tick count brought into 32 bits. The remainder lies between 0 and
    // 4294967294, so the cast to uint32_t loses nothing: 4294967295 ticks give 0 and 4294967296
    // give 1.
    Skarrow_RandomGenerator_ctor(random, uint32_t(uint64_t(ticks) % 4294967295ull), nullptr);
    self->random = random;
}

extern "C" Skarrow_GameSession_t* Skarrow_GameSession_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.GameSession");
    auto* statics = SessionStatics(klass);
    // A living instance is returned as it is; a missing or destroyed one is searched for in the
    // scene and remembered. The result is still null when the scene has no session, so callers
    // test it before use.
    if (!SessionAlive(statics->instance))
        statics->instance = reinterpret_cast<Skarrow_GameSession_t*>(
            VexelEngine_Object_FindObjectOfType_System_Type(SessionTypeOf(klass), nullptr));
    return statics->instance;
}

extern "C" bool Skarrow_GameSession_get_Exists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_Exists);
    // Unlike get_Instance this does not search the scene. It stays false until Awake or
    // get_Instance has stored a session, and becomes false again once that session is destroyed.
    return SessionAlive(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->instance);
}

extern "C" VexelEngine_CharacterController_t* Skarrow_GameSession_get_CachedSceneObject(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_CachedSceneObject);
    auto* statics = SessionStatics(QORV_CLASS("Skarrow.GameSession"));
    // Cached in the same way as the session: the scene is searched again when the remembered
    // object has been destroyed, and the result can be null.
    if (!SessionAlive(statics->cachedSceneObject))
        statics->cachedSceneObject = reinterpret_cast<VexelEngine_CharacterController_t*>(
            VexelEngine_Object_FindObjectOfType_System_Type(
                SessionTypeOf(QORV_CLASS("VexelEngine.CharacterController")), nullptr));
    return statics->cachedSceneObject;
}

extern "C" bool Skarrow_GameSession_get_SessionReady(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_SessionReady);
    // Awake sets this once the speed settings are in place, which is before it looks up the
    // default ride and sets the first speed.
    return SessionStatics(QORV_CLASS("Skarrow.GameSession"))->sessionReady;
}

extern "C" float Skarrow_GameSession_ToMeters(float units, const QorvMethod*)
{
    // Eight units make a metre, so 80 units are 10 metres. ToUnits is the exact inverse and must
    // change together with this factor, as must the same 0.125 in UpdateDistanceStat.
    return units * 0.125f;
}

extern "C" float Skarrow_GameSession_ToUnits(float meters, const QorvMethod*)
{
    return meters * 8.0f;
}

extern "C" void Skarrow_GameSession_ReleaseSpeedHold(const QorvMethod*)
{
    // The counterpart of SetSpeedHeld. It clears the flag and leaves the speed alone; from the
    // next frame Update computes the target from the curve again, at the point where the clock was
    // held, provided nothing else holds it.
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (SessionAlive(session))
        session->speedHeld = false;
}

// --- Events -----------------------------------------------------------------------------------------

extern "C" void Skarrow_GameSession_add_Initialized(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_Initialized);
    // Initialized and the other events without a session argument live in the class's static
    // fields. They outlast any one session object, so whoever subscribes must also unsubscribe.
    SkarrowEvents::Add(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->initialized, handler);
}

extern "C" void Skarrow_GameSession_remove_Initialized(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_Initialized);
    // A handler is matched by its target and method, not by being the same delegate object, so a
    // newly made equal delegate removes the old one. The clean-up in OnDestroy relies on this.
    SkarrowEvents::Remove(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->initialized, handler);
}

extern "C" void Skarrow_GameSession_add_RunStarted(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_RunStarted);
    SkarrowEvents::Add(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->runStarted, handler);
}

extern "C" void Skarrow_GameSession_remove_RunStarted(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_RunStarted);
    SkarrowEvents::Remove(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->runStarted, handler);
}

extern "C" void Skarrow_GameSession_add_RunFinished(System_Action_1_Int32_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_RunFinished);
    SkarrowEvents::Add(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->runFinished, handler);
}

extern "C" void Skarrow_GameSession_remove_RunFinished(System_Action_1_Int32_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_RunFinished);
    SkarrowEvents::Remove(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->runFinished, handler);
}

extern "C" void Skarrow_GameSession_RaiseRunFinished(int32_t seconds, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_RaiseRunFinished);
    // The field may hold no handler at all, so the event is raised through SafeInvoke and not by
    // calling the delegate directly.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->runFinished), seconds);
}

// The flag tells how the run became active: StartRun raises the event with false, Revive with
// true.
extern "C" void Skarrow_GameSession_add_RunActivated(System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_RunActivated);
    SkarrowEvents::Add(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->runActivated, handler);
}

extern "C" void Skarrow_GameSession_remove_RunActivated(System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_RunActivated);
    SkarrowEvents::Remove(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->runActivated, handler);
}

extern "C" void Skarrow_GameSession_add_Revived(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_Revived);
    SkarrowEvents::Add(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->revived, handler);
}

extern "C" void Skarrow_GameSession_remove_Revived(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_Revived);
    SkarrowEvents::Remove(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->revived, handler);
}

extern "C" void Skarrow_GameSession_add_Crashed(System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_Crashed);
    SkarrowEvents::Add(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->crashed, handler);
}

extern "C" void Skarrow_GameSession_remove_Crashed(System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_Crashed);
    SkarrowEvents::Remove(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->crashed, handler);
}

extern "C" void Skarrow_GameSession_add_CrashHandled(System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_CrashHandled);
    SkarrowEvents::Add(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->crashHandled, handler);
}

extern "C" void Skarrow_GameSession_remove_CrashHandled(System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_CrashHandled);
    SkarrowEvents::Remove(SessionStatics(QORV_CLASS("Skarrow.GameSession"))->crashHandled, handler);
}

// RideChanged, SpeedChanged, JetpackChargesChanged and PauseChanged belong to one session object,
// not to the class. A subscriber that outlives the session has to subscribe again on the next one.
extern "C" void Skarrow_GameSession_add_RideChanged(Skarrow_GameSession_t* self,
                                                    Skarrow_RideChangedHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->rideChanged, handler);
}

extern "C" void Skarrow_GameSession_remove_RideChanged(Skarrow_GameSession_t* self,
                                                       Skarrow_RideChangedHandler_t* handler,
                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->rideChanged, handler);
}

extern "C" void Skarrow_GameSession_add_SpeedChanged(Skarrow_GameSession_t* self,
                                                     System_Action_1_Single_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->speedChanged, handler);
}

extern "C" void Skarrow_GameSession_remove_SpeedChanged(Skarrow_GameSession_t* self,
                                                        System_Action_1_Single_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->speedChanged, handler);
}

extern "C" void Skarrow_GameSession_add_JetpackChargesChanged(Skarrow_GameSession_t* self,
                                                              System_Action_1_Int32_t* handler,
                                                              const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->jetpackChargesChanged, handler);
}

extern "C" void Skarrow_GameSession_remove_JetpackChargesChanged(Skarrow_GameSession_t* self,
                                                                 System_Action_1_Int32_t* handler,
                                                                 const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->jetpackChargesChanged, handler);
}

extern "C" void Skarrow_GameSession_add_PauseChanged(Skarrow_GameSession_t* self,
                                                     System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->pauseChanged, handler);
}

extern "C" void Skarrow_GameSession_remove_PauseChanged(Skarrow_GameSession_t* self,
                                                        System_Action_1_Boolean_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->pauseChanged, handler);
}

namespace
{
// The delegate type is deduced from the field, so static and instance events with different
// argument lists share this one path. Handlers are script code, and after the call the caller's
// session may be gone.
template <class D, class... A> void RaiseSessionEvent(D*& field, A... arguments)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field), arguments...);
}
} // namespace

extern "C" void Skarrow_GameSession_RaiseRideChanged(Skarrow_GameSession_t* self,
                                                     Skarrow_RideChangedEventArgs_t* args, const QorvMethod*)
{
    // The session goes along as the sender, ahead of the arguments, as usual for .NET events.
    RaiseSessionEvent(NullCheck(self)->rideChanged, reinterpret_cast<QorvObject*>(self), args);
}

// --- Accessors --------------------------------------------------------------------------------------

extern "C" bool Skarrow_GameSession_get_ContinuePurchaseOffered(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_ContinuePurchaseOffered);
    return SessionStatics(QORV_CLASS("Skarrow.GameSession"))->continuePurchaseOffered;
}

extern "C" void Skarrow_GameSession_set_ContinuePurchaseOffered(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_set_ContinuePurchaseOffered);
    // While this is true Update holds the speed clock, so the run does not speed up behind the
    // offer. StartRun clears it for each new run.
    SessionStatics(QORV_CLASS("Skarrow.GameSession"))->continuePurchaseOffered = value;
}

extern "C" float Skarrow_GameSession_get_Speed(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->speed;
}

// Sets the speed at once: the target is moved to the same value, so nothing is left to catch up
// with, and SpeedChanged is raised on every call, even when the value is the same. The handlers
// may destroy the session, so callers test it before using it further.
extern "C" void Skarrow_GameSession_set_Speed(Skarrow_GameSession_t* self, float value, const QorvMethod*)
{
    NullCheck(self);
    self->speed = value;
    self->targetSpeed = value;
    RaiseSessionEvent(self->speedChanged, value);
}

extern "C" void Skarrow_GameSession_SetSpeedRaw(Skarrow_GameSession_t* self, float value, const QorvMethod*)
{
    // Changes the current speed while the target stays, and raises no event. This suits steps that
    // bring the speed towards its target.
    NullCheck(self)->speed = value;
}

extern "C" float Skarrow_GameSession_get_TargetSpeed(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->targetSpeed;
}

// A value set here lasts just while the speed clock is held. In other frames Update overwrites the
// target from the curve.
extern "C" void Skarrow_GameSession_set_TargetSpeed(Skarrow_GameSession_t* self, float value,
                                                    const QorvMethod*)
{
    NullCheck(self)->targetSpeed = value;
}

extern "C" bool Skarrow_GameSession_get_SpeedHeld(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->speedHeld;
}

extern "C" void Skarrow_GameSession_set_SpeedHeld(Skarrow_GameSession_t* self, bool value, const QorvMethod*)
{
    // Holding stops the curve's clock as well as the target, so after the release the speed
    // continues from the same point and does not jump ahead.
    NullCheck(self)->speedHeld = value;
}

extern "C" bool Skarrow_GameSession_get_TutorialMode(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->tutorialMode;
}

extern "C" Skarrow_RunHintState_t* Skarrow_GameSession_get_HintState(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_HintState);
    NullCheck(self);
    // Made on the first request and then kept, so callers share one state object and never get
    // null.
    if (self->hintState == nullptr)
        self->hintState = qorv::codegen::New<Skarrow_RunHintState_t>(QORV_CLASS("Skarrow.RunHintState"));
    return self->hintState;
}

extern "C" bool Skarrow_GameSession_get_IsRunning(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return Skarrow_ObservableValue_1_get_Value_Boolean(NullCheck(self)->isRunning, nullptr);
}

extern "C" void Skarrow_GameSession_set_TutorialMode(Skarrow_GameSession_t* self, bool value,
                                                     const QorvMethod*)
{
    // StartRun sets this again from the player's profile, so a value given before a run starts
    // does not last into it. While it is true the speed does not follow the curve.
    NullCheck(self)->tutorialMode = value;
}

extern "C" float Skarrow_GameSession_get_RunTime(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->runTime;
}

// Grows together with the run time while the session is running, but a revive sets it back to
// zero. A run that crashes after 60 seconds and goes on for 10 more after the revive has a run
// time of 70 and an alive time of 10.
extern "C" float Skarrow_GameSession_get_AliveTime(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->aliveTime;
}

extern "C" Skarrow_Character_t* Skarrow_GameSession_get_Character(Skarrow_GameSession_t* self,
                                                                  const QorvMethod*)
{
    return NullCheck(self)->character;
}

extern "C" Skarrow_Ride_t* Skarrow_GameSession_get_CurrentRide(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->currentRide;
}

extern "C" Skarrow_Ride_t* Skarrow_GameSession_get_DefaultRide(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_DefaultRide);
    NullCheck(self);
    // The ride is searched for among the session's children and remembered. When there is none the
    // result is null, and SetRide then leaves the running routine in place.
    if (!SessionAlive(self->defaultRide))
        self->defaultRide = reinterpret_cast<Skarrow_Ride_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                reinterpret_cast<VexelEngine_Component_t*>(self), SessionTypeOf(QORV_CLASS("Skarrow.Ride")),
                false, nullptr));
    return self->defaultRide;
}

extern "C" bool Skarrow_GameSession_get_IsPaused(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->paused;
}

// Stops or resumes the game's time and then tells the handlers. PauseChanged is raised on every
// call, also when the value did not change. OnInput reads the same flag and drops gestures while
// it is set.
extern "C" void Skarrow_GameSession_set_IsPaused(Skarrow_GameSession_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->paused = value;
    if (value)
    {
        self->timeFlowing = false;
        Skarrow_TimeScaleUtil_set_TimeScale(Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr),
                                            0.0f, nullptr);
    }
    else
    {
        self->timeFlowing = true;
        Skarrow_TimeScaleUtil_t* scales = Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr);
        // Resuming goes back to the run's own time scale, which need not be 1, so a run that was
        // slowed or sped up continues as it was.
        Skarrow_TimeScaleUtil_set_TimeScale(scales, Skarrow_TimeScaleUtil_get_RunTimeScale(scales, nullptr),
                                            nullptr);
    }
    // Setting the time scale may have run script code, so the session is tested before its event
    // field is read.
    if (SessionAlive(self))
        RaiseSessionEvent(self->pauseChanged, self->paused);
}

extern "C" bool Skarrow_GameSession_get_IsStumbling(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->stumbling;
}

extern "C" Skarrow_RandomGenerator_t* Skarrow_GameSession_get_Random(Skarrow_GameSession_t* self,
                                                                     const QorvMethod*)
{
    return NullCheck(self)->random;
}

extern "C" float Skarrow_GameSession_get_SpeedRatio(Skarrow_GameSession_t* self, const QorvMethod*)
{
    // The ratio is taken against the lowest speed of speedSettings, not of activeCurve. With a
    // lowest speed of 110, a speed of 165 gives 1.5. The lowest speed must not be zero.
    return NullCheck(self)->speed / NullCheck(self->speedSettings)->minSpeed;
}

extern "C" float Skarrow_GameSession_get_SpeedClockTime(Skarrow_GameSession_t* self, const QorvMethod*)
{
    // The same elapsed time that Update feeds into the curve. It stands still while the clock is
    // held and grows when AdvanceSpeedClock moves the start back.
    return VexelEngine_Time_get_time_Wrapper(nullptr) - NullCheck(self)->speedClockStart;
}

// Tells what the curve gives at a point in time, without touching the clock, the speed or the
// target.
extern "C" float Skarrow_GameSession_GetSpeedAt(Skarrow_GameSession_t* self, float seconds, const QorvMethod*)
{
    return Skarrow_GameSession_CalculateSpeed(self, seconds, NullCheck(self)->activeCurve, nullptr);
}

extern "C" float Skarrow_GameSession_GetTravelTime(Skarrow_GameSession_t* self, float distance,
                                                   const QorvMethod*)
{
    // Assumes the present speed all the way: 550 units at 110 units per second take 5 seconds. The
    // speed must not be zero.
    return distance / NullCheck(self)->speed;
}

extern "C" int32_t Skarrow_GameSession_get_State(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->state;
}

extern "C" QorvObject* Skarrow_GameSession_get_Routine(Skarrow_GameSession_t* self, const QorvMethod*)
{
    return NullCheck(self)->routine;
}

namespace
{
// Subscribes (or unsubscribes) the session's handlers of the character's stumbles and crashes.
void SessionCharacterEvents(Skarrow_GameSession_t* self, bool subscribe, QorvClass* stumbledClass, QorvClass* crashedClass,
                            const QorvMethod* onStumbled, const QorvMethod* onCrashed, const QorvMethod* crashedCtor)
{
    // Without a living character there is nothing to subscribe to, and nothing left to unsubscribe
    // from when the character was destroyed before the session.
    Skarrow_Character_t* character = self->character;
    if (!SessionAlive(character))
        return;
    // The delegates are made anew for removal too. They equal the subscribed ones because they
    // have the same target and method, so the session need not keep them. The classes and methods
    // come in from the callers, and both callers must pass the same ones.
    auto* stumbled = qorv::codegen::New<Skarrow_StumbledHandler_t>(stumbledClass);
    Skarrow_StumbledHandler_ctor(stumbled, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onStumbled),
                                 nullptr);
    auto* crashed = qorv::codegen::New<System_Action_1_Int32_t>(crashedClass);
    System_Action_1_ctor_Int32(crashed, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onCrashed),
                               crashedCtor);
    if (subscribe)
    {
        Skarrow_Character_add_Stumbled(character, stumbled, nullptr);
        Skarrow_Character_add_Crashed(character, crashed, nullptr);
    }
    else
    {
        Skarrow_Character_remove_Stumbled(character, stumbled, nullptr);
        Skarrow_Character_remove_Crashed(character, crashed, nullptr);
    }
}

// The pickup manager's handlers of the session's static events: the track refresh (RunActivated)
// runs a spawning pass, forced when the flag is set; a new run (RunStarted) frees the cooldowns
// that last one run.
struct PickupHooks
{
    // What is needed to build the two delegates, handed in by the caller. Awake and OnDestroy have
    // to fill it with the same methods, or the removal would find no matching handler.
    QorvClass* refreshClass;
    const QorvMethod* refreshCtor;
    const QorvMethod* onRefresh;
    QorvClass* actionClass;
    const QorvMethod* onRunStarted;
};

void SessionPickupHooks(Skarrow_PickupManager_t* manager, bool subscribe, const PickupHooks& hooks)
{
    // On removal the manager may already be gone, and then nothing is unhooked.
    if (!SessionAlive(manager))
        return;
    auto* refresh = qorv::codegen::New<System_Action_1_Boolean_t>(hooks.refreshClass);
    System_Action_1_ctor_Boolean(refresh, reinterpret_cast<QorvObject*>(manager),
                                 reinterpret_cast<intptr_t>(hooks.onRefresh), hooks.refreshCtor);
    auto* started = qorv::codegen::New<System_Action_t>(hooks.actionClass);
    System_Action_ctor(started, reinterpret_cast<QorvObject*>(manager), reinterpret_cast<intptr_t>(hooks.onRunStarted),
                       nullptr);
    // The events are static while the target is the manager, so the handlers must be taken off
    // when the session goes; otherwise the next session's Awake would add them beside the old
    // ones.
    if (subscribe)
    {
        Skarrow_GameSession_add_RunActivated(refresh, nullptr);
        Skarrow_GameSession_add_RunStarted(started, nullptr);
    }
    else
    {
        Skarrow_GameSession_remove_RunActivated(refresh, nullptr);
        Skarrow_GameSession_remove_RunStarted(started, nullptr);
    }
}
} // namespace

// --- Messages ---------------------------------------------------------------------------------------

extern "C" void Skarrow_GameSession_Awake(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_Awake);
    NullCheck(self);
    auto* statics = SessionStatics(QORV_CLASS("Skarrow.GameSession"));
    // A living instance keeps its place, so a second session does not push out the first.
    // OnDestroy matches this by clearing the field just when it holds the session being destroyed.
    if (!SessionAlive(statics->instance))
        statics->instance = self;
    self->character = Skarrow_Character_get_Instance(nullptr);
    // The session subscribes before the character is initialised, so it already listens when
    // Initialize runs.
    SessionCharacterEvents(self, true, QORV_CLASS("Skarrow.StumbledHandler"), QORV_CLASS("System.Action<System.Int32>"),
                           QORV_METHOD("Skarrow.GameSession::OnCharacterStumbled"),
                           QORV_METHOD("Skarrow.GameSession::OnCharacterCrashed"),
                           QORV_METHOD("System.Action<System.Int32>::.ctor"));
    if (SessionAlive(self->character))
        Skarrow_Character_Initialize(self->character, nullptr);
    if (!SessionAlive(self))
        return;
    // Pausing, resuming and reviving go through the time scale object, so it is made ready here.
    // Making it may run script code, hence the test that follows.
    Skarrow_Singleton_1_EnsureInstance_Skarrow_TimeScaleUtil(nullptr);
    if (!SessionAlive(self))
        return;
    // A scene without a designer curve runs on the default one.
    if (self->speedSettings == nullptr)
    {
        // From here on speedSettings is never null in this method. The first speed calculation
        // below reads its duration and would fail without it.
        auto* curve = qorv::codegen::New<Skarrow_SpeedCurve_t>(QORV_CLASS("Skarrow.SpeedCurve"));
        Skarrow_SpeedCurve_ctor(curve, nullptr);
        self->speedSettings = curve;
    }
    // A second reference to the same curve, not a copy: it preserves which settings the session
    // began with when speedSettings is pointed elsewhere, but a change to the curve's own values
    // shows in both.
    self->baseSpeedSettings = self->speedSettings;
    statics->sessionReady = true;
    // Clearing the field makes the getter search the children now, so the ride is already known
    // when the intro asks for it.
    self->defaultRide = nullptr;
    Skarrow_GameSession_get_DefaultRide(self, nullptr);
    // Gives the session a valid speed before any run. The handlers of SpeedChanged may destroy the
    // session, so it is tested before the set-up goes on.
    Skarrow_GameSession_set_Speed(
        self, Skarrow_GameSession_CalculateSpeed(self, 0.0f, self->activeCurve, nullptr), nullptr);
    if (!SessionAlive(self))
        return;
    self->isAwake = true;
    // The manager is fetched before the handler is made, because the fetch may run script code and
    // the session must still be alive to become the handler's target.
    Skarrow_InputManager_t* input = Skarrow_Singleton_1_get_Instance_Skarrow_InputManager(nullptr);
    if (!SessionAlive(self))
        return;
    if (SessionAlive(input))
    {
        auto* handler = qorv::codegen::New<Skarrow_InputHandler_t>(QORV_CLASS("Skarrow.InputHandler"));
        Skarrow_InputHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                  reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameSession::OnInput")),
                                  nullptr);
        Skarrow_InputManager_add_Input(input, handler, nullptr);
    }
    // The pickup manager comes from its prefab; a scene without the prefab (and without a manager)
    // runs without pickups.
    const bool pickupsAvailable =
        Skarrow_Singleton_1_get_HasInstance_Skarrow_PickupManager(nullptr) ||
        VexelEngine_Resources_Load_String(qorv::codegen::NewString("Prefabs/Managers/PickupManager"), nullptr) !=
            nullptr;
    // The check of the controller keeps a session that already has one from hooking the manager up
    // a second time, which would make each event run its handlers twice.
    if (pickupsAvailable && self->pickupRunController == nullptr)
    {
        // Making the manager wakes it (script code).
        Skarrow_PickupManager_t* pickups = Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager(nullptr);
        if (!SessionAlive(self))
            return;
        if (SessionAlive(pickups))
        {
            // The manager's hooks go in before its controller is made. From now on StartRun
            // reaches the manager through RunStarted and RunActivated, without a direct call.
            SessionPickupHooks(pickups, true,
                               {QORV_CLASS("System.Action<System.Boolean>"),
                                QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                                QORV_METHOD("Skarrow.PickupManager::OnTrackRefresh"), QORV_CLASS("System.Action"),
                                QORV_METHOD("Skarrow.PickupManager::OnResetOccasion2")});
            auto* controller =
                qorv::codegen::New<Skarrow_PickupRunController_t>(QORV_CLASS("Skarrow.PickupRunController"));
            Skarrow_PickupRunController_ctor(controller, pickups, nullptr);
            if (!SessionAlive(self))
                return;
            // Connects collected pickups to the session: the controller reports the pickup type as
            // a number and OnPowerupCollected turns it into a power-up.
            auto* taken = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
            System_Action_1_ctor_Int32(taken, reinterpret_cast<QorvObject*>(self),
                                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameSession::OnPowerupCollected")),
                                       QORV_METHOD("System.Action<System.Int32>::.ctor"));
            Skarrow_PickupRunController_add_PowerupCollected(controller, taken, nullptr);
            // Stored last, when the controller is complete. Update ticks the pickups just while
            // this field is set, and OnDestroy uses it to tell whether there is something to take
            // down.
            self->pickupRunController = controller;
        }
    }
    // The route manager comes from its prefab too; a scene without either runs on its own ground.
    if (!Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr) &&
        VexelEngine_Resources_Load_String(qorv::codegen::NewString("Prefabs/Managers/RouteManager"), nullptr) != nullptr)
    {
        // Making the manager wakes it (script code).
        Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr);
        if (!SessionAlive(self))
            return;
    }
    // The environment cycler follows the session's character; development builds switch it off.
    Skarrow_EnvironmentCycler_t* cycler = Skarrow_EnvironmentCycler_get_Instance(nullptr);
    // The cycler is shared by all sessions and may still hold the character of an earlier one, so
    // each Awake points it at its own.
    cycler->character = self->character;
    if (Skarrow_GameSession_get_DevelopmentKeys(nullptr))
        cycler->enabled = false;
    // Raised at the very end, so handlers find the speed, ride, input, pickups and route already
    // set up. An Awake that returns early because the session was destroyed does not raise it.
    RaiseSessionEvent(statics->initialized);
}

extern "C" void Skarrow_GameSession_Start(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_Start);
    NullCheck(self);
    // Start makes the Startup routine itself and does not go through SetState. If the state is
    // already Startup, the present routine is kept and just stepped.
    if (self->state != Skarrow_SessionState_Startup)
    {
        self->state = Skarrow_SessionState_Startup;
        auto* routine =
            qorv::codegen::New<Skarrow_SessionStateRoutine_t>(QORV_CLASS("Skarrow.SessionStateRoutine"));
        Skarrow_SessionStateRoutine_ctor(routine, self, Skarrow_SessionState_Startup, nullptr);
        self->routine = reinterpret_cast<QorvObject*>(routine);
    }
    // The first step is taken at once, so the start-up's work is done within Start and does not
    // wait for the first Update. By the end of it the session's routine is normally the one for
    // Reset.
    if (self->routine != nullptr)
        StepRoutine(self->routine, QORV_CLASS("System.Collections.IEnumerator"));
}

namespace
{
// The pickup types of the timed power-ups and their item kinds.
constexpr int32_t kCoinMagnetPickup = 2;
// The pickup types are single bits, but OnPowerupCollected compares them for equality. It expects
// one type per call: a combined value such as 6, for 2 and 4 together, matches none and is
// ignored.
constexpr int32_t kSuperSneakersPickup = 4;
constexpr int32_t kScoreMultiplierPickup = 32;
constexpr int32_t kDailyLetterPickup = 1024;
constexpr int32_t kMysteryPowerupPickup = 64;
// The headstart's power-up kinds by the flight's charge level.
constexpr int32_t kHeadstartKinds[3] = {21, 22, 23};
// These two kinds just carry the choice from the counting to the lookup in OnPowerupCollected; the
// hub is asked for its magnet or its sneakers by separate getters.
constexpr int32_t kCoinMagnetKind = 8;
constexpr int32_t kSuperSneakersKind = 7;
} // namespace

extern "C" void Skarrow_GameSession_OnPowerupCollected(Skarrow_GameSession_t* self, int32_t pickupType,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_OnPowerupCollected);
    NullCheck(self);
    // Each known type but the mystery one is first counted in the run statistics; then the
    // matching power-up is started through the hub, if it has one. The daily letter is counted and
    // starts nothing, and an unknown type is ignored.
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    if (pickupType == kDailyLetterPickup)
    {
        Skarrow_GameStats_CountPickupType1024(stats, nullptr);
        return;
    }
    if (pickupType == kMysteryPowerupPickup)
    {
        // One of the held power-ups by weight, started as if collected.
        Skarrow_PowerupController_t* powerups = Skarrow_GameSession_get_Powerups(nullptr);
        // The session is tested here because its random generator drives the draw. When the hub is
        // missing, the session is gone or the draw yields nothing, no power-up starts.
        Skarrow_Powerup_t* drawn = powerups != nullptr && SessionAlive(self)
                                       ? Skarrow_PowerupController_PickByWeight(powerups, self->random, nullptr)
                                       : nullptr;
        if (drawn != nullptr)
            Skarrow_PowerupController_Activate(powerups, drawn, nullptr);
        return;
    }
    if (pickupType == kScoreMultiplierPickup)
    {
        Skarrow_GameStats_CountPickupType32(stats, nullptr);
        if (!SessionAlive(self))
            return;
        // The hub restarts the multiplier (the score doubler on the session's object).
        Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
        // The multiplier can be absent from the hub; the pickup then counts in the statistics
        // without starting an effect.
        if (Skarrow_Powerup_t* doubler = Skarrow_PowerupController_get_Multiplier(hub, nullptr))
            Skarrow_PowerupController_Activate(hub, doubler, nullptr);
        return;
    }
    // The magnet and the sneakers differ in their counter and in the record fetched, so the kind
    // is remembered here and the rest of the path is shared.
    int32_t kind = 0;
    if (pickupType == kCoinMagnetPickup)
    {
        Skarrow_GameStats_CountPickupType2(stats, nullptr);
        kind = kCoinMagnetKind;
    }
    else if (pickupType == kSuperSneakersPickup)
    {
        Skarrow_GameStats_CountPickupType4(stats, nullptr);
        kind = kSuperSneakersKind;
    }
    else
        return;
    // The hub starts the record and its effect.
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    // Counting the pickup and fetching the hub may have run script code, so a destroyed session
    // starts no power-up.
    if (!SessionAlive(self))
        return;
    Skarrow_Powerup_t* powerup = kind == kCoinMagnetKind ? Skarrow_PowerupController_get_Magnet(hub, nullptr)
                                                         : Skarrow_PowerupController_get_Sneakers(hub, nullptr);
    if (powerup != nullptr)
        Skarrow_PowerupController_Activate(hub, powerup, nullptr);
}

extern "C" void Skarrow_GameSession_UpdateDistanceStat(Skarrow_GameSession_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = self->character;
    if (!SessionAlive(character))
        return;
    // The distance is turned from units into whole metres. With the usual rounding mode halves go
    // to the even number: 100 units are 12.5 metres and count as 12, while 108 units are 13.5 and
    // count as 14.
    Skarrow_GameStats_set_Distance(Skarrow_GameStats_get_Instance(nullptr),
                                   std::nearbyint(character->distance * 0.125f), nullptr);
}

extern "C" void Skarrow_GameSession_OnDestroy(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_OnDestroy);
    NullCheck(self);
    auto* statics = SessionStatics(QORV_CLASS("Skarrow.GameSession"));
    // Asking whether the manager exists comes first, because get_Instance could make a new one in
    // the middle of the teardown.
    if (Skarrow_Singleton_1_get_HasInstance_Skarrow_InputManager(nullptr))
    {
        Skarrow_InputManager_t* input = Skarrow_Singleton_1_get_Instance_Skarrow_InputManager(nullptr);
        // Built with the same target and method as the handler added in Awake, which is what lets
        // the input manager find and remove it.
        auto* handler = qorv::codegen::New<Skarrow_InputHandler_t>(QORV_CLASS("Skarrow.InputHandler"));
        Skarrow_InputHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                  reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameSession::OnInput")),
                                  nullptr);
        Skarrow_InputManager_remove_Input(input, handler, nullptr);
    }
    SessionCharacterEvents(self, false, QORV_CLASS("Skarrow.StumbledHandler"), QORV_CLASS("System.Action<System.Int32>"),
                           QORV_METHOD("Skarrow.GameSession::OnCharacterStumbled"),
                           QORV_METHOD("Skarrow.GameSession::OnCharacterCrashed"),
                           QORV_METHOD("System.Action<System.Int32>::.ctor"));
    Skarrow_PickupRunController_t* controller = self->pickupRunController;
    // The field is cleared before the controller is disposed of, so that script code run by the
    // teardown no longer finds a controller in the session.
    self->pickupRunController = nullptr;
    if (controller != nullptr)
    {
        // Read before Dispose, so that unhooking the manager does not depend on what Dispose
        // leaves in the controller.
        Skarrow_PickupManager_t* pickups = controller->Manager;
        Skarrow_PickupRunController_Dispose(controller, nullptr);
        SessionPickupHooks(pickups, false,
                           {QORV_CLASS("System.Action<System.Boolean>"),
                            QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                            QORV_METHOD("Skarrow.PickupManager::OnTrackRefresh"), QORV_CLASS("System.Action"),
                            QORV_METHOD("Skarrow.PickupManager::OnResetOccasion2")});
        // The pickup manager goes together with the session that used it. It is unhooked first, so
        // the static events keep no handler that points at a destroyed manager.
        if (Skarrow_Singleton_1_get_HasInstance_Skarrow_PickupManager(nullptr))
            Skarrow_Singleton_1_DestroyInstance_Skarrow_PickupManager(nullptr);
    }
    // Another session may have become the instance in the meantime, and its reference must stay.
    if (reinterpret_cast<void*>(statics->instance) == reinterpret_cast<void*>(self))
        statics->instance = nullptr;
}

// One frame of the session, in a fixed order: debug keys, timers, the target speed, the current
// routine, the score, the power-ups, the hub and last the pickups. The routine comes before the
// score so that the distance is scored after the routine has had its step. Most of these calls can
// run script code, so the session is tested again between them.
extern "C" void Skarrow_GameSession_Update(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_Update);
    NullCheck(self);
    // The developer keys may run script code that destroys the session.
    Skarrow_GameSession_ReadDebugKeys(self, nullptr);
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(self)))
        return;
    // Read once, so the timers, the held clock and the power-ups all move by the same amount in
    // this frame. It is zero while the game is paused by a time scale of 0.
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    if (Skarrow_ObservableValue_1_get_Value_Boolean(self->isRunning, nullptr))
    {
        self->runTime += delta;
        self->aliveTime += delta;
    }
    // Any one of these conditions stops the rise of the speed. Moving the clock's start along with
    // the time keeps the elapsed time unchanged: with a start of 100 at time 130 it is 30 seconds,
    // and after 5 held seconds the start is 105 at time 135, again 30. Without this the speed
    // would jump when the hold ends.
    const bool held = SessionStatics(QORV_CLASS("Skarrow.GameSession"))->continuePurchaseOffered ||
                      Skarrow_ObservableValue_1_get_Value_Boolean(self->isIdle, nullptr) ||
                      self->tutorialMode || self->speedHeld;
    // Just the target follows the curve here. The current speed is not written in this method and
    // no SpeedChanged is raised by it.
    if (!held)
        self->targetSpeed = Skarrow_GameSession_CalculateSpeed(
            self, VexelEngine_Time_get_time_Wrapper(nullptr) - self->speedClockStart, self->activeCurve,
            nullptr);
    else
        self->speedClockStart += delta;
    // Whatever SetState or SetRide stored last is stepped here, be it a state's routine or a
    // ride's. The step may replace the routine, and the new one then gets its first step in the
    // next frame.
    if (self->routine != nullptr)
        StepRoutine(self->routine, QORV_CLASS("System.Collections.IEnumerator"));
    // The routine is script code. The run's distance turns into score every frame of the run,
    // whether or not an in-run screen drives it as well: the HUD's update runs after this one and
    // adds nothing more in the frame, but shows this frame's score. Then the active power-ups run
    // down.
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    // The running flag is read again and not remembered from above, since the routine may have
    // started or ended the run in between.
    if (SessionAlive(self) && Skarrow_ObservableValue_1_get_Value_Boolean(self->isRunning, nullptr))
    {
        Skarrow_GameSession_UpdateDistanceStat(self, nullptr);
        Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    }
    // The power-ups run down whether or not a run is in progress, and before their effects are
    // applied, so the effects follow this frame's remaining times.
    if (SessionAlive(self))
        Skarrow_GameStats_TickPowerups(stats, delta, nullptr);
    if (SessionAlive(self))
        Skarrow_GameSession_ApplyPowerupEffects(self, nullptr);
    // The hub follows its power-ups while a ride is current; its handlers are script code.
    if (SessionAlive(self) && SessionAlive(self->currentRide))
        Skarrow_PowerupController_Update(Skarrow_GameSession_get_Powerups(nullptr), nullptr);
    // The power-ups' handlers are script code.
    if (SessionAlive(self) && self->pickupRunController != nullptr)
        Skarrow_PickupRunController_Tick(self->pickupRunController, nullptr);
}

// --- Speed ------------------------------------------------------------------------------------------

extern "C" float Skarrow_GameSession_CalculateSpeed(Skarrow_GameSession_t* self, float elapsed,
                                                    Skarrow_SpeedCurve_t* curve, const QorvMethod*)
{
    // A straight line from the lowest to the highest speed. With speeds 110 and 220 and a duration
    // of 200, 50 seconds give 110 + 110 × 0.25 = 137.5, and from 200 seconds on the result stays
    // 220. The duration is compared before the division, so a duration of zero with a non-negative
    // elapsed time gives the highest speed and never divides by zero.
    const float duration = SessionDuration(NullCheck(self));
    NullCheck(curve);
    if (duration <= elapsed)
        return curve->maxSpeed;
    return curve->minSpeed + (curve->maxSpeed - curve->minSpeed) * (elapsed / duration);
}

extern "C" void Skarrow_GameSession_SetSpeedHeld(Skarrow_GameSession_t* self, float value, const QorvMethod*)
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // The hold is set before the speed, so SpeedChanged handlers already see the speed as held.
    // The flag is written on the current instance because ReleaseSpeedHold clears it there; one
    // must exist when this is called.
    NullCheck(session)->speedHeld = true;
    Skarrow_GameSession_set_Speed(self, value, nullptr);
}

extern "C" void Skarrow_GameSession_AdvanceSpeedClock(Skarrow_GameSession_t* self, float seconds,
                                                      const QorvMethod*)
{
    // Moving the start back makes the clock show more elapsed time. On the default curve, 20
    // seconds added to 30 raise the next target from 126.5 to 137.5. The current speed does not
    // change here.
    NullCheck(self)->speedClockStart -= seconds;
}

// --- Runs, rides and states --------------------------------------------------------------------------

extern "C" void Skarrow_GameSession_StartRun(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_StartRun);
    NullCheck(self);
    auto* statics = SessionStatics(QORV_CLASS("Skarrow.GameSession"));
    // The start is kept as UTC clock time, apart from runTime, which counts game time and stands
    // still while the game is paused.
    self->runStartTime = Skarrow_Clock_get_UtcNow(nullptr);
    self->runTime = 0.0f;
    self->aliveTime = 0.0f;
    if (SessionAlive(self->character))
        self->character->stuckCheckEnabled = true;
    self->stumbling = false;
    // The profile decides the tutorial run and names the run's character and outfit.
    Skarrow_PlayerProfile_t* profile = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    // The tutorial flag has to be set before the run begins, because Update reads it each frame to
    // decide whether the speed follows the curve.
    self->tutorialMode = !Skarrow_PlayerProfile_get_TutorialCompleted(profile, nullptr);
    if (self->tutorialMode && SessionAlive(self->character))
        self->character->startDistance = 0.0f;
    // The catalogue may have no entry for the selected character; the key is then null and the run
    // starts all the same.
    Skarrow_CharacterEntry_t* entry =
        Skarrow_CharacterCatalog_Get(Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr), nullptr);
    self->characterKey = entry != nullptr ? entry->key : nullptr;
    self->outfit = Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr);
    // An offer left open by the last run would hold the speed clock of this one.
    statics->continuePurchaseOffered = false;
    self->continueDeclined = false;
    // The run statistics start from zero here, not at the reset: the ended run's score and coins
    // stay for the results screen until the next run starts. Their handlers are script code.
    Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);
    if (!SessionAlive(self))
        return;
    // The flags' handlers are script code.
    Skarrow_ObservableValue_1_set_Value_Boolean(self->isIdle, false, nullptr);
    // Idle goes off before running goes on, so no handler ever sees both flags set. Handlers of
    // the first change see neither.
    if (!SessionAlive(self))
        return;
    Skarrow_ObservableValue_1_set_Value_Boolean(self->isRunning, true, nullptr);
    if (!SessionAlive(self))
        return;
    // The variants are reset after the flags' handlers have run, and before the intro is set up.
    Skarrow_MovementVariants_t* variants = Skarrow_MovementVariants_get_Instance(nullptr);
    if (SessionAlive(variants))
        Skarrow_MovementVariants_ResetForRun(variants, nullptr);
    // Clears the ride and installs the Intro routine, which gives the default ride when Update
    // steps it. Until then no ride is current, so DispatchInput drops gestures.
    Skarrow_GameSession_ChangeRide(self, nullptr, Skarrow_SessionState_Intro, nullptr);
    // The missions count this run from RunStarted: fresh single-run counters, the run-time reference.
    RaiseSessionEvent(statics->runStarted);
    // Comes after RunStarted on purpose of order: the pickup manager frees its one-run cooldowns
    // on that event, and the spawning pass run by this one then finds them free. Neither call
    // needs the session itself, so no test stands between them.
    RaiseSessionEvent(statics->runActivated, false);
    // The run starts as no featured character's run; a follower of RunStarted sets the flag at the
    // end of the frame when the running featured-character event features the selected character.
    Skarrow_GameStats_SetFeaturedCharacterFlag(Skarrow_GameStats_get_Instance(nullptr), false, nullptr);
}

extern "C" void Skarrow_GameSession_SetRide(Skarrow_GameSession_t* self, Skarrow_Ride_t* ride,
                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_SetRide);
    NullCheck(self);
    Skarrow_Ride_t* previous = self->currentRide;
    // The ride is made current before its routine is asked for, so script code in GetRoutine
    // already finds it as the session's ride.
    self->currentRide = ride;
    if (SessionAlive(ride))
    {
        // The previous routine is replaced without being told. With no living ride this part is
        // skipped and the old routine stays, which ChangeRide makes use of when it sets a state
        // afterwards.
        QorvObject* routine = qorv::codegen::CallVirtual<QorvObject*>(ride, Skarrow_Ride_GetRoutine_Slot);
        if (!SessionAlive(self))
            return;
        self->routine = routine;
    }
    auto* args =
        qorv::codegen::New<Skarrow_RideChangedEventArgs_t>(QORV_CLASS("Skarrow.RideChangedEventArgs"));
    // The current ride is read from the session again and not taken from the argument, because
    // GetRoutine may have changed it.
    Skarrow_RideChangedEventArgs_ctor(args, previous, self->currentRide, nullptr);
    Skarrow_GameSession_RaiseRideChanged(self, args, nullptr);
}

extern "C" void Skarrow_GameSession_SetState(Skarrow_GameSession_t* self, int32_t state, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_SetState);
    NullCheck(self);
    // Setting the present state does nothing, so a running routine is not restarted. To run a
    // state's work again the session has to pass through another state first.
    if (state == self->state)
        return;
    // Written before the routine is built, so that the routine's constructor already finds the new
    // state in the session. A state that fits none of the branches below keeps the present
    // routine.
    self->state = state;
    if (state == Skarrow_SessionState_None)
        self->routine = nullptr;
    else if (state == Skarrow_SessionState_Landing)
    {
        // Landing is tested ahead of the range check because the range includes it: further down
        // it would get a plain state routine, whose steps do nothing for this state.
        auto* routine = qorv::codegen::New<Skarrow_LandingRoutine_t>(QORV_CLASS("Skarrow.LandingRoutine"));
        Skarrow_LandingRoutine_ctor(routine, self, nullptr);
        self->routine = reinterpret_cast<QorvObject*>(routine);
    }
    else if (state == Skarrow_SessionState_Death)
    {
        // The death state also has a routine class of its own, so it too is picked out before the
        // range check.
        auto* routine = qorv::codegen::New<Skarrow_DeathSequence_t>(QORV_CLASS("Skarrow.DeathSequence"));
        Skarrow_DeathSequence_ctor(routine, self, nullptr);
        self->routine = reinterpret_cast<QorvObject*>(routine);
    }
    else if (state >= Skarrow_SessionState_Intro && state <= Skarrow_SessionState_Landing)
    {
        auto* routine =
            qorv::codegen::New<Skarrow_SessionStateRoutine_t>(QORV_CLASS("Skarrow.SessionStateRoutine"));
        // The routine is given the state as a number and chooses its work by it, so one class
        // serves the remaining states in the range.
        Skarrow_SessionStateRoutine_ctor(routine, self, state, nullptr);
        self->routine = reinterpret_cast<QorvObject*>(routine);
    }
}

extern "C" void Skarrow_GameSession_ChangeRide(Skarrow_GameSession_t* self, Skarrow_Ride_t* ride,
                                               int32_t state, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ChangeRide);
    NullCheck(self);
    // Remembered before SetRide overwrites it, since the second event below needs the old ride
    // too.
    Skarrow_Ride_t* previous = self->currentRide;
    Skarrow_GameSession_SetRide(self, ride, nullptr);
    if (!SessionAlive(self))
        return;
    // The state comes after the ride, so a state that brings a routine replaces the one SetRide
    // has just stored. If the state does not change, the ride's routine stays.
    Skarrow_GameSession_SetState(self, state, nullptr);
    auto* args =
        qorv::codegen::New<Skarrow_RideChangedEventArgs_t>(QORV_CLASS("Skarrow.RideChangedEventArgs"));
    // SetRide has already raised RideChanged while the old state was in force. This second event
    // names the same previous ride and reaches the handlers after the state has changed, so they
    // must cope with hearing of one change twice.
    Skarrow_RideChangedEventArgs_ctor(args, previous, self->currentRide, nullptr);
    Skarrow_GameSession_RaiseRideChanged(self, args, nullptr);
}

namespace
{
// The session's pursuer, taken from the scene when the session first needs it; null when none lives.
Skarrow_Pursuer_t* SessionPursuer(Skarrow_GameSession_t* self)
{
    // A destroyed pursuer is looked up again, and one that is not alive is returned as a true
    // nullptr. Callers can therefore use a plain pointer test on the result.
    if (!SessionAlive(self->pursuer))
        self->pursuer = Skarrow_Pursuer_get_Instance(nullptr);
    return SessionAlive(self->pursuer) ? self->pursuer : nullptr;
}
} // namespace

// Each step of the pursuer may run script code: the pursuer is looked up again after each.
extern "C" void Skarrow_GameSession_ResetPursuer(Skarrow_GameSession_t* self, const QorvMethod*)
{
    // Leaves the pursuer silent, hidden and restarted but still enabled, ready to take part again.
    // HidePursuer, by contrast, ends with it disabled.
    NullCheck(self);
    if (Skarrow_Pursuer_t* pursuer = SessionPursuer(self))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(pursuer), true, nullptr);
    if (Skarrow_Pursuer_t* pursuer = SessionAlive(self) ? SessionPursuer(self) : nullptr)
        Skarrow_Pursuer_StopSound(pursuer, nullptr);
    if (Skarrow_Pursuer_t* pursuer = SessionAlive(self) ? SessionPursuer(self) : nullptr)
        Skarrow_Pursuer_Hide(pursuer, nullptr);
    if (Skarrow_Pursuer_t* pursuer = SessionAlive(self) ? SessionPursuer(self) : nullptr)
        Skarrow_Pursuer_Restart(pursuer, nullptr);
    if (Skarrow_Pursuer_t* pursuer = SessionAlive(self) ? SessionPursuer(self) : nullptr)
        Skarrow_Pursuer_SetVisible(pursuer, false, nullptr);
}

extern "C" void Skarrow_GameSession_HidePursuer(Skarrow_GameSession_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The pursuer's coroutines stop first, so that none of them goes on moving or showing it after
    // it has been hidden.
    if (Skarrow_Pursuer_t* pursuer = SessionPursuer(self))
        VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(pursuer),
                                                           nullptr);
    if (Skarrow_Pursuer_t* pursuer = SessionAlive(self) ? SessionPursuer(self) : nullptr)
        Skarrow_Pursuer_Hide(pursuer, nullptr);
    if (Skarrow_Pursuer_t* pursuer = SessionAlive(self) ? SessionPursuer(self) : nullptr)
        Skarrow_Pursuer_StopSound(pursuer, nullptr);
    // The pursuer is disabled after it has been hidden and silenced, and it stays so until
    // ResetPursuer or the intro enables it again.
    if (Skarrow_Pursuer_t* pursuer = SessionAlive(self) ? SessionPursuer(self) : nullptr)
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(pursuer), false,
                                                  nullptr);
    if (Skarrow_Pursuer_t* pursuer = SessionAlive(self) ? SessionPursuer(self) : nullptr)
        Skarrow_Pursuer_SetVisible(pursuer, false, nullptr);
}

extern "C" void Skarrow_GameSession_Revive(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_Revive);
    NullCheck(self);
    auto* statics = SessionStatics(QORV_CLASS("Skarrow.GameSession"));
    // Just the time since the last revival starts anew; runTime goes on, so the run keeps its full
    // length.
    self->aliveTime = 0.0f;
    Skarrow_GameSession_ResetPursuer(self, nullptr);
    if (!SessionAlive(self))
        return;
    if (SessionAlive(self->character))
        Skarrow_Character_StopMotion(self->character, nullptr);
    if (!SessionAlive(self))
        return;
    // The revived run counts a new segment.
    Skarrow_GameStats_ResetSegment(Skarrow_GameStats_get_Instance(nullptr), nullptr);
    // The flag's handlers are script code.
    Skarrow_ObservableValue_1_set_Value_Boolean(self->isRunning, true, nullptr);
    if (!SessionAlive(self))
        return;
    // Ends the session's own coroutines before the time scale is restored, so that one left from
    // the crash cannot change it afterwards.
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                       nullptr);
    Skarrow_TimeScaleUtil_t* scales = Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr);
    Skarrow_TimeScaleUtil_set_TimeScale(scales, Skarrow_TimeScaleUtil_get_RunTimeScale(scales, nullptr),
                                        nullptr);
    if (!SessionAlive(self))
        return;
    // The default ride's routine takes the place of the crash's. The state is then written
    // directly below, since SetState would put the Intro routine over the ride's and so start the
    // speed clock from zero; this way the revived run keeps its place on the curve.
    Skarrow_GameSession_SetRide(self, Skarrow_GameSession_get_DefaultRide(self, nullptr), nullptr);
    if (!SessionAlive(self))
        return;
    // The crash flags are cleared once the ride is back. Until hasCrashed is false, UseHeadstart
    // cannot start a flight.
    self->crashPending = false;
    self->hasCrashed = false;
    self->stumbling = false;
    // A revive after a crash runs on in the running state (a crash left the session in Death).
    self->state = Skarrow_SessionState_Intro;
    RaiseSessionEvent(statics->revived);
    // With true the pickup manager's spawning pass is forced, unlike at the start of a run. It
    // follows Revived, so handlers of that event have finished first.
    RaiseSessionEvent(statics->runActivated, true);
}

// Without a jetpack ride in the scene a headstart is only counted and announced; after a crash
// without headstarts nothing happens.
extern "C" void Skarrow_GameSession_UseHeadstart(Skarrow_GameSession_t* self, const QorvMethod*)
{
    NullCheck(self);
    // After a crash the call goes on just when a charge was used earlier in the run; even then it
    // can raise the level of a flight or the count, but not start a new flight.
    if (self->jetpackCharges == 0 && self->hasCrashed)
        return;
    // A charge during a flight raises the flight's charge level (the headstart's kinds 22 and 23);
    // the first one, with the jetpack on the ground, starts a headstart flight (kind 21).
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (SessionAlive(jetpack) && jetpack->isFlying && jetpack->chargeLevel < 2)
    {
        Skarrow_Jetpack_AddCharge(jetpack, nullptr);
        // The level is read after AddCharge, so the kind matches the new charge: level 1 gives 22
        // and level 2 gives 23. A flight already at level 2 does not enter this branch.
        if (jetpack->chargeLevel >= 1)
            jetpack->powerupKind = jetpack->chargeLevel == 1 ? kHeadstartKinds[1] : kHeadstartKinds[2];
    }
    else if (SessionAlive(jetpack) && !jetpack->isActive && jetpack->chargeLevel == 0 && !self->hasCrashed)
    {
        // The flag and the kind are set before SetRide, because SetRide asks the jetpack for its
        // routine at once and that call should already find a headstart.
        jetpack->isHeadstart = true;
        jetpack->powerupKind = kHeadstartKinds[0];
        Skarrow_GameSession_SetRide(self, reinterpret_cast<Skarrow_Ride_t*>(jetpack), nullptr);
        if (!SessionAlive(self))
            return;
    }
    // The count stops at 2, so repeated calls give 1, 2, 2. The event is raised each time, even
    // when the count has not moved.
    if (self->jetpackCharges < 2)
        ++self->jetpackCharges;
    RaiseSessionEvent(self->jetpackChargesChanged, self->jetpackCharges);
}

// --- Gestures ---------------------------------------------------------------------------------------

extern "C" void Skarrow_GameSession_OnInput(Skarrow_GameSession_t* self, QorvObject*,
                                            Skarrow_InputEvent_t* input, const QorvMethod*)
{
    NullCheck(self);
    // Gestures made during a pause are dropped, not stored, so none takes effect when the game
    // resumes.
    if (self->paused)
        return;
    const int32_t kind = NullCheck(input)->kind;
    // Other input kinds are ignored here. The range check relies on the swipes and the double tap
    // lying next to each other in the enumeration.
    if (kind >= Skarrow_InputKind_SwipeUp && kind <= Skarrow_InputKind_DoubleTap)
        Skarrow_GameSession_DispatchInput(self, kind, nullptr);
}

extern "C" void Skarrow_GameSession_DispatchInput(Skarrow_GameSession_t* self, int32_t kind,
                                                  const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Ride_t* ride = self->currentRide;
    // No ride is current between StartRun and the intro's step, and a ride can be destroyed by
    // script code; in both cases the gesture has no effect.
    if (!SessionAlive(ride))
        return;
    // Rides count swipe directions one lower than the input kinds do, so an override of OnSwipe
    // must not compare its argument with Skarrow_InputKind values directly.
    if (kind >= Skarrow_InputKind_SwipeUp && kind <= Skarrow_InputKind_SwipeRight)
        qorv::codegen::CallVirtual<void>(ride, Skarrow_Ride_OnSwipe_Slot, int32_t(kind - 1));
    else if (kind == Skarrow_InputKind_DoubleTap)
        qorv::codegen::CallVirtual<void>(ride, Skarrow_Ride_OnDoubleTap_Slot);
}
