/*
 * Turns a polyline into the vertices of a strip with width, corners and caps. BuildStrip has
 * PrepareStrip transform the points and derive lengths, side normals and corner directions;
 * EmitPoint then writes vertex pairs point by point through a VertexWriter, which maps them back
 * with the inverse matrix. The two public builders differ in whether writing stops at a given end.
 * GetLineStripVertexCount has to agree with the number of pairs the emit functions write.
 */
#include "Runtime/Graphics/LineStrip.h"

#include <cmath>

#include "Runtime/Graphics/LineParameters.h"
#include "Runtime/Math/FloatUtility.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr float kSlopeLimit = 100000.0f;
constexpr float kMinSquaredLength = 1e-6f;
constexpr float kMaxCornerLength = 4.0f;

struct Point4
{
    float x, y, z, w;
};

// num / den limited to +-kSlopeLimit; a zero denominator gives the limit of the numerator's sign
// (0 for 0 / 0), so vertical and degenerate normals never divide by zero.
float LimitedSlope(float num, float den)
{
    if (den == 0.0f)
        return num == 0.0f ? 0.0f : (num > 0.0f ? kSlopeLimit : -kSlopeLimit);
    const float slope = num / den;
    // The negated test also catches a NaN slope, which comes out as -kSlopeLimit.
    if (!(slope > -kSlopeLimit))
        return -kSlopeLimit;
    return slope < kSlopeLimit ? slope : kSlopeLimit;
}

Vector2f Rotate(const Vector2f& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vector2f(v.x * c - v.y * s, v.x * s + v.y * c);
}

