// Reads arbitrary bytes as an avatar constant (first byte: mode; bit 0 the other byte order, bit 1
// the converting reader against the constant's own type tree, bits 2-3 with bit 1 the stored
// version that tree claims: 1, 2 or 3, so that the upgrades of versions 1 and 2 run). A read
// constant must keep every array of its skeletons and poses inside its allocator; the pose
// operations then run over each skeleton on poses of its node count, and the constant must write
// and read back the same bytes.
// Seeds: Fuzz/Seeds/AvatarConstantReaderFuzzer, written by the avatar constant tests
// (SKARROW_WRITE_AVATAR_FUZZ_SEEDS).
#include <cstdint>
#include <cstring>
#include <new>
#include "Fuzz/BlobConstantFuzzing.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"

namespace
{
using fuzzing::Check;
using fuzzing::CheckArray;
using fuzzing::InAllocator;
using namespace motrix;

void CheckSkeleton(memory::ChainedAllocator& allocator, const Skeleton* skeleton)
{
    if (skeleton == nullptr)
        return;
    CheckArray(allocator, skeleton->m_Node, skeleton->m_Count);
    CheckArray(allocator, skeleton->m_ID, skeleton->m_Count);
    CheckArray(allocator, skeleton->m_AxesArray, skeleton->m_AxesCount);
    if (skeleton->m_Count == 0 || skeleton->m_Count > 4096)
        return;
    memory::ChainedAllocator scratch;
    SkeletonPose* local = CreateSkeletonPose(skeleton->m_Count, scratch);
    SkeletonPose* global = CreateSkeletonPose(skeleton->m_Count, scratch);
    ComputeGlobalPose(*skeleton, *local, *global);
    const int32_t last = int32_t(skeleton->m_Count - 1);
    ComputeLocalPoseChain(*skeleton, *global, *local, last, 0);
    ComputeGlobalPoseChain(*skeleton, *local, *global, last, 0);
    for (int32_t node = 0; node <= last; ++node)
        AxesToRotation(*skeleton, *local, RotationToAxes(*skeleton, *local, node), node);
}

void CheckPose(memory::ChainedAllocator& allocator, const SkeletonPose* pose)
{
    if (pose != nullptr)
        CheckArray(allocator, pose->m_X, pose->m_Count);
}

void CheckInvariants(memory::ChainedAllocator& allocator, const AvatarConstant& avatar)
{
    CheckSkeleton(allocator, avatar.m_AvatarSkeleton.Get());
    CheckSkeleton(allocator, avatar.m_RootMotionSkeleton.Get());
    CheckPose(allocator, avatar.m_AvatarSkeletonPose.Get());
    CheckPose(allocator, avatar.m_DefaultPose.Get());
    CheckPose(allocator, avatar.m_RootMotionSkeletonPose.Get());
    CheckArray(allocator, avatar.m_SkeletonNameIDArray, avatar.m_SkeletonNameIDCount);
    CheckArray(allocator, avatar.m_HumanSkeletonIndexArray, avatar.m_HumanSkeletonIndexCount);
    CheckArray(allocator, avatar.m_HumanSkeletonReverseIndexArray, avatar.m_HumanSkeletonReverseIndexCount);
    CheckArray(allocator, avatar.m_RootMotionSkeletonIndexArray, avatar.m_RootMotionSkeletonIndexCount);
    if (const Human* human = avatar.m_Human.Get())
    {
        Check(InAllocator(allocator, human, sizeof(Human)));
        CheckSkeleton(allocator, human->m_Skeleton.Get());
        CheckPose(allocator, human->m_SkeletonPose.Get());
        CheckArray(allocator, human->m_Handles, human->m_HandlesCount);
        CheckArray(allocator, human->m_ColliderArray, human->m_ColliderCount);
    }
}

void SetRootVersion(TypeTree& tree, int16_t version)
{
    tree.GetNode(0).m_Version = version;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    memory::ChainedAllocator allocator;
    AvatarConstant* avatar =
        fuzzing::ReadBlobConstant<AvatarConstant>(allocator, data + 1, size - 1, data[0], &SetRootVersion);
    CheckInvariants(allocator, *avatar);
    // What the writer writes (after filling null pointers with default targets) reads back and
    // writes the same.
    fuzzing::CheckWritesTheSameAfterReadingBack<AvatarConstant>(fuzzing::WriteBlobConstant(allocator, *avatar));
    return 0;
}
