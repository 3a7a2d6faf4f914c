#include "Runtime/Math/FrustumGeometry.h"

#include <algorithm>
#include <limits>

#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Internal/PolygonClipping.h"

namespace
{
// A quadrilateral clipped by six planes gains at most one point per plane.
constexpr int kClippedFaceCapacity = 4 + 6;

// Determinant of the 4x4 matrix whose rows are (a[i], b[i], c[i], d[i]) for the four points i.
float RowDeterminant(const float a[4], const float b[4], const float c[4], const float d[4])
{
    Matrix4x4f m;
    for (int row = 0; row < 4; ++row)
    {
        m.Get(row, 0) = a[row];
        m.Get(row, 1) = b[row];
        m.Get(row, 2) = c[row];
        m.Get(row, 3) = d[row];
    }
    return m.GetDeterminant();
}

// The point where the ray from v along -direction leaves the box: v - direction * t with t the
// smallest exit parameter over the axes the ray moves along.
Vector3f PushAcrossBox(const Vector3f& v, const Vector3f& direction, const MinMaxAABB& box)
{
    float t = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float step = -direction[axis];
        if (step > 0.0f)
            t = std::min(t, (box.m_Max[axis] - v[axis]) / step);
        else if (step < 0.0f)
            t = std::min(t, (box.m_Min[axis] - v[axis]) / step);
    }
    // A zero (or NaN) direction moves the point nowhere.
    if (!(t < std::numeric_limits<float>::infinity()))
        return v;
    return v - direction * t;
}
} // namespace

bool GetFrustumCornersFromMatrix(const Matrix4x4f& m, Vector3f corners[8])
{
    bool allUsable = true;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f& c = kFrustumClipCorners[i];
        const Vector4f h = m.MultiplyVector4(Vector4f(c.x, c.y, c.z, 1.0f));
        if (std::fabs(h.w) > 1e-7f)
            corners[i] = Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
        else
        {
            corners[i] = Vector3f::zero;
            allUsable = false;
        }
    }
    return allUsable;
}

void LerpFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f nearCorner = corners[i];
        const Vector3f edge = corners[i + 4] - nearCorner;
        out[i] = nearCorner + edge * a;
        out[i + 4] = nearCorner + edge * b;
    }
}

bool SphereThroughFourPoints(const Vector3f points[4], Vector3f& center, float& radius)
{
    // The determinants are taken relative to the points' average, so that their squared terms
    // are of the sphere's size rather than of the world position, which keeps them precise far
    // from the origin.
    const Vector3f origin = (points[0] + points[1] + points[2] + points[3]) * 0.25f;
    float x[4], y[4], z[4], s[4];
    const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float largestSqr = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f q = points[i] - origin;
        x[i] = q.x;
        y[i] = q.y;
        z[i] = q.z;
        s[i] = SqrMagnitude(q);
        largestSqr = std::max(largestSqr, s[i]);
    }

    // The sphere |p|^2 + D x + E y + F z + G = 0 through the points, by expanding the 5x5
    // determinant |(s, x, y, z, 1)| along its first row. det11 is six times the signed volume of
    // the tetrahedron: (nearly) zero for coplanar points.
    const float det11 = RowDeterminant(x, y, z, one);
    const float size = std::sqrt(largestSqr);
    if (largestSqr > 0.0f && std::fabs(det11) > 1e-5f * size * size * size)
    {
        const float det12 = RowDeterminant(s, y, z, one);
        const float det13 = RowDeterminant(s, x, z, one);
        const float det14 = RowDeterminant(s, x, y, one);
        const Vector3f local(0.5f * det12 / det11, -0.5f * det13 / det11, 0.5f * det14 / det11);
        if (IsFinite(local))
        {
            // The radius is measured from the final center to the points rather than taken from
            // the fifth determinant, so that rounding never leaves one of them outside.
            center = origin + local;
            float radiusSqr = 0.0f;
            for (int i = 0; i < 4; ++i)
                radiusSqr = std::max(radiusSqr, SqrMagnitude(points[i] - center));
            radius = std::sqrt(radiusSqr);
            return true;
        }
    }
    center = origin;
    radius = size;
    return false;
}

