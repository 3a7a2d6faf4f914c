// Skarrow.PlayerProfile's operations on what the player owns (PlayerProfile.decl): the masked
// balances, item counts and upgrade levels, collected tokens, the pending rewards kept in kind
// order, boards, characters and outfits; and the catalogue facts they read (ProfileCatalogue).
// Every operation that changes a saved value sets isDirty and raises its action when one is set;
// an action is script code, so the profile is looked up again after it.
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Data/ProfileFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/ProfileCatalogue.h"
#include "Skarrow/ProfileItems.usages.h"
#include "Skarrow/RewardRecord.h"

void SkarrowProfile::BoardCatalogueWindow(int32_t board, int64_t& from, int64_t& until)
{
    // Cleared before the range test, so an id such as -1 or kBoardCount leaves both at 0 instead
    // of the caller's earlier values.
    from = until = 0;
    if (board < 0 || board >= boards::kBoardCount)
        return;
    const boards::BoardItem& item = boards::ItemCatalogue::Get(board);
    from = item.availableFrom;
    until = item.availableUntil;
}

namespace SkarrowProfileItems
{
using Profile = Skarrow_PlayerProfile_t;

namespace
{
using ItemMap = std::remove_pointer_t<decltype(Profile::itemCounts)>;
using ItemMapOps = qorv::corlib::DictionaryOps<ItemMap, int32_t, int32_t>;
using BoardBoolMap = std::remove_pointer_t<decltype(Profile::key50)>;
using BoardBoolOps = qorv::corlib::DictionaryOps<BoardBoolMap, int32_t, bool>;
using CharacterBoolMap = std::remove_pointer_t<decltype(Profile::key58)>;
using CharacterBoolOps = qorv::corlib::DictionaryOps<CharacterBoolMap, int32_t, bool>;
using CharacterIntMap = std::remove_pointer_t<decltype(Profile::key80)>;
using CharacterIntOps = qorv::corlib::DictionaryOps<CharacterIntMap, int32_t, int32_t>;
using CharacterListMap = std::remove_pointer_t<decltype(Profile::key79)>;
using CharacterListOps = qorv::corlib::DictionaryOps<CharacterListMap, int32_t, QorvArray*>;
using RewardList = std::remove_pointer_t<decltype(Profile::key82)>;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_RewardRecord_t*>;


// Fetches the current profile anew on each call. UnlockBoard uses it after its action has run,
// when self may no longer be the current one.
Profile* Instance()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// Does not return, so the array access that follows a failed range check in the token methods is
// not reached.
[[noreturn]] void RaiseIndex()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
}

// Makes a new managed int array holding the values in the order given; used for the catalogue's
// default tables.
QorvArray* Ints(std::initializer_list<int32_t> values)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(values.size()));
    int32_t i = 0;
    for (int32_t value : values)
        qorv::codegen::ArrayElement<int32_t>(array, i++) = value;
    return array;
}
// The bool counterpart of Ints. Its arrays must be read back as bool elements, since the element
// size differs from that of int arrays.
QorvArray* Bools(std::initializer_list<bool> values)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.booleanClass, int32_t(values.size()));
    int32_t i = 0;
    for (bool value : values)
        qorv::codegen::ArrayElement<bool>(array, i++) = value;
    return array;
}

// A forgiving read: a null array or an index outside it gives the fallback, where
// GetCollectedTokens raises instead. T must be the type the array was made with, as it is not
// checked here.
template <class T> T Element(QorvArray* array, int32_t index, T fallback)
{
    return array != nullptr && index >= 0 && index < qorv::codegen::ArrayLength(array)
               ? qorv::codegen::ArrayElement<T>(array, index)
               : fallback;
}

// Linear search in which a null array counts as empty, so callers can pass the result of a failed
// map lookup directly.
bool Holds(QorvArray* array, int32_t value)
{
    const int32_t length = array == nullptr ? 0 : qorv::codegen::ArrayLength(array);
    for (int32_t i = 0; i < length; ++i)
        if (qorv::codegen::ArrayElement<int32_t>(array, i) == value)
            return true;
    return false;
}

