// Meshes: the Mesh, MeshFilter, MeshRenderer and SkinnedMeshRenderer classes (registered at the
// object-model level, where the module also declares its static vertex format, an extra normal
// stream drawn with a mesh, and makes meshes upload again after the render device lost its context);
// at the services level it fills the player loop's skinning slot.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/EngineCallbacks.h"

SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Objects);

namespace
{
constinit StaticVertexFormat s_NormalStreamFormat(1u << kVertexChannelNormal);

void RegisterMeshClasses()
{
    RegisterClass_Mesh();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
    RegisterClass_SkinnedMeshRenderer();
}

// The frame's skinning, when the frame renders and the device can draw.
void SkinnedMeshesPhase()
{
    GfxDevice* device = GetGfxDevice();
    if (ShouldRenderFrame() && device != nullptr && device->IsValidState())
        SkinAllVisibleSkinnedMeshes();
}

bool StartSkinningPhase()
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopSkinnedMeshes] = &SkinnedMeshesPhase;
    return true;
}

void StopSkinningPhase()
{
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopSkinnedMeshes] == &SkinnedMeshesPhase)
        GetPlayerLoopCallbacks().slots[kPlayerLoopSkinnedMeshes] = nullptr;
}

// The render device lost its context and with it every mesh buffer: meshes that keep their CPU
// data upload it again before their next draw (unloading marks them dirty). By instance id, over a
// copy of the list.
void ReloadMeshesAfterDeviceLoss()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(*Mesh::GetTypeStatic(), found);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : found)
        ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        if (Mesh* mesh = static_cast<Mesh*>(Object::IDToPointer(id)))
            if (mesh->IsReadable() || mesh->GetKeepVertices())
                mesh->UnloadFromGfxDevice();
}

bool StartMeshes()
{
    EngineCallbacks::Get().gfxDeviceResourcesLost.Register(&ReloadMeshesAfterDeviceLoss);
    return RegisterStaticVertexFormat(s_NormalStreamFormat);
}

void StopMeshes()
{
    EngineCallbacks::Get().gfxDeviceResourcesLost.Unregister(&ReloadMeshesAfterDeviceLoss);
    UnregisterStaticVertexFormat(s_NormalStreamFormat);
}

const ModuleDescriptor* const kNeeds[] = {&kGraphicsModule, &kGfxDeviceModule, &kObjectsModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartMeshes, &StopMeshes},
                               {kEngineLevelServices, &StartSkinningPhase, &StopSkinningPhase}};
} // namespace

SK_DEFINE_MODULE(Meshes, kNeeds, &RegisterMeshClasses, kStages);
