// VexelEngine.Events calls and call list (Events.decl): the listener calls over delegates, with
// their argument checks, and the list that fires stored listeners' calls before those added by
// code.
//
// One body serves every closed instance of a generic call: the type arguments are read from the
// call's own class, and the delegate is invoked through its invoker with one pointer per argument.
// The instances over object run for every reference type.
#include "Managed/VexelEngine/EventCalls.h"
#include <atomic>
#include <string_view>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Type.h"
#include "VexelEngine/DelegateCall.h"
#include "VexelEngine/EventAction.h"
#include "VexelEngine/EventCallArray.h"
#include "VexelEngine/EventCallBase.h"
#include "VexelEngine/EventCallList.h"
#include "VexelEngine/EventCalls.usages.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Delegate.h"

namespace vm = qorv::vm;
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;

namespace
{
// Every delegate call: the header, then the delegate; a fixed-argument call adds its argument.
struct CallRecord
{
    QorvObject object;
    System_Delegate_t* Delegate;
};
struct FixedArgumentRecord
{
    QorvObject object;
    System_Delegate_t* Delegate;
    QorvArray* m_Arg1;
};
static_assert(offsetof(CallRecord, Delegate) == offsetof(VexelEngine_Events_DelegateCall_t, Delegate));
static_assert(offsetof(CallRecord, Delegate) ==
              offsetof(VexelEngine_Events_DelegateCall_1_Object_t, Delegate));
static_assert(offsetof(FixedArgumentRecord, m_Arg1) ==
              offsetof(VexelEngine_Events_FixedArgumentCall_1_Object_t, m_Arg1));

CallRecord* Record(void* call)
{
    return static_cast<CallRecord*>(call);
}

[[noreturn]] void RaiseArgumentNull(const char* parameter)
{
    vm::Exception::Raise(vm::Exception::GetArgumentNullException(parameter));
}

[[noreturn]] void RaiseArgument(const std::string& message)
{
    vm::Exception::Raise(vm::Exception::GetArgumentException("", message.c_str()));
}

std::string FullName(const QorvType* type)
{
    return vm::Type::GetName(type, QorvTypeNameFormat::FullName);
}

// The base constructor's checks: the target first.
void CheckTargetAndMethod(QorvObject* target, QorvObject* method)
{
    if (target == nullptr)
        RaiseArgumentNull("target");
    if (method == nullptr)
        RaiseArgumentNull("function");
}

// Replaces the delegate field by the combination of its value and `value`, by compare-and-swap, so
// a change another thread made in between is kept; the result must be of the field's class.
void CombineInto(System_Delegate_t*& field, System_Delegate_t* value, QorvClass* fieldClass)
{
    std::atomic_ref<System_Delegate_t*> slot(field);
    System_Delegate_t* seen = slot.load(std::memory_order_acquire);
    for (;;)
    {
        auto* next = qorv::codegen::CastClass<System_Delegate_t>(
            System_Delegate_Combine(seen, value, nullptr), fieldClass);
        if (slot.compare_exchange_weak(seen, next, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}

// The class of the call's field "Delegate" (the action type over the call's type arguments).
QorvClass* DelegateFieldClass(QorvObject* call)
{
    for (QorvClass* klass = call->klass; klass != nullptr; klass = klass->parent)
    {
        if (QorvField* field = vm::Class::GetFieldFromName(klass, "Delegate"))
            return vm::Class::FromType(field->type);
    }
    return nullptr;
}

// The delegate of the field's action type for the target and method, combined into the field
// (`combine`) or stored.
void BindDelegate(QorvObject* call, QorvObject* target, QorvObject* method, bool combine)
{
    QorvClass* actionClass = DelegateFieldClass(call);
    QorvObject* typeObject =
        reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(vm::Class::GetType(actionClass)));
    System_Delegate_t* made = System_Delegate_CreateDelegate_internal(
        reinterpret_cast<System_Type_t*>(typeObject), target,
        reinterpret_cast<System_Reflection_MethodInfo_t*>(method), nullptr);
    made = qorv::codegen::CastClass<System_Delegate_t>(made, actionClass);
    if (combine)
        CombineInto(Record(call)->Delegate, made, actionClass);
    else
        Record(call)->Delegate = made;
}

bool AllowInvoke(System_Delegate_t* action, QorvClass* engineObjectClass)
{
    QorvObject* target = action != nullptr ? action->target : nullptr;
    if (target == nullptr || vm::Object::IsInst(target, engineObjectClass) == nullptr)
        return true;
    return !VexelEngine_Object_CompareBaseObjects(reinterpret_cast<VexelEngine_Object_t*>(target), nullptr,
                                                  nullptr);
}

// Target by reference, method by its record (reflection objects are one per record).
bool FindCall(QorvObject* call, QorvObject* target, QorvObject* method)
{
    const System_Delegate_t* action = Record(call)->Delegate;
    if (action == nullptr || method == nullptr || action->target != target)
        return false;
    return reinterpret_cast<const QorvMethod*>(action->method_) ==
           reinterpret_cast<QorvReflectionMethod*>(method)->method;
}

void InvokeDelegate(System_Delegate_t* action, void** arguments)
{
    QorvException* raised = nullptr;
    vm::Runtime::DelegateInvoke(&action->object, arguments, &raised);
    if (raised != nullptr)
        vm::Exception::Raise(raised);
}

// The typed invoke: the count, then each element's type (a null passes), then the target, then the
// call with each element as its type argument (a null for a value type raises).
void InvokeTyped(QorvObject* call, QorvArray* args, QorvClass* engineObjectClass)
{
    const QorvGenericInst* types = DelegateFieldClass(call)->genericClass->context.classInstance;
    const uint32_t count = types != nullptr ? types->typeArgumentCount : 0;
    if (args == nullptr || uint32_t(ArrayLength(args)) != count)
        RaiseArgument("Passed argument 'args' is of the wrong length. Expected length is " +
                      std::to_string(count) + ".");
    for (uint32_t i = 0; i < count; ++i)
    {
        QorvObject* element = ArrayElement<QorvObject*>(args, int32_t(i));
        QorvClass* expected = vm::Class::FromType(types->typeArguments[i]);
        if (element != nullptr && vm::Object::IsInst(element, expected) == nullptr)
            RaiseArgument("Passed argument 'args[" + std::to_string(i) +
                          "]' is of the wrong type. Type: " + FullName(vm::Class::GetType(element->klass)) +
                          ", expected: " + FullName(types->typeArguments[i]) + ".");
    }
    System_Delegate_t* action = Record(call)->Delegate;
    if (!AllowInvoke(action, engineObjectClass))
        return;
    void* pointers[4] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        QorvObject* element = ArrayElement<QorvObject*>(args, int32_t(i));
        if (!vm::Type::IsReference(types->typeArguments[i]))
        {
            pointers[i] = vm::Object::Unbox(qorv::codegen::NullCheck(element));
        }
        else
            pointers[i] = element;
    }
    qorv::codegen::NullCheck(action);
    InvokeDelegate(action, pointers);
}

// The fixed-argument constructor: the argument array, the typed call's constructor, the value.
void ConstructFixedArgumentCall(QorvObject* call, QorvClass* objectClass, QorvObject* target,
                                QorvObject* method, QorvObject* boxedArgument)
{
    auto* record = reinterpret_cast<FixedArgumentRecord*>(call);
    record->m_Arg1 = qorv::codegen::NewArray(objectClass, 1);
    CheckTargetAndMethod(target, method);
    BindDelegate(call, target, method, true);
    ArrayElement<QorvObject*>(record->m_Arg1, 0) = boxedArgument;
}
} // namespace

namespace EventCalls
{
QorvClass* CloseOver(QorvClass* closedInstance, const QorvType* const* arguments, uint32_t count)
{
    QorvClass* definition = vm::GenericClass::GetTypeDefinition(closedInstance->genericClass);
    return vm::Class::GetInflatedGenericInstanceClass(definition, arguments, count);
}

const QorvGenericInst* TypeArgumentsOf(QorvClass* klass, QorvClass* closedInstance)
{
    QorvClass* definition = vm::GenericClass::GetTypeDefinition(closedInstance->genericClass);
    for (; klass != nullptr; klass = klass->parent)
    {
        if (klass->genericClass != nullptr &&
            vm::GenericClass::GetTypeDefinition(klass->genericClass) == definition)
            return klass->genericClass->context.classInstance;
    }
    return nullptr;
}

VexelEngine_Events_EventCallBase_t* NewCall(QorvClass* callClass, void** arguments, uint8_t count)
{
    const QorvMethod* constructor = nullptr;
    void* cursor = nullptr;
    while (const QorvMethod* candidate = vm::Class::GetMethods(callClass, &cursor))
    {
        if (std::string_view(candidate->name) == ".ctor" && candidate->parameterCount == count)
            constructor = candidate;
    }
    QorvObject* call = vm::Object::New(callClass);
    QorvException* raised = nullptr;
    vm::Runtime::Invoke(qorv::codegen::NullCheck(constructor), call, arguments, &raised);
    if (raised != nullptr)
        vm::Exception::Raise(raised);
    return reinterpret_cast<VexelEngine_Events_EventCallBase_t*>(call);
}

VexelEngine_Events_EventCallArray_t* NewArray(QorvClass* arrayClass, QorvClass* elementClass)
{
    auto* list = qorv::codegen::New<VexelEngine_Events_EventCallArray_t>(arrayClass);
    list->m_Items = qorv::codegen::NewArray(elementClass, 4);
    list->m_Count = 0;
    return list;
}

void Append(VexelEngine_Events_EventCallArray_t* list, QorvClass* elementClass,
            VexelEngine_Events_EventCallBase_t* call)
{
    const int32_t capacity = ArrayLength(list->m_Items);
    if (list->m_Count == capacity)
    {
        QorvArray* grown = qorv::codegen::NewArray(elementClass, capacity * 2);
        for (int32_t i = 0; i < list->m_Count; ++i)
            ArrayElement<QorvObject*>(grown, i) = ArrayElement<QorvObject*>(list->m_Items, i);
        list->m_Items = grown;
    }
    ArrayElement<VexelEngine_Events_EventCallBase_t*>(list->m_Items, list->m_Count++) = call;
}

void Clear(VexelEngine_Events_EventCallArray_t* list)
{
    for (int32_t i = 0; i < list->m_Count; ++i)
        ArrayElement<QorvObject*>(list->m_Items, i) = nullptr;
    list->m_Count = 0;
}
} // namespace EventCalls

extern "C" void VexelEngine_Events_EventCallBase_ctor(VexelEngine_Events_EventCallBase_t* self,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_EventCallBase_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
}

extern "C" void VexelEngine_Events_EventCallBase_ctor_Object_System_Reflection_MethodInfo(
    VexelEngine_Events_EventCallBase_t* self, QorvObject* target, System_Reflection_MethodInfo_t* function,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_EventCallBase_ctor_Object_System_Reflection_MethodInfo);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(function));
}

