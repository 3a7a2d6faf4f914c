#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Math/FrustumGeometry.h"
#include "Runtime/Math/Rand.h"
#include "TestSupport/LogCapture.h"

namespace
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A frustum from explicit near and far faces (each in the corner order of the module).
void MakeCorners(float nearX0, float nearX1, float nearY0, float nearY1, float nearZ, float farX0,
                 float farX1, float farY0, float farY1, float farZ, Vector3f corners[8])
{
    const float nx[4] = {nearX0, nearX1, nearX1, nearX0}, ny[4] = {nearY0, nearY0, nearY1, nearY1};
    const float fx[4] = {farX0, farX1, farX1, farX0}, fy[4] = {farY0, farY0, farY1, farY1};
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = Vector3f(nx[i], ny[i], nearZ);
        corners[i + 4] = Vector3f(fx[i], fy[i], farZ);
    }
}

void ExpectEnclosesCorners(const Vector3f corners[8], const Vector3f& center, float radius)
{
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(Magnitude(corners[i] - center), radius * (1.0f + 1e-5f) + 1e-6f) << "corner " << i;
}

float RandomRange(Rand& rand, float lo, float hi)
{
    return lo + (hi - lo) * rand.GetFloat();
}
} // namespace

TEST(FrustumGeometry, CornersOfAnInversePerspectiveInCornerOrder)
{
    // Camera looking down -z: near 1 (half size 1 at 90 degrees), far 10 (half size 10).
    Matrix4x4f projection, inverse;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ASSERT_TRUE(InvertMatrix4x4Full(projection, inverse));
    Vector3f corners[8];
    ASSERT_TRUE(GetFrustumCornersFromMatrix(inverse, corners));
    const Vector3f expected[8] = {Vector3f(-1, -1, -1),  Vector3f(1, -1, -1),     Vector3f(1, 1, -1),
                                  Vector3f(-1, 1, -1),   Vector3f(-10, -10, -10), Vector3f(10, -10, -10),
                                  Vector3f(10, 10, -10), Vector3f(-10, 10, -10)};
    for (int i = 0; i < 8; ++i)
        ExpectNear(corners[i], expected[i], 1e-4f, "perspective");

    // With a camera placed in the world the corners come out in world space.
    Matrix4x4f view, viewProjection, inverseViewProjection;
    view.SetTranslate(Vector3f(-100, 0, -50)); // camera at (100, 0, 50)
    MultiplyMatrices4x4(projection, view, viewProjection);
    ASSERT_TRUE(InvertMatrix4x4Full(viewProjection, inverseViewProjection));
    ASSERT_TRUE(GetFrustumCornersFromMatrix(inverseViewProjection, corners));
    for (int i = 0; i < 8; ++i)
        ExpectNear(corners[i], expected[i] + Vector3f(100, 0, 50), 2e-4f, "world");
}

TEST(FrustumGeometry, DegenerateMatricesGiveTheOriginForUnusableCorners)
{
    // A singular projection cannot be inverted; the failed inversion writes the zero matrix.
    Matrix4x4f singular = Matrix4x4f::identity, inverse;
    singular[10] = 0.0f;
    singular[14] = 0.0f; // depth collapses: the third row is zero
    EXPECT_FALSE(InvertMatrix4x4Full(singular, inverse));
    Vector3f corners[8];
    for (Vector3f& c : corners)
        c = Vector3f(5, 5, 5);
    EXPECT_FALSE(GetFrustumCornersFromMatrix(inverse, corners));
    for (const Vector3f& c : corners)
        EXPECT_EQ(c, Vector3f::zero);

    // w = (z + 1) / 2 vanishes on the near face only.
    Matrix4x4f nearless = Matrix4x4f::identity;
    nearless[11] = 0.5f;
    nearless[15] = 0.5f;
    EXPECT_FALSE(GetFrustumCornersFromMatrix(nearless, corners));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], Vector3f::zero) << i;
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(corners[i], kFrustumClipCorners[i]) << i;

    // A NaN w is no more usable than a zero one.
    Matrix4x4f nan = Matrix4x4f::identity;
    nan[15] = std::nanf("");
    EXPECT_FALSE(GetFrustumCornersFromMatrix(nan, corners));
    EXPECT_EQ(corners[0], Vector3f::zero);
}

