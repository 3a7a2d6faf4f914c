#pragma once
// A render device that draws nothing and records what the frame asked of it. Its answers
// (valid state, recovery, present at once, frame step in render, renderer) are settable. Register
// it in EngineServices::gfxDevice.
#include <cstdint>
#include <vector>
#include "Runtime/Player/GfxDeviceInterface.h"

class NullRenderDevice : public IGfxDevice
{
public:
    // What the device was asked, in order.
    enum Call
    {
        kBeginFrame,
        kEndFrame,
        kPresentFrame,
        kResetFrameStatistics,
        kAdvanceDynamicVBOFrame,
        kRecoverDevice,
    };

    bool IsValidState() const override { return valid; }
    bool RecoverDevice() override;
    bool CanPresentFrame() const override { return canPresentNow; }
    bool IsInsideFrame() const override { return m_InsideFrame; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void SetProjectionFlip(bool flip) override { m_ProjectionFlip = flip; }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetSRGBWrite(bool enabled) override { m_SRGBWrite = enabled; }
    void ResetFrameStatistics() override { calls.push_back(kResetFrameStatistics); }
    bool IsFrameStepInRender() const override { return frameStepInRender; }
    void AdvanceDynamicVBOFrame(int32_t frame) override;
    int32_t GetRenderer() const override { return renderer; }

    int Count(Call call) const;
    bool GetProjectionFlip() const { return m_ProjectionFlip; }
    // Whether the projection flip was on when the last present was asked.
    bool FlipAtLastPresent() const { return m_FlipAtPresent; }

    bool valid = true;
    bool recovers = true;
    bool canPresentNow = true;
    bool frameStepInRender = true;
    int32_t renderer = 8;
    std::vector<Call> calls;
    std::vector<int32_t> dynamicVBOFrames;

private:
    bool m_InsideFrame = false;
    bool m_ProjectionFlip = true;
    bool m_FlipAtPresent = false;
    bool m_SRGBWrite = false;
};
