#pragma once
// The avatar constant: the constant blob of one avatar asset. It holds the skeleton of the whole
// character with its poses and node names, an optional human description that maps the character
// onto 24 human bones and 2 x 15 hand bones, the index arrays between the human and the avatar
// skeletons, and the root-motion data of a generic character.
//
//   motrix::BlobTransferContext context{&avatarAllocator};
//   motrix::ScopedBlobTransfer scope(transfer, context);
//   transfer.Transfer(*avatar, "m_Avatar");            // "AvatarConstant", version 3
//
// Reading older data (converting reader): version 1 with a root-motion bone gets a root-motion
// skeleton, pose and index array copied from the avatar skeleton; version 2 or older with a human
// skeleton gets the reverse human index array. "m_Skeleton" and "m_SkeletonPose" are the former
// names of "m_AvatarSkeleton" and "m_AvatarSkeletonPose" (RegisterAvatarConstantFieldRenames).
// Null offset pointers met by a reader or the writer get default targets from the blob's
// allocator: zeroed skeletons and poses, a default Human (alignment 16), Hands of -1. A read
// constant's indices (root-motion bone, index arrays, human and hand bones, collider indices) each
// name a node of the skeleton, or the collider, they index, or are -1: entries outside are set to
// -1 with a logged refusal.
//
// Human bones 0-23 are those of GetBoneName (AnimatorValueNames.h); a default Human's masses are
// 12, 10, 10, 4, 4, 0.8, 0.8, 2.5, 24, 1, 4, 0.5, 0.5, 2, 2, 1.5, 1.5, 0.5, 0.5, 0.2, 0.2, 0, 0, 0
// divided by their sum 82.5.
//
// Thread rules: written while the owning asset is read; read-only afterwards.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/Runtime/MathTypes.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Serialize/OffsetPtr.h"

namespace motrix
{
namespace memory
{
class Allocator;
}

constexpr uint32_t kHumanBoneSlots = 24;
constexpr uint32_t kHandBoneSlots = 15;

enum HumanBone : uint32_t
{
    kHumanHips = 0,
    kHumanLeftUpperLeg,
    kHumanRightUpperLeg,
    kHumanLeftLowerLeg,
    kHumanRightLowerLeg,
    kHumanLeftFoot,
    kHumanRightFoot,
    kHumanSpine,
    kHumanChest,
    kHumanNeck,
    kHumanHead,
    kHumanLeftShoulder,
    kHumanRightShoulder,
    kHumanLeftUpperArm,
    kHumanRightUpperArm,
    kHumanLeftLowerArm,
    kHumanRightLowerArm,
    kHumanLeftHand,
    kHumanRightHand,
    kHumanLeftToes,
    kHumanRightToes,
    kHumanLeftEye,
    kHumanRightEye,
    kHumanJaw,
};

// The 24 default masses before normalisation.
extern const float kHumanBoneDefaultMass[kHumanBoneSlots];

// The human skeleton node of each hand bone: Proximal, Intermediate and Distal of Thumb, Index,
// Middle, Ring and Little; -1 when not mapped.
struct Hand
{
    Hand();
    int32_t m_HandBoneIndex[kHandBoneSlots];
    static const char* GetTypeString() { return "Hand"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "Handle"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 48; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Stored and transferred only; the type and motion type codes mean nothing to the runtime.
struct Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;
    static const char* GetTypeString() { return "Collider"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 72; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) Human
{
    // Identity root, every index -1, the default masses normalised, scale 1, twists 0.5,
    // stretches 0.05, no hands, no translation degrees of freedom.
    Human();

    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kHumanBoneSlots];
    float m_HumanBoneMass[kHumanBoneSlots];
    int32_t m_ColliderIndex[kHumanBoneSlots];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;

    static const char* GetTypeString() { return "Human"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    static const char* GetTypeString() { return "AvatarConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Registers the former field names of "AvatarConstant" with the converting reader.
void RegisterAvatarConstantFieldRenames();

// When the human skeleton has nodes and their count differs from the human index count: a new
// index array of that count from `allocator`, filled by BuildSkeletonIndexMap (human skeleton to
// avatar skeleton). False (logged, the avatar unchanged) when the allocation fails.
bool RebuildHumanSkeletonIndexArray(AvatarConstant& avatar, memory::Allocator& allocator);
} // namespace motrix
