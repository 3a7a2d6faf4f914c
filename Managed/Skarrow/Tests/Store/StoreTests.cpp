// The store in the running engine: the product catalogue, the purchase service and the store
// manager over the iOS provider and the stand-in store (Platform/Plugins/StorePurchaseBridge.h),
// whose answers come as the engine's messages; purchases, restores and restarts read back from the
// profile file and the stand-in store's finished and unfinished transactions; a touch script
// against a shop stand-in screen.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/TouchScriptFeed.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/StorePurchaseBridge.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/CharacterStoreFacts.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/PurchaseService.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreRequests.h"
#include "Skarrow/StoreRetryPanel.h"
#include "Skarrow/StorePopupData.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/StoreSoundHost.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UILabel.h"
#include "SkarrowTests/ShopButton.h"
#include "SkarrowTests/StoreProbe.h"
#include "SkarrowTests/TournamentProbe.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "Runtime/Objects/AddComponent.h"

namespace StoreTesting
{
using ProductMap = System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t;
using ProductMapOps = qorv::corlib::DictionaryOps<ProductMap, QorvString*, Skarrow_StoreProduct_t*>;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using FactsMap = System_Collections_Generic_Dictionary_2_Skarrow_CharacterId_Skarrow_CharacterStoreFacts_t;
using FactsMapOps = qorv::corlib::DictionaryOps<FactsMap, int32_t, Skarrow_CharacterStoreFacts_t*>;

// The ids are compared as text throughout. An alternative pack's id is the regular id with
// ".offer" after it: com.skarrow.coins.1 gives com.skarrow.coins.1.offer, which
// FindAlternativePackId is expected to return.
constexpr const char* kCoins1 = "com.skarrow.coins.1";
constexpr const char* kCoins2 = "com.skarrow.coins.2";
constexpr const char* kCoins3 = "com.skarrow.coins.3";
constexpr const char* kCoins1Offer = "com.skarrow.coins.1.offer";
constexpr const char* kKeys1 = "com.skarrow.keys.1";
constexpr const char* kDoubleCoins = "com.skarrow.doublecoins";
constexpr const char* kDoubleCoinsOffer = "com.skarrow.doublecoins.offer";
constexpr const char* kBundle1 = "com.skarrow.bundle.1";
constexpr const char* kCharacter8 = "com.skarrow.character.Character8";
constexpr const char* kGone = "com.skarrow.gone";
// The name of the game object that receives the store's messages. Crash finds the receiver by this
// name, so it must match the name the provider gives it.
constexpr const char* kReceiver = "IOSPurchaseBridge_callback";

// A null managed string becomes the word "null". That keeps null and empty apart in the
// expectations: a missing result would fail a comparison with "".
std::string Utf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Keeps the store's order and any duplicates, so comparing the result with a vector checks which
// transactions there are, how often and in what sequence.
std::vector<std::string> Ids(const std::vector<StoreTransaction>& transactions)
{
    std::vector<std::string> ids;
    for (const StoreTransaction& transaction : transactions)
        ids.push_back(transaction.productId);
    return ids;
}

// Seconds handed to the engine's TimeManager while a touch script plays. It stands still unless
// Play advances it, so the timing of taps does not depend on the speed of the machine.
double g_Clock = 100.0;
double Clock()
{
    return g_Clock;
}

// Base of the store tests. SetUp leaves no store object, screen listener or profile in memory and
// no profile file on disk, so each test starts from the profile's defaults, such as 0 coins and 5
// keys. Tests call StartStore to get a manager, Buy to ask for a purchase, and Delivered to run
// the frames in which the answer arrives. Crash followed by StartStore plays a restart.
class StoreTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(8);
        StorePurchaseStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        std::vector<StoreProduct> products;
        // Raised by 100 before each product is added, so the prices follow the order of the list:
        // coins.1 costs $1.99, coins.3 $3.99, keys.1 $6.99. The currency popup test expects these
        // very prices, so a new id belongs at the end of the list.
        int64_t cents = 99;
        for (const char* id :
             {kCoins1, kCoins2, kCoins3, "com.skarrow.coins.4", "com.skarrow.coins.5", kKeys1,
              "com.skarrow.keys.2", kCoins1Offer, kDoubleCoins, kDoubleCoinsOffer, kBundle1, kCharacter8})
            products.push_back({id, cents += 100, "$", std::string("Title of ") + id, "A product"});
        StorePurchaseStandIn::SetProducts(products);
        // Set before any test loads or saves a profile, so that files written and read back within
        // a test use the same key.
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the store tests"), nullptr);
        // Runs before the files are removed: a profile still in memory from earlier would
        // otherwise be used in place of the defaults.
        ForgetProcessState();
        const std::string path = Utf8(Skarrow_PlayerProfile_GetSavePath(nullptr));
        std::remove(path.c_str());
        // Five more files lie beside the save file, named with the endings .0 to .4. They go too,
        // so that nothing of an earlier test's profile stays on the disk.
        for (int32_t slot = 0; slot < 5; ++slot)
            std::remove((path + "." + std::to_string(slot)).c_str());
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        // Comes before the base class ends the engine test, because it still needs the game's
        // classes and their static fields.
        ForgetProcessState();
        StorePurchaseStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
    }

    // The game's statics this suite changes, as a new process has them.
    static void ForgetProcessState()
    {
        // Drops the objects built on the store first, then the manager, then the purchase service.
        // The product catalogue is not among them, so a test that changes a catalogue product or a
        // setting key must put it back itself.
        Skarrow_CharacterStore_Discard(nullptr);
        Skarrow_StoreManager_Discard(nullptr);
        Skarrow_PurchaseService_Discard(nullptr);
        // Removes whatever listens to the store's screen requests; afterwards StoreRequests
        // reports that nothing is attached until a screen or the probe attaches again.
        Skarrow_StoreRequests_Statics(GameClass("StoreRequests"))->requested = nullptr;
        // Without a table the facts are made afresh on the next use, which undoes the product id
        // and flags that a test wrote into character 9.
        Skarrow_CharacterStoreFacts_set_Table(nullptr, nullptr);
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        Flags()->useSettingOverrides = false;
        // The profile is dropped without being saved. The next Profile() call loads the file, so
        // tests use the same assignment to check what really reached the disk.
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    }
    // Asked anew on each use and not kept in a variable, because tests drop the instance midway
    // and an old pointer would still show the values from memory.
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    // The store made as the game makes it, its events and the screens' requests recorded, its
    // product answer delivered.
    static Skarrow_StoreManager_t* StartStore(bool attachScreens = true)
    {
        // A test with a real ScreenController passes false, so that the controller alone hears the
        // requests and the probe does not stand in for it.
        if (attachScreens)
            SkarrowTests_StoreProbe_AttachScreens(nullptr);
        Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr);
        // A missing manager is passed back as null for the caller's own assertion; the probe can
        // listen only to one that exists.
        if (store != nullptr)
            SkarrowTests_StoreProbe_Listen(store, nullptr);
        // The store answers through the engine's messages, which arrive while frames run. Without
        // these frames the products would not be loaded when the test goes on.
        RunFrames(2);
        return store;
    }
    // The record since the last call, after two frames of delivery.
    static std::string Delivered()
    {
        RunFrames(2);
        std::string calls;
        // The swap hands out the text and leaves the record empty, so the next call shows just
        // what came after this one.
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // What a new process finds: the store's queue file, the profile's file; no manager, service,
    // receiver or profile in memory.
    static void Crash()
    {
        StorePurchaseStandIn::SimulateRestart();
        Skarrow_StoreManager_Discard(nullptr);
        Skarrow_PurchaseService_Discard(nullptr);
        // All game objects are collected before one is destroyed, so the search is not disturbed
        // by objects going away. The receiver must go because it belongs to the service that was
        // just discarded.
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(*GameObject::GetTypeStatic(), found);
        for (Object* object : found)
            if (std::string(object->GetName()) == kReceiver)
                VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
                    reinterpret_cast<VexelEngine_Object_t*>(Scripting::GetOrCreateManagedObject(object)),
                    nullptr);
        // No save happens here. A grant that the game had not written to the file is lost, as it
        // would be when a process ends.
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
        // Screen listeners are gone as well, and StartStore attaches the probe again. The
        // character store is left alone, so a test that uses one discards it itself.
        Skarrow_StoreRequests_Statics(GameClass("StoreRequests"))->requested = nullptr;
        SkarrowTestRecord::Calls().clear();
    }
    // Only asks for the purchase. The result comes during later frames, so a test looks at coins
    // or finished transactions after Delivered or RunFrames.
    static void Buy(Skarrow_StoreManager_t* store, const char* id)
    {
        Skarrow_StoreManager_BuyProduct_String(store, Text(id), nullptr);
    }
    // Reads through Profile(), so after the instance has been dropped this is the amount in the
    // file, not the one last held in memory.
    static int32_t Coins() { return Skarrow_PlayerProfile_get_Coins(Profile(), nullptr); }
    static int32_t Keys() { return Skarrow_PlayerProfile_get_Keys(Profile(), nullptr); }
    // Returns the catalogue's own object, not a copy: what a test writes to its amount or price
    // flag is what the store manager then works with.
    static Skarrow_StoreProduct_t* Product(const char* id)
    {
        return ProductMapOps::Get(Skarrow_ProductCatalogue_get_Products(nullptr), Text(id));
    }
    static Skarrow_DebugFlags_StaticFields* Flags()
    {
        return Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    }
    // The argument is the character's number, and the answer depends on the current platform.
    static std::string ProductId(int32_t character)
    {
        return Utf8(Skarrow_ProductCatalogue_GetCharacterProductId(character, nullptr));
    }
};

