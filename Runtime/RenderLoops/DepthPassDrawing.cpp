/*
 * Both functions walk an item list in the order given, look up each item's node and material in
 * the scene, skip items that cannot be drawn, and hand the rest to a local batcher. The depth path
 * collects compatible neighbours into a pending run and applies the pass once per run, so every
 * change of shared device or keyword state has to come after a flush. The replacement path holds
 * nothing back, so it can set per-node state just before drawing. Both put the shared state back
 * at the end, because the next user of the device and pass context would otherwise inherit the
 * last item's values.
 */
#include "Runtime/RenderLoops/DepthPassDrawing.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/RenderLoops/LODFade.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"

namespace
{
// 1 for a positive fade, 3 (-1 as a signed two-bit mode) for a negative one, 0 for none.
uint32_t FadeMode(float fade)
{
    // Negative zero also compares equal here, so it counts as no fade.
    if (fade == 0.0f)
        return 0;
    return fade < 0.0f ? 3u : 1u;
}
} // namespace

int32_t DrawDepthPassItems(SharedRendererScene& scene, const DepthPassItem* items, int32_t count,
                           bool dynamicBatching, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevice();
    // Returning here leaves the keywords and the transform sign untouched, since nothing has been
    // set yet.
    if (device == nullptr || items == nullptr || count <= 0)
        return 0;
    dynamic_array<RenderNode>& nodes = scene.renderNodes.GetNodes();
    const RenderNodeView view{device, nodes.data(), uint32_t(scene.renderNodes.GetNodeCount())};
    RenderNodeBatcher batcher;
    batcher.Init(view, dynamicBatching, true);
    LODFadeState fade;
    SetupLODFadeState(fade, batcher);
    const SharedMaterialData* previousMaterial = nullptr;
    const Shader* previousShader = nullptr;
    const Shadrix::Pass* previousPass = nullptr;
    uint32_t previousState = 0;
    // Stays false until a pass has been applied, so the first drawable item can never join a run.
    bool applied = false;
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const DepthPassItem& item = items[i];
        // The negative test comes first, because the cast would turn a negative index into a large
        // unsigned one.
        if (item.nodeIndex < 0 || uint32_t(item.nodeIndex) >= view.count || item.shader == nullptr)
            continue;
        const RenderNode& node = nodes[size_t(item.nodeIndex)];
        if (item.materialSlot < 0 || item.materialSlot >= int32_t(node.materialCount))
            continue;
        const SharedMaterialData* material = node.materials[item.materialSlot].sharedMaterial;
        int32_t passIndex = 0;
        Shadrix::Pass* pass = item.shader->GetShadowCasterPass(item.subShader, passIndex);
        if (material == nullptr || pass == nullptr || node.drawCallback == nullptr)
            continue;
        const bool oddNegativeScale = (node.transformType & kOddNegativeScaleTransform) != 0;
        // For example, sub-shader 1 on a mirrored node with fade -0.5 gives 1 | 0x8000 | 0x30000 =
        // 0x38001.
        const uint32_t state = (uint32_t(item.subShader) & 0x7FFFu) | (oddNegativeScale ? 1u << 15 : 0u) |
                               (FadeMode(node.lodFade) << 16);
        // Runs before the join test, so that items already pending are drawn with their own fade
        // value and not with this node's.
        SetObjectLODFade(fade, batcher, node.lodFade);
        // Sorted items with equal records sit next to each other, so comparing with the previous
        // record alone is enough to form runs.
        const bool joins = applied && material == previousMaterial && item.shader == previousShader &&
                           pass == previousPass && state == previousState &&
                           batcher.CanJoin(node, node.flags);
        if (!joins)
        {
            // The pending run still depends on the old keyword, sign and pass, so it must be drawn
            // before any of them change.
            batcher.Flush();
            const uint32_t mode = (state >> 16) & 3u;
            // Mode 3 becomes -1 again; modes 0 and 1 pass through unchanged.
            SetLODFadeKeyword(context.keywords, mode == 3 ? -1 : int32_t(mode));
            SetWorldTransformSign(*device, oddNegativeScale);
            applied = batcher.ApplyPass(context, *material, item.shader, *pass, passIndex, node.flags, false);
            previousMaterial = material;
            previousShader = item.shader;
            previousPass = pass;
            previousState = state;
            // The record is already stored, but applied is false, so a following item with the
            // same record tries the pass again instead of joining a run that has none.
            if (!applied)
                continue;
        }
        batcher.Add(RenderNodeRunEntry{uint32_t(item.nodeIndex), uint32_t(item.subMesh)});
        ++drawn;
    }
    // The last run is still pending when the loop ends; it has to be drawn before the state below
    // is reset.
    batcher.Flush();
    SetLODFadeKeyword(context.keywords, 0);
    SetWorldTransformSign(*device, false);
    context.keywords.Disable(kKeywordInstancingOn);
    return drawn;
}

int32_t DrawReplacementPassItems(SharedRendererScene& scene, const DepthPassItem* items, int32_t count,
                                 bool dynamicBatching, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || items == nullptr || count <= 0)
        return 0;
    dynamic_array<RenderNode>& nodes = scene.renderNodes.GetNodes();
    const RenderNodeView view{device, nodes.data(), uint32_t(scene.renderNodes.GetNodeCount())};
    RenderNodeBatcher batcher;
    batcher.Init(view, dynamicBatching, true);
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const DepthPassItem& item = items[i];
        if (item.nodeIndex < 0 || uint32_t(item.nodeIndex) >= view.count || item.shader == nullptr)
            continue;
        const RenderNode& node = nodes[size_t(item.nodeIndex)];
        if (item.materialSlot < 0 || item.materialSlot >= int32_t(node.materialCount))
            continue;
        const SharedMaterialData* material = node.materials[item.materialSlot].sharedMaterial;
        Shadrix::RuntimeShader* runtime = item.shader->GetRuntimeShader();
        // The sub-shader index is checked here because GetSubShader is called with it directly
        // below.
        if (material == nullptr || node.drawCallback == nullptr || runtime == nullptr || item.subShader < 0 ||
            item.subShader >= runtime->GetSubShaderCount())
            continue;
        ApplyLODFade(*device, node.lodFade);
        SetWorldTransformSign(*device, (node.transformType & kOddNegativeScaleTransform) != 0);
        Shadrix::SubShader& sub = runtime->GetSubShader(item.subShader);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
            batcher.DrawImmediate(context, *material, item.shader, *sub.GetPass(p), p,
                                  uint32_t(item.nodeIndex), uint32_t(item.subMesh), 0);
        // Counts items, not passes: a sub-shader with three passes adds 1, one without passes adds
        // 0.
        drawn += sub.GetPassCount() > 0 ? 1 : 0;
    }
    ApplyLODFade(*device, 0.0f);
    SetWorldTransformSign(*device, false);
    return drawn;
}
