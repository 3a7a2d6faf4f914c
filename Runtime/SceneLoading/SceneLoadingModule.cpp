// Scene loading: the preload data class; its services level fills the player loop's preload step
// (the frame's integration of loaded objects within the budget) and creates the runtime scene
// manager, which provides the transforms' scene roots and keeps objects across scene loads
// (EngineServices::dontDestroyOnLoad); the preload manager itself is made on first
// use. Stopping the services releases the scenes, stops the loading thread (queued operations are
// released) and destroys it. Its foundation level sets up the start options' device root and data
// folder, its scene level is the player's data start-up (PlayerStartup.h): the global managers and
// the first scene.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneLoading/PlayerStartup.h"
#include "Runtime/SceneLoading/PreloadData.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"

SK_DECLARE_MODULE(PersistentManager);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Managers);
SK_DECLARE_MODULE(Player);

namespace
{
void RegisterSceneLoadingClasses()
{
    RegisterClass_PreloadData();
}

void PreloadStepPhase()
{
    GetPreloadManager().UpdatePreloading();
}

bool KeepAcrossSceneLoads(Object& object)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    return scenes != nullptr && scenes->DontDestroyOnLoad(object);
}

bool StartSceneLoading()
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopPreloadStep] = &PreloadStepPhase;
    CreateRuntimeSceneManager();
    GetEngineServices().dontDestroyOnLoad = &KeepAcrossSceneLoads;
    return true;
}

void StopSceneLoading()
{
    ForgetPlayerDataFiles();
    GetEngineServices().dontDestroyOnLoad = nullptr;
    GetPlayerLoopCallbacks().slots[kPlayerLoopPreloadStep] = nullptr;
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->ReleaseLoadingScenes();
    DestroyPreloadManager();
    DestroyRuntimeSceneManager();
}

const ModuleDescriptor* const kNeeds[] = {&kPersistentManagerModule, &kObjectsModule, &kTransformModule,
                                          &kManagersModule, &kPlayerModule};
const ModuleStage kStages[] = {
    {kEngineLevelFoundation, &StartPlayerFolders, nullptr},
    {kEngineLevelServices, &StartSceneLoading, &StopSceneLoading},
    {kEngineLevelScene, &StartPlayerScenes, &StopPlayerScenes},
};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(preloadAssets, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(sceneRoots, kEngineLevelServices),
                                 SK_SERVICE_SLOT(dontDestroyOnLoad, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(SceneLoading, kNeeds, &RegisterSceneLoadingClasses, kStages, kProvides);
