// The shared steps of the generic members (GenericMembers.h).
#include "Managed/VexelEngine/GenericMembers.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace VexelEngineGenerics
{
QorvObject* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

QorvObject* CastTo(QorvObject* object, QorvClass* t)
{
    return qorv::codegen::CastClass<QorvObject>(object, t);
}

QorvArray* CastToArrayOf(QorvObject* array, QorvClass* t)
{
    return qorv::codegen::CastClass<QorvArray>(array, qorv::vm::Class::GetArrayClass(t, 1));
}

QorvObject* IsInstanceOf(QorvObject* object, QorvClass* t)
{
    return qorv::vm::Object::IsInst(object, t);
}

QorvArray* ElementsAs(QorvArray* array, QorvClass* t)
{
    const int32_t count = array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
    QorvArray* typed = qorv::codegen::NewArray(t, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvObject*>(typed, i) =
            CastTo(qorv::codegen::ArrayElement<QorvObject*>(array, i), t);
    return typed;
}

QorvObject* GameObjectOf(QorvObject* component, const QorvMethod* getGameObject)
{
    return qorv::codegen::NullCheck(qorv::codegen::CallMethod<QorvObject*>(getGameObject, component));
}

QorvObject* GetComponentThroughSlot(QorvObject* self, QorvClass* t, const QorvMethod* fastPath)
{
    // The result word, then the word whose address the native body is given.
    struct
    {
        QorvObject* result;
        intptr_t oneFurther;
    } slot = {nullptr, 0};
    qorv::codegen::CallMethod<void>(fastPath, self, TypeOf(t), reinterpret_cast<intptr_t>(&slot.oneFurther));
    return slot.result;
}
} // namespace VexelEngineGenerics
