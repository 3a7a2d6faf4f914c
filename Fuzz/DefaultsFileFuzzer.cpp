// Feeds arbitrary bytes to the preferences file reader (the file lies in the device's folders,
// where anything may have written it); what it accepts must format back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "Platform/Defaults/DefaultsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DefaultsMap entries;
    if (!ParseDefaultsFile(reinterpret_cast<const char*>(data), size, entries, "fuzz"))
        return 0;
    const EngineString formatted = FormatDefaultsFile(entries);
    DefaultsMap again;
    if (!ParseDefaultsFile(formatted.c_str(), formatted.size(), again, "fuzz") || !(again == entries))
        std::abort();
    return 0;
}
