// Skarrow.JsonObject (JsonObject.decl).
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/JsonObject.h"
#include "Skarrow/TimeUtil.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Object.h"
#include "Skarrow/JsonObject.usages.h"

using namespace SkarrowHttpBodies;

namespace SkarrowJsonObject
{
using ObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, QorvString*, QorvObject*>;
using ObjectList = System_Collections_Generic_List_1_Object_t;
using ObjectListOps = qorv::corlib::ListOps<ObjectList, QorvObject*>;

// The classes the compatibility test knows.
struct Classes
{
    QorvClass* map;
    // String maps and string lists are accepted without a look inside, because their elements can
    // only be strings or null. The object map and object list need a check of each element.
    QorvClass* textMap;
    QorvClass* list;
    QorvClass* textList;
    QorvClass* decimal;
    QorvClass* jsonObject;
};

// Compares exact classes, so a boxed enum, which has a class of its own, does not count as a
// scalar. Decimal comes in through `classes`, the others from the runtime's defaults.
bool IsScalarClass(QorvClass* klass, const Classes& classes)
{
    QorvClass* const scalars[] = {qorv_defaults.stringClass, qorv_defaults.booleanClass, qorv_defaults.charClass,
                                  qorv_defaults.sbyteClass,  qorv_defaults.byteClass,    qorv_defaults.int16Class,
                                  qorv_defaults.uint16Class, qorv_defaults.int32Class,   qorv_defaults.uint32Class,
                                  qorv_defaults.int64Class,  qorv_defaults.uint64Class,  qorv_defaults.singleClass,
                                  qorv_defaults.doubleClass, classes.decimal};
    for (QorvClass* scalar : scalars)
        if (klass == scalar)
            return true;
    return false;
}

// Walks the value recursively, one depth step for each map, list or array entered. A single
// incompatible element makes the whole value incompatible.
bool IsCompatible(QorvObject* value, const Classes& classes, int depth)
{
    if (value == nullptr)
        return true;
    // The outermost value has depth 0. A container at depth 256 is still entered, but a non-null
    // element in it, at depth 257, is refused. The limit also ends the walk for a map or list that
    // contains itself.
    if (depth > 256)
        return false;
    if (IsScalarClass(value->klass, classes))
        return true;
    if (value->klass == classes.map)
    {
        // ForEach gets no signal to stop, so it visits the remaining entries after a failure. The
        // && then skips their recursive checks.
        bool all = true;
        ObjectMapOps::ForEach(reinterpret_cast<ObjectMap*>(value), [&](QorvString*, QorvObject* element)
                              { all = all && IsCompatible(element, classes, depth + 1); });
        return all;
    }
    if (value->klass == classes.textMap || value->klass == classes.textList)
        return true;
    if (value->klass == classes.list)
    {
        auto* list = reinterpret_cast<ObjectList*>(value);
        for (int32_t i = 0; i < ObjectListOps::Count(list); ++i)
            if (!IsCompatible(ObjectListOps::Get(list, i), classes, depth + 1))
                return false;
        return true;
    }
    // Arrays of value types hold raw values, not object pointers, so their elements must not reach
    // the loop below. The element class decides alone: an int array passes and a DateTime array
    // does not, even when empty.
    if (value->klass->rank == 1 && qorv::vm::Class::IsValueType(value->klass->elementClass))
        return IsScalarClass(value->klass->elementClass, classes);
    // Arrays of references are checked element by element, since an object array may hold
    // anything. Arrays of more than one dimension match neither branch and are refused.
    if (value->klass->rank == 1)
    {
        auto* array = reinterpret_cast<QorvArray*>(value);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(array); ++i)
            if (!IsCompatible(qorv::codegen::ArrayElement<QorvObject*>(array, i), classes, depth + 1))
                return false;
        return true;
    }
    // DateTime and JsonObject end here as well. Set converts both before it asks about
    // compatibility.
    return false;
}

