// VexelEngine.iOS over the notification bindings and the scripted notification centre: fire dates
// against the 2001 reference date, the notification texts and user info, the lives of the native
// notification objects (Destroy twice, accessors after Destroy), received push notifications with
// their index checks, registration and the push token, and the device.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Platform/Device/BackupExclusion.h"
#include "Platform/Device/DeviceGeneration.h"
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/TempFolder.h"
#include "VexelEngine/Device.h"
#include "VexelEngine/LocalNotification.h"
#include "VexelEngine/NotificationServices.h"
#include "VexelEngine/RemoteNotification.h"
#include "mscorlib/ArrayList.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Hashtable.h"

namespace
{
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NewString;
using qorv::test::Utf8;
using Local = VexelEngine_iOS_LocalNotification_t;
using Remote = VexelEngine_iOS_RemoteNotification_t;

// These are the values of System.DateTimeKind, where 0 is Unspecified. They go to the DateTime
// constructor and are also written straight into a kind field.
constexpr int32_t kUtc = 1;
constexpr int32_t kLocal = 2;
// A tick is 100 ns, so ten million make one second. Tick differences are divided by this to get
// the seconds that the native fire date holds.
constexpr int64_t kTicksPerSecond = 10000000;

// The two overloads let DestroyAtEnd pick the right wrapper by pointer type. They must stay above
// the template: the managed types are declared outside this namespace, so argument-dependent
// lookup would not find overloads declared later.
void Destroy(Local* notification)
{
    VexelEngine_iOS_LocalNotification_Destroy_Wrapper(notification, nullptr);
}
void Destroy(Remote* notification)
{
    VexelEngine_iOS_RemoteNotification_Destroy_Wrapper(notification, nullptr);
}

// Frees a native notification when the test ends: the runtime's stop runs no finalizers. The
// guard lives on the stack, where the collector sees the object.
template <class T> struct DestroyAtEnd
{
    // Set once by aggregate initialisation and used without a null check by the destructor.
    T* object;
    // This also runs when an ASSERT returns early from the test, and it runs before TearDown,
    // while the script runtime is still up. A test may destroy the object itself first, because a
    // second Destroy finds m_Ptr at 0 and does nothing.
    ~DestroyAtEnd() { Destroy(object); }
};

// The notification centre is reached through a global accessor and outlives a single test, so the
// fixture empties it on both sides of each one. The static helpers hide the casts between managed
// classes and QorvObject and the trailing null argument that the generated methods take.
class NotificationApi : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        // The centre is emptied before the runtime starts, so notifications or requests left by an
        // earlier test cannot shift the counts and indexes checked here.
        GetNotificationCenter().Reset();
        EngineScriptsTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the runtime stops first, then whatever it left in the centre
        // is wiped.
        EngineScriptsTest::TearDown();
        GetNotificationCenter().Reset();
    }

    static QorvClass* IOSClass(const char* name)
    {
        // The lookup reports a missing class by returning null. EXPECT is used because ASSERT
        // cannot stand in a function that returns a value, so after a failure the null still goes
        // to the caller.
        QorvClass* klass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.iOS", name);
        EXPECT_NE(klass, nullptr) << name;
        return klass;
    }
    static Local* NewLocal()
    {
        // New only allocates the object; the constructor has to be called separately, and it is
        // what gives m_Ptr its native notification. The caller owns that native part and must see
        // to its Destroy, normally with DestroyAtEnd.
        auto* notification = qorv::codegen::New<Local>(IOSClass("LocalNotification"));
        VexelEngine_iOS_LocalNotification_ctor(notification, nullptr);
        return notification;
    }
    // Builds a date on the full hour, with minutes and seconds at 0. DateTime is a value type, so
    // the constructor fills a zeroed local in place and no managed allocation is needed for the
    // result.
    static System_DateTime_t Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t kind)
    {
        System_DateTime_t date{};
        System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(
            &date, year, month, day, hour, 0, 0, kind, nullptr);
        return date;
    }
    // Takes the date by value so that the getter, which wants an address, can also be used on a
    // temporary returned from another call.
    static int64_t Ticks(System_DateTime_t date) { return System_DateTime_get_Ticks(&date, nullptr); }
    // Keeps null and the empty text apart: null becomes "(null)", while an empty string stays "".
    // The remote notification test depends on that difference.
    static std::string Text(QorvString* text) { return text != nullptr ? Utf8(text) : "(null)"; }
    static QorvObject* NewHashtable()
    {
        QorvClass* klass = Scripting::FindClassOptional("mscorlib.dll", "System.Collections", "Hashtable");
        auto* table = qorv::codegen::New<System_Collections_Hashtable_t>(klass);
        System_Collections_Hashtable_ctor(table, nullptr);
        // Handed out as a plain object so the table can be passed to the user info setters or
        // nested as a value. Add, Item, Lookup and Count cast it back, so they must only be given
        // a Hashtable.
        return &table->object;
    }
    static void Add(QorvObject* table, QorvObject* key, QorvObject* value)
    {
        // As in .NET, adding a key that is already present raises, so each key may be added once
        // per table.
        System_Collections_Hashtable_Add(reinterpret_cast<System_Collections_Hashtable_t*>(table), key, value,
                                         nullptr);
    }
    static std::string Lookup(QorvObject* table, const char* key)
    {
        // The key is a newly made string, which still matches because strings are compared by
        // content and not by identity. The value is cast to a string unchecked, so this is for
        // text entries only; boxed values and lists are read with Item.
        QorvObject* value = System_Collections_Hashtable_get_Item(
            reinterpret_cast<System_Collections_Hashtable_t*>(table), &NewString(key)->object, nullptr);
        return value != nullptr ? Utf8(reinterpret_cast<QorvString*>(value)) : "(none)";
    }
    static Remote* GetRemote(int32_t index)
    {
        // Raises for an index outside the received list. Each result owns its own native copy, so
        // every wrapper obtained here needs its own Destroy.
        return VexelEngine_iOS_NotificationServices_GetRemoteNotification_Wrapper(index, nullptr);
    }
    static QorvClass* DateTimeClass()
    {
        return Scripting::FindClassOptional("mscorlib.dll", "System", "DateTime");
    }
    static int32_t Count(QorvObject* table)
    {
        return System_Collections_Hashtable_get_Count(
            reinterpret_cast<System_Collections_Hashtable_t*>(table), nullptr);
    }
    static QorvObject* Item(QorvObject* table, const char* key)
    {
        // Answers null for a missing key. Callers go on to unbox the result or read its class, so
        // they must ask only for keys that are expected to be there.
        return System_Collections_Hashtable_get_Item(reinterpret_cast<System_Collections_Hashtable_t*>(table),
                                                     &NewString(key)->object, nullptr);
    }
    static QorvObject* NewList()
    {
        QorvClass* klass = Scripting::FindClassOptional("mscorlib.dll", "System.Collections", "ArrayList");
        auto* list = qorv::codegen::New<System_Collections_ArrayList_t>(klass);
        System_Collections_ArrayList_ctor(list, nullptr);
        return &list->object;
    }
    static void Append(QorvObject* list, QorvObject* item)
    {
        System_Collections_ArrayList_Add(reinterpret_cast<System_Collections_ArrayList_t*>(list), item,
                                         nullptr);
    }
    static int32_t ListCount(QorvObject* list)
    {
        return System_Collections_ArrayList_get_Count(reinterpret_cast<System_Collections_ArrayList_t*>(list),
                                                      nullptr);
    }
    static QorvObject* ListItem(QorvObject* list, int32_t index)
    {
        return System_Collections_ArrayList_get_Item(reinterpret_cast<System_Collections_ArrayList_t*>(list),
                                                     index, nullptr);
    }
    // The platform notification of a wrapper: its cell holds one pointer to it.
    static const PlatformLocalNotification* Native(Local* notification)
    {
        // Two steps are needed: m_Ptr is an integer holding the address of the cell, and the cell
        // holds the pointer to the notification. After Destroy m_Ptr is 0, so this may be used
        // only on a living wrapper. The result is borrowed and ends with that wrapper's Destroy.
        return *reinterpret_cast<PlatformLocalNotification* const*>(notification->m_Ptr);
    }
    static NotificationValue Payload(const char* json)
    {
        NotificationValue value;
        std::string error;
        // A parse error is recorded as a test failure together with the parser's message, and the
        // test goes on with whatever the value then holds.
        EXPECT_TRUE(ParseNotificationJSON(json, value, error)) << error;
        return value;
    }
};

