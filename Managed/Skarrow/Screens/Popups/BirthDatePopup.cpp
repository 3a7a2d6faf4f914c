// Skarrow.BirthDatePopup, PickerEntry, PickerCellView, PickerListAdapter, PickerCell and
// ModelPlacement (BirthDatePopup.decl).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/BirthDatePopup.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterModelLoaded.h"
#include "Skarrow/CharacterModelLoader.h"
#include "Skarrow/CountdownTimer.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/ModelPlacement.h"
#include "Skarrow/PickerCell.h"
#include "Skarrow/PickerCellView.h"
#include "Skarrow/PickerEntry.h"
#include "Skarrow/PickerListAdapter.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/TransformUtil.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/BirthDatePopup.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowBirthDatePopup
{
using Entries = System_Collections_Generic_List_1_Skarrow_PickerEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Skarrow_PickerEntry_t*>;

// Serves both as the row height in GetCellSize and as the distance of one ScrollList step, so one
// press moves a wheel by exactly one row.
constexpr float kStep = 40.0f;
// Both ends are included: 2017 - 1900 + 1 gives 118 entries, and 2000 sits at index 100.
constexpr int32_t kFirstYear = 1900;
constexpr int32_t kLastYear = 2017;
// Has to lie within the range above; IndexOfText answers 0 for a missing text, which would start
// the wheel at the first year.
constexpr int32_t kStartYear = 2000;
// Limits for the local y of the year list. Both are whole multiples of kStep (-101 and 18 steps),
// so stepping from a multiple of 40 meets them exactly.
constexpr int32_t kYearScrollMin = -4040;
constexpr int32_t kYearScrollMax = 720;
constexpr float kSpringStrength = 8.0f;
constexpr float kFadeDistance = 50.0f;
constexpr float kNearScale = 1.6f;
// The layer of a 3D object over the UI and the places of the screen controller's UI and model
// cameras.
constexpr int32_t kModelLayer = 31;
// Indices into the controller's camera array. ModelPlacement::Apply checks the length before using
// them, and needs at least 10 elements to have both cameras.
constexpr int32_t kUiCameraIndex = 9;
constexpr int32_t kModelCameraIndex = 5;
// The model's pose beside the anchor.
constexpr float kModelEuler[] = {9.0f, -165.0f, 0.0f};
constexpr float kModelScale = 13.0f;
// The popup's texts and the two texts formatted into the message.
constexpr int32_t kTitleText = 1502;
// Its two marks, {0} and {1}, are filled from the two message arguments below.
constexpr int32_t kMessageText = 1503;
constexpr int32_t kConfirmText = 11;
constexpr char kMessageArgument0[] = "Terms of Use";
constexpr char kMessageArgument1[] = "Privacy Policy";
constexpr char kMonthListText[] = "Month";
constexpr char kYearListText[] = "Year";
// The culture's month names: twelve and an empty thirteenth slot.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",    "July",
                                       "August",  "September", "October", "November", "December", ""};

// Copies the characters out and turns null into an empty text, so callers can compare and format
// without testing for null.
std::u16string View(QorvString* text)
{
    return text == nullptr ? std::u16string() : std::u16string(qorv::codegen::StringView(text));
}

