// Skarrow.TournamentCellViews, TournamentEntryHolder, TournamentListAdapter and
// TournamentPanelAdapter (TournamentViews.decl). Main thread only.
//
// Binding a row refreshes its view, which reaches no script code of the list; instantiating a
// prefab runs its components' Awake: the made cell's object is checked alive before its
// components are read.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/SizedWidgetHolder.h"
#include "Skarrow/SocialButtonView.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/TournamentCellViews.h"
#include "Skarrow/TournamentEntry.h"
#include "Skarrow/TournamentEntryHolder.h"
#include "Skarrow/TournamentInfoToggle.h"
#include "Skarrow/TournamentListAdapter.h"
#include "Skarrow/TournamentPanel.h"
#include "Skarrow/TournamentPanelAdapter.h"
#include "Skarrow/TournamentParticipantRow.h"
#include "Skarrow/TournamentStatusBanner.h"
#include "Skarrow/TournamentTierFiller.h"
#include "Skarrow/TournamentTierHeader.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/Action.h"
#include "Skarrow/TournamentAdapters.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowTournamentAdapters
{
using Entry = Skarrow_TournamentEntry_t;
using Entries = System_Collections_Generic_List_1_Skarrow_TournamentEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Entry*>;
using Views = Skarrow_TournamentCellViews_t;
using Cell = Skarrow_ListCell_t;

constexpr int32_t kBonusWidth = 284;
constexpr int32_t kBonusHeight = 50;

// The classes and methods the bodies use, read by the declared methods before they run.
struct Classes
{
    // Both GetCell methods fill this struct by position. The eleven class members share one type,
    // so a member moved here but not in both initialiser lists would still compile and would look
    // up the wrong component.
    QorvClass* views;
    QorvClass* holder;
    QorvClass* cell;
    QorvClass* action;
    QorvClass* header;
    QorvClass* filler;
    QorvClass* socialButton;
    QorvClass* bonusBadge;
    QorvClass* row;
    QorvClass* banner;
    QorvClass* info;
    const QorvMethod* clear;
    const QorvMethod* refresh;
};
// Empty until a GetCell has run. MakeCell, NewAction, BindRow and ViewsOf read it, so they must be
// reached through GetCell, which assigns it before its first helper call. Both adapters store the
// same names, so it does not matter which one ran last.
Classes g_Classes{};

// Bounds-checked read behind GetItem, GetCellKind and GetCell of both adapters. A missing list, a
// negative position and a position at or past the count give null: with 3 entries, 0 to 2 are read
// and 3 gives null.
Entry* ItemAt(Entries* items, int32_t position)
{
    if (items == nullptr || position < 0 || position >= EntryOps::Count(items))
        return nullptr;
    return EntryOps::Get(items, position);
}

int32_t CountOf(Entries* items)
{
    return items != nullptr ? EntryOps::Count(items) : 0;
}

// The cast is unchecked, so klass must be the class of C, as the calls in MakeCell pair them. The
// binders test the stored result with Alive before using it, so a null result only skips that part
// of the binding.
template <class C> C* Component(VexelEngine_GameObject_t* go, QorvClass* klass)
{
    return reinterpret_cast<C*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(klass), nullptr));
}

template <class C> C* InChildren(VexelEngine_GameObject_t* go, QorvClass* klass)
{
    return reinterpret_cast<C*>(
        VexelEngine_GameObject_GetComponentInChildren_System_Type(go, SkarrowUI::TypeOf(klass), nullptr));
}

// The method reaches the constructor as a plain integer, so nothing here checks it against the
// target: clear belongs with a TournamentEntryHolder and refresh with a TournamentParticipantRow.
System_Action_t* NewAction(QorvObject* target, const QorvMethod* method)
{
    auto* action = qorv::codegen::New<System_Action_t>(g_Classes.action);
    System_Action_ctor(action, target, reinterpret_cast<intptr_t>(method), nullptr);
    return action;
}

