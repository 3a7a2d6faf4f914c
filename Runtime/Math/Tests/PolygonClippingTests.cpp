#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Math/PolygonClipping.h"
#include "TestSupport/LogCapture.h"

namespace
{
std::vector<Vector3f> Clip(const std::vector<Vector3f>& polygon, const Plane& plane, bool& kept,
                           int capacity = 64)
{
    std::vector<Vector3f> out(capacity > 0 ? capacity : 1, Vector3f(-999, -999, -999));
    uint8_t count = 77;
    kept = ClipPolygonByPlane(int(polygon.size()), polygon.data(), plane, count, out.data(), capacity);
    out.resize(count);
    return out;
}

// Points around a circle of radius 1 in the plane z = z0, counter-clockwise.
std::vector<Vector3f> RegularPolygon(int n, float z0 = 0.0f)
{
    std::vector<Vector3f> points;
    for (int i = 0; i < n; ++i)
    {
        const float angle = 2.0f * kPI * float(i) / float(n);
        points.push_back(Vector3f(std::cos(angle), std::sin(angle), z0));
    }
    return points;
}

const std::vector<Vector3f> kSquare = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0),
                                       Vector3f(0, 2, 0)};
} // namespace

TEST(PolygonClipping, SquareCutByAPlane)
{
    bool kept = false;
    const std::vector<Vector3f> out = Clip(kSquare, Plane(1, 0, 0, -1), kept);
    ASSERT_TRUE(kept);
    const std::vector<Vector3f> expected = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0),
                                            Vector3f(1, 2, 0)};
    EXPECT_EQ(out, expected);

    // Cutting one corner off adds a point: n + 1 for a convex polygon.
    const std::vector<Vector3f> corner = Clip(kSquare, Plane(-1, -1, 0, 3), kept);
    ASSERT_TRUE(kept);
    const std::vector<Vector3f> expectedCorner = {Vector3f(2, 0, 0), Vector3f(2, 1, 0), Vector3f(1, 2, 0),
                                                  Vector3f(0, 2, 0), Vector3f(0, 0, 0)};
    EXPECT_EQ(corner, expectedCorner);
}

TEST(PolygonClipping, InsidePolygonComesBackFromItsSecondPoint)
{
    bool kept = false;
    const std::vector<Vector3f> out = Clip(kSquare, Plane(0, 0, 1, 5), kept);
    ASSERT_TRUE(kept);
    const std::vector<Vector3f> expected = {kSquare[1], kSquare[2], kSquare[3], kSquare[0]};
    EXPECT_EQ(out, expected);
}

TEST(PolygonClipping, EmptyResults)
{
    bool kept = true;
    const std::vector<Vector3f> triangle = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    EXPECT_TRUE(Clip(triangle, Plane(0, 0, 1, -0.001f), kept).empty()); // just behind the plane
    EXPECT_FALSE(kept);

    for (size_t n = 0; n < 3; ++n)
    {
        const std::vector<Vector3f> few(kSquare.begin(), kSquare.begin() + n);
        kept = true;
        EXPECT_TRUE(Clip(few, Plane(0, 0, 1, 5), kept).empty()) << n;
        EXPECT_FALSE(kept) << n;
    }
}

TEST(PolygonClipping, PointsOnThePlaneAreInside)
{
    bool kept = false;
    // The whole polygon in the plane: kept unchanged (rotated by one).
    const std::vector<Vector3f> inPlane = Clip(kSquare, Plane(0, 0, 1, 0), kept);
    EXPECT_TRUE(kept);
    EXPECT_EQ(inPlane.size(), 4u);

    // Touching at one vertex, the rest behind: what remains is that vertex.
    const std::vector<Vector3f> touching = {Vector3f(0, 0, 0), Vector3f(1, -1, 0), Vector3f(-1, -1, 0)};
    const std::vector<Vector3f> vertex = Clip(touching, Plane(0, 1, 0, 0), kept);
    EXPECT_TRUE(kept);
    ASSERT_FALSE(vertex.empty());
    for (const Vector3f& p : vertex)
        EXPECT_EQ(p, Vector3f(0, 0, 0));

    // Touching along an edge: the edge's two ends remain.
    const std::vector<Vector3f> edgeOnPlane = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, -1, 0),
                                               Vector3f(0, -1, 0)};
    const std::vector<Vector3f> edge = Clip(edgeOnPlane, Plane(0, 1, 0, 0), kept);
    EXPECT_TRUE(kept);
    bool sawStart = false, sawEnd = false;
    for (const Vector3f& p : edge)
    {
        EXPECT_EQ(p.y, 0.0f);
        sawStart |= p == Vector3f(0, 0, 0);
        sawEnd |= p == Vector3f(1, 0, 0);
    }
    EXPECT_TRUE(sawStart && sawEnd);
}