// --- The catalogue -----------------------------------------------------------------------------------

// The map lists the regular packs, the alternative packs, the single purchases, the bundles, the
// characters sold in the store and the limited boards, in that order.
TEST_F(StoreTest, TheProductMapKeepsItsOrderOfKinds)
{
    QorvArray* ids = Skarrow_ProductCatalogue_GetAllProductIds(nullptr);
    ASSERT_GT(qorv::codegen::ArrayLength(ids), 25);
    std::vector<int32_t> kinds, variants;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(ids); ++i)
    {
        Skarrow_StoreProduct_t* product = ProductMapOps::Get(
            Skarrow_ProductCatalogue_get_Products(nullptr), qorv::codegen::ArrayElement<QorvString*>(ids, i));
        kinds.push_back(product->kind);
        variants.push_back(product->variant);
    }
    // By position: 0 to 4 are coin packs (kind 5), 5 to 8 key packs (kind 6), 9 to 13 and 14 to 17
    // their alternatives, 18 and 19 the double-coins unlock and its second product (kind 8), 20 to
    // 24 the bundles (kind 7).
    const std::vector<int32_t> head = {5, 5, 5, 5, 5, 6, 6, 6, 6, 5, 5, 5, 5,
                                       5, 6, 6, 6, 6, 8, 8, 7, 7, 7, 7, 7};
    EXPECT_EQ(std::vector<int32_t>(kinds.begin(), kinds.begin() + 25), head);
    // The variant tells an alternative from a regular product of the same kind. Position 9 is the
    // first alternative coin pack and position 19 the second product of the unlock, so both carry
    // 1 where position 0 carries 0.
    EXPECT_EQ(variants[0], 0);
    EXPECT_EQ(variants[9], 1);
    EXPECT_EQ(variants[19], 1);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(ids, 25)), kCharacter8);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(ids, 26)), "com.skarrow.ios.character9");
    // Two characters are sold in the store, at 25 and 26, so the boards begin at 27. Another
    // character for sale moves this index.
    size_t firstBoard = 27;
    ASSERT_LT(firstBoard, kinds.size());
    for (size_t i = 25; i < kinds.size(); ++i)
        EXPECT_EQ(kinds[i], i < firstBoard ? 1 : 3) << i;
    EXPECT_EQ(Skarrow_ProductCatalogue_get_ProductCount(nullptr), int32_t(kinds.size()));
    EXPECT_EQ(Product(kBundle1)->contents != nullptr, true);
    // No store is started in this test, so the product has no price from it and shows text 1211 in
    // its place.
    EXPECT_EQ(Utf8(Skarrow_StoreProduct_get_PriceText(Product(kCoins1), nullptr)),
              Utf8(Skarrow_Strings_Get(1211, nullptr)));
}

