// Billboard quads (render mode 0) and the vertex writers of every quad render mode.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleQuadWriters.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace ParticleQuadWriting;

// The factor is 1 / (2 * pi), which turns radians into whole turns: 3.14159 becomes 0.5.
void FastSinCos(float x, float& sine, float& cosine)
{
    SinCosInTurns(x * 0.15915494f, sine, cosine);
}

// The first three values depend on the seed alone and stay fixed for the particle's life. The
// fourth also depends on the age: 12.5 percent gives m = 1250000 and so another random stream. At
// age 0, m is 0 and out[3] equals out[0].
void ComputeParticleRandomStream(uint32_t seed, float agePercent, float out[4])
{
    out[0] = ParticleRandom01(seed, kRandomStream0);
    out[1] = ParticleRandom01(seed, kRandomStream0 + 1);
    out[2] = ParticleRandom01(seed, kRandomStream0 + 2);
    const int32_t m = int32_t(agePercent * 100000.0f);
    out[3] = ParticleRandom01(seed, kRandomStream0 + uint32_t(m));
}

namespace ParticleQuadWriting
{
// Gathers what is the same for every particle of a job. Both writers take their constants from
// here, which keeps their results in step.
BillboardConstants GetBillboardConstants(const ParticleGeometryJob& job, bool usePivot)
{
    const ParticleRendererData& data = job.rendererData;
    BillboardConstants k;
    k.mask = SanitizeParticleStreamMask(uint32_t(data.effectiveStreamMask));
    k.facing = data.renderAlignment == kParticleAlignFacing;
    // Facing quads apply the pivot terms even in the instance chosen without a pivot.
    k.applyPivot = usePivot || k.facing;
    // A facing quad's axes depend on the particle's position, so the writer builds them per
    // particle and the shared basis is not filled in here.
    if (!k.facing)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        // World alignment uses the plain axes and Local the system's rotation; every other value
        // that reaches this point takes the camera's axes.
        const Matrix4x4f& source = data.renderAlignment == kParticleAlignWorld   ? identity
                                   : data.renderAlignment == kParticleAlignLocal ? job.systemRotationMatrix
                                                                                 : job.inverseViewMatrix;
        k.basis = Rows(source);
        // Rows scaled by (x, z, y) of the system scale.
        const float rowScale[3] = {job.systemScale.x, job.systemScale.z, job.systemScale.y};
        for (Vector3f* column : {&k.basis.a0, &k.basis.a1, &k.basis.a2})
        {
            column->x *= rowScale[0];
            column->y *= rowScale[1];
            column->z *= rowScale[2];
        }
    }
    // Columns 1 and 3 of the inverse view matrix are the camera's up axis and position in world
    // space.
    k.cameraUp = Vector3f(job.inverseViewMatrix.Get(0, 1), job.inverseViewMatrix.Get(1, 1),
                          job.inverseViewMatrix.Get(2, 1));
    k.cameraPosition = Vector3f(job.inverseViewMatrix.Get(0, 3), job.inverseViewMatrix.Get(1, 3),
                                job.inverseViewMatrix.Get(2, 3));
    // Elements 1 to 3 are a constant part of every normal; element 0 weighs the direction from the
    // centre to the corner.
    k.bend = Vector3f(job.normalBend[1], job.normalBend[2], job.normalBend[3]);
    k.bendW = job.normalBend[0];
    const uint32_t flags = job.geometryFlags;
    // Sheet frames need both the flag and the frame array, so later code can read the array
    // without testing it again.
    k.sheet = (flags & kParticleGeometrySheetActive) != 0 && job.attributes.frame != nullptr;
    k.flip = (flags & kParticleGeometryFlipActive) != 0 && job.renderData.uvModule != nullptr;
    // A tile count of 0 in the flags is raised to 1.
    k.tilesX = float(std::max<uint32_t>(flags & kParticleGeometryTilesXMask, 1));
    k.texCoords = (k.mask & (kParticleStreamUV | kParticleStreamUV2)) != 0;
    return k;
}

