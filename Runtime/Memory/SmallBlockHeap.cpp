/*
 * Hands out small blocks from pages that each hold one block size and have at most one owning
 * thread. An allocation that finds no free block goes through FindPage and TakePage to a segment
 * of the reserved arena. Blocks released by other threads wait on the page's atomic list until
 * Collect moves them to its own list. A state word kept outside each block holds its live bit,
 * requested size and label. Pages of ended threads stay on abandoned lists until they are adopted
 * or swept. Locks nest in the order s_HeapsMutex, heap m_Mutex, s_ArenaMutex.
 */
#include "Runtime/Memory/SmallBlockHeap.h"
#include <sys/mman.h>
#include <cstring>
#include <mutex>
#include <utility>
#include "Runtime/Threads/ThreadExitCall.h"

using namespace SmallBlocks;

namespace SmallBlocks
{
// The free segment list is never empty of blocks: the sentinel's free pointer stays null, so a
// thread heap's class without pages sends the allocation to the slow path without a test.
constinit Page g_EmptyPage{};
// The comma expression drops C, so the pack only repeats the pointer: each of the kClassCount
// entries becomes &g_EmptyPage and the whole object is built at compile time.
template <size_t... C> constexpr ThreadHeap MakeNoThreadHeap(std::index_sequence<C...>)
{
    return ThreadHeap{{0}, nullptr, {((void)C, &g_EmptyPage)...}, {}, {}, nullptr, nullptr};
}
constinit ThreadHeap g_NoThreadHeap = MakeNoThreadHeap(std::make_index_sequence<kClassCount>{});
constinit std::atomic<uintptr_t> g_ArenaBase{0};
constinit std::atomic<size_t> g_ArenaSize{0};
// The extra entry is for m_Slot == kMaxHeaps, which a heap keeps when it is built disabled or
// finds no slot; indexing with that value stays in bounds.
constinit thread_local ThreadHeap* t_ThreadHeaps[kMaxHeaps + 1] = {};
constinit std::atomic<uint32_t> g_Epoch{1}; // odd: BumpEpoch adds 2
// Set by ReleaseCallingThread. From then on ThreadHeapForCaller makes no new thread heap for this
// thread, because nothing would hand its pages over afterwards.
constinit thread_local bool t_ThreadEnded = false;
// Zero matches no epoch, since g_Epoch starts at 1 and moves in steps of 2, staying odd even when
// it wraps.
constinit thread_local uint32_t t_KeptHeapsEpoch = 0;
} // namespace SmallBlocks

namespace
{
// Address space reserved for segments: 32 GiB when the system grants it (only reserved, the
// pages are obtained when a segment is first used), halved down to 256 MiB otherwise.
constexpr size_t kArenaMinBytes = size_t(256) << 20;
// Emptied segments kept with their memory for reuse; the others give their memory back.
constexpr int kCommittedFreeSegments = 4;
// Blocks carved at once when a page runs dry: about 16 KiB worth, at least one.
constexpr size_t kCarveBytes = 16384;
// Abandoned pages looked at each time a heap takes a page.
constexpr int kSweepBudget = 4;
} // namespace

namespace SmallBlocks
{
constinit std::atomic<size_t> g_ArenaUsed{0}; // bytes of segments handed out at least once
// Indexed by segment number * kGranulesPerSegment + granule. Entries are null until their segment
// is first handed out; after that they name a page or g_EmptyPage.
constinit std::atomic<Page*> g_PageMap[kGranules] = {};
} // namespace SmallBlocks

