/*
 * Builds and frees the mutable data an animator needs to run a controller constant, and packs
 * controller memory into one relocatable block, optionally in the opposite byte order. Creation
 * and packing both collect a MemoryParts and walk LayOutMemory twice, first without a base to get
 * the size, then over the real block, so both walks must place the same parts in the same order.
 * Workspaces are instead trees of separate allocations, sized from the constant. A creator that
 * fails partway frees what it made and returns null. Each object must be destroyed with the
 * allocator that created it.
 */
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/DynamicArray.h"

namespace motrix
{
namespace
{
// Raises the alignment to at least 4 and constructs the record in place, so its member defaults
// apply. The destroy functions release the memory without running a destructor, so a record type
// must not need one.
template <class T> T* NewRecord(memory::Allocator& allocator, size_t alignment = alignof(T))
{
    void* block = allocator.Allocate(sizeof(T), alignment < 4 ? 4 : alignment);
    return block == nullptr ? nullptr : new (block) T();
}

// `count` zeroed elements, null for 0; `failed` is set when a non-empty array cannot be made.
template <class T> T* NewZeroedArray(memory::Allocator& allocator, size_t count, bool& failed)
{
    // A null result for 0 elements is no failure, so callers have to test `failed` and not the
    // pointer.
    if (count == 0)
        return nullptr;
    // The division guards the multiplication: a count whose byte size wrapped around would
    // otherwise get a small block and be written past its end.
    void* block = count <= SIZE_MAX / sizeof(T)
                      ? allocator.Allocate(count * sizeof(T), alignof(T) < 4 ? 4 : alignof(T))
                      : nullptr;
    if (block == nullptr)
    {
        // The flag is set here but not cleared on success, so several calls can share one flag and
        // be checked once at the end.
        failed = true;
        return nullptr;
    }
    // Elements are zero bytes, not constructed objects. A type whose defaults are not zero has to
    // be constructed afterwards, as CreateBlendTreeOutput does.
    std::memset(block, 0, count * sizeof(T));
    return static_cast<T*>(block);
}

// Bools and triggers count alike when CreateControllerWorkspace sizes the trigger reset flags.
bool IsBoolValue(uint32_t type)
{
    return type == kBoolType || type == kTriggerType;
}
} // namespace

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant,
                                             memory::Allocator& allocator)
{
    // One block: the record, then its auto weights.
    const size_t weights = size_t(constant.m_MotionSetCount) * sizeof(float);
    // For 3 motion sets this is the record plus 12 bytes. Sharing one block keeps the weights
    // within reach of the record's offset pointer and lets a single Deallocate free both.
    void* block = allocator.Allocate(sizeof(StateMachineMemory) + weights, alignof(StateMachineMemory));
    if (block == nullptr)
        return nullptr;
    StateMachineMemory* memory = new (block) StateMachineMemory();
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    if (weights != 0)
    {
        // The weights begin right behind the record. A struct's size is a multiple of its
        // alignment, and this one holds 32-bit fields, so the address suits floats.
        float* array = reinterpret_cast<float*>(memory + 1);
        std::memset(array, 0, weights);
        memory->m_MotionSetAutoWeightArray.Set(array);
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    // Also releases the auto weights, which lie in the same block.
    allocator.Deallocate(memory);
}

namespace
{
// What a controller memory block is laid out from.
struct MemoryParts
{
    // Counts slots, null entries included, so that a state machine keeps its index in the block.
    uint32_t machineCount = 0;
    // Records to copy with their auto weights (a null entry leaves its slot null).
    const StateMachineMemory* const* machines = nullptr;
    uint32_t layerCount = 0;
    // Null gives zeros.
    const float* layerWeights = nullptr;
    // When this is null no value array is placed and the block's m_Values stays null.
    const ValueArray* values = nullptr;
    // A newly created memory takes this default and the next one; PartsOf carries over the values
    // of an existing memory.
    uint32_t firstEval = 0;
    bool inPlayback = false;
};

// Declared ahead because CreateControllerMemory needs the layout code that is defined further
// down.
size_t MemoryBlockSize(const MemoryParts& parts);
ControllerMemory* WriteMemoryBlock(const MemoryParts& parts, void* block, size_t blockSize);
} // namespace

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    // The parts are made one by one, then laid out in one block: offset pointers between separate
    // allocations need not reach each other on a 64-bit heap.
    const ValueArrayConstant empty;
    // A controller without a parameter table gets an empty value array, so a created memory has
    // m_Values set either way.
    const ValueArrayConstant* valuesConstant = constant.m_Values.Get();
    ValueArray* values = CreateValueArray(valuesConstant != nullptr ? *valuesConstant : empty, allocator);
    if (values == nullptr)
        return nullptr;
    // The defaults are copied over the newly created values. Without them the array keeps what
    // CreateValueArray gave it.
    if (!constant.m_DefaultValues.IsNull())
        CopyValueArray(*constant.m_DefaultValues.Get(), *values);

    // A null array counts as empty whatever its stored count says, so the loops below do not index
    // through a null pointer.
    const uint32_t machineCount = constant.m_StateMachineArray.IsNull() ? 0 : constant.m_StateMachineCount;
    const uint32_t layerCount = constant.m_LayerArray.IsNull() ? 0 : constant.m_LayerCount;
    bool failed = false;
    StateMachineMemory** machines = NewZeroedArray<StateMachineMemory*>(allocator, machineCount, failed);
    float* weights = NewZeroedArray<float>(allocator, layerCount, failed);
    // Stops at the first failure. The remaining entries are still null from the zeroed array,
    // which the cleanup loop relies on.
    for (uint32_t i = 0; i < machineCount && !failed; ++i)
    {
        // A null state machine is replaced by a default constant, giving state 0 and no motion
        // sets, so that the slots still line up with the constant's indices.
        const StateMachineConstant none;
        const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
        machines[i] = CreateStateMachineMemory(machine != nullptr ? *machine : none, allocator);
        failed = machines[i] == nullptr;
    }
    for (uint32_t i = 0; i < layerCount && !failed; ++i)
    {
        const LayerConstant* layer = constant.m_LayerArray[i].Get();
        weights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
    }

    ControllerMemory* memory = nullptr;
    if (!failed)
    {
        MemoryParts parts;
        parts.machineCount = machineCount;
        parts.machines = machines;
        parts.layerCount = layerCount;
        parts.layerWeights = weights;
        parts.values = values;
        // The size must come from the same parts that are written below, because WriteMemoryBlock
        // measures them again and refuses a smaller block.
        const size_t size = MemoryBlockSize(parts);
        void* block = allocator.Allocate(size, 16);
        if (block != nullptr)
            memory = WriteMemoryBlock(parts, block, size);
    }
    // The separate parts are released on success and on failure alike, since the finished block
    // holds copies of them. The pointer array is null when there are no machines or when it could
    // not be allocated.
    for (uint32_t i = 0; machines != nullptr && i < machineCount; ++i)
        DestroyStateMachineMemory(machines[i], allocator);
    allocator.Deallocate(machines);
    allocator.Deallocate(weights);
    DestroyValueArray(values, allocator);
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    // One call is enough: state machines, weights and values all lie in the block that starts with
    // this record.
    allocator.Deallocate(memory);
}

