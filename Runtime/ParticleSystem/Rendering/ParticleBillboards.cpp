// Billboard quads (render mode 0) and the vertex writers of every quad render mode.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"

namespace
{
constexpr uint32_t kRandomFlipU = 0x294FB5C7u;
constexpr uint32_t kRandomFlipV = 0x00D4CB82u;
constexpr uint32_t kRandomStream0 = 0x3FB09A55u;

struct Basis
{
    // Columns.
    Vector3f a0, a1, a2;
    Vector3f Apply(const Vector3f& o) const { return a0 * o.x + a1 * o.y + a2 * o.z; }
};

// A unit vector, or zero for a zero (or non-finite) length, so that collapsed quads stay finite.
inline Vector3f SafeNormalize(const Vector3f& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    // Written so that NaN and infinity fail the test too.
    if (!(squared > 0.0f && squared <= 3.4028235e38f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return v * (1.0f / std::sqrt(squared));
}

inline float Wrap(float u)
{
    const float g = std::copysign(8388608.0f, u);
    const float rounded = (u + g) - g;
    return 0.25f - std::fabs(u - rounded);
}

inline float SinPolynomial(float t)
{
    const float t2 = t * t;
    return t * (6.283185f + t2 * (-41.34166f + t2 * (81.60182f + t2 * (-76.56862f + t2 * 39.65703f))));
}

inline void SinCosInTurns(float q, float& sine, float& cosine)
{
    cosine = SinPolynomial(Wrap(q));
    sine = SinPolynomial(Wrap(q - 0.25f));
}

// One vertex's values, gathered per particle.
struct QuadVertices
{
    Vector3f position[4];
    Vector3f normal[4];
    float uv[4][2];
    float uv2[4][4];
    uint8_t order[4];
    Vector3f center;
    float size[3];
    float rotation[3];
    Vector3f velocity;
    float random[4];
    Vector3f tangent;
    uint32_t color;
    float lifetime[2];
    float custom[2][4];
};

template <class T> uint8_t* Put(uint8_t* out, const T* values, size_t count)
{
    std::memcpy(out, values, sizeof(T) * count);
    return out + sizeof(T) * count;
}

uint8_t* WriteFixed(uint8_t* out, const QuadVertices& q)
{
    for (int j = 0; j < 4; ++j)
    {
        out = Put(out, &q.position[j].x, 3);
        out = Put(out, &q.normal[j].x, 3);
        out = Put(out, &q.color, 1);
        out = Put(out, q.uv[q.order[j]], 2);
    }
    return out;
}

uint8_t* WriteStreams(uint8_t* out, uint32_t mask, const QuadVertices& q)
{
    for (int j = 0; j < 4; ++j)
    {
        const int c = q.order[j];
        out = Put(out, &q.position[j].x, 3);
        if (mask & kParticleStreamNormal)
            out = Put(out, &q.normal[j].x, 3);
        if (mask & kParticleStreamColor)
            out = Put(out, &q.color, 1);
        if (mask & kParticleStreamUV)
            out = Put(out, q.uv[c], 2);
        if (mask & kParticleStreamUV2)
            out = Put(out, q.uv2[c], 4);
        if (mask & kParticleStreamCenter)
        {
            const float center[4] = {q.center.x, q.center.y, q.center.z, float(j)};
            out = Put(out, center, 4);
        }
        if (mask & kParticleStreamSize)
            out = Put(out, q.size, 3);
        if (mask & kParticleStreamRotation)
            out = Put(out, q.rotation, 3);
        if (mask & kParticleStreamVelocity)
            out = Put(out, &q.velocity.x, 3);
        if (mask & kParticleStreamLifetime)
            out = Put(out, q.lifetime, 2);
        if (mask & kParticleStreamCustom1)
            out = Put(out, q.custom[0], 4);
        if (mask & kParticleStreamCustom2)
            out = Put(out, q.custom[1], 4);
        if (mask & kParticleStreamRandom)
            out = Put(out, q.random, 4);
        if (mask & kParticleStreamTangent)
        {
            const float tangent[4] = {q.tangent.x, q.tangent.y, q.tangent.z, -1.0f};
            out = Put(out, tangent, 4);
        }
    }
    return out;
}

// The rectangle of a sheet frame: uMin, vMin, uMax, vMax (row 0 at the top of the texture).
void FrameRectangle(float frameIndex, float tilesX, const float tileSize[2], float out[4])
{
    const float row = std::floor(frameIndex * (1.0f / tilesX));
    const float column = frameIndex - tilesX * row;
    out[0] = tileSize[0] * column;
    out[1] = (1.0f - tileSize[1]) - tileSize[1] * row;
    out[2] = out[0] + tileSize[0];
    out[3] = out[1] + tileSize[1];
}

Basis Rows(const Matrix4x4f& m)
{
    return Basis{Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)), Vector3f(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1)),
                 Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2))};
}
} // namespace

