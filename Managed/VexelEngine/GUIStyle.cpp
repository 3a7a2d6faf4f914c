// VexelEngine.GUIStyle and GUIStyleState (GUI.decl): the wrappers over the native style records,
// their lazily made state and offset wrappers, drawing with the current event and skin settings,
// measuring, and the conversion of a style name through the current skin.
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Math/RectOffset.h"
#include "Managed/VexelEngine/GUIText.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/EventType.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUISettings.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIStyle.usages.h"
#include "VexelEngine/GUIStyleState.h"
#include "VexelEngine/GUIUtility.h"
#include "VexelEngine/Internal_DrawArguments.h"
#include "VexelEngine/Internal_DrawWithTextSelectionArguments.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/RectOffset.h"
#include "VexelEngine/Time.h"

using qorv::codegen::CallMethod;

namespace
{
// The native state index of each state property, the offset index of each offset property.
enum StateIndex
{
    // The numbers are handed to GetStyleStatePtr and AssignStyleState, and
    // InternalOnAfterDeserialize walks the state fields by the same numbers, 0 to 7. Reordering
    // the names would pair a property with another state's record.
    kNormal,
    kHover,
    kActive,
    kFocused,
    kOnNormal,
    kOnHover,
    kOnActive,
    kOnFocused
};
enum OffsetIndex
{
    // A numbering of its own, used with GetRectOffsetPtr and AssignRectOffset. kBorder and kNormal
    // are both 0, and both pass as int32_t, so nothing but the choice of function keeps the two
    // kinds apart.
    kBorder,
    kMargin,
    kPadding,
    kOverflow
};

// The near edges belong to the rectangle and the far ones don't: with x = 10 and width 20, 10 is
// inside and 30 is outside, so of two rectangles side by side only one holds the mouse. A width or
// height of 0 holds no point.
bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.GetXMax() && p.y >= r.y && p.y < r.GetYMax();
}
} // namespace

// --- GUIStyleState ------------------------------------------------------------------------------

extern "C" void VexelEngine_GUIStyleState_ctor(VexelEngine_GUIStyleState_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyleState_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // This path sets no source style, so the record made by Init belongs to the wrapper, and the
    // finalizer releases it through Cleanup. Wrappers made by GetGUIStyleState skip this
    // constructor and own nothing.
    VexelEngine_GUIStyleState_Init_Wrapper(self, QORV_METHOD("VexelEngine.GUIStyleState::Init"));
}

// A state inside a style borrows the style's memory and frees nothing.
extern "C" void VexelEngine_GUIStyleState_Finalize(VexelEngine_GUIStyleState_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyleState_Finalize);
    try
    {
        // m_SourceStyle is the only mark of ownership. With a style there, m_Ptr points into that
        // style's record, which the style's own finalizer releases; a Cleanup here would release
        // memory the state doesn't own.
        if (self->m_SourceStyle == nullptr)
            VexelEngine_GUIStyleState_Cleanup_Wrapper(self,
                                                      QORV_METHOD("VexelEngine.GUIStyleState::Cleanup"));
    }
    catch (...)
    {
        // The catch and the line at the end together do the work of a finally block: the base
        // finalizer runs whether Cleanup returns or throws, and an exception goes on to the caller
        // afterwards.
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        throw;
    }
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

// Wraps a record that a style already has. The object is allocated without running its
// constructor, since Init would make a second native record; the pointer and the source style are
// filled in by hand instead. The source style marks the memory as borrowed, and as a managed
// reference it also keeps the style reachable while the wrapper is in use.
extern "C" VexelEngine_GUIStyleState_t*
VexelEngine_GUIStyleState_GetGUIStyleState(VexelEngine_GUIStyle_t* style, intptr_t ptr,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyleState_GetGUIStyleState);
    auto* state = qorv::codegen::New<VexelEngine_GUIStyleState_t>(QORV_CLASS("VexelEngine.GUIStyleState"));
    state->m_Ptr = ptr;
    state->m_SourceStyle = style;
    // The background is asked for through the new state, so m_Ptr has to be set first. The texture
    // is then held in a managed field of the wrapper.
    state->m_Background =
        reinterpret_cast<VexelEngine_Texture2D_t*>(VexelEngine_GUIStyleState_GetBackgroundInternal_Wrapper(
            state, QORV_METHOD("VexelEngine.GUIStyleState::GetBackgroundInternal")));
    return state;
}

// The same steps as GetGUIStyleState, but the background comes through the call meant for
// deserialization. InternalOnAfterDeserialize uses this variant, and the lazy getters use the
// other.
extern "C" VexelEngine_GUIStyleState_t*
VexelEngine_GUIStyleState_ProduceGUIStyleStateFromDeserialization(VexelEngine_GUIStyle_t* style, intptr_t ptr,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyleState_ProduceGUIStyleStateFromDeserialization);
    auto* state = qorv::codegen::New<VexelEngine_GUIStyleState_t>(QORV_CLASS("VexelEngine.GUIStyleState"));
    state->m_Ptr = ptr;
    state->m_SourceStyle = style;
    state->m_Background = reinterpret_cast<VexelEngine_Texture2D_t*>(
        VexelEngine_GUIStyleState_GetBackgroundInternalFromDeserialization_Wrapper(
            state, QORV_METHOD("VexelEngine.GUIStyleState::GetBackgroundInternalFromDeserialization")));
    return state;
}

extern "C" void VexelEngine_GUIStyleState_set_textColor(VexelEngine_GUIStyleState_t* self, ColorRGBAf value,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyleState_set_textColor);
    VexelEngine_GUIStyleState_INTERNAL_set_textColor_Wrapper(
        self, &value, QORV_METHOD("VexelEngine.GUIStyleState::INTERNAL_set_textColor"));
}

// --- GUIStyle: life ------------------------------------------------------------------------------

extern "C" void VexelEngine_GUIStyle_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_cctor);
    // Shared by all styles. DrawWithTextSelection reads it and reports no keyboard focus while it
    // is false, even for the control that has it.
    VexelEngine_GUIStyle_Statics(QORV_CLASS("VexelEngine.GUIStyle"))->showKeyboardFocus = true;
}

