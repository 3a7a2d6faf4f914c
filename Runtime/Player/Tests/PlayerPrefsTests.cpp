#include <gtest/gtest.h>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "TestSupport/TempFolder.h"

namespace
{
class PlayerPrefsTest : public TempFolderTest
{
protected:
    PlayerPrefsTest() { SetDeviceRootFolder(m_Temp.Path().c_str()); }
    ~PlayerPrefsTest() override
    {
        PlayerPrefs::Release();
        SetDeviceRootFolder(nullptr);
    }
};

TEST_F(PlayerPrefsTest, YesNoSettings)
{
    struct Case
    {
        const char* stored; // null: no value
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"yes", false, true}, {"no", true, false}, {"YES", false, false}, {"No", true, true},
        {"", true, true},     {"1", false, false}, {nullptr, true, true}, {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        PlayerPrefs::DeleteKey("setting");
        if (c.stored != nullptr)
            PlayerPrefs::SetString("setting", c.stored);
        EXPECT_EQ(c.expected, GetPlayerPrefYesNo("setting", c.defaultValue));
    }
    SetPlayerPrefYesNo("setting", true);
    EXPECT_STREQ("yes", PlayerPrefs::GetString("setting").c_str());
    SetPlayerPrefYesNo("setting", false);
    EXPECT_STREQ("no", PlayerPrefs::GetString("setting").c_str());
}

TEST_F(PlayerPrefsTest, IntegerSettingsReadOnlyWholeNumbers)
{
    PlayerPrefs::SetInt("level", -42);
    EXPECT_EQ(PlayerPrefs::GetInt("level", 7), -42);
    EXPECT_STREQ(PlayerPrefs::GetString("level").c_str(), "-42");
    const char* unreadable[] = {"", "12x", "x", "4294967296", "1.5"};
    for (const char* text : unreadable)
    {
        PlayerPrefs::SetString("level", text);
        EXPECT_EQ(PlayerPrefs::GetInt("level", 7), 7) << text;
    }
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 3), 3);
}

TEST_F(PlayerPrefsTest, PreferencesSurviveReleaseAndReopen)
{
    SetPlayerPrefYesNo("sound", false);
    PlayerPrefs::SetString("name", "Runner");
    PlayerPrefs::Release();
    EXPECT_FALSE(GetPlayerPrefYesNo("sound", true));
    EXPECT_STREQ("Runner", PlayerPrefs::GetString("name", "?").c_str());
    EXPECT_STREQ("?", PlayerPrefs::GetString("missing", "?").c_str());
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));
    EXPECT_TRUE(PlayerPrefs::Sync());
}
} // namespace
