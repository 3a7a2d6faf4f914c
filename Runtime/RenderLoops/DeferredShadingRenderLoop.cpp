/*
 * Draws a camera's opaque objects along two deferred paths, one that fills a G-buffer and one that
 * draws the objects twice around a light buffer. Each Run builds a DeferredRenderLoop, sorts and
 * classifies its objects, draws them with GBufferChunkJob and then draws the lights through
 * RenderLighting; objects the path does not take go to the caller's leftovers. The sort must
 * finish before the classification, and the classification before the chunks and the light list,
 * which read its flags and receiver bounds. Static state holds the volume meshes, material ids and
 * statistics.
 */
#include "Runtime/RenderLoops/DeferredShadingRenderLoop.h"
#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ReflectionProbeShaderValues.h"
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Meshes/LightVolumeMeshes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/RenderLoops/DeferredClassification.h"
#include "Runtime/RenderLoops/DeferredLightPlan.h"
#include "Runtime/RenderLoops/DeferredReflectionPlan.h"
#include "Runtime/RenderLoops/LODFade.h"
#include "Runtime/RenderLoops/LegacyDeferredRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopResources.h"
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/RenderLoops/RenderSettingsSnapshot.h"
#include "Runtime/RenderLoops/RenderSort.h"
#include "Runtime/RenderLoops/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/ShadowMapCache.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/RenderLoops/ShadowMapPreparation.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/RenderLoops/ShadowReceivers.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"

const char* const kGBufferTargetRefusedMessage =
    "A G-buffer target cannot be made: the camera's opaque objects are drawn forward this frame.";

namespace
{
// Render-loop built-in texture slots of this path.
constexpr int32_t kDeferredSlotDepthNormals = 4;
constexpr int32_t kDeferredSlotDepthCopy = 5;
constexpr int32_t kDeferredSlotGBuffer0 = 10;
constexpr int32_t kDeferredSlotReflections = 14;

// Device compare functions, stencil operations and blend factors.
constexpr uint8_t kDeferredCompareGreater = 5;
constexpr uint8_t kDeferredCompareLessEqual = 4;
constexpr uint8_t kDeferredCompareAlways = 8;
constexpr uint8_t kDeferredStencilReplace = 2;

constexpr const char* kCombineDepthNormalsShaderName = "Hidden/Internal-CombineDepthNormals";

// Chunk jobs may add to gbufferObjects at the same time, so it is atomic and kept apart from the
// plain counters, which are updated outside the chunks. GetLastStats puts the two together.
struct DeferredAtomicStats
{
    std::atomic<int32_t> gbufferObjects{0};
    DeferredShadingRenderLoop::Stats plain;
};
DeferredAtomicStats s_DeferredStats;

// Materials are remembered by instance id and not by pointer, so one that was destroyed elsewhere
// can be noticed at the next lookup and made again. ReleaseDeferredShadingResources goes through
// all four ids, so a new one has to be added there too.
int32_t s_DeferredMaterialID = 0;
int32_t s_ReflectionsMaterialID = 0;
int32_t s_CombineMaterialID = 0;
int32_t s_LegacyMaterialID = 0;

// Gives 0 when the material has no shader, no runtime record or no sub-shader, so ApplyReflections
// can compare the result with the pass count it needs without null tests of its own.
int32_t PassCountOfFirstSubShader(const Material& material)
{
    const Shader* shader = material.GetShader();
    const Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetSubShader(0).GetPassCount()
                                                                  : 0;
}

int32_t PropertyID(const char* name)
{
    return FastPropertyName(name).index;
}

// A vector both as a device built-in (where the tables know the name) and as a global value.
void SetDeferredVector(GfxDevice& device, GlobalShaderState& context, const char* name, const Vector4f& value)
{
    SetBuiltinVectorByName(device, name, value);
    context.properties.SetVector(PropertyID(name), value);
}

// Piecewise sRGB decoding for values up to 1; 0.5, for example, becomes about 0.214. Values above
// 1 lie outside that curve and use a plain power of 2.2, so 2.0 becomes about 4.59. Exactly 1
// returns 1 without any rounding from the power function.
float SRGBChannelToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

// ---- The loop and its chunks

class DeferredRenderLoop : public GfxDeviceAsyncCommandArg
{
public:
    RenderLoopContext* context = nullptr;
    // Borrowed from the scene together with nodeCount. The node array must stay in place until the
    // sort, the classification and the chunks that read it are done.
    const RenderNode* nodes = nullptr;
    uint32_t nodeCount = 0;
    const ReflectionProbeData* reflectionProbes = nullptr;
    // Sorting and classification leave this list alone and work on order, whose entries are
    // positions into it. The sort therefore moves 4-byte indices and not whole objects.
    dynamic_array<RenderObjectData> objects{kMemTempJobAlloc};
    dynamic_array<uint32_t> order{kMemTempJobAlloc};
    // Its flags run parallel to order, not to objects: the flag byte of the object order[p] is
    // flags[p]. Changing order after the classification would give objects each other's flags.
    DeferredClassification classification;
    // The caller's list. The classification appends to it, possibly on a job, so nothing else may
    // touch it until that job's fence is done.
    dynamic_array<RenderObjectData>* leftovers = nullptr;
    // Built once per Run from the lights' culling masks. The chunks use it to write an object's
    // layer bit and the lights use it to test that bit, so both sides have to see the same map.
    LayerStencilBits layers;
    RenderSettingsSnapshot snapshot;
    Matrix4x4f viewMatrix;
    // Comes from the quality settings. The classification compares object depths with it, and a
    // value of 0 makes the light list and the lighting pass go without shadows.
    float shadowDistance = 0.0f;
    bool mixedMainLight = false;
    bool frontToBack = true;
    Vector4f lightmapDecode = Vector4f(1, 1, 0, 0);
    Vector4f dynamicLightmapDecode = Vector4f(1, 1, 0, 0);
    // The chunks bind each object's lightmaps with their keywords ("LIGHTMAP_ON",
    // "DYNAMICLIGHTMAP_ON") whenever they apply a pass (the legacy deferred final pass).
    bool bindLightmaps = false;
    SceneLightmaps lightmaps;
    // Bit 0 deferred reflections enabled; bit 1 dynamic batching allowed.
    uint8_t flags = 0;
    // The light mode of the passes the chunks draw and the sub-shader of an object whose own
    // index is -1 (the legacy deferred loop draws its base and final passes with these).
    int32_t lightMode = kLightModeDeferred;
    // The classification and the chunks both call this function. They have to get the same answer,
    // or an object could be drawn on both paths or on neither.
    int32_t (*findSubShader)(const Shader& shader) = &FindDeferredSubShader;
    // The objects the chunks drew.
    std::atomic<int32_t>* drawnCounter = nullptr;

protected:
    ~DeferredRenderLoop() override = default;
};

// State of one chunk: a shader context of its own and a reference on the render loop context.
// Chunks can therefore set keywords and properties side by side without changing the global state
// or each other's.
class DeferredRenderLoopScratch : public GfxDeviceAsyncCommandArg
{
public:
    explicit DeferredRenderLoopScratch(RenderLoopContext& renderContext) : context(&renderContext)
    {
        // The copy is taken at construction, so keywords and properties that are set globally
        // afterwards do not reach this chunk.
        GlobalShaderState::Copy(passContext, GetGlobalShaderState());
        renderContext.AddRef();
    }
    // Gives back the reference that the constructor took. The pointer is cleared so that the
    // context is not used after that.
    void ReleaseJobData() override
    {
        ThreadSharedObject::Release(context, kMemTempJobAlloc);
        context = nullptr;
    }

    GlobalShaderState passContext;
    RenderLoopContext* context = nullptr;
    const DeviceStencilState* stencil = nullptr;
    bool mixedMainLight = false;
    // Half-open range of positions in the sorted order, not indices into the object list.
    int32_t first = 0;
    int32_t end = 0;

protected:
    ~DeferredRenderLoopScratch() override { ReleaseJobData(); }
};

// Permutes order and nothing else, reading the objects and nodes through the comparer. It must be
// done before ClassifyObjectsJobBody starts, since both use the same array and the classification
// stores its flags by sorted position.
void SortDeferredObjectsJob(void* userData)
{
    auto& loop = *static_cast<DeferredRenderLoop*>(userData);
    if (loop.order.empty())
        return;
    CompareDeferredObjects less;
    less.objects = loop.objects.data();
    less.nodes = loop.nodes;
    less.frontToBack = loop.frontToBack;
    RenderSort(loop.order.data(), loop.order.data() + loop.order.size(), int64_t(loop.order.size()), less);
}

// Hands the loop's fields to ClassifyDeferredObjects. The deferred shading Run schedules this
// behind the sort, while the legacy Run calls it directly after the sort on its own thread.
void ClassifyObjectsJobBody(void* userData)
{
    auto& loop = *static_cast<DeferredRenderLoop*>(userData);
    DeferredClassificationInput input;
    input.objects = loop.objects.data();
    input.nodes = loop.nodes;
    input.order = loop.order.data();
    input.count = int32_t(loop.order.size());
    input.shadowDistance = loop.shadowDistance;
    input.viewMatrix = loop.viewMatrix;
    input.mixedMainLight = loop.mixedMainLight;
    // GBufferChunkJob tests the same two snapshot bits. If the two places disagreed, an object
    // could be classified as probe-lit and still get the stencil bit of an object that is not.
    input.lightProbesAvailable = (loop.snapshot.flags & 1) != 0;
    input.customProbesAvailable = (loop.snapshot.flags & 2) != 0;
    input.deferredSubShader = loop.findSubShader;
    ClassifyDeferredObjects(input, *loop.leftovers, loop.classification);
}

// Draws the positions from first up to end of the sorted order. For each object it repeats the
// sub-shader choice of the classification, forms the stencil value and adds a draw to the current
// batch; when something the batch shares has changed, it flushes and applies the pass again. Apart
// from an atomic counter it does not write to shared loop data, so several chunks can work on one
// loop.
void GBufferChunkJob(GfxDeviceAsyncCommandArg* argument, const void* userData)
{
    auto& scratch = *static_cast<DeferredRenderLoopScratch*>(argument);
    const auto& loop = *static_cast<const DeferredRenderLoop*>(userData);
    GfxDevice& device = *scratch.device;
    GlobalShaderState& context = scratch.passContext;
    const RenderNodeView view{&device, loop.nodes, loop.nodeCount};
    RenderNodeBatcher batcher;
    context.properties.SetVector(PropertyID("vexel_Lightmap_HDR"), loop.lightmapDecode);
    context.properties.SetVector(PropertyID("vexel_DynamicLightmap_HDR"), loop.dynamicLightmapDecode);
    batcher.Init(view, (loop.flags & 2) != 0, false);
    // Known defaults go to the device first, and defaultsWritten then tells SetObjectLightmapST
    // that they are there. The flag and these writes belong together: one without the other would
    // leave the tracked state different from the device's.
    SetBuiltinVectorByName(device, "vexel_LightmapST", Vector4f(1, 1, 0, 0));
    SetBuiltinVectorByName(device, "vexel_DynamicLightmapST", Vector4f(1, 1, 0, 0));
    SetBuiltinVectorByName(device, "vexel_LODFade", Vector4f(0, 0, 0, 0));
    LightmapSTState lightmapST;
    lightmapST.defaultsWritten = true;
    LODFadeState lodFade;
    SetupLODFadeState(lodFade, batcher);
    LightProbeSHState sh;
    InitSHState(sh, device);
    ReflectionProbeState probes;
    ResetReflectionProbes(probes, device);
    // With deferred reflections on, RenderReflections adds the probes after the G-buffer is
    // complete. The objects then set no probes of their own, which also avoids a flush at each
    // change of probe.
    const bool reflectionsDeferred = (loop.flags & 1) != 0;

    // The last values describe the pass that was applied most recently. The starting reference of
    // -1 equals no object's stencil value, so the first object always applies its pass.
    const SharedMaterialData* lastMaterial = nullptr;
    const Shadrix::Pass* lastPass = nullptr;
    int32_t lastSubShader = -1;
    uint32_t lastLightmaps = 0;
    int32_t lastReference = -1;
    int32_t drawn = 0;
    for (int32_t p = scratch.first; p < scratch.end; ++p)
    {
        const RenderObjectData& object = loop.objects[loop.order[size_t(p)]];
        if (object.shader == nullptr || object.nodeIndex < 0 || uint32_t(object.nodeIndex) >= loop.nodeCount)
            continue;
        const RenderNode& node = loop.nodes[object.nodeIndex];
        // An object without a fitting sub-shader went to the leftovers without a forward flag.
        // Repeating the lookup here and testing for a negative result is what keeps it from being
        // handled on this path as well.
        int32_t subShader = object.subShaderIndex;
        if (subShader == -1)
            subShader = loop.findSubShader(*object.shader);
        // Indexed by the position in the sorted order, as the classification wrote it, and not by
        // the object's index.
        const uint8_t objectFlags = loop.classification.flags[size_t(p)];
        if (subShader < 0 || (objectFlags & kDeferredObjectDrawnForward) != 0)
            continue;
        const Shadrix::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (runtime == nullptr || subShader >= runtime->GetSubShaderCount() || node.materials == nullptr ||
            object.materialSlot >= node.materialCount)
            continue;
        const SharedMaterialData* material = node.materials[object.materialSlot].sharedMaterial;
        if (material == nullptr)
            continue;
        const bool oddNegativeScale = (node.transformType & kOddNegativeScaleTransform) != 0;
        const bool lightmapped = node.lightmapIndex < 0xFFFE;
        const bool probeLit =
            RenderNodeUsesLightProbes(node, (loop.snapshot.flags & 1) != 0, (loop.snapshot.flags & 2) != 0);
        // Stencil value that the lights test later. An object beyond the shadow distance, without
        // lightmap or probes and on a layer with bit 3, gets 0x80 + 0x40 + 0x20 + 0x08 = 0xE8. Bit
        // 0x10 is left for the volume marks.
        uint32_t base = kDeferredStencilNonBackground;
        if (!lightmapped && !probeLit)
            base |= kDeferredStencilNotLightmapped;
        if ((objectFlags & kDeferredObjectInShadowRange) == 0)
            base |= kDeferredStencilBeyondShadows;
        // The layer is range-checked before it indexes the 32 entries. An entry of -1 means that
        // no light excludes the layer or that the four bits went to lower layers.
        if (node.layer >= 0 && node.layer < 32 && loop.layers.stencilBit[node.layer] >= 0)
            base |= 1u << loop.layers.stencilBit[node.layer];
        // Both lightmap indices in one number, so a single comparison finds a change in either:
        // static index 3 and dynamic index 1 give 0x00010003.
        const uint32_t lightmaps = uint32_t(node.lightmapIndex) | (uint32_t(node.lightmapIndexDynamic) << 16);
        // Per-object values.
        bool valuesChanged = SetObjectLightmapST(lightmapST, batcher, node);
        SetObjectLODFade(lodFade, batcher, node.lodFade);
        // The result is combined with the lightmap change, because either of them means that the
        // values on the device no longer fit the running batch.
        valuesChanged |= ApplyObjectLightProbes(sh, batcher, loop.snapshot, node, probeLit);
        if (!reflectionsDeferred && loop.reflectionProbes != nullptr)
        {
            ProbeBlendData blend;
            GetNodeReflectionProbes(*loop.reflectionProbes, node, loop.reflectionProbes->defaultBlend, blend);
            if (!(blend == probes.current))
            {
                // The queued draws still expect the old probe values on the device, so they go out
                // before the new ones are written.
                batcher.Flush();
                probes.current = blend;
                ApplyReflectionProbes(device, blend);
                valuesChanged = true;
            }
        }
        Shader* shader = const_cast<Shader*>(object.shader);
        const Shadrix::SubShader& sub = runtime->GetSubShader(subShader);
        bool first = true;
        for (int32_t passIndex = 0; passIndex < sub.GetPassCount(); ++passIndex)
        {
            Shadrix::Pass* pass = sub.GetPass(passIndex);
            if (pass == nullptr || pass->lightMode != loop.lightMode)
                continue;
            // Joining needs the same material, pass, sub-shader, lightmaps and stencil value,
            // unchanged per-object values and the batcher's agreement. The stencil value counts
            // because the reference is set once per batch and not per object.
            const bool same = !valuesChanged && material == lastMaterial && pass == lastPass &&
                              subShader == lastSubShader && lightmaps == lastLightmaps &&
                              int32_t(base) == lastReference && batcher.HasAppliedPass() &&
                              batcher.CanJoin(node, node.flags);
            if (!same)
            {
                // The flush comes first because the queued draws belong to the pass and the device
                // state that the next lines replace.
                batcher.Flush();
                // A mirrored transform turns the winding of the triangles around, so the device
                // has to know the sign before this object's draws go out.
                SetWorldTransformSign(device, oddNegativeScale);
                // This sets the lightmap keywords in the chunk's context, so it has to run before
                // ApplyPass, which applies the pass with the keywords found there.
                if (loop.bindLightmaps)
                    SetupNodeLightmaps(loop.lightmaps.view, node.lightmapIndex, node.lightmapIndexDynamic,
                                       context.keywords, device);
                batcher.ApplyPass(context, *material, shader, *pass, passIndex, node.flags, false);
                // Set after ApplyPass, so that this state and the object's own reference are in
                // force for the draws of the batch.
                device.SetStencilState(scratch.stencil, int32_t(base));
                lastMaterial = material;
                lastPass = pass;
                lastSubShader = subShader;
                lastLightmaps = lightmaps;
                lastReference = int32_t(base);
                // The changed values are covered by the pass just applied, so they are no reason
                // for another pass application for this object.
                valuesChanged = false;
            }
            batcher.Add(RenderNodeRunEntry{uint32_t(object.nodeIndex), uint32_t(object.subMesh)});
            // Counts an object once even when several of its passes match. An object whose
            // sub-shader has no pass of the wanted light mode is not counted.
            if (first)
                ++drawn;
            first = false;
        }
    }
    // The last batch is still queued when the loop ends; without this flush its objects would be
    // missing.
    batcher.Flush();
    context.keywords.Disable(kKeywordInstancingOn);
    *(loop.drawnCounter != nullptr ? loop.drawnCounter : &s_DeferredStats.gbufferObjects) += drawn;
}

// ---- Volume meshes

// The meshes' instance ids (they may be destroyed with the objects of a test).
int32_t s_VolumeMeshIDs[4] = {};
DeferredVolumeMeshes s_VolumeMeshes;

// The mesh made here under the id: one reused by another object is not taken.
Mesh* LiveMesh(int32_t id, const char* name)
{
    // A destroyed object's id gives null here, which makes LoadLightVolumeMeshes look the mesh up
    // or build it again.
    Object* object = Object::IDToPointer(id);
    if (object == nullptr || !object->Is<Mesh>() || std::strcmp(object->GetName(), name) != 0)
        return nullptr;
    return static_cast<Mesh*>(object);
}
} // namespace

