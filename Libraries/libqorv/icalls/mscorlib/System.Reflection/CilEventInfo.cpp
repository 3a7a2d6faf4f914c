// System.Reflection.CilEventInfo: the information record of an event.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilEventInfo
{

namespace
{

// The managed record's layout.
struct EventInformation
{
    // The record is written through a raw pointer, so the order and size of these members must
    // match the managed structure exactly. Inserting or moving one would put references into the
    // wrong managed fields.
    QorvObject* declaringType;
    QorvObject* reflectedType;
    QorvString* name;
    QorvObject* addMethod;
    QorvObject* removeMethod;
    QorvObject* raiseMethod;
    int32_t attributes;
    QorvArray* otherMethods;
};

} // namespace

// Writes each member of the caller's record, so nothing it held before remains. Both arguments
// must be non-null.
void get_event_info(QorvObject* eventObject, void* information)
{
    if (eventObject == nullptr || information == nullptr)
        RaiseArgumentNull(eventObject == nullptr ? "ev" : "info");
    const auto* object = reinterpret_cast<QorvReflectionEvent*>(eventObject);
    const QorvEvent* event = object->event;
    // An event object without a reflected type falls back to the class that declares the event, so
    // the accessors below have a class to be reflected on.
    QorvClass* reflected =
        object->reflectedType == nullptr ? event->parent : vm::Class::FromType(object->reflectedType->type);
    // Absent accessors become null references. Those present are reflected on the same class as
    // the event, so a method obtained through a derived type reports that type.
    auto accessor = [reflected](const QorvMethod* method)
    {
        return method == nullptr
                   ? nullptr
                   : reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(method, reflected));
    };
    auto* info = static_cast<EventInformation*>(information);
    info->declaringType =
        reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(event->parent->byValueType));
    // Copied directly from the event object. It may be null even though the accessors then use the
    // declaring class.
    info->reflectedType = reinterpret_cast<QorvObject*>(object->reflectedType);
    info->name = vm::String::New(event->name);
    info->addMethod = accessor(event->addMethod);
    info->removeMethod = accessor(event->removeMethod);
    info->raiseMethod = accessor(event->raiseMethod);
    // Just the low 16 bits of the type's attributes are kept: 0x10200 would be stored as 0x0200.
    // An event without a type reports 0.
    info->attributes =
        event->eventType == nullptr ? 0 : static_cast<int32_t>(event->eventType->attrs & 0xFFFF);
    QorvClass* methodInfo = vm::Class::FromName(qorv_defaults.corlib, "System.Reflection", "MethodInfo");
    // Other methods are reported as an empty array, so managed code can enumerate the member
    // without a null check.
    info->otherMethods = vm::Array::NewFromElementClass(methodInfo, 0);
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilEventInfo
