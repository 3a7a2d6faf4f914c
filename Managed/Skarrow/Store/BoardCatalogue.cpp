// The board catalogue, the board upgrade table and the upgrade flags' store for scripts
// (Boards.decl), over the plain tables of BoardTables.h, and the player profile's store of key 106
// and its unlocked boards (PlayerProfile.decl). Main thread only.
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemState.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Strings.h"
#include "Skarrow/BoardCatalogue.usages.h"

namespace SkarrowBoardCatalogue
{
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using BoardList = System_Collections_Generic_List_1_Skarrow_BoardId_t;
using BoardListOps = qorv::corlib::ListOps<BoardList, int32_t>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;
using UpgradeMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeMapOps = qorv::corlib::DictionaryOps<UpgradeMap, int32_t, UpgradeList*>;

// An empty text in the plain tables becomes null for scripts, so a script tests for null and not
// for length.
QorvString* TextOrNull(const std::string& text)
{
    return text.empty() ? nullptr : qorv::codegen::NewString(text.c_str());
}

// Can be handed to SetErrorSink, so the plain tables log through it; the upgrade table methods
// below also call it directly.
void LogGameError(const std::string& message)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                          nullptr);
}

// The tables' errors go to the game log while a body runs.
class GameLogSink
{
public:
    // Installs the one shared sink for the life of this object. The destructor sets null and does
    // not bring back an earlier sink, so two of these must not be nested.
    GameLogSink() { boards::SetErrorSink(&LogGameError); }
    ~GameLogSink() { boards::SetErrorSink(nullptr); }
    // A copy would clear the sink at its own end while the first object still needs it.
    GameLogSink(const GameLogSink&) = delete;
    GameLogSink& operator=(const GameLogSink&) = delete;
};

System_DateTime_t Date(int64_t ticks)
{
    System_DateTime_t value{};
    value.ticks = ticks;
    return value;
}

// A store made without its constructor starts empty.
boards::ItemStateStore& Native(Skarrow_ItemStateStore_t* self)
{
    qorv::codegen::NullCheck(self);
    // A handle of 0 means there is no native store yet. The script object owns the one made here,
    // and Finalize deletes it; the returned reference must not outlive that.
    if (self->handle == 0)
        self->handle = reinterpret_cast<intptr_t>(new boards::ItemStateStore());
    return *reinterpret_cast<boards::ItemStateStore*>(self->handle);
}

// A null script string becomes an empty one, so that a store loads from null exactly as from an
// empty text.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length) : std::string();
}
} // namespace SkarrowBoardCatalogue

// --- ItemCatalogue ------------------------------------------------------------------------------------

extern "C" void Skarrow_ItemCatalogue_cctor(const QorvMethod* method)
{
    // Copies the plain catalogue into script objects: the dictionary of items by board, then the
    // two board lists. The items are separate objects, so a script that changes one leaves the
    // plain row as it was.
    QORV_METHOD_PROLOGUE(Skarrow_ItemCatalogue_cctor);
    using namespace SkarrowBoardCatalogue;
    auto* statics = static_cast<Skarrow_ItemCatalogue_StaticFields*>(QORV_CLASS("Skarrow.ItemCatalogue")->staticFields);
    statics->Boards = BoardMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.BoardId,Skarrow.BoardItem>"), 0, nullptr);
    QorvClass* itemClass = QORV_CLASS("Skarrow.BoardItem");
    for (int32_t board : boards::ItemCatalogue::AddedOrder())
    {
        const boards::BoardItem& row = boards::ItemCatalogue::Get(board);
        auto* item = qorv::codegen::New<Skarrow_BoardItem_t>(itemClass);
        item->nameTextId = row.nameTextId;
        item->code = TextOrNull(row.code);
        item->price = row.price;
        item->priceKind = row.priceKind;
        item->altCode = TextOrNull(row.altCode);
        item->detailTextId = row.detailTextId;
        item->noteTextId = row.noteTextId;
        item->markedNew = row.markedNew;
        item->isLimited = row.isLimited;
        // The raw ticks are wrapped without a check. A value of kDateTimeDefault stays in the
        // item, and GetEndOfAvailability gives it its meaning.
        item->availableUntil = Date(row.availableUntil);
        item->availableFrom = Date(row.availableFrom);
        item->productIdOnAndroid = row.productIdOnAndroid;
        item->productIdOnIos = row.productIdOnIos;
        item->productIdOnAndroidAlt = row.productIdOnAndroidAlt;
        item->productIdOnWindows = row.productIdOnWindows;
        item->productId = TextOrNull(row.productId);
        BoardMapOps::Add(statics->Boards, board, item);
    }
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardId>");
    statics->ExcludedBoards = BoardListOps::New(listClass);
    for (int32_t board : boards::ItemCatalogue::ExcludedBoards())
        BoardListOps::Add(statics->ExcludedBoards, board);
    statics->BoardOrder = BoardListOps::New(listClass, boards::kBoardCount);
    for (int32_t board : boards::ItemCatalogue::BoardOrder())
        BoardListOps::Add(statics->BoardOrder, board);
}

