#include <gtest/gtest.h>
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"

namespace
{
class OnScreenKeyboardTest : public testing::Test
{
protected:
    void TearDown() override { DestroyOnScreenKeyboard(); }
};
} // namespace

TEST_F(OnScreenKeyboardTest, NoKeyboardAnswersFalseAndIgnoresShowAndHide)
{
    KeyboardShow();
    KeyboardHide();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    KeyboardConfiguration configuration;
    EXPECT_FALSE(KeyboardGetConfiguration(configuration));
}

// Opened, edited and finished: the edited text stays; cancelled: the opening text comes back and
// the keyboard is both done and cancelled.
TEST_F(OnScreenKeyboardTest, DoneKeepsTheTextAndCancelRestoresTheOpeningText)
{
    KeyboardSetParams(0, true, false, false, false, "name", "your name");
    EXPECT_TRUE(KeyboardIsActive());
    KeyboardShow();
    KeyboardUserEdits("Alice");
    EXPECT_EQ(KeyboardGetText(), "Alice");
    KeyboardUserPressesDone();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(KeyboardGetText(), "Alice");

    KeyboardSetParams(0, true, false, false, false, "name", "");
    EXPECT_FALSE(KeyboardIsDone()) << "a new configuration starts over";
    KeyboardShow();
    KeyboardUserEdits("Bob");
    KeyboardUserCancels();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_EQ(KeyboardGetText(), "name");
}

// Hidden input hides the field of keyboards with a return key only; a keyboard not on the screen
// takes no edits.
TEST_F(OnScreenKeyboardTest, HiddenInputAppliesToKeyboardsWithAReturnKey)
{
    KeyboardSetInputHidden(true);
    KeyboardSetParams(4, false, false, false, false, nullptr, nullptr);
    KeyboardConfiguration configuration;
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_FALSE(configuration.inputHidden) << "the number pad keeps its field";
    KeyboardSetParams(7, false, false, true, true, nullptr, nullptr);
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_TRUE(configuration.inputHidden);
    EXPECT_TRUE(configuration.secure);
    KeyboardUserEdits("ignored");
    EXPECT_EQ(KeyboardGetText(), "") << "not shown yet";
}

// Touches on the keyboard's toolbars never take a touch slot while the keyboard exists.
TEST_F(OnScreenKeyboardTest, TouchesOnTheToolbarsNeverReachTheEngine)
{
    EXPECT_EQ(KeyboardToolbarView(), nullptr);
    KeyboardSetParams(0, false, false, false, false, "", "");
    const void* field = KeyboardToolbarView();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(GetViewTouchRouting(field), kTouchRoutingIgnored);
    KeyboardSetParams(0, false, true, false, false, "", "");
    const void* view = KeyboardToolbarView();
    EXPECT_NE(view, field);
    EXPECT_EQ(GetViewTouchRouting(view), kTouchRoutingIgnored);

    ResetTouchInputState();
    TouchEvent event;
    event.touch = 1;
    event.view = view;
    const uint64_t all[] = {1};
    ProcessTouches(&event, 1, all, 1);
    CommitTouchesForFrame();
    EXPECT_EQ(TouchCount(), 0u);

    DestroyOnScreenKeyboard();
    EXPECT_EQ(GetViewTouchRouting(view), -1);
    EXPECT_EQ(GetViewTouchRouting(field), -1);
    ResetTouchInputState();
}
