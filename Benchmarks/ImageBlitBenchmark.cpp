// The image blitter against pixman, and the filtered resampler against stb_image_resize, in the
// same run, on 4096 x 4096 images of 8-bit RGBA (gradients with noise):
// - conversion of RGBA32 to BGRA32 (a byte reorder) and to RGB565, pixman compositing with the SRC
//   operator between the same layouts (a8b8g8r8 to a8r8g8b8 and r5g6b5);
// - scaling to 3000 x 3000, point and bilinear, pixman with a scale transform and the nearest or
//   bilinear filter;
// - filtered resizing to 2048 x 2048 (Mitchell) and to 5000 x 5000 (cubic B-spline), linear and
//   sRGB, stb_image_resize with the same filters, edge clamp and colour space.
// Every side writes into a destination made once; the resampler takes its working block from the
// engine's temporary allocator, stb_image_resize and pixman from malloc.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <stb/stb_image_resize.h>
#include <cstdint>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageResampler.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
constexpr int32_t kSide = 4096;

// One picture of 4096 x 4096 x 4 bytes, 64 MiB, made at the first call and shared by all the
// benchmarks, which must leave it unchanged.
const Image& Source()
{
    static Image image(kSide, kSide, kTexFormatRGBA32);
    // The initializer of a static runs once, so later calls skip the fill. The lambda needs no
    // capture because the image is static too.
    static const bool filled = []
    {
        uint32_t seed = 7;
        for (int32_t y = 0; y < kSide; ++y)
        {
            uint8_t* row = image.GetRowPtr(y);
            for (int32_t x = 0; x < kSide; ++x)
            {
                // A linear congruential step that wraps at 32 bits. The fixed seed gives the same
                // picture in every run, and the noise comes from the top byte because the low bits
                // of such a generator repeat after short periods.
                seed = seed * 1664525u + 1013904223u;
                const uint8_t noise = uint8_t((seed >> 24) & 31);
                // The sum may wrap: at x = 4095 with noise 31 it is 255 + 31 = 286, stored as 30.
                // Blue below peaks at 8190 / 32 = 255 and does not wrap.
                row[x * 4 + 0] = uint8_t(x / 16 + noise);
                row[x * 4 + 1] = uint8_t(y / 16 + noise);
                row[x * 4 + 2] = uint8_t((x + y) / 32);
                // Alpha stays between 224 and 255.
                row[x * 4 + 3] = uint8_t(255 - noise);
            }
        }
        return true;
    }();
    (void)filled;
    return image;
}

// Callers pass the destination's pixels. Bytes are counted at four a pixel whatever the format, so
// an RGB565 result counts as if it were 32-bit and the rates of all the cases share one scale.
void CountPixels(benchmark::State& state, int64_t pixels)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * pixels * 4);
}

// ---- Conversion and scaling

// The blitter from the source into a destination of the given size and format.
void BM_Blitter(benchmark::State& state, int32_t side, int32_t format, BlitMode mode)
{
    Image destination(side, side, format);
    for (auto _ : state)
    {
        BlitImageData(Source(), destination, mode);
        benchmark::DoNotOptimize(destination.GetImageData());
    }
    CountPixels(state, int64_t(side) * side);
}

// Wraps the shared pixels without copying them; the caller must unref the result, which frees the
// wrapper and not the pixels. Each call makes a new wrapper, so the transform and filter set by
// BM_PixmanScale do not reach the conversions. Pixman names channels from the high bits of a
// 32-bit word, so a8b8g8r8 is R, G, B, A in memory on a little-endian machine.
pixman_image_t* WrapSource()
{
    const Image& source = Source();
    return pixman_image_create_bits(PIXMAN_a8b8g8r8, kSide, kSide,
                                    reinterpret_cast<uint32_t*>(source.GetImageData()), source.GetRowBytes());
}

void BM_PixmanConvert(benchmark::State& state, pixman_format_code_t format, int32_t bytesPerPixel)
{
    // Pixman wants rows that are a multiple of four bytes. At two bytes a pixel the row is 8192
    // already; a side of 3 would give 6, rounded up to 8.
    const int32_t stride = (kSide * bytesPerPixel + 3) & ~3;
    // The stride is in bytes and the vector holds 32-bit words, hence the division by 4.
    std::vector<uint32_t> pixels(size_t(stride) * kSide / 4);
    pixman_image_t* source = WrapSource();
    pixman_image_t* destination = pixman_image_create_bits(format, kSide, kSide, pixels.data(), stride);
    for (auto _ : state)
    {
        // SRC replaces the destination instead of blending with it, so the result does not depend
        // on what the last iteration left there.
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(pixels.data());
    }
    pixman_image_unref(destination);
    pixman_image_unref(source);
    CountPixels(state, int64_t(kSide) * kSide);
}

constexpr int32_t kScaledSide = 3000;

