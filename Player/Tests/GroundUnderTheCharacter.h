// The check that a run's frame shows the ground under the character: the rows of the frame's bottom
// fifth, where the camera looks down at the track and the ground around it, hold no pixel of the
// sky's colour (the camera's clear colour under the generated theme, its bottom background colour
// 0.55 0.75 0.95).
#pragma once
#include <cstdint>
#include <cstdlib>
#include "Runtime/Image/Image.h"

namespace GroundUnderTheCharacter
{
constexpr int kSkyColour[3] = {140, 191, 242};
// How far from the sky's colour, per channel, a pixel counts as sky.
constexpr int kSkyTolerance = 3;

// The pixels of the frame's bottom fifth that have the sky's colour (a loaded image's rows run from
// the bottom up).
inline int SkyPixels(const Image& frame)
{
    int sky = 0;
    for (int32_t y = 0; y < int32_t(frame.GetHeight()) / 5; ++y)
        for (int32_t x = 0; x < int32_t(frame.GetWidth()); ++x)
        {
            const uint8_t* pixel = frame.GetRowPtr(y) + x * 4;
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(int(pixel[c]) - kSkyColour[c]) <= kSkyTolerance;
            sky += near ? 1 : 0;
        }
    return sky;
}
} // namespace GroundUnderTheCharacter
