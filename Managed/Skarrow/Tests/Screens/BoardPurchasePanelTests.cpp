// The board shop's purchase panel and its offer badge (Managed/Skarrow/Screens/Store/BoardPurchasePanel.decl)
// in the running engine: a panel built in code over the game's board catalogue, the board shop's
// context board set by hand and the player's ownership changed per case.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardPurchasePanel.h"
#include "Skarrow/BoardPurchaseView.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "mscorlib/TimeSpan.h"

namespace BoardPurchasePanelTesting
{
using OwnedBoardOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Boolean_t, int32_t,
                                bool>;
using UpgradeListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t, Skarrow_BoardUpgrade_t*>;

// Boards of the catalogue: 0 needs no unlock, 3 costs coins and has two upgrades, 6 is free for
// coins, 14 is sold in the store (kind 6), 19 is won through offers (kind 3).
constexpr int32_t kStarter = 0;
// The state test expects this board's catalogue price to read 45000.
constexpr int32_t kCoinBoard = 3;
// Also serves as the selected board in the state test, where the shown board must not be the
// selected one.
constexpr int32_t kFreeBoard = 6;
constexpr int32_t kStoreBoard = 14;
constexpr int32_t kOfferBoard = 19;
// A TimeSpan counts in ticks of 100 nanoseconds.
constexpr int64_t kTicksPerSecond = 10000000;

// Narrows each UTF-16 unit to one char, which is enough for the plain ASCII texts compared here. A
// null string gives an empty one, so a label without text compares equal to "".
std::string Utf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}

// Builds the span by setting its ticks directly, so negative input stays negative: -5 becomes
// -50000000 ticks, which the formatting test uses for a time already past.
System_TimeSpan_t Seconds(int64_t seconds)
{
    System_TimeSpan_t span{};
    span._ticks = seconds * kTicksPerSecond;
    return span;
}

