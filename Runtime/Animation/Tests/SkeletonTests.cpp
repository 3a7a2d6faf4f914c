/*
 * Covers skeleton allocation, copying, index maps and reading from serialized bytes. The
 * serialization tests write a skeleton, alone or inside a holder, to a byte array and read it into
 * a fresh object, sometimes after altering the data or the type tree that describes it. Reading
 * also repairs: parent and axes indices that would lead outside the arrays are reset and reported
 * in the log. The allocation defaults and the helper that compares two skeletons field by field
 * serve as the reference.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/LogCapture.h"

using namespace motrix;

namespace
{
// A skeleton and a pose reached through offset pointers, as inside every constant that holds one.
struct Holder
{
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_Pose;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The order of these calls is the order of the bytes: the whole skeleton comes before the
        // pose.
        TransferConstantPtr(transfer, m_Skeleton, "m_Skeleton");
        TransferConstantPtr(transfer, m_Pose, "m_Pose");
    }
};

Holder* NewHolder(memory::Allocator& allocator)
{
    // Placement new runs the constructor in memory from the allocator, which keeps it; nothing
    // runs the destructor or frees the holder.
    return new (allocator.Allocate(sizeof(Holder), 16)) Holder();
}

// The stored node named `name` (first match in tree order).
size_t FindNode(const TypeTree& tree, const char* name)
{
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (std::strcmp(tree.GetName(i), name) == 0)
            return i;
    // ADD_FAILURE marks the test as failed but doesn't stop it, so an index has to be returned; 0
    // is only a filler.
    ADD_FAILURE() << "no node " << name;
    return 0;
}

AnimationTest::SkeletonBuilder ThreeNodesOneAxes()
{
    // The axes fields all get values that differ from one another and from the defaults, so a
    // field that is skipped or read from the wrong place shows up.
    AnimationTest::SkeletonBuilder builder;
    Axes axes;
    axes.m_PreQ = float4{0.1f, 0.2f, 0.3f, 0.9f};
    axes.m_PostQ = float4{-0.1f, 0.0f, 0.5f, 0.8f};
    axes.m_Sgn = float3{-1.0f, 1.0f, -1.0f};
    axes.m_Limit.m_Min = float3{-0.5f, -0.6f, -0.7f};
    axes.m_Limit.m_Max = float3{0.4f, 0.3f, 0.2f};
    axes.m_Length = 0.25f;
    axes.m_Type = 1;
    // AddAxes and AddNode return indices that later calls use, so axes come before their node and
    // parents before children. The arm, node 1, gets axes 0.
    const int32_t a = builder.AddAxes(axes);
    const int32_t root = builder.AddNode("Root", -1, AnimationTest::MakeXform({1.0f, 2.0f, 3.0f}));
    const int32_t arm = builder.AddNode("Arm", root, AnimationTest::MakeXform({0.0f, 1.0f, 0.0f}), a);
    builder.AddNode("Hand", arm, AnimationTest::MakeXform({0.0f, 0.5f, 0.0f}, {0.0f, 0.6f, 0.0f, 0.8f}));
    return builder;
}

void ExpectSameSkeleton(const Skeleton& a, const Skeleton& b)
{
    // Equal counts are required before the loops, which index both skeletons by the counts of a. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(a.m_Count, b.m_Count);
    ASSERT_EQ(a.m_AxesCount, b.m_AxesCount);
    for (uint32_t i = 0; i < a.m_Count; ++i)
    {
        EXPECT_EQ(a.m_Node[i].m_ParentId, b.m_Node[i].m_ParentId) << i;
        EXPECT_EQ(a.m_Node[i].m_AxesId, b.m_Node[i].m_AxesId) << i;
        EXPECT_EQ(a.m_ID[i], b.m_ID[i]) << i;
    }
    for (uint32_t i = 0; i < a.m_AxesCount; ++i)
    {
        const Axes& x = a.m_AxesArray[i];
        const Axes& y = b.m_AxesArray[i];
        // Values are compared exactly, since copying and byte swapping move bits without rounding.
        EXPECT_EQ(x.m_PreQ, y.m_PreQ);
        EXPECT_EQ(x.m_PostQ, y.m_PostQ);
        EXPECT_EQ(x.m_Sgn, y.m_Sgn);
        EXPECT_EQ(x.m_Limit.m_Min, y.m_Limit.m_Min);
        EXPECT_EQ(x.m_Limit.m_Max, y.m_Limit.m_Max);
        EXPECT_EQ(x.m_Length, y.m_Length);
        EXPECT_EQ(x.m_Type, y.m_Type);
    }
}
} // namespace

TEST(Skeleton, AllocatedSkeletonsHoldDefaults)
{
    memory::ChainedAllocator allocator;
    Skeleton* empty = AllocateSkeleton(0, 0, allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_Count, 0u);
    EXPECT_EQ(empty->m_AxesCount, 0u);
    // With a count of 0 the arrays stay null, so code must check the counts before indexing.
    EXPECT_TRUE(empty->m_Node.IsNull());
    EXPECT_TRUE(empty->m_ID.IsNull());
    EXPECT_TRUE(empty->m_AxesArray.IsNull());

    Skeleton* skeleton = AllocateSkeleton(2, 1, allocator);
    EXPECT_EQ(skeleton->m_Node[1].m_ParentId, -1);
    EXPECT_EQ(skeleton->m_Node[1].m_AxesId, -1);
    EXPECT_EQ(skeleton->m_ID[1], 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(skeleton->m_AxesArray.Get()) % 16, 0u);
    const Axes& axes = skeleton->m_AxesArray[0];
    EXPECT_EQ(axes.m_PreQ, (float4{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(axes.m_Sgn, (float3{1.0f, 1.0f, 1.0f}));
    // The default range is inverted, with minimum 1 and maximum -1. Bounds of the wrong sign leave
    // an axis value unchanged, so new axes impose no limit.
    EXPECT_EQ(axes.m_Limit.m_Min, (float3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(axes.m_Limit.m_Max, (float3{-1.0f, -1.0f, -1.0f}));
    EXPECT_EQ(axes.m_Length, 1.0f);
    EXPECT_EQ(axes.m_Type, 3u);
}

TEST(Skeleton, CopyReproducesNodesIdentifiersAndAxes)
{
    memory::ChainedAllocator allocator;
    Skeleton* source = ThreeNodesOneAxes().BuildSkeleton(allocator);
    // The arrays have to exist with matching counts before CopySkeletonData fills them.
    Skeleton* copy = AllocateSkeleton(source->m_Count, source->m_AxesCount, allocator);
    CopySkeletonData(*source, *copy);
    ExpectSameSkeleton(*source, *copy);
}

TEST(Skeleton, IndexMapsTakeTheLowerTargetAndLeaveUnmappedNodesAtMinusOne)
{
    memory::ChainedAllocator allocator;
    Skeleton* source = AllocateSkeleton(3, 0, allocator);
    Skeleton* target = AllocateSkeleton(5, 0, allocator);
    const uint32_t sourceIds[] = {7, 8, 9};
    const uint32_t targetIds[] = {1, 8, 7, 8, 2};
    for (uint32_t i = 0; i < 3; ++i)
        source->m_ID[i] = sourceIds[i];
    for (uint32_t i = 0; i < 5; ++i)
        target->m_ID[i] = targetIds[i];
    int32_t map[3];
    // The map goes from source index to target index by identifier: 7 is found at 2, 8 at both 1
    // and 3 so 1 is taken, and 9 nowhere.
    BuildSkeletonIndexMap(map, *source, *target);
    EXPECT_EQ(map[0], 2);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], -1);

    int32_t reverse[5];
    // The reverse map is built from the forward one, not from identifiers. Target 3 also has
    // identifier 8 but stays at -1, because no source node maps to it.
    BuildReverseIndexMap(reverse, map, *source, *target);
    const int32_t expected[] = {-1, 1, 0, -1, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reverse[i], expected[i]) << i;
    // A later source node that maps to the same target wins.
    const int32_t both[] = {3, 3, -1};
    BuildReverseIndexMap(reverse, both, *source, *target);
    // Sources 0 and 1 both point at target 3; they are stored in ascending order, so 1 replaces 0.
    EXPECT_EQ(reverse[3], 1);
}

TEST(Skeleton, ReadsBackThroughEveryReader)
{
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    const AnimationTest::SkeletonBuilder builder = ThreeNodesOneAxes();
    Holder* holder = NewHolder(allocator);
    holder->m_Skeleton.Set(builder.BuildSkeleton(allocator));
    holder->m_Pose.Set(builder.BuildPose(allocator));
    // The skeleton takes 4 + 24 bytes for nodes, 4 + 12 for identifiers and 4 + 76 for axes, the
    // pose 4 + 120: 248 in total. A stored transform has 3 + 4 + 3 floats, so the unused fourth
    // lanes are not written.
    const dynamic_array<uint8_t> bytes = BlobTest::Write(*holder, context);
    // Per axes 19 values; per pose transform 10.
    EXPECT_EQ(bytes.size(), size_t(4 + 3 * 8 + 4 + 3 * 4 + 4 + 19 * 4 + 4 + 3 * 40));
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(*holder, tree);
    // Swapping needs the type tree, because the raw bytes don't show where each value begins or
    // how wide it is.
    const dynamic_array<uint8_t> swapped = BlobTest::Swapped(tree, bytes);
    // Bit 0 of kind selects swapped bytes; 0 and 1 use the direct reader, 2 and 3 the one that
    // converts by type tree. Every pass has its own allocator, so nothing carries over.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        memory::ChainedAllocator readAllocator;
        BlobTransferContext readContext{&readAllocator};
        Holder* copy = NewHolder(readAllocator);
        const bool swap = (kind & 1) != 0;
        if (kind < 2)
            BlobTest::Read(*copy, swap ? swapped : bytes, readContext, swap);
        else
            BlobTest::ReadConverting(*copy, tree, swap ? swapped : bytes, readContext, swap);
        EXPECT_FALSE(readContext.allocationFailed);
        ExpectSameSkeleton(*holder->m_Skeleton.Get(), *copy->m_Skeleton.Get());
        ASSERT_EQ(copy->m_Pose->m_Count, 3u);
        EXPECT_EQ(copy->m_Pose->m_X[2], holder->m_Pose->m_X[2]);
    }
}

TEST(Skeleton, DataWithoutAxesReadsAsNoAxes)
{
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    Holder* holder = NewHolder(allocator);
    holder->m_Skeleton.Set(ThreeNodesOneAxes().BuildSkeleton(allocator));
    const dynamic_array<uint8_t> bytes = BlobTest::Write(*holder, context);
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(*holder, tree);
    // Renaming the entry in the tree makes the converting reader find no m_AxesArray, as if the
    // data had none. The bytes themselves are unchanged.
    tree.SetName(FindNode(tree, "m_AxesArray"), "m_OtherArray");
    LogCapture log;
    Holder* copy = NewHolder(allocator);
    BlobTest::ReadConverting(*copy, tree, bytes, context, false);
    const Skeleton& skeleton = *copy->m_Skeleton.Get();
    EXPECT_EQ(skeleton.m_Count, 3u);
    EXPECT_EQ(skeleton.m_AxesCount, 0u);
    EXPECT_TRUE(skeleton.m_AxesArray.IsNull());
    // The node that had axes keeps none: there are no axes to index.
    EXPECT_EQ(skeleton.m_Node[1].m_AxesId, -1);
    // Node 1 was written with axes 0, but an index must be below the count, which is now 0.
    EXPECT_TRUE(log.Contains("Skeleton: node 1 has axes 0 of 0; none kept"));
}

TEST(Skeleton, ReadNodesThatPoseOperationsCannotIndexAreRefused)
{
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    Holder* holder = NewHolder(allocator);
    Skeleton* skeleton = ThreeNodesOneAxes().BuildSkeleton(allocator);
    // A parent must have a lower index than its child, because global poses are computed in index
    // order from the parent's finished result.
    skeleton->m_Node[1].m_ParentId = 2;  // after itself
    skeleton->m_Node[2].m_ParentId = -7; // no node
    skeleton->m_Node[2].m_AxesId = 1;    // past the one axes record
    holder->m_Skeleton.Set(skeleton);
    const dynamic_array<uint8_t> bytes = BlobTest::Write(*holder, context);
    LogCapture log;
    Holder* copy = NewHolder(allocator);
    BlobTest::Read(*copy, bytes, context, false);
    const Skeleton& read = *copy->m_Skeleton.Get();
    EXPECT_EQ(read.m_Node[1].m_ParentId, -1);
    EXPECT_EQ(read.m_Node[2].m_ParentId, -1);
    EXPECT_EQ(read.m_Node[2].m_AxesId, -1);
    // Each field is judged on its own: node 1 loses its bad parent but keeps its valid axes.
    EXPECT_EQ(read.m_Node[1].m_AxesId, 0);
    EXPECT_TRUE(log.Contains("Skeleton: node 1 has parent 2, not a node before it; made a root"));
    EXPECT_TRUE(log.Contains("Skeleton: node 2 has axes 1 of 1; none kept"));
    // The global pose of the read skeleton stays inside its arrays.
    SkeletonPose* local = CreateSkeletonPose(3, allocator);
    SkeletonPose* global = CreateSkeletonPose(3, allocator);
    ComputeGlobalPose(read, *local, *global);
}

TEST(Skeleton, NodeAndIdentifierArraysOfDifferentSizesKeepTheShorter)
{
    // Two skeletons written one after the other: the stream of a 3-node skeleton whose
    // identifier array is that of a 2-node one.
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    Skeleton* three = AllocateSkeleton(3, 0, allocator);
    Skeleton* two = AllocateSkeleton(2, 0, allocator);
    const dynamic_array<uint8_t> threeBytes = BlobTest::Write(*three, context);
    const dynamic_array<uint8_t> twoBytes = BlobTest::Write(*two, context);
    dynamic_array<uint8_t> bytes(kMemTest);
    // Node count and nodes of the first, then identifier count and identifiers of the second.
    bytes.assign(threeBytes.begin(), threeBytes.begin() + 4 + 3 * 8);
    // The second stream is entered after its count and two nodes, 4 + 16 = 20 bytes in. What
    // follows is its identifier count of 2, the identifiers and the empty axes array.
    bytes.insert(bytes.end(), twoBytes.begin() + 4 + 2 * 8, twoBytes.end());
    LogCapture log;
    Skeleton* read = new (allocator.Allocate(sizeof(Skeleton), alignof(Skeleton))) Skeleton();
    BlobTest::Read(*read, bytes, context, false);
    // Keeping the smaller count, min(3, 2) = 2, means every remaining node has an identifier.
    EXPECT_EQ(read->m_Count, 2u);
    EXPECT_TRUE(log.Contains("Skeleton: 3 nodes but 2 identifiers; keeping 2 nodes"));
}
