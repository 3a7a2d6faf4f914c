// Skarrow.UISavedOption (UISavedOption.decl): a popup list's selection, a toggle's state, a progress
// bar's value or a radio group's choice kept under a preference key. Setting a control's value runs
// its change callbacks, script code: the component is looked up again after each.
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISavedOption.h"
#include "Skarrow/UIToggle.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UISavedOption.usages.h"

namespace SkarrowSavedOption
{
// The prefix of a key derived from the object's name.
constexpr std::u16string_view kKeyPrefix = u"Saved option: ";

// A null string reads as empty, so the callers can test and compare names, keys and stored values
// without a null check of their own. The result is a view and owns no characters.
std::u16string_view View(QorvString* s)
{
    return s == nullptr ? std::u16string_view() : qorv::codegen::StringView(s);
}
} // namespace SkarrowSavedOption

extern "C" void Skarrow_UISavedOption_ctor(Skarrow_UISavedOption_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The preference key: keyName when it is not empty, otherwise the prefix followed by the name of
// the component's game object. An object named Volume without a keyName gives "Saved option:
// Volume". The key is worked out again on each call, so two objects with the same name share one
// entry, and renaming an object leaves its earlier entry behind under the old key.
extern "C" QorvString* Skarrow_UISavedOption_get_key(Skarrow_UISavedOption_t* self, const QorvMethod*)
{
    if (!SkarrowSavedOption::View(qorv::codegen::NullCheck(self)->keyName).empty())
        return self->keyName;
    std::u16string key(SkarrowSavedOption::kKeyPrefix);
    key += SkarrowSavedOption::View(VexelEngine_Object_get_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr));
    return qorv::vm::String::NewUtf16(key.data(), int32_t(key.size()));
}

// Looks for the three kinds of control on the component's own object. OnEnable and OnDisable
// choose their branch by these fields. When none of the three is found, the component acts as the
// keeper of a radio group made of the toggles below it.
extern "C" void Skarrow_UISavedOption_Awake(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_Awake);
    auto* list = SkarrowUI::ComponentOf<Skarrow_UIPopupList_t>(qorv::codegen::NullCheck(self),
                                                               QORV_CLASS("Skarrow.UIPopupList"));
    // A component that is not alive is stored as plain null, here and for the two fields below.
    self->mList = SkarrowUI::Alive(list) ? list : nullptr;
    auto* toggle = SkarrowUI::ComponentOf<Skarrow_UIToggle_t>(self, QORV_CLASS("Skarrow.UIToggle"));
    self->mCheck = SkarrowUI::Alive(toggle) ? toggle : nullptr;
    auto* bar = SkarrowUI::ComponentOf<Skarrow_UIProgressBar_t>(self, QORV_CLASS("Skarrow.UIProgressBar"));
    self->mSlider = SkarrowUI::Alive(bar) ? bar : nullptr;
}

namespace SkarrowSavedOption
{
// Makes a new delegate bound to this component and one of its Save methods. OnDisable does not
// keep the delegate that OnEnable added but builds another one for the removal, so both must pass
// the same method for the same control.
Skarrow_EventDelegate_Callback_t* SaveHook(Skarrow_UISavedOption_t* self, QorvClass* callbackClass,
                                           const QorvMethod* save)
{
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(callbackClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback),
                                     reinterpret_cast<QorvObject*>(self), save);
    return callback;
}
} // namespace SkarrowSavedOption