// yyyy-MM-ddTHH:mm:ss.fffZ of UTC ticks.
std::string FormatUtc(int64_t ticks)
{
    // A tick is 100 ns, so a day has 864000000000 of them, and day 0 is 0001-01-01.
    const int64_t days = ticks / 864000000000LL;
    // Moves the count to start at 0000-03-01, which is 306 days earlier. With years starting in
    // March, the leap day is the last day of its year and does not shift the months before it.
    int64_t z = days + 719468 - 719162;
    // The Gregorian calendar repeats every 400 years, or 146097 days. The adjustment for a
    // negative z makes the division round down.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, which gives a year from 0 to 399 within the
    // era. For 2000-02-29, days is 730178, z is 730484, era is 4, doe is 146096 and yoe is 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0 to February as 11, and 153 is the length of five months
    // from March to July. In the example doy is 365, mp is 11, day is 29 and month is 2.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year that began before them, so they need one
    // year more: 399 + 1600 + 1 gives 2000.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t inDay = ticks % 864000000000LL;
    char text[160];  // room for any 64-bit fields, so the text is never cut
    // Integer division cuts the fraction and does not round it, so 9999999 ticks into a second
    // print as .999 and never carry into the next second.
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ", (long long)year,
                  (long long)month, (long long)day, (long long)(inDay / 36000000000LL),
                  (long long)(inDay / 600000000LL % 60), (long long)(inDay / 10000000LL % 60),
                  (long long)(inDay / 10000LL % 1000));
    return text;
}
} // namespace SkarrowJsonObject

extern "C" void Skarrow_JsonObject_ctor(Skarrow_JsonObject_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonObject_ctor);
    qorv::codegen::NullCheck(self)->map = SkarrowJsonObject::ObjectMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
}

// Wrapping another JsonObject or a dictionary shares its map and does not copy it, so a change
// through one is visible through the other. Null gives a new empty map. A value of another class
// fails in CastClass.
extern "C" void Skarrow_JsonObject_ctor_Object(Skarrow_JsonObject_t* self, QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonObject_ctor_Object);
    using namespace SkarrowJsonObject;
    qorv::codegen::NullCheck(self);
    QorvClass* mapClass = QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>");
    if (value == nullptr)
        self->map = ObjectMapOps::New(mapClass, 0, nullptr);
    else if (auto* other = qorv::codegen::IsInst<Skarrow_JsonObject_t>(value, QORV_CLASS("Skarrow.JsonObject")))
        self->map = other->map;
    else
        self->map = qorv::codegen::CastClass<ObjectMap>(value, mapClass);
}

extern "C" Skarrow_JsonObject_t* Skarrow_JsonObject_Parse(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonObject_Parse);
    // Null text skips the reader and ends as an empty object. JSON whose outermost value is not an
    // object, such as "[1]", parses but is then refused by the constructor's cast.
    QorvObject* parsed = text == nullptr
                             ? nullptr
                             : qorv::codegen::CallMethod<QorvObject*>(QORV_METHOD("Skarrow.Json::Deserialize"), text);
    auto* object = qorv::codegen::New<Skarrow_JsonObject_t>(QORV_CLASS("Skarrow.JsonObject"));
    Skarrow_JsonObject_ctor_Object(object, parsed, nullptr);
    return object;
}

extern "C" SkarrowJsonObject::ObjectMap* Skarrow_JsonObject_get_Map(Skarrow_JsonObject_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->map;
}

extern "C" QorvString* Skarrow_JsonObject_ToString(Skarrow_JsonObject_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonObject_ToString);
    // Hands over the inner map, not this wrapper, because the map is the class the JSON writer is
    // given to recognise.
    return qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("Skarrow.Json::Serialize"),
                                                  &qorv::codegen::NullCheck(self)->map->object);
}

// An absent key gives null instead of an exception. A key stored with null looks the same, and
// ContainsKey tells the two apart.
extern "C" QorvObject* Skarrow_JsonObject_get_Item(Skarrow_JsonObject_t* self, QorvString* key, const QorvMethod*)
{
    QorvObject* value = nullptr;
    SkarrowJsonObject::ObjectMapOps::TryGetValue(qorv::codegen::NullCheck(self)->map, key, &value);
    return value;
}

extern "C" void Skarrow_JsonObject_set_Item(Skarrow_JsonObject_t* self, QorvString* key, QorvObject* value,
                                            const QorvMethod*)
{
    // Going through Set gives the indexer the same conversions of dates, wrappers and other
    // objects.
    Skarrow_JsonObject_Set(self, key, value, nullptr);
}