namespace
{
// How a segment is divided for one page size. It is worked out at compile time and shared by all
// segments of that kind.
struct Layout
{
    unsigned pageShift;
    unsigned pageCount;
    size_t stateBytes; // per page
    size_t statesOffset;
    // A multiple of the page size. As segments are aligned to kSegmentSize, each page then starts
    // at a multiple of its own size.
    size_t dataOffset;
};

// Divides instead of masking, so `to` may be any non-zero value. RoundUp(100, 64) is 163 / 64 * 64
// = 128.
constexpr size_t RoundUp(size_t v, size_t to)
{
    return (v + to - 1) / to * to;
}

// Segment layout: header, then the state tables of all pages, then the pages, each aligned to
// its size.
constexpr Layout MakeLayout(unsigned pageShift, size_t smallestBlock)
{
    const size_t page = size_t(1) << pageShift;
    // Sized for the smallest block of the kind, so a page can change to any class of its kind
    // without its table moving or growing.
    const size_t stateBytes = RoundUp(page / smallestBlock * kStateBytes, 64);
    const size_t header = RoundUp(sizeof(Segment), 64);
    // Counts down, so the first count that fits is the largest. Each page adds a state table as
    // well as its data, and rounding the data up to a page boundary can cost one more page.
    for (unsigned n = kMaxPagesPerSegment; n > 0; --n)
    {
        size_t data = RoundUp(header + n * stateBytes, page);
        if (data + n * page <= kSegmentSize)
            return Layout{pageShift, n, stateBytes, header, data};
    }
    // A page count of zero means that nothing fits; the static_assert on kLayouts turns it into a
    // build error.
    return Layout{pageShift, 0, 0, 0, 0};
}

// Indexed by KindOf: 0 has pages of 64 KiB (1 << 16), 1 has pages of 512 KiB (1 << 19).
constexpr Layout kLayouts[2] = {MakeLayout(16, ClassSize(0)),
                                MakeLayout(19, ClassSize(kFirstLargePageClass))};
static_assert(kLayouts[0].pageCount > 0 && kLayouts[1].pageCount > 0, "segment too small");
static_assert(ClassSize(kFirstLargePageClass - 1) == 8192, "64 KiB pages hold classes up to 8 KiB");
static_assert(ClassSize(kClassCount - 1) == kMaxSize, "the last class is the largest small size");
static_assert((size_t(1) << kLayouts[1].pageShift) / kMaxSize >= 4, "a large page holds four blocks");
// The rounded-up reciprocal exceeds the true quotient by less than 1, so the product shifted down
// is too large by less than offset / 2^kReciprocalShift. The index stays exact while that is below
// 1 / size, which means offset < 2^kReciprocalShift / size. The largest size gives the tightest
// bound.
static_assert((size_t(1) << kLayouts[1].pageShift) <= kExactLimit &&
                  (uint64_t(1) << kReciprocalShift) / kMaxSize > kExactLimit,
              "a release's block-start test holds for every offset of every page");

// The result indexes kLayouts, m_Segments and a thread heap's spare pages alike.
constexpr unsigned KindOf(unsigned c)
{
    return c >= kFirstLargePageClass ? 1u : 0u;
}

// --- Arena -----------------------------------------------------------------------------------

constinit std::mutex s_ArenaMutex;
// Set before the attempt, so a failed reservation is not repeated: s_ArenaSegments stays 0 and
// TakeArenaSegment keeps returning null.
bool s_ArenaTried = false;
size_t s_ArenaSegments = 0; // segments the reservation holds
size_t s_ArenaNext = 0;     // segments handed out at least once
// Linked through Segment::next, which lies in the segment's own header, so the header must be
// writable while the segment is on the list.
Segment* s_ArenaFree = nullptr;
int s_ArenaFreeCommitted = 0;

// The caller holds s_ArenaMutex. On failure the arena base and size stay 0.
void ReserveArenaLocked()
{
    s_ArenaTried = true;
    for (size_t size = kArenaMaxBytes; size >= kArenaMinBytes; size /= 2)
    {
        // One segment more than needed is reserved: rounding the start up to a segment boundary
        // skips at most kSegmentSize - 1 bytes, and `size` bytes still follow it.
        void* p =
            mmap(nullptr, size + kSegmentSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            continue;
        uintptr_t base = (uintptr_t(p) + kSegmentSize - 1) & ~uintptr_t(kSegmentSize - 1);
        s_ArenaSegments = size >> kSegmentShift;
        g_ArenaBase.store(base, std::memory_order_relaxed);
        // Stored after the base and with release order, so a thread that acquires a non-zero size
        // also sees the base.
        g_ArenaSize.store(size, std::memory_order_release);
        return;
    }
}

constexpr size_t kGranulesPerSegment = kSegmentSize >> kGranuleShift;
static_assert(kSegmentShift > kGranuleShift && kLayouts[0].pageShift == kGranuleShift,
              "a granule is the smallest page");

// Sets the page map's entries of segment number `segment`: pageOf(granule within the segment).
template <class PageOf> void SetSegmentPages(size_t segment, PageOf pageOf)
{
    // The stores are relaxed. Other threads get their order from the release store that follows in
    // the callers, of g_ArenaUsed or of the segment's heapId.
    for (size_t g = 0; g < kGranulesPerSegment; ++g)
        g_PageMap[segment * kGranulesPerSegment + g].store(pageOf(g), std::memory_order_relaxed);
}

// A segment's memory, readable and writable (state tables clear for the kind it had); null when
// none is left.
Segment* TakeArenaSegment()
{
    std::lock_guard<std::mutex> lock(s_ArenaMutex);
    if (!s_ArenaTried)
        ReserveArenaLocked();
    // Returned segments are used before the arena grows, which keeps the used range short.
    if (Segment* s = s_ArenaFree)
    {
        s_ArenaFree = s->next;
        if (s_ArenaFreeCommitted > 0)
            --s_ArenaFreeCommitted;
        return s;
    }
    if (s_ArenaNext >= s_ArenaSegments)
        return nullptr;
    uint8_t* memory = reinterpret_cast<uint8_t*>(g_ArenaBase.load(std::memory_order_relaxed)) +
                      (s_ArenaNext << kSegmentShift);
    // On failure s_ArenaNext has not moved, so the next call tries the same segment again.
    if (mprotect(memory, kSegmentSize, PROT_READ | PROT_WRITE) != 0)
        return nullptr;
    // Mapped to the page no one owns before a release can look the segment up.
    SetSegmentPages(s_ArenaNext, [](size_t) { return &g_EmptyPage; });
    ++s_ArenaNext;
    // Published after the map entries, so a thread that acquires this size finds no null entry
    // within the used range.
    g_ArenaUsed.store(s_ArenaNext << kSegmentShift, std::memory_order_release);
    return reinterpret_cast<Segment*>(memory);
}

// Gives a segment back. A segment whose blocks are all free keeps its memory while few are
// kept; any other is cleared by giving its pages back to the system (they read as zero after).
void ReturnArenaSegment(Segment* s, bool allBlocksFree)
{
    std::lock_guard<std::mutex> lock(s_ArenaMutex);
    if (allBlocksFree && s_ArenaFreeCommitted < kCommittedFreeSegments)
    {
        // Kept segments go first in the list so that they are the ones reused.
        ++s_ArenaFreeCommitted;
    }
    else
    {
        madvise(s, kSegmentSize, MADV_DONTNEED);
    }
    // The link must be written after the madvise call, which wipes the header it lies in.
    s->next = s_ArenaFree;
    s_ArenaFree = s;
}

// --- Heap slots and thread heaps ---------------------------------------------------------------

constinit std::mutex s_HeapsMutex;
// Guarded by s_HeapsMutex. A slot number is used again after its heap is destroyed, so code that
// finds something by slot must also compare the heap's id.
SmallBlockHeap* s_Heaps[kMaxHeaps] = {};
// Starts at 1 because id 0 marks a thread heap or segment that belongs to no heap. Ids are not
// handed back, which is what tells two heaps apart that used the same slot.
constinit std::atomic<uint64_t> s_NextHeapId{1};
ThreadHeap* s_FreeThreadHeaps = nullptr;
// Leaves an ending thread's heaps to the other threads, also when its first heap comes while it
// ends.
constinit ThreadExitCall s_ThreadReaper{&SmallBlockHeap::ReleaseCallingThread};

void ArmThreadReaper()
{
    s_ThreadReaper.Arm();
}

// Thread heaps come from pages of their own, never from a heap of the engine.
ThreadHeap* NewThreadHeapLocked()
{
    // An empty list is refilled with 64 KiB cut into thread heaps. That memory is not unmapped
    // here; its pieces circulate through the list, so a heap taken from it may hold old values
    // that the caller must reset.
    if (s_FreeThreadHeaps == nullptr)
    {
        constexpr size_t kChunk = 65536;
        void* p = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        ThreadHeap* heaps = static_cast<ThreadHeap*>(p);
        for (size_t i = 0; i < kChunk / sizeof(ThreadHeap); ++i)
        {
            heaps[i].next = s_FreeThreadHeaps;
            s_FreeThreadHeaps = &heaps[i];
        }
    }
    ThreadHeap* h = s_FreeThreadHeaps;
    s_FreeThreadHeaps = h->next;
    return h;
}

// The caller holds s_HeapsMutex, and no thread's t_ThreadHeaps entry may go on using h, since the
// next NewThreadHeapLocked can give it to another thread.
void RecycleThreadHeapLocked(ThreadHeap* h)
{
    h->heapId.store(0, std::memory_order_relaxed);
    h->heap = nullptr;
    h->next = s_FreeThreadHeaps;
    s_FreeThreadHeaps = h;
}

// --- Pages ---------------------------------------------------------------------------------------

size_t PageBytes(const Page* p)
{
    // Reads the size through the page's segment, so g_EmptyPage, which is part of no segment, must
    // not be passed.
    return size_t(1) << p->segment->pageShift.load(std::memory_order_relaxed);
}

// Writes the three fields as one set under a sequence number: odd while they change, even when
// they agree. There may be only one writer at a time, which holds because the page has just been
// taken by a single thread heap.
void SetGeometry(Page* p, unsigned c)
{
    const uint32_t size = uint32_t(ClassSize(c));
    const uint32_t sequence = p->sequence.load(std::memory_order_relaxed);
    p->sequence.store(sequence + 1, std::memory_order_relaxed);
    // Keeps the odd sequence number ahead of the field stores. Without it a reader could see a new
    // field and still accept the old even number.
    std::atomic_thread_fence(std::memory_order_release);
    p->blockSize.store(size, std::memory_order_relaxed);
    p->capacity.store(uint32_t(PageBytes(p) / size), std::memory_order_relaxed);
    // Rounded up on purpose. Rounded down, a size that is not a power of two would place the block
    // at offset `size` at index 0 instead of 1.
    p->reciprocal.store(((uint64_t(1) << kReciprocalShift) + size - 1) / size, std::memory_order_relaxed);
    p->sequence.store(sequence + 2, std::memory_order_release);
}

struct Geometry
{
    uint32_t blockSize;
    uint32_t capacity;
    uint64_t reciprocal;
};

// The page's geometry as one consistent set, read from any thread.
Geometry ReadGeometry(const Page* p)
{
    // Tries again while a writer is at work (odd number) or has finished in between (number
    // changed), so a block size is never paired with another class's capacity or reciprocal.
    for (;;)
    {
        uint32_t before = p->sequence.load(std::memory_order_acquire);
        Geometry g{p->blockSize.load(std::memory_order_relaxed), p->capacity.load(std::memory_order_relaxed),
                   p->reciprocal.load(std::memory_order_relaxed)};
        // Keeps the three loads before the second look at the sequence number, which would
        // otherwise prove nothing about them.
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1u) == 0 && p->sequence.load(std::memory_order_relaxed) == before)
            return g;
    }
}

// The state word of the block that starts at ptr in this heap's segments, or null.
std::atomic<uint32_t>* FindState(const void* ptr, uint64_t heapId, uint32_t* blockSize,
                                 Page** pageOut = nullptr)
{
    // Also rejects segments of other heaps. The acquire load pairs with the release store of
    // heapId in TakePage, so the segment's other fields are visible once the id matches.
    Segment* s = SegmentOf(ptr);
    if (s == nullptr || s->heapId.load(std::memory_order_acquire) != heapId)
        return nullptr;
    // For an address in the header or state tables the difference is negative; as size_t it is
    // huge, even after the shift, and the page count test rejects it.
    size_t pageIndex =
        size_t(static_cast<const uint8_t*>(ptr) - s->dataStart.load(std::memory_order_relaxed)) >>
        s->pageShift.load(std::memory_order_relaxed);
    if (pageIndex >= s->pageCount)
        return nullptr;
    Page* page = &s->pages[pageIndex];
    Geometry g = ReadGeometry(page);
    uint64_t offset = uint64_t(static_cast<const uint8_t*>(ptr) - page->start);
    // With 8192-byte blocks, offset 16384 gives index 2 and 2 * 8192 matches. Offset 16390 also
    // gives index 2 but does not match, so a pointer into the middle of a block yields null. A
    // page without a class has capacity 0 and rejects every offset.
    uint32_t index = uint32_t((offset * g.reciprocal) >> kReciprocalShift);
    if (index >= g.capacity || uint64_t(index) * g.blockSize != offset)
        return nullptr;
    if (blockSize)
        *blockSize = g.blockSize;
    if (pageOut)
        *pageOut = page;
    return &page->states[index];
}

// Moves the blocks other threads released onto the page's own list; their counts move from the
// page's counters to the heap's shared ones (where the remote releases subtracted them).
void Collect(Page* p, std::atomic<int64_t>& sharedCount)
{
    // Takes the whole list in one step, so releases arriving during the walk start a new list. The
    // acquire order makes the links written by the releasing threads visible. The caller must be
    // the page's owner or hold m_Mutex for an abandoned page, as p->free is not atomic.
    FreeBlock* list = p->remoteFree.exchange(nullptr, std::memory_order_acquire);
    if (list == nullptr)
        return;
    uint32_t n = 1;
    FreeBlock* tail = list;
    while (tail->next != nullptr)
    {
        tail = tail->next;
        ++n;
    }
    tail->next = p->free;
    p->free = list;
    // Adding 0 - n subtracts n modulo 2^32. With 5 blocks counted and 2 released remotely, the
    // page holds 5 and the shared count -2; afterwards they hold 3 and 0, so the sum is 3 both
    // times.
    AddOwned(p->used, uint32_t(0) - n);
    sharedCount.fetch_add(n, std::memory_order_relaxed);
}

// Carves more never-used blocks from the page onto its list.
void Carve(Page* p)
{
    // Blocks are linked in portions, so the memory of a large page is touched only as it is
    // needed.
    const uint32_t capacity = p->capacity.load(std::memory_order_relaxed);
    if (p->reserved >= capacity)
        return;
    const uint32_t size = p->blockSize.load(std::memory_order_relaxed);
    // For 8192-byte blocks this is 2, so a 64 KiB page with 8 blocks is carved in four steps. A
    // block above 16384 bytes gives 0, which is raised to 1.
    uint32_t n = uint32_t(kCarveBytes / size);
    if (n == 0)
        n = 1;
    if (n > capacity - p->reserved)
        n = capacity - p->reserved;
    uint8_t* first = p->start + size_t(p->reserved) * size;
    for (uint32_t i = 0; i + 1 < n; ++i)
        reinterpret_cast<FreeBlock*>(first + size_t(i) * size)->next =
            reinterpret_cast<FreeBlock*>(first + size_t(i + 1) * size);
    // The last new block leads to whatever was free before, so carving also works on a page whose
    // list is not empty.
    reinterpret_cast<FreeBlock*>(first + size_t(n - 1) * size)->next = p->free;
    p->free = reinterpret_cast<FreeBlock*>(first);
    p->reserved += n;
}

