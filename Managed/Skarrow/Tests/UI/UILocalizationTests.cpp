// The toolkit's text table by key (Localization) and its language picker in the running engine:
// multi-language tables with their fallbacks, control-scheme variants, merges of new languages,
// overrides, key/value files, missing data and malformed tables.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LanguagePicker.h"
#include "Skarrow/Localization.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPopupList.h"
#include "SkarrowTests/DelegateTarget.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/TextAsset.h"
#include "mscorlib/GenericInstances.h"

namespace
{
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;

constexpr char kBase[] = "KEY,English,Danish\n"
                         "Hello,Hello,Hej\n"
                         "OnlyEnglish,Yes,\n"
                         "\"Quoted, key\",\"Line one\\nline two\",\"He said \"\"hi\"\"\"\n"
                         ",Skipped,Skipped\n"
                         "Tap,Click,Klik\n"
                         "Tap Mobile,,Tryk\n";

class UILocalization : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(S("Language"), nullptr);
        Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
    }
    void TearDown() override
    {
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(S("Language"), nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static QorvString* S(const std::string& text) { return qorv::vm::String::New(text.c_str()); }
    static std::string Text(QorvString* text)
    {
        if (text == nullptr)
            return "(null)";
        std::string out;
        for (int32_t i = 0; i < text->length; ++i)
            out += char(text->chars[i]);
        return out;
    }
    static QorvArray* Bytes(const std::string& text)
    {
        QorvClass* byteClass = Scripting::FindClassOptional("mscorlib.dll", "System", "Byte");
        QorvArray* bytes = qorv::codegen::NewArray(byteClass, int32_t(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            qorv::codegen::ArrayElement<uint8_t>(bytes, int32_t(i)) = uint8_t(text[i]);
        return bytes;
    }
    static std::string Get(const char* key) { return Text(Skarrow_Localization_Get(S(key), nullptr)); }
    static std::vector<std::string> Languages()
    {
        std::vector<std::string> names;
        QorvArray* languages = Skarrow_Localization_GetLanguages(nullptr);
        for (int32_t i = 0; languages != nullptr && i < qorv::codegen::ArrayLength(languages); ++i)
            names.push_back(Text(qorv::codegen::ArrayElement<QorvString*>(languages, i)));
        return names;
    }
    static std::string StoredLanguage()
    {
        return Text(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(S("Language"), S("(none)"), nullptr));
    }
    static void LoadBase()
    {
        ASSERT_TRUE(Skarrow_Localization_LoadTableBytes(Bytes(kBase), false, nullptr));
    }
    // Resources are fetched through a loader that finds none: the player data's own tables are
    // out of the way. The names it was asked for are in the test record.
    void WithoutResources()
    {
        auto* target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(
            NewObjectWith("loader", TestClass("DelegateTarget")));
        ASSERT_NE(target, nullptr);
        Skarrow_Localization_Statics(GameClass("Localization"))->LoaderCallback =
            SkarrowTests_DelegateTarget_NoBytesLoader(target, nullptr);
        SkarrowTestRecord::Calls().clear();
    }
};

// The header's languages become the columns; the first language is current until another is
// chosen, a Danish cell left empty falls back to the English one, quoted fields keep their commas,
// doubled quotes and escaped line breaks, rows without a key are skipped, and an unknown key comes
// back as itself.
TEST_F(UILocalization, ATableServesEachLanguageWithTheFirstAsFallback)
{
    LoadBase();
    EXPECT_EQ(Languages(), (std::vector<std::string>{"English", "Danish"}));
    EXPECT_EQ(Get("Hello"), "Hello");
    Skarrow_Localization_SetLanguage(S("Danish"), nullptr);
    EXPECT_EQ(Skarrow_Localization_get_LanguageIndex(nullptr), 1);
    EXPECT_EQ(StoredLanguage(), "Danish");
    struct Case
    {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"Hello", "Hej"},
        {"OnlyEnglish", "Yes"},
        {"Quoted, key", "He said \"hi\""},
        {"", ""},
        {"Unknown key", "Unknown key"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.key), c.text) << c.key;
    Skarrow_Localization_SetLanguage(S("English"), nullptr);
    EXPECT_EQ(Get("Quoted, key"), "Line one\nline two");
    EXPECT_TRUE(Skarrow_Localization_Contains(S("Hello"), nullptr));
    EXPECT_TRUE(Skarrow_Localization_Contains(S("Tap"), nullptr));
    EXPECT_FALSE(Skarrow_Localization_Contains(S("Unknown key"), nullptr));
    EXPECT_FALSE(Skarrow_Localization_SelectColumn(S("Klingon"), nullptr));
    EXPECT_EQ(Skarrow_Localization_get_LanguageIndex(nullptr), -1);
}

// Under the touch scheme a key with a touch row answers with that row even when its cell is
// empty; under the mouse scheme and under the controller scheme (no controller row) the plain row.
TEST_F(UILocalization, TheTouchSchemeTakesTheVariantRowEvenWhenItIsEmpty)
{
    LoadBase();
    struct Case
    {
        int32_t scheme;
        const char* language;
        const char* text;
    };
    const Case cases[] = {
        {Skarrow_UICamera_ControlScheme_Touch, "English", ""},
        {Skarrow_UICamera_ControlScheme_Touch, "Danish", "Tryk"},
        {Skarrow_UICamera_ControlScheme_Mouse, "English", "Click"},
        {Skarrow_UICamera_ControlScheme_Controller, "Danish", "Klik"},
    };
    for (const Case& c : cases)
    {
        Skarrow_Localization_SetLanguage(S(c.language), nullptr);
        Skarrow_UICamera_set_currentScheme(c.scheme, nullptr);
        EXPECT_EQ(Get("Tap"), c.text) << c.scheme << " " << c.language;
    }
}

// A merge that brings a third language copies every key's first-language text into the new column
// before its own rows are applied; the other columns keep their texts. Without merge the table
// replaces the loaded one.
TEST_F(UILocalization, AMergeOfAThirdLanguageStartsFromTheFirstLanguage)
{
    LoadBase();
    Skarrow_Localization_SetLanguage(S("Danish"), nullptr);
    ASSERT_TRUE(Skarrow_Localization_LoadTableBytes(Bytes("KEY,German\nHello,Hallo\nNew,Neu\n"), true, nullptr));
    EXPECT_EQ(Languages(), (std::vector<std::string>{"English", "Danish", "German"}));
    EXPECT_EQ(Get("Hello"), "Hej");
    Skarrow_Localization_SetLanguage(S("German"), nullptr);
    EXPECT_EQ(Get("Hello"), "Hallo");
    EXPECT_EQ(Get("OnlyEnglish"), "Yes");
    EXPECT_EQ(Get("Tap"), "Click");
    EXPECT_EQ(Get("New"), "Neu");
    Skarrow_Localization_SetLanguage(S("English"), nullptr);
    EXPECT_EQ(Get("New"), "New") << "a key only the merged language has falls back to the empty first column";

    ASSERT_TRUE(Skarrow_Localization_LoadTableBytes(Bytes("KEY,Swedish\nHello,Hej hej\n"), false, nullptr));
    EXPECT_EQ(Languages(), (std::vector<std::string>{"Swedish"}));
    EXPECT_EQ(Get("OnlyEnglish"), "OnlyEnglish");
}

// An override wins over the table; setting it to the empty text removes it.
TEST_F(UILocalization, AnEmptyOverrideRemovesIt)
{
    LoadBase();
    Skarrow_Localization_SetOverride(S("Hello"), S("Hi there"), nullptr);
    EXPECT_EQ(Get("Hello"), "Hi there");
    Skarrow_Localization_SetOverride(S("Hello"), S(""), nullptr);
    EXPECT_EQ(Get("Hello"), "Hello");
    Skarrow_Localization_SetOverride(S("Absent"), S("Present"), nullptr);
    Skarrow_Localization_SetOverride(S("Absent"), nullptr, nullptr);
    EXPECT_EQ(Get("Absent"), "Absent");
}

// A key/value file is one language of its own: comments and lines without both parts are skipped,
// values are trimmed and keep escaped line breaks as line breaks, a later key wins.
TEST_F(UILocalization, AKeyValueFileIsOneLanguage)
{
    Skarrow_Localization_LoadKeyValueBytes(
        S("French"), Bytes("// greeting\nBonjour =  Salut \nBad line\n= no key\nTwo = one\\ntwo\nBonjour = Coucou\n"),
        nullptr);
    EXPECT_TRUE(Skarrow_Localization_get_IsLoaded(nullptr));
    EXPECT_EQ(Languages(), (std::vector<std::string>{"French"}));
    EXPECT_EQ(Text(Skarrow_Localization_GetLanguage(nullptr)), "French");
    EXPECT_EQ(StoredLanguage(), "French");
    EXPECT_EQ(Get("Bonjour"), "Coucou");
    EXPECT_EQ(Get("Two"), "one\ntwo");
    EXPECT_EQ(Get("Bad line"), "Bad line");
    Skarrow_Localization_SetText(S("Added"), S("Ajouté"), nullptr);
    EXPECT_TRUE(Skarrow_Localization_Contains(S("Added"), nullptr));
}

// Tables that are no tables are refused and leave the loaded one; with no language data at all a
// lookup reports it and answers null.
TEST_F(UILocalization, MalformedTablesAreRefusedAndMissingDataIsReported)
{
    WithoutResources();
    m_Log.Clear();
    EXPECT_EQ(Get("Hello"), "(null)");
    EXPECT_TRUE(m_Log.Contains("no language data"));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "NLocalization;NEnglish;");
    LoadBase();
    const char* refused[] = {"", "KEY\nHello,Hello\n", "\n\n\n"};
    for (const char* text : refused)
        EXPECT_FALSE(Skarrow_Localization_LoadTableBytes(Bytes(text), false, nullptr)) << text;
    EXPECT_FALSE(Skarrow_Localization_LoadTableBytes(nullptr, false, nullptr));
    EXPECT_EQ(Get("Hello"), "Hello");
    // An unterminated quote runs to the end: the rows before it stay.
    ASSERT_TRUE(Skarrow_Localization_LoadTableBytes(Bytes("KEY,English\nA,a\nB,\"b\nC,c\n"), false, nullptr));
    EXPECT_EQ(Get("A"), "a");
    EXPECT_EQ(Get("C"), "C");
}

// The picker fills its popup list with the known languages and shows the current one; with no
// known languages the list keeps its items.
TEST_F(UILocalization, ThePickerOffersTheKnownLanguages)
{
    WithoutResources();
    GameObject* host = MakeWithPanel("Picker");
    auto* list = AddScript<Skarrow_UIPopupList_t>(host, GameClass("UIPopupList"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->items, nullptr);
    TextListOps::Add(list->items, S("Kept"));
    auto* picker = AddScript<Skarrow_LanguagePicker_t>(host, GameClass("LanguagePicker"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(TextListOps::Count(list->items), 1);
    EXPECT_EQ(Text(TextListOps::Get(list->items, 0)), "Kept");

    LoadBase();
    Skarrow_Localization_SetLanguage(S("Danish"), nullptr);
    Skarrow_LanguagePicker_Fill(picker, nullptr);
    ASSERT_EQ(TextListOps::Count(list->items), 2);
    EXPECT_EQ(Text(TextListOps::Get(list->items, 0)), "English");
    EXPECT_EQ(Text(TextListOps::Get(list->items, 1)), "Danish");
    EXPECT_EQ(Text(Skarrow_UIPopupList_get_value(list, nullptr)), "Danish");
}
// A text formats with the arguments; a text whose placeholders do not fit them is reported and
// shown as it is; the legacy lookup is the plain one and the toolkit is always active.
TEST_F(UILocalization, FormattedTextsAndTheLegacyMembers)
{
    ASSERT_TRUE(Skarrow_Localization_LoadTableBytes(
        Bytes("KEY,English\nGreet,Hello {0} and {1}\nBroken,Only {2}\nOpen,Left { open\n"), false, nullptr));
    QorvArray* arguments =
        qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Object"), 2);
    qorv::codegen::ArrayElement<QorvObject*>(arguments, 0) = reinterpret_cast<QorvObject*>(S("Ann"));
    qorv::codegen::ArrayElement<QorvObject*>(arguments, 1) = reinterpret_cast<QorvObject*>(S("Bo"));
    auto formatted = [&](const char* key)
    { return Text(Skarrow_Localization_GetFormatted(S(key), arguments, nullptr)); };
    EXPECT_EQ(formatted("Greet"), "Hello Ann and Bo");
    EXPECT_EQ(formatted("Unknown {0}"), "Unknown Ann");
    for (const char* key : {"Broken", "Open"})
    {
        m_Log.Clear();
        EXPECT_EQ(formatted(key), Get(key)) << key;
        EXPECT_TRUE(m_Log.Contains("is not a valid format")) << key;
    }
    EXPECT_EQ(Text(Skarrow_Localization_GetLegacy(S("Greet"), nullptr)), "Hello {0} and {1}");
    EXPECT_TRUE(Skarrow_Localization_get_AlwaysActive(nullptr));
}

// Without a table of its own the toolkit reads the player data's tables: the multi-language one
// with its English and German columns (a German cell left empty falls back to English, a quoted
// cell keeps its comma, the touch variant wins on a touch device), and the English key/value file
// when the multi-language table is missing.
TEST_F(UILocalization, ThePlayerDataTablesServeTheLoadingScreenTexts)
{
    EXPECT_EQ(Get("T701"), "Did you know?");
    EXPECT_EQ(Languages(), (std::vector<std::string>{"English", "German"}));
    Skarrow_Localization_SetLanguage(S("German"), nullptr);
    EXPECT_EQ(Get("T1397"), "Tipp des Tages");
    EXPECT_EQ(Get("Progress"), "Laden, bitte warten");
    EXPECT_EQ(Get("Tap"), "Tap to continue");
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Touch, nullptr);
    EXPECT_EQ(Get("Tap"), "Tippe auf den Bildschirm");
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);

    // The key/value file alone, installed as the one language.
    auto* english =
        reinterpret_cast<VexelEngine_TextAsset_t*>(VexelEngine_Resources_Load_String_System_Type_Wrapper(
            S("English"),
            SkarrowUI::TypeOf(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "TextAsset")),
            nullptr));
    ASSERT_NE(english, nullptr);
    Skarrow_Localization_LoadKeyValueAsset(english, nullptr);
    EXPECT_EQ(Languages(), (std::vector<std::string>{"English"}));
    EXPECT_EQ(Get("T701"), "Did you know?");
    EXPECT_EQ(Get("Progress"), "Loading, please wait");
}

// Changed hears of every table load once and of every language switch; it is set again after the
// load's notification, so the next load is heard too. Overrides and texts set one by one are not
// announced.
TEST_F(UILocalization, ListenersHearEachLoadAndEachSwitchOnce)
{
    auto* target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(NewObjectWith("target", TestClass("DelegateTarget")));
    ASSERT_NE(target, nullptr);
    auto* recorder = reinterpret_cast<QorvDelegate*>(SkarrowTests_DelegateTarget_CallbackA(target, nullptr));
    auto* changed =
        qorv::codegen::New<Skarrow_Localization_ChangedType_t>(GameClass("Localization/ChangedType"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(changed), recorder->target, recorder->method);
    auto* statics = Skarrow_Localization_Statics(GameClass("Localization"));
    statics->Changed = changed;
    SkarrowTestRecord::Calls().clear();
    LoadBase();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;");
    EXPECT_EQ(statics->Changed, changed);
    EXPECT_FALSE(statics->merging);
    Skarrow_Localization_SetLanguage(S("Danish"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;A;");
    Skarrow_Localization_SetOverride(S("Hello"), S("Hi"), nullptr);
    Skarrow_Localization_SetText(S("Loose"), S("text"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;A;");
    ASSERT_TRUE(Skarrow_Localization_LoadTableBytes(Bytes("KEY,German\nHello,Hallo\n"), true, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;A;A;");
    statics->Changed = nullptr;
    SkarrowTestRecord::Calls().clear();
}
} // namespace