ControllerEvaluationState* CreateControllerEvaluationState(const ControllerConstant& constant,
                                                           memory::Allocator& allocator)
{
    ControllerEvaluationState* state = NewRecord<ControllerEvaluationState>(allocator);
    if (state == nullptr)
        return nullptr;
    bool failed = false;
    // One entry per layer. With no layers the pointer is null and creation still succeeds.
    state->m_GotoStateInfos = NewZeroedArray<GotoStateInfo>(allocator, constant.m_LayerCount, failed);
    if (failed)
    {
        // At this point the record is the only allocation made, so it is all there is to undo.
        allocator.Deallocate(state);
        return nullptr;
    }
    return state;
}

void DestroyControllerEvaluationState(ControllerEvaluationState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    allocator.Deallocate(state->m_GotoStateInfos);
    allocator.Deallocate(state);
}

namespace
{
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = NewRecord<BlendTreeOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    bool failed = false;
    output->m_Leaves = NewZeroedArray<BlendTreeLeafOutput>(allocator, leafCapacity, failed);
    if (failed)
    {
        allocator.Deallocate(output);
        return nullptr;
    }
    // Constructs the leaves over the zeroed memory so that their member defaults apply.
    for (uint32_t i = 0; i < leafCapacity; ++i)
        new (output->m_Leaves + i) BlendTreeLeafOutput();
    // Set last, so that a capacity is stated only once the array behind it exists.
    output->m_Capacity = leafCapacity;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Leaves);
    allocator.Deallocate(output);
}

