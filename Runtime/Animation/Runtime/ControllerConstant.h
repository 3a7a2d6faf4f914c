#pragma once
// The controller constant: the read-only description of one animator controller, as one constant
// blob (ConstantTransfer.h) owned by its asset's chained allocator and shared by every animator
// that plays it:
//
//   ControllerConstant
//     m_LayerArray          LayerConstant per layer, in blending order (layer 0 the base layer)
//     m_StateMachineArray   StateMachineConstant: states, any-state transitions, selector states
//     m_Values              the parameter table (ValueArray.h), m_DefaultValues their defaults
//   StateConstant           transitions in priority order, one blend tree index per motion set
//                           (-1 none), the blend trees (BlendTreeConstant.h), ids, speed, flags
//   TransitionConstant      conditions that must all hold, a destination code, timing, interruption
//
// Layers, state machines, states, transitions, conditions, selector states and selector
// transitions are held in pointer arrays (ConstantPointerTransfer.h), never inline. A destination
// code below 30000 is a state index; from 30000 it names the selector state code - 30000;
// 0xFFFFFFFF names none.
//
// Serialized as "ControllerConstant": "StateConstant" is version 3 (a reader of stored version 1
// drops the cycle offset; version 2 or older rewrites its leaves' clip ids through the stored
// "m_LeafInfoArray"), every other structure version 1. "m_HumanLayerCount" and "m_HumanLayerArray"
// are former names of "m_LayerCount" and "m_LayerArray", "m_ID" of the state's "m_PathID"
// (RegisterControllerConstantFieldRenames). Stored counts are checked against the bytes that
// remain before anything is allocated. A read controller keeps at most one motion set per layer
// (at least one) in each state machine, a default state among its states and blend tree indices
// that name a tree of their state or -1; other values are brought there with a logged refusal.
//
// Thread rules: written while the owning asset is read (or while an animator assembles one);
// read-only afterwards.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/Runtime/BlendTreeConstant.h"
#include "Runtime/Animation/Runtime/HumanPoseMask.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Serialize/OffsetPtr.h"

namespace motrix
{
constexpr uint32_t kSelectorStateEncodeBase = 30000;
constexpr uint32_t kNoDestinationState = 0xFFFFFFFFu;

inline bool IsStateDestination(uint32_t code)
{
    return code < kSelectorStateEncodeBase;
}
inline bool IsSelectorDestination(uint32_t code)
{
    return code >= kSelectorStateEncodeBase && code != kNoDestinationState;
}
// The selector state index a selector destination code names.
inline uint32_t SelectorIndexOfDestination(uint32_t code)
{
    return code - kSelectorStateEncodeBase;
}

enum LayerBlendingMode : int32_t
{
    kLayerBlendingOverride = 0,
    kLayerBlendingAdditive = 1,
};

enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

enum InterruptionSource : int32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
    static const char* GetTypeString() { return "SkeletonMask"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct LayerConstant
{
    // Not given by the stored data of older layers: 0.
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = kLayerBlendingOverride;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
    static const char* GetTypeString() { return "LayerConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 38; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
    static const char* GetTypeString() { return "ConditionConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    // Normalized, or seconds with m_HasFixedDuration.
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = kInterruptionNone;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
    static const char* GetTypeString() { return "TransitionConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 40; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
    static const char* GetTypeString() { return "SelectorStateConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 9; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
    static const char* GetTypeString() { return "StateConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 52; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;
    static const char* GetTypeString() { return "StateMachineConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 20; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
    static const char* GetTypeString() { return "ControllerConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 36; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Registers the former field names (module start).
void RegisterControllerConstantFieldRenames();

// The largest node count of any blend tree of any state of the state machine (0 without trees).
uint32_t GetMaxBlendTreeNodeCount(const StateMachineConstant& stateMachine);
} // namespace motrix
