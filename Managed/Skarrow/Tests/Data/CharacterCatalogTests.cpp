// Skarrow.CharacterCatalog: the 60 entries read back field by field against the character table,
// and the display-name lookup over a language whose names are made in the test.
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include <string>
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Strings.h"
#include "TestSupport/LogCapture.h"
#include "mscorlib/DateTime.h"

namespace
{
using EntryMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_CharacterEntry_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, int32_t, Skarrow_CharacterEntry_t*>;

// Fixture that reads the catalogue in two ways: Entries reaches the dictionary held in the class's
// statics, so a test can walk it in order, while Entry goes through the catalogue's own Get. Find
// gives results only for names of the current language, so a test that expects a hit calls
// LoadNames first.
class CharacterTable : public GameServicesTest
{
protected:
    static EntryMap* Entries()
    {
        return Skarrow_CharacterCatalog_Statics(GameClass("CharacterCatalog"))->entries;
    }
    // Gives null for an id the catalogue does not hold; the table test checks this just outside
    // both ends, at -1 and 60.
    static Skarrow_CharacterEntry_t* Entry(int32_t id) { return Skarrow_CharacterCatalog_Get(id, nullptr); }
    static std::string Date(const System_DateTime_t& date)
    {
        // Zero ticks is the default date, which would otherwise print as "0001-01-01". Turning it
        // into an empty text lets entries without a window compare equal to the "" in their table
        // row. The casts are there because the getters take a non-const pointer.
        if (System_DateTime_get_Ticks(const_cast<System_DateTime_t*>(&date), nullptr) == 0)
            return "";
        // A date such as "2012-09-18" takes ten characters and the terminator, so 16 is enough for
        // four-digit years.
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d",
                      System_DateTime_get_Year(const_cast<System_DateTime_t*>(&date), nullptr),
                      System_DateTime_get_Month(const_cast<System_DateTime_t*>(&date), nullptr),
                      System_DateTime_get_Day(const_cast<System_DateTime_t*>(&date), nullptr));
        return text;
    }
    // A language of the display names "Name <id>" for every entry, and one name shared by two.
    void LoadNames(int32_t sharedA = -1, int32_t sharedB = -1)
    {
        std::string table = "Display names.\n";
        for (int32_t id = 0; id < 60; ++id)
        {
            // Only sharedB's entry changes its name. LoadNames(12, 40) writes "Name 12" for
            // entries 12 and 40, and "Name 40" then appears nowhere. With the defaults no id
            // equals -1, so each entry keeps its own number.
            const int32_t named = id == sharedB ? sharedA : id;
            // The bracketed number is the entry's text id, not its character id: entry 5 gives the
            // line "[346] Name 5". Entry is dereferenced unchecked, so ids 0 to 59 must all exist.
            table += "[" + std::to_string(Entry(id)->nameTextId) + "] Name " + std::to_string(named) + "\n";
        }
        // The table is put in place before the language is selected, and the language's name is
        // the ending of the resource's name; the two texts have to change together.
        AddTextResource("Localization/Strings_Names", table);
        Skarrow_Strings_SetLanguage(Text("Names"), nullptr);
    }
    static bool Find(const char* text, int32_t* id)
    {
        // A null text is passed on as a managed null, not as an empty string, so the two stay
        // separate cases for the lookup.
        return Skarrow_CharacterCatalog_FindByLocalizedName(text != nullptr ? Text(text) : nullptr, id, nullptr);
    }
};

// The expected values of one entry. The character id is not stored, since the row's position in
// kTable is the id.
struct Row
{
    int32_t nameText;
    int32_t required;
    int32_t kind;
    int32_t item;
    int32_t second;
    // Both dates are written as Date prints them, because they are compared as text. Either both
    // are set or both are ""; an empty start also means that the entry is expected not to be
    // seasonal.
    const char* start;
    const char* end;
};

