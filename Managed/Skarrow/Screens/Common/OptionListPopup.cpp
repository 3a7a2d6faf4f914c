// Skarrow.OptionListPopup, OptionListItem, OptionRowView, OptionRowBinding and
// OptionListDataSource (OptionListPopup.decl).
#include <algorithm>
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/OptionListDataSource.h"
#include "Skarrow/OptionListItem.h"
#include "Skarrow/OptionListPopup.h"
#include "Skarrow/OptionRowBinding.h"
#include "Skarrow/OptionRowView.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/OptionListPopup.usages.h"

namespace SkarrowOptionListBodies
{
using qorv::codegen::NullCheck;
using SkarrowTools::Alive;
using Popup = Skarrow_OptionListPopup_t;
using Item = Skarrow_OptionListItem_t;
using ItemList = std::remove_pointer_t<decltype(Popup::rows)>;
using ItemListOps = qorv::corlib::ListOps<ItemList, Item*>;
using TextMap = std::remove_pointer_t<decltype(Popup::options)>;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using FlagMap = std::remove_pointer_t<decltype(Popup::selection)>;
using FlagMapOps = qorv::corlib::DictionaryOps<FlagMap, QorvString*, bool>;
using KeyList = System_Collections_Generic_List_1_String_t;
using KeyListOps = qorv::corlib::ListOps<KeyList, QorvString*>;

// The constants of OptionListItem, OptionListDataSource and OptionListPopup.
constexpr int32_t kOptionKind = 0;
// Item kinds and cell kinds are separate number ranges: a separator is item kind 1 but cell kind
// 2, and GetCellKind translates between them. Code that compares item->kind must use the item
// constants, not the cell ones.
constexpr int32_t kSeparatorKind = 1;
constexpr int32_t kOptionCellKind = 0;
constexpr int32_t kSeparatorCellKind = 2;
// Counted once per option in Refresh, although each option takes up two entries in the row list
// (the option and its separator).
constexpr int32_t kRowHeight = 34;
// Added once whatever the number of options, so an empty option map still gives a list height of
// 58.
constexpr int32_t kListBaseHeight = 58;
constexpr int32_t kListMaxHeight = 400;
// The frame is this much taller than the list, both below the height limit and at it, so the frame
// never exceeds 413.
constexpr int32_t kFrameExtraHeight = 13;

// Compares string contents, not object identity, so a key built separately by the caller still
// matches. A null list counts as empty and gives false.
bool Contains(KeyList* keys, QorvString* key)
{
    for (int32_t i = 0; keys != nullptr && i < keys->_size; ++i)
        if (qorv::codegen::StringView(qorv::codegen::ArrayElement<QorvString*>(keys->_items, i)) ==
            qorv::codegen::StringView(key))
            return true;
    return false;
}

void SetHeight(Skarrow_UIWidget_t* widget, int32_t height)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_height(widget, height, nullptr);
}
} // namespace SkarrowOptionListBodies

using namespace SkarrowOptionListBodies;

// Stores the arguments as given. RebuildOptionRows passes null text and a null key for separators,
// so readers of those fields have to look at kind first or accept null.
extern "C" void Skarrow_OptionListItem_ctor(Item* self, int32_t kind, QorvString* text, QorvString* key,
                                            const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->text = text;
    self->key = key;
}

// ---- OptionRowView

extern "C" void Skarrow_OptionRowView_SetText(Skarrow_OptionRowView_t* self, QorvString* text, const QorvMethod*)
{
    if (Alive(NullCheck(self)->label))
        Skarrow_UILabel_set_text(self->label, text, nullptr);
}

