/*
 * Holds the connected controllers and their latest element values in one shared state and feeds
 * them to the engine's input at each poll. The setters find a controller by its id and store
 * values in it; the poll then walks the list and turns each place into a joystick number. Button
 * presses of all controllers are gathered in one set of flags, which the poll clears first and
 * writes out as keys last. Pause presses take another way: they toggle a flag by place in the
 * list, and only after the controller has been polled once.
 */
#include "Platform/Input/GameControllers.h"
#include <cmath>
#include <cstdio>
#include <vector>
#include "Runtime/Logging/Check.h"

namespace
{
// The flags belong to places 0 to 3 of the list, so each use checks the index first.
constexpr int32_t kPausedFlagCount = 4;
constexpr int32_t kFirstButton = 4; // d-pad up
constexpr int32_t kLastButton = 15; // X
constexpr int32_t kLeftTrigger = 10;
constexpr int32_t kRightTrigger = 11;

struct Controller
{
    uint64_t id = 0;
    int32_t profile = kGameControllerExtendedGamepad;
    bool hasMotion = false;
    // False until the first poll that sees the controller. Until then a pause press is accepted
    // but toggles nothing.
    bool pausedHandlerInstalled = false;
    float buttons[kLastButton + 1] = {}; // by button number; 0 to 3 unused
    float sticks[4] = {};
    float gravity[3] = {};
    float userAcceleration[3] = {};
    float rotationRate[3] = {};
    float attitude[4] = {};
};

struct ControllerState
{
    std::vector<Controller> controllers;
    bool initialized = false;
    // Key codes for "joystick button N", looked up once by Initialize. An entry of 0 means there
    // is no such key, and the poll skips it.
    int32_t anyButtonKeys[kGameControllerButtonCount] = {};
    bool anyButtonPressed[kGameControllerButtonCount] = {};
    bool paused[kPausedFlagCount] = {};
};

ControllerState& Controllers()
{
    // Built on first use, so it is ready whichever function is called first.
    static ControllerState state;
    return state;
}

// The pointer leads into the vector and is good only until the next connect or disconnect, which
// may move the elements.
Controller* Find(uint64_t id)
{
    for (Controller& controller : Controllers().controllers)
    {
        if (controller.id == id)
            return &controller;
    }
    return nullptr;
}

// The paused handler: toggles the paused flag of the controller's place in the list.
void ControllerPaused(uint64_t id)
{
    const int32_t index = GameControllerIndex(id);
    // Two presses between polls cancel out: the flag goes from false to true and back, and the
    // next poll reports no press.
    if (index >= 0 && index < kPausedFlagCount)
        Controllers().paused[index] = !Controllers().paused[index];
}

// Also serves as the bounds check for the button array: apart from the pause button, only 4 to 15
// pass. A plain gamepad lacks 10 and 11, the triggers.
bool HasButton(const Controller& controller, int32_t button)
{
    if (button == kGameControllerPauseButton)
        return true;
    if (button < kFirstButton || button > kLastButton)
        return false;
    return controller.profile == kGameControllerExtendedGamepad ||
           (button != kLeftTrigger && button != kRightTrigger);
}

void Initialize(GameControllerInput& input)
{
    ControllerState& state = Controllers();
    if (state.initialized)
        return;
    state.initialized = true;
    for (int32_t i = 0; i < kGameControllerButtonCount; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "joystick button %d", int(i));
        state.anyButtonKeys[i] = input.KeyNameToCode(name);
        state.anyButtonPressed[i] = false;
    }
}

void ReportButton(GameControllerInput& input, int32_t index, int32_t button, float value)
{
    // The key and the axis use different thresholds. A trigger at 0.5 has its key down, but its
    // axis is cut to 0; only at 1.0 does the axis become 1.
    ReportAggregatedJoystickButton(input, index + 1, button, value > 0.0f);
    input.SetJoystickAxis(index + 1, button, float(std::trunc(value)));
}

void ReportVector(GameControllerInput& input, int32_t index, int32_t axis, const float* v)
{
    for (int i = 0; i < 3; ++i)
        input.SetJoystickAxis(index + 1, axis + i, v[i]);
}
} // namespace

void ConnectGameController(uint64_t id, int32_t profile, bool hasMotion)
{
    if (Find(id) != nullptr)
        return;
    Controller controller;
    controller.id = id;
    // Any value other than the plain gamepad is stored as extended, so later code has just two
    // profiles to deal with.
    controller.profile =
        profile == kGameControllerGamepad ? kGameControllerGamepad : kGameControllerExtendedGamepad;
    controller.hasMotion = hasMotion;
    Controllers().controllers.push_back(controller);
}

void DisconnectGameController(uint64_t id)
{
    std::vector<Controller>& list = Controllers().controllers;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].id == id)
        {
            // Later controllers change their joystick number: the one at index 2 was joystick 3
            // and reports as joystick 2 from the next poll.
            list.erase(list.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

void DisconnectAllGameControllers()
{
    ControllerState& state = Controllers();
    state.controllers.clear();
    state.initialized = false;
    for (bool& flag : state.paused)
        flag = false;
    for (bool& flag : state.anyButtonPressed)
        flag = false;
}

int32_t GameControllerIndex(uint64_t id)
{
    const std::vector<Controller>& list = Controllers().controllers;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].id == id)
            return int32_t(i);
    }
    return -1;
}

int32_t GameControllerCount()
{
    return int32_t(Controllers().controllers.size());
}