// Particle p's corner order (random flipping) and sheet-frame corners; features that are off leave
// `tex` as it is.
void GetParticleTexCoordCorners(const ParticleGeometryJob& job, const BillboardConstants& k, size_t p,
                                TexCoordCorners& tex)
{
    const ParticleArrays& particles = *job.renderData.particles;
    const uint32_t flags = job.geometryFlags;
    if (k.flip)
    {
        // The draws depend only on the seed, so a particle keeps its flips from frame to frame. A
        // flipU of 0.3 flips a particle that draws 0.2 and leaves one that draws 0.7.
        const uint32_t seed = particles.randomSeed[p];
        const bool flipU = job.renderData.uvModule->flipU > ParticleRandom01(seed, kRandomFlipU);
        const bool flipV = job.renderData.uvModule->flipV > ParticleRandom01(seed, kRandomFlipV);
        // Entry j names the corner whose texture coordinates vertex j takes. Row 1 swaps left and
        // right, row 2 swaps top and bottom, and row 3 does both: with flipU alone, vertex 0 takes
        // corner 1.
        static const uint8_t kOrders[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
        const int which = (flipU ? 1 : 0) + (flipV ? 2 : 0);
        std::memcpy(tex.order, kOrders[which], 4);
    }
    if (k.sheet)
    {
        // The stored frame is a fraction of the whole sheet. With 16 frames, 0.40625 gives 6.5:
        // frame 6 is the current one and the remaining 0.5 is the blend towards frame 7.
        const float frame = job.uvFrameCount * job.attributes.frame[p];
        const float f0 = std::floor(frame);
        float rect[4];
        if (flags & kParticleGeometryAnimateUV)
        {
            FrameRectangle(f0, k.tilesX, job.uvTileSize, rect);
            // Corner 0 pairs the first u edge with the second v edge, in the same order as the
            // full-texture defaults (0, 1), (1, 1), (1, 0), (0, 0).
            const float corners[4][2] = {
                {rect[0], rect[3]}, {rect[2], rect[3]}, {rect[2], rect[1]}, {rect[0], rect[1]}};
            std::memcpy(tex.uv, corners, sizeof(corners));
        }
        if (flags & kParticleGeometryBlendNextFrame)
        {
            FrameRectangle(f0 + 1.0f, k.tilesX, job.uvTileSize, rect);
            const float corners[4][2] = {
                {rect[0], rect[3]}, {rect[2], rect[3]}, {rect[2], rect[1]}, {rect[0], rect[1]}};
            // The second set carries the next frame's corner, then the blend fraction and the
            // unrounded frame number, which are equal on all four corners.
            for (int j = 0; j < 4; ++j)
            {
                tex.uv2[j][0] = corners[j][0];
                tex.uv2[j][1] = corners[j][1];
                tex.uv2[j][2] = frame - f0;
                tex.uv2[j][3] = frame;
            }
        }
    }
}
} // namespace ParticleQuadWriting

