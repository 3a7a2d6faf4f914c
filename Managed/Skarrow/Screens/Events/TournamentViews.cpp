// Skarrow.TournamentInfoToggle, TournamentScreen, TournamentPanel and TournamentScrollDelay
// (TournamentViews.decl). Main thread only.
//
// Activating objects, telling the table view about new entries, the service's requests and the
// rows' effects run script code that may destroy the screen or the panel: each handler checks its
// view alive after such a call before it goes on.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemDisplayRecord.h"
#include "Skarrow/ItemDisplayTable.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentCellViews.h"
#include "Skarrow/TournamentEntry.h"
#include "Skarrow/TournamentEntryBuilder.h"
#include "Skarrow/TournamentInfoToggle.h"
#include "Skarrow/TournamentListAdapter.h"
#include "Skarrow/TournamentPanel.h"
#include "Skarrow/TournamentPanelAdapter.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentParticipantEventArgs.h"
#include "Skarrow/TournamentParticipantHandler.h"
#include "Skarrow/TournamentParticipantRow.h"
#include "Skarrow/TournamentRequestEventArgs.h"
#include "Skarrow/TournamentRequestHandler.h"
#include "Skarrow/TournamentResults.h"
#include "Skarrow/TournamentScreen.h"
#include "Skarrow/TournamentScrollDelay.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentStatusBanner.h"
#include "Skarrow/TournamentUpdateRelay.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/String.h"
#include "Skarrow/TournamentViews.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowTournamentViews
{
using Screen = Skarrow_TournamentScreen_t;
using Panel = Skarrow_TournamentPanel_t;
using Toggle = Skarrow_TournamentInfoToggle_t;
using Delay = Skarrow_TournamentScrollDelay_t;
using Entry = Skarrow_TournamentEntry_t;
using Entries = System_Collections_Generic_List_1_Skarrow_TournamentEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Entry*>;
using Cells = System_Collections_Generic_List_1_Skarrow_ListCell_t;
using CellOps = qorv::corlib::ListOps<Cells, Skarrow_ListCell_t*>;

// Ids passed to Skarrow_Strings_Get. The info toggle shows the first in its full form and the
// second in its compact form; SetupHeader uses the third for the screen's title.
constexpr int32_t kFullText = 1083;
constexpr int32_t kCompactText = 1084;
constexpr int32_t kTitleText = 1077;
// Pivot and anchor side of the info toggle's label go together: left with left in the full form,
// centre with centre in the compact form.
constexpr int32_t kPivotLeft = 3;
constexpr int32_t kPivotCentre = 4;
constexpr int32_t kSideLeft = 1;
constexpr int32_t kSideCentre = 8;
// Wait handed to every delay that the screen and the panel start themselves, between a refresh and
// the player's reward effect.
constexpr float kDelaySeconds = 0.5f;

// The classes and methods the bodies use, read by the declared methods before they run.
struct Classes
{
    // The methods below fill this struct by position, and all its fields have the same type. A
    // field added or moved here must be added or moved in each of those lists too, since the
    // compiler would accept a swapped pair without complaint.
    QorvClass* screen;
    QorvClass* entries;
    QorvClass* delay;
    QorvClass* anchor;
    QorvClass* button;
    QorvClass* widget;
    QorvClass* banner;
    QorvClass* toggle;
    QorvClass* requestHandler;
    QorvClass* participantHandler;
    QorvClass* action;
    QorvClass* wait;
};
// Shared by the toggle, both views and the delay. A method that reaches SkipRefresh, PlaceLabel,
// NewDelay or MakeHandlers needs the table filled first, either by itself or by its caller.
Classes g_Classes{};

// The result can be null, and the callers here test it before they use it.
Skarrow_TournamentService_t* Service()
{
    return Skarrow_TournamentServiceHolder_get_Instance(nullptr);
}

// Null stands both for a missing service and for a service without a current tournament. ApplyMode
// and SelectMode treat the two alike and choose mode 2.
Skarrow_Tournament_t* Current()
{
    Skarrow_TournamentService_t* service = Service();
    return service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
}

bool& SkipRefresh()
{
    return Skarrow_TournamentScreen_Statics(g_Classes.screen)->SkipTournamentRefresh;
}

void SetActive(VexelEngine_GameObject_t* go, bool on)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, on, nullptr);
}

// Gives null for a missing or destroyed object. The cast checks nothing, so klass must be C or a
// class laid out as an extension of it: ApplyMode asks for the UIWidget class and reads the result
// as a UIRect, and the toggle reads its UIButton as a Behaviour.
template <class C> C* Component(VexelEngine_GameObject_t* go, QorvClass* klass)
{
    return Alive(go) ? reinterpret_cast<C*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                           go, SkarrowUI::TypeOf(klass), nullptr))
                     : nullptr;
}

// Same contract as Component, but the search also covers the children of the object.
template <class C> C* InChildren(VexelEngine_GameObject_t* go, QorvClass* klass)
{
    return Alive(go) ? reinterpret_cast<C*>(
                           VexelEngine_GameObject_GetComponentInChildren_System_Type(go, SkarrowUI::TypeOf(klass), nullptr))
                     : nullptr;
}

// Moves the anchor that sits on the widget's own object, and does nothing when there is none. With
// setSide false the side argument is ignored and the anchor keeps the side it has.
template <class W> void PlaceLabel(W* widget, int32_t side, float x, float y, bool setSide)
{
    if (!Alive(widget))
        return;
    auto* anchor = SkarrowUI::ComponentOf<Skarrow_UIAnchor_t>(widget, g_Classes.anchor);
    if (!Alive(anchor))
        return;
    if (setSide)
        anchor->side = side;
    anchor->pixelOffset = Vector2f(x, y);
}

// Makes the coroutine object without starting it. The callers set one of screen and panel and pass
// null for the other, which is how MoveNext knows whose row to look for. The step field is not
// written here; MoveNext counts on finding 0 in it on its first run.
QorvObject* NewDelay(Screen* screen, Panel* panel, float seconds)
{
    auto* delay = qorv::codegen::New<Delay>(g_Classes.delay);
    delay->screen = screen;
    delay->panel = panel;
    delay->seconds = seconds;
    return reinterpret_cast<QorvObject*>(delay);
}

