#pragma once
// What a component needs of the game object it is attached to. These functions are the whole of
// the component's dependence on GameObject; the GameObject implementation defines them, each with
// the meaning given here.
#include <cstdint>

class GameObject;
class Object;
struct MessageIdentifier;
struct MessageData;
namespace Vexel
{
class Component;
}

// The game object as an Object (null for null) and back (null unless the object is a game object).
Object* GameObjectAsObject(GameObject* gameObject);
GameObject* ObjectAsGameObject(Object* object);
const char* GetGameObjectName(const GameObject& gameObject);
void SetGameObjectName(GameObject& gameObject, const char* name);
// The component is in the game object's component list.
bool GameObjectHasComponent(const GameObject& gameObject, const Vexel::Component& component);
// GameObject::AddComponentInternal: appends the component, links it back and wakes it.
void AddComponentToGameObject(GameObject& gameObject, Vexel::Component& component);
// GameObject::SendMessageAny: dispatches to the game object's components in list order.
void SendMessageToGameObject(GameObject& gameObject, const MessageIdentifier& message, MessageData& data);
