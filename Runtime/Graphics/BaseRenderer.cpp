/*
 * Turns a renderer's cached transform, lighting and flag state into one node of a render node
 * queue, then chooses the node's probes and lists its materials. The order matters: the bounds are
 * refreshed first because the node fill copies cached values as they stand, and probe selection
 * follows the fill because it overwrites defaults the fill has just written. Materials are
 * gathered last, into scratch pages that the node only points to. A single pair of dirty flags
 * covers world matrix and bounds alike, so whichever query comes first refreshes everything.
 */
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
// Renderer types up to this one carry their component's custom property block into the node.
constexpr uint32_t kLastTypeWithPropertyBlock = 8;

// The pairs are raw page memory with no constructor run, so an entry must be assigned before it is
// read. Callers rule out counts below 1 first, since a negative count would turn into a huge size.
RenderNodeMaterial* AllocateMaterialPairs(PageCursor& scratch, int32_t count)
{
    return static_cast<RenderNodeMaterial*>(
        PageCursorAllocate(scratch, sizeof(RenderNodeMaterial) * size_t(count)));
}

// Drops references only; the pair array itself stays in the scratch pages. The count must cover
// just the entries already filled, because the rest are uninitialized.
void ReleaseMaterialPairs(RenderNodeMaterial* pairs, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        ThreadSharedObject::Release(pairs[i].sharedMaterial, kMemMaterial);
}
} // namespace

// Type 3, for example, gives the flag word 0x543. The zero bounds set here are placeholders: both
// dirty flags start true, so the first bounds query replaces them.
BaseRenderer::BaseRenderer(uint32_t rendererType)
    : m_WorldMatrix(Matrix4x4f::identity), m_PreviousWorldMatrix(Matrix4x4f::identity),
      m_WorldAABB(AABB::zero), m_LocalAABB(AABB::zero)
{
    // Cast shadows 1, bits 8 and 10 set, light-probe usage 0.
    m_RendererFlags = ((rendererType & kRendererTypeMask) | 0x540u) & ~(kTwoBitMask << kLightProbeUsageShift);
}

BaseRenderer::~BaseRenderer()
{
    // The owner releases the custom property sheet; the base holds the shared geometry data.
    ThreadSharedObject::Release(m_SharedGeometry, kMemRenderer);
}

void BaseRenderer::SetSharedGeometry(ThreadSharedObject* data, int32_t word0, int32_t word1)
{
    // The new reference is taken before the old one is dropped, so setting the same data again
    // cannot destroy it in between.
    if (data != nullptr)
        data->AddRef();
    ThreadSharedObject::Release(m_SharedGeometry, kMemRenderer);
    m_SharedGeometry = data;
    m_SharedGeometryWords[0] = word0;
    m_SharedGeometryWords[1] = word1;
}

int32_t BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    return AddRendererToNodeQueue(queue, info);
}

// Reads the cache without checking the dirty flags, so the caller must have brought the transform
// data up to date.
void BaseRenderer::FillRenderNode(RenderNode& node, float lodFade)
{
    node.worldMatrix = m_WorldMatrix;
    node.previousWorldMatrix = m_PreviousWorldMatrix;
    node.worldAABB = m_WorldAABB;
    node.localAABB = m_LocalAABB;
    node.transformType = uint32_t(m_TransformType);
    node.firstSubMesh = m_StaticBatchInfo.firstSubMesh;
    node.subMeshCount = m_StaticBatchInfo.subMeshCount;
    node.lightingWord = m_LightingPacked;
    node.sortKey = m_SortingKey;
    // The node gets a reference of its own, so the geometry outlives a later SetSharedGeometry on
    // the renderer.
    if (m_SharedGeometry != nullptr)
        m_SharedGeometry->AddRef();
    node.sharedData = m_SharedGeometry;
    node.sharedDataWords[0] = m_SharedGeometryWords[0];
    node.sharedDataWords[1] = m_SharedGeometryWords[1];
    node.lightmapST = m_LightmapST;
    node.lightmapSTDynamic = m_LightmapSTDynamic;
    node.lightmapIndex = m_LightmapIndex;
    node.lightmapIndexDynamic = m_LightmapIndexDynamic;
    node.lightingInt = m_LightingIndex;
    node.rendererFlags = m_RendererFlags & kFlagWordMask;
    node.rendererType = uint8_t(m_RendererFlags & kRendererTypeMask);
    node.staticBatch = m_StaticBatchInfo.subMeshCount != 0;
    node.nodeKind = RenderNode::kKindRenderer;
    node.layer = int32_t(GetLayer());
    node.lodFade = lodFade;
    node.perKindData = 0;
    // This points into the renderer's own sheet and takes no reference, so the sheet must stay
    // alive and in place while the node is in use.
    node.properties = GetRendererType() <= kLastTypeWithPropertyBlock && m_CustomProperties != nullptr
                          ? &m_CustomProperties->sheet
                          : nullptr;
    node.renderer = this;
    // The lighting words of the node start empty; probe selection fills them.
    node.lightProbeProxyVolumeIndex = -1;
    node.reflectionProbeIndex = -1;
    node.reflectionProbeImportance = -1;
    // The world bounds serve as the selection bounds when SetupProbes does not run for this node.
    node.probeSelectionBounds = m_WorldAABB;
    node.probeData = RenderNodeProbeData();
    node.materialCount = 0;
    node.materials = nullptr;
}

