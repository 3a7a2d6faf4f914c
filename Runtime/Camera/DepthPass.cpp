#include "Runtime/Camera/DepthPass.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
constexpr int32_t kLastOpaqueDepthQueue = 2500;

// The replacement choice's questions answered by a shader's runtime record.
class ShaderTags final : public IShaderTagSource
{
public:
    explicit ShaderTags(const Shader& shader) : m_Shader(shader) {}
    int32_t GetActiveSubShaderIndex() const override { return m_Shader.GetActiveSubShaderIndex(); }
    int32_t FindTagInActiveSubShader(int32_t tag) const override
    {
        const Shadrix::RuntimeShader* runtime = m_Shader.GetRuntimeShader();
        return runtime != nullptr ? runtime->FindTag(tag, true) : -1;
    }
    int32_t FindSubShaderWithTagValue(int32_t tag, int32_t value) const override
    {
        return m_Shader.FindSubShaderWithTag(tag, value);
    }

private:
    const Shader& m_Shader;
};

using PassItem = DepthPassItem;

// The sub-shader that draws the entry: its own active one without a replacement shader.
int32_t ChooseSubShader(const RenderObjectData& entry, Shader* replacement, int32_t tag)
{
    if (entry.shader == nullptr)
        return -1;
    const ShaderTags own(*entry.shader);
    if (replacement == nullptr)
        return FindReplacementSubShader(own, nullptr, tag, -1);
    const ShaderTags other(*replacement);
    return FindReplacementSubShader(own, &other, tag, -1);
}

// Every (node, slot) of the visible nodes; the opaque ones alone when opaqueOnly.
void GatherEntries(Camera& camera, SharedRendererScene& scene, bool opaqueOnly,
                   dynamic_array<RenderObjectData>& entries)
{
    dynamic_array<RenderObjectData> transparent(kMemTempAlloc);
    BuildRenderObjectLists(camera, scene.renderNodes.GetNodes().data(),
                           int32_t(scene.renderNodes.GetNodeCount()), entries, transparent);
    if (!opaqueOnly)
        entries.insert(entries.end(), transparent.begin(), transparent.end());
}

void SortItems(dynamic_array<PassItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const PassItem& a, const PassItem& b) { return a.key < b.key; });
}

// Draws the entries' passes in key order; answers the draws made.
template <class Apply>
int32_t DrawItems(SharedRendererScene& scene, dynamic_array<PassItem>& items, Apply apply)
{
    GfxDevice* device = GetGfxDevice();
    SortItems(items);
    dynamic_array<RenderNode>& nodes = scene.renderNodes.GetNodes();
    const RenderNodeView view{device, nodes.data(), uint32_t(scene.renderNodes.GetNodeCount())};
    int32_t drawn = 0;
    for (const PassItem& item : items)
    {
        const RenderNode& node = nodes[size_t(item.nodeIndex)];
        const SharedMaterialData* material = node.materials[item.materialSlot].sharedMaterial;
        if (node.drawCallback == nullptr || material == nullptr)
            continue;
        device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        drawn +=
            apply(item, *material,
                  [&](const uint32_t& channels)
                  { node.drawCallback(view, uint32_t(item.nodeIndex), uint32_t(item.subMesh), channels); });
    }
    return drawn;
}
} // namespace

uint64_t MakeDepthSortKey(float depth, uint32_t staticBatchID, uint32_t firstSubMesh, int32_t materialID,
                          int32_t subShader)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof(bits));
    const uint32_t batchBits = staticBatchID != 0 ? (staticBatchID & 0x3FFFu) : 0x3FFFu;
    const uint32_t high = (bits >> 22) | (batchBits << 10) | (uint32_t(subShader & 0xFF) << 24);
    const uint32_t low = (staticBatchID & 0xFFFFu) | ((firstSubMesh & 0xFFu) << 16) |
                         (((uint32_t(materialID) >> 1) & 0xFFu) << 24);
    return (uint64_t(high) << 32) | low;
}

int32_t RenderDepthPassForCamera(Camera& camera, CullResults& results, GlobalShaderState& context)
{
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    if (GetGfxDevice() == nullptr || scene == nullptr || scene->renderNodes.GetNodeCount() == 0)
        return 0;
    dynamic_array<RenderObjectData> entries(kMemTempAlloc);
    GatherEntries(camera, *scene, true, entries);
    return RenderDepthPassForList(camera, *scene, entries, results.replacementShader, results.replacementTag,
                                  context);
}

