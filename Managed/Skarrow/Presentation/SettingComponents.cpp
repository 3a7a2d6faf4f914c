// Skarrow.MoveGameObject, MusicToggle and RewardButton (FarEnvironment.decl); the session's run
// reset events and the follow camera's move factor (GameSession.decl, GameCamera.decl).
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/MoveGameObject.h"
#include "Skarrow/MusicToggle.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/RewardButton.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/SettingComponents.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowSettingComponents
{
// A change of the camera factor up to this much keeps the factor in use.
constexpr float kFactorTolerance = 0.15f;
// The texts of the music switch while music is on and off.
constexpr int32_t kMusicOnText = 186;
constexpr int32_t kMusicOffText = 187;
// RewardButton.MysteryBoxKind: the reward source of a mystery box.
constexpr int32_t kMysteryBoxKind = 1;

// Takes a void pointer so that callers need no cast of their own. The static_cast checks nothing,
// so whatever is passed must really be an engine component.
VexelEngine_Transform_t* OwnTransform(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}
} // namespace SkarrowSettingComponents

// --- GameSession's reset events, GameCamera's move factor ------------------------------------------

extern "C" void Skarrow_GameSession_add_RunResetStarting(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_RunResetStarting);
    // The event field is static, so a subscription outlives the object that made it unless that
    // object removes its handler.
    SkarrowEvents::Add(Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"))->runResetStarting, handler);
}

// Works on the field that add_RunResetStarting fills. Subscribers should keep the delegate they
// added, as RunEffect does for RunReset, so that they can hand the same one back.
extern "C" void Skarrow_GameSession_remove_RunResetStarting(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_RunResetStarting);
    SkarrowEvents::Remove(Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"))->runResetStarting,
                          handler);
}

// RunEffect subscribes here in SetUp to stop its particles on a reset, and unsubscribes in its
// OnDestroy.
extern "C" void Skarrow_GameSession_add_RunReset(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_add_RunReset);
    SkarrowEvents::Add(Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"))->runReset, handler);
}

// Touches runReset alone; a handler added to both reset events has to be removed from both.
extern "C" void Skarrow_GameSession_remove_RunReset(System_Action_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_remove_RunReset);
    SkarrowEvents::Remove(Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"))->runReset, handler);
}

// Reads the delegate from the static field first and then invokes what was read. Delegates are
// immutable, so a handler that subscribes or unsubscribes meanwhile changes the field, not the
// delegate already read. RunReset is not raised from here: the caller decides the order of the two
// events.
extern "C" void Skarrow_GameSession_RaiseRunResetStarting(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_RaiseRunResetStarting);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(
        Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"))->runResetStarting));
}

extern "C" void Skarrow_GameSession_RaiseRunReset(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_RaiseRunReset);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"))->runReset));
}

// MoveGameObject reads this once per Update to scale its movement.
extern "C" float Skarrow_GameCamera_get_MoveFactor(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    return NullCheck(self)->moveFactor;
}

// Stores the value unchecked, so zero, negative and infinite factors can reach MoveGameObject's
// Update, which answers them by not moving.
extern "C" void Skarrow_GameCamera_set_MoveFactor(Skarrow_GameCamera_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->moveFactor = value;
}

// --- MoveGameObject ----------------------------------------------------------------------------------

extern "C" void Skarrow_MoveGameObject_ctor(Skarrow_MoveGameObject_t* self, const QorvMethod*)
{
    NullCheck(self)->scaleA = 1.0f;
    self->lastCameraFactor = 1.0f;
    // With speed 1 the camera factor alone sets the rate: the object covers direction times factor
    // per second.
    self->speed = 1.0f;
}

extern "C" float Skarrow_MoveGameObject_get_Speed(Skarrow_MoveGameObject_t* self, const QorvMethod*)
{
    return NullCheck(self)->speed;
}

// Takes effect from the next Update. A negative speed moves the object against its direction.
extern "C" void Skarrow_MoveGameObject_set_Speed(Skarrow_MoveGameObject_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->speed = value;
}

// Moves the object to the given point at once, in its parent's coordinates. Update carries on from
// there, because it adds to the current local position and does not compute from the anchor.
extern "C" void Skarrow_MoveGameObject_SetAnchor(Skarrow_MoveGameObject_t* self, float x, float y, float z,
                                                 const QorvMethod*)
{
    NullCheck(self)->anchor = Vector3f(x, y, z);
    VexelEngine_Transform_set_localPosition(SkarrowSettingComponents::OwnTransform(self), self->anchor, nullptr);
}

