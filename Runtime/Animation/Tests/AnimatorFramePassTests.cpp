// The Animator's frame passes: a controller plays a baked clip on a child transform through the
// director's phases, and the evaluated values are written back each frame.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorClipSetBinding.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"
#include "Runtime/Animation/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Camera/Camera.h"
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
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace AnimatorFramePassTest
{
// A clip that moves "Bone": x rises from 0 at 0 s to 1 at 1 s, y is 2 and z is 3 throughout.
AnimationClip* NewBoneClip(const AnimationTest::ClipBaker& baker)
{
    AnimationClip* clip = BakedClipTest::NewBakedClip("BoneSlide", baker);
    if (clip == nullptr)
        return nullptr;
    StoredGenericBinding position;
    position.path = ComputeCRC32("Bone");
    position.attribute = 1;
    position.classID = 4;
    clip->m_ClipBindingConstant.genericBindings.push_back(position);
    return clip;
}

AnimationTest::ClipBaker BoneBaker()
{
    AnimationTest::ClipBaker baker;
    baker.AddStreamedCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    baker.AddStreamedCurve({{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}});
    baker.AddStreamedCurve({{0.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}});
    return baker;
}

// What the game object's components heard, in order.
std::vector<std::string>& HeardLog()
{
    static std::vector<std::string> log;
    return log;
}

// What "OnAnimatorMove" does after it is logged; empty: nothing.
std::function<void()>& MoveHandler()
{
    static std::function<void()> handler;
    return handler;
}

// A component standing in for a script that implements "OnAnimatorMove".
class MoveProbe : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(MoveProbe, Behaviour)
public:
    MoveProbe(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    uint32_t GetSupportedMessages() override { return kOnAnimatorMoveSupportBit; }
    static void InitializeClass()
    {
        GetMessageHandler().RegisterMessageCallback(
            *GetTypeStatic(), kOnAnimatorMove,
            [](Object*, int32_t, MessageData&)
            {
                HeardLog().push_back("move");
                if (MoveHandler())
                    MoveHandler()();
            },
            kOnAnimatorMove.parameterType);
    }
};
constexpr int32_t kMoveProbeClassID = ClassID::FirstTest + 45;

// A component that takes the built-in root motion, as a physics body does.
class BuiltinMoveTaker : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(BuiltinMoveTaker, Behaviour)
public:
    BuiltinMoveTaker(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static void InitializeClass()
    {
        GetMessageHandler().RegisterMessageCallback(
            *GetTypeStatic(), kOnAnimatorMoveBuiltin,
            [](Object*, int32_t, MessageData& data)
            {
                auto* motion = data.GetData<RootMotionData*>();
                HeardLog().push_back("builtin");
                if (motion != nullptr)
                    motion->handled = 1;
            },
            kOnAnimatorMoveBuiltin.parameterType);
    }
};
constexpr int32_t kBuiltinMoveTakerClassID = ClassID::FirstTest + 46;

// The animator whose state flags the IK probe reports.
Animator*& ProbedAnimator()
{
    static Animator* animator = nullptr;
    return animator;
}

// A component standing in for a script that implements "OnAnimatorIK": it logs the layer index and
// whether the probed animator is inside its IK callbacks.
class IKProbe : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(IKProbe, Behaviour)
public:
    IKProbe(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    uint32_t GetSupportedMessages() override { return kOnAnimatorIKSupportBit; }
    static void InitializeClass()
    {
        GetMessageHandler().RegisterMessageCallback(
            *GetTypeStatic(), kOnAnimatorIK,
            [](Object*, int32_t, MessageData& data)
            {
                const Animator* animator = ProbedAnimator();
                const bool inside =
                    animator != nullptr && (animator->GetStateFlags() & Animator::kStateInIKCallbacks) != 0;
                HeardLog().push_back("ik " + std::to_string(data.GetData<int>()) + (inside ? " inside" : ""));
            },
            kOnAnimatorIK.parameterType);
    }
};
constexpr int32_t kIKProbeClassID = ClassID::FirstTest + 47;

template <class TransferFunction> void MoveProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
template <class TransferFunction> void BuiltinMoveTaker::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
template <class TransferFunction> void IKProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void RegisterFramePassClasses()
{
    RegisterClass_Animator();
    RegisterObjectClass<LegacyAnimationTest::ScriptStub>(ClassID::CilBehaviour, {});
    RegisterObjectClass<MoveProbe>(kMoveProbeClassID, {&MoveProbe::InitializeClass});
    RegisterObjectClass<BuiltinMoveTaker>(kBuiltinMoveTakerClassID, {&BuiltinMoveTaker::InitializeClass});
    RegisterObjectClass<IKProbe>(kIKProbeClassID, {&IKProbe::InitializeClass});
    RegisterObjectClass<LegacyAnimationTest::TransformChangeListener>(
        LegacyAnimationTest::kTransformChangeListenerClassID,
        {&LegacyAnimationTest::TransformChangeListener::InitializeClass});
}

// Holds each animator that the write job reaches until `expected` animators are inside the job
// at once, or a timeout passes, and records the most that were inside at once per tree record.
struct WriteJobGate
{
    std::mutex mutex;
    std::condition_variable changed;
    size_t expected = 3;
    size_t inside = 0;
    std::map<const void*, size_t> insideByRecord;
    std::map<const void*, size_t> mostByRecord;
    size_t most = 0;

    static WriteJobGate*& Current()
    {
        static WriteJobGate* gate = nullptr;
        return gate;
    }
    static void Probe(Animator& animator)
    {
        WriteJobGate& gate = *Current();
        const void* record = animator.GetGameObjectPtr()->GetTransform()->GetHierarchy();
        std::unique_lock<std::mutex> lock(gate.mutex);
        ++gate.inside;
        gate.most = std::max(gate.most, gate.inside);
        size_t& here = gate.insideByRecord[record];
        ++here;
        gate.mostByRecord[record] = std::max(gate.mostByRecord[record], here);
        gate.changed.notify_all();
        gate.changed.wait_for(lock, std::chrono::milliseconds(150), [&] { return gate.inside >= gate.expected; });
        --gate.insideByRecord[record];
        --gate.inside;
    }
};

class AnimatorFramePass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterFramePassClasses));
        character = CreateGameObject("Character", "Transform", nullptr);
        GameObject* boneObject = CreateGameObject("Bone", "Transform", nullptr);
        bone = boneObject->GetTransform();
        SetParent(*bone, character->GetTransform(), kSetParentKeepLocal);
        clip = NewBoneClip(baker);
        ASSERT_NE(clip, nullptr);
        controller = NewSlideController(*clip);
        animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        ASSERT_NE(animator, nullptr);
        animator->m_Controller = controller;
    }
    void TearDown() override
    {
        if (character != nullptr)
            DestroyObjectImmediate(character);
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        if (controller != nullptr)
            DestroyObjectImmediate(controller);
        DestroyObjectImmediate(clip);
        StopTestEngine();
    }
    // Layers (one plain layer by default) whose looping state "Slide" plays `slideClip`.
    static AnimatorController* NewSlideController(AnimationClip& slideClip,
                                                  std::vector<AnimationTest::LayerDesc> layers = {{}})
    {
        return AnimationTest::NewLoopingStateController(slideClip, "Slide", std::move(layers));
    }
    static void Frame(float dt) { AnimationTest::RunDirectorFrame(dt); }
    AnimationTest::ClipBaker baker = BoneBaker();
    GameObject* character = nullptr;
    Transform* bone = nullptr;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
};
} // namespace AnimatorFramePassTest

