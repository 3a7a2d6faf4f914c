#pragma once
// The runtime's owned, recursive wait-object mutex (System.Threading.Mutex and monitors'
// fallbacks): the owner may lock it again and it is released after as many unlocks. Waiting
// on it (Lock, TryLock or Wait) makes the calling thread its owner. The runtime's plain
// internal locks use FastMutex instead.
#include <atomic>
#include <cstdint>
#include "Libraries/libqorv/os/WaitObject.h"

namespace qorv::os
{
class Mutex : public QorvWaitObject
{
public:
    // A new mutex is signalled and has no owner.
    Mutex();

    WaitResult Lock(bool interruptible = false);
    // True when the calling thread owns the mutex within timeoutMs.
    bool TryLock(int32_t timeoutMs, bool interruptible = false);
    // False, with nothing changed, when the calling thread does not own the mutex.
    bool Unlock();

    WaitResult Wait(int32_t timeoutMs = kInfinite, bool interruptible = false) override;

    Thread* GetOwner() const { return m_Owner.load(std::memory_order_acquire); }

private:
    std::atomic<Thread*> m_Owner{nullptr};
    uint32_t m_RecursionCount = 0; // read and written by the owner only
};
} // namespace qorv::os
