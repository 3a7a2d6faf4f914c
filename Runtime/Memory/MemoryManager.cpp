// The memory manager and the engine's labelled allocation functions (Memory.h).
#include "Runtime/Memory/MemoryManager.h"
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <sched.h>
#include <sys/mman.h>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/SystemHeapAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/ThreadExitCall.h"

namespace
{
using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultAllocator = VexelDefaultAllocator<LowLevelAllocator>;

constexpr size_t kAreaAlign = 64;
// Rounds a size up to the next multiple of 64, so 1 gives 64, 64 stays 64 and 65 gives 128. The
// total below thereby leaves room for the padding that PlaceInStaticArea puts in front of an
// object aligned to 64 or less.
constexpr size_t AreaSlot(size_t size)
{
    return (size + kAreaAlign - 1) & ~(kAreaAlign - 1);
}

// Static placement area: the manager and every allocator object it creates, placed once each by
// a bump pointer. Its size is computed from the objects it holds (64-bit objects are larger than
// the 7,416 bytes a 32-bit build needs); placing past its end stops the process.
constexpr size_t kStaticAreaSize = AreaSlot(sizeof(MemoryManager)) + AreaSlot(sizeof(FallbackAllocator)) +
                                   4 * AreaSlot(sizeof(DefaultAllocator)) +
                                   AreaSlot(sizeof(ThreadsafeLinearAllocator)) +
                                   AreaSlot(sizeof(IphoneNewLabelAllocator)) + AreaSlot(sizeof(TLSAllocator));

struct StaticArea
{
    // The array starts on a 64-byte boundary, so an offset aligned to 64 or less is also an
    // aligned address.
    alignas(kAreaAlign) unsigned char bytes[kStaticAreaSize];
    size_t used;
};
// Zero-initialised storage in the program image: no constructor runs for it.
constinit StaticArea s_Area{};
// Stays null until the manager is completely constructed, so a non-null value is all a reader has
// to test.
constinit std::atomic<MemoryManager*> s_Manager{nullptr};
// Goes from 0 (not started) to 1 (one thread is constructing) to 2 (done). The step from 0 to 1
// picks the constructing thread; the others wait on s_Manager, not on this state.
constinit std::atomic<int> s_ManagerState{0};

void* PlaceInStaticArea(size_t size, size_t alignment)
{
    // Rounds the first free offset up to the alignment, which must be a power of two: with 100
    // bytes used and alignment 64, (100 + 63) & ~63 gives 128. The first test on the next line
    // keeps the subtraction after it from wrapping.
    size_t offset = (s_Area.used + alignment - 1) & ~(alignment - 1);
    if (offset > kStaticAreaSize || kStaticAreaSize - offset < size)
        __builtin_trap();
    s_Area.used = offset + size;
    return s_Area.bytes + offset;
}

// For a power of two this gives the larger of 16 and the alignment: 8 becomes (7 | 15) + 1 = 16,
// and 32 becomes (31 | 15) + 1 = 32. Zero is handled apart because 0 - 1 would wrap.
inline size_t EffectiveAlignment(size_t alignment)
{
    if (alignment == 0)
        return 16;
    return ((alignment - 1) | 15) + 1;
}

// The thread that wins the exchange constructs the manager; a thread that loses it yields until
// the pointer appears. The MemoryManager constructor must therefore not reach GetMemoryManager: on
// the constructing thread that call would lose the exchange and wait for itself forever.
__attribute__((noinline)) MemoryManager& ConstructManager()
{
    int expected = 0;
    if (s_ManagerState.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
    {
        void* memory = PlaceInStaticArea(sizeof(MemoryManager), alignof(MemoryManager));
        MemoryManager* m = new (memory) MemoryManager();
        // The release store pairs with the acquire loads here and in GetMemoryManager: a thread
        // that sees the pointer also sees the constructed object behind it.
        s_Manager.store(m, std::memory_order_release);
        s_ManagerState.store(2, std::memory_order_release);
        return *m;
    }
    MemoryManager* m;
    while ((m = s_Manager.load(std::memory_order_acquire)) == nullptr)
        sched_yield();
    return *m;
}
} // namespace

// A thread's label counters: only the thread writes them (a load and a plain store), readers sum
// them under the list's mutex. They live in pages of their own, never in an engine heap. When the
// thread ends, its counts move to the manager's shared counters and the table is reused.
struct ThreadLabelCounters
{
    struct Count
    {
        std::atomic<int64_t> bytes;
        std::atomic<int64_t> allocations;
    };
    Count counts[kMemLabelLimit];
    // Links the table into s_List while a thread uses it and into s_Free afterwards. The free list
    // is walked one way, so prev has a meaning just in s_List.
    ThreadLabelCounters* next;
    ThreadLabelCounters* prev;

