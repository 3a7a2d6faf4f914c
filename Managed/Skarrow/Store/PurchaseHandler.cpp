// Skarrow.PurchaseHandler and PurchaseRecord (PurchaseHandler.decl): paying with coins or keys,
// the grants per purchase kind, the purchase records and the real-money starts. Main thread only.
//
// Every handler a purchase raises may change the profile, the store or this object's fields: the
// profile and the store are looked up again after each raise, and the fields read afterwards are
// read then.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardPurchaseView.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterPurchaseListener.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/OutfitEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/PurchaseCompletedHandler.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/PurchaseRecord.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/Strings.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/PurchaseHandler.usages.h"

namespace
{
using namespace SkarrowStore;
using Handler = Skarrow_PurchaseHandler_t;
using Profile = Skarrow_PlayerProfile_t;
using Record = Skarrow_PurchaseRecord_t;
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;

// Currency ids as the catalogue entries carry them. The character and board purchases refuse a
// value other than these two, and 0 serves as "no currency" when a board has no entry.
constexpr int32_t kCoins = 2;
constexpr int32_t kKeys = 5;
// The class's constants (its declaration).
constexpr int32_t kCoinsVariant = 5;
// The variants select the form of the not-enough-currency offer and are a separate number range
// from the currency ids: 5 means coins here but keys as a currency, so the two must not be mixed.
constexpr int32_t kKeysVariant = 6;
constexpr int32_t kSpendCoinsGoal = 2;
constexpr int32_t kSpendKeysGoal = 71;
// GetItemCategory returns this for item types 11 to 13, and RaiseCompleted compares against it to
// choose what the record's quantity holds. Both must use the same value.
constexpr int32_t kSkipCategory = 17;
constexpr const char* kOutfitNameFormat = "{0} - {1}";
constexpr const char* kUpgradeNameFormat = "{0} {1}: {2}";
constexpr const char* kHeadstartName = "HEADSTART";
constexpr const char* kKeysItemName = "KEYS";
constexpr const char* kNoGrantText = "PurchaseHandler: no purchase rule for item type ";
constexpr const char* kNoNameText = "PurchaseHandler: no item name for item type ";
constexpr const char* kNoKindNameText = "PurchaseHandler: no name for product kind ";
constexpr const char* kNoProductText = "PurchaseHandler: no product id in the product definition ";
constexpr const char* kBadProductText = "PurchaseHandler: no name for the product ";
constexpr const char* kNoOutfitText = "PurchaseHandler: no outfit ";
constexpr const char* kNoPriceText = "PurchaseHandler: no price for the next level of item type ";
constexpr const char* kNoUpgradeText = "PurchaseHandler: no upgrade at this index of board ";
constexpr const char* kProductPrefixText = "com.skarrow.";
constexpr const char* kPackPrefixText = "pack.";
constexpr const char* kNameSuffixText = ".offer";


// The analytics event of a completed purchase and its parameter keys (';'-separated).
constexpr const char* kPurchaseEvent = "InGamePurchase";
// The order is a contract with LogPurchase, which joins the values in the same sequence: a key
// added, removed or moved here needs the same change there, or values end up under the wrong keys.
constexpr const char* kPurchaseKeys =
    "purchase_number;item_name;category;quantity;amount;source;currency;balance_after;price";

Profile* PurchaseProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

Handler* HandlerSelf(Handler* self)
{
    return qorv::codegen::NullCheck(self);
}

// A null text becomes an empty one, so names built from it can be joined and formatted without a
// null test.
QorvString* UpperText(QorvString* text)
{
    return text == nullptr ? Text("") : System_String_ToUpperInvariant(text, nullptr);
}

QorvString* UpperLocalizedText(int32_t textId)
{
    return UpperText(Localized(textId));
}

// Anything that is not coins is read as keys, and SetPurchaseBalance follows the same rule.
// Callers must have settled on one of the two currencies before they come here.
int32_t PurchaseBalance(int32_t currency)
{
    Profile* profile = PurchaseProfile();
    return currency == kCoins ? Skarrow_PlayerProfile_get_Coins(profile, nullptr)
                              : Skarrow_PlayerProfile_get_Keys(profile, nullptr);
}

void SetPurchaseBalance(int32_t currency, int32_t value)
{
    Profile* profile = PurchaseProfile();
    if (currency == kCoins)
        Skarrow_PlayerProfile_set_Coins(profile, value, nullptr);
    else
        Skarrow_PlayerProfile_set_Keys(profile, value, nullptr);
}

// The purchase record has its own currency numbers: coins 2 becomes 1, keys 5 becomes 2, and any
// other value becomes 0.
int32_t CompactCurrency(int32_t currency)
{
    return currency == kCoins ? 1 : currency == kKeys ? 2 : 0;
}

// Whether the balance of the currency covers the price; under the free-purchase switch a balance
// below the price is first raised by the price. Too little opens the not-enough-currency offer.
bool Affords(int32_t currency, int32_t price, QorvString* itemName)
{
    // Raising by the whole price, not by the shortfall, leaves the player's balance unchanged
    // after the purchase: with 30 coins and a price of 100 the balance goes to 130, and TakePrice
    // brings it back to 30. A balance that already covers the price is not raised and is charged
    // as usual.
    if (price > 0 && PurchaseBalance(currency) < price && Skarrow_PurchaseHandler_get_FreePurchases(nullptr))
        SetPurchaseBalance(currency, PurchaseBalance(currency) + price);
    if (PurchaseBalance(currency) >= price)
        return true;
    // Without a store manager the purchase is still refused, just without the offer. The variant
    // follows the currency by the same coins-or-keys rule as the balance.
    if (Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr))
        Skarrow_StoreManager_ShowNotEnoughCurrency(store, itemName, price,
                                                   currency == kCoins ? kCoinsVariant
                                                                      : kKeysVariant,
                                                   nullptr);
    return false;
}

