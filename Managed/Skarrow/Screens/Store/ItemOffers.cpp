// Skarrow.ItemOffer and Skarrow.ItemOfferManager (ItemOffers.decl). The purchase, the screen
// controller's calls and the OfferClosed handlers may run script code: the manager is read again
// from the statics after each of them.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/ItemOffer.h"
#include "Skarrow/ItemOfferManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/ItemOffers.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowItemOffers
{
using Offer = Skarrow_ItemOffer_t;
using Manager = Skarrow_ItemOfferManager_t;

// String literals take this overload without a temporary std::string. Each call makes a new
// managed string, so callers with a fixed text still pay for one per use.
QorvString* OfferText(const char* ascii)
{
    return qorv::codegen::NewString(ascii);
}

// For texts put together at run time, such as the analytics names and values. It passes c_str(),
// so a text with a zero byte inside would be cut there.
QorvString* OfferText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// The analytics name of an offered item kind.
std::string KindName(int32_t kind)
{
    // The three named kinds are the ones First, Second and Third are built with (3, 15 and 1). Any
    // other kind still gets a distinct name from its number: 7 gives "item7", and the 0 that
    // OnPopupClosed uses when there is no offer gives "item0".
    switch (kind)
    {
    case 1:
        return "hoverboard";
    case 3:
        return "headstart";
    case 15:
        return "scorebooster";
    default:
        return "item" + std::to_string(kind);
    }
}

// Shared builder behind First, Second and Third. Price and title are looked up here once and
// stored in the offer, so a later change in the catalog or the string table does not reach an
// offer already made.
Offer* MakeOffer(QorvClass* offerClass, int32_t kind, int32_t titleText, const char* icon)
{
    // The price stays 0 unless the catalog has the kind, its entry is not null and its price list
    // has at least one element; only then is index 0 read. An offer is made either way, so a price
    // of 0 can also mean that no price was found.
    int32_t price = 0;
    if (Skarrow_ItemCatalog_Has(kind, nullptr))
        if (Skarrow_ItemCatalogEntry_t* entry = Skarrow_ItemCatalog_Get(kind, nullptr);
            entry != nullptr && entry->Prices != nullptr && qorv::codegen::ArrayLength(entry->Prices) > 0)
            price = Skarrow_ItemCatalogEntry_GetPrice(entry, 0, nullptr);
    auto* made = qorv::codegen::New<Offer>(offerClass);
    Skarrow_ItemOffer_ctor(made, kind, price, OfferText(icon), Skarrow_Strings_Get(titleText, nullptr), nullptr);
    return made;
}


// Returns a live controller or null, so callers need only a null test. InstanceExists is asked
// before the instance is fetched, and Alive then turns a controller whose engine object is gone
// into a plain null.
Skarrow_ScreenController_t* OfferController()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return SkarrowUI::Alive(controller) ? controller : nullptr;
}

void OfferError(const char* text)
{
    // The log call takes a managed object, hence the cast of the string.
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(OfferText(text)), nullptr, nullptr);
}
} // namespace SkarrowItemOffers

namespace IO = SkarrowItemOffers;

// Takes the values as they come, without range or null checks. The base constructor runs before
// any field is written.
extern "C" void Skarrow_ItemOffer_ctor(Skarrow_ItemOffer_t* self, int32_t itemKind, int32_t price,
                                       QorvString* iconName, QorvString* title, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOffer_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), NullCheck(self));
    self->itemKind = itemKind;
    self->price = price;
    self->iconName = iconName;
    self->title = title;
}

extern "C" int32_t Skarrow_ItemOffer_get_ItemKind(Skarrow_ItemOffer_t* self, const QorvMethod*)
{
    return NullCheck(self)->itemKind;
}
extern "C" void Skarrow_ItemOffer_set_ItemKind(Skarrow_ItemOffer_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->itemKind = value;
}
extern "C" int32_t Skarrow_ItemOffer_get_Price(Skarrow_ItemOffer_t* self, const QorvMethod*)
{
    return NullCheck(self)->price;
}
// The offers handed out by First, Second and Third are shared objects, so a value set through any
// of these setters is seen by every holder and lasts until Discard makes the getters build new
// ones.
extern "C" void Skarrow_ItemOffer_set_Price(Skarrow_ItemOffer_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->price = value;
}
extern "C" QorvString* Skarrow_ItemOffer_get_IconName(Skarrow_ItemOffer_t* self, const QorvMethod*)
{
    return NullCheck(self)->iconName;
}
extern "C" void Skarrow_ItemOffer_set_IconName(Skarrow_ItemOffer_t* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->iconName = value;
}
extern "C" QorvString* Skarrow_ItemOffer_get_Title(Skarrow_ItemOffer_t* self, const QorvMethod*)
{
    return NullCheck(self)->title;
}
extern "C" void Skarrow_ItemOffer_set_Title(Skarrow_ItemOffer_t* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->title = value;
}