    // The calling thread's table when it has one.
    static ThreadLabelCounters* Current() { return t_Counters; }
    // The calling thread's table, null once the thread is ending (its counts then go to the
    // shared counters).
    static ThreadLabelCounters* ForCaller()
    {
        ThreadLabelCounters* c = t_Counters;
        if (__builtin_expect(c != nullptr, 1))
            return c;
        return Acquire();
    }
    static void Sum(MemLabelId label, MemoryLabelStatistics& s);

private:
    static ThreadLabelCounters* Acquire();
    static void Release();
    // Releases an ending thread's table, also when its first count comes while it ends.
    static constinit ThreadExitCall s_Reaper;
    static constinit thread_local ThreadLabelCounters* t_Counters;
    // Set once by Release and not cleared again, so a thread that counts something late in its
    // exit does not take a second table that nobody would give back.
    static constinit thread_local bool t_Ended;
    // Guards both lists and their links. The counters themselves are written by their thread
    // without it.
    static constinit std::mutex s_Mutex;
    static ThreadLabelCounters* s_List;
    static ThreadLabelCounters* s_Free;
};

constinit thread_local ThreadLabelCounters* ThreadLabelCounters::t_Counters = nullptr;
constinit thread_local bool ThreadLabelCounters::t_Ended = false;
constinit ThreadExitCall ThreadLabelCounters::s_Reaper{&ThreadLabelCounters::Release};
constinit std::mutex ThreadLabelCounters::s_Mutex;
ThreadLabelCounters* ThreadLabelCounters::s_List = nullptr;
ThreadLabelCounters* ThreadLabelCounters::s_Free = nullptr;

namespace
{
// A load followed by a store is not one atomic step; it is enough because a counter has a single
// writer. The atomic type is there for Sum, which reads from another thread and must not see a
// half-written value. Releases pass a negative n.
__attribute__((always_inline)) inline void AddOwned(std::atomic<int64_t>& counter, int64_t n)
{
    counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}
} // namespace

// Gives the calling thread a table, a used one from the free list or else a fresh mapping, and
// links it at the head of s_List. It returns null once the thread has ended or when no pages can
// be mapped; callers then use the manager's shared counters.
ThreadLabelCounters* ThreadLabelCounters::Acquire()
{
    if (t_Ended)
        return nullptr;
    ThreadLabelCounters* c;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        c = s_Free;
        if (c != nullptr)
        {
            s_Free = c->next;
        }
        else
        {
            // The pages come straight from the kernel because s_Mutex is held and t_Counters is
            // still null: a labelled allocation here could be counted, enter Acquire again and
            // block on the same mutex.
            void* p = mmap(nullptr, sizeof(ThreadLabelCounters), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                return nullptr;
            c = static_cast<ThreadLabelCounters*>(p); // zero-filled: every counter starts at 0
        }
        // A reused table still has its old links, so both are set again. Its counters need no
        // clearing, since Release left them at 0.
        c->prev = nullptr;
        c->next = s_List;
        if (s_List)
            s_List->prev = c;
        s_List = c;
    }
    s_Reaper.Arm();
    t_Counters = c;
    return c;
}

void ThreadLabelCounters::Release()
{
    // Set before anything else, so that a count made from here on finds neither a table nor a way
    // to get one and goes to the shared counters.
    t_Ended = true;
    ThreadLabelCounters* c = t_Counters;
    t_Counters = nullptr;
    if (c == nullptr)
        return;
    MemoryManager& manager = GetMemoryManager();
    // Held for the whole move, so Sum cannot walk the list while counts are being carried over and
    // the table is being unlinked.
    std::lock_guard<std::mutex> lock(s_Mutex);
    for (int label = 0; label < kMemLabelLimit; ++label)
    {
        int64_t bytes = c->counts[label].bytes.load(std::memory_order_relaxed);
        int64_t allocations = c->counts[label].allocations.load(std::memory_order_relaxed);
        // The test is for non-zero, not for positive, because a thread's count can be negative. If
        // one thread makes three blocks of 100 bytes and another frees two of them, the tables
        // hold +300 and -200; just their sum, 100, says what is live.
        if (bytes != 0)
            manager.m_SharedLabelStatistics[label].bytes.fetch_add(bytes, std::memory_order_relaxed);
        if (allocations != 0)
            manager.m_SharedLabelStatistics[label].allocations.fetch_add(allocations,
                                                                         std::memory_order_relaxed);
        // The next thread gets this table as it is, so a value left here would be counted twice:
        // once in the shared counters and once in the new owner's table.
        c->counts[label].bytes.store(0, std::memory_order_relaxed);
        c->counts[label].allocations.store(0, std::memory_order_relaxed);
    }
    if (c->prev)
        c->prev->next = c->next;
    else
        s_List = c->next;
    if (c->next)
        c->next->prev = c->prev;
    c->next = s_Free;
    s_Free = c;
}

// Adds to what s already holds, so the caller puts the shared counts in first. The mutex keeps
// tables from being unlinked during the walk, but threads go on counting, so the result is a
// snapshot.
void ThreadLabelCounters::Sum(MemLabelId label, MemoryLabelStatistics& s)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    for (const ThreadLabelCounters* c = s_List; c != nullptr; c = c->next)
    {
        s.bytes += c->counts[label].bytes.load(std::memory_order_relaxed);
        s.allocations += c->counts[label].allocations.load(std::memory_order_relaxed);
    }
}

MemoryManager& GetMemoryManager()
{
    MemoryManager* m = s_Manager.load(std::memory_order_acquire);
    if (__builtin_expect(m != nullptr, 1))
        return *m;
    return ConstructManager();
}

// Tests against the full capacity of the area, including the part not yet handed out. The end
// address itself is outside.
bool MemoryManager::IsInStaticArea(const void* p)
{
    const unsigned char* c = static_cast<const unsigned char*>(p);
    return c >= s_Area.bytes && c < s_Area.bytes + kStaticAreaSize;
}

size_t MemoryManager::GetStaticAreaCapacity()
{
    return kStaticAreaSize;
}

size_t MemoryManager::GetStaticAreaUsed()
{
    return s_Area.used;
}

MemoryManager::MemoryManager()
{
    // The free custom labels form a list inside the table itself: a free entry holds the index of
    // the next free one. With four entries the values are 1, 2, 3, 4, where 4, the count, ends the
    // list. A value up to kMemCustomLabelCount is thus a link, and a larger one is an allocator's
    // address.
    for (uint32_t i = 0; i < kMemCustomLabelCount; ++i)
        m_CustomLabels[i].store(i + 1, std::memory_order_relaxed);
    // The fallback allocator is not put in a slot or registered, so the shutdown in ThreadCleanup
    // does not destroy it and it can serve before initialisation and after shutdown. Searches over
    // m_Allocators have to ask it separately.
    void* memory = PlaceInStaticArea(sizeof(FallbackAllocator), alignof(FallbackAllocator));
    m_FallbackAllocator = new (memory) FallbackAllocator(kFallbackBlockSize, 0, true, "ALLOC_FALLBACK");
    for (std::atomic<BaseAllocator*>& a : m_LabelAllocators)
        a.store(m_FallbackAllocator, std::memory_order_relaxed);
}

// The small-block heap of each built-in label's allocator, for the fast paths (none for label 1,
// which the calling thread's stack serves, and none while the manager is not initialised).
void MemoryManager::RouteSmallBlocks(bool initialized)
{
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        SmallBlockHeap* small = nullptr;
        if (initialized && label != kMemTempAlloc)
            small = m_LabelAllocators[label].load(std::memory_order_relaxed)->GetSmallBlocks();
        // The full request path compares its heap with this entry before it keeps a thread heap,
        // so a null here stops new thread heaps from being kept for the label.
        m_LabelSmallBlocks[label].store(small, std::memory_order_relaxed);
    }
    // Threads forget the thread heaps they took under the previous routing.
    SmallBlockHeap::BumpEpoch();
}