// An answer of "" means there is no alternative. An alternative pack has none of its own, and
// neither has the double-coins unlock, even though a second product for it exists under the same
// naming.
TEST_F(StoreTest, AlternativePacksAreFoundForRegularPacksOnly)
{
    EXPECT_EQ(Utf8(Skarrow_ProductCatalogue_FindAlternativePackId(Text(kCoins1), nullptr)), kCoins1Offer);
    EXPECT_EQ(Utf8(Skarrow_ProductCatalogue_FindAlternativePackId(Text(kKeys1), nullptr)),
              "com.skarrow.keys.1.offer");
    EXPECT_EQ(Utf8(Skarrow_ProductCatalogue_FindAlternativePackId(Text(kCoins1Offer), nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_ProductCatalogue_FindAlternativePackId(Text(kDoubleCoins), nullptr)), "");
    // The unlock has a first setting key but no second one, and the missing key is null, not an
    // empty string.
    EXPECT_EQ(Skarrow_ProductCatalogue_GetSecondSettingKey(Text(kDoubleCoins), nullptr), nullptr);
    EXPECT_NE(Skarrow_ProductCatalogue_GetSettingKey(Text(kDoubleCoins), nullptr), nullptr);
}

// A character with an own id and all four store flags, and one without: by platform and the
// Android variant.
TEST_F(StoreTest, CharacterProductIdsFollowThePlatform)
{
    // This is the entry in the live table, changed in place. TearDown drops the table, so the
    // change does not reach other tests.
    auto* facts = Skarrow_CharacterStoreFacts_Get(9, nullptr);
    ASSERT_NE(facts, nullptr);
    // Three flags are enough: on platform 8 character 9 already sells under its own id, as the
    // product map shows, so the iPhone's flag holds without being set.
    facts->productIdOnAndroid = facts->productIdOnAndroidAlt = facts->productIdOnWindows = true;
    facts->productId = Text("Com.Skarrow.Own.Nine");
    struct Row
    {
        int32_t platform;
        bool variant;
        const char* own;
        const char* named;
    };
    // Platform 11 turns the whole id to lower case unless the variant is set, for own ids and
    // built ones alike. Platforms 0, 7 and 2 pass over the own id and build one from the prefix
    // and the character's name. Platforms 8 and 20 use the own id as it is spelled.
    const Row rows[] = {
        {8, false, "Com.Skarrow.Own.Nine", "com.skarrow.character.Character8"},
        {11, false, "com.skarrow.own.nine", "com.skarrow.character.character8"},
        {11, true, "Com.Skarrow.Own.Nine", "com.skarrow.character.Character8"},
        {20, false, "Com.Skarrow.Own.Nine", "com.skarrow.character.Character8"},
        {0, false, "com.skarrow.character.Character9", "com.skarrow.character.Character8"},
        {7, false, "com.skarrow.character.Character9", "com.skarrow.character.Character8"},
        {2, false, "com.skarrow.character.Character9", "com.skarrow.character.Character8"},
    };
    // The scripted device lets the test decide the Android variant through VariantA instead of
    // taking it from the real device.
    SkarrowTests_ScriptedDevice_Install(nullptr);
    auto* device = SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"));
    for (const Row& row : rows)
    {
        SetRuntimePlatformForTests(row.platform);
        device->VariantA = row.variant;
        EXPECT_EQ(ProductId(9), row.own) << row.platform << row.variant;
        EXPECT_EQ(ProductId(8), row.named) << row.platform << row.variant;
    }
    SkarrowTests_ScriptedDevice_Remove(nullptr);
}

// The prefix is removed only as it is spelled; the name after it and an own id match in any case,
// an own id only where its store flag holds.
TEST_F(StoreTest, CharacterProductIdsParseBack)
{
    struct Row
    {
        int32_t platform;
        const char* id;
        bool parses;
        int32_t character;
    };
    // In the third row the prefix stands twice and both are removed, which leaves "Ben" and
    // character 1. In the fourth the prefix is in capitals, so it is not removed and the rest
    // matches no name. The own id of character 9 parses on platform 8 but not on 20 or 0, where
    // its flag does not hold or is not consulted.
    const Row rows[] = {
        {8, "com.skarrow.character.Ada", true, 0},
        {8, "com.skarrow.character.cHARACTER8", true, 8},
        {8, "com.skarrow.character.com.skarrow.character.Ben", true, 1},
        {8, "COM.SKARROW.CHARACTER.Ada", false, 0},
        {8, "com.skarrow.character.Nobody", false, 0},
        {8, "COM.SKARROW.IOS.CHARACTER9", true, 9},
        {20, "com.skarrow.ios.character9", false, 0},
        {0, "com.skarrow.ios.character9", false, 0},
    };
    for (const Row& row : rows)
    {
        SetRuntimePlatformForTests(row.platform);
        // Starts at -1 so that the method is seen to write the result in every case: a failed
        // parse leaves 0, which is also the number of a real character. Callers have to look at
        // the returned bool.
        int32_t character = -1;
        EXPECT_EQ(Skarrow_ProductCatalogue_TryParseCharacterProductId(Text(row.id), &character, nullptr),
                  row.parses)
            << row.id;
        EXPECT_EQ(character, row.character) << row.id;
    }
    // This check asks for the common prefix, so an own id does not count as a character product
    // id. The platform is still 0 here, from the last row.
    EXPECT_TRUE(Skarrow_ProductCatalogue_IsCharacterProductId(Text(kCharacter8), nullptr));
    EXPECT_FALSE(Skarrow_ProductCatalogue_IsCharacterProductId(Text("com.skarrow.ios.character9"), nullptr));
}

// --- The profile's transaction record ------------------------------------------------------------

// A transaction is recorded once (a repeated one is refused), taken back by ForgetTransaction, and
// never recorded on the platforms 0, 7 and 20, where every transaction counts as new; the store's
// counters keep the set-always rule of their keys.
TEST_F(StoreTest, TheProfileRecordsEachTransactionOnce)
{
    struct Row
    {
        int32_t platform;
        bool repeatedIsNew;
    };
    for (const Row row : {Row{8, false}, Row{11, false}, Row{0, true}, Row{7, true}, Row{20, true}})
    {
        SetRuntimePlatformForTests(row.platform);
        // One id per platform, since all rows share one profile and a transaction recorded for
        // platform 8 would be refused as repeated on 11.
        const std::string transaction = "transaction-" + std::to_string(row.platform);
        EXPECT_TRUE(
            Skarrow_PlayerProfile_RecordTransaction(Profile(), Text(transaction), Text(kCoins1), nullptr));
        EXPECT_EQ(
            Skarrow_PlayerProfile_RecordTransaction(Profile(), Text(transaction), Text(kCoins1), nullptr),
            row.repeatedIsNew)
            << row.platform;
        // Where repeats count as new, nothing was stored, so the lookup finds nothing even after
        // two calls.
        EXPECT_EQ(Skarrow_PlayerProfile_HasKey57(Profile(), Text(transaction), nullptr), !row.repeatedIsNew);
        // Forgetting makes the same id acceptable again. The record made right after it stays,
        // which is why transaction-8 can be looked for in the file at the end.
        Skarrow_PlayerProfile_ForgetTransaction(Profile(), Text(transaction), nullptr);
        EXPECT_TRUE(
            Skarrow_PlayerProfile_RecordTransaction(Profile(), Text(transaction), Text(kCoins1), nullptr));
    }
    // The loop ended on platform 20; the saving and reading below belong to platform 8.
    SetRuntimePlatformForTests(8);
    Skarrow_PlayerProfile_SaveIfChanged(Profile(), nullptr);
    ASSERT_FALSE(Skarrow_PlayerProfile_get_IsDirty(Profile(), nullptr));
    // Writing 0 to a counter that nothing here had set still marks the profile as changed. A
    // setter that skipped equal values would leave it unchanged and fail the next line.
    Skarrow_PlayerProfile_set_UnlockPurchaseCount(Profile(), 0, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsDirty(Profile(), nullptr));
    Skarrow_PlayerProfile_set_PurchaseCount(Profile(), 4, nullptr);
    Skarrow_PlayerProfile_set_UnlockPurchaseCount(Profile(), 2, nullptr);
    Skarrow_PlayerProfile_set_RestoreCount(Profile(), 1, nullptr);
    Skarrow_PlayerProfile_SaveIfChanged(Profile(), nullptr);
    // The counters are read back from the file; without this the checks would merely repeat the
    // values in memory.
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    EXPECT_EQ(Skarrow_PlayerProfile_get_PurchaseCount(Profile(), nullptr), 4);
    EXPECT_EQ(Skarrow_PlayerProfile_get_UnlockPurchaseCount(Profile(), nullptr), 2);
    EXPECT_EQ(Skarrow_PlayerProfile_get_RestoreCount(Profile(), nullptr), 1);
    EXPECT_TRUE(Skarrow_PlayerProfile_HasKey57(Profile(), Text("transaction-8"), nullptr));
}

// --- Purchases against the stand-in store --------------------------------------------------------

// Each row: the product, the store's scripted outcome, what the events and screens hear, and the
// change of coins and keys; every answered transaction is finished with the store.
TEST_F(StoreTest, PurchasesGrantOnceAndReportTheirOutcome)
{
    Skarrow_StoreManager_t* store = StartStore();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(Skarrow_StoreManager_get_ProductsLoaded(store, nullptr));
    EXPECT_TRUE(Skarrow_StoreManager_get_IsReady(nullptr));
    // Clears what the start itself recorded, so the first row sees its own events alone.
    SkarrowTestRecord::Calls().clear();
    struct Row
    {
        const char* id;
        StoreTransactionState outcome;
        int32_t error;
        const char* events;
        int32_t coins;
        int32_t keys;
    };
    // Expected first in every row: the overlay with the store's name is shown when the purchase is
    // asked for, before an outcome is known.
    const std::string overlay = "screens0:App Store;";
    // The number after the bar is the result code: 0 bought, 1 failed, 2 cancelled, 4 unavailable.
    // A bought product brings screens8, while a cancelled or unavailable one brings screens9. The
    // bundle adds both currencies, 4000 coins and 5 keys.
    const Row rows[] = {
        {kCoins1, StoreTransactionState::kPurchased, 0,
         "screens1:null;screens8:null;succeededcom.skarrow.coins.1|0;screens1:null;", 7500, 0},
        {kKeys1, StoreTransactionState::kPurchased, 0,
         "screens1:null;screens8:null;succeededcom.skarrow.keys.1|0;screens1:null;", 0, 25},
        {kCoins2, StoreTransactionState::kFailed, kStoreErrorPaymentCancelled,
         "screens1:null;screens9:null;cancelledcom.skarrow.coins.2|2;screens1:null;", 0, 0},
        {kCoins3, StoreTransactionState::kFailed, kStoreErrorUnknown,
         "screens3:StorePopup;failedcom.skarrow.coins.3|1;screens1:null;", 0, 0},
        {kGone, StoreTransactionState::kPurchased, 0,
         "screens1:null;screens9:null;screens3:StorePopup;unavailablecom.skarrow.gone|4;screens1:null;", 0,
         0},
        {kBundle1, StoreTransactionState::kPurchased, 0,
         "screens1:null;screens8:null;succeededcom.skarrow.bundle.1|0;screens1:null;", 4000, 5},
    };
    for (const Row& row : rows)
    {
        // Amounts add up from row to row, so each row is checked by its difference from here.
        const int32_t coins = Coins(), keys = Keys();
        // An unscripted payment succeeds if the store sells the product. The row for kGone is
        // therefore not scripted: it fails because the store does not have it, not because a
        // payment was told to fail.
        if (row.outcome != StoreTransactionState::kPurchased)
            StorePurchaseStandIn::ScriptPayment(row.id, row.outcome, row.error);
        Buy(store, row.id);
        EXPECT_EQ(Delivered(), overlay + row.events) << row.id;
        EXPECT_EQ(Coins() - coins, row.coins) << row.id;
        EXPECT_EQ(Keys() - keys, row.keys) << row.id;
        // Failed and cancelled transactions must be finished too, or the store would deliver them
        // again at the next start.
        EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty()) << row.id;
    }
    // The failure popup's data.
    Skarrow_StorePopupData_t* popup = Skarrow_StoreManager_get_PendingPopup(store, nullptr);
    // The rows for kCoins3 and kGone each showed a StorePopup; the bundle bought after them has
    // left the pending popup in place.
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Utf8(popup->title), Utf8(Skarrow_Strings_Get(775, nullptr)));
    EXPECT_TRUE(popup->showOkButton);
    // The bundle of kinds 5, 9 and 6 grants no quick starts and no revives.
    EXPECT_EQ(Skarrow_PlayerProfile_GetItemCount(Profile(), 1, nullptr), 3 + 20);
    EXPECT_EQ(Skarrow_PlayerProfile_GetItemCount(Profile(), 3, nullptr), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_GetItemCount(Profile(), 15, nullptr), 0);
    // Counts the three that were granted: the coins, the keys and the bundle, which counts once
    // despite its several contents.
    EXPECT_EQ(Skarrow_PlayerProfile_get_PurchaseCount(Profile(), nullptr), 3);
    // In the order of purchase. kGone is missing because no transaction was ever made for it,
    // while the cancelled and the failed one are listed.
    const std::vector<std::string> finished = {kCoins1, kKeys1, kCoins2, kCoins3, kBundle1};
    EXPECT_EQ(Ids(StorePurchaseStandIn::FinishedTransactions()), finished);

    // A second delivery of a granted transaction grants nothing, raises nothing and is finished.
    const std::string transaction = StorePurchaseStandIn::FinishedTransactions()[0].transactionId;
    // Calls the manager directly with the id of the first finished transaction, as if the store
    // had sent its result again.
    Skarrow_StoreManager_OnPurchaseResult(store, Text(kCoins1), Text(transaction), Text(""), nullptr, 0,
                                          nullptr);
    EXPECT_EQ(Coins(), 7500 + 4000);
    // Just the overlay is hidden. It has to be, even for a repeated result, or a screen waiting
    // behind it would stay covered.
    EXPECT_EQ(Delivered(), "screens1:null;");

    // The profile file holds the grants and the transactions.
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    EXPECT_EQ(Coins(), 11500);
    // 5 keys at the start, 25 from the key pack and 5 from the bundle.
    EXPECT_EQ(Keys(), 5 + 25 + 5);
    EXPECT_TRUE(Skarrow_PlayerProfile_HasKey57(Profile(), Text(transaction), nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_PurchaseCount(Profile(), nullptr), 3);
}

