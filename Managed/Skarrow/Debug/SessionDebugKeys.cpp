// The session's developer keys (GameSession.decl): the debug camera, the zigzag routine, the
// power-up, ride and coin shortcuts and the simulated pause and focus changes.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/ComponentQuerySteps.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CameraData.h"
#include "Skarrow/CoinManager.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DebugSettings.h"
#include "Skarrow/EnvironmentCycler.h"
#include "Skarrow/CharacterBoostPowerup.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MysteryPowerupEvent.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/ScoreDoubler.h"
#include "Skarrow/ComponentQueries.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/ZigzagRoutine.h"
#include "Libraries/libqorv/vm/String.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/SessionDebugKeys.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Turns characters typed during a development run into shortcuts that act on the session.
// ReadDebugKeys checks that development keys are on, reads the frame's text and passes it one
// character at a time to HandleDebugKey, which picks a session method or calls the camera, the
// power-up hub or the mystery picker directly. The activate methods mark a ride and hand it to
// SetRide, while the zigzag is a coroutine object kept in debugRoutine between two presses. Calls
// into script code can destroy objects, so several methods check liveness again after such a call.
constexpr int32_t kDebugCameraModeCount = 2;
constexpr int32_t kRightShift = 303;
constexpr int32_t kLeftShift = 304;
// Seconds the zigzag waits between two swipes, so it makes at most about 20 swipes a second.
constexpr float kZigzagStep = 0.05f;
// Direction codes handed to a ride's OnSwipe; the zigzag alternates between this one and the next.
constexpr int32_t kSwipeLeft = 2;
constexpr int32_t kSwipeRight = 3;
// Kinds written into a ride's powerupKind just before SetRide: this one for the jetpack, the next
// for the second ride.
constexpr int32_t kJetpackPickupKind = 6;
constexpr int32_t kSecondRideKind = 18;
// The hub's positions that the developer keys treat apart.
constexpr int32_t kHubMagnet = 1;
constexpr int32_t kHubSneakers = 2;
constexpr int32_t kHubBoard = 3;
// Positions 5 to 7 have no constants; DebugActivatePowerup lists them as plain numbers.
constexpr int32_t kHubMultiplier = 4;

using SkarrowTools::Alive;

// The hub's power-up at the position (1 to 7) through DebugActivatePowerup; getting it may wake a
// component (script code), so the session is looked at again.
void DebugActivateAt(Skarrow_GameSession_t* self, int32_t position)
{
    // The hub is reached through a static getter, so this lookup does not need the session; only
    // the activation after it does.
    Skarrow_Powerup_t* powerup =
        Skarrow_PowerupController_PowerupAt(Skarrow_GameSession_get_Powerups(nullptr), position, nullptr);
    if (Alive(self))
        Skarrow_GameSession_DebugActivatePowerup(self, powerup, nullptr);
}
} // namespace

