// Skarrow.CharacterStore (CharacterStore.decl): browsing, the offered characters, purchases and
// their end, selection, and the social log-in of the social character. Main thread only.
//
// PurchaseCompleted, SelectionChanged, SocialLoginPopupClosed, the purchase handler and the popups
// run script code that may drop or replace the store: after each, the store is read again through
// the instance slot, and a store that is no longer the instance changes nothing more.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/LiveScreenController.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterListEntry.h"
#include "Skarrow/CharacterPurchaseListener.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/CharacterTimedEvent.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OutfitEntry.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialSignInPrompt.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIManager.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "Skarrow/CharacterStore.usages.h"

namespace
{
using Store = Skarrow_CharacterStore_t;
using Entries = System_Collections_Generic_List_1_Skarrow_CharacterListEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Skarrow_CharacterListEntry_t>;
using qorv::codegen::NullCheck;

// The class's constants (its declaration).
constexpr int32_t kSocialCharacterId = 36;
// The ids of the character table, walked in their stored order (CharacterCatalog.Count).
constexpr int32_t kCatalogCount = 60;
// Compared with the result of GetPriceKind in OnPurchaseSucceeded, where it decides whether a
// purchase is logged to analytics.
constexpr int32_t kCoinsPriceKind = 2;
// Matched against an entry's requirementKind and also returned by GetPriceKind as a price kind, so
// both scales must keep this value for the same meaning. kRewardKind has the same number but goes
// into a reward record and is unrelated.
constexpr int32_t kSocialPriceKind = 7;
// The one purchaseOrigin value for which OnPurchaseSucceeded logs analytics; Buy and
// BuyWithStoreProduct store whatever origin the caller passes.
constexpr int32_t kOriginCharacter = 2;
constexpr int32_t kRewardKind = 7;
constexpr int32_t kRewardType = 8;
// Two events are sent for one logged purchase: this name with a parameter value of character and
// price, and a name that ends in the character id. For character 12 the second one is
// "CharacterPurchased_12".
constexpr char kPurchaseEvent[] = "CharacterPurchased";
constexpr char kPurchaseParameter[] = "character_price";
constexpr char kPurchaseSeparator[] = "_";
constexpr char kPurchaseNamePrefix[] = "CharacterPurchased_";
// The timed-event kinds that feature a character.
constexpr int32_t kCharacterEventKind = 3;
// GetEventFeaturedCharacter accepts either of these two kinds and treats an event of another kind
// as featuring nobody.
constexpr int32_t kFeaturedCharacterEventKind = 7;

// Reads the instance slot without filling it, so the result is null until get_Instance has made a
// store, and again after Discard.
Store* CurrentStore(QorvClass* storeClass)
{
    return Skarrow_CharacterStore_Statics(storeClass)->instance;
}

} // namespace

// Runs the listener base constructor first, then gives the store an empty list, the current
// profile and three delegates bound to this object. The delegates are made once and kept in fields
// because the log-in methods recognise their own handler on the notifier by comparing pointers; a
// delegate made anew for each log-in would not match.
extern "C" void Skarrow_CharacterStore_ctor(Store* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_ctor);
    Skarrow_CharacterPurchaseListener_ctor(reinterpret_cast<Skarrow_CharacterPurchaseListener_t*>(NullCheck(self)),
                                           nullptr);
    // Left empty here: GetCharacterList fills it when it is first asked for.
    self->characterList = EntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterListEntry>"));
    // This reference may be null if no profile exists yet. BuildCharacterList then looks the
    // profile up again, while GetShownOutfit answers 0.
    self->profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    QorvClass* flagClass = QORV_CLASS("System.Action<System.Boolean>");
    const QorvMethod* flagCtor = QORV_METHOD("System.Action<System.Boolean>::.ctor");
    self->abandonedHandler = SkarrowScreenHandlers::NewFlagAction(
        flagClass, flagCtor, self, QORV_METHOD("Skarrow.CharacterStore::OnSocialLoginAbandoned"));
    self->resultHandler = SkarrowScreenHandlers::NewFlagAction(flagClass, flagCtor, self,
                                                               QORV_METHOD("Skarrow.CharacterStore::OnSocialLoginResult"));
    self->popupClosedHandler = SkarrowScreenHandlers::NewAction(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.CharacterStore::OnSocialLoginPopupClosed"));
}

