// The board selection screen's parts (Managed/Skarrow/Screens/Menus/BoardScreenParts.decl) in the
// running engine: the screen built in code (BoardSelectScreenScene.h) with a details panel that
// carries the board shop's purchase panel and an upgrade panel with toggles and price labels; the
// centred board bought for coins (or refused for too few), its state line, the upgrade prices and a
// tap on a toggle.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/BoardSelectScreenScene.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Skarrow/BoardDetailsPanel.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardPurchasePanel.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardSelectScreen.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradePanel.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/BoardUpgradeToggle.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"

namespace BoardScreenPartsTesting
{
using UpgradeOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t, Skarrow_BoardUpgrade_t*>;
using BoardMapOps = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t,
                                                int32_t, Skarrow_BoardItem_t*>;

// A board the carousel lists that a new profile does not own, sold for coins, with two upgrades.
constexpr int32_t kBoard = 3;

// The player profile is shared and outlives a test, so the fixture notes the selected board and
// the coins in SetUp and puts them back in TearDown. A test sets its coins, calls Open, then works
// on the live screen through Details() and m_Toggles.
class BoardScreenParts : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        // Clears the shared instances of the screen state, the UI manager and the presenter, and
        // the upgrade selection, so that a test starts without what an earlier one left.
        SkarrowBoardScreenScene::ForgetSharedState();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // Both values are read before the ownership check below: googletest still runs TearDown
        // after a fatal failure in SetUp, and TearDown writes them back.
        m_SelectedBoard = Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr);
        m_Coins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
        // The tests start from a board that is not owned; otherwise the button would not offer a
        // purchase and the state line would read differently.
        ASSERT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, kBoard, nullptr));
        AddCurrencyBarPrefab();
    }
    void TearDown() override
    {
        // The screen is null when the test stopped before Open had built it. The hide comes before
        // ForgetSharedState, while the shared instances are still set.
        if (m_Scene.screen != nullptr && SkarrowUI::Alive(m_Scene.screen))
            Skarrow_BoardSelectScreen_Hide(m_Scene.screen, nullptr);
        if (m_Profile != nullptr)
        {
            // SetUp made sure that the board was not owned, so revoking it restores the profile
            // whether or not the test bought it.
            Skarrow_PlayerProfile_RevokeBoard(m_Profile, kBoard, nullptr);
            Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, m_SelectedBoard, nullptr);
            Skarrow_PlayerProfile_set_Coins(m_Profile, m_Coins, nullptr);
        }
        SkarrowBoardScreenScene::ForgetSharedState();
        ControllerScene::TearDown();
    }

    static Skarrow_UILabel_t* NewLabel(const char* name, GameObject* parent)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), 120, 20, nullptr);
        return label;
    }

    // Builds the screen centred on the board, with the details prefab and upgrade panel of the
    // game's screen, and runs frames until the carousel has settled.
    void Open(int32_t board)
    {
        // The carousel starts on the player's selected board, so this must be set before the
        // screen is shown.
        Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, board, nullptr);
        SkarrowBoardScreenScene::Builder builder;
        builder.make = [](const char* name, GameObject* parent) { return Make(name, parent); };
        builder.add = [](GameObject* go, const char* klass) -> void* { return AddScript<QorvObject>(go, GameClass(klass)); };
        // Build runs this hook last, after it has given the screen its own details prefab and
        // upgrade panel, so the hook can replace the first and extend the second. m_Scene is
        // assigned only once Build returns, so the hook has to work on s.
        builder.dressScreen = [this](SkarrowBoardScreenScene::Scene& s) {
            // The prefabs' parent is inactive, so this object and its children stay inactive as a
            // template.
            GameObject* details = Make("Details", s.prefabs);
            auto* panel = AddScript<Skarrow_BoardDetailsPanel_t>(details, GameClass("BoardDetailsPanel"));
            panel->stateLabel = NewLabel("State", details);
            GameObject* buy = Make("Buy", details);
            auto* purchase = AddScript<Skarrow_BoardPurchasePanel_t>(buy, GameClass("BoardPurchasePanel"));
            purchase->actionLabel = NewLabel("Action", buy);
            purchase->priceLabel = NewLabel("Price", buy);
            panel->purchase = purchase;
            // Replaces the bare details prefab from Build. The screen shows a copy of it, so tests
            // must read the labels through Details(); the ones made here belong to the template.
            s.screen->detailsPanelPrefab = SkarrowBoardScreenScene::M(details);
            Skarrow_BoardUpgradePanel_t* upgrades = s.screen->upgradePanel;
            // The upgrade panel is the live one on the screen, not a template, so the toggles made
            // under it are the ones the test taps.
            GameObject* host = GameObjectOf(reinterpret_cast<QorvObject*>(upgrades));
            const char* names[2] = {"First", "Second"};
            // Slots count from 1 while the arrays count from 0: slot 2 takes names[1], "Second",
            // and is kept in m_Toggles[1].
            for (int32_t slot = 1; slot <= 2; ++slot)
            {
                GameObject* toggle = Make(names[slot - 1], host);
                auto* face = AddScript<Skarrow_UIWidget_t>(toggle, GameClass("UISprite"));
                auto* tap = AddScript<Skarrow_BoardUpgradeToggle_t>(toggle, GameClass("BoardUpgradeToggle"));
                // The toggle's tap needs both its panel and its slot to tell the panel which
                // upgrade was chosen.
                tap->panel = upgrades;
                tap->slot = slot;
                m_Toggles[slot - 1] = tap;
                (slot == 1 ? upgrades->firstToggle : upgrades->secondToggle) = face;
                (slot == 1 ? upgrades->firstLabel : upgrades->secondLabel) = NewLabel("Name", toggle);
                (slot == 1 ? upgrades->firstPriceLabel : upgrades->secondPriceLabel) = NewLabel("Price", toggle);
            }
        };
        m_Scene = SkarrowBoardScreenScene::Build(builder, nullptr);
        // One frame lets the new objects start before the screen is set up.
        Frames(0.1);
        Skarrow_BoardSelectScreen_Setup(m_Scene.screen, nullptr);
        Skarrow_BoardSelectScreen_Show(m_Scene.screen, nullptr);
        // Four frames of 0.1 seconds give the carousel 0.4 seconds to settle on the board, which
        // the next check confirms.
        Frames(0.1, 4);
        ASSERT_EQ(Skarrow_BoardScreenState_get_currentBoard(Skarrow_BoardScreenState_get_Instance(nullptr), nullptr), board);
        ASSERT_NE(Details(), nullptr);
        ASSERT_NE(Details()->purchase, nullptr) << "the copy keeps its purchase panel";
    }
    // Runs the end-of-frame calls after each step, since Step alone does not make them.
    static void Frames(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Step(seconds);
            RunEndOfFrameCalls(false);
        }
    }
    // Valid only after Open: before that m_Scene.screen is null.
    Skarrow_BoardDetailsPanel_t* Details() const { return m_Scene.screen->detailsPanel; }
    // Reads the price from the item catalogue, so the expected texts and coins follow its data. A
    // board that the catalogue does not list leaves item null and gives -1.
    static int32_t Price(int32_t board)
    {
        Skarrow_BoardItem_t* item = nullptr;
        BoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(GameClass("ItemCatalogue"))->Boards, board, &item);
        return item != nullptr ? item->price : -1;
    }

    SkarrowBoardScreenScene::Scene m_Scene;
    Skarrow_BoardUpgradeToggle_t* m_Toggles[2] = {nullptr, nullptr};
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_SelectedBoard = 0;
    int32_t m_Coins = 0;
};