// Returns the item's availableUntil, but turns the default value, which stands for no end date,
// into kDateTimeMax. A caller can then compare a date with the result without a special case for
// boards that have no end.
extern "C" System_DateTime_t Skarrow_ItemCatalogue_GetEndOfAvailability(int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemCatalogue_GetEndOfAvailability);
    Skarrow_BoardItem_t* item = SkarrowBoardCatalogue::BoardMapOps::Get(
        Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards, board);
    qorv::codegen::NullCheck(item);
    return item->availableUntil.ticks != boards::kDateTimeDefault ? item->availableUntil
                                                                   : SkarrowBoardCatalogue::Date(boards::kDateTimeMax);
}

// --- BoardUpgradeTable -------------------------------------------------------------------------------

extern "C" void Skarrow_BoardUpgradeTable_cctor(const QorvMethod* method)
{
    // Builds one script list for each board in the plain table. A board without an entry there
    // gets none here either, which is why TryGetUpgrades can return null.
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeTable_cctor);
    using namespace SkarrowBoardCatalogue;
    auto* statics =
        static_cast<Skarrow_BoardUpgradeTable_StaticFields*>(QORV_CLASS("Skarrow.BoardUpgradeTable")->staticFields);
    statics->Upgrades = UpgradeMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.BoardId,System.Collections.Generic.List<Skarrow.BoardUpgrade>>"),
        0, nullptr);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardUpgrade>");
    QorvClass* upgradeClass = QORV_CLASS("Skarrow.BoardUpgrade");
    for (const auto& [board, rows] : boards::BoardUpgradeTable::Upgrades())
    {
        // The number of rows is known, so it is passed as the capacity. Rows keep their table
        // order, which decides the first match in the lookups below.
        UpgradeList* list = UpgradeListOps::New(listClass, int32_t(rows.size()));
        for (const boards::BoardUpgrade& row : rows)
        {
            auto* upgrade = qorv::codegen::New<Skarrow_BoardUpgrade_t>(upgradeClass);
            upgrade->price = row.price;
            upgrade->priceKind = row.priceKind;
            // The four components are passed one by one in the order r, g, b, a; a swapped pair
            // would still compile and give a wrong colour.
            upgrade->colorA = ColorRGBA32(row.colorA.r, row.colorA.g, row.colorA.b, row.colorA.a);
            upgrade->colorB = ColorRGBA32(row.colorB.r, row.colorB.g, row.colorB.b, row.colorB.a);
            upgrade->marked = row.marked;
            upgrade->nameTextId = row.nameTextId;
            upgrade->slot = row.slot;
            upgrade->group = row.group;
            upgrade->upgradeId = row.upgradeId;
            upgrade->artKey = TextOrNull(row.artKey);
            UpgradeListOps::Add(list, upgrade);
        }
        UpgradeMapOps::Add(statics->Upgrades, board, list);
    }
}