TEST(PolygonClipping, EdgeAlmostInThePlaneStillGivesItsCrossing)
{
    // The edge from a vertex on the plane to one a hair behind it is too flat for the segment
    // test; its crossing is still a real point on the plane, not whatever was in the buffer.
    const std::vector<Vector3f> polygon = {Vector3f(0, 0, 0), Vector3f(1, -1e-7f, 0), Vector3f(1, 5, 0)};
    bool kept = false;
    const std::vector<Vector3f> out = Clip(polygon, Plane(0, 1, 0, 0), kept);
    ASSERT_TRUE(kept);
    ASSERT_EQ(out.size(), 4u);
    for (const Vector3f& p : out)
    {
        EXPECT_TRUE(IsFinite(p));
        EXPECT_GE(p.y, -1e-6f);
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 1.0f);
    }
    EXPECT_EQ(out[0], Vector3f(0, 0, 0));
}

TEST(PolygonClipping, OutputRoomIsEnforced)
{
    // Cutting a corner needs five points; room for four is refused, not overrun.
    std::vector<Vector3f> out(6, Vector3f(-999, -999, -999));
    uint8_t count = 77;
    {
        LogCapture log;
        EXPECT_FALSE(ClipPolygonByPlane(4, kSquare.data(), Plane(-1, -1, 0, 3), count, out.data(), 4));
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(log.Contains("ClipPolygonByPlane"));
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
    }
    EXPECT_EQ(out[4], Vector3f(-999, -999, -999));

    // The count is a byte: 255 points fit, 256 do not, whatever room the caller has.
    std::vector<Vector3f> big(300);
    const std::vector<Vector3f> polygon255 = RegularPolygon(255);
    EXPECT_TRUE(ClipPolygonByPlane(255, polygon255.data(), Plane(0, 0, 1, 1), count, big.data(), 300));
    EXPECT_EQ(count, 255);
    const std::vector<Vector3f> polygon256 = RegularPolygon(256);
    LogCapture log;
    EXPECT_FALSE(ClipPolygonByPlane(256, polygon256.data(), Plane(0, 0, 1, 1), count, big.data(), 300));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

TEST(PolygonClipping, ProjectedBoundsClampXYButNotZ)
{
    // The identity as projection: a polygon spanning x -3..3 is clamped to -1..1 on x; z stays.
    const Vector3f points[] = {Vector3f(-3, -0.5f, 5), Vector3f(3, -0.5f, 5), Vector3f(3, 0.25f, 7),
                               Vector3f(-3, 0.25f, 7)};
    const uint8_t counts[] = {4};
    MinMaxAABB bounds;
    bounds.Init();
    ASSERT_TRUE(CalculateProjectedBoundsOfPolygons(points, counts, 1, Plane(0, 0, 1, 0), Matrix4x4f::identity,
                                                   bounds));
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -0.5f, 5));
    EXPECT_EQ(bounds.m_Max, Vector3f(1, 0.25f, 7));

    // Nothing survives the clip plane: the box as passed in, clamped.
    MinMaxAABB given(Vector3f(-5, -5, -5), Vector3f(5, 5, 5));
    ASSERT_TRUE(CalculateProjectedBoundsOfPolygons(points, counts, 1, Plane(0, 0, -1, 1),
                                                   Matrix4x4f::identity, given));
    EXPECT_EQ(given.m_Min, Vector3f(-1, -1, -5));
    EXPECT_EQ(given.m_Max, Vector3f(1, 1, 5));
}