bool SetGameControllerButton(uint64_t id, int32_t button, float value)
{
    Controller* controller = Find(id);
    SK_REFUSE_IF(controller == nullptr, false, "Game controller %llu is not connected",
                 static_cast<unsigned long long>(id));
    SK_REFUSE_IF(!HasButton(*controller, button), false, "Game controller %llu has no button %d",
                 static_cast<unsigned long long>(id), int(button));
    // Handled before the store below, so a pause value is never kept. A release, or a press before
    // the first poll, still returns true.
    if (button == kGameControllerPauseButton)
    {
        if (value > 0.0f && controller->pausedHandlerInstalled)
            ControllerPaused(id);
        return true;
    }
    controller->buttons[button] = value;
    return true;
}

bool SetGameControllerStick(uint64_t id, int32_t axis, float value)
{
    Controller* controller = Find(id);
    SK_REFUSE_IF(controller == nullptr, false, "Game controller %llu is not connected",
                 static_cast<unsigned long long>(id));
    // A plain gamepad has no sticks, so every axis is refused for it, even 0 to 3.
    SK_REFUSE_IF(axis < 0 || axis > 3 || controller->profile != kGameControllerExtendedGamepad, false,
                 "Game controller %llu has no stick axis %d", static_cast<unsigned long long>(id), int(axis));
    controller->sticks[axis] = value;
    return true;
}

bool SetGameControllerMotion(uint64_t id, const float (&gravity)[3], const float (&userAcceleration)[3],
                             const float (&rotationRate)[3], const float (&attitude)[4])
{
    Controller* controller = Find(id);
    SK_REFUSE_IF(controller == nullptr, false, "Game controller %llu is not connected",
                 static_cast<unsigned long long>(id));
    // A controller connected without motion gains it here, and its motion axes are reported from
    // the next poll on.
    controller->hasMotion = true;
    for (int i = 0; i < 3; ++i)
    {
        controller->gravity[i] = gravity[i];
        controller->userAcceleration[i] = userAcceleration[i];
        controller->rotationRate[i] = rotationRate[i];
    }
    for (int i = 0; i < 4; ++i)
        controller->attitude[i] = attitude[i];
    return true;
}

void ReportAggregatedJoystickButton(GameControllerInput& input, int32_t joystick, int32_t button,
                                    bool pressed)
{
    char name[48];
    std::snprintf(name, sizeof(name), "joystick %d button %d", int(joystick), int(button));
    // A joystick or button the key names do not reach has no key: code 0 is no key.
    if (const int32_t code = input.KeyNameToCode(name); code != 0)
        input.SetKeyState(code, pressed);
    // Checked only after the key was set, so a button number out of range can still drive its own
    // key but never reaches the shared flags.
    SK_REFUSE_IF_VOID(button < 0 || button >= kGameControllerButtonCount,
                      "buttonNum < BTN_COUNT: joystick %d reports button %d", int(joystick), int(button));
    // Or-ing keeps a press by an earlier controller. With a plain assignment, joystick 2 reporting
    // button 14 as up would erase joystick 1 holding it down.
    Controllers().anyButtonPressed[button] |= pressed;
}

void PollGameControllers(GameControllerInput& input)
{
    Initialize(input);
    ControllerState& state = Controllers();
    // Reports can only raise these flags, so without clearing them a released button would stay
    // pressed for good.
    for (bool& pressed : state.anyButtonPressed)
        pressed = false;
    for (size_t n = 0; n < state.controllers.size(); ++n)
    {
        Controller& c = state.controllers[n];
        const int32_t i = int32_t(n);
        const int32_t j = i + 1;
        c.pausedHandlerInstalled = true;
        if (c.profile == kGameControllerExtendedGamepad)
        {
            input.SetJoystickAxis(j, 0, c.sticks[0]);
            // Stored values have up as positive, while the input expects up as negative: a stick
            // at 0.8 is sent as -0.8.
            input.SetJoystickAxis(j, 1, -c.sticks[1]);
            input.SetJoystickAxis(j, 2, c.sticks[2]);
            input.SetJoystickAxis(j, 3, -c.sticks[3]);
        }
        else
        {
            // Right minus left gives 1, 0 or -1, and both held together cancel to 0. Any value
            // above 0 counts in full.
            const float dpadX = (c.buttons[5] > 0.0f ? 1.0f : 0.0f) - (c.buttons[7] > 0.0f ? 1.0f : 0.0f);
            const float dpadY = (c.buttons[4] > 0.0f ? 1.0f : 0.0f) - (c.buttons[6] > 0.0f ? 1.0f : 0.0f);
            input.SetJoystickAxis(j, 0, dpadX);
            input.SetJoystickAxis(j, 1, -dpadY);
        }
        for (int32_t button = kFirstButton; button <= kLastButton; ++button)
        {
            if (HasButton(c, button))
                ReportButton(input, i, button, c.buttons[button]);
        }
        if (c.hasMotion)
        {
            ReportVector(input, i, 15, c.gravity);
            ReportVector(input, i, 18, c.userAcceleration);
            ReportVector(input, i, 21, c.rotationRate);
            for (int k = 0; k < 4; ++k)
                input.SetJoystickAxis(j, 24 + k, c.attitude[k]);
        }
        const bool paused = i < kPausedFlagCount && state.paused[i];
        // Sent on every poll, pressed or not, so that the key goes up again on the poll after a
        // pause. From the fifth controller on it is always up.
        ReportAggregatedJoystickButton(input, j, kGameControllerPauseButton, paused);
        if (i < kPausedFlagCount)
            state.paused[i] = false;
    }
    // Must come after the loop, when every controller has added its presses. With no controllers
    // connected, all flags are false and the keys are released.
    for (int32_t n = 0; n < kGameControllerButtonCount; ++n)
    {
        if (state.anyButtonKeys[n] != 0)
            input.SetKeyState(state.anyButtonKeys[n], state.anyButtonPressed[n]);
    }
}
