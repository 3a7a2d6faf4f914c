// System.CilCustomAttrs: the custom attributes of any reflection object, and their data records.
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"
#include "Libraries/libqorv/vm/Runtime.h"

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

// One CustomAttributeData per attribute object of the provider, in order: its three-parameter
// constructor gets the attribute class's parameterless constructor and two null lists.
QorvArray* GetCustomAttributesDataInternal(QorvObject* provider)
{
    if (provider == nullptr)
        RaiseArgumentNull("obj");
    // Looked up per call: the class records live only as long as the runtime that loaded them.
    QorvClass* dataClass = qorv_defaults.customAttributeDataClass;
    const QorvMethod* constructor =
        dataClass != nullptr ? vm::Class::GetMethodFromName(dataClass, ".ctor", 3) : nullptr;
    if (constructor == nullptr)
        RaiseNotSupported("System.Reflection.CustomAttributeData has no constructor of three parameters.");
    std::vector<QorvObject*> attributes;
    if (const QorvCustomAttributesCache* cache = vm::Reflection::GetCustomAttributes(provider))
        for (int32_t i = 0; i < cache->count; ++i)
            if (cache->attributes[i] != nullptr)
                attributes.push_back(cache->attributes[i]);
    QorvArray* array = vm::Array::NewFromElementClass(dataClass, static_cast<int32_t>(attributes.size()));
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        QorvClass* attributeClass = attributes[i]->klass;
        const QorvMethod* attributeConstructor = vm::Class::GetMethodFromName(attributeClass, ".ctor", 0);
        QorvObject* constructorObject = attributeConstructor == nullptr
                                            ? nullptr
                                            : reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(
                                                  attributeConstructor, attributeClass));
        QorvObject* data = vm::Object::New(dataClass);
        void* arguments[] = {constructorObject, nullptr, nullptr};
        QorvException* thrown = nullptr;
        vm::Runtime::Invoke(constructor, data, arguments, &thrown);
        if (thrown != nullptr)
            vm::Exception::Raise(thrown);
        vm::Array::Element<QorvObject*>(array, i) = data;
    }
    return array;
}

} // namespace qorv::icalls::mscorlib::System::CilCustomAttrs
