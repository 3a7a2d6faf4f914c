// Scene loading: its services level fills the player loop's preload step (the frame's integration
// of loaded objects within the budget); the preload manager itself is made on first use. Stopping
// the services stops its loading thread (queued operations are released) and destroys it.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneLoading/PreloadManager.h"

SK_DECLARE_MODULE(PersistentManager);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Player);

namespace
{
void PreloadStepPhase()
{
    GetPreloadManager().UpdatePreloading();
}

bool StartSceneLoading()
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopPreloadStep] = &PreloadStepPhase;
    return true;
}

void StopSceneLoading()
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopPreloadStep] = nullptr;
    DestroyPreloadManager();
}

const ModuleDescriptor* const kNeeds[] = {&kPersistentManagerModule, &kObjectsModule, &kPlayerModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartSceneLoading, &StopSceneLoading}};
} // namespace

SK_DEFINE_MODULE(SceneLoading, kNeeds, nullptr, kStages);
