#pragma once
// The deferred groups that one thread scheduled, in scheduling order, until a worker takes them.
// Only the thread that owns the queue adds to it; any thread takes from its front, several entries
// at once, so that a worker that finds a run of groups (a chain of dependent jobs scheduled one by
// one) starts them all in one step, on one processor, instead of each going to another worker.
//
// An entry names a group and the tag the group had when it was scheduled. A waiter may have
// started the group meanwhile, and it may have finished and been reused for new work: the taker
// compares the tag, so the queue never holds on to a group and never writes to it, and a group
// goes back to the free stack as soon as its jobs are done.
//
// A ring of entries that the owner doubles when it is full. Taking reads the entries and then
// moves the front index with one compare-and-swap, so a taker that loses the race has read
// nothing it uses. A replaced ring stays allocated until the queue is destroyed, as a slow taker
// may still be reading it.
//
// Thread rules: Stage, Publish and Push on the owning thread only (ownership may pass to another
// thread with a release/acquire hand-over); Take, PeekFront and IsEmpty on any thread.
#include <atomic>
#include <cstdint>

struct JobGroup;

struct JobGroupTicket
{
    JobGroup* group;
    // The group's tag when it was scheduled (even): the entry is stale once the tag moved on.
    uint64_t tag;
};

class JobGroupQueue
{
public:
    JobGroupQueue();
    ~JobGroupQueue();
    JobGroupQueue(const JobGroupQueue&) = delete;
    JobGroupQueue& operator=(const JobGroupQueue&) = delete;

    // Adds an entry behind the others without showing it to takers yet.
    void Stage(JobGroup* group, uint64_t tag);
    // Shows every staged entry to takers at once.
    void Publish() { m_Back.store(m_StagedBack, std::memory_order_release); }
    void Push(JobGroup* group, uint64_t tag)
    {
        Stage(group, tag);
        Publish();
    }

    // The entry at the front without taking it; false when the queue is empty. Another thread may
    // take it at any moment, so the answer is only a hint.
    bool PeekFront(JobGroupTicket& out) const;
    // Up to maxCount entries from the front, oldest first; answers how many.
    uint32_t Take(JobGroupTicket* out, uint32_t maxCount);
    // Entries not taken yet, as seen a moment ago (a hint, like PeekFront).
    uint64_t Size() const
    {
        const uint64_t front = m_Front.load(std::memory_order_acquire);
        const uint64_t back = m_Back.load(std::memory_order_acquire);
        return back > front ? back - front : 0;
    }
    bool IsEmpty() const
    {
        // The front never passes the back, so reading the front first cannot see more entries
        // than were there.
        const uint64_t front = m_Front.load(std::memory_order_acquire);
        return m_Back.load(std::memory_order_acquire) <= front;
    }

private:
    struct Slot
    {
        std::atomic<JobGroup*> group;
        std::atomic<uint64_t> tag;
    };
    struct Ring
    {
        uint64_t mask;
        Ring* replaced; // the ring this one replaced, kept for slow takers
        Slot* slots;
    };

    static Ring* NewRing(uint64_t capacity);
    Ring* Grow(Ring* ring);

    // Moved by takers.
    alignas(64) std::atomic<uint64_t> m_Front{0};
    // Written by the owner only, read by takers.
    alignas(64) std::atomic<uint64_t> m_Back{0};
    std::atomic<Ring*> m_Ring{nullptr};
    // The owner's own words.
    uint64_t m_StagedBack = 0;
    uint64_t m_KnownFront = 0;
};