// Checks the four mesh slots on each call, trying the remembered id, then the built-in resource,
// then a mesh built here. A slot can still be null when building fails, and DrawVolume then draws
// nothing for it. The returned reference is to static storage, which later calls and
// ReleaseDeferredShadingResources overwrite.
const DeferredVolumeMeshes& LoadLightVolumeMeshes()
{
    Mesh** slots[4] = {&s_VolumeMeshes.icosahedron, &s_VolumeMeshes.icosphere, &s_VolumeMeshes.pyramid,
                       &s_VolumeMeshes.cube};
    static const int32_t kKinds[4] = {kLightVolumeIcosahedron, kLightVolumeIcosphere, kLightVolumePyramid,
                                      kLightVolumeCube};
    const char* kNames[4];
    for (int32_t i = 0; i < 4; ++i)
        kNames[i] = GetLightVolumeMeshName(kKinds[i]);
    for (int32_t i = 0; i < 4; ++i)
    {
        *slots[i] = LiveMesh(s_VolumeMeshIDs[i], kNames[i]);
        if (*slots[i] != nullptr)
            continue;
        // The built-in resource when the engine's resource file has it, else one made here.
        Mesh* mesh = nullptr;
        if (BuiltinResourceManager* resources = GetBuiltinResourceManager())
            mesh = resources->GetResource<Mesh>(kNames[i]);
        if (mesh != nullptr)
        {
            *slots[i] = mesh;
            // With the id remembered, the next call finds the mesh through LiveMesh and does not
            // ask the resource manager again.
            s_VolumeMeshIDs[i] = mesh->GetInstanceID();
            continue;
        }
        mesh = MakeLightVolumeMesh(kKinds[i]);
        // The flags mark the mesh as one built for the render loop.
        // ReleaseDeferredShadingResources destroys just the meshes that carry them and forgets the
        // ids of the others.
        if (mesh != nullptr)
            mesh->SetHideFlags(kRenderLoopHideFlags);
        *slots[i] = mesh;
        s_VolumeMeshIDs[i] = *slots[i] != nullptr ? (*slots[i])->GetInstanceID() : 0;
    }
    return s_VolumeMeshes;
}

void ReleaseDeferredShadingResources()
{
    for (int32_t& id : s_VolumeMeshIDs)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->Is<Mesh>() && object->GetHideFlags() == kRenderLoopHideFlags)
            DestroyObjectImmediate(object);
        id = 0;
    }
    // Cleared along with the ids, since the slots would otherwise point at destroyed meshes until
    // the next load.
    s_VolumeMeshes = DeferredVolumeMeshes();
    for (int32_t* id : {&s_DeferredMaterialID, &s_ReflectionsMaterialID, &s_CombineMaterialID, &s_LegacyMaterialID})
        DestroyRenderLoopMaterial(*id);
}

// Draws a viewport rectangle, given as x, y, width and height from 0 to 1, as two triangles. The
// normal channel carries the world position of each corner at the given depth and not a surface
// normal. The depth does not move the vertices themselves, which stay at z 0.
void DrawScreenRectQuad(GfxDevice& device, const Camera& camera, const uint32_t* channels,
                        const Vector4f& rect, float depth)
{
    const float corners[4][2] = {{rect.x, rect.y},
                                 {rect.x, rect.y + rect.w},
                                 {rect.x + rect.z, rect.y + rect.w},
                                 {rect.x + rect.z, rect.y}};
    Vector3f world[4];
    for (int32_t i = 0; i < 4; ++i)
        world[i] = camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], depth));
    // Used when the caller gives no channel mask: just the position and normal channels that the
    // loop below fills.
    const uint32_t defaultChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal);
    device.ImmediateBegin(int32_t(kPrimitiveTriangles), channels != nullptr ? channels : &defaultChannels);
    // Two triangles that share the diagonal from corner 0 to corner 2. For the rectangle (0, 0, 1,
    // 1) they are (0,0), (0,1), (1,1) and (0,0), (1,1), (1,0).
    for (int32_t i : {0, 1, 2, 0, 2, 3})
    {
        device.ImmediateNormal(world[i].x, world[i].y, world[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateFlush();
}

namespace
{
// Draws nothing for a missing mesh or when the material pass gave no channels, so callers can pass
// both on untested. The upload comes before the mesh's rendering data is fetched, so that the draw
// uses the current contents.
void DrawVolume(GfxDevice& device, Mesh* mesh, const uint32_t* channels, const Matrix4x4f& matrix)
{
    if (mesh == nullptr || channels == nullptr)
        return;
    mesh->UploadMeshData();
    DrawMeshWithMatrix(device, *channels, mesh->GetSharedData(), mesh->GetRenderingData(), matrix, -1);
}

// ---- Light list

struct DeferredLightEntry
{
    const ActiveLight* light = nullptr;
    // Prepared only when the camera's cache has no map for the light. The list owns it:
    // DestroyDeferredLightList waits for its fence and then releases it.
    ShadowMapJobHeader* shadowJob = nullptr;
    // The light's map as an earlier pass of the camera drew it, or null.
    const CachedShadowMap* cached = nullptr;
};

// The main light is kept apart from the other entries, and RenderLighting draws it after them. The
// list has to stay where it is while shadow jobs run, because they read its receivers.
struct DeferredLightList
{
    dynamic_array<DeferredLightEntry> entries{kMemTempAlloc};
    DeferredLightEntry main;
    // The receiver bounds the shadow jobs read until their fences are done.
    MinMaxAABB receivers;
};

// A map already in the camera's cache is reused. Otherwise a shadow job is prepared, provided the
// light has a shadowed light index, shadows are on in the quality settings and there are
// receivers. With neither a map nor a job, RenderLight draws the light without shadows.
DeferredLightEntry MakeDeferredLightEntry(const ActiveLight& light, CullResults& results,
                                          const ShadowMapCache* cache, int32_t qualityShadows,
                                          const MinMaxAABB& receivers)
{
    DeferredLightEntry entry;
    entry.light = &light;
    entry.cached = cache != nullptr ? cache->Find(light.light) : nullptr;
    if (entry.cached == nullptr && light.shadowedLightIndex != -1 && qualityShadows != 0 &&
        light.light != nullptr && !IsEmptyShadowReceiverBounds(receivers))
        entry.shadowJob = PrepareShadowMap(results, light, receivers);
    return entry;
}

// list.receivers must be set before the call, since the shadow jobs are prepared from it. A main
// light sits at index 0 of the active lights, so the loop then starts at 1 and the main entry is
// made at the end. Lights that are off screen are left out of the loop.
void BuildDeferredLightList(DeferredLightList& list, CullResults& results, const ShadowMapCache* cache,
                            int32_t qualityShadows)
{
    const ActiveLights& lights = results.activeLights;
    const size_t first = lights.hasMainLight ? 1 : 0;
    for (size_t i = first; i < lights.lights.size(); ++i)
    {
        const ActiveLight& light = lights.lights[i];
        if (light.light == nullptr || light.isOffscreen)
            continue;
        list.entries.push_back(MakeDeferredLightEntry(light, results, cache, qualityShadows, list.receivers));
    }
    if (lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr)
        list.main = MakeDeferredLightEntry(lights.lights[0], results, cache, qualityShadows, list.receivers);
}

// Waits for each shadow job before its header is released, because the job may still be using the
// header and the list's receivers. The pointers are cleared, so a second call finds nothing to
// release.
void DestroyDeferredLightList(DeferredLightList& list)
{
    const auto release = [](DeferredLightEntry& entry)
    {
        if (entry.shadowJob == nullptr)
            return;
        SyncFence(entry.shadowJob->cascadeFence);
        ReleaseShadowMapJobHeader(entry.shadowJob);
        entry.shadowJob = nullptr;
    };
    for (DeferredLightEntry& entry : list.entries)
        release(entry);
    release(list.main);
    list.entries.clear();
}

// The stencil buffer of the bound target to 0 (depth value 1.0, colour and depth kept).
void ClearStencilOnly(GfxDevice& device)
{
    const float black[4] = {0, 0, 0, 0};
    device.Clear(kGfxClearStencil, black, 1.0f, 0);
}

GfxStencilStateDesc DisabledStencilDesc()
{
    GfxStencilStateDesc desc;
    desc.enabled = 0;
    desc.readMask = 0xFF;
    desc.writeMask = 0xFF;
    return desc;
}

// A write mask of 0 leaves the colour untouched, as the stencil marks need; 0xF writes all four
// channels.
const DeviceBlendState* BlendWithMask(GfxDevice& device, uint8_t writeMask)
{
    GfxBlendStateDesc desc;
    for (GfxBlendTarget& target : desc.targets)
    {
        target.writeMask = writeMask;
        target.srcBlend = target.srcBlendAlpha = 1;
        target.dstBlend = target.dstBlendAlpha = 0;
    }
    return device.CreateBlendState(desc);
}

const DeviceRasterState* RasterWithCull(GfxDevice& device, int32_t cull)
{
    GfxRasterStateDesc desc;
    desc.cullMode = cull;
    return device.CreateRasterState(desc);
}

// Marks and probe shapes are tested against the scene's depth but must not change it, since later
// draws of the frame still rely on that depth.
const DeviceDepthState* DepthNoWrite(GfxDevice& device, uint8_t func)
{
    GfxDepthStateDesc desc;
    desc.depthWrite = 0;
    desc.depthFunc = func;
    return device.CreateDepthState(desc);
}

// The stencil-write pass over a light or probe volume: only bit 0x10 changes (inverted where the
// volume's faces fail the depth test).
const uint32_t* BeginStencilVolumeMark(GfxDevice& device, GlobalShaderState& context,
                                       const GfxStencilStateDesc& mark, uint8_t reference)
{
    // Without the stencil-write material the channels are null, and the volume draw that follows
    // is skipped.
    Material* stencilWrite = Material::GetStencilWriteMaterial();
    const uint32_t* channels = stencilWrite != nullptr ? stencilWrite->SetPass(0, context, 0) : nullptr;
    device.SetBlendState(BlendWithMask(device, 0));
    // Both faces are drawn, so a pixel flips bit 0x10 once for each face that lies behind the
    // scene. A surface inside the volume has only the back face behind it and ends up marked; with
    // both faces or neither behind it the bit ends as it began. Culling one side would break this
    // count.
    device.SetRasterState(RasterWithCull(device, kCullOff));
    device.SetDepthState(DepthNoWrite(device, kDeferredCompareLessEqual));
    device.SetStencilState(device.CreateStencilState(mark), reference);
    return channels;
}

// Turns the colour writes back on and nothing else. Culling, depth and stencil stay as the mark
// left them, so the draw that follows has to bring its own.
void EndStencilVolumeMark(GfxDevice& device)
{
    device.SetBlendState(BlendWithMask(device, 0xF));
}

// Picks the geometry for one light: a sphere mesh scaled by the range for a point light, a pyramid
// for a spot light, and the screen rectangle for other types or when asQuad is set. The marking
// step and the lighting passes both use it, so the mark and the lighting cover the same shape.
void DrawLightShape(GfxDevice& device, const Camera& camera, const ActiveLight& light, bool asQuad,
                    const uint32_t* channels, const DeferredVolumeMeshes& meshes)
{
    if (channels == nullptr)
        return;
    const float range = light.range;
    if (!asQuad && light.lightType == kLightPoint)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(light.position);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(range, range, range));
        // screenRect.w is the height of the light's rectangle as a share of the viewport. A point
        // light taller than a quarter of the viewport gets the icosphere, a smaller one the
        // icosahedron.
        DrawVolume(device, light.screenRect.w > 0.25f ? meshes.icosphere : meshes.icosahedron, channels,
                   matrix * scale);
        return;
    }
    if (!asQuad && light.lightType == kLightSpot)
    {
        // Dividing the range by the cotangent of the half angle gives the width scale at the far
        // end: range 10 and cotangent 2 give 5. The lower bound of 1e-4 keeps the division finite.
        const float cot = std::max(light.light->spotCotangent, 1e-4f);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(range / cot, range / cot, range));
        DrawVolume(device, meshes.pyramid, channels, light.light->localToWorld * scale);
        return;
    }
    DrawScreenRectQuad(device, camera, channels, light.screenRect, camera.GetNear() * 1.001f);
}

