// The purchase side of Skarrow.StoreManager (StoreManager.decl): starting a purchase or a restore
// behind the busy overlay, the provider's results, the grant of what was bought once per store
// transaction, restores, and the popup that offers a currency pack. Main thread only. Every event
// and every request to the screens is script code that may destroy anything, the manager
// included: the manager is looked up again after them (Alive) and nothing else of it is read.
//
// A bought transaction is finished with the store only once its grant succeeded and the profile
// holding the grant and the transaction's record was saved; one the profile already recorded is
// finished with no second grant.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/PurchaseService.h"
#include "Skarrow/PurchaseSucceededHandler.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StorePopupData.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/StoreRequests.h"
#include "mscorlib/Action.h"
#include "Skarrow/StorePurchases.usages.h"

namespace
{
using namespace SkarrowStore;
using Manager = Skarrow_StoreManager_t;
using Product = Skarrow_StoreProduct_t;
using Profile = Skarrow_PlayerProfile_t;
using ProductMap = System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t;
using ProductMapOps = qorv::corlib::DictionaryOps<ProductMap, QorvString*, Product*>;
using KindMap = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
using KindMapOps = qorv::corlib::DictionaryOps<KindMap, int32_t, int32_t>;
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;

// Product kinds as the catalogue stores them. GrantBundleContents repeats 5 and 6 as the first two
// rows of its table, so both places must change together.
constexpr int32_t kCoins = 5;
constexpr int32_t kKeys = 6;
// The platform codes steer more than the store's name: OnPurchaseResult finishes cancelled and
// failed transactions on kIPhone alone, and uses the receipt as a second transaction key on
// kAndroid alone.
constexpr int32_t kIPhone = 8;
constexpr int32_t kAndroid = 11;
constexpr int32_t kWindowsStore = 20;
// The localized texts of the store.
constexpr int32_t kStoreNameAndroid = 716;
constexpr int32_t kStoreNameIPhone = 719;
constexpr int32_t kStoreNameWindows = 718;
constexpr int32_t kRestoreSucceeded = 1212;
constexpr int32_t kRestoreFailed = 1213;
constexpr int32_t kFailureTitle = 775;
constexpr int32_t kFailureText = 776;
constexpr int32_t kCoinsTitle = 777;
constexpr int32_t kKeysTitle = 778;
// [kind is keys][a pack is offered][more than one missing].
constexpr int32_t kShortfallTexts[2][2][2] = {{{771, 772}, {767, 768}}, {{773, 774}, {769, 770}}};

// PurchaseResult's and RestoreResult's codes.
constexpr int32_t kBought = 0;
// Purchase and restore codes overlap: 2 is a cancelled purchase but a successful restore, so a
// code has a meaning only together with the callback that delivered it. Purchase codes other than
// 0, 2 and 4 are handled as a general failure.
constexpr int32_t kCancelled = 2;
constexpr int32_t kNotAvailable = 4;
// Counts as success in OnRestoreFinished, just as kRestored does: a player who has nothing to
// restore is not shown the failure message.
constexpr int32_t kNothingRestored = 1;
constexpr int32_t kRestored = 2;
// The requests of StoreRequests.
constexpr int32_t kShowBusyOverlay = 0;
constexpr int32_t kHideBusyOverlay = 1;
constexpr int32_t kHideBusyOverlaySoon = 2;
constexpr int32_t kShowPopup = 3;
constexpr int32_t kUnlockNotice = 6;
constexpr int32_t kMessage = 7;
constexpr int32_t kPurchaseFlowCompleted = 8;
constexpr int32_t kPurchaseFlowCancelled = 9;

// For the first access to the manager in an entry point. Once script code has run, the pointer has
// to pass Alive instead, because a non-null manager may be destroyed by then.
Manager* Self(Manager* self)
{
    return qorv::codegen::NullCheck(self);
}

Profile* PlayerProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

Skarrow_PurchaseService_t* Service()
{
    return Skarrow_PurchaseService_get_Instance(nullptr);
}

int32_t Platform()
{
    return Skarrow_ProductCatalogue_PlatformCode(nullptr);
}

// Guards the overlay, popup and unlock notice requests. The flow completed and flow cancelled
// requests and the restore message are sent without asking it.
bool Screens()
{
    return Skarrow_StoreRequests_get_IsAttached(nullptr);
}

void Request(int32_t request, QorvString* text)
{
    Skarrow_StoreRequests_Request(request, text, nullptr);
}

bool InArray(QorvArray* ids, QorvString* id)
{
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(ids); ++i)
        if (Same(qorv::codegen::ArrayElement<QorvString*>(ids, i), id))
            return true;
    return false;
}

// The single purchases come as a list, the pack and bundle ids as arrays, hence a second search
// beside InArray. It needs no catalogue entry for the id.
bool IsSinglePurchase(QorvString* id)
{
    TextList* singles = Skarrow_ProductCatalogue_get_SinglePurchaseIds(nullptr);
    for (int32_t i = 0; i < TextListOps::Count(singles); ++i)
        if (Same(TextListOps::Get(singles, i), id))
            return true;
    return false;
}