// The eight state and four offset wrappers are not made here: their fields stay null until a
// getter is first called, so a style whose parts are never asked for costs only its native record.
extern "C" void VexelEngine_GUIStyle_ctor(VexelEngine_GUIStyle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    VexelEngine_GUIStyle_Init_Wrapper(self, QORV_METHOD("VexelEngine.GUIStyle::Init"));
}

// Copies through the native record alone. The cached wrappers of the other style are not taken
// over, as they point into its memory; the getters of the copy make new ones around its own
// record.
extern "C" void VexelEngine_GUIStyle_ctor_VexelEngine_GUIStyle(VexelEngine_GUIStyle_t* self,
                                                               VexelEngine_GUIStyle_t* other,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_ctor_VexelEngine_GUIStyle);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    VexelEngine_GUIStyle_InitCopy_Wrapper(self, other, QORV_METHOD("VexelEngine.GUIStyle::InitCopy"));
}

// Unlike the state's finalizer this one makes no ownership test: a style always releases its
// record. The state and offset wrappers borrowed from it are of no use after that, which is why
// they carry a reference back to the style. The base finalizer runs on both paths here too.
extern "C" void VexelEngine_GUIStyle_Finalize(VexelEngine_GUIStyle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_Finalize);
    try
    {
        VexelEngine_GUIStyle_Cleanup_Wrapper(self, QORV_METHOD("VexelEngine.GUIStyle::Cleanup"));
    }
    catch (...)
    {
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        throw;
    }
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

// Makes all eight state wrappers at once instead of on first use, and overwrites whatever the
// fields held. Afterwards StateProperty finds them filled and returns them as they are. The offset
// wrappers are left to their getters.
extern "C" void VexelEngine_GUIStyle_InternalOnAfterDeserialize(VexelEngine_GUIStyle_t* self,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_InternalOnAfterDeserialize);
    // Taken through the call for the loading thread, not through the GetFontInternal that the font
    // getter uses. The result goes into the same field that set_font keeps up to date.
    self->m_FontInternal =
        reinterpret_cast<VexelEngine_Font_t*>(VexelEngine_GUIStyle_GetFontInternalDuringLoadingThread_Wrapper(
            self, QORV_METHOD("VexelEngine.GUIStyle::GetFontInternalDuringLoadingThread")));
    // Addresses of the fields, so that the loop can store into them. The position in the list is
    // the native index, so it must follow StateIndex: entry 4 is m_OnNormal, as kOnNormal is 4.
    VexelEngine_GUIStyleState_t** states[] = {&self->m_Normal,   &self->m_Hover,    &self->m_Active,
                                              &self->m_Focused,  &self->m_OnNormal, &self->m_OnHover,
                                              &self->m_OnActive, &self->m_OnFocused};
    for (int32_t i = 0; i < 8; ++i)
        *states[i] = VexelEngine_GUIStyleState_ProduceGUIStyleStateFromDeserialization(
            self,
            VexelEngine_GUIStyle_GetStyleStatePtr(self, i,
                                                  QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr")),
            QORV_METHOD("VexelEngine.GUIStyleState::ProduceGUIStyleStateFromDeserialization"));
}

// The pointer comes back through an out argument and starts at 0, so that is the result if the
// native call writes nothing. The record it names belongs to the style; callers wrap it and don't
// free it.
extern "C" intptr_t VexelEngine_GUIStyle_GetStyleStatePtr(VexelEngine_GUIStyle_t* self, int32_t idx,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_GetStyleStatePtr);
    intptr_t ptr = 0;
    VexelEngine_GUIStyle_INTERNAL_CALL_GetStyleStatePtr_Wrapper(
        self, idx, &ptr, QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr"));
    return ptr;
}

// Works like GetStyleStatePtr, but idx counts in OffsetIndex. The memory behind the result is a
// RectOffset, which CalcScreenSize reads directly through the wrapper's m_Ptr.
extern "C" intptr_t VexelEngine_GUIStyle_GetRectOffsetPtr(VexelEngine_GUIStyle_t* self, int32_t idx,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_GetRectOffsetPtr);
    intptr_t ptr = 0;
    VexelEngine_GUIStyle_INTERNAL_CALL_GetRectOffsetPtr_Wrapper(
        self, idx, &ptr, QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr"));
    return ptr;
}

// --- GUIStyle: states and offsets -----------------------------------------------------------------

namespace
{
// One body for the eight getters. cached is a reference to the style's field, so the first call
// stores the wrapper and later calls return the same object: a caller may keep it and compare it.
// getPtr and make are looked up by the caller, because each is passed on to the function it names.
VexelEngine_GUIStyleState_t* StateProperty(VexelEngine_GUIStyle_t* self, VexelEngine_GUIStyleState_t*& cached,
                                           int32_t index, const QorvMethod* getPtr, const QorvMethod* make)
{
    if (cached == nullptr)
        cached = VexelEngine_GUIStyleState_GetGUIStyleState(
            self, VexelEngine_GUIStyle_GetStyleStatePtr(self, index, getPtr), make);
    return cached;
}

// Only the native pointer of the value is passed on. The cached wrapper in the style is not
// touched, so a getter goes on returning the object it returned before, not the one assigned. The
// value goes through NullCheck first because its m_Ptr is read here.
void AssignState(VexelEngine_GUIStyle_t* self, int32_t index, VexelEngine_GUIStyleState_t* value,
                 const QorvMethod* assign)
{
    VexelEngine_GUIStyle_AssignStyleState_Wrapper(self, index, qorv::codegen::NullCheck(value)->m_Ptr,
                                                  assign);
}

// Follows StateProperty, but builds the wrapper in place, again without a constructor call. The
// field is filled last, after the pointer and the source are set, so it never shows a half-made
// wrapper.
VexelEngine_RectOffset_t* OffsetProperty(VexelEngine_GUIStyle_t* self, VexelEngine_RectOffset_t*& cached,
                                         int32_t index, const QorvMethod* getPtr, QorvClass* rectOffsetClass)
{
    if (cached == nullptr)
    {
        // The wrapper keeps the style as its source: it borrows the style's memory.
        const intptr_t ptr = VexelEngine_GUIStyle_GetRectOffsetPtr(self, index, getPtr);
        auto* offset = qorv::codegen::New<VexelEngine_RectOffset_t>(rectOffsetClass);
        offset->m_Ptr = ptr;
        // The source is kept as a plain object, hence the address of the object part of the style.
        // It holds the style reachable as long as the offsets are.
        offset->m_SourceStyle = &self->object;
        cached = offset;
    }
    return cached;
}

// The offset twin of AssignState, with the same rule: the value's native pointer is handed over,
// and m_Border and the other cached fields stay as they were.
void AssignOffset(VexelEngine_GUIStyle_t* self, int32_t index, VexelEngine_RectOffset_t* value,
                  const QorvMethod* assign)
{
    VexelEngine_GUIStyle_AssignRectOffset_Wrapper(self, index, qorv::codegen::NullCheck(value)->m_Ptr,
                                                  assign);
}
} // namespace

