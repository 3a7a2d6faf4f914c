// The boards as plain values (Managed/Skarrow/Data/BoardTables.h): the catalogue against the checked-in
// table of its 73 records, the upgrade table, the upgrade states' stored text with damaged entries,
// and the slot values of a board's active upgrades.
#include <gtest/gtest.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "Managed/Skarrow/Data/BoardTables.h"

namespace
{
// Collects the tables' logged errors for the lifetime of the fixture.
class BoardTablesTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so errors starts empty and a count
    // such as errors.size() == 1 covers that test alone.
    void SetUp() override
    {
        // The sink holds a pointer to this fixture, so it may stay installed only while the
        // fixture lives; TearDown takes it out again.
        boards::SetErrorSink([this](const std::string& message) { errors.push_back(message); });
    }
    // This runs even after a failed ASSERT has ended the test body early. Without it a later
    // logged error would write into the vector of a destroyed fixture.
    void TearDown() override { boards::SetErrorSink(nullptr); }
    std::vector<std::string> errors;
};

// Splits at every comma and knows no quoting, so a cell of the checked-in table must not contain a
// comma itself. An empty line gives no cells at all.
std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream stream(line);
    std::string cell;
    while (std::getline(stream, cell, ','))
        cells.push_back(cell);
    // getline reports no further cell after a final comma: "7,60," yields "7" and "60" and then
    // ends. The empty last cell is added by hand, so that a row without a remark still has its
    // full number of columns.
    if (!line.empty() && line.back() == ',')
        cells.push_back("");
    return cells;
}

// Reads year, month and day from fixed positions, so "2014-11-26" gives 2014, 11 and 26, and the
// separators at positions 4 and 7 are not looked at. Single-digit months and days need their
// leading zero. An empty cell stands for the default date that an undated board holds.
int64_t DateCell(const std::string& cell)
{
    if (cell.empty())
        return boards::kDateTimeDefault;
    return boards::DateTicks(std::stoi(cell.substr(0, 4)), std::stoi(cell.substr(5, 2)), std::stoi(cell.substr(8, 2)));
}

// An empty cell means 0, the value a board holds when it has no such text or price. Text that does
// not begin with a number makes std::stoi throw, which fails the test.
int32_t IntCell(const std::string& cell)
{
    return cell.empty() ? 0 : std::stoi(cell);
}

// ---- Catalogue --------------------------------------------------------------------------------------

