// The humanoid end of the Animator: the humanoid fixture stands in the scene as a transform
// hierarchy, a controller plays a muscle clip on it through the director's passes, and an
// "OnAnimatorIK" handler sets goals that the output pass solves before it writes the bones.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace AnimatorHumanoidTest
{
// What the IK handler does with the animator it belongs to; empty: nothing.
std::function<void(Animator&, int32_t layer)>& IKHandler()
{
    static std::function<void(Animator&, int32_t)> handler;
    return handler;
}

// A component standing in for a script that implements "OnAnimatorIK".
class IKReacher : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(IKReacher, Behaviour)
public:
    IKReacher(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    uint32_t GetSupportedMessages() override { return kOnAnimatorIKSupportBit; }
    static void InitializeClass()
    {
        GetMessageHandler().RegisterMessageCallback(
            *GetTypeStatic(), kOnAnimatorIK,
            [](Object* receiver, int32_t, MessageData& data)
            {
                GameObject* gameObject = static_cast<IKReacher*>(receiver)->GetGameObjectPtr();
                auto* animator = gameObject != nullptr ? gameObject->QueryComponent<Animator>() : nullptr;
                if (animator != nullptr && IKHandler())
                    IKHandler()(*animator, data.GetData<int>());
            },
            kOnAnimatorIK.parameterType);
    }
};
constexpr int32_t kIKReacherClassID = ClassID::FirstTest + 48;

template <class TransferFunction> void IKReacher::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void RegisterHumanoidClasses()
{
    RegisterClass_Animator();
    RegisterObjectClass<LegacyAnimationTest::ScriptStub>(ClassID::CilBehaviour, {});
    RegisterObjectClass<IKReacher>(kIKReacherClassID, {&IKReacher::InitializeClass});
}

float Distance(const Vector3f& a, const Vector3f& b)
{
    return Magnitude(a - b);
}

// The bend of the joint between two bones: the angle between their directions, in radians.
float JointBend(const Transform& upper, const Transform& lower, const Transform& end)
{
    const Vector3f a = upper.GetPosition(), b = lower.GetPosition(), c = end.GetPosition();
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, Dot(Normalize(b - a), Normalize(c - b)))));
}

// The angle between the rotations, in radians.
float AngleBetween(const Quaternionf& a, const Quaternionf& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::fmin(1.0f, dot));
}

