// Skarrow.GoalListEntry, GoalListAdapter and GoalsScreen (GoalsScreen.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/CompletedGoalCell.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Goal.h"
#include "Skarrow/GoalBook.h"
#include "Skarrow/GoalCard.h"
#include "Skarrow/GoalListAdapter.h"
#include "Skarrow/GoalListEntry.h"
#include "Skarrow/GoalsScreen.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SectionHeader.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/Action.h"
#include "Skarrow/GoalsScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowGoalsScreen
{
using ScreenEntryList = System_Collections_Generic_List_1_Skarrow_GoalListEntry_t;
using ScreenEntryOps = qorv::corlib::ListOps<ScreenEntryList, Skarrow_GoalListEntry_t*>;
using ScreenGoalList = System_Collections_Generic_List_1_Skarrow_Goal_t;
using ScreenGoalOps = qorv::corlib::ListOps<ScreenGoalList, Skarrow_Goal_t*>;

// Presents goals as a table of rows under one header. Setup creates the adapter and the login
// flow, Show settles the anchored widget and calls RebuildList, and BuildEntries refills the entry
// list that the screen and its adapter share. The table then reads rows through the adapter, which
// picks a prefab by entry type and fills the cell. Hide and ConnectSocial remember the first row
// so that a later rebuild can scroll back to it. Setup has to run before Show, since without an
// adapter the entries are rebuilt but never handed to the table.
Skarrow_GoalListEntry_t* ScreenEntryAt(ScreenEntryList* entries, int32_t index)
{
    if (entries == nullptr || index < 0 || index >= ScreenEntryOps::Count(entries))
        return nullptr;
    return ScreenEntryOps::Get(entries, index);
}
} // namespace SkarrowGoalsScreen

using namespace SkarrowGoalsScreen;

// The type decides the row's look: 0 is the section header, 1 the full goal card and 2 the compact
// row. The header carries a null goal.
extern "C" void Skarrow_GoalListEntry_ctor(Skarrow_GoalListEntry_t* self, int32_t type, Skarrow_Goal_t* goal,
                                           const QorvMethod*)
{
    NullCheck(self)->type = type;
    self->goal = goal;
}

extern "C" void Skarrow_GoalListAdapter_ctor(Skarrow_GoalListAdapter_t* self, ScreenEntryList* entries,
                                             Skarrow_GoalsScreen_t* owner, const QorvMethod*)
{
    Skarrow_TableViewDataSource_ctor(reinterpret_cast<Skarrow_TableViewDataSource_t*>(NullCheck(self)), nullptr);
    // The list is shared, not copied, so entries added later by the screen are seen here without
    // another call.
    self->entries = entries;
    self->owner = owner;
}

extern "C" int32_t Skarrow_GoalListAdapter_GetCount(Skarrow_GoalListAdapter_t* self, const QorvMethod*)
{
    return NullCheck(self)->entries != nullptr ? ScreenEntryOps::Count(self->entries) : 0;
}

extern "C" int32_t Skarrow_GoalListAdapter_GetCellKind(Skarrow_GoalListAdapter_t* self, int32_t rowIndex,
                                                       const QorvMethod*)
{
    Skarrow_GoalListEntry_t* entry = ScreenEntryAt(NullCheck(self)->entries, rowIndex);
    // A row outside the list counts as type 1, and so does an unknown type on the next line, so
    // the result stays within 0 to 2.
    const int32_t type = entry != nullptr ? entry->type : 1;
    return type == 0 ? 0 : type == 2 ? 2 : 1;
}

