// Skarrow.LanguageChoice (LanguageChoice.decl).
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/FloatingLabel.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LanguageChoice.h"
#include "Skarrow/OptionDropdown.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/LanguageChoice.usages.h"

namespace SkarrowLanguageChoice
{
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;
using Texts = std::remove_pointer_t<decltype(Skarrow_OptionDropdown_t::options)>;
using TextsOps = qorv::corlib::ListOps<Texts, QorvString*>;

// The names of the game's text resources ("Localization/Strings_<name>").
constexpr const char* kLanguages[] = {"English", "German"};
// "Language: {0}".
constexpr int32_t kNoticeText = 2416;

// Lets the player choose the game's language from a dropdown and confirms the choice with a
// floating notice. Start fills the dropdown, selects the current language and registers OnChanged.
// OnChanged accepts a name only if it is in kLanguages, switches the texts, saves the choice and
// has ShowNotice display a message with the name put in. Names are compared as text through View,
// where a null string counts as empty.
std::u16string View(QorvString* text)
{
    return text != nullptr ? std::u16string(qorv::codegen::StringView(text)) : std::u16string();
}
} // namespace SkarrowLanguageChoice

namespace SLC = SkarrowLanguageChoice;

extern "C" void Skarrow_LanguageChoice_ctor(Skarrow_LanguageChoice_t* self, const QorvMethod*)
{
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(SLC::NullCheck(self)), nullptr);
}

// Builds a new list on each call, so the dropdown can hold on to it without affecting other
// callers. Its order is that of kLanguages, which makes a position here the dropdown's index.
extern "C" SLC::Texts* Skarrow_LanguageChoice_Languages(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanguageChoice_Languages);
    SLC::Texts* list = SLC::TextsOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    for (const char* name : SLC::kLanguages)
        SLC::TextsOps::Add(list, qorv::codegen::NewString(name));
    return list;
}

extern "C" void Skarrow_LanguageChoice_Start(Skarrow_LanguageChoice_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanguageChoice_Start);
    Skarrow_OptionDropdown_t* dropdown = SLC::NullCheck(self)->dropdown;
    if (!SLC::Alive(dropdown))
        return;
    // The current language (the default one before the first text was read), first when it is none
    // of the list's.
    const std::u16string current = SLC::View(Skarrow_Strings_get_CurrentLanguage(nullptr));
    SLC::Texts* languages = Skarrow_LanguageChoice_Languages(nullptr);
    // Index 0 stands when nothing matches. A current language of "German" gives 1, while a name
    // outside the list leaves 0, the first option.
    int32_t index = 0;
    for (int32_t i = 0; i < SLC::TextsOps::Count(languages); ++i)
        if (SLC::View(SLC::TextsOps::Get(languages, i)) == current)
            index = i;
    Skarrow_OptionDropdown_SetOptions_System_Collections_Generic_List_1_String_Int32(dropdown, languages, index,
                                                                                    nullptr);
    // Both objects are tested again after SetOptions, and the dropdown is read afresh from the
    // field in case it was replaced.
    if (!SLC::Alive(self) || !SLC::Alive(self->dropdown))
        return;
    dropdown = self->dropdown;
    // The label is set here directly, so the closed dropdown shows the selected name from the
    // start.
    if (SLC::Alive(dropdown->label))
        Skarrow_UILabel_set_text(dropdown->label, SLC::TextsOps::Get(languages, index), nullptr);
    if (dropdown->onChange == nullptr)
        return;
    // The handler is added after the options are set, so the first selection cannot reach
    // OnChanged through it. The method is named by a string, which must be changed along with the
    // method.
    auto* changed = qorv::codegen::New<Skarrow_EventDelegate_t>(QORV_CLASS("Skarrow.EventDelegate"));
    Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(
        changed, reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), qorv::codegen::NewString("OnChanged"), nullptr);
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
        dropdown->onChange, changed, nullptr);
}