QorvString* NewText(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// The text with {0} and {1} replaced.
std::u16string Format(std::u16string text, const std::u16string& first, const std::u16string& second)
{
    // The search resumes behind the inserted value, so a value containing its own mark cannot loop
    // forever. Repeated marks are all replaced. "{0} and {1}" becomes "Terms of Use and {1}" after
    // the first pair and "Terms of Use and Privacy Policy" after the second.
    for (const auto& [mark, value] : {std::pair<std::u16string, std::u16string>{u"{0}", first}, {u"{1}", second}})
        for (size_t at = text.find(mark); at != std::u16string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    return text;
}

// Widens byte by byte, which is right for 7-bit text only; anything in a multi-byte encoding would
// be split into wrong characters.
std::u16string Ascii(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c != 0; ++c)
        out += char16_t(*c);
    return out;
}

void SetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// The index of the first entry with the text; 0 when none has it.
int32_t IndexOfText(Entries* entries, const std::u16string& text)
{
    // Compares contents, not string pointers, and passes over null entries. A null list skips the
    // loop and also gives 0, so the result 0 does not prove a match.
    for (int32_t i = 0; entries != nullptr && i < EntryOps::Count(entries); ++i)
        if (Skarrow_PickerEntry_t* entry = EntryOps::Get(entries, i); entry != nullptr && View(entry->Text) == text)
            return i;
    return 0;
}

// The value of the entry of the cell the centring holds; false when it holds none.
bool CentredValue(Skarrow_ScrollCenterOnChild_t* centering, int32_t& value, QorvClass* cellClass)
{
    // Walks from the centring component to the centred object, its picker cell and the bound
    // entry. Any missing link gives false, and value is written only when the whole chain holds.
    if (!Alive(centering))
        return false;
    VexelEngine_GameObject_t* centred = Skarrow_ScrollCenterOnChild_get_CenteredObject(centering, nullptr);
    if (!Alive(centred))
        return false;
    auto* cell = reinterpret_cast<Skarrow_PickerCell_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(centred, SkarrowUI::TypeOf(cellClass), nullptr));
    if (!Alive(cell))
        return false;
    Skarrow_PickerEntry_t* entry = Skarrow_PickerCell_get_Entry(cell, nullptr);
    if (entry == nullptr)
        return false;
    value = entry->Value;
    return true;
}
} // namespace SkarrowBirthDatePopup

namespace BDP = SkarrowBirthDatePopup;

// --- PickerEntry, PickerCellView -------------------------------------------------------------------

extern "C" void Skarrow_PickerEntry_ctor(Skarrow_PickerEntry_t* self, QorvString* text, int32_t value, const QorvMethod*)
{
    // Cell is not set here; PickerCell_Bind fills it in once a cell shows the entry.
    NullCheck(self)->Text = text;
    self->Value = value;
}

// The fields are filled by PickerListAdapter_GetCell right after construction.
extern "C" void Skarrow_PickerCellView_ctor(Skarrow_PickerCellView_t*, const QorvMethod*) {}

// --- PickerListAdapter -----------------------------------------------------------------------------

extern "C" void Skarrow_PickerListAdapter_ctor(Skarrow_PickerListAdapter_t* self, BDP::Entries* entries,
                                               VexelEngine_GameObject_t* cellPrefab, Skarrow_TableView_t* listView,
                                               Skarrow_ScrollCenterOnChild_t* centering, QorvString* fixedText,
                                               const QorvMethod*)
{
    // The list is held by pointer and is the same one the popup keeps. PlaceWheels relies on this:
    // it reads the Cell links that binding writes into these entries.
    NullCheck(self)->entries = entries;
    self->cellPrefab = cellPrefab;
    self->listView = listView;
    self->centering = centering;
    self->fixedText = fixedText;
}

extern "C" int32_t Skarrow_PickerListAdapter_GetCount(Skarrow_PickerListAdapter_t* self, const QorvMethod*)
{
    return NullCheck(self)->entries == nullptr ? 0 : BDP::EntryOps::Count(self->entries);
}

extern "C" Vector2f Skarrow_PickerListAdapter_GetCellSize(Skarrow_PickerListAdapter_t*, int32_t, const QorvMethod*)
{
    // Every row has the same height whatever its index, and the width is left at 0.
    return Vector2f(0.0f, BDP::kStep);
}

