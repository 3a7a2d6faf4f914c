// VexelEngine.Vector2, Vector3 and Vector4: the approximate == against the exact Equals, the
// normalisation threshold, Angle, Lerp and the conversions.
#include <cmath>
#include <limits>
#include "Managed/VexelEngine/Tests/MathTestFixture.h"
#include "VexelEngine/Vector2.h"
#include "VexelEngine/Vector3.h"
#include "VexelEngine/Vector4.h"

namespace vexel::test
{

namespace
{

using VectorTest = MathTest;
// A quiet NaN compares unequal to everything, itself included, so the tests below can tell a
// comparison built on arithmetic from one that treats NaN as a value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares with plain float ==, with no tolerance: +0 and -0 pass as the same, and an expected NaN
// could never match. Results whose sign of zero or NaN matters are therefore checked with signbit
// or isnan instead.
void ExpectVector(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// == holds while the squared distance is below 9.99999944e-11; != is its complement except with NaN.
TEST_F(VectorTest, EqualityOperatorComparesTheSquaredDistance)
{
    struct Case
    {
        Vector3f a, b;
        bool equal;
    };
    // The third row sits just past the limit: 1e-5f squared is about 9.99999995e-11, a hair above
    // 9.99999944e-11, so it is unequal, while 9e-6f squared is 8.1e-11 and still equal. In the
    // first row 3.000001f is about 9.5e-7 away from 3, which squares to roughly 9e-13.
    const Case cases[] = {
        {Vector3f(1, 2, 3), Vector3f(1, 2, 3.000001f), true},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 9e-6f), true},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 1e-5f), false},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 1e-4f), false},
        {Vector3f(0, 0, 0), Vector3f(0, 0, -0.0f), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(VexelEngine_Vector3_op_Equality(c.a, c.b, nullptr), c.equal) << c.b.z;
        EXPECT_EQ(VexelEngine_Vector3_op_Inequality(c.a, c.b, nullptr), !c.equal) << c.b.z;
        // With w at 0 on both sides the fourth component adds nothing to the squared distance, so
        // Vector4 has to give the same answers as Vector3.
        const Vector4f a4(c.a.x, c.a.y, c.a.z, 0), b4(c.b.x, c.b.y, c.b.z, 0);
        EXPECT_EQ(VexelEngine_Vector4_op_Equality(a4, b4, nullptr), c.equal) << c.b.z;
        EXPECT_EQ(VexelEngine_Vector4_op_Inequality(a4, b4, nullptr), !c.equal) << c.b.z;
    }
    EXPECT_TRUE(VexelEngine_Vector2_op_Equality(Vector2f(0, 0), Vector2f(0, 9e-6f), nullptr));
    EXPECT_FALSE(VexelEngine_Vector2_op_Equality(Vector2f(0, 0), Vector2f(0, 1e-5f), nullptr));
    EXPECT_TRUE(VexelEngine_Vector2_op_Inequality(Vector2f(0, 0), Vector2f(0, 1e-5f), nullptr));
}

TEST_F(VectorTest, EqualsIsExactAndKnowsNaN)
{
    Vector3f nan(kNaN, 0, 0);
    // The squared distance is NaN and any ordered comparison with NaN is false, so both operators
    // answer false. An != written as the negation of == would answer true here and fail the next
    // line.
    EXPECT_FALSE(VexelEngine_Vector3_op_Equality(nan, nan, nullptr));
    EXPECT_FALSE(VexelEngine_Vector3_op_Inequality(nan, nan, nullptr));
    // Equals takes a boxed object and counts NaN as equal to NaN, the way .NET's Single.Equals
    // does; without that, a vector holding NaN could not be found again as a dictionary key.
    EXPECT_TRUE(VexelEngine_Vector3_Equals(&nan, Boxed("Vector3", nan), nullptr));

    Vector3f a(1, 2, 3);
    // The same pair passes == in the test above; Equals must tell it apart because the z
    // components differ in their bits.
    EXPECT_FALSE(VexelEngine_Vector3_Equals(&a, Boxed("Vector3", Vector3f(1, 2, 3.000001f)), nullptr));
    EXPECT_TRUE(VexelEngine_Vector3_Equals(&a, Boxed("Vector3", Vector3f(1, 2, 3)), nullptr));
    // Another vector type with the same leading components, or null, is never equal.
    EXPECT_FALSE(VexelEngine_Vector3_Equals(&a, Boxed("Vector4", Vector4f(1, 2, 3, 0)), nullptr));
    EXPECT_FALSE(VexelEngine_Vector3_Equals(&a, nullptr, nullptr));

    // +0 and -0 are equal and hash alike.
    Vector3f zero(0, 0, 0), negativeZero(-0.0f, -0.0f, -0.0f);
    EXPECT_TRUE(VexelEngine_Vector3_Equals(&zero, Boxed("Vector3", negativeZero), nullptr));
    // The bit patterns of +0 and -0 differ, so a hash over raw bits would break the rule that
    // equal values have equal hash codes.
    EXPECT_EQ(VexelEngine_Vector3_GetHashCode(&zero, nullptr),
              VexelEngine_Vector3_GetHashCode(&negativeZero, nullptr));

    Vector2f v2(kNaN, 1);
    EXPECT_TRUE(VexelEngine_Vector2_Equals(&v2, Boxed("Vector2", v2), nullptr));
    Vector4f v4(1, 2, kNaN, 4);
    EXPECT_TRUE(VexelEngine_Vector4_Equals(&v4, Boxed("Vector4", v4), nullptr));
    EXPECT_FALSE(VexelEngine_Vector4_op_Equality(v4, v4, nullptr));
}