// Finds the id of the upgrade in a slot by going through the board's list and taking the first
// match. With slots 0 and 1 in the list, slot 1 gives the second row's id and slot 2 gives 0.
extern "C" int32_t Skarrow_BoardUpgradeTable_GetUpgradeId(int32_t board, int32_t slot, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeTable_GetUpgradeId);
    using namespace SkarrowBoardCatalogue;
    // A negative slot is answered before the table is read, so it cannot match a row even if one
    // held the same number.
    if (slot < 0)
        return 0;
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    if (list == nullptr)
        return 0;
    for (int32_t i = 0; i < UpgradeListOps::Count(list); ++i)
    {
        Skarrow_BoardUpgrade_t* upgrade = UpgradeListOps::Get(list, i);
        if (upgrade != nullptr && upgrade->slot == slot)
            return upgrade->upgradeId;
    }
    // 0 is the answer for every miss: a negative slot, a board without upgrades, or a slot that no
    // row has.
    return 0;
}

// Returns the table's own list and not a copy, so a change made by a caller shows in later
// lookups. Callers must test for null, the answer for a board that is not in the dictionary.
extern "C" SkarrowBoardCatalogue::UpgradeList* Skarrow_BoardUpgradeTable_TryGetUpgrades(int32_t board,
                                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeTable_TryGetUpgrades);
    SkarrowBoardCatalogue::UpgradeList* list = nullptr;
    SkarrowBoardCatalogue::UpgradeMapOps::TryGetValue(
        Skarrow_BoardUpgradeTable_Statics(QORV_CLASS("Skarrow.BoardUpgradeTable"))->Upgrades, board, &list);
    return list;
}

// Looks up by group, where GetUpgradeId looks up by slot, and returns the text of the first
// matching row. Both kinds of miss, no list and no such group, write their own message to the game
// log and still return a string rather than null.
extern "C" QorvString* Skarrow_BoardUpgradeTable_GetUpgradeName(int32_t board, int32_t group,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeTable_GetUpgradeName);
    using namespace SkarrowBoardCatalogue;
    const std::string name(boards::BoardName(board));
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    if (list == nullptr)
    {
        LogGameError(Utf8(QORV_STRING("BoardUpgradeTable: no upgrades for board ")) + name + ".");
        return qorv::codegen::NewString("");
    }
    for (int32_t i = 0; i < UpgradeListOps::Count(list); ++i)
    {
        Skarrow_BoardUpgrade_t* upgrade = UpgradeListOps::Get(list, i);
        if (upgrade != nullptr && upgrade->group == group)
        {
            QorvString* text = Skarrow_Strings_Get(upgrade->nameTextId, nullptr);
            return text != nullptr ? text : qorv::codegen::NewString("");
        }
    }
    LogGameError(Utf8(QORV_STRING("BoardUpgradeTable: no upgrade of the group for board ")) + name + ".");
    return qorv::codegen::NewString("");
}

// Checks that a board's upgrades use slots 0 and 1 at most once each, and logs every row that
// breaks this. Slots 0, 1, 1, 5 give two errors, one for the second 1 and one for the 5. A slot
// that is missing is not reported, and the list is not changed.
extern "C" void Skarrow_BoardUpgradeTable_ValidateUpgrades(int32_t board, SkarrowBoardCatalogue::UpgradeList* list,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeTable_ValidateUpgrades);
    using namespace SkarrowBoardCatalogue;
    // The slot values not yet taken: 0 and 1.
    bool open[2] = {true, true};
    for (int32_t i = 0; i < UpgradeListOps::Count(list); ++i)
    {
        // The lookups above skip a null entry; here it goes to NullCheck instead.
        const int32_t slot = qorv::codegen::NullCheck(UpgradeListOps::Get(list, i))->slot;
        if (slot == 0 || slot == 1)
        {
            if (open[slot])
            {
                open[slot] = false;
                // The first use of a slot is valid and must jump over the log call; every other
                // row falls through to it.
                continue;
            }
        }
        LogGameError(Utf8(QORV_STRING("BoardUpgradeTable: a repeated or unknown upgrade slot on board ")) +
                     std::string(boards::BoardName(board)) + ".");
    }
}

