#pragma once
// The common part of the runtime's wait objects (mutexes, events, semaphores): a signalled
// count guarded by its own mutex and condition. Waits take milliseconds (-1 = no limit) and
// answer 0 signalled, 1 failed, 2 timed out. An interruptible wait runs the asynchronous
// procedure calls queued on the waiting thread, and keeps waiting afterwards.
#include <cstdint>
#include <pthread.h>
#include "Libraries/libqorv/os/NonCopyable.h"

namespace qorv::os
{
class Thread;

enum WaitResult : int32_t
{
    kWaitSignalled = 0,
    kWaitFailed = 1,
    kWaitTimedOut = 2,
};

constexpr int32_t kInfinite = -1;

class QorvWaitObject : qorv::utils::NonCopyable
{
public:
    enum Kind : int32_t
    {
        kMutex = 0,
        kManualResetEvent = 1,
        kAutoResetEvent = 2,
        kSemaphore = 3,
    };

    // Waits for the object and consumes its signal: a mutex and an auto-reset event go back
    // to unsignalled, a semaphore's count goes down by one, a manual-reset event stays set.
    // An exception thrown by an asynchronous procedure call leaves the wait through here.
    // A mutex's Wait also makes the calling thread its owner (see Mutex).
    virtual WaitResult Wait(int32_t timeoutMs = kInfinite, bool interruptible = false);

    Kind GetKind() const { return m_Kind; }

protected:
    QorvWaitObject(Kind kind, uint32_t signalledCount);
    // Runs under the global wait lock, so that a thread posting an asynchronous call to a
    // waiter never touches a destroyed condition.
    virtual ~QorvWaitObject();

    // Wakes one waiter (mutexes, semaphores) or all of them (events); the caller holds m_Mutex.
    void WakeWaiters(bool all);

    Kind m_Kind;
    pthread_mutex_t m_Mutex;
    pthread_cond_t m_Condition; // timed waits measure CLOCK_MONOTONIC
    uint32_t m_SignalledCount;  // 0/1 for mutexes and events, the count of a semaphore
    uint32_t m_WaitingThreads;  // blocked on m_Condition right now

private:
    friend class Thread;
    class CurrentWaitScope;

    // Wakes every waiter so that they run their newly queued asynchronous calls; called by
    // Thread::QueueUserAPC under the global wait lock.
    void WakeForAsyncCall();
    static pthread_mutex_t& GlobalWaitLock();
    void ConsumeSignalLocked();
};
} // namespace qorv::os
