#include "Libraries/libqorv/vm/Monitor.h"
#include <exception>
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/LeakCheckerHints.h"
#include "Libraries/libqorv/os/Semaphore.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/os/Time.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Runtime/Logging/Check.h"

namespace qorv::vm
{

namespace
{

// A lock-free stack of records that are never freed. The head packs the top record's address
// (48 bits, the user address space of the supported 64-bit targets) with a 16-bit count of
// changes, so that a swap fails whenever the head changed in between, even when the same record
// is on top again.
template <class T> class FreeList
{
public:
    T* Pop()
    {
        uint64_t head = m_Head.load(std::memory_order_acquire);
        for (;;)
        {
            T* top = Top(head);
            if (top == nullptr)
                return nullptr;
            const uint64_t next = Pack(top->freeNext.load(std::memory_order_relaxed), Count(head) + 1);
            if (m_Head.compare_exchange_weak(head, next, std::memory_order_acq_rel,
                                             std::memory_order_acquire))
            {
                m_Size.fetch_sub(1, std::memory_order_relaxed);
                return top;
            }
        }
    }

    void Push(T* record)
    {
        uint64_t head = m_Head.load(std::memory_order_acquire);
        for (;;)
        {
            record->freeNext.store(Top(head), std::memory_order_relaxed);
            if (m_Head.compare_exchange_weak(head, Pack(record, Count(head) + 1), std::memory_order_acq_rel,
                                             std::memory_order_acquire))
            {
                m_Size.fetch_add(1, std::memory_order_relaxed);
                return;
            }
        }
    }

    int32_t Size() const { return m_Size.load(std::memory_order_relaxed); }

private:
    static constexpr uint64_t kAddressMask = (uint64_t(1) << 48) - 1;
    static T* Top(uint64_t head) { return reinterpret_cast<T*>(static_cast<uintptr_t>(head & kAddressMask)); }
    static uint64_t Count(uint64_t head) { return head >> 48; }
    static uint64_t Pack(T* record, uint64_t count)
    {
        const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record));
        SK_ASSERT((address & ~kAddressMask) == 0);
        return address | ((count & 0xFFFF) << 48);
    }

    std::atomic<uint64_t> m_Head{0};
    std::atomic<int32_t> m_Size{0};
};

FreeList<QorvMonitor>& MonitorFreeList()
{
    static FreeList<QorvMonitor>* list = new FreeList<QorvMonitor>();
    return *list;
}

FreeList<QorvMonitorWaitNode>& NodeFreeList()
{
    static FreeList<QorvMonitorWaitNode>* list = new FreeList<QorvMonitorWaitNode>();
    return *list;
}

std::atomic<int32_t> g_MonitorRecords{0};
std::atomic<Monitor::TakeHook> g_TakeHook{nullptr};

void RunTakeHook(QorvObject* object, QorvMonitor* monitor, bool registered)
{
    if (Monitor::TakeHook hook = g_TakeHook.load(std::memory_order_relaxed))
        hook(object, monitor, registered);
}

uint64_t Self()
{
    return os::Thread::CurrentThreadId();
}

std::atomic<QorvMonitor*>& MonitorWord(QorvObject* object)
{
    static_assert(sizeof(std::atomic<QorvMonitor*>) == sizeof(object->monitor));
    return *reinterpret_cast<std::atomic<QorvMonitor*>*>(&object->monitor);
}

QorvMonitor* NewMonitor()
{
    if (QorvMonitor* recycled = MonitorFreeList().Pop())
        return recycled;
    auto* monitor = new QorvMonitor();
    // Records live as long as the process; on the free list the top one is reachable only
    // through the head's tagged word, which the leak checker does not read as a pointer.
    os::HideFromLeakChecker(monitor);
    monitor->freeNext.store(nullptr);
    monitor->owner.store(Monitor::kFreeOwner);
    monitor->recursion = 1;
    monitor->entrySemaphore = new os::Semaphore(0, 0x7fffffff);
    monitor->entryWaiters.store(0);
    monitor->recycleEvent = new os::Event(false, false);
    monitor->waitList.store(nullptr);
    g_MonitorRecords.fetch_add(1);
    return monitor;
}

QorvMonitorWaitNode* NewWaitNode()
{
    if (QorvMonitorWaitNode* recycled = NodeFreeList().Pop())
        return recycled;
    auto* node = new QorvMonitorWaitNode();
    os::HideFromLeakChecker(node); // as the records: kept for the process, behind a tagged head
    node->freeNext.store(nullptr);
    node->waitNext = nullptr;
    node->event = new os::Event(false, false);
    node->inUse = 0;
    return node;
}

void SetOwner(QorvMonitor* monitor, uint64_t owner)
{
    uint64_t current = monitor->owner.load();
    while (!monitor->owner.compare_exchange_weak(current, owner))
    {
    }
}

