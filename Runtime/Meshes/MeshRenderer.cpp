/*
 * Turns a renderer's mesh into render nodes and later into draw calls. UpdateCachedMesh resolves
 * the mesh ids and links the renderer into the user list of each mesh, whose messages then dirty
 * the bounds or drop the pointers. The main-thread and job walks add nodes, for which FillMeshNode
 * stores a MeshDrawData holding references to the shared mesh records. The job defers renderers
 * that need an upload or a refresh, or whose node it cannot complete. At draw time
 * DrawMeshNodeSubMesh builds the buffer set from that record and issues the draw, and Release
 * gives the references back.
 */
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GarbageCollector.h"
#include <algorithm>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
// Keys the render node callbacks. Both walks also compare it before treating a base renderer as
// one of theirs.
constexpr uint32_t kMeshRendererKind = 1;

// Walks up to the last slot that has a buffer, gaps included: with buffers in slots 0 and 2, used
// is 3 and slot 1 is passed on as well. The count rises only for streams that AppendStream
// accepted.
void AppendSlots(MeshBuffers& out, const SharedMeshRenderingData& rendering, int& appended)
{
    int used = 0;
    for (int s = 0; s < kMaxMeshBufferStreams; ++s)
        if (rendering.streams[s].buffer != nullptr)
            used = s + 1;
    for (int s = 0; s < used; ++s)
        if (out.AppendStream(rendering.streams[s].buffer, rendering.streams[s].stride))
            ++appended;
}
} // namespace

// ---- Draw data

