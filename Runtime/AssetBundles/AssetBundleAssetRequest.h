#pragma once
// AssetBundleAssetRequest: an asynchronous request for assets of one bundle (the native side of
// the script class AssetBundleRequest). It holds the selected container entries, the objects it
// loads and a second list of objects it keeps alive without loading them. Both lists are
// expanded by the manager's dependency closure before use. While it is entered in the manager's
// request table, a finished request keeps its objects from the unloading of unused assets.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/PPtr.h"

struct RTTI;

class AssetBundleAssetRequest : public AsyncOperation
{
public:
    // `label` is the one the request is allocated with. The returned assets derive from `type`.
    AssetBundleAssetRequest(MemLabelId label, PPtr<AssetBundle> bundle, const RTTI& type);

    bool IsDone() const override { return m_Done; }
    float GetProgress() const override { return m_Done ? 1.0f : 0.0f; }

    void AddEntry(const EngineString& path, const AssetInfo& info);
    dynamic_array<int32_t>& GetObjectsToLoad() { return m_ObjectsToLoad; }
    const dynamic_array<int32_t>& GetObjectsToLoad() const { return m_ObjectsToLoad; }
    dynamic_array<int32_t>& GetHeldObjects() { return m_HeldObjects; }
    const dynamic_array<int32_t>& GetHeldObjects() const { return m_HeldObjects; }

    // Expands both lists by the bundle's dependency closure.
    void PrepareLists();
    // Prepares the lists and loads every object of the objects-to-load list, in order.
    void CompleteSynchronously();
    // The first asset of the entries (loaded if needed) whose class derives from the type; null
    // when none. Completes the request first when it has not finished.
    Object* GetAsset();
    // All such assets, in entry order.
    void GetAllAssets(dynamic_array<Object*>& out);

protected:
    ~AssetBundleAssetRequest() override = default;

private:
    PPtr<AssetBundle> m_Bundle;
    const RTTI* m_Type;
    AssetBundle::Container m_Entries;
    dynamic_array<int32_t> m_ObjectsToLoad{kMemDynamicArray};
    dynamic_array<int32_t> m_HeldObjects{kMemDynamicArray};
    bool m_Done = false;
};