// Makes the store on first use and registers it as the current purchase listener. The slot is
// filled after the constructor returns, so nothing reached from the constructor may call
// get_Instance: it would still find null and build a second store.
extern "C" Store* Skarrow_CharacterStore_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_get_Instance);
    auto* statics = Skarrow_CharacterStore_Statics(QORV_CLASS("Skarrow.CharacterStore"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Store>(QORV_CLASS("Skarrow.CharacterStore"));
        Skarrow_CharacterStore_ctor(made, nullptr);
        statics->instance = made;
        Skarrow_CharacterPurchaseListener_set_Current(reinterpret_cast<Skarrow_CharacterPurchaseListener_t*>(made),
                                                      nullptr);
    }
    return statics->instance;
}

// Lets callers test for a store without creating one, which get_Instance would do.
extern "C" bool Skarrow_CharacterStore_get_HasInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_get_HasInstance);
    return CurrentStore(QORV_CLASS("Skarrow.CharacterStore")) != nullptr;
}

// Empties the instance slot, so the next get_Instance builds a fresh store with no purchase in
// progress and no pending log-in. SelectionChanged is static and would outlive the store, so its
// subscribers are dropped here too and must subscribe again.
extern "C" void Skarrow_CharacterStore_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_Discard);
    auto* statics = Skarrow_CharacterStore_Statics(QORV_CLASS("Skarrow.CharacterStore"));
    // The listener is cleared only while it is still this store; a different listener registered
    // since then stays in place. The null test comes first so that an empty slot never counts as a
    // match with an empty listener.
    if (statics->instance != nullptr &&
        Skarrow_CharacterPurchaseListener_get_Current(nullptr) ==
            reinterpret_cast<Skarrow_CharacterPurchaseListener_t*>(statics->instance))
        Skarrow_CharacterPurchaseListener_set_Current(nullptr, nullptr);
    statics->instance = nullptr;
    statics->selectionChanged = nullptr;
}

// Reads the profile afresh, not through a store, so it works with no instance. The 0 returned
// without a profile is also an id that the catalogue walk visits, so it can't serve as a "no
// selection" marker.
extern "C" int32_t Skarrow_CharacterStore_GetSelectedCharacter(const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr ? Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr) : 0;
}

// --- Events and properties ---------------------------------------------------------------------------

extern "C" void Skarrow_CharacterStore_add_PurchaseCompleted(Store* self, System_Action_2_Skarrow_CharacterId_Int32_t* handler,
                                                             const QorvMethod*)
{
    // This handler list lives in the store object, so it goes with the store: after a Discard,
    // subscribers have to add themselves to the new instance.
    SkarrowEvents::Add(NullCheck(self)->purchaseCompleted, handler);
}

extern "C" void Skarrow_CharacterStore_remove_PurchaseCompleted(Store* self,
                                                                System_Action_2_Skarrow_CharacterId_Int32_t* handler,
                                                                const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->purchaseCompleted, handler);
}

extern "C" void Skarrow_CharacterStore_add_SocialLoginPopupClosed(Store* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->socialLoginPopupClosed, handler);
}

extern "C" void Skarrow_CharacterStore_remove_SocialLoginPopupClosed(Store* self, System_Action_t* handler,
                                                                     const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->socialLoginPopupClosed, handler);
}

extern "C" void Skarrow_CharacterStore_add_SelectionChanged(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_add_SelectionChanged);
    // The list is in the class statics, so a handler can be added before a store exists. Discard
    // sets it to null.
    SkarrowEvents::Add(Skarrow_CharacterStore_Statics(QORV_CLASS("Skarrow.CharacterStore"))->selectionChanged, handler);
}

extern "C" void Skarrow_CharacterStore_remove_SelectionChanged(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_remove_SelectionChanged);
    SkarrowEvents::Remove(Skarrow_CharacterStore_Statics(QORV_CLASS("Skarrow.CharacterStore"))->selectionChanged,
                          handler);
}

extern "C" int32_t Skarrow_CharacterStore_get_BrowsedCharacter(Store* self, const QorvMethod*)
{
    return NullCheck(self)->browsedCharacter;
}

// The value is stored unchecked, and browsedOutfit keeps its old value. A caller that moves to
// another character sets the outfit separately.
extern "C" void Skarrow_CharacterStore_set_BrowsedCharacter(Store* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->browsedCharacter = value;
}

extern "C" int32_t Skarrow_CharacterStore_get_BrowsedOutfit(Store* self, const QorvMethod*)
{
    return NullCheck(self)->browsedOutfit;
}