bool MeshDrawData::GetMeshBuffers(GfxDevice& device, uint32_t channels, MeshBuffers& out, bool append,
                                  bool previousPositions) const
{
    // Nothing to draw clears the whole output, in append mode too, so streams gathered by earlier
    // calls are lost on failure.
    if (mesh == nullptr || rendering == nullptr || rendering->vertexFormat == nullptr ||
        mesh->GetVertexCount() == 0)
    {
        out = MeshBuffers();
        return false;
    }
    // A fresh call takes this mesh's index buffer and starts at stream 0. An appending call keeps
    // the caller's index buffer, streams and declaration and only adds streams.
    if (!append)
    {
        out.indexBuffer = rendering->indexBuffer;
        out.streamCount = 0;
    }
    // Remembered so that the skinned buffer replaces this mesh's first stream and not the
    // caller's: with two streams already present, the replacement goes to stream 2.
    const int firstStream = out.streamCount;
    int own = 0;
    AppendSlots(out, *rendering, own);
    // Skinned vertices take the place of stream 0 and keep its stride; the remaining streams still
    // come from the mesh. If the mesh supplied no stream, the skinned buffer is appended instead.
    if (skinBuffer != nullptr)
    {
        if (own == 0)
            out.AppendStream(skinBuffer, rendering->streams[0].stride);
        else
            out.streams[firstStream].buffer = skinBuffer;
    }
    uint32_t available = rendering->vertexFormat->GetAvailableChannels();
    const VertexFormat* second = nullptr;
    if (additionalRendering != nullptr && additionalRendering->vertexFormat != nullptr)
    {
        int extra = 0;
        AppendSlots(out, *additionalRendering, extra);
        // The additional mesh's channels count as available only if at least one of its streams
        // was really added; otherwise the declaration would name data that is not bound.
        if (extra > 0)
        {
            available |= additionalRendering->vertexFormat->GetAvailableChannels();
            second = additionalRendering->vertexFormat;
        }
    }
    // Previous positions: the previous skinned buffer as a stream of its own whose positions are
    // read as texture-coordinate set 3 (a second format; there is none with an additional mesh).
    if (previousPositions && previousPositionBuffer != nullptr && second == nullptr)
    {
        const ChannelInfo& position = rendering->vertexFormat->GetLayout().channels[kVertexChannelPosition];
        // The previous buffer is read with the stride of the stream that holds the current
        // positions, and the layout below reuses their offset, format and dimension, so both
        // buffers must be laid out alike.
        if (position.dimension != 0 && out.AppendStream(previousPositionBuffer, rendering->streams[position.stream].stride))
        {
            ChannelInfoArray layout = {};
            layout.channels[kVertexChannelTexCoord3] = ChannelInfo{0, position.offset, position.format,
                                                                   position.dimension};
            second = GetVertexFormatCache().GetVertexFormat(layout);
        }
    }
    // Runs after the optional streams, because the defaults depend on which requested channels are
    // still missing from the available mask. An appending caller gets neither defaults nor a
    // declaration from this call.
    if (!append)
    {
        AddDefaultVertexStreams(device, out, int(mesh->GetVertexCount()), channels, available);
        out.declaration = rendering->vertexFormat->GetVertexDeclaration(device, channels, second);
    }
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

bool MeshDrawData::GetSubMeshBuffers(GfxDevice& device, uint32_t channels, uint32_t subMesh, MeshBuffers& out,
                                     DrawBuffersRange& range, bool append, bool previousPositions) const
{
    // The order of the tests matters: GetMeshBuffers fails on a null mesh, so the sub-mesh list is
    // read only when the mesh exists.
    if (!GetMeshBuffers(device, channels, out, append, previousPositions) || mesh->subMeshes.empty())
        return false;
    // An index past the end draws the last sub-mesh: index 5 of 3 sub-meshes becomes 2.
    const SubMesh& sub = mesh->subMeshes[std::min<size_t>(subMesh, mesh->subMeshes.size() - 1)];
    // Either tessellation stage being active changes how the range is made, so the shaders must be
    // set on the device before this call.
    const bool tessellated =
        device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
    range = MakeSubMeshDrawRange(sub, tessellated);
    return true;
}

// Gives back the references FillMeshNode took. The record itself lives in page scratch memory and
// is not freed here. With a device the release goes through it; without one the reference is
// dropped directly.
void MeshDrawData::Release(GfxDevice* device, void* data)
{
    MeshDrawData* draw = static_cast<MeshDrawData*>(data);
    if (draw == nullptr)
        return;
    for (ThreadSharedObject* object : {static_cast<ThreadSharedObject*>(draw->mesh),
                                       static_cast<ThreadSharedObject*>(draw->additionalMesh),
                                       static_cast<ThreadSharedObject*>(draw->rendering),
                                       static_cast<ThreadSharedObject*>(draw->additionalRendering)})
        if (device != nullptr)
            device->ReleaseSharedMeshData(object);
        else
            ThreadSharedObject::Release(object, kMemVertexData);
    *draw = MeshDrawData();
}

void DrawMeshNodeSubMesh(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                         uint32_t channelMask)
{
    if (queue.device == nullptr || nodeIndex >= queue.count)
        return;
    const MeshDrawData* data = static_cast<const MeshDrawData*>(queue.nodes[nodeIndex].drawData);
    // A node whose mesh part was not filled has no draw data and draws nothing.
    if (data == nullptr)
        return;
    MeshBuffers buffers;
    DrawBuffersRange range;
    if (!data->GetSubMeshBuffers(*queue.device, channelMask, subMesh, buffers, range, false))
        return;
    // The node's own properties have to reach the device before the draw that uses them.
    if (const ShaderPropertySheet* properties = queue.nodes[nodeIndex].properties)
        queue.device->SetShaderPropertiesShared(*properties);
    queue.device->DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                              buffers.declaration, channelMask);
}

// ---- MeshRenderer

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kMeshRendererKind), m_MeshNode(this), m_AdditionalMeshNode(this)
{
}

void MeshRenderer::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::CleanupBeforeDestroy()
{
    // Both nodes leave the meshes' user lists before the base cleanup, so no mesh can send
    // messages to a renderer that is going away.
    m_MeshNode.Unlink();
    m_AdditionalMeshNode.Unlink();
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    Super::CleanupBeforeDestroy();
}

