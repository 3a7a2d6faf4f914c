// System.ValueType: field-by-field equality and hash of boxed values. Fields of primitive types
// and strings are handled here; the values of any other field are handed back, boxed, for the
// managed caller to compare or hash.
#include <cmath>
#include <cstring>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::ValueType
{

namespace
{

bool IsInstanceField(const QorvField* field)
{
    return (field->type->attrs & kFieldAttributeStatic) == 0;
}

template <class T> T Read(QorvObject* object, const QorvField* field)
{
    T value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(object) + field->offset, sizeof(T));
    return value;
}

QorvObject* BoxField(QorvObject* object, const QorvField* field)
{
    return vm::Object::Box(vm::Class::FromType(field->type),
                           reinterpret_cast<uint8_t*>(object) + field->offset);
}

bool SameString(const QorvString* a, const QorvString* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->length != b->length)
        return false;
    return memcmp(a->chars, b->chars, static_cast<size_t>(a->length) * sizeof(char16_t)) == 0;
}

// Every primitive type of fixed size, and strings (the element types from Boolean to String).
bool IsComparedHere(const QorvField* field)
{
    return field->type->type >= kQorvTypeBoolean && field->type->type <= kQorvTypeString;
}

bool IsHashedHere(const QorvField* field)
{
    return field->type->type == kQorvTypeI4 || field->type->type == kQorvTypeString;
}

// A field that IsComparedHere.
bool SameValue(QorvObject* o1, QorvObject* o2, const QorvField* field)
{
    switch (field->type->type)
    {
    case kQorvTypeBoolean:
    case kQorvTypeI1:
    case kQorvTypeU1:
        return Read<uint8_t>(o1, field) == Read<uint8_t>(o2, field);
    case kQorvTypeChar:
    case kQorvTypeI2:
    case kQorvTypeU2:
        return Read<uint16_t>(o1, field) == Read<uint16_t>(o2, field);
    case kQorvTypeI4:
    case kQorvTypeU4:
        return Read<uint32_t>(o1, field) == Read<uint32_t>(o2, field);
    case kQorvTypeI8:
    case kQorvTypeU8:
        return Read<uint64_t>(o1, field) == Read<uint64_t>(o2, field);
    case kQorvTypeR4:
        return Read<float>(o1, field) == Read<float>(o2, field);
    case kQorvTypeR8:
        return Read<double>(o1, field) == Read<double>(o2, field);
    default:
        return SameString(Read<QorvString*>(o1, field), Read<QorvString*>(o2, field));
    }
}

// The `count` instance fields of the class that `handledHere` leaves out, boxed into a new object
// array: for each field in order, one box per object of `objects`. A box is referred to only from
// native locals until the array holds it, and the next allocation may collect it, so each goes
// into the array as soon as it is made.
QorvArray* BoxedFields(QorvClass* klass, int32_t count, bool (*handledHere)(const QorvField*),
                       QorvObject* const* objects, int32_t objectCount)
{
    QorvArray* boxes = vm::Array::NewFromElementClass(qorv_defaults.objectClass, count * objectCount);
    size_t next = 0;
    void* cursor = nullptr;
    while (QorvField* field = vm::Class::GetFields(klass, &cursor))
        if (IsInstanceField(field) && !handledHere(field))
            for (int32_t i = 0; i < objectCount; ++i)
                vm::Array::Element<QorvObject*>(boxes, next++) = BoxField(objects[i], field);
    return boxes;
}

} // namespace

bool InternalEquals(QorvObject* o1, QorvObject* o2, QorvArray** fields)
{
    if (o2 == nullptr)
        RaiseArgumentNull("that");
    QorvClass* klass = o1->klass;
    if (klass != o2->klass)
        return false;
    if (klass->enumType && ElementTypeOf(klass) == kQorvTypeI4)
        return *static_cast<int32_t*>(vm::Object::Unbox(o1)) == *static_cast<int32_t*>(vm::Object::Unbox(o2));
    *fields = nullptr;
    int32_t boxed = 0;
    void* cursor = nullptr;
    while (QorvField* field = vm::Class::GetFields(klass, &cursor))
    {
        if (!IsInstanceField(field))
            continue;
        if (!IsComparedHere(field))
            ++boxed;
        else if (!SameValue(o1, o2, field))
            return false;
    }
    if (boxed == 0)
        return true;
    QorvObject* const pair[] = {o1, o2};
    *fields = BoxedFields(klass, boxed, &IsComparedHere, pair, 2);
    return false;
}

int32_t InternalGetHashCode(QorvObject* o, QorvArray** fields)
{
    QorvClass* klass = o->klass;
    if (klass->fieldCount == 0)
        return vm::Object::GetHash(o);
    int32_t hash = 0;
    int32_t boxed = 0;
    void* cursor = nullptr;
    while (QorvField* field = vm::Class::GetFields(klass, &cursor))
    {
        if (!IsInstanceField(field))
            continue;
        if (field->type->type == kQorvTypeI4)
            hash ^= Read<int32_t>(o, field);
        else if (field->type->type == kQorvTypeString)
        {
            if (const QorvString* text = Read<QorvString*>(o, field))
                hash ^= vm::String::GetHash(text);
        }
        else
            ++boxed;
    }
    *fields = boxed == 0 ? nullptr : BoxedFields(klass, boxed, &IsHashedHere, &o, 1);
    return hash;
}

} // namespace qorv::icalls::mscorlib::System::ValueType
