// The boards for scripts (Managed/Skarrow/Store/Boards.decl): the managed catalogue and upgrade table
// against the plain tables (which BoardTablesTests holds against the checked-in CSV), the
// profile's upgrade-flag store over key 106 with its saves, and the upgrade selection with the
// UI contexts' boards, its two events and the timed events' board.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/BoardEvent.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemState.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/TimedEventManager.h"
#include "SkarrowTests/BoardHandlers.h"
#include "TestSupport/LogCapture.h"

namespace BoardScriptsTests
{
using BoardMapOps = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t,
                                                int32_t, Skarrow_BoardItem_t*>;
using BoardListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardId_t, int32_t>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;

// Runs the board scripts against the shared profile, catalogue and debug switches. SetUp gives the
// profile its checksum key and fetches it, and TearDown discards the offers and resets the
// switches that a test may have changed. Tests then work through three connected layers: the item
// state store holds which upgrades are owned, active and seen, the profile saves that store as
// text, and the upgrade selection reads its slot values from it. Event handlers write to a shared
// record of calls, which is emptied before and after each test.
class BoardScripts : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        // The key is in place before the profile is fetched, so the saves and loads in a test work
        // with one known key.
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the board script tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SkarrowTestRecord::Calls().clear();
        // One test asks for the board offer's shared instance and sets a level on it. Discarding
        // it here lets a later test begin without an offer.
        Skarrow_BoardOffer_Discard(nullptr);
        Skarrow_CharacterOffer_Discard(nullptr);
        Skarrow_DebugFlags_Reset(nullptr);
        GameServicesTest::TearDown();
    }
    static Skarrow_ItemCatalogue_StaticFields* Catalogue()
    {
        return Skarrow_ItemCatalogue_Statics(GameClass("ItemCatalogue"));
    }
    // Copies the ids in list order, so the comparisons check the sequence and not just the
    // membership.
    static std::vector<int32_t> Ids(System_Collections_Generic_List_1_Skarrow_BoardId_t* list)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < BoardListOps::Count(list); ++i)
            ids.push_back(BoardListOps::Get(list, i));
        return ids;
    }
    // A null text is passed on as a null string and not as an empty one, because the two are
    // tested separately.
    Skarrow_ItemStateStore_t* NewStore(const char* text)
    {
        auto* store = qorv::codegen::New<Skarrow_ItemStateStore_t>(GameClass("ItemStateStore"));
        Skarrow_ItemStateStore_ctor(store, text != nullptr ? Text(text) : nullptr, nullptr);
        return store;
    }
    static std::string Serialized(Skarrow_ItemStateStore_t* store)
    {
        return Utf8(Skarrow_ItemStateStore_Serialize(store, nullptr));
    }
    static Skarrow_DebugFlags_StaticFields* Flags() { return Skarrow_DebugFlags_Statics(GameClass("DebugFlags")); }

    // The shared profile, fetched anew in each SetUp. The fixture does not own it.
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