TEST_F(BoardScreenParts, TheBuyButtonBuysTheCentredBoardForCoinsAndSelectsIt)
{
    const int32_t price = Price(kBoard);
    ASSERT_GT(price, 0);
    // Leaves a known rest: with a price of 2000 the player starts with 2500 and must end with
    // exactly 500.
    Skarrow_PlayerProfile_set_Coins(m_Profile, price + 500, nullptr);
    Open(kBoard);
    Skarrow_BoardPurchasePanel_t* purchase = Details()->purchase;
    EXPECT_EQ(LabelText(Details()->stateLabel), "Not owned: " + std::to_string(price) + " coins");
    EXPECT_EQ(purchase->state, 0);
    EXPECT_EQ(LabelText(purchase->actionLabel), "Buy");
    EXPECT_EQ(LabelText(purchase->priceLabel), std::to_string(price));

    // No frame runs between the click and the checks, so the purchase, the state line and the
    // button must all be up to date when OnClick returns.
    Skarrow_BoardPurchasePanel_OnClick(purchase, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, kBoard, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 500);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr), kBoard);
    EXPECT_EQ(LabelText(Details()->stateLabel), "Selected");
    EXPECT_EQ(purchase->state, 1) << "the owned board's button selects it";
    EXPECT_FALSE(purchase->busy);

    // A second click selects the board again and takes no more coins.
    Skarrow_BoardPurchasePanel_OnClick(purchase, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 500);
    EXPECT_EQ(LabelText(Details()->stateLabel), "Selected");
}

