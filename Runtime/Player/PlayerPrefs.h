#pragma once
// The player preferences: string, integer and float values by key in the device's defaults store
// (Platform/Defaults), with the engine's yes/no settings on top. Each value keeps its kind: a
// getter answers its default for a value of another kind. The store is opened on first use in the
// device's Library folder and written back by PlayerPrefs::Sync (the player calls it when pausing
// and at shutdown) and when the player's services stop.
//
// Keys reach the store through EscapeKey, which keeps every key apart from every other: the store
// never sees an at sign (the platform's defaults store gives it a meaning of its own), and two
// keys that differ only in an at sign and an underscore stay two preferences.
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
// The key as the store keeps it: the UTF-8 key with every '%' written "%25" and every '@' "%40",
// so that it is reversible and a key without either character is kept as it is.
EngineString EscapeKey(const char* key);

// The string stored for key, or defaultValue when there is none (or the value is no string).
EngineString GetString(const char* key, const char* defaultValue = "");
// The string stored for key; false (value untouched) when there is none.
bool TryGetString(const char* key, EngineString& value);
// The setters always succeed: true.
bool SetString(const char* key, const char* value);
// The whole number stored for key, or defaultValue when there is none (or it is no whole number).
int32_t GetInt(const char* key, int32_t defaultValue = 0);
bool SetInt(const char* key, int32_t value);
// The real number stored for key, or defaultValue when there is none (or it is no real number).
float GetFloat(const char* key, float defaultValue = 0.0f);
bool SetFloat(const char* key, float value);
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