// A copy of the list with the value appended (a one-element list for none).
QorvArray* Appended(QorvArray* array, int32_t value)
{
    const int32_t length = array == nullptr ? 0 : qorv::codegen::ArrayLength(array);
    // Managed arrays have a fixed length, so growing means copying: {1} with 2 appended becomes a
    // new {1, 2}. The old array is left as it was, and the caller must store the new one in the
    // map.
    QorvArray* grown = qorv::codegen::NewArray(qorv_defaults.int32Class, length + 1);
    for (int32_t i = 0; i < length; ++i)
        qorv::codegen::ArrayElement<int32_t>(grown, i) = qorv::codegen::ArrayElement<int32_t>(array, i);
    qorv::codegen::ArrayElement<int32_t>(grown, length) = value;
    return grown;
}

// Gives the kind's number, not a name, for use in error lines.
std::string KindText(int32_t kind)
{
    return std::to_string(kind);
}
} // namespace

// --- The catalogue ---------------------------------------------------------------------------------


extern "C" QorvArray* Skarrow_ProfileCatalogue_get_CharacterNew(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileCatalogue_get_CharacterNew);
    auto* statics = Skarrow_ProfileCatalogue_Statics(QORV_CLASS("Skarrow.ProfileCatalogue"));
    // The default table is built on the first read and kept in the statics, so later reads share
    // one array. By default only characters 6 and 7 are marked new.
    if (statics->characterNew == nullptr)
        statics->characterNew = Bools({false, false, false, false, false, false, true, true});
    return statics->characterNew;
}
// Replaces the whole table that IsCharacterSeen consults. Storing null makes the next read build
// the defaults again.
extern "C" void Skarrow_ProfileCatalogue_set_CharacterNew(QorvArray* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileCatalogue_set_CharacterNew);
    Skarrow_ProfileCatalogue_Statics(QORV_CLASS("Skarrow.ProfileCatalogue"))->characterNew = value;
}
extern "C" QorvArray* Skarrow_ProfileCatalogue_get_CharacterOutfits(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileCatalogue_get_CharacterOutfits);
    auto* statics = Skarrow_ProfileCatalogue_Statics(QORV_CLASS("Skarrow.ProfileCatalogue"));
    // The highest outfit number of each character, besides the default outfit 0. Character 0 has
    // outfits 1 and 2, character 2 has only outfit 1, and characters 4 and 7 have none.
    if (statics->characterOutfits == nullptr)
        statics->characterOutfits = Ints({2, 2, 1, 1, 0, 2, 1, 0});
    return statics->characterOutfits;
}
// Changes the limits GetSelectedOutfit applies; stored selections are not touched, though they may
// read back as 0 under a smaller limit. Null brings the defaults back on the next read.
extern "C" void Skarrow_ProfileCatalogue_set_CharacterOutfits(QorvArray* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileCatalogue_set_CharacterOutfits);
    Skarrow_ProfileCatalogue_Statics(QORV_CLASS("Skarrow.ProfileCatalogue"))->characterOutfits = value;
}

// --- Currencies -------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_PlayerProfile_get_Coins(Profile* self, const QorvMethod*)
{
    SkarrowProfile::Bind();
    // key0 holds the masked balance, so code that needs the real amount has to come through this
    // getter.
    return SkarrowProfile::Mask(qorv::codegen::NullCheck(self)->key0);
}

extern "C" void Skarrow_PlayerProfile_set_Coins(Profile* self, int32_t value, const QorvMethod*)
{
    // Compares real amounts, since the getter unmasks. An unchanged balance neither marks the
    // profile changed nor raises the action. The getter has also null-checked self for the lines
    // below.
    if (Skarrow_PlayerProfile_get_Coins(self, nullptr) == value)
        return;
    self->key0 = SkarrowProfile::Mask(value);
    self->isDirty = true;
    // Raised last, when the new balance is stored and the profile marked, so a handler that reads
    // the coins sees the new amount and self is not used afterwards.
    SkarrowCallbacks::SafeInvoke<void>(self->CoinsChanged);
}

