/*
 * Advances an animation state machine by one step and drives its playable graph, if there is one.
 * EvaluateStateMachine advances the current state, takes up a requested state or searches the
 * transition lists, then advances the next state and blends the two. All progress lives in
 * StateMachineMemory, where previous times and durations are normalised per side; the
 * GotoStateInfo request carries a start time from a fired transition into the next state's first
 * evaluation. Triggers used by a transition are flagged while evaluating and cleared by
 * ApplyTriggerResets, so that call belongs after the evaluation.
 */
#include "Runtime/Animation/Runtime/StateMachineEvaluation.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Logging/LogAssert.h"

namespace motrix
{
namespace
{
// Stands for the duration of a state whose speed is 0. Code that divides or multiplies by a
// duration tests for it, since 0 times infinity would give NaN.
constexpr float kInfiniteDuration = std::numeric_limits<float>::infinity();

uint8_t* TriggerResetFlags(const StateMachineWorkspace& workspace)
{
    // The workspace holds a pointer to the flag pointer, and either may be null. Both cases return
    // null, which ConsumeTriggers takes as nothing to record.
    return workspace.m_TriggerResetFlags != nullptr ? *workspace.m_TriggerResetFlags : nullptr;
}

uint32_t TriggerResetFlagCount(const StateMachineInput& input)
{
    // Triggers are stored among the bools, so the flags have one entry per bool slot.
    return input.m_Values != nullptr ? input.m_Values->m_BoolCount : 0;
}

const ValueArrayConstant* ValuesConstantOf(const StateMachineWorkspace& workspace)
{
    return workspace.m_ValuesConstant;
}

// The float parameter `id`, or `fallback` when the id is 0 or not a float of the values.
float ReadFloatParameter(uint32_t id, const ValueArrayConstant* constant, const ValueArray* values,
                         float fallback)
{
    if (id == 0 || values == nullptr)
        return fallback;
    const int32_t index = FindValueIndex(constant, id);
    if (index < 0)
        return fallback;
    // The found index selects a description, whose m_Index is the slot in the array of its own
    // type. Both the type and the slot are checked before the value is read.
    const ValueConstant& value = constant->m_ValueArray[index];
    if (value.m_Type != kFloatType || value.m_Index >= values->m_FloatCount)
        return fallback;
    return values->m_FloatValues[value.m_Index];
}

bool ReadBoolParameter(uint32_t id, const ValueArrayConstant* constant, const ValueArray* values,
                       bool fallback)
{
    if (id == 0 || values == nullptr)
        return fallback;
    const int32_t index = FindValueIndex(constant, id);
    if (index < 0)
        return fallback;
    const ValueConstant& value = constant->m_ValueArray[index];
    // A trigger passes as a bool here because it occupies a bool slot.
    if ((value.m_Type != kBoolType && value.m_Type != kTriggerType) || value.m_Index >= values->m_BoolCount)
        return fallback;
    return values->m_BoolValues[value.m_Index];
}

const StateConstant* StateAt(const StateMachineConstant& constant, uint32_t index)
{
    return index < constant.m_StateConstantCount ? constant.m_StateConstantArray[index].Get() : nullptr;
}

float& SidePreviousTime(StateMachineMemory& memory, StateMachineSide side)
{
    // The side accessors return references, so EvaluateState can read and write either side's
    // fields with the same code.
    return side == kCurrentStateSide ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
}

float& SideDuration(StateMachineMemory& memory, StateMachineSide side)
{
    return side == kCurrentStateSide ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
}

float& SideSpeedModifier(StateMachineMemory& memory, StateMachineSide side)
{
    return side == kCurrentStateSide ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier;
}

uint32_t& SideMessage(StateMachineOutput& output, StateMachineSide side)
{
    return side == kCurrentStateSide ? output.m_CurrentStateMessage : output.m_NextStateMessage;
}

uint32_t CountActiveInputs(const StateMachineGraph* graph, const StateMachineMemory& memory,
                           uint32_t motionSet, StateMachineSide side)
{
    // After an interruption the current side no longer stands for a single state's clips, so it
    // counts as one input for every motion set without asking the graph.
    if (side == kCurrentStateSide && memory.m_InInterruptedTransition)
        return 1;
    return graph != nullptr ? graph->CountStateInputs(motionSet, side) : 0;
}

uint32_t MotionSetCountOf(const StateMachineGraph* graph, const StateMachineMemory& memory)
{
    const uint32_t count = graph != nullptr ? graph->GetMotionSetCount() : 0;
    // Without a graph this is 0, which is why loops bounded by this count call the graph without a
    // null test.
    return std::min(count, memory.m_MotionSetCount);
}

float* AutoWeights(StateMachineMemory& memory)
{
    return memory.m_MotionSetAutoWeightArray.Get();
}

bool HasTree(const StateConstant& state, uint32_t motionSet)
{
    // A negative index means that the motion set has no tree. It is tested before the cast, which
    // would turn it into a huge unsigned number.
    return motionSet < state.m_BlendTreeConstantIndexCount &&
           state.m_BlendTreeConstantIndexArray[motionSet] >= 0 &&
           uint32_t(state.m_BlendTreeConstantIndexArray[motionSet]) < state.m_BlendTreeCount;
}
} // namespace

bool IsEvaluationAborted(const StateMachineInput& input)
{
    // Status 1 means that evaluation may go on. Behaviour messages can change it, so callers ask
    // again after each step that may send one.
    return input.m_BehaviourContext != nullptr && input.m_BehaviourContext->GetStatus() != 1;
}

int32_t FindStateByID(const StateMachineConstant& constant, uint32_t id)
{
    // Three separate passes make a full path match beat a path match, and that beat a name match,
    // wherever the states stand. In a single loop, state 0 matching by name would win over state 4
    // matching by full path.
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
        if (constant.m_StateConstantArray[i]->m_FullPathID == id)
            return int32_t(i);
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
        if (constant.m_StateConstantArray[i]->m_PathID == id)
            return int32_t(i);
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
        if (constant.m_StateConstantArray[i]->m_NameID == id)
            return int32_t(i);
    return -1;
}

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant,
                       const ValueArray& values)
{
    const int32_t index = FindValueIndex(valuesConstant, condition.m_EventID);
    // A condition on an unknown parameter fails, so it blocks its transition instead of being
    // skipped.
    if (index < 0)
        return false;
    const ValueConstant& value = valuesConstant->m_ValueArray[index];
    const uint32_t mode = condition.m_ConditionMode;
    const float threshold = condition.m_EventThreshold;
    switch (value.m_Type)
    {
    case kBoolType:
    case kTriggerType:
    {
        if (value.m_Index >= values.m_BoolCount)
            return false;
        const bool b = values.m_BoolValues[value.m_Index];
        if (mode == kConditionIf)
            return b;
        if (mode == kConditionIfNot)
            return !b;
        return false;
    }
    case kFloatType:
    {
        if (value.m_Index >= values.m_FloatCount)
            return false;
        // Floats support just greater and less; the equality modes fall through to false.
        const float f = values.m_FloatValues[value.m_Index];
        if (mode == kConditionGreater)
            return f > threshold;
        if (mode == kConditionLess)
            return f < threshold;
        return false;
    }
    case kInt32Type:
    {
        if (value.m_Index >= values.m_IntCount)
            return false;
        // Integers are compared as floats because the threshold is a float; the conversion is
        // exact up to a magnitude of 2^24.
        const float f = float(values.m_IntValues[value.m_Index]);
        switch (mode)
        {
        case kConditionGreater:
            return f > threshold;
        case kConditionLess:
            return f < threshold;
        case kConditionEquals:
            return f == threshold;
        case kConditionNotEqual:
            return f != threshold;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

TransitionResult EvaluateTransition(const TransitionConstant& transition, const TransitionTimeWindow& window,
                                    const ValueArrayConstant* valuesConstant, const ValueArray& values)
{
    TransitionResult result;
    // Without an exit time, a transition with no conditions does not fire. With one, the time
    // window decides first and the conditions may then be empty.
    result.m_Fired = transition.m_ConditionConstantCount > 0;
    if (transition.m_HasExitTime)
    {
        result.m_Fired = false;
        const float e = transition.m_ExitTime;
        const float o = window.m_OldTime;
        const float n = window.m_NewTime;
        if (e > 1.0f)
        {
            // An exit time above 1 counts loops from the start of the state and is passed once.
            // For 2.5, a step from 2.4 to 2.6 fires with overshoot 0.1. The old end is exclusive
            // and the new end inclusive, so two adjoining steps do not both fire on the same
            // instant.
            if (o < e && e <= n)
            {
                result.m_Fired = true;
                result.m_ExitTimeOvershoot = n - e;
            }
        }
        else
        {
            // An exit time up to 1 recurs in every loop, so the window is tested relative to the
            // loop of its start and then to that of its end. For 0.9, a step from 1.8 to 2.1 fires
            // in loop 1 with overshoot 0.2. For 0.1, a step from 1.8 to 2.2 misses in loop 1 but
            // fires in loop 2 with overshoot 0.1.
            const float i = std::floor(o);
            const float j = std::floor(n);
            if (o - i < e && e <= n - i)
            {
                result.m_Fired = true;
                result.m_ExitTimeOvershoot = n - i - e;
            }
            else if (i != j && o - j < e && e <= n - j)
            {
                result.m_Fired = true;
                result.m_ExitTimeOvershoot = n - j - e;
            }
        }
    }
    // All conditions must hold, and the first failure ends the loop. The overshoot may stay set
    // then, so it has meaning only together with m_Fired.
    for (uint32_t c = 0; result.m_Fired && c < transition.m_ConditionConstantCount; ++c)
        result.m_Fired =
            EvaluateCondition(*transition.m_ConditionConstantArray[c].Get(), valuesConstant, values);
    return result;
}

bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition,
                                const ValueArrayConstant* valuesConstant, const ValueArray& values)
{
    // Unlike EvaluateTransition, a selector transition without conditions passes, so it can serve
    // as the default exit at the end of a selector's list.
    for (uint32_t c = 0; c < transition.m_ConditionConstantCount; ++c)
        if (!EvaluateCondition(*transition.m_ConditionConstantArray[c].Get(), valuesConstant, values))
            return false;
    return true;
}

void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                     const ValueArrayConstant* valuesConstant, uint8_t* resetFlags, uint32_t resetFlagCount)
{
    if (resetFlags == nullptr)
        return;
    for (uint32_t c = 0; c < count; ++c)
    {
        const ConditionConstant& condition = *conditions[c].Get();
        // Only a condition that required the trigger to be set uses it up. The flag is recorded
        // and the value left alone, so conditions tested later in the same evaluation still see
        // the trigger.
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const int32_t index = FindValueIndex(valuesConstant, condition.m_EventID);
        if (index < 0)
            continue;
        const ValueConstant& value = valuesConstant->m_ValueArray[index];
        if (value.m_Type == kTriggerType && value.m_Index < resetFlagCount)
            resetFlags[value.m_Index] = 1;
    }
}

uint32_t ResolveDestination(const StateMachineConstant& constant, const ValueArrayConstant* valuesConstant,
                            const ValueArray& values, uint32_t destination, const StateMachineInput& input,
                            StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    // Every pass through a selector state counts; a chain longer than the selector states holds a
    // cycle.
    for (uint32_t passed = 0;; ++passed)
    {
        // State 0 is the answer for a missing destination, a bad selector index, a selector with
        // no passing transition, a cycle and an abort. A caller that must tell an abort from a
        // real state 0 asks IsEvaluationAborted afterwards.
        if (destination == kNoDestinationState)
            return 0;
        if (IsEvaluationAborted(input))
            return 0;
        if (destination < kSelectorStateEncodeBase)
            return destination;
        const uint32_t selectorIndex = destination - kSelectorStateEncodeBase;
        if (selectorIndex >= constant.m_SelectorStateConstantCount)
            return 0;
        // With two selectors that lead to each other, passes 0 and 1 visit them both and pass 2
        // stops here.
        if (passed >= constant.m_SelectorStateConstantCount)
        {
            SK_LOG_WARNING(kSelectorStateCycleWarning);
            return 0;
        }
        const SelectorStateConstant& selector = *constant.m_SelectorStateConstantArray[selectorIndex].Get();
        // The bits are added to the type the caller has set, so a path through several selectors
        // collects both entry and exit.
        memory.m_TransitionType |= selector.m_IsEntry ? kTransitionTypeEntry : kTransitionTypeExit;
        StateMachineBehaviourContext* context = input.m_BehaviourContext;
        if (context != nullptr && context->HasBehaviours())
        {
            context->SendStateMachineMessage(selector.m_FullPathID, input.m_MainLayerIndex,
                                             selector.m_IsEntry ? kOnStateMachineEnter : kOnStateMachineExit);
            // The message may have ended the evaluation, so the status is read before conditions
            // are tested and triggers consumed.
            if (context->GetStatus() != 1)
                return 0;
        }
        const SelectorTransitionConstant* winner = nullptr;
        // List order is priority: the first transition that passes wins and the rest are not
        // tested.
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount && winner == nullptr; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t].Get();
            if (EvaluateSelectorTransition(transition, valuesConstant, values))
                winner = &transition;
        }
        if (winner == nullptr)
            return 0;
        ConsumeTriggers(winner->m_ConditionConstantArray.Get(), winner->m_ConditionConstantCount,
                        valuesConstant, TriggerResetFlags(workspace), TriggerResetFlagCount(input));
        // The winner may lead to another selector, so the loop starts over with its destination.
        destination = winner->m_Destination;
    }
}

