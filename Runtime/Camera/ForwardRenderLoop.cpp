/*
 * Draws a scene's render nodes for one camera. DoRenderLoop has BuildRenderObjectLists turn the
 * nodes' materials into opaque and transparent entries, sorts both lists and passes each to Run.
 * Run sets up the lights for an entry, applies its shader's forward base pass and draws it,
 * merging adjacent alike sprites into one batch. Entries refer to nodes by index, so the node
 * array has to keep its order from the building of the lists to the last draw. Both runs add to
 * the same counters, which DoRenderLoop resets at its start.
 */
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/ReflectionProbeShaderValues.h"
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
ForwardRenderLoop::Stats s_Stats;

// Both bits have to be set for a node to be skipped: flags of 0x40 or 0x80 alone still draw, 0xC0
// does not.
constexpr uint32_t kNodeSkipFlags = (1u << 6) | (1u << 7);

// Takes the first match in the active subshader. index is written only on success, so it means
// nothing when the result is null.
Shadrix::Pass* FindForwardBasePass(const Shader* shader, int32_t& index)
{
    Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    Shadrix::SubShader* sub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (sub == nullptr)
        return nullptr;
    for (int32_t i = 0; i < sub->GetPassCount(); ++i)
    {
        Shadrix::Pass* pass = sub->GetPass(i);
        if (pass->lightMode == kLightModeForwardBase && pass->type == Shadrix::kPassNormal)
        {
            index = i;
            return pass;
        }
    }
    return nullptr;
}

int32_t ShaderQueue(const Shader* shader)
{
    const Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->queue : int32_t(kRenderQueueGeometry);
}

// Mode 1 forces distance from the eye and mode 2 view depth; other values follow the projection,
// with view depth for orthographic cameras and distance for perspective ones.
bool SortsByViewDepth(const Camera& camera)
{
    switch (camera.GetTransparencySortMode())
    {
    case 1:
        return false;
    case 2:
        return true;
    default:
        return camera.GetOrthographic();
    }
}
} // namespace

// Appends one entry for each slot that has a material, so a node with three materials can appear
// three times, even split between the two lists when their queues differ.
void BuildRenderObjectLists(const Camera& camera, const RenderNode* nodes, int32_t nodeCount,
                            dynamic_array<RenderObjectData>& opaque,
                            dynamic_array<RenderObjectData>& transparent)
{
    const bool byViewDepth = SortsByViewDepth(camera);
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    const Vector3f eye = camera.GetPosition();
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        const RenderNode& node = nodes[i];
        if ((node.flags & kNodeSkipFlags) == kNodeSkipFlags)
            continue;
        const Vector3f centre = node.worldAABB.GetCenter();
        // Depth needs only the third row of the view matrix. Points in front of the camera come
        // out negative, hence the sign change for cameraDepth below.
        const float viewZ = view.Get(2, 0) * centre.x + view.Get(2, 1) * centre.y +
                            view.Get(2, 2) * centre.z + view.Get(2, 3);
        const Vector3f toEye = centre - eye;
        // Both measures rise towards the camera, so an ascending sort puts far objects first:
        // distances 10 and 2 give -100 and -4. Squares are enough for ordering and save the root.
        const float measure =
            byViewDepth ? viewZ : -(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
        for (int32_t slot = 0; slot < node.materialCount; ++slot)
        {
            const RenderNodeMaterial& material = node.materials[slot];
            if (material.sharedMaterial == nullptr)
                continue;
            RenderObjectData entry;
            entry.shader = material.sharedMaterial->shader;
            entry.materialID = material.sharedMaterial->ownerMaterial;
            entry.nodeIndex = i;
            // A negative customRenderQueue means the shader's own queue applies.
            entry.queue = int16_t(material.customRenderQueue >= 0 ? material.customRenderQueue
                                                                  : ShaderQueue(entry.shader));
            // Surplus materials draw the last submesh again: two submeshes starting at 0 and three
            // materials give 0, 1, 1. A subMeshCount of 0 is handled apart, as clamping to -1
            // would point before the first submesh.
            const int32_t subMesh = node.subMeshCount == 0
                                        ? slot + node.firstSubMesh
                                        : node.firstSubMesh + std::min(slot, int32_t(node.subMeshCount) - 1);
            entry.subMesh = int16_t(subMesh);
            entry.materialSlot = int16_t(slot);
            entry.sortDistance = measure;
            entry.cameraDepth = -viewZ;
            // The submesh fills the low 16 bits and the static batch sits above it: submesh 3 of
            // batch 2 gives 0x00020003.
            entry.batchKey = (uint32_t(subMesh) & 0xFFFFu) | (node.staticBatchID << 16);
            (entry.queue < kFirstTransparentQueue ? opaque : transparent).push_back(entry);
        }
    }
}