// Runs the shortcut for one typed character. Characters without a case do nothing. Most cases hand
// over to a method that makes its own checks, so a key may be accepted here and still have no
// effect, for example when the ride or controller it needs is gone.
extern "C" void Skarrow_GameSession_HandleDebugKey(Skarrow_GameSession_t* self, char16_t key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_HandleDebugKey);
    NullCheck(self);
    // Without a live current ride no key acts, not even pause or focus. The check also covers
    // CycleDebugCamera, which passes currentRide on to the camera.
    if (!Alive(self->currentRide))
        return;
    switch (key)
    {
    case u'c':
        if (VexelEngine_Input_GetKey(kLeftShift, nullptr) || VexelEngine_Input_GetKey(kRightShift, nullptr))
            Skarrow_GameSession_CycleDebugCamera(self, nullptr);
        else
            Skarrow_GameSession_CollectCoin(self, nullptr);
        break;
    case u'o':
        Skarrow_GameSession_ToggleZigzag(self, nullptr);
        break;
    case u'v':
        Skarrow_GameSession_DebugSuperJump(self, nullptr);
        break;
    case u'w':
    {
        Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
        if (Alive(camera))
            Skarrow_GameCamera_Shake(camera, nullptr);
        break;
    }
    case u'n':
    {
        Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
        // A missing jetpack does not block the headstart; only a live jetpack that is already
        // active does. The 'j' key below is stricter and needs a live, idle jetpack.
        if (!Alive(jetpack) || !jetpack->isActive)
            Skarrow_GameSession_UseHeadstart(self, nullptr);
        break;
    }
    case u'j':
    {
        Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
        // An active jetpack is left alone, because ActivateJetpack would overwrite its isHeadstart
        // and powerupKind in the middle of a flight.
        if (Alive(jetpack) && !jetpack->isActive)
            Skarrow_GameSession_ActivateJetpack(self, nullptr);
        break;
    }
    case u'm':
        DebugActivateAt(self, 1);
        break;
    case u's':
        DebugActivateAt(self, 2);
        break;
    // Position 3 is the board, which DebugActivatePowerup normally treats apart from the other
    // positions: no pickup is counted for it.
    case u'h':
        DebugActivateAt(self, 3);
        break;
    case u'e':
        DebugActivateAt(self, 4);
        break;
    // Neither position 5 nor position 7 has a key of its own, but DebugActivatePowerup accepts
    // both if the mystery pick yields one.
    case u'd':
        DebugActivateAt(self, 6);
        break;
    case u'x':
    {
        Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
        if (VexelEngine_Input_GetKey(kLeftShift, nullptr) || VexelEngine_Input_GetKey(kRightShift, nullptr))
            Skarrow_PowerupController_ClearAll(hub, nullptr);
        else
            Skarrow_PowerupController_NotifyIntro(hub, nullptr);
        break;
    }
    // Both characters of the pair share a case, so either one cycles the same option; the next
    // pair works alike.
    case u',':
    case u'<':
        Skarrow_GameSession_DebugCycleOptionA(self, nullptr);
        break;
    case u'.':
    case u'>':
        Skarrow_GameSession_DebugCycleOptionB(self, nullptr);
        break;
    case u'a':
    {
        // The mystery power-up's picker: a power-up drawn by weight, or the board it is told to give.
        VexelEngine_CilBehaviour_t* picked = Skarrow_MysteryPowerupEvent_ChoosePowerup(nullptr);
        // Choosing may run script code that destroys the session, so it is checked before it is
        // used as the receiver.
        if (!Alive(self))
            break;
        // The picker returns a general behaviour. IsInst gives null when it is no Powerup, and
        // DebugActivatePowerup then gets that null.
        Skarrow_GameSession_DebugActivatePowerup(
            self, qorv::codegen::IsInst<Skarrow_Powerup_t>(picked, QORV_CLASS("Skarrow.Powerup")), nullptr);
        break;
    }
    case u'p':
        Skarrow_GameSession_DebugTogglePause(self, nullptr);
        break;
    case u'f':
        Skarrow_GameSession_DebugToggleFocus(self, nullptr);
        break;
    case u'q':
    {
        Skarrow_RunningRide_t* running = Skarrow_RunningRide_get_Instance(nullptr);
        Skarrow_Character_t* character = self->character;
        // The second ride starts only from the ground and only while secondRideValueTaken is 0.
        // CollectSecondRide stores the session's secondRideValue there, so once a nonzero value is
        // stored, further presses do nothing for as long as it stays.
        if (Alive(running) && running->secondRideValueTaken == 0 && Alive(character) &&
            Skarrow_ObservableValue_1_get_Value_Boolean(character->isGrounded, nullptr))
            Skarrow_GameSession_CollectSecondRide(self, nullptr);
        break;
    }
    default:
        break;
    }
}