// The amount reported is the price, so a spending goal advances by what was paid and not by one
// per purchase. Callers pass -1 as the slot when the purchase skips no mission.
void ReportSpending(int32_t currency, int32_t price, int32_t skippedSlot)
{
    Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr),
                                          currency == kCoins ? kSpendCoinsGoal
                                                             : kSpendKeysGoal,
                                          price, skippedSlot, nullptr);
}

// Takes the price from the balance of the currency.
void TakePrice(int32_t currency, int32_t price)
{
    // No lower bound is applied here, so Affords must have returned true for the same currency and
    // price first. The balance is read anew, which picks up a raise made by Affords.
    SetPurchaseBalance(currency, PurchaseBalance(currency) - price);
}

// A purchase of price 1 or more counts once in the profile.
void CountPurchase(int32_t price)
{
    // Free purchases leave the count alone, so their record carries the same number as the last
    // paid one.
    if (price < 1)
        return;
    Profile* profile = PurchaseProfile();
    Skarrow_PlayerProfile_set_PurchaseCount(profile, Skarrow_PlayerProfile_get_PurchaseCount(profile, nullptr) + 1,
                                            nullptr);
}

// Raises purchase completed with a new record when it has subscribers.
void RaiseCompleted(Handler* self, QorvString* itemName, int32_t category, int64_t quantity, int32_t currency,
                    int32_t price, QorvClass* recordClass)
{
    // The handlers are read once: the same delegate decides whether a record is built and then
    // receives it. With no subscriber no record is allocated.
    Skarrow_PurchaseCompletedHandler_t* handlers = SkarrowEvents::Read(HandlerSelf(self)->purchaseCompleted);
    if (handlers == nullptr)
        return;
    auto* record = qorv::codegen::New<Record>(recordClass);
    Skarrow_PurchaseRecord_ctor(record, nullptr);
    const bool free = price == 0;
    // The count and the balance are read from the profile as they stand now, so a purchase must
    // run TakePrice and CountPurchase before raising. With 500 coins and a price of 120 the record
    // then shows 380.
    record->purchaseNumber = Skarrow_PlayerProfile_get_PurchaseCount(PurchaseProfile(), nullptr);
    record->itemName = itemName;
    record->category = category;
    // For a mission skip the quantity passed in is dropped and the profile's mission set is
    // recorded in its place, read after the skip was reported to the missions.
    record->quantity = category == kSkipCategory
                           ? Skarrow_PlayerProfile_get_MissionSet(PurchaseProfile(), nullptr)
                           : quantity;
    record->amount = 1;
    // A price of 0 is recorded with source 1, currency 0 and balance 0; a paid purchase has source
    // 2, the compact currency and the remaining balance. For example, 10 keys paid from 25 give
    // currency 2, balance 15 and price 10.
    record->source = free ? 1 : 2;
    record->currency = free ? 0 : CompactCurrency(currency);
    record->balanceAfter = free || record->currency == 0 ? 0 : PurchaseBalance(currency);
    record->price = price;
    SkarrowCallbacks::SafeInvoke<void>(handlers, reinterpret_cast<QorvObject*>(self), record);
}

QorvString* PurchaseCharacterName(int32_t character)
{
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    return entry != nullptr ? UpperLocalizedText(entry->nameTextId) : Text("");
}

// A board missing from the catalogue gives null and not an error, so each caller decides what that
// means: BuyBoard refuses the purchase, while the name helper returns an empty text.
Skarrow_BoardItem_t* PurchaseBoardEntry(int32_t board, QorvClass* catalogueClass)
{
    Skarrow_BoardItem_t* item = nullptr;
    BoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(catalogueClass)->Boards, board, &item);
    return item;
}

