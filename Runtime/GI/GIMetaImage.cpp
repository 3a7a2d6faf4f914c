/*
 * Turns a rendered meta image into bytes of the solver's size and converts single colour values
 * between gamma and linear. ProcessMetaImage drives the image steps: DilateCharts runs back and
 * forth between two buffers, then DownsampleHalf shrinks the surviving buffer in place. The
 * functions keep no state between calls.
 */
#include "Runtime/GI/GIMetaImage.h"
#include <cmath>
#include <cstring>
#include "Runtime/GI/GIDataStore.h"

// A byte of 128 is 0.502 and gives ((0.502 + 0.055) / 1.055)^2.4, about 0.216. Emission override
// colours can exceed 1 and take the plain power: 2 gives about 4.59.
float GIGammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

float GILinearToGamma(float c)
{
    if (c <= 0.0f)
        return 0.0f;
    if (c <= 0.0031308f)
        return 12.92f * c;
    if (c < 1.0f)
        return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 1.0f / 2.2f);
}

void SwizzleARGBToRGBA(uint8_t* texels, int32_t texelCount)
{
    for (int32_t i = 0; i < texelCount; ++i)
    {
        uint8_t* t = texels + size_t(i) * 4;
        const uint8_t first = t[0];
        t[0] = t[1];
        t[1] = t[2];
        t[2] = t[3];
        t[3] = first;
    }
}

void DilateCharts(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height,
                  const ChartMask* mask)
{
    // A mask of another size cannot share the image's texel index, so it is ignored as a whole and
    // colours then spread across chart borders.
    const bool useMask = mask != nullptr && mask->width == width && mask->height == height &&
                         mask->texels.size() == size_t(width) * size_t(height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t index = size_t(y) * size_t(width) + size_t(x);
            const uint8_t* texel = source + index * 4;
            uint8_t* out = destination + index * 4;
            if (texel[3] != 0)
            {
                std::memcpy(out, texel, 4);
                continue;
            }
            const uint32_t chart = useMask ? mask->texels[index] : 0;
            // With a = A / 255, R = 255 x sum(R / 255 x a) / sum(a) is sum(R x A) / sum(A) and
            // A = 255 x sum(a) / n is sum(A) / n: both are computed exactly in integers and then
            // truncated, so that one neighbour gives its own colour unchanged.
            uint32_t sum[3] = {0, 0, 0}, alphaSum = 0;
            uint32_t covered = 0;
            // Neighbours are read from source, not destination, so one pass grows a chart by one
            // texel. Two covered neighbours with R 200, A 255 and R 100, A 85 give R = 59500 / 340
            // = 175 and A = 340 / 2 = 170.
            for (int32_t ny = y - 1; ny <= y + 1; ++ny)
                for (int32_t nx = x - 1; nx <= x + 1; ++nx)
                {
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const size_t neighbour = size_t(ny) * size_t(width) + size_t(nx);
                    if (useMask && mask->texels[neighbour] != chart)
                        continue;
                    const uint8_t* n = source + neighbour * 4;
                    if (n[3] == 0)
                        continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += uint32_t(n[c]) * n[3];
                    alphaSum += n[3];
                    ++covered;
                }
            // This also keeps alphaSum from being zero in the division below, since a covered
            // neighbour adds at least 1.
            if (covered == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(sum[c] / alphaSum);
            out[3] = uint8_t(alphaSum / covered);
        }
}

void DownsampleHalf(uint8_t* texels, int32_t width, int32_t height)
{
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    for (int32_t y = 0; y < halfHeight; ++y)
        for (int32_t x = 0; x < halfWidth; ++x)
        {
            const uint8_t* a = texels + (size_t(2 * y) * size_t(width) + size_t(2 * x)) * 4;
            const uint8_t* b = a + 4;
            const uint8_t* c = a + size_t(width) * 4;
            const uint8_t* d = c + 4;
            uint8_t result[4];
            for (int ch = 0; ch < 4; ++ch)
                result[ch] = uint8_t((uint32_t(a[ch]) + b[ch] + c[ch] + d[ch]) >> 2);
            // Writing in place works because the output index y * halfWidth + x does not pass the
            // start of its own block, and the blocks still to be read lie further on.
            std::memcpy(texels + (size_t(y) * size_t(halfWidth) + size_t(x)) * 4, result, 4);
        }
}

std::vector<uint8_t> ProcessMetaImage(const uint8_t* image, int32_t width, int32_t height, int32_t downsamples,
                                      int32_t passes, const ChartMask* mask)
{
    const size_t bytes = size_t(width) * size_t(height) * 4;
    std::vector<uint8_t> current(image, image + bytes), other(bytes, 0);
    // Dilation must precede the halving, which averages uncovered texels too: one covered texel of
    // 200 beside three of 0 would drop to 50.
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        DilateCharts(current.data(), other.data(), width, height, mask);
        current.swap(other);
    }
    for (int32_t step = 0; step < downsamples; ++step)
    {
        DownsampleHalf(current.data(), width, height);
        width /= 2;
        height /= 2;
    }
    current.resize(size_t(width) * size_t(height) * 4);
    return current;
}