extern "C" void Skarrow_CharacterStore_set_BrowsedOutfit(Store* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->browsedOutfit = value;
}

extern "C" bool Skarrow_CharacterStore_get_IsSocialLoginPending(Store* self, const QorvMethod*)
{
    return NullCheck(self)->socialLoginPending;
}

// Changes the flag alone. The store's handler stays on the notifier; ClearPendingLogin is the
// method that withdraws both.
extern "C" void Skarrow_CharacterStore_set_IsSocialLoginPending(Store* self, bool value, const QorvMethod*)
{
    NullCheck(self)->socialLoginPending = value;
}

// True from an accepted Buy or BuyWithStoreProduct until OnPurchaseSucceeded or
// OnPurchaseCancelled; during that time both buy methods ignore further calls.
extern "C" bool Skarrow_CharacterStore_get_IsPurchasing(Store* self, const QorvMethod*)
{
    return NullCheck(self)->isPurchasing;
}

// Holds the caller's origin while a purchase runs and goes back to 0 when it succeeds or is
// cancelled.
extern "C" int32_t Skarrow_CharacterStore_get_PurchaseOrigin(Store* self, const QorvMethod*)
{
    return NullCheck(self)->purchaseOrigin;
}

// --- Queries -------------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_CharacterStore_GetPriceKind(int32_t character, const QorvMethod*)
{
    // The catalogue entry is asked first: a requirementKind of 7 wins over whatever currency the
    // shop facts give. An id without an entry falls through to the shop facts.
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    if (entry != nullptr && entry->requirementKind == kSocialPriceKind)
        return kSocialPriceKind;
    return Skarrow_CharacterShopFacts_GetCurrency(character, nullptr);
}

// Builds the offered characters in ascending id order from the profile, the age restriction and
// the catalogue. It assigns a new list instead of clearing the old one, so a caller still holding
// or walking the earlier list sees no change in it. Without a profile the new list stays empty,
// and the next GetCharacterList tries again.
extern "C" void Skarrow_CharacterStore_BuildCharacterList(Store* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_BuildCharacterList);
    NullCheck(self)->characterList =
        EntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterListEntry>"));
    Skarrow_PlayerProfile_t* profile = self->profile != nullptr ? self->profile : Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    // Read once before the loop, so one build applies the same restriction to every id.
    const bool restricted = Skarrow_AgeRestriction_get_IsRestricted(nullptr);
    // Visits ids 0 to 59. An id with no catalogue entry is skipped, so a list index must not be
    // taken for a character id.
    for (int32_t id = 0; id < kCatalogCount; ++id)
    {
        Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(id, nullptr);
        if (entry == nullptr)
            continue;
        const bool unlocked = Skarrow_PlayerProfile_IsCharacterUnlocked(profile, id, nullptr);
        // A locked seasonal character is listed only while it is available. An unlocked one passes
        // this test whatever the season, so players keep seeing what they own.
        if (!unlocked && entry->isSeasonal && !Skarrow_PlayerProfile_IsCharacterAvailable(id, nullptr))
            continue;
        // For a restricted player, locked characters obtained through the social log-in are left
        // out. With restricted true and price kind 7, a locked character is skipped and an
        // unlocked one is listed.
        if (restricted && !unlocked && Skarrow_CharacterStore_GetPriceKind(id, nullptr) == kSocialPriceKind)
            continue;
        Skarrow_CharacterListEntry_t listed{};
        listed.Character = id;
        listed.Entry = entry;
        EntryOps::Add(self->characterList, listed);
    }
}

// Builds the list when it is missing or empty and otherwise returns it as it stands. An unlock, a
// season change or a new age restriction therefore shows up only after an explicit
// BuildCharacterList. The store's own list is returned, not a copy, so changes made by a caller
// are seen by later callers.
extern "C" Entries* Skarrow_CharacterStore_GetCharacterList(Store* self, const QorvMethod*)
{
    if (NullCheck(self)->characterList == nullptr || EntryOps::Count(self->characterList) == 0)
        Skarrow_CharacterStore_BuildCharacterList(self, nullptr);
    return self->characterList;
}

// Gives the outfit the profile has selected for this character, provided the shop facts know it;
// otherwise the base value 0. If outfit 3 is selected but GetOutfit finds nothing for it, the
// result is 0, and the profile's selection is not altered.
extern "C" int32_t Skarrow_CharacterStore_GetShownOutfit(Store* self, int32_t character, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = NullCheck(self)->profile;
    if (profile == nullptr)
        return 0;
    const int32_t outfit = Skarrow_PlayerProfile_GetSelectedOutfit(profile, character, nullptr);
    return Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr) != nullptr ? outfit : 0;
}

// Finds the character featured by the active timed event. Callers must test found and not the
// returned value, because 0 is returned for "none" and is also an id in the catalogue's range.
// found is set to false before the first early return so that each of those exits reports none.
extern "C" int32_t Skarrow_CharacterStore_GetEventFeaturedCharacter(Store* self, bool* found, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_GetEventFeaturedCharacter);
    NullCheck(self);
    *found = false;
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    if (events == nullptr)
        return 0;
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    // The active event comes back as a plain object; one that is not a character event gives null
    // here and ends the search.
    auto* event = qorv::codegen::IsInst<Skarrow_CharacterTimedEvent_t>(active, QORV_CLASS("Skarrow.CharacterTimedEvent"));
    if (event == nullptr)
        return 0;
    const int32_t kind = Skarrow_CharacterTimedEvent_get_Kind(event, nullptr);
    if (kind != kCharacterEventKind && kind != kFeaturedCharacterEventKind)
        return 0;
    // The event can be of the right kind and still name no character, in which case has stays
    // false and 0 is returned.
    bool has = false;
    const int32_t character = Skarrow_CharacterTimedEvent_TryGetCharacter(event, &has, nullptr);
    *found = has;
    return has ? character : 0;
}

// --- Purchases ---------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterStore_Buy(Store* self, int32_t origin, int32_t character, int32_t outfit, int32_t price,
                                           const QorvMethod*)
{
    // One purchase runs at a time. A call made during another is dropped without a report, and the
    // origin of the running purchase is kept.
    if (NullCheck(self)->isPurchasing)
        return;
    // The flag and origin are set before the handler is called. OnPurchaseSucceeded ignores
    // reports while isPurchasing is false, so if the handler answered within the call, setting the
    // flag afterwards would lose that answer and leave the store marked as purchasing.
    self->isPurchasing = true;
    self->purchaseOrigin = origin;
    Skarrow_PurchaseHandler_BuyCharacter(Skarrow_PurchaseHandler_get_Instance(nullptr), character, outfit, price, nullptr);
}

extern "C" void Skarrow_CharacterStore_BuyWithStoreProduct(Store* self, int32_t origin, int32_t character,
                                                           const QorvMethod*)
{
    // Shares the guard with Buy, so the two kinds of purchase also exclude each other. Neither
    // outfit nor price is passed on here; the outfit arrives later as an argument of
    // OnPurchaseSucceeded.
    if (NullCheck(self)->isPurchasing)
        return;
    self->isPurchasing = true;
    self->purchaseOrigin = origin;
    Skarrow_PurchaseHandler_AskToBuyCharacter(Skarrow_PurchaseHandler_get_Instance(nullptr), character, nullptr);
}

// Ends a running purchase in a fixed order: analytics, reset of the purchase state, selection and
// PurchaseCompleted, reward record, popup, profile save. A report that arrives with no purchase
// running is ignored, so a repeated success adds no second reward.
extern "C" void Skarrow_CharacterStore_OnPurchaseSucceeded(Store* self, int32_t character, int32_t outfit,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_OnPurchaseSucceeded);
    if (!NullCheck(self)->isPurchasing)
        return;
    // Logged only for a character itself (outfit 0), bought from origin 2 with price kind 2. This
    // has to come before purchaseOrigin is reset below, or the origin test would never hold.
    if (outfit == 0 && self->purchaseOrigin == kOriginCharacter &&
        Skarrow_CharacterStore_GetPriceKind(character, nullptr) == kCoinsPriceKind)
    {
        const std::string id = std::to_string(character);
        // The parameter value joins id and required tokens: character 12 with 500 tokens gives
        // "12_500". The price is taken from the catalogue, not from the amount passed to Buy.
        const std::string value = id + kPurchaseSeparator + std::to_string(Skarrow_CharacterCatalog_RequiredTokens(character, nullptr));
        Skarrow_AnalyticsTracker_LogEventWithParameters(SkarrowStore::Text(kPurchaseEvent), SkarrowStore::Text(kPurchaseParameter),
                                                        SkarrowStore::Text(value), nullptr);
        Skarrow_AnalyticsTracker_LogEventName(SkarrowStore::Text(kPurchaseNamePrefix + id), nullptr);
    }
    // Reset before anyone is notified, so a PurchaseCompleted or SelectionChanged handler finds
    // the store idle and can start another purchase from inside its callback.
    self->isPurchasing = false;
    self->purchaseOrigin = 0;
    Skarrow_CharacterStore_NotifyPurchased(self, character, outfit, nullptr);
    // The purchase reward: queued, saved at once, then the reward popup (the controller shows it
    // queued, in front, or not again when it is already in front).
    auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(QORV_CLASS("Skarrow.RewardRecord"));
    Skarrow_RewardRecord_ctor(record, nullptr);
    record->kind = kRewardKind;
    record->rewardType = kRewardType;
    record->character = character;
    record->outfit = outfit;
    Skarrow_PendingRewards_TryAdd(record, true, nullptr);
    // With no live controller the popup step is skipped; the record has already been handed to
    // PendingRewards by then.
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
        Skarrow_ScreenController_ShowRewardPopup(controller, nullptr);
    // Placed last so that the save also covers the selection, and whatever the handlers changed in
    // the profile during NotifyPurchased.
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
}

