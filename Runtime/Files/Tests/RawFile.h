#pragma once
// Whole files written and read past the engine's file system, to set up and check what the code
// under test sees.
#include <fstream>
#include <iterator>
#include <string>

inline void WriteRaw(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
