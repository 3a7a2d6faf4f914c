// Skarrow.OfferWallScreen, OfferListAdapter and OfferListItem (OfferWallScreen.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CurrencyClaimedHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/OfferHeaderView.h"
#include "Skarrow/OfferListAdapter.h"
#include "Skarrow/OfferListHandler.h"
#include "Skarrow/OfferListItem.h"
#include "Skarrow/OfferRowView.h"
#include "Skarrow/OfferWallManager.h"
#include "Skarrow/OfferWallScreen.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/Object.h"
#include "Skarrow/OfferWallScreen.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using OwsScreen = Skarrow_OfferWallScreen_t;
using OwsAdapter = Skarrow_OfferListAdapter_t;
using OwsItems = System_Collections_Generic_List_1_Skarrow_OfferListItem_t;
using OwsItemOps = qorv::corlib::ListOps<OwsItems, Skarrow_OfferListItem_t*>;
using OwsOfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OwsOfferListOps = qorv::corlib::ListOps<OwsOfferList, Skarrow_TapjoyOffer_t*>;
using OwsTextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using OwsTextMapOps = qorv::corlib::DictionaryOps<OwsTextMap, QorvString*, QorvString*>;

// The adapter's cell kinds (OfferListAdapter.HeaderKind, OfferKind).
constexpr int32_t kOwsHeaderKind = 0;
// GetCellKind returns these two values and a header is 0, so a row that is out of range or null
// also reports as a header.
constexpr int32_t kOwsOfferKind = 1;

// Allocates a delegate of the managed class given and binds it to target and method. D has to be
// the struct that matches delegateClass, since the pointer is only cast, not checked.
template <class D> D* OwsDelegate(QorvClass* delegateClass, void* target, const QorvMethod* method)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(target),
                                     method);
    return handler;
}

QorvString* OwsText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Counts the manager's own offers, not the screen's rows, so the header row is left out: three
// offers give 3 here while the item list holds 4.
int32_t OwsOfferCount()
{
    return OwsOfferListOps::Count(Skarrow_OfferWallManager_get_Offers(Skarrow_OfferWallManager_get_Instance(nullptr), nullptr));
}

} // namespace

// --- OfferListItem and OfferListAdapter ------------------------------------------------------------

extern "C" void Skarrow_OfferListItem_ctor(Skarrow_OfferListItem_t* self, bool isOffer, Skarrow_TapjoyOffer_t* offer,
                                           const QorvMethod*)
{
    // The null check on the first write covers the one after it. A header item is made with
    // isOffer false and a null offer.
    NullCheck(self)->isOffer = isOffer;
    self->offer = offer;
}

// Keeps the pointer to the screen's item list rather than copying its rows. That is why the screen
// clears and refills the same list: the adapter then sees the new rows without being told.
extern "C" void Skarrow_OfferListAdapter_ctor(OwsAdapter* self, OwsItems* items, VexelEngine_GameObject_t* offerPrefab,
                                              VexelEngine_GameObject_t* headerPrefab, System_Action_t* clicked,
                                              const QorvMethod*)
{
    NullCheck(self)->items = items;
    self->offerPrefab = offerPrefab;
    self->headerPrefab = headerPrefab;
    self->clicked = clicked;
}

extern "C" int32_t Skarrow_OfferListAdapter_GetCount(OwsAdapter* self, const QorvMethod*)
{
    return NullCheck(self)->items == nullptr ? 0 : OwsItemOps::Count(self->items);
}

// The range test also covers a missing list, because GetCount returns 0 for it and then no index
// passes. Get is therefore never reached with a null list or a bad index.
extern "C" bool Skarrow_OfferListAdapter_IsOfferItem(OwsAdapter* self, int32_t index, const QorvMethod*)
{
    if (index < 0 || index >= Skarrow_OfferListAdapter_GetCount(self, nullptr))
        return false;
    Skarrow_OfferListItem_t* item = OwsItemOps::Get(self->items, index);
    return item != nullptr && item->isOffer;
}

extern "C" int32_t Skarrow_OfferListAdapter_GetCellKind(OwsAdapter* self, int32_t rowIndex, const QorvMethod*)
{
    return Skarrow_OfferListAdapter_IsOfferItem(self, rowIndex, nullptr) ? kOwsOfferKind : kOwsHeaderKind;
}

