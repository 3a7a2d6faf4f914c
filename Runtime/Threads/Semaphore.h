#pragma once
// A counting semaphore that starts at 0: WaitForSignal blocks until a Signal gives it a count.
// Any thread may wait or signal.
#include <semaphore.h>
#include <cstdint>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Waits without time-out; an interrupted wait is resumed.
    void WaitForSignal();
    // Waits at most the given time (steady clock); false when it ran out without a count.
    bool WaitForSignal(int64_t timeoutNanoseconds);
    // Takes a count when one is available without waiting.
    bool TryWait();
    void Signal();
    // Throws away any pending count: destroys the platform semaphore and makes a fresh one at 0.
    // Only while no thread waits on it.
    void Reset();

private:
    sem_t m_Semaphore;
};
