// The in-game purchases (PurchaseHandler.decl) over a fresh player profile: prices and their
// overrides, price 0, too little currency, the item grants and mission skips, the keys' goal, the
// free-purchase switch in debug and release builds, the real-money starts and their pending
// actions; every case reads the missions' journal, the handler's events and the analytics events
// the client's recording bridge saw.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/BoardPurchasePanel.h"
#include "Skarrow/BoardPurchaseView.h"
#include "Skarrow/CharacterPurchaseListener.h"
#include "SkarrowTests/CharacterPurchaseJournal.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/Strings.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreProduct.h"
#include "SkarrowTests/PurchaseProbe.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
using Profile = Skarrow_PlayerProfile_t;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using IntMap = System_Collections_Generic_Dictionary_2_Skarrow_CharacterId_Int32_t;
using IntMapOps = qorv::corlib::DictionaryOps<IntMap, int32_t, int32_t>;

// The cases lean on the prices beside these ids: 6999 coins are one short for kDancer, and 50 keys
// leave 20 after outfit 1 of kScout.
constexpr int32_t kDancer = 8;    // 7000 coins
constexpr int32_t kRunner = 0;    // free from the start
constexpr int32_t kScout = 49;    // outfits 1 and 2 for 30 and 45 keys

// Every case works on a discarded and refetched handler with a new probe and journal. A purchase
// shows up in four places: the profile's balances and grants, Reports(), Calls() and Sent(). The
// last three return only what is new since their previous call, so a step whose output is not read
// leaves it to the next step's comparison.
class PurchaseHandlerTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first here and goes down last in TearDown(), so the singletons
        // below are fetched and discarded between the two.
        GameServicesTest::SetUp();
        // Set ahead of the first get_Instance, so the profile is not fetched here without its key.
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the purchase tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_DebugFlags_Reset(nullptr);
        // Runs before the getters below, so that m_Handler is not a handler an earlier case has
        // bought with.
        Forget();
        SkarrowAnalyticsRecording::Start();
        m_Missions = Skarrow_MissionManager_get_Instance(nullptr);
        // The manager lists its reports for Reports() under this flag.
        m_Missions->recording = true;
        SkarrowTestRecord::Calls().clear();
        m_Handler = Skarrow_PurchaseHandler_get_Instance(nullptr);
        // From here on the handler's events are written to SkarrowTestRecord as text:
        // "bought<character>|<outfit>;", "item<type>|<count>;" and
        // "record<category>|<quantity>|<source>|<currency>|<balance>|<price>|<name>;".
        SkarrowTests_PurchaseProbe_Listen(m_Handler, nullptr);
        // The journal becomes the current purchase listener. It writes "handle <character>
        // <outfit>;" for a purchase and "end;" when the store's waiting is ended.
        m_Journal = SkarrowTests_CharacterPurchaseJournal_Install(nullptr);
    }
    void TearDown() override
    {
        // The flags are static, so a free-purchase switch left on would change the balances of the
        // following cases.
        Skarrow_DebugFlags_Reset(nullptr);
        Forget();
        SkarrowTestRecord::Calls().clear();
        GameServicesTest::TearDown();
    }
    // Drops the state that outlives a fixture object. It is static and touches no member, so
    // SetUp() can call it before the handler and journal exist. The listener goes too, since
    // otherwise the journal of a finished case would stay current.
    static void Forget()
    {
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_CharacterPurchaseListener_set_Current(nullptr, nullptr);
        Skarrow_CharacterShopFacts_Discard(nullptr);
        Skarrow_StoreManager_Discard(nullptr);
    }
    // Sets absolute amounts, so a loop that calls it per round starts from known balances whatever
    // the round before has spent.
    void Balances(int32_t coins, int32_t keys)
    {
        Skarrow_PlayerProfile_set_Coins(m_Profile, coins, nullptr);
        Skarrow_PlayerProfile_set_Keys(m_Profile, keys, nullptr);
    }
    int32_t Coins() const { return Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr); }
    int32_t Keys() const { return Skarrow_PlayerProfile_get_Keys(m_Profile, nullptr); }
    int32_t Purchases() const { return Skarrow_PlayerProfile_get_PurchaseCount(m_Profile, nullptr); }
    // The missions' reports since the last call, "report <goal> <amount> <skipped slot>" joined by ';'.
    std::string Reports()
    {
        TextList* calls = Skarrow_MissionManager_get_Calls(m_Missions, nullptr);
        std::string joined;
        // The managed list is not emptied, m_Seen marks how far it was read: with 2 reports
        // returned earlier and 3 in the list, only index 2 is joined.
        for (int32_t i = m_Seen; i < TextListOps::Count(calls); ++i)
            joined += Utf8(TextListOps::Get(calls, i)) + ";";
        m_Seen = TextListOps::Count(calls);
        return joined;
    }
    // The handler's events since the last call.
    static std::string Calls()
    {
        // The text is copied before the clear, which empties the shared record itself.
        std::string calls = SkarrowTestRecord::Calls();
        SkarrowTestRecord::Calls().clear();
        return calls;
    }
    // The analytics events since the last call.
    static std::vector<std::string> Sent()
    {
        // Copied out first as well, because the events are gone once the bridge's record is
        // cleared.
        std::vector<std::string> sent = SkarrowAnalyticsRecording::Events();
        AnalyticsBridgeRecord::Clear();
        return sent;
    }
    // The analytics event of a completed purchase.
    static std::string PurchaseEvent(int64_t number, const std::string& name, int32_t category, int64_t quantity,
                                     int32_t source, int32_t currency, int64_t balance, int64_t price)
    {
        // The whole text is compared, so the field order and the quotes around the numbers count.
        // "amount" is fixed at 1 here; how much was bought is in "quantity".
        return "LogEvent(InGamePurchase, {\"purchase_number\":\"" + std::to_string(number) + "\",\"item_name\":\"" +
               name + "\",\"category\":\"" + std::to_string(category) + "\",\"quantity\":\"" +
               std::to_string(quantity) + "\",\"amount\":\"1\",\"source\":\"" + std::to_string(source) +
               "\",\"currency\":\"" + std::to_string(currency) + "\",\"balance_after\":\"" +
               std::to_string(balance) + "\",\"price\":\"" + std::to_string(price) + "\"})";
    }
    static std::string CharacterName(int32_t character)
    {
        // Records and offers carry the catalogue's display text in upper case, so the expected
        // name is built the same way.
        return Upper(Utf8(Skarrow_Strings_Get(Skarrow_CharacterCatalog_Get(character, nullptr)->nameTextId, nullptr)));
    }
    static std::string ItemName(int32_t type)
    {
        // Type 3 is named by this fixed word and not by the title text of its catalogue entry.
        if (type == 3)
            return "HEADSTART";
        return Upper(Utf8(Skarrow_Strings_Get(
            Skarrow_ItemCatalogEntry_GetTitleTextId(Skarrow_ItemCatalog_Get(type, nullptr), nullptr), nullptr)));
    }
    // Shifts only a to z; any other byte, including those of multi-byte UTF-8 characters, stays as
    // it is.
    static std::string Upper(std::string text)
    {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return text;
    }
    // For an item with levels, pass the level being bought, not the one owned; an item without
    // levels has its price at 0.
    static int32_t ItemPrice(int32_t type, int32_t level)
    {
        return Skarrow_ItemCatalogEntry_GetPrice(Skarrow_ItemCatalog_Get(type, nullptr), level, nullptr);
    }
    // The two callbacks write "success;" or "failure;" into the record that Calls() returns, in
    // sequence with the handler's events.
    void BuyItem(int32_t type)
    {
        Skarrow_PurchaseHandler_BuyItem(m_Handler, type, SkarrowTests_PurchaseProbe_SuccessHandler(nullptr),
                                        SkarrowTests_PurchaseProbe_FailureHandler(nullptr), nullptr);
    }
    // The item name the not-enough-currency offer was opened with; "" when it was not.
    static std::string OfferSource()
    {
        // Reading does not clear the source, so "" shows that no offer was opened since Forget()
        // discarded the store. After one offer, a later check has to expect a different name to
        // prove a second one.
        Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr);
        return store != nullptr ? Utf8(store->purchaseSource) : "";
    }

    Profile* m_Profile = nullptr;
    Skarrow_MissionManager_t* m_Missions = nullptr;
    Skarrow_PurchaseHandler_t* m_Handler = nullptr;
    SkarrowTests_CharacterPurchaseJournal_t* m_Journal = nullptr;
    // Index of the first report not yet returned by Reports(). gtest builds a new fixture object
    // per case, so it starts at 0 each time.
    int32_t m_Seen = 0;
};

