/*
 * Builds an evaluation block out of separate allocations and takes it apart again, recursing
 * through nested child blocks. Creation clears the block first and fills in counts and arrays
 * after that, so FreeParts can tell from null pointers and counts what there is to free, both
 * after a failed allocation and at normal teardown. The block does not remember its allocator, so
 * the caller has to pass the same one to creation and destruction.
 */
#include "Runtime/Animation/Runtime/AnimationEvaluationBlock.h"
#include <cstring>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"

namespace motrix
{
namespace
{
constexpr size_t kBlockAlignment = 4;

// A count of zero gives null without asking the allocator, so null means failure only for a
// nonzero count. The memory comes back uninitialized.
template <class T> T* AllocateArray(uint32_t count, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocator.Allocate(sizeof(T) * count, kBlockAlignment));
}

// Frees the arrays held by the entries before the entries themselves, since their pointers live
// there. Child blocks, the value block and the block itself are left to the caller.
void FreeParts(AnimationEvaluationBlock& block, memory::Allocator& allocator)
{
    if (block.entries != nullptr)
    {
        for (uint32_t i = 0; i < block.entryCount; ++i)
        {
            AnimationEvaluationEntry& entry = block.entries[i];
            for (void* array : entry.arrays)
            {
                if (array != nullptr)
                    allocator.Deallocate(array);
            }
            if (entry.extra != nullptr)
                allocator.Deallocate(entry.extra);
        }
        allocator.Deallocate(block.entries);
    }
    if (block.indices != nullptr)
        allocator.Deallocate(block.indices);
    if (block.children != nullptr)
        allocator.Deallocate(block.children);
}
} // namespace

AnimationEvaluationBlock* CreateAnimationEvaluationBlock(uint32_t entryCount, uint32_t childCount,
                                                         uint32_t indexCount, memory::Allocator& allocator)
{
    auto* block = static_cast<AnimationEvaluationBlock*>(
        allocator.Allocate(sizeof(AnimationEvaluationBlock), kBlockAlignment));
    if (block == nullptr)
        return nullptr;
    // Leaves `values` null until the caller sets it, which destruction accepts.
    std::memset(static_cast<void*>(block), 0, sizeof(*block));
    block->childCount = childCount;
    block->entryCount = entryCount;
    block->indexCount = indexCount;
    block->firstMark = -1;
    block->secondMark = -1;
    block->flag = false;
    block->entries = AllocateArray<AnimationEvaluationEntry>(entryCount, allocator);
    block->indices = AllocateArray<int32_t>(indexCount, allocator);
    block->children = AllocateArray<AnimationEvaluationBlock*>(childCount, allocator);
    if ((entryCount != 0 && block->entries == nullptr) || (indexCount != 0 && block->indices == nullptr) ||
        (childCount != 0 && block->children == nullptr))
    {
        // The entries are not filled yet: free only the arrays.
        block->entryCount = 0;
        FreeParts(*block, allocator);
        allocator.Deallocate(block);
        return nullptr;
    }
    // FreeParts frees every non-null pointer in an entry, so unset ones must read as null from the
    // start.
    if (block->entries != nullptr)
        std::memset(static_cast<void*>(block->entries), 0, sizeof(AnimationEvaluationEntry) * entryCount);
    for (uint32_t i = 0; i < indexCount; ++i)
        block->indices[i] = -1;
    for (uint32_t i = 0; i < childCount; ++i)
        block->children[i] = nullptr;
    return block;
}

void DestroyAnimationEvaluationBlock(AnimationEvaluationBlock* block, memory::Allocator& allocator)
{
    if (block == nullptr)
        return;
    // Children go first because FreeParts releases the array that holds their pointers. A child
    // must hang under one parent only, as each parent destroys what it lists.
    if (block->children != nullptr)
    {
        for (uint32_t i = 0; i < block->childCount; ++i)
            DestroyEvaluationChild(block->children[i], allocator);
    }
    FreeParts(*block, allocator);
    DestroyEvaluationValues(block->values, allocator);
    allocator.Deallocate(block);
}

void DestroyEvaluationChild(AnimationEvaluationBlock* child, memory::Allocator& allocator)
{
    DestroyAnimationEvaluationBlock(child, allocator);
}

void DestroyEvaluationValues(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        DestroyValueArray(values, allocator);
}
} // namespace motrix
