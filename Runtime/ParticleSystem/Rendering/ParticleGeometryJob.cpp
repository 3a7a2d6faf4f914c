/*
 * Turns one job record into vertex or index data on a job thread, then gives back the references
 * that record holds. GenerateParticleGeometry picks the path from which output pointers are set:
 * indices alone need no particle data, while vertices first go through PrepareParticleGeometryJob.
 * The quad and mesh generators then read the constants, axes and flags which that setup stored in
 * the job. Render attributes live only for the vertex step and are freed before the particle data
 * is released.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSortOrder.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

namespace
{
Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// Frees the render attributes on every exit, an exception's included.
struct AttributesScope
{
    // Held by reference, so the destructor sees the arrays that setup allocates after the scope is
    // built.
    ParticleRenderAttributes& attributes;
    ~AttributesScope() { FreeParticleRenderAttributes(attributes); }
};
} // namespace

ParticleGeometryJob::ParticleGeometryJob()
{
    viewMatrix.SetIdentity();
    inverseViewMatrix.SetIdentity();
    systemToWorldMatrix.SetIdentity();
    systemToViewMatrix.SetIdentity();
    systemRotationMatrix.SetIdentity();
}

void WriteParticleQuadIndices(uint16_t* indexData, uint32_t indexCount)
{
    // Rounds down: an indexCount of 14 gives 2 quads, and the last two indices stay unwritten.
    const uint32_t quads = indexCount / 6;
    for (uint32_t k = 0; k < quads; ++k)
    {
        // Fits 16 bits up to k = 16383, where base is 65532 and the last corner 65535. One quad
        // more would wrap to 0, so callers must stay within kParticleMaxQuadsPerIndexList.
        const uint16_t base = uint16_t(4 * k);
        uint16_t* at = indexData + 6 * k;
        at[0] = base;
        at[1] = uint16_t(base + 1);
        at[2] = uint16_t(base + 2);
        at[3] = base;
        at[4] = uint16_t(base + 2);
        at[5] = uint16_t(base + 3);
    }
}

void PrepareParticleGeometryJob(ParticleGeometryJob& job)
{
    const ParticleArrays& particles = *job.renderData.particles;
    const UVModule* uv = job.renderData.uvModule;
    const ParticleRendererData& data = job.rendererData;
    // A sheet of one tile has no frame to choose, so no frame array is requested for it.
    const bool needFrame = uv != nullptr && uv->GetEnabled() && (uv->tilesX > 1 || uv->tilesY > 1);
    AllocateParticleRenderAttributes(job.attributes, particles.GetParticleCount(), needFrame, particles.uses3DSize,
                                     data.sortMode != kParticleSortUnsorted);
    // Overwrites its own input, so a second setup of the same record would rotate the velocity
    // twice.
    job.cameraVelocity = Rotate(job.viewMatrix, job.cameraVelocity);
    if (data.sortMode != kParticleSortUnsorted)
    {
        Matrix4x4f inverse;
        InvertMatrix3DAffine(job.systemToViewMatrix, inverse);
        SortParticlesForRendering(job.systemToViewMatrix, inverse, particles, data.sortMode, job.attributes);
    }
    FillParticleRenderAttributes(job.renderData, particles, job.attributes);

    // Tile counts share the low 24 bits, 12 each. Flags of 0x2004 mean 4 by 2 tiles: 8 frames of
    // size 0.25 by 0.5. The minimum of 1 keeps a zero field from dividing by zero below.
    const uint32_t tilesX = std::max<uint32_t>(job.geometryFlags & kParticleGeometryTilesXMask, 1);
    const uint32_t tilesY = std::max<uint32_t>((job.geometryFlags >> kParticleGeometryTilesYShift) & 0xFFFu, 1);
    job.uvFrameCount = float(tilesX * tilesY);
    job.uvTileSize[0] = 1.0f / float(tilesX);
    job.uvTileSize[1] = 1.0f / float(tilesY);

    if (data.renderMode == kParticleRenderVerticalBillboard)
    {
        const Vector3f v = Rotate(job.viewMatrix, Vector3f(0.0f, 0.0f, 1.0f));
        // Perpendicular to v and level in y. When v points along y this is zero, and the length
        // test then leaves a zero axis instead of dividing by zero.
        Vector3f n(v.z, 0.0f, -v.x);
        const float length = Magnitude(n);
        n = length > 1e-05f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);
        job.quadAxisX = Rotate(job.viewMatrix, n);
        job.quadAxisY = Rotate(job.viewMatrix, Vector3f(0.0f, 1.0f, 0.0f));
    }
    else
    {
        job.quadAxisX = Rotate(job.viewMatrix, Vector3f(-1.0f, 0.0f, 0.0f));
        job.quadAxisY = Rotate(job.viewMatrix, Vector3f(0.0f, 0.0f, 1.0f));
    }

    // normalDirection 0 gives angle 0, so only the w term remains; 1 gives 90 degrees, so the bend
    // lies wholly along the axis.
    const float theta = data.normalDirection * 90.0f * 0.017453292f;
    Vector3f axis(0.0f, 0.0f, 1.0f);
    if (data.renderMode == kParticleRenderHorizontalBillboard || data.renderMode == kParticleRenderVerticalBillboard)
    {
        const Vector3f cross = Cross(job.quadAxisX, job.quadAxisY);
        const float length = Magnitude(cross);
        axis = length > 1e-05f ? Rotate(job.viewMatrix, cross / length) : Vector3f(0.0f, 0.0f, 0.0f);
    }
    const float k = data.renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f;
    job.normalBend[0] = k * std::cos(theta);
    const Vector3f bend = Rotate(job.inverseViewMatrix, axis * std::sin(theta));
    job.normalBend[1] = bend.x;
    job.normalBend[2] = bend.y;
    job.normalBend[3] = bend.z;

    // The sheet animation changes the texture-coordinate channels of its mask.
    uint32_t flags = job.geometryFlags & ~(0x3Fu << kParticleGeometryUVChannelShift);
    // A null or disabled module gives 0 channels, which also guards the uv reads below.
    const uint32_t channels = uv != nullptr && uv->GetEnabled() ? uint32_t(uv->uvChannelMask) & 0xFu : 0u;
    flags |= channels << kParticleGeometryUVChannelShift;
    if (channels != 0 && job.attributes.frame != nullptr)
        flags |= kParticleGeometrySheetActive;
    if (channels != 0 && (uv->flipU > 0.0f || uv->flipV > 0.0f))
        flags |= kParticleGeometryFlipActive;
    job.geometryFlags = flags;
}

void GenerateParticleGeometry(ParticleGeometryJobList* list, size_t index)
{
    const GeometryJobInstruction& instruction = list->instructions[index];
    ParticleGeometryJob& job = list->jobs[index];
    if (instruction.vertexData == nullptr && instruction.indexData != nullptr)
        WriteParticleQuadIndices(instruction.indexData, instruction.indexCount);
    else if (instruction.vertexData != nullptr && job.renderData.particles != nullptr)
    {
        // Must precede the setup, so that attributes are freed even if setup throws halfway.
        AttributesScope scope{job.attributes};
        PrepareParticleGeometryJob(job);
        if (job.meshBatches.meshCount == 0)
            GenerateQuadGeometry(instruction.vertexData, job);
        else
            GenerateMeshParticleGeometry(instruction.vertexData, instruction.indexData, instruction.vertexCount,
                                         instruction.indexCount, job);
    }
    // Runs for index-only and vertex-less instructions too, since their jobs may also hold
    // references.
    if (job.renderData.particles != nullptr)
    {
        for (uint16_t k = 0; k < job.meshBatches.meshCount && k < 4; ++k)
            if (job.meshBatches.meshes[k].meshData != nullptr)
            {
                ThreadSharedObject::Release(job.meshBatches.meshes[k].meshData, kSharedMeshDataLabel);
                job.meshBatches.meshes[k].meshData = nullptr;
            }
        ReleaseParticleRenderData(job.renderData);
        job.renderData = ParticleRenderData();
    }
}

void FreeParticleGeometryJobList(ParticleGeometryJobList* list)
{
    // Only the list pointer is freed; its instructions and jobs get no separate free or destructor
    // call here.
    if (list != nullptr)
        FreeWithLabel(list, kMemTempJobAlloc);
}