// What one lighting pass needs, shared by both deferred loops. The caller fills it once,
// RenderLighting adds the meshes and the saved matrices, and RenderLight reads it for each light.
struct LightingPassState
{
    RenderLoopContext* context = nullptr;
    Camera* camera = nullptr;
    CullResults* results = nullptr;
    Material* material = nullptr;
    RenderSurfaceHandle lighting = nullptr;
    RenderSurfaceHandle depth = nullptr;
    const LayerStencilBits* layers = nullptr;
    Vector4f fade;
    // A value of 0 turns shadows off for the whole pass, even for an entry that has a cached map.
    int32_t qualityShadows = 0;
    int32_t shadowProjection = 0;
    bool hdr = false;
    bool softAllowed = false;
    // Where a freshly drawn map is kept for the forward objects (when they receive shadows and the
    // light is not a directional one on a tier without cascaded maps), else null.
    ShadowMapCache* cache = nullptr;
    bool forwardObjectsReceiveShadows = false;
    bool tierCascades = false;
    float shadowDistance = 0.0f;
    float fadeRadius = 0.0f;
    // The camera's matrices as they were before the first light. RenderLight puts them back after
    // a shadow map, which is drawn from the light's view.
    Matrix4x4f savedView;
    Matrix4x4f savedProjection;
    const DeferredVolumeMeshes* meshes = nullptr;
    // The material pass that draws a light, and whether the plan's blend factors go to the
    // material ("_SrcBlend", "_DstBlend"); the legacy deferred material's passes blend on their own.
    int32_t materialPass = 0;
    bool blendFromPlan = true;
    // Called once before the first light is drawn (the legacy deferred loop makes its light
    // buffer there and points `lighting` at it).
    void (*beforeFirstLight)(LightingPassState& pass) = nullptr;
    // Not looked at by the lighting pass itself; the function in beforeFirstLight casts it back to
    // the type it expects, so the two have to be set as a pair.
    void* hookData = nullptr;
    // Null sends the counts to the deferred shading statistics. The legacy loop points this at
    // counters of its own, so its lights do not appear there.
    DeferredShadingRenderLoop::Stats* stats = nullptr;
};

