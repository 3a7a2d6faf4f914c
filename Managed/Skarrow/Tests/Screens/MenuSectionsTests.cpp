// The board store's queries, the menu sections' toggle and accordion entries, the friends area's
// labels and the root-height widget fitter (Managed/Skarrow/Screens/Store/BoardStoreQueries.cpp,
// MenuSections.cpp, FriendsInfoLabels.cpp, RootHeightWidgetFitter.cpp) in the running engine, over
// the board catalogue and upgrade table as the game builds them.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardStoreQueries.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/EventLock.h"
#include "Skarrow/EventSectionToggle.h"
#include "Skarrow/ExpandableGroup.h"
#include "Skarrow/ExpandableItem.h"
#include "Skarrow/FriendsInfoLabels.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlainTimedEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RootHeightWidgetFitter.h"
#include "Skarrow/StoreNoticeFlags.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowMenuSectionsTests
{
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;
using UpgradeMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeMapOps = qorv::corlib::DictionaryOps<UpgradeMap, int32_t, UpgradeList*>;

// Boards of the catalogue: 6 is free for coins, 1 costs coins, 3 (offered) and 57 (its window is
// over) have upgrades, 56 is marked new but its window is over.
constexpr int32_t kFreeBoard = 6;
constexpr int32_t kCoinBoard = 1;
constexpr int32_t kUpgradeBoard = 3;
constexpr int32_t kEndedUpgradeBoard = 57;
constexpr int32_t kEndedNewBoard = 56;

// --- Board store queries ---------------------------------------------------------------------------

class BoardStoreQueriesTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        Skarrow_StoreNoticeFlags_Reset(nullptr);
    }
    void TearDown() override
    {
        for (const auto& [item, price, kind, marked] : m_Boards)
        {
            item->price = price;
            item->priceKind = kind;
            item->markedNew = marked;
        }
        for (const auto& [upgrade, marked] : m_Upgrades)
            upgrade->marked = marked;
        Skarrow_StoreNoticeFlags_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    // The catalogue's record of the board, restored at the end of the test.
    Skarrow_BoardItem_t* Board(int32_t board)
    {
        Skarrow_BoardItem_t* item = BoardMapOps::Get(Skarrow_ItemCatalogue_Statics(GameClass("ItemCatalogue"))->Boards, board);
        m_Boards.push_back({item, item->price, item->priceKind, item->markedNew});
        return item;
    }
    // The first upgrade of the board's list, restored at the end of the test.
    Skarrow_BoardUpgrade_t* Upgrade(int32_t board)
    {
        UpgradeList* list =
            UpgradeMapOps::Get(Skarrow_BoardUpgradeTable_Statics(GameClass("BoardUpgradeTable"))->Upgrades, board);
        Skarrow_BoardUpgrade_t* upgrade = UpgradeListOps::Get(list, 0);
        m_Upgrades.push_back({upgrade, upgrade->marked});
        return upgrade;
    }
    static int32_t Count() { return Skarrow_BoardStoreQueries_CountNewStoreEntries(nullptr); }
    static auto* StoreNoticeFlags() { return Skarrow_StoreNoticeFlags_Statics(GameClass("StoreNoticeFlags")); }
    static bool FreeBoard() { return Skarrow_BoardStoreQueries_HasAvailableLockedBoard(nullptr); }

    struct SavedBoard
    {
        Skarrow_BoardItem_t* item;
        int32_t price;
        int32_t kind;
        bool marked;
    };
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    std::vector<SavedBoard> m_Boards;
    std::vector<std::pair<Skarrow_BoardUpgrade_t*, bool>> m_Upgrades;
};

