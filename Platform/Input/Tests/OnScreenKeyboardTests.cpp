#include <gtest/gtest.h>
#include <utility>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "TestSupport/LogCapture.h"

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

// URL and e-mail keyboards get no auto-capitalisation; every other type capitalises sentences.
TEST_F(OnScreenKeyboardTest, URLAndEmailKeyboardsAreNotCapitalised)
{
    const struct
    {
        int32_t type;
        int32_t capitalization;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 0}, {4, 2}, {5, 2}, {6, 2}, {7, 0}};
    for (const auto& c : cases)
    {
        KeyboardSetParams(c.type, true, false, false, false, "", "");
        KeyboardConfiguration configuration;
        ASSERT_TRUE(KeyboardGetConfiguration(configuration));
        EXPECT_EQ(configuration.autocapitalization, c.capitalization) << "type " << c.type;
    }
}

// Placed by the system keyboard's frame: the field's toolbar right above it; hidden input with a
// default keyboard hides the editing view and makes the return key Done, the number pad keeps it.
TEST_F(OnScreenKeyboardTest, HiddenInputHidesTheFieldAndShowsDoneUnlessThereIsNoReturnKey)
{
    const KeyboardRect keyboard{0.0f, 158.0f, 568.0f, 162.0f};
    KeyboardSetParams(0, true, false, false, false, "", "");
    KeyboardShow();
    KeyboardConfiguration configuration;
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_TRUE(configuration.editViewHidden) << "hidden until the keyboard is placed";
    KeyboardSystemFrameChanged(keyboard, 320.0f);
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_FALSE(configuration.editViewHidden);
    EXPECT_EQ(configuration.editFrame.y, 118.0f);
    EXPECT_EQ(configuration.editFrame.height, 40.0f);
    EXPECT_EQ(configuration.fieldWidth, 568.0f - 154.0f);
    EXPECT_EQ(configuration.returnKeyType, 0);

    KeyboardSetInputHidden(true);
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_TRUE(configuration.inputHidden);
    EXPECT_TRUE(configuration.editViewHidden);
    EXPECT_EQ(configuration.returnKeyType, 9) << "Done";
    KeyboardRect area = KeyboardQueryArea();
    EXPECT_EQ(area.y, 158.0f) << "the keyboard alone while the field is hidden";

    KeyboardSetParams(4, true, false, false, false, "", "");
    KeyboardShow();
    KeyboardSystemFrameChanged(keyboard, 320.0f);
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_FALSE(configuration.inputHidden) << "the number pad has no return key";
    EXPECT_FALSE(configuration.editViewHidden);
    EXPECT_EQ(configuration.returnKeyType, 0);
    area = KeyboardQueryArea();
    EXPECT_EQ(area.y, 118.0f) << "the keyboard joined with the toolbar";
    EXPECT_EQ(area.height, 202.0f);
}

// A frame whose top is at or below the view's bottom hides the editing view and clears active for
// the single-line field; the multi-line view stays active as first responder. During a rotation
// the system's hide is ignored.
TEST_F(OnScreenKeyboardTest, AKeyboardFrameBelowTheViewHidesTheEditor)
{
    KeyboardSetParams(0, true, false, false, false, "", "");
    KeyboardShow();
    KeyboardSystemFrameChanged({0.0f, 158.0f, 568.0f, 162.0f}, 320.0f);
    KeyboardStartReorientation();
    KeyboardSystemWillHide();
    EXPECT_TRUE(KeyboardIsActive()) << "ignored while rotating";
    KeyboardFinishReorientation();
    KeyboardSystemFrameChanged({0.0f, 320.0f, 568.0f, 162.0f}, 320.0f);
    KeyboardConfiguration configuration;
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_TRUE(configuration.editViewHidden);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(KeyboardQueryArea().height, 0.0f);

    KeyboardSetParams(0, true, true, false, false, "", "");
    KeyboardShow();
    KeyboardSystemFrameChanged({0.0f, 400.0f, 568.0f, 162.0f}, 320.0f);
    EXPECT_TRUE(KeyboardIsActive()) << "the text view is still first responder";
}

// The multi-line editor is 75 points high on a screen above 300 dots per inch, else 100.
TEST_F(OnScreenKeyboardTest, TheMultiLineEditorHeightFollowsTheScreenDensity)
{
    const float saved = DeviceDPI();
    for (const auto& [dpi, height] : {std::pair{326.0f, 75.0f}, std::pair{300.0f, 100.0f}})
    {
        SetDeviceDPI(dpi);
        KeyboardSetParams(0, true, true, false, false, "", "");
        KeyboardShow();
        KeyboardSystemFrameChanged({0.0f, 158.0f, 568.0f, 162.0f}, 320.0f);
        KeyboardConfiguration configuration;
        ASSERT_TRUE(KeyboardGetConfiguration(configuration));
        EXPECT_EQ(configuration.editFrame.height, height) << dpi;
        EXPECT_EQ(configuration.editFrame.y, 158.0f - height) << dpi;
    }
    SetDeviceDPI(saved);
}

// Emoji are refused at entry: U+263A, U+00A9, U+2122, a keycap and a supplementary-plane face;
// letters, digits and U+2605 pass. The Basic Multilingual Plane table holds 163 code points.
TEST_F(OnScreenKeyboardTest, TextWithAnEmojiIsRefused)
{
    KeyboardSetParams(0, true, false, false, false, "start", "");
    KeyboardShow();
    const struct
    {
        const char* text;
        bool refused;
    } cases[] = {{"smile \xE2\x98\xBA", true}, {"\xC2\xA9 2016", true},    {"Brand\xE2\x84\xA2", true},
                 {"1\xE2\x83\xA3", true},      {"\xF0\x9F\x98\x80", true}, {"abc 123", false},
                 {"star \xE2\x98\x85", false}, {"caf\x65\xCC\x81", false}, {"", false}};
    for (const auto& c : cases)
    {
        KeyboardUserEdits("start");
        EXPECT_EQ(KeyboardTextContainsEmoji(c.text), c.refused) << c.text;
        EXPECT_EQ(KeyboardUserEdits(c.text), !c.refused) << c.text;
        EXPECT_EQ(KeyboardGetText(), c.refused ? "start" : c.text) << c.text;
    }
    int basicPlane = 0;
    for (char32_t c = 1; c < 0x10000; ++c)
    {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        char text[4] = {};
        if (c < 0x80)
            text[0] = char(c);
        else if (c < 0x800)
            text[0] = char(0xC0 | (c >> 6)), text[1] = char(0x80 | (c & 0x3F));
        else
            text[0] = char(0xE0 | (c >> 12)), text[1] = char(0x80 | ((c >> 6) & 0x3F)),
            text[2] = char(0x80 | (c & 0x3F));
        basicPlane += KeyboardTextContainsEmoji(text) ? 1 : 0;
    }
    EXPECT_EQ(basicPlane, 163);

    LogCapture log;
    EXPECT_FALSE(KeyboardUserEdits("\xC3\x28")) << "not UTF-8";
    EXPECT_TRUE(log.Contains("not UTF-8"));
    EXPECT_EQ(KeyboardGetText(), "");
}

// A late Initialize is an internal error, logged and refused.
TEST_F(OnScreenKeyboardTest, InitializeAfterTheKeyboardExistsIsRefused)
{
    KeyboardInitialize();
    KeyboardConfiguration configuration;
    EXPECT_TRUE(KeyboardGetConfiguration(configuration));
    LogCapture log;
    KeyboardInitialize();
    EXPECT_TRUE(log.Contains("[KeyboardDelegate Initialize] called after creating keyboard"));
}
