// Skarrow.ValueSerializer, SerializerContext and SerializerSettings (ValueSerializer.decl): the
// entry points over the reader and writer of JsonText.h, and the conversions between plain-value
// trees and typed objects, which walk the runtime's class records (fields by name and offset).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/JsonText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SerializerContext.h"
#include "Skarrow/SerializerSettings.h"
#include "Skarrow/ValueSerializer.h"
#include "Skarrow/ValueSerializer.usages.h"

namespace
{
using ObjectList = System_Collections_Generic_List_1_Object_t;
using ObjectListOps = qorv::corlib::ListOps<ObjectList, QorvObject*>;
using ObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, QorvString*, QorvObject*>;

// The writer's buffer when no starting capacity is set.
constexpr int32_t kDefaultStartingCapacity = 256;
// ECMA-335's NotSerialized field attribute.
constexpr uint32_t kFieldAttributeNotSerialized = 0x0080;

using qorv::vm::Class;
using qorv::vm::Field;

[[noreturn]] void RaiseInvalidCast(QorvClass* target, const char* what)
{
    std::string message = "The value serializer cannot convert ";
    message += what;
    message += " to ";
    message += Class::GetNamespace(target);
    message += ".";
    message += Class::GetName(target);
    message += ".";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(message.c_str()));
}

[[noreturn]] void RaiseTooDeep()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
        "The value serializer met a value nested deeper than 256 levels."));
}

bool InNamespace(QorvClass* klass, const char* name)
{
    return std::strcmp(Class::GetNamespace(klass), name) == 0;
}

// The closed List<T> and Dictionary<TKey, TValue> of the core library, told by their fields.
bool IsListClass(QorvClass* klass)
{
    return InNamespace(klass, "System.Collections.Generic") &&
           Class::GetFieldFromName(klass, "_items") != nullptr &&
           Class::GetFieldFromName(klass, "_size") != nullptr;
}

bool IsDictionaryClass(QorvClass* klass)
{
    return InNamespace(klass, "System.Collections.Generic") &&
           Class::GetFieldFromName(klass, "_keys") != nullptr &&
           Class::GetFieldFromName(klass, "_values") != nullptr;
}

QorvClass* FieldClass(QorvField* field)
{
    return Class::FromType(Field::GetType(field));
}

// The element class of an array-typed field (`_items`, `_keys`, `_values`).
QorvClass* ArrayFieldElement(QorvClass* klass, const char* name)
{
    return Class::GetElementClass(FieldClass(Class::GetFieldFromName(klass, name)));
}

template <class T> T& FieldAt(QorvObject* object, QorvClass* klass, const char* name)
{
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) +
                                 Field::GetOffset(Class::GetFieldFromName(klass, name)));
}

bool Serialized(QorvField* field)
{
    const uint32_t flags = Field::GetFlags(field);
    return Field::IsInstance(field) && !Field::IsLiteral(field) &&
           (flags & kFieldAttributeNotSerialized) == 0;
}

// The class and its bases, the root first, without System.Object and System.ValueType.
template <class Visit> void ForEachSerializedField(QorvClass* klass, Visit&& visit)
{
    QorvClass* chain[256];
    int32_t depth = 0;
    for (QorvClass* c = klass; c != nullptr && depth < 256; c = Class::GetParent(c))
        chain[depth++] = c;
    for (int32_t i = depth - 1; i >= 0; --i)
    {
        void* cursor = nullptr;
        while (QorvField* field = Class::GetFields(chain[i], &cursor))
            if (Field::GetParent(field) == chain[i] && Serialized(field))
                visit(field);
    }
}

struct Conversion
{
    SkarrowJson::PlainClasses plain;
    QorvClass* object;
    bool writeNulls;

    bool IsSignedInteger(QorvClass* k) const
    {
        return k == plain.int64 || k == plain.int32 || k == plain.int16 || k == plain.sbyte;
    }
    bool IsUnsignedInteger(QorvClass* k) const
    {
        return k == plain.uint64 || k == plain.uint32 || k == plain.uint16 || k == plain.byte;
    }
    bool IsReal(QorvClass* k) const { return k == plain.doubleClass || k == plain.single; }

    // --- Plain value to typed object ---------------------------------------------------------

