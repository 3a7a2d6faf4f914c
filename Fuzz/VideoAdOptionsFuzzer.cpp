// The video ad bridge's play options (Platform/Plugins/VideoAdBridge.h): the input as the scripts'
// options text, cut at its first NUL as the bridge receives it.
// Checks: the orientations are one of the table's masks or the default; the reading is the same
// twice; no read past the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Platform/Plugins/VideoAdBridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const VideoAdStandIn::PlayOptions options = VideoAdStandIn::ReadPlayOptions(text.c_str());
    bool known = options.orientations == VideoAdStandIn::kDefaultOrientationMask;
    for (uint32_t mask : VideoAdStandIn::kOrientationMasks)
        known = known || options.orientations == mask;
    if (!known)
        std::abort();
    const VideoAdStandIn::PlayOptions again = VideoAdStandIn::ReadPlayOptions(text.c_str());
    if (again.orientations != options.orientations || again.incentivized != options.incentivized)
        std::abort();
    return 0;
}
