/*
 * Converts compiled GPU sub-programs between flat bytes and objects, and packs the entries of many
 * variants into one indexed blob. On the way in, GetProgramBlobEntry finds an entry's bytes, and
 * ReadSubProgramBlob walks them with a BlobCursor and fills a new SerializedSubProgram through its
 * Add methods. On the way out, a filled SubProgramBlobEntry goes through WriteSubProgramBlob, and
 * WriteProgramBlob puts the finished entries behind their offset table. Reader and writer share no
 * layout table: the order of calls in ReadEntry and WriteSubProgramBlob is the format, so the two
 * must change together.
 */
#include "Runtime/Shaders/SubProgramBlob.h"
#include <cstring>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/ShaderKeyword.h"

namespace
{
// A bounded reader of 32-bit words; a read that does not fit fails and leaves the cursor.
class BlobCursor
{
public:
    BlobCursor(const uint8_t* data, size_t size) : m_Cursor(data), m_End(data + size) {}

    bool Word(uint32_t& value)
    {
        // The test compares the bytes left and not m_Cursor + 4 with m_End, as forming a pointer
        // beyond the end of the buffer is already undefined.
        if (size_t(m_End - m_Cursor) < 4)
            return false;
        std::memcpy(&value, m_Cursor, 4);
        m_Cursor += 4;
        return true;
    }
    bool Int(int32_t& value)
    {
        uint32_t word;
        if (!Word(word))
            return false;
        value = int32_t(word);
        return true;
    }
    bool String(EngineString& out) { return ReadBlobString(m_Cursor, m_End, out); }
    // The code block: a count, the bytes and their padding.
    bool Bytes(dynamic_array<uint8_t>& out)
    {
        // Word moves the cursor past the count, so the start is kept to put it back when the bytes
        // themselves do not fit.
        const uint8_t* start = m_Cursor;
        uint32_t count;
        if (!Word(count))
            return false;
        const size_t padded = (size_t(count) + 3) & ~size_t(3);
        if (size_t(m_End - m_Cursor) < padded)
        {
            m_Cursor = start;
            return false;
        }
        out.assign(m_Cursor, m_Cursor + count);
        m_Cursor += padded;
        return true;
    }

private:
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
};

// Fills the program as it reads, so false can leave it half filled; ReadSubProgramBlob then
// deletes it. Bytes left over after the last parameter are not an error.
bool ReadEntry(BlobCursor& in, SerializedSubProgram& program)
{
    uint32_t magic;
    if (!in.Word(magic) || magic != kSubProgramBlobMagic)
        return false;
    if (!in.Int(program.m_GpuProgramType))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        uint32_t unused;
        if (!in.Word(unused))
            return false;
    }
    // Counts are not checked up front. Each turn of the loops below reads at least 4 bytes, so a
    // count that is too large ends in a failed read once the entry is used up.
    uint32_t keywordCount;
    if (!in.Word(keywordCount))
        return false;
    // One temporary string serves every name below, so a name has to be handed on before the next
    // String call overwrites it.
    EngineString name(kMemTempAlloc);
    for (uint32_t i = 0; i < keywordCount; ++i)
    {
        if (!in.String(name))
            return false;
        program.m_KeywordSet.Enable(ShaderKeyword::Create(name.c_str()));
    }
    if (!in.Bytes(program.m_ProgramCode))
        return false;
    uint32_t sourceMap, bindingCount;
    if (!in.Word(sourceMap) || !in.Word(bindingCount))
        return false;
    for (uint32_t i = 0; i < bindingCount; ++i)
    {
        int32_t source, target;
        if (!in.Int(source) || !in.Int(target))
            return false;
        // A target outside the channels would grow the binding list that each binding searches.
        if (target < -1 || target >= kShaderChannelTargetCount)
            return false;
        program.AddChannelBinding(source, target, false, nullptr);
    }
    program.m_Channels.m_SourceMap |= sourceMap;

    uint32_t bufferCount;
    if (!in.Word(bufferCount))
        return false;
    for (uint32_t i = 0; i < bufferCount; ++i)
    {
        int32_t size;
        uint32_t memberCount;
        if (!in.String(name) || !in.Int(size) || !in.Word(memberCount))
            return false;
        // The buffer goes in before its members: reading the first member overwrites its name, and
        // the member calls below name no buffer, so they rely on this order.
        program.AddConstantBuffer(name.c_str(), size);
        for (uint32_t m = 0; m < memberCount; ++m)
        {
            int32_t type, rows, columns, isMatrix, arraySize, index;
            if (!in.String(name) || !in.Int(type) || !in.Int(rows) || !in.Int(columns) || !in.Int(isMatrix) ||
                !in.Int(arraySize) || !in.Int(index))
                return false;
            if (isMatrix != 0)
                program.AddMatrixParam(name.c_str(), index, arraySize, type, rows);
            else
                program.AddVectorParam(name.c_str(), index, arraySize, type, columns);
        }
    }

