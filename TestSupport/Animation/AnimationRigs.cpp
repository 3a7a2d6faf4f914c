/*
 * Builds skeletons, poses and avatars in memory for animation tests. SkeletonBuilder collects
 * nodes and axes and writes them out in the order they were added, so the index AddNode returns is
 * valid in the skeleton and in the pose. On top of it, MakeGenericRig draws a pseudo-random tree,
 * MakeHumanoid lays out a fixed figure with its avatar constant, and AddSkeletonAnimator puts a
 * flat skeleton behind an Animator. A parent must be added before its children, because a child's
 * path, whose CRC becomes its ID, is made from the parent's path at once.
 */
#include "TestSupport/Animation/AnimationRigs.h"
#include <cmath>
#include <new>
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Utilities/CRC32.h"

namespace AnimationTest
{
motrix::xform MakeXform(const motrix::float3& t, const motrix::float4& q, const motrix::float3& s)
{
    motrix::xform x;
    x.t = t;
    x.q = q;
    x.s = s;
    return x;
}

// The angle is in radians. The axis may have any length except zero, which would divide by zero:
// axis (0, 0, 2) with angle pi has length 2, so s is 0.5 and the result is about (0, 0, 1, 0).
motrix::float4 AxisAngle(float x, float y, float z, float angle)
{
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    const double s = std::sin(angle * 0.5) / length;
    return motrix::float4{float(x * s), float(y * s), float(z * s), float(std::cos(angle * 0.5))};
}

// The Hamilton product a * b, which rotates by b first and then by a. The order matters: (1, 0, 0,
// 0) times (0, 1, 0, 0) gives (0, 0, 1, 0), and swapping the two gives z = -1. Sums are taken in
// double and rounded once at the end.
motrix::float4 QuatProduct(const motrix::float4& a, const motrix::float4& b)
{
    const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    return motrix::float4{
        float(aw * bx + ax * bw + ay * bz - az * by), float(aw * by - ax * bz + ay * bw + az * bx),
        float(aw * bz + ax * by - ay * bx + az * bw), float(aw * bw - ax * bx - ay * by - az * bz)};
}

int32_t SkeletonBuilder::AddNode(const std::string& name, int32_t parent, const motrix::xform& local,
                                 int32_t axes)
{
    // A root's path is its bare name; a child named "B" under root "A" gets "A/B". Only -1 means
    // no parent; another value indexes the nodes unchecked.
    Entry entry{name, parent == -1 ? name : m_Nodes[size_t(parent)].path + "/" + name, parent, axes, local};
    m_Nodes.push_back(entry);
    return int32_t(m_Nodes.size() - 1);
}

int32_t SkeletonBuilder::AddAxes(const motrix::Axes& axes)
{
    m_Axes.push_back(axes);
    return int32_t(m_Axes.size() - 1);
}

// Hashes the whole path, so two nodes of the same name under different parents are told apart.
uint32_t SkeletonBuilder::GetID(int32_t node) const
{
    return ComputeCRC32(m_Nodes[size_t(node)].path.c_str());
}

motrix::Skeleton* SkeletonBuilder::BuildSkeleton(motrix::memory::Allocator& allocator) const
{
    motrix::Skeleton* skeleton = motrix::AllocateSkeleton(GetNodeCount(), uint32_t(m_Axes.size()), allocator);
    for (uint32_t i = 0; i < GetNodeCount(); ++i)
    {
        skeleton->m_Node[i].m_ParentId = m_Nodes[i].parent;
        skeleton->m_Node[i].m_AxesId = m_Nodes[i].axes;
        skeleton->m_ID[i] = GetID(int32_t(i));
    }
    for (size_t i = 0; i < m_Axes.size(); ++i)
        skeleton->m_AxesArray[i] = m_Axes[i];
    return skeleton;
}

motrix::SkeletonPose* SkeletonBuilder::BuildPose(motrix::memory::Allocator& allocator) const
{
    motrix::SkeletonPose* pose = motrix::CreateSkeletonPose(GetNodeCount(), allocator);
    for (uint32_t i = 0; i < GetNodeCount(); ++i)
        pose->m_X[i] = m_Nodes[i].local;
    return pose;
}

std::unique_ptr<GenericRig> MakeGenericRig(uint32_t nodeCount, uint32_t seed, bool uniformScale)
{
    auto rig = std::make_unique<GenericRig>();
    // The seed alone fixes the sequence of draws, so a failing case can be repeated from its seed.
    uint32_t state = seed * 2654435761u + 1u;
    auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 convert to float exactly and stay below 1: the largest draw
        // is 16777215 / 16777216.
        return float(state >> 8) / float(1u << 24);
    };
    SkeletonBuilder builder;
    // Node 0 is the root. For a later node a first draw under 0.7 takes node i - 1; otherwise a
    // second draw is scaled and truncated to 0 to i - 1, so for node 5 a draw of 0.5 gives parent
    // 2. Parents thus precede their children, as AddNode needs.
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        // Mostly the previous node (long chains), sometimes an earlier one (branches).
        const int32_t parent = i == 0 ? -1 : (next() < 0.7f ? int32_t(i - 1) : int32_t(next() * float(i)));
        const motrix::float3 t{next() * 2.0f - 1.0f, next() * 2.0f - 1.0f, next() * 2.0f - 1.0f};
        // Angles stay under one radian. The 0.01 shifts the axis so that three draws of 0.5 give
        // (0, 0, 0.01) instead of a zero axis that AxisAngle cannot normalise.
        const motrix::float4 q = AxisAngle(next() - 0.5f, next() - 0.5f, next() - 0.5f + 0.01f, next());
        // Scales lie between 0.5 and 1.5, so none is zero or mirrors. The three draws are made
        // even for a uniform scale, which keeps the rest of the rig the same for one seed
        // whichever way uniformScale is set.
        motrix::float3 s{0.5f + next(), 0.5f + next(), 0.5f + next()};
        if (uniformScale)
            s.y = s.z = s.x;
        builder.AddNode("Node" + std::to_string(i), parent, MakeXform(t, q, s));
    }
    rig->skeleton = builder.BuildSkeleton(rig->allocator);
    rig->local = builder.BuildPose(rig->allocator);
    return rig;
}

