/*
 * Holds the changing side of an open-addressing hash table from instance id to object, built so
 * that lookups may overlap a change. Insert and EraseIfValue alter buckets between BeginChange and
 * EndChange, and Rebuild moves the live keys to another array and publishes it. Replaced arrays go
 * to a pool sorted by size and are freed only by the destructor. Calls that change the map must
 * not overlap one another.
 */
#include "Runtime/Objects/Internal/InstanceIDMap.h"
#include <bit>
#include "Runtime/Logging/Check.h"

InstanceIDMap::InstanceIDMap(MemLabelId label, uint32_t bucketCount) : m_Label(label)
{
    Table* table = TakeTable(OpenHashGrowth::RoundUpBucketCount(bucketCount));
    Publish(table);
    m_Growth.Reset(table->bucketCount);
}

InstanceIDMap::~InstanceIDMap()
{
    auto release = [this](Table* table)
    {
        FreeWithLabel(table->buckets, m_Label);
        SK_DELETE(table, m_Label);
    };
    release(m_Table.load(std::memory_order_relaxed));
    for (Table*& list : m_Pool)
    {
        while (list != nullptr)
        {
            // The link is read first because release frees the node that holds it.
            Table* next = list->nextInPool;
            release(list);
            list = next;
        }
    }
}

void InstanceIDMap::Publish(Table* table)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(table->buckets);
    // The low address bits must be zero, as the next store puts the base-2 logarithm of the bucket
    // count there: 1024 buckets give 10. One atomic word thus hands a reader an address and a size
    // that belong together.
    SK_ASSERT((address & kShiftMask) == 0);
    m_Table.store(table, std::memory_order_release);
    m_Published.store(address | uintptr_t(std::countr_zero(table->bucketCount)), std::memory_order_release);
}

InstanceIDMap::Table* InstanceIDMap::TakeTable(uint32_t bucketCount)
{
    // Each pool list holds a single size, so a pooled table fits without a check: 1024 buckets use
    // slot 10.
    const int slot = std::countr_zero(bucketCount);
    Table* table = m_Pool[slot];
    if (table != nullptr)
        m_Pool[slot] = table->nextInPool;
    else
    {
        table = SK_NEW(Table, m_Label)();
        void* block =
            AllocateWithLabel(sizeof(Bucket) * size_t(bucketCount), 64, m_Label, 0, __FILE__, __LINE__);
        table->buckets = static_cast<Bucket*>(block);
        table->bucketCount = bucketCount;
        for (uint32_t i = 0; i < bucketCount; ++i)
        {
            new (&table->buckets[i].key) std::atomic<int32_t>(kEmptyKey);
            new (&table->buckets[i].value) std::atomic<Object*>(nullptr);
        }
        table->nextInPool = nullptr;
        return table;
    }
    table->nextInPool = nullptr;
    // A late lookup may still be reading a recycled array, hence atomic stores rather than a plain
    // memory fill.
    for (uint32_t i = 0; i < bucketCount; ++i)
    {
        table->buckets[i].key.store(kEmptyKey, std::memory_order_relaxed);
        table->buckets[i].value.store(nullptr, std::memory_order_relaxed);
    }
    return table;
}

uint32_t InstanceIDMap::Probe(const Table& table, int32_t key, bool& found) const
{
    const uint32_t mask = table.bucketCount - 1;
    uint32_t index = Hash(key) & mask;
    uint32_t firstDeleted = UINT32_MAX;
    for (uint32_t step = 1;; ++step)
    {
        const int32_t stored = table.buckets[index].key.load(std::memory_order_relaxed);
        if (stored == kEmptyKey)
        {
            found = false;
            // A deleted bucket is offered for reuse only once an empty one proves the key absent;
            // stopping earlier could insert a key twice.
            return firstDeleted != UINT32_MAX ? firstDeleted : index;
        }
        if (stored == kDeletedKey)
        {
            if (firstDeleted == UINT32_MAX)
                firstDeleted = index;
        }
        else if (stored == key)
        {
            found = true;
            return index;
        }
        // The growing step visits offsets 0, 1, 3, 6, 10 and so on, which covers every bucket of a
        // power-of-two table. The loop therefore ends as long as one bucket is empty.
        index = (index + step) & mask;
    }
}