// The reference date itself is 0 seconds and reads back as the same instant; an unset date reads
// as the reference date.
TEST_F(NotificationApi, FireDatesCountSecondsFromTheReferenceDate)
{
    Local* notification = NewLocal();
    const DestroyAtEnd<Local> destroyNotification{notification};
    const System_DateTime_t reference = Date(2001, 1, 1, 0, kUtc);
    // Nothing has been set yet, so the native side holds 0.0 seconds, and adding that to the
    // reference date gives the reference date back.
    EXPECT_EQ(Ticks(VexelEngine_iOS_LocalNotification_get_fireDate(notification, nullptr)), Ticks(reference))
        << "unset";
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_GetFireDate_Wrapper(notification, nullptr), 0.0);

    VexelEngine_iOS_LocalNotification_set_fireDate(notification, reference, nullptr);
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_GetFireDate_Wrapper(notification, nullptr), 0.0);
    EXPECT_EQ(Ticks(VexelEngine_iOS_LocalNotification_get_fireDate(notification, nullptr)), Ticks(reference));

    const System_DateTime_t later = Date(2016, 6, 1, 12, kUtc);
    VexelEngine_iOS_LocalNotification_set_fireDate(notification, later, nullptr);
    // From 2001-01-01 to 2016-06-01 there are 5630 days; with the 12 hours that makes 5630 * 86400
    // + 43200 = 486475200 seconds. A whole number of this size is exact in a double, so plain
    // equality is right here and the ticks below come back unchanged.
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_GetFireDate_Wrapper(notification, nullptr),
              double(Ticks(later) - Ticks(reference)) / double(kTicksPerSecond));
    EXPECT_EQ(Ticks(VexelEngine_iOS_LocalNotification_get_fireDate(notification, nullptr)), Ticks(later));
}