// Clears the whole run of light keywords before it sets one, so the previous light's keyword
// cannot stay on. This relies on kKeywordSpot through kKeywordPointCookie being consecutive values
// that hold the light keywords. A type without a case, such as an area light, leaves them all off.
void SetLightTypeKeyword(GlobalShaderState& context, const ActiveLight& light)
{
    for (int32_t k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
        context.keywords.Disable(k);
    switch (light.lightType)
    {
    case kLightSpot:
        context.keywords.Enable(kKeywordSpot);
        break;
    case kLightDirectional:
        context.keywords.Enable(light.hasCookie ? kKeywordDirectionalCookie : kKeywordDirectional);
        break;
    case kLightPoint:
        context.keywords.Enable(light.hasCookie ? kKeywordPointCookie : kKeywordPoint);
        break;
    default:
        break;
    }
}

// Builds the matrix that takes a world position into the light's space for the cookie. For a
// directional light the local x and y are divided by the cookie size and moved by 0.5: with size
// 10, a local x of 5 lands at 1 and -5 at 0. A cookie size of 0 gives scale 0 and avoids the
// division. Types other than directional and spot use plain world-to-local.
Matrix4x4f DeferredWorldToLight(const ActiveLight& light)
{
    const SharedLightData& data = *light.light;
    const Matrix4x4f& w = data.worldToLocal;
    if (light.lightType == kLightDirectional)
    {
        Matrix4x4f t, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        const float size = data.m_CookieSize != 0.0f ? 1.0f / data.m_CookieSize : 0.0f;
        s.SetScale(Vector3f(size, size, 0.0f));
        return t * s * w;
    }
    if (light.lightType == kLightSpot)
    {
        // Perspective matrix with a near plane at 0, so w comes out as -z. After the scale, the
        // offset and the division by w, u is 0.5 + 0.5 * cotangent * x / z: cotangent 2, x 5 and z
        // 10 give 1, the edge of the cone.
        const float n = 0.0f, f = light.range;
        Matrix4x4f p;
        for (float& v : p.m_Data)
            v = 0.0f;
        p.Get(0, 0) = p.Get(1, 1) = data.spotCotangent;
        p.Get(2, 2) = (n + f) / (n - f);
        p.Get(2, 3) = 2.0f * n * f / (n - f);
        p.Get(3, 2) = -1.0f;
        Matrix4x4f t, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        s.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        return t * p * s * w;
    }
    return w;
}

// Binds the light's cookie or, for a spot light without one, the cookie from the render settings.
// With neither, white is bound, since the material is shared and would otherwise keep the previous
// light's cookie. The return value is null in that case, not the white texture.
Texture* SetLightCookieTexture(const ActiveLight& light, Material& material)
{
    Texture* cookie = light.light != nullptr ? static_cast<Texture*>(light.light->m_Cookie) : nullptr;
    if (cookie == nullptr && light.lightType == kLightSpot)
        if (RenderSettings* settings = GetRenderSettingsPtr())
            cookie = static_cast<Texture2D*>(settings->GetSpotCookieReference());
    if (cookie != nullptr)
        material.SetTexture(PropertyID("_LightTexture0"), cookie);
    else if (Texture* white = GetWhiteTexture())
        material.SetTexture(PropertyID("_LightTexture0"), white);
    return cookie;
}

// Draws one light: it sets the light's shader values, draws or fetches the shadow map, restores
// the camera and then carries out the plan from PlanDeferredLight. The order matters, because
// drawing a shadow map changes the target, matrices and stencil state that the lighting draws
// depend on.
void RenderLight(LightingPassState& pass, const DeferredLightEntry& entry, GlobalShaderState& global,
                 const DeviceStencilState* disabledStencil)
{
    GfxDevice& device = *GetGfxDevice();
    const ActiveLight& light = *entry.light;
    Camera& camera = *pass.camera;
    Material& material = *pass.material;
    SetLightTypeKeyword(global, light);
    SetBuiltinMatrixByName(device, "vexel_WorldToLight", DeferredWorldToLight(light));
    // The same rule as for asQuad in PlanDeferredLight. The shader learns it from _LightAsQuad
    // while the plan decides on the matrix and the geometry, so a change to one has to be made in
    // the other.
    const bool asQuad = light.lightType == kLightDirectional || (light.intersectsNear && light.intersectsFar);
    global.properties.SetFloat(PropertyID("_LightAsQuad"), asQuad ? 1.0f : 0.0f);
    const Vector3f& p = light.position;
    // The lower bound keeps the divisions below finite. _LightPos carries 1 / (range * range) in
    // w, so range 10 gives 0.01, while _LightPositionRange further down carries 1 / range, here
    // 0.1.
    const float range = std::max(light.range, 1e-5f);
    global.properties.SetVector(PropertyID("_LightPos"), Vector4f(p.x, p.y, p.z, 1.0f / (range * range)));
    const Vector3f dir = NormalizeSafe(light.light->localToWorld.GetAxisZ());
    global.properties.SetVector(PropertyID("_LightDir"), Vector4f(dir.x, dir.y, dir.z, 0.0f));
    global.properties.SetVector(PropertyID("_LightColor"), light.light->shaderData.color);
    if (Texture2D* attenuation = GetAttenuationTexture())
        material.SetTexture(PropertyID("_LightTextureB0"), attenuation);
    SetLightCookieTexture(light, material);

    // Shadows.
    RenderTexture* shadowMap = nullptr;
    const float shadowStrength = light.light->m_Shadows.m_Strength;
    bool keptInCache = false;
    if ((entry.shadowJob != nullptr || entry.cached != nullptr) && pass.qualityShadows != 0)
    {
        // Quality level 1 forces type 1 on a light that has shadows; at other levels the light's
        // own type is used.
        const int32_t type = pass.qualityShadows == 1 && light.light->m_Shadows.m_Type != 0
                                 ? 1
                                 : light.light->m_Shadows.m_Type;
        SetShadowReceiverKeywords(global, light.lightType, type, pass.shadowProjection, false,
                                  pass.softAllowed);
        device.SetViewMatrix(pass.context->viewMatrix);
        // The previous light may have left its stencil test on the device, and the shadow map must
        // not be drawn under it.
        device.SetStencilState(disabledStencil, 0);
        const CachedShadowMap* cached = entry.cached;
        ShadowMapJobHeader* header = entry.shadowJob;
        if (cached != nullptr)
        {
            // The cache keeps this texture. Setting keptInCache stops the end of the function from
            // releasing it to the pool.
            shadowMap = cached->texture;
            keptInCache = true;
        }
        else
        {
            shadowMap = RenderShadowMap(*header, global);
            // The wait comes before the cascade matrices and split values are read from the header
            // below, because the job behind this fence has to be done with them first.
            SyncFence(header->cascadeFence);
        }
        const Matrix4x4f& worldToShadow0 = cached != nullptr ? cached->worldToShadow[0] : header->cascadeMatrices[0];
        if (shadowMap != nullptr && cached != nullptr && light.lightType == kLightDirectional)
        {
            // The cache holds a directional light's shadows collected in screen space already.
            SetBuiltinVectorByName(device, "_LightShadowData", Vector4f(1.0f - shadowStrength, 0, 0, 0));
            // Called a second time because the first call was made for a map that is not in screen
            // space; the cached record says which kind it really is.
            SetShadowReceiverKeywords(global, light.lightType, type, pass.shadowProjection, cached->screenSpace,
                                      pass.softAllowed);
        }
        else if (shadowMap != nullptr)
        {
            if (light.lightType == kLightPoint)
                SetBuiltinVectorByName(device, "_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / range));
            Vector4f shadowData;
            CalculateLightShadowData(camera, shadowStrength, pass.shadowDistance, pass.fadeRadius,
                                     shadowData);
            SetBuiltinVectorByName(device, "_LightShadowData", Vector4f(1.0f - shadowStrength, 0, 0, 0));
            if (light.lightType == kLightSpot)
                SetBuiltinMatrixByName(device, "vexel_WorldToShadow0", worldToShadow0);
            if (light.lightType == kLightDirectional && header != nullptr)
            {
                // The cascades are collected into a screen-space texture from the camera's view,
                // so the camera's values are set up again first, and the shadow matrices and data
                // follow that call.
                camera.SetupRender(global, pass.context->cameraParams, 0);
                SetBuiltinMatrixByName(device, "vexel_WorldToShadow0", header->cascadeMatrices[0]);
                SetBuiltinVectorByName(device, "_LightShadowData", Vector4f(1.0f - shadowStrength, 0, 0, 0));
                SetCascadeShaderConstants(header->cascadeMatrices, header->cascadeCount, header->splitDistances,
                                          header->splitSpheres, global);
                // Half-texel offsets in the four diagonal directions: for a map 2048 wide the x
                // part is about 0.000244. They are worked out again further down, because the
                // screen-space texture that takes this map's place can have another size.
                const float w = float(std::max(shadowMap->GetWidth(), 1));
                const float h = float(std::max(shadowMap->GetHeight(), 1));
                SetBuiltinVectorByName(device, "_ShadowOffsets0", Vector4f(-0.5f / w, -0.5f / h, 0, 0));
                SetBuiltinVectorByName(device, "_ShadowOffsets1", Vector4f(0.5f / w, -0.5f / h, 0, 0));
                SetBuiltinVectorByName(device, "_ShadowOffsets2", Vector4f(-0.5f / w, 0.5f / h, 0, 0));
                SetBuiltinVectorByName(device, "_ShadowOffsets3", Vector4f(0.5f / w, 0.5f / h, 0, 0));
                // The collector releases the map to the pool.
                shadowMap = RenderScreenSpaceShadows(camera, *light.light, shadowMap, type,
                                                     pass.shadowProjection, global);
            }
            // The forward objects drawn after the lights read the same map.
            if (shadowMap != nullptr && header != nullptr && pass.cache != nullptr &&
                pass.forwardObjectsReceiveShadows &&
                (pass.tierCascades || light.lightType != kLightDirectional))
            {
                // When Store answers true the map stays with the cache; when it answers false this
                // function still has to release it at the end. For a directional light the stored
                // texture is the screen-space result, and the last argument records that.
                CachedShadowMap record;
                FillCachedShadowMap(record, *header, shadowMap, light.lightType == kLightDirectional);
                keptInCache = pass.cache->Store(record);
            }
        }
        if (shadowMap != nullptr)
        {
            // By now shadowMap is the texture that the lighting shader reads, either the light's
            // own map or the screen-space one, and the offsets below follow its size.
            material.SetTexture(GetRenderLoopPropertyName(kRLShadowMapTexture).index, shadowMap);
            const float w = float(std::max(shadowMap->GetWidth(), 1));
            const float h = float(std::max(shadowMap->GetHeight(), 1));
            SetBuiltinVectorByName(device, "_ShadowOffsets0", Vector4f(-0.5f / w, -0.5f / h, 0, 0));
            SetBuiltinVectorByName(device, "_ShadowOffsets1", Vector4f(0.5f / w, -0.5f / h, 0, 0));
            SetBuiltinVectorByName(device, "_ShadowOffsets2", Vector4f(-0.5f / w, 0.5f / h, 0, 0));
            SetBuiltinVectorByName(device, "_ShadowOffsets3", Vector4f(0.5f / w, 0.5f / h, 0, 0));
        }
        else
            ClearShadowKeywords(global);
        // The camera's values and matrices again (the map drew from the light).
        camera.SetupRender(global, pass.context->cameraParams, 0);
        // Back to the matrices that RenderLighting saved. Without this the light's volume would be
        // drawn with the view its shadow map was drawn from.
        device.SetViewMatrix(pass.savedView);
        device.SetProjectionMatrix(pass.savedProjection);
        SetDeviceCameraClipPlanes(device);
        device.SetWindingInverted(false);
    }
    else
        ClearShadowKeywords(global);

    RenderSurfaceHandle color = pass.lighting;
    // Bound for each light, because a shadow map may have changed the target. Nothing is cleared
    // here, since the lights accumulate in the same surface.
    BindRenderLoopTargets(device, &color, 1, pass.depth, 0);

    DeferredLightInputs inputs;
    inputs.lightType = light.lightType;
    inputs.bakeClass =
        CalculateLightBakeClass(light.light->m_Type, light.light->m_BakedIndex, light.light->m_Lightmapping);
    inputs.reachesNear = light.intersectsNear;
    inputs.reachesFar = light.intersectsFar;
    inputs.layerBits = CalculateLightLayerStencilBits(light.cullingMask, *pass.layers);
    inputs.shadowStrength = shadowStrength;
    inputs.fade = pass.fade;
    inputs.hdr = pass.hdr;
    const DeferredLightPlan plan = PlanDeferredLight(inputs);

    // Holds the device matrices for the rest of this light, so that the full-screen projection of
    // a quad does not carry over to the next light, which may draw a volume with the camera's
    // matrices.
    DeviceMVPMatricesState matrices(device);
    if (plan.asQuad)
        LoadFullScreenOrthoMatrix(device, -1.0f, camera.GetFar());
    // Marking comes before the lighting pass, whose stencil test then lets through just the pixels
    // that lie inside the volume and clears their mark.
    if (plan.markVolume)
    {
        const uint32_t* channels =
            BeginStencilVolumeMark(device, global, plan.markStencil, plan.markReference);
        DrawLightShape(device, camera, light, plan.asQuad, channels, *pass.meshes);
        EndStencilVolumeMark(device);
        ++(pass.stats != nullptr ? *pass.stats : s_DeferredStats.plain).stencilMarks;
    }
    // Bake class 2 draws the same shape twice, with the fade's z and w first in the shadow data
    // and then in the lightmap fade. The other classes draw it once.
    for (int32_t k = 0; k < plan.passCount; ++k)
    {
        const DeferredLightPassPlan& lightPass = plan.passes[k];
        SetBuiltinVectorByName(device, "vexel_LightmapFade", lightPass.lightmapFade);
        SetBuiltinVectorByName(device, "_LightShadowData", lightPass.lightShadowData);
        // The blend factors are material values, so they have to be in place before SetPass
        // applies the material.
        if (pass.blendFromPlan)
        {
            material.SetFloat(PropertyID("_SrcBlend"), float(lightPass.srcBlend));
            material.SetFloat(PropertyID("_DstBlend"), float(lightPass.dstBlend));
        }
        const uint32_t* channels = material.SetPass(pass.materialPass, global, 0);
        // These calls follow SetPass so that the plan's stencil, cull and depth states are the
        // last ones set before the draw.
        device.SetStencilState(device.CreateStencilState(lightPass.stencil), lightPass.stencilReference);
        device.SetRasterState(RasterWithCull(device, lightPass.cullMode));
        device.SetDepthState(device.CreateDepthState(lightPass.depth));
        DrawLightShape(device, camera, light, plan.asQuad, channels, *pass.meshes);
    }
    DeferredShadingRenderLoop::Stats& stats = pass.stats != nullptr ? *pass.stats : s_DeferredStats.plain;
    ++stats.lightsDrawn;
    stats.lastLightType = light.lightType;
    if (plan.drawsScreenQuad)
        ++stats.lightQuads;
    else
        ++stats.lightVolumes;
    // A freshly drawn map that the cache did not take goes back to the pool. One that the cache
    // holds must stay, since forward objects can still read it after the lights.
    if (shadowMap != nullptr && !keptInCache)
        if (TempBufferManager* pool = GetTempBufferManager())
            pool->ReleaseTempBuffer(shadowMap);
}

// Draws the light list between the command buffers for before and after lighting, with the main
// light at the end. Wireframe is switched off meanwhile, because the quads and volumes have to
// fill their pixels, and it is restored afterwards.
void RenderLighting(LightingPassState& pass, DeferredLightList& list, RenderTexture* normals)
{
    GfxDevice& device = *GetGfxDevice();
    GlobalShaderState& global = GetGlobalShaderState();
    Camera& camera = *pass.camera;
    pass.meshes = &LoadLightVolumeMeshes();
    if (normals != nullptr)
    {
        SetRenderLoopGlobalTexture(global, "_CameraNormalsTexture", normals);
        SetRenderLoopGlobalTexture(global, "_LastCameraNormalsTexture", normals);
    }
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetWindingInverted(false);
    const DeviceStencilState* disabled = device.CreateStencilState(DisabledStencilDesc());
    // Saved before the first light, while the device still has the camera's matrices; after a
    // shadow map they could no longer be read from it.
    pass.savedView = device.GetViewMatrix();
    pass.savedProjection = device.GetProjectionMatrix();
    {
        DeviceMVPMatricesState saved(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        camera.RunCommandBuffers(kCameraEventBeforeLighting);
        // Called only if there is a light to draw, so the legacy loop does not make a full-size
        // light buffer for a view without lights.
        if (pass.beforeFirstLight != nullptr && (!list.entries.empty() || list.main.light != nullptr))
            pass.beforeFirstLight(pass);
        for (const DeferredLightEntry& entry : list.entries)
            RenderLight(pass, entry, global, disabled);
        if (list.main.light != nullptr)
            RenderLight(pass, list.main, global, disabled);
        // The last light's shadow keywords and stencil test would otherwise stay on for the
        // command buffers and draws that follow.
        ClearShadowKeywords(global);
        device.SetStencilState(disabled, 0);
    }
    camera.RunCommandBuffers(kCameraEventAfterLighting);
    device.SetWireframe(wireframe);
}

// ---- Reflections

RenderTexture* RenderReflections(DeferredRenderLoop& loop, Material& material, bool hdr)
{
    // Gathers the reflection colour in a buffer of its own: first the default probe over the whole
    // screen, then each probe box on top. The result is null when the pool gives no buffer, and
    // Run then leaves out ApplyReflections.
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *loop.context->camera;
    GlobalShaderState& global = GetGlobalShaderState();
    TempBufferManager* pool = GetTempBufferManager();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t format =
        ChooseReflectionBufferFormat(hdr, caps.supportsRenderTextureFormat[kRTFormatRGBAHalf],
                                     caps.supportsRenderTextureFormat[kRTFormatRGB10A2]);
    const RectInt rect = camera.GetScreenViewportRectInt();
    RenderTexture* buffer =
        pool != nullptr ? pool->GetTempBuffer(rect.width, rect.height, 0, format) : nullptr;
    if (buffer == nullptr)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Failed to create RenderTexture with format %d", format);
        SK_LOG_ERROR(text);
        return nullptr;
    }
    buffer->SetName("Deferred Reflections");
    buffer->SetFilterMode(kTexFilterNearest);
    if (!buffer->IsCreated())
        buffer->Create();
    loop.context->loop->SetBuiltinTexture(kDeferredSlotReflections, buffer);
    RenderSurfaceHandle color = buffer->GetColorSurface();
    // The camera's depth surface is bound with the buffer, since the probe volumes are tested
    // against the depth and stencil that the G-buffer pass wrote. Just the colour is cleared
    // below, to keep both.
    BindRenderLoopTargets(device, &color, 1, GetCameraTargetDepthSurface(camera, device), 0);
    const float black[4] = {0, 0, 0, 0};
    device.Clear(kGfxClearColor, black, 1.0f, 0);
    device.SetWindingInverted(false);
    camera.RunCommandBuffers(kCameraEventBeforeReflections);

    const float n = camera.GetNear(), f = camera.GetFar();
    ReflectionProbeView view;
    view.cameraPosition = loop.context->cameraPosition;
    view.axis = camera.GetCameraToWorldMatrix().GetAxisZ();
    view.nearPlane = n;
    view.farPlane = f;
    const DeviceRasterState* cullFront = RasterWithCull(device, kCullFront);
    const DeviceDepthState* depthGreater = DepthNoWrite(device, kDeferredCompareGreater);
    const DeviceDepthState* depthAlways = DepthNoWrite(device, kDeferredCompareAlways);
    const DeviceStencilState* disabled = device.CreateStencilState(DisabledStencilDesc());
    device.SetStencilState(disabled, 0);
    const DeferredVolumeMeshes& meshes = LoadLightVolumeMeshes();

    const ReflectionProbeData* data = loop.reflectionProbes;
    // A texture id of 0 means that there is no default probe. The full-screen draw is then left
    // out, and the buffer is still black when the first box is drawn.
    const ProbeBlendEntry* defaultEntry = data != nullptr && data->defaultBlend.entries[0].textureID != 0
                                              ? &data->defaultBlend.entries[0]
                                              : nullptr;
    const float inf = std::numeric_limits<float>::infinity();
    ProbeBlendData values;
    values.blendFactor = 1.0f;
    if (defaultEntry != nullptr)
    {
        // The default probe applies everywhere, so its own box is replaced by an infinite one and
        // box projection is turned off.
        values.entries[0] = *defaultEntry;
        values.entries[0].box = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
        values.entries[0].boxProjection = 0.0f;
        values.entries[0].position = Vector3f(0, 0, 0);
    }
    ApplyReflectionProbes(device, values);
    // The passes read the cube through the pass context as well (a pass applied outside a
    // batcher looks its textures up in the sheets).
    global.properties.SetTexture(PropertyID("vexel_SpecCube0"), values.entries[0].textureID, 4);
    global.properties.SetFloat(PropertyID("_LightAsQuad"), 1.0f);
    material.SetFloat(PropertyID("_SrcBlend"), 1.0f);
    material.SetFloat(PropertyID("_DstBlend"), 0.0f);
    if (defaultEntry != nullptr)
    {
        // The full-screen matrix is needed for this block alone; the probe volumes below are drawn
        // with the camera's matrices.
        DeviceMVPMatricesState matrices(device);
        LoadFullScreenOrthoMatrix(device, -1.0f, f);
        const uint32_t* channels = material.SetPass(0, global, 0);
        // The quad has to cover pixels at every depth, so the depth test lets everything through.
        // Like the other states it is set after SetPass.
        device.SetDepthState(depthAlways);
        if (channels != nullptr)
            DrawScreenRectQuad(device, camera, channels, Vector4f(0, 0, 1, 1), n * 1.001f);
    }

    // Probes: lower importance first, the larger of equal importance first.
    std::vector<int32_t> order;
    // The box array and the shader-data array are parallel. The smaller size is used, so each
    // index is valid in both.
    const size_t probeCount =
        data != nullptr ? std::min(data->cubeBoxes.size(), data->cubeShaderData.size()) : 0;
    for (size_t i = 0; i < probeCount; ++i)
        order.push_back(int32_t(i));
    // Later probes cover earlier ones, so of two probes with importance 1 and 2 the one with 2
    // ends on top. The stable sort keeps the scene's order for probes that are equal in importance
    // and size, so their overlap does not depend on the sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b)
                     {
                         return CompareReflectionProbes(data->cubeBoxes[size_t(a)].GetExtent(),
                                                        data->cubeShaderData[size_t(a)].importance,
                                                        data->cubeBoxes[size_t(b)].GetExtent(),
                                                        data->cubeShaderData[size_t(b)].importance);
                     });
    // From here on a probe is combined with what is already in the buffer, so the factors differ
    // from those of the default probe.
    material.SetFloat(PropertyID("_SrcBlend"), 5.0f);
    material.SetFloat(PropertyID("_DstBlend"), 10.0f);
    for (int32_t index : order)
    {
        const AABB& box = data->cubeBoxes[size_t(index)];
        const CubeProbeShaderData& probe = data->cubeShaderData[size_t(index)];
        ReflectionProbeBox probeBox;
        probeBox.center = box.GetCenter();
        probeBox.extents = box.GetExtent();
        // With a blend distance of 0 the box scale is just twice the extents, so an extent of 3
        // gives 6, and blendValues.w falls to its minimum of 0.001.
        probeBox.blendDistance = 0.0f;
        const ReflectionProbePlan plan = PlanReflectionProbe(probeBox, view);
        Matrix4x4f translate, scale;
        translate.SetTranslate(probeBox.center);
        scale.SetScale(plan.boxScale);
        // Translation and scale are enough, because an AABB is aligned to the world's axes.
        const Matrix4x4f boxMatrix = translate * scale;
        ProbeBlendData probeValues;
        probeValues.blendFactor = 1.0f;
        probeValues.entries[0].box = box;
        probeValues.entries[0].textureID = probe.textureID;
        probeValues.entries[0].hdrDecode = probe.hdrDecode;
        probeValues.entries[0].position = probe.position;
        probeValues.entries[0].boxProjection = probe.boxProjection;
        ApplyReflectionProbes(device, probeValues);
        SetBuiltinVectorByName(device, "vexel_SpecCube1_ProbePosition", plan.blendValues);
        DeviceMVPMatricesState matrices(device);
        if (plan.asQuad)
            LoadFullScreenOrthoMatrix(device, -1.0f, f);
        global.properties.SetFloat(PropertyID("_LightAsQuad"), plan.asQuad ? 1.0f : 0.0f);
        if (plan.markVolume)
        {
            // Inverts bit 0x10 where a face of the cube fails the depth test, as for the light
            // volumes. The compare is Always, so unlike a light's mark this one does not depend on
            // the reference or on layer bits.
            GfxStencilStateDesc mark;
            mark.enabled = 1;
            mark.readMask = 0xFF;
            mark.writeMask = 0x10;
            mark.frontFunc = mark.backFunc = kDeferredCompareAlways;
            mark.frontZFail = mark.backZFail = 5;
            const uint32_t* channels = BeginStencilVolumeMark(device, global, mark, 0x80);
            DrawVolume(device, meshes.cube, channels, boxMatrix);
            EndStencilVolumeMark(device);
        }
        // The pass looks the cube up in the global properties, so this probe's texture has to be
        // there before SetPass.
        global.properties.SetTexture(PropertyID("vexel_SpecCube0"), probe.textureID, 4);
        const uint32_t* channels = material.SetPass(0, global, 0);
        if (plan.asQuad)
        {
            device.SetDepthState(depthAlways);
            if (channels != nullptr)
                DrawScreenRectQuad(device, camera, channels, Vector4f(0, 0, 1, 1), n * 1.001f);
            ++s_DeferredStats.plain.reflectionQuads;
        }
        else
        {
            // When the box's sphere reaches the near plane, its front faces may be clipped or lie
            // behind the camera. The back faces are drawn then, at the pixels where they lie
            // behind the scene.
            if (plan.drawBackFaces)
            {
                device.SetRasterState(cullFront);
                device.SetDepthState(depthGreater);
            }
            // For a marked box the reference and read mask are 0x90, so pixels outside the mark
            // fail and those inside lose it. For a box that crosses a plane both are 0x80, and
            // every deferred pixel passes the stencil test.
            device.SetStencilState(device.CreateStencilState(plan.stencil), plan.stencilReference);
            DrawVolume(device, meshes.cube, channels, boxMatrix);
        }
        ++s_DeferredStats.plain.reflectionProbesDrawn;
    }
    // Switched off before the command buffers run, so that they do not inherit the last probe's
    // stencil test.
    device.SetStencilState(disabled, 0);
    camera.RunCommandBuffers(kCameraEventAfterReflections);
    return buffer;
}

void ApplyReflections(DeferredRenderLoop& loop, Material& material, RenderTexture* buffer,
                      RenderSurfaceHandle lighting, bool hdr)
{
    // The buffer is drawn into the lighting with the material's pass 1, so a material with fewer
    // than two passes leaves the lighting as it is.
    if (PassCountOfFirstSubShader(material) < 2)
        return;
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *loop.context->camera;
    GlobalShaderState& global = GetGlobalShaderState();
    // The same factor pairs as in PlanDeferredLight, 1 and 1 with HDR and 2 and 0 without, because
    // reflections and lights go into the same surface and must be combined in the same way.
    material.SetFloat(PropertyID("_SrcBlend"), hdr ? 1.0f : 2.0f);
    material.SetFloat(PropertyID("_DstBlend"), hdr ? 1.0f : 0.0f);
    SetRenderLoopGlobalTexture(global, "_CameraReflectionsTexture", buffer);
    global.properties.SetFloat(PropertyID("_LightAsQuad"), 1.0f);
    RenderSurfaceHandle color = lighting;
    BindRenderLoopTargets(device, &color, 1, GetCameraTargetDepthSurface(camera, device), 0);
    DeviceMVPMatricesState matrices(device);
    LoadFullScreenOrthoMatrix(device, -1.0f, camera.GetFar());
    const uint32_t* channels = material.SetPass(1, global, 0);
    if (channels != nullptr)
        DrawScreenRectQuad(device, camera, channels, Vector4f(0, 0, 1, 1), camera.GetNear() * 1.001f);
}

// Used without HDR, where the lighting was gathered in the fourth G-buffer target and not in the
// camera's own. The camera's target is bound and cleared first, and the lighting is then drawn
// into it with pass 1 of the material.
void RenderFinalPass(Camera& camera, Material& material, RenderTexture* lighting)
{
    GfxDevice& device = *GetGfxDevice();
    GlobalShaderState& global = GetGlobalShaderState();
    device.SetWindingInverted(false);
    RenderTexture::SetActive(camera.GetCurrentTargetTexture(), 0, -1, 0);
    device.SetViewport(camera.GetScreenViewportRectInt());
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // 128 is 0x80, the stencil bit of pixels covered by a deferred object, given to the shader as
    // a number.
    global.properties.SetFloat(PropertyID("_StencilNonBackground"), 128.0f);
    camera.Clear(true);
    if (lighting != nullptr)
        SetRenderLoopGlobalTexture(global, "_LightBuffer", lighting);
    else
        SetRenderLoopGlobalTexture(global, "_LightBuffer", static_cast<RenderTexture*>(nullptr));
    camera.RunCommandBuffers(kCameraEventBeforeFinalPass);
    Graphics::BlitMaterial(global, nullptr, camera.GetCurrentTargetTexture(), &material, 1,
                           Graphics::kBlitSetRenderTarget);
    camera.RunCommandBuffers(kCameraEventAfterFinalPass);
    device.SetWireframe(wireframe);
    s_DeferredStats.plain.finalComposite = true;
}

// The loop of one deferred Run over the opaque list: the objects (those in the node range in the
// order), the frame's settings and the render settings snapshot.
DeferredRenderLoop* CreateDeferredRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaque)
{
    SharedRendererScene& scene = *context.scene;
    GlobalShaderState& global = GetGlobalShaderState();
    // The caller has to give the loop back with ReleaseAsyncCommandArg, after the jobs that use it
    // are done.
    auto* loop = SK_NEW(DeferredRenderLoop, kMemTempJobAlloc)();
    loop->context = &context;
    loop->nodes = scene.renderNodes.GetNodes().data();
    loop->nodeCount = uint32_t(scene.renderNodes.GetNodeCount());
    loop->reflectionProbes = &scene.reflectionProbes;
    loop->objects = opaque;
    loop->order.resize_uninitialized(opaque.size());
    for (size_t i = 0; i < opaque.size(); ++i)
        loop->order[i] = uint32_t(i);
    // Objects out of the node range are left out of the order.
    {
        // Compacts order in place: kept never passes i, so no entry is overwritten before it is
        // read. The comparer and the classification index the node array without a range test, so
        // this filter has to come before them. An object dropped here reaches neither the G-buffer
        // nor the leftovers.
        size_t kept = 0;
        for (size_t i = 0; i < loop->order.size(); ++i)
        {
            const RenderObjectData& object = loop->objects[loop->order[i]];
            if (object.nodeIndex >= 0 && uint32_t(object.nodeIndex) < loop->nodeCount)
                loop->order[kept++] = loop->order[i];
        }
        loop->order.resize_uninitialized(kept);
    }
    loop->frontToBack = true;
    loop->viewMatrix = context.viewMatrix;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the distance is 0, and the light list and the lighting pass then go
    // without shadows.
    loop->shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool batching = build == nullptr || build->enableDynamicBatching;
    // Bit 1 allows dynamic batching, which is left off when rendering is split into jobs. Without
    // build settings batching counts as enabled.
    loop->flags = batching && !global.jobifiedRendering ? 2 : 0;
    // Taken on this thread before the jobs start, so they read the snapshot and not the live
    // settings objects.
    CaptureRenderSettingsSnapshot(loop->snapshot, GetLightmapSettingsPtr(), GetRenderSettingsPtr(),
                                  GetSceneLightProbes());

    return loop;
}