// Builds a cell when none is passed in and otherwise refills the given one. A reused cell must
// come from a row of the same kind, because its prefab and component are not changed here.
extern "C" Skarrow_ListCell_t* Skarrow_GoalListAdapter_GetCell(Skarrow_GoalListAdapter_t* self, Skarrow_ListCell_t* cell,
                                                              int32_t rowIndex, bool measuring, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalListAdapter_GetCell);
    Skarrow_GoalListEntry_t* entry = ScreenEntryAt(NullCheck(self)->entries, rowIndex);
    // For a row outside the list the cell goes back untouched, which means null if none was given.
    if (entry == nullptr)
        return cell;
    const int32_t type = entry->type;
    if (cell == nullptr)
    {
        VexelEngine_GameObject_t* prefab = type == 0   ? self->headerPrefab
                                           : type == 2 ? self->completedGoalPrefab
                                           : type == 1 ? self->goalCardPrefab
                                                       : nullptr;
        // An unknown type ends here when a new cell is needed, so the last case of the class
        // choice below serves type 0 alone.
        if (prefab == nullptr)
            return nullptr;
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, prefab, nullptr);
        // The row's component: the goal card, the compact row or the section header.
        QorvClass* viewClass = type == 1   ? QORV_CLASS("Skarrow.GoalCard")
                               : type == 2 ? QORV_CLASS("Skarrow.CompletedGoalCell")
                                           : QORV_CLASS("Skarrow.SectionHeader");
        // The component is looked up once, when the cell is made, and kept in content; later fills
        // of the same cell read it from there.
        if (Alive(cell->instance))
            cell->content = reinterpret_cast<QorvObject*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                cell->instance, SkarrowUI::TypeOf(viewClass), nullptr));
    }
    // A measuring call gets the cell with its instance and component but without new contents, so
    // a reused cell still shows its former row.
    if (measuring)
        return cell;
    if (type == 1)
    {
        // The cast gives null when content is missing or of another class, and the row is then
        // returned without being filled.
        auto* card = qorv::codegen::IsInst<Skarrow_GoalCard_t>(cell->content, QORV_CLASS("Skarrow.GoalCard"));
        if (Alive(card))
            Skarrow_GoalCard_Init(card, entry->goal, reinterpret_cast<Skarrow_UIScreen_t*>(self->owner), nullptr);
    }
    else if (type == 2)
    {
        auto* compact = qorv::codegen::IsInst<Skarrow_CompletedGoalCell_t>(cell->content,
                                                                          QORV_CLASS("Skarrow.CompletedGoalCell"));
        if (Alive(compact))
            Skarrow_CompletedGoalCell_Init(compact, entry->goal, nullptr);
    }
    else
    {
        auto* header = qorv::codegen::IsInst<Skarrow_SectionHeader_t>(cell->content, QORV_CLASS("Skarrow.SectionHeader"));
        if (Alive(header))
            Skarrow_SectionHeader_Show(header, Skarrow_Strings_Get(1007, nullptr),
                                       ColorRGBAf(0.0f, 74.0f / 255.0f, 128.0f / 255.0f, 1.0f), -150.0f, nullptr);
    }
    return cell;
}

extern "C" void Skarrow_GoalsScreen_ctor(Skarrow_GoalsScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalsScreen_ctor);
    // This one list serves the screen for good: Setup passes it to the adapter, and BuildEntries
    // clears it instead of making a new one. Replacing it would leave the adapter reading the old
    // rows.
    NullCheck(self)->entries = ScreenEntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.GoalListEntry>"));
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_GoalsScreen_Setup(Skarrow_GoalsScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalsScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    auto* adapter = qorv::codegen::New<Skarrow_GoalListAdapter_t>(QORV_CLASS("Skarrow.GoalListAdapter"));
    Skarrow_GoalListAdapter_ctor(adapter, self->entries, self, nullptr);
    // The adapter gets its own references to the prefabs. They are copied here once, so a prefab
    // changed on the screen afterwards does not reach it.
    adapter->completedGoalPrefab = self->completedGoalPrefab;
    adapter->goalCardPrefab = self->goalCardPrefab;
    adapter->headerPrefab = self->headerPrefab;
    self->adapter = adapter;
    // The action is bound to this screen and handed to the login flow, which gives the flow a way
    // to have the rows built anew.
    auto* rebuild = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                     QORV_METHOD("Skarrow.GoalsScreen::RebuildList"));
    auto* flow = qorv::codegen::New<Skarrow_SocialLoginFlow_t>(QORV_CLASS("Skarrow.SocialLoginFlow"));
    Skarrow_SocialLoginFlow_ctor(flow, nullptr, nullptr, rebuild, nullptr);
    self->loginFlow = flow;
}

// Refills the shared list from the goal book and returns the claimable flag that the book reports
// through its out argument. It touches no widget; RebuildList passes the result on to the table.
extern "C" bool Skarrow_GoalsScreen_BuildEntries(Skarrow_GoalsScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalsScreen_BuildEntries);
    ScreenEntryList* entries = NullCheck(self)->entries;
    ScreenEntryOps::Clear(entries);
    bool claimable = false;
    ScreenGoalList* goals = Skarrow_GoalBook_GetListedGoals(&claimable, nullptr);
    auto add = [&](int32_t type, Skarrow_Goal_t* goal)
    {
        auto* entry = qorv::codegen::New<Skarrow_GoalListEntry_t>(QORV_CLASS("Skarrow.GoalListEntry"));
        Skarrow_GoalListEntry_ctor(entry, type, goal, nullptr);
        ScreenEntryOps::Add(entries, entry);
    };
    // The header always comes first, so goal i stands in row i + 1, and an empty goal list still
    // gives one row.
    add(0, nullptr);
    for (int32_t i = 0; i < ScreenGoalOps::Count(goals); ++i)
    {
        Skarrow_Goal_t* goal = ScreenGoalOps::Get(goals, i);
        // The condition covers both tests: phase 3 with claimed unset gives the compact row,
        // everything else the full card. A phase 3 goal with claimed set thus keeps its full card
        // until Hide clears the flag and the list is built again.
        add(goal->phase == 3 && !goal->claimed ? 2 : 1, goal);
    }
    return claimable;
}

