#pragma once
// What the quad generators of every quad render mode share: the working values of one particle's
// four vertices, the two vertex writers of the stream layout (ParticleRendererData.h), the
// texture-coordinate corners with random flipping and sheet frames, and the per-call constants.
//
// Thread rules: plain functions over their arguments, called inside geometry jobs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"

namespace ParticleQuadWriting
{
inline constexpr uint32_t kRandomFlipU = 0x294FB5C7u;
inline constexpr uint32_t kRandomFlipV = 0x00D4CB82u;
inline constexpr uint32_t kRandomStream0 = 0x3FB09A55u;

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

// The texture-coordinate corners of a quad and the corner each vertex takes.
struct TexCoordCorners
{
    float uv[4][2];
    float uv2[4][4];
    uint8_t order[4];

    // The defaults: corner order 0, 1, 2, 3; (0, 1), (1, 1), (1, 0), (0, 0) in both coordinates.
    TexCoordCorners()
    {
        const float corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int j = 0; j < 4; ++j)
        {
            order[j] = uint8_t(j);
            uv[j][0] = uv2[j][0] = corners[j][0];
            uv[j][1] = uv2[j][1] = corners[j][1];
            uv2[j][2] = uv2[j][3] = 0.0f;
        }
    }
};

// One vertex's values, gathered per particle.
struct QuadVertices
{
    Vector3f position[4];
    Vector3f normal[4];
    TexCoordCorners tex;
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

template <class T> inline uint8_t* Put(uint8_t* out, const T* values, size_t count)
{
    std::memcpy(out, values, sizeof(T) * count);
    return out + sizeof(T) * count;
}

inline uint8_t* WriteFixed(uint8_t* out, const QuadVertices& q)
{
    for (int j = 0; j < 4; ++j)
    {
        out = Put(out, &q.position[j].x, 3);
        out = Put(out, &q.normal[j].x, 3);
        out = Put(out, &q.color, 1);
        out = Put(out, q.tex.uv[q.tex.order[j]], 2);
    }
    return out;
}

inline uint8_t* WriteStreams(uint8_t* out, uint32_t mask, const QuadVertices& q)
{
    for (int j = 0; j < 4; ++j)
    {
        const int c = q.tex.order[j];
        out = Put(out, &q.position[j].x, 3);
        if (mask & kParticleStreamNormal)
            out = Put(out, &q.normal[j].x, 3);
        if (mask & kParticleStreamColor)
            out = Put(out, &q.color, 1);
        if (mask & kParticleStreamUV)
            out = Put(out, q.tex.uv[c], 2);
        if (mask & kParticleStreamUV2)
            out = Put(out, q.tex.uv2[c], 4);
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
inline void FrameRectangle(float frameIndex, float tilesX, const float tileSize[2], float out[4])
{
    const float row = std::floor(frameIndex * (1.0f / tilesX));
    const float column = frameIndex - tilesX * row;
    out[0] = tileSize[0] * column;
    out[1] = (1.0f - tileSize[1]) - tileSize[1] * row;
    out[2] = out[0] + tileSize[0];
    out[3] = out[1] + tileSize[1];
}

inline Basis Rows(const Matrix4x4f& m)
{
    return Basis{Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)), Vector3f(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1)),
                 Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2))};
}

// What every particle of one call shares.
struct BillboardConstants
{
    uint32_t mask = 0;
    bool facing = false;
    bool applyPivot = false;
    bool sheet = false;
    bool flip = false;
    bool texCoords = false;
    float tilesX = 1.0f;
    // The alignment basis (not for Facing), rows scaled by the system scale.
    Basis basis{};
    Vector3f cameraUp;
    Vector3f cameraPosition;
    Vector3f bend;
    float bendW = 0.0f;
};

// The constants of one call; usePivot adds the pivot terms.
BillboardConstants GetBillboardConstants(const ParticleGeometryJob& job, bool usePivot);
// Particle p's corner order (random flipping) and sheet-frame corners; features that are off leave
// `tex` as it is.
void GetParticleTexCoordCorners(const ParticleGeometryJob& job, const BillboardConstants& k, size_t p,
                                TexCoordCorners& tex);
} // namespace ParticleQuadWriting
