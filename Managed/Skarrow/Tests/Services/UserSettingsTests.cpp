// Skarrow.UserSettings over the player preferences of a temporary device folder: the first load,
// stored values, the events, the audio operations, the push-notification choice and the wait for
// the title screen on platform 20.
#include <gtest/gtest.h>
#include <string>
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Services/UserSettings.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/FrontendScreen.h"
#include "Skarrow/UserSettings.h"
#include "SkarrowTests/Handlers.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
constexpr const char* kKeys[] = {"SoundEnabled", "MusicEnabled", "LocalNotificationsEnabled",
                                 "GameCenterFriendsEnabled"};

class UserOptions : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        SkarrowUserSettings::SetSwapHook(nullptr);
        GameServicesTest::TearDown();
    }

    static int32_t Stored(const char* key)
    {
        return VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(Text(key), -1, nullptr);
    }
    static bool Has(const char* key) { return VexelEngine_PlayerPrefs_HasKey_Wrapper(Text(key), nullptr); }
    static void Store(const char* key, int32_t value)
    {
        VexelEngine_PlayerPrefs_SetInt(Text(key), value, nullptr);
    }
    static System_Action_t* Hearing(int which) { return SkarrowTests_Handlers_Hearing(which, nullptr); }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }
};

// Empty preferences: sound, music and Game Center friends on, notifications off; the load writes
// all four keys and raises each event once.
TEST_F(UserOptions, TheFirstStartWritesTheDefaults)
{
    Skarrow_UserSettings_add_SoundChanged(Hearing(0), nullptr);
    Skarrow_UserSettings_add_MusicChanged(Hearing(1), nullptr);
    Skarrow_UserSettings_add_GameCenterFriendsChanged(SkarrowTests_Handlers_FlagHandler(nullptr), nullptr);
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_TRUE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_LocalNotificationsEnabled(nullptr));
    EXPECT_TRUE(Skarrow_UserSettings_get_GameCenterFriendsEnabled(nullptr));
    const int32_t expected[] = {1, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Stored(kKeys[i]), expected[i]) << kKeys[i];
    EXPECT_EQ(Calls(), "heard0;heard1;flagtrue;");
    EXPECT_EQ(Skarrow_PLIXTools_get_SoundVolume(nullptr), 1.0f);
}

TEST_F(UserOptions, AnyNonZeroStoredValueReadsOnAndIsRewrittenAsOne)
{
    Store("SoundEnabled", 5);
    Store("MusicEnabled", 0);
    Store("LocalNotificationsEnabled", -3);
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_TRUE(Skarrow_UserSettings_get_LocalNotificationsEnabled(nullptr));
    EXPECT_EQ(Stored("SoundEnabled"), 1);
    EXPECT_EQ(Stored("MusicEnabled"), 0);
    EXPECT_EQ(Stored("LocalNotificationsEnabled"), 1);
}

// The obsolete key goes on the first load; a second load in the process does nothing.
TEST_F(UserOptions, OnlyTheFirstLoadDeletesTheObsoleteKey)
{
    Store("PushEnabled", 1);
    Skarrow_UserSettings_Load(nullptr);
    EXPECT_FALSE(Has("PushEnabled"));
    Store("PushEnabled", 1);
    Store("SoundEnabled", 0);
    Skarrow_UserSettings_Load(nullptr);
    EXPECT_TRUE(Has("PushEnabled"));
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr)) << "not read again";
}

TEST_F(UserOptions, ToggleSoundClearsTheMutedFlagWhicheverWayItGoes)
{
    for (bool startsOn : {true, false})
    {
        Skarrow_UserSettings_set_SoundEnabled(startsOn, nullptr);
        Skarrow_UserSettings_set_MutedForOtherAudio(true, nullptr);
        Skarrow_UserSettings_ToggleSound(nullptr);
        EXPECT_EQ(Skarrow_UserSettings_get_SoundEnabled(nullptr), !startsOn);
        EXPECT_FALSE(Skarrow_UserSettings_get_MutedForOtherAudio(nullptr));
        EXPECT_EQ(Stored("SoundEnabled"), startsOn ? 0 : 1);
    }
    Skarrow_UserSettings_set_MutedForOtherAudio(true, nullptr);
    Skarrow_UserSettings_ToggleMusic(nullptr);
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_MutedForOtherAudio(nullptr));
}

