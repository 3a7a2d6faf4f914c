#include "Runtime/Player/PlatformIdentity.h"

namespace
{
// By system language index.
const char* const kLanguageCodes[kSystemLanguageCodeCount] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};
} // namespace

int32_t GetRuntimePlatform()
{
    return kRuntimePlatformIPhonePlayer;
}

const char* GetRuntimePlatformString()
{
    return "iPhonePlayer";
}

const char* SystemLanguageToCode(int32_t language)
{
    return language >= 0 && language < kSystemLanguageCodeCount ? kLanguageCodes[language] : "";
}