uint32_t GetInterruptionPassCount(int32_t interruptionSource)
{
    // The count includes pass 0, the any-state list. A negative source means that no listed
    // transition is running and gives two passes, any-state and current state; source 0 gives
    // none, so such a transition runs to its end.
    static constexpr uint32_t kPasses[] = {0, 2, 2, 3, 3};
    if (interruptionSource < 0)
        return 2;
    return interruptionSource < 5 ? kPasses[interruptionSource] : 0;
}

int32_t GetInterruptionPassList(int32_t interruptionSource, uint32_t pass)
{
    // The result names a list: 0 the any-state transitions, 1 those of the current state, 2 those
    // of the next state, -1 none. EvaluateStateMachine turns it into an array and a time window.
    if (pass == 0)
        return 0;
    switch (interruptionSource)
    {
    case -1:
    case kInterruptionSource:
        return pass == 1 ? 1 : -1;
    case kInterruptionDestination:
        return pass == 1 ? 2 : -1;
    case kInterruptionSourceThenDestination:
        return pass == 1 ? 1 : (pass == 2 ? 2 : -1);
    case kInterruptionDestinationThenSource:
        return pass == 1 ? 2 : (pass == 2 ? 1 : -1);
    default:
        return -1;
    }
}

int32_t GetInterruptionPassIndex(int32_t interruptionSource, uint32_t sourceKind)
{
    // The inverse of GetInterruptionPassList: it gives the pass at which a list is searched, using
    // the same list numbers. A transition from the next state's list under
    // kInterruptionSourceThenDestination is found in pass 2. The result is -1 when the list is not
    // searched at all, and the ordering rule then does not apply.
    if (sourceKind == 0)
        return 0;
    if (sourceKind == 1)
    {
        if (interruptionSource == kInterruptionSource ||
            interruptionSource == kInterruptionSourceThenDestination)
            return 1;
        if (interruptionSource == kInterruptionDestinationThenSource)
            return 2;
        return -1;
    }
    if (sourceKind == 2)
    {
        if (interruptionSource == kInterruptionDestination ||
            interruptionSource == kInterruptionDestinationThenSource)
            return 1;
        if (interruptionSource == kInterruptionSourceThenDestination)
            return 2;
    }
    return -1;
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant,
                                              const StateMachineMemory& memory)
{
    // Index -1 stands for no transition and also for one started by a state request, which has no
    // constant to return. A source of -1 with a valid index selects the any-state list. Both
    // indices are checked against the constant before use.
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex < 0)
        return index < constant.m_AnyStateTransitionConstantCount
                   ? constant.m_AnyStateTransitionConstantArray[index].Get()
                   : nullptr;
    const StateConstant* source = StateAt(constant, uint32_t(memory.m_TransitionSourceStateIndex));
    if (source == nullptr || index >= source->m_TransitionConstantCount)
        return nullptr;
    return source->m_TransitionConstantArray[index].Get();
}

