// VexelEngine.GUISkin, GUIStyleCache and GUISettings (GUI.decl): a skin's twenty built-in styles
// and custom styles, looked up by name without regard to ASCII case through a cache that every
// assignment rebuilds; the current skin; the shared error style; and the text editing settings.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/VexelEngine/GUIText.h"
#include "mscorlib/ArrayList.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/GUISettings.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUISkin.usages.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIStyleCache.h"
#include "VexelEngine/GUIStyleState.h"
#include "VexelEngine/SkinChangedCallback.h"

using qorv::codegen::CallMethod;

namespace
{
char LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char(c - u'A' + 'a') : char(c);
}

bool SameIgnoringCase(QorvString* a, QorvString* b)
{
    const std::u16string_view x = qorv::codegen::StringView(a);
    const std::u16string_view y = qorv::codegen::StringView(b);
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i] && (x[i] >= 0x80 || y[i] >= 0x80 || LowerAscii(x[i]) != LowerAscii(y[i])))
            return false;
    return true;
}

int32_t FindKey(VexelEngine_GUIStyleCache_t* cache, QorvString* key)
{
    for (int32_t i = 0; i < cache->count; ++i)
        if (SameIgnoringCase(qorv::codegen::ArrayElement<QorvString*>(cache->keys, i), key))
            return i;
    return -1;
}

// The built-in slots: their key (the thumb and button keys are their scrollbar's key and a suffix)
// and the skin field, in the order they enter the cache.
struct Slot
{
    const char* key;
    VexelEngine_GUIStyle_t* VexelEngine_GUISkin_t::*field;
};
constexpr Slot kSlots[] = {
    {"box", &VexelEngine_GUISkin_t::m_box},
    {"button", &VexelEngine_GUISkin_t::m_button},
    {"toggle", &VexelEngine_GUISkin_t::m_toggle},
    {"label", &VexelEngine_GUISkin_t::m_label},
    {"window", &VexelEngine_GUISkin_t::m_window},
    {"textfield", &VexelEngine_GUISkin_t::m_textField},
    {"textarea", &VexelEngine_GUISkin_t::m_textArea},
    {"horizontalslider", &VexelEngine_GUISkin_t::m_horizontalSlider},
    {"horizontalsliderthumb", &VexelEngine_GUISkin_t::m_horizontalSliderThumb},
    {"verticalslider", &VexelEngine_GUISkin_t::m_verticalSlider},
    {"verticalsliderthumb", &VexelEngine_GUISkin_t::m_verticalSliderThumb},
    {"horizontalscrollbar", &VexelEngine_GUISkin_t::m_horizontalScrollbar},
    {"horizontalscrollbarthumb", &VexelEngine_GUISkin_t::m_horizontalScrollbarThumb},
    {"horizontalscrollbarleftbutton", &VexelEngine_GUISkin_t::m_horizontalScrollbarLeftButton},
    {"horizontalscrollbarrightbutton", &VexelEngine_GUISkin_t::m_horizontalScrollbarRightButton},
    {"verticalscrollbar", &VexelEngine_GUISkin_t::m_verticalScrollbar},
    {"verticalscrollbarthumb", &VexelEngine_GUISkin_t::m_verticalScrollbarThumb},
    {"verticalscrollbarupbutton", &VexelEngine_GUISkin_t::m_verticalScrollbarUpButton},
    {"verticalscrollbardownbutton", &VexelEngine_GUISkin_t::m_verticalScrollbarDownButton},
    {"scrollview", &VexelEngine_GUISkin_t::m_ScrollView},
};

VexelEngine_GUIStyle_t* NewStyle(QorvClass* styleClass, const QorvMethod* constructor)
{
    auto* style = qorv::codegen::New<VexelEngine_GUIStyle_t>(styleClass);
    CallMethod<void>(constructor, style);
    return style;
}
} // namespace

// --- GUIStyleCache ------------------------------------------------------------------------------

extern "C" void VexelEngine_GUIStyleCache_ctor(VexelEngine_GUIStyleCache_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyleCache_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    self->keys = qorv::codegen::NewArray(QORV_CLASS("System.String"), 8);
    self->styles = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GUIStyle"), 8);
    self->count = 0;
}