// The routine is built before this call, so for a destroyed owner it is simply dropped without
// having run.
template <class B> void StartDelay(B* owner, QorvObject* routine)
{
    if (Alive(owner))
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(owner), routine, nullptr);
}

// The three handlers of a view, made once.
template <class V> void MakeHandlers(V* self, const QorvMethod* updated, const QorvMethod* participant,
                                     const QorvMethod* resumed)
{
    // The handlers are kept in the view's fields because OnEnable can run many times and
    // Unsubscribe has to pass the same objects that Subscribe added. Each handler binds the view
    // and one of its methods, the method given as a pointer-sized integer.
    if (self->updateHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<Skarrow_TournamentRequestHandler_t>(g_Classes.requestHandler);
        Skarrow_TournamentRequestHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                              reinterpret_cast<intptr_t>(updated), nullptr);
        self->updateHandler = handler;
    }
    if (self->participantHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<Skarrow_TournamentParticipantHandler_t>(g_Classes.participantHandler);
        Skarrow_TournamentParticipantHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                                  reinterpret_cast<intptr_t>(participant), nullptr);
        self->participantHandler = handler;
    }
    if (self->resumeHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_t>(g_Classes.action);
        System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(resumed), nullptr);
        self->resumeHandler = handler;
    }
}

// Passes the handler fields on without testing them, so MakeHandlers must have run. Without a
// service the participant event is left out, while the other two are still registered.
template <class V> void Subscribe(V* self)
{
    Skarrow_TournamentUpdateRelay_add_Updated(Skarrow_TournamentUpdateRelay_get_Instance(nullptr), self->updateHandler,
                                              nullptr);
    if (Skarrow_TournamentService_t* service = Service())
        Skarrow_TournamentService_add_ParticipantUpdated(service, self->participantHandler, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(self->resumeHandler, nullptr);
}

// Mirrors Subscribe, but accepts a view whose handlers were never made, as when it is disabled
// before its first enabling: a null handler was never added and is skipped.
template <class V> void Unsubscribe(V* self)
{
    if (self->updateHandler != nullptr)
        Skarrow_TournamentUpdateRelay_remove_Updated(Skarrow_TournamentUpdateRelay_get_Instance(nullptr),
                                                     self->updateHandler, nullptr);
    // The service is fetched again instead of being remembered, so it may be null now even if
    // Subscribe found one.
    if (Skarrow_TournamentService_t* service = Service(); service != nullptr && self->participantHandler != nullptr)
        Skarrow_TournamentService_remove_ParticipantUpdated(service, self->participantHandler, nullptr);
    if (self->resumeHandler != nullptr)
        Skarrow_ScreenController_remove_ApplicationResumed(self->resumeHandler, nullptr);
}

// Entry i - 2... at the top: the offset is half the list panel's clip height less the first cell's
// height.
void ScrollTo(Skarrow_TableView_t* listView, int32_t index)
{
    // A list without its adapter (the screen before its first Show) has nothing to scroll.
    if (!Alive(listView) || Skarrow_TableView_GetDataSource(listView, nullptr) == nullptr)
        return;
    // Worked example: with a clip height of 600 and a first cell 100 high the offset is 300 - 100
    // = 200. Without a living panel the first term stays 0, and without a first cell nothing is
    // subtracted.
    float offset = 0.0f;
    if (Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(listView, nullptr); Alive(panel))
        offset = Skarrow_UIPanel_get_finalClipRegion(panel, nullptr).w * 0.5f;
    if (Skarrow_ListCell_t* first = Skarrow_TableView_GetFirstCell(listView, nullptr))
        offset -= first->height;
    Skarrow_TableView_ScrollToIndex(listView, index, 3, offset, nullptr);
}

// The player's row of the first player entry, when it still shows the player on a visible cell.
Skarrow_TournamentParticipantRow_t* VisiblePlayerRow(Entries* items, Skarrow_TableView_t* listView, QorvClass* viewsClass)
{
    // Entries can be scrolled out of view, and a row can be given to someone else, so a row
    // pointer in an entry does not prove that the player is visible. This function therefore
    // compares it with what the table view shows at present.
    if (items == nullptr)
        return nullptr;
    for (int32_t i = 0; i < EntryOps::Count(items); ++i)
    {
        Entry* entry = EntryOps::Get(items, i);
        // The entry must belong to the player and its row must be alive and marked as the player's
        // too. An entry that fails one of these is passed over, and the search goes on with the
        // next.
        if (entry == nullptr || !entry->IsPlayer || !Alive(entry->RowView) || !entry->RowView->IsPlayer)
            continue;
        if (!Alive(listView))
            return nullptr;
        Cells* visible = Skarrow_TableView_GetVisibleCells(listView, nullptr);
        for (int32_t c = 0; visible != nullptr && c < CellOps::Count(visible); ++c)
        {
            Skarrow_ListCell_t* cell = CellOps::Get(visible, c);
            // Cells can hold other content than the tournament's cell views. IsInst gives null for
            // those, so they are skipped instead of being misread.
            auto* views = cell != nullptr ? qorv::codegen::IsInst<Skarrow_TournamentCellViews_t>(cell->content, viewsClass)
                                          : nullptr;
            // Compares object identity: the visible cell has to hold the very row that the entry
            // points to.
            if (views != nullptr && views->row == entry->RowView)
                return entry->RowView;
        }
        // The first entry that passes the test decides. When its row is on no visible cell the
        // answer is null, and later entries are not tried.
        return nullptr;
    }
    return nullptr;
}

void ShowLoading(VexelEngine_GameObject_t* indicator, bool on)
{
    SetActive(indicator, on);
}

// A view may start when its object is active, both by its own switch and within its parents, and
// when a service exists that is not busy. Otherwise StartView leaves the view untouched, including
// its Collapsed flag.
template <class V> bool Startable(V* self)
{
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(self);
    if (!VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr) ||
        !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr))
        return false;
    Skarrow_TournamentService_t* service = Service();
    return service != nullptr && !Skarrow_TournamentService_get_IsBusy(service, nullptr);
}

