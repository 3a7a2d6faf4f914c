/*
 * Turns a list of quads into light transport weights by casting rays against two triangles per
 * quad. PrecomputeScene builds triangles and normals first, then for each receiving quad fills a
 * row of form factors and its sky and light visibility, and last writes the texel maps.
 * PrecomputeProbes builds the same triangles but needs the nearest hit, because a direction's
 * weight goes to the quad it sees. A quad's index serves as its cluster id throughout. Sample
 * points and directions are fixed, and no state outlives a call.
 */
#include "Platform/GIKit/ScenePrecompute.h"
#include <cmath>

namespace gikit
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// Serves as the least hit distance, as the lift of sky and light rays off their quad (both in
// scene units), and as the fraction by which a visibility segment stops short of its end.
constexpr float kRayEpsilon = 1e-4f;
constexpr int kSkyRings = 8;
constexpr int kSkySectors = 16;
constexpr float kFarAway = 1e30f;

struct V3
{
    float x, y, z;
};
V3 Load(const float p[3])
{
    return {p[0], p[1], p[2]};
}
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(V3 a)
{
    return std::sqrt(Dot(a, a));
}
// A zero vector comes back unchanged instead of being divided by zero. A quad without area thus
// gets a zero normal, and the facing tests on it fail.
V3 Normalised(V3 a)
{
    const float l = Length(a);
    return l > 0.0f ? a * (1.0f / l) : a;
}

// Carries the index of its quad, so that Blocked can skip whole quads and a probe ray knows which
// cluster it met.
struct Triangle
{
    float a[3], b[3], c[3];
    int32_t quad;
};

void Store(V3 v, float out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Whether any triangle of a quad other than the two given blocks the segment.
bool Blocked(const std::vector<Triangle>& triangles, V3 from, V3 direction, float maxT, int32_t skipA, int32_t skipB)
{
    float o[3], d[3];
    Store(from, o);
    Store(direction, d);
    for (const Triangle& t : triangles)
        if (t.quad != skipA && t.quad != skipB && RayHitsTriangle(o, d, maxT, t.a, t.b, t.c))
            return true;
    return false;
}

// The form factor from a point with normal n to the unoccluded polygon (Lambert's formula: the
// projected solid angle over pi), after clipping the polygon to the point's upper half-space.
float PointToPolygonFormFactor(V3 x, V3 n, const std::vector<V3>& polygon)
{
    std::vector<V3> clipped;
    const size_t count = polygon.size();
    for (size_t k = 0; k < count; ++k)
    {
        // Walks the edges in order and keeps the part of each on the normal's side of the plane
        // through x. A square with one corner below the plane loses that corner and gains two
        // crossing points, which makes five.
        const V3 a = polygon[k], b = polygon[(k + 1) % count];
        const float da = Dot(n, a - x), db = Dot(n, b - x);
        if (da >= 0.0f)
            clipped.push_back(a);
        // The signs differ here, so da - db is not zero. With da = 3 and db = -1 the crossing lies
        // 3 / 4 of the way from a to b.
        if ((da >= 0.0f) != (db >= 0.0f))
            clipped.push_back(a + (b - a) * (da / (da - db)));
    }
    if (clipped.size() < 3)
        return 0.0f;
    float sum = 0.0f;
    for (size_t k = 0; k < clipped.size(); ++k)
    {
        const V3 r0 = Normalised(clipped[k] - x), r1 = Normalised(clipped[(k + 1) % clipped.size()] - x);
        const float c = Dot(r0, r1);
        // Rounding can push the dot product of two unit vectors just past 1, where acos would
        // return NaN.
        const float angle = std::acos(c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c);
        const V3 g = Cross(r0, r1);
        const float gl = Length(g);
        // An edge in line with x has no cross product and adds nothing; the test also avoids
        // dividing by zero.
        if (gl > 0.0f)
            sum += angle * Dot(n, g) / gl;
    }
    // The sign of the sum depends on the polygon's winding, so the magnitude is taken. A polygon
    // that filled the whole half-space would sum to 2 pi and give 1.
    return std::fabs(sum) / (2.0f * kPi);
}

// The centre of sample cell (u, v) of n x n on the quad.
V3 SamplePoint(const SceneQuad& q, int u, int v, int n)
{
    return Load(q.origin) + Load(q.edgeU) * ((float(u) + 0.5f) / float(n)) +
           Load(q.edgeV) * ((float(v) + 0.5f) / float(n));
}
} // namespace

