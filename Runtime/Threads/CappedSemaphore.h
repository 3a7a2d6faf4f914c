#pragma once
// A semaphore whose count never exceeds a maximum, so that signalling idle workers many times
// does not pile up wake-ups. A negative count is the number of waiting threads. The job queue
// puts its idle workers to sleep on one.
#include <atomic>
#include <cstdint>
#include "Runtime/Threads/Semaphore.h"

class CappedSemaphore
{
public:
    explicit CappedSemaphore(int32_t maximumCount);
    CappedSemaphore(const CappedSemaphore&) = delete;
    CappedSemaphore& operator=(const CappedSemaphore&) = delete;

    // Raises the count by up to `count` (never above the maximum) and wakes one waiting thread
    // for every step that was below 0. A count of 0 or less does nothing.
    void Signal(int32_t count = 1);
    void WaitForSignal();
    // Waits at most the given time; false when it ran out, and the wait then no longer counts.
    bool WaitForSignal(int64_t timeoutNanoseconds);
    int32_t GetCount() const { return m_Count.load(std::memory_order_acquire); }
    int32_t GetMaximumCount() const { return m_MaximumCount; }

private:
    bool TakeOne();

    std::atomic<int32_t> m_Count{0};
    const int32_t m_MaximumCount;
    Semaphore m_Semaphore;
};
