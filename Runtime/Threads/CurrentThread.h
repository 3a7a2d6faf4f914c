#pragma once
// The calling thread's identity and the process-wide main thread. The runtime initialisation
// records the main thread once, before any other engine thread starts.
#include <pthread.h>

namespace CurrentThread
{
using ThreadID = pthread_t;

ThreadID GetID();
// Records the calling thread as the main thread.
void SetAsMainThread();
bool IsMainThread();
} // namespace CurrentThread
