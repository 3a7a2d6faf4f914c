// The board catalogue, the board upgrade table, the upgrade states' stored text and the slot values
// of a board's active upgrades (BoardTables.h).
#include "Managed/Skarrow/Data/BoardTables.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace boards
{
namespace
{
// Turns two constant row tables into the board catalogue and the upgrade table, and keeps upgrade
// states that are stored as text. The tables and name lists are built on first use and then kept,
// so pointers and references to them stay valid. ItemStateStore parses stored text into entries,
// changes them through Store and writes them back with Serialize; what it cannot read is reported
// through LogError and kept as text. The slot functions at the end join both halves: the table
// gives the upgrade in a slot, the store tells whether it is active. Upgrade 0 means none.
struct Day
{
    int32_t year = 0, month = 0, day = 0;
};

// Boards() uses key as an index into a list of kBoardCount items, so keys must stay below that
// count. A from year of 0 marks a board without dates, and a null altCode becomes an empty string
// there.
struct BoardRow
{
    int32_t key;
    int32_t nameText;
    int32_t price;
    int32_t kind;
    int32_t detailText;
    int32_t noteText;
    Day from;
    Day until;
    const char* altCode;
    bool markedNew;
    bool iosProductId;
};

// One row per board in key order.
const BoardRow kBoardRows[] = {
    {0, 287, 0, 0, 0, 0, {}, {}, nullptr, false, false},
    {1, 288, 280000, 2, 289, 0, {}, {}, nullptr, false, false},
    {2, 290, 320000, 2, 291, 0, {}, {}, nullptr, false, false},
    {3, 292, 45000, 2, 0, 0, {}, {}, nullptr, false, false},
    {4, 293, 65000, 2, 0, 0, {}, {}, nullptr, false, false},
    {5, 294, 8000, 2, 0, 0, {}, {}, nullptr, false, false},
    {6, 295, 0, 2, 0, 0, {}, {}, nullptr, false, false},
    {7, 296, 12000, 2, 0, 0, {}, {}, nullptr, false, false},
    {8, 297, 30000, 2, 0, 0, {}, {}, nullptr, false, false},
    {9, 298, 75000, 2, 0, 0, {}, {}, nullptr, false, false},
    {10, 299, 50000, 2, 0, 300, {2015, 8, 18}, {2015, 9, 24}, nullptr, false, false},
    {11, 301, 85000, 2, 303, 0, {}, {}, nullptr, false, false},
    {12, 305, 50000, 2, 0, 306, {2013, 1, 28}, {2013, 2, 28}, nullptr, false, false},
    {13, 307, 4000, 2, 0, 0, {}, {}, nullptr, false, false},
    {14, 308, 100, 6, 0, 0, {2017, 3, 2}, {2017, 4, 20}, "StarlightEdition", false, false},
    {15, 310, 35000, 2, 0, 0, {}, {}, nullptr, false, false},
    {16, 311, 50000, 2, 0, 312, {2014, 3, 20}, {2014, 5, 8}, nullptr, false, false},
    {17, 313, 50000, 2, 0, 314, {2013, 3, 20}, {2013, 5, 2}, nullptr, false, false},
    {18, 315, 20000, 2, 0, 0, {}, {}, nullptr, false, false},
    {19, 316, 60, 3, 0, 317, {2013, 5, 23}, {2013, 5, 30}, "TokenTrail", false, false},
    {20, 318, 50000, 2, 0, 319, {2015, 10, 13}, {2015, 12, 3}, nullptr, false, false},
    {21, 320, 280000, 2, 321, 0, {}, {}, nullptr, false, false},
    {22, 324, 50000, 2, 0, 325, {2017, 7, 6}, {2017, 8, 31}, nullptr, false, false},
    {23, 326, 50000, 2, 0, 327, {2015, 2, 25}, {2015, 4, 16}, nullptr, false, false},
    {24, 328, 50000, 2, 0, 329, {2014, 7, 8}, {2014, 9, 18}, nullptr, false, false},
    {25, 330, 60, 3, 0, 331, {2013, 6, 2}, {2013, 8, 1}, "SummerSplash", false, false},
    {26, 788, 50000, 2, 0, 779, {2013, 9, 4}, {2013, 10, 10}, nullptr, false, false},
    {27, 790, 50000, 2, 0, 789, {2014, 9, 15}, {2014, 11, 6}, nullptr, false, true},
    {28, 793, 60, 4, 0, 0, {}, {}, "TokenTrail", false, false},
    {29, 794, 50000, 2, 0, 781, {2014, 10, 21}, {2015, 1, 2}, nullptr, false, false},
    {30, 796, 50000, 2, 0, 783, {2015, 2, 4}, {2015, 3, 26}, nullptr, false, false},
    {31, 302, 220000, 2, 304, 0, {}, {}, nullptr, false, false},
    {32, 322, 360000, 2, 323, 0, {}, {}, nullptr, false, false},
    {33, 797, 50000, 2, 0, 784, {2014, 12, 16}, {2015, 2, 12}, nullptr, false, false},
    {34, 798, 50000, 2, 0, 785, {2014, 3, 20}, {2014, 4, 16}, nullptr, false, false},
    {35, 799, 50000, 2, 0, 786, {2014, 4, 1}, {2014, 5, 28}, nullptr, false, false},
    {36, 1030, 50000, 2, 0, 1029, {2014, 5, 2}, {2014, 7, 10}, nullptr, false, false},
    {37, 1032, 50000, 2, 0, 1031, {2015, 4, 21}, {2015, 6, 4}, nullptr, false, false},
    {38, 1137, 50000, 2, 0, 1138, {2014, 8, 7}, {2014, 10, 9}, nullptr, false, false},
    {39, 1139, 50000, 2, 0, 1140, {2017, 2, 8}, {2017, 3, 30}, nullptr, false, false},
    {40, 795, 1, 4, 0, 782, {}, {}, nullptr, false, false},
    {41, 800, 50000, 2, 0, 787, {2014, 11, 26}, {2016, 6, 23}, nullptr, false, false},
    {42, 1221, 50000, 2, 0, 1222, {2015, 11, 26}, {2016, 1, 21}, nullptr, false, false},
    {43, 1249, 50000, 2, 0, 1250, {2017, 1, 16}, {2017, 3, 2}, nullptr, false, false},
    {44, 1272, 50000, 2, 0, 1273, {2015, 5, 7}, {2015, 7, 2}, nullptr, false, false},
    {45, 1277, 50000, 2, 0, 1278, {2016, 6, 27}, {2016, 9, 1}, nullptr, false, false},
    {46, 1280, 50000, 2, 0, 1281, {2015, 6, 24}, {2015, 8, 13}, nullptr, false, false},
    {47, 1291, 50000, 2, 0, 1292, {2015, 7, 15}, {2015, 9, 3}, nullptr, false, false},
    {48, 1300, 50000, 2, 0, 1301, {2015, 9, 3}, {2015, 10, 15}, nullptr, false, false},
    {49, 1308, 50000, 2, 0, 1309, {2016, 9, 23}, {2016, 11, 3}, nullptr, false, false},
    {50, 1317, 50000, 2, 0, 1318, {2015, 11, 4}, {2015, 12, 31}, nullptr, false, false},
    {51, 1325, 50000, 2, 0, 1326, {2016, 12, 19}, {2017, 2, 9}, nullptr, false, false},
    {52, 1342, 50000, 2, 0, 1343, {2016, 1, 22}, {2016, 3, 31}, nullptr, false, false},
    {53, 1351, 50000, 2, 0, 1352, {2016, 1, 22}, {2016, 4, 21}, nullptr, false, false},
    {54, 1359, 50000, 2, 0, 1360, {2016, 3, 30}, {2016, 5, 12}, nullptr, false, false},
    {55, 1364, 50000, 2, 0, 1365, {2017, 5, 4}, {2017, 6, 22}, nullptr, false, false},
    {56, 1373, 50000, 2, 0, 1374, {2017, 9, 4}, {2017, 10, 12}, nullptr, true, false},
    {57, 1376, 50000, 2, 0, 1377, {2016, 6, 22}, {2016, 8, 4}, nullptr, false, false},
    {58, 1380, 60, 3, 0, 1381, {}, {}, nullptr, false, false},
    {59, 1389, 50000, 2, 0, 1390, {2016, 7, 14}, {2016, 9, 22}, nullptr, false, false},
    {60, 1394, 50000, 2, 0, 1395, {2016, 8, 31}, {2016, 10, 13}, nullptr, false, false},
    {61, 792, 0, 6, 0, 791, {2016, 9, 23}, {2016, 11, 3}, nullptr, false, false},
    {62, 1398, 50000, 2, 0, 1399, {2016, 10, 13}, {2016, 12, 1}, nullptr, false, false},
    {63, 1407, 50000, 2, 0, 1408, {2016, 10, 31}, {2016, 12, 29}, nullptr, false, false},
    {64, 1412, 50000, 2, 0, 1413, {2016, 11, 7}, {2017, 1, 19}, nullptr, false, false},
    {65, 1441, 50000, 2, 0, 1442, {2017, 1, 5}, {2017, 3, 2}, nullptr, false, false},
    {66, 1458, 50000, 2, 1460, 1459, {2017, 3, 1}, {2017, 4, 20}, nullptr, false, false},
    {67, 1463, 50000, 2, 0, 1464, {2017, 3, 29}, {2017, 5, 11}, nullptr, false, false},
    {68, 1493, 50000, 2, 0, 1494, {2017, 4, 6}, {2017, 6, 1}, nullptr, false, false},
    {69, 1495, 0, 2, 0, 1496, {2017, 4, 6}, {2017, 6, 1}, nullptr, false, false},
    {70, 1497, 50000, 2, 0, 1498, {2017, 5, 17}, {2017, 7, 13}, nullptr, false, false},
    {71, 1515, 50000, 2, 0, 1516, {2017, 5, 17}, {2017, 8, 10}, nullptr, false, false},
    {72, 1533, 50000, 2, 0, 1534, {2017, 8, 31}, {2017, 9, 21}, nullptr, false, false},
};

// Rows of one board must stand next to each other: Upgrades() opens a new list whenever the board
// changes, and TryGetUpgrades returns the first list it finds. The art letter, from 'A' to 'L', is
// turned into a key by ArtKey.
struct UpgradeRow
{
    int32_t board;
    int32_t slot;
    int32_t price;
    int32_t colorAIndex;
    Color32 colorA;
    int32_t colorBIndex;
    Color32 colorB;
    int32_t nameText;
    int32_t group;
    int32_t upgradeId;
    char art;
};

// In insertion order; each board's slot-0 entry comes first.
const UpgradeRow kUpgradeRows[] = {
    {5, 0, 80, 275, {0, 93, 114, 255}, 276, {38, 237, 255, 255}, 1098, 7, 1, 'A'},
    {5, 1, 110, 273, {209, 91, 0, 255}, 274, {211, 249, 59, 255}, 1097, 1, 2, 'B'},
    {6, 0, 0, 277, {81, 103, 9, 255}, 278, {255, 248, 46, 255}, 1103, 8, 3, 'C'},
    {6, 1, 90, 279, {133, 24, 151, 255}, 280, {255, 233, 52, 255}, 1100, 5, 2, 'D'},
    {18, 0, 100, 281, {177, 27, 27, 255}, 282, {255, 239, 57, 255}, 1105, 3, 5, 'E'},
    {18, 1, 150, 283, {25, 123, 73, 255}, 284, {0, 255, 138, 255}, 1107, 6, 6, 'F'},
    {4, 0, 130, 285, {50, 102, 179, 255}, 286, {191, 255, 81, 255}, 1155, 2, 7, 'G'},
    {4, 1, 150, 287, {25, 123, 73, 255}, 288, {0, 255, 138, 255}, 1157, 6, 8, 'F'},
    {8, 0, 100, 289, {177, 27, 27, 255}, 290, {255, 239, 57, 255}, 1109, 3, 9, 'E'},
    {8, 1, 110, 291, {209, 91, 0, 255}, 292, {211, 249, 59, 255}, 1111, 1, 10, 'B'},
    {3, 0, 90, 293, {133, 24, 151, 255}, 294, {255, 233, 52, 255}, 1113, 5, 11, 'D'},
    {3, 1, 110, 295, {209, 91, 0, 255}, 296, {211, 249, 59, 255}, 1115, 1, 12, 'B'},
    {7, 0, 60, 297, {232, 74, 149, 255}, 298, {255, 185, 217, 255}, 1117, 8, 13, 'H'},
    {7, 1, 150, 299, {25, 123, 73, 255}, 300, {0, 255, 138, 255}, 1226, 6, 14, 'F'},
    {9, 0, 90, 301, {133, 24, 151, 255}, 302, {255, 233, 52, 255}, 1119, 5, 15, 'D'},
    {9, 1, 100, 303, {177, 27, 27, 255}, 304, {255, 239, 57, 255}, 1121, 3, 17, 'E'},
    {15, 0, 80, 305, {0, 93, 114, 255}, 306, {38, 237, 255, 255}, 1228, 7, 16, 'A'},
    {15, 1, 100, 307, {177, 27, 27, 255}, 308, {255, 239, 57, 255}, 1237, 3, 20, 'E'},
    {13, 0, 90, 309, {133, 24, 151, 255}, 310, {255, 233, 52, 255}, 1230, 5, 18, 'D'},
    {13, 1, 130, 311, {50, 102, 179, 255}, 312, {191, 255, 81, 255}, 1235, 2, 19, 'G'},
    {28, 0, 0, 313, {31, 57, 144, 255}, 314, {163, 220, 246, 255}, 1314, 8, 21, 'I'},
    {28, 1, 110, 315, {209, 91, 0, 255}, 316, {211, 249, 59, 255}, 1316, 1, 22, 'B'},
    {14, 0, 0, 317, {251, 226, 13, 255}, 318, {201, 77, 0, 255}, 1346, 8, 23, 'J'},
    {14, 1, 110, 319, {177, 27, 27, 255}, 320, {255, 239, 57, 255}, 1348, 3, 24, 'E'},
    {57, 0, 150, 321, {25, 123, 73, 255}, 322, {0, 255, 138, 255}, 1379, 6, 25, 'F'},
    {49, 0, 80, 305, {0, 93, 114, 255}, 306, {38, 237, 255, 255}, 1228, 7, 26, 'A'},
    {51, 0, 60, 323, {237, 97, 163, 255}, 324, {248, 182, 212, 255}, 1416, 8, 27, 'K'},
    {43, 0, 60, 327, {156, 131, 97, 255}, 328, {212, 197, 174, 255}, 1444, 8, 28, 'L'},
    {39, 0, 60, 325, {237, 97, 163, 255}, 326, {248, 182, 212, 255}, 1446, 8, 29, 'H'},
};

// The art keys of the twelve upgrade looks.
std::string ArtKey(char art)
{
    static const char* const kKeys[] = {"upgrade_wave",  "upgrade_flame", "upgrade_leaf",  "upgrade_star",
                                        "upgrade_bolt",  "upgrade_vine",  "upgrade_frost", "upgrade_heart",
                                        "upgrade_ocean", "upgrade_sun",   "upgrade_bloom", "upgrade_sand"};
    // The letter is the index and is not checked: 'F' - 'A' is 5, which gives upgrade_vine. A new
    // letter needs its key at the matching place in the list.
    return kKeys[art - 'A'];
}

// Compares byte by byte, so it folds only single-byte letters. The casts matter because tolower
// has no defined result for most negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Board names are also the keys of the stored states, so renaming one makes entries written under
// the old name unreadable. Boards without a name of their own are numbered: 7 gives Board7, while
// 20 gives Comet.
const std::vector<std::string>& BoardNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int32_t board = 0; board < kBoardCount; ++board)
            list.push_back(board == 0 ? "Classic" : board == 20 ? "Comet" : board == 22 ? "Zephyr"
                                                                      : "Board" + std::to_string(board));
        return list;
    }();
    return names;
}