// The humanoid fixture in the scene: "Character" with the avatar's nodes below it ("Humanoid",
// "Hips", ...) at their default pose, an Animator on the human avatar (or, with `human` false, on
// the same avatar without its human) and a controller whose state plays `clip`.
class HumanoidScene
{
public:
    // One layer per entry of `ikPasses`, each with that IK pass flag, all playing the same state.
    HumanoidScene(AnimationClip& clip, bool human, const std::vector<bool>& ikPasses = {true},
                  float humanScale = 1.0f)
        : m_Humanoid(AnimationTest::MakeHumanoid())
    {
        motrix::AvatarConstant& constant = *m_Humanoid->avatar;
        constant.m_Human->m_Scale = humanScale;
        if (!human)
            constant.m_Human.Set(nullptr);
        avatar = static_cast<Avatar*>(
            Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        avatar->SetAvatarConstant(&constant);
        character = CreateGameObject("Character", "Transform", nullptr);
        const motrix::Skeleton& skeleton = *constant.m_AvatarSkeleton.Get();
        const motrix::SkeletonPose& pose = *constant.m_DefaultPose.Get();
        for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        {
            GameObject* node =
                CreateGameObject(m_Humanoid->builder.GetName(int32_t(i)).c_str(), "Transform", nullptr);
            const int32_t parent = skeleton.m_Node[i].m_ParentId;
            SetParent(*node->GetTransform(), parent < 0 ? character->GetTransform() : m_Nodes[size_t(parent)],
                      kSetParentKeepLocal);
            const motrix::xform& x = pose.m_X[i];
            SetLocalPosition(*node->GetTransform(), Vector3f(x.t.x, x.t.y, x.t.z));
            m_Nodes.push_back(node->GetTransform());
        }
        m_Controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        AnimationTest::ControllerDesc desc;
        AnimationTest::StateDesc pose0{"Pose"};
        pose0.trees = {AnimationTest::OneLeafTree(0)};
        pose0.loop = true;
        AnimationTest::StateMachineDesc machine;
        machine.states = {pose0};
        desc.stateMachines = {machine};
        for (bool ikPass : ikPasses)
        {
            AnimationTest::LayerDesc layer;
            layer.ikPass = ikPass;
            desc.layers.push_back(layer);
        }
        m_Controller->SetControllerConstant(
            AnimationTest::BuildController(desc, m_Controller->GetAllocator()));
        m_Controller->GetClipList().push_back(PPtr<AnimationClip>(&clip));
        m_Controller->AwakeFromLoad(0);
        AddComponentUnchecked(*character, kIKReacherClassID);
        animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        animator->m_Avatar = avatar;
        animator->m_Controller = m_Controller;
        m_ControllerID = m_Controller->GetInstanceID();
        m_AvatarID = avatar->GetInstanceID();
    }
    ~HumanoidScene()
    {
        if (character != nullptr)
            DestroyObjectImmediate(character);
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        // A test may have destroyed the controller or the avatar: they are looked up by id.
        if (Object* controller = Object::IDToPointer(m_ControllerID))
            DestroyObjectImmediate(controller);
        if (Object* destroyed = avatar != nullptr ? Object::IDToPointer(m_AvatarID) : nullptr)
            DestroyObjectImmediate(destroyed);
    }
    HumanoidScene(const HumanoidScene&) = delete;
    HumanoidScene& operator=(const HumanoidScene&) = delete;

    Transform& Bone(motrix::HumanBone bone) const { return *m_Nodes[size_t(m_Humanoid->avatarNode[bone])]; }
    float LeftElbowBend() const
    {
        return JointBend(Bone(motrix::kHumanLeftUpperArm), Bone(motrix::kHumanLeftLowerArm),
                         Bone(motrix::kHumanLeftHand));
    }
    // The avatar skeleton's identifier of the bone's node.
    uint32_t BoneID(motrix::HumanBone bone) const
    {
        return m_Humanoid->avatar->m_AvatarSkeleton->m_ID[m_Humanoid->avatarNode[bone]];
    }
    AnimatorController* Controller() const { return m_Controller; }
    GameObject* character = nullptr;
    Animator* animator = nullptr;
    Avatar* avatar = nullptr;

private:
    std::unique_ptr<AnimationTest::Humanoid> m_Humanoid;
    std::vector<Transform*> m_Nodes;
    AnimatorController* m_Controller = nullptr;
    int32_t m_ControllerID = 0;
    int32_t m_AvatarID = 0;
};

class AnimatorHumanoid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterHumanoidClasses));
        IKHandler() = nullptr;
    }
    void TearDown() override
    {
        IKHandler() = nullptr;
        if (JobSystemExists())
            DestroyJobQueue();
        StopTestEngine();
    }
    static void Frame(float dt) { AnimationTest::RunDirectorFrame(dt); }
    // A clip that holds the muscles at the given values.
    static AnimationClip* MuscleClip(const std::vector<std::pair<int32_t, float>>& muscles)
    {
        AnimationTest::ClipBaker baker;
        for (const auto& [muscle, value] : muscles)
            baker.BindSlot(motrix::kClipFirstDoFSlot + muscle, baker.AddConstantCurve(value));
        return BakedClipTest::NewBakedClip("Muscles", baker);
    }
};
} // namespace AnimatorHumanoidTest

SK_IMPLEMENT_OBJECT_SERIALIZE(AnimatorHumanoidTest::IKReacher)

using AnimatorHumanoid = AnimatorHumanoidTest::AnimatorHumanoid;
using AnimatorHumanoidTest::HumanoidScene;
using AnimatorHumanoidTest::IKHandler;

// "Left Forearm Stretch" bends the elbow by its value in radians (the fixture's joints take the
// muscles as angles), the other arm stays straight.
TEST_F(AnimatorHumanoid, AMuscleClipDrivesTheHumanBones)
{
    constexpr int32_t kLeftForearmStretch = 39;
    for (float value : {0.0f, 0.5f, -0.4f})
    {
        SCOPED_TRACE(value);
        AnimationClip* clip = MuscleClip({{kLeftForearmStretch, value}});
        ASSERT_NE(clip, nullptr);
        {
            HumanoidScene scene(*clip, true);
            ASSERT_TRUE(scene.animator->EnsureReady());
            ASSERT_NE(scene.animator->GetAvatarData(), nullptr);
            Frame(0.1f);
            EXPECT_NEAR(scene.LeftElbowBend(), std::fabs(value), 2e-3f);
            EXPECT_NEAR(AnimatorHumanoidTest::JointBend(scene.Bone(motrix::kHumanRightUpperArm),
                                                        scene.Bone(motrix::kHumanRightLowerArm),
                                                        scene.Bone(motrix::kHumanRightHand)),
                        0.0f, 2e-3f);
        }
        DestroyObjectImmediate(clip);
    }
}