// Activates a power-up as if it had been picked up. Its position in the hub chooses the path: the
// board has its own conditions, positions 1, 2 and 4 count a pickup first, 5 to 7 go straight to
// activation, and everything else ends in an error in the log.
extern "C" void Skarrow_GameSession_DebugActivatePowerup(Skarrow_GameSession_t* self, Skarrow_Powerup_t* powerup,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_DebugActivatePowerup);
    NullCheck(self);
    // This gate is separate from the one in get_DevelopmentKeys, and it refuses without a log
    // entry.
    if (!Skarrow_DebugSettings_get_IsAvailable(nullptr))
        return;
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    const int32_t position = Skarrow_PowerupController_PositionOf(hub, powerup, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    // The hoverboard, unless the picker is told to force the board: then it is refused below.
    const bool boardForced = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->forceMysteryBoard;
    // An unforced board never leaves this block except by the return, whether it was activated or
    // not, so a refused board writes no error.
    if (position == kHubBoard && !boardForced)
    {
        // The position alone does not prove the class. IsInst gives null for another type, and the
        // short-circuit below then keeps get_Allowed from being called. A board that is already
        // active is not activated a second time.
        auto* board = qorv::codegen::IsInst<Skarrow_Hoverboard_t>(powerup, QORV_CLASS("Skarrow.Hoverboard"));
        if (board != nullptr && Skarrow_Hoverboard_get_Allowed(board, nullptr) &&
            !Skarrow_PowerupController_IsActive(hub, powerup, nullptr))
            Skarrow_PowerupController_Activate(hub, powerup, nullptr);
        return;
    }
    // Set for each position that may be activated, including 5 to 7, for which no pickup is
    // counted. When it stays false, the error at the end is logged.
    bool counted = false;
    switch (position)
    {
    case kHubSneakers:
    {
        Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
        Skarrow_SecondRide_t* second = Skarrow_SecondRide_get_Instance(nullptr);
        // Sneakers are refused while the jetpack or the second ride is active. The return comes
        // before the count, so a refused press changes no statistics and logs nothing.
        if ((Alive(jetpack) && jetpack->isActive) || (Alive(second) && second->isActive))
            return;
        // Missing statistics skip only the count; the activation still follows. The other counted
        // positions work the same way.
        if (stats != nullptr)
            Skarrow_GameStats_CountPickupType4(stats, nullptr);
        counted = true;
        break;
    }
    case kHubMultiplier:
        if (stats != nullptr)
            Skarrow_GameStats_CountPickupType32(stats, nullptr);
        counted = true;
        break;
    case kHubMagnet:
        if (stats != nullptr)
            Skarrow_GameStats_CountPickupType2(stats, nullptr);
        counted = true;
        break;
    // These positions have no pickup count here and go straight on to the activation.
    case 5:
    case 6:
    case 7:
        counted = true;
        break;
    default:
        // The forced board and anything that is not the hub's.
        break;
    }
    if (counted)
    {
        // The counts' handlers are script code.
        if (Alive(powerup))
            Skarrow_PowerupController_Activate(hub, powerup, nullptr);
        // Returns even if the power-up died during the count: that case is dropped quietly and
        // does not reach the error message.
        return;
    }
    // Reached with a position outside 1 to 7, or with a forced board at position 3. The message
    // names the power-up if there is a live one.
    std::string message = "GameSession.DebugActivatePowerup: ";
    if (!Alive(powerup))
        message += "no power-up";
    else
    {
        QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(powerup), nullptr);
        message += "\"";
        // A null name leaves an empty pair of quotes in the message.
        if (name != nullptr)
            for (int32_t i = 0; i < qorv::vm::String::GetLength(name); ++i)
            {
                const char16_t c = qorv::vm::String::GetChars(name)[i];
                message += c < 0x80 ? char(c) : '?';
            }
        message += "\" is no power-up of the session";
    }
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::vm::String::New(message.c_str())), nullptr, nullptr);
}

// One coin counted as the scene's coin manager counts a collected coin; its handlers hear of it.
extern "C" void Skarrow_GameSession_CollectCoin(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_CollectCoin);
    NullCheck(self);
    Skarrow_CoinManager_t* coins = Skarrow_CoinManager_get_Instance(nullptr);
    if (!Alive(coins))
        return;
    Skarrow_CoinManager_CountCollectedCoin(coins, nullptr);
    // Counting may run code that destroys the manager, so it is checked again before the event is
    // raised.
    if (Alive(coins))
        Skarrow_CoinManager_RaiseCoinCollected(coins, nullptr);
}

