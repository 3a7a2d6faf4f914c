/*
 * Packs the counts of a readers-writer lock into one atomic word and moves them with
 * compare-and-swap loops, where a failed swap reloads the old word and the next one is computed
 * afresh. The word from before the swap tells a locking thread whether to sleep. An unlocking
 * thread settles in the word who comes next and signals afterwards, so a woken thread owns the
 * lock without looking at the word again.
 */
#include "Runtime/Threads/ReadWriteLock.h"

namespace
{
// One count of the state word: its place and width. Counts are read as signed numbers of their
// width and changed only within their own bits, so a count never carries into the next one.
struct Field
{
    int shift;
    int width;

    uint32_t Mask() const { return ((1u << width) - 1u) << shift; }
    // Flipping the sign bit and subtracting it extends the sign: with width 11, raw 2047 gives
    // 1023 - 1024 = -1, and raw 5 gives 1029 - 1024 = 5.
    int Get(int32_t state) const
    {
        const uint32_t raw = (uint32_t(state) & Mask()) >> shift;
        const uint32_t sign = 1u << (width - 1);
        return int((raw ^ sign)) - int(sign);
    }
    int32_t Set(int32_t state, int value) const
    {
        return int32_t((uint32_t(state) & ~Mask()) | ((uint32_t(value) << shift) & Mask()));
    }
    int32_t Add(int32_t state, int delta) const { return Set(state, Get(state) + delta); }
};

constexpr Field kHoldingReaders{0, 11};
constexpr Field kWaitingReaders{11, 11};
constexpr Field kWriters{22, 10};
} // namespace

void ReadWriteLock::ReadLock()
{
    int32_t old = m_State.load(std::memory_order_relaxed);
    int32_t next;
    do
    {
        next = kWriters.Get(old) == 0 ? kHoldingReaders.Add(old, 1) : kWaitingReaders.Add(old, 1);
    } while (!m_State.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    // The releasing writer counts this reader as holding before it signals.
    if (kWriters.Get(old) >= 1)
        m_ReaderSemaphore.WaitForSignal();
}

void ReadWriteLock::ReadUnlock()
{
    int32_t old = m_State.load(std::memory_order_relaxed);
    int32_t next;
    do
    {
        next = kHoldingReaders.Add(old, -1);
    } while (!m_State.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    // Only the last holder wakes a writer, and only one: the others stay counted and asleep until
    // a later unlock.
    if (kHoldingReaders.Get(old) == 1 && kWriters.Get(old) >= 1)
        m_WriterSemaphore.Signal();
}

void ReadWriteLock::WriteLock()
{
    int32_t old = m_State.load(std::memory_order_relaxed);
    int32_t next;
    do
    {
        // The writer is counted even when it must wait, which turns away readers arriving from now
        // on.
        next = kWriters.Add(old, 1);
    } while (!m_State.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (kHoldingReaders.Get(old) >= 1 || kWriters.Get(old) >= 1)
        m_WriterSemaphore.WaitForSignal();
}

void ReadWriteLock::WriteUnlock()
{
    int32_t old = m_State.load(std::memory_order_relaxed);
    int32_t next;
    do
    {
        // With 2 writers and 3 waiting readers the new word has 1 writer, 3 holders and none
        // waiting; three signals follow, and the last of those readers to unlock wakes the
        // remaining writer.
        next = kWriters.Add(old, -1);
        const int waiting = kWaitingReaders.Get(old);
        if (waiting > 0)
            next = kWaitingReaders.Set(kHoldingReaders.Set(next, waiting), 0);
    } while (!m_State.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    const int admitted = kHoldingReaders.Get(next);
    if (admitted > 0)
    {
        for (int i = 0; i < admitted; ++i)
            m_ReaderSemaphore.Signal();
    }
    else if (kWriters.Get(next) >= 1)
        m_WriterSemaphore.Signal();
}

int ReadWriteLock::HoldingReaders() const
{
    return kHoldingReaders.Get(m_State.load(std::memory_order_acquire));
}

int ReadWriteLock::WaitingReaders() const
{
    return kWaitingReaders.Get(m_State.load(std::memory_order_acquire));
}

int ReadWriteLock::Writers() const
{
    return kWriters.Get(m_State.load(std::memory_order_acquire));
}
