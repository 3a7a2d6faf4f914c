// Skarrow.LocalNotificationsStartup (LocalNotificationsStartup.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/ILocalNotificationProvider.h"
#include "Skarrow/LocalNotifications.h"
#include "Skarrow/LocalNotificationsStartup.h"
#include "Skarrow/LocalNotificationsStartup.usages.h"

extern "C" void Skarrow_LocalNotificationsStartup_ctor(Skarrow_LocalNotificationsStartup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Drops what is still scheduled, through whichever provider the platform has. Start and
// OnApplicationPause both end here, so it runs at launch and at each return to the game.
extern "C" void Skarrow_LocalNotificationsStartup_CancelScheduled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LocalNotificationsStartup_CancelScheduled);
    // Called for its side effect: get_Platform does not create the provider, so without this line
    // a first call would find null and cancel nothing.
    Skarrow_LocalNotifications_get_Instance(nullptr);
    if (QorvObject* provider = Skarrow_LocalNotifications_get_Platform(nullptr))
        qorv::codegen::CallInterface<void>(provider, QORV_CLASS("Skarrow.ILocalNotificationProvider"),
                                           Skarrow_ILocalNotificationProvider_CancelAll_Slot);
}

extern "C" void Skarrow_LocalNotificationsStartup_Start(Skarrow_LocalNotificationsStartup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_LocalNotificationsStartup_CancelScheduled(nullptr);
}

extern "C" void Skarrow_LocalNotificationsStartup_OnApplicationPause(Skarrow_LocalNotificationsStartup_t* self, bool paused,
                                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The engine sends this message both ways; going into the background (true) must leave the
    // scheduled notifications in place, so only the return cancels them.
    if (!paused)
        Skarrow_LocalNotificationsStartup_CancelScheduled(nullptr);
}