// The screen controller listens to the store's requests: each purchase shows the controller's busy
// overlay with the store's name until its result came, bought or cancelled; a destroyed controller
// no longer listens.
TEST_F(StoreTest, APurchaseShowsAndHidesTheScreenControllersBusyOverlay)
{
    GameObject* root = Make("ScreenController");
    auto* controller = AddScript<Skarrow_ScreenController_t>(root, GameClass("ScreenController"));
    GameObject* overlay = Make("Loading", root);
    auto* label = AddScript<Skarrow_UILabel_t>(Make("LoadingText", overlay), GameClass("UILabel"));
    // Starts hidden, so that a visible overlay later on can come only from the purchase.
    overlay->SetActive(false);
    controller->loadingOverlay = Managed<VexelEngine_GameObject_t>(overlay);
    EXPECT_TRUE(Skarrow_StoreRequests_get_IsAttached(nullptr)) << "the controller listens";
    // The probe is not attached, which leaves the controller as the one listener whose reaction is
    // seen.
    Skarrow_StoreManager_t* store = StartStore(false);
    ASSERT_NE(store, nullptr);
    for (const bool bought : {true, false})
    {
        const char* id = bought ? kCoins1 : kCoins2;
        if (!bought)
            StorePurchaseStandIn::ScriptPayment(id, StoreTransactionState::kFailed, kStoreErrorPaymentCancelled);
        Buy(store, id);
        // Checked before any frame has run: the overlay appears within the call that asks for the
        // purchase, not with the store's answer.
        EXPECT_TRUE(overlay->IsActive()) << id;
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "App Store") << id;
        Delivered();
        EXPECT_FALSE(overlay->IsActive()) << id << ": hidden with the result";
    }
    EXPECT_EQ(Coins(), 7500);
    // Destroyed at once rather than at the end of a frame, so the next line can check that the
    // controller has already let go of the requests.
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(Managed<VexelEngine_Object_t>(root), nullptr);
    EXPECT_FALSE(Skarrow_StoreRequests_get_IsAttached(nullptr)) << "a destroyed controller stops listening";
}