// Start of a view: unfolds it, processes the results and shows the tournament's state.
template <class V>
void StartView(V* self, void (*applyMode)(V*, const QorvMethod*),
               void (*updated)(V*, QorvObject*, Skarrow_TournamentRequestEventArgs_t*, const QorvMethod*))
{
    if (!Startable(self))
        return;
    // Set before applyMode, because the screen's ApplyMode hands this flag to the info toggle,
    // which then takes its full form.
    self->Collapsed = false;
    // Comes before applyMode, which asks the same results class whether a result is unclaimed and
    // picks mode 1 or 0 from the answer.
    Skarrow_TournamentResults_ProcessResults(nullptr);
    if (!Alive(self))
        return;
    applyMode(self, nullptr);
    // Calls the update handler directly instead of waiting for an event. Sender and arguments can
    // be null because both views' handlers leave them unnamed and unread.
    if (Alive(self))
        updated(self, nullptr, nullptr, nullptr);
}

// OnDisable of a view.
template <class V> void StopView(V* self)
{
    // The handlers go first, so no event reaches the view while the rest is put back.
    Unsubscribe(self);
    ShowLoading(self->loadingIndicator, false);
    // The flag belongs to the class and not to the view, so disabling the screen or the panel
    // clears it for both.
    SkipRefresh() = false;
}

// Tells the table view about the view's adapter and scrolls to the player.
template <class V> void AttachAndScroll(V* self, void (*scrollToPlayer)(V*, const QorvMethod*))
{
    // Without an adapter the list keeps the data source it has. The scroll is still attempted, and
    // ScrollTo itself turns away a list that has no source.
    if (Alive(self->listView) && self->adapter != nullptr)
        Skarrow_TableView_SetDataSource(self->listView, reinterpret_cast<Skarrow_TableViewDataSource_t*>(self->adapter),
                                        nullptr);
    if (Alive(self))
        scrollToPlayer(self, nullptr);
}

// The end of a tournament update: scrolls to the player, hides the loading indicator and, unless the
// refresh is skipped, starts the delay that plays the player's reward effect.
template <class V>
void FinishUpdate(V* self, void (*scrollToPlayer)(V*, const QorvMethod*),
                  QorvObject* (*scrollDelay)(V*, float, const QorvMethod*))
{
    // Runs for every update, even when the view had no adapter and nothing was rebuilt, so the
    // loading indicator goes away in that case too.
    scrollToPlayer(self, nullptr);
    if (!Alive(self))
        return;
    ShowLoading(self->loadingIndicator, false);
    // The flag is read only after the view is known to be alive, and the delay object is made only
    // when it will be started.
    if (Alive(self) && !SkipRefresh())
        StartDelay(self, scrollDelay(self, kDelaySeconds, nullptr));
}

// Hangs the list area's top under the given object, offset by the given pixels.
void PinListTop(Skarrow_UIRect_t* area, VexelEngine_GameObject_t* above, int32_t offset)
{
    // ApplyMode passes null for a destroyed list area, so this one test covers both that case and
    // an area without a top anchor.
    if (area == nullptr || area->topAnchor == nullptr)
        return;
    // A missing object clears the target instead of keeping the old one; the offset is written in
    // both cases. These are plain field writes, and RefreshListArea later has the area work out
    // its anchors again.
    area->topAnchor->target = Alive(above) ? VexelEngine_GameObject_get_transform_Wrapper(above, nullptr) : nullptr;
    area->topAnchor->absolute = offset;
}
} // namespace SkarrowTournamentViews

namespace TV = SkarrowTournamentViews;

// --- TournamentInfoToggle ----------------------------------------------------------------------------

extern "C" void Skarrow_TournamentInfoToggle_ctor(TV::Toggle* self, const QorvMethod*)
{
    // Horizontal pixel offsets for the anchored widget. Setup picks 20 in the full form and 70 in
    // the compact form.
    NullCheck(self)->fullOffset = 20;
    self->compactOffset = 70;
}

// Puts the toggle into one of its two forms and remembers the view it belongs to. The screen's
// ApplyMode passes itself, while OnClick passes null for both views. It can be repeated freely,
// since each part is set from the compact flag and not switched over from its former state.
extern "C" void Skarrow_TournamentInfoToggle_Setup(TV::Toggle* self, bool compact, TV::Screen* screen,
                                                   TV::Panel* panel, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentInfoToggle_Setup);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    NullCheck(self)->screen = screen;
    self->panel = panel;
    // The side argument is a filler here, as setSide is false. Only the offset changes: (70, 0)
    // when compact, (20, 0) otherwise.
    TV::PlaceLabel(self->anchoredWidget, 0, float(compact ? self->compactOffset : self->fullOffset), 0.0f, false);
    // These three objects belong to the full form. The list copies the pointers before the first
    // activation, and the toggle is tested after each one because switching an object can run
    // script code that destroys it.
    for (VexelEngine_GameObject_t* go : {self->content, self->extraB, self->extraA})
    {
        TV::SetActive(go, !compact);
        if (!Alive(self))
            return;
    }
    if (Alive(self->label))
    {
        Skarrow_UILabel_set_text(self->label, Skarrow_Strings_Get(compact ? TV::kCompactText : TV::kFullText, nullptr),
                                 nullptr);
        Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(self->label),
                                   compact ? TV::kPivotCentre : TV::kPivotLeft, nullptr);
    }
    // Unlike the widget above, the label also changes its side: compact hangs it on the centre at
    // x = -12, full on the left at x = 20.
    TV::PlaceLabel(self->label, compact ? TV::kSideCentre : TV::kSideLeft, compact ? -12.0f : 20.0f, 0.0f, true);
    // The button sits on the toggle's own object and is treated as a Behaviour, since just its
    // enabled switch is needed. It is off in the compact form, so a folded toggle takes no further
    // clicks through it.
    auto* button = TV::Component<VexelEngine_Behaviour_t>(SkarrowUI::GameObjectOf(self), TV::g_Classes.button);
    if (Alive(button))
        VexelEngine_Behaviour_set_enabled_Wrapper(button, !compact, nullptr);
}

