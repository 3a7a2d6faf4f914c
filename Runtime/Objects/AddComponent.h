#pragma once
// Adding components to game objects at run time, and creating game objects from code.
//
// Every add goes through one check: the game object must not be being destroyed, the class must
// be a concrete component that conflicts with nothing on the game object or added with it, is
// not a second copy unless the rules allow several, and the game object must not be a generated
// asset. Whatever the class requires (ComponentRules.h) is checked the same way, recursively,
// and created first; nothing is created until the whole set has passed. Each refusal writes its
// reason to the optional error text.
//
// Script components (type id 114) are refused here: they are added through the scripting
// bridge's AddComponentFromScripting (Runtime/Cil/AddComponentFromScripting.h), which applies
// their script classes' rules. Main thread only.
#include <cstdint>

class EngineString;
class GameObject;
namespace Vexel
{
class Component;
}


// Creates an active game object with that name, then adds the named components (the list ends
// with a null entry). Null only when no instance id is left; components that cannot be added are logged as
// errors.
GameObject* CreateGameObject(const char* name, const char* className, ...);
// The same with the hide flags set first; activated only when activate is true.
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          const char* className, ...);
// A game object with a Transform; a null name gives "New Game Object".
GameObject* CreateGameObjectForScripting(const char* name);

// Adds a component by class name (a leading "VexelEngine." is ignored). Null on failure.
Vexel::Component* AddComponentByName(GameObject& gameObject, const char* className,
                                     EngineString* error = nullptr);
// Adds a component of the class with everything it requires, dependencies first; returns the
// component asked for, or null (nothing created) when a rule refuses.
Vexel::Component* AddComponentWithDependencies(GameObject& gameObject, int32_t persistentTypeID,
                                               EngineString* error = nullptr);
// Creates and attaches the component without any rule, then resets and wakes it; null when the
// class cannot be produced (logged).
Vexel::Component* AddComponentUnchecked(GameObject& gameObject, int32_t persistentTypeID);
