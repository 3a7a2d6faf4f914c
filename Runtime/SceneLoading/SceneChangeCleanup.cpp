#include "Runtime/SceneLoading/SceneChangeCleanup.h"
#include <ctime>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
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

namespace
{
bool IsRootGameObject(const Object& object)
{
    const Transform* transform = static_cast<const GameObject&>(object).GetTransform();
    return transform == nullptr || transform->GetParent() == nullptr;
}

// One of the first two passes: every game object that still exists, is not persistent and passes
// `accept` is destroyed with its hierarchy.
template <class Accept> void DestroyGameObjectsPass(Accept accept)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllObjectIDsOfType(*GameObject::GetTypeStatic(), ids);
    for (int32_t id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->Is<GameObject>() && !object->IsPersistent() && accept(*object))
            DestroyObjectImmediate(object);
    }
}

// One of the last three passes: every object that still exists and passes `accept` is deleted.
template <class Accept> void DeleteObjectsPass(Accept accept)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllObjectIDsOfType(*Object::GetTypeStatic(), ids);
    for (int32_t id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && accept(*object))
            Object::DeleteObjectNoLock(object);
    }
}

bool HasHideFlagDontDestroyWithWorld(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagDontDestroyWithWorld) != 0;
}
} // namespace

void DestroyWorld()
{
    EngineCallbacks::Get().beforeWorldDestroyed.Invoke();
    DestroyGameObjectsPass([](const Object& object)
                           { return !HasHideFlagDontDestroyWithWorld(object) && IsRootGameObject(object); });
    // A game object without a transform is left to the later passes here.
    DestroyGameObjectsPass(
        [](const Object& object) {
            return static_cast<const GameObject&>(object).GetTransform() != nullptr &&
                   IsRootGameObject(object);
        });

    // Every object the passes below delete leaves its file first (the persistent manager forgets
    // its id, so no entry outlives the object), and before the object-creation lock is taken: the
    // persistent manager's lock comes first (Object.h), and a loading thread that holds it waits for
    // this one. The managers go first, then every other persistent object (assets, persistent game
    // objects and their components).
    if (IPersistentManager* persistent = GetPersistentManager())
    {
        for (int32_t index = ManagerContext::kManagerCount - 1; index >= 1; --index)
            if (Object* manager = GetManagerPtrFromContext(index))
                persistent->MakeObjectUnpersistent(manager->GetInstanceID(), kUnpersistKeepFileRecord);
        dynamic_array<int32_t> ids(kMemTempAlloc);
        Object::FindAllObjectIDsOfType(*Object::GetTypeStatic(), ids);
        for (int32_t id : ids)
        {
            const Object* object = Object::IDToPointer(id);
            if (object != nullptr && object->IsPersistent())
                persistent->MakeObjectUnpersistent(id, kUnpersistKeepFileRecord);
        }
    }

    ObjectCreationLock lock;
    DeleteObjectsPass([](const Object& object)
                      { return !HasHideFlagDontDestroyWithWorld(object) && !object.Is<GameManager>(); });
    EngineCallbacks::Get().objectsDestroyed.Invoke();
    DeleteObjectsPass([](const Object& object) { return !object.Is<GameManager>(); });
    for (int32_t index = ManagerContext::kManagerCount - 1; index >= 1; --index)
    {
        Object* manager = GetManagerPtrFromContext(index);
        if (manager == nullptr)
            continue;
        Object::DeleteObjectNoLock(manager);
        SetManagerPtrInContext(index, nullptr);
    }
    DeleteObjectsPass([](const Object&) { return true; });
    SetManagerPtrInContext(0, nullptr);
}