// Makes a cell when none is handed in, otherwise refills the one given. Both paths meet at the
// content check below, so a new cell and a kept one are filled by the same code.
extern "C" Skarrow_ListCell_t* Skarrow_OfferListAdapter_GetCell(OwsAdapter* self, Skarrow_ListCell_t* cell, int32_t rowIndex,
                                                              bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferListAdapter_GetCell);
    if (rowIndex < 0 || rowIndex >= Skarrow_OfferListAdapter_GetCount(self, nullptr))
        return cell;
    const bool isOffer = Skarrow_OfferListAdapter_IsOfferItem(self, rowIndex, nullptr);
    // The view class has to agree with the prefab picked a few lines below; it is used both to
    // find the component and to check a kept cell.
    QorvClass* rowClass = isOffer ? QORV_CLASS("Skarrow.OfferRowView") : QORV_CLASS("Skarrow.OfferHeaderView");
    if (cell == nullptr)
    {
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, isOffer ? self->offerPrefab : self->headerPrefab, nullptr);
        // Without a live instance there is no component to look up, so the cell goes back with no
        // content set here.
        if (!SkarrowUI::Alive(cell->instance))
            return cell;
        auto* view = VexelEngine_GameObject_GetComponent_System_Type_Wrapper(cell->instance, SkarrowUI::TypeOf(rowClass),
                                                                             nullptr);
        if (!SkarrowUI::Alive(view))
        {
            GAME_LOG_ERROR(OwsText(std::string("OfferListAdapter: the ") + (isOffer ? "offer" : "header") +
                                   " row prefab has no row view"),
                           nullptr);
            return cell;
        }
        // The found view is stored on the cell so that later fills skip the component lookup.
        cell->content = reinterpret_cast<QorvObject*>(view);
        // Once per made header cell: a cell filled again keeps its place.
        auto* made = reinterpret_cast<Skarrow_OfferHeaderView_t*>(view);
        // The row kind is tested first because the cast to the header view only holds for header
        // rows; an offer row's view must not be read through it.
        if (!isOffer && SkarrowUI::Alive(made->secondElement))
        {
            Vector3f at = VexelEngine_Transform_get_localPosition(made->secondElement, nullptr);
            // Shifts the element 150 units left in its parent's space, so x = 40 becomes -110. The
            // shift is relative, and running it on each fill would walk the element further left
            // every time.
            at.x -= 150.0f;
            VexelEngine_Transform_set_localPosition(made->secondElement, at, nullptr);
        }
    }
    auto* view = reinterpret_cast<VexelEngine_Component_t*>(cell->content);
    // A kept cell may hold the view of the other row kind, a destroyed view or none. It is then
    // returned as it is, since filling it would write through the wrong type.
    if (view == nullptr || qorv::codegen::IsInst<VexelEngine_Component_t>(view, rowClass) == nullptr || !SkarrowUI::Alive(view))
        return cell;
    Skarrow_OfferListItem_t* item = OwsItemOps::Get(self->items, rowIndex);
    if (!isOffer)
    {
        auto* header = reinterpret_cast<Skarrow_OfferHeaderView_t*>(view);
        if (SkarrowUI::Alive(header->label))
        {
            Skarrow_UILabel_set_text(header->label, Skarrow_Strings_Get(118, nullptr), nullptr);
            // The three parts are fractions of full intensity, about 0, 74 and 128 out of 255,
            // with full opacity.
            Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(header->label),
                                       ColorRGBAf(0.0f, 0.2902f, 0.502f, 1.0f), nullptr);
        }
        return cell;
    }
    auto* row = reinterpret_cast<Skarrow_OfferRowView_t*>(view);
    // The fourth argument counts down through the list: with a header and three offers the count
    // is 4, so row 1 passes 3 and row 3 passes 1. The item needs no null check, as IsOfferItem has
    // already returned true for it.
    Skarrow_OfferRowView_Bind(row, item->offer, self->clicked, Skarrow_OfferListAdapter_GetCount(self, nullptr) - rowIndex,
                              true, nullptr);
    Skarrow_OfferRowView_SetState(row, 2, nullptr);
    return cell;
}

// --- OfferWallScreen --------------------------------------------------------------------------------

extern "C" void Skarrow_OfferWallScreen_ctor(OwsScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallScreen_ctor);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    self->items = OwsItemOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OfferListItem>"));
}

// Builds the adapter over the item list and then fills that list. Refresh has to come last,
// because it hands rows to the list view only once self->adapter is set.
extern "C" void Skarrow_OfferWallScreen_Setup(OwsScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (self->items == nullptr)
        return;
    auto* adapter = qorv::codegen::New<OwsAdapter>(QORV_CLASS("Skarrow.OfferListAdapter"));
    // The adapter passes this delegate on to each offer row it binds, so a click on any of them
    // arrives at OnOfferClicked without saying which offer it was.
    Skarrow_OfferListAdapter_ctor(adapter, self->items, self->offerItemPrefab, self->headerItemPrefab,
                                  OwsDelegate<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                                  QORV_METHOD("Skarrow.OfferWallScreen::OnOfferClicked")),
                                  nullptr);
    self->adapter = adapter;
    Skarrow_OfferWallScreen_Refresh(self, nullptr);
}

