/*
 * Loads a scene's level file and shared assets on the loading thread, then brings the scene to
 * life on the main thread. Perform queues the shared assets for the inherited time-sliced
 * integration and collects the instance ids of the scene's own objects in m_SceneObjectIDs. Those
 * not integrated early stay in the persistent manager's activation table until IntegrateMainThread
 * extracts them together and sets the scene up, replacing the old world or adding to it as the
 * mode asks.
 */
#include "Runtime/SceneLoading/LoadSceneOperation.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Player/AudioInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/SceneLoading/LoadingServices.h"
#include "Runtime/SceneLoading/PreloadData.h"
#include "Runtime/SceneLoading/SceneChangeCleanup.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Utilities/EngineCallbacks.h"

// The base gets no ids because Perform builds its own lists. The reference taken here keeps the
// scene alive until the destructor releases it.
LoadSceneOperation::LoadSceneOperation(VexelScene& scene, const char* levelFile, LoadSceneMode mode,
                                       bool mustCompleteNextFrame)
    : LoadOperation(kMemSerialization, nullptr, 0), m_Scene(&scene), m_Mode(mode),
      m_MustCompleteNextFrame(mustCompleteNextFrame)
{
    scene.AddRef();
    m_LevelFile.assign(levelFile);
    m_DebugName.assign(levelFile);
}

LoadSceneOperation::~LoadSceneOperation()
{
    VexelScene::Release(m_Scene);
}

void LoadSceneOperation::Perform()
{
    if (IProceduralMaterials* materials = GetEngineServices().proceduralMaterials)
        materials->IncrementLoadCounter();
    PersistentManager* manager = GetPersistentManagerInstance();
    if (manager == nullptr)
    {
        SetProgress(0.9f);
        return;
    }
    const EngineString& sharedAssets = m_Scene->GetSharedAssetsPath();
    const char* level = m_LevelFile.c_str();

    // The shared assets file's preload list: loaded before everything else.
    dynamic_array<int32_t> preload(kMemTempAlloc);
    // A scene may have no shared assets file.
    const bool hasSharedAssets =
        !sharedAssets.empty() && manager->GetSerializedFile(sharedAssets.c_str()) != nullptr;
    if (hasSharedAssets)
    {
        // The object with identifier 1 is used only if it turns out to be PreloadData; otherwise
        // the preload list stays empty.
        const int32_t id = manager->GetInstanceIDFromPathAndLocalIdentifier(sharedAssets.c_str(), 1);
        Object* object = manager->ReadObjectThreaded(id);
        if (object != nullptr && object->Is<PreloadData>())
            static_cast<PreloadData*>(object)->GetAssetInstanceIDs(preload);
    }

    // Neither failure below ends Perform: the error is logged, m_LevelFileRead is cleared and any
    // shared assets are still loaded.
    const EngineString error = manager->GetLoadErrorMessage(level);
    if (!error.empty())
    {
        SK_LOG_ERROR(error.c_str());
        m_LevelFileRead = false;
    }
    else if (manager->GetSerializedFile(level) == nullptr)
    {
        FormatBuffer text("The scene file '%s' cannot be opened; the scene is loaded without its objects.",
                          level);
        SK_LOG_ERROR(text.Text());
        m_LevelFileRead = false;
    }

    // The level file's objects other than global managers.
    dynamic_array<int64_t> pathIDs(kMemTempAlloc);
    dynamic_array<const RTTI*> types(kMemTempAlloc);
    manager->Lock();
    manager->GetAllFileIDsAndTypes(level, pathIDs, types);
    manager->Unlock();
    dynamic_array<int64_t> kept(kMemTempAlloc);
    // An object with no known type is kept. If ids 1, 2 and 3 have the types null, a global
    // manager and a mesh, 1 and 3 remain.
    const RTTI* globalManager = GlobalGameManager::GetTypeStatic();
    for (size_t i = 0; i < pathIDs.size(); ++i)
        if (types[i] == nullptr || !types[i]->IsDerivedFrom(*globalManager))
            kept.push_back(pathIDs[i]);

    LoadProgress progress;
    progress.target = &ProgressField();
    progress.share = 0.9f;
    progress.total = float(preload.size() + kept.size());
    progress.callbacks.push_back(std::make_pair(&QueueLoadedObjectForIntegration, &m_Integration));
    manager->LoadObjectsThreaded(preload.data(), preload.size(), progress);
    if (hasSharedAssets)
        manager->LoadFileCompletelyThreaded(sharedAssets.c_str(), nullptr, nullptr, -1, false, progress);
    // The shared assets are integrated on their own, ahead of the scene's objects.
    dynamic_array<int32_t> waiting(kMemTempAlloc);
    // This snapshot has to precede the read of the level file; taken later, it would also pick up
    // scene objects still waiting and send them through the time-sliced queue before the old world
    // is destroyed.
    manager->GetActivationTableInstanceIDs(waiting);
    for (int32_t id : waiting)
        m_Integration.ids.Write(&id, sizeof(id));

    // One zeroed slot per kept object, sized before the read because the loader receives a pointer
    // into the array.
    m_SceneObjectIDs.resize_initialized(kept.size(), 0);
    if (!kept.empty())
        manager->LoadFileCompletelyThreaded(level, kept.data(), m_SceneObjectIDs.data(), int32_t(kept.size()),
                                            true, progress);
    if (!manager->IsExternalStream(level))
        manager->UnloadStream(level, false);
    SetProgress(0.9f);
}