// A local date-time is converted to universal time before the reference date is taken off.
TEST_F(NotificationApi, ALocalFireDateIsConvertedToUniversalTimeFirst)
{
    Local* notification = NewLocal();
    const DestroyAtEnd<Local> destroyNotification{notification};
    System_DateTime_t local = Date(2015, 7, 4, 9, kLocal);
    // The expected value comes from the runtime's own conversion, so the test holds in whatever
    // time zone the machine has. Two hours east of UTC, for example, 09:00 local is 07:00
    // universal; on a machine set to UTC both are equal.
    const System_DateTime_t universal = System_DateTime_ToUniversalTime(&local, nullptr);
    VexelEngine_iOS_LocalNotification_set_fireDate(notification, local, nullptr);
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_GetFireDate_Wrapper(notification, nullptr),
              double(Ticks(universal) - Ticks(Date(2001, 1, 1, 0, kUtc))) / double(kTicksPerSecond));
    // The getter answers the universal instant and does not turn it back into local time, so the
    // ticks read may differ from those written.
    EXPECT_EQ(Ticks(VexelEngine_iOS_LocalNotification_get_fireDate(notification, nullptr)), Ticks(universal));
}

// Unset texts read null; null clears a text; numbers, flags and the calendar pass through.
TEST_F(NotificationApi, TextsNumbersAndTheCalendarPassThrough)
{
    Local* n = NewLocal();
    const DestroyAtEnd<Local> destroyN{n};
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_get_alertBody_Wrapper(n, nullptr), nullptr);
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_get_timeZone_Wrapper(n, nullptr), nullptr);
    VexelEngine_iOS_LocalNotification_set_alertBody_Wrapper(n, NewString("Your energy is full"), nullptr);
    VexelEngine_iOS_LocalNotification_set_alertAction_Wrapper(n, NewString("Play"), nullptr);
    VexelEngine_iOS_LocalNotification_set_soundName_Wrapper(n, NewString("chime.caf"), nullptr);
    VexelEngine_iOS_LocalNotification_set_timeZone_Wrapper(n, NewString("Europe/Berlin"), nullptr);
    VexelEngine_iOS_LocalNotification_set_applicationIconBadgeNumber_Wrapper(n, 3, nullptr);
    VexelEngine_iOS_LocalNotification_set_hasAction_Wrapper(n, false, nullptr);
    VexelEngine_iOS_LocalNotification_set_repeatInterval_Wrapper(n, 16, nullptr);
    // Scripts give the calendar as a number while the native notification stores a name: 3 is kept
    // as "hebrew", which the scheduled record shows further down, and the getter maps the name
    // back to 3.
    VexelEngine_iOS_LocalNotification_set_repeatCalendar_Wrapper(n, 3, nullptr);
    EXPECT_EQ(Text(VexelEngine_iOS_LocalNotification_get_alertBody_Wrapper(n, nullptr)),
              "Your energy is full");
    EXPECT_EQ(Text(VexelEngine_iOS_LocalNotification_get_alertAction_Wrapper(n, nullptr)), "Play");
    EXPECT_EQ(Text(VexelEngine_iOS_LocalNotification_get_soundName_Wrapper(n, nullptr)), "chime.caf");
    EXPECT_EQ(Text(VexelEngine_iOS_LocalNotification_get_timeZone_Wrapper(n, nullptr)), "Europe/Berlin");
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_get_applicationIconBadgeNumber_Wrapper(n, nullptr), 3);
    EXPECT_FALSE(VexelEngine_iOS_LocalNotification_get_hasAction_Wrapper(n, nullptr));
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_get_repeatInterval_Wrapper(n, nullptr), 16);
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_get_repeatCalendar_Wrapper(n, nullptr), 3);

    VexelEngine_iOS_LocalNotification_set_alertBody_Wrapper(n, nullptr, nullptr);
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_get_alertBody_Wrapper(n, nullptr), nullptr);
    // This getter takes no notification; the name is a constant of the platform layer.
    EXPECT_EQ(Text(VexelEngine_iOS_LocalNotification_get_defaultSoundName_Wrapper(nullptr)),
              kDefaultNotificationSoundName);

    // Writes the seconds directly, without going through DateTime. 3600.5 is half a second past
    // 01:00 on the reference day, and the fraction shows that the value is not cut to whole
    // seconds.
    VexelEngine_iOS_LocalNotification_SetFireDate_Wrapper(n, 3600.5, nullptr);
    VexelEngine_iOS_NotificationServices_ScheduleLocalNotification_Wrapper(n, nullptr);
    // An ASSERT, because the next line takes the first element and must not run on an empty list.
    ASSERT_EQ(GetNotificationCenter().GetScheduledNotifications().size(), 1u);
    const PlatformLocalNotification& scheduled = GetNotificationCenter().GetScheduledNotifications()[0];
    EXPECT_EQ(scheduled.fireDate, 3600.5) << "recorded with its fire date";
    // The body that was set to null arrives as an absent value, not as an empty text.
    EXPECT_FALSE(scheduled.alertBody.has_value());
    EXPECT_EQ(scheduled.alertAction, "Play");
    EXPECT_EQ(scheduled.repeatCalendar, "hebrew");
    EXPECT_FALSE(scheduled.hasAction);
}

