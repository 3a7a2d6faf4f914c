// The animator controller playable: its internal graph, parameters, layer weights, state queries
// and go-to-state requests.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/DependentList.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/RuntimeControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using AnimationTest::NameID;

// A controller whose answers come straight from public fields, so a test can choose the constant,
// the clips, the overrides and the curve-driven parameter without loading an asset.
class AcpTestController : public RuntimeAnimatorController
{
    SK_DECLARE_OBJECT_CLASS(AcpTestController, RuntimeAnimatorController)
public:
    AcpTestController(MemLabelId label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}
    const motrix::ControllerConstant* GetControllerConstant() const override { return constant; }
    // Lets the state machine run on several threads, which the first test sees as
    // CanEvaluateOffMainThread being true.
    bool GetMultiThreadedStateMachine() const override { return true; }
    // Maps the one parameter entry named by curveDriven to evaluation value 0 and every other
    // entry to -1, meaning not driven. With the default of -1 no real entry matches.
    int32_t GetCurveDrivenValueIndex(uint32_t index) const override
    {
        return int32_t(index) == curveDriven ? 0 : -1;
    }
    void GetAnimationClips(dynamic_array<PPtr<AnimationClip>>& result) const override
    {
        result.assign(clips.begin(), clips.end());
    }
    const dynamic_array<AnimationClipOverride>* GetClipOverrides() const override
    {
        // An empty list is reported as null, so the playable sees a controller without overrides
        // unless a test adds one.
        return overrides.empty() ? nullptr : &overrides;
    }
    // Borrowed: the fixture frees the constant from its arena, and only after this controller has
    // been destroyed.
    const motrix::ControllerConstant* constant = nullptr;
    int32_t curveDriven = -1;
    dynamic_array<PPtr<AnimationClip>> clips{kMemDynamicArray};
    dynamic_array<AnimationClipOverride> overrides{kMemDynamicArray};

protected:
    ~AcpTestController() override = default;
};
template <class TransferFunction> void AcpTestController::Transfer(TransferFunction& transfer)
{
    // Adds no data of its own; the public fields are set by the tests and are not serialized.
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(AcpTestController)

void RegisterAcpTestClasses()
{
    RegisterObjectClass<AcpTestController>(ClassID::FirstTest + 780);
}

// Idle -> Run on the bool "Run" at exit time 0.9 over 0.25; any state -> Jump on the trigger
// "Jump"; "Speed" float, "Count" int; a second layer synced to motion set 1.
AnimationTest::ControllerDesc AcpDesc(bool syncedLayer, bool affectsTiming = false)
{
    AnimationTest::ControllerDesc desc;
    // The order is part of the contract with the tests, because curveDriven is an index into this
    // list: 2 is "Speed" and 3 is "Count".
    desc.parameters = {{"Run", motrix::kBoolType, 0.0f},
                       {"Jump", motrix::kTriggerType, 0.0f},
                       {"Speed", motrix::kFloatType, 0.0f},
                       {"Count", motrix::kInt32Type, 0.0f}};
    AnimationTest::StateDesc idle{"Idle"};
    // The leaf number is an index into the controller's clip list: Idle plays clip 0, Run and Jump
    // play clip 1.
    idle.trees = {AnimationTest::OneLeafTree(0)};
    idle.loop = true;
    // The 1 is the target's position in machine.states below, which makes the order idle, run,
    // jump binding for this transition and for the any-state one.
    AnimationTest::TransitionDesc toRun{1, {{motrix::kConditionIf, "Run"}}};
    toRun.hasExitTime = true;
    toRun.exitTime = 0.9f;
    toRun.duration = 0.25f;
    idle.transitions = {toRun};
    AnimationTest::StateDesc run{"Run"};
    run.trees = {AnimationTest::OneLeafTree(1)};
    AnimationTest::StateDesc jump{"Jump"};
    jump.trees = {AnimationTest::OneLeafTree(1)};
    // A state holds one tree per motion set, by index. The synced layer plays set 1, so each state
    // needs a second tree.
    if (syncedLayer)
        for (AnimationTest::StateDesc* state : {&idle, &run, &jump})
            state->trees.push_back(AnimationTest::OneLeafTree(0));
    AnimationTest::StateMachineDesc machine;
    machine.states = {idle, run, jump};
    // Starts from whichever state is current and leads to state 2, Jump. It has no exit time here,
    // so the trigger takes effect in the next frame.
    machine.anyStateTransitions = {AnimationTest::TransitionDesc{2, {{motrix::kConditionIf, "Jump"}}}};
    desc.stateMachines = {machine};
    AnimationTest::LayerDesc base;
    base.defaultWeight = 0.25f; // layer 0 plays at weight 1 whatever it stores
    desc.layers = {base};
    if (syncedLayer)
    {
        // Shares state machine 0 with the base layer unless a test assigns another, and differs by
        // its motion set and weight.
        AnimationTest::LayerDesc synced;
        synced.motionSet = 1;
        synced.defaultWeight = 0.5f;
        synced.syncedLayerAffectsTiming = affectsTiming;
        desc.layers.push_back(synced);
    }
    return desc;
}

// Owns the controller constant, the controller object and the playable. PrepareFrame is driven by
// hand through Frame, so the tests see the state machine advance without a running director.
class ControllerPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterAcpTestClasses)); }
    void TearDown() override
    {
        // Has to come before StopTestEngine, since destroying the objects needs the engine
        // running.
        Release();
        StopTestEngine();
    }
    // Tears down in reverse order of use and accepts null for each part, so it can run after a
    // half-finished setup, before the first Build and again in TearDown.
    void Release()
    {
        if (m_Playable != nullptr)
        {
            // Detaching first lets the playable give up its memory and internal graph while the
            // controller and its constant still exist.
            m_Playable->SetController(nullptr);
            PlayableGraph::DeleteNode(m_Playable);
        }
        if (m_Controller != nullptr)
            DestroyObjectImmediate(m_Controller);
        // Freed last, because both the playable and the controller refer to it until this point,
        // and into the arena that built it.
        if (m_Constant != nullptr)
            motrix::DestroyRuntimeControllerConstant(m_Constant, m_Arena);
        m_Playable = nullptr;
        m_Controller = nullptr;
        m_Constant = nullptr;
        // A playable built afterwards starts from time 0 again, as the first one did.
        m_Time = 0.0;
    }
    // Overwrites the three owned pointers, so a test that builds twice calls Release in between.
    AnimatorControllerPlayable& Build(const AnimationTest::ControllerDesc& desc)
    {
        m_Constant = AnimationTest::BuildController(desc, m_Arena);
        m_Controller = static_cast<AcpTestController*>(
            Object::Produce(AcpTestController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The constant must be in place before SetController, which builds the graph from it; a
        // controller without one only gets a warning.
        m_Controller->constant = m_Constant;
        m_Playable = SK_NEW(AnimatorControllerPlayable, kMemDirector)();
        m_Playable->SetController(m_Controller);
        return *m_Playable;
    }
    // Advances the clock by dt and prepares one frame. This moves the state machines and sets
    // weights and clip times but evaluates no pose; CurveDrivenParametersTakeTheEvaluatedValues
    // calls Evaluate itself.
    void Frame(float dt)
    {
        m_Time += dt;
        FrameData frame;
        frame.previousTime = m_Time - dt;
        frame.time = m_Time;
        m_Playable->PrepareFrame(frame, nullptr);
    }
    AnimationTest::ArenaAllocator m_Arena;
    motrix::ControllerConstant* m_Constant = nullptr;
    AcpTestController* m_Controller = nullptr;
    AnimatorControllerPlayable* m_Playable = nullptr;
    double m_Time = 0.0;
};
} // namespace

