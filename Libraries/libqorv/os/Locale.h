#pragma once
// The process locale of the runtime: its name as the culture code reads it, and the locale
// object (made at runtime start-up from the environment) that number parsing uses. A locale
// that this machine lacks falls back to "C".
#include <string>

namespace qorv::os
{
class Locale
{
public:
    // "LC_ALL", else "LANG", else the C library's current locale; empty when that is "C",
    // contains a space or a "/", or there is none.
    static std::string GetLocale();

    static void Initialize();
    static void Uninitialize();

    // strtod in the process locale (the "C" locale before Initialize).
    static double ParseDouble(const char* text, char** end);
};
} // namespace qorv::os
