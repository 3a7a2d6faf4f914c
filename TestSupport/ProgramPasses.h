#pragma once
// Parsed shader passes whose programs ProgramDevice (TestSupport/ProgramDevice.h) makes supported:
// every variant carries the code "ok" for program kind 4 at hardware tier 3.
#include <cstdint>
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderTags.h"

// Gives the variant the code "ok" for program kind 4 at hardware tier 3.
inline void SetSupportedProgramCode(SerializedSubProgram& variant)
{
    const char* code = "ok";
    variant.m_GpuProgramType = 4;
    variant.m_ShaderHardwareTier = 3;
    variant.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(code),
                                 reinterpret_cast<const uint8_t*>(code) + 2);
}

// A normal pass with one supported vertex and one supported fragment variant, its state and the pass
// tagged with the light mode when one is given.
inline SerializedPass SupportedProgramPass(const char* lightMode = nullptr)
{
    SerializedPass pass;
    pass.m_Type = Shadrix::kPassNormal;
    if (lightMode != nullptr)
        pass.m_State.m_Tags.tags[ShaderTagID::Create("LightMode").id] = ShaderTagID::Create(lightMode).id;
    pass.m_Tags = pass.m_State.m_Tags;
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    for (int32_t slot : {kProgramSlotVertex, kProgramSlotFragment})
        SetSupportedProgramCode(pass.m_Programs[slot].m_SubPrograms.emplace_back());
    return pass;
}