// Gives null both for a null id and for one the catalogue lacks. The null id is turned away before
// the lookup because a .NET dictionary does not accept a null key. Callers that cannot go on
// without the product wrap the result in NullCheck.
Product* CatalogueProduct(QorvString* id)
{
    Product* product = nullptr;
    if (id == nullptr ||
        !ProductMapOps::TryGetValue(Skarrow_ProductCatalogue_get_Products(nullptr), id, &product))
        return nullptr;
    return product;
}

// Any kind other than kCoins is booked as keys, so the caller must pass a currency kind. The
// change stays in the profile until SaveIfChanged runs; nothing is saved here.
void AddCurrency(int32_t kind, int32_t amount)
{
    Profile* profile = PlayerProfile();
    if (kind == kCoins)
        Skarrow_PlayerProfile_set_Coins(profile, Skarrow_PlayerProfile_get_Coins(profile, nullptr) + amount,
                                        nullptr);
    else
        Skarrow_PlayerProfile_set_Keys(profile, Skarrow_PlayerProfile_get_Keys(profile, nullptr) + amount,
                                       nullptr);
}

// Adds one to a profile counter through its accessors. Both must belong to the same counter, since
// the value read by one is written back by the other.
void AddCount(int32_t (*get)(Profile*, const QorvMethod*), void (*set)(Profile*, int32_t, const QorvMethod*))
{
    Profile* profile = PlayerProfile();
    set(profile, get(profile, nullptr) + 1, nullptr);
}

// {0}, {1} and {2} of a localized format replaced by the values.
QorvString* Format(QorvString* format, const std::string& a, const std::string& b = {},
                   const std::string& c = {})
{
    std::string text = Utf8(format);
    const std::string values[] = {a, b, c};
    for (int i = 0; i < 3; ++i)
    {
        // The search resumes behind the inserted value, so a value that contains its own marker is
        // not replaced again and the loop ends. A marker whose value was not passed is removed:
        // "{0} of {1}" with a = "3" becomes "3 of ".
        const std::string marker = "{" + std::to_string(i) + "}";
        for (size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + values[i].size()))
            text.replace(at, marker.size(), values[i]);
    }
    return Text(text);
}

// The handlers are read from the manager before this call and the arguments are copies, so the
// raise itself needs nothing from the manager, even if a listener destroys it.
template <class Handler, class... A> void RaiseOn(Handler* handlers, A... arguments)
{
    SkarrowCallbacks::SafeInvoke<void>(handlers, arguments...);
}
} // namespace

// --- Starting purchases and restores -----------------------------------------------------------------

extern "C" QorvString* Skarrow_StoreManager_GetStoreNameText(const QorvMethod*)
{
    switch (Platform())
    {
    case kAndroid:
        return Localized(kStoreNameAndroid);
    case kIPhone:
        return Localized(kStoreNameIPhone);
    case kWindowsStore:
        return Localized(kStoreNameWindows);
    default:
        return Text("");
    }
}

extern "C" void Skarrow_StoreManager_BuyProduct_String_String(Manager* self, QorvString* productId,
                                                              QorvString* payload, const QorvMethod*)
{
    // The provider's result does not hand the payload on, so it is kept here for OnPurchaseResult.
    // It has to be stored before the service is called, as the result is matched with whatever
    // payload the manager holds when it arrives.
    Self(self)->purchasePayload = payload;
    if (Screens())
        Request(kShowBusyOverlay, Skarrow_StoreManager_GetStoreNameText(nullptr));
    Skarrow_PurchaseService_Purchase_String_String(Service(), productId, payload, nullptr);
}

extern "C" void Skarrow_StoreManager_BuyProduct_String(Manager* self, QorvString* productId,
                                                       const QorvMethod*)
{
    // The null payload also overwrites the one of an earlier purchase, which would otherwise be
    // reported with this product.
    Skarrow_StoreManager_BuyProduct_String_String(self, productId, nullptr, nullptr);
}

namespace
{
// The handler is remembered before the purchase starts, so a result finds it in place: a delivery
// notifies it, a cancel or failure runs its pending action. With an empty id no purchase starts,
// but the handler stays remembered until the next ReleaseHandler or delivery.
void BuyForHandler(Manager* self, QorvString* productId, Skarrow_PurchaseHandler_t* handler,
                   QorvClass* managerClass)
{
    Skarrow_StoreManager_Statics(managerClass)->purchaseHandler = handler;
    if (!IsEmpty(productId))
        Skarrow_StoreManager_BuyProduct_String(self, productId, nullptr);
}
} // namespace

