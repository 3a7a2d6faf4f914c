// The crash states' routines and the session's crash handler (SessionStates.decl, GameSession.decl),
// on the decisions of RunRules.h.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/DeathSequence.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/LandingRoutine.h"
#include "Skarrow/Pursuer.h"
#include "Skarrow/TutorialRecoveryRoutine.h"
#include "Skarrow/SessionState.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Touch.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/SessionStates.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Asks the engine's own comparison instead of testing the pointer, so a non-null pointer can still
// count as gone. That is why pointers already checked are tested again below after calls that can
// run script code.
bool StatesAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Dereferences the position without any liveness test, so callers must have checked the character
// first.
float StatesCharacterHeight(Skarrow_Character_t* character)
{
    return Skarrow_Character_get_Position(character, nullptr).y;
}

// Whether a hoverboard protects the character; a protected crash hits the ride's board.
bool HoverboardHit()
{
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // Protection is decided by the character's flag alone. With no live character the answer is
    // false and no board is touched.
    if (!StatesAlive(character) || !character->boardProtected)
        return false;
    Skarrow_Hoverboard_t* hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
    // The board object is optional: if the flag is set but no live hoverboard exists, the hit is
    // skipped and the crash still counts as protected.
    if (StatesAlive(hoverboard))
        Skarrow_Hoverboard_Hit(hoverboard, nullptr);
    return true;
}
} // namespace

// --- GameSession.OnCrash ----------------------------------------------------------------------------

namespace
{
// The pursuer, when it is there, catches the character at the run's end: its catch move while the
// character's crash clip plays, else it catches up over the character's offset from its lane's
// centre; then the session disables it (the catch's routine runs on). A catch already under way
// (the caught stumble's) is left to itself. The catch raises Caught, which may destroy anything.
void CatchAtCrash(Skarrow_GameSession_t* self)
{
    Skarrow_Pursuer_t* pursuer = Skarrow_Pursuer_get_Instance(nullptr);
    // A pursuer that is not visible is left entirely alone, so it is not disabled further down
    // either.
    if (!StatesAlive(pursuer) || !pursuer->visible)
        return;
    if (!pursuer->catching)
    {
        VexelEngine_Animation_t* model = pursuer->characterAnimation;
        // Every missing link (no model, no clip state) ends as null here and so leads to the
        // catch-up branch below, not to a failure.
        VexelEngine_AnimationState_t* crash =
            StatesAlive(model) ? VexelEngine_Animation_get_Item(model, qorv::codegen::NewString("crash"), nullptr) : nullptr;
        if (StatesAlive(crash) && VexelEngine_AnimationState_get_enabled_Wrapper(crash, nullptr))
            Skarrow_Pursuer_Catch(pursuer, Skarrow_GameSession_ToMeters(self->speed, nullptr), nullptr);
        else
        {
            Skarrow_Character_t* character = self->character;
            // The sideways distance from the lane's centre, signed. With a laneOffset of 1.5 and a
            // lane centre at 1.0 it is 0.5; without a live character it is 0, a catch-up with no
            // sideways shift.
            const float lateral = StatesAlive(character) ? character->laneOffset -
                                                               Skarrow_Character_get_LaneOffsetOfLane(character, nullptr)
                                                         : 0.0f;
            Skarrow_Pursuer_CatchUpOver(pursuer, lateral, nullptr);
        }
    }
    // The pointer from the top may be stale after the catch, so the instance is fetched and tested
    // again before it is disabled.
    pursuer = Skarrow_Pursuer_get_Instance(nullptr);
    if (StatesAlive(pursuer))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(pursuer), false, nullptr);
}
} // namespace

// A crash while a hoverboard protects the character is survived and hits the board. Every raise and
// the ride change run script code, so the session is looked up again after each.
extern "C" void Skarrow_GameSession_OnCrash(Skarrow_GameSession_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_OnCrash);
    NullCheck(self);
    // Must run exactly once per crash, because it does not just answer the question: it also
    // delivers the hit to the board.
    const bool boardProtected = HoverboardHit();
    // Two outcomes have a branch below. Any other one changes no session state here and goes
    // straight to the two events.
    const runrules::CrashOutcome outcome =
        runrules::DecideCrash(boardProtected, self->tutorialMode, self->tutorialRecovering);
    if (outcome == runrules::CrashOutcome::TutorialRecovery)
    {
        // The recovery's first step marks it under way before anything else runs.
        self->tutorialRecovering = true;
        auto* recovery = qorv::codegen::New<Skarrow_TutorialRecoveryRoutine_t>(
            QORV_CLASS("Skarrow.TutorialRecoveryRoutine"));
        Skarrow_TutorialRecoveryRoutine_ctor(recovery, self, nullptr);
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(recovery),
            nullptr);
        // If starting the recovery destroyed the session, the crash events are not raised at all.
        if (!StatesAlive(self))
            return;
    }
    else if (outcome == runrules::CrashOutcome::RunOver)
    {
        // The three flags are written before the catch, so handlers that run during it already see
        // a crashed session, and self is not written to after it may be gone.
        self->crashPending = true;
        self->hasCrashed = true;
        self->continueDeclined = false;
        CatchAtCrash(self);
        if (!StatesAlive(self))
            return;
        // Stopping has to come before the ride change: done afterwards, it would also stop any
        // coroutine which that change had started on this session.
        VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), nullptr);
        // Entering Landing begins the end of the run: LandingRoutine moves the session on to
        // Death, and DeathSequence then ends the run.
        Skarrow_GameSession_ChangeRide(self, nullptr, Skarrow_SessionState_Landing, nullptr);
    }
    const bool survived = runrules::CrashSurvived(outcome);
    auto* statics = Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"));
    // Crashed is raised before crashHandled, both with the same survived value. Neither call
    // touches self, so a handler may destroy the session in between. The second field is read
    // after the first raise, so handler changes made during it are seen.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->crashed), survived);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->crashHandled), survived);
}

