#pragma once
// AssetBundleManager: the process-wide registry of loaded asset bundles, by bundle name and, for
// streamed-scene bundles, by scene path and short scene name. On top of it, the dependency
// closure: for a list of objects to load from a bundle, the full list of objects that must be
// loaded with them (following the preload tables of the bundle and of the bundles it depends on),
// ordered script assets first, then file by file in the order the objects lie in their files.
//
// The engine has one instance while the services run (GetAssetBundleManager; null before and
// after). Load operations register bundles, unloading unregisters them, scene loading asks for
// scene files and completes a scene's preload list, and scripts load assets by name.
//
// Thread rules: registration and unregistration take the write lock; the searches take the read
// lock once per call and never again while they hold it (the lock is not recursive, and a second
// read request waits behind a writer that queued in between). The scene-preload closure runs on
// the loading thread while the main thread registers and unloads. Lock order: this lock before
// the object-creation lock; the persistent manager is asked only after this lock is released.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SharedString.h"
#include "Runtime/Threads/ReadWriteLock.h"

class AssetBundleAssetRequest;
struct RTTI;

// A list of bundle names to search, over either kind of text list. Not owning.
class BundleNameList
{
public:
    BundleNameList() = default;
    BundleNameList(const AssetBundle::Dependencies& names) : m_Shared(names.data()), m_Count(names.size()) {}
    BundleNameList(const SharedString* names, size_t count) : m_Shared(names), m_Count(count) {}
    BundleNameList(const EngineString* names, size_t count) : m_Engine(names), m_Count(count) {}

    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    const char* operator[](size_t index) const
    {
        return m_Shared != nullptr ? m_Shared[index].c_str() : m_Engine[index].c_str();
    }

private:
    const SharedString* m_Shared = nullptr;
    const EngineString* m_Engine = nullptr;
    size_t m_Count = 0;
};

class AssetBundleManager
{
public:
    AssetBundleManager();
    ~AssetBundleManager();
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // Enters a bundle: by its name unless it holds streamed scenes (a later bundle of the same
    // name takes the entry over), and each scene path it provides unless another bundle provides
    // it already (warned).
    void RegisterAssetBundle(AssetBundle& bundle);
    // Removes the entries that refer to the bundle (the name entry whichever bundle it refers to).
    // Null does nothing.
    void UnregisterAssetBundle(AssetBundle* bundle);
    // Removes every entry that refers to the address, without reading what lies there (a bundle
    // deleted without an unload).
    void ForgetAssetBundle(const AssetBundle* bundle);

    // Replaces `ids` by its dependency closure, ordered for loading (see the header comment).
    // With no dependency names the ids are only ordered (repeated ids stay repeated); with names,
    // each id occurs once. With `scriptsOnly` only ids stored as script assets remain.
    void CollectPreloadObjects(const AssetBundle* bundle, const BundleNameList& dependencies,
                               bool scriptsOnly, dynamic_array<int32_t>& ids);
    // The same for a bundle named by pointer, with the bundle's own dependencies; a pointer that
    // names no live bundle is warned about and leaves `ids` as it is.
    void CollectPreloadObjectsForBundle(PPtr<AssetBundle> bundle, bool scriptsOnly,
                                        dynamic_array<int32_t>& ids);

    // The scene's path and the path of its serialized file inside its bundle's archive, when a
    // registered bundle with an opened archive provides the scene.
    bool GetSceneFilePath(const char* name, EngineString& scenePath, EngineString& filePath);
    // The bundle that provides a scene name or path (null when none) and, when found, the scene's
    // path. The caller holds the read lock.
    AssetBundle* FindSceneBundle(const char* name, EngineString& scenePath) const;
    // The bundle registered under a name, or null. The caller holds the read lock.
    AssetBundle* FindBundleByName(const char* name) const;

    // Asset requests whose objects must survive the unloading of unused assets. A request is
    // entered when it is created and removed when it is released.
    void AddAssetRequest(AssetBundleAssetRequest& request);
    void RemoveAssetRequest(AssetBundleAssetRequest& request);
    // Appends the ids held by finished requests, ascending, each once.
    void CollectRequestReferences(dynamic_array<int32_t>& out);

    ReadWriteLock& GetLock() { return m_Lock; }

private:
    struct EngineStringHash
    {
        size_t operator()(const EngineString& text) const
        {
            return std::hash<std::string_view>()(std::string_view(text.c_str(), text.size()));
        }
    };
    using BundleByName = std::pair<SharedString, AssetBundle*>;
    using SceneMap =
        std::unordered_map<EngineString, AssetBundle*, EngineStringHash, std::equal_to<EngineString>,
                           StlAllocator<std::pair<const EngineString, AssetBundle*>, kMemNewDelete>>;
    using RequestTable = std::unordered_set<AssetBundleAssetRequest*, std::hash<AssetBundleAssetRequest*>,
                                            std::equal_to<AssetBundleAssetRequest*>,
                                            StlAllocator<AssetBundleAssetRequest*, kMemNewDelete>>;

    // The caller holds the read lock. Appends every id reached from `ids` to `visited` in the
    // order first reached; ids of live objects are kept but not expanded.
    void CollectDependencyClosureLocked(const AssetBundle* bundle, const BundleNameList& dependencies,
                                        const dynamic_array<int32_t>& ids,
                                        dynamic_array<int32_t>& visited) const;
    // The caller holds the read lock. The bundle among `bundle` and the named ones that has the id
    // as an asset, with that asset's preload slice appended to `slice`; null when none.
    const AssetBundle* FindProvidingBundleLocked(int32_t id, const AssetBundle* bundle,
                                                 const BundleNameList& dependencies,
                                                 dynamic_array<int32_t>& slice) const;
    // Sorts the candidates for loading into `ids`, dropping non-scripts with `scriptsOnly`. Asks
    // the persistent manager; the caller does not hold the lock.
    static void OrderForLoading(const dynamic_array<int32_t>& candidates, bool scriptsOnly,
                                dynamic_array<int32_t>& ids);

    BundleByName* FindNameEntry(const char* name);
    const BundleByName* FindNameEntry(const char* name) const;

    dynamic_array<BundleByName> m_BundlesByName{kMemNewDelete};
    RequestTable m_Requests;
    SceneMap m_ScenePaths;
    SceneMap m_SceneNames;
    mutable ReadWriteLock m_Lock;
};

// The instance, or null outside the services' lifetime.
AssetBundleManager* GetAssetBundleManager();
// Made and destroyed by the asset-bundle module's services stage.
void CreateAssetBundleManager();
void DestroyAssetBundleManager();

// The first asset of the name whose class derives from `type`, loaded with its preload objects
// (script assets of each candidate first); null when none.
Object* LoadAssetFromBundle(AssetBundle& bundle, const char* name, const RTTI& type);

// The folder, below "archive:/", under which the files of a bundle are mounted, given the path of
// its archive's first node: "CAB..." and "CustomAssetBundle..." paths give the path and "/",
// "BuildPlayer..." paths their last component without extension and "/", others nothing.
EngineString GetArchiveMountDirectory(const char* firstNodePath);