extern "C" void Skarrow_TournamentInfoToggle_OnClick(TV::Toggle* self, const QorvMethod*)
{
    // Must come before Setup below, which overwrites both view fields with null. A living screen
    // takes precedence over a panel. FinishUpdate or StopView hides the indicator again.
    if (Alive(NullCheck(self)->screen))
        TV::ShowLoading(self->screen->loadingIndicator, true);
    else if (Alive(self->panel))
        TV::ShowLoading(self->panel->loadingIndicator, true);
    if (!Alive(self))
        return;
    // Folds the toggle at once, without waiting for the refresh to be answered. A later ApplyMode
    // names the screen again.
    Skarrow_TournamentInfoToggle_Setup(self, true, nullptr, nullptr, nullptr);
    if (Skarrow_TournamentService_t* service = TV::Service())
        Skarrow_TournamentService_RequestRefresh(service, nullptr);
}

// --- TournamentScreen --------------------------------------------------------------------------------

extern "C" void Skarrow_TournamentScreen_ctor(TV::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_ctor);
    // Filled before the base constructor and the list creation, because EntryOps::New below takes
    // the list's class from this table.
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Mode 0 means a current tournament without an unclaimed result, 1 a tournament with one, and
    // 2 no tournament. A new screen counts as having none until ApplyMode has looked.
    self->Mode = 2;
    self->Collapsed = true;
    self->entries = TV::EntryOps::New(TV::g_Classes.entries);
    // Handed to the entry builder along with the mode. The panel has no counterpart to this limit.
    self->TierLimit = 4;
}

// Works on the screen's own list, the one its adapter is given. The outcome depends on Mode, so it
// reflects the mode that ApplyMode chose last.
extern "C" void Skarrow_TournamentScreen_BuildEntries(TV::Screen* self, const QorvMethod*)
{
    Skarrow_TournamentEntryBuilder_BuildScreenEntries(NullCheck(self)->entries, self->Mode, self->TierLimit, nullptr);
}

// Searches the screen's list and not the adapter's items. MoveNext takes a negative result to mean
// that the player has no entry.
extern "C" int32_t Skarrow_TournamentScreen_FindPlayerIndex(TV::Screen* self, const QorvMethod*)
{
    return Skarrow_TournamentEntryBuilder_FindPlayerIndex(NullCheck(self)->entries, nullptr);
}

extern "C" void Skarrow_TournamentScreen_Setup(TV::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // Without a list there is nothing to hand to an adapter, so adapter stays null and
    // OnTournamentUpdated later skips its rebuilding part.
    if (self->entries == nullptr)
        return;
    // The list is filled before the adapter is made, so the adapter starts with the current
    // entries.
    Skarrow_TournamentScreen_BuildEntries(self, nullptr);
    auto* adapter =
        qorv::codegen::New<Skarrow_TournamentListAdapter_t>(QORV_CLASS("Skarrow.TournamentListAdapter"));
    Skarrow_TournamentListAdapter_ctor(adapter, self->entries, self->rowPrefab, self->headerPrefab,
                                       self->separatorPrefab, self->fillerPrefab, self->socialPrefab, nullptr);
    // Stored last, once constructed. A non-null adapter is the sign by which Show,
    // OnTournamentUpdated and FindVisiblePlayerRow know that the screen has been set up.
    self->adapter = adapter;
}

extern "C" void Skarrow_TournamentScreen_Show(TV::Screen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // Header and list area are brought up to date before the adapter is attached, so the table
    // view receives its data and its scroll position in an area already laid out.
    Skarrow_TournamentScreen_SetupHeader(self, nullptr);
    Skarrow_TournamentScreen_RefreshListArea(self, nullptr);
    TV::AttachAndScroll(self, &Skarrow_TournamentScreen_ScrollToPlayer);
}

extern "C" void Skarrow_TournamentScreen_Start(TV::Screen* self, const QorvMethod*)
{
    TV::StartView(NullCheck(self), &Skarrow_TournamentScreen_ApplyMode, &Skarrow_TournamentScreen_OnTournamentUpdated);
}

// The part of OnEnable that OnApplicationResumed repeats.
namespace SkarrowTournamentViews
{
// Folds the info toggle, applies the mode and asks for fresh data. With SkipRefresh set, the fold
// and the mode still happen, but neither the indicator nor the request does.
void RefreshScreen(Screen* self)
{
    self->Collapsed = true;
    if (!SkipRefresh())
        ShowLoading(self->loadingIndicator, true);
    Skarrow_TournamentScreen_ApplyMode(self, nullptr);
    // The view is tested again because ApplyMode activates objects. RequestUpdate takes no view,
    // which is why the panel can use the same method.
    if (Alive(self) && !SkipRefresh())
        Skarrow_TournamentScreen_RequestUpdate(nullptr);
}
} // namespace SkarrowTournamentViews

extern "C" void Skarrow_TournamentScreen_OnEnable(TV::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_OnEnable);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // The order matters: the handlers must exist before Subscribe passes them on, and the
    // subscription must stand before RefreshScreen sends its request, or an answer given during
    // that request would miss this screen.
    TV::MakeHandlers(NullCheck(self), QORV_METHOD("Skarrow.TournamentScreen::OnTournamentUpdated"),
                     QORV_METHOD("Skarrow.TournamentScreen::OnParticipantUpdated"),
                     QORV_METHOD("Skarrow.TournamentScreen::OnApplicationResumed"));
    TV::Subscribe(self);
    TV::RefreshScreen(self);
    // Not tied to SkipRefresh, unlike the delay in FinishUpdate. The first step of this delay
    // clears that flag, so a skip holds for one enabling and not for the refreshes after it.
    if (Alive(self))
        TV::StartDelay(self, Skarrow_TournamentScreen_ScrollDelay(self, TV::kDelaySeconds, nullptr));
}

extern "C" void Skarrow_TournamentScreen_OnDisable(TV::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_OnDisable);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // StopView reaches the skip flag through the table's screen class, which is why the table is
    // filled even for this single call.
    TV::StopView(NullCheck(self));
}

