/*
 * Answers identity values from constants, two of which tests can replace through process-wide
 * atomics read on each call. The platform string stays the same even while a test has replaced the
 * platform number.
 */
#include "Runtime/Player/PlatformIdentity.h"
#include <atomic>

namespace
{
// By system language index.
const char* const kLanguageCodes[kSystemLanguageCodeCount] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};

// -1 means no replacement, so 0 remains a platform that a test can choose.
std::atomic<int32_t> s_PlatformForTests{-1};
std::atomic<bool> s_EditorForTests{false};
} // namespace

bool IsRuntimeEditor()
{
    // Relaxed order is enough because the flag stands alone and publishes no other data.
    return s_EditorForTests.load(std::memory_order_relaxed);
}

void SetRuntimeEditorForTests(bool editor)
{
    s_EditorForTests.store(editor, std::memory_order_relaxed);
}

int32_t GetRuntimePlatform()
{
    const int32_t replaced = s_PlatformForTests.load(std::memory_order_relaxed);
    return replaced >= 0 ? replaced : kRuntimePlatformIPhonePlayer;
}

void SetRuntimePlatformForTests(int32_t platform)
{
    // Negative values collapse to the one sentinel: -7 is stored as -1, and the getter answers 8
    // again.
    s_PlatformForTests.store(platform < 0 ? -1 : platform, std::memory_order_relaxed);
}

const char* GetRuntimePlatformString()
{
    return "iPhonePlayer";
}

const char* SystemLanguageToCode(int32_t language)
{
    return language >= 0 && language < kSystemLanguageCodeCount ? kLanguageCodes[language] : "";
}
