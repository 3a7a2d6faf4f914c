// Meshes: the Mesh, MeshFilter and MeshRenderer classes (registered at the object-model level, where
// the module also declares its static vertex format, an extra normal stream drawn with a mesh).
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"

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
}

bool StartMeshes()
{
    return RegisterStaticVertexFormat(s_NormalStreamFormat);
}

void StopMeshes()
{
    UnregisterStaticVertexFormat(s_NormalStreamFormat);
}

const ModuleDescriptor* const kNeeds[] = {&kGraphicsModule, &kGfxDeviceModule, &kObjectsModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartMeshes, &StopMeshes}};
} // namespace

SK_DEFINE_MODULE(Meshes, kNeeds, &RegisterMeshClasses, kStages);
