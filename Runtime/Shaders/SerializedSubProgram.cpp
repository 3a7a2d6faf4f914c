/*
 * Transfers, compares and builds the program variants of a pass. The Add methods fill a variant
 * piece by piece, and their order matters: vectors and matrices go to the constant buffer added
 * last, or to the variant itself while it has none. Entries are stored by name index only, so the
 * owning pass has to assign indices before a write and restore the names after a read. Channel
 * bindings are checked on request, kept to one per target, and summarised in a bit mask of
 * sources.
 */
#include "Runtime/Shaders/SerializedSubProgram.h"
#include <tuple>
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/Internal/ShaderTransferHelpers.h"
#include "Runtime/Utilities/StringFormat.h"

// ---- Transfers

template <class TransferFunction> void ShaderBindChannel::Transfer(TransferFunction& transfer)
{
    // Both values are stored as signed bytes, so they have to lie between -128 and 127.
    TransferSInt8(transfer, source, "source");
    TransferSInt8(transfer, target, "target");
}

template <class TransferFunction> void ParserBindChannels::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Channels, "m_Channels");
    // A channel takes two bytes, so three channels end at six. The padding brings the 32-bit
    // source map back to an aligned position.
    transfer.Align();
    // The map is stored and not recomputed from the channels, because a source bound to target -1
    // sets its bit without leaving a channel in the list.
    transfer.Transfer(m_SourceMap, "m_SourceMap");
}

template <class TransferFunction> void VectorParameter::Transfer(TransferFunction& transfer)
{
    // m_Name is not stored. After a read, SerializedPass::UnpackNameIndices fills it from the
    // pass's table by this index; the same holds for the other named records below.
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferSInt8(transfer, m_Type, "m_Type");
    transfer.Transfer(m_Dim, "m_Dim");
    // The type and the dimension are one byte each, so the entry is padded before the next one
    // begins.
    transfer.Align();
}

template <class TransferFunction> void MatrixParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferSInt8(transfer, m_Type, "m_Type");
    transfer.Transfer(m_RowCount, "m_RowCount");
    transfer.Align();
}

template <class TransferFunction> void TextureParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_SamplerIndex, "m_SamplerIndex");
    TransferSInt8(transfer, m_Dim, "m_Dim");
    transfer.Align();
}

// One layout serves two lists of a variant, the constant-buffer bindings and the buffer
// parameters.
template <class TransferFunction> void BufferBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
}

template <class TransferFunction> void ConstantBuffer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    // Matrices are stored before vectors, although the pass numbers vector names first. Stream
    // order and name numbering are independent, and changing either one changes the stored data.
    transfer.Transfer(m_MatrixParams, "m_MatrixParams");
    transfer.Transfer(m_VectorParams, "m_VectorParams");
    transfer.Transfer(m_Size, "m_Size");
}

template <class TransferFunction> void UAVParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_OriginalIndex, "m_OriginalIndex");
}

template <class TransferFunction> void SerializedSubProgram::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BlobIndex, "m_BlobIndex");
    transfer.Transfer(m_Channels, "m_Channels");
    // These are indices into the pass's name table. m_KeywordSet is not transferred; the pass
    // derives this list from the set before a write and the set from this list after a read.
    transfer.Transfer(m_KeywordIndices, "m_KeywordIndices");
    TransferSInt8(transfer, m_ShaderHardwareTier, "m_ShaderHardwareTier");
    TransferSInt8(transfer, m_GpuProgramType, "m_GpuProgramType");
    // The keyword indices have 16 bits and the two values after them 8 bits each, so the position
    // can be uneven before the parameter lists.
    transfer.Align();
    transfer.Transfer(m_VectorParams, "m_VectorParams");
    transfer.Transfer(m_MatrixParams, "m_MatrixParams");
    transfer.Transfer(m_TextureParams, "m_TextureParams");
    transfer.Transfer(m_BufferParams, "m_BufferParams");
    transfer.Transfer(m_ConstantBuffers, "m_ConstantBuffers");
    transfer.Transfer(m_ConstantBufferBindings, "m_ConstantBufferBindings");
    transfer.Transfer(m_UAVParams, "m_UAVParams");
}

template <class TransferFunction> void SerializedProgram::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_SubPrograms, "m_SubPrograms");
}

SK_INSTANTIATE_TRANSFER(ShaderBindChannel)
SK_INSTANTIATE_TRANSFER(ParserBindChannels)
SK_INSTANTIATE_TRANSFER(VectorParameter)
SK_INSTANTIATE_TRANSFER(MatrixParameter)
SK_INSTANTIATE_TRANSFER(TextureParameter)
SK_INSTANTIATE_TRANSFER(BufferBinding)
SK_INSTANTIATE_TRANSFER(ConstantBuffer)
SK_INSTANTIATE_TRANSFER(UAVParameter)
SK_INSTANTIATE_TRANSFER(SerializedSubProgram)
SK_INSTANTIATE_TRANSFER(SerializedProgram)