float SquaredLength(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

// Magnitude at least 0.01 with the sign kept (0 counts as positive).
float AwayFromZero(float value)
{
    const float magnitude = std::fabs(value) > 0.01f ? std::fabs(value) : 0.01f;
    return std::signbit(value) ? -magnitude : magnitude;
}

Point4 TransformPoint4(const Matrix4x4f& m, float x, float y, float z)
{
    const float* d = m.GetPtr(); // column-major
    return Point4{d[0] * x + d[4] * y + d[8] * z + d[12], d[1] * x + d[5] * y + d[9] * z + d[13],
                  d[2] * x + d[6] * y + d[10] * z + d[14], d[3] * x + d[7] * y + d[11] * z + d[15]};
}

// The scratch arrays of one strip, carved from one temporary block.
struct Strip
{
    Point4* points;    // building-space positions
    float* lengths;    // length[i]: from point i - 1 to i (0 for the first point)
    Vector2f* normals; // side normal per point
    Vector2f* corners; // corner[i]: miter of point i + 1 (count - 2 entries)
    int32_t count;
    float total;
};

void PrepareStrip(Strip& strip, const Matrix4x4f& matrix, const Vector3f* positions)
{
    const int32_t count = strip.count;
    for (int32_t i = 0; i < count; ++i)
        strip.points[i] = TransformPoint4(matrix, positions[i].x, positions[i].y, positions[i].z);

    float total = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        // Point 0 borrows the segment from 0 to 1. From point 1 on, normals[i] belongs to the
        // segment arriving at i and normals[i + 1] to the one leaving it.
        const int32_t j = i > 1 ? i : 1;
        const Point4& a = strip.points[j - 1];
        const Point4& b = strip.points[j];
        Point4 d{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w;
        strip.lengths[i] = i == 0 ? 0.0f : std::sqrt(squared);
        total += strip.lengths[i];
        // A segment shorter than 0.001 gives no usable direction. The next segment stands in for
        // it, the last point repeats the previous normal, and two coinciding points alone fall
        // back to the x axis. The tiny length still counts in the total.
        if (squared < kMinSquaredLength)
        {
            if (j < count - 1)
            {
                const Point4& c = strip.points[j + 1];
                d = Point4{b.x - c.x, b.y - c.y, b.z - c.z, b.w - c.w};
            }
            else if (i > 0)
            {
                strip.normals[i] = strip.normals[i - 1];
                continue;
            }
            else
            {
                d = Point4{1.0f, 0.0f, 0.0f, 0.0f};
            }
        }
        const Point4& p = strip.points[i];
        const float qx = AwayFromZero(p.x), qy = AwayFromZero(p.y), qz = AwayFromZero(p.z);
        // The x and y of the cross product of point and segment direction, so the strip's width
        // lies across both the line and the ray from the origin of building space. A point (0, 0,
        // -10) on a line running toward +x has d = (-1, 0, 0), n = (0, 10) and normal (0, 1); at z
        // = 10 the normal is (0, -1).
        const Vector2f n(d.z * qy - d.y * qz, d.x * qz - d.z * qx);
        const float length = std::sqrt(SquaredLength(n));
        strip.normals[i] = length > 0.0f ? Vector2f(n.x / length, n.y / length) : Vector2f(0.0f, 0.0f);
    }

    for (int32_t i = 0; i + 2 < count; ++i)
    {
        // Both normals are negated so that the corner points to the side that gets v = 1, as p - n
        // does at the end points.
        const Vector2f a(-strip.normals[i + 1].x, -strip.normals[i + 1].y);
        const Vector2f b(-strip.normals[i + 2].x, -strip.normals[i + 2].y);
        Vector2f corner = LineCorner(a, b);
        const float squared = SquaredLength(corner);
        // Miters grow as the bend sharpens: a turn of 160 degrees gives 1 / cos(80) = 5.76 half
        // widths, which is shortened to 4 with the direction kept.
        if (squared > kMaxCornerLength * kMaxCornerLength)
        {
            const float scale = kMaxCornerLength / std::sqrt(squared);
            corner = Vector2f(corner.x * scale, corner.y * scale);
        }
        strip.corners[i] = corner;
    }
    // The floor keeps BuildStrip's division by the total defined when all points coincide.
    strip.total = total > 1e-6f ? total : 1e-6f;
}

// Holds the cursor by reference, so the caller's pointer advances with the vertices written. Once
// the end is reached, further vertices are dropped silently.
class VertexWriter
{
public:
    // end: where writing stops (null: no limit).
    VertexWriter(LineVertex*& cursor, const LineVertex* end, const Matrix4x4f& inverse)
        : m_Cursor(cursor), m_End(end), m_Inverse(inverse)
    {
    }

    void Emit(const Vector2f& xy, float z, ColorRGBA32 color, float u, float v)
    {
        if (m_End != nullptr && m_Cursor >= m_End)
            return;
        const Point4 p = TransformPoint4(m_Inverse, xy.x, xy.y, z);
        *m_Cursor++ = LineVertex{p.x, p.y, p.z, color, u, v};
    }

private:
    LineVertex*& m_Cursor;
    const LineVertex* m_End;
    const Matrix4x4f& m_Inverse;
};

struct PointLook
{
    ColorRGBA32 color;
    float u;
    float halfWidth;
};

// Writes a half circle as capVertices + 2 pairs of centre and rim: 1 cap vertex gives steps of 90
// degrees and 6 vertices. The rim runs from the normal to its opposite.
void EmitCap(VertexWriter& out, const Point4& p, const Vector2f& normal, int32_t capVertices, bool flag,
             const PointLook& look)
{
    // Normals at positive z are mirrored against those at negative z, so the turn is reversed too;
    // otherwise the cap would bulge into the line.
    if (p.z > 0.0f)
        flag = !flag;
    const float steps = float(capVertices + 1);
    const float step = (flag ? -kPI : kPI) / steps;
    const Vector2f center(p.x, p.y);
    for (int32_t k = 0; k <= capVertices + 1; ++k)
    {
        const Vector2f r = Rotate(normal, float(k) * step);
        const Vector2f rim(p.x + r.x * look.halfWidth, p.y + r.y * look.halfWidth);
        const float v = float(k) / steps;
        if (flag)
        {
            out.Emit(center, p.z, look.color, look.u, 0.5f);
            out.Emit(rim, p.z, look.color, look.u, v);
        }
        else
        {
            out.Emit(rim, p.z, look.color, look.u, v);
            out.Emit(center, p.z, look.color, look.u, 0.5f);
        }
    }
}

void EmitRoundedCorner(VertexWriter& out, const Strip& strip, int32_t i, int32_t cornerVertices,
                       const PointLook& look)
{
    const Point4& p = strip.points[i];
    const Vector2f& nIn = strip.normals[i];
    const Vector2f& nOut = strip.normals[i + 1];
    float delta = std::atan2(nOut.y, nOut.x) - std::atan2(nIn.y, nIn.x);
    // The difference of two atan2 angles can pass half a turn: from 170 to -170 degrees it is
    // -340, wrapped to 20.
    if (delta > kPI)
        delta -= 2.0f * kPI;
    else if (delta < -kPI)
        delta += 2.0f * kPI;
    const float s = delta >= 0.0f ? 1.0f : -1.0f;
    const Vector2f& corner = strip.corners[i - 1];
    const Vector2f inner(p.x + corner.x * s * look.halfWidth, p.y + corner.y * s * look.halfWidth);
    // The pairs share one pivot while their other vertex turns from the incoming to the outgoing
    // normal, two half widths away. The branches keep v = 1 first and on the side opposite the
    // normals. EmitPoint calls this with cornerVertices above 0, which the division needs.
    for (int32_t k = 0; k <= cornerVertices; ++k)
    {
        const Vector2f r = Rotate(nIn, float(k) * delta / float(cornerVertices));
        const Vector2f outer(inner.x + r.x * 2.0f * s * look.halfWidth,
                             inner.y + r.y * 2.0f * s * look.halfWidth);
        if (s > 0.0f)
        {
            out.Emit(inner, p.z, look.color, look.u, 1.0f);
            out.Emit(outer, p.z, look.color, look.u, 0.0f);
        }
        else
        {
            out.Emit(outer, p.z, look.color, look.u, 1.0f);
            out.Emit(inner, p.z, look.color, look.u, 0.0f);
        }
    }
}

void EmitPoint(VertexWriter& out, const Strip& strip, const LineParameters& parameters, int32_t i,
               const PointLook& look)
{
    const int32_t count = strip.count;
    const Point4& p = strip.points[i];
    const float hw = look.halfWidth;
    if (i > 0 && i < count - 1)
    {
        if (parameters.numCornerVertices > 0)
        {
            EmitRoundedCorner(out, strip, i, parameters.numCornerVertices, look);
            return;
        }
        Vector2f dir = strip.corners[i - 1];
        // When the half width exceeds a neighbouring segment, the corners at that segment's two
        // ends are averaged, so both ends can share one direction. Corners exist for interior
        // points only, hence the tests i < count - 2 and i > 1.
        if (hw > strip.lengths[i + 1] && i < count - 2)
            dir = Vector2f((strip.corners[i - 1].x + strip.corners[i].x) * 0.5f,
                           (strip.corners[i - 1].y + strip.corners[i].y) * 0.5f);
        else if (i > 1 && hw > strip.lengths[i])
            dir = Vector2f((strip.corners[i - 2].x + strip.corners[i - 1].x) * 0.5f,
                           (strip.corners[i - 2].y + strip.corners[i - 1].y) * 0.5f);
        out.Emit(Vector2f(p.x + dir.x * hw, p.y + dir.y * hw), p.z, look.color, look.u, 1.0f);
        out.Emit(Vector2f(p.x - dir.x * hw, p.y - dir.y * hw), p.z, look.color, look.u, 0.0f);
        return;
    }

    const Vector2f& n = strip.normals[i + 1 < count - 1 ? i + 1 : count - 1];
    const bool caps = parameters.numCapVertices > 0;
    if (i == 0 && caps)
        EmitCap(out, p, n, parameters.numCapVertices, false, look);
    out.Emit(Vector2f(p.x - n.x * hw, p.y - n.y * hw), p.z, look.color, look.u, 1.0f);
    out.Emit(Vector2f(p.x + n.x * hw, p.y + n.y * hw), p.z, look.color, look.u, 0.0f);
    if (i == count - 1 && caps)
        EmitCap(out, p, n, parameters.numCapVertices, true, look);
}
} // namespace