// Every managed record carries the plain table's values, strings null where the table has none;
// the dictionary keeps the table's adding order.
TEST_F(BoardScripts, TheManagedCatalogueCarriesThePlainTable)
{
    auto* boardsMap = Catalogue()->Boards;
    // Stops the test on a wrong count, because the loop below looks up every id up to that count.
    ASSERT_EQ(BoardMapOps::Count(boardsMap), boards::kBoardCount);
    // Gathers the ids as the dictionary yields them. This is checked apart from the values, since
    // the loop after it goes by id and would not notice a wrong order.
    std::vector<int32_t> order;
    BoardMapOps::ForEach(boardsMap, [&order](int32_t board, Skarrow_BoardItem_t*) { order.push_back(board); });
    EXPECT_EQ(order, boards::ItemCatalogue::AddedOrder());
    for (int32_t board = 0; board < boards::kBoardCount; ++board)
    {
        const boards::BoardItem& row = boards::ItemCatalogue::Get(board);
        Skarrow_BoardItem_t* item = BoardMapOps::Get(boardsMap, board);
        ASSERT_NE(item, nullptr) << board;
        EXPECT_EQ(item->nameTextId, row.nameTextId) << board;
        EXPECT_EQ(Utf8(item->code), row.code) << board;
        EXPECT_EQ(item->price, row.price) << board;
        EXPECT_EQ(item->priceKind, row.priceKind) << board;
        // Needed beside the next line: Utf8 gives an empty text for a null string, so comparing
        // texts alone could not tell null from empty.
        EXPECT_EQ(item->altCode == nullptr, row.altCode.empty()) << board;
        EXPECT_EQ(Utf8(item->altCode), row.altCode) << board;
        EXPECT_EQ(item->detailTextId, row.detailTextId) << board;
        EXPECT_EQ(item->noteTextId, row.noteTextId) << board;
        EXPECT_EQ(item->markedNew, row.markedNew) << board;
        EXPECT_EQ(item->isLimited, row.isLimited) << board;
        EXPECT_EQ(item->availableFrom.ticks, row.availableFrom) << board;
        EXPECT_EQ(item->availableUntil.ticks, row.availableUntil) << board;
        EXPECT_EQ(item->productIdOnIos, row.productIdOnIos) << board;
        EXPECT_FALSE(item->productIdOnAndroid || item->productIdOnAndroidAlt || item->productIdOnWindows) << board;
        // Both sides are conditions: the product id must be null for each board other than 27, and
        // must be set for 27.
        EXPECT_EQ(item->productId == nullptr, board != 27) << board;
    }
    // The exact list is expected, so excluding another board has to be reflected here.
    EXPECT_EQ(Ids(Catalogue()->ExcludedBoards), std::vector<int32_t>{61});
    EXPECT_EQ(Ids(Catalogue()->BoardOrder), boards::ItemCatalogue::BoardOrder());
}

TEST_F(BoardScripts, CatalogueNamedCases)
{
    // Looks the record up in the shared catalogue by board id, not by position.
    auto item = [](int32_t board) { return BoardMapOps::Get(Catalogue()->Boards, board); };
    // Rows hold board, price and kind of price. Boards 0, 6 and 61 all have price 0 but the kinds
    // 0, 2 and 6, so a price of 0 alone does not say how a board is obtained.
    struct Price
    {
        int32_t board, price, kind;
    } prices[] = {{0, 0, 0},   {6, 0, 2},   {69, 0, 2},  {61, 0, 6},  {40, 1, 4},
                  {19, 60, 3}, {25, 60, 3}, {58, 60, 3}, {28, 60, 4}};
    for (const Price& p : prices)
    {
        EXPECT_EQ(item(p.board)->price, p.price) << p.board;
        EXPECT_EQ(item(p.board)->priceKind, p.kind) << p.board;
    }
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, 0, nullptr)) << "board 0 is owned without an entry";
    // A board without an end of availability gives the largest date, so callers can compare it
    // like any other.
    EXPECT_EQ(Skarrow_ItemCatalogue_GetEndOfAvailability(0, nullptr).ticks, boards::kDateTimeMax);
    EXPECT_EQ(item(41)->availableFrom.ticks, boards::DateTicks(2014, 11, 26));
    EXPECT_EQ(item(41)->availableUntil.ticks, boards::DateTicks(2016, 6, 23));
    EXPECT_EQ(Skarrow_ItemCatalogue_GetEndOfAvailability(41, nullptr).ticks, boards::DateTicks(2016, 6, 23));
    // Boards 68 and 69 must share one period, whatever its dates are.
    EXPECT_EQ(item(68)->availableFrom.ticks, item(69)->availableFrom.ticks);
    EXPECT_EQ(item(68)->availableUntil.ticks, item(69)->availableUntil.ticks);
    for (int32_t board = 0; board < boards::kBoardCount; ++board)
    {
        // Written as a condition, so the check works in both directions: 56 is marked new and no
        // other board is.
        EXPECT_EQ(item(board)->markedNew, board == 56) << board;
        EXPECT_EQ(item(board)->productIdOnIos, board == 27) << board;
    }
}