TEST_F(VectorTest, HashCodesMixTheComponentsInOrder)
{
    // b holds the components of a in reverse, so a plain XOR of the three component hashes would
    // collide here.
    Vector3f a(1, 2, 3), b(3, 2, 1);
    EXPECT_NE(VexelEngine_Vector3_GetHashCode(&a, nullptr), VexelEngine_Vector3_GetHashCode(&b, nullptr));
    Vector3f one(1, 0, 0);
    // 0x3F800000 is the IEEE 754 bit pattern of 1.0f: x enters the hash unchanged, and the zero y
    // and z contribute nothing.
    EXPECT_EQ(VexelEngine_Vector3_GetHashCode(&one, nullptr), 0x3F800000);
}

// At or below a magnitude of 1e-05 the result is zero, never a division by a tiny number.
TEST_F(VectorTest, NormalizingShortVectorsGivesZero)
{
    struct Case
    {
        Vector3f v, normalized;
    };
    // The middle rows lie on either side of the threshold: 1e-6f collapses to zero and 2e-5f
    // becomes a full unit vector. The last row has length 5, giving 3/5 and 4/5.
    const Case cases[] = {{Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
                          {Vector3f(1e-6f, 0, 0), Vector3f(0, 0, 0)},
                          {Vector3f(2e-5f, 0, 0), Vector3f(1, 0, 0)},
                          {Vector3f(0, 3, 4), Vector3f(0, 0.6f, 0.8f)}};
    for (const Case& c : cases)
    {
        // A mutable copy, since the instance methods take a pointer. The getter runs first and
        // must leave v as it was; the in-place Normalize comes last because it overwrites v.
        Vector3f v = c.v;
        ExpectVector(VexelEngine_Vector3_get_normalized(&v, nullptr), c.normalized);
        ExpectVector(v, c.v);
        ExpectVector(VexelEngine_Vector3_Normalize_VexelEngine_Vector3(c.v, nullptr), c.normalized);
        VexelEngine_Vector3_Normalize(&v, nullptr);
        ExpectVector(v, c.normalized);
    }
    Vector2f tiny(1e-6f, 0);
    VexelEngine_Vector2_Normalize(&tiny, nullptr);
    EXPECT_EQ(tiny.x, 0.0f);
    Vector2f v2(3, 4);
    EXPECT_FLOAT_EQ(VexelEngine_Vector2_get_normalized(&v2, nullptr).y, 0.8f);
    EXPECT_EQ(VexelEngine_Vector2_get_magnitude(&v2, nullptr), 5.0f);
}

// acos is steep near 1: a dot product a few units in the last place below 1 reads as a few
// hundredths of a degree.
TEST_F(VectorTest, AngleNeverLeavesItsRange)
{
    struct Case
    {
        Vector3f from, to;
        float degrees;
    };
    // The second row is parallel to itself, but rounding may push its dot product slightly above
    // 1, where acos gives NaN unless the value is clamped. A zero vector normalises to zero, so
    // its dot product is 0 and the angle 90. The -3 in the last row shows that length doesn't
    // count.
    const Case cases[] = {{Vector3f(1, 0, 0), Vector3f(1, 0, 0), 0.0f},
                          {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.1f, 0.2f, 0.3f), 0.0f},
                          {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 90.0f},
                          {Vector3f(1, 0, 0), Vector3f(0, 1, 0), 90.0f},
                          {Vector3f(1, 0, 0), Vector3f(-3, 0, 0), 180.0f}};
    for (const Case& c : cases)
    {
        const float angle = VexelEngine_Vector3_Angle(c.from, c.to, nullptr);
        EXPECT_FALSE(std::isnan(angle));
        // One float step below 1 is about 6e-8, which acos turns into roughly 0.02 degrees, so
        // 0.05 leaves room for a few such steps.
        EXPECT_NEAR(angle, c.degrees, 0.05f) << c.from.x << " " << c.to.x;
    }
}