// "vexel_ShadowFadeCenterAndType" and "vexel_Ambient" (linear in linear colour space); answers the
// shadow fade vector of strength 1.
Vector4f SetDeferredFrameValues(Camera& camera, GfxDevice& device, GlobalShaderState& global, float& shadowDistance,
                                float& fadeRadius)
{
    RenderSettings* renderSettings = GetRenderSettingsPtr();
    Vector4f fadeCenter;
    // Also fills shadowDistance and fadeRadius, which the two Run functions hand on to the
    // lighting pass.
    GetShadowFadeCenterAndType(camera, fadeCenter, shadowDistance, fadeRadius);
    SetDeferredVector(device, global, "vexel_ShadowFadeCenterAndType", fadeCenter);
    Vector4f fade;
    // Computed for strength 1, so that one vector serves all lights; PlanDeferredLight puts each
    // light's own strength into the x of its shadow data.
    CalculateLightShadowData(camera, 1.0f, shadowDistance, fadeRadius, fade);
    if (renderSettings != nullptr)
    {
        renderSettings->SetupAmbient(device);
        ColorRGBAf ambient = renderSettings->GetAmbientLightColor();
        // The ambient colour is treated as sRGB, so in linear colour space its three colour
        // channels are converted. Alpha is passed on unchanged.
        if (GetActiveColorSpace() == kLinearColorSpace)
            ambient = ColorRGBAf(SRGBChannelToLinear(ambient.r), SRGBChannelToLinear(ambient.g),
                                 SRGBChannelToLinear(ambient.b), ambient.a);
        SetDeferredVector(device, global, "vexel_Ambient",
                          Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }
    return fade;
}

// The light list with the classification's receiver bounds (grown by 0.01 when there are any);
// no shadows beyond a shadow distance of 0.
void BuildDeferredLightListOfLoop(DeferredLightList& list, const DeferredRenderLoop& loop, CullResults& results,
                                  int32_t qualityShadows)
{
    // Reads the bounds that the classification wrote, so the classification has to be done before
    // this call.
    const DeferredClassification& classification = loop.classification;
    if (classification.HasReceiverBounds())
    {
        // The margin gives flat receivers some thickness: a floor whose box runs from y 0 to 0
        // becomes -0.01 to 0.01. Without receivers the inverted infinite bounds are passed on
        // unchanged, and MakeDeferredLightEntry tests for empty bounds.
        const Vector3f grow(0.01f, 0.01f, 0.01f);
        list.receivers = MinMaxAABB(classification.receiverMin - grow, classification.receiverMax + grow);
    }
    else
        list.receivers = MinMaxAABB(classification.receiverMin, classification.receiverMax);
    BuildDeferredLightList(list, results, loop.context->loop != nullptr ? &loop.context->loop->shadowMaps : nullptr,
                           loop.shadowDistance > 0.0f ? qualityShadows : 0);
}

// The camera's shadow-map cache for the lights whose maps the forward objects read too.
void SetLightingPassCache(LightingPassState& pass, const DeferredRenderLoop& loop)
{
    pass.cache = loop.context->loop != nullptr ? &loop.context->loop->shadowMaps : nullptr;
    pass.forwardObjectsReceiveShadows = loop.classification.forwardObjectsReceiveShadows;
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    // Without graphics settings cascaded maps count as unavailable, and a directional light's map
    // is then not stored for the forward objects. Maps of other light types do not depend on this.
    pass.tierCascades = graphics != nullptr && graphics->GetActiveTierSettings().useCascadedShadowMaps;
}

// The stencil bits of the layers some light excludes.
void BuildDeferredLayerStencil(DeferredRenderLoop& loop, const ActiveLights& lights)
{
    // Lights that are off screen count here too, since the list is taken unfiltered; a culling
    // mask of 0 is left out later by CalculateExcludedLayerMask.
    dynamic_array<uint32_t> masks(kMemTempAlloc);
    for (const ActiveLight& light : lights.lights)
        masks.push_back(light.cullingMask);
    loop.layers.Build(CalculateExcludedLayerMask(masks.data(), int32_t(masks.size())));
}

// The targets of the G-buffer pass; false (nothing bound or drawn, every taken target back to
// the pool) when the pool cannot give one.
bool GetGBufferTargets(DeferredRenderLoop& loop, bool hdr, RenderTexture* targets[4])
{
    Camera& camera = *loop.context->camera;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GBufferTargetPlan plan = PlanGBufferTargets(hdr, caps.supportsRenderTextureFormat[kRTFormatRGB10A2],
                                                      int32_t(camera.GetClearFlags()));
    TempBufferManager* pool = GetTempBufferManager();
    const RectInt rect = camera.GetScreenViewportRectInt();
    for (int32_t i = 0; i < 4; ++i)
    {
        targets[i] = nullptr;
        // With HDR the lighting goes straight into the camera's target. The entry is null when the
        // camera has no target texture, and RenderGBuffer then uses the camera's colour surface in
        // its place.
        if (i == 3 && plan.cameraTargetIsLightingBuffer)
        {
            targets[i] = camera.GetCurrentTargetTexture();
            continue;
        }
        // Targets 2 and 3 read and write linearly; 1 holds the surface data the light shaders read
        // as numbers, so it is linear too.
        const int32_t readWrite = i == 0 ? 0 : 1;
        RenderTexture* texture =
            pool != nullptr && rect.width > 0 && rect.height > 0
                ? pool->GetTempBuffer(rect.width, rect.height, 0, plan.formats[i], 0u, readWrite, 0, 1)
                : nullptr;
        if (texture == nullptr)
        {
            // The targets taken so far go back to the pool, and then all four entries are cleared
            // so that the caller holds no released texture. The camera's own target is excepted,
            // as it did not come from the pool.
            for (int32_t j = 0; j < i; ++j)
                if (pool != nullptr && !(j == 3 && plan.cameraTargetIsLightingBuffer))
                    pool->ReleaseTempBuffer(targets[j]);
            for (int32_t j = 0; j < 4; ++j)
                targets[j] = nullptr;
            return false;
        }
        texture->SetName("Deferred GBuffer");
        texture->SetFilterMode(kTexFilterNearest);
        if (!texture->IsCreated())
            texture->Create();
        targets[i] = texture;
    }
    s_DeferredStats.plain.temporaryTargets = plan.temporaryTargets;
    return true;
}

// Binds and clears the targets, runs the chunks over the sorted order and waits for them. After
// the call the G-buffer, depth and stencil are complete, which the reflections and lights rely on.
void RenderGBuffer(DeferredRenderLoop& loop, bool hdr, JobFence& dependency,
                   DeferredRenderLoopScratch& prototype, RenderTexture* targets[4])
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *loop.context->camera;
    device.SetWindingInverted(false);
    GfxStencilStateDesc stencilDesc;
    stencilDesc.enabled = 1;
    stencilDesc.readMask = 0xFF;
    // The mask 0xEF keeps the objects away from bit 0x10, which belongs to the volume marks.
    // Compare Always with Replace stores an object's value wherever its depth test passes, so the
    // nearest object's value is the one that remains.
    stencilDesc.writeMask = kDeferredStencilGBufferWriteMask;
    stencilDesc.frontFunc = stencilDesc.backFunc = kDeferredCompareAlways;
    stencilDesc.frontPass = stencilDesc.backPass = kDeferredStencilReplace;
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GBufferTargetPlan plan = PlanGBufferTargets(hdr, caps.supportsRenderTextureFormat[kRTFormatRGB10A2],
                                                      int32_t(camera.GetClearFlags()));
    for (int32_t i = 0; i < 4; ++i)
        if (!(i == 3 && hdr))
            loop.context->loop->SetBuiltinTexture(kDeferredSlotGBuffer0 + i, targets[i]);
    RenderSurfaceHandle depth = GetCameraTargetDepthSurface(camera, device);
    // With HDR the fourth target is the camera's, and the camera clears it in its own way here.
    // Three targets are then bound and cleared to black before the fourth joins them; clearing all
    // four at once would wipe what the camera's clear put there.
    if (hdr)
    {
        RenderTexture::SetActive(camera.GetCurrentTargetTexture(), 0, -1, 0, 1);
        device.SetViewport(camera.GetScreenViewportRectInt());
        camera.Clear(true);
    }
    RenderSurfaceHandle colors[4] = {};
    for (int32_t i = 0; i < 4; ++i)
        colors[i] =
            targets[i] != nullptr ? targets[i]->GetColorSurface() : GetCameraTargetColorSurface(camera, device);
    BindRenderLoopTargets(device, colors, hdr ? 3 : 4, depth, plan.targetFlags);
    const float black[4] = {0, 0, 0, 0};
    device.Clear(plan.clearFlags, black, 1.0f, 0);
    if (hdr)
        BindRenderLoopTargets(device, colors, 4, depth, plan.targetFlags);
    device.SetViewMatrix(loop.context->viewMatrix);
    camera.RunCommandBuffers(kCameraEventBeforeGBuffer);
    // The lightmaps' decode values of this frame.
    if (const LightmapSettings* lightmaps = GetLightmapSettingsPtr())
        loop.lightmapDecode = lightmaps->GetLightmapDecodeValues();
    else
        loop.lightmapDecode = LightmapSettings::GetDefaultDecodeValues();
    loop.dynamicLightmapDecode = LightmapSettings::GetDefaultDecodeValues();
    const BuildSettings* build = GetBuildSettingsPtr();
    GlobalShaderState& global = GetGlobalShaderState();
    const bool batching = build == nullptr || build->enableDynamicBatching;
    // The bit for deferred reflections is kept, while the batching bit is worked out again, so a
    // change of the settings by the command buffers above takes effect.
    loop.flags = uint8_t((loop.flags & ~2u) | (batching && !global.jobifiedRendering ? 2u : 0u));

    dynamic_array<GBufferChunkRange> ranges(kMemTempAlloc);
    // Without jobs the chunk size exceeds the object count and a single chunk draws everything.
    // With jobs, 300 objects are split into 151 and 149, while fewer than 129 stay together
    // because of the minimum size.
    const int32_t jobs = global.jobifiedRendering ? 2 : 1;
    SplitGBufferChunks(int32_t(loop.order.size()), jobs, ranges);
    dynamic_array<GfxDeviceAsyncCommandArg*> scratches(kMemTempAlloc);
    for (const GBufferChunkRange& range : ranges)
    {
        // Made after the command buffers and the frame's global values, because the constructor
        // copies the global shader state that the chunk will draw with.
        auto* scratch = SK_NEW(DeferredRenderLoopScratch, kMemTempJobAlloc)(*loop.context);
        scratch->stencil = stencil;
        scratch->mixedMainLight = prototype.mixedMainLight;
        scratch->first = range.first;
        scratch->end = range.end;
        scratches.push_back(scratch);
    }
    s_DeferredStats.plain.gbufferChunks = int32_t(scratches.size());
    // The chunks read the sorted order and the classification's flags, so they are given its fence
    // as their dependency.
    device.ExecuteAsync(int(scratches.size()), &GBufferChunkJob, scratches.data(), &loop, &dependency);
    SyncFence(dependency);
    camera.RunCommandBuffers(kCameraEventAfterGBuffer);
    // Released after the wait above, when no chunk uses its scratch any more.
    for (GfxDeviceAsyncCommandArg* scratch : scratches)
        device.ReleaseAsyncCommandArg(scratch);
}
} // namespace

