/*
 * Turns shader program text into a program of the real device's back-end, records what that
 * program reads, and writes the matching values as a compact byte stream. A back-end fills
 * GpuProgramParameters through the Add methods and then calls Finish, which sorts the value lists
 * and fixes the parameter indices that the stream uses. After that, PrepareValues writes a full
 * stream and WriteChangedShaderValues a sparse one, both through AppendAll, so the two share one
 * layout. Streams, uniform cache offsets and class counts depend on the sorted order, so Finish
 * has to come before them. The last part holds text helpers that work on uniform names and #ifdef
 * blocks.
 */
#include "Runtime/GfxDevice/GpuProgram.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

const char* const kGpuProgramUnrecognisedMessage = "GpuProgram creation error: shader program type is "
                                                   "unrecognised. You might have a precompiled shader asset "
                                                   "from an old Vexel version.";

// ---- Name sets

void ShaderPropertyNameSet::Add(int32_t nameID)
{
    // One search serves both the duplicate test and the insert position. Inserting there keeps the
    // ids ascending, which the binary search in Contains relies on: adding 5 to {3, 8} gives {3,
    // 5, 8}, and adding 5 again changes nothing.
    int32_t* position = std::lower_bound(m_IDs.begin(), m_IDs.end(), nameID);
    if (position != m_IDs.end() && *position == nameID)
        return;
    m_IDs.insert(position, nameID);
}

bool ShaderPropertyNameSet::Contains(int32_t nameID) const
{
    return std::binary_search(m_IDs.begin(), m_IDs.end(), nameID);
}

// ---- Creation

namespace
{
bool IsGLSLKindAvailable(int32_t programType)
{
    // The count is capped by the array's capacity, so a larger reported count cannot read past
    // programKinds.
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    for (int i = 0; i < gles.programKindCount && i < kMaxGLESProgramKinds; ++i)
        if (gles.programKinds[i] == programType)
            return true;
    return false;
}
} // namespace

// Known types that do not run here give null without a message: 1, 9 to 22, kGpuProgramNone, and
// GLSL or Metal types on another renderer. Only a code outside all these groups, such as 0 or 26,
// reaches the log call at the end.
GpuProgram* CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreateOutput& output,
                             uint32_t sourceSize)
{
    GfxDevice* real = GetRealGfxDevice();
    // The back-end calls below use the device pointer without a null test. They rely on
    // kGfxRendererNone passing neither the OpenGL ES nor the Metal check.
    const int32_t renderer = real != nullptr ? real->GetRenderer() : kGfxRendererNone;
    if (programType == 1 || (programType >= 9 && programType <= 22) || programType == kGpuProgramNone)
        return nullptr;
    if (programType >= kGpuProgramFirstGLSL && programType <= kGpuProgramLastGLSL)
    {
        if (!IsOpenGLESRenderer(renderer) || !IsGLSLKindAvailable(programType))
            return nullptr;
        return real->CreateBackendGpuProgram(programType, source, output, sourceSize);
    }
    if (programType == kGpuProgramMetalVertex || programType == kGpuProgramMetalFragment)
    {
        if (renderer != kGfxRendererMetal)
            return nullptr;
        return real->CreateBackendGpuProgram(programType, source, output, sourceSize);
    }
    LogMessage(kGpuProgramUnrecognisedMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript);
    return nullptr;
}

// Asks the current device for its renderer, while CreateGpuProgram asks the real one. A false
// result does not promise a program: an unrecognised code such as 0 or 26 also ends in the last
// line and gives false, and creation then logs the error and returns null.
bool IsGpuProgramTypeUnsupported(int32_t programType)
{
    GfxDevice* device = GetGfxDevice();
    const int32_t renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNone;
    if (renderer == kGfxRendererNone)
        return false;
    if (programType == 1 || (programType >= 9 && programType <= 22))
        return true;
    if (programType >= kGpuProgramFirstGLSL && programType <= kGpuProgramLastGLSL)
        return !(IsOpenGLESRenderer(renderer) && IsGLSLKindAvailable(programType));
    if (programType == kGpuProgramMetalVertex || programType == kGpuProgramMetalFragment)
        return renderer != kGfxRendererMetal;
    return programType == kGpuProgramNone;
}

