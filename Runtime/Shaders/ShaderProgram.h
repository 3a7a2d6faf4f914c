#pragma once
// The GPU programs of a pass: a Shadrix::Program per program stage holds the variants built for
// this device (Shadrix::SubProgram), one per keyword combination and hardware tier. Shader::
// CreateProgram and Shader::CreateSubProgram (Shader.h) make them from the stored records:
//   - a variant of tier 0, 1 or 2 must match the device's tier (GraphicsCaps::activeTier); tier 3
//     and up fit every device;
//   - a variant that names a blob entry is read from the shader's program blob; an entry of a
//     program type the device rejects makes no variant; an unreadable entry logs the warning
//     "Failed to load GpuProgram from binary shader data in '%s'." and a missing one (on a device
//     with programs) "Failed to find expected binary shader data in '%s'.", and the variant is made
//     from its record alone;
//   - channel bindings to targets 12-27 give the source's texture-coordinate slot (target - 12);
//     the channel mask is the bindings' source map, or 1 when that is 0;
//   - constant buffers are registered with their size rounded up to 16 bytes, their bind index
//     (the binding entry of the same name, the last one) and their kind: the stereo buffers
//     "VexelStereoGlobals" (1088 bytes), "VexelStereoEyeIndex" and "VexelDrawCallInfo" (16 bytes)
//     are kind 2 on device types 2 and 13; of another size they log "Expected size of %s constant
//     buffer is %i, but found %i in shader '%s'. Stereo rendering may not work."; "VexelDrawCallInfo"
//     and names beginning with "VexelInstancing" are kind 1, the rest 0;
//   - more texture parameters than GraphicsCaps::maxTexImageUnits, or random-write parameters than
//     GraphicsCaps::maxRandomWrites, drop the variant with the warning (logged once) "Shader '%s'
//     uses %d texture parameters, more than the %d supported by the current graphics device." or
//     "Shader '%s' uses %d random write textures, more than the %d supported by the current
//     graphics device.".
// Every parameter also enters the pass's property-id set.
//
// Thread rules: made on the thread that loads the shader (the main thread); only the first variant
// of a program touches the device while it is made.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class GpuProgram;
class GpuProgramParameters;

namespace Shadrix
{
class SubProgram
{
public:
    // The texture-coordinate slots are kept per source channel 0-7.
    static constexpr int kSourceChannelCount = 8;

    SubProgram(const char* shaderName, int32_t programType, const dynamic_array<uint8_t>& code,
               const ShaderKeywordSet& keywords);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    int32_t GetProgramType() const { return m_ProgramType; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    const dynamic_array<uint8_t>& GetCode() const { return m_Code; }
    GpuProgramParameters& GetParameters() { return *m_Parameters; }
    const GpuProgramParameters& GetParameters() const { return *m_Parameters; }

    uint32_t GetChannelMask() const { return m_ChannelMask; }
    void SetChannelMask(uint32_t mask) { m_ChannelMask = mask; }
    // -1 when the source binds to no texture-coordinate slot.
    int32_t GetTexCoordSlot(int32_t source) const;
    void SetTexCoordSlot(int32_t source, int32_t slot);

    // Builds the device's program from the code once (the device's own reflection of the program,
    // when it gives one, replaces the parameters). False without a device or when it cannot.
    bool Build();
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }

private:
    EngineString m_ShaderName;
    int32_t m_ProgramType;
    dynamic_array<uint8_t> m_Code;
    ShaderKeywordSet m_Keywords;
    GpuProgramParameters* m_Parameters;
    uint32_t m_ChannelMask = 0;
    int32_t m_TexCoordSlots[kSourceChannelCount];
    GpuProgram* m_GpuProgram = nullptr;
    bool m_Built = false;
};

class Program
{
public:
    Program(int32_t variantCount, int32_t programType);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int32_t GetProgramType() const { return m_ProgramType; }
    void AddVariant(SubProgram* variant) { m_Variants.push_back(variant); }
    size_t GetVariantCount() const { return m_Variants.size(); }
    SubProgram* GetVariant(size_t index) const { return m_Variants[index]; }

    // The pass state's program id.
    int32_t gpuProgramID = 0;

private:
    int32_t m_ProgramType;
    dynamic_array<SubProgram*> m_Variants{kMemShader}; // owned
};
} // namespace Shadrix