void CopyDeferredDepthTexture(GfxDevice& device, RenderLoop& loop, int32_t depthFormat,
                              RenderTexture*& depthTexture, bool& depthCopied)
{
    // Depth is copied for the OpenGL ES 3 and OpenGL core renderers only. For another renderer, or
    // when the pool gives no texture, both output arguments keep their values and the caller goes
    // on with the texture it had.
    const int32_t renderer = device.GetRenderer();
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return;
    TempBufferManager* pool = GetTempBufferManager();
    Camera* camera = loop.context != nullptr ? loop.context->camera : nullptr;
    if (pool == nullptr || camera == nullptr)
        return;
    const RectInt rect = camera->GetScreenViewportRectInt();
    RenderTexture* copy = rect.width > 0 && rect.height > 0
                              ? pool->GetTempBuffer(rect.width, rect.height, depthFormat, kRTFormatDepth,
                                                    kTempBufferDepthCreateFlag, 1, 0, 1)
                              : nullptr;
    if (copy == nullptr)
        return;
    copy->SetName("Deferred Depth");
    copy->SetFilterMode(kTexFilterNearest);
    if (!copy->IsCreated())
        copy->Create();
    loop.SetBuiltinTexture(kDeferredSlotDepthCopy, copy);
    // The call names just the destination; the source is the depth of the target that is bound
    // now. The caller therefore has to bind the camera's depth surface first.
    device.ResolveDepthIntoTexture(copy->GetColorSurface(), copy->GetDepthSurface());
    depthTexture = copy;
    depthCopied = true;
}