TEST_F(BoardScripts, UpgradeTableLooksUpSlotsAndNamesAndValidatesSilently)
{
    // Rows hold board, slot and the expected upgrade id. The answer 0 stands for no upgrade: board
    // 0 has no list, slot -1 is out of range and board 57 has nothing in slot 1. Slot 1 of boards
    // 5 and 6 gives the same id 2, so an upgrade id does not identify a board.
    struct Case
    {
        int32_t board, slot, upgrade;
    } cases[] = {{57, 1, 0}, {0, 0, 0}, {5, -1, 0}, {57, -1, 0}, {5, 0, 1}, {5, 1, 2}, {6, 1, 2}, {39, 0, 29}};
    for (const Case& c : cases)
        EXPECT_EQ(Skarrow_BoardUpgradeTable_GetUpgradeId(c.board, c.slot, nullptr), c.upgrade)
            << c.board << " slot " << c.slot;
    EXPECT_EQ(Skarrow_BoardUpgradeTable_TryGetUpgrades(0, nullptr), nullptr);
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(18, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(UpgradeListOps::Count(list), 2);
    // Slots count from 0, so the second entry has slot 1. Its upgrade id is 6, which the selection
    // test below relies on for board 18.
    Skarrow_BoardUpgrade_t* second = UpgradeListOps::Get(list, 1);
    EXPECT_EQ(second->price, 150);
    EXPECT_EQ(second->priceKind, 5);
    EXPECT_EQ(second->slot, 1);
    EXPECT_EQ(second->group, 6);
    EXPECT_EQ(second->upgradeId, 6);
    EXPECT_EQ(second->nameTextId, 1107);
    EXPECT_EQ((std::vector<int>{second->colorA.r, second->colorA.g, second->colorA.b, second->colorA.a}),
              (std::vector<int>{25, 123, 73, 255}));
    EXPECT_FALSE(second->marked);

    // The capture starts just before the validation, so it holds only what is logged from here on.
    LogCapture log;
    // The validation reports through the log and returns nothing to check, so an empty log is the
    // sign of success.
    Skarrow_BoardUpgradeTable_ValidateAll(nullptr);
    EXPECT_TRUE(log.Messages().empty());
    // A missing list and a missing group each log once and give the empty text.
    EXPECT_EQ(Utf8(Skarrow_BoardUpgradeTable_GetUpgradeName(0, 1, nullptr)), "");
    // Board 5 does have a list, so this is the missing group, while the call before it was the
    // missing list.
    EXPECT_EQ(Utf8(Skarrow_BoardUpgradeTable_GetUpgradeName(5, 4, nullptr)), "");
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
}

TEST_F(BoardScripts, StoresReadAndWriteTheStoredText)
{
    // The cast gives both items one type. A bare nullptr beside a text literal would not let the
    // compiler work out the list's element type.
    for (const char* empty : {static_cast<const char*>(nullptr), ""})
    {
        Skarrow_ItemStateStore_t* store = NewStore(empty);
        EXPECT_EQ(Serialized(store), "");
        // Reading a text is not a change, so a new store starts out with nothing to save.
        EXPECT_FALSE(Skarrow_ItemStateStore_get_IsDirty(store, nullptr));
        EXPECT_FALSE(Skarrow_ItemStateStore_IsOwned(store, 5, 1, nullptr));
    }
    // Board names in any letter case, upgrade names exactly.
    Skarrow_ItemStateStore_t* store = NewStore("bOaRd5=Upgrade1#True:False:True;Board6=upgrade3#True:True:True");
    // The three flags are owned, active and seen, in that order. "True:False:True" therefore reads
    // as owned, not active and seen, as these three lines check.
    EXPECT_TRUE(Skarrow_ItemStateStore_IsOwned(store, 5, 1, nullptr));
    EXPECT_FALSE(Skarrow_ItemStateStore_IsActive(store, 5, 1, nullptr));
    EXPECT_TRUE(Skarrow_ItemStateStore_IsSeen(store, 5, 1, nullptr));
    EXPECT_FALSE(Skarrow_ItemStateStore_IsOwned(store, 6, 3, nullptr)) << "upgrade3 is no member name";
    // Takes no store, so the answer comes from the upgrade table: board 5 has upgrades and board 0
    // has none, whatever the player owns.
    EXPECT_TRUE(Skarrow_ItemStateStore_HasUpgrades(5, nullptr));
    EXPECT_FALSE(Skarrow_ItemStateStore_HasUpgrades(0, nullptr));
    EXPECT_TRUE(Skarrow_ItemStateStore_AreMarkedUpgradesSeen(store, 5, nullptr));

    // No constructor is called and active is not set, so the middle "False" of the text comes from
    // the zeroed field.
    auto* state = qorv::codegen::New<Skarrow_ItemState_t>(GameClass("ItemState"));
    state->owned = true;
    state->seen = true;
    EXPECT_EQ(Utf8(Skarrow_ItemState_ToString(state, nullptr)), "True:False:True");
}

TEST_F(BoardScripts, SettersOnNewUpgradesRefusedActivationAndUnlockAll)
{
    Skarrow_ItemStateStore_t* store = NewStore("");
    // Neither upgrade has an entry yet, so the setters must create one. Owning an upgrade also
    // marks it as seen, which gives "True:False:True", while seeing one does not make it owned.
    // Upgrades of the same board are joined with a comma.
    Skarrow_ItemStateStore_SetOwned(store, 5, 1, nullptr);
    Skarrow_ItemStateStore_SetSeen(store, 5, 2, nullptr);
    EXPECT_EQ(Serialized(store), "Board5=Upgrade1#True:False:True,Upgrade2#False:False:True");
    EXPECT_TRUE(Skarrow_ItemStateStore_get_IsDirty(store, nullptr));

    LogCapture log;
    Skarrow_ItemStateStore_t* fresh = NewStore("Board5=Upgrade2#False:False:True");
    // The upgrade is seen but not owned, so the activation is refused with an error and the flag
    // stays off.
    Skarrow_ItemStateStore_SetActive(fresh, 5, 2, true, nullptr);
    EXPECT_FALSE(Skarrow_ItemStateStore_IsActive(fresh, 5, 2, nullptr));
    EXPECT_TRUE(Skarrow_ItemStateStore_get_IsDirty(fresh, nullptr)) << "a refused activation leaves the store dirty";
    ASSERT_EQ(log.Count(kLogTypeError), 1u) << "refusals go to the game log";
    // Upgrade 0 is the table's answer for no upgrade, so the store must not take an entry for it.
    Skarrow_ItemStateStore_SetOwned(fresh, 5, 0, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 2u) << "upgrade 0 is refused";

    // The switch changes the answer about ownership, even for a board without an entry, but it
    // does not make anything active by itself. The activation refused above now goes through.
    Flags()->unlockAll = true;
    EXPECT_TRUE(Skarrow_ItemStateStore_IsOwned(fresh, 40, 0, nullptr));
    EXPECT_FALSE(Skarrow_ItemStateStore_IsActive(fresh, 40, 1, nullptr));
    Skarrow_ItemStateStore_SetActive(fresh, 5, 2, true, nullptr);
    EXPECT_TRUE(Skarrow_ItemStateStore_IsActive(fresh, 5, 2, nullptr));
    Flags()->unlockAll = false;
}

// A damaged entry is skipped with one logged error; the good entries stay and the damaged text is
// written back as it was.
TEST_F(BoardScripts, DamagedTextKeepsTheGoodEntriesAndRoundTrips)
{
    // Three entries: a good one, one with an unknown board name and one without the equals sign.
    // The two bad ones account for the two errors.
    const std::string text = "Board5=Upgrade1#True:True:True;NoSuchBoard=Upgrade1#True:True:True;Board6Upgrade3";
    LogCapture log;
    Skarrow_ItemStateStore_t* store = NewStore(text.c_str());
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
    EXPECT_TRUE(Skarrow_ItemStateStore_IsActive(store, 5, 1, nullptr));
    // The whole text comes back, not just the good entry, so reading and writing a partly
    // unreadable text loses nothing of it.
    EXPECT_EQ(Serialized(store), text);
}

// The profile makes one store from key 106, saves its text when only the store changed, and reads
// the text again into the same store when it loads.
TEST_F(BoardScripts, TheProfileKeepsOneStoreOverKey106)
{
    Skarrow_ItemStateStore_t* store = Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr), store);
    // Saves once to reach a state with no pending changes. Without it the next call could save for
    // some earlier reason and the count would prove nothing.
    Skarrow_PlayerProfile_Save(m_Profile, nullptr);
    const int32_t saves = m_Profile->saves;
    Skarrow_PlayerProfile_SaveIfChanged(m_Profile, nullptr);
    EXPECT_EQ(m_Profile->saves, saves) << "nothing changed";

    // The change goes to the store and not through a setter of the profile, so SaveIfChanged has
    // to look at the store's own dirty flag as well.
    Skarrow_ItemStateStore_SetOwned(store, 18, 5, nullptr);
    Skarrow_PlayerProfile_SaveIfChanged(m_Profile, nullptr);
    EXPECT_EQ(m_Profile->saves, saves + 1);
    EXPECT_FALSE(Skarrow_ItemStateStore_get_IsDirty(store, nullptr));
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_ItemStatesText(m_Profile, nullptr)), "Board18=Upgrade5#True:False:True");

    // This change is not saved. The load that follows has to drop it, which is why upgrade 6 is
    // missing from the text afterwards.
    Skarrow_ItemStateStore_SetSeen(store, 18, 6, nullptr);
    Skarrow_PlayerProfile_Load(m_Profile, nullptr);
    // The store keeps its identity across a load, so code that holds a pointer to it goes on
    // seeing current values. The reset below also empties this same object.
    EXPECT_EQ(Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr), store);
    EXPECT_EQ(Serialized(store), "Board18=Upgrade5#True:False:True") << "the saved text, read again";
    EXPECT_FALSE(Skarrow_ItemStateStore_get_IsDirty(store, nullptr));
    Skarrow_PlayerProfile_ResetToDefaults(m_Profile, nullptr);
    EXPECT_EQ(Serialized(store), "");
}

