/*
 * Packs a linear colour into three bytes plus a shared multiplier byte, and unpacks it again.
 */
#include "Platform/GIKit/GpuTexture.h"
#include <algorithm>
#include <cmath>

namespace gikit
{
void EncodeRGBM(const float rgb[3], uint8_t texel[4])
{
    float c[3];
    // NaN and infinities count as 0.
    for (int i = 0; i < 3; ++i)
        c[i] = std::clamp(std::isfinite(rgb[i]) ? rgb[i] : 0.0f, 0.0f, kRGBMRange) / kRGBMRange;
    const float largest = std::max({c[0], c[1], c[2]});
    if (largest <= 0.0f)
    {
        texel[0] = texel[1] = texel[2] = texel[3] = 0;
        return;
    }
    // The smallest multiplier that holds the largest component, so the colour keeps the most bits.
    const int m = std::clamp(int(std::ceil(largest * 255.0f)), 1, 255);
    // Red of 1.0 gives c = 0.2, m = 51 and scale = 1275, so the texel is 255, 0, 0, 51, which
    // decodes to 1.0.
    const float scale = 255.0f / (float(m) / 255.0f);
    for (int i = 0; i < 3; ++i)
        texel[i] = uint8_t(std::clamp(int(std::lround(c[i] * scale)), 0, 255));
    texel[3] = uint8_t(m);
}

void DecodeRGBM(const uint8_t texel[4], float rgb[3])
{
    const float m = float(texel[3]) / 255.0f * kRGBMRange;
    for (int i = 0; i < 3; ++i)
        rgb[i] = float(texel[i]) / 255.0f * m;
}
} // namespace gikit