extern "C" void VexelEngine_GUIStyleCache_Set(VexelEngine_GUIStyleCache_t* self, QorvString* key,
                                              VexelEngine_GUIStyle_t* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyleCache_Set);
    if (key == nullptr)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentNullException("key"));
    const int32_t found = FindKey(self, key);
    if (found >= 0)
    {
        qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(self->styles, found) = style;
        return;
    }
    if (self->count == qorv::codegen::ArrayLength(self->keys))
    {
        const int32_t capacity = self->count * 2;
        QorvArray* keys = qorv::codegen::NewArray(QORV_CLASS("System.String"), capacity);
        QorvArray* styles = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GUIStyle"), capacity);
        for (int32_t i = 0; i < self->count; ++i)
        {
            qorv::codegen::ArrayElement<QorvString*>(keys, i) =
                qorv::codegen::ArrayElement<QorvString*>(self->keys, i);
            qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(styles, i) =
                qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(self->styles, i);
        }
        self->keys = keys;
        self->styles = styles;
    }
    qorv::codegen::ArrayElement<QorvString*>(self->keys, self->count) = key;
    qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(self->styles, self->count) = style;
    ++self->count;
}

extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUIStyleCache_Get(VexelEngine_GUIStyleCache_t* self,
                                                                 QorvString* key, const QorvMethod*)
{
    if (key == nullptr)
        return nullptr;
    const int32_t found = FindKey(self, key);
    return found >= 0 ? qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(self->styles, found) : nullptr;
}

extern "C" int32_t VexelEngine_GUIStyleCache_get_Count(VexelEngine_GUIStyleCache_t* self, const QorvMethod*)
{
    return self->count;
}

// --- GUISettings --------------------------------------------------------------------------------

extern "C" void VexelEngine_GUISettings_ctor(VexelEngine_GUISettings_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISettings_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    self->m_DoubleClickSelectsWord = true;
    self->m_TripleClickSelectsLine = true;
    self->m_CursorColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->m_CursorFlashSpeed = -1.0f;
    self->m_SelectionColor = ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f);
}

extern "C" bool VexelEngine_GUISettings_get_doubleClickSelectsWord(VexelEngine_GUISettings_t* self,
                                                                   const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_DoubleClickSelectsWord;
}

extern "C" bool VexelEngine_GUISettings_get_tripleClickSelectsLine(VexelEngine_GUISettings_t* self,
                                                                   const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_TripleClickSelectsLine;
}

extern "C" ColorRGBAf VexelEngine_GUISettings_get_cursorColor(VexelEngine_GUISettings_t* self,
                                                              const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_CursorColor;
}

extern "C" ColorRGBAf VexelEngine_GUISettings_get_selectionColor(VexelEngine_GUISettings_t* self,
                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_SelectionColor;
}

// A negative setting stands for the platform's speed.
extern "C" float VexelEngine_GUISettings_get_cursorFlashSpeed(VexelEngine_GUISettings_t* self,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISettings_get_cursorFlashSpeed);
    if (qorv::codegen::NullCheck(self)->m_CursorFlashSpeed >= 0.0f)
        return self->m_CursorFlashSpeed;
    return VexelEngine_GUISettings_Internal_GetCursorFlashSpeed_Wrapper(
        QORV_METHOD("VexelEngine.GUISettings::Internal_GetCursorFlashSpeed"));
}

// --- GUISkin: life and cache --------------------------------------------------------------------

extern "C" void VexelEngine_GUISkin_ctor(VexelEngine_GUISkin_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.ScriptableObject::.ctor"), self);
    auto* settings = qorv::codegen::New<VexelEngine_GUISettings_t>(QORV_CLASS("VexelEngine.GUISettings"));
    VexelEngine_GUISettings_ctor(settings, QORV_METHOD("VexelEngine.GUISettings::.ctor"));
    self->m_Settings = settings;
    self->m_Styles = nullptr;
    self->m_CustomStyles = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GUIStyle"), 1);
}

extern "C" void VexelEngine_GUISkin_OnEnable(VexelEngine_GUISkin_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_OnEnable);
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}

