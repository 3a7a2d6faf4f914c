// The event callbacks of objects. Nodes come from the fixed-size block pool "EventManager".
#include <atomic>
#include <new>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"

struct ObjectEventEntry
{
    void* userData;
    ObjectEventEntry* next;
    ObjectEventCallback callback;
    // One reference for the list, one more for every walk of InvokeEvent that has not passed it.
    std::atomic<int32_t> referenceCount;
};

namespace
{
// On the 32-bit device a node was four 32-bit words.
constexpr size_t kEventEntrySize32Bit = 16;
static_assert(sizeof(void*) != 4 || sizeof(ObjectEventEntry) == kEventEntrySize32Bit);
static_assert(sizeof(void*) != 8 || sizeof(ObjectEventEntry) == 32, "three pointers and a count, padded");
constexpr int32_t kEventPoolChunkSize = 4096;

BlockPoolAllocator* s_EventPool = nullptr;

// Nodes are released by whichever thread destroys an object (loading, batch deletion).
Mutex& EventPoolLock()
{
    static Mutex s_Lock;
    return s_Lock;
}

void CreateEventPoolLocked()
{
    if (s_EventPool == nullptr)
        s_EventPool = SK_NEW(BlockPoolAllocator, kMemManager)(
            "EventManager", int32_t(sizeof(ObjectEventEntry)), kEventPoolChunkSize, kMemPoolAlloc, 16);
}

ObjectEventEntry* AllocateEntry(ObjectEventCallback callback, void* userData)
{
    void* block;
    {
        Mutex::AutoLock lock(EventPoolLock());
        CreateEventPoolLocked();
        block = s_EventPool->AllocateBlock();
    }
    if (block == nullptr)
        return nullptr;
    ObjectEventEntry* entry = new (block) ObjectEventEntry;
    entry->userData = userData;
    entry->next = nullptr;
    entry->callback = callback;
    entry->referenceCount.store(1, std::memory_order_relaxed);
    return entry;
}

void ReleaseEntry(ObjectEventEntry* entry)
{
    if (entry->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    entry->~ObjectEventEntry();
    Mutex::AutoLock lock(EventPoolLock());
    if (s_EventPool != nullptr)
        s_EventPool->Deallocate(entry);
}
} // namespace

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    ObjectEventEntry* entry = AllocateEntry(callback, userData);
    if (entry == nullptr)
        return;
    entry->next = m_EventIndex;
    m_EventIndex = entry;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    // Only the predecessor's link changes: a walk in progress may still stand on the node.
    for (ObjectEventEntry** link = &m_EventIndex; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            ReleaseEntry(entry);
            return;
        }
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const ObjectEventEntry* entry = m_EventIndex; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void Object::InvokeEvent(int32_t kind)
{
    if (m_EventIndex == nullptr)
        return;
    ObjectEventEntry* head = m_EventIndex;
    for (ObjectEventEntry* entry = head; entry != nullptr; entry = entry->next)
        entry->referenceCount.fetch_add(1, std::memory_order_acq_rel);
    // The walk's reference keeps every node of the snapshot alive and its link intact until the
    // walk passes it. The successor is read before the call: a callback that removes the next
    // node relinks only the current node's link, and the walk must still reach (and release) it.
    for (ObjectEventEntry* entry = head; entry != nullptr;)
    {
        ObjectEventEntry* next = entry->next;
        if (entry->referenceCount.load(std::memory_order_acquire) > 1)
            entry->callback(entry->userData, this, kind);
        ReleaseEntry(entry);
        entry = next;
    }
}

void Object::ReleaseAllEvents()
{
    ObjectEventEntry* entry = m_EventIndex;
    m_EventIndex = nullptr;
    while (entry != nullptr)
    {
        ObjectEventEntry* next = entry->next;
        ReleaseEntry(entry);
        entry = next;
    }
}

void CleanupObjectEventPool()
{
    Mutex::AutoLock lock(EventPoolLock());
    SK_DELETE(s_EventPool, kMemManager);
    s_EventPool = nullptr;
}
