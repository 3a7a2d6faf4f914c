#pragma once
// RuntimeSceneManager: the list of scenes, the active one, and scene loads. A load by name or build
// index becomes a LoadSceneOperation on the preload manager; a single-mode load replaces every
// loaded scene (objects marked with DontDestroyOnLoad survive it), an additive load adds one.
// At start-up the engine creates an empty default scene and makes it active, then loads the first
// scene of the build settings ("level0" with "sharedassets0.assets") synchronously.
//
//   RuntimeSceneManager& scenes = GetRuntimeSceneManager();
//   LoadSceneOperation* op = scenes.LoadSceneAsyncNameIndexInternal("Main", -1, false, false);
//   ...                                  // the player loop integrates it; op->IsDone()
//   op->Release();
//
// Scene events (loaded, unloaded, active scene changed, level loaded) are the scene arrays of
// EngineCallbacks. The manager exists while the engine's services run; it provides the scene
// root hooks of the transforms (SceneRootHooks.h).
//
// Thread rules: main thread.
#include <cstdint>
#include <set>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/SceneLoading/VexelScene.h"
#include "Runtime/Utilities/CallbackArray.h"

class LoadSceneOperation;
class Object;

// Scene load modes.
enum LoadSceneMode : int32_t
{
    kLoadSceneSingle = 0,
    kLoadSceneAdditive = 1,
    kLoadSceneStartup = 2,
};

struct SceneFileNames
{
    EngineString scenePath{kMemSceneManager};
    EngineString levelFile{kMemSceneManager};
    EngineString sharedAssetsFile{kMemSceneManager};
    int32_t buildIndex = -1;
};

class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    virtual VexelScene* GetSceneByHandle(int32_t handle);
    // Moves the roots of `source` into `destination` and unloads `source`; false when either is
    // not in the list or they are the same scene.
    virtual bool MergeScenes(VexelScene& source, VexelScene& destination);

    // The active scene; else the scene being integrated; else null.
    VexelScene* GetActiveScene() const;
    // The scene being integrated; else the active scene.
    VexelScene* GetLoadingScene() const;
    // False unless the scene is loaded and not already active. Installs its level managers and
    // raises activeSceneChanged.
    bool SetActiveScene(VexelScene* scene);
    // Every scene whose state is not "not loaded", in creation order.
    void GetLoadedScenes(dynamic_array<VexelScene*>& out) const;
    size_t GetSceneCount() const { return m_Scenes.size(); }
    VexelScene* GetSceneAt(size_t index) const { return m_Scenes[index]; }
    // The scene's level manager of slot 24 to 27, or null.
    Object* GetLevelManager(const VexelScene& scene, int32_t slot) const;

    // The files of a scene given by name (build index -1) or by build index. False when there is
    // no such scene; negative indices other than -1 are refused.
    bool GetSceneFileNames(const char* name, int32_t buildIndex, SceneFileNames& out) const;
    // The scripting entry: a load by name or index; null (logged) for an unknown scene.
    LoadSceneOperation* LoadSceneAsyncNameIndexInternal(const char* name, int32_t buildIndex, bool additive,
                                                        bool mustCompleteNextFrame);
    // Creates the scene and queues its load; the caller owns the returned reference.
    LoadSceneOperation* CreateSceneAndLoadOperation(const char* path, const char* levelFile,
                                                    const char* sharedAssetsFile,
                                                    const uint8_t (&identifier)[16], int32_t buildIndex,
                                                    LoadSceneMode mode, bool mustCompleteNextFrame,
                                                    VexelScene** outScene = nullptr);
    // The same, waiting for the load to complete. Null when the level file could not be opened or
    // read: the error is logged and the scene stays, loaded without its objects.
    VexelScene* LoadSceneSynchronously(const char* path, const char* levelFile, const char* sharedAssetsFile,
                                       const uint8_t (&identifier)[16], int32_t buildIndex,
                                       LoadSceneMode mode);
    // The empty scene of the start-up, loaded and active.
    VexelScene* CreateDefaultSceneAndActivate();

    // Keeps a root game object (or the game object of a component) across single-mode loads: it
    // leaves its scene. False, with a warning, for anything else.
    bool DontDestroyOnLoad(Object& object);
    // Instance ids of the game objects kept across loads and of everything they reach through
    // dependency pointers (their components and child hierarchies); ids of destroyed ones are
    // dropped from the list.
    void CollectDontDestroyOnLoadObjects(std::set<int32_t>& out);
    void ClearDontDestroyOnLoadList() { m_DontDestroyOnLoad.clear(); }

    bool CanUnloadScene(VexelScene& scene) const;
    // Destroys the scene's objects and removes it; false when it may not be unloaded.
    bool UnloadScene(VexelScene& scene);
    // Drops every loaded scene (scene-unloaded raised first): their level managers are destroyed
    // and their roots detached; scenes still loading stay. No scene is active afterwards.
    void UnloadAllLoadedScenes();
    // Shutdown: releases the scenes still loading.
    void ReleaseLoadingScenes();

    // --- For LoadSceneOperation ----------------------------------------------------------------
    void PushIntegratingScene(VexelScene* scene) { m_IntegratingScenes.push_back(scene); }
    // The top scene becomes loaded, leaves the loading list and, when no scene is active, becomes
    // the active one.
    void PopIntegratingScene();
    // Marks what is kept across loads with hide flag 4, runs DestroyNonPersistentGameObjects
    // (SceneChangeCleanup.h: every other non-persistent game object goes and the loaded scenes are
    // dropped) and clears the marks again.
    void DestroyWorldForSingleLoad();
    // Level managers of the loaded objects (creating those missing), installed unless additive,
    // then the objects are woken between the two scene-loaded events.
    void SetupLoadedScene(VexelScene& scene, class AwakeFromLoadQueue& queue, LoadSceneMode mode);
    void InstallLevelManagers(const VexelScene& scene);
    void DestroyLevelManagers(VexelScene& scene);

    // Called with the four durations of a completed scene load (perform, final integration,
    // sliced integration, total; milliseconds) and its debug name.
    CallbackArray<void(const float* durations, const char* debugName)> m_LoadTimingListeners;

private:
    void UnloadSceneContents(VexelScene& scene);
    void RemoveFromList(dynamic_array<VexelScene*>& list, VexelScene& scene);
    void InitializeLevelManagers(VexelScene& scene, AwakeFromLoadQueue* queue);

    dynamic_array<VexelScene*> m_Scenes{kMemDynamicArray};
    dynamic_array<VexelScene*> m_LoadingScenes{kMemDynamicArray};
    VexelScene* m_ActiveScene = nullptr;
    dynamic_array<VexelScene*> m_IntegratingScenes{kMemDynamicArray};
    dynamic_array<int32_t> m_DontDestroyOnLoad{kMemDynamicArray};
};

// The engine's instance, made when the services start (null before and after).
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
RuntimeSceneManager& GetRuntimeSceneManager();
void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();
