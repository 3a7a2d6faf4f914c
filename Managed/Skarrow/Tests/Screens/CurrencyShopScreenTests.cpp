// The currency shop screen (Managed/Skarrow/Screens/Store/CurrencyShopScreen.decl) under a screen
// controller, built in code over the store's shop packs and a table of earn entries: the rows and
// their order, the age gate and the video platforms, the first entries of kinds 8 and 10 and never
// kind 9; the rebuild on the next frame after a social log-in, a notice change or a mark in the
// first country group; a pack bought from its row through the stand-in store, granted once.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/EarnEntryFixtures.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/StorePurchaseBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/CurrencyShopScreen.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/EarnEntries.h"
#include "Skarrow/EarnEntry.h"
#include "Skarrow/EarnEntryRow.h"
#include "Skarrow/FirstCountryGroup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MessageBubble.h"
#include "Skarrow/NoticeBubble.h"
#include "Skarrow/NoticeEntry.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeTable.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseService.h"
#include "Skarrow/SectionHeader.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"

namespace CurrencyShopTesting
{
using Screen = Skarrow_CurrencyShopScreen_t;
using ProductMap = System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t;
using ProductMapOps = qorv::corlib::DictionaryOps<ProductMap, QorvString*, Skarrow_StoreProduct_t*>;

class CurrencyShopTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "CurrencyShop",
            "The currency shop's tests.\n[117] Coins and keys\n[118] Earn for free\n[283] {0} keys\n"
            "[284] {0} coins\n[501] Video\n[502] Watch for {0}\n[503] Friends\n[504] Play with friends\n"
            "[505] Connect\n[506] Connect for {0}\n[507] Task\n[508] Do it for {0}\n[509] Tap it for {0}\n");
        SetRuntimePlatformForTests(11);
        ForgetState();
        Skarrow_NoticeManager_Create(nullptr);
        GameObject* bar = Make("CurrencyBar");
        AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
        GetResourceManager().AddResource("ui/shared/currencybar", PPtr<Object>(bar));
        Step(0.02, 4);
        Switch(SkarrowScreenTexts::kMainScreenName);
        Step(0.02);
    }
    void TearDown() override
    {
        ForgetState();
        Skarrow_SocialLoginNotifier_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        SetRuntimePlatformForTests(-1);
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    static void ForgetState()
    {
        Skarrow_EarnEntries_Reset(nullptr);
        Skarrow_CurrencyShopScreen_ResetStatics(nullptr);
        Skarrow_NoticeManager_Reset(nullptr);
        Skarrow_FirstCountryGroup_Reset(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = false;
        SetAgeGate(false);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
    }
    static void SetAgeGate(bool restricted) { SkarrowEarnFixtures::SetAgeGate(&GameClass, restricted); }
    static void SetEntries(std::initializer_list<int32_t> kinds) { SkarrowEarnFixtures::SetEntries(&GameClass, kinds); }
    GameObject* RowPrefab(const char* name, GameObject* prefabs, bool entry)
    {
        GameObject* go = Make(name, prefabs);
        AddScript<Skarrow_UIWidget_t>(go, GameClass("UIWidget"));
        if (entry)
        {
            auto* row = AddScript<Skarrow_EarnEntryRow_t>(go, GameClass("EarnEntryRow"));
            row->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", go), GameClass("UILabel"));
            row->descriptionLabel = AddScript<Skarrow_UILabel_t>(Make("Description", go), GameClass("UILabel"));
            row->extraBehaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(
                AddScript<Skarrow_UIWidget_t>(Make("Extra", go), GameClass("UIWidget")));
        }
        return go;
    }
    // The screen with its prefabs and its table; set up.
    Screen* MakeScreen(bool earnSection = true)
    {
        GameObject* prefabs = Make("Prefabs", m_Root);
        prefabs->SetActive(false);
        GameObject* go = Make("CurrencyShopScreen", m_Root);
        go->SetActive(false);
        auto* screen = AddScript<Screen>(go, GameClass("CurrencyShopScreen"));
        GameObject* header = RowPrefab("HeaderRow", prefabs, false);
        auto* section = AddScript<Skarrow_SectionHeader_t>(header, GameClass("SectionHeader"));
        section->label = AddScript<Skarrow_UILabel_t>(Make("Label", header), GameClass("UILabel"));
        section->marker = Managed<VexelEngine_Transform_t>(Make("Marker", header)->GetTransform());
        screen->headerPrefab = Managed<VexelEngine_GameObject_t>(header);
        GameObject* pack = RowPrefab("PackRow", prefabs, false);
        auto* bubble = reinterpret_cast<Skarrow_MessageBubble_t*>(
            AddScript<Skarrow_NoticeBubble_t>(pack, GameClass("NoticeBubble")));
        bubble->tagLabel = AddScript<Skarrow_UILabel_t>(Make("Tag", pack), GameClass("UILabel"));
        bubble->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", pack), GameClass("UILabel"));
        bubble->bodyLabel = AddScript<Skarrow_UILabel_t>(Make("Body", pack), GameClass("UILabel"));
        screen->packRowPrefab = Managed<VexelEngine_GameObject_t>(pack);
        screen->moreRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("MoreRow", prefabs, false));
        screen->videoRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("VideoRow", prefabs, true));
        screen->socialRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("SocialRow", prefabs, true));
        screen->entryRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("EntryRow", prefabs, true));
        GameObject* view = Make("View", go);
        screen->rowTable = AddScript<Skarrow_UITable_t>(Make("Table", view), GameClass("UITable"));
        screen->rowTable->sorting = decltype(screen->rowTable->sorting)(1);
        screen->rowTable->hideInactive = true;
        screen->rowDepth = 7;
        screen->showEarnSection = earnSection;
        go->SetActive(true);
        qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Setup_Slot);
        return screen;
    }
    static void Show(Screen* screen) { qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot); }
    // The active rows of the table in order: "h:<header text>", "pack:<product id>", "more" or the
    // earn entry's kind; each row checked for its name order, depth and collider.
    // The active children of the table (the rows of the last rebuild) in order.
    static std::vector<VexelEngine_Transform_t*> ActiveRows(Screen* screen)
    {
        std::vector<VexelEngine_Transform_t*> rows;
        VexelEngine_Transform_t* table = SkarrowUI::TransformOf(screen->rowTable);
        for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(table, nullptr); ++i)
        {
            VexelEngine_Transform_t* row = VexelEngine_Transform_GetChild_Wrapper(table, i, nullptr);
            if (VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(row), nullptr))
                rows.push_back(row);
        }
        return rows;
    }
    static std::string Rows(Screen* screen)
    {
        std::string out;
        std::string lastName;
        for (VexelEngine_Transform_t* row : ActiveRows(screen))
        {
            const std::string name =
                Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(row), nullptr));
            EXPECT_LT(lastName, name);
            lastName = name;
            if (auto* widget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(row, GameClass("UIWidget")))
            {
                EXPECT_EQ(Skarrow_UIWidget_get_depth(widget, nullptr), 7) << name;
            }
            std::string part;
            if (auto* header = SkarrowUI::ComponentOf<Skarrow_SectionHeader_t>(row, GameClass("SectionHeader")))
                part = "h:" + LabelText(header->label);
            else if (auto* bubble = SkarrowUI::ComponentOf<Skarrow_NoticeBubble_t>(row, GameClass("NoticeBubble")))
                part = "pack:" + Utf8(bubble->entry->key);
            else if (auto* entry = SkarrowUI::ComponentOf<Skarrow_EarnEntryRow_t>(row, GameClass("EarnEntryRow")))
                part = std::to_string(Skarrow_EarnEntries_Get(entry->index, nullptr)->kind);
            else
                part = "more";
            out += (out.empty() ? "" : ",") + part;
        }
        return out;
    }
    // The rows the store's shop packs give, in the packs' order.
    static std::string PackRows()
    {
        std::string out;
        ProductMapOps::ForEach(Skarrow_StoreManager_GetShopPacks(nullptr),
                               [&](QorvString* id, Skarrow_StoreProduct_t*) { out += ",pack:" + Utf8(id); });
        return out;
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
};