// Lists of a thread heap's pages: doubly linked, the available list's head is &g_EmptyPage when
// it has no page.
Page* First(Page* head)
{
    // Turns the sentinel into null. All threads share g_EmptyPage, so list code must not write
    // links into it or treat it as a real page.
    return head == &g_EmptyPage ? nullptr : head;
}

void PushFront(Page*& head, Page* p)
{
    Page* first = First(head);
    p->prev = nullptr;
    p->next = first;
    if (first)
        first->prev = p;
    head = p;
}

// `available` says what an emptied head becomes: &g_EmptyPage for the lists that allocation reads
// without a null test, null for full and abandoned lists. A wrong value would make the next
// allocation of the class dereference null.
void Unlink(Page*& head, Page* p, bool available)
{
    if (p->prev)
        p->prev->next = p->next;
    else
        head = p->next ? p->next : (available ? &g_EmptyPage : nullptr);
    if (p->next)
        p->next->prev = p->prev;
    p->next = p->prev = nullptr;
}

// For full and abandoned lists, whose empty head is null and not the sentinel.
void PushFrontPlain(Page*& head, Page* p)
{
    p->prev = nullptr;
    p->next = head;
    if (head)
        head->prev = p;
    head = p;
}
} // namespace

// --- SmallBlockHeap ----------------------------------------------------------------------------

SmallBlockHeap::SmallBlockHeap(bool enabled)
    : m_Id(s_NextHeapId.fetch_add(1, std::memory_order_relaxed)), m_Slot(kMaxHeaps)
{
    if (!enabled)
        return;
    std::lock_guard<std::mutex> lock(s_HeapsMutex);
    // When every slot is taken, m_Slot keeps kMaxHeaps and the heap behaves like one built
    // disabled.
    for (int i = 0; i < kMaxHeaps; ++i)
        if (s_Heaps[i] == nullptr)
        {
            s_Heaps[i] = this;
            m_Slot = i;
            return;
        }
}

// Blocks still in use end with the heap, as their segments are cleared. s_HeapsMutex comes first
// so that no thread can attach to this heap or abandon its pages meanwhile.
SmallBlockHeap::~SmallBlockHeap()
{
    if (!IsEnabled())
        return;
    std::lock_guard<std::mutex> lock(s_HeapsMutex);
    Mutex::AutoLock heapLock(m_Mutex);
    // Thread heaps of living threads are detached; each thread recycles its own.
    for (ThreadHeap* h = m_ThreadHeaps; h != nullptr; h = h->next)
        h->heapId.store(0, std::memory_order_relaxed);
    m_ThreadHeaps = nullptr;
    BumpEpoch();
    for (Segment*& list : m_Segments)
    {
        while (Segment* s = list)
        {
            // The next segment is read first, because returning this one clears its header and
            // reuses its link.
            list = s->next;
            s->heapId.store(0, std::memory_order_relaxed);
            // Passed false because blocks may still be live: their state words have to be cleared
            // before the segment is reused.
            ReturnArenaSegment(s, false);
        }
    }
    s_Heaps[m_Slot] = nullptr;
}

// Blocks lie at multiples of their size in a page aligned to its own size, so a power of two no
// smaller than the alignment keeps each block aligned. Size 100 at alignment 64 gives 1 << (64 -
// 57) = 128; size 20 gives 64. Zero means the request cannot be served here.
size_t SmallBlockHeap::AlignedSize(size_t size, size_t alignment)
{
    size_t s = size > alignment ? size : alignment;
    if (s == 0 || s > kMaxSize || !IsPowerOfTwo(alignment))
        return 0;
    return IsPowerOfTwo(s) ? s : size_t(1) << (64 - __builtin_clzll(uint64_t(s)));
}

ThreadHeap* SmallBlockHeap::ThreadHeapForCaller()
{
    ThreadHeap*& slot = t_ThreadHeaps[m_Slot];
    // The slot may still point to the thread heap of an earlier heap with the same slot number;
    // comparing ids finds that out without a lock.
    if (slot != nullptr && slot->heapId.load(std::memory_order_relaxed) == m_Id)
        return slot;
    if (t_ThreadEnded)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_HeapsMutex);
    if (slot != nullptr)
    {
        // Left by a heap that has been destroyed since: only this thread still refers to it.
        RecycleThreadHeapLocked(slot);
        slot = nullptr;
    }
    ThreadHeap* h = NewThreadHeapLocked();
    if (h == nullptr)
        return nullptr;
    h->heap = this;
    // A recycled thread heap can still name pages of a destroyed heap, so each list is reset
    // before use.
    for (unsigned c = 0; c < kClassCount; ++c)
    {
        h->pages[c] = &g_EmptyPage;
        h->fullPages[c] = nullptr;
    }
    h->spare[0] = h->spare[1] = nullptr;
    {
        Mutex::AutoLock heapLock(m_Mutex);
        h->prev = nullptr;
        h->next = m_ThreadHeaps;
        if (m_ThreadHeaps)
            m_ThreadHeaps->prev = h;
        m_ThreadHeaps = h;
    }
    // The id comes last, so the thread heap matches this heap only once its lists are set up and
    // linked.
    h->heapId.store(m_Id, std::memory_order_relaxed);
    ArmThreadReaper();
    slot = h;
    return h;
}

