#pragma once
// Line strip geometry: a polyline and its LineParameters become a triangle-strip vertex stream of
// constant on-screen orientation. Every point gives a pair of vertices on either side of the line
// at half the point's width, offset in x and y of the building space (the caller's matrix takes
// positions there, the inverse brings the vertices back); interior points get a miter (limited to
// four half-widths) or a rounded corner, the end points optional half-turn caps.
//
// Along the line t = (cumulative length) / (total length) picks the colour from the gradient and the
// width from the width curve times the multiplier; u is t (stretch) or t times the total length
// (tile); v is 1 for the first vertex of a pair, 0 for the second and 0.5 at cap centres.
//
// Thread rules: BuildLineStrip only reads the parameters; any thread may build strips of a record
// that no one writes meanwhile. Its scratch arrays come from the temporary allocator, one block
// per call.
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

class LineParameters;

struct LineVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LineVertex) == 24, "line vertices are 24 bytes");

// Vertices BuildLineStrip writes for count points with these parameters (0 below two points).
int32_t GetLineStripVertexCount(const LineParameters& parameters, int32_t count);

// Writes the strip at cursor and advances it by GetLineStripVertexCount vertices. Fewer than two
// points write nothing.
void BuildLineStrip(LineVertex*& cursor, const LineParameters& parameters, const Matrix4x4f& matrix,
                    const Matrix4x4f& inverse, const Vector3f* positions, int32_t count);

// Writes exactly vertexCount vertices at destination, never more: the strip is cut at the limit and a
// shortfall is filled with copies of the last vertex written (zeros when none was), degenerate
// triangles that draw nothing. Geometry jobs use it to fill exactly the space they reserved.
void BuildLineStripExactly(LineVertex* destination, int32_t vertexCount, const LineParameters& parameters,
                           const Matrix4x4f& matrix, const Matrix4x4f& inverse, const Vector3f* positions,
                           int32_t count);

// The miter direction between two unit normals a and b (as LineCorner of the strip builder): the
// intersection of the lines through a and b perpendicular to them, drawn towards a where the two
// normals are nearly equal or opposite.
Vector2f LineCorner(const Vector2f& a, const Vector2f& b);
