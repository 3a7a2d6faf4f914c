#pragma once
// The arithmetic of the UI root (UIRoot.decl) as plain values: the active height a hierarchy is
// laid out in and the ratio of UI units to screen pixels. The root's bodies pass it their fields
// and the screen's size, density and platform.
#include <cstdint>

namespace SkarrowUIRoot
{
// UIRoot.Scaling.
constexpr int32_t kFlexible = 0;
constexpr int32_t kConstrained = 1;
constexpr int32_t kConstrainedOnMobiles = 2;
// UIRoot.Constraint.
constexpr int32_t kFit = 0;
constexpr int32_t kFill = 1;
constexpr int32_t kFitWidth = 2;
constexpr int32_t kFitHeight = 3;

struct Settings
{
    int32_t scalingStyle = kFlexible;
    int32_t contentWidth = 1280;
    int32_t contentHeight = 720;
    int32_t minimumHeight = 320;
    int32_t maximumHeight = 1536;
    bool fitWidth = false;
    bool fitHeight = true;
    bool adjustByDpi = false;
    bool shrinkPortraitUI = false;
};

struct Screen
{
    float width = 0.0f;
    float height = 0.0f;
    // As the engine reports it; 0 when unknown.
    float dpi = 0.0f;
    int32_t platform = 0;
};

int32_t ConstraintOf(const Settings& settings);
// The height in virtual pixels the root's hierarchy is laid out in. A screen without a height
// (a display not yet sized) gives the minimum height under flexible scaling and the content
// height under constrained scaling instead of a division by zero.
int32_t ActiveHeight(const Settings& settings, const Screen& screen);
// UIRoot.GetPixelSizeAdjustment (height): the height counts as at least 2.
float PixelSizeAdjustment(const Settings& settings, const Screen& screen, int32_t height);
// PLIXMath.ScaleForDpi: round(height x 96 / dpi) raised to even; a reported 0 counts as 160 on
// platforms 8 and 11 and as 96 elsewhere.
int32_t ScaleForDpi(float height, float dpi, int32_t platform);
} // namespace SkarrowUIRoot