// ---- Comparisons

bool operator==(const ParserBindChannels& a, const ParserBindChannels& b)
{
    return a.m_SourceMap == b.m_SourceMap && ArraysEqual(a.m_Channels, b.m_Channels);
}

bool operator==(const VectorParameter& a, const VectorParameter& b)
{
    // Name and index are both compared, so an entry whose index has been assigned by packing can
    // differ from a freshly built one with the same name.
    return a.m_Name == b.m_Name && a.m_NameIndex == b.m_NameIndex && a.m_Index == b.m_Index &&
           a.m_ArraySize == b.m_ArraySize && a.m_Type == b.m_Type && a.m_Dim == b.m_Dim;
}

bool operator==(const MatrixParameter& a, const MatrixParameter& b)
{
    return a.m_Name == b.m_Name && a.m_NameIndex == b.m_NameIndex && a.m_Index == b.m_Index &&
           a.m_ArraySize == b.m_ArraySize && a.m_Type == b.m_Type && a.m_RowCount == b.m_RowCount;
}

bool operator==(const TextureParameter& a, const TextureParameter& b)
{
    return a.m_Name == b.m_Name && a.m_NameIndex == b.m_NameIndex && a.m_Index == b.m_Index &&
           a.m_SamplerIndex == b.m_SamplerIndex && a.m_Dim == b.m_Dim;
}

bool operator==(const BufferBinding& a, const BufferBinding& b)
{
    return a.m_Name == b.m_Name && a.m_NameIndex == b.m_NameIndex && a.m_Index == b.m_Index;
}

bool operator==(const ConstantBuffer& a, const ConstantBuffer& b)
{
    return a.m_Name == b.m_Name && a.m_NameIndex == b.m_NameIndex && a.m_Size == b.m_Size &&
           ArraysEqual(a.m_MatrixParams, b.m_MatrixParams) && ArraysEqual(a.m_VectorParams, b.m_VectorParams);
}

bool operator==(const UAVParameter& a, const UAVParameter& b)
{
    return a.m_Name == b.m_Name && a.m_NameIndex == b.m_NameIndex && a.m_Index == b.m_Index &&
           a.m_OriginalIndex == b.m_OriginalIndex;
}

bool operator==(const SerializedSubProgram& a, const SerializedSubProgram& b)
{
    // The keyword set and the indices derived from it are both compared, as is m_ProgramCode,
    // which the transfer does not carry. A variant with program code therefore need not equal a
    // copy read back from a stream.
    return a.m_BlobIndex == b.m_BlobIndex && a.m_Channels == b.m_Channels &&
           ArraysEqual(a.m_KeywordIndices, b.m_KeywordIndices) &&
           a.m_ShaderHardwareTier == b.m_ShaderHardwareTier && a.m_GpuProgramType == b.m_GpuProgramType &&
           ArraysEqual(a.m_VectorParams, b.m_VectorParams) &&
           ArraysEqual(a.m_MatrixParams, b.m_MatrixParams) &&
           ArraysEqual(a.m_TextureParams, b.m_TextureParams) &&
           ArraysEqual(a.m_BufferParams, b.m_BufferParams) &&
           ArraysEqual(a.m_ConstantBuffers, b.m_ConstantBuffers) &&
           ArraysEqual(a.m_ConstantBufferBindings, b.m_ConstantBufferBindings) &&
           ArraysEqual(a.m_UAVParams, b.m_UAVParams) && a.m_KeywordSet == b.m_KeywordSet &&
           ArraysEqual(a.m_ProgramCode, b.m_ProgramCode);
}

bool operator<(const ShaderError& a, const ShaderError& b)
{
    // Compares field by field, message first, and moves to the next field only on a tie. Two
    // errors are equivalent only if all five fields match, so an ordered set with this comparison
    // keeps the same message for two different lines.
    return std::tie(a.message, a.line, a.platform, a.programType, a.warning) <
           std::tie(b.message, b.line, b.platform, b.programType, b.warning);
}

// ---- Builders

SerializedSubProgram::SerializedSubProgram()
{
    // Only capacity is set aside; the lists stay empty. The counts are not limits, and longer
    // lists simply grow.
    m_VectorParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}

// Opens a new current buffer: vectors and matrices added from now on become its members, so a
// buffer has to be added before its contents.
void SerializedSubProgram::AddConstantBuffer(const char* name, int32_t size)
{
    ConstantBuffer& buffer = m_ConstantBuffers.emplace_back();
    buffer.m_Name = name;
    buffer.m_Size = size;
}

