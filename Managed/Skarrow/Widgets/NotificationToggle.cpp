// Skarrow.NotificationToggle (NotificationToggle.decl): the push-notification choice's button.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/NotificationToggle.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/NotificationToggle.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using NtToggle = Skarrow_NotificationToggle_t;

// The palette's grey (118, 118, 118) of a busy social manager.
constexpr ColorRGBAf kBusyGrey{118.0f / 255.0f, 118.0f / 255.0f, 118.0f / 255.0f, 1.0f};

// Shows the push-notification setting on a button and flips it on a click. The click stores the
// new choice as pending, and Refresh then redraws the button; the pending choice is applied when
// the application pauses or when ApplyPendingChange is called. While the social manager is running
// a login, the button is greyed and cannot be hit. Awake stores the background's colour because
// Refresh puts it back once the login is over.
bool ToggleSocialBusy()
{
    // With no host there can be no login to wait for, so the instance is not even asked for.
    if (!Skarrow_SocialManager_get_HostExists(nullptr))
        return false;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    return social != nullptr && Skarrow_SocialManager_get_IsLoginRunning(social, nullptr);
}
} // namespace

extern "C" void Skarrow_NotificationToggle_Awake(NtToggle* self, const QorvMethod*)
{
    Skarrow_NotificationToggle_CaptureColour(self, nullptr);
}

extern "C" void Skarrow_NotificationToggle_OnEnable(NtToggle* self, const QorvMethod*)
{
    Skarrow_NotificationToggle_Refresh(self, nullptr);
}

extern "C" void Skarrow_NotificationToggle_OnApplicationPause(NtToggle* self, bool paused, const QorvMethod*)
{
    // Only going into the pause applies the choice, so several clicks before it end in one call;
    // coming back does nothing here.
    if (paused)
        Skarrow_NotificationToggle_ApplyPendingChange(self, nullptr);
}

extern "C" void Skarrow_NotificationToggle_CaptureColour(NtToggle* self, const QorvMethod*)
{
    // Meant for the untouched background: captured during a login, the busy grey would become the
    // normal colour.
    if (SkarrowTools::Alive(NullCheck(self)->background))
        self->normalColour = Skarrow_UIWidget_get_color(self->background, nullptr);
}

extern "C" void Skarrow_NotificationToggle_Refresh(NtToggle* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationToggle_Refresh);
    NullCheck(self);
    const bool on = Skarrow_UserSettings_get_PushNotificationsEnabled(nullptr);
    if (SkarrowTools::Alive(self->stateLabel))
        Skarrow_UILabel_set_text(self->stateLabel, Skarrow_Strings_Get(on ? 865 : 866, nullptr), nullptr);
    if (SkarrowTools::Alive(self->offIndicator))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->offIndicator, !on, nullptr);
    // The state is read once, so the idle object, the colour and the collider below agree with
    // each other.
    const bool busy = ToggleSocialBusy();
    if (!SkarrowTools::Alive(self))
        return;
    if (SkarrowTools::Alive(self->idleObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->idleObject, !busy, nullptr);
    if (SkarrowTools::Alive(self->background))
        Skarrow_UIWidget_set_color(self->background, busy ? kBusyGrey : self->normalColour, nullptr);
    if (SkarrowTools::Alive(self->clickTarget))
    {
        // The collider is looked up on each refresh and is off during a login, which stops hits on
        // the click target.
        auto* collider =
            SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self->clickTarget, QORV_CLASS("VexelEngine.Collider"));
        if (SkarrowTools::Alive(collider))
            VexelEngine_Collider_set_enabled_Wrapper(collider, !busy, nullptr);
    }
}

extern "C" void Skarrow_NotificationToggle_OnClick(NtToggle* self, const QorvMethod*)
{
    NullCheck(self);
    // The new choice is the opposite of the setting as it reads now, and it goes in as pending
    // rather than applied.
    Skarrow_UserSettings_SetPushNotificationsPending(!Skarrow_UserSettings_get_PushNotificationsEnabled(nullptr), nullptr);
    // The behaviour is tested again because the settings calls ran in between.
    if (SkarrowTools::Alive(self))
        Skarrow_NotificationToggle_Refresh(self, nullptr);
}

extern "C" void Skarrow_NotificationToggle_ApplyPendingChange(NtToggle*, const QorvMethod*)
{
    // Works on the settings alone and uses nothing of the button.
    Skarrow_UserSettings_ApplyPushNotifications(nullptr);
}
