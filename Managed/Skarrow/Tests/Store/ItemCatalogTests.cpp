// The item table (ItemCatalog.decl) through the script runtime, over a fresh player profile and the
// tests' language table.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Strings.h"

namespace
{
// Checks the item table by reading entries by kind and comparing their prices, title ids and level
// arrays with literal values. Entry fetches through the script runtime, and a missing kind raises
// instead of returning null. Prices also depend on the mission set, which OnMissionSet writes into
// the player profile before a price is read. Titles depend on the current language, so that test
// switches it.
class ItemCatalogTest : public GameServicesTest
{
protected:
    static Skarrow_ItemCatalogEntry_t* Entry(int32_t kind) { return Skarrow_ItemCatalog_Get(kind, nullptr); }
    static void OnMissionSet(int32_t set)
    {
        // A failed assert returns from this helper only; the calling test still runs its price
        // check.
        Skarrow_PlayerProfile_get_Instance(nullptr)->key7 = set;
        ASSERT_EQ(Skarrow_MissionManager_get_CurrentSetIndex(Skarrow_MissionManager_get_Instance(nullptr), nullptr), set);
    }
};

TEST_F(ItemCatalogTest, KindsWithoutAnEntryRaiseKeyNotFound)
{
    for (int32_t kind : {5, 14, 16, 18, 25, 0, 30})
    {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(Skarrow_ItemCatalog_Has(kind, nullptr));
        // The raised text must begin with the type name; whatever follows it is ignored.
        EXPECT_EQ(RaisedBy([&] { Entry(kind); }).rfind("System.Collections.Generic.KeyNotFoundException", 0), 0u);
    }
    // 0 to 30 is 31 kinds; less the seven above leaves 24, so a new entry changes both the list
    // and this count.
    int32_t present = 0;
    for (int32_t kind = 0; kind <= 30; ++kind)
        present += Skarrow_ItemCatalog_Has(kind, nullptr) ? 1 : 0;
    EXPECT_EQ(present, 24);
}

TEST_F(ItemCatalogTest, PricesAddTheStepOncePerReachedMissionSet)
{
    struct Case
    {
        int32_t kind, set, level, price;
    };
    // Kind 11 starts at 1500 and gains 100 per set, so set 3 gives 1800; kind 1 stays at 300 on
    // set 3.
    const Case cases[] = {{11, 3, 0, 1800}, {11, 0, 0, 1500}, {13, 1, 0, 1600}, {1, 0, 0, 300},
                          {1, 3, 0, 300},   {6, 3, 6, 16000}, {17, 5, 0, 0},    {9, 0, 0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " at set " + std::to_string(c.set));
        OnMissionSet(c.set);
        EXPECT_EQ(Skarrow_ItemCatalogEntry_GetPrice(Entry(c.kind), c.level, nullptr), c.price);
    }
    // A set beyond the last counts as the last.
    const int32_t last = Skarrow_MissionManager_get_SetCount(Skarrow_MissionManager_get_Instance(nullptr), nullptr) - 1;
    // Written directly, since OnMissionSet would assert that the current set equals this
    // out-of-range number.
    Skarrow_PlayerProfile_get_Instance(nullptr)->key7 = last + 40;
    EXPECT_EQ(Skarrow_ItemCatalogEntry_GetPrice(Entry(11), 0, nullptr), 1500 + 100 * last);
    EXPECT_EQ(RaisedBy([&] { Skarrow_ItemCatalogEntry_GetPrice(Entry(1), 1, nullptr); })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);
}

TEST_F(ItemCatalogTest, TitleTakesTheAlternativeWhenItsTextExists)
{
    for (int32_t kind : {3, 19, 20, 21, 22, 23})
        EXPECT_EQ(Skarrow_ItemCatalogEntry_GetTitleTextId(Entry(kind), nullptr), 259) << kind;
    EXPECT_EQ(Skarrow_ItemCatalogEntry_GetTitleTextId(Entry(1), nullptr), 249);
    // Only now does id 258 have a text; before this the same kinds fell back to 259.
    AddTextResource("Localization/Strings_Items", "[258] Super sneakers\n[259] Sneakers\n");
    Skarrow_Strings_SetLanguage(Text("Items"), nullptr);
    for (int32_t kind : {3, 19, 20, 21, 22, 23})
        EXPECT_EQ(Skarrow_ItemCatalogEntry_GetTitleTextId(Entry(kind), nullptr), 258) << kind;
    // The language is static state, not the fixture's, so English is selected again before
    // leaving.
    Skarrow_Strings_SetLanguage(Text("English"), nullptr);
}

TEST_F(ItemCatalogTest, UpgradableKindsHaveSevenLevelsOfDurationsAndPrices)
{
    for (int32_t kind : {6, 7, 8, 10, 24})
    {
        SCOPED_TRACE(kind);
        Skarrow_ItemCatalogEntry_t* entry = Entry(kind);
        EXPECT_EQ(entry->LevelCount, 7);
        ASSERT_NE(entry->Durations, nullptr);
        EXPECT_EQ(qorv::codegen::ArrayLength(entry->Durations), 7);
        EXPECT_EQ(qorv::codegen::ArrayLength(entry->Prices), 7);
    }
    // A count of 0 does not mean no price: level 0 of kind 1 costs 300.
    EXPECT_EQ(Entry(1)->LevelCount, 0);
    EXPECT_EQ(Utf8(Entry(3)->IconName), Utf8(Entry(23)->IconName));
    EXPECT_EQ(Utf8(Entry(4)->IconName), Utf8(Entry(24)->IconName));
    EXPECT_NE(Utf8(Entry(3)->IconName), Utf8(Entry(4)->IconName));
    EXPECT_FLOAT_EQ(Entry(21)->ValueB, 0.01f);
    EXPECT_EQ(Entry(27)->IntD, 31);
    EXPECT_EQ(Entry(9)->IconName, nullptr);
}
} // namespace