TEST_F(BoardScripts, SlotValuesOfTheSelectedBoard)
{
    Skarrow_ItemStateStore_t* store = Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr);
    // Filled before the selection is first asked for, because the selection reads its slots when
    // it is made. Upgrade 25 belongs to slot 0 of board 57 and upgrade 6 to slot 1 of board 18.
    Skarrow_ItemStateStore_Load(store, Text("Board57=Upgrade25#True:True:True;Board18=Upgrade6#True:True:True"),
                                nullptr);
    Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, 18, nullptr);
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    ASSERT_EQ(Skarrow_BoardUpgradeSelection_get_Instance(nullptr), selection);
    // Reads both slots as numbers, 1 for an active upgrade and 0 otherwise. For board 18 with
    // upgrade 6 active this gives 0 and 1.
    auto slots = [selection] {
        return std::vector<int32_t>{Skarrow_BoardUpgradeSelection_GetSlot(selection, 0, nullptr),
                                    Skarrow_BoardUpgradeSelection_GetSlot(selection, 1, nullptr)};
    };
    EXPECT_EQ(slots(), (std::vector<int32_t>{0, 1})) << "made for the selected board";
    // Board 5 comes right after board 18 and has no stored upgrade, so its zeros show that Refresh
    // clears the old values and does not just add new ones.
    struct Case
    {
        int32_t board;
        std::vector<int32_t> slots;
    } cases[] = {{0, {0, 0}}, {57, {1, 0}}, {18, {0, 1}}, {5, {0, 0}}};
    for (const Case& c : cases)
    {
        Skarrow_BoardUpgradeSelection_Refresh(selection, c.board, nullptr);
        EXPECT_EQ(slots(), c.slots) << c.board;
    }
    // These two ask about a board by number and find board 57 active in slot 0, although the slots
    // were last refreshed for board 5.
    EXPECT_TRUE(Skarrow_BoardUpgradeSelection_IsUpgradeActive(selection, 57, 0, nullptr));
    EXPECT_FALSE(Skarrow_BoardUpgradeSelection_IsSlotActive(selection, 57, 1, nullptr));
    // Writes the slot directly: it was 0 after the last refresh and reads back as 1.
    Skarrow_BoardUpgradeSelection_SetSlot(selection, 1, 1, nullptr);
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetSlot(selection, 1, nullptr), 1);
    // There are two slots, so index 2 is the first one outside.
    EXPECT_EQ(RaisedBy([&] { Skarrow_BoardUpgradeSelection_GetSlot(selection, 2, nullptr); }),
              "System.IndexOutOfRangeException: Index was outside the bounds of the array.");
}