// The header, every shop pack in the store's order and the row after them; below them the earn
// header, the first video and social entries and the other entries in table order, never the
// sign-in coins. Each pack's bubble shows its amount in the plain variant.
TEST_F(CurrencyShopTest, TheListHasThePacksThenTheFirstVideoAndSocialEntriesAndNoSignIn)
{
    SetEntries({3, 8, 9, 10, 8, 10, 5});
    Screen* screen = MakeScreen();
    Show(screen);
    const std::string packs = PackRows();
    ASSERT_FALSE(packs.empty());
    EXPECT_EQ(Rows(screen), "h:Coins and keys" + packs + ",more,h:Earn for free,8,10,3,5");
    EXPECT_EQ(screen->rowCount, 1 + int32_t(std::count(packs.begin(), packs.end(), ',')) + 1 + 5);
    // The first pack's bubble: its notice record holds the pack, its caption the amount.
    auto* bubble = SkarrowUI::ComponentOf<Skarrow_NoticeBubble_t>(ActiveRows(screen)[1], GameClass("NoticeBubble"));
    ASSERT_NE(bubble, nullptr);
    Skarrow_NoticeEntry_t* record = Skarrow_NoticeTable_Find(bubble->entry->key, nullptr);
    ASSERT_EQ(record, bubble->entry);
    EXPECT_EQ(record->kind, 1);
    EXPECT_EQ(LabelText(reinterpret_cast<Skarrow_MessageBubble_t*>(bubble)->titleLabel),
              std::to_string(record->count) + (record->type == 6 ? " keys" : " coins"));
    // Without the earn section, or with no entry available, only the packs' part is listed.
    Screen* packsOnly = MakeScreen(false);
    EXPECT_EQ(Rows(packsOnly), "h:Coins and keys" + packs + ",more");
    SetEntries({});
    Skarrow_CurrencyShopScreen_Rebuild(screen, nullptr);
    EXPECT_EQ(Rows(screen), "h:Coins and keys" + packs + ",more");
}

