#pragma once
// The system language: the first of the user's preferred languages as the engine's language code
// (0 Afrikaans ... 39 Vietnamese, 40 simplified and 41 traditional Chinese, 42 unknown). On the
// device the preferences list gives it; here the first entry of LANGUAGE (a colon-separated list),
// else LC_ALL, LC_MESSAGES or LANG ("pt_BR.UTF-8"); "C" and "POSIX" name no language.
//
// Thread rules: any thread; the answer is computed once.
#include <cstdint>
#include <string>

constexpr int32_t kSystemLanguageUnknown = 42;

// The code of one language tag ("zh-Hant", "de-AT", "pt_BR"): the Chinese script and region
// prefixes first, then the first two letters; 42 when nothing matches.
int32_t SystemLanguageFromTag(const char* tag);
int32_t GetSystemLanguage();
// The first preferred language as a tag with "-" between its parts ("ko-KR"); empty when none is
// set. Read from the environment at every call.
std::string DevicePreferredLanguage();