// The order of the rows matters, as a row moved or inserted changes the id of those after it. Text
// ids do not follow the position: row 5 has 346 and row 8 has 344. A row left out would be filled
// with zeros at the end, with null dates that the test below would read through.
const Row kTable[60] = {
    {339, 0, 0, 0, 0, "", ""},
    {340, 3, 1, 0, 0, "", ""},
    {341, 50, 1, 0, 0, "", ""},
    {342, 200, 1, 0, 0, "", ""},
    {343, 500, 1, 54, 0, "", ""},
    {346, 40000, 2, 46, 0, "", ""},
    {348, 150000, 2, 47, 0, "", ""},
    {347, 80000, 2, 43, 0, "", ""},
    {344, 7000, 2, 44, 0, "", ""},
    {345, 20000, 2, 45, 0, "", ""},
    {349, 12000, 2, 49, 0, "", ""},
    {350, 30000, 2, 50, 0, "", ""},
    {351, 120000, 2, 51, 0, "", ""},
    {352, 350000, 2, 52, 0, "", ""},
    {353, 980000, 2, 53, 0, "", ""},
    {354, 95000, 2, 0, 692, "2012-09-18", "2012-10-10"},
    {355, 95000, 2, 0, 693, "2016-10-31", "2016-12-29"},
    {356, 95000, 2, 0, 694, "2015-08-14", "2015-09-24"},
    {357, 95000, 2, 0, 695, "2016-06-28", "2016-09-01"},
    {358, 95000, 2, 0, 696, "2014-03-20", "2014-05-08"},
    {359, 95000, 2, 0, 697, "2016-03-30", "2016-05-12"},
    {360, 95000, 2, 0, 698, "2015-10-13", "2015-12-03"},
    {361, 95000, 2, 0, 373, "2017-07-06", "2017-08-31"},
    {362, 95000, 2, 0, 374, "2015-02-25", "2015-04-16"},
    {363, 95000, 2, 0, 375, "2014-07-08", "2014-09-18"},
    {364, 95000, 2, 0, 376, "2013-09-04", "2013-10-10"},
    {365, 95000, 2, 0, 377, "2014-09-15", "2014-11-06"},
    {366, 95000, 2, 0, 378, "2013-11-05", "2014-01-02"},
    {369, 95000, 2, 0, 380, "2015-02-04", "2015-03-26"},
    {370, 95000, 2, 0, 381, "2014-12-16", "2015-02-12"},
    {371, 95000, 2, 0, 382, "2014-03-19", "2014-04-16"},
    {372, 95000, 2, 0, 383, "2014-04-01", "2014-05-28"},
    {1025, 95000, 2, 0, 1026, "2014-05-02", "2014-07-10"},
    {1027, 95000, 2, 0, 1028, "2015-04-21", "2015-06-04"},
    {1128, 95000, 2, 0, 1129, "2014-08-07", "2014-10-09"},
    {1130, 95000, 2, 0, 1131, "2017-02-08", "2017-03-30"},
    {1167, 1, 7, 0, 1168, "", ""},
    {367, 95000, 2, 0, 1320, "2015-11-04", "2015-12-31"},
    {368, 95000, 2, 0, 379, "2016-04-05", "2016-06-23"},
    {1219, 95000, 2, 0, 1220, "2017-03-29", "2017-05-11"},
    {1246, 95000, 2, 0, 1247, "2017-01-05", "2017-03-02"},
    {1270, 95000, 2, 0, 1271, "2015-05-07", "2016-08-04"},
    {1288, 95000, 2, 0, 1289, "2015-07-15", "2015-09-03"},
    {1297, 95000, 2, 0, 1298, "2015-09-03", "2015-10-15"},
    {1304, 95000, 2, 0, 1305, "2016-09-23", "2016-11-03"},
    {1322, 95000, 2, 0, 1323, "2016-12-19", "2017-02-09"},
    {1340, 95000, 2, 0, 1341, "2016-01-22", "2016-03-31"},
    {1349, 95000, 2, 0, 1350, "2016-02-17", "2016-04-21"},
    {1361, 95000, 2, 0, 1362, "2017-05-04", "2017-06-22"},
    {1370, 95000, 2, 0, 1371, "2017-09-04", "2017-10-12"},
    {1386, 95000, 2, 0, 1387, "2016-07-14", "2016-09-22"},
    {1391, 95000, 2, 0, 1392, "2016-08-31", "2016-10-13"},
    {1400, 95000, 2, 0, 1401, "2016-10-12", "2016-12-01"},
    {1403, 95000, 2, 0, 1404, "2016-10-31", "2016-12-29"},
    {1409, 95000, 2, 0, 1410, "2016-11-07", "2017-01-19"},
    {1454, 95000, 2, 0, 1455, "2017-03-01", "2017-04-20"},
    {1489, 95000, 2, 0, 1490, "2017-04-06", "2017-06-01"},
    {1499, 95000, 2, 0, 1500, "2017-05-17", "2017-07-13"},
    {1512, 95000, 2, 0, 1513, "2017-04-06", "2017-08-10"},
    {1530, 95000, 2, 0, 1531, "2017-08-31", "2017-09-21"},
};

