/*
 * Moves the controller constant and the structures below it between memory and a stream, with one
 * Transfer template per structure that serves reading, writing, type-tree generation and pointer
 * remapping alike. Control starts in ControllerConstant::Transfer and descends through the pointer
 * arrays to layers, state machines, states and transitions. The order of the calls inside a
 * Transfer is the stream order, so moving a line changes the format. Old states are converted
 * while they are read, and the root then corrects out-of-range values once the whole tree is in
 * memory.
 */
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ConstantPointerTransfer.h"
#include "Runtime/Animation/Runtime/MathTypesTransfer.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"

namespace motrix
{
// The two fields go out in declaration order and fill the struct exactly, 4 + 4 bytes, so its
// memory and its stream form have the same layout.
template <class TransferFunction> void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PathHash, "m_PathHash");
    transfer.Transfer(m_Weight, "m_Weight");
}

template <class TransferFunction> void SkeletonMask::Transfer(TransferFunction& transfer)
{
    // An empty mask is just its count, which is why the declared minimum stream size is 4.
    TransferConstantArray(transfer, m_Count, m_Data, "m_Data");
}

template <class TransferFunction> void LayerConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    transfer.Transfer(m_BodyMask, "m_BodyMask");
    TransferConstantPtr(transfer, m_SkeletonMask, "m_SkeletonMask");
    transfer.Transfer(m_Binding, "m_Binding");
    // The string, cast included, is the stored field name. A converting reader matches fields by
    // name, so tidying it would lose the value in existing data.
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(m_IKPass, "m_IKPass");
    transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    // Pads the stream after the two one-byte flags, so that whatever follows the layer starts
    // aligned. The declared minimum of 38 bytes does not count this padding.
    transfer.Align();
}

template <class TransferFunction> void ConditionConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(m_EventID, "m_EventID");
    transfer.Transfer(m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
}

// The minimum of 40 bytes is an empty condition count (4), four ids (16), three floats (12), two
// flags (2), the interruption source (4) and two more flags (2), with no padding counted.
template <class TransferFunction> void TransitionConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_ConditionConstantCount, m_ConditionConstantArray,
                          "m_ConditionConstantArray");
    transfer.Transfer(m_DestinationState, "m_DestinationState");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_UserID, "m_UserID");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
    transfer.Transfer(m_HasExitTime, "m_HasExitTime");
    transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
    // Two one-byte flags precede a four-byte integer here. Without this padding in the middle, the
    // interruption source and everything after it would be read from the wrong place.
    transfer.Align();
    transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
    transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
    transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
    transfer.Align();
}

template <class TransferFunction> void SelectorTransitionConstant::Transfer(TransferFunction& transfer)
{
    // The destination comes before the conditions here, the reverse of TransitionConstant, and
    // stored data depends on that order.
    transfer.Transfer(m_Destination, "m_Destination");
    TransferConstantArray(transfer, m_ConditionConstantCount, m_ConditionConstantArray,
                          "m_ConditionConstantArray");
}

template <class TransferFunction> void SelectorStateConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_TransitionConstantCount, m_TransitionConstantArray,
                          "m_TransitionConstantArray");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_IsEntry, "m_IsEntry");
    transfer.Align();
}

namespace
{
// The stored leaf infos of an older state, read into the blob's allocator (an offset pointer on the
// stack would not reach it).
struct LeafInfoArray
{
    // Count and pointer form the pair that TransferConstantArray fills, and ApplyLeafInfos then
    // reads them together.
    uint32_t m_Count = 0;
    OffsetPtr<LeafInfoConstant> m_Data;
};

// Rewrites each leaf's stored clip id to the clip index the leaf infos give it: of the matches,
// the last one in leaf-info order wins; ids that match nothing stay.
void ApplyLeafInfos(StateConstant& state, const LeafInfoArray& infos)
{
    // Without leaf infos or without blend trees there is nothing to map, and the leaves keep the
    // ids they were read with.
    const LeafInfoConstant* entries = infos.m_Data.Get();
    if (entries == nullptr || state.m_BlendTreeConstantArray.IsNull())
        return;
    for (uint32_t b = 0; b < state.m_BlendTreeCount; ++b)
    {
        BlendTreeConstant* tree = state.m_BlendTreeConstantArray[b].Get();
        if (tree == nullptr || tree->m_NodeArray.IsNull())
            continue;
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // The id is copied before the search because a match overwrites m_ClipID. With infos
            // {ids 7, 9, offset 0} and {ids 9, offset 2}, id 9 becomes 1 and then 2. Comparing
            // against the node itself would miss the second match, or mistake a new index for an
            // old id.
            const uint32_t storedID = node->m_ClipID;
            for (uint32_t j = 0; j < infos.m_Count; ++j)
            {
                const uint32_t* ids = entries[j].m_IDArray.Get();
                for (uint32_t k = 0; ids != nullptr && k < entries[j].m_IDCount; ++k)
                    if (ids[k] == storedID)
                        node->m_ClipID = entries[j].m_IndexOffset + k;
            }
        }
    }
}
} // namespace