void BoundingSphereOfFrustumSlice(const Vector3f corners[8], Vector3f& center, float& radius)
{
    // The diagonals of the near face (0, 2) and of the far face (5, 7).
    const Vector3f& near0 = corners[0];
    const Vector3f& near1 = corners[2];
    const Vector3f& far0 = corners[5];
    const Vector3f& far1 = corners[7];

    Vector3f c = (far0 + far1) * 0.5f;
    float radiusSqr = SqrMagnitude(far0 - c);
    float r = 0.0f;
    if (SqrMagnitude(near0 - c) <= radiusSqr && SqrMagnitude(near1 - c) <= radiusSqr)
        r = std::sqrt(radiusSqr);
    else
    {
        c = (near0 + near1) * 0.5f;
        radiusSqr = SqrMagnitude(near0 - c);
        if (SqrMagnitude(far0 - c) <= radiusSqr && SqrMagnitude(far1 - c) <= radiusSqr)
            r = std::sqrt(radiusSqr);
        else
        {
            const Vector3f four[4] = {near0, near1, far0, far1};
            SphereThroughFourPoints(four, c, r);
            radiusSqr = r * r;
        }
    }

    // The diagonals stand for their faces only when the faces are centred on one axis; for an
    // off-centre frustum the sphere is grown to reach the farthest corner.
    float farthestSqr = radiusSqr;
    for (int i = 0; i < 8; ++i)
        farthestSqr = std::max(farthestSqr, SqrMagnitude(corners[i] - c));
    center = c;
    radius = farthestSqr > radiusSqr ? std::sqrt(farthestSqr) : r;
}

bool ClipFrustumByBox(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                      dynamic_array<Vector3f>& out)
{
    out.clear();
    out.reserve(2 * kFrustumFaceCount * kClippedFaceCapacity);
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    const Plane planes[6] = {
        Plane(0, 1, 0, -lo.y), Plane(0, -1, 0, hi.y), Plane(1, 0, 0, -lo.x),
        Plane(-1, 0, 0, hi.x), Plane(0, 0, 1, -lo.z), Plane(0, 0, -1, hi.z),
    };

    for (int face = 0; face < kFrustumFaceCount; ++face)
    {
        Vector3f buffers[2][kClippedFaceCapacity];
        int count = 4;
        for (int k = 0; k < 4; ++k)
            buffers[0][k] = corners[kFrustumFaceCorners[face][k]];
        int current = 0;
        for (int p = 0; p < 6 && count > 0; ++p)
        {
            int clippedCount = 0;
            // Cannot overflow: each plane adds at most one point to a convex polygon.
            ClipPolygonByPlaneUnchecked(count, buffers[current], planes[p], clippedCount,
                                        buffers[1 - current], kClippedFaceCapacity);
            count = clippedCount;
            current = 1 - current;
        }
        for (int k = 0; k < count; ++k)
        {
            const Vector3f& v = buffers[current][k];
            out.push_back(v);
            out.push_back(PushAcrossBox(v, direction, box));
        }
    }
    return !out.empty();
}

bool GetSpotLightPyramid(float range, float ratio, const Matrix4x4f& m, Vector3f out[5])
{
    const Vector3f apex = m.GetPosition();
    const float h = range / ratio;
    if (!(ratio > 0.0f) || !IsFinite(h))
    {
        FormatBuffer text("GetSpotLightPyramid: the cone ratio %g with range %g gives no finite pyramid (the "
                          "ratio must be positive)",
                          ratio, range);
        SK_LOG_ERROR(text.Text());
        for (int i = 0; i < 5; ++i)
            out[i] = apex;
        return false;
    }
    out[0] = apex;
    out[1] = m.MultiplyPoint3(Vector3f(-h, -h, range));
    out[2] = m.MultiplyPoint3(Vector3f(h, -h, range));
    out[3] = m.MultiplyPoint3(Vector3f(h, h, range));
    out[4] = m.MultiplyPoint3(Vector3f(-h, h, range));
    return true;
}
