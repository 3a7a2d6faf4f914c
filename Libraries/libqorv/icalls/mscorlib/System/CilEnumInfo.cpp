// System.CilEnumInfo: the underlying type, values and names of an enumeration.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Enum.h"

namespace qorv::icalls::mscorlib::System::CilEnumInfo
{

namespace
{

// The record's layout: the underlying type, the value array, the name array.
struct EnumInfo
{
    QorvObject* underlyingType;
    QorvArray* values;
    QorvArray* names;
};

} // namespace

void get_enum_info(QorvObject* enumType, void* info)
{
    if (enumType == nullptr)
        RaiseArgumentNull("enumType");
    QorvClass* klass = ClassOf(enumType);
    if (klass == nullptr || !klass->enumType || klass->elementClass == nullptr)
        RaiseArgument("enumType", "Type provided must be an Enum.");
    auto* record = static_cast<EnumInfo*>(info);
    record->underlyingType = TypeObject(klass->elementClass);
    QorvArray* values = nullptr;
    QorvArray* names = nullptr;
    vm::Enum::GetEnumValuesAndNames(klass, &values, &names);
    record->values = values;
    record->names = names;
}

} // namespace qorv::icalls::mscorlib::System::CilEnumInfo
