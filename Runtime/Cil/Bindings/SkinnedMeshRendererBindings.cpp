// The internal calls of VexelEngine.SkinnedMeshRenderer over the meshes module: the shared mesh and
// the blend-shape weights. A negative index reaches the renderer as a large one, so that it is
// refused with the renderer's own out-of-bounds message (set) or reads 0 (get).
//
// Thread rules: main thread.
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"

namespace
{
using EngineBindings::ArgumentAs;
using EngineBindings::ReceiverAs;
} // namespace

extern "C"
{
    QorvObject* VexelEngine_SkinnedMeshRenderer_get_sharedMesh(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(ReceiverAs<SkinnedMeshRenderer>(self).GetMesh());
    }
    void VexelEngine_SkinnedMeshRenderer_set_sharedMesh(QorvObject* self, QorvObject* value)
    {
        ReceiverAs<SkinnedMeshRenderer>(self).SetMesh(ArgumentAs<Mesh>(value));
    }
    float VexelEngine_SkinnedMeshRenderer_GetBlendShapeWeight(QorvObject* self, int32_t index)
    {
        return ReceiverAs<SkinnedMeshRenderer>(self).GetBlendShapeWeight(uint32_t(index));
    }
    void VexelEngine_SkinnedMeshRenderer_SetBlendShapeWeight(QorvObject* self, int32_t index, float value)
    {
        ReceiverAs<SkinnedMeshRenderer>(self).SetBlendShapeWeight(uint32_t(index), value);
    }
} // extern "C"
