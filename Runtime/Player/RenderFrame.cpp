#include "Runtime/Player/RenderFrame.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/GfxDeviceInterface.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopServices.h"

const char* const kSkippedFrameDeviceLostMessage =
    "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

namespace
{
int32_t s_DynamicVBOFrame = 0;
} // namespace

int32_t NextDynamicVBOFrame()
{
    return s_DynamicVBOFrame++;
}

void RenderFrame(bool presentNow)
{
    IGfxDevice* device = GetIGfxDevice();
    if (device == nullptr)
        return;
    if (!device->IsValidState() && !device->RecoverDevice())
    {
        LogMessage(kSkippedFrameDeviceLostMessage, 0, __FILE__, __LINE__, kLogModeLog);
        return;
    }
    IRenderLoopServices* rendering = GetIRenderLoopServices();
    if (rendering != nullptr)
        rendering->RenderOffscreenCameras();
    if (!device->IsInsideFrame())
        device->BeginFrame();
    // Without the render loop there are no cameras, but the main display still gets its hooks.
    const int32_t displays = rendering != nullptr ? rendering->GetDisplayCount() : 1;
    for (int32_t display = 0; display < displays; ++display)
    {
        if (rendering != nullptr)
            rendering->RenderDisplayCameras(display);
        InvokeDisplayRenderedHook(display);
        DrawGUIForDisplay(display);
    }
    if (device->IsFrameStepInRender())
        device->AdvanceDynamicVBOFrame(NextDynamicVBOFrame());
    SetFramePresentPending(true);
    if (presentNow)
    {
        device->EndFrame();
        PresentOnDevice();
    }
}