// References handed out by GetParameters and GetExtraValue end here. Code that keeps either object
// longer must take the pointer and set the field to null first.
GpuProgramCreateOutput::~GpuProgramCreateOutput()
{
    SK_DELETE(parameters, kMemShader);
    SK_DELETE(extraValue, kMemShader);
}

// Later calls return the same object, so the parameters gathered by several steps of one creation
// end up together. The public field stays null until the first call, which lets a caller tell that
// nothing was described.
GpuProgramParameters& GpuProgramCreateOutput::GetParameters()
{
    if (parameters == nullptr)
        parameters = SK_NEW(GpuProgramParameters, kMemShader)();
    return *parameters;
}

int32_t& GpuProgramCreateOutput::GetExtraValue()
{
    if (extraValue == nullptr)
        extraValue = SK_NEW(int32_t, kMemShader)(0);
    return *extraValue;
}

// ---- Parameters

GpuProgramParameters::GpuProgramParameters()
    : m_Textures(kMemDynamicArray), m_Bindings(kMemDynamicArray), m_Buffers(kMemDynamicArray),
      m_ConstantBuffers(kMemDynamicArray), m_Images(kMemDynamicArray)
{
}

// The array holds raw pointers, so its own destructor would free only the pointers and not the
// buffers. This object is their sole owner, and copying is deleted so that no buffer is freed
// twice.
GpuProgramParameters::~GpuProgramParameters()
{
    for (ConstantBuffer* buffer : m_ConstantBuffers)
        SK_DELETE(buffer, kMemShader);
}

namespace
{
void AddToNameSet(ShaderPropertyNameSet* nameSet, int32_t nameID)
{
    // Built-in ids carry tag bits and stay out of the set, which is for ordinary properties. The
    // id -1 has every bit set and would look tagged, so it is let through by name.
    if (nameSet != nullptr && (nameID == -1 || (uint32_t(nameID) & kBuiltinTagMask) == 0))
        nameSet->Add(nameID);
}
} // namespace

bool BindBuiltinPerObjectMatrix(GpuProgramParameters& parameters, const char* name, int32_t bindingIndex,
                                int rows, int columns, uint32_t constantBufferInfo, uint8_t flags)
{
    int32_t builtin = -1;
    if (!FindBuiltinParam(kBuiltinTablePerObject, name, &builtin))
        return false;
    // The index from the table must lie within the six entries of m_BuiltinMatrices, since it is
    // not checked here. Binding the same matrix again overwrites the earlier record.
    GpuProgramParameters::BuiltinMatrixBinding& binding = parameters.m_BuiltinMatrices[builtin];
    binding.bindingIndex = bindingIndex;
    binding.rows = int16_t(rows);
    binding.columns = int16_t(columns);
    binding.constantBufferInfo = constantBufferInfo;
    binding.flags = flags;
    return true;
}

// Each buffer is its own allocation, so a ConstantBuffer pointer stays valid while the array
// grows. Names are not compared: adding one twice makes two buffers with separate indices. Buffers
// are only ever appended, so a returned index stays good.
int32_t GpuProgramParameters::AddConstantBuffer(const char* name, int32_t size, int32_t kind)
{
    ConstantBuffer* buffer = SK_NEW(ConstantBuffer, kMemShader)();
    buffer->nameID = FastPropertyName(name).index;
    buffer->size = size;
    buffer->kind = kind;
    m_ConstantBuffers.push_back(buffer);
    return int32_t(m_ConstantBuffers.size() - 1);
}

void GpuProgramParameters::SetConstantBufferBindIndex(int32_t constantBuffer, int32_t bindIndex)
{
    // An index out of range, including the -1 that stands for the global list, is ignored.
    if (constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size())
        m_ConstantBuffers[size_t(constantBuffer)]->bindIndex = bindIndex;
}

