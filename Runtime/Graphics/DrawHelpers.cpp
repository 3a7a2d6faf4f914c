/*
 * Turns meshes, trails, procedural geometry and full-screen quads into draw calls on the render
 * device, and prepares the targets and shader values that such draws use. Mesh draws pass from a
 * matrix through a submesh to one buffer range, while trail draws take ranges of a chunk that
 * already lies in the dynamic vertex buffer. Quad drawing works in a unit square, so the caller or
 * ClearWithQuad loads a matching projection first. The device carries the shared state: world
 * matrix, shader properties and wireframe mode are set before a draw, and some helpers put the old
 * values back.
 */
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

const char* const kInstancedProceduralMessage = "Can't do instanced Graphics.DrawProcedural";
const char* const kIndirectProceduralMessage = "Can't do indirect Graphics.DrawProcedural";
const char* const kInvalidProceduralBufferMessage = "Graphics.DrawProcedural with invalid buffer";

namespace
{
constexpr uint32_t kRendererDynamicMeshes = 18;
constexpr uint32_t kTopologyTriangleStrip = 1;
constexpr uint32_t kTopologyQuads = 2;
// Trail runs up to this many nodes keep their ranges on the stack.
constexpr uint32_t kTrailRangesOnStack = 99;

// Either stage being active counts; the answer changes the range that MakeSubMeshDrawRange builds
// for a submesh.
bool IsTessellating(const GfxDevice& device)
{
    return device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
}

void ApplyProperties(GfxDevice& device, const RenderNode& node)
{
    if (node.properties != nullptr)
        device.SetShaderPropertiesShared(*node.properties);
}

DrawBuffersRange TrailRange(const TrailGeometry& trail)
{
    // Describes one trail as a single-instance strip: start 40 with 12 vertices draws vertices 40
    // to 51 of the chunk.
    DrawBuffersRange range;
    range.topology = kTopologyTriangleStrip;
    range.firstVertex = trail.start;
    range.vertexCount = trail.vertexCount;
    range.instanceCount = 1;
    return range;
}

} // namespace

// ---- Meshes

void DrawSubMeshBuffers(GfxDevice& device, const MeshBuffers& buffers, const SharedMeshData& mesh,
                        uint32_t channelMask, int subMeshIndex)
{
    // The test also protects the subtraction below, which would wrap around for an empty list.
    if (mesh.subMeshes.empty())
        return;
    const size_t last = mesh.subMeshes.size() - 1;
    // Out-of-range indices are clamped instead of refused: with 3 submeshes, -1 draws submesh 0
    // and 7 draws submesh 2.
    const size_t index = subMeshIndex < 0 ? 0 : std::min(size_t(subMeshIndex), last);
    const DrawBuffersRange range = MakeSubMeshDrawRange(mesh.subMeshes[index], IsTessellating(device));
    if (range.indexCount == 0)
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                       buffers.declaration, channelMask);
}

void DrawSubMesh(GfxDevice& device, uint32_t channelMask, const SharedMeshData& mesh,
                 const SharedMeshRenderingData& rendering, int subMeshIndex)
{
    MeshBuffers buffers;
    // Nothing is drawn when the buffers for the requested channels cannot be filled.
    if (FillMeshBuffers(device, mesh, rendering, channelMask, buffers))
        DrawSubMeshBuffers(device, buffers, mesh, channelMask, subMeshIndex);
}

void DrawMeshWithMatrix(GfxDevice& device, uint32_t channelMask, const SharedMeshData& mesh,
                        const SharedMeshRenderingData& rendering, const Matrix4x4f& matrix, int subMeshIndex,
                        uint32_t transformType)
{
    // Copied by value, because the next line replaces the matrix inside the device.
    const Matrix4x4f kept = device.GetWorldMatrix();
    device.SetWorldMatrixAndType(matrix, transformType);
    // Here -1 means the whole mesh, so it has to be caught before DrawSubMeshBuffers, which would
    // take it as submesh 0.
    if (subMeshIndex == -1)
    {
        for (size_t i = 0; i < mesh.subMeshes.size(); ++i)
            DrawSubMesh(device, channelMask, mesh, rendering, int(i));
    }
    else
        DrawSubMesh(device, channelMask, mesh, rendering, subMeshIndex);
    // Restores the matrix alone; the transform type passed in above is not put back here.
    device.SetWorldMatrix(kept);
}

