// The hoverboard and its ride (Hoverboard.decl). The board side, the event handlers, the sounds
// and the statistics run script code that may destroy the hoverboard: the ride looks it up again
// after each such call and ends when it is gone.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Run/GameStatsSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "mscorlib/Action.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/BoardEffects.h"
#include "Skarrow/BoardTrail.h"
#include "Skarrow/Character.h"
#include "Skarrow/BoardController.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/HoverboardBoardSide.h"
#include "Skarrow/HoverboardRideRoutine.h"
#include "Skarrow/PartsAppliedHandler.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimeScaleUtil.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "Skarrow/Hoverboard.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The power-up kind (Hoverboard.Kind), the profile's hoverboard consumable and the goals of a ride's
// start and of its end by time.
constexpr int32_t kHoverboardKind = 1;
// It equals kHoverboardKind, but the two are used apart: this one goes to the profile when a ride
// spends a board, the kind goes to the statistics and the duration lookup. A change to one does
// not imply a change to the other.
constexpr int32_t kHoverboardConsumable = 1;
// StartRide reports this goal once the board is applied. A ride broken by a hit reports no goal of
// its own at its end; goal 35 comes from EndByTime.
constexpr int32_t kRideStartGoal = 34;
constexpr int32_t kRideTimeOutGoal = 35;
// Selected boards whose speed the session returns to normal when the ride pauses.
constexpr int32_t kSpeedBoardA = 11;
constexpr int32_t kSpeedBoardB = 21;
// The character's modes (Character.ModeRolling and the others).
constexpr int32_t kModeRolling = 0;
// Jumping and falling decide which ride-over event EndByTime raises; the stumble is ended after
// the grace that follows a hit.
constexpr int32_t kModeJumping = 1;
constexpr int32_t kModeFalling = 2;
constexpr int32_t kModeStumbled = 3;

// False for null and also for an object whose engine side is destroyed while its managed pointer
// is still set. A plain comparison with nullptr would miss the second case, which is the one that
// script calls can bring about here.
bool Alive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The component and scene searches used below take a System.Type object, so the runtime class is
// turned into its reflection object first.
System_Type_t* HoverboardTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// A missing or destroyed object is skipped, so callers may pass the board root or the crash effect
// without a test.
void SetObjectActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// A destroyed side is answered as null, so callers need a pointer test alone. The answer holds for
// that moment: script run afterwards can destroy the side, and StartRide therefore tests it again.
Skarrow_HoverboardBoardSide_t* BoardSide(Skarrow_Hoverboard_t* self)
{
    return Alive(self->boards) ? self->boards : nullptr;
}

// Without a living character nothing changes. StartRide turns the protection on; the ride's end by
// time, the vulnerable distance after a hit, and OnReset turn it off.
void SetProtected(Skarrow_Hoverboard_t* self, bool on)
{
    if (Alive(self->character))
        self->character->boardProtected = on;
}

// The field is taken by reference, and its handlers are read at the time of the raise. Handlers
// may destroy the hoverboard, so a caller that goes on using it must test Alive afterwards.
void Raise(System_Action_t*& field)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field));
}

// The board side destroys the ride's board; the board is forgotten first, so a handler that runs
// meanwhile sees none.
void DestroyBoard(Skarrow_Hoverboard_t* self)
{
    // The local keeps the board for the call below once the field is cleared. A second call finds
    // null and does nothing, so the ride's endings and OnReset can each call this without
    // destroying a board twice.
    VexelEngine_CilBehaviour_t* board = self->board;
    self->board = nullptr;
    Skarrow_HoverboardBoardSide_t* side = BoardSide(self);
    if (side != nullptr && board != nullptr)
        qorv::codegen::CallVirtual<void>(side, Skarrow_HoverboardBoardSide_DestroyBoard_Slot, self, board);
}

// The first component of the class among the ride's board and its children (inactive ones
// included), null without a board or one.
VexelEngine_Component_t* BoardChild(Skarrow_Hoverboard_t* self, QorvClass* klass)
{
    if (!Alive(self->board))
        return nullptr;
    VexelEngine_Component_t* found = VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self->board), HoverboardTypeOf(klass), true, nullptr);
    return Alive(found) ? found : nullptr;
}

// The field has a general component type. The cast holds because Init fills it from a search for
// the BoardEffects class.
Skarrow_BoardEffects_t* Effects(Skarrow_Hoverboard_t* self)
{
    return Alive(self->boardEffects) ? reinterpret_cast<Skarrow_BoardEffects_t*>(self->boardEffects) : nullptr;
}

// The session is looked up anew on each use and may be null, for instance after handlers have
// destroyed it; callers must test the result.
Skarrow_GameSession_t* Session()
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    return Alive(session) ? session : nullptr;
}
} // namespace

// --- State ------------------------------------------------------------------------------------------

extern "C" void Skarrow_Hoverboard_ctor(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    // The distances are base values that the ride multiplies by the session's speed ratio. At a
    // ratio of 1.2 the vulnerable distance 50 becomes 60, the effect distance 90 becomes 108 and
    // the clear distance 250 becomes 300.
    NullCheck(self)->allowed = true;
    self->vulnerableDistance = 50.0f;
    self->effectDistance = 90.0f;
    self->aFactor = 0.3f;
    self->clearDistance = 250.0f;
}

extern "C" void Skarrow_Hoverboard_Awake(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_Awake);
    // The hoverboard that awakes last replaces the stored one, and get_Instance then answers
    // without searching the scene.
    Skarrow_Hoverboard_Statics(QORV_CLASS("Skarrow.Hoverboard"))->instance = NullCheck(self);
}

