#pragma once
// Adding a component of a managed class to a game object, the way script code adds one
// (GameObject.AddComponent, and the game's own helpers that add script components):
//
// - an engine class goes through AddComponentWithDependencies (Runtime/Objects/AddComponent.h);
// - a script class is refused when its one-per-object base (the base-most class of its chain
//   marked UniquePerObject, ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion) is
//   already on the game object; otherwise every component type its RequiredComponents attributes
//   name that the game object lacks is added first, each through this same road, then the script
//   component itself (its constructor, Awake and OnEnable run while it is bound).
//
// Script code runs while required script components and the component itself are bound and may
// destroy anything, the game object included: the game object is looked up again by instance id
// after each add, and the result is null when it or the new component did not survive.
//
// A refusal leaves its reason in `error` (the texts of AddComponent.h) and adds nothing more;
// required components added before a later refusal stay.
//
// Thread rules: main thread.
class EngineString;
class GameObject;
struct QorvClass;
namespace Vexel
{
class Component;
}

Vexel::Component* AddComponentFromScripting(GameObject& gameObject, QorvClass* klass, EngineString* error);