void GpuProgramParameters::AddValueParam(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                         int rows, int columns, int32_t constantBuffer, uint8_t flags,
                                         ShaderPropertyNameSet* nameSet)
{
    ConstantBuffer* buffer = nullptr;
    uint32_t constantBufferInfo = 0;
    if (constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size())
    {
        buffer = m_ConstantBuffers[size_t(constantBuffer)];
        // Packs the buffer's identity into one word: id 0x12 with size 256 gives 0x01000012. Only
        // the low 16 bits of each survive, so a size of 65536 or more loses its upper part.
        constantBufferInfo = (uint32_t(buffer->nameID) & 0xFFFFu) | (uint32_t(buffer->size) << 16);
    }
    // A per-object built-in matrix is recorded in its own table and goes no further. It therefore
    // enters no value list, takes no space in the stream and is not added to the name set.
    if (BindBuiltinPerObjectMatrix(*this, name, index, rows, columns, constantBufferInfo, flags))
        return;
    const FastPropertyName property(name);
    const ValueParameter record{property.index,   index, arraySize, type, uint8_t(rows),
                                uint8_t(columns), flags};
    if (buffer != nullptr)
        buffer->list.values.push_back(record);
    else
        m_Global.values.push_back(record);
    AddToNameSet(nameSet, property.index);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                          int rows, int columns, int32_t constantBuffer,
                                          ShaderPropertyNameSet* nameSet)
{
    // Flag bit 0 is what puts the entry in the matrix class when Finish sorts and counts the
    // lists.
    AddValueParam(name, index, arraySize, type, rows, columns, constantBuffer, 1, nameSet);
}

void GpuProgramParameters::AddTextureParam(const char* name, int32_t textureUnit, int32_t samplerIndex,
                                           int32_t dimension, ShaderPropertyNameSet* nameSet)
{
    const FastPropertyName property(name);
    m_Textures.push_back(TextureParameter{property.index, textureUnit, samplerIndex, dimension});
    AddToNameSet(nameSet, property.index);
}

void GpuProgramParameters::AddBindingParam(const char* name, int32_t value0, int32_t value1,
                                           ShaderPropertyNameSet* nameSet)
{
    const FastPropertyName property(name);
    m_Bindings.push_back(BindingParameter{property.index, value0, value1});
    AddToNameSet(nameSet, property.index);
}

void GpuProgramParameters::AddBufferParam(const char* name, int32_t binding, ShaderPropertyNameSet* nameSet,
                                          int32_t counterBinding, int32_t counterOffset)
{
    const FastPropertyName property(name);
    m_Buffers.push_back(BufferParameter{property.index, binding, counterBinding, counterOffset});
    AddToNameSet(nameSet, property.index);
}

void GpuProgramParameters::AddEmptyBufferParam()
{
    m_Buffers.push_back(BufferParameter{-1, -1, -1, 0});
}

void GpuProgramParameters::AddImageParam(const char* name, int32_t unit)
{
    // Images take no name set, and neither they nor the binding parameters are written to the
    // value stream; a back-end reads them through their getters.
    m_Images.push_back(ImageParameter{FastPropertyName(name).index, unit});
}