extern "C" Skarrow_Hoverboard_t* Skarrow_Hoverboard_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.Hoverboard");
    // This is a reference to the static slot itself, so the assignment below refreshes the stored
    // instance for later calls.
    Skarrow_Hoverboard_t*& stored = Skarrow_Hoverboard_Statics(klass)->instance;
    if (Alive(stored))
        return stored;
    QorvObject* found = reinterpret_cast<QorvObject*>(
        VexelEngine_Object_FindObjectOfType_System_Type(HoverboardTypeOf(klass), nullptr));
    // A search that finds nothing stores null, which also drops a destroyed instance. The next
    // call then searches the scene again, so repeated calls without a hoverboard each pay for a
    // search.
    stored = Alive(found) ? qorv::codegen::IsInst<Skarrow_Hoverboard_t>(found, klass) : nullptr;
    return stored;
}

// Each expansion defines one exported getter that checks self and returns the flag as it stands,
// with no lookup or side effect.
#define SKARROW_BOARD_GETTER(Name, field)                                                                    \
    extern "C" bool Skarrow_Hoverboard_get_##Name(Skarrow_Hoverboard_t* self, const QorvMethod*)             \
    {                                                                                                        \
        return NullCheck(self)->field;                                                                       \
    }
SKARROW_BOARD_GETTER(PartKind1, partKind1)
SKARROW_BOARD_GETTER(PartKind2, partKind2)
SKARROW_BOARD_GETTER(PartKind3, partKind3)
SKARROW_BOARD_GETTER(PartKind4, partKind4)
SKARROW_BOARD_GETTER(PartKind5, partKind5)
SKARROW_BOARD_GETTER(PartKind6, partKind6)
SKARROW_BOARD_GETTER(PartKind7, partKind7)
SKARROW_BOARD_GETTER(PartKind8, partKind8)
SKARROW_BOARD_GETTER(PartSpare, partSpare)
SKARROW_BOARD_GETTER(Ended, ended)
SKARROW_BOARD_GETTER(Allowed, allowed)
SKARROW_BOARD_GETTER(UseGivenBoard, useGivenBoard)
SKARROW_BOARD_GETTER(Riding, riding)
SKARROW_BOARD_GETTER(FromMystery, fromMystery)
#undef SKARROW_BOARD_GETTER

extern "C" void Skarrow_Hoverboard_set_Allowed(Skarrow_Hoverboard_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->allowed = value;
}

extern "C" bool Skarrow_Hoverboard_get_InUse(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    // Neither flag is enough alone. StartRide sets riding before MoveNext sets rideRunning, and a
    // hit clears riding while rideRunning stays set through the grace and the distance after it.
    return NullCheck(self)->riding || self->rideRunning;
}

extern "C" void Skarrow_Hoverboard_set_FromMystery(Skarrow_Hoverboard_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->fromMystery = value;
}

extern "C" void Skarrow_Hoverboard_set_UseGivenBoard(Skarrow_Hoverboard_t* self, bool value,
                                                     const QorvMethod*)
{
    // The flag has two effects: the ride lasts the fixed 15 seconds, and StartRide asks the side
    // for a random board instead of spending a consumable.
    NullCheck(self)->useGivenBoard = value;
}

extern "C" void Skarrow_Hoverboard_ResetForRun(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    // This resets flags alone. A routine still under way is not stopped here and rideRunning is
    // left as it is; OnReset is the method that ends a ride.
    NullCheck(self);
    self->riding = false;
    self->ended = false;
    // Until the tutorial is completed the flag stays false, and StartRide then refuses the ride.
    self->allowed = Skarrow_PlayerProfile_get_TutorialCompleted(
        NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr);
    self->useGivenBoard = false;
    self->givenBoard = 0;
    self->fromMystery = false;
}

// --- Set-up and reset -------------------------------------------------------------------------------

extern "C" void Skarrow_Hoverboard_JoinSession(Skarrow_Hoverboard_t* self, bool join,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_JoinSession);
    // Removal also builds a new delegate. Delegates compare by target and method, so it matches
    // the one added earlier and none has to be kept in a field.
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(NullCheck(self)),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.Powerup::Reset")), nullptr);
    if (join)
        Skarrow_GameSession_add_RunReset(handler, nullptr);
    else
        Skarrow_GameSession_remove_RunReset(handler, nullptr);
}

extern "C" void Skarrow_Hoverboard_PlayOnce(Skarrow_Hoverboard_t* self, Skarrow_SoundDefinition_t* sound,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_PlayOnce);
    NullCheck(self);
    // The player is read straight from its static field. With no living player or no sound the
    // request is dropped without an error.
    Skarrow_SoundPlayer_t* player = Skarrow_SoundPlayer_Statics(QORV_CLASS("Skarrow.SoundPlayer"))->instance;
    if (Alive(player) && sound != nullptr)
        Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, sound, false, nullptr);
}