extern "C" void Skarrow_TournamentScreen_OnApplicationResumed(TV::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_OnApplicationResumed);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // Repeats the refresh of OnEnable, but neither subscribes again, which would register the
    // handlers twice, nor starts a delay of its own.
    TV::RefreshScreen(NullCheck(self));
}

// Serves as event handler and as the last step of StartView, so it must not rely on sender or
// arguments.
extern "C" void Skarrow_TournamentScreen_OnTournamentUpdated(TV::Screen* self, QorvObject*,
                                                             Skarrow_TournamentRequestEventArgs_t*,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_OnTournamentUpdated);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // An update can arrive before Setup has made the adapter. The entries, the header and the list
    // area are then left alone, and only FinishUpdate runs.
    if (NullCheck(self)->adapter != nullptr)
    {
        Skarrow_TournamentScreen_BuildEntries(self, nullptr);
        // Hands over the rebuilt list, which tells the table view about it and may run script
        // code; hence the test that follows.
        Skarrow_TournamentListAdapter_SetEntries(self->adapter, self->entries, nullptr);
        if (!Alive(self))
            return;
        Skarrow_TournamentScreen_SetupHeader(self, nullptr);
        Skarrow_TournamentScreen_RefreshListArea(self, nullptr);
    }
    TV::FinishUpdate(self, &Skarrow_TournamentScreen_ScrollToPlayer, &Skarrow_TournamentScreen_ScrollDelay);
}

// Swaps in the new data of one participant without rebuilding the list. It finds the entry by id
// and not by object, as the event may carry a different object for the same participant.
extern "C" void Skarrow_TournamentScreen_OnParticipantUpdated(TV::Screen* self, QorvObject*,
                                                              Skarrow_TournamentParticipantEventArgs_t* args,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_OnParticipantUpdated);
    QorvClass* participantClass = QORV_CLASS("Skarrow.TournamentParticipant");
    // Missing event arguments count as no participant, and the method then ends without a change.
    Skarrow_TournamentParticipant_t* updated =
        args != nullptr ? Skarrow_TournamentParticipantEventArgs_get_Participant(args, nullptr) : nullptr;
    TV::Entries* items = NullCheck(self)->entries;
    if (updated == nullptr || items == nullptr)
        return;
    const auto id = qorv::codegen::StringView(Skarrow_TournamentParticipant_get_Id(updated, nullptr));
    for (int32_t i = 0; i < TV::EntryOps::Count(items); ++i)
    {
        TV::Entry* entry = TV::EntryOps::Get(items, i);
        // Participant is held as a plain object. Entries that have none, or hold something of
        // another class, give null here and are skipped.
        auto* participant =
            entry != nullptr ? qorv::codegen::IsInst<Skarrow_TournamentParticipant_t>(entry->Participant, participantClass)
                             : nullptr;
        if (participant == nullptr ||
            qorv::codegen::StringView(Skarrow_TournamentParticipant_get_Id(participant, nullptr)) != id)
            continue;
        // The new object is stored before the refresh, so that Refresh works from the new data.
        // The first entry with this id ends the search.
        entry->Participant = reinterpret_cast<QorvObject*>(updated);
        Skarrow_TournamentEntry_Refresh(entry, nullptr);
        return;
    }
}

extern "C" void Skarrow_TournamentScreen_ApplyMode(TV::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_ApplyMode);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    NullCheck(self);
    // A destroyed area is turned into null here, so that PinListTop needs a single test for both
    // branches.
    Skarrow_UIRect_t* area = Alive(self->listArea) ? self->listArea : nullptr;
    if (TV::Current() != nullptr)
    {
        // An unclaimed result calls for more room at the top: the banner is placed at -110 instead
        // of -9, and the list follows it at -15 instead of -5.
        const bool unclaimed = Skarrow_TournamentResults_HasUnclaimedResult(nullptr);
        self->Mode = unclaimed ? 1 : 0;
        const int32_t bannerOffset = unclaimed ? -110 : -9;
        const int32_t listOffset = unclaimed ? -15 : -5;
        auto* widget = TV::Component<Skarrow_UIRect_t>(self->bannerObject, TV::g_Classes.widget);
        if (Alive(widget) && widget->topAnchor != nullptr)
            widget->topAnchor->absolute = bannerOffset;
        TV::PinListTop(area, self->bannerObject, listOffset);
        // Visible in mode 1 alone. The info object gives way to the banner here, and the branch
        // below reverses that.
        TV::SetActive(self->unclaimedObject, self->Mode == 1);
        TV::SetActive(self->bannerObject, true);
        TV::SetActive(self->infoObject, false);
        if (!Alive(self))
            return;
        // Looked up after the activations and the test of the screen, so the banner refreshed is
        // one that outlived them.
        auto* banner = TV::InChildren<Skarrow_TournamentStatusBanner_t>(self->bannerObject, TV::g_Classes.banner);
        if (Alive(banner))
            Skarrow_TournamentStatusBanner_Refresh(banner, nullptr);
        return;
    }
    // Without a tournament the list hangs below the info object. The banner and its offset are not
    // touched beyond hiding it, since the other branch sets the offset afresh when it needs it.
    self->Mode = 2;
    TV::PinListTop(area, self->infoObject, -5);
    TV::SetActive(self->unclaimedObject, false);
    TV::SetActive(self->bannerObject, false);
    TV::SetActive(self->infoObject, true);
    if (!Alive(self))
        return;
    auto* toggle = TV::InChildren<TV::Toggle>(self->infoObject, TV::g_Classes.toggle);
    // Passing the screen lets OnClick show this screen's indicator. Collapsed decides the form:
    // RefreshScreen leaves it true for the compact one, StartView false for the full one.
    if (Alive(toggle))
        Skarrow_TournamentInfoToggle_Setup(toggle, self->Collapsed, self, nullptr, nullptr);
}