extern "C" void Skarrow_StoreManager_BuyCharacterProduct(Manager* self, QorvString* productId, QorvString*,
                                                         Skarrow_PurchaseHandler_t* handler,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_BuyCharacterProduct);
    BuyForHandler(self, productId, handler, QORV_CLASS("Skarrow.StoreManager"));
}

extern "C" void Skarrow_StoreManager_BuyBoardProduct(Manager* self, QorvString* productId, QorvString*,
                                                     Skarrow_PurchaseHandler_t* handler,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_BuyBoardProduct);
    BuyForHandler(self, productId, handler, QORV_CLASS("Skarrow.StoreManager"));
}

extern "C" void Skarrow_StoreManager_RestorePurchases(Manager*, QorvArray* productIds, bool showOverlay,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_RestorePurchases);
    if (showOverlay && Screens())
        Request(kShowBusyOverlay, Skarrow_StoreManager_GetStoreNameText(nullptr));
    // Set before the service is called, so a result that arrives during the call already sees it.
    // The flag really records whether the overlay was asked for: a silent restore leaves it false,
    // and OnRestoreFinished then shows no message.
    Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->restoreInProgress = showOverlay;
    Skarrow_PurchaseService_RestorePurchases(Service(), productIds, nullptr);
}

// Closes the flow for the screens: the overlay goes first, then the outcome is told. Both requests
// run script code, so callers must check Alive before they touch the manager again.
extern "C" void Skarrow_StoreManager_EndPurchaseFlow(bool success, const QorvMethod*)
{
    if (Screens())
        Request(kHideBusyOverlay, nullptr);
    Request(success ? kPurchaseFlowCompleted : kPurchaseFlowCancelled, nullptr);
}

extern "C" void Skarrow_StoreManager_ReleaseHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_ReleaseHandler);
    auto* statics = Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"));
    // The handler is taken out of the static before its action runs. The action may start another
    // purchase and remember a new handler, which clearing the static afterwards would lose; a
    // nested call here also finds nothing to run twice.
    Skarrow_PurchaseHandler_t* handler = statics->purchaseHandler;
    statics->purchaseHandler = nullptr;
    if (handler != nullptr)
        Skarrow_PurchaseHandler_RunPendingAction(handler, nullptr);
}

namespace
{
// After a delivery: the remembered handler's pending action is dropped and the handler forgotten.
void ForgetDeliveredHandler(QorvClass* managerClass)
{
    // The counterpart of ReleaseHandler for a successful unlock: the pending action is cleared
    // instead of run. With the static emptied here, the ReleaseHandler at the end of the unlock
    // methods has no handler left to act on.
    auto* statics = Skarrow_StoreManager_Statics(managerClass);
    Skarrow_PurchaseHandler_t* handler = statics->purchaseHandler;
    statics->purchaseHandler = nullptr;
    if (handler != nullptr)
        Skarrow_PurchaseHandler_ClearPendingAction(handler, nullptr);
}
} // namespace

extern "C" void Skarrow_StoreManager_CancelPurchaseFlow(Manager*, const QorvMethod*)
{
    // The handler's pending action runs before the screens hear that the flow was cancelled, the
    // same order OnPurchaseResult keeps for a cancelled purchase.
    Skarrow_StoreManager_ReleaseHandler(nullptr);
    Skarrow_StoreManager_EndPurchaseFlow(false, nullptr);
}

// Any button other than CancelButton accepts the offer and buys the pack ShowNotEnoughCurrency put
// in suggestedProductId. If the products are not loaded, the suggestion is dropped and no purchase
// starts.
extern "C" void Skarrow_StoreManager_OnOfferButton(Manager* self, QorvString* buttonName, const QorvMethod*)
{
    if (View(buttonName) == u"CancelButton")
    {
        Self(self)->suggestedProductId = Text("");
        Request(kPurchaseFlowCancelled, nullptr);
        return;
    }
    if (Self(self)->productsLoaded)
        Skarrow_StoreManager_BuyProduct_String(self, self->suggestedProductId, nullptr);
    else
        self->suggestedProductId = Text("");
}

extern "C" void Skarrow_StoreManager_OnOfferClosed(Manager* self, QorvString* buttonName, const QorvMethod*)
{
    // The suggestion is reset whichever button closed the popup, and before EndPurchaseFlow, whose
    // requests may destroy the manager.
    Self(self)->suggestedProductId = Text("");
    if (View(buttonName) == u"CancelButton")
        Skarrow_StoreManager_EndPurchaseFlow(false, nullptr);
}

extern "C" void Skarrow_StoreManager_ShowFailurePopup(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_ShowFailurePopup);
    if (!Screens())
        return;
    auto* popup = qorv::codegen::New<Skarrow_StorePopupData_t>(QORV_CLASS("Skarrow.StorePopupData"));
    Skarrow_StorePopupData_ctor(popup, Localized(kFailureTitle), Localized(kFailureText), false, false, true,
                                nullptr);
    // The request carries just the popup's name, so the data must be in pendingPopup before the
    // request is sent.
    Self(self)->pendingPopup = popup;
    Request(kShowPopup, Text("StorePopup"));
}