// The double-coins unlock bought twice: the flag and its notice once, the count of permanent
// purchases twice.
TEST_F(StoreTest, TheDoubleCoinsUnlockBoughtTwiceOnlyCountsTheSecondTime)
{
    Skarrow_StoreManager_t* store = StartStore();
    SkarrowTestRecord::Calls().clear();
    Buy(store, kDoubleCoins);
    // The notice screens6 comes before the general success, and it is what the second purchase
    // must not bring again.
    EXPECT_EQ(Delivered(), "screens0:App Store;screens6:DoubleCoins;screens1:null;screens8:null;"
                           "succeededcom.skarrow.doublecoins|0;screens1:null;");
    EXPECT_TRUE(Skarrow_RunProfile_get_DoubleCoins(nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_UnlockPurchaseCount(Profile(), nullptr), 1);
    Buy(store, kDoubleCoins);
    EXPECT_EQ(
        Delivered(),
        "screens0:App Store;screens1:null;screens8:null;succeededcom.skarrow.doublecoins|0;screens1:null;");
    EXPECT_EQ(Skarrow_PlayerProfile_get_UnlockPurchaseCount(Profile(), nullptr), 2);
    EXPECT_EQ(Coins(), 0);
    // The unlock goes into the count of permanent purchases alone; the general purchase count is
    // for packs and bundles such as those of the earlier test.
    EXPECT_EQ(Skarrow_PlayerProfile_get_PurchaseCount(Profile(), nullptr), 0);
}

// A restore brings back the permanent products once, announces each and ends with its message.
TEST_F(StoreTest, ARestoreGrantsPermanentProductsOnce)
{
    Skarrow_StoreManager_t* store = StartStore();
    SkarrowTestRecord::Calls().clear();
    // The restore is answered in this order. The coin pack is there on purpose: it is used up when
    // bought, so a restore reports it but must not pay it out.
    StorePurchaseStandIn::SetRestorable({kDoubleCoins, kCharacter8, kCoins1});
    Skarrow_StoreManager_RestorePurchases(store, nullptr, true, nullptr);
    // The code after the bar is 1 for a restored product, where a bought one has 0. Each product
    // hides nothing yet but brings screens2; the overlay goes with screens1 after the last,
    // followed by message 1212.
    EXPECT_EQ(Delivered(),
              "screens0:App Store;"
              "screens6:DoubleCoins;restoredcom.skarrow.doublecoins;succeededcom.skarrow.doublecoins|1;"
              "screens2:null;"
              "screens6:" +
                  Utf8(Skarrow_Strings_Get(Skarrow_CharacterCatalog_Get(8, nullptr)->nameTextId, nullptr)) +
                  ";restoredcom.skarrow.character.Character8;succeededcom.skarrow.character.Character8|1;"
                  "screens2:null;"
                  "restoredcom.skarrow.coins.1;succeededcom.skarrow.coins.1|1;screens2:null;"
                  "screens1:null;screens7:" +
                  Utf8(Skarrow_Strings_Get(1212, nullptr)) + ";restoreFinished1;");
    EXPECT_TRUE(Skarrow_RunProfile_get_DoubleCoins(nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(Profile(), 8, nullptr));
    // Two for the unlock and the character. The coin pack was reported without being granted and
    // so is not counted.
    EXPECT_EQ(Skarrow_PlayerProfile_get_RestoreCount(Profile(), nullptr), 2);
    EXPECT_EQ(Coins(), 0);
    // Restoring once more delivers the same products, but what the player already has adds nothing
    // to the count.
    Skarrow_StoreManager_RestorePurchases(store, nullptr, false, nullptr);
    Delivered();
    EXPECT_EQ(Skarrow_PlayerProfile_get_RestoreCount(Profile(), nullptr), 2);
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(Profile(), 8, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_RestoreCount(Profile(), nullptr), 2);
}

// A character bought through the character store as a store product is granted once: the store's
// delivery ends the character store's purchase with its listener told once; the profile file keeps
// the character across a restart, and the same transaction delivered again grants nothing more.
TEST_F(StoreTest, ACharacterStoreProductPurchaseIsGrantedOnceAcrossARestart)
{
    Skarrow_StoreManager_t* store = StartStore();
    Skarrow_CharacterStore_t* characters = Skarrow_CharacterStore_get_Instance(nullptr);
    // The handler hangs on this character store object, so it has to be added again to the new one
    // after the restart.
    Skarrow_CharacterStore_add_PurchaseCompleted(characters, SkarrowTests_TournamentProbe_PurchasedHandler(nullptr),
                                                 nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_CharacterStore_BuyWithStoreProduct(characters, 2, 8, nullptr);
    // Stays true until the store's delivery arrives, since the purchase has only been asked for.
    EXPECT_TRUE(Skarrow_CharacterStore_get_IsPurchasing(characters, nullptr));
    const std::string calls = Delivered();
    EXPECT_NE(calls.find("purchased8|0;"), std::string::npos) << calls;
    // The first and the last place found are the same, so the listener was told exactly once.
    EXPECT_EQ(calls.find("purchased8|0;"), calls.rfind("purchased8|0;")) << "once: " << calls;
    EXPECT_FALSE(Skarrow_CharacterStore_get_IsPurchasing(characters, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(Profile(), 8, nullptr));
    // Kept as the figure to compare with after the repeated delivery: a second grant could show in
    // the tokens even though the character is already unlocked.
    const int32_t tokens = Skarrow_PlayerProfile_GetCollectedTokens(Profile(), 8, nullptr);
    ASSERT_EQ(StorePurchaseStandIn::FinishedTransactions().size(), 1u);
    const std::string transaction = StorePurchaseStandIn::FinishedTransactions()[0].transactionId;

    Crash();
    // Crash does not touch the character store, so the old one would live on with its handler if
    // it were not dropped here.
    Skarrow_CharacterStore_Discard(nullptr);
    // Both pointers are fetched again, because the earlier ones belong to objects that were
    // discarded.
    store = StartStore();
    characters = Skarrow_CharacterStore_get_Instance(nullptr);
    Skarrow_CharacterStore_add_PurchaseCompleted(characters, SkarrowTests_TournamentProbe_PurchasedHandler(nullptr),
                                                 nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(Profile(), 8, nullptr)) << "kept by the profile file";
    SkarrowTestRecord::Calls().clear();
    Skarrow_StoreManager_OnPurchaseResult(store, Text(kCharacter8), Text(transaction), Text(""), nullptr, 0, nullptr);
    // The handler writes "purchased" and then the character's number, so not finding the word
    // shows that it was not called.
    EXPECT_EQ(Delivered().find("purchased"), std::string::npos);
    EXPECT_EQ(Skarrow_PlayerProfile_GetCollectedTokens(Profile(), 8, nullptr), tokens);
}

// --- Restarts --------------------------------------------------------------------------------------

// A purchase granted and saved whose finish never reached the store (the store could not take
// payments any more) comes again after a restart: it is finished and not granted twice.
TEST_F(StoreTest, AGrantedButUnfinishedPurchaseIsFinishedAfterARestart)
{
    Skarrow_StoreManager_t* store = StartStore();
    Buy(store, kCoins1);
    // Switched off after the purchase was asked for but before its result is delivered. The grant
    // goes through and is saved, while the finish that follows is not taken, which leaves the
    // transaction in the queue.
    StorePurchaseStandIn::SetCanMakePayments(false);
    RunFrames(2);
    ASSERT_EQ(Coins(), 7500);
    ASSERT_EQ(StorePurchaseStandIn::QueuedTransactions().size(), 1u);
    const std::string transaction = StorePurchaseStandIn::QueuedTransactions()[0].transactionId;

    Crash();
    // Payments are allowed again before the manager starts, so that the finish for the queued
    // transaction is accepted this time.
    StorePurchaseStandIn::SetCanMakePayments(true);
    StartStore();
    RunFrames(2);
    // The transaction id was saved with the coins. The new process recognises the delivery by it,
    // finishes it and leaves the amount at 7500 instead of 15000.
    EXPECT_EQ(Coins(), 7500);
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());
    ASSERT_EQ(StorePurchaseStandIn::FinishedTransactions().size(), 1u);
    EXPECT_EQ(StorePurchaseStandIn::FinishedTransactions()[0].transactionId, transaction);
    EXPECT_EQ(SkarrowTestRecord::Calls().find("succeeded"), std::string::npos) << SkarrowTestRecord::Calls();
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    EXPECT_EQ(Coins(), 7500);
}

// An alternative pack whose regular pack has no setting key is not granted: the purchase is logged,
// stays unfinished and unrecorded, and is granted once when it comes again with the key back.
TEST_F(StoreTest, AnAlternativePackWithoutASettingKeyStaysUnfinished)
{
    auto* statics = Skarrow_ProductCatalogue_Statics(GameClass("ProductCatalogue"));
    // The real key is kept to be put back later, because the catalogue's statics outlast both
    // Crash and TearDown.
    QorvString* key = TextMapOps::Get(statics->settingKeyByPack, Text(kCoins1));
    // An empty key stands for a missing one; the entry itself remains in the map.
    TextMapOps::Set(statics->settingKeyByPack, Text(kCoins1), Text(""));
    Skarrow_StoreManager_t* store = StartStore();
    SkarrowTestRecord::Calls().clear();
    Buy(store, kCoins1Offer);
    // The overlay is shown and hidden and screens9 is sent, as after a cancel, but no event names
    // the product: neither a success nor a failure is told.
    EXPECT_EQ(Delivered(), "screens0:App Store;screens1:null;screens9:null;screens1:null;");
    EXPECT_EQ(Coins(), 0);
    ASSERT_EQ(Ids(StorePurchaseStandIn::QueuedTransactions()), std::vector<std::string>{kCoins1Offer});
    const std::string transaction = StorePurchaseStandIn::QueuedTransactions()[0].transactionId;
    // This is what allows the later grant. Had the id been recorded, the next delivery would be
    // taken for a repeat and the player would get nothing.
    EXPECT_FALSE(Skarrow_PlayerProfile_HasKey57(Profile(), Text(transaction), nullptr));
    EXPECT_TRUE(
        m_Log.Contains("StoreManager: no setting key for the alternative pack com.skarrow.coins.1.offer"));
    EXPECT_TRUE(m_Log.Contains("its transaction stays unfinished: com.skarrow.coins.1.offer " + transaction));

    Crash();
    // Put back before StartStore, since the store delivers the queued transaction during the start
    // and the grant then looks for the key.
    TextMapOps::Set(statics->settingKeyByPack, Text(kCoins1), key);
    StartStore();
    RunFrames(2);
    // The alternative pack pays the same 7500 coins as its regular pack here.
    EXPECT_EQ(Coins(), 7500);
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());
    EXPECT_EQ(Ids(StorePurchaseStandIn::FinishedTransactions()), std::vector<std::string>{kCoins1Offer});
}

// A product the store sells but no grant rule of the catalogue knows is a failed grant: logged,
// not told to the game as a success, nothing granted or recorded, and its transaction stays with
// the store, which delivers it again.
TEST_F(StoreTest, ABoughtProductWithoutAGrantRuleIsNotFinishedAsASuccess)
{
    constexpr const char* kNoRule = "com.skarrow.ruleless";
    // Replaces the list from SetUp. The store has to sell the product, or the purchase would end
    // as unavailable and never reach the search for a grant rule.
    StorePurchaseStandIn::SetProducts({{kNoRule, 199, "$", "Title of a product without rule", "A product"},
                                       {kCoins1, 299, "$", "Title of the coins", "A product"}});
    Skarrow_StoreManager_t* store = StartStore();
    SkarrowTestRecord::Calls().clear();
    Buy(store, kNoRule);
    const std::string events = Delivered();
    EXPECT_EQ(events, "screens0:App Store;screens1:null;screens9:null;screens1:null;");
    EXPECT_EQ(events.find("succeeded"), std::string::npos);
    EXPECT_EQ(Coins(), 0);
    // The 5 keys every new profile starts with, so nothing was added.
    EXPECT_EQ(Keys(), 5);
    EXPECT_EQ(Skarrow_PlayerProfile_get_PurchaseCount(Profile(), nullptr), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_get_UnlockPurchaseCount(Profile(), nullptr), 0);
    EXPECT_TRUE(StorePurchaseStandIn::FinishedTransactions().empty());
    ASSERT_EQ(Ids(StorePurchaseStandIn::QueuedTransactions()), std::vector<std::string>{kNoRule});
    const std::string transaction = StorePurchaseStandIn::QueuedTransactions()[0].transactionId;
    // Left unrecorded so that a later delivery is not refused as a repeat.
    EXPECT_FALSE(Skarrow_PlayerProfile_HasKey57(Profile(), Text(transaction), nullptr));
    EXPECT_TRUE(m_Log.Contains("StoreManager: no grant rule for the bought product com.skarrow.ruleless"));
    EXPECT_TRUE(m_Log.Contains("its transaction stays unfinished: com.skarrow.ruleless " + transaction));
    // The store's other products are still granted and finished.
    Buy(store, kCoins1);
    EXPECT_NE(Delivered().find("succeededcom.skarrow.coins.1|0"), std::string::npos);
    EXPECT_EQ(Coins(), 7500);
    // The product without a rule does not appear: finishing one transaction must not finish
    // another that is still waiting.
    EXPECT_EQ(Ids(StorePurchaseStandIn::FinishedTransactions()), std::vector<std::string>{kCoins1});
}

// A bought result without a transaction id names no transaction: each such purchase is granted and
// finished, none is taken for one granted before, and nothing is recorded under an empty id; a
// transaction with an id is still granted once.
TEST_F(StoreTest, PurchasesWithoutATransactionIdAreEachGranted)
{
    Skarrow_StoreManager_t* store = StartStore();
    SkarrowTestRecord::Calls().clear();
    // Two empty ids and a null one come first, then one real id twice. The nameless ones must not
    // be matched with each other, and of the last two the second is a repeat.
    QorvString* const ids[] = {Text(""), Text(""), nullptr, Text("transaction-a"), Text("transaction-a")};
    // Running totals: four grants of 7500 make 30000, and the fifth call adds nothing.
    const int32_t coinsAfter[] = {7500, 15000, 22500, 30000, 30000};
    for (size_t at = 0; at < std::size(ids); ++at)
    {
        SCOPED_TRACE(at);
        Skarrow_StoreManager_OnPurchaseResult(store, Text(kCoins1), ids[at], Text(""), nullptr, 0, nullptr);
        const std::string events = Delivered();
        // Only the last call, at index 4, goes without a success event.
        EXPECT_EQ(events.find("succeeded") != std::string::npos, at != 4) << events;
        EXPECT_EQ(Coins(), coinsAfter[at]);
    }
    // A recorded empty id would make the next purchase without an id look like a repeat, and its
    // buyer would lose it.
    EXPECT_FALSE(Skarrow_PlayerProfile_HasKey57(Profile(), Text(""), nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_HasKey57(Profile(), Text("transaction-a"), nullptr));
    EXPECT_TRUE(m_Log.Contains("StoreManager: a bought product came without a transaction id"));
}

// --- The not-enough-currency popup ---------------------------------------------------------------

TEST_F(StoreTest, NotEnoughCurrencyOffersTheSmallestSuitablePack)
{
    Skarrow_StoreManager_t* store = StartStore();
    struct Row
    {
        int32_t needed;
        int32_t kind;
        bool loaded;
        const char* pack;
        int32_t text;
        const char* values[3];
    };
    // The first value is what the player lacks: with 5 keys, needing 6 lacks 1 and needing 7 lacks
    // 2. A lack of exactly 1 has a text of its own, 767 for coins and 769 for keys. 50000 coins
    // skip the pack of 45000 and get the one of 180000. Without loaded products there is no pack
    // to name, so the text has a single value.
    const Row rows[] = {
        {1, 5, true, kCoins1, 767, {"1", "7500", "$1.99"}},
        {2, 5, true, kCoins1, 768, {"2", "7500", "$1.99"}},
        {50000, 5, true, kCoins3, 768, {"50000", "180000", "$3.99"}},
        {1, 5, false, "", 771, {"1"}},
        {7, 6, false, "", 774, {"2"}},
        {6, 6, true, kKeys1, 769, {"1", "25", "$6.99"}},
    };
    for (const Row& row : rows)
    {
        // Set by hand to have both cases with one started store.
        store->productsLoaded = row.loaded;
        Skarrow_StoreManager_ShowNotEnoughCurrency(store, Text("shop"), row.needed, row.kind, nullptr);
        EXPECT_EQ(Utf8(store->suggestedProductId), row.pack) << row.needed;
        Skarrow_StorePopupData_t* popup = Skarrow_StoreManager_get_PendingPopup(store, nullptr);
        ASSERT_NE(popup, nullptr);
        std::string expected = Utf8(Skarrow_Strings_Get(row.text, nullptr));
        // Rows with one value leave the rest null, which ends the loop; their texts have no marker
        // to fill for them.
        for (int i = 0; i < 3 && row.values[i] != nullptr; ++i)
        {
            const std::string marker = "{" + std::to_string(i) + "}";
            expected.replace(expected.find(marker), marker.size(), row.values[i]);
        }
        EXPECT_EQ(Utf8(popup->text), expected) << row.needed;
        EXPECT_EQ(Utf8(popup->title), Utf8(Skarrow_Strings_Get(row.kind == 5 ? 777 : 778, nullptr)));
        EXPECT_EQ(popup->showBuyButton, row.loaded);
        EXPECT_EQ(popup->isCoins, row.kind == 5);
    }
}

// Among packs big enough a later one replaces the choice only when it is smaller: on a tie the
// earlier pack stays.
TEST_F(StoreTest, NotEnoughCurrencyKeepsTheEarlierPackOnATie)
{
    Skarrow_StoreManager_t* store = StartStore();
    // Now the first two packs are both 7500 and both cover 100, so the earlier one must stay. With
    // 5000 below, the second is smaller and still big enough, so it takes over.
    Product(kCoins2)->amount = 7500;
    Skarrow_StoreManager_ShowNotEnoughCurrency(store, Text("shop"), 100, 5, nullptr);
    EXPECT_EQ(Utf8(store->suggestedProductId), kCoins1);
    Product(kCoins2)->amount = 5000;
    Skarrow_StoreManager_ShowNotEnoughCurrency(store, Text("shop"), 100, 5, nullptr);
    EXPECT_EQ(Utf8(store->suggestedProductId), kCoins2);
    // Back to the catalogue's own amount, since the catalogue is not made anew for the next test.
    Product(kCoins2)->amount = 45000;
    // A kind that is neither coins nor keys is logged and shows nothing.
    store->pendingPopup = nullptr;
    Skarrow_StoreManager_ShowNotEnoughCurrency(store, Text("shop"), 100, 7, nullptr);
    EXPECT_EQ(Skarrow_StoreManager_get_PendingPopup(store, nullptr), nullptr);
    EXPECT_TRUE(m_Log.Contains("StoreManager: no currency of kind 7"));
}

// --- The manager -------------------------------------------------------------------------------------

TEST_F(StoreTest, ASecondManagerDestroysItselfAndARefreshWaitsForItsAnswer)
{
    // Held back before the start, so that the request the manager makes while starting is still
    // open when the test looks at it.
    StorePurchaseStandIn::HoldProductAnswers(true);
    Skarrow_StoreManager_t* store = StartStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(CountGameObjectsNamed("StoreManager"), 1);
    QorvObject* second = NewObjectWith("Second store", GameClass("StoreManager"));
    // The managed object still exists, but its engine object is gone: the second manager destroyed
    // itself while it was being created.
    EXPECT_EQ(Native(second), nullptr);
    EXPECT_EQ(Skarrow_StoreManager_get_Instance(nullptr), store);
    EXPECT_EQ(Skarrow_PurchaseService_get_State(Skarrow_PurchaseService_get_Instance(nullptr), nullptr), 2);

    Skarrow_StoreManager_RefreshProducts(store, nullptr);
    // One answer, not two: the refresh found the first request still open and did not send
    // another.
    EXPECT_EQ(StorePurchaseStandIn::DeliverHeldAnswers(), 1u);
    RunFrames(2);
    EXPECT_TRUE(Skarrow_StoreManager_get_ProductsLoaded(store, nullptr));
    EXPECT_FALSE(store->productsRequested);
    // With the answer in, the open request is cleared, so this refresh does ask the store again.
    Skarrow_StoreManager_RefreshProducts(store, nullptr);
    EXPECT_EQ(StorePurchaseStandIn::DeliverHeldAnswers(), 1u);
}

// Under the override table every pack setting answers from it and the offer ends a day from now;
// -5 for the double-coins unlock offers it while its second product has a price.
TEST_F(StoreTest, TheOverrideTableDrivesTheOffers)
{
    Skarrow_StoreManager_t* store = StartStore();
    Flags()->useSettingOverrides = false;
    EXPECT_FALSE(Skarrow_StoreManager_IsDoubleCoinsOfferAvailable(nullptr));
    Flags()->useSettingOverrides = true;
    const double now = double(std::time(nullptr));
    // Both sides read the time of day at slightly different moments, hence the margin of 5 seconds
    // around one day, 86400 seconds.
    EXPECT_NEAR(Skarrow_StoreManager_GetOfferEndTime(nullptr), now + 86400.0, 5.0);
    EXPECT_TRUE(Skarrow_StoreManager_IsOfferActive(nullptr));
    EXPECT_TRUE(Skarrow_StoreManager_IsDoubleCoinsOfferAvailable(nullptr));
    EXPECT_TRUE(Skarrow_StoreManager_IsAnyPackOfferActive(nullptr));
    ProductMap* shop = Skarrow_StoreManager_GetShopPacks(nullptr);
    std::vector<std::string> ids;
    ProductMapOps::ForEach(shop, [&](QorvString* id, Skarrow_StoreProduct_t*) { ids.push_back(Utf8(id)); });
    // Five coin packs and four key packs, each replaced by its alternative.
    ASSERT_EQ(ids.size(), 9u);
    EXPECT_EQ(ids[0], kCoins1Offer);
    Skarrow_StoreProduct_t* boosted = ProductMapOps::Get(shop, Text(kCoins1Offer));
    // This offer pays 2500 coins on top and is marked with variant 2. An alternative without extra
    // coins keeps the regular amount and variant 1, as the third pack shows.
    EXPECT_EQ(boosted->amount, 7500 + 2500);
    EXPECT_EQ(boosted->variant, 2);
    Skarrow_StoreProduct_t* plain = ProductMapOps::Get(shop, Text("com.skarrow.coins.3.offer"));
    EXPECT_EQ(plain->amount, 180000);
    EXPECT_EQ(plain->variant, 1);
    Product(kDoubleCoinsOffer)->hasPriceText = false;
    EXPECT_FALSE(Skarrow_StoreManager_IsDoubleCoinsOfferAvailable(nullptr));
    // The price is given back first, so that the refusal after the next line can come only from
    // the player already having the unlock.
    Product(kDoubleCoinsOffer)->hasPriceText = true;
    Skarrow_RunProfile_set_DoubleCoins(true, nullptr);
    EXPECT_FALSE(Skarrow_StoreManager_IsDoubleCoinsOfferAvailable(nullptr));
    Flags()->useSettingOverrides = false;
    (void)store;
}

// Start is called by hand. The host was given no sound here, so null is what it passes on and what
// the manager holds afterwards.
TEST_F(StoreTest, TheSoundHostHandsItsSoundToTheManager)
{
    Skarrow_StoreManager_t* store = StartStore();
    auto* host =
        reinterpret_cast<Skarrow_StoreSoundHost_t*>(NewObjectWith("Sound host", GameClass("StoreSoundHost")));
    ASSERT_NE(host, nullptr);
    Skarrow_StoreSoundHost_Start(host, nullptr);
    EXPECT_EQ(store->purchaseSound, nullptr);
}
// --- A touch script against a shop stand-in screen ----------------------------------------------

class StoreTouchScript : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The real clock is put back before the reading below, so that the new starting value is
        // not worked out from a clock of an earlier script.
        TimeManager::SetClock(nullptr);
        // The difference between the platform's clock and the engine's running time, plus ten
        // seconds. With 250 on the platform's clock and 40 seconds of running time this gives 220.
        g_Clock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&Clock);
        // Drops touches left from before, since a finger still held down would mix with the
        // script's own.
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    }
    void TearDown() override
    {
        ResetTouchInputState();
        // Until this line the engine reads g_Clock, which nobody advances outside Play; later
        // tests would find time standing still.
        TimeManager::SetClock(nullptr);
        StoreTest::TearDown();
    }
    // A 100 x 40 button at x on the screen's middle row (touched at 512 + x, 384).
    static void Button(GameObject* screen, const char* name, float x, const char* productId, int32_t action)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        // The parent is set first and the local values are kept, so the position and scale that
        // follow are measured from the screen.
        SetParent(*go->GetTransform(), screen->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, 0.0f, 0.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
        auto* button = AddScript<SkarrowTests_ShopButton_t>(go, TestClass("ShopButton"));
        // The restore button has no product, and its tap is recorded as "tapnull".
        button->productId = productId != nullptr ? Text(productId) : nullptr;
        // 0 buys the button's product, 1 asks for a restore.
        button->action = action;
    }
    // Each tick delivers its events (touches in screen pixels), then runs one frame.
    static void Play(const char* script, uint64_t ticks)
    {
        std::vector<ShellEvent> events;
        // A script that does not parse ends Play alone; the calling test goes on and fails at its
        // own checks as well.
        ASSERT_TRUE(ParseShellEvents(script, events));
        TouchScriptFeed feed(events);
        // The count must reach beyond the last event, to leave frames for the store's answer: a
        // script whose last touch ends at tick 18 is played for 24 ticks.
        for (uint64_t tick = 0; tick < ticks; ++tick)
        {
            // Time moves before the touches are fed, so the frame that handles them already sees
            // the new time. 24 ticks make 1.2 seconds.
            g_Clock += 0.05;
            feed.Feed(tick);
            RunFrames(1);
        }
    }
};