QorvString* PurchaseBoardName(int32_t board, QorvClass* catalogueClass)
{
    Skarrow_BoardItem_t* item = PurchaseBoardEntry(board, catalogueClass);
    return item != nullptr ? UpperLocalizedText(item->nameTextId) : Text("");
}

// Values fill the numbered slots in order, one occurrence each: "{0} - {1}" with "JAKE" and "DARK"
// becomes "JAKE - DARK". A value whose slot is not in the pattern is skipped.
std::string PurchaseFormatted(std::string pattern, std::initializer_list<std::string> values)
{
    int32_t index = 0;
    for (const std::string& value : values)
    {
        const std::string slot = "{" + std::to_string(index++) + "}";
        if (const size_t at = pattern.find(slot); at != std::string::npos)
            pattern.replace(at, slot.size(), value);
    }
    return pattern;
}

// Every occurrence of the piece taken out of the text.
std::string PurchaseWithout(std::string text, const std::string& piece)
{
    // The search resumes at the place of the cut, so adjacent occurrences are found as well. The
    // empty test comes first because an empty piece is found at every position and erasing it
    // removes nothing, which would keep the loop running forever.
    for (size_t at = text.find(piece); !piece.empty() && at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

// Type 3 has a fixed name; the other types take their title from the catalog. The case list
// matches the types BuyItem sells, so a type added there needs a case here too, or its purchase is
// logged with an empty name.
QorvString* PurchaseItemName(int32_t itemType)
{
    switch (itemType)
    {
    case 3:
        return Text(kHeadstartName);
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
        if (Skarrow_ItemCatalog_Has(itemType, nullptr))
            return UpperLocalizedText(
                Skarrow_ItemCatalogEntry_GetTitleTextId(Skarrow_ItemCatalog_Get(itemType, nullptr), nullptr));
        break;
    default:
        break;
    }
    LogError(kNoNameText + std::to_string(itemType));
    return Text("");
}

// The analytics event of every completed purchase (the handler's own subscriber).
void LogPurchase(Record* record)
{
    // One value for each key in kPurchaseKeys, in the same order. The record is the source of
    // everything, so the event shows the state at the time the record was filled and not the state
    // now.
    const std::string values =
        std::to_string(record->purchaseNumber) + ";" + Utf8(record->itemName) + ";" +
        std::to_string(record->category) + ";" + std::to_string(record->quantity) + ";" +
        std::to_string(record->amount) + ";" + std::to_string(record->source) + ";" +
        std::to_string(record->currency) + ";" + std::to_string(record->balanceAfter) + ";" +
        std::to_string(record->price);
    Skarrow_AnalyticsTracker_LogEventWithParameters(Text(kPurchaseEvent), Text(kPurchaseKeys), Text(values),
                                                    nullptr);
}
} // namespace

// --- PurchaseRecord ----------------------------------------------------------------------------------

extern "C" void Skarrow_PurchaseRecord_ctor(Record* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseRecord_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), qorv::codegen::NullCheck(self));
}

// --- Life cycle and events ---------------------------------------------------------------------------

extern "C" void Skarrow_PurchaseHandler_ctor(Handler* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), HandlerSelf(self));
    // The analytics logger is an ordinary subscriber of purchaseCompleted, added while the object
    // is built and so ahead of outside subscribers. It is bound to no target object, which is why
    // Log ignores its first argument.
    auto* logger = qorv::codegen::New<Skarrow_PurchaseCompletedHandler_t>(
        QORV_CLASS("Skarrow.PurchaseCompletedHandler"));
    Skarrow_PurchaseCompletedHandler_ctor(logger, nullptr,
                                          reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.PurchaseHandler::Log")),
                                          nullptr);
    SkarrowEvents::Add(self->purchaseCompleted, logger);
}

extern "C" void Skarrow_PurchaseHandler_Log(QorvObject*, Record* record, const QorvMethod*)
{
    if (record != nullptr)
        LogPurchase(record);
}

// The handler is made on first use. Nothing guards two callers from creating it at once, which is
// why this stays on the main thread.
extern "C" Handler* Skarrow_PurchaseHandler_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_get_Instance);
    auto* statics = Skarrow_PurchaseHandler_Statics(QORV_CLASS("Skarrow.PurchaseHandler"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Handler>(QORV_CLASS("Skarrow.PurchaseHandler"));
        Skarrow_PurchaseHandler_ctor(made, nullptr);
        // Stored after the constructor has finished, so a handler that already has its logger is
        // what later callers receive.
        statics->instance = made;
    }
    return statics->instance;
}

