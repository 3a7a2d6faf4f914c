#pragma once
// MeshRenderer: draws the mesh its game object's MeshFilter names (class "MeshRenderer", persistent
// id 23, a renderer of kind 1; serialized after the renderer's fields "m_AdditionalVertexStreams", a
// mesh whose vertex streams are added to the draw). It keeps direct pointers to both meshes while it
// is linked into their user lists, listens to their messages and becomes one render node per
// material, each with a MeshDrawData that pins the meshes' shared records for the draw.
//
// Thread rules: main thread; the draw data is read by the draw code (render thread).
#include <cstdint>
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Meshes/Mesh.h"

class RenderNodeQueue;
struct RenderNodeAddInfo;
struct RenderNodeJobContext;
struct RenderNodeView;
struct DrawBuffersRange;
struct PageCursor;
struct RenderNode;

// The per-node draw record: one reference to each shared record it names (released by Release).
struct MeshDrawData
{
    SharedMeshData* mesh = nullptr;
    SharedMeshData* additionalMesh = nullptr;
    SharedMeshRenderingData* rendering = nullptr;
    SharedMeshRenderingData* additionalRendering = nullptr;
    int32_t rendererInstanceID = 0;
    GfxBuffer* skinBuffer = nullptr;
    GfxBuffer* previousPositionBuffer = nullptr;

    // The buffers for the wanted channels (appending to `out` with append); false when the mesh has
    // no format or no vertices. With previousPositions and a previous skinned buffer, that buffer's
    // positions come as texture-coordinate set 3.
    bool GetMeshBuffers(GfxDevice& device, uint32_t channels, MeshBuffers& out, bool append,
                        bool previousPositions) const;
    // The buffers and the draw range of one sub-mesh (clamped to the last); strips (with a
    // tessellation stage bound) or quads (without) are drawn from their triangle lists.
    bool GetSubMeshBuffers(GfxDevice& device, uint32_t channels, uint32_t subMesh, MeshBuffers& out,
                           DrawBuffersRange& range, bool append, bool previousPositions = false) const;
    // Drops the references through the device (directly when it is null).
    static void Release(GfxDevice* device, void* data);
};

// The draw callback of mesh nodes: one sub-mesh through the device.
void DrawMeshNodeSubMesh(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                         uint32_t channelMask);

class MeshRenderer : public Renderer
{
    SK_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer)
public:
    MeshRenderer(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    void UpdateLocalAABB() override;

    // Re-reads the mesh id and the additional mesh and relinks the user nodes.
    void UpdateCachedMesh();
    void SetMeshID(int32_t meshInstanceID) { m_MeshID = meshInstanceID; }
    int32_t GetMeshID() const { return m_MeshID; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedAdditionalMesh() const { return m_CachedAdditionalMesh; }
    void SetAdditionalVertexStreams(Mesh* mesh);
    int32_t GetAdditionalVertexStreamsInstanceID() const { return m_AdditionalVertexStreams.GetInstanceID(); }
    // The cached mesh's id when the renderer is statically batched, else 0.
    int32_t GetStaticBatchMeshID() const;
    // The node at info.outputIndex (-1 without a mesh): the mesh uploaded when dirty, the common
    // renderer node with its materials, the sort id, the draw data and the callbacks.
    int32_t AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info) override;
    // Appends the node on the main thread; its index, -1 (nothing appended) without a mesh.
    int AddAsRenderNode(RenderNodeQueue& queue);
    // The render node functions of renderer type 1. The job form defers a node whose mesh (or
    // additional mesh) still has to be uploaded or whose materials are not ready.
    static void AddRenderNodesMainThread(RenderNodeJobContext& context);
    static void AddRenderNodesJob(RenderNodeJobContext& context);

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~MeshRenderer() override = default;

private:
    // The mesh part of a node whose common part is filled: draw data from the scratch view. False
    // when no scratch memory can be had.
    bool FillMeshNode(RenderNode& node, PageCursor& scratch);
    void OnMeshChanged(MessageData& data);
    void OnMeshDeleted(MessageData& data);

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedAdditionalMesh = nullptr;
    bool m_NodeFlag = false;
    MeshUserNode m_MeshNode;
    MeshUserNode m_AdditionalMeshNode;
    int32_t m_MeshID = 0;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

void RegisterClass_MeshRenderer();
