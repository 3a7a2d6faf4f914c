#pragma once
// Screenshot: the frame captured on a script's request and saved as a PNG file in the
// application's Documents folder.
//   Screenshot.h          requests, the capture after the frame's cameras rendered, the writer wait
//   ScreenshotServices.h  what the capture needs of the screen, the render device and the scene
//   ScreenshotImage.h     RGBA32 and RGB24 pixels, super-sample interleaving
//   ScreenshotPNG.h       PNG encoding through libpng
//   ScreenshotWriter.h    the writer thread
//
// A request only records the file and the super-size factor. The capture reads the back buffer
// back (on OpenGL ES the main display's frame before it is presented), or for a factor s of 2 or more renders
// the frame again in s x s passes with sub-pixel camera offsets and interleaves them into one image s times
// larger in each direction. The PNG is encoded and written on the writer thread; one write runs at a time.
//
// Thread rules: main thread.
#include <cstdint>
#include <functional>
#include "Runtime/Memory/EngineString.h"

constexpr int32_t kMaxScreenshotSuperSize = 16;

// Records a capture into the Documents folder under `fileName`, with the factor clamped to
// 0..16; it replaces a request not yet captured. The name must be a plain file name: one with a
// path separator ('/' or '\') or "..", an empty name, or "." is refused with an error and nothing
// is recorded; so is any name while there is no Documents folder. Returns whether it was recorded.
bool RequestScreenshot(const char* fileName, int32_t superSize);
bool IsScreenshotRequested();
// The pending capture's output path (empty when none) and factor.
const EngineString& GetPendingScreenshotPath();
int32_t GetPendingScreenshotSuperSize();

// Performs the pending capture, if any, after the frame's cameras have rendered (the Metal
// device's player-loop phase, the OpenGL ES present step), and hands the image to the writer
// thread. A capture that cannot read the frame logs "Failed to capture screen shot". The request
// is cleared in every case.
void CapturePendingScreenshot();

// Performs the pending capture, if any, from a frame a display has drawn and still holds (its
// bound read framebuffer, before present): `readBottomUp` fills width x height RGBA pixels with
// the bottom row first, as GL reads a framebuffer, and answers whether it could. A super-sampled
// request (factor 2 or more) renders its passes instead, as CapturePendingScreenshot does. A frame
// that cannot be read (no size, the reader refuses) logs "Failed to capture screen shot". The
// request is cleared in every case; answers whether an image went to the writer thread.
bool CapturePendingScreenshotFromFrame(int32_t width, int32_t height,
                                       const std::function<bool(uint8_t* rgba)>& readBottomUp);

// Returns once the writer thread has finished (player shutdown).
void WaitForScreenshotWriter();
// Waits for the writer and frees the pending request (the module's stop; a later request starts
// afresh).
void ReleaseScreenshotState();
