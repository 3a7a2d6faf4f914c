#include "Libraries/libqorv/os/Semaphore.h"
#include <algorithm>

namespace qorv::os
{
Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount)
    : QorvWaitObject(kSemaphore,
                     static_cast<uint32_t>(std::clamp(initialCount, 0, std::max(maximumCount, 0)))),
      m_MaximumCount(std::max(maximumCount, 0))
{
}

bool Semaphore::Post(int32_t count, int32_t* previous)
{
    if (count < 1)
        return false;
    pthread_mutex_lock(&m_Mutex);
    int64_t current = m_SignalledCount;
    if (current + count > m_MaximumCount)
    {
        pthread_mutex_unlock(&m_Mutex);
        return false;
    }
    if (previous != nullptr)
        *previous = static_cast<int32_t>(current);
    m_SignalledCount = static_cast<uint32_t>(current + count);
    WakeWaiters(false);
    pthread_mutex_unlock(&m_Mutex);
    return true;
}
} // namespace qorv::os
