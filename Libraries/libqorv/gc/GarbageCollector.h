#pragma once
// The runtime's only contact with the Boehm-Demers-Weiser collector (Debian's libgc): start-up,
// the memory kinds the runtime allocates managed memory from, thread registration, collections,
// finalisation on the "GC Finalizer" thread, and mark descriptors.
//
// Roots: the collector runs with the scanning of dynamic libraries turned off, which on Linux
// also turns off the scanning of the program's own static data (data and bss of the executable).
// The runtime therefore registers no static roots: managed objects are reachable from the stacks
// and registers of registered threads, from fixed memory (static-field blocks, thread-static
// blocks, the string-literal table, strong handle tables, the domain record), and from other
// managed objects. Native code never keeps a managed object in a C++ global or in malloc memory;
// it keeps a GC handle (GCHandle) instead.
//
// Threads: every thread that touches managed objects registers itself (RegisterThread) before
// doing so and unregisters before it ends; threads are never redirected through the collector's
// pthread wrappers.
//
// Memory kinds:
// - fixed: scanned, never collected, freed explicitly (AllocateFixed / FreeFixed);
// - scanned object: collected, scanned conservatively (Allocate);
// - pointer-free object: collected, never scanned, not cleared by the collector (AllocateAtomic);
//   blocks of the sizes above the collector's own per-thread size classes, up to half a heap
//   block, come from per-thread lists that the collector refills a heap block at a time, so
//   that long arrays take the allocation lock once per refill instead of once per block;
// - string: pointer-free; the sizes of the per-thread lists are carved in turn from a per-thread
//   region, one pointer-free block of 32 KiB, so that the collector's per-block work (allocation,
//   mark bits, sweeping) is shared by some thirty strings of a kilobyte instead of three
//   (AllocateString). A region stays while any string in it is reachable, and while it is its
//   thread's current region: a string that outlives its neighbours keeps its region (at most 32 KiB
//   per surviving string). Strings carry no finaliser; a weak handle watches the string's region
//   (GetBlockBase);
// - typed object: collected, scanned with the mark descriptor that the collector reads through the
//   object's first word (its class) at the class's second word (AllocateTyped).
//
// Per-thread pointer-free lists: a thread's list heads and current string region are read and
// written only by that thread (the refill writes the heads on its behalf) and by the collector
// while the world is stopped, which marks every listed block and every current region; the set of
// lists changes only under the collector's allocation lock. The lists' records lie in native memory,
// which the collector does not scan: between two strings nothing else refers to a current region
// (its strings may all be unreachable), so that marking is what keeps it.
#include <cstddef>
#include <cstdint>

struct QorvGuid;
struct QorvIUnknown;
struct QorvObject;

namespace qorv::gc
{

// A mark descriptor in the collector's format; 0 means "none" (scan the block conservatively).
using GCDescriptor = uintptr_t;
using FinalizerCallback = void (*)(void* object, void* argument);

class GarbageCollector
{
public:
    // Once per process; later calls do nothing.
    static void Initialize();
    static bool IsInitialized();

    // Registers the calling thread; true when the collector accepted it (newly or before).
    // The stack base comes from the platform, else stackPosition is used.
    static bool RegisterThread(void* stackPosition);
    static bool UnregisterThread();
    static bool IsThreadRegistered();

    static void Collect();
    // Nestable: collections stay off until as many Enable calls as Disable calls.
    static void Disable();
    static void Enable();
    static void StopWorld();
    static void StartWorld();
    static int32_t GetMaxGeneration() { return 0; }
    static int64_t GetCollectionCount();
    static int64_t GetUsedHeapSize();

    static void* AllocateFixed(size_t size);
    static void FreeFixed(void* block);
    static void* Allocate(size_t size);
    static void* AllocateAtomic(size_t size);
    static void* AllocateString(size_t size);
    // True for a string carved from a region (not the start of a block of the collector).
    static bool IsCarved(const void* object);
    // The start of the allocated block of the collector that holds `object` (the object itself
    // unless carved); nullptr when no allocated block holds it.
    static void* GetBlockBase(const void* object);
    // The usable bytes of the allocated block that starts at `block` (GetBlockBase); 0 for null.
    static size_t GetBlockSize(const void* block);
    // `classRecord` is the object's first word; the collector reads its second word as the
    // descriptor, which must not be 0.
    static void* AllocateTyped(size_t size, const void* classRecord);
    // The calling thread's listed pointer-free blocks (see above), and how many of them the last
    // collection marked (tests; every listed block is marked once a collection ran).
    static void CountListedPointerFreeBlocks(size_t* listed, size_t* marked);
    // Test hook: runs on the allocating thread right after a pointer-free list was refilled or a
    // string region was taken, before its first block is handed out. nullptr removes it.
    using RefillHook = void (*)(size_t blockBytes);
    static void SetPointerFreeRefillHook(RefillHook hook);
    // Test hook: while on, every allocation of managed memory (Allocate, AllocateAtomic,
    // AllocateTyped) first runs a full collection (none while collections are disabled), so an
    // object that only unscanned memory refers to is collected at the next allocation and its
    // block reused. Any thread may switch it.
    static void SetCollectBeforeEachAllocation(bool on);
    // True for an address inside the collector's heap.
    static bool IsHeapPointer(const void* address);
    // The memory kind of a block the collector gave out (diagnostics and tests).
    enum class BlockKind : uint8_t
    {
        kPointerFree,
        kScanned,
        kFixed,
        kTyped,
        kOther,
    };
    static BlockKind GetBlockKind(const void* block);

