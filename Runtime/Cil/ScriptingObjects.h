#pragma once
// The managed-object bridge: the maps between engine types and the engine assembly's classes, and
// one managed wrapper per engine object.
//
// A wrapper is made on the first request, of the class that stands for the object's type (the
// type's own class, else its nearest base's), without running a constructor; the engine object
// holds it by a pinned GC handle (Object::SetCachedScriptingObject). Destroying the engine object
// clears the wrapper's m_NativePtr, and the managed object lives on as a dead wrapper until the
// collector takes it. A CilBehaviour gets no wrapper here: its managed object is its script.
//
// The bridge also carries out the object queries and destruction scripts ask for: the component
// searches behind GetComponent and its relatives, FindObjectsOfType, Destroy and UnloadAsset.
//
// Thread rules: the maps are built on the main thread when the scripting manager wakes and only
// read afterwards. Binding a wrapper runs under the object-creation lock, so two threads binding
// the same object end with one wrapper. Searches, finds, destruction and unloading run on the main
// thread and take no lock of their own beyond those the object model takes.
#include <cstdint>
#include <utility>
#include "Runtime/Memory/DynamicArray.h"

class CilAssemblyImages;
class GameObject;
class Object;
struct QorvArray;
struct QorvClass;
struct QorvObject;
struct RTTI;

class ScriptingClassMaps
{
public:
    // For each engine type derived from Object: the class of its name in the engine assembly
    // ("VexelEngine.dll", namespaces "VexelEngine", "VexelEngine.Audio",
    // "VexelEngine.Experimental.Director", "VexelEngine.AI", "VexelEngine.Profiling",
    // "VexelEngine.VR" in this order) that derives from VexelEngine.Object, else that of its nearest
    // base below Object. Only a type's own class enters the type-by-class map, which also holds the
    // pseudo-types of the values messages carry: VexelEngine.Collision and VexelEngine.Collision2D
    // (when the engine assembly has them), System.Boolean ("bool"), System.Int32 ("int") and
    // System.Single ("float"). An engine type's own class comes first where a class is both.
    void Build();
    void Clear();

    // Null for an index without a class.
    QorvClass* GetClassForTypeIndex(uint32_t typeIndex) const;
    // The engine type whose own class this is, the pseudo-type of a message value's class, or null.
    const RTTI* GetTypeForClass(const QorvClass* klass) const;

private:
    dynamic_array<QorvClass*> m_ClassByTypeIndex{kMemScriptManager};
    // Sorted by class address, each class once.
    dynamic_array<std::pair<const QorvClass*, const RTTI*>> m_TypeByClass{kMemScriptManager};
};

ScriptingClassMaps& GetScriptingClassMaps();

