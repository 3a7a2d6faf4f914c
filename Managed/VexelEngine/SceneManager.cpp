// VexelEngine.SceneManagement.SceneManager (Application.decl): the scene notifications the engine's
// scene manager sends by name, and the scene-loaded event.
#include <atomic>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Scene.h"
#include "VexelEngine/SceneManager.h"
#include "VexelEngine/SceneManager.usages.h"
#include "mscorlib/Delegate.h"

namespace
{
using SceneLoaded =
    VexelEngine_Events_EventAction_2_VexelEngine_SceneManagement_Scene_VexelEngine_SceneManagement_LoadSceneMode_t;
using DelegateChange = System_Delegate_t* (*)(System_Delegate_t*, System_Delegate_t*, const QorvMethod*);

// Combines or removes in a compare-and-swap loop over the static field, so a change that another
// thread made in between is not lost; the stored value is checked to be the event's action type.
void ChangeSceneLoaded(QorvClass* manager, QorvClass* actionClass, SceneLoaded* value, DelegateChange change)
{
    // The static field is a plain pointer; the atomic_ref gives this function atomic access to it
    // without changing the field's type.
    std::atomic_ref<SceneLoaded*> field(
        VexelEngine_SceneManagement_SceneManager_Statics(manager)->s_SceneLoaded);
    SceneLoaded* seen = field.load(std::memory_order_acquire);
    for (;;)
    {
        // Delegates are immutable, so combining or removing yields another delegate and leaves the
        // seen one untouched; a result that loses the race can simply be dropped. Removing the
        // last handler gives null, which is stored as the empty event.
        auto* next = qorv::codegen::CastClass<SceneLoaded>(change(reinterpret_cast<System_Delegate_t*>(seen),
                                                                  reinterpret_cast<System_Delegate_t*>(value),
                                                                  nullptr),
                                                           actionClass);
        // On failure the current field value is written into seen, so the next round starts from
        // it without another load. Say the field holds A and this call adds B while another thread
        // stores A+C: the exchange fails, seen becomes A+C, and the retry stores A+C+B. The weak
        // form may also fail for no reason, which the loop absorbs.
        if (field.compare_exchange_weak(seen, next, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}
} // namespace

// Subscribes through Delegate.Combine, which appends. A handler added twice is therefore called
// twice, and a null value leaves the list as it was.
extern "C" void VexelEngine_SceneManagement_SceneManager_add_sceneLoaded(SceneLoaded* value,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SceneManagement_SceneManager_add_sceneLoaded);
    ChangeSceneLoaded(QORV_CLASS("VexelEngine.SceneManagement.SceneManager"),
                      QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.SceneManagement.Scene,"
                                 "VexelEngine.SceneManagement.LoadSceneMode>"),
                      value, &System_Delegate_Combine);
}

// Unsubscribes through Delegate.Remove, which takes out the last matching entry only. A handler
// added twice needs two removals, and one that was never added changes nothing.
extern "C" void VexelEngine_SceneManagement_SceneManager_remove_sceneLoaded(SceneLoaded* value,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SceneManagement_SceneManager_remove_sceneLoaded);
    ChangeSceneLoaded(QORV_CLASS("VexelEngine.SceneManagement.SceneManager"),
                      QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.SceneManagement.Scene,"
                                 "VexelEngine.SceneManagement.LoadSceneMode>"),
                      value, &System_Delegate_Remove);
}

// Raises the scene-loaded event with the scene and the mode as a plain integer. Handlers run
// synchronously inside this call.
extern "C" void
VexelEngine_SceneManagement_SceneManager_Internal_SceneLoaded(VexelEngine_SceneManagement_Scene_t scene,
                                                              int32_t mode, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SceneManagement_SceneManager_Internal_SceneLoaded);
    // The field is null while nobody has subscribed, which is a normal case and raises nothing. It
    // is read once into a local, so the delegate tested is the one invoked, and a handler that
    // unsubscribes during the call changes only later notifications.
    if (SceneLoaded* handlers = VexelEngine_SceneManagement_SceneManager_Statics(
                                    QORV_CLASS("VexelEngine.SceneManagement.SceneManager"))
                                    ->s_SceneLoaded)
        VexelEngine_Events_EventAction_2_Invoke_VexelEngine_SceneManagement_Scene_VexelEngine_SceneManagement_LoadSceneMode(
            handlers, scene, mode, nullptr);
}

extern "C" void
VexelEngine_SceneManagement_SceneManager_Internal_SceneUnloaded(VexelEngine_SceneManagement_Scene_t scene,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SceneManagement_SceneManager_Internal_SceneUnloaded);
    // Same pattern as for loaded scenes, but the action takes the scene alone, since unloading has
    // no mode.
    if (auto* handlers = VexelEngine_SceneManagement_SceneManager_Statics(
                             QORV_CLASS("VexelEngine.SceneManagement.SceneManager"))
                             ->s_SceneUnloaded)
        VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SceneManagement_Scene(handlers, scene, nullptr);
}

extern "C" void VexelEngine_SceneManagement_SceneManager_Internal_ActiveSceneChanged(
    VexelEngine_SceneManagement_Scene_t previousActiveScene,
    VexelEngine_SceneManagement_Scene_t newActiveScene, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SceneManagement_SceneManager_Internal_ActiveSceneChanged);
    // Both arguments have the same type, so the compiler would not notice a swap: the scene being
    // left goes first, the one becoming active second.
    if (auto* handlers = VexelEngine_SceneManagement_SceneManager_Statics(
                             QORV_CLASS("VexelEngine.SceneManagement.SceneManager"))
                             ->s_ActiveSceneChanged)
        VexelEngine_Events_EventAction_2_Invoke_VexelEngine_SceneManagement_Scene_VexelEngine_SceneManagement_Scene(
            handlers, previousActiveScene, newActiveScene, nullptr);
}