// Built on first use and kept in the statics, so repeated calls return the same object until
// Discard. Second and Third work the same way with their own slot, kind, title number and icon.
extern "C" Skarrow_ItemOffer_t* Skarrow_ItemOffer_get_First(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOffer_get_First);
    QorvClass* offerClass = QORV_CLASS("Skarrow.ItemOffer");
    auto* statics = Skarrow_ItemOffer_Statics(offerClass);
    if (statics->first == nullptr)
        statics->first = IO::MakeOffer(offerClass, 3, 1449, "offer_icon_headstart");
    return statics->first;
}

extern "C" Skarrow_ItemOffer_t* Skarrow_ItemOffer_get_Second(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOffer_get_Second);
    QorvClass* offerClass = QORV_CLASS("Skarrow.ItemOffer");
    auto* statics = Skarrow_ItemOffer_Statics(offerClass);
    if (statics->second == nullptr)
        statics->second = IO::MakeOffer(offerClass, 15, 1450, "offer_icon_booster");
    return statics->second;
}

extern "C" Skarrow_ItemOffer_t* Skarrow_ItemOffer_get_Third(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOffer_get_Third);
    QorvClass* offerClass = QORV_CLASS("Skarrow.ItemOffer");
    auto* statics = Skarrow_ItemOffer_Statics(offerClass);
    if (statics->third == nullptr)
        statics->third = IO::MakeOffer(offerClass, 1, 1451, "offer_icon_hoverboard");
    return statics->third;
}

// Empties the three slots so that the next getter call builds an offer with the catalog price and
// title of that moment. An offer that a manager already holds as its current one stays in use
// there, since only the statics are cleared.
extern "C" void Skarrow_ItemOffer_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOffer_Discard);
    auto* statics = Skarrow_ItemOffer_Statics(QORV_CLASS("Skarrow.ItemOffer"));
    statics->first = nullptr;
    statics->second = nullptr;
    statics->third = nullptr;
}

// The controller may be null here, when the manager is created before a screen controller exists.
// That is allowed, because Show looks for one again.
extern "C" void Skarrow_ItemOfferManager_ctor(Skarrow_ItemOfferManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOfferManager_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), NullCheck(self));
    self->screenController = IO::OfferController();
}

// Creates the manager on the first call and returns that one until Discard.
extern "C" Skarrow_ItemOfferManager_t* Skarrow_ItemOfferManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOfferManager_get_Instance);
    auto* statics = Skarrow_ItemOfferManager_Statics(QORV_CLASS("Skarrow.ItemOfferManager"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_ItemOfferManager_t>(QORV_CLASS("Skarrow.ItemOfferManager"));
        Skarrow_ItemOfferManager_ctor(made, nullptr);
        // Stored only after the constructor has returned, so an exception in it leaves the slot
        // null and the next call starts afresh.
        statics->instance = made;
    }
    return statics->instance;
}

// Only the static reference goes. The next get_Instance makes a new manager, and handlers added to
// the old one's OfferClosed do not carry over, so subscribers have to add themselves again.
extern "C" void Skarrow_ItemOfferManager_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOfferManager_Discard);
    Skarrow_ItemOfferManager_Statics(QORV_CLASS("Skarrow.ItemOfferManager"))->instance = nullptr;
}

// Show and Purchase do not ask this themselves, so a caller that has to respect the setting must
// check it before showing an offer.
extern "C" bool Skarrow_ItemOfferManager_get_IsEnabled(const QorvMethod*)
{
    return Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr),
                                          IO::OfferText("item_offers_enabled"), true, nullptr);
}

// Handlers receive two integers, raised from OnPopupClosed: first the item kind, then the number
// of purchases made while the popup was open.
extern "C" void Skarrow_ItemOfferManager_add_OfferClosed(Skarrow_ItemOfferManager_t* self,
                                                         System_Action_2_Int32_Int32_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->offerClosed, handler);
}

extern "C" void Skarrow_ItemOfferManager_remove_OfferClosed(Skarrow_ItemOfferManager_t* self,
                                                            System_Action_2_Int32_Int32_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->offerClosed, handler);
}

extern "C" Skarrow_ItemOffer_t* Skarrow_ItemOfferManager_get_CurrentOffer(Skarrow_ItemOfferManager_t* self,
                                                                           const QorvMethod*)
{
    return NullCheck(self)->currentOffer;
}

// Counts successes since the last OnPopupShown. Closing the popup does not reset it, so an
// OfferClosed handler can still read it.
extern "C" int32_t Skarrow_ItemOfferManager_get_PurchasesMade(Skarrow_ItemOfferManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->purchasesMade;
}

// True from the start of Purchase until either of its two result callbacks has run.
extern "C" bool Skarrow_ItemOfferManager_get_PurchaseInProgress(Skarrow_ItemOfferManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->purchaseInProgress;
}

