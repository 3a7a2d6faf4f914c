// Skarrow.AudioBackup (AudioBackup.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AudioBackup.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Skarrow/AudioBackup.usages.h"

// Keeps a copy of the player's sound and music switches in PlayerPrefs so that they can be put
// back after the game was silenced. Saving writes both flags as 0 or 1; restoring reads them,
// drops the copy and hands the values to UserSettings. The stored keys are the only state, so a
// copy can outlive the process that made it.
extern "C" void Skarrow_AudioBackup_Save(bool sound, bool music, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioBackup_Save);
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("AudioBackupSound"), sound ? 1 : 0,
                                   QORV_METHOD("VexelEngine.PlayerPrefs::SetInt"));
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("AudioBackupMusic"), music ? 1 : 0,
                                   QORV_METHOD("VexelEngine.PlayerPrefs::SetInt"));
    // On disk at once: the backup exists for a process that ends while the game is silenced.
    VexelEngine_PlayerPrefs_Save_Wrapper(nullptr);
}

extern "C" void Skarrow_AudioBackup_Clear(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioBackup_Clear);
    // AudioBackupMuted goes as well, though get_IsPresent asks only for the other two.
    QorvString* keys[] = {QORV_STRING("AudioBackupSound"), QORV_STRING("AudioBackupMusic"),
                          QORV_STRING("AudioBackupMuted")};
    for (QorvString* key : keys)
        if (VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr))
            VexelEngine_PlayerPrefs_DeleteKey_Wrapper(key, nullptr);
    VexelEngine_PlayerPrefs_Save_Wrapper(nullptr);
}

extern "C" bool Skarrow_AudioBackup_get_IsPresent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioBackup_get_IsPresent);
    // Both keys are required, so half a pair counts as no backup and Restore leaves the settings
    // alone.
    return VexelEngine_PlayerPrefs_HasKey_Wrapper(QORV_STRING("AudioBackupSound"), nullptr) &&
           VexelEngine_PlayerPrefs_HasKey_Wrapper(QORV_STRING("AudioBackupMusic"), nullptr);
}

extern "C" bool Skarrow_AudioBackup_get_SavedSound(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioBackup_get_SavedSound);
    // A missing key reads as 1, so sound counts as on when nothing was saved.
    return VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("AudioBackupSound"), 1, nullptr) != 0;
}

extern "C" bool Skarrow_AudioBackup_get_SavedMusic(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioBackup_get_SavedMusic);
    return VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("AudioBackupMusic"), 1, nullptr) != 0;
}

extern "C" bool Skarrow_AudioBackup_Restore(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioBackup_Restore);
    if (!Skarrow_AudioBackup_get_IsPresent(QORV_METHOD("Skarrow.AudioBackup::get_IsPresent")))
        return false;
    // Both values must be read before Clear: afterwards the keys are gone and the getters would
    // return their default, true, even for a saved 0.
    const bool sound = Skarrow_AudioBackup_get_SavedSound(QORV_METHOD("Skarrow.AudioBackup::get_SavedSound"));
    const bool music = Skarrow_AudioBackup_get_SavedMusic(QORV_METHOD("Skarrow.AudioBackup::get_SavedMusic"));
    // Cleared first: a switch's listeners are script code and may save or mute again.
    Skarrow_AudioBackup_Clear(QORV_METHOD("Skarrow.AudioBackup::Clear"));
    Skarrow_UserSettings_set_SoundEnabled(sound, QORV_METHOD("Skarrow.UserSettings::set_SoundEnabled"));
    Skarrow_UserSettings_set_MusicEnabled(music, QORV_METHOD("Skarrow.UserSettings::set_MusicEnabled"));
    return true;
}
