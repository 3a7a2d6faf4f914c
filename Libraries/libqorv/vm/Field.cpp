#include "Libraries/libqorv/vm/Field.h"
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/utils/BlobReader.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Logging/LogAssert.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

bool Field::IsNormalStatic(const QorvField* field)
{
    return !IsInstance(field) && field->offset != kThreadStaticFieldOffset && !IsLiteral(field);
}

bool Field::IsThreadStatic(const QorvField* field)
{
    return !IsInstance(field) && field->offset == kThreadStaticFieldOffset && !IsLiteral(field);
}

bool Field::HasAttribute(const QorvField* field, QorvClass* attributeClass)
{
    return Reflection::HasAttribute(field->customAttributeIndex, attributeClass);
}

const uint8_t* Field::GetDefaultFieldValue(const QorvField* field, const QorvType** type)
{
    const QorvFieldDefaultValue* record = MetadataCache::GetFieldDefaultValue(field);
    if (record == nullptr)
        return nullptr;
    if (type != nullptr)
        *type = MetadataCache::GetTypeFromIndex(record->typeIndex);
    return record->dataIndex == -1 ? nullptr : MetadataCache::GetDefaultValueData(record->dataIndex);
}

const uint8_t* Field::GetInitialData(const QorvField* field)
{
    if (!(GetFlags(field) & (kFieldAttributeHasDefault | kFieldAttributeHasFieldRVA)))
        return nullptr;
    return GetDefaultFieldValue(field, nullptr);
}

void Field::SetValueRaw(const QorvType* type, void* destination, const void* source, bool dereference)
{
    if (type->byref)
    {
        memcpy(destination, &source, sizeof(void*));
        return;
    }
    auto copy = [&](size_t bytes)
    {
        if (source != nullptr)
            memcpy(destination, source, bytes);
        else
            memset(destination, 0, bytes);
    };
    switch (type->type)
    {
    case kQorvTypeBoolean:
    case kQorvTypeI1:
    case kQorvTypeU1:
        copy(1);
        return;
    case kQorvTypeChar:
    case kQorvTypeI2:
    case kQorvTypeU2:
        copy(2);
        return;
    case kQorvTypeI4:
    case kQorvTypeU4:
    case kQorvTypeR4:
        copy(4);
        return;
    case kQorvTypeI8:
    case kQorvTypeU8:
    case kQorvTypeR8:
        copy(8);
        return;
    case kQorvTypeI:
    case kQorvTypeU:
        copy(sizeof(void*));
        return;
    case kQorvTypeString:
    case kQorvTypePtr:
    case kQorvTypeClass:
    case kQorvTypeArray:
    case kQorvTypeFnPtr:
    case kQorvTypeObject:
    case kQorvTypeSzArray:
    {
        const void* word = source;
        if (dereference && source != nullptr)
            memcpy(&word, source, sizeof(void*));
        memcpy(destination, &word, sizeof(void*));
        return;
    }
    case kQorvTypeValueType:
    case kQorvTypeGenericInst:
    {
        QorvClass* klass = Class::FromType(type);
        if (klass == nullptr)
            return;
        if (!klass->valueType)
        {
            const void* word = source;
            if (dereference && source != nullptr)
                memcpy(&word, source, sizeof(void*));
            memcpy(destination, &word, sizeof(void*));
            return;
        }
        if (klass->enumType)
        {
            SetValueRaw(klass->elementClass->byValueType, destination, source, dereference);
            return;
        }
        copy(Class::GetValueSizeAndAlignment(klass, nullptr));
        return;
    }
    default:
        return; // VAR, MVAR, TYPEDBYREF and other codes have no value to copy
    }
}

void Field::GetValue(QorvObject* object, const QorvField* field, void* out)
{
    SetValueRaw(field->type, out, reinterpret_cast<uint8_t*>(object) + field->offset, true);
}

void Field::SetValue(QorvObject* object, const QorvField* field, const void* value)
{
    SetValueRaw(field->type, reinterpret_cast<uint8_t*>(object) + field->offset, value, false);
}

bool Field::GetDefaultValue(const QorvField* field, void* out)
{
    const QorvType* type = nullptr;
    const QorvFieldDefaultValue* record = MetadataCache::GetFieldDefaultValue(field);
    if (record == nullptr)
        return false;
    type = MetadataCache::GetTypeFromIndex(record->typeIndex);
    const uint8_t* data =
        record->dataIndex == -1 ? nullptr : MetadataCache::GetDefaultValueData(record->dataIndex);
    if (type == nullptr)
        return false;
    if (data == nullptr && type->type != kQorvTypeString)
    {
        // A null constant of a reference type.
        memset(out, 0, sizeof(void*));
        return true;
    }
    return BlobReader::GetConstantValueFromBlob(type->type, data, MetadataCache::GetDefaultValueDataEnd(),
                                                out) == 0;
}

void Field::StaticGetValue(const QorvField* field, void* out)
{
    if (IsLiteral(field))
    {
        GetDefaultValue(field, out);
        return;
    }
    Class::SetupFields(field->parent);
    if (field->offset == kThreadStaticFieldOffset)
    {
        SetValueRaw(field->type, out, nullptr, false);
        return;
    }
    SetValueRaw(field->type, out, static_cast<uint8_t*>(field->parent->staticFields) + field->offset, true);
}

bool Field::StaticSetValue(const QorvField* field, const void* value)
{
    const char* refusal = IsLiteral(field)                            ? "is a constant"
                          : field->offset == kThreadStaticFieldOffset ? "is thread-static"
                                                                      : nullptr;
    if (refusal != nullptr)
    {
        SK_LOG_ERROR(("The static field '" + std::string(field->name) + "' of '" +
                      Type::GetName(field->parent->byValueType, QorvTypeNameFormat::Plain) + "' " + refusal +
                      " and cannot be set.")
                         .c_str());
        return false;
    }
    Class::Init(field->parent);
    Runtime::ClassInit(field->parent);
    SetValueRaw(field->type, static_cast<uint8_t*>(field->parent->staticFields) + field->offset, value,
                false);
    return true;
}

QorvObject* Field::GetValueObject(const QorvField* field, QorvObject* object)
{
    QorvClass* klass = Class::FromType(field->type);
    if (klass == nullptr)
        return nullptr;
    Class::Init(klass);
    if (IsLiteral(field))
    {
        if (!klass->valueType)
        {
            QorvObject* reference = nullptr;
            GetDefaultValue(field, &reference);
            return reference;
        }
        std::vector<uint8_t> buffer(
            klass->instanceSize > kObjectHeaderSize ? klass->instanceSize - kObjectHeaderSize : 1);
        if (!GetDefaultValue(field, buffer.data()))
            return nullptr;
        return Object::Box(klass, buffer.data());
    }
    if (IsInstance(field))
        return Object::Box(klass, reinterpret_cast<uint8_t*>(object) + field->offset);
    if (field->offset == kThreadStaticFieldOffset)
        return nullptr;
    Class::Init(field->parent);
    Runtime::ClassInit(field->parent);
    return Object::Box(klass, static_cast<uint8_t*>(field->parent->staticFields) + field->offset);
}

} // namespace qorv::vm