// Every path that writes an animator writes its human skeleton and runs its IK callbacks: a manual
// update of a disabled animator, and a renderer that shows an animator skipped while invisible
// (culling mode 2).
TEST_F(AnimatorHumanoid, EveryPathThatWritesTheAnimatorWritesTheHumanSkeleton)
{
    constexpr float kBend = 0.5f;
    AnimationClip* clip = MuscleClip({{39, kBend}});
    ASSERT_NE(clip, nullptr);
    for (bool manual : {true, false})
    {
        SCOPED_TRACE(manual ? "a manual update of a disabled animator" : "a renderer shows the animator");
        HumanoidScene scene(*clip, true);
        Renderer* renderer = nullptr;
        if (manual)
            scene.animator->SetEnabled(false);
        else
        {
            scene.animator->m_CullingMode = 2;
            renderer = static_cast<Renderer*>(AddComponentUnchecked(
                *scene.Bone(motrix::kHumanLeftHand).GetGameObjectPtr(), ClassID::SpriteRenderer));
            ASSERT_NE(renderer, nullptr);
        }
        ASSERT_TRUE(scene.animator->EnsureReady());
        EXPECT_TRUE(manual || !scene.animator->IsVisible());
        int calls = 0;
        IKHandler() = [&](Animator&, int32_t) { ++calls; };
        const float rest = scene.LeftElbowBend();
        Frame(0.1f);
        Frame(0.1f);
        EXPECT_NEAR(scene.LeftElbowBend(), rest, 1e-5f) << "the frames leave it alone";
        EXPECT_EQ(calls, 0);
        if (manual)
            scene.animator->Update(0.1f);
        else
            renderer->SetVisible();
        EXPECT_NEAR(scene.LeftElbowBend(), kBend, 2e-3f) << "written at once";
        EXPECT_EQ(calls, 1);
        IKHandler() = nullptr;
    }
    DestroyObjectImmediate(clip);
}

// "OnAnimatorIK" puts the left hand on a point in front of the character; the goal lasts one frame
// (the IK step clears its weights), so the next frame without the handler gives the clip's pose
// back. The same on the job workers.
TEST_F(AnimatorHumanoid, AnOnAnimatorIKGoalPutsTheHandOnTheTarget)
{
    AnimationClip* clip = MuscleClip({});
    ASSERT_NE(clip, nullptr);
    for (int workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        if (workers > 0)
            CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, workers);
        {
            HumanoidScene scene(*clip, true);
            const Quaternionf facing = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.7f);
            SetPositionAndRotation(*scene.character->GetTransform(), Vector3f(1.0f, 0.0f, -2.0f), facing);
            ASSERT_TRUE(scene.animator->EnsureReady());
            Frame(0.1f);
            const Vector3f shoulder = scene.Bone(motrix::kHumanLeftUpperArm).GetPosition();
            const Vector3f rest = scene.Bone(motrix::kHumanLeftHand).GetPosition();
            for (const Vector3f& offset : {Vector3f(0.15f, -0.2f, 0.3f), Vector3f(0.3f, 0.2f, 0.25f)})
            {
                const Vector3f target = shoulder + RotateVectorByQuat(facing, offset);
                int calls = 0;
                IKHandler() = [&](Animator& animator, int32_t layer)
                {
                    ++calls;
                    EXPECT_EQ(layer, 0);
                    EXPECT_TRUE(animator.SetIKPosition(kIKGoalLeftHand, target));
                    EXPECT_TRUE(animator.SetIKPositionWeight(kIKGoalLeftHand, 1.0f));
                    EXPECT_EQ(animator.GetIKPosition(kIKGoalLeftHand), target);
                };
                Frame(0.1f);
                EXPECT_EQ(calls, 1);
                const Vector3f hand = scene.Bone(motrix::kHumanLeftHand).GetPosition();
                EXPECT_LT(AnimatorHumanoidTest::Distance(hand, target), 1e-4f)
                    << "hand " << hand.x << ", " << hand.y << ", " << hand.z << " target " << target.x << ", "
                    << target.y << ", " << target.z;
                IKHandler() = nullptr;
                Frame(0.1f);
                EXPECT_LT(
                    AnimatorHumanoidTest::Distance(scene.Bone(motrix::kHumanLeftHand).GetPosition(), rest),
                    1e-5f);
            }
        }
        if (workers > 0)
            DestroyJobQueue();
    }
    DestroyObjectImmediate(clip);
}

