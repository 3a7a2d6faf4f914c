#include "Runtime/SceneLoading/SceneChangeCleanup.h"
#include <ctime>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/LogMessageOnce.h"

void CollectNonPersistentGameObjects(dynamic_array<int32_t>& outInstanceIDs)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllObjectIDsOfType(*GameObject::GetTypeStatic(), ids);
    for (int32_t id : ids)
    {
        const Object* object = Object::IDToPointer(id);
        if (object == nullptr || object->IsPersistent() ||
            (object->GetHideFlags() & kHideFlagDontDestroyWithWorld) != 0)
            continue;
        outInstanceIDs.push_back(id);
    }
}

void DestroyNonPersistentGameObjects()
{
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);

    dynamic_array<int32_t> ids(kMemTempAlloc);
    CollectNonPersistentGameObjects(ids);
    // Roots first, each with its hierarchy: children go with their root and are not visited.
    for (int32_t id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || !object->Is<GameObject>())
            continue;
        const Transform* transform = static_cast<GameObject*>(object)->GetTransform();
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectImmediate(object);
    }
    // What is left had a parent that stays (a kept or persistent root).
    for (int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectImmediate(object);

    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->UnloadAllLoadedScenes();
    EngineCallbacks::Get().levelUnloaded.Invoke();

    clock_gettime(CLOCK_MONOTONIC, &end);
    const int64_t nanoseconds =
        int64_t(end.tv_sec - start.tv_sec) * 1000000000 + (end.tv_nsec - start.tv_nsec);
    const float milliseconds = float(nanoseconds) * 1e-9f * 1000.0f;
    ConsolePrintf("UnloadTime: %f ms\n", double(milliseconds));
}

void PostSceneLoadCleanup()
{
    EngineCallbacks::Get().scenePostLoad.Invoke();
    const EngineServices& services = GetEngineServices();
    if (services.releaseUnusedTemporaryRenderTextures != nullptr)
        services.releaseUnusedTemporaryRenderTextures();
    if (services.gfxDevice != nullptr)
        services.gfxDevice->InvalidateState();
    ClearLogMessageOnce();
    if (services.collectScriptingGarbage != nullptr)
        services.collectScriptingGarbage();
    if (services.prepareRenderersAfterSceneChange != nullptr)
        services.prepareRenderersAfterSceneChange();
    if (Object* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
        physics->AwakeFromLoad(kAwakeFromLoadDefault);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(DelayedCallManager::kRunAfterSceneLoad);
    if (services.reapplyQualityLevel != nullptr)
        services.reapplyQualityLevel();
}