    uint32_t parameterCount;
    if (!in.Word(parameterCount))
        return false;
    for (uint32_t i = 0; i < parameterCount; ++i)
    {
        int32_t kind;
        uint32_t a, b;
        if (!in.String(name) || !in.Int(kind) || !in.Word(a) || !in.Word(b))
            return false;
        // All four fields have been read by now, whatever the kind, so an unknown kind can be
        // skipped with the cursor at the next parameter.
        switch (kind)
        {
        case 0:
        {
            // The inverse of AddTexture: b = 0x302 gives sampler 3 and dimension 2, while
            // 0xFFFFFF02 gives sampler -1 and dimension 2.
            const int32_t sampler = b >= 0xFFFFFF00u ? -1 : int32_t(b >> 8);
            program.AddTextureParam(name.c_str(), int32_t(a), sampler, int32_t(b & 0xFFu));
            break;
        }
        case 1:
            program.AddBufferParam(name.c_str(), int32_t(a));
            break;
        case 2:
            program.AddConstantBufferBinding(name.c_str(), int32_t(a));
            break;
        case 3:
            program.AddUAVParam(name.c_str(), int32_t(a), int32_t(b));
            break;
        default:
            break;
        }
    }
    return true;
}

void PutWord(dynamic_array<uint8_t>& out, uint32_t value)
{
    const size_t at = out.size();
    out.resize_uninitialized(at + 4);
    std::memcpy(out.data() + at, &value, 4);
}

void PutBytes(dynamic_array<uint8_t>& out, const void* bytes, size_t count)
{
    PutWord(out, uint32_t(count));
    const size_t at = out.size();
    const size_t padded = (count + 3) & ~size_t(3);
    // Growing by the padded length with zeros writes the padding: 5 bytes take the count word and
    // 8 more bytes, the last three 0.
    out.resize_initialized(at + padded, 0);
    // An empty source may come with a null pointer, which memcpy must not get even for zero bytes.
    if (count != 0)
        std::memcpy(out.data() + at, bytes, count);
}

void PutString(dynamic_array<uint8_t>& out, const EngineString& text)
{
    PutBytes(out, text.c_str(), text.size());
}
} // namespace

bool ReadBlobString(const uint8_t*& cursor, const uint8_t* end, EngineString& out)
{
    if (end < cursor || size_t(end - cursor) < 4)
        return false;
    uint32_t count;
    std::memcpy(&count, cursor, 4);
    const size_t padded = (size_t(count) + 3) & ~size_t(3);
    // The first check guarantees 4 bytes, so the subtraction cannot wrap. A count of 5 needs 4 + 8
    // = 12 bytes from the cursor on.
    if (size_t(end - cursor) - 4 < padded)
        return false;
    out.assign(reinterpret_cast<const char*>(cursor + 4), count);
    cursor += 4 + padded;
    return true;
}

int32_t PeekSubProgramBlobType(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < 8)
        return 0;
    uint32_t magic;
    std::memcpy(&magic, data, 4);
    if (magic != kSubProgramBlobMagic)
        return 0;
    int32_t type;
    std::memcpy(&type, data + 4, 4);
    return type;
}

SerializedSubProgram* ReadSubProgramBlob(const uint8_t* data, size_t size)
{
    if (data == nullptr)
        return nullptr;
    SerializedSubProgram* program = SK_NEW(SerializedSubProgram, kMemNewDelete)();
    BlobCursor in(data, size);
    if (!ReadEntry(in, *program))
    {
        SK_DELETE(program, kMemNewDelete);
        return nullptr;
    }
    return program;
}

uint32_t GetProgramBlobEntryCount(const uint8_t* blob, size_t blobSize)
{
    if (blob == nullptr || blobSize < 4)
        return 0;
    // A count of 3 needs 24 bytes of table behind the count word, so 28 in all; the product is
    // taken in 64 bits so that a huge count cannot wrap.
    uint32_t count;
    std::memcpy(&count, blob, 4);
    // The table of (offset, length) pairs must fit.
    if (uint64_t(count) * 8 > uint64_t(blobSize - 4))
        return 0;
    return count;
}

