// The headless player. At this stage: the command line, the runtime's memory start-up, the
// start-up registry, the job system and the screen manager, a number of player-loop frames
// ("-frames N", 60 by default) with a little job work in each, the per-label memory table, and a
// clean shutdown.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/ScreenOrientation.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
constexpr const char* kFramesOption = "frames";
constexpr long kDefaultFrames = 60;
constexpr long kMaxFrames = 100000000;
constexpr int kTrackLength = 256;

struct Runner
{
    float distance = 0.0f;
    int lane = 1;
    float* track = nullptr;
};

// The number of frames to run: the value of "-frames", else the default. False (logged) for a value
// that is not a whole number from 0 to kMaxFrames.
bool ReadFrameCount(long& frames)
{
    frames = kDefaultFrames;
    if (!HasARGV(kFramesOption))
        return true;
    const char* text = GetValueForARGV(kFramesOption);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value > kMaxFrames)
    {
        FormatBuffer message("Invalid value for -frames: '%s' (expected a whole number from 0 to %ld)", text,
                             kMaxFrames);
        SK_LOG_ERROR(message.Text());
        return false;
    }
    frames = value;
    return true;
}

// Per frame: the track scrolls on the workers, then the runner moves on the main thread in the
// frame's job step.
void ScrollTrack(void* userData, uint32_t index)
{
    Runner* runner = static_cast<Runner*>(userData);
    runner->track[index] += 0.5f;
}

void MoveRunner(void* userData)
{
    Runner* runner = static_cast<Runner*>(userData);
    runner->distance += runner->track[0] * 0.01f;
}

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

void Shutdown()
{
    DestroyJobQueue();
    ReleaseScreenManager();
    GetPlayerLoopCallbacks().Clear();
    ExecuteCleanups();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().ThreadCleanup();
}
} // namespace

int main(int argc, char** argv)
{
    SetupArgv(argc, argv);
    CurrentThread::SetAsMainThread();
    MemoryManager& mm = GetMemoryManager();
    mm.ThreadInitialize(MemoryManager::kMainThreadStackSize);
    ExecuteInitializations();

    long frames;
    if (!ReadFrameCount(frames))
    {
        Shutdown();
        return 1;
    }
    std::printf("Skarrow player%s\n", IsBatchmode() ? " (batch mode)" : "");

    CreateJobSystem();
    CreateScreenManagerIPhone();
    // The headless display: an iPhone-sized landscape screen.
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    RegisterPlayerLoopCallbacks();

    // A little labelled work: a runner object, a track buffer, some scratch memory.
    Runner* runner = SK_NEW(Runner, kMemBaseObject)();
    runner->track = static_cast<float*>(SK_MALLOC(kMemGeometry, kTrackLength * sizeof(float)));
    for (int i = 0; i < kTrackLength; ++i)
        runner->track[i] = float(i) * 0.5f;
    char* name = static_cast<char*>(SK_MALLOC(kMemString, 32));
    std::snprintf(name, 32, "runner-%d", runner->lane);
    void* scratch = SK_MALLOC(kMemTempAlloc, 4096);
    std::memset(scratch, 0, 4096);

    const uint64_t slotsBefore = GetPlayerLoopSlotCallCount();
    for (long frame = 0; frame < frames; ++frame)
    {
        JobFence scroll, move;
        ScheduleJobForEach(scroll, &ScrollTrack, runner, kTrackLength, nullptr);
        ScheduleMainThreadJob(move, &MoveRunner, runner, scroll);
        RunPlayerFrame(IsBatchmode());
        SyncFence(move);
    }
    std::printf("Frames run: %" PRIu64 "\n", GetPlayerLoopFrameCount());
    std::printf("Player loop slots called: %" PRIu64 "\n", GetPlayerLoopSlotCallCount() - slotsBefore);

    PrintLabelTable();

    SK_FREE(kMemTempAlloc, scratch);
    SK_FREE(kMemString, name);
    SK_FREE(kMemGeometry, runner->track);
    SK_DELETE(runner, kMemBaseObject);

    Shutdown();
    return 0;
}
