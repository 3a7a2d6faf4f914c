// Skarrow.UISavedOption (UISavedOption.decl): a popup list's selection kept under a preference key.
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/UISavedOption.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UISavedOption.usages.h"

namespace SkarrowSavedOption
{
// The prefix of a key derived from the object's name.
constexpr std::u16string_view kKeyPrefix = u"Saved option: ";

std::u16string_view View(QorvString* s)
{
    return s == nullptr ? std::u16string_view() : qorv::codegen::StringView(s);
}
} // namespace SkarrowSavedOption

extern "C" void Skarrow_UISavedOption_ctor(Skarrow_UISavedOption_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" QorvString* Skarrow_UISavedOption_get_key(Skarrow_UISavedOption_t* self, const QorvMethod*)
{
    if (!SkarrowSavedOption::View(qorv::codegen::NullCheck(self)->keyName).empty())
        return self->keyName;
    std::u16string key(SkarrowSavedOption::kKeyPrefix);
    key += SkarrowSavedOption::View(VexelEngine_Object_get_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr));
    return qorv::vm::String::NewUtf16(key.data(), int32_t(key.size()));
}

extern "C" void Skarrow_UISavedOption_Awake(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_Awake);
    auto* list = SkarrowUI::ComponentOf<Skarrow_UIPopupList_t>(qorv::codegen::NullCheck(self),
                                                               QORV_CLASS("Skarrow.UIPopupList"));
    self->mList = SkarrowUI::Alive(list) ? list : nullptr;
}

namespace SkarrowSavedOption
{
Skarrow_EventDelegate_Callback_t* SaveHook(Skarrow_UISavedOption_t* self, QorvClass* callbackClass,
                                           const QorvMethod* save)
{
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(callbackClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback),
                                     reinterpret_cast<QorvObject*>(self), save);
    return callback;
}
} // namespace SkarrowSavedOption

extern "C" void Skarrow_UISavedOption_OnEnable(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_OnEnable);
    Skarrow_UIPopupList_t* list = qorv::codegen::NullCheck(self)->mList;
    if (!SkarrowUI::Alive(list))
        return;
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        list->onChange,
        SkarrowSavedOption::SaveHook(self, QORV_CLASS("Skarrow.EventDelegate/Callback"),
                                     QORV_METHOD("Skarrow.UISavedOption::SaveSelection")),
        nullptr);
    QorvString* stored =
        VexelEngine_PlayerPrefs_GetString_String(Skarrow_UISavedOption_get_key(self, nullptr), nullptr);
    // Setting the value runs the list's callbacks, which store it again.
    if (!SkarrowSavedOption::View(stored).empty())
        Skarrow_UIPopupList_set_value(list, stored, nullptr);
}

extern "C" void Skarrow_UISavedOption_OnDisable(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_OnDisable);
    Skarrow_UIPopupList_t* list = qorv::codegen::NullCheck(self)->mList;
    if (!SkarrowUI::Alive(list))
        return;
    Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        list->onChange,
        SkarrowSavedOption::SaveHook(self, QORV_CLASS("Skarrow.EventDelegate/Callback"),
                                     QORV_METHOD("Skarrow.UISavedOption::SaveSelection")),
        nullptr);
}

extern "C" void Skarrow_UISavedOption_SaveSelection(Skarrow_UISavedOption_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISavedOption_SaveSelection);
    Skarrow_UIPopupList_t* list = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"))->current;
    if (list == nullptr || list->mValue == nullptr)
        return;
    VexelEngine_PlayerPrefs_SetString(Skarrow_UISavedOption_get_key(qorv::codegen::NullCheck(self), nullptr),
                                      list->mValue, nullptr);
}
