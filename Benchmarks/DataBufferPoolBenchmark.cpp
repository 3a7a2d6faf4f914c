// Dynamic vertex data on the OpenGL ES device against raw OpenGL ES orphaning, in the same run, on
// Mesa: 64 MiB of vertex data per frame, written in chunks (the argument: chunk size in KiB), each
// chunk read by one draw. The engine side leases a buffer per chunk from the data buffer pool,
// uploads into it, stamps its use and hands it back, and advances the pool once per frame (as the
// draw buffers and the device's frame end do); the peer re-specifies one GL buffer per chunk with
// glBufferData(size, null) and fills it with glBufferSubData, as a renderer without a pool does.
// Both sides run a few frames before timing, flush once per frame and finish when the run ends.
#include <benchmark/benchmark.h>
#include "Benchmarks/GLESBenchmarkSupport.h"
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/Memory.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int64_t kFrameBytes = int64_t(64) << 20;
// Frames run before timing, so that the pool holds the buffers of the frames in flight.
constexpr int kWarmUpFrames = 12;

struct Stream
{
    GfxDeviceGLES* device = nullptr;
    GLuint program = 0;
    std::vector<uint8_t> vertices;
};

bool Open(Stream& stream, benchmark::State& state)
{
    stream.device = StartBenchmarkDeviceGLES(state);
    if (stream.device == nullptr)
        return false;
    const GLEntryPointsGLES& gl = stream.device->Dispatch().gl;
    const char* vertex = "#version 300 es\nlayout(location = 0) in vec4 p;\nvoid main() { gl_Position = p; "
                         "gl_PointSize = 1.0; }\n";
    const char* fragment =
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    stream.program = LinkBenchmarkProgramGLES(gl, vertex, fragment);
    stream.device->InvalidateState();
    stream.device->Dispatch().UseProgram(stream.program, false);
    stream.vertices.assign(size_t(state.range(0)) << 10, 0);
    for (size_t i = 0; i < stream.vertices.size(); ++i)
        stream.vertices[i] = uint8_t(i * 31);
    return true;
}

void Close(Stream& stream)
{
    stream.device->Dispatch().gl.glFinish();
    stream.device->Dispatch().UseProgram(0, false);
    stream.device->Dispatch().gl.glDeleteProgram(stream.program);
    SK_DELETE(stream.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

// One point read from the start of the bound array buffer.
void DrawFrom(GLDispatchGLES& dispatch, GLuint buffer)
{
    dispatch.VertexAttribPointer(0, buffer, 4, GL_UNSIGNED_BYTE, true, false, 4, 0);
    dispatch.DrawArrays(5, 0, 1, 1);
}

void ThroughBufferPool(benchmark::State& state)
{
    Stream stream;
    if (!Open(stream, state))
        return;
    GLDispatchGLES& dispatch = stream.device->Dispatch();
    DataBufferPoolGLES& pool = GetDataBufferPoolGLES();
    const int32_t chunk = int32_t(stream.vertices.size());
    auto frame = [&]()
    {
        for (int64_t written = 0; written < kFrameBytes; written += chunk)
        {
            DataBufferGLES* buffer = pool.Acquire(chunk, kGLBufferUsageDynamicVertex, false);
            buffer->Upload(0, chunk, stream.vertices.data());
            DrawFrom(dispatch, buffer->Name());
            buffer->StampUse();
            buffer->Release();
        }
        pool.AdvanceFrame();
        dispatch.Submit(0);
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
    state.counters["pending"] = double(pool.PendingCount());
    state.counters["free"] = double(pool.FreeCount(kGLBufferUsageDynamicVertex));
    state.counters["fences"] = double(pool.FenceCount());
    Close(stream);
}

void RawOrphaning(benchmark::State& state)
{
    Stream stream;
    if (!Open(stream, state))
        return;
    GLDispatchGLES& dispatch = stream.device->Dispatch();
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLsizeiptr chunk = GLsizeiptr(stream.vertices.size());
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    auto frame = [&]()
    {
        for (int64_t written = 0; written < kFrameBytes; written += chunk)
        {
            dispatch.BindBuffer(buffer, kGLBufferArray);
            gl.glBufferData(GL_ARRAY_BUFFER, chunk, nullptr, GL_DYNAMIC_DRAW);
            gl.glBufferSubData(GL_ARRAY_BUFFER, 0, chunk, stream.vertices.data());
            DrawFrom(dispatch, buffer);
        }
        dispatch.Submit(0);
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
    dispatch.ForgetBuffer(buffer);
    gl.glDeleteBuffers(1, &buffer);
    Close(stream);
}
} // namespace

// Chunks of 256 KiB, 1 MiB and the whole 64 MiB.
BENCHMARK(ThroughBufferPool)->Arg(256)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(RawOrphaning)->Arg(256)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