// The minimum of 52 bytes is three empty counts (12), seven ids (28), two floats (8) and four
// flags (4).
template <class TransferFunction> void StateConstant::Transfer(TransferFunction& transfer)
{
    // States the current layout version before any field is transferred. The conversions at the
    // end compare the stored version with older ones.
    transfer.SetVersion(3);
    TransferConstantArray(transfer, m_TransitionConstantCount, m_TransitionConstantArray,
                          "m_TransitionConstantArray");
    TransferConstantArray(transfer, m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray,
                          "m_BlendTreeConstantIndexArray");
    TransferConstantArray(transfer, m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    // The stored version is asked for in the converting reader alone, so the other transfer types
    // compile without this branch and take the fields in their current layout.
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Version 1 had no cycle offset of its own.
        if (transfer.IsStoredVersionAtMost(1))
            m_CycleOffset = 0.0f;
        // Up to version 2 leaves held old clip ids, mapped to clip indices by the leaf infos. The
        // index array keeps its own count: it is what was allocated for it.
        if (transfer.IsStoredVersionAtMost(2))
        {
            BlobTransferContext* context = GetBlobContext(transfer);
            LeafInfoArray* infos = NewConstants<LeafInfoArray>(context, 1, 4);
            if (infos == nullptr)
                return;
            // This has to follow the transfer of the blend trees, because ApplyLeafInfos rewrites
            // nodes that must already be in memory.
            TransferConstantArray(transfer, infos->m_Count, infos->m_Data, "m_LeafInfoArray");
            ApplyLeafInfos(*this, *infos);
            memory::Allocator& allocator = *context->allocator;
            // The leaf infos are temporary: the nodes now hold plain indices and nothing in the
            // state points here. The id arrays are freed first because their pointers live in the
            // entries, then the entries, then the record that holds them.
            if (LeafInfoConstant* entries = infos->m_Data.Get())
            {
                for (uint32_t j = 0; j < infos->m_Count; ++j)
                    allocator.Deallocate(entries[j].m_IDArray.Get());
                allocator.Deallocate(entries);
            }
            allocator.Deallocate(infos);
        }
    }
}

template <class TransferFunction> void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray");
    TransferConstantArray(transfer, m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray,
                          "m_AnyStateTransitionConstantArray");
    TransferConstantArray(transfer, m_SelectorStateConstantCount, m_SelectorStateConstantArray,
                          "m_SelectorStateConstantArray");
    // Both values are taken as stored. Their limits depend on the layer count, which the
    // controller knows and the state machine does not, so RefuseOutOfRangeValues checks them
    // later.
    transfer.Transfer(m_DefaultState, "m_DefaultState");
    transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
}

