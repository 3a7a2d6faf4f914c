/*
 * Writes avatar constants to blobs, reads them back and checks the result: a round trip through
 * the plain and the converting reader in both byte orders, the data filled in for older versions,
 * and the indices set to -1 when they lie out of range. A test usually writes a source avatar to
 * bytes, takes a type tree from it and reads into an empty avatar from NewAvatar. StoredAvatar
 * imitates older data by changing the tree and leaving the bytes alone. What is read lives in the
 * allocator named by the BlobTransferContext, which therefore has to outlive the avatar.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/LogCapture.h"

using namespace motrix;

namespace
{
// Constructs the avatar in memory of the given allocator, aligned to 16 bytes. The tests don't
// delete it, so the pointer is good for as long as the allocator keeps that memory.
AvatarConstant* NewAvatar(memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
}

// The stored node of `name` whose parent is the root (first match).
size_t FindField(const TypeTree& tree, const char* name)
{
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).m_Depth == 1 && std::strcmp(tree.GetName(i), name) == 0)
            return i;
    // ADD_FAILURE marks the test as failed but lets it run on, so a valid index has to be
    // returned; 0 is the root node.
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// Stored data of an avatar as an older version wrote it: the tree's version set, the named
// fields renamed so that the reader does not find them.
struct StoredAvatar
{
    // The bytes stay as the current writer made them, including the data of renamed fields. The
    // tree alone decides what the reader makes of them.
    dynamic_array<uint8_t> bytes{kMemTest};
    TypeTree tree{kMemTest};

    StoredAvatar(AvatarConstant& avatar, BlobTransferContext& context, int16_t version,
                 std::initializer_list<const char*> absent)
    {
        // Bytes and tree come from the same avatar, so that the tree describes exactly these bytes
        // until the names are changed.
        bytes = BlobTest::Write(avatar, context);
        TransferTest::GenerateTypeTree(avatar, tree);
        tree.GetNode(0).m_Version = version;
        // A field is renamed and not removed: its node still tells the reader how many bytes to
        // step over, so the fields after it are found at the right place.
        for (const char* name : absent)
            tree.SetName(FindField(tree, name), "m_Unknown");
    }
    // The avatar itself comes from allocator and the data it points to from context, so callers
    // pass a context that names the same allocator. The bytes are in native order, hence no swap.
    AvatarConstant* Read(memory::ChainedAllocator& allocator, BlobTransferContext& context) const
    {
        AvatarConstant* avatar = NewAvatar(allocator);
        BlobTest::ReadConverting(*avatar, tree, bytes, context, false);
        return avatar;
    }
};

// A generic avatar of five nodes with a pose and a root-motion bone.
AvatarConstant* MakeGenericAvatar(memory::ChainedAllocator& allocator, int32_t rootMotionBone)
{
    auto rig = AnimationTest::MakeGenericRig(5, 11);
    AvatarConstant* avatar = NewAvatar(allocator);
    // The rig is local to this function, so its skeleton and pose are copied into memory of the
    // allocator, which the returned avatar may point to. No human is set, which is what makes the
    // avatar generic.
    Skeleton* skeleton = AllocateSkeleton(5, 0, allocator);
    CopySkeletonData(*rig->skeleton, *skeleton);
    SkeletonPose* pose = CreateSkeletonPose(5, allocator);
    CopySkeletonPose(*rig->local, *pose);
    avatar->m_AvatarSkeleton.Set(skeleton);
    avatar->m_AvatarSkeletonPose.Set(pose);
    avatar->m_RootMotionBoneIndex = rootMotionBone;
    return avatar;
}

// The three fields that version 1 data lacks; the tests hide them by name to see whether the
// reader fills them in.
const char* const kRootMotionFields[] = {"m_RootMotionSkeleton", "m_RootMotionSkeletonPose",
                                         "m_RootMotionSkeletonIndexArray"};
} // namespace

TEST(AvatarConstant, DefaultHumanHasNormalisedMassesAndNoBones)
{
    const Human human;
    float sum = 0.0f;
    for (float mass : human.m_HumanBoneMass)
        sum += mass;
    // The masses are weights divided by 82.5, for example 12 / 82.5 = 0.1455 for the hips.
    // Rounding adds up over the sum, hence the tolerance.
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kHumanHips], 12.0f / 82.5f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kHumanChest], 24.0f / 82.5f);
    EXPECT_EQ(human.m_HumanBoneMass[kHumanLeftEye], 0.0f);
    EXPECT_EQ(human.m_HumanBoneMass[kHumanRightEye], 0.0f);
    EXPECT_EQ(human.m_HumanBoneMass[kHumanJaw], 0.0f);
    // Ties the bone constants to the name table: if the order of one changes without the other,
    // the masses above belong to the wrong bones.
    EXPECT_STREQ(GetBoneName(kHumanHips), "Hips");
    EXPECT_STREQ(GetBoneName(kHumanChest), "Chest");
    EXPECT_EQ(human.m_HumanBoneIndex[23], -1);
    EXPECT_EQ(human.m_ColliderIndex[0], -1);
    EXPECT_EQ(human.m_ArmStretch, 0.05f);
    EXPECT_EQ(human.m_RootX.q.w, 1.0f);
    const Hand hand;
    for (int32_t index : hand.m_HandBoneIndex)
        EXPECT_EQ(index, -1);
    const Handle handle;
    // The parent index is unsigned, so its "none" is the bit pattern of -1.
    EXPECT_EQ(handle.m_ParentHumanIndex, 0xFFFFFFFFu);
    EXPECT_EQ(Collider().m_Type, 1u);
}

TEST(AvatarConstant, HumanoidReadsBackThroughEveryReader)
{
    auto humanoid = AnimationTest::MakeHumanoid();
    AvatarConstant& avatar = *humanoid->avatar;
    // A flag that is false when absent is set to true, so that a reader which loses it is noticed.
    avatar.m_Human->m_HasTDoF = true;
    BlobTransferContext context{&humanoid->allocator};
    const dynamic_array<uint8_t> bytes = BlobTest::Write(avatar, context);
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(avatar, tree);
    // Version 3 is what the current type writes; the tests below lower this number to get the
    // handling of versions 1 and 2.
    EXPECT_EQ(tree.GetNode(0).m_Version, 3);
    const dynamic_array<uint8_t> swapped = BlobTest::Swapped(tree, bytes);
    // Bit 0 of kind selects the swapped bytes, and kinds 2 and 3 use the converting reader: 0 is
    // plain, 1 plain swapped, 2 converting, 3 converting swapped.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        memory::ChainedAllocator allocator;
        BlobTransferContext readContext{&allocator};
        AvatarConstant* copy = NewAvatar(allocator);
        const bool swap = (kind & 1) != 0;
        if (kind < 2)
            BlobTest::Read(*copy, swap ? swapped : bytes, readContext, swap);
        else
            BlobTest::ReadConverting(*copy, tree, swap ? swapped : bytes, readContext, swap);
        EXPECT_FALSE(readContext.allocationFailed);
        // The lines below go through this pointer, so a null ends the test here instead of
        // crashing it.
        ASSERT_NE(copy->m_Human.Get(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy->m_Human.Get()) % 16, 0u);
        EXPECT_EQ(copy->m_Human->m_HumanBoneIndex[kHumanHead], humanoid->avatarNode[kHumanHead]);
        EXPECT_TRUE(copy->m_Human->m_HasTDoF);
        EXPECT_EQ(copy->m_AvatarSkeleton->m_Count, 23u);
        EXPECT_EQ(copy->m_HumanSkeletonReverseIndexCount, 23u);
        // The avatar has 23 nodes and the human 22. Avatar node 22 has no human node, so its
        // reverse entry is -1.
        EXPECT_EQ(copy->m_HumanSkeletonReverseIndexArray[22], -1);
        // Writing the copy again and comparing the bytes covers the fields that are not checked
        // one by one above.
        const dynamic_array<uint8_t> again = BlobTest::Write(*copy, readContext);
        ASSERT_EQ(again.size(), bytes.size());
        EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0);
    }
}

TEST(AvatarConstant, VersionOneGetsARootMotionSkeletonFromTheAvatarSkeleton)
{
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    AvatarConstant* original = MakeGenericAvatar(allocator, 2);
    // The original has a root-motion bone, 2, and an avatar skeleton. From these a version 1 read
    // has to make the root-motion skeleton, its pose and the index array.
    const StoredAvatar stored(*original, context, 1,
                              {kRootMotionFields[0], kRootMotionFields[1], kRootMotionFields[2]});
    AvatarConstant* avatar = stored.Read(allocator, context);
    EXPECT_FALSE(context.allocationFailed);
    const Skeleton* root = avatar->m_RootMotionSkeleton.Get();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->m_Count, 5u);
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(root->m_Node[i].m_ParentId, original->m_AvatarSkeleton->m_Node[i].m_ParentId);
        EXPECT_EQ(root->m_ID[i], original->m_AvatarSkeleton->m_ID[i]);
        EXPECT_EQ(avatar->m_RootMotionSkeletonPose->m_X[i], original->m_AvatarSkeletonPose->m_X[i]);
    }
    // The root-motion skeleton is a full copy of the avatar skeleton, so its index array maps node
    // i to node i.
    ASSERT_EQ(avatar->m_RootMotionSkeletonIndexCount, 5u);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray[size_t(i)], i);
}

TEST(AvatarConstant, OlderVersionsWithoutWhatTheyNeedStayAsStored)
{
    struct Case
    {
        const char* name;
        int16_t version;
        int32_t rootMotionBone;
    };
    // Version 1 without a root-motion bone; version 2 of a generic character (no human); version
    // 3 whatever it lacks.
    for (const Case& c : {Case{"v1 no bone", 1, -1}, Case{"v2 generic", 2, 2}, Case{"v3", 3, 2}})
    {
        SCOPED_TRACE(c.name);
        memory::ChainedAllocator allocator;
        BlobTransferContext context{&allocator};
        AvatarConstant* original = MakeGenericAvatar(allocator, c.rootMotionBone);
        // Hiding the human and the reverse array as well shows that neither is made up: version 2
        // data gets a reverse array just when there is a human, and version 3 data is taken as it
        // stands.
        const StoredAvatar stored(*original, context, c.version,
                                  {kRootMotionFields[0], kRootMotionFields[1], kRootMotionFields[2],
                                   "m_Human", "m_HumanSkeletonReverseIndexArray"});
        AvatarConstant* avatar = stored.Read(allocator, context);
        EXPECT_TRUE(avatar->m_RootMotionSkeleton.IsNull());
        EXPECT_TRUE(avatar->m_RootMotionSkeletonPose.IsNull());
        EXPECT_TRUE(avatar->m_RootMotionSkeletonIndexArray.IsNull());
        // The count has to stay 0 along with the null array, or a loop over the count would read
        // through null.
        EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 0u);
        EXPECT_TRUE(avatar->m_HumanSkeletonReverseIndexArray.IsNull());
    }
}

TEST(AvatarConstant, VersionTwoHumanGetsTheReverseIndexArray)
{
    auto humanoid = AnimationTest::MakeHumanoid();
    BlobTransferContext context{&humanoid->allocator};
    const StoredAvatar stored(*humanoid->avatar, context, 2, {"m_HumanSkeletonReverseIndexArray"});
    memory::ChainedAllocator allocator;
    BlobTransferContext readContext{&allocator};
    AvatarConstant* avatar = stored.Read(allocator, readContext);
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 23u);
    // The reverse array has one entry per avatar node, 23, while the 22 human nodes map to avatar
    // nodes 0 to 21. Entry 22 therefore keeps -1.
    for (uint32_t i = 0; i < 23; ++i)
        EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[i], i < 22 ? int32_t(i) : -1) << i;
}

TEST(AvatarConstant, VersionTwoHumanMappingOutsideTheAvatarIsRefused)
{
    auto humanoid = AnimationTest::MakeHumanoid();
    // Human node 3 now points at avatar node 40 of 23. Used as it is, it would write entry 40 of a
    // reverse array that has 23 entries.
    humanoid->avatar->m_HumanSkeletonIndexArray[3] = 40;
    BlobTransferContext context{&humanoid->allocator};
    const StoredAvatar stored(*humanoid->avatar, context, 2, {"m_HumanSkeletonReverseIndexArray"});
    memory::ChainedAllocator allocator;
    BlobTransferContext readContext{&allocator};
    // The capture has to exist before the read, as the message is logged during it.
    LogCapture log;
    AvatarConstant* avatar = stored.Read(allocator, readContext);
    // A bad index is not a failed read: the entry becomes -1 and the rest of the avatar stays
    // usable.
    EXPECT_FALSE(readContext.allocationFailed);
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[3], -1);
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 23u);
    // With the mapping of human node 3 gone, nothing points at avatar node 3, while its neighbour
    // 4 is still mapped.
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[3], -1);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[4], 4);
    EXPECT_TRUE(log.Contains("Avatar constant: 1 entries of m_HumanSkeletonIndexArray lie outside the 23 "
                             "avatar nodes; set to -1"));
}

TEST(AvatarConstant, ReadIndicesOutsideWhatTheyIndexAreSetToMinusOne)
{
    auto humanoid = AnimationTest::MakeHumanoid();
    AvatarConstant& avatar = *humanoid->avatar;
    Human& human = *avatar.m_Human.Get();
    // Avatar nodes run from 0 to 22 and human nodes from 0 to 21, so 23 here and 22 in the reverse
    // array are each the first value out of range.
    avatar.m_RootMotionBoneIndex = 23;
    avatar.m_HumanSkeletonReverseIndexArray[22] = 22;
    // One entry lies above the range and one below it. Just -1 stands for "no bone", so -2 is
    // refused too, and both count towards the 2 entries in the message.
    human.m_HumanBoneIndex[kHumanJaw] = 30;
    human.m_HumanBoneIndex[kHumanLeftEye] = -2;
    // This avatar has no colliders, so even index 0 is out of range.
    human.m_ColliderIndex[0] = 0;
    // Hand bones index the human nodes, so 22 is one past the last.
    human.m_LeftHand->m_HandBoneIndex[14] = 22;
    BlobTransferContext context{&humanoid->allocator};
    const dynamic_array<uint8_t> bytes = BlobTest::Write(avatar, context);
    memory::ChainedAllocator allocator;
    BlobTransferContext readContext{&allocator};
    AvatarConstant* read = NewAvatar(allocator);
    LogCapture log;
    BlobTest::Read(*read, bytes, readContext, false);
    EXPECT_EQ(read->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(read->m_HumanSkeletonReverseIndexArray[22], -1);
    // The entries next to the refused ones keep their values; a bad entry doesn't discard its
    // array.
    EXPECT_EQ(read->m_HumanSkeletonReverseIndexArray[21], 21);
    EXPECT_EQ(read->m_Human->m_HumanBoneIndex[kHumanJaw], -1);
    EXPECT_EQ(read->m_Human->m_HumanBoneIndex[kHumanLeftEye], -1);
    EXPECT_EQ(read->m_Human->m_HumanBoneIndex[kHumanHead], humanoid->avatarNode[kHumanHead]);
    EXPECT_EQ(read->m_Human->m_ColliderIndex[0], -1);
    EXPECT_EQ(read->m_Human->m_LeftHand->m_HandBoneIndex[14], -1);
    EXPECT_TRUE(
        log.Contains("Avatar constant: the root-motion bone 23 lies outside the 23 avatar nodes; set to -1"));
    EXPECT_TRUE(log.Contains(
        "Avatar constant: 2 entries of m_HumanBoneIndex lie outside the 22 human nodes; set to -1"));
    EXPECT_TRUE(
        log.Contains("Avatar constant: 1 entries of m_ColliderIndex lie outside the 0 colliders; set to -1"));
}

TEST(AvatarConstant, FormerFieldNamesAndAbsentFlags)
{
    // The renames have to be registered before the read, since the tree below carries the former
    // names m_Skeleton and m_SkeletonPose.
    RegisterAvatarConstantFieldRenames();
    auto humanoid = AnimationTest::MakeHumanoid();
    humanoid->avatar->m_Human->m_HasTDoF = true;
    BlobTransferContext context{&humanoid->allocator};
    StoredAvatar stored(*humanoid->avatar, context, 3, {});
    stored.tree.SetName(FindField(stored.tree, "m_AvatarSkeleton"), "m_Skeleton");
    stored.tree.SetName(FindField(stored.tree, "m_AvatarSkeletonPose"), "m_SkeletonPose");
    // m_HasTDoF belongs to the human and is not a direct child of the root, so FindField would
    // miss it; the whole tree is searched instead.
    for (size_t i = 0; i < stored.tree.GetNodeCount(); ++i)
        if (std::strcmp(stored.tree.GetName(i), "m_HasTDoF") == 0)
            stored.tree.SetName(i, "m_Unknown");
    memory::ChainedAllocator allocator;
    BlobTransferContext readContext{&allocator};
    AvatarConstant* avatar = stored.Read(allocator, readContext);
    ASSERT_NE(avatar->m_AvatarSkeleton.Get(), nullptr);
    EXPECT_EQ(avatar->m_AvatarSkeleton->m_Count, 23u);
    ASSERT_NE(avatar->m_AvatarSkeletonPose.Get(), nullptr);
    EXPECT_EQ(avatar->m_AvatarSkeletonPose->m_Count, 23u);
    // The source wrote true. The reader finds no field of that name, so the flag keeps its
    // default.
    EXPECT_FALSE(avatar->m_Human->m_HasTDoF);
}

TEST(AvatarConstant, HumanIndexArrayIsRebuiltWhenItsCountDiffers)
{
    auto humanoid = AnimationTest::MakeHumanoid();
    AvatarConstant& avatar = *humanoid->avatar;
    // Count and pointer are cleared together. The count 0 then differs from the 22 nodes of the
    // human skeleton, which is what triggers the rebuild.
    avatar.m_HumanSkeletonIndexCount = 0;
    avatar.m_HumanSkeletonIndexArray.Set(nullptr);
    ASSERT_TRUE(RebuildHumanSkeletonIndexArray(avatar, humanoid->allocator));
    ASSERT_EQ(avatar.m_HumanSkeletonIndexCount, 22u);
    EXPECT_EQ(avatar.m_HumanSkeletonIndexArray[21], 21);
    // Equal counts keep the array.
    const int32_t* kept = avatar.m_HumanSkeletonIndexArray.Get();
    ASSERT_TRUE(RebuildHumanSkeletonIndexArray(avatar, humanoid->allocator));
    // The same address shows that the second call allocated nothing new.
    EXPECT_EQ(avatar.m_HumanSkeletonIndexArray.Get(), kept);
}

// The writer's output of a humanoid and of a generic avatar with a root-motion bone in the modes
// of the avatar constant reader fuzz target (a leading mode byte: 0 plain, 1 the other byte order,
// 2 the converting reader with the constant's own tree, 6 and 10 the same tree claiming versions 1
// and 2). With SKARROW_WRITE_AVATAR_FUZZ_SEEDS set to a folder the seeds are written there.
TEST(AvatarConstant, TheWritersOutputReadsBackInEveryModeOfTheFuzzTarget)
{
    const char* folder = std::getenv("SKARROW_WRITE_AVATAR_FUZZ_SEEDS");
    auto humanoid = AnimationTest::MakeHumanoid();
    memory::ChainedAllocator genericAllocator;
    AvatarConstant* generic = MakeGenericAvatar(genericAllocator, 2);
    struct Source
    {
        const char* name;
        AvatarConstant* avatar;
        memory::ChainedAllocator* allocator;
    };
    for (const Source& source : {Source{"humanoid", humanoid->avatar, &humanoid->allocator},
                                 Source{"generic", generic, &genericAllocator}})
    {
        BlobTransferContext context{source.allocator};
        const dynamic_array<uint8_t> bytes = BlobTest::Write(*source.avatar, context);
        TypeTree tree(kMemTest);
        TransferTest::GenerateTypeTree(*source.avatar, tree);
        const dynamic_array<uint8_t> swapped = BlobTest::Swapped(tree, bytes);
        for (int mode : {0, 1, 2, 6, 10})
        {
            SCOPED_TRACE(testing::Message() << source.name << " " << mode);
            memory::ChainedAllocator allocator;
            BlobTransferContext readContext{&allocator};
            AvatarConstant* read = NewAvatar(allocator);
            LogCapture log;
            // Mode 1 alone takes the swapped bytes; the converting modes read native ones.
            const dynamic_array<uint8_t>& input = mode == 1 ? swapped : bytes;
            if (mode >= 2)
            {
                TypeTree stored(kMemTest);
                // The tree is taken from the avatar that is still empty and yet has to fit the
                // bytes of the source, so it must depend on the type and not on the data.
                TransferTest::GenerateTypeTree(*read, stored);
                // The bits above the lowest two hold the version: 6 >> 2 = 1 and 10 >> 2 = 2. Mode
                // 2 would give 0, so it keeps the version of the generated tree.
                if (mode != 2)
                    stored.GetNode(0).m_Version = int16_t(mode >> 2);
                BlobTest::ReadConverting(*read, stored, input, readContext, false);
            }
            else
                BlobTest::Read(*read, input, readContext, mode == 1);
            // The text after << is evaluated just when the check fails, and then there is at least
            // one message, so the access to element 0 is valid.
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
            EXPECT_FALSE(readContext.allocationFailed);
            EXPECT_EQ(read->m_AvatarSkeleton->m_Count, source.avatar->m_AvatarSkeleton->m_Count);
            // An unset and an empty variable both mean that no files are written. The folder must
            // already exist, as fopen doesn't create it.
            if (folder != nullptr && *folder != 0)
            {
                const std::string path =
                    std::string(folder) + "/" + source.name + "-mode" + std::to_string(mode) + ".bin";
                // Binary mode keeps Windows from turning newline bytes of the blob into two bytes.
                FILE* file = std::fopen(path.c_str(), "wb");
                ASSERT_NE(file, nullptr) << path;
                // The mode goes first as a single byte and the input follows unchanged, for
                // example in humanoid-mode6.bin.
                const uint8_t modeByte = uint8_t(mode);
                std::fwrite(&modeByte, 1, 1, file);
                std::fwrite(input.data(), 1, input.size(), file);
                std::fclose(file);
            }
        }
    }
}

TEST(AvatarConstant, HumanoidWithFingersMapsItsHandBones)
{
    auto humanoid = AnimationTest::MakeHumanoid(3, true);
    const AvatarConstant& avatar = *humanoid->avatar;
    // Fifteen finger bones on each of two hands add 30 nodes: 23 + 30 = 53 in the avatar and 22 +
    // 30 = 52 in the human.
    ASSERT_EQ(avatar.m_AvatarSkeleton->m_Count, 53u);
    const Human& human = *avatar.m_Human.Get();
    EXPECT_EQ(human.m_Skeleton->m_Count, 52u);
    EXPECT_TRUE(human.m_HasLeftHand);
    // A hand lists three phalanges per finger from the thumb on: entry 0 is the first of the
    // thumb, and entry 14 = 4 * 3 + 2 the last of the little finger.
    const int32_t thumb = human.m_LeftHand->m_HandBoneIndex[0];
    const int32_t littleTip = human.m_RightHand->m_HandBoneIndex[14];
    EXPECT_EQ(humanoid->builder.GetName(thumb), "Left Thumb Proximal");
    EXPECT_EQ(humanoid->builder.GetName(littleTip), "Right Little Distal");
    // The phalanges of a finger are neighbours in the skeleton, parent first, so the parent of the
    // tip is the node just before it.
    EXPECT_EQ(human.m_Skeleton->m_Node[littleTip].m_ParentId, littleTip - 1);
    EXPECT_NE(human.m_Skeleton->m_Node[littleTip].m_AxesId, -1);
    // Human and avatar nodes have the same numbers here, which is why the index of a hand bone
    // also serves to ask the builder for its name.
    EXPECT_EQ(avatar.m_HumanSkeletonIndexArray[size_t(littleTip)], littleTip);
    // The stored form reads back without a refusal.
    BlobTransferContext context{&humanoid->allocator};
    const dynamic_array<uint8_t> bytes = BlobTest::Write(*humanoid->avatar, context);
    memory::ChainedAllocator allocator;
    BlobTransferContext readContext{&allocator};
    AvatarConstant* read = NewAvatar(allocator);
    LogCapture log;
    BlobTest::Read(*read, bytes, readContext, false);
    // An index out of range would have been logged, so an empty log means that the finger entries
    // were accepted as written.
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(read->m_Human->m_RightHand->m_HandBoneIndex[14], littleTip);
}