bool EvaluateTransitionList(const OffsetPtr<TransitionConstant>* transitions, uint32_t count,
                            const TransitionTimeWindow& window, TransitionResult& result,
                            const StateMachineConstant& constant, const StateMachineInput& input,
                            StateMachineOutput& output, StateMachineMemory& memory,
                            StateMachineWorkspace& workspace, int32_t sourceStateIndex)
{
    // The result is cleared first, so a search that finds nothing does not report an earlier
    // list's match.
    result = TransitionResult();
    if (input.m_Values == nullptr)
        return false;
    const ValueArrayConstant* valuesConstant = ValuesConstantOf(workspace);
    for (uint32_t t = 0; t < count; ++t)
    {
        const TransitionConstant& transition = *transitions[t].Get();
        const TransitionResult tested =
            EvaluateTransition(transition, window, valuesConstant, *input.m_Values);
        if (!tested.m_Fired)
            continue;
        // A transition back into the current state is passed over before its triggers are
        // consumed, and the search goes on with the next one. While a transition is running this
        // test does not apply.
        if (!transition.m_CanTransitionToSelf && !memory.m_InTransition &&
            transition.m_DestinationState == memory.m_CurrentStateIndex)
            continue;
        result = tested;
        ConsumeTriggers(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount,
                        valuesConstant, TriggerResetFlags(workspace), TriggerResetFlagCount(input));
        memory.m_InTransition = true;
        // The type must be assigned before ResolveDestination, which adds its entry and exit bits
        // to it.
        memory.m_TransitionType = kTransitionTypeTransition;
        memory.m_NextStateIndex = ResolveDestination(constant, valuesConstant, *input.m_Values,
                                                     transition.m_DestinationState, input, memory, workspace);
        // ResolveDestination returned 0 in this case, so the match is withdrawn before that number
        // can be used as a real destination.
        if (IsEvaluationAborted(input))
        {
            result.m_Fired = false;
            return false;
        }
        // Index and source state together identify the transition; GetActiveTransition reads the
        // pair back in later evaluations.
        memory.m_TransitionIndex = int32_t(t);
        memory.m_TransitionSourceStateIndex = sourceStateIndex;
        memory.m_TransitionDuration = transition.m_TransitionDuration;
        memory.m_TransitionOffset = transition.m_TransitionOffset;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : window.m_NewTime;
        memory.m_FixedTransition = transition.m_HasFixedDuration;
        // The pending request carries the next state's start time into its evaluation; without
        // one (a state machine no main layer plays) the next state starts at the offset.
        memory.m_ActiveGotoState = input.m_GotoState != nullptr;
        if (input.m_GotoState == nullptr)
            memory.m_NextStatePreviousTime = transition.m_TransitionOffset;
        else
        {
            // Identifier 0 marks the request as filled in here, and EvaluateState looks for it to
            // tell this start from a request for a named state.
            input.m_GotoState->m_StateID = 0;
            input.m_GotoState->m_NormalizedTime = transition.m_TransitionOffset;
            // The overshoot is a fraction of the current state and is converted to seconds,
            // because the next state has its own duration. An overshoot of 0.1 in a 2 s state is
            // 0.2 s, which EvaluateState turns into 0.05 of a 4 s state.
            input.m_GotoState->m_Time = std::isinf(memory.m_CurrentStateDuration)
                                            ? 0.0f
                                            : tested.m_ExitTimeOvershoot * memory.m_CurrentStateDuration;
        }
        output.m_NextStateMessage = kStateEnterMessage;
        return true;
    }
    return false;
}