// The getter and the setter of a property must use the same index, here kNormal, and the getter
// the matching field as well. The indexes come from one enum and the fields share one type, so a
// mixed pair would compile and show another state's data.
extern "C" VexelEngine_GUIStyleState_t* VexelEngine_GUIStyle_get_normal(VexelEngine_GUIStyle_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_normal);
    return StateProperty(self, self->m_Normal, kNormal, QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr"),
                         QORV_METHOD("VexelEngine.GUIStyleState::GetGUIStyleState"));
}
extern "C" void VexelEngine_GUIStyle_set_normal(VexelEngine_GUIStyle_t* self,
                                                VexelEngine_GUIStyleState_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_normal);
    AssignState(self, kNormal, value, QORV_METHOD("VexelEngine.GUIStyle::AssignStyleState"));
}
extern "C" VexelEngine_GUIStyleState_t* VexelEngine_GUIStyle_get_hover(VexelEngine_GUIStyle_t* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_hover);
    return StateProperty(self, self->m_Hover, kHover, QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr"),
                         QORV_METHOD("VexelEngine.GUIStyleState::GetGUIStyleState"));
}
extern "C" void VexelEngine_GUIStyle_set_hover(VexelEngine_GUIStyle_t* self,
                                               VexelEngine_GUIStyleState_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_hover);
    AssignState(self, kHover, value, QORV_METHOD("VexelEngine.GUIStyle::AssignStyleState"));
}
extern "C" VexelEngine_GUIStyleState_t* VexelEngine_GUIStyle_get_active(VexelEngine_GUIStyle_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_active);
    return StateProperty(self, self->m_Active, kActive, QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr"),
                         QORV_METHOD("VexelEngine.GUIStyleState::GetGUIStyleState"));
}
extern "C" void VexelEngine_GUIStyle_set_active(VexelEngine_GUIStyle_t* self,
                                                VexelEngine_GUIStyleState_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_active);
    AssignState(self, kActive, value, QORV_METHOD("VexelEngine.GUIStyle::AssignStyleState"));
}
extern "C" VexelEngine_GUIStyleState_t* VexelEngine_GUIStyle_get_focused(VexelEngine_GUIStyle_t* self,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_focused);
    return StateProperty(self, self->m_Focused, kFocused,
                         QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr"),
                         QORV_METHOD("VexelEngine.GUIStyleState::GetGUIStyleState"));
}
extern "C" void VexelEngine_GUIStyle_set_focused(VexelEngine_GUIStyle_t* self,
                                                 VexelEngine_GUIStyleState_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_focused);
    AssignState(self, kFocused, value, QORV_METHOD("VexelEngine.GUIStyle::AssignStyleState"));
}
// The on states repeat the order of the first four at a distance of 4: kOnNormal is kNormal + 4,
// kOnHover is kHover + 4. They are cached in fields of their own and wrapped apart from the first
// four.
extern "C" VexelEngine_GUIStyleState_t* VexelEngine_GUIStyle_get_onNormal(VexelEngine_GUIStyle_t* self,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_onNormal);
    return StateProperty(self, self->m_OnNormal, kOnNormal,
                         QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr"),
                         QORV_METHOD("VexelEngine.GUIStyleState::GetGUIStyleState"));
}
extern "C" void VexelEngine_GUIStyle_set_onNormal(VexelEngine_GUIStyle_t* self,
                                                  VexelEngine_GUIStyleState_t* value,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_onNormal);
    AssignState(self, kOnNormal, value, QORV_METHOD("VexelEngine.GUIStyle::AssignStyleState"));
}
extern "C" VexelEngine_GUIStyleState_t* VexelEngine_GUIStyle_get_onHover(VexelEngine_GUIStyle_t* self,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_onHover);
    return StateProperty(self, self->m_OnHover, kOnHover,
                         QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr"),
                         QORV_METHOD("VexelEngine.GUIStyleState::GetGUIStyleState"));
}
extern "C" void VexelEngine_GUIStyle_set_onHover(VexelEngine_GUIStyle_t* self,
                                                 VexelEngine_GUIStyleState_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_onHover);
    AssignState(self, kOnHover, value, QORV_METHOD("VexelEngine.GUIStyle::AssignStyleState"));
}
extern "C" VexelEngine_GUIStyleState_t* VexelEngine_GUIStyle_get_onActive(VexelEngine_GUIStyle_t* self,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_onActive);
    return StateProperty(self, self->m_OnActive, kOnActive,
                         QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr"),
                         QORV_METHOD("VexelEngine.GUIStyleState::GetGUIStyleState"));
}
extern "C" void VexelEngine_GUIStyle_set_onActive(VexelEngine_GUIStyle_t* self,
                                                  VexelEngine_GUIStyleState_t* value,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_onActive);
    AssignState(self, kOnActive, value, QORV_METHOD("VexelEngine.GUIStyle::AssignStyleState"));
}
extern "C" VexelEngine_GUIStyleState_t* VexelEngine_GUIStyle_get_onFocused(VexelEngine_GUIStyle_t* self,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_onFocused);
    return StateProperty(self, self->m_OnFocused, kOnFocused,
                         QORV_METHOD("VexelEngine.GUIStyle::GetStyleStatePtr"),
                         QORV_METHOD("VexelEngine.GUIStyleState::GetGUIStyleState"));
}
extern "C" void VexelEngine_GUIStyle_set_onFocused(VexelEngine_GUIStyle_t* self,
                                                   VexelEngine_GUIStyleState_t* value,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_onFocused);
    AssignState(self, kOnFocused, value, QORV_METHOD("VexelEngine.GUIStyle::AssignStyleState"));
}

