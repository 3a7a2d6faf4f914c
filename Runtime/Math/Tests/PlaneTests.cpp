/*
 * Checks boxes, spheres, points, rays and segments against planes. A point is in front when normal
 * · point + distance is at least 0, and lying exactly on the plane counts as in front. Many cases
 * therefore come in pairs, one touching and one just beyond. Box cases go through both the plain
 * planes and the form packed in groups of four, which must agree. Packing comes first, and the
 * count it returns is what the packed tests take.
 */
#include <gtest/gtest.h>

#include "Runtime/Math/Plane.h"

namespace
{
// Given as centre and extents, so it spans -1 to 1 on each axis and is 2 wide.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
} // namespace

TEST(Plane, BoxAgainstSinglePlanesWithBoundaryCases)
{
    struct Case
    {
        Plane plane;
        bool passes;
    };
    // A box passes while its farthest corner along the normal is not behind the plane. For (0.6,
    // 0.8, 0) that corner adds 0.6 + 0.8 = 1.4, so -1.4 touches and -1.41 fails. Both parts grow
    // with the normal's length, so an unnormalized plane gives the same answer: 2 - 2 = 0 passes.
    const Case cases[] = {
        {Plane(-1, 0, 0, -1), true},      // touches the plane from behind
        {Plane(-1, 0, 0, -1.01f), false}, // strictly behind
        {Plane(0.6f, 0.8f, 0, -1.4f), true}, {Plane(0.6f, 0.8f, 0, -1.41f), false},
        {Plane(0, 0, 1, 0), true},   // straddles
        {Plane(0, 0, -2, -2), true}, // unnormalised, touching
        {Plane(0, 0, -2, -2.1f), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBPlanes(kUnitBox, &c.plane, 1), c.passes)
            << c.plane.normal.x << " " << c.plane.normal.y << " " << c.plane.normal.z << " "
            << c.plane.distance;
        PackedPlanes4 packed;
        // A single plane still fills a group of four, so the count is 4. The spare places repeat
        // that plane and cannot change the outcome.
        ASSERT_EQ(PackPlanesSoA(&c.plane, 1, &packed), 4);
        EXPECT_EQ(IntersectAABBPlanesSoA(kUnitBox, &packed, 4), c.passes);
    }
    // With no planes there is nothing to reject the box.
    EXPECT_TRUE(IntersectAABBPlanes(kUnitBox, nullptr, 0));
}

TEST(Plane, FrustumAndMaskedTests)
{
    // An axis-aligned cube frustum from -5 to 5, normals pointing inwards.
    const Plane frustum[6] = {Plane(1, 0, 0, 5),  Plane(-1, 0, 0, 5), Plane(0, 1, 0, 5),
                              Plane(0, -1, 0, 5), Plane(0, 0, 1, 5),  Plane(0, 0, -1, 5)};
    EXPECT_TRUE(IntersectAABBFrustum(kUnitBox, frustum));
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1)), frustum)); // touching
    // The box begins at 6.5 - 1 = 5.5, beyond the limit of 5.
    EXPECT_FALSE(IntersectAABBFrustum(AABB(Vector3f(6.5f, 0, 0), Vector3f(1, 1, 1)), frustum));

    const AABB outsideNegativeX(Vector3f(-8, 0, 0), Vector3f(1, 1, 1));
    // Bit i selects plane i. The box spans x from -9 to -7, which is behind plane 0 (-7 + 5 = -2)
    // but in front of plane 1, so the answer depends on the mask alone.
    EXPECT_TRUE(IntersectAABBPlanesMasked(outsideNegativeX, frustum, 2)); // only the second plane
    EXPECT_FALSE(IntersectAABBPlanesMasked(outsideNegativeX, frustum, 1));
    EXPECT_TRUE(IntersectAABBPlanesMasked(outsideNegativeX, frustum, 0));
    EXPECT_FALSE(IntersectAABBPlanesMasked(outsideNegativeX, frustum, 0x3F));
}

TEST(Plane, MaskWithTheTopBitEnds)
{
    Plane planes[32];
    for (Plane& p : planes)
        p = Plane(0, 1, 0, 0);
    planes[31] = Plane(0, 1, 0, -5); // the box is behind the last plane only
    // Bit 31 selects the last plane. A loop that shifts the mask until it is 0 needs an unsigned
    // type: shifting a negative signed value right keeps the sign and never reaches 0.
    EXPECT_FALSE(IntersectAABBPlanesMasked(kUnitBox, planes, 0x80000000u));
    EXPECT_TRUE(IntersectAABBPlanesMasked(kUnitBox, planes, 0x7FFFFFFFu));
}