// Keys are masked in key64 in the same way as the coins in key0.
extern "C" int32_t Skarrow_PlayerProfile_get_Keys(Profile* self, const QorvMethod*)
{
    SkarrowProfile::Bind();
    return SkarrowProfile::Mask(qorv::codegen::NullCheck(self)->key64);
}

extern "C" void Skarrow_PlayerProfile_set_Keys(Profile* self, int32_t value, const QorvMethod*)
{
    // Setting the amount already held ends here without raising KeysChanged.
    if (Skarrow_PlayerProfile_get_Keys(self, nullptr) == value)
        return;
    self->key64 = SkarrowProfile::Mask(value);
    self->isDirty = true;
    SkarrowCallbacks::SafeInvoke<void>(self->KeysChanged);
}

// Goes through the getter and setter so that the sum is made on the real amount: 5 keys and a
// delta of -2 store the masked form of 3. A delta of 0 changes nothing and raises nothing. The
// result is not held at zero or above.
extern "C" void Skarrow_PlayerProfile_AddKeys(Profile* self, int32_t delta, const QorvMethod*)
{
    Skarrow_PlayerProfile_set_Keys(self, Skarrow_PlayerProfile_get_Keys(self, nullptr) + delta, nullptr);
}

// --- Items and upgrades -----------------------------------------------------------------------------

extern "C" ItemMap* Skarrow_PlayerProfile_get_ItemCounts(Profile* self, const QorvMethod*)
{
    // Hands out the live map, not a copy. Writing to it directly neither marks the profile changed
    // nor raises ItemCountChanged, which UseConsumable and AddConsumables do.
    return qorv::codegen::NullCheck(self)->itemCounts;
}
extern "C" ItemMap* Skarrow_PlayerProfile_get_UpgradeLevels(Profile* self, const QorvMethod*)
{
    // The live map as well; changes made through it do not set isDirty.
    return qorv::codegen::NullCheck(self)->upgradeLevels;
}
// Asks whether the profile counts this kind at all. A kind with a count of 0 still answers true,
// so this does not tell whether the player has one to use.
extern "C" bool Skarrow_PlayerProfile_HasItemKind(Profile* self, int32_t kind, const QorvMethod*)
{
    return ItemMapOps::ContainsKey(qorv::codegen::NullCheck(self)->itemCounts, kind);
}
// True for a levelled kind even while its level is 0.
extern "C" bool Skarrow_PlayerProfile_HasUpgradeKind(Profile* self, int32_t kind, const QorvMethod*)
{
    return ItemMapOps::ContainsKey(qorv::codegen::NullCheck(self)->upgradeLevels, kind);
}
// A kind the map lacks reads as 0, the same as a counted kind of which none is held; HasItemKind
// tells the two apart.
extern "C" int32_t Skarrow_PlayerProfile_GetItemCount(Profile* self, int32_t kind, const QorvMethod*)
{
    int32_t count = 0;
    ItemMapOps::TryGetValue(qorv::codegen::NullCheck(self)->itemCounts, kind, &count);
    return count;
}

// Refused for a kind the map does not hold and for a count below 1; the map never gains kinds.
extern "C" bool Skarrow_PlayerProfile_UseConsumable(Profile* self, int32_t kind, const QorvMethod*)
{
    int32_t count = 0;
    // The lookup must succeed before the count means anything. Both refusals log the same line and
    // leave the map, the flag and the action alone.
    if (!ItemMapOps::TryGetValue(qorv::codegen::NullCheck(self)->itemCounts, kind, &count) || count < 1)
    {
        SkarrowProfile::LogProfileError("cannot use an item of kind " + KindText(kind) + ": none is held.");
        return false;
    }
    // Using the last item stores 0 and keeps the key, so a later AddConsumables still finds the
    // kind.
    ItemMapOps::Set(self->itemCounts, kind, count - 1);
    self->isDirty = true;
    // Handlers get the kind and the new count, not the change.
    SkarrowCallbacks::SafeInvoke<void>(self->ItemCountChanged, kind, count - 1);
    return true;
}