extern "C" void Skarrow_Hoverboard_Init(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_Init);
    NullCheck(self);
    // Removing before adding leaves one subscription however often Init runs; a second one would
    // run the reset twice for each run. Removing a handler that was never added does nothing.
    Skarrow_Hoverboard_JoinSession(self, false, nullptr);
    Skarrow_Hoverboard_JoinSession(self, true, nullptr);
    self->character = Skarrow_Character_get_Instance(nullptr);
    auto* side =
        reinterpret_cast<Skarrow_HoverboardBoardSide_t*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self),
            HoverboardTypeOf(QORV_CLASS("Skarrow.HoverboardBoardSide")), nullptr));
    // An absent or destroyed side is stored as null, and the ride then goes on without a board
    // model.
    self->boards = Alive(side) ? side : nullptr;
    VexelEngine_Component_t* effects = VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), HoverboardTypeOf(QORV_CLASS("Skarrow.BoardEffects")), nullptr);
    self->boardEffects = Alive(effects) ? effects : nullptr;
    // This must follow the assignment of boards, since it calls the side through that field and
    // does nothing while it is null.
    Skarrow_Hoverboard_RefreshBoardRoot(self, nullptr);
}

extern "C" void Skarrow_Hoverboard_Start(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    Skarrow_Hoverboard_Init(self, nullptr);
}

extern "C" void Skarrow_Hoverboard_OnDestroy(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_OnDestroy);
    // The delegate holds this hoverboard as its target, so without the removal the session's event
    // would go on calling a destroyed object.
    Skarrow_Hoverboard_JoinSession(NullCheck(self), false, nullptr);
}

extern "C" void Skarrow_Hoverboard_RefreshBoardRoot(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    Skarrow_HoverboardBoardSide_t* side = BoardSide(NullCheck(self));
    if (side != nullptr)
        qorv::codegen::CallVirtual<void>(side, Skarrow_HoverboardBoardSide_TakeBoardRoot_Slot, self);
}

extern "C" void Skarrow_Hoverboard_OnReset(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    // Stopping the coroutine keeps MoveNext from reaching its own clean-up, so the steps below
    // undo by hand what a ride may have left: the board, the protection, the controller's ride,
    // both flags and the crash effect.
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_OnReset);
    NullCheck(self);
    // The ride ends here and now: its routine stops and its board goes.
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                       nullptr);
    DestroyBoard(self);
    if (!Alive(self))
        return;
    // The ride may have been stopped at any step, including those after a hit where the protection
    // is still on, so it is taken off without asking for the state.
    SetProtected(self, false);
    if (Alive(self->character) && Alive(self->character->bodyCollider))
        VexelEngine_Collider_set_enabled_Wrapper(self->character->bodyCollider, true, nullptr);
    SetObjectActive(self->boardRoot, false);
    if (self->rideRunning)
        if (Skarrow_BoardController_t* controller = Skarrow_BoardController_get_Instance(nullptr); Alive(controller))
            Skarrow_BoardController_EndRide(controller, nullptr);
    // Both flags must go, as get_InUse is true while either is set and the stopped routine can no
    // longer clear rideRunning.
    self->riding = false;
    self->rideRunning = false;
    // The engine's time scale is set back to the value the utility keeps; without a living utility
    // it is left alone.
    Skarrow_TimeScaleUtil_t* scale = Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr);
    if (Alive(scale))
        VexelEngine_Time_set_timeScale_Wrapper(Skarrow_TimeScaleUtil_get_TimeScale(scale, nullptr), nullptr);
    SetObjectActive(self->crashEffect, false);
}

extern "C" QorvObject* Skarrow_Hoverboard_CreateRideRoutine(Skarrow_Hoverboard_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_CreateRideRoutine);
    auto* routine =
        qorv::codegen::New<Skarrow_HoverboardRideRoutine_t>(QORV_CLASS("Skarrow.HoverboardRideRoutine"));
    // This only creates the routine in its start step. No board is loaded and no consumable is
    // spent until its first MoveNext.
    Skarrow_HoverboardRideRoutine_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// --- Pause, resume, duration, sounds ----------------------------------------------------------------

extern "C" void Skarrow_Hoverboard_Pause(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_Pause);
    Skarrow_Powerup_Pause(reinterpret_cast<Skarrow_Powerup_t*>(NullCheck(self)), nullptr);
    // The side and the event handlers called from here can destroy the hoverboard. The lines below
    // work on the profile and the session alone and do not touch self again.
    Skarrow_Hoverboard_RemoveEffects(self, nullptr);
    const int32_t selected = Skarrow_PlayerProfile_get_SelectedBoard(
        NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr);
    Skarrow_GameSession_t* session = Session();
    if ((selected == kSpeedBoardA || selected == kSpeedBoardB) && session != nullptr)
        Skarrow_GameSession_EndSpeedBoost(session, nullptr);
}

extern "C" void Skarrow_Hoverboard_Resume(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_Resume);
    Skarrow_Powerup_Resume(reinterpret_cast<Skarrow_Powerup_t*>(NullCheck(self)), nullptr);
    // A hoverboard that never rode, or whose time has run out, has no board to bring back, so the
    // resume stops at the power-up's own part.
    if (self->record == nullptr || self->record->remaining <= 0.0f)
        return;
    Skarrow_HoverboardBoardSide_t* side = BoardSide(self);
    if (side == nullptr)
        return;
    // The old board goes before the new one is loaded, so two models do not stand in the scene
    // together. The side runs script here, hence the test that follows.
    DestroyBoard(self);
    if (!Alive(self))
        return;
    VexelEngine_CilBehaviour_t* board = qorv::codegen::CallVirtual<VexelEngine_CilBehaviour_t*>(
        side, Skarrow_HoverboardBoardSide_LoadBoard_Slot, self, self->useGivenBoard);
    if (!Alive(self))
        return;
    // The board must be stored before ApplyBoard, which reads the field. Pause took the effects
    // off, so the reloaded board is applied anew.
    self->board = Alive(board) ? board : nullptr;
    Skarrow_Hoverboard_ApplyBoard(self, nullptr);
}

