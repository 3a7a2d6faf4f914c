// Skarrow.CharacterCatalog and Skarrow.CharacterEntry (CharacterCatalog.decl): the table of the 60
// playable characters and the display-name lookup.
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Strings.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/CharacterCatalog.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using EntryMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_CharacterEntry_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, int32_t, Skarrow_CharacterEntry_t*>;

// Holds a fixed table of 60 characters and serves it as a dictionary from character id to entry.
// The static constructor walks kRows once, turns each row into a managed entry and takes the row's
// position as the id. Afterwards Get looks up by id, RequiredTokens reads the amount through Get,
// and FindByLocalizedName goes through the entries and compares display texts. Nothing here
// changes an entry once it is in the dictionary, and the lookups treat an absent table or id as no
// result.
struct Day
{
    int16_t year;
    int8_t month;
    int8_t day;
};

// The plain constants of one entry; the id is not stored but follows from the position in kRows. A
// 0 in linkedItemId or secondTextId marks a row without one, and no row of the table sets both.
struct Row
{
    const char* key;
    int32_t nameTextId;
    // Has a meaning only together with requirementKind: "sprinter" asks for 3 of kind 1, "painter"
    // for 40000 of kind 2, and "runner" with kind 0 asks for nothing.
    int32_t requiredAmount;
    int32_t requirementKind;
    int32_t linkedItemId;
    int32_t secondTextId;
    Day windowStart; // year 0: no window
    Day windowEnd;
};

