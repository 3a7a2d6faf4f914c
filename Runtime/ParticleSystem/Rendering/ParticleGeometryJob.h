#pragma once
// The geometry job of a particle renderer: render preparation fills one ParticleGeometryJob and one
// GeometryJobInstruction per visible renderer; the job (GenerateParticleGeometry, on a job thread)
// builds the render attributes and the draw order, derives the per-frame constants and writes the
// vertices of every live particle; the last holder of the particle data destroys it with its nine
// render-shared modules. An index-only instruction writes the shared quad index list.
//
// Thread rules: jobs of one list run in parallel, each writing only its own record, its own
// instruction's memory and its own attributes; they read the particles and modules without locks
// (render preparation keeps the update off them until its fence). The only shared write is the
// reference count of the particle data, decremented atomically with a full barrier.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderAttributes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRendererData.h"

// geometryFlags bits.
constexpr uint32_t kParticleGeometryTilesXMask = 0xFFFu;
constexpr uint32_t kParticleGeometryTilesYShift = 12;
constexpr uint32_t kParticleGeometryUVChannelShift = 24;
constexpr uint32_t kParticleGeometryAnimateUV = 1u << 24;
constexpr uint32_t kParticleGeometryBlendNextFrame = 1u << 25;
constexpr uint32_t kParticleGeometrySheetActive = 1u << 28;
constexpr uint32_t kParticleGeometryFlipActive = 1u << 29;
constexpr uint32_t kParticleGeometryUniformRotation = 1u << 30;
constexpr uint32_t kParticleGeometryLocalSpace = 1u << 31;

// Quads in one index list: 16384 quads reach index 65535.
constexpr uint32_t kParticleMaxQuadsPerIndexList = 16384;
// Index batches of 16-bit mesh particles a job writes at most.
constexpr uint32_t kParticleMaxMeshBatches = 8;

struct GeometryJobInstruction
{
    uint8_t* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t vertexStride = 0;
};

class SharedMeshData;

// One mesh of a mesh-particle job: its triangle indices and its shared data (one reference held by
// the job, given back when the job ends).
struct MeshParticleSource
{
    uint32_t indexCount = 0;
    const uint16_t* indices = nullptr;
    SharedMeshData* meshData = nullptr;
};

// The meshes of a mesh-particle job and its index batches: batch b holds the particles (in draw
// order) before batchEndParticle[b] and ends at vertex batchEndVertex[b] and index batchEndIndex[b]
// (counted from the job's first vertex and index). Indices restart at 0 in every batch.
struct ParticleMeshBatches
{
    uint16_t meshCount = 0;
    uint16_t batchCount = 0;
    uint32_t maxMeshVertexCount = 0;
    uint32_t batchEndParticle[8] = {};
    uint32_t batchEndVertex[8] = {};
    uint32_t batchEndIndex[8] = {};
    MeshParticleSource meshes[4];
};

