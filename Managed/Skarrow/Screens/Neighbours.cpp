// The neighbouring game classes' members the game services call (Neighbours.decl).
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Neighbours.usages.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TitleScreen.h"
#include "VexelEngine/PlayerPrefs.h"

// Backs a handful of static and per-object game settings with plain accessors, and pays out
// rewards. The sound volume is cached in statics and read from PlayerPrefs on first use, so its
// setter goes through the getter before it writes. The social manager is built on first request
// and then shared; its other functions act on the instance handed to them. GrantReward adds coins
// to a static total, then takes the record off the player profile's pending rewards and asks the
// profile to save.
extern "C" float Skarrow_PLIXTools_get_SoundVolume(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_get_SoundVolume);
    auto* statics = Skarrow_PLIXTools_Statics(QORV_CLASS("Skarrow.PLIXTools"));
    // The preference is read once and later calls return the cached field, so a value written to
    // PlayerPrefs elsewhere is not seen afterwards.
    if (!statics->soundVolumeLoaded)
    {
        statics->soundVolume =
            VexelEngine_PlayerPrefs_GetFloat_Wrapper(QORV_STRING("PLIXSoundVolume"), 1.0f, nullptr);
        // Set after the read, so the flag stands for a field that already holds the preference.
        statics->soundVolumeLoaded = true;
    }
    return statics->soundVolume;
}

extern "C" void Skarrow_PLIXTools_set_SoundVolume(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_set_SoundVolume);
    // Going through the getter also marks the volume as loaded; otherwise a later first get would
    // overwrite the new value with a fresh read. An equal value ends here without touching
    // PlayerPrefs.
    if (Skarrow_PLIXTools_get_SoundVolume(QORV_METHOD("Skarrow.PLIXTools::get_SoundVolume")) == value)
        return;
    // Cache and preference are written together to stay in step.
    Skarrow_PLIXTools_Statics(QORV_CLASS("Skarrow.PLIXTools"))->soundVolume = value;
    VexelEngine_PlayerPrefs_SetFloat(QORV_STRING("PLIXSoundVolume"), value,
                                     QORV_METHOD("VexelEngine.PlayerPrefs::SetFloat"));
}

extern "C" bool Skarrow_TitleScreen_get_SettingsReady(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TitleScreen_get_SettingsReady);
    return Skarrow_TitleScreen_Statics(QORV_CLASS("Skarrow.TitleScreen"))->settingsReady;
}

extern "C" void Skarrow_TitleScreen_set_SettingsReady(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TitleScreen_set_SettingsReady);
    Skarrow_TitleScreen_Statics(QORV_CLASS("Skarrow.TitleScreen"))->settingsReady = value;
}

extern "C" Skarrow_SocialManager_t* Skarrow_SocialManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_get_Instance);
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_SocialManager_t>(QORV_CLASS("Skarrow.SocialManager"));
        Skarrow_SocialManager_ctor(made, QORV_METHOD("Skarrow.SocialManager::.ctor"));
        // Stored after the constructor has returned, so the shared field does not expose a
        // half-built manager.
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" void Skarrow_SocialManager_ApplyPushNotificationChoice(Skarrow_SocialManager_t* self, bool enabled,
                                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pushNotificationChoice = enabled;
    // Counts calls, not changes: applying true twice leaves the choice at true and raises the
    // count by 2.
    ++self->pushNotificationChoices;
}

extern "C" bool Skarrow_SocialManager_get_PushNotificationChoice(Skarrow_SocialManager_t* self,
                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushNotificationChoice;
}

extern "C" int32_t Skarrow_SocialManager_get_PushNotificationChoices(Skarrow_SocialManager_t* self,
                                                                     const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushNotificationChoices;
}

namespace
{
constexpr int32_t kRewardTypeCoins = 1;
} // namespace

// Sets two fields and leaves rewardType and amount alone; GrantReward reads both, so they have to
// be filled in between.
extern "C" void Skarrow_RewardRecord_ctor(Skarrow_RewardRecord_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRecord_ctor);
    qorv::codegen::NullCheck(self)->value1 = 1;
    self->textB = QORV_STRING("");
}

extern "C" void Skarrow_ScreenController_GrantReward(Skarrow_RewardRecord_t* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_GrantReward);
    qorv::codegen::NullCheck(record);
    // Other reward types leave the total alone but still go through the removal and save below. A
    // record of type 1 with amount 50 raises coinsGranted by 50.
    if (record->rewardType == kRewardTypeCoins)
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->coinsGranted +=
            record->amount;
    Skarrow_PlayerProfile_t* profile =
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    Skarrow_PlayerProfile_RemovePendingReward(profile, record,
                                              QORV_METHOD("Skarrow.PlayerProfile::RemovePendingReward"));
    // Saving comes after the removal so that the save can take in the shortened pending list.
    Skarrow_PlayerProfile_SaveIfChanged(profile, QORV_METHOD("Skarrow.PlayerProfile::SaveIfChanged"));
}

extern "C" int32_t Skarrow_ScreenController_get_CoinsGranted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_CoinsGranted);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->coinsGranted;
}

extern "C" bool Skarrow_SocialManager_get_IsFacebookSessionOpen(Skarrow_SocialManager_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookSessionOpen;
}

extern "C" void Skarrow_SocialManager_set_IsFacebookSessionOpen(Skarrow_SocialManager_t* self, bool open,
                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->facebookSessionOpen = open;
}

extern "C" bool Skarrow_SocialManager_get_IsGameCenterLoggedIn(Skarrow_SocialManager_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->gameCenterLoggedIn;
}

extern "C" void Skarrow_SocialManager_set_IsGameCenterLoggedIn(Skarrow_SocialManager_t* self, bool loggedIn,
                                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->gameCenterLoggedIn = loggedIn;
}
