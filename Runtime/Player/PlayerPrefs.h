#pragma once
// The player preferences: string values by key in the device's defaults store
// (Platform/Defaults), with the engine's yes/no settings on top. The store is opened on first use
// in the device's Library folder and written back by PlayerPrefs::Sync (the player calls it when
// pausing and at shutdown) and when the player's services stop.
//
//   if (GetPlayerPrefYesNo("vibration", true)) ...
//   SetPlayerPrefYesNo("vibration", false);
//   PlayerPrefs::Sync();
//
// Thread rules: any thread (the store locks); the first use and Release on the main thread.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

namespace PlayerPrefs
{
// The value stored for key, or defaultValue when there is none.
EngineString GetString(const char* key, const char* defaultValue = "");
void SetString(const char* key, const char* value);
// Integers are stored as decimal text; a value that is no whole 32-bit number gives defaultValue.
int32_t GetInt(const char* key, int32_t defaultValue = 0);
void SetInt(const char* key, int32_t value);
bool HasKey(const char* key);
void DeleteKey(const char* key);
// Writes the changes to the store's file; false (logged) when it cannot be written.
bool Sync();
// Writes the changes and closes the store; the next use opens it again (the device folders may
// have changed in between).
void Release();
} // namespace PlayerPrefs

// "yes" is true and "no" false; anything else, a missing key and other case included ("YES"),
// gives defaultValue.
bool GetPlayerPrefYesNo(const char* key, bool defaultValue);
void SetPlayerPrefYesNo(const char* key, bool value);
