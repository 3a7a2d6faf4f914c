// Skarrow.Strings on the engine's resources: the language fixtures of Tests/Data and texts made in
// the tests, read as the game reads them.
#include <gtest/gtest.h>
#include <string>
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
class LocalizedTexts : public GameServicesTest
{
protected:
    static std::string Get(int32_t id) { return Utf8(Skarrow_Strings_Get(id, nullptr)); }
    static bool IsNone(int32_t id) { return Skarrow_Strings_Get(id, nullptr) == nullptr; }
    static void SetLanguage(const char* name) { Skarrow_Strings_SetLanguage(Text(name), nullptr); }
    static std::string Current() { return Utf8(Skarrow_Strings_get_CurrentLanguage(nullptr)); }
    static std::string ByKey(const char* key) { return Utf8(Skarrow_Strings_GetByKey(Text(key), nullptr)); }
    // No language loaded, as at the start.
    static void ResetStrings()
    {
        auto* strings = Skarrow_Strings_Statics(GameClass("Strings"));
        strings->currentLanguage = nullptr;
        strings->keys = strings->values = strings->slotOfId = nullptr;
        strings->tableCount = 0;
    }
};

// Get(0) before any language loads the default one and answers none without a log.
TEST_F(LocalizedTexts, IdZeroFirstLoadsTheDefaultLanguageSilently)
{
    EXPECT_EQ(Skarrow_Strings_get_CurrentLanguage(nullptr), nullptr);
    LogCapture log;
    EXPECT_TRUE(IsNone(Skarrow_TextId_None));
    EXPECT_EQ(log.Messages().size(), 0u);
    EXPECT_EQ(Current(), "English");
    EXPECT_EQ(Get(Skarrow_TextId_Ok), "OK");
}

TEST_F(LocalizedTexts, TheEnglishFixtureReadsAsWritten)
{
    struct Case
    {
        int32_t id;
        const char* text;
    };
    const Case cases[] = {
        {Skarrow_TextId_Ok, "OK"},
        {Skarrow_TextId_Cancel, "Cancel"},                           // trimmed at both ends
        {Skarrow_TextId_Loading, "Loading\n    the next run..."},    // inner breaks kept
        {Skarrow_TextId_Settings, "Options \\[beta\\] and \\]more"}, // escapes kept
        {Skarrow_TextId_Sound, "Sound effects"},                     // the later duplicate
        {Skarrow_TextId_Keys, "Keys"},                               // the key trimmed too
        {Skarrow_TextId_Music, "Music runs to the end"},             // the last value
        {11, "Dialog OK"},                                          // a number with no member
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.id), c.text) << c.id;
    EXPECT_EQ(log.Messages().size(), 0u);
    // Words before the first bracket are no entry; a key of no member is reachable by key alone.
    EXPECT_EQ(ByKey("NotATextId"), "Only by key");
    EXPECT_FALSE(Skarrow_Strings_HasKey(Text("The language table of the tests: these words"), nullptr));
}

// Every request for a member the language lacks logs one error naming the member.
TEST_F(LocalizedTexts, AMissingMemberLogsOnEveryRequest)
{
    Get(Skarrow_TextId_Ok);
    LogCapture log;
    EXPECT_TRUE(IsNone(Skarrow_TextId_Score));
    EXPECT_TRUE(IsNone(Skarrow_TextId_Score));
    EXPECT_TRUE(IsNone(777)); // no member: the decimal digits are the key
    ASSERT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(FirstLine(log.Messages()[0].message), "Strings: no text for Score");
    EXPECT_EQ(FirstLine(log.Messages()[1].message), "Strings: no text for Score");
    EXPECT_EQ(FirstLine(log.Messages()[2].message), "Strings: no text for 777");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    EXPECT_EQ(log.Messages()[0].instanceID, 0);
}