TEST_F(BoardTablesTest, CatalogueMatchesTheCheckedInTableRowByRow)
{
    std::ifstream file(std::string(SKARROW_TESTS_DATA) + "/BoardCatalogue.csv");
    // Stops here because a file that did not open would skip the loop below and show up only as
    // wrong totals at the end.
    ASSERT_TRUE(file.good());
    std::string line;
    std::getline(file, line); // header
    int32_t rows = 0;
    std::set<std::string> codes;
    std::set<std::string> altCodes;
    std::string altB;
    while (std::getline(file, line))
    {
        if (line.empty())
            continue;
        const std::vector<std::string> c = SplitCsv(line);
        // Must stop the row when it fails, since the checks below index up to c[8].
        ASSERT_EQ(c.size(), 9u) << line;
        const int32_t key = std::stoi(c[0]);
        // The number of rows read so far is also the key this row must carry. After keys 0 and 1 a
        // row with key 3 is compared with 2 and ends the test, so gaps, repeats and swapped rows
        // are all caught before the lookup.
        ASSERT_EQ(key, rows) << "rows are in key order without gaps";
        const boards::BoardItem& item = boards::ItemCatalogue::Get(key);
        SCOPED_TRACE(line);
        EXPECT_EQ(item.nameTextId, IntCell(c[1]));
        EXPECT_EQ(item.price, IntCell(c[2]));
        EXPECT_EQ(item.priceKind, IntCell(c[3]));
        EXPECT_EQ(item.detailTextId, IntCell(c[4]));
        EXPECT_EQ(item.noteTextId, IntCell(c[5]));
        EXPECT_EQ(item.availableFrom, DateCell(c[6]));
        EXPECT_EQ(item.availableUntil, DateCell(c[7]));
        // The start date alone decides this: a row with only an end date would be expected as not
        // limited.
        EXPECT_EQ(item.isLimited, !c[6].empty());
        // The last column holds one remark per row, and the flags below are compared with its
        // exact wording. A row can therefore not ask for two of these features at once.
        EXPECT_EQ(item.markedNew, c[8] == "marked new");
        EXPECT_EQ(item.productIdOnIos, c[8] == "explicit product id");
        // Checks both directions: a remark without a stored id fails, and so does a stored id
        // without the remark.
        EXPECT_EQ(item.productId.empty(), c[8] != "explicit product id");
        EXPECT_FALSE(item.productIdOnAndroid || item.productIdOnAndroidAlt || item.productIdOnWindows);
        // rfind with position 0 can match only at the start, so this is a prefix test. "alt code
        // B" gives 0, and an empty or different remark gives npos and expects no alt code.
        EXPECT_EQ(item.altCode.empty(), c[8].rfind("alt code", 0) != 0);
        if (c[8] == "alt code B")
        {
            // The first B row supplies the text that the later B rows are compared with.
            if (altB.empty())
                altB = item.altCode;
            EXPECT_EQ(item.altCode, altB) << "the B rows share one text";
        }
        if (!item.altCode.empty())
            altCodes.insert(item.altCode);
        EXPECT_FALSE(item.code.empty());
        codes.insert(item.code);
        ++rows;
    }
    // Catches a table that was cut short, because its remaining rows would still match one by one.
    EXPECT_EQ(rows, boards::kBoardCount);
    EXPECT_EQ(boards::ItemCatalogue::Boards().size(), 73u);
    // One code is inserted per row, so any repeated code would leave the set smaller than the
    // number of rows.
    EXPECT_EQ(codes.size(), 73u) << "every board has its own code";
    EXPECT_EQ(altCodes.size(), 3u);
}

TEST_F(BoardTablesTest, CatalogueNamedCases)
{
    using boards::ItemCatalogue;
    EXPECT_EQ(ItemCatalogue::Get(0).price, 0);
    EXPECT_EQ(ItemCatalogue::Get(0).priceKind, 0);
    for (int32_t board : {6, 69})
    {
        EXPECT_EQ(ItemCatalogue::Get(board).priceKind, 2);
        EXPECT_TRUE(ItemCatalogue::IsFreeBoard(board)) << board;
    }
    EXPECT_EQ(ItemCatalogue::Get(61).priceKind, 6);
    EXPECT_FALSE(ItemCatalogue::IsFreeBoard(61));
    // Board 0 has price 0 and still does not count as free, so a zero price alone does not make a
    // free board.
    EXPECT_FALSE(ItemCatalogue::IsFreeBoard(0));
    EXPECT_EQ(ItemCatalogue::Get(40).price, 1);
    EXPECT_EQ(ItemCatalogue::Get(40).priceKind, 4);
    for (int32_t board : {19, 25, 58})
    {
        EXPECT_EQ(ItemCatalogue::Get(board).price, 60) << board;
        EXPECT_EQ(ItemCatalogue::Get(board).priceKind, 3) << board;
    }
    EXPECT_EQ(ItemCatalogue::Get(28).price, 60);
    EXPECT_EQ(ItemCatalogue::Get(28).priceKind, 4);
    EXPECT_EQ(ItemCatalogue::EndOfAvailability(0), boards::kDateTimeMax);
    EXPECT_EQ(ItemCatalogue::Get(41).availableFrom, boards::DateTicks(2014, 11, 26));
    EXPECT_EQ(ItemCatalogue::EndOfAvailability(41), boards::DateTicks(2016, 6, 23));
    // Compares the two boards with each other, so their shared period may move as long as it moves
    // for both.
    EXPECT_EQ(ItemCatalogue::Get(68).availableFrom, ItemCatalogue::Get(69).availableFrom);
    EXPECT_EQ(ItemCatalogue::Get(68).availableUntil, ItemCatalogue::Get(69).availableUntil);

    int32_t newBoards = 0, explicitIds = 0, dated = 0, kind2 = 0, details = 0, notes = 0;
    for (int32_t board = 0; board < boards::kBoardCount; ++board)
    {
        const boards::BoardItem& item = ItemCatalogue::Get(board);
        newBoards += item.markedNew ? 1 : 0;
        explicitIds += item.productIdOnIos ? 1 : 0;
        dated += item.isLimited ? 1 : 0;
        kind2 += item.priceKind == 2 ? 1 : 0;
        details += item.detailTextId != 0 ? 1 : 0;
        notes += item.noteTextId != 0 ? 1 : 0;
    }
    // The named board and the total of 1 together prove that no other board is marked new. The
    // same pairing is used for board 27 and the explicit product id.
    EXPECT_TRUE(ItemCatalogue::Get(56).markedNew);
    EXPECT_EQ(newBoards, 1);
    EXPECT_TRUE(ItemCatalogue::Get(27).productIdOnIos);
    EXPECT_EQ(explicitIds, 1);
    EXPECT_EQ(dated, 53);
    // Leaves 8 of the 73 boards with another kind, seven of which are checked by name above: 0,
    // 19, 25, 28, 40, 58 and 61.
    EXPECT_EQ(kind2, 65);
    EXPECT_EQ(details, 7);
    EXPECT_EQ(notes, 54);
}

