/*
 * Wraps an unnamed POSIX semaphore private to the process. The waiting calls retry only when a
 * signal handler interrupted them, so an interruption is not mistaken for a time-out or a missing
 * count.
 */
#include "Runtime/Threads/Semaphore.h"
#include <cerrno>
#include <ctime>

Semaphore::Semaphore()
{
    sem_init(&m_Semaphore, 0, 0);
}

Semaphore::~Semaphore()
{
    sem_destroy(&m_Semaphore);
}

void Semaphore::WaitForSignal()
{
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

bool Semaphore::WaitForSignal(int64_t timeoutNanoseconds)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    // A negative time-out counts as 0. Nanoseconds past one second carry over: 900000000 +
    // 300000000 adds 1 to the seconds and leaves 200000000, as tv_nsec must stay below 1000000000.
    const int64_t end = int64_t(deadline.tv_nsec) + (timeoutNanoseconds > 0 ? timeoutNanoseconds : 0);
    deadline.tv_sec += time_t(end / 1000000000);
    deadline.tv_nsec = long(end % 1000000000);
    // The deadline stays the same when an interrupted wait is resumed.
    int result;
    while ((result = sem_clockwait(&m_Semaphore, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR)
    {
    }
    return result == 0;
}

bool Semaphore::TryWait()
{
    int result;
    while ((result = sem_trywait(&m_Semaphore)) != 0 && errno == EINTR)
    {
    }
    return result == 0;
}

void Semaphore::Signal()
{
    sem_post(&m_Semaphore);
}

void Semaphore::Reset()
{
    sem_destroy(&m_Semaphore);
    sem_init(&m_Semaphore, 0, 0);
}