TEST_F(BoardScreenParts, TooFewCoinsBuyNothingAndLeaveTheButtonReady)
{
    const int32_t price = Price(kBoard);
    // One coin short is the closest case that must still be refused.
    Skarrow_PlayerProfile_set_Coins(m_Profile, price - 1, nullptr);
    Open(kBoard);
    Skarrow_BoardPurchasePanel_t* purchase = Details()->purchase;
    Skarrow_BoardPurchasePanel_OnClick(purchase, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, kBoard, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), price - 1);
    EXPECT_EQ(LabelText(Details()->stateLabel), "Not owned: " + std::to_string(price) + " coins");
    EXPECT_EQ(purchase->state, 0);
    EXPECT_FALSE(purchase->busy) << "a failed purchase lets the player try again";
}

TEST_F(BoardScreenParts, TheUpgradeTogglesShowNamesAndPricesAndTellTheirSlot)
{
    Open(kBoard);
    Skarrow_BoardUpgradePanel_t* panel = m_Scene.screen->upgradePanel;
    auto* upgrades = Skarrow_BoardUpgradeTable_TryGetUpgrades(kBoard, nullptr);
    ASSERT_NE(upgrades, nullptr);
    // The loop below reads the upgrades at 0 and 1.
    ASSERT_GE(UpgradeOps::Count(upgrades), 2);
    Skarrow_UILabel_t* prices[2] = {panel->firstPriceLabel, panel->secondPriceLabel};
    for (int32_t i = 0; i < 2; ++i)
    {
        Skarrow_BoardUpgrade_t* upgrade = UpgradeOps::Get(upgrades, i);
        // Price kind 5 is shown in keys and the other kinds in coins: a price of 40 reads "40
        // keys" or "40 coins".
        const std::string unit = upgrade->priceKind == 5 ? " keys" : " coins";
        EXPECT_EQ(LabelText(prices[i]), std::to_string(upgrade->price) + unit) << "slot " << i + 1;
    }
    // A tap on the second toggle selects slot 2: the details show the upgrade of a board not owned.
    ASSERT_NE(m_Toggles[1], nullptr);
    // Calls the toggle's handler directly, without a touch. The slot set in Open must reach the
    // shared state, the details panel and the upgrade panel before the call returns.
    Skarrow_BoardUpgradeToggle_OnClick(m_Toggles[1], nullptr);
    EXPECT_EQ(Skarrow_BoardScreenState_get_selectedUpgradeSlot(Skarrow_BoardScreenState_get_Instance(nullptr), nullptr), 2);
    EXPECT_EQ(Details()->slot, 2);
    EXPECT_EQ(LabelText(Details()->stateLabel), "Buy the board first");
    EXPECT_TRUE(panel->secondOn);
}
} // namespace BoardScreenPartsTesting