// The offsets use the other index space and the other native call. The class is passed in as well,
// because OffsetProperty allocates the wrapper itself, where the state getters pass the method
// that makes one.
extern "C" VexelEngine_RectOffset_t* VexelEngine_GUIStyle_get_border(VexelEngine_GUIStyle_t* self,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_border);
    return OffsetProperty(self, self->m_Border, kBorder,
                          QORV_METHOD("VexelEngine.GUIStyle::GetRectOffsetPtr"),
                          QORV_CLASS("VexelEngine.RectOffset"));
}
extern "C" void VexelEngine_GUIStyle_set_border(VexelEngine_GUIStyle_t* self, VexelEngine_RectOffset_t* value,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_border);
    AssignOffset(self, kBorder, value, QORV_METHOD("VexelEngine.GUIStyle::AssignRectOffset"));
}
extern "C" VexelEngine_RectOffset_t* VexelEngine_GUIStyle_get_margin(VexelEngine_GUIStyle_t* self,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_margin);
    return OffsetProperty(self, self->m_Margin, kMargin,
                          QORV_METHOD("VexelEngine.GUIStyle::GetRectOffsetPtr"),
                          QORV_CLASS("VexelEngine.RectOffset"));
}
extern "C" void VexelEngine_GUIStyle_set_margin(VexelEngine_GUIStyle_t* self, VexelEngine_RectOffset_t* value,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_margin);
    AssignOffset(self, kMargin, value, QORV_METHOD("VexelEngine.GUIStyle::AssignRectOffset"));
}
// The slider handler takes the thumb's fallback length and the room in the trough from here, and
// CalcScreenSize adds these edges to the content. The first call writes m_Padding, so even
// measuring changes the style object.
extern "C" VexelEngine_RectOffset_t* VexelEngine_GUIStyle_get_padding(VexelEngine_GUIStyle_t* self,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_padding);
    return OffsetProperty(self, self->m_Padding, kPadding,
                          QORV_METHOD("VexelEngine.GUIStyle::GetRectOffsetPtr"),
                          QORV_CLASS("VexelEngine.RectOffset"));
}
extern "C" void VexelEngine_GUIStyle_set_padding(VexelEngine_GUIStyle_t* self,
                                                 VexelEngine_RectOffset_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_padding);
    AssignOffset(self, kPadding, value, QORV_METHOD("VexelEngine.GUIStyle::AssignRectOffset"));
}
extern "C" VexelEngine_RectOffset_t* VexelEngine_GUIStyle_get_overflow(VexelEngine_GUIStyle_t* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_overflow);
    return OffsetProperty(self, self->m_Overflow, kOverflow,
                          QORV_METHOD("VexelEngine.GUIStyle::GetRectOffsetPtr"),
                          QORV_CLASS("VexelEngine.RectOffset"));
}
extern "C" void VexelEngine_GUIStyle_set_overflow(VexelEngine_GUIStyle_t* self,
                                                  VexelEngine_RectOffset_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_overflow);
    AssignOffset(self, kOverflow, value, QORV_METHOD("VexelEngine.GUIStyle::AssignRectOffset"));
}

// --- GUIStyle: value properties -----------------------------------------------------------------

extern "C" Vector2f VexelEngine_GUIStyle_get_contentOffset(VexelEngine_GUIStyle_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_contentOffset);
    // Start value for the out argument; the native side fills it in, and (0, 0) comes back if it
    // writes nothing. The other getters and measurements that return a vector from a local work
    // alike.
    Vector2f value(0.0f, 0.0f);
    VexelEngine_GUIStyle_INTERNAL_get_contentOffset_Wrapper(
        self, &value, QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_get_contentOffset"));
    return value;
}

extern "C" void VexelEngine_GUIStyle_set_contentOffset(VexelEngine_GUIStyle_t* self, Vector2f value,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_contentOffset);
    VexelEngine_GUIStyle_INTERNAL_set_contentOffset_Wrapper(
        self, &value, QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_set_contentOffset"));
}

extern "C" Vector2f VexelEngine_GUIStyle_get_Internal_clipOffset(VexelEngine_GUIStyle_t* self,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_Internal_clipOffset);
    Vector2f value(0.0f, 0.0f);
    VexelEngine_GUIStyle_INTERNAL_get_Internal_clipOffset_Wrapper(
        self, &value, QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_get_Internal_clipOffset"));
    return value;
}

extern "C" void VexelEngine_GUIStyle_set_Internal_clipOffset(VexelEngine_GUIStyle_t* self, Vector2f value,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_Internal_clipOffset);
    VexelEngine_GUIStyle_INTERNAL_set_Internal_clipOffset_Wrapper(
        self, &value, QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_set_Internal_clipOffset"));
}

// A plain forward to Internal_clipOffset, so both names read one native value and no copy is kept
// in the managed object.
extern "C" Vector2f VexelEngine_GUIStyle_get_clipOffset(VexelEngine_GUIStyle_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_clipOffset);
    return VexelEngine_GUIStyle_get_Internal_clipOffset(
        self, QORV_METHOD("VexelEngine.GUIStyle::get_Internal_clipOffset"));
}

