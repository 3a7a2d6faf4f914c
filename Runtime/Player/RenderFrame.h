#pragma once
// Rendering one frame: off-screen cameras, then the cameras of every display with the display's
// hooks, through the render device (GfxDevice.h) and the render loop services
// (PlayerLoopServices.h). Without a render device nothing is rendered.
#include <cstdint>

// Renders and sets present pending; with presentNow the device frame also ends and is presented.
// A lost device that does not recover skips the frame (logged).
void RenderFrame(bool presentNow);

extern const char* const kSkippedFrameDeviceLostMessage;
