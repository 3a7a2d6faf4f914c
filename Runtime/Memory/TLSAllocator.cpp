/*
 * Forwards each allocation call to the StackAllocator that the calling thread stored in a
 * thread_local pointer, so these calls take no lock here. A thread must call ThreadInitialize
 * first; until then, and again after ThreadCleanup, allocations return null and queries give 0, -1
 * or false. A table of the stacks, guarded by m_StacksMutex, exists beside the pointers so that
 * the statistics can sum over threads.
 */
#include "Runtime/Memory/TLSAllocator.h"
#include <new>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// The calling thread's stack: a constant-initialised thread_local (no constructor, no
// destructor, readable until the thread is gone).
constinit thread_local StackAllocator* t_Stack = nullptr;
std::atomic<int> s_InstanceCount{0};
} // namespace

TLSAllocator::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // fetch_add returns the count before the addition: 0 for the first instance, 1 for a second,
    // which logs the error but is still constructed. Instances would share the one t_Stack of each
    // thread.
    if (s_InstanceCount.fetch_add(1, std::memory_order_relaxed) != 0)
        LogMessage("Only one instance of the TLS allocator is allowed because of TLS implementation", 0,
                   __FILE__, 20, kLogModeError);
    for (StackAllocator*& s : m_Stacks)
        s = nullptr;
}

TLSAllocator::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1, std::memory_order_relaxed);
}

StackAllocator* TLSAllocator::GetCurrentThreadStack()
{
    return t_Stack;
}

void* TLSAllocator::Allocate(size_t size, size_t alignment)
{
    StackAllocator* s = t_Stack;
    return s ? s->Allocate(size, alignment) : nullptr;
}

void* TLSAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    StackAllocator* s = t_Stack;
    return s ? s->Reallocate(ptr, size, alignment) : nullptr;
}

void TLSAllocator::Deallocate(void* ptr)
{
    if (StackAllocator* s = t_Stack)
        s->Deallocate(ptr);
}

bool TLSAllocator::TryDeallocate(void* ptr)
{
    StackAllocator* s = t_Stack;
    return s != nullptr && s->TryDeallocate(ptr);
}

bool TLSAllocator::TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info)
{
    StackAllocator* s = t_Stack;
    return s != nullptr && s->TryDeallocateMeasured(ptr, info);
}

// Asks the calling thread's stack only, so the answer for one pointer can differ between threads.
bool TLSAllocator::Contains(const void* ptr) const
{
    StackAllocator* s = t_Stack;
    return s != nullptr && s->Contains(ptr);
}

size_t TLSAllocator::GetPtrSize(const void* ptr) const
{
    StackAllocator* s = t_Stack;
    return s ? s->GetPtrSize(ptr) : 0;
}

MemLabelId TLSAllocator::GetPtrLabel(const void* ptr) const
{
    StackAllocator* s = t_Stack;
    return s ? s->GetPtrLabel(ptr) : -1;
}

void TLSAllocator::SetPtrLabel(void* ptr, MemLabelId label)
{
    if (StackAllocator* s = t_Stack)
        s->SetPtrLabel(ptr, label);
}

template <class F> size_t TLSAllocator::SumStacks(F f) const
{
    // Held during the whole walk: ThreadCleanup needs the same mutex to unlist a stack, so none is
    // destroyed while f reads it.
    Mutex::AutoLock lock(m_StacksMutex);
    size_t total = 0;
    for (StackAllocator* s : m_Stacks)
        if (s != nullptr)
            total += f(*s);
    return total;
}

size_t TLSAllocator::GetAllocatedMemorySize() const
{
    return SumStacks([](const StackAllocator& s) { return s.GetAllocatedMemorySize(); });
}

size_t TLSAllocator::GetReservedMemorySize() const
{
    return SumStacks([](const StackAllocator& s) { return s.GetReservedMemorySize(); });
}

size_t TLSAllocator::GetBookkeepingMemorySize() const
{
    return SumStacks([](const StackAllocator& s) { return s.GetBookkeepingMemorySize(); });
}

int TLSAllocator::GetRegisteredStackCount() const
{
    return int(SumStacks([](const StackAllocator&) { return size_t(1); }));
}

bool TLSAllocator::HasLiveAllocations() const
{
    // True while a stack is listed, even if that stack holds no allocations.
    return GetRegisteredStackCount() != 0;
}

void TLSAllocator::ThreadInitialize(StackAllocator* stack)
{
    t_Stack = stack;
    Mutex::AutoLock lock(m_StacksMutex);
    for (StackAllocator*& s : m_Stacks)
        if (s == nullptr)
        {
            // The first empty slot is taken, so slots cleared by finished threads are reused.
            s = stack;
            return;
        }
    // All 128 slots are taken: the stack still serves its thread but is not listed.
}

void TLSAllocator::ThreadCleanup()
{
    StackAllocator* stack = t_Stack;
    if (stack == nullptr)
        return;
    t_Stack = nullptr;
    {
        // Unlisting comes before the destructor, otherwise a concurrent SumStacks could read a
        // destroyed stack. A stack that found no slot simply matches nothing here.
        Mutex::AutoLock lock(m_StacksMutex);
        for (StackAllocator*& s : m_Stacks)
            if (s == stack)
            {
                s = nullptr;
                break;
            }
    }
    // The destructor runs explicitly because FreeWithLabel takes raw memory; the stack object must
    // therefore be its own kMemManager block.
    stack->~StackAllocator();
    FreeWithLabel(stack, kMemManager);
}

void TLSAllocator::FrameMaintenance(bool cleanup)
{
    if (StackAllocator* s = t_Stack)
        s->FrameMaintenance(cleanup);
}