// No bound: a negative delta may take the count below zero.
extern "C" void Skarrow_PlayerProfile_AddConsumables(Profile* self, int32_t kind, int32_t delta,
                                                     const QorvMethod*)
{
    int32_t count = 0;
    // Adding is possible only for kinds already in the map; an unknown kind is logged and dropped
    // without creating an entry.
    if (!ItemMapOps::TryGetValue(qorv::codegen::NullCheck(self)->itemCounts, kind, &count))
    {
        SkarrowProfile::LogProfileError("cannot add items of a kind the profile does not count.");
        return;
    }
    // With 2 held and a delta of -5 this stores -3, and UseConsumable then refuses until the count
    // is back to at least 1. A delta of 0 still marks the profile and raises the action.
    ItemMapOps::Set(self->itemCounts, kind, count + delta);
    self->isDirty = true;
    SkarrowCallbacks::SafeInvoke<void>(self->ItemCountChanged, kind, count + delta);
}

// An unknown kind reads as level 0, just like one that has not been upgraded.
extern "C" int32_t Skarrow_PlayerProfile_GetUpgradeLevel(Profile* self, int32_t kind, const QorvMethod*)
{
    int32_t level = 0;
    ItemMapOps::TryGetValue(qorv::codegen::NullCheck(self)->upgradeLevels, kind, &level);
    return level;
}

// Raises the level by one with no upper limit applied here, so a caller that has a maximum must
// test it first. No action is raised.
extern "C" void Skarrow_PlayerProfile_IncreaseUpgradeLevel(Profile* self, int32_t kind, const QorvMethod*)
{
    int32_t level = 0;
    if (!ItemMapOps::TryGetValue(qorv::codegen::NullCheck(self)->upgradeLevels, kind, &level))
    {
        SkarrowProfile::LogProfileError("cannot upgrade a kind the profile does not level.");
        return;
    }
    ItemMapOps::Set(self->upgradeLevels, kind, level + 1);
    self->isDirty = true;
}

extern "C" void Skarrow_PlayerProfile_ResetUpgradeLevel(Profile* self, int32_t kind, const QorvMethod*)
{
    // An unknown kind is passed over without a log line, unlike in IncreaseUpgradeLevel, and gains
    // no entry. A known kind is marked as changed even if it was already at 0.
    if (!ItemMapOps::ContainsKey(qorv::codegen::NullCheck(self)->upgradeLevels, kind))
        return;
    ItemMapOps::Set(self->upgradeLevels, kind, 0);
    self->isDirty = true;
}

// --- Collected tokens -------------------------------------------------------------------------------

extern "C" QorvArray* Skarrow_PlayerProfile_get_CollectedTokens(Profile* self, const QorvMethod*)
{
    // The live array, indexed by character id. Writing to it directly skips both the isDirty mark
    // and TokensChanged.
    return qorv::codegen::NullCheck(self)->key9;
}

extern "C" int32_t Skarrow_PlayerProfile_GetCollectedTokens(Profile* self, int32_t character,
                                                            const QorvMethod*)
{
    QorvArray* tokens = qorv::codegen::NullCheck(self)->key9;
    // An id outside the array raises instead of reading as 0, so callers must pass a character the
    // array covers.
    if (character < 0 || character >= qorv::codegen::ArrayLength(tokens))
        RaiseIndex();
    return qorv::codegen::ArrayElement<int32_t>(tokens, character);
}

extern "C" void Skarrow_PlayerProfile_AddCollectedTokens(Profile* self, int32_t character, int32_t delta,
                                                         const QorvMethod*)
{
    QorvArray* tokens = qorv::codegen::NullCheck(self)->key9;
    if (character < 0 || character >= qorv::codegen::ArrayLength(tokens))
        RaiseIndex();
    // The delta is added without a lower limit. IsCharacterUnlocked compares this same total with
    // the required amount, so adding tokens can unlock a character with no separate unlock step.
    qorv::codegen::ArrayElement<int32_t>(tokens, character) += delta;
    self->isDirty = true;
    // Handlers get only the character id and must read the new total themselves.
    SkarrowCallbacks::SafeInvoke<void>(self->TokensChanged, character);
}

