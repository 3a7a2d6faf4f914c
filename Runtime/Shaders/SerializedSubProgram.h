#pragma once
// The stored records of a pass's GPU programs: a SerializedProgram is the list of compiled variants
// of one program stage, each a SerializedSubProgram naming its entry of the shader's unpacked
// program blob (m_BlobIndex), its vertex channel bindings, the keywords that select it, the
// hardware tier and program type it was built for, and its parameters (vectors, matrices,
// textures, buffers, constant buffers with their members, constant-buffer bindings and
// random-write (UAV) parameters). Only the codes are carried here; the program code of the shader
// module interprets them.
//
// Parameter records hold their name in memory only; the stream holds m_NameIndex, an index into
// the owning pass's name table (SerializedPass::PackNameIndices / UnpackNameIndices), -1 = none.
// Likewise the keyword set is kept in memory and the stream holds m_KeywordIndices. The program
// code is filled only when a variant is read from its blob entry (SubProgramBlob.h).
//
// Stored form (native byte order; "align" pads to 4), SerializedSubProgram version 2:
//   m_BlobIndex "unsigned int"; m_Channels ("ParserBindChannels": m_Channels, a "vector" of
//   "ShaderBindChannel" {source, target: "SInt8"}, align, m_SourceMap "unsigned int");
//   m_KeywordIndices "vector" of "UInt16" (no padding); m_ShaderHardwareTier, m_GpuProgramType
//   "SInt8" (32-bit signed in memory, so a stored 0xFF reads -1), align; then m_VectorParams,
//   m_MatrixParams, m_TextureParams, m_BufferParams, m_ConstantBuffers, m_ConstantBufferBindings,
//   m_UAVParams. An empty sub-program takes 48 bytes. None of these records holds a pointer.
//
// Thread rules: none; a record belongs to the pass that holds it.
#include <cstdint>
#include <set>
#include <string>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

// Stored records: each begins with its in-memory name and m_NameIndex.
struct ShaderBindChannel
{
    int32_t source = -1; // vertex source channel
    int32_t target = -1; // the program input it binds to

    SK_DECLARE_SERIALIZE(ShaderBindChannel)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 2; }
    friend bool operator==(const ShaderBindChannel& a, const ShaderBindChannel& b)
    {
        return a.source == b.source && a.target == b.target;
    }
};

struct ParserBindChannels
{
    dynamic_array<ShaderBindChannel> m_Channels{kMemShader};
    // Bit s is set when a binding uses source channel s.
    uint32_t m_SourceMap = 0;

    SK_DECLARE_SERIALIZE(ParserBindChannels)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    friend bool operator==(const ParserBindChannels& a, const ParserBindChannels& b);
};

struct VectorParameter
{
    EngineString m_Name{kMemShader};
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_Dim = 0;

    SK_DECLARE_SERIALIZE(VectorParameter)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    friend bool operator==(const VectorParameter& a, const VectorParameter& b);
};

struct MatrixParameter
{
    EngineString m_Name{kMemShader};
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_RowCount = 0;

    SK_DECLARE_SERIALIZE(MatrixParameter)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    friend bool operator==(const MatrixParameter& a, const MatrixParameter& b);
};

struct TextureParameter
{
    EngineString m_Name{kMemShader};
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_SamplerIndex = 0; // -1: none
    int32_t m_Dim = 0;          // texture dimension

    SK_DECLARE_SERIALIZE(TextureParameter)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    friend bool operator==(const TextureParameter& a, const TextureParameter& b);
};

struct BufferBinding
{
    EngineString m_Name{kMemShader};
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;

    SK_DECLARE_SERIALIZE(BufferBinding)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    friend bool operator==(const BufferBinding& a, const BufferBinding& b);
};

// Matrices come before vectors in the stream of a constant buffer.
struct ConstantBuffer
{
    EngineString m_Name{kMemShader};
    int32_t m_NameIndex = -1;
    dynamic_array<MatrixParameter> m_MatrixParams{kMemShader};
    dynamic_array<VectorParameter> m_VectorParams{kMemShader};
    int32_t m_Size = 0; // bytes

