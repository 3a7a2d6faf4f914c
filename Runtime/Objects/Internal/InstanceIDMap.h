#pragma once
// The instance-id map: instance id -> live object, read on every persistent-pointer dereference
// from any thread. It keeps OpenHashMap's behaviour (power-of-two buckets, probing +1, +2, +3...,
// deleted markers, growth past 50% of the buckets, shrinking below 20% after an erase, iteration
// in bucket order) with (key, value) buckets hashed by the id's own bits, and lets lookups run
// without a lock:
//
// - Writers (Insert, EraseIfValue, rebuilds) are serialised by the caller. Each change runs inside
//   a sequence bracket: the sequence word is odd while buckets change.
// - A lookup reads the sequence, probes the published table with relaxed atomic loads, and checks
//   the sequence again; when a change overlapped it, it probes again. So a lookup sees the map as
//   it was before or after a change, never half of one.
// - Bucket arrays are never given back while the map lives: a rebuild takes an array of the
//   wanted size from the map's pool of earlier arrays, or allocates one, and the array it leaves
//   goes to the pool. A lookup that still probes a replaced array reads valid memory, and the
//   sequence check sends it round again. The pool holds at most one array per size, so the map
//   uses at most about twice its largest table.
//
// Thread rules: Find and Contains from any thread at any time; everything else by one writer at a
// time (the object model's id-map writer lock); ForEach and size under that lock too.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/OpenHashGrowth.h"

class Object;

class InstanceIDMap
{
public:
    static constexpr uint32_t kMinimumBucketCount = OpenHashGrowth::kMinimumBucketCount;
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;

    InstanceIDMap(MemLabelId label, uint32_t bucketCount);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    // The object of the id, or null. Any thread, no lock.
    Object* Find(int32_t key) const
    {
        if (key == kEmptyKey || key == kDeletedKey)
            return nullptr;
        const uint32_t hash = Hash(key);
        for (;;)
        {
            const uint32_t before = m_Sequence.load(std::memory_order_acquire);
            if ((before & 1u) == 0)
            {
                const uintptr_t published = m_Published.load(std::memory_order_acquire);
                Object* found = ProbeForRead(published, key, hash);
                std::atomic_thread_fence(std::memory_order_acquire);
                if (m_Sequence.load(std::memory_order_relaxed) == before)
                    return found;
            }
            Pause();
        }
    }
    bool Contains(int32_t key) const { return Find(key) != nullptr; }

    // Inserts the pair; false (and the map unchanged) when the key is present.
    bool Insert(int32_t key, Object* value);
    // Erases the key only while it maps to `expected`.
    bool EraseIfValue(int32_t key, Object* expected);

    // Calls function(key, value) for every live entry in bucket order (the writer lock held).
    template <class Function> void ForEach(Function&& function) const
    {
        const Table& table = *m_Table.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < table.bucketCount; ++i)
        {
            const int32_t key = table.buckets[i].key.load(std::memory_order_relaxed);
            if (key != kEmptyKey && key != kDeletedKey)
                function(key, table.buckets[i].value.load(std::memory_order_relaxed));
        }
    }

    uint32_t size() const { return m_Growth.size(); }
    uint32_t GetBucketCount() const { return m_Table.load(std::memory_order_relaxed)->bucketCount; }

    // The hash of an instance id: its own bits above the lowest. Ids are even and handed out in
    // runs (in-memory ids count down from -12, a file's objects take a run of ids upwards), so a
    // run fills neighbouring buckets, each id in its home bucket, and the lookups of objects made
    // together read neighbouring cache lines instead of lines spread over the whole table.
    static uint32_t Hash(int32_t key) { return uint32_t(key) >> 1; }