// User info crosses as the platform's values: a dictionary of texts, numbers of their own kinds,
// dates (whole 100-ns ticks), byte lists as data and other lists as arrays. Without user info the
// getter answers an empty Hashtable. A key that is not a string raises on write (leaving the old
// user info) and on read.
TEST_F(NotificationApi, UserInfoCrossesAsPlatformValues)
{
    Local* n = NewLocal();
    const DestroyAtEnd<Local> destroyN{n};
    QorvObject* none = VexelEngine_iOS_LocalNotification_get_userInfo_Wrapper(n, nullptr);
    ASSERT_NE(none, nullptr) << "an empty Hashtable, not null";
    EXPECT_EQ(Count(none), 0);

    QorvObject* info = NewHashtable();
    Add(info, &NewString("event")->object, &NewString("energy")->object);
    int32_t seven = 7;
    // Five thousand million is more than the 2147483647 an Int32 can hold, so losing the 64-bit
    // kind would also change the number.
    int64_t big = 5000000000;
    double ratio = 0.25;
    float half = 0.5f;
    bool on = true;
    Add(info, &NewString("count")->object, qorv::codegen::Box(qorv_defaults.int32Class, seven));
    Add(info, &NewString("big")->object, qorv::codegen::Box(qorv_defaults.int64Class, big));
    Add(info, &NewString("ratio")->object, qorv::codegen::Box(qorv_defaults.doubleClass, ratio));
    Add(info, &NewString("half")->object, qorv::codegen::Box(qorv_defaults.singleClass, half));
    Add(info, &NewString("on")->object, qorv::codegen::Box(qorv_defaults.booleanClass, on));
    System_DateTime_t when = Date(2016, 6, 1, 12, kUtc);
    // The date gets 1234567 extra ticks, which is 0.1234567 seconds. Rounding to milliseconds
    // anywhere on the way would lose the last four digits and fail the tick comparison below.
    System_DateTime_t fine{};
    System_DateTime_ctor_Int64(&fine, Ticks(when) + 1234567, nullptr);
    // The constructor that takes ticks leaves the kind Unspecified, which ToUniversalTime treats
    // as local time. Marking the value as UTC keeps the machine's time zone out of the result.
    fine.kind = kUtc;
    Add(info, &NewString("when")->object, qorv::codegen::Box(DateTimeClass(), fine));
    QorvObject* bytes = NewList();
    for (uint8_t byte : {uint8_t(0x0A), uint8_t(0xFF)})
        Append(bytes, qorv::codegen::Box(qorv_defaults.byteClass, byte));
    Add(info, &NewString("bytes")->object, bytes);
    // A list that starts with a text may mix kinds and becomes an array. Compare the byte list
    // with a text in it further down, which is refused.
    QorvObject* list = NewList();
    Append(list, &NewString("a")->object);
    Append(list, qorv::codegen::Box(qorv_defaults.int32Class, seven));
    Add(info, &NewString("list")->object, list);
    Add(info, &NewString("empty")->object, NewList());
    // RaisedBy gives an empty text when nothing was raised, and otherwise the exception's type and
    // message joined by a colon.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_LocalNotification_set_userInfo_Wrapper(n, info, nullptr); }),
              "");

    // The stored value is inspected before the getter is used, so a wrong kind on the native side
    // cannot be hidden by the conversion back.
    const PlatformLocalNotification* native = Native(n);
    ASSERT_TRUE(native->userInfo.has_value());
    const NotificationValue& stored = *native->userInfo;
    EXPECT_EQ(stored.Find("count")->type, NotificationValue::kInt32);
    EXPECT_EQ(stored.Find("big")->type, NotificationValue::kInt64);
    EXPECT_EQ(stored.Find("ratio")->type, NotificationValue::kDouble);
    EXPECT_EQ(stored.Find("half")->type, NotificationValue::kFloat);
    EXPECT_EQ(stored.Find("on")->type, NotificationValue::kBoolean);
    EXPECT_EQ(stored.Find("when")->type, NotificationValue::kDate);
    EXPECT_EQ(stored.Find("bytes")->type, NotificationValue::kData);
    EXPECT_EQ(stored.Find("bytes")->text, std::string("\x0a\xff", 2));
    EXPECT_EQ(stored.Find("list")->type, NotificationValue::kArray);
    EXPECT_EQ(stored.Find("empty")->type, NotificationValue::kArray) << "an empty list is no data";

    QorvObject* back = VexelEngine_iOS_LocalNotification_get_userInfo_Wrapper(n, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, info) << "a new dictionary";
    EXPECT_EQ(Lookup(back, "event"), "energy");
    EXPECT_EQ(*static_cast<int32_t*>(qorv::vm::Object::Unbox(Item(back, "count"))), 7);
    EXPECT_EQ(Item(back, "count")->klass, qorv_defaults.int32Class);
    EXPECT_EQ(*static_cast<int64_t*>(qorv::vm::Object::Unbox(Item(back, "big"))), big);
    EXPECT_EQ(Item(back, "half")->klass, qorv_defaults.singleClass);
    EXPECT_EQ(Item(back, "on")->klass, qorv_defaults.booleanClass);
    QorvObject* date = Item(back, "when");
    ASSERT_EQ(date->klass, DateTimeClass());
    // Unbox gives a pointer to the DateTime inside the box. Only the ticks are compared; the kind
    // is not checked here.
    EXPECT_EQ(static_cast<System_DateTime_t*>(qorv::vm::Object::Unbox(date))->ticks, Ticks(fine))
        << "whole 100-ns ticks";
    QorvObject* data = Item(back, "bytes");
    ASSERT_EQ(ListCount(data), 2);
    EXPECT_EQ(*static_cast<uint8_t*>(qorv::vm::Object::Unbox(ListItem(data, 1))), 0xFF);
    EXPECT_EQ(ListCount(Item(back, "list")), 2);

    QorvObject* bad = NewHashtable();
    Add(bad, qorv::codegen::Box(qorv_defaults.int32Class, seven), &NewString("count")->object);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_LocalNotification_set_userInfo_Wrapper(n, bad, nullptr); }),
              "VexelEngine.VexelException: Invalid key/value type.");
    // The refused table has no "event" entry, so finding "energy" proves that the earlier user
    // info is still in place as a whole and was not replaced in part.
    EXPECT_EQ(Lookup(VexelEngine_iOS_LocalNotification_get_userInfo_Wrapper(n, nullptr), "event"), "energy");
    // The first item is a byte and the second a text, so the list fits neither the byte data nor
    // an ordinary array, and the setter raises.
    QorvObject* mixed = NewList();
    Append(mixed, qorv::codegen::Box(qorv_defaults.byteClass, uint8_t(1)));
    Append(mixed, &NewString("x")->object);
    QorvObject* withMixed = NewHashtable();
    Add(withMixed, &NewString("m")->object, mixed);
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_iOS_LocalNotification_set_userInfo_Wrapper(n, withMixed, nullptr); }),
        "VexelEngine.VexelException: Invalid key/value type.")
        << "a byte list holds bytes only";

    NotificationValue payload = NotificationValue::Dictionary();
    // The entry is built by hand because JSON keys are always strings, so Payload could not
    // produce a number as a key.
    payload.entries.push_back({NotificationValue::Int32(1), NotificationValue::String("number key")});
    GetNotificationCenter().RecordRemoteNotification(payload);
    // Fetching the notification succeeds; the key is found to be wrong only when the user info is
    // turned into a Hashtable.
    Remote* remote = GetRemote(0);
    const DestroyAtEnd<Remote> destroyRemote{remote};
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_RemoteNotification_get_userInfo_Wrapper(remote, nullptr); }),
              "VexelEngine.VexelException: Invalid key/value type.");

    // Null clears the user info, and the getter is then back to answering an empty Hashtable.
    VexelEngine_iOS_LocalNotification_set_userInfo_Wrapper(n, nullptr, nullptr);
    EXPECT_EQ(Count(VexelEngine_iOS_LocalNotification_get_userInfo_Wrapper(n, nullptr)), 0);
}

