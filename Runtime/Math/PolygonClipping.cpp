/*
 * Clips convex polygons against a plane by walking their edges, and measures the projected bounds
 * of many clipped polygons. ClipPolygonByPlaneUnchecked does the cutting and reports overflow
 * through its result alone; its two callers here turn that into a logged refusal. The bounds are
 * computed in two passes, clipping first and projecting afterwards.
 */
#include "Runtime/Math/PolygonClipping.h"

#include <algorithm>

#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Internal/PolygonClipping.h"

namespace
{
// The crossing of the edge p0 -> p1, whose ends lie on different sides (d0 and d1 their signed
// distances, one negative and one not).
Vector3f EdgeCrossing(const Vector3f& p0, const Vector3f& p1, float d0, float d1, const Plane& plane)
{
    Vector3f crossing;
    if (IntersectSegmentPlane(p0, p1, plane, crossing))
        return crossing;
    // The segment test refuses edges whose ends are within 1e-6 of each other along the normal,
    // and rounding may put the crossing just past an end. The distances have different signs, so
    // d0 - d1 is not zero and the ratio lies in 0..1 up to rounding.
    const float t = Clamp01(d0 / (d0 - d1));
    return p0 + (p1 - p0) * t;
}

} // namespace

// A square with one corner outside emits 2 points for its inside edges, 1 where it leaves and 2
// where it comes back, 5 in total. On overflow outCount stays 0, although outPoints may already
// have been written to.
PolygonClipResult ClipPolygonByPlaneUnchecked(int count, const Vector3f* points, const Plane& plane,
                                              int& outCount, Vector3f* outPoints, int outCapacity)
{
    outCount = 0;
    if (count < 3)
        return kPolygonClipEmpty;

    int written = 0;
    bool overflow = false;
    auto emit = [&](const Vector3f& p)
    {
        if (written < outCapacity)
            outPoints[written++] = p;
        else
            overflow = true;
    };

    float d0 = plane.GetDistanceToPoint(points[0]);
    for (int i = 0; i < count && !overflow; ++i)
    {
        const Vector3f& p0 = points[i];
        const Vector3f& p1 = points[i + 1 == count ? 0 : i + 1];
        const float d1 = plane.GetDistanceToPoint(p1);
        // The negation makes distance 0 count as inside, and NaN too. An edge coming from outside
        // to a point on the plane emits that point as the crossing and again as the vertex.
        const bool inside0 = !(d0 < 0.0f);
        const bool inside1 = !(d1 < 0.0f);
        if (inside0 && inside1)
            emit(p1);
        else if (inside0)
            emit(EdgeCrossing(p0, p1, d0, d1, plane));
        else if (inside1)
        {
            emit(EdgeCrossing(p0, p1, d0, d1, plane));
            emit(p1);
        }
        // Handing the distance on makes both edges at a vertex agree on its side, so crossings out
        // and in stay paired.
        d0 = d1;
    }
    if (overflow)
        return kPolygonClipOverflow;
    outCount = written;
    return written > 0 ? kPolygonClipKept : kPolygonClipEmpty;
}

bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, uint8_t& outCount,
                        Vector3f* outPoints, int outCapacity)
{
    outCount = 0;
    // The cap of 255 keeps the cast to uint8_t below from wrapping.
    const int capacity = std::min(outCapacity, kMaxClippedPolygonPoints);
    int written = 0;
    const PolygonClipResult result =
        ClipPolygonByPlaneUnchecked(count, points, plane, written, outPoints, std::max(capacity, 0));
    SK_REFUSE_IF(
        result == kPolygonClipOverflow, false,
        "ClipPolygonByPlane: clipping a polygon of %d points needs room for more than %d points; the "
        "polygon is dropped",
        count, capacity);
    outCount = static_cast<uint8_t>(written);
    return result == kPolygonClipKept;
}

bool CalculateProjectedBoundsOfPolygons(const Vector3f* points, const uint8_t* counts, int polygonCount,
                                        const Plane& clipPlane, const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    SK_REFUSE_IF(polygonCount > kMaxProjectedPolygons, false,
                 "CalculateProjectedBoundsOfPolygons: %d polygons given, at most %d are supported; the "
                 "bounds are left unchanged",
                 polygonCount, kMaxProjectedPolygons);

    Vector3f clipped[kMaxProjectedPolygonPoints];
    int clippedCount = 0;
    const Vector3f* polygon = points;
    for (int i = 0; i < polygonCount; ++i)
    {
        int kept = 0;
        // The room left shrinks as points are kept. With none left, a polygon that vanishes still
        // passes, while one that keeps a point overflows.
        const PolygonClipResult result =
            ClipPolygonByPlaneUnchecked(counts[i], polygon, clipPlane, kept, clipped + clippedCount,
                                        kMaxProjectedPolygonPoints - clippedCount);
        SK_REFUSE_IF(
            result == kPolygonClipOverflow, false,
            "CalculateProjectedBoundsOfPolygons: the first %d polygons have more than %d points after "
            "clipping; the bounds are left unchanged",
            i + 1, kMaxProjectedPolygonPoints);
        clippedCount += kept;
        // Advances by the input count even when nothing was kept; otherwise the next polygon would
        // be read from the wrong place.
        polygon += counts[i];
    }

    MinMaxAABB result = bounds;
    for (int i = 0; i < clippedCount; ++i)
    {
        const Vector3f& p = clipped[i];
        const Vector4f h = matrix.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
        // Dividing by a w this close to zero would give huge or infinite coordinates.
        const Vector3f projected =
            std::fabs(h.w) > 1e-7f ? Vector3f(h.x / h.w, h.y / h.w, h.z / h.w) : Vector3f::zero;
        result.Encapsulate(projected);
    }
    // Each side is clamped one way, so bounds wholly off screen come out inverted: x from 2 to 3
    // becomes min 2, max 1.
    result.m_Min.x = std::max(result.m_Min.x, -1.0f);
    result.m_Min.y = std::max(result.m_Min.y, -1.0f);
    result.m_Max.x = std::min(result.m_Max.x, 1.0f);
    result.m_Max.y = std::min(result.m_Max.y, 1.0f);
    bounds = result;
    return true;
}