// A new cell of the prefab with its views; its components by kind (a participant row is also the
// entry's RowView, unless the list only measures with it).
Cell* MakeCell(VexelEngine_GameObject_t* prefab, Entry* entry, bool participantRow, bool panel, bool measuring)
{
    auto* views = qorv::codegen::New<Views>(g_Classes.views);
    Skarrow_TournamentCellViews_ctor(views, nullptr);
    auto* cell = qorv::codegen::New<Cell>(g_Classes.cell);
    Skarrow_ListCell_ctor(cell, prefab, nullptr);
    // The views are attached before the instance is checked, so that ViewsOf finds them even on a
    // cell whose object is gone; the binders then meet empty members and do nothing.
    cell->content = reinterpret_cast<QorvObject*>(views);
    VexelEngine_GameObject_t* go = cell->instance;
    // A null entry has no kind to look up components by. Its cell, made from the row prefab, is
    // returned with empty views.
    if (!Alive(go) || entry == nullptr)
        return cell;
    switch (entry->Kind)
    {
    case 0:
        views->header = Component<Skarrow_TournamentTierHeader_t>(go, g_Classes.header);
        return cell;
    case 1:
    case 5:
        return cell;
    case 3:
        views->filler = Component<Skarrow_TournamentTierFiller_t>(go, g_Classes.filler);
        return cell;
    case 7:
        views->socialButton = Component<Skarrow_SocialButtonView_t>(go, g_Classes.socialButton);
        views->bonusBadge = Component<Skarrow_SizedWidgetHolder_t>(go, g_Classes.bonusBadge);
        return cell;
    default:
        break;
    }
    // With panel false, kinds 4, 6 and above 7 skip these three tests and come down to the
    // participant row below, which matches the row prefab the list adapter gives them.
    if (panel && entry->Kind == 4)
    {
        views->banner = InChildren<Skarrow_TournamentStatusBanner_t>(go, g_Classes.banner);
        return cell;
    }
    if (panel && entry->Kind == 6)
    {
        views->info = InChildren<Skarrow_TournamentInfoToggle_t>(go, g_Classes.info);
        return cell;
    }
    if (panel && entry->Kind > 7)
    {
        views->filler = Component<Skarrow_TournamentTierFiller_t>(go, g_Classes.filler);
        return cell;
    }
    if (!participantRow)
        return cell;
    views->row = Component<Skarrow_TournamentParticipantRow_t>(go, g_Classes.row);
    // Set at creation and again by BindRow, which also covers a cell that is reused for another
    // entry.
    if (!measuring)
        entry->RowView = views->row;
    return cell;
}

// A measuring bind leaves the entry's row view and refresh action to the cell that shows it: the
// list measures rows with cells that are not shown.
void BindRow(Views* views, Entry* entry, bool setRefresh, bool measuring)
{
    // Empty for a cell made without a row, and dead once the cell's object is destroyed; both end
    // the bind before the entry is touched.
    Skarrow_TournamentParticipantRow_t* row = views->row;
    if (!Alive(row))
        return;
    if (!measuring)
        entry->RowView = row;
    Skarrow_TournamentParticipantRow_SetData(row, entry->Participant, entry->Shaded, entry->Tier, entry->IsPlayer,
                                             nullptr);
    // SetData runs the row's own code, so the row is tested again before the entry gets an action
    // that targets it. A new action is made each time, replacing an old one that may target
    // another row.
    if (setRefresh && Alive(row))
        entry->RefreshAction = NewAction(reinterpret_cast<QorvObject*>(row), g_Classes.refresh);
}

void BindSocial(Cell* cell, Views* views, Entry* entry, bool panel)
{
    if (Alive(views->socialButton))
    {
        // The instance is asked for only when a host exists. Without one both sign-in states count
        // as false, and the button is still configured.
        Skarrow_SocialManager_t* social =
            Skarrow_SocialManager_get_HostExists(nullptr) ? Skarrow_SocialManager_get_Instance(nullptr) : nullptr;
        const bool open = social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
        const bool second = social != nullptr && Skarrow_SocialManager_get_IsGameCenterSignedIn(social, nullptr);
        // Three of the arguments vary: the two sign-in states and panel, which is true only from
        // the panel adapter. The others are fixed, so changing one here affects both adapters.
        Skarrow_SocialButtonView_Configure(views->socialButton, open, true, false, second, true, false, panel, nullptr);
    }
    // The badge is sized even when the button is gone. With ShowBonus it becomes 284 by 50,
    // without it 0 by 0, which undoes the size left by an earlier entry in a reused cell.
    if (Alive(views->bonusBadge))
        Skarrow_SizedWidgetHolder_SetSize(views->bonusBadge, entry->ShowBonus ? kBonusWidth : 0,
                                          entry->ShowBonus ? kBonusHeight : 0, nullptr);
    Skarrow_ListCell_set_UserFlag(cell, false, nullptr);
}

// Null when the content is missing or is some other object, for example in a cell that MakeCell
// did not build. GetCell then hands the cell back unbound.
Views* ViewsOf(Cell* cell)
{
    return qorv::codegen::IsInst<Views>(cell->content, g_Classes.views);
}

