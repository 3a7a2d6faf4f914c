// Mesh particles (render mode 4): the mesh choice, one particle's copy of its mesh, and the mesh
// job's particle loop with its 16-bit index batches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Geometry/VertexData.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"

namespace
{
// Turns particles into copies of meshes inside one shared vertex and index buffer.
// GenerateMeshParticleGeometry walks the particles in draw order, lets PickParticleMesh choose a
// mesh from the particle's seed, builds its matrices and hands them to
// GenerateMeshParticleVertices, which appends the transformed vertices at a shared cursor. That
// function reads the mesh through MeshChannel, so an absent channel becomes a constant and the
// vertex layout doesn't depend on the mesh. The walk then copies the indices, rebased to the
// current batch, and records in job.meshBatches where the batches end.
constexpr uint32_t kMeshPickSeed = 0xBC524E5Fu;

// One mesh channel read with a stride; a channel the mesh lacks (or holds in another format)
// reads as its constant.
struct MeshChannel
{
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
    uint8_t format = kVertexFormatFloat;
    uint8_t dimension = 0;

    // Leaves data null when the channel is absent, which both readers test first. It borrows the
    // mesh's memory, so it must not outlive the VertexData.
    MeshChannel(const VertexData& vertices, int channel)
    {
        if (!vertices.HasChannel(channel) || vertices.GetChannelDataPtr(channel) == nullptr)
            return;
        const ChannelInfo& info = vertices.GetChannel(channel);
        data = vertices.GetChannelDataPtr(channel);
        stride = vertices.GetChannelStride(channel);
        format = info.format;
        dimension = info.dimension;
    }
    // Up to four floats of vertex v (missing components keep `out`'s values).
    void ReadFloats(uint32_t v, float* out, int count) const
    {
        if (data == nullptr)
            return;
        const uint8_t* at = data + size_t(v) * stride;
        const int n = std::min<int>(count, dimension);
        if (format == kVertexFormatFloat)
            std::memcpy(out, at, sizeof(float) * size_t(n));
        else if (format == kVertexFormatUNorm8)
            for (int k = 0; k < n; ++k)
                out[k] = float(at[k]) / 255.0f;
    }
    // The colour of vertex v as RGBA8 (opaque white without colours).
    uint32_t ReadColor(uint32_t v) const
    {
        if (data == nullptr)
            return 0xFFFFFFFFu;
        const uint8_t* at = data + size_t(v) * stride;
        uint8_t rgba[4] = {255, 255, 255, 255};
        if (format == kVertexFormatUNorm8)
            std::memcpy(rgba, at, std::min<size_t>(dimension, 4));
        else if (format == kVertexFormatFloat)
            for (int k = 0; k < std::min<int>(dimension, 4); ++k)
            {
                float value;
                std::memcpy(&value, at + 4 * k, 4);
                // The clamp comes before the conversion because a float outside the byte's range
                // has no defined conversion. The added 0.5 rounds to nearest: 0.5 becomes 127.5 +
                // 0.5 = 128.
                value = std::clamp(value, 0.0f, 1.0f);
                rgba[k] = uint8_t(value * 255.0f + 0.5f);
            }
        uint32_t packed;
        std::memcpy(&packed, rgba, 4);
        return packed;
    }
};

template <class T> inline uint8_t* Put(uint8_t* out, const T* values, size_t count)
{
    std::memcpy(out, values, sizeof(T) * count);
    return out + sizeof(T) * count;
}

// Multiplies channel by channel. Adding 1 to the mesh value lets a shift replace the division
// while white stays neutral: 255 * 256 >> 8 = 255, and 200 with a mesh value of 127 gives 200 *
// 128 >> 8 = 100.
inline uint32_t BlendMeshColor(uint32_t particle, uint32_t mesh)
{
    uint8_t a[4], b[4], r[4];
    std::memcpy(a, &particle, 4);
    std::memcpy(b, &mesh, 4);
    for (int k = 0; k < 4; ++k)
        r[k] = uint8_t((uint32_t(a[k]) * (uint32_t(b[k]) + 1)) >> 8);
    uint32_t packed;
    std::memcpy(&packed, r, 4);
    return packed;
}
} // namespace

