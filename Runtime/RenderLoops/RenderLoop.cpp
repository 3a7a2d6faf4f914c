/*
 * Renders one camera from its culling results. DoRenderLoop fetches the loop object that the
 * camera keeps between frames, gives it a new reference-counted context and runs a fixed sequence:
 * clear, opaque objects by rendering path, skybox, motion vectors, after-opaque image effects,
 * transparent objects and their depth textures. The passes share the context, the loop's built-in
 * texture slots and the state of the device, so a step relies on what earlier steps bound or left
 * behind. Cleanup ends the frame by returning the slot textures to the pool and dropping the
 * context.
 */
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/LegacyDeferredRenderLoop.h"
#include "Runtime/RenderLoops/MotionVectorPass.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Binds one colour surface with a depth surface and a viewport of the colour surface's size.
void BindColorAndDepth(GfxDevice& device, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    device.SetRenderTargetsWithState(setup);
    // Without a colour surface there is no size to take, and the viewport stays as it was.
    if (color != nullptr)
        device.SetViewport(RectInt{0, 0, color->width, color->height});
}

RenderSurfaceHandle CameraTargetDepthSurface(const Camera& camera, GfxDevice& device)
{
    const RenderTexture* target = camera.GetCurrentTargetTexture();
    // Without a target texture the camera draws to the back buffer, so its depth surface is the
    // matching one.
    return target != nullptr ? target->GetDepthSurface() : device.GetBackBufferDepthSurface();
}

// The device state a camera's render loop changes, put back however the loop leaves.
class RestoreDeviceState
{
public:
    // The state is read at construction, so the object must exist before either value is first
    // changed.
    explicit RestoreDeviceState(GfxDevice& device)
        : m_Device(device), m_Wireframe(device.GetWireframe()), m_SRGBWrite(device.GetSRGBWrite())
    {
    }
    ~RestoreDeviceState()
    {
        m_Device.SetSRGBWrite(m_SRGBWrite);
        m_Device.SetWireframe(m_Wireframe);
    }
    // A copy would put the old state back a second time, at the end of its own life.
    RestoreDeviceState(const RestoreDeviceState&) = delete;
    RestoreDeviceState& operator=(const RestoreDeviceState&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Wireframe;
    bool m_SRGBWrite;
};
} // namespace

// Balances the AddRef in CreateRenderLoopContext. Whoever holds the context, such as the arguments
// of the motion-vector chunks, thereby keeps the scene and its nodes alive.
RenderLoopContext::~RenderLoopContext()
{
    ThreadSharedObject::Release(scene, kMemTempJobAlloc);
    scene = nullptr;
}

// Stores a texture that Cleanup will hand to the temporary buffer pool, so it has to come from
// that pool. Index 1 is refused because GetBuiltinTexture answers it with the active render
// texture and does not read the slot.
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

