// The UI root's active height, pixel size adjustment and density scaling as plain values
// (Managed/Skarrow/UI/UIRootRules.h).
#include <gtest/gtest.h>
#include "Managed/Skarrow/UI/UIRootRules.h"

namespace
{
// Checks the root's height rules without an engine, by filling Settings and Screen values and
// comparing the results of plain functions. ActiveHeight runs over a table of these cases, while
// the constraint choice, density scaling and pixel size are checked one by one. Fields that a test
// leaves alone keep their defaults, so the expected numbers depend on those defaults too.
struct UIRootHeightCase
{
    const char* name;
    int32_t style;
    bool fitWidth, fitHeight, shrinkPortrait;
    float width, height;
    int32_t expected;
};

TEST(UIRootRules, ActiveHeightTable)
{
    using namespace SkarrowUIRoot;
    // Flexible heights are held between 320 and 1536. The constrained results follow from a design
    // size of 1280 x 720: at 4:3, fitting the width needs 1280 / (4/3) = 960, and at 2:1 it needs
    // 1280 / 2 = 640. Fit takes the larger of that height and 720, fill the smaller. The shrunk
    // portrait gives 1136 x 1136 / 640 = 2016.4, stored as 2016 and above 1536 because the limit
    // is applied earlier.
    const UIRootHeightCase cases[] = {
        {"flexible above the limit", kFlexible, false, true, false, 2048, 1536, 1536},
        {"flexible above the maximum", kFlexible, false, true, false, 2732, 2048, 1536},
        {"flexible within the limits", kFlexible, false, true, false, 960, 640, 640},
        {"flexible below the minimum", kFlexible, false, true, false, 480, 300, 320},
        {"fit on 4:3", kConstrained, true, true, false, 1024, 768, 960},
        {"fit on 2:1", kConstrained, true, true, false, 1440, 720, 720},
        {"fill on 2:1", kConstrained, false, false, false, 1440, 720, 640},
        {"fill on 4:3", kConstrained, false, false, false, 1024, 768, 720},
        {"fit height on 4:3", kConstrained, false, true, false, 1024, 768, 720},
        {"fit height on 2:1", kConstrainedOnMobiles, false, true, false, 1440, 720, 720},
        {"fit width on 2:1", kConstrainedOnMobiles, true, false, false, 1440, 720, 640},
        {"portrait shrunk after the limits", kFlexible, false, true, true, 640, 1136, 2016},
        {"landscape not shrunk", kFlexible, false, true, true, 1136, 640, 640},
        {"a display without a height, flexible", kFlexible, false, true, false, 0, 0, 320},
        {"a display without a height, constrained", kConstrained, true, true, false, 0, 0, 720},
    };
    for (const UIRootHeightCase& c : cases)
    {
        // Fresh settings for each case, so no option carries over from the row before.
        Settings s;
        s.scalingStyle = c.style;
        s.fitWidth = c.fitWidth;
        s.fitHeight = c.fitHeight;
        s.shrinkPortraitUI = c.shrinkPortrait;
        Screen screen;
        screen.width = c.width;
        screen.height = c.height;
        EXPECT_EQ(ActiveHeight(s, screen), c.expected) << c.name;
    }
}

TEST(UIRootRules, ConstraintsDensityAndPixelSize)
{
    using namespace SkarrowUIRoot;
    Settings s;
    const struct
    {
        bool fitWidth, fitHeight;
        int32_t constraint;
    } constraints[] = {{true, true, kFit}, {false, false, kFill}, {true, false, kFitWidth}, {false, true, kFitHeight}};
    for (const auto& c : constraints)
    {
        s.fitWidth = c.fitWidth;
        s.fitHeight = c.fitHeight;
        EXPECT_EQ(ConstraintOf(s), c.constraint);
    }

    // The size is scaled by 96 / dpi: 100 x 96 / 192 = 50.
    EXPECT_EQ(ScaleForDpi(100.0f, 192.0f, 0), 50);
    // With a dpi of 0 the last argument decides the density: 60 is what 160 dpi would give, and
    // the 100 expected for the value 2 matches 96 dpi.
    EXPECT_EQ(ScaleForDpi(100.0f, 0.0f, 8), 60);
    EXPECT_EQ(ScaleForDpi(100.0f, 0.0f, 11), 60);
    EXPECT_EQ(ScaleForDpi(100.0f, 0.0f, 2), 100);
    // 101 x 96 / 96 is odd and goes up to the next even number.
    EXPECT_EQ(ScaleForDpi(101.0f, 96.0f, 0), 102);

    Settings flexible;
    Screen screen;
    screen.width = 960;
    screen.height = 640;
    // The height counts as at least 2.
    EXPECT_FLOAT_EQ(PixelSizeAdjustment(flexible, screen, 1), 160.0f);
    EXPECT_FLOAT_EQ(PixelSizeAdjustment(flexible, screen, 640), 1.0f);
    // Above the upper limit the factor falls below 1: 1536 / 3072 = 0.5.
    EXPECT_FLOAT_EQ(PixelSizeAdjustment(flexible, screen, 3072), 0.5f);
    Settings constrained;
    constrained.scalingStyle = kConstrained;
    EXPECT_FLOAT_EQ(PixelSizeAdjustment(constrained, screen, 640), 720.0f / 640.0f);
    // The constrained style divides its height of 720 without those limits: 720 / 2 = 360.
    EXPECT_FLOAT_EQ(PixelSizeAdjustment(constrained, screen, 1), 360.0f);

    // The density option runs after the limits and the rounding.
    Settings dense;
    dense.adjustByDpi = true;
    screen.dpi = 192.0f;
    // 640 lies within the limits and is then halved by the density: 640 x 96 / 192 = 320.
    EXPECT_EQ(ActiveHeight(dense, screen), 320);
}
} // namespace
