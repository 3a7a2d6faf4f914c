#pragma once
// OpenHashMap: the open-addressing hash map of the object model (the instance-id map, the type
// registry's maps by id and by name). Other code relies on its exact behaviour:
//   - the bucket count is a power of two, never below 32;
//   - probing from the home bucket (hash AND (buckets - 1)) adds 1, then 2, then 3, ... so every
//     bucket is visited; an insertion reuses the first deleted bucket met on the way;
//   - erasing leaves a deleted marker; entries count deleted markers too;
//   - an insertion first shrinks the table when an erase happened since and fewer than 20% of
//     the buckets are live, then grows it when the entries would pass 50% of the buckets;
//     rebuilding keeps only live entries (OpenHashGrowth);
//   - iteration visits buckets in index order.
//
// Traits: static Key Empty(), static Key Deleted(), static bool IsEmpty(Key), static bool
// IsDeleted(Key), static bool Equal(Key, Key) (real keys only), static uint32_t Hash(Key).
// Value must be default-constructible and cheap to copy (pointers). Not thread-safe.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/OpenHashGrowth.h"

template <class Key, class Value, class Traits> class OpenHashMap
{
public:
    static constexpr uint32_t kMinimumBucketCount = OpenHashGrowth::kMinimumBucketCount;

    struct Bucket
    {
        Key key;
        Value value;
    };

    // bucketCount is rounded up to a power of two, at least 32. Buckets are one block under the
    // label, 16-byte aligned.
    explicit OpenHashMap(MemLabelId bucketLabel, uint32_t bucketCount = kMinimumBucketCount)
        : m_Label(bucketLabel)
    {
        Allocate(OpenHashGrowth::RoundUpBucketCount(bucketCount));
    }
    ~OpenHashMap() { FreeWithLabel(m_Buckets, m_Label); }
    OpenHashMap(const OpenHashMap&) = delete;
    OpenHashMap& operator=(const OpenHashMap&) = delete;

    // The value stored for the key, or a default value (null) when absent.
    Value Find(Key key) const
    {
        const Bucket* bucket = FindBucket(key);
        return bucket != nullptr ? bucket->value : Value();
    }
    bool Contains(Key key) const { return FindBucket(key) != nullptr; }

    // Inserts the pair; false (and the map unchanged) when the key is present.
    bool Insert(Key key, Value value) { return InsertOrAssign(key, value, false); }
    // Inserts the pair or replaces the value of a present key.
    void Set(Key key, Value value) { InsertOrAssign(key, value, true); }

    // Forgets every entry and goes back to the smallest table.
    void Clear()
    {
        FreeWithLabel(m_Buckets, m_Label);
        Allocate(kMinimumBucketCount);
        m_Growth.ForgetErases();
    }

    // False when the key is absent.
    bool Erase(Key key)
    {
        Bucket* bucket = const_cast<Bucket*>(FindBucket(key));
        if (bucket == nullptr)
            return false;
        EraseBucket(*bucket);
        return true;
    }

    // Erases the key only while it maps to `expected`; one probe.
    bool EraseIfValue(Key key, Value expected)
    {
        Bucket* bucket = const_cast<Bucket*>(FindBucket(key));
        if (bucket == nullptr || !(bucket->value == expected))
            return false;
        EraseBucket(*bucket);
        return true;
    }

    // Calls function(key, value) for every live entry in bucket order. The map must not change
    // during the walk.
    template <class Function> void ForEach(Function&& function) const
    {
        for (uint32_t i = 0; i < m_BucketCount; ++i)
        {
            const Bucket& bucket = m_Buckets[i];
            if (!Traits::IsEmpty(bucket.key) && !Traits::IsDeleted(bucket.key))
                function(bucket.key, bucket.value);
        }
    }

    uint32_t GetBucketCount() const { return m_BucketCount; }
    // Live entries.
    uint32_t size() const { return m_Growth.size(); }
    // Entries including deleted markers, and the deleted markers alone.
    uint32_t GetEntryCount() const { return m_Growth.GetEntryCount(); }
    uint32_t GetDeletedCount() const { return m_Growth.GetDeletedCount(); }
    uint32_t GetEnlargeThreshold() const { return m_Growth.GetEnlargeThreshold(); }
    uint32_t GetShrinkThreshold() const { return m_Growth.GetShrinkThreshold(); }

private:
    void EraseBucket(Bucket& bucket)
    {
        bucket.key = Traits::Deleted();
        bucket.value = Value();
        m_Growth.Erased();
    }

    void Allocate(uint32_t bucketCount)
    {
        m_Buckets = static_cast<Bucket*>(
            AllocateWithLabel(sizeof(Bucket) * size_t(bucketCount), 16, m_Label, 0, __FILE__, __LINE__));
        for (uint32_t i = 0; i < bucketCount; ++i)
        {
            m_Buckets[i].key = Traits::Empty();
            m_Buckets[i].value = Value();
        }
        m_BucketCount = bucketCount;
        m_Growth.Reset(bucketCount);
    }

    void Rebuild(uint32_t bucketCount)
    {
        Bucket* old = m_Buckets;
        const uint32_t oldCount = m_BucketCount;
        Allocate(bucketCount);
        for (uint32_t i = 0; i < oldCount; ++i)
        {
            if (Traits::IsEmpty(old[i].key) || Traits::IsDeleted(old[i].key))
                continue;
            bool found;
            uint32_t index = Probe(old[i].key, found);
            m_Buckets[index] = old[i];
            m_Growth.Added(false);
        }
        FreeWithLabel(old, m_Label);
    }

    // The bucket holding the key (found = true), else the bucket an insertion would use: the
    // first deleted one on the probe path, or the empty one that ended it.
    uint32_t Probe(Key key, bool& found) const
    {
        const uint32_t mask = m_BucketCount - 1;
        uint32_t index = Traits::Hash(key) & mask;
        uint32_t firstDeleted = UINT32_MAX;
        for (uint32_t step = 1;; ++step)
        {
            const Key& stored = m_Buckets[index].key;
            if (Traits::IsEmpty(stored))
            {
                found = false;
                return firstDeleted != UINT32_MAX ? firstDeleted : index;
            }
            if (Traits::IsDeleted(stored))
            {
                if (firstDeleted == UINT32_MAX)
                    firstDeleted = index;
            }
            else if (Traits::Equal(stored, key))
            {
                found = true;
                return index;
            }
            index = (index + step) & mask;
        }
    }

    const Bucket* FindBucket(Key key) const
    {
        if (Traits::IsEmpty(key) || Traits::IsDeleted(key))
            return nullptr;
        bool found;
        const uint32_t index = Probe(key, found);
        return found ? &m_Buckets[index] : nullptr;
    }

    void PrepareForInsert()
    {
        if (const uint32_t buckets = m_Growth.ShrinkBeforeInsert(m_BucketCount))
            Rebuild(buckets);
        if (const uint32_t buckets = m_Growth.GrowBeforeInsert(m_BucketCount))
            Rebuild(buckets);
    }

    bool InsertOrAssign(Key key, Value value, bool assign)
    {
        if (Traits::IsEmpty(key) || Traits::IsDeleted(key))
            return false;
        PrepareForInsert();
        bool found;
        const uint32_t index = Probe(key, found);
        if (found)
        {
            if (assign)
                m_Buckets[index].value = value;
            return false;
        }
        m_Growth.Added(Traits::IsDeleted(m_Buckets[index].key));
        m_Buckets[index].key = key;
        m_Buckets[index].value = value;
        return true;
    }

    Bucket* m_Buckets = nullptr;
    uint32_t m_BucketCount = 0;
    OpenHashGrowth m_Growth;
    MemLabelId m_Label;
};
