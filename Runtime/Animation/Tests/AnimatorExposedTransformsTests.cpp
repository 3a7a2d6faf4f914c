// An Animator without a transform hierarchy: its values drive the avatar's skeleton, and the
// animator's direct children that stand for skeleton nodes follow the evaluated pose.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Runs an Animator on a character whose three children are laid out flat, while the avatar's
// skeleton nests "Tip" under "Bone", and compares the children with the expected pose after each
// frame. NewAnimator bakes the clip, wraps it in a looping controller and, if asked, adds the
// avatar; the tests then make the animator ready and step the director. The fixture holds the
// clip, controller and avatar, so whoever destroys them early must also clear those pointers
// before TearDown. The baker is kept as well, because the test reads the expected curve values
// from it.
void RegisterExposedClasses()
{
    RegisterClass_Animator();
}

// The clip: "Bone"'s position x rises from 0 at 0 s to 1 at 1 s with y 2 and z 3; with `scaled`
// its scale is 2 throughout.
AnimationClip* NewBoneClip(AnimationTest::ClipBaker& baker, bool scaled)
{
    // The first two numbers of a key are time and value. Curves are numbered in the order added,
    // so this one, position x, is curve 0, which the test evaluates later.
    baker.AddStreamedCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    baker.AddStreamedCurve({{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}});
    baker.AddStreamedCurve({{0.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}});
    if (scaled)
        for (int axis = 0; axis < 3; ++axis)
            baker.AddStreamedCurve({{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}});
    AnimationClip* clip = BakedClipTest::NewBakedClip("BoneSlide", baker);
    if (clip == nullptr)
        return nullptr;
    StoredGenericBinding binding;
    // The same hash is given to skeleton node 1 in NewAvatar; the two must agree for the curves to
    // reach "Bone".
    binding.path = ComputeCRC32("Bone");
    binding.classID = 4;
    binding.attribute = 1;
    clip->m_ClipBindingConstant.genericBindings.push_back(binding);
    // Bindings follow the order of the curves: the position binding covers curves 0 to 2 and the
    // scale binding curves 3 to 5. A binding without its three curves, or in another order, would
    // no longer match the baked data.
    if (scaled)
    {
        binding.attribute = 3;
        clip->m_ClipBindingConstant.genericBindings.push_back(binding);
    }
    return clip;
}

class AnimatorExposedTransforms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterExposedClasses));
        character = CreateGameObject("Character", "Transform", nullptr);
        bone = AddChild("Bone");
        tip = AddChild("Tip");
        prop = AddChild("Prop");
    }
    void TearDown() override
    {
        // The character goes first, and with it the animator that refers to the controller, clip
        // and avatar. The queues are drained before those assets are destroyed.
        if (character != nullptr)
            DestroyObjectImmediate(character);
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        // Pointers can be null here when a test never made the object or has already destroyed it.
        for (Object* object : std::vector<Object*>{controller, clip, avatar})
            if (object != nullptr)
                DestroyObjectImmediate(object);
        StopTestEngine();
    }

    Transform* AddChild(const char* name)
    {
        GameObject* child = CreateGameObject(name, "Transform", nullptr);
        SetParent(*child->GetTransform(), character->GetTransform(), kSetParentKeepLocal);
        return child->GetTransform();
    }

    // A generic avatar: the root (id 0), "Bone" under it and "Tip" under "Bone" one unit up, with
    // the name ids of "Root", "Bone" and "Tip".
    Avatar* NewAvatar()
    {
        avatar = static_cast<Avatar*>(
            Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        AnimationTest::SkeletonBuilder builder;
        // The second argument is the parent's index, -1 for the root, so a parent has to be added
        // before its children.
        builder.AddNode("", -1, AnimationTest::MakeXform({0.0f, 0.0f, 0.0f}));
        builder.AddNode("Bone", 0, AnimationTest::MakeXform({0.0f, 0.0f, 0.0f}));
        builder.AddNode("Tip", 1, AnimationTest::MakeXform({0.0f, 1.0f, 0.0f}));
        auto& allocator = avatar->GetAllocator();
        // The constant, skeleton, poses and name ids all come from the avatar's allocator, so they
        // share the avatar's memory and are not freed one by one.
        auto* constant =
            new (allocator.Allocate(sizeof(motrix::AvatarConstant), 16)) motrix::AvatarConstant();
        motrix::Skeleton* skeleton = builder.BuildSkeleton(allocator);
        // Node ids are path hashes from the avatar root, whose own path is empty.
        skeleton->m_ID[1] = ComputeCRC32("Bone");
        // The scene's "Tip" is a direct child of the character, so its path there is "Tip" and not
        // "Bone/Tip". The name ids below carry the plain name that both sides have in common.
        skeleton->m_ID[2] = ComputeCRC32("Bone/Tip");
        constant->m_AvatarSkeleton.Set(skeleton);
        // The two poses are built separately from the same nodes, so each pointer has a block of
        // its own.
        constant->m_AvatarSkeletonPose.Set(builder.BuildPose(allocator));
        constant->m_DefaultPose.Set(builder.BuildPose(allocator));
        // Entry i names skeleton node i, so the array needs the skeleton's order and the count
        // must equal its length.
        auto* names = static_cast<uint32_t*>(allocator.Allocate(3 * sizeof(uint32_t), 4));
        names[0] = ComputeCRC32("Root");
        names[1] = ComputeCRC32("Bone");
        names[2] = ComputeCRC32("Tip");
        constant->m_SkeletonNameIDCount = 3;
        constant->m_SkeletonNameIDArray.Set(names);
        avatar->SetAvatarConstant(constant);
        return avatar;
    }

    Animator* NewAnimator(bool scaled, bool withAvatar)
    {
        clip = NewBoneClip(baker, scaled);
        if (clip == nullptr)
            return nullptr;
        controller = AnimationTest::NewLoopingStateController(*clip, "Slide");
        auto* animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        if (animator == nullptr)
            return nullptr;
        // Set before the animator is first made ready, so that it binds to the avatar's skeleton
        // and not to the scene's transforms.
        animator->m_HasTransformHierarchy = false;
        animator->m_Controller = controller;
        if (withAvatar)
            animator->m_Avatar = NewAvatar();
        return animator;
    }

    static void Frame(float dt) { AnimationTest::RunDirectorFrame(dt); }

    static void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    }

    AnimationTest::ClipBaker baker;
    GameObject* character = nullptr;
    Transform* bone = nullptr;
    Transform* tip = nullptr;
    Transform* prop = nullptr;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    Avatar* avatar = nullptr;
};
} // namespace