float EvaluateStateMotions(const StateConstant& state, const StateMachineInput& input,
                           StateMachineMemory& memory, StateMachineWorkspace& workspace,
                           StateMachineGraph* graph, StateMachineSide side)
{
    const ValueArrayConstant* valuesConstant = ValuesConstantOf(workspace);
    bool mirror = state.m_Mirror;
    mirror = ReadBoolParameter(state.m_MirrorParamID, valuesConstant, input.m_Values, mirror);
    float cycleOffset =
        ReadFloatParameter(state.m_CycleOffsetParamID, valuesConstant, input.m_Values, state.m_CycleOffset);
    // The offset may come from a parameter, so it is limited to one cycle before the graph
    // receives it.
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);

    BlendTreeWorkspaceSet* set = workspace.m_BlendTreeSet;
    // Without a workspace set this is 0. Neither loop below then touches the set, and the returned
    // duration is 0.
    const uint32_t motionSets =
        std::min(memory.m_MotionSetCount, set != nullptr ? set->m_MotionSetCount : 0u);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        StateMotionResult motion;
        motion.m_Mirror = mirror;
        motion.m_CycleOffset = cycleOffset;
        // A motion set without a usable tree still reaches ApplyStateMotion with mirror and cycle
        // offset, just without an output.
        if (HasTree(state, i) && set->m_Inputs[i] != nullptr && set->m_Outputs[i] != nullptr &&
            set->m_Workspaces[i] != nullptr)
        {
            const BlendTreeConstant& tree =
                *state.m_BlendTreeConstantArray[state.m_BlendTreeConstantIndexArray[i]].Get();
            set->m_Inputs[i]->m_ValuesConstant = valuesConstant;
            set->m_Inputs[i]->m_Values = input.m_Values;
            EvaluateBlendTree(tree, *set->m_Inputs[i], *set->m_Outputs[i], *set->m_Workspaces[i],
                              input.m_ClipLengths);
            motion.m_Output = set->m_Outputs[i];
        }
        if (graph != nullptr && i < graph->GetMotionSetCount())
            graph->ApplyStateMotion(state, i, side, motion);
    }

    // Walked from the highest motion set down: each set's duration counts with its weight times
    // what the sets above it leave.
    float duration = 0.0f;
    // With set 0 at weight 1 and 2 s, and set 1 at weight 0.25 and 4 s, the walk adds 0.25 · 1 · 4
    // = 1, leaves 0.75, then adds 1 · 0.75 · 2 = 1.5, for a duration of 2.5 s.
    float remaining = 1.0f;
    for (uint32_t i = motionSets; i-- > 0;)
    {
        if (!HasTree(state, i) || set->m_Outputs[i] == nullptr)
            continue;
        // Without given weights, motion set 0 alone determines the duration.
        const float weight =
            input.m_MotionSetWeights != nullptr ? input.m_MotionSetWeights[i] : (i == 0 ? 1.0f : 0.0f);
        duration += weight * remaining * set->m_Outputs[i]->m_Duration;
        remaining *= 1.0f - weight;
    }
    return duration;
}