bool LoadSceneOperation::IntegrateTimeSliced(int32_t limitMs)
{
    if (!LoadOperation::IntegrateTimeSliced(limitMs))
        return false;
    if (m_ActivationDelayed || GetState() != kPerformed)
        return true;
    // One extra round is forced the first time the queues are found drained in the performed
    // state; the next call that finds the work done returns true.
    m_ActivationDelayed = true;
    return false;
}

void LoadSceneOperation::IntegrateMainThread()
{
    LoadOperation::IntegrateMainThread();
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // Must be balanced by PopIntegratingScene below; a return between the two would leave the
    // scene pushed.
    scenes.PushIntegratingScene(m_Scene);

    AwakeFromLoadQueue queue(kMemSerialization);
    if (PersistentManager* manager = GetPersistentManagerInstance())
    {
        // Objects of the level that were integrated early (textures, meshes) are already live.
        manager->ExtractObjectsFromActivationTable(m_SceneObjectIDs.data(), m_SceneObjectIDs.size(), queue);
    }
    switch (m_Mode)
    {
    case kLoadSceneSingle:
        CompleteSingleSceneLoad(queue);
        break;
    case kLoadSceneAdditive:
        queue.RegisterObjectInstanceIDs();
        scenes.SetupLoadedScene(*m_Scene, queue, m_Mode);
        break;
    case kLoadSceneStartup:
        CompleteSingleSceneLoad(queue);
        // Only a startup load wakes the physics manager here, after the scene has been set up.
        if (Object* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
            physics->AwakeFromLoad(kAwakeFromLoadDefault);
        break;
    }
    scenes.PopIntegratingScene();
    m_SceneObjectIDs.clear_dealloc();
    SetProgress(1.0f);
}

// Shared by single and startup loads. The old world is destroyed before the new objects' ids are
// registered and the scene is set up, and the level-loaded message and callbacks follow the
// cleanup. A startup load skips the message but still invokes the callbacks.
void LoadSceneOperation::CompleteSingleSceneLoad(AwakeFromLoadQueue& queue)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    if (IAudio* audio = GetIAudio())
        audio->LevelChangeHook();
    scenes.DestroyWorldForSingleLoad();
    queue.RegisterObjectInstanceIDs();
    scenes.SetupLoadedScene(*m_Scene, queue, m_Mode);
    PostSceneLoadCleanup();
    if (m_Mode != kLoadSceneStartup)
    {
        MessageData data(m_Scene->GetBuildIndex(), &TypeContainer<int>::rtti);
        SendMessageToEverything(kOnLevelWasLoaded, data);
    }
    EngineCallbacks::Get().levelLoaded.Invoke();
}

// Listeners get the four durations by position, in parameter order, so reordering the array would
// change their meaning. The name passed along is the level file given to the constructor.
void LoadSceneOperation::ReportTimes(float performMs, float finalIntegrateMs, float slicedIntegrateMs,
                                     float totalMs)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    if (scenes == nullptr)
        return;
    const float durations[4] = {performMs, finalIntegrateMs, slicedIntegrateMs, totalMs};
    scenes->m_LoadTimingListeners.Invoke(durations, GetDebugName());
}