TEST(Plane, PackingSixPlanes)
{
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(float(i), 10.0f + i, 20.0f + i, 30.0f + i);
    PackedPlanes4 packed[2];
    // Six planes round up to two groups, or 8. Places 2 and 3 of the second group repeat plane 5,
    // hence nx 5, ny 15 and d 35 below.
    ASSERT_EQ(PackPlanesSoA(planes, 6, packed), 8);
    EXPECT_EQ(packed[0].nx[3], 3.0f);
    EXPECT_EQ(packed[1].nx[0], 4.0f);
    EXPECT_EQ(packed[1].nx[1], 5.0f);
    EXPECT_EQ(packed[1].nx[2], 5.0f);
    EXPECT_EQ(packed[1].ny[3], 15.0f);
    EXPECT_EQ(packed[1].d[3], 35.0f);
    EXPECT_EQ(PackPlanesSoA(planes, 0, packed), 0);
    // Four floats can then be loaded as one aligned 16-byte vector.
    EXPECT_EQ(alignof(PackedPlanes4), 16u);
}

TEST(Plane, SphereAgainstPackedPlanes)
{
    struct Case
    {
        Plane plane;
        bool passes;
    };
    for (const Case& c : {Case{Plane(-1, 0, 0, -1), true}, Case{Plane(-1, 0, 0, -1.01f), false},
                          Case{Plane(1, 0, 0, 0), true}})
    {
        PackedPlanes4 packed;
        const int count = PackPlanesSoA(&c.plane, 1, &packed);
        // The centre may lie behind a plane by up to the radius: -1 + 1 = 0 passes, -1.01 + 1 does
        // not.
        EXPECT_EQ(IntersectSpherePlanesSoA(Vector3f::zero, 1.0f, &packed, count), c.passes)
            << c.plane.distance;
    }
}

TEST(Plane, DistanceOutsidePlanes)
{
    const Plane planes[3] = {Plane(1, 0, 0, -1), Plane(0, 1, 0, -3), Plane(0, 0, 1, 2)};
    // The origin is 1 behind the first plane, 3 behind the second and in front of the third. The
    // result is 1, not the larger distance or the sum.
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f::zero, planes, 3), 1.0f);
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(5, 5, 0), planes, 3), 0.0f);
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(1, 5, 0), planes, 3), 0.0f); // on a plane is not behind it
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f::zero, planes, 0), 0.0f);
}

TEST(Plane, RayAndSegment)
{
    const Plane plane(1, 0, 0, -5);
    float t = 123.0f;
    EXPECT_TRUE(IntersectRayPlane(Vector3f::zero, Vector3f::xAxis, plane, t));
    EXPECT_EQ(t, 5.0f);
    // Pointing away from the plane is no hit, yet t is still written, with the negative distance.
    EXPECT_FALSE(IntersectRayPlane(Vector3f::zero, -Vector3f::xAxis, plane, t));
    EXPECT_EQ(t, -5.0f);
    t = 123.0f;
    // A parallel ray has no crossing, so t keeps its old value. A false result alone does not tell
    // whether t was written.
    EXPECT_FALSE(IntersectRayPlane(Vector3f::zero, Vector3f::yAxis, plane, t));
    EXPECT_EQ(t, 123.0f);
    // Starting on the plane gives t = 0, which does not count as a hit.
    EXPECT_FALSE(IntersectRayPlane(Vector3f(5, 1, 1), Vector3f::xAxis, plane, t));
    EXPECT_EQ(t, 0.0f);

    Vector3f point(9, 9, 9);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(10, 1, 0), plane, point));
    EXPECT_EQ(point, Vector3f(5, 1, 0));
    EXPECT_TRUE(
        IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(5, 0, 0), plane, point)); // end on the plane
    EXPECT_EQ(point, Vector3f(5, 0, 0));
    // Reset so that the check below can show that neither miss writes the point.
    point = Vector3f(9, 9, 9);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(4, 0, 0), plane, point));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 4, 0), plane, point));
    EXPECT_EQ(point, Vector3f(9, 9, 9));
}
