// PNG decoding through LoadImage (libpng, into an ARGB32 texture image, bottom row first) against
// libspng decoding the same file into an RGBA8 buffer, in the same run. The file is a 2048 x 2048
// RGBA picture (gradients with noise) written by the engine's own encoder. Both sides ignore CRC
// errors, as LoadImage does, and both reuse their destination memory between iterations.
#include <benchmark/benchmark.h>
#include <spng.h>
#include <cstdint>
#include <vector>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int32_t kSide = 2048;

const dynamic_array<uint8_t>& TestPNG()
{
    static dynamic_array<uint8_t> bytes = []
    {
        Image image(kSide, kSide, kTexFormatRGBA32);
        uint32_t seed = 1;
        for (int32_t y = 0; y < kSide; ++y)
        {
            uint8_t* row = image.GetRowPtr(y);
            for (int32_t x = 0; x < kSide; ++x)
            {
                seed = seed * 1664525u + 1013904223u;
                const uint8_t noise = uint8_t((seed >> 24) & 15);
                row[x * 4 + 0] = uint8_t(x / 8 + noise);
                row[x * 4 + 1] = uint8_t(y / 8 + noise);
                row[x * 4 + 2] = uint8_t((x + y) / 16);
                row[x * 4 + 3] = uint8_t(255 - noise);
            }
        }
        dynamic_array<uint8_t> png;
        EncodeImageToPNG(image, png);
        return png;
    }();
    return bytes;
}

void BM_LoadImagePNG(benchmark::State& state)
{
    const dynamic_array<uint8_t>& png = TestPNG();
    ImageLoadTargetImage target;
    for (auto _ : state)
    {
        if (!LoadImage(target, png.data(), png.size()))
        {
            state.SkipWithError("LoadImage failed");
            return;
        }
        benchmark::DoNotOptimize(target.GetImage().GetImageData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["file_bytes"] = double(png.size());
}
BENCHMARK(BM_LoadImagePNG)->Unit(benchmark::kMillisecond);

void BM_LibspngPNG(benchmark::State& state)
{
    const dynamic_array<uint8_t>& png = TestPNG();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        spng_ctx* context = spng_ctx_new(0);
        spng_set_crc_action(context, SPNG_CRC_USE, SPNG_CRC_USE);
        spng_set_png_buffer(context, png.data(), png.size());
        const int result = spng_decode_image(context, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, 0);
        spng_ctx_free(context);
        if (result != 0)
        {
            state.SkipWithError(spng_strerror(result));
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_LibspngPNG)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN()
