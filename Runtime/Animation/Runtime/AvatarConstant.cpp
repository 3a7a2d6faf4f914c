/*
 * Reads and writes the avatar constant and the human, hand, handle and collider records below it,
 * and brings data of older versions up to the current layout. AvatarConstant::Transfer first
 * visits all fields, then, when reading, replaces indices that point outside their target with -1,
 * and last, in a converting reader, builds the arrays that older versions did not store. That
 * order matters because the conversion steps index skeletons through the arrays just checked. New
 * memory comes from the allocator of the transfer context, and failures are reported through a
 * flag in that context. RebuildHumanSkeletonIndexArray works outside the transfer, with an
 * allocator given by its caller.
 */
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include <new>
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/MathTypesTransfer.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"

namespace motrix
{
// Relative weights that add up to 82.5; the Human constructor turns them into fractions of the
// whole. The last three slots weigh nothing.
const float kHumanBoneDefaultMass[kHumanBoneSlots] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f,
                                                      24.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f,
                                                      1.5f,  0.5f,  0.5f,  0.2f, 0.2f, 0.0f, 0.0f, 0.0f};

// -1 stands for "no bone"; zero would name the first node.
Hand::Hand()
{
    for (int32_t& index : m_HandBoneIndex)
        index = -1;
}

// Starts with no bones and no colliders assigned, and with masses scaled to sum to 1 up to
// rounding: slot 0 gets 12 / 82.5, about 0.145.
Human::Human()
{
    float sum = 0.0f;
    for (float mass : kHumanBoneDefaultMass)
        sum += mass;
    for (uint32_t i = 0; i < kHumanBoneSlots; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_HumanBoneMass[i] = kHumanBoneDefaultMass[i] / sum;
        m_ColliderIndex[i] = -1;
    }
}

template <class TransferFunction> void Hand::Transfer(TransferFunction& transfer)
{
    TransferStaticVector(transfer, m_HandBoneIndex, "m_HandBoneIndex");
}

template <class TransferFunction> void Handle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
    transfer.Transfer(m_ID, "m_ID");
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_XMotionType, "m_XMotionType");
    transfer.Transfer(m_YMotionType, "m_YMotionType");
    transfer.Transfer(m_ZMotionType, "m_ZMotionType");
    transfer.Transfer(m_MinLimitX, "m_MinLimitX");
    transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
    transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
    transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
}

// The order of these calls is the field order in the stream, so moving, adding or dropping one
// changes the stored layout.
template <class TransferFunction> void Human::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    TransferConstantPtr(transfer, m_Skeleton, "m_Skeleton");
    TransferConstantPtr(transfer, m_SkeletonPose, "m_SkeletonPose");
    TransferConstantPtr(transfer, m_LeftHand, "m_LeftHand");
    TransferConstantPtr(transfer, m_RightHand, "m_RightHand");
    // Count and pointer are passed together because the array is meaningless without its length;
    // the same holds for the colliders.
    TransferConstantArray(transfer, m_HandlesCount, m_Handles, "m_Handles", 16);
    TransferConstantArray(transfer, m_ColliderCount, m_ColliderArray, "m_ColliderArray", 16);
    TransferStaticVector(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
    TransferStaticVector(transfer, m_HumanBoneMass, "m_HumanBoneMass");
    TransferStaticVector(transfer, m_ColliderIndex, "m_ColliderIndex");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    transfer.Transfer(m_HasTDoF, "m_HasTDoF");
    // The record ends in the m_Has flags, so the stream is realigned before whatever the enclosing
    // transfer visits next.
    transfer.Align();
}

