// VexelEngine.PlayerPrefs over the player preferences in a defaults store of a temporary device
// folder: the defaults of the getters, values that keep their kind, keys with at signs, and a
// restart of the store.
#include <gtest/gtest.h>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/TempFolder.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
using qorv::codegen::NewString;
using qorv::test::Utf8;

class PlayerPrefsApi : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        SetDeviceRootFolder(m_Temp.Path().c_str());
        EngineScriptsTest::SetUp();
    }
    void TearDown() override
    {
        EngineScriptsTest::TearDown();
        PlayerPrefs::Release();
        SetDeviceRootFolder(nullptr);
    }

    static void SetString(const char* key, const char* value)
    {
        VexelEngine_PlayerPrefs_SetString(NewString(key), NewString(value), nullptr);
    }
    static std::string GetString(const char* key, const char* defaultValue)
    {
        return Utf8(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(
            NewString(key), NewString(defaultValue), nullptr));
    }

    TempFolder m_Temp;
};

// The default given comes back itself, not a copy.
TEST_F(PlayerPrefsApi, AMissingStringGivesTheDefaultPassed)
{
    QorvString* fallback = NewString("none here");
    EXPECT_EQ(
        VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(NewString("missing"), fallback, nullptr),
        fallback);
    EXPECT_EQ(Utf8(VexelEngine_PlayerPrefs_GetString_String(NewString("missing"), nullptr)), "");
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String(NewString("missing"), nullptr), 0);
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetFloat_Wrapper(NewString("missing"), 1.5f, nullptr), 1.5f);
    EXPECT_FALSE(VexelEngine_PlayerPrefs_HasKey_Wrapper(NewString("missing"), nullptr));
}

// Each getter answers only a value of its own kind: an int read as a float, a float as an int or a
// number as a string gives the default.
TEST_F(PlayerPrefsApi, ValuesKeepTheirKind)
{
    VexelEngine_PlayerPrefs_SetInt(NewString("coins"), 120, nullptr);
    VexelEngine_PlayerPrefs_SetFloat(NewString("volume"), 0.75f, nullptr);
    SetString("name", "Runner");
    struct Case
    {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"coins", 120, -1.0f, "?"}, {"volume", -1, 0.75f, "?"}, {"name", -1, -1.0f, "Runner"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(NewString(c.key), -1, nullptr), c.asInt)
            << c.key;
        EXPECT_EQ(VexelEngine_PlayerPrefs_GetFloat_Wrapper(NewString(c.key), -1.0f, nullptr), c.asFloat)
            << c.key;
        EXPECT_EQ(GetString(c.key, "?"), c.asString) << c.key;
        EXPECT_TRUE(VexelEngine_PlayerPrefs_HasKey_Wrapper(NewString(c.key), nullptr)) << c.key;
    }
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(NewString("coins"), nullptr);
    EXPECT_FALSE(VexelEngine_PlayerPrefs_HasKey_Wrapper(NewString("coins"), nullptr));
}

// Keys that differ only in an at sign and an underscore are two preferences, also after the store
// is written, closed and read again.
TEST_F(PlayerPrefsApi, KeysWithAnAtSignStayDistinctAcrossARestart)
{
    SetString("a@b", "at");
    SetString("a_b", "underscore");
    VexelEngine_PlayerPrefs_SetInt(NewString("level@2"), 7, nullptr);
    VexelEngine_PlayerPrefs_Save_Wrapper(nullptr);
    PlayerPrefs::Release();
    EXPECT_EQ(GetString("a@b", "?"), "at");
    EXPECT_EQ(GetString("a_b", "?"), "underscore");
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String(NewString("level@2"), nullptr), 7);
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String(NewString("level_2"), nullptr), 0);
}

// The setters succeed, so no PlayerPrefsException is raised; text keeps every character.
TEST_F(PlayerPrefsApi, SettersStoreWithoutRaising)
{
    EXPECT_EQ(RaisedBy([] { SetString("greeting", "gr\xC3\xBC\xC3\x9F dich"); }), "");
    EXPECT_EQ(GetString("greeting", "?"), Utf8(NewString("gr\xC3\xBC\xC3\x9F dich")));
    EXPECT_EQ(PlayerPrefs::GetString("greeting"), EngineString("gr\xC3\xBC\xC3\x9F dich"))
        << "stored as UTF-8";
    EXPECT_EQ(RaisedBy([] { VexelEngine_PlayerPrefs_SetInt(NewString(""), -5, nullptr); }), "");
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String(NewString(""), nullptr), -5);
}
} // namespace