// The characters in id order. The key texts are the game's own data: stable identifiers that the
// profile and the character screens use, never shown to the player.
constexpr Row kRows[] = {
    {"runner", 339, 0, 0, 0, 0, {}, {}},
    {"sprinter", 340, 3, 1, 0, 0, {}, {}},
    {"skater", 341, 50, 1, 0, 0, {}, {}},
    {"climber", 342, 200, 1, 0, 0, {}, {}},
    {"drifter", 343, 500, 1, 54, 0, {}, {}},
    {"painter", 346, 40000, 2, 46, 0, {}, {}},
    {"captain", 348, 150000, 2, 47, 0, {}, {}},
    {"rocker", 347, 80000, 2, 43, 0, {}, {}},
    {"dancer", 344, 7000, 2, 44, 0, {}, {}},
    {"hacker", 345, 20000, 2, 45, 0, {}, {}},
    {"boxer", 349, 12000, 2, 49, 0, {}, {}},
    {"surfer", 350, 30000, 2, 50, 0, {}, {}},
    {"pilot", 351, 120000, 2, 51, 0, {}, {}},
    {"ranger", 352, 350000, 2, 52, 0, {}, {}},
    {"legend", 353, 980000, 2, 53, 0, {}, {}},
    {"autumn", 354, 95000, 2, 0, 692, {2012, 9, 18}, {2012, 10, 10}},
    {"ghost", 355, 95000, 2, 0, 693, {2016, 10, 31}, {2016, 12, 29}},
    {"lifeguard", 356, 95000, 2, 0, 694, {2015, 8, 14}, {2015, 9, 24}},
    {"camper", 357, 95000, 2, 0, 695, {2016, 6, 28}, {2016, 9, 1}},
    {"gardener", 358, 95000, 2, 0, 696, {2014, 3, 20}, {2014, 5, 8}},
    {"bunny", 359, 95000, 2, 0, 697, {2016, 3, 30}, {2016, 5, 12}},
    {"wizard", 360, 95000, 2, 0, 698, {2015, 10, 13}, {2015, 12, 3}},
    {"diver", 361, 95000, 2, 0, 373, {2017, 7, 6}, {2017, 8, 31}},
    {"jester", 362, 95000, 2, 0, 374, {2015, 2, 25}, {2015, 4, 16}},
    {"keeper", 363, 95000, 2, 0, 375, {2014, 7, 8}, {2014, 9, 18}},
    {"scholar", 364, 95000, 2, 0, 376, {2013, 9, 4}, {2013, 10, 10}},
    {"hunter", 365, 95000, 2, 0, 377, {2014, 9, 15}, {2014, 11, 6}},
    {"snowman", 366, 95000, 2, 0, 378, {2013, 11, 5}, {2014, 1, 2}},
    {"sweetheart", 369, 95000, 2, 0, 380, {2015, 2, 4}, {2015, 3, 26}},
    {"reindeer", 370, 95000, 2, 0, 381, {2014, 12, 16}, {2015, 2, 12}},
    {"clover", 371, 95000, 2, 0, 382, {2014, 3, 19}, {2014, 4, 16}},
    {"prankster", 372, 95000, 2, 0, 383, {2014, 4, 1}, {2014, 5, 28}},
    {"striker", 1025, 95000, 2, 0, 1026, {2014, 5, 2}, {2014, 7, 10}},
    {"explorer", 1027, 95000, 2, 0, 1028, {2015, 4, 21}, {2015, 6, 4}},
    {"knight", 1128, 95000, 2, 0, 1129, {2014, 8, 7}, {2014, 10, 9}},
    {"mariner", 1130, 95000, 2, 0, 1131, {2017, 2, 8}, {2017, 3, 30}},
    {"friend", 1167, 1, 7, 0, 1168, {}, {}},
    {"harvester", 367, 95000, 2, 0, 1320, {2015, 11, 4}, {2015, 12, 31}},
    {"sailor", 368, 95000, 2, 0, 379, {2016, 4, 5}, {2016, 6, 23}},
    {"astronaut", 1219, 95000, 2, 0, 1220, {2017, 3, 29}, {2017, 5, 11}},
    {"monarch", 1246, 95000, 2, 0, 1247, {2017, 1, 5}, {2017, 3, 2}},
    {"traveller", 1270, 95000, 2, 0, 1271, {2015, 5, 7}, {2016, 8, 4}},
    {"samurai", 1288, 95000, 2, 0, 1289, {2015, 7, 15}, {2015, 9, 3}},
    {"rider", 1297, 95000, 2, 0, 1298, {2015, 9, 3}, {2015, 10, 15}},
    {"vampire", 1304, 95000, 2, 0, 1305, {2016, 9, 23}, {2016, 11, 3}},
    {"elf", 1322, 95000, 2, 0, 1323, {2016, 12, 19}, {2017, 2, 9}},
    {"dragon", 1340, 95000, 2, 0, 1341, {2016, 1, 22}, {2016, 3, 31}},
    {"cupid", 1349, 95000, 2, 0, 1350, {2016, 2, 17}, {2016, 4, 21}},
    {"robot", 1361, 95000, 2, 0, 1362, {2017, 5, 4}, {2017, 6, 22}},
    {"scout", 1370, 95000, 2, 0, 1371, {2017, 9, 4}, {2017, 10, 12}},
    {"athlete", 1386, 95000, 2, 0, 1387, {2016, 7, 14}, {2016, 9, 22}},
    {"archer", 1391, 95000, 2, 0, 1392, {2016, 8, 31}, {2016, 10, 13}},
    {"magician", 1400, 95000, 2, 0, 1401, {2016, 10, 12}, {2016, 12, 1}},
    {"witch", 1403, 95000, 2, 0, 1404, {2016, 10, 31}, {2016, 12, 29}},
    {"chef", 1409, 95000, 2, 0, 1410, {2016, 11, 7}, {2017, 1, 19}},
    {"detective", 1454, 95000, 2, 0, 1455, {2017, 3, 1}, {2017, 4, 20}},
    {"painterpro", 1489, 95000, 2, 0, 1490, {2017, 4, 6}, {2017, 6, 1}},
    {"pirate", 1499, 95000, 2, 0, 1500, {2017, 5, 17}, {2017, 7, 13}},
    {"musician", 1512, 95000, 2, 0, 1513, {2017, 4, 6}, {2017, 8, 10}},
    {"student", 1530, 95000, 2, 0, 1531, {2017, 8, 31}, {2017, 9, 21}},
};
// Checks the count alone. A row put in the middle would shift the ids of the rows after it, and
// kEntryWithFlagA would point at another character, so new rows belong at the end and this number
// grows with them.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == 60, "one row per character id");

// The two requirement texts of the entries of requirement kind 1 (ids 1 to 4): the format of the
// goal and the name of what is counted.
constexpr const char* kRequirementTextA = "Collect {0} stars";
constexpr const char* kRequirementTextB = "stars";
// An id and so a row position: counted from 0, row 49 is "scout".
constexpr int32_t kEntryWithFlagA = 49;

// Year 0 gives a zeroed date without calling the constructor, since a DateTime has no year 0.
// Other days become midnight at their start: {2012, 9, 18} is 18 September 2012, 00:00.
System_DateTime_t DateOf(const Day& day)
{
    System_DateTime_t date{};
    if (day.year != 0)
        System_DateTime_ctor_Int32_Int32_Int32(&date, day.year, day.month, day.day, nullptr);
    return date;
}

// Two nulls count as equal, one null as different. Otherwise the lengths and then the UTF-16 units
// must match, so case, accents and spaces all matter.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const int32_t length = qorv::vm::String::GetLength(a);
    if (length != qorv::vm::String::GetLength(b))
        return false;
    return std::u16string_view(qorv::vm::String::GetChars(a), length) ==
           std::u16string_view(qorv::vm::String::GetChars(b), length);
}
} // namespace

