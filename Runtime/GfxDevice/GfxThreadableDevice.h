#pragma once
// GfxThreadableDevice: the base of the real devices that may run on the render thread behind the
// client. It adds the two operations that follow those of GfxDevice: the render-thread flag and
// setting the GPU programs of a pass from whichever thread owns the device (the direct devices'
// replacement for SetShadersMainThread).
//
// Thread rules: both operations on the thread that owns the device.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDevice.h"

class GfxThreadableDevice : public GfxDevice
{
public:
    // 1 from the render thread's start, 0 from device creation.
    virtual void SetRenderThreadFlag(bool renderThread) {}
    // The programs of a pass, one per stage (null when absent), their parameters and the value
    // stream prepared for each stage's program (GpuProgram.h).
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                      const GpuProgramParameters* const parameters[kShaderStageCount],
                                      const uint8_t* const values[kShaderStageCount]) = 0;
};
