#pragma once
// BaseRenderer: the part of every renderer that culling and the render loops see, independent of
// the component class that embeds it. It caches the renderer's transform data (world matrix,
// previous world matrix, world and local bounds, transform type), its lighting data (lightmap
// indices and scale-offsets, probe usage and anchor), the renderer flags, the static-batch range,
// the sorting key and the custom property sheet.
//
// Renderer flags (24 bits): bits 0-5 renderer type; 6-7 cast-shadows mode (0 casts none);
// 8 receives shadows; 10-11 motion-vector mode; 12 visible to some camera; 13 custom probe
// handling; 14-15 reflection-probe usage; 16-17 light-probe usage (0 off, 1 blend probes, 2 proxy
// volume).
//
// The transform data is refreshed lazily: a transform or bounds change sets the dirty bytes, and
// the next bounds query runs UpdateTransformInfo (the owning component's refresh) and clears both.
//
// Render nodes: AddAsRenderNode (by default AddRendererToNodeQueue) writes the renderer's node into
// a render node queue: FillRenderNode copies the transform and lighting data and takes a reference
// on the shared geometry data, SetupProbes chooses the node's light probes, and GatherMaterials
// (main thread, may load) or TryGatherMaterials (jobs, loads nothing) lists the materials' shared
// data in the queue's scratch pages, the default material for an empty slot.
//
// Thread rules: main thread for every change; culling jobs read the cached data while the
// renderer scene is in rendering, and the render node jobs call FillRenderNode, SetupProbes and
// TryGatherMaterials.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class Material;
class RenderNodeQueue;
struct PageCursor;
struct RenderNode;
struct RenderNodeAddInfo;
struct RenderNodeLightingContext;

// A property sheet shared by reference (the renderer's custom properties). Allocated and released
// under the memory label "Shader".
class SharedShaderPropertySheet : public ThreadSharedObject
{
public:
    SharedShaderPropertySheet() = default;
    SharedShaderPropertySheet(const SharedShaderPropertySheet& other) = default;

    ShaderPropertySheet sheet;
};

// The first sub-mesh and the sub-mesh count of a statically batched renderer (count 0: not
// batched). Serialized as "StaticBatchInfo" with "firstSubMesh" and "subMeshCount" (UInt16 each).
struct StaticBatchInfo
{
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;

    static const char* GetTypeString() { return "StaticBatchInfo"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSubMesh, "firstSubMesh");
        transfer.Transfer(subMeshCount, "subMeshCount");
    }
    friend bool operator==(const StaticBatchInfo& a, const StaticBatchInfo& b)
    {
        return a.firstSubMesh == b.firstSubMesh && a.subMeshCount == b.subMeshCount;
    }
};

class BaseRenderer
{
public:
    // Flag bits and fields of the renderer flag word.
    static constexpr uint32_t kRendererTypeMask = 0x3Fu;
    static constexpr uint32_t kCastShadowsShift = 6;
    static constexpr uint32_t kReceiveShadowsBit = 1u << 8;
    static constexpr uint32_t kMotionVectorsShift = 10;
    static constexpr uint32_t kVisibleBit = 1u << 12;
    static constexpr uint32_t kCustomProbeBit = 1u << 13;
    static constexpr uint32_t kReflectionProbeUsageShift = 14;
    static constexpr uint32_t kLightProbeUsageShift = 16;
    static constexpr uint32_t kTwoBitMask = 3u;
    static constexpr uint32_t kFlagWordMask = 0xFFFFFFu;