// A character's price is the override when it is 1 or more, else the catalogue's; it is paid in
// coins, reported with goal 2 and the character's own goal, and its tokens reach the requirement.
TEST_F(PurchaseHandlerTest, ACharacterCostsTheOverrideFromOneElseTheCataloguePrice)
{
    // Gives kDancer a goal of its own, which adds the second report "report 33 1 -1". Without this
    // entry only goal 2 is reported, as in the free-purchase case.
    IntMapOps::Add(Skarrow_CharacterShopFacts_get_Goals(nullptr), kDancer, 33);
    struct Case
    {
        int32_t priceOverride;
        int32_t price;
    };
    // 0 falls back to the catalogue's 7000, 1 is the smallest override that counts, and 2500 is an
    // ordinary one.
    for (const Case c : {Case{0, 7000}, Case{1, 1}, Case{2500, 2500}})
    {
        SCOPED_TRACE(c.priceOverride);
        // A character is unlocked by its token count, so zeroing it locks kDancer again. Without
        // this the unlock check of the second and third round would pass on the first round's
        // purchase.
        qorv::codegen::ArrayElement<int32_t>(Skarrow_PlayerProfile_get_CollectedTokens(m_Profile, nullptr), kDancer) = 0;
        Balances(10000, 0);
        const int32_t before = Purchases();
        // With the store waiting, a cancel would write "end;" to the journal; the check below
        // therefore also shows that none came.
        m_Journal->waiting = true;
        Skarrow_PurchaseHandler_BuyCharacter(m_Handler, kDancer, 0, c.priceOverride, nullptr);
        EXPECT_EQ(Coins(), 10000 - c.price);
        EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kDancer, nullptr));
        EXPECT_EQ(Purchases(), before + 1);
        // The number after the goal is the amount: the coins spent for goal 2, one character for
        // goal 33. The final -1 means no mission slot is skipped.
        EXPECT_EQ(Reports(), "report 2 " + std::to_string(c.price) + " -1;report 33 1 -1;");
        const std::string name = CharacterName(kDancer);
        // For the 2500 override this reads "record1|1|2|1|7500|2500|<name>": category 1, quantity
        // 1, source 2, currency 1, the balance after paying, then the price.
        EXPECT_EQ(Calls(), "bought8|0;record1|1|2|1|" + std::to_string(10000 - c.price) + "|" +
                               std::to_string(c.price) + "|" + name + ";");
        // The event's number is the purchase count after this purchase, not before it.
        EXPECT_EQ(Sent(), (std::vector<std::string>{
                              PurchaseEvent(before + 1, name, 1, 1, 2, 1, 10000 - c.price, c.price)}));
        EXPECT_EQ(Utf8(m_Journal->journal), "handle 8 0;") << "a success is no cancel";
        // The journal's text keeps growing and is compared whole, so each round needs an empty
        // one.
        m_Journal = SkarrowTests_CharacterPurchaseJournal_Install(nullptr);
    }
}

