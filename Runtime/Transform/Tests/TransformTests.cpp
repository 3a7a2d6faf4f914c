/*
 * These tests check how a transform's serialized fields are written, read, copied, remapped and
 * repaired. A transform keeps its local values in stored fields until it has a hierarchy record,
 * and from then on in its entry of that record, so each test depends on whether its transforms
 * have been awakened yet. Trees are put together first, by Attach or LoadStructure, and awakened
 * afterwards where a record is wanted. Repairs are judged by the resulting links and values and by
 * the errors that LogCapture collects.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "TestSupport/ObjectTransferTest.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "TestSupport/LogCapture.h"

using namespace TransformTest;

namespace
{
class Transforms : public TransformModelTest
{
};

// Maps one instance id to another and returns other ids unchanged. Handed to a PPtrRemapper, it
// redirects just the links that point at m_From.
class ReplaceID : public GenerateIDFunctor
{
public:
    ReplaceID(int32_t from, int32_t to) : m_From(from), m_To(to) {}
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override { return id == m_From ? m_To : id; }

private:
    int32_t m_From, m_To;
};

// Has to equal the flag Transform.cpp gives its three local values. It is spelled out again here
// so that changing the flag there makes the type tree comparison fail.
constexpr uint32_t kValueMeta = 0x200000;
} // namespace

TEST_F(Transforms, TheSerializedFormRoundTripsFromTheEntrysValues)
{
    Transform& root = NewTransform("root");
    Transform& child = NewTransform("child");
    Transform& grandchild = NewTransform("grandchild");
    Attach(root, child);
    Attach(child, grandchild);
    // Awakening builds the record, so the values set next go into the child's entry and leave its
    // stored fields behind. Without this step the test would not show that writing fetches the
    // entry's values.
    AwakeTree(root);
    // The values live in the entry only; writing refreshes the stored copy first.
    const Quaternionf rotation = AxisAngle(Vector3f(1, 1, 0), 60);
    child.SetLocalTRSWithoutNotification(Vector3f(1, 2, 3), rotation, Vector3f(4, 5, 6));

    Transform& copy = *Create<Transform>();
    Transform& swapped = *Create<Transform>();
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(child, copy, swapped));
    for (Transform* read : {&copy, &swapped})
    {
        EXPECT_EQ(read->GetHierarchy(), nullptr); // reading never touches an entry
        EXPECT_EQ(read->GetLocalPosition(), Vector3f(1, 2, 3));
        EXPECT_EQ(read->GetLocalRotation(), rotation);
        EXPECT_EQ(read->GetLocalScale(), Vector3f(4, 5, 6));
        // The link is one-sided: the copy names root as its father although root's list still
        // holds only child. Reading sets the object's own links and leaves the other end alone.
        EXPECT_EQ(read->GetParent(), &root);
        ASSERT_EQ(read->GetChildrenCount(), 1u);
        EXPECT_EQ(&read->GetChild(0), &grandchild);
        EXPECT_EQ(read->GetGameObjectPtr(), child.GetGameObjectPtr());
    }

    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(child, tree);
    struct Node
    {
        const char* name;
        const char* type;
        uint32_t meta;
    };
    // Nodes are listed depth first, in the order Transfer visits the fields, and the members of a
    // field carry its flags. m_Father is hidden but has no dependency flag, unlike m_Children and
    // m_GameObject.
    const Node expected[] = {
        {"Base", "Transform", 0},
        {"m_GameObject", "PPtr<GameObject>", kMetaHidden | kMetaDependency},
        {"m_FileID", "int", kMetaHidden | kMetaDependency},
        {"m_PathID", "SInt64", kMetaHidden | kMetaDependency},
        {"m_LocalRotation", "Quaternionf", kValueMeta},
        {"x", "float", kValueMeta},
        {"y", "float", kValueMeta},
        {"z", "float", kValueMeta},
        {"w", "float", kValueMeta},
        {"m_LocalPosition", "Vector3f", kValueMeta},
        {"x", "float", kValueMeta},
        {"y", "float", kValueMeta},
        {"z", "float", kValueMeta},
        {"m_LocalScale", "Vector3f", kValueMeta},
        {"x", "float", kValueMeta},
        {"y", "float", kValueMeta},
        {"z", "float", kValueMeta},
        {"m_Children", "vector", kMetaHidden | kMetaDependency},
        {"Array", "Array", kMetaHidden | kMetaDependency},
        {"size", "int", kMetaHidden | kMetaDependency},
        {"data", "PPtr<Transform>", kMetaHidden | kMetaDependency},
        {"m_FileID", "int", kMetaHidden | kMetaDependency},
        {"m_PathID", "SInt64", kMetaHidden | kMetaDependency},
        {"m_Father", "PPtr<Transform>", kMetaHidden},
        {"m_FileID", "int", kMetaHidden},
        {"m_PathID", "SInt64", kMetaHidden},
    };
    ASSERT_EQ(tree.GetNodeCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_STREQ(tree.GetName(i), expected[i].name) << i;
        EXPECT_STREQ(tree.GetTypeName(i), expected[i].type) << i;
        EXPECT_EQ(tree.GetNode(i).m_MetaFlags, expected[i].meta) << i;
    }
    EXPECT_EQ(tree.GetNode(0).m_Version, 1);
}

TEST_F(Transforms, CopiesBetweenLiveTransformsLeaveOutTheTreeLinks)
{
    Transform& root = NewTransform("root");
    Transform& child = NewTransform("child");
    Attach(root, child);
    child.SetLocalTRSWithoutNotification(Vector3f(7, 8, 9), Quaternionf::identity, Vector3f(2, 2, 2));
    // Rotation, position and scale only: the owner link and the tree links stay with each object.
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(child, kCopySerializedState);
    // Ten floats of four bytes: four for the rotation, three for the position and three for the
    // scale.
    EXPECT_EQ(bytes.size(), 40u);
    Transform& other = NewTransform("other");
    Transform& otherChild = NewTransform("otherChild");
    Attach(other, otherChild);
    ASSERT_TRUE(ObjectsTest::ReadObject(other, bytes, false, kCopySerializedState));
    EXPECT_EQ(other.GetLocalPosition(), Vector3f(7, 8, 9));
    EXPECT_EQ(other.GetParent(), nullptr);
    ASSERT_EQ(other.GetChildrenCount(), 1u);
    EXPECT_EQ(&other.GetChild(0), &otherChild);

    // Such a copy lands in the stored values; waking with the default mode moves it into the
    // entry, any other mode keeps the entry as it is.
    AwakeTree(other);
    // The record exists now, so this changes the entry alone. The read that follows puts (7, 8, 9)
    // into the stored fields, and the two places differ until a default wake-up brings them
    // together.
    other.SetLocalTRSWithoutNotification(Vector3f(1, 1, 1), Quaternionf::identity, Vector3f::one);
    ASSERT_TRUE(ObjectsTest::ReadObject(other, bytes, false, kCopySerializedState));
    other.AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    EXPECT_EQ(other.GetLocalPosition(), Vector3f(1, 1, 1));
    other.AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_EQ(other.GetLocalPosition(), Vector3f(7, 8, 9));
    // The copied scale (2, 2, 2) shows here as well: the default wake-up recomputes the entry's
    // type along with its values.
    EXPECT_EQ(other.GetTransformType(), kUniformScaleTransform);
}

TEST_F(Transforms, TheRemapperReplacesChildrenAndFather)
{
    Transform& root = NewTransform("root");
    Transform& child = NewTransform("child");
    Attach(root, child);
    Transform& replacement = NewTransform("replacement");
    ReplaceID toReplacement(child.GetInstanceID(), replacement.GetInstanceID());
    PPtrRemapper remapper(0, toReplacement);
    root.VirtualRedirectTransfer(remapper);
    EXPECT_EQ(&root.GetChild(0), &replacement);

    // The first remap changed root's list only, so child still names root as its father. That is
    // why root's id is the one to replace here.
    ReplaceID fatherToReplacement(root.GetInstanceID(), replacement.GetInstanceID());
    PPtrRemapper second(0, fatherToReplacement);
    child.VirtualRedirectTransfer(second);
    EXPECT_EQ(child.GetParent(), &replacement);
}

TEST_F(Transforms, CheckConsistencyRepairsInvalidValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
        Vector3f expectedPosition;
        Quaternionf expectedRotation;
        Vector3f expectedScale;
    };
    // In row order: a NaN scale component becomes 0; infinite position components become 0 and an
    // all-zero rotation becomes identity; a rotation of length 2 is divided by 2; a NaN component
    // is cleared first, and the 1e-6 that remains is too short to normalize, giving identity; (0,
    // 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8).
    const Case cases[] = {
        {{1, 2, 3}, {0, 0, 0, 1}, {nan, 1, 1}, {1, 2, 3}, {0, 0, 0, 1}, {0, 1, 1}},
        {{inf, -inf, 3}, {0, 0, 0, 0}, {1, 1, 1}, {0, 0, 3}, {0, 0, 0, 1}, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, 0, 2}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}},
        {{0, 0, 0}, {nan, 0, 0, 1e-6f}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}},
        {{0, 0, 0}, {0, 3, 0, 4}, {1, 1, 1}, {0, 0, 0}, {0, 0.6f, 0, 0.8f}, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Transform& t = NewTransform("t");
        // There is no record yet, so the bad values land in the stored fields, which are the ones
        // CheckConsistency repairs.
        t.SetLocalTRSWithoutNotification(c.position, c.rotation, c.scale);
        LogCapture log;
        t.CheckConsistency();
        // Repairs of values are silent; errors are logged for broken links only.
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(t.GetLocalPosition(), c.expectedPosition);
        EXPECT_TRUE(NearlyEqual(t.GetLocalRotation(), c.expectedRotation, 1e-6f));
        EXPECT_EQ(t.GetLocalScale(), c.expectedScale);
    }
}

TEST_F(Transforms, CheckConsistencyRepairsTheChildrenList)
{
    Transform& parent = NewTransform("parent");
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    Transform& elsewhere = NewTransform("elsewhere");
    LoadStructure(a, &parent, {});
    LoadStructure(b, &elsewhere, {});
    // The list is handled from the front: the first a stays and its second entry goes, then the
    // null is dropped, then b goes because its father is elsewhere. The three messages below come
    // in that order.
    LoadStructure(parent, nullptr, {&a, nullptr, &a, &b});
    LogCapture log;
    parent.CheckConsistency();
    ASSERT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(
        log.Messages()[0].message,
        "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from "
        "parent");
    EXPECT_EQ(log.Messages()[0].instanceID, a.GetInstanceID());
    EXPECT_EQ(log.Messages()[1].message, "CheckConsistency: Transform child can't be loaded");
    EXPECT_EQ(log.Messages()[1].instanceID, parent.GetInstanceID());
    EXPECT_EQ(log.Messages()[2].message, "CheckConsistency: Transform child has another parent");
    EXPECT_EQ(log.Messages()[2].instanceID, b.GetInstanceID());
    for (const CapturedLog& entry : log.Messages())
        EXPECT_EQ(entry.mode, kLogModeError);
    ASSERT_EQ(parent.GetChildrenCount(), 1u);
    EXPECT_EQ(&parent.GetChild(0), &a);

    // A child whose father does not list it is appended to the father's list.
    b.CheckConsistency();
    ASSERT_EQ(elsewhere.GetChildrenCount(), 1u);
    EXPECT_EQ(&elsewhere.GetChild(0), &b);
}

TEST_F(Transforms, AChainOfFathersThatLoopsIsCut)
{
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    Transform& c = NewTransform("c");
    LoadStructure(a, &c, {&b});
    LoadStructure(b, &a, {&c});
    LoadStructure(c, &b, {&a});
    // A record can be built for the unrepaired data without walking forever.
    BuildTransformHierarchy(b);
    EXPECT_EQ(b.GetHierarchy()->GetUsedCount(), 3u);
    // Removes the record made from the looping links, so that AwakeTree builds a new one from the
    // repaired links.
    TeardownTransformHierarchy(b);

    LogCapture log;
    a.CheckConsistency();
    b.CheckConsistency();
    c.CheckConsistency();
    // Checking a takes it off c's list and clears its father, which opens the loop. The chains of
    // b and c then end at a, so their own checks find nothing to report.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].instanceID, a.GetInstanceID());
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(c.GetChildrenCount(), 0u);
    AwakeTree(a);
    ExpectHierarchyMatchesTree(a);
}