// A calendar number outside the table changes nothing; without a repeat calendar the current
// (Gregorian) calendar answers.
// The items an enumeration yields are gathered in memory the collector scans: with a full
// collection before every allocation, a byte list of boxes converts whole and unchanged.
TEST_F(NotificationApi, EnumeratedUserInfoItemsSurviveCollectionsWhileTheyAreGathered)
{
    Local* n = NewLocal();
    const DestroyAtEnd<Local> destroyN{n};
    QorvObject* bytes = NewList();
    // Each byte is a separate box with its own value from 1 to 40, so an item that was freed,
    // overwritten or swapped shows up as a wrong byte in the final comparison.
    for (int32_t i = 0; i < 40; ++i)
        Append(bytes, qorv::codegen::Box(qorv_defaults.byteClass, uint8_t(i + 1)));
    QorvObject* info = NewHashtable();
    Add(info, &NewString("raw")->object, bytes);
    // Switched on only after the input is built, so the forced collections fall on the conversion
    // under test. The call goes through RaisedBy, which turns a raised exception into text, so the
    // line that switches the mode off is reached before a failing ASSERT can leave the test.
    qorv::gc::GarbageCollector::SetCollectBeforeEachAllocation(true);
    const std::string raised =
        RaisedBy([&] { VexelEngine_iOS_LocalNotification_set_userInfo_Wrapper(n, info, nullptr); });
    qorv::gc::GarbageCollector::SetCollectBeforeEachAllocation(false);
    EXPECT_EQ(raised, "");
    const PlatformLocalNotification* native = Native(n);
    ASSERT_TRUE(native->userInfo.has_value());
    const NotificationValue* stored = native->userInfo->Find("raw");
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->type, NotificationValue::kData);
    std::string expected;
    // The expected data is the bytes 0x01 to 0x28 in list order.
    for (int i = 0; i < 40; ++i)
        expected += char(i + 1);
    EXPECT_EQ(stored->text, expected);
}