namespace
{
uint32_t ElementBytes(int valueClass)
{
    // These are the stream sizes per element: one float, four floats or sixteen floats. A vector
    // takes 16 bytes whatever its column count, and a matrix 64 whatever its shape.
    return valueClass == kShaderValueFloatClass ? 4u : valueClass == kShaderValueVectorClass ? 16u : 64u;
}

uint32_t FinishList(GpuProgramParameters::ValueParameterList& list)
{
    using Value = GpuProgramParameters::ValueParameter;
    // The class counts below are taken as consecutive runs, so the order has to be floats, then
    // vectors, then matrices. This holds when floats and vectors have one row and matrices more
    // than one. The sort is stable, so entries of equal shape keep the order in which they were
    // added.
    std::stable_sort(list.values.begin(), list.values.end(),
                     [](const Value& a, const Value& b)
                     {
                         if (a.rows != b.rows)
                             return a.rows < b.rows;
                         if (a.columns != b.columns)
                             return a.columns < b.columns;
                         return (a.flags & 1) < (b.flags & 1);
                     });
    size_t i = 0;
    const size_t count = list.values.size();
    int32_t counts[kShaderValueClassCount] = {};
    // A 1x1 float, a 1x4 vector and a flagged 4x4 matrix give the counts 1, 1, 1. The size is then
    // 4 for the end word, plus 4 + 4, 4 + 16 and 4 + 64, which makes 100 bytes.
    while (i < count && list.values[i].columns == 1)
        ++counts[kShaderValueFloatClass], ++i;
    while (i < count && (list.values[i].flags & 1) == 0)
        ++counts[kShaderValueVectorClass], ++i;
    counts[kShaderValueMatrixClass] = int32_t(count - i);
    std::memcpy(list.classCounts, counts, sizeof(counts));

    uint32_t size = 4; // the list's end word
    size_t index = 0;
    for (int valueClass = 0; valueClass < kShaderValueClassCount; ++valueClass)
        for (int32_t n = 0; n < counts[valueClass]; ++n, ++index)
        {
            // An arraySize of 0 means a plain value, which still takes one element.
            // AppendParameter applies the same minimum, and the two must agree for the computed
            // size to cover the stream.
            const uint32_t elements = uint32_t(std::max(list.values[index].arraySize, 1));
            size += 4 + ElementBytes(valueClass) * elements;
        }
    return size;
}

ShaderPropertyKind KindOfClass(int valueClass)
{
    return valueClass == kShaderValueFloatClass    ? kShaderPropFloat
           : valueClass == kShaderValueVectorClass ? kShaderPropVector
                                                   : kShaderPropMatrix;
}

// Null data appends zeros. The data must not point into the stream itself, because growing the
// stream may move its storage before the copy.
void AppendBytes(dynamic_array<uint8_t>& stream, const void* data, size_t size)
{
    const size_t start = stream.size();
    stream.resize_uninitialized(start + size);
    if (data != nullptr)
        std::memcpy(stream.data() + start, data, size);
    else
        std::memset(stream.data() + start, 0, size);
}

void AppendWord(dynamic_array<uint8_t>& stream, uint32_t word)
{
    AppendBytes(stream, &word, sizeof(word));
}

// Writes one parameter's header and values; the sheet's values (floats per element by class)
// fill up to the declared count, zeros the rest.
void AppendParameter(dynamic_array<uint8_t>& stream, uint32_t parameterIndex, int valueClass,
                     int32_t declared, const float* values, int32_t available)
{
    const uint32_t count = uint32_t(std::max(declared, 1));
    // Three elements at index 2 give 0x00030002. The count is at least 1, so for counts up to
    // 65535 a header can never equal the list's end word 0xFFFF.
    AppendWord(stream, (count << 16) | parameterIndex);
    const uint32_t floatsEach = ElementBytes(valueClass) / 4;
    // A vector array declared with 4 elements of which the source has 2 gets 32 bytes copied and
    // 32 zeroed. Surplus source elements are dropped, so the parameter's length depends on the
    // declaration alone.
    const uint32_t copied = std::min(count, uint32_t(std::max(available, 0)));
    AppendBytes(stream, values, size_t(copied) * floatsEach * sizeof(float));
    AppendBytes(stream, nullptr, size_t(count - copied) * floatsEach * sizeof(float));
}

// The device's current value of a built-in vector or matrix parameter (a float parameter takes the
// vector's x; an array takes as many built-ins as follow the first, up to the declared size); null
// for any other parameter.
const float* DeviceBuiltinValues(const BuiltinShaderParamValues& builtins, int valueClass,
                                 const GpuProgramParameters::ValueParameter& parameter, int32_t& available)
{
    const uint32_t tag = uint32_t(parameter.nameID) & kBuiltinTagMask;
    const int32_t first = int32_t(uint32_t(parameter.nameID) & ~kBuiltinTagMask);
    const int32_t declared = std::max(parameter.arraySize, 1);
    if (tag == kBuiltinVectorTag && first < kBuiltinVectorCount)
    {
        if (valueClass == kShaderValueFloatClass)
        {
            available = 1;
            return &builtins.vectors[first].x;
        }
        if (valueClass == kShaderValueVectorClass)
        {
            // Consecutive built-ins are read as one array, so the count stops at the end of the
            // table. If 8 are declared and only 3 remain from the first one on, 3 are read and
            // AppendParameter zeroes the other 5.
            available = std::min(declared, kBuiltinVectorCount - first);
            return &builtins.vectors[first].x;
        }
    }
    else if (tag == kBuiltinMatrixTag && first < kBuiltinMatrixCount && valueClass == kShaderValueMatrixClass)
    {
        available = std::min(declared, kBuiltinMatrixCount - first);
        return builtins.matrices[first].GetPtr();
    }
    // This is also reached by a built-in whose class does not fit, such as a vector name used for
    // a matrix. AppendList then looks for it in the sheets.
    return nullptr;
}

// One list, class by class: a built-in parameter reads the device's value when `builtins` is
// given, any other the first source that has it. With allParameters, parameters missing from every
// source are written zero-filled; otherwise they are skipped.
void AppendList(dynamic_array<uint8_t>& stream, const GpuProgramParameters::ValueParameterList& list,
                const ShaderPropertySheet* const* sources, int sourceCount, bool allParameters,
                const BuiltinShaderParamValues* builtins)
{
    // The index runs on across the three classes and also counts parameters that are skipped. It
    // is the position in list.values, which is how a reader of the stream finds the parameter
    // again.
    size_t index = 0;
    for (int valueClass = 0; valueClass < kShaderValueClassCount; ++valueClass)
        for (int32_t n = 0; n < list.classCounts[valueClass]; ++n, ++index)
        {
            const GpuProgramParameters::ValueParameter& parameter = list.values[index];
            int32_t available = 0;
            const float* values = builtins != nullptr
                                      ? DeviceBuiltinValues(*builtins, valueClass, parameter, available)
                                      : nullptr;
            // The order of the sources is their priority. A device value found above stops the
            // search before it starts, so it wins over the sheets.
            for (int s = 0; s < sourceCount && values == nullptr; ++s)
            {
                const int32_t property =
                    sources[s]->FindPropertyIndex(parameter.nameID, KindOfClass(valueClass));
                if (property >= 0)
                    values = sources[s]->GetValues(property, available);
            }
            if (values != nullptr || allParameters)
                AppendParameter(stream, uint32_t(index), valueClass, parameter.arraySize, values, available);
        }
    // The end word is written for an empty list too, as the reader expects one per list.
    AppendWord(stream, 0xFFFF);
}

int32_t DefaultTextureID(int32_t dimension)
{
    int32_t (*defaultTexture)(int32_t) = GetEngineServices().defaultTextureID;
    return defaultTexture != nullptr ? defaultTexture(dimension) : 0;
}

// The texture a device built-in name holds (white, black, bump, the default cube, the reflection
// probes' cubes, ...); 0 when the name is no built-in texture or the device holds none there.
int32_t DeviceBuiltinTexture(const BuiltinShaderParamValues* builtins, int32_t nameID)
{
    if (builtins == nullptr || (uint32_t(nameID) & kBuiltinTagMask) != kBuiltinTextureTag)
        return 0;
    const int32_t index = int32_t(uint32_t(nameID) & ~kBuiltinTagMask);
    return index < kBuiltinTextureCount ? builtins->textures[index].values[0] : 0;
}

// A texture comes from the first sheet that holds it; a built-in name that no sheet holds reads the
// device's built-in texture (with `builtins` given).
void AppendTexturesAndBuffers(dynamic_array<uint8_t>& stream, const GpuProgramParameters& parameters,
                              const ShaderPropertySheet* const* sources, int sourceCount,
                              const BuiltinShaderParamValues* builtins)
{
    // The number of textures is known only after the search, so a zero holds its place and is
    // overwritten later. A position is kept, not a pointer, because the appends in between may
    // move the stream's storage.
    const size_t countPosition = stream.size();
    AppendWord(stream, 0);
    uint32_t found = 0;
    for (const GpuProgramParameters::TextureParameter& texture : parameters.GetTextureParams())
    {
        bool bound = false;
        for (int s = 0; s < sourceCount; ++s)
        {
            const int32_t property = sources[s]->FindPropertyIndex(texture.nameID, kShaderPropTexture);
            if (property < 0)
                continue;
            const ShaderPropertyTexture& entry = sources[s]->GetTexture(property);
            // A sheet that has the property settles the matter even when its texture id is 0: the
            // default texture for the assigned dimension is used, and later sheets and the
            // device's built-in are not asked.
            const GfxTextureBinding binding{texture.textureUnit, texture.samplerIndex,
                                            entry.textureID != 0 ? entry.textureID
                                                                 : DefaultTextureID(entry.assignedDimension)};
            AppendBytes(stream, &binding, sizeof(binding));
            ++found;
            bound = true;
            break;
        }
        if (bound)
            continue;
        // A texture found nowhere gets no entry at all, even in the full stream, so the count may
        // be lower than the number of texture parameters.
        if (const int32_t builtin = DeviceBuiltinTexture(builtins, texture.nameID); builtin != 0)
        {
            const GfxTextureBinding binding{texture.textureUnit, texture.samplerIndex, builtin};
            AppendBytes(stream, &binding, sizeof(binding));
            ++found;
        }
    }
    std::memcpy(stream.data() + countPosition, &found, sizeof(found));
    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = parameters.GetBufferParams();
    for (size_t i = 0; i < buffers.size(); ++i)
        for (int s = 0; s < sourceCount; ++s)
        {
            const int32_t property = sources[s]->FindPropertyIndex(buffers[i].nameID, kShaderPropBuffer);
            if (property < 0)
                continue;
            // The word is the position in GetBufferParams, not the binding slot. Entries added by
            // AddEmptyBufferParam therefore matter, as they keep the later positions right.
            // Buffers that no sheet holds are left out.
            AppendWord(stream, uint32_t(i));
            const intptr_t value = sources[s]->GetBuffer(property);
            // The value has the platform's pointer width and follows a 4-byte word, so on a 64-bit
            // platform it may not be 8-byte aligned. A reader should copy it out and not
            // dereference it in place.
            AppendBytes(stream, &value, sizeof(value));
            break;
        }
    AppendWord(stream, 0xFFFFFFFFu);
}

void AppendAll(dynamic_array<uint8_t>& stream, const GpuProgramParameters& parameters,
               const ShaderPropertySheet* const* sources, int sourceCount, bool allParameters,
               const BuiltinShaderParamValues* builtins)
{
    AppendList(stream, parameters.GetGlobalValues(), sources, sourceCount, allParameters, builtins);
    for (const GpuProgramParameters::ConstantBuffer* buffer : parameters.GetConstantBuffers())
    {
        // The full stream writes only buffers of kind 0, the sparse one leaves out only kind 2.
        // For kinds 0, 1 and 2 the full stream has one list and two bare end words, the sparse
        // stream two lists and one end word. The bare end word keeps the reader in step with the
        // constant buffers.
        const bool skip = allParameters ? buffer->kind != 0 : buffer->kind == 2;
        if (skip)
            AppendWord(stream, 0xFFFF);
        else
            AppendList(stream, buffer->list, sources, sourceCount, allParameters, builtins);
    }
    AppendTexturesAndBuffers(stream, parameters, sources, sourceCount, builtins);
}
} // namespace

