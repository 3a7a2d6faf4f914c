#include "Runtime/Player/RenderFrame.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopServices.h"

const char* const kSkippedFrameDeviceLostMessage =
    "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

void RenderFrame(bool presentNow)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A device that recovers is tested again: recovery may leave it invalid.
    while (!device->IsValidState())
    {
        if (!device->HandleInvalidState())
        {
            LogMessage(kSkippedFrameDeviceLostMessage, 0, __FILE__, __LINE__, kLogModeLog);
            return;
        }
    }
    IRenderLoopServices* rendering = GetIRenderLoopServices();
    if (rendering != nullptr)
    {
        rendering->RenderOffscreenCameras();
        rendering->ActivateBackBuffer();
    }
    if (!device->IsInsideFrame())
        device->BeginFrame();
    // Without the render loop there are no cameras, but the main display still gets its hooks.
    // The display count is read again after every display: rendering may change it.
    for (int32_t display = 0; display < (rendering != nullptr ? rendering->GetDisplayCount() : 1); ++display)
    {
        if (rendering != nullptr && !rendering->IsDisplayActive(display))
            continue;
        if (rendering != nullptr)
            rendering->RenderDisplayCameras(display);
        InvokeDisplayRenderedHook(display);
        DrawGUIForDisplay(display);
    }
    // The frame's buffer work ends here: the devices of this engine write buffers at once, so only
    // the dynamic buffer frame moves on.
    if (device->AdvanceFrameAfterRender())
        device->NewDynamicVBOFrame(NextDynamicVBOFrame());
    if (rendering != nullptr)
        rendering->ActivateBackBuffer();
    SetFramePresentPending(true);
    if (presentNow)
    {
        device->EndFrame();
        PresentOnDevice();
    }
}