extern "C" void Skarrow_MoveGameObject_Update(Skarrow_MoveGameObject_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The camera is kept between frames while it lives. Once it is gone the next Update fetches
    // the current instance, and while there is none the object stays where it is.
    if (!SkarrowRoute::Alive(self->cameraRef))
        self->cameraRef = Skarrow_GameCamera_get_Instance(nullptr);
    if (!SkarrowRoute::Alive(self->cameraRef))
        return;
    const float factor = Skarrow_GameCamera_get_MoveFactor(self->cameraRef, nullptr);
    VexelEngine_Transform_t* transform = SkarrowSettingComponents::OwnTransform(self);
    // The new factor is compared with the one in use, not with last frame's, so slow drift is
    // still caught. With 1.0 in use, 1.1 changes nothing, but a further rise to 1.2 differs by 0.2
    // and is adopted. The anchor then records where the object stood at the change.
    if (std::fabs(self->cameraFactor - factor) > SkarrowSettingComponents::kFactorTolerance)
    {
        self->cameraFactor = factor;
        self->anchor = VexelEngine_Transform_get_localPosition(transform, nullptr);
    }
    self->lastCameraFactor = factor;
    // Two different values are tested. The camera's present factor halts the object at once, even
    // where the change was too small to be adopted, such as 0.1 falling to 0. The adopted factor
    // is tested for infinity because it is the one that multiplies the step below.
    if (factor <= 0.0f || std::isinf(self->cameraFactor))
        return;
    // Scaling by the frame time keeps the speed independent of the frame rate: speed 2, factor 1.5
    // and a frame of 0.02 s give a step of 0.06 along direction.
    const float step = self->speed * self->cameraFactor * VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    VexelEngine_Transform_set_localPosition(
        transform, VexelEngine_Transform_get_localPosition(transform, nullptr) + self->direction * step, nullptr);
}

// --- MusicToggle -------------------------------------------------------------------------------------

extern "C" void Skarrow_MusicToggle_Show(Skarrow_MusicToggle_t* self, bool on, const QorvMethod*)
{
    NullCheck(self);
    // Label and icon are handled separately, so a switch with just one of them still works.
    if (SkarrowRoute::Alive(self->label))
        Skarrow_UILabel_set_text(self->label,
                                 Skarrow_Strings_Get(on ? SkarrowSettingComponents::kMusicOnText
                                                        : SkarrowSettingComponents::kMusicOffText,
                                                     nullptr),
                                 nullptr);
    // The icon is enabled while music is off, the reverse of the state passed in.
    if (SkarrowRoute::Alive(self->icon))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->icon, !on, nullptr);
}

extern "C" void Skarrow_MusicToggle_Start(Skarrow_MusicToggle_t* self, const QorvMethod*)
{
    Skarrow_MusicToggle_Show(self, Skarrow_UserSettings_get_MusicEnabled(nullptr), nullptr);
}

// Shows "on" only if music is enabled and not muted for other audio, so a switch that reappears
// during a mute shows music as off although the setting itself is on.
extern "C" void Skarrow_MusicToggle_OnEnable(Skarrow_MusicToggle_t* self, const QorvMethod*)
{
    Skarrow_MusicToggle_Show(
        self, Skarrow_UserSettings_get_MusicEnabled(nullptr) && !Skarrow_UserSettings_get_MutedForOtherAudio(nullptr),
        nullptr);
}

extern "C" void Skarrow_MusicToggle_OnClick(Skarrow_MusicToggle_t* self, const QorvMethod*)
{
    // The settings' change handlers are script code.
    const int32_t id = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
    Skarrow_UserSettings_ToggleMusic(nullptr);
    // A handler run by the toggle may destroy this switch, so it is redrawn only if it is still
    // alive and has the id noted before the call. The setting is read again rather than inverted,
    // so the display follows what the toggle actually left.
    if (SkarrowRoute::Alive(self) &&
        VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr) == id)
        Skarrow_MusicToggle_Show(self, Skarrow_UserSettings_get_MusicEnabled(nullptr), nullptr);
}

// --- RewardButton ------------------------------------------------------------------------------------

extern "C" void Skarrow_RewardButton_OnClick(Skarrow_RewardButton_t* self, const QorvMethod*)
{
    // The flag is read before the first reward is added, so nothing that call does to the button
    // can change how many are granted. A double grant is two separate entries of the same kind.
    const bool twice = NullCheck(self)->grantTwice;
    Skarrow_PendingRewards_AddOfKind(SkarrowSettingComponents::kMysteryBoxKind, true, nullptr);
    if (twice)
        Skarrow_PendingRewards_AddOfKind(SkarrowSettingComponents::kMysteryBoxKind, true, nullptr);
}
