#pragma once
// CRC-32 of IEEE 802.3 (the zlib/PNG/ZIP checksum): reflected polynomial 0xEDB88320, start value
// 0xFFFFFFFF, final complement. Feed data in pieces:
//
//   uint32_t crc = CRC32Begin();
//   crc = CRC32Update(crc, bytes, count);   // as often as needed
//   uint32_t result = CRC32End(crc);
//
// Pure functions: safe from any thread.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kCRC32Polynomial = 0xEDB88320u;

inline constexpr uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t count);
inline constexpr uint32_t CRC32End(uint32_t crc)
{
    return ~crc;
}

// Begin, update and end over one buffer.
uint32_t ComputeCRC32(const void* bytes, size_t count);
// CRC-32 of a C string's bytes without its terminator (0 bytes for null).
uint32_t ComputeCRC32(const char* text);

// The 256-entry byte table (entry i is the CRC register after shifting byte i through), for
// code that keeps its own table-driven loop. Built at compile time; never changes.
const uint32_t* GetCRC32Table();
