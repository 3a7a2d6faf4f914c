#pragma once
// Plane normal . p + d = 0; a point lies in front when normal . p + d > 0. Planes need not be
// normalised: distances are then in units of the normal's length. Also the tests of boxes,
// spheres, points, rays and segments against planes.
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"

class Plane
{
public:
    Vector3f normal;
    float distance;

    Plane() = default;
    constexpr Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    // Plane through a point with the given normal.
    void SetNormalAndPosition(const Vector3f& inNormal, const Vector3f& point)
    {
        normal = inNormal;
        distance = -Dot(inNormal, point);
    }
};

// False as soon as the box lies entirely and strictly behind one plane (planes tested in order);
// true otherwise, also for count 0. Boxes near a frustum corner may pass although outside.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
// The same with the six planes of a frustum.
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Only the planes whose bit is set in mask.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);

// Planes packed four at a time, structure of arrays: normals' x, y, z, then distances.
struct alignas(16) PackedPlanes4
{
    float nx[4];
    float ny[4];
    float nz[4];
    float d[4];
};
// Writes ceil(count / 4) groups, the missing places of the last group repeating the last plane;
// answers count rounded up to a multiple of four (0 when count < 1).
int PackPlanesSoA(const Plane* planes, int count, PackedPlanes4* out);
// The plane tests on packed planes (paddedCount as PackPlanesSoA answered).
bool IntersectAABBPlanesSoA(const AABB& box, const PackedPlanes4* planes, int paddedCount);
// False when the sphere lies entirely and strictly behind one plane (touching from behind passes).
bool IntersectSpherePlanesSoA(const Vector3f& center, float radius, const PackedPlanes4* planes,
                              int paddedCount);

// 0 when the point is behind none of the planes; otherwise the smallest of its distances behind
// them (the distance to the nearest plane it is behind).
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);
// Parameter t of the hit along the ray (written unless the ray is parallel); true for t > 0.
bool IntersectRayPlane(const Vector3f& origin, const Vector3f& direction, const Plane& plane, float& t);
// The crossing point of the segment p0..p1, written when it lies on the segment.
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point);
