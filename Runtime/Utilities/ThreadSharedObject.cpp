#include "Runtime/Utilities/ThreadSharedObject.h"
#include "Runtime/Memory/Memory.h"

bool ThreadSharedObject::Release(const ThreadSharedObject* object, MemLabelId label)
{
    if (object == nullptr)
        return false;
    // Every decrement releases this holder's use of the object and acquires the earlier ones, so
    // the destructor after the last decrement follows every holder's use (its reads of the object
    // and of its virtual table among them). The acquire is part of the decrement, not a separate
    // fence, which the thread sanitizer does not follow.
    if (object->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    ThreadSharedObject* mutableObject = const_cast<ThreadSharedObject*>(object);
    // The allocation starts at the most-derived object, which need not be this base.
    void* memory = dynamic_cast<void*>(mutableObject);
    mutableObject->~ThreadSharedObject();
    DeleteWithLabel(memory, label);
    return true;
}