extern "C" float Skarrow_Hoverboard_get_RideDuration(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    // A given board ignores the profile: it rides 15 seconds, while the player's own board asks
    // for the duration of power-up kind 1.
    constexpr float kGivenBoardSeconds = 15.0f;
    return NullCheck(self)->useGivenBoard ? kGivenBoardSeconds
                                          : Skarrow_RunProfile_GetPowerupDuration(kHoverboardKind, nullptr);
}

extern "C" void Skarrow_Hoverboard_SetDuration(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    // A record is a precondition. StartRide stores it, so a call before the first ride has nothing
    // to set.
    NullCheck(NullCheck(self)->record)->remaining = Skarrow_Hoverboard_get_RideDuration(self, nullptr);
}

extern "C" void Skarrow_Hoverboard_PlayCrashSound(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_PlayCrashSound);
    // The counter goes up before the player and the sound are tested, so it counts requests and
    // not sounds that were heard.
    ++NullCheck(self)->crashSounds;
    Skarrow_Hoverboard_PlayOnce(self, self->crashSound, nullptr);
}

extern "C" void Skarrow_Hoverboard_PlayStartSound(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_PlayStartSound);
    ++NullCheck(self)->startSounds;
    Skarrow_Hoverboard_PlayOnce(self, self->startSound, nullptr);
}

extern "C" void Skarrow_Hoverboard_ClearGivenBoard(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    NullCheck(self)->givenBoard = 0;
}

extern "C" void Skarrow_Hoverboard_Hit(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    // The hit is only marked here; MoveNext acts on it at its next step. A second hit finds
    // rideState at 1 and changes nothing, and hits after the board broke are ignored because
    // riding is already false.
    if (NullCheck(self)->riding && self->rideState == 0)
        self->rideState = 1;
}

// --- Parts ------------------------------------------------------------------------------------------

extern "C" void Skarrow_Hoverboard_ApplyBoard(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_ApplyBoard);
    Skarrow_HoverboardBoardSide_t* side = BoardSide(NullCheck(self));
    // Without a side or a board no parts are applied, and the ride goes on with the flags as they
    // are.
    if (side != nullptr && self->board != nullptr)
        qorv::codegen::CallVirtual<void>(side, Skarrow_HoverboardBoardSide_ApplyBoard_Slot, self,
                                         self->board);
}

extern "C" void Skarrow_Hoverboard_ApplyPartKind(Skarrow_Hoverboard_t* self, int32_t kind,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_ApplyPartKind);
    NullCheck(self);
    // Each case sets its flag before it calls out, so script that runs meanwhile already sees the
    // part. Kinds outside 1 to 8, such as 0 or 9, change nothing.
    switch (kind)
    {
    case 1:
    {
        self->partKind1 = true;
        if (Skarrow_BoardEffects_t* effects = Effects(self))
        {
            Skarrow_BoardEffects_Register(effects, nullptr);
            if (!Alive(self))
                return;
        }
        auto* trail = reinterpret_cast<Skarrow_BoardTrail_t*>(BoardChild(self, QORV_CLASS("Skarrow.BoardTrail")));
        // Toggle flips the trail, so the state is asked first. Applying kind 1 twice leaves the
        // trail running instead of switching it off again.
        if (trail != nullptr && !Skarrow_BoardTrail_get_IsRunning(trail, nullptr))
            Skarrow_BoardTrail_Toggle(trail, nullptr);
        break;
    }
    case 2:
        self->partKind2 = true;
        // The hoverboard itself is passed as the modifier's owner, and RemoveEffects passes the
        // same object to take it off.
        if (Alive(self->character))
            Skarrow_Character_AddModifier(self->character, reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                          nullptr);
        break;
    case 3:
    case 4:
    {
        (kind == 3 ? self->partKind3 : self->partKind4) = true;
        // The handlers run before the session is looked up. They may destroy either object, so the
        // session is fetched afterwards and the hoverboard tested with it.
        Raise(self->speedPartApplied);
        Skarrow_GameSession_t* session = Session();
        if (Alive(self) && session != nullptr)
        {
            // This remembers that the board began the boost. RemoveEffects ends a boost only with
            // this flag set, so a speed part applied without a session leaves nothing to end.
            self->boardSpeed = true;
            Skarrow_GameSession_BeginSpeedBoost(session, kind == 3 ? 0 : 1, nullptr);
        }
        break;
    }
    case 5:
    {
        self->partKind5 = true;
        auto* trail = reinterpret_cast<Skarrow_BoardTrail_t*>(BoardChild(self, QORV_CLASS("Skarrow.BoardTrail")));
        // The reverse of kind 1: the trail is toggled only while it runs, so a second application
        // does not start it again.
        if (trail != nullptr && Skarrow_BoardTrail_get_IsRunning(trail, nullptr))
            Skarrow_BoardTrail_Toggle(trail, nullptr);
        break;
    }
    case 6:
    {
        self->partKind6 = true;
        if (Skarrow_BoardEffects_t* effects = Effects(self))
        {
            Skarrow_BoardEffects_Register(effects, nullptr);
            if (!Alive(self))
                return;
        }
        break;
    }
    case 7:
        self->partKind7 = true;
        break;
    case 8:
        self->partKind8 = true;
        break;
    default:
        break;
    }
}

