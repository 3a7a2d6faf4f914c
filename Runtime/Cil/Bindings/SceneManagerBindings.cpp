// Bodies of the internal calls of VexelEngine.SceneManagement.Scene and SceneManager over the
// runtime scene manager: scenes by handle (0 is no scene), the active scene, and asynchronous
// loads by name or build index. Without a scene manager there are no scenes and no loads.
#include <cstdint>
#include "Runtime/Cil/Bindings/AsyncOperationBindings.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/SceneLoading/LoadSceneOperation.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{
    // Null when no scene has the handle.
    QorvString* VexelEngine_SceneManagement_Scene_GetNameInternal(int32_t sceneHandle)
    {
        RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
        const VexelScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
        return scene != nullptr ? Scripting::NewStringFromUTF8(scene->GetName().c_str()) : nullptr;
    }

    void VexelEngine_SceneManagement_SceneManager_INTERNAL_CALL_GetActiveScene(int32_t* value)
    {
        const RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
        const VexelScene* scene = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
        *value = scene != nullptr ? scene->GetHandle() : 0;
    }

    // Null when the scene cannot be found (the scene manager logs why).
    QorvObject* VexelEngine_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal(
        QorvString* sceneName, int32_t sceneBuildIndex, bool isAdditive, bool mustCompleteNextFrame)
    {
        RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
        if (scenes == nullptr)
            return nullptr;
        LoadSceneOperation* operation = scenes->LoadSceneAsyncNameIndexInternal(
            Scripting::StringToNative(sceneName).c_str(), sceneBuildIndex, isAdditive, mustCompleteNextFrame);
        const CoreScriptingClasses* classes = GetCoreScriptingClasses();
        return Scripting::NewManagedAsyncOperation(operation,
                                                   classes != nullptr ? classes->asyncOperation : nullptr);
    }
} // extern "C"
