// An Animator given a playable graph through the director: the graph replaces the owned controller
// playable, pass-through nodes lead to the node that is bound, a clip added below the bound node
// is bound at once; and the root pose the animator keeps follows "OnTransformChanged".
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// "Bone" at (x(t), 2, 3), x given by the first curve's keys.
AnimationTest::ClipBaker BoneBaker(float x0, float x1)
{
    // Each key is time, value and two slopes. Both slopes equal x1 - x0 over a one-second span, so
    // x runs in a straight line: from 0 to 1 it is 0.25 at 0.25 s, which lets the tests compare
    // positions with elapsed time directly.
    AnimationTest::ClipBaker baker;
    baker.AddStreamedCurve({{0.0f, x0, x1 - x0, x1 - x0}, {1.0f, x1, x1 - x0, x1 - x0}});
    baker.AddStreamedCurve({{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}});
    baker.AddStreamedCurve({{0.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}});
    return baker;
}

AnimationClip* NewBoneClip(const char* name, const AnimationTest::ClipBaker& baker)
{
    // The bindings are added only to a clip that was really made; a null result goes back to the
    // caller, and SetUp asserts on it.
    AnimationClip* clip = BakedClipTest::NewBakedClip(name, baker);
    if (clip == nullptr)
        return nullptr;
    StoredGenericBinding position;
    // The path is stored as a hash of the bone's name relative to the animator's object, so it
    // must match the child that SetUp creates. One binding covers the three curves, which is why
    // the baker adds them in x, y, z order.
    position.path = ComputeCRC32("Bone");
    position.attribute = 1;
    position.classID = 4;
    clip->m_ClipBindingConstant.genericBindings.push_back(position);
    return clip;
}

void RegisterGraphTestClasses()
{
    RegisterClass_Animator();
}

class AnimatorGraph : public ::testing::Test
{
protected:
    // A failed assertion here leaves SetUp at once and skips the test body, yet TearDown still
    // runs. That is why the members start as null and the character is checked before it is
    // destroyed.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterGraphTestClasses));
        character = CreateGameObject("Character", "Transform", nullptr);
        GameObject* boneObject = CreateGameObject("Bone", "Transform", nullptr);
        bone = boneObject->GetTransform();
        // The bone must be a direct child of the character, or the path "Bone" in the clips would
        // find nothing to move.
        SetParent(*bone, character->GetTransform(), kSetParentKeepLocal);
        slide = NewBoneClip("Slide", slideBaker);
        still = NewBoneClip("Still", stillBaker);
        ASSERT_NE(slide, nullptr);
        ASSERT_NE(still, nullptr);
        controller = NewController(*slide);
        animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        ASSERT_NE(animator, nullptr);
        // Only the reference is set here and nothing is bound yet, so a test can still clear it or
        // attach a graph before the first EnsureReady or frame.
        animator->m_Controller = controller;
    }
    void TearDown() override
    {
        if (character != nullptr)
            DestroyObjectImmediate(character);
        // Tests list only nodes that nothing else takes as input, so no node is handed to Destroy
        // both by itself and as part of a graph.
        for (Playable* root : roots)
            PlayableGraph::Destroy(root);
        // The queues are drained while the clips still exist, since clip nodes were given those
        // clips through SetClip; the assets go after the nodes and the engine goes last.
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        DestroyObjectImmediate(controller);
        DestroyObjectImmediate(slide);
        DestroyObjectImmediate(still);
        StopTestEngine();
    }
    static AnimatorController* NewController(AnimationClip& clip)
    {
        return AnimationTest::NewLoopingStateController(clip, "Slide");
    }
    static void Frame(float dt) { AnimationTest::RunDirectorFrame(dt); }
    static AnimationClipPlayable* NewClipNode(AnimationClip* clip)
    {
        auto* node = SK_NEW(AnimationClipPlayable, kMemDirector)();
        node->SetClip(clip);
        return node;
    }
    static Playable* NewPassThrough()
    {
        Playable* node = SK_NEW(Playable, kMemDirector)(nullptr, nullptr, kGenericMixerPlayable);
        // This flag, not the node's type, makes the animator look through the node to its input. A
        // node left without it is bound itself, as the mixer is in a later test.
        node->passThrough = 1;
        return node;
    }
    // Inputs are numbered in the order of the Link calls, because -1 appends the source after the
    // existing ones. A failed assertion leaves only this helper, not the test that called it.
    static void Link(Playable* source, Playable* destination, float weight = 1.0f)
    {
        ASSERT_EQ(PlayableGraph::Connect(source, destination, 0, -1), 1);
        // The new input is the last one, so its index is the input count less one; the first Link
        // to a node sets weight 0, the second weight 1.
        PlayableGraph::SetInputWeight(destination, int32_t(destination->Inputs().size()) - 1, weight);
    }
    Playable* Bound() const
    {
        // The handle is checked before it is followed, so both "nothing bound" and a handle that
        // is no longer valid read as null.
        const PlayableHandle& handle = animator->GetBoundPlayable();
        return IsValid(handle) ? handle.m_Handle->playable : nullptr;
    }

    AnimationTest::ClipBaker slideBaker = BoneBaker(0.0f, 1.0f);
    // The constant 5 lies outside the 0 to 1 range of the slide, so the bone's x alone tells which
    // clip moved it.
    AnimationTest::ClipBaker stillBaker = BoneBaker(5.0f, 5.0f);
    GameObject* character = nullptr;
    Transform* bone = nullptr;
    AnimationClip* slide = nullptr;
    AnimationClip* still = nullptr;
    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
    // Graph roots the fixture destroys.
    std::vector<Playable*> roots;
};
} // namespace

