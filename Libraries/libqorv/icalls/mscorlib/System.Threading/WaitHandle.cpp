// System.Threading.WaitHandle: waits on the native handle with the wait-sleep-join bit set on the
// current thread; an interruption requested before the wait is delivered first.
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Thread.h"

namespace qorv::icalls::mscorlib::System::Threading::WaitHandle
{

namespace
{

// Clears the wait-sleep-join bit on every way out of the wait.
class WaitingState
{
public:
    explicit WaitingState(QorvThread* thread) : m_Thread(thread)
    {
        if (m_Thread != nullptr)
            vm::Thread::SetState(m_Thread, vm::Thread::kStateWaitSleepJoin);
    }
    ~WaitingState()
    {
        if (m_Thread != nullptr)
            vm::Thread::ClrState(m_Thread, vm::Thread::kStateWaitSleepJoin);
    }
    WaitingState(const WaitingState&) = delete;
    WaitingState& operator=(const WaitingState&) = delete;

private:
    QorvThread* m_Thread;
};

// True when the thread had an interruption pending, which is consumed.
bool TakeInterruption(QorvThread* thread)
{
    os::FastMutex::AutoLock lock(*thread->syncLock);
    if (thread->interruptionRequested == 0)
        return false;
    thread->interruptionRequested = 0;
    return true;
}

} // namespace

bool WaitOne_internal(QorvObject*, intptr_t handle, int32_t ms, bool)
{
    QorvThread* current = vm::Thread::Current();
    WaitingState waiting(current);
    if (current != nullptr && current->syncLock != nullptr && TakeInterruption(current))
        vm::Exception::Raise(vm::Exception::GetThreadInterruptedException());
    auto* waitHandle = reinterpret_cast<os::Handle*>(handle);
    if (ms == -1)
        return waitHandle->Wait();
    return waitHandle->Wait(static_cast<uint32_t>(ms));
}

} // namespace qorv::icalls::mscorlib::System::Threading::WaitHandle
