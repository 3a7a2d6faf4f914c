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
// User info crosses as the platform's values: read, a dictionary becomes a Hashtable (a key that
// is not text raises VexelException "Invalid key/value type."), an array or data an ArrayList (data
// as boxed bytes), a date a DateTime of whole 100-ns ticks from 2001-01-01, numbers boxed values of
// their own kinds; written, an IDictionary becomes a dictionary (keys must be strings), a list whose
// first item is a byte becomes data (every item must be a byte), any other list an array, a
// DateTime a date of its universal time, and Int32, Int64, Single, Double and Boolean numbers;
// null entries are skipped, anything else raises "Invalid key/value type.".
//
// Thread rules: main thread, except Destroy, which the finalisers call on the finaliser thread
// (each object is destroyed by one thread at a time: its finaliser runs once, after the last
// reference to it is gone).
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>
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
// The identifier of the device's current calendar.
constexpr const char* kCurrentCalendarIdentifier = "gregorian";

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

QorvString* ManagedText(const std::string& text)
{
    return Scripting::NewStringFromUTF8Length(text.data(), uint32_t(text.size()));
}

QorvString* Text(const std::optional<std::string>& text)
{
    return text ? ManagedText(*text) : nullptr;
}

std::string NativeUtf8(QorvString* text)
{
    const EngineString utf8 = Scripting::StringToNative(text);
    return std::string(utf8.c_str(), utf8.size());
}

std::optional<std::string> NativeText(QorvString* text)
{
    if (text == nullptr)
        return std::nullopt;
    const EngineString utf8 = Scripting::StringToNative(text);
    return std::string(utf8.c_str(), utf8.size());
}

// --- User info ---------------------------------------------------------------------------------

// The ticks of 2001-01-01 00:00:00, the platform's reference date.
constexpr int64_t kReferenceDateTicks = 631139040000000000;
constexpr double kTicksPerSecond = 10000000.0;

[[noreturn]] void RaiseInvalidType()
{
    Scripting::RaiseVexelException("Invalid key/value type.");
}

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

// An instance method of a value type, called on the boxed value; an exception goes on to the
// script.
QorvObject* ValueCall(const QorvMethod* method, QorvObject* boxed, void** arguments = nullptr)
{
    QorvException* exception = nullptr;
    QorvObject* result =
        qorv::vm::Runtime::Invoke(method, qorv::vm::Object::Unbox(boxed), arguments, &exception);
    if (exception != nullptr)
        qorv::vm::Exception::Raise(exception);
    return result;
}

const QorvMethod* MethodOf(QorvClass* klass, const char* name, int32_t parameters = -1)
{
    const QorvMethod* method =
        klass != nullptr ? qorv::vm::Class::GetMethodFromName(klass, name, parameters) : nullptr;
    if (method == nullptr)
        Scripting::RaiseManagedException("System", "MissingMethodException", "%s", name);
    return method;
}

QorvClass* CollectionsClass(const char* name)
{
    return Scripting::FindClassOptional("mscorlib.dll", "System.Collections", name);
}

QorvObject* NewCollection(QorvClass* klass)
{
    if (klass == nullptr)
        Scripting::RaiseManagedException("System", "MissingMethodException", "%s", ".ctor");
    QorvObject* collection = qorv::vm::Object::New(klass);
    CallOn(collection, MethodOf(klass, ".ctor", 0));
    return collection;
}

template <class T> QorvObject* Boxed(QorvClass* klass, T value)
{
    return qorv::vm::Object::Box(klass, &value);
}

