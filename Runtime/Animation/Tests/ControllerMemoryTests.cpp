/*
 * Checks the life cycle of the controller runtime records: a constant is built from a description,
 * then memory, evaluation state and workspace are created from that constant and destroyed again
 * while the allocator's live count shows what is left. The packing tests write a memory record
 * into one block whose inner pointers are offsets, copy or byte-swap that block, and read it back.
 * Records made from a constant are destroyed before it, and each test expects a live count of zero
 * at its end. AlignedBlock supplies 16-aligned room outside the counted allocator.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/Runtime/RuntimeControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ControllerFixtures.h"

using namespace motrix;
using AnimationTest::ArenaAllocator;

namespace
{
// Two layers (the second synced to the first state machine's motion set 1), three states, every
// kind of parameter, a 2D tree of five nodes in motion set 1.
AnimationTest::ControllerDesc TwoLayerDesc()
{
    AnimationTest::ControllerDesc desc = AnimationTest::GameControllerDesc();
    // Appended parameters take the float slots after the one the fixture brings, so X is float 1
    // and Y is float 2. The tests read 0.25 and -0.5 at those indexes, so a float put in front of
    // them would shift the expectations.
    desc.parameters.push_back({"X", kFloatType, 0.25f});
    desc.parameters.push_back({"Y", kFloatType, -0.5f});
    // Four motions plus the root make the five nodes that the creation test expects as clip slot
    // count, leaf capacity and node count. Adding a point here changes those three numbers.
    desc.stateMachines[0].states[1].trees.push_back(
        AnimationTest::Blend2dTree(kBlend2dFreeformDirectional, "X", "Y",
                                   {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(-1, 0)}));
    desc.stateMachines[0].selectors.push_back({{{30001, {{kConditionIf, "Grounded"}}}}, "Base Layer", true});
    AnimationTest::LayerDesc synced;
    synced.motionSet = 1;
    // Differs from the base layer's weight of 1, so a creation that gave both layers the same
    // weight would be noticed.
    synced.defaultWeight = 0.75f;
    synced.skeletonMask = {{7, 1.0f}, {8, 0.5f}};
    desc.layers.push_back(synced);
    return desc;
}
} // namespace

TEST(ControllerMemory, DestroyingARuntimeConstantFreesEveryPart)
{
    ArenaAllocator allocator;
    ControllerConstant* constant = AnimationTest::BuildController(TwoLayerDesc(), allocator);
    ASSERT_EQ(constant->m_LayerCount, 2u);
    ASSERT_EQ(constant->m_StateMachineArray[0]->m_StateConstantCount, 3u);
    // Without this check the zero below would also hold for a builder that took nothing from this
    // allocator.
    EXPECT_GT(allocator.live, 0);
    DestroyRuntimeControllerConstant(constant, allocator);
    EXPECT_EQ(allocator.live, 0);
    // A null constant is accepted. The call has no expectation of its own: the test passes by
    // returning from it.
    DestroyRuntimeControllerConstant(nullptr, allocator);
}

TEST(ControllerMemory, CreationFollowsTheConstant)
{
    ArenaAllocator allocator;
    ControllerConstant* constant = AnimationTest::BuildController(TwoLayerDesc(), allocator);
    // Baseline for the leak check further down: what is allocated after this point belongs to the
    // memory, the evaluation state and the workspace, so destroying those three must bring the
    // count back to this number.
    const int constantAllocations = allocator.live;
    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(memory->m_LayerCount, 2u);
    EXPECT_EQ(memory->m_LayerWeights[0], 1.0f);
    EXPECT_EQ(memory->m_LayerWeights[1], 0.75f);
    EXPECT_EQ(memory->m_FirstEval, 0u);
    EXPECT_FALSE(memory->m_InPlayback);
    // Two layers but one machine: the synced layer adds a second motion set to the first layer's
    // machine instead of a machine of its own.
    ASSERT_EQ(memory->m_StateMachineCount, 1u);
    const StateMachineMemory& machine = *memory->m_StateMachineMemory[0].Get();
    EXPECT_EQ(machine.m_MotionSetCount, 2u);
    ASSERT_NE(machine.m_MotionSetAutoWeightArray.Get(), nullptr);
    EXPECT_EQ(machine.m_MotionSetAutoWeightArray[1], 0.0f);
    EXPECT_EQ(machine.m_CurrentStateIndex, 0u);
    // State 0 is a real state, so "no transition" needs a value outside the index range, which is
    // -1 for both the transition and its source.
    EXPECT_EQ(machine.m_TransitionIndex, -1);
    EXPECT_EQ(machine.m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(machine.m_TransitionType, uint32_t(kTransitionTypeTransition));
    EXPECT_FALSE(machine.m_InTransition || machine.m_ActiveGotoState || machine.m_ResetPlayableGraph);
    const ValueArray& values = *memory->m_Values.Get();
    // The fixture's own float comes first, then X and Y. Their defaults must already be in the
    // values at creation, before anything is evaluated.
    ASSERT_EQ(values.m_FloatCount, 3u);
    EXPECT_EQ(values.m_FloatValues[1], 0.25f);
    EXPECT_EQ(values.m_FloatValues[2], -0.5f);
    ASSERT_EQ(values.m_BoolCount, 2u);
    EXPECT_TRUE(values.m_BoolValues[0]);

    ControllerEvaluationState* state = CreateControllerEvaluationState(*constant, allocator);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_ControllerSpeed, 1.0f);
    EXPECT_NE(state->m_GotoStateInfos, nullptr);

    ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, allocator);
    ASSERT_NE(workspace, nullptr);
    ASSERT_EQ(workspace->m_StateMachineCount, 1u);
    EXPECT_EQ(workspace->m_MotionSetWeightCount, 2u);
    EXPECT_EQ(workspace->m_TriggerResetFlagCount, 2u);
    const StateMachineWorkspace& machineWorkspace = *workspace->m_StateMachineWorkspaces[0];
    EXPECT_EQ(machineWorkspace.m_ClipSlotCount, 5u);
    const BlendTreeWorkspaceSet& set = *machineWorkspace.m_BlendTreeSet;
    ASSERT_EQ(set.m_MotionSetCount, 2u);
    // Five leaves are numbered 0 to 4, so the checks on leaf 4 show that the initial clip index of
    // -1 and speed of 1 reach the end of the array. Zeroed memory would give 0 for both.
    EXPECT_EQ(set.m_Outputs[1]->m_Capacity, 5u);
    EXPECT_EQ(set.m_Outputs[1]->m_Leaves[4].m_ClipIndex, -1);
    EXPECT_EQ(set.m_Outputs[1]->m_Leaves[4].m_Speed, 1.0f);
    // Motion set 0 gets room for five nodes although the five-node tree sits in motion set 1: the
    // sets are sized alike, for the largest tree.
    EXPECT_EQ(set.m_Workspaces[0]->m_NodeCount, 5u);
    EXPECT_EQ(workspace->m_StateMachineOutputs[0]->m_CurrentStateMessage, uint32_t(kNoStateMessage));
    EXPECT_EQ(workspace->m_StateMachineOutputs[0]->m_NextStateMessage, uint32_t(kNoStateMessage));

    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerEvaluationState(state, allocator);
    DestroyControllerMemory(memory, allocator);
    // Compared before the constant is destroyed, so a leak in one of the three records is told
    // apart from a leak in the constant.
    EXPECT_EQ(allocator.live, constantAllocations);
    DestroyRuntimeControllerConstant(constant, allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(ControllerMemory, EmptyCountsGiveNullArrays)
{
    ArenaAllocator allocator;
    AnimationTest::ControllerDesc desc;
    AnimationTest::StateMachineDesc machineDesc;
    machineDesc.motionSetCount = 0;
    // One machine and no layers, so the zero layer count and the zero motion set count are tested
    // in the same controller.
    desc.stateMachines = {machineDesc};
    ControllerConstant* constant = AnimationTest::BuildController(desc, allocator);
    // The builder gives a machine without states one motion set: take it away.
    constant->m_StateMachineArray[0]->m_MotionSetCount = 0;

    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_LayerCount, 0u);
    // The arrays of the memory record are offset pointers and are asked with IsNull, while those
    // of the evaluation state and the workspace are plain pointers compared with nullptr.
    EXPECT_TRUE(memory->m_LayerWeights.IsNull());
    EXPECT_TRUE(memory->m_StateMachineMemory[0]->m_MotionSetAutoWeightArray.IsNull());
    ControllerEvaluationState* state = CreateControllerEvaluationState(*constant, allocator);
    EXPECT_EQ(state->m_GotoStateInfos, nullptr);
    ControllerWorkspace* workspace = CreateControllerWorkspace(*constant, allocator);
    EXPECT_EQ(workspace->m_TriggerResetFlags, nullptr);
    EXPECT_EQ(workspace->m_MotionSetWeights, nullptr);
    const StateMachineWorkspace& machine = *workspace->m_StateMachineWorkspaces[0];
    EXPECT_EQ(machine.m_ClipSlotCount, 0u);
    // The set itself still exists when there are no motion sets; just its three arrays are null.
    // Code that walks it must go by the count and not by the set pointer.
    EXPECT_EQ(machine.m_BlendTreeSet->m_MotionSetCount, 0u);
    EXPECT_EQ(machine.m_BlendTreeSet->m_Inputs, nullptr);
    EXPECT_EQ(machine.m_BlendTreeSet->m_Outputs, nullptr);
    EXPECT_EQ(machine.m_BlendTreeSet->m_Workspaces, nullptr);

    // Without trees but with a motion set: empty leaf arrays and null node arrays.
    BlendTreeWorkspaceSet* set = CreateBlendTreeWorkspaceSet(1, 0, 0, allocator);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_Outputs[0]->m_Leaves, nullptr);
    EXPECT_EQ(set->m_Workspaces[0]->m_NodeWeights, nullptr);
    EXPECT_EQ(set->m_Workspaces[0]->m_ChildPairs, nullptr);
    DestroyBlendTreeWorkspaceSet(set, allocator);

    // The destroy functions get records with null arrays here and must cope with them, still
    // bringing the count to zero.
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerEvaluationState(state, allocator);
    DestroyControllerMemory(memory, allocator);
    DestroyRuntimeControllerConstant(constant, allocator);
    EXPECT_EQ(allocator.live, 0);
}

namespace
{
// Owns a block of raw bytes and hands out the first 16-aligned address in it. Rounding up skips at
// most 15 bytes, so with 16 spare ones the full size still fits: an address ending in 8 becomes
// the next one ending in 0, a loss of 8. The bytes start uninitialised, so whatever a test
// compares in them, padding included, must have been written first.
struct AlignedBlock
{
    explicit AlignedBlock(size_t size) : bytes(new uint8_t[size + 16]) {}
    uint8_t* Get()
    {
        return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(bytes.get()) + 15) & ~uintptr_t(15));
    }
    std::unique_ptr<uint8_t[]> bytes;
};

// Compares two machine records bit by bit over one range of fields, then the auto weights by value
// through each record's own pointer. The pointer field stays out of the byte comparison because
// its stored offset depends on where the weights lie relative to it. The range relies on the
// declaration order: a field placed before m_CurrentStateIndex or after m_ResetPlayableGraph would
// not be compared.
void ExpectSameMachine(const StateMachineMemory& a, const StateMachineMemory& b)
{
    // Every field after the auto-weight pointer, the seven bools included.
    const size_t start = offsetof(StateMachineMemory, m_CurrentStateIndex);
    // One byte past the start of the last bool, so that bool is included but the padding after it
    // is not.
    const size_t end = offsetof(StateMachineMemory, m_ResetPlayableGraph) + 1;
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&a) + start,
                          reinterpret_cast<const uint8_t*>(&b) + start, end - start),
              0);
    // A failed ASSERT leaves this helper but not the calling test. Here it keeps the loop from
    // reading past the shorter array.
    ASSERT_EQ(a.m_MotionSetCount, b.m_MotionSetCount);
    for (uint32_t i = 0; i < a.m_MotionSetCount; ++i)
        EXPECT_EQ(a.m_MotionSetAutoWeightArray[i], b.m_MotionSetAutoWeightArray[i]);
}
} // namespace

TEST(ControllerMemory, PackedMemoryKeepsEveryFieldWhereverItIsCopied)
{
    ArenaAllocator allocator;
    ControllerConstant* constant = AnimationTest::BuildController(TwoLayerDesc(), allocator);
    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
    ASSERT_NE(memory, nullptr);
    StateMachineMemory& machine = *memory->m_StateMachineMemory[0].Get();
    machine.m_MotionSetAutoWeightArray[0] = 0.5f;
    machine.m_MotionSetAutoWeightArray[1] = 0.25f;
    // The fields get values that differ from one another and from those set at creation where
    // possible, so a field that is dropped or exchanged with its neighbour shows up in the
    // comparison.
    machine.m_CurrentStateIndex = 2;
    machine.m_NextStateIndex = 1;
    machine.m_ExitStateIndex = 3;
    machine.m_TransitionIndex = 4;
    machine.m_TransitionSourceStateIndex = -1;
    machine.m_TransitionType = 6;
    // Fills twelve floats in a row, from 0.5 up to 11.5, starting at this field. They must stay
    // consecutive in the record: a field of another type put between them would be overwritten
    // with float bits.
    float* times = &machine.m_CurrentStatePreviousTime;
    for (int i = 0; i < 12; ++i)
        times[i] = 0.5f + float(i);
    // Four of the seven bools are set and the others stay false, so a packed copy that shifts the
    // bools or sets them together fails the checks below.
    machine.m_InInterruptedTransition = true;
    machine.m_InDynamicTransition = true;
    machine.m_FixedTransition = true;
    machine.m_ResetPlayableGraph = true;
    memory->m_LayerWeights[1] = 0.125f;
    memory->m_FirstEval = 2;
    memory->m_InPlayback = true;
    ValueArray& values = *memory->m_Values.Get();
    values.m_FloatValues[0] = 3.5f;
    values.m_IntValues[0] = -7;
    values.m_BoolValues[1] = true;

    const size_t size = GetControllerMemoryBlobSize(*memory);
    // Sizes come in steps of 16, which is why the tests for too small a block take off 16 rather
    // than 1.
    EXPECT_EQ(size % 16, 0u);
    // Packing gives one single allocation, so it is released with a plain Deallocate, unlike the
    // record it came from, which goes through DestroyControllerMemory.
    ControllerMemory* packed = PackControllerMemory(*memory, allocator);
    ASSERT_NE(packed, nullptr);
    // The packed block copied byte for byte to another 16-aligned place.
    AlignedBlock copy(size);
    std::memcpy(copy.Get(), packed, size);
    // Freed before the copy is read, so the copy has to stand on its own. The range check on the
    // machine's address below catches a pointer that still leads to the old block.
    allocator.Deallocate(packed);
    // There is no unpacking step: offsets between parts of the block stay right when the block
    // moves as a whole, so the bytes can be used as a record at once.
    const ControllerMemory& unpacked = *reinterpret_cast<const ControllerMemory*>(copy.Get());

    EXPECT_EQ(unpacked.m_FirstEval, 2u);
    EXPECT_TRUE(unpacked.m_InPlayback);
    ASSERT_EQ(unpacked.m_StateMachineCount, 1u);
    const StateMachineMemory& unpackedMachine = *unpacked.m_StateMachineMemory[0].Get();
    EXPECT_GE(reinterpret_cast<const uint8_t*>(&unpackedMachine), copy.Get());
    EXPECT_LT(reinterpret_cast<const uint8_t*>(&unpackedMachine), copy.Get() + size);
    ExpectSameMachine(machine, unpackedMachine);
    EXPECT_TRUE(unpackedMachine.m_InInterruptedTransition && unpackedMachine.m_FixedTransition);
    EXPECT_FALSE(unpackedMachine.m_InTransition || unpackedMachine.m_CleanAfterTransition);
    ASSERT_EQ(unpacked.m_LayerCount, 2u);
    EXPECT_EQ(unpacked.m_LayerWeights[0], 1.0f);
    EXPECT_EQ(unpacked.m_LayerWeights[1], 0.125f);
    const ValueArray& unpackedValues = *unpacked.m_Values.Get();
    ASSERT_EQ(unpackedValues.m_FloatCount, 3u);
    EXPECT_EQ(unpackedValues.m_FloatValues[0], 3.5f);
    EXPECT_EQ(unpackedValues.m_FloatValues[2], -0.5f);
    ASSERT_EQ(unpackedValues.m_IntCount, 1u);
    EXPECT_EQ(unpackedValues.m_IntValues[0], -7);
    ASSERT_EQ(unpackedValues.m_BoolCount, 2u);
    EXPECT_TRUE(unpackedValues.m_BoolValues[1]);

    // Too small a block is refused.
    AlignedBlock small(size);
    // One step of 16 below the needed size gives null instead of a partial blob.
    EXPECT_EQ(WriteControllerMemoryBlob(*memory, small.Get(), size - 16), nullptr);

    DestroyControllerMemory(memory, allocator);
    DestroyRuntimeControllerConstant(constant, allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(ControllerMemory, VectorValuesKeepTheirSixteenByteSlotsWhenPacked)
{
    ArenaAllocator allocator;
    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 2, allocator);
    // Built by hand to hold nothing but values, so no controller constant is needed. The address
    // must be 16-aligned for the record.
    ControllerMemory* memory = new (allocator.Allocate(sizeof(ControllerMemory), 16)) ControllerMemory();
    ValueArray* values = CreateValueArray(*constant, allocator);
    // Uses element 1 because it shows the stride: with 16-byte slots it starts at byte 16, while
    // positions packed tightly as three floats would put it at byte 12 and read back wrong.
    values->m_PositionValues[1] = float3{1, 2, 3};
    memory->m_Values.Set(values);
    ControllerMemory* packed = PackControllerMemory(*memory, allocator);
    ASSERT_NE(packed, nullptr);
    const ValueArray& packedValues = *packed->m_Values.Get();
    ASSERT_EQ(packedValues.m_PositionCount, 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(packedValues.m_PositionValues.Get()) % 16, 0u);
    EXPECT_EQ(packedValues.m_PositionValues[1], (float3{1, 2, 3}));
    allocator.Deallocate(packed);
    // The hand-made record and its values are two allocations.
    DestroyValueArray(values, allocator);
    allocator.Deallocate(memory);
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(ControllerMemory, SwappedBlobReversesEveryWordButTheBools)
{
    ArenaAllocator allocator;
    ControllerConstant* constant = AnimationTest::BuildController(TwoLayerDesc(), allocator);
    ControllerMemory* memory = CreateControllerMemory(*constant, allocator);
    ASSERT_NE(memory, nullptr);
    StateMachineMemory& machine = *memory->m_StateMachineMemory[0].Get();
    // A zero word reads the same in both byte orders, so some fields are made nonzero. The index
    // 3, for example, must turn from 0x00000003 into 0x03000000.
    machine.m_MotionSetAutoWeightArray[1] = 0.25f;
    machine.m_TransitionIndex = 3;
    machine.m_InTransition = true;
    machine.m_ResetPlayableGraph = true;
    memory->m_FirstEval = 1;
    memory->m_InPlayback = true;
    memory->m_Values->m_BoolValues[1] = true;

    const size_t size = GetControllerMemoryBlobSize(*memory);
    AlignedBlock native(size), swapped(size);
    const ControllerMemory* blob = WriteControllerMemoryBlob(*memory, native.Get(), size);
    ASSERT_NE(blob, nullptr);
    ASSERT_TRUE(WriteSwappedControllerMemoryBlob(*memory, swapped.Get(), size));
    // This call is aimed at the block that was just filled, and the loop below still expects the
    // good contents there, so a refused write must not spoil it.
    EXPECT_FALSE(WriteSwappedControllerMemoryBlob(*memory, swapped.Get(), size - 16));

    // The words that hold bools, and the offsets, in the native blob.
    std::vector<std::pair<size_t, size_t>> bools;
    std::vector<size_t> offsets;
    // Turns an address inside the native blob into its byte position, which is also the position
    // in the swapped blob since both have one layout.
    auto offsetOf = [&](const void* at) { return size_t(static_cast<const uint8_t*>(at) - native.Get()); };
    // Pairs of start and length. A bool takes one byte, so reversing its word would move it: 01 00
    // 00 00 would become 00 00 00 01 and the first bool would read false. The length of 4 covers
    // the padding after this single bool.
    bools.push_back({offsetOf(&blob->m_InPlayback), 4});
    const StateMachineMemory& blobMachine = *blob->m_StateMachineMemory[0].Get();
    // Seven bools and one byte of padding fill two words.
    bools.push_back({offsetOf(&blobMachine.m_InInterruptedTransition), 8});
    const ValueArray& values = *blob->m_Values.Get();
    // Rounds the bool count up to whole words: 2 bools give (2 + 3) & ~3 = 4 bytes.
    bools.push_back({offsetOf(values.m_BoolValues.Get()), (values.m_BoolCount + 3) & ~3u});
    // These are the places of the offset fields themselves, not the places they lead to. The
    // machine array is an array of offsets, so its element 0 is listed too. Fields of empty arrays
    // are listed as well, since they take up room all the same. A new offset field in these
    // records belongs in this list.
    for (const void* at : {static_cast<const void*>(&blob->m_StateMachineMemory),
                           static_cast<const void*>(&blob->m_LayerWeights), static_cast<const void*>(&blob->m_Values),
                           static_cast<const void*>(&blob->m_StateMachineMemory[0]),
                           static_cast<const void*>(&blobMachine.m_MotionSetAutoWeightArray),
                           static_cast<const void*>(&values.m_PositionValues),
                           static_cast<const void*>(&values.m_QuaternionValues),
                           static_cast<const void*>(&values.m_ScaleValues),
                           static_cast<const void*>(&values.m_FloatValues),
                           static_cast<const void*>(&values.m_IntValues),
                           static_cast<const void*>(&values.m_BoolValues)})
        offsets.push_back(offsetOf(at));
    // Taken from the type, so the loop follows if the width changes. With 8-byte offsets,
    // reversing two 4-byte words separately would leave the halves in the wrong order.
    constexpr size_t kOffsetSize = sizeof(OffsetPtr<float>);
    // Walks the blob from front to back, stepping by an offset's width or by one word. The step
    // must land exactly on each listed offset for it to be recognised.
    for (size_t at = 0; at < size;)
    {
        if (std::find(offsets.begin(), offsets.end(), at) != offsets.end())
        {
            // An offset is reversed at its own width.
            for (size_t i = 0; i < kOffsetSize; ++i)
                EXPECT_EQ(swapped.Get()[at + i], native.Get()[at + kOffsetSize - 1 - i]) << "offset at " << at;
            at += kOffsetSize;
            continue;
        }
        bool isBool = false;
        for (const auto& [start, length] : bools)
            isBool = isBool || (at >= start && at < start + length);
        // Copied out with memcpy rather than read through a cast pointer, which avoids aliasing
        // trouble with the byte array.
        uint32_t a, b;
        std::memcpy(&a, native.Get() + at, 4);
        std::memcpy(&b, swapped.Get() + at, 4);
        EXPECT_EQ(b, isBool ? a : __builtin_bswap32(a)) << "byte " << at;
        at += 4;
    }
    DestroyControllerMemory(memory, allocator);
    DestroyRuntimeControllerConstant(constant, allocator);
    EXPECT_EQ(allocator.live, 0);
}
