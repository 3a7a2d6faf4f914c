#pragma once
// What this program is, as the analytics, the hardware statistics and the scripts report it: the
// runtime platform (the iPhone player) and the two-letter codes of the system languages.
#include <cstdint>

constexpr int32_t kRuntimePlatformIPhonePlayer = 8;

// 8, or the platform a test put in its place.
int32_t GetRuntimePlatform();
// Makes GetRuntimePlatform answer `platform`; a negative value restores 8. Tests only (code that
// branches by platform).
void SetRuntimePlatformForTests(int32_t platform);
// False: this program is a player, never the editor; true while a test put the editor in its place.
bool IsRuntimeEditor();
// Makes IsRuntimeEditor answer `editor`. Tests only (developer code that works in the editor alone);
// a test that sets it clears it when it ends.
void SetRuntimeEditorForTests(bool editor);
// "iPhonePlayer".
const char* GetRuntimePlatformString();

// Number of system languages with a code (indices 0 to 39).
constexpr int32_t kSystemLanguageCodeCount = 40;
// The ISO 639-1 code of a system language index ("af" for 0 ... "vi" for 39); "" for any other index.
const char* SystemLanguageToCode(int32_t language);