// --- Pending rewards --------------------------------------------------------------------------------

extern "C" RewardList* Skarrow_PlayerProfile_get_PendingRewards(Profile* self, const QorvMethod*)
{
    // The live list; its order is the one AddPendingReward keeps, so adding to it directly can
    // break that order.
    return qorv::codegen::NullCheck(self)->key82;
}

// The record last passed to AddPendingReward, or null once the reward with its id has been
// removed. After a repeated id it may be a different object from the one in the list.
extern "C" Skarrow_RewardRecord_t* Skarrow_PlayerProfile_get_LastAddedReward(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->lastAddedReward;
}

// Keeps one record per id and places rewards of kinds 9 and 13 towards the end. The list is
// scanned once, both to look for the id and to find the insertion point.
extern "C" void Skarrow_PlayerProfile_AddPendingReward(Profile* self, Skarrow_RewardRecord_t* record,
                                                       const QorvMethod*)
{
    // Set before the search for duplicates, so it changes even when the record's id is already
    // listed and the list stays as it is.
    qorv::codegen::NullCheck(self)->lastAddedReward = qorv::codegen::NullCheck(record);
    RewardList* list = self->key82;
    int32_t firstOf9 = -1, firstOf13 = -1;
    for (int32_t i = 0; i < RewardListOps::Count(list); ++i)
    {
        Skarrow_RewardRecord_t* listed = RewardListOps::Get(list, i);
        // An id already pending ends the call with the list untouched and isDirty not set.
        if (listed->id == record->id)
            return;
        if (listed->kind == 9 && firstOf9 < 0)
            firstOf9 = i;
        if (listed->kind == 13 && firstOf13 < 0)
            firstOf13 = i;
    }
    // A record goes before the first of kind 9, or failing that before the first of kind 13; kind
    // 13 itself goes at the end. With kinds 2, 9, 13 listed, a new kind 1 gets index 1 and gives
    // 2, 1, 9, 13. A new kind 9 also gets index 1, ahead of the older 9.
    const int32_t at = record->kind == 13 ? -1 : firstOf9 >= 0 ? firstOf9 : firstOf13;
    // Added at the end first, so that the list makes room and updates its own count. The backing
    // array may be replaced by this, which is why _items is read from the list afresh below.
    RewardListOps::Add(list, record);
    if (at >= 0)
    {
        // Shift the tail up by one and put the record in its place.
        for (int32_t i = RewardListOps::Count(list) - 1; i > at; --i)
            qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(list->_items, i) =
                qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(list->_items, i - 1);
        qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(list->_items, at) = record;
    }
    self->isDirty = true;
}

// Looks for the same id first, and for kinds 1 and 2 accepts another record of the same kind.
// Returns false with nothing changed when neither is found.
extern "C" bool Skarrow_PlayerProfile_RemovePendingReward(Profile* self, Skarrow_RewardRecord_t* record,
                                                          const QorvMethod*)
{
    RewardList* list = qorv::codegen::NullCheck(self)->key82;
    qorv::codegen::NullCheck(record);
    int32_t target = -1;
    for (int32_t i = 0; i < RewardListOps::Count(list) && target < 0; ++i)
        if (RewardListOps::Get(list, i)->id == record->id)
            target = i;
    // For kinds 1 and 2 a record with an unlisted id takes away the first listed reward of its
    // kind. If a kind 2 with id 40 is pending and the caller passes a kind 2 with id 50, the one
    // with id 40 goes.
    if (target < 0 && (record->kind == 2 || record->kind == 1))
        for (int32_t i = 0; i < RewardListOps::Count(list) && target < 0; ++i)
            if (RewardListOps::Get(list, i)->kind == record->kind)
                target = i;
    if (target < 0)
        return false;
    // Read before the shift overwrites the slot, and from the listed record, since a match by kind
    // may have an id other than the caller's.
    const int64_t removedId = RewardListOps::Get(list, target)->id;
    // Closes the gap by moving each later record down one place, which keeps the order of the
    // rest.
    for (int32_t j = target + 1; j < list->_size; ++j)
        qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(list->_items, j - 1) =
            qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(list->_items, j);
    // The freed last slot is cleared so that the array does not keep a reference to a record past
    // the list's end.
    qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(list->_items, --list->_size) = nullptr;
    // The removal is done by hand on the list's fields, so the version must be raised here too for
    // enumerators in progress to notice the change.
    ++list->_version;
    // Compared by id, because the remembered record and the listed one can be separate objects
    // with the same id.
    if (self->lastAddedReward != nullptr && self->lastAddedReward->id == removedId)
        self->lastAddedReward = nullptr;
    self->isDirty = true;
    return true;
}

