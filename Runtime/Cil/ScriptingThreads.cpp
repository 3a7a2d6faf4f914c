/*
 * Counts each thread's attachments to the script runtime in a fixed table of slots and wraps the
 * runtime's GC handles for engine objects. The first attach claims a free slot, further ones raise
 * its count, and the runtime detaches the thread when a matching number of detaches brings it to
 * zero. One mutex guards the table; the handle functions don't take it.
 */
#include "Runtime/Cil/ScriptingThreads.h"
#include <pthread.h>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
struct AttachmentSlot
{
    pthread_t thread{};
    QorvThread* record = nullptr;
    int32_t count = 0;
};

// Never deleted, so a thread can still lock it while statics are destroyed at exit.
Mutex& TableMutex()
{
    static Mutex* mutex = new Mutex();
    return *mutex;
}
AttachmentSlot s_Slots[Scripting::kMaxAttachedThreads];
thread_local bool t_RefusalLogged = false;

// The caller must hold the table mutex. A slot with count 0 is free, so its thread value is not
// compared.
AttachmentSlot* FindSlot(pthread_t thread)
{
    for (AttachmentSlot& slot : s_Slots)
        if (slot.count > 0 && pthread_equal(slot.thread, thread))
            return &slot;
    return nullptr;
}
} // namespace

namespace Scripting
{
int32_t NewGCHandle(QorvObject* object)
{
    if (object == nullptr)
        return kNoGCHandle;
    return static_cast<int32_t>(qorv::gc::GCHandle::New(object, true));
}

void FreeGCHandle(int32_t handle)
{
    // An engine object without a handle holds 0 (never a handle value) or kNoGCHandle.
    if (handle != kNoGCHandle && handle != 0)
        qorv::gc::GCHandle::Free(static_cast<uint32_t>(handle));
}

QorvObject* GetGCHandleTarget(int32_t handle)
{
    return handle == kNoGCHandle ? nullptr : qorv::gc::GCHandle::GetTarget(static_cast<uint32_t>(handle));
}

QorvThread* AttachCurrentThread()
{
    if (!qorv::vm::Runtime::IsReady())
        return nullptr;
    const pthread_t self = pthread_self();
    Mutex::AutoLock lock(TableMutex());
    if (AttachmentSlot* slot = FindSlot(self))
    {
        ++slot->count;
        return slot->record;
    }
    // A thread the runtime already knows takes no slot, so its later DetachCurrentThread returns
    // false and leaves it attached.
    if (QorvThread* known = qorv::vm::Thread::Current())
        return known;
    for (AttachmentSlot& slot : s_Slots)
    {
        if (slot.count != 0)
            continue;
        slot.thread = self;
        slot.record = qorv::vm::Thread::Attach(qorv::vm::Domain::GetRoot());
        slot.count = 1;
        return slot.record;
    }
    if (!t_RefusalLogged)
    {
        // Thread-local, so each refused thread logs once, however often it retries.
        t_RefusalLogged = true;
        FormatBuffer text(
            "A thread cannot attach to the script runtime: all %d attachment slots belong to other "
            "threads. It must not call into scripts.",
            int(kMaxAttachedThreads));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
    }
    return nullptr;
}

bool DetachCurrentThread()
{
    Mutex::AutoLock lock(TableMutex());
    AttachmentSlot* slot = FindSlot(pthread_self());
    if (slot == nullptr)
        return false;
    // After two attaches the count is 2: the first detach leaves 1 and the record stays valid, the
    // second reaches 0 and frees the slot.
    if (--slot->count == 0)
    {
        qorv::vm::Thread::Detach(slot->record);
        slot->record = nullptr;
        slot->thread = pthread_t{};
    }
    return true;
}

int32_t GetAttachedThreadCount()
{
    Mutex::AutoLock lock(TableMutex());
    int32_t count = 0;
    for (const AttachmentSlot& slot : s_Slots)
        count += slot.count > 0 ? 1 : 0;
    return count;
}
} // namespace Scripting