// Starts the jetpack as a pickup, not as a headstart. SwitchToJetpack makes the same ride change
// without touching these marks.
extern "C" void Skarrow_GameSession_ActivateJetpack(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ActivateJetpack);
    NullCheck(self);
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (!Alive(jetpack))
        return;
    // Both marks are set before SetRide, so that whatever runs during the ride change already sees
    // the jetpack as a pickup.
    jetpack->isHeadstart = false;
    jetpack->powerupKind = kJetpackPickupKind;
    Skarrow_GameSession_SetRide(self, reinterpret_cast<Skarrow_Ride_t*>(jetpack), nullptr);
}

// Static entry for a collected jetpack: it finds the session itself and does nothing if there is
// none or it is no longer alive.
extern "C" void Skarrow_GameSession_CollectJetpack(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_CollectJetpack);
    if (!Skarrow_GameSession_get_Exists(nullptr))
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!Alive(session))
        return;
    Skarrow_GameSession_ActivateJetpack(session, nullptr);
    // The pickup is counted after the ride change, and missing statistics do not hold the ride
    // back. ActivateJetpack itself counts nothing, so the 'j' key adds no pickup through this
    // path.
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    if (stats != nullptr)
        Skarrow_GameStats_CountPickupType8(stats, nullptr);
}

// Moves to the jetpack and leaves isHeadstart and powerupKind as they stand, so a caller that
// cares about them must set them first. It does nothing if the jetpack already is the current
// ride.
extern "C" void Skarrow_GameSession_SwitchToJetpack(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_SwitchToJetpack);
    NullCheck(self);
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    // The two pointers have different static types, so their addresses are compared as void
    // pointers.
    if (Alive(jetpack) && reinterpret_cast<void*>(self->currentRide) != reinterpret_cast<void*>(jetpack))
        Skarrow_GameSession_SetRide(self, reinterpret_cast<Skarrow_Ride_t*>(jetpack), nullptr);
}

// Puts deathWait back to the session's stored default, undoing any temporary change.
extern "C" void Skarrow_GameSession_RestoreDeathWait(Skarrow_GameSession_t* self, const QorvMethod*)
{
    NullCheck(self)->deathWait = self->defaultDeathWait;
}

// Marks the second ride with its kind and makes it the current ride. It leaves
// secondRideValueTaken alone; CollectSecondRide is the variant that records the value.
extern "C" void Skarrow_GameSession_ActivateSecondRide(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ActivateSecondRide);
    NullCheck(self);
    Skarrow_SecondRide_t* ride = Skarrow_SecondRide_get_Instance(nullptr);
    if (!Alive(ride))
        return;
    ride->powerupKind = kSecondRideKind;
    Skarrow_GameSession_SetRide(self, reinterpret_cast<Skarrow_Ride_t*>(ride), nullptr);
}

extern "C" void Skarrow_GameSession_CollectSecondRide(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_CollectSecondRide);
    NullCheck(self);
    Skarrow_RunningRide_t* running = Skarrow_RunningRide_get_Instance(nullptr);
    // Without a live running ride only the record is skipped; the second ride is still started.
    // The record is written first, so it is in place while the ride changes.
    if (Alive(running))
        running->secondRideValueTaken = self->secondRideValue;
    Skarrow_GameSession_ActivateSecondRide(self, nullptr);
}

// The releaseBehaviour flag wins over everything: with it set, the keys are off even in the
// editor. Otherwise a debug build or the editor is enough.
extern "C" bool Skarrow_GameSession_get_DevelopmentKeys(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_DevelopmentKeys);
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->releaseBehaviour)
        return false;
    return qorv::codegen::CallMethod<bool>(QORV_METHOD("VexelEngine.Debug::get_isDebugBuild")) ||
           qorv::codegen::CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isEditor"));
}