extern "C" bool VexelEngine_Events_EventCallBase_AllowInvoke(System_Delegate_t* delegate,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_EventCallBase_AllowInvoke);
    return AllowInvoke(delegate, QORV_CLASS("VexelEngine.Object"));
}

extern "C" void VexelEngine_Events_DelegateCall_ctor_Object_System_Reflection_MethodInfo(
    VexelEngine_Events_DelegateCall_t* self, QorvObject* target, System_Reflection_MethodInfo_t* theFunction,
    const QorvMethod* method)
{
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(theFunction));
    BindDelegate(&self->object, target, reinterpret_cast<QorvObject*>(theFunction), true);
}

extern "C" void
VexelEngine_Events_DelegateCall_ctor_VexelEngine_Events_EventAction(VexelEngine_Events_DelegateCall_t* self,
                                                                    VexelEngine_Events_EventAction_t* action,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_ctor_VexelEngine_Events_EventAction);
    CombineInto(Record(self)->Delegate, reinterpret_cast<System_Delegate_t*>(action),
                QORV_CLASS("VexelEngine.Events.EventAction"));
}

extern "C" void VexelEngine_Events_DelegateCall_Invoke(VexelEngine_Events_DelegateCall_t* self,
                                                       QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_Invoke);
    if (AllowInvoke(Record(self)->Delegate, QORV_CLASS("VexelEngine.Object")))
        VexelEngine_Events_EventAction_Invoke(qorv::codegen::NullCheck(self->Delegate), nullptr);
}