// Runs inside a change bracket: lookups that overlap it probe again.
void InstanceIDMap::Rebuild(uint32_t bucketCount)
{
    Table* old = m_Table.load(std::memory_order_relaxed);
    Table* table = TakeTable(bucketCount);
    m_Growth.Reset(bucketCount);
    for (uint32_t i = 0; i < old->bucketCount; ++i)
    {
        const int32_t key = old->buckets[i].key.load(std::memory_order_relaxed);
        // Deleted marks are left behind, so a rebuild also shortens the probes.
        if (key == kEmptyKey || key == kDeletedKey)
            continue;
        bool found;
        const uint32_t index = Probe(*table, key, found);
        table->buckets[index].value.store(old->buckets[i].value.load(std::memory_order_relaxed),
                                          std::memory_order_relaxed);
        table->buckets[index].key.store(key, std::memory_order_relaxed);
        m_Growth.Added(false);
    }
    Publish(table);
    // The old array stays allocated: a lookup may still be probing it.
    const int slot = std::countr_zero(old->bucketCount);
    // The old table is pooled only after the new one was taken and published, so TakeTable can't
    // hand back the array being copied.
    old->nextInPool = m_Pool[slot];
    m_Pool[slot] = old;
}

void InstanceIDMap::PrepareForInsert()
{
    if (const uint32_t buckets =
            m_Growth.ShrinkBeforeInsert(m_Table.load(std::memory_order_relaxed)->bucketCount))
        Rebuild(buckets);
    // The table is loaded again because the shrink step may just have replaced it.
    if (const uint32_t buckets =
            m_Growth.GrowBeforeInsert(m_Table.load(std::memory_order_relaxed)->bucketCount))
        Rebuild(buckets);
}

bool InstanceIDMap::Insert(int32_t key, Object* value)
{
    if (key == kEmptyKey || key == kDeletedKey)
        return false;
    BeginChange();
    PrepareForInsert();
    // Loaded after PrepareForInsert, which may have swapped the table.
    Table& table = *m_Table.load(std::memory_order_relaxed);
    bool found;
    const uint32_t index = Probe(table, key, found);
    if (!found)
    {
        Bucket& bucket = table.buckets[index];
        // The old key is read before it is overwritten, to tell the growth count whether a deleted
        // bucket is being reused. A key already present keeps its value, and the call answers
        // false.
        m_Growth.Added(bucket.key.load(std::memory_order_relaxed) == kDeletedKey);
        bucket.value.store(value, std::memory_order_relaxed);
        bucket.key.store(key, std::memory_order_relaxed);
    }
    EndChange();
    return !found;
}

bool InstanceIDMap::EraseIfValue(int32_t key, Object* expected)
{
    if (key == kEmptyKey || key == kDeletedKey)
        return false;
    Table& table = *m_Table.load(std::memory_order_relaxed);
    bool found;
    const uint32_t index = Probe(table, key, found);
    Bucket& bucket = table.buckets[index];
    // Comparing the value keeps one object from removing an entry that now belongs to another.
    if (!found || bucket.value.load(std::memory_order_relaxed) != expected)
        return false;
    BeginChange();
    // The bucket is marked deleted, not empty, so probes continue past it: if A sits in bucket 5
    // and B, with the same home, in 6, emptying 5 would hide B.
    bucket.key.store(kDeletedKey, std::memory_order_relaxed);
    bucket.value.store(nullptr, std::memory_order_relaxed);
    m_Growth.Erased();
    EndChange();
    return true;
}
