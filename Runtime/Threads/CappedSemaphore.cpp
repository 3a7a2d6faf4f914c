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

void CappedSemaphore::WaitForSignal()
{
    int32_t current = m_Count.load(std::memory_order_seq_cst);
    for (;;)
    {
        // One more decrement would reach the lowest 32-bit value.
        if (current == INT32_MIN + 1)
            return;
        if (m_Count.compare_exchange_weak(current, current - 1, std::memory_order_seq_cst))
            break;
    }
    // The sequentially consistent decrement and the platform wait are both full barriers.
    if (current <= 0)
        m_Semaphore.WaitForSignal();
}
