// The render loops: the per-camera render step (DoRenderLoop), render list sorting, the render-node
// batcher and the forward loop. At the object-model level the module resolves the loops' shader
// property ids and fills EngineServices::cameraRenderStep, which the render manager runs for every
// culled camera, and EngineServices::depthPassDraw and replacementPassDraw, the depth and
// replacement passes' drawing; its stop clears the slots.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/RenderLoops/MotionVectorPass.h"
#include "Runtime/RenderLoops/DepthPassDrawing.h"
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"

SK_DECLARE_MODULE(Camera);
SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(Shaders);
SK_DECLARE_MODULE(GfxDevice);

namespace
{
bool StartRenderLoops()
{
    InitRenderLoopPropertyNames();
    GetEngineServices().cameraRenderStep = &DoRenderLoop;
    GetEngineServices().depthPassDraw = &DrawDepthPassItems;
    GetEngineServices().replacementPassDraw = &DrawReplacementPassItems;
    return true;
}

void StopRenderLoops()
{
    ReleaseDeferredShadingResources();
    ReleaseMotionVectorResources();
    if (GetEngineServices().cameraRenderStep == &DoRenderLoop)
        GetEngineServices().cameraRenderStep = nullptr;
    if (GetEngineServices().depthPassDraw == &DrawDepthPassItems)
        GetEngineServices().depthPassDraw = nullptr;
    if (GetEngineServices().replacementPassDraw == &DrawReplacementPassItems)
        GetEngineServices().replacementPassDraw = nullptr;
}

const ModuleDescriptor* const kNeeds[] = {&kCameraModule, &kGraphicsModule, &kShadersModule,
                                          &kGfxDeviceModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartRenderLoops, &StopRenderLoops}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(cameraRenderStep, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(depthPassDraw, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(replacementPassDraw, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(RenderLoops, kNeeds, nullptr, kStages, kProvides);