// The setter must ignore a bad number entirely: it neither raises nor falls back to the default
// calendar.
TEST_F(NotificationApi, ARepeatCalendarOutsideTheTableChangesNothing)
{
    Local* n = NewLocal();
    const DestroyAtEnd<Local> destroyN{n};
    EXPECT_EQ(VexelEngine_iOS_LocalNotification_get_repeatCalendar_Wrapper(n, nullptr), 0);
    // 6 differs from the 0 read from an untouched notification, so a setter that reset the
    // calendar on bad input would be caught.
    VexelEngine_iOS_LocalNotification_set_repeatCalendar_Wrapper(n, 6, nullptr);
    // One number past the upper end and one below zero, since a check of only one side would let
    // the other index outside the table.
    for (int32_t outside : {11, -1})
    {
        VexelEngine_iOS_LocalNotification_set_repeatCalendar_Wrapper(n, outside, nullptr);
        EXPECT_EQ(VexelEngine_iOS_LocalNotification_get_repeatCalendar_Wrapper(n, nullptr), 6) << outside;
        // The stored name is checked as well, because the number alone has already passed through
        // the getter's own mapping.
        EXPECT_EQ(Native(n)->repeatCalendar, "japanese") << outside;
    }
}

// Destroy frees the native notification once; afterwards every accessor raises instead of
// reading freed memory, and scheduling it raises too.
TEST_F(NotificationApi, DestroyTwiceDoesNothingAndLaterAccessorsRaise)
{
    Local* n = NewLocal();
    const DestroyAtEnd<Local> destroyN{n};
    ASSERT_NE(n->m_Ptr, 0);
    VexelEngine_iOS_LocalNotification_Destroy_Wrapper(n, nullptr);
    // The zeroed pointer is the mark of a destroyed notification: the second Destroy, the
    // finalizer and the accessors all meet this 0.
    EXPECT_EQ(n->m_Ptr, 0);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_LocalNotification_Destroy_Wrapper(n, nullptr); }), "");
    // The message after the colon is empty for a destroyed notification. A null wrapper, tested
    // below, reports "(null)" instead, so the two cases can be told apart.
    const std::string kNull = "System.NullReferenceException: ";
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_LocalNotification_get_alertBody_Wrapper(n, nullptr); }), kNull);
    EXPECT_EQ(
        RaisedBy([&]
                 { VexelEngine_iOS_LocalNotification_set_alertBody_Wrapper(n, NewString("x"), nullptr); }),
        kNull);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_LocalNotification_GetFireDate_Wrapper(n, nullptr); }), kNull);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_LocalNotification_get_userInfo_Wrapper(n, nullptr); }), kNull);
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_iOS_NotificationServices_ScheduleLocalNotification_Wrapper(n, nullptr); }),
        kNull);
    EXPECT_EQ(
        RaisedBy(
            [&]
            { VexelEngine_iOS_NotificationServices_ScheduleLocalNotification_Wrapper(nullptr, nullptr); }),
        "System.NullReferenceException: (null)");
    // Neither of the refused schedule calls left an entry behind.
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty());

    // The finalizer's Destroy after an explicit one finds nothing to free.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_LocalNotification_Finalize(n, nullptr); }), "");
}

