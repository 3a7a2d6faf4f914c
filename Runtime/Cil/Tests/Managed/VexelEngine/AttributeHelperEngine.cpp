// VexelEngine.AttributeHelperEngine of the Cil tests: a class requires itself, no class requires
// nothing (an empty array), and asking about VexelEngine.Refusing throws. Mover disallows a second
// Mover and runs at order 42; asking Refusing for its order throws.
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "VexelEngine/AttributeHelperEngine.h"
#include "VexelEngine/AttributeHelperEngine.usages.h"

// Stands in for the engine's attribute lookups by comparing the bare name of the asked class with
// fixed strings, so no attribute data is read. The three entry points keep no state, and their
// answers depend on the type passed in alone. The first one resolves the class itself, while the
// other two share IsClassNamed.
extern "C" QorvArray* VexelEngine_AttributeHelperEngine_GetRequiredComponents(System_Type_t* klass,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AttributeHelperEngine_GetRequiredComponents);
    // Fetched before the null test because the empty array and the one-element array both need
    // System.Type as their element class.
    QorvClass* typeClass = QORV_CLASS("System.Type");
    if (klass == nullptr)
        return qorv::codegen::NewArray(typeClass, 0);
    QorvClass* asked = qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(klass));
    if (asked != nullptr && std::strcmp(qorv_class_get_name(asked), "Refusing") == 0)
        qorv::codegen::Throw(
            qorv::vm::Exception::GetInvalidOperationException("Refusing cannot be required"));
    QorvArray* required = qorv::codegen::NewArray(typeClass, 1);
    qorv::codegen::ArrayElement<System_Type_t*>(required, 0) = klass;
    return required;
}

namespace
{
// False for a null type and for a type without a class, so callers can pass on their argument
// untested.
bool IsClassNamed(System_Type_t* type, const char* name)
{
    if (type == nullptr)
        return false;
    QorvClass* asked = qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type));
    return asked != nullptr && std::strcmp(qorv_class_get_name(asked), name) == 0;
}
} // namespace

extern "C" System_Type_t*
VexelEngine_AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(System_Type_t* type,
                                                                            const QorvMethod* method)
{
    return IsClassNamed(type, "Mover") ? type : nullptr;
}

extern "C" int32_t VexelEngine_AttributeHelperEngine_GetDefaultExecutionOrderFor(System_Type_t* klass,
                                                                                 const QorvMethod* method)
{
    // The throwing name is tested before an order is chosen. A null klass fails both name tests
    // and ends with order 0, like a class of any other name.
    if (IsClassNamed(klass, "Refusing"))
        qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("no order for Refusing"));
    return IsClassNamed(klass, "Mover") ? 42 : 0;
}
