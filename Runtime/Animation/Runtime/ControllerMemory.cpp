#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include <cstring>
#include <new>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Logging/Check.h"

namespace motrix
{
namespace
{
template <class T> T* NewRecord(memory::Allocator& allocator, size_t alignment = alignof(T))
{
    void* block = allocator.Allocate(sizeof(T), alignment < 4 ? 4 : alignment);
    return block == nullptr ? nullptr : new (block) T();
}

// `count` zeroed elements, null for 0; `failed` is set when a non-empty array cannot be made.
template <class T> T* NewZeroedArray(memory::Allocator& allocator, size_t count, bool& failed)
{
    if (count == 0)
        return nullptr;
    void* block = count <= SIZE_MAX / sizeof(T)
                      ? allocator.Allocate(count * sizeof(T), alignof(T) < 4 ? 4 : alignof(T))
                      : nullptr;
    if (block == nullptr)
    {
        failed = true;
        return nullptr;
    }
    std::memset(block, 0, count * sizeof(T));
    return static_cast<T*>(block);
}

// Sets an offset pointer; a target out of its reach counts as a failed allocation (the target is
// still freed with the record, which tracks it by the returned pointer).
template <class T> void Point(OffsetPtr<T>& pointer, T* target, bool& failed)
{
    if (!pointer.Set(target))
        failed = true;
}

bool IsBoolValue(uint32_t type)
{
    return type == kBoolType || type == kTriggerType;
}
} // namespace

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant,
                                             memory::Allocator& allocator)
{
    StateMachineMemory* memory = NewRecord<StateMachineMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    bool failed = false;
    float* weights = NewZeroedArray<float>(allocator, constant.m_MotionSetCount, failed);
    Point(memory->m_MotionSetAutoWeightArray, weights, failed);
    if (failed)
    {
        allocator.Deallocate(weights);
        allocator.Deallocate(memory);
        return nullptr;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(memory);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerMemory* memory = NewRecord<ControllerMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    bool failed = false;
    OffsetPtr<StateMachineMemory>* machines =
        NewZeroedArray<OffsetPtr<StateMachineMemory>>(allocator, constant.m_StateMachineCount, failed);
    Point(memory->m_StateMachineMemory, machines, failed);
    memory->m_StateMachineCount = machines != nullptr ? constant.m_StateMachineCount : 0;
    float* weights = NewZeroedArray<float>(allocator, constant.m_LayerCount, failed);
    Point(memory->m_LayerWeights, weights, failed);
    memory->m_LayerCount = weights != nullptr ? constant.m_LayerCount : 0;

    const ValueArrayConstant empty;
    const ValueArrayConstant* valuesConstant = constant.m_Values.Get();
    ValueArray* values = CreateValueArray(valuesConstant != nullptr ? *valuesConstant : empty, allocator);
    if (values == nullptr)
        failed = true;
    Point(memory->m_Values, values, failed);
    if (values != nullptr && !constant.m_DefaultValues.IsNull())
        CopyValueArray(*constant.m_DefaultValues.Get(), *values);

    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        const LayerConstant* layer =
            constant.m_LayerArray.IsNull() ? nullptr : constant.m_LayerArray[i].Get();
        weights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
    }
    for (uint32_t i = 0; i < memory->m_StateMachineCount && !failed; ++i)
    {
        const StateMachineConstant* machine =
            constant.m_StateMachineArray.IsNull() ? nullptr : constant.m_StateMachineArray[i].Get();
        const StateMachineConstant none;
        StateMachineMemory* machineMemory =
            CreateStateMachineMemory(machine != nullptr ? *machine : none, allocator);
        if (machineMemory == nullptr)
            failed = true;
        Point(machines[i], machineMemory, failed);
        if (failed)
            DestroyStateMachineMemory(machineMemory, allocator);
    }
    if (failed)
    {
        // Pointers that could not be set are null; free what was made by hand.
        if (memory->m_Values.IsNull())
            DestroyValueArray(values, allocator);
        if (memory->m_LayerWeights.IsNull())
            allocator.Deallocate(weights);
        if (memory->m_StateMachineMemory.IsNull())
            allocator.Deallocate(machines);
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    if (OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get())
        for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
            DestroyStateMachineMemory(machines[i].Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Deallocate(memory->m_LayerWeights.Get());
    allocator.Deallocate(memory->m_StateMachineMemory.Get());
    allocator.Deallocate(memory);
}

ControllerEvaluationState* CreateControllerEvaluationState(const ControllerConstant& constant,
                                                           memory::Allocator& allocator)
{
    ControllerEvaluationState* state = NewRecord<ControllerEvaluationState>(allocator);
    if (state == nullptr)
        return nullptr;
    bool failed = false;
    state->m_GotoStateInfos = NewZeroedArray<GotoStateInfo>(allocator, constant.m_LayerCount, failed);
    if (failed)
    {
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
    for (uint32_t i = 0; i < leafCapacity; ++i)
        new (output->m_Leaves + i) BlendTreeLeafOutput();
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
    workspace->m_ChildPairs = NewZeroedArray<float>(allocator, size_t(nodeCount) * 2, failed);
    workspace->m_NodeCount = nodeCount;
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
    if (!failed)
        set->m_MotionSetCount = motionSetCount;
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
        if (set->m_Inputs != nullptr)
            allocator.Deallocate(set->m_Inputs[i]);
        if (set->m_Outputs != nullptr)
            DestroyBlendTreeOutput(set->m_Outputs[i], allocator);
        if (set->m_Workspaces != nullptr)
            DestroyBlendTreeWorkspace(set->m_Workspaces[i], allocator);
    }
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
    if (!failed)
        workspace->m_StateMachineCount = machineCount;
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < machineCount; ++i)
        if (const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get())
            motionSets = machine->m_MotionSetCount > motionSets ? machine->m_MotionSetCount : motionSets;
    workspace->m_MotionSetWeights = NewZeroedArray<float>(allocator, motionSets, failed);
    workspace->m_MotionSetWeightCount = workspace->m_MotionSetWeights != nullptr ? motionSets : 0;
    for (uint32_t i = 0; i < workspace->m_StateMachineCount && !failed; ++i)
    {
        const StateMachineConstant none;
        const StateMachineConstant* found = constant.m_StateMachineArray[i].Get();
        const StateMachineConstant& machine = found != nullptr ? *found : none;
        const uint32_t clipSlots = GetMaxBlendTreeNodeCount(machine);
        workspace->m_StateMachineOutputs[i] = CreateStateMachineOutput(machine, clipSlots, allocator);
        workspace->m_StateMachineWorkspaces[i] = CreateStateMachineWorkspace(machine, clipSlots, allocator);
        failed = workspace->m_StateMachineOutputs[i] == nullptr ||
                 workspace->m_StateMachineWorkspaces[i] == nullptr;
    }
    uint32_t flagCount = 0;
    if (const ValueArrayConstant* values = constant.m_Values.Get())
        for (uint32_t i = 0; values->m_ValueArray.Get() != nullptr && i < values->m_Count; ++i)
            flagCount += IsBoolValue(values->m_ValueArray[i].m_Type) ? 1 : 0;
    workspace->m_TriggerResetFlags = NewZeroedArray<uint8_t>(allocator, flagCount, failed);
    workspace->m_TriggerResetFlagCount = workspace->m_TriggerResetFlags != nullptr ? flagCount : 0;
    if (failed)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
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
// The packed layout, walked once to size it and once to write it: each part at its alignment from
// the block start, in the order of the header.
class BlobLayout
{
public:
    explicit BlobLayout(uint8_t* base) : m_Base(base) {}
    // The part's place (null when sizing).
    template <class T> T* Place(size_t count, size_t alignment = alignof(T))
    {
        m_Size = (m_Size + alignment - 1) & ~(alignment - 1);
        T* at = m_Base != nullptr ? reinterpret_cast<T*>(m_Base + m_Size) : nullptr;
        m_Size += sizeof(T) * count;
        return at;
    }
    size_t GetSize() const { return m_Size; }
    bool IsWriting() const { return m_Base != nullptr; }

private:
    uint8_t* m_Base;
    size_t m_Size = 0;
};

template <class T>
void CopyArray(BlobLayout& layout, const OffsetPtr<T>& from, uint32_t count, OffsetPtr<T>& to)
{
    const T* source = from.Get();
    const size_t placed = source != nullptr ? count : 0;
    T* target = layout.Place<T>(placed);
    if (!layout.IsWriting())
        return;
    if (placed != 0)
        std::memcpy(static_cast<void*>(target), source, sizeof(T) * placed);
    to.Set(placed != 0 ? target : nullptr);
}

template <class T>
void CopyCountedArray(BlobLayout& layout, uint32_t fromCount, const OffsetPtr<T>& from, uint32_t& toCount,
                      OffsetPtr<T>& to)
{
    CopyArray(layout, from, fromCount, to);
    if (layout.IsWriting())
        toCount = to.IsNull() ? 0 : fromCount;
}

void LayOutValues(BlobLayout& layout, const ValueArray& values, ValueArray* out)
{
    ValueArray scratch;
    ValueArray& target = out != nullptr ? *out : scratch;
    CopyCountedArray(layout, values.m_PositionCount, values.m_PositionValues, target.m_PositionCount,
                     target.m_PositionValues);
    CopyCountedArray(layout, values.m_QuaternionCount, values.m_QuaternionValues, target.m_QuaternionCount,
                     target.m_QuaternionValues);
    CopyCountedArray(layout, values.m_ScaleCount, values.m_ScaleValues, target.m_ScaleCount,
                     target.m_ScaleValues);
    CopyCountedArray(layout, values.m_FloatCount, values.m_FloatValues, target.m_FloatCount,
                     target.m_FloatValues);
    CopyCountedArray(layout, values.m_IntCount, values.m_IntValues, target.m_IntCount, target.m_IntValues);
    CopyCountedArray(layout, values.m_BoolCount, values.m_BoolValues, target.m_BoolCount,
                     target.m_BoolValues);
}

ControllerMemory* LayOutMemory(BlobLayout& layout, const ControllerMemory& memory)
{
    // While sizing, the parts are "written" into scratch records that nothing reads.
    ControllerMemory scratch;
    ControllerMemory* out = layout.Place<ControllerMemory>(1, 16);
    if (out != nullptr)
        new (out) ControllerMemory();
    ControllerMemory& into = out != nullptr ? *out : scratch;
    into.m_FirstEval = memory.m_FirstEval;
    into.m_InPlayback = memory.m_InPlayback;

    const OffsetPtr<StateMachineMemory>* machines = memory.m_StateMachineMemory.Get();
    const uint32_t machineCount = machines != nullptr ? memory.m_StateMachineCount : 0;
    OffsetPtr<StateMachineMemory>* outMachines = layout.Place<OffsetPtr<StateMachineMemory>>(machineCount);
    if (out != nullptr)
    {
        for (uint32_t i = 0; i < machineCount; ++i)
            new (outMachines + i) OffsetPtr<StateMachineMemory>();
        out->m_StateMachineCount = machineCount;
        out->m_StateMachineMemory.Set(machineCount != 0 ? outMachines : nullptr);
    }
    for (uint32_t i = 0; i < machineCount; ++i)
    {
        const StateMachineMemory* source = machines[i].Get();
        if (source == nullptr)
            continue;
        StateMachineMemory scratchMachine;
        StateMachineMemory* target = layout.Place<StateMachineMemory>(1);
        if (target != nullptr)
        {
            // Every field; the offset pointer is set again below.
            std::memcpy(static_cast<void*>(target), source, sizeof(StateMachineMemory));
            target->m_MotionSetAutoWeightArray.Set(nullptr);
            outMachines[i].Set(target);
        }
        StateMachineMemory& machine = target != nullptr ? *target : scratchMachine;
        CopyCountedArray(layout, source->m_MotionSetCount, source->m_MotionSetAutoWeightArray,
                         machine.m_MotionSetCount, machine.m_MotionSetAutoWeightArray);
        if (target != nullptr)
            target->m_MotionSetCount = source->m_MotionSetCount;
    }
    CopyCountedArray(layout, memory.m_LayerCount, memory.m_LayerWeights, into.m_LayerCount,
                     into.m_LayerWeights);
    if (const ValueArray* values = memory.m_Values.Get())
    {
        ValueArray* outValues = layout.Place<ValueArray>(1);
        if (outValues != nullptr)
        {
            new (outValues) ValueArray();
            out->m_Values.Set(outValues);
        }
        LayOutValues(layout, *values, outValues);
    }
    return out;
}
} // namespace

size_t GetControllerMemoryBlobSize(const ControllerMemory& memory)
{
    BlobLayout layout(nullptr);
    LayOutMemory(layout, memory);
    return (layout.GetSize() + 15) & ~size_t(15);
}

ControllerMemory* WriteControllerMemoryBlob(const ControllerMemory& memory, void* block, size_t blockSize)
{
    SK_REFUSE_IF(block == nullptr || (reinterpret_cast<uintptr_t>(block) & 15) != 0, nullptr,
                 "Controller memory blob: the block must be 16-byte aligned");
    const size_t size = GetControllerMemoryBlobSize(memory);
    SK_REFUSE_IF(blockSize < size, nullptr, "Controller memory blob: %zu bytes given, %zu needed", blockSize,
                 size);
    std::memset(block, 0, size);
    BlobLayout layout(static_cast<uint8_t*>(block));
    return LayOutMemory(layout, memory);
}

ControllerMemory* PackControllerMemory(const ControllerMemory& memory, memory::Allocator& allocator)
{
    const size_t size = GetControllerMemoryBlobSize(memory);
    void* block = allocator.Allocate(size, 16);
    if (block == nullptr)
        return nullptr;
    return WriteControllerMemoryBlob(memory, block, size);
}
} // namespace motrix