// A free board for coins or keys that is locked and offered can be taken; a board with a price
// never counts, nor one of another price kind.
TEST_F(BoardStoreQueriesTest, OnlyAFreeLockedOfferedBoardForCoinsOrKeysIsAvailable)
{
    EXPECT_TRUE(FreeBoard()) << "board 6 costs 0 coins and is locked";
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, kFreeBoard, nullptr);
    EXPECT_FALSE(FreeBoard()) << "the other free board's window is over";

    Skarrow_BoardItem_t* coins = Board(kCoinBoard);
    struct Case
    {
        int32_t price;
        int32_t kind;
        bool available;
    };
    const Case cases[] = {{280000, 2, false}, {1, 2, false}, {0, 2, true}, {0, 5, true}, {100, 5, false},
                          {0, 6, false},      {0, 3, false}};
    for (const Case& each : cases)
    {
        SCOPED_TRACE("price " + std::to_string(each.price) + " kind " + std::to_string(each.kind));
        coins->price = each.price;
        coins->priceKind = each.kind;
        EXPECT_EQ(FreeBoard(), each.available);
    }
    coins->price = 0;
    coins->priceKind = 2;
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, kCoinBoard, nullptr);
    EXPECT_FALSE(FreeBoard()) << "unlocked";
}

// New boards count while offered and not owned, marked upgrades while their board is offered and
// the player has not seen them; with the notices off the count is 0 whatever is new.
TEST_F(BoardStoreQueriesTest, NewEntriesCountOfferedBoardsAndUnseenUpgradesUnlessNoticesAreOff)
{
    EXPECT_EQ(Count(), 0) << "nothing is marked in the catalogue";
    Board(kCoinBoard)->markedNew = true;
    Board(kEndedNewBoard)->markedNew = true;
    EXPECT_EQ(Count(), 1) << "board 56 is not offered";
    Upgrade(kUpgradeBoard)->marked = true;
    Upgrade(kEndedUpgradeBoard)->marked = true;
    EXPECT_EQ(Count(), 2) << "the upgrade of board 57 is not counted: its board is not offered";

    StoreNoticeFlags()->NoticesOff = true;
    EXPECT_EQ(Count(), 0);
    StoreNoticeFlags()->NoticesOff = false;

    Skarrow_ItemStateStore_SetSeen(Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr), kUpgradeBoard,
                                   Upgrade(kUpgradeBoard)->upgradeId, nullptr);
    EXPECT_EQ(Count(), 1) << "seen";
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, kCoinBoard, nullptr);
    EXPECT_EQ(Count(), 0) << "owned";
    EXPECT_TRUE(Skarrow_BoardStoreQueries_IsBoardOwned(kCoinBoard, nullptr));
    EXPECT_TRUE(Skarrow_BoardStoreQueries_IsBoardUnlocked(kCoinBoard, nullptr));
    EXPECT_FALSE(Skarrow_BoardStoreQueries_IsBoardOwned(kUpgradeBoard, nullptr));
}

TEST_F(BoardStoreQueriesTest, AnyOfTheFourNoticeFlagsIsAProfileNotice)
{
    EXPECT_FALSE(Skarrow_BoardStoreQueries_HasProfileNotice(nullptr));
    bool* flags[] = {&StoreNoticeFlags()->NoticeA, &StoreNoticeFlags()->NoticeB, &StoreNoticeFlags()->NoticeC,
                     &StoreNoticeFlags()->NoticeD};
    for (bool* flag : flags)
    {
        *flag = true;
        EXPECT_TRUE(Skarrow_BoardStoreQueries_HasProfileNotice(nullptr));
        *flag = false;
    }
    EXPECT_FALSE(Skarrow_BoardStoreQueries_HasProfileNotice(nullptr));
}

// --- The section toggle and the accordion entries ------------------------------------------------