extern "C" void Skarrow_TournamentScreen_SetupHeader(TV::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_SetupHeader);
    NullCheck(self);
    if (Alive(self->titleLabel))
    {
        Skarrow_UILabel_set_text(self->titleLabel, Skarrow_Strings_Get(TV::kTitleText, nullptr), nullptr);
        // Colour parts are given on a scale of 0 to 255 and divided down to 0 to 1, so 74 becomes
        // about 0.29.
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->titleLabel),
                                   ColorRGBAf(0.0f, 74 / 255.0f, 128 / 255.0f, 1.0f), nullptr);
    }
    if (Alive(self->prizeLabel))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->prizeLabel),
                                   ColorRGBAf(3 / 255.0f, 116 / 255.0f, 165 / 255.0f, 1.0f), nullptr);
    Skarrow_ItemDisplayRecord_t* prize =
        Skarrow_ItemDisplayTable_GetTournamentPrize(Skarrow_ItemDisplayTable_get_Instance(nullptr), nullptr);
    // Without a prize record the sprite and the prize text keep what they showed before. The title
    // and both colours have been set by then.
    if (prize == nullptr)
        return;
    if (Alive(self->prizeSprite))
        Skarrow_UISprite_set_spriteName(self->prizeSprite, prize->SpriteName, nullptr);
    // A record without a name gives an empty label, so ToUpper is never called on a null string.
    if (Alive(self->prizeLabel))
        Skarrow_UILabel_set_text(self->prizeLabel,
                                 prize->Name != nullptr ? System_String_ToUpper(prize->Name, nullptr)
                                                        : qorv::codegen::NewString(""),
                                 nullptr);
}

// Makes the list area follow the anchor values that ApplyMode wrote. The area's anchors are reset
// first, then the rectangles they hang on are invalidated, and last the area is placed, so that it
// is measured against fresh neighbours.
extern "C" void Skarrow_TournamentScreen_RefreshListArea(TV::Screen* self, const QorvMethod*)
{
    Skarrow_UIRect_t* area = NullCheck(self)->listArea;
    if (!Alive(area))
        return;
    Skarrow_UIRect_ResetAnchors(area, nullptr);
    // A side without an anchor point, or one that hangs on no living rectangle, is passed over.
    for (Skarrow_UIRect_AnchorPoint_t* point : {area->leftAnchor, area->rightAnchor, area->bottomAnchor, area->topAnchor})
        if (point != nullptr && Alive(point->rect))
            Skarrow_UIRect_Invalidate(point->rect, true, nullptr);
    if (Alive(area))
        Skarrow_UIRect_UpdateAnchors(area, nullptr);
}

extern "C" void Skarrow_TournamentScreen_ScrollToPlayer(TV::Screen* self, const QorvMethod*)
{
    const int32_t index = Skarrow_TournamentScreen_FindPlayerIndex(NullCheck(self), nullptr);
    // Catches a missing player (a negative index) as well as the first two entries, which have no
    // two entries above them. Otherwise the list goes to two entries before the player: index 7
    // scrolls to 5, index 2 to 0.
    if (index < 2)
        return;
    TV::ScrollTo(self->listView, index - 2);
}

extern "C" Skarrow_TournamentParticipantRow_t* Skarrow_TournamentScreen_FindVisiblePlayerRow(TV::Screen* self,
                                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_FindVisiblePlayerRow);
    // Looks through the adapter's items, the entries the table view is fed from, and not through
    // the screen's own list. Before Setup there is no adapter and so no row.
    return NullCheck(self)->adapter != nullptr ? TV::VisiblePlayerRow(self->adapter->items, self->listView, QORV_CLASS("Skarrow.TournamentCellViews")) : nullptr;
}

extern "C" QorvObject* Skarrow_TournamentScreen_ScrollDelay(TV::Screen* self, float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_ScrollDelay);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // Only makes the routine for this screen, with no panel. It does nothing until StartDelay
    // hands it to the engine.
    return TV::NewDelay(NullCheck(self), nullptr, seconds);
}

// Static, and used by both views. Decides between asking for the next tournament and refreshing
// the present one, after the results have been processed.
extern "C" void Skarrow_TournamentScreen_RequestUpdate(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScreen_RequestUpdate);
    Skarrow_TournamentResults_ProcessResults(nullptr);
    Skarrow_TournamentService_t* service = TV::Service();
    if (service == nullptr)
        return;
    Skarrow_Tournament_t* tournament = Skarrow_TournamentService_get_CurrentTournament(service, nullptr);
    const System_DateTime_t start = Skarrow_TournamentService_get_NextTournamentStart(service, nullptr);
    // The next tournament is requested only if there is a current one, a start time is set (0
    // ticks means none), that time has passed and the results are ready. With a start of 1000
    // ticks, a clock at 1500 passes the time test, while 1000 or 900 leads to a plain refresh. The
    // null test comes first because get_ResultsReady needs the tournament.
    if (tournament != nullptr && start.ticks != 0 && start.ticks < Skarrow_Clock_get_UtcNow(nullptr).ticks &&
        Skarrow_Tournament_get_ResultsReady(tournament, nullptr))
        Skarrow_TournamentService_RequestNextTournament(service, nullptr);
    else
        Skarrow_TournamentService_RequestRefresh(service, nullptr);
}

// --- TournamentPanel ---------------------------------------------------------------------------------

extern "C" void Skarrow_TournamentPanel_ctor(TV::Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanel_ctor);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // Same starting state as the screen: no tournament known, folded and with an empty list. Init
    // fills the list and makes the adapter on the first refresh.
    NullCheck(self)->Mode = 2;
    self->Collapsed = true;
    self->entries = TV::EntryOps::New(TV::g_Classes.entries);
}

extern "C" void Skarrow_TournamentPanel_BuildEntries(TV::Panel* self, const QorvMethod*)
{
    // Takes the mode but no tier limit, in contrast to the screen's builder. SelectMode must have
    // run before for the mode to be current.
    Skarrow_TournamentEntryBuilder_BuildPanelEntries(NullCheck(self)->entries, self->Mode, nullptr);
}

extern "C" int32_t Skarrow_TournamentPanel_FindPlayerIndex(TV::Panel* self, const QorvMethod*)
{
    return Skarrow_TournamentEntryBuilder_FindPlayerIndex(NullCheck(self)->entries, nullptr);
}