    // The boxed number as a whole number; false when it has a fraction or is not a number.
    bool WholeNumber(QorvObject* value, int64_t& signedValue, uint64_t& unsignedValue, bool& isUnsigned) const
    {
        QorvClass* k = value->klass;
        void* data = qorv::vm::Object::Unbox(value);
        isUnsigned = false;
        if (k == plain.int64)
            signedValue = *static_cast<int64_t*>(data);
        else if (k == plain.int32)
            signedValue = *static_cast<int32_t*>(data);
        else if (k == plain.int16)
            signedValue = *static_cast<int16_t*>(data);
        else if (k == plain.sbyte)
            signedValue = *static_cast<int8_t*>(data);
        else if (k == plain.byte)
            signedValue = *static_cast<uint8_t*>(data);
        else if (k == plain.uint16)
            signedValue = *static_cast<uint16_t*>(data);
        else if (k == plain.uint32)
            signedValue = *static_cast<uint32_t*>(data);
        else if (k == plain.uint64)
        {
            unsignedValue = *static_cast<uint64_t*>(data);
            isUnsigned = unsignedValue > uint64_t(INT64_MAX);
            signedValue = int64_t(unsignedValue);
        }
        else if (IsReal(value->klass))
        {
            const double real =
                k == plain.doubleClass ? *static_cast<double*>(data) : *static_cast<float*>(data);
            if (!std::isfinite(real) || std::floor(real) != real)
                return false;
            if (real < -9.2233720368547758e18 || real >= 9.2233720368547758e18)
                qorv::vm::Exception::Raise(
                    qorv::vm::Exception::GetOverflowException("The number is out of range."));
            signedValue = int64_t(real);
        }
        else
            return false;
        if (!isUnsigned)
            unsignedValue = uint64_t(signedValue);
        return true;
    }

