// The player's frames on its own data: the engine started as the headless player starts it (the
// script runtime on the data folder's metadata, then one StartEngine with the data folder, which
// loads the global managers and the first scene), then each iteration is one frame as the
// player's loop runs it (the platform's input step, then RunPlayerFrame) on the 1136 x 640
// pbuffer, rendering through Mesa and waiting for the device to finish the frame; "BatchMode" runs the same
// frames as a batch-mode run does, drawing nothing. The figure to hold is the frame budget of 16.6 ms. Run on
// one core: taskset -c <core>.
//
// The data folder is the one the build writes beside the player ("Player/Data", with the game's
// script metadata); the device folders go to a temporary folder.
#include <benchmark/benchmark.h>
#include <cstdarg>
#include <cstdio>
#include <string>
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SceneLoading/PlayerStartup.h"
#include "TestSupport/TempFolder.h"

void QorvRegisterProgram();

namespace
{
// The game's scripts log every frame: the lines stay off the benchmark's output.
bool SwallowConsole(int, const char*, va_list)
{
    return false;
}

void RunFrames(benchmark::State& state, bool batchmode)
{
    for (auto _ : state)
    {
        RunPlatformInputStep();
        RunPlayerFrame(batchmode);
        // The frame counts once the device has drawn it, as when it is shown or written.
        if (GfxDevice* device = GetGfxDevice(); device != nullptr && !batchmode)
            device->Finish();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlayerFrame(benchmark::State& state)
{
    RunFrames(state, false);
}

void BM_PlayerFrameBatchMode(benchmark::State& state)
{
    RunFrames(state, true);
}
} // namespace

BENCHMARK(BM_PlayerFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerFrameBatchMode)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    static char* arguments[] = {argv[0]};
    TempFolder deviceRoot;
    const std::string managed = std::string(SKARROW_PLAYER_DATA) + "/Managed";
    QorvRegisterProgram();
    if (!InitializeScriptingRuntime(managed.c_str(), managed.c_str(), 1, arguments))
    {
        std::fprintf(stderr, "The script runtime failed to start on %s.\n", managed.c_str());
        return 1;
    }
    EngineStartOptions options;
    options.argc = 1;
    options.argv = arguments;
    options.dataFolder = SKARROW_PLAYER_DATA;
    options.deviceRoot = deviceRoot.Path().c_str();
    bool ok = StartEngine(options);
    if (!ok)
        std::fprintf(stderr, "The engine failed to start on %s.\n", SKARROW_PLAYER_DATA);
    benchmark::Initialize(&argc, argv);
    if (ok && !benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        const ConsoleHook previous = GetConsoleHook();
        SetConsoleHook(&SwallowConsole);
        benchmark::RunSpecifiedBenchmarks();
        SetConsoleHook(previous);
    }
    benchmark::Shutdown();
    if (ok)
        PlayerShutdown(true);
    StopEngine();
    ShutdownScriptingRuntime();
    return ok ? 0 : 1;
}