namespace Scripting
{
// The class of the type or of its nearest base that has one (the root type itself is never looked
// up); null when none.
QorvClass* ClassForNativeType(const RTTI* type);
// Null for null, for a CilBehaviour, for a type without a class and when the allocation fails.
QorvObject* GetOrCreateManagedObject(Object* object);
// Binds the wrapper to the engine object; when the object already has a wrapper that one is
// answered and the new one is left to the collector.
QorvObject* ConnectScriptingWrapper(QorvObject* wrapper, Object* object);
// Null for id 0 and for an id without an object.
QorvObject* InstanceIDToManagedObject(int32_t instanceID);

// The managed object of a native record that is not an engine object; the record starts with the
// 32-bit GC handle of its managed object. While the handle has a target that is answered;
// otherwise the handle is freed and a new object of the class (no constructor run) is pinned by a
// new handle stored in the record, its first field (m_Ptr) holding the record's address.
QorvObject* GetOrCreateGCHandleWrapper(int32_t* record, QorvClass* klass);

// The engine type of a class: from the class towards its bases while they derive from
// VexelEngine.Object, the engine type of the class's name ("VexelEngine.ScriptableObject" is looked
// up as "CilBehaviour") whose being a CilBehaviour type agrees with the class's deriving from
// VexelEngine.CilBehaviour or VexelEngine.ScriptableObject; null when no class on the way has one.
const RTTI* NativeTypeForClass(QorvClass* klass);

enum FindObjectsMode : int32_t
{
    kFindObjectsIncludingAssets = 0, // all but objects with hide-flag value 4
    // Also no persistent objects, no game objects inactive in the hierarchy, and no components
    // (script behaviours included) without a game object active in the hierarchy; scriptable
    // objects are kept.
    kFindObjectsSceneObjects = 1,
    kFindObjectsEverything = 2,
};
// The wrappers of the engine objects of the type's class that the mode keeps and whose class is
// that class or derives from it, in a new array of that class; null (logged) for a type without
// a class or a class that stands for no engine type. Wrappers gathered on the way are held in a
// managed array, where the collector sees them.
QorvArray* FindObjectsOfType(QorvObject* systemType, int32_t mode);

// One component search, filled by the binding that asks.
struct ComponentSearchRequest
{
    GameObject* gameObject = nullptr;
    // The managed System.Type searched for; null raises System.ArgumentException.
    QorvObject* systemType = nullptr;
    // A managed generic list of components that receives the matches, or null for a new array. Its
    // fields follow the object header as in the core library's List<T>: the item array, the size
    // and the version.
    QorvObject* resultList = nullptr;
    // Search beyond the game object itself: towards the root (searchParents) or into the children.
    bool recursive = false;
    bool singleResult = false;
    bool includeInactive = false;
    bool searchParents = false;
    // The result's element class: the search type's class, else VexelEngine.Component.
    bool elementTypeIsSearchType = false;
};

// How a search type is matched against a component. An engine type (a class of the type-by-class
// map): the component's type derives from it. An interface: the class that stands for the
// component (a CilBehaviour's script class, else the class of its type) implements it or derives
// from it. Any other class is a script class: the component is a CilBehaviour whose script class
// is the class or derives from it.
//
// The walk: without recursion the game object alone, whatever its state. Towards the root: the
// game object and each ancestor's, each searched only while active in the hierarchy unless
// inactive ones are included (the walk goes on through inactive ones). Into the children: the
// game object itself whatever its state, then depth first in child order, entering a child only
// when its own active flag is set or inactive ones are included. Components are tested in
// component-list order.
//
// Single result: the first match's wrapper, or null. Otherwise, without a result list, a new
// array with the matches' wrappers; with one, the list holds them (its item array replaced by one
// of exactly the match count when shorter, the elements past the matches set to null, its size
// the match count, its version one higher) and the answer is null.
QorvObject* SearchComponents(const ComponentSearchRequest& request);
// The game object's first component of the type: asked of the game object directly when the
// type's class stands for an engine type, else a single-result search of the game object alone
// with inactive objects included.
QorvObject* GetComponentFastPath(GameObject* gameObject, QorvObject* systemType);
// The game object's first component of the engine component type of that name; without one, its
// first CilBehaviour whose managed object's class is, or derives from, the script class of that
// full name ("Namespace.Class", or "Class" without a namespace; the last of the game object's
// script behaviours of that name gives the class). Null when nothing matches.
QorvObject* GetComponentByName(GameObject* gameObject, const char* name);

// Destroy from scripts: refused (logged) outside play mode; an id without an object is ignored.
// With a delay of 0 or less the behaviours are disabled at once: the object itself when it is a
// behaviour; for a game object, the behaviours among its own components and those of its direct
// children's game objects. The destruction itself is always queued after the delay.
void DestroyObjectFromScripting(int32_t instanceID, float delay);
// The object model's immediate destruction with its dependency check; the flag is not used.
void DestroyObjectImmediateFromScripting(Object* object, bool allowDestroyingAssets);
// Deletes an asset at once without telling the persistent manager, so that it can be loaded
// again. Refused (logged with the object's instance id) for objects that are no assets, for game
// objects, asset bundles and components other than scriptable-object scripts. Null is ignored.
void UnloadAssetFromScripting(Object* object);
} // namespace Scripting
