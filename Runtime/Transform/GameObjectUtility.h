#pragma once
// Services over game objects that several systems share: broadcasting an engine message to every
// active game object, finding components by class in a game object, its parents or its subtree,
// finding the main camera and the game objects of a tag, turning a tag name from scripts into a
// tag id, and describing objects in messages (hierarchy path, "name (type)").
//
// The script side (managed classes of script components, managed exceptions) is reached through
// IGameObjectScriptingBridge, which the scripting bridge installs
// (EngineServices::gameObjectScripting); without one, script queries find nothing and script
// descriptions fall back to the native class name. The camera class belongs to the camera module:
// it installs its type record (EngineServices::mainCameraType).
//
// Thread rules: main thread only, like the game objects themselves.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Engine/EngineServices.h"

class Object;
class GameObject;
class Transform;
struct RTTI;
struct MessageIdentifier;
struct MessageData;
struct QorvClass;
namespace Vexel
{
class Component;
}


// What the engine asks of the scripting bridge. Class handles are opaque to the engine.
class IGameObjectScriptingBridge
{
public:
    virtual ~IGameObjectScriptingBridge() = default;
    // The managed class a script asset describes; null when it has none.
    virtual QorvClass* GetScriptClass(Object& script) = 0;
    // The class of a script component's managed object; null when it has no managed object.
    virtual QorvClass* GetManagedClass(Vexel::Component& component) = 0;
    // The class equals the ancestor or derives from it.
    virtual bool IsClassOrSubclassOf(QorvClass* klass, QorvClass* ancestor) = 0;
    // The full name of a script component's class ("Namespace.Class", or "Class" without a
    // namespace); false when it cannot tell (no script, no class).
    virtual bool GetScriptClassFullName(Vexel::Component& component, EngineString& out) = 0;
    // Raise the managed null-reference exception and the engine's managed exception; both
    // unwind into managed code, so they may not return to the caller.
    virtual void RaiseNullReferenceException(const char* message) = 0;
    virtual void RaiseEngineException(const char* message) = 0;
};

inline IGameObjectScriptingBridge* GetGameObjectScriptingBridge()
{
    return GetEngineServices().gameObjectScripting;
}

// The camera module's type record; FindMainCamera finds nothing without one.
inline const RTTI* GetMainCameraType()
{
    return GetEngineServices().mainCameraType;
}

// Sends the message to the components of every game object active in the hierarchy. The game
// objects are the live ones when the broadcast starts, in id-map order; one destroyed or made
// inactive by an earlier handler is skipped, one created meanwhile is not visited.
void SendMessageToEverything(const MessageIdentifier& message, MessageData& data);

// The first component derived from the class of the persistent type id; null also for an id
// that is not registered.
Vexel::Component* QueryComponentByClassId(const GameObject& gameObject, int32_t persistentTypeID);
// The first component whose class is exactly that class.
Vexel::Component* GetComponentOfExactClass(const GameObject& gameObject, int32_t persistentTypeID);
// As QueryComponentByClassId, except for the script component class with a script asset: then
// the first script component whose managed object's class is the script's class or derives
// from it (components without a managed object are skipped; null when the script has no class
// or no bridge is installed).
Vexel::Component* QueryComponentByClassIdOrScript(const GameObject& gameObject, int32_t persistentTypeID,
                                                  Object* script);
// The game object, then its parent, grandparent... up to the root: the first component derived
// from the class.
Vexel::Component* QueryComponentInParents(const GameObject& gameObject, int32_t persistentTypeID);
// Depth first, parent before children in child order: appends every component derived from the
// type of each game object that is active in the hierarchy (or of every one, with
// includeInactive). Children of an inactive game object are still visited.
void CollectComponentsInChildren(const GameObject& gameObject, bool includeInactive, const RTTI& type,
                                 dynamic_array<Vexel::Component*>& out);

// The first camera component, in tagged-list order of the game objects tagged "MainCamera",
// that is enabled; null when there is none.
Vexel::Component* FindMainCamera();
// Appends the active game objects whose tag is `tag` (the walk of the tagged active list; tag 0,
// untagged, finds nothing).
void FindGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& out);

// A tag name from scripts to its tag id: a null name raises the null-reference exception
// "Tag: tag name is null.", an unknown one the engine exception "Tag: <name> is not defined."
// (both through the bridge; -1 is answered when the bridge returns or is missing).
// `tags` is the tag manager (anything with `int32_t TagFromName(const char*) const`); it is a
// parameter so that this module does not link the managers.
void ReportNullTagNameToScripting();
void ReportUndefinedTagToScripting(const char* name);
template <class TagTable> int32_t TagNameToIndexForScripting(const char* name, const TagTable& tags)
{
    if (name == nullptr)
    {
        ReportNullTagNameToScripting();
        return -1;
    }
    const int32_t tag = tags.TagFromName(name);
    if (tag == -1)
        ReportUndefinedTagToScripting(name);
    return tag;
}

// A component's game object's transform, a game object's transform; null otherwise.
Transform* GetTransformOfObject(Object* object);
// "Root/Mid/Leaf" for a game object or a component (a root's path is its name alone); empty
// for other objects and null.
EngineString GetHierarchyPath(Object* object);
// "Scene hierarchy path \"<path>\"", or empty when the path is.
EngineString GetHierarchyPathDescription(Object* object);
// "null", or "<name> (<type>)": the script class's full name for script components, else
// "VexelEngine.<class name>".
EngineString GetObjectDescription(Object* object);
