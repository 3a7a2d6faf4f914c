/*
 * Draws a camera's culled nodes with their ForwardBase passes and counts what was drawn. Per-node
 * light lists are built once for the whole queue; each node then packs its own slice into a
 * scratch buffer, and each material applies those lights, mirrors the built-in vectors and sets
 * its pass before the node's callback draws. That order matters, because setting the pass is given
 * the global state that the two earlier steps fill. The counters are shared by the whole process
 * and describe the latest run only.
 */
#include "TestSupport/RenderLoop/FakeForwardRenderLoop.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
FakeForwardRenderLoopStats s_Stats;

// Returns the first normal ForwardBase pass of the active subshader. A null shader, runtime shader
// or subshader gives null, as does finding no match, and index is then left untouched.
Shadrix::Pass* FindForwardBasePass(const Shader* shader, int32_t& index)
{
    Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    Shadrix::SubShader* sub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (sub == nullptr)
        return nullptr;
    for (int32_t i = 0; i < sub->GetPassCount(); ++i)
        if (sub->GetPass(i)->lightMode == kLightModeForwardBase &&
            sub->GetPass(i)->type == Shadrix::kPassNormal)
        {
            index = i;
            return sub->GetPass(i);
        }
    return nullptr;
}
// The programs read their values from the material and global sheets: the built-in vectors the
// camera and the lights wrote on the device are mirrored into the global sheet under their ids.
void MirrorBuiltinVectors(GfxDevice& device, GlobalShaderState& context)
{
    static const char* const kNames[] = {"_WorldSpaceLightPos0",
                                         "_LightColor0",
                                         "glstate_lightmodel_ambient",
                                         "_WorldSpaceCameraPos",
                                         "_ProjectionParams",
                                         "_ScreenParams",
                                         "_ZBufferParams",
                                         "vexel_4LightPosX0",
                                         "vexel_4LightPosY0",
                                         "vexel_4LightPosZ0",
                                         "vexel_4LightAtten0",
                                         "vexel_LightColor0",
                                         "vexel_LightColor1",
                                         "vexel_LightColor2",
                                         "vexel_LightColor3",
                                         "vexel_SHAr",
                                         "vexel_SHAg",
                                         "vexel_SHAb",
                                         "vexel_SHBr",
                                         "vexel_SHBg",
                                         "vexel_SHBb",
                                         "vexel_SHC",
                                         "vexel_FogParams",
                                         "vexel_FogColor"};
    // Copies by name from the device to the global sheet. A program that reads a built-in vector
    // not listed above would not get its current value from this step.
    for (const char* name : kNames)
        context.properties.SetVector(FastPropertyName(name).index, GetBuiltinVectorByName(device, name));
}
} // namespace

const FakeForwardRenderLoopStats& GetFakeForwardRenderLoopStats()
{
    return s_Stats;
}

void FakeForwardRenderLoop(Camera& camera, CullResults& results, uint32_t)
{
    // Reset ahead of the device check, so a run without a device reports zeros instead of the
    // previous run's counts.
    s_Stats = FakeForwardRenderLoopStats();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    camera.Clear();
    camera.RenderSkybox();
    GlobalShaderState& context = GetGlobalShaderState();
    // Stays null when there are no render settings, and is passed on to the light setup that way.
    const float* ambient = nullptr;
    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        settings->SetupAmbient(*device);
        ambient = settings->GetRuntimeAmbientProbe().sh;
    }
    SharedRendererScene* shared = results.GetOrCreateSharedRendererScene();
    RenderNodeQueue& queue = shared->renderNodes;
    const int32_t count = int32_t(queue.GetNodeCount());
    dynamic_array<RenderNode>& nodes = queue.GetNodes();
    // The view points into the queue's own node array, so the queue must not grow or reallocate
    // while the nodes are drawn.
    const RenderNodeView view{device, nodes.data(), uint32_t(count)};
    ForwardLightLists lists;
    BuildForwardLightLists(camera.GetRenderingPath(), nodes.data(), count, results.activeLights, lists);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const ShaderTextureAssignment noCookie;
    for (int32_t i = 0; i < count; ++i)
    {
        const RenderNode& node = nodes[size_t(i)];
        // A node without a callback has nothing to issue the draw, so it is skipped before any
        // light setup and not counted.
        if (node.drawCallback == nullptr)
            continue;
        ForwardLightSettings settings;
        settings.ambientSH = ambient;
        // Indices 0xFFFE and 0xFFFF count as not lightmapped; everything below them, 0 included,
        // does.
        settings.flags = node.lightmapIndex < 0xFFFE ? kForwardLightLightmapped : 0;
        // Node i owns the pairs from offsets[i] up to offsets[i + 1], so the list has one entry
        // more than there are nodes. The offscreen flag shares the same word and must be masked
        // off both ends: masked offsets 5 and 8 mean three lights starting at pair 5, and equal
        // offsets mean none.
        const uint32_t first = lists.offsets[size_t(i)] & ~ForwardLightLists::kHasOffscreenBit;
        const uint32_t end = lists.offsets[size_t(i) + 1] & ~ForwardLightLists::kHasOffscreenBit;
        // The flag is read from the node's own entry only; the one in the next entry belongs to
        // the next node.
        const bool offscreen = (lists.offsets[size_t(i)] & ForwardLightLists::kHasOffscreenBit) != 0;
        // One scratch buffer serves all nodes. Clearing it ends the life of the previous node's
        // lights, so the reference taken below must not outlive this iteration.
        buffer.clear();
        const size_t at = SetupObjectLights(buffer, lists.pairs.data() + first, int32_t(end - first),
                                            results.activeLights, node, offscreen, settings);
        const ForwardObjectLights& lights = GetObjectLights(buffer, at);
        // Set once per node, ahead of the material loop, since all its materials draw with the
        // same transform.
        device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        bool drawn = false;
        for (int32_t m = 0; m < node.materialCount; ++m)
        {
            SharedMaterialData* material = node.materials[m].sharedMaterial;
            if (material == nullptr)
                continue;
            int32_t passIndex = 0;
            Shadrix::Pass* pass = FindForwardBasePass(material->shader, passIndex);
            if (pass == nullptr)
                continue;
            // Repeated for every material, after the pass lookup, so materials without a
            // ForwardBase pass cost no state changes. It has to precede the mirroring, which would
            // otherwise copy the previous node's light values.
            SetupForwardBaseLights(lights, *device, context, noCookie, noCookie);
            MirrorBuiltinVectors(*device, context);
            Shader* shader = const_cast<Shader*>(material->shader);
            const uint32_t* channels =
                Material::SetPassWithSharedData(*material, context, shader, *pass, passIndex);
            // No channels means the pass was not applied, so the draw is skipped and nothing is
            // counted.
            if (channels == nullptr)
                continue;
            ++s_Stats.passesApplied;
            node.drawCallback(view, uint32_t(i), uint32_t(m), *channels);
            drawn = true;
        }
        // Counts a node once however many materials it drew: a node with three materials of which
        // two have a usable pass adds 1 here and 2 to passesApplied.
        s_Stats.nodesDrawn += drawn ? 1 : 0;
    }
}

void InstallFakeForwardRenderLoop()
{
    GetRenderManager().SetRenderStep(&FakeForwardRenderLoop);
}
