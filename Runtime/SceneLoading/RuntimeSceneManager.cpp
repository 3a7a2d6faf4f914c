/*
 * Keeps the list of scenes and carries each one from creation through loading, activation and
 * merging to unloading. A load request resolves file names, creates a scene in the loading state
 * and queues an operation; that operation later calls back in to tear down the old world, set up
 * level managers, wake the objects and pop the integrating scene. Ownership is by reference count:
 * the scene list holds one reference and the loading list another, so a scene leaves memory after
 * both let go. Level managers live in per-scene slots as instance ids and are copied into the
 * global manager context when their scene becomes active. The hooks and the root-marking callback
 * registered at creation tie transforms and garbage collection to this one instance.
 */
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/SceneLoading/LoadSceneOperation.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/SceneChangeCleanup.h"
#include "Runtime/SceneLoading/UnloadUnusedAssetsOperation.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/Transform/SceneRootHooks.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
RuntimeSceneManager* s_SceneManager = nullptr;
constexpr uint8_t kZeroIdentifier[16] = {};
// Scene handles come from the same counter as object instance ids, taken under the creation lock,
// so a handle does not collide with an id handed out by that counter.
int32_t NewSceneHandle()
{
    ObjectCreationLock lock;
    return Object::TakeNextInstanceID();
}

// The hooks test for a null manager because transforms may ask for a scene while no manager
// exists.
VexelScene* CurrentSceneHook()
{
    return s_SceneManager != nullptr ? s_SceneManager->GetActiveScene() : nullptr;
}

VexelScene* LoadingSceneHook()
{
    return s_SceneManager != nullptr ? s_SceneManager->GetLoadingScene() : nullptr;
}

void AddRootTransformHook(VexelScene& scene, Transform& transform)
{
    scene.AddRootTransform(transform);
}

// Level managers of every scene stay while unused assets are unloaded, the inactive scenes' too.
void MarkLevelManagers(GarbageCollectorState& state)
{
    if (s_SceneManager == nullptr)
        return;
    // The slots start at kGlobalManagerCount because the lower ones hold managers that do not
    // belong to a scene. An id of 0 marks an empty slot and is skipped.
    for (size_t i = 0; i < s_SceneManager->GetSceneCount(); ++i)
        for (int32_t slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; ++slot)
            if (const int32_t id = s_SceneManager->GetSceneAt(i)->GetLevelManagerID(slot))
                MarkInstanceIDAsRoot(id, state);
}

// Has static storage because the engine services keep its address for as long as the manager
// exists.
const SceneRootHooks kSceneRootHooks = {&CurrentSceneHook, &LoadingSceneHook, &AddRootTransformHook,
                                        &VexelScene::RemoveRootTransform};

// Maps a game object to itself and a component to its owner; other kinds of object give null, and
// so may a component without a game object.
GameObject* GameObjectOf(Object& object)
{
    if (object.Is<GameObject>())
        return &static_cast<GameObject&>(object);
    if (object.Is<Vexel::Component>())
        return static_cast<Vexel::Component&>(object).GetGameObjectPtr();
    return nullptr;
}

// Destroys the game objects at the top of the scene's hierarchies; their children go with them.
void DestroyRootsOf(VexelScene& scene)
{
    dynamic_array<Transform*> roots(kMemTempAlloc);
    scene.GetRoots(roots);
    // Ids are collected first and resolved again one by one, since destroying one root can run
    // code that destroys another. A stored pointer would then dangle, while the id of a destroyed
    // object resolves to null and is skipped.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Transform* root : roots)
        if (GameObject* gameObject = root->GetGameObjectPtr())
            ids.push_back(gameObject->GetInstanceID());
    for (int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectImmediate(object);
}
} // namespace

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return s_SceneManager;
}

RuntimeSceneManager& GetRuntimeSceneManager()
{
    SK_ASSERT(s_SceneManager != nullptr);
    return *s_SceneManager;
}

// A second call while the instance exists does nothing, so the hooks and the callback are
// registered once.
void CreateRuntimeSceneManager()
{
    if (s_SceneManager != nullptr)
        return;
    s_SceneManager = SK_NEW(RuntimeSceneManager, kMemSceneManager)();
    GetEngineServices().sceneRoots = &kSceneRootHooks;
    EngineCallbacks::Get().collectAdditionalRoots.Register(&MarkLevelManagers);
}

