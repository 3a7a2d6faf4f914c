// VexelEngine.Matrix4x4, Bounds, Rect and Ray: the checked indexer and column order, the box
// edges that count as inside, and the normalised ray direction.
#include <cmath>
#include <limits>
#include "Managed/VexelEngine/Tests/MathTestFixture.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/Matrix4x4.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/Rect.h"

namespace vexel::test
{

namespace
{

using GeometryTest = MathTest;

// Exact comparison without a tolerance; the inputs in these tests are chosen so that the results
// come out exactly.
void ExpectVector(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// Each element holds its own flat index, so a value read back tells which element it came from.
// Storage runs column by column: row r, column c is element c * 4 + r.
Matrix4x4f Numbered()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = static_cast<float>(i);
    return m;
}

// Returns the class name of what the body raised, or "nothing", so a call that wrongly succeeds
// shows up as a readable mismatch.
std::string RaisedClass(const std::function<void()>& body)
{
    QorvException* raised = qorv::test::Raised(body);
    return raised == nullptr ? std::string("nothing") : qorv::test::ClassName(&raised->object);
}

TEST_F(GeometryTest, MatrixIndexerChecksTheFlatIndex)
{
    Matrix4x4f m = Numbered();
    EXPECT_EQ(VexelEngine_Matrix4x4_get_Item_Int32(&m, 15, nullptr), 15.0f);
    EXPECT_EQ(VexelEngine_Matrix4x4_get_Item_Int32_Int32(&m, 3, 3, nullptr), 15.0f);
    // Row 1, column 2 is 2 * 4 + 1 = 9; with row and column swapped it would be 6.
    EXPECT_EQ(VexelEngine_Matrix4x4_get_Item_Int32_Int32(&m, 1, 2, nullptr), 9.0f);
    // Row 2, column 1 is element 1 * 4 + 2 = 6, which the final loop has to skip.
    VexelEngine_Matrix4x4_set_Item_Int32_Int32_Single(&m, 2, 1, -6.0f, nullptr);
    EXPECT_EQ(m.m_Data[6], -6.0f);

    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    // Each call falls just outside 0..15 once flattened: [0, 4] is 16, [-1, 0] is -1, and column 4
    // would start at 16.
    const Case cases[] = {
        {"[16]", [&] { VexelEngine_Matrix4x4_get_Item_Int32(&m, 16, nullptr); }},
        {"[-1]", [&] { VexelEngine_Matrix4x4_get_Item_Int32(&m, -1, nullptr); }},
        {"[0, 4]", [&] { VexelEngine_Matrix4x4_get_Item_Int32_Int32(&m, 0, 4, nullptr); }},
        {"[16] =", [&] { VexelEngine_Matrix4x4_set_Item_Int32_Single(&m, 16, 1.0f, nullptr); }},
        {"[-1, 0] =", [&] { VexelEngine_Matrix4x4_set_Item_Int32_Int32_Single(&m, -1, 0, 1.0f, nullptr); }},
        {"GetColumn(4)", [&] { VexelEngine_Matrix4x4_GetColumn(&m, 4, nullptr); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedClass(c.call), "System.IndexOutOfRangeException") << c.what;
    // The failed setters must not have written anything before raising, so all elements but the
    // changed one still hold their index.
    const Matrix4x4f untouched = Numbered();
    for (int i = 0; i < 16; ++i)
    {
        if (i != 6)
        {
            EXPECT_EQ(m.m_Data[i], untouched.m_Data[i]) << i;
        }
    }
}

TEST_F(GeometryTest, MatrixProductsAndTransforms)
{
    Matrix4x4f identity = VexelEngine_Matrix4x4_get_identity(nullptr);
    ExpectVector(VexelEngine_Matrix4x4_MultiplyPoint3x4(&identity, Vector3f(1, 2, 3), nullptr),
                 Vector3f(1, 2, 3));

    // The translation sits in elements 12 to 14, the top three of the last column.
    Matrix4x4f moved = identity;
    moved.m_Data[12] = 1;
    moved.m_Data[13] = 2;
    moved.m_Data[14] = 3;
    ExpectVector(VexelEngine_Matrix4x4_MultiplyPoint3x4(&moved, Vector3f(1, 1, 1), nullptr),
                 Vector3f(2, 3, 4));
    // A vector is a direction, so the translation does not move it, unlike the point above.
    ExpectVector(VexelEngine_Matrix4x4_MultiplyVector(&moved, Vector3f(1, 1, 1), nullptr), Vector3f(1, 1, 1));

    // Scale first, then move: the product applies its right side first.
    Matrix4x4f both = VexelEngine_Matrix4x4_op_Multiply(
        moved, VexelEngine_Matrix4x4_Scale(Vector3f(2, 3, 4), nullptr), nullptr);
    // Scaling gives (2, 3, 4) and moving adds (1, 2, 3), so the result is (3, 5, 7). The other
    // order would give (4, 9, 16).
    ExpectVector(VexelEngine_Matrix4x4_MultiplyPoint3x4(&both, Vector3f(1, 1, 1), nullptr),
                 Vector3f(3, 5, 7));

    Matrix4x4f numbered = Numbered();
    const Vector4f column = VexelEngine_Matrix4x4_GetColumn(&numbered, 2, nullptr);
    EXPECT_EQ(column.x, 8.0f);
    EXPECT_EQ(column.w, 11.0f);
    // The boxed matrix is a separate object, so equality goes by the elements.
    EXPECT_TRUE(VexelEngine_Matrix4x4_Equals(&numbered, Boxed("Matrix4x4", Numbered()), nullptr));
    EXPECT_FALSE(VexelEngine_Matrix4x4_Equals(&numbered, Boxed("Matrix4x4", identity), nullptr));
}

// The minimum edges are inside, the maximum edges outside.
TEST_F(GeometryTest, RectContainsItsMinimumEdgesOnly)
{
    Rectf r(0, 0, 10, 10);
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {{Vector2f(0, 0), true},
                          {Vector2f(10, 5), false},
                          {Vector2f(5, 10), false},
                          {Vector2f(9.99f, 9.99f), true},
                          {Vector2f(-0.01f, 5), false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VexelEngine_Rect_Contains_VexelEngine_Vector2(&r, c.point, nullptr), c.inside)
            << c.point.x << ", " << c.point.y;
        // The Vector3 form must ignore z: 99 lies far outside any edge and changes no answer.
        EXPECT_EQ(
            VexelEngine_Rect_Contains_VexelEngine_Vector3(&r, Vector3f(c.point.x, c.point.y, 99), nullptr),
            c.inside);
    }
}

TEST_F(GeometryTest, RectEdgeSettersKeepTheOppositeEdge)
{
    Rectf r(0, 0, 10, 10);
    // The steps build on each other. Moving xMin from 0 to 2 keeps the right edge at 10, so the
    // width becomes 8; xMax = 4 then gives a width of 4 - 2 = 2.
    VexelEngine_Rect_set_xMin(&r, 2, nullptr);
    EXPECT_EQ(r.x, 2.0f);
    EXPECT_EQ(r.width, 8.0f);
    VexelEngine_Rect_set_xMax(&r, 4, nullptr);
    EXPECT_EQ(r.width, 2.0f);
    EXPECT_EQ(VexelEngine_Rect_get_xMax(&r, nullptr), 4.0f);
    // The same on y: the top edge stays at 10, so the height is 10 + 5 = 15, and yMax = 5 then
    // brings it to 10.
    VexelEngine_Rect_set_yMin(&r, -5, nullptr);
    EXPECT_EQ(r.height, 15.0f);
    VexelEngine_Rect_set_yMax(&r, 5, nullptr);
    EXPECT_EQ(r.height, 10.0f);

    // A NaN rectangle is unequal to itself by the operator but equal by Equals, the same split as
    // for colours.
    Rectf nan(std::numeric_limits<float>::quiet_NaN(), 0, 1, 1);
    EXPECT_TRUE(VexelEngine_Rect_op_Inequality(nan, nan, nullptr));
    EXPECT_TRUE(VexelEngine_Rect_Equals(&nan, Boxed("Rect", nan), nullptr));
    EXPECT_FALSE(VexelEngine_Rect_op_Inequality(r, r, nullptr));
}

TEST_F(GeometryTest, BoundsIncludeTheirFaces)
{
    AABB box;
    // This constructor takes centre and full size and stores half the size. The AABB constructor
    // used below takes the half size directly.
    VexelEngine_Bounds_ctor(&box, Vector3f(0, 0, 0), Vector3f(2, 2, 2), nullptr);
    ExpectVector(box.m_Extent, Vector3f(1, 1, 1));
    EXPECT_TRUE(VexelEngine_Bounds_Contains(&box, Vector3f(1, 1, 1), nullptr));
    EXPECT_TRUE(VexelEngine_Bounds_Contains(&box, Vector3f(-1, 0, 0.5f), nullptr));
    EXPECT_FALSE(VexelEngine_Bounds_Contains(&box, Vector3f(1.001f, 0, 0), nullptr));

    // The box ends at x = 1. One neighbour starts at 2 - 1 = 1 and shares that face, which counts
    // as intersecting; the other starts at 1.01 and does not.
    AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    AABB apart(Vector3f(2.01f, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(VexelEngine_Bounds_Intersects(&box, touching, nullptr));
    EXPECT_FALSE(VexelEngine_Bounds_Intersects(&box, apart, nullptr));
    EXPECT_TRUE(VexelEngine_Bounds_Intersects(&touching, box, nullptr));
}

TEST_F(GeometryTest, BoundsGrowToEncapsulate)
{
    // Centre 1 and extent 1 cover 0 to 2 on each axis. The first point lies inside, so nothing may
    // change.
    AABB box(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    VexelEngine_Bounds_Encapsulate_VexelEngine_Vector3(&box, Vector3f(0.5f, 1.5f, 1), nullptr);
    ExpectVector(box.m_Center, Vector3f(1, 1, 1));
    ExpectVector(box.m_Extent, Vector3f(1, 1, 1));
    // The point at x = 4 stretches just the maximum x; the minimum stays at 0, so the centre has
    // to move as well.
    VexelEngine_Bounds_Encapsulate_VexelEngine_Vector3(&box, Vector3f(4, 1, 1), nullptr);
    ExpectVector(VexelEngine_Bounds_get_min(&box, nullptr), Vector3f(0, 0, 0));
    ExpectVector(VexelEngine_Bounds_get_max(&box, nullptr), Vector3f(4, 2, 2));
    // The added box covers -1..1, -3..3 and -1..1. Joined with (0, 0, 0)..(4, 2, 2) this gives
    // (-1, -3, -1)..(4, 3, 2), a size of (5, 6, 3).
    VexelEngine_Bounds_Encapsulate_VexelEngine_Bounds(&box, AABB(Vector3f(0, 0, 0), Vector3f(1, 3, 1)),
                                                      nullptr);
    ExpectVector(VexelEngine_Bounds_get_min(&box, nullptr), Vector3f(-1, -3, -1));
    ExpectVector(VexelEngine_Bounds_get_size(&box, nullptr), Vector3f(5, 6, 3));
    // Setting the minimum keeps the maximum at (4, 3, 2), so centre and extent are both worked out
    // again.
    VexelEngine_Bounds_set_min(&box, Vector3f(0, 0, 0), nullptr);
    ExpectVector(VexelEngine_Bounds_get_max(&box, nullptr), Vector3f(4, 3, 2));
    ExpectVector(box.m_Center, Vector3f(2, 1.5f, 1));
    AABB copy = box;
    EXPECT_TRUE(VexelEngine_Bounds_Equals(&box, Boxed("Bounds", copy), nullptr));
}

TEST_F(GeometryTest, RayDirectionIsNormalised)
{
    VexelEngine_Ray_t ray;
    // A direction of zero length stays zero and does not turn into NaN, so the point at distance
    // 100 is still the origin.
    VexelEngine_Ray_ctor(&ray, Vector3f(1, 2, 3), Vector3f(0, 0, 0), nullptr);
    ExpectVector(VexelEngine_Ray_get_direction(&ray, nullptr), Vector3f(0, 0, 0));
    ExpectVector(VexelEngine_Ray_GetPoint(&ray, 100, nullptr), Vector3f(1, 2, 3));
    // The direction (0, 0, 5) is stored as (0, 0, 1), so distance 2 reaches z = 2 and not 10.
    VexelEngine_Ray_ctor(&ray, Vector3f(0, 0, 0), Vector3f(0, 0, 5), nullptr);
    ExpectVector(VexelEngine_Ray_GetPoint(&ray, 2, nullptr), Vector3f(0, 0, 2));
}

// The matrix row by row; bounds and rays through their vectors' own text.
TEST_F(GeometryTest, ToStringFormatsTheFieldsInOrder)
{
    // Numbered makes the order visible: each printed row steps by 4 because storage goes by
    // column. Each row ends in a newline, the last one too.
    Matrix4x4f m = Numbered();
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Matrix4x4_ToString(&m, nullptr)),
              "0.00000\t4.00000\t8.00000\t12.00000\n1.00000\t5.00000\t9.00000\t13.00000\n"
              "2.00000\t6.00000\t10.00000\t14.00000\n3.00000\t7.00000\t11.00000\t15.00000\n");
    // Bounds print the half size, not the full size.
    AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Bounds_ToString(&box, nullptr)),
              "Center: (1.0, 2.0, 3.0), Extents: (0.5, 0.5, 0.5)");
    // 20.125 lies exactly halfway between two decimals and must be printed as 20.13, so halves
    // round up here and not to the even digit.
    Rectf r(0, 1.5f, 10, 20.125f);
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Rect_ToString(&r, nullptr)),
              "(x:0.00, y:1.50, width:10.00, height:20.13)");
    VexelEngine_Ray_t ray;
    // The text shows the normalised direction: the 2 passed in prints as 1.0.
    VexelEngine_Ray_ctor(&ray, Vector3f(1, 2, 3), Vector3f(0, 0, 2), nullptr);
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Ray_ToString(&ray, nullptr)),
              "Origin: (1.0, 2.0, 3.0), Dir: (0.0, 0.0, 1.0)");
}

} // namespace

} // namespace vexel::test
