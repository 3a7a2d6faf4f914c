#pragma once
// ResourceManager: the project's resources by path (global manager slot 12, persistent type id
// 147). The container maps lower-case resource paths to the objects stored under them; equal
// paths may repeat and keep the order in which they were read. For each object it also records
// the objects it depends on, so that a load can bring them in first (scripts before everything
// else).
//
// Being listed here does not keep an object loaded (the unused-asset collection does not follow
// this manager's references: IsSelfContained).
//
// Thread rules: main thread.
#include <cstdint>
#include <utility>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Engine/ClassIDs.h"

// One object and the objects it depends on.
struct ResourceManagerDependency
{
    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object>> m_Dependencies{kMemResource};

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }

    friend bool operator==(const ResourceManagerDependency& a, const ResourceManagerDependency& b)
    {
        if (!(a.m_Object == b.m_Object) || a.m_Dependencies.size() != b.m_Dependencies.size())
            return false;
        for (size_t i = 0; i < a.m_Dependencies.size(); ++i)
            if (!(a.m_Dependencies[i] == b.m_Dependencies[i]))
                return false;
        return true;
    }
};

class ResourceManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::ResourceManager;

    // (path, object): sorted by path, byte-wise; equal paths in the order they were added.
    using ContainerEntry = std::pair<EngineString, PPtr<Object>>;
    using Container = dynamic_array<ContainerEntry>;
    using Range = std::pair<const ContainerEntry*, const ContainerEntry*>;

    ResourceManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    bool IsSelfContained() const override { return true; }

    // The entries whose path equals the given one after its ASCII letters are lower-cased (the
    // stored paths are not: a stored upper-case letter never matches). Empty when none.
    Range GetPathRange(const char* path) const;
    // Loads what the object of the id depends on: first every script among its transitive
    // dependencies, then all of them. Nothing for an object without a dependency record.
    void PreloadDependencies(int32_t instanceID);

    // Adds an entry after those with an equal path (the build side and tests).
    void AddResource(const char* path, const PPtr<Object>& object);
    // Replaces the dependency records (kept sorted by the object's instance id).
    void SetDependentAssets(const dynamic_array<ResourceManagerDependency>& records);
    const Container& GetContainer() const { return m_Container; }
    const dynamic_array<ResourceManagerDependency>& GetDependentAssets() const { return m_DependentAssets; }

protected:
    ~ResourceManager() override = default;

private:
    enum class PreloadMode
    {
        kScriptsOnly,
        kEverything,
    };
    const ResourceManagerDependency* FindDependencyRecord(int32_t instanceID) const;
    void WalkDependencies(int32_t instanceID, PreloadMode mode, dynamic_array<int32_t>& visited);

    Container m_Container{kMemResource};
    dynamic_array<ResourceManagerDependency> m_DependentAssets{kMemResource};
};

// Manager slot 12.
ResourceManager& GetResourceManager();
ResourceManager* GetResourceManagerPtr();

// The native half of a script's resource load: '\' read as '/', the path's entries dereferenced
// in order (dependencies preloaded first), and the first object whose class is `type` or derives
// from it returned; null when none is. The script side adds the managed-class test and the
// component of a game object entry.
Object* LoadResourceOfType(const char* path, const RTTI& type);

void RegisterClass_ResourceManager();