bool RayHitsTriangle(const float origin[3], const float direction[3], float maxT, const float a[3], const float b[3],
                     const float c[3])
{
    const float t = RayTriangleDistance(origin, direction, a, b, c);
    // A miss arrives as -1 and fails the first comparison, so it needs no test of its own.
    return t > kRayEpsilon && t < maxT;
}

// The Möller-Trumbore test: u and v are the weights of the edges a-b and a-c at the hit point. The
// result counts in lengths of direction, so it is a true distance only for a unit direction. The
// sign of det is not looked at, so both sides of a triangle can be hit.
float RayTriangleDistance(const float origin[3], const float direction[3], const float a[3], const float b[3],
                          const float c[3])
{
    const V3 o = Load(origin), d = Load(direction), p0 = Load(a);
    const V3 e1 = Load(b) - p0, e2 = Load(c) - p0;
    const V3 p = Cross(d, e2);
    const float det = Dot(e1, p);
    // A ray parallel to the triangle, or a triangle without area, has a determinant near zero and
    // counts as a miss.
    if (std::fabs(det) < 1e-12f)
        return -1.0f;
    const float inv = 1.0f / det;
    const V3 s = o - p0;
    const float u = Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return -1.0f;
    const V3 q = Cross(s, e1);
    const float v = Dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return -1.0f;
    const float t = Dot(e2, q) * inv;
    return t > kRayEpsilon ? t : -1.0f;
}

