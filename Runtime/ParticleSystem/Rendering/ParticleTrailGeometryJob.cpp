/*
 * Turns each particle's stored trail points into a camera-facing ribbon in one vertex buffer and
 * plugs that work into render preparation through two hooks. One hook reports the vertex count;
 * the other builds a single job on the stack and runs it at once through the same function that
 * serves the job lists. The writer lets BuildLineStrip lay out a ribbon at one width, then narrows
 * and colours its vertex pairs from the trail module's curves. The job function fills the rest of
 * the buffer and releases the particle data, so a job's render data is spent after one run.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleTrailGeometryJob.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Graphics/LineParameters.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleColorPass.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleSpeedRange.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

namespace
{
// Points per ribbon kept on the stack; longer trails allocate their point list.
constexpr uint32_t kStackTrailPoints = 166;

// a (x) b of the trail colours: floor(a * (b + 1) / 256) per channel.
ColorRGBA32 TrailProduct(ColorRGBA32 a, ColorRGBA32 b)
{
    // Operand order matters because the rounding is not symmetric: a = 128 with b = 1 gives 1,
    // while a = 1 with b = 128 gives 0. White on either side leaves the other colour unchanged.
    return MultiplyColorsFast(b, a);
}

float TrailWidthFactor(const ParticleTrailGeometryJob& job, const ParticleRecord& particle, bool uses3DSize)
{
    if (!job.sizeAffectsWidth)
        return 1.0f;
    const ParticleRenderData& modules = job.renderData;
    // The modules work on this copy, so the particle's stored size stays as it is; size by speed
    // multiplies what the size module left.
    float size[3] = {particle.size[0], particle.size[1], particle.size[2]};
    if (modules.sizeModule != nullptr && modules.sizeModule->GetEnabled())
        modules.sizeModule->ApplySingle(particle, uses3DSize, size);
    if (modules.sizeBySpeedModule != nullptr && modules.sizeBySpeedModule->GetEnabled())
        modules.sizeBySpeedModule->ApplySingle(particle, uses3DSize, size);
    if (!uses3DSize)
        return size[0];
    // Sizes (1, 4, 16) give cbrt(64) = 4 for meshes, but sqrt(1 * 4) = 2 otherwise, where the
    // third size has no effect.
    if (job.meshRenderMode)
        return std::pow(size[0] * size[1] * size[2], 0.33333334f);
    return std::sqrt(size[0] * size[1]);
}

ColorRGBA32 TrailParticleColor(const ParticleTrailGeometryJob& job, const ParticleRecord& particle)
{
    // White is neutral in TrailProduct, so the lifetime colour then passes through unchanged.
    if (!job.inheritParticleColor)
        return ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 color;
    color.SetUInt32(particle.color);
    const ParticleRenderData& modules = job.renderData;
    if (modules.colorModule != nullptr && modules.colorModule->GetEnabled())
        modules.colorModule->ApplySingle(particle, color);
    if (modules.colorBySpeedModule != nullptr && modules.colorBySpeedModule->GetEnabled())
        modules.colorBySpeedModule->ApplySingle(particle, color);
    return color;
}
} // namespace

uint32_t WriteParticleTrailVertices(const ParticleTrailGeometryJob& job, TrailVertex* out,
                                    uint32_t vertexCapacity)
{
    const ParticleArrays* particlesPointer = job.renderData.particles;
    const TrailModule* trail = job.renderData.trailModule;
    if (particlesPointer == nullptr || trail == nullptr || out == nullptr || !particlesPointer->usesTrails)
        return 0;
    const ParticleArrays& particles = *particlesPointer;
    const ParticleTrails& trails = particles.trails;
    const uint32_t ring = trails.pointsPerParticle;
    // The two arrays may differ in length; only particles present in both are read.
    const size_t count = std::min(particles.GetParticleCount(), trails.count.size());
    if (ring == 0 || count == 0)
        return 0;

    // The absolute value keeps pow away from a negative base, which would give NaN for a mirrored
    // system: scale (-2, 2, 2) yields 2.
    const float meanScale =
        std::pow(std::fabs(job.systemScale.x * job.systemScale.y * job.systemScale.z), 0.33333334f);
    Vector3f stackPoints[kStackTrailPoints];
    Vector3f* points = stackPoints;
    // A full ring needs one extra slot for the leading point, so rings of up to 165 points stay on
    // the stack.
    if (ring + 1 > kStackTrailPoints)
        points = static_cast<Vector3f*>(SK_MALLOC_ALIGNED(kMemTempAlloc, sizeof(Vector3f) * (ring + 1), 16));

    // The strip builder draws at the particle's width; the width curve and colours are applied to
    // each pair of vertices afterwards.
    LineParameters look(kMemTempAlloc);
    look.textureMode =
        trail->textureMode == kParticleTrailTextureTile ? kLineTextureTile : kLineTextureStretch;

    uint32_t written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t c = trails.count[i];
        if (c <= 0)
            continue;
        // Clamping to the ring keeps a larger count from reading the same slots twice. With c = 3
        // and a ring of 8, n is 4 and the ribbon takes 10 vertices.
        const uint32_t n = uint32_t(std::min<int32_t>(c, int32_t(ring))) + 1;
        const uint32_t ribbon = 2 * n + 2;
        // Because written never exceeds the capacity, this subtraction cannot wrap, as adding to
        // written might. The first ribbon that does not fit ends the loop, even if a later one is
        // shorter.
        if (vertexCapacity - written < ribbon)
            break;

        // Entry 0 leads; entries 1 .. n - 1 are the stored points from newest to oldest.
        for (uint32_t k = 0; k + 1 < n; ++k)
        {
            // The start slot holds the oldest point and the ring wraps: with ring 4, start 3 and
            // three points, slots 3, 0 and 1 go to entries 3, 2 and 1.
            const ParticleTrailPoint& stored =
                trails.points[i * ring + (uint32_t(trails.start[i]) + k) % ring];
            points[n - 1 - k] = Vector3f(stored.values[0], stored.values[1], stored.values[2]);
        }
        ParticleRecord particle;
        CopyParticleToRecord(particles, &particle, 1, i);
        // Entry 1 exists here, since particles without stored points were skipped and n is at
        // least 2.
        if (job.worldSpaceInLocalSystem && particles.agePercent[i] > 100.0f)
            points[0] = points[1];
        else if (job.worldSpaceInLocalSystem)
            points[0] = job.systemLocalToWorldMatrix.MultiplyPoint3(particle.position);
        else
            points[0] = particle.position;

        // Separate offsets on the one particle seed keep the width and the two colour curves from
        // sharing a random value.
        const uint32_t seed = particle.randomSeed;
        const float rWidth = ParticleRandom01(seed + kParticleRandomTrailWidth);
        const float rLifetime = ParticleRandom01(seed + kParticleRandomTrailLifetimeColor);
        const float rTrail = ParticleRandom01(seed + kParticleRandomTrailColor);
        const float age = ParticleRecordNormalizedAge(particle);
        // This colour is constant along the ribbon, so it is evaluated once here and multiplied
        // into each point's colour below.
        const ColorRGBA32 lifeColor = TrailProduct(TrailParticleColor(job, particle),
                                                   trail->colorOverLifetime.Evaluate(age, rLifetime));
        look.widthMultiplier = meanScale * TrailWidthFactor(job, particle, particles.uses3DSize);

        // One vertex is left free in front for the duplicate that joins this ribbon to the
        // previous one.
        TrailVertex* const first = out + written + 1;
        TrailVertex* cursor = first;
        BuildLineStrip(cursor, look, job.pointToViewMatrix, job.inverseViewMatrix, points, int32_t(n));
        // Any other vertex count drops the ribbon. As written has not moved, the next ribbon
        // reuses the same space.
        if (cursor != first + 2 * n)
            continue;
        // In tiling mode the last point's u is the ribbon's length.
        const float length = first[2 * n - 1].u;
        for (uint32_t k = 0; k < n; ++k)
        {
            TrailVertex& a = first[2 * k];
            TrailVertex& b = first[2 * k + 1];
            // Tiled u is a distance, so it is divided by the length: u = 1 on a ribbon of length 4
            // gives t = 0.25. A ribbon of no length uses t = 0.
            float t = look.textureMode == kLineTextureTile ? (length > 0.0f ? a.u / length : 0.0f) : a.u;
            // Written so that a NaN fails the first comparison and becomes 0.
            t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
            const float width = trail->widthOverTrail.Evaluate(t, rWidth);
            const ColorRGBA32 color = TrailProduct(trail->colorOverTrail.Evaluate(t, rTrail), lifeColor);
            // The pair lies symmetric around the point: scale both offsets by the width curve.
            const float cx = (a.x + b.x) * 0.5f, cy = (a.y + b.y) * 0.5f, cz = (a.z + b.z) * 0.5f;
            // With a.x = 2, b.x = 6 and width 0.5, the centre is 4 and the pair moves to 3 and 5.
            a.x = cx + (a.x - cx) * width;
            a.y = cy + (a.y - cy) * width;
            a.z = cz + (a.z - cz) * width;
            b.x = cx + (b.x - cx) * width;
            b.y = cy + (b.y - cy) * width;
            b.z = cz + (b.z - cz) * width;
            a.color = color;
            b.color = color;
        }
        // The end vertices are duplicated only now, so the copies carry the final positions and
        // colours.
        first[-1] = first[0];
        first[2 * n] = first[2 * n - 1];
        written += ribbon;
    }
    if (points != stackPoints)
        SK_FREE(kMemTempAlloc, points);
    return written;
}

void GenerateParticleTrailGeometry(ParticleTrailGeometryJobList* list, size_t index)
{
    const GeometryJobInstruction& instruction = list->instructions[index];
    ParticleTrailGeometryJob& job = list->jobs[index];
    if (instruction.vertexData != nullptr && instruction.vertexCount != 0)
    {
        TrailVertex* out = reinterpret_cast<TrailVertex*>(instruction.vertexData);
        const uint32_t written = WriteParticleTrailVertices(job, out, instruction.vertexCount);
        // Repeating the last vertex adds only triangles without area; with no ribbon at all, the
        // buffer is filled with transparent vertices at the origin.
        const TrailVertex filler = written != 0
                                       ? out[written - 1]
                                       : TrailVertex{0.0f, 0.0f, 0.0f, ColorRGBA32(0, 0, 0, 0), 0.0f, 0.0f};
        for (uint32_t k = written; k < instruction.vertexCount; ++k)
            out[k] = filler;
    }
    // The reference goes back even when there was no vertex memory to fill. Clearing the job's
    // data afterwards keeps a second run from releasing it again.
    if (job.renderData.particles != nullptr)
    {
        ReleaseParticleRenderData(job.renderData);
        job.renderData = ParticleRenderData();
    }
}

void FreeParticleTrailGeometryJobList(ParticleTrailGeometryJobList* list)
{
    if (list != nullptr)
        FreeWithLabel(list, kMemTempJobAlloc);
}

uint32_t CountParticleTrailVertices(ParticleSystem& system)
{
    const TrailModule& trail = system.GetTrailModule();
    return trail.GetEnabled() && system.GetParticles().usesTrails ? trail.vertexCount : 0;
}

void GenerateParticleTrailsForRenderer(ParticleTrailJobInput& input, uint8_t* vertices, uint32_t vertexCount)
{
    ParticleTrailGeometryJob job;
    job.renderData = input.renderData;
    job.pointToViewMatrix = input.pointToViewMatrix;
    job.inverseViewMatrix = input.inverseViewMatrix;
    job.systemLocalToWorldMatrix = input.systemLocalToWorldMatrix;
    job.systemScale = input.systemScale;
    job.meshRenderMode = input.meshRenderMode;
    // Without a trail module the flags keep their defaults; the writer then returns 0 and the
    // buffer receives filler alone.
    if (const TrailModule* trail = input.renderData.trailModule)
    {
        job.sizeAffectsWidth = trail->sizeAffectsWidth;
        job.inheritParticleColor = trail->inheritParticleColor;
        job.worldSpaceInLocalSystem = trail->worldSpace && input.worldSpaceInLocalSystem;
    }
    if (job.worldSpaceInLocalSystem)
    {
        // World-space points: system-to-view times world-to-system is the view matrix.
        Matrix4x4f worldToSystem;
        InvertMatrix3DAffine(input.systemLocalToWorldMatrix, worldToSystem);
        // The inverse stands on the right so that it acts first: world to system, then system to
        // view.
        job.pointToViewMatrix = input.pointToViewMatrix * worldToSystem;
    }
    GeometryJobInstruction instruction;
    instruction.vertexData = vertices;
    instruction.vertexCount = vertexCount;
    instruction.vertexStride = sizeof(TrailVertex);
    ParticleTrailGeometryJobList list{&instruction, &job};
    GenerateParticleTrailGeometry(&list, 0);
    // The job has already released the reference these pointers stood for, so the caller's copy
    // must not release it again.
    input.renderData = ParticleRenderData();
}

void InstallParticleTrailGeometryHooks()
{
    ParticleTrailGeometryHooks hooks;
    hooks.vertexCount = &CountParticleTrailVertices;
    hooks.generate = &GenerateParticleTrailsForRenderer;
    SetParticleTrailGeometryHooks(hooks);
}

void RemoveParticleTrailGeometryHooks()
{
    // Default hooks replace the installed ones, so render preparation no longer holds pointers to
    // the functions above.
    SetParticleTrailGeometryHooks(ParticleTrailGeometryHooks());
}
