#pragma once
// Monitors: every managed object can be a recursive lock with condition waits (wait, pulse).
// The object's monitor word is null until the first enter attaches a QorvMonitor record; the
// exit that leaves the record idle detaches it and returns it to a free list, so records follow
// the locks in use, not the objects. State changes are compare-and-swap operations; blocked
// threads wait on the record's semaphore or their wait node's event, interruptibly (abort and
// interruption reach them there).
//
// Invariant: a record changes object only while it is free, and only its owner frees it (once
// no thread is registered to enter it), so a thread that took a record read earlier from an
// object's word holds that object's lock exactly when the word still names the record after
// the take; every take reads the word again and gives back a record that moved on.
//
// Thread rules: any attached thread; callers check for null objects themselves. A record's
// recursion count and wait list change only under its lock.
#include <atomic>
#include <cstdint>
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::os
{
class Event;
class Semaphore;
} // namespace qorv::os

// The free-list links are atomic: a thread popping a record reads its link while another thread
// that popped and pushed the same record meanwhile writes it (the counted head then fails the
// first thread's swap, but the read itself must not race).
struct QorvMonitorWaitNode
{
    std::atomic<QorvMonitorWaitNode*> freeNext;
    QorvMonitorWaitNode* waitNext;
    qorv::os::Event* event; // auto-reset
    int32_t inUse;
};

// Native memory, never released while the process runs.
struct QorvMonitor
{
    std::atomic<QorvMonitor*> freeNext;
    std::atomic<uint64_t> owner; // native thread id; 0 attached but unowned; all ones free
    int32_t recursion;           // 1 whenever unowned
    qorv::os::Semaphore* entrySemaphore;
    std::atomic<int32_t> entryWaiters;
    qorv::os::Event* recycleEvent;              // auto-reset
    std::atomic<QorvMonitorWaitNode*> waitList; // newest first
};

namespace qorv::vm
{

class Monitor
{
public:
    static constexpr uint64_t kFreeOwner = ~uint64_t(0);

    static void Enter(QorvObject* object);
    // Time-out in ms: -1 waits without limit, 0 does not wait. True when the calling thread now
    // owns the lock.
    static bool TryEnter(QorvObject* object, int32_t timeoutMs);
    // Raises System.Threading.SynchronizationLockException when the object is not locked, or
    // not by the calling thread.
    static void Exit(QorvObject* object);
    // Releases the lock completely, waits for a pulse or the time-out and takes the lock back
    // with its former recursion. False only when the time-out passed. An abort or interruption
    // during the wait is raised after the lock is held again.
    static bool Wait(QorvObject* object, int32_t timeoutMs);
    // Wakes the newest waiter of the object's condition, if any.
    static void Pulse(QorvObject* object);
    // Wakes every waiter of the object's condition.
    static void PulseAll(QorvObject* object);
    static bool IsAcquired(QorvObject* object);

    // Statistics for tests and diagnostics: records made and records on the free list.
    static int32_t GetMonitorRecordCount();
    static int32_t GetFreeMonitorRecordCount();

    // Tests only: called with the object and the record read from its monitor word right before
    // an entering thread tries to take that record; `registered` tells whether the thread is
    // counted among the record's entering threads then (which keeps the record from being
    // freed). Null (the default) calls nothing.
    using TakeHook = void (*)(QorvObject* object, QorvMonitor* record, bool registered);
    static void SetTakeHookForTests(TakeHook hook);
};

} // namespace qorv::vm