TEST_F(LocalizedTexts, ANewLanguageReplacesTheTableAsAWhole)
{
    SetLanguage("English");
    EXPECT_EQ(Get(Skarrow_TextId_Keys), "Keys");
    SetLanguage("German");
    EXPECT_EQ(Current(), "German");
    EXPECT_EQ(Get(Skarrow_TextId_Ok), "Gut");
    EXPECT_EQ(Get(Skarrow_TextId_Sound), "T\xC3\xB6ne");
    LogCapture log;
    EXPECT_TRUE(IsNone(Skarrow_TextId_Keys)) << "never merged with the English table";
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

// The bracket cases the language files may hold, each as a resource of its own.
TEST_F(LocalizedTexts, BracketCases)
{
    struct Case
    {
        const char* language;
        const char* text;
        int32_t id;
        const char* expected; // null: none
    };
    const Case cases[] = {
        // An opening bracket without a closing one ends the reading; earlier entries stay.
        {"Unclosed", "[Ok] kept [Cancel broken [Yes] lost", Skarrow_TextId_Ok, "kept"},
        {"Unclosed", nullptr, Skarrow_TextId_Yes, nullptr},
        // A closing bracket as the last character gives the empty text.
        {"EmptyLast", "[Ok] first [Cancel]", Skarrow_TextId_Cancel, ""},
        // An escaped opening bracket does not start an entry, an escaped closing one does not end a key.
        {"Escaped", "[Ok] a \\[No] b [Yes] c", Skarrow_TextId_Ok, "a \\[No] b"},
        {"Escaped", nullptr, Skarrow_TextId_No, nullptr},
        {"Escaped", nullptr, Skarrow_TextId_Yes, "c"},
        // A bracket at the very start counts.
        {"Start", "[Ok]x", Skarrow_TextId_Ok, "x"},
    };
    for (const Case& c : cases)
    {
        if (c.text != nullptr)
            AddTextResource(std::string("Localization/Strings_") + c.language, c.text);
        SetLanguage(c.language);
        LogCapture quiet;
        QorvString* text = Skarrow_Strings_Get(c.id, nullptr);
        if (c.expected == nullptr)
            EXPECT_EQ(text, nullptr) << c.language << " " << c.id;
        else
            EXPECT_EQ(Utf8(text), c.expected) << c.language << " " << c.id;
    }
}

// A failed load raises to its caller and records the name, so asking again does not retry; the
// previous table stays.
TEST_F(LocalizedTexts, ReSettingTheCurrentLanguageDoesNotReloadEvenAfterAFailedLoad)
{
    SetLanguage("English");
    EXPECT_EQ(RaisedBy([] { SetLanguage("Klingon"); }),
              "System.Collections.Generic.KeyNotFoundException: Strings: no language resource at "
              "Localization/Strings_Klingon");
    EXPECT_EQ(Current(), "Klingon");
    EXPECT_EQ(RaisedBy([] { SetLanguage("Klingon"); }), "");
    EXPECT_EQ(Get(Skarrow_TextId_Ok), "OK");
    // A resource that appears later is not read for the current name either.
    AddTextResource("Localization/Strings_Klingon", "[Ok] Qapla'");
    SetLanguage("Klingon");
    EXPECT_EQ(Get(Skarrow_TextId_Ok), "OK");
}

// The language the player chose, kept in the preferences, is the one the first text loads; a kept
// name that cannot be loaded is logged and the default language loads instead.
TEST_F(LocalizedTexts, TheFirstTextLoadsTheKeptLanguageOrElseTheDefault)
{
    struct Case
    {
        const char* kept;
        const char* loaded;
        const char* ok;
        bool logged;
    };
    const Case cases[] = {{"German", "German", "Gut", false}, {"Klingon", "English", "OK", true},
                          {"../Strings_German", "English", "OK", true}, {"", "English", "OK", false}};
    for (const Case& c : cases)
    {
        ResetStrings();
        VexelEngine_PlayerPrefs_SetString(Text("GameLanguage"), Text(c.kept), nullptr);
        LogCapture log;
        EXPECT_EQ(Get(Skarrow_TextId_Ok), c.ok) << c.kept;
        EXPECT_EQ(Current(), c.loaded) << c.kept;
        EXPECT_EQ(log.Count(kLogTypeError) + log.Count(kLogTypeException) > 0, c.logged) << c.kept;
    }
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text("GameLanguage"), nullptr);
}