// Ends a frame, and is also run by DeleteRenderLoop for a loop that is destroyed in the middle of
// one. Slots and context pointer become null as they are given up, so a second call has no texture
// to return twice.
void RenderLoop::Cleanup()
{
    TempBufferManager* pool = GetTempBufferManager();
    // The loop variable is a reference so that the null reaches the slot and not a copy. Without a
    // pool the slots are just emptied.
    for (RenderTexture*& texture : builtinTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    shadowMaps.Clear();
    // Drops the loop's own reference only. Queued device commands may hold others and keep the
    // context alive past this point.
    ThreadSharedObject::Release(context, kMemTempJobAlloc);
    context = nullptr;
}

RenderLoop* CreateRenderLoop()
{
    return SK_NEW(RenderLoop, kMemRenderer)();
}

void DeleteRenderLoop(RenderLoop* loop)
{
    if (loop == nullptr)
        return;
    loop->Cleanup();
    // The memory label has to be the one that CreateRenderLoop allocated with.
    SK_DELETE(loop, kMemRenderer);
}

// Makes the loop at the camera's first render and finds it again at later ones. The camera
// receives DeleteRenderLoop along with the pointer, so the loop's life is tied to the camera, and
// the returned reference must not be used once the camera may be gone.
RenderLoop& GetOrCreateCameraRenderLoop(Camera& camera)
{
    if (RenderLoop* loop = camera.GetRenderLoop())
        return *loop;
    RenderLoop* loop = CreateRenderLoop();
    camera.SetRenderLoop(loop, &DeleteRenderLoop);
    return *loop;
}

// The loop keeps the context's first reference and the caller gets a plain pointer. That pointer
// can be relied on until Cleanup, or the next call here for the same loop, drops the reference.
RenderLoopContext* CreateRenderLoopContext(Camera& camera, SharedRendererScene& scene, RenderLoop& loop)
{
    auto* context = SK_NEW(RenderLoopContext, kMemTempJobAlloc)();
    // Taken before the loop's previous context is released below: if both contexts name the same
    // scene, that release could otherwise drop the scene's last reference.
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
    // Modes 1 and 2 fix the choice. Other values follow the projection, so an orthographic camera
    // sorts by view depth and a perspective one does not.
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
    // Forgets the pointers without returning textures to the pool, which relies on the previous
    // frame's Cleanup having emptied the slots. For the same reason this must run before the
    // passes of the new frame fill them.
    for (RenderTexture*& texture : loop.builtinTextures)
        texture = nullptr;
}

// Loads the camera's matrices into the device again, for use after passes or script filters that
// may have set others.
void SetCameraViewAndProjection(Camera& camera)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const CameraRenderingParams params = camera.GetRenderingParams();
    device->SetViewMatrix(params.worldToCamera);
    device->SetProjectionMatrix(params.projection);
}

// Runs the command buffers on both sides of the image-effect stage and, in the after-opaque case,
// the script filters between them. When a filter destroys the camera, the function returns without
// touching camera or loop again; it reports nothing, so the caller needs a check of its own.
void RenderImageEffects(RenderLoop& loop, bool opaqueOnly)
{
    if (loop.context == nullptr || loop.context->camera == nullptr)
        return;
    Camera& camera = *loop.context->camera;
    camera.RunCommandBuffers(opaqueOnly ? kCameraEventBeforeImageEffectsOpaque
                                        : kCameraEventBeforeImageEffects);
    // The final stage's filters run from the camera's render, after its post layers. The filters
    // are script calls, which may destroy the camera.
    if (opaqueOnly)
    {
        // Made before the filters run, because afterwards the plain reference cannot tell whether
        // the camera still exists.
        const LiveObject<Camera> self(camera);
        RunOpaqueImageFilters(camera);
        if (!self.IsAlive())
            return;
    }
    camera.RunCommandBuffers(opaqueOnly ? kCameraEventAfterImageEffectsOpaque
                                        : kCameraEventAfterImageEffects);
}

void RenderLeftoverForwardObjects(int32_t path, RenderLoopContext& context, CullResults& results,
                                  bool depthFlag, RenderTexture* depthTexture,
                                  RenderTexture* depthNormalsTexture,
                                  const dynamic_array<RenderObjectData>& list)
{
    if (list.empty())
        return;
    // For paths other than 3 the pointer stays null and both fog steps are skipped. On path 3 fog
    // is off while the leftovers are drawn, and the saved setting is put back at the end. The
    // empty-list return comes before this, so it leaves fog alone.
    RenderSettings* settings = path == 3 ? GetRenderSettingsPtr() : nullptr;
    const bool fog = settings != nullptr && settings->GetUseFog();
    if (settings != nullptr)
        settings->SetUseFog(false);
    ForwardRenderLoop::Run(context, list, results, true, true, false, 128);
    // With skipDepth and forLeftovers true, the depth texture is left alone and the leftovers go
    // at most into the depth-normals texture.
    RenderDepthTextures(context, depthTexture, depthNormalsTexture, list, depthFlag, true, true,
                        GetGlobalShaderState());
    if (settings != nullptr)
        settings->SetUseFog(fog);
}

