#include "Libraries/libqorv/os/Handle.h"
#include <climits>

namespace qorv::os
{
namespace
{
// Milliseconds above INT32_MAX (including the all-ones "infinite" of the library) wait
// without end.
int32_t ToTimeout(uint32_t timeoutMs)
{
    return timeoutMs > static_cast<uint32_t>(INT32_MAX) ? kInfinite : static_cast<int32_t>(timeoutMs);
}
} // namespace

bool MutexHandle::Wait()
{
    return m_Mutex.Lock(true) == kWaitSignalled;
}

bool MutexHandle::Wait(uint32_t timeoutMs)
{
    return m_Mutex.TryLock(ToTimeout(timeoutMs), true);
}

bool MutexHandle::Signal()
{
    return m_Mutex.Unlock();
}

bool EventHandle::Wait()
{
    return m_Event.Wait(kInfinite, true) == kWaitSignalled;
}

bool EventHandle::Wait(uint32_t timeoutMs)
{
    return m_Event.Wait(ToTimeout(timeoutMs), true) != kWaitTimedOut;
}

bool EventHandle::Signal()
{
    m_Event.Set();
    return true;
}
} // namespace qorv::os