// --- Grants ------------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_StoreManager_GetPackAmount(QorvString* productId, QorvString* settingKey,
                                                      const QorvMethod*)
{
    // The product must be in the catalogue; GrantPurchase has made sure of that before it calls.
    Product* product = qorv::codegen::NullCheck(CatalogueProduct(productId));
    // A null key means "look it up through the linked product". An empty key is taken as given and
    // simply means no bonus.
    QorvString* key = settingKey != nullptr
                          ? settingKey
                          : Skarrow_ProductCatalogue_GetSettingKey(product->linkedProductId, nullptr);
    int32_t bonus = 0;
    if (!IsEmpty(key))
    {
        // A missing setting reads as 0 and a negative one is raised to 0, so a setting can add to
        // the pack but not shrink it. With an amount of 1000, a setting of 250 gives 1250 and a
        // setting of -50 gives 1000.
        bonus = Skarrow_StoreManager_GetIntSetting(key, 0, nullptr);
        if (bonus < 0)
            bonus = 0;
    }
    return product->amount + bonus;
}

extern "C" void Skarrow_StoreManager_GrantBundleContents(QorvString* productId, const QorvMethod*)
{
    // An unknown product fails the null check, while a known one without contents grants nothing
    // and returns quietly.
    Product* product = qorv::codegen::NullCheck(CatalogueProduct(productId));
    KindMap* contents = product->contents;
    if (contents == nullptr)
        return;
    Profile* profile = PlayerProfile();
    // Kind -> what it grants, in this order: coins, keys, consumable types 1, 15 and 3.
    constexpr int32_t kOrder[][2] = {{5, -1}, {6, -1}, {9, 1}, {11, 15}, {10, 3}};
    // The second column is the consumable type, with -1 marking a currency. Contents of {6: 2, 9:
    // 3} add two keys and then three consumables of type 1; kinds that are absent or have a count
    // of 0 or less are skipped.
    for (const auto& row : kOrder)
    {
        int32_t count = 0;
        if (!KindMapOps::TryGetValue(contents, row[0], &count) || count <= 0)
            continue;
        if (row[1] < 0)
            AddCurrency(row[0], count);
        else
            Skarrow_PlayerProfile_AddConsumables(profile, row[1], count, nullptr);
    }
}

extern "C" void Skarrow_StoreManager_UnlockCharacterProduct(QorvString* productId, bool notify,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_UnlockCharacterProduct);
    // Shared by purchase and restore, told apart by notify: GrantPurchase passes false and keeps
    // its own count, RestoreProduct passes true for the restore count and the unlock notice. A
    // character that is already unlocked changes nothing in the profile.
    int32_t character = 0;
    if (Skarrow_ProductCatalogue_TryParseCharacterProductId(productId, &character, nullptr))
    {
        Profile* profile = PlayerProfile();
        if (!Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr))
        {
            // A character is unlocked once its collected tokens reach the record's required amount.
            const int32_t missing = Skarrow_CharacterCatalog_RequiredTokens(character, nullptr) -
                                    Skarrow_PlayerProfile_GetCollectedTokens(profile, character, nullptr);
            // Tops up just the difference, so tokens already collected count towards the unlock:
            // 30 required and 12 collected adds 18. Nothing is added when the difference is zero
            // or negative.
            if (missing > 0)
                Skarrow_PlayerProfile_AddCollectedTokens(profile, character, missing, nullptr);
            if (Skarrow_PurchaseHandler_t* handler =
                    Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->purchaseHandler)
            {
                // The handler is told while it is still remembered; only then is its pending
                // action dropped, because the delivery has taken its place.
                Skarrow_PurchaseHandler_NotifyCharacterOwned(handler, character, nullptr);
                ForgetDeliveredHandler(QORV_CLASS("Skarrow.StoreManager"));
            }
            if (notify && Screens())
            {
                AddCount(Skarrow_PlayerProfile_get_RestoreCount, Skarrow_PlayerProfile_set_RestoreCount);
                // The catalogue may have no entry for the character; the notice is then sent with
                // a null text instead of a name.
                Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
                Request(kUnlockNotice, entry != nullptr ? Localized(entry->nameTextId) : nullptr);
            }
        }
    }
    // Matters when nothing was delivered to the handler, because the id did not parse or the
    // character was already unlocked: its pending action then runs. After a delivery the static is
    // already null and this does nothing.
    Skarrow_StoreManager_ReleaseHandler(nullptr);
}

