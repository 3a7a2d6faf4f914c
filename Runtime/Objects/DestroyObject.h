#pragma once
// Destroying objects at once: a single component (after checking that nothing else on its game
// object depends on it), a game object with its descendants and all their components, or any
// other object. Destruction is refused (logged, nothing changed) while it is disabled
// (SetDisableImmediateDestruction), during an activation pass, for an object already being
// destroyed, and for objects carrying hide-flag value kHideFlagDontAllowDestruction.
//
// A hierarchy is torn down in two walks: every game object is told first (parents before
// children), then all objects are deleted in one batch, children before parents and each game
// object after its components (DeleteBatch.h). Main thread only.
#include <cstdint>

class EngineString;
class GameObject;
class Object;
namespace Vexel
{
class Component;
}

// Objects with this hide-flag value may not be destroyed now.
constexpr uint32_t kHideFlagDontAllowDestruction = 64;

// skipDependencyCheck: destroy a component even when another one requires it.
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck = false);
// Whether the component may leave its game object; on failure the text says why (when there is
// one), on success it is set empty.
bool CanRemoveComponent(const Vexel::Component& component, EngineString* error);
// Destroys the game object, its descendants and their components. Refused (logged, nothing
// changed) when some game object of the subtree is in an activation pass.
void DestroyGameObjectHierarchy(GameObject& gameObject);
// False (logged with the instance id) for an object carrying kHideFlagDontAllowDestruction.
bool CheckDestructionAllowed(const Object& object);

// Detaching a transform from its father belongs to the transform module, which installs it as
// EngineServices::detachTransform. Without it a game object whose transform has a father is not
// destroyed: its father would keep a dangling child.
