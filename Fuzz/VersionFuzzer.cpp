// Feeds arbitrary text to the engine version parser (versions come from data files).
#include <cstddef>
#include <cstdint>
#include <string>
#include "Runtime/Utilities/Version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Version a, b;
    if (ParseVersion(a, text.c_str()) && ParseVersion(b, "5.5.1v1"))
        CompareVersions(a, b);
    return 0;
}
