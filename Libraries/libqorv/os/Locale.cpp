#include "Libraries/libqorv/os/Locale.h"
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <mutex>
#include "Libraries/libqorv/os/Environment.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::os
{
namespace
{
std::mutex g_LocaleMutex;
locale_t g_Locale = static_cast<locale_t>(0); // guarded by g_LocaleMutex
locale_t g_CLocale = static_cast<locale_t>(0);

locale_t CLocale()
{
    static std::once_flag once;
    std::call_once(once, [] { g_CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0)); });
    return g_CLocale;
}
} // namespace

std::string Locale::GetLocale()
{
    std::string name = Environment::GetEnvironmentVariable("LC_ALL");
    if (name.empty())
        name = Environment::GetEnvironmentVariable("LANG");
    if (name.empty())
    {
        const char* current = setlocale(LC_ALL, nullptr);
        if (current != nullptr)
            name = current;
    }
    if (name == "C" || name.find(' ') != std::string::npos || name.find('/') != std::string::npos)
        return std::string();
    return name;
}

void Locale::Initialize()
{
    std::lock_guard<std::mutex> lock(g_LocaleMutex);
    if (g_Locale != static_cast<locale_t>(0))
        return;
    g_Locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (g_Locale == static_cast<locale_t>(0))
    {
        SK_LOG_WARNING("The environment's locale is not installed on this machine; using \"C\"");
        g_Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }
}

void Locale::Uninitialize()
{
    std::lock_guard<std::mutex> lock(g_LocaleMutex);
    if (g_Locale != static_cast<locale_t>(0))
        freelocale(g_Locale);
    g_Locale = static_cast<locale_t>(0);
}

double Locale::ParseDouble(const char* text, char** end)
{
    // Held throughout, so Uninitialize never frees the locale under a parse.
    std::lock_guard<std::mutex> lock(g_LocaleMutex);
    locale_t locale = g_Locale;
    if (locale == static_cast<locale_t>(0))
        locale = CLocale();
    return strtod_l(text, end, locale);
}
} // namespace qorv::os