extern "C" void Skarrow_LanguageChoice_OnChanged(Skarrow_LanguageChoice_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanguageChoice_OnChanged);
    Skarrow_OptionDropdown_t* dropdown = SLC::NullCheck(self)->dropdown;
    // Without a changed value nothing is switched, saved or announced.
    if (!SLC::Alive(dropdown) || !Skarrow_OptionDropdown_get_Changed(dropdown, nullptr))
        return;
    QorvString* chosen = Skarrow_OptionDropdown_get_Value(dropdown, nullptr);
    // Only a language of the list is taken (the popup's answer names its options).
    bool known = false;
    // Contents are compared, not pointers, since each name is made as a new string here. A null
    // answer becomes empty text and matches no language.
    for (const char* name : SLC::kLanguages)
        known = known || SLC::View(chosen) == SLC::View(qorv::codegen::NewString(name));
    if (!known)
        return;
    // The switch comes before the notice text is fetched below, so that text is looked up under
    // the new language.
    Skarrow_Strings_SetLanguage(chosen, nullptr);
    if (!SLC::Alive(self))
        return;
    // The choice is stored and saved before the notice is attempted, so a missing parent or prefab
    // does not lose it.
    VexelEngine_PlayerPrefs_SetString(QORV_STRING("GameLanguage"), chosen, nullptr);
    VexelEngine_PlayerPrefs_Save_Wrapper(nullptr);
    std::u16string text = SLC::View(Skarrow_Strings_Get(SLC::kNoticeText, nullptr));
    // With no text to show, the bare placeholder stands in, and the notice then consists of the
    // language name alone.
    if (text.empty())
        text = u"{0}";
    const std::u16string::size_type at = text.find(u"{0}");
    // The 3 is the length of "{0}", and only its first occurrence is replaced: "Language: {0}"
    // with "German" becomes "Language: German". A text without the placeholder is shown as it is.
    if (at != std::u16string::npos)
        text.replace(at, 3, SLC::View(chosen));
    if (!SLC::Alive(self))
        return;
    Skarrow_LanguageChoice_ShowNotice(self->noticeParent, self->noticePrefab,
                                      qorv::vm::String::NewUtf16(text.data(), int32_t(text.size())), self->noticeFrom,
                                      self->noticeTo, nullptr);
}

// Copies the prefab under the parent, wakes the copy and starts its floating label with the given
// text and the two positions. The result is null when the parent, prefab, copy or label is not
// alive, so callers must be ready for that.
extern "C" Skarrow_FloatingLabel_t* Skarrow_LanguageChoice_ShowNotice(VexelEngine_GameObject_t* parent,
                                                                      VexelEngine_GameObject_t* prefab,
                                                                      QorvString* text, Vector3f from, Vector3f to,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanguageChoice_ShowNotice);
    if (!SLC::Alive(parent) || !SLC::Alive(prefab))
        return nullptr;
    VexelEngine_GameObject_t* notice =
        Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(parent, prefab, nullptr);
    if (!SLC::Alive(notice))
        return nullptr;
    // The prefab waits inactive; its copy wakes here (the floating label hides its label).
    VexelEngine_GameObject_SetActive_Wrapper(notice, true, nullptr);
    // Waking the copy can run code of its own components, so it is tested again before its
    // transform is read.
    if (!SLC::Alive(notice))
        return nullptr;
    auto* floating = SkarrowUI::ComponentOf<Skarrow_FloatingLabel_t>(
        VexelEngine_GameObject_get_transform_Wrapper(notice, nullptr), QORV_CLASS("Skarrow.FloatingLabel"));
    if (!SLC::Alive(floating))
        return nullptr;
    Skarrow_FloatingLabel_Show(floating, text, from, to, 1.0f, 0.5f, true, nullptr);
    // The label is tested once more after Show, so a caller never receives one that is already
    // gone.
    return SLC::Alive(floating) ? floating : nullptr;
}