extern "C" void VexelEngine_GUISkin_Apply(VexelEngine_GUISkin_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_Apply);
    if (qorv::codegen::NullCheck(self)->m_CustomStyles == nullptr)
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::Log(System.Object)"),
                         QORV_STRING("The skin's custom styles are null; it has none."));
    VexelEngine_GUISkin_BuildStyleCache(self, QORV_METHOD("VexelEngine.GUISkin::BuildStyleCache"));
}

extern "C" void VexelEngine_GUISkin_BuildStyleCache(VexelEngine_GUISkin_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_BuildStyleCache);
    QorvClass* styleClass = QORV_CLASS("VexelEngine.GUIStyle");
    const QorvMethod* newStyle = QORV_METHOD("VexelEngine.GUIStyle::.ctor()");
    for (const Slot& slot : kSlots)
        if (self->*slot.field == nullptr)
            self->*slot.field = NewStyle(styleClass, newStyle);
    auto* cache = qorv::codegen::New<VexelEngine_GUIStyleCache_t>(QORV_CLASS("VexelEngine.GUIStyleCache"));
    VexelEngine_GUIStyleCache_ctor(cache, QORV_METHOD("VexelEngine.GUIStyleCache::.ctor"));
    self->m_Styles = cache;
    const QorvMethod* set = QORV_METHOD("VexelEngine.GUIStyleCache::Set");
    const QorvMethod* setName = QORV_METHOD("VexelEngine.GUIStyle::set_name");
    for (const Slot& slot : kSlots)
    {
        QorvString* key = qorv::codegen::NewString(slot.key);
        VexelEngine_GUIStyleCache_Set(cache, key, self->*slot.field, set);
        VexelEngine_GUIStyle_set_name_Wrapper(self->*slot.field, key, setName);
    }
    if (QorvArray* custom = self->m_CustomStyles)
    {
        const QorvMethod* getName = QORV_METHOD("VexelEngine.GUIStyle::get_name");
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(custom); ++i)
        {
            VexelEngine_GUIStyle_t* style = qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(custom, i);
            if (style != nullptr)
                VexelEngine_GUIStyleCache_Set(cache, VexelEngine_GUIStyle_get_name_Wrapper(style, getName),
                                              style, set);
        }
    }
    VexelEngine_GUIStyle_t* error =
        VexelEngine_GUISkin_get_error(QORV_METHOD("VexelEngine.GUISkin::get_error"));
    VexelEngine_GUIStyle_set_stretchHeight_Wrapper(error, true,
                                                   QORV_METHOD("VexelEngine.GUIStyle::set_stretchHeight"));
    VexelEngine_GUIStyleState_t* normal =
        VexelEngine_GUIStyle_get_normal(error, QORV_METHOD("VexelEngine.GUIStyle::get_normal"));
    VexelEngine_GUIStyleState_set_textColor(normal, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f),
                                            QORV_METHOD("VexelEngine.GUIStyleState::set_textColor"));
}

extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_error(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_get_error);
    VexelEngine_GUISkin_StaticFields* statics =
        VexelEngine_GUISkin_Statics(QORV_CLASS("VexelEngine.GUISkin"));
    if (statics->ms_Error == nullptr)
        statics->ms_Error =
            NewStyle(QORV_CLASS("VexelEngine.GUIStyle"), QORV_METHOD("VexelEngine.GUIStyle::.ctor()"));
    return statics->ms_Error;
}

extern "C" void VexelEngine_GUISkin_CleanupRoots(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_CleanupRoots);
    VexelEngine_GUISkin_StaticFields* statics =
        VexelEngine_GUISkin_Statics(QORV_CLASS("VexelEngine.GUISkin"));
    statics->current = nullptr;
    statics->ms_Error = nullptr;
}

extern "C" VexelEngine_GUIStyle_t*
VexelEngine_GUISkin_FindStyle(VexelEngine_GUISkin_t* self, QorvString* styleName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_FindStyle);
    if (!CallMethod<bool>(QORV_METHOD("VexelEngine.Object::op_Implicit"), self))
    {
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"),
                         QORV_STRING("GUISkin is NULL: the skin was destroyed or never made."));
        return nullptr;
    }
    if (self->m_Styles == nullptr)
        VexelEngine_GUISkin_BuildStyleCache(self, QORV_METHOD("VexelEngine.GUISkin::BuildStyleCache"));
    return VexelEngine_GUIStyleCache_Get(self->m_Styles, styleName,
                                         QORV_METHOD("VexelEngine.GUIStyleCache::Get"));
}

