#pragma once
// Screen orientations and how a requested resolution follows them.
#include <cstdint>

enum ScreenOrientation : int32_t
{
    kScreenOrientationUnknown = 0, // none reported
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

inline bool IsPortraitOrientation(int32_t orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

inline bool IsLandscapeOrientation(int32_t orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

// A reported orientation that contradicts the reported size is corrected: a portrait orientation
// on a screen wider than high is taken as landscape (1 -> 3, 2 -> 4), a landscape orientation on a
// screen higher than wide as portrait (3 -> 2, 4 -> 1).
int32_t OrientationMatchingSize(int32_t orientation, int32_t width, int32_t height);

// A requested resolution (both sides positive) is turned to the orientation: in portrait a width
// greater than the height, in landscape a width less than the height, is swapped.
void AdaptResolutionToOrientation(int32_t orientation, int32_t& width, int32_t& height);