SK_IMPLEMENT_OBJECT_SERIALIZE(AnimatorFramePassTest::MoveProbe)
SK_IMPLEMENT_OBJECT_SERIALIZE(AnimatorFramePassTest::BuiltinMoveTaker)
SK_IMPLEMENT_OBJECT_SERIALIZE(AnimatorFramePassTest::IKProbe)

using AnimatorFramePass = AnimatorFramePassTest::AnimatorFramePass;

TEST_F(AnimatorFramePass, TheControllerPlaysItsClipOnTheBoneEveryFrame)
{
    ASSERT_NE(controller->GetClipSetBinding(), nullptr);
    ASSERT_TRUE(animator->EnsureReady());
    ASSERT_NE(animator->GetRecord(), nullptr) << "the director plays the controller playable";
    EXPECT_EQ(animator->GetRecord()->phaseIndex, 3);
    float time = 0.0f;
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(0.25f);
        time += 0.25f;
        const Vector3f position = bone->GetLocalPosition();
        EXPECT_NEAR(position.x, baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, time), 1e-4f)
            << "frame " << frame;
        EXPECT_NEAR(position.y, 2.0f, 1e-5f);
        EXPECT_NEAR(position.z, 3.0f, 1e-5f);
    }
}

TEST_F(AnimatorFramePass, ADisabledAnimatorIsNotWrittenAndAReleaseRebindsOnTheNextPass)
{
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.25f);
    const float x = bone->GetLocalPosition().x;
    EXPECT_GT(x, 0.0f);
    animator->SetEnabled(false);
    Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition().x, x) << "a disabled animator takes no part";
    animator->SetEnabled(true);
    // A change of the clip releases the bindings; the next pass makes them again.
    clip->NotifyUsers();
    controller->NotifyDependents(kOnDidModifyAnimatorController);
    EXPECT_FALSE(animator->IsReady());
    Frame(0.1f);
    EXPECT_TRUE(animator->IsReady());
    // The controller starts again: the frame of the rebinding writes the scene's values, the next
    // one plays from the start.
    EXPECT_EQ(bone->GetLocalPosition().x, x);
    Frame(0.1f);
    EXPECT_NEAR(bone->GetLocalPosition().x, 0.1f, 1e-4f);
}

// Nothing binds these animators before the director's passes: one loaded with its controller and
// enabled afterwards, and one whose game object comes back after a deactivation released its
// bindings; the passes bind and play each.
TEST_F(AnimatorFramePass, AnAnimatorEnabledOrActivatedBeforeItIsBoundPlaysInTheNextPasses)
{
    enum Path
    {
        kEnabledAfterLoad,
        kReactivated,
    };
    for (Path path : {kEnabledAfterLoad, kReactivated})
    {
        SCOPED_TRACE(path == kEnabledAfterLoad ? "enabled after its load" : "active again");
        SetLocalPosition(*bone, Vector3f(0.0f, 0.0f, 0.0f));
        if (path == kEnabledAfterLoad)
        {
            animator->SetEnabled(false);
            animator->AwakeFromLoad(0);
            EXPECT_FALSE(animator->IsReady());
            animator->SetEnabled(true);
        }
        else
        {
            Frame(0.25f);
            ASSERT_TRUE(animator->IsReady());
            character->SetActive(false);
            EXPECT_FALSE(animator->IsReady()) << "the deactivation releases the bindings";
            character->SetActive(true);
        }
        EXPECT_NE(animator->GetRecord(), nullptr);
        Frame(0.1f);
        EXPECT_TRUE(animator->IsReady());
        Frame(0.1f);
        EXPECT_GT(bone->GetLocalPosition().x, 0.0f) << "the passes play the bound animator";
    }
}

TEST_F(AnimatorFramePass, UpdateModesChooseTheirPhasesAndTimeMode)
{
    struct Case
    {
        int32_t updateMode;
        int32_t phase;
        int32_t timeMode;
    } cases[] = {{Animator::kUpdateNormal, 3, 1},
                 {Animator::kUpdateAnimatePhysics, 0, 1},
                 {Animator::kUpdateUnscaledTime, 3, 2}};
    for (const Case& c : cases)
    {
        animator->m_UpdateMode = c.updateMode;
        dynamic_array<DirectorPhaseCallback> callbacks(kMemTempAlloc);
        animator->GetPhaseCallbacks(callbacks);
        ASSERT_EQ(callbacks.size(), 2u);
        EXPECT_EQ(callbacks[0].phaseIndex, c.phase) << "update mode " << c.updateMode;
        EXPECT_EQ(callbacks[1].phaseIndex, c.phase + 1);
        EXPECT_EQ(animator->GetTimeUpdateMode(), c.timeMode);
    }
}