// The static reference is dropped and nothing else is cleared: the next get_Instance makes a new
// handler with just its logger, while outside subscriptions, the pending action and the board view
// stay with the old object.
extern "C" void Skarrow_PurchaseHandler_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_Discard);
    Skarrow_PurchaseHandler_Statics(QORV_CLASS("Skarrow.PurchaseHandler"))->instance = nullptr;
}

extern "C" Skarrow_BoardPurchaseView_t* Skarrow_PurchaseHandler_get_RememberedBoardView(Handler* self, const QorvMethod*)
{
    return HandlerSelf(self)->boardView;
}

extern "C" bool Skarrow_PurchaseHandler_get_HasPendingAction(Handler* self, const QorvMethod*)
{
    return HandlerSelf(self)->pendingAction != nullptr;
}

// Both the switch and DebugFlags' own in-effect test must hold, so setting the switch alone does
// not make purchases free. Affords asks this again for each purchase it cannot cover, so a change
// takes effect at the next one.
extern "C" bool Skarrow_PurchaseHandler_get_FreePurchases(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_get_FreePurchases);
    return Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->freePurchases &&
           Skarrow_DebugFlags_get_InEffect(nullptr);
}

// Each use defines an exported add and remove pair for one event field. The name forms the
// function names, the field is the delegate member they change, and the type must be that member's
// delegate type.
#define SKARROW_PURCHASE_EVENT(Name, field, Type)                                                              \
    extern "C" void Skarrow_PurchaseHandler_add_##Name(Handler* self, Type* handler, const QorvMethod*)        \
    {                                                                                                          \
        SkarrowEvents::Add(HandlerSelf(self)->field, handler);                                                        \
    }                                                                                                          \
    extern "C" void Skarrow_PurchaseHandler_remove_##Name(Handler* self, Type* handler, const QorvMethod*)     \
    {                                                                                                          \
        SkarrowEvents::Remove(HandlerSelf(self)->field, handler);                                                     \
    }
SKARROW_PURCHASE_EVENT(ItemPurchased, itemPurchased, System_Action_2_Int32_Int32_t)
SKARROW_PURCHASE_EVENT(CharacterPurchased, characterPurchased, System_Action_2_Skarrow_CharacterId_Int32_t)
SKARROW_PURCHASE_EVENT(PurchaseCompleted, purchaseCompleted, Skarrow_PurchaseCompletedHandler_t)
#undef SKARROW_PURCHASE_EVENT

// --- Characters and outfits --------------------------------------------------------------------------

extern "C" void Skarrow_PurchaseHandler_BuyCharacter(Handler* self, int32_t character, int32_t outfit,
                                                     int32_t priceOverride, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_BuyCharacter);
    HandlerSelf(self);
    // When an entry is found it decides everything that follows: its currency and price apply,
    // priceOverride is ignored and the outfit is unlocked. Without one, outfit must be 0 and the
    // purchase is for the character itself.
    Skarrow_OutfitEntry_t* entry = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr);
    if (outfit != 0 && entry == nullptr)
    {
        // An outfit the character lacks is refused: it is never taken for the character itself.
        LogError(kNoOutfitText + std::to_string(outfit) + " of character " + std::to_string(character));
        Skarrow_CharacterPurchaseListener_NotifyCancelled(nullptr);
        return;
    }
    int32_t currency = 0;
    int32_t price = 0;
    if (entry != nullptr)
    {
        currency = entry->currency;
        price = entry->price;
    }
    else
    {
        currency = Skarrow_CharacterShopFacts_GetCurrency(character, nullptr);
        // An override counts from 1 upwards; 0 or a negative value means none, and the number of
        // tokens the character requires then serves as its price.
        price = priceOverride >= 1 ? priceOverride : Skarrow_CharacterCatalog_RequiredTokens(character, nullptr);
    }
    if (currency == kCoins || currency == kKeys)
    {
        QorvString* name = PurchaseCharacterName(character);
        // The outfit's name is put after the character's, so the offer, the record and the
        // analytics tell outfits of different characters apart.
        if (entry != nullptr)
            name = Text(PurchaseFormatted(kOutfitNameFormat,
                                  {Utf8(name), Utf8(UpperLocalizedText(entry->nameTextId))}));
        // A currency other than coins or keys never gets this far, so it opens no offer. Like a
        // balance that is too low, it ends in the cancel notice at the bottom.
        if (Affords(currency, price, name))
        {
            ReportSpending(currency, price, -1);
            // The character's own goal advances by one for a coin purchase, and goal 0 means it
            // has none. This comes on top of the spending goal reported above.
            if (currency == kCoins)
                if (const int32_t goal = Skarrow_CharacterShopFacts_GetGoal(character, nullptr); goal != 0)
                    Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr), goal, 1, -1,
                                                          nullptr);
            // A character is granted by adding its full token requirement at once, whatever was
            // paid: with 70 tokens required and an override of 50, the player pays 50 and receives
            // 70.
            if (entry != nullptr)
                Skarrow_PlayerProfile_UnlockOutfit(PurchaseProfile(), character, outfit, nullptr);
            else
                Skarrow_PlayerProfile_AddCollectedTokens(
                    PurchaseProfile(), character, Skarrow_CharacterCatalog_RequiredTokens(character, nullptr), nullptr);
            // Grant, payment and count are all done before the first notification, so the listener
            // and the handlers see the finished purchase and may start another one.
            TakePrice(currency, price);
            CountPurchase(price);
            // Outfit 0 stands for the character itself, both here and in the event below. The
            // completed record makes the same distinction by category, 2 for an outfit and 1 for a
            // character.
            Skarrow_CharacterPurchaseListener_NotifySucceeded(character, entry != nullptr ? outfit : 0, nullptr);
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->characterPurchased), character,
                                               entry != nullptr ? outfit : 0);
            RaiseCompleted(self, name, entry != nullptr ? 2 : 1, 1, currency, price, QORV_CLASS("Skarrow.PurchaseRecord"));
            // The listener heard the end of this purchase; a purchase its handlers started since
            // is not ended here.
            return;
        }
    }
    Skarrow_CharacterPurchaseListener_NotifyCancelled(nullptr);
}

