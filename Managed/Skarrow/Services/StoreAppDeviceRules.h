#pragma once
// The store-app device utility's locale rule as a plain function: a culture name of the form
// "ll-CC" is the locale, otherwise its two-letter language, otherwise the default locale.
#include <string>
#include <string_view>

namespace storeapprules
{
// The locale the store app reports when the culture says nothing usable.
inline constexpr const char* kDefaultLocale = "en-US";

// The locale of the current culture: `invariant` is whether the current culture is the invariant
// one, `name` the current culture's name.
inline std::string LocaleFor(bool invariant, std::string_view name)
{
    if (invariant)
        return kDefaultLocale;
    if (name.size() == 5 && name[2] == '-')
        return std::string(name);
    const std::string_view language = name.substr(0, name.find('-'));
    if (language.size() == 2)
        return std::string(language);
    return kDefaultLocale;
}
} // namespace storeapprules
