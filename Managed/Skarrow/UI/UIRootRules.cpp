// The UI root's active height and pixel size adjustment (UIRootRules.h).
#include "Managed/Skarrow/UI/UIRootRules.h"
#include "Managed/Skarrow/UI/UIRounding.h"

namespace SkarrowUIRoot
{
int32_t ConstraintOf(const Settings& settings)
{
    if (settings.fitWidth)
        return settings.fitHeight ? kFit : kFitWidth;
    return settings.fitHeight ? kFitHeight : kFill;
}

// Converts a height to its equivalent at 96 dpi: 1080 at 160 dpi gives 648. A dpi of zero is
// replaced first, as it is the divisor.
int32_t ScaleForDpi(float height, float dpi, int32_t platform)
{
    if (dpi == 0.0f)
        dpi = platform == 8 || platform == 11 ? 160.0f : 96.0f;
    int32_t h = SkarrowUIRound::HalfEven(height * (96.0f / dpi));
    // Keeps the height even, so half of it is a whole number: 101 becomes 102.
    if ((h & 1) != 0)
        ++h;
    return h;
}

int32_t ActiveHeight(const Settings& settings, const Screen& screen)
{
    if (settings.scalingStyle != kFlexible)
    {
        const int32_t constraint = ConstraintOf(settings);
        // Also guards the two divisions below against a zero height.
        if (constraint == kFitHeight || screen.height <= 0.0f || settings.contentHeight == 0)
            return settings.contentHeight;
        const float aspect = screen.width / screen.height;
        const float designed = float(settings.contentWidth) / float(settings.contentHeight);
        // For content of 1280 by 720 on a 1024 by 768 screen, kFit takes the width: 1280 / 1.333
        // gives 960. kFill keeps 720.
        if (constraint == kFitWidth || (constraint == kFit && designed > aspect) ||
            (constraint == kFill && designed < aspect))
            return aspect > 0.0f ? SkarrowUIRound::HalfEven(float(settings.contentWidth) / aspect)
                                 : settings.contentHeight;
        return settings.contentHeight;
    }
    if (screen.height <= 0.0f)
        return settings.minimumHeight;
    const float aspect = screen.width / screen.height;
    float w = screen.width;
    float h = screen.height;
    if (screen.height < float(settings.minimumHeight))
    {
        h = float(settings.minimumHeight);
        w = aspect * h;
    }
    else if (screen.height > float(settings.maximumHeight))
    {
        h = float(settings.maximumHeight);
        w = aspect * h;
    }
    // A larger active height draws the UI smaller. A 720 by 1280 screen within the limits gives
    // 1280 / 0.5625, rounded to 2276, which may exceed maximumHeight.
    if (settings.shrinkPortraitUI && h > w && aspect > 0.0f)
        h /= aspect;
    const int32_t r = SkarrowUIRound::HalfEven(h);
    return settings.adjustByDpi ? ScaleForDpi(float(r), screen.dpi, screen.platform) : r;
}

// Gives UI units per pixel of the height. Flexible roots differ from 1 only outside the limits: a
// minimum of 320 at height 240 gives 1.33.
float PixelSizeAdjustment(const Settings& settings, const Screen& screen, int32_t height)
{
    const int32_t h = height < 2 ? 2 : height;
    if (settings.scalingStyle == kConstrained || settings.scalingStyle == kConstrainedOnMobiles)
        return float(ActiveHeight(settings, screen)) / float(h);
    if (h < settings.minimumHeight)
        return float(settings.minimumHeight) / float(h);
    if (h > settings.maximumHeight)
        return float(settings.maximumHeight) / float(h);
    return 1.0f;
}
} // namespace SkarrowUIRoot
