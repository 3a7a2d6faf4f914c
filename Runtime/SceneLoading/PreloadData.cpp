/*
 * Serializes the preload list and, through a function pointer in the engine services, lets other
 * code read its ids without depending on the PreloadData type. Class registration installs the
 * pointer at initialization and removes it at clean-up.
 */
#include "Runtime/SceneLoading/PreloadData.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

void PreloadData::GetAssetInstanceIDs(dynamic_array<int32_t>& out) const
{
    // Ids are appended; what the caller already has in the array stays in front.
    out.reserve(out.size() + m_Assets.size());
    for (const PPtr<Object>& asset : m_Assets)
        out.push_back(asset.GetInstanceID());
}

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

namespace
{
void ReadPreloadAssets(Object& preloadData, dynamic_array<int32_t>& outInstanceIDs)
{
    // An object of another class adds nothing to the output.
    if (preloadData.Is<PreloadData>())
        static_cast<PreloadData&>(preloadData).GetAssetInstanceIDs(outInstanceIDs);
}

void InitializePreloadData()
{
    GetEngineServices().preloadAssets = &ReadPreloadAssets;
}

void CleanupPreloadData()
{
    GetEngineServices().preloadAssets = nullptr;
}
} // namespace

void RegisterClass_PreloadData()
{
    RegisterObjectClass<PreloadData>(ClassID::PreloadData,
                                     {&InitializePreloadData, nullptr, &CleanupPreloadData});
}