extern "C" Skarrow_ListCell_t* Skarrow_PickerListAdapter_GetCell(Skarrow_PickerListAdapter_t* self,
                                                                 Skarrow_ListCell_t* cell, int32_t rowIndex,
                                                                 bool measuring, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickerListAdapter_GetCell);
    NullCheck(self);
    // A null cell asks for a new one; a cell handed back in already carries its picker view in
    // content and is only rebound below.
    if (cell == nullptr)
    {
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, self->cellPrefab, nullptr);
        // Without an instance the cell goes back with no content, so a later call with it ends at
        // the view test below.
        if (!Alive(cell->instance))
            return cell;
        auto* picker = reinterpret_cast<Skarrow_PickerCell_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            cell->instance, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.PickerCell")), nullptr));
        if (!Alive(picker))
        {
            GAME_LOG_ERROR(QORV_STRING("PickerListAdapter: the cell prefab has no picker cell"), nullptr);
            return cell;
        }
        // One view object per cell, made once. It carries what is common to the wheel, while the
        // entry changes with each bind.
        auto* view = qorv::codegen::New<Skarrow_PickerCellView_t>(QORV_CLASS("Skarrow.PickerCellView"));
        Skarrow_PickerCellView_ctor(view, nullptr);
        view->Cell = picker;
        view->ListView = self->listView;
        view->Centering = self->centering;
        view->FixedText = self->fixedText;
        cell->content = reinterpret_cast<QorvObject*>(view);
    }
    auto* view = qorv::codegen::IsInst<Skarrow_PickerCellView_t>(cell->content, QORV_CLASS("Skarrow.PickerCellView"));
    // A measuring call must not bind: binding would point the entry's Cell at a cell that is not
    // there to show it. Rows outside 0 to count - 1 are left unbound as well.
    if (measuring || view == nullptr || !Alive(view->Cell) || rowIndex < 0 ||
        rowIndex >= Skarrow_PickerListAdapter_GetCount(self, nullptr))
        return cell;
    Skarrow_PickerCell_Bind(view->Cell, BDP::EntryOps::Get(self->entries, rowIndex), view, nullptr);
    return cell;
}

// --- PickerCell ------------------------------------------------------------------------------------

extern "C" void Skarrow_PickerCell_ctor(Skarrow_PickerCell_t*, const QorvMethod*) {}

extern "C" Skarrow_PickerEntry_t* Skarrow_PickerCell_get_Entry(Skarrow_PickerCell_t* self, const QorvMethod*)
{
    // Tells which entry the cell shows now; PlaceWheels and CentredValue rely on it rather than on
    // the entry's own link.
    return NullCheck(self)->entry;
}

// Links cell and entry both ways. The previous entry's Cell is not cleared: when a cell moves from
// January to May, January still points at it while the cell answers May. Code that follows
// entry->Cell must therefore check the cell's entry too.
extern "C" void Skarrow_PickerCell_Bind(Skarrow_PickerCell_t* self, Skarrow_PickerEntry_t* entry,
                                        Skarrow_PickerCellView_t* view, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickerCell_Bind);
    NullCheck(self)->entry = entry;
    if (entry != nullptr)
        entry->Cell = self;
    self->view = view;
    // Cleared first so that a cell bound without a live list does not go on following the panel of
    // an earlier bind.
    self->panel = nullptr;
    if (view != nullptr && Alive(view->ListView))
        self->panel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(view->ListView, QORV_CLASS("Skarrow.UIPanel"));
    if (entry != nullptr)
        BDP::SetLabel(self->label, entry->Text);
}

// Scales and tints the cell by how near it is to the middle of the wheel, worked out afresh on
// each call from the current scroll position.
extern "C" void Skarrow_PickerCell_Update(Skarrow_PickerCell_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickerCell_Update);
    // Without a panel there is no centre to measure from, so scale and colour stay as they are.
    if (!Alive(NullCheck(self)->panel))
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    const float y = VexelEngine_Transform_get_localPosition(transform, nullptr).y;
    // Vertical distance between the cell and the panel's clip offset; x plays no part.
    const float d = std::fabs(y - Skarrow_UIPanel_get_clipOffset(self->panel, nullptr).y);
    // Falls linearly from 1 at the centre to 0 at 50 units and beyond. A cell at distance 0 gets
    // scale 1.6; its neighbour, one row of 40 away, gets t = 0.2 and scale 1.12; two rows away the
    // scale is 1.
    const float t = d < BDP::kFadeDistance ? 1.0f - d / BDP::kFadeDistance : 0.0f;
    const float scale = 1.0f + (BDP::kNearScale - 1.0f) * t;
    VexelEngine_Transform_set_localScale(transform, Vector3f(scale, scale, scale), nullptr);
    if (Alive(self->label))
    {
        const ColorRGBAf& far = self->farColor;
        const ColorRGBAf& near = self->nearColor;
        // Blends each channel, alpha included: t = 1 gives nearColor and t = 0 gives farColor.
        const ColorRGBAf color(far.r + (near.r - far.r) * t, far.g + (near.g - far.g) * t, far.b + (near.b - far.b) * t,
                               far.a + (near.a - far.a) * t);
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->label), color, nullptr);
    }
}

