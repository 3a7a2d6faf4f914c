// VexelEngine.SceneManagement.Scene and SceneManager (Application.decl): a scene by its handle,
// the active scene and asynchronous loads by name.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/AsyncOperation.h"
#include "VexelEngine/Scene.usages.h"
#include "VexelEngine/Scene.h"
#include "VexelEngine/SceneManager.h"

// Treats a scene as a value that is identified by its integer handle, and asks the engine for the
// rest. The name is looked up by handle on each call, while equality and the hash code use the
// handle alone. Finding the active scene and starting a load go straight to the scene manager's
// wrappers.
extern "C" int32_t VexelEngine_SceneManagement_Scene_get_handle(VexelEngine_SceneManagement_Scene_t* self,
                                                                const QorvMethod*)
{
    return self->m_Handle;
}

extern "C" QorvString* VexelEngine_SceneManagement_Scene_get_name(VexelEngine_SceneManagement_Scene_t* self,
                                                                  const QorvMethod*)
{
    return VexelEngine_SceneManagement_Scene_GetNameInternal_Wrapper(self->m_Handle, nullptr);
}

extern "C" bool VexelEngine_SceneManagement_Scene_Equals(VexelEngine_SceneManagement_Scene_t* self,
                                                         QorvObject* other, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SceneManagement_Scene_Equals);
    QorvClass* scene = QORV_CLASS("VexelEngine.SceneManagement.Scene");
    // Unboxing below needs a boxed Scene, so an object of another class is answered with false
    // here.
    if (qorv::codegen::IsInst<QorvObject>(other, scene) == nullptr)
        return false;
    return qorv::codegen::Unbox<VexelEngine_SceneManagement_Scene_t>(other, scene).m_Handle == self->m_Handle;
}

extern "C" int32_t VexelEngine_SceneManagement_Scene_GetHashCode(VexelEngine_SceneManagement_Scene_t* self,
                                                                 const QorvMethod*)
{
    // Has to stay in step with Equals: two scenes with handle 5 are equal, and both hash to 5.
    return self->m_Handle;
}

extern "C" VexelEngine_SceneManagement_Scene_t
VexelEngine_SceneManagement_SceneManager_GetActiveScene(const QorvMethod*)
{
    VexelEngine_SceneManagement_Scene_t scene{};
    // The result comes back through the pointer; the local starts zeroed, so its handle is 0 until
    // the wrapper writes it.
    VexelEngine_SceneManagement_SceneManager_INTERNAL_CALL_GetActiveScene_Wrapper(&scene, nullptr);
    return scene;
}

// Mode 1 (additive) loads next to the loaded scenes; any other replaces them.
extern "C" VexelEngine_AsyncOperation_t*
VexelEngine_SceneManagement_SceneManager_LoadSceneAsync(QorvString* sceneName, int32_t mode,
                                                        const QorvMethod*)
{
    // The engine call takes both a name and an index. Only the name is known here, so the index is
    // passed as -1.
    return VexelEngine_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal_Wrapper(
        sceneName, -1, mode == 1, false, nullptr);
}
