#include "Libraries/libqorv/os/WaitObject.h"
#include <cerrno>
#include <time.h>
#include "Libraries/libqorv/os/Thread.h"

namespace qorv::os
{
namespace
{
pthread_mutex_t g_GlobalWaitLock = PTHREAD_MUTEX_INITIALIZER;

timespec DeadlineAfter(int32_t timeoutMs)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

} // namespace

// While it lives, the calling thread is known to be blocked on the object, so that an
// asynchronous call queued from elsewhere wakes it. Cleared on every way out, exceptions
// thrown by those calls included.
class QorvWaitObject::CurrentWaitScope
{
public:
    CurrentWaitScope(Thread* self, QorvWaitObject* object) : m_Self(self)
    {
        if (m_Self != nullptr)
            m_Self->SetCurrentWaitObject(object);
    }
    ~CurrentWaitScope() { Clear(); }
    void Clear()
    {
        if (m_Self != nullptr)
            m_Self->SetCurrentWaitObject(nullptr);
        m_Self = nullptr;
    }

private:
    Thread* m_Self;
};
pthread_mutex_t& QorvWaitObject::GlobalWaitLock()
{
    return g_GlobalWaitLock;
}

QorvWaitObject::QorvWaitObject(Kind kind, uint32_t signalledCount)
    : m_Kind(kind), m_SignalledCount(signalledCount), m_WaitingThreads(0)
{
    pthread_mutex_init(&m_Mutex, nullptr);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_Condition, &attributes);
    pthread_condattr_destroy(&attributes);
}

QorvWaitObject::~QorvWaitObject()
{
    pthread_mutex_lock(&g_GlobalWaitLock);
    pthread_cond_destroy(&m_Condition);
    pthread_mutex_destroy(&m_Mutex);
    pthread_mutex_unlock(&g_GlobalWaitLock);
}

void QorvWaitObject::WakeWaiters(bool all)
{
    if (m_WaitingThreads == 0)
        return;
    if (all)
        pthread_cond_broadcast(&m_Condition);
    else
        pthread_cond_signal(&m_Condition);
}

void QorvWaitObject::WakeForAsyncCall()
{
    pthread_mutex_lock(&m_Mutex);
    pthread_cond_broadcast(&m_Condition);
    pthread_mutex_unlock(&m_Mutex);
}

void QorvWaitObject::ConsumeSignalLocked()
{
    switch (m_Kind)
    {
    case kMutex:
    case kAutoResetEvent:
        m_SignalledCount = 0;
        break;
    case kManualResetEvent:
        break;
    case kSemaphore:
        --m_SignalledCount;
        // Post wakes one waiter; each taker passes the wake on while units are left.
        if (m_SignalledCount > 0)
            WakeWaiters(false);
        break;
    }
}

WaitResult QorvWaitObject::Wait(int32_t timeoutMs, bool interruptible)
{
    Thread* self = interruptible ? Thread::GetCurrentThread() : nullptr;
    if (interruptible && timeoutMs != 0)
        self->RunPendingAPCs();

    pthread_mutex_lock(&m_Mutex);
    if (m_SignalledCount > 0)
    {
        ConsumeSignalLocked();
        pthread_mutex_unlock(&m_Mutex);
        return kWaitSignalled;
    }
    if (timeoutMs == 0)
    {
        pthread_mutex_unlock(&m_Mutex);
        return kWaitTimedOut;
    }
    const timespec deadline = timeoutMs > 0 ? DeadlineAfter(timeoutMs) : timespec{};

    // The global wait lock comes before an object's mutex, so the object is let go while the
    // thread records what it waits on.
    if (interruptible)
        pthread_mutex_unlock(&m_Mutex);
    CurrentWaitScope scope(self, this);
    if (interruptible)
        pthread_mutex_lock(&m_Mutex);

    WaitResult result;
    for (;;)
    {
        if (m_SignalledCount > 0)
        {
            ConsumeSignalLocked();
            result = kWaitSignalled;
            break;
        }
        if (interruptible && self->HasPendingAPCs())
        {
            // Calls run without the object's mutex: they may well signal this very object.
            pthread_mutex_unlock(&m_Mutex);
            self->RunPendingAPCs();
            pthread_mutex_lock(&m_Mutex);
            continue;
        }
        ++m_WaitingThreads;
        int rc = timeoutMs < 0 ? pthread_cond_wait(&m_Condition, &m_Mutex)
                               : pthread_cond_timedwait(&m_Condition, &m_Mutex, &deadline);
        --m_WaitingThreads;
        if (rc == ETIMEDOUT)
        {
            if (m_SignalledCount > 0)
            {
                ConsumeSignalLocked();
                result = kWaitSignalled;
            }
            else
                result = kWaitTimedOut;
            break;
        }
        if (rc != 0)
        {
            result = kWaitFailed;
            break;
        }
    }
    pthread_mutex_unlock(&m_Mutex);

    scope.Clear();
    if (interruptible && result != kWaitSignalled)
        self->RunPendingAPCs();
    return result;
}
} // namespace qorv::os
