#pragma once
// The instance-id map: instance id -> live object, read on every persistent-pointer dereference
// from any thread. It keeps OpenHashMap's behaviour (power-of-two buckets, probing +1, +2, +3...,
// deleted markers, growth past 50% of the buckets, shrinking below 20% after an erase, iteration
// in bucket order) but lets lookups run without a lock:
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
            const int32_t key = table.keys[i].load(std::memory_order_relaxed);
            if (key != kEmptyKey && key != kDeletedKey)
                function(key, table.values[i].load(std::memory_order_relaxed));
        }
    }

    uint32_t size() const { return m_Growth.size(); }
    uint32_t GetBucketCount() const { return m_Table.load(std::memory_order_relaxed)->bucketCount; }

    // The hash of an instance id (a 32-bit integer mix).
    static uint32_t Hash(int32_t key)
    {
        uint32_t a = uint32_t(key);
        a = (a + 0x7ED55D16u) + (a << 12);
        a = (a ^ 0xC761C23Cu) ^ (a >> 19);
        a = (a + 0x165667B1u) + (a << 5);
        a = (a + 0xD3A2646Cu) ^ (a << 9);
        a = (a + 0xFD7046C5u) + (a << 3);
        a = (a ^ 0xB55A4F09u) ^ (a >> 16);
        return a;
    }

private:
    // Keys and values are two arrays of one block: a probe reads only keys, four times as many
    // to a cache line as (key, value) pairs would give, and then the one value it found.
    struct Table
    {
        std::atomic<Object*>* values;
        std::atomic<int32_t>* keys;
        uint32_t bucketCount;
        Table* nextInPool;
    };
    static constexpr int kPoolSize = 32; // one list per power of two
    // Lookups read the published table as one word: the address of its block (64-byte aligned),
    // with log2 of the bucket count in the low bits. The block's two arrays and their size then
    // come from one load, without the dependent loads of a Table record.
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
    static void SelectIfEqual(int32_t stored, int32_t key, Object* storedValue, Object*& value, int32_t& matched)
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
        const std::atomic<Object*>* values = reinterpret_cast<const std::atomic<Object*>*>(published & ~kShiftMask);
        const std::atomic<int32_t>* keys = reinterpret_cast<const std::atomic<int32_t>*>(values + bucketCount);
        // Four keys in five sit in their home bucket and most of the rest in the next one. Both
        // buckets' keys and values are read at once and the match picked without a branch: which
        // of the two holds the key is data the processor cannot predict, and a mispredicted
        // branch here costs about a full memory latency.
        uint32_t index = hash & mask;
        const uint32_t next = (index + 1) & mask;
        Object* const homeValue = values[index].load(std::memory_order_relaxed);
        Object* const nextValue = values[next].load(std::memory_order_relaxed);
        const int32_t homeKey = keys[index].load(std::memory_order_relaxed);
        const int32_t nextKey = keys[next].load(std::memory_order_relaxed);
        Object* value = nextValue;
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
            const int32_t stored = keys[index].load(std::memory_order_relaxed);
            if (stored == key)
                return values[index].load(std::memory_order_relaxed);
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