namespace
{
// Every particle one at a time, for every alignment, rotation kind and stream mask.
template <bool kUsePivot, bool k3DRotation>
void WriteBillboardsOneByOne(uint8_t* vertexData, const ParticleGeometryJob& job, const BillboardConstants& k)
{
    const ParticleArrays& particles = *job.renderData.particles;
    const ParticleRenderAttributes& attributes = job.attributes;
    const size_t count = particles.GetParticleCount();
    const ParticleRendererData& data = job.rendererData;
    const uint32_t mask = k.mask;
    const bool facing = k.facing;
    const bool applyPivot = k.applyPivot;
    const Basis basis = k.basis;
    const Vector3f cameraUp = k.cameraUp;
    const Vector3f cameraPosition = k.cameraPosition;
    const Vector3f bend = k.bend;
    const float bendW = k.bendW;

    // The texture-coordinate defaults; only flipping and sheet frames change them per particle.
    QuadVertices q{};
    uint8_t* out = vertexData;
    // Quads are written in groups of four, so the buffer needs room for the count rounded up to a
    // multiple of four. With 5 particles, 8 quads are written.
    for (size_t i = 0; i < count; i += 4)
    {
        for (size_t b4 = 0; b4 < 4; ++b4)
        {
            // The slots past the live count repeat the last drawn particle.
            const size_t slot = i + b4;
            // A sort order must have entries for the rounded-up slots too, since it is read there
            // without a limit. Without one, slots 5 to 7 of 5 particles all draw particle 4.
            const size_t p = attributes.sortOrder != nullptr ? attributes.sortOrder[slot].index
                                                             : std::min(slot, count - 1);
            const Vector3f position(particles.position[0][p], particles.position[1][p], particles.position[2][p]);
            const Vector3f c = job.systemToWorldMatrix.MultiplyPoint3(position);
            // Depth is a linear function of the untransformed particle position, so it needs no
            // second matrix product.
            const float depth = job.depthCoefficients[0] * position.x + job.depthCoefficients[1] * position.y +
                                job.depthCoefficients[2] * position.z + job.depthCoefficients[3];
            Basis m = basis;
            if (facing)
            {
                // Forward runs from the camera to the particle. A particle almost at the camera
                // falls back to the z axis, and one almost straight along the camera's up axis
                // gets the x axis as right, since the cross product has no usable direction there.
                const Vector3f f = c - cameraPosition;
                const Vector3f forward = SqrMagnitude(f) > 0.00001f ? SafeNormalize(f) : Vector3f(0.0f, 0.0f, 1.0f);
                const Vector3f r = Cross(cameraUp, forward);
                const Vector3f right = SqrMagnitude(r) > 0.00001f ? SafeNormalize(r) : Vector3f(1.0f, 0.0f, 0.0f);
                m = Basis{right, Cross(forward, right), forward};
            }

            const float sizeX = attributes.size[p];
            const float sizeY = attributes.sizeY[p];
            // The limits act on the larger side and both sides share one scale, which keeps the
            // proportions. Sizes 4 and 2 with lo = 0 and hi = 3 give h = min(2, 1.5) = 1.5 and a
            // scale of 0.375, so the half extents are 1.5 and 0.75.
            const float s = std::max(sizeX, sizeY);
            const float lo = job.sizeClampPerspective[0] * depth + job.sizeClampOrthographic[0];
            const float hi = job.sizeClampPerspective[1] * depth + job.sizeClampOrthographic[1];
            // A negative lower limit collapses the quad to size 0, whereas a negative upper limit
            // means that no maximum applies.
            float h = lo >= 0.0f ? 0.5f * std::max(s, lo) : 0.0f;
            if (hi >= 0.0f)
                h = std::min(h, 0.5f * hi);
            // A particle of size 0 (0 / 0) collapses instead of dividing.
            const float scale = s > 0.0f ? h / s : 0.0f;
            // A particle at or past 100 percent, or with a NaN age, still writes its four
            // vertices, but with zero extents. The number of vertices therefore does not depend on
            // who is alive.
            const bool alive = 100.0f > particles.agePercent[p];
            const float halfW = alive ? sizeX * scale : 0.0f;
            const float halfH = alive ? sizeY * scale : 0.0f;
            float a = 0.0f, b = 0.0f, e = 0.0f;
            if (applyPivot)
            {
                // The pivot is scaled by the particle's sizes before the limits above, and its
                // depth uses the x size.
                a = data.pivot.x * sizeX;
                b = data.pivot.y * sizeY;
                e = data.pivot.z * sizeX;
            }
            // Corners run upper left, upper right, lower right, lower left; the normals and
            // texture coordinates rely on this order.
            const Vector3f offsets[4] = {Vector3f(a - halfW, b + halfH, e), Vector3f(a + halfW, b + halfH, e),
                                         Vector3f(a + halfW, b - halfH, e), Vector3f(a - halfW, b - halfH, e)};
            const float rz = particles.rotation[2].has_storage() ? particles.rotation[2][p] : 0.0f;
            // With a single angle, all three values of the rotation stream hold that angle.
            float rotation[3] = {rz, rz, rz};
            if constexpr (k3DRotation)
            {
                const float rx = particles.rotation[0][p], ry = particles.rotation[1][p];
                rotation[0] = rx;
                rotation[1] = ry;
                float sx, cx, sy, cy, sz, cz;
                // The angles are negated so that, with rx and ry at 0, the result is the same turn
                // as in the one-angle branch below.
                FastSinCos(-rx, sx, cx);
                FastSinCos(-ry, sy, cy);
                FastSinCos(-rz, sz, cz);
                // R = Ry * Rx * Rz, applied to the basis columns.
                const Vector3f rzc0(cz, sz, 0.0f), rzc1(-sz, cz, 0.0f), rzc2(0.0f, 0.0f, 1.0f);
                auto rx3 = [&](const Vector3f& v) { return Vector3f(v.x, cx * v.y - sx * v.z, sx * v.y + cx * v.z); };
                auto ry3 = [&](const Vector3f& v) { return Vector3f(cy * v.x + sy * v.z, v.y, -sy * v.x + cy * v.z); };
                const Basis r{ry3(rx3(rzc0)), ry3(rx3(rzc1)), ry3(rx3(rzc2))};
                // The rotation is applied in the quad's own axes, and the basis then carries the
                // result into world space.
                m = Basis{m.Apply(r.a0), m.Apply(r.a1), m.Apply(r.a2)};
            }
            else
            {
                float sine, cosine;
                SinCosInTurns(rz * 0.15915494f, sine, cosine);
                // A positive angle turns the quad clockwise when a0 points right and a1 up: at a
                // quarter turn the sine is 1 and the new x axis is -a1, which points down.
                m = Basis{m.a0 * cosine - m.a1 * sine, m.a0 * sine + m.a1 * cosine, m.a2};
            }
            for (int j = 0; j < 4; ++j)
                q.position[j] = c + m.Apply(offsets[j]);
            // Without a pivot, corners 2 and 3 lie opposite corners 0 and 1, so their normals
            // reuse the two directions with the sign reversed.
            const Vector3f dir0 = SafeNormalize(q.position[0] - c);
            const Vector3f dir1 = SafeNormalize(q.position[1] - c);
            q.normal[0] = bend + dir0 * bendW;
            q.normal[1] = bend + dir1 * bendW;
            q.normal[2] = bend - dir0 * bendW;
            q.normal[3] = bend - dir1 * bendW;

            // The quad record is reused from particle to particle. That works because these
            // features are fixed for the whole job, so whatever one particle changes the next one
            // writes again.
            if (k.texCoords && (k.flip || k.sheet))
                GetParticleTexCoordCorners(job, k, p, q.tex);

            q.color = attributes.color[p];
            q.center = c;
            // The size stream holds the full extents after the limits, so it is 0 for a dead
            // particle.
            q.size[0] = 2.0f * halfW;
            q.size[1] = 2.0f * halfH;
            q.size[2] = 0.0f;
            std::memcpy(q.rotation, rotation, sizeof(rotation));
            // The values below are worked out only when the vertex has more than the fixed layout.
            if (mask != kParticleDefaultStreamMask)
            {
                // Simulated and animated velocity are summed first and then transformed as a
                // direction, without the matrix's translation.
                const Vector3f v(particles.velocity[0][p] + particles.animatedVelocity[0][p],
                                 particles.velocity[1][p] + particles.animatedVelocity[1][p],
                                 particles.velocity[2][p] + particles.animatedVelocity[2][p]);
                q.velocity = job.systemToWorldMatrix.MultiplyVector3(v);
                // The age goes out as a fraction: 60 percent becomes 0.6.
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
                // The tangent follows the upper edge from corner 0 to corner 1, so it turns with
                // the quad.
                q.tangent = SafeNormalize(q.position[1] - q.position[0]);
                out = WriteStreams(out, mask, q);
            }
            else
                out = WriteFixed(out, q);
        }
    }
}

#if defined(__SSE2__)
// Four particles per step in 128-bit vectors, one lane per particle, with the very operations of
// the one-by-one writer in the same order, so that both write the same bytes. Covers the View,
// World and Local alignments with one rotation angle and the fixed 36-byte vertex.
inline __m128 Splat(float value)
{
    return _mm_set1_ps(value);
}

// Picks bit by bit, so each lane of the mask must be all ones or all zeros, as the comparisons
// produce.
inline __m128 Select(__m128 mask, __m128 whenSet, __m128 otherwise)
{
    return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, otherwise));
}