void* SmallBlockHeap::AllocateSlow(size_t size, size_t alignment, MemLabelId label)
{
    if (!IsEnabled())
        return nullptr;
    // Size zero is served as one byte, so each such request gets a block of its own. AllocateRun
    // instead gives nothing for it.
    if (size == 0)
        size = 1;
    size_t effective = size;
    if (alignment > 16)
    {
        effective = AlignedSize(size, alignment);
        if (effective == 0)
            return nullptr;
    }
    else if (size > kMaxSize)
    {
        return nullptr;
    }
    const unsigned c = ClassOf(effective);
    ThreadHeap* heap = ThreadHeapForCaller();
    if (heap == nullptr)
        return nullptr;
    Page* page = heap->pages[c];
    // No null test is needed: a class without pages holds g_EmptyPage, whose free pointer is null,
    // which leads to FindPage.
    if (page->free == nullptr)
        page = FindPage(heap, c);
    if (page == nullptr)
        return nullptr;
    FreeBlock* block = page->free;
    page->free = block->next;
    AddOwned(page->used, 1u);
    // Stores the size asked for, not the rounded one: 100 bytes at alignment 64 take a 128-byte
    // request's class but are recorded as 100.
    page->states[BlockIndex(page, block)].store(MakeState(size, label), std::memory_order_relaxed);
    return block;
}

// Returns how many blocks were stored, from blocks[0] on. That can be fewer than count when no
// more pages can be had; the blocks already given stay allocated and belong to the caller.
size_t SmallBlockHeap::AllocateRun(size_t size, size_t alignment, MemLabelId label, size_t count,
                                   void** blocks)
{
    if (!IsEnabled() || count == 0 || size == 0)
        return 0;
    size_t effective = size;
    if (alignment > 16)
    {
        effective = AlignedSize(size, alignment);
        if (effective == 0)
            return 0;
    }
    else if (size > kMaxSize)
    {
        return 0;
    }
    const unsigned c = ClassOf(effective);
    ThreadHeap* heap = ThreadHeapForCaller();
    if (heap == nullptr)
        return 0;
    const uint32_t state = MakeState(size, label);
    size_t given = 0;
    while (given < count)
    {
        // Read again each round, because FindPage changes the head when a page runs out.
        Page* page = heap->pages[c];
        // (A thread heap's class without pages holds the empty page: no free block, no capacity.)
        if (page->free == nullptr && page->reserved >= page->capacity.load(std::memory_order_relaxed))
        {
            page = FindPage(heap, c);
            if (page == nullptr)
                break;
        }
        const size_t before = given;
        // The page's free blocks first, then its never-used ones in address order.
        for (FreeBlock* block = page->free; block != nullptr && given < count; block = page->free)
        {
            page->free = block->next;
            page->states[BlockIndex(page, block)].store(state, std::memory_order_relaxed);
            blocks[given++] = block;
        }
        const uint32_t capacity = page->capacity.load(std::memory_order_relaxed);
        const uint32_t blockSize = page->blockSize.load(std::memory_order_relaxed);
        if (given < count && page->reserved < capacity)
        {
            // Never-used blocks are handed out directly without being linked first. With capacity
            // 8, 6 reserved and 5 blocks still wanted, n is 2 and the next round looks for another
            // page.
            uint32_t n = capacity - page->reserved;
            if (n > count - given)
                n = uint32_t(count - given);
            uint8_t* at = page->start + size_t(page->reserved) * blockSize;
            // A block's index equals its place in the page, so the state words run in step with
            // the addresses and no index has to be computed.
            std::atomic<uint32_t>* states = page->states + page->reserved;
            for (uint32_t i = 0; i < n; ++i, at += blockSize)
            {
                states[i].store(state, std::memory_order_relaxed);
                blocks[given++] = at;
            }
            page->reserved += n;
        }
        const size_t taken = given - before;
        // One update covers the whole batch from this page. Until then the page counts fewer
        // blocks than are marked live.
        AddOwned(page->used, uint32_t(taken));
    }
    return given;
}

Page* SmallBlockHeap::FindPage(ThreadHeap* heap, unsigned c)
{
    // The thread's pages of the class, current first: collect, carve, or retire as full.
    for (Page* p = First(heap->pages[c]); p != nullptr;)
    {
        // Read before the page is moved, since Unlink clears its links.
        Page* next = p->next;
        Collect(p, m_SharedCount);
        if (p->free == nullptr)
            Carve(p);
        if (p->free != nullptr)
        {
            // The page moves to the front because allocation looks only at the head of the list.
            if (heap->pages[c] != p)
            {
                Unlink(heap->pages[c], p, true);
                PushFront(heap->pages[c], p);
            }
            return p;
        }
        // Neither released nor never-used blocks are left. Moving the page to the full list keeps
        // later searches from walking over it again.
        Unlink(heap->pages[c], p, true);
        p->full = true;
        PushFrontPlain(heap->fullPages[c], p);
        p = next;
    }
    // Full pages that other threads have released blocks to.
    for (Page* p = heap->fullPages[c]; p != nullptr; p = p->next)
    {
        // A cheap look that spares an atomic exchange for each full page. A release missed here is
        // found by a later search.
        if (p->remoteFree.load(std::memory_order_relaxed) == nullptr)
            continue;
        Collect(p, m_SharedCount);
        if (p->free == nullptr)
            continue;
        Unlink(heap->fullPages[c], p, false);
        p->full = false;
        PushFront(heap->pages[c], p);
        return p;
    }
    return TakePage(heap, c);
}