extern "C" void Skarrow_CharacterEntry_ctor(Skarrow_CharacterEntry_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_CharacterCatalog_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterCatalog_cctor);
    QorvClass* entryClass = QORV_CLASS("Skarrow.CharacterEntry");
    auto* statics = Skarrow_CharacterCatalog_Statics(QORV_CLASS("Skarrow.CharacterCatalog"));
    EntryMap* entries = EntryMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.CharacterEntry>"), 0, nullptr);
    statics->entries = entries;
    // Both strings are made once and shared by the four entries of kind 1; managed strings do not
    // change after creation, so one object serves them all.
    QorvString* textA = qorv::vm::String::New(kRequirementTextA);
    QorvString* textB = qorv::vm::String::New(kRequirementTextB);
    for (int32_t id = 0; id < int32_t(sizeof(kRows) / sizeof(kRows[0])); ++id)
    {
        const Row& row = kRows[id];
        auto* entry = qorv::codegen::New<Skarrow_CharacterEntry_t>(entryClass);
        Skarrow_CharacterEntry_ctor(entry, nullptr);
        entry->nameTextId = row.nameTextId;
        entry->key = qorv::vm::String::New(row.key);
        entry->requiredAmount = row.requiredAmount;
        entry->requirementKind = row.requirementKind;
        if (row.requirementKind == 1)
        {
            entry->requirementTextA = textA;
            entry->requirementTextB = textB;
        }
        entry->linkedItemId = row.linkedItemId;
        entry->secondTextId = row.secondTextId;
        entry->flagA = id == kEntryWithFlagA;
        // The start year alone decides: "autumn" with 2012 is seasonal, while "runner" with an
        // empty window is not and gets two zeroed dates.
        entry->isSeasonal = row.windowStart.year != 0;
        entry->windowStart = DateOf(row.windowStart);
        entry->windowEnd = DateOf(row.windowEnd);
        EntryMapOps::Add(entries, id, entry);
    }
}

// Sets *id to the matching character, or to -1 whenever it returns false. The result depends on
// the texts that Skarrow_Strings_Get gives at the time of the call, so a name is found only in the
// wording in use then.
extern "C" bool Skarrow_CharacterCatalog_FindByLocalizedName(QorvString* text, int32_t* id,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterCatalog_FindByLocalizedName);
    NullCheck(id);
    *id = -1;
    // A null text is no display name: it is refused rather than matched against a missing text.
    if (text == nullptr)
        return false;
    auto* statics = Skarrow_CharacterCatalog_Statics(QORV_CLASS("Skarrow.CharacterCatalog"));
    if (statics->entries == nullptr)
        return false;
    bool found = false;
    EntryMapOps::ForEach(statics->entries,
                         [&](int32_t key, Skarrow_CharacterEntry_t* entry)
                         {
                             // The walk is not stopped at a match; the entries after it are passed
                             // over here instead. If two characters had the same display name, the
                             // first one visited would win.
                             if (found || entry == nullptr)
                                 return;
                             QorvString* name = Skarrow_Strings_Get(entry->nameTextId, nullptr);
                             if (name != nullptr && SameText(name, text))
                             {
                                 *id = key;
                                 found = true;
                             }
                         });
    return found;
}

// Gives null for an id outside 0 to 59 and for a table that is not there yet, so callers must test
// the result, as RequiredTokens does. The entry is the dictionary's own object, not a copy: a
// write to it is seen by later lookups.
extern "C" Skarrow_CharacterEntry_t* Skarrow_CharacterCatalog_Get(int32_t id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterCatalog_Get);
    auto* statics = Skarrow_CharacterCatalog_Statics(QORV_CLASS("Skarrow.CharacterCatalog"));
    Skarrow_CharacterEntry_t* entry = nullptr;
    if (statics->entries != nullptr)
        EntryMapOps::TryGetValue(statics->entries, id, &entry);
    return entry;
}

extern "C" int32_t Skarrow_CharacterCatalog_RequiredTokens(int32_t id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterCatalog_RequiredTokens);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(id, nullptr);
    // A kind other than 0 gives its amount, whatever it counts: id 1 gives 3, id 5 gives 40000 and
    // id 36 gives 1. The answer 0 covers both id 0, whose kind is 0, and an unknown id, so it does
    // not show that the character exists.
    return entry != nullptr && entry->requirementKind != 0 ? entry->requiredAmount : 0;
}
