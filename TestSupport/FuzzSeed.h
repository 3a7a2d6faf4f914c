#pragma once
// Fuzz seeds written by tests: with SKARROW_WRITE_FUZZ_SEEDS set to a folder, WriteFuzzSeed writes
// the bytes there under the given name, after a leading flag byte 0 (the serialized-file reader
// fuzz target's input form). Without the variable it writes nothing.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Runtime/Memory/DynamicArray.h"

inline void WriteFuzzSeed(const char* name, const dynamic_array<uint8_t>& bytes)
{
    const char* folder = std::getenv("SKARROW_WRITE_FUZZ_SEEDS");
    if (folder == nullptr || *folder == 0)
        return;
    const std::string path = std::string(folder) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    const uint8_t flags = 0;
    std::fwrite(&flags, 1, 1, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