Page* SmallBlockHeap::TakePage(ThreadHeap* heap, unsigned c)
{
    const unsigned kind = KindOf(c);
    Page* p = heap->spare[kind];
    // The spare page needs no lock, as only this thread uses it. It may have served another class
    // of the same kind, which is why it is set up again below.
    if (p != nullptr)
    {
        heap->spare[kind] = nullptr;
    }
    else
    {
        Mutex::AutoLock lock(m_Mutex);
        // A page of the class left by a thread that has ended.
        while (Page* a = m_Abandoned[c])
        {
            Unlink(m_Abandoned[c], a, false);
            --m_AbandonedCount;
            // An adopted page keeps its class, free list and live blocks, so it skips the setup at
            // the end of this function. If it has nothing to give it still joins this thread's
            // full pages.
            a->owner.store(heap, std::memory_order_relaxed);
            Collect(a, m_SharedCount);
            if (a->free == nullptr)
                Carve(a);
            if (a->free != nullptr)
            {
                PushFront(heap->pages[c], a);
                return a;
            }
            a->full = true;
            PushFrontPlain(heap->fullPages[c], a);
        }
        // Done before the segment search, because an emptied abandoned page goes back to its
        // segment's free list and can be the page taken next.
        SweepAbandonedLocked(kSweepBudget);
        Segment* s = m_Segments[kind];
        while (s != nullptr && s->freePages == nullptr)
            s = s->next;
        if (s == nullptr)
        {
            s = TakeArenaSegment();
            if (s == nullptr)
                return nullptr;
            const Layout& layout = kLayouts[kind];
            uint8_t* base = reinterpret_cast<uint8_t*>(s);
            // A kept segment comes back with its state tables clear, but a segment that had the
            // other kind of page has block bytes where this kind keeps its state tables: its
            // header and tables are cleared (the header is written again below).
            if (s->kind != kind)
                madvise(base, layout.dataOffset, MADV_DONTNEED);
            s->heap = this;
            s->kind = kind;
            s->pageShift.store(layout.pageShift, std::memory_order_relaxed);
            s->pageCount = layout.pageCount;
            s->usedPages = 0;
            uint8_t* dataStart = base + layout.dataOffset;
            s->dataStart.store(dataStart, std::memory_order_relaxed);
            s->freePages = nullptr;
            // Counting down while pushing to the front leaves page 0 at the head, so pages are
            // used in address order.
            for (unsigned i = layout.pageCount; i-- > 0;)
            {
                Page& page = s->pages[i];
                page.segment = s;
                page.start = dataStart + (size_t(i) << layout.pageShift);
                page.states = reinterpret_cast<std::atomic<uint32_t>*>(base + layout.statesOffset +
                                                                       i * layout.stateBytes);
                page.owner.store(nullptr, std::memory_order_relaxed);
                page.remoteFree.store(nullptr, std::memory_order_relaxed);
                page.used.store(0, std::memory_order_relaxed);
                page.blockSize.store(0, std::memory_order_relaxed);
                page.capacity.store(0, std::memory_order_relaxed);
                page.reciprocal.store(0, std::memory_order_relaxed);
                page.nextFree = s->freePages;
                s->freePages = &page;
            }
            const size_t firstDataGranule = layout.dataOffset >> kGranuleShift;
            SetSegmentPages(
                size_t(base - reinterpret_cast<uint8_t*>(g_ArenaBase.load(std::memory_order_relaxed))) >>
                    kSegmentShift,
                [&](size_t g)
                {
                    if (g < firstDataGranule)
                        return &g_EmptyPage;
                    // A 512 KiB page covers 8 granules (19 - 16 = 3 bits): the first 8 data
                    // granules give page 0, the ninth gives page 1. Space left after the last page
                    // maps to g_EmptyPage.
                    const size_t page = (g - firstDataGranule) >> (layout.pageShift - kGranuleShift);
                    return page < layout.pageCount ? &s->pages[page] : &g_EmptyPage;
                });
            s->prev = nullptr;
            s->next = m_Segments[kind];
            if (s->next)
                s->next->prev = s;
            m_Segments[kind] = s;
            s->heapId.store(m_Id, std::memory_order_release); // readers acquire it before the rest
        }
        p = s->freePages;
        s->freePages = p->nextFree;
        ++s->usedPages;
        // Counts whole pages from here until ReleasePageLocked, so spare and abandoned pages are
        // included.
        m_ReservedBytes.fetch_add(PageBytes(p), std::memory_order_relaxed);
        p->owner.store(heap, std::memory_order_relaxed);
    }
    SetGeometry(p, c);
    // The old free list is dropped and carving starts over with the new block size. That is
    // possible because the page has no live blocks. Its remote list is empty too, as a block
    // released remotely stays counted in `used` until it is collected.
    p->free = nullptr;
    p->used.store(0, std::memory_order_relaxed);
    p->reserved = 0;
    p->classIndex = uint8_t(c);
    p->full = false;
    Carve(p);
    PushFront(heap->pages[c], p);
    return p;
}

// Needs m_Mutex, a page with no counted blocks, and one that is already off the thread heap's or
// abandoned list.
void SmallBlockHeap::ReleasePageLocked(Page* p)
{
    p->owner.store(nullptr, std::memory_order_relaxed);
    p->full = false;
    Segment* s = p->segment;
    p->nextFree = s->freePages;
    s->freePages = p;
    m_ReservedBytes.fetch_sub(PageBytes(p), std::memory_order_relaxed);
    if (--s->usedPages != 0)
        return;
    // An emptied segment is kept while it is the only empty one of its kind.
    for (Segment* o = m_Segments[s->kind]; o != nullptr; o = o->next)
        if (o != s && o->usedPages == 0)
        {
            if (s->prev)
                s->prev->next = s->next;
            else
                m_Segments[s->kind] = s->next;
            if (s->next)
                s->next->prev = s->prev;
            // Cleared before the segment is returned, so FindState stops accepting addresses in
            // it.
            s->heapId.store(0, std::memory_order_relaxed);
            ReturnArenaSegment(s, true);
            return;
        }
}

void SmallBlockHeap::OwnPageReleased(ThreadHeap* heap, Page* p)
{
    heap->heap->PageReleased(heap, p);
}