// Fixture for one panel at a time. The usual order is Own and the selection, then Look, NewPanel
// and Init; after a later change a test calls Refresh or OnClick on the same panel. Tests write to
// the shared profile, the screen state, the purchase handler and even the catalogue's prices, so
// TearDown has to undo all of these.
class BoardPurchasePanelTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // Remembered before any test can change the selection.
        m_SelectedBoard = Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr);
        Skarrow_BoardScreenState_Statics(GameClass("BoardScreenState"))->instance = nullptr;
        Skarrow_BoardUpgradeSelection_Discard(nullptr);
        // A pending purchase or remembered view from an earlier test would otherwise be seen by
        // the click test.
        Skarrow_PurchaseHandler_Discard(nullptr);
        for (int32_t board : {kCoinBoard, kFreeBoard, kStoreBoard, kOfferBoard})
            Own(board, false);
    }
    void TearDown() override
    {
        for (int32_t board : {kCoinBoard, kFreeBoard, kStoreBoard, kOfferBoard})
            Own(board, false);
        // The upgrade entries belong to the game's table and outlive the test. Without this, an
        // upgrade made free here would stay free for later tests.
        for (auto& [entry, price] : m_Prices)
            entry->price = price;
        Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, m_SelectedBoard, nullptr);
        Skarrow_BoardScreenState_Statics(GameClass("BoardScreenState"))->instance = nullptr;
        Skarrow_BoardUpgradeSelection_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        // Released after the profile has been put back and before the base tears down, the reverse
        // of SetUp.
        m_Files.reset();
        SkarrowUIScreenTest::TearDown();
    }
    // Locking removes the entry from the key50 dictionary directly, and a null dictionary already
    // means that there is nothing to remove.
    void Own(int32_t board, bool owned)
    {
        if (owned)
            Skarrow_PlayerProfile_UnlockBoard(m_Profile, board, nullptr);
        else if (m_Profile->key50 != nullptr)
            OwnedBoardOps::Remove(m_Profile->key50, board);
    }
    // Sets the board that Init and Refresh pick up, so it has to run before them. RefreshOffer and
    // IsFree take the board as an argument and do not need it.
    static void Look(int32_t board)
    {
        Skarrow_BoardScreenState_set_currentBoard(Skarrow_BoardScreenState_get_Instance(nullptr), board,
                                                  nullptr);
    }
    static Skarrow_UILabel_t* Label(GameObject* parent, const char* name)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    // Tells whether the component's game object is switched on by its own flag, whatever its
    // parents' state. The Alive check comes first so that a missing component reads as not active
    // and is never asked for its object.
    static bool Active(void* component)
    {
        return SkarrowUI::Alive(component) &&
               VexelEngine_GameObject_get_activeSelf_Wrapper(
                   VexelEngine_Component_get_gameObject_Wrapper(
                       reinterpret_cast<VexelEngine_Component_t*>(component), nullptr),
                   nullptr);
    }
    // Reads the component's own switch, not that of its game object. The badge tests use this one,
    // the timer tests use Active.
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(
            reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
    static std::string TextOf(Skarrow_UILabel_t* label)
    {
        return Utf8(Skarrow_UILabel_get_text(label, nullptr));
    }
    // A panel with every label, the five state objects, the icons and the badge, before its set-up.
    Skarrow_BoardPurchasePanel_t* NewPanel()
    {
        // The references are filled in by hand and Init is left to the caller, since the offer
        // test works on a panel that was never initialised.
        GameObject* root = MakeWithPanel("PurchasePanel");
        auto* panel = AddScript<Skarrow_BoardPurchasePanel_t>(root, GameClass("BoardPurchasePanel"));
        panel->actionLabel = Label(root, "Action");
        panel->activeLabel = Label(root, "Active");
        panel->eventActionLabel = Label(root, "EventAction");
        panel->productLabel = Label(root, "Product");
        panel->priceLabel = Label(root, "Price");
        panel->secondPriceLabel = Label(root, "SecondPrice");
        panel->timerLabel = Label(root, "Timer");
        panel->boardNameLabel = Label(root, "BoardName");
        panel->offerLine1Label = Label(root, "OfferLine1");
        panel->offerLine2Label = Label(root, "OfferLine2");
        // A label component stands in the widget field; the tests read nothing but its enabled
        // flag.
        panel->offerBadge = reinterpret_cast<Skarrow_UIWidget_t*>(Label(root, "OfferBadge"));
        panel->eventBadge = reinterpret_cast<Skarrow_UIWidget_t*>(Label(root, "EventBadge"));
        panel->coinIcon = Managed<VexelEngine_GameObject_t>(Make("CoinIcon", root));
        panel->keyIcon = Managed<VexelEngine_GameObject_t>(Make("KeyIcon", root));
        panel->progressObject = Managed<VexelEngine_GameObject_t>(Make("Progress", root));
        panel->upgradeInfoObject = Managed<VexelEngine_GameObject_t>(Make("UpgradeInfo", root));
        // The managed array has one slot for each panel state from 0 to 4. Its size must match
        // m_States and the loop in ShownState.
        QorvArray* states =
            qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 5);
        for (int32_t i = 0; i < 5; ++i)
        {
            const std::string name = "State" + std::to_string(i);
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(states, i) =
                Managed<VexelEngine_GameObject_t>(Make(name.c_str(), root));
            // The same object is kept in the fixture, so ShownState can check what is visible
            // without relying on the panel's state field.
            m_States[i] = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(states, i);
        }
        panel->stateObjects = states;
        return panel;
    }
    // The state object shown: -1 for none or several.
    int32_t ShownState() const
    {
        // The first active object sets the index and a further one turns it into -2, which no
        // later object can change back. With states 1 and 3 active, shown goes from -1 to 1 to -2
        // and the result is -1. Using -2 and not -1 for several keeps a third active object from
        // passing as the only one.
        int32_t shown = -1;
        for (int32_t i = 0; i < 5; ++i)
            if (VexelEngine_GameObject_get_activeSelf_Wrapper(m_States[i], nullptr))
                shown = shown == -1 ? i : -2;
        return shown < 0 ? -1 : shown;
    }
    // The index counts from 0 in the board's upgrade list, while the panel's shown upgrade counts
    // from 1 and uses 0 for the board itself. The board must have an upgrade list with an entry at
    // that index.
    Skarrow_BoardUpgrade_t* Upgrade(int32_t board, int32_t index)
    {
        return UpgradeListOps::Get(Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr), index);
    }
    // Makes the upgrade free (price 0) until the end of the test.
    void MakeFree(Skarrow_BoardUpgrade_t* entry)
    {
        // The old price is recorded before it is overwritten, for TearDown to restore. Call it
        // once per entry in a test, because a second call would record 0 as the price to go back
        // to.
        m_Prices.emplace_back(entry, entry->price);
        entry->price = 0;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_SelectedBoard = 0;
    VexelEngine_GameObject_t* m_States[5] = {};
    // Changed upgrade entries with the price each had before the test.
    std::vector<std::pair<Skarrow_BoardUpgrade_t*, int32_t>> m_Prices;
    std::unique_ptr<ProfileFilesScope> m_Files;
};