// --- Real-money purchases ----------------------------------------------------------------------------

namespace
{
// The action is bound to this handler, so the target method receives it as self when the action
// runs, and the handler stays reachable for as long as the action is kept.
System_Action_t* ActionOf(Handler* self, const QorvMethod* target, QorvClass* actionClass)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(action, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(target), nullptr);
    return action;
}
} // namespace

extern "C" void Skarrow_PurchaseHandler_AskToBuyCharacter(Handler* self, int32_t character, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_AskToBuyCharacter);
    // The pending action is set before the store is called, so it is already in place if the store
    // answers during that call. There is one slot: a new request replaces the action of an earlier
    // one.
    HandlerSelf(self)->pendingAction = ActionOf(self, QORV_METHOD("Skarrow.PurchaseHandler::EndCharacterStoreWait"),
                                         QORV_CLASS("System.Action"));
    QorvString* productId = Skarrow_ProductCatalogue_GetCharacterProductId(character, nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    QorvString* name = entry != nullptr ? Localized(entry->nameTextId) : Text("");
    if (Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr))
        Skarrow_StoreManager_BuyCharacterProduct(store, productId, name, self, nullptr);
}

extern "C" void Skarrow_PurchaseHandler_AskToBuyBoard(Handler* self, int32_t board, Skarrow_BoardPurchaseView_t* view,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_AskToBuyBoard);
    HandlerSelf(self)->pendingAction =
        ActionOf(self, QORV_METHOD("Skarrow.PurchaseHandler::CancelBoardView"), QORV_CLASS("System.Action"));
    // CancelBoardView finds its view through this field, so the view too is stored ahead of the
    // store call. A null view is allowed and makes the later finish or cancel do nothing.
    self->boardView = view;
    QorvString* productId = Skarrow_ProductCatalogue_GetBoardProductId(board, nullptr);
    Skarrow_BoardItem_t* item = PurchaseBoardEntry(board, QORV_CLASS("Skarrow.ItemCatalogue"));
    QorvString* name = item != nullptr ? Localized(item->nameTextId) : Text("");
    if (Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr))
        Skarrow_StoreManager_BuyBoardProduct(store, productId, name, self, nullptr);
}

extern "C" void Skarrow_PurchaseHandler_RunPendingAction(Handler* self, const QorvMethod*)
{
    System_Action_t* action = HandlerSelf(self)->pendingAction;
    // The slot is emptied before the action runs. An action that starts a new purchase can then
    // set its own pending action without losing it afterwards, and a second run does not repeat
    // the first action.
    self->pendingAction = nullptr;
    SkarrowCallbacks::SafeInvoke<void>(action);
}

// Forgets the action without running it, so no cancel notice goes out. The remembered board view
// is left in place, and FinishBoardView can still reach it.
extern "C" void Skarrow_PurchaseHandler_ClearPendingAction(Handler* self, const QorvMethod*)
{
    HandlerSelf(self)->pendingAction = nullptr;
}

// Announces a character without charging, granting or counting anything, and without a completed
// record. The listener hears it before the event's subscribers, in the same order as in
// BuyCharacter.
extern "C" void Skarrow_PurchaseHandler_NotifyCharacterOwned(Handler* self, int32_t character, const QorvMethod*)
{
    HandlerSelf(self);
    Skarrow_CharacterPurchaseListener_NotifySucceeded(character, 0, nullptr);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->characterPurchased), character, 0);
}

