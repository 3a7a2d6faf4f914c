// System.Reflection.CilMethod: invoking a method through reflection.
#include <cstring>
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilMethod
{

namespace
{

constexpr uint32_t kStatic = 0x10;

} // namespace

// The method's boxed result; an exception it throws leaves this call the same way.
QorvObject* InternalInvoke(QorvObject* self, QorvObject* object, QorvArray* parameters,
                           QorvObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(self)->method;
    const bool constructor = std::strcmp(method->name, ".ctor") == 0;
    if (!(method->flags & kStatic))
    {
        if (object != nullptr)
        {
            if (vm::Object::IsInst(object, method->declaringClass) == nullptr)
                return nullptr;
            method = vm::Object::GetVirtualMethod(object, method);
        }
        else if (!constructor)
        {
            vm::Exception::Raise(vm::Exception::FromNameAndMessage(qorv_defaults.corlib, "System.Reflection",
                                                                   "TargetException",
                                                                   "Non-static method requires a target"));
        }
    }
    const int32_t count = parameters == nullptr ? 0 : parameters->maxLength;
    if (count != method->parameterCount)
        return nullptr;
    QorvClass* declaring = method->declaringClass;
    if (constructor && declaring->rank != 0)
    {
        // Boxed 32-bit lengths, or the lower bounds followed by the lengths.
        const int32_t rank = declaring->rank;
        std::vector<int32_t> values(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            QorvObject* boxed = vm::Array::Element<QorvObject*>(parameters, static_cast<size_t>(i));
            if (boxed == nullptr || boxed->klass != qorv_defaults.int32Class)
                RaiseArgument("parameters", "Array dimensions must be 32-bit integers.");
            values[static_cast<size_t>(i)] = *static_cast<int32_t*>(vm::Object::Unbox(boxed));
        }
        if (count == rank)
            return reinterpret_cast<QorvObject*>(vm::Array::NewFull(declaring, values.data(), nullptr));
        if (count != 2 * rank)
            return nullptr;
        return reinterpret_cast<QorvObject*>(
            vm::Array::NewFull(declaring, values.data() + rank, values.data()));
    }
    QorvException* thrown = nullptr;
    QorvObject* result = vm::Runtime::InvokeArray(method, object, parameters, &thrown);
    if (thrown != nullptr)
        vm::Exception::Raise(thrown);
    return result;
}

// The method's name, also kept in the method object.
QorvString* get_name(QorvObject* methodObject)
{
    if (methodObject == nullptr)
        RaiseArgumentNull("method");
    auto* object = reinterpret_cast<QorvReflectionMethod*>(methodObject);
    QorvString* name = vm::String::New(object->method->name);
    object->name = name;
    return name;
}

bool get_IsGenericMethodDefinition(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    return reinterpret_cast<QorvReflectionMethod*>(self)->method->isGeneric;
}

// A generic definition, or an inflated method with its own method arguments.
bool get_IsGenericMethod(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(self)->method;
    if (method->isGeneric)
        return true;
    if (!method->isInflated || method->genericData == nullptr)
        return false;
    return static_cast<const QorvGenericMethod*>(method->genericData)->context.methodInstance != nullptr;
}

// The declaration that introduced a virtual method's slot, reflected on its class; the receiver
// for any other method or when the method is that declaration.
QorvObject* get_base_definition(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    constexpr uint16_t kVirtual = 0x40, kNewSlot = 0x0100;
    constexpr uint32_t kInterface = 0x20;
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(self)->method;
    QorvClass* declaring = method->declaringClass;
    if (!(method->flags & kVirtual) || (method->flags & kNewSlot) || (declaring->typeAttributes & kInterface))
        return self;
    QorvClass* introducing = declaring;
    while (introducing->parent != nullptr && introducing->parent->vtableCount > method->slot)
        introducing = introducing->parent;
    if (introducing == declaring)
        return self;
    vm::Class::Init(introducing);
    const QorvMethod* base = introducing->VTable()[method->slot].method;
    if (base == nullptr)
    {
        void* cursor = nullptr;
        while (const QorvMethod* candidate = vm::Class::GetMethods(introducing, &cursor))
            if ((candidate->flags & kVirtual) && candidate->slot == method->slot)
            {
                base = candidate;
                break;
            }
    }
    return base == nullptr
               ? self
               : reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(base, introducing));
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilMethod
