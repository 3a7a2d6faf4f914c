/*
 * Lets a stored class id be read into a type pointer field: one template covers four integer
 * widths, and the registration call installs it under each stored type name.
 */
#include "Runtime/SerializedFile/ClassIDTypeConversions.h"
#include <cstring>
#include <type_traits>
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"

namespace
{
template <class Stored> bool ConvertClassIDToType(void* destination, TypeTreeConvertingReader& reader)
{
    const Stored stored = reader.ReadCurrentValue<Stored>();
    using Unsigned = std::make_unsigned_t<Stored>;
    const RTTI* type = nullptr;
    TypeManager* types = GetTypeManagerPtr();
    // The outer cast matters for 16-bit ids: ~ promotes to int and yields -1, which never equals
    // 65535, so null ids would be missed.
    if (types != nullptr && Unsigned(stored) != Unsigned(~Unsigned(0)))
    {
        const int32_t classID = int32_t(stored);
        type = types->FindTypeByPersistentID(classID);
        if (type == nullptr)
            type = types->GetUnregisteredType(classID);
    }
    // The destination is untyped memory, so the pointer is copied in bytewise.
    std::memcpy(destination, &type, sizeof(type));
    return true;
}
} // namespace

void RegisterClassIDTypeTreeConversions()
{
    RegisterTypeTreeConversion("SInt16", "Type*", &ConvertClassIDToType<int16_t>);
    RegisterTypeTreeConversion("UInt16", "Type*", &ConvertClassIDToType<uint16_t>);
    RegisterTypeTreeConversion("int", "Type*", &ConvertClassIDToType<int32_t>);
    RegisterTypeTreeConversion("unsigned int", "Type*", &ConvertClassIDToType<uint32_t>);
}
