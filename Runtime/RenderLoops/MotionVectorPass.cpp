/*
 * Draws a camera's motion vectors into a pooled texture: one quad for the camera's own motion,
 * then chunks of per-object draws. RenderMotionVectors checks the prerequisites, binds the texture
 * and gathers what the items need in a reference-counted loop argument. A job sorts the items
 * while RunMotionVectorChunks hands ranges of them to the device, with the sort's fence between
 * the two. A chunk changes its own copy of the global shader state and only reads the shared loop,
 * so the chunks' results meet in an atomic draw counter.
 */
#include "Runtime/RenderLoops/MotionVectorPass.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/RenderLoops/LODFade.h"
#include "Runtime/RenderLoops/MotionVectorItems.h"
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopResources.h"
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/RenderLoops/RenderSort.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// RenderMotionVectors checks that the sub-shader has more than 2 passes before it asks for the
// material, so the pass indices 1 and 2 below exist.
constexpr int32_t kMotionVectorMaterialPasses = 3;
constexpr int32_t kMotionVectorCameraPass = 1;
constexpr int32_t kMotionVectorCameraPassSeparateDepth = 2;

int32_t s_MotionMaterialID = 0;
MotionVectorPassStats s_MotionStats;
// Atomic because chunk jobs add to it, possibly at the same time; the other statistics are written
// before RenderMotionVectors returns.
std::atomic<int32_t> s_MotionItemsDrawn{0};

int32_t MotionPropertyID(RenderLoopPropertyName index)
{
    return GetRenderLoopPropertyName(index).index;
}

// Shared argument of the sort job and the chunks. It holds a reference to the context, which in
// turn holds one to the scene, so the scene that owns the nodes behind the raw pointer outlives
// this object. The destructor is protected: the object ends through its reference count and not by
// a direct delete from outside.
class MotionVectorRenderLoop : public GfxDeviceAsyncCommandArg
{
public:
    explicit MotionVectorRenderLoop(RenderLoopContext& renderContext) : context(&renderContext)
    {
        renderContext.AddRef();
    }

    RenderLoopContext* context = nullptr;
    const RenderNode* nodes = nullptr;
    uint32_t nodeCount = 0;
    // A filtered copy of the opaque list. The items' objectIndex counts in this copy, not in the
    // context's list.
    dynamic_array<RenderObjectData> objects{kMemTempJobAlloc};
    dynamic_array<MotionVectorItem> items{kMemTempJobAlloc};
    // One reference to the motion-vector material's shared data, held while the items name it.
    SharedMaterialData* motionMaterialData = nullptr;

protected:
    ~MotionVectorRenderLoop() override
    {
        ThreadSharedObject::Release(motionMaterialData, kMemMaterial);
        ThreadSharedObject::Release(context, kMemTempJobAlloc);
    }
};

// One per chunk: the item range from first up to but not including end, and a private copy of the
// global shader state. The copy is taken at construction, so the properties and keywords that one
// chunk sets reach neither the other chunks nor the global state.
class MotionVectorRenderLoopScratch : public GfxDeviceAsyncCommandArg
{
public:
    explicit MotionVectorRenderLoopScratch(RenderLoopContext& renderContext) : context(&renderContext)
    {
        GlobalShaderState::Copy(passContext, GetGlobalShaderState());
        renderContext.AddRef();
    }
    void ReleaseJobData() override
    {
        ThreadSharedObject::Release(context, kMemTempJobAlloc);
        // Cleared because the destructor calls this method again, and the one reference taken in
        // the constructor must be dropped once.
        context = nullptr;
    }

    GlobalShaderState passContext;
    RenderLoopContext* context = nullptr;
    int32_t first = 0;
    int32_t end = 0;

protected:
    ~MotionVectorRenderLoopScratch() override { ReleaseJobData(); }
};

// Reorders the items alone. Objects and nodes stay where they are, so the indices that the
// comparison follows remain valid during the sort.
void SortMotionVectorItemsJob(void* userData)
{
    auto& loop = *static_cast<MotionVectorRenderLoop*>(userData);
    if (loop.items.empty())
        return;
    CompareMotionVectorItems less;
    less.objects = loop.objects.data();
    less.nodes = loop.nodes;
    RenderSort(loop.items.data(), loop.items.data() + loop.items.size(), int64_t(loop.items.size()), less);
}

