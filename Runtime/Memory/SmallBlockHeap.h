#pragma once
// SmallBlockHeap: the small-block front of the system-heap allocators. Requests of up to 128 KiB
// are served from pages of one size class each, and every page belongs to one thread, so an
// allocation or a release made by the page's own thread touches only that thread's data: no lock
// and no locked instruction. A block released by another thread goes onto its page's
// lock-free list of remote releases, which the owning thread collects when it needs blocks. A run
// of blocks (AllocateRun) is taken the same way, from the calling thread's own pages.
//
// Ownership is exact and never trusts a word next to the user bytes: pages live in 4 MiB
// segments carved from one reserved address range, and a pointer is a block of this heap only
// when its segment belongs to this heap, it is the first byte of a block of its page, and the
// block's state word (kept in a table beside the page, never inside the user bytes) says that
// the block is live. A pointer inside a live block, a released block or a block of another heap
// is refused.
//
// A state word holds the live bit, the block's label tag (10 bits) and its requested size minus
// one (17 bits), so the requested size and the label of every block are known exactly.
//
// The live blocks are counted per page by the page's owner (a plain store into a counter only that
// thread writes). Their bytes, and their bytes and number per label, are not counted at all: the
// state words hold them, and a statistic adds up the live state words when it is read (exact at
// any moment no other thread changes the heap; AddLabelStatistics is what the memory manager's
// label statistics read for every small block).
//
// Size classes: 16 to 128 bytes in steps of 16, then four classes per power of two up to
// 128 KiB (48 classes, at most 25% rounding). Classes up to 8 KiB use 64 KiB pages, the others
// 512 KiB pages. An alignment above 16 is served from the power-of-two class that covers both
// the size and the alignment (pages are aligned to their size).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Threads/Mutex.h"

// Builds with the address sanitizer give every block to the system heap, so that the sanitizer
// sees each block and its bounds; SmallBlockHeap itself is still built and tested there.
#if defined(__SANITIZE_ADDRESS__)
#define SKARROW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKARROW_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(SKARROW_ADDRESS_SANITIZER)
constexpr bool kSmallBlocksByDefault = false;
#else
constexpr bool kSmallBlocksByDefault = true;
#endif

class SmallBlockHeap;

namespace SmallBlocks
{
constexpr size_t kMaxSize = size_t(128) * 1024;
constexpr unsigned kClassCount = 48;
constexpr unsigned kFirstLargePageClass = 32; // the first class above 8 KiB
constexpr unsigned kSegmentShift = 22;
constexpr size_t kSegmentSize = size_t(1) << kSegmentShift;
constexpr unsigned kMaxPagesPerSegment = 51;
constexpr int kMaxHeaps = 64;
// The arena's address range, and the granule of the page map (the smallest page size).
constexpr size_t kArenaMaxBytes = size_t(32) << 30;
constexpr unsigned kGranuleShift = 16;
constexpr size_t kGranules = kArenaMaxBytes >> kGranuleShift;
// Fixed-point reciprocal of the block size: index = (offset * reciprocal) >> kReciprocalShift is
// exact for every offset inside a page (offsets < 2^19, block sizes 16 to 2^17).
constexpr unsigned kReciprocalShift = 40;
// The same product tells whether the offset is the first byte of a block: its bits below
// kReciprocalShift are under kExactLimit exactly then. For an offset k * size they are
// k * (size * reciprocal - 2^40) < k * size < 2^19; for any other offset they are at least the
// reciprocal, 2^23 or more.
constexpr uint64_t kFractionMask = (uint64_t(1) << kReciprocalShift) - 1;
constexpr uint64_t kExactLimit = uint64_t(1) << 19;

// State word of a block (0 while the block is free).
constexpr uint32_t kLiveBit = 1u << 31;
constexpr unsigned kLabelShift = 17;
constexpr uint32_t kLabelMask = 1023;
constexpr uint32_t kNoLabel = 1023;
constexpr uint32_t kSizeMask = (1u << 17) - 1;
constexpr size_t kStateBytes = sizeof(uint32_t);

inline uint32_t MakeState(size_t size, MemLabelId label)
{
    uint32_t tag = (label >= 0 && uint32_t(label) < kNoLabel) ? uint32_t(label) : kNoLabel;
    return kLiveBit | (tag << kLabelShift) | uint32_t(size - 1);
}
inline size_t StateSize(uint32_t state)
{
    return size_t(state & kSizeMask) + 1;
}
inline MemLabelId StateLabel(uint32_t state)
{
    uint32_t tag = (state >> kLabelShift) & kLabelMask;
    return tag == kNoLabel ? -1 : MemLabelId(tag);
}

constexpr size_t ClassSize(unsigned c)
{
    if (c < 8)
        return size_t(c + 1) * 16;
    unsigned b = 7 + (c - 8) / 4;
    return (size_t(1) << b) + (size_t((c - 8) % 4 + 1) << (b - 2));
}
constexpr unsigned ComputeClassOf(size_t size)
{
    if (size <= 128)
        return unsigned((size + 15) >> 4) - 1;
    unsigned b = 63u - unsigned(__builtin_clzll(uint64_t(size - 1)));
    return 8 + (b - 7) * 4 + unsigned(((size - 1) >> (b - 2)) & 3u);
}
// The class of every size, by 16-byte step (every class size is a multiple of 16): a request's
// class is one byte read, with no branch and no shift by a computed count.
struct ClassTable
{
    uint8_t classes[kMaxSize / 16 + 1];
    constexpr ClassTable() : classes()
    {
        for (size_t i = 0; i <= kMaxSize / 16; ++i)
            classes[i] = uint8_t(ComputeClassOf(i == 0 ? 1 : i * 16));
    }
};
inline constexpr ClassTable kClasses{};

// Class of a size of 1 to kMaxSize bytes.
inline unsigned ClassOf(size_t size)
{
    return kClasses.classes[(size + 15) >> 4];
}

struct FreeBlock
{
    FreeBlock* next;
};

struct Segment;
struct ThreadHeap;

// Cache-line aligned, so that pages of different threads never share a line. The first line holds
// what the owning thread's allocation and release touch; the second what other threads write.
struct alignas(64) Page
{
    FreeBlock* free;
    // Live blocks as the owner counts them (remote releases count once collected). Only the owner
    // writes it (a load and a store); statistics read it.
    std::atomic<uint32_t> used;
    uint8_t classIndex;
    bool full; // in the owner's list of full pages
    // Fixed when the segment is made.
    uint8_t* start;
    std::atomic<uint32_t>* states;
    // Geometry, changed by the owner with sequence odd while it changes; read by any thread.
    std::atomic<uint64_t> reciprocal;
    std::atomic<uint32_t> blockSize;
    std::atomic<uint32_t> capacity;
    std::atomic<ThreadHeap*> owner;