extern "C" bool Skarrow_JsonObject_ContainsKey(Skarrow_JsonObject_t* self, QorvString* key, const QorvMethod*)
{
    return SkarrowJsonObject::ObjectMapOps::ContainsKey(qorv::codegen::NullCheck(self)->map, key);
}

extern "C" bool Skarrow_JsonObject_Remove(Skarrow_JsonObject_t* self, QorvString* key, const QorvMethod*)
{
    return SkarrowJsonObject::ObjectMapOps::Remove(qorv::codegen::NullCheck(self)->map, key);
}

// The result is cleared before the lookup, so the caller reads null when the key is absent.
extern "C" bool Skarrow_JsonObject_TryGetValue(Skarrow_JsonObject_t* self, QorvString* key, QorvObject** value,
                                               const QorvMethod*)
{
    *value = nullptr;
    return SkarrowJsonObject::ObjectMapOps::TryGetValue(qorv::codegen::NullCheck(self)->map, key, value);
}

// Static lookup for a value of unknown class: it accepts a JsonObject or a plain object
// dictionary. For anything else the answer is null, so nested lookups can be chained without
// checking each step.
extern "C" QorvObject* Skarrow_JsonObject_Get(QorvObject* value, QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonObject_Get);
    using namespace SkarrowJsonObject;
    ObjectMap* map = nullptr;
    if (auto* object = qorv::codegen::IsInst<Skarrow_JsonObject_t>(value, QORV_CLASS("Skarrow.JsonObject")))
        map = object->map;
    else
        map = qorv::codegen::IsInst<ObjectMap>(
            value, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"));
    QorvObject* found = nullptr;
    // A null key is answered with null here and does not reach the dictionary.
    if (map != nullptr && key != nullptr)
        ObjectMapOps::TryGetValue(map, key, &found);
    return found;
}

extern "C" bool Skarrow_JsonObject_IsJsonCompatible(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonObject_IsJsonCompatible);
    // Filled by position with pointers of one type, so the order must stay that of the fields in
    // Classes.
    const SkarrowJsonObject::Classes classes{
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
        QORV_CLASS("System.Collections.Generic.List<System.Object>"),
        QORV_CLASS("System.Collections.Generic.List<System.String>"),
        QORV_CLASS("System.Decimal"),
        QORV_CLASS("Skarrow.JsonObject")};
    return SkarrowJsonObject::IsCompatible(value, classes, 0);
}

extern "C" bool Skarrow_JsonObject_IsValid(Skarrow_JsonObject_t* self, const QorvMethod*)
{
    // The map itself is depth 0, so its direct values are checked at depth 1.
    return Skarrow_JsonObject_IsJsonCompatible(&qorv::codegen::NullCheck(self)->map->object, nullptr);
}

// Brings the value into a form that JSON can hold before storing it. The order matters: JsonObject
// and DateTime would both fail the compatibility test, so they must be handled before the fallback
// to ToString.
extern "C" void Skarrow_JsonObject_Set(Skarrow_JsonObject_t* self, QorvString* key, QorvObject* value,
                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonObject_Set);
    using namespace SkarrowJsonObject;
    qorv::codegen::NullCheck(self);
    // Stores the other object's own map, so later changes to that object also show here.
    if (auto* object = qorv::codegen::IsInst<Skarrow_JsonObject_t>(value, QORV_CLASS("Skarrow.JsonObject")))
        value = &object->map->object;
    else if (value != nullptr && value->klass == QORV_CLASS("System.DateTime"))
    {
        System_DateTime_t date = qorv::codegen::Unbox<System_DateTime_t>(value, QORV_CLASS("System.DateTime"));
        // FormatUtc prints the ticks as they are and ends with Z, so the date must be in UTC
        // first.
        const System_DateTime_t utc = System_DateTime_ToUniversalTime(&date, nullptr);
        value = &NewText(FormatUtc(utc.ticks))->object;
    }
    else if (!Skarrow_JsonObject_IsJsonCompatible(value, nullptr))
        value = &qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot)->object;
    // By now an incompatible value has been replaced by its ToString text. That applies to a whole
    // list even if only one element fails. Null counts as compatible, so it is stored as null and
    // never reaches the virtual call. An existing key gets the new value.
    ObjectMapOps::Set(self->map, key, value);
}