extern "C" void Skarrow_PickerCell_OnClick(Skarrow_PickerCell_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickerCell_OnClick);
    // A click picks the entry by scrolling it to the centre; nothing is stored, since Confirm
    // reads whichever cell is centred.
    if (NullCheck(self)->view != nullptr && Alive(self->view->Centering))
        Skarrow_ScrollCenterOnChild_CenterOn(self->view->Centering, SkarrowUI::TransformOf(self), false, nullptr);
}

// --- BirthDatePopup --------------------------------------------------------------------------------

extern "C" void Skarrow_BirthDatePopup_ctor(Skarrow_BirthDatePopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// Builds the entries whose Value is the calendar month, 1 for January to 12 for December, as the
// date constructor in Confirm expects.
extern "C" BDP::Entries* Skarrow_BirthDatePopup_BuildMonthList(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_BuildMonthList);
    QorvClass* entryClass = QORV_CLASS("Skarrow.PickerEntry");
    BDP::Entries* list = BDP::EntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.PickerEntry>"), 13);
    int32_t number = 0;
    for (const char* name : BDP::kMonthNames)
    {
        // The empty slot is skipped before the number is raised, so it yields no entry and uses up
        // no month number.
        if (name == nullptr || *name == 0)
            continue;
        auto* entry = qorv::codegen::New<Skarrow_PickerEntry_t>(entryClass);
        Skarrow_PickerEntry_ctor(entry, qorv::codegen::NewString(name), ++number, nullptr);
        BDP::EntryOps::Add(list, entry);
    }
    return list;
}

extern "C" BDP::Entries* Skarrow_BirthDatePopup_BuildYearList(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_BuildYearList);
    QorvClass* entryClass = QORV_CLASS("Skarrow.PickerEntry");
    BDP::Entries* list = BDP::EntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.PickerEntry>"),
                                            BDP::kLastYear - BDP::kFirstYear + 1);
    // Index and year differ by a constant 1900, with the year itself as the entry's Value.
    for (int32_t year = BDP::kFirstYear; year <= BDP::kLastYear; ++year)
    {
        auto* entry = qorv::codegen::New<Skarrow_PickerEntry_t>(entryClass);
        Skarrow_PickerEntry_ctor(entry, qorv::codegen::NewString(std::to_string(year).c_str()), year, nullptr);
        BDP::EntryOps::Add(list, entry);
    }
    return list;
}

// Prepares the wheels in a fixed order: entry lists, centring components, data sources, first
// placement, then the texts. Each step uses what the one before it left on the popup.
extern "C" void Skarrow_BirthDatePopup_Setup(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The popup is tested again after calls that leave this code, in case they destroyed it.
    if (!Alive(self))
        return;
    // Both lists must exist before the wheel table below, which copies their pointers.
    self->months = Skarrow_BirthDatePopup_BuildMonthList(nullptr);
    self->years = Skarrow_BirthDatePopup_BuildYearList(nullptr);
    System_Type_t* centringType = SkarrowUI::TypeOf(QORV_CLASS("Skarrow.ScrollCenterOnChild"));
    QorvClass* adapterClass = QORV_CLASS("Skarrow.PickerListAdapter");
    struct Wheel
    {
        Skarrow_TableView_t* list;
        BDP::Entries* entries;
        Skarrow_ScrollCenterOnChild_t** centering;
        const char* fixedText;
    };
    // The centring is held as a pointer to the popup's field because the component is not created
    // until the next loop, which writes through it.
    Wheel wheels[] = {
        {self->monthList, self->months, &self->monthCentering, BDP::kMonthListText},
        {self->yearList, self->years, &self->yearCentering, BDP::kYearListText},
    };
    // Has to run before the adapters are made, as each adapter takes the value of *wheel.centering
    // when constructed.
    for (Wheel& wheel : wheels)
        if (Alive(wheel.list))
            *wheel.centering = reinterpret_cast<Skarrow_ScrollCenterOnChild_t*>(
                VexelEngine_GameObject_AddComponent_System_Type(SkarrowUI::GameObjectOf(wheel.list), centringType, nullptr));
    for (Wheel& wheel : wheels)
    {
        // Tested for each wheel because attaching the first data source may run code that destroys
        // the popup or a list.
        if (!Alive(self) || !Alive(wheel.list))
            continue;
        auto* adapter = qorv::codegen::New<Skarrow_PickerListAdapter_t>(adapterClass);
        Skarrow_PickerListAdapter_ctor(adapter, wheel.entries, self->cellPrefab, wheel.list, *wheel.centering,
                                       qorv::codegen::NewString(wheel.fixedText), nullptr);
        Skarrow_TableView_SetDataSource(wheel.list, reinterpret_cast<Skarrow_TableViewDataSource_t*>(adapter), nullptr);
    }
    // Placement needs the data sources attached, since it scrolls by row and looks for cells
    // already bound.
    Skarrow_BirthDatePopup_PlaceWheels(self, nullptr);
    if (!Alive(self))
        return;
    BDP::SetLabel(self->titleLabel, Skarrow_Strings_Get(BDP::kTitleText, nullptr));
    // A null message text passes through View as an empty one, so the label is blanked and Format
    // has nothing to replace.
    BDP::SetLabel(self->messageLabel,
                  BDP::NewText(BDP::Format(BDP::View(Skarrow_Strings_Get(BDP::kMessageText, nullptr)),
                                           BDP::Ascii(BDP::kMessageArgument0), BDP::Ascii(BDP::kMessageArgument1))));
    BDP::SetLabel(self->confirmLabel, Skarrow_Strings_Get(BDP::kConfirmText, nullptr));
    // Kept on the popup for the year scroll handlers; the month wheel has no such limits.
    self->yearScrollMin = BDP::kYearScrollMin;
    self->yearScrollMax = BDP::kYearScrollMax;
}