// Rebuilds the rows from the manager's current offers: one header, then one item per offer in the
// manager's order. It may run before Setup; the list is then filled but no view is touched.
extern "C" void Skarrow_OfferWallScreen_Refresh(OwsScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallScreen_Refresh);
    if (NullCheck(self)->items == nullptr)
        self->items = OwsItemOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OfferListItem>"));
    OwsItems* items = self->items;
    // The list is emptied in place rather than replaced, because the adapter holds this same
    // object.
    OwsItemOps::Clear(items);
    QorvClass* itemClass = QORV_CLASS("Skarrow.OfferListItem");
    // The header is added even when there are no offers, which is what the count test at the end
    // relies on.
    auto* header = qorv::codegen::New<Skarrow_OfferListItem_t>(itemClass);
    Skarrow_OfferListItem_ctor(header, false, nullptr, nullptr);
    OwsItemOps::Add(items, header);
    OwsOfferList* offers = Skarrow_OfferWallManager_get_Offers(Skarrow_OfferWallManager_get_Instance(nullptr), nullptr);
    for (int32_t i = 0; i < OwsOfferListOps::Count(offers); ++i)
    {
        auto* item = qorv::codegen::New<Skarrow_OfferListItem_t>(itemClass);
        Skarrow_OfferListItem_ctor(item, true, OwsOfferListOps::Get(offers, i), nullptr);
        OwsItemOps::Add(items, item);
    }
    if (SkarrowUI::Alive(self->listView) && self->adapter != nullptr)
    {
        auto* source = reinterpret_cast<Skarrow_TableViewDataSource_t*>(self->adapter);
        // The first time the view takes the adapter; afterwards it shows the rows again from its
        // first visible one, filling the cells it keeps.
        if (Skarrow_TableView_GetDataSource(self->listView, nullptr) != source)
        {
            Skarrow_TableView_SetDataSource(self->listView, source, nullptr);
        }
        else
        {
            // With no cell on show the update starts at row 0; if the first visible cell is row 3,
            // the rows are shown again from 3 and the player's scroll position is respected.
            Skarrow_ListCell_t* first = Skarrow_TableView_GetFirstCell(self->listView, nullptr);
            Skarrow_TableViewDataSource_NotifyChanged(source, first != nullptr ? first->index : 0, nullptr);
        }
    }
    // The header alone makes a count of 1, so fewer than 2 means no offers and the empty state
    // shows; one offer makes 2 and hides it. The screen is tested too, since the list view calls
    // above run code outside this class.
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->emptyStateObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->emptyStateObject, OwsItemOps::Count(items) < 2, nullptr);
}

// Asks the manager for placement 0, draws what is already known, then subscribes. Offers that come
// in later reach the list through the handlers, which Hide takes off again.
extern "C" void Skarrow_OfferWallScreen_Show(OwsScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    Skarrow_OfferWallManager_t* manager = Skarrow_OfferWallManager_get_Instance(nullptr);
    Skarrow_OfferWallManager_RefreshPlacement(manager, 0, nullptr);
    Skarrow_OfferWallManager_OpenPlacement(manager, 0, nullptr);
    Skarrow_OfferWallScreen_Refresh(self, nullptr);
    // The four delegates are made on the first Show and kept, with offersHandler standing for the
    // whole set. Hide can then remove the very objects that were added.
    if (self->offersHandler == nullptr)
    {
        self->offersHandler = OwsDelegate<Skarrow_OfferListHandler_t>(
            QORV_CLASS("Skarrow.OfferListHandler"), self, QORV_METHOD("Skarrow.OfferWallScreen::OnOffersUpdated"));
        self->refreshHandler = OwsDelegate<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                               QORV_METHOD("Skarrow.OfferWallScreen::OnContentRefresh"));
        self->openHandler = OwsDelegate<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                            QORV_METHOD("Skarrow.OfferWallScreen::OnContentOpen"));
        self->earnedHandler = OwsDelegate<Skarrow_CurrencyClaimedHandler_t>(
            QORV_CLASS("Skarrow.CurrencyClaimedHandler"), self, QORV_METHOD("Skarrow.OfferWallScreen::OnCurrencyEarned"));
    }
    Skarrow_OfferWallManager_add_OffersUpdated(manager, self->offersHandler, nullptr);
    Skarrow_OfferWallManager_add_ContentEventA(manager, self->refreshHandler, nullptr);
    Skarrow_OfferWallManager_add_CurrencyEarned(manager, self->earnedHandler, nullptr);
    Skarrow_OfferWallManager_add_ContentEventB(manager, self->openHandler, nullptr);
    // The baseline for the visit event that Hide sends; both counters start afresh with each Show.
    self->offersAtOpen = OwsOfferCount();
    self->clicks = 0;
}

