#pragma once
// Rendering one frame: off-screen cameras, then the cameras of every display with the display's
// hooks, through the render device (GfxDeviceInterface.h) and the render loop services
// (PlayerLoopServices.h). Without a render device nothing is rendered.
#include <cstdint>

// Renders and sets present pending; with presentNow the device frame also ends and is presented.
// A lost device that does not recover skips the frame (logged).
void RenderFrame(bool presentNow);

// The dynamic vertex buffers' frame counter: answers the current frame number and moves on.
int32_t NextDynamicVBOFrame();

extern const char* const kSkippedFrameDeviceLostMessage;