// Reads lane by lane because sorted indices need not be neighbours and padded ones repeat.
inline __m128 Gather(const float* values, const size_t p[4])
{
    return _mm_setr_ps(values[p[0]], values[p[1]], values[p[2]], values[p[3]]);
}

// Returns 0.25 minus the distance from u to the nearest whole number, which lies between -0.25 and
// 0.25: 1.1 turns give 0.15. Adding and then subtracting 2^23 with u's sign does the rounding, so
// the two steps must not be simplified away.
inline __m128 Wrap4(__m128 u)
{
    const __m128 sign = Splat(-0.0f);
    const __m128 g = _mm_or_ps(_mm_and_ps(u, sign), Splat(8388608.0f));
    const __m128 rounded = _mm_sub_ps(_mm_add_ps(u, g), g);
    return _mm_sub_ps(Splat(0.25f), _mm_andnot_ps(sign, _mm_sub_ps(u, rounded)));
}

// Approximates sin(2 * pi * t) for t from -0.25 to 0.25, the range Wrap4 delivers. At t = 0.25 the
// sum in r comes to about 4 and the result to about 1.
inline __m128 SinPolynomial4(__m128 t)
{
    const __m128 t2 = _mm_mul_ps(t, t);
    __m128 r = _mm_add_ps(Splat(-76.56862f), _mm_mul_ps(t2, Splat(39.65703f)));
    r = _mm_add_ps(Splat(81.60182f), _mm_mul_ps(t2, r));
    r = _mm_add_ps(Splat(-41.34166f), _mm_mul_ps(t2, r));
    r = _mm_add_ps(Splat(6.283185f), _mm_mul_ps(t2, r));
    return _mm_mul_ps(t, r);
}

// Holds four vectors by component: lane l of x, y and z together is the vector of particle l.
struct Vector3Lanes
{
    __m128 x, y, z;
};