extern "C" void Skarrow_BoardUpgradeTable_ValidateAll(const QorvMethod* method)
{
    // Runs the check on each list of the dictionary. Nothing is returned, so the game log is the
    // only place where a bad table shows.
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeTable_ValidateAll);
    using namespace SkarrowBoardCatalogue;
    UpgradeMap* upgrades = Skarrow_BoardUpgradeTable_Statics(QORV_CLASS("Skarrow.BoardUpgradeTable"))->Upgrades;
    UpgradeMapOps::ForEach(upgrades, [](int32_t board, UpgradeList* list)
                           { Skarrow_BoardUpgradeTable_ValidateUpgrades(board, list, nullptr); });
}

// --- ItemState, ItemStateStore ------------------------------------------------------------------------

extern "C" QorvString* Skarrow_ItemState_ToString(Skarrow_ItemState_t* self, const QorvMethod*)
{
    // The three flags are copied into a plain state in the order owned, active, seen, and that
    // type does the formatting.
    qorv::codegen::NullCheck(self);
    const boards::ItemState state{self->owned, self->active, self->seen};
    return qorv::codegen::NewString(state.ToString().c_str());
}

extern "C" void Skarrow_ItemStateStore_ctor(Skarrow_ItemStateStore_t* self, QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemStateStore_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // Declared before the store is built, so that errors met while reading the text reach the game
    // log.
    SkarrowBoardCatalogue::GameLogSink sink;
    qorv::codegen::NullCheck(self)->handle =
        reinterpret_cast<intptr_t>(new boards::ItemStateStore(SkarrowBoardCatalogue::Utf8(text)));
}

// Deletes the native store that the constructor or Native made. The handle is 0 when neither has
// run.
extern "C" void Skarrow_ItemStateStore_Finalize(Skarrow_ItemStateStore_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemStateStore_Finalize);
    if (self != nullptr && self->handle != 0)
    {
        delete reinterpret_cast<boards::ItemStateStore*>(self->handle);
        // Prevents a second delete if this runs again; a later call through Native would start
        // with an empty store.
        self->handle = 0;
    }
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

extern "C" void Skarrow_ItemStateStore_Load(Skarrow_ItemStateStore_t* self, QorvString* text, const QorvMethod*)
{
    SkarrowBoardCatalogue::GameLogSink sink;
    SkarrowBoardCatalogue::Native(self).Load(SkarrowBoardCatalogue::Utf8(text));
}

// Like the other calls through Native, this makes an empty store when the object has none, so even
// a question can allocate.
extern "C" bool Skarrow_ItemStateStore_get_IsDirty(Skarrow_ItemStateStore_t* self, const QorvMethod*)
{
    return SkarrowBoardCatalogue::Native(self).IsDirty();
}

extern "C" void Skarrow_ItemStateStore_MarkClean(Skarrow_ItemStateStore_t* self, const QorvMethod*)
{
    SkarrowBoardCatalogue::Native(self).MarkClean();
}

extern "C" bool Skarrow_ItemStateStore_IsOwned(Skarrow_ItemStateStore_t* self, int32_t board, int32_t upgrade,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemStateStore_IsOwned);
    // The debug flag is read at each call and passed in, so a changed flag takes effect at the
    // next question.
    const bool unlockAll = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->unlockAll;
    return SkarrowBoardCatalogue::Native(self).IsOwned(board, upgrade, unlockAll);
}

// Asks the store without the debug flag, unlike IsOwned, so unlockAll is not passed on here.
extern "C" bool Skarrow_ItemStateStore_IsActive(Skarrow_ItemStateStore_t* self, int32_t board, int32_t upgrade,
                                                const QorvMethod*)
{
    return SkarrowBoardCatalogue::Native(self).IsActive(board, upgrade);
}

