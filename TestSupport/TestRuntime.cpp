#include "TestSupport/TestRuntime.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/StartupRegistry.h"

// As the player's runtime initialisation: the calling thread becomes the main thread and gets
// its 1 MiB temporary stack, which also initialises the memory manager.
void InitializeTestRuntime()
{
    CurrentThread::SetAsMainThread();
    GetMemoryManager().ThreadInitialize(MemoryManager::kMainThreadStackSize);
    ExecuteInitializations();
}

// As the runtime clean-up: the allocators' final maintenance, then the main thread's clean-up,
// which shuts the memory manager down (later requests are served by "ALLOC_FALLBACK").
void CleanupTestRuntime()
{
    ExecuteCleanups();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().ThreadCleanup();
}
