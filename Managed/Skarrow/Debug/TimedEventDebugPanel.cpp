// Skarrow.TimedEventDebugPanel (TimedEventDebugPanel.decl): the timed event's debug popup. The lists'
// change callbacks may run script code; the panel reads its fields again after each call.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/EnumNameTable.h"
#include "Skarrow/EnumNames.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEventDebugOverrides.h"
#include "Skarrow/TimedEventDebugPanel.h"
#include "Skarrow/TimedEventDebugPanel.usages.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"

namespace
{
using qorv::codegen::NullCheck;
using SkarrowTools::Alive;
using Panel = Skarrow_TimedEventDebugPanel_t;
using PanelTextList = System_Collections_Generic_List_1_String_t;
using PanelTextListOps = qorv::corlib::ListOps<PanelTextList, QorvString*>;

// The suffix of the kinds with a target, and each other kind's own.
constexpr const char* kTargetSuffix = "(target)";

// The text starts with a bracket on purpose: KindNameOf later cuts a list item at its first
// bracket to get the bare enumeration name back. An item X with value 2 is listed as X(basic) and
// read back as X. A suffix without a leading bracket would stay in the name, and the name tests in
// OnKindChanged would fail. Values outside 1 to 8 get no suffix.
const char* KindSuffix(int64_t kind)
{
    switch (kind)
    {
    case 1:
    case 3:
    case 6:
        return kTargetSuffix;
    case 2:
        return "(basic)";
    case 4:
        return "(plain)";
    case 5:
        return "(prefab)";
    case 7:
        return "(featured)";
    case 8:
        return "(tiers)";
    default:
        return "";
    }
}

// Copies the characters into native memory and turns null into an empty string, so callers can
// compare or append without a null test.
std::u16string PanelText(QorvString* text)
{
    return text != nullptr ? std::u16string(qorv::codegen::StringView(text)) : std::u16string();
}

// Compares by characters, since two selections with the same text may be different string objects.
// Null matches only null, so going from no selection to an empty text counts as a change.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// Works on single UTF-16 units: each one from 0x80 up becomes a question mark, so a character
// stored as a surrogate pair yields two of them.
QorvString* PanelString(const std::u16string& text)
{
    std::string ascii;
    for (char16_t c : text)
        ascii.push_back(c < 0x80 ? char(c) : '?');
    return qorv::codegen::NewString(ascii.c_str());
}

// The enumeration name table is looked up by the managed type object, not by the class, so the
// class is taken to its type and then to the reflection object.
System_Type_t* PanelTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// An object that fails the Alive test is skipped, so callers can pass any row or marker without
// checking it first.
void SetShown(VexelEngine_GameObject_t* object, bool shown)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

// Follows the list with the panel's method and fills it with the enumeration's member names (the
// first one selected); a missing list is left out.
void FollowList(Panel* self, Skarrow_UIPopupList_t* list, const char* method, QorvClass* delegateClass,
                QorvClass* enumClass)
{
    if (!Alive(list))
        return;
    auto* handler = qorv::codegen::New<Skarrow_EventDelegate_t>(delegateClass);
    Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(
        handler, reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), qorv::codegen::NewString(method), nullptr);
    // The handler is added before the list is filled, so a change raised by the set_value call
    // below can already reach the panel's method.
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
        list->onChange, handler, nullptr);
    // Without an enumeration the list is only followed and its items stay as they are. Init uses
    // this for the hours list, and for the kind list, which it fills itself.
    if (enumClass == nullptr)
        return;
    // Clearing first keeps names from an earlier fill out of the list.
    Skarrow_UIPopupList_Clear(list, nullptr);
    QorvArray* names = Skarrow_EnumNames_get_Names(Skarrow_EnumNameTable_Get(PanelTypeOf(enumClass), nullptr), nullptr);
    for (int32_t i = 0; names != nullptr && i < qorv::codegen::ArrayLength(names); ++i)
        Skarrow_UIPopupList_AddItem_String(list, qorv::codegen::ArrayElement<QorvString*>(names, i), nullptr);
    // The list is tested again because adding items may have run script code that destroyed it.
    // With no names, nothing is selected.
    if (names != nullptr && qorv::codegen::ArrayLength(names) > 0 && Alive(list))
        Skarrow_UIPopupList_set_value(list, qorv::codegen::ArrayElement<QorvString*>(names, 0), nullptr);
}

// A list that is gone reads as null, and the change handlers store that null as the current
// selection.
QorvString* ValueOf(Skarrow_UIPopupList_t* list)
{
    return Alive(list) ? Skarrow_UIPopupList_get_value(list, nullptr) : nullptr;
}
} // namespace