    QorvObject* Integer(QorvObject* value, QorvClass* target, int64_t low, uint64_t high, size_t size) const
    {
        int64_t s = 0;
        uint64_t u = 0;
        bool isUnsigned = false;
        if (!WholeNumber(value, s, u, isUnsigned))
            RaiseInvalidCast(target, "a value that is not a whole number");
        const bool fits = isUnsigned ? u <= high : (s >= low && (s < 0 || uint64_t(s) <= high));
        if (!fits)
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetOverflowException("The number is out of range."));
        uint8_t bytes[8] = {};
        std::memcpy(bytes, &u, size);
        return qorv::vm::Object::Box(target, bytes);
    }

    QorvObject* Primitive(QorvObject* value, QorvClass* target) const
    {
        if (target == plain.boolean)
        {
            if (value->klass != plain.boolean)
                RaiseInvalidCast(target, "a value that is not true or false");
            return value;
        }
        if (target == plain.int64)
            return Integer(value, target, INT64_MIN, INT64_MAX, 8);
        if (target == plain.int32)
            return Integer(value, target, INT32_MIN, INT32_MAX, 4);
        if (target == plain.int16)
            return Integer(value, target, INT16_MIN, INT16_MAX, 2);
        if (target == plain.sbyte)
            return Integer(value, target, INT8_MIN, INT8_MAX, 1);
        if (target == plain.uint64)
            return Integer(value, target, 0, UINT64_MAX, 8);
        if (target == plain.uint32)
            return Integer(value, target, 0, UINT32_MAX, 4);
        if (target == plain.uint16)
            return Integer(value, target, 0, UINT16_MAX, 2);
        if (target == plain.byte)
            return Integer(value, target, 0, UINT8_MAX, 1);
        if (target == plain.doubleClass || target == plain.single)
        {
            double real = 0;
            void* data = qorv::vm::Object::Unbox(value);
            if (value->klass == plain.doubleClass)
                real = *static_cast<double*>(data);
            else if (value->klass == plain.single)
                real = *static_cast<float*>(data);
            else
            {
                int64_t s = 0;
                uint64_t u = 0;
                bool isUnsigned = false;
                if (!(IsSignedInteger(value->klass) || IsUnsignedInteger(value->klass)) ||
                    !WholeNumber(value, s, u, isUnsigned))
                    RaiseInvalidCast(target, "a value that is not a number");
                real = isUnsigned ? double(u) : double(s);
            }
            return target == plain.doubleClass ? qorv::codegen::Box(target, real)
                                               : qorv::codegen::Box(target, float(real));
        }
        if (target == plain.charClass)
        {
            if (value->klass != plain.string || reinterpret_cast<QorvString*>(value)->length != 1)
                RaiseInvalidCast(target, "a value that is not a text of one character");
            return qorv::codegen::Box(target,
                                      qorv::codegen::StringView(reinterpret_cast<QorvString*>(value))[0]);
        }
        return nullptr;
    }

    QorvObject* Enumeration(QorvObject* value, QorvClass* target) const
    {
        int64_t s = 0;
        uint64_t u = 0;
        bool isUnsigned = false;
        if (!WholeNumber(value, s, u, isUnsigned))
            RaiseInvalidCast(target, "a value that is not a whole number");
        uint8_t bytes[8] = {};
        std::memcpy(bytes, &u, std::min<size_t>(Class::GetValueSize(target), sizeof(bytes)));
        return qorv::vm::Object::Box(target, bytes);
    }

    // A sequence's items and count: a List<object> or an object array.
    bool Sequence(QorvObject* value, QorvArray*& items, int32_t& count) const
    {
        if (value->klass == plain.list)
        {
            items = reinterpret_cast<ObjectList*>(value)->_items;
            count = reinterpret_cast<ObjectList*>(value)->_size;
            return true;
        }
        if (value->klass == plain.objects)
        {
            items = reinterpret_cast<QorvArray*>(value);
            count = qorv::codegen::ArrayLength(items);
            return true;
        }
        return false;
    }

    // Stores a converted element or field value at `address`.
    static void Store(QorvClass* klass, void* address, QorvObject* converted)
    {
        if (Class::IsValueType(klass))
        {
            if (converted != nullptr)
                std::memcpy(address, qorv::vm::Object::Unbox(converted), Class::GetValueSize(klass));
        }
        else
            *static_cast<QorvObject**>(address) = converted;
    }

    QorvArray* FillArray(QorvObject* value, QorvClass* element, int32_t depth, bool strict) const
    {
        QorvArray* items = nullptr;
        int32_t count = 0;
        if (!Sequence(value, items, count))
            RaiseInvalidCast(Class::GetArrayClass(element, 1), "a value that is not a list");
        QorvArray* array = qorv::vm::Array::NewFromElementClass(element, count);
        const uint32_t size = qorv::vm::Array::GetElementSize(array->object.klass);
        for (int32_t i = 0; i < count; ++i)
        {
            QorvObject* converted = Convert(qorv::codegen::ArrayElement<QorvObject*>(items, i), element,
                                            nullptr, depth + 1, strict);
            Store(element, qorv::vm::Array::GetElementAddress(array, size, size_t(i)), converted);
        }
        return array;
    }

    QorvObject* Convert(QorvObject* value, QorvClass* target, QorvObject* existing, int32_t depth,
                        bool strict) const
    {
        if (depth > SkarrowJson::kMaxDepth)
            RaiseTooDeep();
        if (target == object || value == nullptr)
            return value;
        if (Class::IsNullable(target))
            target = Class::GetNullableArgument(target);
        if (target == plain.string)
        {
            if (value->klass != plain.string)
                RaiseInvalidCast(target, "a value that is not a text");
            return value;
        }
        if (Class::IsEnum(target))
            return Enumeration(value, target);
        if (QorvObject* primitive = Primitive(value, target))
            return primitive;
        if (target->rank == 1 && Class::GetElementClass(target) != nullptr)
            return reinterpret_cast<QorvObject*>(
                FillArray(value, Class::GetElementClass(target), depth, strict));
        if (IsListClass(target))
        {
            QorvClass* element = ArrayFieldElement(target, "_items");
            QorvArray* items = FillArray(value, element, depth, strict);
            QorvObject* list =
                existing != nullptr && existing->klass == target ? existing : qorv::vm::Object::New(target);
            FieldAt<QorvArray*>(list, target, "_items") = items;
            FieldAt<int32_t>(list, target, "_size") = qorv::codegen::ArrayLength(items);
            ++FieldAt<int32_t>(list, target, "_version");
            return list;
        }
        if (value->klass != plain.map)
            RaiseInvalidCast(target, "a value that is not a map");
        auto* map = reinterpret_cast<ObjectMap*>(value);
        if (IsDictionaryClass(target))
            return Dictionary(map, target, existing, depth, strict);
        if (Class::IsAbstract(target) || Class::IsInterface(target))
            RaiseInvalidCast(target, "a map");
        return Record(map, target, existing, depth, strict);
    }

    QorvObject* Dictionary(ObjectMap* map, QorvClass* target, QorvObject* existing, int32_t depth,
                           bool strict) const
    {
        QorvClass* element = ArrayFieldElement(target, "_values");
        if (ArrayFieldElement(target, "_keys") != plain.string || Class::IsValueType(element))
            RaiseInvalidCast(target, "a map (only maps keyed by text with reference values are converted)");
        auto* result = existing != nullptr && existing->klass == target
                           ? reinterpret_cast<ObjectMap*>(existing)
                           : ObjectMapOps::New(target, 0, nullptr);
        // A copy of the entries: a conversion step never changes the source map, but the target
        // may be the same object.
        ObjectMapOps::ForEach(
            map, [&](QorvString* key, QorvObject* item)
            { ObjectMapOps::Set(result, key, Convert(item, element, nullptr, depth + 1, strict)); });
        return reinterpret_cast<QorvObject*>(result);
    }

    // A new object (its parameterless constructor run when it has one) or the existing one, its
    // fields set from the map's entries of the same names.
    QorvObject* Record(ObjectMap* map, QorvClass* target, QorvObject* existing, int32_t depth,
                       bool strict) const
    {
        QorvObject* record = existing;
        if (record == nullptr || !Class::IsAssignableFrom(target, record->klass) ||
            Class::IsValueType(target))
        {
            record = qorv::vm::Object::New(target);
            if (!Class::IsValueType(target))
                if (const QorvMethod* ctor = Class::GetMethodFromName(target, ".ctor", 0))
                {
                    QorvException* raised = nullptr;
                    qorv::vm::Runtime::Invoke(ctor, record, nullptr, &raised);
                    if (raised != nullptr)
                        qorv::vm::Exception::Raise(raised);
                }
        }
        QorvClass* klass = record->klass;
        if (strict)
            ObjectMapOps::ForEach(map,
                                  [&](QorvString* key, QorvObject*)
                                  {
                                      bool named = false;
                                      const std::u16string_view name = qorv::codegen::StringView(key);
                                      ForEachSerializedField(klass, [&](QorvField* field)
                                                             { named = named || NameIs(field, name); });
                                      if (!named)
                                          RaiseInvalidCast(target, "a map with a key that names no field");
                                  });
        ForEachSerializedField(
            klass,
            [&](QorvField* field)
            {
                QorvObject* item = nullptr;
                if (!ObjectMapOps::TryGetValue(map, qorv::codegen::NewString(Field::GetName(field)), &item))
                    return;
                QorvClass* fieldClass = FieldClass(field);
                QorvObject* converted = Convert(item, fieldClass, nullptr, depth + 1, strict);
                Store(fieldClass, reinterpret_cast<uint8_t*>(record) + Field::GetOffset(field), converted);
            });
        return record;
    }

    static bool NameIs(QorvField* field, std::u16string_view name)
    {
        const char* own = Field::GetName(field);
        const size_t length = std::strlen(own);
        if (length != name.size())
            return false;
        for (size_t i = 0; i < length; ++i)
            if (char16_t(uint8_t(own[i])) != name[i])
                return false;
        return true;
    }

    // --- Typed object to plain value ---------------------------------------------------------

    QorvObject* Plain(QorvObject* value, int32_t depth) const
    {
        if (depth > SkarrowJson::kMaxDepth)
            RaiseTooDeep();
        if (value == nullptr)
            return nullptr;
        QorvClass* k = value->klass;
        if (k == plain.string || k == plain.boolean || k == plain.int64 || k == plain.doubleClass)
            return value;
        if (k == plain.charClass)
        {
            const char16_t c = qorv::codegen::Unbox<char16_t>(value, k);
            return reinterpret_cast<QorvObject*>(qorv::vm::String::NewUtf16(&c, 1));
        }
        if (IsSignedInteger(k) || IsUnsignedInteger(k) || Class::IsEnum(k))
        {
            int64_t s = 0;
            uint64_t u = 0;
            bool isUnsigned = false;
            if (Class::IsEnum(k))
            {
                uint8_t bytes[8] = {};
                std::memcpy(bytes, qorv::vm::Object::Unbox(value),
                            std::min<size_t>(Class::GetValueSize(k), 8));
                std::memcpy(&s, bytes, 8);
                return qorv::codegen::Box(plain.int64, s);
            }
            WholeNumber(value, s, u, isUnsigned);
            return isUnsigned ? value : qorv::codegen::Box(plain.int64, s);
        }
        if (k == plain.single)
            return qorv::codegen::Box(plain.doubleClass, double(qorv::codegen::Unbox<float>(value, k)));
        if (k->rank == 1 && Class::GetElementClass(k) != nullptr)
        {
            auto* array = reinterpret_cast<QorvArray*>(value);
            return PlainSequence(array, qorv::codegen::ArrayLength(array), Class::GetElementClass(k), depth);
        }
        if (IsListClass(k))
            return PlainSequence(FieldAt<QorvArray*>(value, k, "_items"), FieldAt<int32_t>(value, k, "_size"),
                                 ArrayFieldElement(k, "_items"), depth);
        if (IsDictionaryClass(k))
        {
            if (ArrayFieldElement(k, "_keys") != plain.string ||
                Class::IsValueType(ArrayFieldElement(k, "_values")))
                RaiseInvalidCast(plain.map, "a map that is not keyed by text with reference values");
            ObjectMap* result = ObjectMapOps::New(plain.map, 0, nullptr);
            ObjectMapOps::ForEach(reinterpret_cast<ObjectMap*>(value), [&](QorvString* key, QorvObject* item)
                                  { ObjectMapOps::Set(result, key, Plain(item, depth + 1)); });
            return reinterpret_cast<QorvObject*>(result);
        }
        if (Class::IsAbstract(k) && !Class::IsValueType(k))
            RaiseInvalidCast(plain.map, "an object of an abstract class");
        ObjectMap* result = ObjectMapOps::New(plain.map, 0, nullptr);
        ForEachSerializedField(
            k,
            [&](QorvField* field)
            {
                QorvObject* item = Field::GetValueObject(field, value);
                if (item == nullptr && !writeNulls)
                    return;
                QorvClass* fieldClass = FieldClass(field);
                if (fieldClass == plain.int64 || fieldClass == plain.doubleClass ||
                    fieldClass == plain.string || fieldClass == plain.boolean || item == nullptr)
                    ObjectMapOps::Set(result, qorv::codegen::NewString(Field::GetName(field)), item);
                else
                    ObjectMapOps::Set(result, qorv::codegen::NewString(Field::GetName(field)),
                                      Plain(item, depth + 1));
            });
        return reinterpret_cast<QorvObject*>(result);
    }

    QorvObject* PlainSequence(QorvArray* items, int32_t count, QorvClass* element, int32_t depth) const
    {
        ObjectList* result = ObjectListOps::New(plain.list, count);
        const bool valueType = Class::IsValueType(element);
        const uint32_t size = items != nullptr ? qorv::vm::Array::GetElementSize(items->object.klass) : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            void* address = qorv::vm::Array::GetElementAddress(items, size, size_t(i));
            QorvObject* item =
                valueType ? qorv::vm::Object::Box(element, address) : *static_cast<QorvObject**>(address);
            ObjectListOps::Add(result, Plain(item, depth + 1));
        }
        return reinterpret_cast<QorvObject*>(result);
    }
};
} // namespace