// Draws a list into the depth texture and then into the depth-normals texture, each when the
// camera's mode asks for it. A null depth texture ends the call at once, even when a depth-normals
// texture is given.
void RenderDepthTextures(RenderLoopContext& context, RenderTexture* depthTexture,
                         RenderTexture* depthNormalsTexture, const dynamic_array<RenderObjectData>& list,
                         bool depthFlag, bool skipDepth, bool forLeftovers, GlobalShaderState& passContext)
{
    GfxDevice* device = GetGfxDevice();
    if (depthTexture == nullptr || list.empty() || device == nullptr || context.camera == nullptr ||
        context.scene == nullptr)
        return;
    Camera& camera = *context.camera;
    const uint32_t setupFlags =
        forLeftovers ? kRenderFlagSetTargets : kRenderFlagSetTargets | kRenderFlagSecondFilterTarget;
    const uint32_t mode = camera.GetDepthTextureMode();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool deviceRendersDepth =
        caps.supportsRenderTextures && caps.supportsRenderTextureFormat[kRTFormatDepth];
    if (!skipDepth && deviceRendersDepth && (mode & kDepthTextureModeDepth) != 0)
    {
        // With the flag set, the depth texture itself becomes the active target. Otherwise its
        // colour surface is drawn to, together with the depth surface of the camera's own target.
        if (depthFlag)
            RenderTexture::SetActive(depthTexture);
        else
            BindColorAndDepth(*device, depthTexture->GetColorSurface(),
                              CameraTargetDepthSurface(camera, *device));
        RenderDepthPassForList(camera, *context.scene, list, nullptr, -1, false, passContext);
        // Other targets were bound for the depth pass, so the camera's set-up is applied again
        // before anything else draws.
        camera.SetupRender(passContext, context.cameraParams, setupFlags);
    }
    if (depthNormalsTexture == nullptr || (mode & kDepthTextureModeDepthNormals) == 0)
        return;
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return;
    const BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    // Mode 0 counts as having no shader, and the depth-normals texture then keeps its contents.
    Shader* shader = builtin.m_Mode != 0 ? static_cast<Shader*>(builtin.m_Shader) : nullptr;
    if (shader == nullptr)
        return;
    BindColorAndDepth(*device, depthNormalsTexture->GetColorSurface(),
                      CameraTargetDepthSurface(camera, *device));
    RenderReplacementPassForList(camera, *context.scene, list, *shader, "RenderType", passContext);
    camera.SetupRender(passContext, context.cameraParams, setupFlags);
}

