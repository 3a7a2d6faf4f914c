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
// Thread rules: the maps are built on the main thread when the scripting manager wakes and only
// read afterwards. Binding a wrapper runs under the object-creation lock, so two threads binding
// the same object end with one wrapper.
#include <cstdint>
#include <utility>
#include "Runtime/Memory/DynamicArray.h"

class CilAssemblyImages;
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
    // base below Object. Only a type's own class enters the type-by-class map.
    void Build();
    void Clear();

    // Null for an index without a class.
    QorvClass* GetClassForTypeIndex(uint32_t typeIndex) const;
    // The engine type whose own class this is, or null.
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
    kFindObjectsSceneObjects = 1,    // and no persistent objects nor objects of inactive game objects
    kFindObjectsEverything = 2,
};
// The wrappers of the engine objects of the type's class that the mode keeps and whose class is
// that class or derives from it, in a new array of that class; null (logged) for a type without
// a class or a class that stands for no engine type. Wrappers gathered on the way are held in a
// managed array, where the collector sees them.
QorvArray* FindObjectsOfType(QorvObject* systemType, int32_t mode);
} // namespace Scripting
