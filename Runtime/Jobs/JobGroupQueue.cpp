#include "Runtime/Jobs/JobGroupQueue.h"
#include <algorithm>
#include <new>
#include "Runtime/Memory/Memory.h"

namespace
{
// Entries of a thread's first ring: 4 KB, more than a frame's deferred groups usually need.
constexpr uint64_t kFirstCapacity = 256;
} // namespace

JobGroupQueue::JobGroupQueue()
{
    m_Ring.store(NewRing(kFirstCapacity), std::memory_order_relaxed);
}

JobGroupQueue::~JobGroupQueue()
{
    Ring* ring = m_Ring.load(std::memory_order_relaxed);
    while (ring != nullptr)
    {
        Ring* replaced = ring->replaced;
        DeleteWithLabel(ring, kMemThread);
        ring = replaced;
    }
}

JobGroupQueue::Ring* JobGroupQueue::NewRing(uint64_t capacity)
{
    const size_t bytes = sizeof(Ring) + sizeof(Slot) * capacity;
    void* memory = NewWithLabel(bytes, kMemThread, 64, __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    Ring* ring = new (memory) Ring{capacity - 1, nullptr, nullptr};
    ring->slots = reinterpret_cast<Slot*>(ring + 1);
    for (uint64_t i = 0; i < capacity; ++i)
        new (&ring->slots[i]) Slot{{nullptr}, {0}};
    return ring;
}

JobGroupQueue::Ring* JobGroupQueue::Grow(Ring* ring)
{
    Ring* larger = NewRing((ring->mask + 1) * 2);
    // Entries that takers may still take; those before m_KnownFront are taken already.
    for (uint64_t i = m_KnownFront; i != m_StagedBack; ++i)
    {
        const Slot& from = ring->slots[i & ring->mask];
        Slot& to = larger->slots[i & larger->mask];
        to.group.store(from.group.load(std::memory_order_relaxed), std::memory_order_relaxed);
        to.tag.store(from.tag.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    larger->replaced = ring;
    m_Ring.store(larger, std::memory_order_release);
    return larger;
}

void JobGroupQueue::Stage(JobGroup* group, uint64_t tag)
{
    Ring* ring = m_Ring.load(std::memory_order_relaxed);
    if (m_StagedBack - m_KnownFront > ring->mask)
    {
        // Full as far as the owner knows. The slot about to be written was taken once the front
        // passed it; the acquiring read orders that taker's reads before the overwrite.
        m_KnownFront = m_Front.load(std::memory_order_acquire);
        if (m_StagedBack - m_KnownFront > ring->mask)
            ring = Grow(ring);
    }
    Slot& slot = ring->slots[m_StagedBack & ring->mask];
    slot.group.store(group, std::memory_order_relaxed);
    slot.tag.store(tag, std::memory_order_relaxed);
    ++m_StagedBack;
}

bool JobGroupQueue::PeekFront(JobGroupTicket& out) const
{
    const uint64_t front = m_Front.load(std::memory_order_acquire);
    if (m_Back.load(std::memory_order_acquire) <= front)
        return false;
    // A ring at least as new as the one the entry was written to (see Take).
    const Ring* ring = m_Ring.load(std::memory_order_acquire);
    const Slot& slot = ring->slots[front & ring->mask];
    out.group = slot.group.load(std::memory_order_relaxed);
    out.tag = slot.tag.load(std::memory_order_relaxed);
    // The slot may have been reused for a later entry meanwhile; then the front moved on.
    std::atomic_thread_fence(std::memory_order_acquire);
    return m_Front.load(std::memory_order_relaxed) == front;
}

uint32_t JobGroupQueue::Take(JobGroupTicket* out, uint32_t maxCount)
{
    uint64_t front = m_Front.load(std::memory_order_acquire);
    for (;;)
    {
        const uint64_t back = m_Back.load(std::memory_order_acquire);
        if (back <= front)
            return 0;
        const uint32_t count = uint32_t(std::min<uint64_t>(back - front, maxCount));
        // At least as new as the ring the entries before `back` were written to; a ring that
        // replaced it holds copies of every entry not yet taken.
        const Ring* ring = m_Ring.load(std::memory_order_acquire);
        for (uint32_t i = 0; i < count; ++i)
        {
            const Slot& slot = ring->slots[(front + i) & ring->mask];
            out[i].group = slot.group.load(std::memory_order_relaxed);
            out[i].tag = slot.tag.load(std::memory_order_relaxed);
        }
        // Succeeds only while nobody took these entries, and so while the owner has not reused
        // their slots: what was read above is theirs.
        if (m_Front.compare_exchange_weak(front, front + count, std::memory_order_acq_rel,
                                          std::memory_order_acquire))
            return count;
    }
}
