#pragma once
// AssetReferenceStorage: instance ids that holders outside the object graph keep alive, each
// with a reference count. Unloading unused assets treats every registered id as a root: the
// storage registers a handler on the engine's collect-additional-roots event while it exists
// (from the object model's first start, CreateInstance, to the start-up registry's clean-up pass).
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/OpenHashMap.h"

struct GarbageCollectorState;

class AssetReferenceStorage
{
public:
    AssetReferenceStorage();
    ~AssetReferenceStorage();
    AssetReferenceStorage(const AssetReferenceStorage&) = delete;
    AssetReferenceStorage& operator=(const AssetReferenceStorage&) = delete;

    // Counts one more holder of the id (the first holder enters it with a count of 1). 0 is
    // ignored.
    void Retain(int32_t instanceID);
    // One holder less: the id leaves the storage when its count reaches 0. 0 and ids that are not
    // registered are left alone.
    void Release(int32_t instanceID);
    // The holders of the id (0 when absent).
    uint32_t GetCount(int32_t instanceID) const { return m_Counts.Find(instanceID); }
    uint32_t size() const { return m_Counts.size(); }

    // The storage of the running engine; null before CreateInstance and after the start-up
    // registry's clean-up pass.
    static AssetReferenceStorage* Get();
    // Makes the storage unless it exists (the object model's start).
    static void CreateInstance();

private:
    struct Traits
    {
        static int32_t Empty() { return 0; }
        static int32_t Deleted() { return -1; }
        static bool IsEmpty(int32_t key) { return key == 0; }
        static bool IsDeleted(int32_t key) { return key == -1; }
        static bool Equal(int32_t a, int32_t b) { return a == b; }
        static uint32_t Hash(int32_t key);
    };

    static void MarkRoots(void* storage, GarbageCollectorState& state);

    OpenHashMap<int32_t, uint32_t, Traits> m_Counts;
};
