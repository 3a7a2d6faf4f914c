// System.CilCustomAttrs: the custom attributes of any reflection object.
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"

namespace qorv::icalls::mscorlib::System::CilCustomAttrs
{

// The provider's attribute objects, only the instances of the attribute type when one is given.
QorvArray* GetCustomAttributesInternal(QorvObject* provider, QorvObject* attributeType, bool)
{
    if (provider == nullptr)
        RaiseArgumentNull("obj");
    std::vector<QorvObject*> found;
    QorvClass* wanted = attributeType == nullptr ? nullptr : ClassOf(attributeType);
    if (const QorvCustomAttributesCache* cache = vm::Reflection::GetCustomAttributes(provider))
        for (int32_t i = 0; i < cache->count; ++i)
            if (QorvObject* attribute = cache->attributes[i];
                attribute != nullptr &&
                (wanted == nullptr || vm::Object::IsInst(attribute, wanted) != nullptr))
                found.push_back(attribute);
    QorvArray* array =
        vm::Array::NewFromElementClass(qorv_defaults.objectClass, static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        vm::Array::Element<QorvObject*>(array, i) = found[i];
    return array;
}

bool IsDefinedInternal(QorvObject* provider, QorvObject* attributeType)
{
    if (provider == nullptr || attributeType == nullptr)
        RaiseArgumentNull(provider == nullptr ? "obj" : "attributeType");
    return vm::Reflection::HasAttribute(provider, ClassOf(attributeType));
}

} // namespace qorv::icalls::mscorlib::System::CilCustomAttrs
