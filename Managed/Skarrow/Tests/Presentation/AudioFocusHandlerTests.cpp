// The audio focus handler and the audio settings backup (AudioFocusHandler.decl, AudioBackup.decl)
// on the game's user settings and player preferences.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AudioBackup.h"
#include "Skarrow/AudioFocusHandler.h"
#include "Skarrow/UserSettings.h"

namespace audiofocus_tests
{
class AudioFocus : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        auto* statics = Statics();
        statics->listener = nullptr;
        statics->soundBackup = false;
        statics->musicBackup = false;
        statics->muted = false;
        statics->interrupted = false;
        statics->handler = nullptr;
        Skarrow_AudioBackup_Clear(nullptr);
    }
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    Skarrow_AudioFocusHandler_StaticFields* Statics()
    {
        return Skarrow_AudioFocusHandler_Statics(GameClass("AudioFocusHandler"));
    }
    static void Settings(bool sound, bool music)
    {
        Skarrow_UserSettings_set_SoundEnabled(sound, nullptr);
        Skarrow_UserSettings_set_MusicEnabled(music, nullptr);
    }
    static bool Sound() { return Skarrow_UserSettings_get_SoundEnabled(nullptr); }
    static bool Music() { return Skarrow_UserSettings_get_MusicEnabled(nullptr); }
    static void Focus(const char* text)
    {
        Skarrow_AudioFocusHandler_OnFocusChanged(qorv::codegen::NewString(text), nullptr);
    }
};

// Two losses in a row keep the backup of the first and silence the game both times; the gain
// gives the first settings back and removes the saved backup.
TEST_F(AudioFocus, TwoLossesKeepTheFirstBackup)
{
    Settings(true, false);
    Focus("false");
    EXPECT_FALSE(Sound());
    EXPECT_FALSE(Music());
    EXPECT_TRUE(Skarrow_AudioFocusHandler_get_WasInterrupted(nullptr));
    ASSERT_TRUE(Skarrow_AudioBackup_get_IsPresent(nullptr));
    EXPECT_TRUE(Skarrow_AudioBackup_get_SavedSound(nullptr));
    EXPECT_FALSE(Skarrow_AudioBackup_get_SavedMusic(nullptr));

    Settings(true, true);
    Focus("false");
    EXPECT_FALSE(Sound()) << "every loss silences";
    EXPECT_FALSE(Music());
    EXPECT_TRUE(Skarrow_AudioBackup_get_SavedSound(nullptr));
    EXPECT_FALSE(Skarrow_AudioBackup_get_SavedMusic(nullptr)) << "the first loss's backup stays";

    Focus("True");
    EXPECT_TRUE(Sound());
    EXPECT_FALSE(Music());
    EXPECT_FALSE(Skarrow_AudioBackup_get_IsPresent(nullptr));
    EXPECT_TRUE(Skarrow_AudioFocusHandler_get_WasInterrupted(nullptr)) << "for the rest of the run";
}

// A gain before any loss restores the backups' first values: sound and music off.
TEST_F(AudioFocus, AGainWithoutALossTurnsAudioOff)
{
    Settings(true, true);
    Focus("true");
    EXPECT_FALSE(Sound());
    EXPECT_FALSE(Music());
    EXPECT_FALSE(Skarrow_AudioFocusHandler_get_WasInterrupted(nullptr));
}

// "True" and "true" are gains; "yes", "" and anything else that is no boolean are losses.
TEST_F(AudioFocus, OnlyBooleanTrueTextsAreGains)
{
    const struct
    {
        const char* text;
        bool gain;
    } cases[] = {{"True", true}, {"true", true}, {"yes", false}, {"", false}, {"1", false}, {"False", false}};
    for (const auto& entry : cases)
    {
        Statics()->muted = false;
        Statics()->soundBackup = true;
        Statics()->musicBackup = true;
        Settings(true, true);
        Focus(entry.text);
        EXPECT_EQ(Statics()->muted, !entry.gain) << entry.text;
        EXPECT_EQ(Sound(), entry.gain) << entry.text;
    }
}

// Only Android hands the focus around: elsewhere the set-up makes nothing.
TEST_F(AudioFocus, TheSetUpMakesNothingOffAndroid)
{
    for (int32_t platform : {8, 0, 7, 20})
    {
        SetRuntimePlatformForTests(platform);
        Skarrow_AudioFocusHandler_Setup(nullptr);
        EXPECT_EQ(Statics()->listener, nullptr) << platform;
        EXPECT_EQ(Statics()->handler, nullptr) << platform;
    }
    EXPECT_EQ(CountGameObjectsNamed("AudioFocusListener"), 0);
}
} // namespace audiofocus_tests