// An outfit is priced by its own entry (keys here, reported with goal 71) whatever the override.
TEST_F(PurchaseHandlerTest, AnOutfitCostsItsOwnPriceInKeys)
{
    // No coins at all: the purchase can succeed only by paying in keys.
    Balances(0, 50);
    // The last 1 is an override that would leave 49 keys if it applied; the outfit's own 30 leaves
    // 20.
    Skarrow_PurchaseHandler_BuyCharacter(m_Handler, kScout, 1, 1, nullptr);
    EXPECT_EQ(Keys(), 20);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsOutfitUnlocked(m_Profile, kScout, 1, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kScout, nullptr)) << "the outfit only";
    EXPECT_EQ(Reports(), "report 71 30 -1;") << "keys report goal 71 and no character goal";
    // An outfit is recorded as "<character> - <outfit>", with both parts in upper case.
    const std::string name = CharacterName(kScout) + " - " + Upper(Utf8(Skarrow_Strings_Get(2101, nullptr)));
    EXPECT_EQ(Calls(), "bought49|1;record2|1|2|2|20|30|" + name + ";");
    // Compared with a character, the category is 2 and the currency is 2; the number is 1 as the
    // first counted purchase of the profile.
    EXPECT_EQ(Sent(), (std::vector<std::string>{PurchaseEvent(1, name, 2, 1, 2, 2, 20, 30)}));
}

