/*
 * Runs batches of solver work items on a fixed set of long-lived threads that sleep between
 * batches. Execute publishes an item pointer in a slot and wakes its worker, which runs the item,
 * resets the slot and signals back; Execute blocks until the slots it used have answered. Stopping
 * uses the same wake-up, with the quit flag raised beforehand.
 */
#include "Runtime/GI/HLRTThreadGroup.h"
#include <atomic>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

// Shared by one worker and the thread that drives it. It must outlive the worker, which works
// through a pointer to it.
struct HLRTThreadGroup::WorkerSlot
{
    HLRTThreadGroup* group = nullptr;
    int32_t index = 0;
    Thread* thread = nullptr;
    std::atomic<const gikit::WorkItem*> item{nullptr};
    Semaphore start;
    Semaphore done;
};

HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount)
    : m_ThreadCount(threadCount), m_Threads(kMemDynamicArray), m_Slots(kMemDynamicArray)
{
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    // Workers read the group through their slots, so they must be joined before its members go
    // away.
    StopThreads();
}

void HLRTThreadGroup::Destroy()
{
    SK_DELETE(this, kMemGI);
}

void HLRTThreadGroup::Start()
{
    // Joins and frees earlier threads first, so a repeated Start does not leak them.
    StopThreads();
    m_Threads.resize_initialized(size_t(m_ThreadCount), nullptr);
    m_Slots.resize_initialized(size_t(m_ThreadCount), nullptr);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[i] = SK_NEW(Thread, kMemGI)();
        m_Slots[i] = SK_NEW(WorkerSlot, kMemGI)();
    }
    SK_LOG(Format("Setting up %d worker threads for GI.\n", m_ThreadCount).c_str());
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        WorkerSlot& slot = *m_Slots[i];
        slot.group = this;
        slot.index = i;
        slot.item.store(nullptr, std::memory_order_relaxed);
        slot.thread = m_Threads[i];
        slot.start.Reset();
        m_Threads[i]->SetName("GIWorker");
        // Set by the owner before the start (the thread applies it as it starts): a Thread is
        // configured by its owner only.
        m_Threads[i]->SetPriority(kBelowNormalPriority);
        m_Threads[i]->Run(&WorkerLoop, &slot);
    }
}

void HLRTThreadGroup::Stop()
{
    StopThreads();
}

void HLRTThreadGroup::StopThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr || m_Slots[i] == nullptr)
            continue;
        // The quit flag must be raised before the wake-up: a worker asleep on its start semaphore
        // would otherwise wake, see no quit and go back to sleep, and the join would never return.
        m_Threads[i]->SignalQuit();
        m_Slots[i]->start.Signal();
        m_Threads[i]->WaitForExit(false);
    }
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        SK_DELETE(m_Threads[i], kMemGI);
        SK_DELETE(m_Slots[i], kMemGI);
    }
    m_Threads.clear_dealloc();
    m_Slots.clear_dealloc();
}

// With 3 items and 4 slots, slots 0 to 2 are woken and slot 3 sleeps on. Slots hold pointers into
// the caller's array, which must stay valid until this returns.
void HLRTThreadGroup::Execute(const gikit::WorkItem* items, int32_t count)
{
    const int32_t n = count < int32_t(m_Slots.size()) ? count : int32_t(m_Slots.size());
    for (int32_t i = 0; i < n; ++i)
    {
        WorkerSlot& slot = *m_Slots[i];
        slot.item.store(&items[i], std::memory_order_release);
        // Reset before the start signal; done afterwards, it could erase the completion of a fast
        // worker and leave the wait below hanging.
        slot.done.Reset();
        slot.start.Signal();
    }
    for (int32_t i = 0; i < n; ++i)
        m_Slots[i]->done.WaitForSignal();
}

void HLRTThreadGroup::PlantWorkItemForTest(int32_t slot, const gikit::WorkItem* item)
{
    m_Slots[slot]->item.store(item, std::memory_order_release);
}

int32_t HLRTThreadGroup::RunningThreadCount() const
{
    int32_t running = 0;
    for (Thread* thread : m_Threads)
        running += thread != nullptr && thread->IsRunning() ? 1 : 0;
    return running;
}

void* HLRTThreadGroup::WorkerLoop(void* data)
{
    WorkerSlot& slot = *static_cast<WorkerSlot*>(data);
    Thread& thread = *slot.thread;
    SK_LOG(Format("  Thread -> id: %llx -> priority: %d \n",
                  (unsigned long long)(uintptr_t)Thread::CurrentThreadID(), int(thread.GetPriority()))
               .c_str());
    const TestHook& hook = slot.group->m_TestHook;
    while (!thread.IsQuitSignaled())
    {
        if (hook)
            hook(kWorkerWaiting, slot.index);
        slot.start.WaitForSignal();
        if (hook)
            hook(kWorkerWoke, slot.index);
        if (thread.IsQuitSignaled())
            break;
        // The acquire load pairs with the release store in Execute, so the item's contents are
        // visible here. A wake-up without an item runs nothing but still signals done.
        if (const gikit::WorkItem* item = slot.item.load(std::memory_order_acquire))
            gikit::RunWorkItem(*item);
        if (hook)
            hook(kWorkerRanItem, slot.index);
        // Both resets must precede the done signal. Once that is given, Execute may return and be
        // called again, and a late reset would wipe the new item or its start signal.
        slot.item.store(nullptr, std::memory_order_relaxed);
        slot.start.Reset();
        slot.done.Signal();
    }
    return nullptr;
}