extern "C" void Skarrow_PurchaseHandler_FinishBoardView(Handler* self, const QorvMethod*)
{
    // The view is not forgotten afterwards; it stays until the next AskToBuyBoard replaces it. The
    // arguments false and -1 mark a board bought as a whole, where BuyBoardUpgrade passes true and
    // the upgrade's index.
    if (Skarrow_BoardPurchaseView_t* view = HandlerSelf(self)->boardView)
        qorv::codegen::CallVirtual<void>(view, Skarrow_BoardPurchaseView_OnPurchaseCompleted_Slot, false, -1);
}

extern "C" void Skarrow_PurchaseHandler_CancelBoardView(Handler* self, const QorvMethod*)
{
    if (Skarrow_BoardPurchaseView_t* view = HandlerSelf(self)->boardView)
        qorv::codegen::CallVirtual<void>(view, Skarrow_BoardPurchaseView_OnPurchaseFailed_Slot);
}

// Set as the pending action by AskToBuyCharacter. It needs nothing from the handler, because the
// listener is reached through a static call.
extern "C" void Skarrow_PurchaseHandler_EndCharacterStoreWait(Handler*, const QorvMethod*)
{
    Skarrow_CharacterPurchaseListener_NotifyCancelled(nullptr);
}

// --- Boards ------------------------------------------------------------------------------------------

extern "C" void Skarrow_PurchaseHandler_BuyBoard(Handler* self, int32_t board, Skarrow_BoardPurchaseView_t* view,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_BuyBoard);
    HandlerSelf(self);
    Skarrow_BoardItem_t* item = PurchaseBoardEntry(board, QORV_CLASS("Skarrow.ItemCatalogue"));
    // A board without a catalogue entry gets currency 0, which the test below refuses before
    // Affords runs. The view then hears of a failure and no offer is opened for a board that
    // cannot be sold.
    const int32_t currency = item != nullptr ? item->priceKind : 0;
    const int32_t price = item != nullptr ? item->price : 0;
    QorvString* name = PurchaseBoardName(board, QORV_CLASS("Skarrow.ItemCatalogue"));
    if ((currency != kCoins && currency != kKeys) || !Affords(currency, price, name))
    {
        if (view != nullptr)
            qorv::codegen::CallVirtual<void>(view, Skarrow_BoardPurchaseView_OnPurchaseFailed_Slot);
        return;
    }
    ReportSpending(currency, price, -1);
    Skarrow_PlayerProfile_UnlockBoard(PurchaseProfile(), board, nullptr);
    // The price is taken before the view is told, so a view that shows the balance reads the
    // amount left after the purchase.
    TakePrice(currency, price);
    if (view != nullptr)
        qorv::codegen::CallVirtual<void>(view, Skarrow_BoardPurchaseView_OnPurchaseCompleted_Slot, false, -1);
    CountPurchase(price);
    RaiseCompleted(self, name, 3, 1, currency, price, QORV_CLASS("Skarrow.PurchaseRecord"));
    // Raised last, with -1 for the upgrade index because the board itself was bought. Its
    // listeners run after the view and the completed event.
    Skarrow_BoardUpgradeSelection_RaiseBoardPurchased(board, -1, nullptr);
}

extern "C" void Skarrow_PurchaseHandler_BuyBoardUpgrade(Handler* self, int32_t board, int32_t upgradeIndex,
                                                        Skarrow_BoardPurchaseView_t* view, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_BuyBoardUpgrade);
    HandlerSelf(self);
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    // The null test has to come first, since the count is read from the list. With 3 upgrades the
    // indices 0 to 2 pass; -1 and 3 are refused with a log entry and a failure call to the view.
    if (list == nullptr || upgradeIndex < 0 || upgradeIndex >= UpgradeListOps::Count(list))
    {
        LogError(kNoUpgradeText + std::to_string(board));
        if (view != nullptr)
            qorv::codegen::CallVirtual<void>(view, Skarrow_BoardPurchaseView_OnPurchaseFailed_Slot);
        return;
    }
    Skarrow_BoardUpgrade_t* upgrade = qorv::codegen::NullCheck(UpgradeListOps::Get(list, upgradeIndex));
    const int32_t currency = upgrade->priceKind;
    const int32_t price = upgrade->price;
    // The name is built from board, upgrade group and upgrade, for example "BOARD GROUP: UPGRADE".
    // It is needed before the payment because Affords passes it to the not-enough-currency offer.
    QorvString* name = Text(PurchaseFormatted(
        kUpgradeNameFormat,
        {Utf8(PurchaseBoardName(board, QORV_CLASS("Skarrow.ItemCatalogue"))), Utf8(UpperText(Skarrow_BoardUpgradeTable_GetUpgradeName(board, upgrade->group, nullptr))),
         Utf8(UpperLocalizedText(upgrade->nameTextId))}));
    if ((currency != kCoins && currency != kKeys) || !Affords(currency, price, name))
    {
        if (view != nullptr)
            qorv::codegen::CallVirtual<void>(view, Skarrow_BoardPurchaseView_OnPurchaseFailed_Slot);
        return;
    }
    ReportSpending(currency, price, -1);
    // The same store is used for both steps, so the upgrade is marked as owned and then switched
    // on in one place. A bought upgrade is active at once. The states are keyed by upgradeId,
    // while the view and the selection receive the list index.
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(PurchaseProfile(), nullptr);
    Skarrow_ItemStateStore_SetOwned(states, board, upgrade->upgradeId, nullptr);
    Skarrow_ItemStateStore_SetActive(states, board, upgrade->upgradeId, true, nullptr);
    TakePrice(currency, price);
    if (view != nullptr)
        qorv::codegen::CallVirtual<void>(view, Skarrow_BoardPurchaseView_OnPurchaseCompleted_Slot, true, upgradeIndex);
    CountPurchase(price);
    RaiseCompleted(self, name, 4, 1, currency, price, QORV_CLASS("Skarrow.PurchaseRecord"));
    Skarrow_BoardUpgradeSelection_RaiseBoardPurchased(board, upgradeIndex, nullptr);
}

