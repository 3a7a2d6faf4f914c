#pragma once
// GPU programs and their parameters, independent of the back-end.
//
// A shader pass carries program text of a program type per graphics API. CreateGpuProgram turns
// it into a GpuProgram of the real device's back-end (or null when the type does not run here),
// and the back-end describes what the program reads in GpuProgramParameters: value parameters
// (floats, vectors, matrices, plain or in constant buffers), the per-object built-in matrices,
// textures and buffers. Before a draw the parameters are filled from property sheets into a
// compact value stream the back-end applies (WriteChangedShaderValues, PrepareValues).
//
// Value stream layout (32-bit words and raw values, native byte order): for the global list and
// then each constant buffer, class by class (float, vector, matrix), per parameter the header
// word (element count << 16 | parameter index) and the values; each list ends with 0xFFFF. Then
// the texture count and one GfxTextureBinding per texture; then (index, value) per buffer; then -1.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

class GfxDevice;
class ShaderPropertySheet;
struct BuiltinShaderParamValues;

// Program type codes.
enum GpuProgramType : int32_t
{
    kGpuProgramUnknown = 0,
    kGpuProgramFirstGLSL = 2,
    kGpuProgramLastGLSL = 8,
    kGpuProgramMetalVertex = 23,
    kGpuProgramMetalFragment = 24,
    kGpuProgramNone = 25,
};

extern const char* const kGpuProgramUnrecognisedMessage;

// The program kind of a program that serves the vertex and the fragment stage at once.
constexpr int32_t kGpuProgramKindVertexFragment = 6;

// The base of every back-end's program.
class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    bool IsSupported() const { return !m_NotSupported; }
    // The stage the program serves (ShaderStage numbering), kGpuProgramKindVertexFragment for one
    // program of both the vertex and the fragment stage, -1 when the back-end set none.
    int32_t GetProgramKind() const { return m_ImplementationValue; }

protected:
    int32_t m_ImplementationValue = -1;
    bool m_NotSupported = false;
    int32_t m_ReferenceCount = 1;
    int32_t m_Slots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// Value parameter base types.
enum ShaderParamType : int32_t
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamUInt = 5,
};

enum ShaderValueClass : int32_t
{
    kShaderValueFloatClass = 0,
    kShaderValueVectorClass = 1,
    kShaderValueMatrixClass = 2,
    kShaderValueClassCount = 3,
};

