// System.Reflection.CilPropertyInfo: the information record of a property; custom modifiers of
// property types are not kept.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilPropertyInfo
{

// Describes a property to managed code by filling a record in the caller's memory, limited to the
// parts named by a set of request bits. Types and accessors are turned into reflection objects as
// they are asked for, so a narrow request avoids creating the others. A query for the property
// type's modifiers is answered as unsupported.
QorvArray* GetTypeModifiers(QorvObject*, bool)
{
    QORV_UNSUPPORTED_ICALL(57,
                           "CilPropertyInfo::GetTypeModifiers - \"This icall is not supported by qorv.\"");
}

namespace
{

// The managed record's layout.
struct PropertyInformation
{
    // The layout is shared with managed code by position, so members must not be reordered. parent
    // serves for both the reflected and the declaring type.
    QorvObject* parent;
    QorvString* name;
    QorvObject* getMethod;
    QorvObject* setMethod;
    int32_t attributes;
};

// The bits combine: a request of 0x21 fills the attributes and the name and leaves the other
// members as the caller passed them.
enum : int32_t
{
    kInfoAttributes = 0x01,
    kInfoGetMethod = 0x02,
    kInfoSetMethod = 0x04,
    kInfoReflectedType = 0x08,
    kInfoDeclaringType = 0x10,
    kInfoName = 0x20,
};

} // namespace

// Fills the parts of the record the request bits ask for.
void get_property_info(QorvObject* propertyObject, void* information, int32_t request)
{
    if (propertyObject == nullptr || information == nullptr)
        RaiseArgumentNull(propertyObject == nullptr ? "prop" : "info");
    const auto* object = reinterpret_cast<QorvReflectionProperty*>(propertyObject);
    const QorvProperty* property = object->property;
    auto* info = static_cast<PropertyInformation*>(information);
    // Both types go into the same member, so one has to win. A request with both bits, 0x18,
    // stores the reflected type.
    if (request & kInfoReflectedType)
        info->parent =
            reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(object->klass->byValueType));
    else if (request & kInfoDeclaringType)
        info->parent =
            reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(property->parent->byValueType));
    if (request & kInfoName)
        info->name = vm::String::New(property->name);
    if (request & kInfoAttributes)
        info->attributes = static_cast<int32_t>(property->attributes);
    // Accessors are reflected on the class the property was looked up through, not the declaring
    // one, so they agree with the property object. A property without a setter gets null there.
    auto accessor = [object](const QorvMethod* method)
    {
        return method == nullptr
                   ? nullptr
                   : reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(method, object->klass));
    };
    if (request & kInfoGetMethod)
        info->getMethod = accessor(property->getMethod);
    if (request & kInfoSetMethod)
        info->setMethod = accessor(property->setMethod);
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilPropertyInfo
