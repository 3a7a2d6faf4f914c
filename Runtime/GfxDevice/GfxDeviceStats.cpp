/*
 * Keeps per-frame counters beside longer-lived screen figures; ResetFrame and CopyCountersFrom
 * touch only the counters, plus renderTime in the copy.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include <algorithm>
#include <cstring>

void GfxDeviceStats::SetScreenParams(int32_t width, int32_t height, int32_t a, int32_t b, int32_t c,
                                     int32_t samples)
{
    screenWidth = width;
    screenHeight = height;
    if (a >= 0)
        screenBytesA = a;
    if (b >= 0)
        screenBytesB = b;
    if (c >= 0)
        screenBytesC = c;
    if (samples >= 0)
        screenSamples = samples;
    // Only a and c scale with the sample count: 1920 x 1080 with 4 bytes each and 4 samples gives
    // 2073600 x (4 + 4 x 8) = 74649600.
    screenBytes =
        width * height * (screenBytesB + std::max(screenSamples, 1) * (screenBytesA + screenBytesC));
}

void GfxDeviceStats::ResetFrame()
{
    std::memset(counters, 0, sizeof(counters));
    std::memset(secondCounters, 0, sizeof(secondCounters));
}

void GfxDeviceStats::CopyCountersFrom(const GfxDeviceStats& other)
{
    std::memcpy(counters, other.counters, sizeof(counters));
    std::memcpy(secondCounters, other.secondCounters, sizeof(secondCounters));
    renderTime = other.renderTime;
}

void GfxDeviceStats::AddDrawCall(uint32_t primitives, uint32_t vertices, uint32_t instances)
{
    // An instance count of 0 counts as 1, so 12 primitives still add 12 rather than 0.
    const uint32_t count = std::max(instances, 1u);
    counters[kDrawCalls] += 1;
    counters[kPrimitives] += int32_t(primitives * count);
    counters[kPrimitivesTotal] += int32_t(primitives * count);
    counters[kVertices] += int32_t(vertices * count);
}
