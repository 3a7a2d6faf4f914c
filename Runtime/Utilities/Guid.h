#pragma once
// 128-bit identifiers (temporary cache folder names and the like) from the system's random source.
// A GUID is four 32-bit words; its 16 bytes are those words in little-endian order.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] &&
               a.data[3] == b.data[3];
    }
};
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");

// 16 random bytes as a version-4 UUID (RFC 4122 version and variant bits set in the byte order
// of the UUID text form), from getrandom, or /dev/urandom where getrandom is missing. When neither
// gives bytes (logged), the GUID is cleared and false returned: callers must not use an all-zero
// GUID as unique.
bool GenerateGuid(GUID& guid);
// The four words in order, each as 8 lower-case digits, most significant nibble first.
EngineString GuidToString(const GUID& guid);
void ClearGuid(GUID& guid);
bool IsGuidClear(const GUID& guid);