// All lanes are divided first and masked afterwards. A zero, NaN or overflowing squared length
// fails the comparisons, so the infinity or NaN in that lane becomes a zero vector.
inline Vector3Lanes SafeNormalize4(const Vector3Lanes& v)
{
    const __m128 squared =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, v.x), _mm_mul_ps(v.y, v.y)), _mm_mul_ps(v.z, v.z));
    const __m128 finite =
        _mm_and_ps(_mm_cmpgt_ps(squared, _mm_setzero_ps()), _mm_cmple_ps(squared, Splat(3.4028235e38f)));
    const __m128 inverse = _mm_div_ps(Splat(1.0f), _mm_sqrt_ps(squared));
    return {_mm_and_ps(finite, _mm_mul_ps(v.x, inverse)), _mm_and_ps(finite, _mm_mul_ps(v.y, inverse)),
            _mm_and_ps(finite, _mm_mul_ps(v.z, inverse))};
}

// Stores the lowest lane only; another lane has to be shuffled down first.
inline void StoreFloat(uint8_t* at, __m128 value)
{
    _mm_store_ss(reinterpret_cast<float*>(at), value);
}

// The store is unaligned because a 36-byte stride does not keep vertices on 16-byte boundaries.
inline void Store4(uint8_t* at, __m128 value)
{
    _mm_storeu_ps(reinterpret_cast<float*>(at), value);
}

