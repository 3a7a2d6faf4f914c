// Screenshot capture: the pending request, the capture (read-back or super-sampled passes) and the
// PNG writer thread. Its services level fills the player loop's capture phase.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Screenshot/Screenshot.h"

SK_DECLARE_MODULE(Files);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Player);

namespace
{
// The frame's capture phase: after the cameras have rendered, on the Metal device (on OpenGL ES
// the main display captures its frame before present).
void ScreenshotPhase()
{
    GfxDevice* device = GetGfxDevice();
    if (ShouldRenderFrame() && device != nullptr && device->GetRenderer() == kGfxRendererMetal)
        CapturePendingScreenshot();
}

bool StartScreenshots()
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopScreenshot] = &ScreenshotPhase;
    return true;
}

void StopScreenshots()
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopScreenshot] = nullptr;
    ReleaseScreenshotState();
}

const ModuleDescriptor* const kNeeds[] = {&kFilesModule, &kObjectsModule, &kMathModule, &kPlayerModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartScreenshots, &StopScreenshots}};
} // namespace

SK_DEFINE_MODULE(Screenshot, kNeeds, nullptr, kStages);