extern "C" VexelEngine_GUIStyle_t*
VexelEngine_GUISkin_GetStyle(VexelEngine_GUISkin_t* self, QorvString* styleName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_GetStyle);
    VexelEngine_GUIStyle_t* found =
        VexelEngine_GUISkin_FindStyle(self, styleName, QORV_METHOD("VexelEngine.GUISkin::FindStyle"));
    if (found != nullptr)
        return found;
    std::string skinName = "(destroyed)";
    if (CallMethod<bool>(QORV_METHOD("VexelEngine.Object::op_Implicit"), self))
        skinName =
            vexel::gui::Utf8Of(CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Object::get_name"), self));
    std::string eventType = "no event";
    if (VexelEngine_Event_t* current =
            VexelEngine_Event_get_current(QORV_METHOD("VexelEngine.Event::get_current")))
        eventType = vexel::gui::EventTypeName(
            VexelEngine_Event_get_type_Wrapper(current, QORV_METHOD("VexelEngine.Event::get_type")));
    const std::string text = "Unable to find style '" + vexel::gui::Utf8Of(styleName) + "' in skin '" +
                             skinName + "' " + eventType;
    CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"),
                     qorv::codegen::NewString(text.c_str()));
    return VexelEngine_GUISkin_get_error(QORV_METHOD("VexelEngine.GUISkin::get_error"));
}

extern "C" void VexelEngine_GUISkin_MakeCurrent(VexelEngine_GUISkin_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_MakeCurrent);
    VexelEngine_GUISkin_StaticFields* statics =
        VexelEngine_GUISkin_Statics(QORV_CLASS("VexelEngine.GUISkin"));
    statics->current = self;
    VexelEngine_GUIStyle_SetDefaultFont_Wrapper(self->m_Font,
                                                QORV_METHOD("VexelEngine.GUIStyle::SetDefaultFont"));
    if (statics->m_SkinChanged != nullptr)
        VexelEngine_SkinChangedCallback_Invoke(statics->m_SkinChanged,
                                               QORV_METHOD("VexelEngine.SkinChangedCallback::Invoke"));
}

// --- GUISkin: properties ------------------------------------------------------------------------

extern "C" VexelEngine_Font_t* VexelEngine_GUISkin_get_font(VexelEngine_GUISkin_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Font;
}

extern "C" void VexelEngine_GUISkin_set_font(VexelEngine_GUISkin_t* self, VexelEngine_Font_t* value,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_font);
    qorv::codegen::NullCheck(self)->m_Font = value;
    if (VexelEngine_GUISkin_Statics(QORV_CLASS("VexelEngine.GUISkin"))->current == self)
        VexelEngine_GUIStyle_SetDefaultFont_Wrapper(value,
                                                    QORV_METHOD("VexelEngine.GUIStyle::SetDefaultFont"));
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}

extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_box(VexelEngine_GUISkin_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_box;
}
extern "C" void VexelEngine_GUISkin_set_box(VexelEngine_GUISkin_t* self, VexelEngine_GUIStyle_t* value,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_box);
    qorv::codegen::NullCheck(self)->m_box = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_button(VexelEngine_GUISkin_t* self,
                                                                  const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_button;
}
extern "C" void VexelEngine_GUISkin_set_button(VexelEngine_GUISkin_t* self, VexelEngine_GUIStyle_t* value,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_button);
    qorv::codegen::NullCheck(self)->m_button = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_toggle(VexelEngine_GUISkin_t* self,
                                                                  const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_toggle;
}
extern "C" void VexelEngine_GUISkin_set_toggle(VexelEngine_GUISkin_t* self, VexelEngine_GUIStyle_t* value,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_toggle);
    qorv::codegen::NullCheck(self)->m_toggle = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_label(VexelEngine_GUISkin_t* self,
                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_label;
}
extern "C" void VexelEngine_GUISkin_set_label(VexelEngine_GUISkin_t* self, VexelEngine_GUIStyle_t* value,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_label);
    qorv::codegen::NullCheck(self)->m_label = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_textField(VexelEngine_GUISkin_t* self,
                                                                     const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_textField;
}
extern "C" void VexelEngine_GUISkin_set_textField(VexelEngine_GUISkin_t* self, VexelEngine_GUIStyle_t* value,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_textField);
    qorv::codegen::NullCheck(self)->m_textField = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_textArea(VexelEngine_GUISkin_t* self,
                                                                    const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_textArea;
}
extern "C" void VexelEngine_GUISkin_set_textArea(VexelEngine_GUISkin_t* self, VexelEngine_GUIStyle_t* value,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_textArea);
    qorv::codegen::NullCheck(self)->m_textArea = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_window(VexelEngine_GUISkin_t* self,
                                                                  const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_window;
}
extern "C" void VexelEngine_GUISkin_set_window(VexelEngine_GUISkin_t* self, VexelEngine_GUIStyle_t* value,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_window);
    qorv::codegen::NullCheck(self)->m_window = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_horizontalSlider(VexelEngine_GUISkin_t* self,
                                                                            const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_horizontalSlider;
}
extern "C" void VexelEngine_GUISkin_set_horizontalSlider(VexelEngine_GUISkin_t* self,
                                                         VexelEngine_GUIStyle_t* value,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_horizontalSlider);
    qorv::codegen::NullCheck(self)->m_horizontalSlider = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_horizontalSliderThumb(VexelEngine_GUISkin_t* self,
                                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_horizontalSliderThumb;
}
extern "C" void VexelEngine_GUISkin_set_horizontalSliderThumb(VexelEngine_GUISkin_t* self,
                                                              VexelEngine_GUIStyle_t* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_horizontalSliderThumb);
    qorv::codegen::NullCheck(self)->m_horizontalSliderThumb = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_verticalSlider(VexelEngine_GUISkin_t* self,
                                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_verticalSlider;
}
extern "C" void VexelEngine_GUISkin_set_verticalSlider(VexelEngine_GUISkin_t* self,
                                                       VexelEngine_GUIStyle_t* value,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_verticalSlider);
    qorv::codegen::NullCheck(self)->m_verticalSlider = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_verticalSliderThumb(VexelEngine_GUISkin_t* self,
                                                                               const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_verticalSliderThumb;
}
extern "C" void VexelEngine_GUISkin_set_verticalSliderThumb(VexelEngine_GUISkin_t* self,
                                                            VexelEngine_GUIStyle_t* value,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_verticalSliderThumb);
    qorv::codegen::NullCheck(self)->m_verticalSliderThumb = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_horizontalScrollbar(VexelEngine_GUISkin_t* self,
                                                                               const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_horizontalScrollbar;
}
extern "C" void VexelEngine_GUISkin_set_horizontalScrollbar(VexelEngine_GUISkin_t* self,
                                                            VexelEngine_GUIStyle_t* value,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_horizontalScrollbar);
    qorv::codegen::NullCheck(self)->m_horizontalScrollbar = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t*
VexelEngine_GUISkin_get_horizontalScrollbarThumb(VexelEngine_GUISkin_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_horizontalScrollbarThumb;
}
extern "C" void VexelEngine_GUISkin_set_horizontalScrollbarThumb(VexelEngine_GUISkin_t* self,
                                                                 VexelEngine_GUIStyle_t* value,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_horizontalScrollbarThumb);
    qorv::codegen::NullCheck(self)->m_horizontalScrollbarThumb = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t*
VexelEngine_GUISkin_get_horizontalScrollbarLeftButton(VexelEngine_GUISkin_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_horizontalScrollbarLeftButton;
}
extern "C" void VexelEngine_GUISkin_set_horizontalScrollbarLeftButton(VexelEngine_GUISkin_t* self,
                                                                      VexelEngine_GUIStyle_t* value,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_horizontalScrollbarLeftButton);
    qorv::codegen::NullCheck(self)->m_horizontalScrollbarLeftButton = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t*
