// The foundation: memory, threads, logging and utilities. Its start gives the main thread its
// temporary allocator and runs the runtime statics' initialisation pass; its stop runs their
// clean-ups, frees the registered block pools and shuts the memory manager down (requests after
// that are served by the fallback heap).
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
bool StartFoundation()
{
    GetMemoryManager().ThreadInitialize(MemoryManager::kMainThreadStackSize);
    ExecuteInitializations();
    return true;
}

void StopFoundation()
{
    ExecuteCleanups();
    DestroyRegisteredBlockPools();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().ThreadCleanup();
}

const ModuleStage kStages[] = {{kEngineLevelFoundation, &StartFoundation, &StopFoundation}};
} // namespace

SK_DEFINE_MODULE(Foundation, {}, nullptr, kStages);