// The flag is stored before any object is switched, so ToggleSelected works from the current state
// even on a view that has neither marker object. The two markers are set to opposite states, and
// either may be absent.
extern "C" void Skarrow_OptionRowView_SetSelected(Skarrow_OptionRowView_t* self, bool selected, const QorvMethod*)
{
    NullCheck(self)->selected = selected;
    if (Alive(self->selectedObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->selectedObject, selected, nullptr);
    // The view is tested again because activating the first object may have ended its life;
    // without the test, the second field would be read from a dead view.
    if (Alive(self) && Alive(self->unselectedObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->unselectedObject, !selected, nullptr);
}

// Changes only what the row shows. The popup's selection dictionary is not touched, so the next
// GetCell for this row puts back the state stored there.
extern "C" void Skarrow_OptionRowView_ToggleSelected(Skarrow_OptionRowView_t* self, const QorvMethod*)
{
    Skarrow_OptionRowView_SetSelected(self, !NullCheck(self)->selected, nullptr);
}

// ---- OptionListDataSource

extern "C" void Skarrow_OptionListDataSource_ctor(Skarrow_OptionListDataSource_t* self, ItemList* rows,
                                                  VexelEngine_GameObject_t* optionPrefab,
                                                  VexelEngine_GameObject_t* separatorPrefab, Popup* popup,
                                                  const QorvMethod*)
{
    // The list is shared with the popup, not copied. RebuildOptionRows refills this same object,
    // which is how new rows become visible here without building a new source.
    NullCheck(self)->rows = rows;
    self->optionPrefab = optionPrefab;
    self->separatorPrefab = separatorPrefab;
    self->popup = popup;
}

// Counts separators as well as options: three options give 6 rows. A null list gives 0.
extern "C" int32_t Skarrow_OptionListDataSource_GetCount(Skarrow_OptionListDataSource_t* self, const QorvMethod*)
{
    return NullCheck(self)->rows != nullptr ? self->rows->_size : 0;
}

// Maps item kind 0 to cell kind 0 and item kind 1 to cell kind 2. Any other kind is also reported
// as an option cell; GetCell then logs it and leaves the cell's contents alone.
extern "C" int32_t Skarrow_OptionListDataSource_GetCellKind(Skarrow_OptionListDataSource_t* self, int32_t row,
                                                            const QorvMethod*)
{
    Item* item = ItemListOps::Get(NullCheck(self)->rows, row);
    return NullCheck(item)->kind == kSeparatorKind ? kSeparatorCellKind
                                                                         : kOptionCellKind;
}

// Works in two stages: a null cell is created and wired once, then an option row's text, key and
// selection are written into the cell on each non-measuring call. Everything that depends on the
// row belongs in the second stage, because a cell passed in skips the first.
extern "C" Skarrow_ListCell_t* Skarrow_OptionListDataSource_GetCell(Skarrow_OptionListDataSource_t* self,
                                                                    Skarrow_ListCell_t* cell, int32_t row,
                                                                    bool measuring, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListDataSource_GetCell);
    Item* item = ItemListOps::Get(NullCheck(self)->rows, row);
    NullCheck(item);
    const bool separator = item->kind == kSeparatorKind;
    if (cell == nullptr)
    {
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, separator ? self->separatorPrefab : self->optionPrefab, nullptr);
        auto* binding = qorv::codegen::New<Skarrow_OptionRowBinding_t>(QORV_CLASS("Skarrow.OptionRowBinding"));
        // Separators get a binding too, but its rowView is left unset. The null test further down
        // relies on this to leave such a cell alone if it is ever handed in for an option row.
        cell->content = reinterpret_cast<QorvObject*>(binding);
        if (!separator && Alive(cell->instance))
        {
            binding->rowView = SkarrowUI::ComponentOf<Skarrow_OptionRowView_t>(
                VexelEngine_GameObject_get_transform_Wrapper(cell->instance, nullptr), QORV_CLASS("Skarrow.OptionRowView"));
            Skarrow_UIEventListener_t* listener = Skarrow_UIEventListener_Get(cell->instance, nullptr);
            binding->listener = listener;
            if (Alive(listener))
            {
                // The listener carries the cell itself, not the key. OnRowClicked follows cell,
                // binding and row view to the key at click time, so a cell reused for another row
                // reports the key it shows now.
                listener->parameter = reinterpret_cast<QorvObject*>(cell);
                auto* click = qorv::codegen::New<Skarrow_UIEventListener_VoidDelegate_t>(
                    QORV_CLASS("Skarrow.UIEventListener/VoidDelegate"));
                // The delegate's target is the popup, so the click arrives at OnRowClicked with
                // the clicked object as its argument and does not pass through this data source.
                qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(click),
                                                 reinterpret_cast<QorvObject*>(self->popup),
                                                 QORV_METHOD("Skarrow.OptionListPopup::OnRowClicked"));
                listener->onClick = click;
            }
        }
    }
    // A measuring call ends before any row data is written, but a cell created during it is
    // already fully wired. It can therefore be passed in later for display without losing its
    // click handling.
    if (measuring || separator)
        return cell;
    if (item->kind != kOptionKind)
    {
        GAME_LOG_ERROR(qorv::codegen::NewString(
                           ("OptionListDataSource: a row of unknown kind " + std::to_string(item->kind)).c_str()),
                       nullptr);
        return cell;
    }
    // IsInst gives null when the content is missing or of another type, and the row is then
    // returned unfilled instead of being read through a wrong cast.
    auto* binding = qorv::codegen::IsInst<Skarrow_OptionRowBinding_t>(cell->content, QORV_CLASS("Skarrow.OptionRowBinding"));
    Skarrow_OptionRowView_t* view = binding != nullptr ? binding->rowView : nullptr;
    if (!Alive(view))
        return cell;
    Skarrow_OptionRowView_SetText(view, item->text, nullptr);
    // Must be renewed together with the text: the click handler reads the key from the view, so an
    // outdated one would toggle a different option from the one displayed.
    view->key = item->key;
    // Stays false when there is no live popup, no selection dictionary, no key, or no entry for
    // the key. The result is applied even then, so a reused cell does not keep the previous row's
    // marker.
    bool selected = false;
    if (Alive(self->popup) && self->popup->selection != nullptr && item->key != nullptr)
        FlagMapOps::TryGetValue(self->popup->selection, item->key, &selected);
    Skarrow_OptionRowView_SetSelected(view, selected, nullptr);
    return cell;
}

