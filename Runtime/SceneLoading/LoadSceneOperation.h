#pragma once
// LoadSceneOperation: the load of one scene. On the loading thread it reads the preload list of
// the scene's shared assets file (its PreloadData), those objects, the rest of the shared assets
// file and then the level file's objects (global managers left out) as scene objects. On the main
// thread the shared assets are integrated first; a finished load waits at least one more step
// before it is activated, and only while scene activation is allowed. Activation completes the
// load by its mode:
//   single    the audio module's level-change hook runs (IAudio), everything of the loaded scenes
//             goes except what DontDestroyOnLoad keeps, the new scene's objects are registered
//             and woken, the post-load clean-up runs (PostSceneLoadCleanup), "OnLevelWasLoaded"
//             is sent
//   additive  the new scene's objects are registered and woken beside the other scenes
//   start-up  as single, without "OnLevelWasLoaded"; the physics manager is woken after it
// Progress is 0 while queued, up to 0.9 while loading and 1.0 once activated.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/SceneLoading/LoadOperation.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"

class AwakeFromLoadQueue;

class LoadSceneOperation : public LoadOperation
{
public:
    // Takes a reference to the scene.
    LoadSceneOperation(VexelScene& scene, const char* levelFile, LoadSceneMode mode,
                       bool mustCompleteNextFrame);

    void Perform() override;
    bool IntegrateTimeSliced(int32_t limitMs) override;
    void IntegrateMainThread() override;
    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }
    void ReportTimes(float performMs, float finalIntegrateMs, float slicedIntegrateMs,
                     float totalMs) override;

    VexelScene* GetScene() const { return m_Scene; }
    LoadSceneMode GetMode() const { return m_Mode; }
    const EngineString& GetLevelFile() const { return m_LevelFile; }
    // Once the operation is done: false when the level file could not be opened or read (the
    // error was logged and the scene was loaded without its objects).
    bool WasLevelFileRead() const { return m_LevelFileRead; }

protected:
    ~LoadSceneOperation() override;

private:
    void CompleteSingleSceneLoad(AwakeFromLoadQueue& queue);

    VexelScene* m_Scene;
    EngineString m_LevelFile{kMemSerialization};
    LoadSceneMode m_Mode;
    bool m_AllowSceneActivation = true;
    bool m_ActivationDelayed = false;
    bool m_MustCompleteNextFrame;
    // Written by Perform on the loading thread; read after completion, which publishes it.
    bool m_LevelFileRead = true;
    // The level file's objects, read into the persistent manager's activation table.
    dynamic_array<int32_t> m_SceneObjectIDs{kMemSerialization};
};