extern "C" void Skarrow_TimedEventDebugPanel_ctor(Panel* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_TimedEventDebugPanel_Setup(Panel* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    Skarrow_TimedEventDebugPanel_Init(self, nullptr);
}

// Connects the five lists to their change handlers and gives four of them their items. The kind
// list goes first and apart from the others because its items carry suffixes, so they come from
// BuildKindList and not straight from the enumeration.
extern "C" void Skarrow_TimedEventDebugPanel_Init(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugPanel_Init);
    NullCheck(self);
    QorvClass* delegateClass = QORV_CLASS("Skarrow.EventDelegate");
    if (Alive(self->kindList))
    {
        FollowList(self, self->kindList, "OnKindChanged", delegateClass, nullptr);
        Skarrow_UIPopupList_Clear(self->kindList, nullptr);
        PanelTextList* kinds = Skarrow_TimedEventDebugPanel_BuildKindList(nullptr);
        const int32_t count = PanelTextListOps::Count(kinds);
        // The field is read again on each pass because a call into the list may run script code
        // that replaces or destroys it. The count can be taken once, since the kinds list is known
        // only to this method.
        for (int32_t i = 0; i < count && Alive(self->kindList); ++i)
            Skarrow_UIPopupList_AddItem_String(self->kindList, PanelTextListOps::Get(kinds, i), nullptr);
        // Selecting the first item with the handler in place lets OnKindChanged pick the matching
        // row from the start.
        if (count > 0 && Alive(self->kindList))
            Skarrow_UIPopupList_set_value(self->kindList, PanelTextListOps::Get(kinds, 0), nullptr);
    }
    FollowList(self, self->listA, "OnTextAChanged", delegateClass, QORV_CLASS("Skarrow.CharacterId"));
    FollowList(self, self->listB, "OnTextBChanged", delegateClass, QORV_CLASS("Skarrow.BoardId"));
    FollowList(self, self->variantList, "OnVariantChanged", delegateClass, QORV_CLASS("Skarrow.TimedEventVariant"));
    // No enumeration is given, so the hours list keeps the items it already has.
    FollowList(self, self->hoursList, "OnHoursChanged", delegateClass, nullptr);
}

// Builds a new list on every call. Names and values are read at the same index, so the two arrays
// must run in parallel, and the values must be 64-bit elements. If there are no names the result
// is an empty list, not null, and Init then selects nothing.
extern "C" PanelTextList* Skarrow_TimedEventDebugPanel_BuildKindList(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugPanel_BuildKindList);
    PanelTextList* kinds = PanelTextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    Skarrow_EnumNames_t* table = Skarrow_EnumNameTable_Get(PanelTypeOf(QORV_CLASS("Skarrow.TimedEventKind")), nullptr);
    QorvArray* names = Skarrow_EnumNames_get_Names(table, nullptr);
    QorvArray* values = Skarrow_EnumNames_get_Values(table, nullptr);
    for (int32_t i = 0; names != nullptr && i < qorv::codegen::ArrayLength(names); ++i)
    {
        std::u16string text = PanelText(qorv::codegen::ArrayElement<QorvString*>(names, i));
        // The suffixes are plain ASCII, so widening each char to a UTF-16 unit keeps its value.
        for (const char* c = KindSuffix(qorv::codegen::ArrayElement<int64_t>(values, i)); *c != '\0'; ++c)
            text.push_back(char16_t(*c));
        PanelTextListOps::Add(kinds, PanelString(text));
    }
    return kinds;
}

// Undoes what BuildKindList appended. For Board(target) the bracket is at index 5, so the first
// five characters, Board, are returned as a new string. An item without a bracket is returned as
// the same object, and null stays null.
extern "C" QorvString* Skarrow_TimedEventDebugPanel_KindNameOf(QorvString* item, const QorvMethod*)
{
    if (item == nullptr)
        return nullptr;
    const std::u16string text = PanelText(item);
    const size_t bracket = text.find(u'(');
    return bracket == std::u16string::npos ? item : PanelString(text.substr(0, bracket));
}

// Hides all three rows and then shows at most one, so no row of the former kind stays behind. The
// rows follow the list even when debug overrides are off; only the markers depend on that flag.
extern "C" void Skarrow_TimedEventDebugPanel_OnKindChanged(Panel* self, const QorvMethod*)
{
    NullCheck(self);
    SetShown(self->characterRow, false);
    SetShown(self->boardRow, false);
    SetShown(self->variantRow, false);
    // The old name must be kept before the field is overwritten, as OnSelectionChanged needs both
    // to tell a real change from a repeated one.
    QorvString* previous = self->kindName;
    self->kindName = Skarrow_TimedEventDebugPanel_KindNameOf(ValueOf(self->kindList), nullptr);
    // A null kind name becomes empty text here, which matches no branch and leaves all rows
    // hidden.
    const std::u16string name = PanelText(self->kindName);
    if (name == u"Character" || name == u"FeaturedCharacter")
        SetShown(self->characterRow, true);
    else if (name == u"Prefab")
        SetShown(self->variantRow, true);
    else if (name == u"Board" || name == u"LockedBoard" || name == u"Plain")
        SetShown(self->boardRow, true);
    Skarrow_TimedEventDebugPanel_OnSelectionChanged(self, previous, self->kindName, nullptr);
}