// Also serves as the failure path of CreateBlendTreeWorkspace, where some of the arrays may be
// missing.
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->m_NodeWeights);
    allocator.Deallocate(workspace->m_ChildWeights);
    allocator.Deallocate(workspace->m_ChildIndices);
    allocator.Deallocate(workspace->m_ChildPairs);
    allocator.Deallocate(workspace);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = NewRecord<BlendTreeWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    bool failed = false;
    workspace->m_NodeWeights = NewZeroedArray<float>(allocator, nodeCount, failed);
    workspace->m_ChildWeights = NewZeroedArray<float>(allocator, nodeCount, failed);
    workspace->m_ChildIndices = NewZeroedArray<int32_t>(allocator, nodeCount, failed);
    // Two floats per node. Widening before the multiplication keeps the product from wrapping at
    // 32 bits for very large node counts.
    workspace->m_ChildPairs = NewZeroedArray<float>(allocator, size_t(nodeCount) * 2, failed);
    workspace->m_NodeCount = nodeCount;
    // Tested once after all four pointers have been assigned, so the destroy function finds in
    // each an array or null, not an unset value.
    if (failed)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}
} // namespace

BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCount,
                                                   uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeWorkspaceSet* set = NewRecord<BlendTreeWorkspaceSet>(allocator);
    if (set == nullptr)
        return nullptr;
    bool failed = false;
    set->m_Inputs = NewZeroedArray<BlendTreeInput*>(allocator, motionSetCount, failed);
    set->m_Outputs = NewZeroedArray<BlendTreeOutput*>(allocator, motionSetCount, failed);
    set->m_Workspaces = NewZeroedArray<BlendTreeWorkspace*>(allocator, motionSetCount, failed);
    // The count is published only once all three pointer arrays exist, because it drives the loops
    // that index them.
    if (!failed)
        set->m_MotionSetCount = motionSetCount;
    // All three objects of a motion set are attempted before the test. A set that fails halfway
    // leaves nulls in its own entries and in the later ones, and DestroyBlendTreeWorkspaceSet
    // frees the rest.
    for (uint32_t i = 0; i < set->m_MotionSetCount && !failed; ++i)
    {
        set->m_Inputs[i] = NewRecord<BlendTreeInput>(allocator);
        set->m_Outputs[i] = CreateBlendTreeOutput(leafCapacity, allocator);
        set->m_Workspaces[i] = CreateBlendTreeWorkspace(nodeCount, allocator);
        failed =
            set->m_Inputs[i] == nullptr || set->m_Outputs[i] == nullptr || set->m_Workspaces[i] == nullptr;
    }
    if (failed)
    {
        DestroyBlendTreeWorkspaceSet(set, allocator);
        return nullptr;
    }
    return set;
}