private:
    // One bucket: the key and its value side by side, four to a cache line, so that a probe reads
    // one line for both, and the next bucket of the probe path mostly lies in the same line.
    struct Bucket
    {
        std::atomic<int32_t> key;
        std::atomic<Object*> value;
    };
    static_assert(sizeof(Bucket) == 16 && 64 % sizeof(Bucket) == 0);
    struct Table
    {
        Bucket* buckets;
        uint32_t bucketCount;
        Table* nextInPool;
    };
    static constexpr int kPoolSize = 32; // one list per power of two
    // Lookups read the published table as one word: the address of its bucket array (64-byte
    // aligned), with log2 of the bucket count in the low bits. The array and its size then come
    // from one load, without the dependent loads of a Table record.
    static constexpr uintptr_t kShiftMask = 63;
    void Publish(Table* table);

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    // When stored == key: value = storedValue and matched = stored; otherwise both are left as
    // they are. A conditional move on x86-64, where the compiler would otherwise branch.
    static void SelectIfEqual(int32_t stored, int32_t key, Object* storedValue, Object*& value,
                              int32_t& matched)
    {
#if defined(__x86_64__)
        asm("cmpl %[stored], %[key]\n\t"
            "cmove %[storedValue], %[value]\n\t"
            "cmove %[stored], %[matched]"
            : [value] "+r"(value), [matched] "+r"(matched)
            : [stored] "r"(stored), [key] "r"(key), [storedValue] "r"(storedValue)
            : "cc");
#else
        if (stored == key)
        {
            value = storedValue;
            matched = stored;
        }
#endif
    }

    static Object* ProbeForRead(uintptr_t published, int32_t key, uint32_t hash)
    {
        const uint32_t bucketCount = uint32_t(1) << (published & kShiftMask);
        const uint32_t mask = bucketCount - 1;
        const Bucket* buckets = reinterpret_cast<const Bucket*>(published & ~kShiftMask);
        // Most keys sit in their home bucket and most of the rest in the next one. Both
        // buckets are read at once and the match picked without a branch: which of the two holds
        // the key is data the processor cannot predict, and a mispredicted branch here costs about
        // a full memory latency.
        uint32_t index = hash & mask;
        const uint32_t next = (index + 1) & mask;
        const Bucket& home = buckets[index];
        const Bucket& after = buckets[next];
        const int32_t homeKey = home.key.load(std::memory_order_relaxed);
        Object* const homeValue = home.value.load(std::memory_order_relaxed);
        const int32_t nextKey = after.key.load(std::memory_order_relaxed);
        Object* value = after.value.load(std::memory_order_relaxed);
        int32_t matched = nextKey;
        SelectIfEqual(homeKey, key, homeValue, value, matched);
        if (__builtin_expect(matched == key, 1))
            return value;
        if (homeKey == kEmptyKey || nextKey == kEmptyKey)
            return nullptr;
        index = (next + 2) & mask;
        // A lookup racing a rebuild may see a table that never ends its probe path; the step count
        // bounds it, and the sequence check then repeats the lookup.
        for (uint32_t step = 3; step <= bucketCount; ++step)
        {
            const int32_t stored = buckets[index].key.load(std::memory_order_relaxed);
            if (stored == key)
                return buckets[index].value.load(std::memory_order_relaxed);
            if (stored == kEmptyKey)
                return nullptr;
            index = (index + step) & mask;
        }
        return nullptr;
    }

    // Writer side.
    uint32_t Probe(const Table& table, int32_t key, bool& found) const;
    void PrepareForInsert();
    void Rebuild(uint32_t bucketCount);
    Table* TakeTable(uint32_t bucketCount);
    void BeginChange()
    {
        m_Sequence.store(m_Sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
    }
    void EndChange()
    {
        m_Sequence.store(m_Sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    alignas(64) std::atomic<uint32_t> m_Sequence{0};
    std::atomic<uintptr_t> m_Published{0};
    // The writer's view of the published table.
    std::atomic<Table*> m_Table{nullptr};
    alignas(64) OpenHashGrowth m_Growth;
    MemLabelId m_Label;
    Table* m_Pool[kPoolSize] = {};
};