extern "C" void Skarrow_StoreManager_UnlockBoardProduct(QorvString* productId, bool notify,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_UnlockBoardProduct);
    // Follows the same course as UnlockCharacterProduct, except that a board is unlocked directly,
    // without tokens. The caller saves the profile afterwards.
    int32_t board = 0;
    if (Skarrow_ProductCatalogue_TryParseBoardProductId(productId, &board, nullptr))
    {
        Profile* profile = PlayerProfile();
        if (!Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr))
        {
            Skarrow_PlayerProfile_UnlockBoard(profile, board, nullptr);
            if (Skarrow_PurchaseHandler_t* handler =
                    Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"))->purchaseHandler)
            {
                Skarrow_PurchaseHandler_FinishBoardView(handler, nullptr);
                ForgetDeliveredHandler(QORV_CLASS("Skarrow.StoreManager"));
            }
            if (notify && Screens())
            {
                AddCount(Skarrow_PlayerProfile_get_RestoreCount, Skarrow_PlayerProfile_set_RestoreCount);
                // The board screen is asked to rebuild on the notify path, that is for a restore;
                // a bought board does not set this.
                Skarrow_BoardScreenState_set_rebuildRequested(Skarrow_BoardScreenState_get_Instance(nullptr), true, nullptr);
                // Stays null when the item catalogue has no entry for the board, and the notice
                // then goes out without a name.
                Skarrow_BoardItem_t* item = nullptr;
                BoardMapOps::TryGetValue(
                    Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards, board, &item);
                Request(kUnlockNotice, item != nullptr ? Localized(item->nameTextId) : nullptr);
            }
        }
    }
    Skarrow_StoreManager_ReleaseHandler(nullptr);
}

namespace
{
// A character or board product: the prefixed ids and the own ids the parse accepts.
bool IsCharacterProduct(QorvString* id)
{
    int32_t character = 0;
    return Skarrow_ProductCatalogue_IsCharacterProductId(id, nullptr) ||
           Skarrow_ProductCatalogue_TryParseCharacterProductId(id, &character, nullptr);
}

bool IsOwnBoardProduct(QorvString* id, QorvClass* itemCatalogueClass)
{
    // ForEach visits the whole map with no early exit, so found is carried along and
    // short-circuits the remaining comparisons. Items that are null or have no product id are
    // skipped, and upper and lower case are treated alike.
    bool found = false;
    BoardMapOps::ForEach(Skarrow_ItemCatalogue_Statics(itemCatalogueClass)->Boards,
                         [&](int32_t, Skarrow_BoardItem_t* item)
                         {
                             found = found || (item != nullptr && !IsEmpty(item->productId) &&
                                               Lower(View(item->productId)) == Lower(View(id)) &&
                                               Skarrow_ProductCatalogue_HasOwnBoardProductId(item, nullptr));
                         });
    return found;
}
} // namespace