TEST_F(BoardTablesTest, ExcludedBoardsOrderAndAddedOrder)
{
    using boards::ItemCatalogue;
    EXPECT_EQ(ItemCatalogue::ExcludedBoards(), std::vector<int32_t>{61});
    EXPECT_TRUE(ItemCatalogue::IsExcluded(61));
    EXPECT_FALSE(ItemCatalogue::IsExcluded(60));
    const auto& order = ItemCatalogue::BoardOrder();
    ASSERT_EQ(order.size(), 73u);
    // The list and the set built from it both have 73 entries, so no board is listed twice.
    EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()).size(), 73u) << "every board once";
    EXPECT_EQ(order.front(), 3);
    EXPECT_EQ(order.back(), 8);
    const auto& added = ItemCatalogue::AddedOrder();
    ASSERT_EQ(added.size(), 73u);
    EXPECT_EQ(std::set<int32_t>(added.begin(), added.end()).size(), 73u);
    // The end position is not included, so this takes positions 31 to 36. Board 32 comes only
    // after 33, 34 and 35, which is one of the places where this order departs from the board
    // numbers.
    const std::vector<int32_t> around32(added.begin() + 31, added.begin() + 37);
    EXPECT_EQ(around32, (std::vector<int32_t>{31, 33, 34, 35, 32, 36}));
    EXPECT_EQ(added[53], 54);
    EXPECT_EQ(added[54], 53);
    EXPECT_EQ(added[67], 68);
    EXPECT_EQ(added[68], 67);
}

TEST_F(BoardTablesTest, ProductIdsPerPlatform)
{
    using boards::ItemCatalogue;
    const std::string prefix(ItemCatalogue::kProductPrefix);
    // Board 27 carries an explicit id for iOS only. The Windows store therefore gets the id built
    // from the prefix and the board's name.
    EXPECT_EQ(ItemCatalogue::ProductId(27, boards::kPlatformIPhone, false), ItemCatalogue::Get(27).productId);
    EXPECT_EQ(ItemCatalogue::ProductId(27, boards::kPlatformWindowsStore, false), prefix + "Board27");
    EXPECT_EQ(ItemCatalogue::ProductId(20, boards::kPlatformIPhone, false), prefix + "Comet");
    EXPECT_EQ(ItemCatalogue::ProductId(20, boards::kPlatformAndroid, false), prefix + "comet");
    // The last argument changes the Android spelling: false gives the lower-case ending, true the
    // same id as on the iPhone.
    EXPECT_EQ(ItemCatalogue::ProductId(20, boards::kPlatformAndroid, true), prefix + "Comet");
    EXPECT_EQ(ItemCatalogue::AnalyticsPriceKind(1), 1);
    EXPECT_EQ(ItemCatalogue::AnalyticsPriceKind(0), 0);
    EXPECT_EQ(ItemCatalogue::AnalyticsPriceKind(19), 0);
}