// The board's price kind and ownership choose the state; kinds 0 and 3 go through the owned look,
// kind 6 is offered in the store even without an event.
TEST_F(BoardPurchasePanelTest, PriceKindAndOwnershipChooseTheState)
{
    // State 1 covers several looks, so the action text is needed to tell them apart: the offer
    // board gives state 1 both ways, with an empty text while not owned and "Select" once owned.
    // The store board goes from state 3 to 1 when owned, and the coin board from 0 to 1.
    const struct
    {
        int32_t board;
        bool owned;
        int32_t state;
        bool buttonOn;
        const char* action;
    } cases[] = {
        {kStarter, false, 1, true, "Select"},   {kOfferBoard, false, 1, false, ""},
        {kOfferBoard, true, 1, true, "Select"}, {kStoreBoard, false, 3, true, "Select"},
        {kStoreBoard, true, 1, true, "Select"}, {kCoinBoard, false, 0, true, "Select"},
        {kCoinBoard, true, 1, true, "Select"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "board " << c.board << (c.owned ? " owned" : " not owned"));
        Own(c.board, c.owned);
        // Selects a board other than the shown one, as the selected board's action would read
        // "Selected" where the rows expect "Select".
        Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, kFreeBoard == c.board ? kStarter : kFreeBoard,
                                                nullptr);
        Look(c.board);
        Skarrow_BoardPurchasePanel_t* panel = NewPanel();
        // Init reads the ownership, the selection and the current board set above, so it comes
        // after all of them.
        Skarrow_BoardPurchasePanel_Init(panel, 0, nullptr);
        EXPECT_EQ(panel->board, c.board);
        EXPECT_EQ(panel->state, c.state);
        // Checks the visible object as well as the field: the state object with that number must
        // be on and the other four off.
        EXPECT_EQ(ShownState(), c.state);
        EXPECT_EQ(TextOf(panel->actionLabel), c.action);
        // State 0 is the coin purchase look, so the price is shown with the coin icon and the key
        // icon is hidden.
        if (c.state == 0)
        {
            EXPECT_EQ(TextOf(panel->priceLabel), "45000");
            EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(panel->coinIcon, nullptr));
            EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(panel->keyIcon, nullptr));
        }
        if (c.state == 3)
        {
            EXPECT_TRUE(Active(panel->timerLabel)) << "the store offer shows its time left";
        }
        // Locks the board again so that the next row does not inherit its ownership.
        Own(c.board, false);
    }
}