// Splits 0 to 1 into n equal bands and returns the band that holds the seed's random value. With n
// = 4 and a value of 0.6, band 2 (0.5 to 0.75) matches. A value on a shared edge goes to the lower
// band, because the search runs upward.
uint32_t PickParticleMesh(uint32_t seed, uint32_t n)
{
    if (n <= 1)
        return 0;
    const float f = ParticleRandom01(seed, kMeshPickSeed);
    const float step = 1.0f / float(n);
    for (uint32_t k = 0; k < n; ++k)
        if (step * float(k) <= f && f <= step * float(k + 1))
            return k;
    return 0;
}

// Appends one output vertex per mesh vertex at *vertexCursor, then moves the cursor past them. M
// places positions, while N turns directions. Capacity is not checked here, so the caller must
// have made sure of the room, in a buffer laid out for the same stream mask and texture coordinate
// count.
void GenerateMeshParticleVertices(const MeshParticleSource& mesh, uint32_t particle, const ParticleGeometryJob& job,
                                  const ParticleRenderAttributes* attributes, uint32_t color,
                                  const ParticleRendererData& rendererData, const Matrix4x4f& M,
                                  const Matrix4x4f& N, const Vector3f& pivotOffset,
                                  const ParticleArrays& particles, uint8_t** vertexCursor)
{
    if (mesh.meshData == nullptr || vertexCursor == nullptr || *vertexCursor == nullptr)
        return;
    const VertexData& vertices = mesh.meshData->vertexData;
    const uint32_t count = vertices.GetVertexCount();
    const uint32_t mask = SanitizeParticleStreamMask(uint32_t(rendererData.effectiveStreamMask));
    const uint32_t texCoordCount = std::min<uint32_t>(rendererData.texCoordStreamCount, 4);
    const MeshChannel position(vertices, kVertexChannelPosition);
    const MeshChannel normal(vertices, kVertexChannelNormal);
    const MeshChannel tangent(vertices, kVertexChannelTangent);
    const MeshChannel colors(vertices, kVertexChannelColor);
    const MeshChannel texCoords[4] = {MeshChannel(vertices, kVertexChannelTexCoord0),
                                      MeshChannel(vertices, kVertexChannelTexCoord1),
                                      MeshChannel(vertices, kVertexChannelTexCoord2),
                                      MeshChannel(vertices, kVertexChannelTexCoord3)};

    // The sheet tile of an animated particle.
    const bool sheet = attributes != nullptr && attributes->frame != nullptr &&
                       (job.geometryFlags & kParticleGeometrySheetActive) != 0;
    const uint32_t animatedChannels = sheet ? (job.geometryFlags >> kParticleGeometryUVChannelShift) & 0xFu : 0u;
    float frameValue = 0.0f;
    uint32_t column = 0, row = 0;
    if (sheet)
    {
        // At least one tile across, so the division below can't be by zero. With 4 tiles across,
        // 16 frames and a frame value of 0.453125, frameValue is 7.25: tile 7, which is row 1,
        // column 3.
        const uint32_t tilesX = std::max<uint32_t>(job.geometryFlags & kParticleGeometryTilesXMask, 1);
        frameValue = attributes->frame[particle] * job.uvFrameCount;
        const uint32_t n = uint32_t(frameValue);
        row = n / tilesX;
        column = n - row * tilesX;
    }

    // Per-particle values of the custom streams.
    float custom[2][4] = {};
    for (int d = 0; d < 2; ++d)
        if (particles.customData[d].has_storage())
            std::memcpy(custom[d], particles.customData[d][particle].values, sizeof(custom[d]));
    Vector3f velocity(0.0f, 0.0f, 0.0f);
    if (mask & kParticleStreamVelocity)
        velocity = N.MultiplyVector3(Vector3f(particles.velocity[0][particle] + particles.animatedVelocity[0][particle],
                                              particles.velocity[1][particle] + particles.animatedVelocity[1][particle],
                                              particles.velocity[2][particle] + particles.animatedVelocity[2][particle]));
    float random[4] = {};
    if (mask & kParticleStreamRandom)
    {
        const uint32_t seed = particles.randomSeed[particle];
        random[0] = ParticleRandom01(seed, 0u);
        random[1] = ParticleRandom01(seed, 1u);
        random[2] = ParticleRandom01(seed, 2u);
        // The first three values use fixed keys, while this key follows the age, so the fourth
        // value changes as the particle ages. At 12.5 percent the key is 1250000.
        random[3] = ParticleRandom01(seed, uint32_t(int32_t(particles.agePercent[particle] * 100000.0f)));
    }
    float size[3];
    if (particles.uses3DSize)
        for (int a = 0; a < 3; ++a)
            size[a] = particles.size[a][particle];
    else
        size[0] = size[1] = size[2] = particles.size[0][particle];
    float rotation[3];
    const float rz = particles.rotation[2].has_storage() ? particles.rotation[2][particle] : 0.0f;
    if (particles.uses3DRotation)
        for (int a = 0; a < 3; ++a)
            rotation[a] = particles.rotation[a][particle];
    else
        rotation[0] = rotation[1] = rotation[2] = rz;
    const float lifetime[2] = {particles.agePercent[particle] * 0.01f, particles.invStartLifetime[particle]};
    const Vector3f center = M.GetPosition();

    uint8_t* out = *vertexCursor;
    for (uint32_t v = 0; v < count; ++v)
    {
        float p[3] = {0.0f, 0.0f, 0.0f};
        position.ReadFloats(v, p, 3);
        // The pivot offset is added before M, so it is scaled and rotated with the mesh. The
        // centre stream uses M's translation alone and so leaves the pivot out.
        const Vector3f placed = M.MultiplyPoint3(Vector3f(p[0], p[1], p[2]) + pivotOffset);
        out = Put(out, &placed.x, 3);
        if (mask & kParticleStreamNormal)
        {
            float n[3] = {0.0f, 0.0f, 0.0f};
            normal.ReadFloats(v, n, 3);
            const Vector3f turned = N.MultiplyVector3(Vector3f(n[0], n[1], n[2]));
            out = Put(out, &turned.x, 3);
        }
        if (mask & kParticleStreamColor)
        {
            const uint32_t blended = BlendMeshColor(color, colors.ReadColor(v));
            out = Put(out, &blended, 1);
        }
        for (uint32_t t = 0; t < texCoordCount; ++t)
        {
            float uv[2] = {0.0f, 0.0f};
            texCoords[t].ReadFloats(v, uv, 2);
            const bool animated = (animatedChannels & (1u << t)) != 0;
            if (animated)
            {
                const float tx = job.uvTileSize[0], ty = job.uvTileSize[1];
                // Squeezes the mesh's coordinates into one tile. For tile sizes of 0.25, column 3
                // and row 1, u runs from 0.75 to 1 and v from 0.5 to 0.75; rows are counted down
                // from v = 1.
                uv[0] = tx * uv[0] + tx * float(column);
                uv[1] = (1.0f - ty) - ty * float(row) + ty * uv[1];
            }
            out = Put(out, uv, 2);
            if (t == 1)
            {
                // The second texture coordinate set is followed by two more floats even when it is
                // not animated, which keeps the vertex size fixed. A frameValue of 7.25 gives 0.25
                // and 7.25.
                float extra[2] = {0.0f, 0.0f};
                if (animated)
                {
                    extra[0] = frameValue - float(uint32_t(frameValue));
                    extra[1] = frameValue;
                }
                out = Put(out, extra, 2);
            }
        }
        // One comparison skips the block for masks without these streams. It works as long as the
        // bits tested inside are not below the centre bit; the tangent is tested outside and
        // written last.
        if (mask >= kParticleStreamCenter)
        {
            if (mask & kParticleStreamCenter)
            {
                const float c[4] = {center.x, center.y, center.z, float(v)};
                out = Put(out, c, 4);
            }
            if (mask & kParticleStreamSize)
                out = Put(out, size, 3);
            if (mask & kParticleStreamRotation)
                out = Put(out, rotation, 3);
            if (mask & kParticleStreamVelocity)
                out = Put(out, &velocity.x, 3);
            if (mask & kParticleStreamLifetime)
                out = Put(out, lifetime, 2);
            if (mask & kParticleStreamCustom1)
                out = Put(out, custom[0], 4);
            if (mask & kParticleStreamCustom2)
                out = Put(out, custom[1], 4);
            if (mask & kParticleStreamRandom)
                out = Put(out, random, 4);
        }
        if (mask & kParticleStreamTangent)
        {
            float t[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            tangent.ReadFloats(v, t, 4);
            const Vector3f turned = N.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
            const float written[4] = {turned.x, turned.y, turned.z, t[3]};
            out = Put(out, written, 4);
        }
    }
    *vertexCursor = out;
}

// Batch ends are running totals, so a batch covers the range from the previous end up to its own.
// vertexCount and indexCount are the reserved capacities; when one runs out, the walk stops before
// writing a partial particle. job.renderData.particles must not be null, since it is dereferenced
// at once.
void GenerateMeshParticleGeometry(uint8_t* vertexData, uint16_t* indexData, uint32_t vertexCount,
                                  uint32_t indexCount, ParticleGeometryJob& job)
{
    ParticleMeshBatches& batches = job.meshBatches;
    const ParticleArrays& particles = *job.renderData.particles;
    const ParticleRenderAttributes& attributes = job.attributes;
    const ParticleRendererData& data = job.rendererData;
    const uint32_t count = uint32_t(particles.GetParticleCount());
    const uint32_t meshCount = std::min<uint32_t>(batches.meshCount, 4);
    batches.batchCount = 0;
    uint8_t* vertexCursor = vertexData;
    uint16_t* indexCursor = indexData;
    uint32_t vertices = 0, indices = 0, batchStart = 0;
    uint32_t j = 0;
    bool stopped = meshCount == 0 || vertexData == nullptr || indexData == nullptr;
    const bool sheet = (job.geometryFlags & kParticleGeometrySheetActive) != 0 && attributes.frame != nullptr;
    const bool local = (job.geometryFlags & kParticleGeometryLocalSpace) != 0;
    for (; j < count && !stopped; ++j)
    {
        // j counts positions in draw order, and i is the particle's slot in the arrays. Batch ends
        // are stored as j.
        const uint32_t i = attributes.sortOrder != nullptr ? attributes.sortOrder[j].index : j;
        const uint32_t m = meshCount == 1 ? 0 : PickParticleMesh(particles.randomSeed[i], meshCount);
        const MeshParticleSource& mesh = batches.meshes[m];
        if (mesh.meshData == nullptr)
            continue;
        const uint32_t meshVertices = mesh.meshData->GetVertexCount();
        const uint32_t meshIndices = mesh.indexCount;
        // The batch closes before a particle whose vertices would reach index 65535; the eighth
        // close, or a particle past the reserved memory, ends the walk.
        if (vertices + meshVertices >= batchStart + 65535u)
        {
            // Particle j has not been drawn yet, so the ends are exclusive and j opens the next
            // batch. With a 24-vertex mesh and enough room, the first batch closes at 2730
            // particles and 65520 vertices, because 65520 + 24 passes the limit.
            batches.batchEndParticle[batches.batchCount] = j;
            batches.batchEndVertex[batches.batchCount] = vertices;
            batches.batchEndIndex[batches.batchCount] = indices;
            ++batches.batchCount;
            batchStart = vertices;
            if (batches.batchCount >= kParticleMaxMeshBatches)
            {
                stopped = true;
                break;
            }
        }
        if (vertices + meshVertices > vertexCount || indices + meshIndices > indexCount)
        {
            stopped = true;
            // Leaving by break skips the loop's ++j, so j still names the first particle that was
            // not drawn when the last batch is closed.
            break;
        }
        // An expired particle still writes its share of vertices and indices. Its zero scale puts
        // the vertices on one point, so nothing of it shows.
        const bool alive = 100.0f > particles.agePercent[i];
        const Vector3f s = alive ? Vector3f(attributes.size[i], attributes.sizeY[i], attributes.sizeZ[i])
                                 : Vector3f(0.0f, 0.0f, 0.0f);
        // Pivot axes are remapped to the mesh's: y goes to z, and z to negative y. A pivot of (0,
        // 0.5, 0) at size 2 gives (0, 0, 1).
        const Vector3f pivotOffset(data.pivot.x * s.x, -data.pivot.z * s.y, data.pivot.y * s.z);
        Quaternionf q;
        if (particles.uses3DRotation)
            q = EulerToQuaternion(Vector3f(particles.rotation[0][i], particles.rotation[1][i], particles.rotation[2][i]),
                                  kOrderZXY);
        else
        {
            // The y axis stands in when no axis is stored or the stored one is too short to
            // normalise.
            Vector3f axis(0.0f, 1.0f, 0.0f);
            if (particles.axisOfRotation[0].has_storage())
            {
                const Vector3f a(particles.axisOfRotation[0][i], particles.axisOfRotation[1][i],
                                 particles.axisOfRotation[2][i]);
                const float length = Magnitude(a);
                if (length > 1e-05f)
                    axis = a / length;
            }
            const float r = particles.rotation[2].has_storage() ? particles.rotation[2][i] : 0.0f;
            const float sine = std::sin(0.5f * r);
            q = Quaternionf(axis.x * sine, axis.y * sine, axis.z * sine, std::cos(0.5f * r));
        }
        const Vector3f position(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
        Matrix4x4f M;
        M.SetTR(position, q);
        // Copied before the scale goes in, so N carries the rotation alone and normals keep their
        // length even under a zero or uneven size.
        Matrix4x4f N = M;
        N.Get(0, 3) = N.Get(1, 3) = N.Get(2, 3) = 0.0f;
        const float scale[3] = {s.x * (local ? 1.0f : job.systemScale.x), s.y * (local ? 1.0f : job.systemScale.y),
                                s.z * (local ? 1.0f : job.systemScale.z)};
        // Scaling the columns applies the scale along the mesh's own axes, before the rotation.
        // Column 3, the position, is left alone.
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                M.Get(row, column) *= scale[column];
        GenerateMeshParticleVertices(mesh, i, job, sheet ? &attributes : nullptr, attributes.color[i], data, M, N,
                                     pivotOffset, particles, &vertexCursor);
        // Counted from the batch start, so it fits 16 bits: a vertex total of 65544 in a batch
        // that began at 65520 gives 24.
        const uint16_t base = uint16_t(vertices - batchStart);
        const uint32_t whole = meshIndices / 3 * 3;
        for (uint32_t k = 0; k < whole; ++k)
            indexCursor[k] = uint16_t(mesh.indices[k] + base);
        // Leftover indices that form no full triangle point at one vertex, so the count stays as
        // reserved. Seven indices copy six and fill one.
        for (uint32_t k = whole; k < meshIndices; ++k)
            indexCursor[k] = base;
        indexCursor += meshIndices;
        indices += meshIndices;
        vertices += meshVertices;
    }
    // The last batch closes where the walk ended, unless eight batches are closed.
    if (batches.batchCount < kParticleMaxMeshBatches)
    {
        // Also runs after an empty walk, so zero particles or zero meshes leave one batch whose
        // ends are zero.
        batches.batchEndParticle[batches.batchCount] = j;
        batches.batchEndVertex[batches.batchCount] = vertices;
        batches.batchEndIndex[batches.batchCount] = indices;
        ++batches.batchCount;
    }
}