// The index is the upgrade id, with None in place 0, so the loop starts at 1 and id 3 is named
// Upgrade3. These names are written into the stored text too.
const std::vector<std::string>& UpgradeNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list{"None"};
        for (int32_t upgrade = 1; upgrade < kUpgradeCount; ++upgrade)
            list.push_back("Upgrade" + std::to_string(upgrade));
        return list;
    }();
    return names;
}

ErrorSink& Sink()
{
    static ErrorSink sink;
    return sink;
}

// Gives one part more than there are separators, so empty parts are kept: "a;;b" gives a, an empty
// part and b, and empty text gives one empty part. The parts are views into text, which must
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;)
    {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The base library's boolean parsing: "True" or "False" in any letter case, blanks around allowed.
std::optional<bool> ParseBool(std::string_view text)
{
    text = Trim(text);
    if (EqualsIgnoringCase(text, "True"))
        return true;
    if (EqualsIgnoringCase(text, "False"))
        return false;
    return std::nullopt;
}

const char* BoolText(bool value)
{
    return value ? "True" : "False";
}
} // namespace

// Counts ticks of 100 nanoseconds, 864000000000 a day, from the start of 1 January of year 1 to
// the start of the given day. Month must be 1 to 12, as it indexes the table; the day is not
// checked against the month.
int64_t DateTicks(int32_t year, int32_t month, int32_t day)
{
    // Days since 0001-01-01 of the proleptic Gregorian calendar.
    static const int32_t kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t y = year - 1;
    // The years before this one give 365 days each plus their leap days. For 30 March 2016 that is
    // 735475 + 503 - 20 + 5 = 735963; the months before March add 59, the day 29 and the leap day
    // below 1, in all 736052.
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBefore[month - 1] + (day - 1);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (leap && month > 2)
        ++days;
    return days * 864000000000LL;
}