// Several human animators in one pass on the job workers: each retargets, solves and writes its own
// pose with the goal its own callback set.
TEST_F(AnimatorHumanoid, SeveralHumanAnimatorsOnTheWorkersSolveTheirOwnGoals)
{
    AnimationClip* clip = MuscleClip({{39, 0.3f}});
    ASSERT_NE(clip, nullptr);
    CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, 2);
    {
        std::vector<std::unique_ptr<HumanoidScene>> scenes;
        for (int i = 0; i < 5; ++i)
        {
            scenes.push_back(std::make_unique<HumanoidScene>(*clip, true));
            SetPosition(*scenes.back()->character->GetTransform(), Vector3f(2.0f * float(i), 0.0f, 1.0f));
            ASSERT_TRUE(scenes.back()->animator->EnsureReady());
        }
        Frame(0.1f);
        // Animator i reaches forward by 0.05 i more than animator 0.
        std::vector<Vector3f> targets;
        for (int i = 0; i < 5; ++i)
            targets.push_back(scenes[size_t(i)]->Bone(motrix::kHumanLeftUpperArm).GetPosition() +
                              Vector3f(0.1f, -0.1f, 0.2f + 0.05f * float(i)));
        IKHandler() = [&](Animator& animator, int32_t)
        {
            for (size_t i = 0; i < scenes.size(); ++i)
                if (scenes[i]->animator == &animator)
                {
                    animator.SetIKPosition(kIKGoalLeftHand, targets[i]);
                    animator.SetIKPositionWeight(kIKGoalLeftHand, 1.0f);
                }
        };
        Frame(0.1f);
        IKHandler() = nullptr;
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_LT(AnimatorHumanoidTest::Distance(scenes[i]->Bone(motrix::kHumanLeftHand).GetPosition(),
                                                     targets[i]),
                      1e-4f);
        }
    }
    DestroyJobQueue();
    DestroyObjectImmediate(clip);
}

// A hint with weight draws the elbow of an arm that bends to reach its goal to the hint's side; the
// hand still reaches the goal.
TEST_F(AnimatorHumanoid, AHintChoosesTheSideTheElbowBendsTo)
{
    AnimationClip* clip = MuscleClip({});
    ASSERT_NE(clip, nullptr);
    {
        HumanoidScene scene(*clip, true);
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.1f);
        const Vector3f shoulder = scene.Bone(motrix::kHumanLeftUpperArm).GetPosition();
        const Vector3f target =
            shoulder + (scene.Bone(motrix::kHumanLeftHand).GetPosition() - shoulder) * 0.6f;
        for (float side : {1.0f, -1.0f})
        {
            SCOPED_TRACE(side);
            const Vector3f hint = (shoulder + target) * 0.5f + Vector3f(0.0f, 0.0f, side);
            IKHandler() = [&](Animator& animator, int32_t)
            {
                EXPECT_TRUE(animator.SetIKPosition(kIKGoalLeftHand, target));
                EXPECT_TRUE(animator.SetIKPositionWeight(kIKGoalLeftHand, 1.0f));
                EXPECT_TRUE(animator.SetIKHintPosition(kIKGoalLeftHand, hint));
                EXPECT_TRUE(animator.SetIKHintPositionWeight(kIKGoalLeftHand, 1.0f));
            };
            Frame(0.1f);
            EXPECT_LT(
                AnimatorHumanoidTest::Distance(scene.Bone(motrix::kHumanLeftHand).GetPosition(), target),
                1e-4f);
            const Vector3f elbow = scene.Bone(motrix::kHumanLeftLowerArm).GetPosition();
            EXPECT_GT((elbow.z - shoulder.z) * side, 0.15f) << "elbow at z " << elbow.z;
        }
        IKHandler() = nullptr;
    }
    DestroyObjectImmediate(clip);
}

// A rotation goal turns the hand's frame onto the goal without moving the hand.
TEST_F(AnimatorHumanoid, ARotationGoalTurnsTheHand)
{
    AnimationClip* clip = MuscleClip({});
    ASSERT_NE(clip, nullptr);
    {
        HumanoidScene scene(*clip, true);
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.1f);
        const Vector3f rest = scene.Bone(motrix::kHumanRightHand).GetPosition();
        const Quaternionf goal = AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 1.0f, 0.0f)), 0.6f);
        IKHandler() = [&](Animator& animator, int32_t)
        {
            EXPECT_TRUE(animator.SetIKRotation(kIKGoalRightHand, goal));
            EXPECT_TRUE(animator.SetIKRotationWeight(kIKGoalRightHand, 1.0f));
        };
        Frame(0.1f);
        EXPECT_LT(AnimatorHumanoidTest::AngleBetween(scene.Bone(motrix::kHumanRightHand).GetRotation(), goal),
                  1e-3f);
        EXPECT_LT(AnimatorHumanoidTest::Distance(scene.Bone(motrix::kHumanRightHand).GetPosition(), rest),
                  1e-5f);
    }
    DestroyObjectImmediate(clip);
}

