/*
 * Checks the vertex layout that BuildLineStrip writes for a line: pairs of left and right vertices
 * per point, extra pairs for caps and rounded corners, and a miter where two segments meet. Most
 * tests describe a line in a LineParameters, pass points through the Build helper and compare
 * positions, u, v or colour at fixed indices of the returned buffer. Build first asks
 * GetLineStripVertexCount for the size, so each strip it makes also tests that counting and
 * building agree. LineCorner is tested on its own with unit and zero normals. The last test holds
 * BuildLineStripExactly against a strip from Build, with limits equal to, below and above the real
 * count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/LineParameters.h"
#include "Runtime/Graphics/LineStrip.h"

namespace
{
// Builds a strip into a buffer one vertex larger than announced, checking the cursor's advance
// and that the spare vertex stays untouched.
std::vector<LineVertex> Build(const LineParameters& parameters, const std::vector<Vector3f>& points,
                              const Matrix4x4f& matrix = Matrix4x4f::identity,
                              const Matrix4x4f& inverse = Matrix4x4f::identity)
{
    // The count depends only on the parameters and the number of points, not on their positions,
    // so repeated points must still fill their full share of vertices.
    const int32_t expected = GetLineStripVertexCount(parameters, int32_t(points.size()));
    std::vector<LineVertex> buffer(size_t(expected) + 1);
    // A marker value in the spare vertex: a builder that writes one vertex too many overwrites it,
    // and the comparison after the build fails.
    buffer.back().u = 12345.0f;
    LineVertex* cursor = buffer.data();
    // The builder takes the cursor by reference and moves it past the last vertex written, so the
    // distance from the start of the buffer is the number written.
    BuildLineStrip(cursor, parameters, matrix, inverse, points.data(), int32_t(points.size()));
    EXPECT_EQ(cursor - buffer.data(), expected);
    EXPECT_EQ(buffer.back().u, 12345.0f);
    // Drops the spare vertex, so the size of the result is the announced count that the callers
    // assert.
    buffer.pop_back();
    return buffer;
}

bool AllFinite(const std::vector<LineVertex>& vertices)
{
    for (const LineVertex& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.u) ||
            !std::isfinite(v.v))
            return false;
    return true;
}

// Measures in the xy plane only; z is ignored, which suits the strips here because their points
// lie at z 0.
float Distance2D(const LineVertex& v, const Vector3f& p)
{
    return std::hypot(v.x - p.x, v.y - p.y);
}
} // namespace

// With the default width of 1 each pair lies half a unit to either side of the point: y 0.5 then
// -0.5 for a line along x. The first vertex of a pair has v 1 and the second v 0.
TEST(LineStrip, TwoPointsGiveTwoPairsWithStretchedOrTiledU)
{
    LineParameters line(kMemTest);
    const std::vector<Vector3f> points = {Vector3f(0, 0, 0), Vector3f(10, 0, 0)};
    std::vector<LineVertex> v = Build(line, points);
    ASSERT_EQ(v.size(), 4u);
    const float expectedY[4] = {0.5f, -0.5f, 0.5f, -0.5f};
    const float expectedX[4] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(v[i].x, expectedX[i], 1e-5f) << i;
        EXPECT_NEAR(v[i].y, expectedY[i], 1e-5f) << i;
        EXPECT_EQ(v[i].v, i % 2 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(v[i].color, ColorRGBA32(255, 255, 255, 255));
    }
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[1].u, 0.0f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(v[3].u, 1.0f);

    // Tiling replaces the 0 to 1 range of u by one that grows with length: the 10 unit line ends
    // at u 10 instead of 1.
    line.textureMode = kLineTextureTile;
    v = Build(line, points);
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[2].u, 10.0f);
    EXPECT_FLOAT_EQ(v[3].u, 10.0f);
}

TEST(LineStrip, WidthAndColourFollowTheCurveAndGradient)
{
    LineParameters line(kMemTest);
    line.widthMultiplier = 2.0f;
    // Only the key at time 1 is added; the width expected at the start relies on the default curve
    // giving 1.0 at time 0.
    line.widthCurve.AddKey(Keyframe(1.0f, 0.5f, 0.0f, 0.0f));
    const GradientColorKey keys[] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    line.colorGradient.SetColorKeys(keys, 2);
    const std::vector<Vector3f> points = {Vector3f(0, 0, 0), Vector3f(10, 0, 0)};
    std::vector<LineVertex> v = Build(line, points);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].y - v[1].y, 2.0f, 1e-5f); // width 2 x 1.0 at the start
    EXPECT_NEAR(v[2].y - v[3].y, 1.0f, 1e-5f); // width 2 x 0.5 at the end
    EXPECT_EQ(v[0].color, ColorRGBA32(0, 0, 0, 255));
    // Pins the exact bytes: white at the end of the gradient comes out as 254 per channel, not
    // 255, while alpha stays 255.
    EXPECT_EQ(v[3].color, ColorRGBA32(254, 254, 254, 255));
}

TEST(LineStrip, ThePositionsPassThroughTheMatrixAndBack)
{
    LineParameters line(kMemTest);
    Matrix4x4f shift = Matrix4x4f::identity;
    // Elements (0, 3) and (2, 3) are the x and z translation. A point (0, 0, 1) becomes (100, 0,
    // 6) under the shift, and the second matrix must bring the built vertices back to x 0 and z 1.
    shift.Get(0, 3) = 100.0f;
    shift.Get(2, 3) = 5.0f;
    Matrix4x4f back = Matrix4x4f::identity;
    back.Get(0, 3) = -100.0f;
    back.Get(2, 3) = -5.0f;
    const std::vector<Vector3f> points = {Vector3f(0, 0, 1), Vector3f(10, 0, 1)};
    std::vector<LineVertex> v = Build(line, points, shift, back);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(v[2].x, 10.0f, 1e-4f);
    EXPECT_NEAR(v[0].z, 1.0f, 1e-5f);
    // Only the width across the line is checked here, not which vertex of the pair is on top.
    EXPECT_NEAR(std::fabs(v[0].y - v[1].y), 1.0f, 1e-4f);
}

// A segment between equal points has length zero and no direction, so normalising it carelessly
// would give NaN. The strips repeat the first point, the last point, all three points and both
// points of a two-point line.
TEST(LineStrip, RepeatedPointsDivideByNothing)
{
    LineParameters line(kMemTest);
    const std::vector<std::vector<Vector3f>> strips = {
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(10, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(10, 0, 0)},
        {Vector3f(3, 3, 0), Vector3f(3, 3, 0), Vector3f(3, 3, 0)},
        {Vector3f(3, 3, 0), Vector3f(3, 3, 0)},
    };
    // Runs each strip plain and with corner and cap vertices, since rounding derives further
    // positions from the same segment directions.
    for (int corner : {0, 4})
    {
        line.numCornerVertices = corner;
        line.numCapVertices = corner;
        for (const std::vector<Vector3f>& points : strips)
        {
            std::vector<LineVertex> v = Build(line, points);
            EXPECT_TRUE(AllFinite(v)) << points.size() << " points, corner vertices " << corner;
        }
    }
    // A repeated first point takes the direction of the next segment: the pair is across x.
    line.numCornerVertices = 0;
    line.numCapVertices = 0;
    std::vector<LineVertex> v = Build(line, {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(10, 0, 0)});
    EXPECT_NEAR(v[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(v[0].y - v[1].y), 1.0f, 1e-5f);
}

TEST(LineStrip, FewerThanTwoPointsWriteNothing)
{
    LineParameters line(kMemTest);
    // Caps are switched on to show that a single point gets none either: the count stays 0 and the
    // cursor does not move.
    line.numCapVertices = 3;
    const Vector3f one(1, 2, 3);
    LineVertex spare{};
    LineVertex* cursor = &spare;
    BuildLineStrip(cursor, line, Matrix4x4f::identity, Matrix4x4f::identity, &one, 1);
    EXPECT_EQ(cursor, &spare);
    EXPECT_EQ(GetLineStripVertexCount(line, 1), 0);
}

// Without corner vertices each point gets one pair, so three points give six vertices. The normals
// (0, 1) and (-1, 0) of the two segments add up to (-1, 1), and half a width of that puts the
// inner corner at (9.5, 0.5).
TEST(LineStrip, ARightAngleGetsAMiterAndASharpCornerIsLimited)
{
    LineParameters line(kMemTest);
    std::vector<LineVertex> v = Build(line, {Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(10, 10, 0)});
    ASSERT_EQ(v.size(), 6u);
    // The corner pair lies on the diagonal, sqrt(2) half-widths from the point.
    EXPECT_NEAR(v[2].x, 9.5f, 1e-4f);
    EXPECT_NEAR(v[2].y, 0.5f, 1e-4f);
    EXPECT_NEAR(v[3].x, 10.5f, 1e-4f);
    EXPECT_NEAR(v[3].y, -0.5f, 1e-4f);
    // The end pairs keep the inner side first.
    EXPECT_NEAR(v[0].y, 0.5f, 1e-5f);
    EXPECT_NEAR(v[4].x, 9.5f, 1e-4f);
    EXPECT_NEAR(v[5].x, 10.5f, 1e-4f);

    // A turn of about 163 degrees: the unlimited miter is 1 / cos(81.4 deg) = 6.7 half-widths.
    const float turn = 162.75f * 3.14159265f / 180.0f;
    const Vector3f corner(10, 0, 0);
    const Vector3f end(10 + 10 * std::cos(turn), 10 * std::sin(turn), 0);
    v = Build(line, {Vector3f(0, 0, 0), corner, end});
    ASSERT_EQ(v.size(), 6u);
    // The miter stops at 4 half-widths, here 4 x 0.5 = 2 units from the corner, where the
    // unlimited one would reach about 3.3 units.
    EXPECT_NEAR(Distance2D(v[2], corner), 4.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(Distance2D(v[3], corner), 4.0f * 0.5f, 1e-3f);
}

TEST(LineStrip, CapsAndRoundedCorners)
{
    LineParameters line(kMemTest);
    line.numCapVertices = 2;
    const std::vector<Vector3f> two = {Vector3f(0, 0, 0), Vector3f(10, 0, 0)};
    std::vector<LineVertex> v = Build(line, two);
    // Four pairs per cap (c + 2) around the end pairs.
    ASSERT_EQ(v.size(), size_t(8 + 4 + 8));
    // The start cap fills indices 0 to 7, the two end pairs 8 to 11 and the end cap 12 to 19. With
    // four pairs the rim v runs 0, 1/3, 2/3, 1.
    for (int k = 0; k < 4; ++k)
    {
        // Start cap: (rim, centre) pairs with rim v = k / 3 a half-width from the start point.
        EXPECT_FLOAT_EQ(v[2 * k].v, float(k) / 3.0f);
        EXPECT_EQ(v[2 * k + 1].v, 0.5f);
        EXPECT_NEAR(Distance2D(v[2 * k], two[0]), 0.5f, 1e-4f);
        EXPECT_NEAR(Distance2D(v[2 * k + 1], two[0]), 0.0f, 1e-5f);
        // End cap: (centre, rim) pairs.
        EXPECT_EQ(v[12 + 2 * k].v, 0.5f);
        EXPECT_NEAR(Distance2D(v[12 + 2 * k + 1], two[1]), 0.5f, 1e-4f);
    }
    // The cap covers a half turn: its first and last rim points are opposite.
    EXPECT_NEAR(v[0].x + v[6].x, 0.0f, 1e-4f);
    // The start point is the origin, so two opposite rim points add up to zero in both
    // coordinates.
    EXPECT_NEAR(v[0].y + v[6].y, 0.0f, 1e-4f);

    line.numCapVertices = 0;
    line.numCornerVertices = 3;
    v = Build(line, {Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(10, 10, 0)});
    // Three corner vertices turn the middle point's single pair into four pairs, 8 vertices at
    // indices 2 to 9, between the plain end pairs.
    ASSERT_EQ(v.size(), size_t(2 + 8 + 2));
    // Every pair of the rounded corner keeps the inner point (v 1) and sweeps the outer one over a
    // quarter turn at twice the half-width from it.
    const LineVertex inner = v[2];
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(v[2 + 2 * k].x, inner.x, 1e-5f);
        EXPECT_NEAR(v[2 + 2 * k].y, inner.y, 1e-5f);
        EXPECT_EQ(v[2 + 2 * k].v, 1.0f);
        EXPECT_NEAR(std::hypot(v[3 + 2 * k].x - inner.x, v[3 + 2 * k].y - inner.y), 1.0f, 1e-4f);
    }
    // The inner point is the same one the miter gives for this right angle, so rounding changes
    // only the outer side.
    EXPECT_NEAR(inner.x, 9.5f, 1e-4f);
    EXPECT_NEAR(inner.y, 0.5f, 1e-4f);
}

TEST(LineStrip, LineCornerOfEqualAndPerpendicularNormals)
{
    const Vector2f up(0, 1);
    // Equal normals mean no turn, so the result is the normal itself with length 1. For
    // perpendicular ones it is their sum, (-1, 1), of length sqrt(2).
    Vector2f c = LineCorner(up, up);
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 1.0f);
    c = LineCorner(up, Vector2f(-1, 0));
    EXPECT_NEAR(c.x, -1.0f, 1e-4f);
    EXPECT_NEAR(c.y, 1.0f, 1e-4f);
    // Zero normals (from coincident points) give finite results.
    c = LineCorner(Vector2f(0, 0), Vector2f(0, 0));
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
}

TEST(LineStrip, TheExactBuilderWritesItsCountAndNeverMore)
{
    LineParameters line(kMemTest);
    line.numCornerVertices = 3;
    line.numCapVertices = 2;
    // The second and third points coincide, so the comparison also covers a zero-length segment
    // between rounded corners.
    const std::vector<Vector3f> points = {{0, 0, 1}, {1, 0, 1}, {1, 0, 1}, {2, 1, 1}};
    const int32_t full = GetLineStripVertexCount(line, int32_t(points.size()));
    const std::vector<LineVertex> reference = Build(line, points);
    struct Case
    {
        const char* name;
        int32_t limit;
        int32_t pointCount;
    };
    // Vertices come in pairs, so full - 5 is odd and cuts the strip in the middle of a pair; full
    // + 6 leaves six vertices to fill.
    const Case cases[] = {
        {"the reserved count", full, 4},
        {"a shorter reservation", full - 5, 4},
        {"a longer reservation", full + 6, 4},
        {"one point builds nothing", 4, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<LineVertex> buffer(size_t(c.limit) + 1);
        buffer.back().u = 12345.0f;
        BuildLineStripExactly(buffer.data(), c.limit, line, Matrix4x4f::identity, Matrix4x4f::identity,
                              points.data(), c.pointCount);
        EXPECT_EQ(12345.0f, buffer.back().u);
        const int32_t built = c.pointCount < 2 ? 0 : std::min(full, c.limit);
        // Compared byte for byte, colour included: a shorter limit must cut the normal strip off,
        // not build a different one.
        for (int32_t i = 0; i < built; ++i)
            ASSERT_EQ(0, std::memcmp(&reference[size_t(i)], &buffer[size_t(i)], sizeof(LineVertex))) << i;
        // The rest repeats the last vertex written (zeros when none was).
        const LineVertex last = built > 0 ? reference[size_t(built - 1)] : LineVertex{};
        // Repeating one vertex makes the leftover triangles of a strip degenerate, so they cover
        // no area when the whole reservation is drawn.
        for (int32_t i = built; i < c.limit; ++i)
        {
            EXPECT_EQ(last.x, buffer[size_t(i)].x);
            EXPECT_EQ(last.y, buffer[size_t(i)].y);
            EXPECT_EQ(last.u, buffer[size_t(i)].u);
        }
    }
}