TEST_F(AnimatorGraph, AGraphGivenThroughTheDirectorReplacesTheOwnedControllerPlayableAndIsEvaluated)
{
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.6f);
    ASSERT_NEAR(bone->GetLocalPosition().x, 0.6f, 1e-4f) << "the controller plays first";
    // The handle is copied now because the playable itself is gone after Play; its entry is read
    // later to see that the pointer was cleared.
    const PlayableHandle owned = PlayableGraph::GetHandle(animator->GetOwnedControllerPlayable());

    // root (pass-through): input 0 inner (pass-through) -> clip node; input 1 another clip node.
    Playable* root = NewPassThrough();
    Playable* inner = NewPassThrough();
    AnimationClipPlayable* played = NewClipNode(slide);
    AnimationClipPlayable* other = NewClipNode(slide);
    roots.push_back(root);
    Link(played, inner);
    Link(inner, root);
    // This node plays the same clip as the other one, so the bone cannot tell them apart; the
    // pointer check and the clock of the expected node do.
    Link(other, root);

    DirectorPlayer& player = *animator;
    player.Play(PlayableGraph::GetHandle(root), nullptr);
    EXPECT_EQ(animator->m_Controller.GetInstanceID(), 0) << "the controller reference is cleared";
    EXPECT_EQ(animator->GetOwnedControllerPlayable(), nullptr);
    EXPECT_EQ(owned.m_Handle->playable, nullptr) << "the owned controller playable is destroyed";
    EXPECT_EQ(Bound(), played) << "input 0 of each pass-through node";
    EXPECT_FALSE(animator->IsReady()) << "the bindings are released";
    ASSERT_NE(animator->GetRecord(), nullptr);

    // The new graph plays from its start: the clip node's clock is the director's.
    for (int frame = 1; frame <= 2; ++frame)
    {
        // The frame binds again by itself, with no call to EnsureReady. Expected x is 0.25 and
        // then 0.5; had the controller's 0.6 s carried on, it would be 0.85 after the first step.
        Frame(0.25f);
        EXPECT_TRUE(animator->IsReady());
        EXPECT_NEAR(played->time, 0.25f * float(frame), 1e-6f);
        EXPECT_NEAR(bone->GetLocalPosition().x, 0.25f * float(frame), 1e-4f) << "frame " << frame;
        EXPECT_NEAR(bone->GetLocalPosition().y, 2.0f, 1e-5f);
    }
}

TEST_F(AnimatorGraph, PassThroughNodesStepToTheIndexedInputFirstThenInputZero)
{
    Playable* root = NewPassThrough();
    Playable* inner = NewPassThrough();
    Playable* hollow = NewPassThrough();
    AnimationClipPlayable* first = NewClipNode(slide);
    AnimationClipPlayable* second = NewClipNode(slide);
    AnimationClipPlayable* third = NewClipNode(slide);
    // Nothing links to the hollow node, so it needs its own entry for teardown.
    roots = {root, hollow};
    Link(first, inner);
    Link(third, inner);
    Link(inner, root);
    Link(second, root);
    // An input with no node.
    ASSERT_EQ(hollow->SetInput(nullptr, -1), 1);
    // The slot exists although it is empty, so index 0 is in range here and the case differs from
    // an index past the inputs.
    ASSERT_EQ(hollow->Inputs().size(), 1u);

    struct Case
    {
        const char* what;
        Playable* playable;
        int32_t index;
        // Null means that nothing may stay bound. For root and index 0 the path is root, inner,
        // first; for inner and index 1 it ends at third.
        Playable* bound;
    } cases[] = {
        {"index 0, then input 0 of the inner node", root, 0, first},
        {"index 1 of the root", root, 1, second},
        {"index past the inputs", root, 2, nullptr},
        {"negative index", root, -1, nullptr},
        {"the inner node's index 1 (only the first step takes the index)", inner, 1, third},
        {"an empty input", hollow, 0, nullptr},
        {"a node that is not pass-through ignores the index", second, 7, second},
    };
    // The cases share one animator and their order matters: index 2 follows a case that bound a
    // node, so a null result also shows that the earlier binding was dropped.
    for (const Case& c : cases)
    {
        animator->AttachGraphPlayable(c.playable, c.index);
        EXPECT_EQ(Bound(), c.bound) << c.what;
    }
    EXPECT_EQ(animator->m_Controller.GetInstanceID(), controller->GetInstanceID())
        << "no owned controller playable was bound: the controller stays";
}

