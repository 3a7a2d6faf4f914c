/*
 * Checks box queries, box transforms and sphere tests, using small boxes whose faces can be worked
 * out by hand. The hand-made cases pin down what happens exactly on a boundary, which differs
 * between the inclusive and the strict tests. The transformed-box tests then compare many random
 * spheres with a reference computed in the test itself. For orthogonal frames the answer must
 * match that reference; for a skewed frame only a missed hit counts as an error. The random
 * generators have fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rand.h"

namespace
{
// The arguments are center and half size, so this box spans -1..1 and is 2 wide on each axis.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
} // namespace

TEST(AABB, CornersInBitOrder)
{
    Vector3f corners[8];
    // Bit 0 of the index picks max x, bit 1 max y and bit 2 max z; a clear bit picks the min.
    // Corner 4 is binary 100: 10 - 1, 20 - 2 and 30 + 3.
    GetAABBCorners(AABB(Vector3f(10, 20, 30), Vector3f(1, 2, 3)), corners);
    EXPECT_EQ(corners[0], Vector3f(9, 18, 27));
    EXPECT_EQ(corners[1], Vector3f(11, 18, 27));
    EXPECT_EQ(corners[2], Vector3f(9, 22, 27));
    EXPECT_EQ(corners[3], Vector3f(11, 22, 27));
    EXPECT_EQ(corners[4], Vector3f(9, 18, 33));
    EXPECT_EQ(corners[7], Vector3f(11, 22, 33));
    EXPECT_EQ(AABB::zero, AABB(Vector3f::zero, Vector3f::zero));
}

TEST(AABB, PointTestsIncludeTheBoundary)
{
    // Spans (-9, -18, -27) to (11, 22, 33).
    const AABB box(Vector3f(1, 2, 3), Vector3f(10, 20, 30));
    EXPECT_EQ(SqrDistanceToAABB(Vector3f(12, 2, 3), box), 1.0f);
    // One unit outside on each axis, so the squared distance is 1 + 1 + 1 = 3.
    EXPECT_EQ(SqrDistanceToAABB(Vector3f(-10, -19, -28), box), 3.0f);
    EXPECT_EQ(SqrDistanceToAABB(Vector3f(5, 5, 5), box), 0.0f);
    EXPECT_EQ(SqrDistanceToAABB(Vector3f(11, 22, 33), box), 0.0f);

    EXPECT_TRUE(IsPointInsideAABB(box, Vector3f(11, 22, 33)));
    EXPECT_TRUE(IsPointInsideAABB(box, Vector3f(-9, -18, -27)));
    EXPECT_FALSE(IsPointInsideAABB(box, Vector3f(11.001f, 0, 0)));
    // A NaN coordinate has to fail the test, so the comparison must be written to accept points
    // inside rather than to reject points outside.
    EXPECT_FALSE(IsPointInsideAABB(box, Vector3f(std::nanf(""), 0, 0)));
}

TEST(AABB, BoxBoxTests)
{
    // Spans x 1..3 and shares just the face x = 1 with the unit box: a hit for the inclusive test,
    // a miss for the strict one.
    const AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBAABB(kUnitBox, touching));
    EXPECT_FALSE(IntersectAABBAABBStrict(kUnitBox, touching));
    const AABB apart(Vector3f(2.01f, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, apart));
    const AABB overlapping(Vector3f(1.5f, 0.5f, -0.5f), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBAABBStrict(kUnitBox, overlapping));

    EXPECT_TRUE(IsAABBInsideAABB(kUnitBox, kUnitBox));
    EXPECT_TRUE(IsAABBInsideAABB(AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 1)), kUnitBox));
    EXPECT_FALSE(IsAABBInsideAABB(AABB(Vector3f::zero, Vector3f(2, 2, 2)), kUnitBox));

    // In x the boxes meet only at 2, so the overlap is a sheet of zero thickness that still counts
    // as an intersection.
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), b(Vector3f(2, 1, -1), Vector3f(3, 3, 1));
    EXPECT_TRUE(IntersectMinMaxAABB(a, b));
    MinMaxAABB overlap;
    ASSERT_TRUE(IntersectionMinMaxAABB(a, b, overlap));
    EXPECT_EQ(overlap.m_Min, Vector3f(2, 1, 0));
    EXPECT_EQ(overlap.m_Max, Vector3f(2, 2, 1));
    // Recognisable values show that a failed intersection leaves the output alone.
    MinMaxAABB untouched(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_FALSE(IntersectionMinMaxAABB(a, MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), untouched));
    EXPECT_EQ(untouched.m_Min, Vector3f(7, 7, 7));

    MinMaxAABB grown;
    // Init gives an inverted, invalid box, so the first point encapsulated sets both min and max.
    // The two points then give (-3, -1, 0) to (1, 0, 2), which is center (-1, -0.5, 1) and half
    // size (2, 0.5, 1).
    grown.Init();
    EXPECT_FALSE(grown.IsValid());
    grown.Encapsulate(Vector3f(1, -1, 2));
    grown.Encapsulate(Vector3f(-3, 0, 0));
    EXPECT_EQ(AABB(grown), AABB(Vector3f(-1, -0.5f, 1), Vector3f(2, 0.5f, 1)));
}

TEST(AABB, SphereTests)
{
    // Strict: a sphere just touching a face does not intersect.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.0f));
    // The gap from the center to the face x = 1 is 3 - 1 = 2, so a radius only just above 2 is
    // needed.
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.001f));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(0.5f, 0, 0), 0.01f));
}

TEST(AABB, TransformedBoxAgainstSphereMatchesTheExactTest)
{
    // Reference: the sphere's center carried into box space by the exact inverse; for uniform
    // and orthogonal non-uniform scale the answer is exact, so compare on clear-cut cases.
    const AABB box(Vector3f(1, 0, -1), Vector3f(1, 2, 0.5f));
    struct Setup
    {
        Vector3f scale;
        TransformType type;
    };
    // The transform type passed in has to describe the scale. The last setup mirrors one axis and
    // therefore carries the odd-negative flag as well.
    const Setup setups[] = {
        {Vector3f(1, 1, 1), kNoScaleTransform},
        {Vector3f(2, 2, 2), kUniformScaleTransform},
        {Vector3f(1, 3, 0.5f), kNonUniformScaleTransform},
        {Vector3f(-1, 2, 1), TransformType(kNonUniformScaleTransform | kOddNegativeScaleTransform)}};
    const Quaternionf rotation = Normalize(Quaternionf(0.2f, 0.4f, -0.1f, 0.9f));
    Rand rand(17);
    for (const Setup& s : setups)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(3, -2, 5), rotation, s.scale);
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix3DAffine(m, inverse));
        for (int i = 0; i < 300; ++i)
        {
            // With random floats in 0..1 the centers spread 8 to either side of the translation
            // (3, -2, 5), giving a mix of hits and misses.
            const Vector3f center(rand.GetFloat() * 16 - 5, rand.GetFloat() * 16 - 10,
                                  rand.GetFloat() * 16 - 3);
            const float radius = rand.GetFloat() * 3.0f;
            // Exact distance from the sphere center to the transformed box, by sampling the box's
            // nearest point in local space only for orthogonal frames (all setups here).
            const Vector3f local = inverse.MultiplyPoint3(center);
            // Clamping in box space finds the nearest point even under non-uniform scale, because
            // with orthogonal axes each one adds its own term to the squared distance. With skew
            // this would no longer hold.
            const Vector3f clamped = Max(box.GetMin(), Min(box.GetMax(), local));
            // Measured after going back to world space, since the radius is a world length and is
            // not scaled with the box.
            const float distance = Magnitude(m.MultiplyPoint3(clamped) - center);
            // Near a tie, rounding alone could tip the two computations to different sides.
            if (std::fabs(distance - radius) < 1e-3f)
                continue;
            EXPECT_EQ(IntersectTransformedAABBSphere(box, m, s.type, center, radius), distance < radius)
                << "scale " << s.scale.x << " " << s.scale.y << " " << s.scale.z;
        }
    }
}

TEST(AABB, TransformedBoxAgainstSphereWithSkewIsConservative)
{
    const AABB box(Vector3f::zero, Vector3f(1, 1, 1));
    Matrix4x4f skew = Matrix4x4f::identity;
    // x becomes x + 0.8 * y, so the box reaches x = 1.8 at y = 1.
    skew.Get(0, 1) = 0.8f; // x picks up y: the frame's axes are no longer orthogonal
    Rand rand(23);
    for (int i = 0; i < 500; ++i)
    {
        const Vector3f center(rand.GetFloat() * 8 - 4, rand.GetFloat() * 8 - 4, rand.GetFloat() * 8 - 4);
        const float radius = rand.GetFloat() * 2.0f;
        // Any sphere touching one of the box's sampled points must pass.
        bool touches = false;
        for (int s = 0; s < 27 && !touches; ++s)
        {
            // Reads s as three base-3 digits, giving -1, 0 or 1 on each axis: s = 5 is (1, 0, -1).
            // The 27 points are corners, edge and face centers and the box center.
            const Vector3f p((s % 3) - 1.0f, ((s / 3) % 3) - 1.0f, (s / 9) - 1.0f);
            touches = Magnitude(skew.MultiplyPoint3(p) - center) < radius;
        }
        // Checked in one direction only. A sphere that misses the samples may still touch the box
        // between them, and the function may report a hit for a near miss.
        if (touches)
        {
            EXPECT_TRUE(IntersectTransformedAABBSphere(box, skew, kNonUniformScaleTransform, center, radius));
        }
    }
    // Still a culling test: spheres well away are rejected.
    EXPECT_FALSE(
        IntersectTransformedAABBSphere(box, skew, kNonUniformScaleTransform, Vector3f(0, 0, 3), 0.9f));
    // The skewed box ends at x = 1.8 and this sphere reaches down to x = 3, leaving a clear gap.
    EXPECT_FALSE(
        IntersectTransformedAABBSphere(box, skew, kNonUniformScaleTransform, Vector3f(4, 0, 0), 1.0f));
    EXPECT_TRUE(
        IntersectTransformedAABBSphere(box, skew, kNonUniformScaleTransform, Vector3f(0, 0, 2), 1.1f));

    // A flattening matrix is answered through the world box rather than a broken inverse.
    Matrix4x4f flat;
    // With y scaled to 0 the box is a sheet at y = 0 and the matrix has no inverse. The sphere
    // center is 0.5 above it, so radius 0.6 reaches it and 0.4 does not.
    flat.SetScale(Vector3f(1, 0, 1));
    EXPECT_TRUE(
        IntersectTransformedAABBSphere(box, flat, kNonUniformScaleTransform, Vector3f(0, 0.5f, 0), 0.6f));
    EXPECT_FALSE(
        IntersectTransformedAABBSphere(box, flat, kNonUniformScaleTransform, Vector3f(0, 0.5f, 0), 0.4f));
}

TEST(AABB, Transforms)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    const Quaternionf rotation = Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 0.7f));
    Matrix4x4f m;
    m.SetTR(Vector3f(-1, 4, 2), rotation);

    // Three routes to the same box: the matrix version, the slow version as a reference, and the
    // version taking position and rotation.
    AABB fast, slow, byRotation;
    TransformAABB(box, m, fast);
    TransformAABBSlow(box, m, slow);
    TransformAABB(box, Vector3f(-1, 4, 2), rotation, byRotation);
    EXPECT_TRUE(CompareApproximately(fast.m_Center, slow.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(fast.m_Extent, slow.m_Extent, 1e-5f));
    EXPECT_TRUE(CompareApproximately(byRotation.m_Center, fast.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(byRotation.m_Extent, fast.m_Extent, 1e-5f));

    AABB back;
    // Only the center makes the round trip. Half sizes grow to enclose a rotated box and do not
    // shrink back, so a zero extent is passed and just the center compared.
    InverseTransformAABB(AABB(fast.m_Center, Vector3f::zero), Vector3f(-1, 4, 2), rotation, back);
    EXPECT_TRUE(CompareApproximately(back.m_Center, box.m_Center, 1e-5f));

    MinMaxAABB minMax;
    TransformMinMaxAABB(MinMaxAABB(box), m, minMax);
    EXPECT_TRUE(CompareApproximately(minMax.m_Min, slow.GetMin(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(minMax.m_Max, slow.GetMax(), 1e-5f));
}
