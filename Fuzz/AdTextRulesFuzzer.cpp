// The ad networks' text rules (Managed/Skarrow/Ads/SupersonicAdsRules.h, AdConfigRules.h): the
// input as a system version, an integer, an identifier text and an availability word.
// Checks: an integer that parses is written back to the same number; a version that parses below 8
// is unsupported and any other supported; a looked-up value has no blank at either end and holds
// no entry separator; the word is the exact word only; nothing reads past the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include "Managed/Skarrow/Ads/AdConfigRules.h"
#include "Managed/Skarrow/Ads/SupersonicAdsRules.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = supersonicrules::ParseInt32(text))
        Check(supersonicrules::ParseInt32(std::to_string(*parsed)) == parsed);
    const auto major = supersonicrules::ParseInt32(std::string_view(text).substr(0, text.find('.')));
    Check(supersonicrules::SupportsSystemVersion(text) == (!major || *major >= 8));

    const size_t split = text.find('\x01');
    const std::string key = split == std::string::npos ? "A.b" : text.substr(0, split);
    const std::string value = adconfigrules::Lookup(split == std::string::npos ? text : text.substr(split + 1), key);
    Check(value.find_first_of("\n,") == std::string::npos);
    Check(value.empty() || (value.front() != ' ' && value.back() != ' ' && value.back() != '\r'));

    std::u16string wide(text.begin(), text.end());
    Check(supersonicrules::IsWord(wide.data(), int32_t(wide.size()), u"YES") == (text == "YES"));
    return 0;
}
