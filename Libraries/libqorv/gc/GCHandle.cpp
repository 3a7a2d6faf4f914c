/*
 * Maps 32-bit handles to objects through one table per handle kind, each pairing a bitmap of used
 * slots with an array of entries. A handle holds its slot above the low three bits and kind + 1 in
 * them, so a lookup decodes the kind, takes the one lock shared by the tables, then checks the
 * bitmap. Strong entries are plain pointers in fixed memory; weak ones are inverted pointers that
 * the collector nulls through disappearing links. Tables start empty, double when full, and go
 * back to empty in ReleaseTables.
 */
#include "Libraries/libqorv/gc/GCHandle.h"
#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>
#include <cstring>
#include <new>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Memory.h"

namespace qorv::gc
{

namespace
{

constexpr uint32_t kSlotsPerWord = 32;
constexpr uint32_t kFirstCapacity = 32;

struct HandleTable
{
    uint32_t* bitmap = nullptr; // one bit per slot, set when in use
    void** entries = nullptr;   // weak: hidden pointers in the general heap; strong: fixed memory
    uint32_t capacity = 0;      // slots
    int32_t kind = 0;
    uint32_t hint = 0; // a word index into the bitmap, where the search for a free slot starts

    bool IsWeak() const { return kind == kHandleWeak || kind == kHandleWeakTrackResurrection; }
    uint32_t Words() const { return capacity / kSlotsPerWord; }
};

// Indexed directly by kind, so the order of the rows must match the values of the kind constants.
HandleTable g_Tables[kHandleTypeMax] = {{nullptr, nullptr, 0, kHandleWeak, 0},
                                        {nullptr, nullptr, 0, kHandleWeakTrackResurrection, 0},
                                        {nullptr, nullptr, 0, kHandleNormal, 0},
                                        {nullptr, nullptr, 0, kHandlePinned, 0}};

// The mutex is never deleted, so handles can still be used while static objects are destroyed at
// exit.
os::FastMutex& HandleLock()
{
    static os::FastMutex* lock = new os::FastMutex();
    return *lock;
}

// Inverting the bits keeps a conservative scan from taking the entry for a reference. Null must
// not come here: it would turn into all ones instead of an empty entry.
void* Hide(QorvObject* object)
{
    return reinterpret_cast<void*>(~reinterpret_cast<uintptr_t>(object));
}

// The collector clears an entry by writing null, which must read as no object and not be inverted.
QorvObject* Reveal(void* entry)
{
    return entry == nullptr ? nullptr : reinterpret_cast<QorvObject*>(~reinterpret_cast<uintptr_t>(entry));
}

void** AllocateEntries(const HandleTable& table, uint32_t capacity)
{
    if (table.IsWeak())
        return static_cast<void**>(os::Memory::Calloc(capacity, sizeof(void*)));
    return static_cast<void**>(GarbageCollector::AllocateFixed(capacity * sizeof(void*)));
}

// Stores the object in a weak entry, with a link the collector clears when the object goes.
void StoreWeak(void** entry, QorvObject* object)
{
    *entry = object != nullptr ? Hide(object) : nullptr;
    // An object outside the collected heap is stored without a link, as the collector never
    // reclaims it. For the others the link has to name the start of the heap block.
    if (object == nullptr || !GarbageCollector::IsHeapPointer(object))
        return;
    // A string carved from a region goes with its region.
    if (void* block = GarbageCollector::GetBlockBase(object))
        GC_general_register_disappearing_link(entry, block);
}

// Has to run before an entry is moved, reused or freed, or the collector could later write null
// through the leftover link. Unregistering an entry that never had a link does nothing.
void ClearWeak(void** entry)
{
    if (*entry != nullptr && GarbageCollector::IsHeapPointer(Reveal(*entry)))
        GC_unregister_disappearing_link(entry);
    *entry = nullptr;
}

// Doubles the capacity (0, 32, 64, 128). Each entry keeps its slot number, so handles already
// given out stay valid. The caller holds the lock.
void Grow(HandleTable& table)
{
    const uint32_t oldCapacity = table.capacity;
    const uint32_t capacity = oldCapacity == 0 ? kFirstCapacity : oldCapacity * 2;
    auto* bitmap = static_cast<uint32_t*>(os::Memory::Calloc(capacity / kSlotsPerWord, sizeof(uint32_t)));
    void** entries = AllocateEntries(table, capacity);
    if (bitmap == nullptr || entries == nullptr)
        throw std::bad_alloc();
    if (table.bitmap != nullptr)
        memcpy(bitmap, table.bitmap, table.Words() * sizeof(uint32_t));
    if (table.IsWeak())
    {
        // The links name the old entries' addresses: move each under a stopped collector.
        GarbageCollector::Disable();
        for (uint32_t i = 0; i < oldCapacity; ++i)
        {
            // A null entry may still belong to a live handle whose object is gone; the copied
            // bitmap keeps its slot taken.
            if (table.entries[i] == nullptr)
                continue;
            QorvObject* object = Reveal(table.entries[i]);
            // The object is read first because ClearWeak nulls the old entry.
            ClearWeak(&table.entries[i]);
            StoreWeak(&entries[i], object);
        }
        GarbageCollector::Enable();
        os::Memory::Free(table.entries);
    }
    else if (table.entries != nullptr)
    {
        memcpy(entries, table.entries, oldCapacity * sizeof(void*));
        GarbageCollector::FreeFixed(table.entries);
    }
    os::Memory::Free(table.bitmap);
    table.bitmap = bitmap;
    table.entries = entries;
    table.capacity = capacity;
}

// Searches from the hint to the end, then from the start up to the hint, which finds slots freed
// in earlier words. An empty table has no words and goes straight to Grow. The slot is not marked
// here; Allocate sets its bit under the same lock.
uint32_t FindFreeSlot(HandleTable& table)
{
    const uint32_t words = table.Words();
    for (uint32_t pass = 0; pass < 2; ++pass)
    {
        const uint32_t begin = pass == 0 ? table.hint : 0;
        const uint32_t end = pass == 0 ? words : table.hint;
        for (uint32_t w = begin; w < end; ++w)
        {
            if (table.bitmap[w] != 0xFFFFFFFFu)
            {
                table.hint = w;
                // The lowest zero bit is the free slot: word 1 holding 0x0000000F gives bit 4, so
                // slot 1 * 32 + 4 = 36.
                return w * kSlotsPerWord + static_cast<uint32_t>(__builtin_ctz(~table.bitmap[w]));
            }
        }
    }
    const uint32_t slot = table.capacity;
    Grow(table);
    table.hint = slot / kSlotsPerWord;
    return slot;
}

uint32_t Allocate(int32_t kind, QorvObject* object)
{
    os::FastMutex::AutoLock lock(HandleLock());
    HandleTable& table = g_Tables[kind];
    const uint32_t slot = FindFreeSlot(table);
    table.bitmap[slot / kSlotsPerWord] |= 1u << (slot % kSlotsPerWord);
    if (table.IsWeak())
        StoreWeak(&table.entries[slot], object);
    else
        table.entries[slot] = object;
    // Slot 5 of kind 2 gives 40 | 3 = 43, which decodes as 43 & 7 = 3, kind 2, and 43 >> 3 = 5.
    // Adding 1 to the kind means no handle is 0.
    return (slot << 3) | static_cast<uint32_t>(kind + 1);
}

// The range check comes first, as it also keeps an empty table's null bitmap from being read.
bool IsInUse(const HandleTable& table, uint32_t slot)
{
    return slot < table.capacity &&
           (table.bitmap[slot / kSlotsPerWord] & (1u << (slot % kSlotsPerWord))) != 0;
}

void* RevealLocked(void* entryAddress)
{
    return Reveal(*static_cast<void**>(entryAddress));
}

} // namespace

uint32_t GCHandle::New(QorvObject* object, bool pinned)
{
    return Allocate(pinned ? kHandlePinned : kHandleNormal, object);
}

uint32_t GCHandle::NewWeakRef(QorvObject* object, bool trackResurrection)
{
    return Allocate(trackResurrection ? kHandleWeakTrackResurrection : kHandleWeak, object);
}

int32_t GCHandle::GetHandleType(uint32_t handle)
{
    const uint32_t bits = handle & 7u;
    if (bits == 0 || bits > kHandleTypeMax)
        return -1;
    return static_cast<int32_t>(bits) - 1;
}

QorvObject* GCHandle::GetTarget(uint32_t handle)
{
    const int32_t kind = GetHandleType(handle);
    if (kind < 0)
        return nullptr;
    const uint32_t slot = handle >> 3;
    os::FastMutex::AutoLock lock(HandleLock());
    HandleTable& table = g_Tables[kind];
    if (!IsInUse(table, slot))
        return nullptr;
    if (!table.IsWeak())
        return static_cast<QorvObject*>(table.entries[slot]);
    // Under the allocation lock the collector cannot reclaim the object between loading the hidden
    // entry and turning it into a plain pointer.
    return static_cast<QorvObject*>(
        GarbageCollector::CallWithAllocLockHeld(&RevealLocked, &table.entries[slot]));
}

// Unknown or already freed handles are ignored. A handle carries no generation, so once its slot
// is reused the same number names the new object.
void GCHandle::Free(uint32_t handle)
{
    const int32_t kind = GetHandleType(handle);
    if (kind < 0)
        return;
    const uint32_t slot = handle >> 3;
    os::FastMutex::AutoLock lock(HandleLock());
    HandleTable& table = g_Tables[kind];
    if (!IsInUse(table, slot))
        return;
    if (table.IsWeak())
        ClearWeak(&table.entries[slot]);
    else
        table.entries[slot] = nullptr;
    table.bitmap[slot / kSlotsPerWord] &= ~(1u << (slot % kSlotsPerWord));
}

// A valid kind makes a new handle and ignores the one passed in; kind -1 points the existing
// handle at another object; any other kind gives 0. With -1, a handle that is not in use comes
// back unchanged and nothing is stored.
uint32_t GCHandle::GetTargetHandle(QorvObject* object, uint32_t handle, int32_t kind)
{
    if (kind >= 0 && kind < kHandleTypeMax)
        return kind >= kHandleNormal ? New(object, kind == kHandlePinned)
                                     : NewWeakRef(object, kind == kHandleWeakTrackResurrection);
    if (kind != -1)
        return 0;
    const int32_t existing = GetHandleType(handle);
    if (existing < 0)
        return handle;
    const uint32_t slot = handle >> 3;
    os::FastMutex::AutoLock lock(HandleLock());
    HandleTable& table = g_Tables[existing];
    if (!IsInUse(table, slot))
        return handle;
    if (table.IsWeak())
    {
        // The old link goes first: if the new object is null or outside the heap it gets no link,
        // and the former one could still null this entry.
        ClearWeak(&table.entries[slot]);
        StoreWeak(&table.entries[slot], object);
    }
    else
    {
        table.entries[slot] = object;
    }
    return handle;
}

void GCHandle::ReleaseTables()
{
    os::FastMutex::AutoLock lock(HandleLock());
    for (HandleTable& table : g_Tables)
    {
        if (table.IsWeak())
        {
            // Links are removed while the entries still exist, since each one names an address
            // inside the array freed next.
            for (uint32_t i = 0; i < table.capacity; ++i)
                if (table.entries[i] != nullptr)
                    ClearWeak(&table.entries[i]);
            os::Memory::Free(table.entries);
        }
        else if (table.entries != nullptr)
        {
            GarbageCollector::FreeFixed(table.entries);
        }
        os::Memory::Free(table.bitmap);
        const int32_t kind = table.kind;
        // The reset drops the kind, which selects weak or strong storage, so it is put back. The
        // hint must return to 0 too, or FindFreeSlot's second pass would read a null bitmap.
        table = HandleTable();
        table.kind = kind;
    }
}

// Counts free slots as well as used ones; 0 for an unknown kind or a table that has not grown yet.
uint32_t GCHandle::GetCapacity(int32_t kind)
{
    if (kind < 0 || kind >= kHandleTypeMax)
        return 0;
    os::FastMutex::AutoLock lock(HandleLock());
    return g_Tables[kind].capacity;
}

} // namespace qorv::gc
