// Skarrow.DataUtil's non-generic members (DataUtil.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Data/LooseValues.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/DataUtil.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ValueSerializer.h"
#include "Skarrow/DataUtil.usages.h"
#include "mscorlib/IDictionary.h"

namespace
{
using JsonMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using JsonMapOps = qorv::corlib::DictionaryOps<JsonMap, QorvString*, QorvObject*>;

bool Implements(QorvObject* object, QorvClass* interfaceClass)
{
    return object != nullptr && qorv::vm::Object::IsInst(object, interfaceClass) != nullptr;
}

// The object's keyed-map form: 1 a parsed JSON map, 2 an IDictionary, 0 none.
int MapKind(QorvObject* data, QorvClass* jsonMap, QorvClass* dictionary)
{
    if (data == nullptr)
        return 0;
    // Compared by exact class before the interface test, because kind 1 lets Lookup cast the
    // object to JsonMap and skip interface calls. An object of any other class has to go through
    // IDictionary.
    if (data->klass == jsonMap)
        return 1;
    return Implements(data, dictionary) ? 2 : 0;
}

// Returns whether the key is present, not whether its value is non-null: a key stored with null
// gives true and a null *stored. Data that is no keyed map gives false rather than an exception.
bool Lookup(QorvObject* data, QorvString* key, QorvObject** stored, QorvClass* jsonMap, QorvClass* dictionary)
{
    *stored = nullptr;
    switch (MapKind(data, jsonMap, dictionary))
    {
    case 1:
        // A null key is answered here as not found and never reaches the map's lookup.
        return key != nullptr && JsonMapOps::TryGetValue(reinterpret_cast<JsonMap*>(data), key, stored);
    case 2:
        // Contains is asked first, so that a missing key can be told from a key holding null. Here
        // a null key is handed to the dictionary, whose own rule for it applies.
        if (!qorv::codegen::CallInterface<bool>(data, dictionary,
                                                System_Collections_IDictionary_Contains_Slot,
                                                reinterpret_cast<QorvObject*>(key)))
            return false;
        *stored = qorv::codegen::CallInterface<QorvObject*>(data, dictionary,
                                                            System_Collections_IDictionary_get_Item_Slot,
                                                            reinterpret_cast<QorvObject*>(key));
        return true;
    default:
        return false;
    }
}
} // namespace

extern "C" void Skarrow_DataUtil_ctor(Skarrow_DataUtil_t* self, QorvObject* data, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ctor);
    qorv::codegen::NullCheck(self);
    QorvClass* jsonMap = QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>");
    if (data == nullptr)
    {
        // Null data gives an empty map, so a wrapper built from nothing still has a map to look
        // in.
        self->map = reinterpret_cast<QorvObject*>(JsonMapOps::New(jsonMap, 0, nullptr));
        return;
    }
    if (Skarrow_DataUtil_t* other =
            qorv::codegen::IsInst<Skarrow_DataUtil_t>(data, QORV_CLASS("Skarrow.DataUtil")))
    {
        // The map is shared, not copied: a change made through one wrapper's map is seen through
        // the other.
        self->map = other->map;
        return;
    }
    // Must follow the two cases above: null and another DataUtil are accepted although MapKind may
    // give 0 for them. Anything else, such as a list or a number, is refused.
    if (MapKind(data, jsonMap, QORV_CLASS("System.Collections.IDictionary")) == 0)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetInvalidCastException("Specified cast is not valid."));
    self->map = data;
}

extern "C" Skarrow_DataUtil_t* Skarrow_DataUtil_Parse(QorvString* json, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_Parse);
    QorvObject* tree = Skarrow_ValueSerializer_Parse(json, nullptr);
    auto* wrapper = qorv::codegen::New<Skarrow_DataUtil_t>(QORV_CLASS("Skarrow.DataUtil"));
    // The constructor decides what is accepted: a JSON text whose top level parses to something
    // other than a keyed map raises InvalidCastException here.
    Skarrow_DataUtil_ctor(wrapper, tree, nullptr);
    return wrapper;
}

extern "C" QorvObject* Skarrow_DataUtil_get_Map(Skarrow_DataUtil_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->map;
}

extern "C" QorvObject* Skarrow_DataUtil_get_Item(Skarrow_DataUtil_t* self, QorvString* key, const QorvMethod*)
{
    QorvObject* stored = nullptr;
    // The found flag is dropped, so a missing key and a key stored with null both return null.
    // TryLookup is the call that tells them apart.
    Skarrow_DataUtil_TryLookup(qorv::codegen::NullCheck(self)->map, key, &stored, nullptr);
    return stored;
}

extern "C" bool Skarrow_DataUtil_IsKeyedMap(QorvObject* data, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_IsKeyedMap);
    return MapKind(data, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                   QORV_CLASS("System.Collections.IDictionary")) != 0;
}

extern "C" bool Skarrow_DataUtil_TryLookup(QorvObject* data, QorvString* key, QorvObject** stored,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_TryLookup);
    return Lookup(data, key, stored,
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                  QORV_CLASS("System.Collections.IDictionary"));
}

// Tries the conversions from the most specific to the most general, and the first that applies
// returns. The order matters: the wrapper and date cases have to come before the general
// conversion.
extern "C" QorvObject* Skarrow_DataUtil_ConvertValueTo(QorvObject* value, System_Type_t* targetType,
                                                       QorvObject* provider, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ConvertValueTo);
    QorvClass* target = qorv_class_from_system_type(
        reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(targetType)));
    // A null value raises here. SkarrowData::Get therefore raises for a missing key, while
    // TryGetValue catches it and reports false.
    qorv::codegen::NullCheck(value);
    // A value already of the target class comes back as the same object, with no copy made.
    if (SkarrowLoose::IsOf(value, target))
        return value;
    QorvClass* dataUtil = QORV_CLASS("Skarrow.DataUtil");
    // Wraps the map itself without copying, so the new DataUtil and the value share their entries.
    if (target == dataUtil && Skarrow_DataUtil_IsKeyedMap(value, nullptr))
    {
        auto* wrapper = qorv::codegen::New<Skarrow_DataUtil_t>(dataUtil);
        Skarrow_DataUtil_ctor(wrapper, value, nullptr);
        return reinterpret_cast<QorvObject*>(wrapper);
    }
    // Taken ahead of ChangeType so that date strings are read by ParseUniversalDate; one it cannot
    // read raises FormatException.
    if (target == SkarrowLoose::DateTimeClass() && value->klass == qorv_defaults.stringClass)
    {
        int64_t ticks = 0;
        if (!SkarrowLoose::ParseUniversalDate(qorv::codegen::StringView(reinterpret_cast<QorvString*>(value)),
                                              ticks))
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetFormatException("String was not recognized as a valid DateTime."));
        return SkarrowLoose::BoxDate(ticks, 1);
    }
    if (SkarrowLoose::IsConvertible(value))
        return SkarrowLoose::ChangeType(value, target);
    // A value that is not convertible can still become a string, but no other target remains
    // possible from here.
    if (target != qorv_defaults.stringClass)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetInvalidCastException("Specified cast is not valid."));
    // Formattable objects format themselves without a format; others give their ToString().
    return reinterpret_cast<QorvObject*>(qorv::corlib::NewString(qorv::corlib::FormatObject(value, u"")));
}