// A look-at with head weight turns the head's look line (the fixture's head frame looks along its
// -Y axis) onto the target; without it the next frame looks straight again.
TEST_F(AnimatorHumanoid, ALookAtTurnsTheHeadTowardsTheTarget)
{
    AnimationClip* clip = MuscleClip({});
    ASSERT_NE(clip, nullptr);
    {
        HumanoidScene scene(*clip, true);
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.1f);
        Transform& head = scene.Bone(motrix::kHumanHead);
        const Vector3f target = head.GetPosition() + Vector3f(0.0f, -1.0f, 1.0f);
        const auto lookError = [&]
        {
            const Vector3f look = RotateVectorByQuat(head.GetRotation(), Vector3f(0.0f, -1.0f, 0.0f));
            const Vector3f toTarget = Normalize(target - head.GetPosition());
            return std::acos(std::fmax(-1.0f, std::fmin(1.0f, Dot(look, toTarget))));
        };
        const Quaternionf rest = head.GetRotation();
        EXPECT_NEAR(lookError(), 0.7853982f, 1e-4f);
        IKHandler() = [&](Animator& animator, int32_t)
        {
            EXPECT_TRUE(animator.SetLookAtPosition(target));
            EXPECT_TRUE(animator.SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.0f));
        };
        Frame(0.1f);
        EXPECT_LT(lookError(), 0.05f);
        IKHandler() = nullptr;
        Frame(0.1f);
        EXPECT_LT(AnimatorHumanoidTest::AngleBetween(head.GetRotation(), rest), 1e-5f);
    }
    DestroyObjectImmediate(clip);
}

// The write step consumes its byte: a second write in the same pass leaves the bones alone until an
// IK pass with IK asks for the write again.
TEST_F(AnimatorHumanoid, TheWriteStepConsumesItsByte)
{
    AnimationClip* clip = MuscleClip({{39, 0.5f}});
    ASSERT_NE(clip, nullptr);
    {
        HumanoidScene scene(*clip, true);
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.1f);
        Transform& elbow = scene.Bone(motrix::kHumanLeftLowerArm);
        const Quaternionf written = elbow.GetLocalRotation();
        ASSERT_GT(AnimatorHumanoidTest::AngleBetween(written, Quaternionf::identity), 0.4f);
        SetLocalRotation(elbow, Quaternionf::identity);
        scene.animator->WriteOutput();
        EXPECT_EQ(elbow.GetLocalRotation(), Quaternionf::identity) << "consumed by the frame's write";
        scene.animator->SetIKPassWorkspace(false);
        scene.animator->WriteOutput();
        EXPECT_EQ(elbow.GetLocalRotation(), Quaternionf::identity) << "a pass without IK writes nothing";
        scene.animator->SetIKPassWorkspace(true);
        scene.animator->WriteOutput();
        EXPECT_LT(AnimatorHumanoidTest::AngleBetween(elbow.GetLocalRotation(), written), 1e-5f);
        SetLocalRotation(elbow, Quaternionf::identity);
        scene.animator->WriteOutput();
        EXPECT_EQ(elbow.GetLocalRotation(), Quaternionf::identity) << "consumed again";
    }
    DestroyObjectImmediate(clip);
}

// Goals are refused outside the IK callbacks, for an unknown goal, and on an avatar without a
// human, which takes none of the humanoid steps: no data set, no "OnAnimatorIK", the bones stay.
TEST_F(AnimatorHumanoid, GoalsAreRefusedOutsideTheIKCallbacksAndWithoutAHuman)
{
    AnimationClip* clip = MuscleClip({{39, 0.5f}});
    ASSERT_NE(clip, nullptr);
    {
        HumanoidScene scene(*clip, true);
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.1f);
        LogCapture log;
        EXPECT_FALSE(scene.animator->SetIKPosition(kIKGoalLeftHand, Vector3f(0.0f, 1.0f, 0.0f)));
        EXPECT_TRUE(log.Contains("only be set or read in OnAnimatorIK or OnStateIK"));
        log.Clear();
        IKHandler() = [&](Animator& animator, int32_t)
        {
            EXPECT_FALSE(animator.SetIKPositionWeight(7, 1.0f));
            EXPECT_FALSE(animator.SetIKPositionWeight(-1, 1.0f));
        };
        Frame(0.1f);
        EXPECT_TRUE(log.Contains("Invalid IK goal index 7."));
        EXPECT_TRUE(log.Contains("Invalid IK goal index -1."));
    }
    {
        HumanoidScene scene(*clip, false);
        const Vector3f start = scene.Bone(motrix::kHumanLeftHand).GetPosition();
        const Quaternionf elbow = scene.Bone(motrix::kHumanLeftLowerArm).GetLocalRotation();
        int calls = 0;
        IKHandler() = [&](Animator&, int32_t) { ++calls; };
        ASSERT_TRUE(scene.animator->EnsureReady());
        EXPECT_EQ(scene.animator->GetAvatarData(), nullptr);
        Frame(0.1f);
        Frame(0.1f);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(scene.Bone(motrix::kHumanLeftHand).GetPosition(), start);
        EXPECT_EQ(scene.Bone(motrix::kHumanLeftLowerArm).GetLocalRotation(), elbow);
        LogCapture log;
        EXPECT_FALSE(scene.animator->SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.5f));
        EXPECT_TRUE(log.Contains("human avatar"));
    }
    DestroyObjectImmediate(clip);
}

