/*
 * Answers asset queries from a list of container entries and loads on first use. GetAsset and
 * GetAllAssets call CompleteSynchronously while m_Done is false; that expands the lists through
 * the manager, dereferences each listed id in order and sets m_Done, so later queries go straight
 * to the entries.
 */
#include "Runtime/AssetBundles/AssetBundleAssetRequest.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Objects/Object.h"

AssetBundleAssetRequest::AssetBundleAssetRequest(MemLabelId label, PPtr<AssetBundle> bundle, const RTTI& type)
    : AsyncOperation(label), m_Bundle(bundle), m_Type(&type)
{
}

void AssetBundleAssetRequest::AddEntry(const EngineString& path, const AssetInfo& info)
{
    m_Entries.emplace(path, info);
}

void AssetBundleAssetRequest::PrepareLists()
{
    AssetBundleManager* manager = GetAssetBundleManager();
    // Without a manager the lists stay as they are, and CompleteSynchronously still marks the
    // request done.
    if (manager == nullptr)
        return;
    manager->CollectPreloadObjectsForBundle(m_Bundle, false, m_ObjectsToLoad);
    manager->CollectPreloadObjectsForBundle(m_Bundle, false, m_HeldObjects);
}

void AssetBundleAssetRequest::CompleteSynchronously()
{
    PrepareLists();
    // The call is made for its loading effect; its result is dropped.
    for (int32_t id : m_ObjectsToLoad)
        DereferencePPtr(id);
    m_Done = true;
}

void AssetBundleAssetRequest::GetAllAssets(dynamic_array<Object*>& out)
{
    out.clear();
    if (!m_Done)
        CompleteSynchronously();
    for (const auto& entry : m_Entries)
    {
        Object* asset = entry.second.asset.Dereference();
        if (asset != nullptr && asset->IsDerivedFrom(*m_Type))
            out.push_back(asset);
    }
}

Object* AssetBundleAssetRequest::GetAsset()
{
    if (!m_Done)
        CompleteSynchronously();
    for (const auto& entry : m_Entries)
    {
        Object* asset = entry.second.asset.Dereference();
        if (asset != nullptr && asset->IsDerivedFrom(*m_Type))
            return asset;
    }
    return nullptr;
}
