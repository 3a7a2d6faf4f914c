#pragma once
// The cryptographic random source behind the base class library's random-number provider:
// the kernel's random generator (getrandom, or "/dev/urandom" where the call is missing).
#include <cstdint>

namespace qorv::os
{
class Cryptography
{
public:
    // Always succeeds; the source needs no state of its own.
    static bool OpenProvider();
    // The provider token, or 0 before OpenProvider.
    static intptr_t GetProvider();
    // Fills length bytes. False, without reading, when provider is not the token of
    // GetProvider; false when the source fails.
    static bool FillBufferWithRandomBytes(intptr_t provider, uint32_t length, uint8_t* buffer);
    static void ReleaseProvider(intptr_t provider);
};
} // namespace qorv::os