// Runs on the owning thread after one of its releases, for a page that was full or may now be
// empty.
void SmallBlockHeap::PageReleased(ThreadHeap* heap, Page* p)
{
    const unsigned c = p->classIndex;
    // The page has a free block again, so it must return to the list that allocation searches.
    if (p->full)
    {
        Unlink(heap->fullPages[c], p, false);
        p->full = false;
        PushFront(heap->pages[c], p);
    }
    if (p->used.load(std::memory_order_relaxed) != 0)
        return;
    // The only page of its class stays, so that an allocate-release cycle keeps its page.
    if (heap->pages[c] == p && p->next == nullptr)
        return;
    Unlink(heap->pages[c], p, true);
    const unsigned kind = KindOf(c);
    // One empty page per kind is kept without locking, for any class of that kind. Only a second
    // one goes back to its segment under m_Mutex.
    if (heap->spare[kind] == nullptr)
    {
        heap->spare[kind] = p;
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    ReleasePageLocked(p);
}

// Releases a block from a thread that does not own its page. It touches neither page->free nor
// page->used, which are the owner's. False means that ptr is not the start of a live block, and
// nothing has changed.
bool SmallBlockHeap::FreeRemote(Page* page, void* ptr, ReleasedBlockInfo& info)
{
    Geometry g = ReadGeometry(page);
    uint64_t offset = uint64_t(static_cast<uint8_t*>(ptr) - page->start);
    uint32_t index = uint32_t((offset * g.reciprocal) >> kReciprocalShift);
    if (index >= g.capacity || uint64_t(index) * g.blockSize != offset)
        return false;
    std::atomic<uint32_t>& word = page->states[index];
    uint32_t state = word.load(std::memory_order_relaxed);
    // When two threads release the same block, one exchange succeeds; the other reloads a word
    // without the live bit and returns false. The block's bytes are overwritten with a link only
    // after this is won.
    do
    {
        if ((state & kLiveBit) == 0)
            return false;
    } while (!word.compare_exchange_weak(state, 0, std::memory_order_acq_rel, std::memory_order_relaxed));
    info.size = StateSize(state);
    info.label = StateLabel(state);
    // Subtracted before the block is pushed, so Collect's matching addition for this block comes
    // afterwards.
    m_SharedCount.fetch_sub(1, std::memory_order_relaxed);
    FreeBlock* block = static_cast<FreeBlock*>(ptr);
    FreeBlock* head = page->remoteFree.load(std::memory_order_relaxed);
    do
        block->next = head;
    // Release order makes the link visible to the owner that takes the list in Collect. After a
    // failed exchange `head` holds the new head, so the link is written again.
    while (!page->remoteFree.compare_exchange_weak(head, block, std::memory_order_release,
                                                   std::memory_order_relaxed));
    return true;
}

// Zero means no live block starts at ptr. It cannot be mistaken for a live state, which has
// kLiveBit set.
uint32_t SmallBlockHeap::LiveState(const void* ptr) const
{
    if (!IsEnabled())
        return 0;
    std::atomic<uint32_t>* word = FindState(ptr, m_Id, nullptr);
    if (word == nullptr)
        return 0;
    uint32_t state = word->load(std::memory_order_relaxed);
    return (state & kLiveBit) ? state : 0;
}

void SmallBlockHeap::SetLabel(void* ptr, MemLabelId label)
{
    std::atomic<uint32_t>* word = IsEnabled() ? FindState(ptr, m_Id, nullptr) : nullptr;
    if (word == nullptr)
        return;
    uint32_t state = word->load(std::memory_order_relaxed);
    // The load and the store are separate steps, so the caller must hold the block: no other
    // thread may release or resize it meanwhile.
    if (state & kLiveBit)
        word->store(MakeState(StateSize(state), label), std::memory_order_relaxed);
}

bool SmallBlockHeap::ResizeInPlace(void* ptr, size_t size, size_t alignment)
{
    if (size == 0 || !IsEnabled())
        return false;
    size_t effective = alignment > 16 ? AlignedSize(size, alignment) : size;
    if (effective == 0 || effective > kMaxSize)
        return false;
    uint32_t blockSize = 0;
    std::atomic<uint32_t>* word = FindState(ptr, m_Id, &blockSize);
    // Works for growing and shrinking as long as the class stays the same. A block made for 100
    // bytes at alignment 64 can become 120 bytes, as both round to 128. False leaves the block and
    // its recorded size unchanged.
    if (word == nullptr || ClassSize(ClassOf(effective)) != blockSize)
        return false;
    // The block may have been allocated with a smaller alignment, so the matching class alone does
    // not prove that its address fits the new one.
    if (alignment > 16 && (uintptr_t(ptr) & (alignment - 1)) != 0)
        return false;
    uint32_t state = word->load(std::memory_order_relaxed);
    if ((state & kLiveBit) == 0)
        return false;
    word->store(MakeState(size, StateLabel(state)), std::memory_order_relaxed);
    return true;
}

// The caller holds m_Mutex, which keeps the segment lists still. Threads go on allocating and
// releasing in their pages, so the walk gives an exact result only when they are quiet.
template <class F> void SmallBlockHeap::ForEachLiveStateLocked(F f) const
{
    for (const Segment* list : m_Segments)
        for (const Segment* s = list; s != nullptr; s = s->next)
            for (unsigned i = 0; i < s->pageCount; ++i)
            {
                const Page& page = s->pages[i];
                // A page its owner counts no block on holds none (uncollected remote releases
                // are counted until collected, never the other way).
                if (page.used.load(std::memory_order_relaxed) == 0)
                    continue;
                const uint32_t capacity = ReadGeometry(&page).capacity;
                // Goes up to the capacity rather than to the blocks used so far, which only the
                // owner knows for certain; never-used blocks have a zero word and are skipped.
                for (uint32_t k = 0; k < capacity; ++k)
                {
                    const uint32_t state = page.states[k].load(std::memory_order_relaxed);
                    if (state & kLiveBit)
                        f(state);
                }
            }
}

size_t SmallBlockHeap::GetAllocatedBytes() const
{
    if (!IsEnabled())
        return 0;
    size_t total = 0;
    Mutex::AutoLock lock(m_Mutex);
    // Sums the sizes asked for, so rounding up to a class is not included. The cost grows with the
    // capacity of the pages in use.
    ForEachLiveStateLocked([&](uint32_t state) { total += StateSize(state); });
    return total;
}

// Adds to bytes and count without resetting them, over every heap that has a slot and not just
// this one. A negative label, or one from kNoLabel up, adds nothing.
void SmallBlockHeap::AddLabelStatistics(MemLabelId label, int64_t& bytes, int64_t& count)
{
    if (label < 0 || uint32_t(label) >= kNoLabel)
        return;
    // The label is shifted into place once, so each state word needs only a mask and a comparison.
    const uint32_t tag = uint32_t(label) << kLabelShift;
    std::lock_guard<std::mutex> heapsLock(s_HeapsMutex);
    for (const SmallBlockHeap* heap : s_Heaps)
    {
        if (heap == nullptr)
            continue;
        Mutex::AutoLock lock(heap->m_Mutex);
        heap->ForEachLiveStateLocked(
            [&](uint32_t state)
            {
                if ((state & (kLabelMask << kLabelShift)) == tag)
                {
                    bytes += int64_t(StateSize(state));
                    ++count;
                }
            });
    }
}

size_t SmallBlockHeap::GetBlockCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    int64_t total = m_SharedCount.load(std::memory_order_relaxed);
    for (const Segment* list : m_Segments)
        for (const Segment* s = list; s != nullptr; s = s->next)
            for (unsigned i = 0; i < s->pageCount; ++i)
                total += s->pages[i].used.load(std::memory_order_relaxed);
    // The counters are read one after another while threads change them, so the sum can briefly
    // fall below zero and is then reported as 0. At rest, pages counting 5 and a shared count of
    // -2 give 3.
    return total > 0 ? size_t(total) : 0;
}

