/*
 * Decompresses one platform's programs into a built shader's program blob, ready for its runtime
 * shader to be made, and gives smart pointers a way to delete such a shader.
 */
#pragma once
// Shaders of the shader builder in tests: the builder keeps its programs packed, where a read
// would unpack the running platform's.
#include <gtest/gtest.h>
#include <cstdint>
#include "Runtime/Archives/Compression.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/Shader.h"

inline void UnpackBuiltPlatform(Shader& shader, uint32_t platform)
{
    const ShaderPackedPrograms* packed = shader.GetPackedPrograms();
    ASSERT_NE(packed, nullptr);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4Variant, kMemTempAlloc);
    for (size_t i = 0; i < packed->platforms.size(); ++i)
    {
        // A platform the shader does not hold matches no entry and leaves the blob as it was.
        if (packed->platforms[i] != platform)
            continue;
        EXPECT_EQ(Shader::DecompressBlobEntry(*decompressor, packed->compressedBlob, shader.GetProgramBlob(),
                                              packed->decompressedLengths[i], packed->compressedLengths[i],
                                              packed->offsets[i]),
                  Shader::kUnpacked);
    }
    SK_DELETE(decompressor, kMemTempAlloc);
}

struct BuiltShaderDeleter
{
    // Engine objects are destroyed through Object, not by a plain delete.
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};
