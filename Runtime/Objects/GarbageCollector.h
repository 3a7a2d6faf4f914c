#pragma once
// Unloading unused assets: the mark-and-sweep collector over native objects. It takes every live
// object, drops scene game objects and transforms and asset bundles from consideration, makes
// roots of the scene components, the global managers, objects with the do-not-unload hide flag,
// the objects loaded asset bundles use and what the collect-additional-roots handlers mark
// (EngineCallbacks), marks everything reachable from them through each object's persistent
// pointers, and unloads every other object through the delete batches (UnloadObjectsByInstanceID:
// an asset keeps its instance id and its file record, so a later reference loads it again).
// Textures, meshes and a few managers are leaves: they are kept when reached but their references
// are not followed.
//
// Thread rules: main thread. The freeing itself happens on the deletion thread when it runs.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"

class Object;
struct GarbageCollectorState;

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
    GenericSlowGarbageCollector functor;
    float markingSeconds = 0.0f;

    // Index of the id's entry, or -1.
    int64_t Find(int32_t instanceID) const;
};

// Marks the entry of the id when it exists and is not marked yet (the roots that collect-
// additional-roots handlers add). Ids of 0 and ids without an entry are ignored.
void MarkInstanceIDAsRoot(int32_t instanceID, GarbageCollectorState& state);

// Runs one full collection. `walkManagedReferences` also keeps what managed code reaches; it
// needs the script bridge's liveness walk and is ignored while that is absent.
void UnloadUnusedAssets(bool walkManagedReferences);