// A speed part's removal raises SpeedPartRemoved while its flag is still set, so its handlers see
// which part goes.
extern "C" void Skarrow_Hoverboard_RemoveEffects(Skarrow_Hoverboard_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Hoverboard_RemoveEffects);
    NullCheck(self);
    Skarrow_HoverboardBoardSide_t* side = BoardSide(self);
    if (side != nullptr)
    {
        // The pieces are put back while the board still exists; the ride's endings destroy it
        // after this method returns.
        qorv::codegen::CallVirtual<void>(side, Skarrow_HoverboardBoardSide_RestoreBoardPieces_Slot, self);
        if (!Alive(self))
            return;
    }
    // The kind-1 effects stay registered while the effects are locked; those of kind 6 go.
    const bool unregister = (self->partKind1 && !Skarrow_BoardEffects_get_IsLocked(nullptr)) || self->partKind6;
    if (Skarrow_BoardEffects_t* effects = Effects(self); effects != nullptr && unregister)
    {
        Skarrow_BoardEffects_Unregister(effects, nullptr);
        if (!Alive(self))
            return;
    }
    self->partKind1 = false;
    if (self->partKind2 && Alive(self->character))
        Skarrow_Character_RemoveModifier(self->character, reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                         nullptr);
    self->partKind2 = false;
    // The flags are visited through pointers so that both speed parts share one body. Each raises
    // its own event, and a flag that is not set is skipped.
    for (bool* flag : {&self->partKind3, &self->partKind4})
    {
        if (!*flag)
            continue;
        Raise(self->speedPartRemoved);
        if (!Alive(self))
            return;
        *flag = false;
        Skarrow_GameSession_t* session = Session();
        // The boost ends once even if both parts are set. With flags 3 and 4 on and a session
        // present, the first pass clears boardSpeed and ends the boost, and the second pass only
        // raises its event and clears its flag.
        if (self->boardSpeed && session != nullptr)
        {
            self->boardSpeed = false;
            Skarrow_GameSession_EndSpeedBoost(session, nullptr);
        }
    }
    self->partKind6 = false;
    self->partKind7 = false;
    self->partKind5 = false;
}

// --- Events -----------------------------------------------------------------------------------------

extern "C" void Skarrow_Hoverboard_RaiseRideOver(Skarrow_Hoverboard_t* self, const QorvMethod*)
{
    Raise(NullCheck(self)->rideOver);
}

extern "C" void Skarrow_Hoverboard_RaiseMessage(Skarrow_Hoverboard_t* self, QorvString* text, const QorvMethod*)
{
    // The text is stored before the event, so a handler that reads lastMessage finds the message
    // being raised.
    NullCheck(self)->lastMessage = text;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->messageRaised), text);
}

extern "C" void Skarrow_Hoverboard_RaisePartsApplied(Skarrow_Hoverboard_t* self,
                                                     VexelEngine_CilBehaviour_t* board, QorvArray* kinds,
                                                     const QorvMethod*)
{
    // This only tells the handlers about the parts; the flags and effects are the work of
    // ApplyPartKind.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->partsApplied), board, kinds);
}

// Each expansion makes the add and remove pair of one event. Type must be the delegate type of the
// field, which is why MessageRaised names the action that takes a string while the ride-over
// events name the plain one.
#define SKARROW_BOARD_EVENT(Name, field, Type)                                                               \
    extern "C" void Skarrow_Hoverboard_add_##Name(Skarrow_Hoverboard_t* self, Type* value,                   \
                                                  const QorvMethod*)                                         \
    {                                                                                                        \
        SkarrowEvents::Add(NullCheck(self)->field, value);                                                   \
    }                                                                                                        \
    extern "C" void Skarrow_Hoverboard_remove_##Name(Skarrow_Hoverboard_t* self, Type* value,                \
                                                     const QorvMethod*)                                      \
    {                                                                                                        \
        SkarrowEvents::Remove(NullCheck(self)->field, value);                                                \
    }
SKARROW_BOARD_EVENT(PartsApplied, partsApplied, Skarrow_PartsAppliedHandler_t)
SKARROW_BOARD_EVENT(RideOver, rideOver, System_Action_t)
SKARROW_BOARD_EVENT(RideOverFlagged, rideOverFlagged, System_Action_t)
SKARROW_BOARD_EVENT(RideOverPlain, rideOverPlain, System_Action_t)
SKARROW_BOARD_EVENT(SpeedPartApplied, speedPartApplied, System_Action_t)
SKARROW_BOARD_EVENT(SpeedPartRemoved, speedPartRemoved, System_Action_t)
SKARROW_BOARD_EVENT(MessageRaised, messageRaised, System_Action_1_String_t)
#undef SKARROW_BOARD_EVENT

// --- The board side without a store -----------------------------------------------------------------

extern "C" void Skarrow_HoverboardBoardSide_TakeBoardRoot(Skarrow_HoverboardBoardSide_t* self,
                                                          Skarrow_Hoverboard_t*, const QorvMethod*)
{
    // The hoverboard reaches this and the following methods through virtual slots, so a derived
    // side can replace them. These bodies check self and otherwise do nothing.
    NullCheck(self);
}

extern "C" VexelEngine_CilBehaviour_t*
Skarrow_HoverboardBoardSide_LoadBoard(Skarrow_HoverboardBoardSide_t* self, Skarrow_Hoverboard_t*, bool,
                                      const QorvMethod*)
{
    NullCheck(self);
    // Null is a valid answer. StartRide stores no board, ApplyBoard then does nothing, and the
    // ride still starts with its time and protection.
    return nullptr;
}

