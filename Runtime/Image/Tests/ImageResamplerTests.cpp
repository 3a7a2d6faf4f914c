/*
 * Checks the filtered image resize against independently placed weights, and its byte codecs
 * against known values and the sRGB formula. Resize wraps the float path with fixed edge and alpha
 * settings. AxisMatrix rebuilds one axis as a dense, slow matrix, and the first test combines two
 * of them to predict each output value. It takes kernel and support from the code under test, so
 * it proves placement, normalising and edge folding, not the shape of a kernel. Other tests use
 * inputs whose results follow by hand: a single peak, a hard edge, a flat image. CountingAllocator
 * serves the last test, which watches when memory is taken and returned.
 */
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Image/ImageResampler.h"
#include "Runtime/Image/Internal/ResamplerCodecs.h"

namespace
{
// An allocator that counts its calls and can be told to fail.
struct CountingAllocator
{
    // Counts attempts, failed ones included, so a call that stops at a null block still shows
    // here.
    int allocations = 0;
    // Counts calls with a null block too, so releasing after a failed allocation would show.
    int releases = 0;
    size_t lastSize = 0;
    bool fail = false;
    // The lambdas capture nothing and reach the counters through the context pointer, which is
    // this object. It must therefore outlive every resize that is given the result.
    ResampleAllocator Get()
    {
        return {[](size_t size, void* context) -> void*
                {
                    auto* self = static_cast<CountingAllocator*>(context);
                    ++self->allocations;
                    self->lastSize = size;
                    // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes
                    // become 35 / 16 * 16 = 32, while lastSize keeps the size asked for.
                    return self->fail ? nullptr : std::aligned_alloc(16, (size + 15) / 16 * 16);
                },
                [](void* block, void* context)
                {
                    ++static_cast<CountingAllocator*>(context)->releases;
                    std::free(block);
                },
                this};
    }
};

// Both vectors are tightly packed, which the two row strides of 0 stand for. The source must hold
// sw x sh x channels floats; nothing here checks that.
bool Resize(const std::vector<float>& source, int32_t sw, int32_t sh, std::vector<float>& destination,
            int32_t dw, int32_t dh, int32_t channels, int32_t filterH, int32_t filterV,
            int32_t colorSpace = kResampleLinear, int32_t alphaIndex = -1)
{
    // The fill value lies far outside the range of the test data, so a sample that the resize
    // leaves unwritten fails its comparison.
    destination.assign(size_t(dw) * size_t(dh) * size_t(channels), -99.0f);
    return ResizeImageFiltered(source.data(), sw, sh, 0, destination.data(), dw, dh, 0, kResampleFloat,
                               channels, alphaIndex, kResamplePremultipliedAlpha, kResampleEdgeClamp,
                               kResampleEdgeClamp, filterH, filterV, colorSpace, GetTempResampleAllocator());
}

// The resize of one axis as a dense matrix (destination x source), built from the weight rules
// directly: every weight a contributor gives, indices outside the image folded onto the edge.
std::vector<double> AxisMatrix(int32_t filter, int32_t sourceSize, int32_t destinationSize)
{
    // Destination pixels per source pixel. Above 1 the weights are gathered for each destination
    // pixel; at 1 or below each source pixel is spread over the destination, so an unchanged size
    // takes the second way.
    const float s = float(destinationSize) / float(sourceSize);
    std::vector<double> m(size_t(destinationSize) * size_t(sourceSize), 0.0);
    auto clampIndex = [&](int32_t i) { return std::min(std::max(i, 0), sourceSize - 1); };
    if (s > 1.0f)
    {
        // The support counts source pixels here, and the radius is measured in destination pixels.
        const float radius = ResampleSupport(filter, 1.0f / s) * s;
        for (int32_t o = 0; o < destinationSize; ++o)
        {
            const float centre = float(o) + 0.5f, c = centre / s;
            // The range holds the source pixels whose centres lie within the radius. With a
            // support of 2 and s = 2, the radius is 4; pixel o = 0 has centre 0.5, so first =
            // floor(-1.25) = -2 and last = floor(1.75) = 1. Pixels -2 and -1 then fold onto pixel
            // 0.
            const int32_t first = int32_t(std::floor((centre - radius) / s + 0.5f));
            const int32_t last = int32_t(std::floor((centre + radius) / s - 0.5f));
            double sum = 0.0;
            for (int32_t i = first; i <= last; ++i)
                sum += ResampleKernel(filter, c - (float(i) + 0.5f), 1.0f / s);
            // Adding instead of assigning matters, as several indices can fold onto one edge
            // pixel. Dividing by the sum makes each row total 1, which keeps flat images flat.
            for (int32_t i = first; i <= last; ++i)
                m[size_t(o) * size_t(sourceSize) + size_t(clampIndex(i))] +=
                    ResampleKernel(filter, c - (float(i) + 0.5f), 1.0f / s) / sum;
        }
        return m;
    }
    const int32_t footprint = int32_t(std::ceil(2.0f * ResampleSupport(filter, s) / s));
    // Pixels this far outside the image still reach the destination, so they get columns of their
    // own until the end. A support of 2 with s = 1/2 gives a footprint of 8 source pixels and a
    // margin of 4.
    const int32_t margin = footprint / 2;
    const float radius = ResampleSupport(filter, s) / s;
    std::vector<double> raw(size_t(destinationSize) * size_t(sourceSize + 2 * margin), 0.0);
    const size_t columns = size_t(sourceSize + 2 * margin);
    for (int32_t n = -margin; n < sourceSize + margin; ++n)
    {
        const float centre = float(n) + 0.5f, c = centre * s;
        // The ranges run the other way here: the destination pixels that source pixel n reaches.
        // With a support of 2 and s = 1/2, the radius is 4; n = 3 has its centre at 3.5, or 1.75
        // in the destination, and reaches floor(0.25) = 0 to floor(3.25) = 3.
        const int32_t first = int32_t(std::floor((centre - radius) * s + 0.5f));
        const int32_t last = int32_t(std::floor((centre + radius) * s - 0.5f));
        for (int32_t o = first; o <= last; ++o)
            if (o >= 0 && o < destinationSize)
                raw[size_t(o) * columns + size_t(n + margin)] =
                    ResampleKernel(filter, (float(o) + 0.5f) - c, s) * s;
    }
    for (int32_t o = 0; o < destinationSize; ++o)
    {
        // A row can only be normalised once every source pixel has been spread, hence the separate
        // pass. The sum includes the margin columns, and the factor s in each weight cancels out
        // in the division.
        double sum = 0.0;
        for (size_t j = 0; j < columns; ++j)
            sum += raw[size_t(o) * columns + j];
        for (int32_t n = -margin; n < sourceSize + margin; ++n)
            m[size_t(o) * size_t(sourceSize) + size_t(clampIndex(n))] +=
                raw[size_t(o) * columns + size_t(n + margin)] / sum;
    }
    return m;
}

TEST(ImageResampler, FloatResizesMatchTheSeparableWeightsOfEveryFilter)
{
    struct Case
    {
        int32_t sw, sh, dw, dh, channels;
    };
    // The sizes mix growing, shrinking and keeping, also differently per axis: 12x3 to 4x9 shrinks
    // the width and grows the height. A source width of 1 makes all horizontal indices fold onto
    // one pixel.
    const Case cases[] = {{7, 5, 17, 11, 1}, {17, 11, 5, 4, 2}, {9, 9, 9, 9, 3}, {12, 3, 4, 9, 4},
                          {5, 13, 8, 2, 5},  {16, 16, 3, 3, 4}, {1, 6, 4, 1, 3}, {31, 2, 30, 7, 1}};
    std::mt19937 random(21);
    // Values below 0 and above 1 make sure that float results are not clamped.
    std::uniform_real_distribution<float> values(-1.0f, 2.0f);
    for (int32_t filter = kFilterBox; filter <= kFilterMitchellPositive; ++filter)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "filter " << filter << ", " << c.sw << "x" << c.sh << " to "
                                            << c.dw << "x" << c.dh << ", " << c.channels << " channels");
            std::vector<float> source(size_t(c.sw) * size_t(c.sh) * size_t(c.channels));
            for (float& v : source)
                v = values(random);
            std::vector<float> result;
            ASSERT_TRUE(Resize(source, c.sw, c.sh, result, c.dw, c.dh, c.channels, filter, filter));
            const std::vector<double> h = AxisMatrix(filter, c.sw, c.dw), v = AxisMatrix(filter, c.sh, c.dh);
            for (int32_t y = 0; y < c.dh; ++y)
                for (int32_t x = 0; x < c.dw; ++x)
                    for (int32_t ch = 0; ch < c.channels; ++ch)
                    {
                        double expected = 0.0;
                        // The filter is separable, so a source pixel's weight is its row weight
                        // times its column weight. The full double sum is slow but independent of
                        // the order in which the resize handles the axes.
                        for (int32_t j = 0; j < c.sh; ++j)
                            for (int32_t i = 0; i < c.sw; ++i)
                                expected +=
                                    v[size_t(y) * size_t(c.sh) + size_t(j)] *
                                    h[size_t(x) * size_t(c.sw) + size_t(i)] *
                                    source[(size_t(j) * size_t(c.sw) + size_t(i)) * size_t(c.channels) +
                                           size_t(ch)];
                        ASSERT_NEAR(
                            result[(size_t(y) * size_t(c.dw) + size_t(x)) * size_t(c.channels) + size_t(ch)],
                            expected, 2e-5)
                            << "pixel " << x << ", " << y << ", channel " << ch;
                    }
        }
}