// --- SerializerSettings ---------------------------------------------------------------------------

extern "C" bool Skarrow_SerializerSettings_get_WriteNulls(Skarrow_SerializerSettings_t* self,
                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->writeNulls;
}

extern "C" void Skarrow_SerializerSettings_set_WriteNulls(Skarrow_SerializerSettings_t* self, bool value,
                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->writeNulls = value;
}

extern "C" bool Skarrow_SerializerSettings_get_Indent(Skarrow_SerializerSettings_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->indent;
}

extern "C" void Skarrow_SerializerSettings_set_Indent(Skarrow_SerializerSettings_t* self, bool value,
                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->indent = value;
}

// --- SerializerContext ----------------------------------------------------------------------------

extern "C" void Skarrow_SerializerContext_ctor(Skarrow_SerializerContext_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->nesting = 0;
    self->pending = nullptr;
}

extern "C" int32_t Skarrow_SerializerContext_get_Nesting(Skarrow_SerializerContext_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->nesting;
}

extern "C" void Skarrow_SerializerContext_Enter(Skarrow_SerializerContext_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->nesting;
}

// The pending work is script code: it is taken off the context before it runs, and work it adds
// runs at once (the nesting is 0 again).
extern "C" void Skarrow_SerializerContext_Leave(Skarrow_SerializerContext_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->nesting > 0)
        --self->nesting;
    if (self->nesting != 0 || self->pending == nullptr)
        return;
    System_Action_t* work = self->pending;
    self->pending = nullptr;
    SkarrowCallbacks::SafeInvoke<void>(work);
}

