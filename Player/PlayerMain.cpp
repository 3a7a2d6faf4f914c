// The headless player. At this stage: the command line, the runtime's memory start-up, the
// start-up registry, a little labelled work, the per-label memory table, and a clean shutdown.
#include <cstdio>
#include <cstring>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
struct Runner
{
    float distance = 0.0f;
    int lane = 1;
};

void PrintLabelTable()
{
    const MemoryManager& mm = GetMemoryManager();
    std::printf("%-24s %14s %12s\n", "label", "bytes", "allocations");
    for (MemLabelId label = 0; label < kMemLabelLimit; ++label)
    {
        MemoryLabelStatistics s = mm.GetLabelStatistics(label);
        if (s.allocations <= 0)
            continue;
        char name[32];
        if (label < kMemLabelCount)
            std::snprintf(name, sizeof(name), "%s", GetMemoryLabelName(label));
        else
            std::snprintf(name, sizeof(name), "Custom %d", label);
        std::printf("%-24s %14lld %12lld\n", name, static_cast<long long>(s.bytes),
                    static_cast<long long>(s.allocations));
    }
}
} // namespace

int main(int argc, char** argv)
{
    SetupArgv(argc, argv);
    CurrentThread::SetAsMainThread();
    MemoryManager& mm = GetMemoryManager();
    mm.ThreadInitialize(MemoryManager::kMainThreadStackSize);
    ExecuteInitializations();

    std::printf("Skarrow player%s\n", IsBatchmode() ? " (batch mode)" : "");

    // A little labelled work: a runner object, a track buffer, some scratch memory.
    Runner* runner = SK_NEW(Runner, kMemBaseObject)();
    runner->distance = 12.5f;
    float* track = static_cast<float*>(SK_MALLOC(kMemGeometry, 256 * sizeof(float)));
    for (int i = 0; i < 256; ++i)
        track[i] = float(i) * 0.5f;
    char* name = static_cast<char*>(SK_MALLOC(kMemString, 32));
    std::snprintf(name, 32, "runner-%d", runner->lane);
    void* scratch = SK_MALLOC(kMemTempAlloc, 4096);
    std::memset(scratch, 0, 4096);

    PrintLabelTable();

    SK_FREE(kMemTempAlloc, scratch);
    SK_FREE(kMemString, name);
    SK_FREE(kMemGeometry, track);
    SK_DELETE(runner, kMemBaseObject);

    ExecuteCleanups();
    mm.FrameMaintenance(true);
    mm.ThreadCleanup();
    return 0;
}