// The frame's typed characters, one key each. A key may run script code that destroys the session:
// the text is read once and the session is looked at again before each key.
extern "C" void Skarrow_GameSession_ReadDebugKeys(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ReadDebugKeys);
    NullCheck(self);
    if (!Skarrow_GameSession_get_DevelopmentKeys(nullptr))
        return;
    QorvString* typed = qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Input::get_inputString"));
    if (typed == nullptr)
        return;
    const int32_t length = qorv::vm::String::GetLength(typed);
    for (int32_t i = 0; i < length && Alive(self); ++i)
        Skarrow_GameSession_HandleDebugKey(self, qorv::vm::String::GetChars(typed)[i], nullptr);
}

// Steps through the camera modes. Mode 1 sets the camera state from the current ride; mode 0
// places the camera at once in a fixed pose behind the character.
extern "C" void Skarrow_GameSession_CycleDebugCamera(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_CycleDebugCamera);
    NullCheck(self);
    // With two modes the value goes 0, 1, 0: from 1 the increment gives 2, which wraps to 0. The
    // mode changes before the camera is looked up, so it advances even when there is no live
    // camera.
    if (++self->debugCameraMode >= kDebugCameraModeCount)
        self->debugCameraMode = 0;
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    if (!Alive(camera))
        return;
    if (self->debugCameraMode == 1)
    {
        Skarrow_GameCamera_SetCameraState(camera, self->currentRide, nullptr);
        return;
    }
    Skarrow_Character_t* character = self->character;
    // The fixed pose is measured from the character. Without one the camera stays where it is,
    // although the mode already is 0.
    if (!Alive(character))
        return;
    Skarrow_RunningRide_t* running = Skarrow_RunningRide_get_Instance(nullptr);
    // The running ride's own offset is used if it is alive, otherwise 33 up and 33 back. With that
    // fallback a character at (0, 0, 100) puts the camera at (0, 33 + kResetPoseLift, 67).
    const Vector3f offset = Alive(running) ? running->cameraOffset : Vector3f(0.0f, 33.0f, -33.0f);
    const Vector3f position =
        Skarrow_Character_get_Position(character, nullptr) + offset + Vector3f(0.0f, runrules::kResetPoseLift, 0.0f);
    const Quaternionf rotation =
        VexelEngine_Quaternion_Euler_Single_Single_Single(runrules::kResetPosePitch, 0.0f, 0.0f, nullptr);
    Skarrow_GameCamera_ApplyCameraDataImmediatelyAt(camera, Skarrow_GameCamera_CreateCameraData(nullptr), position,
                                                    rotation, nullptr);
}

// The first press starts the zigzag and the next stops it; debugRoutine being null or not tells
// which. Each start makes a new routine, so the swipes begin again from step 0.
extern "C" void Skarrow_GameSession_ToggleZigzag(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ToggleZigzag);
    NullCheck(self);
    auto* behaviour = reinterpret_cast<VexelEngine_CilBehaviour_t*>(self);
    if (self->debugRoutine != nullptr)
    {
        QorvObject* running = self->debugRoutine;
        // The field is cleared before the stop call, so the session already counts as having no
        // zigzag while that call runs.
        self->debugRoutine = nullptr;
        VexelEngine_CilBehaviour_StopCoroutine_System_Collections_IEnumerator(behaviour, running, nullptr);
        return;
    }
    auto* routine = qorv::codegen::New<Skarrow_ZigzagRoutine_t>(QORV_CLASS("Skarrow.ZigzagRoutine"));
    Skarrow_ZigzagRoutine_ctor(routine, self, nullptr);
    // The same object is stored and started, because stopping needs the very enumerator that was
    // started.
    self->debugRoutine = reinterpret_cast<QorvObject*>(routine);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(behaviour, self->debugRoutine, nullptr);
}

// Simulates an application pause or resume by passing the controller the opposite of its present
// state: if it is paused it hears false, otherwise true. Nothing happens without a live
// controller.
extern "C" void Skarrow_GameSession_DebugTogglePause(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_DebugTogglePause);
    NullCheck(self);
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (Alive(controller))
        Skarrow_ScreenController_OnApplicationPause(
            controller, !Skarrow_ScreenController_get_IsPaused(controller, nullptr), nullptr);
}