// Price 0 succeeds with any balance, changes no balance and is not counted: source 1, currency 0,
// balance 0 in the record.
TEST_F(PurchaseHandlerTest, PriceZeroAlwaysSucceedsAndIsNotCounted)
{
    for (const int32_t coins : {0, 5, 100000})
    {
        SCOPED_TRACE(coins);
        Balances(coins, 3);
        // An override of 0 does not make a purchase free, it selects the catalogue price. The free
        // purchase comes from kRunner's own price of 0.
        Skarrow_PurchaseHandler_BuyCharacter(m_Handler, kRunner, 0, 0, nullptr);
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(Keys(), 3);
        // Still 0 in the third round, so none of the free purchases is counted.
        EXPECT_EQ(Purchases(), 0);
        const std::string name = CharacterName(kRunner);
        EXPECT_EQ(Calls(), "bought0|0;record1|1|1|0|0|0|" + name + ";");
        // The event is sent all the same, with the unchanged count 0 as its number, and with
        // balance 0 even when the player holds 100000 coins.
        EXPECT_EQ(Sent(), (std::vector<std::string>{PurchaseEvent(0, name, 1, 1, 1, 0, 0, 0)}));
        EXPECT_EQ(OfferSource(), "");
    }
}

// Too little currency opens the not-enough-currency offer with the item's name and changes nothing:
// no balance, grant, report, event or analytics; the character store stops waiting; an item's
// failure callback runs.
TEST_F(PurchaseHandlerTest, TooLittleCurrencyOpensTheOfferAndChangesNothing)
{
    // 6999 is one coin under kDancer's 7000, and 29 keys do not reach the 45 of kScout's outfit 2.
    Balances(6999, 29);
    m_Journal->waiting = true;
    Skarrow_PurchaseHandler_BuyCharacter(m_Handler, kDancer, 0, 0, nullptr);
    EXPECT_EQ(OfferSource(), CharacterName(kDancer));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kDancer, nullptr));
    // Only the end of the waiting is journalled and no "handle", because nothing was bought.
    EXPECT_EQ(Utf8(m_Journal->journal), "end;");
    Skarrow_PurchaseHandler_BuyCharacter(m_Handler, kScout, 2, 0, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsOutfitUnlocked(m_Profile, kScout, 2, nullptr));
    // One coin under the price, the largest balance that still has to be refused.
    Balances(ItemPrice(1, 0) - 1, 29);
    // Read beforehand, so the check does not depend on how many a new profile starts with.
    const int32_t owned = Skarrow_PlayerProfile_GetItemCount(m_Profile, 1, nullptr);
    BuyItem(1);
    EXPECT_EQ(OfferSource(), ItemName(1));
    EXPECT_EQ(Skarrow_PlayerProfile_GetItemCount(m_Profile, 1, nullptr), owned);
    EXPECT_EQ(Coins(), ItemPrice(1, 0) - 1);
    EXPECT_EQ(Keys(), 29);
    EXPECT_EQ(Purchases(), 0);
    EXPECT_EQ(Reports(), "");
    // One "failure;" for three refused purchases: BuyCharacter takes no callbacks and tells its
    // listener instead.
    EXPECT_EQ(Calls(), "failure;");
    EXPECT_TRUE(Sent().empty());
}