extern "C" void VexelEngine_GUIStyle_set_clipOffset(VexelEngine_GUIStyle_t* self, Vector2f value,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_clipOffset);
    VexelEngine_GUIStyle_set_Internal_clipOffset(
        self, value, QORV_METHOD("VexelEngine.GUIStyle::set_Internal_clipOffset"));
}

// Asks the native record each time and doesn't read m_FontInternal, so the result doesn't depend
// on that field being current.
extern "C" VexelEngine_Font_t* VexelEngine_GUIStyle_get_font(VexelEngine_GUIStyle_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_font);
    return reinterpret_cast<VexelEngine_Font_t*>(VexelEngine_GUIStyle_GetFontInternal_Wrapper(
        self, QORV_METHOD("VexelEngine.GUIStyle::GetFontInternal")));
}

// Writes both places: the native record, which the getter asks, and m_FontInternal, a managed
// reference that lets the collector see that the font is in use.
extern "C" void VexelEngine_GUIStyle_set_font(VexelEngine_GUIStyle_t* self, VexelEngine_Font_t* value,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_set_font);
    VexelEngine_GUIStyle_SetFontInternal_Wrapper(self, value,
                                                 QORV_METHOD("VexelEngine.GUIStyle::SetFontInternal"));
    self->m_FontInternal = value;
}

// The native line height rounded half to even.
extern "C" float VexelEngine_GUIStyle_get_lineHeight(VexelEngine_GUIStyle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_lineHeight);
    const float height = VexelEngine_GUIStyle_Internal_GetLineHeight_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, QORV_METHOD("VexelEngine.GUIStyle::Internal_GetLineHeight"));
    const float whole = std::floor(height);
    const float fraction = height - whole;
    // Only a tie looks at whether the whole part is odd: 15.5 has the odd 15 and becomes 16, 14.5
    // has the even 14 and stays 14. 15.7 goes up and 15.3 goes down without that test. fmod gives
    // -1 for a negative odd number, so the test is against 0 and not against 1.
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(whole, 2.0f) != 0.0f))
        return whole + 1.0f;
    return whole;
}

// All three conditions must hold: no fixed height, word wrap on, and an image position other than
// 2. They are tested in that order and the first that fails ends the test. With a fixed height of
// 20 the answer is false whatever the wrapping.
extern "C" bool VexelEngine_GUIStyle_get_isHeightDependantOnWidth(VexelEngine_GUIStyle_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_isHeightDependantOnWidth);
    return VexelEngine_GUIStyle_get_fixedHeight_Wrapper(
               self, QORV_METHOD("VexelEngine.GUIStyle::get_fixedHeight")) == 0.0f &&
           VexelEngine_GUIStyle_get_wordWrap_Wrapper(self,
                                                     QORV_METHOD("VexelEngine.GUIStyle::get_wordWrap")) &&
           VexelEngine_GUIStyle_get_imagePosition_Wrapper(
               self, QORV_METHOD("VexelEngine.GUIStyle::get_imagePosition")) != 2;
}

// Makes the shared style on first use and hands out the same object from then on, so a change made
// to it shows for everyone who holds it. The constructor is called by hand, as New only allocates.
// The static is set after the constructor returns; if that throws, the next call tries again.
// There is no lock around the test.
extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUIStyle_get_none(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_get_none);
    QorvClass* klass = QORV_CLASS("VexelEngine.GUIStyle");
    VexelEngine_GUIStyle_StaticFields* statics = VexelEngine_GUIStyle_Statics(klass);
    if (statics->s_None == nullptr)
    {
        auto* style = qorv::codegen::New<VexelEngine_GUIStyle_t>(klass);
        VexelEngine_GUIStyle_ctor(style, QORV_METHOD("VexelEngine.GUIStyle::.ctor()"));
        statics->s_None = style;
    }
    return statics->s_None;
}

// Only drops the reference: a style already handed out stays usable for its holder, and the next
// get_none makes a new one. Code that compares against none must therefore fetch it afresh after
// this.
extern "C" void VexelEngine_GUIStyle_ClearNone(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_ClearNone);
    VexelEngine_GUIStyle_Statics(QORV_CLASS("VexelEngine.GUIStyle"))->s_None = nullptr;
}

// --- GUIStyle: drawing --------------------------------------------------------------------------

extern "C" void
VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Boolean_Boolean_Boolean_Boolean(
    VexelEngine_GUIStyle_t* self, Rectf position, VexelEngine_GUIContent_t* content, bool isHover,
    bool isActive, bool on, bool hasKeyboardFocus, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Boolean_Boolean_Boolean_Boolean);
    // Starts all zero, so a field not set below reaches the native side as 0. This overload takes
    // the hover, active, on and focus flags as given; it asks neither the mouse nor the hot
    // control. The overloads with flags for no content, text and texture all end here.
    VexelEngine_Internal_DrawArguments_t arguments = {};
    arguments.target = qorv::codegen::NullCheck(self)->m_Ptr;
    arguments.position = position;
    arguments.isHover = isHover ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = on ? 1 : 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    VexelEngine_GUIStyle_Internal_Draw_Wrapper(content, &arguments,
                                               QORV_METHOD("VexelEngine.GUIStyle::Internal_Draw"));
}

// Uses the content held in GUIContent's static none, so the native call is given that object when
// the caller has nothing but the background to draw.
extern "C" void VexelEngine_GUIStyle_Draw_VexelEngine_Rect_Boolean_Boolean_Boolean_Boolean(
    VexelEngine_GUIStyle_t* self, Rectf position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_Draw_VexelEngine_Rect_Boolean_Boolean_Boolean_Boolean);
    VexelEngine_GUIContent_t* none =
        VexelEngine_GUIContent_Statics(QORV_CLASS("VexelEngine.GUIContent"))->none;
    VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Boolean_Boolean_Boolean_Boolean(
        self, position, none, isHover, isActive, on, hasKeyboardFocus, nullptr);
}

