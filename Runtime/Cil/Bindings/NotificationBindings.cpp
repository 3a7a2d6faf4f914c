// Bodies of the internal calls of VexelEngine.iOS.Device, LocalNotification, RemoteNotification
// and NotificationServices over the platform's device layer (Platform/Device) and notification
// layer (Platform/Notifications).
//
// A LocalNotification's m_Ptr holds a cell (one pointer to the platform's local notification),
// made by InitWrapper and freed by Destroy; a RemoteNotification's m_Ptr holds a copy of a received
// record, made by GetRemoteNotification and freed by Destroy. Destroy clears the field, so a
// second Destroy does nothing and every accessor called afterwards raises
// System.NullReferenceException instead of reading freed memory.
//
// Thread rules: main thread, except Destroy, which the finalisers call on the finaliser thread
// (each object is destroyed by one thread at a time: its finaliser runs once, after the last
// reference to it is gone).
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Platform/Device/BackupExclusion.h"
#include "Platform/Device/DeviceGeneration.h"
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"

namespace
{
struct LocalNotificationCell
{
    PlatformLocalNotification* notification = nullptr;
};

// The notification objects' only field, m_Ptr, lies right after the object header.
intptr_t& NativeField(QorvObject* self)
{
    return *reinterpret_cast<intptr_t*>(reinterpret_cast<char*>(Scripting::RaiseIfNull(self)) +
                                        sizeof(QorvObject));
}

// The platform notification of a LocalNotification; null when its cell holds none. A destroyed
// notification raises System.NullReferenceException.
PlatformLocalNotification* Local(QorvObject* self)
{
    const intptr_t cell = NativeField(self);
    if (cell == 0)
        RaiseNullReferenceException();
    return reinterpret_cast<LocalNotificationCell*>(cell)->notification;
}

const PlatformRemoteNotification& Remote(QorvObject* self)
{
    const intptr_t record = NativeField(self);
    if (record == 0)
        RaiseNullReferenceException();
    return *reinterpret_cast<const PlatformRemoteNotification*>(record);
}

QorvString* Text(const std::optional<std::string>& text)
{
    return text ? Scripting::NewStringFromUTF8Length(text->data(), uint32_t(text->size())) : nullptr;
}

std::optional<std::string> NativeText(QorvString* text)
{
    if (text == nullptr)
        return std::nullopt;
    const EngineString utf8 = Scripting::StringToNative(text);
    return std::string(utf8.c_str(), utf8.size());
}

// --- User info ---------------------------------------------------------------------------------

// Calls the method on the target (resolved on the target's class when it is virtual or an
// interface method); an exception goes on to the script.
QorvObject* CallOn(QorvObject* target, const QorvMethod* method, void** arguments = nullptr)
{
    QorvException* exception = nullptr;
    QorvObject* result = qorv::vm::Runtime::Invoke(qorv::vm::Object::GetVirtualMethod(target, method), target,
                                                   arguments, &exception);
    if (exception != nullptr)
        qorv::vm::Exception::Raise(exception);
    return result;
}

const QorvMethod* InterfaceMethod(QorvClass* klass, const char* name)
{
    const QorvMethod* method =
        klass != nullptr ? qorv::vm::Class::GetMethodFromName(klass, name, -1) : nullptr;
    if (method == nullptr)
        Scripting::RaiseManagedException("System", "MissingMethodException", "%s", name);
    return method;
}

QorvString* KeyOrValueText(QorvObject* object)
{
    if (object == nullptr || object->klass != qorv_defaults.stringClass)
        Scripting::RaiseVexelException("Invalid key/value type.");
    return reinterpret_cast<QorvString*>(object);
}

// A new Hashtable filled with the entries through its Add method.
QorvObject* ManagedDictionary(const NotificationUserInfo& info)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    QorvClass* hashtable = common != nullptr ? common->hashtable : nullptr;
    if (hashtable == nullptr)
        return nullptr;
    QorvObject* dictionary = qorv::vm::Object::New(hashtable);
    const QorvMethod* constructor = qorv::vm::Class::GetMethodFromName(hashtable, ".ctor", 0);
    if (constructor != nullptr)
        CallOn(dictionary, constructor);
    const QorvMethod* add = qorv::vm::Class::GetMethodFromName(hashtable, "Add", 2);
    for (const auto& [key, value] : info)
    {
        void* arguments[] = {Scripting::NewStringFromUTF8Length(key.data(), uint32_t(key.size())),
                             Scripting::NewStringFromUTF8Length(value.data(), uint32_t(value.size()))};
        CallOn(dictionary, add, arguments);
    }
    return dictionary;
}