// Gives the allocator of a slot, constructing it when needed. The static area is used the first
// time; later initialisations construct in the same place, so repeated start and shutdown does not
// use up the area. An index must be used with the same T each time, because both the storage and
// the cast rely on it.
template <class T, class... Args> T* MemoryManager::ConstructInSlot(SlotIndex index, Args&&... args)
{
    AllocatorSlot& slot = m_Slots[index];
    if (slot.alive)
    {
        // Kept alive at the last shutdown because it still had blocks: it serves again as it is.
        slot.retired = false;
        return static_cast<T*>(slot.object);
    }
    // Shutdown clears `alive` but leaves the address in the slot, which is how the storage is
    // found again.
    void* storage = slot.object;
    if (storage == nullptr)
        storage = PlaceInStaticArea(sizeof(T), alignof(T));
    T* object = new (storage) T(static_cast<Args&&>(args)...);
    slot.object = object;
    slot.alive = true;
    slot.retired = false;
    return object;
}

// The order of registration matters: GetAllocatorContainingPtr searches in this order and shutdown
// destroys in the reverse one.
void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxRegisteredAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
}

// Creates the allocators and routes the built-in labels to them. Four DefaultAllocator objects are
// made here, matching the four counted in kStaticAreaSize; another one needs a larger area, or
// PlaceInStaticArea stops the process.
void MemoryManager::InitializeDefaultAllocators()
{
    BaseAllocator* defaultAllocator = ConstructInSlot<DefaultAllocator>(kSlotDefault, "ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    // Must come before the separate routes below, which overwrite single entries; run later, it
    // would send those labels back to the default allocator. The entry for label 1 is replaced
    // afterwards in ThreadInitialize.
    for (std::atomic<BaseAllocator*>& a : m_LabelAllocators)
        a.store(defaultAllocator, std::memory_order_relaxed);

    BaseAllocator* tempJob = ConstructInSlot<ThreadsafeLinearAllocator>(kSlotTempJob, kTempJobBlockSize,
                                                                        kTempJobMaxBlocks, "ALLOC_TEMP_JOB");
    RegisterAllocator(tempJob);
    m_LabelAllocators[kMemTempJobAlloc].store(tempJob, std::memory_order_relaxed);

    BaseAllocator* newDelete = ConstructInSlot<IphoneNewLabelAllocator>(kSlotNewDelete);
    RegisterAllocator(newDelete);
    m_LabelAllocators[kMemNewDelete].store(newDelete, std::memory_order_relaxed);

    BaseAllocator* gameObject = ConstructInSlot<DefaultAllocator>(kSlotGameObject, "ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    m_LabelAllocators[kMemBaseObject].store(gameObject, std::memory_order_relaxed);

    BaseAllocator* gfx = ConstructInSlot<DefaultAllocator>(kSlotGfx, "ALLOC_GFX");
    RegisterAllocator(gfx);
    for (MemLabelId l : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                         kMemBatchedGeometry, kMemTexture})
        m_LabelAllocators[l].store(gfx, std::memory_order_relaxed);

    BaseAllocator* profiler = ConstructInSlot<DefaultAllocator>(kSlotProfiler, "ALLOC_PROFILER");
    RegisterAllocator(profiler);
    for (MemLabelId l : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelAllocators[l].store(profiler, std::memory_order_relaxed);
}

// Called by each thread that wants a stack for temporary memory. The main thread's first call also
// sets up the allocators, so a thread that calls earlier finds no TLSAllocator and returns without
// a stack; its label 1 requests are then served elsewhere.
void MemoryManager::ThreadInitialize(size_t stackSize)
{
    const bool mainThread = CurrentThread::IsMainThread();
    if (mainThread && !m_IsMainThreadInitialized.load(std::memory_order_acquire))
    {
        InitializeDefaultAllocators();
        TLSAllocator* temp = ConstructInSlot<TLSAllocator>(kSlotTempThread, "ALLOC_TEMP_THREAD");
        m_LabelAllocators[kMemTempAlloc].store(temp, std::memory_order_relaxed);
        RegisterAllocator(temp);
        // Stored before m_IsInitialized, so that a thread which sees the manager as initialised
        // also sees the temp allocator. The fast paths are opened last, by RouteSmallBlocks.
        m_TempAllocator.store(temp, std::memory_order_release);
        m_IsMainThreadInitialized.store(true, std::memory_order_release);
        m_IsInitialized.store(true, std::memory_order_release);
        RouteSmallBlocks(true);
    }
    TLSAllocator* temp = m_TempAllocator.load(std::memory_order_acquire);
    // A second call on the same thread keeps the stack it already has, and stackSize is then
    // ignored.
    if (temp == nullptr || TLSAllocator::GetCurrentThreadStack() != nullptr)
        return;
    // The StackAllocator object is an ordinary block under kMemManager, which is possible here
    // because the allocators are already in place. If it cannot be had, the thread goes on without
    // a stack.
    void* memory = NewWithLabel(sizeof(StackAllocator), kMemManager, 16, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* stack = new (memory)
        StackAllocator(stackSize, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD");
    temp->ThreadInitialize(stack);
}

void MemoryManager::ThreadCleanup()
{
    // This part runs for every calling thread, so that each allocator can let go of what it keeps
    // for it. The rest is the shutdown, done just on the main thread of an initialised manager.
    for (uint32_t i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (!CurrentThread::IsMainThread() || !m_IsInitialized.load(std::memory_order_acquire))
        return;

    // Shut down: every label goes back to the fallback allocator, then the registered allocators
    // are destroyed in reverse order of creation. One that still has live blocks is kept alive
    // ("retired") so that late releases find it; it serves again after a new initialisation.
    RouteSmallBlocks(false);
    // The flags are cleared before an allocator is destroyed, so requests that see them go to the
    // fallback allocator instead of to an object about to disappear.
    m_TempAllocator.store(nullptr, std::memory_order_release);
    m_IsInitialized.store(false, std::memory_order_release);
    m_IsMainThreadInitialized.store(false, std::memory_order_release);
    for (std::atomic<BaseAllocator*>& a : m_LabelAllocators)
        a.store(m_FallbackAllocator, std::memory_order_relaxed);
    for (int i = int(m_NumAllocators) - 1; i >= 0; --i)
    {
        BaseAllocator* a = m_Allocators[i];
        for (AllocatorSlot& slot : m_Slots)
        {
            if (slot.object != a || !slot.alive)
                continue;
            // Destroying an allocator with live blocks would leave their later release without an
            // owner. A retired one is no longer registered, but the last loop of
            // GetAllocatorContainingPtr still finds it.
            if (a->HasLiveAllocations())
                slot.retired = true;
            else
            {
                // Ends the object without freeing memory: its bytes belong to the static area and
                // wait for ConstructInSlot.
                a->~BaseAllocator();
                slot.alive = false;
            }
        }
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    for (uint32_t i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadTempAllocFrameMaintenance()
{
    if (TLSAllocator* temp = m_TempAllocator.load(std::memory_order_acquire))
        temp->FrameMaintenance(false);
}

// Takes the first entry off the free list and returns the label that stands for it, or -1 for a
// null allocator or a full table. The allocator stays the caller's: removing the label does not
// destroy it.
MemLabelId MemoryManager::AddCustomLabelAllocator(BaseAllocator* allocator)
{
    if (allocator == nullptr)
        return -1;
    Mutex::AutoLock lock(m_CustomLabelsMutex);
    uint32_t index = m_FirstFreeCustomLabel;
    if (index >= kMemCustomLabelCount)
        return -1;
    // The link has to be read before the next line overwrites the entry with the allocator's
    // address.
    m_FirstFreeCustomLabel = uint32_t(m_CustomLabels[index].load(std::memory_order_relaxed));
    m_CustomLabels[index].store(reinterpret_cast<uintptr_t>(allocator), std::memory_order_release);
    return kMemFirstCustomLabel + MemLabelId(index);
}

// Puts the entry back at the head of the free list, so this label is the next one handed out.
// Blocks made under it should be released first: afterwards neither the label nor the search
// through m_CustomLabels leads to their allocator.
bool MemoryManager::RemoveCustomLabelAllocator(MemLabelId label)
{
    if (label < kMemFirstCustomLabel || label >= kMemLabelLimit)
        return false;
    Mutex::AutoLock lock(m_CustomLabelsMutex);
    uint32_t index = uint32_t(label - kMemFirstCustomLabel);
    // A value in the link range means the label is already free. Linking it in a second time would
    // make the list loop and hand the same label to two allocators.
    if (m_CustomLabels[index].load(std::memory_order_relaxed) <= kMemCustomLabelCount)
        return false;
    m_CustomLabels[index].store(m_FirstFreeCustomLabel, std::memory_order_release);
    m_FirstFreeCustomLabel = index;
    return true;
}

// A label outside 0..639, or a custom label without an allocator, is a caller error: it is logged
// and label 5 ("Default") serves instead.
MemLabelId MemoryManager::CheckLabel(MemLabelId label) const
{
    if (label >= 0 && label < kMemLabelCount)
        return label;
    // The acquire load pairs with the release store in AddCustomLabelAllocator, so an allocator
    // found through the label is seen fully constructed.
    if (label >= kMemFirstCustomLabel && label < kMemLabelLimit &&
        m_CustomLabels[label - kMemFirstCustomLabel].load(std::memory_order_acquire) > kMemCustomLabelCount)
        return label;
    SK_REFUSE(kMemDefault, "Invalid memory label %d: served as label %d (Default).", label, int(kMemDefault));
}

// Does no checking of its own: the label must have passed CheckLabel or be known as built-in,
// because both tables are indexed directly with it.
BaseAllocator* MemoryManager::Route(MemLabelId label) const
{
    if (label < kMemLabelCount)
        return m_LabelAllocators[label].load(std::memory_order_relaxed);
    return reinterpret_cast<BaseAllocator*>(
        m_CustomLabels[label - kMemFirstCustomLabel].load(std::memory_order_acquire));
}

// Answers which allocator would serve a label. Like CheckLabel it falls back to kMemDefault for a
// custom label without an allocator, but it logs nothing. Label 1 gives the temp allocator while
// there is one and the overflow label's allocator otherwise.
BaseAllocator* MemoryManager::GetAllocatorForLabel(MemLabelId label) const
{
    if (label < 0 || label >= kMemLabelLimit ||
        (label >= kMemFirstCustomLabel && m_CustomLabels[label - kMemFirstCustomLabel].load(
                                              std::memory_order_acquire) <= kMemCustomLabelCount))
        label = kMemDefault;
    if (label == kMemTempAlloc)
    {
        if (BaseAllocator* temp = m_TempAllocator.load(std::memory_order_acquire))
            return temp;
        label = kMemTempOverflow;
    }
    return Route(label);
}

// A label's total is spread over three places: the shared counters, the tables of running threads
// and the small-block heaps. None of them is a total on its own, and other threads may allocate
// while they are added up.
MemoryLabelStatistics MemoryManager::GetLabelStatistics(MemLabelId label) const
{
    MemoryLabelStatistics s;
    if (label < 0 || label >= kMemLabelLimit)
        return s;
    s.bytes = m_SharedLabelStatistics[label].bytes.load(std::memory_order_relaxed);
    s.allocations = m_SharedLabelStatistics[label].allocations.load(std::memory_order_relaxed);
    ThreadLabelCounters::Sum(label, s);
    SmallBlockHeap::AddLabelStatistics(label, s.bytes, s.allocations);
    return s;
}

// An index outside the registered range gives null, so a caller can count up from 0 until it gets
// null.
BaseAllocator* MemoryManager::GetRegisteredAllocator(int index) const
{
    return index >= 0 && uint32_t(index) < m_NumAllocators ? m_Allocators[index] : nullptr;
}

AllocatorStatistics MemoryManager::GetAllocatorStatistics(const BaseAllocator& a)
{
    AllocatorStatistics s;
    s.name = a.GetName();
    s.identifier = a.GetAllocatorIdentifier();
    s.allocatedBytes = a.GetAllocatedMemorySize();
    s.reservedBytes = a.GetReservedMemorySize();
    s.peakAllocatedBytes = a.GetPeakAllocatedMemorySize();
    s.bookkeepingBytes = a.GetBookkeepingMemorySize();
    s.allocations = a.GetNumberOfAllocations();
    return s;
}

// Blocks of the small-block heaps are not counted: their state words hold their label and size,
// and GetLabelStatistics adds them up when it is read.
inline void MemoryManager::CountAllocation(MemLabelId label, size_t size, const void* block)
{
    if (SmallBlocks::InArena(block))
        return;
    // The thread's own table needs no locked instruction. Without one, the shared counters are
    // used, and those need fetch_add because several threads may write them at once.
    if (ThreadLabelCounters* c = ThreadLabelCounters::ForCaller())
    {
        AddOwned(c->counts[label].bytes, int64_t(size));
        AddOwned(c->counts[label].allocations, 1);
        return;
    }
    m_SharedLabelStatistics[label].bytes.fetch_add(int64_t(size), std::memory_order_relaxed);
    m_SharedLabelStatistics[label].allocations.fetch_add(1, std::memory_order_relaxed);
}

// Does CountAllocation's work once for a whole run. Say 10 blocks of 32 bytes were made with 360
// bytes in total, and 6 of them are small blocks: count becomes 4 and bytes becomes 360 - 6 * 32 =
// 168.
inline void MemoryManager::CountAllocations(MemLabelId label, size_t size, void* const* blocks, size_t count,
                                            size_t bytes)
{
    // Small blocks hold the requested size: what the others hold is the rest of the bytes.
    size_t small = 0;
    for (size_t i = 0; i < count; ++i)
        small += SmallBlocks::InArena(blocks[i]) ? 1 : 0;
    count -= small;
    bytes -= small * size;
    if (count == 0)
        return;
    if (ThreadLabelCounters* c = ThreadLabelCounters::ForCaller())
    {
        AddOwned(c->counts[label].bytes, int64_t(bytes));
        AddOwned(c->counts[label].allocations, int64_t(count));
        return;
    }
    m_SharedLabelStatistics[label].bytes.fetch_add(int64_t(bytes), std::memory_order_relaxed);
    m_SharedLabelStatistics[label].allocations.fetch_add(int64_t(count), std::memory_order_relaxed);
}

// Takes a released block out of the counts. Nothing is counted when the allocator did not report a
// release, or for a small block.
inline void MemoryManager::CountRelease(MemLabelId callLabel, const ReleasedBlockInfo& info,
                                        const void* block)
{
    if (!info.released || SmallBlocks::InArena(block))
        return;
    // The label stored with the block wins over the one the caller named. A block made under label
    // 5 and freed under label 7 is so taken from label 5, where it was added.
    MemLabelId label = info.label >= 0 && info.label < kMemLabelLimit ? info.label : callLabel;
    if (ThreadLabelCounters* c = ThreadLabelCounters::ForCaller())
    {
        AddOwned(c->counts[label].bytes, -int64_t(info.size));
        AddOwned(c->counts[label].allocations, -1);
        return;
    }
    m_SharedLabelStatistics[label].bytes.fetch_sub(int64_t(info.size), std::memory_order_relaxed);
    m_SharedLabelStatistics[label].allocations.fetch_sub(1, std::memory_order_relaxed);
}

// Overflow guard: size + effective alignment + 64 KB must fit a size_t (the 32-bit form of the
// test compares against 2^32 - 1).
bool MemoryManager::OverflowGuard(size_t size, size_t alignment, uint32_t options, int errorLine,
                                  int warningLine) const
{
    // The test is arranged so that size is not added to anything, since that sum could wrap. With
    // size = SIZE_MAX - 100 and alignment 16, 65552 <= 100 is false, and the request is refused.
    if (alignment + 65536 <= SIZE_MAX - size)
        return false;
    // A caller that allows failure gets a warning, others an error; the request is refused in both
    // cases.
    if (options & kAllocateMayFail)
        LogMessage("Overflow in memory allocator.", 0, __FILE__, warningLine, kLogModeWarning);
    else
        LogMessage("Overflow in memory allocator.", 0, __FILE__, errorLine, kLogModeErrorAndScript);
    return true;
}

namespace
{
// The calling thread's heap in the small-block heap of each built-in label's allocator, kept
// while SmallBlockHeap::KeptHeapsValid() holds: the epoch is the one they were taken under and
// the thread has not ended. SmallBlocks::g_NoThreadHeap where the thread has none.
struct LabelThreadHeaps
{
    SmallBlocks::ThreadHeap* heaps[kMemLabelCount];
    constexpr LabelThreadHeaps() : heaps()
    {
        // A shared empty heap stands in for "none", so the fast paths can pass the entry on
        // without a null test.
        for (SmallBlocks::ThreadHeap*& h : heaps)
            h = &SmallBlocks::g_NoThreadHeap;
    }
};
// With constant initialisation the compiler needs no first-use check on access, which matters on a
// path taken by every small request.
constinit thread_local LabelThreadHeaps t_LabelThreadHeaps;

// Remembers the calling thread's heap of a label after a request through the full path.
void RememberLabelThreadHeap(MemLabelId label, SmallBlockHeap* small)
{
    // The unsigned comparison rejects negative and custom labels in one test, as -1 becomes
    // 4294967295. An ended thread must not keep a heap.
    if (uint32_t(label) >= uint32_t(kMemLabelCount) || SmallBlockHeap::CallerEnded())
        return;
    const uint32_t epoch = SmallBlockHeap::Epoch();
    // One epoch stands for the whole table. Writing the new epoch while other labels still held
    // heaps from the old routing would make those look valid, so every entry is reset first.
    if (SmallBlockHeap::KeptHeapsEpoch() != epoch)
    {
        for (SmallBlocks::ThreadHeap*& h : t_LabelThreadHeaps.heaps)
            h = &SmallBlocks::g_NoThreadHeap;
        SmallBlockHeap::SetKeptHeapsEpoch(epoch);
    }
    SmallBlocks::ThreadHeap* heap = small->CallerThreadHeap();
    t_LabelThreadHeaps.heaps[label] = heap != nullptr ? heap : &SmallBlocks::g_NoThreadHeap;
}
} // namespace

// The common request (a small size at the default alignment under a built-in label other than 1)
// is served without a call: from the calling thread's current page of the label's allocator (its
// state word is all the counting a small block needs). Null when anything else is needed; the
// caller then takes AllocateGeneral.
__attribute__((always_inline)) inline void* MemoryManager::TryAllocateSmall(size_t size, size_t alignment,
                                                                            MemLabelId label)
{
    // Size 0 wraps to the largest size_t in size - 1 and fails, so one comparison checks for 1 to
    // kMaxSize. Label 1 passes this test, but its entry is not filled, since RouteSmallBlocks
    // gives it no small-block heap.
    if (!(size - 1 < SmallBlocks::kMaxSize && alignment <= 16 && uint32_t(label) < uint32_t(kMemLabelCount)))
        return nullptr;
    // Just the pointer is read here. It may be out of date until KeptHeapsValid has answered, so
    // it must not be followed before that.
    SmallBlocks::ThreadHeap* heap = t_LabelThreadHeaps.heaps[label];
    if (!SmallBlockHeap::KeptHeapsValid())
        return nullptr;
    return SmallBlockHeap::TryAllocate(heap, size, label);
}

// The common release (a block of the calling thread's page of the label's allocator) without a
// call; false when anything else is needed.
__attribute__((always_inline)) inline bool MemoryManager::TryDeallocateSmall(void* ptr, MemLabelId label)
{
    if (uint32_t(label) >= uint32_t(kMemLabelCount))
        return false;
    SmallBlocks::ThreadHeap* heap = t_LabelThreadHeaps.heaps[label];
    if (!SmallBlockHeap::KeptHeapsValid())
        return false;
    return SmallBlockHeap::TryFree(heap, ptr);
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemLabelId label, uint32_t options,
                              const char* file, int line)
{
    if (void* p = TryAllocateSmall(size, alignment, label))
        return p;
    return AllocateGeneral(size, alignment, label, options, file, line);
}

// The full path of a request: normalise the arguments, send the special cases away, then try the
// label's small-block heap and after it the allocator itself. It may be called directly, without a
// try at the fast path.
void* MemoryManager::AllocateGeneral(size_t size, size_t alignment, MemLabelId label, uint32_t options,
                                     const char* file, int line)
{
    // A request for nothing still asks for one byte, so that success gives a real block and null
    // keeps its meaning of failure.
    if (size == 0)
        size = 1;
    const size_t align = EffectiveAlignment(alignment);
    if (OverflowGuard(size, align, options, 1081, 1085))
        return nullptr;
    if (uint32_t(label) >= uint32_t(kMemLabelCount))
        label = CheckLabel(label);
    if (label == kMemTempAlloc || !m_IsInitialized.load(std::memory_order_acquire))
        return AllocateSpecial(size, alignment, align, label, options, file, line);
    BaseAllocator* allocator = Route(label);
    // The small-block heap returns null for what it does not serve; the request then goes on to
    // the allocator proper.
    if (SmallBlockHeap* small = allocator->GetSmallBlocks())
        if (void* p = small->Allocate(size, align, label))
        {
            // Remembering the thread's heap lets the next small request under this label take the
            // fast path. The comparison leaves it out when the label is no longer routed to this
            // heap.
            if (small == m_LabelSmallBlocks[label].load(std::memory_order_relaxed))
                RememberLabelThreadHeap(label, small);
            return p;
        }
    size_t blockSize;
    void* p = allocator->AllocateTagged(size, align, label, blockSize);
    if (p != nullptr)
    {
        // Counts the size the allocator reported, not the requested one, because the release will
        // subtract the allocator's size too.
        CountAllocation(label, blockSize, p);
        return p;
    }
    if ((options & kAllocateMayFail) == 0)
        OutOfMemoryError(size, align, label, line, file);
    return nullptr;
}

// Fills `blocks` from the front and returns how many entries are valid. If 8 are wanted, the run
// makes 5 and the ordinary path fails at the seventh, the answer is 6 and the six blocks belong to
// the caller.
size_t MemoryManager::AllocateRun(size_t size, size_t alignment, MemLabelId label, size_t count,
                                  void** blocks, uint32_t options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    const size_t align = EffectiveAlignment(alignment);
    size_t made = 0;
    if (uint32_t(label) >= uint32_t(kMemLabelCount))
        label = CheckLabel(label);
    if (count > 1 && label != kMemTempAlloc && m_IsInitialized.load(std::memory_order_acquire))
    {
        if (OverflowGuard(size, align, options, 1081, 1085))
            return 0;
        BaseAllocator* allocator = Route(label);
        size_t bytes = 0;
        made = allocator->AllocateRun(size, align, label, count, blocks, bytes);
        // Must follow the run directly: the ordinary requests below count themselves, so just the
        // blocks made so far may be counted here.
        CountAllocations(label, size, blocks, made, bytes);
        SmallBlockHeap* small = allocator->GetSmallBlocks();
        if (made != 0 && small != nullptr &&
            small == m_LabelSmallBlocks[label].load(std::memory_order_relaxed))
            RememberLabelThreadHeap(label, small);
    }
    // What the run did not make (a single block, label 1, before initialisation, memory out) goes
    // the ordinary way, which reports a failure.
    for (; made < count; ++made)
    {
        // Takes the caller's alignment, not the widened one, since Allocate widens it itself.
        void* p = Allocate(size, alignment, label, options, file, line);
        if (p == nullptr)
            break;
        blocks[made] = p;
    }
    return made;
}

// Requests made before initialisation, and label 1.
void* MemoryManager::AllocateSpecial(size_t size, size_t alignment, size_t align, MemLabelId label,
                                     uint32_t options, const char* file, int line)
{
    size_t blockSize;
    if (!m_IsInitialized.load(std::memory_order_acquire))
    {
        // Counts requests for the lowest labels, up to kMemTempOverflow, made before
        // initialisation. DeallocateSpecial takes them off again under the same condition.
        if (label <= kMemTempOverflow)
            m_EarlyTempCount.fetch_add(1, std::memory_order_relaxed);
        void* p = m_FallbackAllocator->AllocateTagged(size, align, label, blockSize);
        if (p != nullptr)
            CountAllocation(label, blockSize, p);
        return p;
    }
    TLSAllocator* temp = m_TempAllocator.load(std::memory_order_acquire);
    void* p = temp ? temp->AllocateTagged(size, align, label, blockSize) : nullptr;
    // Without a temp allocator, or when it returns null, the request starts again under
    // kMemTempOverflow. That label is not label 1, so the call does not come back here, and the
    // block is counted under the overflow label.
    if (p == nullptr)
        return Allocate(size, alignment, kMemTempOverflow, options, file, line);
    CountAllocation(label, blockSize, p);
    return p;
}

// Second chance for a release whose label does not match the block: it looks for the allocator
// that contains the address. `skip` is the one the caller has already tried, which need not be
// asked again. False means that nothing was released.
bool MemoryManager::ReleaseThroughOwner(void* ptr, MemLabelId label, BaseAllocator* skip)
{
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    ReleasedBlockInfo info;
    if (owner != nullptr && owner != skip && owner->TryDeallocateMeasured(ptr, info))
    {
        CountRelease(label, info, ptr);
        return true;
    }
    return false;
}

void MemoryManager::ReportUnowned(const void* ptr, MemLabelId label)
{
    // The text is built on the stack, so the report itself needs no heap memory; snprintf cuts it
    // to fit.
    char text[160];
    std::snprintf(
        text, sizeof(text),
        "Memory release refused: no allocator owns the pointer %p (memory label %d, %s); it is left alone.",
        ptr, label, GetMemoryLabelName(label));
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeErrorAndScript);
}

void MemoryManager::Deallocate(void* ptr, MemLabelId label)
{
    if (!TryDeallocateSmall(ptr, label))
        DeallocateGeneral(ptr, label);
}

// The full path of a release. The allocator of the given label is asked first; if it does not own
// the block, ReleaseThroughOwner searches the others, so a wrong label costs time but the block is
// still released. A pointer without an owner is reported and left untouched.
void MemoryManager::DeallocateGeneral(void* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    if (uint32_t(label) >= uint32_t(kMemLabelCount))
        label = CheckLabel(label);
    if (label == kMemTempAlloc || !m_IsInitialized.load(std::memory_order_acquire))
        return DeallocateSpecial(ptr, label);
    BaseAllocator* allocator = Route(label);
    ReleasedBlockInfo info;
    SmallBlockHeap* small = allocator->GetSmallBlocks();
    // The order counts: the allocator is asked just when the small-block heap has refused the
    // pointer, so the block is released once and `info` describes that release.
    if ((small != nullptr && small->Free(ptr, info)) || allocator->TryDeallocateMeasured(ptr, info))
    {
        CountRelease(label, info, ptr);
        return;
    }
    if (!ReleaseThroughOwner(ptr, label, allocator))
        ReportUnowned(ptr, label);
}

// Releases made before initialisation, and label 1.
void MemoryManager::DeallocateSpecial(void* ptr, MemLabelId label)
{
    ReleasedBlockInfo info;
    if (!m_IsInitialized.load(std::memory_order_acquire))
    {
        if (label <= kMemTempOverflow)
            m_EarlyTempCount.fetch_sub(1, std::memory_order_relaxed);
        if (m_FallbackAllocator->TryDeallocateMeasured(ptr, info))
        {
            CountRelease(label, info, ptr);
            return;
        }
        // After a shutdown this also finds blocks of retired allocators, which the fallback
        // allocator does not own.
        if (!ReleaseThroughOwner(ptr, label, m_FallbackAllocator))
            ReportUnowned(ptr, label);
        return;
    }
    TLSAllocator* temp = m_TempAllocator.load(std::memory_order_acquire);
    if (temp != nullptr && temp->TryDeallocateMeasured(ptr, info))
    {
        CountRelease(label, info, ptr);
        return;
    }
    // No stack on this thread, or not a block of it: the block was made under label 3.
    BaseAllocator* allocator = Route(kMemTempOverflow);
    if (allocator->TryDeallocateMeasured(ptr, info))
    {
        CountRelease(kMemTempOverflow, info, ptr);
        return;
    }
    if (!ReleaseThroughOwner(ptr, kMemTempOverflow, allocator))
        ReportUnowned(ptr, label);
}

// Resizes a block inside the allocator that holds it and moves its accounting along. On null
// nothing is counted and the block is expected to be intact, because Reallocate goes on to use the
// same pointer.
void* MemoryManager::ResizeIn(BaseAllocator* allocator, void* ptr, size_t size, size_t alignment,
                              MemLabelId label)
{
    ReleasedBlockInfo old;
    // Size and label are read first: once Reallocate has succeeded, the old block may no longer
    // exist.
    old.size = allocator->GetPtrSize(ptr);
    old.label = allocator->GetPtrLabel(ptr);
    void* p = allocator->Reallocate(ptr, size, alignment);
    if (p != nullptr)
    {
        CountRelease(label, old, ptr);
        // The block now belongs to the label of this call, so its later release is counted there.
        allocator->SetPtrLabel(p, label);
        CountAllocation(label, allocator->GetPtrSize(p), p);
    }
    return p;
}

// Resizes by allocating, copying and releasing, for a block that the label's allocator does not
// hold. The owner is looked up before anything is allocated, as without it neither the old size
// nor a way to release the block is known.
void* MemoryManager::MoveBlock(void* ptr, size_t size, size_t alignment, MemLabelId label, uint32_t options,
                               const char* file, int line)
{
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    if (owner == nullptr)
    {
        ReportUnowned(ptr, label);
        return nullptr;
    }
    void* p = Allocate(size, alignment, label, options, file, line);
    if (p == nullptr)
        return nullptr; // the old block stays untouched
    size_t oldSize = owner->GetPtrSize(ptr);
    // Copies the smaller of the two sizes: going from 64 to 200 bytes copies 64, and going from
    // 200 to 64 also copies 64. Bytes added by growing are not initialised here.
    std::memcpy(p, ptr, oldSize < size ? oldSize : size);
    ReleasedBlockInfo info;
    if (owner->TryDeallocateMeasured(ptr, info))
        CountRelease(label, info, ptr);
    return p;
}

// Null makes this an allocation, and size 0 makes it a release, where the null result is not a
// failure. Otherwise the block is resized in place by its allocator if the label's allocator holds
// it, and moved if not. After a failure the caller still owns the old block.
void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemLabelId label, uint32_t options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    const size_t align = EffectiveAlignment(alignment);
    if (OverflowGuard(size, align, options, 1166, 1170))
        return nullptr;
    label = CheckLabel(label);

    if (!m_IsInitialized.load(std::memory_order_acquire))
    {
        if (m_FallbackAllocator->Contains(ptr))
            return ResizeIn(m_FallbackAllocator, ptr, size, align, label);
        return MoveBlock(ptr, size, alignment, label, options, file, line);
    }

    if (label == kMemTempAlloc)
    {
        TLSAllocator* temp = m_TempAllocator.load(std::memory_order_acquire);
        if (temp != nullptr && temp->Contains(ptr))
        {
            if (void* p = ResizeIn(temp, ptr, size, align, label))
                return p;
            // The overflow label's allocator does not hold this block, so the second call ends in
            // MoveBlock, which copies the contents out of the temp allocator and releases them
            // there.
            return Reallocate(ptr, size, alignment, kMemTempOverflow, options, file, line);
        }
        return MoveBlock(ptr, size, alignment, label, options, file, line);
    }

    BaseAllocator* allocator = Route(label);
    if (!allocator->Contains(ptr))
        return MoveBlock(ptr, size, alignment, label, options, file, line); // made under another label
    if (void* p = ResizeIn(allocator, ptr, size, align, label))
        return p;
    // Two more temporary labels get a second try under kMemTempOverflow. The recursion stops
    // there, because the overflow label is not among those that retry.
    if (label == kMemTempLabels || label == kMemTempJobAlloc)
        return Reallocate(ptr, size, alignment, kMemTempOverflow, options, file, line);
    if (label != kMemTempOverflow && (options & kAllocateMayFail) == 0)
        OutOfMemoryError(size, align, label, line, file);
    return nullptr;
}

// Finds the allocator that holds an address by asking them one after another, so it is meant for
// the rare cases where the label did not lead to the owner. Null means that none of them knows the
// address.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr)
{
    if (ptr == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* a = m_Allocators[i];
        if (a->IsAvailable() && a->Contains(ptr))
            return a;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    {
        // Keeps labels from being added or removed during the walk, which is why relaxed loads are
        // enough. The value test skips free entries, whose links are not addresses.
        Mutex::AutoLock lock(m_CustomLabelsMutex);
        for (const std::atomic<uintptr_t>& entry : m_CustomLabels)
        {
            uintptr_t v = entry.load(std::memory_order_relaxed);
            if (v > kMemCustomLabelCount && reinterpret_cast<BaseAllocator*>(v)->Contains(ptr))
                return reinterpret_cast<BaseAllocator*>(v);
        }
    }
    if (TLSAllocator* temp = m_TempAllocator.load(std::memory_order_acquire))
        if (temp->Contains(ptr))
            return temp;
    // Allocators kept alive by the last shutdown.
    for (const AllocatorSlot& slot : m_Slots)
        if (slot.retired && slot.object->IsAvailable() && slot.object->Contains(ptr))
            return slot.object;
    return nullptr;
}

// Builds one message with the failed request and, if there is room, the figures of each registered
// allocator, then sends it to the console and the log.
void MemoryManager::OutOfMemoryError(size_t size, size_t alignment, MemLabelId label, int line,
                                     const char* file)
{
    static const char kShortText[] = "Could not allocate memory: System out of memory!\n";
    constexpr size_t kBigBuffer = 32768;
    char stackBuffer[512];
    // The may-fail option is essential: without it, a failure of this request would report out of
    // memory and enter this function again. If it fails, the 512 bytes on the stack hold the
    // message without the overview.
    char* buffer =
        static_cast<char*>(Allocate(kBigBuffer, 16, kMemTempAlloc, kAllocateMayFail, __FILE__, 962));
    char* text = buffer ? buffer : stackBuffer;
    size_t capacity = buffer ? kBigBuffer : sizeof(stackBuffer);

    int n =
        std::snprintf(text, capacity,
                      "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %d "
                      "alignment. MemoryLabel: %s\nAllocation happend at: Line:%d in %s\n",
                      size, int(alignment), GetMemoryLabelName(label), line, file ? file : "");
    // snprintf returns the length the whole text would have, so n >= capacity means it was cut; at
    // n == capacity there is no place for the ending 0. The fixed short text is sent instead.
    if (n < 0 || size_t(n) >= capacity)
    {
        ConsolePrintf("%s", kShortText);
        LogMessage(kShortText, 0, __FILE__, 980, kLogModeOutOfMemory);
    }
    else
    {
        size_t used = size_t(n);
        static const char kOverview[] = "Memory overview\n\n";
        if (buffer != nullptr && capacity - used > 16 && capacity - used > sizeof(kOverview))
        {
            // Copies the ending 0 as well but does not count it in `used`, so the next entry
            // starts on top of it and the text stays terminated throughout.
            std::memcpy(text + used, kOverview, sizeof(kOverview));
            used += sizeof(kOverview) - 1;
            for (uint32_t i = 0; i < m_NumAllocators; ++i)
            {
                BaseAllocator* a = m_Allocators[i];
                char entry[256];
                size_t allocated = a->GetAllocatedMemorySize();
                size_t peak = a->GetPeakAllocatedMemorySize();
                size_t reserved = a->GetReservedMemorySize();
                int m =
                    std::snprintf(entry, sizeof(entry), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                                  a->GetName(), allocated, peak, reserved);
                if (m < 0 || size_t(m) >= sizeof(entry))
                    continue;
                // Room is needed for m characters and a 0. With 100 bytes left, an entry of 99
                // fits and one of 100 ends the list.
                if (size_t(m) >= capacity - used)
                    break;
                std::memcpy(text + used, entry, size_t(m) + 1);
                used += size_t(m);
            }
        }
        ConsolePrintf("%s", text);
        LogMessage(text, 0, __FILE__, 996, kLogModeOutOfMemory);
    }
    if (buffer != nullptr)
        Deallocate(buffer, kMemTempAlloc);
}

// The engine's labelled allocation functions. The common small request and release are made
// inline; everything else goes through a call with the same arguments (a jump, no saved
// registers on the common path).
namespace
{
// Kept out of line so that the callers' common path stays short. GetMemoryManager constructs the
// manager if this is the first request of the process.
__attribute__((noinline)) void* AllocateOther(size_t size, size_t alignment, MemLabelId label,
                                              uint32_t options, const char* file, int line)
{
    return GetMemoryManager().AllocateGeneral(size, alignment, label, options, file, line);
}

__attribute__((noinline)) void DeallocateOther(void* ptr, MemLabelId label)
{
    GetMemoryManager().DeallocateGeneral(ptr, label);
}
} // namespace

void* AllocateWithLabel(size_t size, size_t alignment, MemLabelId label, uint32_t options, const char* file,
                        int line)
{
    // A kept thread heap means the manager is there.
    if (void* p = MemoryManager::TryAllocateSmall(size, alignment, label))
        return p;
    return AllocateOther(size, alignment, label, options, file, line);
}

size_t AllocateRunWithLabel(size_t size, size_t alignment, MemLabelId label, size_t count, void** blocks,
                            uint32_t options, const char* file, int line)
{
    return GetMemoryManager().AllocateRun(size, alignment, label, count, blocks, options, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId label, uint32_t options,
                          const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemLabelId label)
{
    if (MemoryManager::TryDeallocateSmall(ptr, label))
        return;
    // Freeing null does nothing. The test stands after the fast path, so the common release does
    // not pay for it.
    if (ptr != nullptr)
        DeallocateOther(ptr, label);
}

void* NewWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line)
{
    // A kept thread heap means the manager is there.
    if (void* p = MemoryManager::TryAllocateSmall(size, alignment, label))
        return p;
    // Options 0 means that running out of memory is reported before null comes back; the throwing
    // is left to operator new.
    return AllocateOther(size, alignment, label, 0, file, line);
}

void DeleteWithLabel(void* ptr, MemLabelId label)
{
    FreeWithLabel(ptr, label);
}

void* operator new(size_t size, const LabelNewMayFailTag& tag) noexcept
{
    // Since this operator is noexcept, the new-expression checks the result for null before it
    // runs the constructor. An operator that may throw gets no such check.
    return GetMemoryManager().Allocate(size, tag.alignment, tag.label, kAllocateMayFail, tag.file, tag.line);
}

void operator delete(void* ptr, const LabelNewMayFailTag& tag) noexcept
{
    DeleteWithLabel(ptr, tag.label);
}