// A section under a parent with the event lock: its button, the object and behaviour of its
// inactive look, and a child root with two buttons and an accordion entry that carries a box
// collider. The tests call Start themselves.
class MenuSectionTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Events = Skarrow_TimedEventManager_get_Instance(nullptr);
        GameObject* parent = Make("Sections");
        m_Lock = AddScript<Skarrow_EventLock_t>(parent, GameClass("EventLock"));
        GameObject* go = Make("Section", parent);
        m_Toggle = AddScript<Skarrow_EventSectionToggle_t>(go, GameClass("EventSectionToggle"));
        m_Toggle->buttonBehaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(
            AddScript<Skarrow_UIButton_t>(Make("Button", go), GameClass("UIButton")));
        m_Toggle->inactiveOnlyObject = Managed<VexelEngine_GameObject_t>(Make("InactiveLook", go));
        m_Toggle->inactiveOnlyBehaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(
            AddScript<Skarrow_UIButton_t>(Make("InactiveButton", go), GameClass("UIButton")));
        GameObject* children = Make("Children", go);
        m_Toggle->childRoot = Managed<VexelEngine_GameObject_t>(children);
        m_ChildA = AddScript<Skarrow_UIButton_t>(Child("ChildA", children, true), GameClass("UIButton"));
        m_ChildB = AddScript<Skarrow_UIButton_t>(Child("ChildB", children, true), GameClass("UIButton"));
        m_Entry = AddScript<Skarrow_ExpandableItem_t>(Child("Entry", children, true), GameClass("ExpandableItem"));
    }
    // A child object, with a box collider when asked.
    static GameObject* Child(const char* name, GameObject* parent, bool collider)
    {
        GameObject* go = CreateGameObject(name, "Transform", collider ? "BoxCollider" : nullptr, nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        return go;
    }
    void TearDown() override
    {
        Skarrow_TimedEventManager_Discard(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    void RunEvent(int32_t kind, int64_t id)
    {
        Skarrow_TimedEventManager_set_CurrentEvent(
            m_Events, reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(kind, id, nullptr)), nullptr);
    }
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
    static bool ActiveSelf(VexelEngine_GameObject_t* go) { return VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr); }
    // "button on/off, inactive look on/off, inactive behaviour on/off".
    std::string Look() const
    {
        return std::string("button ") + (ActiveSelf(m_Toggle->buttonObject) ? "on" : "off") + ", inactive look " +
               (ActiveSelf(m_Toggle->inactiveOnlyObject) ? "on" : "off") + ", inactive behaviour " +
               (Enabled(m_Toggle->inactiveOnlyBehaviour) ? "on" : "off");
    }
    bool ChildrenEnabled() const
    {
        return Skarrow_UIButton_get_isEnabled(m_ChildA, nullptr) && Skarrow_UIButton_get_isEnabled(m_ChildB, nullptr);
    }

    Skarrow_TimedEventManager_t* m_Events = nullptr;
    Skarrow_EventLock_t* m_Lock = nullptr;
    Skarrow_EventSectionToggle_t* m_Toggle = nullptr;
    Skarrow_UIButton_t* m_ChildA = nullptr;
    Skarrow_UIButton_t* m_ChildB = nullptr;
    Skarrow_ExpandableItem_t* m_Entry = nullptr;
};

