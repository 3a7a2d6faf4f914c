// Cameras: the Camera class, whose class initialisation creates the render manager and fills the
// main-camera type, the current camera's pixel size and the frame's render-loop services
// (EngineServices), and culling; the GraphicsSettings manager, GUI layers, lights and render
// settings. At the object-model level the module creates the pool of one-frame mesh renderers;
// its stop drops every one-frame renderer and destroys the pool.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(Shaders);
SK_DECLARE_MODULE(Jobs);
SK_DECLARE_MODULE(Meshes);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Transform);

namespace
{
void RegisterCameraClasses()
{
    RegisterClass_Camera();
    RegisterClass_GraphicsSettings();
    RegisterClass_GUILayer();
    RegisterClass_Light();
    RegisterClass_RenderSettings();
}

const ModuleDescriptor* const kNeeds[] = {&kGraphicsModule, &kMeshesModule,  &kShadersModule,
                                          &kJobsModule,     &kObjectsModule, &kTransformModule};
const ModuleStage kStages[] = {
    {kEngineLevelObjectModel, &CreateIntermediateRendererPools, &DestroyIntermediateRendererPools}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(mainCameraType, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(currentCameraPixelSize, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(cameraBehaviours, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(renderLoop, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(currentRenderCamera, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(registeredProjectorCount, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(addProjectorNodes, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(grabPasses, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Camera, kNeeds, &RegisterCameraClasses, kStages, kProvides);
