// The game controllers' poll: sticks (y inverted) and buttons as joystick axes and keys, the
// any-joystick button keys held while any controller holds the button, the pause button reported
// for one poll, motion axes, and refusals of buttons no controller has.
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <string>
#include "Platform/Input/GameControllers.h"
#include "TestSupport/LogCapture.h"

namespace
{
// The input manager's key names for joystick buttons ("joystick button N" 330 + N, "joystick J
// button N" 350 + 20 (J - 1) + N for J 1 to 11, N 0 to 19), key states and joystick axes.
class RecordingInput final : public GameControllerInput
{
public:
    int32_t KeyNameToCode(const char* name) override
    {
        int j = 0, n = 0;
        char end = 0;
        if (std::sscanf(name, "joystick button %d%c", &n, &end) == 1 && n >= 0 && n < 20)
            return 330 + n;
        if (std::sscanf(name, "joystick %d button %d%c", &j, &n, &end) == 2 && j >= 1 && j <= 11 && n >= 0 &&
            n < 20)
            return 350 + 20 * (j - 1) + n;
        return 0;
    }
    void SetKeyState(int32_t code, bool down) override { keys[code] = down; }
    void SetJoystickAxis(int32_t joystick, int32_t axis, float value) override
    {
        axes[{joystick, axis}] = value;
    }
    bool Key(const std::string& name) { return keys[KeyNameToCode(name.c_str())]; }
    float Axis(int32_t joystick, int32_t axis) { return axes[{joystick, axis}]; }

    std::map<int32_t, bool> keys;
    std::map<std::pair<int32_t, int32_t>, float> axes;
};

class GameControllersTest : public testing::Test
{
protected:
    void SetUp() override { DisconnectAllGameControllers(); }
    void TearDown() override { DisconnectAllGameControllers(); }
    RecordingInput m_Input;
};

constexpr int32_t kA = 14;
} // namespace

// "joystick button 14" is held while either of two controllers holds A; each controller's own
// key follows that controller.
TEST_F(GameControllersTest, TwoPadsPressingAHoldTheAnyJoystickKeyWhileEitherHoldsIt)
{
    ConnectGameController(10);
    ConnectGameController(20);
    ASSERT_TRUE(SetGameControllerButton(10, kA, 1.0f));
    ASSERT_TRUE(SetGameControllerButton(20, kA, 1.0f));
    PollGameControllers(m_Input);
    EXPECT_TRUE(m_Input.Key("joystick button 14"));
    EXPECT_TRUE(m_Input.Key("joystick 1 button 14"));
    EXPECT_TRUE(m_Input.Key("joystick 2 button 14"));
    EXPECT_EQ(m_Input.Axis(1, kA), 1.0f);

    SetGameControllerButton(10, kA, 0.0f);
    PollGameControllers(m_Input);
    EXPECT_TRUE(m_Input.Key("joystick button 14")) << "the second still holds it";
    EXPECT_FALSE(m_Input.Key("joystick 1 button 14"));
    EXPECT_TRUE(m_Input.Key("joystick 2 button 14"));

    SetGameControllerButton(20, kA, 0.0f);
    PollGameControllers(m_Input);
    EXPECT_FALSE(m_Input.Key("joystick button 14"));
    EXPECT_FALSE(m_Input.Key("joystick 2 button 14"));

    // The first controller leaves: the second becomes joystick 1.
    SetGameControllerButton(20, kA, 1.0f);
    DisconnectGameController(10);
    EXPECT_EQ(GameControllerIndex(20), 0);
    PollGameControllers(m_Input);
    EXPECT_TRUE(m_Input.Key("joystick 1 button 14"));
}