RenderTexture* CombineDepthNormals(RenderLoopContext& context)
{
    GfxDevice* device = GetGfxDevice();
    TempBufferManager* pool = GetTempBufferManager();
    if (device == nullptr || pool == nullptr || context.camera == nullptr || context.loop == nullptr)
        return nullptr;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kCombineDepthNormalsShaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    // The remembered material is taken only if its id still belongs to a material with the shader
    // found just now. Otherwise a new one is made and its id stored, so a replaced shader does not
    // leave an outdated material in use.
    Material* material = nullptr;
    if (Object* existing = Object::IDToPointer(s_CombineMaterialID))
        if (existing->Is<Material>() &&
            static_cast<Material*>(existing)->GetShaderInstanceID() == shader->GetInstanceID())
            material = static_cast<Material*>(existing);
    if (material == nullptr)
    {
        material = Material::CreateMaterial(shader, kRenderLoopHideFlags);
        s_CombineMaterialID = material != nullptr ? material->GetInstanceID() : 0;
        if (material == nullptr)
            return nullptr;
    }
    const RectInt rect = context.camera->GetScreenViewportRectInt();
    RenderTexture* texture = rect.width > 0 && rect.height > 0
                                 ? pool->GetTempBuffer(rect.width, rect.height, 0, kRTFormatRGBA8, 0u, 1)
                                 : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetName("Camera DepthNormals");
    RenderTexture::SetActive(texture, 0, -1, 0);
    const float flat[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    device->Clear(kGfxClearColor, flat, 1.0f, 0);
    GlobalShaderState& global = GetGlobalShaderState();
    Graphics::BlitMaterial(global, nullptr, texture, material, 0, Graphics::kBlitSetRenderTarget);
    // Published in the loop's built-in slot and under two global names, so that either way of
    // looking it up finds the same texture. This happens after the blit, when the contents are
    // complete.
    context.loop->SetBuiltinTexture(kDeferredSlotDepthNormals, texture);
    SetRenderLoopGlobalTexture(global, "_CameraDepthNormalsTexture", texture);
    SetRenderLoopGlobalTexture(global, "_LastCameraDepthNormalsTexture", texture);
    return texture;
}

namespace DeferredShadingRenderLoop
{
// Describes the latest Run: the counters are reset at its start and filled as it proceeds, so they
// are complete once it has returned.
Stats GetLastStats()
{
    Stats stats = s_DeferredStats.plain;
    stats.gbufferObjects = s_DeferredStats.gbufferObjects.load();
    return stats;
}

// Sorts and classifies on jobs, fills the G-buffer, copies the depth, draws the reflections and
// then the lights, and composites the result when there is no HDR. The output arguments and the
// statistics are reset before the first possible return, so the caller finds defined values
// however the call ends.
void Run(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaque,
         dynamic_array<RenderObjectData>& leftovers, CullResults& results, RenderTexture*& depthTexture,
         RenderTexture*& depthNormalsTexture, bool& depthCopied)
{
    depthTexture = nullptr;
    depthNormalsTexture = nullptr;
    depthCopied = false;
    s_DeferredStats.plain = Stats();
    s_DeferredStats.gbufferObjects = 0;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || context.camera == nullptr || context.scene == nullptr || context.loop == nullptr)
        return;
    Camera& camera = *context.camera;
    GlobalShaderState& global = GetGlobalShaderState();
    // Both the exit for refused targets and the normal end put this set back, since the lights and
    // passes in between switch global keywords.
    const ShaderKeywordSet savedKeywords = global.keywords;
    Material* deferredMaterial =
        GetRenderLoopBuiltinMaterial(kBuiltinShaderDeferred, kDeferredShaderPassCount, s_DeferredMaterialID);
    if (deferredMaterial == nullptr)
        return;

    const QualitySettings* quality = GetQualitySettingsPtr();
    DeferredRenderLoop* loop = CreateDeferredRenderLoop(context, opaque);
    JobFence sortFence;
    // From here until the classification's fence is done, order belongs to the jobs. This thread
    // may read its size, which the sort does not change, but not its entries.
    ScheduleJob(sortFence, &SortDeferredObjectsJob, loop);

    // Draws nothing itself: RenderGBuffer makes a scratch for each chunk and takes just
    // mixedMainLight from this one.
    DeferredRenderLoopScratch* prototype = SK_NEW(DeferredRenderLoopScratch, kMemTempJobAlloc)(context);
    prototype->first = 0;
    prototype->end = int32_t(loop->order.size());
    const ActiveLights& lights = results.activeLights;
    const ActiveLight* mainLight =
        lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    if (mainLight != nullptr && mainLight->light != nullptr)
    {
        // An area light counts as mode 2 whatever its setting, so as main light it does not send
        // lightmapped or probe-lit objects to the forward path.
        const int32_t mode = mainLight->light->m_Type == kLightArea ? 2 : mainLight->light->m_Lightmapping;
        prototype->mixedMainLight = mode == 1;
    }
    // Written while the sort may already be running, which works because the sort reads neither
    // this field nor leftovers. The classification reads both, so they have to be set before it is
    // scheduled.
    loop->mixedMainLight = prototype->mixedMainLight;
    loop->leftovers = &leftovers;
    JobFence classifyFence;
    ScheduleJobDepends(classifyFence, &ClassifyObjectsJobBody, loop, sortFence);
    // The classification's fence covers the sort.
    sortFence = JobFence();

    // Device built-in values.
    float shadowDistance = 0.0f, fadeRadius = 0.0f;
    const Vector4f fade = SetDeferredFrameValues(camera, *device, global, shadowDistance, fadeRadius);
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // The target has to exist on the device before its colour and depth surfaces are taken for the
    // G-buffer pass.
    if (cameraTarget != nullptr && !cameraTarget->IsCreated())
        cameraTarget->Create();

    // The classification does not read the layer map, so the map can be built while that job is
    // running. The chunks do read it, so it must be finished before RenderGBuffer.
    BuildDeferredLayerStencil(*loop, lights);
    Material* reflectionsMaterial = GetRenderLoopBuiltinMaterial(
        kBuiltinShaderDeferredReflections, kDeferredReflectionsShaderPassCount, s_ReflectionsMaterialID);
    // Decides whether the chunks set reflection probes for each object or leave them to
    // RenderReflections, so it has to be settled before the G-buffer is drawn.
    if (reflectionsMaterial != nullptr)
        loop->flags |= 1;
    // z and w are 1 while the objects are drawn; the frame's real fade vector replaces them before
    // the lighting pass.
    SetDeferredVector(*device, global, "vexel_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));

    const bool hdr = camera.IsUsingHDR();
    RenderTexture* gbuffer[4] = {};
    if (!GetGBufferTargets(*loop, hdr, gbuffer))
    {
        // The pool refused a target: the objects are drawn forward this frame.
        SyncFence(classifyFence);
        // The classification may have added some objects already, so its result is dropped after
        // the wait and the whole order goes in. Without the clear those objects would be listed
        // twice and drawn twice.
        leftovers.clear();
        leftovers.reserve(opaque.size());
        for (uint32_t index : loop->order)
            leftovers.push_back(loop->objects[index]);
        SK_LOG_ERROR(kGBufferTargetRefusedMessage);
        s_DeferredStats.plain.gbufferRefused = true;
        device->ReleaseAsyncCommandArg(prototype);
        device->ReleaseAsyncCommandArg(loop);
        global.keywords = savedKeywords;
        camera.SetupRender(global, context.cameraParams, kRenderFlagSetTargets);
        return;
    }
    RenderGBuffer(*loop, hdr, classifyFence, *prototype, gbuffer);
    SyncFence(classifyFence);
    // The first G-buffer target is what the caller gets unless CopyDeferredDepthTexture puts a
    // depth copy in its place below; depthCopied tells the two cases apart.
    depthTexture = gbuffer[0];

    DeferredLightList lightList;
    const int32_t qualityShadows = quality != nullptr ? quality->GetCurrent().shadows : 0;
    BuildDeferredLightListOfLoop(lightList, *loop, results, qualityShadows);

    // Depth of the forward objects and the depth copy.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool depthTextures =
        caps.supportsRenderTextures && caps.supportsRenderTextureFormat[kRTFormatDepth];
    RenderSurfaceHandle cameraDepth = GetCameraTargetDepthSurface(camera, *device);
    if (depthTextures)
    {
        // The shadows of a directional light are collected in screen space from the camera's
        // depth. The forward objects' depth is therefore drawn for a shadowed directional main
        // light even when the camera itself asked for no depth texture.
        const bool mainShadowed = mainLight != nullptr && mainLight->lightType == kLightDirectional &&
                                  mainLight->light != nullptr && mainLight->light->m_Shadows.m_Type != 0;
        if ((camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0 || mainShadowed)
        {
            RenderForwardObjectsDepth(context, leftovers, gbuffer[0]->GetColorSurface(), cameraDepth,
                                      (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0, false,
                                      global);
            camera.SetupRender(global, context.cameraParams, 0);
        }
        // CopyDeferredDepthTexture takes its depth from the bound target, so a target with the
        // camera's depth surface is bound first. The colour surface is not drawn to here.
        RenderSurfaceHandle colors[1] = {hdr ? GetCameraTargetColorSurface(camera, *device)
                                             : gbuffer[0]->GetColorSurface()};
        BindRenderLoopTargets(*device, colors, 1, cameraDepth, 0);
        CopyDeferredDepthTexture(*device, *context.loop,
                                 cameraTarget != nullptr ? cameraTarget->GetDepthFormat()
                                                         : kDepthFormat24Stencil,
                                 depthTexture, depthCopied);
        // Without a copy the camera's target itself is the depth source. With neither, the two
        // global names keep whatever they held before.
        const RenderTexture* depthSource = depthCopied ? depthTexture : cameraTarget;
        if (depthSource != nullptr)
        {
            SetRenderLoopGlobalTexture(global, "_CameraDepthTexture", depthSource);
            SetRenderLoopGlobalTexture(global, "_LastCameraDepthTexture", depthSource);
        }
    }
    static const char* const kGBufferNames[4] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1",
                                                 "_CameraGBufferTexture2", "_CameraGBufferTexture3"};
    // With HDR the fourth entry is the camera's target and can be null; its global name is not set
    // then.
    for (int32_t i = 0; i < 4; ++i)
        if (gbuffer[i] != nullptr)
            SetRenderLoopGlobalTexture(global, kGBufferNames[i], gbuffer[i]);

    // Where the light is gathered: the camera's own colour surface with HDR, otherwise the fourth
    // G-buffer target, which RenderFinalPass reads at the end. The reflections and all lights draw
    // into it, so it must not be cleared in between.
    RenderSurfaceHandle lighting = hdr ? GetCameraTargetColorSurface(camera, *device) : gbuffer[3]->GetColorSurface();
    if ((loop->flags & 1) != 0)
        if (RenderTexture* reflections = RenderReflections(*loop, *reflectionsMaterial, hdr))
        {
            ApplyReflections(*loop, *reflectionsMaterial, reflections, lighting, hdr);
        }

    // Takes over from the vector with z and w at 1 that was in force for the objects. RenderLight
    // later sets the device value again for each pass of each light.
    SetDeferredVector(*device, global, "vexel_LightmapFade", fade);
    LightingPassState pass;
    pass.context = &context;
    pass.camera = &camera;
    pass.results = &results;
    pass.material = deferredMaterial;
    pass.lighting = lighting;
    pass.depth = cameraDepth;
    pass.layers = &loop->layers;
    pass.fade = fade;
    // The same condition as in BuildDeferredLightListOfLoop, so that shadows are used here exactly
    // when that function allowed them to be prepared.
    pass.qualityShadows = loop->shadowDistance > 0.0f ? qualityShadows : 0;
    pass.shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    pass.hdr = hdr;
    pass.softAllowed = AreSoftShadowsAllowed(qualityShadows, loop->shadowDistance);
    // The distance that GetShadowFadeCenterAndType gave, not the one from the quality settings in
    // loop->shadowDistance that the classification compares with.
    pass.shadowDistance = shadowDistance;
    pass.fadeRadius = fadeRadius;
    SetLightingPassCache(pass, *loop);
    RenderLighting(pass, lightList, gbuffer[2]);

    // With HDR the light is in the camera's target already and there is nothing to composite. The
    // two command buffer events still run, so buffers attached to the final pass are executed
    // either way.
    if (hdr)
    {
        camera.RunCommandBuffers(kCameraEventBeforeFinalPass);
        camera.RunCommandBuffers(kCameraEventAfterFinalPass);
    }
    else
        RenderFinalPass(camera, *deferredMaterial, gbuffer[3]);
    // CombineDepthNormals reads the normals through _CameraGBufferTexture2, which was published
    // above. It changes the render target, so the camera's target is bound again after it.
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        depthNormalsTexture = CombineDepthNormals(context);
    RenderTexture::SetActive(camera.GetCurrentTargetTexture(), 0, -1, 0);
    device->SetViewport(camera.GetScreenViewportRectInt());
    // Acts on the target that is bound, so it has to come after the camera's target was made
    // active.
    if (camera.GetClearStencilAfterLightingPass())
        ClearStencilOnly(*device);
    device->SetViewMatrix(context.viewMatrix);
    device->SetWindingInverted(false);
    SetWorldTransformSign(*device, false);
    // The shadow jobs may still read the headers and the receivers in this list, so they are
    // waited for before it goes out of scope.
    DestroyDeferredLightList(lightList);
    device->ReleaseAsyncCommandArg(prototype);
    device->ReleaseAsyncCommandArg(loop);
    global.keywords = savedKeywords;
    camera.SetupRender(global, context.cameraParams, kRenderFlagSetTargets);
}
} // namespace DeferredShadingRenderLoop

// ---- The legacy deferred loop (rendering path 2)

namespace
{
constexpr int32_t kLegacySlotNormals = 7;
constexpr int32_t kLegacySlotLightBuffer = 8;
// Edge length in pixels of the small light buffer that is made when the lighting pass left no
// full-size one.
constexpr int32_t kFakeLightBufferSize = 16;

LegacyDeferredRenderLoop::Stats s_LegacyStats;
// Shared by the base and the final pass. RenderLegacyDeferredObjects sets it to 0 before it draws,
// so the value has to be read between the two passes.
std::atomic<int32_t> s_LegacyDrawn{0};

int32_t FindLegacyDeferredSubShader(const Shader& shader)
{
    return FindSubShaderWithLightMode(shader, kLightModePrepassBase);
}

// The light buffer's clear: white without HDR (lights multiply exp2(-light) into it), black with.
void ClearLightBuffer(GfxDevice& device, bool hdr)
{
    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 0};
    device.Clear(kGfxClearColor, hdr ? black : white, 1.0f, 0);
}

// Links the legacy Run with MakeLegacyLightBuffer through hookData. buffer stays null when there
// was no light to draw or the pool gave no texture, and Run tests for that after the lighting
// pass.
struct LegacyLightBufferState
{
    RenderTexture* buffer = nullptr;
    RenderSurfaceHandle cameraDepth = nullptr;
    bool hdr = false;
};

// Made before the first drawn light: the pooled "Light Buffer" with the camera target's depth.
void MakeLegacyLightBuffer(LightingPassState& pass)
{
    auto& state = *static_cast<LegacyLightBufferState*>(pass.hookData);
    GfxDevice& device = *GetGfxDevice();
    TempBufferManager* pool = GetTempBufferManager();
    const RectInt rect = pass.camera->GetScreenViewportRectInt();
    // With HDR the buffer holds plain sums of light, which can exceed 1, so it takes the device's
    // HDR format. Without HDR it holds exp2(-light), which stays between 0 and 1 and fits an 8-bit
    // format.
    const int32_t format = state.hdr ? device.GetDefaultHDRRenderTextureFormat() : kRTFormatRGBA8;
    state.buffer = pool != nullptr && rect.width > 0 && rect.height > 0
                       ? pool->GetTempBuffer(rect.width, rect.height, 0, format, 0u, 1)
                       : nullptr;
    if (state.buffer == nullptr)
        return;
    state.buffer->SetName("Light Buffer");
    state.buffer->SetFilterMode(kTexFilterNearest);
    if (!state.buffer->IsCreated())
        state.buffer->Create();
    RenderSurfaceHandle color = state.buffer->GetColorSurface();
    // The buffer is used with the camera's depth surface, so that the light volumes can test the
    // depth and stencil that the base pass wrote.
    BindRenderLoopTargets(device, &color, 1, state.cameraDepth, 4);
    ClearLightBuffer(device, state.hdr);
    // RenderLight binds pass.lighting for each light, so the new surface has to be in place when
    // this hook returns.
    pass.lighting = color;
    s_LegacyStats.lightBufferMade = true;
}

constexpr int32_t kLegacySlotBasePassDepth = 6;

// Renderer type 8 draws the base pass's depth again into a pooled depth texture of its own
// ("Deferred BasePassDepth", built-in slot 6): each object's "PREPASSBASE" passes one draw at a
// time, without batching or stencil. Null when the pool gives no texture.
RenderTexture* RenderLegacyBasePassDepth(DeferredRenderLoop& loop)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *loop.context->camera;
    TempBufferManager* pool = GetTempBufferManager();
    const RectInt rect = camera.GetScreenViewportRectInt();
    RenderTexture* depth = pool != nullptr && rect.width > 0 && rect.height > 0
                               ? pool->GetTempBuffer(rect.width, rect.height, kDepthFormat24Stencil, kRTFormatDepth,
                                                     0u, 1)
                               : nullptr;
    if (depth == nullptr)
        return nullptr;
    depth->SetName("Deferred BasePassDepth");
    depth->SetFilterMode(kTexFilterNearest);
    if (!depth->IsCreated())
        depth->Create();
    RenderTexture::SetActive(depth, 0, -1, 0);
    loop.context->loop->SetBuiltinTexture(kLegacySlotBasePassDepth, depth);
    const float black[4] = {0, 0, 0, 0};
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    device.SetViewMatrix(loop.context->viewMatrix);
    GlobalShaderState& global = GetGlobalShaderState();
    const RenderNodeView view{&device, loop.nodes, loop.nodeCount};
    for (uint32_t index : loop.order)
    {
        const RenderObjectData& object = loop.objects[index];
        if (object.shader == nullptr)
            continue;
        const int32_t subShader = FindLegacyDeferredSubShader(*object.shader);
        const Shadrix::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        // The index needs no range test here, since CreateDeferredRenderLoop left only objects
        // within the node range in the order.
        const RenderNode& node = loop.nodes[object.nodeIndex];
        if (subShader < 0 || runtime == nullptr || node.materials == nullptr ||
            object.materialSlot >= node.materialCount || node.drawCallback == nullptr)
            continue;
        const SharedMaterialData* material = node.materials[object.materialSlot].sharedMaterial;
        if (material == nullptr)
            continue;
        // This can change keywords, so it comes before the pass is applied. The call with 0 after
        // the loop takes the last object's fade off the global state again.
        ApplyLODFade(device, global.keywords, node.lodFade);
        SetWorldTransformSign(device, (node.transformType & kOddNegativeScaleTransform) != 0);
        const Shadrix::SubShader& sub = runtime->GetSubShader(subShader);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
        {
            Shadrix::Pass* pass = sub.GetPass(p);
            if (pass == nullptr || pass->lightMode != kLightModePrepassBase)
                continue;
            const uint32_t* channels =
                Material::SetPassWithSharedData(*material, global, const_cast<Shader*>(object.shader), *pass, p);
            if (channels == nullptr)
                continue;
            device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
            node.drawCallback(view, uint32_t(object.nodeIndex), uint32_t(object.subMesh), *channels);
        }
    }
    ApplyLODFade(device, global.keywords, 0.0f);
    return depth;
}

// The base or final pass: the chunk function over the whole order on this thread.
void RenderLegacyDeferredObjects(DeferredRenderLoop& loop, int32_t lightMode, const DeviceStencilState* stencil)
{
    // GBufferChunkJob draws the passes of loop.lightMode, so the same chunk code serves both the
    // base and the final pass. One scratch covers the whole order, and no fence is given because
    // this path has already sorted and classified on the calling thread.
    GfxDevice& device = *GetGfxDevice();
    loop.lightMode = lightMode;
    s_LegacyDrawn = 0;
    auto* scratch = SK_NEW(DeferredRenderLoopScratch, kMemTempJobAlloc)(*loop.context);
    scratch->stencil = stencil;
    scratch->first = 0;
    scratch->end = int32_t(loop.order.size());
    GfxDeviceAsyncCommandArg* arguments[1] = {scratch};
    device.ExecuteAsync(1, &GBufferChunkJob, arguments, &loop, nullptr);
    device.ReleaseAsyncCommandArg(scratch);
}
} // namespace

