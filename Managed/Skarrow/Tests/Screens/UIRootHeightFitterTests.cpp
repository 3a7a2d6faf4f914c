// The UI root's height from the screen's shape (Managed/Skarrow/Screens/Common/UIRootHeightFitter.decl):
// the rule over a table of screens, and the fitter starting on a root under each screen.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIRootHeightFitter.h"

namespace UIRootHeightFitterTesting
{
struct ScreenCase
{
    int32_t width;
    int32_t height;
    int32_t expected;
};

// A root's own height (the toolkit's default content height) that the short tall screens keep.
constexpr int32_t kOwn = 720;

const ScreenCase kScreens[] = {
    {640, 960, 480},   // exactly 1.5
    {640, 1136, 568},  // 1136 / 2
    {750, 1334, 569},  // 569.17 truncated
    {320, 480, 480},   // exactly 1.5, the smallest screen
    {300, 470, kOwn},  // taller than 1.5 but not above 480 pixels: the root's own
    {320, 481, 481},   // taller and just above 480 pixels
    {1024, 768, 480},  // landscape
    {1536, 2048, 480}, // 1.33
};

class UIRootHeightFitter : public SkarrowUIScreenTest
{
protected:
    static void SetScreen(int32_t width, int32_t height)
    {
        SetScreenSize(width, height);
        GetScreenManager().SetResolutionImmediate(width, height, 0, 60);
    }
};

TEST_F(UIRootHeightFitter, TheHeightFollowsTheScreensShape)
{
    for (const ScreenCase& each : kScreens)
        EXPECT_EQ(Skarrow_UIRootHeightFitter_HeightFor(each.width, each.height, kOwn, nullptr), each.expected)
            << each.width << " x " << each.height;
    EXPECT_EQ(Skarrow_UIRootHeightFitter_HeightFor(0, 960, kOwn, nullptr), kOwn) << "a screen without width";
}

// At start the fitter finds the root on its object and sets its fixed height.
// Without a root the fitter changes nothing.
TEST_F(UIRootHeightFitter, AtStartTheRootOnTheObjectTakesTheHeight)
{
    for (const ScreenCase& each : kScreens)
    {
        SCOPED_TRACE(testing::Message() << each.width << " x " << each.height);
        SetScreen(each.width, each.height);
        GameObject* go = Make("UIRoot");
        auto* root = AddScript<Skarrow_UIRoot_t>(go, GameClass("UIRoot"));
        root->contentHeight = kOwn;
        auto* fitter = AddScript<Skarrow_UIRootHeightFitter_t>(go, GameClass("UIRootHeightFitter"));
        RunFrames(1);
        EXPECT_EQ(fitter->root, root);
        EXPECT_EQ(root->contentHeight, each.expected);
    }
    GameObject* alone = Make("NoRoot");
    auto* fitter = AddScript<Skarrow_UIRootHeightFitter_t>(alone, GameClass("UIRootHeightFitter"));
    RunFrames(1);
    EXPECT_EQ(fitter->root, nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException), 0u);
}
} // namespace UIRootHeightFitterTesting