Vector2f LineCorner(const Vector2f& a, const Vector2f& b)
{
    // Slopes of the lines through the tips of b and a, perpendicular to each; their crossing is
    // the miter. For a = (0, 1) and b = (1, 0) it is about (1, 1).
    const float s1 = LimitedSlope(-b.x, b.y);
    const float s2 = LimitedSlope(a.x, -a.y);
    // Parallel lines have no crossing. Two equal vectors (1, 0) pass this test, since their slopes
    // are limited with opposite signs, but g is 0 for them and the result is a as well.
    if (std::fabs(s2 - s1) <= 1e-5f)
        return a;
    // y = a.y + s2 (x - a.x) and y = b.y + s1 (x - b.x).
    const float x = (b.y - a.y + s2 * a.x - s1 * b.x) / (s2 - s1);
    const Vector2f c(x, a.y + s2 * (x - a.x));
    const Vector2f sum(a.x + b.x, a.y + b.y);
    const Vector2f difference(a.x - b.x, a.y - b.y);
    // The crossing is ill-conditioned when a and b nearly agree or nearly oppose. For unit
    // vectors, f drops below 1 within about 8 degrees of either case and the result slides from c
    // back to a.
    float f = 50.0f * SquaredLength(sum);
    const float g = 50.0f * SquaredLength(difference);
    f = f < g ? f : g;
    f = f < 1.0f ? f : 1.0f;
    return Vector2f(a.x + (c.x - a.x) * f, a.y + (c.y - a.y) * f);
}

