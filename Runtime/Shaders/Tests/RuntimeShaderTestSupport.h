#pragma once
// Helpers of the shader runtime tests: builders of programs, passes and sub-shaders without a
// shader asset, over the device of TestSupport/ProgramDevice.h.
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
#include "TestSupport/ProgramDevice.h"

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
