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
        FreeWithLabel(table->values, m_Label);
        SK_DELETE(table, m_Label);
    };
    release(m_Table.load(std::memory_order_relaxed));
    for (Table*& list : m_Pool)
    {
        while (list != nullptr)
        {
            Table* next = list->nextInPool;
            release(list);
            list = next;
        }
    }
}

void InstanceIDMap::Publish(Table* table)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(table->values);
    SK_ASSERT((address & kShiftMask) == 0);
    m_Table.store(table, std::memory_order_release);
    m_Published.store(address | uintptr_t(std::countr_zero(table->bucketCount)), std::memory_order_release);
}

InstanceIDMap::Table* InstanceIDMap::TakeTable(uint32_t bucketCount)
{
    const int slot = std::countr_zero(bucketCount);
    Table* table = m_Pool[slot];
    if (table != nullptr)
        m_Pool[slot] = table->nextInPool;
    else
    {
        table = SK_NEW(Table, m_Label)();
        // One block: the values, then the keys.
        void* block = AllocateWithLabel((sizeof(std::atomic<Object*>) + sizeof(std::atomic<int32_t>)) *
                                            size_t(bucketCount),
                                        64, m_Label, 0, __FILE__, __LINE__);
        table->values = static_cast<std::atomic<Object*>*>(block);
        table->keys = reinterpret_cast<std::atomic<int32_t>*>(table->values + bucketCount);
        table->bucketCount = bucketCount;
        for (uint32_t i = 0; i < bucketCount; ++i)
        {
            new (&table->keys[i]) std::atomic<int32_t>(kEmptyKey);
            new (&table->values[i]) std::atomic<Object*>(nullptr);
        }
        table->nextInPool = nullptr;
        return table;
    }
    table->nextInPool = nullptr;
    for (uint32_t i = 0; i < bucketCount; ++i)
    {
        table->keys[i].store(kEmptyKey, std::memory_order_relaxed);
        table->values[i].store(nullptr, std::memory_order_relaxed);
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
        const int32_t stored = table.keys[index].load(std::memory_order_relaxed);
        if (stored == kEmptyKey)
        {
            found = false;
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
        const int32_t key = old->keys[i].load(std::memory_order_relaxed);
        if (key == kEmptyKey || key == kDeletedKey)
            continue;
        bool found;
        const uint32_t index = Probe(*table, key, found);
        table->values[index].store(old->values[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        table->keys[index].store(key, std::memory_order_relaxed);
        m_Growth.Added(false);
    }
    Publish(table);
    // The old array stays allocated: a lookup may still be probing it.
    const int slot = std::countr_zero(old->bucketCount);
    old->nextInPool = m_Pool[slot];
    m_Pool[slot] = old;
}

void InstanceIDMap::PrepareForInsert()
{
    if (const uint32_t buckets = m_Growth.ShrinkBeforeInsert(m_Table.load(std::memory_order_relaxed)->bucketCount))
        Rebuild(buckets);
    if (const uint32_t buckets = m_Growth.GrowBeforeInsert(m_Table.load(std::memory_order_relaxed)->bucketCount))
        Rebuild(buckets);
}

bool InstanceIDMap::Insert(int32_t key, Object* value)
{
    if (key == kEmptyKey || key == kDeletedKey)
        return false;
    BeginChange();
    PrepareForInsert();
    Table& table = *m_Table.load(std::memory_order_relaxed);
    bool found;
    const uint32_t index = Probe(table, key, found);
    if (!found)
    {
        m_Growth.Added(table.keys[index].load(std::memory_order_relaxed) == kDeletedKey);
        table.values[index].store(value, std::memory_order_relaxed);
        table.keys[index].store(key, std::memory_order_relaxed);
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
    if (!found || table.values[index].load(std::memory_order_relaxed) != expected)
        return false;
    BeginChange();
    table.keys[index].store(kDeletedKey, std::memory_order_relaxed);
    table.values[index].store(nullptr, std::memory_order_relaxed);
    m_Growth.Erased();
    EndChange();
    return true;
}