TEST_F(BoardScripts, TheScreenStateIsOneObjectWhoseCurrentBoardLoadsItsUpgradeSlots)
{
    Skarrow_BoardScreenState_t* state = Skarrow_BoardScreenState_get_Instance(nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(Skarrow_BoardScreenState_get_Instance(nullptr), state);
    using Getter = bool (*)(Skarrow_BoardScreenState_t*, const QorvMethod*);
    using Setter = void (*)(Skarrow_BoardScreenState_t*, bool, const QorvMethod*);
    // Pairs each getter with its setter, so that one loop can check every flag against all the
    // others. A new flag needs a row here to be covered.
    const struct
    {
        const char* name;
        Getter get;
        Setter set;
    } flags[] = {
        {"rebuild", Skarrow_BoardScreenState_get_rebuildRequested, Skarrow_BoardScreenState_set_rebuildRequested},
        {"recenter", Skarrow_BoardScreenState_get_recenterRequested, Skarrow_BoardScreenState_set_recenterRequested},
        {"featured", Skarrow_BoardScreenState_get_featuredBoardRequested,
         Skarrow_BoardScreenState_set_featuredBoardRequested},
        {"keep", Skarrow_BoardScreenState_get_keepUpgradeSelection, Skarrow_BoardScreenState_set_keepUpgradeSelection},
        {"reset", Skarrow_BoardScreenState_get_resetUpgradeSelection,
         Skarrow_BoardScreenState_set_resetUpgradeSelection},
        {"pending", Skarrow_BoardScreenState_get_refreshPending, Skarrow_BoardScreenState_set_refreshPending},
    };
    for (const auto& f : flags)
        EXPECT_FALSE(f.get(state, nullptr)) << f.name;
    // Each flag is its own: setting one leaves the others clear.
    for (const auto& f : flags)
    {
        // The inner loop compares addresses, so exactly the row being set is expected to read
        // true. Both loops must go by reference, because copies would have addresses of their own
        // and would not match.
        f.set(state, true, nullptr);
        for (const auto& other : flags)
            EXPECT_EQ(other.get(state, nullptr), &other == &f) << f.name << " set, " << other.name << " read";
        // Cleared again before the next round, or two flags would be on and the check would fail.
        f.set(state, false, nullptr);
    }
    EXPECT_EQ(Skarrow_BoardScreenState_get_currentBoard(state, nullptr), 0);
    EXPECT_EQ(Skarrow_BoardScreenState_get_selectedUpgradeSlot(state, nullptr), 0);

    // The store has to be filled first, because SetCurrentBoard reads the slots from it at the
    // moment of the call.
    Skarrow_ItemStateStore_Load(Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr),
                                Text("Board57=Upgrade25#True:True:True"), nullptr);
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    Skarrow_BoardScreenState_SetCurrentBoard(state, 57, nullptr);
    EXPECT_EQ(Skarrow_BoardScreenState_get_currentBoard(state, nullptr), 57);
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetSlot(selection, 0, nullptr), 1) << "the toggles of board 57 are loaded";
    // Moving to a board without a stored upgrade must turn slot 0 off again.
    Skarrow_BoardScreenState_SetCurrentBoard(state, 5, nullptr);
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetSlot(selection, 0, nullptr), 0);
}

