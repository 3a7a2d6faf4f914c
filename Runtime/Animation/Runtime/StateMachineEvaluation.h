#pragma once
// State machine evaluation: one frame of one state machine of an animator controller. It decides
// which state is current, starts, interrupts and completes transitions, advances the normalized
// times of the current and next state and tells the state machine's playable graph the weights,
// clip parameters and messages of the frame.
//
//   StateMachineInput input;              // filled per state machine by the controller playable
//   input.m_DeltaTime = dt; input.m_Values = memory->m_Values.Get(); ...
//   EvaluateStateMachine(*constant.m_StateMachineArray[i], input, *output, *stateMachineMemory,
//                        *workspace, graph);
//   // after every state machine: ApplyTriggerResets(...)
//
// The graph (StateMachineGraph) is what the controller playable built for the state machine: per
// motion set a mixer over the current state's mixer (input 0), the next state's (input 1) and a
// pose playable (input 2). The evaluation runs the states' blend trees itself (their weighted
// duration times the state's speed gives the state's duration) and hands the results to the graph.
//
// Transitions: a transition fires when its exit time (if any) is crossed in the frame's time window
// and all its conditions hold; one without conditions and without exit time never fires. The
// first transition that fires in list order wins. A transition in progress can be interrupted only
// by the lists its interruption source names (any-state first), and with ordered interruption only
// by transitions listed before it in its own list. A destination at or above 30000 is a selector
// (entry or exit) state whose first passing selector transition names the next destination; at
// most as many selector states are passed as the state machine has, after which (a cycle) the
// destination is state 0 with a warning.
//
// Triggers tested by a firing transition (or a selector transition on its way) get their reset
// flag set; ApplyTriggerResets clears them once every state machine of the controller has run.
//
// Thread rules: the records of one state machine are used by the thread that evaluates it.
#include <cstdint>
#include "Runtime/Animation/Runtime/BlendTreeEvaluation.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"

namespace motrix
{
namespace memory
{
class Allocator;
}

constexpr const char* kSelectorStateCycleWarning =
    "State machine: the selector states of a transition lead into a cycle; going to state 0";

// The messages written for a state: enter, exit and update, each with move and IK.
constexpr uint32_t kStateEnterMessage = kOnStateEnter | kOnStateMove | kOnStateIK;   // 25
constexpr uint32_t kStateExitMessage = kOnStateExit | kOnStateMove | kOnStateIK;     // 26
constexpr uint32_t kStateUpdateMessage = kOnStateUpdate | kOnStateMove | kOnStateIK; // 28

enum StateMachineSide : uint32_t
{
    kCurrentStateSide = 0,
    kNextStateSide = 1,
};

// Whom the evaluation asks whether it may go on, and through whom selector-state messages reach
// the state machine behaviours. The default answers status 1 without behaviours.
class StateMachineBehaviourContext
{
public:
    virtual ~StateMachineBehaviourContext() = default;
    // 1 while the evaluation may go on.
    virtual int32_t GetStatus() const { return 1; }
    virtual bool HasBehaviours() const { return false; }
    // kOnStateMachineEnter or kOnStateMachineExit with the selector's full path id.
    virtual void SendStateMachineMessage(uint32_t /*fullPathID*/, uint32_t /*layerIndex*/,
                                         uint32_t /*message*/)
    {
    }
};

// One state's motion on one side for the graph: what the blend tree of a motion set gave.
struct StateMotionResult
{
    const BlendTreeOutput* m_Output = nullptr; // null: the state has no tree in this motion set
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

// The playable graph of one state machine as the evaluation drives it.
class StateMachineGraph
{
public:
    virtual ~StateMachineGraph() = default;
    virtual uint32_t GetMotionSetCount() const = 0;
    // Step 2 of a state's motions: zero the weights of the state mixer at input `side` of the
    // motion-set mixer, then give the weighted leaves their weights, speeds, mirror, cycle offset
    // and the state's ids.
    virtual void ApplyStateMotion(const StateConstant& state, uint32_t motionSet, StateMachineSide side,
                                  const StateMotionResult& motion) = 0;
    // Step 7 and 8 of a state: times, memory pointer, play phase, defaults byte and state info of
    // the clip inputs, and the default input; returns true when the default input carries weight.
    virtual bool ApplyStateTime(const StateConstant& state, uint32_t motionSet, StateMachineSide side,
                                float time, float previousTime, float duration, float speedModifier,
                                uint32_t firstEval) = 0;
    // Inputs of the state mixer at input `side` with a weight other than 0 (0 without one).
    virtual uint32_t CountStateInputs(uint32_t motionSet, StateMachineSide side) const = 0;
    virtual void SetMotionSetWeights(uint32_t motionSet, float currentWeight, float nextWeight) = 0;
    virtual void BindStateClips(const StateConstant& state, StateMachineSide side) = 0;
    virtual void BroadcastStateMessage(uint32_t message, StateMachineSide side) = 0;
    // Interruption: swap inputs 0 and 2 of the motion-set mixer (when `swap`), then ask the pose
    // playable at input 0 to capture.
    virtual void InterruptMotionSet(uint32_t motionSet, bool swap) = 0;
    // After a completed transition: without interruption swap inputs 0 and 1 and clear the mixer
    // now at input 1; after one, rotate 1 -> 0, 2 -> 1, 0 -> 2. Then weight 0 on inputs 1 and 2.
    virtual void CleanMotionSet(uint32_t motionSet, bool interrupted) = 0;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const void* m_ClipOverrides = nullptr;
    const void* m_Clips = nullptr;
    // The lengths of the controller's clips for the blend trees.
    BlendTreeClipLengths m_ClipLengths;
    float m_ControllerSpeed = 1.0f;
    const ValueArray* m_Values = nullptr;
    // One per motion set: 1 for the main layer, a synced layer's weight when it affects timing, else 0.
    const float* m_MotionSetWeights = nullptr;
    GotoStateInfo* m_GotoState = nullptr;
    uint32_t m_FirstEval = 0;
    StateMachineBehaviourContext* m_BehaviourContext = nullptr;
    uint32_t m_MainLayerIndex = 0;
    memory::Allocator* m_Allocator = nullptr;
};

struct TransitionTimeWindow
{
    float m_OldTime = 0.0f;
    float m_NewTime = 0.0f;
};

struct TransitionResult
{
    bool m_Fired = false;
    float m_ExitTimeOvershoot = 0.0f;
};

// Index of the first state whose full path id, else path id, else name id is `id`; -1 when none.
int32_t FindStateByID(const StateMachineConstant& constant, uint32_t id);
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant,
                       const ValueArray& values);
TransitionResult EvaluateTransition(const TransitionConstant& transition, const TransitionTimeWindow& window,
                                    const ValueArrayConstant* valuesConstant, const ValueArray& values);
// True when all its conditions hold (true without conditions).
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition,
                                const ValueArrayConstant* valuesConstant, const ValueArray& values);