// The text is wrapped by GUIContent::Temp, and the content is used only within this call. Nothing
// here keeps a reference to it.
extern "C" void VexelEngine_GUIStyle_Draw_VexelEngine_Rect_String_Boolean_Boolean_Boolean_Boolean(
    VexelEngine_GUIStyle_t* self, Rectf position, QorvString* text, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_Draw_VexelEngine_Rect_String_Boolean_Boolean_Boolean_Boolean);
    VexelEngine_GUIContent_t* content =
        VexelEngine_GUIContent_Temp_String(text, QORV_METHOD("VexelEngine.GUIContent::Temp(System.String)"));
    VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Boolean_Boolean_Boolean_Boolean(
        self, position, content, isHover, isActive, on, hasKeyboardFocus, nullptr);
}

extern "C" void
VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_Texture_Boolean_Boolean_Boolean_Boolean(
    VexelEngine_GUIStyle_t* self, Rectf position, VexelEngine_Texture_t* image, bool isHover, bool isActive,
    bool on, bool hasKeyboardFocus, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_Texture_Boolean_Boolean_Boolean_Boolean);
    VexelEngine_GUIContent_t* content = VexelEngine_GUIContent_Temp_VexelEngine_Texture(
        image, QORV_METHOD("VexelEngine.GUIContent::Temp(VexelEngine.Texture)"));
    VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Boolean_Boolean_Boolean_Boolean(
        self, position, content, isHover, isActive, on, hasKeyboardFocus, nullptr);
}

// Passes the control id on instead of ready-made flags, so hover, active and focus are not worked
// out here but left to the native call.
extern "C" void VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32_Boolean(
    VexelEngine_GUIStyle_t* self, Rectf position, VexelEngine_GUIContent_t* content, int32_t controlID,
    bool on, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32_Boolean);
    // A null content is logged and nothing is drawn. The return comes before the style's
    // NullCheck, so with both null only the error is logged.
    if (content == nullptr)
    {
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"),
                         QORV_STRING("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    VexelEngine_GUIStyle_INTERNAL_CALL_Internal_Draw2_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, &position, content, controlID, on,
        QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2"));
}

// on is false. SliderHandler draws its trough and its thumb through this overload, each with
// GUIContent's static none.
extern "C" void VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32(
    VexelEngine_GUIStyle_t* self, Rectf position, VexelEngine_GUIContent_t* content, int32_t controlID,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32);
    VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32_Boolean(
        self, position, content, controlID, false, nullptr);
}

namespace
{
// The cursor colour of the current skin's settings while the cursor shows, else transparent.
ColorRGBAf CursorColor(const QorvMethod* currentSkin, const QorvMethod* flashSpeed,
                       const QorvMethod* cursorColor, const QorvMethod* realtime,
                       const QorvMethod* flashOffset)
{
    // Both the skin and its settings go through NullCheck before use, the settings as the argument
    // of the first call, so the later call can pass them plainly.
    VexelEngine_GUISkin_t* skin = CallMethod<VexelEngine_GUISkin_t*>(currentSkin);
    VexelEngine_GUISettings_t* settings = qorv::codegen::NullCheck(skin)->m_Settings;
    const float speed = CallMethod<float>(flashSpeed, qorv::codegen::NullCheck(settings));
    const float offset = CallMethod<float>(flashOffset);
    const float now = CallMethod<float>(realtime);
    // The flash speed is the length of one blink, and the cursor shows in its first half. With
    // speed 1 and offset 10, time 10.25 gives 0.25 and shows it, 10.75 gives 0.75 and hides it.
    // Speed 0 is tested first and means a steady cursor; dividing by it would give NaN, which is
    // never below 0.5, and the cursor would stay hidden.
    if (speed == 0.0f || std::fmod(now - offset, speed) / speed < 0.5f)
        return CallMethod<ColorRGBAf>(cursorColor, settings);
    // A hidden cursor is a colour with alpha 0, so the callers draw in the same way in both
    // phases.
    return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

// The cursor is painted only while the current event is a repaint; for other events the function
// returns before it needs a skin or asks the clock.
extern "C" void VexelEngine_GUIStyle_DrawCursor(VexelEngine_GUIStyle_t* self, Rectf position,
                                                VexelEngine_GUIContent_t* content, int32_t, int32_t Character,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_DrawCursor);
    VexelEngine_Event_t* current =
        VexelEngine_Event_get_current(QORV_METHOD("VexelEngine.Event::get_current"));
    if (VexelEngine_Event_get_type_Wrapper(qorv::codegen::NullCheck(current),
                                           QORV_METHOD("VexelEngine.Event::get_type")) !=
        VexelEngine_EventType_Repaint)
        return;
    ColorRGBAf colour = CursorColor(QORV_METHOD("VexelEngine.GUI::get_skin"),
                                    QORV_METHOD("VexelEngine.GUISettings::get_cursorFlashSpeed"),
                                    QORV_METHOD("VexelEngine.GUISettings::get_cursorColor"),
                                    QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup"),
                                    QORV_METHOD("VexelEngine.GUIStyle::Internal_GetCursorFlashOffset"));
    VexelEngine_GUIStyle_INTERNAL_CALL_Internal_DrawCursor_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, &position, content, Character, &colour,
        QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor"));
}

// Works out the hover, active and focus flags itself from the event, the hot control and the
// keyboard control, where the plain Draw with flags takes them ready-made. Unlike DrawCursor it
// draws for whatever event is current, so the caller chooses the moment.
extern "C" void
VexelEngine_GUIStyle_DrawWithTextSelection_VexelEngine_Rect_VexelEngine_GUIContent_Int32_Int32_Int32_Boolean(
    VexelEngine_GUIStyle_t* self, Rectf position, VexelEngine_GUIContent_t* content, int32_t controlID,
    int32_t firstSelectedCharacter, int32_t lastSelectedCharacter, bool drawSelectionAsComposition,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUIStyle_DrawWithTextSelection_VexelEngine_Rect_VexelEngine_GUIContent_Int32_Int32_Int32_Boolean);
    VexelEngine_Internal_DrawWithTextSelectionArguments_t arguments = {};
    arguments.target = qorv::codegen::NullCheck(self)->m_Ptr;
    arguments.position = position;
    arguments.firstPos = firstSelectedCharacter;
    arguments.lastPos = lastSelectedCharacter;
    // Shares CursorColor with DrawCursor, so the cursor blinks by the same rule in both. In the
    // hidden half it is transparent, while the selection colour below does not blink.
    arguments.cursorColor = CursorColor(QORV_METHOD("VexelEngine.GUI::get_skin"),
                                        QORV_METHOD("VexelEngine.GUISettings::get_cursorFlashSpeed"),
                                        QORV_METHOD("VexelEngine.GUISettings::get_cursorColor"),
                                        QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup"),
                                        QORV_METHOD("VexelEngine.GUIStyle::Internal_GetCursorFlashOffset"));
    VexelEngine_GUISkin_t* skin =
        CallMethod<VexelEngine_GUISkin_t*>(QORV_METHOD("VexelEngine.GUI::get_skin"));
    // The settings are read without another check, because CursorColor has just put the current
    // skin and its settings through NullCheck.
    arguments.selectionColor =
        CallMethod<ColorRGBAf>(QORV_METHOD("VexelEngine.GUISettings::get_selectionColor"), skin->m_Settings);
    VexelEngine_Event_t* current =
        VexelEngine_Event_get_current(QORV_METHOD("VexelEngine.Event::get_current"));
    const Vector2f mouse = VexelEngine_Event_get_mousePosition(
        qorv::codegen::NullCheck(current), QORV_METHOD("VexelEngine.Event::get_mousePosition"));
    // The position must be in the same space as the event's mouse position, as the two are
    // compared directly. A mouse exactly on the right or bottom edge doesn't count as hovering.
    arguments.isHover = Contains(position, mouse) ? 1 : 0;
    // Active means that this control is the hot one, which it may remain while the mouse is
    // dragged outside position. So isActive can be 1 with isHover 0.
    arguments.isActive =
        controlID == CallMethod<int32_t>(QORV_METHOD("VexelEngine.GUIUtility::get_hotControl")) ? 1 : 0;
    arguments.on = 0;
    const bool showFocus =
        VexelEngine_GUIStyle_Statics(QORV_CLASS("VexelEngine.GUIStyle"))->showKeyboardFocus;
    // Needs both: the control id must be the one with keyboard focus, and showKeyboardFocus must
    // be true.
    arguments.hasKeyboardFocus =
        controlID == CallMethod<int32_t>(QORV_METHOD("VexelEngine.GUIUtility::get_keyboardControl")) &&
                showFocus
            ? 1
            : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    VexelEngine_GUIStyle_Internal_DrawWithTextSelection_Wrapper(
        content, &arguments, QORV_METHOD("VexelEngine.GUIStyle::Internal_DrawWithTextSelection"));
}