void BindHeader(Views* views, Entry* entry)
{
    // The component may be missing on the prefab or destroyed since the cell was made, so it is
    // tested at each bind and not just once in MakeCell.
    if (Alive(views->header))
        Skarrow_TournamentTierHeader_Bind(views->header, entry->Tier, entry->Value, nullptr);
}

void BindFiller(Views* views, Entry* entry)
{
    if (Alive(views->filler))
        Skarrow_TournamentTierFiller_SetTier(views->filler, entry->Tier, nullptr);
}

// The entries and prefabs both adapters have.
template <class A>
void SetListParts(A* self, Entries* entries, VexelEngine_GameObject_t* rowPrefab, VexelEngine_GameObject_t* headerPrefab,
                  VexelEngine_GameObject_t* separatorPrefab, VexelEngine_GameObject_t* fillerPrefab,
                  VexelEngine_GameObject_t* socialPrefab)
{
    // The list is kept by pointer, not copied, so entries added to it later show up in the next
    // GetCount or GetItem. No change is notified here, unlike in ReplaceItems.
    qorv::codegen::NullCheck(self)->items = entries;
    self->rowPrefab = rowPrefab;
    self->headerPrefab = headerPrefab;
    self->separatorPrefab = separatorPrefab;
    self->fillerPrefab = fillerPrefab;
    self->socialPrefab = socialPrefab;
}

template <class A> void ReplaceItems(A* self, Entries* list)
{
    // The new list is stored first, so a listener that asks for the count or a cell during the
    // notification gets the new entries. A null list is accepted and leaves the adapter empty.
    qorv::codegen::NullCheck(self)->items = list;
    Skarrow_TableViewDataSource_NotifyChanged(reinterpret_cast<Skarrow_TableViewDataSource_t*>(self), 0, nullptr);
}
} // namespace SkarrowTournamentAdapters

namespace TA = SkarrowTournamentAdapters;

// --- TournamentCellViews, TournamentEntryHolder -----------------------------------------------------

extern "C" void Skarrow_TournamentCellViews_ctor(TA::Views* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_TournamentEntryHolder_ctor(Skarrow_TournamentEntryHolder_t* self, TA::Entry* entry,
                                                   const QorvMethod*)
{
    NullCheck(self)->entry = entry;
}

// Target of the action stored in a cell's recycled member. Dropping RefreshAction lets go of the
// row which that action targets; RowView is left as it is. A null entry is accepted, since the
// list adapter makes a holder for a missing entry as well.
extern "C" void Skarrow_TournamentEntryHolder_Clear(Skarrow_TournamentEntryHolder_t* self, const QorvMethod*)
{
    if (NullCheck(self)->entry != nullptr)
        self->entry->RefreshAction = nullptr;
}

// --- TournamentListAdapter ---------------------------------------------------------------------------

extern "C" void Skarrow_TournamentListAdapter_ctor(Skarrow_TournamentListAdapter_t* self, TA::Entries* entries,
                                                   VexelEngine_GameObject_t* rowPrefab,
                                                   VexelEngine_GameObject_t* headerPrefab,
                                                   VexelEngine_GameObject_t* separatorPrefab,
                                                   VexelEngine_GameObject_t* fillerPrefab,
                                                   VexelEngine_GameObject_t* socialPrefab, const QorvMethod*)
{
    TA::SetListParts(self, entries, rowPrefab, headerPrefab, separatorPrefab, fillerPrefab, socialPrefab);
}

extern "C" TA::Entry* Skarrow_TournamentListAdapter_GetItem(Skarrow_TournamentListAdapter_t* self, int32_t position,
                                                            const QorvMethod*)
{
    return TA::ItemAt(NullCheck(self)->items, position);
}

extern "C" void Skarrow_TournamentListAdapter_SetEntries(Skarrow_TournamentListAdapter_t* self, TA::Entries* list,
                                                         const QorvMethod*)
{
    TA::ReplaceItems(self, list);
}

extern "C" int32_t Skarrow_TournamentListAdapter_GetCount(Skarrow_TournamentListAdapter_t* self, const QorvMethod*)
{
    return TA::CountOf(NullCheck(self)->items);
}

// Numbers a cell by the prefab GetCell picks for it: Kind 3 gives 3 with the filler prefab, Kind 7
// gives 4 with the social prefab. Kinds 2, 4, 5, 6, unknown ones and a missing entry share 0 and
// the row prefab. Change this switch and the choice in GetCell together, so that one number never
// stands for two prefabs. The numbers are not the panel adapter's, where 4 is the banner.
extern "C" int32_t Skarrow_TournamentListAdapter_GetCellKind(Skarrow_TournamentListAdapter_t* self, int32_t rowIndex,
                                                             const QorvMethod*)
{
    TA::Entry* entry = TA::ItemAt(NullCheck(self)->items, rowIndex);
    switch (entry != nullptr ? entry->Kind : 2)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 3:
        return 3;
    case 7:
        return 4;
    default:
        return 0;
    }
}

