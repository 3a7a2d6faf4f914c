// Stretched, horizontal and vertical particle quads (render modes 1 to 3) and the entry point of
// every quad render mode.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleQuadWriters.h"
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
using ParticleQuadWriting::BillboardConstants;
using ParticleQuadWriting::QuadVertices;

// The hardware reciprocal square root estimate (one unrefined step), as the vector code uses it.
inline float ReciprocalSqrtEstimate(float value)
{
#if defined(__SSE__)
    // An input of zero gives infinity, so callers must screen out tiny values first. Builds with
    // and without SSE can differ slightly, since the other branch divides at full precision.
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(value)));
#else
    return 1.0f / std::sqrt(value);
#endif
}

inline bool IsFiniteVector(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Columns of a matrix's rotation part with their rows scaled by (x, z, y) of the system scale.
ParticleQuadWriting::Basis ScaledBasis(const Matrix4x4f& m, const Vector3f& scale)
{
    ParticleQuadWriting::Basis b = ParticleQuadWriting::Rows(m);
    for (Vector3f* column : {&b.a0, &b.a1, &b.a2})
    {
        column->x *= scale.x;
        // The y row takes scale.z and the z row scale.y: a column (1, 1, 1) under scale (1, 2, 3)
        // becomes (1, 3, 2).
        column->y *= scale.z;
        column->z *= scale.y;
    }
    return b;
}

// Values shared by the particles of one call. WriteQuadModes fills them before its loop: the basis
// for all three modes, the view, camera and stretch members for stretched quads, and the two axes
// for flat ones. Members outside the current mode's group are not filled.
struct QuadModeConstants
{
    ParticleQuadWriting::Basis basis{};
    Matrix4x4f view;
    bool viewValid = false;
    Vector3f cameraTerm{0.0f, 0.0f, 0.0f};
    float velocityScale = 0.0f;
    float lengthScale = 0.0f;
    Vector3f axisX{0.0f, 0.0f, 0.0f};
    Vector3f axisY{0.0f, 0.0f, 0.0f};
};

// The four corners, normals and tangent of one particle of modes 1 to 3.
template <bool kUsePivot>
void BuildQuadModeCorners(const ParticleGeometryJob& job, const BillboardConstants& k, const QuadModeConstants& m,
                          size_t p, QuadVertices& q, float& halfWidth, float& halfHeight)
{
    const ParticleArrays& particles = *job.renderData.particles;
    const ParticleRenderAttributes& attributes = job.attributes;
    const ParticleRendererData& data = job.rendererData;
    const Vector3f position(particles.position[0][p], particles.position[1][p], particles.position[2][p]);
    const Vector3f c = job.systemToWorldMatrix.MultiplyPoint3(position);
    const float depth = job.depthCoefficients[0] * position.x + job.depthCoefficients[1] * position.y +
                        job.depthCoefficients[2] * position.z + job.depthCoefficients[3];
    const float sizeX = attributes.size[p];
    const float sizeY = attributes.sizeY[p];
    const float s = std::max(sizeX, sizeY);
    // The size limits vary linearly with depth. The larger side is clamped and both sides follow
    // by one factor, which keeps the proportions: sizes 2 and 1 with lo 0.5 and hi 1 give h = 0.5,
    // scale = 0.25 and half sizes 0.5 and 0.25. A negative hi means no upper limit, while a
    // negative lo gives zero size.
    const float lo = job.sizeClampPerspective[0] * depth + job.sizeClampOrthographic[0];
    const float hi = job.sizeClampPerspective[1] * depth + job.sizeClampOrthographic[1];
    float h = lo >= 0.0f ? 0.5f * std::max(s, lo) : 0.0f;
    if (hi >= 0.0f)
        h = std::min(h, 0.5f * hi);
    const float scale = s > 0.0f ? h / s : 0.0f;
    const bool alive = 100.0f > particles.agePercent[p];
    const float halfW = alive ? sizeX * scale : 0.0f;
    const float halfH = alive ? sizeY * scale : 0.0f;
    halfWidth = halfW;
    halfHeight = halfH;
    const Vector3f bend = k.bend;
    const float bendW = k.bendW;

    if (data.renderMode == kParticleRenderStretch)
    {
        const Vector3f motion(particles.velocity[0][p] + particles.animatedVelocity[0][p],
                              particles.velocity[1][p] + particles.animatedVelocity[1][p],
                              particles.velocity[2][p] + particles.animatedVelocity[2][p]);
        const Vector3f w = job.systemToViewMatrix.MultiplyVector3(motion) - m.cameraTerm;
        const float lengthSquared = w.x * w.x + w.y * w.y + w.z * w.z;
        // g is about 1 / |w|, and zero for an almost still particle, which removes the length term
        // below.
        const float g = lengthSquared <= 0.00001f ? 0.0f : ReciprocalSqrtEstimate(lengthSquared) * 1.00195694f;
        const Vector3f qv = m.view.MultiplyPoint3(c);
        Vector3f head = qv;
        if constexpr (kUsePivot)
            head = qv + w * (data.pivot.y * sizeY * g);
        // Since f multiplies w, the streak's length is about velocityScale * |w| + lengthScale *
        // sizeY. For |w| = 4, scales 0.1 and 2 and sizeY 0.5, f is about 0.35 and the length about
        // 1.4.
        const float f = m.velocityScale + m.lengthScale * sizeY * g;
        Vector3f tail = head - w * f;
        // x and y of the cross product of tail and head. It is perpendicular to both lines of
        // sight, so the quad widens across the streak as seen from the camera: head (0, 0, -5) and
        // tail (0, -1, -5) give (5, 0).
        const float rx = head.z * tail.y - head.y * tail.z;
        const float ry = head.x * tail.z - head.z * tail.x;
        const float r2 = rx * rx + ry * ry;
        // Head and tail on one line through the camera (or no usable view matrix): no side
        // direction exists, and the quad collapses onto the particle centre.
        if (!m.viewValid || !(r2 > 0.0f && r2 <= 3.4028235e38f) || !IsFiniteVector(head) || !IsFiniteVector(tail))
        {
            for (int j = 0; j < 4; ++j)
            {
                q.position[j] = c;
                q.normal[j] = bend;
            }
            q.tangent = Vector3f(0.0f, 0.0f, 0.0f);
            return;
        }
        const float inverse = 1.0f / std::sqrt(r2);
        const Vector3f d(halfW * rx * inverse, halfW * ry * inverse, 0.0f);
        const Vector3f side = m.basis.Apply(d);
        if constexpr (kUsePivot)
        {
            const Vector3f a = d * (data.pivot.x * sizeX);
            head = head + a;
            tail = tail + a;
        }
        // Without a pivot the head is the particle centre, so c is used as it is, with no trip
        // through view space and back.
        Vector3f headWorld = c;
        if constexpr (kUsePivot)
            headWorld = job.inverseViewMatrix.MultiplyPoint3(head);
        const Vector3f tailWorld = job.inverseViewMatrix.MultiplyPoint3(tail);
        q.position[0] = headWorld + side;
        q.position[1] = tailWorld + side;
        q.position[2] = tailWorld - side;
        q.position[3] = headWorld - side;
        const Vector3f sideDirection = ParticleQuadWriting::SafeNormalize(side);
        // The two corners on one side share a normal, shifted by bendW away from the streak's
        // centre line.
        q.normal[0] = q.normal[1] = bend + sideDirection * bendW;
        q.normal[2] = q.normal[3] = bend - sideDirection * bendW;
    }
    else
    {
        const float theta = particles.rotation[2].has_storage() ? particles.rotation[2][p] : 0.0f;
        float sa, ca;
        // The eighth of a turn aims at a corner. The next corner lies a quarter turn further,
        // where (cos, sin) becomes (-sin, cos), and the other two are the negatives, so one sine
        // and cosine pair serves four corners.
        FastSinCos(theta + 0.785398126f, sa, ca);
        const Vector3f o0 = m.axisX * (halfW * ca) + m.axisY * (halfH * sa);
        const Vector3f o1 = m.axisX * (-halfW * sa) + m.axisY * (halfH * ca);
        Vector3f t(0.0f, 0.0f, 0.0f);
        if constexpr (kUsePivot)
        {
            float sn, cn;
            FastSinCos(-theta, sn, cn);
            const float px = data.pivot.x * sizeX;
            const float py = data.pivot.y * sizeY;
            const float pz = data.pivot.z * sizeX;
            const ParticleQuadWriting::Basis& b = m.basis;
            // The pivot turns by -theta within the quad's plane: the y and z parts mix for
            // horizontal quads, x and y for vertical ones. With theta = 0 the horizontal offset is
            // a0 * px + a1 * pz + a2 * py.
            if (data.renderMode == kParticleRenderHorizontalBillboard)
                t = b.a0 * px + b.a1 * (pz * cn + py * sn) + b.a2 * (py * cn - pz * sn);
            else
                t = b.a0 * (px * cn - py * sn) + b.a1 * (py * cn + px * sn) + b.a2 * pz;
        }
        const Vector3f base = c + t;
        q.position[0] = base + o0;
        q.position[1] = base + o1;
        q.position[2] = base - o0;
        q.position[3] = base - o1;
        const Vector3f n0 = ParticleQuadWriting::SafeNormalize(o0);
        const Vector3f n1 = ParticleQuadWriting::SafeNormalize(o1);
        q.normal[0] = bend + n0 * bendW;
        q.normal[1] = bend + n1 * bendW;
        q.normal[2] = bend - n0 * bendW;
        q.normal[3] = bend - n1 * bendW;
    }
    q.tangent = ParticleQuadWriting::SafeNormalize(q.position[1] - q.position[0]);
}

// Computes the shared constants once, then writes quads in groups of four. vertexData needs room
// for the particle count rounded up to a multiple of four: 5 particles write 8 quads.
template <bool kUsePivot> void WriteQuadModes(uint8_t* vertexData, const ParticleGeometryJob& job)
{
    const ParticleArrays& particles = *job.renderData.particles;
    const ParticleRenderAttributes& attributes = job.attributes;
    const ParticleRendererData& data = job.rendererData;
    const size_t count = particles.GetParticleCount();
    const BillboardConstants k = ParticleQuadWriting::GetBillboardConstants(job, kUsePivot);
    QuadModeConstants m;
    m.basis = ScaledBasis(job.inverseViewMatrix, job.systemScale);
    if (data.renderMode == kParticleRenderStretch)
    {
        // The view matrix is recovered by inverting its inverse. If that fails, viewValid sends
        // stretched quads to their collapsed form.
        m.viewValid = InvertMatrix3DAffine(job.inverseViewMatrix, m.view);
        const float e = job.systemScale.x;
        m.cameraTerm = job.cameraVelocity * (e * data.cameraVelocityScale);
        m.velocityScale = e * data.velocityScale;
        m.lengthScale = e * data.lengthScale;
    }
    else
    {
        m.axisX = m.basis.Apply(job.quadAxisX);
        m.axisY = m.basis.Apply(job.quadAxisY);
    }
    if (count == 0)
        return;
    // Reused from particle to particle, so a field written under a condition keeps its earlier
    // value. Without flip or sheet, tex stays as initialised here.
    QuadVertices q{};
    uint8_t* out = vertexData;
    for (size_t i = 0; i < count; i += 4)
    {
        for (size_t lane = 0; lane < 4; ++lane)
        {
            // The slots past the live count repeat the last drawn particle.
            const size_t slot = i + lane;
            // The clamp covers unsorted particles. A sort order is read without one, so it needs
            // entries up to the rounded-up count.
            const size_t p =
                attributes.sortOrder != nullptr ? attributes.sortOrder[slot].index : std::min(slot, count - 1);
            float halfW = 0.0f, halfH = 0.0f;
            BuildQuadModeCorners<kUsePivot>(job, k, m, p, q, halfW, halfH);
            if (k.texCoords && (k.flip || k.sheet))
                ParticleQuadWriting::GetParticleTexCoordCorners(job, k, p, q.tex);
            q.color = attributes.color[p];
            q.center = job.systemToWorldMatrix.MultiplyPoint3(
                Vector3f(particles.position[0][p], particles.position[1][p], particles.position[2][p]));
            q.size[0] = 2.0f * halfW;
            q.size[1] = 2.0f * halfH;
            q.size[2] = 0.0f;
            const float rz = particles.rotation[2].has_storage() ? particles.rotation[2][p] : 0.0f;
            q.rotation[0] = q.rotation[1] = q.rotation[2] = rz;
            // The default streams don't include velocity, lifetime, custom or random values, so
            // the loop moves on before computing them.
            if (k.mask == kParticleDefaultStreamMask)
            {
                out = ParticleQuadWriting::WriteFixed(out, q);
                continue;
            }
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
            out = ParticleQuadWriting::WriteStreams(out, k.mask, q);
        }
    }
}
} // namespace