SystemSolveData PrecomputeScene(const std::vector<SceneQuad>& quads, const PrecomputeSettings& settings)
{
    const uint32_t n = uint32_t(quads.size());
    // At least one sample per side keeps the divisions by the sample count below defined.
    const int samples = settings.samplesPerSide < 1 ? 1 : settings.samplesPerSide;
    const int texels = settings.texelsPerQuad < 1 ? 1 : settings.texelsPerQuad;
    std::vector<Triangle> triangles;
    std::vector<V3> normals;
    std::vector<float> areas;
    for (uint32_t i = 0; i < n; ++i)
    {
        const SceneQuad& q = quads[i];
        const V3 o = Load(q.origin), u = Load(q.edgeU), v = Load(q.edgeV);
        Triangle first{}, second{};
        Store(o, first.a), Store(o + u, first.b), Store(o + u + v, first.c);
        // The quad is split along the diagonal from its origin to the far corner; both halves
        // carry the same quad index.
        Store(o, second.a), Store(o + u + v, second.b), Store(o + v, second.c);
        first.quad = second.quad = int32_t(i);
        triangles.push_back(first);
        triangles.push_back(second);
        const V3 cross = Cross(u, v);
        normals.push_back(Normalised(cross));
        areas.push_back(Length(cross));
    }

    SystemSolveData data;
    data.clusterCount = n;
    data.formFactors.assign(size_t(n) * n, 0.0f);
    // The weight of one sample point in the mean, not an area in scene units: 1/16 for 4 samples
    // per side.
    const float cellArea = 1.0f / float(samples * samples);
    for (uint32_t i = 0; i < n; ++i)
    {
        data.normals.insert(data.normals.end(), {normals[i].x, normals[i].y, normals[i].z});
        const V3 centre = Load(quads[i].origin) + (Load(quads[i].edgeU) + Load(quads[i].edgeV)) * 0.5f;
        data.positions.insert(data.positions.end(), {centre.x, centre.y, centre.z});
        for (uint32_t j = 0; j < n; ++j)
        {
            // A flat quad sends nothing to itself, so the diagonal keeps its initial 0.
            if (i == j)
                continue;
            const V3 o = Load(quads[j].origin), u = Load(quads[j].edgeU), v = Load(quads[j].edgeV);
            const std::vector<V3> polygon = {o, o + u, o + u + v, o + v};
            double sum = 0.0;
            for (int a = 0; a < samples * samples; ++a)
            {
                const V3 x = SamplePoint(quads[i], a % samples, a / samples, samples);
                // Quad j must face the point.
                if (Dot(normals[j], x - o) <= 0.0f)
                    continue;
                const float unoccluded = PointToPolygonFormFactor(x, normals[i], polygon);
                if (unoccluded <= 0.0f)
                    continue;
                int visible = 0;
                for (int b = 0; b < samples * samples; ++b)
                {
                    const V3 y = SamplePoint(quads[j], b % samples, b / samples, samples);
                    const V3 r = y - x;
                    const float distance = Length(r);
                    // Quads i and j are skipped by index, and the segment ends slightly before y
                    // so that a third quad touching j at that point does not count as a blocker.
                    if (distance > 0.0f &&
                        !Blocked(triangles, x, r * (1.0f / distance), distance * (1.0f - kRayEpsilon), int32_t(i),
                                 int32_t(j)))
                        ++visible;
                }
                // With 16 sample points on j, 12 of them visible, an unoccluded factor of 0.2
                // counts as 0.15.
                sum += double(unoccluded) * double(visible) / double(samples * samples);
            }
            // The mean over the points of i of the point-to-patch form factor.
            data.formFactors[size_t(i) * n + j] = float(sum * double(cellArea));
        }

        // Sky: cosine-weighted rings around the normal; each direction carries its ring's weight.
        const V3 normal = normals[i];
        // The helper axis must not be parallel to the normal, or the cross product would vanish
        // and leave no tangent. A normal of (0, 1, 0) takes the x axis, giving tangent (0, 0, 1)
        // and bitangent (1, 0, 0).
        const V3 helper = std::fabs(normal.y) < 0.9f ? V3{0.0f, 1.0f, 0.0f} : V3{1.0f, 0.0f, 0.0f};
        const V3 tangent = Normalised(Cross(helper, normal));
        const V3 bitangent = Cross(normal, tangent);
        double open = 0.0, total = 0.0;
        double lit = 0.0;
        // Turned round to point from the surface to the light. A zero light direction stays zero,
        // fails the facing test below and leaves the light visibility at 0.
        const V3 toLight = Normalised(Load(settings.lightDirection) * -1.0f);
        for (int a = 0; a < samples * samples; ++a)
        {
            const V3 x = SamplePoint(quads[i], a % samples, a / samples, samples) + normal * kRayEpsilon;
            for (int ring = 0; ring < kSkyRings; ++ring)
            {
                // Rings of equal cosine-weighted measure: sin^2 of the polar angle is uniform.
                const float s2 = (float(ring) + 0.5f) / float(kSkyRings);
                // Ring 0 has s2 = 0.0625, so its sine is 0.25 and its cosine about 0.968.
                const float sinTheta = std::sqrt(s2), cosTheta = std::sqrt(1.0f - s2);
                for (int sector = 0; sector < kSkySectors; ++sector)
                {
                    const float phi = 2.0f * kPi * (float(sector) + 0.5f) / float(kSkySectors);
                    const V3 d = tangent * (sinTheta * std::cos(phi)) + bitangent * (sinTheta * std::sin(phi)) +
                                 normal * cosTheta;
                    // The rings have equal measure, so each direction counts as 1 and the cosine
                    // must not be applied again.
                    total += 1.0;
                    // There is only one quad to skip here, so its index fills both places.
                    if (!Blocked(triangles, x, d, kFarAway, int32_t(i), int32_t(i)))
                        open += 1.0;
                }
            }
            if (Dot(toLight, normal) > 0.0f && !Blocked(triangles, x, toLight, kFarAway, int32_t(i), int32_t(i)))
                lit += 1.0;
        }
        data.skyVisibility.push_back(float(open / total));
        data.lightVisibility.push_back(float(lit / double(samples * samples)));
    }

    data.outputWidth = data.albedoWidth = int32_t(n) * texels;
    data.outputHeight = data.albedoHeight = texels;
    // Rows are written top index first, all tiles of a row side by side. With 3 quads of 4 texels
    // the map is 12 x 4, and x = 5 belongs to cluster 5 / 4 = 1.
    for (int y = 0; y < texels; ++y)
        for (int x = 0; x < int32_t(n) * texels; ++x)
            data.outputTexelClusters.push_back(int32_t(x / texels));
    data.albedoTexelClusters = data.outputTexelClusters;
    return data;
}

