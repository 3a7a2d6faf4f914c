#pragma once
// xxHash32: Yann Collet's 32-bit non-cryptographic hash (four 32-bit lanes over 16-byte stripes,
// then the tail and an avalanche). Pure: safe from any thread.
#include <cstddef>
#include <cstdint>

uint32_t XXHash32(const void* data, size_t length, uint32_t seed);