extern "C" bool VexelEngine_Events_DelegateCall_Find(VexelEngine_Events_DelegateCall_t* self,
                                                     QorvObject* targetObj,
                                                     System_Reflection_MethodInfo_t* method_,
                                                     const QorvMethod*)
{
    return FindCall(&self->object, targetObj, reinterpret_cast<QorvObject*>(method_));
}

// The typed calls: the same bodies for every closed instance; the types come from the call's
// delegate field.

extern "C" void
VexelEngine_Events_DelegateCall_1_ctor_Object(VexelEngine_Events_DelegateCall_1_Object_t* self,
                                              QorvObject* target, System_Reflection_MethodInfo_t* theFunction,
                                              const QorvMethod*)
{
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(theFunction));
    BindDelegate(&self->object, target, reinterpret_cast<QorvObject*>(theFunction), true);
}

extern "C" void
VexelEngine_Events_DelegateCall_1_Invoke_Object(VexelEngine_Events_DelegateCall_1_Object_t* self,
                                                QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_1_Invoke_Object);
    InvokeTyped(&self->object, args, QORV_CLASS("VexelEngine.Object"));
}

extern "C" bool
VexelEngine_Events_DelegateCall_1_Find_Object(VexelEngine_Events_DelegateCall_1_Object_t* self,
                                              QorvObject* targetObj, System_Reflection_MethodInfo_t* method_,
                                              const QorvMethod*)
{
    return FindCall(&self->object, targetObj, reinterpret_cast<QorvObject*>(method_));
}