TEST_F(BoardScripts, ContextBoardsAndTheirEvents)
{
    Skarrow_BoardScreenState_t* state = Skarrow_BoardScreenState_get_Instance(nullptr);
    Skarrow_BoardScreenState_SetCurrentBoard(state, 18, nullptr);
    // The value is stored for context 0 and comes back as its upgrade in the table below. It is
    // not checked against the upgrades that board 18 has.
    Skarrow_BoardScreenState_set_selectedUpgradeSlot(state, 2, nullptr);
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetContextBoard(1, nullptr), 0) << "no featured board offer is set";
    // The override stands in for a real offer: from here on context 1 gives board 39 instead of 0.
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->overrideFeaturedBoard = true;
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->featuredBoard = 39;
    Skarrow_BoardOffer_set_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), 1, nullptr);
    // Rows hold context, board and upgrade. Context 0 takes the screen's board 18 and slot 2,
    // context 1 takes the featured board 39 and the offer's level 1, and the unknown contexts 2
    // and -1 give 0 for both.
    const int32_t expected[][3] = {{0, 18, 2}, {1, 39, 1}, {2, 0, 0}, {-1, 0, 0}};
    for (const auto& c : expected)
    {
        EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetContextBoard(c[0], nullptr), c[1]) << c[0];
        EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetContextUpgrade(c[0], nullptr), c[2]) << c[0];
    }

    Skarrow_BoardUpgradeSelection_add_BoardSelected(SkarrowTests_BoardHandlers_Selected(nullptr), nullptr);
    Skarrow_BoardUpgradeSelection_add_BoardPreviewed(SkarrowTests_BoardHandlers_Previewed(nullptr), nullptr);
    // Selecting writes the board to the profile and raises the selected event. Previewing, further
    // down, changes the screen's current board instead.
    Skarrow_BoardUpgradeSelection_SelectContextBoard(1, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr), 39);
    // The featured board's upgrade is active: previewing it refreshes the slots for it.
    Skarrow_ItemStateStore_Load(Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr),
                                Text("Board39=Upgrade29#True:True:True"), nullptr);
    // The object passed here reaches the handler unchanged, as "group 8" in the record shows.
    // Upgrade 29 is slot 0 of board 39, so that slot reads 1 after the preview.
    Skarrow_BoardUpgradeSelection_PreviewContextBoard(1, reinterpret_cast<QorvObject*>(Text("group 8")), nullptr);
    EXPECT_EQ(Skarrow_BoardScreenState_get_currentBoard(state, nullptr), 39);
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetSlot(Skarrow_BoardUpgradeSelection_get_Instance(nullptr), 0, nullptr),
              1);
    // One entry for each call, in the order of the calls, so selecting does not also raise the
    // preview event.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "selected;previewed(group 8);");

    // Removed handlers are not raised; raising without handlers does nothing.
    Skarrow_BoardUpgradeSelection_remove_BoardSelected(SkarrowTests_BoardHandlers_Selected(nullptr), nullptr);
    Skarrow_BoardUpgradeSelection_remove_BoardPreviewed(SkarrowTests_BoardHandlers_Previewed(nullptr), nullptr);
    SkarrowTestRecord::Calls().clear();
    // Context 0 is the screen's current board, which the preview above moved from 18 to 39. That
    // is why the selected board is still 39 at the end.
    Skarrow_BoardUpgradeSelection_SelectContextBoard(0, nullptr);
    Skarrow_BoardUpgradeSelection_PreviewContextBoard(0, nullptr, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr), 39);
}

