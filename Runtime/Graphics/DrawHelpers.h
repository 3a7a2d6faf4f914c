#pragma once
// The small layer between renderers and the render device: one draw of a mesh's sub-mesh (or of
// every sub-mesh under a temporary world matrix), the draw callbacks of trail render nodes (those
// of mesh nodes belong to the mesh renderers, MeshRenderer.h), geometry without vertex buffers (procedural
// draws), clearing the bound target (with a shaded quad where the device cannot clear just the viewport), an
// immediate-mode textured quad, binding render targets from surface lists and preparing the parameter values
// of a pass's stages.
//
// Texts (errors without an object): "Can't do instanced Graphics.DrawProcedural", "Can't do
// indirect Graphics.DrawProcedural", "Graphics.DrawProcedural with invalid buffer".
//
// Thread rules: the thread that uses the device.
#include <cstdint>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Shaders/ClearQuadShader.h"

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;

extern const char* const kInstancedProceduralMessage;     // "Can't do instanced Graphics.DrawProcedural"
extern const char* const kIndirectProceduralMessage;      // "Can't do indirect Graphics.DrawProcedural"
extern const char* const kInvalidProceduralBufferMessage; // "Graphics.DrawProcedural with invalid buffer"

// ---- Meshes
// A mesh is its shared CPU record (sub-meshes, vertices, 16-bit indices) with its device record
// (buffers and vertex format); the buffers for a channel mask come from FillMeshBuffers.

// The sub-mesh index is clamped to the last sub-mesh; it is drawn as patches when a hull or domain
// program is bound; a range without indices draws nothing.
void DrawSubMeshBuffers(GfxDevice& device, const MeshBuffers& buffers, const SharedMeshData& mesh,
                        uint32_t channelMask, int subMeshIndex);
// Nothing when the mesh has no vertex format or no vertices.
void DrawSubMesh(GfxDevice& device, uint32_t channelMask, const SharedMeshData& mesh,
                 const SharedMeshRenderingData& rendering, int subMeshIndex);
// Draws under the matrix (sub-mesh -1: every sub-mesh in order) and restores the device's world
// matrix afterwards.
void DrawMeshWithMatrix(GfxDevice& device, uint32_t channelMask, const SharedMeshData& mesh,
                        const SharedMeshRenderingData& rendering, const Matrix4x4f& matrix, int subMeshIndex,
                        uint32_t transformType = 1);
// Sub-mesh 0; on renderer code 18 the whole mesh (its first vertex stream and every index) through
// the dynamic vertex buffer instead.
void DrawMeshDynamic(GfxDevice& device, uint32_t channelMask, const SharedMeshData& mesh,
                     const SharedMeshRenderingData& rendering);

// ---- Render nodes

// A trail renderer's geometry (a node's `drawData`): its chunk of the dynamic vertex buffer, the
// first vertex of the trail in it and the vertex count.
struct TrailGeometry
{
    DynamicVBOChunkHandle chunk;
    uint32_t start = 0;
    uint32_t vertexCount = 0;
};
// The trail vertex layout: position (3 floats), colour (4 bytes), texture coordinate 0 (2 floats).
constexpr uint32_t kTrailChannelMask = 13;
constexpr uint32_t kTrailVertexStride = 24;
ChannelInfoArray GetTrailVertexLayout();
// One trail: identity world matrix, its property block, one strip range of its chunk.
void DrawTrailNodeCallback(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                           uint32_t channelMask);
// A run of trails: one chunk draw (the first node's chunk) with one range per node; the property
// block applied last is in effect.
void DrawTrailNodeRunCallback(const RenderNodeView& queue, const RenderNodeRunEntry* entries, uint32_t count,
                              uint32_t channelMask);

// ---- Procedural geometry

// Two or more instances need instancing support; refused (false) otherwise.
bool DrawProcedural(GfxDevice& device, uint32_t topology, int vertexCount, int instanceCount);
// Needs instancing and compute shaders, and an argument buffer.
bool DrawProceduralIndirect(GfxDevice& device, uint32_t topology, ComputeBufferID arguments, uint32_t offset);

// ---- Clearing and quads

// A quad clear where the viewport does not cover the bound target at its mip level and the device
// cannot clear just the viewport (or always asks for quads); else the device's clear. True when the
// device cleared.
bool ClearRenderTarget(GfxDevice& device, uint32_t clearFlags, const float color[4], float depth,
                       int32_t stencil);
// A full-screen quad in the clear colour through the clear shader's pass (nothing unless it has
// eight passes); the matrices and the wireframe state are restored afterwards.
void ClearWithQuad(GfxDevice& device, uint32_t clearFlags, const float color[4]);
// An immediate-mode quad over 0..1 at z 0.1 with texture coordinates from the rectangle (v swapped
// when flipped).
void DrawQuadImmediate(GfxDevice& device, const uint32_t* channels, bool flip, const Rectf& rect);
// The orthographic projection over 0..1 in x and y with an identity view.
void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane);

// Saves the device's world, view and projection matrices and restores them when it ends.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// ---- Targets and parameters

// Binds up to eight colour surfaces and the depth surface; each surface's pending load and store
// actions move into the setup (and are cleared on the surface), so they apply to this binding only.
void SetRenderTargetsFromSurfaces(GfxDevice& device, int colorCount, RenderSurfaceHandle* colors,
                                  RenderSurfaceHandle depth, int mipLevel, int cubemapFace, int depthSlice,
                                  uint32_t flags);

// The programs of a pass's six stages (null where a stage has none) with their parameters.
struct StagePrograms
{
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
};
// Writes each stage's parameter values from the properties into the buffer, one after another, and
// answers the programs, parameters and value addresses (computed from the buffer's final address:
// it may move while it grows). Stages without a program get null entries.
void PrepareStageParameterValues(dynamic_array<uint8_t>& buffer, GpuProgram* outPrograms[kShaderStageCount],
                                 const GpuProgramParameters* outParameters[kShaderStageCount],
                                 const uint8_t* outValues[kShaderStageCount], const StagePrograms& stages,
                                 const ShaderPropertySheet* properties);