// --- LandingRoutine ---------------------------------------------------------------------------------

extern "C" void Skarrow_LandingRoutine_ctor(Skarrow_LandingRoutine_t* self, Skarrow_GameSession_t* session,
                                            const QorvMethod*)
{
    NullCheck(self)->session = session;
}

// The routine yields no values; a caller learns whether to go on from MoveNext's result alone.
extern "C" QorvObject* Skarrow_LandingRoutine_get_Current(Skarrow_LandingRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

// A started routine cannot be rewound; waiting for a landing again takes a new object.
extern "C" void Skarrow_LandingRoutine_Reset(Skarrow_LandingRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Each call either finds the character grounded or pushes it down once and measures how far it
// moved. When the wait is over, the session goes to Death and the routine ends.
extern "C" bool Skarrow_LandingRoutine_MoveNext(Skarrow_LandingRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    if (self->ended || !StatesAlive(session))
        return false;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // Without a character the routine keeps waiting instead of ending, so the session stays in its
    // state until one is there.
    if (!StatesAlive(character))
        return true;
    const bool grounded =
        StatesAlive(character->controller) &&
        VexelEngine_CharacterController_get_isGrounded_Wrapper(character->controller, nullptr);
    // LandingWait lives for one call only. Its count is loaded from the routine here and stored
    // back after Step, which is how still frames add up across calls.
    runrules::LandingWait wait{self->stillFrames};
    bool over = grounded;
    if (!grounded)
    {
        self->heightBefore = StatesCharacterHeight(character);
        Skarrow_Character_FallToGround(character, nullptr);
        // The fall may have replaced or destroyed the character, so it is fetched again before its
        // height is read. If it is gone, the still-frame count stays as it was.
        character = Skarrow_Character_get_Instance(nullptr);
        if (!StatesAlive(character))
            return true;
        self->heightAfter = StatesCharacterHeight(character);
        // Negative while falling: from 2.0 to 1.5 gives -0.5.
        self->heightChange = self->heightAfter - self->heightBefore;
        over = wait.Step(false, self->heightBefore, self->heightAfter,
                         VexelEngine_Time_get_timeScale_Wrapper(nullptr));
        self->stillFrames = wait.stillFrames;
    }
    if (!over)
        return true;
    // Set before the ride change, so a further MoveNext, even one made during that change, returns
    // false and cannot request Death twice.
    self->ended = true;
    if (StatesAlive(session))
        Skarrow_GameSession_ChangeRide(session, nullptr, Skarrow_SessionState_Death, nullptr);
    return false;
}

// --- DeathSequence ----------------------------------------------------------------------------------

extern "C" void Skarrow_DeathSequence_ctor(Skarrow_DeathSequence_t* self, Skarrow_GameSession_t* session,
                                           const QorvMethod*)
{
    // The step is not set here, yet MoveNext starts its waits only at step 0, so the object must
    // come from an allocation that zeroes its fields.
    NullCheck(self)->session = session;
}

extern "C" QorvObject* Skarrow_DeathSequence_get_Current(Skarrow_DeathSequence_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_DeathSequence_Reset(Skarrow_DeathSequence_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// True when mouse button 0 went up or the first touch is in phase 3 or 4. Other fingers are not
// looked at, and the count test ensures that touch 0 exists before it is fetched.
extern "C" bool Skarrow_DeathSequence_Released(const QorvMethod*)
{
    if (VexelEngine_Input_GetMouseButtonUp_Wrapper(0, nullptr))
        return true;
    if (VexelEngine_Input_get_touchCount_Wrapper(nullptr) <= 0)
        return false;
    TouchRecord touch = VexelEngine_Input_GetTouch(0, nullptr);
    const int32_t phase = VexelEngine_Touch_get_phase(&touch, nullptr);
    return phase == 3 || phase == 4;
}

// Step 0 starts the waits; later steps wait until the death wait is over, then go to Reset. A step
// that changes the state ends the routine, as the new state's routine replaces it.
extern "C" bool Skarrow_DeathSequence_MoveNext(Skarrow_DeathSequence_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeathSequence_MoveNext);
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    // A negative step marks a finished routine; it is set just before the run is ended.
    if (self->step < 0 || !StatesAlive(session))
        return false;
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    if (self->step == 0)
    {
        // Advanced before the time scale is changed, so the start is not repeated whatever that
        // call sets off.
        self->step = 1;
        Skarrow_TimeScaleUtil_t* scales = Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr);
        if (StatesAlive(scales))
            Skarrow_TimeScaleUtil_set_TimeScale(
                scales, Skarrow_TimeScaleUtil_get_EndTimeScale(scales, nullptr), nullptr);
        // The session is tested again because deathWait is read from it just below.
        if (!StatesAlive(session))
            return false;
        runrules::DeathWait wait;
        wait.Start(now, session->deathWait);
        // Both times are kept in the routine because the DeathWait object is rebuilt on each later
        // call.
        self->endTime = wait.endTime;
        self->releaseCheckTime = wait.releaseCheckTime;
        return true;
    }
    const runrules::DeathWait wait{self->releaseCheckTime, self->endTime};
    // Input is not polled until releaseCheckTime. With a check time of 10.5, a release at 10.2 is
    // ignored and one at 10.5 counts.
    const bool released = now >= self->releaseCheckTime && Skarrow_DeathSequence_Released(nullptr);
    if (!wait.Over(now, released))
        return true;
    // Marked finished before EndRun, so a call made while the run is ending returns false and does
    // not end it again.
    self->step = -1;
    Skarrow_GameSession_EndRun(session, nullptr);
    return false;
}
