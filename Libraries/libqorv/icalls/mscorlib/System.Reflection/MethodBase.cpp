// System.Reflection.MethodBase: method objects from runtime handles.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls::mscorlib::System::Reflection::MethodBase
{

namespace
{

// The generic definition of an inflated class, otherwise the class itself.
QorvClass* DefinitionOf(QorvClass* klass)
{
    if (klass != nullptr && klass->genericClass != nullptr)
        if (QorvClass* definition = vm::GenericClass::GetTypeDefinition(klass->genericClass))
            return definition;
    return klass;
}

} // namespace

// Reflected on the type handle's class, which must be (an instance of) the method's class's
// definition; without a type handle, on the method's declaring class.
QorvObject* GetMethodFromHandleInternalType(intptr_t methodHandle, intptr_t typeHandle)
{
    const auto* method = reinterpret_cast<const QorvMethod*>(methodHandle);
    if (method == nullptr)
        RaiseArgumentNull("handle");
    QorvClass* reflected = method->declaringClass;
    if (typeHandle != 0)
    {
        reflected = vm::Class::FromType(reinterpret_cast<const QorvType*>(typeHandle));
        if (reflected == nullptr || DefinitionOf(method->declaringClass) != DefinitionOf(reflected))
            return nullptr;
    }
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(method, reflected));
}

} // namespace qorv::icalls::mscorlib::System::Reflection::MethodBase
