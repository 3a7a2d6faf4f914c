#pragma once
// Test hook of the managed thread start: the start semaphore orders the starting thread's
// bookkeeping (native handle, ids, cleared unstarted bit) before the new thread's first managed
// instruction; the hook runs on the starting thread after the native thread runs and before that
// bookkeeping, under the thread's lock.
struct QorvThread;

namespace qorv::icalls::mscorlib::System::Threading::Thread
{

// Null removes the hook.
void SetStartHookForTests(void (*hook)(QorvThread* thread));

} // namespace qorv::icalls::mscorlib::System::Threading::Thread