VexelEngine_GUISkin_get_horizontalScrollbarRightButton(VexelEngine_GUISkin_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_horizontalScrollbarRightButton;
}
extern "C" void VexelEngine_GUISkin_set_horizontalScrollbarRightButton(VexelEngine_GUISkin_t* self,
                                                                       VexelEngine_GUIStyle_t* value,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_horizontalScrollbarRightButton);
    qorv::codegen::NullCheck(self)->m_horizontalScrollbarRightButton = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_verticalScrollbar(VexelEngine_GUISkin_t* self,
                                                                             const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_verticalScrollbar;
}
extern "C" void VexelEngine_GUISkin_set_verticalScrollbar(VexelEngine_GUISkin_t* self,
                                                          VexelEngine_GUIStyle_t* value,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_verticalScrollbar);
    qorv::codegen::NullCheck(self)->m_verticalScrollbar = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_verticalScrollbarThumb(VexelEngine_GUISkin_t* self,
                                                                                  const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_verticalScrollbarThumb;
}
extern "C" void VexelEngine_GUISkin_set_verticalScrollbarThumb(VexelEngine_GUISkin_t* self,
                                                               VexelEngine_GUIStyle_t* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_verticalScrollbarThumb);
    qorv::codegen::NullCheck(self)->m_verticalScrollbarThumb = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t*
VexelEngine_GUISkin_get_verticalScrollbarUpButton(VexelEngine_GUISkin_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_verticalScrollbarUpButton;
}
extern "C" void VexelEngine_GUISkin_set_verticalScrollbarUpButton(VexelEngine_GUISkin_t* self,
                                                                  VexelEngine_GUIStyle_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_verticalScrollbarUpButton);
    qorv::codegen::NullCheck(self)->m_verticalScrollbarUpButton = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t*
VexelEngine_GUISkin_get_verticalScrollbarDownButton(VexelEngine_GUISkin_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_verticalScrollbarDownButton;
}
extern "C" void VexelEngine_GUISkin_set_verticalScrollbarDownButton(VexelEngine_GUISkin_t* self,
                                                                    VexelEngine_GUIStyle_t* value,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_verticalScrollbarDownButton);
    qorv::codegen::NullCheck(self)->m_verticalScrollbarDownButton = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUISkin_get_scrollView(VexelEngine_GUISkin_t* self,
                                                                      const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_ScrollView;
}
extern "C" void VexelEngine_GUISkin_set_scrollView(VexelEngine_GUISkin_t* self, VexelEngine_GUIStyle_t* value,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_scrollView);
    qorv::codegen::NullCheck(self)->m_ScrollView = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}

extern "C" QorvArray* VexelEngine_GUISkin_get_customStyles(VexelEngine_GUISkin_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_CustomStyles;
}

extern "C" void VexelEngine_GUISkin_set_customStyles(VexelEngine_GUISkin_t* self, QorvArray* value,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_set_customStyles);
    qorv::codegen::NullCheck(self)->m_CustomStyles = value;
    VexelEngine_GUISkin_Apply(self, QORV_METHOD("VexelEngine.GUISkin::Apply"));
}

extern "C" VexelEngine_GUISettings_t* VexelEngine_GUISkin_get_settings(VexelEngine_GUISkin_t* self,
                                                                       const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Settings;
}

extern "C" QorvObject* VexelEngine_GUISkin_GetEnumerator(VexelEngine_GUISkin_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUISkin_GetEnumerator);
    if (qorv::codegen::NullCheck(self)->m_Styles == nullptr)
        VexelEngine_GUISkin_BuildStyleCache(self, QORV_METHOD("VexelEngine.GUISkin::BuildStyleCache"));
    VexelEngine_GUIStyleCache_t* cache = self->m_Styles;
    auto* list = qorv::codegen::New<System_Collections_ArrayList_t>(QORV_CLASS("System.Collections.ArrayList"));
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Collections.ArrayList::.ctor()"), list);
    for (int32_t i = 0; i < cache->count; ++i)
        qorv::codegen::CallVirtual<int32_t>(
            list, System_Collections_ArrayList_Add_Slot,
            reinterpret_cast<QorvObject*>(qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(cache->styles, i)));
    return qorv::codegen::CallVirtual<QorvObject*>(list, System_Collections_ArrayList_GetEnumerator_Slot);
}