void FastSinCos(float x, float& sine, float& cosine)
{
    SinCosInTurns(x * 0.15915494f, sine, cosine);
}

void ComputeParticleRandomStream(uint32_t seed, float agePercent, float out[4])
{
    out[0] = ParticleRandom01(seed, kRandomStream0);
    out[1] = ParticleRandom01(seed, kRandomStream0 + 1);
    out[2] = ParticleRandom01(seed, kRandomStream0 + 2);
    const int32_t m = int32_t(agePercent * 100000.0f);
    out[3] = ParticleRandom01(seed, kRandomStream0 + uint32_t(m));
}

template <bool kUsePivot, bool k3DRotation>
void GenerateBillboardVertices(uint8_t* vertexData, const ParticleGeometryJob& job)
{
    const ParticleArrays& particles = *job.renderData.particles;
    const ParticleRenderAttributes& attributes = job.attributes;
    const size_t count = particles.GetParticleCount();
    if (count == 0 || vertexData == nullptr)
        return;
    const ParticleRendererData& data = job.rendererData;
    const uint32_t mask = SanitizeParticleStreamMask(uint32_t(data.effectiveStreamMask));
    const bool facing = data.renderAlignment == kParticleAlignFacing;
    const bool applyPivot = kUsePivot || facing;

    Basis basis{};
    if (!facing)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        const Matrix4x4f& source = data.renderAlignment == kParticleAlignWorld   ? identity
                                   : data.renderAlignment == kParticleAlignLocal ? job.systemRotationMatrix
                                                                                 : job.inverseViewMatrix;
        basis = Rows(source);
        // Rows scaled by (x, z, y) of the system scale.
        const float rowScale[3] = {job.systemScale.x, job.systemScale.z, job.systemScale.y};
        for (Vector3f* column : {&basis.a0, &basis.a1, &basis.a2})
        {
            column->x *= rowScale[0];
            column->y *= rowScale[1];
            column->z *= rowScale[2];
        }
    }
    const Vector3f cameraUp(job.inverseViewMatrix.Get(0, 1), job.inverseViewMatrix.Get(1, 1),
                            job.inverseViewMatrix.Get(2, 1));
    const Vector3f cameraPosition(job.inverseViewMatrix.Get(0, 3), job.inverseViewMatrix.Get(1, 3),
                                  job.inverseViewMatrix.Get(2, 3));
    const Vector3f bend(job.normalBend[1], job.normalBend[2], job.normalBend[3]);
    const float bendW = job.normalBend[0];
    const uint32_t flags = job.geometryFlags;
    const bool sheet = (flags & kParticleGeometrySheetActive) != 0 && attributes.frame != nullptr;
    const bool flip = (flags & kParticleGeometryFlipActive) != 0 && job.renderData.uvModule != nullptr;
    const float tilesX = float(std::max<uint32_t>(flags & kParticleGeometryTilesXMask, 1));
    const bool texCoords = (mask & (kParticleStreamUV | kParticleStreamUV2)) != 0;

    // The texture-coordinate defaults; only flipping and sheet frames change them per particle.
    QuadVertices q{};
    const float defaultUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int j = 0; j < 4; ++j)
    {
        q.order[j] = uint8_t(j);
        q.uv[j][0] = defaultUV[j][0];
        q.uv[j][1] = defaultUV[j][1];
        q.uv2[j][0] = defaultUV[j][0];
        q.uv2[j][1] = defaultUV[j][1];
    }
    uint8_t* out = vertexData;
    for (size_t i = 0; i < count; i += 4)
    {
        for (size_t k = 0; k < 4; ++k)
        {
            // The slots past the live count repeat the last drawn particle.
            const size_t slot = i + k;
            const size_t p = attributes.sortOrder != nullptr ? attributes.sortOrder[slot].index
                                                             : std::min(slot, count - 1);
            const Vector3f position(particles.position[0][p], particles.position[1][p], particles.position[2][p]);
            const Vector3f c = job.systemToWorldMatrix.MultiplyPoint3(position);
            const float depth = job.depthCoefficients[0] * position.x + job.depthCoefficients[1] * position.y +
                                job.depthCoefficients[2] * position.z + job.depthCoefficients[3];
            Basis m = basis;
            if (facing)
            {
                const Vector3f f = c - cameraPosition;
                const Vector3f forward = SqrMagnitude(f) > 0.00001f ? SafeNormalize(f) : Vector3f(0.0f, 0.0f, 1.0f);
                const Vector3f r = Cross(cameraUp, forward);
                const Vector3f right = SqrMagnitude(r) > 0.00001f ? SafeNormalize(r) : Vector3f(1.0f, 0.0f, 0.0f);
                m = Basis{right, Cross(forward, right), forward};
            }

            const float sizeX = attributes.size[p];
            const float sizeY = attributes.sizeY[p];
            const float s = std::max(sizeX, sizeY);
            const float lo = job.sizeClampPerspective[0] * depth + job.sizeClampOrthographic[0];
            const float hi = job.sizeClampPerspective[1] * depth + job.sizeClampOrthographic[1];
            float h = lo >= 0.0f ? 0.5f * std::max(s, lo) : 0.0f;
            if (hi >= 0.0f)
                h = std::min(h, 0.5f * hi);
            // A particle of size 0 (0 / 0) collapses instead of dividing.
            const float scale = s > 0.0f ? h / s : 0.0f;
            const bool alive = 100.0f > particles.agePercent[p];
            const float halfW = alive ? sizeX * scale : 0.0f;
            const float halfH = alive ? sizeY * scale : 0.0f;
            float a = 0.0f, b = 0.0f, e = 0.0f;
            if (applyPivot)
            {
                a = data.pivot.x * sizeX;
                b = data.pivot.y * sizeY;
                e = data.pivot.z * sizeX;
            }
            const Vector3f offsets[4] = {Vector3f(a - halfW, b + halfH, e), Vector3f(a + halfW, b + halfH, e),
                                         Vector3f(a + halfW, b - halfH, e), Vector3f(a - halfW, b - halfH, e)};
            const float rz = particles.rotation[2].has_storage() ? particles.rotation[2][p] : 0.0f;
            float rotation[3] = {rz, rz, rz};
            if constexpr (k3DRotation)
            {
                const float rx = particles.rotation[0][p], ry = particles.rotation[1][p];
                rotation[0] = rx;
                rotation[1] = ry;
                float sx, cx, sy, cy, sz, cz;
                FastSinCos(-rx, sx, cx);
                FastSinCos(-ry, sy, cy);
                FastSinCos(-rz, sz, cz);
                // R = Ry * Rx * Rz, applied to the basis columns.
                const Vector3f rzc0(cz, sz, 0.0f), rzc1(-sz, cz, 0.0f), rzc2(0.0f, 0.0f, 1.0f);
                auto rx3 = [&](const Vector3f& v) { return Vector3f(v.x, cx * v.y - sx * v.z, sx * v.y + cx * v.z); };
                auto ry3 = [&](const Vector3f& v) { return Vector3f(cy * v.x + sy * v.z, v.y, -sy * v.x + cy * v.z); };
                const Basis r{ry3(rx3(rzc0)), ry3(rx3(rzc1)), ry3(rx3(rzc2))};
                m = Basis{m.Apply(r.a0), m.Apply(r.a1), m.Apply(r.a2)};
            }
            else
            {
                float sine, cosine;
                SinCosInTurns(rz * 0.15915494f, sine, cosine);
                m = Basis{m.a0 * cosine - m.a1 * sine, m.a0 * sine + m.a1 * cosine, m.a2};
            }
            for (int j = 0; j < 4; ++j)
                q.position[j] = c + m.Apply(offsets[j]);
            const Vector3f dir0 = SafeNormalize(q.position[0] - c);
            const Vector3f dir1 = SafeNormalize(q.position[1] - c);
            q.normal[0] = bend + dir0 * bendW;
            q.normal[1] = bend + dir1 * bendW;
            q.normal[2] = bend - dir0 * bendW;
            q.normal[3] = bend - dir1 * bendW;

            if (texCoords && (flip || sheet))
            {
                if (flip)
                {
                    const uint32_t seed = particles.randomSeed[p];
                    const bool flipU = job.renderData.uvModule->flipU > ParticleRandom01(seed, kRandomFlipU);
                    const bool flipV = job.renderData.uvModule->flipV > ParticleRandom01(seed, kRandomFlipV);
                    static const uint8_t kOrders[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
                    const int which = (flipU ? 1 : 0) + (flipV ? 2 : 0);
                    std::memcpy(q.order, kOrders[which], 4);
                }
                if (sheet)
                {
                    const float frame = job.uvFrameCount * attributes.frame[p];
                    const float f0 = std::floor(frame);
                    float rect[4];
                    if (flags & kParticleGeometryAnimateUV)
                    {
                        FrameRectangle(f0, tilesX, job.uvTileSize, rect);
                        const float corners[4][2] = {{rect[0], rect[3]}, {rect[2], rect[3]}, {rect[2], rect[1]},
                                                     {rect[0], rect[1]}};
                        std::memcpy(q.uv, corners, sizeof(corners));
                    }
                    if (flags & kParticleGeometryBlendNextFrame)
                    {
                        FrameRectangle(f0 + 1.0f, tilesX, job.uvTileSize, rect);
                        const float corners[4][2] = {{rect[0], rect[3]}, {rect[2], rect[3]}, {rect[2], rect[1]},
                                                     {rect[0], rect[1]}};
                        for (int j = 0; j < 4; ++j)
                        {
                            q.uv2[j][0] = corners[j][0];
                            q.uv2[j][1] = corners[j][1];
                            q.uv2[j][2] = frame - f0;
                            q.uv2[j][3] = frame;
                        }
                    }
                }
            }

            q.color = attributes.color[p];
            q.center = c;
            q.size[0] = 2.0f * halfW;
            q.size[1] = 2.0f * halfH;
            q.size[2] = 0.0f;
            std::memcpy(q.rotation, rotation, sizeof(rotation));
            if (mask != kParticleDefaultStreamMask)
            {
                const Vector3f v(particles.velocity[0][p] + particles.animatedVelocity[0][p],
                                 particles.velocity[1][p] + particles.animatedVelocity[1][p],
                                 particles.velocity[2][p] + particles.animatedVelocity[2][p]);
                q.velocity = job.systemToWorldMatrix.MultiplyVector3(v);
                q.lifetime[0] = particles.agePercent[p] * 0.01f;
                q.lifetime[1] = particles.invStartLifetime[p];
                for (int d = 0; d < 2; ++d)
                {
                    if (particles.customData[d].has_storage())
                        std::memcpy(q.custom[d], particles.customData[d][p].values, sizeof(q.custom[d]));
                    else
                        std::memset(q.custom[d], 0, sizeof(q.custom[d]));
                }
                ComputeParticleRandomStream(particles.randomSeed[p], particles.agePercent[p], q.random);
                q.tangent = SafeNormalize(q.position[1] - q.position[0]);
                out = WriteStreams(out, mask, q);
            }
            else
                out = WriteFixed(out, q);
        }
    }
}

template void GenerateBillboardVertices<false, false>(uint8_t*, const ParticleGeometryJob&);
template void GenerateBillboardVertices<false, true>(uint8_t*, const ParticleGeometryJob&);
template void GenerateBillboardVertices<true, false>(uint8_t*, const ParticleGeometryJob&);
template void GenerateBillboardVertices<true, true>(uint8_t*, const ParticleGeometryJob&);

void GenerateBillboardGeometry(uint8_t* vertexData, const ParticleGeometryJob& job)
{
    const ParticleArrays& particles = *job.renderData.particles;
    const bool pivot = SqrMagnitude(job.rendererData.pivot) > 0.00001f || particles.uses3DSize;
    const bool threeD = particles.uses3DRotation;
    if (pivot)
        threeD ? GenerateBillboardVertices<true, true>(vertexData, job)
               : GenerateBillboardVertices<true, false>(vertexData, job);
    else
        threeD ? GenerateBillboardVertices<false, true>(vertexData, job)
               : GenerateBillboardVertices<false, false>(vertexData, job);
}