// Makes a cell if none is passed, then binds the entry at rowIndex to it. A passed cell must have
// been made for the same cell kind: its components are not looked up again, so one from another
// prefab would leave the binder nothing to fill. The cell is returned even when there is no entry
// to bind.
extern "C" TA::Cell* Skarrow_TournamentListAdapter_GetCell(Skarrow_TournamentListAdapter_t* self, TA::Cell* cell,
                                                           int32_t rowIndex, bool measuring, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentListAdapter_GetCell);
    TA::g_Classes = TA::Classes{QORV_CLASS("Skarrow.TournamentCellViews"),
                                QORV_CLASS("Skarrow.TournamentEntryHolder"),
                                QORV_CLASS("Skarrow.ListCell"),
                                QORV_CLASS("System.Action"),
                                QORV_CLASS("Skarrow.TournamentTierHeader"),
                                QORV_CLASS("Skarrow.TournamentTierFiller"),
                                QORV_CLASS("Skarrow.SocialButtonView"),
                                QORV_CLASS("Skarrow.SizedWidgetHolder"),
                                QORV_CLASS("Skarrow.TournamentParticipantRow"),
                                QORV_CLASS("Skarrow.TournamentStatusBanner"),
                                QORV_CLASS("Skarrow.TournamentInfoToggle"),
                                QORV_METHOD("Skarrow.TournamentEntryHolder::Clear"),
                                QORV_METHOD("Skarrow.TournamentParticipantRow::Refresh")};
    TA::Entry* entry = TA::ItemAt(NullCheck(self)->items, rowIndex);
    const int32_t kind = entry != nullptr ? entry->Kind : 2;
    // True for the kinds that get the row prefab: 2, 4, 5, 6 and numbers outside 0 to 7. It must
    // stay the exact complement of the kinds named in the prefab choice below.
    const bool participantRow = kind != 0 && kind != 1 && kind != 3 && kind != 7;
    if (cell == nullptr)
    {
        VexelEngine_GameObject_t* prefab = kind == 0   ? self->headerPrefab
                                           : kind == 1 ? self->separatorPrefab
                                           : kind == 3 ? self->fillerPrefab
                                           : kind == 7 ? self->socialPrefab
                                                       : self->rowPrefab;
        cell = TA::MakeCell(prefab, entry, participantRow, false, measuring);
        if (participantRow)
        {
            auto* holder = qorv::codegen::New<Skarrow_TournamentEntryHolder_t>(TA::g_Classes.holder);
            Skarrow_TournamentEntryHolder_ctor(holder, entry, nullptr);
            cell->recycled = TA::NewAction(reinterpret_cast<QorvObject*>(holder), TA::g_Classes.clear);
        }
    }
    TA::Views* views = TA::ViewsOf(cell);
    if (entry == nullptr || views == nullptr)
        return cell;
    switch (kind)
    {
    case 0:
        TA::BindHeader(views, entry);
        break;
    case 1:
        break;
    case 3:
        TA::BindFiller(views, entry);
        break;
    case 7:
        TA::BindSocial(cell, views, entry, false);
        break;
    default:
        // The row gets its data in a measuring call too, or the list would size an unfilled row.
        TA::BindRow(views, entry, !measuring, measuring);
        break;
    }
    return cell;
}

// --- TournamentPanelAdapter --------------------------------------------------------------------------

extern "C" void Skarrow_TournamentPanelAdapter_ctor(
    Skarrow_TournamentPanelAdapter_t* self, TA::Entries* entries, Skarrow_TournamentPanel_t* owner,
    VexelEngine_GameObject_t* rowPrefab, VexelEngine_GameObject_t* headerPrefab,
    VexelEngine_GameObject_t* separatorPrefab, VexelEngine_GameObject_t* fillerPrefab,
    VexelEngine_GameObject_t* socialPrefab, VexelEngine_GameObject_t* bannerPrefab,
    VexelEngine_GameObject_t* pendingPrefab, VexelEngine_GameObject_t* infoPrefab, const QorvMethod*)
{
    TA::SetListParts(self, entries, rowPrefab, headerPrefab, separatorPrefab, fillerPrefab, socialPrefab);
    self->owner = owner;
    self->bannerPrefab = bannerPrefab;
    self->pendingPrefab = pendingPrefab;
    self->infoPrefab = infoPrefab;
}