    // Blocks released by other threads.
    alignas(64) std::atomic<FreeBlock*> remoteFree;
    std::atomic<uint32_t> sequence;
    uint32_t reserved; // blocks carved from the page (the rest is untouched)
    Page* next;        // in the owner's list of its class
    Page* prev;
    Segment* segment;
    Page* nextFree; // in the segment's free pages (under the heap's mutex)
};
static_assert(sizeof(Page) == 128, "a page descriptor is two cache lines");

struct Segment
{
    std::atomic<uint64_t> heapId; // the owning heap's id, 0 while it has none
    SmallBlockHeap* heap;
    // Where the pages start and their size: written while the segment is made for a heap, read by
    // a release before it knows whose the segment is (so atomic, read relaxed; a page's owner then
    // says whether the page is the releasing thread's).
    std::atomic<uint8_t*> dataStart;
    uint32_t kind; // 0: 64 KiB pages, 1: 512 KiB pages
    std::atomic<uint32_t> pageShift;
    uint32_t pageCount;
    uint32_t usedPages;
    Page* freePages;
    Segment* next; // in the heap's list of segments of its kind, or the arena's free list
    Segment* prev;
    Page pages[kMaxPagesPerSegment];
};

struct alignas(64) ThreadHeap
{
    std::atomic<uint64_t> heapId; // 0 once detached from its heap
    SmallBlockHeap* heap;
    Page* pages[kClassCount]; // pages with blocks to give, the current one first (never null)
    Page* fullPages[kClassCount];
    Page* spare[2];   // one emptied page per page kind, kept for reuse without the heap's mutex
    ThreadHeap* next; // in the heap's list, or the free list
    ThreadHeap* prev;
};

extern Page g_EmptyPage;
// A thread heap of no heap: every class's current page is &g_EmptyPage (no block to give), and it
// owns no page. Callers that keep thread heaps keep it where they have none, so that TryAllocate
// and TryFree need no test for null.
extern ThreadHeap g_NoThreadHeap;
extern std::atomic<uint32_t> g_Epoch;
extern constinit thread_local bool t_ThreadEnded;
extern constinit thread_local uint32_t t_KeptHeapsEpoch;
extern std::atomic<uintptr_t> g_ArenaBase;
extern std::atomic<size_t> g_ArenaSize;
extern std::atomic<size_t> g_ArenaUsed;
// The calling thread's heap for each heap slot (the extra last slot is always null).
extern constinit thread_local ThreadHeap* t_ThreadHeaps[kMaxHeaps + 1];
// The page that holds each 64 KiB granule of the segments the arena has handed out (every
// granule of a large page names it); &g_EmptyPage, which no thread owns, for a segment's header
// and for a segment not made for a heap yet. A release finds its page here without reading the
// segment.
extern std::atomic<Page*> g_PageMap[kGranules];

inline bool InArena(const void* ptr)
{
    return uintptr_t(ptr) - g_ArenaBase.load(std::memory_order_relaxed) <
           g_ArenaSize.load(std::memory_order_relaxed);
}

// The segment that would hold ptr, or null: a segment the arena has handed out at least once, so
// its header is readable. Whose it is (if anyone's) says its heapId: 0 while no heap has it.
inline Segment* SegmentOf(const void* ptr)
{
    uintptr_t base = g_ArenaBase.load(std::memory_order_relaxed);
    uintptr_t offset = uintptr_t(ptr) - base;
    if (offset >= g_ArenaUsed.load(std::memory_order_acquire))
        return nullptr;
    return reinterpret_cast<Segment*>(base + (offset & ~uintptr_t(kSegmentSize - 1)));
}

inline uint32_t BlockIndex(const Page* page, const void* ptr)
{
    uint64_t offset = uint64_t(static_cast<const uint8_t*>(ptr) - page->start);
    return uint32_t((offset * page->reciprocal.load(std::memory_order_relaxed)) >> kReciprocalShift);
}

// Counter updates by the counter's only writer: a load and a store, no locked instruction.
__attribute__((always_inline)) inline void AddOwned(std::atomic<int64_t>& counter, int64_t n)
{
    counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}
__attribute__((always_inline)) inline void AddOwned(std::atomic<uint32_t>& counter, uint32_t n)
{
    counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}
} // namespace SmallBlocks