ProbeSetSolveData PrecomputeProbes(const std::vector<SceneQuad>& quads, const std::vector<float>& positions,
                                   const Guid& system)
{
    constexpr int kBands = 16, kSectors = 32;
    std::vector<Triangle> triangles;
    for (uint32_t i = 0; i < quads.size(); ++i)
    {
        const V3 o = Load(quads[i].origin), u = Load(quads[i].edgeU), v = Load(quads[i].edgeV);
        Triangle first{}, second{};
        Store(o, first.a), Store(o + u, first.b), Store(o + u + v, first.c);
        Store(o, second.a), Store(o + u + v, second.b), Store(o + v, second.c);
        first.quad = second.quad = int32_t(i);
        triangles.push_back(first);
        triangles.push_back(second);
    }
    ProbeSetSolveData data;
    // Whole positions only: one or two floats left over at the end are ignored.
    data.probeCount = uint32_t(positions.size() / 3);
    data.clusterCount = uint32_t(quads.size());
    data.system = system;
    const size_t stride = size_t(data.clusterCount) + 1;
    data.weights.assign(size_t(data.probeCount) * kProbeCoefficients * stride, 0.0f);
    // The directions divide the sphere evenly, so each stands for 4 pi / 512, about 0.0245
    // steradians.
    const float solidAngle = 4.0f * kPi / float(kBands * kSectors);
    for (uint32_t p = 0; p < data.probeCount; ++p)
    {
        const float* origin = &positions[size_t(p) * 3];
        for (int band = 0; band < kBands; ++band)
        {
            // Equal steps in z cut a sphere into bands of equal area. The band centres run from
            // 0.9375 down to -0.9375, so r stays above 0.
            const float z = 1.0f - 2.0f * (float(band) + 0.5f) / float(kBands);
            const float r = std::sqrt(1.0f - z * z);
            for (int sector = 0; sector < kSectors; ++sector)
            {
                const float phi = 2.0f * kPi * (float(sector) + 0.5f) / float(kSectors);
                const float x = r * std::cos(phi), y = r * std::sin(phi);
                const float d[3] = {x, y, z};
                float nearest = kFarAway;
                int32_t hit = -1;
                for (const Triangle& t : triangles)
                {
                    const float distance = RayTriangleDistance(origin, d, t.a, t.b, t.c);
                    // Misses return -1 and fail the first test. On equal distances the earlier
                    // triangle wins, which keeps the result tied to the order of the quads.
                    if (distance > 0.0f && distance < nearest)
                        nearest = distance, hit = t.quad;
                }
                // Degree 0, then y, z, x, then the five of degree 2. ProbeSet::Solve passes this
                // order on unchanged to the probe's output.
                const float basis[kProbeCoefficients] = {
                    0.282095f,           0.488603f * y,     0.488603f * z,
                    0.488603f * x,       1.092548f * x * y, 1.092548f * y * z,
                    0.315392f * (3.0f * z * z - 1.0f), 1.092548f * x * z, 0.546274f * (x * x - y * y)};
                // A direction that meets no quad goes to the last column, the one Solve multiplies
                // by the environment. With 6 quads that is column 6.
                const size_t column = hit >= 0 ? size_t(hit) : size_t(data.clusterCount);
                for (uint32_t k = 0; k < kProbeCoefficients; ++k)
                    data.weights[(size_t(p) * kProbeCoefficients + k) * stride + column] += basis[k] * solidAngle;
            }
        }
    }
    return data;
}
} // namespace gikit