extern "C" bool Skarrow_StoreManager_GrantPurchase(Manager* self, QorvString* productId,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_GrantPurchase);
    qorv::codegen::NullCheck(self);
    // May be null for single purchases, characters and boards, which are recognised by their id
    // alone. The pack and bundle branches read the product or its contents and so test it first.
    // The first matching branch wins, so the order decides for an id found in several lists.
    Product* product = CatalogueProduct(productId);
    if (product != nullptr && InArray(Skarrow_ProductCatalogue_get_PackIds(nullptr), productId))
    {
        AddCurrency(product->kind, product->amount);
        AddCount(Skarrow_PlayerProfile_get_PurchaseCount, Skarrow_PlayerProfile_set_PurchaseCount);
        Skarrow_StoreManager_PlayPurchaseSound(self, nullptr);
    }
    else if (product != nullptr &&
             InArray(Skarrow_ProductCatalogue_get_AlternativePackIds(nullptr), productId))
    {
        // The key is needed for the bonus in GetPackAmount. It is checked before any currency or
        // counter changes, so that returning false leaves the profile as it was and
        // OnPurchaseResult can take back the transaction record.
        QorvString* key = Skarrow_ProductCatalogue_GetSettingKey(product->linkedProductId, nullptr);
        if (IsEmpty(key))
        {
            LogError("StoreManager: no setting key for the alternative pack " + Utf8(productId));
            return false;
        }
        AddCurrency(product->kind, Skarrow_StoreManager_GetPackAmount(productId, key, nullptr));
        AddCount(Skarrow_PlayerProfile_get_PurchaseCount, Skarrow_PlayerProfile_set_PurchaseCount);
        Skarrow_StoreManager_PlayPurchaseSound(self, nullptr);
    }
    else if (IsSinglePurchase(productId))
    {
        // Buying it while it is already active still counts as a granted purchase: the notice is
        // left out, but the counter goes up and the method returns true, so the transaction can be
        // finished.
        if (!Skarrow_RunProfile_get_DoubleCoins(nullptr))
        {
            Skarrow_RunProfile_set_DoubleCoins(true, nullptr);
            if (Screens())
                Request(kUnlockNotice, Text("DoubleCoins"));
        }
        AddCount(Skarrow_PlayerProfile_get_UnlockPurchaseCount,
                 Skarrow_PlayerProfile_set_UnlockPurchaseCount);
    }
    else if (IsCharacterProduct(productId))
    {
        // Passes notify as false, so a purchase neither raises the restore count nor shows the
        // unlock notice. The method also deals with the remembered handler, which the pack
        // branches do not touch.
        Skarrow_StoreManager_UnlockCharacterProduct(productId, false, nullptr);
        AddCount(Skarrow_PlayerProfile_get_UnlockPurchaseCount,
                 Skarrow_PlayerProfile_set_UnlockPurchaseCount);
    }
    else if (Skarrow_ProductCatalogue_IsBoardProductId(productId, nullptr) ||
             IsOwnBoardProduct(productId, QORV_CLASS("Skarrow.ItemCatalogue")))
    {
        Skarrow_StoreManager_UnlockBoardProduct(productId, false, nullptr);
        AddCount(Skarrow_PlayerProfile_get_UnlockPurchaseCount,
                 Skarrow_PlayerProfile_set_UnlockPurchaseCount);
    }
    else if (product != nullptr && InArray(Skarrow_ProductCatalogue_get_BundleIds(nullptr), productId))
    {
        Skarrow_StoreManager_GrantBundleContents(productId, nullptr);
        Skarrow_StoreManager_PlayPurchaseSound(self, nullptr);
        AddCount(Skarrow_PlayerProfile_get_PurchaseCount, Skarrow_PlayerProfile_set_PurchaseCount);
    }
    else
    {
        // Nothing to grant is no grant: the purchase is not told to the game as a success and its
        // transaction stays with the store, which delivers it again (a later catalogue may know it).
        LogError("StoreManager: no grant rule for the bought product " + Utf8(productId));
        return false;
    }
    // Saved before the screens hear of the success, since the script code they run may do
    // anything. The save also writes the transaction record OnPurchaseResult made just before, so
    // grant and record reach storage together.
    Skarrow_PlayerProfile_SaveIfChanged(PlayerProfile(), nullptr);
    Skarrow_StoreManager_EndPurchaseFlow(true, nullptr);
    // Alive is asked twice because both the end of the flow and the analytics call may have
    // destroyed the manager. The source is reset once it is logged, so that a later purchase from
    // elsewhere is not credited to it.
    if (SkarrowTools::Alive(self))
    {
        Skarrow_AnalyticsTracker_LogSourceEvent(productId, self->purchaseSource, false, nullptr);
        if (SkarrowTools::Alive(self))
            self->purchaseSource = Text("");
    }
    return true;
}

// --- The provider's results --------------------------------------------------------------------------