TEST(FrustumGeometry, SlicesBetweenDepths)
{
    Vector3f corners[8];
    MakeCorners(-1, 1, -1, 1, 1, -3, 3, -3, 3, 5, corners);
    Vector3f out[8];
    LerpFrustumCorners(corners, 0.0f, 1.0f, out);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], corners[i]) << i;

    LerpFrustumCorners(corners, 0.25f, 0.5f, out);
    ExpectNear(out[0], Vector3f(-1.5f, -1.5f, 2), 1e-6f);
    ExpectNear(out[6], Vector3f(2, 2, 3), 1e-6f);

    // In place.
    LerpFrustumCorners(corners, 0.5f, 0.5f, corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], corners[i + 4]) << i;
    ExpectNear(corners[2], Vector3f(2, 2, 3), 1e-6f);
}

TEST(FrustumGeometry, BoundingSphereCandidates)
{
    struct Case
    {
        const char* name;
        float near[5]; // x0, x1, y0, y1, z
        float far[5];
        Vector3f center;
        float radius;
    };
    const Case cases[] = {
        // The wide far face's diagonal: corners 0 and 2 lie exactly on that sphere.
        {"far diagonal", {-1, 1, -1, 1, 1}, {-3, 3, -3, 3, 5}, Vector3f(0, 0, 5), std::sqrt(18.0f)},
        // A frustum narrowing with depth: the near face's diagonal encloses the far face.
        {"near diagonal", {-3, 3, -3, 3, 0}, {-1, 1, -1, 1, 4}, Vector3f(0, 0, 0), std::sqrt(18.0f)},
        // Equal faces (an orthographic slice): the sphere through four corners, the box's own.
        {"box", {-1, 1, -2, 2, 0}, {-1, 1, -2, 2, 4}, Vector3f(0, 0, 2), 3.0f},
        // A symmetric perspective slice whose far diagonal is too short: the common sphere.
        {"deep", {-1, 1, -1, 1, 0}, {-2, 2, -2, 2, 10}, Vector3f(0, 0, 5.3f), std::sqrt(2.0f + 5.3f * 5.3f)},
    };
    for (const Case& c : cases)
    {
        Vector3f corners[8];
        MakeCorners(c.near[0], c.near[1], c.near[2], c.near[3], c.near[4], c.far[0], c.far[1], c.far[2],
                    c.far[3], c.far[4], corners);
        Vector3f center;
        float radius = -1.0f;
        BoundingSphereOfFrustumSlice(corners, center, radius);
        ExpectNear(center, c.center, 1e-4f, c.name);
        EXPECT_NEAR(radius, c.radius, 1e-4f) << c.name;
        ExpectEnclosesCorners(corners, center, radius);
    }

    // The far-diagonal case is exact.
    Vector3f corners[8];
    MakeCorners(-1, 1, -1, 1, 1, -3, 3, -3, 3, 5, corners);
    Vector3f center;
    float radius;
    BoundingSphereOfFrustumSlice(corners, center, radius);
    EXPECT_EQ(center, Vector3f(0, 0, 5));
    EXPECT_EQ(radius, std::sqrt(18.0f));
}

