// The clip playable: its clock in the director's walk, state messages, the refused duration, a
// length-0 clip's evaluation and the clip information of a looping clip past its wrap.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipEvaluation.h"
#include "Runtime/Animation/Runtime/ClipOutput.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Owns one clip playable for the length of a test. The tests set its fields directly instead of
// going through a controller.
class ClipPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        clip = CreateClipPlayable(allocator);
    }
    void TearDown() override
    {
        // The script object is released first, then the node destroys itself with the allocator
        // that created it. The engine stops last, as the node's memory comes from it.
        clip->ReleaseScriptObject();
        clip->DestroySelf(allocator);
        StopTestEngine();
    }
    // One director frame: counter n, from time t0 to t1.
    static FrameData Frame(uint32_t counter, double previous, double time)
    {
        FrameData frame;
        frame.evaluationCounter = counter;
        frame.previousTime = previous;
        frame.time = time;
        return frame;
    }
    motrix::memory::MotrixAllocator allocator{kMemAnimation};
    AnimationClipPlayable* clip = nullptr;
};

// Several consumers can prepare the same node in one director frame. The evaluation counter
// identifies the frame, so a repeated call must not advance the clock again.
TEST_F(ClipPlayableTest, TwoConsumersInOneFrameAdvanceItOnce)
{
    EXPECT_EQ(clip->flags, Playable::kInputsFixed);
    const FrameData frame = Frame(1, 0.0, 0.25);
    clip->PrepareFrame(frame, nullptr);
    // The counter is still 1, so this call changes nothing. Advancing twice would give 0.5 instead
    // of 0.25.
    clip->PrepareFrame(frame, nullptr);
    EXPECT_FLOAT_EQ(clip->time, 0.25f);
    clip->PrepareFrame(Frame(2, 0.25, 0.5), nullptr);
    EXPECT_FLOAT_EQ(clip->time, 0.5f);
    // The previous time is where the clock stood before the step of frame 2.
    EXPECT_FLOAT_EQ(clip->previousTime, 0.25f);
}

// Play state 0 stops the clock from following the director, and the phase stays 0. Setting the
// time directly still works.
TEST_F(ClipPlayableTest, APausedClipKeepsItsTimeButSetTimeMovesIt)
{
    clip->SetPlayState(0);
    clip->PrepareFrame(Frame(1, 0.0, 0.25), nullptr);
    EXPECT_EQ(clip->time, 0.0f);
    EXPECT_EQ(clip->playPhase, 0);
    clip->SetTime(0.75);
    EXPECT_DOUBLE_EQ(clip->GetTime(), 0.75);
}

// The phase goes from 0 to 1 on the first step of non-zero length and to 2 on the frame after. The
// enter message is present in the frame with phase 1 and gone in the next.
TEST_F(ClipPlayableTest, TheFirstNonZeroStepEntersAndTheNextFrameRuns)
{
    // The counter advances but the time does not, so the clip counts as not yet started.
    clip->PrepareFrame(Frame(1, 0.0, 0.0), nullptr);
    EXPECT_EQ(clip->playPhase, 0) << "a zero step does not start it";
    EXPECT_EQ(clip->stateMessage, AnimationClipPlayable::kNoStateMessage);
    clip->PrepareFrame(Frame(2, 0.0, 0.1), nullptr);
    EXPECT_EQ(clip->playPhase, 1);
    EXPECT_EQ(clip->stateMessage, AnimationClipPlayable::kEnterMessage);
    clip->PrepareFrame(Frame(3, 0.1, 0.2), nullptr);
    EXPECT_EQ(clip->playPhase, 2);
    EXPECT_EQ(clip->stateMessage, AnimationClipPlayable::kNoStateMessage);
}

// Setting a duration logs a message and is otherwise ignored. Without an animation clip the
// duration is 0.
TEST_F(ClipPlayableTest, TheDurationComesFromTheClip)
{
    LogCapture log;
    clip->SetDuration(3.0);
    EXPECT_TRUE(log.Contains(
        "Cannot set duration on AnimationClipPlayable, the duration is inherited from its AnimationClip"));
    EXPECT_EQ(clip->GetDuration(), 0.0);
    // Passing null is allowed and leaves the duration at 0.
    clip->SetClip(nullptr);
    EXPECT_EQ(clip->GetDuration(), 0.0);
}

