#pragma once
// Compiled sub-program entries and the program blob that holds them.
//
// Program blob (one per shader platform, unpacked from the shader asset, Shader.h): a 32-bit entry
// count, then per entry a 32-bit offset (from the blob's start) and a 32-bit length, then the
// entries' bytes. Entry i is the variant whose m_BlobIndex is i; every platform's blob numbers the
// variants of a shader alike.
//
// Entry (32-bit little-endian words; a string is a 32-bit byte count, the bytes and zero padding to
// a multiple of 4, no terminator):
//   magic 0x0C044BEA; GPU program type; four words nobody reads; keyword count and the keyword
//   names; the code (byte count, bytes, padding); the source-map word (OR-ed into the bindings'
//   source map); binding count and {source, target} pairs; constant-buffer count and per buffer
//   {name, size in bytes, member count, per member {name, type, row count, column count, matrix
//   flag, array size, index}}; parameter count and per parameter {name, kind, a, b}:
//     kind 0 texture: index a, sampler index b >> 8 (-1 when b >= 0xFFFFFF00), dimension b & 0xFF
//     kind 1 buffer: index a; kind 2 constant-buffer binding: index a;
//     kind 3 random-write (UAV): index a, original index b; other kinds are skipped.
// A member with a non-zero matrix flag becomes a matrix parameter of its buffer {index, array
// size, type, row count}, else a vector parameter {index, array size, type, dimension = column
// count}.
//
// Readers check every count and length against the bytes that remain and refuse (null, 0, false)
// what does not fit; they never read past the end they are given.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

struct SerializedSubProgram;

constexpr uint32_t kSubProgramBlobMagic = 0x0C044BEAu;

// The program type of an entry that starts with the magic and has at least 8 bytes, else 0.
int32_t PeekSubProgramBlobType(const uint8_t* data, size_t size);
// A new sub-program (label NewDelete; SK_DELETE with it) with the entry's keywords, code, bindings
// (without the binding check; a binding replaces an earlier one of its target), constant buffers
// and parameters; null when the entry is short, has the wrong magic, a string runs past the end or
// a binding's target is neither -1 nor a channel target (0 to kShaderChannelTargetCount - 1).
SerializedSubProgram* ReadSubProgramBlob(const uint8_t* data, size_t size);
// A string at *cursor: needs the 4-byte count and the padded length after it; advances past the
// padding. False (cursor unchanged) otherwise.
bool ReadBlobString(const uint8_t*& cursor, const uint8_t* end, EngineString& out);

// The bytes of entry `index` of a program blob; false when the blob has no such entry or the entry
// does not lie inside the blob.
bool GetProgramBlobEntry(const uint8_t* blob, size_t blobSize, uint32_t index, const uint8_t*& entry,
                         size_t& entrySize);
// The entry count of a program blob; 0 when it is shorter than its table.
uint32_t GetProgramBlobEntryCount(const uint8_t* blob, size_t blobSize);

// What the shader builder writes into one entry.
struct SubProgramBlobEntry
{
    struct Binding
    {
        int32_t source;
        int32_t target;
    };
    struct Member
    {
        EngineString name;
        int32_t type = 0;
        int32_t rowCount = 1;
        int32_t columnCount = 4;
        bool isMatrix = false;
        int32_t arraySize = 0;
        int32_t index = 0; // byte offset inside the buffer
    };
    struct Buffer
    {
        EngineString name;
        int32_t size = 0;
        dynamic_array<Member> members{kMemShader};
    };
    struct Parameter
    {
        EngineString name;
        int32_t kind = 0;
        uint32_t a = 0;
        uint32_t b = 0;
    };

    int32_t programType = 0;
    dynamic_array<EngineString> keywords{kMemShader};
    dynamic_array<uint8_t> code{kMemShader};
    uint32_t sourceMap = 0;
    dynamic_array<Binding> bindings{kMemShader};
    dynamic_array<Buffer> constantBuffers{kMemShader};
    dynamic_array<Parameter> parameters{kMemShader};

    // A parameter of the kind (0 texture, 1 buffer, 2 constant-buffer binding, 3 random write).
    void AddParameter(const char* name, int32_t kind, uint32_t a, uint32_t b);
    // Parameter helpers: a texture (samplerIndex -1 for none), a buffer, a constant-buffer binding.
    void AddTexture(const char* name, int32_t unit, int32_t samplerIndex, int32_t dimension);
    void AddBuffer(const char* name, int32_t index);
    void AddConstantBufferBinding(const char* name, int32_t index);
};

// Appends the entry's bytes.
void WriteSubProgramBlob(const SubProgramBlobEntry& entry, dynamic_array<uint8_t>& out);
// Writes a program blob of the entries (each given as its bytes).
void WriteProgramBlob(const dynamic_array<dynamic_array<uint8_t>>& entries, dynamic_array<uint8_t>& out);
