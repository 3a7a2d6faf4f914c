// Feeds arbitrary bytes to the shader asset's reader. The first byte picks the path:
//   even: the rest is a shader's stored fields (bit 1 the other byte order, bit 2 the converting
//         reader against the shader's own type tree);
//   odd:  the rest describes packed programs: a platform count (0-7), per platform its number,
//         offset, compressed and decompressed length (4 bytes each, some arrays cut short by the
//         count's upper bits), then the compressed bytes. A shader holding them is written and read
//         back, and every entry is unpacked on its own.
// Whatever is read, the unpacked program blob is empty or exactly its entry's stored length.
#include <cstdint>
#include <cstring>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Archives/Compression.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
using fuzzing::Check;

Shader* NewShader()
{
    return SK_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

uint32_t Word(const uint8_t* data)
{
    uint32_t word;
    std::memcpy(&word, data, 4);
    return word;
}

void FuzzPackedPrograms(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const uint32_t count = data[0] & 7u;
    const uint32_t cut = data[0] >> 3; // which arrays lose their last element
    data += 1;
    size -= 1;
    if (size < size_t(count) * 16)
        return;
    ShaderPackedPrograms packed(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i, data += 16, size -= 16)
    {
        packed.platforms.push_back(Word(data));
        packed.offsets.push_back(Word(data + 4));
        packed.compressedLengths.push_back(Word(data + 8));
        packed.decompressedLengths.push_back(Word(data + 12) % (64 * 1024));
    }
    dynamic_array<uint32_t>* arrays[] = {&packed.offsets, &packed.compressedLengths,
                                         &packed.decompressedLengths};
    for (int a = 0; a < 3; ++a)
        if ((cut & (1u << a)) != 0 && !arrays[a]->empty())
            arrays[a]->pop_back();
    packed.compressedBlob.assign(data, data + size);

    Shader* source = NewShader();
    source->SetPackedPrograms(packed);
    const dynamic_array<uint8_t> written = fuzzing::WriteObject(*source);
    Shader* read = NewShader();
    fuzzing::ReadObject(*read, written.data(), written.size(), 0);
    // Without a device the first platform is the one unpacked.
    const size_t unpacked = read->GetProgramBlob().size();
    Check(unpacked == 0 ||
          (!packed.decompressedLengths.empty() && unpacked == packed.decompressedLengths[0]));

    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4Variant, kMemTempAlloc);
    for (uint32_t i = 0; i < count && i < packed.offsets.size() && i < packed.compressedLengths.size() &&
                         i < packed.decompressedLengths.size();
         ++i)
    {
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        const Shader::UnpackResult result = Shader::DecompressBlobEntry(
            *decompressor, packed.compressedBlob, blob, packed.decompressedLengths[i],
            packed.compressedLengths[i], packed.offsets[i]);
        Check(result == Shader::kUnpacked ? blob.size() == packed.decompressedLengths[i] : blob.empty());
    }
    SK_DELETE(decompressor, kMemTempAlloc);
    Object::DeleteObjectInternal(source);
    Object::DeleteObjectInternal(read);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The object model: classes, the property-name, tag and keyword registries the records use.
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if ((data[0] & 1) != 0)
    {
        FuzzPackedPrograms(data + 1, size - 1);
        return 0;
    }
    Shader* shader = NewShader();
    fuzzing::ReadObject(*shader, data + 1, size - 1, data[0] >> 1);
    Shader* copy = NewShader();
    fuzzing::CheckWritesBackUnchanged(*shader, *copy);
    Object::DeleteObjectInternal(shader);
    Object::DeleteObjectInternal(copy);
    return 0;
}