extern "C" void Skarrow_SerializerContext_AddPending(Skarrow_SerializerContext_t* self, System_Action_t* work,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (work == nullptr)
        return;
    if (self->nesting == 0)
    {
        SkarrowCallbacks::SafeInvoke<void>(work);
        return;
    }
    self->pending = reinterpret_cast<System_Action_t*>(qorv::codegen::CombineDelegates(
        reinterpret_cast<QorvDelegate*>(self->pending), reinterpret_cast<QorvDelegate*>(work)));
}

// --- ValueSerializer ------------------------------------------------------------------------------

namespace
{
// The plain values' classes: the two closed collections the body names, the rest the core
// library's.
SkarrowJson::PlainClasses PlainClassesWith(QorvClass* list, QorvClass* map)
{
    return SkarrowJson::PlainClasses{list,
                                     map,
                                     qorv::vm::Class::GetArrayClass(qorv_defaults.objectClass, 1),
                                     qorv_defaults.stringClass,
                                     qorv_defaults.booleanClass,
                                     qorv_defaults.int64Class,
                                     qorv_defaults.doubleClass,
                                     qorv_defaults.singleClass,
                                     qorv_defaults.int32Class,
                                     qorv_defaults.int16Class,
                                     qorv_defaults.sbyteClass,
                                     qorv_defaults.byteClass,
                                     qorv_defaults.uint16Class,
                                     qorv_defaults.uint32Class,
                                     qorv_defaults.uint64Class,
                                     qorv_defaults.charClass};
}
} // namespace

