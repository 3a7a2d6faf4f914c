#pragma once
// The engine's own threads. Each runs its entry function with a temporary memory stack of its
// own (64 KiB unless set otherwise), a name (cut to 15 characters on Linux) and a priority.
//
//   Thread worker;
//   worker.SetName("AsyncReadManager");
//   worker.Run(&ReaderLoop, this);
//   ... the loop polls worker.IsQuitSignaled() ...
//   worker.WaitForExit();             // signals quit, then joins
//
// Thread rules: one owner thread configures, runs and joins a Thread; the running and quit
// flags may be read from any thread.
#include <atomic>
#include <cstdint>
#include <ctime>
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/ThreadHandle.h"

class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);
    static constexpr uint32_t kDefaultTempStackSize = 64 * 1024;

    Thread() = default;
    // A thread still running is signalled to quit and joined.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the entry on a new thread. stackSize is the platform stack in bytes (0: platform
    // default); the processor has no effect here. False when the platform refused (logged).
    bool Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processor = -1);
    // When the thread runs and signalQuit is set, raises the quit flag first; then joins.
    void WaitForExit(bool signalQuit = true);
    void SignalQuit();
    bool IsQuitSignaled() const { return m_QuitSignaled.load(std::memory_order_acquire); }
    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }

    // Applied at once when the thread runs, else when it starts.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }
    // Not copied: the text must outlive the thread (names are literals in practice).
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    // Bytes of the thread's temporary allocator stack; set before Run.
    void SetTempStackSize(uint32_t bytes) { m_TempStackSize = bytes; }
    uint32_t GetTempStackSize() const { return m_TempStackSize; }

    ThreadHandle& GetHandle() { return m_Handle; }

    // Sleeps the calling thread; 0 returns almost at once (a yield), negative or NaN does not
    // sleep. Interrupted sleeps resume for the remaining time.
    static void Sleep(double seconds);
    // The interval Sleep passes to nanosleep: whole seconds and whole microseconds of the
    // remainder. False when no sleep is due.
    static bool SleepInterval(double seconds, timespec& interval);
    static CurrentThread::ThreadID CurrentThreadID() { return CurrentThread::GetID(); }

private:
    static void* RunThreadWrapper(void* thread);

    ThreadHandle m_Handle;
    void* m_UserData = nullptr;
    EntryFunction m_Entry = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitSignaled{false};
    ThreadPriority m_Priority = kNormalPriority;
    uint32_t m_TempStackSize = kDefaultTempStackSize;
    const char* m_Name = nullptr;
};