TEST_F(AnimatorFramePass, DestroyingTheAnimatedObjectLeavesTheDirectorClean)
{
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.25f);
    DestroyObjectImmediate(character);
    character = nullptr;
    Frame(0.25f); // nothing left to play
    SUCCEED();
}

TEST_F(AnimatorFramePass, AManualUpdateEvaluatesAndWritesADisabledAnimator)
{
    SetLocalPosition(*bone, Vector3f(5.0f, 5.0f, 5.0f));
    animator->SetEnabled(false);
    animator->Update(0.0f);
    const Vector3f start = bone->GetLocalPosition();
    EXPECT_NEAR(start.x, 0.0f, 1e-5f) << "the clip at its start";
    EXPECT_NEAR(start.y, 2.0f, 1e-5f);
    animator->Update(0.5f);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.5f), 1e-4f);
    // The director's passes leave the disabled animator alone.
    Frame(0.25f);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.5f), 1e-4f);
}

// A disabled animator's states stand still under the director (only a manual update steps them);
// enabled again, the director plays on from there.
TEST_F(AnimatorFramePass, TheDirectorAdvancesOnlyAnEnabledAnimatorsStates)
{
    ASSERT_TRUE(animator->EnsureReady());
    auto time = [&] {
        AnimatorStateInfoWords info{};
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
        return info.normalizedTime;
    };
    Frame(0.25f);
    EXPECT_NEAR(time(), 0.25f, 1e-5f);
    animator->SetEnabled(false);
    EXPECT_EQ(animator->GetRecord(), nullptr);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_NEAR(time(), 0.25f, 1e-5f);
    animator->Update(0.125f);
    EXPECT_NEAR(time(), 0.375f, 1e-5f);
    animator->SetEnabled(true);
    ASSERT_NE(animator->GetRecord(), nullptr);
    Frame(0.25f);
    EXPECT_NEAR(time(), 0.625f, 1e-5f);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.625f), 1e-4f);
}

TEST_F(AnimatorFramePass, CullingMode2SkipsAnInvisibleAnimatorFromItsSecondFrameUntilARendererShows)
{
    animator->m_CullingMode = 2;
    auto* renderer =
        static_cast<Renderer*>(AddComponentUnchecked(*bone->GetGameObjectPtr(), ClassID::SpriteRenderer));
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(AddComponentUnchecked(*character, AnimatorFramePassTest::kMoveProbeClassID), nullptr);
    AnimatorFramePassTest::HeardLog().clear();
    ASSERT_TRUE(animator->EnsureReady());
    EXPECT_EQ(animator->GetTrackedRendererCount(), 1u);
    EXPECT_FALSE(animator->IsVisible());
    const Vector3f start = bone->GetLocalPosition();
    const auto time = [&]
    {
        AnimatorStateInfoWords info{};
        animator->GetCurrentAnimatorStateInfo(0, 0, info);
        return info.normalizedTime;
    };
    Frame(0.25f); // the first frame's motion pass runs; invisible, nothing is written
    EXPECT_EQ(bone->GetLocalPosition(), start);
    EXPECT_EQ(AnimatorFramePassTest::HeardLog(), (std::vector<std::string>{"move"}));
    const float firstTime = time();
    Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition(), start) << "skipped";
    EXPECT_EQ(AnimatorFramePassTest::HeardLog(), (std::vector<std::string>{"move"})) << "no motion pass";
    EXPECT_EQ(time(), firstTime) << "the state machines stand still";

    // Shown: evaluated and written at once, before the next frame.
    renderer->SetVisible();
    EXPECT_TRUE(animator->IsVisible());
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, time()), 1e-4f);
    Frame(0.25f);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, time()), 1e-4f);
    renderer->ClearVisible();
    EXPECT_FALSE(animator->IsVisible());

    // A destroyed renderer is dropped.
    DestroyObjectImmediate(renderer);
    EXPECT_EQ(animator->GetTrackedRendererCount(), 0u);
}

TEST_F(AnimatorFramePass, CullingMode1KeepsTheMotionPassButSkipsTheWrite)
{
    animator->m_CullingMode = 1;
    ASSERT_TRUE(animator->EnsureReady());
    const Vector3f start = bone->GetLocalPosition();
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition(), start);
    AnimatorStateInfoWords info{};
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
    EXPECT_NEAR(info.normalizedTime, 0.75f, 1e-5f) << "the state machine runs on";
}

TEST_F(AnimatorFramePass, UnscaledTimeRunsAtTimeScaleZeroAndPhysicsStepRunsInTheFixedStep)
{
    const float expected = baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.25f);
    animator->m_UpdateMode = Animator::kUpdateUnscaledTime;
    ASSERT_TRUE(animator->EnsureReady());
    EXPECT_EQ(animator->GetRecord()->timeUpdateMode, 2);
    DirectorManager* director = GetDirectorManager();
    director->AdvanceFrameTime(0.0f, 0.25f, 0.0f); // the world stands still
    director->UpdatePhase(3);
    director->UpdatePhase(4);
    EXPECT_NEAR(bone->GetLocalPosition().x, expected, 1e-4f);

    // Rebound in the physics update mode: phases 0 and 1, stepped by the fixed step.
    animator->ReleaseBindings();
    animator->Stop();
    director->DrainRemoveAndDestroyQueues();
    animator->m_UpdateMode = Animator::kUpdateAnimatePhysics;
    ASSERT_TRUE(animator->EnsureReady());
    ASSERT_NE(animator->GetRecord(), nullptr);
    EXPECT_EQ(animator->GetRecord()->phaseIndex, 0);
    director->AdvanceFrameTime(1.0f, 1.0f, 1.0f);
    director->UpdatePhase(3);
    director->UpdatePhase(4);
    EXPECT_NEAR(bone->GetLocalPosition().x, expected, 1e-4f) << "the frame phases leave it alone";
    director->AdvanceFixedTime(0.5f, 1.0f);
    director->UpdatePhase(0);
    director->UpdatePhase(1);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.5f), 1e-4f)
        << "one fixed step from the start";
}