TEST_F(ControllerPlayableTest, TheInternalGraphHasAMotionSetMixerPerLayer)
{
    AnimatorControllerPlayable& playable = Build(AcpDesc(true));
    EXPECT_TRUE(playable.CanEvaluateOffMainThread());
    AnimationLayerMixerPlayable* layers = playable.GetLayerMixer();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->keepLayerBuffers, 1);
    ASSERT_EQ(layers->Inputs().size(), 2u);
    for (uint32_t set = 0; set < 2; ++set)
    {
        AnimationMixerPlayable* mixer = playable.GetMotionSetMixer(0, set);
        ASSERT_NE(mixer, nullptr);
        EXPECT_EQ(layers->Inputs()[set].playable, mixer);
        // The three inputs are the current state, the next state and a pose playable, which is
        // needed when a transition is interrupted.
        ASSERT_EQ(mixer->Inputs().size(), 3u);
        EXPECT_EQ(PlayableGraph::GetInputWeight(mixer, 0), 1.0f);
        EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(mixer->Inputs()[2].playable), nullptr);
        // One clip slot per node of the largest tree, then the default pose.
        Playable* state = mixer->Inputs()[0].playable;
        // The trees have a single leaf, so the largest one has one node: one clip slot plus the
        // default pose makes two inputs.
        ASSERT_EQ(state->Inputs().size(), 2u);
        EXPECT_NE(dynamic_cast<AnimationClipPlayable*>(state->Inputs()[0].playable), nullptr);
        EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(state->Inputs()[1].playable), nullptr);
    }
}

TEST_F(ControllerPlayableTest, AControllerWithoutLayersBuildsAnEmptyLayerMixer)
{
    AnimationTest::ControllerDesc desc = AcpDesc(false);
    desc.layers.clear();
    AnimatorControllerPlayable& playable = Build(desc);
    ASSERT_NE(playable.GetLayerMixer(), nullptr);
    EXPECT_TRUE(playable.GetLayerMixer()->Inputs().empty());
    EXPECT_EQ(playable.GetLayerCount(), 0);
    // There is no layer to advance; the frame only has to pass without touching a missing one.
    Frame(0.1f);
}