// One-time set-up, reached from RefreshPanel while initialized is false. The entries come first,
// then the adapter that takes them, then the layout, and last the table view is attached and
// scrolled.
extern "C" void Skarrow_TournamentPanel_Init(TV::Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanel_Init);
    Skarrow_TournamentPanel_BuildEntries(NullCheck(self), nullptr);
    if (self->entries != nullptr)
    {
        auto* adapter =
            qorv::codegen::New<Skarrow_TournamentPanelAdapter_t>(QORV_CLASS("Skarrow.TournamentPanelAdapter"));
        // This adapter also receives the panel itself and three more prefabs than the screen's
        // adapter does.
        Skarrow_TournamentPanelAdapter_ctor(adapter, self->entries, self, self->rowPrefab, self->headerPrefab,
                                            self->separatorPrefab, self->fillerPrefab, self->socialPrefab,
                                            self->bannerPrefab, self->pendingPrefab, self->infoPrefab, nullptr);
        self->adapter = adapter;
    }
    Skarrow_TournamentPanel_SetupListArea(self, nullptr);
    Skarrow_TournamentPanel_AttachAdapter(self, nullptr);
    // Marked only after all steps, and only on a panel that survived them. From then on
    // RefreshPanel merely attaches the adapter again.
    if (Alive(self))
        self->initialized = true;
}

extern "C" void Skarrow_TournamentPanel_SetupListArea(TV::Panel* self, const QorvMethod*)
{
    Skarrow_UIRect_t* area = NullCheck(self)->listArea;
    if (!Alive(area))
        return;
    // Adding 0.5 and taking the floor rounds to a whole pixel: -39 + 0.5 = -38.5, whose floor is
    // -39. The top edge thus lies at relative position 0 with an offset of -39.
    if (area->topAnchor != nullptr)
        Skarrow_UIRect_AnchorPoint_Set_Single_Single(area->topAnchor, 0.0f, std::floor(-39.0f + 0.5f), nullptr);
    Skarrow_UIRect_ResetAnchors(area, nullptr);
    if (Alive(area))
        Skarrow_UIRect_UpdateAnchors(area, nullptr);
}

extern "C" void Skarrow_TournamentPanel_AttachAdapter(TV::Panel* self, const QorvMethod*)
{
    // Used by Init and again by each later refresh, so the table view is told about the adapter
    // anew every time the panel is enabled.
    TV::AttachAndScroll(NullCheck(self), &Skarrow_TournamentPanel_ScrollToPlayer);
}

// Counterpart of the screen's ApplyMode, with the same signature so that StartView can take
// either. It sets the mode and nothing else; no object is switched and no anchor moved.
extern "C" void Skarrow_TournamentPanel_SelectMode(TV::Panel* self, const QorvMethod*)
{
    if (TV::Current() == nullptr)
        NullCheck(self)->Mode = 2;
    else
        NullCheck(self)->Mode = Skarrow_TournamentResults_HasUnclaimedResult(nullptr) ? 1 : 0;
}

extern "C" void Skarrow_TournamentPanel_Start(TV::Panel* self, const QorvMethod*)
{
    TV::StartView(NullCheck(self), &Skarrow_TournamentPanel_SelectMode, &Skarrow_TournamentPanel_OnTournamentUpdated);
}

// The part of OnEnable that OnApplicationResumed repeats.
namespace SkarrowTournamentViews
{
void RefreshPanel(Panel* self)
{
    self->Collapsed = true;
    if (!SkipRefresh())
        ShowLoading(self->loadingIndicator, true);
    // Has to precede Init, whose first act is to build the entries from Mode.
    Skarrow_TournamentPanel_SelectMode(self, nullptr);
    if (!SkipRefresh())
        Skarrow_TournamentScreen_RequestUpdate(nullptr);
    // The request may run script code, so the panel is tested before its list is touched.
    if (!Alive(self))
        return;
    // Later refreshes keep the existing entries and only attach and scroll. OnTournamentUpdated
    // rebuilds the entries when the answer arrives.
    if (self->initialized)
        Skarrow_TournamentPanel_AttachAdapter(self, nullptr);
    else
        Skarrow_TournamentPanel_Init(self, nullptr);
}
} // namespace SkarrowTournamentViews

extern "C" void Skarrow_TournamentPanel_OnEnable(TV::Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanel_OnEnable);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    TV::MakeHandlers(NullCheck(self), QORV_METHOD("Skarrow.TournamentPanel::OnTournamentUpdated"),
                     QORV_METHOD("Skarrow.TournamentPanel::OnParticipantUpdated"),
                     QORV_METHOD("Skarrow.TournamentPanel::OnApplicationResumed"));
    // As on the screen, the subscription precedes the request inside RefreshPanel, so that an
    // early answer is not lost.
    TV::Subscribe(self);
    TV::RefreshPanel(self);
    // Started whatever the value of SkipRefresh, because the delay's first step is what resets it.
    if (Alive(self))
        TV::StartDelay(self, Skarrow_TournamentPanel_ScrollDelay(self, TV::kDelaySeconds, nullptr));
}

extern "C" void Skarrow_TournamentPanel_OnApplicationResumed(TV::Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanel_OnApplicationResumed);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // The handlers are still registered from OnEnable, so only the refresh is repeated.
    TV::RefreshPanel(NullCheck(self));
}

extern "C" void Skarrow_TournamentPanel_OnDisable(TV::Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanel_OnDisable);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    TV::StopView(NullCheck(self));
}

extern "C" void Skarrow_TournamentPanel_OnTournamentUpdated(TV::Panel* self, QorvObject*,
                                                            Skarrow_TournamentRequestEventArgs_t*,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanel_OnTournamentUpdated);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // Before Init there is no adapter to feed, and the update then amounts to FinishUpdate. The
    // panel has no header or list area to redo here, unlike the screen.
    if (NullCheck(self)->adapter != nullptr)
    {
        Skarrow_TournamentPanel_BuildEntries(self, nullptr);
        Skarrow_TournamentPanelAdapter_SetEntries(self->adapter, self->entries, nullptr);
        if (!Alive(self))
            return;
    }
    TV::FinishUpdate(self, &Skarrow_TournamentPanel_ScrollToPlayer, &Skarrow_TournamentPanel_ScrollDelay);
}