// The animator stands moved and turned in the world: the exposed children take their nodes' poses
// relative to it. "Tip" hangs one unit above "Bone" in the skeleton although both are direct
// children in the scene; "Prop" stands for no node and is left alone.
TEST_F(AnimatorExposedTransforms, TheExposedChildrenFollowTheEvaluatedSkeleton)
{
    struct Case
    {
        bool scaled;
        // The skeleton puts Tip one unit above Bone. With Bone scaled by 2 that unit becomes 1 * 2
        // = 2.
        Vector3f tipOffset; // Tip's position relative to Bone's
        Vector3f scale;     // the local scale Bone and Tip are given
    };
    const Case cases[] = {
        {false, Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)},
        {true, Vector3f(0.0f, 2.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scaled ? "Bone scaled by its clip" : "no scale curve");
        Animator* animator = NewAnimator(c.scaled, true);
        ASSERT_NE(animator, nullptr);
        LogCapture log;
        // This is a quarter turn about y, ten units along x. The expected local positions ignore
        // both, so a pose written in world space would fail the checks.
        SetPositionAndRotation(*character->GetTransform(), Vector3f(10.0f, 0.0f, 0.0f),
                               Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
        // The cases share one set of children, so the scales are put back to 1; a case without a
        // scale curve must not start from the 2 that a scaled case leaves behind.
        SetLocalScale(*tip, Vector3f(1.0f, 1.0f, 1.0f));
        SetLocalScale(*bone, Vector3f(1.0f, 1.0f, 1.0f));
        SetLocalPosition(*prop, Vector3f(5.0f, 5.0f, 5.0f));
        ASSERT_TRUE(animator->EnsureReady());
        float time = 0.0f;
        for (int frame = 1; frame <= 2; ++frame)
        {
            Frame(0.25f);
            time += 0.25f;
            // The frames end at 0.25 s and 0.5 s, inside the one-second clip, so looping does not
            // come into it. Position x is then 0.25 and 0.5.
            const Vector3f bonePosition(baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, time),
                                        2.0f, 3.0f);
            ExpectNear(bone->GetLocalPosition(), bonePosition, "Bone");
            // Both are children of the character, so Tip's local position includes Bone's. After
            // the first frame it is (0.25, 3, 3) without scale and (0.25, 4, 3) with it.
            ExpectNear(tip->GetLocalPosition(), bonePosition + c.tipOffset, "Tip");
            ExpectNear(bone->GetLocalScale(), c.scale, "Bone's scale");
            ExpectNear(tip->GetLocalScale(), c.scale, "Tip inherits Bone's scale flag");
            ExpectNear(prop->GetLocalPosition(), Vector3f(5.0f, 5.0f, 5.0f), "Prop");
        }
        EXPECT_EQ(log.Count(kLogTypeError), 0u);

        // The next case builds its own animator.
        DestroyObjectImmediate(animator);
        // The animator's removal is completed before the assets it played are destroyed, in the
        // same order as in TearDown.
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        for (Object* object : std::vector<Object*>{controller, clip, avatar})
            DestroyObjectImmediate(object);
        // Without these resets TearDown would destroy the same objects a second time.
        controller = nullptr;
        clip = nullptr;
        avatar = nullptr;
        // NewAnimator adds curves to whatever the baker holds. Without a new baker the second case
        // would append its six curves to the first three, and the bindings would no longer line up
        // with them.
        baker = AnimationTest::ClipBaker();
    }
}

TEST_F(AnimatorExposedTransforms, WithoutAnAvatarNothingBindsOrEvaluates)
{
    // The clip and controller are in place, so the avatar is the one thing that differs from the
    // other test's setup.
    Animator* animator = NewAnimator(false, false);
    ASSERT_NE(animator, nullptr);
    LogCapture log;
    animator->AwakeFromLoad(0);
    EXPECT_FALSE(animator->EnsureReady());
    EXPECT_FALSE(animator->IsReady());
    // Taken after the failed attempts to get ready, so the comparison below covers the two frames
    // alone. It can be exact because nothing should write to the transform.
    const Vector3f start = bone->GetLocalPosition();
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition(), start);
    EXPECT_FALSE(animator->IsReady());
    // A missing avatar is an accepted state: the animator stays idle and logs no error, warning or
    // assert.
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    EXPECT_EQ(log.Count(kLogTypeWarning), 0u);
    EXPECT_EQ(log.Count(kLogTypeAssert), 0u);
}
