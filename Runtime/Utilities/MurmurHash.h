#pragma once
// MurmurHash2A: the 32-bit incremental form of MurmurHash2 (multiplier 0x5BD1E995, shift 24),
// which mixes the tail and the length in at the end. Pure: safe from any thread.
#include <cstddef>
#include <cstdint>

uint32_t MurmurHash2A(const void* key, size_t length, uint32_t seed);