TEST_F(BoardTablesTest, NamesParseCaseBlindForBoardsAndExactForUpgrades)
{
    EXPECT_EQ(boards::BoardName(0), "Classic");
    EXPECT_EQ(boards::ParseBoardName("cLaSsIc"), 0);
    EXPECT_EQ(boards::ParseBoardName("BOARD72"), 72);
    // The last board is 72, so this name is one past the end. The reverse lookup of 73 answers
    // with an empty string instead of nullopt.
    EXPECT_EQ(boards::ParseBoardName("Board73"), std::nullopt);
    EXPECT_EQ(boards::ParseBoardName(""), std::nullopt);
    EXPECT_EQ(boards::BoardName(73), "");
    EXPECT_EQ(boards::ParseUpgradeName("Upgrade7"), 7);
    EXPECT_EQ(boards::ParseUpgradeName("upgrade7"), std::nullopt);
    // The calendar: a leap day and the date-time maximum's last day.
    EXPECT_EQ(boards::DateTicks(2016, 3, 1) - boards::DateTicks(2016, 2, 28), 2 * 864000000000LL);
    // Ticks count from the first day of year 1. A day has 24 * 3600 seconds of 10,000,000 ticks,
    // which is 864000000000.
    EXPECT_EQ(boards::DateTicks(1, 1, 1), 0);
    EXPECT_EQ(boards::DateTicks(9999, 12, 31) + 864000000000LL - 1, boards::kDateTimeMax);
}

// ---- Upgrade table ----------------------------------------------------------------------------------

TEST_F(BoardTablesTest, UpgradeIdsBySlot)
{
    using boards::BoardUpgradeTable;
    struct Case
    {
        int32_t board, slot, id;
    };
    // Id 0 means that there is no upgrade: board 0 has no table entry, board 57 has only slot 0,
    // and slots -1 and 2 lie outside the two slots. Boards 5 and 6 both answer 2 for slot 1, so an
    // id does not identify a board.
    const Case cases[] = {{57, 1, 0}, {57, 0, 25}, {0, 0, 0}, {5, -1, 0}, {57, -1, 0},
                          {5, 0, 1},  {5, 1, 2},   {6, 1, 2}, {39, 0, 29}, {5, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BoardUpgradeTable::GetUpgradeId(c.board, c.slot), c.id) << c.board << " " << c.slot;
}

TEST_F(BoardTablesTest, UpgradeTableHoldsTwentyNineEntriesAndValidatesSilently)
{
    using boards::BoardUpgradeTable;
    size_t entries = 0;
    std::set<std::string> arts;
    for (const auto& [board, list] : BoardUpgradeTable::Upgrades())
    {
        // Must stop the test on failure, because front() on an empty list is undefined.
        ASSERT_FALSE(list.empty());
        EXPECT_LE(list.size(), 2u);
        EXPECT_EQ(list.front().slot, 0) << board;
        for (const boards::BoardUpgrade& upgrade : list)
        {
            EXPECT_EQ(upgrade.priceKind, 5);
            EXPECT_FALSE(upgrade.marked);
            EXPECT_GE(upgrade.group, 1);
            EXPECT_LE(upgrade.group, 8);
            arts.insert(upgrade.artKey);
            ++entries;
        }
    }
    EXPECT_EQ(entries, 29u);
    EXPECT_EQ(arts.size(), 12u);
    const auto* board5 = BoardUpgradeTable::TryGetUpgrades(5);
    ASSERT_NE(board5, nullptr);
    EXPECT_EQ((*board5)[0].price, 80);
    EXPECT_EQ((*board5)[0].colorAIndex, 275);
    // The extra parentheses keep the preprocessor from splitting the braced colour at its commas
    // into several macro arguments.
    EXPECT_EQ((*board5)[0].colorA, (boards::Color32{0, 93, 114, 255}));
    EXPECT_EQ((*board5)[1].colorB, (boards::Color32{211, 249, 59, 255}));
    EXPECT_EQ(BoardUpgradeTable::TryGetUpgrades(0), nullptr);
    BoardUpgradeTable::ValidateAll();
    EXPECT_TRUE(errors.empty());
}

TEST_F(BoardTablesTest, ValidationLogsRepeatedAndUnknownSlots)
{
    // The test relies on a default-built upgrade having slot 0.
    boards::BoardUpgrade zero, one, bad;
    one.slot = 1;
    bad.slot = 2;
    boards::BoardUpgradeTable::ValidateUpgrades(3, {zero, one});
    EXPECT_TRUE(errors.empty());
    // The second zero repeats slot 0 and bad uses the unknown slot 2, which gives one error each.
    boards::BoardUpgradeTable::ValidateUpgrades(3, {zero, zero, bad});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Board3"), std::string::npos);
}

TEST_F(BoardTablesTest, UpgradeNameTextByGroupLogsMissingData)
{
    EXPECT_EQ(boards::BoardUpgradeTable::GetUpgradeNameText(5, 1), 1097);
    EXPECT_TRUE(errors.empty());
    // Fails because board 0 has no upgrades at all, while the next call fails because board 5 has
    // none in group 4. The two messages must differ so that a log tells the cases apart.
    EXPECT_EQ(boards::BoardUpgradeTable::GetUpgradeNameText(0, 1), std::nullopt);
    EXPECT_EQ(boards::BoardUpgradeTable::GetUpgradeNameText(5, 4), std::nullopt);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0], errors[1]);
}