// Without a transform hierarchy the bones stay where they are and skinning reads the pose: the
// avatar's default pose before the first frame and from each motion pass to its output pass, the
// evaluated one after the output pass.
TEST_F(AnimatorHumanoid, WithoutATransformHierarchySkinningReadsTheEvaluatedPose)
{
    AnimationClip* clip = MuscleClip({{39, 0.5f}});
    ASSERT_NE(clip, nullptr);
    {
        HumanoidScene scene(*clip, true);
        scene.animator->m_HasTransformHierarchy = false;
        const motrix::HumanBone arm[3] = {motrix::kHumanLeftUpperArm, motrix::kHumanLeftLowerArm,
                                          motrix::kHumanLeftHand};
        const uint32_t ids[3] = {scene.BoneID(arm[0]), scene.BoneID(arm[1]), scene.BoneID(arm[2])};
        int16_t nodes[3];
        ASSERT_TRUE(MotrixAnimation::BindBonesToAvatarSkeleton(*scene.animator, ids, 3, nodes));
        const uint16_t indices[3] = {uint16_t(nodes[0]), uint16_t(nodes[1]), uint16_t(nodes[2])};
        const auto elbowAngle = [&]
        {
            Matrix4x4f out[3];
            SkeletonPoseJobData job;
            job.animator = scene.animator;
            job.skeletonIndices = indices;
            job.boneCount = 3;
            job.outMatrices = out;
            LogCapture log;
            ComputeSkinMatricesJob(&job);
            EXPECT_TRUE(log.Messages().empty());
            const Vector3f a = out[0].GetPosition(), b = out[1].GetPosition(), c = out[2].GetPosition();
            return std::acos(std::fmax(-1.0f, std::fmin(1.0f, Dot(Normalize(b - a), Normalize(c - b)))));
        };
        ASSERT_TRUE(scene.animator->EnsureReady());
        EXPECT_NEAR(elbowAngle(), 0.0f, 1e-4f);
        const Quaternionf elbow = scene.Bone(arm[1]).GetLocalRotation();
        Frame(0.1f);
        EXPECT_NEAR(elbowAngle(), 0.5f, 2e-3f);
        EXPECT_EQ(scene.Bone(arm[1]).GetLocalRotation(), elbow);
        // The motion pass drops the written pose: until the output pass writes the new one, skinning
        // reads the default pose, never the last frame's.
        DirectorManager* director = GetDirectorManager();
        director->AdvanceFrameTime(0.1f, 0.1f, 1.0f);
        director->UpdatePhase(3);
        EXPECT_NEAR(elbowAngle(), 0.0f, 1e-4f);
        director->UpdatePhase(4);
        EXPECT_NEAR(elbowAngle(), 0.5f, 2e-3f);
    }
    DestroyObjectImmediate(clip);
}

// Each IK pass with its flag set calls "OnAnimatorIK" and solves what it set; a pass without the
// flag neither calls nor solves, and a later pass that sets nothing keeps the earlier result.
TEST_F(AnimatorHumanoid, EveryIKPassSolvesTheGoalsItsCallbackSet)
{
    struct Case
    {
        const char* what;
        std::vector<bool> ikPasses;
        int32_t setInLayer;
        std::vector<int32_t> calls;
    } cases[] = {
        {"the second layer's pass", {false, true}, 1, {1}},
        {"the first of two passes", {true, true}, 0, {0, 1}},
        {"the second of two passes", {true, true}, 1, {0, 1}},
    };
    AnimationClip* clip = MuscleClip({{39, 0.5f}});
    ASSERT_NE(clip, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HumanoidScene scene(*clip, true, c.ikPasses);
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.1f);
        const Vector3f target =
            scene.Bone(motrix::kHumanRightUpperArm).GetPosition() + Vector3f(-0.1f, -0.2f, 0.35f);
        std::vector<int32_t> calls;
        IKHandler() = [&](Animator& animator, int32_t layer)
        {
            calls.push_back(layer);
            if (layer != c.setInLayer)
                return;
            animator.SetIKPosition(kIKGoalRightHand, target);
            animator.SetIKPositionWeight(kIKGoalRightHand, 1.0f);
        };
        Frame(0.1f);
        // The handler writes into this case's list: the next case's first frame must not call it.
        IKHandler() = nullptr;
        EXPECT_EQ(calls, c.calls);
        EXPECT_LT(AnimatorHumanoidTest::Distance(scene.Bone(motrix::kHumanRightHand).GetPosition(), target),
                  1e-4f);
    }
    DestroyObjectImmediate(clip);
}