// Tears down in dependency order and does nothing when no instance exists, so it can be called
// twice.
void DestroyRuntimeSceneManager()
{
    if (s_SceneManager == nullptr)
        return;
    // Loading scenes go first because UnloadAllLoadedScenes deliberately keeps any scene in the
    // loading state.
    s_SceneManager->ReleaseLoadingScenes();
    s_SceneManager->UnloadAllLoadedScenes();
    // The hooks stay in place until the scenes are gone, because transforms destroyed during the
    // unload may still need them to leave their scene.
    GetEngineServices().sceneRoots = nullptr;
    EngineCallbacks::Get().collectAdditionalRoots.Unregister(&MarkLevelManagers);
    SK_DELETE(s_SceneManager, kMemSceneManager);
    s_SceneManager = nullptr;
}

RuntimeSceneManager::RuntimeSceneManager() = default;

// Drops one reference per list entry. A scene that is still loading sits in both lists and is
// released twice, matching the two references it holds.
RuntimeSceneManager::~RuntimeSceneManager()
{
    for (VexelScene* scene : m_LoadingScenes)
        VexelScene::Release(scene);
    for (VexelScene* scene : m_Scenes)
        VexelScene::Release(scene);
}

VexelScene* RuntimeSceneManager::GetSceneByHandle(int32_t handle)
{
    for (VexelScene* scene : m_Scenes)
        if (scene->GetHandle() == handle)
            return scene;
    return nullptr;
}

// The integrating scene stands in while nothing is active, as during a single-mode load after the
// old scenes were dropped. The result can be null even then, because a null entry may have been
// pushed.
VexelScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

// Reverses the preference of GetActiveScene. With scene A active and B being integrated
// additively, this returns B and GetActiveScene returns A, so loaded objects can be placed in B
// without changing the active scene.
VexelScene* RuntimeSceneManager::GetLoadingScene() const
{
    if (!m_IntegratingScenes.empty() && m_IntegratingScenes.back() != nullptr)
        return m_IntegratingScenes.back();
    return GetActiveScene();
}

// The scene must already be in the loaded state, so callers set that state before calling.
bool RuntimeSceneManager::SetActiveScene(VexelScene* scene)
{
    if (scene == nullptr || scene->GetLoadState() != VexelScene::kLoaded || scene == m_ActiveScene)
        return false;
    VexelScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    // The pointer and the level managers are switched before the event, so listeners already see
    // the new scene and its managers. A previous handle of 0 tells them that no scene was active.
    InstallLevelManagers(*scene);
    EngineCallbacks::Get().activeSceneChanged.Invoke(previous != nullptr ? previous->GetHandle() : 0,
                                                     scene->GetHandle());
    return true;
}

void RuntimeSceneManager::GetLoadedScenes(dynamic_array<VexelScene*>& out) const
{
    for (VexelScene* scene : m_Scenes)
        if (scene->GetLoadState() != VexelScene::kNotLoaded)
            out.push_back(scene);
}

Object* RuntimeSceneManager::GetLevelManager(const VexelScene& scene, int32_t slot) const
{
    const int32_t id = scene.GetLevelManagerID(slot);
    return id != 0 ? DereferencePPtr(id) : nullptr;
}

// The output is cleared first, so strings from an earlier call never survive a failure. The build
// index may still be set when the result is false, for example to 9 when the settings list 3
// scenes.
bool RuntimeSceneManager::GetSceneFileNames(const char* name, int32_t buildIndex, SceneFileNames& out) const
{
    out.scenePath.clear();
    out.levelFile.clear();
    out.sharedAssetsFile.clear();
    out.buildIndex = -1;
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (buildIndex == -1)
    {
        // Without settings or a name the index stays -1. The test for an index of 0 or more
        // therefore also guarantees that settings is not null in the branch below.
        out.buildIndex = settings != nullptr && name != nullptr ? settings->GetSceneIndex(name) : -1;
        if (out.buildIndex >= 0)
        {
            out.scenePath = settings->GetScenePathAt(out.buildIndex);
            out.levelFile = settings->GetLevelName(out.buildIndex);
        }
    }
    else
    {
        // Any other negative index would name a scene before the first one.
        if (buildIndex < 0)
            return false;
        out.buildIndex = buildIndex;
        if (settings == nullptr || buildIndex >= settings->GetSceneCount())
            return false;
        out.scenePath = settings->GetScenePathAt(buildIndex);
        out.levelFile = settings->GetLevelName(buildIndex);
    }
    // Catches a name that was not found, since both strings are still empty then. One non-empty
    // string is enough to go on.
    if (out.scenePath.empty() && out.levelFile.empty())
        return false;
    // The shared assets file is derived from the index alone: build index 2 gives
    // "sharedassets2.assets".
    FormatBuffer shared("sharedassets%d.assets", out.buildIndex);
    out.sharedAssetsFile.assign(shared.Text());
    return true;
}

