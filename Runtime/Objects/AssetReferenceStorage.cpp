/*
 * Keeps a reference count per instance id and reports the ids as roots when the garbage collector
 * asks for additional ones. The constructor registers MarkRoots with this object as its user data,
 * and the destructor unregisters the same pair, so the callback cannot outlive the storage.
 */
#include "Runtime/Objects/AssetReferenceStorage.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Objects/Internal/InstanceIDMap.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
constinit RuntimeStatic<AssetReferenceStorage> s_Storage("Objects", "AssetReferenceStorage",
                                                         kMemAssetReference, kRuntimeStaticCreateOnInitialize,
                                                         0, 16);
} // namespace

uint32_t AssetReferenceStorage::Traits::Hash(int32_t key)
{
    return InstanceIDMap::Hash(key);
}

AssetReferenceStorage::AssetReferenceStorage() : m_Counts(kMemAssetReference)
{
    EngineCallbacks::Get().collectAdditionalRoots.Register(&AssetReferenceStorage::MarkRoots, this);
}

AssetReferenceStorage::~AssetReferenceStorage()
{
    EngineCallbacks::Get().collectAdditionalRoots.Unregister(&AssetReferenceStorage::MarkRoots, this);
}

AssetReferenceStorage* AssetReferenceStorage::Get()
{
    return s_Storage.Get();
}

void AssetReferenceStorage::CreateInstance()
{
    s_Storage.Create();
}

void AssetReferenceStorage::Retain(int32_t instanceID)
{
    // 0 and -1 are the map's markers for empty and deleted slots, so neither can be stored as a
    // key.
    if (instanceID == 0 || instanceID == -1)
        return;
    // Find gives 0 for an absent id, so the first Retain stores 1.
    m_Counts.Set(instanceID, m_Counts.Find(instanceID) + 1);
}

void AssetReferenceStorage::Release(int32_t instanceID)
{
    if (instanceID == 0 || instanceID == -1)
        return;
    const uint32_t count = m_Counts.Find(instanceID);
    if (count == 0)
        return;
    // The last holder erases the entry instead of storing 0, because MarkRoots ignores the counts
    // and would still mark the id.
    if (count == 1)
        m_Counts.Erase(instanceID);
    else
        m_Counts.Set(instanceID, count - 1);
}

void AssetReferenceStorage::MarkRoots(void* storage, GarbageCollectorState& state)
{
    static_cast<AssetReferenceStorage*>(storage)->m_Counts.ForEach(
        [&state](int32_t instanceID, uint32_t) { MarkInstanceIDAsRoot(instanceID, state); });
}