class SmallBlockHeap
{
public:
    // A disabled heap (or one made when every heap slot is taken) serves nothing: Allocate
    // answers null and the caller serves the request elsewhere.
    explicit SmallBlockHeap(bool enabled);
    ~SmallBlockHeap();
    SmallBlockHeap(const SmallBlockHeap&) = delete;
    SmallBlockHeap& operator=(const SmallBlockHeap&) = delete;

    bool IsEnabled() const { return m_Slot < SmallBlocks::kMaxHeaps; }
    // Whether a request of this size and alignment is one this heap takes.
    static bool Serves(size_t size, size_t alignment)
    {
        return alignment <= 16 ? size <= SmallBlocks::kMaxSize : AlignedSize(size, alignment) != 0;
    }

    // Null when the heap does not serve the request or has no memory for it.
    __attribute__((always_inline)) void* Allocate(size_t size, size_t alignment, MemLabelId label)
    {
        using namespace SmallBlocks;
        if (__builtin_expect(alignment > 16 || size > kMaxSize || size == 0, 0))
            return AllocateSlow(size, alignment, label);
        const unsigned c = ClassOf(size);
        ThreadHeap* heap = t_ThreadHeaps[m_Slot];
        if (__builtin_expect(heap == nullptr || heap->heapId.load(std::memory_order_relaxed) != m_Id, 0))
            return AllocateSlow(size, alignment, label);
        Page* page = heap->pages[c];
        FreeBlock* block = page->free;
        if (__builtin_expect(block == nullptr, 0))
            return AllocateSlow(size, alignment, label);
        page->free = block->next;
        AddOwned(page->used, 1u);
        page->states[BlockIndex(page, block)].store(MakeState(size, label), std::memory_order_relaxed);
        return block;
    }

    // Up to `count` blocks of one request size in one call, stored into `blocks`: the calling
    // thread's page of the class gives its free blocks, then its never-used blocks straight off the
    // page (consecutive addresses, no free-list walk), then the next pages. Answers how many it
    // gave: fewer than asked when the heap does not serve the request or has no memory left. Every
    // block is an ordinary block of the heap: each is released by Free on its own, in any order,
    // from any thread.
    size_t AllocateRun(size_t size, size_t alignment, MemLabelId label, size_t count, void** blocks);

