// System.Runtime.CompilerServices.RuntimeHelpers: where a string's characters start, and arrays
// filled from a field's constant data.
#include <cstddef>
#include <cstring>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/TypeRecords.h"

namespace qorv::icalls::mscorlib::System::Runtime::CompilerServices::RuntimeHelpers
{

int32_t get_OffsetToStringData()
{
    return static_cast<int32_t>(offsetof(QorvString, chars));
}

// Copies the field's data (element size × length bytes) into an array of values without references.
void InitializeArray(QorvArray* array, void* fieldHandle)
{
    if (array == nullptr)
        RaiseArgumentNull("array");
    const auto* field = fieldHandle == nullptr ? nullptr : *static_cast<const QorvField* const*>(fieldHandle);
    if (field == nullptr)
        RaiseArgumentNull("field_handle");
    const QorvClass* arrayClass = array->object.klass;
    QorvClass* element = arrayClass->elementClass;
    if (element != nullptr && element->enumType && element->elementClass != nullptr)
        element = element->elementClass;
    if (element != nullptr)
        vm::Class::Init(element);
    if (element == nullptr || !element->valueType || element->hasReferences)
        RaiseArgument("array", "Cannot initialize array containing references");
    if (!(vm::Field::GetFlags(field) & kFieldAttributeHasFieldRVA))
        RaiseArgument("field_handle", "Field doesn't have an RVA");
    const uint8_t* data = vm::Field::GetInitialData(field);
    const size_t bytes = static_cast<size_t>(vm::Array::GetElementSize(arrayClass)) * array->maxLength;
    if (data != nullptr && bytes != 0)
        std::memcpy(vm::Array::GetFirstElementAddress(array), data, bytes);
}

} // namespace qorv::icalls::mscorlib::System::Runtime::CompilerServices::RuntimeHelpers
