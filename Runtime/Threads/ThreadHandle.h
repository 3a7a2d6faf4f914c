#pragma once
// The platform side of a Thread: the POSIX thread, the scheduling priority it had when it was
// created (its "normal" priority) and the processor it was asked to run on (no effect on
// Linux). Used by Thread; the owner thread creates, re-prioritises and joins it.
#include <cstddef>
#include <pthread.h>

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

class ThreadHandle
{
public:
    using Routine = void* (*)(void* argument);

    ThreadHandle() = default;
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    // Starts the routine on a new thread; stackSize 0 keeps the platform's default (smaller
    // sizes are raised to the platform minimum). False, with an error logged, when the
    // platform refuses.
    bool Create(Routine routine, void* argument, size_t stackSize, int processor, const char* name);
    // Moves the thread to the scheduling priority that `priority` maps to (ComputePlatformPriority).
    void ApplyPriority(ThreadPriority priority);
    // Waits for the thread to end. Joining from the thread itself logs an error and keeps the
    // handle, so that the owner can still join it.
    void Join(const char* name);

    bool IsValid() const { return m_Valid; }
    pthread_t GetPlatformThread() const { return m_Thread; }
    int GetCreationPriority() const { return m_CreationPriority; }
    // The thread's current scheduling priority, or 0 without a thread.
    int GetCurrentPriority() const;

    // The scheduling priority for an engine priority, given the policy's range and the
    // thread's priority at creation: highest -> maximum, normal -> the creation priority,
    // below normal -> halfway from the minimum to the creation priority (rounded down),
    // anything else -> minimum.
    static int ComputePlatformPriority(ThreadPriority priority, int minimum, int maximum,
                                       int creationPriority);

private:
    pthread_t m_Thread{};
    bool m_Valid = false;
    int m_CreationPriority = 0;
    int m_Processor = -1;
};
