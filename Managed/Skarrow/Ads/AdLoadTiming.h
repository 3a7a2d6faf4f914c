#pragma once
// The load time a video provider reports: the real time since the load began less the time paused,
// in steps of half a second (twice the seconds rounded to the nearest integer, halves to the even
// one), and its decimal text ("2.5", "2", "-0.5").
#include <cmath>
#include <cstdio>
#include <string>

namespace adloadtiming
{
inline double HalfSecondSteps(float now, float start, float pausedTotal)
{
    const float doubled = (now - (start + pausedTotal)) * 2.0f;
    // The default rounding mode rounds halves to the even neighbour.
    return std::nearbyint(double(doubled)) * 0.5;
}

inline std::string SecondsText(double seconds)
{
    char text[48];
    if (!std::isfinite(seconds))
        return "0";
    if (seconds == 0.0)
        return "0";
    if (seconds == std::floor(seconds) && std::fabs(seconds) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", seconds);
    else
        std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}
} // namespace adloadtiming