bool TryTakeUnowned(QorvMonitor* monitor)
{
    uint64_t expected = 0;
    return monitor->owner.compare_exchange_strong(expected, Self());
}

// Leaves the lock of an attached record unowned and wakes one entering thread, if any.
void Release(QorvMonitor* monitor)
{
    SetOwner(monitor, 0);
    if (monitor->entryWaiters.load() != 0)
        monitor->entrySemaphore->Post(1, nullptr);
}

enum class Take
{
    kTaken,   // the calling thread owns the object's lock
    kHeld,    // another thread owns it
    kMovedOn, // the record no longer belongs to the object: read the word again
};

// Takes the object's lock through a record read earlier from its word. Once taken, the record
// cannot change object (only its owner frees it), so the word read again says whether it is the
// object's: a record that moved on to another object is given back untouched.
Take TryTake(QorvObject* object, std::atomic<QorvMonitor*>& word, QorvMonitor* monitor, bool registered)
{
    RunTakeHook(object, monitor, registered);
    if (!TryTakeUnowned(monitor))
        return Take::kHeld;
    if (word.load() == monitor)
        return Take::kTaken;
    Release(monitor);
    return Take::kMovedOn;
}

// The waiting bit of the calling thread, while it blocks (threads that never attached have none).
struct WaitingScope
{
    WaitingScope() : thread(Thread::Current())
    {
        if (thread != nullptr)
            Thread::SetState(thread, Thread::kStateWaitSleepJoin);
    }
    ~WaitingScope()
    {
        if (thread != nullptr)
            Thread::ClrState(thread, Thread::kStateWaitSleepJoin);
    }
    QorvThread* thread;
};

// The attached record the calling thread owns; raises when there is none.
QorvMonitor* OwnedMonitor(QorvObject* object)
{
    QorvMonitor* monitor = MonitorWord(object).load();
    if (monitor == nullptr)
        Exception::Raise(Exception::GetSynchronizationLockException("Object is not locked."));
    if (monitor->owner.load() != Self())
        Exception::Raise(
            Exception::GetSynchronizationLockException("Object has not been locked by this thread."));
    return monitor;
}

} // namespace

void Monitor::Enter(QorvObject* object)
{
    TryEnter(object, -1);
}

bool Monitor::TryEnter(QorvObject* object, int32_t timeoutMs)
{
    const uint64_t self = Self();
    std::atomic<QorvMonitor*>& word = MonitorWord(object);
    int64_t deadline = -1; // monotonic milliseconds, for a positive time-out once waiting starts
    for (;;)
    {
        QorvMonitor* monitor = word.load();
        if (monitor == nullptr)
        {
            QorvMonitor* fresh = NewMonitor();
            SetOwner(fresh, self);
            QorvMonitor* expected = nullptr;
            if (word.compare_exchange_strong(expected, fresh))
                return true;
            SetOwner(fresh, kFreeOwner);
            MonitorFreeList().Push(fresh);
            continue;
        }
        // A record this thread owns stays with its object, so one read from this object's word is
        // this object's.
        if (monitor->owner.load() == self)
        {
            ++monitor->recursion;
            return true;
        }
        const Take first = TryTake(object, word, monitor, false);
        if (first == Take::kTaken)
            return true;
        if (first == Take::kMovedOn)
            continue;
        if (timeoutMs == 0)
            return false;

        // A wake-up can find the lock taken again (another thread came first, or a post was
        // left on a recycled record's semaphore), and a detached record sends the thread round
        // again: every wait lasts only until the deadline set at the first.
        if (timeoutMs > 0 && deadline < 0)
            deadline = os::Time::GetMonotonicMilliseconds() + timeoutMs;

        // Registered, this thread keeps the record from being freed (the detaching owner waits
        // for the count to drop), so the word read again decides whether to keep waiting.
        monitor->entryWaiters.fetch_add(1);
        {
            WaitingScope waiting;
            while (word.load() == monitor)
            {
                if (TryTake(object, word, monitor, true) == Take::kTaken)
                {
                    monitor->entryWaiters.fetch_sub(1);
                    return true;
                }
                int32_t waitMs = timeoutMs;
                if (timeoutMs > 0)
                {
                    const int64_t left = deadline - os::Time::GetMonotonicMilliseconds();
                    waitMs = static_cast<int32_t>(left > 0 ? left : 0);
                }
                os::WaitResult result = os::kWaitTimedOut;
                try
                {
                    if (timeoutMs <= 0 || waitMs > 0)
                        result = monitor->entrySemaphore->Wait(waitMs, true);
                }
                catch (...)
                {
                    monitor->entryWaiters.fetch_sub(1);
                    throw;
                }
                if (result == os::kWaitTimedOut)
                {
                    const bool last = monitor->entryWaiters.fetch_sub(1) == 1;
                    if (word.load() != monitor)
                    {
                        monitor->recycleEvent->Set();
                        return false;
                    }
                    // A release that woke nobody may have come with the time-out. No longer
                    // registered, the record may move on before the take, which sees it.
                    return last && TryTake(object, word, monitor, false) == Take::kTaken;
                }
            }
        }
        // Detached while this thread waited: tell the detaching thread and start again.
        monitor->entryWaiters.fetch_sub(1);
        monitor->recycleEvent->Set();
    }
}

