#pragma once
// A pointer and a tag read and written as one unit, the building block of the lock-free stack
// and queue and of the job system's group states. Updates that go through the stack and queue
// raise the tag, so a node that is popped and pushed again no longer matches a value read
// before (the ABA problem).
//
// On x86-64 the cell is 16 bytes updated with the 128-bit compare-and-swap (cmpxchg16b): the
// low 64 bits hold the pointer, the high 64 bits the tag. A 64-bit tag does not wrap in
// practice, so a version remembered from the tag stays distinct from every later one.
// Every operation is a full memory barrier.
#include <cstdint>

struct TaggedPointer
{
    void* pointer;
    uint64_t tag;
};

inline bool operator==(const TaggedPointer& a, const TaggedPointer& b)
{
    return a.pointer == b.pointer && a.tag == b.tag;
}

class alignas(16) AtomicTaggedCell
{
public:
    constexpr AtomicTaggedCell() = default;
    AtomicTaggedCell(const AtomicTaggedCell&) = delete;
    AtomicTaggedCell& operator=(const AtomicTaggedCell&) = delete;

    TaggedPointer Load() const;
    uint64_t LoadTag() const;
    void Store(void* pointer, uint64_t tag);
    // Replaces the cell with (pointer, tag) and answers the previous value.
    TaggedPointer Exchange(void* pointer, uint64_t tag);
    // Replaces the cell with desired when it holds exactly expected. On failure expected
    // receives the cell's current value.
    bool CompareExchange(TaggedPointer& expected, TaggedPointer desired);
    // While the cell's tag is still `tag`: writes the cell's current pointer into *link, then
    // swaps in (pointer, tag). True once it succeeded; false as soon as the tag has changed.
    // Used to prepend a node to a list whose owner closes it by raising the tag.
    bool SetIfTagUnchanged(void* pointer, void** link, uint64_t tag);

private:
    // Written only through the 128-bit compare-and-swap; mutable because an atomic 16-byte
    // read is itself a compare-and-swap.
    mutable unsigned __int128 m_Value = 0;
};

static_assert(sizeof(AtomicTaggedCell) == 16 && alignof(AtomicTaggedCell) == 16);

// Hint to the processor that the caller is spinning (x86 pause, ARM yield).
inline void AtomicSpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
