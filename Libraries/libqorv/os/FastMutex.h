#pragma once
// The recursive mutex behind the runtime's own internal locks (file list, socket table,
// caches). The same thread may lock it again; every Lock needs its Unlock.
#include "Libraries/libqorv/os/NonCopyable.h"
#include "Runtime/Threads/Mutex.h"

namespace qorv::os
{
class FastMutex : qorv::utils::NonCopyable
{
public:
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    class AutoLock : qorv::utils::NonCopyable
    {
    public:
        explicit AutoLock(FastMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }

    private:
        FastMutex& m_Mutex;
    };

private:
    ::Mutex m_Mutex;
};
} // namespace qorv::os