// A running event of kind 4 locks a section marked for kind 4 at Start; once the event is over,
// Refresh unlocks it. A section of another kind, or one started without the event, is not locked.
TEST_F(MenuSectionTest, AKindFourEventLocksAKindFourSectionUntilItEnds)
{
    struct Case
    {
        const char* name;
        int32_t eventKind;
        int32_t sectionKind;
        bool locked;
    };
    const Case cases[] = {{"kind-4 event, kind-4 section", 4, 4, true},
                          {"kind-4 event, kind-0 section", 4, 0, false},
                          {"kind-2 event, kind-4 section", 2, 4, false},
                          {"no event, kind-4 section", 0, 4, false}};
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        Skarrow_TimedEventManager_set_CurrentEvent(m_Events, nullptr, nullptr);
        if (each.eventKind != 0)
            RunEvent(each.eventKind, 1);
        m_Toggle->eventKind = each.sectionKind;
        m_Toggle->locked = false;
        m_Toggle->started = false;
        m_Entry->state = 0;
        m_Lock->refreshCount = 0;
        Skarrow_EventSectionToggle_Start(m_Toggle, nullptr);
        EXPECT_TRUE(m_Toggle->started);
        EXPECT_EQ(m_Toggle->locked, each.locked);
        EXPECT_EQ(m_Lock->refreshCount, each.locked ? 1 : 0);
        EXPECT_EQ(m_Toggle->expandable, m_Entry);
        EXPECT_EQ(m_Entry->state, each.locked ? 1 : 0) << "locking toggles the entry";
        if (!each.locked)
        {
            EXPECT_EQ(Look(), "button off, inactive look off, inactive behaviour on");
        }
    }
    // The locked section after its event: Refresh unlocks it.
    Skarrow_TimedEventManager_set_CurrentEvent(m_Events, nullptr, nullptr);
    RunEvent(4, 1);
    m_Toggle->eventKind = 4;
    m_Entry->state = 0;
    m_Lock->refreshCount = 0;
    Skarrow_EventSectionToggle_Start(m_Toggle, nullptr);
    ASSERT_TRUE(m_Toggle->locked);
    EXPECT_TRUE(ChildrenEnabled());
    Skarrow_EventSectionToggle_Refresh(m_Toggle, nullptr);
    EXPECT_TRUE(m_Toggle->locked) << "the event still runs";
    EXPECT_EQ(m_Entry->state, 1) << "locked already: the entry is not toggled again";
    EXPECT_EQ(m_Lock->refreshCount, 1);
    RunEvent(4, 0);
    Skarrow_EventSectionToggle_Refresh(m_Toggle, nullptr);
    EXPECT_FALSE(m_Toggle->locked);
    EXPECT_FALSE(ChildrenEnabled());
    EXPECT_EQ(m_Lock->refreshCount, 2) << "each lock change refreshes the parent's lock";
    EXPECT_EQ(m_Entry->state, 3) << "unlocking toggles the entry again";
    Skarrow_EventSectionToggle_Refresh(m_Toggle, nullptr);
    EXPECT_EQ(Look(), "button off, inactive look off, inactive behaviour on") << "unlocked: the look of isOpen";
}

// Toggle twice keeps isOpen as it was and leaves the section in its inactive look; OpenIfOpen
// shows the interactive look only while open.
TEST_F(MenuSectionTest, ToggleTwiceKeepsIsOpenWithTheSectionInactive)
{
    Skarrow_EventSectionToggle_Start(m_Toggle, nullptr);
    for (bool open : {false, true})
    {
        SCOPED_TRACE(open ? "open" : "closed");
        if (m_Toggle->isOpen != open)
            Skarrow_EventSectionToggle_Toggle(m_Toggle, nullptr);
        Skarrow_EventSectionToggle_SetInteractive(m_Toggle, false, nullptr);
        Skarrow_EventSectionToggle_Toggle(m_Toggle, nullptr);
        Skarrow_EventSectionToggle_Toggle(m_Toggle, nullptr);
        EXPECT_EQ(m_Toggle->isOpen, open);
        EXPECT_EQ(Look(), "button off, inactive look off, inactive behaviour on");
    }
    Skarrow_EventSectionToggle_OpenIfOpen(m_Toggle, nullptr);
    EXPECT_EQ(Look(), "button on, inactive look on, inactive behaviour off");
    Skarrow_EventSectionToggle_Toggle(m_Toggle, nullptr);
    EXPECT_FALSE(m_Toggle->isOpen);
    EXPECT_EQ(Look(), "button off, inactive look off, inactive behaviour on");
    Skarrow_EventSectionToggle_OpenIfOpen(m_Toggle, nullptr);
    EXPECT_EQ(Look(), "button off, inactive look off, inactive behaviour on") << "closed: nothing opens";
}

