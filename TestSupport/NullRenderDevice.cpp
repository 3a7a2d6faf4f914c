#include "TestSupport/NullRenderDevice.h"
#include <algorithm>

bool NullRenderDevice::RecoverDevice()
{
    calls.push_back(kRecoverDevice);
    if (recovers)
        valid = true;
    return recovers;
}

void NullRenderDevice::BeginFrame()
{
    m_InsideFrame = true;
    calls.push_back(kBeginFrame);
}

void NullRenderDevice::EndFrame()
{
    m_InsideFrame = false;
    calls.push_back(kEndFrame);
}

void NullRenderDevice::PresentFrame()
{
    m_FlipAtPresent = m_ProjectionFlip;
    calls.push_back(kPresentFrame);
}

void NullRenderDevice::AdvanceDynamicVBOFrame(int32_t frame)
{
    dynamicVBOFrames.push_back(frame);
    calls.push_back(kAdvanceDynamicVBOFrame);
}

int NullRenderDevice::Count(Call call) const
{
    return int(std::count(calls.begin(), calls.end(), call));
}
