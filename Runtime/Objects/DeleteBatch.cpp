#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PersistentManagerInterface.h"

namespace
{
DeleteBatch::CommitObserver s_Observer = nullptr;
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
        for (Object* object : m_Entries)
            if (object != nullptr)
                Object::DeleteObjectNoLock(object);
    }
    m_Entries.clear();
}

void DeleteBatch::SetCommitObserver(CommitObserver observer)
{
    s_Observer = observer;
}

void DeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t count)
{
    for (size_t start = 0; start < count; start += DeleteBatch::kMaxEntries)
    {
        const size_t chunk =
            count - start < DeleteBatch::kMaxEntries ? count - start : DeleteBatch::kMaxEntries;
        DeleteBatch batch(chunk);
        for (size_t i = 0; i < chunk; ++i)
            batch.Add(Object::IDToPointer(instanceIDs[start + i]));
    }
}
