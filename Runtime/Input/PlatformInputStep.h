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
void RunPlatformInputStep();
void RunPlatformFrameStep();