struct ParticleGeometryJob
{
    Matrix4x4f viewMatrix;
    Matrix4x4f inverseViewMatrix;
    Matrix4x4f systemToWorldMatrix;
    Matrix4x4f systemToViewMatrix;
    Matrix4x4f systemRotationMatrix;
    Vector3f cameraVelocity{0.0f, 0.0f, 0.0f};
    uint32_t geometryFlags = 1u | (1u << kParticleGeometryTilesYShift);
    float depthCoefficients[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // (minimum, maximum) factors per unit depth and terms; a negative maximum means no limit.
    float sizeClampPerspective[2] = {0.0f, -1.0f};
    float sizeClampOrthographic[2] = {0.0f, -1.0f};
    float uvFrameCount = 1.0f;
    float uvTileSize[2] = {1.0f, 1.0f};
    Vector3f quadAxisX{0.0f, 0.0f, 0.0f};
    Vector3f quadAxisY{0.0f, 0.0f, 0.0f};
    // w, then x, y, z.
    float normalBend[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f systemScale{1.0f, 1.0f, 1.0f};
    // The meshes (meshCount 0 for quad render modes) and the batch plan of render preparation,
    // made in draw order; the mesh job closes its batches by the same rule and writes the ends it
    // made here.
    ParticleMeshBatches meshBatches;
    ParticleRendererData rendererData;
    // The particle arrays and the nine render-shared modules, held by one reference.
    ParticleRenderData renderData;
    ParticleRenderAttributes attributes;

    ParticleGeometryJob();
};

struct ParticleGeometryJobList
{
    GeometryJobInstruction* instructions = nullptr;
    ParticleGeometryJob* jobs = nullptr;
};

// The job function: index-only instructions write the quad index list; instructions with vertex
// memory set the job up and write the vertices; every instruction gives the data reference back.
void GenerateParticleGeometry(ParticleGeometryJobList* list, size_t index);
// Frees the list block (made under TempJobAlloc by render preparation).
void FreeParticleGeometryJobList(ParticleGeometryJobList* list);

// Writes the six indices of each of indexCount / 6 quads (base, base+1, base+2, base, base+2,
// base+3 with base = 4k).
void WriteParticleQuadIndices(uint16_t* indexData, uint32_t indexCount);
// The per-job setup: render attributes, camera velocity in view space, sort order, the sheet's
// constants, the quad axes, the normal bend and geometryFlags bits 24 to 29.
void PrepareParticleGeometryJob(ParticleGeometryJob& job);

// The batch rule of mesh particles: a particle whose mesh would reach index 65535 in the current
// batch starts a new one; at the 8th overflow no more particles are written.
struct ParticleMeshBatcher
{
    uint32_t vertexBase = 0;
    uint32_t overflows = 0;
    // False when the particle (with a mesh of `vertexCount` vertices) is not written.
    bool Admit(uint32_t vertexCount)
    {
        if (vertexBase + vertexCount >= 65535u)
        {
            if (++overflows >= kParticleMaxMeshBatches)
                return false;
            vertexBase = 0;
        }
        vertexBase += vertexCount;
        return true;
    }
};

// The billboard quads of render mode 0 for every live particle (16 vertices per block of four; the
// slots past the live count repeat the last drawn particle's quad). kUsePivot adds the pivot terms
// (Facing applies them always); k3DRotation turns corners by three Euler angles.
template <bool kUsePivot, bool k3DRotation>
void GenerateBillboardVertices(uint8_t* vertexData, const ParticleGeometryJob& job);
// The instances write four particles per step in 128-bit vectors for the View, World and Local
// alignments with one rotation angle and stream mask 27, and one particle at a time otherwise.
// Chooses the instance for the job (pivot or three sizes: pivot instances; three rotations: 3D).
void GenerateBillboardGeometry(uint8_t* vertexData, const ParticleGeometryJob& job);
// The same quads written one particle at a time for every case: the same bytes as
// GenerateBillboardGeometry.
void GenerateBillboardGeometryOneByOne(uint8_t* vertexData, const ParticleGeometryJob& job);

// The quad generator of every quad render mode: mode 0 goes to the billboards, modes 1 (stretched
// along the motion seen from the camera), 2 (horizontal) and 3 (vertical) are built here; modes
// 4 and above write nothing. kUsePivot adds the pivot terms. A stretched particle whose side
// direction cannot be found (head and tail on one line through the camera, or a view matrix that
// cannot be inverted) collapses onto its centre; no vertex is ever NaN from that.
template <bool kUsePivot> void GenerateQuadVertices(uint8_t* vertexData, const ParticleGeometryJob& job);
// Chooses the instance for the job (pivot or three sizes: the pivot instance).
void GenerateQuadGeometry(uint8_t* vertexData, const ParticleGeometryJob& job);

// The mesh a particle of this seed draws among n meshes (0 for n of 1 or below); the same for the
// batch plan and the job.
uint32_t PickParticleMesh(uint32_t seed, uint32_t n);
// One particle's copy of a mesh: one vertex per mesh vertex at *vertexCursor in the layout of the
// renderer's effective stream mask (advanced past them). M places the mesh (position, rotation,
// size), N turns its normals and tangents; pivotOffset is added to the mesh positions first. The
// sheet-animated instance (attributes not null, geometryFlags bit 28) maps the texture
// coordinates of the channels in geometryFlags bits 24-27 into the particle's sheet tile.
void GenerateMeshParticleVertices(const MeshParticleSource& mesh, uint32_t particle, const ParticleGeometryJob& job,
                                  const ParticleRenderAttributes* attributes, uint32_t color,
                                  const ParticleRendererData& rendererData, const Matrix4x4f& M,
                                  const Matrix4x4f& N, const Vector3f& pivotOffset,
                                  const ParticleArrays& particles, uint8_t** vertexCursor);
// The mesh job's particle loop (draw order): vertices, indices shifted per batch, and the batch
// ends it wrote. Never writes more than the instruction's vertex and index counts.
void GenerateMeshParticleGeometry(uint8_t* vertexData, uint16_t* indexData, uint32_t vertexCount,
                                  uint32_t indexCount, ParticleGeometryJob& job);

// sin and cos of x radians by the polynomial of the quad generators (turns wrapped into a quarter).
void FastSinCos(float x, float& sine, float& cosine);
// The per-particle random value of a seed and a property constant (wrap-around sum).
inline float ParticleRandom01(uint32_t seed, uint32_t id)
{
    return ParticleRandom01(seed + id);
}
// The Random stream's four values of a particle.
void ComputeParticleRandomStream(uint32_t seed, float agePercent, float out[4]);