TEST_F(BoardScripts, TheEventBoardComesOnlyFromBoardEventsThatNameABoard)
{
    // This has to come before the manager is first asked for, because it covers the case in which
    // none exists yet.
    EXPECT_FALSE(Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr).hasValue) << "no event manager";
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    ASSERT_NE(events, nullptr);
    EXPECT_FALSE(Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr).hasValue) << "no event";
    // Sets the board name in the online settings, where a board event finds it. The name "Comet"
    // leads to board 20.
    auto setBoard = [](const char* board) {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("feature_variant"),
                                        Text(board), nullptr);
    };
    setBoard("Comet");
    // The setting already names a board, so the missing result is due to the kind of event alone.
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, 1, nullptr)), nullptr);
    EXPECT_FALSE(Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr).hasValue) << "an event of kind 2";
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_BoardEvent_Create(1, 1, nullptr)), nullptr);
    const System_Nullable_1_Skarrow_BoardId_t found = Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr);
    // Stops the test when there is no board, since the value means nothing without the flag.
    ASSERT_TRUE(found.hasValue);
    EXPECT_EQ(found.value, 20);
    // A board event whose board is owned is not active; one without a board names none.
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, 20, nullptr);
    EXPECT_FALSE(Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr).hasValue);
    // The board is given back first. Otherwise the last check would pass because the board is
    // owned, and would say nothing about the empty name.
    Skarrow_PlayerProfile_RevokeBoard(m_Profile, 20, nullptr);
    setBoard("");
    EXPECT_FALSE(Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr).hasValue);
}
} // namespace BoardScriptsTests
