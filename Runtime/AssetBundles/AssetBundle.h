#pragma once
// AssetBundle: the table of contents of one loaded asset bundle (class id 142). It maps the paths
// under which assets were put into the bundle to those assets, keeps the preload table (the
// further objects each asset needs loaded with it, as one slice per asset), names the bundles this
// one depends on, and says whether the bundle holds streamed scenes instead of assets.
//
// Serialized form (class version 3), after "m_Name": "m_PreloadTable" (vector of PPtr<Object>),
// "m_Container" (map of string to AssetInfo), "m_MainAsset" (AssetInfo), "m_RuntimeCompatibility"
// (unsigned int), "m_AssetBundleName" (string), "m_Dependencies" (vector of string),
// "m_IsStreamedSceneAssetBundle" (bool, then aligned). The converting reader also reads versions
// 1 and 2. Every transfer ends by rebuilding the indexes.
//
// Lookups by name (GetPathRange) accept the full container path in any letter case and with
// either kind of slash, the bare asset name, or the file name with its extension; only container
// paths stored in lower case can be found.
//
// Preload slices: a slice that does not lie inside the preload table is bad data. Rebuilding the
// indexes logs it and marks the bundle (HasInvalidPreloadSlices); lookups only ever hand out the
// part of a slice that lies inside the table, and the load operations refuse such a bundle.
//
// Thread rules: transfers run while the bundle is loaded, before it is registered with the
// manager; afterwards the object is only read, by any thread that holds the manager's read lock.
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SharedString.h"

class ArchiveStorageReader;

// One asset of a bundle: its slice of the preload table and the asset itself.
struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    static constexpr size_t MinimumStreamSize()
    {
        return 2 * sizeof(int32_t) + PPtr<Object>::MinimumStreamSize();
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }

    friend bool operator==(const AssetInfo& a, const AssetInfo& b)
    {
        return a.preloadIndex == b.preloadIndex && a.preloadSize == b.preloadSize && a.asset == b.asset;
    }
};

class AssetBundle : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)
public:
    static constexpr int16_t kVersion = 3;
    // The hide flags every bundle object carries.
    static constexpr uint32_t kHideFlags = 61;

    // Paths to assets; several entries may share a path. Keys ordered byte by byte, equal keys in
    // insertion order.
    using Container = std::multimap<EngineString, AssetInfo, std::less<>,
                                    StlAllocator<std::pair<const EngineString, AssetInfo>, kMemSTL>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;
    using Dependencies = std::vector<SharedString, StlAllocator<SharedString, kMemString>>;
    using ScenePaths = std::vector<EngineString, StlAllocator<EngineString, kMemSTL>>;

    AssetBundle(MemLabelId label, ObjectCreationMode mode);

    bool IsSelfContained() const override { return true; }

    // The entries a name stands for (of the container or of the short-name index); empty when
    // nothing matches.
    Range GetPathRange(const char* name) const;
    // When the id is the asset of a container entry: appends that entry's preload slice (the part
    // inside the table) to `out` and answers true. Otherwise false and `out` untouched.
    bool GetPreloadData(int32_t instanceID, dynamic_array<int32_t>& out) const;
    // Appends every container path of a streamed-scene bundle (duplicates included); nothing for
    // a bundle of assets.
    void GetAllScenePaths(ScenePaths& out) const;
    // The ids of the preload-table entries of a slice, clipped to the table, appended to `out`.
    void AppendPreloadSlice(const AssetInfo& info, dynamic_array<int32_t>& out) const;

    const AssetInfo& GetMainAsset() const { return m_MainAsset; }
    const dynamic_array<PPtr<Object>>& GetPreloadTable() const { return m_PreloadTable; }
    const Container& GetContainer() const { return m_Container; }
    const SharedString& GetAssetBundleName() const { return m_AssetBundleName; }
    const Dependencies& GetDependencies() const { return m_Dependencies; }
    bool IsStreamedSceneAssetBundle() const { return m_IsStreamedSceneAssetBundle; }
    uint32_t GetRuntimeCompatibility() const { return m_RuntimeCompatibility; }
    // True when a slice of the last rebuilt data lies outside the preload table.
    bool HasInvalidPreloadSlices() const { return m_HasInvalidPreloadSlices; }

    // Building a bundle in code (the data builder, tests): the lookups see the changes once
    // RebuildIndexes has run.
    void AddAsset(const char* path, const AssetInfo& info);
    void SetPreloadTable(const dynamic_array<PPtr<Object>>& table);
    void SetMainAsset(const AssetInfo& info) { m_MainAsset = info; }
    void SetAssetBundleName(const char* name) { m_AssetBundleName.Assign(name, kMemString); }
    void AddDependency(const char* name) { m_Dependencies.emplace_back(name, kMemString); }
    void SetIsStreamedSceneAssetBundle(bool streamed) { m_IsStreamedSceneAssetBundle = streamed; }
    void SetRuntimeCompatibility(uint32_t value) { m_RuntimeCompatibility = value; }

    // Runtime fields, set by the load operation that creates the bundle and read by unloading.
    // The bundle takes over one reference of the reader. Unloading (UnloadAssetBundle) gives it
    // back; a bundle deleted while it still holds the reader hands it to the deferred release
    // (DeferAssetBundleArchiveRelease), since a deletion runs under the object lock.
    void SetArchiveStorage(ArchiveStorageReader* archive) { m_ArchiveStorage = archive; }
    ArchiveStorageReader* GetArchiveStorage() const { return m_ArchiveStorage; }
    void SetBackingFilePath(const char* path) { m_BackingFilePath.assign(path); }
    const EngineString& GetBackingFilePath() const { return m_BackingFilePath; }
    void SetBackingFileIsCached(bool cached) { m_BackingFileIsCached = cached; }
    bool IsBackingFileCached() const { return m_BackingFileIsCached; }

    // Rebuilds the short-name index and the asset index from the container and checks every
    // preload slice against the preload table.
    void RebuildIndexes();

protected:
    ~AssetBundle() override;

private:
    using AssetIndex =
        std::unordered_map<int32_t, const AssetInfo*, std::hash<int32_t>, std::equal_to<int32_t>,
                           StlAllocator<std::pair<const int32_t, const AssetInfo*>, kMemSTL>>;

    bool IsSliceInsideTable(const AssetInfo& info) const;
    template <class TransferFunction> void TransferVersion1(TransferFunction& transfer);

    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable{kMemDynamicArray};
    Container m_Container;
    Container m_ShortNameIndex;
    AssetIndex m_AssetIndex;
    ArchiveStorageReader* m_ArchiveStorage = nullptr;
    EngineString m_BackingFilePath;
    bool m_BackingFileIsCached = false;
    SharedString m_AssetBundleName;
    Dependencies m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;
    bool m_HasInvalidPreloadSlices = false;
};

void RegisterClass_AssetBundle();