extern "C" void VexelEngine_Events_DelegateCall_1_ctor_Int32(VexelEngine_Events_DelegateCall_1_Int32_t* self,
                                                             QorvObject* target,
                                                             System_Reflection_MethodInfo_t* theFunction,
                                                             const QorvMethod*)
{
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(theFunction));
    BindDelegate(&self->object, target, reinterpret_cast<QorvObject*>(theFunction), true);
}

extern "C" void
VexelEngine_Events_DelegateCall_1_Invoke_Int32(VexelEngine_Events_DelegateCall_1_Int32_t* self,
                                               QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_1_Invoke_Int32);
    InvokeTyped(&self->object, args, QORV_CLASS("VexelEngine.Object"));
}

extern "C" bool VexelEngine_Events_DelegateCall_1_Find_Int32(VexelEngine_Events_DelegateCall_1_Int32_t* self,
                                                             QorvObject* targetObj,
                                                             System_Reflection_MethodInfo_t* method_,
                                                             const QorvMethod*)
{
    return FindCall(&self->object, targetObj, reinterpret_cast<QorvObject*>(method_));
}

extern "C" void
VexelEngine_Events_DelegateCall_1_ctor_Single(VexelEngine_Events_DelegateCall_1_Single_t* self,
                                              QorvObject* target, System_Reflection_MethodInfo_t* theFunction,
                                              const QorvMethod*)
{
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(theFunction));
    BindDelegate(&self->object, target, reinterpret_cast<QorvObject*>(theFunction), true);
}

extern "C" void
VexelEngine_Events_DelegateCall_1_Invoke_Single(VexelEngine_Events_DelegateCall_1_Single_t* self,
                                                QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_1_Invoke_Single);
    InvokeTyped(&self->object, args, QORV_CLASS("VexelEngine.Object"));
}

extern "C" bool
VexelEngine_Events_DelegateCall_1_Find_Single(VexelEngine_Events_DelegateCall_1_Single_t* self,
                                              QorvObject* targetObj, System_Reflection_MethodInfo_t* method_,
                                              const QorvMethod*)
{
    return FindCall(&self->object, targetObj, reinterpret_cast<QorvObject*>(method_));
}

extern "C" void
VexelEngine_Events_DelegateCall_1_ctor_Boolean(VexelEngine_Events_DelegateCall_1_Boolean_t* self,
                                               QorvObject* target,
                                               System_Reflection_MethodInfo_t* theFunction, const QorvMethod*)
{
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(theFunction));
    BindDelegate(&self->object, target, reinterpret_cast<QorvObject*>(theFunction), true);
}