// --- Boards -----------------------------------------------------------------------------------------

extern "C" BoardBoolMap* Skarrow_PlayerProfile_get_OwnedBoards(Profile* self, const QorvMethod*)
{
    // An entry can hold false after RevokeBoard, so readers must look at the value and not just at
    // the key.
    return qorv::codegen::NullCheck(self)->key50;
}
extern "C" BoardBoolMap* Skarrow_PlayerProfile_get_SeenBoards(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key49;
}

// Adds the entry or turns a revoked one back to true. There is no test for a board already owned,
// so BoardUnlocked is raised on each call.
extern "C" void Skarrow_PlayerProfile_UnlockBoard(Profile* self, int32_t board, const QorvMethod*)
{
    BoardBoolOps::Set(qorv::codegen::NullCheck(self)->key50, board, true);
    SkarrowCallbacks::SafeInvoke<void>(self->BoardUnlocked, board);
    // Set after the action, on the profile that is current by then, so that a profile replaced by
    // a handler is the one marked.
    Instance()->isDirty = true;
}

// Keeps the entry and sets it to false; a board without an entry gets none and the profile is not
// marked. A board whose price kind needs no unlock stays unlocked, as IsBoardUnlocked does not
// reach the map for it.
extern "C" void Skarrow_PlayerProfile_RevokeBoard(Profile* self, int32_t board, const QorvMethod*)
{
    if (!BoardBoolOps::ContainsKey(qorv::codegen::NullCheck(self)->key50, board))
        return;
    BoardBoolOps::Set(self->key50, board, false);
    self->isDirty = true;
}

// IsBoardUnlocked and IsBoardOffered are in ProfileBoards.cpp.

// A board its catalogue does not mark new counts as seen.
extern "C" bool Skarrow_PlayerProfile_IsBoardSeen(Profile* self, int32_t board, const QorvMethod*)
{
    // The range tests come first because the catalogue is read by id. Ids outside it count as
    // seen, so they are not shown as new.
    if (board < 0 || board >= boards::kBoardCount || !boards::ItemCatalogue::Get(board).markedNew)
        return true;
    bool seen = false;
    // A board marked new counts as seen only once MarkBoardSeen has stored true for it.
    return BoardBoolOps::TryGetValue(qorv::codegen::NullCheck(self)->key49, board, &seen) && seen;
}

// Stores the mark for whatever id is given, with no catalogue test, and marks the profile changed
// even on a repeat. No action is raised.
extern "C" void Skarrow_PlayerProfile_MarkBoardSeen(Profile* self, int32_t board, const QorvMethod*)
{
    BoardBoolOps::Set(qorv::codegen::NullCheck(self)->key49, board, true);
    self->isDirty = true;
}

// --- Characters and outfits --------------------------------------------------------------------------

extern "C" CharacterBoolMap* Skarrow_PlayerProfile_get_SeenCharacters(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key58;
}

