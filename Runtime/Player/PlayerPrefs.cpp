#include "Runtime/Player/PlayerPrefs.h"
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Platform/Defaults/DefaultsStore.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex s_StoreMutex;
DefaultsStore* s_Store = nullptr;

DefaultsStore& Store()
{
    Mutex::AutoLock lock(s_StoreMutex);
    if (s_Store == nullptr)
        s_Store = SK_NEW(DefaultsStore, kMemUtility)(GetDefaultsStorePath());
    return *s_Store;
}
} // namespace

namespace PlayerPrefs
{
EngineString GetString(const char* key, const char* defaultValue)
{
    EngineString value;
    if (!Store().GetString(EngineString(key), value))
        value.assign(defaultValue);
    return value;
}

void SetString(const char* key, const char* value)
{
    Store().SetString(EngineString(key), EngineString(value));
}

int32_t GetInt(const char* key, int32_t defaultValue)
{
    EngineString text;
    if (!Store().GetString(EngineString(key), text) || text.empty())
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return defaultValue;
    return int32_t(value);
}

void SetInt(const char* key, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", int(value));
    Store().SetString(EngineString(key), EngineString(text));
}

bool HasKey(const char* key)
{
    return Store().HasKey(EngineString(key));
}

void DeleteKey(const char* key)
{
    Store().DeleteKey(EngineString(key));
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
    s_Store->Synchronize();
    SK_DELETE(s_Store, kMemUtility);
    s_Store = nullptr;
}
} // namespace PlayerPrefs

bool GetPlayerPrefYesNo(const char* key, bool defaultValue)
{
    const EngineString value = PlayerPrefs::GetString(key, "");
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
