/*
 * Turns the wrapper that a client command carries into the declaration of the device that runs it,
 * and keeps the process-wide cache that makes such wrappers. Resolve looks through the wrapper's
 * slots, asks the device on a miss and claims an empty slot for the answer; ForgetDevice walks the
 * list of wrappers to give a device's slots back. One mutex guards that list, and a separate one
 * guards the shared cache's pointer and count.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclaration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include <atomic>
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"

VertexDeclaration* ThreadedVertexDeclaration::Resolve(GfxDevice& real)
{
    for (Slot& slot : m_Slots)
        if (slot.device.load(std::memory_order_acquire) == &real)
            return slot.real;
    VertexDeclaration* found = real.GetVertexDeclaration(GetLayout());
    // A failed lookup claims no slot, so the next use asks the device again.
    if (found == nullptr)
        return nullptr;
    for (Slot& slot : m_Slots)
    {
        // Set anew for each slot, because a failed exchange overwrites it with the slot's current
        // device.
        const GfxDevice* expected = nullptr;
        if (slot.device.compare_exchange_strong(expected, &real, std::memory_order_acq_rel))
        {
            // Written after the claim, which works because only the thread holding this device
            // matches the slot; threads with other devices skip it.
            slot.real = found;
            return found;
        }
    }
    // With all four slots taken, a fifth device still gets its declaration but asks for it on each
    // call.
    return found;
}

VertexDeclaration* ThreadedVertexDeclaration::GetReal(const GfxDevice& real) const
{
    for (const Slot& slot : m_Slots)
        if (slot.device.load(std::memory_order_acquire) == &real)
            return slot.real;
    return nullptr;
}

void ThreadedVertexDeclaration::Forget(const GfxDevice& real)
{
    for (Slot& slot : m_Slots)
        if (slot.device.load(std::memory_order_acquire) == &real)
        {
            // Cleared before the device field: once that store is visible, another device may
            // claim the slot and write its own declaration here.
            slot.real = nullptr;
            slot.device.store(nullptr, std::memory_order_release);
        }
}

VertexDeclaration* ResolveThreadedDeclaration(GfxDevice& real, VertexDeclaration* declaration)
{
    // The cast is unchecked, so a non-null declaration must be one that
    // ThreadedVertexDeclarationCache made.
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->Resolve(real)
                                  : nullptr;
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const ChannelInfoArray& layout)
{
    ThreadedVertexDeclaration* wrapper = SK_NEW(ThreadedVertexDeclaration, kMemGfxThread)(layout);
    Mutex::AutoLock lock(m_WrappersMutex);
    m_Wrappers.push_back(wrapper);
    return wrapper;
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    ThreadedVertexDeclaration* wrapper = static_cast<ThreadedVertexDeclaration*>(declaration);
    {
        Mutex::AutoLock lock(m_WrappersMutex);
        for (size_t i = 0; i < m_Wrappers.size(); ++i)
            if (m_Wrappers[i] == wrapper)
            {
                // The last pointer fills the gap, so the list has no lasting order.
                m_Wrappers[i] = m_Wrappers.back();
                m_Wrappers.pop_back();
                break;
            }
    }
    SK_DELETE(wrapper, kMemGfxThread);
}

void ThreadedVertexDeclarationCache::ForgetDevice(const GfxDevice& real)
{
    Mutex::AutoLock lock(m_WrappersMutex);
    for (ThreadedVertexDeclaration* wrapper : m_Wrappers)
        wrapper->Forget(real);
}

namespace
{
Mutex s_SharedCacheMutex;
ThreadedVertexDeclarationCache* s_SharedCache = nullptr;
std::atomic<int32_t> s_SharedReferences{0};
} // namespace

void (*ThreadedVertexDeclarationCache::s_LastReleaseHook)() = nullptr;

ThreadedVertexDeclarationCache& ThreadedVertexDeclarationCache::AcquireShared()
{
    Mutex::AutoLock lock(s_SharedCacheMutex);
    if (s_SharedCache == nullptr)
        s_SharedCache = SK_NEW(ThreadedVertexDeclarationCache, kMemGfxDevice)();
    s_SharedReferences.fetch_add(1, std::memory_order_relaxed);
    return *s_SharedCache;
}

void ThreadedVertexDeclarationCache::ReleaseShared()
{
    Mutex::AutoLock lock(s_SharedCacheMutex);
    SK_REFUSE_IF_VOID(s_SharedCache == nullptr || s_SharedReferences.load(std::memory_order_relaxed) <= 0,
                      "Vertex declaration cache release refused: no reference is held");
    // fetch_sub returns the count before the drop: 2 means one reference remains, 1 means this was
    // the last.
    if (s_SharedReferences.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (s_LastReleaseHook != nullptr)
        s_LastReleaseHook();
    // The destructor clears the cache while the lock is held, so a concurrent AcquireShared waits
    // and then makes a new one.
    SK_DELETE(s_SharedCache, kMemGfxDevice);
    s_SharedCache = nullptr;
}

int32_t ThreadedVertexDeclarationCache::GetSharedReferenceCount()
{
    return s_SharedReferences.load(std::memory_order_acquire);
}