// Unlocking is worked out from the collected tokens on each call and is not stored, so it follows
// changes to the tokens or the catalogue at once.
extern "C" bool Skarrow_PlayerProfile_IsCharacterUnlocked(Profile* self, int32_t character, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_IsCharacterUnlocked);
    qorv::codegen::NullCheck(self);
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->unlockAll)
        return true;
    // A character the catalogue lacks is never unlocked; one of requirement kind 0 always is.
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    if (entry == nullptr)
        return false;
    // With a required amount of 30, 29 tokens keep the character locked and 30 open it. A
    // character beyond the token array counts as having 0 tokens instead of raising.
    return entry->requirementKind == 0 || Element<int32_t>(self->key9, character, 0) >= entry->requiredAmount;
}

extern "C" bool Skarrow_PlayerProfile_IsCharacterSeen(Profile* self, int32_t character, const QorvMethod*)
{
    // Characters not marked new, including ids outside the table, count as seen without a look at
    // the profile. With the default table only 6 and 7 go on to the stored marks.
    if (!Element<bool>(Skarrow_ProfileCatalogue_get_CharacterNew(nullptr), character, false))
        return true;
    bool seen = false;
    return CharacterBoolOps::TryGetValue(qorv::codegen::NullCheck(self)->key58, character, &seen) && seen;
}

// Takes effect in IsCharacterSeen only for characters marked new, but the mark is stored for the
// others as well.
extern "C" void Skarrow_PlayerProfile_MarkCharacterSeen(Profile* self, int32_t character, const QorvMethod*)
{
    CharacterBoolOps::Set(qorv::codegen::NullCheck(self)->key58, character, true);
    self->isDirty = true;
}

extern "C" CharacterListMap* Skarrow_PlayerProfile_get_OwnedOutfits(Profile* self, const QorvMethod*)
{
    // Maps a character to an array of outfit numbers. UnlockOutfit stores a new array in place of
    // the old one, so an array taken from here earlier does not show later unlocks.
    return qorv::codegen::NullCheck(self)->key79;
}
extern "C" CharacterIntMap* Skarrow_PlayerProfile_get_SelectedOutfits(Profile* self, const QorvMethod*)
{
    // The raw selections; GetSelectedOutfit is the reader that also checks them against the
    // outfits a character has.
    return qorv::codegen::NullCheck(self)->key80;
}
extern "C" CharacterListMap* Skarrow_PlayerProfile_get_SeenOutfits(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key81;
}

// 0 when nothing is stored, the character has no outfits or the stored outfit is past its list.
extern "C" int32_t Skarrow_PlayerProfile_GetSelectedOutfit(Profile* self, int32_t character,
                                                           const QorvMethod*)
{
    int32_t outfit = 0;
    if (!CharacterIntOps::TryGetValue(qorv::codegen::NullCheck(self)->key80, character, &outfit))
        return 0;
    const int32_t outfits =
        Element<int32_t>(Skarrow_ProfileCatalogue_get_CharacterOutfits(nullptr), character, 0);
    // Outfit numbers run from 1 to the character's count, so a number equal to the count is valid.
    // By default character 2 has one outfit: a stored 1 is returned, a stored 2 gives 0. The
    // stored value itself is not corrected.
    return outfits <= 0 || outfit > outfits ? 0 : outfit;
}

// key6 supplies the character id, and the limits of GetSelectedOutfit apply.
extern "C" int32_t Skarrow_PlayerProfile_get_SelectedOutfit(Profile* self, const QorvMethod*)
{
    return Skarrow_PlayerProfile_GetSelectedOutfit(self, qorv::codegen::NullCheck(self)->key6, nullptr);
}

// Outfit 0 is the default look and is not stored.
extern "C" bool Skarrow_PlayerProfile_SetSelectedOutfit(Profile* self, int32_t character, int32_t outfit,
                                                        const QorvMethod*)
{
    // Removed first, so that choosing 0 or less leaves no entry and GetSelectedOutfit falls back
    // to 0; 1 and above are then stored anew.
    CharacterIntOps::Remove(qorv::codegen::NullCheck(self)->key80, character);
    if (outfit >= 1)
        CharacterIntOps::Set(self->key80, character, outfit);
    self->isDirty = true;
    // The result is true on every return. Neither ownership nor the character's outfit count is
    // tested here, so callers should ask IsOutfitUnlocked beforehand.
    return true;
}