    explicit BaseRenderer(uint32_t rendererType);
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // --- Virtual operations ----------------------------------------------------------------------
    // Some camera sees the renderer (set) or none does any more (clear): flag bit 12.
    virtual void SetVisible() { m_RendererFlags |= kVisibleBit; }
    virtual void ClearVisible() { m_RendererFlags &= ~kVisibleBit; }
    virtual uint32_t GetLayer() const = 0;
    virtual int32_t GetMaterialCount() const = 0;
    virtual PPtr<Material> GetMaterial(int32_t index) const = 0;
    // The sub-mesh a material slot draws; the base answers the slot index.
    virtual int32_t GetSubMeshIndex(int32_t materialIndex) const { return materialIndex; }
    virtual void StorePreviousWorldMatrix() { m_PreviousWorldMatrix = m_WorldMatrix; }
    // Recomputes the world matrix, transform type and bounds (called when a dirty byte is set).
    virtual void UpdateTransformInfo() = 0;
    // The renderer scene moved the renderer's node to another index.
    virtual void SetSceneHandle(int32_t handle) {}
    // Writes the node at info.outputIndex of the queue; answers that index, or -1 when the
    // renderer adds no node. The base runs AddRendererToNodeQueue.
    virtual int32_t AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info);
    // Calls the visible callbacks of the renderer's type (EngineCallbacks::rendererTypeVisible)
    // with this renderer alone, the render manager's current camera and its world-to-camera matrix
    // (identity without a current camera).
    virtual void InvokeVisibleCallbacks();
    // The renderer's light probe proxy volume, or -1 (no proxy volume component exists in this
    // system, so the base answers -1 and usage 2 blends probes).
    virtual int16_t FindLightProbeProxyVolumeIndex() const { return -1; }

    // --- Render nodes ----------------------------------------------------------------------------
    // Copies the transform data, the lighting data, the flags, the layer and the shared geometry
    // data (one reference taken) into the node, with lodFade; resets the node's light-probe data.
    void FillRenderNode(RenderNode& node, float lodFade);
    // The common node of a renderer: transform brought up to date, FillRenderNode, probe selection
    // when the lighting flag is set, the materials (GatherMaterials). Answers info.outputIndex.
    int32_t AddRendererToNodeQueue(RenderNodeQueue& queue, const RenderNodeAddInfo& info);
    // The node's material list from GetMaterialCount and GetMaterial, each slot's material loaded
    // when needed and its shared data built (one reference per slot); an empty slot gets the
    // default material with queue -1. Main thread. Always true.
    bool GatherMaterials(RenderNode& node, PageCursor& scratch);
    // The same without loading or building: false (every reference taken released again) when a
    // referenced material is not loaded or its shared data is not ready.
    bool TryGatherMaterials(RenderNode& node, PageCursor& scratch);
    // Light and reflection probe choice for the node (see the source for the order); the blended
    // probe coefficients go to `scratch` when given. Remembers the cell the probe lookup found as
    // the start of the next one.
    void SetupProbes(RenderNode& node, const RenderNodeLightingContext& lighting,
                     PageCursor* scratch = nullptr);

    // --- Bounds and transform data ---------------------------------------------------------------
    // Both bring the cached data up to date first when a dirty byte is set (and clear both).
    AABB GetWorldAABB();
    AABB GetLocalAABB();
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    // The cached local bounds without an update (job threads read them once culling has brought
    // the transform data up to date).
    const AABB& GetCachedLocalAABB() const { return m_LocalAABB; }
    const Matrix4x4f& GetPreviousWorldMatrix() const { return m_PreviousWorldMatrix; }
    int32_t GetTransformType() const { return m_TransformType; }
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    // --- Flags -----------------------------------------------------------------------------------
    uint32_t GetRendererFlags() const { return m_RendererFlags; }
    uint32_t GetRendererType() const { return m_RendererFlags & kRendererTypeMask; }
    bool IsVisibleInScene() const { return (m_RendererFlags & kVisibleBit) != 0; }
    uint32_t GetCastShadows() const { return (m_RendererFlags >> kCastShadowsShift) & kTwoBitMask; }
    void SetCastShadows(uint32_t mode) { SetTwoBits(kCastShadowsShift, mode); }
    bool GetReceiveShadows() const { return (m_RendererFlags & kReceiveShadowsBit) != 0; }
    void SetReceiveShadows(bool receive);
    uint32_t GetMotionVectors() const { return (m_RendererFlags >> kMotionVectorsShift) & kTwoBitMask; }
    void SetMotionVectors(uint32_t mode) { SetTwoBits(kMotionVectorsShift, mode); }
    uint32_t GetReflectionProbeUsage() const
    {
        return (m_RendererFlags >> kReflectionProbeUsageShift) & kTwoBitMask;
    }
    void SetReflectionProbeUsage(uint32_t usage) { SetTwoBits(kReflectionProbeUsageShift, usage); }
    uint32_t GetLightProbeUsage() const { return (m_RendererFlags >> kLightProbeUsageShift) & kTwoBitMask; }
    void SetLightProbeUsage(uint32_t usage) { SetTwoBits(kLightProbeUsageShift, usage); }
    // Clears flag bits 14-17 and sets the proxy-volume and reflection-probe indices to -1.
    void ResetProbeUsage();

    // --- Lighting data ---------------------------------------------------------------------------
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; }
    uint16_t GetLightmapIndexDynamic() const { return m_LightmapIndexDynamic; }
    void SetLightmapIndex(uint16_t index) { m_LightmapIndex = index; }
    void SetLightmapIndexDynamic(uint16_t index) { m_LightmapIndexDynamic = index; }
    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    const Vector4f& GetLightmapSTDynamic() const { return m_LightmapSTDynamic; }
    void SetLightmapST(const Vector4f& st) { m_LightmapST = st; }
    void SetLightmapSTDynamic(const Vector4f& st) { m_LightmapSTDynamic = st; }
    int32_t GetProbeAnchorInstanceID() const { return m_ProbeAnchor; }
    void SetProbeAnchorInstanceID(int32_t instanceID) { m_ProbeAnchor = instanceID; }
    int16_t GetLightProbeProxyVolumeIndex() const { return m_LightProbeProxyVolumeIndex; }
    int16_t GetReflectionProbeIndex(int index) const { return m_ReflectionProbeIndices[index]; }

    // --- Static batching and sorting -------------------------------------------------------------
    const StaticBatchInfo& GetStaticBatchInfo() const { return m_StaticBatchInfo; }
    bool IsPartOfStaticBatch() const { return m_StaticBatchInfo.subMeshCount != 0; }
    uint32_t GetSortingKey() const { return m_SortingKey; }

    // The shared geometry data the nodes reference (allocated under kMemRenderer; the renderer
    // holds one reference) and its two words copied into each node.
    void SetSharedGeometry(ThreadSharedObject* data, int32_t word0, int32_t word1);
    ThreadSharedObject* GetSharedGeometry() const { return m_SharedGeometry; }
    int32_t GetLightProbeTetrahedronIndex() const { return m_LightProbeTetrahedron; }

    // The custom property sheet (null until the owner creates one).
    const SharedShaderPropertySheet* GetCustomPropertySheet() const { return m_CustomProperties; }