TEST(FrustumGeometry, BoundingSphereOfAnOffCentreSliceEnclosesEveryCorner)
{
    // The far diagonal's sphere (center (0, 0, 4), radius^2 2) holds near corners 0 and 2, but
    // the off-centre near face puts corner 1 outside it: the radius grows to reach it.
    Vector3f corners[8];
    MakeCorners(-0.1f, 0.9f, -0.9f, 0.1f, 3, -1, 1, -1, 1, 4, corners);
    Vector3f center;
    float radius;
    BoundingSphereOfFrustumSlice(corners, center, radius);
    EXPECT_EQ(center, Vector3f(0, 0, 4));
    EXPECT_NEAR(radius, std::sqrt(0.81f + 0.81f + 1.0f), 1e-6f);
    ExpectEnclosesCorners(corners, center, radius);

    // Frusta of off-centre perspective and orthographic projections under random views.
    Rand rand(42);
    for (int i = 0; i < 200; ++i)
    {
        const float nearPlane = RandomRange(rand, 0.1f, 5.0f);
        const float farPlane = nearPlane + RandomRange(rand, 0.5f, 200.0f);
        const float left = RandomRange(rand, -3, 1), bottom = RandomRange(rand, -3, 1);
        const float right = left + RandomRange(rand, 0.2f, 4), top = bottom + RandomRange(rand, 0.2f, 4);
        Matrix4x4f projection, view, viewProjection, inverse;
        if (i % 4 == 0)
            projection.SetOrtho(left, right, bottom, top, nearPlane, farPlane);
        else
            projection.SetFrustum(left, right, bottom, top, nearPlane, farPlane);
        const Vector3f axis = NormalizeSafe(
            Vector3f(RandomRange(rand, -1, 1), RandomRange(rand, -1, 1), RandomRange(rand, -1, 1)),
            Vector3f::yAxis);
        view.SetTR(
            Vector3f(RandomRange(rand, -50, 50), RandomRange(rand, -50, 50), RandomRange(rand, -50, 50)),
            AxisAngleToQuaternion(axis, RandomRange(rand, 0, 6.28f)));
        MultiplyMatrices4x4(projection, view, viewProjection);
        ASSERT_TRUE(InvertMatrix4x4Full(viewProjection, inverse));
        Vector3f frustum[8], slice[8];
        ASSERT_TRUE(GetFrustumCornersFromMatrix(inverse, frustum));
        const float a = RandomRange(rand, 0, 0.9f);
        LerpFrustumCorners(frustum, a, a + RandomRange(rand, 0.001f, 1.0f - a), slice);
        BoundingSphereOfFrustumSlice(slice, center, radius);
        ASSERT_TRUE(IsFinite(center) && IsFinite(radius)) << i;
        SCOPED_TRACE(i);
        ExpectEnclosesCorners(slice, center, radius);
    }
}

TEST(FrustumGeometry, BoundingSphereOfDegenerateSlices)
{
    // A slice of zero depth (both faces the same rectangle) and a frustum collapsed to a point.
    Vector3f flat[8];
    MakeCorners(-2, 2, -1, 1, 3, -2, 2, -1, 1, 3, flat);
    Vector3f center;
    float radius;
    BoundingSphereOfFrustumSlice(flat, center, radius);
    ExpectNear(center, Vector3f(0, 0, 3), 1e-6f);
    EXPECT_NEAR(radius, std::sqrt(5.0f), 1e-6f);
    ExpectEnclosesCorners(flat, center, radius);

    Vector3f point[8];
    for (Vector3f& p : point)
        p = Vector3f(7, 8, 9);
    BoundingSphereOfFrustumSlice(point, center, radius);
    EXPECT_EQ(center, Vector3f(7, 8, 9));
    EXPECT_EQ(radius, 0.0f);
}

TEST(FrustumGeometry, SphereThroughFourPoints)
{
    // Far from the origin the points are still matched closely.
    const Vector3f centers[] = {Vector3f(0, 0, 0), Vector3f(10, -20, 30), Vector3f(1000, 2000, -3000)};
    const Vector3f directions[4] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
                                    Vector3f(-0.6f, -0.8f, 0)};
    for (const Vector3f& c : centers)
        for (float r : {0.5f, 2.0f, 75.0f})
        {
            Vector3f points[4];
            for (int i = 0; i < 4; ++i)
                points[i] = c + directions[i] * r;
            Vector3f center;
            float radius;
            ASSERT_TRUE(SphereThroughFourPoints(points, center, radius)) << r;
            const float tolerance = 1e-5f * (Magnitude(c) + r) + 1e-5f;
            ExpectNear(center, c, tolerance * 4);
            EXPECT_NEAR(radius, r, tolerance * 4);
            for (const Vector3f& p : points)
                EXPECT_LE(Magnitude(p - center), radius * (1 + 1e-6f)); // never left outside
        }
}