// Taps on the shop's buttons buy coins, cancel a key pack, fail a big pack and restore the
// double-coins unlock; a purchase the store holds back is delivered after a restart, granted once
// and finished. The profile file and the store's finished list show each outcome.
TEST_F(StoreTouchScript, TapsBuyCancelFailRestoreAndARestartDeliversTheHeldPurchase)
{
    GameObject* shop = Make("ShopScreen");
    // At -300 from the middle the button is touched at 212, which is the x of the first tap in the
    // script; the others follow at 362, 512, 662 and 812.
    Button(shop, "Buy Coins", -300.0f, kCoins1, 0);
    Button(shop, "Buy Keys", -150.0f, kKeys1, 0);
    Button(shop, "Buy Big", 0.0f, kCoins3, 0);
    Button(shop, "Buy Mid", 150.0f, kCoins2, 0);
    Button(shop, "Restore", 300.0f, nullptr, 1);
    AddEventCamera();
    StartStore();
    SkarrowTestRecord::Calls().clear();
    // The coin pack kCoins1 is not scripted and is therefore bought.
    StorePurchaseStandIn::ScriptPayment(kKeys1, StoreTransactionState::kFailed, kStoreErrorPaymentCancelled);
    StorePurchaseStandIn::ScriptPayment(kCoins3, StoreTransactionState::kFailed, kStoreErrorUnknown);
    StorePurchaseStandIn::SetRestorable({kDoubleCoins});
    Play("# buy, cancel, fail, restore\n"
         "2 touch began 1 212 384\n3 touch ended 1 212 384\n"
         "7 touch began 2 362 384\n8 touch ended 2 362 384\n"
         "12 touch began 3 512 384\n13 touch ended 3 512 384\n"
         "17 touch began 4 812 384\n18 touch ended 4 812 384\n",
         24);
    const std::string calls = SkarrowTestRecord::Calls();
    EXPECT_NE(calls.find("tapcom.skarrow.coins.1;screens0:App Store;"), std::string::npos) << calls;
    EXPECT_NE(calls.find("succeededcom.skarrow.coins.1|0;"), std::string::npos) << calls;
    EXPECT_NE(calls.find("tapcom.skarrow.keys.1;screens0:App "
                         "Store;screens1:null;screens9:null;cancelledcom.skarrow.keys.1|2;"),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("screens3:StorePopup;failedcom.skarrow.coins.3|1;"), std::string::npos) << calls;
    EXPECT_NE(calls.find("tapnull;screens0:App Store;screens6:DoubleCoins;restoredcom.skarrow.doublecoins;"),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("restoreFinished1;"), std::string::npos) << calls;
    // In the order of the taps, with the cancelled, the failed and the restored one included.
    const std::vector<std::string> finished = {kCoins1, kKeys1, kCoins3, kDoubleCoins};
    EXPECT_EQ(Ids(StorePurchaseStandIn::FinishedTransactions()), finished);

    // The store holds the next payment back; the game stops before it is delivered.
    StorePurchaseStandIn::ScriptPayment(kCoins2, StoreTransactionState::kDeferred);
    SkarrowTestRecord::Calls().clear();
    // Ticks count from 0 again in each Play. The tap at 662 hits the "Buy Mid" button at +150.
    Play("# buy a held pack\n2 touch began 5 662 384\n3 touch ended 5 662 384\n", 8);
    // The overlay is up and no result has come: a deferred payment is neither a success nor a
    // failure yet.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "tapcom.skarrow.coins.2;screens0:App Store;");
    ASSERT_EQ(StorePurchaseStandIn::QueuedTransactions().size(), 1u);
    const std::string held = StorePurchaseStandIn::QueuedTransactions()[0].transactionId;
    Crash();
    StartStore();
    // The start alone must not pay out a transaction the store is still holding.
    EXPECT_EQ(Coins(), 7500);
    ASSERT_TRUE(StorePurchaseStandIn::ResolveDeferred(held, StoreTransactionState::kPurchased));
    RunFrames(2);
    // The list begins without the overlay's screens0, because nobody tapped in this process. It is
    // also the whole record since Crash emptied it, so the start added nothing.
    EXPECT_EQ(SkarrowTestRecord::Calls(),
              "screens1:null;screens8:null;succeededcom.skarrow.coins.2|0;screens1:null;");
    EXPECT_TRUE(StorePurchaseStandIn::QueuedTransactions().empty());
    EXPECT_EQ(StorePurchaseStandIn::FinishedTransactions().back().transactionId, held);

    // The profile file after all of it.
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    // The first pack and the one delivered after the restart, 52500 together; the failed pack
    // added nothing.
    EXPECT_EQ(Coins(), 7500 + 45000);
    EXPECT_EQ(Keys(), 5);
    EXPECT_TRUE(Skarrow_RunProfile_get_DoubleCoins(nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_HasKey57(Profile(), Text(held), nullptr));
    // Two coin packs. The restored unlock is counted as a restore and not as a purchase.
    EXPECT_EQ(Skarrow_PlayerProfile_get_PurchaseCount(Profile(), nullptr), 2);
    EXPECT_EQ(Skarrow_PlayerProfile_get_RestoreCount(Profile(), nullptr), 1);
}
// --- The store retry panel ---------------------------------------------------------------------------

// A controller with a loading overlay (a label under it) for the retry panel to show.
class StoreRetry : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Built after the base SetUp, which removes all listeners of the store's requests and
        // would detach a controller made earlier.
        GameObject* root = Make("ScreenController");
        m_Controller = AddScript<Skarrow_ScreenController_t>(root, GameClass("ScreenController"));
        GameObject* overlay = Make("Loading", root);
        m_OverlayLabel = AddScript<Skarrow_UILabel_t>(Make("LoadingText", overlay), GameClass("UILabel"));
        overlay->SetActive(false);
        m_Controller->loadingOverlay = Managed<VexelEngine_GameObject_t>(overlay);
    }
    void TearDown() override
    {
        // The panel keeps its handler and the manager it waits for in static fields. They are
        // cleared before the manager is discarded, so that no later test finds a handler tied to
        // it.
        auto* statics = Skarrow_StoreRetryPanel_Statics(GameClass("StoreRetryPanel"));
        statics->answeredHandler = nullptr;
        statics->answeringManager = nullptr;
        StoreTest::TearDown();
    }
    bool OverlayShown() { return Skarrow_ScreenController_get_IsLoadingOverlayShown(m_Controller, nullptr); }
    static std::string LabelText(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }

    Skarrow_ScreenController_t* m_Controller = nullptr;
    Skarrow_UILabel_t* m_OverlayLabel = nullptr;
};