// Draws one range of the sorted items. The loop argument is shared between chunks and therefore
// const here; the shader state that changes per item lives in the scratch argument, and the
// batcher is local to the chunk.
void MotionVectorChunkJob(GfxDeviceAsyncCommandArg* argument, const void* userData)
{
    auto& scratch = *static_cast<MotionVectorRenderLoopScratch*>(argument);
    const auto& loop = *static_cast<const MotionVectorRenderLoop*>(userData);
    GfxDevice& device = *scratch.device;
    GlobalShaderState& context = scratch.passContext;
    const RenderNodeView view{&device, loop.nodes, loop.nodeCount};
    RenderNodeBatcher batcher;
    batcher.Init(view, false, false);
    int32_t drawn = 0;
    for (int32_t i = scratch.first; i < scratch.end; ++i)
    {
        // Whatever the batcher still holds goes out before this item's keyword, transform sign and
        // properties replace those of the item before.
        batcher.Flush();
        const MotionVectorItem& item = loop.items[size_t(i)];
        const RenderObjectData& object = loop.objects[size_t(item.objectIndex)];
        // This catches, among others, an own-pass item whose slot had no material. Such items are
        // not counted as drawn, so itemsDrawn can end below items.
        if (item.materialData == nullptr || item.shader == nullptr || item.pass == nullptr ||
            object.nodeIndex < 0 || uint32_t(object.nodeIndex) >= loop.nodeCount)
            continue;
        const RenderNode& node = loop.nodes[object.nodeIndex];
        // Reduces the fade to its sign: 0.3 gives 1, -0.3 gives -1 and 0 gives 0.
        const float fadeSign = node.lodFade > 0.0f ? 1.0f : (node.lodFade < 0.0f ? -1.0f : 0.0f);
        ApplyLODFade(device, context.keywords, fadeSign);
        const bool oddNegativeScale = (node.transformType & kOddNegativeScaleTransform) != 0;
        const MotionVectorDrawValues values = GetMotionVectorDrawValues(node, oddNegativeScale);
        SetWorldTransformSign(device, oddNegativeScale);
        ShaderPropertySheet& sheet = context.properties;
        sheet.SetFloat(MotionPropertyID(kRLHasLastPositionData), values.hasLastPositionData);
        sheet.SetFloat(MotionPropertyID(kRLForceNoMotion), values.forceNoMotion);
        sheet.SetFloat(MotionPropertyID(kRLMotionVectorDepthBias), values.depthBias);
        sheet.SetMatrix(MotionPropertyID(kRLNonJitteredVP), item.nonJitteredViewProjection);
        sheet.SetMatrix(MotionPropertyID(kRLPreviousVP), item.previousViewProjection);
        sheet.SetMatrix(MotionPropertyID(kRLPreviousM), item.previousWorld);
        batcher.DrawImmediate(context, *item.materialData, const_cast<Shader*>(item.shader),
                              *const_cast<Shadrix::Pass*>(item.pass), item.passIndex, uint32_t(object.nodeIndex),
                              uint32_t(object.subMesh), 0, values.hasLastPositionData != 0.0f);
        ++drawn;
    }
    batcher.Flush();
    // Takes back the fade keyword that the last drawn item may have left in the chunk's keywords.
    SetLODFadeKeyword(context.keywords, 0);
    // Added once at the end of the chunk, so the total grows by whole finished chunks.
    s_MotionItemsDrawn += drawn;
}

// Cuts the items into ranges and queues them while the sort may still be moving items. It needs
// only their number, which sorting does not change, so the ranges can be fixed early; the fence
// given to ExecuteAsync is what holds the drawing back until the order is final.
void RunMotionVectorChunks(MotionVectorRenderLoop& loop, JobFence& sortFence)
{
    GfxDevice& device = *GetGfxDevice();
    const int32_t count = int32_t(loop.items.size());
    const int32_t chunkSize = GetMotionVectorChunkSize(count, GetJobWorkerCount());
    dynamic_array<GfxDeviceAsyncCommandArg*> scratches(kMemTempAlloc);
    // 300 items on 4 workers give a chunk size of 128 and ranges starting at 0, 128 and 256;
    // std::min cuts the last one off at 300.
    for (int32_t first = 0; first < count; first += chunkSize)
    {
        auto* scratch = SK_NEW(MotionVectorRenderLoopScratch, kMemTempJobAlloc)(*loop.context);
        scratch->first = first;
        scratch->end = std::min(count, first + chunkSize);
        scratches.push_back(scratch);
    }
    s_MotionStats.chunks = int32_t(scratches.size());
    device.ExecuteAsync(int(scratches.size()), &MotionVectorChunkJob, scratches.data(), &loop, &sortFence);
    // The creator's references are given up once the chunks are queued, and the scratch arguments
    // must not be touched here afterwards.
    for (GfxDeviceAsyncCommandArg* scratch : scratches)
        device.ReleaseAsyncCommandArg(scratch);
}
} // namespace