// Call this after the last Add call. Entries added later are missing from the class counts, and so
// from the stream. Running it again recomputes everything but may move parameters to other
// indices, which makes streams and cache layouts built earlier no longer match.
void GpuProgramParameters::Finish()
{
    uint32_t size = FinishList(m_Global);
    for (ConstantBuffer* buffer : m_ConstantBuffers)
        size += FinishList(buffer->list);
    // Textures and buffers are counted as if all were found, so this is an upper bound. The last 8
    // bytes are the texture count and the closing word; one buffer and two textures add 20 + 24 +
    // 8 = 52.
    size += 20u * uint32_t(m_Buffers.size()) + 12u * uint32_t(m_Textures.size()) + 8u;
    m_ValuesSize = size;
}

void GpuProgramParameters::PrepareValues(const ShaderPropertySheet* const* sources, int sourceCount,
                                         dynamic_array<uint8_t>& stream,
                                         const BuiltinShaderParamValues* builtins) const
{
    // The stream never outgrows the full size, so it grows once.
    stream.reserve(stream.size() + m_ValuesSize);
    // Values are appended after whatever the stream already holds; nothing is cleared.
    AppendAll(stream, *this, sources, sourceCount, true, builtins);
}

void WriteChangedShaderValues(const GpuProgramParameters& parameters, const ShaderPropertySheet& sheet,
                              dynamic_array<uint8_t>& stream)
{
    const ShaderPropertySheet* sources[1] = {&sheet};
    // No comparison with earlier values takes place: whatever the sheet holds is written and the
    // rest is skipped. Without device built-ins, a built-in name is written only if the sheet
    // itself has it.
    AppendAll(stream, parameters, sources, 1, false, nullptr);
}