int32_t BaseRenderer::AddRendererToNodeQueue(RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    // Called only for its side effect of refreshing the cache; the returned bounds are not needed.
    if (m_TransformDirty || m_BoundsDirty)
        GetWorldAABB();
    RenderNode& node = queue.GetNode(info.outputIndex);
    node = RenderNode();
    FillRenderNode(node, info.lodFade);
    PageCursor& scratch = info.scratch != nullptr ? *info.scratch : queue.GetMainScratch();
    if (info.lighting != nullptr && (info.prepareFlags & kPrepareFillLighting) != 0)
        SetupProbes(node, *info.lighting, &scratch);
    GatherMaterials(node, scratch);
    node.drawCallback = nullptr;
    node.secondCallback = nullptr;
    node.releaseCallback = nullptr;
    return info.outputIndex;
}

bool BaseRenderer::GatherMaterials(RenderNode& node, PageCursor& scratch)
{
    const int32_t count = GetMaterialCount();
    node.materialCount = count < 0 ? 0 : count;
    node.materials = nullptr;
    if (count < 1)
        return true;
    RenderNodeMaterial* pairs = AllocateMaterialPairs(scratch, count);
    if (pairs == nullptr)
    {
        // Without scratch memory the node ends up with no materials, keeping the count in step
        // with the null list.
        node.materialCount = 0;
        return true;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        Material* material = GetMaterial(i);
        if (material != nullptr)
            pairs[i] = {material->GetProperties(), material->GetCustomRenderQueue()};
        else
        {
            // If there is no default material either, the entry holds null shared data, so code
            // that reads the list must allow for that.
            Material* fallback = Material::GetDefaultStandardMaterial();
            pairs[i] = {fallback != nullptr ? fallback->GetProperties() : nullptr, -1};
        }
    }
    node.materials = pairs;
    return true;
}

bool BaseRenderer::TryGatherMaterials(RenderNode& node, PageCursor& scratch)
{
    const int32_t count = GetMaterialCount();
    node.materialCount = count < 0 ? 0 : count;
    node.materials = nullptr;
    if (count < 1)
        return true;
    RenderNodeMaterial* pairs = AllocateMaterialPairs(scratch, count);
    if (pairs == nullptr)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        // Only the instance id is taken from the reference, because converting it to a pointer, as
        // GatherMaterials does, may load the material.
        const int32_t id = GetMaterial(i).GetInstanceID();
        SharedMaterialData* data = nullptr;
        int32_t queueValue = -1;
        if (id == 0)
        {
            // The default material exists once it was made on the main thread; making it here is
            // main-thread work, so a missing one defers the node.
            Object* fallback = Object::IDToPointer(Material::GetDefaultStandardMaterialID());
            if (fallback != nullptr)
                data = static_cast<Material*>(fallback)->AcquireBuiltProperties();
        }
        else if (Object* object = Object::IDToPointer(id))
        {
            Material* material = static_cast<Material*>(object);
            data = material->AcquireBuiltProperties();
            queueValue = material->GetCustomRenderQueue();
        }
        if (data == nullptr)
        {
            // Slots before i hold references and slot i has none: a failure at slot 2 releases
            // slots 0 and 1.
            ReleaseMaterialPairs(pairs, i);
            node.materialCount = 0;
            return false;
        }
        pairs[i] = {data, queueValue};
    }
    // Published only once every slot is filled, so the node never points to a partial list.
    node.materials = pairs;
    return true;
}