extern "C" void
VexelEngine_Events_DelegateCall_1_Invoke_Boolean(VexelEngine_Events_DelegateCall_1_Boolean_t* self,
                                                 QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_1_Invoke_Boolean);
    InvokeTyped(&self->object, args, QORV_CLASS("VexelEngine.Object"));
}

extern "C" bool
VexelEngine_Events_DelegateCall_1_Find_Boolean(VexelEngine_Events_DelegateCall_1_Boolean_t* self,
                                               QorvObject* targetObj, System_Reflection_MethodInfo_t* method_,
                                               const QorvMethod*)
{
    return FindCall(&self->object, targetObj, reinterpret_cast<QorvObject*>(method_));
}

extern "C" void VexelEngine_Events_DelegateCall_2_ctor_Object_Object(
    VexelEngine_Events_DelegateCall_2_Object_Object_t* self, QorvObject* target,
    System_Reflection_MethodInfo_t* theFunction, const QorvMethod*)
{
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(theFunction));
    BindDelegate(&self->object, target, reinterpret_cast<QorvObject*>(theFunction), false);
}

extern "C" void VexelEngine_Events_DelegateCall_2_Invoke_Object_Object(
    VexelEngine_Events_DelegateCall_2_Object_Object_t* self, QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_2_Invoke_Object_Object);
    InvokeTyped(&self->object, args, QORV_CLASS("VexelEngine.Object"));
}

extern "C" bool VexelEngine_Events_DelegateCall_2_Find_Object_Object(
    VexelEngine_Events_DelegateCall_2_Object_Object_t* self, QorvObject* targetObj,
    System_Reflection_MethodInfo_t* method_, const QorvMethod*)
{
    return FindCall(&self->object, targetObj, reinterpret_cast<QorvObject*>(method_));
}

extern "C" void VexelEngine_Events_DelegateCall_3_ctor_Object_Object_Object(
    VexelEngine_Events_DelegateCall_3_Object_Object_Object_t* self, QorvObject* target,
    System_Reflection_MethodInfo_t* theFunction, const QorvMethod*)
{
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(theFunction));
    BindDelegate(&self->object, target, reinterpret_cast<QorvObject*>(theFunction), false);
}

extern "C" void VexelEngine_Events_DelegateCall_3_Invoke_Object_Object_Object(
    VexelEngine_Events_DelegateCall_3_Object_Object_Object_t* self, QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_3_Invoke_Object_Object_Object);
    InvokeTyped(&self->object, args, QORV_CLASS("VexelEngine.Object"));
}

extern "C" bool VexelEngine_Events_DelegateCall_3_Find_Object_Object_Object(
    VexelEngine_Events_DelegateCall_3_Object_Object_Object_t* self, QorvObject* targetObj,
    System_Reflection_MethodInfo_t* method_, const QorvMethod*)
{
    return FindCall(&self->object, targetObj, reinterpret_cast<QorvObject*>(method_));
}

extern "C" void VexelEngine_Events_DelegateCall_4_ctor_Object_Object_Object_Object(
    VexelEngine_Events_DelegateCall_4_Object_Object_Object_Object_t* self, QorvObject* target,
    System_Reflection_MethodInfo_t* theFunction, const QorvMethod*)
{
    CheckTargetAndMethod(target, reinterpret_cast<QorvObject*>(theFunction));
    BindDelegate(&self->object, target, reinterpret_cast<QorvObject*>(theFunction), false);
}

extern "C" void VexelEngine_Events_DelegateCall_4_Invoke_Object_Object_Object_Object(
    VexelEngine_Events_DelegateCall_4_Object_Object_Object_Object_t* self, QorvArray* args,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_DelegateCall_4_Invoke_Object_Object_Object_Object);
    InvokeTyped(&self->object, args, QORV_CLASS("VexelEngine.Object"));
}

extern "C" bool VexelEngine_Events_DelegateCall_4_Find_Object_Object_Object_Object(
    VexelEngine_Events_DelegateCall_4_Object_Object_Object_Object_t* self, QorvObject* targetObj,
    System_Reflection_MethodInfo_t* method_, const QorvMethod*)
{
    return FindCall(&self->object, targetObj, reinterpret_cast<QorvObject*>(method_));
}