// Puts the month wheel on its first entry and the year wheel on 2000. It runs from Setup and once
// more on the first Show.
extern "C" void Skarrow_BirthDatePopup_PlaceWheels(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_PlaceWheels);
    NullCheck(self);
    // The month count matters because entry 0 is dereferenced below to find the start text.
    if (self->months == nullptr || self->years == nullptr || BDP::EntryOps::Count(self->months) == 0)
        return;
    struct Wheel
    {
        Skarrow_TableView_t* list;
        BDP::Entries* entries;
        Skarrow_ScrollCenterOnChild_t* centering;
        int32_t start;
    };
    // The start index is found by text: the first month's own text gives 0 and "2000" gives 100.
    Wheel wheels[] = {
        {self->monthList, self->months, self->monthCentering,
         BDP::IndexOfText(self->months, BDP::View(BDP::EntryOps::Get(self->months, 0)->Text))},
        {self->yearList, self->years, self->yearCentering,
         BDP::IndexOfText(self->years, BDP::Ascii(std::to_string(BDP::kStartYear).c_str()))},
    };
    // Both lists are scrolled first, so that the start rows have a chance to be bound to cells
    // before the centring below looks for them.
    for (Wheel& wheel : wheels)
        if (Alive(self) && Alive(wheel.list))
            Skarrow_TableView_ScrollToIndex(wheel.list, wheel.start, 1, 0.0f, nullptr);
    // The list view keeps a plain list within its rows (the first rows fill the viewport from its
    // top), so the start entry's cell is centred directly when it is shown; the wheel recentres
    // on the nearest cell otherwise.
    for (Wheel& wheel : wheels)
    {
        if (!Alive(self) || !Alive(wheel.centering))
            continue;
        Skarrow_PickerEntry_t* start = BDP::EntryOps::Get(wheel.entries, wheel.start);
        // The entry's link can be stale once its cell has been reused for another row, so the cell
        // must also name this entry as its own.
        if (start != nullptr && Alive(start->Cell) && Skarrow_PickerCell_get_Entry(start->Cell, nullptr) == start)
            Skarrow_ScrollCenterOnChild_CenterOn(wheel.centering, SkarrowUI::TransformOf(start->Cell), true, nullptr);
        else
            Skarrow_ScrollCenterOnChild_Recenter(wheel.centering, nullptr);
    }
}

