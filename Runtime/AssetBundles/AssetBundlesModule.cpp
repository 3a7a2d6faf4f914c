// Asset bundles: the bundle object's class, the bundle manager, which lives while the services run
// (made before any bundle can be loaded, destroyed after the scenes and bundles have gone), and the
// load operations.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleStreamDownload.h"
#include "Runtime/AssetBundles/UnloadAssetBundle.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WWWStreamedBundle.h"

SK_DECLARE_MODULE(SceneLoading);
SK_DECLARE_MODULE(PersistentManager);
SK_DECLARE_MODULE(Archives);
SK_DECLARE_MODULE(Managers);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Caching);
SK_DECLARE_MODULE(WebRequest);
SK_DECLARE_MODULE(Player);

namespace
{
void RegisterAssetBundleClasses()
{
    RegisterClass_AssetBundle();
}

// Unloading unused assets keeps what finished asset requests hold.
void MarkAssetBundleObjectsInUse(GarbageCollectorState& state)
{
    AssetBundleManager* manager = GetAssetBundleManager();
    if (manager == nullptr)
        return;
    dynamic_array<int32_t> ids(kMemTempAlloc);
    manager->CollectRequestReferences(ids);
    for (int32_t id : ids)
        MarkInstanceIDAsRoot(id, state);
}

// A legacy download's bundle data goes into a stream download record of its own: converted into
// the bundle cache as the entry of the URL and version when the download caches, else into a
// temporary folder; checked against the download's CRC when it gives one; finished by the player
// loop's step.
AssetBundleStreamDownload* StreamOf(void* loader)
{
    return static_cast<AssetBundleStreamDownload*>(loader);
}

void* CreateWWWBundleLoader(const char* url, const WWWCachingParameters& caching, int32_t threadPriority)
{
    auto* stream = SK_NEW(AssetBundleStreamDownload, kMemFile)(url, caching.version, caching.crc,
                                                               caching.caching, nullptr);
    stream->AddRef(); // the download's reference
    stream->SetPriority(threadPriority);
    return stream;
}

const WWWStreamedBundleHooks kWWWStreamedBundleHooks = {
    &CreateWWWBundleLoader,
    [](void* loader, const uint8_t* bytes, size_t length, bool done)
    { StreamOf(loader)->Feed(bytes, length, done); },
    [](void* loader) { return StreamOf(loader)->IsDone(); },
    [](void* loader) { return StreamOf(loader)->GetErrorText(); },
    [](void* loader, int32_t priority) { StreamOf(loader)->SetPriority(priority); },
    [](void* loader) { AssetBundleStreamDownload::WaitForStreamDownload(*StreamOf(loader)); },
    [](void* loader) { StreamOf(loader)->Release(); },
};

// The player loop's step: finished streamed downloads, then the archives of bundles deleted
// without an unload since the last frame.
void UpdateAssetBundles()
{
    AssetBundleStreamDownload::UpdateStreamDownloads();
    ReleaseDeferredAssetBundleArchives();
}

bool StartAssetBundles()
{
    GetEngineServices().wwwStreamedBundles = &kWWWStreamedBundleHooks;
    CreateAssetBundleManager();
    GetEngineServices().markAssetBundleObjectsInUse = &MarkAssetBundleObjectsInUse;
    GetPlayerLoopCallbacks().slots[kPlayerLoopStreamDownloads] = &UpdateAssetBundles;
    // The world's teardown deletes every object under the object lock: the bundles still loaded
    // are unloaded first, outside it, the way an unload takes them.
    EngineCallbacks::Get().beforeWorldDestroyed.Register(&UnloadLoadedAssetBundles);
    return true;
}

void StopAssetBundles()
{
    EngineCallbacks::Get().beforeWorldDestroyed.Unregister(&UnloadLoadedAssetBundles);
    // The downloads' connections feed their bundle loaders through the hooks: they stop calling
    // back before the hooks and the loaders go.
    CancelRunningWWWDownloads();
    GetEngineServices().wwwStreamedBundles = nullptr;
    GetEngineServices().markAssetBundleObjectsInUse = nullptr;
    GetPlayerLoopCallbacks().slots[kPlayerLoopStreamDownloads] = nullptr;
    AssetBundleStreamDownload::ReleaseAllStreamDownloads();
    // Bundles still loaded go the way an unload takes them, their loaded objects left to the end of
    // the object module: their archives are unmounted and released, their temporary folders freed.
    UnloadLoadedAssetBundles();
    ReleaseDeferredAssetBundleArchives();
    DestroyAssetBundleManager();
}

const ModuleDescriptor* const kNeeds[] = {
    &kSceneLoadingModule, &kPersistentManagerModule, &kArchivesModule,   &kManagersModule,
    &kObjectsModule,      &kCachingModule,           &kWebRequestModule, &kPlayerModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartAssetBundles, &StopAssetBundles}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(markAssetBundleObjectsInUse, kEngineLevelServices),
                                 SK_SERVICE_SLOT(wwwStreamedBundles, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(AssetBundles, kNeeds, &RegisterAssetBundleClasses, kStages, kProvides);