// The selected board shows the selected look; an owned upgrade that is off is selectable, one that
// is on is the active upgrade, and a click on the active upgrade switches it off.
TEST_F(BoardPurchasePanelTest, SelectedBoardAndOwnedUpgradesShowTheirLooks)
{
    Own(kCoinBoard, true);
    Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, kCoinBoard, nullptr);
    Look(kCoinBoard);
    Skarrow_BoardPurchasePanel_t* panel = NewPanel();
    Skarrow_BoardPurchasePanel_Init(panel, 0, nullptr);
    EXPECT_EQ(panel->state, 1);
    EXPECT_EQ(TextOf(panel->actionLabel), "Selected");

    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr);
    // The id comes from the table, because the state store is addressed by upgrade id and not by
    // the position in the list.
    const int32_t upgrade = Upgrade(kCoinBoard, 0)->upgradeId;
    Skarrow_ItemStateStore_SetOwned(states, kCoinBoard, upgrade, nullptr);
    // Switched off explicitly, so the starting point is owned but off, whatever SetOwned leaves
    // behind.
    Skarrow_ItemStateStore_SetActive(states, kCoinBoard, upgrade, false, nullptr);
    // Shown upgrade 1 is list entry 0, the one just marked as owned. Writing the field changes
    // nothing on screen by itself, hence the Refresh.
    panel->shownUpgrade = 1;
    Skarrow_BoardPurchasePanel_Refresh(panel, nullptr);
    EXPECT_EQ(panel->state, 1);
    Skarrow_BoardPurchasePanel_OnClick(panel, nullptr);
    EXPECT_TRUE(Skarrow_ItemStateStore_IsActive(states, kCoinBoard, upgrade, nullptr))
        << "selecting switches it on";
    // No Refresh is called after the click, so the panel has to move to state 4 as part of
    // OnClick. The second click below must bring it back to 1 in the same way.
    EXPECT_EQ(panel->state, 4);
    EXPECT_EQ(TextOf(panel->activeLabel), "Active");
    Skarrow_BoardPurchasePanel_OnClick(panel, nullptr);
    EXPECT_FALSE(Skarrow_ItemStateStore_IsActive(states, kCoinBoard, upgrade, nullptr));
    EXPECT_EQ(panel->state, 1);
    Skarrow_ItemStateStore_Load(states, qorv::codegen::NewString(""), nullptr);
}