extern "C" bool Skarrow_ItemStateStore_IsSeen(Skarrow_ItemStateStore_t* self, int32_t board, int32_t upgrade,
                                              const QorvMethod*)
{
    return SkarrowBoardCatalogue::Native(self).IsSeen(board, upgrade);
}

extern "C" void Skarrow_ItemStateStore_SetOwned(Skarrow_ItemStateStore_t* self, int32_t board, int32_t upgrade,
                                                const QorvMethod*)
{
    SkarrowBoardCatalogue::GameLogSink sink;
    SkarrowBoardCatalogue::Native(self).SetOwned(board, upgrade);
}

extern "C" void Skarrow_ItemStateStore_SetActive(Skarrow_ItemStateStore_t* self, int32_t board, int32_t upgrade,
                                                 bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemStateStore_SetActive);
    const bool unlockAll = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->unlockAll;
    SkarrowBoardCatalogue::GameLogSink sink;
    SkarrowBoardCatalogue::Native(self).SetActive(board, upgrade, value, unlockAll);
}

extern "C" void Skarrow_ItemStateStore_SetSeen(Skarrow_ItemStateStore_t* self, int32_t board, int32_t upgrade,
                                               const QorvMethod*)
{
    SkarrowBoardCatalogue::GameLogSink sink;
    SkarrowBoardCatalogue::Native(self).SetSeen(board, upgrade);
}

extern "C" QorvString* Skarrow_ItemStateStore_Serialize(Skarrow_ItemStateStore_t* self, const QorvMethod*)
{
    return qorv::codegen::NewString(SkarrowBoardCatalogue::Native(self).Serialize().c_str());
}

extern "C" bool Skarrow_ItemStateStore_HasUpgrades(int32_t board, const QorvMethod*)
{
    return boards::ItemStateStore::HasUpgrades(board);
}

extern "C" bool Skarrow_ItemStateStore_AreMarkedUpgradesSeen(Skarrow_ItemStateStore_t* self, int32_t board,
                                                             const QorvMethod*)
{
    return SkarrowBoardCatalogue::Native(self).AreMarkedUpgradesSeen(board);
}

// --- PlayerProfile ------------------------------------------------------------------------------------

extern "C" Skarrow_ItemStateStore_t* Skarrow_PlayerProfile_get_ItemStates(Skarrow_PlayerProfile_t* self,
                                                                         const QorvMethod* method)
{
    // Makes the store on first use from the text in key106 and keeps it. Later changes to key106
    // do not reach a store that already exists, and changes in the store are not written back
    // here.
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_get_ItemStates);
    qorv::codegen::NullCheck(self);
    if (self->itemStates == nullptr)
    {
        auto* store = qorv::codegen::New<Skarrow_ItemStateStore_t>(QORV_CLASS("Skarrow.ItemStateStore"));
        Skarrow_ItemStateStore_ctor(store, self->key106, nullptr);
        // Set only after the constructor is done, so an error thrown there leaves the field null
        // and the next call tries again.
        self->itemStates = store;
    }
    return self->itemStates;
}

// Tests each board id from 0 to kBoardCount - 1 and collects the unlocked ones, so the result is
// in ascending id order and not in that of BoardOrder. Each call makes a new list, which the
// caller may change freely.
extern "C" SkarrowBoardCatalogue::BoardList* Skarrow_PlayerProfile_GetUnlockedBoards(Skarrow_PlayerProfile_t* self,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_GetUnlockedBoards);
    using namespace SkarrowBoardCatalogue;
    qorv::codegen::NullCheck(self);
    BoardList* list = BoardListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardId>"));
    for (int32_t board = 0; board < boards::kBoardCount; ++board)
        if (Skarrow_PlayerProfile_IsBoardUnlocked(self, board, nullptr))
            BoardListOps::Add(list, board);
    return list;
}