// The short form passes false for drawing the selection as composition; all other work is done by
// the longer overload.
extern "C" void
VexelEngine_GUIStyle_DrawWithTextSelection_VexelEngine_Rect_VexelEngine_GUIContent_Int32_Int32_Int32(
    VexelEngine_GUIStyle_t* self, Rectf position, VexelEngine_GUIContent_t* content, int32_t controlID,
    int32_t firstSelectedCharacter, int32_t lastSelectedCharacter, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUIStyle_DrawWithTextSelection_VexelEngine_Rect_VexelEngine_GUIContent_Int32_Int32_Int32);
    VexelEngine_GUIStyle_DrawWithTextSelection_VexelEngine_Rect_VexelEngine_GUIContent_Int32_Int32_Int32_Boolean(
        self, position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false,
        QORV_METHOD("VexelEngine.GUIStyle::DrawWithTextSelection(VexelEngine.Rect,VexelEngine.GUIContent,"
                    "System.Int32,"
                    "System.Int32,System.Int32,System.Boolean)"));
}

extern "C" void VexelEngine_GUIStyle_SetMouseTooltip(VexelEngine_GUIStyle_t* self, QorvString* tooltip,
                                                     Rectf screenRect, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_SetMouseTooltip);
    VexelEngine_GUIStyle_INTERNAL_CALL_SetMouseTooltip_Wrapper(
        self, tooltip, &screenRect, QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_SetMouseTooltip"));
}

// Takes the native style pointer instead of a style object, so there is no wrapper to check for
// null, and the caller must keep the style alive during the call.
extern "C" void VexelEngine_GUIStyle_Internal_DrawPrefixLabel(intptr_t prefixStyle, Rectf position,
                                                              VexelEngine_GUIContent_t* content,
                                                              int32_t controlID, bool on,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_Internal_DrawPrefixLabel);
    VexelEngine_GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel_Wrapper(
        prefixStyle, &position, content, controlID, on,
        QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel"));
}

// --- GUIStyle: measuring ------------------------------------------------------------------------

extern "C" Vector2f VexelEngine_GUIStyle_GetCursorPixelPosition(VexelEngine_GUIStyle_t* self, Rectf position,
                                                                VexelEngine_GUIContent_t* content,
                                                                int32_t cursorStringIndex,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_GetCursorPixelPosition);
    Vector2f value(0.0f, 0.0f);
    // Goes from text index to point; GetCursorStringIndex goes the other way. Both need the same
    // position and content for their answers to belong together, as the native calls are handed
    // both.
    VexelEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, &position, content, cursorStringIndex, &value,
        QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition"));
    return value;
}

// Goes from point to text index, so that a click can be turned into a cursor place. position and
// the point are passed by address, and the index is returned directly, without an out argument.
extern "C" int32_t VexelEngine_GUIStyle_GetCursorStringIndex(VexelEngine_GUIStyle_t* self, Rectf position,
                                                             VexelEngine_GUIContent_t* content,
                                                             Vector2f cursorPixelPosition,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_GetCursorStringIndex);
    return VexelEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, &position, content, &cursorPixelPosition,
        QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex"));
}