// Under the age gate the earn section keeps at most its header and the video row, and only where
// rewarded videos play; an entry whose platform test fails uses no row number.
TEST_F(CurrencyShopTest, TheAgeGateAndTheVideoPlatformsLimitTheEarnSection)
{
    SetEntries({8, 10, 3});
    const std::string packs = PackRows();
    struct Case
    {
        const char* what;
        int32_t platform;
        bool restricted, videoSwitch;
        const char* earn;
    } cases[] = {
        {"the gate on a platform without videos", 1, true, false, ""},
        {"the gate on Android", 11, true, false, ",h:Earn for free,8"},
        {"the gate on the iPhone", 8, true, false, ",h:Earn for free,8"},
        {"the gate under the video switch", 1, true, true, ",h:Earn for free,8"},
        {"no gate on a platform without videos", 1, false, false, ",h:Earn for free,10,3"},
        {"no gate on Android", 11, false, false, ",h:Earn for free,8,10,3"},
    };
    Screen* screen = MakeScreen();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetRuntimePlatformForTests(c.platform);
        SetAgeGate(c.restricted);
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = c.videoSwitch;
        Skarrow_CurrencyShopScreen_Rebuild(screen, nullptr);
        EXPECT_EQ(Rows(screen), "h:Coins and keys" + packs + ",more" + c.earn);
    }
}