TEST_F(AnimatorFramePass, ADestroyedControllerReleasesTheAnimatorsBindings)
{
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.25f);
    DestroyObjectImmediate(controller);
    controller = nullptr;
    EXPECT_FALSE(animator->IsReady());
    const Vector3f position = bone->GetLocalPosition();
    Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition(), position) << "nothing left to play";
}

namespace AnimatorFramePassTest
{
// The frame fixture with animation events on the clip, a stand-in of the script runtime that
// receives them on the character's script stub, and a motion clip for root motion.
class AnimatorMotionStep : public AnimatorFramePass
{
protected:
    void SetUp() override
    {
        AnimatorFramePass::SetUp();
        HeardLog().clear();
        scripting = std::make_unique<LegacyAnimationTest::FakeEventScripting>();
        stub = static_cast<LegacyAnimationTest::ScriptStub*>(AddComponentUnchecked(*character, ClassID::CilBehaviour));
        ASSERT_NE(stub, nullptr);
    }
    void TearDown() override
    {
        MoveHandler() = nullptr;
        scripting.reset();
        AnimatorFramePass::TearDown();
    }
    void AddEvent(float time, const char* function)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = function;
        clip->AddEvent(event);
    }
    void OnEvent(const char* function, std::function<void()> handler = {})
    {
        stub->methods[function] = {0, AnimationEventParameter::kNone,
                                   [function, handler](const AnimationEventArgument&)
                                   {
                                       HeardLog().push_back(function);
                                       if (handler)
                                           handler();
                                   }};
    }
    std::unique_ptr<LegacyAnimationTest::FakeEventScripting> scripting;
    LegacyAnimationTest::ScriptStub* stub = nullptr;
};

// A clip whose motion curves move the root along x at 2 units per second.
class AnimatorRootMotion : public AnimatorMotionStep
{
protected:
    static AnimationTest::ClipBaker MotionBaker()
    {
        AnimationTest::ClipBaker baker = BoneBaker();
        baker.BindSlot(motrix::kClipMotionSlot, baker.AddStreamedCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}}));
        baker.BindSlot(motrix::kClipMotionSlot + 1, baker.AddConstantCurve(0.0f));
        baker.BindSlot(motrix::kClipMotionSlot + 2, baker.AddConstantCurve(0.0f));
        baker.BindSlot(motrix::kClipMotionSlot + 3, baker.AddConstantCurve(0.0f));
        baker.BindSlot(motrix::kClipMotionSlot + 4, baker.AddConstantCurve(0.0f));
        baker.BindSlot(motrix::kClipMotionSlot + 5, baker.AddConstantCurve(0.0f));
        baker.BindSlot(motrix::kClipMotionSlot + 6, baker.AddConstantCurve(1.0f));
        return baker;
    }
    void SetUp() override
    {
        baker = MotionBaker();
        AnimatorMotionStep::SetUp();
    }
};
} // namespace AnimatorFramePassTest

using AnimatorMotionStep = AnimatorFramePassTest::AnimatorMotionStep;
using AnimatorRootMotion = AnimatorFramePassTest::AnimatorRootMotion;
using AnimatorFramePassTest::HeardLog;
using AnimatorFramePassTest::MoveHandler;

TEST_F(AnimatorMotionStep, ClipEventsFireInTheMotionPassBeforeOnAnimatorMove)
{
    AddEvent(0.5f, "Step");
    OnEvent("Step");
    ASSERT_NE(AddComponentUnchecked(*character, AnimatorFramePassTest::kMoveProbeClassID), nullptr);
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.3f);
    EXPECT_EQ(HeardLog(), (std::vector<std::string>{"move"}));
    HeardLog().clear();
    Frame(0.3f); // 0.3 -> 0.6 passes the event
    EXPECT_EQ(HeardLog(), (std::vector<std::string>{"Step", "move"}));
    HeardLog().clear();
    Frame(0.3f);
    EXPECT_EQ(HeardLog(), (std::vector<std::string>{"move"})) << "each event once";
    HeardLog().clear();
    Frame(0.6f); // 0.9 -> 1.5 passes it again on the loop's second turn
    EXPECT_EQ(HeardLog(), (std::vector<std::string>{"Step", "move"}));
    EXPECT_TRUE(animator->GetQueuedClipEvents().empty()) << "the queue is emptied by the firing";
}

TEST_F(AnimatorMotionStep, AManualUpdateFromAnEventHandlerEvaluatesButCollectsNoEvents)
{
    AddEvent(0.5f, "First");
    AddEvent(0.9f, "Second");
    OnEvent("First", [this] { animator->Update(0.35f); });
    OnEvent("Second");
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.3f);
    Frame(0.3f); // 0.3 -> 0.6 fires "First", whose update moves 0.6 -> 0.95 past "Second"
    EXPECT_EQ(HeardLog(), (std::vector<std::string>{"First"}));
    EXPECT_NE(animator->GetStateFlags() & Animator::kStateFiringEvents, Animator::kStateFiringEvents);
    EXPECT_NEAR(bone->GetLocalPosition().x, baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.95f),
                1e-4f)
        << "the nested update evaluated and wrote";
    Frame(0.02f);
    EXPECT_EQ(HeardLog(), (std::vector<std::string>{"First"})) << "the skipped window is not fired later";
}