// Three entries of a group: opening one sends the open sibling the close message and leaves the
// one still opening alone; an opening entry clicked turns to closing, and the animation's end
// closes it; an end in a resting state is logged and changes nothing.
TEST_F(MenuSectionTest, OpeningAnEntryClosesTheOpenSiblingButNotAnOpeningOne)
{
    GameObject* groupObject = Make("Group");
    auto* group = AddScript<Skarrow_ExpandableGroup_t>(groupObject, GameClass("ExpandableGroup"));
    Skarrow_ExpandableItem_t* items[3] = {};
    QorvArray* list = qorv::codegen::NewArray(GameClass("ExpandableItem"), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        items[i] = AddScript<Skarrow_ExpandableItem_t>(Make(("Item" + std::to_string(i)).c_str(), groupObject),
                                                       GameClass("ExpandableItem"));
        qorv::codegen::ArrayElement<Skarrow_ExpandableItem_t*>(list, i) = items[i];
    }
    group->items = list;
    items[1]->state = 2;
    items[2]->state = 1;
    Skarrow_ExpandableItem_OnClick(items[0], nullptr);
    EXPECT_EQ(items[0]->state, 1);
    EXPECT_EQ(items[0]->group, group) << "found among the ancestors";
    EXPECT_EQ(items[1]->state, 3) << "the open sibling closes";
    EXPECT_EQ(items[2]->state, 1) << "the opening sibling is left alone";

    Skarrow_ExpandableItem_OnClick(items[2], nullptr);
    EXPECT_EQ(items[2]->state, 3) << "clicked while opening: closing";
    Skarrow_ExpandableItem_OnAnimationFinished(items[2], nullptr);
    EXPECT_EQ(items[2]->state, 0) << "closed";
    Skarrow_ExpandableItem_OnAnimationFinished(items[0], nullptr);
    EXPECT_EQ(items[0]->state, 2) << "open";

    m_Log.Clear();
    Skarrow_ExpandableItem_OnAnimationFinished(items[2], nullptr);
    EXPECT_EQ(items[2]->state, 0);
    EXPECT_TRUE(m_Log.Contains("ExpandableItem: the animation ended in state 0"));
}

// The entry has no collider while it moves, and its expander opens once the opening animation ends.
TEST_F(MenuSectionTest, AnEntryDropsItsColliderWhileMovingAndOpensItsExpanderAtTheEnd)
{
    RunFrames(1);
    ASSERT_TRUE(m_Toggle->started) << "the engine started the section";
    m_Entry->expander = m_Toggle;
    auto* box = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(
        m_Entry, qorv::codegen::ClassFromName("VexelEngine.BoxCollider, VexelEngine"));
    ASSERT_NE(box, nullptr);
    Skarrow_ExpandableItem_OnClick(m_Entry, nullptr);
    EXPECT_FALSE(VexelEngine_Collider_get_enabled_Wrapper(box, nullptr)) << "off while moving";
    EXPECT_TRUE(m_Toggle->isOpen) << "the expander's flag is set";
    EXPECT_EQ(Look(), "button off, inactive look off, inactive behaviour on") << "not before the animation ends";
    RunFrames(1);
    EXPECT_FALSE(SkarrowUI::Alive(box)) << "and destroyed";
    Skarrow_ExpandableItem_OnAnimationFinished(m_Entry, nullptr);
    EXPECT_EQ(m_Entry->state, 2);
    EXPECT_EQ(Look(), "button on, inactive look on, inactive behaviour off");
    Skarrow_ExpandableItem_OnClick(m_Entry, nullptr);
    EXPECT_EQ(m_Entry->state, 3);
    EXPECT_FALSE(m_Toggle->isOpen);
    EXPECT_EQ(Look(), "button off, inactive look off, inactive behaviour on") << "closing closes the expander";
}

// --- The friends labels and the root-height fitter ------------------------------------------------

class SmallBehavioursTest : public SkarrowUIScreenTest
{
};