extern "C" void Skarrow_BirthDatePopup_Show(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The wheels are placed again on the first show only; later shows keep the date the player
    // left on them.
    if (!self->wheelsPlaced)
    {
        self->wheelsPlaced = true;
        Skarrow_BirthDatePopup_PlaceWheels(self, nullptr);
        if (!Alive(self))
            return;
    }
    // Must be true before the load starts: OnModelLoaded destroys any model that arrives while the
    // popup is not shown, even one delivered during the Load call.
    self->shown = true;
    // The callback carries this popup as its target, so the answer comes back to OnModelLoaded on
    // the same object.
    auto* loaded = qorv::codegen::New<Skarrow_CharacterModelLoaded_t>(QORV_CLASS("Skarrow.CharacterModelLoaded"));
    Skarrow_CharacterModelLoaded_ctor(loaded, reinterpret_cast<QorvObject*>(self),
                                      reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.BirthDatePopup::OnModelLoaded")),
                                      nullptr);
    Skarrow_CharacterModelLoader_Load(QORV_STRING("0"), 0, loaded, nullptr);
}

// Receives the loaded model and either discards it or hands it to SetModel. The popup owns the
// model from then on and destroys it in Hide or when a newer one arrives.
extern "C" void Skarrow_BirthDatePopup_OnModelLoaded(Skarrow_BirthDatePopup_t* self, Skarrow_CharacterModelData_t* loaded,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_OnModelLoaded);
    if (!Alive(loaded))
        return;
    VexelEngine_GameObject_t* object =
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(loaded), nullptr);
    // The load may finish after Hide or after the popup is gone. The model has no owner then, so
    // it is destroyed here instead of being left in the scene.
    if (!Alive(self) || !self->shown)
    {
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(object), nullptr);
        return;
    }
    // A second show before the first answer: the newer model replaces the one before.
    if (Alive(self->model) && self->model != object)
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self->model), nullptr);
    Skarrow_BirthDatePopup_SetModel(self, object, nullptr);
}

extern "C" void Skarrow_BirthDatePopup_Hide(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_Hide);
    // Cleared before the base Hide, so a model arriving from that point on is thrown away by
    // OnModelLoaded.
    NullCheck(self)->shown = false;
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
    if (Alive(self) && Alive(self->model))
    {
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self->model), nullptr);
        // Drops the reference to the destroyed object, so the next Show starts without a model.
        self->model = nullptr;
    }
}

// Takes over the model, resets its transform under the UI manager's container and leaves the final
// pose to a ModelPlacement on the next frame.
extern "C" void Skarrow_BirthDatePopup_SetModel(Skarrow_BirthDatePopup_t* self, VexelEngine_GameObject_t* model,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_SetModel);
    // Stored before the test, so passing a dead or null model still replaces the old reference.
    NullCheck(self)->model = model;
    if (!Alive(model))
        return;
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(model, nullptr);
    Skarrow_TransformUtil_SetLayerRecursively(transform, BDP::kModelLayer, nullptr);
    // The container is optional; without it the model keeps its present parent.
    if (Alive(manager) && Alive(manager->modelContainer))
        VexelEngine_Transform_set_parent(transform, VexelEngine_GameObject_get_transform_Wrapper(manager->modelContainer, nullptr),
                                         nullptr);
    // Local values are relative to the parent, so this reset has to follow the parenting.
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localEulerAngles(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
    // Carries everything Apply needs, so the delayed call does not go back to the popup for its
    // anchor or model.
    auto* placement = qorv::codegen::New<Skarrow_ModelPlacement_t>(QORV_CLASS("Skarrow.ModelPlacement"));
    Skarrow_ModelPlacement_ctor(placement, nullptr);
    placement->anchor = self->modelAnchor;
    placement->model = model;
    placement->offset = Vector3f(0.0f, 0.0f, 0.0f);
    placement->rotation = Vector3f(BDP::kModelEuler[0], BDP::kModelEuler[1], BDP::kModelEuler[2]);
    placement->scale = Vector3f(BDP::kModelScale, BDP::kModelScale, BDP::kModelScale);
    auto* apply = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(apply, reinterpret_cast<QorvObject*>(placement),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ModelPlacement::Apply")), nullptr);
    // Until the next frame the model stands at its parent's origin with scale 1. It can be
    // destroyed in that time, which is why Apply tests it again.
    Skarrow_CountdownTimer_NextFrame(apply, nullptr);
}

// Switches the model off but keeps it, so ShowModel can bring it back without a load; Hide
// destroys it instead.
extern "C" void Skarrow_BirthDatePopup_HideModel(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_HideModel);
    if (Alive(NullCheck(self)->model))
        VexelEngine_GameObject_SetActive_Wrapper(self->model, false, nullptr);
}