namespace AnimatorFramePassTest
{
// The walker's starting pose: the motion of the clip's local x is scaled and turned by it.
struct RootPose
{
    const char* what;
    Quaternionf rotation;
    float scale;
    Vector3f moveOfOneUnit; // where one unit of the clip's local x motion takes the walker
};
const float kHalfSqrt2 = std::sqrt(0.5f);
const RootPose kRootPoses[] = {
    {"upright", Quaternionf::identity, 1.0f, Vector3f(1.0f, 0.0f, 0.0f)},
    {"turned a quarter about y and doubled", Quaternionf(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2), 2.0f,
     Vector3f(0.0f, 0.0f, -2.0f)},
};

// A walker with a bone below it, posed, its animator on the fixture's controller.
GameObject* NewWalker(AnimatorController* controller, const RootPose& pose, bool applyRootMotion,
                      int32_t extraComponent)
{
    GameObject* walker = CreateGameObject("Walker", "Transform", nullptr);
    GameObject* boneObject = CreateGameObject("Bone", "Transform", nullptr);
    SetParent(*boneObject->GetTransform(), walker->GetTransform(), kSetParentKeepLocal);
    SetLocalRotation(*walker->GetTransform(), pose.rotation);
    SetLocalScale(*walker->GetTransform(), Vector3f(pose.scale, pose.scale, pose.scale));
    if (extraComponent != 0)
    {
        EXPECT_NE(AddComponentUnchecked(*walker, extraComponent), nullptr);
    }
    auto* walking = static_cast<Animator*>(AddComponentUnchecked(*walker, ClassID::Animator));
    walking->m_Controller = controller;
    walking->m_ApplyRootMotion = applyRootMotion;
    EXPECT_TRUE(walking->EnsureReady());
    return walker;
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// Holds an evaluation that a job worker reaches until the main thread has reached one of its own
// (or a timeout passes), so the worker reads its root pose while the main thread evaluates.
struct EvaluateGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool mainThreadInside = false;
    std::thread::id mainThread = std::this_thread::get_id();
    std::map<int32_t, std::thread::id> evaluatedOn;

    static EvaluateGate*& Current()
    {
        static EvaluateGate* gate = nullptr;
        return gate;
    }
    static void Probe(Animator& animator)
    {
        EvaluateGate& gate = *Current();
        std::unique_lock<std::mutex> lock(gate.mutex);
        gate.evaluatedOn[animator.GetInstanceID()] = std::this_thread::get_id();
        if (std::this_thread::get_id() == gate.mainThread)
        {
            gate.mainThreadInside = true;
            gate.changed.notify_all();
            return;
        }
        gate.changed.wait_for(lock, std::chrono::milliseconds(150), [&] { return gate.mainThreadInside; });
    }
};
} // namespace AnimatorFramePassTest

// An animator with nothing for the main thread after its evaluation (no events, behaviours, move
// handler or root motion) is passed over only while no script has run in the pass: what an earlier
// animator's event handler gives it, a move handler or root motion, is heard in the same frame.
TEST_F(AnimatorMotionStep, AnAnimatorWithNothingToDoStillHearsWhatAnEarlierEventHandlerGaveIt)
{
    AddEvent(0.5f, "Step");
    AddEvent(0.8f, "Turn");
    AnimationClip* plain = AnimatorFramePassTest::NewBoneClip(baker);
    ASSERT_NE(plain, nullptr);
    AnimatorController* plainController = NewSlideController(*plain);
    ASSERT_TRUE(animator->EnsureReady());
    // Both after the character in the pass, their clip without events.
    GameObject* mover = AnimatorFramePassTest::NewWalker(plainController, AnimatorFramePassTest::kRootPoses[0], false, 0);
    GameObject* turner = AnimatorFramePassTest::NewWalker(plainController, AnimatorFramePassTest::kRootPoses[0], false,
                                                          AnimatorFramePassTest::kBuiltinMoveTakerClassID);
    const int32_t moverID = mover->GetInstanceID();
    const int32_t turnerID = turner->GetInstanceID();
    OnEvent("Step",
            [moverID]
            {
                auto* object = dynamic_cast<GameObject*>(Object::IDToPointer(moverID));
                ASSERT_NE(object, nullptr);
                ASSERT_NE(AddComponentUnchecked(*object, AnimatorFramePassTest::kMoveProbeClassID), nullptr);
            });
    OnEvent("Turn",
            [turnerID]
            {
                auto* object = dynamic_cast<GameObject*>(Object::IDToPointer(turnerID));
                ASSERT_NE(object, nullptr);
                object->QueryComponent<Animator>()->m_ApplyRootMotion = true;
            });
    Frame(0.3f);
    EXPECT_TRUE(HeardLog().empty());
    Frame(0.3f); // 0.3 -> 0.6 fires "Step"
    EXPECT_EQ(HeardLog(), (std::vector<std::string>{"Step", "move"}));
    HeardLog().clear();
    Frame(0.3f); // 0.6 -> 0.9 fires "Turn"
    EXPECT_EQ(HeardLog(), (std::vector<std::string>{"Turn", "move", "builtin"}));
    DestroyObjectImmediate(mover);
    DestroyObjectImmediate(turner);
    GetDirectorManager()->DrainRemoveAndDestroyQueues();
    DestroyObjectImmediate(plainController);
    DestroyObjectImmediate(plain);
}

TEST_F(AnimatorRootMotion, TheBuiltinMotionMovesTheGameObjectInItsPoseUnlessSomethingHandlesIt)
{
    struct Case
    {
        const char* what;
        bool applyRootMotion;
        int32_t extraComponent; // 0 none
        float units;            // of the clip's local x motion after two frames of 0.25 s
    } cases[] = {
        {"applied", true, 0, 1.0f},
        {"not applied", false, 0, 0.0f},
        {"a script implements OnAnimatorMove", true, AnimatorFramePassTest::kMoveProbeClassID, 0.0f},
        {"a physics component takes it", true, AnimatorFramePassTest::kBuiltinMoveTakerClassID, 0.0f},
    };
    for (int workers : {0, 2})
        for (const AnimatorFramePassTest::RootPose& pose : AnimatorFramePassTest::kRootPoses)
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.what) + ", " + pose.what + ", workers " + std::to_string(workers));
                if (workers > 0)
                    CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, workers);
                GameObject* walker =
                    AnimatorFramePassTest::NewWalker(controller, pose, c.applyRootMotion, c.extraComponent);
                Frame(0.25f);
                Frame(0.25f);
                AnimatorFramePassTest::ExpectNear(walker->GetTransform()->GetPosition(),
                                                  pose.moveOfOneUnit * c.units);
                DestroyObjectImmediate(walker);
                GetDirectorManager()->DrainRemoveAndDestroyQueues();
                if (workers > 0)
                    DestroyJobQueue();
            }
}

