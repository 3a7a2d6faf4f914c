#include "Runtime/Threads/CurrentThread.h"
#include <atomic>

namespace
{
// Written once at start-up before other engine threads exist; atomic so that late readers on
// other threads see a consistent value.
std::atomic<pthread_t> s_MainThread{pthread_t()};
std::atomic<bool> s_MainThreadSet{false};
} // namespace

namespace CurrentThread
{
ThreadID GetID()
{
    return pthread_self();
}

void SetAsMainThread()
{
    s_MainThread.store(pthread_self(), std::memory_order_release);
    s_MainThreadSet.store(true, std::memory_order_release);
}

bool IsMainThread()
{
    return s_MainThreadSet.load(std::memory_order_acquire) &&
           pthread_equal(s_MainThread.load(std::memory_order_acquire), pthread_self());
}
} // namespace CurrentThread