MotionVectorPassStats GetLastMotionVectorPassStats()
{
    // The draw count is read at the moment of the call, so chunks that have not finished yet are
    // missing from it.
    MotionVectorPassStats stats = s_MotionStats;
    stats.itemsDrawn = s_MotionItemsDrawn.load();
    return stats;
}

void ReleaseMotionVectorResources()
{
    DestroyRenderLoopMaterial(s_MotionMaterialID);
}

void RenderMotionVectors(RenderLoopContext& context)
{
    // Reset ahead of the checks, so that an early return reports ran as false and shows no numbers
    // from the camera before.
    s_MotionStats = MotionVectorPassStats();
    s_MotionItemsDrawn = 0;
    GfxDevice* device = GetGfxDevice();
    TempBufferManager* pool = GetTempBufferManager();
    if (device == nullptr || pool == nullptr || context.camera == nullptr || context.scene == nullptr ||
        context.loop == nullptr)
        return;
    Camera& camera = *context.camera;
    if (!CameraWantsMotionVectors(camera.GetDepthTextureMode()) || !MotionVectorsSupported())
        return;
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const Shader* builtinShader =
        settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Shader.Dereference();
    const Shadrix::RuntimeShader* runtime = builtinShader != nullptr ? builtinShader->GetRuntimeShader() : nullptr;
    const Shadrix::SubShader* activeSub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // The camera's quad uses pass 1 or 2, so a sub-shader with fewer than three passes ends the
    // function before a texture is taken.
    if (activeSub == nullptr || activeSub->GetPassCount() <= 2)
        return;
    Material* material =
        GetRenderLoopBuiltinMaterial(kBuiltinShaderMotionVectors, kMotionVectorMaterialPasses, s_MotionMaterialID);
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    const Matrix4x4f previousViewProjection = camera.GetPreviousViewProjection();
    const Matrix4x4f nonJittered = CalculateNonJitteredViewProjection(camera);
    MotionVectorMaterialPass motionPass;
    motionPass.shader = material->GetShader();
    // This pass draws the objects that bring no motion pass of their own; without it there would
    // be nothing to fall back on.
    motionPass.passIndex = FindMotionVectorPass(*motionPass.shader, &motionPass.pass);
    if (motionPass.passIndex < 0)
        return;
    // The camera's matrices go to the material before its data is taken for the items' draws.
    material->SetMatrix(MotionPropertyID(kRLPreviousVP), previousViewProjection);
    material->SetMatrix(MotionPropertyID(kRLNonJitteredVP), nonJittered);
    // From here on a reference to the data is held. It must be released on an early return, or
    // handed to the loop argument below.
    SharedMaterialData* materialData = material->GetProperties();
    if (materialData == nullptr)
        return;
    motionPass.materialData = materialData;

    // The target: the camera's pixel size with a depth buffer of its own, or the target texture's
    // size with its depth buffer.
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // A target without multisampling lends its depth buffer, so the motion texture must have the
    // target's full size. With no target, or one with 4 samples, the texture gets its own depth
    // buffer and the size of the camera's viewport.
    const bool separateDepth = cameraTarget == nullptr || cameraTarget->GetAntiAliasing() > 1;
    const RectInt rect = camera.GetScreenViewportRectInt();
    const int32_t width = separateDepth ? rect.width : cameraTarget->GetWidth();
    const int32_t height = separateDepth ? rect.height : cameraTarget->GetHeight();
    // An empty viewport asks the pool for nothing and ends in the same way as a request the pool
    // could not meet.
    RenderTexture* motion = width > 0 && height > 0
                                ? pool->GetTempBuffer(width, height,
                                                      separateDepth ? kDepthFormat24Stencil : kDepthFormatNone,
                                                      kRTFormatRGHalf, 0u, 1)
                                : nullptr;
    if (motion == nullptr)
    {
        ThreadSharedObject::Release(materialData, kMemMaterial);
        return;
    }
    motion->SetName("Motion Vectors");
    motion->SetFilterMode(kTexFilterNearest);
    // The surfaces are fetched below, so a texture that does not exist on the device yet is
    // created first.
    if (!motion->IsCreated())
        motion->Create();
    // The texture now belongs to the render loop: RenderLoop::Cleanup returns it to the pool, so
    // it is not released in this function.
    context.loop->SetBuiltinTexture(kMotionVectorBuiltinTextureSlot, motion);
    RenderSurfaceHandle color = motion->GetColorSurface();
    BindRenderLoopTargets(*device, &color, 1,
                          separateDepth ? motion->GetDepthSurface() : cameraTarget->GetDepthSurface(), 0);
    // Only a depth buffer of its own is cleared. A borrowed one holds the depth of the objects
    // already drawn to the camera's target, which later passes on that target still need. Colour
    // is not cleared, since the quad is drawn over the viewport first.
    if (separateDepth)
    {
        const float black[4] = {0, 0, 0, 0};
        device->Clear(kGfxClearDepth | kGfxClearStencil, black, 1.0f, 0);
    }
    s_MotionStats.ran = true;
    s_MotionStats.textureID = motion->GetInstanceID();
    s_MotionStats.separateDepth = separateDepth;

    // The camera's motion over the whole viewport.
    GlobalShaderState& global = GetGlobalShaderState();
    {
        DeviceMVPMatricesState matrices(*device);
        LoadFullScreenOrthoMatrix(*device, -1.0f, camera.GetFar());
        const int32_t cameraPass = separateDepth ? kMotionVectorCameraPassSeparateDepth : kMotionVectorCameraPass;
        s_MotionStats.cameraPass = cameraPass;
        // Without channels the quad is left out, but the objects are still drawn.
        if (const uint32_t* channels = material->SetPass(cameraPass, global, builtinShader->GetActiveSubShaderIndex()))
            DrawScreenRectQuad(*device, camera, channels, Vector4f(0, 0, 1, 1), camera.GetFar());
    }

    // The objects that moved or draw their own motion.
    SharedRendererScene& scene = *context.scene;
    auto* loop = SK_NEW(MotionVectorRenderLoop, kMemTempJobAlloc)(context);
    loop->nodes = scene.renderNodes.GetNodes().data();
    loop->nodeCount = uint32_t(scene.renderNodes.GetNodeCount());
    // The loop argument takes over the reference and releases it in its destructor, so this
    // function must not release it any more.
    loop->motionMaterialData = materialData;
    loop->objects.reserve(context.opaque.size());
    // BuildMotionVectorItems indexes the nodes without a check, so objects outside the node array
    // are dropped here. With 10 nodes, the node indices 4, -1 and 7 leave two objects, and the
    // last one becomes object 1.
    for (const RenderObjectData& object : context.opaque)
        if (object.nodeIndex >= 0 && uint32_t(object.nodeIndex) < loop->nodeCount)
            loop->objects.push_back(object);
    BuildMotionVectorItems(loop->nodes, loop->objects, motionPass, previousViewProjection, nonJittered,
                           loop->items);
    s_MotionStats.items = int32_t(loop->items.size());
    if (!loop->items.empty())
    {
        JobFence sortFence;
        ScheduleJob(sortFence, &SortMotionVectorItemsJob, loop);
        RunMotionVectorChunks(*loop, sortFence);
        // The device side waits for the sort.
        sortFence = JobFence();
    }
    // Runs with or without items, so that this function's reference to the loop argument is given
    // up in both cases.
    device->ReleaseAsyncCommandArg(loop);

    // The motion texture is still bound here, so the camera's target and viewport are put back for
    // the passes that follow. The texture is made global for shaders only afterwards, when it is
    // no longer the render target.
    RenderTexture::SetActive(cameraTarget, 0, -1, 0);
    device->SetViewport(camera.GetScreenViewportRectInt());
    SetRenderLoopGlobalTexture(global, kRenderLoopPropertyNameTexts[kRLCameraMotionVectorsTexture], motion);
}
