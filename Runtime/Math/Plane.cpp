/*
 * Rejects boxes and spheres lying wholly behind a plane, and finds where rays and segments cross
 * one. The box tests share one measure: the centre's signed distance plus the extent's reach along
 * the normal. PackPlanesSoA builds the groups of four that the SoA tests read, and its return
 * value is their paddedCount. A NaN distance rejects nothing.
 */
#include "Runtime/Math/Plane.h"

namespace
{
// Signed distance of the box's nearest-to-front point: negative when the whole box lies strictly
// behind the plane.
float BoxPlaneDistance(const AABB& box, const Plane& plane)
{
    // Taking |n| picks the corner farthest in front without visiting all eight. With normal (0,
    // -1, 0), distance 10, centre y 12 and extent y 1 the result is -12 + 10 + 1 = -1: behind.
    const Vector3f& n = plane.normal;
    return Dot(n, box.m_Center) + plane.distance + std::fabs(n.x) * box.m_Extent.x +
           std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
}
} // namespace

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (BoxPlaneDistance(box, planes[i]) < 0.0f)
            return false;
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // The bit is 64-bit so that a mask with bit 31 set still ends the walk.
    int i = 0;
    // Bit i selects planes[i], so mask 5 tests planes 0 and 2, and mask 0 tests none and answers
    // true.
    for (uint64_t bit = 1; bit <= mask; bit <<= 1, ++i)
        if ((mask & bit) != 0 && BoxPlaneDistance(box, planes[i]) < 0.0f)
            return false;
    return true;
}

int PackPlanesSoA(const Plane* planes, int count, PackedPlanes4* out)
{
    if (count < 1)
        return 0;
    // Six planes give (6 + 3) & ~3 = 8: out needs room for two groups, and places 6 and 7 repeat
    // plane 5, which cannot change a test's answer.
    const int padded = (count + 3) & ~3;
    for (int k = 0; k < padded; ++k)
    {
        const Plane& p = planes[k < count ? k : count - 1];
        PackedPlanes4& group = out[k / 4];
        group.nx[k % 4] = p.normal.x;
        group.ny[k % 4] = p.normal.y;
        group.nz[k % 4] = p.normal.z;
        group.d[k % 4] = p.distance;
    }
    return padded;
}

bool IntersectAABBPlanesSoA(const AABB& box, const PackedPlanes4* planes, int paddedCount)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int g = 0; g < paddedCount / 4; ++g)
    {
        const PackedPlanes4& p = planes[g];
        bool rejected = false;
        for (int k = 0; k < 4; ++k)
        {
            const float distance = p.nx[k] * c.x + p.ny[k] * c.y + p.nz[k] * c.z + p.d[k] +
                                   std::fabs(p.nx[k]) * e.x + std::fabs(p.ny[k]) * e.y +
                                   std::fabs(p.nz[k]) * e.z;
            rejected |= distance < 0.0f;
        }
        if (rejected)
            return false;
    }
    return true;
}

bool IntersectSpherePlanesSoA(const Vector3f& center, float radius, const PackedPlanes4* planes,
                              int paddedCount)
{
    for (int g = 0; g < paddedCount / 4; ++g)
    {
        const PackedPlanes4& p = planes[g];
        bool rejected = false;
        // The radius is compared with the plane value as it stands, so the normals must be unit
        // length; the box tests do not need that.
        for (int k = 0; k < 4; ++k)
            rejected |= p.nx[k] * center.x + p.ny[k] * center.y + p.nz[k] * center.z + p.d[k] < -radius;
        if (rejected)
            return false;
    }
    return true;
}

float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool behindAny = false;
    float nearestBehind = 0.0f; // the largest negative signed distance
    for (int i = 0; i < count; ++i)
    {
        const float signedDistance = planes[i].GetDistanceToPoint(point);
        if (signedDistance < 0.0f && (!behindAny || signedDistance > nearestBehind))
        {
            nearestBehind = signedDistance;
            behindAny = true;
        }
    }
    return behindAny ? -nearestBehind : 0.0f;
}

bool IntersectRayPlane(const Vector3f& origin, const Vector3f& direction, const Plane& plane, float& t)
{
    const float denominator = Dot(direction, plane.normal);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    // t counts in lengths of direction; a hit behind the origin still stores its negative t.
    t = (-Dot(origin, plane.normal) - plane.distance) / denominator;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point)
{
    const Vector3f segment = p1 - p0;
    const float denominator = Dot(segment, plane.normal);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    const float t = (-Dot(p0, plane.normal) - plane.distance) / denominator;
    // Written as a negation so that a NaN t is refused too.
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    point = p0 + segment * t;
    return true;
}