// The fixed-argument calls: the argument boxed once; every firing passes it, whatever the event
// passes.

extern "C" void VexelEngine_Events_FixedArgumentCall_1_ctor_Object(
    VexelEngine_Events_FixedArgumentCall_1_Object_t* self, VexelEngine_Object_t* target,
    System_Reflection_MethodInfo_t* theFunction, QorvObject* argument, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_FixedArgumentCall_1_ctor_Object);
    ConstructFixedArgumentCall(&self->object, QORV_CLASS("System.Object"),
                               reinterpret_cast<QorvObject*>(target),
                               reinterpret_cast<QorvObject*>(theFunction), argument);
}

extern "C" void
VexelEngine_Events_FixedArgumentCall_1_Invoke_Object(VexelEngine_Events_FixedArgumentCall_1_Object_t* self,
                                                     QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_FixedArgumentCall_1_Invoke_Object);
    InvokeTyped(&self->object, self->m_Arg1, QORV_CLASS("VexelEngine.Object"));
}

extern "C" void VexelEngine_Events_FixedArgumentCall_1_ctor_Int32(
    VexelEngine_Events_FixedArgumentCall_1_Int32_t* self, VexelEngine_Object_t* target,
    System_Reflection_MethodInfo_t* theFunction, int32_t argument, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_FixedArgumentCall_1_ctor_Int32);
    ConstructFixedArgumentCall(
        &self->object, QORV_CLASS("System.Object"), reinterpret_cast<QorvObject*>(target),
        reinterpret_cast<QorvObject*>(theFunction), qorv::codegen::Box(QORV_CLASS("System.Int32"), argument));
}

extern "C" void
VexelEngine_Events_FixedArgumentCall_1_Invoke_Int32(VexelEngine_Events_FixedArgumentCall_1_Int32_t* self,
                                                    QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_FixedArgumentCall_1_Invoke_Int32);
    InvokeTyped(&self->object, self->m_Arg1, QORV_CLASS("VexelEngine.Object"));
}

extern "C" void VexelEngine_Events_FixedArgumentCall_1_ctor_Single(
    VexelEngine_Events_FixedArgumentCall_1_Single_t* self, VexelEngine_Object_t* target,
    System_Reflection_MethodInfo_t* theFunction, float argument, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_FixedArgumentCall_1_ctor_Single);
    ConstructFixedArgumentCall(&self->object, QORV_CLASS("System.Object"),
                               reinterpret_cast<QorvObject*>(target),
                               reinterpret_cast<QorvObject*>(theFunction),
                               qorv::codegen::Box(QORV_CLASS("System.Single"), argument));
}

extern "C" void
VexelEngine_Events_FixedArgumentCall_1_Invoke_Single(VexelEngine_Events_FixedArgumentCall_1_Single_t* self,
                                                     QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_FixedArgumentCall_1_Invoke_Single);
    InvokeTyped(&self->object, self->m_Arg1, QORV_CLASS("VexelEngine.Object"));
}

extern "C" void VexelEngine_Events_FixedArgumentCall_1_ctor_Boolean(
    VexelEngine_Events_FixedArgumentCall_1_Boolean_t* self, VexelEngine_Object_t* target,
    System_Reflection_MethodInfo_t* theFunction, bool argument, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_FixedArgumentCall_1_ctor_Boolean);
    ConstructFixedArgumentCall(&self->object, QORV_CLASS("System.Object"),
                               reinterpret_cast<QorvObject*>(target),
                               reinterpret_cast<QorvObject*>(theFunction),
                               qorv::codegen::Box(QORV_CLASS("System.Boolean"), argument));
}

extern "C" void
VexelEngine_Events_FixedArgumentCall_1_Invoke_Boolean(VexelEngine_Events_FixedArgumentCall_1_Boolean_t* self,
                                                      QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_FixedArgumentCall_1_Invoke_Boolean);
    InvokeTyped(&self->object, self->m_Arg1, QORV_CLASS("VexelEngine.Object"));
}

// The call list.