// A baked clip whose float curve rises from 0 at 0 s to 1 at 1 s, bound to the one float value.
struct BakedClip
{
    // Builds everything an evaluation needs: the constant, one float value with its default, the
    // context, the buffer and the binding. The binding and context point at members of this
    // struct, so it must stay where it was built and must not be copied.
    BakedClip(float start, float stop, bool loop)
    {
        // The slope is 1 throughout, so the curve's value equals the time in seconds and expected
        // results can be read off directly.
        baker.AddStreamedCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
        constant = baker.Bake(blob);
        constant->m_StartTime = start;
        constant->m_StopTime = stop;
        constant->m_LoopTime = loop;
        values = motrix::CreateValueArrayConstant(motrix::kFloatType, 1, blob);
        defaults = motrix::CreateValueArray(*values, blob);
        // The curve does not reach 9 between its keys, so a default taken by mistake would be easy
        // to spot.
        defaults->m_FloatValues[0] = 9.0f;
        context.m_Constant = values;
        context.m_DefaultValues = defaults;
        buffer = motrix::CreateEvaluationBuffer(*values, false, false, true, blob);
        binding.m_PositionCurves = &none;
        binding.m_QuaternionCurves = &none;
        binding.m_EulerCurves = &none;
        binding.m_FloatCurves = &floatCurve;
    }
    AnimationTest::ClipBaker baker;
    // Holds the constant, the value arrays and the buffer, so they last exactly as long as this
    // struct.
    motrix::memory::ChainedAllocator blob;
    motrix::ClipMuscleConstant* constant = nullptr;
    motrix::ValueArrayConstant* values = nullptr;
    motrix::ValueArray* defaults = nullptr;
    motrix::EvaluationContext context;
    motrix::EvaluationBuffer* buffer = nullptr;
    // An entry is a curve index: 0 picks the clip's first curve and -1 means that nothing is
    // bound.
    const int16_t floatCurve = 0, none = -1;
    motrix::ClipGenericBinding binding;
};

TEST_F(ClipPlayableTest, ALengthZeroClipEvaluatesAtTimeZero)
{
    // Start and stop are equal, so the length is 0 and a time cannot be normalized by dividing by
    // it.
    BakedClip baked(0.5f, 0.5f, false);
    clip->clipConstant = baked.constant;
    clip->clipBinding = &baked.binding;
    // The state comes from the node's own allocator, since it becomes part of the node's memory.
    clip->samplingState = motrix::CreateClipSamplingState(
        *baked.constant->m_Clip.Get(), motrix::GetClipCurveCount(*baked.constant->m_Clip.Get()),
        clip->allocator);
    clip->SetTime(0.9);
    motrix::EvaluationParams params;
    motrix::EvaluationOutput output{baked.buffer, 0};
    clip->Evaluate(baked.context, params, output);
    EXPECT_EQ(output.m_Flags, 1) << "the node's output flag";
    // Normalized time 0 of a clip from 0.5 s to 0.5 s samples 0.5 s, whatever the node's time.
    EXPECT_FLOAT_EQ(baked.buffer->m_Values->m_FloatValues[0], 0.5f);
    // With the node at 0.9 s and then at 0.1 s the result stays 0.5. Sampling at the node's time
    // would give 0.9 and 0.1.
    clip->SetTime(0.1);
    clip->Evaluate(baked.context, params, output);
    EXPECT_FLOAT_EQ(baked.buffer->m_Values->m_FloatValues[0], 0.5f);
}

TEST_F(ClipPlayableTest, WithoutAClipTheContextDefaultsLeaveNothingPresent)
{
    BakedClip baked(0.0f, 1.0f, false);
    // Marks everything as present beforehand, so the 0 checked below must come from the evaluation
    // and not from a fresh buffer.
    motrix::FillPresenceMask(*baked.buffer->m_Presence, 1);
    motrix::EvaluationParams params;
    motrix::EvaluationOutput output{baked.buffer, 0};
    clip->Evaluate(baked.context, params, output);
    EXPECT_EQ(baked.buffer->m_Presence->m_FloatValues[0], 0);
}

