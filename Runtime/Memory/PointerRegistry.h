#pragma once
// The pointer registry of the system-heap allocators: one bit per 16-byte granule
// records which addresses are the user pointers of live blocks, so that ownership is decided
// exactly and never by asking the system heap about a pointer it may not know.
//
// A four-level radix tree keys the low 32 bits of an address (root: bits 25-31, level 2: bits
// 18-24, level 3: bits 13-17, leaf: 16 words of 32 bits for bits 4-12). The bits above
// 31 select the tree's root through a small open-addressed table of 64 slots (one per distinct
// 4 GiB window in use), so Contains stays a short fixed walk: one hashed probe (rarely more)
// and four table steps.
//
// Not thread-safe: the owning allocator holds its mutex around every call. Nodes come zero-filled
// from the heap functions given at construction and are released when their use count drops
// to 0; their bytes are added to and taken from the bookkeeping counter given.
#include <atomic>
#include <cstddef>
#include <cstdint>

class PointerRegistry
{
public:
    using MallocFn = void* (*)(size_t);
    using FreeFn = void (*)(void*);

    static constexpr unsigned kRootBits = 7, kLevel2Bits = 7, kLevel3Bits = 5, kLeafWordBits = 4,
                              kLeafBitBits = 5;
    static constexpr unsigned kGranuleShift = 4;
    static constexpr size_t kHighSlots = 64;

    struct Leaf
    {
        uint32_t bits[1u << kLeafWordBits];
        size_t count;
    };
    struct Level3
    {
        Leaf* slots[1u << kLevel3Bits];
        size_t count;
    };
    struct Level2
    {
        Level3* slots[1u << kLevel2Bits];
        size_t count;
    };
    struct Root
    {
        Level2* slots[1u << kRootBits];
        size_t count;
    };
    struct HighSlot
    {
        uint64_t key; // address >> 32; kEmptyKey while never used
        Root* root;   // null while the window has no live pointer
    };
    struct HighTable
    {
        HighSlot slots[kHighSlots];
        size_t count; // slots whose root is not null
    };
    static constexpr uint64_t kEmptyKey = ~uint64_t(0);

    PointerRegistry(MallocFn mallocFn, FreeFn freeFn, std::atomic<size_t>* bookkeeping)
        : m_Malloc(mallocFn), m_Free(freeFn), m_Bookkeeping(bookkeeping)
    {
    }
    ~PointerRegistry() { Clear(); }
    PointerRegistry(const PointerRegistry&) = delete;
    PointerRegistry& operator=(const PointerRegistry&) = delete;

    // Records ptr; false when ptr is not granule-aligned or a node could not be had (the
    // registry is unchanged then). Registering a pointer twice is harmless.
    bool Add(const void* ptr);
    // Clears ptr's bit; answers whether it was set. Emptied nodes are released.
    bool Remove(const void* ptr);
    bool Contains(const void* ptr) const;
    // Clears ptr's bit but keeps its nodes pinned (their use count unchanged), so that Reattach
    // cannot fail; ReleaseDetached then drops the pin. Used around a system realloc.
    bool Detach(const void* ptr);
    void Reattach(const void* ptr);
    void ReleaseDetached(const void* ptr);
    // Releases every node.
    void Clear();
    bool IsEmpty() const { return m_Table == nullptr; }
    // True once after a node allocation whose size computation overflowed (never with the
    // fixed node sizes; the owner logs it after it has released its lock).
    bool TakeOverflowFlag()
    {
        bool f = m_OverflowFlag;
        m_OverflowFlag = false;
        return f;
    }

    // Sizes counted as bookkeeping for each node kind.
    static constexpr size_t kTableBytes = sizeof(HighTable), kRootBytes = sizeof(Root),
                            kLevel2Bytes = sizeof(Level2), kLevel3Bytes = sizeof(Level3),
                            kLeafBytes = sizeof(Leaf);

private:
    void* NewNode(size_t count, size_t elementSize);
    void FreeNode(void* node, size_t bytes);
    HighSlot* FindSlot(uint64_t key) const;
    Leaf* FindLeaf(const void* ptr) const;
    void Unpin(const void* ptr);
    static size_t HashKey(uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 58); }

    MallocFn m_Malloc;
    FreeFn m_Free;
    std::atomic<size_t>* m_Bookkeeping;
    HighTable* m_Table = nullptr;
    bool m_OverflowFlag = false;
};