TEST_F(BoardPurchasePanelTest, FormatTimeLeftWritesHoursOrDaysAndNeverANegativeTime)
{
    // An event timer folds days into the hours: 2 * 86400 + 3600 seconds is 49 hours, so
    // "49:00:00". The other form splits the days off: 86400 + 2 * 3600 + 3 * 60 + 4 seconds gives
    // "1 day 02:03:04", with "days" from two up as the three-day row shows. Both forms stop at
    // zero for negative spans.
    const struct
    {
        bool eventTimer;
        int64_t seconds;
        const char* text;
    } cases[] = {
        {true, 3 * 3600 + 4 * 60 + 5, "03:04:05"},
        {true, 2 * 86400 + 3600, "49:00:00"},
        {false, 3 * 3600 + 4 * 60 + 5, "03:04:05"},
        {false, 86400 + 2 * 3600 + 3 * 60 + 4, "1 day 02:03:04"},
        {false, 3 * 86400 + 59, "3 days 00:00:59"},
        {false, -5, "00:00:00"},
        {true, -86400, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(Skarrow_BoardPurchasePanel_FormatTimeLeft(c.eventTimer, Seconds(c.seconds), nullptr)),
                  c.text)
            << c.seconds;
}

// The store board's sale ended long ago: its time left shows zero, and the label is written once
// per whole second, not every frame.
TEST_F(BoardPurchasePanelTest, TheTimerShowsZeroForAPastEndAndIsWrittenOncePerSecond)
{
    Look(kStoreBoard);
    Skarrow_BoardPurchasePanel_t* panel = NewPanel();
    Skarrow_BoardPurchasePanel_Init(panel, 0, nullptr);
    // A fatal check, since the timer checks below mean nothing unless the panel is in the store
    // state.
    ASSERT_EQ(panel->state, 3);
    ASSERT_TRUE(Active(panel->timerLabel));
    Skarrow_BoardPurchasePanel_Update(panel, nullptr);
    EXPECT_EQ(TextOf(panel->timerLabel), "00:00:00");
    EXPECT_EQ(panel->lastShownSeconds, 0);
    // A marker text: if the next Update wrote the label again, "kept" would be replaced by the
    // time. The seconds left stay at zero because the end is past, so the two Update calls cannot
    // straddle a change of second.
    Skarrow_UILabel_set_text(panel->timerLabel, qorv::codegen::NewString("kept"), nullptr);
    Skarrow_BoardPurchasePanel_Update(panel, nullptr);
    EXPECT_EQ(TextOf(panel->timerLabel), "kept") << "the same second is not written again";
}

// The first click starts the purchase through the handler with the panel waiting; a second click
// while it runs starts nothing but still raises Clicked; the failure callback ends the waiting.
TEST_F(BoardPurchasePanelTest, ASecondClickDuringAPurchaseStartsNothing)
{
    Look(kStoreBoard);
    Skarrow_BoardPurchasePanel_t* panel = NewPanel();
    Skarrow_BoardPurchasePanel_Init(panel, 0, nullptr);
    ASSERT_EQ(panel->state, 3);
    Skarrow_PurchaseHandler_t* handler = Skarrow_PurchaseHandler_get_Instance(nullptr);
    Skarrow_BoardPurchasePanel_OnClick(panel, nullptr);
    // The waiting flag is what makes the second click start nothing; it stays set until a callback
    // ends it.
    EXPECT_TRUE(panel->busy);
    EXPECT_EQ(Skarrow_PurchaseHandler_get_RememberedBoardView(handler, nullptr),
              reinterpret_cast<Skarrow_BoardPurchaseView_t*>(panel));
    // Wipes the handler's traces of the first click but leaves the panel waiting. If the second
    // click did start a purchase, a pending action or a remembered view would show up again and
    // fail the checks below.
    Skarrow_PurchaseHandler_ClearPendingAction(handler, nullptr);
    handler->boardView = nullptr;
    Skarrow_BoardPurchasePanel_OnClick(panel, nullptr);
    EXPECT_FALSE(Skarrow_PurchaseHandler_get_HasPendingAction(handler, nullptr)) << "no second purchase";
    EXPECT_EQ(Skarrow_PurchaseHandler_get_RememberedBoardView(handler, nullptr), nullptr);
    // The callback is called directly, so the end of the waiting does not depend on a real store
    // answer.
    Skarrow_BoardPurchasePanel_OnPurchaseFailed(panel, nullptr);
    EXPECT_FALSE(panel->busy);

    // A coin board the player cannot afford: the handler refuses at once and the panel stops waiting.
    Look(kCoinBoard);
    // The same panel is reused: Refresh takes up the new current board and the state goes from 3
    // to 0.
    Skarrow_BoardPurchasePanel_Refresh(panel, nullptr);
    ASSERT_EQ(panel->state, 0);
    Skarrow_BoardPurchasePanel_OnClick(panel, nullptr);
    // No callback is called by the test here, so the refusal must already have ended the waiting
    // inside the click.
    EXPECT_FALSE(panel->busy);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, kCoinBoard, nullptr));
}