// Resolves the files and hands over to CreateSceneAndLoadOperation. On failure nothing has been
// created or queued, and the message depends on whether a name, nothing, or an index was given.
LoadSceneOperation* RuntimeSceneManager::LoadSceneAsyncNameIndexInternal(const char* name, int32_t buildIndex,
                                                                         bool additive,
                                                                         bool mustCompleteNextFrame)
{
    const char* sceneName = name != nullptr ? name : "";
    SceneFileNames files;
    if (GetSceneFileNames(sceneName, buildIndex, files))
        return CreateSceneAndLoadOperation(
            files.scenePath.c_str(), files.levelFile.c_str(), files.sharedAssetsFile.c_str(), kZeroIdentifier,
            files.buildIndex, additive ? kLoadSceneAdditive : kLoadSceneSingle, mustCompleteNextFrame);
    // Every index other than -1 (by name) is refused as a build index, negative ones included.
    if (buildIndex == -1 && sceneName[0] != '\0')
    {
        FormatBuffer text(
            "Scene '%s' couldn't be loaded because it has not been added to the build settings or "
            "the AssetBundle has not been loaded.\nTo add a scene to the build settings use the "
            "menu File->Build Settings...",
            sceneName);
        SK_LOG_ERROR(text.Text());
    }
    else if (buildIndex == -1)
    {
        FormatBuffer text("Cannot load scene: Invalid scene name (empty string) and invalid build index %d",
                          buildIndex);
        SK_LOG_ERROR(text.Text());
    }
    else
    {
        FormatBuffer text(
            "Scene with build index: %d couldn't be loaded because it has not been added to the "
            "build settings.\nTo add a scene to the build settings use the menu File->Build "
            "Settings...",
            buildIndex);
        SK_LOG_ERROR(text.Text());
    }
    return nullptr;
}

// Runs entirely on the calling thread; reading the level file is left to the queued operation. The
// scene is listed at once, so GetSceneByHandle finds it before any of its objects exist.
LoadSceneOperation* RuntimeSceneManager::CreateSceneAndLoadOperation(
    const char* path, const char* levelFile, const char* sharedAssetsFile, const uint8_t (&identifier)[16],
    int32_t buildIndex, LoadSceneMode mode, bool mustCompleteNextFrame, VexelScene** outScene)
{
    VexelScene* scene = SK_NEW(VexelScene, kMemSceneManager)(NewSceneHandle(), path, sharedAssetsFile,
                                                             identifier, buildIndex);
    m_Scenes.push_back(scene);
    LoadSceneOperation* operation =
        SK_NEW(LoadSceneOperation, kMemSerialization)(*scene, levelFile, mode, mustCompleteNextFrame);
    // State, extra reference and loading list are all in place before the operation is queued,
    // because from then on the preload manager may work on it.
    scene->SetLoadState(VexelScene::kLoading);
    // This reference belongs to m_LoadingScenes and is dropped by PopIntegratingScene or
    // ReleaseLoadingScenes. The one from creation belongs to m_Scenes.
    scene->AddRef();
    m_LoadingScenes.push_back(scene);
    GetPreloadManager().AddToQueue(operation);
    // A single-mode load leaves the old scenes' assets without users, so their unload is requested
    // after the load is queued. The returned reference is not needed and is given up immediately.
    // Additive and start-up loads skip this.
    if (mode == kLoadSceneSingle)
        UnloadUnusedAssets(1)->Release();
    if (outScene != nullptr)
        *outScene = scene;
    return operation;
}

