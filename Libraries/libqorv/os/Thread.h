#pragma once
// Native threads of the runtime on POSIX threads: joinable through an exit event, with a queue
// of asynchronous procedure calls (APCs) that the thread itself runs during its interruptible
// waits. Thread abort and interruption of managed threads are built on those calls.
//
// Thread rules: Run, Join, SetStackSize and SetExitCallback are the owner's; QueueUserAPC may
// be called from any thread; SetName acts only when called on the thread itself.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/NonCopyable.h"

namespace qorv::os
{
using ThreadStartFunc = void (*)(void* argument);
using APCFunc = void (*)(void* argument);
using ThreadCleanupFunc = void (*)(void* value);

struct ThreadImpl;

class Thread : qorv::utils::NonCopyable
{
public:
    enum State : int32_t
    {
        kCreated = 0,
        kRunning = 1,
        kFinished = 3,
    };

    static constexpr size_t kDefaultStackSize = 0x100000; // 1 MiB
    static constexpr size_t kMaxNameBytes = 15;           // the platform's limit, without the 0
    static constexpr int32_t kApartmentMultiThreaded = 2;

    Thread();
    // Free a started record only after it finished (Join answered 0).
    ~Thread();

    // Starts the native thread running start(argument). 0, or ERROR_GEN_FAILURE when the
    // platform cannot make the thread (or this record is already running).
    int32_t Run(ThreadStartFunc start, void* argument);
    // Interruptible wait for the thread's end. A record that was never run answers failed at
    // once instead of waiting for an end that cannot come.
    WaitResult Join();
    WaitResult Join(int32_t timeoutMs);

    // Queues callback(argument) to run on this thread during its next interruptible wait; a
    // thread blocked in one right now wakes, runs it and goes back to waiting.
    void QueueUserAPC(APCFunc callback, void* argument);

    // Names the native thread (cut to 15 bytes on a character boundary), only when called on
    // this thread: the platform names the calling thread alone.
    void SetName(const char* utf8Name);
    // 0 selects the default of 1 MiB. Takes effect at the next Run.
    void SetStackSize(size_t bytes);
    // Called on the thread after its start routine returned and its exit event was set.
    void SetExitCallback(ThreadCleanupFunc callback, void* argument);

    State GetState() const { return m_State.load(std::memory_order_acquire); }
    // A record of a thread this layer did not start (GetCurrentThread made it): nothing sets its
    // exit event, so it cannot be joined, and it is freed when its thread ends.
    bool IsAdopted() const { return m_Adopted; }
    // The native identifier (0 before a started thread ran).
    uint64_t GetId() const;

    // The record of the calling thread. A thread the layer did not start gets one on first
    // request (state 0, an auto-reset exit event); it is freed when that thread ends.
    static Thread* GetCurrentThread();
    static uint64_t CurrentThreadId();
    // Records alive now, started and adopted ones (statistics for leak checks).
    static int64_t GetRecordCount();
    static int32_t GetApartment() { return kApartmentMultiThreaded; }
    // Sleeps ms milliseconds (-1 without end); an interruptible sleep runs queued calls.
    static WaitResult Sleep(int32_t ms, bool interruptible);
    // Runs the calling thread's queued calls now, as its next interruptible wait would (a call
    // may throw). For waits in slices on something no queued call can wake, such as a socket.
    static void RunQueuedCalls();

    // The runtime's thread-exit hook: a thread that ends with a cleanup value set calls the
    // callback with it. Null unregisters the hook.
    static void SetCleanupCallback(ThreadCleanupFunc callback);
    // Arms (non-null) or disarms (null) the calling thread's exit hook.
    static void SetCleanupValue(void* value);

private:
    friend class QorvWaitObject;
    struct AdoptTag
    {
    };
    explicit Thread(AdoptTag);
    static void* StartRoutine(void* self);

    // The calling thread's own queue.
    void RunPendingAPCs();
    bool HasPendingAPCs();
    void SetCurrentWaitObject(QorvWaitObject* object);

    std::atomic<State> m_State{kCreated};
    ThreadImpl* m_Impl;
    Event m_ExitEvent;
    ThreadCleanupFunc m_ExitCallback = nullptr;
    void* m_ExitCallbackArgument = nullptr;
    const bool m_Adopted; // made for a thread the layer did not start
    std::atomic<bool> m_Started{false};
};
} // namespace qorv::os
