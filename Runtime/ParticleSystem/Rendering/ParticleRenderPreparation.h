#pragma once
// Render preparation and drawing of particle renderers (renderer type 7).
//
// Preparation (PrepareParticleRenderers, the type-7 camera callback after the particle jobs are
// completed): for every listed renderer with live particles it fills one geometry job and plans
// its place in one shared dynamic-buffer chunk per batch kind: quads (render modes 0 to 3, one
// chunk per vertex stride, all sharing one index list of at most 16,384 quads written by an
// index-only job), meshes (mode 4, one chunk per vertex stride, 16-bit index batches) and trails
// (24-byte vertices, through the trail geometry hook when one is installed). It schedules each
// batch on the render device, ends it, stores in the renderer what the draw needs
// (ParticleRendererDrawState) and keeps the render fence in the particle manager. A renderer
// already prepared in this frame for the same camera state (chunk of this frame, culling mask,
// view and clip matrices bit for bit) is left as it is.
//
// Drawing: each renderer adds a render node carrying a snapshot of its draw state; the draw
// callbacks read only that snapshot. Material slot 1 draws the trails, every other slot the
// particles: quads in pieces of 16,384 from the shared index list, meshes one draw per batch
// under the system's matrix (inverted winding for an odd count of negative scale axes).
//
// Text (warning): "Mesh particle system has too many vertices - some particles will be ignored
// (%zu exceeds limit of %d)".
//
// Thread rules: main thread (the thread that owns the device); the geometry jobs run on job
// threads between scheduling and the device's end of the batch, which preparation waits for
// before it returns.
#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"

class BaseRenderer;
class Camera;
class GfxDevice;
class ParticleSystem;
class ParticleSystemRenderer;
class RenderNodeQueue;
class VertexFormat;
struct RenderNodeAddInfo;
struct RenderNodeRun;
struct RenderNodeView;
struct RendererCallbackCamera;

// Vertices of 8 batches of 16-bit indices.
constexpr uint32_t kParticleMeshVertexLimit = 8 * 65535;
constexpr uint32_t kParticleTrailVertexStride = 24;

// What a renderer's last preparation made for the draw.
struct ParticleRendererDrawState
{
    DynamicVBOChunkHandle geometryChunk;
    uint32_t vertexByteOffset = 0;
    uint32_t indexOffset = 0;
    uint32_t particleCount = 0;
    Matrix4x4f meshToWorldMatrix = Matrix4x4f::identity;
    ParticleMeshBatches meshBatches;
    Matrix4x4f preparedViewMatrix = Matrix4x4f::identity;
    Matrix4x4f preparedClipMatrix = Matrix4x4f::identity;
    uint32_t preparedCullingMask = 0;
    const VertexFormat* vertexFormat = nullptr;
    uint32_t preparedStride = 0;
    bool oddNegativeScale = false;
    DynamicVBOChunkHandle trailChunk;
    uint32_t trailVertexCount = 0;
    uint32_t trailVertexByteOffset = 0;
    uint32_t renderMode = 0;
};

// A render node's custom data: the draw state and the camera it was queued for.
struct ParticleRenderNodeData
{
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    ParticleRendererDrawState state;
};

// The trail geometry of one system, filled by preparation for the trail hook.
struct ParticleTrailJobInput
{
    // One reference on the arrays and the nine render-shared modules; the hook's job gives it back
    // (ReleaseParticleRenderData).
    ParticleRenderData renderData;
    Matrix4x4f pointToViewMatrix = Matrix4x4f::identity;
    Matrix4x4f inverseViewMatrix = Matrix4x4f::identity;
    Matrix4x4f systemLocalToWorldMatrix = Matrix4x4f::identity;
    Vector3f systemScale{1.0f, 1.0f, 1.0f};
    bool meshRenderMode = false;
    bool worldSpaceInLocalSystem = false;
};

// The trail geometry entry points: the trail vertex count of a system this frame (0: no trail),
// and the job that writes exactly that many 24-byte vertices and gives the input's reference back.
struct ParticleTrailGeometryHooks
{
    uint32_t (*vertexCount)(ParticleSystem& system) = nullptr;
    void (*generate)(ParticleTrailJobInput& input, uint8_t* vertices, uint32_t vertexCount) = nullptr;
};
// Installs the hooks (both null: no trails are prepared).
void SetParticleTrailGeometryHooks(const ParticleTrailGeometryHooks& hooks);
const ParticleTrailGeometryHooks& GetParticleTrailGeometryHooks();

// The camera state of one preparation (what the reuse test compares).
struct ParticlePreparationCamera
{
    const Camera* camera = nullptr;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float farPlane = 1000.0f;
    float farPlaneWorldWidth = 0.0f;
    bool orthographic = false;
    Vector3f velocity{0.0f, 0.0f, 0.0f};
};

// The type-7 camera callback: completes the particle jobs, then prepares.
void PrepareParticleRenderersForCamera(BaseRenderer* const* renderers, size_t count,
                                       const RendererCallbackCamera& camera, const Matrix4x4f& worldToCamera);
// Prepares the renderers for one camera on the given device.
void PrepareParticleRenderers(GfxDevice& device, BaseRenderer* const* renderers, size_t count,
                              const ParticlePreparationCamera& camera, const Matrix4x4f& worldToCamera);

// The camera- and transform-derived fields of one job.
void FillGeometryJobFrameData(ParticleSystemRenderer& renderer, ParticleSystem& system,
                              const ParticlePreparationCamera& camera, const Matrix4x4f& worldToCamera,
                              ParticleGeometryJob& job);
void SetGeometryJobMatrices(ParticleGeometryJob& job, const Matrix4x4f& worldToCamera, const Matrix4x4f& systemToWorld,
                            const Matrix4x4f& systemRotation);
// The meshes of a mesh-mode job (one reference taken on each mesh's shared data) and the batch
// plan in storage order: the vertex and index counts to reserve. Warns when the particles need
// more than kParticleMeshVertexLimit vertices.
void PlanMeshBatches(ParticleSystemRenderer& renderer, ParticleGeometryJob& job, const ParticleArrays& particles);

// The render node of a renderer (the renderer's add-render-node operation); -1 when none is added.
int32_t AddParticleRenderNode(ParticleSystemRenderer& renderer, RenderNodeQueue& queue, const RenderNodeAddInfo& info);

// One element of a draw list: a node and the material slot it is drawn for.
struct ParticleDrawListElement
{
    uint32_t node = 0;
    uint32_t materialSlot = 0;
};
// The batch draws: trails of slot 1 first (one chunk draw), then the particles of the other slots.
void DrawParticleQuadNodes(const RenderNodeView& nodes, const ParticleDrawListElement* list, uint32_t count,
                           uint32_t shaderChannels);
void DrawParticleMeshNodes(const RenderNodeView& nodes, const ParticleDrawListElement* list, uint32_t count,
                           uint32_t shaderChannels);
// The single-node draw callbacks (subMesh is the material slot).
void DrawParticleQuadNode(const RenderNodeView& nodes, uint32_t nodeIndex, uint32_t subMesh, uint32_t shaderChannels);
void DrawParticleMeshNode(const RenderNodeView& nodes, uint32_t nodeIndex, uint32_t subMesh, uint32_t shaderChannels);
// The run callbacks the render loops hand consecutive nodes of one batch to (each entry's
// sub-mesh is its material slot).
void DrawParticleQuadRun(const RenderNodeView& nodes, const RenderNodeRun& run, uint32_t shaderChannels);
void DrawParticleMeshRun(const RenderNodeView& nodes, const RenderNodeRun& run, uint32_t shaderChannels);