// Returns the store to idle so that a new purchase can begin. No event is raised, so a caller that
// shows progress has to learn of the cancellation in another way.
extern "C" void Skarrow_CharacterStore_OnPurchaseCancelled(Store* self, const QorvMethod*)
{
    if (!NullCheck(self)->isPurchasing)
        return;
    self->purchaseOrigin = 0;
    self->isPurchasing = false;
}

// Selects the new character and then raises PurchaseCompleted, so handlers already see the new
// selection. With no subscriber it returns at once and the selection does not change either.
// Select may refuse a locked pair without saying so, and the event is still raised.
extern "C" void Skarrow_CharacterStore_NotifyPurchased(Store* self, int32_t character, int32_t outfit, const QorvMethod*)
{
    if (SkarrowEvents::Read(NullCheck(self)->purchaseCompleted) == nullptr)
        return;
    Skarrow_CharacterStore_Select(character, outfit, nullptr);
    // Select's handlers may have removed this store's handlers: read them again.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->purchaseCompleted), character, outfit);
}

// Makes no check that the pair is unlocked: Select does that before calling, and any other caller
// would have to do the same.
extern "C" void Skarrow_CharacterStore_ApplySelection(int32_t character, int32_t outfit, const QorvMethod*)
{
    // The selection for play: the menu character presenter writes it to the profile (what a run
    // starts with) and to the running character, and shows the pair; without a presenter in the
    // scene the profile takes it alone.
    if (Skarrow_UIManager_t* presenter = Skarrow_UIManager_get_Instance(nullptr))
    {
        Skarrow_UIManager_SelectCharacter(presenter, character, outfit, nullptr);
        return;
    }
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    // Two separate writes: which character is selected, and which outfit belongs to that
    // character. GetShownOutfit later reads the second one back by character.
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, character, nullptr);
    Skarrow_PlayerProfile_SetSelectedOutfit(profile, character, outfit, nullptr);
}

// The checked way to change the selection. It needs no store instance, and it raises
// SelectionChanged even when the pair was already selected, so handlers must tolerate a repeat.
extern "C" void Skarrow_CharacterStore_Select(int32_t character, int32_t outfit, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStore_Select);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Character and outfit must both be unlocked. On refusal nothing is written or raised and the
    // caller gets no result, so one that needs to know has to read the selection afterwards.
    if (profile == nullptr || !Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr) ||
        !Skarrow_PlayerProfile_IsOutfitUnlocked(profile, character, outfit, nullptr))
        return;
    Skarrow_CharacterStore_ApplySelection(character, outfit, nullptr);
    // The character screen shows the new selection at its next show.
    Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"))->selectionPending = true;
    // Raised after the selection is applied, so a handler that calls GetSelectedCharacter does not
    // get the previous one because of the order here.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_CharacterStore_Statics(QORV_CLASS("Skarrow.CharacterStore"))->selectionChanged));
}

// --- Social log-in ------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterStore_StartSocialLogin(Store* self, const QorvMethod*)
{
    // The handler and the pending flag are put in place before the log-in starts. If the result
    // came back within StartFacebookLogin, OnSocialLoginResult could then release both; setting
    // them afterwards would mark a finished log-in as pending.
    Skarrow_SocialLoginNotifier_SetPendingHandler(NullCheck(self)->abandonedHandler, nullptr);
    self->socialLoginPending = true;
    Skarrow_SocialManager_t* manager = Skarrow_SocialManager_get_Instance(nullptr);
    // Without a live manager the log-in call is skipped and started is false. The flow is told in
    // either case, and the flag set above is not reset here.
    const bool started =
        SkarrowUI::Alive(manager) && Skarrow_SocialManager_StartFacebookLogin(manager, self->resultHandler, nullptr);
    Skarrow_SocialLoginFlow_OnSocialLoginStarted(started, nullptr);
}

