// The content versions in the running engine with shipped tables given as texts: the first
// launch's rebuild from both tables, the duplicate name, missing tables, the saved working table
// read as outside input, and the online settings that raise versions (or change nothing).
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Presentation/ContentFiles.h"
#include "Managed/Skarrow/Presentation/ContentIndex.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ContentVersions.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "SkarrowTests/AdEventProbe.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
namespace index = SkarrowContentIndex;

// Two kinds of failure are told apart. A bad entry is dropped with one problem while the rest of
// the table is kept, whereas text of the wrong shape fails as a whole, with an empty table and a
// single problem.
TEST(ContentIndex, ShippedTablesAreFlatObjectsOfWholeNumbers)
{
    struct Case
    {
        const char* text;
        bool parsed;
        index::Table entries;
        size_t problems;
    };
    // In the third case 3.5, "x" and the name "../up" are each refused, which leaves hat and three
    // problems. In the fourth the repeated name keeps its first value, 3, and counts as one
    // problem.
    const Case cases[] = {
        {R"({"boy": 3, "girl":12})", true, {{"boy", 3}, {"girl", 12}}, 0},
        {" { } ", true, {}, 0},
        {R"({"boy": 3.5, "girl": "x", "../up": 2, "hat": 1})", true, {{"hat", 1}}, 3},
        {R"({"boy": 3, "boy": 4})", true, {{"boy", 3}}, 1},
        {"[1, 2]", false, {}, 1},
        {R"({"boy": {"a": 1}})", false, {}, 1},
        {R"({"boy": 3} trailing)", false, {}, 1},
        {"", false, {}, 1},
    };
    for (const Case& c : cases)
    {
        // Both outputs are new for each case, so entries and problems of an earlier text cannot
        // add to the counts.
        index::Table table;
        std::vector<std::string> problems;
        EXPECT_EQ(index::ParseTableJson(c.text, table, problems), c.parsed) << c.text;
        EXPECT_EQ(table, c.entries) << c.text;
        EXPECT_EQ(problems.size(), c.problems) << c.text;
    }
}

class ContentVersionsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        Skarrow_ContentVersions_ResetInstance(nullptr);
        // The folder and the stored app version outlive a test, so both are removed to make each
        // test begin as a first launch.
        std::filesystem::remove_all(Utf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr)) +
                                    "/Content");
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(S("ContentVersionsAppVersion"), nullptr);
        Online(nullptr, nullptr);
        // Starting from 0 shows that a version read later, such as 1 or 7, was written during the
        // test.
        Skarrow_PlayerProfile_set_ContentVersion(SkarrowProfileFacts::Profile(), 0, nullptr);
        // Cleared last, so that nothing recorded during the set-up counts as a call of the test.
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_ContentVersions_ResetInstance(nullptr);
        // Start passes pointers to strings that this fixture owns, so the tables are withdrawn
        // before the fixture is destroyed.
        SkarrowContentVersions::ClearShippedTables();
        SkarrowEngineTest::TearDown();
    }
    static QorvString* S(const std::string& text) { return qorv::codegen::NewString(text.c_str()); }
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? std::string()
                               : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    // The online settings hold the content version and the version list given (null: no key).
    static void Online(const char* contentVersion, const char* list)
    {
        Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        // Clearing first makes a null argument mean that the key is absent, not that it keeps the
        // value of the previous call. An empty string is different: it stores the key with an
        // empty value.
        Skarrow_OnlineSettings_Clear(settings, nullptr);
        if (contentVersion != nullptr)
            Skarrow_OnlineSettings_SetValue(settings, S("content_version"), S(contentVersion), nullptr);
        if (list != nullptr)
            Skarrow_OnlineSettings_SetValue(settings, S("content_versions"), S(list), nullptr);
    }
    static Skarrow_ContentVersions_t* Start(const std::string* defaults, const std::string* extras)
    {
        // The tables must be in place before the instance is fetched, because its start-up already
        // builds the working table from them.
        SkarrowContentVersions::SetShippedTables(defaults, extras);
        Skarrow_ContentVersions_t* versions = Skarrow_ContentVersions_get_Instance(nullptr);
        // The probe is added after start-up, so the record holds only the changes raised by later
        // updates.
        Skarrow_ContentVersions_add_Changed(versions, SkarrowTests_AdEventProbe_Plain(S("changed"), nullptr),
                                            nullptr);
        return versions;
    }
    static std::string Working(Skarrow_ContentVersions_t* versions)
    {
        return Utf8(Skarrow_ContentVersions_get_WorkingText(versions, nullptr));
    }
    // The table as it is on disk, to compare with the one in memory; a file that cannot be opened
    // gives an empty text.
    static std::string FileText(Skarrow_ContentVersions_t* versions)
    {
        std::ifstream in(Utf8(Skarrow_ContentVersions_get_FilePath(versions, nullptr)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The two tables cover each way of merging: boy is only in the first, hat only in the second,
    // girl is larger in the second (5 over 2) and cap larger in the first (4 over 1).
    const std::string m_Defaults = R"({"boy": 3, "girl": 2, "cap": 4})";
    const std::string m_Extras = R"({"girl": 5, "hat": 1, "cap": 1})";
};

TEST_F(ContentVersionsTest, TheFirstLaunchRebuildsFromBothShippedTables)
{
    Online("7", nullptr);
    Skarrow_ContentVersions_t* versions = Start(&m_Defaults, &m_Extras);
    EXPECT_TRUE(Skarrow_ContentVersions_get_IsInitialized(versions, nullptr));
    // A name in both tables keeps the larger version and logs.
    EXPECT_EQ(Working(versions), "boy-3,girl-5,cap-4,hat-1,");
    EXPECT_EQ(FileText(versions), "boy-3,girl-5,cap-4,hat-1,");
    EXPECT_TRUE(m_Log.Contains("\"girl\" is in both shipped tables"));
    EXPECT_TRUE(m_Log.Contains("\"cap\" is in both shipped tables"));
    EXPECT_EQ(Skarrow_ContentVersions_get_ProfileVersion(nullptr), 7);

    EXPECT_EQ(Skarrow_ContentVersions_GetSavedVersion(versions, S("girl"), nullptr), 5);
    // An unknown name answers -1, and the last check below makes sure that this -1 is not taken
    // for a default version.
    EXPECT_EQ(Skarrow_ContentVersions_GetSavedVersion(versions, S("nobody"), nullptr), -1);
    // The default comes from the first table alone, so girl is 2 here although its saved version
    // is 5.
    EXPECT_EQ(Skarrow_ContentVersions_GetDefaultVersion(versions, S("girl"), nullptr), 2);
    EXPECT_TRUE(Skarrow_ContentVersions_IsDefaultVersion(versions, S("girl"), 2, nullptr));
    EXPECT_FALSE(Skarrow_ContentVersions_IsDefaultVersion(versions, S("girl"), 5, nullptr));
    EXPECT_FALSE(Skarrow_ContentVersions_IsDefaultVersion(versions, S("nobody"), -1, nullptr));
}

TEST_F(ContentVersionsTest, WithoutTheOnlineKeyTheProfileTakesTheDefaultContentVersion)
{
    Start(&m_Defaults, &m_Extras);
    EXPECT_EQ(Skarrow_ContentVersions_get_ProfileVersion(nullptr), 1);
}

TEST_F(ContentVersionsTest, AMissingShippedTableLeavesTheInstanceUninitialised)
{
    // One table is not enough: boy, girl and cap are given, yet nothing is built from them and no
    // file is written.
    Skarrow_ContentVersions_t* versions = Start(&m_Defaults, nullptr);
    EXPECT_FALSE(Skarrow_ContentVersions_get_IsInitialized(versions, nullptr));
    EXPECT_TRUE(m_Log.Contains("shipped tables are missing"));
    EXPECT_EQ(Working(versions), "");
    EXPECT_FALSE(std::filesystem::exists(Utf8(Skarrow_ContentVersions_get_FilePath(versions, nullptr))));
}

TEST_F(ContentVersionsTest, TheSavedTableIsReadAsOutsideInput)
{
    Skarrow_ContentVersions_t* versions = Start(&m_Defaults, &m_Extras);
    const std::string path = Utf8(Skarrow_ContentVersions_get_FilePath(versions, nullptr));
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before LoadSaved reads it.
    std::ofstream(path, std::ios::binary) << "boy-9,x-1-2,girl-zz,../up-3,cap-2,";
    // Start has already logged "girl" as a duplicate; clearing keeps those messages out of the
    // checks below.
    m_Log.Clear();
    Skarrow_ContentVersions_LoadSaved(versions, nullptr);
    // Valid saved entries replace the table and are not merged with the shipped ones: cap falls
    // from 4 to 2, and hat, which the file lacks, is gone.
    EXPECT_EQ(Working(versions), "boy-9,cap-2,");
    EXPECT_TRUE(m_Log.Contains("\"girl\" is skipped"));
    EXPECT_TRUE(m_Log.Contains("\"../up\" is skipped"));

    // With no saved file the load falls back to a rebuild, so hat returns and boy is 3 again.
    std::filesystem::remove(path);
    Skarrow_ContentVersions_LoadSaved(versions, nullptr);
    EXPECT_EQ(Working(versions), "boy-3,girl-5,cap-4,hat-1,");
}

TEST_F(ContentVersionsTest, OnlineVersionsRaiseKnownNamesOnly)
{
    Online("2", nullptr);
    Skarrow_ContentVersions_t* versions = Start(&m_Defaults, &m_Extras);
    struct Case
    {
        const char* contentVersion;
        const char* list;
        const char* working;
        // Tells whether the event is raised, which is not the same as a version moving:
        // "stranger:9" and "boy:1" raise it and leave the table as it was.
        bool changed;
        const char* why;
    };
    // The cases share one instance and build on each other, so their order matters: boy-8 and
    // cap-6 from the fifth case are still expected in the sixth.
    const Case cases[] = {
        {"2", "stranger:9", "boy-3,girl-5,cap-4,hat-1,", true, "an unknown name changes no version"},
        {"2", "boy:1", "boy-3,girl-5,cap-4,hat-1,", true, "a lower version changes nothing"},
        {"2", "", "boy-3,girl-5,cap-4,hat-1,", false, "an empty list raises nothing"},
        {nullptr, "boy:8", "boy-3,girl-5,cap-4,hat-1,", false,
         "without the content version key the list is ignored"},
        {"2", "boy:8;hat:x;cap:6", "boy-8,girl-5,cap-6,hat-1,", true,
         "a non-numeric version is skipped alone"},
        {"5", "girl:6", "boy-8,girl-6,cap-6,hat-1,", true, "a raise"},
    };
    for (const Case& c : cases)
    {
        SkarrowTestRecord::Calls().clear();
        Online(c.contentVersion, c.list);
        Skarrow_ContentVersions_OnOnlineSettingsUpdated(versions, nullptr);
        EXPECT_EQ(Working(versions), c.working) << c.why;
        // The file has to agree with the table in memory after each update, also when nothing was
        // raised.
        EXPECT_EQ(FileText(versions), c.working) << c.why;
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.changed ? "changed;" : "") << c.why;
    }
    // The last case carried content version 5, which raised the profile from the 2 it took at the
    // start.
    EXPECT_EQ(Skarrow_ContentVersions_get_ProfileVersion(nullptr), 5);
    // A lower online content version leaves the profile's.
    Online("3", nullptr);
    Skarrow_ContentVersions_OnOnlineSettingsUpdated(versions, nullptr);
    EXPECT_EQ(Skarrow_ContentVersions_get_ProfileVersion(nullptr), 5);
}

TEST_F(ContentVersionsTest, ActiveEntriesAreTheNamedContentWithShippedVersions)
{
    using EntryMap = System_Collections_Generic_Dictionary_2_String_Int32_t;
    using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, QorvString*, int32_t>;
    Skarrow_ContentVersions_t* versions = Start(&m_Defaults, &m_Extras);
    EXPECT_EQ(EntryMapOps::Count(Skarrow_ContentVersions_get_ActiveEntries(versions, nullptr)), 0);
    // girl is named twice and must appear once; hat is only in the second table and must be left
    // out.
    const char* named[] = {"girl", "hat", "girl", "boy"};
    QorvArray* names =
        qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "String"), 4);
    for (int32_t i = 0; i < 4; ++i)
        qorv::codegen::ArrayElement<QorvString*>(names, i) = S(named[i]);
    // The names are a static field, which resetting the instance need not clear, so the test sets
    // it back to null at its end.
    Skarrow_ContentVersions_Statics(GameClass("ContentVersions"))->ActiveNames = names;
    Skarrow_ContentVersions_RequestActiveRefresh(versions, nullptr);
    EntryMap* entries = Skarrow_ContentVersions_get_ActiveEntries(versions, nullptr);
    std::string seen;
    EntryMapOps::ForEach(entries, [&](QorvString* name, int32_t version)
                         { seen += Utf8(name) + "=" + std::to_string(version) + ";"; });
    // Only names with a shipped (first table) version, once each, with that version.
    EXPECT_EQ(seen, "girl=2;boy=3;");
    Skarrow_ContentVersions_Statics(GameClass("ContentVersions"))->ActiveNames = nullptr;
}
} // namespace