bool GetProgramBlobEntry(const uint8_t* blob, size_t blobSize, uint32_t index, const uint8_t*& entry,
                         size_t& entrySize)
{
    // The count is 0 for a null or too short blob, so this one test also ensures that the table
    // row read below exists.
    if (index >= GetProgramBlobEntryCount(blob, blobSize))
        return false;
    uint32_t offset, length;
    std::memcpy(&offset, blob + 4 + 8 * size_t(index), 4);
    std::memcpy(&length, blob + 8 + 8 * size_t(index), 4);
    // In 32 bits an offset of 0xFFFFFFF0 and a length of 0x20 would add up to 0x10 and pass.
    if (uint64_t(offset) + length > blobSize)
        return false;
    entry = blob + offset;
    entrySize = length;
    return true;
}

void SubProgramBlobEntry::AddParameter(const char* name, int32_t kind, uint32_t a, uint32_t b)
{
    Parameter& parameter = parameters.emplace_back();
    parameter.name = name;
    parameter.kind = kind;
    parameter.a = a;
    parameter.b = b;
}

// A negative samplerIndex becomes the mark 0xFFFFFF00 that ReadEntry tests for; sampler 3 with
// dimension 2 packs to 0x302. The low byte is left to the dimension in both cases.
void SubProgramBlobEntry::AddTexture(const char* name, int32_t unit, int32_t samplerIndex, int32_t dimension)
{
    AddParameter(name, 0, uint32_t(unit),
                 (samplerIndex < 0 ? 0xFFFFFF00u : uint32_t(samplerIndex) << 8) |
                     (uint32_t(dimension) & 0xFFu));
}

void SubProgramBlobEntry::AddBuffer(const char* name, int32_t index)
{
    AddParameter(name, 1, uint32_t(index), 0);
}

void SubProgramBlobEntry::AddConstantBufferBinding(const char* name, int32_t index)
{
    AddParameter(name, 2, uint32_t(index), 0);
}

// Negative values survive the cast to words: a binding target of -1 is written as 0xFFFFFFFF, and
// BlobCursor::Int turns it back into -1.
void WriteSubProgramBlob(const SubProgramBlobEntry& entry, dynamic_array<uint8_t>& out)
{
    PutWord(out, kSubProgramBlobMagic);
    PutWord(out, uint32_t(entry.programType));
    for (int i = 0; i < 4; ++i)
        PutWord(out, 0);
    PutWord(out, uint32_t(entry.keywords.size()));
    for (const EngineString& keyword : entry.keywords)
        PutString(out, keyword);
    PutBytes(out, entry.code.data(), entry.code.size());
    PutWord(out, entry.sourceMap);
    PutWord(out, uint32_t(entry.bindings.size()));
    for (const SubProgramBlobEntry::Binding& binding : entry.bindings)
    {
        PutWord(out, uint32_t(binding.source));
        PutWord(out, uint32_t(binding.target));
    }
    PutWord(out, uint32_t(entry.constantBuffers.size()));
    for (const SubProgramBlobEntry::Buffer& buffer : entry.constantBuffers)
    {
        PutString(out, buffer.name);
        PutWord(out, uint32_t(buffer.size));
        PutWord(out, uint32_t(buffer.members.size()));
        for (const SubProgramBlobEntry::Member& member : buffer.members)
        {
            PutString(out, member.name);
            PutWord(out, uint32_t(member.type));
            PutWord(out, uint32_t(member.rowCount));
            PutWord(out, uint32_t(member.columnCount));
            PutWord(out, member.isMatrix ? 1u : 0u);
            PutWord(out, uint32_t(member.arraySize));
            PutWord(out, uint32_t(member.index));
        }
    }
    PutWord(out, uint32_t(entry.parameters.size()));
    for (const SubProgramBlobEntry::Parameter& parameter : entry.parameters)
    {
        PutString(out, parameter.name);
        PutWord(out, uint32_t(parameter.kind));
        PutWord(out, parameter.a);
        PutWord(out, parameter.b);
    }
}

void WriteProgramBlob(const dynamic_array<dynamic_array<uint8_t>>& entries, dynamic_array<uint8_t>& out)
{
    out.clear();
    PutWord(out, uint32_t(entries.size()));
    // The first entry lies behind the count and the table: two entries of 40 and 24 bytes get the
    // offsets 20 and 60. The entries must follow back to back in the same order.
    uint32_t offset = uint32_t(4 + 8 * entries.size());
    for (const dynamic_array<uint8_t>& entry : entries)
    {
        PutWord(out, offset);
        PutWord(out, uint32_t(entry.size()));
        offset += uint32_t(entry.size());
    }
    for (const dynamic_array<uint8_t>& entry : entries)
    {
        const size_t at = out.size();
        out.resize_uninitialized(at + entry.size());
        if (!entry.empty())
            std::memcpy(out.data() + at, entry.data(), entry.size());
    }
}
