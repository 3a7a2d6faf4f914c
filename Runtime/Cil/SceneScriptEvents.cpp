#include "Runtime/Cil/SceneScriptEvents.h"
#include <cstdint>
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Utilities/EngineCallbacks.h"

class AwakeFromLoadQueue;

namespace
{
// VexelEngine.SceneManagement.Scene: its handle is its only field.
struct ManagedScene
{
    int32_t handle;
};

constexpr int32_t kManagedLoadSingle = 0;
constexpr int32_t kManagedLoadAdditive = 1;

// The handlers are script code and may load or unload scenes themselves: nothing here is touched
// after a call.
void InvokeSceneEvent(ScriptingMethodHandle CoreScriptingClasses::*method, const ManagedScene* first,
                      const ManagedScene* second, const int32_t* mode)
{
    if (!qorv::vm::Runtime::IsReady())
        return;
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (core == nullptr || core->sceneManager == nullptr || (core->*method).method == nullptr)
        return;
    ManagedScene scenes[2] = {first != nullptr ? *first : ManagedScene{},
                              second != nullptr ? *second : ManagedScene{}};
    ScriptingInvocation invocation(core->sceneManager, core->*method);
    if (first != nullptr)
        invocation.AddStruct(&scenes[0]);
    if (second != nullptr)
        invocation.AddStruct(&scenes[1]);
    if (mode != nullptr)
        invocation.AddEnum(*mode);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}

void OnSceneLoaded(int32_t sceneHandle, AwakeFromLoadQueue&, int32_t loadMode)
{
    const ManagedScene scene{sceneHandle};
    const int32_t mode = loadMode == kManagedLoadAdditive ? kManagedLoadAdditive : kManagedLoadSingle;
    InvokeSceneEvent(&CoreScriptingClasses::sceneManagerInternalSceneLoaded, &scene, nullptr, &mode);
}

void OnSceneUnloaded(int32_t sceneHandle)
{
    const ManagedScene scene{sceneHandle};
    InvokeSceneEvent(&CoreScriptingClasses::sceneManagerInternalSceneUnloaded, &scene, nullptr, nullptr);
}

void OnActiveSceneChanged(int32_t previousHandle, int32_t newHandle)
{
    const ManagedScene previous{previousHandle};
    const ManagedScene next{newHandle};
    InvokeSceneEvent(&CoreScriptingClasses::sceneManagerInternalActiveSceneChanged, &previous, &next,
                     nullptr);
}
} // namespace

void RegisterSceneScriptEvents()
{
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    if (!callbacks.sceneLoaded.IsRegistered(&OnSceneLoaded))
        callbacks.sceneLoaded.Register(&OnSceneLoaded);
    if (!callbacks.sceneUnloaded.IsRegistered(&OnSceneUnloaded))
        callbacks.sceneUnloaded.Register(&OnSceneUnloaded);
    if (!callbacks.activeSceneChanged.IsRegistered(&OnActiveSceneChanged))
        callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
}

void UnregisterSceneScriptEvents()
{
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.sceneLoaded.Unregister(&OnSceneLoaded);
    callbacks.sceneUnloaded.Unregister(&OnSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&OnActiveSceneChanged);
}