void BM_PixmanScale(benchmark::State& state, pixman_filter_t filter)
{
    std::vector<uint32_t> pixels(size_t(kScaledSide) * kScaledSide);
    pixman_image_t* source = WrapSource();
    pixman_image_t* destination =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, kScaledSide, kScaledSide, pixels.data(), kScaledSide * 4);
    pixman_transform_t transform;
    // The transform maps destination coordinates to source coordinates, so the factor is source
    // over destination: 4096 / 3000 = 1.3653, or 89478 in 16.16 fixed point. The inverse would
    // enlarge the picture instead.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(kSide) / kScaledSide),
                                pixman_double_to_fixed(double(kSide) / kScaledSide));
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, filter, nullptr, 0);
    // Samples beyond the border take the nearest edge pixel; pixman's default would treat them as
    // transparent.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kScaledSide,
                                 kScaledSide);
        benchmark::DoNotOptimize(pixels.data());
    }
    pixman_image_unref(destination);
    pixman_image_unref(source);
    CountPixels(state, int64_t(kScaledSide) * kScaledSide);
}

// ---- Filtered resizing

void BM_ResamplerResize(benchmark::State& state, int32_t side, int32_t filter, int32_t colorSpace)
{
    std::vector<uint8_t> destination(size_t(side) * side * 4);
    const Image& source = Source();
    for (auto _ : state)
    {
        // These arguments mirror the call in BM_StbResize, so a change to the alpha, edge or
        // filter settings belongs in both. Filter and edge mode are given twice here and once
        // there.
        if (!ResizeImageFiltered(source.GetImageData(), kSide, kSide, 0, destination.data(), side, side, 0,
                                 kResampleUInt8, 4, 3, kResamplePremultipliedAlpha, kResampleEdgeClamp,
                                 kResampleEdgeClamp, filter, filter, colorSpace, GetTempResampleAllocator()))
        {
            state.SkipWithError("ResizeImageFiltered failed");
            return;
        }
        benchmark::DoNotOptimize(destination.data());
    }
    CountPixels(state, int64_t(side) * side);
}

void BM_StbResize(benchmark::State& state, int32_t side, stbir_filter filter, stbir_colorspace colorSpace)
{
    std::vector<uint8_t> destination(size_t(side) * side * 4);
    const Image& source = Source();
    for (auto _ : state)
    {
        // A stride of 0 means packed rows, here 4096 x 4 = 16384 bytes in the source. Four
        // channels with alpha at index 3 follow, and the flag makes stb skip weighting the colours
        // by alpha.
        if (!stbir_resize_uint8_generic(source.GetImageData(), kSide, kSide, 0, destination.data(), side,
                                        side, 0, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP,
                                        filter, colorSpace, nullptr))
        {
            state.SkipWithError("stbir_resize_uint8_generic failed");
            return;
        }
        benchmark::DoNotOptimize(destination.data());
    }
    CountPixels(state, int64_t(side) * side);
}
} // namespace

// Each engine case is registered next to its peer with matching settings; the two lines of a pair
// have to change together.
BENCHMARK_CAPTURE(BM_Blitter, Convert_RGBA32_to_BGRA32, kSide, kTexFormatBGRA32, kBlitCopy)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixmanConvert, Convert_RGBA32_to_BGRA32, PIXMAN_a8r8g8b8, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Blitter, Convert_RGBA32_to_RGB565, kSide, kTexFormatRGB565, kBlitCopy)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixmanConvert, Convert_RGBA32_to_RGB565, PIXMAN_r5g6b5, 2)
    ->Unit(benchmark::kMillisecond);

// The destination keeps the source's format, as on pixman's side, so the scaling pairs include no
// conversion to another layout.
BENCHMARK_CAPTURE(BM_Blitter, Point_to_3000, kScaledSide, kTexFormatRGBA32, kBlitPoint)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixmanScale, Nearest_to_3000, PIXMAN_FILTER_NEAREST)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Blitter, Bilinear_to_3000, kScaledSide, kTexFormatRGBA32, kBlitBilinear)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixmanScale, Bilinear_to_3000, PIXMAN_FILTER_BILINEAR)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_ResamplerResize, Mitchell_to_2048_linear, 2048, kFilterMitchell, kResampleLinear)
    ->Unit(benchmark::kMillisecond);
// When shrinking, the filter is stretched over the source: Mitchell reaches two destination pixels
// each way, which at half size is four source pixels, about eight per axis.
BENCHMARK_CAPTURE(BM_StbResize, Mitchell_to_2048_linear, 2048, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResamplerResize, Mitchell_to_2048_sRGB, 2048, kFilterMitchell, kResampleSRGB)
    ->Unit(benchmark::kMillisecond);
// In sRGB the colours are turned linear before filtering and encoded again afterwards, work the
// linear pair does not have.
BENCHMARK_CAPTURE(BM_StbResize, Mitchell_to_2048_sRGB, 2048, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_SRGB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResamplerResize, CubicBSpline_to_5000_linear, 5000, kFilterCubicBSpline, kResampleLinear)
    ->Unit(benchmark::kMillisecond);
// When enlarging, the filter is not stretched, so the cubic takes about four source pixels per
// axis. The result is 25 million pixels, 100 million bytes.
BENCHMARK_CAPTURE(BM_StbResize, CubicBSpline_to_5000_linear, 5000, STBIR_FILTER_CUBICBSPLINE,
                  STBIR_COLORSPACE_LINEAR)
    ->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN()