// Brings the cached pointers and user-list links in line with the current ids. It has to be called
// after SetMeshID, which alone does not relink the renderer.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>(m_MeshID);
    if (mesh != m_CachedMesh)
    {
        // A static batch range names sub-meshes of the old mesh, so it is dropped when that mesh
        // is replaced. The first resolve, from a null pointer, keeps the range the renderer
        // already has.
        if (m_CachedMesh != nullptr)
            SetStaticBatchInfo(0, 0);
        m_CachedMesh = mesh;
        SetBoundsDirty();
        m_MeshNode.Unlink();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
    }
    Mesh* additional = m_AdditionalVertexStreams;
    // The bounds are not dirtied here, because UpdateLocalAABB reads only the main mesh.
    if (additional != m_CachedAdditionalMesh)
    {
        m_CachedAdditionalMesh = additional;
        m_AdditionalMeshNode.Unlink();
        if (additional != nullptr)
            additional->AddObjectUser(m_AdditionalMeshNode);
    }
}

void MeshRenderer::SetAdditionalVertexStreams(Mesh* mesh)
{
    m_AdditionalVertexStreams = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
    {
        m_LocalAABB = AABB::zero;
        return;
    }
    const StaticBatchInfo& batch = GetStaticBatchInfo();
    // Outside a static batch the whole mesh is drawn, so its own box serves. In a batch the mesh
    // is shared, and only this renderer's sub-meshes may count.
    if (batch.subMeshCount == 0)
    {
        m_LocalAABB = m_CachedMesh->GetLocalAABB();
        return;
    }
    const uint32_t subMeshes = m_CachedMesh->GetSubMeshCount();
    MinMaxAABB box;
    box.Init();
    bool any = false;
    // The range is cut off at the mesh's sub-mesh count: first 3 and count 2 on a mesh with 4
    // sub-meshes visits only sub-mesh 3.
    for (uint32_t i = batch.firstSubMesh;
         i < uint32_t(batch.firstSubMesh) + batch.subMeshCount && i < subMeshes; ++i)
    {
        box.Encapsulate(MinMaxAABB(m_CachedMesh->GetSubMesh(i).localAABB));
        any = true;
    }
    // If the range hit no sub-mesh, the box was never grown from its initial state, and a zero box
    // is used instead.
    m_LocalAABB = any ? AABB(box) : AABB::zero;
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    return GetStaticBatchInfo().subMeshCount != 0 && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID()
                                                                             : 0;
}

// Requires a cached mesh; the callers test for it first. On failure the node is untouched and no
// reference has been taken, so the caller only undoes its own work.
bool MeshRenderer::FillMeshNode(RenderNode& node, PageCursor& scratch)
{
    Mesh* mesh = m_CachedMesh;
    // The size is rounded up to a multiple of 8, which keeps the cursor's next allocation aligned:
    // 90 bytes would become 96.
    void* memory = PageCursorAllocate(scratch, (sizeof(MeshDrawData) + 7) & ~size_t(7));
    if (memory == nullptr)
        return false;
    MeshDrawData* draw = new (memory) MeshDrawData();
    // One reference is taken on each shared record. If the main thread edits the mesh afterwards,
    // it unshares first and this node keeps reading the old data.
    draw->mesh = mesh->AcquireSharedMeshData();
    draw->rendering = const_cast<SharedMeshRenderingData*>(&mesh->GetRenderingData());
    draw->rendering->AddRef();
    if (m_CachedAdditionalMesh != nullptr)
    {
        draw->additionalMesh = m_CachedAdditionalMesh->AcquireSharedMeshData();
        draw->additionalRendering =
            const_cast<SharedMeshRenderingData*>(&m_CachedAdditionalMesh->GetRenderingData());
        draw->additionalRendering->AddRef();
    }
    draw->rendererInstanceID = GetInstanceID();
    node.sortID = mesh->GetSortID();
    // The node's pointers borrow the references held by the draw record, so they are valid only
    // until the release callback runs.
    node.mesh = draw->mesh;
    node.meshRendering = draw->rendering;
    node.additionalData = draw->additionalRendering;
    node.drawData = draw;
    node.drawCallback = &DrawMeshNodeSubMesh;
    node.releaseCallback = &MeshDrawData::Release;
    // Bit 0 is set when m_NodeFlag is off and bit 1 when the renderer is not in a static batch:
    // flag off and unbatched gives 3, flag on and batched gives 0.
    node.flags = (m_NodeFlag ? 0u : 1u) | (GetStaticBatchInfo().subMeshCount == 0 ? 2u : 0u);
    return true;
}