TEST(FrustumGeometry, SphereThroughCoplanarPointsFallsBackToAnEnclosingSphere)
{
    struct Case
    {
        const char* name;
        Vector3f points[4];
        Vector3f center;
        float radius;
    };
    const Case cases[] = {
        {"square",
         {Vector3f(1, 1, 4), Vector3f(-1, 1, 4), Vector3f(-1, -1, 4), Vector3f(1, -1, 4)},
         Vector3f(0, 0, 4),
         std::sqrt(2.0f)},
        {"collinear",
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0)},
         Vector3f(1.5f, 0, 0),
         1.5f},
        {"coincident",
         {Vector3f(2, 3, 4), Vector3f(2, 3, 4), Vector3f(2, 3, 4), Vector3f(2, 3, 4)},
         Vector3f(2, 3, 4),
         0.0f},
        {"nearly flat",
         {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 1e-7f), Vector3f(0, -1, 0)},
         Vector3f(0, 0, 2.5e-8f),
         1.0f},
    };
    for (const Case& c : cases)
    {
        Vector3f center;
        float radius;
        EXPECT_FALSE(SphereThroughFourPoints(c.points, center, radius)) << c.name;
        ExpectNear(center, c.center, 1e-6f, c.name);
        EXPECT_NEAR(radius, c.radius, 1e-6f) << c.name;
    }
}

TEST(FrustumGeometry, ClipByABoxThatHoldsTheWholeFrustum)
{
    // The identity's frustum is the cube -1..1; the box holds it with room to spare.
    Vector3f corners[8];
    ASSERT_TRUE(GetFrustumCornersFromMatrix(Matrix4x4f::identity, corners));
    const MinMaxAABB box(Vector3f(-2, -3, -4), Vector3f(5, 6, 7));
    dynamic_array<Vector3f> out;
    out.push_back(Vector3f(99, 99, 99)); // cleared first
    ASSERT_TRUE(ClipFrustumByBox(corners, Vector3f(0, 0, 1), box, out));
    ASSERT_EQ(out.size(), size_t(kFrustumFaceCount * 4 * 2));
    // Each face comes back whole, in face order; six passes through the clipper start each face
    // two points further on.
    for (int face = 0; face < kFrustumFaceCount; ++face)
        for (int k = 0; k < 4; ++k)
        {
            const Vector3f& v = out[(face * 4 + k) * 2];
            EXPECT_EQ(v, corners[kFrustumFaceCorners[face][(k + 2) % 4]]) << face << " " << k;
            // Light along +z: the ray along -z leaves the box through z = min.z.
            EXPECT_EQ(out[(face * 4 + k) * 2 + 1], Vector3f(v.x, v.y, -4)) << face << " " << k;
        }
}

TEST(FrustumGeometry, ClipByABoxCuttingThroughTheFrustum)
{
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(Matrix4x4f::identity, corners);
    dynamic_array<Vector3f> out;

    // The box covers the octant 0..1 of the cube: the near, left and bottom faces vanish; the far,
    // right and top faces each leave the unit square.
    ASSERT_TRUE(
        ClipFrustumByBox(corners, Vector3f(0, 0, 1), MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), out));
    ASSERT_EQ(out.size(), 3u * 4u * 2u);
    for (size_t i = 0; i < out.size(); i += 2)
    {
        const Vector3f& v = out[i];
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(v[axis], 0.0f);
            EXPECT_LE(v[axis], 1.0f);
        }
        EXPECT_TRUE(v.x == 1.0f || v.y == 1.0f || v.z == 1.0f); // on a face of the frustum
    }
    EXPECT_EQ(out[0].z, 1.0f); // the far face comes first

    // Touching: the box's face is the frustum's right face. Points on a plane count as inside, so
    // the right face survives whole and every point lies in x = 1.
    ASSERT_TRUE(ClipFrustumByBox(corners, Vector3f(1, 0, 0),
                                 MinMaxAABB(Vector3f(1, -1, -1), Vector3f(3, 1, 1)), out));
    int onRightFace = 0;
    for (size_t i = 0; i < out.size(); i += 2)
    {
        EXPECT_EQ(out[i].x, 1.0f);
        EXPECT_EQ(out[i + 1], out[i]); // the ray along -x leaves at once
        onRightFace += 1;
    }
    EXPECT_GE(onRightFace, 4);
}