extern "C" void Skarrow_BirthDatePopup_ShowModel(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_ShowModel);
    if (Alive(NullCheck(self)->model))
        VexelEngine_GameObject_SetActive_Wrapper(self->model, true, nullptr);
}

// Reads the date from the centred cells of both wheels, stores it and then closes popups through
// the screen controller.
extern "C" void Skarrow_BirthDatePopup_Confirm(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_Confirm);
    NullCheck(self);
    QorvClass* cellClass = QORV_CLASS("Skarrow.PickerCell");
    int32_t year = 0;
    int32_t month = 0;
    // Both wheels must have a centred cell. If either has none, nothing is stored and the popup
    // stays open, so no date is built from the zeros above.
    if (!BDP::CentredValue(self->yearCentering, year, cellClass) ||
        !BDP::CentredValue(self->monthCentering, month, cellClass))
    {
        GAME_LOG_ERROR(QORV_STRING("BirthDatePopup: a wheel has no centred cell; the date is not stored"), self);
        return;
    }
    System_DateTime_t date{};
    // The day is fixed at 1, as the wheels offer year and month only: May 1998 is stored as 1 May
    // 1998. The entry values, 1900 to 2017 and 1 to 12, are all valid for DateTime.
    System_DateTime_ctor_Int32_Int32_Int32(&date, year, month, 1, nullptr);
    Skarrow_AgeRestriction_SetBirthDate(date, nullptr);
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
        Skarrow_ScreenController_ClosePopupsUntil(controller, qorv::codegen::NewString("BirthDatePopup"), nullptr);
}

// Takes no popup instance; all it needs is a live screen controller, and without one the call does
// nothing.
extern "C" void Skarrow_BirthDatePopup_OpenInfo(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_OpenInfo);
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
        Skarrow_ScreenController_PushPopup(controller, qorv::codegen::NewString("AgeInfoPopup"), nullptr);
}

// Moves a list one row with a spring, and recentres the wheel when the spring has finished. Up
// raises the local y and down lowers it.
extern "C" void Skarrow_BirthDatePopup_ScrollList(bool up, VexelEngine_Transform_t* listTransform,
                                                  Skarrow_ScrollCenterOnChild_t* centering, int32_t min, int32_t max,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_ScrollList);
    if (!Alive(listTransform))
        return;
    const float step = up ? BDP::kStep : -BDP::kStep;
    Vector3f target = VexelEngine_Transform_get_localPosition(listTransform, nullptr);
    auto* running = SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(listTransform, QORV_CLASS("Skarrow.SpringPanel"));
    // While a spring is running, the step is added to its target, so quick presses add up: from 0
    // with a target of 40, a second press at y = 12 aims for 80, not 52. A disabled spring's
    // target is out of date and is ignored.
    if (Alive(running) &&
        VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(running), nullptr))
        target = running->target;
    target.y += step;
    // Only the limit in the direction of travel applies: at 720 with that maximum, a further step
    // up aims for 760 and is cut back to 720.
    if (up)
        target.y = std::min(target.y, float(max));
    else
        target.y = std::max(target.y, float(min));
    Skarrow_SpringPanel_t* spring = Skarrow_SpringPanel_Begin(SkarrowUI::GameObjectOf(listTransform), target,
                                                              BDP::kSpringStrength, nullptr);
    if (!Alive(spring))
        return;
    // The recentring settles the wheel on a cell, which Confirm needs in order to read a value.
    auto* finished = qorv::codegen::New<Skarrow_SpringPanel_OnFinished_t>(QORV_CLASS("Skarrow.SpringPanel/OnFinished"));
    Skarrow_SpringPanel_OnFinished_ctor(finished, reinterpret_cast<QorvObject*>(Alive(centering) ? centering : nullptr),
                                        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScrollCenterOnChild::Recenter")),
                                        nullptr);
    // Assigned even when there is no live centring, so that a callback from an earlier scroll does
    // not stay on the spring.
    spring->onFinished = Alive(centering) ? finished : nullptr;
}