TEST(ImageResampler, KeepingTheSizeWithTheCubicBSplineSpreadsOnePixelOverItsNeighbours)
{
    std::vector<float> result;
    ASSERT_TRUE(Resize({0, 0, 1, 0, 0}, 5, 1, result, 5, 1, 1, kFilterCubicBSpline, kFilterCubicBSpline));
    // The cubic B-spline is 4/6 at its centre, 1/6 one pixel away and 0 two pixels away.
    const float expected[5] = {0.0f, 1.0f / 6.0f, 4.0f / 6.0f, 1.0f / 6.0f, 0.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(result[size_t(i)], expected[i], 1e-6f) << i;
    // The edge pixel repeats: (e + 4e + n) / 6.
    ASSERT_TRUE(Resize({1, 0, 0}, 3, 1, result, 3, 1, 1, kFilterCubicBSpline, kFilterCubicBSpline));
    EXPECT_NEAR(result[0], 5.0f / 6.0f, 1e-6f);

    const uint8_t peak[5] = {0, 0, 255, 0, 0};
    uint8_t out[10] = {};
    ASSERT_TRUE(ResizeImageFiltered(peak, 5, 1, 0, out, 5, 2, 0, kResampleUInt8, 1, -1, 0, kResampleEdgeClamp,
                                    kResampleEdgeClamp, kFilterCubicBSpline, kFilterCubicBSpline,
                                    kResampleLinear, GetTempResampleAllocator()));
    // 255 / 6 = 42.5 rounds up to 43, and 255 x 4 / 6 = 170. Both output rows match because the
    // only source row is also its own neighbour above and below.
    const uint8_t expectedBytes[5] = {0, 43, 170, 43, 0};
    EXPECT_EQ(0, std::memcmp(out, expectedBytes, 5));
    EXPECT_EQ(0, std::memcmp(out + 5, expectedBytes, 5));
}

TEST(ImageResampler, ThePositiveMitchellFilterNeverOvershootsWhereMitchellDoes)
{
    // A hard edge shrunk by several factors.
    for (int32_t destination : {3, 5, 7, 11})
    {
        // The step sits at 12 of 24 pixels. For an odd destination size it lands on the centre of
        // the middle pixel, 1.5 for a size of 3, so the neighbouring pixels see it through
        // Mitchell's negative lobes.
        std::vector<float> edge(24);
        for (size_t i = 12; i < edge.size(); ++i)
            edge[i] = 1.0f;
        std::vector<float> positive, mitchell;
        ASSERT_TRUE(Resize(edge, 24, 1, positive, destination, 1, 1, kFilterMitchellPositive, kFilterBox));
        ASSERT_TRUE(Resize(edge, 24, 1, mitchell, destination, 1, 1, kFilterMitchell, kFilterBox));
        bool overshoots = false;
        for (int32_t i = 0; i < destination; ++i)
        {
            EXPECT_GE(positive[size_t(i)], 0.0f);
            EXPECT_LE(positive[size_t(i)], 1.0f + 1e-6f);
            // Plain Mitchell must leave the range on the same input; otherwise the bounds checked
            // above would prove nothing about the positive filter.
            overshoots = overshoots || mitchell[size_t(i)] < 0.0f || mitchell[size_t(i)] > 1.0f;
        }
        EXPECT_TRUE(overshoots) << destination;
    }
    for (float x = 0.0f; x < 2.0f; x += 0.01f)
        EXPECT_GE(ResampleKernel(kFilterMitchellPositive, x, 1.0f), 0.0f) << x;
    // 16/18 is Mitchell's own value at 0. Raised by 2/27 and scaled by 27/35 it becomes 26/35,
    // about 0.743.
    EXPECT_NEAR(ResampleKernel(kFilterMitchellPositive, 0.0f, 1.0f), (16.0 / 18.0 + 2.0 / 27.0) * 27.0 / 35.0,
                1e-6);
}

TEST(ImageResampler, ShrinkingToOnePixelWeighsEverySourcePixel)
{
    const std::vector<float> flat(6, 0.25f);
    std::vector<float> result;
    ASSERT_TRUE(Resize(flat, 6, 1, result, 1, 1, 1, kFilterMitchellPositive, kFilterBox));
    EXPECT_NEAR(result[0], 0.25f, 1e-6f);
    for (size_t i = 0; i < 6; ++i)
    {
        std::vector<float> bumped = flat;
        // The weights are normalised, so a raised pixel lifts the result exactly when its own
        // weight is positive. A pixel that the footprint missed would leave the result at 0.25.
        bumped[i] = 1.0f;
        std::vector<float> moved;
        ASSERT_TRUE(Resize(bumped, 6, 1, moved, 1, 1, 1, kFilterMitchellPositive, kFilterBox));
        EXPECT_GT(moved[0], result[0]) << i;
    }
}

TEST(ImageResampler, FlatImagesStayFlatThroughEveryPath)
{
    struct Case
    {
        int32_t sw, sh, dw, dh;
    };
    const Case cases[] = {{8, 8, 3, 5}, {3, 5, 8, 8}, {64, 2, 1, 9}, {2, 64, 9, 1}, {10, 10, 10, 10}};
    // Alpha is channel 1 wherever there are two or more channels, so sRGB runs mix converted
    // colour with linear alpha, also for the unusual counts 5 and 7.
    for (int32_t filter = kFilterBox; filter <= kFilterMitchellPositive; ++filter)
        for (int32_t channels : {1, 2, 3, 4, 5, 7})
            for (int32_t colorSpace : {kResampleLinear, kResampleSRGB})
                for (const Case& c : cases)
                {
                    SCOPED_TRACE(testing::Message() << "filter " << filter << ", channels " << channels
                                                    << ", colour space " << colorSpace << ", " << c.sw << "x"
                                                    << c.sh << " to " << c.dw << "x" << c.dh);
                    std::vector<uint8_t> source(size_t(c.sw) * size_t(c.sh) * size_t(channels));
                    // Each channel gets its own value, from 11 up to 37 x 6 + 11 = 233, so swapped
                    // channels show and no value overflows a byte.
                    for (size_t i = 0; i < source.size(); ++i)
                        source[i] = uint8_t(37 * (i % size_t(channels)) + 11);
                    // Rows of the destination are 3 bytes longer than its pixels.
                    const int32_t stride = c.dw * channels + 3;
                    std::vector<uint8_t> out(size_t(stride) * size_t(c.dh), 0xEE);
                    ASSERT_TRUE(ResizeImageFiltered(
                        source.data(), c.sw, c.sh, 0, out.data(), c.dw, c.dh, stride, kResampleUInt8,
                        channels, channels > 1 ? 1 : -1, kResamplePremultipliedAlpha, kResampleEdgeClamp,
                        kResampleEdgeClamp, filter, filter, colorSpace, GetTempResampleAllocator()));
                    for (int32_t y = 0; y < c.dh; ++y)
                    {
                        for (int32_t i = 0; i < c.dw * channels; ++i)
                        {
                            const int expected = 37 * (i % channels) + 11;
                            ASSERT_NEAR(out[size_t(y) * size_t(stride) + size_t(i)], expected, 1)
                                << y << ", " << i;
                        }
                        // The padding must keep its fill value: a resize that writes whole vectors
                        // past the end of a row would be caught here.
                        for (int32_t i = c.dw * channels; i < stride; ++i)
                            ASSERT_EQ(out[size_t(y) * size_t(stride) + size_t(i)], 0xEE);
                    }
                }
}

TEST(ImageResampler, EightBitEncodingRoundsAndClamps)
{
    // 0.5 x 255 = 127.5, which rounds up.
    EXPECT_EQ(EncodeResampleLinearByte(0.5f), 128);
    EXPECT_EQ(EncodeResampleLinearByte(-0.2f), 0);
    EXPECT_EQ(EncodeResampleLinearByte(1.7f), 255);
    // NaN fails every ordered comparison, so the encoder's clamp has to be arranged to turn it
    // into 0.
    EXPECT_EQ(EncodeResampleLinearByte(std::nanf("")), 0);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(EncodeResampleLinearByte(DecodeResampleByte(uint8_t(c), false)), c);
}

double ExactSRGBCode(float linear)
{
    // The result stays unrounded, so callers can measure how far an encoded byte is from it:
    // 0.0031308 gives about 10.31.
    const double v =
        linear <= 0.0031308f ? linear * 12.92 : 1.055 * std::pow(double(linear), 1.0 / 2.4) - 0.055;
    return v * 255.0;
}

TEST(ImageResampler, SRGBCodesRoundTripAndEncodeToTheNearestCode)
{
    EXPECT_EQ(DecodeResampleByte(255, true), 1.0f);
    EXPECT_EQ(EncodeResampleSRGBByte(1.0f), 255);
    EXPECT_EQ(EncodeResampleSRGBByte(0.0f), 0);
    EXPECT_EQ(EncodeResampleSRGBByte(-3.0f), 0);
    EXPECT_EQ(EncodeResampleSRGBByte(std::nanf("")), 0);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(EncodeResampleSRGBByte(DecodeResampleByte(uint8_t(c), true)), c) << c;
    // Every 97th float from 2^-13 up to 1: never more than one code away, and the nearest code for
    // nearly all of them.
    size_t samples = 0, exact = 0;
    // Bit patterns of positive floats rise with their values, so each power of two gets about
    // 86,480 samples. Below 2^-13 the exact code is under 0.41, so the nearest code there is 0.
    for (uint32_t bits = 0x39000000u; bits < 0x3f800000u; bits += 97)
    {
        const float f = std::bit_cast<float>(bits);
        const double code = ExactSRGBCode(f);
        const int encoded = EncodeResampleSRGBByte(f);
        ASSERT_LE(std::fabs(encoded - code), 1.0) << f;
        ++samples;
        exact += encoded == int(std::lround(code)) ? 1 : 0;
    }
    EXPECT_GT(double(exact) / double(samples), 0.99);
}

TEST(ImageResampler, SRGBFilteringAveragesColourInLinearSpaceAndKeepsAlphaLinear)
{
    // Two pixels (R, A) shrunk to one with the box filter: equal weights of one half.
    const uint8_t source[4] = {0, 0, 200, 200};
    uint8_t out[2] = {};
    ASSERT_TRUE(ResizeImageFiltered(source, 2, 1, 0, out, 1, 1, 0, kResampleUInt8, 2, 1,
                                    kResamplePremultipliedAlpha, kResampleEdgeClamp, kResampleEdgeClamp,
                                    kFilterBox, kFilterBox, kResampleSRGB, GetTempResampleAllocator()));
    // Halving the linear value of 200 gives code 146, whereas averaging the codes would give 100.
    // Weighting the colour by alpha would give 200, so this also shows that premultiplied colour
    // is left unweighted.
    EXPECT_EQ(out[0], int(std::lround(ExactSRGBCode(0.5f * DecodeResampleByte(200, true)))));
    EXPECT_EQ(out[1], 100);
    // The box filter keeps a same-sized image: every code survives the round trip.
    std::vector<uint8_t> codes(256 * 4), copy(256 * 4);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = uint8_t(i / 4);
    ASSERT_TRUE(ResizeImageFiltered(codes.data(), 256, 1, 0, copy.data(), 256, 1, 0, kResampleUInt8, 4, 3,
                                    kResamplePremultipliedAlpha, kResampleEdgeClamp, kResampleEdgeClamp,
                                    kFilterBox, kFilterBox, kResampleSRGB, GetTempResampleAllocator()));
    EXPECT_EQ(copy, codes);
    // Float sRGB data: decode and encode are inverse; the alpha channel is copied.
    std::vector<float> floats = {0.2f, 0.7f, 0.9f, 0.25f}, floatCopy;
    ASSERT_TRUE(Resize(floats, 1, 1, floatCopy, 1, 1, 4, kFilterBox, kFilterBox, kResampleSRGB, 3));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(floatCopy[i], floats[i], 1e-5f) << i;
}

TEST(ImageResampler, RefusedCallsWriteNothingAndReleaseWhatTheyTook)
{
    // Sized for the largest channel count tried, 65: 4 x 4 source pixels and 2 x 4 destination
    // pixels.
    std::vector<uint8_t> source(16 * 65, 1), destination(8 * 65, 0x5A);
    CountingAllocator allocator;
    const ResampleAllocator a = allocator.Get();
    auto call = [&](int32_t channels, int32_t alpha, int32_t filter, int32_t type)
    {
        return ResizeImageFiltered(source.data(), 4, 4, 0, destination.data(), 2, 4, 0, type, channels, alpha,
                                   0, kResampleEdgeClamp, kResampleEdgeClamp, filter, kFilterBox,
                                   kResampleLinear, a);
    };
    EXPECT_FALSE(call(65, -1, kFilterBox, kResampleUInt8));
    // Alpha index 4 is one past the last of four channels.
    EXPECT_FALSE(call(4, 4, kFilterBox, kResampleUInt8));
    EXPECT_FALSE(call(4, 3, 7, kResampleUInt8));
    EXPECT_FALSE(call(4, 3, 0, kResampleUInt8));
    EXPECT_FALSE(call(4, 3, kFilterBox, 1));
    // Bad arguments must be refused before any memory is taken.
    EXPECT_EQ(allocator.allocations, 0);
    allocator.fail = true;
    EXPECT_FALSE(call(4, 3, kFilterBox, kResampleUInt8));
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(destination, std::vector<uint8_t>(destination.size(), 0x5A));
    allocator.fail = false;
    // 64 channels are accepted where 65 were refused.
    EXPECT_TRUE(call(64, -1, kFilterMitchell, kResampleUInt8));
    EXPECT_EQ(allocator.allocations, 2);
    // Two attempts but one release: a successful call takes a single block and gives it back, and
    // the failed attempt released nothing.
    EXPECT_EQ(allocator.releases, 1);
    EXPECT_GT(allocator.lastSize, 0u);
}
} // namespace
