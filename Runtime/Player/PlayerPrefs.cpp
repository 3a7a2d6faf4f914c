/*
 * Reads and writes the player's preferences through one DefaultsStore, created on first use. The
 * accessors escape the key and pass it to that store; the yes/no helpers at the end build on the
 * string accessors. Release saves and deletes the store.
 */
#include "Runtime/Player/PlayerPrefs.h"
#include <cstdint>
#include "Platform/Defaults/DefaultsStore.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex s_StoreMutex;
DefaultsStore* s_Store = nullptr;

DefaultsStore& Store()
{
    // The lock covers creating and deleting the store, not the use of the returned reference, so
    // no access may still be running when Release is called.
    Mutex::AutoLock lock(s_StoreMutex);
    if (s_Store == nullptr)
        s_Store = SK_NEW(DefaultsStore, kMemUtility)(GetDefaultsStorePath());
    return *s_Store;
}
} // namespace

namespace PlayerPrefs
{
EngineString EscapeKey(const char* key)
{
    EngineString escaped;
    for (const char* c = key; *c != '\0'; ++c)
    {
        // Escaping the percent sign as well keeps different keys apart: "a@b" becomes "a%40b",
        // while a key already spelled "a%40b" becomes "a%2540b".
        if (*c == '%')
            escaped.append("%25");
        else if (*c == '@')
            escaped.append("%40");
        else
            escaped.push_back(*c);
    }
    return escaped;
}

bool TryGetString(const char* key, EngineString& value)
{
    return Store().GetString(EscapeKey(key), value);
}

EngineString GetString(const char* key, const char* defaultValue)
{
    EngineString value;
    if (!Store().GetString(EscapeKey(key), value))
        value.assign(defaultValue);
    return value;
}

bool SetString(const char* key, const char* value)
{
    Store().SetString(EscapeKey(key), EngineString(value));
    return true;
}

int32_t GetInt(const char* key, int32_t defaultValue)
{
    int32_t value = defaultValue;
    // The local value counts only when the store reports success; otherwise the caller's default
    // is returned, whatever the local holds.
    return Store().GetInt(EscapeKey(key), value) ? value : defaultValue;
}

bool SetInt(const char* key, int32_t value)
{
    Store().SetInt(EscapeKey(key), value);
    return true;
}

float GetFloat(const char* key, float defaultValue)
{
    float value = defaultValue;
    return Store().GetFloat(EscapeKey(key), value) ? value : defaultValue;
}

bool SetFloat(const char* key, float value)
{
    Store().SetFloat(EscapeKey(key), value);
    return true;
}

bool HasKey(const char* key)
{
    return Store().HasKey(EscapeKey(key));
}

void DeleteKey(const char* key)
{
    Store().DeleteKey(EscapeKey(key));
}

bool Sync()
{
    return Store().Synchronize();
}

void Release()
{
    Mutex::AutoLock lock(s_StoreMutex);
    if (s_Store == nullptr)
        return;
    // Pending values are written out before the store goes. The null pointer afterwards lets a
    // later access create a new store.
    s_Store->Synchronize();
    SK_DELETE(s_Store, kMemUtility);
    s_Store = nullptr;
}
} // namespace PlayerPrefs

bool GetPlayerPrefYesNo(const char* key, bool defaultValue)
{
    const EngineString value = PlayerPrefs::GetString(key, "");
    // The match is exact and case-sensitive: a stored "Yes" or "1" gives defaultValue.
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetPlayerPrefYesNo(const char* key, bool value)
{
    PlayerPrefs::SetString(key, value ? "yes" : "no");
}