namespace
{
// The trailing `()` value-initializes the elements, so integers start at 0. The null test has to
// come before the placement new, which must not be given a null address.
template <class T> T* NewElements(memory::Allocator& allocator, uint32_t count)
{
    void* memory = allocator.Allocate(sizeof(T) * size_t(count), alignof(T));
    return memory == nullptr ? nullptr : new (memory) T[count]();
}

// Version 1 stored no root-motion skeleton: a generic character with a root-motion bone evaluates
// root motion on a copy of its avatar skeleton and pose, node for node.
bool AddRootMotionSkeleton(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    // Nothing to copy is success, not failure: false would make the caller flag a failed
    // allocation.
    if (skeleton == nullptr)
        return true;
    const uint32_t count = skeleton->m_Count;
    Skeleton* rootSkeleton = AllocateSkeleton(count, skeleton->m_AxesCount, allocator);
    SkeletonPose* rootPose = CreateSkeletonPose(count, allocator);
    // An avatar skeleton without nodes leaves this null on purpose, so the test below treats null
    // as a failure only when there are nodes.
    int32_t* indices = count != 0 ? NewElements<int32_t>(allocator, count) : nullptr;
    SK_REFUSE_IF(rootSkeleton == nullptr || rootPose == nullptr || (count != 0 && indices == nullptr), false,
                 "Avatar constant: no memory for the root-motion skeleton of %u nodes", count);
    // The constant is touched only after all three allocations succeeded, so a failure leaves no
    // half-built root-motion data in it.
    avatar.m_RootMotionSkeleton.Set(rootSkeleton);
    avatar.m_RootMotionSkeletonPose.Set(rootPose);
    avatar.m_RootMotionSkeletonIndexArray.Set(indices);
    CopySkeletonData(*skeleton, *rootSkeleton);
    // Without an avatar pose the new pose stays as CreateSkeletonPose made it.
    if (pose != nullptr)
        CopySkeletonPose(*pose, *rootPose);
    // The copy has the same nodes in the same order, so the map is the identity: three nodes give
    // 0, 1, 2.
    for (uint32_t i = 0; i < count; ++i)
        indices[i] = int32_t(i);
    avatar.m_RootMotionSkeletonIndexCount = count;
    return true;
}

// Version 2 and older stored no reverse human index array.
bool AddHumanReverseIndexArray(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Human* human = avatar.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    // Without a human skeleton with nodes, or without an avatar skeleton, there is nothing to
    // reverse, and the constant is left as it was read.
    if (humanSkeleton == nullptr || humanSkeleton->m_Count == 0 || avatarSkeleton == nullptr)
        return true;
    // The map is built from one forward index per human node, so a shorter or absent forward array
    // is refused before it is read.
    SK_REFUSE_IF(avatar.m_HumanSkeletonIndexCount < humanSkeleton->m_Count ||
                     avatar.m_HumanSkeletonIndexArray.IsNull(),
                 false, "Avatar constant: %u human skeleton indices for %u human nodes",
                 avatar.m_HumanSkeletonIndexCount, humanSkeleton->m_Count);
    // Every entry names an avatar node or is -1 (KeepIndicesInRange ran first).
    const int32_t* indices = avatar.m_HumanSkeletonIndexArray.Get();
    // The reverse array has one entry per avatar node, while the forward array has one per human
    // node.
    const uint32_t count = avatarSkeleton->m_Count;
    int32_t* reverse = count != 0 ? NewElements<int32_t>(allocator, count) : nullptr;
    SK_REFUSE_IF(count != 0 && reverse == nullptr, false,
                 "Avatar constant: no memory for the reverse human index array of %u nodes", count);
    avatar.m_HumanSkeletonReverseIndexArray.Set(reverse);
    BuildReverseIndexMap(reverse, indices, *humanSkeleton, *avatarSkeleton);
    avatar.m_HumanSkeletonReverseIndexCount = count;
    return true;
}
// An absent skeleton counts as zero nodes. As a limit, zero turns every index into -1, which is
// right when there is nothing to index.
uint32_t NodeCount(const Skeleton* skeleton)
{
    return skeleton != nullptr ? skeleton->m_Count : 0;
}

// Sets entries outside [-1, limit) to -1, with one logged refusal per array.
void KeepIndicesBelow(int32_t* indices, uint32_t count, uint32_t limit, const char* what, const char* range)
{
    if (indices == nullptr)
        return;
    uint32_t outside = 0;
    // The limit is widened to 64 bits so that the comparison stays signed and a large unsigned
    // limit does not turn negative. With a limit of 10, -1 and 9 stay, while -2 and 10 become -1.
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] < -1 || indices[i] >= int64_t(limit))
        {
            indices[i] = -1;
            ++outside;
        }
    // Reported once with a total, so a badly damaged array does not flood the log.
    if (outside != 0)
        ReportRefusal(__FILE__, __LINE__, 0,
                      "Avatar constant: %u entries of %s lie outside the %u %s; set to -1", outside, what,
                      limit, range);
}

// A read constant keeps only indices that name what they index: every user can then index the
// skeletons, the bones and the colliders through them without a check of its own.
void KeepIndicesInRange(AvatarConstant& avatar)
{
    const uint32_t avatarNodes = NodeCount(avatar.m_AvatarSkeleton.Get());
    Human* human = avatar.m_Human.Get();
    const uint32_t humanNodes = human != nullptr ? NodeCount(human->m_Skeleton.Get()) : 0;
    // The same rule as in KeepIndicesBelow, written out for a single field so that the message can
    // show the rejected value.
    if (avatar.m_RootMotionBoneIndex < -1 || avatar.m_RootMotionBoneIndex >= int64_t(avatarNodes))
    {
        ReportRefusal(__FILE__, __LINE__, 0,
                      "Avatar constant: the root-motion bone %d lies outside the %u avatar nodes; set to -1",
                      avatar.m_RootMotionBoneIndex, avatarNodes);
        avatar.m_RootMotionBoneIndex = -1;
    }
    KeepIndicesBelow(avatar.m_HumanSkeletonIndexArray.Get(), avatar.m_HumanSkeletonIndexCount, avatarNodes,
                     "m_HumanSkeletonIndexArray", "avatar nodes");
    KeepIndicesBelow(avatar.m_HumanSkeletonReverseIndexArray.Get(), avatar.m_HumanSkeletonReverseIndexCount,
                     humanNodes, "m_HumanSkeletonReverseIndexArray", "human nodes");
    KeepIndicesBelow(avatar.m_RootMotionSkeletonIndexArray.Get(), avatar.m_RootMotionSkeletonIndexCount,
                     avatarNodes, "m_RootMotionSkeletonIndexArray", "avatar nodes");
    // The remaining index arrays belong to the human, which a constant may lack.
    if (human == nullptr)
        return;
    KeepIndicesBelow(human->m_HumanBoneIndex, kHumanBoneSlots, humanNodes, "m_HumanBoneIndex", "human nodes");
    // The stored collider count is trusted only if the array exists; otherwise the limit is 0 and
    // every collider index becomes -1.
    KeepIndicesBelow(human->m_ColliderIndex, kHumanBoneSlots,
                     human->m_ColliderArray.IsNull() ? 0 : human->m_ColliderCount, "m_ColliderIndex",
                     "colliders");
    for (Hand* hand : {human->m_LeftHand.Get(), human->m_RightHand.Get()})
        if (hand != nullptr)
            KeepIndicesBelow(hand->m_HandBoneIndex, kHandBoneSlots, humanNodes, "m_HandBoneIndex",
                             "human nodes");
}
} // namespace