void Monitor::Exit(QorvObject* object)
{
    QorvMonitor* monitor = OwnedMonitor(object);
    if (monitor->recursion > 1)
    {
        --monitor->recursion;
        return;
    }
    // Threads entering or waiting for a pulse keep the record attached.
    if (monitor->entryWaiters.load() != 0 || monitor->waitList.load() != nullptr)
    {
        Release(monitor);
        return;
    }
    std::atomic<QorvMonitor*>& word = MonitorWord(object);
    QorvMonitor* expected = monitor;
    while (!word.compare_exchange_weak(expected, nullptr))
        expected = monitor;
    // Threads that registered meanwhile see the word changed; the record is freed once they
    // are gone, still owned by this thread until then so that none of them takes it.
    monitor->recycleEvent->Reset();
    for (int32_t waiters = monitor->entryWaiters.load(); waiters != 0; waiters = monitor->entryWaiters.load())
    {
        monitor->entrySemaphore->Post(waiters, nullptr);
        monitor->recycleEvent->Wait(1, false);
    }
    SetOwner(monitor, kFreeOwner);
    MonitorFreeList().Push(monitor);
}

void Monitor::Pulse(QorvObject* object)
{
    QorvMonitor* monitor = OwnedMonitor(object);
    QorvMonitorWaitNode* head = monitor->waitList.load();
    if (head == nullptr)
        return;
    if (monitor->waitList.compare_exchange_strong(head, head->waitNext))
        head->waitNext = nullptr;
    head->event->Set();
}

void Monitor::PulseAll(QorvObject* object)
{
    QorvMonitor* monitor = OwnedMonitor(object);
    while (QorvMonitorWaitNode* head = monitor->waitList.load())
    {
        if (monitor->waitList.compare_exchange_strong(head, head->waitNext))
            head->waitNext = nullptr;
        head->event->Set();
    }
}

bool Monitor::Wait(QorvObject* object, int32_t timeoutMs)
{
    QorvMonitor* monitor = OwnedMonitor(object);
    const int32_t recursion = monitor->recursion;
    monitor->recursion = 1;
    QorvMonitorWaitNode* node = nullptr;
    os::WaitResult result = os::kWaitSignalled;
    std::exception_ptr heldBack;
    if (timeoutMs == 0)
    {
        Exit(object);
    }
    else
    {
        node = NewWaitNode();
        node->inUse = 1;
        QorvMonitorWaitNode* head = monitor->waitList.load();
        do
            node->waitNext = head;
        while (!monitor->waitList.compare_exchange_weak(head, node));
        Exit(object);
        WaitingScope waiting;
        try
        {
            result = node->event->Wait(timeoutMs, true);
        }
        catch (...)
        {
            heldBack = std::current_exception();
        }
    }

    Enter(object);
    QorvMonitor* current = MonitorWord(object).load();
    current->recursion = recursion;
    if (node != nullptr)
    {
        // Wait lists change only while their monitor is held, so the node is unlinked in place.
        QorvMonitorWaitNode* head = current->waitList.load();
        if (head == node)
            current->waitList.store(node->waitNext);
        else
            for (QorvMonitorWaitNode* n = head; n != nullptr; n = n->waitNext)
                if (n->waitNext == node)
                {
                    n->waitNext = node->waitNext;
                    break;
                }
        node->waitNext = nullptr;
        node->inUse = 0;
        node->event->Reset();
        NodeFreeList().Push(node);
    }
    if (heldBack)
        std::rethrow_exception(heldBack);
    return result != os::kWaitTimedOut;
}

bool Monitor::IsAcquired(QorvObject* object)
{
    std::atomic<QorvMonitor*>& word = MonitorWord(object);
    QorvMonitor* monitor = word.load();
    if (monitor == nullptr)
        return false;
    const uint64_t owner = monitor->owner.load();
    // A record read before it moved on answers for another object.
    return owner != 0 && owner != kFreeOwner && word.load() == monitor;
}

int32_t Monitor::GetMonitorRecordCount()
{
    return g_MonitorRecords.load();
}

int32_t Monitor::GetFreeMonitorRecordCount()
{
    return MonitorFreeList().Size();
}

void Monitor::SetTakeHookForTests(TakeHook hook)
{
    g_TakeHook.store(hook);
}

} // namespace qorv::vm
