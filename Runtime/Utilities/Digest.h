#pragma once
// SHA-1, SHA-256 and MD5 digests of byte ranges, computed by the system's crypto library
// (OpenSSL's libcrypto). Used to name cache entries after their URL, by the hardware statistics
// report and by the game's digest helpers; none of them guards anything against an attacker.
//
//   EngineString folder = ComputeSHA1Hex(url, strlen(url));       // 40 lower-case hex digits
//   uint8_t md5[16]; ComputeMD5(bytes, size, md5);
//
// Pure functions: safe from any thread.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

constexpr size_t kSHA1DigestSize = 20;
constexpr size_t kMD5DigestSize = 16;
constexpr size_t kSHA256DigestSize = 32;

// The SHA-1 digest as 40 lower-case hexadecimal characters, two per byte. bytes may be null when
// length is 0.
EngineString ComputeSHA1Hex(const void* bytes, size_t length);

// The 16-byte MD5 digest into out. True; false (logged, out unchanged) only when the crypto library
// fails.
bool ComputeMD5(const void* bytes, size_t length, uint8_t out[kMD5DigestSize]);

// The raw digests into out: true; false (logged, out unchanged) only when the crypto library fails.
// bytes may be null when length is 0.
bool ComputeSHA1(const void* bytes, size_t length, uint8_t out[kSHA1DigestSize]);
bool ComputeSHA256(const void* bytes, size_t length, uint8_t out[kSHA256DigestSize]);
