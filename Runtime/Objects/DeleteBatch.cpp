#include "Runtime/Objects/DeleteBatch.h"
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Threads/CommandRingBuffer.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

namespace
{
DeleteBatch::CommitObserver s_Observer = nullptr;

// The deletion thread and the ring it reads, allocated together under the GarbageCollector label.
// The main thread is the ring's only writer, the deletion thread its only reader. A fence record
// makes the thread signal `drained` once everything queued before it is freed.
struct BatchDeleteThread
{
    Thread thread;
    CommandRingBuffer ring;
    Semaphore drained;
};

// The entry count of a fence record; a batch never holds this many entries.
constexpr uint32_t kFenceRecord = UINT32_MAX;
static_assert(DeleteBatch::kMaxEntries < kFenceRecord);

// Main thread only; null while the thread does not run.
BatchDeleteThread* s_DeleteThread = nullptr;

void* BatchDeleteLoop(void* userData)
{
    BatchDeleteThread& deleter = *static_cast<BatchDeleteThread*>(userData);
    CommandRingBuffer& ring = deleter.ring;
    for (;;)
    {
        uint32_t count = 0;
        if (!ring.ReadValueType(count))
            break;
        if (count == 0)
        {
            ring.ReleaseReads();
            break;
        }
        if (count == kFenceRecord)
        {
            ring.ReleaseReads();
            deleter.drained.Signal();
            continue;
        }
        // The writer never sends more than kMaxEntries; the reservation mirrors the writer's.
        const void* bytes = ring.GetReadDataPointer(uint32_t(count * sizeof(Object*)), alignof(Object*));
        if (bytes == nullptr)
            break;
        for (uint32_t i = 0; i < count; ++i)
        {
            Object* object;
            std::memcpy(&object, static_cast<const uint8_t*>(bytes) + i * sizeof(Object*), sizeof(Object*));
            Object::DestroyAndFree(object);
        }
        // The pointers are released only after the objects are gone.
        ring.ReleaseReads();
    }
    return nullptr;
}

// A game object active in the hierarchy is linked into the process-wide active lists, and an
// added behaviour into its class's registries; their destructors unlink them. Only the object
// itself is read: an object deleted by id may belong to a game object freed by an earlier batch.
bool IsLiveInScene(Object& object)
{
    if (object.Is<GameObject>())
        return static_cast<GameObject&>(object).IsActive();
    if (object.Is<Behaviour>())
        return static_cast<Behaviour&>(object).IsAddedToManager();
    return false;
}

// Writes one record: the count, then the pointers. False when the ring refused (nothing usable
// was published then).
bool WriteRecord(CommandRingBuffer& ring, Object* const* entries, uint32_t count)
{
    if (!ring.WriteValueType(count))
        return false;
    if (count > 0 && count != kFenceRecord)
    {
        void* target = ring.GetWriteDataPointer(uint32_t(count * sizeof(Object*)), alignof(Object*));
        if (target == nullptr)
            return false;
        std::memcpy(target, entries, count * sizeof(Object*));
    }
    ring.PublishWrites();
    return true;
}
} // namespace

DeleteBatch::DeleteBatch(size_t expected)
    : m_Entries(kMemTempAlloc), m_Capacity(expected < kMaxEntries ? expected : kMaxEntries)
{
    if (m_Capacity == 0)
        m_Capacity = 1;
    m_Entries.reserve(m_Capacity);
}

void DeleteBatch::Add(Object* object)
{
    if (object != nullptr && object->IsPersistent())
    {
        if (IPersistentManager* manager = GetPersistentManager())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kUnpersistDestroyFromFile);
        object->SetIsPersistent(false);
    }
    if (m_Entries.size() == m_Capacity)
    {
        Commit();
        m_Capacity = kMaxEntries;
        m_Entries.reserve(m_Capacity);
    }
    m_Entries.push_back(object);
}