    // Bit n of `bitmap` marks the pointer-sized word at byte offset n * sizeof(void*) as holding
    // a reference. A bitmap of kMaxDescriptorWords words or more gives 0.
    static GCDescriptor MakeDescriptorForObject(const uintptr_t* bitmap, size_t lengthInWords);
    static GCDescriptor MakeDescriptorForString() { return 0; }
    static GCDescriptor MakeDescriptorForArray() { return 0; }
    // Words a bitmap descriptor describes: one collector word minus its tag bits (62 here; the
    // same rule gave 30 with 32-bit words).
    static const size_t kMaxDescriptorWords;

    // Collects, then clears the first word (the class) of every typed object the collector still
    // keeps: the reachable ones, those waiting for their finaliser, and the unreachable ones in
    // blocks it has not swept (a stale word on a stack can reach those later). Called when the runtime
    // releases its class records, after the last managed allocation: a later collection then
    // skips these objects instead of reading a mark descriptor through a released class record,
    // and a finaliser still queued for one of them sees no class. Objects of every other kind keep
    // their class word, so the run's registered finalisers end with it: a later run never calls
    // them (their class may be gone).
    static void ForgetTypedObjectClasses();

    using LockedFunction = void* (*)(void* argument);
    static void* CallWithAllocLockHeld(LockedFunction function, void* argument);

    // Finalisation. Objects whose class has a finaliser are registered at allocation; the
    // finaliser runs on the "GC Finalizer" thread, with no ordering between finalisable objects.
    static void RegisterFinalizerForNewObject(QorvObject* object);
    static void RegisterFinalizerWithCallback(void* object, FinalizerCallback callback, void* argument);
    // An object with a COM-callable wrapper keeps the wrapper's clean-up but loses its own
    // finaliser; any other object loses its registered finaliser.
    static void SuppressFinalize(QorvObject* object);
    // Starts the finaliser thread. It calls `onStart` once it is registered, before this returns,
    // and `onStop` when it ends, before it unregisters (the runtime attaches it as a managed
    // thread and detaches it there; `onStop` may unregister it itself).
    using FinalizerThreadCallback = void (*)();
    static void InitializeFinalizer(FinalizerThreadCallback onStart = nullptr,
                                    FinalizerThreadCallback onStop = nullptr);
    static void UninitializeFinalizer();
    static bool IsFinalizerThread();
    // COM-callable wrappers: the interface of the wrapper of a managed object (kept here because
    // the wrapper's life is tied to the object's finalisation). Null for
    // null. An object of an imported COM class answers through the native object it wraps (its
    // first field). Any other object has one wrapper (vm::ComCallableWrapper::Create) from its first
    // request on, kept in the wrapper cache: its clean-up takes the object's finaliser's place
    // (remembering whether the object had one) and, when the object is finalised, removes the
    // entry, destroys the wrapper (QorvIManagedObjectHolder::Destroy) and then runs the object's
    // own finaliser when it had one. A failed creation or query raises the exception of its
    // result code. The wrappers left when the runtime ends are destroyed then.
    //
    // Invariant: an object has a cache entry exactly from the moment its wrapper's clean-up is
    // registered as its finaliser until that clean-up runs; entries change only under the cache's
    // mutex, which is never held while a wrapper is destroyed or a finaliser runs.
    static QorvIUnknown* GetOrCreateCCW(QorvObject* object, const QorvGuid& iid);
    // Objects with a wrapper in the cache (diagnostics and tests).
    static size_t GetCCWCount();

    // Finalisers that ran on the finaliser thread since start-up.
    static int64_t GetFinalizersRunCount();
    // Asks the finaliser thread to run the pending finalisers and waits until it did.
    static void WaitForPendingFinalizers();
    // Runs the finaliser of every object that still has one, reachable or not, on the finaliser
    // thread (on the calling thread when there is none), and waits until they ran; objects that
    // those finalisers make with finalisers of their own are finalised in the same pass. The
    // runtime calls it when it ends, once no other managed thread runs: the native memory that
    // finalisable objects own is released then, not left behind with the run. Afterwards every
    // such object may be finalised while still referenced, so no managed code runs after it.
    static void RunAllFinalizers();
};

} // namespace qorv::gc