// A type without a grant rule, an item at its last level and an outfit the character lacks log an
// error and pay nothing; an item's failure callback runs.
TEST_F(PurchaseHandlerTest, AnItemWithoutAGrantRuleLogsAndPaysNothing)
{
    // Far more coins than needed, so a refusal cannot come from the balance.
    Balances(1000000, 0);
    // Steps type 6 from level 0 up to LevelCount, after which there is no next level to price or
    // grant.
    for (int32_t i = 0; i < Skarrow_ItemCatalog_Get(6, nullptr)->LevelCount; ++i)
        Skarrow_PlayerProfile_IncreaseUpgradeLevel(m_Profile, 6, nullptr);
    BuyItem(6);
    EXPECT_EQ(Coins(), 1000000) << "the last level has no next one";
    EXPECT_EQ(Calls(), "failure;");
    // kScout has no outfit 9. The purchase must stop there and not fall back to buying the
    // character itself.
    Skarrow_PurchaseHandler_BuyCharacter(m_Handler, kScout, 9, 0, nullptr);
    EXPECT_EQ(Coins(), 1000000);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kScout, nullptr)) << "not the character instead";
    // Nothing at all is recorded, as a character purchase has no failure callback.
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Reports(), "");
    for (const int32_t type : {2, 9, 99})
    {
        SCOPED_TRACE(type);
        BuyItem(type);
        EXPECT_EQ(Coins(), 1000000);
        // Calls() empties the record each round, so this is exactly one callback per type.
        EXPECT_EQ(Calls(), "failure;");
        EXPECT_EQ(Reports(), "");
        EXPECT_TRUE(Sent().empty());
    }
}

// The grants per item type: consumables count up, upgrades step a level, the mission skip reports
// the coins to the missions other than the skipped slot; each with its goals and record quantity.
TEST_F(PurchaseHandlerTest, ItemsGrantByTypeAndTheSkipReportsToTheOtherMissions)
{
    // Tells how the expected count is found: kCount is the number owned plus one, kLevel the level
    // plus one, and kOne a plain 1 for grants that have no such number in the profile.
    enum Grant
    {
        kCount,
        kLevel,
        kOne
    };
    struct Case
    {
        int32_t type;
        const char* reports; // after "report 2 <price> "
        Grant grant;
        int32_t category;
    };
    // The reports column starts with the skipped slot that ends the coin report. Types 11 and 13
    // skip slots 0 and 2, so their coins go to the other missions; -1 skips none. What follows is
    // the item's own goal, if it has one.
    const Case cases[] = {
        {1, "-1;", kCount, 9},
        {3, "-1;report 42 1 -1;", kCount, 10},
        {15, "-1;", kCount, 11},
        {4, "-1;report 27 1 -1;", kOne, 13},
        {6, "-1;report 41 1 -1;", kLevel, 12},
        {11, "0;", kOne, 17},
        {13, "2;", kOne, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Balances(1000000, 0);
        const int32_t level = Skarrow_PlayerProfile_GetUpgradeLevel(m_Profile, c.type, nullptr);
        const bool levelled = Skarrow_ItemCatalog_Get(c.type, nullptr)->LevelCount > 0;
        // An item with levels is priced by the next one: at level 0 the price of level 1 is paid.
        const int32_t price = ItemPrice(c.type, levelled ? level + 1 : 0);
        // Worked out before the purchase, while the profile still holds the old number.
        const int32_t count = c.grant == kCount   ? Skarrow_PlayerProfile_GetItemCount(m_Profile, c.type, nullptr) + 1
                              : c.grant == kLevel ? level + 1
                                                  : 1;
        const int32_t before = Purchases();
        BuyItem(c.type);
        EXPECT_EQ(Coins(), 1000000 - price);
        EXPECT_EQ(Reports(), "report 2 " + std::to_string(price) + " " + c.reports);
        EXPECT_EQ(c.grant == kCount ? Skarrow_PlayerProfile_GetItemCount(m_Profile, c.type, nullptr)
                                    : c.grant == kLevel ? Skarrow_PlayerProfile_GetUpgradeLevel(m_Profile, c.type, nullptr)
                                                        : 1,
                  count);
        // A mission skip records the player's mission set as its quantity, while its item event
        // still says 1.
        const int64_t quantity = c.category == 17 ? Skarrow_PlayerProfile_get_MissionSet(m_Profile, nullptr) : count;
        // The order is part of the check: the success callback first, then the item event, then
        // the record. All of them see the balance after paying.
        EXPECT_EQ(Calls(), "success;item" + std::to_string(c.type) + "|" + std::to_string(count) + ";record" +
                               std::to_string(c.category) + "|" + std::to_string(quantity) + "|2|1|" +
                               std::to_string(1000000 - price) + "|" + std::to_string(price) + "|" +
                               ItemName(c.type) + ";");
        EXPECT_EQ(Sent(), (std::vector<std::string>{PurchaseEvent(before + 1, ItemName(c.type), c.category, quantity, 2,
                                                                   1, 1000000 - price, price)}));
    }
}

// Under the free-purchase switch a debug build first raises a balance below the price by the price
// (10 for 25: 35, then 10 after paying); a release build ignores the switch.
TEST_F(PurchaseHandlerTest, TheFreePurchaseSwitchRaisesTheBalanceOnlyInADebugBuild)
{
    // Only the static flag is set here; whether it counts depends on the kind of build, which the
    // second half changes.
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->freePurchases = true;
    Balances(10, 0);
    Skarrow_PurchaseHandler_BuyCharacter(m_Handler, kDancer, 0, 25, nullptr);
    EXPECT_EQ(Coins(), 10);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kDancer, nullptr));
    const std::string name = CharacterName(kDancer);
    EXPECT_EQ(Calls(), "bought8|0;record1|1|2|1|10|25|" + name + ";");
    EXPECT_EQ(Sent(), (std::vector<std::string>{PurchaseEvent(1, name, 1, 1, 2, 1, 10, 25)}));
    // The full price is reported to the missions although the switch supplied the coins. kDancer
    // has no goal of its own in this case.
    EXPECT_EQ(Reports(), "report 2 25 -1;");

    // Locks kDancer again; otherwise the later check for a refused purchase would see the unlock
    // from the debug half.
    qorv::codegen::ArrayElement<int32_t>(Skarrow_PlayerProfile_get_CollectedTokens(m_Profile, nullptr), kDancer) = 0;
    Object* settings = Object::Produce(BuildSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    // Installing a BuildSettings object of the case's own turns the running program into a release
    // build midway, with freePurchases still set.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    static_cast<BuildSettings*>(settings)->isDebugBuild = false;
    EXPECT_FALSE(Skarrow_DebugFlags_get_InEffect(nullptr));
    Skarrow_PurchaseHandler_BuyCharacter(m_Handler, kDancer, 0, 25, nullptr);
    // Taken out of the context before it is destroyed, so that no later query reads a destroyed
    // object.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    DestroyObjectImmediate(settings);
    EXPECT_EQ(Coins(), 10) << "a release build cannot raise a balance through the switch";
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kDancer, nullptr));
    // With the switch ignored, 10 coins against a price of 25 is an ordinary shortage and opens
    // the offer.
    EXPECT_EQ(OfferSource(), name);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(Sent().empty());

    // The release settings are gone and freePurchases is still true, so this flag alone makes the
    // getter answer false.
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->releaseBehaviour = true;
    EXPECT_FALSE(Skarrow_PurchaseHandler_get_FreePurchases(nullptr)) << "a debug build behaving as a release one";
}

