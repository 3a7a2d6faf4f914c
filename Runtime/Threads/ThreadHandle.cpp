#include "Runtime/Threads/ThreadHandle.h"
#include <cerrno>
#include <climits>
#include <sched.h>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/CurrentThread.h"

bool ThreadHandle::Create(Routine routine, void* argument, size_t stackSize, int processor, const char* name)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
    {
        if (stackSize < size_t(PTHREAD_STACK_MIN))
            stackSize = PTHREAD_STACK_MIN;
        pthread_attr_setstacksize(&attributes, stackSize);
    }
    m_Processor = processor;
    const int error = pthread_create(&m_Thread, &attributes, routine, argument);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        m_Valid = false;
        FormatBuffer text("Thread '%s' could not be created: %d", name ? name : "", error);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    m_Valid = true;
    m_CreationPriority = GetCurrentPriority();
    return true;
}

int ThreadHandle::GetCurrentPriority() const
{
    if (!m_Valid)
        return 0;
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
        return 0;
    return parameters.sched_priority;
}

int ThreadHandle::ComputePlatformPriority(ThreadPriority priority, int minimum, int maximum,
                                          int creationPriority)
{
    switch (priority)
    {
    case kHighPriority:
        return maximum;
    case kNormalPriority:
        return creationPriority;
    case kBelowNormalPriority:
        return minimum + (creationPriority - minimum) / 2;
    default:
        return minimum;
    }
}

void ThreadHandle::ApplyPriority(ThreadPriority priority)
{
    if (!m_Valid)
        return;
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
        return;
    // Best effort: the ordinary time-sharing policy has a single priority (0), and raising a
    // real-time priority needs privileges the process may not have.
    const int wanted = ComputePlatformPriority(priority, sched_get_priority_min(policy),
                                               sched_get_priority_max(policy), m_CreationPriority);
    if (wanted == parameters.sched_priority)
        return;
    parameters.sched_priority = wanted;
    pthread_setschedparam(m_Thread, policy, &parameters);
}

void ThreadHandle::Join(const char* name)
{
    const bool self = m_Valid && pthread_equal(m_Thread, CurrentThread::GetID());
    if (self)
    {
        FormatBuffer text("***Thread '%s' tried to join itself!***", name ? name : "");
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
    }
    if (!m_Valid)
        return;
    // A thread cannot join itself: the platform refuses that with EDEADLK, which a self-join gets
    // here without asking it (a refused self-join upsets the join bookkeeping of thread
    // sanitizers, which then fail the owner's later join).
    const int error = self ? EDEADLK : pthread_join(m_Thread, nullptr);
    if (error != 0)
    {
        FormatBuffer text("Error joining threads: %d", error);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        // The thread was not joined (a self-join, say): keep the handle so that its owner can.
        return;
    }
    m_Valid = false;
    m_Thread = pthread_t{};
}
