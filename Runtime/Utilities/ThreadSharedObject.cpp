#include "Runtime/Utilities/ThreadSharedObject.h"
#include "Runtime/Memory/Memory.h"

bool ThreadSharedObject::Release(const ThreadSharedObject* object, MemLabelId label)
{
    if (object == nullptr)
        return false;
    // Release ordering publishes this holder's writes; the acquire fence on the last release
    // makes every holder's writes visible to the destructor.
    if (object->m_RefCount.fetch_sub(1, std::memory_order_release) != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    ThreadSharedObject* mutableObject = const_cast<ThreadSharedObject*>(object);
    // The allocation starts at the most-derived object, which need not be this base.
    void* memory = dynamic_cast<void*>(mutableObject);
    mutableObject->~ThreadSharedObject();
    DeleteWithLabel(memory, label);
    return true;
}