// Only records an index for the name. It neither checks that a buffer of that name exists nor
// changes which buffer receives later parameters.
void SerializedSubProgram::AddConstantBufferBinding(const char* name, int32_t index)
{
    BufferBinding& binding = m_ConstantBufferBindings.emplace_back();
    binding.m_Name = name;
    binding.m_Index = index;
}

void SerializedSubProgram::AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                          int32_t dimension)
{
    // Adding time, buffer A, then color puts time in the variant's own list and color in A. Once a
    // buffer exists, this method no longer reaches the variant's own list.
    dynamic_array<VectorParameter>& list =
        m_ConstantBuffers.empty() ? m_VectorParams : m_ConstantBuffers.back().m_VectorParams;
    VectorParameter& parameter = list.emplace_back();
    parameter.m_Name = name;
    parameter.m_Index = index;
    parameter.m_ArraySize = arraySize;
    parameter.m_Type = type;
    // Narrowed to a signed byte to match the stored field, so dimensions have to fit in -128 to
    // 127.
    parameter.m_Dim = int8_t(dimension);
}

void SerializedSubProgram::AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type,
                                          int32_t rowCount)
{
    // Follows the same rule as vectors: the buffer added last, or the variant's own list when
    // there is none.
    dynamic_array<MatrixParameter>& list =
        m_ConstantBuffers.empty() ? m_MatrixParams : m_ConstantBuffers.back().m_MatrixParams;
    MatrixParameter& parameter = list.emplace_back();
    parameter.m_Name = name;
    parameter.m_Index = index;
    parameter.m_ArraySize = arraySize;
    parameter.m_Type = type;
    parameter.m_RowCount = int8_t(rowCount);
}

void SerializedSubProgram::AddTextureParam(const char* name, int32_t index, int32_t samplerIndex,
                                           int32_t dimension)
{
    // Textures, like buffer and UAV parameters, belong to the variant itself, even after a
    // constant buffer has been added.
    TextureParameter& parameter = m_TextureParams.emplace_back();
    parameter.m_Name = name;
    parameter.m_Index = index;
    parameter.m_SamplerIndex = samplerIndex;
    parameter.m_Dim = dimension;
}

void SerializedSubProgram::AddBufferParam(const char* name, int32_t index)
{
    BufferBinding& parameter = m_BufferParams.emplace_back();
    parameter.m_Name = name;
    parameter.m_Index = index;
}

void SerializedSubProgram::AddUAVParam(const char* name, int32_t index, int32_t originalIndex)
{
    UAVParameter& parameter = m_UAVParams.emplace_back();
    parameter.m_Name = name;
    parameter.m_Index = index;
    parameter.m_OriginalIndex = originalIndex;
}

bool IsValidChannelBinding(int32_t source, int32_t target)
{
    // Target -1 and targets 12 to 27 accept any source. Otherwise 0 goes only to 0, 1 to 2, 2 to
    // 1, and sources 3 to 7 to targets 3 to 11. So 4 to 9 passes, 0 to 3 fails, and 8 passes to 12
    // but not to 5.
    return (source == 0 && target == 0) || target == -1 || (target >= 12 && target <= 27) ||
           (source == 1 && target == 2) || (source == 2 && target == 1) ||
           (source >= 3 && source <= 7 && target >= 3 && target <= 11);
}

void SerializedSubProgram::AddChannelBinding(int32_t source, int32_t target, bool validate,
                                             ShaderErrors* errors)
{
    // A rejected binding returns before the channel list and the source map are touched. Without
    // validate, any pair is accepted.
    if (validate && !IsValidChannelBinding(source, target))
    {
        // The error list is optional; with null the binding is still rejected, but nothing is
        // reported.
        if (errors != nullptr)
        {
            ShaderError error;
            error.message = Format("Invalid channel binding (%d to %d)", source, target).c_str();
            errors->insert(error);
        }
        return;
    }
    // Target -1 creates no channel; such a call only marks its source in the map below.
    if (target != -1)
    {
        bool replaced = false;
        // Keeps at most one channel per target, the latest source winning: 3 to 5 followed by 4 to
        // 5 leaves the single channel 4 to 5 in its original place in the list.
        for (ShaderBindChannel& binding : m_Channels.m_Channels)
            if (binding.target == target)
            {
                binding.source = source;
                replaced = true;
                break;
            }
        if (!replaced)
            m_Channels.m_Channels.push_back(ShaderBindChannel{source, target});
    }
    // Shifting a 32-bit value by a negative count or by 32 or more is undefined, so other sources
    // get no bit. Source 5 sets 0x20. Bits are only ever added here.
    if (source >= 0 && source < 32)
        m_Channels.m_SourceMap |= 1u << source;
}