// Each GetRemoteNotification makes its own copy of the record; indexes outside the list raise.
TEST_F(NotificationApi, RemoteNotificationsAreCopiesAndIndexesAreChecked)
{
    const std::string kOutOfBounds = "VexelEngine.VexelException: Index out of bounds.";
    // Valid indexes run from 0 to count - 1, so with nothing received even 0 is out of bounds.
    EXPECT_EQ(RaisedBy([] { GetRemote(0); }), kOutOfBounds) << "none received";
    // The entries under "aps" feed the alert, badge and sound getters, and "show-view": false
    // becomes hasAction false. "friend" stands outside "aps" and is reached through the user info.
    GetNotificationCenter().RecordRemoteNotification(
        Payload(R"({"aps": {"alert": {"body": "A friend beat you", "show-view": false}, "badge": 2,
                            "sound": "beat.caf"}, "friend": "Ann"})"));
    // The second notification is an empty dictionary, used to check what the getters answer when
    // every entry is missing.
    GetNotificationCenter().RecordRemoteNotification(NotificationValue::Dictionary());
    const int32_t count = VexelEngine_iOS_NotificationServices_get_remoteNotificationCount_Wrapper(nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(RaisedBy([] { GetRemote(-1); }), kOutOfBounds);
    // With two received, count is 2 and the last valid index is 1, so this tests the first index
    // past the end.
    EXPECT_EQ(RaisedBy([&] { GetRemote(count); }), kOutOfBounds);

    Remote* first = GetRemote(0);
    Remote* again = GetRemote(0);
    Remote* second = GetRemote(1);
    // Three wrappers mean three native copies to free, even though two of them come from the same
    // record.
    const DestroyAtEnd<Remote> destroyFirst{first}, destroyAgain{again}, destroySecond{second};
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object.klass, IOSClass("RemoteNotification"));
    EXPECT_NE(first->m_Ptr, again->m_Ptr) << "a copy per call";
    EXPECT_EQ(Text(VexelEngine_iOS_RemoteNotification_get_alertBody_Wrapper(first, nullptr)),
              "A friend beat you");
    EXPECT_FALSE(VexelEngine_iOS_RemoteNotification_get_hasAction_Wrapper(first, nullptr));
    EXPECT_EQ(VexelEngine_iOS_RemoteNotification_get_applicationIconBadgeNumber_Wrapper(first, nullptr), 2);
    EXPECT_EQ(Text(VexelEngine_iOS_RemoteNotification_get_soundName_Wrapper(first, nullptr)), "beat.caf");
    EXPECT_EQ(Lookup(VexelEngine_iOS_RemoteNotification_get_userInfo_Wrapper(first, nullptr), "friend"),
              "Ann");
    // Unlike an unset text of a local notification, which reads null, a missing text here reads as
    // empty.
    EXPECT_EQ(Text(VexelEngine_iOS_RemoteNotification_get_alertBody_Wrapper(second, nullptr)), "")
        << "an empty text, not null";
    EXPECT_EQ(Text(VexelEngine_iOS_RemoteNotification_get_soundName_Wrapper(second, nullptr)), "");
    EXPECT_EQ(Count(VexelEngine_iOS_RemoteNotification_get_userInfo_Wrapper(second, nullptr)), 0);

    // This empties the centre's list, but the wrappers already handed out keep their own copies.
    VexelEngine_iOS_NotificationServices_ClearRemoteNotifications_Wrapper(nullptr);
    EXPECT_EQ(Text(VexelEngine_iOS_RemoteNotification_get_alertBody_Wrapper(again, nullptr)),
              "A friend beat you")
        << "copies outlive the list";
    VexelEngine_iOS_RemoteNotification_Destroy_Wrapper(first, nullptr);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_RemoteNotification_Destroy_Wrapper(first, nullptr); }), "");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_iOS_RemoteNotification_get_soundName_Wrapper(first, nullptr); }),
              "System.NullReferenceException: ");
    // Finalizing frees the native copy and zeroes the pointer, just as Destroy does, so the
    // guard's later Destroy has nothing left to do.
    VexelEngine_iOS_RemoteNotification_Finalize(again, nullptr);
    EXPECT_EQ(again->m_Ptr, 0);
}

