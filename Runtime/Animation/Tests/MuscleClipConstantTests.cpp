/*
 * Checks how a humanoid pose and the muscle clip constant are written to a byte stream and read
 * back. Most tests follow one path: fill an object, write it through a blob context, read the
 * bytes into a fresh object and compare the fields. Reading is done by a plain reader, which takes
 * the stream as it is, and by a converting one, which follows a type tree and can therefore adapt
 * older layouts. The same tree guides the byte swapping for the other byte order. Blob data comes
 * from the context's allocator, which must outlive the objects made with it.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"

using motrix::ClipMuscleConstant;
using motrix::HumanPose;

namespace
{
// Marks fields spread over the whole pose, many of them at high array indexes, so that a lost,
// extra or shifted element changes a value that some test compares.
HumanPose MakePose()
{
    HumanPose pose;
    pose.m_RootX.t = {1.0f, 2.0f, 3.0f};
    // The four goals get the weights 1 to 4, so goal 3 is recognised by 4.
    for (size_t i = 0; i < HumanPose::kGoalCount; ++i)
        pose.m_GoalArray[i].m_WeightT = float(i + 1);
    pose.m_LeftHandPose.m_DoFArray[19] = 0.25f;
    pose.m_LeftHandPose.m_Grab = 0.5f;
    pose.m_RightHandPose.m_Override = 0.75f;
    pose.m_DoFArray[51] = 9.0f;
    pose.m_TDoFArray[6] = {4.0f, 5.0f, 6.0f};
    return pose;
}

// Constructs in the allocator's memory, aligned to 16. The constant is not deleted by the tests;
// its memory goes with the allocator.
ClipMuscleConstant* NewConstant(motrix::memory::ChainedAllocator& allocator)
{
    return new (allocator.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
}
} // namespace

TEST(MuscleClipConstant, StreamSizesOfTransformsAndPoses)
{
    motrix::memory::ChainedAllocator allocator;
    motrix::BlobTransferContext context{&allocator};
    motrix::xform x;
    // 40 bytes are ten floats: three for the translation, four for the rotation and three for the
    // scale. The stream holds no padding between them.
    EXPECT_EQ(BlobTest::Write(x, context).size(), 40u);
    HumanPose pose = MakePose();
    EXPECT_EQ(BlobTest::Write(pose, context).size(), 908u);
}

TEST(MuscleClipConstant, PoseReadsBackInBothByteOrders)
{
    motrix::memory::ChainedAllocator allocator;
    motrix::BlobTransferContext context{&allocator};
    HumanPose pose = MakePose();
    const dynamic_array<uint8_t> bytes = BlobTest::Write(pose, context);
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(pose, tree);
    // The bytes alone do not show where one value ends and the next begins, so the type tree
    // supplies the widths to swap by.
    const dynamic_array<uint8_t> swapped = BlobTest::Swapped(tree, bytes);
    for (bool swap : {false, true})
    {
        HumanPose copy;
        // Read returns where it stopped. Comparing that with the full size catches a field skipped
        // at the end, which the value checks could miss.
        EXPECT_EQ(BlobTest::Read(copy, swap ? swapped : bytes, context, swap), bytes.size());
        EXPECT_EQ(copy.m_RootX, pose.m_RootX);
        EXPECT_EQ(copy.m_GoalArray[3].m_WeightT, 4.0f);
        EXPECT_EQ(copy.m_LeftHandPose.m_DoFArray[19], 0.25f);
        EXPECT_EQ(copy.m_RightHandPose.m_Override, 0.75f);
        EXPECT_EQ(copy.m_DoFArray[51], 9.0f);
        EXPECT_EQ(copy.m_TDoFArray[6], pose.m_TDoFArray[6]);
    }
}

// Builds a stream with five goals where the pose has room for four. The extra one must be
// consumed, or all that follows it would be read 64 bytes too early.
TEST(MuscleClipConstant, FifthStoredGoalIsReadPast)
{
    motrix::memory::ChainedAllocator allocator;
    motrix::BlobTransferContext context{&allocator};
    HumanPose pose = MakePose();
    dynamic_array<uint8_t> bytes = BlobTest::Write(pose, context);
    // Root xform 40, look-at position 12 and weight 16: the goal count, then 4 goals of 64 bytes.
    const size_t countPosition = 68;
    // 68 + 4 for the count + 256 for the goals = 328, the offset at which the extra goal is
    // inserted.
    const size_t goalsEnd = countPosition + 4 + 4 * 64;
    int32_t count = 5;
    // Changes the stored count from 4 to 5 in the machine's own byte order, which is why both
    // reads below run without swapping.
    std::memcpy(bytes.data() + countPosition, &count, 4);
    dynamic_array<uint8_t> withFifth(kMemTest);
    withFifth.assign(bytes.begin(), bytes.begin() + goalsEnd);
    for (int i = 0; i < 64; ++i)
        withFifth.push_back(0xEE);
    // Appends the rest of the pose unchanged behind the filler, which makes the stream 908 + 64 =
    // 972 bytes long.
    for (size_t i = goalsEnd; i < bytes.size(); ++i)
        withFifth.push_back(bytes[i]);

    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(pose, tree);
    for (int kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind);
        HumanPose copy;
        // Kind 0 is the plain reader and kind 1 the converting one; both have to step over the
        // extra goal. The hand values checked below lie behind it, so they would come out as
        // filler or shifted otherwise.
        const size_t end = kind == 0 ? BlobTest::Read(copy, withFifth, context, false)
                                     : BlobTest::ReadConverting(copy, tree, withFifth, context, false);
        EXPECT_EQ(end, withFifth.size());
        EXPECT_EQ(copy.m_GoalArray[3].m_WeightT, 4.0f);
        EXPECT_EQ(copy.m_LeftHandPose.m_DoFArray[19], 0.25f);
        EXPECT_EQ(copy.m_LeftHandPose.m_Grab, 0.5f);
        EXPECT_EQ(copy.m_TDoFArray[6], pose.m_TDoFArray[6]);
    }
}

// Several defaults are not zero: the index entries are -1, and stop time, scale and the rotation's
// w are 1. Zeroed memory is therefore no substitute for a constructed constant.
TEST(MuscleClipConstant, NewConstantValues)
{
    ClipMuscleConstant constant;
    EXPECT_EQ(constant.m_StopTime, 1.0f);
    EXPECT_EQ(constant.m_IndexArray[0], -1);
    EXPECT_EQ(constant.m_IndexArray[154], -1);
    EXPECT_TRUE(constant.m_StartAtOrigin);
    EXPECT_TRUE(constant.m_KeepOriginalPositionY);
    EXPECT_FALSE(constant.m_LoopTime);
    EXPECT_EQ(constant.m_StartX.q.w, 1.0f);
    EXPECT_EQ(constant.m_StartX.s.y, 1.0f);
    EXPECT_TRUE(constant.m_Clip.IsNull());
}

TEST(MuscleClipConstant, WrittenConstantHoldsAClipAndBindingAndReadsBack)
{
    motrix::memory::ChainedAllocator allocator;
    motrix::BlobTransferContext context{&allocator};
    ClipMuscleConstant* constant = NewConstant(allocator);
    constant->m_StopTime = 2.5f;
    constant->m_IndexArray[3] = 17;
    constant->m_LoopBlend = true;
    const dynamic_array<uint8_t> bytes = BlobTest::Write(*constant, context);
    // The clip pointer of a new constant is null, so writing has filled it in, and the binding
    // below it too. Both checks are fatal because later lines rely on these pointers.
    ASSERT_NE(constant->m_Clip.Get(), nullptr);
    ASSERT_NE(constant->m_Clip->m_Binding.Get(), nullptr);

    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(*constant, tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    const dynamic_array<uint8_t> swapped = BlobTest::Swapped(tree, bytes);
    // The low bit chooses swapped bytes and the upper half the converting reader: 0 is plain, 1
    // plain swapped, 2 converting, 3 converting swapped.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        // The copy gets an allocator of its own, so it shares no blob memory with the original.
        motrix::memory::ChainedAllocator readAllocator;
        motrix::BlobTransferContext readContext{&readAllocator};
        ClipMuscleConstant* copy = NewConstant(readAllocator);
        const bool swap = (kind & 1) != 0;
        const size_t end =
            kind < 2 ? BlobTest::Read(*copy, swap ? swapped : bytes, readContext, swap)
                     : BlobTest::ReadConverting(*copy, tree, swap ? swapped : bytes, readContext, swap);
        // The converting reader stops at the last field; the alignment after it is the caller's.
        EXPECT_EQ((end + 3) & ~size_t(3), bytes.size());
        EXPECT_EQ(copy->m_StopTime, 2.5f);
        EXPECT_EQ(copy->m_IndexArray[3], 17);
        EXPECT_EQ(copy->m_IndexArray[4], -1);
        EXPECT_TRUE(copy->m_LoopBlend);
        EXPECT_FALSE(copy->m_LoopTime);
        EXPECT_NE(copy->m_Clip.Get(), nullptr);
        // Writing the copy again and comparing bytes covers the fields not checked one by one. The
        // sizes are compared first, fatally, because memcmp reads that many bytes from both.
        const dynamic_array<uint8_t> again = BlobTest::Write(*copy, readContext);
        ASSERT_EQ(again.size(), bytes.size());
        EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0);
    }
}

TEST(MuscleClipConstant, VersionOneTakesLoopTimeFromLoopBlend)
{
    motrix::memory::ChainedAllocator allocator;
    motrix::BlobTransferContext context{&allocator};
    ClipMuscleConstant* constant = NewConstant(allocator);
    constant->m_LoopBlend = true;
    // The two flags must differ here, or the source of the value read back could not be told.
    constant->m_LoopTime = false;
    const dynamic_array<uint8_t> bytes = BlobTest::Write(*constant, context);
    for (int16_t version : {1, 2})
    {
        SCOPED_TRACE(version);
        TypeTree tree(kMemTest);
        TransferTest::GenerateTypeTree(*constant, tree);
        // Only the version in the tree changes; the bytes are the same in both rounds. With 1 the
        // converting reader takes loop time from loop blend, giving true; with 2 it keeps the
        // stored false.
        tree.GetNode(0).m_Version = version;
        ClipMuscleConstant* copy = NewConstant(allocator);
        BlobTest::ReadConverting(*copy, tree, bytes, context, false);
        EXPECT_EQ(copy->m_LoopTime, version == 1);
        // The plain readers take the stream as it is.
        ClipMuscleConstant* plain = NewConstant(allocator);
        // This reader gets no tree and so cannot know the version, which leaves the stored false
        // in place.
        BlobTest::Read(*plain, bytes, context, false);
        EXPECT_FALSE(plain->m_LoopTime);
    }
}