// Adds a real AnimationClip to the node, since clip information is collected for an animation clip
// and not just for the baked constant.
class ClipInfoTest : public ClipPlayableTest
{
protected:
    void SetUp() override
    {
        ClipPlayableTest::SetUp();
        animationClip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // One default event on the clip. The tests expect a single information entry from it.
        animationClip->m_Events.emplace_back();
    }
    AnimationClip* animationClip = nullptr;
};

// For a looping clip the reported window keeps counting past the end instead of jumping back to
// the start, so it runs forward from 0.9 to 1.2 across the wrap.
TEST_F(ClipInfoTest, ALoopingClipPastAWrapReportsATimeAboveItsLength)
{
    BakedClip baked(0.0f, 1.0f, true);
    clip->SetClip(animationClip);
    clip->clipConstant = baked.constant;
    clip->stateInfo.speedMultiplier = 1.0f;
    // Phase 2 is the running state, so no start step is pending.
    clip->playPhase = 2;
    // Two calls are needed: the time set first becomes the previous time when the second is set.
    clip->SetTime(0.9);
    clip->SetTime(1.2); // wrapped into the next cycle
    dynamic_array<AnimationClipInfo> infos(kMemTempAlloc);
    clip->CollectClipInfo(1.0f, infos);
    ASSERT_EQ(infos.size(), 1u);
    // The clip is 1 s long. A wrapped time would be 0.2, which lies before the previous 0.9.
    EXPECT_NEAR(infos[0].time, 1.2f, 1e-5f);
    EXPECT_GT(infos[0].time, 1.0f);
    EXPECT_NEAR(infos[0].previousTime, 0.9f, 1e-5f);

    infos.clear();
    clip->CollectClipInfo(0.0f, infos);
    EXPECT_TRUE(infos.empty()) << "weight 0 without an enter or exit message reports nothing";
    // The same weight 0 now yields an entry, because a pending enter message makes the clip
    // report.
    clip->SetStateMessage(AnimationClipPlayable::kEnterMessage);
    clip->CollectClipInfo(0.0f, infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_LT(infos[0].previousTime, 0.9f) << "entering lowers the previous time a little";
    // The baked data ends with this test while the node lives until TearDown, so the node lets go
    // of the constant here.
    clip->clipConstant = nullptr;
}

// When the state exits, the reported window must not run past the end of the transition. That end
// is computed from the state machine's memory and the clip's length of 2 s.
TEST_F(ClipInfoTest, OnExitTheWindowEndsWhereTheTransitionEnds)
{
    BakedClip baked(0.0f, 2.0f, true);
    motrix::StateMachineMemory memory;
    memory.m_TransitionStartTime = 0.25f; // normalized: 0.5 s
    memory.m_TransitionDuration = 0.1f;   // of the clip's length: 0.2 s
    clip->SetClip(animationClip);
    clip->clipConstant = baked.constant;
    clip->stateMachineMemory = &memory;
    clip->stateInfo.speedMultiplier = 1.0f;
    clip->playPhase = 2;
    // Both times lie past the transition's end, so both have to be pulled back to it.
    clip->SetTime(0.8);
    clip->SetTime(0.9);
    clip->SetStateMessage(AnimationClipPlayable::kExitMessage);
    dynamic_array<AnimationClipInfo> infos(kMemTempAlloc);
    clip->CollectClipInfo(0.0f, infos);
    ASSERT_EQ(infos.size(), 1u) << "an exit reports even at weight 0";
    // The start is 0.25 * 2 = 0.5 s and the duration 0.1 * 2 = 0.2 s, so the transition ends at
    // 0.7 s. The clip's 0.9 and the previous 0.8 both become 0.7.
    EXPECT_NEAR(infos[0].time, 0.7f, 1e-5f);
    EXPECT_NEAR(infos[0].previousTime, 0.7f, 1e-5f);

    infos.clear();
    // A fixed transition takes its duration in seconds instead of in clip lengths, so the end
    // moves to 0.5 + 0.1 = 0.6 s.
    memory.m_FixedTransition = true; // 0.1 s
    clip->CollectClipInfo(1.0f, infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NEAR(infos[0].time, 0.6f, 1e-5f);
    clip->clipConstant = nullptr;
}

// A hand-built graph: two clip playables of one clip under a mixer, at different times.
TEST_F(ClipPlayableTest, AMixerOfClipPlayablesEvaluatesTheirBlend)
{
    BakedClip baked(0.0f, 1.0f, false);
    AnimationMixerPlayable* mixer = SK_NEW(AnimationMixerPlayable, kMemDirector)();
    AnimationClipPlayable* other = CreateClipPlayable(allocator);
    // Both nodes share the constant and the binding but get their own sampling state, since they
    // sample the clip at different times.
    for (AnimationClipPlayable* node : {clip, other})
    {
        node->clipConstant = baked.constant;
        node->clipBinding = &baked.binding;
        node->samplingState = motrix::CreateClipSamplingState(
            *baked.constant->m_Clip.Get(), motrix::GetClipCurveCount(*baked.constant->m_Clip.Get()),
            node->allocator);
        // With -1 for both ports the mixer's inputs follow the order of connection: clip is input
        // 0 and other is input 1.
        ASSERT_EQ(ConnectAnimation(node, mixer, -1, -1), 1);
    }
    PlayableGraph::SetInputWeight(mixer, 0, 0.25f);
    PlayableGraph::SetInputWeight(mixer, 1, 0.75f);
    clip->SetTime(0.2);
    other->SetTime(0.6);
    motrix::EvaluationParams params;
    motrix::EvaluationOutput output{baked.buffer, 0};
    // The mixer's evaluation is enclosed by a begin and an end call, and the results are read
    // after the end.
    BeginEvaluation(baked.context, params, output);
    mixer->Evaluate(baked.context, params, output);
    EndEvaluation(baked.context, params, output);
    // The curve's value equals the time, so the blend is 0.25 * 0.2 + 0.75 * 0.6 = 0.5.
    EXPECT_NEAR(baked.buffer->m_Values->m_FloatValues[0], 0.25f * 0.2f + 0.75f * 0.6f, 1e-5f);
    EXPECT_EQ(baked.buffer->m_Presence->m_FloatValues[0], 0) << "after the evaluation: no default was taken";
    EXPECT_EQ(output.m_Flags, 1) << "the clips' output flags reach the mixer's output";

    // The links are cut before any node goes away, so neither the mixer nor a clip is destroyed
    // while the other still refers to it. The fixture's own clip is left for TearDown.
    PlayableGraph::Disconnect(mixer, 0);
    PlayableGraph::Disconnect(mixer, 1);
    other->ReleaseScriptObject();
    other->DestroySelf(allocator);
    PlayableGraph::DeleteNode(mixer);
}

// The node holds a constant, a binding and a sampling state but was never given an animation clip.
// The memory pass must drop all three and still report success.
TEST_F(ClipPlayableTest, AMemoryPassDropsTheMemoryOfAClipThatWentAway)
{
    BakedClip baked(0.0f, 1.0f, false);
    clip->clipConstant = baked.constant;
    clip->clipBinding = &baked.binding;
    clip->samplingState = motrix::CreateClipSamplingState(
        *baked.constant->m_Clip.Get(), motrix::GetClipCurveCount(*baked.constant->m_Clip.Get()),
        clip->allocator);
    // Set by hand as if an earlier pass had finished. It stays 1, so an empty node also counts as
    // ready.
    clip->memoryReady = 1;
    EXPECT_EQ(clip->AllocateMemory(baked.context), 1);
    EXPECT_EQ(clip->samplingState, nullptr) << "no clip: the memory is reset";
    EXPECT_EQ(clip->clipConstant, nullptr);
    EXPECT_EQ(clip->clipBinding, nullptr);
    EXPECT_EQ(clip->memoryReady, 1);
}

// When a match target is named, the evaluation also delivers the root at the target time,
// independent of the node's current time. The expected value comes from evaluating the same clip
// directly at that time.
TEST_F(ClipPlayableTest, AMatchTargetTakesTheRootAtTheTargetTime)
{
    AnimationTest::ClipBaker baker;
    // Rises evenly from 0 at 0 s to 2 at 1 s, so the root differs at every time and a wrong
    // sampling time cannot go unnoticed.
    baker.AddStreamedCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}});
    baker.BindSlot(motrix::kClipRootSlot, {AnimationTest::ClipBaker::Kind::Streamed, 0});
    motrix::memory::ChainedAllocator blob;
    motrix::ClipMuscleConstant* constant = baker.Bake(blob);
    motrix::ValueArrayConstant* values = motrix::CreateValueArrayConstant(motrix::kFloatType, 1, blob);
    motrix::ValueArray* defaults = motrix::CreateValueArray(*values, blob);
    motrix::EvaluationContext context;
    context.m_Constant = values;
    context.m_DefaultValues = defaults;
    context.m_RootMotion = 1;
    motrix::EvaluationBuffer* buffer = motrix::CreateEvaluationBuffer(*values, true, false, true, blob);
    const int16_t none = -1;
    motrix::ClipGenericBinding binding;
    // No generic value is bound. The root curve reaches the result through the slot set on the
    // baker.
    binding.m_PositionCurves = &none;
    binding.m_QuaternionCurves = &none;
    binding.m_EulerCurves = &none;
    binding.m_FloatCurves = &none;
    const motrix::Clip& data = *constant->m_Clip.Get();
    clip->clipConstant = constant;
    clip->clipBinding = &binding;
    clip->samplingState =
        motrix::CreateClipSamplingState(data, motrix::GetClipCurveCount(data), clip->allocator);

    // What the clip's root is at 0.5 s, sampled directly.
    motrix::ClipSamplingState* state =
        motrix::CreateClipSamplingState(data, motrix::GetClipCurveCount(data), blob);
    // A separate state for the direct evaluation leaves the node's own sampling state untouched.
    motrix::ClipEvaluationInput direct;
    direct.clip = constant;
    direct.state = state;
    direct.binding = &binding;
    // Equal current and previous times make this a sample at one moment, without a step.
    direct.time = direct.previousTime = 0.5f;
    direct.length = 1.0f;
    motrix::EvaluationOutput directOutput{buffer, 0};
    ASSERT_TRUE(motrix::EvaluateClip(context, motrix::EvaluationParams{}, directOutput, direct, blob));
    // Copied by value, because the node's evaluations below write into the same buffer.
    const motrix::xform expected = buffer->m_Motion->m_RootX;
    // If the root were 0 here, the final comparison could pass without any target being written.
    ASSERT_NE(expected.t.x, 0.0f);

    motrix::AvatarFrameInput input;
    input.m_DeltaTime = 0.1f;
    motrix::EvaluationParams params;
    params.m_Input = &input;
    motrix::EvaluationOutput output{buffer, 0};
    // The node stays at 0.1 s through both evaluations, so a result that matches 0.5 s must come
    // from the target time.
    clip->SetTime(0.1);
    clip->Evaluate(context, params, output);
    EXPECT_EQ(buffer->m_Motion->m_TargetX.t.x, 0.0f) << "no target named";
    // The params point at this input, so the changes take effect in the next Evaluate without
    // setting the params again.
    input.m_TargetIndex = 0;
    input.m_TargetTime = 0.5f;
    clip->Evaluate(context, params, output);
    EXPECT_FLOAT_EQ(buffer->m_Motion->m_TargetX.t.x, expected.t.x);
    motrix::DestroyClipSamplingState(state, blob);
}

