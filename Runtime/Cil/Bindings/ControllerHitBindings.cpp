#include "Runtime/Cil/Bindings/ControllerHitBindings.h"
#include <cstdint>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/Bindings/PhysicsScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Player/PhysicsInterface.h"

namespace
{
// Stores the value in the object's field of that name; a class without the field keeps nothing.
void SetHitField(QorvObject* object, const char* name, const void* value)
{
    if (const QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name))
        qorv::vm::Field::SetValue(object, field, value);
}
} // namespace

QorvObject* NewScriptControllerColliderHit(const PhysicsControllerHit& hit)
{
    QorvClass* klass = GetPhysicsScriptingClasses().controllerColliderHit;
    if (klass == nullptr)
        return nullptr;
    QorvObject* record = qorv_object_new(klass);
    if (record == nullptr)
        return nullptr;
    Scripting::RunParameterlessConstructor(record);
    SetHitField(record, "m_Controller", Scripting::GetOrCreateManagedObject(hit.controller));
    SetHitField(record, "m_Collider", Scripting::GetOrCreateManagedObject(hit.collider));
    SetHitField(record, "m_Point", &hit.point);
    SetHitField(record, "m_Normal", &hit.normal);
    SetHitField(record, "m_MoveDirection", &hit.moveDirection);
    SetHitField(record, "m_MoveLength", &hit.moveLength);
    const int32_t push = 0;
    SetHitField(record, "m_Push", &push);
    return record;
}

void SendControllerColliderHitToScripts(const PhysicsControllerHit& hit)
{
    if (hit.controller == nullptr || !hit.controller->Is<Vexel::Component>())
        return;
    GameObject* gameObject = static_cast<Vexel::Component*>(hit.controller)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    QorvObject* record = NewScriptControllerColliderHit(hit);
    if (record == nullptr)
        return;
    MessageData data(record, kOnControllerColliderHit.parameterType);
    gameObject->SendMessageAny(kOnControllerColliderHit, data);
}
