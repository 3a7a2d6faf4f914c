#pragma once
// Handles through which the internal calls of System.Threading.Mutex, wait handles and native
// events wait on and signal a mutex or an event. Destroying a handle destroys its object.
#include <cstdint>
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/Mutex.h"
#include "Libraries/libqorv/os/NonCopyable.h"

namespace qorv::os
{
class Handle : qorv::utils::NonCopyable
{
public:
    virtual ~Handle() = default;
    // Waits without a time-out, interruptibly.
    virtual bool Wait() = 0;
    // True when the object was acquired or signalled within timeoutMs.
    virtual bool Wait(uint32_t timeoutMs) = 0;
    virtual bool Signal() = 0;
};

class MutexHandle : public Handle
{
public:
    bool Wait() override;
    bool Wait(uint32_t timeoutMs) override;
    // False when the calling thread does not own the mutex.
    bool Signal() override;

    Mutex& Get() { return m_Mutex; }

private:
    Mutex m_Mutex;
};

class EventHandle : public Handle
{
public:
    explicit EventHandle(bool manualReset = false, bool signalled = false) : m_Event(manualReset, signalled)
    {
    }

    bool Wait() override;
    bool Wait(uint32_t timeoutMs) override;
    bool Signal() override;

    Event& Get() { return m_Event; }

private:
    Event m_Event;
};
} // namespace qorv::os