// --- Items and mission skips -------------------------------------------------------------------------

extern "C" int32_t Skarrow_PurchaseHandler_GetItemCategory(int32_t itemType, const QorvMethod*)
{
    // Record categories of the item types; 1 to 4 are used by the character, outfit, board and
    // upgrade purchases. An unlisted type is logged and gives 0. BuyItem refuses such types before
    // it asks, so its own calls always find a case.
    switch (itemType)
    {
    case 1:
        return 9;
    case 3:
        return 10;
    case 15:
        return 11;
    case 6:
    case 7:
    case 8:
    case 10:
        return 12;
    case 4:
        return 13;
    case 11:
    case 12:
    case 13:
        return kSkipCategory;
    default:
        LogError(kNoGrantText + std::to_string(itemType));
        return 0;
    }
}

extern "C" void Skarrow_PurchaseHandler_BuyItem(Handler* self, int32_t itemType, System_Action_t* success,
                                                System_Action_t* failure, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_BuyItem);
    HandlerSelf(self);
    // The three groups decide how an item is granted: a consumable adds to a count, an upgradable
    // raises a level, and a skip works through the mission report alone. Type 4 belongs to none
    // and is handled separately.
    const bool consumable = itemType == 1 || itemType == 3 || itemType == 15;
    const bool upgradable = itemType == 6 || itemType == 7 || itemType == 8 || itemType == 10;
    const bool skip = itemType == 11 || itemType == 12 || itemType == 13;
    if (!(consumable || upgradable || skip || itemType == 4) || !Skarrow_ItemCatalog_Has(itemType, nullptr))
    {
        LogError(kNoGrantText + std::to_string(itemType));
        SkarrowCallbacks::SafeInvoke<void>(failure);
        return;
    }
    Skarrow_ItemCatalogEntry_t* entry = Skarrow_ItemCatalog_Get(itemType, nullptr);
    // An item with levels is priced for the level it would reach: at level 2 the price of level 3
    // is looked up. An item without levels always uses 0.
    const int32_t level =
        entry->LevelCount > 0 ? Skarrow_PlayerProfile_GetUpgradeLevel(PurchaseProfile(), itemType, nullptr) + 1 : 0;
    // The bound is tested before GetPrice so that an item at its last level is not looked up
    // beyond the list. With 4 prices, a player at level 3 would ask for level 4, which gives -1
    // and ends the purchase below.
    const int32_t price = entry->Prices != nullptr && level >= qorv::codegen::ArrayLength(entry->Prices)
                              ? -1
                              : Skarrow_ItemCatalogEntry_GetPrice(entry, level, nullptr);
    if (price < 0)
    {
        // No price list, or the item's last level is reached: nothing to sell.
        LogError(kNoPriceText + std::to_string(itemType));
        SkarrowCallbacks::SafeInvoke<void>(failure);
        return;
    }
    QorvString* name = PurchaseItemName(itemType);
    // Items are sold for coins only, so the currency is fixed from here to the completed record. A
    // price of 0 passes this test and is granted, but not counted as a purchase.
    if (!Affords(kCoins, price, name))
    {
        SkarrowCallbacks::SafeInvoke<void>(failure);
        return;
    }
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    // For a skip this report carries the mission's slot, counted from 0: type 11 gives slot 0, 12
    // gives 1 and 13 gives 2. Other items pass -1.
    Skarrow_MissionManager_ReportProgress(missions, kSpendCoinsGoal, price,
                                          skip ? itemType - 11 : -1, nullptr);
    int64_t quantity = 1;
    if (consumable)
    {
        Skarrow_PlayerProfile_AddConsumables(PurchaseProfile(), itemType, 1, nullptr);
        // The quantity handed to the event is the total owned after the purchase, not the one unit
        // bought: a player who had 4 gets 5 here.
        quantity = Skarrow_PlayerProfile_GetItemCount(PurchaseProfile(), itemType, nullptr);
        if (itemType == 3)
            Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr), 42, 1, -1, nullptr);
    }
    else if (upgradable)
    {
        Skarrow_PlayerProfile_IncreaseUpgradeLevel(PurchaseProfile(), itemType, nullptr);
        // Read after the increase, so listeners receive the new level: going from 2 to 3 reports
        // 3.
        quantity = Skarrow_PlayerProfile_GetUpgradeLevel(PurchaseProfile(), itemType, nullptr);
        Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr), 41, 1, -1, nullptr);
    }
    else if (itemType == 4)
        Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr), 27, 1, -1, nullptr);
    // Payment comes after the grant but before any callback, so both the caller's success action
    // and the event's subscribers see the reduced balance.
    TakePrice(kCoins, price);
    SkarrowCallbacks::SafeInvoke<void>(success);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->itemPurchased), itemType,
                                       static_cast<int32_t>(quantity));
    // The count is raised after the callbacks. A paid purchase started inside one of them is
    // therefore numbered first: from a count of 7, the inner one becomes 8 and this one 9.
    CountPurchase(price);
    RaiseCompleted(self, name, Skarrow_PurchaseHandler_GetItemCategory(itemType, nullptr), quantity, kCoins, price,
                   QORV_CLASS("Skarrow.PurchaseRecord"));
}