// ---- OptionListPopup

extern "C" void Skarrow_OptionListPopup_ctor(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListPopup_ctor);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Created here because Setup hands this list to the data source and RebuildOptionRows clears
    // it without a null test.
    self->rows = ItemListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OptionListItem>"));
}

// Gives the popup most recently registered by Setup, or null if none was or if it is no longer
// alive. Callers can therefore test the result against null alone.
extern "C" Popup* Skarrow_OptionListPopup_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListPopup_get_Instance);
    Popup* instance = Skarrow_OptionListPopup_Statics(QORV_CLASS("Skarrow.OptionListPopup"))->instance;
    return Alive(instance) ? instance : nullptr;
}

// The rows from the options (none without), each option followed by a separator; the table view
// takes the source again.
static void RebuildOptionRows(Popup* self, TextMap* options, QorvClass* itemClass)
{
    // The list is emptied in place, not replaced, since the data source holds a reference to this
    // very object; a new list would leave the table reading the old rows.
    ItemListOps::Clear(self->rows);
    if (options != nullptr)
    {
        TextMapOps::ForEach(options, [&](QorvString* key, QorvString* text) {
            // Options A and B produce four rows: A, separator, B, separator. The last option is
            // followed by a separator as well, and only the option rows carry text and key.
            for (int32_t kind : {kOptionKind, kSeparatorKind})
            {
                Item* item = qorv::codegen::New<Item>(itemClass);
                Skarrow_OptionListItem_ctor(item, kind, kind == kOptionKind ? text : nullptr,
                                            kind == kOptionKind ? key : nullptr, nullptr);
                ItemListOps::Add(self->rows, item);
            }
        });
    }
    // Before Setup there is no data source, so a Configure made that early only fills the list.
    if (Alive(self->tableView) && self->dataSource != nullptr)
        Skarrow_TableView_SetDataSource(self->tableView,
                                        reinterpret_cast<Skarrow_TableViewDataSource_t*>(self->dataSource), nullptr);
}