TEST(FrustumGeometry, EmptyClipsByABox)
{
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(Matrix4x4f::identity, corners);
    dynamic_array<Vector3f> out;
    const MinMaxAABB boxes[] = {
        MinMaxAABB(Vector3f(1.001f, -1, -1), Vector3f(3, 1, 1)), // just apart
        MinMaxAABB(Vector3f(1, 1, 1), Vector3f(-1, -1, -1)),     // inverted
    };
    for (const MinMaxAABB& box : boxes)
    {
        out.push_back(Vector3f(1, 2, 3));
        EXPECT_FALSE(ClipFrustumByBox(corners, Vector3f(0, -1, 0), box, out));
        EXPECT_TRUE(out.empty());
    }
    MinMaxAABB inverted;
    inverted.Init();
    EXPECT_FALSE(ClipFrustumByBox(corners, Vector3f(0, -1, 0), inverted, out));
}

TEST(FrustumGeometry, PushedPointsLeaveTheBoxAlongTheRay)
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(60.0f, 1.5f, 0.5f, 8.0f);
    ASSERT_TRUE(InvertMatrix4x4Full(projection, inverse));
    Vector3f corners[8];
    ASSERT_TRUE(GetFrustumCornersFromMatrix(inverse, corners));
    const MinMaxAABB box(Vector3f(-3, -2, -6), Vector3f(2, 3, -1));
    const Vector3f directions[] = {Vector3f(0.3f, -1, 0.2f), Vector3f(-1, 0, 0), Vector3f(0.5f, 0.5f, -0.7f)};
    for (const Vector3f& d : directions)
    {
        dynamic_array<Vector3f> out;
        ASSERT_TRUE(ClipFrustumByBox(corners, d, box, out));
        for (size_t i = 0; i < out.size(); i += 2)
        {
            const Vector3f& v = out[i];
            const Vector3f& pushed = out[i + 1];
            const Vector3f travel = pushed - v;
            EXPECT_GE(Dot(travel, -d), -1e-5f);                                      // along -d
            EXPECT_LE(Magnitude(Cross(travel, d)), 1e-4f * (1 + Magnitude(travel))); // on the ray
            float outside = 0.0f, onFace = 1e9f;
            for (int axis = 0; axis < 3; ++axis)
            {
                outside = std::max({outside, box.m_Min[axis] - pushed[axis], pushed[axis] - box.m_Max[axis]});
                onFace = std::min({onFace, std::fabs(pushed[axis] - box.m_Min[axis]),
                                   std::fabs(pushed[axis] - box.m_Max[axis])});
            }
            EXPECT_LE(outside, 1e-5f); // still in the box
            EXPECT_LE(onFace, 1e-5f);  // on its surface
        }
    }

    // No direction: nothing to push along.
    dynamic_array<Vector3f> out;
    ASSERT_TRUE(ClipFrustumByBox(corners, Vector3f::zero, box, out));
    for (size_t i = 0; i < out.size(); i += 2)
        EXPECT_EQ(out[i + 1], out[i]);
}

TEST(FrustumGeometry, SpotLightPyramid)
{
    Vector3f out[5];
    Matrix4x4f m;
    m.SetTranslate(Vector3f(10, 20, 30));
    ASSERT_TRUE(GetSpotLightPyramid(2, 1, m, out));
    const Vector3f expected[5] = {Vector3f(10, 20, 30), Vector3f(8, 18, 32), Vector3f(12, 18, 32),
                                  Vector3f(12, 22, 32), Vector3f(8, 22, 32)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    // Rotated a quarter turn about y: the pyramid opens along +x.
    m.SetTR(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, kPI * 0.5f));
    ASSERT_TRUE(GetSpotLightPyramid(4, 2, m, out));
    EXPECT_EQ(out[0], Vector3f(1, 2, 3));
    ExpectNear(out[1], Vector3f(1 + 4, 2 - 2, 3 + 2), 1e-5f);
    ExpectNear(out[3], Vector3f(1 + 4, 2 + 2, 3 - 2), 1e-5f);

    // A cone of half angle 90 degrees or more has no finite pyramid.
    for (float ratio : {0.0f, -1.0f, std::nanf(""), 1e-40f})
    {
        LogCapture log;
        EXPECT_FALSE(GetSpotLightPyramid(4, ratio, m, out)) << ratio;
        EXPECT_EQ(log.Count(kLogTypeError), 1u) << ratio;
        for (const Vector3f& p : out)
            EXPECT_EQ(p, Vector3f(1, 2, 3));
    }
}