// A platform value as a script object; null for what a collection skips.
QorvObject* ToManaged(const NotificationValue& value)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    switch (value.type)
    {
    case NotificationValue::kDictionary:
    {
        QorvObject* table = NewCollection(common != nullptr ? common->hashtable : nullptr);
        const QorvMethod* add = MethodOf(table->klass, "Add", 2);
        for (const NotificationEntry& entry : value.entries)
        {
            if (entry.key.type != NotificationValue::kString)
                RaiseInvalidType();
            QorvObject* item = ToManaged(entry.value);
            if (item == nullptr)
                continue;
            void* arguments[] = {ManagedText(entry.key.text), item};
            CallOn(table, add, arguments);
        }
        return table;
    }
    case NotificationValue::kArray:
    case NotificationValue::kData:
    {
        QorvObject* list = NewCollection(common != nullptr ? common->arrayList : nullptr);
        const QorvMethod* add = MethodOf(list->klass, "Add", 1);
        auto append = [&](QorvObject* item)
        {
            void* arguments[] = {item};
            CallOn(list, add, arguments);
        };
        if (value.type == NotificationValue::kData)
            for (char byte : value.text)
                append(Boxed(qorv_defaults.byteClass, uint8_t(byte)));
        else
            for (const NotificationValue& item : value.items)
                if (QorvObject* converted = ToManaged(item))
                    append(converted);
        return list;
    }
    case NotificationValue::kString:
        return reinterpret_cast<QorvObject*>(ManagedText(value.text));
    case NotificationValue::kDate:
    {
        QorvClass* dateTime = common != nullptr ? common->dateTime : nullptr;
        if (dateTime == nullptr)
            RaiseInvalidType();
        int64_t ticks = int64_t(value.real * kTicksPerSecond) + kReferenceDateTicks;
        void* arguments[] = {&ticks};
        QorvObject* boxed = qorv::vm::Object::New(dateTime);
        ValueCall(MethodOf(dateTime, ".ctor", 1), boxed, arguments);
        return boxed;
    }
    case NotificationValue::kBoolean:
        return Boxed(qorv_defaults.booleanClass, value.integer != 0);
    case NotificationValue::kInt32:
        return Boxed(qorv_defaults.int32Class, int32_t(value.integer));
    case NotificationValue::kInt64:
        return Boxed(qorv_defaults.int64Class, value.integer);
    case NotificationValue::kFloat:
        return Boxed(qorv_defaults.singleClass, float(value.real));
    case NotificationValue::kDouble:
        return Boxed(qorv_defaults.doubleClass, value.real);
    case NotificationValue::kNone:
        break;
    }
    RaiseInvalidType();
}

bool IsInstance(QorvObject* object, QorvClass* klass)
{
    return klass != nullptr && qorv::vm::Object::IsInst(object, klass) != nullptr;
}

// The items of a script enumerable, in enumeration order.
// The items an enumeration yields. They are kept in a managed object array (the collector scans
// it; the holder lives on the stack): a yielded item may be a fresh object (a boxed element) that
// nothing else refers to, and native memory would let the next allocation collect it.
struct EnumeratedItems
{
    QorvArray* array = nullptr;
    int32_t count = 0;

    QorvObject* operator[](int32_t index) const { return Scripting::GetArrayElement(array, index); }
    void Add(QorvObject* item)
    {
        const int32_t capacity = array != nullptr ? int32_t(array->maxLength) : 0;
        if (count == capacity)
        {
            QorvArray* grown = Scripting::NewArray(qorv_defaults.objectClass, capacity == 0 ? 8 : capacity * 2);
            for (int32_t i = 0; i < count; ++i)
                Scripting::SetArrayElement(grown, i, Scripting::GetArrayElement(array, i));
            array = grown;
        }
        Scripting::SetArrayElement(array, count++, item);
    }
};

EnumeratedItems Enumerate(QorvObject* enumerable)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    QorvObject* enumerator = CallOn(enumerable, MethodOf(CollectionsClass("IEnumerable"), "GetEnumerator"));
    EnumeratedItems items;
    if (enumerator == nullptr || common == nullptr || common->iEnumeratorMoveNext.method == nullptr ||
        common->iEnumeratorGetCurrent.method == nullptr)
        return items;
    while (
        *static_cast<bool*>(qorv::vm::Object::Unbox(CallOn(enumerator, common->iEnumeratorMoveNext.method))))
        items.Add(CallOn(enumerator, common->iEnumeratorGetCurrent.method));
    return items;
}

