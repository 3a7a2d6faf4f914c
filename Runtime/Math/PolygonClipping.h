#pragma once
// Clipping convex polygons by a plane, and the projected bounds of a set of clipped polygons
// (lights use it, with the camera's near plane and view-projection matrix, for their normalised
// screen rectangles).
//
// Polygon buffers hold the points of all polygons one after another, with one byte per polygon
// giving its point count.
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"

// A clipped polygon's count is a byte.
constexpr int kMaxClippedPolygonPoints = 255;
// Limits of CalculateProjectedBoundsOfPolygons: polygons given, and points after clipping.
constexpr int kMaxProjectedPolygons = 64;
constexpr int kMaxProjectedPolygonPoints = 128;

// Keeps the part of the polygon in front of the plane. A point is outside when its signed
// distance normal . p + d is negative, so points on the plane are kept. Walks the edges i -> i + 1
// (the last back to 0): inside to inside emits point i + 1; inside to outside the crossing point;
// outside to inside the crossing point, then point i + 1. A polygon entirely inside therefore
// comes back starting at its second point.
//
// Writes outCount points to outPoints (room for outCapacity points, at most 255 used; it must not
// overlap the input). True when points remain. Fewer than three input points give 0 and false. A
// convex polygon of n points clips to at most n + 1 points; a result that does not fit is refused
// with a logged error (0 points, false).
bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, uint8_t& outCount,
                        Vector3f* outPoints, int outCapacity);

// Clips each polygon by clipPlane, projects every remaining point by the matrix (divided by w,
// or the origin when |w| <= 1e-7) and grows `bounds` (as passed in) to include it; then raises
// min.x and min.y to at least -1 and lowers max.x and max.y to at most 1 (z is not clamped).
// Polygons that vanish, and polygons of fewer than three points, contribute nothing.
//
// More than kMaxProjectedPolygons polygons, or more than kMaxProjectedPolygonPoints points after
// clipping, are refused with a logged error: false, and `bounds` is left as it was.
bool CalculateProjectedBoundsOfPolygons(const Vector3f* points, const uint8_t* counts, int polygonCount,
                                        const Plane& clipPlane, const Matrix4x4f& matrix, MinMaxAABB& bounds);
