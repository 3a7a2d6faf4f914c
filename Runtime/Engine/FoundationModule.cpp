// The foundation: memory, threads, logging and utilities. Its start stores the start options'
// arguments (SetupArgv), gives the main thread its temporary allocator, creates the log's once-set
// and runs the start-up registry's initialisation pass; its stop runs the registry's clean-ups
// (the runtime statics are destroyed), frees the registered block pools and shuts the memory
// manager down (requests after that are served by the fallback heap).
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogMessageOnce.h"
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
bool StartFoundation()
{
    const EngineStartOptions& options = GetEngineStartOptions();
    if (options.argc > 0)
        SetupArgv(options.argc, options.argv);
    GetMemoryManager().ThreadInitialize(MemoryManager::kMainThreadStackSize);
    InitializeLogMessageOnce();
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