// Every entry, in dictionary order, holds the ids 0 to 59 with the table's values; the requirement
// texts only on kind 1, flagA only on 49, the seasonal flag exactly on the windowed entries; every
// key text is present and distinct.
TEST_F(CharacterTable, EveryEntryReadsAsTheTableGivesIt)
{
    EntryMap* entries = Entries();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(EntryMapOps::Count(entries), 60);
    int32_t expectedId = 0;
    std::set<std::string> keys;
    EntryMapOps::ForEach(entries,
                         [&](int32_t id, Skarrow_CharacterEntry_t* entry)
                         {
                             // A failed ASSERT leaves only this call of the lambda, not the test,
                             // and skips the increment at its end. If id 2 were absent, id 3 would
                             // fail against 2, and so would every id after it.
                             ASSERT_EQ(id, expectedId);
                             ASSERT_NE(entry, nullptr);
                             const Row& row = kTable[id];
                             EXPECT_EQ(entry->nameTextId, row.nameText) << id;
                             EXPECT_EQ(entry->requiredAmount, row.required) << id;
                             EXPECT_EQ(entry->requirementKind, row.kind) << id;
                             EXPECT_EQ(entry->linkedItemId, row.item) << id;
                             EXPECT_EQ(entry->secondTextId, row.second) << id;
                             EXPECT_EQ(Date(entry->windowStart), row.start) << id;
                             EXPECT_EQ(Date(entry->windowEnd), row.end) << id;
                             // The expected flag is derived from the window, not from the kind:
                             // row 36 has a second text but no dates, so it must not be seasonal.
                             EXPECT_EQ(entry->isSeasonal, row.start[0] != '\0') << id;
                             EXPECT_EQ(entry->flagA, id == 49) << id;
                             EXPECT_EQ(entry->requirementTextA != nullptr, row.kind == 1) << id;
                             EXPECT_EQ(entry->requirementTextB != nullptr, row.kind == 1) << id;
                             const std::string key = Utf8(entry->key);
                             EXPECT_FALSE(key.empty()) << id;
                             // The set lives outside the lambda, so insert reports a key already
                             // used by any earlier entry.
                             EXPECT_TRUE(keys.insert(key).second) << "key " << key << " of " << id;
                             ++expectedId;
                         });
    // Shows that the walk reached all entries without stopping early in the lambda, which Count
    // alone would not.
    EXPECT_EQ(expectedId, 60);
    EXPECT_EQ(Entry(60), nullptr);
    EXPECT_EQ(Entry(-1), nullptr);
}

// The display name of entry 0 finds id 0, that of 37 finds 37; unknown, empty and null texts find
// none without an error.
TEST_F(CharacterTable, TheDisplayNameFindsItsEntry)
{
    LoadNames();
    struct Case
    {
        const char* text;
        bool found;
        int32_t id;
    };
    // Besides hits at both ends and in the middle, the cases pin down that 60 names no entry and
    // that case counts: "name 0" does not match "Name 0".
    const Case cases[] = {{"Name 0", true, 0}, {"Name 37", true, 37}, {"Name 59", true, 59},
                          {"Name 60", false, -1}, {"name 0", false, -1}, {"", false, -1},
                          {nullptr, false, -1}};
    // Capturing starts after LoadNames, so only messages from the lookups are counted, of whatever
    // type.
    LogCapture log;
    for (const Case& c : cases)
    {
        // 99 is neither an entry nor the expected -1, so a miss passes only if the lookup itself
        // writes -1.
        int32_t id = 99;
        EXPECT_EQ(Find(c.text, &id), c.found) << (c.text ? c.text : "null");
        EXPECT_EQ(id, c.id) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(log.Messages().size(), 0u);
}

// Two entries with the same display name: the first in dictionary order wins.
TEST_F(CharacterTable, TheFirstOfTwoEqualNamesWins)
{
    // Entry 12 comes before entry 40 in the walk, so a lookup that kept the last match would give
    // 40 here.
    LoadNames(12, 40);
    int32_t id = -1;
    EXPECT_TRUE(Find("Name 12", &id));
    EXPECT_EQ(id, 12);
}
} // namespace