extern "C" void Skarrow_StoreManager_OnPurchaseResult(Manager* self, QorvString* productId,
                                                      QorvString* transactionId, QorvString* receipt,
                                                      QorvString*, int32_t result, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_OnPurchaseResult);
    qorv::codegen::NullCheck(self);
    // Read before any script code runs: later the manager may be gone, or a listener may have
    // started another purchase and replaced the payload.
    QorvString* payload = self->purchasePayload;
    const bool iPhone = Platform() == kIPhone;
    if (result == kNotAvailable || result == kCancelled)
    {
        // The handler's action and the end of the flow come before the failure popup, so the popup
        // opens when the overlay is already gone. A cancelled purchase gets no popup.
        Skarrow_StoreManager_ReleaseHandler(nullptr);
        Skarrow_StoreManager_EndPurchaseFlow(false, nullptr);
        if (result == kNotAvailable && SkarrowTools::Alive(self))
            Skarrow_StoreManager_ShowFailurePopup(self, nullptr);
        // On iPhone a cancelled or failed transaction is finished too, although nothing was
        // granted. On other platforms it is left alone. The service is fetched anew and nothing of
        // the manager is read, so no Alive check is needed here.
        if (iPhone)
            Skarrow_PurchaseService_FinishTransaction(Service(), productId, transactionId, receipt, nullptr);
        if (SkarrowTools::Alive(self))
            RaiseOn(SkarrowEvents::Read(result == kNotAvailable ? self->purchaseUnavailable
                                                                : self->purchaseCancelled),
                    productId, result);
    }
    else if (result != kBought)
    {
        // Unlike the cancelled case, this path does not call EndPurchaseFlow; the overlay is taken
        // down by the request at the end of the method.
        Skarrow_StoreManager_ReleaseHandler(nullptr);
        if (SkarrowTools::Alive(self))
            Skarrow_StoreManager_ShowFailurePopup(self, nullptr);
        if (iPhone)
            Skarrow_PurchaseService_FinishTransaction(Service(), productId, transactionId, receipt, nullptr);
        if (SkarrowTools::Alive(self))
            RaiseOn(SkarrowEvents::Read(self->purchaseFailed), productId, result);
    }
    else
    {
        // An empty transaction id (the store may give none) names no transaction: it is neither
        // recorded nor taken for one granted before. On Android the receipt, when there is one,
        // still tells a repeated delivery.
        Profile* profile = PlayerProfile();
        const bool hasId = !IsEmpty(transactionId);
        const bool hasReceipt = Platform() == kAndroid && !IsEmpty(receipt);
        // Recorded before the grant, so that the save inside GrantPurchase covers the records as
        // well. The two calls are separate statements so that a new id does not keep the receipt
        // from being recorded. Android with both keys gives true and true on the first delivery,
        // false and false when the same pair comes again.
        const bool first =
            hasId && Skarrow_PlayerProfile_RecordTransaction(profile, transactionId, productId, nullptr);
        const bool second =
            hasReceipt && Skarrow_PlayerProfile_RecordTransaction(profile, receipt, productId, nullptr);
        if (!hasId && !hasReceipt)
            LogError("StoreManager: a bought product came without a transaction id; it is granted without a "
                     "record of its transaction: " +
                     Utf8(productId));
        // The first test keeps a purchase with neither key out of this branch: first and second
        // are false there as well, yet it has to be granted.
        if ((hasId || hasReceipt) && !first && !second)
        {
            // Granted before (the store delivers it again after a restart): finished, not granted.
            Skarrow_PurchaseService_FinishTransaction(Service(), productId, transactionId, receipt, nullptr);
        }
        else if (!Skarrow_StoreManager_GrantPurchase(self, productId, nullptr))
        {
            // Not granted: the record is taken back and the store keeps the transaction, to deliver
            // it again. (A save that fails raises out of the grant, before the finish.)
            if (first)
                Skarrow_PlayerProfile_ForgetTransaction(profile, transactionId, nullptr);
            // Each key is forgotten only if this delivery recorded it. A record from an earlier,
            // granted delivery stays in place.
            if (second)
                Skarrow_PlayerProfile_ForgetTransaction(profile, receipt, nullptr);
            LogError("StoreManager: a bought product was not granted; its transaction stays unfinished: " +
                     Utf8(productId) + " " + Utf8(transactionId));
            // GrantPurchase ends the flow itself only when it succeeds, so a refused grant has to
            // be closed here as cancelled.
            Skarrow_StoreManager_EndPurchaseFlow(false, nullptr);
        }
        else
        {
            // Comes after the grant and its save. If the game stops between the save and this
            // call, the store delivers the transaction again, the record is found, and it is
            // finished without a second grant.
            Skarrow_PurchaseService_FinishTransaction(Service(), productId, transactionId, receipt, nullptr);
            Skarrow_StoreManager_CountTrackedPurchase(payload, nullptr);
            if (SkarrowTools::Alive(self))
                RaiseOn(SkarrowEvents::Read(self->purchaseSucceeded), productId, int32_t(0), payload,
                        static_cast<QorvObject*>(nullptr));
        }
    }
    // Needed for the paths that do not go through EndPurchaseFlow, namely the general failure and
    // the transaction granted before. It reads nothing of the manager, so it is sent even if the
    // manager is gone.
    if (Screens())
        Request(kHideBusyOverlay, nullptr);
}

extern "C" void Skarrow_StoreManager_RestoreProduct(Manager*, QorvString* productId, const QorvMethod*)
{
    // Currency packs and bundles have no branch here, so a restore does not pay them out again.
    // What is restored are lasting unlocks, and the restore count rises only when something was
    // really newly unlocked.
    if (IsSinglePurchase(productId))
    {
        if (!Skarrow_RunProfile_get_DoubleCoins(nullptr))
        {
            Skarrow_RunProfile_set_DoubleCoins(true, nullptr);
            if (Screens())
                Request(kUnlockNotice, Text("DoubleCoins"));
            AddCount(Skarrow_PlayerProfile_get_RestoreCount, Skarrow_PlayerProfile_set_RestoreCount);
        }
    }
    else if (IsCharacterProduct(productId))
        Skarrow_StoreManager_UnlockCharacterProduct(productId, true, nullptr);
    else if (Skarrow_ProductCatalogue_IsBoardProductId(productId, nullptr))
        Skarrow_StoreManager_UnlockBoardProduct(productId, true, nullptr);
    Skarrow_PlayerProfile_SaveIfChanged(PlayerProfile(), nullptr);
}

extern "C" void Skarrow_StoreManager_OnPurchaseRestored(Manager* self, QorvString* productId, QorvString*,
                                                        QorvString*, const QorvMethod*)
{
    // The product is unlocked and saved before the listeners hear of it, so they already see the
    // restored state in the profile.
    Skarrow_StoreManager_RestoreProduct(Self(self), productId, nullptr);
    if (SkarrowTools::Alive(self))
        RaiseOn(SkarrowEvents::Read(self->productRestored), productId);
    // A restore is also reported as a success, with 1 where OnPurchaseResult passes 0, which lets
    // listeners tell the two apart. Alive is asked again because the listeners of productRestored
    // have just run.
    if (SkarrowTools::Alive(self))
        RaiseOn(SkarrowEvents::Read(self->purchaseSucceeded), productId, int32_t(1), self->purchasePayload,
                static_cast<QorvObject*>(nullptr));
    // This comes once per restored product and asks for the later hide, while OnRestoreFinished
    // sends the immediate one for the restore as a whole.
    if (Screens())
        Request(kHideBusyOverlaySoon, nullptr);
}