// The entries of a managed IDictionary, in its enumeration order; a key or value that is not a
// string raises VexelException "Invalid key/value type.".
NotificationUserInfo NativeDictionary(QorvObject* dictionary)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (common == nullptr)
        return {};
    QorvClass* enumerable = Scripting::FindClassOptional("mscorlib.dll", "System.Collections", "IEnumerable");
    QorvClass* enumeratorInterface =
        Scripting::FindClassOptional("mscorlib.dll", "System.Collections", "IDictionaryEnumerator");
    QorvObject* enumerator = CallOn(dictionary, InterfaceMethod(enumerable, "GetEnumerator"));
    NotificationUserInfo info;
    if (enumerator == nullptr)
        return info;
    // A dictionary's enumerator gives its entries as keys and values.
    if (enumeratorInterface == nullptr ||
        qorv::vm::Object::IsInst(enumerator, enumeratorInterface) == nullptr)
        Scripting::RaiseVexelException("Invalid key/value type.");
    const QorvMethod* moveNext = common->iEnumeratorMoveNext.method;
    if (moveNext == nullptr)
        Scripting::RaiseManagedException("System", "MissingMethodException", "%s", "MoveNext");
    const QorvMethod* getKey = InterfaceMethod(enumeratorInterface, "get_Key");
    const QorvMethod* getValue = InterfaceMethod(enumeratorInterface, "get_Value");
    while (*static_cast<bool*>(qorv::vm::Object::Unbox(CallOn(enumerator, moveNext))))
    {
        const EngineString key = Scripting::StringToNative(KeyOrValueText(CallOn(enumerator, getKey)));
        const EngineString value = Scripting::StringToNative(KeyOrValueText(CallOn(enumerator, getValue)));
        info.emplace_back(std::string(key.c_str(), key.size()), std::string(value.c_str(), value.size()));
    }
    return info;
}
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    // --- Device --------------------------------------------------------------------------------

    int32_t VexelEngine_iOS_Device_get_generation()
    {
        return DeviceGeneration();
    }

    void VexelEngine_iOS_Device_SetNoBackupFlag(QorvString* path)
    {
        SetFileExcludedFromBackup(Scripting::StringToNative(path).c_str(), true);
    }

    // --- LocalNotification ---------------------------------------------------------------------

    void VexelEngine_iOS_LocalNotification_InitWrapper(QorvObject* self)
    {
        auto* cell = new LocalNotificationCell;
        cell->notification = new PlatformLocalNotification;
        NativeField(self) = reinterpret_cast<intptr_t>(cell);
    }

    void VexelEngine_iOS_LocalNotification_Destroy(QorvObject* self)
    {
        intptr_t& field = NativeField(self);
        auto* cell = reinterpret_cast<LocalNotificationCell*>(field);
        if (cell == nullptr)
            return;
        field = 0;
        delete cell->notification;
        delete cell;
    }

    double VexelEngine_iOS_LocalNotification_GetFireDate(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        return notification != nullptr ? notification->fireDate.value_or(0.0) : 0.0;
    }

    void VexelEngine_iOS_LocalNotification_SetFireDate(QorvObject* self, double seconds)
    {
        if (PlatformLocalNotification* notification = Local(self))
            notification->fireDate = seconds;
    }

    QorvString* VexelEngine_iOS_LocalNotification_get_timeZone(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        return notification != nullptr ? Text(notification->timeZone) : nullptr;
    }

    void VexelEngine_iOS_LocalNotification_set_timeZone(QorvObject* self, QorvString* name)
    {
        if (PlatformLocalNotification* notification = Local(self))
            notification->timeZone = NativeText(name);
    }

    int32_t VexelEngine_iOS_LocalNotification_get_repeatInterval(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        return notification != nullptr ? notification->repeatInterval : 0;
    }

    void VexelEngine_iOS_LocalNotification_set_repeatInterval(QorvObject* self, int32_t unit)
    {
        if (PlatformLocalNotification* notification = Local(self))
            notification->repeatInterval = unit;
    }

    int32_t VexelEngine_iOS_LocalNotification_get_repeatCalendar(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        return notification != nullptr && notification->repeatCalendar
                   ? CalendarIdentifierToNumber(*notification->repeatCalendar)
                   : 0;
    }

    void VexelEngine_iOS_LocalNotification_set_repeatCalendar(QorvObject* self, int32_t identifier)
    {
        PlatformLocalNotification* notification = Local(self);
        if (notification == nullptr)
            return;
        const char* name = CalendarIdentifierFromNumber(identifier);
        notification->repeatCalendar = name != nullptr ? std::optional<std::string>(name) : std::nullopt;
    }

#define SK_LOCAL_NOTIFICATION_TEXT(property)                                                                 \
    QorvString* VexelEngine_iOS_LocalNotification_get_##property(QorvObject* self)                           \
    {                                                                                                        \
        PlatformLocalNotification* notification = Local(self);                                               \
        return notification != nullptr ? Text(notification->property) : nullptr;                             \
    }                                                                                                        \
    void VexelEngine_iOS_LocalNotification_set_##property(QorvObject* self, QorvString* value)               \
    {                                                                                                        \
        if (PlatformLocalNotification* notification = Local(self))                                           \
            notification->property = NativeText(value);                                                      \
    }

    SK_LOCAL_NOTIFICATION_TEXT(alertBody)
    SK_LOCAL_NOTIFICATION_TEXT(alertAction)
    SK_LOCAL_NOTIFICATION_TEXT(alertLaunchImage)
    SK_LOCAL_NOTIFICATION_TEXT(soundName)
#undef SK_LOCAL_NOTIFICATION_TEXT

    bool VexelEngine_iOS_LocalNotification_get_hasAction(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        return notification != nullptr && notification->hasAction;
    }

    void VexelEngine_iOS_LocalNotification_set_hasAction(QorvObject* self, bool flag)
    {
        if (PlatformLocalNotification* notification = Local(self))
            notification->hasAction = flag;
    }

    int32_t VexelEngine_iOS_LocalNotification_get_applicationIconBadgeNumber(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        return notification != nullptr ? notification->applicationIconBadgeNumber : 0;
    }

    void VexelEngine_iOS_LocalNotification_set_applicationIconBadgeNumber(QorvObject* self, int32_t number)
    {
        if (PlatformLocalNotification* notification = Local(self))
            notification->applicationIconBadgeNumber = number;
    }

    QorvString* VexelEngine_iOS_LocalNotification_get_defaultSoundName()
    {
        return Scripting::NewStringFromUTF8(kDefaultNotificationSoundName);
    }

    QorvObject* VexelEngine_iOS_LocalNotification_get_userInfo(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        if (notification == nullptr || !notification->userInfo)
            return nullptr;
        return ManagedDictionary(*notification->userInfo);
    }

    void VexelEngine_iOS_LocalNotification_set_userInfo(QorvObject* self, QorvObject* dictionary)
    {
        PlatformLocalNotification* notification = Local(self);
        if (notification == nullptr)
            return;
        if (dictionary == nullptr)
        {
            notification->userInfo.reset();
            return;
        }
        // Converted whole before it is stored: a refused entry leaves the old user info.
        notification->userInfo = NativeDictionary(dictionary);
    }

    // --- RemoteNotification --------------------------------------------------------------------

    QorvString* VexelEngine_iOS_RemoteNotification_get_alertBody(QorvObject* self)
    {
        return Text(Remote(self).alertBody);
    }

    bool VexelEngine_iOS_RemoteNotification_get_hasAction(QorvObject* self)
    {
        return Remote(self).hasAction;
    }

    int32_t VexelEngine_iOS_RemoteNotification_get_applicationIconBadgeNumber(QorvObject* self)
    {
        return Remote(self).applicationIconBadgeNumber;
    }

    QorvString* VexelEngine_iOS_RemoteNotification_get_soundName(QorvObject* self)
    {
        return Text(Remote(self).soundName);
    }

    QorvObject* VexelEngine_iOS_RemoteNotification_get_userInfo(QorvObject* self)
    {
        return ManagedDictionary(Remote(self).userInfo);
    }

    void VexelEngine_iOS_RemoteNotification_Destroy(QorvObject* self)
    {
        intptr_t& field = NativeField(self);
        auto* record = reinterpret_cast<PlatformRemoteNotification*>(field);
        if (record == nullptr)
            return;
        field = 0;
        delete record;
    }

    // --- NotificationServices ------------------------------------------------------------------

    void VexelEngine_iOS_NotificationServices_ScheduleLocalNotification(QorvObject* notification)
    {
        if (PlatformLocalNotification* local = Local(Scripting::RaiseIfNull(notification)))
            GetNotificationCenter().ScheduleLocalNotification(*local);
    }

    void VexelEngine_iOS_NotificationServices_CancelAllLocalNotifications()
    {
        GetNotificationCenter().CancelAllLocalNotifications();
    }

    int32_t VexelEngine_iOS_NotificationServices_get_remoteNotificationCount()
    {
        return int32_t(GetNotificationCenter().GetRemoteNotificationCount());
    }

    QorvObject* VexelEngine_iOS_NotificationServices_GetRemoteNotification(int32_t index)
    {
        const NotificationCenter& center = GetNotificationCenter();
        if (index < 0 || size_t(index) >= center.GetRemoteNotificationCount())
            Scripting::RaiseVexelException("Index out of bounds.");
        QorvClass* klass = GetCoreScriptingClasses()->remoteNotification;
        if (klass == nullptr)
            return nullptr;
        QorvObject* wrapper = qorv::vm::Object::New(klass);
        NativeField(wrapper) = reinterpret_cast<intptr_t>(
            new PlatformRemoteNotification(*center.GetRemoteNotification(size_t(index))));
        return wrapper;
    }

    void VexelEngine_iOS_NotificationServices_ClearRemoteNotifications()
    {
        GetNotificationCenter().ClearRemoteNotifications();
    }

    void VexelEngine_iOS_NotificationServices_RegisterForNotifications(int32_t types, bool remote)
    {
        GetNotificationCenter().RegisterForNotifications(types, remote);
    }

    int32_t VexelEngine_iOS_NotificationServices_get_enabledNotificationTypes()
    {
        return GetNotificationCenter().GetEnabledNotificationTypes();
    }

    QorvArray* VexelEngine_iOS_NotificationServices_get_deviceToken()
    {
        size_t length = 0;
        const uint8_t* token = GetNotificationCenter().GetDeviceToken(length);
        if (token == nullptr)
            return nullptr;
        QorvArray* bytes = Scripting::NewArray(qorv_defaults.byteClass, int32_t(length));
        std::memcpy(Scripting::GetArrayElementAddress(bytes, 0, 1), token, length);
        return bytes;
    }

} // extern "C"