void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->m_MotionSetCount; ++i)
    {
        // The arrays are tested one by one because this also cleans up a set whose creation
        // failed.
        if (set->m_Inputs != nullptr)
            allocator.Deallocate(set->m_Inputs[i]);
        if (set->m_Outputs != nullptr)
            DestroyBlendTreeOutput(set->m_Outputs[i], allocator);
        if (set->m_Workspaces != nullptr)
            DestroyBlendTreeWorkspace(set->m_Workspaces[i], allocator);
    }
    // The pointer arrays go after the objects they list, since the loop above still reads them.
    allocator.Deallocate(set->m_Inputs);
    allocator.Deallocate(set->m_Outputs);
    allocator.Deallocate(set->m_Workspaces);
    allocator.Deallocate(set);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant,
                                                   uint32_t clipSlotCount, memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = NewRecord<StateMachineWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    workspace->m_ClipSlotCount = clipSlotCount;
    // The node buffers are sized for the largest tree of the machine, so one workspace per motion
    // set serves whichever state is playing. The clip slot count becomes the leaf capacity of each
    // output.
    workspace->m_BlendTreeSet = CreateBlendTreeWorkspaceSet(
        constant.m_MotionSetCount, GetMaxBlendTreeNodeCount(constant), clipSlotCount, allocator);
    if (workspace->m_BlendTreeSet == nullptr)
    {
        allocator.Deallocate(workspace);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyBlendTreeWorkspaceSet(workspace->m_BlendTreeSet, allocator);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant&, uint32_t,
                                             memory::Allocator& allocator)
{
    return NewRecord<StateMachineOutput>(allocator);
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    allocator.Deallocate(output);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant,
                                               memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = NewRecord<ControllerWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    const uint32_t machineCount = constant.m_StateMachineArray.IsNull() ? 0 : constant.m_StateMachineCount;
    bool failed = false;
    workspace->m_StateMachineWorkspaces =
        NewZeroedArray<StateMachineWorkspace*>(allocator, machineCount, failed);
    workspace->m_StateMachineOutputs = NewZeroedArray<StateMachineOutput*>(allocator, machineCount, failed);
    // DestroyControllerWorkspace indexes both arrays without testing them for null, so the count
    // must not be set unless both were allocated.
    if (!failed)
        workspace->m_StateMachineCount = machineCount;
    // One weight buffer is shared by all state machines and therefore sized for the largest:
    // motion set counts of 1, 3 and 2 give 3 floats.
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < machineCount; ++i)
        if (const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get())
            motionSets = machine->m_MotionSetCount > motionSets ? machine->m_MotionSetCount : motionSets;
    workspace->m_MotionSetWeights = NewZeroedArray<float>(allocator, motionSets, failed);
    // The count follows the pointer, so it is 0 when the buffer is empty or could not be made.
    workspace->m_MotionSetWeightCount = workspace->m_MotionSetWeights != nullptr ? motionSets : 0;
    for (uint32_t i = 0; i < workspace->m_StateMachineCount && !failed; ++i)
    {
        // As in CreateControllerMemory, a null state machine is treated as an empty one, so its
        // index still has an output and a workspace.
        const StateMachineConstant none;
        const StateMachineConstant* found = constant.m_StateMachineArray[i].Get();
        const StateMachineConstant& machine = found != nullptr ? *found : none;
        // A tree cannot have more leaves than nodes, so its largest node count is enough clip
        // slots for any one tree of the machine.
        const uint32_t clipSlots = GetMaxBlendTreeNodeCount(machine);
        workspace->m_StateMachineOutputs[i] = CreateStateMachineOutput(machine, clipSlots, allocator);
        workspace->m_StateMachineWorkspaces[i] = CreateStateMachineWorkspace(machine, clipSlots, allocator);
        failed = workspace->m_StateMachineOutputs[i] == nullptr ||
                 workspace->m_StateMachineWorkspaces[i] == nullptr;
    }
    // One flag per bool or trigger parameter: a table of float, bool, trigger and int gives 2. A
    // missing table gives 0.
    uint32_t flagCount = 0;
    if (const ValueArrayConstant* values = constant.m_Values.Get())
        for (uint32_t i = 0; values->m_ValueArray.Get() != nullptr && i < values->m_Count; ++i)
            flagCount += IsBoolValue(values->m_ValueArray[i].m_Type) ? 1 : 0;
    workspace->m_TriggerResetFlags = NewZeroedArray<uint8_t>(allocator, flagCount, failed);
    workspace->m_TriggerResetFlagCount = workspace->m_TriggerResetFlags != nullptr ? flagCount : 0;
    if (failed)
    {
        // The destroy function accepts a partly built workspace, because entries that were not
        // reached are still null.
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The outputs and workspaces are destroyed before the arrays that hold their pointers.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        DestroyStateMachineOutput(workspace->m_StateMachineOutputs[i], allocator);
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[i], allocator);
    }
    allocator.Deallocate(workspace->m_MotionSetWeights);
    allocator.Deallocate(workspace->m_TriggerResetFlags);
    allocator.Deallocate(workspace->m_StateMachineWorkspaces);
    allocator.Deallocate(workspace->m_StateMachineOutputs);
    allocator.Deallocate(workspace);
}