// A real-money start keeps its pending action: running it ends the character store's waiting or the
// board view's; clearing it runs nothing; the store's delivery notifies and clears, a failure runs it.
TEST_F(PurchaseHandlerTest, RealMoneyStartsKeepTheActionForAnEndWithoutDelivery)
{
    // Starting a real-money purchase registers the handler with the store and leaves an action
    // behind for the case that nothing is delivered.
    Skarrow_PurchaseHandler_AskToBuyCharacter(m_Handler, kScout, nullptr);
    EXPECT_EQ(Skarrow_StoreManager_get_Handler(nullptr), m_Handler);
    EXPECT_TRUE(Skarrow_PurchaseHandler_get_HasPendingAction(m_Handler, nullptr));
    // Releasing the handler is the end without delivery: the store lets go of it and the pending
    // action runs, which writes "end;".
    Skarrow_StoreManager_ReleaseHandler(nullptr);
    EXPECT_EQ(Skarrow_StoreManager_get_Handler(nullptr), nullptr);
    EXPECT_FALSE(Skarrow_PurchaseHandler_get_HasPendingAction(m_Handler, nullptr));
    EXPECT_EQ(Utf8(m_Journal->journal), "end;");
    // The action was dropped when it ran, so a second run adds nothing to the journal.
    Skarrow_PurchaseHandler_RunPendingAction(m_Handler, nullptr);
    EXPECT_EQ(Utf8(m_Journal->journal), "end;") << "runs once";

    auto* view = qorv::codegen::New<Skarrow_BoardPurchasePanel_t>(GameClass("BoardPurchasePanel"));
    Skarrow_BoardPurchasePanel_ctor(view, nullptr);
    // Raised by hand, because the fall of this flag is how the case sees that the view's waiting
    // was ended.
    view->busy = true;
    Skarrow_PurchaseHandler_AskToBuyBoard(m_Handler, 3, reinterpret_cast<Skarrow_BoardPurchaseView_t*>(view), nullptr);
    EXPECT_EQ(Skarrow_PurchaseHandler_get_RememberedBoardView(m_Handler, nullptr),
              reinterpret_cast<Skarrow_BoardPurchaseView_t*>(view));
    // Clearing drops the action without running it, so the run that follows finds nothing and the
    // view stays busy.
    Skarrow_PurchaseHandler_ClearPendingAction(m_Handler, nullptr);
    Skarrow_PurchaseHandler_RunPendingAction(m_Handler, nullptr);
    EXPECT_TRUE(view->busy) << "a cleared action ends nothing";
    // Asked again, as the clear above removed the action the delivery is to find.
    Skarrow_PurchaseHandler_AskToBuyBoard(m_Handler, 3, reinterpret_cast<Skarrow_BoardPurchaseView_t*>(view), nullptr);
    Skarrow_StoreManager_UnlockBoardProduct(Skarrow_ProductCatalogue_GetBoardProductId(3, nullptr), false, nullptr);
    EXPECT_FALSE(view->busy) << "delivered: finished, the action dropped";
    EXPECT_FALSE(Skarrow_PurchaseHandler_get_HasPendingAction(m_Handler, nullptr));

    Skarrow_PurchaseHandler_AskToBuyCharacter(m_Handler, kDancer, nullptr);
    m_Journal->waiting = true;
    Skarrow_StoreManager_UnlockCharacterProduct(Skarrow_ProductCatalogue_GetCharacterProductId(kDancer, nullptr), false,
                                                nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kDancer, nullptr));
    // The first "end;" is left from the release above. The delivery adds only "handle 8 0;", and
    // no second "end;" although the store was waiting.
    EXPECT_EQ(Utf8(m_Journal->journal), "end;handle 8 0;");
    // The purchase event is raised, but there is no record and no analytics event, since no coins
    // or keys were spent.
    EXPECT_EQ(Calls(), "bought8|0;") << "owned without payment";
    EXPECT_TRUE(Sent().empty());
}