// The retry asks the store once more for the catalogue's products under the loading overlay with
// the platform's store text; the store's answer takes the overlay away, and a later product
// update finds no retry handler left.
TEST_F(StoreRetry, TheRetryAsksTheStoreAgainUnderTheOverlayUntilItAnswers)
{
    struct Case
    {
        int32_t platform;
        const char* text;
    };
    StorePurchaseStandIn::HoldProductAnswers(true);
    Skarrow_StoreManager_t* store = StartStore();
    ASSERT_NE(store, nullptr);
    // The request made by the start is answered first; otherwise it would be counted among the
    // answers to the retry.
    EXPECT_EQ(StorePurchaseStandIn::DeliverHeldAnswers(), 1u) << "the start's own request";
    RunFrames(2);
    for (const Case& c : {Case{8, "App Store"}, Case{11, "Google Play"}, Case{20, "Windows Store"}})
    {
        SCOPED_TRACE(c.platform);
        SetRuntimePlatformForTests(c.platform);
        Skarrow_StoreRetryPanel_RetryStore(nullptr);
        EXPECT_TRUE(OverlayShown());
        EXPECT_EQ(LabelText(m_OverlayLabel), c.text);
        // Frames without an answer: the overlay must not go away by time alone.
        RunFrames(2);
        EXPECT_TRUE(OverlayShown()) << "before the answer";
        EXPECT_EQ(StorePurchaseStandIn::DeliverHeldAnswers(), 1u) << "one request";
        RunFrames(2);
        EXPECT_FALSE(OverlayShown()) << "the answer hides it";
        // The handler removes itself with the answer. If it stayed, it would hide overlays that
        // other parts of the game show.
        EXPECT_EQ(Skarrow_StoreRetryPanel_Statics(GameClass("StoreRetryPanel"))->answeredHandler, nullptr);
    }
    SetRuntimePlatformForTests(8);
    // A second retry before the answer leaves one handler: one answer hides the overlay for good.
    Skarrow_StoreRetryPanel_RetryStore(nullptr);
    Skarrow_StoreRetryPanel_RetryStore(nullptr);
    // Unlike a refresh by the manager, each retry sends its own request, so two answers are
    // waiting although one handler is left.
    EXPECT_EQ(StorePurchaseStandIn::DeliverHeldAnswers(), 2u);
    RunFrames(2);
    EXPECT_FALSE(OverlayShown());
    // Shown by someone else, with no retry pending, to see that a product update leaves it alone.
    Skarrow_ScreenController_ShowLoadingOverlay(m_Controller, Text("Loading the shop"), nullptr);
    Skarrow_StoreManager_RefreshProducts(store, nullptr);
    EXPECT_EQ(StorePurchaseStandIn::DeliverHeldAnswers(), 1u);
    RunFrames(2);
    EXPECT_TRUE(OverlayShown()) << "an overlay the retry did not show stays";
}

