#pragma once
// What one character's controller keeps, built from the shared controller constant
// (ControllerConstant.h) when a controller is bound and freed when it is unbound:
//
//   ControllerEvaluationState* state = CreateControllerEvaluationState(*constant, allocator);
//   ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
//   ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, allocator);
//   ...
//   DestroyControllerWorkspace(workspace, allocator);   // and the other two
//
//   ControllerMemory   persistent: a StateMachineMemory per state machine, the layer weights, the
//                      parameter values (a ValueArray of the constant's m_Values, starting as a
//                      copy of m_DefaultValues) and the first-evaluation marker, laid out in one
//                      16-aligned block through offset pointers (two heap allocations of a 64-bit
//                      process need not lie within an offset's reach), so the block stays valid
//                      when copied byte for byte to another 16-aligned address.
//   ControllerWorkspace per-evaluation scratch: per state machine a workspace (blend tree inputs,
//                      outputs and scratch per motion set) and an output, the trigger-reset flags
//                      and the motion-set weights; plain pointers.
//   ControllerEvaluationState  the controller speed and one pending GotoStateInfo per layer.
//
// Every record comes from one animation allocator and goes back to it; a count of 0 gives a null
// array. Creation returns null when an allocation fails, having freed what it made.
//
// Thread rules: the records of one controller are used by the thread that evaluates it.
#include <cstddef>
#include <cstdint>
#include "Runtime/Serialize/OffsetPtr.h"

namespace motrix
{
namespace memory
{
class Allocator;
}
struct BlendTreeConstant;
struct ControllerConstant;
struct StateMachineConstant;
struct ValueArray;
struct ValueArrayConstant;

// Bits of StateMachineMemory::m_TransitionType.
enum StateMachineTransitionType : uint32_t
{
    kTransitionTypeTransition = 1,
    kTransitionTypeEntry = 2,
    kTransitionTypeExit = 4,
};

// StateMachineOutput messages: flags, and 128 for none.
enum StateMachineMessage : uint32_t
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64,
    kNoStateMessage = 128,
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = kTransitionTypeTransition;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_CleanAfterTransition = false;
    bool m_ResetPlayableGraph = false;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    // 0 never evaluated, 1 the coming evaluation is the first, 2 evaluated at least once.
    uint32_t m_FirstEval = 0;
    bool m_InPlayback = false;
};

struct GotoStateInfo
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_Time = 0.0f;
    bool m_FixedTime = false;
};

struct ControllerEvaluationState
{
    float m_ControllerSpeed = 1.0f;
    uint32_t m_Reserved[2] = {0, 0};
    // One per layer; null without layers.
    GotoStateInfo* m_GotoStateInfos = nullptr;
};

struct BlendTreeInput
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeafOutput
{
    float m_Weight = 0.0f;
    // -1 ends the list.
    int32_t m_ClipIndex = -1;
    float m_Speed = 1.0f;
    uint8_t m_Mirror = 0;
    float m_CycleOffset = 0.0f;
    // The leaf's position among all leaves of its tree: the clip playable input it drives.
    uint32_t m_InputIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeafOutput* m_Leaves = nullptr;
    uint32_t m_Capacity = 0;
    // Seconds of one cycle of the weighted leaves.
    float m_Duration = 0.0f;
};

struct BlendTreeWorkspace
{
    uint32_t m_NodeCount = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_ChildIndices = nullptr;
    // Two floats per node: the polar pair or difference of each child in the 2D blends.
    float* m_ChildPairs = nullptr;
};

struct BlendTreeWorkspaceSet
{
    BlendTreeInput** m_Inputs = nullptr;
    BlendTreeOutput** m_Outputs = nullptr;
    BlendTreeWorkspace** m_Workspaces = nullptr;
    uint32_t m_MotionSetCount = 0;
};

struct StateMachineWorkspace
{
    BlendTreeWorkspaceSet* m_BlendTreeSet = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    uint8_t** m_TriggerResetFlags = nullptr;
    // The largest node count of the state machine's blend trees: clip playables per state mixer.
    uint32_t m_ClipSlotCount = 0;
};

struct StateMachineOutput
{
    uint8_t m_IKOnFeet = 0;
    uint32_t m_CurrentStateMessage = kNoStateMessage;
    uint32_t m_NextStateMessage = kNoStateMessage;
    void* m_MotionSetMixers = nullptr;
    uint8_t m_DefaultInputUsed = 0;
    uint8_t m_Interrupted = 0;
    uint8_t m_ClipsRebound = 0;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    StateMachineOutput** m_StateMachineOutputs = nullptr;
    // One byte per bool or trigger value of the constant's m_Values; null without any.
    uint8_t* m_TriggerResetFlags = nullptr;
    uint32_t m_TriggerResetFlagCount = 0;
    uint32_t m_StateMachineCount = 0;
    // As many as the largest motion-set count of the state machines.
    float* m_MotionSetWeights = nullptr;
    uint32_t m_MotionSetWeightCount = 0;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant,
                                             memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
// Null is ignored. Not for a packed memory (free its block instead).
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);

ControllerEvaluationState* CreateControllerEvaluationState(const ControllerConstant& constant,
                                                           memory::Allocator& allocator);
void DestroyControllerEvaluationState(ControllerEvaluationState* state, memory::Allocator& allocator);

BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCount,
                                                   uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant,
                                                   uint32_t clipSlotCount, memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t clipSlotCount,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

// The block form: the memory record, the state machine memory pointers, each state machine memory
// with its auto weights, the layer weights and the values, each at its alignment (16 for the
// vector groups of the values), in one block whose size GetControllerMemoryBlobSize gives; for a
// memory whose parts lie anywhere (a recording's, one assembled by hand).
size_t GetControllerMemoryBlobSize(const ControllerMemory& memory);
// Lays `memory` out in `block` (16-aligned, at least the blob size): the returned record is the
// block's start. Null when the block is too small.
ControllerMemory* WriteControllerMemoryBlob(const ControllerMemory& memory, void* block, size_t blockSize);
// A packed copy in one new block (alignment 16) of `allocator`; free it with a single Deallocate.
ControllerMemory* PackControllerMemory(const ControllerMemory& memory, memory::Allocator& allocator);
// The blob for a target of the other byte order: the same layout with every 32-bit value (counts,
// indices, floats) and every offset (at its own width) byte-reversed, the bools and the padding as
// they are; not usable as a memory here.
// False when the block is too small or not 16-aligned.
bool WriteSwappedControllerMemoryBlob(const ControllerMemory& memory, void* block, size_t blockSize);
} // namespace motrix
