// The threaded render device client against direct calls on the device, in the same run: a
// million small state calls (viewport, scissor, a world matrix now and then) sent through the
// client's command stream to a null device on the render thread, until the render thread has
// replayed them all, against the same calls made on the null device itself; and render surfaces
// made and destroyed through the client against the same on the device. ThreadedAgainstDirect
// runs both ways of the state calls in every iteration, in alternating order, and reports the
// medians of their wall times and of the calling thread's CPU times, the ratios, and the mean time
// per threaded pass the calling thread slept on a full ring.
#include <benchmark/benchmark.h>
#include <time.h>
#include <algorithm>
#include <chrono>
#include <vector>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/Memory.h"
#include "Benchmarks/BenchmarkEngine.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
constexpr int kCommands = 1000000;

void SendCommands(GfxDevice& device)
{
    Matrix4x4f world;
    for (int i = 0; i < kCommands; ++i)
    {
        switch (i & 3)
        {
        case 0:
            device.SetViewport(RectInt{i & 255, 0, 640, 480});
            break;
        case 1:
            device.SetScissorRect(RectInt{0, i & 255, 32, 32});
            break;
        case 2:
            device.DisableScissor();
            break;
        default:
            world[12] = float(i);
            device.SetWorldMatrix(world);
            break;
        }
    }
    device.Finish();
}

void DirectCalls(benchmark::State& state)
{
    NullRenderDevice device;
    for (auto _ : state)
        SendCommands(device);
    state.SetItemsProcessed(state.iterations() * kCommands);
}

void ThroughThreadedClient(benchmark::State& state)
{
    GfxDeviceClient* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u);
    client->AttachRealDevice(SK_NEW(NullRenderDevice, kMemGfxDevice)());
    for (auto _ : state)
        SendCommands(*client);
    state.SetItemsProcessed(state.iterations() * kCommands);
    SK_DELETE(client, kMemGfxDevice);
}

double ThreadCPUSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

void ThreadedAgainstDirect(benchmark::State& state)
{
    NullRenderDevice direct;
    GfxDeviceClient* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u);
    client->AttachRealDevice(SK_NEW(NullRenderDevice, kMemGfxDevice)());
    std::vector<double> wall[2], cpu[2];
    bool directFirst = true;
    for (auto _ : state)
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            const int way = (pass == 0) == directFirst ? 0 : 1;
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCPUSeconds();
            SendCommands(way == 0 ? static_cast<GfxDevice&>(direct) : *client);
            cpu[way].push_back(ThreadCPUSeconds() - cpuStart);
            wall[way].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        }
        directFirst = !directFirst;
    }
    const double directWall = Median(wall[0]), threadedWall = Median(wall[1]);
    const double directCPU = Median(cpu[0]), threadedCPU = Median(cpu[1]);
    state.counters["direct_ms"] = directWall * 1e3;
    state.counters["threaded_ms"] = threadedWall * 1e3;
    state.counters["wall_ratio"] = directWall > 0.0 ? threadedWall / directWall : 0.0;
    state.counters["direct_cpu_ms"] = directCPU * 1e3;
    state.counters["threaded_cpu_ms"] = threadedCPU * 1e3;
    state.counters["cpu_ratio"] = directCPU > 0.0 ? threadedCPU / directCPU : 0.0;
    // Mean time per threaded pass the calling thread slept on a full ring: the render thread was
    // behind by the whole ring.
    const double passes = double(std::max<size_t>(wall[1].size(), 1));
    state.counters["writer_sleep_ms"] = client->GetMainStream().GetWriterWaitingTime() / passes * 1e3;
    SK_DELETE(client, kMemGfxDevice);
}

// The render thread's half alone: the same state calls recorded once as commands, replayed from a
// view of the recording by a worker on the calling thread each iteration.
void ReplayOnTheCallingThread(benchmark::State& state)
{
    CommandRingBuffer stream;
    stream.Create(CommandRingBuffer::kModeGrowable, 0);
    GfxCommandWriter writer(stream);
    Matrix4x4f world;
    for (int i = 0; i < kCommands; ++i)
    {
        switch (i & 3)
        {
        case 0:
            writer.WriteCommand(kGfxCmdSetViewport);
            writer.WriteValue(RectInt{i & 255, 0, 640, 480});
            break;
        case 1:
            writer.WriteCommand(kGfxCmdSetScissorRect);
            writer.WriteValue(RectInt{0, i & 255, 32, 32});
            break;
        case 2:
            writer.WriteCommand(kGfxCmdDisableScissor);
            break;
        default:
            world[12] = float(i);
            writer.WriteCommand(kGfxCmdSetWorldMatrix);
            writer.WriteValue(world);
            break;
        }
    }
    writer.WriteCommand(kGfxCmdQuit);
    NullRenderDevice* device = SK_NEW(NullRenderDevice, kMemGfxDevice)();
    CommandRingBuffer view;
    for (auto _ : state)
    {
        view.CreateReadOnly(stream.GetBuffer(), stream.GetDataSize());
        GfxDeviceWorker worker(view);
        worker.SetRealDevice(device);
        worker.Run();
        worker.SetRealDevice(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
    SK_DELETE(device, kMemGfxDevice);
}

// Render surfaces: the client hands out its own records at once and the render thread makes the
// real surfaces behind them; the same creations and destructions made on the device itself.
constexpr int kSurfaces = 10000;

void MakeSurfaces(GfxDevice& device)
{
    for (int i = 0; i < kSurfaces; ++i)
    {
        RenderSurfaceHandle color = device.CreateRenderColorSurface(11 + i, 256, 128, 1, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle depth =
            device.CreateRenderDepthSurface(0, 256, 128, 1, kTexDim2D, kDepthFormat16, 0);
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
    }
    device.Finish();
}

void DirectSurfaces(benchmark::State& state)
{
    NullRenderDevice device;
    for (auto _ : state)
        MakeSurfaces(device);
    state.SetItemsProcessed(state.iterations() * kSurfaces * 2);
}

void SurfacesThroughThreadedClient(benchmark::State& state)
{
    GfxDeviceClient* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u);
    client->AttachRealDevice(SK_NEW(NullRenderDevice, kMemGfxDevice)());
    for (auto _ : state)
        MakeSurfaces(*client);
    state.SetItemsProcessed(state.iterations() * kSurfaces * 2);
    SK_DELETE(client, kMemGfxDevice);
}

BENCHMARK(DirectCalls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThroughThreadedClient)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReplayOnTheCallingThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThreadedAgainstDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(31);
BENCHMARK(DirectSurfaces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SurfacesThroughThreadedClient)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