extern "C" void VexelEngine_Events_EventCallList_ctor(VexelEngine_Events_EventCallList_t* self,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_EventCallList_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    QorvClass* arrayClass = QORV_CLASS("VexelEngine.Events.EventCallArray");
    QorvClass* callClass = QORV_CLASS("VexelEngine.Events.EventCallBase");
    self->m_PersistentCalls = EventCalls::NewArray(arrayClass, callClass);
    self->m_RuntimeCalls = EventCalls::NewArray(arrayClass, callClass);
    self->m_ExecutingCalls = EventCalls::NewArray(arrayClass, callClass);
    self->m_NeedsUpdate = true;
}

extern "C" void VexelEngine_Events_EventCallList_AddPersistentCall(VexelEngine_Events_EventCallList_t* self,
                                                                   VexelEngine_Events_EventCallBase_t* call,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_EventCallList_AddPersistentCall);
    EventCalls::Append(self->m_PersistentCalls, QORV_CLASS("VexelEngine.Events.EventCallBase"), call);
    self->m_NeedsUpdate = true;
}

extern "C" void VexelEngine_Events_EventCallList_AddListener(VexelEngine_Events_EventCallList_t* self,
                                                             VexelEngine_Events_EventCallBase_t* call,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_EventCallList_AddListener);
    EventCalls::Append(self->m_RuntimeCalls, QORV_CLASS("VexelEngine.Events.EventCallBase"), call);
    self->m_NeedsUpdate = true;
}

// Every matching runtime call goes, so a listener added twice is removed twice; the others keep
// their order.
extern "C" void VexelEngine_Events_EventCallList_RemoveListener(VexelEngine_Events_EventCallList_t* self,
                                                                QorvObject* targetObj,
                                                                System_Reflection_MethodInfo_t* method_,
                                                                const QorvMethod* method)
{
    VexelEngine_Events_EventCallArray_t* calls = self->m_RuntimeCalls;
    int32_t kept = 0;
    for (int32_t i = 0; i < calls->m_Count; ++i)
    {
        auto* call = ArrayElement<VexelEngine_Events_EventCallBase_t*>(calls->m_Items, i);
        const bool matches = qorv::codegen::CallVirtual<bool>(
            call, VexelEngine_Events_EventCallBase_Find_Slot, targetObj, method_);
        if (!matches)
            ArrayElement<VexelEngine_Events_EventCallBase_t*>(calls->m_Items, kept++) = call;
    }
    for (int32_t i = kept; i < calls->m_Count; ++i)
        ArrayElement<QorvObject*>(calls->m_Items, i) = nullptr;
    calls->m_Count = kept;
    self->m_NeedsUpdate = true;
}

extern "C" void VexelEngine_Events_EventCallList_ClearPersistent(VexelEngine_Events_EventCallList_t* self,
                                                                 const QorvMethod* method)
{
    EventCalls::Clear(self->m_PersistentCalls);
    self->m_NeedsUpdate = true;
}

// The snapshot is rebuilt only at the start of a firing; the count is read again before each call.
extern "C" void VexelEngine_Events_EventCallList_Invoke(VexelEngine_Events_EventCallList_t* self,
                                                        QorvArray* parameters, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_EventCallList_Invoke);
    VexelEngine_Events_EventCallArray_t* executing = self->m_ExecutingCalls;
    if (self->m_NeedsUpdate)
    {
        QorvClass* callClass = QORV_CLASS("VexelEngine.Events.EventCallBase");
        EventCalls::Clear(executing);
        for (const VexelEngine_Events_EventCallArray_t* source :
             {self->m_PersistentCalls, self->m_RuntimeCalls})
        {
            for (int32_t i = 0; i < source->m_Count; ++i)
                EventCalls::Append(executing, callClass,
                                   ArrayElement<VexelEngine_Events_EventCallBase_t*>(source->m_Items, i));
        }
        self->m_NeedsUpdate = false;
    }
    for (int32_t i = 0; i < executing->m_Count; ++i)
        qorv::codegen::CallVirtual<void>(
            ArrayElement<VexelEngine_Events_EventCallBase_t*>(executing->m_Items, i),
            VexelEngine_Events_EventCallBase_Invoke_Slot, parameters);
}