// A script object as a platform value; kNone for null (which a collection skips).
NotificationValue FromManaged(QorvObject* object)
{
    if (object == nullptr)
        return {};
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    QorvClass* klass = object->klass;
    if (common != nullptr && IsInstance(object, common->iDictionary))
    {
        QorvClass* entryInterface = CollectionsClass("IDictionaryEnumerator");
        QorvObject* enumerator = CallOn(object, MethodOf(CollectionsClass("IEnumerable"), "GetEnumerator"));
        NotificationValue dictionary = NotificationValue::Dictionary();
        if (enumerator == nullptr)
            return dictionary;
        if (!IsInstance(enumerator, entryInterface) || common->iEnumeratorMoveNext.method == nullptr)
            RaiseInvalidType();
        const QorvMethod* getKey = MethodOf(entryInterface, "get_Key");
        const QorvMethod* getValue = MethodOf(entryInterface, "get_Value");
        while (*static_cast<bool*>(
            qorv::vm::Object::Unbox(CallOn(enumerator, common->iEnumeratorMoveNext.method))))
        {
            QorvObject* key = CallOn(enumerator, getKey);
            if (key == nullptr || key->klass != qorv_defaults.stringClass)
                RaiseInvalidType();
            NotificationValue value = FromManaged(CallOn(enumerator, getValue));
            if (value.type == NotificationValue::kNone)
                continue;
            dictionary.Add(NativeUtf8(reinterpret_cast<QorvString*>(key)), std::move(value));
        }
        return dictionary;
    }
    if (common != nullptr && IsInstance(object, common->iList))
    {
        const EnumeratedItems items = Enumerate(object);
        if (items.count > 0 && items[0] != nullptr && items[0]->klass == qorv_defaults.byteClass)
        {
            std::string bytes;
            for (int32_t i = 0; i < items.count; ++i)
            {
                QorvObject* item = items[i];
                if (item == nullptr || item->klass != qorv_defaults.byteClass)
                    RaiseInvalidType();
                bytes += char(*static_cast<uint8_t*>(qorv::vm::Object::Unbox(item)));
            }
            return NotificationValue::Data(std::move(bytes));
        }
        NotificationValue array = NotificationValue::Array();
        for (int32_t i = 0; i < items.count; ++i)
            if (NotificationValue value = FromManaged(items[i]); value.type != NotificationValue::kNone)
                array.items.push_back(std::move(value));
        return array;
    }
    if (klass == qorv_defaults.stringClass)
        return NotificationValue::String(NativeUtf8(reinterpret_cast<QorvString*>(object)));
    if (common != nullptr && klass == common->dateTime)
    {
        QorvObject* universal = ValueCall(MethodOf(klass, "ToUniversalTime", 0), object);
        QorvObject* ticks =
            universal != nullptr ? ValueCall(MethodOf(klass, "get_Ticks", 0), universal) : nullptr;
        if (ticks == nullptr)
            RaiseInvalidType();
        const int64_t value = *static_cast<int64_t*>(qorv::vm::Object::Unbox(ticks));
        return NotificationValue::Date(double(value - kReferenceDateTicks) / kTicksPerSecond);
    }
    void* data = qorv::vm::Object::Unbox(object);
    if (klass == qorv_defaults.int32Class)
        return NotificationValue::Int32(*static_cast<int32_t*>(data));
    if (klass == qorv_defaults.int64Class)
        return NotificationValue::Int64(*static_cast<int64_t*>(data));
    if (klass == qorv_defaults.singleClass)
        return NotificationValue::Float(*static_cast<float*>(data));
    if (klass == qorv_defaults.doubleClass)
        return NotificationValue::Double(*static_cast<double*>(data));
    if (klass == qorv_defaults.booleanClass)
        return NotificationValue::Boolean(*static_cast<bool*>(data));
    RaiseInvalidType();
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

    // Without a repeat calendar the current calendar answers: the device's is the Gregorian one.
    int32_t VexelEngine_iOS_LocalNotification_get_repeatCalendar(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        return CalendarIdentifierToNumber(notification != nullptr && notification->repeatCalendar
                                              ? *notification->repeatCalendar
                                              : kCurrentCalendarIdentifier);
    }

    // A number outside the calendar table changes nothing.
    void VexelEngine_iOS_LocalNotification_set_repeatCalendar(QorvObject* self, int32_t identifier)
    {
        PlatformLocalNotification* notification = Local(self);
        if (notification == nullptr)
            return;
        if (const char* name = CalendarIdentifierFromNumber(identifier))
            notification->repeatCalendar = std::string(name);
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

    // An empty Hashtable when the notification has no user info.
    QorvObject* VexelEngine_iOS_LocalNotification_get_userInfo(QorvObject* self)
    {
        PlatformLocalNotification* notification = Local(self);
        if (notification == nullptr)
            return nullptr;
        return ToManaged(notification->userInfo ? *notification->userInfo : NotificationValue::Dictionary());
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
        NotificationValue info = FromManaged(dictionary);
        if (info.type != NotificationValue::kDictionary)
            RaiseInvalidType();
        notification->userInfo = std::move(info);
    }

    // --- RemoteNotification --------------------------------------------------------------------

    QorvString* VexelEngine_iOS_RemoteNotification_get_alertBody(QorvObject* self)
    {
        return ManagedText(Remote(self).alertBody);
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
        return ManagedText(Remote(self).soundName);
    }

    QorvObject* VexelEngine_iOS_RemoteNotification_get_userInfo(QorvObject* self)
    {
        const PlatformRemoteNotification& record = Remote(self);
        return ToManaged(record.userInfo ? *record.userInfo : NotificationValue::Dictionary());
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
