// Frame-local render targets on the OpenGL ES device (Mesa), in the same run: each frame takes two
// 1024x768 colour-and-depth render textures (an image effect's ping-pong pair) and gives them back.
// The engine side asks the temporary render-texture pool, which hands the same two textures out
// again every frame and ages them once per frame; the peer makes two render textures, creates
// their surfaces and destroys them each frame, as code without a pool does.
#include <benchmark/benchmark.h>
#include "Benchmarks/GLESBenchmarkSupport.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kDepth24 = 2;
constexpr int kTexturesPerFrame = 2;

struct Device
{
    GfxDeviceGLES* device = nullptr;
    ScopedEngineService<GfxDevice*>* slot = nullptr;
};

bool Open(Device& d, benchmark::State& state)
{
    d.device = StartBenchmarkDeviceGLES(state);
    if (d.device == nullptr)
        return false;
    d.slot = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, d.device);
    SetRealGfxDevice(d.device);
    return true;
}

void Close(Device& d)
{
    d.device->Dispatch().gl.glFinish();
    SetRealGfxDevice(nullptr);
    delete d.slot;
    SK_DELETE(d.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

void ThroughTempBufferPool(benchmark::State& state)
{
    Device d;
    if (!Open(d, state))
        return;
    TempBufferManager pool;
    auto frame = [&]()
    {
        RenderTexture* textures[kTexturesPerFrame];
        for (RenderTexture*& texture : textures)
            texture = pool.GetTempBuffer(kWidth, kHeight, kDepth24, kRTFormatRGBA8);
        for (RenderTexture* texture : textures)
        {
            benchmark::DoNotOptimize(texture->GetColorSurface());
            pool.ReleaseTempBuffer(texture);
        }
        pool.GarbageCollect(TempBufferManager::kMaxFreeAge);
    };
    for (auto _ : state)
        frame();
    state.counters["textures made"] = double(pool.GetFreeCount());
    pool.ReleaseAll();
    Close(d);
}

void CreateAndDestroyEachFrame(benchmark::State& state)
{
    Device d;
    if (!Open(d, state))
        return;
    auto frame = [&]()
    {
        RenderTexture* textures[kTexturesPerFrame];
        for (RenderTexture*& texture : textures)
        {
            texture = static_cast<RenderTexture*>(
                Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            texture->SetWidth(kWidth);
            texture->SetHeight(kHeight);
            texture->SetDepthFormat(kDepth24);
            texture->SetColorFormat(kRTFormatRGBA8);
            texture->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
            texture->Create();
        }
        for (RenderTexture* texture : textures)
        {
            benchmark::DoNotOptimize(texture->GetColorSurface());
            DestroyObjectImmediate(texture);
        }
    };
    for (auto _ : state)
        frame();
    Close(d);
}
} // namespace

BENCHMARK(ThroughTempBufferPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateAndDestroyEachFrame)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
