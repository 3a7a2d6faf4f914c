#pragma once
// External game controllers for Linux: the connected controllers as the system lists them (in the
// order they connected), read once per frame into the engine's input (PollGameControllers) as
// joystick axes and joystick button keys. Controller i of the list is joystick i + 1.
//
// An extended gamepad gives axes 0 and 1 from its left thumbstick (y inverted: up is -1), 2 and 3
// from its right thumbstick; a plain gamepad axes 0 and 1 from its d-pad. Buttons by number: d-pad
// up 4, right 5, down 6, left 7, left shoulder 8, right shoulder 9, left trigger 10, right trigger
// 11 (extended only), Y 12, B 13, A 14, X 15; each button also sets the joystick axis of its number
// to 1 when fully pressed, else 0. A controller with motion gives gravity on axes 15 to 17, user
// acceleration on 18 to 20, rotation rate on 21 to 23 and its attitude quaternion (x, y, z, w) on
// 24 to 27. Button 0 is the pause button: a press of it toggles the controller's paused flag (the
// first four controllers have one), which is reported as button 0 pressed for one poll and then
// cleared. The keys "joystick button N" are pressed while any controller presses button N;
// "joystick J button N" follow controller J - 1.
//
// Whoever stands in for the system (the shell's event source, tests) connects controllers and
// sets their elements.
//
// Thread rules: main thread only; no lock.
#include <cstdint>

constexpr int32_t kGameControllerButtonCount = 17;
constexpr int32_t kGameControllerPauseButton = 0;

// The engine's input that the poll feeds (the input manager's key names, key states and joystick
// axes).
class GameControllerInput
{
public:
    virtual ~GameControllerInput() = default;
    // 0 for a name no key has.
    virtual int32_t KeyNameToCode(const char* name) = 0;
    virtual void SetKeyState(int32_t code, bool down) = 0;
    virtual void SetJoystickAxis(int32_t joystick, int32_t axis, float value) = 0;
};

enum GameControllerProfile : int32_t
{
    kGameControllerExtendedGamepad = 0,
    kGameControllerGamepad = 1,
};

// Connects the controller `id` at the end of the list (nothing when it is connected already).
void ConnectGameController(uint64_t id, int32_t profile = kGameControllerExtendedGamepad,
                           bool hasMotion = false);
// Takes it off the list; the controllers after it move up.
void DisconnectGameController(uint64_t id);
// Every controller gone, every paused flag cleared, and the any-joystick key codes looked up again
// at the next poll.
void DisconnectAllGameControllers();
// The index in the list; -1 when not connected.
int32_t GameControllerIndex(uint64_t id);
int32_t GameControllerCount();

// A button by its number (above). Button 0 is the pause button: a press (value above 0) runs the
// controller's paused handler. Refused (logged) for a controller that is not connected or a
// number that names no button of the profile.
bool SetGameControllerButton(uint64_t id, int32_t button, float value);
// A raw stick axis: 0 left x, 1 left y (up positive), 2 right x, 3 right y. Refused as above.
bool SetGameControllerStick(uint64_t id, int32_t axis, float value);
// Motion values: gravity, user acceleration and rotation rate (x, y, z), attitude (x, y, z, w).
bool SetGameControllerMotion(uint64_t id, const float (&gravity)[3], const float (&userAcceleration)[3],
                             const float (&rotationRate)[3], const float (&attitude)[4]);

// Reads every connected controller into `input`, then sets the any-joystick button keys.
void PollGameControllers(GameControllerInput& input);
// Sets the key "joystick J button N" and, for N below kGameControllerButtonCount, marks button N
// as pressed by some controller in this poll; N at or above it is refused (logged).
void ReportAggregatedJoystickButton(GameControllerInput& input, int32_t joystick, int32_t button,
                                    bool pressed);