    // The common cases of Allocate and Free without any call, on a thread heap the caller keeps
    // (CallerThreadHeap of the heap, valid while Epoch() is unchanged and the thread has not
    // ended): null (or false) when the request needs more than a block from the thread's current
    // page; the caller then makes the full call.
    __attribute__((always_inline)) static void* TryAllocate(SmallBlocks::ThreadHeap* heap, size_t size,
                                                            MemLabelId label)
    {
        using namespace SmallBlocks;
        Page* page = heap->pages[ClassOf(size)];
        FreeBlock* block = page->free;
        if (block == nullptr)
            return nullptr;
        page->free = block->next;
        AddOwned(page->used, 1u);
        page->states[BlockIndex(page, block)].store(MakeState(size, label), std::memory_order_relaxed);
        return block;
    }
    // A release into one of the thread's own pages: the page that would hold ptr must be owned by
    // `heap` (a page of another heap, of another thread, or of no one never is), ptr must be the
    // first byte of one of its blocks, and the block must be live. The page's owner is the
    // thread's, so its geometry is stable while it is read.
    __attribute__((always_inline)) static bool TryFree(SmallBlocks::ThreadHeap* heap, void* ptr)
    {
        using namespace SmallBlocks;
        const uintptr_t offset = uintptr_t(ptr) - g_ArenaBase.load(std::memory_order_relaxed);
        if (offset >= g_ArenaUsed.load(std::memory_order_acquire))
            return false;
        Page* page = g_PageMap[offset >> kGranuleShift].load(std::memory_order_relaxed);
        if (page->owner.load(std::memory_order_relaxed) != heap)
            return false;
        const uint64_t product = uint64_t(static_cast<uint8_t*>(ptr) - page->start) *
                                 page->reciprocal.load(std::memory_order_relaxed);
        if ((product & kFractionMask) >= kExactLimit)
            return false;
        std::atomic<uint32_t>& word = page->states[product >> kReciprocalShift];
        const uint32_t state = word.load(std::memory_order_relaxed);
        if ((state & kLiveBit) == 0)
            return false;
        word.store(0, std::memory_order_relaxed);
        FreeBlock* block = static_cast<FreeBlock*>(ptr);
        block->next = page->free;
        page->free = block;
        const uint32_t used = page->used.load(std::memory_order_relaxed) - 1;
        page->used.store(used, std::memory_order_relaxed);
        if (__builtin_expect(used == 0 || page->full, 0))
            OwnPageReleased(heap, page);
        return true;
    }
    // The calling thread's heap of this heap, null when it has none yet.
    SmallBlocks::ThreadHeap* CallerThreadHeap() const
    {
        SmallBlocks::ThreadHeap* heap = SmallBlocks::t_ThreadHeaps[m_Slot];
        return heap != nullptr && heap->heapId.load(std::memory_order_relaxed) == m_Id ? heap : nullptr;
    }
    // Changes whenever a heap is destroyed (its thread heaps are then detached) or when the caller
    // of BumpEpoch changes which heap serves what.
    // Always odd, so that 0 never matches it.
    static uint32_t Epoch() { return SmallBlocks::g_Epoch.load(std::memory_order_relaxed); }
    static void BumpEpoch() { SmallBlocks::g_Epoch.fetch_add(2, std::memory_order_relaxed); }
    // True once the calling thread has given up its thread heaps (it is ending).
    static bool CallerEnded() { return SmallBlocks::t_ThreadEnded; }
    // Callers that keep thread heaps for TryAllocate and TryFree record the epoch they took them
    // under; the kept heaps are valid while it is the current epoch. The record is 0 (which no
    // epoch is) until set and again once the thread has ended, so one comparison covers both.
    static bool KeptHeapsValid() { return SmallBlocks::t_KeptHeapsEpoch == Epoch(); }
    static uint32_t KeptHeapsEpoch() { return SmallBlocks::t_KeptHeapsEpoch; }
    static void SetKeptHeapsEpoch(uint32_t epoch) { SmallBlocks::t_KeptHeapsEpoch = epoch; }

    // Releases ptr when it is a live block of this heap; false (and nothing changes) otherwise.
    __attribute__((always_inline)) bool Free(void* ptr, ReleasedBlockInfo& info)
    {
        using namespace SmallBlocks;
        Segment* segment = SegmentOf(ptr);
        if (segment == nullptr || segment->heapId.load(std::memory_order_acquire) != m_Id)
            return false;
        size_t pageIndex =
            size_t(static_cast<uint8_t*>(ptr) - segment->dataStart.load(std::memory_order_relaxed)) >>
            segment->pageShift.load(std::memory_order_relaxed);
        if (pageIndex >= segment->pageCount)
            return false;
        Page* page = &segment->pages[pageIndex];
        ThreadHeap* heap = t_ThreadHeaps[m_Slot];
        if (heap == nullptr || page->owner.load(std::memory_order_relaxed) != heap ||
            heap->heapId.load(std::memory_order_relaxed) != m_Id)
            return FreeRemote(page, ptr, info);
        // The page is the calling thread's: its geometry is stable.
        const uint32_t index = BlockIndex(page, ptr);
        const uint32_t blockSize = page->blockSize.load(std::memory_order_relaxed);
        if (index >= page->capacity.load(std::memory_order_relaxed) ||
            page->start + size_t(index) * blockSize != ptr)
            return false;
        const uint32_t state = page->states[index].load(std::memory_order_relaxed);
        if ((state & kLiveBit) == 0)
            return false;
        page->states[index].store(0, std::memory_order_relaxed);
        FreeBlock* block = static_cast<FreeBlock*>(ptr);
        block->next = page->free;
        page->free = block;
        info.size = StateSize(state);
        info.label = StateLabel(state);
        AddOwned(page->used, uint32_t(-1));
        if (__builtin_expect(page->used.load(std::memory_order_relaxed) == 0 || page->full, 0))
            PageReleased(heap, page);
        return true;
    }