// "OnAnimatorIK" may release the animator's bindings or destroy its game object; the pass goes on
// with whatever is left.
TEST_F(AnimatorHumanoid, AnIKCallbackMayReleaseOrDestroyTheAnimator)
{
    AnimationClip* clip = MuscleClip({});
    ASSERT_NE(clip, nullptr);
    {
        HumanoidScene scene(*clip, true, {true, true});
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.1f);
        int calls = 0;
        IKHandler() = [&](Animator& animator, int32_t)
        {
            ++calls;
            animator.SetIKPositionWeight(kIKGoalLeftHand, 1.0f);
            animator.ReleaseBindings();
        };
        Frame(0.1f);
        EXPECT_EQ(calls, 1) << "released, the animator takes no part in the second pass";
        EXPECT_EQ(scene.animator->GetAvatarData(), nullptr);
        IKHandler() = nullptr;
        Frame(0.1f);
        EXPECT_NE(scene.animator->GetAvatarData(), nullptr) << "rebound on the next pass";
    }
    {
        HumanoidScene scene(*clip, true, {true, true});
        HumanoidScene other(*clip, true);
        ASSERT_TRUE(scene.animator->EnsureReady());
        ASSERT_TRUE(other.animator->EnsureReady());
        Frame(0.1f);
        GameObject* doomed = scene.character;
        const Vector3f target =
            other.Bone(motrix::kHumanLeftUpperArm).GetPosition() + Vector3f(0.1f, -0.1f, 0.3f);
        IKHandler() = [&](Animator& animator, int32_t)
        {
            if (animator.GetGameObjectPtr() == doomed)
            {
                DestroyObjectImmediate(doomed);
                return;
            }
            animator.SetIKPosition(kIKGoalLeftHand, target);
            animator.SetIKPositionWeight(kIKGoalLeftHand, 1.0f);
        };
        Frame(0.1f);
        EXPECT_LT(AnimatorHumanoidTest::Distance(other.Bone(motrix::kHumanLeftHand).GetPosition(), target),
                  1e-4f);
        scene.character = nullptr;
    }
    DestroyObjectImmediate(clip);
}

// "OnAnimatorIK" runs without the destruction guard: it may destroy its animator's avatar or
// controller in the middle of the output pass. That animator drops out, the other character of the
// pass still reaches its goal, and the next frames run clean.
TEST_F(AnimatorHumanoid, AnIKCallbackMayDestroyTheAvatarOrTheControllerMidPass)
{
    AnimationClip* clip = MuscleClip({});
    ASSERT_NE(clip, nullptr);
    for (bool avatar : {true, false})
    {
        SCOPED_TRACE(avatar ? "the avatar" : "the controller");
        LogCapture log;
        HumanoidScene scene(*clip, true);
        HumanoidScene other(*clip, true);
        ASSERT_TRUE(scene.animator->EnsureReady());
        ASSERT_TRUE(other.animator->EnsureReady());
        Frame(0.1f);
        const int32_t doomedID = scene.animator->GetInstanceID();
        const Vector3f target =
            other.Bone(motrix::kHumanLeftUpperArm).GetPosition() + Vector3f(0.1f, -0.1f, 0.3f);
        int doomedCalls = 0;
        IKHandler() = [&](Animator& animator, int32_t)
        {
            if (animator.GetInstanceID() == doomedID)
            {
                ++doomedCalls;
                if (avatar)
                {
                    DestroyObjectImmediate(scene.avatar);
                    scene.avatar = nullptr;
                }
                else
                    DestroyObjectImmediate(scene.Controller());
                return;
            }
            animator.SetIKPosition(kIKGoalLeftHand, target);
            animator.SetIKPositionWeight(kIKGoalLeftHand, 1.0f);
        };
        Frame(0.1f);
        EXPECT_EQ(doomedCalls, 1);
        EXPECT_LT(AnimatorHumanoidTest::Distance(other.Bone(motrix::kHumanLeftHand).GetPosition(), target),
                  1e-4f);
        EXPECT_EQ(scene.animator->GetAvatarData(), nullptr) << "released when the asset went";
        Frame(0.1f);
        Frame(0.1f);
        EXPECT_EQ(doomedCalls, 1) << "no longer human or no longer bound: no IK callback";
        EXPECT_EQ(scene.animator->IsReady(), avatar) << "without an avatar it rebinds as a generic animator";
        EXPECT_LT(AnimatorHumanoidTest::Distance(other.Bone(motrix::kHumanLeftHand).GetPosition(), target),
                  1e-4f);
        IKHandler() = nullptr;
        EXPECT_EQ(log.Count(kLogTypeError), 0u);
    }
    DestroyObjectImmediate(clip);
}