// Without any loadable default language the game goes on: Get logs and answers none.
TEST_F(LocalizedTexts, AMissingDefaultLanguageDoesNotStopGet)
{
    DestroyObjectImmediate(Object::IDToPointer(m_Assets.front()));
    LogCapture log;
    EXPECT_EQ(RaisedBy([] { EXPECT_TRUE(IsNone(Skarrow_TextId_Ok)); }), "");
    EXPECT_EQ(Current(), "English");
    EXPECT_GE(log.Count(kLogTypeError) + log.Count(kLogTypeException), 1u);
}

// A language name becomes part of the resource path: one that could leave the language folder is
// refused with an error, and the current language and table stay.
TEST_F(LocalizedTexts, ALanguageNameWithAPathIsRefused)
{
    SetLanguage("English");
    AddTextResource("Strings_Escape", "[Ok] escaped");
    for (const char* name : {"../Strings_Escape", "..\\Strings_Escape", "..", "sub/English"})
    {
        LogCapture log;
        EXPECT_EQ(RaisedBy([&] { SetLanguage(name); }), "") << name;
        ASSERT_EQ(log.Messages().size(), 1u) << name;
        EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
        EXPECT_NE(log.Messages()[0].message.find("refused the language name"), std::string::npos);
        EXPECT_EQ(Current(), "English") << name;
        EXPECT_EQ(Get(Skarrow_TextId_Ok), "OK") << name;
    }
}

// Bytes that are not UTF-8 read as U+FFFD each; the entries after them are all there.
TEST_F(LocalizedTexts, ANonUtf8ResourceLoadsWithReplacementCharacters)
{
    AddTextResource("Localization/Strings_Latin", "[Ok] Gr\xFC\xDF"
                                                  "e [Cancel] fin \xE2\x82 [Yes] \xF0\x9F\x98\x80");
    SetLanguage("Latin");
    EXPECT_EQ(Get(Skarrow_TextId_Ok), "Gr\xEF\xBF\xBD\xEF\xBF\xBD"
                                      "e");
    EXPECT_EQ(Get(Skarrow_TextId_Cancel), "fin \xEF\xBF\xBD");
    EXPECT_EQ(Get(Skarrow_TextId_Yes), "\xF0\x9F\x98\x80");
}

TEST_F(LocalizedTexts, GetByKeyAndHasKey)
{
    SetLanguage("English");
    EXPECT_EQ(Skarrow_Strings_GetByKey(nullptr, nullptr), nullptr);
    EXPECT_EQ(Skarrow_Strings_GetByKey(Text(""), nullptr), nullptr);
    EXPECT_EQ(ByKey("Ok"), "OK");
    EXPECT_EQ(RaisedBy([] { Skarrow_Strings_GetByKey(Text("ok"), nullptr); }),
              "System.Collections.Generic.KeyNotFoundException: Strings: no text under the key ok")
        << "keys compare case-sensitively";
    EXPECT_TRUE(Skarrow_Strings_HasKey(Text("NotATextId"), nullptr));
    EXPECT_FALSE(Skarrow_Strings_HasKey(Text("Play"), nullptr));
    EXPECT_FALSE(Skarrow_Strings_HasKey(Text(""), nullptr));
}

// More keys than the pre-sized table holds: it grows and keeps every entry.
TEST_F(LocalizedTexts, ALargeResourceKeepsEveryEntry)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "[Key" + std::to_string(i) + "] value " + std::to_string(i) + "\n";
    text += "[Ok] last";
    AddTextResource("Localization/Strings_Large", text);
    SetLanguage("Large");
    for (int i = 0; i < 500; i += 37)
        EXPECT_EQ(ByKey(("Key" + std::to_string(i)).c_str()), "value " + std::to_string(i));
    EXPECT_EQ(Get(Skarrow_TextId_Ok), "last");
}
} // namespace