// Restores the stored value into the control and hooks the matching Save method to its change
// list. The first live control in the order list, toggle, bar is served and the method returns. A
// radio group gets no hook: its choice is written in OnDisable.
extern "C" void Skarrow_UISavedOption_OnEnable(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_OnEnable);
    qorv::codegen::NullCheck(self);
    QorvClass* callbackClass = QORV_CLASS("Skarrow.EventDelegate/Callback");
    if (Skarrow_UIPopupList_t* list = self->mList; SkarrowUI::Alive(list))
    {
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            list->onChange,
            SkarrowSavedOption::SaveHook(self, callbackClass, QORV_METHOD("Skarrow.UISavedOption::SaveSelection")),
            nullptr);
        // With no entry under the key the stored text is empty and the list keeps the selection it
        // has.
        QorvString* stored =
            VexelEngine_PlayerPrefs_GetString_String(Skarrow_UISavedOption_get_key(self, nullptr), nullptr);
        // Setting the value runs the list's callbacks, which store it again.
        if (!SkarrowSavedOption::View(stored).empty())
            Skarrow_UIPopupList_set_value(list, stored, nullptr);
        return;
    }
    if (Skarrow_UIToggle_t* toggle = self->mCheck; SkarrowUI::Alive(toggle))
    {
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            toggle->onChange,
            SkarrowSavedOption::SaveHook(self, callbackClass, QORV_METHOD("Skarrow.UISavedOption::SaveState")),
            nullptr);
        // The state is kept as 0 or 1. The toggle's startsActive serves as the default, so a
        // toggle without an entry comes up in its starting state.
        const int32_t stored = VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(
            Skarrow_UISavedOption_get_key(self, nullptr), toggle->startsActive ? 1 : 0, nullptr);
        // Any stored number other than 0 counts as on.
        Skarrow_UIToggle_set_value(toggle, stored != 0, nullptr);
        return;
    }
    if (Skarrow_UIProgressBar_t* bar = self->mSlider; SkarrowUI::Alive(bar))
    {
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            bar->onChange,
            SkarrowSavedOption::SaveHook(self, callbackClass, QORV_METHOD("Skarrow.UISavedOption::SaveProgress")),
            nullptr);
        // The bar's present value is the default, so without an entry the bar is set to the value
        // it already has.
        const float stored = VexelEngine_PlayerPrefs_GetFloat_Wrapper(
            Skarrow_UISavedOption_get_key(self, nullptr), Skarrow_UIProgressBar_get_value(bar, nullptr), nullptr);
        Skarrow_UIProgressBar_set_value(bar, stored, nullptr);
        return;
    }
    // A radio group: the toggle whose object carries the stored name is on, the others off. The
    // toggles' callbacks may destroy any of them, so each is checked as it is reached.
    QorvString* stored = VexelEngine_PlayerPrefs_GetString_String(Skarrow_UISavedOption_get_key(self, nullptr), nullptr);
    // The characters are copied into a native string, so the comparisons in the loop do not depend
    // on the managed string while the toggles' callbacks run.
    const std::u16string choice(SkarrowSavedOption::View(stored));
    QorvArray* toggles = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIToggle")), true,
        nullptr);
    for (int32_t i = 0; toggles != nullptr && i < qorv::codegen::ArrayLength(toggles); ++i)
    {
        auto* toggle = qorv::codegen::ArrayElement<Skarrow_UIToggle_t*>(toggles, i);
        if (!SkarrowUI::Alive(toggle))
            continue;
        // With "Hard" stored and toggles on objects named Easy, Normal and Hard, the values set
        // are false, false and true, in the order of the array. When nothing is stored the choice
        // is empty and every toggle with a named object is switched off.
        const bool on = SkarrowSavedOption::View(VexelEngine_Object_get_name_Wrapper(
                            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(toggle)), nullptr)) ==
                        std::u16string_view(choice);
        Skarrow_UIToggle_set_value(toggle, on, nullptr);
    }
}

// Undoes the hook made by OnEnable for a single control. Its value needs no saving here, because
// the hook stored it at each change. For a radio group this is the moment when the choice is
// written.
extern "C" void Skarrow_UISavedOption_OnDisable(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_OnDisable);
    qorv::codegen::NullCheck(self);
    QorvClass* callbackClass = QORV_CLASS("Skarrow.EventDelegate/Callback");
    if (Skarrow_UIToggle_t* toggle = self->mCheck; SkarrowUI::Alive(toggle))
    {
        Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            toggle->onChange,
            SkarrowSavedOption::SaveHook(self, callbackClass, QORV_METHOD("Skarrow.UISavedOption::SaveState")), nullptr);
        return;
    }
    if (Skarrow_UIPopupList_t* list = self->mList; SkarrowUI::Alive(list))
    {
        Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            list->onChange,
            SkarrowSavedOption::SaveHook(self, callbackClass, QORV_METHOD("Skarrow.UISavedOption::SaveSelection")),
            nullptr);
        return;
    }
    if (Skarrow_UIProgressBar_t* bar = self->mSlider; SkarrowUI::Alive(bar))
    {
        Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            bar->onChange,
            SkarrowSavedOption::SaveHook(self, callbackClass, QORV_METHOD("Skarrow.UISavedOption::SaveProgress")),
            nullptr);
        return;
    }
    // Reached only when no live list, toggle or bar was cached, the same condition under which
    // OnEnable treats the children as a radio group.
    QorvArray* toggles = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIToggle")), true,
        nullptr);
    for (int32_t i = 0; toggles != nullptr && i < qorv::codegen::ArrayLength(toggles); ++i)
    {
        auto* toggle = qorv::codegen::ArrayElement<Skarrow_UIToggle_t*>(toggles, i);
        // Toggles that are gone or off are passed over, so the name stored is that of the first
        // one that is on.
        if (!SkarrowUI::Alive(toggle) || !Skarrow_UIToggle_get_value(toggle, nullptr))
            continue;
        VexelEngine_PlayerPrefs_SetString(
            Skarrow_UISavedOption_get_key(self, nullptr),
            VexelEngine_Object_get_name_Wrapper(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(toggle)), nullptr),
            nullptr);
        // One name is enough for the group. If no toggle is on, the loop runs out without writing
        // and the earlier entry stays.
        return;
    }
}

// Change callback of the popup list. It takes the list from the static current of UIPopupList and
// not from mList, so it stores something only while a list is set there.
extern "C" void Skarrow_UISavedOption_SaveSelection(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_SaveSelection);
    Skarrow_UIPopupList_t* list = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"))->current;
    // A list without a value writes nothing, which leaves the earlier entry in place.
    if (list == nullptr || list->mValue == nullptr)
        return;
    VexelEngine_PlayerPrefs_SetString(Skarrow_UISavedOption_get_key(qorv::codegen::NullCheck(self), nullptr),
                                      list->mValue, nullptr);
}

// Change callback of the toggle, read from the static current like the list's. It writes 1 for on
// and 0 for off, the form OnEnable reads back with its test against 0.
extern "C" void Skarrow_UISavedOption_SaveState(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_SaveState);
    Skarrow_UIToggle_t* toggle = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->current;
    if (!SkarrowUI::Alive(toggle))
        return;
    VexelEngine_PlayerPrefs_SetInt(Skarrow_UISavedOption_get_key(qorv::codegen::NullCheck(self), nullptr),
                                   Skarrow_UIToggle_get_value(toggle, nullptr) ? 1 : 0, nullptr);
}

// Change callback of the progress bar. The value is stored as a float without rounding, under the
// same key OnEnable reads, so the bar returns to the position it was left in.
extern "C" void Skarrow_UISavedOption_SaveProgress(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_SaveProgress);
    Skarrow_UIProgressBar_t* bar = Skarrow_UIProgressBar_Statics(QORV_CLASS("Skarrow.UIProgressBar"))->current;
    if (!SkarrowUI::Alive(bar))
        return;
    VexelEngine_PlayerPrefs_SetFloat(Skarrow_UISavedOption_get_key(qorv::codegen::NullCheck(self), nullptr),
                                     Skarrow_UIProgressBar_get_value(bar, nullptr), nullptr);
}
