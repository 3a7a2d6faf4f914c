#include "Runtime/Threads/CappedSemaphore.h"
#include <algorithm>
#include <climits>

CappedSemaphore::CappedSemaphore(int32_t maximumCount) : m_MaximumCount(maximumCount) {}

void CappedSemaphore::Signal(int32_t count)
{
    if (count <= 0)
        return;
    int32_t current = m_Count.load(std::memory_order_seq_cst);
    int32_t target;
    do
    {
        // Widened so that a large count cannot overflow the sum.
        target = int32_t(std::min<int64_t>(m_MaximumCount, int64_t(current) + count));
        if (target <= current)
            return;
    } while (!m_Count.compare_exchange_weak(current, target, std::memory_order_seq_cst));

    // Every step from `current` up to `target` that started below 0 releases one waiter.
    for (int32_t wake = std::min(target, 0) - std::min(current, 0); wake > 0; --wake)
        m_Semaphore.Signal();
}

// Takes one from the count; true when the caller must then wait on the platform semaphore (the
// count was 0 or less). A count about to reach the lowest 32-bit value is left alone, and the
// caller returns at once.
bool CappedSemaphore::TakeOne()
{
    int32_t current = m_Count.load(std::memory_order_seq_cst);
    for (;;)
    {
        if (current == INT32_MIN + 1)
            return false;
        if (m_Count.compare_exchange_weak(current, current - 1, std::memory_order_seq_cst))
            return current <= 0;
    }
}

void CappedSemaphore::WaitForSignal()
{
    // The sequentially consistent decrement and the platform wait are both full barriers.
    if (TakeOne())
        m_Semaphore.WaitForSignal();
}

bool CappedSemaphore::WaitForSignal(int64_t timeoutNanoseconds)
{
    if (!TakeOne() || m_Semaphore.WaitForSignal(timeoutNanoseconds))
        return true;
    // Timed out. While the count is negative it still counts this waiter among those that the
    // next signals release, and the waiter takes itself out. Otherwise signals released every
    // waiter, this one included: the platform count posted for it is taken, so that no later wait
    // finds it.
    int32_t current = m_Count.load(std::memory_order_seq_cst);
    while (current < 0)
    {
        if (m_Count.compare_exchange_weak(current, current + 1, std::memory_order_seq_cst))
            return false;
    }
    m_Semaphore.WaitForSignal();
    return true;
}
