/*
 * Starts a platform thread through the handle and wraps the entry function with the set-up and
 * clean-up each thread needs. Run fills in the members first, then the new thread reads them in
 * the wrapper. Two atomic flags link the threads: the owner raises the quit flag, which the entry
 * has to poll, and the wrapper clears the running flag when the entry returns. The handle stays
 * valid until a join, even after the entry has finished.
 */
#include "Runtime/Threads/Thread.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Linux refuses names longer than 15 characters, so longer ones are cut.
constexpr size_t kMaxPlatformThreadName = 15;

void NameCurrentThread(const char* name)
{
    char cut[kMaxPlatformThreadName + 1];
    strncpy(cut, name, kMaxPlatformThreadName);
    // strncpy writes no terminator when the name fills all 15 characters.
    cut[kMaxPlatformThreadName] = '\0';
    pthread_setname_np(pthread_self(), cut);
}
} // namespace

Thread::~Thread()
{
    if (m_Handle.IsValid())
        WaitForExit(true);
}

bool Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int processor)
{
    if (m_Handle.IsValid())
    {
        // Starting again replaces the handle: an earlier thread must be joined first.
        if (IsRunning())
        {
            FormatBuffer text("Thread '%s' is already running", m_Name ? m_Name : "");
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
            return false;
        }
        m_Handle.Join(m_Name);
    }
    m_QuitSignaled.store(false, std::memory_order_release);
    m_Entry = entry;
    m_UserData = userData;
    // Set before Create, because a short entry may finish before Create returns; setting it
    // afterwards would overwrite the wrapper's false.
    m_Running.store(true, std::memory_order_release);
    if (!m_Handle.Create(&Thread::RunThreadWrapper, this, stackSize, processor, m_Name))
    {
        m_Running.store(false, std::memory_order_release);
        return false;
    }
    if (m_Priority != kNormalPriority)
        m_Handle.ApplyPriority(m_Priority);
    return true;
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    // The thread's temporary allocator stack, released again when the entry returns.
    GetMemoryManager().ThreadInitialize(thread->m_TempStackSize);
    if (thread->m_Name != nullptr)
        NameCurrentThread(thread->m_Name);
    void* result = thread->m_Entry(thread->m_UserData);
    // Cleared before the clean-up below, so a false flag does not mean that the thread has ended;
    // only a join shows that.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::SignalQuit()
{
    m_QuitSignaled.store(true, std::memory_order_seq_cst);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    m_Handle.Join(m_Name);
    m_Running.store(false, std::memory_order_release);
}

void Thread::SetPriority(ThreadPriority priority)
{
    m_Priority = priority;
    if (IsRunning())
        m_Handle.ApplyPriority(priority);
}

bool Thread::SleepInterval(double seconds, timespec& interval)
{
    // Written this way round so that NaN, which fails every comparison, is turned away along with
    // negative values.
    if (!(seconds >= 0.0))
        return false;
    // Beyond this the seconds would not fit time_t; such a sleep never ends in practice.
    constexpr double kLongestSleep = 1e15;
    seconds = std::min(seconds, kLongestSleep);
    const double whole = std::floor(seconds);
    interval.tv_sec = time_t(whole);
    interval.tv_nsec = long((seconds - whole) * 1e6) * 1000;
    return true;
}

void Thread::Sleep(double seconds)
{
    timespec remaining;
    if (!SleepInterval(seconds, remaining))
        return;
    // When a signal interrupts it, nanosleep stores the time left in remaining, and the next round
    // sleeps just that.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}
