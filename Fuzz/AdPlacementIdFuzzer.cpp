// The keyed ad bridge's placement ids (Platform/Plugins/KeyedInterstitialBridge.h): the input as a
// placement text, cut at its first NUL as the bridge receives it.
// Checks: the value is the C library's signed 64-bit decimal reading of the same text (leading
// blanks and a sign, digits up to the first other character, no digits 0, out of range the
// nearest limit); no read past the text.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Platform/Plugins/KeyedInterstitialBridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* placement = text.c_str();
    errno = 0;
    const long long expected = std::strtoll(placement, nullptr, 10);
    if (KeyedInterstitialStandIn::ParsePlacementId(placement) != static_cast<int64_t>(expected))
        std::abort();
    return 0;
}