// An id out of range gives an empty view instead of an error, so messages can be built from any
// id. Other views point into the static list and stay valid.
std::string_view BoardName(int32_t board)
{
    if (board < 0 || board >= kBoardCount)
        return {};
    return BoardNames()[static_cast<size_t>(board)];
}

// Ignores letter case, so board7 and BOARD7 both give 7; Serialize then writes the name in its own
// spelling. Returns nothing for an unknown name, which Parse relies on to keep the entry as text.
std::optional<int32_t> ParseBoardName(std::string_view name)
{
    const auto& names = BoardNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoringCase(names[i], name))
            return static_cast<int32_t>(i);
    return std::nullopt;
}

std::string_view UpgradeName(int32_t upgrade)
{
    if (upgrade < 0 || upgrade >= kUpgradeCount)
        return {};
    return UpgradeNames()[static_cast<size_t>(upgrade)];
}

// Unlike board names, upgrade names must match exactly: upgrade3 is not found. None is found and
// gives 0, so callers that need a real upgrade must turn 0 away themselves.
std::optional<int32_t> ParseUpgradeName(std::string_view name)
{
    const auto& names = UpgradeNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int32_t>(i);
    return std::nullopt;
}

void SetErrorSink(ErrorSink sink)
{
    Sink() = std::move(sink);
}

