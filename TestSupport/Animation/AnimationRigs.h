#pragma once
// Skeletons, poses and avatar constants built in C++ for the animation tests and benchmarks:
//
//   AnimationTest::SkeletonBuilder builder;
//   int32_t hips = builder.AddNode("Hips", -1, AnimationTest::MakeXform({0, 1, 0}));
//   builder.AddNode("Spine", hips, AnimationTest::MakeXform({0, 0.1f, 0}));
//   motrix::memory::ChainedAllocator allocator;
//   motrix::Skeleton* skeleton = builder.BuildSkeleton(allocator);
//   motrix::SkeletonPose* pose = builder.BuildPose(allocator);      // the nodes' local transforms
//
//   auto rig = AnimationTest::MakeGenericRig(100, 7);               // a branching tree of 100 nodes
//   auto humanoid = AnimationTest::MakeHumanoid();                  // avatar with a human description
//
// A node's identifier is the CRC-32 of its path from the root ("Hips/Spine"); the avatar's name
// identifiers are the CRC-32 of the node names. Everything lives in the fixture's own allocator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/Skeleton.h"

class Animator;
class GameObject;

namespace AnimationTest
{
// The runtime's allocator with a count of its live allocations, for tests that check what a
// creation leaves allocated.
class CountingAllocator final : public motrix::memory::Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        ++live;
        return m_Inner.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override
    {
        if (pointer != nullptr)
            --live;
        m_Inner.Deallocate(pointer);
    }
    int live = 0;

private:
    motrix::memory::MotrixAllocator m_Inner{kMemTest};
};

motrix::xform MakeXform(const motrix::float3& t, const motrix::float4& q = {0.0f, 0.0f, 0.0f, 1.0f},
                        const motrix::float3& s = {1.0f, 1.0f, 1.0f});
// The unit quaternion of `angle` radians about the axis (x, y, z), normalised here.
motrix::float4 AxisAngle(float x, float y, float z, float angle);
// The Hamilton product a ⊗ b in double precision, rounded to floats.
motrix::float4 QuatProduct(const motrix::float4& a, const motrix::float4& b);

class SkeletonBuilder
{
public:
    // The new node's index; parent -1 makes a root. Parents must be added before their children.
    int32_t AddNode(const std::string& name, int32_t parent, const motrix::xform& local, int32_t axes = -1);
    int32_t AddAxes(const motrix::Axes& axes);
    uint32_t GetNodeCount() const { return uint32_t(m_Nodes.size()); }
    const std::string& GetName(int32_t node) const { return m_Nodes[size_t(node)].name; }
    uint32_t GetID(int32_t node) const;

    motrix::Skeleton* BuildSkeleton(motrix::memory::Allocator& allocator) const;
    motrix::SkeletonPose* BuildPose(motrix::memory::Allocator& allocator) const;

private:
    struct Entry
    {
        std::string name;
        std::string path;
        int32_t parent;
        int32_t axes;
        motrix::xform local;
    };
    std::vector<Entry> m_Nodes;
    std::vector<motrix::Axes> m_Axes;
};

struct GenericRig
{
    motrix::memory::ChainedAllocator allocator;
    motrix::Skeleton* skeleton = nullptr;
    // Local transforms: translations of up to 1, rotations up to 1 rad, scales 0.5 to 1.5.
    motrix::SkeletonPose* local = nullptr;
};
// `nodeCount` nodes; node i > 0 hangs under a pseudo-random earlier node (seeded by `seed`), so the
// tree both branches and chains. With `uniformScale` each node scales its three axes alike (an
// xform product then equals the product of its matrices).
std::unique_ptr<GenericRig> MakeGenericRig(uint32_t nodeCount, uint32_t seed, bool uniformScale = false);

struct Humanoid
{
    motrix::memory::ChainedAllocator allocator;
    motrix::AvatarConstant* avatar = nullptr;
    // The avatar skeleton node of each human bone (-1 for the eyes and jaw, which it lacks) and of
    // each hand bone (-1 without fingers).
    int32_t avatarNode[motrix::kHumanBoneSlots];
    int32_t leftHandNode[motrix::kHandBoneSlots];
    int32_t rightHandNode[motrix::kHandBoneSlots];
    SkeletonBuilder builder;
};
// An avatar of 23 nodes: a root "Humanoid" above "Hips", the 21 human bones without eyes and jaw,
// and a "Prop" under "RightHand" that is no human bone. Its human skeleton is the avatar's nodes
// but the last, each human bone with axes of type `axesType` and limits of ±1 rad; the avatar's
// skeleton has no axes. With `fingers` each hand has its 15 finger bones too ("Left Thumb
// Proximal" and so on, with axes), mapped in the Hands, and the avatar 53 nodes. The human index
// arrays are filled; handles and colliders are left out.
std::unique_ptr<Humanoid> MakeHumanoid(uint32_t axesType = 3, bool fingers = false);

// An Animator (its class registered by the suite: RegisterClass_Animator) added to the game object,
// skinning from its avatar's skeleton rather than from a transform hierarchy. The avatar "Rig" has
// one root node per name, in order: node i's identifier is the CRC-32 of names[i] and its local
// transform local[i] (the identity when `local` is shorter). The skinning job places node 0 at the
// animator's origin whatever its transform.
//
//   Animator& animator = AnimationTest::AddSkeletonAnimator(*gameObject, {"Bone0", "Bone1"});
//   AnimationTest::SetSkeletonNodePose(animator, 1, AnimationTest::MakeXform({0, 5, 0}));
Animator& AddSkeletonAnimator(GameObject& gameObject, const std::vector<std::string>& names,
                              const std::vector<motrix::xform>& local = {});
// Replaces a node's local transform in the avatar's default pose, which the skinning job reads
// (between frames, while no job runs).
void SetSkeletonNodePose(Animator& animator, int32_t node, const motrix::xform& local);
} // namespace AnimationTest
