// Skarrow.NotificationToggleButton (NotificationToggleButton.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/NotificationToggleButton.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Behaviour.h"

namespace
{
// Shows on a button whether local notifications are on, and flips the setting on a click. OnEnable
// and OnClick both go through Refresh, which reads the setting anew, so the button holds no copy
// of it that could grow stale.
constexpr int32_t kRemindersOnText = 193;
constexpr int32_t kRemindersOffText = 194;
} // namespace

extern "C" void Skarrow_NotificationToggleButton_Refresh(Skarrow_NotificationToggleButton_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const bool on = Skarrow_UserSettings_get_LocalNotificationsEnabled(nullptr);
    if (SkarrowTools::Alive(self->stateLabel))
        Skarrow_UILabel_set_text(self->stateLabel,
                                 Skarrow_Strings_Get(on ? kRemindersOnText : kRemindersOffText, nullptr), nullptr);
    // The marker is the reverse of the setting: it is enabled while reminders are off.
    if (SkarrowTools::Alive(self->offMarker))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->offMarker, !on, nullptr);
}

extern "C" void Skarrow_NotificationToggleButton_OnEnable(Skarrow_NotificationToggleButton_t* self, const QorvMethod*)
{
    Skarrow_NotificationToggleButton_Refresh(self, nullptr);
}

extern "C" void Skarrow_NotificationToggleButton_OnClick(Skarrow_NotificationToggleButton_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The opposite value is written straight to the setting, with no pending step, so the refresh
    // that follows reads it after the write.
    Skarrow_UserSettings_set_LocalNotificationsEnabled(!Skarrow_UserSettings_get_LocalNotificationsEnabled(nullptr),
                                                       nullptr);
    // Tested again because the setter ran since the null check.
    if (SkarrowTools::Alive(self))
        Skarrow_NotificationToggleButton_Refresh(self, nullptr);
}