TEST_F(AnimatorRootMotion, AWorkerReadsThePoseThePassStartedWithWhileTheMainThreadEvaluates)
{
    // The character's state machine runs on the main thread; the walkers' evaluations on the
    // workers are held until the main thread evaluates the character, then read their poses.
    controller->SetMultiThreadedStateMachine(false);
    ASSERT_TRUE(animator->EnsureReady());
    controller->SetMultiThreadedStateMachine(true);
    CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, 2);
    const AnimatorFramePassTest::RootPose& pose = AnimatorFramePassTest::kRootPoses[1];
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 4; ++i)
        walkers.push_back(AnimatorFramePassTest::NewWalker(controller, pose, true, 0));

    AnimatorFramePassTest::EvaluateGate gate;
    AnimatorFramePassTest::EvaluateGate::Current() = &gate;
    Animator::s_EvaluateProbe = &AnimatorFramePassTest::EvaluateGate::Probe;
    Frame(0.25f);
    Frame(0.25f);
    Animator::s_EvaluateProbe = nullptr;
    AnimatorFramePassTest::EvaluateGate::Current() = nullptr;

    EXPECT_EQ(gate.evaluatedOn[animator->GetInstanceID()], std::this_thread::get_id());
    for (GameObject* walker : walkers)
        AnimatorFramePassTest::ExpectNear(walker->GetTransform()->GetPosition(), pose.moveOfOneUnit);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.5f), 1e-4f);
    for (GameObject* walker : walkers)
        DestroyObjectImmediate(walker);
    GetDirectorManager()->DrainRemoveAndDestroyQueues();
    DestroyJobQueue();
}

TEST_F(AnimatorMotionStep, ZeroRootVelocitiesLeaveTheTransformUntouched)
{
    // The bone clip has no motion curves: the motion block stays at rest, and a move made by an
    // event handler during the pass is kept.
    animator->m_ApplyRootMotion = true;
    AddEvent(0.1f, "Shove");
    OnEvent("Shove", [this] { SetPosition(*character->GetTransform(), Vector3f(7.0f, 0.0f, 0.0f)); });
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.25f);
    EXPECT_EQ(character->GetTransform()->GetPosition(), Vector3f(7.0f, 0.0f, 0.0f));
}

// "OnAnimatorMove" runs with immediate destruction disabled: destroying its animator or the
// animator's game object at once is refused with its error. An asset is no component: it may
// destroy the shared controller at once. A second character of the same pass is written on (or,
// with the controller gone, released too), and the next frames run clean.
TEST_F(AnimatorMotionStep, OnAnimatorMoveMayDestroyTheAnimatorItsObjectOrTheController)
{
    enum class Target
    {
        Animator,
        GameObject,
        Controller
    };
    for (Target target : {Target::Animator, Target::GameObject, Target::Controller})
    {
        SCOPED_TRACE(int(target));
        if (character == nullptr)
        {
            character = CreateGameObject("Character", "Transform", nullptr);
            animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        }
        if (controller == nullptr)
            controller = NewSlideController(*clip);
        animator->m_Controller = controller;
        LogCapture log;
        ASSERT_NE(AddComponentUnchecked(*character, AnimatorFramePassTest::kMoveProbeClassID), nullptr);
        GameObject* other = CreateGameObject("Other", "Transform", nullptr);
        GameObject* otherBone = CreateGameObject("Bone", "Transform", nullptr);
        SetParent(*otherBone->GetTransform(), other->GetTransform(), kSetParentKeepLocal);
        auto* otherAnimator = static_cast<Animator*>(AddComponentUnchecked(*other, ClassID::Animator));
        otherAnimator->m_Controller = controller;
        ASSERT_TRUE(animator->EnsureReady());
        ASSERT_TRUE(otherAnimator->EnsureReady());
        Frame(0.25f);
        const int32_t otherID = otherAnimator->GetInstanceID();
        const int32_t animatorID = animator->GetInstanceID();
        MoveHandler() = [&]
        {
            MoveHandler() = nullptr;
            switch (target)
            {
            case Target::Animator:
                DestroyObjectImmediate(animator);
                break;
            case Target::GameObject:
                DestroyObjectImmediate(character);
                break;
            case Target::Controller:
                DestroyObjectImmediate(controller);
                controller = nullptr;
                break;
            }
        };
        Frame(0.25f);
        EXPECT_EQ(MoveHandler(), nullptr) << "the move was sent";
        ASSERT_EQ(Object::IDToPointer(otherID), otherAnimator);
        const float expected = baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0},
                                              target == Target::Controller ? 0.25f : 0.5f);
        EXPECT_NEAR(otherBone->GetTransform()->GetLocalPosition().x, expected, 1e-4f);
        EXPECT_EQ(otherAnimator->IsReady(), target != Target::Controller);
        ASSERT_EQ(Object::IDToPointer(animatorID), animator) << "refused or not asked";
        EXPECT_EQ(animator->IsReady(), target != Target::Controller) << "ready unless its controller is gone";
        Frame(0.25f);
        Frame(0.25f);
        EXPECT_EQ(log.Count(kLogTypeError), target == Target::Controller ? 0u : 1u);
        DestroyObjectImmediate(other);
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        if (character != nullptr)
        {
            DestroyObjectImmediate(character);
            character = nullptr;
        }
    }
}

// Animation event handlers run with immediate destruction disabled: destroying the animator's game
// object or component at once is refused, and the setting comes back after the firing. An asset is
// no component: a handler may destroy the controller, which releases the animator between two of
// its events; the rest of the frame and the next frames run clean.
TEST_F(AnimatorMotionStep, AnEventHandlerCannotDestroyTheAnimatorAtOnceButMayDestroyTheController)
{
    AddEvent(0.1f, "Wreck");
    AddEvent(0.2f, "After");
    const int32_t characterID = character->GetInstanceID();
    const int32_t animatorID = animator->GetInstanceID();
    bool refused = false;
    OnEvent("Wreck",
            [&]
            {
                DestroyObjectImmediate(animator);
                DestroyObjectImmediate(character);
                refused = Object::IDToPointer(characterID) == character &&
                          Object::IDToPointer(animatorID) == animator;
                DestroyObjectImmediate(controller);
                controller = nullptr;
            });
    OnEvent("After");
    ASSERT_NE(AddComponentUnchecked(*character, AnimatorFramePassTest::kMoveProbeClassID), nullptr);
    ASSERT_TRUE(animator->EnsureReady());
    EXPECT_FALSE(GetDisableImmediateDestruction());
    {
        LogCapture log;
        Frame(0.25f);
        EXPECT_TRUE(refused);
        EXPECT_TRUE(log.Contains("Destroying components immediately is not permitted"));
        EXPECT_TRUE(log.Contains("Destroying GameObjects immediately is not permitted"));
    }
    EXPECT_FALSE(GetDisableImmediateDestruction()) << "restored after the firing";
    ASSERT_FALSE(HeardLog().empty());
    EXPECT_EQ(HeardLog().front(), "Wreck");
    EXPECT_FALSE(animator->IsReady());
    LogCapture later;
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(later.Count(kLogTypeError), 0u);
    EXPECT_FALSE(animator->IsReady());
}

