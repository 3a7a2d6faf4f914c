// Asset bundles: the bundle object's class, and the bundle manager, which lives while the services
// run (made before any bundle can be loaded, destroyed after the scenes and bundles have gone).
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(PersistentManager);
SK_DECLARE_MODULE(Archives);
SK_DECLARE_MODULE(Managers);
SK_DECLARE_MODULE(Objects);

namespace
{
void RegisterAssetBundleClasses()
{
    RegisterClass_AssetBundle();
}

bool StartAssetBundles()
{
    CreateAssetBundleManager();
    return true;
}

void StopAssetBundles()
{
    DestroyAssetBundleManager();
}

const ModuleDescriptor* const kNeeds[] = {&kPersistentManagerModule, &kArchivesModule, &kManagersModule,
                                          &kObjectsModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartAssetBundles, &StopAssetBundles}};
} // namespace

SK_DEFINE_MODULE(AssetBundles, kNeeds, &RegisterAssetBundleClasses, kStages);