// The display names of real-money products by kind.
TEST_F(PurchaseHandlerTest, ProductNamesFollowTheProductKind)
{
    // named is the expected return value; name is the text expected in the out parameter.
    struct Case
    {
        const char* id;
        int32_t kind;
        std::string name;
        bool named;
    };
    // Kind 5 yields the id after "com.skarrow.", so "coins.2". Kind 6 also loses "pack." and
    // ".offer", which leaves "keys.1". Kind 10 has a fixed word whatever the id, and kinds 2 and
    // 12 have no name.
    const Case cases[] = {
        {"com.skarrow.coins.2", 5, "coins.2", true},
        {"com.skarrow.pack.keys.1.offer", 6, "keys.1", true},
        {"com.skarrow.x", 10, "HEADSTARTS", true},
        {"com.skarrow.x", 2, "", false},
        {"com.skarrow.x", 12, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto* product = qorv::codegen::New<Skarrow_StoreProduct_t>(GameClass("StoreProduct"));
        Skarrow_StoreProduct_ctor_String_Int32(product, Text(c.id), c.kind, nullptr);
        // Starts at null in every round, so a name from the round before cannot satisfy the
        // comparison.
        QorvString* name = nullptr;
        EXPECT_EQ(Skarrow_PurchaseHandler_GetProductName(m_Handler, product, &name, nullptr), c.named);
        EXPECT_EQ(Utf8(name), c.name);
    }
    QorvString* name = nullptr;
    // A null product is accepted and answered with false.
    EXPECT_FALSE(Skarrow_PurchaseHandler_GetProductName(m_Handler, nullptr, &name, nullptr));
    EXPECT_EQ(Utf8(Skarrow_PurchaseHandler_GetProductKindName(7, nullptr)), "");
}
} // namespace