int32_t RenderDepthPassForList(Camera& camera, SharedRendererScene& scene,
                               const dynamic_array<RenderObjectData>& entries, Shader* replacement,
                               int32_t replacementTag, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || entries.empty())
        return 0;
    dynamic_array<PassItem> items(kMemTempAlloc);
    for (const RenderObjectData& entry : entries)
    {
        if (entry.nodeIndex < 0 || size_t(entry.nodeIndex) >= scene.renderNodes.GetNodeCount())
            continue;
        // The depth pass draws opaque queues only, whatever list the entries come from.
        if (entry.queue > kLastOpaqueDepthQueue)
            continue;
        const int32_t subShader = ChooseSubShader(entry, replacement, replacementTag);
        if (subShader < 0)
            continue;
        Shader* shader = replacement != nullptr ? replacement : const_cast<Shader*>(entry.shader);
        int32_t passIndex = 0;
        if (shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
            continue;
        const RenderNode& node = scene.renderNodes.GetNodes()[size_t(entry.nodeIndex)];
        PassItem item;
        item.key = MakeDepthSortKey(-entry.cameraDepth, node.staticBatchID, node.firstSubMesh,
                                    entry.materialID, subShader);
        item.nodeIndex = entry.nodeIndex;
        item.subShader = subShader;
        item.subMesh = entry.subMesh;
        item.materialSlot = entry.materialSlot;
        item.shader = shader;
        items.push_back(item);
    }
    if (items.empty())
        return 0;

    const ShaderKeywordSet saved = context.keywords;
    // The casters' keywords as for a directional light with hard shadows.
    const QualitySettings* quality = GetQualitySettingsPtr();
    SetShadowKeywords(context.keywords, kLightDirectional, 1,
                      quality != nullptr ? quality->GetCurrent().shadowProjection : 0, false, true);
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
    SetBuiltinVectorByName(*device, "vexel_LightShadowBias", Vector4f(0, 0, 0, 0));
    SetBuiltinVectorByName(*device, "vexel_LODFade", Vector4f(0, 0, 0, 0));
    if (const auto draw = GetEngineServices().depthPassDraw)
    {
        SortItems(items);
        const BuildSettings* build = GetBuildSettingsPtr();
        const bool batching =
            (build == nullptr || build->enableDynamicBatching) && !context.jobifiedRendering;
        const int32_t drawn = draw(scene, items.data(), int32_t(items.size()), batching, context);
        context.keywords = saved;
        return drawn;
    }
    // Consecutive items of one material, shader and sub-shader (the sort key groups them) draw
    // with the pass applied for the first of them; per-renderer values end the run, as a node
    // that sets them leaves them on the device, and so does a change of transform kind.
    struct AppliedPass
    {
        const SharedMaterialData* material = nullptr;
        Shader* shader = nullptr;
        int32_t subShader = -1;
        uint32_t transformType = 0;
        const uint32_t* channels = nullptr;
    } applied;
    const dynamic_array<RenderNode>& nodes = scene.renderNodes.GetNodes();
    const int32_t drawn = DrawItems(
        scene, items,
        [&](const PassItem& item, const SharedMaterialData& material, auto draw)
        {
            const RenderNode& node = nodes[size_t(item.nodeIndex)];
            const bool ownValues = node.properties != nullptr;
            if (ownValues || applied.material != &material || applied.shader != item.shader ||
                applied.subShader != item.subShader ||
                applied.transformType != uint32_t(node.transformType) || applied.channels == nullptr)
            {
                int32_t passIndex = 0;
                Shadrix::Pass* pass = item.shader->GetShadowCasterPass(item.subShader, passIndex);
                applied.channels =
                    Material::SetPassWithSharedData(material, context, item.shader, *pass, passIndex);
                applied.material = &material;
                applied.shader = item.shader;
                applied.subShader = item.subShader;
                applied.transformType = uint32_t(node.transformType);
            }
            const uint32_t* channels = applied.channels;
            if (ownValues)
                applied.channels = nullptr;
            if (channels == nullptr)
                return 0;
            draw(*channels);
            return 1;
        });
    context.keywords = saved;
    return drawn;
}

int32_t RenderReplacementPassForCamera(Camera& camera, CullResults& results, Shader& replacement,
                                       const char* tagName, GlobalShaderState& context)
{
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    if (GetGfxDevice() == nullptr || scene == nullptr || scene->renderNodes.GetNodeCount() == 0)
        return 0;
    dynamic_array<RenderObjectData> entries(kMemTempAlloc);
    GatherEntries(camera, *scene, false, entries);
    return RenderReplacementPassForList(camera, *scene, entries, replacement, tagName, context);
}

int32_t RenderReplacementPassForList(Camera& camera, SharedRendererScene& scene,
                                     const dynamic_array<RenderObjectData>& entries, Shader& replacement,
                                     const char* tagName, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || entries.empty())
        return 0;
    Shadrix::RuntimeShader* runtime = replacement.EnsureRuntimeShader();
    if (runtime == nullptr)
        return 0;
    const int32_t tag = tagName != nullptr && tagName[0] != '\0' ? ShaderTagID::Create(tagName).id : -1;
    dynamic_array<PassItem> items(kMemTempAlloc);
    for (const RenderObjectData& entry : entries)
    {
        if (entry.nodeIndex < 0 || size_t(entry.nodeIndex) >= scene.renderNodes.GetNodeCount())
            continue;
        const int32_t subShader = ChooseSubShader(entry, &replacement, tag);
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        PassItem item;
        // Grouped by sub-shader, list order kept within one.
        item.key = uint64_t(subShader) << 32 | uint32_t(items.size());
        item.nodeIndex = entry.nodeIndex;
        item.subShader = subShader;
        item.subMesh = entry.subMesh;
        item.materialSlot = entry.materialSlot;
        item.shader = &replacement;
        items.push_back(item);
    }
    if (items.empty())
        return 0;
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
    if (const auto draw = GetEngineServices().replacementPassDraw)
    {
        SortItems(items);
        return draw(scene, items.data(), int32_t(items.size()), context);
    }
    return DrawItems(scene, items,
                     [&](const PassItem& item, const SharedMaterialData& material, auto draw)
                     {
                         Shadrix::SubShader& sub = runtime->GetSubShader(item.subShader);
                         int32_t passes = 0;
                         for (int32_t i = 0; i < sub.GetPassCount(); ++i)
                         {
                             const uint32_t* channels = Material::SetPassWithSharedData(
                                 material, context, &replacement, *sub.GetPass(i), i);
                             if (channels == nullptr)
                                 continue;
                             draw(*channels);
                             ++passes;
                         }
                         return passes != 0 ? 1 : 0;
                     });
}