template <class TransferFunction> void AvatarConstant::Transfer(TransferFunction& transfer)
{
    // Raise this number when the layout changes, and add a matching step to the conversions at the
    // end for data stored before.
    transfer.SetVersion(3);
    TransferConstantPtr(transfer, m_AvatarSkeleton, "m_AvatarSkeleton");
    TransferConstantPtr(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    TransferConstantPtr(transfer, m_DefaultPose, "m_DefaultPose");
    TransferConstantArray(transfer, m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
    TransferConstantPtr(transfer, m_Human, "m_Human", 16);
    TransferConstantArray(transfer, m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray,
                          "m_HumanSkeletonIndexArray");
    TransferConstantArray(transfer, m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray,
                          "m_HumanSkeletonReverseIndexArray");
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferConstantPtr(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton");
    TransferConstantPtr(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    TransferConstantArray(transfer, m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray,
                          "m_RootMotionSkeletonIndexArray");
    transfer.Align();
    // Must stay ahead of the conversions: AddHumanReverseIndexArray relies on every forward index
    // being -1 or a valid avatar node. When writing, the indices go out unchanged.
    if constexpr (TransferFunction::IsReading())
        KeepIndicesInRange(*this);
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // The added arrays must live in the same blob memory as the rest, so without a context or
        // its allocator the constant stays as it was read.
        BlobTransferContext* context = GetBlobContext(transfer);
        if (context == nullptr || context->allocator == nullptr)
            return;
        // The bone index was already range-checked, so a stored bone outside the skeleton is now
        // -1 and gets no root-motion skeleton. Transfer returns nothing, hence the flag in the
        // context.
        if (transfer.IsStoredVersionAtMost(1) && m_RootMotionBoneIndex != -1 &&
            !AddRootMotionSkeleton(*this, *context->allocator))
            context->allocationFailed = true;
        // Data of version 1 passes through both steps. The flag is also set when the forward
        // indices are too few, not only when memory runs out.
        if (transfer.IsStoredVersionAtMost(2) && !AddHumanReverseIndexArray(*this, *context->allocator))
            context->allocationFailed = true;
    }
}

// Lets data that uses the shorter names load into the current fields. The renames are tied to the
// type name, so the m_Skeleton and m_SkeletonPose fields of Human keep their own meaning.
void RegisterAvatarConstantFieldRenames()
{
    RegisterAllowedFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowedFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

// Makes the forward array match the human skeleton, one avatar node index per human node. Returns
// true when nothing had to be done and false only when memory runs out, in which case the constant
// is unchanged.
bool RebuildHumanSkeletonIndexArray(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Human* human = avatar.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    // Only the counts are compared: an array of the right length is kept without looking at its
    // entries.
    if (humanSkeleton == nullptr || humanSkeleton->m_Count == 0 ||
        humanSkeleton->m_Count == avatar.m_HumanSkeletonIndexCount)
        return true;
    const uint32_t count = humanSkeleton->m_Count;
    int32_t* indices = NewElements<int32_t>(allocator, count);
    SK_REFUSE_IF(indices == nullptr, false, "Avatar constant: no memory for the human index array of %u nodes",
                 count);
    avatar.m_HumanSkeletonIndexArray.Set(indices);
    avatar.m_HumanSkeletonIndexCount = count;
    // With no avatar skeleton to search, every human node is marked as having no counterpart, so
    // the array still has its full length.
    if (avatarSkeleton != nullptr)
        BuildSkeletonIndexMap(indices, *humanSkeleton, *avatarSkeleton);
    else
        for (uint32_t i = 0; i < count; ++i)
            indices[i] = -1;
    return true;
}
} // namespace motrix

// The Transfer bodies are templates defined in this source file, so other translation units depend
// on the instantiations made here. The nested records are instantiated through these two.
SK_INSTANTIATE_TRANSFER(motrix::AvatarConstant)
SK_INSTANTIATE_TRANSFER(motrix::Human)