extern "C" VexelEngine_CilBehaviour_t*
Skarrow_HoverboardBoardSide_LoadRandomBoard(Skarrow_HoverboardBoardSide_t* self, Skarrow_Hoverboard_t*,
                                            const QorvMethod*)
{
    NullCheck(self);
    // Without a model StartRide also skips the name and the message.
    return nullptr;
}

extern "C" void Skarrow_HoverboardBoardSide_ApplyBoard(Skarrow_HoverboardBoardSide_t* self,
                                                       Skarrow_Hoverboard_t*, VexelEngine_CilBehaviour_t*,
                                                       const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_HoverboardBoardSide_RestoreBoardPieces(Skarrow_HoverboardBoardSide_t* self,
                                                               Skarrow_Hoverboard_t*, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" QorvString* Skarrow_HoverboardBoardSide_BoardName(Skarrow_HoverboardBoardSide_t* self,
                                                            Skarrow_Hoverboard_t*, VexelEngine_CilBehaviour_t*,
                                                            const QorvMethod*)
{
    NullCheck(self);
    // A null name is allowed: GivenBoardMessage then leaves out the separator as well.
    return nullptr;
}

extern "C" void Skarrow_HoverboardBoardSide_DestroyBoard(Skarrow_HoverboardBoardSide_t* self,
                                                         Skarrow_Hoverboard_t*, VexelEngine_CilBehaviour_t*,
                                                         const QorvMethod*)
{
    // The loaders above return no board, so there is none to destroy.
    NullCheck(self);
}

// --- The ride ---------------------------------------------------------------------------------------

extern "C" void Skarrow_HoverboardRideRoutine_ctor(Skarrow_HoverboardRideRoutine_t* self,
                                                   Skarrow_Hoverboard_t* hoverboard, const QorvMethod*)
{
    // The routine keeps the hoverboard for its whole life, so the object may be destroyed between
    // two steps; MoveNext tests it first on each call.
    NullCheck(self)->hoverboard = hoverboard;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_HoverboardRideRoutine_get_Current(Skarrow_HoverboardRideRoutine_t* self,
                                                                 const QorvMethod*)
{
    // MoveNext sets this to null at each step, so the routine never hands out an object to wait
    // for.
    return NullCheck(self)->current;
}

extern "C" void Skarrow_HoverboardRideRoutine_Dispose(Skarrow_HoverboardRideRoutine_t* self,
                                                      const QorvMethod*)
{
    // This is the value of kOver: a later MoveNext ends at once and also clears rideRunning on a
    // living hoverboard.
    NullCheck(self)->state = -1;
}

extern "C" void Skarrow_HoverboardRideRoutine_Reset(Skarrow_HoverboardRideRoutine_t*, const QorvMethod*)
{
    // A ride cannot be rewound; another one needs a new routine from CreateRideRoutine.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

namespace
{
// The values are stored in the routine's state, and the constructor and Dispose write 0 and -1 as
// plain numbers, so those two must not change. A ride that runs out goes 0, 1, -1; one that is hit
// goes 0, 1, 2, 3, -1.
enum RideStep : int32_t
{
    kStart = 0,
    kRiding = 1,
    kGrace = 2,
    kAfterHit = 3,
    kOver = -1,
};

// The board's name, the separator and text 987 (the name left out when the board has none).
QorvString* GivenBoardMessage(QorvString* name)
{
    const std::u16string separator = u" - ";
    QorvString* tail = Skarrow_Strings_Get(987, nullptr);
    std::u16string text;
    // With the name Comet and the text Ready the result is Comet - Ready; without a name it is
    // Ready alone. Without the text the name and separator remain.
    if (name != nullptr)
        text.append(qorv::codegen::StringView(name)).append(separator);
    if (tail != nullptr)
        text.append(qorv::codegen::StringView(tail));
    // The length counts UTF-16 units, not characters.
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// The start of a ride: the board out and its parts applied, the record registered, the character
// protected. False when the ride does not start or the hoverboard went meanwhile.
bool StartRide(Skarrow_HoverboardRideRoutine_t* self)
{
    // This is the same object as self->hoverboard. The tests below ask whether it still lives
    // after each call that may run script; a false result makes MoveNext end the routine.
    Skarrow_Hoverboard_t* board = self->hoverboard;
    // A ride that ended by time or by a hit leaves ended set, so another start is refused until
    // the flag is cleared, as ResetForRun does.
    if (!board->allowed || board->ended)
        return false;
    SetObjectActive(board->boardRoot, true);
    Skarrow_HoverboardBoardSide_t* side = BoardSide(board);
    VexelEngine_CilBehaviour_t* model = nullptr;
    if (board->useGivenBoard)
    {
        Skarrow_Hoverboard_RemoveEffects(board, nullptr);
        if (!Alive(self->hoverboard))
            return false;
        if (side != nullptr)
            model = qorv::codegen::CallVirtual<VexelEngine_CilBehaviour_t*>(
                side, Skarrow_HoverboardBoardSide_LoadRandomBoard_Slot, board);
        if (!Alive(self->hoverboard))
            return false;
        // The side was fetched before LoadRandomBoard ran script, so it is tested again before its
        // next virtual call.
        if (side != nullptr && Alive(side) && Alive(model))
        {
            QorvString* name = qorv::codegen::CallVirtual<QorvString*>(side, Skarrow_HoverboardBoardSide_BoardName_Slot,
                                                                       board, model);
            if (!Alive(self->hoverboard))
                return false;
            Skarrow_Hoverboard_RaiseMessage(board, GivenBoardMessage(name), nullptr);
        }
    }
    else
    {
        // The player's own board is spent before the model is loaded, so it is used up even when
        // the side returns none.
        Skarrow_PlayerProfile_UseConsumable(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)),
                                            kHoverboardConsumable, nullptr);
        if (side != nullptr)
            model = qorv::codegen::CallVirtual<VexelEngine_CilBehaviour_t*>(
                side, Skarrow_HoverboardBoardSide_LoadBoard_Slot, board, false);
    }
    if (!Alive(self->hoverboard))
        return false;
    // ApplyBoard reads this field, so the model has to be stored first. A destroyed model is
    // stored as null and no parts are applied.
    board->board = Alive(model) ? model : nullptr;
    Skarrow_Hoverboard_ApplyBoard(board, nullptr);
    if (!Alive(self->hoverboard))
        return false;
    SkarrowStats::Report(kRideStartGoal, 1);
    Skarrow_ActivePowerup_t* record = Skarrow_GameStats_ActivatePowerup(
        Skarrow_GameStats_get_Instance(nullptr), kHoverboardKind, int32_t(board->flag), nullptr);
    if (!Alive(self->hoverboard))
        return false;
    // MoveNext requires this record at each riding step and takes the ride's end from its
    // remaining time; the routine itself never lowers that time.
    board->record = record;
    board->paused = false;
    // The board comes under the feet: a roll ends.
    if (Alive(board->character) && Skarrow_Character_GetMode(board->character, kModeRolling, nullptr))
    {
        Skarrow_Character_EndMode(board->character, kModeRolling, nullptr);
        if (!Alive(self->hoverboard))
            return false;
    }
    // From here Hit takes effect. The hit state must go back to 0, or a 1 left by an earlier ride
    // would break the new board at its first step.
    board->riding = true;
    board->rideState = 0;
    Skarrow_Hoverboard_PlayStartSound(board, nullptr);
    if (!Alive(self->hoverboard))
        return false;
    // The protection comes last, after every exit that returns false, so a start that fails does
    // not leave the character protected.
    SetProtected(board, true);
    return true;
}

// The end of the ride by time: goal 35, the end sound and the ride-over events.
void EndByTime(Skarrow_HoverboardRideRoutine_t* self)
{
    // MoveNext has already cleared riding, taken the protection off and removed the effects, so
    // handlers called from here see a ride that is over.
    Skarrow_Hoverboard_t* board = self->hoverboard;
    SkarrowStats::Report(kRideTimeOutGoal, 1);
    if (!Alive(self->hoverboard))
        return;
    Skarrow_Powerup_PlayEndSound(reinterpret_cast<Skarrow_Powerup_t*>(board), nullptr);
    if (!Alive(self->hoverboard))
        return;
    // The flag is set before the event, so a handler that tries to start another ride is refused.
    board->ended = true;
    Raise(board->rideOver);
    if (!Alive(self->hoverboard))
        return;
    // A ride that ends in the air (jumping or falling) is told apart from one that ends on foot.
    const bool inAir = Alive(board->character) &&
                       (Skarrow_Character_GetMode(board->character, kModeJumping, nullptr) ||
                        Skarrow_Character_GetMode(board->character, kModeFalling, nullptr));
    // Just one of the two follows the general event: a character that is falling gets the flagged
    // one, one that is running gets the plain one.
    Raise(inAir ? board->rideOverFlagged : board->rideOverPlain);
    if (!Alive(self->hoverboard))
        return;
    // The board goes after the events, so their handlers can still find it.
    DestroyBoard(board);
}

// A hit: the board breaks with the crash effect and its sound. The character stays protected until
// the vulnerable distance has passed, so the obstacle that broke the board and those the grace
// clears do not end the run.
void BreakBoard(Skarrow_HoverboardRideRoutine_t* self)
{
    Skarrow_Hoverboard_t* board = self->hoverboard;
    board->riding = false;
    // Set before the sound and the events, whose script would otherwise still see a ride that may
    // be started again.
    board->ended = true;
    // The effect stays on through the grace and the effect distance; the last step of MoveNext, or
    // OnReset, turns it off.
    SetObjectActive(board->crashEffect, true);
    Skarrow_Hoverboard_PlayCrashSound(board, nullptr);
    if (!Alive(self->hoverboard))
        return;
    Raise(board->rideOver);
    if (!Alive(self->hoverboard))
        return;
    // A hit raises the flagged event whatever the character's mode is, unlike an end by time.
    Raise(board->rideOverFlagged);
    if (!Alive(self->hoverboard))
        return;
    DestroyBoard(board);
    // The time is copied into the routine, which counts its own copy down and leaves the
    // hoverboard's setting unchanged for the next ride.
    self->grace = board->graceTime;
}

// The track ahead of the character over the clear distance, through the current route section's
// builder; a scene without a route manager has no track to clear (none is made for it).
void ClearTrackAhead(Skarrow_Hoverboard_t* board, float ratio)
{
    if (!Alive(board->character) || !Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
        return;
    Skarrow_RouteManager_t* routes = Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr);
    if (!Alive(routes))
        return;
    Skarrow_RouteSection_t* section = Skarrow_RouteManager_get_CurrentSection(routes, nullptr);
    if (!Alive(section))
        return;
    auto* builder =
        qorv::codegen::CallVirtual<Skarrow_RouteBuilder_t*>(section, Skarrow_RouteSection_get_Builder_Slot);
    if (builder == nullptr)
        return;
    // The range starts at the character and grows with speed. At z 400, a clear distance of 250
    // and a ratio of 1.2 it runs from 400 to 700.
    const float from = Skarrow_Character_get_Position(board->character, nullptr).z;
    Skarrow_RouteBuilder_ApplyToChunksInRange(builder, from, from + board->clearDistance * ratio, nullptr);
}
} // namespace

extern "C" bool Skarrow_HoverboardRideRoutine_MoveNext(Skarrow_HoverboardRideRoutine_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardRideRoutine_MoveNext);
    NullCheck(self)->current = nullptr;
    // The ends of the routine pass through here. rideRunning must be cleared with the state, or
    // get_InUse would stay true after the ride; a destroyed hoverboard is left untouched.
    auto over = [self]
    {
        self->state = kOver;
        if (Alive(self->hoverboard))
            self->hoverboard->rideRunning = false;
        return false;
    };
    if (self->state == kOver || !Alive(self->hoverboard))
        return over();
    // The start falls through into the riding step, so the first call already advances the
    // controller's ride by one frame.
    if (self->state == kStart)
    {
        if (!StartRide(self))
            return over();
        // Set only after a successful start, so OnReset does not end a controller ride that never
        // began.
        self->hoverboard->rideRunning = true;
        self->state = kRiding;
        // The scene's board controller times the ride (the badges count its minutes).
        if (Skarrow_BoardController_t* controller = Skarrow_BoardController_get_Instance(nullptr); Alive(controller))
            Skarrow_BoardController_StartRide(controller, nullptr);
    }
    Skarrow_Hoverboard_t* board = self->hoverboard;
    if (self->state == kRiding)
    {
        Skarrow_BoardController_t* controller = Skarrow_BoardController_get_Instance(nullptr);
        // Both conditions must hold to go on: a remaining time of exactly 0 ends the ride. If the
        // time runs out in the same step as a hit, the hit decides, since rideState is read below.
        if (NullCheck(board->record)->remaining > 0.0f && board->rideState == 0)
        {
            if (Alive(controller))
                Skarrow_BoardController_AdvanceRide(controller, VexelEngine_Time_get_deltaTime_Wrapper(nullptr),
                                                    nullptr);
            return true;
        }
        if (Alive(controller))
            Skarrow_BoardController_EndRide(controller, nullptr);
        if (!Alive(self->hoverboard))
            return over();
        const bool hit = board->rideState == 1;
        board->riding = false;
        // After a hit the protection stays on and is taken off later by distance; an end by time
        // drops it at once.
        if (!hit)
            SetProtected(board, false);
        Skarrow_Hoverboard_RemoveEffects(board, nullptr);
        if (!Alive(self->hoverboard))
            return over();
        if (!hit)
        {
            EndByTime(self);
            return over();
        }
        BreakBoard(self);
        if (!Alive(self->hoverboard))
            return over();
        // There is no return here, so the grace begins in the frame of the hit. A grace of 0.5
        // seconds with a frame of 0.02 stands at 0.48 when this call returns.
        self->state = kGrace;
    }
    Skarrow_GameSession_t* session = Session();
    const float deltaTime = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    if (self->state == kGrace)
    {
        // The test comes before the subtraction. A grace of 0.03 with frames of 0.02 goes to 0.01,
        // then to -0.01, and the track is cleared on the third step.
        if (self->grace > 0.0f)
        {
            self->grace -= deltaTime;
            return true;
        }
        // Without a session the ratio is 1, so the base distances apply unchanged.
        const float ratio = session != nullptr ? Skarrow_GameSession_get_SpeedRatio(session, nullptr) : 1.0f;
        // The track is cleared before the character recovers and while the protection still holds.
        ClearTrackAhead(board, ratio);
        if (!Alive(self->hoverboard))
            return over();
        if (Alive(board->character))
        {
            Skarrow_Character_Recover(board->character, nullptr);
            if (Skarrow_Character_GetMode(board->character, kModeStumbled, nullptr))
                Skarrow_Character_EndMode(board->character, kModeStumbled, nullptr);
            if (!Alive(self->hoverboard))
                return over();
        }
        // Both distances are scaled once, so later changes of speed alter how fast they are used
        // up but not their length. The effect distance has to stay larger than the vulnerable one:
        // the routine ends with the former, and the protection is taken off only when the latter
        // is passed before or in that same step.
        self->distanceA = board->effectDistance * ratio;
        self->distanceB = board->vulnerableDistance * ratio;
        self->state = kAfterHit;
        return true;
    }
    // At speed 20 and a frame of 0.02 the character covers 0.4. Without a session nothing is
    // covered, so the routine waits in this step.
    const float travelled =
        (session != nullptr ? Skarrow_GameSession_get_Speed(session, nullptr) : 0.0f) * deltaTime;
    // Taken before the subtraction to find the one step that crosses zero. With 0.3 left and 0.4
    // covered, distanceB becomes -0.1 and the protection goes; later steps leave it alone, so a
    // protection set again meanwhile is not overwritten.
    const bool wasVulnerable = self->distanceB < 0.0f;
    self->distanceA -= travelled;
    self->distanceB -= travelled;
    if (!wasVulnerable && self->distanceB < 0.0f)
        SetProtected(board, false);
    board->givenBoard = 0;
    if (self->distanceA > 0.0f)
        return true;
    SetObjectActive(board->crashEffect, false);
    // BreakBoard has already destroyed the ride's board, so this acts only if another was stored
    // since, as Resume can do while the record still has time.
    DestroyBoard(board);
    return over();
}