// First step of an offer's life: Show queues the popup, OnPopupShown starts the count, Purchase
// may run several times, and OnPopupClosed reports the outcome.
extern "C" void Skarrow_ItemOfferManager_Show(Skarrow_ItemOfferManager_t* self, Skarrow_ItemOffer_t* offer,
                                              const QorvMethod*)
{
    NullCheck(self);
    if (offer == nullptr)
    {
        IO::OfferError("ItemOfferManager: Show without an offer");
        return;
    }
    // Recorded before the popup is queued, because Purchase and OnPopupClosed take the item kind
    // from it. It stays set even if no controller is found below.
    self->currentOffer = offer;
    // The controller taken at creation may be gone with its scene: the scene's current one.
    if (!SkarrowUI::Alive(self->screenController))
        self->screenController = IO::OfferController();
    if (self->screenController == nullptr)
    {
        IO::OfferError("ItemOfferManager: no screen controller for the offer popup");
        return;
    }
    Skarrow_ScreenController_QueuePopup(self->screenController, IO::OfferText("ItemOfferPopup"), nullptr);
}

// Pauses the run if there is a live session and starts the purchase count at 0, so that the number
// reported on closing belongs to this showing alone.
extern "C" void Skarrow_ItemOfferManager_OnPopupShown(Skarrow_ItemOfferManager_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (SkarrowUI::Alive(session))
        Skarrow_GameSession_set_IsPaused(session, true, nullptr);
    self->purchasesMade = 0;
}

// Starts one purchase of the current offer. While one is running, further calls return without
// effect, so a double tap does not buy twice.
extern "C" void Skarrow_ItemOfferManager_Purchase(Skarrow_ItemOfferManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemOfferManager_Purchase);
    using namespace SkarrowScreenHandlers;
    if (NullCheck(self)->purchaseInProgress)
        return;
    if (self->currentOffer == nullptr)
    {
        IO::OfferError("ItemOfferManager: Purchase without an offer shown");
        return;
    }
    // Must be set before BuyItem. If the handler reports its result within that call, the callback
    // clears the flag; setting it afterwards would leave it true with nothing pending, and every
    // later purchase would be turned away.
    self->purchaseInProgress = true;
    QorvClass* action = QORV_CLASS("System.Action");
    // Both callbacks are bound to this manager, so the result reaches it even if Discard has
    // replaced the static instance in the meantime.
    System_Action_t* success =
        NewAction(action, self, QORV_METHOD("Skarrow.ItemOfferManager::OnPurchaseSucceeded"));
    System_Action_t* failure = NewAction(action, self, QORV_METHOD("Skarrow.ItemOfferManager::OnPurchaseFailed"));
    Skarrow_PurchaseHandler_BuyItem(Skarrow_PurchaseHandler_get_Instance(nullptr), self->currentOffer->itemKind,
                                    success, failure, nullptr);
}

// The flag is cleared so that another purchase can follow while the popup is open. Two successes
// and one failure leave purchasesMade at 2.
extern "C" void Skarrow_ItemOfferManager_OnPurchaseSucceeded(Skarrow_ItemOfferManager_t* self, const QorvMethod*)
{
    NullCheck(self)->purchaseInProgress = false;
    self->purchasesMade += 1;
}

// Frees the manager for another try and leaves the count as it was.
extern "C" void Skarrow_ItemOfferManager_OnPurchaseFailed(Skarrow_ItemOfferManager_t* self, const QorvMethod*)
{
    NullCheck(self)->purchaseInProgress = false;
}

// Goes back to the game screen, logs the outcome and then tells the OfferClosed handlers.
extern "C" void Skarrow_ItemOfferManager_OnPopupClosed(Skarrow_ItemOfferManager_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Kind and count are copied before the screen switch, since code run by it may show another
    // offer or reset the count. The log and the handlers then get the same pair of values.
    const int32_t kind = self->currentOffer != nullptr ? self->currentOffer->itemKind : 0;
    const int32_t purchases = self->purchasesMade;
    Skarrow_ScreenController_ShowScreen(IO::OfferText("GameScreen"), nullptr);
    // Stays 0 in the log when there is no live run HUD.
    int32_t runCounter = 0;
    Skarrow_RunHudScreen_t* hud = Skarrow_RunHudScreen_get_Instance(nullptr);
    if (SkarrowUI::Alive(hud))
        runCounter = Skarrow_RunHudScreen_get_Counter(hud, nullptr);
    const std::string kindName = IO::KindName(kind);
    // Names and values are joined by "|" in the same order. Kind 3 with 2 purchases and a counter
    // of 7 logs "headstart_purchases|run" with "2|7".
    Skarrow_AnalyticsTracker_LogEventWithParameters(
        IO::OfferText("ItemOfferClosed"), IO::OfferText(kindName + "_purchases|run"),
        IO::OfferText(std::to_string(purchases) + "|" + std::to_string(runCounter)), nullptr);
    // Raised last, so the screen change has been requested and the event logged before any handler
    // runs.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->offerClosed), kind, purchases);
}