// Stores the outfit for the character in key6, with the same lack of tests as SetSelectedOutfit.
extern "C" bool Skarrow_PlayerProfile_SetSelectedOutfitOfSelectedCharacter(Profile* self, int32_t outfit,
                                                                           const QorvMethod*)
{
    return Skarrow_PlayerProfile_SetSelectedOutfit(self, qorv::codegen::NullCheck(self)->key6, outfit,
                                                   nullptr);
}

extern "C" bool Skarrow_PlayerProfile_IsOutfitUnlocked(Profile* self, int32_t character, int32_t outfit,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_IsOutfitUnlocked);
    // Outfit 0 is open for every character id without being in the owned list, which matches its
    // not being stored as a selection.
    if (outfit == 0 || Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->unlockAll)
        return true;
    QorvArray* owned = nullptr;
    // A character with no entry has no owned outfits, so only outfit 0 or the debug flag can open
    // one for it.
    return CharacterListOps::TryGetValue(qorv::codegen::NullCheck(self)->key79, character, &owned) &&
           Holds(owned, outfit);
}

extern "C" void Skarrow_PlayerProfile_UnlockOutfit(Profile* self, int32_t character, int32_t outfit,
                                                   const QorvMethod*)
{
    QorvArray* owned = nullptr;
    CharacterListOps::TryGetValue(qorv::codegen::NullCheck(self)->key79, character, &owned);
    // An outfit already owned ends here, so OutfitUnlocked is raised once per new outfit and the
    // list gains no duplicates.
    if (Holds(owned, outfit))
        return;
    // Appended returns a new array, so without this Set the unlock would be lost. For a character
    // without an entry it creates one holding just this outfit.
    CharacterListOps::Set(self->key79, character, Appended(owned, outfit));
    self->isDirty = true;
    SkarrowCallbacks::SafeInvoke<void>(self->OutfitUnlocked, character, outfit);
}

// Repeated marks store the outfit again.
extern "C" void Skarrow_PlayerProfile_MarkOutfitSeen(Profile* self, int32_t character, int32_t outfit,
                                                     const QorvMethod*)
{
    QorvArray* seen = nullptr;
    CharacterListOps::TryGetValue(qorv::codegen::NullCheck(self)->key81, character, &seen);
    // Works for a character with no marks yet too: seen is then null and the stored array holds
    // only this outfit.
    CharacterListOps::Set(self->key81, character, Appended(seen, outfit));
    self->isDirty = true;
}

extern "C" bool Skarrow_PlayerProfile_IsOutfitSeen(Profile* self, int32_t character, int32_t outfit,
                                                   const QorvMethod*)
{
    QorvArray* seen = nullptr;
    return outfit != 0 &&
           CharacterListOps::TryGetValue(qorv::codegen::NullCheck(self)->key81, character, &seen) &&
           Holds(seen, outfit);
}

// --- The push flag ----------------------------------------------------------------------------------

extern "C" bool Skarrow_PlayerProfile_get_PushNotificationsEnabled(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushNotificationsEnabled;
}

extern "C" void Skarrow_PlayerProfile_set_PushNotificationsEnabled(Profile* self, bool value,
                                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pushNotificationsEnabled = value;
}

extern "C" bool Skarrow_PlayerProfile_get_EventLoggingDisabled(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key195;
}

extern "C" void Skarrow_PlayerProfile_set_EventLoggingDisabled(Profile* self, bool value, const QorvMethod*)
{
    // Setting the value already held does not mark the profile changed.
    if (qorv::codegen::NullCheck(self)->key195 == value)
        return;
    self->key195 = value;
    self->isDirty = true;
}

extern "C" int32_t Skarrow_PlayerProfile_get_PerformanceLevelOverride(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key196;
}

// Stores the value without comparing it first, so the profile is marked changed even when the
// override stays the same.
extern "C" void Skarrow_PlayerProfile_set_PerformanceLevelOverride(Profile* self, int32_t value,
                                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->key196 = value;
    self->isDirty = true;
}

} // namespace SkarrowProfileItems
