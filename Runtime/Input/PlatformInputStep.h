#pragma once
// The platform's input steps around a frame. Touch events reach the platform's touch table
// (Platform/Input/TouchTable.h) through SendTouchEvents, measured in the screen manager's size
// (the headless view is the screen: one point is one pixel). Before each player-loop frame the
// frame driver runs RunPlatformInputStep: the device's motion is read, the touch events that
// arrived since the last step are published and become the input manager's simulated mouse and
// GUI mouse events, and the game controllers are read into its joystick axes and button keys. The player
// loop's platform phase (RunPlatformFrameStep) shows an on-screen keyboard that a script asked for during the
// frame.
//
// Thread rules: main thread.
#include <cstddef>
#include <cstdint>

struct TouchEvent;

// The changed touches of one event, and every touch on the screen.
void SendTouchEvents(const TouchEvent* changed, size_t changedCount, const uint64_t* allTouches,
                     size_t allCount);
// One touch as a system's event gives it: its location (view points, origin at the top left) and
// every touch on the screen at the event; the previous location is the touch's location at its
// last event (its own for a new touch); the tap count is the system's count of quick taps at one
// place. Sent as a one-touch event through SendTouchEvents.
void SendSystemTouch(int32_t phase, uint64_t touch, float x, float y, double timestamp, const void* view,
                     const uint64_t* allTouches, size_t allCount, int32_t tapCount = 1);
void RunPlatformInputStep();
void RunPlatformFrameStep();

// The shell's input forwards to the input manager (GetInputManagerPtr; without one they change
// nothing). The key code of a key name such as "joystick button 3" (0 for a name no key has); a
// key's state, any non-zero `pressed` meaning down; one joystick axis (joystick 0 is the merge of
// all, 1 to 11 each controller; axes 0 to 27).
int32_t GetKeyCodeForName(const char* name);
void SetJoystickKey(int32_t key, int32_t pressed);
void SetJoystickAxis(int32_t joystick, int32_t axis, float value);