TEST_F(VectorTest, LerpClampsAndConversionsKeepTheirComponents)
{
    const Vector2f a(1, 2), b(3, 6);
    // Without clamping, t = 2 would give (5, 10) and t = -1 below would give (-1, -2); clamped,
    // they stop at b and a.
    const Vector2f over = VexelEngine_Vector2_Lerp(a, b, 2.0f, nullptr);
    EXPECT_EQ(over.x, 3.0f);
    EXPECT_EQ(over.y, 6.0f);
    const Vector2f under = VexelEngine_Vector2_Lerp(a, b, -1.0f, nullptr);
    EXPECT_EQ(under.x, 1.0f);
    EXPECT_EQ(under.y, 2.0f);
    ExpectVector(VexelEngine_Vector3_Lerp(Vector3f(0, 0, 0), Vector3f(2, 4, 6), 0.5f, nullptr),
                 Vector3f(1, 2, 3));

    // The suffix of these operators names the type converted from, not the result: this one takes
    // a Vector2 and returns a Vector3 with z = 0, and the next goes back by dropping z.
    const Vector3f widened =
        VexelEngine_Vector2_op_Implicit_VexelEngine_Vector2(Vector2f(1.5f, -2.5f), nullptr);
    ExpectVector(widened, Vector3f(1.5f, -2.5f, 0));
    const Vector2f back = VexelEngine_Vector2_op_Implicit_VexelEngine_Vector3(widened, nullptr);
    EXPECT_EQ(back.x, 1.5f);
    EXPECT_EQ(back.y, -2.5f);
    ExpectVector(VexelEngine_Vector4_op_Implicit_VexelEngine_Vector4(Vector4f(1, 2, 3, 4), nullptr),
                 Vector3f(1, 2, 3));
    EXPECT_EQ(VexelEngine_Vector4_op_Implicit_VexelEngine_Vector3(Vector3f(1, 2, 3), nullptr).w, 0.0f);
}

TEST_F(VectorTest, ArithmeticIsComponentWise)
{
    ExpectVector(VexelEngine_Vector3_Cross(Vector3f(1, 0, 0), Vector3f(0, 1, 0), nullptr), Vector3f(0, 0, 1));
    EXPECT_EQ(VexelEngine_Vector3_Dot(Vector3f(1, 2, 3), Vector3f(4, 5, 6), nullptr), 32.0f);
    ExpectVector(VexelEngine_Vector3_Scale_VexelEngine_Vector3_VexelEngine_Vector3(
                     Vector3f(1, 2, 3), Vector3f(2, 3, 4), nullptr),
                 Vector3f(2, 6, 12));
    // Negation must flip the sign bit itself. Computing 0 - x would turn the zero into +0 rather
    // than -0, and ExpectVector could not see the difference.
    const Vector3f negated = VexelEngine_Vector3_op_UnaryNegation(Vector3f(0, kNaN, 1), nullptr);
    EXPECT_TRUE(std::signbit(negated.x));
    EXPECT_TRUE(std::signbit(negated.y));
    ExpectVector(VexelEngine_Vector3_Min(Vector3f(1, 5, 3), Vector3f(2, 4, 3), nullptr), Vector3f(1, 4, 3));
    ExpectVector(VexelEngine_Vector3_Max(Vector3f(1, 5, 3), Vector3f(2, 4, 3), nullptr), Vector3f(2, 5, 3));
    EXPECT_EQ(VexelEngine_Vector3_Distance(Vector3f(1, 1, 1), Vector3f(1, 4, 5), nullptr), 5.0f);
    // Division by zero follows IEEE rules rather than raising: 1/0 is infinite and 0/0 is NaN.
    const Vector3f divided = VexelEngine_Vector3_op_Division(Vector3f(1, 0, -1), 0.0f, nullptr);
    EXPECT_TRUE(std::isinf(divided.x));
    EXPECT_TRUE(std::isnan(divided.y));
}

// One placeholder per component, in order, through the string-format helper.
TEST_F(VectorTest, ToStringFormatsTheComponentsInOrder)
{
    // 1.25 is exact in binary, so its "1.3" shows that a tie rounds away from zero; 0.04 and 0.06
    // in v4 fall on either side of the next rounding point.
    Vector2f v2(1.25f, -2);
    Vector3f v3(1, 2.5f, -3);
    Vector4f v4(0, 0.04f, 0.06f, 100);
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Vector2_ToString(&v2, nullptr)), "(1.3, -2.0)");
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Vector3_ToString(&v3, nullptr)), "(1.0, 2.5, -3.0)");
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Vector4_ToString(&v4, nullptr)), "(0.0, 0.0, 0.1, 100.0)");
}

} // namespace

} // namespace vexel::test