namespace
{
// The block layout, walked once to size it and once to write it: each part at its alignment from
// the block start, in the order of the header.
class BlobLayout
{
public:
    // A null base selects the sizing walk, in which Place advances the size but hands out no
    // addresses.
    explicit BlobLayout(uint8_t* base) : m_Base(base) {}
    // The part's place (null when sizing).
    template <class T> T* Place(size_t count, size_t alignment = alignof(T))
    {
        // Rounds the offset up to the alignment, which must be a power of two: 21 at alignment 4
        // becomes (21 + 3) & ~3 = 24. The offset is aligned, not the address, so the block itself
        // must start at the strictest alignment used.
        m_Size = (m_Size + alignment - 1) & ~(alignment - 1);
        T* at = m_Base != nullptr ? reinterpret_cast<T*>(m_Base + m_Size) : nullptr;
        // A count of 0 adds no bytes, but the rounding above still happens, in both walks alike.
        m_Size += sizeof(T) * count;
        return at;
    }
    size_t GetSize() const { return m_Size; }
    bool IsWriting() const { return m_Base != nullptr; }

private:
    uint8_t* m_Base;
    size_t m_Size = 0;
};

// `count` elements copied from `source` (zeros when it is null; the block is zeroed first).
template <class T>
void CopyCountedArray(BlobLayout& layout, uint32_t count, const T* source, uint32_t& toCount,
                      OffsetPtr<T>& to)
{
    // Space is reserved before the check for writing. If the order were reversed, the sizing walk
    // would miss this array and the block would come out too small.
    T* target = layout.Place<T>(count);
    if (!layout.IsWriting())
        return;
    // With a null source the target keeps the zeros that WriteMemoryBlock put there, while the
    // count is still recorded below.
    if (count != 0 && source != nullptr)
        std::memcpy(static_cast<void*>(target), source, sizeof(T) * count);
    toCount = count;
    // An empty array gets a null pointer, not the address of whatever part comes next.
    to.Set(count != 0 ? target : nullptr);
}

// Drops a count that has no data behind it, so that count and pointer agree in the copy.
template <class T> uint32_t CountOf(uint32_t count, const OffsetPtr<T>& data)
{
    return data.IsNull() ? 0 : count;
}

void LayOutValues(BlobLayout& layout, const ValueArray& values, ValueArray& target)
{
    // The order of these calls fixes the order of the arrays in the block. Readers follow the
    // offset pointers, so the order matters only in that both walks share it.
    CopyCountedArray(layout, CountOf(values.m_PositionCount, values.m_PositionValues),
                     values.m_PositionValues.Get(), target.m_PositionCount, target.m_PositionValues);
    CopyCountedArray(layout, CountOf(values.m_QuaternionCount, values.m_QuaternionValues),
                     values.m_QuaternionValues.Get(), target.m_QuaternionCount, target.m_QuaternionValues);
    CopyCountedArray(layout, CountOf(values.m_ScaleCount, values.m_ScaleValues), values.m_ScaleValues.Get(),
                     target.m_ScaleCount, target.m_ScaleValues);
    CopyCountedArray(layout, CountOf(values.m_FloatCount, values.m_FloatValues), values.m_FloatValues.Get(),
                     target.m_FloatCount, target.m_FloatValues);
    CopyCountedArray(layout, CountOf(values.m_IntCount, values.m_IntValues), values.m_IntValues.Get(),
                     target.m_IntCount, target.m_IntValues);
    CopyCountedArray(layout, CountOf(values.m_BoolCount, values.m_BoolValues), values.m_BoolValues.Get(),
                     target.m_BoolCount, target.m_BoolValues);
}

ControllerMemory* LayOutMemory(BlobLayout& layout, const MemoryParts& parts)
{
    // While sizing, the parts are "written" into scratch records that nothing reads.
    ControllerMemory scratch;
    // The root is placed first, at offset 0, so the returned pointer is also the block's address
    // and can be passed to Deallocate.
    ControllerMemory* out = layout.Place<ControllerMemory>(1, 16);
    if (out != nullptr)
        new (out) ControllerMemory();
    ControllerMemory& into = out != nullptr ? *out : scratch;
    into.m_FirstEval = parts.firstEval;
    into.m_InPlayback = parts.inPlayback;

    // The slots form one run ahead of the records, because machine records are followed by weights
    // of varying length and cannot be indexed directly.
    OffsetPtr<StateMachineMemory>* slots = layout.Place<OffsetPtr<StateMachineMemory>>(parts.machineCount);
    if (out != nullptr)
    {
        // Constructs each slot as a null pointer; those with a source machine are set in the next
        // loop.
        for (uint32_t i = 0; i < parts.machineCount; ++i)
            new (slots + i) OffsetPtr<StateMachineMemory>();
        out->m_StateMachineCount = parts.machineCount;
        out->m_StateMachineMemory.Set(parts.machineCount != 0 ? slots : nullptr);
    }
    for (uint32_t i = 0; i < parts.machineCount; ++i)
    {
        // A null machine takes no space in either walk, because the decision rests on the source
        // and not on the target.
        const StateMachineMemory* source = parts.machines[i];
        if (source == nullptr)
            continue;
        StateMachineMemory scratchMachine;
        StateMachineMemory* target = layout.Place<StateMachineMemory>(1);
        if (target != nullptr)
        {
            // Every field; the offset pointer is set again below.
            std::memcpy(static_cast<void*>(target), source, sizeof(StateMachineMemory));
            // The copied offset is relative to the source record and would lead to the wrong place
            // from here. It is cleared until CopyCountedArray gives it the new weights.
            target->m_MotionSetAutoWeightArray.Set(nullptr);
            slots[i].Set(target);
        }
        StateMachineMemory& machine = target != nullptr ? *target : scratchMachine;
        // The weights follow directly behind their machine. The count is taken as it stands, so a
        // machine with a count but no weights gets zeros.
        CopyCountedArray(layout, source->m_MotionSetCount, source->m_MotionSetAutoWeightArray.Get(),
                         machine.m_MotionSetCount, machine.m_MotionSetAutoWeightArray);
    }
    CopyCountedArray(layout, parts.layerCount, parts.layerWeights, into.m_LayerCount, into.m_LayerWeights);
    if (parts.values != nullptr)
    {
        ValueArray scratchValues;
        // Both walks share one base, so when this pointer is set `out` is set too and can be
        // written through.
        ValueArray* values = layout.Place<ValueArray>(1);
        if (values != nullptr)
        {
            new (values) ValueArray();
            out->m_Values.Set(values);
        }
        LayOutValues(layout, *parts.values, values != nullptr ? *values : scratchValues);
    }
    return out;
}

size_t MemoryBlockSize(const MemoryParts& parts)
{
    BlobLayout layout(nullptr);
    LayOutMemory(layout, parts);
    // Rounds up to a multiple of 16, for example 100 to 112, so a second block placed right behind
    // this one would be aligned as well.
    return (layout.GetSize() + 15) & ~size_t(15);
}

ControllerMemory* WriteMemoryBlock(const MemoryParts& parts, void* block, size_t blockSize)
{
    // Checked because BlobLayout aligns offsets only, so a misaligned start would misalign each
    // part.
    SK_REFUSE_IF(block == nullptr || (reinterpret_cast<uintptr_t>(block) & 15) != 0, nullptr,
                 "Controller memory blob: the block must be 16-byte aligned");
    // Measured again from the parts, so that a caller's size that is too small is refused before
    // the first write.
    const size_t size = MemoryBlockSize(parts);
    SK_REFUSE_IF(blockSize < size, nullptr, "Controller memory blob: %zu bytes given, %zu needed", blockSize,
                 size);
    // Must come before the layout walk: arrays without a source and the gaps between parts depend
    // on these zeros. Bytes beyond the needed size are left alone.
    std::memset(block, 0, size);
    BlobLayout layout(static_cast<uint8_t*>(block));
    return LayOutMemory(layout, parts);
}

// The parts of an existing memory; `machines` holds the record pointers for the call.
MemoryParts PartsOf(const ControllerMemory& memory, dynamic_array<const StateMachineMemory*>& machines)
{
    MemoryParts parts;
    const OffsetPtr<StateMachineMemory>* slots = memory.m_StateMachineMemory.Get();
    // Without the slot array the count is taken as 0, so the loop below reads nothing.
    parts.machineCount = slots != nullptr ? memory.m_StateMachineCount : 0;
    machines.resize_uninitialized(parts.machineCount);
    for (uint32_t i = 0; i < parts.machineCount; ++i)
        machines[i] = slots[i].Get();
    // The parts point into `machines`, so the caller must keep that array alive and unchanged for
    // as long as it uses them.
    parts.machines = machines.data();
    parts.layerCount = CountOf(memory.m_LayerCount, memory.m_LayerWeights);
    parts.layerWeights = memory.m_LayerWeights.Get();
    parts.values = memory.m_Values.Get();
    parts.firstEval = memory.m_FirstEval;
    parts.inPlayback = memory.m_InPlayback;
    return parts;
}
} // namespace

