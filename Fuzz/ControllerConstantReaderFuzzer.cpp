// Reads arbitrary bytes as a controller constant (first byte: mode; bit 0 the other byte order,
// bit 1 the converting reader against the constant's own type tree, bits 2-3 with bit 1 the stored
// version that tree claims for every "StateConstant" and "BlendTreeNodeConstant": 1, 2 or 3, so
// that the cycle-offset, leaf-info and threshold upgrades run). A read constant must keep every
// array inside its allocator; the controller memory, evaluation state and workspace are then
// created from it, packed in both byte orders, and every blend tree of every state is evaluated
// at a few parameter values; the constant must write and read back the same bytes.
// Seeds: Fuzz/Seeds/ControllerConstantReaderFuzzer, written by the controller constant tests
// (SKARROW_WRITE_CONTROLLER_FUZZ_SEEDS).
#include <cstdint>
#include <cstring>
#include <new>
#include "Fuzz/BlobConstantFuzzing.h"
#include "Runtime/Animation/Runtime/BlendTreeEvaluation.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"

namespace
{
using fuzzing::Check;
using fuzzing::CheckArray;
using fuzzing::InAllocator;
using namespace motrix;

void CheckTree(const memory::ChainedAllocator& allocator, const BlendTreeConstant& tree)
{
    CheckArray(allocator, tree.m_NodeArray, tree.m_NodeCount);
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
        if (const BlendTreeNodeConstant* node = tree.m_NodeArray[n].Get())
        {
            CheckArray(allocator, node->m_ChildIndices, node->m_ChildCount);
            if (const Blend1dDataConstant* data = node->m_Blend1dData.Get())
                CheckArray(allocator, data->m_ChildThresholdArray, data->m_ChildThresholdCount);
            if (const Blend2dDataConstant* data = node->m_Blend2dData.Get())
            {
                CheckArray(allocator, data->m_ChildPositionArray, data->m_ChildPositionCount);
                CheckArray(allocator, data->m_ChildPairVectorArray, data->m_ChildPairVectorCount);
                CheckArray(allocator, data->m_ChildNeighborListArray, data->m_ChildNeighborListCount);
            }
        }
}

// Every tree of every state evaluated at three points of the first two float parameters.
void EvaluateTrees(const ControllerConstant& constant, const ControllerMemory& memory,
                   ControllerWorkspace& workspace)
{
    const float lengths[4] = {1.0f, 0.5f, 2.0f, 0.0f};
    const BlendTreeClipLengths clips{lengths, 4};
    ValueArray& values = *memory.m_Values.Get();
    for (uint32_t m = 0; m < workspace.m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine = constant.m_StateMachineArray[m].Get();
        BlendTreeWorkspaceSet* set = workspace.m_StateMachineWorkspaces[m]->m_BlendTreeSet;
        if (machine == nullptr || set->m_MotionSetCount == 0)
            continue;
        BlendTreeInput& input = *set->m_Inputs[0];
        input.m_ValuesConstant = constant.m_Values.Get();
        input.m_Values = &values;
        for (uint32_t s = 0; s < machine->m_StateConstantCount; ++s)
        {
            const StateConstant* state = machine->m_StateConstantArray[s].Get();
            for (uint32_t b = 0; state != nullptr && b < state->m_BlendTreeCount; ++b)
            {
                const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[b].Get();
                if (tree == nullptr)
                    continue;
                for (float point : {0.0f, 0.4f, -3.0f})
                {
                    for (uint32_t f = 0; f < values.m_FloatCount && f < 2; ++f)
                        values.m_FloatValues[f] = point * float(f + 1);
                    EvaluateBlendTree(*tree, input, *set->m_Outputs[0], *set->m_Workspaces[0], clips);
                }
            }
        }
    }
}

void CheckInvariants(memory::ChainedAllocator& allocator, const ControllerConstant& constant)
{
    CheckArray(allocator, constant.m_LayerArray, constant.m_LayerCount);
    CheckArray(allocator, constant.m_StateMachineArray, constant.m_StateMachineCount);
    for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine = constant.m_StateMachineArray[m].Get();
        if (machine == nullptr)
            continue;
        CheckArray(allocator, machine->m_StateConstantArray, machine->m_StateConstantCount);
        for (uint32_t s = 0; s < machine->m_StateConstantCount; ++s)
            if (const StateConstant* state = machine->m_StateConstantArray[s].Get())
            {
                CheckArray(allocator, state->m_BlendTreeConstantIndexArray,
                           state->m_BlendTreeConstantIndexCount);
                CheckArray(allocator, state->m_BlendTreeConstantArray, state->m_BlendTreeCount);
                for (uint32_t b = 0; b < state->m_BlendTreeCount; ++b)
                    if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[b].Get())
                        CheckTree(allocator, *tree);
            }
    }
    // Runtime records of sizes the data asks for stay within what a fuzz input can hold.
    memory::MotrixAllocator heap(kMemTempAlloc);
    ControllerMemory* memory = CreateControllerMemory(constant, heap);
    ControllerEvaluationState* state = CreateControllerEvaluationState(constant, heap);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, heap);
    if (memory != nullptr && workspace != nullptr)
    {
        EvaluateTrees(constant, *memory, *workspace);
        if (ControllerMemory* packed = PackControllerMemory(*memory, heap))
        {
            Check(packed->m_StateMachineCount == memory->m_StateMachineCount);
            const size_t size = GetControllerMemoryBlobSize(*memory);
            void* swapped = heap.Allocate(size, 16);
            Check(WriteSwappedControllerMemoryBlob(*packed, swapped, size));
            heap.Deallocate(swapped);
            heap.Deallocate(packed);
        }
    }
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerEvaluationState(state, heap);
    DestroyControllerMemory(memory, heap);
}

void SetVersions(TypeTree& tree, int16_t version)
{
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (std::strcmp(tree.GetTypeName(i), "StateConstant") == 0 ||
            std::strcmp(tree.GetTypeName(i), "BlendTreeNodeConstant") == 0)
            tree.GetNode(i).m_Version = version;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    memory::ChainedAllocator allocator;
    ControllerConstant* constant =
        fuzzing::ReadBlobConstant<ControllerConstant>(allocator, data + 1, size - 1, data[0], &SetVersions);
    // What the writer writes (after filling null pointers with default targets) reads back and
    // writes the same.
    const dynamic_array<uint8_t> written = fuzzing::WriteBlobConstant(allocator, *constant);
    CheckInvariants(allocator, *constant);
    fuzzing::CheckWritesTheSameAfterReadingBack<ControllerConstant>(written);
    return 0;
}
