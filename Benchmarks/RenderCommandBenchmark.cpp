// The threaded render device client against direct calls on the device, in the same run: a
// million small state calls (viewport, scissor, a world matrix now and then) sent through the
// client's command stream to a null device on the render thread, until the render thread has
// replayed them all, against the same calls made on the null device itself; and render surfaces
// made and destroyed through the client against the same on the device.
#include <benchmark/benchmark.h>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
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
BENCHMARK(DirectSurfaces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SurfacesThroughThreadedClient)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