// Gives the number of bytes WriteControllerMemoryBlob needs, as long as the memory's counts and
// null pointers do not change between the two calls.
size_t GetControllerMemoryBlobSize(const ControllerMemory& memory)
{
    dynamic_array<const StateMachineMemory*> machines(kMemTempAlloc);
    return MemoryBlockSize(PartsOf(memory, machines));
}

ControllerMemory* WriteControllerMemoryBlob(const ControllerMemory& memory, void* block, size_t blockSize)
{
    dynamic_array<const StateMachineMemory*> machines(kMemTempAlloc);
    // Copies through the pointers of `memory`, so the source need not be one block itself. The
    // result is null when the block is misaligned or too small.
    return WriteMemoryBlock(PartsOf(memory, machines), block, blockSize);
}

// The copy is a single allocation that DestroyControllerMemory can free, independent of the
// source.
ControllerMemory* PackControllerMemory(const ControllerMemory& memory, memory::Allocator& allocator)
{
    dynamic_array<const StateMachineMemory*> machines(kMemTempAlloc);
    const MemoryParts parts = PartsOf(memory, machines);
    const size_t size = MemoryBlockSize(parts);
    void* block = allocator.Allocate(size, 16);
    if (block == nullptr)
        return nullptr;
    ControllerMemory* packed = WriteMemoryBlock(parts, block, size);
    // A refused block is freed here, since the caller gets null and could not release it.
    if (packed == nullptr)
        allocator.Deallocate(block);
    return packed;
}
namespace
{
void SwapWords(void* at, size_t words)
{
    // Copies each word out and back, so the address needs no particular alignment: 0x01020304
    // becomes 0x04030201. With 0 words nothing is touched, and the pointer may be null.
    uint8_t* bytes = static_cast<uint8_t*>(at);
    for (size_t i = 0; i < words; ++i, bytes += 4)
    {
        uint32_t word;
        std::memcpy(&word, bytes, 4);
        word = __builtin_bswap32(word);
        std::memcpy(bytes, &word, 4);
    }
}

// The 32-bit words from field `first` up to (not including) the field at byte `end` of `record`.
template <class Record> void SwapWordsBetween(Record& record, size_t first, size_t end)
{
    // Both bounds are byte offsets, and the range must consist of whole 32-bit fields. A narrower
    // field inside it would have its bytes mixed with its neighbours'.
    SwapWords(reinterpret_cast<uint8_t*>(&record) + first, (end - first) / 4);
}

// An offset is byte-reversed at its own width.
template <class T> void SwapOffset(OffsetPtr<T>& pointer)
{
    // Swapping word by word would leave the halves of a 64-bit offset in the wrong order, so the
    // whole width is reversed. Afterwards the pointer can no longer be followed on this machine.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&pointer);
    for (size_t i = 0; i < sizeof(pointer) / 2; ++i)
        std::swap(bytes[i], bytes[sizeof(pointer) - 1 - i]);
}

template <class T> void SwapCountedArray(uint32_t& count, OffsetPtr<T>& data, size_t wordsPerElement)
{
    // The order matters: finding the elements needs the offset and the count in native order, so
    // the elements are reversed first and the other two after them.
    SwapWords(data.Get(), data.IsNull() ? 0 : size_t(count) * wordsPerElement);
    SwapOffset(data);
    SwapWords(&count, 1);
}

// Every 32-bit value of a laid-out value array; the targets before the offsets that lead to them.
void SwapValues(ValueArray& values)
{
    // Positions, quaternions and scales are treated as four 32-bit words per element, floats and
    // ints as one. A change to an element type must be matched here.
    SwapCountedArray(values.m_PositionCount, values.m_PositionValues, 4);
    SwapCountedArray(values.m_QuaternionCount, values.m_QuaternionValues, 4);
    SwapCountedArray(values.m_ScaleCount, values.m_ScaleValues, 4);
    SwapCountedArray(values.m_FloatCount, values.m_FloatValues, 1);
    SwapCountedArray(values.m_IntCount, values.m_IntValues, 1);
    // The bools keep their bytes; only the count and the offset are reversed.
    SwapOffset(values.m_BoolValues);
    SwapWords(&values.m_BoolCount, 1);
}
} // namespace

