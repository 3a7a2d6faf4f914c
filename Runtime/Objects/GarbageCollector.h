#pragma once
// Unloading unused assets: the mark-and-sweep collector over native objects. It takes every live
// object, drops scene game objects and transforms and asset bundles from consideration, makes
// roots of the scene components, the global managers, objects with the do-not-unload hide flag,
// the objects loaded asset bundles use and what the collect-additional-roots handlers mark
// (EngineCallbacks) and, when asked, what managed code reaches, marks everything reachable from
// them (through each object's persistent pointers, or the walk its class has of its own), and
// unloads every other object through the delete batches (UnloadObjectsByInstanceID: an asset keeps
// its instance id and its file record, so a later reference loads it again). Textures, meshes and
// a few managers are leaves: they are kept when reached but their references are not followed.
//
// Thread rules: main thread. The freeing itself happens on the deletion thread when it runs.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"

class Object;
struct GarbageCollectorState;
struct QorvObject;

// Hands every persistent pointer an object serialises to the marking: each id is marked and
// returned unchanged.
class GenericSlowGarbageCollector final : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorState& state) : m_State(state) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    GarbageCollectorState& m_State;
};

// One entry per live object considered: the object and its flags word.
struct GarbageCollectorEntry
{
    static constexpr uint32_t kClassIDMask = (1u << 29) - 1;
    static constexpr uint32_t kMarked = 1u << 29;
    static constexpr uint32_t kPersistent = 1u << 30;
    static constexpr uint32_t kDoNotUnload = 1u << 31;

    Object* object;
    uint32_t flags;
};

// The marking context of one collection.
struct GarbageCollectorState
{
    explicit GarbageCollectorState(bool walkManagedReferences);

    dynamic_array<GarbageCollectorEntry> objects;
    dynamic_array<uint32_t> roots;
    dynamic_array<uint32_t> markStack;
    // Instance id -> index into `objects`; sized for twice the entries.
    dynamic_array<int32_t> mapKeys;
    dynamic_array<uint32_t> mapValues;
    uint32_t mapMask = 0;
    bool walkManagedReferences;
    // The running managed liveness calculation (ManagedReferenceWalk), or null.
    void* managedWalk = nullptr;
    // Object address -> index into `objects`, made with the id map when managed code is walked
    // (the wrappers give addresses); sized like the id map.
    dynamic_array<const Object*> pointerKeys;
    dynamic_array<uint32_t> pointerValues;
    GenericSlowGarbageCollector functor;
    float markingSeconds = 0.0f;

    // Index of the id's entry, or -1.
    int64_t Find(int32_t instanceID) const;
    // Index of the object's entry, or -1 (only while managed code is walked).
    int64_t FindObject(const Object* object) const;
};

// Marks the entry of the id when it exists and is not marked yet (the roots that collect-
// additional-roots handlers add). Ids of 0 and ids without an entry are ignored.
void MarkInstanceIDAsRoot(int32_t instanceID, GarbageCollectorState& state);

// What the walk of one entry reaches: the entry of the id (or of the object) is marked and its
// references are followed in turn. Ids of 0, objects without an entry and marked entries are
// ignored.
void MarkDependencyInstanceID(int32_t instanceID, GarbageCollectorState& state);
void MarkDependencyObject(const Object* object, GarbageCollectorState& state);
// The walk of an entry whose class has no walk of its own: every persistent pointer the object
// serialises.
void MarkSerializedDependencies(Object& object, GarbageCollectorState& state);

// A class whose references are followed its own way (Transform, MeshRenderer, MeshFilter,
// CilBehaviour): the module that owns it sets the walk for its exact class id when the class is
// initialised (or its module's stage starts) and null when it is cleaned up. Classes without one use
// MarkSerializedDependencies; GameObject's walk is the object model's (GameObject::MarkDependencies for
// persistent game objects, nothing for scene ones).
using UnloadDependencyWalk = void (*)(Object& object, GarbageCollectorState& state);
void SetUnloadDependencyWalk(int32_t classID, UnloadDependencyWalk walk);

// What managed code keeps: the scripting bridge's liveness walk over the managed wrappers of
// engine objects (the unloadManagedReferences service slot). `begin` starts a calculation whose
// reports mark each wrapper's engine object (MarkDependencyObject) and answers it (null: none);
// `walkFromObject` reports what one managed object reaches (a script component's walk calls it
// with its script object and its coroutines); `walkStatics` what the static fields reach; `end`
// ends the calculation. Between `begin` and `end` managed threads are stopped: nothing allocates
// managed memory or waits for a managed thread.
struct ManagedReferenceWalk
{
    void* (*begin)(GarbageCollectorState& state);
    void (*walkFromObject)(void* walk, QorvObject* object);
    void (*walkStatics)(void* walk);
    void (*end)(void* walk);
};

// Runs one full collection. `walkManagedReferences` also keeps what managed code reaches: the
// engine objects whose wrappers the managed static fields and the script components' script
// objects and coroutines reach (ManagedReferenceWalk); it is ignored while the walk is absent.
void UnloadUnusedAssets(bool walkManagedReferences);