TEST_F(ControllerPlayableTest, AControllerWithoutAConstantWarnsAndRefusesCalls)
{
    // Put together by hand, because Build would give the controller a constant.
    m_Controller = static_cast<AcpTestController*>(
        Object::Produce(AcpTestController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Named before SetController, since the warning logged there quotes the name.
    m_Controller->SetName("Empty");
    m_Playable = SK_NEW(AnimatorControllerPlayable, kMemDirector)();
    LogCapture log;
    m_Playable->SetController(m_Controller);
    EXPECT_TRUE(
        log.Contains("The Animator Controller (Empty) you have used is not valid. Animations will not play"));
    EXPECT_FALSE(m_Playable->IsControllerValid());
    EXPECT_EQ(m_Playable->SetFloat(NameID("Speed"), 1.0f), kParameterControllerInvalid);
    EXPECT_EQ(m_Playable->GetLayerCount(), 0);
    EXPECT_TRUE(m_Playable->Inputs().empty());
}

TEST_F(ControllerPlayableTest, ParametersAnswerWithTheirCodes)
{
    AnimatorControllerPlayable& playable = Build(AcpDesc(false));
    EXPECT_EQ(playable.SetFloat(NameID("Count"), 2.0f), kParameterTypeMismatch);
    // Starts at -1 so that reading 0 shows that the getter wrote the value and that the refused
    // set did not store 2.
    int32_t count = -1;
    EXPECT_EQ(playable.GetInteger(NameID("Count"), count), kParameterOk);
    EXPECT_EQ(count, 0) << "a refused set changes nothing";
    EXPECT_EQ(playable.SetFloat(NameID("Nothing"), 2.0f), kParameterMissing);
    EXPECT_EQ(playable.SetFloat(NameID("Speed"), 2.0f), kParameterOk);
    float speed = 0.0f;
    EXPECT_EQ(playable.GetFloat(NameID("Speed"), speed), kParameterOk);
    EXPECT_EQ(speed, 2.0f);
    // Entry 2 ("Speed") driven by a curve.
    m_Controller->curveDriven = 2;
    EXPECT_EQ(playable.SetFloat(NameID("Speed"), 3.0f), kParameterDrivenByCurve);
    EXPECT_EQ(playable.GetFloat(NameID("Speed"), speed), kParameterOk) << "getters still read";
    EXPECT_EQ(speed, 2.0f);
    bool value = true;
    // speed still holds 2 from the read above, so the 0 that follows must have been written by the
    // failing getter.
    EXPECT_EQ(playable.GetFloat(NameID("Run"), speed), kParameterTypeMismatch);
    EXPECT_EQ(speed, 0.0f) << "a failed getter writes 0";
    EXPECT_EQ(playable.GetBool(NameID("Jump"), value), kParameterOk) << "triggers are bools";
    EXPECT_FALSE(value);
}

TEST_F(ControllerPlayableTest, ATriggerIsFalseAfterTheTransitionThatConsumesIt)
{
    AnimatorControllerPlayable& playable = Build(AcpDesc(false));
    EXPECT_EQ(playable.SetTrigger(NameID("Jump")), kParameterOk);
    // One frame is enough: the any-state transition starts and uses up the trigger, while the
    // transition itself is still running.
    Frame(0.1f);
    bool jump = true;
    ASSERT_EQ(playable.GetBool(NameID("Jump"), jump), kParameterOk);
    EXPECT_FALSE(jump);
    EXPECT_TRUE(playable.IsInTransition(0));
    AnimatorStateInfoWords next{};
    ASSERT_TRUE(playable.GetLayerStateInfo(0, AnimatorControllerPlayable::kNextStateInfo, next));
    EXPECT_EQ(next.fullPathHash, int32_t(NameID("Base Layer.Jump")));
}

TEST_F(ControllerPlayableTest, LayerWeightsFollowTheMotionSets)
{
    for (const bool affectsTiming : {false, true})
    {
        // Does nothing on the first pass, when all pointers are null, and removes the previous
        // playable on the second.
        Release();
        AnimatorControllerPlayable& playable = Build(AcpDesc(true, affectsTiming));
        Frame(0.1f);
        AnimationLayerMixerPlayable* layers = playable.GetLayerMixer();
        // The base layer stores a default weight of 0.25, so a result of 1 shows that the stored
        // value is not used for layer 0.
        EXPECT_EQ(PlayableGraph::GetInputWeight(layers, 0), 1.0f) << "layer 0 plays at 1";
        // The synced layer carries motion: its weight times its auto weight (1).
        EXPECT_EQ(PlayableGraph::GetInputWeight(layers, 1), 0.5f);
        EXPECT_EQ(m_Playable->GetEvaluationState() != nullptr, true);
    }
}

TEST_F(ControllerPlayableTest, ASyncedLayerWithoutTimingAddsNoWeightToTheDuration)
{
    for (const bool affectsTiming : {false, true})
    {
        Release();
        AnimatorControllerPlayable& playable = Build(AcpDesc(true, affectsTiming));
        Frame(0.1f);
        const motrix::ControllerWorkspace* workspace = playable.GetWorkspace();
        ASSERT_NE(workspace, nullptr);
        ASSERT_EQ(workspace->m_MotionSetWeightCount, 2u);
        EXPECT_EQ(workspace->m_MotionSetWeights[0], 1.0f);
        // These weights decide how much each motion set counts towards a state's duration, unlike
        // the mixer weights of the test above. A synced layer adds its 0.5 only if it affects
        // timing; otherwise it adds 0.
        EXPECT_EQ(workspace->m_MotionSetWeights[1], affectsTiming ? 0.5f : 0.0f) << affectsTiming;
    }
}

TEST_F(ControllerPlayableTest, GotoStateRestartsOnlyWithATime)
{
    AnimatorControllerPlayable& playable = Build(AcpDesc(false));
    // Four frames of 0.1 s on a state that lasts 1 s bring the normalized time to 0.4.
    for (int i = 0; i < 4; ++i)
        Frame(0.1f);
    const float before = playable.GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime;
    EXPECT_NEAR(before, 0.4f, 1e-5f);
    // Negative infinity means that no time was given. Going to the state that is already current
    // then requests nothing, and the next frame carries on from 0.4 to 0.5.
    const float none = -std::numeric_limits<float>::infinity();
    playable.GotoState(NameID("Base Layer.Idle"), 0, none, 0.0f, 0.0f, false);
    EXPECT_FALSE(playable.GetLayerStateMachineMemory(0)->m_ActiveGotoState);
    Frame(0.1f);
    EXPECT_NEAR(playable.GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime, 0.5f, 1e-5f);
    EXPECT_FALSE(playable.IsInTransition(0));

    // The bare state name is accepted as well as the full path used above. An explicit time, even
    // 0, turns the call into a real request.
    playable.GotoState(NameID("Idle"), 0, 0.0f, 0.0f, 0.0f, false);
    EXPECT_TRUE(playable.GetLayerStateMachineMemory(0)->m_ActiveGotoState);
    Frame(0.1f);
    AnimatorStateInfoWords info{};
    ASSERT_TRUE(playable.GetLayerStateInfo(0, AnimatorControllerPlayable::kCurrentStateInfo, info));
    EXPECT_EQ(info.fullPathHash, int32_t(NameID("Base Layer.Idle")));
    // One frame after a restart at 0 the time is about 0.1; without the restart it would be 0.6.
    EXPECT_LT(info.normalizedTime, 0.2f) << "restarted";
    // The transition duration passed was 0, so the switch is complete within the frame.
    EXPECT_FALSE(playable.IsInTransition(0));
}

TEST_F(ControllerPlayableTest, GotoStateOnLayerMinusOneSkipsSyncedLayers)
{
    AnimationTest::ControllerDesc desc = AcpDesc(true);
    // A second state machine, played only by the synced layer, holds "Hidden".
    AnimationTest::StateMachineDesc other;
    AnimationTest::StateDesc hidden{"Hidden"};
    hidden.trees = {AnimationTest::OneLeafTree(0)};
    other.states = {hidden};
    desc.stateMachines.push_back(other);
    // Gives the synced layer a machine of its own, so "Hidden" exists on layer 1 and nowhere else.
    desc.layers[1].stateMachine = 1;
    AnimatorControllerPlayable& playable = Build(desc);
    {
        LogCapture log;
        // Layer -1 searches the layers for the state but passes over synced ones, so "Hidden" is
        // not found and the messages name the layer index as given.
        playable.GotoState(NameID("Hidden"), -1, 0.0f, 0.0f, 0.0f, false);
        EXPECT_TRUE(log.Contains(ControllerPlayableTexts::kGotoStateNotFound));
        EXPECT_TRUE(log.Contains("Invalid Layer Index '-1'"));
    }
    EXPECT_FALSE(playable.GetLayerStateMachineMemory(1)->m_ActiveGotoState);
    {
        LogCapture log;
        // Naming the synced layer outright is refused too, with a message of its own.
        playable.GotoState(NameID("Hidden"), 1, 0.0f, 0.0f, 0.0f, false);
        EXPECT_TRUE(log.Contains(ControllerPlayableTexts::kGotoStateSyncedLayer));
    }
    // "Run" is in the base layer's machine, so the same search with -1 succeeds and the request
    // lands on layer 0.
    playable.GotoState(NameID("Run"), -1, 0.0f, 0.0f, 0.0f, false);
    EXPECT_TRUE(playable.GetLayerStateMachineMemory(0)->m_ActiveGotoState);
}

TEST_F(ControllerPlayableTest, IdleToRunReportsItsStateInfoFrameByFrame)
{
    AnimatorControllerPlayable& playable = Build(AcpDesc(false));
    // The condition holds from the first frame on, so only the exit time of 0.9 keeps Idle playing
    // until frame 8.
    playable.SetBool(NameID("Run"), true);
    const int32_t idle = int32_t(NameID("Base Layer.Idle"));
    const int32_t run = int32_t(NameID("Base Layer.Run"));
    // Clips without length play 1 s: Idle crosses 0.9 in frame 8 (1.0, overshoot 0.1); the
    // transition starts at 0.4 and adds 0.5 a frame; Run starts at 0.1 and adds 0.125.
    struct Expect
    {
        int32_t current;
        float time;
        bool inTransition;
        float nextTime;
    } frames[] = {
        {idle, 0.125f, false, 0}, {idle, 0.25f, false, 0},  {idle, 0.375f, false, 0},
        {idle, 0.5f, false, 0},   {idle, 0.625f, false, 0}, {idle, 0.75f, false, 0},
        {idle, 0.875f, false, 0}, {idle, 1.0f, true, 0.1f}, {idle, 1.125f, true, 0.225f},
        {run, 0.35f, false, 0},   {run, 0.475f, false, 0},
    };
    int frame = 0;
    // Frame 9 takes the transition from 0.4 to 0.9, still short of the end, and Run to 0.225.
    // Frame 10 would reach 1.4, so the transition completes and Run, now current, reports 0.225 +
    // 0.125 = 0.35.
    for (const Expect& e : frames)
    {
        ++frame;
        // 0.125 is exact in binary, so eight frames add up to 1.0 without rounding error.
        Frame(0.125f);
        AnimatorStateInfoWords info{};
        ASSERT_TRUE(playable.GetLayerStateInfo(0, AnimatorControllerPlayable::kCurrentStateInfo, info));
        EXPECT_EQ(info.fullPathHash, e.current) << "frame " << frame;
        EXPECT_NEAR(info.normalizedTime, e.time, 1e-5f) << "frame " << frame;
        EXPECT_EQ(playable.IsInTransition(0), e.inTransition) << "frame " << frame;
        AnimatorStateInfoWords next{};
        // The query for the next state fails outside a transition, so its result has to match the
        // expected flag in every frame.
        EXPECT_EQ(playable.GetLayerStateInfo(0, AnimatorControllerPlayable::kNextStateInfo, next),
                  e.inTransition);
        if (e.inTransition)
        {
            EXPECT_EQ(next.fullPathHash, run) << "frame " << frame;
            EXPECT_NEAR(next.normalizedTime, e.nextTime, 1e-5f) << "frame " << frame;
        }
    }
}

TEST_F(ControllerPlayableTest, IdleToRunOverTwoBakedClipsFrameByFrame)
{
    // Idle's clip lasts 1 s, Run's 0.5 s: Idle crosses 0.9 in frame 8 with overshoot 0.1, which
    // starts the transition at 0.1 / 0.25 = 0.4 and Run at 0.1 s of 0.5 s (0.2); then each frame
    // adds 0.5 to the transition and 0.25 to Run, which becomes current in frame 10.
    AnimationClip* clips[2] = {};
    const float lengths[2] = {1.0f, 0.5f};
    for (int i = 0; i < 2; ++i)
    {
        clips[i] = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ObjectsTest::WriteObject(*clips[i]); // gives it its muscle clip
        ASSERT_NE(clips[i]->GetMuscleClipConstant(), nullptr);
        // The length follows from the start and stop times, so setting them is enough to get clips
        // of 1 s and 0.5 s without any curves.
        clips[i]->GetMuscleClipConstant()->m_StartTime = 0.0f;
        clips[i]->GetMuscleClipConstant()->m_StopTime = lengths[i];
        ASSERT_EQ(clips[i]->GetLength(), lengths[i]);
    }
    m_Constant = AnimationTest::BuildController(AcpDesc(false), m_Arena);
    m_Controller = static_cast<AcpTestController*>(
        Object::Produce(AcpTestController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Controller->constant = m_Constant;
    // Pushed in leaf order, clip 0 for Idle and clip 1 for Run, and before SetController, so the
    // clips are there when the playable takes the controller.
    m_Controller->clips.push_back(PPtr<AnimationClip>(clips[0]));
    m_Controller->clips.push_back(PPtr<AnimationClip>(clips[1]));
    m_Playable = SK_NEW(AnimatorControllerPlayable, kMemDirector)();
    m_Playable->SetController(m_Controller);
    AnimatorControllerPlayable& playable = *m_Playable;
    playable.SetBool(NameID("Run"), true);

    const int32_t idle = int32_t(NameID("Base Layer.Idle"));
    const int32_t run = int32_t(NameID("Base Layer.Run"));
    struct Expect
    {
        int32_t current;
        float time;
        bool inTransition;
        float nextTime;
    } frames[] = {
        {idle, 0.125f, false, 0}, {idle, 0.25f, false, 0},  {idle, 0.375f, false, 0},
        {idle, 0.5f, false, 0},   {idle, 0.625f, false, 0}, {idle, 0.75f, false, 0},
        {idle, 0.875f, false, 0}, {idle, 1.0f, true, 0.2f}, {idle, 1.125f, true, 0.45f},
        {run, 0.7f, false, 0},    {run, 0.95f, false, 0},
    };
    int frame = 0;
    // Run lasts 0.5 s, so a frame of 0.125 s adds 0.25 to its normalized time: 0.2 in frame 8,
    // 0.45 in frame 9, then 0.7 and 0.95 as the current state.
    for (const Expect& e : frames)
    {
        ++frame;
        Frame(0.125f);
        AnimatorStateInfoWords info{};
        ASSERT_TRUE(playable.GetLayerStateInfo(0, AnimatorControllerPlayable::kCurrentStateInfo, info));
        EXPECT_EQ(info.fullPathHash, e.current) << "frame " << frame;
        EXPECT_NEAR(info.normalizedTime, e.time, 1e-5f) << "frame " << frame;
        // The reported length changes with the current state: Idle's 1 s through frame 9, Run's
        // 0.5 s from frame 10 on.
        EXPECT_NEAR(info.length, e.current == idle ? 1.0f : 0.5f, 1e-6f) << "frame " << frame;
        EXPECT_EQ(playable.IsInTransition(0), e.inTransition) << "frame " << frame;
        AnimatorStateInfoWords next{};
        ASSERT_EQ(playable.GetLayerStateInfo(0, AnimatorControllerPlayable::kNextStateInfo, next),
                  e.inTransition);
        if (!e.inTransition)
            continue;
        EXPECT_EQ(next.fullPathHash, run) << "frame " << frame;
        EXPECT_NEAR(next.normalizedTime, e.nextTime, 1e-5f) << "frame " << frame;
        // The next-state mixer's clip plays Run's clip at that time in seconds.
        Playable* nextMixer = playable.GetMotionSetMixer(0, 0)->Inputs()[1].playable;
        auto* clip = dynamic_cast<AnimationClipPlayable*>(nextMixer->Inputs()[0].playable);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetClip(), clips[1]);
        // The clip playable counts seconds, not normalized time: 0.2 of 0.5 s is 0.1 s in frame 8,
        // and 0.45 is 0.225 s in frame 9.
        EXPECT_NEAR(clip->time, e.nextTime * 0.5f, 1e-5f) << "frame " << frame;
        EXPECT_EQ(clip->stateInfo.fullPathHash, run);
    }
    // The clip playables refer to these clips, so the graph is taken down before the clips are
    // destroyed. Release repeats the call later on an already detached playable.
    playable.SetController(nullptr);
    for (AnimationClip* clip : clips)
        DestroyObjectImmediate(clip);
}

TEST_F(ControllerPlayableTest, ABakedMemoryPlaysOnAndARecordedOneStopsTheStateMachines)
{
    AnimatorControllerPlayable& playable = Build(AcpDesc(false));
    playable.SetFloat(NameID("Speed"), 0.5f);
    Frame(0.1f);
    // Local to the test and therefore gone before TearDown runs, so the baked block must be
    // returned to it before the test ends.
    AnimationTest::ArenaAllocator blocks;
    playable.BakeMemory(blocks);
    const size_t baked = playable.GetBakedMemorySize();
    ASSERT_GT(baked, 0u);
    const motrix::ControllerMemory* block = playable.GetMemory();
    // Baking again must leave the memory where it is; the address of the first block is compared
    // for that.
    playable.BakeMemory(blocks);
    EXPECT_EQ(playable.GetMemory(), block) << "baked once";
    float speed = 0.0f;
    EXPECT_EQ(playable.GetFloat(NameID("Speed"), speed), kParameterOk);
    EXPECT_EQ(speed, 0.5f);
    Frame(0.1f);
    // 0.1 from the frame before the bake plus 0.1 after it: the state machine carries on from the
    // baked memory.
    EXPECT_NEAR(playable.GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime, 0.2f, 1e-5f);

    // A recording of the same controller at another time and speed.
    motrix::ControllerMemory* recorded = motrix::CreateControllerMemory(*m_Constant, m_Arena);
    ASSERT_NE(recorded, nullptr);
    recorded->m_StateMachineMemory[0]->m_CurrentStatePreviousTime = 0.75f;
    // "Speed" is the only float parameter and therefore float value 0.
    recorded->m_Values->m_FloatValues[0] = 2.0f;
    // Copies the recording into the existing block: the address stays the same while the values
    // change, and the recording can be destroyed afterwards without affecting the playable.
    playable.PlayMemory(*recorded, blocks);
    EXPECT_EQ(playable.GetMemory(), block) << "it fits in the baked block";
    EXPECT_TRUE(playable.GetMemory()->m_InPlayback);
    EXPECT_EQ(playable.GetFloat(NameID("Speed"), speed), kParameterOk);
    EXPECT_EQ(speed, 2.0f);
    Frame(0.1f);
    // In playback the frame does not advance the state, so the recorded 0.75 is found unchanged
    // instead of 0.85.
    EXPECT_EQ(playable.GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime, 0.75f) << "played back";
    motrix::DestroyControllerMemory(recorded, m_Arena);
    playable.SetController(nullptr); // the block goes back to `blocks` while it lives
    EXPECT_EQ(playable.GetMemory(), nullptr);
}

TEST_F(ControllerPlayableTest, CurveDrivenParametersTakeTheEvaluatedValues)
{
    AnimationTest::ControllerDesc desc = AcpDesc(false);
    desc.layers.clear(); // nothing to evaluate below
    AnimatorControllerPlayable& playable = Build(desc);
    m_Controller->curveDriven = 2; // "Speed" from evaluation value 0
    AnimationTest::ArenaAllocator arena;
    // One float value, matching the evaluation index 0 that the controller returns for a
    // curve-driven parameter.
    motrix::ValueArrayConstant* evaluated = motrix::CreateValueArrayConstant(motrix::kFloatType, 1, arena);
    motrix::EvaluationBuffer& buffer = *motrix::CreateEvaluationBuffer(*evaluated, false, false, true, arena);
    buffer.m_Values->m_FloatValues[0] = 0.75f;
    motrix::EvaluationContext context;
    context.m_Constant = evaluated;
    motrix::EvaluationParams params;
    motrix::EvaluationOutput output;
    output.m_Buffer = &buffer;
    // With no layers there is nothing that could overwrite the buffer, so the 0.75 put there by
    // hand is what reaches "Speed".
    playable.Evaluate(context, params, output);
    float speed = 0.0f;
    EXPECT_EQ(playable.GetFloat(NameID("Speed"), speed), kParameterOk);
    EXPECT_EQ(speed, 0.75f);
    // A value of another type is left alone.
    m_Controller->curveDriven = 3; // "Count" (an int) against a float
    playable.Evaluate(context, params, output);
    int32_t count = -1;
    EXPECT_EQ(playable.GetInteger(NameID("Count"), count), kParameterOk);
    EXPECT_EQ(count, 0);
}

TEST_F(ControllerPlayableTest, ItLinksTheControllersDependentsAndReportsItsAssetAndClips)
{
    AnimatorControllerPlayable& playable = Build(AcpDesc(false));
    DependentList animatorList(m_Controller);
    playable.LinkControllerDependents(animatorList);
    EXPECT_TRUE(m_Controller->GetDependents().IsLinkedWith(animatorList));
    EXPECT_EQ(playable.GetAsset(), m_Controller);
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    playable.CollectControllerPlayables(playables);
    ASSERT_EQ(playables.size(), 1u);
    EXPECT_EQ(playables[0], &playable);
    // Clearing the list undoes the link from both sides, and the controller no longer reports it
    // as a dependent.
    animatorList.Clear();
    EXPECT_FALSE(m_Controller->GetDependents().IsLinkedWith(animatorList));
}

TEST_F(ControllerPlayableTest, AnInterruptionPutsThePosePlayableFirstUntilTheCleanUp)
{
    AnimationTest::ControllerDesc desc = AcpDesc(false);
    // Idle -> Run on "Run" without exit time, interruptible from its source; Jump by trigger.
    AnimationTest::TransitionDesc toRun{1, {{motrix::kConditionIf, "Run"}}};
    // hasExitTime is left unset here, so the transition starts in the first frame after "Run" is
    // set. At 0.5 s it is still running when the trigger arrives.
    toRun.duration = 0.5f;
    toRun.interruptionSource = motrix::kInterruptionSource;
    desc.stateMachines[0].states[0].transitions = {toRun};
    desc.stateMachines[0].anyStateTransitions[0].duration = 0.2f;
    AnimatorControllerPlayable& playable = Build(desc);
    AnimationMixerPlayable* mixer = playable.GetMotionSetMixer(0, 0);
    // Taken before the interruption, because the mixer's inputs change places and the checks below
    // follow each playable by identity.
    Playable* current = mixer->Inputs()[0].playable;
    Playable* next = mixer->Inputs()[1].playable;
    Playable* pose = mixer->Inputs()[2].playable;
    playable.SetBool(NameID("Run"), true);
    Frame(0.1f);
    ASSERT_TRUE(playable.IsInTransition(0));
    playable.SetTrigger(NameID("Jump"));
    Frame(0.1f);
    // Points into the live memory, so the checks after later frames read the new state through the
    // same pointer.
    const motrix::StateMachineMemory* memory = playable.GetLayerStateMachineMemory(0);
    ASSERT_TRUE(memory->m_InInterruptedTransition);
    EXPECT_EQ(memory->m_NextStateIndex, 2u);
    // The interrupted blend has to be held as a pose, which takes the place of the current state.
    // Jump blends in on input 1, and the playable of the former current state waits on input 2.
    EXPECT_EQ(mixer->Inputs()[0].playable, pose);
    EXPECT_EQ(mixer->Inputs()[1].playable, next);
    EXPECT_EQ(mixer->Inputs()[2].playable, current);
    EXPECT_EQ(static_cast<AnimationPosePlayable*>(pose)->captureRequested, 1);
    EXPECT_EQ(playable.poseCapturePending, 1);
    // 0.1 / 0.2 a frame: complete after the second frame, cleaned up in the one after.
    Frame(0.1f);
    Frame(0.1f);
    // Jump is already the current state, but the interruption flag and the input order stay as
    // they were until the next frame cleans up.
    EXPECT_EQ(memory->m_CurrentStateIndex, 2u);
    EXPECT_TRUE(memory->m_CleanAfterTransition);
    Frame(0.1f);
    EXPECT_FALSE(memory->m_InInterruptedTransition);
    // The playable that showed Jump moves to input 0 without being rebuilt, the former current one
    // becomes the free slot for the next state, and the pose returns to input 2.
    EXPECT_EQ(mixer->Inputs()[0].playable, next) << "the state that became current";
    EXPECT_EQ(mixer->Inputs()[1].playable, current);
    EXPECT_EQ(mixer->Inputs()[2].playable, pose);
    EXPECT_EQ(PlayableGraph::GetInputWeight(mixer, 0), 1.0f);
    EXPECT_EQ(PlayableGraph::GetInputWeight(mixer, 1), 0.0f);
}

TEST_F(ControllerPlayableTest, OnlyAPlayingPlayableAdvances)
{
    AnimatorControllerPlayable& playable = Build(AcpDesc(false));
    playable.SetPlayState(0);
    Frame(0.1f);
    // The clock has moved on by 0.1, but a paused playable leaves its memory alone, including the
    // first-evaluation marker.
    EXPECT_EQ(playable.GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime, 0.0f);
    EXPECT_EQ(playable.GetMemory()->m_FirstEval, 0u);
    playable.SetPlayState(1);
    Frame(0.1f);
    // The time is 0.1 and not 0.2: the paused frame is not made up for.
    EXPECT_NEAR(playable.GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime, 0.1f, 1e-6f);
    EXPECT_EQ(playable.GetMemory()->m_FirstEval, 1u);
    playable.MarkFirstEvaluationDone();
    // The marker goes from 0 before any played frame to 1 after the first one and to 2 once that
    // evaluation is reported as done.
    EXPECT_EQ(playable.GetMemory()->m_FirstEval, 2u);
}

namespace
{
TEST_F(ControllerPlayableTest, StatesPlayTheClipsOfTheOverrideListInPlaceOfTheirOwn)
{
    // Idle plays clip 0, replaced by a clip of its own; Run plays clip 1, whose replacement does
    // not resolve, so clip 1 stays.
    AnimationClip* clips[3] = {};
    // Clips 0 and 1 are the controller's own, clip 2 is the replacement for clip 0. They need a
    // length of 1 s so that Idle reaches its exit time in frame 8.
    for (AnimationClip*& clip : clips)
    {
        clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ObjectsTest::WriteObject(*clip);
        ASSERT_NE(clip->GetMuscleClipConstant(), nullptr);
        clip->GetMuscleClipConstant()->m_StartTime = 0.0f;
        clip->GetMuscleClipConstant()->m_StopTime = 1.0f;
    }
    m_Constant = AnimationTest::BuildController(AcpDesc(false), m_Arena);
    m_Controller = static_cast<AcpTestController*>(
        Object::Produce(AcpTestController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Controller->constant = m_Constant;
    m_Controller->clips.push_back(PPtr<AnimationClip>(clips[0]));
    m_Controller->clips.push_back(PPtr<AnimationClip>(clips[1]));
    // Each override pairs the original clip with its replacement, in that order.
    m_Controller->overrides.push_back({PPtr<AnimationClip>(clips[0]), PPtr<AnimationClip>(clips[2])});
    // Created and destroyed at once to obtain an instance ID that no longer leads to an object,
    // which is what a missing replacement clip looks like.
    Object* gone = Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t goneID = gone->GetInstanceID();
    DestroyObjectImmediate(gone);
    m_Controller->overrides.push_back({PPtr<AnimationClip>(clips[1]), PPtr<AnimationClip>(goneID)});
    m_Playable = SK_NEW(AnimatorControllerPlayable, kMemDirector)();
    m_Playable->SetController(m_Controller);
    AnimatorControllerPlayable& playable = *m_Playable;
    // Returns the clip playing on one side of the motion-set mixer, 0 for the current state and 1
    // for the next, or null when the slot holds no clip playable.
    auto clipOf = [&](int32_t side)
    {
        Playable* mixer = playable.GetMotionSetMixer(0, 0)->Inputs()[size_t(side)].playable;
        auto* clip = dynamic_cast<AnimationClipPlayable*>(mixer->Inputs()[0].playable);
        return clip != nullptr ? clip->GetClip() : nullptr;
    };
    Frame(0.125f);
    EXPECT_EQ(clipOf(0), clips[2]) << "Idle plays the replacement";
    playable.SetBool(NameID("Run"), true);
    // Together with the frame above this allows eight frames, 8 * 0.125 = 1.0, enough to pass the
    // exit time of 0.9. The bound keeps the loop finite if the transition never starts.
    for (int frame = 0; frame < 7 && !playable.IsInTransition(0); ++frame)
        Frame(0.125f);
    ASSERT_TRUE(playable.IsInTransition(0));
    EXPECT_EQ(clipOf(1), clips[1]) << "an unresolved replacement keeps the clip";
    playable.SetController(nullptr);
    for (AnimationClip* clip : clips)
        DestroyObjectImmediate(clip);
}
} // namespace