extern "C" TA::Entry* Skarrow_TournamentPanelAdapter_GetItem(Skarrow_TournamentPanelAdapter_t* self, int32_t position,
                                                             const QorvMethod*)
{
    return TA::ItemAt(NullCheck(self)->items, position);
}

extern "C" void Skarrow_TournamentPanelAdapter_SetEntries(Skarrow_TournamentPanelAdapter_t* self, TA::Entries* list,
                                                          const QorvMethod*)
{
    TA::ReplaceItems(self, list);
}

extern "C" int32_t Skarrow_TournamentPanelAdapter_GetCount(Skarrow_TournamentPanelAdapter_t* self, const QorvMethod*)
{
    return TA::CountOf(NullCheck(self)->items);
}

// Keeps one number for each prefab, as the list adapter does, but with other numbers: banner,
// pending, info and social cells use the Kind itself, and a row is 0. The fallback is the filler
// and not the row, so Kind 9 gives 3 here and 0 in the list adapter.
extern "C" int32_t Skarrow_TournamentPanelAdapter_GetCellKind(Skarrow_TournamentPanelAdapter_t* self,
                                                              int32_t rowIndex, const QorvMethod*)
{
    TA::Entry* entry = TA::ItemAt(NullCheck(self)->items, rowIndex);
    const int32_t kind = entry != nullptr ? entry->Kind : 2;
    switch (kind)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 0;
    case 4:
    case 5:
    case 6:
    case 7:
        return kind;
    default:
        return 3;
    }
}

// Follows the list adapter's GetCell, with three more prefabs and the filler as fallback. Only
// Kind 2 or a missing entry counts as a participant row here, and no recycled action is attached.
extern "C" TA::Cell* Skarrow_TournamentPanelAdapter_GetCell(Skarrow_TournamentPanelAdapter_t* self, TA::Cell* cell,
                                                            int32_t rowIndex, bool measuring, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentPanelAdapter_GetCell);
    TA::g_Classes = TA::Classes{QORV_CLASS("Skarrow.TournamentCellViews"),
                                QORV_CLASS("Skarrow.TournamentEntryHolder"),
                                QORV_CLASS("Skarrow.ListCell"),
                                QORV_CLASS("System.Action"),
                                QORV_CLASS("Skarrow.TournamentTierHeader"),
                                QORV_CLASS("Skarrow.TournamentTierFiller"),
                                QORV_CLASS("Skarrow.SocialButtonView"),
                                QORV_CLASS("Skarrow.SizedWidgetHolder"),
                                QORV_CLASS("Skarrow.TournamentParticipantRow"),
                                QORV_CLASS("Skarrow.TournamentStatusBanner"),
                                QORV_CLASS("Skarrow.TournamentInfoToggle"),
                                QORV_METHOD("Skarrow.TournamentEntryHolder::Clear"),
                                QORV_METHOD("Skarrow.TournamentParticipantRow::Refresh")};
    TA::Entry* entry = TA::ItemAt(NullCheck(self)->items, rowIndex);
    const int32_t kind = entry != nullptr ? entry->Kind : 2;
    if (cell == nullptr)
    {
        VexelEngine_GameObject_t* prefab = kind == 0   ? self->headerPrefab
                                           : kind == 1 ? self->separatorPrefab
                                           : kind == 2 ? self->rowPrefab
                                           : kind == 4 ? self->bannerPrefab
                                           : kind == 5 ? self->pendingPrefab
                                           : kind == 6 ? self->infoPrefab
                                           : kind == 7 ? self->socialPrefab
                                                       : self->fillerPrefab;
        cell = TA::MakeCell(prefab, entry, kind == 2, true, measuring);
    }
    TA::Views* views = TA::ViewsOf(cell);
    if (entry == nullptr || views == nullptr)
        return cell;
    switch (kind)
    {
    case 0:
        TA::BindHeader(views, entry);
        break;
    case 2:
        TA::BindRow(views, entry, true, measuring);
        break;
    case 3:
        TA::BindFiller(views, entry);
        break;
    case 4:
        if (Alive(views->banner))
            Skarrow_TournamentStatusBanner_Refresh(views->banner, nullptr);
        break;
    case 6:
        // The owner's Collapsed state is read here and the owner may be destroyed before the
        // adapter is let go, so it is tested as well as the toggle. The toggle also receives the
        // owner itself.
        if (Alive(views->info) && Alive(self->owner))
            Skarrow_TournamentInfoToggle_Setup(views->info, self->owner->Collapsed, nullptr, self->owner, nullptr);
        break;
    case 7:
        TA::BindSocial(cell, views, entry, true);
        break;
    default:
        break;
    }
    return cell;
}