// Chooses the writer by render mode. Billboards have their own, split by 3D rotation at compile
// time; modes past the vertical billboard write nothing.
template <bool kUsePivot> void GenerateQuadVertices(uint8_t* vertexData, const ParticleGeometryJob& job)
{
    if (vertexData == nullptr || job.renderData.particles == nullptr)
        return;
    const uint16_t mode = job.rendererData.renderMode;
    if (mode == kParticleRenderBillboard)
    {
        if (job.renderData.particles->uses3DRotation)
            GenerateBillboardVertices<kUsePivot, true>(vertexData, job);
        else
            GenerateBillboardVertices<kUsePivot, false>(vertexData, job);
        return;
    }
    if (mode > kParticleRenderVerticalBillboard)
        return;
    WriteQuadModes<kUsePivot>(vertexData, job);
}

// The template's body lives in a source file, so code elsewhere can link to these two
// instantiations alone.
template void GenerateQuadVertices<false>(uint8_t*, const ParticleGeometryJob&);
template void GenerateQuadVertices<true>(uint8_t*, const ParticleGeometryJob&);

void GenerateQuadGeometry(uint8_t* vertexData, const ParticleGeometryJob& job)
{
    if (job.renderData.particles == nullptr)
        return;
    // The threshold is on the squared length: a pivot of 0.003 (9e-6) counts as none and 0.004
    // (1.6e-5) as one. 3D sizes take the pivot path too.
    const bool pivot =
        SqrMagnitude(job.rendererData.pivot) > 0.00001f || job.renderData.particles->uses3DSize;
    pivot ? GenerateQuadVertices<true>(vertexData, job) : GenerateQuadVertices<false>(vertexData, job);
}
