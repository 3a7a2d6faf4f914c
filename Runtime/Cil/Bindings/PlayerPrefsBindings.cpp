// Bodies of VexelEngine.PlayerPrefs's internal calls over the player preferences
// (Runtime/Player/PlayerPrefs.h): keys and values cross as UTF-8, keys escaped there; each getter
// answers its default for a missing key or a value of another kind.
#include <cstdint>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Player/PlayerPrefs.h"

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    bool VexelEngine_PlayerPrefs_TrySetInt(QorvString* key, int32_t value)
    {
        return PlayerPrefs::SetInt(Scripting::StringToNative(key).c_str(), value);
    }

    bool VexelEngine_PlayerPrefs_TrySetFloat(QorvString* key, float value)
    {
        return PlayerPrefs::SetFloat(Scripting::StringToNative(key).c_str(), value);
    }

    bool VexelEngine_PlayerPrefs_TrySetSetString(QorvString* key, QorvString* value)
    {
        return PlayerPrefs::SetString(Scripting::StringToNative(key).c_str(),
                                      Scripting::StringToNative(value).c_str());
    }

    int32_t VexelEngine_PlayerPrefs_GetInt(QorvString* key, int32_t defaultValue)
    {
        return PlayerPrefs::GetInt(Scripting::StringToNative(key).c_str(), defaultValue);
    }

    float VexelEngine_PlayerPrefs_GetFloat(QorvString* key, float defaultValue)
    {
        return PlayerPrefs::GetFloat(Scripting::StringToNative(key).c_str(), defaultValue);
    }

    // A missing key (or one holding no string) answers the very default string the script passed.
    QorvString* VexelEngine_PlayerPrefs_GetString(QorvString* key, QorvString* defaultValue)
    {
        EngineString value;
        if (!PlayerPrefs::TryGetString(Scripting::StringToNative(key).c_str(), value))
            return defaultValue;
        return Scripting::NewStringFromUTF8Length(value.c_str(), uint32_t(value.size()));
    }

    bool VexelEngine_PlayerPrefs_HasKey(QorvString* key)
    {
        return PlayerPrefs::HasKey(Scripting::StringToNative(key).c_str());
    }

    void VexelEngine_PlayerPrefs_DeleteKey(QorvString* key)
    {
        PlayerPrefs::DeleteKey(Scripting::StringToNative(key).c_str());
    }

    void VexelEngine_PlayerPrefs_Save()
    {
        PlayerPrefs::Sync();
    }

} // extern "C"