// Sets the reset flag of the bool slot of every trigger that a mode-1 condition tests.
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                     const ValueArrayConstant* valuesConstant, uint8_t* resetFlags, uint32_t resetFlagCount);
// The state a destination code leads to through the selector states (see above); ORs the entry
// and exit bits into the memory's transition type.
uint32_t ResolveDestination(const StateMachineConstant& constant, const ValueArrayConstant* valuesConstant,
                            const ValueArray& values, uint32_t destination, const StateMachineInput& input,
                            StateMachineMemory& memory, StateMachineWorkspace& workspace);
// Passes of the transition search for an interruption source (-1: no transition in progress).
uint32_t GetInterruptionPassCount(int32_t interruptionSource);
// The list of pass `pass`: 0 any-state, 1 the current state's, 2 the next state's; -1 for none.
int32_t GetInterruptionPassList(int32_t interruptionSource, uint32_t pass);
// The pass that holds the running transition's own list for its source kind (0 any-state, 1 the
// current state, 2 another state); -1 when none does.
int32_t GetInterruptionPassIndex(int32_t interruptionSource, uint32_t sourceKind);
// The running transition, or null.
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant,
                                              const StateMachineMemory& memory);
// Starts the first transition of the list that fires; true when one started.
bool EvaluateTransitionList(const OffsetPtr<TransitionConstant>* transitions, uint32_t count,
                            const TransitionTimeWindow& window, TransitionResult& result,
                            const StateMachineConstant& constant, const StateMachineInput& input,
                            StateMachineOutput& output, StateMachineMemory& memory,
                            StateMachineWorkspace& workspace, int32_t sourceStateIndex);
// Advances one side's state: its blend trees, speed, duration and time.
void EvaluateState(const StateMachineConstant& constant, const StateConstant& state,
                   const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
                   StateMachineWorkspace& workspace, StateMachineGraph* graph, StateMachineSide side,
                   bool start);
// The state's blend trees for one side; returns its weighted duration in seconds (0 without trees).
float EvaluateStateMotions(const StateConstant& state, const StateMachineInput& input,
                           StateMachineMemory& memory, StateMachineWorkspace& workspace,
                           StateMachineGraph* graph, StateMachineSide side);
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, StateMachineGraph* graph);
// Sets every bool whose reset flag is set to false.
void ApplyTriggerResets(const uint8_t* resetFlags, uint32_t resetFlagCount, ValueArray& values);
bool IsEvaluationAborted(const StateMachineInput& input);
} // namespace motrix
