// VexelEngine.iOS (iOS.decl): the notification objects' lives (the native notification made on
// construction, freed by the finalizer) and the fire date between date-times and seconds since
// the reference date.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/LocalNotification.h"
#include "VexelEngine/NotificationServices.h"
#include "VexelEngine/RemoteNotification.h"
#include "VexelEngine/iOS.usages.h"
#include "mscorlib/DateTime.h"

using qorv::codegen::CallMethod;

namespace
{
// Ties managed notification objects to their native counterparts and converts fire dates between
// the two sides. The native side counts seconds as a double from the start of 2001 UTC, while
// DateTime counts ticks of 100 nanoseconds. The static constructor stores the tick count of that
// reference date, and both fire date accessors read it, so it has to run before either of them.
// Finalizers release the native object first and then run the base finalizer, even when the
// release throws.
constexpr double kTicksPerSecond = 10000000.0;
// The value of DateTimeKind.Utc, passed as a plain integer because the constructor takes the enum
// in that form.
constexpr int32_t kUtc = 1;
} // namespace

// Computes the reference once, as the ticks of 2001-01-01 00:00:00 UTC. The getter adds this
// number and the setter subtracts it, so both must use the same one for a date to survive the
// round trip.
extern "C" void VexelEngine_iOS_LocalNotification_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_iOS_LocalNotification_cctor);
    System_DateTime_t reference{};
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(
        &reference, 2001, 1, 1, 0, 0, 0, kUtc,
        QORV_METHOD("System.DateTime::.ctor(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32,"
                    "System.Int32,System.DateTimeKind)"));
    auto* statics = static_cast<VexelEngine_iOS_LocalNotification_StaticFields*>(
        QORV_CLASS("VexelEngine.iOS.LocalNotification")->staticFields);
    statics->m_NSReferenceDateTicks =
        System_DateTime_get_Ticks(&reference, QORV_METHOD("System.DateTime::get_Ticks"));
}

// The base constructor runs first, then InitWrapper makes the native notification for this object,
// which the finalizer later hands to Destroy.
extern "C" void VexelEngine_iOS_LocalNotification_ctor(VexelEngine_iOS_LocalNotification_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_iOS_LocalNotification_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    VexelEngine_iOS_LocalNotification_InitWrapper_Wrapper(
        self, QORV_METHOD("VexelEngine.iOS.LocalNotification::InitWrapper"));
}

// Acts as a try/finally: the base finalizer runs once on either path.
extern "C" void VexelEngine_iOS_LocalNotification_Finalize(VexelEngine_iOS_LocalNotification_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_iOS_LocalNotification_Finalize);
    try
    {
        VexelEngine_iOS_LocalNotification_Destroy_Wrapper(
            self, QORV_METHOD("VexelEngine.iOS.LocalNotification::Destroy"));
    }
    catch (...)
    {
        // On failure the base finalizer still runs before the exception goes on to the caller.
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        throw;
    }
    // Kept outside the try block, so an exception thrown by the base finalizer itself does not
    // enter the handler and run it a second time.
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

extern "C" System_DateTime_t
VexelEngine_iOS_LocalNotification_get_fireDate(VexelEngine_iOS_LocalNotification_t* self,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_iOS_LocalNotification_get_fireDate);
    const int64_t reference =
        VexelEngine_iOS_LocalNotification_Statics(QORV_CLASS("VexelEngine.iOS.LocalNotification"))
            ->m_NSReferenceDateTicks;
    const double seconds = VexelEngine_iOS_LocalNotification_GetFireDate_Wrapper(
        self, QORV_METHOD("VexelEngine.iOS.LocalNotification::GetFireDate"));
    System_DateTime_t date{};
    // Seconds become whole ticks before the reference is added: 1.5 seconds gives 15,000,000
    // ticks. The cast drops any fraction of a tick, rounding toward zero. Adding as integers
    // matters because present-day tick counts are larger than a double can hold exactly.
    System_DateTime_ctor_Int64(&date, reference + int64_t(seconds * kTicksPerSecond),
                               QORV_METHOD("System.DateTime::.ctor(System.Int64)"));
    return date;
}

extern "C" void VexelEngine_iOS_LocalNotification_set_fireDate(VexelEngine_iOS_LocalNotification_t* self,
                                                               System_DateTime_t value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_iOS_LocalNotification_set_fireDate);
    const int64_t reference =
        VexelEngine_iOS_LocalNotification_Statics(QORV_CLASS("VexelEngine.iOS.LocalNotification"))
            ->m_NSReferenceDateTicks;
    // The reference is in UTC, so the value must be too before the two are subtracted. A value
    // already marked as UTC comes back unchanged.
    System_DateTime_t universal =
        System_DateTime_ToUniversalTime(&value, QORV_METHOD("System.DateTime::ToUniversalTime"));
    const int64_t ticks = System_DateTime_get_Ticks(&universal, QORV_METHOD("System.DateTime::get_Ticks"));
    // The subtraction is done on integers, and only the much smaller difference becomes a double.
    // One minute past the reference is 600,000,000 ticks, sent as 60.0; a date before 2001 gives
    // negative seconds.
    VexelEngine_iOS_LocalNotification_SetFireDate_Wrapper(
        self, double(ticks - reference) / kTicksPerSecond,
        QORV_METHOD("VexelEngine.iOS.LocalNotification::SetFireDate"));
}

// Follows the same pattern as the local notification's finalizer: Destroy first, then the base
// finalizer once, with any exception from Destroy rethrown afterwards.
extern "C" void VexelEngine_iOS_RemoteNotification_Finalize(VexelEngine_iOS_RemoteNotification_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_iOS_RemoteNotification_Finalize);
    try
    {
        VexelEngine_iOS_RemoteNotification_Destroy_Wrapper(
            self, QORV_METHOD("VexelEngine.iOS.RemoteNotification::Destroy"));
    }
    catch (...)
    {
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        throw;
    }
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

// Short form of the two-argument overload: it passes the notification types through unchanged and
// sets the Boolean to true.
extern "C" void
VexelEngine_iOS_NotificationServices_RegisterForNotifications_VexelEngine_iOS_NotificationType(
    int32_t notificationTypes, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_iOS_NotificationServices_RegisterForNotifications_VexelEngine_iOS_NotificationType);
    VexelEngine_iOS_NotificationServices_RegisterForNotifications_VexelEngine_iOS_NotificationType_Boolean_Wrapper(
        notificationTypes, true,
        QORV_METHOD(
            "VexelEngine.iOS.NotificationServices::RegisterForNotifications(VexelEngine.iOS.NotificationType,"
            "System.Boolean)"));
}
