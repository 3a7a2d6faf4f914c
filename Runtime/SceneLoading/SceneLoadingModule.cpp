// Scene loading: the preload manager is made on first use; stopping the services stops its
// loading thread (queued operations are released) and destroys it.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/SceneLoading/PreloadManager.h"

SK_DECLARE_MODULE(PersistentManager);
SK_DECLARE_MODULE(Objects);

namespace
{
bool StartSceneLoading()
{
    return true;
}

const ModuleDescriptor* const kNeeds[] = {&kPersistentManagerModule, &kObjectsModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartSceneLoading, &DestroyPreloadManager}};
} // namespace

SK_DEFINE_MODULE(SceneLoading, kNeeds, nullptr, kStages);