// Opaque entries are grouped by shader and material, so that equal state is applied in a row;
// transparent ones go back to front within a queue, because blending depends on what is already
// drawn. The sort must be stable: a node's transparent slots share one distance, and within a
// queue they keep their slot order.
void SortRenderObjects(dynamic_array<RenderObjectData>& objects, bool opaque)
{
    if (opaque)
        std::stable_sort(objects.begin(), objects.end(),
                         [](const RenderObjectData& a, const RenderObjectData& b)
                         {
                             if (a.queue != b.queue)
                                 return a.queue < b.queue;
                             // Comparing addresses groups equal shaders but sets no meaningful
                             // order between different ones.
                             if (a.shader != b.shader)
                                 return a.shader < b.shader;
                             return a.materialID < b.materialID;
                         });
    else
        std::stable_sort(objects.begin(), objects.end(),
                         [](const RenderObjectData& a, const RenderObjectData& b)
                         {
                             if (a.queue != b.queue)
                                 return a.queue < b.queue;
                             return a.sortDistance < b.sortDistance;
                         });
}

namespace
{
// Whether two nodes draw with the same per-renderer values (a sprite's texture among them): a batch
// applies only its first node's.
bool SameNodeProperties(const RenderNode& a, const RenderNode& b)
{
    if (a.properties == b.properties)
        return true;
    if (a.properties == nullptr || b.properties == nullptr)
        return false;
    const ShaderPropertySheet& x = *a.properties;
    const ShaderPropertySheet& y = *b.properties;
    // Hashes and size reject differing sheets cheaply, and the byte comparison settles matching
    // value hashes. The size has to be compared before it, or memcmp could read past the shorter
    // block.
    return x.GetLayoutHash() == y.GetLayoutHash() && x.GetValueHash() == y.GetValueHash() &&
           x.GetValueByteCount() == y.GetValueByteCount() &&
           std::memcmp(x.GetValueBytes(), y.GetValueBytes(), x.GetValueByteCount()) == 0;
}
} // namespace

// Answers 0 when first is out of range or not a sprite, and 1 for a sprite without a partner. Only
// adjacent entries join, so an unlike object between two alike sprites ends the run and the
// drawing order is kept.
size_t CountSpriteBatchRun(const dynamic_array<RenderObjectData>& objects, size_t first,
                           const RenderNode* nodes, int32_t nodeCount)
{
    const auto isSprite = [&](const RenderObjectData& entry)
    {
        return entry.nodeIndex >= 0 && entry.nodeIndex < nodeCount &&
               nodes[entry.nodeIndex].drawCallback == &SpriteRenderer::DrawSpriteNode;
    };
    if (first >= objects.size() || !isSprite(objects[first]))
        return 0;
    const RenderObjectData& head = objects[first];
    const SharedMaterialData* material = nodes[head.nodeIndex].materials[head.materialSlot].sharedMaterial;
    size_t count = 1;
    for (size_t i = first + 1; i < objects.size(); ++i, ++count)
    {
        const RenderObjectData& entry = objects[i];
        // isSprite has to come first, since it also checks the node index used by the lookups
        // after it. Entries are compared with the head; submeshes may differ, because the batch
        // gets one for each sprite.
        if (!isSprite(entry) || entry.shader != head.shader || entry.queue != head.queue ||
            nodes[entry.nodeIndex].materials[entry.materialSlot].sharedMaterial != material ||
            !SameNodeProperties(nodes[head.nodeIndex], nodes[entry.nodeIndex]))
            break;
    }
    return count;
}

