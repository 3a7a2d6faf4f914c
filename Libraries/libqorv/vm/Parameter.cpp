/*
 * Looks up a parameter's declared default in the metadata and, on request, decodes it into a
 * managed object. GetDefaultValueObject builds on GetDefaultValue and passes its explicit-null
 * flag through, so a null result needs that flag to be understood.
 */
#include "Libraries/libqorv/vm/Parameter.h"
#include <vector>
#include "Libraries/libqorv/utils/BlobReader.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"

namespace qorv::vm
{

const uint8_t* Parameter::GetDefaultValue(const QorvMethod* method, const QorvParameter* parameter,
                                          const QorvType** type, bool* isExplicitlyNull)
{
    *isExplicitlyNull = false;
    const QorvParameterDefaultValue* record = MetadataCache::GetParameterDefaultValue(method, parameter);
    if (record == nullptr)
        return nullptr;
    *type = MetadataCache::GetTypeFromIndex(record->typeIndex);
    // An index of -1 marks a declared null; the type has already been reported by then.
    if (record->dataIndex == -1)
    {
        *isExplicitlyNull = true;
        return nullptr;
    }
    return MetadataCache::GetDefaultValueData(record->dataIndex);
}

QorvObject* Parameter::GetDefaultValueObject(const QorvMethod* method, const QorvParameter* parameter,
                                             bool* isExplicitlyNull)
{
    // Starts as null because GetDefaultValue leaves it untouched when there is no record.
    const QorvType* type = nullptr;
    const uint8_t* data = GetDefaultValue(method, parameter, &type, isExplicitlyNull);
    if (data == nullptr || type == nullptr)
        return nullptr;
    QorvClass* klass = Class::FromType(type);
    if (klass == nullptr)
        return nullptr;
    Class::Init(klass);
    const uint8_t* end = MetadataCache::GetDefaultValueDataEnd();
    // For reference types the decoder writes an object reference, not raw value bytes.
    if (!klass->valueType)
    {
        QorvObject* reference = nullptr;
        return BlobReader::GetConstantValueFromBlob(type->type, data, end, &reference) == 0 ? reference
                                                                                            : nullptr;
    }
    // Sized for the value without its header, for example 20 - 16 = 4 bytes, and at least 1 so
    // that data() points to real storage.
    std::vector<uint8_t> value(
        klass->instanceSize > kObjectHeaderSize ? klass->instanceSize - kObjectHeaderSize : 1);
    if (BlobReader::GetConstantValueFromBlob(type->type, data, end, value.data()) != 0)
        return nullptr;
    // Box copies the bytes, so the buffer may go away on return.
    return Object::Box(klass, value.data());
}

} // namespace qorv::vm