// A human avatar's root motion is measured in the human's scale; an avatar without a human moves
// by the clip's motion as it stands. Either motion is scaled by the character's scale and turned by
// its rotation.
TEST_F(AnimatorHumanoid, HumanRootMotionScalesWithTheHuman)
{
    AnimationTest::ClipBaker baker;
    // The motion moves along x at 2 units per second.
    baker.BindSlot(motrix::kClipMotionSlot,
                   baker.AddStreamedCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}}));
    for (int32_t slot = 1; slot < 6; ++slot)
        baker.BindSlot(motrix::kClipMotionSlot + slot, baker.AddConstantCurve(0.0f));
    baker.BindSlot(motrix::kClipMotionSlot + 6, baker.AddConstantCurve(1.0f));
    AnimationClip* clip = BakedClipTest::NewBakedClip("Walk", baker);
    ASSERT_NE(clip, nullptr);
    constexpr float kQuarterTurn = 1.5707964f;
    struct Case
    {
        bool human;
        float humanScale;
        float turn; // about y
        float characterScale;
        Vector3f moved;
    } cases[] = {
        {true, 1.0f, 0.0f, 1.0f, Vector3f(0.5f, 0.0f, 0.0f)},
        {true, 1.5f, 0.0f, 1.0f, Vector3f(0.75f, 0.0f, 0.0f)},
        {false, 1.5f, 0.0f, 1.0f, Vector3f(0.5f, 0.0f, 0.0f)},
        // A quarter turn about y takes x to -z.
        {true, 1.5f, kQuarterTurn, 2.0f, Vector3f(0.0f, 0.0f, -1.5f)},
        {false, 1.5f, kQuarterTurn, 2.0f, Vector3f(0.0f, 0.0f, -1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.human ? "human" : "no human");
        SCOPED_TRACE(c.humanScale);
        SCOPED_TRACE(c.turn);
        HumanoidScene scene(*clip, c.human, {true}, c.humanScale);
        Transform& character = *scene.character->GetTransform();
        const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), c.turn);
        SetPositionAndRotation(character, Vector3f(0.0f, 0.0f, 0.0f), turn);
        SetLocalScale(character, Vector3f(c.characterScale, c.characterScale, c.characterScale));
        scene.animator->m_ApplyRootMotion = true;
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.25f);
        const Vector3f position = character.GetPosition();
        EXPECT_NEAR(position.x, c.moved.x, 1e-4f);
        EXPECT_NEAR(position.y, c.moved.y, 1e-5f);
        EXPECT_NEAR(position.z, c.moved.z, 1e-4f);
        EXPECT_LT(AnimatorHumanoidTest::AngleBetween(character.GetRotation(), turn), 1e-4f);
    }
    DestroyObjectImmediate(clip);
}

// A modified avatar releases the animator's bindings and data set; a destroyed one leaves the
// animator to rebind without it, as a generic animator.
TEST_F(AnimatorHumanoid, AChangedOrDestroyedAvatarReleasesTheHumanData)
{
    AnimationClip* clip = MuscleClip({{39, 0.5f}});
    ASSERT_NE(clip, nullptr);
    {
        HumanoidScene scene(*clip, true);
        ASSERT_TRUE(scene.animator->EnsureReady());
        Frame(0.1f);
        ASSERT_NE(scene.animator->GetAvatarData(), nullptr);
        scene.avatar->AwakeFromLoad(0);
        EXPECT_FALSE(scene.animator->IsReady());
        EXPECT_EQ(scene.animator->GetAvatarData(), nullptr);
        Frame(0.1f);
        EXPECT_NE(scene.animator->GetAvatarData(), nullptr) << "rebound on the next pass";
        const Quaternionf elbow = scene.Bone(motrix::kHumanLeftLowerArm).GetLocalRotation();
        DestroyObjectImmediate(scene.avatar);
        scene.avatar = nullptr;
        EXPECT_EQ(scene.animator->GetAvatarData(), nullptr);
        Frame(0.1f);
        EXPECT_TRUE(scene.animator->IsReady());
        EXPECT_EQ(scene.animator->GetAvatarData(), nullptr);
        EXPECT_EQ(scene.Bone(motrix::kHumanLeftLowerArm).GetLocalRotation(), elbow);
    }
    DestroyObjectImmediate(clip);
}
