/*
 * Checks that controller constants, the pointer-linked records of layers, state machines, states
 * and blend trees, survive being written to a byte stream and read back. Most tests build or
 * default-construct a constant, write it, then either read it through a plain, byte-swapping or
 * converting reader or compare the bytes at fixed offsets. Old data is imitated by editing names
 * or versions in the type tree beside the bytes, or by local structs that write the older layout.
 * A context carries the allocator for both directions, because writing can also allocate targets
 * for null pointers. Whatever is read lives in that allocator, so it has to outlast the checks.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>
#include "Runtime/Animation/Runtime/ConstantPointerTransfer.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/RuntimeControllerConstant.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"
#include "Runtime/Serialize/StlSerializeTraits.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/LogCapture.h"

using namespace motrix;

namespace
{
// Builds the object in raw memory from the allocator, so its fields start at their defaults. The
// tests neither destroy nor free such an object one by one; its storage belongs to the allocator
// passed in.
template <class T> T* NewIn(memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(T), 16)) T();
}

// Copies the bytes out, since a position in the buffer need not be aligned for a direct load. The
// value comes out in the byte order of the machine, and the position is not checked, so callers
// test the stream size first.
uint32_t U32At(const dynamic_array<uint8_t>& bytes, size_t position)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + position, 4);
    return value;
}

float F32At(const dynamic_array<uint8_t>& bytes, size_t position)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + position, 4);
    return value;
}

// The first node named `name` below the root.
size_t FindNode(const TypeTree& tree, const char* name)
{
    // Starts at 1 because node 0 is the root.
    for (size_t i = 1; i < tree.GetNodeCount(); ++i)
        if (std::strcmp(tree.GetName(i), name) == 0)
            return i;
    // Records a failure without ending the test, so the caller carries on with 0, which is the
    // root's index.
    ADD_FAILURE() << "no node " << name;
    return 0;
}

// A constant of the fixture's game controller, read back from its written bytes by `mode`: 0 the
// plain reader, 1 the swapped reader (of swapped bytes), 2 the converting reader.
// The writer gives null pointers of the source targets from `sourceAllocator`.
ControllerConstant* ReadBack(ControllerConstant& source, memory::Allocator& sourceAllocator,
                             memory::ChainedAllocator& allocator, int mode)
{
    // Writing uses the source's own allocator, because targets created for null pointers become
    // part of the source and have to live as long as it does.
    BlobTransferContext writeContext{&sourceAllocator};
    dynamic_array<uint8_t> bytes = BlobTest::Write(source, writeContext);
    TypeTree tree(kMemTest);
    // Modes 1 and 2 need the tree: one to swap each value by its width, the other to match stored
    // fields with current ones. Mode 0 relies on the layout alone.
    TransferTest::GenerateTypeTree(source, tree);
    BlobTransferContext context{&allocator};
    ControllerConstant* read = NewIn<ControllerConstant>(allocator);
    // Starts as true so that a reader which never reports its result fails the check below.
    bool outOfBounds = true;
    size_t end = 0;
    if (mode == 0)
        end = BlobTest::Read(*read, bytes, context, false, &outOfBounds);
    else if (mode == 1)
        end = BlobTest::Read(*read, BlobTest::Swapped(tree, bytes), context, true, &outOfBounds);
    else
        end = BlobTest::ReadConverting(*read, tree, bytes, context, false, &outOfBounds);
    // These checks are EXPECT and not ASSERT because a fatal assertion can only be used in a
    // function that returns void.
    EXPECT_FALSE(outOfBounds);
    // The converting reader ends after the last value it read, before the final padding.
    EXPECT_EQ((end + 3) & ~size_t(3), bytes.size());
    EXPECT_FALSE(context.allocationFailed);
    return read;
}
} // namespace

TEST(ControllerConstant, GameControllerReadsBackThroughEveryReader)
{
    AnimationTest::ArenaAllocator heap;
    ControllerConstant* source = AnimationTest::BuildController(AnimationTest::GameControllerDesc(), heap);
    // One source serves all three modes, and each pass writes it anew and reads into its own
    // allocator, so no pass sees results of another.
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        memory::ChainedAllocator allocator;
        const ControllerConstant* read = ReadBack(*source, heap, allocator, mode);
        // Counts are checked with ASSERT before the array behind them is indexed, so a wrong count
        // ends the test instead of leading to a read past the array.
        ASSERT_EQ(read->m_LayerCount, 1u);
        EXPECT_EQ(read->m_LayerArray[0]->m_DefaultWeight, 1.0f);
        EXPECT_EQ(read->m_LayerArray[0]->m_BodyMask, HumanPoseMask::Full());
        ASSERT_EQ(read->m_StateMachineCount, 1u);
        const StateMachineConstant& machine = *read->m_StateMachineArray[0].Get();
        ASSERT_EQ(machine.m_StateConstantCount, 3u);
        EXPECT_EQ(machine.m_MotionSetCount, 1u);
        const StateConstant& locomotion = *machine.m_StateConstantArray[1].Get();
        EXPECT_EQ(locomotion.m_NameID, AnimationTest::NameID("Locomotion"));
        EXPECT_TRUE(locomotion.m_Loop);
        // The index array runs per motion set and its entry picks a tree within the state: here
        // entry 0 holds 0, so the tree examined next is the state's first.
        ASSERT_EQ(locomotion.m_BlendTreeConstantIndexCount, 1u);
        EXPECT_EQ(locomotion.m_BlendTreeConstantIndexArray[0], 0);
        const BlendTreeConstant& tree = *locomotion.m_BlendTreeConstantArray[0].Get();
        // Four nodes are the root and its three children, which is why the root has three
        // thresholds and the last leaf is node 3.
        ASSERT_EQ(tree.m_NodeCount, 4u);
        const BlendTreeNodeConstant& root = *tree.m_NodeArray[0].Get();
        EXPECT_EQ(root.m_BlendEventID, AnimationTest::NameID("Speed"));
        ASSERT_EQ(root.m_Blend1dData->m_ChildThresholdCount, 3u);
        EXPECT_EQ(root.m_Blend1dData->m_ChildThresholdArray[1], 0.5f);
        EXPECT_EQ(tree.m_NodeArray[3]->m_ClipID, 3u);
        const TransitionConstant& toIdle = *locomotion.m_TransitionConstantArray[0].Get();
        EXPECT_EQ(toIdle.m_DestinationState, 0u);
        ASSERT_EQ(toIdle.m_ConditionConstantCount, 1u);
        EXPECT_EQ(toIdle.m_ConditionConstantArray[0]->m_ConditionMode, uint32_t(kConditionLess));
        EXPECT_EQ(toIdle.m_ConditionConstantArray[0]->m_EventThreshold, 0.1f);
        ASSERT_EQ(machine.m_AnyStateTransitionConstantCount, 1u);
        EXPECT_EQ(machine.m_AnyStateTransitionConstantArray[0]->m_DestinationState, 2u);
        ASSERT_EQ(read->m_Values->m_Count, 4u);
        EXPECT_EQ(read->m_Values->m_ValueArray[2].m_Type, uint32_t(kTriggerType));
        ASSERT_EQ(read->m_DefaultValues->m_BoolCount, 2u);
        EXPECT_TRUE(read->m_DefaultValues->m_BoolValues[0]);
    }
    // The source goes back to the allocator it was built from; the constants read back belong to
    // the allocator of their own pass.
    DestroyRuntimeControllerConstant(source, heap);
}

TEST(ControllerConstant, WithoutLayersWritesSizeZeroAndReadsBackANullArray)
{
    memory::ChainedAllocator allocator;
    // The same context serves the write, which hands out targets for null pointers, and the read,
    // which allocates what it loads.
    BlobTransferContext context{&allocator};
    ControllerConstant* empty = NewIn<ControllerConstant>(allocator);
    dynamic_array<uint8_t> bytes = BlobTest::Write(*empty, context);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(U32At(bytes, 0), 0u);
    EXPECT_EQ(U32At(bytes, 4), 0u);
    ControllerConstant* read = NewIn<ControllerConstant>(allocator);
    // Reading into a second, fresh constant keeps the targets that the write gave to the first one
    // out of the checks.
    BlobTest::Read(*read, bytes, context, false);
    EXPECT_EQ(read->m_LayerCount, 0u);
    EXPECT_TRUE(read->m_LayerArray.IsNull());
    EXPECT_TRUE(read->m_StateMachineArray.IsNull());
    // The writer gave the null parameter table and defaults empty targets.
    ASSERT_NE(read->m_Values.Get(), nullptr);
    EXPECT_EQ(read->m_Values->m_Count, 0u);
}

TEST(ControllerConstant, NullSlotsAreWrittenAsDefaultConstants)
{
    // An array of one slot whose pointer is null. The writer cannot leave the element out, since
    // the count already promises it, so the stream must carry a full default transition.
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    StateMachineConstant* machine = NewIn<StateMachineConstant>(allocator);
    auto* slots = static_cast<OffsetPtr<TransitionConstant>*>(
        allocator.Allocate(sizeof(OffsetPtr<TransitionConstant>), alignof(OffsetPtr<TransitionConstant>)));
    // The allocator returns raw memory, so the slot has to be constructed before it can count as a
    // null pointer.
    new (slots) OffsetPtr<TransitionConstant>();
    machine->m_AnyStateTransitionConstantCount = 1;
    machine->m_AnyStateTransitionConstantArray.Set(slots);
    dynamic_array<uint8_t> bytes = BlobTest::Write(*machine, context);
    // State count 0, any-state count 1, then the transition: no conditions, four ids, duration,
    // offset, exit time 0.9, the two bools with padding, the interruption source, ordered true.
    ASSERT_EQ(bytes.size(), 4u + 4u + 44u + 4u + 8u);
    EXPECT_EQ(U32At(bytes, 4), 1u);
    const size_t t = 8;
    EXPECT_EQ(U32At(bytes, t), 0u);
    // Words 1 to 6 are the four ids, the duration and the offset, at bytes 12 to 35 of the stream.
    // All are zero by default, which leaves the exit time at t + 28 as the first value that is
    // not.
    for (size_t field = 1; field <= 6; ++field)
        EXPECT_EQ(U32At(bytes, t + 4 * field), 0u) << field;
    EXPECT_EQ(F32At(bytes, t + 28), 0.9f);
    EXPECT_EQ(U32At(bytes, t + 32), 0u);
    EXPECT_EQ(U32At(bytes, t + 36), 0u);
    // Only the first byte of this word is the bool; the next one is padding and must be written as
    // zero so that equal constants give equal bytes.
    EXPECT_EQ(bytes[t + 40], 1);
    EXPECT_EQ(bytes[t + 41], 0);

    StateMachineConstant* read = NewIn<StateMachineConstant>(allocator);
    BlobTest::Read(*read, bytes, context, false);
    // Reading back shows that the null slot has become a real transition: the count stays 1 and
    // the pointer leads to the defaults.
    ASSERT_EQ(read->m_AnyStateTransitionConstantCount, 1u);
    const TransitionConstant& transition = *read->m_AnyStateTransitionConstantArray[0].Get();
    EXPECT_EQ(transition.m_ExitTime, 0.9f);
    EXPECT_TRUE(transition.m_OrderedInterruption);
    EXPECT_FALSE(transition.m_HasExitTime);
    EXPECT_EQ(transition.m_InterruptionSource, 0);
    EXPECT_EQ(transition.m_ConditionConstantCount, 0u);
}

TEST(ControllerConstant, LayerStreamPadsItsTwoBoolsToFour)
{
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    LayerConstant* layer = NewIn<LayerConstant>(allocator);
    // Three values that differ from zero mark where the fields land: the weight fills bytes 32 to
    // 35, the two bools take one byte each, and two zero bytes complete the 40.
    layer->m_DefaultWeight = 0.5f;
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = true;
    dynamic_array<uint8_t> bytes = BlobTest::Write(*layer, context);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(F32At(bytes, 32), 0.5f);
    EXPECT_EQ(bytes[36], 1);
    EXPECT_EQ(bytes[37], 1);
    EXPECT_EQ(bytes[38], 0);
    EXPECT_EQ(bytes[39], 0);
}

TEST(ControllerConstant, DestinationCodes)
{
    // One number encodes either a state or a selector. 30002 stands for selector 2 while 29999 is
    // still a state, so the ranges must not overlap, and the code for no destination must belong
    // to neither.
    EXPECT_TRUE(IsSelectorDestination(30002));
    EXPECT_EQ(SelectorIndexOfDestination(30002), 2u);
    EXPECT_FALSE(IsStateDestination(30002));
    EXPECT_TRUE(IsStateDestination(29999));
    EXPECT_FALSE(IsSelectorDestination(29999));
    EXPECT_FALSE(IsSelectorDestination(kNoDestinationState));
    EXPECT_FALSE(IsStateDestination(kNoDestinationState));
}

TEST(ControllerConstant, FormerFieldNamesAreRead)
{
    // The old names have to be registered before the converting read, which looks up stored fields
    // by name.
    RegisterControllerConstantFieldRenames();
    AnimationTest::ArenaAllocator heap;
    ControllerConstant* source = AnimationTest::BuildController(AnimationTest::GameControllerDesc(), heap);
    // A value set by hand before writing, so that finding 77 later proves the id came from the
    // stream and was not left at a default.
    source->m_StateMachineArray[0]->m_StateConstantArray[1]->m_PathID = 77;
    BlobTransferContext writeContext{&heap};
    dynamic_array<uint8_t> bytes = BlobTest::Write(*source, writeContext);
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(*source, tree);
    // Only the tree is edited; the bytes stay as written. The result looks like data stored when
    // the fields had their former names.
    tree.SetName(FindNode(tree, "m_LayerArray"), "m_HumanLayerArray");
    // Goes through every node, where FindNode would stop at the first match, so no field with this
    // name keeps its current one.
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (std::strcmp(tree.GetName(i), "m_PathID") == 0)
            tree.SetName(i, "m_ID");

    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    ControllerConstant* read = NewIn<ControllerConstant>(allocator);
    BlobTest::ReadConverting(*read, tree, bytes, context, false);
    // Had the old name not been matched, the layers would have stayed at the default count of 0
    // with a null array.
    ASSERT_EQ(read->m_LayerCount, 1u);
    ASSERT_NE(read->m_LayerArray.Get(), nullptr);
    EXPECT_EQ(read->m_LayerArray[0]->m_DefaultWeight, 1.0f);
    EXPECT_EQ(read->m_StateMachineArray[0]->m_StateConstantArray[1]->m_PathID, 77u);
    EXPECT_EQ(read->m_StateMachineArray[0]->m_StateConstantArray[0]->m_PathID,
              AnimationTest::NameID("Base Layer.Idle"));
    DestroyRuntimeControllerConstant(source, heap);
}

TEST(ControllerConstant, StateOfVersionOneDropsItsCycleOffset)
{
    // The bytes are the same in each pass and only the version at the root of the tree changes, so
    // any difference in the result comes from the conversion.
    for (int16_t version : {1, 2, 3})
    {
        SCOPED_TRACE(version);
        memory::ChainedAllocator allocator;
        BlobTransferContext context{&allocator};
        StateConstant* state = NewIn<StateConstant>(allocator);
        state->m_CycleOffset = 0.25f;
        dynamic_array<uint8_t> bytes = BlobTest::Write(*state, context);
        TypeTree tree(kMemTest);
        TransferTest::GenerateTypeTree(*state, tree);
        // Pins the version that states are written with now. A change to the stored layout that
        // raises it shows up here first.
        EXPECT_EQ(tree.GetNode(0).m_Version, 3);
        tree.GetNode(0).m_Version = version;
        StateConstant* read = NewIn<StateConstant>(allocator);
        BlobTest::ReadConverting(*read, tree, bytes, context, false);
        // 0.25 has an exact binary form, so plain equality is enough. Version 1 gives 0 although
        // the stream holds 0.25; versions 2 and 3 keep it.
        EXPECT_EQ(read->m_CycleOffset, version == 1 ? 0.0f : 0.25f);
    }
}

namespace
{
struct LeafInfos
{
    uint32_t m_Count = 0;
    OffsetPtr<LeafInfoConstant> m_Data;
};

// A state as data of version 2 held it: its fields, then the leaf infos.
struct StoredStateWithLeafInfos
{
    // Both pointers are borrowed from the caller's allocator and must be set before a transfer,
    // which follows them unchecked.
    StateConstant* state = nullptr;
    LeafInfos* infos = nullptr;
    // Carries the name of the real state type, so the root of the generated tree looks like that
    // of a stored state.
    static const char* GetTypeString() { return "StateConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Calls the state's own transfer directly, without a field name, so its fields sit
        // straight under the root and the extra array follows them on the same level.
        state->Transfer(transfer);
        TransferConstantArray(transfer, infos->m_Count, infos->m_Data, "m_LeafInfoArray");
    }
};

// The ids are copied into the allocator because the vector is gone once the call returns. An id at
// position p of the list stands for clip index offset + p.
void SetIDs(LeafInfoConstant& info, std::vector<uint32_t> ids, uint32_t offset, memory::Allocator& allocator)
{
    auto* array = static_cast<uint32_t*>(allocator.Allocate(4 * ids.size(), 4));
    std::copy(ids.begin(), ids.end(), array);
    info.m_IDCount = uint32_t(ids.size());
    info.m_IDArray.Set(array);
    info.m_IndexOffset = offset;
}
} // namespace

TEST(ControllerConstant, LeafInfosOfVersionTwoTurnClipIdsIntoClipIndices)
{
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    AnimationTest::BlendTreeDesc desc = AnimationTest::Blend1dTree("Speed", {0.0f, 1.0f, 2.0f}, 9);
    // The leaves now hold clips 9, 7 and 5 in nodes 1 to 3: one id listed twice below, one listed
    // once, and one not listed.
    desc.nodes[2].clip = 7;
    desc.nodes[3].clip = 5;
    StoredStateWithLeafInfos stored;
    stored.state = NewIn<StateConstant>(allocator);
    auto* slot = static_cast<OffsetPtr<BlendTreeConstant>*>(
        allocator.Allocate(sizeof(OffsetPtr<BlendTreeConstant>), alignof(OffsetPtr<BlendTreeConstant>)));
    new (slot) OffsetPtr<BlendTreeConstant>();
    slot->Set(AnimationTest::BuildBlendTree(desc, {}, allocator));
    stored.state->m_BlendTreeCount = 1;
    stored.state->m_BlendTreeConstantArray.Set(slot);
    stored.infos = NewIn<LeafInfos>(allocator);
    auto* entries = static_cast<LeafInfoConstant*>(allocator.Allocate(2 * sizeof(LeafInfoConstant), 4));
    new (entries) LeafInfoConstant[2];
    // In this entry 7 is at position 0 and becomes 4 + 0 = 4, while 9 is at position 1 and would
    // become 5. The next entry also lists 9, at 10 + 0 = 10, and the later match wins.
    SetIDs(entries[0], {7, 9}, 4, allocator);
    SetIDs(entries[1], {9}, 10, allocator);
    stored.infos->m_Count = 2;
    stored.infos->m_Data.Set(entries);

    dynamic_array<uint8_t> bytes = BlobTest::Write(stored, context);
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(stored, tree);
    // The tree was generated with the current version, so it has to be set back for the reader to
    // apply the leaf infos.
    tree.GetNode(0).m_Version = 2;
    StateConstant* read = NewIn<StateConstant>(allocator);
    BlobTest::ReadConverting(*read, tree, bytes, context, false);
    ASSERT_EQ(read->m_BlendTreeCount, 1u);
    const BlendTreeConstant& readTree = *read->m_BlendTreeConstantArray[0].Get();
    ASSERT_EQ(readTree.m_NodeCount, 4u);
    // The root has no clip, and that marker must come through the id conversion unchanged.
    EXPECT_EQ(readTree.m_NodeArray[0]->m_ClipID, kNoClip);
    EXPECT_EQ(readTree.m_NodeArray[1]->m_ClipID, 10u); // 9: the last match
    EXPECT_EQ(readTree.m_NodeArray[2]->m_ClipID, 4u);  // 7
    EXPECT_EQ(readTree.m_NodeArray[3]->m_ClipID, 5u);  // no match

    // Stored as version 3 the same ids stay.
    tree.GetNode(0).m_Version = 3;
    StateConstant* current = NewIn<StateConstant>(allocator);
    BlobTest::ReadConverting(*current, tree, bytes, context, false);
    EXPECT_EQ(current->m_BlendTreeConstantArray[0]->m_NodeArray[1]->m_ClipID, 9u);
}

namespace
{
// A blend tree node as version 1 stored it: the 1D thresholds in the node, no data pointers.
struct StoredNodeVersionOne
{
    uint32_t m_BlendType = 0;
    uint32_t m_BlendEventID = 5;
    uint32_t m_BlendEventYID = kNoBlendEvent;
    // Holds as many entries as the threshold list below; the test expects the length of each to
    // arrive separately, as the child count and as the threshold count.
    std::vector<uint32_t> m_ChildIndices{1, 2, 3};
    std::vector<float> m_ChildThresholdArray{0.0f, 0.5f, 1.0f};
    uint32_t m_ClipID = kNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    // The names link these values to the fields of the current node. The thresholds sit directly
    // in the node here, whereas the current type keeps them behind a pointer to its 1D data.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        transfer.Transfer(m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(m_ChildThresholdArray, "m_ChildThresholdArray");
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        // The bool takes a single byte, so the padding after it brings the stream back to a
        // multiple of four.
        transfer.Align();
    }
};
} // namespace

TEST(ControllerConstant, NodeOfVersionOneTakesItsThresholdsAsOneDimensionalData)
{
    StoredNodeVersionOne stored;
    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(stored, tree);
    // The struct declares no version, and its tree therefore reports 1, which is just what the old
    // layout needs.
    EXPECT_EQ(tree.GetNode(0).m_Version, 1);
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    BlendTreeNodeConstant* node = NewIn<BlendTreeNodeConstant>(allocator);
    BlobTest::ReadConverting(*node, tree, bytes, context, false);
    EXPECT_EQ(node->m_BlendEventID, 5u);
    ASSERT_EQ(node->m_ChildCount, 3u);
    // The stored node has no 1D block, so the reader must have allocated one to hold the
    // thresholds. The 2D pointer stays null because nothing stored belongs there.
    ASSERT_NE(node->m_Blend1dData.Get(), nullptr);
    ASSERT_EQ(node->m_Blend1dData->m_ChildThresholdCount, 3u);
    EXPECT_EQ(node->m_Blend1dData->m_ChildThresholdArray[0], 0.0f);
    EXPECT_EQ(node->m_Blend1dData->m_ChildThresholdArray[1], 0.5f);
    EXPECT_EQ(node->m_Blend1dData->m_ChildThresholdArray[2], 1.0f);
    EXPECT_TRUE(node->m_Blend2dData.IsNull());
}

TEST(ControllerConstant, NodeTypeTreeAndLeafStream)
{
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    BlendTreeNodeConstant* leaf = NewIn<BlendTreeNodeConstant>(allocator);
    // The one value set here, so that finding 3 at its offset confirms the size of everything
    // before it.
    leaf->m_ClipID = 3;
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(*leaf, tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    dynamic_array<uint8_t> bytes = BlobTest::Write(*leaf, context);
    // Three ids, no children, the three data blocks empty (1D count, five 2D counts, direct
    // count and flag with 3 padding bytes), clip, duration, cycle offset, mirror and padding.
    ASSERT_EQ(bytes.size(), 12u + 4u + 4u + 20u + 8u + 12u + 4u);
    EXPECT_EQ(U32At(bytes, 40), 0u);
    EXPECT_EQ(U32At(bytes, 44), 0u);
    EXPECT_EQ(U32At(bytes, 48), 3u);
}

TEST(ControllerConstant, TwoDimensionalNodeOfThreeChildrenHasNinePairs)
{
    AnimationTest::ArenaAllocator heap;
    const AnimationTest::BlendTreeDesc desc = AnimationTest::Blend2dTree(
        kBlend2dFreeformCartesian, "X", "Y", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)});
    BlendTreeConstant* tree = AnimationTest::BuildBlendTree(desc, {}, heap);
    BlobTransferContext writeContext{&heap};
    dynamic_array<uint8_t> bytes = BlobTest::Write(*tree, writeContext);
    memory::ChainedAllocator allocator;
    BlobTransferContext context{&allocator};
    BlendTreeConstant* read = NewIn<BlendTreeConstant>(allocator);
    BlobTest::Read(*read, bytes, context, false);
    const Blend2dDataConstant& data = *read->m_NodeArray[0]->m_Blend2dData.Get();
    EXPECT_EQ(data.m_ChildPositionCount, 3u);
    // Pairs are stored for each ordered combination of children, a child with itself included, so
    // three children need 3 x 3 = 9 entries, while neighbour lists come one per child.
    EXPECT_EQ(data.m_ChildPairVectorCount, 9u);
    EXPECT_EQ(data.m_ChildPairAvgMagInvCount, 9u);
    EXPECT_EQ(data.m_ChildNeighborListCount, 3u);
    // Pair (1, 2) at 3 x 2 + 1: from child 1 to child 2.
    EXPECT_EQ(data.m_ChildPairVectorArray[7], Vector2f(-1, 1));
    EXPECT_EQ(data.m_ChildPairAvgMagInvArray[7], 0.5f);
    DestroyBlendTreeConstant(tree, heap);
}

// A stored count that the remaining bytes cannot hold is refused before anything is allocated for
// it (every state takes at least 52 stream bytes).
TEST(ControllerConstant, CountsBeyondTheRemainingBytesAllocateNothing)
{
    struct Case
    {
        const char* name;
        uint32_t count;
        size_t followingBytes;
    };
    // In the first case 1000 is below the 2000 bytes left, but 1000 states need at least 52000. In
    // the second, the count times 52 does not fit in 32 bits, so a check with a 32-bit product
    // could wrap and let it pass.
    for (const Case& c :
         {Case{"states fit as bytes but not as states", 1000, 2000}, Case{"huge count", 0x7FFFFFFF, 64}})
    {
        SCOPED_TRACE(c.name);
        dynamic_array<uint8_t> bytes(kMemTest);
        bytes.resize_initialized(4 + c.followingBytes, 0);
        std::memcpy(bytes.data(), &c.count, 4);
        for (bool swapped : {false, true})
        {
            AnimationTest::CountingAllocator counting;
            BlobTransferContext context{&counting};
            // Lives on the stack, so the counting allocator sees only what the reader itself
            // requests.
            StateMachineConstant machine;
            dynamic_array<uint8_t> input(bytes);
            if (swapped)
                std::reverse(input.begin(), input.begin() + 4);
            LogCapture log;
            bool outOfBounds = false;
            BlobTest::Read(machine, input, context, swapped, &outOfBounds);
            EXPECT_TRUE(outOfBounds);
            EXPECT_EQ(counting.live, 0);
            EXPECT_EQ(machine.m_StateConstantCount, 0u);
            EXPECT_TRUE(machine.m_StateConstantArray.IsNull());
        }
    }
}

TEST(ControllerConstant, ReadValuesThatSizeRecordsOrIndexTreesAreBroughtInRange)
{
    AnimationTest::ArenaAllocator heap;
    ControllerConstant* source = AnimationTest::BuildController(AnimationTest::GameControllerDesc(), heap);
    StateMachineConstant& machine = *source->m_StateMachineArray[0].Get();
    // Each value breaks one limit: a motion set count far above the single layer, a default state
    // of 3 where only 0 to 2 exist, an index of 1 into a list of one tree, and a negative index
    // other than -1.
    machine.m_MotionSetCount = 1000000000;
    machine.m_DefaultState = 3;
    machine.m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[0] = 1;
    machine.m_StateConstantArray[2]->m_BlendTreeConstantIndexArray[0] = -2;
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        // A new capture for each mode, so every reader has to report the corrections itself.
        LogCapture log;
        memory::ChainedAllocator allocator;
        const ControllerConstant* read = ReadBack(*source, heap, allocator, mode);
        const StateMachineConstant& readMachine = *read->m_StateMachineArray[0].Get();
        EXPECT_EQ(readMachine.m_MotionSetCount, 1u);
        EXPECT_EQ(readMachine.m_DefaultState, 0u);
        // The untouched state keeps its index 0, which shows that only entries outside the range
        // are reset. Both 1 and -2 end as -1, and a single message counts the two.
        EXPECT_EQ(readMachine.m_StateConstantArray[0]->m_BlendTreeConstantIndexArray[0], 0);
        EXPECT_EQ(readMachine.m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[0], -1);
        EXPECT_EQ(readMachine.m_StateConstantArray[2]->m_BlendTreeConstantIndexArray[0], -1);
        EXPECT_TRUE(log.Contains(
            "Controller constant: state machine 0 claims 1000000000 motion sets for 1 layers; it keeps 1"));
        EXPECT_TRUE(log.Contains(
            "Controller constant: default state 3 of state machine 0 lies outside its 3 states; set to 0"));
        EXPECT_TRUE(log.Contains("Controller constant: 2 blend tree indices of state machine 0 name no tree "
                                 "of their state; set to -1"));
    }
    DestroyRuntimeControllerConstant(source, heap);
}

// The seeds of the controller constant fuzz target (written to the folder that
// SKARROW_WRITE_CONTROLLER_FUZZ_SEEDS names): the mode byte, then the stream that mode reads.
TEST(ControllerConstant, TheWritersOutputReadsBackInEveryModeOfTheFuzzTarget)
{
    // With the variable unset or empty the test only checks the reads and writes no files.
    const char* folder = std::getenv("SKARROW_WRITE_CONTROLLER_FUZZ_SEEDS");
    AnimationTest::ControllerDesc blend = AnimationTest::GameControllerDesc();
    // Both trees below blend by this parameter, so the controller has to declare it.
    blend.parameters.push_back({"Y", kFloatType, 0.0f});
    blend.stateMachines[0].states[1].trees = {AnimationTest::Blend2dTree(
        kBlend2dFreeformDirectional, "Speed", "Y", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)})};
    // Together with the 1D tree of the other source, the 2D and direct trees let the streams cover
    // all three kinds of blend data.
    blend.stateMachines[0].states[2].trees = {AnimationTest::DirectTree({"Speed", "Y"}, true)};
    struct Source
    {
        const char* name;
        AnimationTest::ControllerDesc desc;
    };
    for (const Source& source : {Source{"game", AnimationTest::GameControllerDesc()}, Source{"blend", blend}})
    {
        AnimationTest::ArenaAllocator heap;
        ControllerConstant* constant = AnimationTest::BuildController(source.desc, heap);
        BlobTransferContext context{&heap};
        const dynamic_array<uint8_t> bytes = BlobTest::Write(*constant, context);
        TypeTree tree(kMemTest);
        TransferTest::GenerateTypeTree(*constant, tree);
        const dynamic_array<uint8_t> swapped = BlobTest::Swapped(tree, bytes);
        // The low two bits choose the reader and the bits above them a stored version: 6 is 2 + 4
        // x 1 and reads as version 1, 10 is 2 + 4 x 2 and reads as version 2. Plain 2 leaves the
        // versions as generated.
        for (int mode : {0, 1, 2, 6, 10})
        {
            SCOPED_TRACE(testing::Message() << source.name << " " << mode);
            memory::ChainedAllocator allocator;
            BlobTransferContext readContext{&allocator};
            ControllerConstant* read = NewIn<ControllerConstant>(allocator);
            LogCapture log;
            const dynamic_array<uint8_t>& input = mode == 1 ? swapped : bytes;
            if (mode >= 2)
            {
                TypeTree stored(kMemTest);
                // An empty constant is enough here, because the tree describes the layout of the
                // types and not the number of elements.
                TransferTest::GenerateTypeTree(*read, stored);
                // Versions are kept per node, so each state and blend tree node in the tree is
                // changed. For version 2 that alters only the states, since blend tree nodes
                // already carry 2.
                for (size_t i = 0; mode != 2 && i < stored.GetNodeCount(); ++i)
                    if (std::strcmp(stored.GetTypeName(i), "StateConstant") == 0 ||
                        std::strcmp(stored.GetTypeName(i), "BlendTreeNodeConstant") == 0)
                        stored.GetNode(i).m_Version = int16_t(mode >> 2);
                BlobTest::ReadConverting(*read, stored, input, readContext, false);
            }
            else
                BlobTest::Read(*read, input, readContext, mode == 1);
            // The streamed message is evaluated only when the check fails, so the first entry is
            // never taken from an empty list.
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
            EXPECT_FALSE(readContext.allocationFailed);
            ASSERT_EQ(read->m_StateMachineCount, 1u);
            EXPECT_EQ(read->m_StateMachineArray[0]->m_StateConstantCount, 3u);
            if (folder != nullptr && *folder != 0)
            {
                // The name joins source and mode, for example game-mode6.bin, so the ten files do
                // not overwrite each other.
                const std::string path =
                    std::string(folder) + "/" + source.name + "-mode" + std::to_string(mode) + ".bin";
                FILE* file = std::fopen(path.c_str(), "wb");
                ASSERT_NE(file, nullptr) << path;
                const uint8_t modeByte = uint8_t(mode);
                std::fwrite(&modeByte, 1, 1, file);
                // Writes the very bytes that were just read, which for mode 1 are the swapped
                // ones, so a seed replays the same read.
                std::fwrite(input.data(), 1, input.size(), file);
                std::fclose(file);
            }
        }
        DestroyRuntimeControllerConstant(constant, heap);
    }
}