protected:
    // The owner destroys the renderer (a component through the object model; a one-frame renderer
    // through the one-frame list that owns it).
    friend class IntermediateRenderers;
    virtual ~BaseRenderer();

    void SetTwoBits(uint32_t shift, uint32_t value)
    {
        m_RendererFlags = (m_RendererFlags & ~(kTwoBitMask << shift)) | ((value & kTwoBitMask) << shift);
    }

    // Transform data.
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_PreviousWorldMatrix;
    AABB m_WorldAABB;
    AABB m_LocalAABB;
    int32_t m_TransformType = 0;

    // Lighting data.
    uint16_t m_LightingWords[2] = {0, 0};
    uint32_t m_LightingPacked = 0x80008000u;
    Vector4f m_LightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f m_LightmapSTDynamic{1.0f, 1.0f, 0.0f, 0.0f};
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    int32_t m_LightingIndex = -1;

    uint32_t m_RendererFlags = 0;

    // Probe state.
    int16_t m_LightProbeProxyVolumeIndex = -1;
    int16_t m_ReflectionProbeIndices[2] = {-1, -1};
    AABB m_ProbeSelectionBounds = AABB::zero;
    int32_t m_ProbeAnchor = 0; // transform instance id

    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;

    ThreadSharedObject* m_SharedGeometry = nullptr;
    int32_t m_SharedGeometryWords[2] = {0, 0};
    // The tetrahedron the last probe interpolation found, the start of the next search.
    int32_t m_LightProbeTetrahedron = -1;

    StaticBatchInfo m_StaticBatchInfo;
    uint32_t m_SortingKey = 0;
    SharedShaderPropertySheet* m_CustomProperties = nullptr;
};