const uint8_t* ApplyTextureBindings(const uint8_t* bindingList, GfxDevice& device, ShaderStage stage)
{
    uint32_t count = 0;
    std::memcpy(&count, bindingList, sizeof(count));
    bindingList += sizeof(count);
    if (count != 0)
        device.SetTextures(stage, int(count), reinterpret_cast<const GfxTextureBinding*>(bindingList));
    // The bindings are read in place, which needs the list to be aligned for GfxTextureBinding.
    // The value lists before it consist of whole 4-byte units, so it keeps the alignment of the
    // stream's start. The result points at the first buffer entry.
    return bindingList + size_t(count) * sizeof(GfxTextureBinding);
}

// ---- Text helpers

bool IsArrayUniformName(const char* name, int length, int reportedSize, bool* outEndsWithIndex)
{
    // The minimum of 4 leaves at least one character before the suffix and keeps the pointer
    // inside the name: "a[0]" passes, "[0]" does not.
    const bool endsWithIndex = length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (outEndsWithIndex != nullptr)
        *outEndsWithIndex = endsWithIndex;
    return reportedSize > 1 || endsWithIndex;
}

namespace
{
bool IsSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// The next "#ifdef <keyword><space>" at or after from, or null.
const char* FindIfdef(const char* from, const char* keyword, size_t keywordLength)
{
    for (const char* p = std::strstr(from, "#ifdef "); p != nullptr; p = std::strstr(p + 1, "#ifdef "))
    {
        const char* name = p + 7;
        // White space must follow the keyword, so VERTEX does not match "#ifdef VERTEX_LIT". A
        // keyword that ends the text is no match either.
        if (std::strncmp(name, keyword, keywordLength) == 0 && IsSpace(name[keywordLength]))
            return p;
    }
    return nullptr;
}

// The "#endif" that closes a block whose body starts at body, or null.
const char* FindMatchingEndif(const char* body)
{
    int depth = 0;
    for (const char* p = body; (p = std::strchr(p, '#')) != nullptr; ++p)
    {
        if (std::strncmp(p, "#endif", 6) == 0)
        {
            if (depth == 0)
                return p;
            --depth;
        }
        else if (std::strncmp(p, "#if", 3) == 0)
            ++depth;
    }
    return nullptr;
}
} // namespace