// Without a sink the message is dropped, so callers must handle the error themselves and not rely
// on its being seen.
void LogError(const std::string& message)
{
    if (Sink())
        Sink()(message);
}

// ---- Board catalogue --------------------------------------------------------------------------------

const std::vector<BoardItem>& ItemCatalogue::Boards()
{
    static const std::vector<BoardItem> boards = [] {
        std::vector<BoardItem> list(kBoardCount);
        // The items are placed by key, so the order of the rows does not matter, and the board id
        // is the index that Get uses.
        for (const BoardRow& row : kBoardRows)
        {
            BoardItem& item = list[static_cast<size_t>(row.key)];
            item.nameTextId = row.nameText;
            std::string code(BoardName(row.key));
            std::transform(code.begin(), code.end(), code.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            item.code = code;
            item.price = row.price;
            item.priceKind = row.kind;
            item.altCode = row.altCode != nullptr ? row.altCode : "";
            item.detailTextId = row.detailText;
            item.noteTextId = row.noteText;
            item.markedNew = row.markedNew;
            // Boards without a start year get no dates, and their availability fields keep the
            // defaults. For dated ones availableUntil is the first moment of the until day: for
            // board 10 that is 24 September 2015 at 00:00.
            item.isLimited = row.from.year != 0;
            if (item.isLimited)
            {
                item.availableFrom = DateTicks(row.from.year, row.from.month, row.from.day);
                item.availableUntil = DateTicks(row.until.year, row.until.month, row.until.day);
            }
            if (row.iosProductId)
            {
                item.productIdOnIos = true;
                item.productId = "com.skarrow.ios.boardpack27";
            }
        }
        return list;
    }();
    return boards;
}

const std::vector<int32_t>& ItemCatalogue::AddedOrder()
{
    // Runs through the keys in number order except in three places: 33, 34 and 35 come before 32,
    // 54 before 53, and 68 before 67. The keys placed early must be the ones skipped in the last
    // branch, or they would be listed twice or lost.
    static const std::vector<int32_t> order = [] {
        std::vector<int32_t> list;
        for (int32_t key = 0; key < kBoardCount; ++key)
        {
            if (key == 32)
                list.insert(list.end(), {33, 34, 35, 32});
            else if (key == 53)
                list.insert(list.end(), {54, 53});
            else if (key == 67)
                list.insert(list.end(), {68, 67});
            else if (key != 33 && key != 34 && key != 35 && key != 54 && key != 68)
                list.push_back(key);
        }
        return list;
    }();
    return order;
}

// Board 61 still stands in AddedOrder and BoardOrder, so a caller that walks those lists must ask
// IsExcluded to leave it out.
const std::vector<int32_t>& ItemCatalogue::ExcludedBoards()
{
    static const std::vector<int32_t> excluded{61};
    return excluded;
}

// A fixed order that names each key from 0 to 72 once; a new board must be added here as well as
// to the rows.
const std::vector<int32_t>& ItemCatalogue::BoardOrder()
{
    static const std::vector<int32_t> order{
        3,  1,  21, 31, 9,  0,  56, 72, 22, 71, 70, 55, 68, 69, 67, 66, 14, 39, 65, 43, 51, 64, 63, 40, 62,
        61, 49, 60, 59, 58, 45, 57, 41, 54, 53, 52, 42, 50, 28, 20, 48, 10, 47, 46, 44, 37, 38, 36, 35, 34,
        33, 30, 29, 27, 26, 24, 25, 23, 12, 16, 19, 17, 2,  6,  11, 18, 32, 15, 13, 5,  4,  7,  8};
    return order;
}

// Throws std::out_of_range for an unknown board; a negative id becomes a huge index and fails in
// the same way.
const BoardItem& ItemCatalogue::Get(int32_t board)
{
    return Boards().at(static_cast<size_t>(board));
}

bool ItemCatalogue::IsExcluded(int32_t board)
{
    const auto& excluded = ExcludedBoards();
    return std::find(excluded.begin(), excluded.end(), board) != excluded.end();
}

// Boards without an end get kDateTimeMax, so ends can be compared without a special case.
int64_t ItemCatalogue::EndOfAvailability(int32_t board)
{
    const int64_t until = Get(board).availableUntil;
    return until != kDateTimeDefault ? until : kDateTimeMax;
}

// A zero price counts only with price kinds 2 and 5. Board 6, kind 2 at price 0, is free, while
// boards 0 and 61 also have price 0 but kinds 0 and 6, and are not.
bool ItemCatalogue::IsFreeBoard(int32_t board)
{
    const BoardItem& item = Get(board);
    return (item.priceKind == 2 || item.priceKind == 5) && item.price == 0;
}

// Maps price kind 2 to 1 and 5 to 2; other kinds, such as 3 for board 19, are reported as 0.
int32_t ItemCatalogue::AnalyticsPriceKind(int32_t board)
{
    const int32_t kind = Get(board).priceKind;
    return kind == 2 ? 1 : kind == 5 ? 2 : 0;
}

// An id stored with the item wins where its flag for the platform is set, as for board 27 on
// iPhone; otherwise the id is built from kProductPrefix and the board name.
std::string ItemCatalogue::ProductId(int32_t board, int32_t platform, bool androidStoreVariant)
{
    const BoardItem& item = Get(board);
    bool explicitId = false;
    if (platform == kPlatformIPhone)
        explicitId = item.productIdOnIos;
    else if (platform == kPlatformAndroid)
        explicitId = androidStoreVariant ? item.productIdOnAndroidAlt : item.productIdOnAndroid;
    else if (platform == kPlatformWindowsStore)
        explicitId = item.productIdOnWindows;
    if (explicitId)
        return item.productId;
    std::string id = std::string(kProductPrefix) + std::string(BoardName(board));
    // Only Android without the store variant gets the built id in lower case, prefix included: for
    // board 20 it ends in comet there and in Comet elsewhere.
    if (platform == kPlatformAndroid && !androidStoreVariant)
        std::transform(id.begin(), id.end(), id.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

// ---- Board upgrade table ----------------------------------------------------------------------------

const std::vector<std::pair<int32_t, std::vector<BoardUpgrade>>>& BoardUpgradeTable::Upgrades()
{
    static const std::vector<std::pair<int32_t, std::vector<BoardUpgrade>>> table = [] {
        std::vector<std::pair<int32_t, std::vector<BoardUpgrade>>> list;
        for (const UpgradeRow& row : kUpgradeRows)
        {
            if (list.empty() || list.back().first != row.board)
                list.emplace_back(row.board, std::vector<BoardUpgrade>{});
            BoardUpgrade upgrade;
            upgrade.price = row.price;
            upgrade.priceKind = 5;
            upgrade.colorAIndex = row.colorAIndex;
            upgrade.colorA = row.colorA;
            upgrade.colorBIndex = row.colorBIndex;
            upgrade.colorB = row.colorB;
            upgrade.marked = false;
            upgrade.nameTextId = row.nameText;
            upgrade.slot = row.slot;
            upgrade.group = row.group;
            upgrade.upgradeId = row.upgradeId;
            upgrade.artKey = ArtKey(row.art);
            list.back().second.push_back(upgrade);
        }
        return list;
    }();
    return table;
}

const std::vector<BoardUpgrade>* BoardUpgradeTable::TryGetUpgrades(int32_t board)
{
    for (const auto& entry : Upgrades())
        if (entry.first == board)
            return &entry.second;
    return nullptr;
}

// 0 answers for a negative slot, a board without upgrades and a slot that is not listed. It is
// also the id of None, so it can be passed on to Find as it is. Board 4, slot 1 gives 8.
int32_t BoardUpgradeTable::GetUpgradeId(int32_t board, int32_t slot)
{
    if (slot < 0)
        return 0;
    const auto* list = TryGetUpgrades(board);
    if (list == nullptr)
        return 0;
    for (const BoardUpgrade& upgrade : *list)
        if (upgrade.slot == slot)
            return upgrade.upgradeId;
    return 0;
}

// Looks by group, not by slot: board 5 with group 1 gives text 1097, which belongs to its slot 1.
// Both ways of finding nothing are logged, so ask TryGetUpgrades first where a board may have no
// upgrades.
std::optional<int32_t> BoardUpgradeTable::GetUpgradeNameText(int32_t board, int32_t group)
{
    const auto* list = TryGetUpgrades(board);
    if (list == nullptr)
    {
        LogError("Board upgrades: board " + std::string(BoardName(board)) + " has no upgrades.");
        return std::nullopt;
    }
    for (const BoardUpgrade& upgrade : *list)
        if (upgrade.group == group)
            return upgrade.nameTextId;
    LogError("Board upgrades: board " + std::string(BoardName(board)) + " has no upgrade of group " +
             std::to_string(group) + ".");
    return std::nullopt;
}

// Slots 0 and 1 may each be taken once; the first upgrade closes its slot and a second one for it
// is logged. A slot without an upgrade is accepted, as for board 57, which has slot 0 alone.
void BoardUpgradeTable::ValidateUpgrades(int32_t board, const std::vector<BoardUpgrade>& list)
{
    bool open[2] = {true, true};
    for (const BoardUpgrade& upgrade : list)
    {
        if (upgrade.slot >= 0 && upgrade.slot < 2 && open[upgrade.slot])
            open[upgrade.slot] = false;
        else
            LogError("Board upgrades: board " + std::string(BoardName(board)) +
                     " lists a repeated or unknown slot.");
    }
}

void BoardUpgradeTable::ValidateAll()
{
    for (const auto& entry : Upgrades())
        ValidateUpgrades(entry.first, entry.second);
}

// ---- Board upgrade states ---------------------------------------------------------------------------

std::string ItemState::ToString() const
{
    // ParseUpgrades reads the flags in this same order, so both must change together. An owned,
    // inactive and seen upgrade gives True:False:True.
    return std::string(BoolText(owned)) + ":" + BoolText(active) + ":" + BoolText(seen);
}

ItemStateStore::ItemStateStore(std::string_view text) : entries_(Parse(text)) {}

void ItemStateStore::Load(std::string_view text)
{
    entries_ = Parse(text);
}

// Stored text has the form Board5=Upgrade1#True:False:True,Upgrade2#False:False:True;Board6= with
// boards split by semicolons. Unreadable entries stay in their place as text, so the next
// Serialize does not lose them.
std::vector<ItemStateStore::BoardEntry> ItemStateStore::Parse(std::string_view text)
{
    std::vector<BoardEntry> entries;
    // Split would turn empty text into one empty part, which would be logged and kept as an entry.
    if (text.empty())
        return entries;
    for (std::string_view part : Split(text, ';'))
    {
        const size_t equals = part.find('=');
        std::optional<int32_t> board;
        // The branches build on each other: the name is looked up only once an equals sign is
        // found, and the search for a double runs only once the board is known.
        if (equals == std::string_view::npos)
            LogError("Board upgrade states: entry \"" + std::string(part) + "\" has no \"=\"; kept as it is.");
        else if (!(board = ParseBoardName(part.substr(0, equals))))
            LogError("Board upgrade states: unknown board \"" + std::string(part.substr(0, equals)) +
                     "\"; kept as it is.");
        else if (std::any_of(entries.begin(), entries.end(), [&](const BoardEntry& e) { return e.board == *board; }))
        {
            LogError("Board upgrade states: board " + std::string(BoardName(*board)) +
                     " is stored twice; the later entry is kept as it is.");
            // Clearing the board sends the entry to the branch below that keeps it as text, so the
            // first entry for a board is the one in force.
            board.reset();
        }
        if (!board)
        {
            BoardEntry kept;
            kept.keptText = std::string(part);
            entries.push_back(std::move(kept));
            continue;
        }
        entries.push_back(ParseUpgrades(*board, part.substr(equals + 1)));
    }
    return entries;
}

// Ends in one of three forms: an empty list has no states and no text, a list of the wrong length
// is kept whole as text, and otherwise each upgrade is read or kept on its own.
ItemStateStore::BoardEntry ItemStateStore::ParseUpgrades(int32_t board, std::string_view list)
{
    BoardEntry entry;
    entry.board = board;
    if (list.empty())
    {
        // hasStates false with empty text makes Serialize write Board5= again, and lets Store
        // start a list later.
        entry.hasStates = false;
        return entry;
    }
    const std::vector<std::string_view> parts = Split(list, ',');
    if (parts.size() != 1 && parts.size() != 2)
    {
        LogError("Board upgrade states: board " + std::string(BoardName(board)) + " lists " +
                 std::to_string(parts.size()) + " upgrades; its states are not read.");
        entry.hasStates = false;
        entry.keptText = std::string(list);
        return entry;
    }
    for (std::string_view part : parts)
    {
        UpgradeEntry upgrade;
        const size_t hash = part.find('#');
        std::vector<std::string_view> flags;
        if (hash != std::string_view::npos)
            flags = Split(part.substr(hash + 1), ':');
        std::optional<int32_t> id;
        std::optional<bool> owned, active, seen;
        if (hash == std::string_view::npos)
            LogError("Board upgrade states: upgrade entry \"" + std::string(part) + "\" has no \"#\".");
        else if (flags.size() != 3)
            LogError("Board upgrade states: upgrade entry \"" + std::string(part) + "\" has no three flags.");
        else if (!(owned = ParseBool(flags[0])) || !(active = ParseBool(flags[1])) || !(seen = ParseBool(flags[2])))
            LogError("Board upgrade states: upgrade entry \"" + std::string(part) + "\" has a flag that is no boolean.");
        else if (!(id = ParseUpgradeName(part.substr(0, hash))) || *id == 0)
        {
            LogError("Board upgrade states: unknown upgrade \"" + std::string(part.substr(0, hash)) + "\".");
            id.reset();
        }
        else if (std::any_of(entry.upgrades.begin(), entry.upgrades.end(),
                             [&](const UpgradeEntry& e) { return e.upgrade == *id; }))
        {
            LogError("Board upgrade states: upgrade " + std::string(part.substr(0, hash)) + " is stored twice.");
            id.reset();
        }
        if (id)
        {
            upgrade.upgrade = *id;
            upgrade.state = {*owned, *active, *seen};
        }
        else
            upgrade.keptText = std::string(part);
        entry.upgrades.push_back(std::move(upgrade));
    }
    return entry;
}

// The reverse of Parse. Order is kept and unread text returns unchanged, while entries that were
// read come out in the standard spelling: board5=Upgrade1#true:false:true becomes
// Board5=Upgrade1#True:False:True.
std::string ItemStateStore::Serialize() const
{
    std::string text;
    bool first = true;
    for (const BoardEntry& entry : entries_)
    {
        if (!first)
            text += ';';
        first = false;
        if (entry.board < 0)
        {
            text += entry.keptText;
            continue;
        }
        text += BoardName(entry.board);
        text += '=';
        // Here the kept text is only the list after the equals sign, and it may be empty.
        if (!entry.hasStates)
        {
            text += entry.keptText;
            continue;
        }
        bool firstUpgrade = true;
        for (const UpgradeEntry& upgrade : entry.upgrades)
        {
            if (!firstUpgrade)
                text += ',';
            firstUpgrade = false;
            if (upgrade.upgrade == 0)
                text += upgrade.keptText;
            else
                text += std::string(UpgradeName(upgrade.upgrade)) + "#" + upgrade.state.ToString();
        }
    }
    return text;
}

// Expects a board of 0 or more, since entries kept as text are told by a negative one. Adding to
// entries_ can move them, so the pointer must not be held across that.
ItemStateStore::BoardEntry* ItemStateStore::FindBoard(int32_t board)
{
    for (BoardEntry& entry : entries_)
        if (entry.board == board)
            return &entry;
    return nullptr;
}

const ItemStateStore::BoardEntry* ItemStateStore::FindBoard(int32_t board) const
{
    for (const BoardEntry& entry : entries_)
        if (entry.board == board)
            return &entry;
    return nullptr;
}

// Upgrade 0 is turned away first because entries kept as text also carry 0 and would match. Null
// means that nothing is stored, which the queries below treat as false.
const ItemState* ItemStateStore::Find(int32_t board, int32_t upgrade) const
{
    if (upgrade == 0)
        return nullptr;
    const BoardEntry* entry = FindBoard(board);
    if (entry == nullptr || !entry->hasStates)
        return nullptr;
    for (const UpgradeEntry& stored : entry->upgrades)
        if (stored.upgrade == upgrade)
            return &stored.state;
    return nullptr;
}

// unlockAll answers before the store is asked, even for upgrades without an entry.
bool ItemStateStore::IsOwned(int32_t board, int32_t upgrade, bool unlockAll) const
{
    if (unlockAll)
        return true;
    const ItemState* state = Find(board, upgrade);
    return state != nullptr && state->owned;
}

bool ItemStateStore::IsActive(int32_t board, int32_t upgrade) const
{
    const ItemState* state = Find(board, upgrade);
    return state != nullptr && state->active;
}

bool ItemStateStore::IsSeen(int32_t board, int32_t upgrade) const
{
    const ItemState* state = Find(board, upgrade);
    return state != nullptr && state->seen;
}

// The setters write through here. An upgrade already stored gets change applied to its old state;
// one without an entry gets fresh.
void ItemStateStore::Store(int32_t board, int32_t upgrade, const ItemState& fresh,
                           const std::function<ItemState(const ItemState&)>& change)
{
    // Raised before anything is checked, so dirty_ says that a change was asked for, not that a
    // state differs.
    dirty_ = true;
    BoardEntry* entry = FindBoard(board);
    if (entry == nullptr)
    {
        BoardEntry created;
        created.board = board;
        entries_.push_back(std::move(created));
        // Taken after the push, as that can move the entries.
        entry = &entries_.back();
    }
    if (!entry->hasStates)
    {
        // Serialize writes either states or kept text, so turning states on here would drop a list
        // that was not read. A board stored with an empty list has no such text and goes on.
        if (!entry->keptText.empty())
        {
            LogError("Board upgrade states: board " + std::string(BoardName(board)) +
                     " holds a list that was not read; upgrade " + std::string(UpgradeName(upgrade)) +
                     " is not changed.");
            return;
        }
        entry->hasStates = true;
    }
    for (UpgradeEntry& stored : entry->upgrades)
        if (stored.upgrade == upgrade)
        {
            stored.state = change(stored.state);
            return;
        }
    UpgradeEntry added;
    added.upgrade = upgrade;
    added.state = fresh;
    entry->upgrades.push_back(std::move(added));
}

// A first entry starts owned, inactive and seen; an entry that exists only gains owned and keeps
// its other flags. Owning does not activate.
void ItemStateStore::SetOwned(int32_t board, int32_t upgrade)
{
    if (upgrade == 0)
    {
        LogError("Board upgrade states: cannot own upgrade None.");
        return;
    }
    Store(board, upgrade, {true, false, true}, [](const ItemState& old) { return ItemState{true, old.active, old.seen}; });
}

// Seen can be stored for an upgrade that is not owned: a first entry becomes False:False:True.
void ItemStateStore::SetSeen(int32_t board, int32_t upgrade)
{
    if (upgrade == 0)
    {
        LogError("Board upgrade states: cannot mark upgrade None seen.");
        return;
    }
    Store(board, upgrade, {false, false, true}, [](const ItemState& old) { return ItemState{old.owned, old.active, true}; });
}

// Needs a stored state: unlockAll waives the owned flag but not the entry, so an upgrade with no
// entry is logged and left as it is. The other slot is not touched, so both upgrades of a board
// can be active at once.
void ItemStateStore::SetActive(int32_t board, int32_t upgrade, bool value, bool unlockAll)
{
    if (upgrade == 0)
    {
        LogError("Board upgrade states: cannot activate upgrade None.");
        return;
    }
    dirty_ = true;
    const ItemState* state = Find(board, upgrade);
    if (state != nullptr && (state->owned || unlockAll))
    {
        Store(board, upgrade, {}, [value](const ItemState& old) { return ItemState{old.owned, value, old.seen}; });
        return;
    }
    LogError("Board upgrade states: cannot activate upgrade " + std::string(UpgradeName(upgrade)) + " of board " +
             std::string(BoardName(board)) + ": it is not owned.");
}

bool ItemStateStore::HasUpgrades(int32_t board)
{
    return BoardUpgradeTable::TryGetUpgrades(board) != nullptr;
}

// True for a board without upgrades. Upgrades that are not marked are passed over, so it takes one
// that is marked and unseen to make this false.
bool ItemStateStore::AreMarkedUpgradesSeen(int32_t board) const
{
    const auto* list = BoardUpgradeTable::TryGetUpgrades(board);
    if (list == nullptr)
        return true;
    for (const BoardUpgrade& upgrade : *list)
        if (upgrade.marked && !IsSeen(board, upgrade.upgradeId))
            return false;
    return true;
}

// Follows the stored order, not the board order; entries kept as text name no usable board and are
// left out.
std::vector<int32_t> ItemStateStore::Boards() const
{
    std::vector<int32_t> boards;
    for (const BoardEntry& entry : entries_)
        if (entry.board >= 0)
            boards.push_back(entry.board);
    return boards;
}

// ---- Board upgrade selection ------------------------------------------------------------------------

bool IsSlotActive(const ItemStateStore& states, int32_t board, int32_t slot)
{
    const auto* list = BoardUpgradeTable::TryGetUpgrades(board);
    if (list == nullptr)
        return false;
    // The table turns the slot into an upgrade id and the store is asked about that id: board 4,
    // slot 1 asks for upgrade 8. The first upgrade listed for the slot decides.
    for (const BoardUpgrade& upgrade : *list)
        if (upgrade.slot == slot)
            return states.IsActive(board, upgrade.upgradeId);
    return false;
}

// Index 0 is slot 0 and index 1 is slot 1: with only the second upgrade active the result is 0, 1.
// A board without upgrades gives 0, 0.
std::array<int32_t, 2> SlotValues(const ItemStateStore& states, int32_t board)
{
    if (BoardUpgradeTable::TryGetUpgrades(board) == nullptr)
        return {0, 0};
    return {IsSlotActive(states, board, 0) ? 1 : 0, IsSlotActive(states, board, 1) ? 1 : 0};
}

// Context 0 takes the shop's board and 1 the featured one; any other context falls back to board
// 0, named Classic.
int32_t ContextBoard(int32_t context, int32_t shopBoard, int32_t featuredBoard)
{
    return context == 0 ? shopBoard : context == 1 ? featuredBoard : 0;
}

// Only event kinds 1 and 6 pass a board on, and they return the target as it is, even when it is
// empty. An event without a kind gives nothing.
std::optional<int32_t> EventBoard(std::optional<int32_t> eventKind, std::optional<int32_t> target)
{
    if (!eventKind || (*eventKind != 1 && *eventKind != 6))
        return std::nullopt;
    return target;
}
} // namespace boards
