// The animation evaluation block: its initial contents, and destruction that returns every part to
// the allocator, children and the value block included.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <set>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/AnimationEvaluationBlock.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"

namespace EvaluationBlockTest
{
// Keeps every live allocation; can refuse the allocation with a given number.
class TrackingAllocator final : public motrix::memory::Allocator
{
public:
    // Requests are numbered from 1, because the counter goes up before the comparison. A refused
    // request still counts but leaves nothing in the live set. The default failAt of -1 matches no
    // request.
    void* Allocate(size_t size, size_t alignment) override
    {
        if (++count == failAt)
            return nullptr;
        // The alignment is recorded as the caller asked for it, before the rise to 16 below.
        alignments.insert(alignment);
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up to a multiple of 64: 8 becomes (8 + 63) & ~63 = 64, and 65 becomes 128.
        void* pointer = std::aligned_alloc(alignment < 16 ? 16 : alignment, (size + 63) & ~size_t(63));
        live.insert(pointer);
        return pointer;
    }
    void Deallocate(void* pointer) override
    {
        if (pointer == nullptr)
            return;
        // erase returns how many elements it removed, so a pointer that is not live gives 0 and
        // the expectation reports it.
        EXPECT_EQ(live.erase(pointer), 1u) << "freed twice or never allocated";
        std::free(pointer);
    }

    std::set<void*> live;
    std::set<size_t> alignments;
    int count = 0;
    int failAt = -1;
};

TEST(AnimationEvaluationBlock, ANewBlockHasZeroEntriesUnsetIndicesAndNoChildren)
{
    TrackingAllocator allocator;
    // Three different counts, so that two swapped arguments would show in the checks below.
    motrix::AnimationEvaluationBlock* block = motrix::CreateAnimationEvaluationBlock(3, 2, 4, allocator);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->entryCount, 3u);
    EXPECT_EQ(block->childCount, 2u);
    EXPECT_EQ(block->indexCount, 4u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        for (void* array : block->entries[i].arrays)
            EXPECT_EQ(array, nullptr);
        EXPECT_EQ(block->entries[i].extra, nullptr);
    }
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(block->indices[i], -1);
    EXPECT_EQ(block->children[0], nullptr);
    EXPECT_EQ(block->children[1], nullptr);
    EXPECT_EQ(block->values, nullptr);
    EXPECT_EQ(block->firstMark, -1);
    EXPECT_EQ(block->secondMark, -1);
    EXPECT_FALSE(block->flag);
    // A set with the single element 4 means that each allocation of the creation asked for
    // alignment 4.
    EXPECT_EQ(allocator.alignments, std::set<size_t>{4});
    motrix::DestroyAnimationEvaluationBlock(block, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

TEST(AnimationEvaluationBlock, DestructionReturnsChildrenValuesAndEntryArrays)
{
    TrackingAllocator allocator;
    motrix::AnimationEvaluationBlock* block = motrix::CreateAnimationEvaluationBlock(2, 2, 1, allocator);
    ASSERT_NE(block, nullptr);
    // The caller's parts: arrays of the entries, a nested block, the value block.
    block->entries[0].arrays[0] = allocator.Allocate(8, 4);
    block->entries[0].arrays[5] = allocator.Allocate(8, 4);
    block->entries[1].extra = allocator.Allocate(8, 4);
    // children[0] stays null, so destruction has to step over a gap. The nested block holds an
    // array of its own, which comes back only if destruction descends into children.
    block->children[1] = motrix::CreateAnimationEvaluationBlock(1, 0, 0, allocator);
    block->children[1]->entries[0].arrays[2] = allocator.Allocate(8, 4);
    motrix::ValueArrayConstant* constant = motrix::CreateValueArrayConstant(motrix::kFloatType, 3, allocator);
    ASSERT_NE(constant, nullptr);
    block->values = motrix::CreateValueArray(*constant, allocator);
    ASSERT_NE(block->values, nullptr);
    motrix::DestroyAnimationEvaluationBlock(block, allocator);
    // The block gives back its value array but not the constant that the array was made from. The
    // constant stays with the caller and would otherwise remain in the live set.
    motrix::DestroyValueArrayConstant(constant, allocator);
    EXPECT_TRUE(allocator.live.empty()) << allocator.live.size() << " parts left";
    motrix::DestroyAnimationEvaluationBlock(nullptr, allocator);
}

TEST(AnimationEvaluationBlock, AFailedAllocationFreesWhatWasMade)
{
    // With 2 entries, 2 children and 2 indices the creation makes at least four requests. When
    // request 3 is refused, the two parts already made must be returned before null comes back.
    for (int failAt = 1; failAt <= 4; ++failAt)
    {
        SCOPED_TRACE(failAt);
        TrackingAllocator allocator;
        allocator.failAt = failAt;
        EXPECT_EQ(motrix::CreateAnimationEvaluationBlock(2, 2, 2, allocator), nullptr);
        EXPECT_TRUE(allocator.live.empty());
    }
}
} // namespace EvaluationBlockTest