void EvaluateState(const StateMachineConstant& /*constant*/, const StateConstant& state,
                   const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                   StateMachineWorkspace& workspace, StateMachineGraph* graph, StateMachineSide side,
                   bool start)
{
    const float d = EvaluateStateMotions(state, input, memory, workspace, graph, side);
    // A state without motion gets a length of 1 s, so that its time still advances and the
    // divisions below are defined.
    const float baseDuration = d != 0.0f ? d : 1.0f;
    const float speedModifier =
        ReadFloatParameter(state.m_SpeedParamID, ValuesConstantOf(workspace), input.m_Values, 1.0f);
    SideSpeedModifier(memory, side) = speedModifier;
    // The state's own speed enters by magnitude, but controller speed and modifier keep their
    // signs. A negative product makes the step negative and time run backwards, while the duration
    // stays positive through the second fabs.
    const float speed = input.m_ControllerSpeed * speedModifier * std::fabs(state.m_Speed);
    const float duration = speed != 0.0f ? baseDuration / std::fabs(speed) : kInfiniteDuration;
    SideDuration(memory, side) = duration;
    // Times are kept in units of the state's length: at speed 1, a delta of 0.1 s in a 2 s state
    // is a step of 0.05. At speed 0 the step is 0 and the state stands still.
    const float step = speed * input.m_DeltaTime / baseDuration;

    float& previous = SidePreviousTime(memory, side);
    float time;
    GotoStateInfo* request = input.m_GotoState;
    // This branch picks up the start time left by EvaluateTransitionList. Clearing the flag and
    // m_Time makes sure that it is used once.
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        time = request->m_NormalizedTime + (std::isinf(duration) ? 0.0f : request->m_Time / duration);
        // The graph gets a window from previous to time, so previous is placed one step before the
        // start instead of keeping a value from an earlier use of this side.
        previous = time - step;
        memory.m_ActiveGotoState = false;
        request->m_Time = 0.0f;
    }
    else if (start)
    {
        // This is the first evaluation of a state requested by identifier. Its normalised start is
        // already in m_NextStatePreviousTime, and the request adds m_Time in seconds, divided by
        // the duration that is known only now.
        const float requestTime = request != nullptr ? request->m_Time : 0.0f;
        time = memory.m_NextStatePreviousTime + (std::isinf(duration) ? 0.0f : requestTime / duration);
        previous = time - step;
        if (request != nullptr)
            request->m_Time = 0.0f;
    }
    else
    {
        time = previous + step;
    }

    bool defaultInput = false;
    if (graph != nullptr)
    {
        const uint32_t motionSets = MotionSetCountOf(graph, memory);
        for (uint32_t i = 0; i < motionSets; ++i)
            defaultInput |= graph->ApplyStateTime(state, i, side, time, previous, duration, speedModifier,
                                                  input.m_FirstEval);
    }
    output.m_DefaultInputUsed = defaultInput ? 1 : 0;

    uint32_t& message = SideMessage(output, side);
    // An enter message set by a transition no longer has the kNoStateMessage bit and is kept.
    // Otherwise the first evaluation sends enter and later ones update.
    if (state.m_BlendTreeConstantIndexCount > 0 && (message & kNoStateMessage) != 0)
        message = input.m_FirstEval == 1 ? kStateEnterMessage : kStateUpdateMessage;
    // Stored last, because the graph above needs the old value as the start of its window. The
    // reference writes to the side's own field in memory.
    previous = time;
}

