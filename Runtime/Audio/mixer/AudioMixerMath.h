#pragma once
// The mixer's fast base-2 functions (single precision) and the transition curve built on them.
//   log2(u) ≈ (E - 127) + 1.4379071 m - 0.6322882 m² + 0.1943811 m³  (E the biased exponent field,
//             m the mantissa as a value in [0, 1))
//   2^v     ≈ 2^⌊v⌋ × (1 + 0.6822701 f + 0.3177299 f²), f = v - ⌊v⌋, v clamped below at -127
#include <cmath>
#include <cstdint>
#include <cstring>

inline float AudioMixerFastLog2(float u)
{
    uint32_t bits;
    std::memcpy(&bits, &u, sizeof(bits));
    const int32_t exponent = int32_t((bits >> 23) & 0xFFu) - 127;
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | (127u << 23);
    float one;
    std::memcpy(&one, &mantissaBits, sizeof(one));
    const float m = one - 1.0f;
    return float(exponent) + m * (1.4379071f + m * (-0.6322882f + m * 0.1943811f));
}

inline float AudioMixerFastExp2(float v)
{
    if (!(v >= -127.0f))
        v = -127.0f;
    if (v > 127.0f)
        v = 127.0f;
    const float whole = std::floor(v);
    const float f = v - whole;
    const uint32_t bits = uint32_t(int32_t(whole) + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    return scale * (1.0f + f * (0.6822701f + f * 0.3177299f));
}

// 1 - (1 - x)^(1 / y) through the fast functions; 1 when y ≤ 0.
inline float TransitionCurve(float x, float y)
{
    if (y <= 0.0f)
        return 1.0f;
    return 1.0f - AudioMixerFastExp2(AudioMixerFastLog2(1.0f - x) / y);
}