// Waits for the whole preload queue, not just this load, so operations queued earlier are
// completed as well.
VexelScene* RuntimeSceneManager::LoadSceneSynchronously(const char* path, const char* levelFile,
                                                        const char* sharedAssetsFile,
                                                        const uint8_t (&identifier)[16], int32_t buildIndex,
                                                        LoadSceneMode mode)
{
    VexelScene* scene = nullptr;
    LoadSceneOperation* operation = CreateSceneAndLoadOperation(path, levelFile, sharedAssetsFile, identifier,
                                                                buildIndex, mode, true, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // The outcome is read before Release, which may free the operation. The returned scene is
    // borrowed from m_Scenes, and the caller gets no reference of its own.
    const bool read = operation->IsDone() && operation->WasLevelFileRead();
    operation->Release();
    return read ? scene : nullptr;
}

VexelScene* RuntimeSceneManager::CreateDefaultSceneAndActivate()
{
    VexelScene* scene = SK_NEW(VexelScene, kMemSceneManager)(NewSceneHandle(), "", "", kZeroIdentifier, -1);
    m_Scenes.push_back(scene);
    // Managers and the loaded state must come before SetActiveScene: it refuses a scene that is
    // not loaded, and it installs the managers found in the slots. With no queue to search, the
    // managers are newly created.
    InitializeLevelManagers(*scene, nullptr);
    scene->SetLoadState(VexelScene::kLoaded);
    SetActiveScene(scene);
    return scene;
}

// Works on the game object even when given a component. One without a transform is accepted, as it
// cannot have a parent.
bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    GameObject* gameObject = GameObjectOf(object);
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (gameObject == nullptr || (transform != nullptr && transform->GetParent() != nullptr))
    {
        LogMessage("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.", 0,
                   __FILE__, __LINE__, kLogModeWarning, object.GetInstanceID());
        return false;
    }
    const int32_t id = gameObject->GetInstanceID();
    // Calling this twice for the same object must not list it twice, so the id is looked up first.
    bool listed = false;
    for (int32_t kept : m_DontDestroyOnLoad)
        listed = listed || kept == id;
    if (!listed)
        m_DontDestroyOnLoad.push_back(id);
    // Once out of its scene's root list, the object is no longer found by DestroyRootsOf when that
    // scene is unloaded.
    if (transform != nullptr)
        VexelScene::RemoveRootTransform(*transform);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<int32_t>& out)
{
    for (size_t i = 0; i < m_DontDestroyOnLoad.size();)
    {
        if (Object::IDToPointer(m_DontDestroyOnLoad[i]) == nullptr)
        {
            // The last id takes the place of the dead one and the index stays put, so the moved id
            // is checked next. With 5, 7, 9 and 5 destroyed, the list becomes 9, 7 and the loop
            // looks at 9. Order is not kept.
            m_DontDestroyOnLoad[i] = m_DontDestroyOnLoad.back();
            m_DontDestroyOnLoad.pop_back();
            continue;
        }
        if (Object* object = Object::IDToPointer(m_DontDestroyOnLoad[i]))
            CollectPPtrs(*object, out);
        // The kept object's own id is added explicitly, besides those found through its pointers.
        out.insert(m_DontDestroyOnLoad[i]);
        ++i;
    }
}

// Checks list membership before the state, so a scene this manager does not hold is refused
// whatever its state.
bool RuntimeSceneManager::CanUnloadScene(VexelScene& scene) const
{
    bool listed = false;
    for (VexelScene* s : m_Scenes)
        listed = listed || s == &scene;
    if (!listed)
        return false;
    switch (scene.GetLoadState())
    {
    case VexelScene::kNotLoaded:
        return true;
    case VexelScene::kLoading:
    case VexelScene::kUnloading:
        return false;
    case VexelScene::kLoaded:
    {
        // The count includes the scene itself, so at least 2 are needed. Scenes that are still
        // loading do not count as a replacement.
        int32_t loaded = 0;
        for (VexelScene* s : m_Scenes)
            loaded += s->GetLoadState() == VexelScene::kLoaded ? 1 : 0;
        if (loaded > 1)
            return true;
        FormatBuffer text(
            "Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
            "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
            scene.GetName().c_str(), scene.GetBuildIndex());
        SK_LOG_WARNING(text.Text());
        return false;
    }
    }
    return true;
}