// A social log-in result, a change of the notices and a mark while in the first country group
// each rebuild the list on the next frame, once; a mark outside the first group does nothing.
TEST_F(CurrencyShopTest, ALogInResultANoticeChangeAndAFirstGroupMarkRebuildOnTheNextUpdate)
{
    SetEntries({10});
    Screen* screen = MakeScreen();
    Show(screen);
    Step(0.02);
    auto* statics = Skarrow_CurrencyShopScreen_Statics(GameClass("CurrencyShopScreen"));
    const auto expectOneRebuild = [&](const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(statics->rebuildPending);
        const int32_t before = screen->rebuilds;
        Step(0.02);
        EXPECT_EQ(screen->rebuilds, before + 1);
        EXPECT_FALSE(statics->rebuildPending);
        Step(0.02);
        EXPECT_EQ(screen->rebuilds, before + 1);
    };
    Skarrow_CurrencyShopScreen_OnSocialLoginResult(false, nullptr);
    expectOneRebuild("a failed log-in");
    EXPECT_FALSE(Skarrow_CurrencyShopScreen_get_IsSocialLoginPending(nullptr));
    Skarrow_NoticeManager_RaiseChanged(Skarrow_NoticeManager_get_Instance(nullptr), nullptr);
    expectOneRebuild("a change of the notices");

    Skarrow_CurrencyShopScreen_MarkRebuildIfFirstGroup(nullptr);
    EXPECT_FALSE(statics->rebuildPending) << "outside the first group at the last rebuild";
    Skarrow_FirstCountryGroup_Statics(GameClass("FirstCountryGroup"))->inFirstGroup = true;
    Skarrow_CurrencyShopScreen_Rebuild(screen, nullptr);
    EXPECT_TRUE(statics->firstGroupAtRebuild);
    Skarrow_CurrencyShopScreen_MarkRebuildIfFirstGroup(nullptr);
    expectOneRebuild("a mark in the first group");

    // A hidden screen no longer hears the notices.
    GameObjectOf(reinterpret_cast<QorvObject*>(screen))->SetActive(false);
    Skarrow_NoticeManager_RaiseChanged(Skarrow_NoticeManager_get_Instance(nullptr), nullptr);
    EXPECT_FALSE(statics->rebuildPending);
}

// Tapping a pack's bubble opens its notice and buys the pack through the store: the stand-in store
// delivers it, the coins are granted once, and a second delivery of the same transaction grants
// nothing.
TEST_F(CurrencyShopTest, APackTappedIsBoughtThroughTheStoreAndGrantedOnce)
{
    SetRuntimePlatformForTests(8);
    StorePurchaseStandIn::Reset();
    bridge::SetMessageSink(nullptr);
    Skarrow_StoreManager_Discard(nullptr);
    Skarrow_PurchaseService_Discard(nullptr);
    const char* const pack = "com.skarrow.coins.1";
    StorePurchaseStandIn::SetProducts({{pack, 199, "$", "Coins 1", "A pack"}});
    Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr);
    ASSERT_NE(store, nullptr);
    Step(0.02, 2);
    ASSERT_TRUE(Skarrow_StoreManager_get_ProductsLoaded(store, nullptr));

    Screen* screen = MakeScreen(false);
    Show(screen);
    Skarrow_NoticeBubble_t* bubble = nullptr;
    for (VexelEngine_Transform_t* row : ActiveRows(screen))
        if (auto* found = SkarrowUI::ComponentOf<Skarrow_NoticeBubble_t>(row, GameClass("NoticeBubble"));
            found != nullptr && Utf8(found->entry->key) == pack)
            bubble = found;
    ASSERT_NE(bubble, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t coins = Skarrow_PlayerProfile_get_Coins(profile, nullptr);
    const int32_t amount = bubble->entry->count;
    ASSERT_GT(amount, 0);
    Skarrow_NoticeBubble_OnClick(bubble, nullptr);
    Step(0.02, 3);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), coins + amount);
    ASSERT_EQ(StorePurchaseStandIn::FinishedTransactions().size(), 1u);
    const std::string transaction = StorePurchaseStandIn::FinishedTransactions()[0].transactionId;
    Skarrow_StoreManager_OnPurchaseResult(store, Text(pack), Text(transaction.c_str()), Text(""), nullptr, 0, nullptr);
    Step(0.02, 2);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), coins + amount);
    // A notice that is no pack buys nothing.
    auto* other = qorv::codegen::New<Skarrow_NoticeEntry_t>(GameClass("NoticeEntry"));
    Skarrow_NoticeEntry_ctor_String_Int32_Int32(other, Text("event"), 7, 1, nullptr);
    Skarrow_NoticeTable_Add(other, nullptr);
    Skarrow_NoticeManager_OpenEntry(Skarrow_NoticeManager_get_Instance(nullptr), Text("event"), nullptr);
    Step(0.02, 2);
    EXPECT_EQ(StorePurchaseStandIn::FinishedTransactions().size(), 1u);

    Skarrow_StoreManager_Discard(nullptr);
    Skarrow_PurchaseService_Discard(nullptr);
    StorePurchaseStandIn::Reset();
}
} // namespace CurrencyShopTesting
