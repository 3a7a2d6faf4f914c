#pragma once
// The ad network configuration's rules as plain functions: which provider a platform, Android
// variant, test-ads switch and age gate choose, which analytics key, and the values of the build's
// identifier text ("<owner>.<name>=<value>" entries separated by line feeds or ','; blanks around
// keys and values and carriage returns are dropped, an entry without '=' or with an empty key is
// skipped, a later entry of the same key wins).
#include <cstdint>
#include <string>
#include <string_view>

namespace adconfigrules
{
enum class AndroidVariant
{
    kA,
    kB,
    kOther,
};

// The platforms with a restricted set of identifiers (iPhone, Android, Windows store).
inline bool HasRestrictedSet(int32_t platform)
{
    return platform == 8 || platform == 11 || platform == 20;
}

// The provider's class name; `restricted` counts only when the switch is off.
inline std::string ProviderName(int32_t platform, AndroidVariant variant, bool testAds, bool restricted)
{
    std::string base;
    if (platform == 8)
        base = "AdConfigIos";
    else if (platform == 11)
        base = variant == AndroidVariant::kA   ? "AdConfigAndroidVariantA"
               : variant == AndroidVariant::kB ? "AdConfigAndroidVariantB"
                                               : "AdConfigAndroidOther";
    else if (platform == 20)
        base = "AdConfigWindowsStore";
    else
        return "AdConfigFallback";
    if (testAds)
        return base + "Test";
    return restricted ? base + "Restricted" : base;
}

// The analytics key's name under "Analytics."; empty where the platform has none.
inline std::string AnalyticsKeyName(int32_t platform, AndroidVariant variant, bool testAds)
{
    if (platform == 8)
        return testAds ? "IosTest" : "Ios";
    if (platform != 11)
        return std::string();
    switch (variant)
    {
    case AndroidVariant::kA:
        return testAds ? "AndroidTest" : "AndroidVariantA";
    case AndroidVariant::kB:
        return testAds ? std::string() : "AndroidVariantB";
    case AndroidVariant::kOther:
        break;
    }
    return testAds ? "AndroidTest" : "AndroidOther";
}

inline std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value of the key in the identifier text; "" when it gives none.
inline std::string Lookup(std::string_view text, std::string_view key)
{
    std::string found;
    while (!text.empty())
    {
        const size_t end = text.find_first_of("\n,");
        const std::string_view entry = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = TrimBlanks(entry.substr(0, equals));
        if (!name.empty() && name == key)
            found = std::string(TrimBlanks(entry.substr(equals + 1)));
    }
    return found;
}
} // namespace adconfigrules
