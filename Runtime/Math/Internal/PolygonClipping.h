#pragma once
// The clipping step shared by the module's polygon and frustum operations, without the byte count
// and without logging, so that each caller reports a full buffer in its own terms.
#include "Runtime/Math/Plane.h"

enum PolygonClipResult
{
    kPolygonClipEmpty,    // nothing in front of the plane (or fewer than three points)
    kPolygonClipKept,     // outCount > 0 points written
    kPolygonClipOverflow, // the result needs more than outCapacity points; outCount is 0
};

// ClipPolygonByPlane's walk; outCapacity may be any non-negative count.
PolygonClipResult ClipPolygonByPlaneUnchecked(int count, const Vector3f* points, const Plane& plane,
                                              int& outCount, Vector3f* outPoints, int outCapacity);