extern "C" int32_t VexelEngine_GUIStyle_GetNumCharactersThatFitWithinWidth(VexelEngine_GUIStyle_t* self,
                                                                           QorvString* text, float width,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_GetNumCharactersThatFitWithinWidth);
    return VexelEngine_GUIStyle_Internal_GetNumCharactersThatFitWithinWidth_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, text, width,
        QORV_METHOD("VexelEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth"));
}

extern "C" Vector2f VexelEngine_GUIStyle_CalcSize(VexelEngine_GUIStyle_t* self,
                                                  VexelEngine_GUIContent_t* content, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_CalcSize);
    Vector2f value(0.0f, 0.0f);
    VexelEngine_GUIStyle_Internal_CalcSize_Wrapper(qorv::codegen::NullCheck(self)->m_Ptr, content, &value,
                                                   QORV_METHOD("VexelEngine.GUIStyle::Internal_CalcSize"));
    return value;
}

// A constraint of 0 means none.
extern "C" Vector2f VexelEngine_GUIStyle_CalcSizeWithConstraints(VexelEngine_GUIStyle_t* self,
                                                                 VexelEngine_GUIContent_t* content,
                                                                 Vector2f constraints,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_CalcSizeWithConstraints);
    Vector2f value(0.0f, 0.0f);
    VexelEngine_GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, content, &constraints, &value,
        QORV_METHOD("VexelEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints"));
    return value;
}

// Turns the size of the content into the size of the whole element. Each axis is settled on its
// own: a fixed size other than 0 wins and the content is ignored there, otherwise the padding of
// both sides is added.
extern "C" Vector2f VexelEngine_GUIStyle_CalcScreenSize(VexelEngine_GUIStyle_t* self, Vector2f contentSize,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_CalcScreenSize);
    const float fixedWidth = VexelEngine_GUIStyle_get_fixedWidth_Wrapper(
        self, QORV_METHOD("VexelEngine.GUIStyle::get_fixedWidth"));
    const float fixedHeight = VexelEngine_GUIStyle_get_fixedHeight_Wrapper(
        self, QORV_METHOD("VexelEngine.GUIStyle::get_fixedHeight"));
    VexelEngine_RectOffset_t* padding =
        VexelEngine_GUIStyle_get_padding(self, QORV_METHOD("VexelEngine.GUIStyle::get_padding"));
    // The wrapper's m_Ptr is viewed as the engine's own RectOffset, which saves a call per edge.
    // It points into the style's record, so the reference is good only while that record lives.
    const RectOffset& offsets = *reinterpret_cast<const RectOffset*>(padding->m_Ptr);
    // Rounded up after adding, so the content is not cut: 40.2 with 4 on the left and 4 on the
    // right is 48.2 and becomes 49. With a fixed width of 100 the result is 100 for any content,
    // and no rounding is done.
    const float width = fixedWidth != 0.0f
                            ? fixedWidth
                            : std::ceil(contentSize.x + float(offsets.m_Left) + float(offsets.m_Right));
    const float height = fixedHeight != 0.0f
                             ? fixedHeight
                             : std::ceil(contentSize.y + float(offsets.m_Top) + float(offsets.m_Bottom));
    return Vector2f(width, height);
}

// The height depends on the width when text wraps, so the width has to be settled first.
// get_isHeightDependantOnWidth tells whether that is so for a style.
extern "C" float VexelEngine_GUIStyle_CalcHeight(VexelEngine_GUIStyle_t* self,
                                                 VexelEngine_GUIContent_t* content, float width,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_CalcHeight);
    return VexelEngine_GUIStyle_Internal_CalcHeight_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, content, width,
        QORV_METHOD("VexelEngine.GUIStyle::Internal_CalcHeight"));
}

extern "C" void VexelEngine_GUIStyle_CalcMinMaxWidth(VexelEngine_GUIStyle_t* self,
                                                     VexelEngine_GUIContent_t* content, float* minWidth,
                                                     float* maxWidth, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_CalcMinMaxWidth);
    VexelEngine_GUIStyle_Internal_CalcMinMaxWidth_Wrapper(
        qorv::codegen::NullCheck(self)->m_Ptr, content, minWidth, maxWidth,
        QORV_METHOD("VexelEngine.GUIStyle::Internal_CalcMinMaxWidth"));
}

// --- GUIStyle: conversions ----------------------------------------------------------------------

extern "C" VexelEngine_GUIStyle_t* VexelEngine_GUIStyle_op_Implicit(QorvString* str, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_op_Implicit);
    // The skin is read from the static field of GUISkin, not through GUI::get_skin as the cursor
    // colour is, so only a skin that is already current there counts.
    VexelEngine_GUISkin_t* current = VexelEngine_GUISkin_Statics(QORV_CLASS("VexelEngine.GUISkin"))->current;
    // Tested with the engine's own conversion to bool and not with a plain null test, so the
    // engine decides whether the object still counts as there.
    if (!CallMethod<bool>(QORV_METHOD("VexelEngine.Object::op_Implicit"), current))
    {
        CallMethod<void>(
            QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"),
            QORV_STRING("There is no current skin to find a GUIStyle by name in; use it inside OnGUI."));
        // The caller gets the skin's error style in place of a null, so that code drawing with the
        // result can go on after the logged error.
        return VexelEngine_GUISkin_get_error(QORV_METHOD("VexelEngine.GUISkin::get_error"));
    }
    return VexelEngine_GUISkin_GetStyle(current, str, QORV_METHOD("VexelEngine.GUISkin::GetStyle"));
}

extern "C" QorvString* VexelEngine_GUIStyle_ToString(VexelEngine_GUIStyle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIStyle_ToString);
    QorvString* name =
        VexelEngine_GUIStyle_get_name_Wrapper(self, QORV_METHOD("VexelEngine.GUIStyle::get_name"));
    // A style named button gives GUIStyle 'button'. The name is turned into UTF-8 for joining, and
    // the whole text then goes back into a managed string.
    const std::string text = "GUIStyle '" + vexel::gui::Utf8Of(name) + "'";
    return qorv::codegen::NewString(text.c_str());
}