void DeleteBatch::Commit()
{
    if (m_Entries.empty())
        return;
    if (s_Observer != nullptr)
        s_Observer(m_Entries.data(), m_Entries.size());
    {
        // One lock around the whole batch: loading threads see the batch leave at once.
        ObjectCreationLock lock;
        bool toThread = s_DeleteThread != nullptr;
        for (size_t i = 0; toThread && i < m_Entries.size(); ++i)
            toThread = m_Entries[i] == nullptr || !IsLiveInScene(*m_Entries[i]);
        if (!toThread)
        {
            for (Object* object : m_Entries)
                if (object != nullptr)
                    Object::DeleteObjectNoLock(object);
            m_Entries.clear();
            return;
        }
        // Ids leave the map before the record is published: nothing can look a queued object up.
        for (Object* object : m_Entries)
            if (object != nullptr)
                object->PrepareForDelete();
    }
    // Outside the object lock: a full ring makes this thread wait for the deletion thread, and
    // loading threads must not wait with it.
    if (!WriteRecord(s_DeleteThread->ring, m_Entries.data(), uint32_t(m_Entries.size())))
    {
        // Only a broken ring gets here; the prepared objects are still ours to free.
        SK_LOG_ERROR("The batch delete thread refused a batch; it is deleted on this thread.");
        for (Object* object : m_Entries)
            Object::DestroyAndFree(object);
    }
    m_Entries.clear();
}

void DeleteBatch::SetCommitObserver(CommitObserver observer)
{
    s_Observer = observer;
}

namespace
{
void DeleteInBatches(const int32_t* instanceIDs, size_t count, bool keepFileRecords)
{
    for (size_t start = 0; start < count; start += DeleteBatch::kMaxEntries)
    {
        const size_t chunk =
            count - start < DeleteBatch::kMaxEntries ? count - start : DeleteBatch::kMaxEntries;
        DeleteBatch batch(chunk);
        for (size_t i = 0; i < chunk; ++i)
        {
            Object* object = Object::IDToPointer(instanceIDs[start + i]);
            // Not persistent any more, the batch leaves the persistent manager's records alone.
            if (keepFileRecords && object != nullptr)
                object->SetIsPersistent(false);
            batch.Add(object);
        }
    }
}
} // namespace

void DeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t count)
{
    DeleteInBatches(instanceIDs, count, false);
}

void UnloadObjectsByInstanceID(const int32_t* instanceIDs, size_t count)
{
    DeleteInBatches(instanceIDs, count, true);
}

bool StartBatchDeleteThread()
{
    if (s_DeleteThread != nullptr)
        return true;
    BatchDeleteThread* deleter = SK_NEW(BatchDeleteThread, kMemGarbageCollector)();
    if (!deleter->ring.Create(CommandRingBuffer::kModeTwoThreads, kBatchDeleteRingBufferSize))
    {
        SK_DELETE(deleter, kMemGarbageCollector);
        SK_LOG_ERROR("The batch delete thread cannot get its ring buffer; objects are deleted at once.");
        return false;
    }
    deleter->thread.SetName("BatchDeleteObjects");
    deleter->thread.SetPriority(kBelowNormalPriority);
    if (!deleter->thread.Run(&BatchDeleteLoop, deleter))
    {
        SK_DELETE(deleter, kMemGarbageCollector);
        SK_LOG_ERROR("The batch delete thread cannot start; objects are deleted at once.");
        return false;
    }
    s_DeleteThread = deleter;
    return true;
}

void StopBatchDeleteThread()
{
    BatchDeleteThread* deleter = s_DeleteThread;
    if (deleter == nullptr)
        return;
    // Batches committed from here on are deleted at once.
    s_DeleteThread = nullptr;
    // A 4-byte record with a valid alignment is always accepted once the thread has made room.
    WriteRecord(deleter->ring, nullptr, 0);
    deleter->thread.WaitForExit(false);
    SK_DELETE(deleter, kMemGarbageCollector);
}

void WaitForBatchDeletes()
{
    BatchDeleteThread* deleter = s_DeleteThread;
    if (deleter == nullptr)
        return;
    if (!WriteRecord(deleter->ring, nullptr, kFenceRecord))
    {
        SK_LOG_ERROR("The batch delete thread refused a fence; queued objects may still be freed later.");
        return;
    }
    deleter->drained.WaitForSignal();
}

bool IsBatchDeleteThreadRunning()
{
    return s_DeleteThread != nullptr;
}