// Draws the whole list when a depth texture is wanted, and otherwise only objects that receive
// shadows and have a shadow-caster pass. The early returns of 0 come before the targets are bound
// and the bias is raised, so they leave the device as it was.
int32_t RenderForwardObjectsDepth(RenderLoopContext& context,
                                  const dynamic_array<RenderObjectData>& leftovers, RenderSurfaceHandle color,
                                  RenderSurfaceHandle depth, bool depthTextureWanted, bool raiseDepthBias,
                                  GlobalShaderState& passContext)
{
    GfxDevice* device = GetGfxDevice();
    if (leftovers.empty() || device == nullptr || context.camera == nullptr || context.scene == nullptr)
        return 0;
    const dynamic_array<RenderObjectData>* objects = &leftovers;
    dynamic_array<RenderObjectData> casters(kMemTempAlloc);
    if (!depthTextureWanted)
    {
        // A starting size only: 400 objects reserve 100 places, and the array grows if more of
        // them qualify.
        casters.reserve(leftovers.size() / 4);
        const dynamic_array<RenderNode>& nodes = context.scene->renderNodes.GetNodes();
        for (const RenderObjectData& object : leftovers)
        {
            if (object.nodeIndex < 0 || size_t(object.nodeIndex) >= nodes.size() || object.shader == nullptr)
                continue;
            const RenderNode& node = nodes[size_t(object.nodeIndex)];
            if ((node.rendererFlags & BaseRenderer::kReceiveShadowsBit) == 0)
                continue;
            // A negative index means that the object names no sub-shader, so the shader's active
            // one is searched.
            const int32_t subShader =
                object.subShaderIndex >= 0 ? object.subShaderIndex : object.shader->GetActiveSubShaderIndex();
            int32_t passIndex = 0;
            if (object.shader->GetShadowCasterPass(subShader, passIndex) != nullptr)
                casters.push_back(object);
        }
        if (casters.empty())
            return 0;
        // The filtered array is declared outside this block because the pointer is still used
        // after it.
        objects = &casters;
    }
    BindColorAndDepth(*device, color, depth);
    if (raiseDepthBias)
        device->SetGlobalDepthBias(1.0f, 0.0f);
    const int32_t drawn =
        RenderDepthPassForList(*context.camera, *context.scene, *objects, nullptr, -1, true, passContext);
    // Set to zero whether or not it was raised, so that no bias carries over into later draws.
    device->SetGlobalDepthBias(0.0f, 0.0f);
    return drawn;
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
    // Taken at the start, while the camera surely exists, and asked again after the script
    // filters.
    const LiveObject<Camera> self(camera);
    RenderLoop* loop = &GetOrCreateCameraRenderLoop(camera);
    RenderLoopContext& context = *CreateRenderLoopContext(camera, *scene, *loop);
    context.cameraParams = camera.GetRenderingParams();
    context.worldToClip = camera.GetWorldToClipMatrix();
    // Stands before the first change to sRGB writing. Its destructor uses the device alone, so it
    // also restores the state on the return after the camera was destroyed.
    const RestoreDeviceState restore(*device);
    SetupContextCamera(*loop, results.replacementShader != nullptr);
    camera.Clear();
    // Both lists are stored in the context: the opaque one also feeds the motion-vector pass, and
    // the transparent one waits until the after-opaque effects are done.
    BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                           int32_t(scene->renderNodes.GetNodeCount()), context.opaque, context.transparent);
    device->SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);
    // Deferred shading cameras draw their opaque objects deferred and hand back the depth
    // textures; what the deferred loop leaves, and every other path, draws forward (vertex-lit
    // cameras choose the vertex-lit passes there).
    RenderTexture* depthTexture = nullptr;
    // Only the two deferred branches pass these variables on. On the forward path both texture
    // pointers stay null, so the RenderDepthTextures call for the transparent objects returns at
    // once.
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthFlag = false;
    if (context.renderingPath == Camera::kRenderPathDeferred)
    {
        dynamic_array<RenderObjectData> leftovers(kMemTempJobAlloc);
        DeferredShadingRenderLoop::Run(context, context.opaque, leftovers, results, depthTexture,
                                       depthNormalsTexture, depthFlag);
        RenderLeftoverForwardObjects(Camera::kRenderPathDeferred, context, results, depthFlag, depthTexture,
                                     depthNormalsTexture, leftovers);
    }
    else if (context.renderingPath == Camera::kRenderPathLegacyDeferred)
    {
        dynamic_array<RenderObjectData> leftovers(kMemTempAlloc);
        LegacyDeferredRenderLoop::Run(context, context.opaque, leftovers, results, depthTexture,
                                      depthNormalsTexture, depthFlag);
        RenderLeftoverForwardObjects(Camera::kRenderPathLegacyDeferred, context, results, depthFlag,
                                     depthTexture, depthNormalsTexture, leftovers);
    }
    else
        ForwardRenderLoop::Run(context, context.opaque, results, true, false, true, 0);
    camera.RunCommandBuffers(kCameraEventBeforeSkybox);
    camera.RenderSkybox();
    camera.RunCommandBuffers(kCameraEventAfterSkybox);
    // Comes before the image effects so that the after-opaque filters can already read the motion
    // texture. Cameras that do not ask for motion vectors return early inside.
    RenderMotionVectors(context);
    // The after-opaque image filters are script calls: the camera, and its loop with it, may be
    // gone afterwards.
    RenderImageEffects(*loop, true);
    // Camera, loop and context may be freed memory by now, so the function leaves without its own
    // Cleanup; DeleteRenderLoop runs that when it deletes the loop.
    if (!self.IsAlive())
        return;
    SetCameraViewAndProjection(camera);
    ForwardRenderLoop::Run(context, context.transparent, results, false, false, false, 0);
    RenderDepthTextures(context, depthTexture, depthNormalsTexture, context.transparent, depthFlag, false,
                        false, GetGlobalShaderState());
    SetCameraViewAndProjection(camera);
    // Stays last because it gives the motion texture and the other slot textures back to the pool,
    // and drops the loop's reference to the context that the passes above were using.
    loop->Cleanup();
}