int32_t MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return -1;
    // Uploads come before the node is filled, because the node takes its reference to the
    // rendering record as it stands at that moment.
    if (mesh->IsDirty())
        mesh->UploadMeshData();
    if (m_CachedAdditionalMesh != nullptr && m_CachedAdditionalMesh->IsDirty())
        m_CachedAdditionalMesh->UploadMeshData();
    const int32_t index = AddRendererToNodeQueue(queue, info);
    PageCursor& scratch = info.scratch != nullptr ? *info.scratch : queue.GetMainScratch();
    FillMeshNode(queue.GetNode(index), scratch);
    return index;
}

int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue)
{
    // Tested before the queue grows, so a renderer without a mesh leaves no empty node behind.
    if (m_CachedMesh == nullptr)
        return -1;
    queue.GetNodes().emplace_back();
    RenderNodeAddInfo info;
    info.renderer = this;
    // Points at the node just appended: a queue that held 7 nodes writes to index 7.
    info.outputIndex = int32_t(queue.GetNodes().size() - 1);
    return AddAsRenderNode(queue, info);
}

void MeshRenderer::AddRenderNodesMainThread(RenderNodeJobContext& context)
{
    // The same walk as the default one: every node through the virtual add.
    RenderNodePrepareData& prepare = *context.prepare;
    while (context.cursor < context.end)
    {
        BaseRenderer* base = context.GetSceneNode().renderer;
        // Stops at the first renderer of another kind and leaves the cursor on it, so that the
        // caller can continue from there.
        if (base == nullptr || base->GetRendererType() != kMeshRendererKind)
            break;
        if ((prepare.flags & kPrepareShadowCastersOnly) == 0 || base->GetCastShadows() != 0)
        {
            RenderNodeAddInfo info;
            info.renderer = base;
            info.lodFade = context.GetLODFade();
            info.outputIndex = context.outputIndex;
            info.scratch = &context.scratch;
            info.lighting = &prepare.lighting;
            info.prepareFlags = prepare.flags;
            const int32_t written = base->AddAsRenderNode(*prepare.queue, info);
            // A result of -1 leaves the output index alone, and the next renderer uses the same
            // slot.
            if (written >= 0)
                context.outputIndex = written + 1;
        }
        ++context.cursor;
    }
}

void MeshRenderer::AddRenderNodesJob(RenderNodeJobContext& context)
{
    RenderNodePrepareData& prepare = *context.prepare;
    while (context.cursor < context.end)
    {
        BaseRenderer* base = context.GetSceneNode().renderer;
        if (base == nullptr || base->GetRendererType() != kMeshRendererKind)
            break;
        // The kind test above is what makes this downcast valid.
        MeshRenderer& renderer = static_cast<MeshRenderer&>(static_cast<Renderer&>(*base));
        const bool skip =
            renderer.m_CachedMesh == nullptr ||
            ((prepare.flags & kPrepareShadowCastersOnly) != 0 && renderer.GetCastShadows() == 0);
        if (skip)
        {
            ++context.cursor;
            continue;
        }
        // Uploads and transform refreshes are main-thread work.
        if (renderer.m_CachedMesh->IsDirty() ||
            (renderer.m_CachedAdditionalMesh != nullptr && renderer.m_CachedAdditionalMesh->IsDirty()) ||
            renderer.IsTransformDirty() || renderer.IsBoundsDirty())
        {
            // Deferring moves the cursor but not the output index, so no slot is used up: if the
            // second of three renderers is deferred, the first and third fill neighbouring slots.
            RenderNodeQueue::DeferNode(context);
            ++context.cursor;
            continue;
        }
        RenderNode& node = context.outputNodes[context.outputIndex];
        // The slot may still hold the remains of a renderer that was deferred after partial
        // filling, so it starts from a blank node.
        node = RenderNode();
        renderer.FillRenderNode(node, context.GetLODFade());
        if (!renderer.TryGatherMaterials(node, context.scratch))
        {
            // FillRenderNode has already put shared data in the node. Since the node is abandoned,
            // its reference is dropped here, and the pointer is cleared so that it cannot be
            // released again.
            ThreadSharedObject::Release(node.sharedData, kMemRenderer);
            node.sharedData = nullptr;
            RenderNodeQueue::DeferNode(context);
            ++context.cursor;
            continue;
        }
        if ((prepare.flags & kPrepareFillLighting) != 0)
            renderer.SetupProbes(node, prepare.lighting, &context.scratch);
        if (!renderer.FillMeshNode(node, context.scratch))
        {
            // By now the gathered materials hold references as well. They are released before the
            // node is blanked, because the blank node no longer knows them.
            for (int32_t i = 0; i < node.materialCount; ++i)
                ThreadSharedObject::Release(node.materials[i].sharedMaterial, kMemMaterial);
            ThreadSharedObject::Release(node.sharedData, kMemRenderer);
            node = RenderNode();
            RenderNodeQueue::DeferNode(context);
            ++context.cursor;
            continue;
        }
        // Only a completely filled node claims its slot.
        ++context.outputIndex;
        ++context.cursor;
    }
}

