#pragma once
// The sizing rules of the object model's open-addressing maps (OpenHashMap and the instance-id
// map), kept in one place so that both grow and shrink alike:
//   - bucket counts are powers of two, never below 32;
//   - entries count deleted markers too; erasing marks that a shrink may be due;
//   - before an insertion, when an erase happened since the last one and fewer than 20% of the
//     buckets are live, the table shrinks (halving while the live entries stay below 20%);
//   - then, when the entries would pass 50% of the buckets, it grows to the lowest power of two
//     for which the live entries plus one stay below half of it.
// A rebuild starts the counts again from the live entries it copies (Reset, then Added).
// Not thread-safe: its map's writer owns it.
#include <cstdint>

class OpenHashGrowth
{
public:
    static constexpr uint32_t kMinimumBucketCount = 32;

    // count rounded up to a power of two, at least 32.
    static uint32_t RoundUpBucketCount(uint32_t count)
    {
        uint32_t buckets = kMinimumBucketCount;
        while (buckets < count && buckets < 0x80000000u)
            buckets *= 2;
        return buckets;
    }
    // The lowest power of two, at least 32, for which count is below half of it.
    static uint32_t BucketCountFor(uint32_t count)
    {
        uint32_t buckets = kMinimumBucketCount;
        while (count >= buckets / 2 && buckets < 0x80000000u)
            buckets *= 2;
        return buckets;
    }

    // A table of bucketCount empty buckets.
    void Reset(uint32_t bucketCount)
    {
        m_EnlargeThreshold = uint32_t(uint64_t(bucketCount) * 50 / 100);
        m_ShrinkThreshold = uint32_t(uint64_t(bucketCount) * 20 / 100);
        m_EntryCount = 0;
        m_DeletedCount = 0;
    }
    // An insertion filled an empty bucket, or a deleted one (reusedDeleted).
    void Added(bool reusedDeleted)
    {
        if (reusedDeleted)
            --m_DeletedCount;
        else
            ++m_EntryCount;
    }
    void Erased()
    {
        ++m_DeletedCount;
        m_ConsiderShrinking = true;
    }
    void ForgetErases() { m_ConsiderShrinking = false; }

    // Before an insertion into a table of bucketCount buckets: the bucket count to shrink to, or 0.
    // Asks once per erase: the question is cleared either way.
    uint32_t ShrinkBeforeInsert(uint32_t bucketCount)
    {
        if (!m_ConsiderShrinking)
            return 0;
        m_ConsiderShrinking = false;
        const uint32_t live = size();
        if (live >= m_ShrinkThreshold || bucketCount <= kMinimumBucketCount)
            return 0;
        uint32_t buckets = bucketCount / 2;
        while (buckets > kMinimumBucketCount && live < uint32_t(uint64_t(buckets) * 20 / 100))
            buckets /= 2;
        return buckets;
    }
    // Then: the bucket count to grow to, or 0.
    uint32_t GrowBeforeInsert(uint32_t bucketCount) const
    {
        if (m_EntryCount + 1 <= m_EnlargeThreshold || bucketCount >= BucketCountFor(m_EntryCount + 1))
            return 0;
        return BucketCountFor(size() + 1);
    }

    uint32_t size() const { return m_EntryCount - m_DeletedCount; }
    uint32_t GetEntryCount() const { return m_EntryCount; }
    uint32_t GetDeletedCount() const { return m_DeletedCount; }
    uint32_t GetEnlargeThreshold() const { return m_EnlargeThreshold; }
    uint32_t GetShrinkThreshold() const { return m_ShrinkThreshold; }

private:
    uint32_t m_EntryCount = 0; // including deleted markers
    uint32_t m_DeletedCount = 0;
    uint32_t m_EnlargeThreshold = 0;
    uint32_t m_ShrinkThreshold = 0;
    bool m_ConsiderShrinking = false;
};