template <bool kUsePivot>
void WriteBillboardsFourWide(uint8_t* vertexData, const ParticleGeometryJob& job, const BillboardConstants& k)
{
    const ParticleArrays& particles = *job.renderData.particles;
    const ParticleRenderAttributes& attributes = job.attributes;
    const size_t count = particles.GetParticleCount();
    // The matrix is read column by column: elements 0, 4 and 8 make up world x, and 12 to 14 are
    // the translation.
    const float* w = job.systemToWorldMatrix.GetPtr();
    const __m128 w0 = Splat(w[0]), w1 = Splat(w[1]), w2 = Splat(w[2]), w4 = Splat(w[4]), w5 = Splat(w[5]),
                 w6 = Splat(w[6]), w8 = Splat(w[8]), w9 = Splat(w[9]), w10 = Splat(w[10]), w12 = Splat(w[12]),
                 w13 = Splat(w[13]), w14 = Splat(w[14]);
    const __m128 d0 = Splat(job.depthCoefficients[0]), d1 = Splat(job.depthCoefficients[1]),
                 d2 = Splat(job.depthCoefficients[2]), d3 = Splat(job.depthCoefficients[3]);
    const __m128 loFactor = Splat(job.sizeClampPerspective[0]), loTerm = Splat(job.sizeClampOrthographic[0]);
    const __m128 hiFactor = Splat(job.sizeClampPerspective[1]), hiTerm = Splat(job.sizeClampOrthographic[1]);
    const Basis& basis = k.basis;
    const __m128 a0x = Splat(basis.a0.x), a0y = Splat(basis.a0.y), a0z = Splat(basis.a0.z);
    const __m128 a1x = Splat(basis.a1.x), a1y = Splat(basis.a1.y), a1z = Splat(basis.a1.z);
    const __m128 a2x = Splat(basis.a2.x), a2y = Splat(basis.a2.y), a2z = Splat(basis.a2.z);
    const __m128 bendX = Splat(k.bend.x), bendY = Splat(k.bend.y), bendZ = Splat(k.bend.z),
                 bendW = Splat(k.bendW);
    const __m128 pivotX = Splat(job.rendererData.pivot.x), pivotY = Splat(job.rendererData.pivot.y),
                 pivotZ = Splat(job.rendererData.pivot.z);
    const __m128 zero = _mm_setzero_ps(), half = Splat(0.5f);
    // When both size pointers name the same array, the y size is not gathered a second time.
    const bool separateY = attributes.sizeY != attributes.size;
    // Null means that there is no rotation storage, and the angle is then 0 for every particle.
    const float* rotationZ = particles.rotation[2].has_storage() ? particles.rotation[2].data() : nullptr;
    const bool perParticleUV = k.texCoords && (k.flip || k.sheet);
    const float defaultU[4] = {0, 1, 1, 0}, defaultV[4] = {1, 1, 0, 0};
    // Indexed by corner and then lane, so that one aligned load fetches a corner's coordinate for
    // four particles.
    alignas(16) float us[4][4], vs[4][4];
    for (int j = 0; j < 4; ++j)
        for (int l = 0; l < 4; ++l)
        {
            us[j][l] = defaultU[j];
            vs[j][l] = defaultV[j];
        }

    for (size_t i = 0; i < count; i += 4)
    {
        // The slots past the live count repeat the last drawn particle.
        size_t p[4];
        for (size_t l = 0; l < 4; ++l)
            p[l] = attributes.sortOrder != nullptr ? attributes.sortOrder[i + l].index
                                                   : std::min(i + l, count - 1);
        const __m128 px = Gather(particles.position[0].data(), p);
        const __m128 py = Gather(particles.position[1].data(), p);
        const __m128 pz = Gather(particles.position[2].data(), p);
        // The sums are grouped from left to right. Another grouping could round differently and
        // break the byte-for-byte match with the one-by-one writer.
        const Vector3Lanes c{
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, px), _mm_mul_ps(w4, py)), _mm_mul_ps(w8, pz)),
                       w12),
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w1, px), _mm_mul_ps(w5, py)), _mm_mul_ps(w9, pz)),
                       w13),
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w2, px), _mm_mul_ps(w6, py)), _mm_mul_ps(w10, pz)),
                       w14)};
        const __m128 depth = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(d0, px), _mm_mul_ps(d1, py)), _mm_mul_ps(d2, pz)), d3);

        // Half extents: std::max(a, b) is _mm_max_ps(b, a) and std::min(a, b) _mm_min_ps(b, a).
        const __m128 sizeX = Gather(attributes.size, p);
        const __m128 sizeY = separateY ? Gather(attributes.sizeY, p) : sizeX;
        // The operand order matters for NaN and for zeros of different sign: the instruction then
        // returns its second operand, which is the value std::max returns as its first.
        const __m128 s = _mm_max_ps(sizeY, sizeX);
        const __m128 lo = _mm_add_ps(_mm_mul_ps(loFactor, depth), loTerm);
        const __m128 hi = _mm_add_ps(_mm_mul_ps(hiFactor, depth), hiTerm);
        // Lanes whose lower limit is negative are cleared to 0, as in the one-by-one writer.
        __m128 h = _mm_and_ps(_mm_cmpge_ps(lo, zero), _mm_mul_ps(half, _mm_max_ps(lo, s)));
        h = Select(_mm_cmpge_ps(hi, zero), _mm_min_ps(_mm_mul_ps(half, hi), h), h);
        // Lanes with size 0 also go through the division; the mask then replaces their result with
        // 0.
        const __m128 scale = _mm_and_ps(_mm_cmpgt_ps(s, zero), _mm_div_ps(h, s));
        const __m128 alive = _mm_cmplt_ps(Gather(particles.agePercent.data(), p), Splat(100.0f));
        const __m128 halfW = _mm_and_ps(alive, _mm_mul_ps(sizeX, scale));
        const __m128 halfH = _mm_and_ps(alive, _mm_mul_ps(sizeY, scale));
        __m128 a = zero, b = zero, e = zero;
        // Facing jobs do not come here, so the template argument alone decides about the pivot.
        if constexpr (kUsePivot)
        {
            a = _mm_mul_ps(pivotX, sizeX);
            b = _mm_mul_ps(pivotY, sizeY);
            e = _mm_mul_ps(pivotZ, sizeX);
        }
        const __m128 ox[4] = {_mm_sub_ps(a, halfW), _mm_add_ps(a, halfW), _mm_add_ps(a, halfW),
                              _mm_sub_ps(a, halfW)};
        const __m128 oy[4] = {_mm_add_ps(b, halfH), _mm_add_ps(b, halfH), _mm_sub_ps(b, halfH),
                              _mm_sub_ps(b, halfH)};

        // The quad's axes turned by the particle's angle.
        const __m128 turns =
            _mm_mul_ps(rotationZ != nullptr ? Gather(rotationZ, p) : zero, Splat(0.15915494f));
        // The cosine of u turns is the sine of a quarter turn minus u's distance from a whole
        // turn, and the sine is the cosine a quarter turn earlier. For u = 0.25 the wrapped values
        // are 0 and 0.25, giving cosine 0 and sine 1.
        const __m128 cosine = SinPolynomial4(Wrap4(turns));
        const __m128 sine = SinPolynomial4(Wrap4(_mm_sub_ps(turns, Splat(0.25f))));
        const Vector3Lanes axisX{_mm_sub_ps(_mm_mul_ps(a0x, cosine), _mm_mul_ps(a1x, sine)),
                                 _mm_sub_ps(_mm_mul_ps(a0y, cosine), _mm_mul_ps(a1y, sine)),
                                 _mm_sub_ps(_mm_mul_ps(a0z, cosine), _mm_mul_ps(a1z, sine))};
        const Vector3Lanes axisY{_mm_add_ps(_mm_mul_ps(a0x, sine), _mm_mul_ps(a1x, cosine)),
                                 _mm_add_ps(_mm_mul_ps(a0y, sine), _mm_mul_ps(a1y, cosine)),
                                 _mm_add_ps(_mm_mul_ps(a0z, sine), _mm_mul_ps(a1z, cosine))};
        // The pivot's depth term is the same for all four corners, so it is computed once per
        // group.
        const __m128 ezx = _mm_mul_ps(a2x, e), ezy = _mm_mul_ps(a2y, e), ezz = _mm_mul_ps(a2z, e);
        Vector3Lanes corner[4];
        for (int j = 0; j < 4; ++j)
        {
            corner[j].x = _mm_add_ps(
                c.x, _mm_add_ps(_mm_add_ps(_mm_mul_ps(axisX.x, ox[j]), _mm_mul_ps(axisY.x, oy[j])), ezx));
            corner[j].y = _mm_add_ps(
                c.y, _mm_add_ps(_mm_add_ps(_mm_mul_ps(axisX.y, ox[j]), _mm_mul_ps(axisY.y, oy[j])), ezy));
            corner[j].z = _mm_add_ps(
                c.z, _mm_add_ps(_mm_add_ps(_mm_mul_ps(axisX.z, ox[j]), _mm_mul_ps(axisY.z, oy[j])), ezz));
        }
        const Vector3Lanes dir0 = SafeNormalize4(
            {_mm_sub_ps(corner[0].x, c.x), _mm_sub_ps(corner[0].y, c.y), _mm_sub_ps(corner[0].z, c.z)});
        const Vector3Lanes dir1 = SafeNormalize4(
            {_mm_sub_ps(corner[1].x, c.x), _mm_sub_ps(corner[1].y, c.y), _mm_sub_ps(corner[1].z, c.z)});
        const Vector3Lanes bent0{_mm_mul_ps(dir0.x, bendW), _mm_mul_ps(dir0.y, bendW),
                                 _mm_mul_ps(dir0.z, bendW)};
        const Vector3Lanes bent1{_mm_mul_ps(dir1.x, bendW), _mm_mul_ps(dir1.y, bendW),
                                 _mm_mul_ps(dir1.z, bendW)};
        const Vector3Lanes normal[4] = {
            {_mm_add_ps(bendX, bent0.x), _mm_add_ps(bendY, bent0.y), _mm_add_ps(bendZ, bent0.z)},
            {_mm_add_ps(bendX, bent1.x), _mm_add_ps(bendY, bent1.y), _mm_add_ps(bendZ, bent1.z)},
            {_mm_sub_ps(bendX, bent0.x), _mm_sub_ps(bendY, bent0.y), _mm_sub_ps(bendZ, bent0.z)},
            {_mm_sub_ps(bendX, bent1.x), _mm_sub_ps(bendY, bent1.y), _mm_sub_ps(bendZ, bent1.z)}};

        // Without flips or sheet frames, the defaults filled in before the loop serve every group.
        // Otherwise all four lanes are overwritten in each group, so nothing is left over from the
        // previous one.
        if (perParticleUV)
            for (int l = 0; l < 4; ++l)
            {
                TexCoordCorners tex;
                GetParticleTexCoordCorners(job, k, p[l], tex);
                for (int j = 0; j < 4; ++j)
                {
                    us[j][l] = tex.uv[tex.order[j]][0];
                    vs[j][l] = tex.uv[tex.order[j]][1];
                }
            }
        // The colour's bits are only relabelled as floats, not converted. They pass through moves
        // and shuffles but no arithmetic, which keeps them intact.
        const __m128 color = _mm_castsi128_ps(
            _mm_setr_epi32(int32_t(attributes.color[p[0]]), int32_t(attributes.color[p[1]]),
                           int32_t(attributes.color[p[2]]), int32_t(attributes.color[p[3]])));

        // Vertex j of lane l: (position, normal x) at 0, (normal y, z, colour, u) at 16, v at 32.
        uint8_t* block = vertexData + i * 4 * 36;
        // A quad takes 4 * 36 = 144 bytes, so the group at i = 4 starts at byte 576. Within a
        // group, corner j of lane l lies at (4 * l + j) * 36: corner 1 of lane 2 is at 324.
        for (int j = 0; j < 4; ++j)
        {
            __m128 r0 = corner[j].x, r1 = corner[j].y, r2 = corner[j].z, r3 = normal[j].x;
            // Before the transpose each register holds one component of four particles; afterwards
            // each holds the first 16 bytes of one particle's vertex.
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            __m128 t0 = normal[j].y, t1 = normal[j].z, t2 = color, t3 = _mm_load_ps(us[j]);
            _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
            const __m128 v = _mm_load_ps(vs[j]);
            uint8_t* at = block + size_t(j) * 36;
            Store4(at, r0);
            Store4(at + 16, t0);
            // The last float is stored alone, so that the write ends exactly at byte 36 and does
            // not reach into the next vertex.
            StoreFloat(at + 32, v);
            // Moves on to the same corner of the next particle, one whole quad further.
            at += 4 * 36;
            Store4(at, r1);
            Store4(at + 16, t1);
            // Brings lane 1 down to the lowest position, the one StoreFloat writes; the two stores
            // further on do the same for lanes 2 and 3.
            StoreFloat(at + 32, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
            at += 4 * 36;
            Store4(at, r2);
            Store4(at + 16, t2);
            StoreFloat(at + 32, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)));
            at += 4 * 36;
            Store4(at, r3);
            Store4(at + 16, t3);
            StoreFloat(at + 32, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
        }
    }
}
#endif
} // namespace