// The caller's reference to the scene may dangle after a true result, unless the caller holds a
// reference count of its own.
bool RuntimeSceneManager::UnloadScene(VexelScene& scene)
{
    if (!CanUnloadScene(scene))
        return false;
    // Set before any callback runs: a nested UnloadScene for the same scene is then refused, and
    // it cannot be made active again.
    scene.SetLoadState(VexelScene::kUnloading);
    UnloadSceneContents(scene);
    RemoveFromList(m_Scenes, scene);
    return true;
}

// Shared by UnloadScene and ReleaseLoadingScenes. It empties the scene but leaves it in m_Scenes,
// so the caller must remove it afterwards.
void RuntimeSceneManager::UnloadSceneContents(VexelScene& scene)
{
    if (m_ActiveScene == &scene)
    {
        // Clearing the pointer first makes the change event report 0 as the previous scene. The
        // first other loaded scene in list order takes over; if there is none, no scene is active.
        m_ActiveScene = nullptr;
        for (VexelScene* other : m_Scenes)
            if (other != &scene && other->GetLoadState() == VexelScene::kLoaded)
            {
                SetActiveScene(other);
                break;
            }
    }
    // Objects are destroyed before the unloaded event and the level managers after it, so
    // listeners find the scene's objects gone but its managers still there.
    DestroyRootsOf(scene);
    EngineCallbacks::Get().sceneUnloaded.Invoke(scene.GetHandle());
    DestroyLevelManagers(scene);
    // Roots that survived the destruction must not keep pointing at a scene that may soon be
    // freed.
    scene.DetachAllRoots();
    scene.SetLoadState(VexelScene::kNotLoaded);
}

// Removes the first match and drops the reference that the list held. A scene that is not in the
// list is left alone, with no release.
void RuntimeSceneManager::RemoveFromList(dynamic_array<VexelScene*>& list, VexelScene& scene)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == &scene)
        {
            list.erase(list.begin() + i);
            VexelScene::Release(&scene);
            return;
        }
}

// Does not destroy game objects; it detaches the roots that are left. DestroyWorldForSingleLoad
// relies on the scene being loaded staying in the list.
void RuntimeSceneManager::UnloadAllLoadedScenes()
{
    // All events go out before the first scene is touched, so a listener can still look up any of
    // the scenes being dropped.
    for (VexelScene* scene : m_Scenes)
        if (scene->GetLoadState() == VexelScene::kLoaded)
            EngineCallbacks::Get().sceneUnloaded.Invoke(scene->GetHandle());
    dynamic_array<VexelScene*> kept(kMemDynamicArray);
    for (VexelScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == VexelScene::kLoading)
        {
            // A kept scene moves over with its existing reference, so no count changes.
            kept.push_back(scene);
            continue;
        }
        if (scene->GetLoadState() == VexelScene::kLoaded)
            DestroyLevelManagers(*scene);
        scene->DetachAllRoots();
        VexelScene::Release(scene);
    }
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::ReleaseLoadingScenes()
{
    for (VexelScene* scene : m_LoadingScenes)
    {
        // This drops the loading list's reference. The scene remains valid for the next two calls
        // because m_Scenes still holds its own, which RemoveFromList then releases.
        VexelScene::Release(scene);
        UnloadSceneContents(*scene);
        RemoveFromList(m_Scenes, *scene);
    }
    m_LoadingScenes.clear();
}

// Comparing the looked-up pointers with the arguments proves that both scenes are in the list.
bool RuntimeSceneManager::MergeScenes(VexelScene& source, VexelScene& destination)
{
    if (&source == &destination || GetSceneByHandle(source.GetHandle()) != &source ||
        GetSceneByHandle(destination.GetHandle()) != &destination)
        return false;
    // The roots move first, because UnloadScene destroys whatever the source still holds.
    destination.TakeRootsOf(source);
    return UnloadScene(source);
}

// Must be paired with an earlier PushIntegratingScene. A null entry is simply popped, without any
// change of state.
void RuntimeSceneManager::PopIntegratingScene()
{
    SK_ASSERT(!m_IntegratingScenes.empty());
    VexelScene* scene = m_IntegratingScenes.back();
    if (scene != nullptr)
    {
        // The loaded state has to be set before the SetActiveScene call below, which would
        // otherwise refuse the scene. Releasing the loading reference is harmless here, as
        // m_Scenes still holds one.
        scene->SetLoadState(VexelScene::kLoaded);
        RemoveFromList(m_LoadingScenes, *scene);
    }
    m_IntegratingScenes.pop_back();
    if (m_ActiveScene == nullptr && scene != nullptr)
        SetActiveScene(scene);
}

