// Skarrow.LocalNotifications and FallbackLocalNotificationProvider (LocalNotifications.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AndroidLocalNotificationProvider.h"
#include "Skarrow/Clock.h"
#include "Skarrow/FallbackLocalNotificationProvider.h"
#include "Skarrow/IOSLocalNotificationProvider.h"
#include "Skarrow/LocalNotifications.h"
#include "VexelEngine/Application.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/LocalNotifications.usages.h"

using qorv::codegen::NullCheck;

// There are no fields to set; the check makes a null self raise as in other constructors.
extern "C" void Skarrow_FallbackLocalNotificationProvider_ctor(Skarrow_FallbackLocalNotificationProvider_t* self,
                                                               const QorvMethod*)
{
    NullCheck(self);
}

// Accepts the request and does nothing, so on platforms served by this provider callers can
// schedule without testing the platform first.
extern "C" void Skarrow_FallbackLocalNotificationProvider_Schedule(Skarrow_FallbackLocalNotificationProvider_t*,
                                                                   System_DateTime_t, QorvString*, QorvString*,
                                                                   QorvString*, const QorvMethod*)
{
}

extern "C" void Skarrow_FallbackLocalNotificationProvider_CancelAll(Skarrow_FallbackLocalNotificationProvider_t*,
                                                                    const QorvMethod*)
{
}

extern "C" void Skarrow_FallbackLocalNotificationProvider_SetFlag(Skarrow_FallbackLocalNotificationProvider_t*, bool,
                                                                  const QorvMethod*)
{
}

extern "C" void Skarrow_LocalNotifications_ctor(Skarrow_LocalNotifications_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Builds the facade and its platform provider on the first call and returns the same facade
// afterwards, until Discard clears it. This is the one place here that fills `platform`, so
// get_Platform is useful only after this has run.
extern "C" Skarrow_LocalNotifications_t* Skarrow_LocalNotifications_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LocalNotifications_get_Instance);
    auto* statics = Skarrow_LocalNotifications_Statics(QORV_CLASS("Skarrow.LocalNotifications"));
    if (statics->instance != nullptr)
        return statics->instance;
    auto* facade = qorv::codegen::New<Skarrow_LocalNotifications_t>(QORV_CLASS("Skarrow.LocalNotifications"));
    Skarrow_LocalNotifications_ctor(facade, nullptr);
    QorvObject* provider = nullptr;
    // The provider is chosen once per facade: 11 gives the Android class, 8 the iOS class and
    // every other value the fallback, so `provider` is never left null by the switch.
    switch (VexelEngine_Application_get_platform_Wrapper(nullptr))
    {
    case 11:
    {
        auto* android = qorv::codegen::New<Skarrow_AndroidLocalNotificationProvider_t>(
            QORV_CLASS("Skarrow.AndroidLocalNotificationProvider"));
        Skarrow_AndroidLocalNotificationProvider_ctor(android, nullptr);
        // The three provider classes share no C++ base, so they are kept as plain objects and
        // called through the ILocalNotificationProvider interface.
        provider = reinterpret_cast<QorvObject*>(android);
        break;
    }
    case 8:
    {
        auto* iphone =
            qorv::codegen::New<Skarrow_IOSLocalNotificationProvider_t>(QORV_CLASS("Skarrow.IOSLocalNotificationProvider"));
        Skarrow_IOSLocalNotificationProvider_ctor(iphone, nullptr);
        provider = reinterpret_cast<QorvObject*>(iphone);
        break;
    }
    default:
    {
        auto* fallback = qorv::codegen::New<Skarrow_FallbackLocalNotificationProvider_t>(
            QORV_CLASS("Skarrow.FallbackLocalNotificationProvider"));
        Skarrow_FallbackLocalNotificationProvider_ctor(fallback, nullptr);
        provider = reinterpret_cast<QorvObject*>(fallback);
        break;
    }
    }
    statics = Skarrow_LocalNotifications_Statics(QORV_CLASS("Skarrow.LocalNotifications"));
    // Both fields are stored only after the constructors have finished. If one of them raises,
    // `instance` stays null and the next call starts over instead of returning a facade without a
    // provider.
    statics->platform = provider;
    statics->instance = facade;
    return facade;
}

// Only reads the field and creates nothing: null before the first get_Instance and again after
// Discard.
extern "C" QorvObject* Skarrow_LocalNotifications_get_Platform(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LocalNotifications_get_Platform);
    return Skarrow_LocalNotifications_Statics(QORV_CLASS("Skarrow.LocalNotifications"))->platform;
}

extern "C" System_DateTime_t Skarrow_LocalNotifications_GetReminderTime(const QorvMethod*)
{
    // The clock is read once, so year, month and day belong to the same moment even around
    // midnight.
    System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    System_DateTime_t reminder{};
    // Today's date at 19:00:00 with kind 2, local time. The current hour plays no part: at 20:30
    // the result lies an hour and a half in the past.
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(
        &reminder, System_DateTime_get_Year(&now, nullptr), System_DateTime_get_Month(&now, nullptr),
        System_DateTime_get_Day(&now, nullptr), 19, 0, 0, 2, nullptr);
    return reminder;
}

extern "C" void Skarrow_LocalNotifications_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LocalNotifications_Discard);
    auto* statics = Skarrow_LocalNotifications_Statics(QORV_CLASS("Skarrow.LocalNotifications"));
    // Both fields are cleared together, because get_Instance tests only `instance` and then
    // replaces both. Notifications already scheduled are not cancelled by this.
    statics->instance = nullptr;
    statics->platform = nullptr;
}
