#pragma once
// VexelScene: one loaded level: its path and build index, its load state, its four level managers
// (manager slots 24-27) and the list of its root transforms. Reference counted: the scene list
// holds one reference, each LoadSceneOperation and the loading list one more while it loads.
// Allocated and freed under "SceneManager".
//
// Thread rules: main thread, except the reference count (the loading thread's operation holds
// one).
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class VexelScene : public ThreadSharedObject
{
public:
    enum LoadState : int32_t
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kUnloading = 3,
    };
    static constexpr int32_t kLevelManagerCount = 4;
    static constexpr int32_t kFirstLevelManagerSlot = 24;

    // `path` is a scene path such as "Assets/Scenes/Main.vexel" (empty for the default scene);
    // the name is its last component without extension.
    VexelScene(int32_t handle, const char* path, const char* sharedAssetsPath,
               const uint8_t (&identifier)[16], int32_t buildIndex);

    // Drops one reference; the last one frees the scene.
    static void Release(VexelScene* scene) { ThreadSharedObject::Release(scene, kMemSceneManager); }

    int32_t GetHandle() const { return m_Handle; }
    const EngineString& GetPath() const { return m_Path; }
    const EngineString& GetName() const { return m_Name; }
    const EngineString& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    const uint8_t* GetIdentifier() const { return m_Identifier; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    LoadState GetLoadState() const { return m_LoadState; }
    void SetLoadState(LoadState state) { m_LoadState = state; }

    // Instance ids of the level managers of slots 24 to 27 (0 when absent).
    int32_t GetLevelManagerID(int32_t slot) const;
    void SetLevelManagerID(int32_t slot, int32_t instanceID);

    // --- Root transforms ---------------------------------------------------------------------
    // Links the transform at the end of the root list and records the scene in it; nothing when
    // the transform already belongs to a scene.
    void AddRootTransform(Transform& transform);
    // Unlinks the transform from its scene's list (when it is in one) and clears its scene.
    static void RemoveRootTransform(Transform& transform);
    // Moves every root of `source` to the end of this scene's list.
    void TakeRootsOf(VexelScene& source);
    size_t GetRootCount() const { return m_RootCount; }
    // The roots in list order.
    void GetRoots(dynamic_array<Transform*>& out) const;
    // Unlinks every root and clears their scene.
    void DetachAllRoots();

protected:
    ~VexelScene() override;

private:
    int32_t m_Handle;
    EngineString m_Path{kMemSceneManager};
    EngineString m_Name{kMemSceneManager};
    EngineString m_SharedAssetsPath{kMemSceneManager};
    uint8_t m_Identifier[16];
    int32_t m_BuildIndex;
    LoadState m_LoadState = kNotLoaded;
    int32_t m_LevelManagers[kLevelManagerCount] = {};
    Transform::SceneRootNode* m_FirstRoot = nullptr;
    Transform::SceneRootNode* m_LastRoot = nullptr;
    size_t m_RootCount = 0;
};