extern "C" QorvString* Skarrow_ValueSerializer_get_LastText(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_get_LastText);
    return Skarrow_ValueSerializer_ThreadStatics(QORV_CLASS("Skarrow.ValueSerializer"))->lastText;
}

// -1 also before the thread's first Parse.
extern "C" int32_t Skarrow_ValueSerializer_get_LastPosition(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_get_LastPosition);
    auto* state = Skarrow_ValueSerializer_ThreadStatics(QORV_CLASS("Skarrow.ValueSerializer"));
    return state->parsedOnce ? state->lastPosition : -1;
}

extern "C" int32_t Skarrow_ValueSerializer_get_StartingCapacity(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_get_StartingCapacity);
    const int32_t capacity =
        Skarrow_ValueSerializer_Statics(QORV_CLASS("Skarrow.ValueSerializer"))->startingCapacity;
    return capacity > 0 ? capacity : kDefaultStartingCapacity;
}

extern "C" void Skarrow_ValueSerializer_set_StartingCapacity(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_set_StartingCapacity);
    if (value < 0)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("value", "The capacity is negative."));
    Skarrow_ValueSerializer_Statics(QORV_CLASS("Skarrow.ValueSerializer"))->startingCapacity = value;
}

extern "C" Skarrow_SerializerSettings_t* Skarrow_ValueSerializer_get_Settings(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_get_Settings);
    auto* statics = Skarrow_ValueSerializer_Statics(QORV_CLASS("Skarrow.ValueSerializer"));
    if (statics->settings == nullptr)
    {
        auto* made =
            qorv::codegen::New<Skarrow_SerializerSettings_t>(QORV_CLASS("Skarrow.SerializerSettings"));
        Skarrow_SerializerSettings_ctor(made, QORV_METHOD("Skarrow.SerializerSettings::.ctor"));
        statics->settings = made;
    }
    return statics->settings;
}

extern "C" void Skarrow_ValueSerializer_set_Settings(Skarrow_SerializerSettings_t* value,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_set_Settings);
    Skarrow_ValueSerializer_Statics(QORV_CLASS("Skarrow.ValueSerializer"))->settings = value;
}

extern "C" QorvObject* Skarrow_ValueSerializer_Parse(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_Parse);
    auto* state = Skarrow_ValueSerializer_ThreadStatics(QORV_CLASS("Skarrow.ValueSerializer"));
    state->lastText = text;
    state->parsedOnce = true;
    state->lastPosition = -1;
    if (text == nullptr)
        return nullptr;
    int32_t failPosition = -1;
    QorvObject* tree = SkarrowJson::Read(
        qorv::codegen::StringView(text),
        PlainClassesWith(QORV_CLASS("System.Collections.Generic.List<System.Object>"),
                         QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>")),
        failPosition);
    state = Skarrow_ValueSerializer_ThreadStatics(QORV_CLASS("Skarrow.ValueSerializer"));
    state->lastPosition = failPosition;
    return failPosition >= 0 ? nullptr : tree;
}

