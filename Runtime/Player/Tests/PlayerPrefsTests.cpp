/*
 * Runs the preference store in a temporary folder: the yes/no helpers built on stored strings, the
 * typed getters, the key escape, and what is left after the store is closed. The store is reached
 * through static functions, so the fixture sets the device root before a test touches it and
 * releases the store afterwards. A read after Release opens the store again, which is how the
 * tests show that values outlive it.
 */
#include <gtest/gtest.h>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "TestSupport/TempFolder.h"

namespace
{
class PlayerPrefsTest : public TempFolderTest
{
protected:
    // The base class is built before this body runs, so m_Temp already has its path.
    PlayerPrefsTest() { SetDeviceRootFolder(m_Temp.Path().c_str()); }
    ~PlayerPrefsTest() override
    {
        // The store is released while the device root still names the temporary folder. The folder
        // object belongs to the base class and is destroyed after this body.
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
    // "yes" and "no" are each paired with the opposite default, so a helper that merely returned
    // the default would fail. Matching is exact: "YES", "No" and "1" are not recognised and give
    // the default.
    const Case cases[] = {
        {"yes", false, true}, {"no", true, false}, {"YES", false, false}, {"No", true, true},
        {"", true, true},     {"1", false, false}, {nullptr, true, true}, {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        // Without this the cases with no stored value would read the text left by the case before
        // them.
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

// A value keeps its kind: integers read only as integers, floats only as floats, strings only as
// strings; another kind gives the default.
TEST_F(PlayerPrefsTest, GettersAnswerOnlyValuesOfTheirKind)
{
    PlayerPrefs::SetInt("level", -42);
    EXPECT_EQ(PlayerPrefs::GetInt("level", 7), -42);
    EXPECT_EQ(PlayerPrefs::GetFloat("level", 0.5f), 0.5f);
    EXPECT_STREQ(PlayerPrefs::GetString("level", "?").c_str(), "?");

    PlayerPrefs::SetFloat("volume", 0.75f);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.0f), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 7);

    // Text is not parsed as a number: "12" still gives the integer default 7. Storing it also
    // replaces the integer set above, so a key takes the kind of its latest value.
    const char* texts[] = {"", "12", "x", "1.5"};
    for (const char* text : texts)
    {
        PlayerPrefs::SetString("level", text);
        EXPECT_EQ(PlayerPrefs::GetInt("level", 7), 7) << text;
        EXPECT_EQ(PlayerPrefs::GetFloat("level", 2.0f), 2.0f) << text;
    }
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 3), 3);
    EXPECT_TRUE(PlayerPrefs::SetInt("level", 1));
    EXPECT_TRUE(PlayerPrefs::SetFloat("level", 1.0f));
    EXPECT_TRUE(PlayerPrefs::SetString("level", "1"));
}

// The escape is reversible: keys that differ only in an at sign, an underscore or the escape's own
// percent sign stay apart, and keys without '@' and '%' reach the store as they are.
TEST_F(PlayerPrefsTest, KeysDifferingInAnAtSignStayApart)
{
    struct Case
    {
        const char* key;
        const char* stored;
    };
    // The percent sign must be escaped as well: "a@b" is stored as "a%40b", so a key that is
    // literally "a%40b" would land on the same entry if it did not become "a%2540b".
    const Case cases[] = {{"a@b", "a%40b"}, {"a_b", "a_b"},     {"a%40b", "a%2540b"},
                          {"@@", "%40%40"}, {"plain", "plain"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(PlayerPrefs::EscapeKey(c.key).c_str(), c.stored) << c.key;

    PlayerPrefs::SetString("a@b", "at");
    PlayerPrefs::SetString("a_b", "underscore");
    PlayerPrefs::SetString("a%40b", "percent");
    // Makes the reads below go to the reopened store, so the three keys must have stayed apart
    // there and not just in memory.
    PlayerPrefs::Release();
    EXPECT_STREQ(PlayerPrefs::GetString("a@b").c_str(), "at");
    EXPECT_STREQ(PlayerPrefs::GetString("a_b").c_str(), "underscore");
    EXPECT_STREQ(PlayerPrefs::GetString("a%40b").c_str(), "percent");
    PlayerPrefs::DeleteKey("a@b");
    EXPECT_FALSE(PlayerPrefs::HasKey("a@b"));
    EXPECT_TRUE(PlayerPrefs::HasKey("a_b"));
}

TEST_F(PlayerPrefsTest, PreferencesSurviveReleaseAndReopen)
{
    SetPlayerPrefYesNo("sound", false);
    PlayerPrefs::SetString("name", "Runner");
    PlayerPrefs::SetInt("coins", 120);
    PlayerPrefs::SetFloat("volume", 0.3f);
    PlayerPrefs::Release();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
    // 0.3 has no exact binary form, so this equality shows that the float comes back unchanged and
    // not rounded by the way it is stored.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.3f);
    EXPECT_FALSE(GetPlayerPrefYesNo("sound", true));
    EXPECT_STREQ("Runner", PlayerPrefs::GetString("name", "?").c_str());
    EXPECT_STREQ("?", PlayerPrefs::GetString("missing", "?").c_str());
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));
    EXPECT_TRUE(PlayerPrefs::Sync());
}
} // namespace
