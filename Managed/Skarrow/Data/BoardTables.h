#pragma once
// The game's boards as plain values, without the script runtime: the board catalogue (one record
// per board id 0 to 72, the excluded boards and the shop order), the board upgrade table (at most
// two upgrades per board, one per slot), the player's per-upgrade owned, active and seen flags with
// their stored text, and the slot values of a board's active upgrades. The managed board classes
// read these tables.
//
// Thread rules: the tables are built once, on first use (function-local statics, so the first
// use may come from any thread); an ItemStateStore is not shared between threads.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boards
{
constexpr int32_t kBoardCount = 73;
// Upgrade ids run from 1 to kUpgradeCount - 1; 0 means no upgrade and is never stored.
constexpr int32_t kUpgradeCount = 30;

// Date-time values as 100-nanosecond ticks since 0001-01-01, kind unspecified.
constexpr int64_t kDateTimeDefault = 0;
constexpr int64_t kDateTimeMax = 3155378975999999999LL;
// Midnight of the given day of the proleptic Gregorian calendar.
int64_t DateTicks(int32_t year, int32_t month, int32_t day);

// The member name of a board id (its resource and stored name); "" outside 0..72.
std::string_view BoardName(int32_t board);
// Board id of a name, ignoring letter case; nullopt for a name that is no member.
std::optional<int32_t> ParseBoardName(std::string_view name);
// The member name of an upgrade id; "" outside 0..kUpgradeCount-1.
std::string_view UpgradeName(int32_t upgrade);
// Upgrade id of a name, letter case respected; nullopt for a name that is no member.
std::optional<int32_t> ParseUpgradeName(std::string_view name);

// ---- Board catalogue --------------------------------------------------------------------------------

struct BoardItem
{
    int32_t nameTextId = 0;
    std::string code;
    int32_t price = 0;
    // 0 owned from the start, 2 coins, 5 keys; 3, 4 and 6 are not bought with coins or keys.
    int32_t priceKind = 0;
    // Empty on all but four boards.
    std::string altCode;
    int32_t detailTextId = 0;
    int32_t noteTextId = 0;
    bool markedNew = false;
    bool isLimited = false;
    int64_t availableUntil = kDateTimeDefault;
    int64_t availableFrom = kDateTimeDefault;
    bool productIdOnAndroid = false;
    bool productIdOnIos = false;
    bool productIdOnAndroidAlt = false;
    bool productIdOnWindows = false;
    // Empty on all but one board.
    std::string productId;
};

// Platform numbers as the engine reports them.
constexpr int32_t kPlatformIPhone = 8;
constexpr int32_t kPlatformAndroid = 11;
constexpr int32_t kPlatformWindowsStore = 20;

struct ItemCatalogue
{
    // Indexed by board id, 0 to 72, in the order the records were added (see AddedOrder).
    static const std::vector<BoardItem>& Boards();
    // The board ids in the order their records were added to the table.
    static const std::vector<int32_t>& AddedOrder();
    static const std::vector<int32_t>& ExcludedBoards();
    static const std::vector<int32_t>& BoardOrder();
    static const BoardItem& Get(int32_t board);
    static bool IsExcluded(int32_t board);
    // availableUntil, or the date-time maximum when it is unset.
    static int64_t EndOfAvailability(int32_t board);
    // A coins or keys board of price 0.
    static bool IsFreeBoard(int32_t board);
    // Purchase analytics' kind: 1 coins, 2 keys, 0 any other.
    static int32_t AnalyticsPriceKind(int32_t board);
    // The store product id on a platform: the explicit id when that platform's flag is set, else
    // the prefix and the member name, lower-cased on Android unless its store variant is set.
    static std::string ProductId(int32_t board, int32_t platform, bool androidStoreVariant);
    static constexpr std::string_view kProductPrefix = "com.skarrow.board.";
};

// ---- Board upgrade table ----------------------------------------------------------------------------

struct Color32
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

struct BoardUpgrade
{
    int32_t price = 0;
    int32_t priceKind = 5;
    // Colours with their position in the colour palette.
    int32_t colorAIndex = 0;
    Color32 colorA;
    int32_t colorBIndex = 0;
    Color32 colorB;
    bool marked = false;
    int32_t nameTextId = 0;
    int32_t slot = 0;
    int32_t group = 0;
    int32_t upgradeId = 0;
    std::string artKey;
};

// Where the tables' and the store's errors go; a test replaces it.
using ErrorSink = std::function<void(const std::string&)>;
void SetErrorSink(ErrorSink sink);
void LogError(const std::string& message);

struct BoardUpgradeTable
{
    // Boards with upgrades, in insertion order, each list slot-0 entry first.
    static const std::vector<std::pair<int32_t, std::vector<BoardUpgrade>>>& Upgrades();
    // The board's list, or null.
    static const std::vector<BoardUpgrade>* TryGetUpgrades(int32_t board);
    // The upgrade id of the board's first entry in the slot; 0 for a negative slot, a board
    // without a list, or no matching entry.
    static int32_t GetUpgradeId(int32_t board, int32_t slot);
    // The name text id of the board's first entry of the group; logs and answers nullopt for a
    // board without a list or without an entry of the group.
    static std::optional<int32_t> GetUpgradeNameText(int32_t board, int32_t group);
    // Logs each entry whose slot is repeated or no slot value (0, 1).
    static void ValidateUpgrades(int32_t board, const std::vector<BoardUpgrade>& list);
    static void ValidateAll();
};

// ---- Board upgrade states ---------------------------------------------------------------------------

struct ItemState
{
    bool owned = false;
    bool active = false;
    bool seen = false;
    // "True:False:True" in the order owned, active, seen.
    std::string ToString() const;
    bool operator==(const ItemState& other) const
    {
        return owned == other.owned && active == other.active && seen == other.seen;
    }
};

// The player's flags per board and upgrade, from and to the text the profile keeps: board entries
// joined by ";", each "board=upgrade#owned:active:seen" with one or two upgrades joined by ",".
// Damaged text never empties the store: a board entry without "=", with an unknown or repeated board
// name, and an upgrade entry without "#", with an unknown or repeated upgrade name or a state that is
// not three booleans, is skipped with one logged error and its text is kept in place, so Serialize
// gives it back and a later save loses nothing. A board whose list is empty or holds more than two
// entries is kept without states (its queries answer false, its setters are refused) and its list
// text is kept as it was.
class ItemStateStore
{
public:
    explicit ItemStateStore(std::string_view text = {});
    void Load(std::string_view text);
    bool IsDirty() const { return dirty_; }
    // Clears the dirty flag once the text has been saved or read again.
    void MarkClean() { dirty_ = false; }
    // unlockAll makes every board and upgrade owned, upgrade 0 included.
    bool IsOwned(int32_t board, int32_t upgrade, bool unlockAll) const;
    bool IsActive(int32_t board, int32_t upgrade) const;
    bool IsSeen(int32_t board, int32_t upgrade) const;
    void SetOwned(int32_t board, int32_t upgrade);
    void SetSeen(int32_t board, int32_t upgrade);
    // Refused with a logged error unless the state exists and is owned or unlockAll is set; the
    // store is dirty either way once the upgrade is not 0.
    void SetActive(int32_t board, int32_t upgrade, bool value, bool unlockAll);
    std::string Serialize() const;
    static bool HasUpgrades(int32_t board);
    // Every marked entry of the board's upgrade list is seen; true when none is marked. The board
    // must have a list (HasUpgrades).
    bool AreMarkedUpgradesSeen(int32_t board) const;
    // The boards with a stored entry, in stored order.
    std::vector<int32_t> Boards() const;

private:
    struct UpgradeEntry
    {
        int32_t upgrade = 0; // 0: kept text only
        ItemState state;
        std::string keptText;
    };
    struct BoardEntry
    {
        int32_t board = -1; // -1: kept text only
        bool hasStates = true;
        std::vector<UpgradeEntry> upgrades;
        std::string keptText; // the whole entry, or the list text of a board without states
    };
    BoardEntry* FindBoard(int32_t board);
    const BoardEntry* FindBoard(int32_t board) const;
    const ItemState* Find(int32_t board, int32_t upgrade) const;
    // Replaces the state or adds fresh under the board; refused for a board without states.
    void Store(int32_t board, int32_t upgrade, const ItemState& fresh,
               const std::function<ItemState(const ItemState&)>& change);
    static std::vector<BoardEntry> Parse(std::string_view text);
    static BoardEntry ParseUpgrades(int32_t board, std::string_view list);

    bool dirty_ = false;
    std::vector<BoardEntry> entries_;
};

// ---- Board upgrade selection ------------------------------------------------------------------------

// Whether the board's first entry in the slot is active in the store; false without such entry.
bool IsSlotActive(const ItemStateStore& states, int32_t board, int32_t slot);
// The two slot values (1 active, 0 not) of a board; 0 and 0 for a board without upgrades.
std::array<int32_t, 2> SlotValues(const ItemStateStore& states, int32_t board);
// The board of a UI context: 0 the shop's board, 1 the featured offer's, any other board 0.
int32_t ContextBoard(int32_t context, int32_t shopBoard, int32_t featuredBoard);
// The board a timed event names: only for events of kind 1 or 6 whose target was found.
std::optional<int32_t> EventBoard(std::optional<int32_t> eventKind, std::optional<int32_t> target);
} // namespace boards