void DrawMeshDynamic(GfxDevice& device, uint32_t channelMask, const SharedMeshData& mesh,
                     const SharedMeshRenderingData& rendering)
{
    // Other renderers draw submesh 0 from the mesh's own buffers; the one tested for copies
    // vertices and indices into the dynamic vertex buffer instead.
    if (uint32_t(device.GetRenderer()) != kRendererDynamicMeshes)
    {
        DrawSubMesh(device, channelMask, mesh, rendering, 0);
        return;
    }
    const StreamInfo& stream = mesh.vertexData.GetStream(0);
    const uint32_t vertexCount = mesh.GetVertexCount();
    // The vertex copy below reads stride times count bytes from the stream's offset, so that range
    // must lie inside the vertex data. The sum is made in 64 bits so that large values cannot wrap
    // and pass.
    if (rendering.vertexFormat == nullptr || stream.stride == 0 || vertexCount == 0 ||
        uint64_t(stream.offset) + uint64_t(stream.stride) * vertexCount > mesh.vertexData.GetDataSize())
        return;
    DynamicVBO& vbo = device.GetDynamicVBO();
    const uint32_t indexCount = mesh.GetIndexCount();
    DynamicVBOChunkHandle chunk;
    // When no chunk is available the mesh is not drawn.
    if (!vbo.GetChunk(stream.stride, vertexCount, indexCount, 0, chunk))
        return;
    if (chunk.vertices != nullptr)
        std::memcpy(chunk.vertices, mesh.vertexData.GetDataPtr() + stream.offset,
                    size_t(stream.stride) * vertexCount);
    // Indices are 16-bit, hence two bytes each: 36 indices copy 72 bytes.
    if (chunk.indices != nullptr && indexCount != 0)
        std::memcpy(chunk.indices, mesh.GetIndices(), size_t(indexCount) * 2);
    // The chunk is released with the counts written before it is drawn; nothing may be written to
    // its memory after this.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    vbo.DrawChunk(chunk, channelMask, rendering.vertexFormat->GetVertexDeclaration(device, channelMask));
}

// ---- Render nodes

ChannelInfoArray GetTrailVertexLayout()
{
    // The vertex is 24 bytes in stream 0: three floats of position at 0, four colour bytes at 12
    // and two floats of texture coordinates at 16. Code that fills trail chunks must write the
    // same layout.
    ChannelInfoArray layout = {};
    layout.channels[kVertexChannelPosition] = {0, 0, kVertexFormatFloat, 3};
    layout.channels[kVertexChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
    layout.channels[kVertexChannelTexCoord0] = {0, 16, kVertexFormatFloat, 2};
    return layout;
}

void DrawTrailNodeCallback(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                           uint32_t channelMask)
{
    // The order matters: the index is checked against the count before the node is read, and a
    // node without draw data is skipped.
    if (queue.device == nullptr || nodeIndex >= queue.count || queue.nodes[nodeIndex].drawData == nullptr)
        return;
    GfxDevice& device = *queue.device;
    const RenderNode& node = queue.nodes[nodeIndex];
    const TrailGeometry& trail = *static_cast<const TrailGeometry*>(node.drawData);
    // With an identity world matrix the trail's positions are used as they stand in the chunk.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, 0);
    ApplyProperties(device, node);
    const DrawBuffersRange range = TrailRange(trail);
    // The mask is cut down to the channels a trail vertex has, so the draw does not ask for
    // others.
    device.GetDynamicVBO().DrawChunkRanges(trail.chunk, channelMask & kTrailChannelMask,
                                           device.GetVertexDeclaration(GetTrailVertexLayout()), &range, 1);
}

void DrawTrailNodeRunCallback(const RenderNodeView& queue, const RenderNodeRunEntry* entries, uint32_t count,
                              uint32_t channelMask)
{
    if (queue.device == nullptr || entries == nullptr || count == 0)
        return;
    GfxDevice& device = *queue.device;
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, 0);
    DrawBuffersRange onStack[kTrailRangesOnStack];
    dynamic_array<DrawBuffersRange> onHeap(kMemTempAlloc);
    DrawBuffersRange* ranges = onStack;
    // Up to 99 entries use the stack array; from 100 on the ranges go to a temporary heap array.
    // The size is the entry count, which is enough because an entry adds at most one range.
    if (count > kTrailRangesOnStack)
    {
        onHeap.resize_uninitialized(count);
        ranges = onHeap.data();
    }
    const TrailGeometry* first = nullptr;
    int rangeCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Invalid entries and nodes without a trail are passed over, so rangeCount can end up
        // smaller than count.
        if (entries[i].node >= queue.count)
            continue;
        const RenderNode& node = queue.nodes[entries[i].node];
        const auto* trail = static_cast<const TrailGeometry*>(node.drawData);
        if (trail == nullptr)
            continue;
        // The draw after the loop uses this trail's chunk for all ranges, so the trails of a run
        // must share one chunk.
        first = first != nullptr ? first : trail;
        // One draw follows all these calls, so nodes of a run cannot each be drawn with property
        // values of their own; a run should group nodes whose properties agree.
        ApplyProperties(device, node);
        ranges[rangeCount++] = TrailRange(*trail);
    }
    // No entry had a trail, so there is neither a chunk nor a range to draw.
    if (first == nullptr)
        return;
    device.GetDynamicVBO().DrawChunkRanges(first->chunk, channelMask & kTrailChannelMask,
                                           device.GetVertexDeclaration(GetTrailVertexLayout()), ranges,
                                           rangeCount);
}