// A generic rig of two transforms whose positions two clips drive, blended by a mixer of clip
// playables: every bound position is the weighted mix, the unbound rotation takes its default.
TEST_F(ClipPlayableTest, AMixerOfClipPlayablesEvaluatesAGenericRig)
{
    motrix::memory::ChainedAllocator blob;
    // Clip a moves both transforms along x (0 -> 1 and 0 -> 2), clip b along z (0 -> 4 and 0 -> 8).
    auto bake = [&](int axis, float scale)
    {
        AnimationTest::ClipBaker baker;
        // Gives each transform three curves in a row, so the curve index is node * 3 + c and a
        // clip has six of them.
        for (int node = 0; node < 2; ++node)
            for (int c = 0; c < 3; ++c)
            {
                // Only the chosen axis moves, and the second transform moves twice as far. For
                // clip b, axis 2 and scale 4 give slopes of 4 and 8. The value at 1 s equals the
                // slope, which makes a straight line.
                const float slope = c == axis ? scale * float(node + 1) : 0.0f;
                baker.AddStreamedCurve({{0.0f, 0.0f, slope, slope}, {1.0f, slope, slope, slope}});
            }
        return baker.Bake(blob);
    };
    motrix::ClipMuscleConstant* a = bake(0, 1.0f);
    motrix::ClipMuscleConstant* b = bake(2, 4.0f);
    // All three entries start as positions. The second is given index 1 and the third becomes the
    // first quaternion. This must be done before the defaults and the buffer are made from the
    // rig.
    motrix::ValueArrayConstant* rig = motrix::CreateValueArrayConstant(motrix::kPositionType, 3, blob);
    rig->m_ValueArray[1].m_Index = 1;
    rig->m_ValueArray[2].m_Type = motrix::kQuaternionType;
    rig->m_ValueArray[2].m_Index = 0;
    motrix::ValueArray* defaults = motrix::CreateValueArray(*rig, blob);
    // The identity rotation, whose w of 1 is what the last check looks for.
    defaults->m_QuaternionValues[0] = motrix::float4{0.0f, 0.0f, 0.0f, 1.0f};
    motrix::EvaluationContext context;
    context.m_Constant = rig;
    context.m_DefaultValues = defaults;
    motrix::EvaluationBuffer* buffer = motrix::CreateEvaluationBuffer(*rig, false, false, true, blob);
    // Each entry names the first of three consecutive curves, so the transforms start at curves 0
    // and 3.
    const int16_t positions[2] = {0, 3};
    const int16_t none = -1;
    motrix::ClipGenericBinding binding;
    binding.m_PositionCurves = positions;
    binding.m_QuaternionCurves = &none;
    binding.m_EulerCurves = &none;
    binding.m_FloatCurves = &none;

    AnimationMixerPlayable* mixer = SK_NEW(AnimationMixerPlayable, kMemDirector)();
    AnimationClipPlayable* other = CreateClipPlayable(allocator);
    const motrix::ClipMuscleConstant* clips[2] = {a, b};
    AnimationClipPlayable* nodes[2] = {clip, other};
    for (int i = 0; i < 2; ++i)
    {
        const motrix::Clip& data = *clips[i]->m_Clip.Get();
        // Unlike the mixer test above, each node plays a different clip, but one binding serves
        // both because the curves have the same layout.
        nodes[i]->clipConstant = clips[i];
        nodes[i]->clipBinding = &binding;
        nodes[i]->samplingState =
            motrix::CreateClipSamplingState(data, motrix::GetClipCurveCount(data), nodes[i]->allocator);
        nodes[i]->SetTime(0.5);
        ASSERT_EQ(ConnectAnimation(nodes[i], mixer, -1, -1), 1);
    }
    PlayableGraph::SetInputWeight(mixer, 0, 0.5f);
    PlayableGraph::SetInputWeight(mixer, 1, 0.5f);
    motrix::EvaluationParams params;
    motrix::EvaluationOutput output{buffer, 0};
    BeginEvaluation(context, params, output);
    mixer->Evaluate(context, params, output);
    EndEvaluation(context, params, output);
    for (int node = 0; node < 2; ++node)
    {
        const motrix::float3& p = buffer->m_Values->m_PositionValues[node];
        // At 0.5 s clip a has x at 0.5 and 1, and half the weight leaves 0.25 and 0.5. Clip b adds
        // nothing along x.
        EXPECT_NEAR(p.x, 0.5f * 0.5f * float(node + 1), 1e-5f) << node;
        EXPECT_NEAR(p.y, 0.0f, 1e-5f) << node;
        // Clip b has z at 2 and 4 at 0.5 s, so the blend gives 1 and 2.
        EXPECT_NEAR(p.z, 0.5f * 2.0f * float(node + 1), 1e-5f) << node;
    }
    EXPECT_EQ(buffer->m_Values->m_QuaternionValues[0].w, 1.0f) << "the unbound rotation takes its default";

    // Disconnects both inputs before the second clip and the mixer are destroyed. TearDown then
    // destroys the fixture's clip with no link left to it.
    PlayableGraph::Disconnect(mixer, 0);
    PlayableGraph::Disconnect(mixer, 1);
    other->ReleaseScriptObject();
    other->DestroySelf(allocator);
    PlayableGraph::DeleteNode(mixer);
}
} // namespace