TEST_F(AnimatorMotionStep, AnimatorsEvaluateOnTheJobWorkersAndTheirEventsFireOnTheMainThread)
{
    // Eight characters share the controller; two workers evaluate them while the main thread
    // waits, then the main thread fires every character's event.
    ASSERT_FALSE(JobSystemExists());
    CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, 2);
    AddEvent(0.4f, "Step");
    std::vector<std::thread::id> firedOn;
    std::vector<GameObject*> characters;
    std::vector<Transform*> bones;
    for (int i = 0; i < 8; ++i)
    {
        GameObject* other = CreateGameObject("Other", "Transform", nullptr);
        GameObject* boneObject = CreateGameObject("Bone", "Transform", nullptr);
        SetParent(*boneObject->GetTransform(), other->GetTransform(), kSetParentKeepLocal);
        auto* script =
            static_cast<LegacyAnimationTest::ScriptStub*>(AddComponentUnchecked(*other, ClassID::CilBehaviour));
        script->methods["Step"] = {0, AnimationEventParameter::kNone,
                                   [&firedOn](const AnimationEventArgument&)
                                   { firedOn.push_back(std::this_thread::get_id()); }};
        auto* animating = static_cast<Animator*>(AddComponentUnchecked(*other, ClassID::Animator));
        animating->m_Controller = controller;
        ASSERT_TRUE(animating->EnsureReady());
        characters.push_back(other);
        bones.push_back(boneObject->GetTransform());
    }
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(0.25f);
        for (Transform* other : bones)
            EXPECT_NEAR(other->GetLocalPosition().x,
                        baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.25f * float(frame)), 1e-4f)
                << "frame " << frame;
    }
    EXPECT_EQ(firedOn, std::vector<std::thread::id>(8, std::this_thread::get_id()));
    for (GameObject* other : characters)
        DestroyObjectImmediate(other);
    DestroyJobQueue();
}

TEST_F(AnimatorFramePass, TheBonesChangeMessagesArriveAfterTheWriteWithAndWithoutJobWorkers)
{
    // The bone's position changes every frame: one "OnTransformChanged" with the position bit per
    // frame, sent on the main thread once the write is done, with the bone at its new value.
    for (int workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        if (workers > 0)
            CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, workers);
        auto* listener = static_cast<LegacyAnimationTest::TransformChangeListener*>(
            AddComponentUnchecked(*bone->GetGameObjectPtr(), LegacyAnimationTest::kTransformChangeListenerClassID));
        ASSERT_NE(listener, nullptr);
        ASSERT_TRUE(animator->EnsureReady());
        Frame(0.25f);
        Frame(0.25f);
        EXPECT_EQ(listener->changes, (std::vector<int32_t>{kTransformChangedPosition, kTransformChangedPosition}));
        DestroyObjectImmediate(listener);
        if (workers > 0)
            DestroyJobQueue();
    }
}

TEST_F(AnimatorFramePass, TwoAnimatorsOfOneTreeNeverWriteAtOnceWhileOtherTreesDo)
{
    // A rider with its own animator below the character shares the character's record; a loner
    // has a record of its own. With one tree per write iteration, each animator that the write job
    // reaches is held until three are inside the job at once (two workers and the waiting main
    // thread) or 150 ms pass: the character's and the loner's trees overlap, the character and the
    // rider never do.
    ASSERT_FALSE(JobSystemExists());
    CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, 2);
    auto addRig = [&](const char* name, Transform* parent)
    {
        GameObject* top = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            SetParent(*top->GetTransform(), parent, kSetParentKeepLocal);
        GameObject* boneObject = CreateGameObject("Bone", "Transform", nullptr);
        SetParent(*boneObject->GetTransform(), top->GetTransform(), kSetParentKeepLocal);
        auto* animating = static_cast<Animator*>(AddComponentUnchecked(*top, ClassID::Animator));
        animating->m_Controller = controller;
        EXPECT_TRUE(animating->EnsureReady());
        return boneObject->GetTransform();
    };
    Transform* riderBone = addRig("Rider", character->GetTransform());
    Transform* lonerBone = addRig("Loner", nullptr);
    ASSERT_TRUE(animator->EnsureReady());
    ASSERT_EQ(riderBone->GetTransformAccess().hierarchy, bone->GetTransformAccess().hierarchy);
    ASSERT_NE(lonerBone->GetTransformAccess().hierarchy, bone->GetTransformAccess().hierarchy);

    AnimatorFramePassTest::WriteJobGate gate;
    AnimatorFramePassTest::WriteJobGate::Current() = &gate;
    Animator::s_WriteTransformsProbe = &AnimatorFramePassTest::WriteJobGate::Probe;
    const int treesPerIteration = Animator::s_TreesPerWriteIteration;
    Animator::s_TreesPerWriteIteration = 1;
    Frame(0.25f);
    Animator::s_TreesPerWriteIteration = treesPerIteration;
    Animator::s_WriteTransformsProbe = nullptr;
    AnimatorFramePassTest::WriteJobGate::Current() = nullptr;

    EXPECT_EQ(gate.mostByRecord[bone->GetHierarchy()], 1u) << "the character and the rider wrote at once";
    EXPECT_EQ(gate.most, 2u) << "the two trees' iterations run side by side";
    const float x = baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.25f);
    for (Transform* written : {bone, riderBone, lonerBone})
        EXPECT_NEAR(written->GetLocalPosition().x, x, 1e-4f);
    DestroyObjectImmediate(lonerBone->GetParent()->GetGameObjectPtr());
    DestroyJobQueue();
}

