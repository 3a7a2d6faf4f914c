// Skarrow.BoardStoreQueries (BoardStoreQueries.decl): walks of the managed board catalogue and
// upgrade table in their entry order. A board is owned when it needs no purchase or the profile's
// owned-board entries say so, which is the profile's unlocked query.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardStoreQueries.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/StoreNoticeFlags.h"
#include "Skarrow/BoardStoreQueries.usages.h"

namespace SkarrowBoardStoreQueries
{
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;
using UpgradeMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeMapOps = qorv::corlib::DictionaryOps<UpgradeMap, int32_t, UpgradeList*>;

// The price kinds of boards bought with coins and with keys.
constexpr int32_t kCoins = 2;
// HasAvailableLockedBoard accepts these two kinds alone; a board with another price kind is passed
// over there even when its price is 0.
constexpr int32_t kKeys = 5;
} // namespace SkarrowBoardStoreQueries

namespace BSQ = SkarrowBoardStoreQueries;

// Answers straight from the store notice flags; the profile itself is not fetched here.
extern "C" bool Skarrow_BoardStoreQueries_HasProfileNotice(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardStoreQueries_HasProfileNotice);
    return Skarrow_StoreNoticeFlags_HasAnyNoticeFlag(nullptr);
}

// Without a profile the answer is false, so each board then reads as locked. The null test has to
// stay first, because the profile query is skipped when it fails.
extern "C" bool Skarrow_BoardStoreQueries_IsBoardUnlocked(int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardStoreQueries_IsBoardUnlocked);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr && Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr);
}

// Keeps owned and unlocked as one rule: a change to IsBoardUnlocked changes this answer too,
// including false when there is no profile.
extern "C" bool Skarrow_BoardStoreQueries_IsBoardOwned(int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardStoreQueries_IsBoardOwned);
    return Skarrow_BoardStoreQueries_IsBoardUnlocked(board, nullptr);
}

// Looks for at least one board that costs nothing, has the coin or key price kind, is offered to
// the profile and is still locked.
extern "C" bool Skarrow_BoardStoreQueries_HasAvailableLockedBoard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardStoreQueries_HasAvailableLockedBoard);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    auto* boards = Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards;
    if (profile == nullptr || boards == nullptr)
        return false;
    bool found = false;
    // The callback returns nothing and so cannot end the walk. Once found is true, later entries
    // return at once; without that test a later board would overwrite true with false.
    BSQ::BoardMapOps::ForEach(boards,
                              [&](int32_t board, Skarrow_BoardItem_t* item)
                              {
                                  // A board with price 0 and kind 2 goes on to the profile
                                  // queries. Price 300 with kind 2, or price 0 with kind 1, is
                                  // skipped here.
                                  if (found || item == nullptr || item->price != 0 ||
                                      (item->priceKind != BSQ::kCoins && item->priceKind != BSQ::kKeys))
                                      return;
                                  // The offer is looked up just for a board that is still locked,
                                  // as the first half ends the test for an unlocked one.
                                  found = !Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr) &&
                                          Skarrow_PlayerProfile_IsBoardOffered(profile, board, nullptr);
                              });
    return found;
}

// Adds two counts: offered, locked boards marked new, and marked upgrades not yet seen on offered
// boards. Two such boards and three such upgrades give 5, and one board may add to both parts.
extern "C" int32_t Skarrow_BoardStoreQueries_CountNewStoreEntries(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardStoreQueries_CountNewStoreEntries);
    // Switched-off notices win over everything else, so neither the profile nor the tables are
    // read.
    if (Skarrow_StoreNoticeFlags_Statics(QORV_CLASS("Skarrow.StoreNoticeFlags"))->NoticesOff)
        return 0;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return 0;
    int32_t count = 0;
    // A missing catalogue skips just the board part; the upgrades below are still counted.
    if (auto* boards = Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards)
        BSQ::BoardMapOps::ForEach(boards,
                                  [&](int32_t board, Skarrow_BoardItem_t* item)
                                  {
                                      if (item != nullptr && item->markedNew &&
                                          Skarrow_PlayerProfile_IsBoardOffered(profile, board, nullptr) &&
                                          !Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr))
                                          ++count;
                                  });
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(profile, nullptr);
    auto* upgrades = Skarrow_BoardUpgradeTable_Statics(QORV_CLASS("Skarrow.BoardUpgradeTable"))->Upgrades;
    // Without item states or the upgrade table the board count stands, so this returns count and
    // not 0.
    if (states == nullptr || upgrades == nullptr)
        return count;
    BSQ::UpgradeMapOps::ForEach(upgrades,
                                [&](int32_t board, BSQ::UpgradeList* list)
                                {
                                    // The board must be offered, but it need not be unlocked:
                                    // upgrades of a locked board on offer count as well.
                                    if (list == nullptr || !Skarrow_PlayerProfile_IsBoardOffered(profile, board, nullptr))
                                        return;
                                    for (int32_t i = 0; i < BSQ::UpgradeListOps::Count(list); ++i)
                                    {
                                        Skarrow_BoardUpgrade_t* upgrade = BSQ::UpgradeListOps::Get(list, i);
                                        // Seen is kept per pair of board and upgrade id, so seeing
                                        // an upgrade on one board is looked up apart from the same
                                        // id on another.
                                        if (upgrade != nullptr && upgrade->marked &&
                                            !Skarrow_ItemStateStore_IsSeen(states, board, upgrade->upgradeId, nullptr))
                                            ++count;
                                    }
                                });
    return count;
}