// No token before a successful push registration; afterwards a fresh array on every call, so a
// script that changes one changes nothing else. The one-argument form registers for push.
TEST_F(NotificationApi, TheDeviceTokenIsNullUntilRegisteredThenAFreshCopy)
{
    EXPECT_EQ(VexelEngine_iOS_NotificationServices_get_deviceToken_Wrapper(nullptr), nullptr);
    NotificationScript script;
    script.deviceToken = {0xAB, 0xCD, 0xEF};
    script.allowedTypes = kNotificationAlert | kNotificationBadge;
    // The script sets what the centre will answer, so it has to be in place before registering.
    // The reset also empties the request record, which the count of one below relies on.
    GetNotificationCenter().Reset(script);
    VexelEngine_iOS_NotificationServices_RegisterForNotifications_VexelEngine_iOS_NotificationType(
        kNotificationAlert | kNotificationSound, nullptr);
    ASSERT_EQ(GetNotificationCenter().GetRequests().size(), 1u);
    EXPECT_TRUE(GetNotificationCenter().GetRequests()[0].remote);
    // Alert and sound were asked for, alert and badge are allowed, so only alert, the part common
    // to both, is enabled.
    EXPECT_EQ(VexelEngine_iOS_NotificationServices_get_enabledNotificationTypes_Wrapper(nullptr),
              kNotificationAlert);

    QorvArray* token = VexelEngine_iOS_NotificationServices_get_deviceToken_Wrapper(nullptr);
    ASSERT_NE(token, nullptr);
    ASSERT_EQ(ArrayLength(token), 3);
    EXPECT_EQ(ArrayElement<uint8_t>(token, 0), 0xAB);
    EXPECT_EQ(ArrayElement<uint8_t>(token, 2), 0xEF);
    // Changes the first array so that the next call can show whether it shares the same storage;
    // the second array must still begin with 0xAB.
    ArrayElement<uint8_t>(token, 0) = 0;
    QorvArray* again = VexelEngine_iOS_NotificationServices_get_deviceToken_Wrapper(nullptr);
    EXPECT_NE(again, token);
    EXPECT_EQ(ArrayElement<uint8_t>(again, 0), 0xAB);

    // With false as the second argument the request is recorded as local only. Requests are
    // appended, so the newest one is at the back.
    VexelEngine_iOS_NotificationServices_RegisterForNotifications_VexelEngine_iOS_NotificationType_Boolean_Wrapper(
        kNotificationBadge, false, nullptr);
    EXPECT_FALSE(GetNotificationCenter().GetRequests().back().remote);
    VexelEngine_iOS_NotificationServices_CancelAllLocalNotifications_Wrapper(nullptr);
    // Cancelling everything is recorded in the same list as the registrations, told apart by its
    // kind.
    EXPECT_EQ(GetNotificationCenter().GetRequests().back().kind, NotificationRequestKind::kCancelAll);
}

TEST_F(NotificationApi, TheDeviceAnswersItsGenerationAndMarksFilesForBackups)
{
    EXPECT_EQ(VexelEngine_iOS_Device_get_generation_Wrapper(nullptr), DeviceGeneration());
    TempFolder folder;
    const std::string path = folder.Path() + "/profile.dat";
    // The file has to exist before it can be marked, as the mark is an attribute of the file
    // itself; its content does not matter.
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Called once before support is known: the wrapper returns nothing, so this only has to get
    // through, even on a file system that cannot store the mark.
    VexelEngine_iOS_Device_SetNoBackupFlag_Wrapper(NewString(path.c_str()), nullptr);
    // Asks the platform function directly whether the mark can be stored here. A result of 0 or
    // less means it cannot, and the test is skipped because the last check could not hold.
    const int probe = SetFileExcludedFromBackup(path.c_str(), true);
    if (probe <= 0)
        GTEST_SKIP() << "the file system takes no extended attributes";
    // The probe has just set the mark itself. It must be taken off again, or the final check would
    // pass even if the wrapper did nothing.
    SetFileExcludedFromBackup(path.c_str(), false);
    VexelEngine_iOS_Device_SetNoBackupFlag_Wrapper(NewString(path.c_str()), nullptr);
    EXPECT_TRUE(IsFileExcludedFromBackup(path.c_str()));
}
} // namespace