TEST_F(AnimatorFramePass, OnAnimatorIKGoesToHumanAvatarsForTheLayersWithTheirIKPass)
{
    struct Case
    {
        const char* what;
        bool human;
        bool ikPass[2];
        bool manual;
        std::vector<std::string> expected;
    } cases[] = {
        {"the second layer", true, {false, true}, false, {"ik 1 inside"}},
        {"both layers, in layer order", true, {true, true}, false, {"ik 0 inside", "ik 1 inside"}},
        {"no layer", true, {false, false}, false, {}},
        {"no human avatar", false, {true, true}, false, {}},
        {"a manual update", true, {true, false}, true, {"ik 0 inside"}},
    };
    std::unique_ptr<AnimationTest::Humanoid> humanoid = AnimationTest::MakeHumanoid();
    auto* avatar = static_cast<Avatar*>(
        Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    avatar->SetAvatarConstant(humanoid->avatar);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationTest::LayerDesc first, second;
        first.ikPass = c.ikPass[0];
        second.ikPass = c.ikPass[1];
        AnimatorController* layered = NewSlideController(*clip, {first, second});

        GameObject* rider = CreateGameObject("Rider", "Transform", nullptr);
        ASSERT_NE(AddComponentUnchecked(*rider, AnimatorFramePassTest::kIKProbeClassID), nullptr);
        auto* riding = static_cast<Animator*>(AddComponentUnchecked(*rider, ClassID::Animator));
        riding->m_Controller = layered;
        if (c.human)
            riding->m_Avatar = avatar;
        EXPECT_EQ(riding->IsHumanAvatar(), c.human);
        ASSERT_TRUE(riding->EnsureReady());
        AnimatorFramePassTest::ProbedAnimator() = riding;
        AnimatorFramePassTest::HeardLog().clear();
        if (c.manual)
        {
            riding->SetEnabled(false);
            riding->Update(0.25f);
        }
        else
            Frame(0.25f);
        EXPECT_EQ(AnimatorFramePassTest::HeardLog(), c.expected);
        EXPECT_EQ(riding->GetStateFlags() & Animator::kStateInIKCallbacks, 0u);
        AnimatorFramePassTest::ProbedAnimator() = nullptr;
        DestroyObjectImmediate(rider);
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        DestroyObjectImmediate(layered);
    }
    DestroyObjectImmediate(avatar);
}

// Writing the default values puts back what the bound targets held when the bindings were made;
// without bindings it leaves the scene alone.
TEST_F(AnimatorFramePass, WriteDefaultValuesRestoresTheValuesOfTheBindTime)
{
    struct Case
    {
        const char* name;
        bool releaseFirst;      // the bindings are released before the write
        bool moveAfterBinding;  // the scene changes after the bindings were made
        bool rebindAfterFrames; // the bindings are made again after a frame moved the bone
    } cases[] = {
        {"after two frames", false, false, false},
        {"after a later scene change", false, true, false},
        {"without bindings", true, false, false},
        {"after a rebinding", false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        animator->ReleaseBindings();
        const Vector3f start(5.0f, 6.0f, 7.0f);
        SetLocalPosition(*bone, start);
        ASSERT_TRUE(animator->EnsureReady());
        Frame(0.25f);
        Frame(0.25f);
        Vector3f expected = start;
        if (c.rebindAfterFrames)
        {
            expected = bone->GetLocalPosition();
            animator->ReleaseBindings();
            ASSERT_TRUE(animator->EnsureReady());
            Frame(0.25f); // the controller plays again from its start
        }
        if (c.moveAfterBinding)
            SetLocalPosition(*bone, Vector3f(9.0f, 9.0f, 9.0f));
        if (c.releaseFirst)
        {
            animator->ReleaseBindings();
            expected = bone->GetLocalPosition();
        }
        if (!c.releaseFirst)
        {
            ASSERT_NE(bone->GetLocalPosition(), expected) << "the animation or the scene moved the bone";
        }
        animator->WriteDefaultValues();
        const Vector3f position = bone->GetLocalPosition();
        EXPECT_EQ(position.x, expected.x);
        EXPECT_EQ(position.y, expected.y);
        EXPECT_EQ(position.z, expected.z);
    }
}

// A clip that also animates the bone's camera field of view (from 10 at 0 s to 20 at 1 s): its
// default goes back to the camera as well.
TEST_F(AnimatorFramePass, WriteDefaultValuesPutsBackBoundProperties)
{
    AnimationTest::ClipBaker zoomBaker = AnimatorFramePassTest::BoneBaker();
    zoomBaker.AddStreamedCurve({{0.0f, 10.0f, 10.0f, 10.0f}, {1.0f, 20.0f, 10.0f, 10.0f}});
    AnimationClip* zoom = AnimatorFramePassTest::NewBoneClip(zoomBaker);
    ASSERT_NE(zoom, nullptr);
    StoredGenericBinding fieldOfView;
    fieldOfView.path = ComputeCRC32("Bone");
    fieldOfView.attribute = ComputeCRC32("field of view");
    fieldOfView.classID = uint16_t(ClassID::Camera);
    zoom->m_ClipBindingConstant.genericBindings.push_back(fieldOfView);
    AnimatorController* zoomController = NewSlideController(*zoom);
    animator->m_Controller = zoomController;
    auto* camera = static_cast<Camera*>(AddComponentUnchecked(*bone->GetGameObjectPtr(), ClassID::Camera));
    ASSERT_NE(camera, nullptr);
    const float startFieldOfView = camera->GetFieldOfView();
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.5f);
    ASSERT_NEAR(camera->GetFieldOfView(), 15.0f, 1e-3f) << "the clip drives the camera";
    animator->WriteDefaultValues();
    EXPECT_EQ(camera->GetFieldOfView(), startFieldOfView);
    animator->ReleaseBindings();
    animator->m_Controller = controller;
    DestroyObjectImmediate(zoomController);
    DestroyObjectImmediate(zoom);
}
