#pragma once
// A pointer and a tag read and written as one unit, the building block of the lock-free stack
// and queue and of the job system's group states. Updates that go through the stack and queue
// raise the tag, so a node that is popped and pushed again no longer matches a value read
// before (the ABA problem).
//
// On x86-64 the cell is 16 bytes updated with the 128-bit compare-and-swap (cmpxchg16b): the
// low 64 bits hold the pointer, the high 64 bits the tag. A 64-bit tag does not wrap in
// practice, so a version remembered from the tag stays distinct from every later one.
// Every update is a full memory barrier.
//
// Reads take no lock: Load reads the tag and then the pointer with two 64-bit acquiring loads.
// The pair may be torn when another thread updates the cell in between, but no update ever
// lowers the tag, so a torn pair carries a tag older than the cell's and a compare-and-swap that
// expects it fails; callers use a loaded pair only as the expected value of such an update, or
// read only the part they need (LoadTag, LoadPointer).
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

    TaggedPointer Load() const
    {
        const uint64_t tag = __atomic_load_n(&Words()[1], __ATOMIC_ACQUIRE);
        const uint64_t pointer = __atomic_load_n(&Words()[0], __ATOMIC_ACQUIRE);
        return TaggedPointer{reinterpret_cast<void*>(uintptr_t(pointer)), tag};
    }
    uint64_t LoadTag() const { return __atomic_load_n(&Words()[1], __ATOMIC_ACQUIRE); }
    void* LoadPointer() const
    {
        return reinterpret_cast<void*>(uintptr_t(__atomic_load_n(&Words()[0], __ATOMIC_ACQUIRE)));
    }
    void Store(void* pointer, uint64_t tag);
    // Replaces the pointer and keeps the tag, with a plain releasing 64-bit store. Only for a
    // cell that no other thread can update at the same time: a concurrent compare-and-swap would
    // not see this store as part of one update with the tag.
    void StorePointer(void* pointer)
    {
        __atomic_store_n(&MutableWords()[0], uint64_t(reinterpret_cast<uintptr_t>(pointer)),
                         __ATOMIC_RELEASE);
    }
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
    using AliasedWord = uint64_t __attribute__((may_alias));
    const AliasedWord* Words() const { return reinterpret_cast<const AliasedWord*>(&m_Value); }
    AliasedWord* MutableWords() { return reinterpret_cast<AliasedWord*>(&m_Value); }

    // Written only through the 128-bit compare-and-swap; read in 64-bit halves.
    unsigned __int128 m_Value = 0;
};

static_assert(sizeof(AtomicTaggedCell) == 16 && alignof(AtomicTaggedCell) == 16);

// Asks the processor to fetch the cache line at address for writing, ahead of a store: a line
// that another processor last wrote then arrives owned, without a second round trip to take it
// over. Only a hint; no effect where the processor has no such instruction.
inline void AtomicPrefetchForWrite(const void* address)
{
#if defined(__x86_64__)
    __asm__ __volatile__("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1);
#endif
}

// Hint to the processor that the caller is spinning (x86 pause, ARM yield).
inline void AtomicSpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