int32_t GetLineStripVertexCount(const LineParameters& parameters, int32_t count)
{
    if (count < 2)
        return 0;
    int32_t vertices = 4; // the end points' pairs
    // Two caps of numCapVertices + 2 pairs. With 4 points, 2 cap vertices and 3 corner vertices
    // the count is 4 + 16 + 2 * 8 = 36.
    if (parameters.numCapVertices > 0)
        vertices += 2 * 2 * (parameters.numCapVertices + 2);
    const int32_t perInterior = parameters.numCornerVertices > 0 ? 2 * (parameters.numCornerVertices + 1) : 2;
    return vertices + (count - 2) * perInterior;
}

namespace
{
void BuildStrip(LineVertex*& cursor, const LineVertex* end, const LineParameters& parameters,
                const Matrix4x4f& matrix, const Matrix4x4f& inverse, const Vector3f* positions, int32_t count)
{
    if (count < 2 || positions == nullptr)
        return;

    // One temporary block: points, lengths, normals, corners.
    const size_t n = size_t(count);
    // The corners get n - 1 slots though PrepareStrip fills n - 2; the offset of the lengths below
    // relies on the same n - 1.
    const size_t bytes =
        n * sizeof(Point4) + n * sizeof(float) + n * sizeof(Vector2f) + (n - 1) * sizeof(Vector2f);
    uint8_t* block = static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    Strip strip;
    strip.points = reinterpret_cast<Point4*>(block);
    strip.normals = reinterpret_cast<Vector2f*>(block + n * sizeof(Point4));
    strip.corners = strip.normals + n;
    strip.lengths = reinterpret_cast<float*>(strip.corners + (n - 1));
    strip.count = count;
    PrepareStrip(strip, matrix, positions);

    // With a total of 5, the middle of the line gets u = 2.5 tiled and 0.5 stretched. The total is
    // measured after the transform by matrix.
    const float uScale = parameters.textureMode == kLineTextureTile ? strip.total : 1.0f;
    VertexWriter out(cursor, end, inverse);
    float cumulative = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        cumulative += strip.lengths[i];
        float t = cumulative / strip.total;
        t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
        const float times[4] = {t, t, t, t};
        ColorRGBA32 colors[4];
        parameters.colorGradient.Evaluate4(times, colors);
        // The record may be shared with other readers, so it is only read here. A curve value of
        // 0.5 with multiplier 3 gives width 1.5 and half width 0.75.
        const float width = parameters.widthCurve.EvaluateWithoutCache(t) * parameters.widthMultiplier;
        EmitPoint(out, strip, parameters, i, PointLook{colors[0], uScale * t, width * 0.5f});
    }
    SK_FREE(kMemTempAlloc, block);
}
} // namespace

// Nothing limits the writing: the caller provides room for GetLineStripVertexCount vertices. The
// cursor is left after the last one, so another strip can follow.
void BuildLineStrip(LineVertex*& cursor, const LineParameters& parameters, const Matrix4x4f& matrix,
                    const Matrix4x4f& inverse, const Vector3f* positions, int32_t count)
{
    BuildStrip(cursor, nullptr, parameters, matrix, inverse, positions, count);
}

// Fills exactly vertexCount vertices: a longer strip is cut off, a shorter one padded. Three
// points without caps or rounded corners make 6 vertices, so a vertexCount of 10 adds 4 fillers;
// with fewer than two points, all are zero vertices.
void BuildLineStripExactly(LineVertex* destination, int32_t vertexCount, const LineParameters& parameters,
                           const Matrix4x4f& matrix, const Matrix4x4f& inverse, const Vector3f* positions,
                           int32_t count)
{
    if (destination == nullptr || vertexCount <= 0)
        return;
    LineVertex* cursor = destination;
    LineVertex* const end = destination + vertexCount;
    BuildStrip(cursor, end, parameters, matrix, inverse, positions, count);
    // A shortfall repeats the last vertex: degenerate triangles that draw nothing.
    const LineVertex filler =
        cursor > destination ? cursor[-1] : LineVertex{0, 0, 0, ColorRGBA32(0, 0, 0, 0), 0, 0};
    for (; cursor < end; ++cursor)
        *cursor = filler;
}
