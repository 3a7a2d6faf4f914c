/*
 * Reconciles orientation codes with width and height: one function corrects the code, the other
 * swaps the sides. Square sizes and codes that are neither portrait nor landscape pass through
 * both unchanged.
 */
#include "Runtime/Player/ScreenOrientation.h"
#include <utility>

int32_t OrientationMatchingSize(int32_t orientation, int32_t width, int32_t height)
{
    if (IsPortraitOrientation(orientation) && width > height)
        return orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    if (IsLandscapeOrientation(orientation) && width < height)
        return orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    return orientation;
}

void AdaptResolutionToOrientation(int32_t orientation, int32_t& width, int32_t& height)
{
    // A side of 0 or -1 means no request, and swapping would move that marker to the other side.
    if (width <= 0 || height <= 0)
        return;
    if ((IsPortraitOrientation(orientation) && width > height) ||
        (IsLandscapeOrientation(orientation) && width < height))
        std::swap(width, height);
}