// ---- Upgrade states ---------------------------------------------------------------------------------

TEST_F(BoardTablesTest, EmptyTextGivesAnEmptyStoreAndEmptyText)
{
    boards::ItemStateStore store("");
    EXPECT_TRUE(store.Boards().empty());
    EXPECT_EQ(store.Serialize(), "");
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(BoardTablesTest, StoredTextReadsFlagsAndRoundTrips)
{
    // Semicolons separate boards and commas separate upgrades. The three flags are owned, active
    // and seen, so Upgrade1#True:False:True is owned and seen but not active. The number is the
    // upgrade id and not the slot: Upgrade2 sits in slot 1 of board 5.
    const std::string text = "Board5=Upgrade1#True:False:True,Upgrade2#False:False:False;Board57=Upgrade25#True:True:True";
    boards::ItemStateStore store(text);
    EXPECT_TRUE(store.IsOwned(5, 1, false));
    EXPECT_FALSE(store.IsActive(5, 1));
    EXPECT_TRUE(store.IsSeen(5, 1));
    EXPECT_TRUE(store.IsActive(57, 25));
    EXPECT_EQ(store.Serialize(), text);
    EXPECT_TRUE(errors.empty());
    // A board name in other letter case is the same board; it is written back by its member name.
    boards::ItemStateStore lower("board5=Upgrade1#true:TRUE:false");
    EXPECT_TRUE(lower.IsActive(5, 1));
    // Flags are read in any letter case too, and are written back as True and False.
    EXPECT_EQ(lower.Serialize(), "Board5=Upgrade1#True:True:False");
}

TEST_F(BoardTablesTest, SettersOnNewUpgradesAndRefusedActivation)
{
    boards::ItemStateStore store;
    store.SetOwned(5, 1);
    EXPECT_TRUE(store.IsDirty());
    // Owning a new upgrade also marks it as seen, but does not activate it.
    EXPECT_EQ(store.Serialize(), "Board5=Upgrade1#True:False:True");
    store.SetSeen(5, 2);
    EXPECT_FALSE(store.IsOwned(5, 2, false));
    EXPECT_TRUE(store.IsSeen(5, 2));
    // The last argument stands for everything being unlocked. With false, an upgrade that is not
    // owned is refused and logged; with true it is activated, yet its owned flag stays False, as
    // the text below shows.
    store.SetActive(5, 2, true, false);
    EXPECT_FALSE(store.IsActive(5, 2));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Upgrade2"), std::string::npos);
    EXPECT_NE(errors[0].find("Board5"), std::string::npos);
    store.SetActive(5, 2, true, true);
    EXPECT_TRUE(store.IsActive(5, 2));
    store.SetActive(5, 1, true, false);
    EXPECT_TRUE(store.IsActive(5, 1));
    EXPECT_EQ(store.Serialize(), "Board5=Upgrade1#True:True:True,Upgrade2#False:True:True");

    // A refused activation of an unknown state still leaves a clean store dirty.
    boards::ItemStateStore clean("Board6=Upgrade3#False:False:True");
    clean.SetActive(6, 3, true, false);
    EXPECT_TRUE(clean.IsDirty());
    EXPECT_FALSE(clean.IsActive(6, 3));
    // Upgrade 0 is refused by every setter without touching the dirty flag.
    boards::ItemStateStore none;
    none.SetOwned(5, 0);
    none.SetSeen(5, 0);
    none.SetActive(5, 0, true, true);
    EXPECT_FALSE(none.IsDirty());
    EXPECT_EQ(none.Serialize(), "");
}

TEST_F(BoardTablesTest, UnlockAllOwnsEverythingButActivatesAndShowsNothing)
{
    boards::ItemStateStore store;
    // The store is empty, so the unlock argument alone gives this answer, even for board 0 without
    // upgrades.
    EXPECT_TRUE(store.IsOwned(0, 0, true));
    EXPECT_TRUE(store.IsOwned(72, 29, true));
    EXPECT_FALSE(store.IsOwned(72, 29, false));
    EXPECT_FALSE(store.IsActive(72, 29));
    EXPECT_FALSE(store.IsSeen(72, 29));
}

TEST_F(BoardTablesTest, DamagedEntriesAreSkippedOnceEachKeptAndWrittenBack)
{
    struct Case
    {
        const char* text;
        size_t errors;
    };
    // Each text pairs a good entry with one kind of damage: a missing separator, an unknown name,
    // a wrong number of flags, a flag that is no boolean, a repeat or an empty entry. For repeats
    // the first one wins, so the second Upgrade1 with its False flags does not take away
    // ownership.
    const Case cases[] = {
        {"Board5=Upgrade1#True:False:True;NoEquals;Board6=Upgrade3#True:True:True", 1},
        {"Board5=Upgrade1#True:False:True;Nowhere=Upgrade1#True:True:True", 1},
        {"Board5=Upgrade1#True:False:True,Upgrade2", 1},
        {"Board5=Upgrade1#True:False:True,upgrade2#True:True:True", 1},
        {"Board5=Upgrade1#True:False:True,Upgrade2#True:True", 1},
        {"Board5=Upgrade1#True:False:True,Upgrade2#True:Yes:True", 1},
        {"Board5=Upgrade1#True:False:True,Upgrade1#False:False:False", 1},
        {"Board5=Upgrade1#True:False:True;board5=Upgrade2#True:True:True", 1},
        {"Board5=Upgrade1#True:False:True,None#True:True:True", 1},
        {"Board5=Upgrade1#True:False:True;", 1},
    };
    for (const Case& c : cases)
    {
        // The constructor logs while it reads, so the errors of the previous case have to go
        // before the next store is built.
        errors.clear();
        boards::ItemStateStore store(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errors.size(), c.errors);
        EXPECT_TRUE(store.IsOwned(5, 1, false)) << "the good entry survives";
        EXPECT_FALSE(store.IsActive(5, 1));
        EXPECT_EQ(store.Serialize(), c.text) << "the skipped text is kept";
    }
    // Changing a good state keeps the damaged text beside it.
    boards::ItemStateStore store("Nowhere=x;Board5=Upgrade1#True:False:True,Upgrade2");
    // Only the second flag of Upgrade1 changes; the unreadable parts keep both their text and
    // their place.
    store.SetActive(5, 1, true, false);
    EXPECT_EQ(store.Serialize(), "Nowhere=x;Board5=Upgrade1#True:True:True,Upgrade2");
}

TEST_F(BoardTablesTest, RejectedUpgradeListsAnswerFalseAndKeepTheirText)
{
    // Every entry is well formed by itself, but a list of three is rejected as a whole with a
    // single error. Unlike a single damaged entry, this also takes the states of its neighbours,
    // so Upgrade1 reads as not owned.
    const std::string three = "Board5=Upgrade1#True:True:True,Upgrade2#True:True:True,Upgrade3#True:True:True";
    boards::ItemStateStore store(three);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(store.IsOwned(5, 1, false));
    EXPECT_FALSE(store.IsActive(5, 1));
    EXPECT_EQ(store.Serialize(), three);
    // The setter is refused and logs the second error, since a new state would have to replace the
    // kept text.
    store.SetOwned(5, 1);
    EXPECT_FALSE(store.IsOwned(5, 1, false));
    EXPECT_EQ(store.Serialize(), three) << "a setter never drops the text it could not read";
    EXPECT_EQ(errors.size(), 2u);

    // An empty list is a board without states; a setter gives it its first state.
    boards::ItemStateStore empty("Board6=");
    EXPECT_EQ(empty.Serialize(), "Board6=");
    empty.SetSeen(6, 3);
    EXPECT_EQ(empty.Serialize(), "Board6=Upgrade3#False:False:True");
}

TEST_F(BoardTablesTest, MarkedUpgradesSeenWhenNoneIsMarked)
{
    boards::ItemStateStore store;
    EXPECT_TRUE(boards::ItemStateStore::HasUpgrades(5));
    EXPECT_FALSE(boards::ItemStateStore::HasUpgrades(0));
    // No upgrade in the table is marked, so there is nothing left to see and even an empty store
    // answers true.
    EXPECT_TRUE(store.AreMarkedUpgradesSeen(5));
}

// ---- Upgrade selection ------------------------------------------------------------------------------

TEST_F(BoardTablesTest, SlotValuesFollowTheActiveFlagsOfTheBoardsSlots)
{
    // Board 0 has an active state but no table entry, so it gives {0, 0}. Upgrade2 is slot 1 of
    // board 5, which gives {0, 1}. Upgrade26 is stored as active for board 57, but that board has
    // no slot 1, so only Upgrade25 counts and the result is {1, 0}.
    boards::ItemStateStore store(
        "Classic=Upgrade1#True:True:True;Board5=Upgrade2#True:True:True;Board57=Upgrade25#True:True:True,"
        "Upgrade26#True:True:True");
    EXPECT_EQ(boards::SlotValues(store, 0), (std::array<int32_t, 2>{0, 0})) << "no table entry";
    EXPECT_EQ(boards::SlotValues(store, 5), (std::array<int32_t, 2>{0, 1}));
    EXPECT_EQ(boards::SlotValues(store, 57), (std::array<int32_t, 2>{1, 0})) << "a slot-0-only board";
    EXPECT_FALSE(boards::IsSlotActive(store, 5, 0));
    EXPECT_TRUE(boards::IsSlotActive(store, 5, 1));
}

TEST_F(BoardTablesTest, ContextAndEventBoards)
{
    // The first argument picks the board: 0 takes the second argument, 1 takes the third, and 2
    // falls back to board 0.
    EXPECT_EQ(boards::ContextBoard(0, 5, 9), 5);
    EXPECT_EQ(boards::ContextBoard(1, 5, 9), 9);
    EXPECT_EQ(boards::ContextBoard(2, 5, 9), 0);
    // Either value missing gives no board. With both present the first one decides: 1 and 6 pass
    // the board on, 2 does not.
    EXPECT_EQ(boards::EventBoard(std::nullopt, 4), std::nullopt);
    EXPECT_EQ(boards::EventBoard(2, 4), std::nullopt);
    EXPECT_EQ(boards::EventBoard(1, std::nullopt), std::nullopt);
    EXPECT_EQ(boards::EventBoard(1, 4), 4);
    EXPECT_EQ(boards::EventBoard(6, 7), 7);
}
} // namespace