// ---- Procedural geometry

bool DrawProcedural(GfxDevice& device, uint32_t topology, int vertexCount, int instanceCount)
{
    // Counts of 0 and 1 pass without instancing support; from 2 on the device must have it.
    SK_REFUSE_IF(instanceCount >= 2 && !GetGraphicsCaps().hasInstancing, false, "%s",
                 kInstancedProceduralMessage);
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    GfxDeviceStats& stats = device.GetFrameStats();
    // For 6 vertices and 3 instances this is 18. An instance count below 1 is counted as one
    // instance.
    const int32_t vertices = vertexCount * std::max(instanceCount, 1);
    stats.Add(GfxDeviceStats::kBatches, 1);
    stats.Add(GfxDeviceStats::kDrawCalls, 1);
    stats.Add(GfxDeviceStats::kPrimitives, vertices);
    stats.Add(GfxDeviceStats::kPrimitivesTotal, vertices);
    stats.Add(GfxDeviceStats::kVertices, vertices);
    return true;
}

bool DrawProceduralIndirect(GfxDevice& device, uint32_t topology, ComputeBufferID arguments, uint32_t offset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The indirect form needs compute support as well as instancing, and both are checked before
    // the buffer id, so the capability error comes first.
    SK_REFUSE_IF(!caps.hasInstancing || !caps.hasComputeShaders, false, "%s", kIndirectProceduralMessage);
    SK_REFUSE_IF(arguments == 0, false, "%s", kInvalidProceduralBufferMessage);
    device.DrawNullGeometryIndirect(topology, arguments, offset);
    // The counts stay in the argument buffer.
    GfxDeviceStats& stats = device.GetFrameStats();
    // The vertex and instance numbers are not known on the CPU, so each counter goes up by just
    // one.
    for (GfxDeviceStats::Counter counter :
         {GfxDeviceStats::kBatches, GfxDeviceStats::kDrawCalls, GfxDeviceStats::kPrimitives,
          GfxDeviceStats::kPrimitivesTotal, GfxDeviceStats::kVertices})
        stats.Add(counter, 1);
    return true;
}

// ---- Clearing and quads

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    // Also runs on an early return, so a draw helper can leave at any point after creating the
    // object. The device is held by reference and must outlive it.
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // Reads the projection and view set above, so it has to follow them.
    SetDeviceCameraClipPlanes(m_Device);
}

void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    // Maps x and y from 0 to 1 onto the whole viewport, whatever its pixel size, so a quad with
    // corners (0, 0) and (1, 1) fills it.
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
}

// Returns true when the device did the clear and false when it was passed to ClearWithQuad.
bool ClearRenderTarget(GfxDevice& device, uint32_t clearFlags, const float color[4], float depth,
                       int32_t stencil)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const RectInt viewport = device.GetViewport();
    const RenderSurfaceBase* target = device.GetActiveRenderColorSurface(0);
    const int32_t mip = device.GetCurrentMipLevel();
    // The target's size is halved once per mip level: 1024 at level 3 is 1024 >> 3 = 128. The
    // shift is capped at 30 because shifting a 32-bit value by 32 or more is undefined, and the
    // size is kept at 1 or more.
    const int32_t shift = mip > 0 ? std::min(mip, 30) : 0;
    const int32_t width = target != nullptr ? std::max(1, target->width >> shift) : viewport.width;
    const int32_t height = target != nullptr ? std::max(1, target->height >> shift) : viewport.height;
    // Without a colour target the viewport is compared with its own size, so just an offset makes
    // the clear partial.
    const bool partial =
        viewport.x != 0 || viewport.y != 0 || viewport.width != width || viewport.height != height;
    // A device clear that ignores the viewport would also wipe the pixels outside it, so a partial
    // clear is drawn as a quad there.
    if ((partial && !caps.clearRespectsViewport) || caps.alwaysClearWithQuad)
    {
        ClearWithQuad(device, clearFlags, color);
        return false;
    }
    device.Clear(clearFlags, color, depth, stencil);
    return true;
}