extern "C" void Skarrow_BirthDatePopup_ScrollMonthsUp(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_ScrollMonthsUp);
    // The integer extremes stand for no limit: as floats they are about 2.1 billion either way,
    // far beyond any position the twelve rows reach.
    if (Alive(NullCheck(self)->monthList))
        Skarrow_BirthDatePopup_ScrollList(true, SkarrowUI::TransformOf(self->monthList), self->monthCentering,
                                          std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                          nullptr);
}

extern "C" void Skarrow_BirthDatePopup_ScrollMonthsDown(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_ScrollMonthsDown);
    if (Alive(NullCheck(self)->monthList))
        Skarrow_BirthDatePopup_ScrollList(false, SkarrowUI::TransformOf(self->monthList), self->monthCentering,
                                          std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                          nullptr);
}

extern "C" void Skarrow_BirthDatePopup_ScrollYearsUp(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_ScrollYearsUp);
    // Unlike the months, the years are held within the limits that Setup stored on the popup.
    if (Alive(NullCheck(self)->yearList))
        Skarrow_BirthDatePopup_ScrollList(true, SkarrowUI::TransformOf(self->yearList), self->yearCentering,
                                          self->yearScrollMin, self->yearScrollMax, nullptr);
}

extern "C" void Skarrow_BirthDatePopup_ScrollYearsDown(Skarrow_BirthDatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BirthDatePopup_ScrollYearsDown);
    // Going down, the lower limit is the one that takes effect; the upper one is passed along
    // unused.
    if (Alive(NullCheck(self)->yearList))
        Skarrow_BirthDatePopup_ScrollList(false, SkarrowUI::TransformOf(self->yearList), self->yearCentering,
                                          self->yearScrollMin, self->yearScrollMax, nullptr);
}

// --- ModelPlacement --------------------------------------------------------------------------------

extern "C" void Skarrow_ModelPlacement_ctor(Skarrow_ModelPlacement_t*, const QorvMethod*) {}

// Places the model over its UI anchor, then gives it its offset, rotation and scale. It runs a
// frame after SetModel through the action made there.
extern "C" void Skarrow_ModelPlacement_Apply(Skarrow_ModelPlacement_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ModelPlacement_Apply);
    // Model or anchor may have been destroyed since the call was queued.
    if (!Alive(NullCheck(self)->model) || !Alive(self->anchor))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    QorvArray* cameras = Alive(controller) ? controller->cameras : nullptr;
    // A missing controller or camera array counts as length 0, which leaves both cameras null.
    const int32_t count = cameras != nullptr ? qorv::codegen::ArrayLength(cameras) : 0;
    VexelEngine_Camera_t* uiCamera =
        count > BDP::kUiCameraIndex ? qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(cameras, BDP::kUiCameraIndex) : nullptr;
    VexelEngine_Camera_t* modelCamera = count > BDP::kModelCameraIndex
                                            ? qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(cameras, BDP::kModelCameraIndex)
                                            : nullptr;
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(self->model, nullptr);
    // Without both cameras the model keeps the local origin from SetModel, yet still gets its
    // offset, rotation and scale below.
    if (Alive(uiCamera) && Alive(modelCamera))
    {
        // The anchor and the model are seen by different cameras, so the screen point is the
        // common ground: the UI camera projects the anchor to the screen and the model camera
        // turns that point back into a world position.
        Vector3f point = VexelEngine_Camera_WorldToScreenPoint(
            uiCamera, VexelEngine_Transform_get_position(SkarrowUI::TransformOf(self->anchor), nullptr), nullptr);
        // The depth from the UI camera means nothing to the model camera, so a fixed one replaces
        // it.
        point.z = 1.0f;
        VexelEngine_Transform_set_position(transform, VexelEngine_Camera_ScreenToWorldPoint(modelCamera, point, nullptr),
                                           nullptr);
    }
    // Applied after the world position, because it shifts the local position that placement
    // produced; set earlier it would be overwritten.
    VexelEngine_Transform_set_localPosition(
        transform, VexelEngine_Transform_get_localPosition(transform, nullptr) + self->offset, nullptr);
    VexelEngine_Transform_set_localEulerAngles(transform, self->rotation, nullptr);
    VexelEngine_Transform_set_localScale(transform, self->scale, nullptr);
}