extern "C" void Skarrow_OptionListPopup_Setup(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListPopup_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    Skarrow_OptionListPopup_Statics(QORV_CLASS("Skarrow.OptionListPopup"))->instance = self;
    auto* source = qorv::codegen::New<Skarrow_OptionListDataSource_t>(QORV_CLASS("Skarrow.OptionListDataSource"));
    Skarrow_OptionListDataSource_ctor(source, self->rows, self->optionPrefab, self->separatorPrefab, self, nullptr);
    // Has to be stored before the rebuild below, which passes self->dataSource to the table view
    // and skips that step while the field is null.
    self->dataSource = source;
    RebuildOptionRows(self, nullptr, QORV_CLASS("Skarrow.OptionListItem"));
}

extern "C" void Skarrow_OptionListPopup_Show(Popup* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (Alive(self))
        Skarrow_OptionListPopup_Refresh(self, nullptr);
}

// Collects the selected options as key and text pairs, hands them to onClosed, then empties the
// rows. The options, selection and callback fields are kept, so a later Show can rebuild the rows
// from the same state.
extern "C" void Skarrow_OptionListPopup_Hide(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListPopup_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    TextMap* chosen =
        TextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    // Walks the options, not the selection, because the text is stored only there. If either map
    // is missing, the callback receives an empty dictionary, not null.
    if (self->options != nullptr && self->selection != nullptr)
        TextMapOps::ForEach(self->options, [&](QorvString* key, QorvString* text) {
            bool selected = false;
            if (FlagMapOps::TryGetValue(self->selection, key, &selected) && selected)
                TextMapOps::Set(chosen, key, text);
        });
    if (auto* closed = self->onClosed)
    {
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(closed), chosen);
        // The callback is outside code and may destroy the popup, so the popup is tested again
        // before its rows are touched.
        if (!Alive(self))
            return;
    }
    ItemListOps::Clear(self->rows);
}

// Replaces the whole state of the popup: options, callback, mode and selection. The option map is
// kept by reference, so later changes to it show up at the next Refresh.
extern "C" void Skarrow_OptionListPopup_Configure(Popup* self, TextMap* options, decltype(Popup::onClosed) onClosed,
                                                  KeyList* preselectedKeys, bool multiSelect, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListPopup_Configure);
    NullCheck(self)->options = options;
    self->onClosed = onClosed;
    self->multiSelect = multiSelect;
    FlagMap* selection =
        FlagMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Boolean>"), 0, nullptr);
    // Every option key gets an explicit true or false. With options a, b, c and preselected keys
    // b, x, the result is a=false, b=true, c=false; x is dropped because it is not an option.
    if (options != nullptr)
        TextMapOps::ForEach(options, [&](QorvString* key, QorvString*) {
            FlagMapOps::Set(selection, key, Contains(preselectedKeys, key));
        });
    self->selection = selection;
    // Comes last because the rebuild makes the table take its source again, and GetCell reads the
    // new selection from the popup.
    Skarrow_OptionListPopup_Refresh(self, nullptr);
}

// Builds a new list on each call, in the enumeration order of the options, so the caller may
// change it freely. Without options or a selection the list is empty, never null.
extern "C" KeyList* Skarrow_OptionListPopup_GetSelectedKeys(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListPopup_GetSelectedKeys);
    KeyList* keys = KeyListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    if (NullCheck(self)->options != nullptr && self->selection != nullptr)
        TextMapOps::ForEach(self->options, [&](QorvString* key, QorvString*) {
            bool selected = false;
            if (FlagMapOps::TryGetValue(self->selection, key, &selected) && selected)
                KeyListOps::Add(keys, key);
        });
    return keys;
}