// The offer badge: an owned free board is never badged, a free board not owned is; a free upgrade
// only while the board is owned and the upgrade not; a plain board not owned has none.
TEST_F(BoardPurchasePanelTest, TheOfferBadgeAdvertisesWhatIsFreeAndNotOwned)
{
    Skarrow_BoardPurchasePanel_t* panel = NewPanel();
    // The last number before the null is the shown upgrade: 0 asks about the board itself, 1 and 2
    // about its first and second upgrade.
    Skarrow_BoardPurchasePanel_RefreshOffer(panel, kFreeBoard, 0, nullptr);
    EXPECT_TRUE(Enabled(panel->offerBadge));
    EXPECT_TRUE(Enabled(panel->offerLine1Label));
    EXPECT_FALSE(Enabled(panel->eventBadge));
    EXPECT_EQ(Skarrow_UILabel_get_fontSize(panel->offerLine1Label, nullptr), 15);

    Own(kFreeBoard, true);
    Skarrow_BoardPurchasePanel_RefreshOffer(panel, kFreeBoard, 0, nullptr);
    EXPECT_FALSE(Enabled(panel->offerBadge)) << "owned";
    // The text has to be cleared as well as the badge switched off, because the panel still holds
    // the line written by the previous call.
    EXPECT_EQ(TextOf(panel->offerLine1Label), "");

    Skarrow_BoardPurchasePanel_RefreshOffer(panel, kCoinBoard, 0, nullptr);
    EXPECT_FALSE(Enabled(panel->offerBadge)) << "a priced board that is not limited";

    // List entry 1 is shown upgrade 2, which is why the calls below pass 2 for the free upgrade
    // and 1 for the one that keeps its price.
    Skarrow_BoardUpgrade_t* upgrade = Upgrade(kCoinBoard, 1);
    MakeFree(upgrade);
    Skarrow_BoardPurchasePanel_RefreshOffer(panel, kCoinBoard, 2, nullptr);
    EXPECT_FALSE(Enabled(panel->offerBadge)) << "the board is not owned";
    // Ownership is the only thing changed between the two calls, so the badge coming on is due to
    // it alone.
    Own(kCoinBoard, true);
    Skarrow_BoardPurchasePanel_RefreshOffer(panel, kCoinBoard, 2, nullptr);
    EXPECT_TRUE(Enabled(panel->offerBadge)) << "owned board, free upgrade not owned";
    Skarrow_BoardPurchasePanel_RefreshOffer(panel, kCoinBoard, 1, nullptr);
    EXPECT_FALSE(Enabled(panel->offerBadge)) << "the other upgrade has a price";
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr);
    // The price is still 0 at this point, so the badge going off again shows that ownership of the
    // upgrade outweighs its being free.
    Skarrow_ItemStateStore_SetOwned(states, kCoinBoard, upgrade->upgradeId, nullptr);
    Skarrow_BoardPurchasePanel_RefreshOffer(panel, kCoinBoard, 2, nullptr);
    EXPECT_FALSE(Enabled(panel->offerBadge)) << "the upgrade is owned";
    Skarrow_ItemStateStore_Load(states, qorv::codegen::NewString(""), nullptr);
}

TEST_F(BoardPurchasePanelTest, IsFreeReadsTheBoardOrTheUpgradeEntry)
{
    // The second argument is -1 for the board itself and otherwise an index from 0 into its
    // upgrade list, unlike the numbering of RefreshOffer.
    EXPECT_TRUE(Skarrow_BoardPurchasePanel_IsFree(kFreeBoard, -1, nullptr));
    EXPECT_FALSE(Skarrow_BoardPurchasePanel_IsFree(kStarter, -1, nullptr)) << "kind 0 is not bought";
    EXPECT_FALSE(Skarrow_BoardPurchasePanel_IsFree(kCoinBoard, -1, nullptr));
    EXPECT_FALSE(Skarrow_BoardPurchasePanel_IsFree(kCoinBoard, 0, nullptr));
    // The coin board's two upgrades have indices 0 and 1, so 7 is past the end. An unknown entry
    // or board counts as not free and must not fail the call.
    EXPECT_FALSE(Skarrow_BoardPurchasePanel_IsFree(kCoinBoard, 7, nullptr)) << "no such entry";
    EXPECT_FALSE(Skarrow_BoardPurchasePanel_IsFree(9999, -1, nullptr)) << "no such board";
}
} // namespace BoardPurchasePanelTesting