namespace ForwardRenderLoop
{
const Stats& GetLastStats()
{
    return s_Stats;
}

// Each call that has something to draw builds its own light lists over all nodes. An entry without
// a valid node, draw callback, material or forward base pass is passed over and the loop goes on.
void Run(Camera& camera, CullResults& results, const dynamic_array<RenderObjectData>& objects)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || objects.empty())
        return;
    GlobalShaderState& context = GetGlobalShaderState();
    const float* ambient = nullptr;
    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        settings->SetupAmbient(*device);
        ambient = settings->GetRuntimeAmbientProbe().sh;
    }
    SharedRendererScene* shared = results.GetOrCreateSharedRendererScene();
    dynamic_array<RenderNode>& nodes = shared->renderNodes.GetNodes();
    const int32_t nodeCount = int32_t(shared->renderNodes.GetNodeCount());
    const RenderNodeView view{device, nodes.data(), uint32_t(nodeCount)};
    ForwardLightLists lists;
    BuildForwardLightLists(camera.GetRenderingPath(), nodes.data(), nodeCount, results.activeLights, lists);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const ShaderTextureAssignment noCookie;
    dynamic_array<RenderNodeRunEntry> run(kMemTempAlloc);
    ReflectionProbeState probes;
    ResetReflectionProbes(probes, *device);
    for (size_t next = 0; next < objects.size(); ++next)
    {
        const RenderObjectData& entry = objects[next];
        if (entry.nodeIndex < 0 || entry.nodeIndex >= nodeCount)
            continue;
        const RenderNode& node = nodes[size_t(entry.nodeIndex)];
        const SharedMaterialData* material = node.materials[entry.materialSlot].sharedMaterial;
        int32_t passIndex = 0;
        Shadrix::Pass* pass = FindForwardBasePass(entry.shader, passIndex);
        if (node.drawCallback == nullptr || material == nullptr || pass == nullptr)
            continue;
        // Only the lightmap and probe flags are set below; the pixel light limit keeps its default
        // of 4.
        ForwardLightSettings settings;
        settings.ambientSH = ambient;
        settings.flags = node.lightmapIndex < 0xFFFE ? kForwardLightLightmapped : 0;
        // A node that blended the scene's light probes is lit by them instead of the ambient probe.
        if (node.probeData.coefficients != nullptr && RenderNodeUsesLightProbes(node, true, false))
            settings.flags |= kForwardLightProbes;
        // The flag is masked off both ends because the next node's offset carries its own:
        // 0x80000005 followed by 9 means four pairs from index 5, with off-screen lights among
        // them.
        const uint32_t first = lists.offsets[size_t(entry.nodeIndex)] & ~ForwardLightLists::kHasOffscreenBit;
        const uint32_t end =
            lists.offsets[size_t(entry.nodeIndex) + 1] & ~ForwardLightLists::kHasOffscreenBit;
        const bool offscreen =
            (lists.offsets[size_t(entry.nodeIndex)] & ForwardLightLists::kHasOffscreenBit) != 0;
        // The buffer holds one object's record at a time, so a record is valid only until the next
        // entry is handled.
        buffer.clear();
        const size_t at = SetupObjectLights(buffer, lists.pairs.data() + first, int32_t(end - first),
                                            results.activeLights, node, offscreen, settings);
        SetupForwardBaseLights(GetObjectLights(buffer, at), *device, context, noCookie, noCookie);
        SetupObjectReflectionProbes(probes, *device, shared->reflectionProbes, node);
        device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        const uint32_t* channels = Material::SetPassWithSharedData(
            *material, context, const_cast<Shader*>(entry.shader), *pass, passIndex);
        if (channels == nullptr)
            continue;
        ++s_Stats.passesApplied;
        const size_t spriteRun = CountSpriteBatchRun(objects, next, nodes.data(), nodeCount);
        if (spriteRun >= 2)
        {
            // Sprites of one material in a row: one batched draw with the first one's lights.
            run.clear();
            for (size_t i = next; i < next + spriteRun; ++i)
                run.push_back(
                    RenderNodeRunEntry{uint32_t(objects[i].nodeIndex), uint32_t(objects[i].subMesh)});
            SpriteRenderer::DrawSpriteNodesBatched(view, run.data(), uint32_t(run.size()), *channels);
            s_Stats.objectsDrawn += int32_t(spriteRun);
            ++s_Stats.spriteBatches;
            // The loop's own increment takes the last step: a run of three at 5 covers 5, 6 and 7,
            // sets next to 7 and goes on at 8.
            next += spriteRun - 1;
            continue;
        }
        node.drawCallback(view, uint32_t(entry.nodeIndex), uint32_t(entry.subMesh), *channels);
        ++s_Stats.objectsDrawn;
    }
}
} // namespace ForwardRenderLoop

void DoRenderLoop(Camera& camera, CullResults& results, uint32_t)
{
    // Reset ahead of the device check, so that without a device the counters read as fresh, not as
    // the previous call's.
    s_Stats = ForwardRenderLoop::Stats();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    camera.Clear();
    SharedRendererScene* shared = results.GetOrCreateSharedRendererScene();
    dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
    BuildRenderObjectLists(camera, shared->renderNodes.GetNodes().data(),
                           int32_t(shared->renderNodes.GetNodeCount()), opaque, transparent);
    SortRenderObjects(opaque, true);
    SortRenderObjects(transparent, false);
    // Saved here and put back at the end, so that the linear colour space setting does not leak
    // into later drawing.
    const bool sRGBWrite = device->GetSRGBWrite();
    device->SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);
    ForwardRenderLoop::Run(camera, results, opaque);
    // Projectors draw their material over the opaque objects they touch.
    DrawProjectorNodes(shared->renderNodes, GetGlobalShaderState());
    RunOpaqueImageFilters(camera);
    camera.RunCommandBuffers(kCameraEventBeforeSkybox);
    camera.RenderSkybox();
    camera.RunCommandBuffers(kCameraEventAfterSkybox);
    // Transparent objects come after the skybox because they blend with what is in the target;
    // drawn earlier, they would miss the sky behind them.
    ForwardRenderLoop::Run(camera, results, transparent);
    device->SetSRGBWrite(sRGBWrite);
}
