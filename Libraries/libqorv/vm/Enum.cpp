#include "Libraries/libqorv/vm/Enum.h"
#include <cstring>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{

// Bytes of a constant of the underlying element type; 0 for types without enum constants.
size_t ConstantBytes(uint32_t elementType)
{
    switch (elementType)
    {
    case kQorvTypeI1:
    case kQorvTypeU1:
        return 1;
    case kQorvTypeChar:
    case kQorvTypeI2:
    case kQorvTypeU2:
        return 2;
    case kQorvTypeI4:
    case kQorvTypeU4:
        return 4;
    case kQorvTypeI8:
    case kQorvTypeU8:
        return 8;
    default:
        return 0;
    }
}

} // namespace

bool Enum::GetEnumValuesAndNames(QorvClass* enumClass, QorvArray** values, QorvArray** names)
{
    Class::Init(enumClass);
    QorvClass* source = enumClass->genericClass != nullptr
                            ? GenericClass::GetTypeDefinition(enumClass->genericClass)
                            : enumClass;
    Class::SetupFields(source);
    const int32_t count = source->fieldCount > 0 ? source->fieldCount - 1 : 0;
    *values = Array::NewFromElementClass(enumClass, count);
    *names = Array::NewFromElementClass(qorv_defaults.stringClass, count);
    const size_t bytes = ConstantBytes(enumClass->elementClass->byValueType->type);
    const uint32_t elementSize = Array::GetElementSize((*values)->object.klass);
    int32_t index = 0;
    for (uint16_t i = 0; i < source->fieldCount && index < count; ++i)
    {
        const QorvField& field = source->fields[i];
        if (strcmp(field.name, "value__") == 0)
            continue;
        Array::Element<QorvString*>(*names, index) = String::New(field.name);
        const uint8_t* data = Field::GetDefaultFieldValue(&field, nullptr);
        if (data != nullptr && bytes != 0 && bytes <= elementSize &&
            data + bytes <= MetadataCache::GetDefaultValueDataEnd())
            memcpy(Array::GetElementAddress(*values, elementSize, index), data, bytes);
        ++index;
    }
    return true;
}

} // namespace qorv::vm