// Undoes Show's subscriptions and then reports the visit, so no offer event reaches a hidden
// screen through these handlers.
extern "C" void Skarrow_OfferWallScreen_Hide(OwsScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    Skarrow_OfferWallManager_t* manager = Skarrow_OfferWallManager_get_Instance(nullptr);
    Skarrow_OfferWallManager_remove_OffersUpdated(manager, self->offersHandler, nullptr);
    Skarrow_OfferWallManager_remove_ContentEventA(manager, self->refreshHandler, nullptr);
    Skarrow_OfferWallManager_remove_CurrencyEarned(manager, self->earnedHandler, nullptr);
    Skarrow_OfferWallManager_remove_ContentEventB(manager, self->openHandler, nullptr);
    OwsTextMap* parameters =
        OwsTextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    // All values travel as text. A visit that began with 3 offers, had 2 clicks and ended with 5
    // offers sends "3", "2" and "5".
    OwsTextMapOps::Set(parameters, OwsText("offers_at_open"), OwsText(std::to_string(self->offersAtOpen)));
    OwsTextMapOps::Set(parameters, OwsText("clicks"), OwsText(std::to_string(self->clicks)));
    // Read from the manager at this moment, so it can differ from offers_at_open when offers
    // arrived or went during the visit.
    OwsTextMapOps::Set(parameters, OwsText("offers_now"), OwsText(std::to_string(OwsOfferCount())));
    Skarrow_AnalyticsTracker_LogEventWithDictionary(OwsText("offerwall_visit"), parameters, nullptr);
}

extern "C" void Skarrow_OfferWallScreen_OnOffersUpdated(OwsScreen* self, OwsOfferList* offers, int32_t, const QorvMethod*)
{
    // The list passed in only decides which way to go; Refresh reads the offers from the manager
    // again. A null or empty list just turns the empty state on and leaves the rows alone.
    if (offers != nullptr && OwsOfferListOps::Count(offers) > 0)
        Skarrow_OfferWallScreen_Refresh(NullCheck(self), nullptr);
    else if (SkarrowUI::Alive(NullCheck(self)->emptyStateObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->emptyStateObject, true, nullptr);
}

// The adapter's click delegate leads here. The click is counted before the placement opens, so
// Hide's total includes it whatever the manager does next.
extern "C" void Skarrow_OfferWallScreen_OnOfferClicked(OwsScreen* self, const QorvMethod*)
{
    NullCheck(self)->clicks += 1;
    Skarrow_OfferWallManager_OpenPlacement(Skarrow_OfferWallManager_get_Instance(nullptr), 1, nullptr);
}

// Redraws the rows from the manager first and then asks for placement 0 again.
extern "C" void Skarrow_OfferWallScreen_OnContentRefresh(OwsScreen* self, const QorvMethod*)
{
    Skarrow_OfferWallScreen_Refresh(NullCheck(self), nullptr);
    Skarrow_OfferWallManager_OpenPlacement(Skarrow_OfferWallManager_get_Instance(nullptr), 0, nullptr);
}

extern "C" void Skarrow_OfferWallScreen_OnContentOpen(OwsScreen* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_OfferWallManager_OpenPlacement(Skarrow_OfferWallManager_get_Instance(nullptr), 0, nullptr);
}

extern "C" void Skarrow_OfferWallScreen_OnCurrencyEarned(OwsScreen* self, int32_t, const QorvMethod*)
{
    NullCheck(self);
}

// Acts only on the return from a pause. It requests placement 0 again but leaves the rows as they
// are; they change when one of the subscribed events calls Refresh.
extern "C" void Skarrow_OfferWallScreen_OnApplicationPause(OwsScreen* self, bool paused, const QorvMethod*)
{
    NullCheck(self);
    if (paused)
        return;
    Skarrow_OfferWallManager_t* manager = Skarrow_OfferWallManager_get_Instance(nullptr);
    Skarrow_OfferWallManager_RefreshPlacement(manager, 0, nullptr);
    Skarrow_OfferWallManager_OpenPlacement(manager, 0, nullptr);
}
