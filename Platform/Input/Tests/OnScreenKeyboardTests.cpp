#include <gtest/gtest.h>
#include "Platform/Input/OnScreenKeyboard.h"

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
