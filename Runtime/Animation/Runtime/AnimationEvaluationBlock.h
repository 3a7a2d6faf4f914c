#pragma once
// One animation evaluation block: what an animator controller keeps for its evaluation, created
// when the controller is set up and destroyed when it is torn down. Every part comes from the
// allocator the caller gives (4-byte aligned) and goes back to it:
//
//   AnimationEvaluationBlock* block = CreateAnimationEvaluationBlock(entries, children, indices, allocator);
//   block->values = CreateValueArray(constant, allocator);          // the caller's value block
//   block->children[0] = CreateAnimationEvaluationBlock(...);        // nested blocks, optional
//   DestroyAnimationEvaluationBlock(block, allocator);
//
// Entries start zero-filled (their arrays null), indices -1, children null, the two marks -1 and
// the flag false. Destruction destroys every child (DestroyEvaluationChild) and the value block
// (DestroyEvaluationValues), frees the arrays of every entry, the entries, the indices and the
// child pointers, then the block; arrays left null are skipped. A null block is ignored; creation
// answers null (having freed what it made) when an allocation fails.
//
// Thread rules: a block is used by the thread that evaluates its controller.
#include <cstdint>

namespace motrix
{
namespace memory
{
class Allocator;
}
struct ValueArray;

// One evaluated item: six per-item arrays and one more, each owned by the block once set.
struct AnimationEvaluationEntry
{
    static constexpr int32_t kArrayCount = 6;
    void* arrays[kArrayCount];
    void* extra;
};

struct AnimationEvaluationBlock
{
    uint32_t childCount;
    uint32_t entryCount;
    AnimationEvaluationEntry* entries;
    uint32_t indexCount;
    int32_t* indices;
    ValueArray* values;
    AnimationEvaluationBlock** children;
    int32_t firstMark;
    int32_t secondMark;
    bool flag;
};

AnimationEvaluationBlock* CreateAnimationEvaluationBlock(uint32_t entryCount, uint32_t childCount,
                                                         uint32_t indexCount, memory::Allocator& allocator);
void DestroyAnimationEvaluationBlock(AnimationEvaluationBlock* block, memory::Allocator& allocator);

// One child block with everything it owns; null is ignored.
void DestroyEvaluationChild(AnimationEvaluationBlock* child, memory::Allocator& allocator);
// The value block; null is ignored.
void DestroyEvaluationValues(ValueArray* values, memory::Allocator& allocator);
} // namespace motrix