namespace LegacyDeferredRenderLoop
{
Stats GetLastStats()
{
    return s_LegacyStats;
}

// Draws the objects twice: a base pass stores normals and stencil, the lights fill a light buffer,
// and a final pass draws the objects again while reading it. Objects without a PREPASSBASE pass go
// to leftovers. The output arguments are reset before the first return, as in the deferred shading
// loop.
void Run(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaque,
         dynamic_array<RenderObjectData>& leftovers, CullResults& results, RenderTexture*& depthTexture,
         RenderTexture*& depthNormalsTexture, bool& depthCopied)
{
    depthTexture = nullptr;
    depthNormalsTexture = nullptr;
    depthCopied = false;
    s_LegacyStats = Stats();
    GfxDevice* device = GetGfxDevice();
    TempBufferManager* pool = GetTempBufferManager();
    if (device == nullptr || pool == nullptr || context.camera == nullptr || context.scene == nullptr ||
        context.loop == nullptr)
        return;
    Camera& camera = *context.camera;
    GlobalShaderState& global = GetGlobalShaderState();
    const ShaderKeywordSet savedKeywords = global.keywords;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool hdr = camera.IsUsingHDR();

    // The objects sorted and classified on this thread.
    DeferredRenderLoop* loop = CreateDeferredRenderLoop(context, opaque);
    // Set before the classification, which uses this function to find out which objects this path
    // can draw. The default function looks for DEFERRED passes and would send objects with nothing
    // but legacy passes to the leftovers.
    loop->findSubShader = &FindLegacyDeferredSubShader;
    loop->drawnCounter = &s_LegacyDrawn;
    loop->leftovers = &leftovers;
    SortDeferredObjectsJob(loop);
    // mixedMainLight stays false on this path, so lightmapped and probe-lit objects are not sent
    // forward. An object becomes a leftover just when it has no fitting sub-shader.
    ClassifyObjectsJobBody(loop);

    float shadowDistance = 0.0f, fadeRadius = 0.0f;
    const Vector4f fade = SetDeferredFrameValues(camera, *device, global, shadowDistance, fadeRadius);
    SetDeferredVector(*device, global, "vexel_LightmapFade", fade);
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    if (cameraTarget != nullptr && !cameraTarget->IsCreated())
        cameraTarget->Create();
    const ActiveLights& lights = results.activeLights;
    BuildDeferredLayerStencil(*loop, lights);
    RenderSurfaceHandle cameraDepth = GetCameraTargetDepthSurface(camera, *device);

    // Base pass: normals and specular power, the deferred stencil layout.
    const RectInt rect = camera.GetScreenViewportRectInt();
    // The sample count follows the camera's target, because this texture is bound together with
    // the camera's depth surface and the two have to agree in their number of samples.
    RenderTexture* normals =
        rect.width > 0 && rect.height > 0
            ? pool->GetTempBuffer(rect.width, rect.height, 0, kRTFormatRGBA8, 0u, 1, 0,
                                  cameraTarget != nullptr ? cameraTarget->GetAntiAliasing() : 1)
            : nullptr;
    if (normals == nullptr)
    {
        // Without the normals texture nothing is drawn deferred: every object goes forward.
        leftovers.clear();
        // leftovers was emptied first, since the classification had already added some of these
        // objects and they would be listed twice otherwise.
        for (uint32_t index : loop->order)
            leftovers.push_back(loop->objects[index]);
        device->ReleaseAsyncCommandArg(loop);
        global.keywords = savedKeywords;
        return;
    }
    normals->SetName("Deferred NormalsSpec");
    normals->SetFilterMode(kTexFilterNearest);
    if (!normals->IsCreated())
        normals->Create();
    context.loop->SetBuiltinTexture(kLegacySlotNormals, normals);
    device->SetWindingInverted(false);
    // A camera that clears nothing keeps its depth and stencil, so in that case just the normals
    // are cleared. The bind flags below follow the same choice.
    const bool clearNothing = camera.GetClearFlags() == Camera::kClearNothing;
    {
        RenderSurfaceHandle color = normals->GetColorSurface();
        BindRenderLoopTargets(*device, &color, 1, cameraDepth, clearNothing ? 4 : 12);
        const float black[4] = {0, 0, 0, 0};
        device->Clear(clearNothing ? kGfxClearColor : kGfxClearAll, black, 1.0f, 0);
    }
    device->SetViewMatrix(context.viewMatrix);
    camera.RunCommandBuffers(kCameraEventBeforeGBuffer);
    GfxStencilStateDesc stencilDesc;
    stencilDesc.enabled = 1;
    stencilDesc.readMask = 0xFF;
    // The same stencil layout and write mask as in RenderGBuffer. This is what lets both paths
    // share the light plans and the volume marks in bit 0x10.
    stencilDesc.writeMask = kDeferredStencilGBufferWriteMask;
    stencilDesc.frontFunc = stencilDesc.backFunc = kDeferredCompareAlways;
    stencilDesc.frontPass = stencilDesc.backPass = kDeferredStencilReplace;
    RenderLegacyDeferredObjects(*loop, kLightModePrepassBase, device->CreateStencilState(stencilDesc));
    // Read now, because the final pass sets the shared counter back to 0.
    s_LegacyStats.baseObjects = s_LegacyDrawn.load();
    camera.RunCommandBuffers(kCameraEventAfterGBuffer);
    // The normals texture is what the caller gets if nothing better turns up; the base pass's
    // depth or the depth copy replaces it below.
    depthTexture = normals;

    DeferredLightList lightList;
    const int32_t qualityShadows = quality != nullptr ? quality->GetCurrent().shadows : 0;
    BuildDeferredLightListOfLoop(lightList, *loop, results, qualityShadows);

    // Renderer type 8: the base pass's depth of its own; the others copy the depth buffer below.
    RenderSurfaceHandle depthColor = normals->GetColorSurface();
    // The forward objects' depth is added to the camera's depth surface, or on renderer type 8 to
    // the texture that RenderLegacyBasePassDepth has filled. If that texture cannot be made, the
    // camera's surface stays in use.
    RenderSurfaceHandle depthSurface = cameraDepth;
    if (device->GetRenderer() == kGfxRendererOpenGLES20)
        if (RenderTexture* baseDepth = RenderLegacyBasePassDepth(*loop))
        {
            depthTexture = baseDepth;
            depthColor = baseDepth->GetColorSurface();
            depthSurface = baseDepth->GetDepthSurface();
            depthCopied = true;
        }

    // The leftovers' depth, then the depth copy.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool depthTextures = caps.supportsRenderTextures && caps.supportsRenderTextureFormat[kRTFormatDepth];
    const ActiveLight* mainLight = lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    RenderSurfaceHandle normalsColor = normals->GetColorSurface();
    if (depthTextures)
    {
        const bool mainShadowed = mainLight != nullptr && mainLight->lightType == kLightDirectional &&
                                  mainLight->light != nullptr && mainLight->light->m_Shadows.m_Type != 0;
        if ((camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0 || mainShadowed)
        {
            RenderForwardObjectsDepth(context, leftovers, depthColor, depthSurface,
                                      (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0, false, global);
            camera.SetupRender(global, context.cameraParams, 0);
        }
        BindRenderLoopTargets(*device, &normalsColor, 1, cameraDepth, 0);
        // For renderer type 8 this returns at once without touching its arguments, so the base
        // pass's own depth texture chosen above is kept.
        CopyDeferredDepthTexture(*device, *context.loop,
                                 cameraTarget != nullptr ? cameraTarget->GetDepthFormat() : kDepthFormat24Stencil,
                                 depthTexture, depthCopied);
        const RenderTexture* depthSource = depthCopied ? depthTexture : cameraTarget;
        if (depthSource != nullptr)
        {
            SetRenderLoopGlobalTexture(global, "_CameraDepthTexture", depthSource);
            SetRenderLoopGlobalTexture(global, "_LastCameraDepthTexture", depthSource);
        }
    }

    // The light buffer.
    Material* material =
        GetRenderLoopBuiltinMaterial(kBuiltinShaderLegacyDeferred, kLegacyDeferredShaderPassCount, s_LegacyMaterialID);
    LegacyLightBufferState lightBuffer;
    lightBuffer.cameraDepth = cameraDepth;
    lightBuffer.hdr = hdr;
    if (material != nullptr)
    {
        LightingPassState pass;
        pass.context = &context;
        pass.camera = &camera;
        pass.results = &results;
        pass.material = material;
        // Empty at first; MakeLegacyLightBuffer fills it in before the first light is drawn.
        pass.lighting = nullptr;
        pass.depth = cameraDepth;
        pass.layers = &loop->layers;
        pass.fade = fade;
        pass.qualityShadows = loop->shadowDistance > 0.0f ? qualityShadows : 0;
        pass.shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
        pass.hdr = hdr;
        pass.softAllowed = AreSoftShadowsAllowed(qualityShadows, loop->shadowDistance);
        pass.shadowDistance = shadowDistance;
        pass.fadeRadius = fadeRadius;
        SetLightingPassCache(pass, *loop);
        // The material has a pass of its own for each kind of light buffer, pass 1 with HDR and
        // pass 0 without. Each brings its own blending, so the plan's factors are turned off
        // below.
        pass.materialPass = hdr ? 1 : 0;
        pass.blendFromPlan = false;
        pass.beforeFirstLight = &MakeLegacyLightBuffer;
        pass.hookData = &lightBuffer;
        DeferredShadingRenderLoop::Stats lightStats;
        pass.stats = &lightStats;
        RenderLighting(pass, lightList, normals);
        s_LegacyStats.lightsDrawn = lightStats.lightsDrawn;
        // The final pass draws objects, so z and w go to 1, the same values that the deferred
        // shading loop uses while it draws its objects.
        SetDeferredVector(*device, global, "vexel_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        // Without a light the hook did not run. A small buffer cleared to the value for no light,
        // white without HDR and black with it, gives the final pass the same input as an empty
        // full-size one would.
        if (lightBuffer.buffer == nullptr)
        {
            lightBuffer.buffer = pool->GetTempBuffer(kFakeLightBufferSize, kFakeLightBufferSize, 0, kRTFormatRGBA8, 0u, 1);
            if (lightBuffer.buffer != nullptr)
            {
                lightBuffer.buffer->SetName("Fake Light Buffer");
                RenderTexture::SetActive(lightBuffer.buffer, 0, -1, 0);
                ClearLightBuffer(*device, hdr);
                s_LegacyStats.fakeLightBuffer = true;
            }
        }
        if (lightBuffer.buffer != nullptr)
            context.loop->SetBuiltinTexture(kLegacySlotLightBuffer, lightBuffer.buffer);
    }

    // Final pass: the objects again, reading the light buffer. The camera may ask for the stencil
    // of the lights cleared first (the final pass's shaders may test stencil of their own).
    device->SetWindingInverted(false);
    RenderTexture::SetActive(cameraTarget, 0, -1, 0);
    device->SetViewport(camera.GetScreenViewportRectInt());
    // Works on the camera target bound just above and comes before the final pass, so the stencil
    // values of the base pass and the lights are gone when the objects are drawn again.
    if (camera.GetClearStencilAfterLightingPass())
        ClearStencilOnly(*device);
    camera.Clear(true);
    // If even the small buffer is missing, a built-in texture with the meaning of no light is
    // bound: black with HDR and white without, which matches ClearLightBuffer.
    if (lightBuffer.buffer != nullptr)
        SetRenderLoopGlobalTexture(global, "_LightBuffer", lightBuffer.buffer);
    else
        SetTextureWithScaleOffset(global.properties, PropertyID("_LightBuffer"),
                                  hdr ? static_cast<Texture*>(GetBlackTexture()) : GetWhiteTexture(), Vector2f(1, 1),
                                  Vector2f(0, 0));
    device->SetViewMatrix(context.viewMatrix);
    camera.RunCommandBuffers(kCameraEventBeforeFinalPass);
    // The base pass ran without lightmaps, so the loop gets them and their decode values here.
    // This and bindLightmaps have to be in place before the objects are drawn, because the chunk
    // function reads them while it sets up its passes.
    TakeSceneLightmaps(loop->lightmaps);
    loop->lightmapDecode = loop->lightmaps.decode;
    loop->dynamicLightmapDecode = loop->lightmaps.dynamicDecode;
    loop->bindLightmaps = true;
    // The chunk function still passes each object's stencil reference, but with the stencil
    // disabled it has no effect.
    RenderLegacyDeferredObjects(*loop, kLightModePrepassFinal, device->CreateStencilState(DisabledStencilDesc()));
    s_LegacyStats.finalObjects = s_LegacyDrawn.load();
    camera.RunCommandBuffers(kCameraEventAfterFinalPass);

    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
    {
        // The combine reads the normals where the deferred shading loop keeps them.
        SetRenderLoopGlobalTexture(global, "_CameraGBufferTexture2", normals);
        depthNormalsTexture = CombineDepthNormals(context);
    }
    RenderTexture::SetActive(camera.GetCurrentTargetTexture(), 0, -1, 0);
    device->SetViewport(camera.GetScreenViewportRectInt());
    device->SetViewMatrix(context.viewMatrix);
    device->SetWindingInverted(false);
    SetWorldTransformSign(*device, false);
    // Waits for the shadow jobs and releases their headers, and must come before the loop is
    // released and the list with its receivers goes out of scope.
    DestroyDeferredLightList(lightList);
    device->ReleaseAsyncCommandArg(loop);
    global.keywords = savedKeywords;
    camera.SetupRender(global, context.cameraParams, kRenderFlagSetTargets);
}
} // namespace LegacyDeferredRenderLoop
