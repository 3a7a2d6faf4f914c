/*
 * Turns visible particle renderers into geometry jobs once per camera view, then draws what those
 * jobs wrote. Preparation groups renderers by kind and vertex stride into batches, gives each
 * renderer a byte range inside its batch's shared chunk and hands the batch to the device, which
 * owns it from then on. The ranges and the chunk handle are kept in the renderer's draw state;
 * adding a render node copies that state, so preparation has to come before node creation. The
 * draw functions work from the copies alone, turning byte offsets back into vertex and index
 * ranges, with trails drawn ahead of quads or meshes.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleRenderPreparation.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderAttributes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSortOrder.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/ThreadSharedObject.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
// Chunk frames are compared on their low 31 bits only; the top bit is ignored on both sides.
constexpr uint32_t kChunkFrameMask = 0x7FFFFFFFu;
constexpr uint32_t kTopologyTriangleList = 0;
constexpr uint32_t kTopologyStrip = 1;
// Material slot whose draw-list elements mean trails; elements of other slots mean the particles
// themselves.
constexpr uint32_t kTrailSlot = 1;

ParticleTrailGeometryHooks gTrailHooks;

// Compares bits, not values: 0.0 and -0.0 count as different, which at worst prepares a renderer
// again, while a matrix holding NaN still equals its own copy.
bool SameBits(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// A chunk counts only in the frame that produced it, so a handle left in a draw state from an
// earlier frame reads as absent and forces new geometry.
bool IsChunkValid(const DynamicVBOChunkHandle& chunk, const DynamicVBO& vbo)
{
    return chunk.id != -1 && (chunk.frame & kChunkFrameMask) == (uint32_t(vbo.GetFrame()) & kChunkFrameMask);
}

// Works for multiples that are not powers of two: 100 with 36 gives 135 / 36 = 3, so 108. A
// multiple of zero returns the value as it is instead of dividing by zero.
uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
}

// One batch of geometry jobs sharing a chunk: its records, instructions and device headers, and
// the renderers whose draw state names the chunk.
struct ParticleJobBatch
{
    enum Kind
    {
        kQuads,
        kMeshes,
        kTrails,
    };
    Kind kind = kQuads;
    uint32_t stride = 0;
    // Copied to a local before scheduling, since the batch may already be freed when the fence is
    // used.
    uint32_t fence = 0;
    std::vector<ParticleGeometryJob> jobs;
    // Instructions and headers run in parallel: entry i of both describes job i, and the job
    // callbacks use one index for all the arrays.
    std::vector<GeometryJobInstruction> instructions;
    std::vector<DynamicGeometryJobHeader> headers;
    std::vector<ParticleTrailJobInput> trails;
    // Holds raw pointers into the jobs and instructions vectors, so it is filled only after the
    // last record has been added.
    ParticleGeometryJobList list;
    std::vector<ParticleSystemRenderer*> targets;
    // Running sizes of the chunk: a renderer's offset is the value before its own geometry is
    // added.
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
    // The largest rounded-up particle count of the quad renderers; it sets the length of the index
    // list they share.
    uint32_t largestQuadCount = 0;

    // Allocation and release must name the same memory label; the release happens through the
    // delete in FreeJobBatch.
    void* operator new(size_t size) { return AllocateWithLabel(size, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__); }
    void operator delete(void* memory) { FreeWithLabel(memory, kMemTempJobAlloc); }
};

// Drops the references PlanMeshBatches acquired. Each pointer is cleared after its release, so
// running this again on the same record releases nothing twice.
void ReleaseMeshReferences(ParticleMeshBatches& batches)
{
    for (uint16_t k = 0; k < batches.meshCount && k < 4; ++k)
        if (batches.meshes[k].meshData != nullptr)
        {
            ThreadSharedObject::Release(batches.meshes[k].meshData, kSharedMeshDataLabel);
            batches.meshes[k].meshData = nullptr;
        }
}

// The header receives the output addresses, which are unknown while the batch is being built, so
// they are copied into the instruction only here, just before the generator reads it.
void RunGeometryJob(void* userData, uint32_t index)
{
    ParticleJobBatch& batch = *static_cast<ParticleJobBatch*>(userData);
    GeometryJobInstruction& instruction = batch.instructions[index];
    const DynamicGeometryJobHeader& header = batch.headers[index];
    instruction.vertexData = header.vertices;
    instruction.indexData = header.indices;
    GenerateParticleGeometry(&batch.list, index);
}

void RunTrailJob(void* userData, uint32_t index)
{
    ParticleJobBatch& batch = *static_cast<ParticleJobBatch*>(userData);
    ParticleTrailJobInput& input = batch.trails[index];
    const DynamicGeometryJobHeader& header = batch.headers[index];
    // The output may be missing, and then nothing is generated, but the render data below is still
    // given back.
    if (gTrailHooks.generate != nullptr && header.vertices != nullptr)
        gTrailHooks.generate(input, header.vertices, header.vertexCount);
    if (input.renderData.particles != nullptr)
    {
        ReleaseParticleRenderData(input.renderData);
        // Clearing the record tells FreeJobBatch that this reference is already gone.
        input.renderData = ParticleRenderData();
    }
}

// Gives back what a job that never ran still holds, then frees the batch.
void FreeJobBatch(void* userData)
{
    ParticleJobBatch* batch = static_cast<ParticleJobBatch*>(userData);
    // Every kind of batch comes through here, including the index-only record of quad batches,
    // which holds nothing. The null checks here and in the two helpers make such empty records
    // harmless.
    for (ParticleGeometryJob& job : batch->jobs)
    {
        if (job.renderData.particles != nullptr)
        {
            ReleaseParticleRenderData(job.renderData);
            job.renderData = ParticleRenderData();
        }
        ReleaseMeshReferences(job.meshBatches);
        FreeParticleRenderAttributes(job.attributes);
    }
    for (ParticleTrailJobInput& input : batch->trails)
        if (input.renderData.particles != nullptr)
        {
            ReleaseParticleRenderData(input.renderData);
            input.renderData = ParticleRenderData();
        }
    delete batch;
}

// Returns the batch of this kind and stride, creating it on first use. Stride is part of the key
// so that every offset in a chunk is a whole number of vertices. The vector stores pointers, so a
// returned reference stays valid while more batches are added.
ParticleJobBatch& FindBatch(std::vector<ParticleJobBatch*>& batches, ParticleJobBatch::Kind kind, uint32_t stride,
                            size_t capacity)
{
    for (ParticleJobBatch* batch : batches)
        if (batch->kind == kind && batch->stride == stride)
            return *batch;
    ParticleJobBatch* batch = new ParticleJobBatch();
    batch->kind = kind;
    batch->stride = stride;
    // Records never move once the list points at them.
    batch->jobs.reserve(capacity + 1);
    // A renderer adds at most one record to a batch, so the renderer count is enough room; the
    // extra place is for the index-only record of a quad batch. Trail batches get no such record.
    batch->instructions.reserve(capacity + 1);
    batch->headers.reserve(capacity + 1);
    if (kind == ParticleJobBatch::kTrails)
        batch->trails.reserve(capacity);
    batches.push_back(batch);
    return *batch;
}

// Adds the same counts to both parallel arrays. The two must grow together, or the job index would
// pair an instruction with another job's header.
void AddInstruction(ParticleJobBatch& batch, uint32_t vertexCount, uint32_t indexCount, uint32_t stride)
{
    GeometryJobInstruction instruction;
    instruction.vertexCount = vertexCount;
    instruction.indexCount = indexCount;
    instruction.vertexStride = stride;
    batch.instructions.push_back(instruction);
    DynamicGeometryJobHeader header;
    header.vertexCount = vertexCount;
    header.indexCount = indexCount;
    header.stride = stride;
    batch.headers.push_back(header);
}

// An odd number of negative axes mirrors the geometry and reverses its triangle winding. (-1, 1,
// 1) and (-1, -1, -1) give true; (-1, -1, 1) is only a half turn and gives false.
bool OddNegativeScale(const Vector3f& scale)
{
    const int negative = (scale.x < 0.0f ? 1 : 0) + (scale.y < 0.0f ? 1 : 0) + (scale.z < 0.0f ? 1 : 0);
    return negative == 1 || negative == 3;
}

// Gives null for a renderer without a game object; callers have to handle a missing system.
ParticleSystem* SystemOf(ParticleSystemRenderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}
} // namespace

// RunTrailJob reads this global when it runs, not when it is scheduled, so the hooks should change
// only while no trail job is pending.
void SetParticleTrailGeometryHooks(const ParticleTrailGeometryHooks& hooks)
{
    gTrailHooks = hooks;
}

const ParticleTrailGeometryHooks& GetParticleTrailGeometryHooks()
{
    return gTrailHooks;
}

// The one place where the derived matrices are computed, so that the inverse and the product
// always match the view and system matrices stored beside them.
void SetGeometryJobMatrices(ParticleGeometryJob& job, const Matrix4x4f& worldToCamera, const Matrix4x4f& systemToWorld,
                            const Matrix4x4f& systemRotation)
{
    job.viewMatrix = worldToCamera;
    job.systemToWorldMatrix = systemToWorld;
    job.systemRotationMatrix = systemRotation;
    // A singular view matrix gives zeros.
    if (!InvertMatrix3DAffine(job.viewMatrix, job.inverseViewMatrix))
        std::memset(job.inverseViewMatrix.m_Data, 0, sizeof(job.inverseViewMatrix.m_Data));
    // Applied right to left: a system-space point goes to world space first and then to view
    // space.
    job.systemToViewMatrix = job.viewMatrix * job.systemToWorldMatrix;
}

void FillGeometryJobFrameData(ParticleSystemRenderer& renderer, ParticleSystem& system,
                              const ParticlePreparationCamera& camera, const Matrix4x4f& worldToCamera,
                              ParticleGeometryJob& job)
{
    const ParticleSystemRuntimeState& state = system.GetState();
    // With the value 1 the particle positions are taken as world space already, so the system
    // matrix is identity; otherwise they are relative to the system.
    const bool world = system.GetSettings().moveWithTransform == 1;
    const Matrix4x4f systemToWorld = world ? Matrix4x4f::identity : state.localToWorld;
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    if (GameObject* gameObject = system.GetGameObjectPtr())
        if (Transform* transform = gameObject->QueryComponent<Transform>())
            rotation = transform->GetRotation();
    // Rotation only, without translation or scale; it stays identity when there is no transform.
    Matrix4x4f systemRotation;
    systemRotation.SetTR(Vector3f(0.0f, 0.0f, 0.0f), rotation);

    const Matrix4x4f toCamera = worldToCamera * systemToWorld;
    // Row 2 of the matrix: its dot product with (x, y, z, 1) is the view-space z of a particle,
    // found without a full transform.
    for (int c = 0; c < 4; ++c)
        job.depthCoefficients[c] = toCamera.Get(2, c);

    const ParticleRendererData& data = renderer.GetData();
    const float width = camera.farPlaneWorldWidth;
    float clamp[2] = {0.0f, 0.0f};
    // Size limits are fractions of the view width. An orthographic view is equally wide at every
    // depth, so the limit is a fixed length.
    if (camera.orthographic)
    {
        clamp[0] = data.minParticleSize * width;
        clamp[1] = data.maxParticleSize * width;
    }
    else
    {
        // In perspective the width grows with distance, so the limit is a factor per unit of
        // view-space z, negative to cancel a negative z. With a far width of 200, a far plane of
        // 100 and a fraction of 0.5 it is -1; at z = -10 that gives 10, half of the 20 units
        // visible there.
        clamp[0] = -(width * data.minParticleSize) / camera.farPlane;
        clamp[1] = -(width * data.maxParticleSize) / camera.farPlane;
    }
    // A far plane of zero makes the division infinite or NaN. The lower limit then falls back to 0
    // and the upper one to -1.
    if (!std::isfinite(clamp[0]))
        clamp[0] = 0.0f;
    if (!std::isfinite(clamp[1]))
        clamp[1] = -1.0f;
    job.sizeClampPerspective[0] = job.sizeClampPerspective[1] = 0.0f;
    job.sizeClampOrthographic[0] = job.sizeClampOrthographic[1] = 0.0f;
    // Only the pair of the active projection is filled; the other stays zero.
    float* target = camera.orthographic ? job.sizeClampOrthographic : job.sizeClampPerspective;
    target[0] = clamp[0];
    target[1] = clamp[1];

    SetGeometryJobMatrices(job, worldToCamera, systemToWorld, systemRotation);
    job.cameraVelocity = camera.velocity;
    job.systemScale = state.particleScale;

    // The low 24 bits of the flags are rebuilt and the top 8 kept. The column count takes the
    // lowest 12 bits and the row count 12 bits from the shift upwards, so larger counts are cut
    // off. Without an enabled sheet the grid is 1 by 1.
    const UVModule& uv = system.GetUVModule();
    if (uv.GetEnabled())
        job.geometryFlags = (job.geometryFlags & 0xFF000000u) | (uint32_t(uv.tilesX) & 0xFFFu) |
                            ((uint32_t(uv.tilesY) & 0xFFFu) << kParticleGeometryTilesYShift);
    else
        job.geometryFlags = (job.geometryFlags & 0xFF000000u) | 1u | (1u << kParticleGeometryTilesYShift);
}

// Decides which meshes the job uses and where its output is cut into draws that 16-bit indices can
// address. The job's matrices must be set already, because the sort uses systemToViewMatrix. Each
// batch end is exclusive and counted from the start of the renderer's geometry, not from the
// previous batch.
void PlanMeshBatches(ParticleSystemRenderer& renderer, ParticleGeometryJob& job, const ParticleArrays& particles)
{
    ParticleMeshBatches& plan = job.meshBatches;
    plan = ParticleMeshBatches();
    const ParticleRendererData& data = renderer.GetData();
    uint16_t m = 0;
    // Counts usable meshes up to the first gap: with slots 0 and 2 filled and slot 1 empty, only
    // slot 0 is used.
    while (m < 4 && data.cachedMeshes[m] != nullptr && data.cachedMeshes[m]->GetVertexCount() != 0)
        ++m;
    plan.meshCount = m;
    for (uint16_t k = 0; k < m; ++k)
    {
        const Mesh& mesh = *data.cachedMeshes[k];
        const dynamic_array<uint16_t>& strip = renderer.GetMeshTriangleList(k);
        // This reference belongs to the job's plan and is given back through ReleaseMeshReferences
        // at the latest when the batch is freed.
        SharedMeshData* shared = mesh.AcquireSharedMeshData();
        MeshParticleSource& source = plan.meshes[k];
        source.meshData = shared;
        if (!strip.empty())
        {
            // Borrowed from the renderer without a copy, so that list must not be resized while
            // the plan is in use.
            source.indices = strip.data();
            source.indexCount = uint32_t(strip.size());
        }
        else
        {
            source.indices = shared->GetIndices();
            source.indexCount = shared->GetIndexCount();
        }
        plan.maxMeshVertexCount = std::max(plan.maxMeshVertexCount, shared->GetVertexCount());
    }
    // The plan walks the particles in the job's draw order (the same sort of the same inputs), so
    // that its batch ends are the ones the job writes: a batch of another order could hold more
    // than 65535 vertices.
    const uint32_t n = uint32_t(particles.GetParticleCount());
    ParticleRenderAttributes order;
    // When nothing is sorted, order stays empty, the walk below uses storage order and freeing it
    // does nothing.
    if (data.sortMode != kParticleSortUnsorted && n != 0 && m != 0)
    {
        AllocateParticleRenderAttributes(order, n, false, false, true);
        Matrix4x4f inverse;
        InvertMatrix3DAffine(job.systemToViewMatrix, inverse);
        SortParticlesForRendering(job.systemToViewMatrix, inverse, particles, data.sortMode, order);
    }
    uint32_t vertices = 0, indices = 0, batchStart = 0;
    bool tooMany = false;
    for (uint32_t p = 0; p < n && m != 0; ++p)
    {
        const uint32_t particle = order.sortOrder != nullptr ? order.sortOrder[p].index : p;
        // The choice depends on the particle's own seed, so it must be looked up by the sorted
        // particle index and not by the position p.
        const uint32_t k = m == 1 ? 0 : PickParticleMesh(particles.randomSeed[particle], m);
        const uint32_t v = plan.meshes[k].meshData->GetVertexCount();
        const uint32_t i = plan.meshes[k].indexCount;
        // Closes the batch before a mesh that would bring it to 65535 vertices or more. With a
        // 24-vertex mesh, 2730 particles make 65520 vertices; the next would make 65544, so the
        // batch ends at particle 2730, which starts the following one.
        if (vertices + v >= batchStart + 65535u)
        {
            plan.batchEndParticle[plan.batchCount] = p;
            plan.batchEndVertex[plan.batchCount] = vertices;
            plan.batchEndIndex[plan.batchCount] = indices;
            ++plan.batchCount;
            batchStart = vertices;
            // The end arrays are full, so the walk stops and the remaining particles, this one
            // included, are left out of the totals.
            if (plan.batchCount >= kParticleMaxMeshBatches)
            {
                tooMany = true;
                break;
            }
        }
        vertices += v;
        indices += i;
    }
    FreeParticleRenderAttributes(order);
    if (!tooMany)
    {
        // Closes the last, partly filled batch. There is room for it, because reaching the batch
        // limit sets tooMany and skips this block.
        plan.batchEndParticle[plan.batchCount] = n;
        plan.batchEndVertex[plan.batchCount] = vertices;
        plan.batchEndIndex[plan.batchCount] = indices;
        ++plan.batchCount;
        return;
    }
    const uint32_t first = plan.meshes[0].meshData->GetVertexCount();
    // Only a figure for the message, based on the first mesh's vertex count. It is raised to at
    // least one above the limit, so that the warning never reports a number within it.
    uint32_t estimate = (first * uint32_t(m) * n) / uint32_t(m);
    if (estimate < kParticleMeshVertexLimit + 1)
        estimate = kParticleMeshVertexLimit + 1;
    char message[160];
    std::snprintf(message, sizeof(message),
                  "Mesh particle system has too many vertices - some particles will be ignored (%zu exceeds limit "
                  "of %d)",
                  size_t(estimate), int(kParticleMeshVertexLimit));
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeWarning, renderer.GetInstanceID());
}

// Works in two passes: the first fills batches and records each renderer's offsets, the second
// schedules every batch and stores the resulting chunk handles. Offsets are relative to the chunk,
// which is why they can be fixed before the chunk exists.
void PrepareParticleRenderers(GfxDevice& device, BaseRenderer* const* renderers, size_t count,
                              const ParticlePreparationCamera& camera, const Matrix4x4f& worldToCamera)
{
    if (renderers == nullptr || count == 0)
        return;
    DynamicVBO& vbo = device.GetDynamicVBO();
    std::vector<ParticleJobBatch*> batches;
    const ParticleTrailGeometryHooks hooks = gTrailHooks;
    const bool trailsAvailable = hooks.vertexCount != nullptr && hooks.generate != nullptr;
    for (size_t r = 0; r < count; ++r)
    {
        if (renderers[r] == nullptr || renderers[r]->GetRendererType() != kParticleRendererType)
            continue;
        ParticleSystemRenderer& renderer =
            static_cast<ParticleSystemRenderer&>(static_cast<Renderer&>(*renderers[r]));
        ParticleRendererDrawState& state = renderer.GetDrawState();
        // The geometry depends on the view, so it is reused only when the chunk is from this frame
        // and the culling mask and both matrices match. A second camera in the same frame prepares
        // the renderer again.
        if (IsChunkValid(state.geometryChunk, vbo) && state.preparedCullingMask == camera.cullingMask &&
            SameBits(state.preparedViewMatrix, worldToCamera) && SameBits(state.preparedClipMatrix, camera.worldToClip))
            continue;
        ParticleSystem* system = SystemOf(renderer);
        ParticleArrays* particles = system != nullptr ? &system->GetParticles() : nullptr;
        const uint32_t n = particles != nullptr ? uint32_t(particles->GetParticleCount()) : 0;
        // The count goes into the draw state even when it is zero, because the draw functions use
        // it to skip a renderer that got no geometry.
        state.particleCount = n;
        state.preparedViewMatrix = worldToCamera;
        state.preparedClipMatrix = camera.worldToClip;
        state.preparedCullingMask = camera.cullingMask;
        // Must run before the stride and the vertex format are read, so that both describe the
        // layout it sets up.
        renderer.BuildParticleVertexFormat();
        const ParticleRendererData& data = renderer.GetData();
        const uint32_t stride = data.vertexStride;
        state.preparedStride = stride;
        state.vertexFormat = renderer.GetVertexFormat();
        state.renderMode = data.renderMode;
        state.oddNegativeScale = system != nullptr && OddNegativeScale(system->GetState().particleScale);
        const bool mesh = data.renderMode == kParticleRenderMesh;
        if (mesh && (data.cachedMeshes[0] == nullptr || data.cachedMeshes[0]->GetVertexCount() == 0))
        {
            // Zero batches make DrawParticleMeshNodes issue no mesh draw for this renderer, and a
            // zero trail count does the same for its trails.
            state.meshBatches.meshCount = 0;
            state.meshBatches.batchCount = 0;
            state.trailVertexCount = 0;
            continue;
        }
        if (n == 0 || system == nullptr)
            continue;

        const bool none = data.renderMode == kParticleRenderNone;
        // Values shared by the trail and the particle job. It holds no render data reference of
        // its own; each job acquires one separately, since each releases its own.
        ParticleGeometryJob frame;
        FillGeometryJobFrameData(renderer, *system, camera, worldToCamera, frame);
        frame.rendererData = data;
        // Changes the job's copy only; the alignment set on the renderer stays as it was.
        if (system->GetShapeModule().alignToDirection)
            frame.rendererData.renderAlignment = kParticleAlignLocal;

        // Trails (material slot 1).
        state.trailVertexCount = 0;
        if (trailsAvailable)
        {
            const uint32_t trailVertices = hooks.vertexCount(*system);
            if (trailVertices != 0)
            {
                ParticleJobBatch& trails = FindBatch(batches, ParticleJobBatch::kTrails, kParticleTrailVertexStride, count);
                ParticleTrailJobInput input;
                input.renderData = system->AcquireRenderData();
                const bool worldSpaceInLocal = system->GetSettings().moveWithTransform != 1;
                input.pointToViewMatrix = frame.systemToViewMatrix;
                input.inverseViewMatrix = frame.inverseViewMatrix;
                input.systemLocalToWorldMatrix = system->GetState().localToWorld;
                input.systemScale = frame.systemScale;
                input.meshRenderMode = mesh;
                input.worldSpaceInLocalSystem = worldSpaceInLocal;
                trails.trails.push_back(input);
                AddInstruction(trails, trailVertices, 0, kParticleTrailVertexStride);
                state.trailVertexCount = trailVertices;
                // The offset is taken before the total grows. Two trails of 100 and 50 vertices
                // start at vertex 0 and vertex 100 of the same chunk. All trail batches share one
                // stride, so no rounding is needed.
                state.trailVertexByteOffset = trails.vertexBytes;
                trails.vertexBytes += kParticleTrailVertexStride * trailVertices;
                // Trail and particle batches keep separate target lists, because one renderer may
                // be in both and then receives two chunk handles.
                trails.targets.push_back(&renderer);
            }
        }
        // This mode draws no particles itself, but the trails above have already been queued.
        if (none)
            continue;

        ParticleJobBatch& batch =
            FindBatch(batches, mesh ? ParticleJobBatch::kMeshes : ParticleJobBatch::kQuads, stride, count);
        batch.jobs.push_back(frame);
        // The reference stays valid because the vector has reserved its full size. Render data is
        // acquired on the stored record, so FreeJobBatch finds it even if the job never runs.
        ParticleGeometryJob& job = batch.jobs.back();
        job.renderData = system->AcquireRenderData();
        if (mesh)
        {
            PlanMeshBatches(renderer, job, *particles);
            const uint16_t b = job.meshBatches.batchCount;
            // Ends accumulate, so those of the last batch are the totals for the whole renderer.
            const uint32_t v = b != 0 ? job.meshBatches.batchEndVertex[b - 1] : 0;
            const uint32_t i = b != 0 ? job.meshBatches.batchEndIndex[b - 1] : 0;
            AddInstruction(batch, v, i, stride);
            // The offset has to be a multiple of the stride, since MakeRange turns it into a
            // vertex number by division.
            state.vertexByteOffset = RoundUp(batch.vertexBytes, stride);
            state.indexOffset = batch.indexBytes;
            // Mesh vertices are drawn under the system's matrix, whereas quads are drawn under
            // identity. The flag below tells the job which space the particles are in.
            state.meshToWorldMatrix = job.systemToWorldMatrix;
            if (system->GetSettings().moveWithTransform != 1)
                job.geometryFlags |= kParticleGeometryLocalSpace;
            else
                job.geometryFlags &= ~kParticleGeometryLocalSpace;
            // Drawing reads the batch count and ends from this copy; the mesh references are
            // released through the job's own record.
            state.meshBatches = job.meshBatches;
            batch.vertexBytes = state.vertexByteOffset + stride * v;
            // Indices take two bytes each.
            batch.indexBytes += 2 * i;
        }
        else
        {
            // Space is reserved for whole groups of four particles, as in the attribute arrays: 5
            // particles reserve 8 quads, or 32 vertices. The draw state keeps the true count, so
            // the padding is not drawn.
            const uint32_t q = RoundUp(n, 4);
            AddInstruction(batch, 4 * q, 0, stride);
            state.vertexByteOffset = RoundUp(batch.vertexBytes, stride);
            // Every quad renderer of the chunk reads the shared index list from its start.
            state.indexOffset = 0;
            batch.vertexBytes = state.vertexByteOffset + stride * 4 * q;
            batch.largestQuadCount = std::max(batch.largestQuadCount, q);
        }
        batch.targets.push_back(&renderer);
    }

    bool scheduled = false;
    for (ParticleJobBatch::Kind kind : {ParticleJobBatch::kMeshes, ParticleJobBatch::kQuads, ParticleJobBatch::kTrails})
        for (ParticleJobBatch* batch : batches)
        {
            if (batch->kind != kind)
                continue;
            if (kind == ParticleJobBatch::kQuads && batch->largestQuadCount != 0)
            {
                // The index-only instruction: the quad index list every quad renderer of the chunk
                // draws from.
                batch->jobs.emplace_back();
                // Added after all the renderers, with no vertices and six indices per quad: a
                // largest count of 8 needs 48, if the cap allows it. Capping is enough because
                // DrawParticleQuadNodes splits longer systems into ranges that each start again at
                // index 0.
                AddInstruction(*batch, 0, std::min(batch->largestQuadCount, kParticleMaxQuadsPerIndexList) * 6, 1);
            }
            // Taken only now that the last record is in place; an earlier address would rely on
            // the vectors never growing again.
            batch->list.instructions = batch->instructions.data();
            batch->list.jobs = batch->jobs.data();
            const int entries = int(batch->headers.size());
            batch->fence = device.AllocateGeometryJobFence();
            const uint32_t fence = batch->fence;
            // Moved out before scheduling because the clean-up may free the batch before the
            // handles are handed out below.
            std::vector<ParticleSystemRenderer*> targets = std::move(batch->targets);
            DynamicVBOChunkHandle chunk;
            device.ScheduleDynamicGeometryJobs(kind == ParticleJobBatch::kTrails ? &RunTrailJob : &RunGeometryJob,
                                               &FreeJobBatch, batch, batch->headers.data(), entries, fence,
                                               kind == ParticleJobBatch::kTrails ? kTopologyStrip
                                                                                 : kTopologyTriangleList,
                                               chunk);
            // The batch belongs to the device now: its clean-up frees it.
            for (ParticleSystemRenderer* target : targets)
            {
                if (kind == ParticleJobBatch::kTrails)
                    target->GetDrawState().trailChunk = chunk;
                else
                    target->GetDrawState().geometryChunk = chunk;
            }
            device.EndGeometryJob(fence);
            scheduled = true;
        }
    // One fence covers all the batches of this call and is stored in the manager; nothing is
    // inserted if no job was scheduled.
    if (scheduled)
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->renderFence = device.InsertCPUFence();
}

// Collects the camera values the preparation needs. A matrix supplied by the caller takes
// precedence over the camera's own; without a camera the remaining fields keep their defaults.
void PrepareParticleRenderersForCamera(BaseRenderer* const* renderers, size_t count,
                                       const RendererCallbackCamera& camera, const Matrix4x4f& worldToCamera)
{
    GfxDevice* device = GetEngineServices().gfxDevice;
    if (device == nullptr || renderers == nullptr || count == 0)
        return;
    // Comes before any particle data is read, since the preparation sizes its output from the live
    // counts and sorts the current positions.
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->SyncJobs(false);
    ParticlePreparationCamera state;
    state.camera = camera.camera;
    state.cullingMask = camera.cullingMask;
    if (camera.worldToClip != nullptr)
        state.worldToClip = *camera.worldToClip;
    if (const Camera* c = camera.camera)
    {
        if (camera.worldToClip == nullptr)
            state.worldToClip = c->GetWorldToClipMatrix();
        state.farPlane = c->GetFar();
        state.farPlaneWorldWidth = c->GetFarPlaneWorldWidth();
        state.orthographic = c->GetOrthographic();
        state.velocity = c->GetVelocity();
    }
    PrepareParticleRenderers(*device, renderers, count, state, worldToCamera);
}

// ---- Render nodes and drawing

int32_t AddParticleRenderNode(ParticleSystemRenderer& renderer, RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    // A negative index means that no node was added, and it is passed on unchanged.
    const int32_t index = renderer.AddRendererToNodeQueue(queue, info);
    if (index < 0)
        return index;
    RenderNode& node = queue.GetNode(index);
    PageCursor& scratch = info.scratch != nullptr ? *info.scratch : queue.GetMainScratch();
    // The size is rounded up to a multiple of 16: 100 bytes would become 112. If the allocation
    // fails, the node gets no draw data here.
    void* memory = PageCursorAllocate(scratch, (sizeof(ParticleRenderNodeData) + 15) & ~size_t(15));
    const ParticleRendererDrawState& state = renderer.GetDrawState();
    if (memory != nullptr)
    {
        ParticleRenderNodeData* data = new (memory) ParticleRenderNodeData();
        // A view matrix that cannot be inverted gives identity, so the node never carries a
        // half-computed matrix.
        if (!InvertMatrix4x4Full(state.preparedViewMatrix, data->cameraToWorld))
            data->cameraToWorld = Matrix4x4f::identity;
        // A copy, so preparing the renderer for another camera later does not change what this
        // node draws.
        data->state = state;
        node.drawData = data;
    }
    // Material slot i is drawn as "sub-mesh" i.
    node.firstSubMesh = 0;
    node.subMeshCount = 0;
    const bool mesh = state.renderMode == kParticleRenderMesh;
    node.drawCallback = mesh ? &DrawParticleMeshNode : &DrawParticleQuadNode;
    node.batchDrawCallback = mesh ? &DrawParticleMeshRun : &DrawParticleQuadRun;
    // Quad nodes of one batch share the frame's chunk of their vertex format. Draw flag bit 0 lets
    // the render loops hand consecutive nodes to the run callback together.
    node.batchKey = mesh ? 1u : uint32_t(renderer.GetData().effectiveStreamMask) * 65536u + 1u;
    node.flags |= 1u;
    node.sortingFudge = renderer.GetData().sortingFudge;
    return index;
}

namespace
{
// Null for an index beyond the list and for a node without draw data; every caller skips such
// nodes.
const ParticleRenderNodeData* NodeData(const RenderNodeView& nodes, uint32_t index)
{
    if (index >= nodes.count)
        return nullptr;
    return static_cast<const ParticleRenderNodeData*>(nodes.nodes[index].drawData);
}

void ApplyNodeProperties(GfxDevice& device, const RenderNode& node)
{
    if (node.properties != nullptr)
        device.SetShaderPropertiesShared(*node.properties);
}

DrawBuffersRange MakeRange(uint32_t stride, uint32_t firstByte, uint32_t vertexCount, uint32_t firstIndexByte,
                           uint32_t indexCount, bool strip)
{
    DrawBuffersRange range;
    range.topology = strip ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
    // Byte 6400 with a stride of 32 is vertex 200. A stride of zero gives vertex 0 instead of a
    // division by zero.
    const uint32_t first = stride != 0 ? firstByte / stride : 0;
    // An indexed draw adds the first vertex to every index, so index lists can start at 0 for each
    // range; a draw without indices starts at that vertex directly.
    if (indexCount != 0)
        range.baseVertex = first;
    else
        range.firstVertex = first;
    range.vertexCount = vertexCount;
    range.firstIndexByte = firstIndexByte;
    range.indexCount = indexCount;
    range.instanceCount = 1;
    return range;
}

// The trails of slot-1 elements: one chunk draw under the identity matrix.
void DrawTrails(GfxDevice& device, const RenderNodeView& nodes, const ParticleDrawListElement* list, uint32_t count,
                uint32_t shaderChannels)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, 0);
    std::vector<DrawBuffersRange> ranges;
    DynamicVBOChunkHandle chunk;
    for (uint32_t e = 0; e < count; ++e)
    {
        if (list[e].materialSlot != kTrailSlot)
            continue;
        const ParticleRenderNodeData* data = NodeData(nodes, list[e].node);
        if (data == nullptr || data->state.particleCount == 0 || data->state.trailVertexCount == 0)
            continue;
        // The first usable element supplies the chunk for the whole draw, so all the trails in one
        // list must have been prepared into the same chunk.
        if (chunk.id == -1)
            chunk = data->state.trailChunk;
        ApplyNodeProperties(device, nodes.nodes[list[e].node]);
        ranges.push_back(MakeRange(kParticleTrailVertexStride, data->state.trailVertexByteOffset,
                                   data->state.trailVertexCount, 0, 0, true));
    }
    if (ranges.empty())
        return;
    device.GetDynamicVBO().DrawChunkRanges(chunk, shaderChannels & kTrailChannelMask,
                                           device.GetVertexDeclaration(GetTrailVertexLayout()), ranges.data(),
                                           int(ranges.size()));
}
} // namespace

// Gathers the quads of all listed nodes into a single draw call with many ranges. The nodes must
// share a chunk and a vertex format, which is what equal batch keys stand for.
void DrawParticleQuadNodes(const RenderNodeView& nodes, const ParticleDrawListElement* list, uint32_t count,
                           uint32_t shaderChannels)
{
    if (nodes.device == nullptr || list == nullptr || count == 0)
        return;
    GfxDevice& device = *nodes.device;
    DrawTrails(device, nodes, list, count, shaderChannels);
    Matrix4x4f identity;
    // Set again after the trails, because the quad draw must not depend on what an earlier draw
    // left behind.
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, 0);
    std::vector<DrawBuffersRange> ranges;
    ranges.reserve(2 * size_t(count));
    DynamicVBOChunkHandle chunk;
    VertexDeclaration* declaration = nullptr;
    const VertexFormat* format = nullptr;
    for (uint32_t e = 0; e < count; ++e)
    {
        if (list[e].materialSlot == kTrailSlot)
            continue;
        const ParticleRenderNodeData* data = NodeData(nodes, list[e].node);
        if (data == nullptr || data->state.renderMode == kParticleRenderNone || data->state.particleCount == 0 ||
            data->state.vertexFormat == nullptr)
            continue;
        const ParticleRendererDrawState& state = data->state;
        // The first drawable element fixes the chunk, format and declaration for every range that
        // follows.
        if (format == nullptr)
        {
            chunk = state.geometryChunk;
            format = state.vertexFormat;
            declaration = const_cast<VertexFormat*>(format)->GetVertexDeclaration(device, shaderChannels);
        }
        ApplyNodeProperties(device, nodes.nodes[list[e].node]);
        uint32_t remaining = state.particleCount;
        uint32_t firstByte = state.vertexByteOffset;
        while (remaining != 0)
        {
            // Six particles give one range of 24 vertices and 36 indices. A system larger than the
            // index list is cut into several ranges, each reading the list from index 0 while the
            // first byte moves on by the vertices already covered.
            const uint32_t t = std::min(remaining, kParticleMaxQuadsPerIndexList);
            ranges.push_back(MakeRange(state.preparedStride, firstByte, 4 * t, 0, 6 * t, false));
            firstByte += 4 * t * state.preparedStride;
            remaining -= t;
        }
    }
    if (ranges.empty() || format == nullptr)
        return;
    device.GetDynamicVBO().DrawChunkRanges(chunk, shaderChannels, declaration, ranges.data(), int(ranges.size()));
}

// Unlike quads, meshes need a world matrix per node, so every batch is a draw call of its own.
void DrawParticleMeshNodes(const RenderNodeView& nodes, const ParticleDrawListElement* list, uint32_t count,
                           uint32_t shaderChannels)
{
    if (nodes.device == nullptr || list == nullptr || count == 0)
        return;
    GfxDevice& device = *nodes.device;
    DrawTrails(device, nodes, list, count, shaderChannels);
    for (uint32_t e = 0; e < count; ++e)
    {
        if (list[e].materialSlot == kTrailSlot)
            continue;
        const ParticleRenderNodeData* data = NodeData(nodes, list[e].node);
        if (data == nullptr || data->state.particleCount == 0 || data->state.vertexFormat == nullptr)
            continue;
        const ParticleRendererDrawState& state = data->state;
        // A mirrored scale selects another matrix type, because its triangles have reversed
        // winding.
        device.SetWorldMatrixAndType(state.meshToWorldMatrix, state.oddNegativeScale ? 4u : 0u);
        ApplyNodeProperties(device, nodes.nodes[list[e].node]);
        VertexDeclaration* declaration =
            const_cast<VertexFormat*>(state.vertexFormat)->GetVertexDeclaration(device, shaderChannels);
        // Starts of the current batch: only the ends are stored, so each start is the end of the
        // batch before it.
        uint32_t previousVertex = 0, previousIndex = 0;
        for (uint16_t b = 0; b < state.meshBatches.batchCount && b < kParticleMaxMeshBatches; ++b)
        {
            const uint32_t endVertex = state.meshBatches.batchEndVertex[b];
            const uint32_t endIndex = state.meshBatches.batchEndIndex[b];
            // A batch may be empty, for instance when the very first mesh is already too large to
            // share one; it is skipped, but the running ends still move on.
            if (endIndex > previousIndex && endVertex > previousVertex)
            {
                // The base vertex is the batch's first vertex, so the 16-bit indices count from
                // the start of the batch. After a first batch of 65520 vertices at offset 0, the
                // second uses base vertex 65520.
                const DrawBuffersRange range =
                    MakeRange(state.preparedStride, state.vertexByteOffset + state.preparedStride * previousVertex,
                              endVertex - previousVertex, state.indexOffset + 2 * previousIndex,
                              endIndex - previousIndex, false);
                device.GetDynamicVBO().DrawChunkRanges(state.geometryChunk, shaderChannels, declaration, &range, 1);
            }
            previousVertex = endVertex;
            previousIndex = endIndex;
        }
    }
}

// Draws a list of one element; the sub-mesh number serves as the material slot, so slot 1 draws
// the node's trails.
void DrawParticleQuadNode(const RenderNodeView& nodes, uint32_t nodeIndex, uint32_t subMesh, uint32_t shaderChannels)
{
    const ParticleDrawListElement element{nodeIndex, subMesh};
    DrawParticleQuadNodes(nodes, &element, 1, shaderChannels);
}

void DrawParticleMeshNode(const RenderNodeView& nodes, uint32_t nodeIndex, uint32_t subMesh, uint32_t shaderChannels)
{
    const ParticleDrawListElement element{nodeIndex, subMesh};
    DrawParticleMeshNodes(nodes, &element, 1, shaderChannels);
}

namespace
{
// Converts a run of queue entries to the draw list both node functions take. The function is a
// template argument, so quads and meshes share this conversion without a pointer passed at run
// time.
template <void (*Draw)(const RenderNodeView&, const ParticleDrawListElement*, uint32_t, uint32_t)>
void DrawParticleRun(const RenderNodeView& nodes, const RenderNodeRun& run, uint32_t shaderChannels)
{
    if (run.entries == nullptr || run.count == 0)
        return;
    std::vector<ParticleDrawListElement> list(run.count);
    for (uint32_t i = 0; i < run.count; ++i)
        list[i] = ParticleDrawListElement{run.entries[i].node, run.entries[i].subMesh};
    Draw(nodes, list.data(), run.count, shaderChannels);
}
} // namespace

void DrawParticleQuadRun(const RenderNodeView& nodes, const RenderNodeRun& run, uint32_t shaderChannels)
{
    DrawParticleRun<&DrawParticleQuadNodes>(nodes, run, shaderChannels);
}

void DrawParticleMeshRun(const RenderNodeView& nodes, const RenderNodeRun& run, uint32_t shaderChannels)
{
    DrawParticleRun<&DrawParticleMeshNodes>(nodes, run, shaderChannels);
}
