#pragma once
// A render device for tests of shaders and materials whose programs run or fail by their code.
//
// ProgramDevice::CreateGpuProgram answers by the variant's code: "fail" gives a program that
// reports itself unsupported, "none" no program at all, anything else a supported program (the
// code "vf" one that serves the vertex and the fragment stage). It records the bound programs and
// the state objects set. A test may hold creation at a gate.
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/Gate.h"
#include "TestSupport/NullRenderDevice.h"

class FakeGpuProgram : public GpuProgram
{
public:
    FakeGpuProgram(bool supported, int32_t kind)
    {
        m_NotSupported = !supported;
        m_ImplementationValue = kind;
    }
};

class ProgramDevice : public NullRenderDevice
{
public:
    explicit ProgramDevice(int32_t renderer = kGfxRendererOpenGLES3x) : NullRenderDevice(renderer) {}
    GpuProgram* CreateGpuProgram(int32_t, const char* source, GpuProgramCreateOutput&, uint32_t = 0) override
    {
        created.fetch_add(1);
        if (arrived != nullptr)
            arrived->Open();
        if (hold != nullptr)
            hold->Wait();
        const std::string code = source != nullptr ? source : "";
        if (code == "none")
            return nullptr;
        if (code == "vf")
            return SK_NEW(FakeGpuProgram, kMemShader)(true, kGpuProgramKindVertexFragment);
        return SK_NEW(FakeGpuProgram, kMemShader)(code != "fail", 1);
    }
    const DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override
    {
        ++blendStatesMade;
        return NullRenderDevice::CreateBlendState(desc);
    }
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override
    {
        NullRenderDevice::SetStencilState(state, stencilRef);
        stencilStates.push_back(state);
        stencilReferences.push_back(stencilRef);
    }
    void SetStencilReference(int32_t stencilRef) override { referencesAlone.push_back(stencilRef); }
    void SetRasterState(const DeviceRasterState* state) override
    {
        NullRenderDevice::SetRasterState(state);
        rasterState = state;
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        NullRenderDevice::SetDepthState(state);
        depthState = state;
    }
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override
    {
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            boundPrograms[stage] = programs[stage];
        ++programBindings;
    }

    std::atomic<int> created{0};
    int blendStatesMade = 0;
    std::vector<const DeviceStencilState*> stencilStates;
    std::vector<int32_t> stencilReferences;
    std::vector<int32_t> referencesAlone;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    GpuProgram* boundPrograms[kShaderStageCount] = {};
    int programBindings = 0;
    // When set, creation signals arrived and then waits for hold.
    Gate* arrived = nullptr;
    Gate* hold = nullptr;
};