// Works in three steps: the nodes go into the builder, the avatar skeleton is made from all of
// them, and the human skeleton from those before the prop. The index maps between the two
// skeletons come last, since they read both.
std::unique_ptr<Humanoid> MakeHumanoid(uint32_t axesType, bool fingers)
{
    using namespace motrix;
    auto humanoid = std::make_unique<Humanoid>();
    // -1 marks a bone without a node. Slots not filled below keep it and are copied that way into
    // the human's index arrays.
    for (int32_t& node : humanoid->avatarNode)
        node = -1;
    for (uint32_t i = 0; i < kHandBoneSlots; ++i)
        humanoid->leftHandNode[i] = humanoid->rightHandNode[i] = -1;
    SkeletonBuilder& builder = humanoid->builder;
    Axes axes;
    axes.m_Type = axesType;
    axes.m_Limit.m_Min = float3{-1.0f, -1.0f, -1.0f};
    axes.m_Limit.m_Max = float3{1.0f, 1.0f, 1.0f};
    // Adds one bone under its standard name and records its node index. Each bone gets an axes
    // entry of its own, though the entries all hold the same type and limits.
    auto bone = [&](HumanBone which, int32_t parent, float x, float y, float z)
    {
        const int32_t node =
            builder.AddNode(GetBoneName(which), parent, MakeXform(float3{x, y, z}), builder.AddAxes(axes));
        humanoid->avatarNode[which] = node;
        return node;
    };
    // Added without the helper: the root is no human bone, so avatarNode has no slot for it.
    const int32_t root = builder.AddNode("Humanoid", -1, MakeXform(float3{}));
    const int32_t hips = bone(kHumanHips, root, 0.0f, 1.0f, 0.0f);
    // Side 0 is left, at positive x, and side 1 is right; adding the side relies on each right
    // bone's number following its left one. Offsets are local and add up down the chain: the foot
    // ends at height 1.0 - 0.05 - 0.45 - 0.42 = 0.08 and the toes at 0.02.
    for (int side = 0; side < 2; ++side)
    {
        const float x = side == 0 ? 0.1f : -0.1f;
        const int32_t upper = bone(HumanBone(kHumanLeftUpperLeg + side), hips, x, -0.05f, 0.0f);
        const int32_t lower = bone(HumanBone(kHumanLeftLowerLeg + side), upper, 0.0f, -0.45f, 0.0f);
        const int32_t foot = bone(HumanBone(kHumanLeftFoot + side), lower, 0.0f, -0.42f, 0.0f);
        bone(HumanBone(kHumanLeftToes + side), foot, 0.0f, -0.06f, 0.12f);
    }
    const int32_t spine = bone(kHumanSpine, hips, 0.0f, 0.1f, 0.0f);
    const int32_t chest = bone(kHumanChest, spine, 0.0f, 0.15f, 0.0f);
    const int32_t neck = bone(kHumanNeck, chest, 0.0f, 0.25f, 0.0f);
    bone(kHumanHead, neck, 0.0f, 0.1f, 0.0f);
    int32_t rightHand = -1;
    // The arms stretch out sideways: the left hand ends at x = 0.05 + 0.12 + 0.28 + 0.25 = 0.70
    // and at height 1.0 + 0.1 + 0.15 + 0.2 = 1.45, and the right hand at x = -0.70.
    for (int side = 0; side < 2; ++side)
    {
        const float x = side == 0 ? 1.0f : -1.0f;
        const int32_t shoulder = bone(HumanBone(kHumanLeftShoulder + side), chest, 0.05f * x, 0.2f, 0.0f);
        const int32_t upper = bone(HumanBone(kHumanLeftUpperArm + side), shoulder, 0.12f * x, 0.0f, 0.0f);
        const int32_t lower = bone(HumanBone(kHumanLeftLowerArm + side), upper, 0.28f * x, 0.0f, 0.0f);
        const int32_t hand = bone(HumanBone(kHumanLeftHand + side), lower, 0.25f * x, 0.0f, 0.0f);
        if (side == 1)
            rightHand = hand;
        if (!fingers)
            continue;
        int32_t* handNodes = side == 0 ? humanoid->leftHandNode : humanoid->rightHandNode;
        for (uint32_t finger = 0; finger < kFingerCount; ++finger)
        {
            // Moves on to the node just added, so a finger's bones form a chain that starts at the
            // hand.
            int32_t parent = hand;
            for (uint32_t phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
            {
                EngineString name;
                MakeFingerBoneName(name, finger * kPhalanxCount + phalanx, side == 0);
                const float along = phalanx == 0 ? 0.08f : 0.03f;
                // Only the first bone of a finger is spread across the palm: finger 0 at z -0.04,
                // finger 2 at 0. The later ones continue straight along the arm from there.
                const float across = phalanx == 0 ? 0.02f * (float(finger) - 2.0f) : 0.0f;
                parent = builder.AddNode(name.c_str(), parent, MakeXform(float3{along * x, 0.0f, across}),
                                         builder.AddAxes(axes));
                handNodes[finger * kPhalanxCount + phalanx] = parent;
            }
        }
    }
    // Counted before the prop is added, so the prop belongs to the avatar skeleton but not to the
    // human one. Being last, it leaves the human nodes with the same indices in both, which the
    // copies by index below depend on.
    const uint32_t humanNodeCount = builder.GetNodeCount();
    builder.AddNode("Prop", rightHand, MakeXform(float3{-0.05f, 0.0f, 0.02f}));

    memory::ChainedAllocator& allocator = humanoid->allocator;
    AvatarConstant* avatar = new (allocator.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
    humanoid->avatar = avatar;
    // The avatar skeleton: every node, no axes.
    Skeleton* avatarSkeleton = builder.BuildSkeleton(allocator);
    // With the axes array dropped below, the axes numbers that BuildSkeleton wrote would index
    // nothing.
    for (uint32_t i = 0; i < avatarSkeleton->m_Count; ++i)
        avatarSkeleton->m_Node[i].m_AxesId = -1;
    avatarSkeleton->m_AxesCount = 0;
    avatarSkeleton->m_AxesArray.Set(nullptr);
    avatar->m_AvatarSkeleton.Set(avatarSkeleton);
    // Two separate copies of the same pose, so changing one leaves the other as it was.
    avatar->m_AvatarSkeletonPose.Set(builder.BuildPose(allocator));
    avatar->m_DefaultPose.Set(builder.BuildPose(allocator));
    const uint32_t count = builder.GetNodeCount();
    auto* names = static_cast<uint32_t*>(allocator.Allocate(sizeof(uint32_t) * count, 4));
    // These hash the bare node names, while the skeleton's own IDs hash the full paths.
    for (uint32_t i = 0; i < count; ++i)
        names[i] = ComputeCRC32(builder.GetName(int32_t(i)).c_str());
    avatar->m_SkeletonNameIDCount = count;
    avatar->m_SkeletonNameIDArray.Set(names);

    // The human skeleton: the first nodes with their axes.
    Human* human = new (allocator.Allocate(sizeof(Human), 16)) Human();
    avatar->m_Human.Set(human);
    // Serves only as the source of the copies below. It still holds the prop, but its axes all
    // belong to human nodes, so the whole axes array can be taken over.
    Skeleton* full = builder.BuildSkeleton(allocator);
    Skeleton* humanSkeleton = AllocateSkeleton(humanNodeCount, full->m_AxesCount, allocator);
    for (uint32_t i = 0; i < humanNodeCount; ++i)
    {
        // Parent indices stay valid in the shorter skeleton because a parent comes before its
        // child. The IDs are still those of the full paths and so equal the avatar skeleton's.
        humanSkeleton->m_Node[i] = full->m_Node[i];
        humanSkeleton->m_ID[i] = full->m_ID[i];
    }
    for (uint32_t i = 0; i < full->m_AxesCount; ++i)
        humanSkeleton->m_AxesArray[i] = full->m_AxesArray[i];
    human->m_Skeleton.Set(humanSkeleton);
    SkeletonPose* humanPose = CreateSkeletonPose(humanNodeCount, allocator);
    CopySkeletonPose(*avatar->m_AvatarSkeletonPose.Get(), *humanPose);
    human->m_SkeletonPose.Set(humanPose);
    // The builder's indices serve here unchanged, since the human skeleton starts with the same
    // nodes.
    for (uint32_t b = 0; b < kHumanBoneSlots; ++b)
        human->m_HumanBoneIndex[b] = humanoid->avatarNode[b];
    // Both hands are made even without fingers; their slots are then -1 and the two flags below
    // are false.
    Hand* hands[2] = {new (allocator.Allocate(sizeof(Hand), 4)) Hand(),
                      new (allocator.Allocate(sizeof(Hand), 4)) Hand()};
    for (uint32_t i = 0; i < kHandBoneSlots; ++i)
    {
        hands[0]->m_HandBoneIndex[i] = humanoid->leftHandNode[i];
        hands[1]->m_HandBoneIndex[i] = humanoid->rightHandNode[i];
    }
    human->m_LeftHand.Set(hands[0]);
    human->m_RightHand.Set(hands[1]);
    human->m_HasLeftHand = human->m_HasRightHand = fingers;

    // A refused index array leaves the avatar without one: no humanoid then.
    SK_REFUSE_IF(!RebuildHumanSkeletonIndexArray(*avatar, allocator) || avatar->m_HumanSkeletonIndexArray.IsNull(),
                 nullptr, "Test humanoid: the human skeleton index array of %u nodes cannot be built",
                 humanNodeCount);
    // Has one entry for each avatar node, the prop included, and is built from the index array,
    // which must therefore exist by now.
    auto* reverse = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * count, 4));
    BuildReverseIndexMap(reverse, avatar->m_HumanSkeletonIndexArray.Get(), *humanSkeleton, *avatarSkeleton);
    avatar->m_HumanSkeletonReverseIndexCount = count;
    avatar->m_HumanSkeletonReverseIndexArray.Set(reverse);
    return humanoid;
}
// Each name becomes a root of its own, so the skeleton is flat. A name is then also the whole
// path: "Hips/Spine" gets the same ID here as a node "Spine" under a root "Hips". Names beyond the
// end of the local transforms start at zero translation.
Animator& AddSkeletonAnimator(GameObject& gameObject, const std::vector<std::string>& names,
                              const std::vector<motrix::xform>& local)
{
    auto* animator = static_cast<Animator*>(AddComponentUnchecked(gameObject, ClassID::Animator));
    // The nodes exist only in the avatar's skeleton; no game objects are made for them.
    animator->m_HasTransformHierarchy = false;
    auto* avatar =
        static_cast<Avatar*>(Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    avatar->SetName("Rig");
    SkeletonBuilder builder;
    for (size_t i = 0; i < names.size(); ++i)
        builder.AddNode(names[i], -1, i < local.size() ? local[i] : MakeXform({0.0f, 0.0f, 0.0f}));
    // The constant, its skeleton and its pose come from the avatar's own allocator rather than
    // from the builder, which is gone when this function returns.
    auto& allocator = avatar->GetAllocator();
    auto* constant = new (allocator.Allocate(sizeof(motrix::AvatarConstant), 16)) motrix::AvatarConstant();
    constant->m_AvatarSkeleton.Set(builder.BuildSkeleton(allocator));
    constant->m_DefaultPose.Set(builder.BuildPose(allocator));
    avatar->SetAvatarConstant(constant);
    animator->m_Avatar = avatar;
    return *animator;
}

// Changes the avatar's default pose, so another animator given the same avatar shares the change.
// Without an avatar, a constant or a default pose nothing happens, and a node below 0 or past the
// end of the pose is ignored.
void SetSkeletonNodePose(Animator& animator, int32_t node, const motrix::xform& local)
{
    Avatar* avatar = animator.m_Avatar;
    const motrix::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (constant == nullptr || constant->m_DefaultPose.IsNull())
        return;
    // The test owns the avatar: its pose is written in place.
    auto& pose = const_cast<motrix::SkeletonPose&>(*constant->m_DefaultPose.Get());
    if (node >= 0 && uint32_t(node) < pose.m_Count)
        pose.m_X[node] = local;
}
} // namespace AnimationTest
