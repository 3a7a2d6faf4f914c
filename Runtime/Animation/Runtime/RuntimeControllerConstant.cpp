/*
 * Frees a controller's tree of records depth first: a record's children and arrays go before the
 * record, because their pointers are read out of it. DestroyPointerArray does the repeated work
 * for arrays of pointers, taking the destroy function of the element type, so the calls nest from
 * controller down to condition. Each block must come from the allocator passed in and have a
 * single owner, as nothing here tracks what has already been freed.
 */
#include "Runtime/Animation/Runtime/RuntimeControllerConstant.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"

namespace motrix
{
namespace
{
// Destroys each target of a pointer array with `destroy`, then the array.
template <class T, class Destroy>
void DestroyPointerArray(uint32_t count, OffsetPtr<OffsetPtr<T>>& array, memory::Allocator& allocator,
                         Destroy destroy)
{
    OffsetPtr<T>* slots = array.Get();
    // A null array returns before the count is used, so a record without the array may hold any
    // count.
    if (slots == nullptr)
        return;
    // The elements go first, since their pointers live in the slots. The count must not exceed the
    // number of slots, and null elements are handed to `destroy` as they are.
    for (uint32_t i = 0; i < count; ++i)
        destroy(slots[i].Get(), allocator);
    allocator.Deallocate(slots);
    // Keeps the owner from pointing at freed memory while the rest of it is taken down; its count
    // is left as it was.
    array.Set(nullptr);
}
} // namespace

void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& allocator)
{
    // A condition is freed as a single block; a null pointer is passed on without a test here.
    allocator.Deallocate(condition);
}

void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& allocator)
{
    if (transition == nullptr)
        return;
    DestroyPointerArray(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, allocator,
                        DestroyConditionConstant);
    allocator.Deallocate(transition);
}

namespace
{
// Differs from DestroyTransitionConstant only in the record type. It is local to this file and
// reached through DestroySelectorStateConstant.
void DestroySelectorTransitionConstant(SelectorTransitionConstant* transition, memory::Allocator& allocator)
{
    if (transition == nullptr)
        return;
    DestroyPointerArray(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, allocator,
                        DestroyConditionConstant);
    allocator.Deallocate(transition);
}
} // namespace

void DestroySelectorStateConstant(SelectorStateConstant* selector, memory::Allocator& allocator)
{
    if (selector == nullptr)
        return;
    DestroyPointerArray(selector->m_TransitionConstantCount, selector->m_TransitionConstantArray, allocator,
                        DestroySelectorTransitionConstant);
    allocator.Deallocate(selector);
}

void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& allocator)
{
    if (node == nullptr)
        return;
    allocator.Deallocate(node->m_ChildIndices.Get());
    // The three kinds of blend data are tested independently, not as alternatives, so a node
    // holding several has all of them freed.
    if (Blend1dDataConstant* data = node->m_Blend1dData.Get())
    {
        allocator.Deallocate(data->m_ChildThresholdArray.Get());
        allocator.Deallocate(data);
    }
    if (Blend2dDataConstant* data = node->m_Blend2dData.Get())
    {
        allocator.Deallocate(data->m_ChildPositionArray.Get());
        allocator.Deallocate(data->m_ChildMagnitudeArray.Get());
        allocator.Deallocate(data->m_ChildPairVectorArray.Get());
        allocator.Deallocate(data->m_ChildPairAvgMagInvArray.Get());
        // The neighbour lists lie by value in one block, unlike the pointer arrays elsewhere, so
        // only their inner arrays are freed one by one. Three lists take four deallocations: three
        // inner arrays, then the block.
        if (MotionNeighborList* lists = data->m_ChildNeighborListArray.Get())
        {
            for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
                allocator.Deallocate(lists[i].m_NeighborArray.Get());
            allocator.Deallocate(lists);
        }
        allocator.Deallocate(data);
    }
    if (BlendDirectDataConstant* data = node->m_BlendDirectData.Get())
    {
        allocator.Deallocate(data->m_ChildBlendEventIDArray.Get());
        allocator.Deallocate(data);
    }
    allocator.Deallocate(node);
}

void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    DestroyPointerArray(tree->m_NodeCount, tree->m_NodeArray, allocator, DestroyBlendTreeNodeConstant);
    allocator.Deallocate(tree);
}

void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    DestroyPointerArray(state->m_TransitionConstantCount, state->m_TransitionConstantArray, allocator,
                        DestroyTransitionConstant);
    // The index array holds no pointers to follow and goes in one call, while the trees beside it
    // are separate records that need their own destroy function.
    allocator.Deallocate(state->m_BlendTreeConstantIndexArray.Get());
    DestroyPointerArray(state->m_BlendTreeCount, state->m_BlendTreeConstantArray, allocator,
                        DestroyBlendTreeConstant);
    allocator.Deallocate(state);
}

void DestroyStateMachineConstant(StateMachineConstant* stateMachine, memory::Allocator& allocator)
{
    if (stateMachine == nullptr)
        return;
    DestroyPointerArray(stateMachine->m_StateConstantCount, stateMachine->m_StateConstantArray, allocator,
                        DestroyStateConstant);
    // Any-state transitions are the same record type as a state's own, so they share its destroy
    // function. A transition listed in both places would be freed twice.
    DestroyPointerArray(stateMachine->m_AnyStateTransitionConstantCount,
                        stateMachine->m_AnyStateTransitionConstantArray, allocator,
                        DestroyTransitionConstant);
    DestroyPointerArray(stateMachine->m_SelectorStateConstantCount,
                        stateMachine->m_SelectorStateConstantArray, allocator, DestroySelectorStateConstant);
    allocator.Deallocate(stateMachine);
}

void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator)
{
    if (layer == nullptr)
        return;
    // The mask is optional; its data block is reached through the mask and so has to go before it.
    if (SkeletonMask* mask = layer->m_SkeletonMask.Get())
    {
        allocator.Deallocate(mask->m_Data.Get());
        allocator.Deallocate(mask);
    }
    allocator.Deallocate(layer);
}

void DestroyRuntimeControllerConstant(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    DestroyPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray, allocator,
                        DestroyStateMachineConstant);
    DestroyPointerArray(constant->m_LayerCount, constant->m_LayerArray, allocator, DestroyLayerConstant);
    // These two are blocks with their own create functions, so they go back through the matching
    // destroy functions instead of Deallocate. Both pointers are read from the constant, which is
    // why it is freed last.
    DestroyValueArray(constant->m_DefaultValues.Get(), allocator);
    DestroyValueArrayConstant(constant->m_Values.Get(), allocator);
    allocator.Deallocate(constant);
}
} // namespace motrix