// The set of ordinary property ids a program reads (sorted, unique).
class ShaderPropertyNameSet
{
public:
    ShaderPropertyNameSet() : m_IDs(kMemShader) {}
    void Add(int32_t nameID);
    bool Contains(int32_t nameID) const;
    size_t GetCount() const { return m_IDs.size(); }

private:
    dynamic_array<int32_t> m_IDs;
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t nameID;
        int32_t index;     // the uniform location or the byte offset inside the uniform block
        int32_t arraySize; // 0 when not an array
        int32_t type;
        uint8_t rows;
        uint8_t columns;
        uint8_t flags; // bit 0 matrix
    };
    struct ValueParameterList
    {
        dynamic_array<ValueParameter> values{kMemDynamicArray};
        int32_t classCounts[kShaderValueClassCount] = {};
    };
    struct TextureParameter
    {
        int32_t nameID;
        int32_t textureUnit;
        int32_t samplerIndex; // -1 when none
        int32_t dimension;
    };
    struct BindingParameter
    {
        int32_t nameID;
        int32_t value0;
        int32_t value1;
    };
    struct BufferParameter
    {
        int32_t nameID;
        int32_t binding;
        int32_t counterBinding; // -1 when none
        int32_t counterOffset;
    };
    struct ConstantBuffer
    {
        int32_t nameID;
        int32_t size;
        ValueParameterList list;
        int32_t kind = 0;
        int32_t bindIndex = -1; // the program's binding slot of the buffer, -1 when it names none
    };
    struct ImageParameter
    {
        int32_t nameID;
        int32_t unit;
    };
    // One per per-object built-in matrix (BuiltinShaderParams.h), in its index order.
    struct BuiltinMatrixBinding
    {
        int32_t bindingIndex = -1; // -1: the program does not read it
        int16_t rows = 0;
        int16_t columns = 0;
        uint32_t constantBufferInfo = 0; // id in the low 16 bits, size in the high 16 bits
        uint8_t flags = 0;
    };

    GpuProgramParameters();

    // constantBuffer: an index into GetConstantBuffers, or -1 for the global list.
    void AddValueParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int rows,
                       int columns, int32_t constantBuffer, uint8_t flags, ShaderPropertyNameSet* nameSet);
    void AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int rows,
                        int columns, int32_t constantBuffer, ShaderPropertyNameSet* nameSet);
    void AddTextureParam(const char* name, int32_t textureUnit, int32_t samplerIndex, int32_t dimension,
                         ShaderPropertyNameSet* nameSet);
    void AddBindingParam(const char* name, int32_t value0, int32_t value1, ShaderPropertyNameSet* nameSet);
    void AddBufferParam(const char* name, int32_t binding, ShaderPropertyNameSet* nameSet,
                        int32_t counterBinding, int32_t counterOffset);
    // An entry that names no buffer (name id -1, binding -1, no counter): keeps the indices of
    // the entries after it.
    void AddEmptyBufferParam();
    void AddImageParam(const char* name, int32_t unit);
    // Returns the new constant buffer's index.
    int32_t AddConstantBuffer(const char* name, int32_t size, int32_t kind);
    void SetConstantBufferBindIndex(int32_t constantBuffer, int32_t bindIndex);

    // Sorts and classifies the value lists and computes the stream size.
    void Finish();
    // The value stream with every parameter, its values from the first of `sources` that has them
    // (zeros otherwise); with `builtins`, built-in vectors and matrices take the device's values.
    void PrepareValues(const ShaderPropertySheet* const* sources, int sourceCount,
                       dynamic_array<uint8_t>& stream,
                       const BuiltinShaderParamValues* builtins = nullptr) const;

    const ValueParameterList& GetGlobalValues() const { return m_Global; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const dynamic_array<BindingParameter>& GetBindingParams() const { return m_Bindings; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const dynamic_array<ImageParameter>& GetImageParams() const { return m_Images; }
    const dynamic_array<ConstantBuffer*>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinMatrixBinding& GetBuiltinMatrix(int index) const { return m_BuiltinMatrices[index]; }
    uint32_t GetValuesSize() const { return m_ValuesSize; }

    ~GpuProgramParameters();
    GpuProgramParameters(const GpuProgramParameters&) = delete;
    GpuProgramParameters& operator=(const GpuProgramParameters&) = delete;

private:
    friend bool BindBuiltinPerObjectMatrix(GpuProgramParameters& parameters, const char* name,
                                           int32_t bindingIndex, int rows, int columns,
                                           uint32_t constantBufferInfo, uint8_t flags);

    ValueParameterList m_Global;
    dynamic_array<TextureParameter> m_Textures;
    dynamic_array<BindingParameter> m_Bindings;
    dynamic_array<BufferParameter> m_Buffers;
    dynamic_array<ConstantBuffer*> m_ConstantBuffers;
    dynamic_array<ImageParameter> m_Images;
    BuiltinMatrixBinding m_BuiltinMatrices[6];
    uint32_t m_ValuesSize = 0;
};

// What program creation hands back besides the program: the parameters (created on demand) and
// one further value (created on demand, 0). Both are freed with the output.
struct GpuProgramCreateOutput
{
    GpuProgramCreateOutput() = default;
    ~GpuProgramCreateOutput();
    GpuProgramCreateOutput(const GpuProgramCreateOutput&) = delete;
    GpuProgramCreateOutput& operator=(const GpuProgramCreateOutput&) = delete;

    GpuProgramParameters& GetParameters();
    int32_t& GetExtraValue();
    GpuProgramParameters* parameters = nullptr;
    int32_t* extraValue = nullptr;
};

// The body of GfxDevice::CreateGpuProgram: the back-end's program for the type, or null.
GpuProgram* CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreateOutput& output,
                             uint32_t sourceSize = 0);
// False for every code while no back-end device exists.
bool IsGpuProgramTypeUnsupported(int32_t programType);

// The sparse value stream of the parameters found in the sheet (GfxDevice::SetShaderPropertiesCopied).
void WriteChangedShaderValues(const GpuProgramParameters& parameters, const ShaderPropertySheet& sheet,
                              dynamic_array<uint8_t>& stream);
// A binding list starts with its count; a non-zero count goes to GfxDevice::SetTextures. Returns
// the end of the list.
const uint8_t* ApplyTextureBindings(const uint8_t* bindingList, GfxDevice& device, ShaderStage stage);
// Records the binding when name is a per-object built-in matrix.
bool BindBuiltinPerObjectMatrix(GpuProgramParameters& parameters, const char* name, int32_t bindingIndex,
                                int rows, int columns, uint32_t constantBufferInfo, uint8_t flags);

// ---- Text helpers of the GLSL program code

// outEndsWithIndex = (length >= 4 and the name ends with "[0]"); true when reportedSize > 1 or it
// does.
bool IsArrayUniformName(const char* name, int length, int reportedSize, bool* outEndsWithIndex);
// Cuts every "#ifdef <keyword>" block (matched to its "#endif" across nested "#if"s) out of
// source: their texts go to output, the rest to outRest (when given).
void ExtractIfdefBlock(EngineString& output, const char* keyword, const char* source, EngineString* outRest);

// A float offset per uniform (global list, then each constant buffer's list) and a float cache
// sized to the total, filled with quiet NaNs so that any first set counts as a change.
struct UniformCache
{
    dynamic_array<int32_t> offsets{kMemShader};
    dynamic_array<float> values{kMemShader};
};
void ComputeUniformCacheLayout(UniformCache& cache, const GpuProgramParameters& parameters);
