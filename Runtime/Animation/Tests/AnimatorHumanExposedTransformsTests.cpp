// An Animator on a human avatar without a transform hierarchy: the animator's direct children that
// stand for avatar skeleton nodes take the pose that its human write step produced, the same pose
// skinning reads, relative to the animator.
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
void RegisterHumanExposedClasses()
{
    RegisterClass_Animator();
}

// "Left Forearm Stretch": the fixture's joints take the muscle as the elbow's bend in radians.
constexpr int32_t kLeftForearmStretch = 39;

float AngleBetween(const Quaternionf& a, const Quaternionf& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::fmin(1.0f, dot));
}

class AnimatorHumanExposedTransforms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterHumanExposedClasses));
        humanoid = AnimationTest::MakeHumanoid();
        avatar = static_cast<Avatar*>(
            Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        avatar->SetAvatarConstant(humanoid->avatar);
        character = CreateGameObject("Character", "Transform", nullptr);
    }
    void TearDown() override
    {
        if (character != nullptr)
            DestroyObjectImmediate(character);
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        for (Object* object : std::vector<Object*>{controller, clip, avatar})
            if (object != nullptr)
                DestroyObjectImmediate(object);
        StopTestEngine();
    }

    // A direct child of the character named after avatar node `node` (or `name` for none).
    Transform* AddChild(int32_t node, const char* name = nullptr)
    {
        GameObject* child = CreateGameObject(name != nullptr ? name : humanoid->builder.GetName(node).c_str(),
                                             "Transform", nullptr);
        SetParent(*child->GetTransform(), character->GetTransform(), kSetParentKeepLocal);
        return child->GetTransform();
    }

    // The animator without a transform hierarchy, its controller's one state holding the left
    // elbow bent by `bend` radians; skinning reads its avatar skeleton.
    Animator* NewAnimator(float bend)
    {
        AnimationTest::ClipBaker baker;
        baker.BindSlot(motrix::kClipFirstDoFSlot + kLeftForearmStretch, baker.AddConstantCurve(bend));
        clip = BakedClipTest::NewBakedClip("Muscles", baker);
        if (clip == nullptr)
            return nullptr;
        controller = AnimationTest::NewLoopingStateController(*clip, "Pose");
        auto* animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        if (animator == nullptr)
            return nullptr;
        animator->m_HasTransformHierarchy = false;
        animator->m_Avatar = avatar;
        animator->m_Controller = controller;
        if (!MotrixAnimation::BindBonesToAvatarSkeleton(*animator, nullptr, 0, nullptr))
            return nullptr;
        return animator;
    }

    static void Frame(float dt) { AnimationTest::RunDirectorFrame(dt); }

    // The world position and rotation skinning reads for avatar node `node`; `evaluated` false
    // when the query answered with the default pose.
    static void SkinningPose(const Animator& animator, int32_t node, Vector3f& position,
                             Quaternionf& rotation, bool& evaluated)
    {
        dynamic_array<Matrix4x4f>* temporary = nullptr;
        const dynamic_array<Matrix4x4f>* pose = animator.QuerySkinningPose(temporary, node, rotation);
        ASSERT_NE(pose, nullptr);
        ASSERT_LT(size_t(node), pose->size());
        position = (*pose)[size_t(node)].GetPosition();
        evaluated = temporary == nullptr;
        Animator::ReleaseSkinningPose(temporary);
    }

    std::unique_ptr<AnimationTest::Humanoid> humanoid;
    GameObject* character = nullptr;
    Avatar* avatar = nullptr;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
};
} // namespace

// The character stands moved, turned and scaled, then moves again: after each frame the children
// for the left forearm, the left hand (which the bent elbow swings away from its default place)
// and "Prop" (an avatar node that is no human bone) sit where skinning puts their nodes; a child
// named after no node keeps its place.
TEST_F(AnimatorHumanExposedTransforms, TheExposedChildrenTakeTheSkinningPose)
{
    const int32_t forearmNode = humanoid->avatarNode[motrix::kHumanLeftLowerArm];
    const int32_t handNode = humanoid->avatarNode[motrix::kHumanLeftHand];
    const int32_t propNode = int32_t(humanoid->builder.GetNodeCount()) - 1;
    ASSERT_EQ(humanoid->builder.GetName(propNode), "Prop");
    struct Exposed
    {
        int32_t node;
        Transform* transform;
    };
    const Exposed exposed[] = {
        {forearmNode, AddChild(forearmNode)}, {handNode, AddChild(handNode)}, {propNode, AddChild(propNode)}};
    Transform* lamp = AddChild(-1, "Lamp");
    const Vector3f lampPosition(5.0f, 5.0f, 5.0f);
    SetLocalPosition(*lamp, lampPosition);
    Animator* animator = NewAnimator(0.5f);
    ASSERT_NE(animator, nullptr);
    LogCapture log;

    Transform& root = *character->GetTransform();
    SetPositionAndRotation(root, Vector3f(10.0f, 0.0f, -3.0f),
                           Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    SetLocalScale(root, Vector3f(2.0f, 2.0f, 2.0f));
    ASSERT_TRUE(animator->EnsureReady());
    // Before the first frame skinning reads the default pose, the elbow straight.
    Vector3f defaultHand;
    Quaternionf rotation;
    bool evaluated = true;
    SkinningPose(*animator, handNode, defaultHand, rotation, evaluated);
    EXPECT_FALSE(evaluated);
    const Vector3f defaultHandLocal = root.InverseTransformPoint(defaultHand);

    struct Place
    {
        Vector3f position;
        Quaternionf rotation;
    };
    const Place places[] = {
        {Vector3f(10.0f, 0.0f, -3.0f), Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f))},
        {Vector3f(-4.0f, 1.0f, 7.0f), Quaternionf(std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f))},
    };
    for (const Place& place : places)
    {
        SCOPED_TRACE(place.position.x);
        SetPositionAndRotation(root, place.position, place.rotation);
        Frame(0.1f);
        for (const Exposed& child : exposed)
        {
            SCOPED_TRACE(humanoid->builder.GetName(child.node));
            Vector3f position;
            SkinningPose(*animator, child.node, position, rotation, evaluated);
            EXPECT_TRUE(evaluated);
            const Vector3f actual = child.transform->GetPosition();
            EXPECT_NEAR(actual.x, position.x, 1e-3f);
            EXPECT_NEAR(actual.y, position.y, 1e-3f);
            EXPECT_NEAR(actual.z, position.z, 1e-3f);
            EXPECT_LT(AngleBetween(child.transform->GetRotation(), rotation), 2e-3f);
            // Human bones and the nodes below them are never scaled by the pose.
            EXPECT_EQ(child.transform->GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
        }
        EXPECT_EQ(lamp->GetLocalPosition(), lampPosition);
    }
    // The bent elbow moved the hand relative to the animator: the frames wrote the evaluated pose.
    EXPECT_GT(Magnitude(exposed[1].transform->GetLocalPosition() - defaultHandLocal), 0.01f);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    EXPECT_EQ(log.Count(kLogTypeAssert), 0u);
}