// With keyword K, the source "a #ifdef K b#endif c" gives the output " b" and the rest "a  c". The
// source must not point into either string, because it is still being read while they grow.
void ExtractIfdefBlock(EngineString& output, const char* keyword, const char* source, EngineString* outRest)
{
    const size_t keywordLength = std::strlen(keyword);
    const char* rest = source;
    bool found = false;
    for (const char* block = FindIfdef(rest, keyword, keywordLength); block != nullptr;
         block = FindIfdef(rest, keyword, keywordLength))
    {
        // The 7 is the length of "#ifdef " and the 6 further down that of "#endif". The body keeps
        // the white space after the keyword, so a line break there is preserved.
        const char* body = block + 7 + keywordLength;
        const char* end = FindMatchingEndif(body);
        // A block that is never closed ends the search and stays in the rest, directive included.
        if (end == nullptr)
            break;
        if (outRest != nullptr)
            outRest->append(rest, size_t(block - rest));
        output.append(body, size_t(end - body));
        rest = end + 6;
        found = true;
    }
    if (outRest != nullptr)
    {
        // Without a match outRest is replaced by the whole source, while otherwise the pieces are
        // appended to what it held. Pass it in empty to get the same meaning in both cases.
        if (!found)
            outRest->assign(source);
        else
            outRest->append(rest);
    }
}

// Offsets follow the current list order, so run this after Finish. A float, a 1x4 vector and a 4x4
// matrix get offsets 0, 1 and 5, with 21 floats in total. Elements are packed by rows times
// columns, so a 1x3 vector takes 3 floats here but 16 bytes in the stream.
void ComputeUniformCacheLayout(UniformCache& cache, const GpuProgramParameters& parameters)
{
    cache.offsets.clear();
    int32_t total = 0;
    auto add = [&](const GpuProgramParameters::ValueParameterList& list)
    {
        for (const GpuProgramParameters::ValueParameter& value : list.values)
        {
            cache.offsets.push_back(total);
            total += int32_t(value.rows) * int32_t(value.columns) * std::max(value.arraySize, 1);
        }
    };
    add(parameters.GetGlobalValues());
    for (const GpuProgramParameters::ConstantBuffer* buffer : parameters.GetConstantBuffers())
        add(buffer->list);
    float quietNaN;
    const uint32_t bits = 0x7FC00000u;
    std::memcpy(&quietNaN, &bits, sizeof(quietNaN));
    // Clearing first makes every element new to the resize, so values cached for an earlier layout
    // are replaced by NaN as well.
    cache.values.clear();
    cache.values.resize_initialized(size_t(total), quietNaN);
}