// Opens the keys offer directly, with no balance test, so the caller must already know that the
// keys are too few.
extern "C" void Skarrow_PurchaseHandler_ShowNotEnoughKeys(Handler*, int32_t price, const QorvMethod*)
{
    if (Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr))
        Skarrow_StoreManager_ShowNotEnoughCurrency(store, Text(kKeysItemName), price,
                                                   kKeysVariant, nullptr);
}

// --- Product names -----------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_PurchaseHandler_GetProductKindName(int32_t kind, const QorvMethod*)
{
    // Plural names for whole product kinds. GetProductName comes here for kinds 9 to 11 only;
    // kinds 5 and 6 get their name from the product id there.
    switch (kind)
    {
    case 5:
        return Text("COINS");
    case 6:
        return Text("KEYS");
    case 9:
        return Text("HOVERBOARDS");
    case 10:
        return Text("HEADSTARTS");
    case 11:
        return Text("SCORE BOOSTERS");
    default:
        LogError(kNoKindNameText + std::to_string(kind));
        return Text("");
    }
}

extern "C" bool Skarrow_PurchaseHandler_GetProductName(Handler*, Skarrow_StoreProduct_t* product, QorvString** name,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PurchaseHandler_GetProductName);
    *name = Text("");
    // The null test guards the read of productId. The output already holds an empty text at this
    // point, so a caller that ignores the result still has a string to show.
    if (product == nullptr || IsEmpty(product->productId))
    {
        LogError(kNoProductText + std::string(product == nullptr ? "null" : "StoreProduct"));
        return false;
    }
    std::string text;
    const int32_t kind = product->kind;
    // These kinds name one character or board, whose id is parsed out of the product id. If
    // parsing fails or the catalogue has no entry, the text stays empty and the method returns
    // false without a log entry.
    if (kind == 1 || kind == 3)
    {
        int32_t id = 0;
        if (kind == 1 && Skarrow_ProductCatalogue_TryParseCharacterProductId(product->productId, &id, nullptr))
            text = Utf8(PurchaseCharacterName(id));
        else if (kind == 3 && Skarrow_ProductCatalogue_TryParseBoardProductId(product->productId, &id, nullptr))
            text = Utf8(PurchaseBoardName(id, QORV_CLASS("Skarrow.ItemCatalogue")));
    }
    else if (kind >= 5 && kind <= 8)
        text = PurchaseWithout(PurchaseWithout(Utf8(product->productId), kProductPrefixText),
                       kPackPrefixText);
    else if (kind >= 9 && kind <= 11)
        text = Utf8(Skarrow_PurchaseHandler_GetProductKindName(kind, nullptr));
    else
        LogError(kBadProductText + Utf8(product->productId));
    // The suffix is cut for all kinds. Traced for kind 5, "com.skarrow.pack.small.offer" loses the
    // product prefix and then the pack prefix, which leaves "small.offer", and this line turns it
    // into "small".
    text = PurchaseWithout(text, kNameSuffixText);
    *name = Text(text);
    // Success means that some text is left: an id made up of nothing but the removed pieces gives
    // an empty name and false.
    return !text.empty();
}
