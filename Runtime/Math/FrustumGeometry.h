#pragma once
// Geometry of camera frusta and light volumes, for culling, shadow cascades and light scissor
// rectangles:
//   GetFrustumCornersFromMatrix   the eight corners of a frustum from an inverse view-projection
//   LerpFrustumCorners            the slice between two normalised depths
//   BoundingSphereOfFrustumSlice  a sphere enclosing the eight corners (SphereThroughFourPoints)
//   ClipFrustumByBox              the part of the frustum's faces inside a box, each point paired
//                                 with the point where a ray along -direction leaves the box
//   GetSpotLightPyramid           apex and base of a spot light's pyramid
// All are pure functions of their arguments.
//
// Corner order, shared by every operation here: corner i is the clip-space point
// kFrustumClipCorners[i]. Corners 0..3 are the near face (z = -1) in the order (-1,-1), (1,-1),
// (1,1), (-1,1) of (x, y); corners 4..7 the far face (z = 1) in the same order, far corner i + 4
// behind near corner i.
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

inline constexpr Vector3f kFrustumClipCorners[8] = {
    Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
    Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1),
};

// The six faces as quadrilaterals of corner indices, in clipping order: near, far, left (x = -1),
// right (x = 1), bottom (y = -1), top (y = 1).
constexpr int kFrustumFaceCount = 6;
inline constexpr uint8_t kFrustumFaceCorners[kFrustumFaceCount][4] = {
    {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
};

// Corner i is M * (kFrustumClipCorners[i], 1) divided by its w, or the origin when |w| <= 1e-7.
// M is normally the inverse of a view-projection matrix, giving world-space corners. False when
// some corner had no usable w (a singular matrix, such as the zero matrix a failed inversion
// writes, gives eight origins and false).
bool GetFrustumCornersFromMatrix(const Matrix4x4f& m, Vector3f corners[8]);

// The slice between the normalised depths a and b (0 the near face, 1 the far face):
// out[i] = corner i + (corner i + 4 - corner i) * a, out[i + 4] the same with b, for i in 0..3.
// out may be corners.
void LerpFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f out[8]);

// A sphere enclosing all eight corners. Tries, in order, the sphere on the far face's diagonal
// (corners 5, 7), the sphere on the near face's diagonal (corners 0, 2), each kept when the other
// face's diagonal corners lie within it, else the sphere through corners 0, 2, 5 and 7. For a
// symmetric frustum that is the smallest sphere through the corners; for an asymmetric one the
// radius is then grown until every corner lies within it.
void BoundingSphereOfFrustumSlice(const Vector3f corners[8], Vector3f& center, float& radius);

// The sphere whose surface passes through the four points, from 4x4 determinants accumulated in
// double precision. True when it exists. When the points are coplanar (or nearly so, where the
// sphere would be meaningless) answers false with the smallest sphere around their average that
// encloses them.
bool SphereThroughFourPoints(const Vector3f points[4], Vector3f& center, float& radius);

// Clips the six faces (kFrustumFaceCorners) by the box's six planes in the order y >= min.y,
// y <= max.y, x >= min.x, x <= max.x, z >= min.z, z <= max.z, drops the faces that vanish and
// writes, face by face, each remaining point followed by the point where the ray from it along
// -direction leaves the box (the point itself when it lies on the exit face, or when direction is
// zero). `out` is cleared first; a face contributes at most 10 points, so at most 120 are written.
// False when nothing of the frustum lies in the box (out empty, as for an inverted box).
bool ClipFrustumByBox(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                      dynamic_array<Vector3f>& out);

// The pyramid that bounds a spot light of the given range: out[0] is the apex (the matrix's
// translation), out[1..4] the base, the matrix applied to (-h, -h, range), (h, -h, range),
// (h, h, range), (-h, h, range) with h = range / ratio. ratio is the cotangent of the cone's half
// angle and must be positive; otherwise (or when h is not finite) the call is refused with a
// logged error, every point set to the apex, and answers false.
bool GetSpotLightPyramid(float range, float ratio, const Matrix4x4f& m, Vector3f out[5]);