void RuntimeSceneManager::DestroyWorldForSingleLoad()
{
    // What the kept roots reach (their hierarchies) carries the hide flag through the teardown.
    std::set<int32_t> kept;
    CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<int32_t> marked(kMemTempAlloc);
    for (int32_t id : kept)
    {
        Object* object = Object::IDToPointer(id);
        // Objects that already carry the flag are not recorded, so the final loop clears it only
        // where this method set it.
        if (object == nullptr || (object->GetHideFlags() & kHideFlagDontDestroyWithWorld) != 0)
            continue;
        // The object's own flags only: a game object would hand the flag on to its components.
        object->Object::SetHideFlags(object->GetHideFlags() | kHideFlagDontDestroyWithWorld);
        marked.push_back(id);
    }
    DestroyNonPersistentGameObjects();
    // Ids are resolved again, since a marked object may have been destroyed during the teardown.
    for (int32_t id : marked)
        if (Object* object = Object::IDToPointer(id))
            object->Object::SetHideFlags(object->GetHideFlags() & ~kHideFlagDontDestroyWithWorld);
}

// Fills each level slot that has a type, preferring a manager read from the level file over a new
// one. A null queue means there is nothing to search.
void RuntimeSceneManager::InitializeLevelManagers(VexelScene& scene, AwakeFromLoadQueue* queue)
{
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; ++slot)
    {
        const RTTI* type = context.m_ManagerTypes[slot];
        if (type == nullptr)
            continue;
        int32_t chosen = 0;
        if (queue != nullptr)
        {
            for (const AwakeFromLoadQueue::Item& item : queue->GetBucketItems(0))
            {
                if (item.type != type)
                    continue;
                // The first item of the type wins. Each further one is logged and not put in the
                // slot, so three of a type give two errors.
                if (chosen == 0)
                {
                    chosen = item.instanceID;
                    continue;
                }
                FormatBuffer text("Multiple managers are loaded of type: %s", type->className);
                SK_LOG_ERROR(text.Text());
            }
        }
        // Also covers an id from the queue that does not resolve to an object; a new manager then
        // takes the slot.
        if (chosen == 0 || DereferencePPtr(chosen) == nullptr)
        {
            Object* manager = Object::Produce(type, 0, kMemBaseObject, kCreateObjectDefault);
            if (manager == nullptr)
                continue;
            // A manager made here has no serialized data, so it is reset to defaults and woken at
            // this point instead of through the queue.
            manager->Reset();
            manager->AwakeFromLoad(kAwakeFromLoadDefault);
            manager->SetName(type->className);
            chosen = manager->GetInstanceID();
        }
        scene.SetLevelManagerID(slot, chosen);
    }
}

// Empty slots are passed over, so the context keeps whatever manager it had there.
void RuntimeSceneManager::InstallLevelManagers(const VexelScene& scene)
{
    for (int32_t slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; ++slot)
        if (Object* manager = GetLevelManager(scene, slot))
            SetManagerPtrInContext(slot, manager);
}

void RuntimeSceneManager::DestroyLevelManagers(VexelScene& scene)
{
    for (int32_t slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (Object* manager = GetLevelManager(scene, slot))
            DestroyObjectImmediate(manager);
        // Zeroing the slot makes a second call harmless and keeps GetLevelManager from looking up
        // a destroyed id.
        scene.SetLevelManagerID(slot, 0);
    }
}

// The order matters: managers exist before the first event, and the objects wake between the two
// events.
void RuntimeSceneManager::SetupLoadedScene(VexelScene& scene, AwakeFromLoadQueue& queue, LoadSceneMode mode)
{
    InitializeLevelManagers(scene, &queue);
    // Installed before the objects wake, so that they find the new scene's managers in the
    // context. An additive load leaves the active scene's managers installed; start-up mode is
    // treated like a single load here.
    if (mode != kLoadSceneAdditive)
        InstallLevelManagers(scene);
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.sceneLoadedBeforeAwake.Invoke(scene.GetHandle(), queue, int32_t(mode));
    queue.AwakeFromLoad(kAwakeFromLoadAfterLoading, true);
    callbacks.sceneLoaded.Invoke(scene.GetHandle(), queue, int32_t(mode));
}