// The four labels take their texts; the element shows only while the age gate does not restrict.
TEST_F(SmallBehavioursTest, TheFriendsLabelsTakeTheirTextsAndTheAgeGateHidesTheElement)
{
    TextTableScope texts(GameClass("Strings"), "FriendsInfo",
                         "The friends labels' tests.\n[55] F1\n[56] F2\n[57] F3\n[1036] F4\n");
    for (bool restricted : {false, true})
    {
        SCOPED_TRACE(restricted ? "restricted" : "not restricted");
        // The gate applies (the device in the table's country) and the birth date decides.
        Skarrow_AgeRestriction_Reset(nullptr);
        auto* gate = Skarrow_AgeRestriction_Statics(GameClass("AgeRestriction"));
        gate->region = qorv::codegen::NewString("us");
        gate->enabled = true;
        System_DateTime_t birth{};
        System_DateTime_ctor_Int32_Int32_Int32(&birth, restricted ? 2016 : 1990, 5, 1, nullptr);
        Skarrow_AgeRestriction_SetBirthDate(birth, nullptr);
        ASSERT_EQ(Skarrow_AgeRestriction_get_IsRestricted(nullptr), restricted);
        GameObject* go = Make("FriendsInfo");
        auto* labels = AddScript<Skarrow_FriendsInfoLabels_t>(go, GameClass("FriendsInfoLabels"));
        Skarrow_UILabel_t** fields[] = {&labels->label1, &labels->label2, &labels->label3, &labels->label4};
        for (Skarrow_UILabel_t** field : fields)
            *field = AddScript<Skarrow_UILabel_t>(Make("Label", go), GameClass("UILabel"));
        labels->restrictedObject = Managed<VexelEngine_GameObject_t>(Make("Invite", go));
        RunFrames(1);
        std::string shown;
        for (Skarrow_UILabel_t** field : fields)
        {
            for (char16_t c : qorv::codegen::StringView(Skarrow_UILabel_get_text(*field, nullptr)))
                shown += char(c);
            shown += ",";
        }
        EXPECT_EQ(shown, "F1,F2,F3,F4,");
        EXPECT_EQ(VexelEngine_GameObject_get_activeSelf_Wrapper(labels->restrictedObject, nullptr), !restricted);
    }
}

// The widget under a root of height 960 becomes 84 less: 876; without a root nothing changes (the
// object then has a panel of its own, so that its widget does not go looking for a root).
TEST_F(SmallBehavioursTest, TheWidgetTakesTheRootHeightLessTheMargin)
{
    GameObject* rootObject = Make("UI Root");
    auto* root = AddScript<Skarrow_UIRoot_t>(rootObject, GameClass("UIRoot"));
    root->scalingStyle = 0;
    root->minimumHeight = 960;
    root->maximumHeight = 960;
    ASSERT_EQ(Skarrow_UIRoot_get_activeHeight(root, nullptr), 960);
    for (bool underRoot : {true, false})
    {
        SCOPED_TRACE(underRoot ? "under the root" : "without a root");
        GameObject* go = underRoot ? Make("Fitted", rootObject) : MakeWithPanel("Fitted");
        auto* widget = AddScript<Skarrow_UIWidget_t>(Make("Widget", go), TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(widget, 300, 500, nullptr);
        auto* fitter = AddScript<Skarrow_RootHeightWidgetFitter_t>(go, GameClass("RootHeightWidgetFitter"));
        fitter->widget = widget;
        EXPECT_EQ(Skarrow_UIWidget_get_height(widget, nullptr), 500) << "before start";
        RunFrames(1);
        EXPECT_EQ(Skarrow_UIWidget_get_width(widget, nullptr), 300);
        EXPECT_EQ(Skarrow_UIWidget_get_height(widget, nullptr), underRoot ? 876 : 500);
    }
}
} // namespace SkarrowMenuSectionsTests