// With the store not ready nothing is asked and no overlay shows (no answer would hide it).
TEST_F(StoreRetry, AStoreNotReadyIsNotAskedAndShowsNoOverlay)
{
    // StartStore is not called, so there is no store that could be ready. Holding the answers
    // makes a wrongly sent request visible as a count above 0.
    StorePurchaseStandIn::HoldProductAnswers(true);
    Skarrow_StoreRetryPanel_RetryStore(nullptr);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(StorePurchaseStandIn::DeliverHeldAnswers(), 0u);
}

// The panel's texts are 963 and 964.
TEST_F(StoreRetry, ThePanelShowsItsTitleAndMessage)
{
    GameObject* go = Make("RetryPanel");
    auto* panel = AddScript<Skarrow_StoreRetryPanel_t>(go, GameClass("StoreRetryPanel"));
    panel->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", go), GameClass("UILabel"));
    panel->messageLabel = AddScript<Skarrow_UILabel_t>(Make("Message", go), GameClass("UILabel"));
    Skarrow_StoreRetryPanel_SetTexts(panel, nullptr);
    EXPECT_EQ(LabelText(panel->titleLabel), Utf8(Skarrow_Strings_Get(963, nullptr)));
    EXPECT_EQ(LabelText(panel->messageLabel), Utf8(Skarrow_Strings_Get(964, nullptr)));
    // Called last, when both labels are in place; the test expects nothing from it beyond running
    // through.
    Skarrow_StoreRetryPanel_OnShown(panel, nullptr);
}
} // namespace StoreTesting