// Like the three handlers after it, this stores the list's text in the field that Apply later
// passes on. The field is updated whether or not overrides are in use, so choices made beforehand
// are not lost.
extern "C" void Skarrow_TimedEventDebugPanel_OnTextAChanged(Panel* self, const QorvMethod*)
{
    QorvString* previous = NullCheck(self)->textA;
    self->textA = ValueOf(self->listA);
    Skarrow_TimedEventDebugPanel_OnSelectionChanged(self, previous, self->textA, nullptr);
}

extern "C" void Skarrow_TimedEventDebugPanel_OnTextBChanged(Panel* self, const QorvMethod*)
{
    QorvString* previous = NullCheck(self)->textB;
    self->textB = ValueOf(self->listB);
    Skarrow_TimedEventDebugPanel_OnSelectionChanged(self, previous, self->textB, nullptr);
}

extern "C" void Skarrow_TimedEventDebugPanel_OnVariantChanged(Panel* self, const QorvMethod*)
{
    QorvString* previous = NullCheck(self)->variantText;
    self->variantText = ValueOf(self->variantList);
    Skarrow_TimedEventDebugPanel_OnSelectionChanged(self, previous, self->variantText, nullptr);
}

extern "C" void Skarrow_TimedEventDebugPanel_OnHoursChanged(Panel* self, const QorvMethod*)
{
    QorvString* previous = NullCheck(self)->hoursText;
    self->hoursText = ValueOf(self->hoursList);
    Skarrow_TimedEventDebugPanel_OnSelectionChanged(self, previous, self->hoursText, nullptr);
}

// Swaps the local marker for the pending one when a selection differs from what Apply handed over.
// It does so only while overrides are in use, and only if the text changed. Just the last two
// values are compared: going from one value to another and back leaves the pending marker up until
// Apply or UseOnline runs.
extern "C" void Skarrow_TimedEventDebugPanel_OnSelectionChanged(Panel* self, QorvString* oldValue,
                                                                QorvString* newValue, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugPanel_OnSelectionChanged);
    NullCheck(self);
    if (!Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->useDebugOverrides || SameText(oldValue, newValue))
        return;
    SetShown(self->pendingMarker, true);
    SetShown(self->localMarker, false);
}

// Returns false before touching any marker or flag when the debug flags are not in effect, so a
// refused call leaves the panel as it was.
extern "C" bool Skarrow_TimedEventDebugPanel_Apply(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugPanel_Apply);
    NullCheck(self);
    if (!Skarrow_DebugFlags_get_InEffect(nullptr))
        return false;
    SetShown(self->onlineMarker, false);
    SetShown(self->pendingMarker, false);
    SetShown(self->localMarker, true);
    // The flag and the overrides are both set before RefreshTail, so that the fetch and the event
    // refresh run with them in place.
    Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->useDebugOverrides = true;
    // Selections are passed as they stand, and any of them may be null if its list is gone or
    // nothing was chosen.
    Skarrow_TimedEventDebugOverrides_Configure(Skarrow_TimedEventDebugOverrides_get_Instance(nullptr), self->kindName,
                                              self->textA, self->textB, self->variantText, self->hoursText, nullptr);
    Skarrow_TimedEventDebugPanel_RefreshTail(self, nullptr);
    return true;
}

// Only the flag is switched off. The selection fields keep their texts, which is what lets Reapply
// hand over the same choices right afterwards.
extern "C" void Skarrow_TimedEventDebugPanel_UseOnline(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugPanel_UseOnline);
    NullCheck(self);
    SetShown(self->onlineMarker, true);
    SetShown(self->pendingMarker, false);
    SetShown(self->localMarker, false);
    Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->useDebugOverrides = false;
    Skarrow_TimedEventDebugPanel_RefreshTail(self, nullptr);
}

// Runs the whole refresh twice, first without and then with the overrides. The result of Apply is
// dropped: if it refuses, the panel stays in the online state that the first call set.
extern "C" void Skarrow_TimedEventDebugPanel_Reapply(Panel* self, const QorvMethod*)
{
    Skarrow_TimedEventDebugPanel_UseOnline(self, nullptr);
    Skarrow_TimedEventDebugPanel_Apply(self, nullptr);
}

// Shared last step of Apply and UseOnline, to be called once the flag has its new value. The
// settings are fetched before the current event is refreshed, and the popups are closed last.
extern "C" void Skarrow_TimedEventDebugPanel_RefreshTail(Panel*, const QorvMethod*)
{
    Skarrow_OnlineSettings_Fetch(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
    Skarrow_TimedEventManager_t* manager = Skarrow_TimedEventManager_get_Instance(nullptr);
    if (Alive(manager))
        Skarrow_TimedEventManager_RefreshCurrentEvent(manager, nullptr);
    // Closes up to three popups, one per pass. The controller is asked for again each time because
    // closing a popup may run script code that destroys it, and the loop then stops early.
    for (int32_t i = 0; i < 3; ++i)
    {
        Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        if (!Alive(controller))
            break;
        Skarrow_ScreenController_CloseCurrentPopup(controller, nullptr);
    }
}