// Works like DebugTogglePause, but for focus: a controller that has focus is told that it lost it,
// and the other way round.
extern "C" void Skarrow_GameSession_DebugToggleFocus(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_DebugToggleFocus);
    NullCheck(self);
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (Alive(controller))
        Skarrow_ScreenController_OnApplicationFocus(
            controller, !Skarrow_ScreenController_get_HasFocus(controller, nullptr), nullptr);
}

// Cycles the environment's option A, but only if a cycler exists and is enabled; otherwise the key
// is ignored.
extern "C" void Skarrow_GameSession_DebugCycleOptionA(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_DebugCycleOptionA);
    NullCheck(self);
    if (!Skarrow_EnvironmentCycler_get_Exists(nullptr))
        return;
    Skarrow_EnvironmentCycler_t* cycler = Skarrow_EnvironmentCycler_get_Instance(nullptr);
    if (Skarrow_EnvironmentCycler_get_Enabled(cycler, nullptr))
        Skarrow_EnvironmentCycler_CycleA(cycler, nullptr);
}

// Has the same conditions as DebugCycleOptionA and advances the cycler's other option.
extern "C" void Skarrow_GameSession_DebugCycleOptionB(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_DebugCycleOptionB);
    NullCheck(self);
    if (!Skarrow_EnvironmentCycler_get_Exists(nullptr))
        return;
    Skarrow_EnvironmentCycler_t* cycler = Skarrow_EnvironmentCycler_get_Instance(nullptr);
    if (Skarrow_EnvironmentCycler_get_Enabled(cycler, nullptr))
        Skarrow_EnvironmentCycler_CycleB(cycler, nullptr);
}

extern "C" void Skarrow_GameSession_DebugSuperJump(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_DebugSuperJump);
    NullCheck(self);
    Skarrow_RunningRide_t* running = Skarrow_RunningRide_get_Instance(nullptr);
    // Only the running ride can super jump, and only while it is the current ride. During a
    // jetpack or second ride the key does nothing.
    if (Alive(running) && reinterpret_cast<void*>(self->currentRide) == reinterpret_cast<void*>(running))
        Skarrow_RunningRide_SuperJump(running, nullptr);
}

// At step 0 the first MoveNext only waits and makes no swipe. The current field is left for
// MoveNext to fill.
extern "C" void Skarrow_ZigzagRoutine_ctor(Skarrow_ZigzagRoutine_t* self, Skarrow_GameSession_t* session,
                                           const QorvMethod*)
{
    NullCheck(self)->session = session;
    self->step = 0;
}

// Returns the wait object that the last MoveNext made.
extern "C" QorvObject* Skarrow_ZigzagRoutine_get_Current(Skarrow_ZigzagRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// The routine cannot be rewound; ToggleZigzag makes a new one instead.
extern "C" void Skarrow_ZigzagRoutine_Reset(Skarrow_ZigzagRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Makes one swipe and then asks for a short wait. Calls 1, 2, 3 and 4 see steps 0, 1, 2 and 3 and
// give no swipe, left, right, left. It has no end of its own: it runs until ToggleZigzag stops it
// or the session dies.
extern "C" bool Skarrow_ZigzagRoutine_MoveNext(Skarrow_ZigzagRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ZigzagRoutine_MoveNext);
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    // Returning false ends the coroutine, so a destroyed session is not touched again.
    if (!Alive(session))
        return false;
    if (self->step > 0)
    {
        // A swipe may change the ride or destroy the session: both are looked at again next time.
        Skarrow_Ride_t* ride = session->currentRide;
        // A missing ride loses only its swipe. The step still advances below, so the alternation
        // keeps its rhythm.
        if (Alive(ride))
            qorv::codegen::CallVirtual<void>(ride, Skarrow_Ride_OnSwipe_Slot,
                                             int32_t(self->step % 2 == 1 ? kSwipeLeft : kSwipeRight));
    }
    // After the swipe only the routine's own fields are used, so it does not matter here if the
    // swipe destroyed the session.
    ++self->step;
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
    wait->m_Seconds = kZigzagStep;
    self->current = reinterpret_cast<QorvObject*>(wait);
    return true;
}
