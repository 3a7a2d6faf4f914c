#include "Libraries/libqorv/os/Mutex.h"
#include "Libraries/libqorv/os/Thread.h"

namespace qorv::os
{
Mutex::Mutex() : QorvWaitObject(kMutex, 1) {}

WaitResult Mutex::Wait(int32_t timeoutMs, bool interruptible)
{
    Thread* self = Thread::GetCurrentThread();
    if (m_Owner.load(std::memory_order_acquire) == self)
    {
        ++m_RecursionCount;
        return kWaitSignalled;
    }
    WaitResult result = QorvWaitObject::Wait(timeoutMs, interruptible);
    if (result == kWaitSignalled)
    {
        m_Owner.store(self, std::memory_order_release);
        m_RecursionCount = 1;
    }
    return result;
}

WaitResult Mutex::Lock(bool interruptible)
{
    return Wait(kInfinite, interruptible);
}

bool Mutex::TryLock(int32_t timeoutMs, bool interruptible)
{
    return Wait(timeoutMs, interruptible) == kWaitSignalled;
}

bool Mutex::Unlock()
{
    if (m_Owner.load(std::memory_order_acquire) != Thread::GetCurrentThread() || m_RecursionCount == 0)
        return false;
    if (--m_RecursionCount > 0)
        return true;
    pthread_mutex_lock(&m_Mutex);
    m_Owner.store(nullptr, std::memory_order_release);
    m_SignalledCount = 1;
    WakeWaiters(false);
    pthread_mutex_unlock(&m_Mutex);
    return true;
}
} // namespace qorv::os