extern "C" QorvString* Skarrow_ValueSerializer_WriteText(QorvObject* tree, Skarrow_SerializerContext_t*,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_WriteText);
    std::u16string text;
    text.reserve(size_t(Skarrow_ValueSerializer_get_StartingCapacity(
        QORV_METHOD("Skarrow.ValueSerializer::get_StartingCapacity"))));
    Skarrow_SerializerSettings_t* settings =
        Skarrow_ValueSerializer_get_Settings(QORV_METHOD("Skarrow.ValueSerializer::get_Settings"));
    if (!SkarrowJson::Write(
            tree,
            PlainClassesWith(
                QORV_CLASS("System.Collections.Generic.List<System.Object>"),
                QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>")),
            settings != nullptr && settings->indent, text))
        return nullptr;
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

extern "C" QorvObject* Skarrow_ValueSerializer_ConvertValue(QorvObject* value, System_Type_t* targetType,
                                                            QorvObject* existing,
                                                            Skarrow_SerializerContext_t* context, bool strict,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_ConvertValue);
    QorvClass* target = qorv_class_from_system_type(
        reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(targetType)));
    const Conversion conversion{
        PlainClassesWith(QORV_CLASS("System.Collections.Generic.List<System.Object>"),
                         QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>")),
        qorv_defaults.objectClass, false};
    return conversion.Convert(value, target, existing, context != nullptr ? context->nesting : 0, strict);
}

extern "C" QorvObject* Skarrow_ValueSerializer_ToPlainValue(QorvObject* value,
                                                            Skarrow_SerializerContext_t* context,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_ToPlainValue);
    Skarrow_SerializerSettings_t* settings =
        Skarrow_ValueSerializer_get_Settings(QORV_METHOD("Skarrow.ValueSerializer::get_Settings"));
    const Conversion conversion{
        PlainClassesWith(QORV_CLASS("System.Collections.Generic.List<System.Object>"),
                         QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>")),
        qorv_defaults.objectClass, settings != nullptr && settings->writeNulls};
    return conversion.Plain(value, context != nullptr ? context->nesting : 0);
}

extern "C" QorvString* Skarrow_ValueSerializer_Serialize(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_Serialize);
    auto* context = qorv::codegen::New<Skarrow_SerializerContext_t>(QORV_CLASS("Skarrow.SerializerContext"));
    Skarrow_SerializerContext_ctor(context, QORV_METHOD("Skarrow.SerializerContext::.ctor"));
    Skarrow_SerializerContext_Enter(context, QORV_METHOD("Skarrow.SerializerContext::Enter"));
    QorvObject* tree = Skarrow_ValueSerializer_ToPlainValue(
        value, context, QORV_METHOD("Skarrow.ValueSerializer::ToPlainValue"));
    QorvString* text =
        Skarrow_ValueSerializer_WriteText(tree, context, QORV_METHOD("Skarrow.ValueSerializer::WriteText"));
    Skarrow_SerializerContext_Leave(context, QORV_METHOD("Skarrow.SerializerContext::Leave"));
    return text;
}

extern "C" QorvObject* Skarrow_ValueSerializer_Deserialize(QorvString* text, System_Type_t* targetType,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_Deserialize);
    auto* context = qorv::codegen::New<Skarrow_SerializerContext_t>(QORV_CLASS("Skarrow.SerializerContext"));
    Skarrow_SerializerContext_ctor(context, QORV_METHOD("Skarrow.SerializerContext::.ctor"));
    QorvObject* tree = Skarrow_ValueSerializer_Parse(text, QORV_METHOD("Skarrow.ValueSerializer::Parse"));
    if (tree == nullptr)
        return nullptr;
    Skarrow_SerializerContext_Enter(context, QORV_METHOD("Skarrow.SerializerContext::Enter"));
    QorvObject* result = Skarrow_ValueSerializer_ConvertValue(
        tree, targetType, nullptr, context, false, QORV_METHOD("Skarrow.ValueSerializer::ConvertValue"));
    Skarrow_SerializerContext_Leave(context, QORV_METHOD("Skarrow.SerializerContext::Leave"));
    return result;
}