    bool Contains(const void* ptr) const { return LiveState(ptr) != 0; }
    // Requested size and label tag of a live block (0 and -1 for anything else).
    size_t GetSize(const void* ptr) const
    {
        uint32_t s = LiveState(ptr);
        return s ? SmallBlocks::StateSize(s) : 0;
    }
    MemLabelId GetLabel(const void* ptr) const
    {
        uint32_t s = LiveState(ptr);
        return s ? SmallBlocks::StateLabel(s) : -1;
    }
    void SetLabel(void* ptr, MemLabelId label);
    // Gives a live block a new requested size when its class still serves it; false otherwise.
    bool ResizeInPlace(void* ptr, size_t size, size_t alignment);

    // Statistics: bytes requested by live blocks, live blocks, bytes of the pages this heap holds,
    // and the state words of the live blocks.
    size_t GetAllocatedBytes() const;
    // Adds the requested bytes and the number of the live blocks whose label tag is `label`, in
    // every heap, to bytes and count.
    static void AddLabelStatistics(MemLabelId label, int64_t& bytes, int64_t& count);
    size_t GetBlockCount() const;
    size_t GetReservedBytes() const { return m_ReservedBytes.load(std::memory_order_relaxed); }
    size_t GetBookkeepingBytes() const { return GetBlockCount() * SmallBlocks::kStateBytes; }
    // Walks every page of every segment: each live state word must name a block inside its page
    // with a size its class holds, and the live blocks must add up to the statistics (when no
    // other thread allocates meanwhile).
    bool CheckIntegrity() const;

    uint64_t GetId() const { return m_Id; }

private:
    // The power-of-two class size covering size and alignment, 0 when there is none.
    static size_t AlignedSize(size_t size, size_t alignment);
    uint32_t LiveState(const void* ptr) const;
    void* AllocateSlow(size_t size, size_t alignment, MemLabelId label);
    bool FreeRemote(SmallBlocks::Page* page, void* ptr, ReleasedBlockInfo& info);
    void PageReleased(SmallBlocks::ThreadHeap* heap, SmallBlocks::Page* page);
    // PageReleased for TryFree, which knows the thread heap only.
    [[gnu::noinline]] static void OwnPageReleased(SmallBlocks::ThreadHeap* heap, SmallBlocks::Page* page);
    SmallBlocks::ThreadHeap* ThreadHeapForCaller();
    SmallBlocks::Page* FindPage(SmallBlocks::ThreadHeap* heap, unsigned c);
    SmallBlocks::Page* TakePage(SmallBlocks::ThreadHeap* heap, unsigned c);
    void ReleasePageLocked(SmallBlocks::Page* page);
    void Abandon(SmallBlocks::ThreadHeap* heap);
    void AdoptAbandonedLocked(SmallBlocks::ThreadHeap* heap, unsigned c);
    void SweepAbandonedLocked(int budget);
    // Calls f(state) for every live state word of the heap's pages (under its mutex).
    template <class F> void ForEachLiveStateLocked(F f) const;

public:
    // Called when a thread ends: its heaps' pages are left for other threads to adopt.
    static void ReleaseCallingThread();

private:
    uint64_t m_Id;
    int m_Slot;
    mutable Mutex m_Mutex; // segments, abandoned pages and the list of thread heaps
    SmallBlocks::ThreadHeap* m_ThreadHeaps = nullptr;
    SmallBlocks::Segment* m_Segments[2] = {};
    SmallBlocks::Page* m_Abandoned[SmallBlocks::kClassCount] = {};
    size_t m_AbandonedCount = 0;
    // Remote releases not yet collected by their page's owner (negative), and collected ones.
    std::atomic<int64_t> m_SharedCount{0};
    std::atomic<size_t> m_ReservedBytes{0};
};