void MeshRenderer::OnMeshChanged(MessageData&)
{
    SetBoundsDirty();
}

void MeshRenderer::OnMeshDeleted(MessageData&)
{
    // With no cached mesh the bounds become zero and adding a node returns -1, until
    // UpdateCachedMesh resolves a mesh again.
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    SetBoundsDirty();
}

template <class TransferFunction> void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The main mesh is not transferred here; the mesh filter stores it and hands over its id.
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", kMetaHidden);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

namespace
{
// While assets are unloaded: a mesh renderer reaches its game object (when persistent), its
// materials, its probe anchor and its additional vertex streams; its static batch root and light
// probe volume override are not followed.
void MarkMeshRendererDependencies(Object& object, GarbageCollectorState& state)
{
    const MeshRenderer& renderer = static_cast<const MeshRenderer&>(object);
    if (renderer.IsPersistent())
        renderer.MarkDependencies(state);
    for (const PPtr<Material>& material : renderer.GetMaterials())
        MarkDependencyInstanceID(material.GetInstanceID(), state);
    MarkDependencyInstanceID(renderer.GetProbeAnchorInstanceID(), state);
    // The main mesh is not marked in this walk; the mesh filter's walk does that.
    MarkDependencyInstanceID(renderer.GetAdditionalVertexStreamsInstanceID(), state);
}
} // namespace

void MeshRenderer::InitializeClass()
{
    SetUnloadDependencyWalk(ClassID::MeshRenderer, &MarkMeshRendererDependencies);
    MessageHandler& handler = GetMessageHandler();
    // A change of the geometry and a change of the bounds share one handler, as both only require
    // the bounds to be worked out again.
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnDidModifyMesh,
                                    &MessageMemberCallback<MeshRenderer, &MeshRenderer::OnMeshChanged>,
                                    nullptr);
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnDidModifyMeshBounds,
                                    &MessageMemberCallback<MeshRenderer, &MeshRenderer::OnMeshChanged>,
                                    nullptr);
    RegisterRenderNodeCallbacks(kMeshRendererKind, &MeshRenderer::AddRenderNodesMainThread,
                                &MeshRenderer::AddRenderNodesJob);
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnDidModifyMeshDelete,
                                    &MessageMemberCallback<MeshRenderer, &MeshRenderer::OnMeshDeleted>,
                                    kOnDidModifyMeshDelete.parameterType);
}

void MeshRenderer::CleanupClass()
{
    // Both registrations hold pointers to functions of this class, so they are withdrawn together
    // when the class is cleaned up.
    SetUnloadDependencyWalk(ClassID::MeshRenderer, nullptr);
    UnregisterRenderNodeCallbacks(kMeshRendererKind);
}

void RegisterClass_MeshRenderer()
{
    RegisterObjectClass<MeshRenderer>(ClassID::MeshRenderer,
                                      {&MeshRenderer::InitializeClass, nullptr, &MeshRenderer::CleanupClass});
}