extern "C" void Skarrow_CharacterStore_OnSocialLoginAbandoned(Store* self, bool ok, const QorvMethod*)
{
    // Either report ends the pending state: a logged-out player gets the failure popup as well,
    // whose closing raises SocialLoginPopupClosed. Waiting for that popup alone could leave the
    // social character untappable when the popup's request is dropped (one of its kind pending).
    NullCheck(self)->socialLoginPending = false;
    // Released only if the notifier still holds this store's handler, so a handler set by someone
    // else in the meantime is not removed.
    if (Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr) == self->abandonedHandler)
        Skarrow_SocialLoginNotifier_ClearPendingHandler(nullptr);
    if (!ok)
        Skarrow_CharacterStore_QueueSocialResultPopup(self->popupClosedHandler, nullptr);
}

// The delegate handed to the failure popup leads here. The flag is cleared before the event, so a
// handler that reads IsSocialLoginPending gets false.
extern "C" void Skarrow_CharacterStore_OnSocialLoginPopupClosed(Store* self, const QorvMethod*)
{
    NullCheck(self)->socialLoginPending = false;
    Skarrow_CharacterStore_RaiseSocialLoginPopupClosed(self, nullptr);
}

extern "C" void Skarrow_CharacterStore_RaiseSocialLoginPopupClosed(Store* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->socialLoginPopupClosed));
}

// Reached through resultHandler, which StartSocialLogin passes to the manager. On success it first
// releases the notifier and the pending flag, then chooses the popup, so handlers run from here
// see the log-in as finished.
extern "C" void Skarrow_CharacterStore_OnSocialLoginResult(Store* self, bool success, const QorvMethod*)
{
    // A false result leaves the log-in pending and the store's handler on the notifier, so that
    // the notifier's next report of the session ends it; with the default handler back no report
    // would reach the store and the social character would stay untappable.
    if (!success)
        return;
    if (Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr) == NullCheck(self)->abandonedHandler)
        Skarrow_SocialLoginNotifier_ClearPendingHandler(nullptr);
    self->socialLoginPending = false;
    // If the rewards are already granted, character 36 is announced as obtained and the success
    // popup is queued without a closing action. Otherwise the reward popup is pushed, and neither
    // a selection nor PurchaseCompleted comes from this method.
    if (Skarrow_SocialSignInPrompt_get_AllRewardsGranted(nullptr))
    {
        Skarrow_CharacterStore_NotifyPurchased(self, kSocialCharacterId, 0, nullptr);
        Skarrow_SocialLoginFlow_QueueSocialResultPopup(true, nullptr, nullptr);
    }
    else
        Skarrow_SocialLoginFlow_PushSocialRewardPopup(nullptr);
}

// Announces and selects the social character with outfit 0, but unlocks nothing: the profile must
// already have it unlocked, or Select leaves the selection alone. It bypasses the purchase state,
// so no analytics event or reward record results.
extern "C" void Skarrow_CharacterStore_GrantSocialCharacter(Store* self, const QorvMethod*)
{
    Skarrow_CharacterStore_NotifyPurchased(self, kSocialCharacterId, 0, nullptr);
}

// Withdraws a pending log-in quietly, with no popup and no event. It does nothing when none is
// pending, so it can be called repeatedly.
extern "C" void Skarrow_CharacterStore_ClearPendingLogin(Store* self, const QorvMethod*)
{
    if (!NullCheck(self)->socialLoginPending)
        return;
    if (Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr) == self->abandonedHandler)
        Skarrow_SocialLoginNotifier_ClearPendingHandler(nullptr);
    // With the notifier's handler gone no report would end the pending state any more.
    self->socialLoginPending = false;
}

// The failure form of the result popup: the result is fixed to false and the action is passed
// through. The success form is queued directly by OnSocialLoginResult, with true and no action.
extern "C" void Skarrow_CharacterStore_QueueSocialResultPopup(System_Action_t* action, const QorvMethod*)
{
    Skarrow_SocialLoginFlow_QueueSocialResultPopup(false, action, nullptr);
}
