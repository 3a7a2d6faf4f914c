// System.Reflection.CilMethodInfo: the information record and parameter objects of a method.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilMethodInfo
{

namespace
{

// The managed record's layout.
struct MethodInformation
{
    // Filled through a raw pointer, so the order and widths must stay equal to the managed
    // structure: two references followed by two 32-bit integers.
    QorvObject* parent;
    QorvObject* returnType;
    int32_t attributes;
    int32_t implementationAttributes;
};

} // namespace

// The handle is the address of the native method record itself, converted back without a lookup.
// Just a zero handle can be detected; a stale or invented one would be dereferenced.
void get_method_info(intptr_t handle, void* information)
{
    const auto* method = reinterpret_cast<const QorvMethod*>(handle);
    if (method == nullptr || information == nullptr)
        RaiseArgumentNull(method == nullptr ? "handle" : "info");
    auto* info = static_cast<MethodInformation*>(information);
    info->parent =
        reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(method->declaringClass->byValueType));
    // A method without a return type leaves this member as the caller had it, so the caller's
    // initial value matters here.
    if (method->returnType != nullptr)
        info->returnType = reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(method->returnType));
    info->attributes = method->flags;
    info->implementationAttributes = method->implFlags;
}

// The method's parameter objects, reflected on the member's reflected type.
QorvArray* get_parameter_info(intptr_t handle, QorvObject* member)
{
    const auto* method = reinterpret_cast<const QorvMethod*>(handle);
    if (method == nullptr)
        RaiseArgumentNull("handle");
    QorvClass* reflected = nullptr;
    // The member is read as a method object and used just for its reflected type. Without a
    // member, or without a type in it, reflected stays null and is passed on as such.
    if (member != nullptr)
    {
        const auto* methodObject = reinterpret_cast<QorvReflectionMethod*>(member);
        if (methodObject->reflectedType != nullptr)
            reflected = vm::Class::FromType(methodObject->reflectedType->type);
    }
    return vm::Reflection::GetParamObjects(method, reflected);
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilMethodInfo
