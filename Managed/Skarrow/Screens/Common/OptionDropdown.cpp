// Skarrow.OptionDropdown (OptionDropdown.decl).
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OptionDropdown.h"
#include "Skarrow/OptionListPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/OptionDropdown.usages.h"

namespace SkarrowOptionDropdownBodies
{
using qorv::codegen::NullCheck;
using SkarrowTools::Alive;
using Dropdown = Skarrow_OptionDropdown_t;
using DropdownTexts = std::remove_pointer_t<decltype(Dropdown::options)>;
using DropdownTextsOps = qorv::corlib::ListOps<DropdownTexts, QorvString*>;
using DropdownMap = std::remove_pointer_t<decltype(Dropdown::optionMap)>;
using DropdownMapOps = qorv::corlib::DictionaryOps<DropdownMap, QorvString*, QorvString*>;

// Drives a dropdown whose choices open in a popup, for one or several selected options. Options
// arrive as a list or a key-to-text map; both forms fill the shown list and the map that the popup
// is given. A click pushes and configures the popup with a callback, and the callback stores the
// choice, updates the label and runs the change listeners. The changed flag tells listeners
// whether a notice comes from a user's choice or from setup.
int32_t TextCount(DropdownTexts* list)
{
    return list != nullptr ? list->_size : 0;
}

// The index must be below TextCount: the backing array can be longer than the list, with unused
// slots at its end.
QorvString* TextAt(DropdownTexts* list, int32_t index)
{
    return qorv::codegen::ArrayElement<QorvString*>(list->_items, index);
}

// Every text as its own key (a text given twice keeps its first place).
DropdownMap* MapOfTexts(DropdownTexts* list, QorvClass* mapClass)
{
    DropdownMap* map = DropdownMapOps::New(mapClass, 0, nullptr);
    // Null texts are left out because they cannot be keys, and repeats are filtered because adding
    // an existing key to a dictionary raises. A null list gives an empty map.
    for (int32_t i = 0; i < TextCount(list); ++i)
        if (QorvString* text = TextAt(list, i); text != nullptr && !DropdownMapOps::ContainsKey(map, text))
            DropdownMapOps::Add(map, text, text);
    return map;
}

// The count format with "{0}" replaced by the number.
QorvString* CountText(int32_t count)
{
    QorvString* format = Skarrow_Strings_Get(Skarrow_TextId_OptionsChosen, nullptr);
    // Without a format string the result is the bare number.
    std::string text =
        format != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(format)) : "{0}";
    const std::string number = std::to_string(count);
    // Replaces each placeholder and resumes after the inserted digits: "{0} chosen" with 3 becomes
    // "3 chosen".
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + number.size()))
        text.replace(at, 3, number);
    return qorv::codegen::NewString(text.c_str());
}
} // namespace SkarrowOptionDropdownBodies

using namespace SkarrowOptionDropdownBodies;

extern "C" void Skarrow_OptionDropdown_ctor(Dropdown* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionDropdown_ctor);
    NullCheck(self)->options = DropdownTextsOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    using Delegates = std::remove_pointer_t<decltype(Dropdown::onChange)>;
    self->onChange = qorv::corlib::ListOps<Delegates, Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
}

extern "C" void Skarrow_OptionDropdown_Awake(Dropdown* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionDropdown_Awake);
    // Starts as an empty map, so a multi-select popup opened before any choice has nothing
    // preselected.
    NullCheck(self)->selection =
        DropdownMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
}

extern "C" void Skarrow_OptionDropdown_Start(Dropdown* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionDropdown_Start);
    NullCheck(self)->changed = false;
    self->optionMap =
        MapOfTexts(self->options, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"));
    auto* button = SkarrowUI::ComponentOf<Skarrow_UIButton_t>(self, QORV_CLASS("Skarrow.UIButton"));
    if (Alive(button))
    {
        auto* click = qorv::codegen::New<Skarrow_EventDelegate_t>(QORV_CLASS("Skarrow.EventDelegate"));
        // The handler is bound by name, so the string must match the click method of this
        // component.
        Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(
            click, reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), qorv::codegen::NewString("OnClick"), nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
            button->onClick, click, nullptr);
    }
    else
        GAME_LOG_ERROR(qorv::codegen::NewString("OptionDropdown: its object has no button to open the options"), self);
    // A label assigned beforehand is kept; otherwise the first one found among the children is
    // used.
    if (!Alive(self->label))
        self->label = reinterpret_cast<Skarrow_UILabel_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UILabel")), nullptr));
    // Single choice falls back to the first option when no value is set; a value already present
    // is kept. Multi-select gets no default.
    if (!self->multiSelect && (self->value == nullptr || qorv::codegen::StringView(self->value).empty()) &&
        TextCount(self->options) > 0)
        self->value = TextAt(self->options, 0);
    // Listeners also run once at start, with the changed flag false, so they can pick up the
    // initial value.
    Skarrow_OptionDropdown_NotifyChanged(self, nullptr);
}

extern "C" void Skarrow_OptionDropdown_SetOptions_System_Collections_Generic_List_1_String_Int32(
    Dropdown* self, DropdownTexts* list, int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionDropdown_SetOptions_System_Collections_Generic_List_1_String_Int32);
    NullCheck(self)->changed = false;
    // The caller's list is kept, not copied, while the map is built from its present contents.
    // Texts added to the list later do not reach the map.
    self->options = list;
    self->optionMap = MapOfTexts(list, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"));
    if (!self->multiSelect)
    {
        // With three options the indexes 0 to 2 are accepted. Any other is logged and leaves the
        // old value in place, and listeners are still notified. Multi-select ignores the index.
        if (index >= 0 && index < TextCount(list))
            self->value = TextAt(list, index);
        else
            GAME_LOG_ERROR(qorv::codegen::NewString(("OptionDropdown.SetOptions: the index " + std::to_string(index) +
                                                     " lies outside the " + std::to_string(TextCount(list)) +
                                                     " options")
                                                        .c_str()),
                           self);
    }
    Skarrow_OptionDropdown_NotifyChanged(self, nullptr);
}

extern "C" void Skarrow_OptionDropdown_SetOptions_System_Collections_Generic_Dictionary_2_String_String(
    Dropdown* self, DropdownMap* map, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_OptionDropdown_SetOptions_System_Collections_Generic_Dictionary_2_String_String);
    NullCheck(self)->changed = false;
    // The shown list takes the map's texts, while the map itself is kept so that the popup still
    // gets the original keys. A null map gives an empty list.
    DropdownTexts* shown = DropdownTextsOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    if (map != nullptr)
        DropdownMapOps::ForEach(map, [&](QorvString*, QorvString* text) { DropdownTextsOps::Add(shown, text); });
    self->options = shown;
    self->optionMap = map;
    // Takes the first text in the map's iteration order; with no options the old value stays.
    if (!self->multiSelect && TextCount(shown) > 0)
        self->value = TextAt(shown, 0);
    Skarrow_OptionDropdown_NotifyChanged(self, nullptr);
}

// Pushing the popup shows it (script code): the dropdown and the popup are looked up again after.
extern "C" void Skarrow_OptionDropdown_OnClick(Dropdown* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OptionDropdown_OnClick);
    NullCheck(self);
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
    {
        // The tap reaches both the button's click list and the object's click message: the popup
        // opens once.
        if (Skarrow_ScreenController_IsPopupQueued(controller, qorv::codegen::NewString("OptionListPopup"), nullptr))
            return;
        Skarrow_ScreenController_PushPopup(controller, qorv::codegen::NewString("OptionListPopup"), nullptr);
        if (!Alive(self))
            return;
    }
    DropdownTexts* preselected = DropdownTextsOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    // Multi-select hands over the keys of the stored selection, while single choice hands over the
    // text its label shows now.
    if (self->multiSelect)
    {
        if (self->selection != nullptr)
            DropdownMapOps::ForEach(self->selection,
                                    [&](QorvString* key, QorvString*) { DropdownTextsOps::Add(preselected, key); });
    }
    else if (Alive(self->label))
        DropdownTextsOps::Add(preselected, Skarrow_UILabel_get_text(self->label, nullptr));
    if (Skarrow_OptionListPopup_t* popup = Skarrow_OptionListPopup_get_Instance(nullptr))
    {
        auto* answer = qorv::codegen::New<std::remove_pointer_t<decltype(popup->onClosed)>>(
            QORV_CLASS("System.Action<System.Collections.Generic.Dictionary<System.String,System.String>>"));
        // Binds the popup's answer to this dropdown: the chosen map comes back through OnSelected.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(answer), reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.OptionDropdown::OnSelected"));
        Skarrow_OptionListPopup_Configure(popup, self->optionMap, answer, preselected, self->multiSelect, nullptr);
        if (!Alive(self))
            return;
    }
    // Opening the popup drops the flag of an earlier choice, so it becomes true again only when a
    // new answer arrives.
    self->changed = false;
}

extern "C" void Skarrow_OptionDropdown_OnSelected(Dropdown* self, DropdownMap* chosen, const QorvMethod*)
{
    NullCheck(self);
    // A null answer is treated like an empty one.
    const int32_t count = chosen != nullptr ? DropdownMapOps::Count(chosen) : 0;
    QorvString* first = nullptr;
    if (chosen != nullptr)
        DropdownMapOps::ForEach(chosen, [&](QorvString*, QorvString* text) {
            if (first == nullptr)
                first = text;
        });
    // One choice shows its own text; none or several show the count text, so an empty answer
    // displays the count 0.
    if (Alive(self->label))
        Skarrow_UILabel_set_text(self->label, count == 1 ? first : CountText(count), nullptr);
    // Setting the label text may have run hooks that destroyed the dropdown.
    if (!Alive(self))
        return;
    // The popup's map replaces the old selection as it is, possibly with null, which OnClick
    // allows for when it builds the preselection.
    self->selection = chosen;
    // With several choices the value holds just the first; the full set is in the selection. No
    // choice gives an empty string rather than null.
    self->value = first != nullptr ? first : qorv::codegen::NewString("");
    // Set before the notice, as are the selection and value, so listeners already read the new
    // state.
    self->changed = true;
    Skarrow_OptionDropdown_NotifyChanged(self, nullptr);
}

extern "C" void Skarrow_OptionDropdown_NotifyChanged(Dropdown* self, const QorvMethod*)
{
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(NullCheck(self)->onChange,
                                                                                          nullptr);
}

extern "C" QorvString* Skarrow_OptionDropdown_get_Value(Dropdown* self, const QorvMethod*)
{
    return NullCheck(self)->value;
}

// Stores the value without touching the label or the changed flag and without running the
// listeners; a caller that needs them must call NotifyChanged.
extern "C" void Skarrow_OptionDropdown_set_Value(Dropdown* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->value = value;
}

// Reading does not reset the flag; opening the popup or setting new options does.
extern "C" bool Skarrow_OptionDropdown_get_Changed(Dropdown* self, const QorvMethod*)
{
    return NullCheck(self)->changed;
}

extern "C" DropdownMap* Skarrow_OptionDropdown_get_Selection(Dropdown* self, const QorvMethod*)
{
    return NullCheck(self)->selection;
}

// Replaces the preselection for the next multi-select popup; the label and value stay as they were
// and no listener runs.
extern "C" void Skarrow_OptionDropdown_set_Selection(Dropdown* self, DropdownMap* value, const QorvMethod*)
{
    NullCheck(self)->selection = value;
}