void BaseRenderer::SetupProbes(RenderNode& node, const RenderNodeLightingContext& lighting,
                               PageCursor* scratch)
{
    // 1. Anchor and reflection probes.
    Transform* anchor = nullptr;
    // An anchor id that finds no object, or one that is not a Transform, leaves the anchor null,
    // and the bounds centre is used further down.
    if (m_ProbeAnchor != 0)
        if (Object* object = Object::IDToPointer(m_ProbeAnchor))
            anchor = dynamic_cast<Transform*>(object);
    GetProbeSelectionBounds(anchor, m_WorldAABB, node.probeSelectionBounds, node.reflectionProbeIndex,
                            node.reflectionProbeImportance);

    // 2. Proxy volume: usage 2 without a volume blends probes for this node.
    uint32_t usage = GetLightProbeUsage();
    node.lightProbeProxyVolumeIndex = FindLightProbeProxyVolumeIndex();
    if (usage == 2 && node.lightProbeProxyVolumeIndex < 0)
    {
        usage = 1;
        // Only the node's copy of the flags changes, from 0x20000 to 0x10000 in bits 16-17. The
        // renderer keeps usage 2, so the volume is looked up again for the next node.
        node.rendererFlags =
            (node.rendererFlags & ~(kTwoBitMask << kLightProbeUsageShift)) | (usage << kLightProbeUsageShift);
    }
    // 3.
    if (usage != 1 && usage != 2)
        return;
    // 4.
    if ((m_RendererFlags & kCustomProbeBit) != 0)
    {
        // Custom handling replaces interpolation entirely; without a callback the node keeps its
        // empty probe data.
        if (lighting.customProbes != nullptr)
            lighting.customProbes(*this, node, lighting.userData);
        return;
    }
    if (lighting.interpolateProbes == nullptr)
        return;
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : m_WorldAABB.GetCenter();
    // The result is written back to the renderer, so two threads must not set up probes for the
    // same renderer at once.
    m_LightProbeTetrahedron = lighting.interpolateProbes(position, m_LightProbeTetrahedron, node.probeData,
                                                         scratch, lighting.userData);
}

AABB BaseRenderer::GetWorldAABB()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        // The flags are cleared only after the refresh, so an UpdateTransformInfo that called
        // either bounds getter would recurse without end.
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_WorldAABB;
}

AABB BaseRenderer::GetLocalAABB()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_LocalAABB;
}

void BaseRenderer::SetReceiveShadows(bool receive)
{
    if (receive)
        m_RendererFlags |= kReceiveShadowsBit;
    else
        m_RendererFlags &= ~kReceiveShadowsBit;
}

void BaseRenderer::ResetProbeUsage()
{
    // The probe anchor and the remembered tetrahedron are left as they are.
    m_RendererFlags &=
        ~((kTwoBitMask << kReflectionProbeUsageShift) | (kTwoBitMask << kLightProbeUsageShift));
    m_LightProbeProxyVolumeIndex = -1;
    m_ReflectionProbeIndices[0] = -1;
    m_ReflectionProbeIndices[1] = -1;
}

void BaseRenderer::InvokeVisibleCallbacks()
{
    const uint32_t type = GetRendererType();
    // The type field has six bits and can reach 63, so it is checked before it indexes the
    // callback table.
    if (type >= uint32_t(EngineCallbacks::kRendererTypeCallbackCount))
        return;
    const auto& callbacks = EngineCallbacks::Get().rendererTypeVisible[type];
    if (callbacks.GetCount() == 0)
        return;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    RendererCallbackCamera camera;
    if (auto current = GetEngineServices().currentRenderCamera;
        current == nullptr || !current(camera, worldToCamera))
    {
        // Both values are reset together, so nothing a failed camera query wrote reaches the
        // callbacks.
        camera = RendererCallbackCamera();
        worldToCamera = Matrix4x4f::identity;
    }
    // The callbacks take an array of renderers; this local is an array of one and is valid only
    // during the call.
    BaseRenderer* self = this;
    callbacks.Invoke(&self, 1, camera, worldToCamera);
}
