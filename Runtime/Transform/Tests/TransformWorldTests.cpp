/*
 * These tests check world-space queries on transforms: positions, rotations, matrices, lossy
 * scales and the conversion of points and directions. Local values are set first, the tree is
 * awakened, and the queries are then compared with hand-computed numbers, with matrices built
 * independently, or with each other. Zero, tiny and negative scales get their own cases, because
 * there the result depends on special rules. The last test runs the same comparisons over a random
 * tree.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Transform/TransformHierarchy.h"

using namespace TransformTest;

namespace
{
class WorldValues : public TransformModelTest
{
protected:
    // Values are set before the transform is awake, so they go into its stored fields and reach
    // the record when the test calls AwakeTree on the root. A parent has to be made before its
    // children, and the queries belong after the awakening.
    Transform& Make(const char* name, const Vector3f& position, const Quaternionf& rotation,
                    const Vector3f& scale, Transform* parent = nullptr)
    {
        Transform& t = NewTransform(name);
        t.SetLocalTRSWithoutNotification(position, rotation, scale);
        if (parent != nullptr)
            Attach(*parent, t);
        return t;
    }
};

// Takes the entries in storage order, four to a column, so a matrix written out here reads as its
// transpose. The translation is the last group: in {..., 1, 4, 3, 1} the origin is (1, 4, 3).
Matrix4x4f ColumnMajor(std::initializer_list<float> values)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : values)
        m.m_Data[i++] = v;
    return m;
}

::testing::AssertionResult MatricesNear(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = 1e-5f)
{
    // The comparison is written as a negated "within epsilon" so that a NaN entry counts as a
    // difference. Asking whether the difference exceeds epsilon would let NaN pass.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return ::testing::AssertionFailure()
                   << "entry " << i << ": " << a.m_Data[i] << " vs " << b.m_Data[i];
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(WorldValues, ARootAloneIsItsOwnLocalValues)
{
    const Quaternionf rotation = AxisAngle(Vector3f(1, 2, 3), 40);
    Transform& root = Make("root", Vector3f(1, -2, 3), rotation, Vector3f(2, 3, 4));
    AwakeTree(root);
    // Position and rotation are compared without a tolerance, since a root has no parent to
    // combine with and should hand back its values unchanged. The matrices involve arithmetic and
    // get an epsilon.
    EXPECT_EQ(root.GetPosition(), Vector3f(1, -2, 3));
    EXPECT_EQ(root.GetRotation(), rotation);
    Matrix4x4f trs;
    trs.SetTRS(Vector3f(1, -2, 3), rotation, Vector3f(2, 3, 4));
    EXPECT_TRUE(MatricesNear(root.GetLocalToWorldMatrix(), trs));
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix3DAffine(trs, inverse));
    EXPECT_TRUE(MatricesNear(root.GetWorldToLocalMatrix(), inverse));
    EXPECT_TRUE(NearlyEqual(root.GetWorldScaleLossy(), Vector3f(2, 3, 4)));
}

// Root: position (1, 2, 3), 90 degrees about z, scale 2; child: position (1, 0, 0), scale (1, 3, 1).
// By hand: the root's 3x3 maps x to 2y and y to -2x, so the child's world 3x3 has the columns
// (0, 2, 0), (-6, 0, 0), (0, 0, 2) and its origin is (1, 2, 3) + (0, 2, 0).
TEST_F(WorldValues, MatricesOfATwoLevelTreeMatchHandComputedValues)
{
    Transform& root = Make("root", Vector3f(1, 2, 3), AxisAngle(Vector3f::zAxis, 90), Vector3f(2, 2, 2));
    Transform& child = Make("child", Vector3f(1, 0, 0), Quaternionf::identity, Vector3f(1, 3, 1), &root);
    AwakeTree(root);

    EXPECT_TRUE(MatricesNear(child.GetLocalToWorldMatrix(),
                             ColumnMajor({0, 2, 0, 0, -6, 0, 0, 0, 0, 0, 2, 0, 1, 4, 3, 1})));
    // local = diag(1, 1/3, 1) * ((0.5 * Rz(-90) * (w - (1, 2, 3))) - (1, 0, 0)):
    // rows (0, 0.5, 0 | -2), (-1/6, 0, 0 | 1/6), (0, 0, 0.5 | -1.5).
    EXPECT_TRUE(MatricesNear(
        child.GetWorldToLocalMatrix(),
        ColumnMajor({0, -1.0f / 6, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0.5f, 0, -2, 1.0f / 6, -1.5f, 1})));
    // The axes lose their scale but the origin does not: it stays at (1, 4, 3), where the root's
    // scale of 2 has already stretched the child's offset.
    EXPECT_TRUE(MatricesNear(child.GetLocalToWorldMatrixNoScale(),
                             ColumnMajor({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 4, 3, 1})));
    // The inverse of a pure rotation and translation: the transposed rotation, with the origin
    // turned back and negated. Turning (1, 4, 3) by -90 degrees about z gives (4, -1, 3), hence
    // (-4, 1, -3).
    EXPECT_TRUE(MatricesNear(child.GetWorldToLocalMatrixNoScale(),
                             ColumnMajor({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -4, 1, -3, 1})));

    EXPECT_TRUE(NearlyEqual(child.GetPosition(), Vector3f(1, 4, 3)));
    EXPECT_TRUE(NearlyEqual(child.GetWorldScaleLossy(), Vector3f(2, 6, 2)));
    // The expected matrix is the world 3x3 with the world rotation taken off. Turning the columns
    // (0, 2, 0) and (-6, 0, 0) back by 90 degrees gives (2, 0, 0) and (0, 6, 0).
    const Matrix3x3f rotationAndScale = child.GetWorldRotationAndScale();
    EXPECT_TRUE(CompareApproximately(rotationAndScale, Matrix3x3f(2, 0, 0, 0, 6, 0, 0, 0, 2), 1e-5f));
    // The point selects the second column, (-6, 0, 0), and adding the origin (1, 4, 3) gives (-5,
    // 4, 3).
    EXPECT_TRUE(NearlyEqual(child.TransformPoint(Vector3f(0, 1, 0)), Vector3f(-5, 4, 3)));
    EXPECT_TRUE(NearlyEqual(child.InverseTransformPoint(Vector3f(-5, 4, 3)), Vector3f(0, 1, 0)));
    // Directions are rotated but not scaled, so x becomes y with length 1, although the world
    // matrix maps it to length 2.
    EXPECT_TRUE(NearlyEqual(child.TransformDirection(Vector3f(1, 0, 0)), Vector3f(0, 1, 0)));
    EXPECT_TRUE(NearlyEqual(child.InverseTransformDirection(Vector3f(0, 1, 0)), Vector3f(1, 0, 0)));
    EXPECT_EQ(child.GetTransformType(), kNonUniformScaleTransform);
    EXPECT_EQ(root.GetTransformType(), kUniformScaleTransform);
}

TEST_F(WorldValues, InverseTransformPointTreatsTinyScalesAsOne)
{
    // A parent at (1, 1, 1) with scale (2, 0, 4): (3, 5, 7) -> (2, 4, 6) -> (1, 4, 1.5).
    Transform& parent = Make("parent", Vector3f(1, 1, 1), Quaternionf::identity, Vector3f(2, 0, 4));
    Transform& child = Make("child", Vector3f::zero, Quaternionf::identity, Vector3f::one, &parent);
    AwakeTree(parent);
    EXPECT_EQ(parent.InverseTransformPoint(Vector3f(3, 5, 7)), Vector3f(1, 4, 1.5f));
    EXPECT_EQ(child.InverseTransformPoint(Vector3f(3, 5, 7)), Vector3f(1, 4, 1.5f));
    // The world-to-local matrix follows the same rule.
    EXPECT_TRUE(
        NearlyEqual(child.GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(3, 5, 7)), Vector3f(1, 4, 1.5f)));

    Transform& tiny = Make("tiny", Vector3f::zero, Quaternionf::identity, Vector3f(1e-10f, 1, 1));
    Transform& small = Make("small", Vector3f::zero, Quaternionf::identity, Vector3f(1e-9f, 1, 1));
    AwakeTree(tiny);
    AwakeTree(small);
    // The cutoff lies between the two scales. 1e-10 counts as one and leaves x at 2, while 1e-9 is
    // still inverted and gives 2 / 1e-9 = 2e9.
    EXPECT_EQ(tiny.InverseTransformPoint(Vector3f(2, 0, 0)).x, 2.0f);
    EXPECT_FLOAT_EQ(small.InverseTransformPoint(Vector3f(2, 0, 0)).x, 2e9f);
}

TEST_F(WorldValues, AMirroringParentFlipsTheChildsRotationComponents)
{
    const Quaternionf parentRotation = AxisAngle(Vector3f(0, 1, 1), 35);
    const Quaternionf childRotation = AxisAngle(Vector3f(1, 2, -1), 70);
    const Quaternionf& q = childRotation;
    struct Case
    {
        Vector3f scale;
        Quaternionf seen; // the child's rotation as the parent carries it
        Vector3f lossy;
    };
    // Seen through a mirrored x axis, a rotation keeps its x component and has y and z negated;
    // mirroring y works the same way. Negating all three axes commutes with rotation, so q is
    // unchanged. Negating x and y equals a half turn about z, which flips the x and y components.
    const Case cases[] = {
        {{-1, 1, 1}, {q.x, -q.y, -q.z, q.w}, {-1, 1, 1}},
        {{1, -1, 1}, {-q.x, q.y, -q.z, q.w}, {1, -1, 1}},
        {{-1, -1, -1}, q, {-1, -1, -1}},
        {{-1, -1, 1}, {-q.x, -q.y, q.z, q.w}, {-1, -1, 1}},
    };
    for (const Case& c : cases)
    {
        Transform& parent = Make("parent", Vector3f(3, 0, 0), parentRotation, c.scale);
        Transform& child = Make("child", Vector3f(0, 1, 0), childRotation, Vector3f::one, &parent);
        AwakeTree(parent);
        const Quaternionf world = child.GetRotation();
        EXPECT_TRUE(NearlyEqual(world, parentRotation * c.seen)) << c.scale.x << c.scale.y << c.scale.z;
        Vector3f position;
        Quaternionf rotation;
        child.GetPositionAndRotation(position, rotation);
        // Both queries have to agree without a tolerance, so a change to how one of them is
        // computed must be made in the other too.
        EXPECT_EQ(rotation, world);
        EXPECT_EQ(position, child.GetPosition());
        // The rotation and the lossy scale rebuild the world matrix: the reflection shows up as a
        // negative axis of the scale.
        EXPECT_TRUE(NearlyEqual(child.GetWorldScaleLossy(), c.lossy, 1e-5f));
        // Rebuilding from position, rotation and scale works because the parent's scales are 1 or
        // -1 and the child's is one. With uneven sizes a rotated child would be sheared, and no
        // such triple could express its matrix.
        Matrix4x4f rebuilt;
        rebuilt.SetTRS(position, world, child.GetWorldScaleLossy());
        EXPECT_TRUE(MatricesNear(rebuilt, child.GetLocalToWorldMatrix()));
    }
}

TEST_F(WorldValues, DirectionsKeepTheirLengthAndMirrorWithTheParent)
{
    Transform& scaled = Make("scaled", Vector3f(5, 5, 5), AxisAngle(Vector3f::yAxis, 30), Vector3f(2, 2, 2));
    Transform& child =
        Make("child", Vector3f::zero, AxisAngle(Vector3f::xAxis, 45), Vector3f(3, 3, 3), &scaled);
    AwakeTree(scaled);
    // A unit vector makes leftover scale easy to see: if the scales 2 and 3 leaked in, the length
    // would be 6 instead of 1.
    const Vector3f unit = Normalize(Vector3f(1, 2, 3));
    EXPECT_NEAR(Magnitude(child.TransformDirection(unit)), 1.0f, 1e-6f);
    EXPECT_TRUE(NearlyEqual(child.InverseTransformDirection(child.TransformDirection(unit)), unit));

    // Under a parent of scale (-1, 1, 1) the x component flips before the parent's rotation.
    Transform& mirror = Make("mirror", Vector3f::zero, AxisAngle(Vector3f::zAxis, 90), Vector3f(-1, 1, 1));
    Transform& below = Make("below", Vector3f::zero, Quaternionf::identity, Vector3f::one, &mirror);
    AwakeTree(mirror);
    // The flip turns (1, 0, 0) into (-1, 0, 0), and 90 degrees about z turns that into (0, -1, 0).
    // Rotating first would give (0, 1, 0).
    EXPECT_TRUE(NearlyEqual(below.TransformDirection(Vector3f(1, 0, 0)), Vector3f(0, -1, 0)));
    EXPECT_TRUE(NearlyEqual(below.InverseTransformDirection(Vector3f(0, -1, 0)), Vector3f(1, 0, 0)));
    // The transform's own scale is one, so both flags come from its parent: the type takes in the
    // scales above it.
    EXPECT_EQ(below.GetTransformType(), kNonUniformScaleTransform | kOddNegativeScaleTransform);
}

// A random tree with mixed scales (negative ones included): the queries agree with each other and
// the one-walk batch gives exactly the matrices of the per-entry query.
TEST_F(WorldValues, QueriesAgreeOnARandomTree)
{
    // The fixed seed repeats the same tree from run to run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> magnitude(0.5f, 2.0f);
    std::vector<Transform*> nodes;
    for (int i = 0; i < 40; ++i)
    {
        // Adding 2 keeps z at 1 or more, so the axis can't come out as zero length.
        const Vector3f axis(unit(random), unit(random), unit(random) + 2.0f);
        Vector3f scale(magnitude(random), magnitude(random), magnitude(random));
        if (i % 5 == 3)
            scale.x = -scale.x;
        // This replaces the whole scale, including a flip made just before. Node 23 meets both
        // conditions and ends with -1.5 on all three axes.
        if (i % 7 == 2)
            scale = Vector3f(-1.5f, -1.5f, -1.5f);
        // The parent is drawn from the nodes made so far, so the links can't loop and every node
        // hangs below nodes[0]. One AwakeTree call on that node therefore covers the tree.
        Transform* parent = nodes.empty()
                                ? nullptr
                                : nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random)];
        nodes.push_back(&Make("node", Vector3f(unit(random), unit(random), unit(random)) * 3.0f,
                              AxisAngle(axis, 180.0f * unit(random)), scale, parent));
    }
    AwakeTree(*nodes[0]);
    TransformHierarchy& h = *nodes[0]->GetHierarchy();
    // Results are stored by hierarchy index, so the buffer is sized by the record's capacity and
    // not by the 40 nodes.
    std::vector<Matrix4x4f> batch(h.capacity);
    CalculateLocalToWorldMatrices(h, batch.data());

    for (Transform* t : nodes)
    {
        const Matrix4x4f localToWorld = t->GetLocalToWorldMatrix();
        // A bytewise comparison: the batch and the single query must do the same float operations
        // in the same order. Reordering the arithmetic in just one of them can fail here even if
        // the results differ only by rounding.
        EXPECT_EQ(std::memcmp(&batch[size_t(t->GetHierarchyIndex())], &localToWorld, sizeof(Matrix4x4f)), 0);
        Matrix4x4f roundTrip;
        MultiplyMatrices4x4(localToWorld, t->GetWorldToLocalMatrix(), roundTrip);
        EXPECT_TRUE(MatricesNear(roundTrip, Matrix4x4f::identity, 1e-3f));
        EXPECT_TRUE(NearlyEqual(t->GetPosition(), localToWorld.GetPosition(), 1e-3f));
        const Vector3f p(0.3f, -0.7f, 1.1f);
        EXPECT_TRUE(NearlyEqual(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-3f));
        // The vector isn't of unit length, which checks that the round trip keeps length as well
        // as direction.
        EXPECT_TRUE(NearlyEqual(t->InverseTransformDirection(t->TransformDirection(p)), p, 1e-4f));
        Matrix4x4f noScale;
        MultiplyMatrices4x4(t->GetLocalToWorldMatrixNoScale(), t->GetWorldToLocalMatrixNoScale(), noScale);
        EXPECT_TRUE(MatricesNear(noScale, Matrix4x4f::identity, 1e-4f));
        EXPECT_NEAR(Magnitude(t->GetRotation()), 1.0f, 1e-4f);
    }
}
