/*
 * Finds objects by resource path with binary searches and loads an object's recorded dependencies
 * ahead of the object. The path entries and the dependency records are two sorted arrays, and
 * every search relies on that order, so whatever fills them (reading, AddResource,
 * SetDependentAssets) also restores it. A load goes through LoadResourceOfType: it takes the range
 * of equal paths, then for one entry after another preloads, dereferences and tests the class
 * until one fits.
 */
#include "Runtime/Managers/ResourceManager.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringCompare.h"

class CilScript;

namespace
{
// Byte-wise order of the common length, then the shorter text first.
bool PathLess(const char* a, size_t aLength, const char* b, size_t bLength)
{
    // For "ab" and "abc" the two common bytes are equal, so the lengths decide (2 < 3) and "ab"
    // comes first; for "b" and "abc" the first byte already decides.
    const int order = std::memcmp(a, b, aLength < bLength ? aLength : bLength);
    return order != 0 ? order < 0 : aLength < bLength;
}

// The overloads let the same order serve the sort (entry with entry) and the searches, which
// compare an entry with a bare key in both directions. All go through PathLess, so sorting and
// searching cannot disagree.
struct EntryPathLess
{
    bool operator()(const ResourceManager::ContainerEntry& a, const ResourceManager::ContainerEntry& b) const
    {
        return PathLess(a.first.c_str(), a.first.size(), b.first.c_str(), b.first.size());
    }
    bool operator()(const ResourceManager::ContainerEntry& a, const EngineString& key) const
    {
        return PathLess(a.first.c_str(), a.first.size(), key.c_str(), key.size());
    }
    bool operator()(const EngineString& key, const ResourceManager::ContainerEntry& b) const
    {
        return PathLess(key.c_str(), key.size(), b.first.c_str(), b.first.size());
    }
};

// Stable, so of several records for one object the first given stays first, and that is the one
// FindDependencyRecord returns.
void SortDependencyRecords(dynamic_array<ResourceManagerDependency>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b)
                     { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

// Whether the object of the id is loaded and is a script asset (nothing is loaded to find out).
bool IsLoadedScript(int32_t instanceID)
{
    const Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(TypeContainer<CilScript>::rtti);
}
} // namespace

ResourceManager::Range ResourceManager::GetPathRange(const char* path) const
{
    EngineString key(path, kMemTempAlloc);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = ToLowerASCII(key[i]);
    // The range points into m_Container itself, so it must not be used after an AddResource or
    // another read.
    auto range = std::equal_range(m_Container.begin(), m_Container.end(), key, EntryPathLess());
    return Range(range.first, range.second);
}

void ResourceManager::AddResource(const char* path, const PPtr<Object>& object)
{
    EngineString key(path, kMemResource);
    // The upper bound lies behind all entries with an equal path, which keeps them in the order
    // they were added.
    auto position = std::upper_bound(m_Container.begin(), m_Container.end(), key, EntryPathLess());
    m_Container.insert(position, ContainerEntry(key, object));
}

void ResourceManager::SetDependentAssets(const dynamic_array<ResourceManagerDependency>& records)
{
    m_DependentAssets.assign(records.begin(), records.end());
    SortDependencyRecords(m_DependentAssets);
}

const ResourceManagerDependency* ResourceManager::FindDependencyRecord(int32_t instanceID) const
{
    // Lands on the first record whose id is not smaller, which may be another object's: with ids
    // 10, 20 and 30, a search for 25 stops at 30 and the test below rejects it.
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                                  [](const ResourceManagerDependency& record, int32_t id)
                                  { return record.m_Object.GetInstanceID() < id; });
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return found;
}

void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    dynamic_array<int32_t> visited(kMemTempAlloc);
    WalkDependencies(instanceID, PreloadMode::kScriptsOnly, visited);
    // The scripts pass has marked every object it walked; without clearing, the second pass would
    // return at the first object.
    visited.clear();
    WalkDependencies(instanceID, PreloadMode::kEverything, visited);
}

void ResourceManager::WalkDependencies(int32_t instanceID, PreloadMode mode, dynamic_array<int32_t>& visited)
{
    // Sorted, so a cycle or a shared dependency is walked once per pass.
    auto slot = std::lower_bound(visited.begin(), visited.end(), instanceID);
    if (slot != visited.end() && *slot == instanceID)
        return;
    const ResourceManagerDependency* record = FindDependencyRecord(instanceID);
    if (record == nullptr)
        return;
    // Marked before its dependencies are walked, or a cycle such as A to B to A would recurse
    // without end. The slot is still valid because nothing was inserted since the search.
    visited.insert(slot, instanceID);
    // Walking may load objects, but it never changes the records: indexing stays valid.
    const size_t recordIndex = size_t(record - m_DependentAssets.begin());
    for (size_t i = 0; i < m_DependentAssets[recordIndex].m_Dependencies.size(); ++i)
    {
        const PPtr<Object> dependency = m_DependentAssets[recordIndex].m_Dependencies[i];
        // The scripts pass loads nothing whose class it cannot tell without loading it: the
        // persistent manager has no query for the stored class of an id that is not loaded.
        if (mode == PreloadMode::kEverything || IsLoadedScript(dependency.GetInstanceID()))
            dependency.Dereference();
        // Records are found by id alone, so the walk also continues through a dependency that this
        // pass left unloaded.
        WalkDependencies(dependency.GetInstanceID(), mode, visited);
    }
}

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Container, "m_Container", "map");
    // The stream need not be in this byte-wise order, so it is established after reading; the
    // stable sort keeps equal paths as read.
    if constexpr (TransferFunction::IsReading())
        std::stable_sort(m_Container.begin(), m_Container.end(), EntryPathLess());
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if constexpr (TransferFunction::IsReading())
        SortDependencyRecords(m_DependentAssets);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager& GetResourceManager()
{
    return *static_cast<ResourceManager*>(GetManagerFromContext(ManagerContext::kResourceManager));
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerPtrFromContext(ManagerContext::kResourceManager));
}

Object* LoadResourceOfType(const char* path, const RTTI& type)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr || path == nullptr)
        return nullptr;
    // Separators are changed on a copy, and GetPathRange then lowers the case: "UI\Icon" becomes
    // "UI/Icon" here and "ui/icon" there.
    EngineString forward(path, kMemTempAlloc);
    if (!forward.empty())
        ConvertSeparatorsToForward(&forward[0]);
    const ResourceManager::Range range = manager->GetPathRange(forward.c_str());
    for (const ResourceManager::ContainerEntry* entry = range.first; entry != range.second; ++entry)
    {
        // Copied: preloading may load objects, but the container itself does not change. The
        // dependencies come first, so the entry's script components read with their classes known.
        const PPtr<Object> pointer = entry->second;
        manager->PreloadDependencies(pointer.GetInstanceID());
        Object* object = pointer.Dereference();
        // An entry of another class is passed over but has been loaded by now, with its
        // dependencies.
        if (object != nullptr && object->IsDerivedFrom(type))
            return object;
    }
    return nullptr;
}

void RegisterClass_ResourceManager()
{
    RegisterObjectClass<ResourceManager>(ResourceManager::kPersistentTypeID);
}