TEST_F(AnimatorGraph, AttachingTheBoundPlayableAgainKeepsTheBindings)
{
    ASSERT_TRUE(animator->EnsureReady());
    AnimatorControllerPlayable* owned = animator->GetOwnedControllerPlayable();
    // Attaching a different graph releases the bindings, as the first test shows; here the node is
    // the one already bound, so the animator must stay ready without a new EnsureReady.
    animator->AttachGraphPlayable(owned, 3);
    EXPECT_TRUE(animator->IsReady());
    EXPECT_EQ(animator->GetOwnedControllerPlayable(), owned);
    EXPECT_EQ(animator->m_Controller.GetInstanceID(), controller->GetInstanceID());
}

TEST_F(AnimatorGraph, AClipAddedBelowTheBoundNodeIsBoundAndPlayedInTheSameFrame)
{
    // An animator without controller plays what the graph gives it.
    animator->m_Controller = PPtr<RuntimeAnimatorController>();
    // The mixer is not marked as pass-through, so it becomes the bound node and its inputs can
    // change below it without the bound node changing.
    auto* mixer = SK_NEW(AnimationMixerPlayable, kMemDirector)();
    AnimationClipPlayable* sliding = NewClipNode(slide);
    roots.push_back(mixer);
    Link(sliding, mixer);
    animator->Play(PlayableGraph::GetHandle(mixer), nullptr);
    ASSERT_EQ(Bound(), mixer);
    Frame(0.25f);
    ASSERT_TRUE(animator->IsReady());
    EXPECT_NEAR(bone->GetLocalPosition().x, 0.25f, 1e-4f);

    // The still clip takes all the weight; the bindings made for the slide alone do not hold it.
    PlayableGraph::SetInputWeight(mixer, 0, 0.0f);
    Link(NewClipNode(still), mixer, 1.0f);
    // One frame has to cover both the new binding and the evaluation. The slide has reached 0.5 s
    // but weighs 0, so x is 0 * 0.5 + 1 * 5 = 5.
    Frame(0.25f);
    EXPECT_EQ(Bound(), mixer);
    EXPECT_TRUE(animator->IsReady());
    EXPECT_NEAR(bone->GetLocalPosition().x, 5.0f, 1e-4f);
}

TEST_F(AnimatorGraph, TransformChangesReachTheRootPoseByTheirBits)
{
    Transform& transform = *character->GetTransform();
    const Vector3f position(1.0f, 2.0f, 3.0f);
    // Position, rotation and scale all differ from the neutral pose, so a part copied without its
    // bit, or missed despite it, shows up.
    const Quaternionf rotation = Normalize(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    const Vector3f scale(2.0f, 2.0f, 2.0f);
    const Vector3f zero(0.0f, 0.0f, 0.0f), one(1.0f, 1.0f, 1.0f);
    struct Case
    {
        uint32_t mask;
        bool position, rotation, scale;
    } cases[] = {
        {0, false, false, false},
        {kTransformChangedPosition, true, false, false},
        {kTransformChangedRotation, false, true, false},
        {kTransformChangedPosition | kTransformChangedRotation, true, true, false},
        {kTransformChangedScale, false, false, true},
        {kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale, true, true, true},
        {kTransformChangedScale | kTransformChangedAnimation, false, false, true},
        {kTransformChangedParent, false, false, false},
    };
    // The transform is set once and keeps these values throughout; from case to case only the mask
    // changes, so it alone decides which parts arrive.
    SetPositionAndRotation(transform, position, rotation);
    SetLocalScale(transform, scale);
    for (const Case& c : cases)
    {
        // A fresh binding starts from the neutral pose (no pass has read the transform yet).
        animator->ReleaseBindings();
        ASSERT_TRUE(animator->EnsureReady());
        SendTransformChanged(transform, c.mask);
        Vector3f p, s;
        Quaternionf q;
        animator->GetRootPose(p, q, s);
        const Vector3f wantP = c.position ? position : zero;
        const Quaternionf wantQ = c.rotation ? rotation : Quaternionf::identity;
        const Vector3f wantS = c.scale ? scale : one;
        EXPECT_NEAR(Magnitude(p - wantP), 0.0f, 1e-5f) << "mask " << c.mask;
        // A quaternion and its negation are the same rotation, so the absolute dot product is
        // compared with 1. The test rotation against identity gives at most 0.8, far outside the
        // tolerance.
        EXPECT_NEAR(std::fabs(Dot(q, wantQ)), 1.0f, 1e-5f) << "mask " << c.mask;
        EXPECT_NEAR(Magnitude(s - wantS), 0.0f, 1e-5f) << "mask " << c.mask;
    }
    // Unbound, nothing is kept.
    animator->ReleaseBindings();
    // The position bit is set and the transform is still at (1, 2, 3), so a zero position can only
    // mean that the message was not kept.
    SendTransformChanged(transform, kTransformChangedPosition);
    Vector3f p, s;
    Quaternionf q;
    animator->GetRootPose(p, q, s);
    EXPECT_EQ(p, zero);
}