TEST(PolygonClipping, ProjectedBoundsOfAPolygonCrossingTheNearPlane)
{
    // A camera at the origin looking down -z, 90 degrees, near 1. The first triangle reaches the
    // camera's own plane (where w is 0); clipped at the near plane it projects to a finite
    // rectangle. The second lies behind the camera and contributes nothing.
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    const Plane nearPlane(0, 0, -1, -1); // -z - 1 >= 0: in front of the near plane
    const Vector3f points[] = {Vector3f(-2, 0, -4), Vector3f(2, 0, -4), Vector3f(0, 0.5f, 0), // crosses
                               Vector3f(0, 0, 2),   Vector3f(1, 0, 2),  Vector3f(0, 1, 2)};   // behind
    const uint8_t counts[] = {3, 3};
    MinMaxAABB bounds;
    bounds.Init();
    ASSERT_TRUE(CalculateProjectedBoundsOfPolygons(points, counts, 2, nearPlane, projection, bounds));
    EXPECT_NEAR(bounds.m_Min.x, -0.5f, 1e-6f); // (-2, 0, -4) projects to x = -0.5
    EXPECT_NEAR(bounds.m_Max.x, 0.5f, 1e-6f);
    EXPECT_NEAR(bounds.m_Min.y, 0.0f, 1e-6f);
    EXPECT_NEAR(bounds.m_Max.y, 0.375f, 1e-6f); // the crossings at three quarters of the edges
    EXPECT_NEAR(bounds.m_Min.z, -1.0f, 1e-5f);  // the clipped points lie on the near plane
    EXPECT_TRUE(IsFinite(bounds.m_Min) && IsFinite(bounds.m_Max));
}

TEST(PolygonClipping, ProjectedPointWithoutUsableWIsTheOrigin)
{
    // A matrix whose w is 0 everywhere: every point counts as the origin.
    Matrix4x4f flat = Matrix4x4f::identity;
    flat[15] = 0.0f;
    const Vector3f points[] = {Vector3f(0.5f, 0.5f, 3), Vector3f(0.7f, 0.5f, 3), Vector3f(0.5f, 0.9f, 3)};
    const uint8_t counts[] = {3};
    MinMaxAABB bounds;
    bounds.Init();
    ASSERT_TRUE(CalculateProjectedBoundsOfPolygons(points, counts, 1, Plane(0, 0, 1, 0), flat, bounds));
    EXPECT_EQ(bounds.m_Min, Vector3f::zero);
    EXPECT_EQ(bounds.m_Max, Vector3f::zero);
}

TEST(PolygonClipping, ProjectedBoundsLimits)
{
    // Unit quads at z = 1 shifted along x; the clip plane keeps z >= 0, or with `behind` z <= 0.
    auto quads = [](int n)
    {
        std::vector<Vector3f> points;
        for (int i = 0; i < n; ++i)
            for (const Vector3f& corner :
                 {Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 1, 1), Vector3f(0, 1, 1)})
                points.push_back(corner * 0.01f + Vector3f(0.01f * i, 0, 0));
        return points;
    };
    const Plane front(0, 0, 1, 0);
    const MinMaxAABB untouched(Vector3f(7, 7, 7), Vector3f(8, 8, 8));

    struct Case
    {
        int polygons;
        int behind; // polygons (from the first) moved behind the clip plane
        bool accepted;
    };
    const Case cases[] = {
        {32, 0, true},  // 128 points after clipping: the limit
        {33, 0, false}, // 132
        {40, 10, true}, // 160 given, 120 after clipping: the limit counts what the clip leaves
        {64, 40, true}, // the most polygons
        {65, 60, false},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector3f> points = quads(c.polygons);
        for (int i = 0; i < c.behind * 4; ++i)
            points[i].z = -1.0f;
        const std::vector<uint8_t> counts(c.polygons, 4);
        MinMaxAABB bounds = untouched;
        LogCapture log;
        EXPECT_EQ(CalculateProjectedBoundsOfPolygons(points.data(), counts.data(), c.polygons, front,
                                                     Matrix4x4f::identity, bounds),
                  c.accepted)
            << c.polygons;
        if (c.accepted)
        {
            EXPECT_EQ(log.Count(kLogTypeError), 0u);
            EXPECT_EQ(bounds.m_Max.x, 1.0f) << c.polygons; // 8 clamped to 1
        }
        else
        {
            EXPECT_EQ(log.Count(kLogTypeError), 1u) << c.polygons;
            EXPECT_TRUE(log.Contains("CalculateProjectedBoundsOfPolygons"));
            EXPECT_EQ(bounds.m_Min, untouched.m_Min);
            EXPECT_EQ(bounds.m_Max, untouched.m_Max);
        }
    }
}
