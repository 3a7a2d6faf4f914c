#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"

RenderLoopContext::~RenderLoopContext()
{
    ThreadSharedObject::Release(scene, kMemTempJobAlloc);
    scene = nullptr;
}

void RenderLoop::SetBuiltinTexture(int32_t index, RenderTexture* texture)
{
    if (index < 0 || index >= kRenderLoopBuiltinTextureCount || index == 1)
        return;
    builtinTextures[index] = texture;
}

RenderTexture* RenderLoop::GetBuiltinTexture(int32_t index) const
{
    if (index == 1)
        return RenderTexture::GetActive();
    return index >= 0 && index < kRenderLoopBuiltinTextureCount ? builtinTextures[index] : nullptr;
}

void RenderLoop::Cleanup()
{
    TempBufferManager* pool = GetTempBufferManager();
    for (RenderTexture*& texture : builtinTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    ThreadSharedObject::Release(context, kMemTempJobAlloc);
    context = nullptr;
}

RenderLoop* CreateRenderLoop()
{
    return SK_NEW(RenderLoop, kMemTempAlloc)();
}

void DeleteRenderLoop(RenderLoop* loop)
{
    if (loop != nullptr)
        SK_DELETE(loop, kMemTempAlloc);
}

RenderLoopContext* CreateRenderLoopContext(Camera& camera, SharedRendererScene& scene, RenderLoop& loop)
{
    auto* context = SK_NEW(RenderLoopContext, kMemTempJobAlloc)();
    scene.AddRef();
    context->camera = &camera;
    context->scene = &scene;
    context->nodes = &scene.renderNodes;
    context->secondNodes = &scene.secondRenderNodes;
    context->loop = &loop;
    ThreadSharedObject::Release(loop.context, kMemTempJobAlloc);
    loop.context = context;
    return context;
}

void SetupContextCamera(RenderLoop& loop, bool replacementInUse)
{
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    context.viewMatrix = camera.GetWorldToCameraMatrix();
    context.cameraPosition = camera.GetPosition();
    context.renderRect = camera.GetPixelRect();
    switch (camera.GetTransparencySortMode())
    {
    case 1:
        context.sortByViewDepth = false;
        break;
    case 2:
        context.sortByViewDepth = true;
        break;
    default:
        context.sortByViewDepth = camera.GetOrthographic();
        break;
    }
    context.replacementShader = replacementInUse;
    context.renderingPath = camera.GetRenderingPath();
    for (RenderTexture*& texture : loop.builtinTextures)
        texture = nullptr;
}

void SetCameraViewAndProjection(Camera& camera)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const CameraRenderingParams params = camera.GetRenderingParams();
    device->SetViewMatrix(params.worldToCamera);
    device->SetProjectionMatrix(params.projection);
}

void RenderImageEffects(RenderLoop& loop, bool opaqueOnly)
{
    if (loop.context == nullptr || loop.context->camera == nullptr)
        return;
    Camera& camera = *loop.context->camera;
    camera.RunCommandBuffers(opaqueOnly ? kCameraEventBeforeImageEffectsOpaque
                                        : kCameraEventBeforeImageEffects);
    // The final stage's filters run from the camera's render, after its post layers.
    if (opaqueOnly)
        RunOpaqueImageFilters(camera);
    camera.RunCommandBuffers(opaqueOnly ? kCameraEventAfterImageEffectsOpaque
                                        : kCameraEventAfterImageEffects);
}

void RenderLeftoverForwardObjects(int32_t path, RenderLoopContext& context, CullResults& results,
                                  const dynamic_array<RenderObjectData>& list)
{
    if (list.empty())
        return;
    RenderSettings* settings = path == 3 ? GetRenderSettingsPtr() : nullptr;
    const bool fog = settings != nullptr && settings->GetUseFog();
    if (settings != nullptr)
        settings->SetUseFog(false);
    ForwardRenderLoop::Run(context, list, results, true, true, false, 128);
    if (settings != nullptr)
        settings->SetUseFog(fog);
}

void DoRenderLoop(Camera& camera, CullResults& results, uint32_t)
{
    ForwardRenderLoop::ResetStats();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    if (scene == nullptr)
        return;
    RenderLoop* loop = CreateRenderLoop();
    RenderLoopContext& context = *CreateRenderLoopContext(camera, *scene, *loop);
    const bool wireframe = device->GetWireframe();
    SetupContextCamera(*loop, results.replacementShader != nullptr);
    camera.Clear();
    BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                           int32_t(scene->renderNodes.GetNodeCount()), context.opaque, context.transparent);
    const bool sRGBWrite = device->GetSRGBWrite();
    device->SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);
    // Every path draws its opaque objects through the forward loop (vertex-lit cameras choose the
    // vertex-lit passes there).
    ForwardRenderLoop::Run(context, context.opaque, results, true, false, true, 0);
    camera.RunCommandBuffers(kCameraEventBeforeSkybox);
    camera.RenderSkybox();
    camera.RunCommandBuffers(kCameraEventAfterSkybox);
    RenderImageEffects(*loop, true);
    SetCameraViewAndProjection(camera);
    ForwardRenderLoop::Run(context, context.transparent, results, false, false, false, 0);
    SetCameraViewAndProjection(camera);
    device->SetSRGBWrite(sRGBWrite);
    device->SetWireframe(wireframe);
    loop->Cleanup();
    DeleteRenderLoop(loop);
}