extern "C" void Skarrow_StoreManager_OnRestoreFinished(Manager* self, int32_t result,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_OnRestoreFinished);
    const bool success = result == kNothingRestored || result == kRestored;
    if (Screens())
        Request(kHideBusyOverlay, nullptr);
    // The flag belongs to the class and not to the manager, so it can still be read and reset
    // below after script code has destroyed the manager.
    auto* statics = Skarrow_StoreManager_Statics(QORV_CLASS("Skarrow.StoreManager"));
    if (statics->restoreInProgress)
        Request(kMessage, Localized(success ? kRestoreSucceeded : kRestoreFailed));
    if (SkarrowTools::Alive(self))
        RaiseOn(SkarrowEvents::Read(self->restoreFinished), success);
    statics->restoreInProgress = false;
}

extern "C" void Skarrow_StoreManager_OnMessage(Manager* self, QorvString* text, const QorvMethod*)
{
    // The listeners run first. The request after them needs nothing from the manager, so there is
    // no Alive check in between.
    RaiseOn(SkarrowEvents::Read(Self(self)->messageReceived), text);
    if (Screens())
        Request(kHideBusyOverlay, nullptr);
}

// --- Not enough currency -----------------------------------------------------------------------------

extern "C" void Skarrow_StoreManager_ShowNotEnoughCurrency(Manager* self, QorvString* source, int32_t needed,
                                                           int32_t currencyKind, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreManager_ShowNotEnoughCurrency);
    // Kept so that GrantPurchase can log where the purchase came from if the player accepts the
    // offer.
    Self(self)->purchaseSource = source;
    Profile* profile = PlayerProfile();
    const int32_t have = currencyKind == kCoins ? Skarrow_PlayerProfile_get_Coins(profile, nullptr)
                                                : Skarrow_PlayerProfile_get_Keys(profile, nullptr);
    const int32_t shortfall = needed - have;
    QorvString* chosen = nullptr;
    int32_t chosenAmount = 0;
    // Looks for the smallest pack of the right currency that covers the shortfall and has a price
    // to show. With 500 needed and 320 owned the shortfall is 180; of packs with 100, 200 and 500
    // the one with 200 is chosen. If two have the same amount, the first one visited stays.
    // Without loaded products there is no offer, only the message.
    if (self->productsLoaded)
        ProductMapOps::ForEach(Skarrow_StoreManager_GetShopPacks(nullptr),
                               [&](QorvString* id, Product* entry)
                               {
                                   if (entry == nullptr || !entry->hasPriceText ||
                                       entry->kind != currencyKind || entry->amount < shortfall)
                                       return;
                                   if (chosen == nullptr ||
                                       entry->amount <
                                           qorv::codegen::NullCheck(CatalogueProduct(chosen))->amount)
                                   {
                                       chosen = id;
                                       chosenAmount = entry->amount;
                                   }
                               });
    // Stored before the popup is requested, because OnOfferButton buys whatever id stands here. It
    // is replaced on each call, so a suggestion from an earlier shortfall does not survive.
    self->suggestedProductId = chosen != nullptr ? chosen : Text("");
    if (currencyKind != kCoins && currencyKind != kKeys)
    {
        LogError("StoreManager: no currency of kind " + std::to_string(currencyKind));
        return;
    }
    QorvString* title = Localized(currencyKind == kCoins ? kCoinsTitle : kKeysTitle);
    // The singular text is used for a shortfall below 2. The text without a pack is given just the
    // shortfall; the one with a pack also gets the pack's amount as {1} and its price as {2}.
    const int32_t textId = kShortfallTexts[currencyKind == kKeys][chosen != nullptr][shortfall >= 2];
    QorvString* text =
        chosen == nullptr
            ? Format(Localized(textId), std::to_string(shortfall))
            : Format(Localized(textId), std::to_string(shortfall), std::to_string(chosenAmount),
                     Utf8(Skarrow_StoreProduct_get_PriceText(CatalogueProduct(chosen), nullptr)));
    if (!Screens())
        return;
    // The flags tell the popup whether a pack is offered and whether coins are the currency. The
    // last one is false here and true in ShowFailurePopup, which shares the same popup.
    auto* popup = qorv::codegen::New<Skarrow_StorePopupData_t>(QORV_CLASS("Skarrow.StorePopupData"));
    Skarrow_StorePopupData_ctor(popup, title, text, chosen != nullptr, currencyKind == kCoins, false,
                                nullptr);
    self->pendingPopup = popup;
    Request(kShowPopup, Text("StorePopup"));
}