// The current state is evaluated first because the exit time tests need its new time. The search
// comes before the next state's evaluation, so a transition that fires now also shows its
// destination now. Weights are set last, once both sides are bound and the progress is known.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, StateMachineGraph* graph)
{
    output.m_Interrupted = 0;
    output.m_ClipsRebound = 0;
    float* autoWeights = AutoWeights(memory);
    if (constant.m_StateConstantCount == 0)
    {
        // No state can contribute, so the automatic weights of all motion sets go to 0.
        for (uint32_t i = 0; autoWeights != nullptr && i < memory.m_MotionSetCount; ++i)
            autoWeights[i] = 0.0f;
        return;
    }
    // Memory may hold an index that does not fit this constant; falling back to state 0 keeps the
    // state lookups below from returning null.
    if (memory.m_CurrentStateIndex >= constant.m_StateConstantCount)
        memory.m_CurrentStateIndex = 0;
    if (memory.m_InTransition && memory.m_NextStateIndex >= constant.m_StateConstantCount)
        memory.m_NextStateIndex = 0;
    const uint32_t motionSets = MotionSetCountOf(graph, memory);

    // Both sides start with the marker that EvaluateState looks for when it chooses between enter
    // and update.
    output.m_CurrentStateMessage = kNoStateMessage;
    output.m_NextStateMessage = kNoStateMessage;
    if (graph != nullptr)
    {
        graph->BroadcastStateMessage(kNoStateMessage, kCurrentStateSide);
        graph->BroadcastStateMessage(kNoStateMessage, kNextStateSide);
    }

    // The cleanup is left over from the evaluation in which a transition ended. It has to run
    // before the current state is bound or counted below, and before m_InInterruptedTransition is
    // used to decide whether that state is evaluated.
    if (memory.m_CleanAfterTransition)
    {
        for (uint32_t i = 0; i < motionSets; ++i)
            graph->CleanMotionSet(i, memory.m_InInterruptedTransition);
        memory.m_CleanAfterTransition = false;
        memory.m_InInterruptedTransition = false;
    }

    const StateConstant* current = StateAt(constant, memory.m_CurrentStateIndex);
    // Clips are bound when the current side has no inputs yet or the graph was reset; otherwise
    // the existing binding is reused.
    if (graph != nullptr &&
        (CountActiveInputs(graph, memory, 0, kCurrentStateSide) == 0 || memory.m_ResetPlayableGraph))
    {
        output.m_ClipsRebound = 1;
        graph->BindStateClips(*current, kCurrentStateSide);
    }
    // The current state gets the full weight as the starting point; a running transition replaces
    // these weights at the end.
    for (uint32_t i = 0; i < motionSets; ++i)
        graph->SetMotionSetWeights(i, 1.0f, 0.0f);

    // Taken before EvaluateState moves the time on. Together with the new value it forms the
    // window in which exit times are tested.
    const float oldTime = memory.m_CurrentStatePreviousTime;
    // After an interruption the current side stands for the interrupted blend, so no single state
    // is advanced on it.
    if (!memory.m_InInterruptedTransition)
        EvaluateState(constant, *current, input, output, memory, workspace, graph, kCurrentStateSide, false);
    // Remembered before a request or the search sets m_InTransition, since a start counts as an
    // interruption only if a transition was already running.
    const bool wasInTransition = memory.m_InTransition;
    for (uint32_t i = 0; autoWeights != nullptr && i < memory.m_MotionSetCount; ++i)
        autoWeights[i] = CountActiveInputs(graph, memory, i, kCurrentStateSide) != 0 ? 1.0f : 0.0f;

    bool started = false;
    GotoStateInfo* request = input.m_GotoState;
    if (memory.m_ActiveGotoState && request != nullptr)
    {
        const int32_t found = FindStateByID(constant, request->m_StateID);
        // An identifier that matches no state changes nothing here and leaves the request active.
        if (found >= 0)
        {
            memory.m_ActiveGotoState = false;
            started = true;
            memory.m_InTransition = true;
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = uint32_t(found);
            // Both indices are -1 because no listed transition belongs to a request;
            // GetActiveTransition then returns null for it.
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTime;
            memory.m_TransitionTime = request->m_TransitionTime;
            memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
            memory.m_NextStatePreviousTime = request->m_NormalizedTime + request->m_TransitionTime;
            memory.m_FixedTransition = request->m_FixedTime;
            output.m_Interrupted = wasInTransition ? 1 : 0;
            output.m_NextStateMessage = kStateEnterMessage;
        }
    }

    if (input.m_BehaviourContext == nullptr)
        return;

    // Fetched before the search, which overwrites the indices in memory when a new transition
    // fires.
    const TransitionConstant* running = GetActiveTransition(constant, memory);
    const int32_t source = running != nullptr ? running->m_InterruptionSource : -1;
    const uint32_t passes = GetInterruptionPassCount(source);
    // The numbers are those of GetInterruptionPassList: 0 any-state, 1 the current state, 2
    // another state.
    const uint32_t sourceKind =
        memory.m_TransitionSourceStateIndex == -1
            ? 0
            : (uint32_t(memory.m_TransitionSourceStateIndex) == memory.m_CurrentStateIndex ? 1 : 2);
    const int32_t ownPass = running != nullptr ? GetInterruptionPassIndex(source, sourceKind) : -1;
    const float advance = input.m_DeltaTime * input.m_ControllerSpeed;

    TransitionResult fired;
    bool searchFired = false;
    // A transition started by a state request is not interrupted by listed transitions; only
    // another request can replace it.
    if (passes > 0 && !memory.m_InDynamicTransition && !started)
    {
        for (uint32_t pass = 0; pass < passes; ++pass)
        {
            const int32_t list = GetInterruptionPassList(source, pass);
            const OffsetPtr<TransitionConstant>* transitions = nullptr;
            uint32_t count = 0;
            int32_t sourceIndex = -1;
            TransitionTimeWindow window;
            window.m_NewTime = memory.m_CurrentStatePreviousTime;
            window.m_OldTime = oldTime;
            if (list == 0)
            {
                transitions = constant.m_AnyStateTransitionConstantArray.Get();
                count = constant.m_AnyStateTransitionConstantCount;
            }
            else if (list == 1)
            {
                transitions = current->m_TransitionConstantArray.Get();
                count = current->m_TransitionConstantCount;
                sourceIndex = int32_t(memory.m_CurrentStateIndex);
            }
            else if (list == 2)
            {
                const StateConstant* next = StateAt(constant, memory.m_NextStateIndex);
                if (next != nullptr)
                {
                    transitions = next->m_TransitionConstantArray.Get();
                    count = next->m_TransitionConstantCount;
                }
                sourceIndex = int32_t(memory.m_NextStateIndex);
                // The next state has not been evaluated yet in this step, so its window ends at
                // the last stored time and the start is worked out backwards from it.
                window.m_NewTime = memory.m_NextStatePreviousTime;
                window.m_OldTime = window.m_NewTime - advance / memory.m_NextStateDuration;
            }
            if (running != nullptr && wasInTransition && running->m_OrderedInterruption)
            {
                // Ordered interruption lets only transitions of higher priority break in. Lists
                // after the running transition's own are emptied, and within its own list only the
                // entries before it remain: if it has index 2, entries 0 and 1 are tested.
                if (ownPass >= 0 && pass > uint32_t(ownPass))
                    count = 0;
                else if (ownPass >= 0 && pass == uint32_t(ownPass) && sourceKind != 2)
                    count = std::min(count, uint32_t(memory.m_TransitionIndex));
            }
            searchFired = EvaluateTransitionList(transitions, count, window, fired, constant, input, output,
                                                 memory, workspace, sourceIndex);
            // A behaviour message sent while resolving the destination may have ended the
            // evaluation, so neither weights nor times are changed any further.
            if (IsEvaluationAborted(input))
                return;
            output.m_Interrupted = wasInTransition && searchFired ? 1 : 0;
            if (memory.m_InDynamicTransition || searchFired)
                break;
        }
        started = searchFired;
    }

    if (output.m_Interrupted)
    {
        // The first interruption passes true to the graph; one that hits an already interrupted
        // blend passes false. The flag must be read before it is set below.
        const bool swap = !memory.m_InInterruptedTransition;
        for (uint32_t i = 0; i < motionSets; ++i)
            graph->InterruptMotionSet(i, swap);
        memory.m_InInterruptedTransition = true;
    }

    if (!memory.m_InTransition)
        return;
    const StateConstant* next = StateAt(constant, memory.m_NextStateIndex);
    if (graph != nullptr && (started || memory.m_ResetPlayableGraph))
    {
        output.m_ClipsRebound = 1;
        graph->BindStateClips(*next, kNextStateSide);
    }
    const bool fixed = memory.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    float step = 0.0f;
    // A transition found in this evaluation advances only by its overshoot, the time that passed
    // after its exit point. Others advance by the step: seconds for a fixed duration, otherwise a
    // fraction of the current state. At controller speed 1, 0.1 s in a 2 s state is a step of
    // 0.05, which advances a transition of length 0.25 by 0.2.
    if (!searchFired)
    {
        const float currentDuration =
            memory.m_CurrentStateDuration != 0.0f ? memory.m_CurrentStateDuration : 1.0f;
        step = fixed ? advance : advance / currentDuration;
    }
    float overshoot = searchFired ? fired.m_ExitTimeOvershoot : 0.0f;
    // The overshoot is a fraction of the current state, while a fixed duration is in seconds: 0.1
    // of a 2 s state becomes 0.2 s. An infinite duration is left out of the product.
    if (fixed && !std::isinf(memory.m_CurrentStateDuration))
        overshoot *= memory.m_CurrentStateDuration;
    // A transition of length 0 gets a full increment, which completes it in this evaluation and
    // avoids dividing by 0.
    const float increment =
        memory.m_TransitionDuration == 0.0f ? 1.0f : (step + overshoot) / memory.m_TransitionDuration;
    memory.m_TransitionTime += increment;
    // The start flag is set only for a state request. A listed transition hands over its start
    // time through the branch for identifier 0 instead.
    EvaluateState(constant, *next, input, output, memory, workspace, graph, kNextStateSide,
                  memory.m_InDynamicTransition && started);
    const float progress = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
    output.m_IKOnFeet |= next->m_IKOnFeet ? 1 : 0;
    if (started && graph != nullptr)
        graph->BroadcastStateMessage(kStateEnterMessage, kNextStateSide);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const uint32_t c = CountActiveInputs(graph, memory, i, kCurrentStateSide);
        const uint32_t n = CountActiveInputs(graph, memory, i, kNextStateSide);
        float w = progress;
        // When only one side has inputs, it keeps the full graph weight and the fade goes to the
        // automatic weight of the whole motion set. At progress 0.3, a set with only the next
        // state gets automatic weight 0.3 and graph weights 0 and 1; with only the current state
        // it gets 0.7 and weights 1 and 0. With both, the automatic weight stays 1 and the graph
        // blends 0.7 to 0.3.
        if (c == 0 && n != 0)
        {
            if (autoWeights != nullptr)
                autoWeights[i] = progress;
            w = 1.0f;
        }
        else if (n != 0)
            w = progress;
        else if (c != 0)
        {
            if (autoWeights != nullptr)
                autoWeights[i] = 1.0f - progress;
            w = 0.0f;
        }
        graph->SetMotionSetWeights(i, 1.0f - w, w);
    }
    if (memory.m_TransitionTime >= 1.0f)
    {
        // The exit fields must be saved before the next state's values overwrite the current ones
        // below.
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        output.m_CurrentStateMessage = kStateExitMessage;
        if (graph != nullptr)
            graph->BroadcastStateMessage(kStateExitMessage, kCurrentStateSide);
        memory.m_InTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionOffset = 0.0f;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_TransitionIndex = -1;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        // The graph still plays the new current state on its next side, so the cleanup waits for
        // the start of the following evaluation.
        memory.m_CleanAfterTransition = true;
    }
}

void ApplyTriggerResets(const uint8_t* resetFlags, uint32_t resetFlagCount, ValueArray& values)
{
    if (resetFlags == nullptr)
        return;
    // Flags and values may differ in length, so the smaller count bounds both. The flags
    // themselves are not cleared here; that is left to their owner.
    const uint32_t count = std::min(resetFlagCount, values.m_BoolCount);
    for (uint32_t i = 0; i < count; ++i)
        if (resetFlags[i] != 0)
            values.m_BoolValues[i] = false;
}
} // namespace motrix