// Fills the vertex buffer for one combination of pivot and rotation kind, and picks the vector
// writer where it applies. A null buffer or a job without particles leaves everything untouched.
template <bool kUsePivot, bool k3DRotation>
void GenerateBillboardVertices(uint8_t* vertexData, const ParticleGeometryJob& job)
{
    if (vertexData == nullptr || job.renderData.particles->GetParticleCount() == 0)
        return;
    const BillboardConstants k = GetBillboardConstants(job, kUsePivot);
#if defined(__SSE2__)
    // The vector writer handles one angle, a basis shared by all particles and the fixed vertex.
    // Three angles are ruled out at compile time; facing alignment and other stream masks are
    // ruled out here and fall through to the one-by-one writer.
    if constexpr (!k3DRotation)
        if (!k.facing && k.mask == kParticleDefaultStreamMask)
        {
            WriteBillboardsFourWide<kUsePivot>(vertexData, job, k);
            return;
        }
#endif
    WriteBillboardsOneByOne<kUsePivot, k3DRotation>(vertexData, job, k);
}

// The template's body is in this source file, so these four instances are the ones other sources
// can link against.
template void GenerateBillboardVertices<false, false>(uint8_t*, const ParticleGeometryJob&);
template void GenerateBillboardVertices<false, true>(uint8_t*, const ParticleGeometryJob&);
template void GenerateBillboardVertices<true, false>(uint8_t*, const ParticleGeometryJob&);
template void GenerateBillboardVertices<true, true>(uint8_t*, const ParticleGeometryJob&);

