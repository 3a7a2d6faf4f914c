#pragma once
// The steps the component and game-object bindings share: reaching a wrapper's game object (a
// null or dead wrapper and a component without a game object raise
// System.NullReferenceException), tag texts from scripts, the fast component look-up and the
// messages by name.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Objects/GameObject.h"

struct QorvObject;
struct QorvString;

namespace ComponentBindingSteps
{
GameObject& GameObjectOfComponent(QorvObject* component);
// Inline: the game object's getters (activity, transform, layer) take no further call.
inline GameObject& GameObjectOfWrapper(QorvObject* gameObject)
{
    Object* object = ScriptingWrapperToNativeObject(gameObject);
    if (!object->Is<GameObject>())
        RaiseNullReferenceException();
    return static_cast<GameObject&>(*object);
}
// The tag id of a script's tag text: null raises System.NullReferenceException "Tag: tag name is
// null.", a text the tag manager does not know VexelEngine.VexelException "Tag: %s is not defined.".
int32_t TagFromScriptText(QorvString* tag);
bool CompareTag(const GameObject& gameObject, QorvString* tag);
// Writes the component into the word before the address, null first when there is no game object
// (which then raises System.NullReferenceException).
void FastPath(GameObject* gameObject, QorvObject* type, intptr_t oneFurtherThanResult);

// The list a search fills must be the core library's generic list (the search writes its item
// array, size and version); anything else raises System.ArgumentException.
void RequireComponentList(QorvObject* list);

enum class MessageKind
{
    kSelf,
    kUpwards,
    kBroadcast,
};
// The name as UTF-8 and the value go to the scripts; a missing receiver is not reported.
void SendMessage(MessageKind kind, GameObject& gameObject, QorvString* name, QorvObject* value);
} // namespace ComponentBindingSteps
