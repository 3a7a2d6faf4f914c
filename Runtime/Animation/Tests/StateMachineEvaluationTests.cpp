/*
 * Evaluates a small state machine on the CPU and checks its conditions, exit times, selectors,
 * interruptions and requested transitions through the records it leaves behind. A description is
 * baked into a constant, from which the memory, workspace and request records are made; a fake
 * graph stands in for the playable graph and keeps mixer weights as plain floats. Tests either
 * call a single evaluation function on those records or set parameters and step whole frames.
 * State carries over from frame to frame in the memory, so the order of parameter writes and
 * frames within a test matters.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/Runtime/RuntimeControllerConstant.h"
#include "Runtime/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/LogCapture.h"

namespace
{
using AnimationTest::ConditionDesc;
using AnimationTest::ControllerDesc;
using AnimationTest::NameID;
using AnimationTest::StateDesc;
using AnimationTest::TransitionDesc;

// The graph of one state machine as plain numbers: per motion set the three inputs of its mixer
// (two state mixers and a pose playable, by slot id) and per state mixer its input weights (clip
// slots and the default input last).
class SmEvalFakeGraph final : public motrix::StateMachineGraph
{
public:
    // Each mixer gets one weight more than there are clip slots, because the last one is the
    // default input. That keeps back() valid even when there are no clip slots.
    SmEvalFakeGraph(uint32_t motionSets, uint32_t clipSlots) : m_Sets(motionSets)
    {
        for (MotionSet& set : m_Sets)
            for (uint32_t slot = 0; slot < 3; ++slot)
            {
                set.inputs[slot] = slot;
                set.mixers[slot].assign(clipSlots + 1, 0.0f);
            }
    }
    uint32_t GetMotionSetCount() const override { return uint32_t(m_Sets.size()); }
    // Rebuilds the clip weights of one side from scratch. All weights are zeroed first, so a state
    // without a motion output, or one with fewer leaves than the state before it, keeps nothing
    // from its predecessor. The leaf list ends at its capacity or at the first clip index of -1,
    // whichever comes first.
    void ApplyStateMotion(const motrix::StateConstant&, uint32_t motionSet, motrix::StateMachineSide side,
                          const motrix::StateMotionResult& motion) override
    {
        std::vector<float>& weights = Mixer(motionSet, side);
        for (float& weight : weights)
            weight = 0.0f;
        if (motion.m_Output == nullptr)
            return;
        for (uint32_t k = 0;
             k < motion.m_Output->m_Capacity && motion.m_Output->m_Leaves[k].m_ClipIndex != -1; ++k)
        {
            const motrix::BlendTreeLeafOutput& leaf = motion.m_Output->m_Leaves[k];
            // The + 1 keeps a leaf from writing the last weight, which belongs to the default
            // input. With 3 clip slots there are 4 weights, so input 2 passes (3 < 4) and input 3
            // is ignored.
            if (leaf.m_InputIndex + 1 < weights.size())
                weights[leaf.m_InputIndex] = leaf.m_Weight;
        }
    }
    // Decides on the default input from the clip weights already in the mixer, so it must run
    // after ApplyStateMotion for the same set and side. The default input gets weight 1 only if
    // the state does not write default values and no clip weighs more than 0; the return value
    // reports that choice.
    bool ApplyStateTime(const motrix::StateConstant& state, uint32_t motionSet, motrix::StateMachineSide side,
                        float time, float, float duration, float, uint32_t) override
    {
        std::vector<float>& weights = Mixer(motionSet, side);
        bool anyClip = false;
        // Stops before the last weight, so a default input left at 1 by an earlier frame does not
        // count as a clip.
        for (size_t i = 0; i + 1 < weights.size(); ++i)
            anyClip |= weights[i] > 0.0f;
        stateTime[side] = time;
        stateDuration[side] = duration;
        stateID[side] = state.m_FullPathID;
        const bool useDefault = !state.m_WriteDefaultValues && !anyClip;
        weights.back() = useDefault ? 1.0f : 0.0f;
        return useDefault;
    }
    uint32_t CountStateInputs(uint32_t motionSet, motrix::StateMachineSide side) const override
    {
        const MotionSet& set = m_Sets[motionSet];
        if (set.inputs[side] == 2 && !set.poseIsMixer)
            return 0;
        uint32_t count = 0;
        // The default input is counted along with the clips, so a state that plays nothing but
        // defaults has one input, not zero.
        for (float weight : set.mixers[set.inputs[side]])
            count += weight != 0.0f ? 1 : 0;
        return count;
    }
    void SetMotionSetWeights(uint32_t motionSet, float currentWeight, float nextWeight) override
    {
        m_Sets[motionSet].weights[0] = currentWeight;
        m_Sets[motionSet].weights[1] = nextWeight;
    }
    void BindStateClips(const motrix::StateConstant&, motrix::StateMachineSide side) override
    {
        ++binds[side];
    }
    void BroadcastStateMessage(uint32_t message, motrix::StateMachineSide side) override
    {
        broadcast[side] = message;
    }
    // Exchanges the roles of inputs 0 and 2 without touching any weight: the slots {0, 1, 2}
    // become {2, 1, 0}. The mixer of the state being left thus keeps its clip weights in the third
    // place while input 0 is free for other use. The call is counted whether or not it swaps.
    void InterruptMotionSet(uint32_t motionSet, bool swap) override
    {
        MotionSet& set = m_Sets[motionSet];
        if (swap)
            std::swap(set.inputs[0], set.inputs[2]);
        ++captures;
    }
    // Moves the finished transition's target into the place of the current state. Normally inputs
    // 0 and 1 trade places, {0, 1, 2} becoming {1, 0, 2}. After an interruption all three rotate,
    // so the {2, 1, 0} left by a swap also ends as {1, 0, 2}, with slot 2 third again.
    void CleanMotionSet(uint32_t motionSet, bool interrupted) override
    {
        MotionSet& set = m_Sets[motionSet];
        if (!interrupted)
        {
            std::swap(set.inputs[0], set.inputs[1]);
            // After the swap input 1 is the mixer of the state just left, so this clears the old
            // clips and not those of the new current state.
            for (float& weight : set.mixers[set.inputs[1]])
                weight = 0.0f;
        }
        else
        {
            const uint32_t former[3] = {set.inputs[0], set.inputs[1], set.inputs[2]};
            set.inputs[0] = former[1];
            set.inputs[1] = former[2];
            set.inputs[2] = former[0];
        }
        // Only the next weight is reset here; the current weight keeps its value until
        // SetMotionSetWeights is called again.
        set.weights[1] = 0.0f;
        ++cleans;
    }

    float Weight(uint32_t motionSet, uint32_t input) const { return m_Sets[motionSet].weights[input]; }

    // The arrays hold the latest call for each side and are shared by all motion sets, so the last
    // set written wins. The counters add up calls instead; captures and cleans therefore grow once
    // per motion set, not once per transition.
    float stateTime[2] = {0, 0};
    float stateDuration[2] = {0, 0};
    uint32_t stateID[2] = {0, 0};
    uint32_t broadcast[2] = {0, 0};
    int binds[2] = {0, 0};
    int captures = 0;
    int cleans = 0;

private:
    struct MotionSet
    {
        uint32_t inputs[3] = {0, 1, 2};
        // Slot 2 starts as the pose playable; after an interruption it holds a state mixer.
        std::vector<float> mixers[3];
        float weights[2] = {1.0f, 0.0f};
        bool poseIsMixer = true;
    };
    // Finds the mixer through the inputs table, so swapping entries there is enough to change
    // which mixer a side writes to. Reaching into mixers by side directly would hit the wrong
    // state after the first clean.
    std::vector<float>& Mixer(uint32_t motionSet, motrix::StateMachineSide side)
    {
        MotionSet& set = m_Sets[motionSet];
        return set.mixers[set.inputs[side]];
    }
    std::vector<MotionSet> m_Sets;
};

// One controller with its memory, workspace and one state machine's records, evaluated a frame at
// a time the way the controller playable does (trigger flags cleared before, applied after).
struct SmEvalRig
{
    // Clip lengths are in seconds and are looked up by clip index, so clip 1 is the short one at
    // 0.5 s. The constant has to be built first, since memory, workspace and request records are
    // all created from it.
    explicit SmEvalRig(const ControllerDesc& desc,
                       std::vector<float> lengths = {1.0f, 0.5f, 1.0f, 1.0f, 1.0f})
        : clipLengths(std::move(lengths))
    {
        constant = AnimationTest::BuildController(desc, allocator);
        memory = motrix::CreateControllerMemory(*constant, allocator);
        workspace = motrix::CreateControllerWorkspace(*constant, allocator);
        gotoInfos = motrix::CreateControllerEvaluationState(*constant, allocator);
        machine = constant->m_StateMachineArray[0].Get();
        smMemory = memory->m_StateMachineMemory[0].Get();
        smWorkspace = workspace->m_StateMachineWorkspaces[0];
        // Connects the state machine's workspace to data that belongs to the whole controller.
        // With the address of the controller's flags, triggers consumed while evaluating this
        // machine are marked in the same array that Frame clears and applies.
        smWorkspace->m_ValuesConstant = constant->m_Values.Get();
        smWorkspace->m_TriggerResetFlags = &workspace->m_TriggerResetFlags;
        output = workspace->m_StateMachineOutputs[0];
        // Sized from the baked machine and its workspace, so this has to follow their creation.
        graph = std::make_unique<SmEvalFakeGraph>(machine->m_MotionSetCount, smWorkspace->m_ClipSlotCount);
        // Only the first motion set carries weight, which requires the machine to have at least
        // one.
        motionSetWeights.assign(machine->m_MotionSetCount, 0.0f);
        motionSetWeights[0] = 1.0f;
    }
    // Releases the records in reverse order of creation, with the constant last because the others
    // were made from it. The allocator is a member and so still exists while this body runs.
    ~SmEvalRig()
    {
        motrix::DestroyControllerEvaluationState(gotoInfos, allocator);
        motrix::DestroyControllerWorkspace(workspace, allocator);
        motrix::DestroyControllerMemory(memory, allocator);
        motrix::DestroyRuntimeControllerConstant(constant, allocator);
    }
    motrix::ValueArray& Values() { return *memory->m_Values.Get(); }
    // Also used to set triggers, which are stored among the bool values. FindValueIndex gives the
    // place in the common value list, while m_Index is the place within the array of that type:
    // Count is declared fourth but sits at m_IntValues[0]. A failed ASSERT leaves only this
    // helper, so the calling test runs on after an unknown name.
    void SetBool(const std::string& name, bool value)
    {
        const int32_t i = motrix::FindValueIndex(constant->m_Values.Get(), NameID(name));
        ASSERT_GE(i, 0);
        Values().m_BoolValues[constant->m_Values->m_ValueArray[i].m_Index] = value;
    }
    // ASSERT macros need a void function, so an unknown name reads as false here. An expectation
    // of false therefore passes for a misspelled parameter too.
    bool GetBool(const std::string& name)
    {
        const int32_t i = motrix::FindValueIndex(constant->m_Values.Get(), NameID(name));
        return i >= 0 && Values().m_BoolValues[constant->m_Values->m_ValueArray[i].m_Index];
    }
    void SetFloat(const std::string& name, float value)
    {
        const int32_t i = motrix::FindValueIndex(constant->m_Values.Get(), NameID(name));
        ASSERT_GE(i, 0);
        Values().m_FloatValues[constant->m_Values->m_ValueArray[i].m_Index] = value;
    }
    // Runs one evaluation in three steps whose order matters. Flags left over from the last frame
    // would reset a trigger that the test has set since, so they are cleared first. Resets are
    // applied after the evaluation, so a trigger keeps its value while the conditions of that
    // frame are tested.
    void Frame(float dt, float speed = 1.0f)
    {
        for (uint32_t i = 0; i < workspace->m_TriggerResetFlagCount; ++i)
            workspace->m_TriggerResetFlags[i] = 0;
        motrix::StateMachineInput input;
        input.m_DeltaTime = dt;
        input.m_ClipLengths = {clipLengths.data(), uint32_t(clipLengths.size())};
        input.m_ControllerSpeed = speed;
        input.m_Values = memory->m_Values.Get();
        input.m_MotionSetWeights = motionSetWeights.data();
        // Frame hands over the request record each time, even when no request is active. A test
        // that needs an evaluation without one has to fill in the input itself.
        input.m_GotoState = &gotoInfos->m_GotoStateInfos[0];
        input.m_FirstEval = memory->m_FirstEval;
        input.m_BehaviourContext = &context;
        motrix::EvaluateStateMachine(*machine, input, *output, *smMemory, *smWorkspace, graph.get());
        motrix::ApplyTriggerResets(workspace->m_TriggerResetFlags, workspace->m_TriggerResetFlagCount,
                                   Values());
    }

    // Declared first so that it is destroyed last, after the other members.
    AnimationTest::ArenaAllocator allocator;
    std::vector<float> clipLengths;
    motrix::ControllerConstant* constant = nullptr;
    motrix::ControllerMemory* memory = nullptr;
    motrix::ControllerWorkspace* workspace = nullptr;
    motrix::ControllerEvaluationState* gotoInfos = nullptr;
    const motrix::StateMachineConstant* machine = nullptr;
    motrix::StateMachineMemory* smMemory = nullptr;
    motrix::StateMachineWorkspace* smWorkspace = nullptr;
    motrix::StateMachineOutput* output = nullptr;
    std::unique_ptr<SmEvalFakeGraph> graph;
    std::vector<float> motionSetWeights;
    motrix::StateMachineBehaviourContext context;
};

// Idle (clip 0, 1 s) to Run (clip 1, 0.5 s) when "Run" holds, at exit time 0.9 over a normalized
// duration of 0.25.
ControllerDesc SmEvalIdleRunDesc()
{
    ControllerDesc desc;
    // The order is relied on by index: tests read the reset flag of Go at position 1 and write
    // Count at m_IntValues[0]. New parameters are best added at the end.
    desc.parameters = {{"Run", motrix::kBoolType, 0.0f},
                       {"Go", motrix::kTriggerType, 0.0f},
                       {"Speed", motrix::kFloatType, 0.0f},
                       {"Count", motrix::kInt32Type, 0.0f}};
    StateDesc idle{"Idle"};
    idle.trees = {AnimationTest::OneLeafTree(0)};
    idle.loop = true;
    // The destination is an index into the machine's state list, so 1 means Run only as long as
    // Idle and Run are listed in this order. Tests that add a third state append it and use 2.
    TransitionDesc toRun{1, {{motrix::kConditionIf, "Run"}}};
    toRun.hasExitTime = true;
    toRun.exitTime = 0.9f;
    toRun.duration = 0.25f;
    idle.transitions = {toRun};
    StateDesc run{"Run"};
    run.trees = {AnimationTest::OneLeafTree(1)};
    run.loop = true;
    AnimationTest::StateMachineDesc machine;
    machine.states = {idle, run};
    desc.stateMachines = {machine};
    desc.layers = {AnimationTest::LayerDesc{}};
    return desc;
}

// A constant holding only values and conditions for the pure tests.
struct SmEvalValues
{
    // Builds the complete Idle and Run rig, because a condition finds its parameter by name ID in
    // a baked value list. No frame is run, so the values stay as the test sets them.
    SmEvalValues()
    {
        ControllerDesc desc = SmEvalIdleRunDesc();
        rig = std::make_unique<SmEvalRig>(desc);
    }
    motrix::ConditionConstant Condition(uint32_t mode, const std::string& name, float threshold = 0.0f) const
    {
        motrix::ConditionConstant condition;
        condition.m_ConditionMode = mode;
        condition.m_EventID = NameID(name);
        condition.m_EventThreshold = threshold;
        return condition;
    }
    bool Holds(const motrix::ConditionConstant& condition) const
    {
        return motrix::EvaluateCondition(condition, rig->constant->m_Values.Get(),
                                         *rig->memory->m_Values.Get());
    }
    std::unique_ptr<SmEvalRig> rig;
};
} // namespace

// Checks each mode against parameter types it accepts and some it does not. Comparisons are
// strict, so 0.5 is not greater than 0.5, and Equals is false for a float even at the same value.
// Count at 3 passes Greater 2.5, which shows that the threshold is not rounded up to 3. An unknown
// parameter or an unlisted mode gives false, never an error.
TEST(StateMachineEvaluation, ConditionsTestTheirModeOnTheTypesTheyAccept)
{
    SmEvalValues values;
    SmEvalRig& rig = *values.rig;
    rig.SetBool("Run", true);
    rig.SetFloat("Speed", 0.5f);
    // Written directly since the rig has no setter for ints; Count is the only int parameter and
    // so has index 0.
    rig.Values().m_IntValues[0] = 3;
    struct Case
    {
        uint32_t mode;
        const char* parameter;
        float threshold;
        bool holds;
    } cases[] = {
        {motrix::kConditionIf, "Run", 0, true},
        {motrix::kConditionIfNot, "Run", 0, false},
        {motrix::kConditionIf, "Go", 0, false},
        {motrix::kConditionIfNot, "Go", 0, true},
        {motrix::kConditionGreater, "Run", 0, false},
        {motrix::kConditionGreater, "Speed", 0.25f, true},
        {motrix::kConditionGreater, "Speed", 0.5f, false},
        {motrix::kConditionLess, "Speed", 0.75f, true},
        {motrix::kConditionEquals, "Speed", 0.5f, false},
        {motrix::kConditionEquals, "Count", 3.0f, true},
        {motrix::kConditionNotEqual, "Count", 3.0f, false},
        {motrix::kConditionNotEqual, "Count", 2.0f, true},
        {motrix::kConditionGreater, "Count", 2.5f, true},
        {motrix::kConditionLess, "Count", 2.5f, false},
        {5, "Count", 3.0f, false},
        {0, "Run", 0, false},
        {8, "Run", 0, false},
        {motrix::kConditionIf, "Missing", 0, false},
        {motrix::kConditionIf, "Speed", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values.Holds(values.Condition(c.mode, c.parameter, c.threshold)), c.holds)
            << c.mode << " " << c.parameter << " " << c.threshold;
    // A NaN compares false in both directions. A test written as the negation of the opposite
    // comparison would return true here, which these two lines rule out.
    rig.SetFloat("Speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(values.Holds(values.Condition(motrix::kConditionGreater, "Speed", 0.0f)));
    EXPECT_FALSE(values.Holds(values.Condition(motrix::kConditionLess, "Speed", 0.0f)));
}

TEST(StateMachineEvaluation, ExitTimesFireOncePerLoopOrOnceWhenAboveOne)
{
    SmEvalValues values;
    SmEvalRig& rig = *values.rig;
    // Holds the only condition true throughout the table, so that the exit time alone decides each
    // case.
    rig.SetBool("Run", true);
    // The test's own constant: its transition takes each exit time in turn.
    motrix::TransitionConstant& transition = const_cast<motrix::TransitionConstant&>(
        *rig.machine->m_StateConstantArray[0]->m_TransitionConstantArray[0].Get());
    struct Case
    {
        float exitTime, oldTime, newTime;
        bool fires;
        float overshoot;
    } cases[] = {
        {0.9f, 1.85f, 1.95f, true, 0.05f}, {0.9f, 0.95f, 1.05f, false, 0.0f},
        {0.9f, 0.85f, 1.05f, true, 0.15f}, {0.9f, 0.0f, 0.9f, true, 0.0f},
        {0.9f, 0.9f, 0.95f, false, 0.0f},  {2.5f, 2.4f, 2.6f, true, 0.1f},
        {2.5f, 0.4f, 0.6f, false, 0.0f},   {2.5f, 1.4f, 1.6f, false, 0.0f},
        {2.5f, 3.4f, 3.6f, false, 0.0f},   {2.5f, 2.5f, 2.7f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        transition.m_ExitTime = c.exitTime;
        const motrix::TransitionResult result = motrix::EvaluateTransition(
            transition, {c.oldTime, c.newTime}, rig.constant->m_Values.Get(), rig.Values());
        EXPECT_EQ(result.m_Fired, c.fires) << c.exitTime << " " << c.oldTime << " -> " << c.newTime;
        if (c.fires)
        {
            EXPECT_NEAR(result.m_ExitTimeOvershoot, c.overshoot, 1e-5f) << c.oldTime << " -> " << c.newTime;
        }
    }
    // The conditions decide once the exit time is crossed.
    rig.SetBool("Run", false);
    // The table ends with exit time 2.5, which 0.85 to 0.95 would not cross. Without setting 0.9
    // again the transition would fail for that reason and say nothing about the condition.
    transition.m_ExitTime = 0.9f;
    EXPECT_FALSE(
        motrix::EvaluateTransition(transition, {0.85f, 0.95f}, rig.constant->m_Values.Get(), rig.Values())
            .m_Fired);
    // Neither conditions nor exit time: never.
    motrix::TransitionConstant bare;
    EXPECT_FALSE(
        motrix::EvaluateTransition(bare, {0.0f, 10.0f}, rig.constant->m_Values.Get(), rig.Values()).m_Fired);
}

// The name of state 0 has the same ID as the full path of state 1, and the full path must win. A
// search that compared every kind of ID state by state would stop at 0, so full paths have to be
// tried over all states before names are.
TEST(StateMachineEvaluation, StatesAreFoundByFullPathThenPathThenName)
{
    ControllerDesc desc = SmEvalIdleRunDesc();
    // State 0 is named like state 1's full path.
    StateDesc alias{"Base Layer.Idle"};
    alias.trees = {AnimationTest::OneLeafTree(0)};
    // Inserting at the front moves Idle to index 1 and Run to 2. The transition inside Idle still
    // says 1, which has no effect here because states are looked up but not evaluated.
    desc.stateMachines[0].states.insert(desc.stateMachines[0].states.begin(), alias);
    SmEvalRig rig(desc);
    EXPECT_EQ(motrix::FindStateByID(*rig.machine, NameID("Base Layer.Idle")), 1);
    EXPECT_EQ(motrix::FindStateByID(*rig.machine, NameID("Run")), 2);
    EXPECT_EQ(motrix::FindStateByID(*rig.machine, NameID("Walk")), -1);
}

// Sources outside the known range, such as 5 and 9, give no passes at all, just like source 0.
TEST(StateMachineEvaluation, InterruptionTablesFollowTheSource)
{
    // Passes per source, -1 for no running transition.
    const std::pair<int32_t, uint32_t> passes[] = {{-1, 2}, {0, 0}, {1, 2}, {2, 2},
                                                   {3, 3},  {4, 3}, {5, 0}, {9, 0}};
    for (const auto& [source, count] : passes)
        EXPECT_EQ(motrix::GetInterruptionPassCount(source), count) << source;
    // Sources 3 and 4 visit the same two lists in opposite order: passes 1 and 2 give lists 1 and
    // 2 for source 3, but 2 and 1 for source 4.
    EXPECT_EQ(motrix::GetInterruptionPassList(3, 1), 1);
    EXPECT_EQ(motrix::GetInterruptionPassList(3, 2), 2);
    EXPECT_EQ(motrix::GetInterruptionPassList(4, 1), 2);
    EXPECT_EQ(motrix::GetInterruptionPassList(4, 2), 1);
    EXPECT_EQ(motrix::GetInterruptionPassList(2, 1), 2);
    // The inverse lookup, from a list to the pass that visits it. For source 4, pass 1 is list 2,
    // so asking for list 2 gives 1 again. A list the source does not visit gives -1, as list 1
    // does for source 2.
    EXPECT_EQ(motrix::GetInterruptionPassIndex(3, 0), 0);
    EXPECT_EQ(motrix::GetInterruptionPassIndex(1, 1), 1);
    EXPECT_EQ(motrix::GetInterruptionPassIndex(4, 1), 2);
    EXPECT_EQ(motrix::GetInterruptionPassIndex(2, 1), -1);
    EXPECT_EQ(motrix::GetInterruptionPassIndex(4, 2), 1);
    EXPECT_EQ(motrix::GetInterruptionPassIndex(3, 2), 2);
    EXPECT_EQ(motrix::GetInterruptionPassIndex(1, 2), -1);
}

// Destinations from 30000 up name selectors, 30000 plus the index, while smaller ones are states.
// A selector is followed until a state is reached; a cycle, a selector without a passing
// transition and the no-destination value all end at state 0.
TEST(StateMachineEvaluation, SelectorCyclesEndAtStateZeroWithAWarning)
{
    ControllerDesc desc = SmEvalIdleRunDesc();
    // Selector 0 leads to selector 1 and back, both without conditions.
    desc.stateMachines[0].selectors.push_back({{{30001, {}}}, "Base Layer.A", true});
    desc.stateMachines[0].selectors.push_back({{{30000, {}}}, "Base Layer.B", false});
    // Selector 2 leads to Run only on the trigger.
    desc.stateMachines[0].selectors.push_back({{{1, {{motrix::kConditionIf, "Go"}}}}, "Base Layer.C", true});
    SmEvalRig rig(desc);
    motrix::StateMachineInput input;
    input.m_Values = rig.memory->m_Values.Get();
    input.m_BehaviourContext = &rig.context;
    const motrix::ValueArrayConstant* constants = rig.constant->m_Values.Get();
    {
        LogCapture log;
        EXPECT_EQ(motrix::ResolveDestination(*rig.machine, constants, rig.Values(), 30000, input,
                                             *rig.smMemory, *rig.smWorkspace),
                  0u);
        EXPECT_TRUE(log.Contains(motrix::kSelectorStateCycleWarning));
        // The two selectors in the cycle differ in their last flag, and both type bits are
        // expected, so the bits gather along the path instead of the last selector replacing the
        // first.
        EXPECT_EQ(rig.smMemory->m_TransitionType &
                      (motrix::kTransitionTypeEntry | motrix::kTransitionTypeExit),
                  uint32_t(motrix::kTransitionTypeEntry | motrix::kTransitionTypeExit));
    }
    // Without a passing transition: state 0; with one, its destination and the trigger consumed.
    EXPECT_EQ(motrix::ResolveDestination(*rig.machine, constants, rig.Values(), 30002, input, *rig.smMemory,
                                         *rig.smWorkspace),
              0u);
    EXPECT_EQ(rig.workspace->m_TriggerResetFlags[1], 0);
    rig.SetBool("Go", true);
    EXPECT_EQ(motrix::ResolveDestination(*rig.machine, constants, rig.Values(), 30002, input, *rig.smMemory,
                                         *rig.smWorkspace),
              1u);
    // Resolving only marks the trigger; Go itself is still set here, because ApplyTriggerResets is
    // not called in this test.
    EXPECT_EQ(rig.workspace->m_TriggerResetFlags[1], 1);
    EXPECT_EQ(motrix::ResolveDestination(*rig.machine, constants, rig.Values(), motrix::kNoDestinationState,
                                         input, *rig.smMemory, *rig.smWorkspace),
              0u);
    EXPECT_EQ(motrix::ResolveDestination(*rig.machine, constants, rig.Values(), 1, input, *rig.smMemory,
                                         *rig.smWorkspace),
              1u);
}

TEST(StateMachineEvaluation, IdleToRunPlaysFrameByFrame)
{
    SmEvalRig rig(SmEvalIdleRunDesc());
    rig.SetBool("Run", true);
    const uint32_t idle = NameID("Base Layer.Idle");
    const uint32_t run = NameID("Base Layer.Run");
    // dt 0.125: Idle (1 s) reaches 1.0 in frame 8, crossing 0.9 with overshoot 0.1; the transition
    // starts at 0.1 / 0.25 = 0.4, Run starts at 0.1 s into its 0.5 s (0.2), then each frame adds
    // 0.125 / 0.25 = 0.5 to the transition and 0.25 to Run.
    struct Expect
    {
        uint32_t current;
        float currentTime;
        bool inTransition;
        float transitionTime;
        float nextTime;
        // The weight of the motion-set mixer's next input (the completing frame leaves it at 1).
        float nextWeight = 0.0f;
    } frames[] = {
        {idle, 0.125f, false, 0, 0},    {idle, 0.25f, false, 0, 0},     {idle, 0.375f, false, 0, 0},
        {idle, 0.5f, false, 0, 0},      {idle, 0.625f, false, 0, 0},    {idle, 0.75f, false, 0, 0},
        {idle, 0.875f, false, 0, 0},    {idle, 1.0f, true, 0.4f, 0.2f}, {idle, 1.125f, true, 0.9f, 0.45f},
        {run, 0.7f, false, 0, 0, 1.0f}, {run, 0.95f, false, 0, 0},
    };
    int frame = 0;
    for (const Expect& e : frames)
    {
        ++frame;
        rig.Frame(0.125f);
        const motrix::StateConstant& current =
            *rig.machine->m_StateConstantArray[rig.smMemory->m_CurrentStateIndex].Get();
        EXPECT_EQ(current.m_FullPathID, e.current) << "frame " << frame;
        EXPECT_NEAR(rig.smMemory->m_CurrentStatePreviousTime, e.currentTime, 1e-5f) << "frame " << frame;
        EXPECT_EQ(rig.smMemory->m_InTransition, e.inTransition) << "frame " << frame;
        if (e.inTransition)
        {
            EXPECT_NEAR(rig.smMemory->m_TransitionTime, e.transitionTime, 1e-5f) << "frame " << frame;
            EXPECT_NEAR(rig.smMemory->m_NextStatePreviousTime, e.nextTime, 1e-5f) << "frame " << frame;
            EXPECT_EQ(rig.graph->stateID[motrix::kNextStateSide], run);
            EXPECT_NEAR(rig.graph->Weight(0, 1), e.transitionTime, 1e-5f) << "frame " << frame;
            EXPECT_NEAR(rig.graph->Weight(0, 0), 1.0f - e.transitionTime, 1e-5f) << "frame " << frame;
        }
        else
        {
            // Compared exactly, since outside a blend the weights are plain 0 or 1 and not the
            // result of a division.
            EXPECT_EQ(rig.graph->Weight(0, 1), e.nextWeight) << "frame " << frame;
            EXPECT_EQ(rig.graph->Weight(0, 0), 1.0f - e.nextWeight) << "frame " << frame;
        }
    }
    EXPECT_NEAR(rig.smMemory->m_CurrentStateDuration, 0.5f, 1e-6f);
    // One transition ran and there is one motion set, so one clean is expected even though the
    // completed blend is seen in one frame and cleaned up in the next.
    EXPECT_EQ(rig.graph->cleans, 1);
    EXPECT_EQ(rig.output->m_CurrentStateMessage, motrix::kStateUpdateMessage);
}

TEST(StateMachineEvaluation, TransitionsToTheCurrentStateNeedPermission)
{
    for (const bool allowed : {false, true})
    {
        ControllerDesc desc = SmEvalIdleRunDesc();
        // Destination 0 is Idle, the state already playing. Going from any state to it is a
        // transition to itself, which needs canTransitionToSelf.
        TransitionDesc self{0, {{motrix::kConditionIf, "Go"}}};
        self.canTransitionToSelf = allowed;
        desc.stateMachines[0].anyStateTransitions = {self};
        SmEvalRig rig(desc);
        rig.SetBool("Go", true);
        rig.Frame(0.1f);
        EXPECT_EQ(rig.smMemory->m_InTransition, allowed) << allowed;
        // A skipped transition consumes nothing.
        EXPECT_EQ(rig.GetBool("Go"), !allowed) << allowed;
    }
}

TEST(StateMachineEvaluation, TriggersOfAFiringTransitionAreResetAfterTheEvaluation)
{
    ControllerDesc desc = SmEvalIdleRunDesc();
    // Replaces the transition that waits for exit time 0.9, so the trigger alone decides and a
    // frame of 0.1 s is enough to fire it.
    desc.stateMachines[0].states[0].transitions = {TransitionDesc{1, {{motrix::kConditionIf, "Go"}}}};
    SmEvalRig rig(desc);
    rig.Frame(0.1f);
    EXPECT_FALSE(rig.smMemory->m_InTransition);
    rig.SetBool("Go", true);
    rig.Frame(0.1f);
    EXPECT_TRUE(rig.smMemory->m_InTransition);
    EXPECT_FALSE(rig.GetBool("Go"));
    // A bool tested the same way stays.
    ControllerDesc boolDesc = SmEvalIdleRunDesc();
    boolDesc.stateMachines[0].states[0].transitions = {TransitionDesc{1, {{motrix::kConditionIf, "Run"}}}};
    SmEvalRig boolRig(boolDesc);
    boolRig.SetBool("Run", true);
    boolRig.Frame(0.1f);
    EXPECT_TRUE(boolRig.smMemory->m_InTransition);
    EXPECT_TRUE(boolRig.GetBool("Run"));
}

// Start and completion fall into one evaluation, so no frame is seen in transition: Run is already
// current after the first. The message reported for that frame is still the exit of the old state,
// and the cleaning of the graph stays pending until the next frame.
TEST(StateMachineEvaluation, ZeroDurationCompletesInTheEvaluationThatStartsIt)
{
    ControllerDesc desc = SmEvalIdleRunDesc();
    TransitionDesc now{1, {{motrix::kConditionIf, "Run"}}};
    now.duration = 0.0f;
    desc.stateMachines[0].states[0].transitions = {now};
    SmEvalRig rig(desc);
    rig.SetBool("Run", true);
    rig.Frame(0.1f);
    EXPECT_FALSE(rig.smMemory->m_InTransition);
    EXPECT_EQ(rig.smMemory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(rig.output->m_CurrentStateMessage, motrix::kStateExitMessage);
    EXPECT_TRUE(rig.smMemory->m_CleanAfterTransition);
    rig.Frame(0.1f);
    EXPECT_FALSE(rig.smMemory->m_CleanAfterTransition);
    EXPECT_EQ(rig.smMemory->m_CurrentStateIndex, 1u);
}

// Both halves first start Idle to Run with Go unset, then set Go during the blend. At 0.1 s per
// frame a transition of 0.5 is still running in the second frame, so a changed next state can only
// come from an interruption.
TEST(StateMachineEvaluation, InterruptionFollowsTheSourceAndOrder)
{
    // Idle -> Run on "Run" (0.5 long), any state -> Jump on "Go"; the running transition's source
    // decides whether Go interrupts it.
    struct Case
    {
        int32_t source;
        bool interrupted;
    } cases[] = {{motrix::kInterruptionNone, false}, {motrix::kInterruptionSource, true}};
    for (const Case& c : cases)
    {
        ControllerDesc desc = SmEvalIdleRunDesc();
        TransitionDesc toRun{1, {{motrix::kConditionIf, "Run"}}};
        toRun.duration = 0.5f;
        toRun.interruptionSource = c.source;
        desc.stateMachines[0].states[0].transitions = {toRun};
        StateDesc jump{"Jump"};
        jump.trees = {AnimationTest::OneLeafTree(2)};
        desc.stateMachines[0].states.push_back(jump);
        desc.stateMachines[0].anyStateTransitions = {TransitionDesc{2, {{motrix::kConditionIf, "Go"}}}};
        SmEvalRig rig(desc);
        rig.SetBool("Run", true);
        rig.Frame(0.1f);
        ASSERT_TRUE(rig.smMemory->m_InTransition);
        ASSERT_EQ(rig.smMemory->m_NextStateIndex, 1u);
        rig.SetBool("Go", true);
        rig.Frame(0.1f);
        EXPECT_EQ(rig.smMemory->m_NextStateIndex, c.interrupted ? 2u : 1u) << c.source;
        EXPECT_EQ(rig.smMemory->m_InInterruptedTransition, c.interrupted) << c.source;
        EXPECT_EQ(rig.output->m_Interrupted, c.interrupted ? 1 : 0) << c.source;
        EXPECT_EQ(rig.graph->captures, c.interrupted ? 1 : 0) << c.source;
        // Go is consumed only if its transition took over; when the running transition refuses
        // interruption, the trigger stays set for a later frame.
        EXPECT_EQ(rig.GetBool("Go"), !c.interrupted) << c.source;
    }

    // Ordered interruption: of two transitions from Idle, only the one listed first can interrupt
    // the second.
    for (const bool firstListed : {true, false})
    {
        ControllerDesc desc = SmEvalIdleRunDesc();
        StateDesc jump{"Jump"};
        jump.trees = {AnimationTest::OneLeafTree(2)};
        desc.stateMachines[0].states.push_back(jump);
        TransitionDesc toRun{1, {{motrix::kConditionIf, "Run"}}};
        toRun.duration = 0.5f;
        toRun.interruptionSource = motrix::kInterruptionSource;
        TransitionDesc toJump{2, {{motrix::kConditionIf, "Go"}}};
        toJump.duration = 0.5f;
        // The two transitions are the same in both runs and only their order differs. With toJump
        // at index 0 it stands before the running toRun at index 1 and may interrupt it; at index
        // 1, behind toRun at 0, it may not.
        desc.stateMachines[0].states[0].transitions = firstListed
                                                          ? std::vector<TransitionDesc>{toJump, toRun}
                                                          : std::vector<TransitionDesc>{toRun, toJump};
        SmEvalRig rig(desc);
        rig.SetBool("Run", true);
        rig.Frame(0.1f);
        ASSERT_EQ(rig.smMemory->m_NextStateIndex, 1u);
        rig.SetBool("Go", true);
        rig.Frame(0.1f);
        EXPECT_EQ(rig.smMemory->m_NextStateIndex, firstListed ? 2u : 1u) << firstListed;
    }
}

TEST(StateMachineEvaluation, RequestedTransitionsCannotBeInterrupted)
{
    ControllerDesc desc = SmEvalIdleRunDesc();
    // Removes the normal way to Run, so that entering Run can only be the result of the request.
    desc.stateMachines[0].states[0].transitions.clear();
    desc.stateMachines[0].anyStateTransitions = {TransitionDesc{0, {{motrix::kConditionIf, "Go"}}}};
    // Idle remains the current state during the requested blend, so without this permission Go
    // would be skipped as a transition to itself and the test would pass for the wrong reason.
    desc.stateMachines[0].anyStateTransitions[0].canTransitionToSelf = true;
    desc.stateMachines[0].anyStateTransitions[0].interruptionSource = motrix::kInterruptionSource;
    SmEvalRig rig(desc);
    rig.Frame(0.1f);
    // Makes a request by hand, which takes both the active flag in the memory and the target in
    // the request record. Record 0 is the one Frame passes on.
    rig.smMemory->m_ActiveGotoState = true;
    motrix::GotoStateInfo& request = rig.gotoInfos->m_GotoStateInfos[0];
    request.m_StateID = NameID("Run");
    // Long enough to outlast the two frames that follow: after 0.2 s it has covered 0.2 / 0.5 =
    // 0.4.
    request.m_TransitionDuration = 0.5f;
    rig.Frame(0.1f);
    ASSERT_TRUE(rig.smMemory->m_InTransition);
    EXPECT_TRUE(rig.smMemory->m_InDynamicTransition);
    EXPECT_EQ(rig.smMemory->m_NextStateIndex, 1u);
    rig.SetBool("Go", true);
    rig.Frame(0.1f);
    EXPECT_EQ(rig.smMemory->m_NextStateIndex, 1u);
    EXPECT_TRUE(rig.GetBool("Go"));

    // A request for a state that does not exist stays pending without effect.
    SmEvalRig other(SmEvalIdleRunDesc());
    other.smMemory->m_ActiveGotoState = true;
    other.gotoInfos->m_GotoStateInfos[0].m_StateID = NameID("Nowhere");
    other.Frame(0.1f);
    EXPECT_FALSE(other.smMemory->m_InTransition);
    EXPECT_TRUE(other.smMemory->m_ActiveGotoState);
}

TEST(StateMachineEvaluation, SpeedZeroGivesAnInfiniteDurationAndNoOvershootTime)
{
    ControllerDesc desc = SmEvalIdleRunDesc();
    desc.stateMachines[0].states[0].speed = 0.0f;
    desc.stateMachines[0].states[0].transitions = {TransitionDesc{1, {{motrix::kConditionIf, "Go"}}}};
    SmEvalRig rig(desc);
    rig.Frame(0.1f);
    EXPECT_TRUE(std::isinf(rig.smMemory->m_CurrentStateDuration));
    EXPECT_EQ(rig.smMemory->m_CurrentStatePreviousTime, 0.0f);
    rig.SetBool("Go", true);
    rig.Frame(0.1f);
    ASSERT_TRUE(rig.smMemory->m_InTransition);
    // Zero times infinity is NaN in floating point, and NaN would fail these exact comparisons.
    // The time handed to the next state therefore has to be a real 0.
    EXPECT_EQ(rig.gotoInfos->m_GotoStateInfos[0].m_Time, 0.0f);
    EXPECT_EQ(rig.smMemory->m_NextStatePreviousTime, 0.0f);
}

TEST(StateMachineEvaluation, AStateMachineWithoutStatesZeroesItsAutoWeights)
{
    SmEvalRig rig(SmEvalIdleRunDesc());
    motrix::StateMachineConstant empty;
    // Starts from a value other than 0, so the check shows that the evaluation wrote the weight
    // and did not just leave it alone.
    rig.smMemory->m_MotionSetAutoWeightArray[0] = 0.5f;
    motrix::StateMachineInput input;
    input.m_Values = rig.memory->m_Values.Get();
    motrix::EvaluateStateMachine(empty, input, *rig.output, *rig.smMemory, *rig.smWorkspace, rig.graph.get());
    EXPECT_EQ(rig.smMemory->m_MotionSetAutoWeightArray[0], 0.0f);
}

TEST(StateMachineEvaluation, WithoutAPendingRequestTheNextStateStartsAtTheOffset)
{
    ControllerDesc desc = SmEvalIdleRunDesc();
    TransitionDesc toRun{1, {{motrix::kConditionIf, "Go"}}};
    toRun.offset = 0.25f;
    desc.stateMachines[0].states[0].transitions = {toRun};
    SmEvalRig rig(desc);
    rig.SetBool("Go", true);
    // Filled in by hand because Frame would supply a request record. With m_GotoState left unset,
    // the start of Run comes from the transition's offset and the full frame time.
    motrix::StateMachineInput input;
    input.m_DeltaTime = 0.1f;
    input.m_Values = rig.memory->m_Values.Get();
    input.m_MotionSetWeights = rig.motionSetWeights.data();
    input.m_BehaviourContext = &rig.context;
    input.m_ClipLengths = {rig.clipLengths.data(), uint32_t(rig.clipLengths.size())};
    // If the old value were carried over, the result would be near 7 + 0.1 / 0.5 = 7.2, far from
    // the expected 0.45.
    rig.smMemory->m_NextStatePreviousTime = 7.0f; // stale
    motrix::EvaluateStateMachine(*rig.machine, input, *rig.output, *rig.smMemory, *rig.smWorkspace,
                                 rig.graph.get());
    ASSERT_TRUE(rig.smMemory->m_InTransition);
    EXPECT_FALSE(rig.smMemory->m_ActiveGotoState);
    // Run lasts 0.5 s: 0.25 + 0.1 / 0.5.
    EXPECT_NEAR(rig.smMemory->m_NextStatePreviousTime, 0.45f, 1e-5f);
}