namespace
{
// Values read from data that size runtime records or index arrays, brought inside what they
// describe: a state machine has at most one motion set per layer (at least one), its default state
// is one of its states, and a state's blend tree indices name one of its trees or none (-1).
void RefuseOutOfRangeValues(ControllerConstant& constant)
{
    // Gives 1 for no layers or one layer, and 3 for three layers.
    const uint32_t motionSetLimit = constant.m_LayerCount > 1 ? constant.m_LayerCount : 1;
    for (uint32_t m = 0; m < constant.m_StateMachineCount && !constant.m_StateMachineArray.IsNull(); ++m)
    {
        StateMachineConstant* machine = constant.m_StateMachineArray[m].Get();
        if (machine == nullptr)
            continue;
        // This count later sizes the auto weights and the blend tree workspaces of each animator,
        // so it is bounded before anything is allocated from it. The report comes before the
        // assignment so that it shows the claimed number.
        if (machine->m_MotionSetCount > motionSetLimit)
        {
            ReportRefusal(
                __FILE__, __LINE__, 0,
                "Controller constant: state machine %u claims %u motion sets for %u layers; it keeps %u", m,
                machine->m_MotionSetCount, constant.m_LayerCount, motionSetLimit);
            machine->m_MotionSetCount = motionSetLimit;
        }
        // With 3 states, a default of 3 becomes 0. A machine without states keeps its stored
        // value, since no index would be valid.
        if (machine->m_StateConstantCount != 0 && machine->m_DefaultState >= machine->m_StateConstantCount)
        {
            ReportRefusal(
                __FILE__, __LINE__, 0,
                "Controller constant: default state %u of state machine %u lies outside its %u states; "
                "set to 0",
                machine->m_DefaultState, m, machine->m_StateConstantCount);
            machine->m_DefaultState = 0;
        }
        // Counts the corrected indices, so that a machine gives one report instead of one per
        // index.
        uint32_t outside = 0;
        for (uint32_t s = 0; s < machine->m_StateConstantCount && !machine->m_StateConstantArray.IsNull();
             ++s)
        {
            StateConstant* state = machine->m_StateConstantArray[s].Get();
            int32_t* indices = state != nullptr ? state->m_BlendTreeConstantIndexArray.Get() : nullptr;
            // The sign is tested before the cast, because a negative value cast to unsigned would
            // look like a huge index. With 2 trees, -1, 0 and 1 stay while -2 and 2 become -1;
            // with no trees, any index from 0 up becomes -1.
            for (uint32_t i = 0; indices != nullptr && i < state->m_BlendTreeConstantIndexCount; ++i)
                if (indices[i] < -1 || (indices[i] >= 0 && uint32_t(indices[i]) >= state->m_BlendTreeCount))
                {
                    indices[i] = -1;
                    ++outside;
                }
        }
        if (outside != 0)
            ReportRefusal(
                __FILE__, __LINE__, 0,
                "Controller constant: %u blend tree indices of state machine %u name no tree of their "
                "state; set to -1",
                outside, m);
    }
}
} // namespace

template <class TransferFunction> void ControllerConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_LayerCount, m_LayerArray, "m_LayerArray");
    TransferConstantArray(transfer, m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray");
    TransferConstantPtr(transfer, m_Values, "m_Values");
    TransferConstantPtr(transfer, m_DefaultValues, "m_DefaultValues", 16);
    // Runs for reading transfers, and last, because it compares the state machines with the layer
    // count and needs both arrays complete.
    if constexpr (TransferFunction::IsReading())
        RefuseOutOfRangeValues(*this);
}

// A rename is bound to a structure name, so "m_ID" maps to "m_PathID" in states while transitions
// keep their own "m_ID". The strings must equal the type and field names used in the transfers,
// and must be registered before old data is read.
void RegisterControllerConstantFieldRenames()
{
    RegisterAllowedFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowedFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterAllowedFieldRename("StateConstant", "m_ID", "m_PathID");
}

// Takes the maximum and not the sum: trees of 3, 7 and 5 nodes give 7. Buffers of that size fit
// whichever tree of the machine is evaluated.
uint32_t GetMaxBlendTreeNodeCount(const StateMachineConstant& stateMachine)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < stateMachine.m_StateConstantCount && !stateMachine.m_StateConstantArray.IsNull();
         ++s)
    {
        const StateConstant* state = stateMachine.m_StateConstantArray[s].Get();
        // Null states and states without trees add nothing, so a partly filled constant can be
        // measured too.
        if (state == nullptr || state->m_BlendTreeConstantArray.IsNull())
            continue;
        for (uint32_t b = 0; b < state->m_BlendTreeCount; ++b)
        {
            const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[b].Get();
            if (tree != nullptr && tree->m_NodeCount > largest)
                largest = tree->m_NodeCount;
        }
    }
    return largest;
}
} // namespace motrix

// The templates are defined in this .cpp, so other files can link only to what is instantiated
// here. A new structure that is transferred from elsewhere needs its own line; SkeletonMaskElement
// has none because it is reached through SkeletonMask.
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::SkeletonMask)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::LayerConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::ConditionConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::TransitionConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::SelectorTransitionConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::SelectorStateConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::StateConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::StateMachineConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::ControllerConstant)
