/*
 * Creates one thread-specific key per object on first use, and lets its destructor make the call
 * at thread end.
 */
#include "Runtime/Threads/ThreadExitCall.h"

bool ThreadExitCall::Arm()
{
    if (!m_HasKey.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_HasKey.load(std::memory_order_relaxed))
        {
            // No log here: the memory layer arms from inside an allocation.
            if (m_KeyFailed || pthread_key_create(&m_Key, &ThreadExitCall::Run) != 0)
            {
                m_KeyFailed = true;
                return false;
            }
            m_HasKey.store(true, std::memory_order_release);
        }
    }
    // The value must not be null, since key destructors are skipped for null values; Run gets it
    // back as self.
    return pthread_setspecific(m_Key, this) == 0;
}

void ThreadExitCall::Run(void* self)
{
    static_cast<ThreadExitCall*>(self)->m_Call();
}