void ClearWithQuad(GfxDevice& device, uint32_t clearFlags, const float color[4])
{
    const ClearQuadShader* shader = GetEngineServices().clearQuadShader;
    // The low three clear flags pick the pass directly, 0 to 7, so the shader must have exactly 8
    // passes; flags 5 use pass 5. With another shader nothing is drawn.
    if (shader == nullptr || shader->passCount() != 8)
        return;
    // Saves the three matrices that the next line overwrites and restores them when the function
    // ends.
    DeviceMVPMatricesState matrices(device);
    LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
    const uint32_t channels = shader->applyPass(device, int32_t(clearFlags & 7u));
    const bool wireframe = device.GetWireframe();
    // In wireframe mode just the quad's edges would be drawn, so the mode is off for this draw and
    // turned on again afterwards if it was on.
    if (wireframe)
        device.SetWireframe(false);
    device.ImmediateBegin(int32_t(kTopologyQuads), &channels);
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    // The corners cover the unit square of the matrix loaded above, and the depth of 100 equals
    // its far distance.
    device.ImmediateVertex(0.0f, 0.0f, -100.0f);
    device.ImmediateVertex(0.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 0.0f, -100.0f);
    device.ImmediateFlush();
    if (wireframe)
        device.SetWireframe(true);
}

// Draws a white unit square textured with the rectangle. It sets no matrices, so the caller must
// have loaded a projection for 0 to 1, such as LoadFullScreenOrthoMatrix.
void DrawQuadImmediate(GfxDevice& device, const uint32_t* channels, bool flip, const Rectf& rect)
{
    // Flipping swaps the v coordinates and leaves the positions alone: for the rectangle (0, 0, 1,
    // 1) the corners at y 0 then get v 1 and those at y 1 get v 0.
    const float v0 = flip ? rect.y + rect.height : rect.y;
    const float v1 = flip ? rect.y : rect.y + rect.height;
    device.ImmediateBegin(int32_t(kTopologyQuads), channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Colour and texture coordinates are current values that the following vertex picks up, so
    // they must be set before it.
    device.ImmediateTexCoordAll(rect.x, v0, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(rect.x, v1, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(rect.x + rect.width, v1, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(rect.x + rect.width, v0, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateFlush();
}

// ---- Targets and parameters

void SetRenderTargetsFromSurfaces(GfxDevice& device, int colorCount, RenderSurfaceHandle* colors,
                                  RenderSurfaceHandle depth, int mipLevel, int cubemapFace, int depthSlice,
                                  uint32_t flags)
{
    RenderTargetSetup setup;
    // Limits the count to the size of the setup's colour arrays and turns a negative count into 0.
    setup.colorCount = std::clamp(colorCount, 0, kMaxColorRenderTargets);
    for (int i = 0; i < setup.colorCount; ++i)
    {
        // A null array or entry leaves the slot empty, while the slots after it keep their
        // numbers.
        RenderSurfaceBase* surface = colors != nullptr ? colors[i] : nullptr;
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        // The actions move from the surface into the setup and are reset to 0, so they count for
        // one binding. A surface listed twice gets its own actions in the first slot and 0 in the
        // second.
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        // The depth surface's actions are used up in the same way.
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = 0;
        depth->storeAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubemapFace;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    device.SetRenderTargetsWithState(setup);
}

void PrepareStageParameterValues(dynamic_array<uint8_t>& buffer, GpuProgram* outPrograms[kShaderStageCount],
                                 const GpuProgramParameters* outParameters[kShaderStageCount],
                                 const uint8_t* outValues[kShaderStageCount], const StagePrograms& stages,
                                 const ShaderPropertySheet* properties)
{
    // Holds offsets, not addresses, because the buffer is still growing while the stages are
    // added.
    size_t starts[kShaderStageCount];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        outPrograms[stage] = nullptr;
        outParameters[stage] = nullptr;
        // Marks a stage without values. Zero cannot serve, since it is the offset of the first
        // stage in an empty buffer.
        starts[stage] = SIZE_MAX;
        // A stage needs both a program and its parameters; with one missing, all three of its
        // outputs stay null.
        if (stages.programs[stage] == nullptr || stages.parameters[stage] == nullptr)
            continue;
        // Stages are appended one after another: if the first adds 64 bytes to an empty buffer,
        // the next starts at 64. Whatever the buffer held before stays in front. The addresses
        // returned at the end hold until the caller grows or frees the buffer.
        starts[stage] = buffer.size();
        const ShaderPropertySheet* sources[1] = {properties};
        // Without a property sheet the source count is 0, so the null entry in the array is not
        // offered as a source.
        stages.parameters[stage]->PrepareValues(sources, properties != nullptr ? 1 : 0, buffer);
        outPrograms[stage] = stages.programs[stage];
        outParameters[stage] = stages.parameters[stage];
    }
    // The buffer may have moved while it grew: the addresses come from its final place.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        outValues[stage] = starts[stage] != SIZE_MAX ? buffer.data() + starts[stage] : nullptr;
}