    SK_DECLARE_SERIALIZE(ConstantBuffer)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    friend bool operator==(const ConstantBuffer& a, const ConstantBuffer& b);
};

struct UAVParameter
{
    EngineString m_Name{kMemShader};
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_OriginalIndex = 0;

    SK_DECLARE_SERIALIZE(UAVParameter)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 12; }
    friend bool operator==(const UAVParameter& a, const UAVParameter& b);
};

// The problems met while a shader is built (bindings reported by AddChannelBinding): an ordered
// set, so an identical entry is kept once.
struct ShaderError
{
    std::string message;
    int32_t line = -1;
    int32_t platform = 0;
    int32_t programType = 0;
    bool warning = false;

    friend bool operator<(const ShaderError& a, const ShaderError& b);
};
using ShaderErrors = std::set<ShaderError>;

// A (source, target) pair the binding check accepts: both 0; target -1; target 12-27 (a texture
// coordinate slot); normal 1 to 2; colour 2 to 1; a source 3-7 to a target 3-11.
bool IsValidChannelBinding(int32_t source, int32_t target);
// Binding targets other than -1 (none) lie in 0 to kShaderChannelTargetCount - 1 (vertex inputs
// and texture coordinate slots): a sub-program holds at most that many bindings.
constexpr int32_t kShaderChannelTargetCount = 28;

struct SerializedSubProgram
{
    SerializedSubProgram();

    uint32_t m_BlobIndex = 0xFFFFFFFFu; // entry of the unpacked program blob; all bits set: none
    ParserBindChannels m_Channels;
    dynamic_array<uint16_t> m_KeywordIndices{kMemShader};
    int32_t m_ShaderHardwareTier = 3;
    int32_t m_GpuProgramType = 0;
    dynamic_array<VectorParameter> m_VectorParams{kMemShader};
    dynamic_array<MatrixParameter> m_MatrixParams{kMemShader};
    dynamic_array<TextureParameter> m_TextureParams{kMemShader};
    dynamic_array<BufferBinding> m_BufferParams{kMemShader};
    dynamic_array<ConstantBuffer> m_ConstantBuffers{kMemShader};
    dynamic_array<BufferBinding> m_ConstantBufferBindings{kMemShader};
    dynamic_array<UAVParameter> m_UAVParams{kMemShader};

    // In memory only: the variant's keywords and (read from a blob entry) its program code.
    ShaderKeywordSet m_KeywordSet;
    dynamic_array<uint8_t> m_ProgramCode{kMemDynamicArray};

    // Builders of a variant read from a blob entry; each copies the name and leaves m_NameIndex -1.
    void AddConstantBuffer(const char* name, int32_t size);
    void AddConstantBufferBinding(const char* name, int32_t index);
    // Into the last constant buffer when there is one, else the global list.
    void AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t dimension);
    void AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount);
    void AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, int32_t dimension);
    void AddBufferParam(const char* name, int32_t index);
    void AddUAVParam(const char* name, int32_t index, int32_t originalIndex);
    // With validate, an invalid pair is reported to errors ("Invalid channel binding (%d to %d)",
    // line -1) and not added. A target other than -1 replaces the source of an existing binding of
    // that target, else the pair is appended; the source's bit (0-31) is set in the source map.
    void AddChannelBinding(int32_t source, int32_t target, bool validate, ShaderErrors* errors);

    SK_DECLARE_SERIALIZE(SerializedSubProgram)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 48; }
    friend bool operator==(const SerializedSubProgram& a, const SerializedSubProgram& b);
};

struct SerializedProgram
{
    dynamic_array<SerializedSubProgram> m_SubPrograms{kMemShader};

    SK_DECLARE_SERIALIZE(SerializedProgram)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    friend bool operator==(const SerializedProgram& a, const SerializedProgram& b)
    {
        if (a.m_SubPrograms.size() != b.m_SubPrograms.size())
            return false;
        for (size_t i = 0; i < a.m_SubPrograms.size(); ++i)
            if (!(a.m_SubPrograms[i] == b.m_SubPrograms[i]))
                return false;
        return true;
    }
};