// Changes only the selection dictionary; the caller has to run Refresh to make the change visible.
// A null key, or a popup that was never configured, is ignored.
extern "C" void Skarrow_OptionListPopup_ToggleKey(Popup* self, QorvString* key, const QorvMethod*)
{
    NullCheck(self);
    if (key == nullptr || self->selection == nullptr)
        return;
    bool selected = false;
    FlagMapOps::TryGetValue(self->selection, key, &selected);
    // Single choice clears every option first. The loop runs over the options while writing to the
    // selection, so the dictionary being enumerated is not the one being modified.
    if (!self->multiSelect && self->options != nullptr)
        TextMapOps::ForEach(self->options, [&](QorvString* option, QorvString*) {
            FlagMapOps::Set(self->selection, option, false);
        });
    // With multiSelect a second click turns the option off again. In single choice the clicked key
    // always ends up true, so clicking the selected option leaves it selected.
    FlagMapOps::Set(self->selection, key, self->multiSelect ? !selected : true);
}

// Goes back along the chain built in GetCell, from clicked object to listener, cell, binding, row
// view and key. A break at any link ends the call without changing the selection.
extern "C" void Skarrow_OptionListPopup_OnRowClicked(Popup* self, VexelEngine_GameObject_t* clicked,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListPopup_OnRowClicked);
    NullCheck(self);
    if (!Alive(clicked))
        return;
    Skarrow_UIEventListener_t* listener = Skarrow_UIEventListener_Get(clicked, nullptr);
    auto* cell = Alive(listener) ? qorv::codegen::IsInst<Skarrow_ListCell_t>(listener->parameter,
                                                                             QORV_CLASS("Skarrow.ListCell"))
                                 : nullptr;
    auto* binding = cell != nullptr ? qorv::codegen::IsInst<Skarrow_OptionRowBinding_t>(
                                          cell->content, QORV_CLASS("Skarrow.OptionRowBinding"))
                                    : nullptr;
    if (binding == nullptr || !Alive(binding->rowView))
        return;
    Skarrow_OptionListPopup_ToggleKey(self, binding->rowView->key, nullptr);
    Skarrow_OptionListPopup_Refresh(self, nullptr);
}

// Rebuilds the rows from the options, restores the scroll position and fits the heights. Until
// options are configured it does nothing, so Show can call it at any time.
extern "C" void Skarrow_OptionListPopup_Refresh(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionListPopup_Refresh);
    if (NullCheck(self)->options == nullptr)
        return;
    // Read before the rebuild, because that hands the table its source again. Scrolling back to
    // this index afterwards keeps the list in place when a click causes the refresh; without a
    // first cell it is 0.
    int32_t row = 0;
    if (Alive(self->tableView))
        if (Skarrow_ListCell_t* first = Skarrow_TableView_GetFirstCell(self->tableView, nullptr))
            row = first->index;
    RebuildOptionRows(self, self->options, QORV_CLASS("Skarrow.OptionListItem"));
    if (!Alive(self))
        return;
    if (Alive(self->tableView) && self->dataSource != nullptr)
    {
        Skarrow_TableView_ScrollToIndex(self->tableView, row, 0, 0.0f, nullptr);
        if (!Alive(self))
            return;
    }
    // Counts options, not rows. Three options give 34 * 3 + 58 = 160 for the list and 173 for the
    // frame; ten give 398 and 411; eleven would give 432, so the list stops at 400 and the frame
    // at 413.
    const int32_t n = TextMapOps::Count(self->options);
    const int32_t list = kRowHeight * n + kListBaseHeight;
    SetHeight(self->listWidget, std::min(list, kListMaxHeight));
    SetHeight(self->frameWidget, list < kListMaxHeight
                                     ? list + kFrameExtraHeight
                                     : kListMaxHeight + kFrameExtraHeight);
}
