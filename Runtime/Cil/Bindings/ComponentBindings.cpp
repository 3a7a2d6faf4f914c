// The internal calls of VexelEngine.Component, and the tag, search and message steps that
// VexelEngine.GameObject shares with it.
#include "Runtime/Cil/Bindings/ComponentBindingSteps.h"
#include "Runtime/Cil/Bindings/EngineObjectBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingMessages.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"

namespace ComponentBindingSteps
{
GameObject& GameObjectOfComponent(QorvObject* component)
{
    Object* object = ScriptingWrapperToNativeObject(component);
    GameObject* gameObject =
        object->Is<Vexel::Component>() ? static_cast<Vexel::Component*>(object)->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        RaiseNullReferenceException();
    return *gameObject;
}

int32_t TagFromScriptText(QorvString* tag)
{
    if (tag == nullptr)
        Scripting::RaiseNullReferenceException("%s", EngineBindings::kNullTagError);
    const EngineString text = Scripting::StringToNative(tag);
    const TagManager* tags = GetTagManagerPtr();
    const int32_t id = tags != nullptr ? tags->TagFromName(text.c_str()) : -1;
    if (id == -1)
        Scripting::RaiseVexelException(EngineBindings::kUndefinedTagError, text.c_str());
    return id;
}

bool CompareTag(const GameObject& gameObject, QorvString* tag)
{
    return TagFromScriptText(tag) == static_cast<int32_t>(gameObject.GetTag());
}

void FastPath(GameObject* gameObject, QorvObject* type, intptr_t oneFurtherThanResult)
{
    QorvObject** result = reinterpret_cast<QorvObject**>(oneFurtherThanResult) - 1;
    if (gameObject == nullptr)
    {
        *result = nullptr;
        RaiseNullReferenceException();
    }
    *result = Scripting::GetComponentFastPath(gameObject, type);
}

void RequireComponentList(QorvObject* list)
{
    if (list != nullptr && !Scripting::IsGenericList(list->klass))
        Scripting::RaiseArgumentException("The result list must be a System.Collections.Generic.List.");
}

void SendMessage(MessageKind kind, GameObject& gameObject, QorvString* name, QorvObject* value)
{
    const EngineString text = Scripting::StringToNative(name);
    switch (kind)
    {
    case MessageKind::kSelf:
        Scripting::SendScriptingMessage(gameObject, text, value);
        break;
    case MessageKind::kUpwards:
        Scripting::SendScriptingMessageUpwards(gameObject, text, value);
        break;
    case MessageKind::kBroadcast:
        Scripting::BroadcastScriptingMessage(gameObject, text, value);
        break;
    }
}
} // namespace ComponentBindingSteps

using namespace ComponentBindingSteps;

using namespace EngineBindings;

extern "C" {
QorvObject* VexelEngine_Component_get_transform(QorvObject* self)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    GameObject* gameObject =
        object->Is<Vexel::Component>() ? static_cast<Vexel::Component*>(object)->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || gameObject->GetComponentCount() == 0)
        Scripting::RaiseVexelException("%s", kDetachedComponentError);
    return Scripting::GetOrCreateManagedObject(&gameObject->GetComponentAtIndex(0));
}

QorvObject* VexelEngine_Component_get_gameObject(QorvObject* self)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    if (!object->Is<Vexel::Component>())
        return nullptr;
    return Scripting::GetOrCreateManagedObject(static_cast<Vexel::Component*>(object)->GetGameObjectPtr());
}

void VexelEngine_Component_GetComponentFastPath(QorvObject* self, QorvObject* type,
                                                intptr_t oneFurtherThanResult)
{
    Object* object = ScriptingWrapper::GetCachedPointer(self);
    GameObject* gameObject = object != nullptr && object->Is<Vexel::Component>()
                                 ? static_cast<Vexel::Component*>(object)->GetGameObjectPtr()
                                 : nullptr;
    FastPath(gameObject, type, oneFurtherThanResult);
}

QorvObject* VexelEngine_Component_GetComponent(QorvObject* self, QorvString* typeName)
{
    GameObject& gameObject = GameObjectOfComponent(self);
    return Scripting::GetComponentByName(&gameObject, Scripting::StringToNative(typeName).c_str());
}

void VexelEngine_Component_GetComponentsForListInternal(QorvObject* self, QorvObject* type, QorvObject* list)
{
    Scripting::ComponentSearchRequest request;
    request.gameObject = &GameObjectOfComponent(self);
    RequireComponentList(list);
    request.systemType = type;
    request.resultList = list;
    request.includeInactive = true;
    Scripting::SearchComponents(request);
}

bool VexelEngine_Component_CompareTag(QorvObject* self, QorvString* tag)
{
    return CompareTag(GameObjectOfComponent(self), tag);
}

void VexelEngine_Component_SendMessageUpwards(QorvObject* self, QorvString* name, QorvObject* value, int32_t)
{
    SendMessage(MessageKind::kUpwards, GameObjectOfComponent(self), name, value);
}

void VexelEngine_Component_SendMessage(QorvObject* self, QorvString* name, QorvObject* value, int32_t)
{
    SendMessage(MessageKind::kSelf, GameObjectOfComponent(self), name, value);
}

void VexelEngine_Component_BroadcastMessage(QorvObject* self, QorvString* name, QorvObject* value, int32_t)
{
    SendMessage(MessageKind::kBroadcast, GameObjectOfComponent(self), name, value);
}
} // extern "C"