// Meaningful only while no other thread uses the heap: an allocation between the walk and the
// final totals makes the result false without any damage.
bool SmallBlockHeap::CheckIntegrity() const
{
    if (!IsEnabled())
        return true;
    bool ok = true;
    size_t live = 0, bytes = 0;
    {
        Mutex::AutoLock lock(m_Mutex);
        for (const Segment* list : m_Segments)
            for (const Segment* s = list; s != nullptr; s = s->next)
            {
                const Layout& layout = kLayouts[s->kind];
                ok &= s->heapId.load(std::memory_order_relaxed) == m_Id &&
                      s->pageShift.load(std::memory_order_relaxed) == layout.pageShift &&
                      s->pageCount == layout.pageCount;
                // The page map names each page for every granule it covers, and no page elsewhere.
                const size_t first =
                    (reinterpret_cast<uintptr_t>(s) - g_ArenaBase.load(std::memory_order_relaxed)) >>
                    kGranuleShift;
                const uint8_t* dataStart = s->dataStart.load(std::memory_order_relaxed);
                for (size_t g = 0; g < kGranulesPerSegment; ++g)
                {
                    const uint8_t* at = reinterpret_cast<const uint8_t*>(s) + (g << kGranuleShift);
                    // Granules before the data get kMaxPagesPerSegment, which is not below any
                    // page count, so g_EmptyPage is expected for them.
                    const size_t page =
                        at < dataStart ? kMaxPagesPerSegment : size_t(at - dataStart) >> layout.pageShift;
                    const Page* expected = page < s->pageCount ? &s->pages[page] : &g_EmptyPage;
                    ok &= g_PageMap[first + g].load(std::memory_order_relaxed) == expected;
                }
                for (unsigned i = 0; i < s->pageCount; ++i)
                {
                    const Page& page = s->pages[i];
                    Geometry g = ReadGeometry(&page);
                    // Covers the whole table and not just the capacity, so a live word left behind
                    // by an earlier class with smaller blocks is found.
                    const uint32_t slots = uint32_t(layout.stateBytes / kStateBytes);
                    ok &= g.capacity <= slots &&
                          size_t(g.capacity) * g.blockSize <=
                              (size_t(1) << s->pageShift.load(std::memory_order_relaxed));
                    for (uint32_t k = 0; k < slots; ++k)
                    {
                        uint32_t state = page.states[k].load(std::memory_order_relaxed);
                        if (state == 0)
                            continue;
                        ok &= (state & kLiveBit) != 0 && k < g.capacity && StateSize(state) <= g.blockSize;
                        ++live;
                        bytes += StateSize(state);
                    }
                }
            }
    }
    // Checked after the lock's scope has ended, because both functions take m_Mutex themselves.
    ok &= live == GetBlockCount() && bytes == GetAllocatedBytes();
    return ok;
}

// The caller holds m_Mutex, which stands in for an owner while pages are collected. The budget
// counts pages looked at, freed or not, and so limits the time spent under the lock.
void SmallBlockHeap::SweepAbandonedLocked(int budget)
{
    for (unsigned c = 0; c < kClassCount && budget > 0 && m_AbandonedCount != 0; ++c)
    {
        for (Page* p = m_Abandoned[c]; p != nullptr && budget > 0; --budget)
        {
            Page* next = p->next;
            Collect(p, m_SharedCount);
            if (p->used.load(std::memory_order_relaxed) == 0)
            {
                Unlink(m_Abandoned[c], p, false);
                --m_AbandonedCount;
                ReleasePageLocked(p);
            }
            p = next;
        }
    }
}

// Runs on the ending thread with m_Mutex held. Empty pages go back to their segments; pages with
// live blocks wait in m_Abandoned, where those blocks stay valid and another thread can adopt the
// page.
void SmallBlockHeap::Abandon(ThreadHeap* heap)
{
    for (unsigned c = 0; c < kClassCount; ++c)
    {
        for (Page** list : {&heap->pages[c], &heap->fullPages[c]})
        {
            Page* p = First(*list);
            while (p != nullptr)
            {
                Page* next = p->next;
                Collect(p, m_SharedCount);
                // The links are simply cleared, without Unlink, because the whole list is taken
                // apart and its head is reset after the loop.
                p->next = p->prev = nullptr;
                if (p->used.load(std::memory_order_relaxed) == 0)
                {
                    ReleasePageLocked(p);
                }
                else
                {
                    p->owner.store(nullptr, std::memory_order_relaxed);
                    p->full = false;
                    PushFrontPlain(m_Abandoned[c], p);
                    ++m_AbandonedCount;
                }
                p = next;
            }
        }
        heap->pages[c] = &g_EmptyPage;
        heap->fullPages[c] = nullptr;
    }
    for (Page*& spare : heap->spare)
        if (spare != nullptr)
        {
            // A spare page has no counted blocks and is on no list, so it can be released
            // directly.
            ReleasePageLocked(spare);
            spare = nullptr;
        }
    if (heap->prev)
        heap->prev->next = heap->next;
    else
        m_ThreadHeaps = heap->next;
    if (heap->next)
        heap->next->prev = heap->prev;
    heap->heapId.store(0, std::memory_order_relaxed);
}

void SmallBlockHeap::ReleaseCallingThread()
{
    // Set before anything is handed over, so an allocation made later in the thread's exit cannot
    // create a thread heap that nobody collects.
    t_ThreadEnded = true;
    t_KeptHeapsEpoch = 0;
    std::lock_guard<std::mutex> lock(s_HeapsMutex);
    for (int i = 0; i < kMaxHeaps; ++i)
    {
        ThreadHeap* h = t_ThreadHeaps[i];
        if (h == nullptr)
            continue;
        t_ThreadHeaps[i] = nullptr;
        // An id of 0 means that the heap was destroyed and h->heap no longer points to anything.
        // Holding s_HeapsMutex keeps a destructor from running between this test and the use of
        // the heap.
        if (h->heapId.load(std::memory_order_relaxed) != 0)
        {
            SmallBlockHeap* owner = h->heap;
            Mutex::AutoLock heapLock(owner->m_Mutex);
            owner->Abandon(h);
        }
        // Done in both cases: its entry in t_ThreadHeaps has been cleared and it is on no heap's
        // list any more.
        RecycleThreadHeapLocked(h);
    }
}