namespace
{
// The instance a job takes: pivot terms with a pivot or three sizes, three angles with three
// rotations.
bool BillboardsUsePivot(const ParticleGeometryJob& job)
{
    // The pivot's squared length is compared, so a pivot shorter than about 0.0032 counts as none
    // unless the particles have three sizes.
    return SqrMagnitude(job.rendererData.pivot) > 0.00001f || job.renderData.particles->uses3DSize;
}
} // namespace

// Turns the two run-time properties of the job into template arguments, so the pivot and rotation
// choices are not tested again for each particle.
void GenerateBillboardGeometry(uint8_t* vertexData, const ParticleGeometryJob& job)
{
    const bool pivot = BillboardsUsePivot(job);
    const bool threeD = job.renderData.particles->uses3DRotation;
    if (pivot)
        threeD ? GenerateBillboardVertices<true, true>(vertexData, job)
               : GenerateBillboardVertices<true, false>(vertexData, job);
    else
        threeD ? GenerateBillboardVertices<false, true>(vertexData, job)
               : GenerateBillboardVertices<false, false>(vertexData, job);
}

// Chooses the pivot and rotation instance as GenerateBillboardGeometry does, but runs the
// one-by-one writer even where the vector writer would apply. The buffer and count test is
// repeated because this path goes around GenerateBillboardVertices.
void GenerateBillboardGeometryOneByOne(uint8_t* vertexData, const ParticleGeometryJob& job)
{
    if (vertexData == nullptr || job.renderData.particles->GetParticleCount() == 0)
        return;
    const bool pivot = BillboardsUsePivot(job);
    const BillboardConstants k = GetBillboardConstants(job, pivot);
    if (pivot)
        job.renderData.particles->uses3DRotation ? WriteBillboardsOneByOne<true, true>(vertexData, job, k)
                                                 : WriteBillboardsOneByOne<true, false>(vertexData, job, k);
    else
        job.renderData.particles->uses3DRotation ? WriteBillboardsOneByOne<false, true>(vertexData, job, k)
                                                 : WriteBillboardsOneByOne<false, false>(vertexData, job, k);
}