bool WriteSwappedControllerMemoryBlob(const ControllerMemory& memory, void* block, size_t blockSize)
{
    // The block is first written in native order and then reversed in place, so `memory` itself is
    // not altered. On success the block is readable only in the opposite byte order.
    ControllerMemory* blob = WriteControllerMemoryBlob(memory, block, blockSize);
    if (blob == nullptr)
        return false;
    // Targets are swapped before the offsets that lead to them.
    OffsetPtr<StateMachineMemory>* slots = blob->m_StateMachineMemory.Get();
    // The loop needs the native count and slot array, so both are reversed only after it.
    for (uint32_t i = 0; slots != nullptr && i < blob->m_StateMachineCount; ++i)
    {
        StateMachineMemory* machine = slots[i].Get();
        if (machine != nullptr)
        {
            SwapCountedArray(machine->m_MotionSetCount, machine->m_MotionSetAutoWeightArray, 1);
            // Relies on the field order of StateMachineMemory: everything from m_CurrentStateIndex
            // up to m_InInterruptedTransition must be 32-bit values. Fields from
            // m_InInterruptedTransition on keep their bytes, so a new 32-bit field belongs before
            // it.
            SwapWordsBetween(*machine, offsetof(StateMachineMemory, m_CurrentStateIndex),
                             offsetof(StateMachineMemory, m_InInterruptedTransition));
        }
        // The slot is reversed only after the machine it leads to is finished, because the pointer
        // is useless from here on.
        SwapOffset(slots[i]);
    }
    SwapOffset(blob->m_StateMachineMemory);
    SwapWords(&blob->m_StateMachineCount, 1);
    SwapCountedArray(blob->m_LayerCount, blob->m_LayerWeights, 1);
    // The value array is reached through m_Values, so it is reversed before that offset is.
    if (ValueArray* values = blob->m_Values.Get())
        SwapValues(*values);
    SwapOffset(blob->m_Values);
    SwapWords(&blob->m_FirstEval, 1);
    return true;
}
} // namespace motrix
