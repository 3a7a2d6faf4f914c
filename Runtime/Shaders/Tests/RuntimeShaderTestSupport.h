#pragma once
// Helpers of the shader runtime tests: a device whose programs run or fail by their code, and
// builders of programs, passes and sub-shaders without a shader asset.
//
// ProgramDevice::CreateGpuProgram answers by the variant's code: "fail" gives a program that
// reports itself unsupported, "none" no program at all, anything else a supported program (the
// code "vf" one that serves the vertex and the fragment stage). A test may hold creation at a gate.
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderProgram.h"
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
    GpuProgram* CreateGpuProgram(int32_t, const char* source, GpuProgramCreateOutput&) override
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

inline ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
{
    ShaderKeywordSet set;
    for (const char* name : names)
        set.Enable(ShaderKeyword::Create(name));
    return set;
}

inline Shadrix::SubProgram* MakeVariant(const ShaderKeywordSet& keywords, const char* code = "ok")
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(reinterpret_cast<const uint8_t*>(code),
                 reinterpret_cast<const uint8_t*>(code) + std::strlen(code));
    return SK_NEW(Shadrix::SubProgram, kMemShader)("Test", 4, bytes, keywords);
}

// A program of the stage with one variant per keyword set, all of the same code.
inline Shadrix::Program* MakeProgram(int32_t stage, std::initializer_list<ShaderKeywordSet> variants,
                                     const char* code = "ok")
{
    Shadrix::Program* program = SK_NEW(Shadrix::Program, kMemShader)(int32_t(variants.size()), stage);
    for (const ShaderKeywordSet& keywords : variants)
        program->AddSubProgram(MakeVariant(keywords, code));
    return program;
}

// Installs the program in the state's slot and drops the caller's reference.
inline void InstallProgram(Shadrix::ShaderState& state, int32_t slot, Shadrix::Program* program)
{
    state.SetProgram(slot, program);
    ThreadSharedObject::Release(program, kMemShader);
}

// A normal pass with a vertex and a fragment program of one variant each (code as given), the
// light mode tag when lightMode is not null, and the name.
inline Shadrix::Pass* MakePass(const char* lightMode, const char* name = "", const char* code = "ok")
{
    Shadrix::Pass* pass = Shadrix::Pass::Create(Shadrix::kPassNormal);
    pass->name = name;
    if (lightMode != nullptr)
        pass->tags[kShaderTagLightMode] = ShaderTagID::Create(lightMode).id;
    const PassLightModeInfo mode = ParseLightMode(pass->tags);
    pass->lightMode = mode.lightMode;
    pass->optionFlags = mode.flags;
    InstallProgram(pass->state, kProgramSlotVertex,
                   MakeProgram(kProgramSlotVertex, {ShaderKeywordSet()}, code));
    InstallProgram(pass->state, kProgramSlotFragment,
                   MakeProgram(kProgramSlotFragment, {ShaderKeywordSet()}, code));
    return pass;
}

inline Shadrix::SubShader* MakeSubShader(std::initializer_list<Shadrix::Pass*> passes, int32_t lod = 0)
{
    Shadrix::SubShader* subShader = SK_NEW(Shadrix::SubShader, kMemShader)();
    for (Shadrix::Pass* pass : passes)
        subShader->AddPass(pass);
    subShader->lod = lod;
    return subShader;
}

inline Shadrix::RuntimeShader* MakeRuntimeShader(const char* name,
                                                 std::initializer_list<Shadrix::SubShader*> subShaders)
{
    Shadrix::RuntimeShader* shader = SK_NEW(Shadrix::RuntimeShader, kMemShader)();
    shader->name = name;
    for (Shadrix::SubShader* subShader : subShaders)
        shader->subShaders.push_back(subShader);
    return shader;
}