// Thumbstick y is inverted (up is -1); x is not. A button's axis is 1 only when fully pressed.
TEST_F(GameControllersTest, SticksAndButtonsBecomeJoystickAxes)
{
    ConnectGameController(1);
    SetGameControllerStick(1, 0, 0.25f);
    SetGameControllerStick(1, 1, 1.0f);
    SetGameControllerStick(1, 3, -0.5f);
    SetGameControllerButton(1, 10, 0.5f); // the left trigger, half way
    PollGameControllers(m_Input);
    EXPECT_EQ(m_Input.Axis(1, 0), 0.25f);
    EXPECT_EQ(m_Input.Axis(1, 1), -1.0f);
    EXPECT_EQ(m_Input.Axis(1, 3), 0.5f);
    EXPECT_EQ(m_Input.Axis(1, 10), 0.0f);
    EXPECT_TRUE(m_Input.Key("joystick 1 button 10")) << "pressed, though not fully";

    // A plain gamepad's d-pad gives axes 0 and 1; it has no triggers.
    ConnectGameController(2, kGameControllerGamepad);
    SetGameControllerButton(2, 4, 1.0f); // up
    SetGameControllerButton(2, 7, 1.0f); // left
    PollGameControllers(m_Input);
    EXPECT_EQ(m_Input.Axis(2, 0), -1.0f);
    EXPECT_EQ(m_Input.Axis(2, 1), -1.0f);
    LogCapture log;
    EXPECT_FALSE(SetGameControllerButton(2, 11, 1.0f));
    EXPECT_FALSE(SetGameControllerStick(2, 0, 1.0f));
    EXPECT_FALSE(SetGameControllerButton(99, kA, 1.0f));
    EXPECT_FALSE(SetGameControllerButton(1, 16, 1.0f));
    EXPECT_EQ(log.Messages().size(), 4u);
}

// A pause press is button 0 pressed for one poll; the flag is cleared after it. The handler is
// installed by the first poll, so a press before it is not seen.
TEST_F(GameControllersTest, APausePressIsButtonZeroForOnePoll)
{
    ConnectGameController(5);
    SetGameControllerButton(5, kGameControllerPauseButton, 1.0f);
    PollGameControllers(m_Input);
    EXPECT_FALSE(m_Input.Key("joystick 1 button 0")) << "no handler before the first poll";

    SetGameControllerButton(5, kGameControllerPauseButton, 1.0f);
    PollGameControllers(m_Input);
    EXPECT_TRUE(m_Input.Key("joystick 1 button 0"));
    EXPECT_TRUE(m_Input.Key("joystick button 0"));
    PollGameControllers(m_Input);
    EXPECT_FALSE(m_Input.Key("joystick 1 button 0"));
    EXPECT_FALSE(m_Input.Key("joystick button 0"));

    // Two presses between polls toggle the flag back.
    SetGameControllerButton(5, kGameControllerPauseButton, 1.0f);
    SetGameControllerButton(5, kGameControllerPauseButton, 1.0f);
    PollGameControllers(m_Input);
    EXPECT_FALSE(m_Input.Key("joystick 1 button 0"));
}

// Motion: gravity 15 to 17, user acceleration 18 to 20, rotation rate 21 to 23, attitude 24 to 27.
TEST_F(GameControllersTest, MotionFillsAxesFifteenToTwentySeven)
{
    ConnectGameController(3);
    ASSERT_TRUE(SetGameControllerMotion(3, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12, 13}));
    PollGameControllers(m_Input);
    for (int32_t axis = 15; axis <= 27; ++axis)
        EXPECT_EQ(m_Input.Axis(1, axis), float(axis - 14)) << axis;
}

// A button number at or past 17 is refused after its own key is set; it marks no any-joystick key.
TEST_F(GameControllersTest, ButtonNumbersPastTheTableAreRefused)
{
    LogCapture log;
    ReportAggregatedJoystickButton(m_Input, 1, 17, true);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].message.find("buttonNum < BTN_COUNT"), std::string::npos);
    EXPECT_TRUE(m_Input.Key("joystick 1 button 17"));
    // A joystick past the key names has no key: nothing is set on code 0.
    ReportAggregatedJoystickButton(m_Input, 12, 3, true);
    EXPECT_EQ(m_Input.keys.count(0), 0u);
}