// Gives the index of the table's first cell, or 0 when the table is gone or has no cell, so the
// saved position falls back to the top.
extern "C" int32_t Skarrow_GoalsScreen_FirstRowIndex(Skarrow_GoalsScreen_t* self, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->listView))
        return 0;
    Skarrow_ListCell_t* first = Skarrow_TableView_GetFirstCell(self->listView, nullptr);
    return first != nullptr ? first->index : 0;
}

extern "C" void Skarrow_GoalsScreen_RebuildList(Skarrow_GoalsScreen_t* self, const QorvMethod*)
{
    // The right side is evaluated first, so the null check runs before the flag is written to the
    // screen.
    self->hasClaimableGoals = Skarrow_GoalsScreen_BuildEntries(NullCheck(self), nullptr);
    if (!Alive(self->listView) || self->adapter == nullptr)
        return;
    // The same adapter is set again after every refill, because its list was changed in place and
    // the table has to take up the new rows.
    Skarrow_TableView_SetDataSource(self->listView, reinterpret_cast<Skarrow_TableViewDataSource_t*>(self->adapter),
                                    nullptr);
    // The saved row is restored only when nothing can be claimed. With a claimable goal the
    // position stays as SetDataSource left it.
    if (Alive(self) && Alive(self->listView) && !self->hasClaimableGoals)
        Skarrow_TableView_ScrollToIndex(self->listView, self->savedScrollIndex, 0, 0.0f, nullptr);
}

extern "C" void Skarrow_GoalsScreen_Show(Skarrow_GoalsScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The anchored widget follows its targets as they are now: its anchors found again, each
    // target rectangle brought up to date, then its own anchors.
    if (auto* rect = reinterpret_cast<Skarrow_UIRect_t*>(self->anchoredWidget); Alive(rect))
    {
        Skarrow_UIRect_ResetAnchors(rect, nullptr);
        // The anchor pointers are gathered after the reset, so the loop works on the current ones.
        // The widget is tested again on each turn, as updating a target comes between.
        Skarrow_UIRect_AnchorPoint_t* anchors[4] = {rect->leftAnchor, rect->rightAnchor, rect->bottomAnchor,
                                                    rect->topAnchor};
        for (Skarrow_UIRect_AnchorPoint_t* anchor : anchors)
            if (anchor != nullptr && Alive(anchor->rect) && Alive(rect))
                Skarrow_UIRect_UpdateImmediately(anchor->rect, nullptr);
        if (Alive(rect))
            Skarrow_UIRect_UpdateAnchors(rect, nullptr);
    }
    // The rows are built last, once the widget has settled in its place.
    if (Alive(self))
        Skarrow_GoalsScreen_RebuildList(self, nullptr);
}

extern "C" void Skarrow_GoalsScreen_Hide(Skarrow_GoalsScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The position is saved before the popup test, so it is kept even when the method returns
    // early.
    self->savedScrollIndex = Skarrow_GoalsScreen_FirstRowIndex(self, nullptr);
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    // While a popup is open the claimed flags stay, and goals that have them keep their full cards
    // when the list is built again.
    if (Alive(controller) && Skarrow_ScreenController_get_HasPopups(controller, nullptr))
        return;
    ScreenGoalList* goals = Skarrow_GoalBook_get_Goals(nullptr);
    for (int32_t i = 0; i < ScreenGoalOps::Count(goals); ++i)
        if (Skarrow_Goal_t* goal = ScreenGoalOps::Get(goals, i); goal != nullptr)
            goal->claimed = false;
}

extern "C" void Skarrow_GoalsScreen_ConnectSocial(Skarrow_GoalsScreen_t* self, const QorvMethod*)
{
    if (NullCheck(self)->loginFlow != nullptr)
        Skarrow_SocialLoginFlow_ConnectSocial(self->loginFlow, nullptr);
    // Saved for the next rebuild, such as one the login flow asks for through its action, so that
    // the list can return to this row.
    if (Alive(self))
        self->savedScrollIndex = Skarrow_GoalsScreen_FirstRowIndex(self, nullptr);
}

// Before Setup there is no flow yet, and the answer is then false.
extern "C" bool Skarrow_GoalsScreen_get_socialLoginPending(Skarrow_GoalsScreen_t* self, const QorvMethod*)
{
    return NullCheck(self)->loginFlow != nullptr && Skarrow_SocialLoginFlow_get_IsPending(self->loginFlow, nullptr);
}
