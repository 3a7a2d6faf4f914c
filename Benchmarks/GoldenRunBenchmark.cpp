// The golden run's game logic per frame: the headless player plays the golden run (the run scene's
// data folder "Player/RunData" beside the player, the touch script Player/Tests/Data/GoldenRun.txt,
// 5,400 display-link ticks, three minutes at the run's 30 frames a second) in batch mode, drawing
// nothing, and writes the time of each frame's player loop ("-frame-times": scripts, physics,
// animation, the track's jobs), wall and the main thread's CPU. One iteration is one whole run; the
// counters are the median, the 99th percentile and the longest of its 5,400 frames in milliseconds
// (the two start frames of the game view left out), of the CPU time ("cpu_") and the wall time
// ("wall_", which a busy machine stretches), against the frame budget of 33.3 ms at 30 frames a
// second. The iteration's time is the CPU time of its frames. The screen is the golden run's
// 284 x 160, where its tap on the main menu's play button lands (batch mode draws nothing at any
// size). Run on one core: taskset -c <core>, which the player inherits.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

// A build without the player or its run data has nothing to play.
#ifndef SKARROW_RUN_DATA
#define SKARROW_PLAYER_PATH ""
#define SKARROW_RUN_DATA ""
#define SKARROW_GOLDEN_RUN_EVENTS ""
#endif

namespace
{
constexpr int kTicks = 5400;
constexpr double kFrameBudgetMs = 1000.0 / 30.0;

struct FrameTime
{
    double wall = 0.0;
    double cpu = 0.0;
};

// The frame times of the display-link ticks (engine frames 3 and later), in milliseconds; empty
// when the run failed.
std::vector<FrameTime> PlayGoldenRun(const std::string& device)
{
    const std::string times = device + "/frame-times.txt";
    const ProgramRunResult run = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device, "-data-folder", SKARROW_RUN_DATA, "-frames",
                              std::to_string(kTicks), "-events", SKARROW_GOLDEN_RUN_EVENTS, "-frame-times", times,
                              "-screen-width", "284", "-screen-height", "160"});
    std::vector<FrameTime> frames;
    if (run.exitCode != 0)
    {
        std::fprintf(stderr, "The player stopped with exit code %d:\n%s\n", run.exitCode,
                     run.output.substr(0, 2000).c_str());
        return frames;
    }
    std::ifstream file(times);
    long frame = 0;
    double wall = 0.0, cpu = 0.0;
    while (file >> frame >> wall >> cpu)
        if (frame >= 3)
            frames.push_back({wall / 1000.0, cpu / 1000.0});
    return frames;
}

double Percentile(std::vector<double> sorted, double share)
{
    std::sort(sorted.begin(), sorted.end());
    const size_t at = std::min(sorted.size() - 1, size_t(share * double(sorted.size() - 1) + 0.5));
    return sorted[at];
}

void BM_GoldenRunFrames(benchmark::State& state)
{
    std::vector<double> wall, cpu;
    if (std::string(SKARROW_RUN_DATA).empty())
    {
        state.SkipWithError("the build has no player and run data");
        return;
    }
    for (auto _ : state)
    {
        TempFolder device;
        const std::vector<FrameTime> frames = PlayGoldenRun(device.Path());
        if (frames.size() != size_t(kTicks))
        {
            state.SkipWithError("the golden run did not write one time per tick");
            return;
        }
        double total = 0.0;
        for (const FrameTime& time : frames)
        {
            total += time.cpu;
            wall.push_back(time.wall);
            cpu.push_back(time.cpu);
        }
        state.SetIterationTime(total / 1000.0);
    }
    state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
    state.counters["cpu_max_ms"] = Percentile(cpu, 1.0);
    state.counters["wall_median_ms"] = Percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = Percentile(wall, 0.99);
    state.counters["wall_max_ms"] = Percentile(wall, 1.0);
    state.counters["budget_ms"] = kFrameBudgetMs;
    state.counters["frames"] = double(cpu.size());
}
} // namespace

BENCHMARK(BM_GoldenRunFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