// Sound first, then music; the UI kit's sound volume becomes 0 and is stored; the muted flag stays.
TEST_F(UserOptions, DisableAllAudioRaisesSoundThenMusic)
{
    Skarrow_UserSettings_Load(nullptr);
    Skarrow_UserSettings_set_MutedForOtherAudio(true, nullptr);
    Skarrow_UserSettings_add_SoundChanged(Hearing(0), nullptr);
    Skarrow_UserSettings_add_MusicChanged(Hearing(1), nullptr);
    Skarrow_UserSettings_DisableAllAudio(nullptr);
    EXPECT_EQ(Calls(), "heard0;heard1;");
    EXPECT_EQ(Stored("SoundEnabled"), 0);
    EXPECT_EQ(Stored("MusicEnabled"), 0);
    EXPECT_EQ(Skarrow_PLIXTools_get_SoundVolume(nullptr), 0.0f);
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetFloat_Wrapper(Text("PLIXSoundVolume"), -1.0f, nullptr), 0.0f);
    EXPECT_TRUE(Skarrow_UserSettings_get_MutedForOtherAudio(nullptr));
    Skarrow_UserSettings_EnableAllAudio(nullptr);
    EXPECT_EQ(Calls(), "heard0;heard1;heard0;heard1;");
    EXPECT_FALSE(Skarrow_UserSettings_get_MutedForOtherAudio(nullptr));
    EXPECT_EQ(Skarrow_PLIXTools_get_SoundVolume(nullptr), 1.0f);
}

// A handler runs inside the setter and reads the new value; a removed handler hears nothing.
TEST_F(UserOptions, HandlersSeeTheNewValueAndCanBeRemoved)
{
    Skarrow_UserSettings_Load(nullptr);
    System_Action_t* reader = Hearing(2);
    Skarrow_UserSettings_add_SoundChanged(reader, nullptr);
    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    Skarrow_UserSettings_remove_SoundChanged(reader, nullptr);
    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    EXPECT_EQ(Calls(), "soundIsfalse;");
}

TEST_F(UserOptions, AnyAudioEnabledDoesNotLoad)
{
    Store("SoundEnabled", 1);
    Store("MusicEnabled", 1);
    EXPECT_FALSE(Skarrow_UserSettings_get_AnyAudioEnabled(nullptr));
    Skarrow_UserSettings_Load(nullptr);
    EXPECT_TRUE(Skarrow_UserSettings_get_AnyAudioEnabled(nullptr));
}

// A pending choice wins over the profile until it is applied, once.
TEST_F(UserOptions, APendingPushChoiceIsAppliedOnce)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_PushNotificationsEnabled(profile, true, nullptr);
    EXPECT_TRUE(Skarrow_UserSettings_get_PushNotificationsEnabled(nullptr));
    Skarrow_UserSettings_SetPushNotificationsPending(false, nullptr);
    EXPECT_FALSE(Skarrow_UserSettings_get_PushNotificationsEnabled(nullptr));
    Skarrow_UserSettings_ApplyPushNotifications(nullptr);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_PushNotificationChoices(social, nullptr), 1);
    EXPECT_FALSE(Skarrow_SocialManager_get_PushNotificationChoice(social, nullptr));
    EXPECT_TRUE(Skarrow_UserSettings_get_PushNotificationsEnabled(nullptr)) << "the profile again";
    Skarrow_UserSettings_ApplyPushNotifications(nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_PushNotificationChoices(social, nullptr), 1);
}

// On platform 20 the options wait for the main menu: before it is ready the getters answer the
// initial false and nothing is written.
TEST_F(UserOptions, OnPlatform20TheOptionsWaitForTheMenu)
{
    SetRuntimePlatformForTests(20);
    Store("MusicEnabled", 1);
    EXPECT_FALSE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    for (const char* key : {"SoundEnabled", "LocalNotificationsEnabled", "GameCenterFriendsEnabled"})
        EXPECT_FALSE(Has(key)) << key;
    Skarrow_FrontendScreen_set_StoreAppFlag(true, nullptr);
    EXPECT_TRUE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_EQ(Stored("SoundEnabled"), 1);
    Skarrow_FrontendScreen_ResetStatics(nullptr);
}

// Two subscriptions racing on one handler field: the second comes between the first one's read
// and its swap, which then fails and retries with both.
TEST_F(UserOptions, ASubscriptionBetweenTheReadAndTheSwapIsNotLost)
{
    static bool s_Interfered;
    s_Interfered = false;
    SkarrowUserSettings::SetSwapHook(
        []
        {
            if (s_Interfered)
                return;
            s_Interfered = true;
            Skarrow_UserSettings_add_SoundChanged(SkarrowTests_Handlers_Hearing(1, nullptr), nullptr);
        });
    Skarrow_UserSettings_add_SoundChanged(Hearing(0), nullptr);
    SkarrowUserSettings::SetSwapHook(nullptr);
    EXPECT_TRUE(s_Interfered);
    Skarrow_UserSettings_Load(nullptr);
    EXPECT_EQ(Calls(), "heard1;heard0;");
}
} // namespace
