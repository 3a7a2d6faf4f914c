#include "Libraries/libqorv/gc/GarbageCollector.h"
// Explicit thread registration; no redirection of pthread calls through the collector.
#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>
#include <gc/gc_gcj.h>
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>
#include <gc/gc_typed.h>
#include <gc/javaxfc.h>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/Semaphore.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/ComObjectBase.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/ManagedObject.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::gc
{

const size_t GarbageCollector::kMaxDescriptorWords = sizeof(GC_word) * CHAR_BIT - GC_DS_TAG_BITS;
static_assert(sizeof(GCDescriptor) == sizeof(GC_descr));
static_assert(offsetof(QorvClass, gcDescriptor) == sizeof(GC_word),
              "the collector reads a typed object's descriptor at the second word of its class");

namespace
{

#if defined(__SANITIZE_THREAD__)
#define SKARROW_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SKARROW_THREAD_SANITIZER 1
#endif
#endif

#if defined(SKARROW_THREAD_SANITIZER)
#define NOT_THREAD_SANITIZED __attribute__((no_sanitize("thread")))
#else
#define NOT_THREAD_SANITIZED
#endif

#if defined(SKARROW_THREAD_SANITIZER)
// The thread sanitizer hands a signal to a thread only inside a blocking call it intercepts; a
// thread waiting for a mutex (the collector's allocation lock among them, which the finaliser
// thread takes for every finaliser it runs) never answers the collector's stop signal, and the
// collection aborts ("Signals delivery fails constantly"). In those builds the heap starts large
// enough that collections are the explicit ones only.
constexpr size_t kThreadSanitizerInitialHeapBytes = size_t(256) << 20;
#endif

// The collector collects once the bytes allocated since the last collection reach a share of
// what it scans (the live heap and the roots). A script heap of a few hundred KB then collects
// every few tens of KB of garbage, and each collection stops every registered thread and wakes
// the marker threads: short-lived strings cost ten times their allocation. At least this much is
// allocated between two collections instead, which bounds the garbage kept to the same amount.
constexpr size_t kMinBytesBetweenCollections = size_t(4) << 20;

// Threads that mark during a collection, the collecting one included. With one marker per core,
// every collection wakes them all, and for a script heap of up to a few tens of megabytes their
// hand-offs cost more than the marking they share: on eight cores, two markers collected 1 to 26
// MB of live objects as fast as or faster than eight, and collections of a small heap under
// short-lived strings took half the time; eight were faster only from about 100 MB on. The
// GC_MARKERS environment variable still overrides this.
constexpr unsigned kMarkerThreads = 2;

std::atomic<bool> g_Initialized{false};

// The "GC Finalizer" thread and what it waits on.
struct FinalizerState
{
    os::Thread thread;
    os::Semaphore pending{0, INT_MAX};
    os::Event started{true, false};
    os::Event roundDone{true, false};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> rounds{0};
    // Set by RunAllFinalizers; the thread clears it when it takes the request.
    std::atomic<bool> finalizeAll{false};
    // Passes of RunAllFinalizers that ended.
    std::atomic<int64_t> finalPasses{0};
    std::atomic<int64_t> finalizersRun{0};
    std::atomic<uint64_t> threadId{0};
    GarbageCollector::FinalizerThreadCallback onStart = nullptr;
    GarbageCollector::FinalizerThreadCallback onStop = nullptr;
};

FinalizerState* g_Finalizer = nullptr;

void NotifyFinalizers()
{
    if (g_Finalizer != nullptr)
        g_Finalizer->pending.Post(1, nullptr);
}

void FinalizerThreadBody(void* argument)
{
    auto* state = static_cast<FinalizerState*>(argument);
    int stackPosition;
    GarbageCollector::RegisterThread(&stackPosition);
    state->thread.SetName("GC Finalizer");
    state->threadId.store(os::Thread::CurrentThreadId());
    if (state->onStart != nullptr)
        state->onStart();
    state->started.Set();
    while (!state->stop.load())
    {
        state->pending.Wait();
        if (state->stop.load())
            break;
        if (state->finalizeAll.exchange(false))
        {
            GC_finalize_all();
            state->finalPasses.fetch_add(1);
        }
        state->finalizersRun.fetch_add(GC_invoke_finalizers());
        state->rounds.fetch_add(1);
        state->roundDone.Set();
    }
    if (state->onStop != nullptr)
        state->onStop();
    if (GarbageCollector::IsThreadRegistered())
        GarbageCollector::UnregisterThread();
}

// The run of the runtime whose objects' finalisers may run: each registration carries the run it
// was made in, and a run's end moves this on (ForgetTypedObjectClasses), so an object of an
// earlier run, whose class went with that run's metadata, is never finalised by a later one.
std::atomic<uintptr_t> g_FinalizerRun{1};

// Runs the object's Finalize method: the vtable method at System.Object's Finalize slot. A
// C++ exception thrown by converted code stops there; it never leaves the finaliser thread.
// The method's code takes its own class's record as the object, a pointer type that clang's
// check of indirect call types (-fsanitize=function) does not know to be the same.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
void RunObjectFinalizer(void* object, void* run)
{
    if (reinterpret_cast<uintptr_t>(run) != g_FinalizerRun.load(std::memory_order_acquire))
        return;
    auto* managed = static_cast<QorvObject*>(object);
    const QorvClass* klass = managed->klass;
    const int32_t slot = vm::Class::GetFinalizerSlot();
    if (klass == nullptr || slot < 0 || slot >= klass->vtableCount)
        return;
    const QorvVTableEntry& entry = klass->VTable()[slot];
    if (entry.methodPointer == nullptr)
        return;
    using FinalizeMethod = void (*)(QorvObject*, const QorvMethod*);
    try
    {
        reinterpret_cast<FinalizeMethod>(entry.methodPointer)(managed, entry.method);
    }
    catch (...)
    {
        SK_LOG_ERROR("An exception escaped a finaliser; it is ignored.");
    }
}

// The COM-callable wrapper cache: per managed object its wrapper's identity and whether the object
// had a finaliser of its own when the wrapper's clean-up took its place. Keys are managed objects
// held in native memory, which the collector does not scan: the cache keeps nothing alive.
struct WrapperEntry
{
    QorvIUnknown* wrapper;
    bool hadFinalizer;
};

struct WrapperCache
{
    os::FastMutex mutex;
    std::unordered_map<QorvObject*, WrapperEntry> entries; // under mutex
};

WrapperCache& Wrappers()
{
    static WrapperCache* cache = new WrapperCache();
    return *cache;
}

// Frees a wrapper through its holder interface.
void DestroyWrapper(QorvIUnknown* wrapper)
{
    void* holder = nullptr;
    if (wrapper->QueryInterface(QorvIManagedObjectHolder::kIid, &holder) < 0 || holder == nullptr)
    {
        SK_LOG_ERROR("A COM-callable wrapper does not answer its holder interface; it is not freed.");
        return;
    }
    auto* owner = static_cast<QorvIManagedObjectHolder*>(holder);
    owner->Release();
    owner->Destroy();
}

// True for the start of a slot of `size` bytes in an allocated block of typed objects.
bool IsTypedSlot(const char* slot, size_t size)
{
    size_t slotSize = 0;
    return GC_base(const_cast<char*>(slot)) == slot &&
           GC_get_kind_and_size(slot, &slotSize) == static_cast<int>(GC_gcj_kind) && slotSize == size;
}

// A typed object whose first word is null has no descriptor: the collector skips it. The
// unmarked slots on either side of a marked object, up to the next marked one or the end of its
// block, are cleared too: the collector sweeps a kept block lazily, when it needs free slots of
// its size, and never while the block is nearly full, so until then its unreachable objects keep
// their class word, and a stale word on a stack can lead a later collection to one of them. (A
// free slot among them loses its link, which only shortens a free list.) A block with no marked
// object is free, and a collection ignores pointers into it.
void ClearTypedClassWord(void* object, size_t size, void*)
{
    if (GC_get_kind_and_size(object, nullptr) != static_cast<int>(GC_gcj_kind))
        return;
    *static_cast<void**>(object) = nullptr;
    const ptrdiff_t step = static_cast<ptrdiff_t>(size);
    for (char* slot = static_cast<char*>(object) - step; IsTypedSlot(slot, size) && !GC_is_marked(slot);
         slot -= step)
        *reinterpret_cast<void**>(slot) = nullptr;
    for (char* slot = static_cast<char*>(object) + step; IsTypedSlot(slot, size) && !GC_is_marked(slot);
         slot += step)
        *reinterpret_cast<void**>(slot) = nullptr;
}

void* ClearTypedClassWords(void*)
{
    GC_enumerate_reachable_objects_inner(&ClearTypedClassWord, nullptr);
    return nullptr;
}

// Per-thread lists of pointer-free blocks for the sizes between the collector's own per-thread
// size classes (below kFirstListedGranules granules) and half a heap block, where the collector
// would otherwise take its allocation lock for every block. A list is refilled with the free
// blocks of one heap block; the blocks link through their first word.
constexpr size_t kGranuleBytes = GC_GRANULE_BYTES;
constexpr size_t kFirstListedGranules = GC_TINY_FREELISTS;
constexpr size_t kLastListedGranules = 2048 / kGranuleBytes - 1;
constexpr size_t kListCount = kLastListedGranules - kFirstListedGranules + 1;

// Strings of the listed sizes are carved in turn from a per-thread region, one pointer-free block
// of the collector of kRegionBytes: a region stays while any string in it is reachable (interior
// pointers keep it) and while it is its thread's current region.
constexpr size_t kRegionBytes = size_t(32) << 10;
constexpr size_t kFirstCarvedBytes = kFirstListedGranules * kGranuleBytes;
constexpr size_t kLastCarvedBytes = (kLastListedGranules + 1) * kGranuleBytes;

struct PointerFreeLists
{
    void* heads[kListCount] = {};
    char* region = nullptr;
    char* regionNext = nullptr;
    char* regionEnd = nullptr;
    // The registry of every thread's lists, changed under the allocation lock.
    PointerFreeLists* previous = nullptr;
    PointerFreeLists* next = nullptr;
};

PointerFreeLists* g_ListRegistry = nullptr;
// The byte the collector adds to every request so that a pointer just past an object stays
// inside it (0 when interior pointers are not recognised).
size_t g_ExtraBytes = 0;
GC_push_other_roots_proc g_PushOtherRoots = nullptr;
std::atomic<GarbageCollector::RefillHook> g_RefillHook{nullptr};
std::atomic<bool> g_CollectBeforeAllocation{false};

void CollectIfAsked()
{
    if (g_CollectBeforeAllocation.load(std::memory_order_relaxed)) [[unlikely]]
        GC_gcollect();
}

thread_local PointerFreeLists* t_Lists = nullptr;

void* LinkLists(void* lists)
{
    auto* record = static_cast<PointerFreeLists*>(lists);
    record->next = g_ListRegistry;
    if (g_ListRegistry != nullptr)
        g_ListRegistry->previous = record;
    g_ListRegistry = record;
    return nullptr;
}

void* UnlinkLists(void* lists)
{
    auto* record = static_cast<PointerFreeLists*>(lists);
    if (record->previous != nullptr)
        record->previous->next = record->next;
    else
        g_ListRegistry = record->next;
    if (record->next != nullptr)
        record->next->previous = record->previous;
    return nullptr;
}

// Leaves the registry when its thread ends; the listed blocks become garbage.
struct ListsOwner
{
    PointerFreeLists* lists = nullptr;
    ~ListsOwner()
    {
        if (lists == nullptr)
            return;
        t_Lists = nullptr;
        GC_call_with_alloc_lock(&UnlinkLists, lists);
        delete lists;
    }
};

thread_local ListsOwner t_ListsOwner;

PointerFreeLists* CreateLists()
{
    auto* lists = new (std::nothrow) PointerFreeLists();
    if (lists == nullptr)
        return nullptr;
    GC_call_with_alloc_lock(&LinkLists, lists);
    t_ListsOwner.lists = lists;
    t_Lists = lists;
    return lists;
}

// Runs while the collector marks its roots with the world stopped: every listed block and every
// current region is marked, since no scanned memory refers to them (the links lie in pointer-free
// blocks, the heads and the region pointers in the records, native memory). The owning threads are
// stopped, which the thread sanitizer cannot see.
NOT_THREAD_SANITIZED void MarkListedBlocks()
{
    for (PointerFreeLists* lists = g_ListRegistry; lists != nullptr; lists = lists->next)
    {
        for (void* head : lists->heads)
            for (void* block = head; block != nullptr; block = *static_cast<void**>(block))
                GC_set_mark_bit(block);
        if (lists->region != nullptr)
            GC_set_mark_bit(lists->region);
    }
    if (g_PushOtherRoots != nullptr)
        g_PushOtherRoots();
}

struct ListCount
{
    size_t listed = 0;
    size_t marked = 0;
};

void* CountListedBlocks(void* argument)
{
    auto* count = static_cast<ListCount*>(argument);
    if (t_Lists == nullptr)
        return nullptr;
    for (void* head : t_Lists->heads)
        for (void* block = head; block != nullptr; block = *static_cast<void**>(block))
        {
            ++count->listed;
            count->marked += GC_is_marked(block) ? 1 : 0;
        }
    return nullptr;
}

} // namespace

void GarbageCollector::Initialize()
{
    if (g_Initialized.exchange(true))
        return;
    GC_set_no_dls(1);
    GC_set_markers_count(std::max(1u, std::min(kMarkerThreads, std::thread::hardware_concurrency())));
    GC_INIT();
#if defined(SKARROW_THREAD_SANITIZER)
    GC_expand_hp(kThreadSanitizerInitialHeapBytes);
#endif
    GC_set_min_bytes_allocd(kMinBytesBetweenCollections);
    GC_set_finalize_on_demand(1);
    GC_set_finalizer_notifier(&NotifyFinalizers);
    GC_allow_register_threads();
    GC_init_gcj_malloc(0, nullptr);
    g_ExtraBytes = GC_get_all_interior_pointers() ? 1 : 0;
    g_PushOtherRoots = GC_get_push_other_roots();
    GC_set_push_other_roots(&MarkListedBlocks);
}

bool GarbageCollector::IsInitialized()
{
    return g_Initialized.load();
}

bool GarbageCollector::RegisterThread(void* stackPosition)
{
    GC_stack_base base;
    if (GC_get_stack_base(&base) != GC_SUCCESS)
        base.mem_base = stackPosition;
    const int result = GC_register_my_thread(&base);
    return result == GC_SUCCESS || result == GC_DUPLICATE;
}

bool GarbageCollector::UnregisterThread()
{
    return GC_unregister_my_thread() == GC_SUCCESS;
}

bool GarbageCollector::IsThreadRegistered()
{
    return GC_thread_is_registered() != 0;
}

void GarbageCollector::Collect()
{
    GC_gcollect();
}

void GarbageCollector::Disable()
{
    GC_disable();
}

void GarbageCollector::Enable()
{
    GC_enable();
}

void GarbageCollector::StopWorld()
{
    GC_stop_world_external();
}

void GarbageCollector::StartWorld()
{
    GC_start_world_external();
}

int64_t GarbageCollector::GetCollectionCount()
{
    return static_cast<int64_t>(GC_get_gc_no());
}

int64_t GarbageCollector::GetUsedHeapSize()
{
    return static_cast<int64_t>(GC_get_heap_size() - GC_get_free_bytes());
}

void* GarbageCollector::AllocateFixed(size_t size)
{
    return GC_MALLOC_UNCOLLECTABLE(size);
}

void GarbageCollector::FreeFixed(void* block)
{
    GC_FREE(block);
}

void* GarbageCollector::Allocate(size_t size)
{
    CollectIfAsked();
    return GC_MALLOC(size);
}

void* GarbageCollector::AllocateAtomic(size_t size)
{
    CollectIfAsked();
    const size_t granules = (size + g_ExtraBytes + kGranuleBytes - 1) / kGranuleBytes;
    if (granules < kFirstListedGranules || granules > kLastListedGranules)
        return GC_MALLOC_ATOMIC(size);
    PointerFreeLists* lists = t_Lists;
    if (lists == nullptr && (lists = CreateLists()) == nullptr)
        return GC_MALLOC_ATOMIC(size);
    void** head = &lists->heads[granules - kFirstListedGranules];
    if (*head == nullptr)
    {
        // The collector stores the new list into the head before it can start a collection.
        GC_generic_malloc_many(granules * kGranuleBytes, GC_I_PTRFREE, head);
        if (const RefillHook hook = g_RefillHook.load(std::memory_order_acquire))
            hook(granules * kGranuleBytes);
        if (*head == nullptr)
            return GC_MALLOC_ATOMIC(size); // out of memory: the collector's usual report
    }
    void* block = *head;
    *head = *static_cast<void**>(block);
    return block;
}

void* GarbageCollector::AllocateString(size_t size)
{
    // Without interior pointers a carved string would not keep its region; with a collection
    // before each allocation, every string has a block of its own so that it goes at once.
    if (g_ExtraBytes == 0 || size < kFirstCarvedBytes || size > kLastCarvedBytes ||
        g_CollectBeforeAllocation.load(std::memory_order_relaxed))
        return AllocateAtomic(size);
    PointerFreeLists* lists = t_Lists;
    if (lists == nullptr && (lists = CreateLists()) == nullptr)
        return GC_MALLOC_ATOMIC(size);
    const size_t bytes = (size + kGranuleBytes - 1) & ~(kGranuleBytes - 1);
    char* at = lists->regionNext;
    if (static_cast<size_t>(lists->regionEnd - at) < bytes)
    {
        // The request leaves the extra byte inside the region's heap blocks.
        char* region = static_cast<char*>(GC_MALLOC_ATOMIC(kRegionBytes - g_ExtraBytes));
        if (region == nullptr)
            return GC_MALLOC_ATOMIC(size);
        lists->region = region;
        lists->regionEnd = region + kRegionBytes - g_ExtraBytes;
        at = region;
        if (const RefillHook hook = g_RefillHook.load(std::memory_order_acquire))
            hook(kRegionBytes);
    }
    lists->regionNext = at + bytes;
    return at;
}

void GarbageCollector::CountListedPointerFreeBlocks(size_t* listed, size_t* marked)
{
    ListCount count;
    GC_call_with_alloc_lock(&CountListedBlocks, &count);
    *listed = count.listed;
    *marked = count.marked;
}

void GarbageCollector::SetPointerFreeRefillHook(RefillHook hook)
{
    g_RefillHook.store(hook, std::memory_order_release);
}

void GarbageCollector::SetCollectBeforeEachAllocation(bool on)
{
    g_CollectBeforeAllocation.store(on, std::memory_order_relaxed);
}

void* GarbageCollector::AllocateTyped(size_t size, const void* classRecord)
{
    CollectIfAsked();
    return GC_gcj_malloc(size, const_cast<void*>(classRecord));
}

bool GarbageCollector::IsHeapPointer(const void* address)
{
    return GC_is_heap_ptr(address) != 0;
}

GarbageCollector::BlockKind GarbageCollector::GetBlockKind(const void* block)
{
    // A string carved from a region lies inside the region's block, past its first heap block.
    const void* base = GC_base(const_cast<void*>(block));
    const int kind = GC_get_kind_and_size(base != nullptr ? base : block, nullptr);
    switch (kind)
    {
    case GC_I_PTRFREE:
        return BlockKind::kPointerFree;
    case GC_I_NORMAL:
        return BlockKind::kScanned;
    case 2: // the collector's uncollectable kind
        return BlockKind::kFixed;
    default:
        return kind == GC_gcj_kind ? BlockKind::kTyped : BlockKind::kOther;
    }
}

GCDescriptor GarbageCollector::MakeDescriptorForObject(const uintptr_t* bitmap, size_t lengthInWords)
{
    if (lengthInWords >= kMaxDescriptorWords)
        return 0;
    return GC_make_descriptor(reinterpret_cast<const GC_word*>(bitmap), lengthInWords);
}

void GarbageCollector::ForgetTypedObjectClasses()
{
    if (!g_Initialized.load())
        return;
    // The enumeration reads the mark bits of the collection that has just ended.
    GC_gcollect();
    GC_call_with_alloc_lock(&ClearTypedClassWords, nullptr);
    // Finalisers still registered or queued belong to the run that ends, and so do the wrapper
    // cache's entries: their clean-ups will not run, so the wrappers left go now (native code holds
    // none past the runtime's end).
    g_FinalizerRun.fetch_add(1, std::memory_order_acq_rel);
    std::vector<QorvIUnknown*> left;
    {
        WrapperCache& cache = Wrappers();
        os::FastMutex::AutoLock lock(cache.mutex);
        for (const auto& [object, entry] : cache.entries)
            left.push_back(entry.wrapper);
        cache.entries.clear();
    }
    for (QorvIUnknown* wrapper : left)
        DestroyWrapper(wrapper);
}

void* GarbageCollector::CallWithAllocLockHeld(LockedFunction function, void* argument)
{
    return GC_call_with_alloc_lock(function, argument);
}

bool GarbageCollector::IsCarved(const void* object)
{
    const void* base = GC_base(const_cast<void*>(object));
    return base != nullptr && base != object;
}

void* GarbageCollector::GetBlockBase(const void* object)
{
    return GC_base(const_cast<void*>(object));
}

size_t GarbageCollector::GetBlockSize(const void* block)
{
    return block != nullptr ? GC_size(block) : 0;
}

namespace
{
// The finaliser of an object with a wrapper: the entry goes, then the wrapper, then the object's
// own finaliser when it had one.
void RunWrapperCleanup(void* object, void* run)
{
    if (reinterpret_cast<uintptr_t>(run) != g_FinalizerRun.load(std::memory_order_acquire))
        return;
    WrapperEntry entry{};
    {
        WrapperCache& cache = Wrappers();
        os::FastMutex::AutoLock lock(cache.mutex);
        auto found = cache.entries.find(static_cast<QorvObject*>(object));
        if (found == cache.entries.end())
            return;
        entry = found->second;
        cache.entries.erase(found);
    }
    DestroyWrapper(entry.wrapper);
    if (entry.hadFinalizer)
        RunObjectFinalizer(object, run);
}

// The answer of a query, or the exception of its result code.
QorvIUnknown* Queried(QorvIUnknown* pointer, const QorvGuid& iid)
{
    void* answer = nullptr;
    const int32_t result = pointer->QueryInterface(iid, &answer);
    if (result < 0)
        vm::Exception::RaiseForHResult(result);
    return static_cast<QorvIUnknown*>(answer);
}
} // namespace

QorvIUnknown* GarbageCollector::GetOrCreateCCW(QorvObject* object, const QorvGuid& iid)
{
    if (object == nullptr)
        return nullptr;
    if (object->klass->comImport)
    {
        QorvIUnknown* native = nullptr;
        std::memcpy(&native, reinterpret_cast<uint8_t*>(object) + vm::kObjectHeaderSize, sizeof(native));
        if (native == nullptr)
            vm::Exception::RaiseNullReferenceException();
        return Queried(native, iid);
    }
    QorvIUnknown* wrapper;
    {
        WrapperCache& cache = Wrappers();
        os::FastMutex::AutoLock lock(cache.mutex);
        auto found = cache.entries.find(object);
        if (found != cache.entries.end())
            wrapper = found->second.wrapper;
        else
        {
            // A creation that raises leaves no entry and the object's finaliser as it was.
            wrapper = vm::ComCallableWrapper::Create(object);
            GC_finalization_proc previous = nullptr;
            void* previousData = nullptr;
            GC_register_finalizer_no_order(
                object, &RunWrapperCleanup,
                reinterpret_cast<void*>(g_FinalizerRun.load(std::memory_order_acquire)), &previous,
                &previousData);
            cache.entries.emplace(object, WrapperEntry{wrapper, previous != nullptr});
        }
    }
    // The caller holds the object, so it is not finalised while the wrapper is asked.
    return Queried(wrapper, iid);
}

size_t GarbageCollector::GetCCWCount()
{
    WrapperCache& cache = Wrappers();
    os::FastMutex::AutoLock lock(cache.mutex);
    return cache.entries.size();
}

void GarbageCollector::RegisterFinalizerForNewObject(QorvObject* object)
{
    GC_register_finalizer_no_order(object, &RunObjectFinalizer,
                                   reinterpret_cast<void*>(g_FinalizerRun.load(std::memory_order_acquire)),
                                   nullptr, nullptr);
}

void GarbageCollector::RegisterFinalizerWithCallback(void* object, FinalizerCallback callback, void* argument)
{
    if (IsCarved(object))
    {
        SK_LOG_ERROR("A finaliser cannot be attached to a string; it is ignored.");
        return;
    }
    GC_register_finalizer_no_order(object, callback, argument, nullptr, nullptr);
}

void GarbageCollector::SuppressFinalize(QorvObject* object)
{
    {
        WrapperCache& cache = Wrappers();
        os::FastMutex::AutoLock lock(cache.mutex);
        auto found = cache.entries.find(object);
        if (found != cache.entries.end())
        {
            found->second.hadFinalizer = false;
            return;
        }
    }
    GC_register_finalizer_no_order(object, nullptr, nullptr, nullptr, nullptr);
}

void GarbageCollector::InitializeFinalizer(FinalizerThreadCallback onStart, FinalizerThreadCallback onStop)
{
    if (g_Finalizer != nullptr)
        return;
    GC_invoke_finalizers();
    g_Finalizer = new (std::nothrow) FinalizerState();
    if (g_Finalizer != nullptr)
    {
        g_Finalizer->onStart = onStart;
        g_Finalizer->onStop = onStop;
    }
    if (g_Finalizer == nullptr || g_Finalizer->thread.Run(&FinalizerThreadBody, g_Finalizer) != 0)
    {
        SK_LOG_ERROR("The \"GC Finalizer\" thread could not be started; finalisers will not run.");
        delete g_Finalizer;
        g_Finalizer = nullptr;
        return;
    }
    g_Finalizer->started.Wait();
}

void GarbageCollector::UninitializeFinalizer()
{
    if (g_Finalizer == nullptr)
        return;
    g_Finalizer->stop.store(true);
    g_Finalizer->pending.Post(1, nullptr);
    g_Finalizer->thread.Join();
    delete g_Finalizer;
    g_Finalizer = nullptr;
}

bool GarbageCollector::IsFinalizerThread()
{
    return g_Finalizer != nullptr && g_Finalizer->threadId.load() == os::Thread::CurrentThreadId();
}

int64_t GarbageCollector::GetFinalizersRunCount()
{
    return g_Finalizer != nullptr ? g_Finalizer->finalizersRun.load() : 0;
}

void GarbageCollector::RunAllFinalizers()
{
    if (!g_Initialized.load())
        return;
    if (g_Finalizer == nullptr || IsFinalizerThread())
    {
        GC_finalize_all();
        return;
    }
    // A pass of its own, not the end of any round: a round that had already begun when the request
    // came may end before the request is taken.
    const int64_t before = g_Finalizer->finalPasses.load();
    g_Finalizer->roundDone.Reset();
    g_Finalizer->finalizeAll.store(true);
    g_Finalizer->pending.Post(1, nullptr);
    while (g_Finalizer->finalPasses.load() <= before)
        g_Finalizer->roundDone.Wait(100);
}

void GarbageCollector::WaitForPendingFinalizers()
{
    if (g_Finalizer == nullptr || IsFinalizerThread())
        return;
    const int64_t before = g_Finalizer->rounds.load();
    g_Finalizer->roundDone.Reset();
    g_Finalizer->pending.Post(1, nullptr);
    while (g_Finalizer->rounds.load() <= before)
        g_Finalizer->roundDone.Wait(100);
}

} // namespace qorv::gc