// Needed because Subscribe registers a participant handler for either kind of view. The panel
// leaves its entries unchanged on this event; OnTournamentUpdated rebuilds them as a whole.
extern "C" void Skarrow_TournamentPanel_OnParticipantUpdated(TV::Panel* self, QorvObject*,
                                                             Skarrow_TournamentParticipantEventArgs_t*,
                                                             const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_TournamentPanel_ScrollToPlayer(TV::Panel* self, const QorvMethod*)
{
    const int32_t flags = Skarrow_SocialStatus_GetLoginFlags(nullptr);
    // Login flags of 1 or 3 keep two entries above the player, other values one. For a player at
    // index 6 the target is 4 or 5. A missing player gives a negative target, and so can one at
    // the very top.
    int32_t target = Skarrow_TournamentPanel_FindPlayerIndex(NullCheck(self), nullptr) - (flags == 1 || flags == 3 ? 2 : 1);
    // Mode 1 overrides the player's position and goes to the top of the list. This must stand
    // before the test for negative values, so that it also works when the player has no entry.
    if (self->Mode == 1)
        target = 0;
    if (target < 0)
        return;
    TV::ScrollTo(self->listView, target);
}

extern "C" Skarrow_TournamentParticipantRow_t* Skarrow_TournamentPanel_FindVisiblePlayerRow(TV::Panel* self,
                                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanel_FindVisiblePlayerRow);
    // As on the screen, the adapter's items are searched, and a panel without an adapter has no
    // visible row.
    return NullCheck(self)->adapter != nullptr ? TV::VisiblePlayerRow(self->adapter->items, self->listView, QORV_CLASS("Skarrow.TournamentCellViews")) : nullptr;
}

extern "C" QorvObject* Skarrow_TournamentPanel_ScrollDelay(TV::Panel* self, float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanel_ScrollDelay);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    // The panel goes in the second place and the screen stays null, which sends MoveNext down its
    // panel branch.
    return TV::NewDelay(nullptr, NullCheck(self), seconds);
}

// Starts the delay without looking at SkipRefresh, so calling it also leads to that flag being
// cleared by the first step.
extern "C" void Skarrow_TournamentPanel_StartScrollDelay(TV::Panel* self, const QorvMethod*)
{
    TV::StartDelay(NullCheck(self), Skarrow_TournamentPanel_ScrollDelay(self, TV::kDelaySeconds, nullptr));
}

// --- TournamentScrollDelay ---------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_TournamentScrollDelay_get_Current(TV::Delay* self, const QorvMethod*)
{
    // Holds the wait object between the two steps and null after the second.
    return NullCheck(self)->current;
}

// The coroutine's two steps, chosen by the step field: 0 makes the wait and moves to 1, 1 plays
// the effect and moves to 2, and at 2 it is finished. The result tells the engine whether to call
// again.
extern "C" bool Skarrow_TournamentScrollDelay_MoveNext(TV::Delay* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentScrollDelay_MoveNext);
    SkarrowTournamentViews::g_Classes = SkarrowTournamentViews::Classes{
        QORV_CLASS("Skarrow.TournamentScreen"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentEntry>"),
        QORV_CLASS("Skarrow.TournamentScrollDelay"),
        QORV_CLASS("Skarrow.UIAnchor"),
        QORV_CLASS("Skarrow.UIButton"),
        QORV_CLASS("Skarrow.UIWidget"),
        QORV_CLASS("Skarrow.TournamentStatusBanner"),
        QORV_CLASS("Skarrow.TournamentInfoToggle"),
        QORV_CLASS("Skarrow.TournamentRequestHandler"),
        QORV_CLASS("Skarrow.TournamentParticipantHandler"),
        QORV_CLASS("System.Action"),
        QORV_CLASS("VexelEngine.WaitForSeconds")};
    NullCheck(self);
    if (self->step == 0)
    {
        self->step = 1;
        // Cleared at the start and not after the wait, so a refresh that comes during the delay is
        // no longer skipped.
        TV::SkipRefresh() = false;
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(TV::g_Classes.wait);
        VexelEngine_WaitForSeconds_ctor(wait, self->seconds, nullptr);
        self->current = reinterpret_cast<QorvObject*>(wait);
        return true;
    }
    // Reached with step 2, either after the effect has been played or after Dispose. Further calls
    // then do nothing, so the effect cannot play twice.
    if (self->step != 1)
        return false;
    // The step moves on before the row is looked up and its effect runs, so script code that calls
    // back in here finds the routine finished.
    self->step = 2;
    self->current = nullptr;
    Skarrow_TournamentParticipantRow_t* row = nullptr;
    // The view may have been destroyed during the wait, so it is tested anew. If neither view is
    // alive, row stays null and the routine ends quietly.
    if (Alive(self->screen))
    {
        // A player without an entry spares the search through the visible cells.
        if (Skarrow_TournamentScreen_FindPlayerIndex(self->screen, nullptr) >= 0)
            row = Skarrow_TournamentScreen_FindVisiblePlayerRow(self->screen, nullptr);
    }
    else if (Alive(self->panel))
    {
        if (Skarrow_TournamentPanel_FindPlayerIndex(self->panel, nullptr) >= 0)
            row = Skarrow_TournamentPanel_FindVisiblePlayerRow(self->panel, nullptr);
    }
    // No effect is played when the player's row is scrolled out of view; the delay does not wait
    // for it to appear.
    if (Alive(row))
        Skarrow_TournamentParticipantRow_PlayRewardEffect(row, nullptr);
    return false;
}

extern "C" void Skarrow_TournamentScrollDelay_Reset(TV::Delay*, const QorvMethod*)
{
    // The routine runs once and cannot be rewound. For another run ScrollDelay makes a new object.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_TournamentScrollDelay_Dispose(TV::Delay* self, const QorvMethod*)
{
    // Moves straight to the finished state. A delay disposed of during its wait therefore returns
    // false on the next MoveNext and plays no effect.
    NullCheck(self)->step = 2;
}
