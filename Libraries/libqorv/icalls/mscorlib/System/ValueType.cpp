// System.ValueType: field-by-field equality and hash of boxed values. Fields of primitive types
// and strings are handled here; the values of any other field are handed back, boxed, for the
// managed caller to compare or hash.
#include <cmath>
#include <cstring>
#include <vector>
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

QorvArray* ObjectArray(const std::vector<QorvObject*>& values)
{
    QorvArray* array =
        vm::Array::NewFromElementClass(qorv_defaults.objectClass, static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        vm::Array::Element<QorvObject*>(array, i) = values[i];
    return array;
}

bool SameString(const QorvString* a, const QorvString* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->length != b->length)
        return false;
    return memcmp(a->chars, b->chars, static_cast<size_t>(a->length) * sizeof(char16_t)) == 0;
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
    std::vector<QorvObject*> collected;
    void* cursor = nullptr;
    while (QorvField* field = vm::Class::GetFields(klass, &cursor))
    {
        if (!IsInstanceField(field))
            continue;
        bool equal = true;
        switch (field->type->type)
        {
        case kQorvTypeBoolean:
        case kQorvTypeI1:
        case kQorvTypeU1:
            equal = Read<uint8_t>(o1, field) == Read<uint8_t>(o2, field);
            break;
        case kQorvTypeChar:
        case kQorvTypeI2:
        case kQorvTypeU2:
            equal = Read<uint16_t>(o1, field) == Read<uint16_t>(o2, field);
            break;
        case kQorvTypeI4:
        case kQorvTypeU4:
            equal = Read<uint32_t>(o1, field) == Read<uint32_t>(o2, field);
            break;
        case kQorvTypeI8:
        case kQorvTypeU8:
            equal = Read<uint64_t>(o1, field) == Read<uint64_t>(o2, field);
            break;
        case kQorvTypeR4:
            equal = Read<float>(o1, field) == Read<float>(o2, field);
            break;
        case kQorvTypeR8:
            equal = Read<double>(o1, field) == Read<double>(o2, field);
            break;
        case kQorvTypeString:
            equal = SameString(Read<QorvString*>(o1, field), Read<QorvString*>(o2, field));
            break;
        default:
            collected.push_back(BoxField(o1, field));
            collected.push_back(BoxField(o2, field));
            break;
        }
        if (!equal)
            return false;
    }
    if (collected.empty())
        return true;
    *fields = ObjectArray(collected);
    return false;
}

int32_t InternalGetHashCode(QorvObject* o, QorvArray** fields)
{
    QorvClass* klass = o->klass;
    if (klass->fieldCount == 0)
        return vm::Object::GetHash(o);
    int32_t hash = 0;
    std::vector<QorvObject*> collected;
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
            collected.push_back(BoxField(o, field));
    }
    *fields = collected.empty() ? nullptr : ObjectArray(collected);
    return hash;
}

} // namespace qorv::icalls::mscorlib::System::ValueType
