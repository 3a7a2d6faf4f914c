// Bodies of the internal calls of GUI, GUILayoutUtility, GUISettings, GUIStyleState, GUIStyle,
// GUIUtility and GUIClip. Most forward to the current GUI state of the immediate-mode GUI module
// (IIMGUI); without the module they log a refusal and answer zero. The style and state bodies read
// and write the native GUIStyle / GUIStyleState records directly; the managed wrappers hold the
// record's address in their first field. A null wrapper or a wrapper without a record raises
// System.NullReferenceException "GetRef"; state and offset indices outside 0..7 and 0..3 raise
// System.IndexOutOfRangeException.
//
// Contents are converted into static scratch records (two: prefix labels convert into their own),
// valid until the next conversion. Main thread only.
#include <cstdint>
#include <cstring>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
// Logged by the two SK_GUI_OR_RETURN macros when GetIIMGUI returns null.
constexpr const char* kNoModuleMessage = "The immediate-mode GUI module is not present";
constexpr const char* kNullContentMessage = "GUIContent is null. Use GUIContent.none.";
constexpr float kCursorFlashSpeed = 2.0f;
// The hint DoButton passes to GetControlID. All buttons share it, so the hint alone does not tell
// two buttons apart.
constexpr int32_t kButtonHint = 2001146706;
constexpr int32_t kFocusNative = 0;

// What GUIStyle.Internal_Draw reads: flags as 32-bit integers.
struct DrawArguments
{
    // Address of the native GUIStyle, checked by StyleAt before anything is drawn. The struct is
    // read in place through a pointer from the caller, so the order and width of its fields are a
    // contract with the code that fills it: a field moved or narrowed here shifts everything after
    // it.
    intptr_t target;
    Rectf position;
    // The flags are 32 bits wide, not bool, to keep the layout; Flags turns them into booleans.
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

// What GUIStyle.Internal_DrawWithTextSelection reads.
struct DrawWithTextSelectionArguments
{
    // The same in-place layout rule as for DrawArguments holds here. The first two fields agree
    // with that struct, but the text range and the colors come before the flags, so the two are
    // not interchangeable.
    intptr_t target;
    Rectf position;
    // Both ends of the range are passed to the module as they come; they are neither ordered nor
    // checked against the text length here.
    int32_t firstPos;
    int32_t lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

// Returns a reference to the pointer field, not a copy, so that Init can store a new record
// through it and Cleanup can clear it. The wrapper must not be null, and T must be the record type
// the wrapper really holds: the cast checks neither.
template <class T> T*& NativeSlot(QorvObject* wrapper)
{
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset);
}

template <class T> T& GetRef(QorvObject* wrapper)
{
    // The wrapper is tested first because the slot is read out of it. A wrapper whose record was
    // freed by Cleanup has a null slot and so raises here too.
    if (wrapper == nullptr || NativeSlot<T>(wrapper) == nullptr)
        Scripting::RaiseNullReferenceException("GetRef");
    return *NativeSlot<T>(wrapper);
}

// Counterpart of GetRef for bodies that receive the record's address instead of its wrapper. Only
// 0 is caught; any other value is taken as the address of a live GUIStyle.
GUIStyle& StyleAt(intptr_t pointer)
{
    if (pointer == 0)
        Scripting::RaiseNullReferenceException("GetRef");
    return *reinterpret_cast<GUIStyle*>(pointer);
}

// GUIContent's fields, in order after the object header.
struct ManagedContent
{
    // Stands for the object header, so that the fields after it fall at their managed offsets. The
    // struct is laid over the managed object and never created here.
    QorvObject object;
    QorvString* text;
    QorvObject* image;
    QorvString* tooltip;
};

// Keeps the converted strings next to the record that points into them: the record's text and
// tooltip are plain pointers, so the two strings must live as long as the record is used.
struct ContentScratch
{
    EngineString text{kMemEditorGui};
    EngineString tooltip{kMemEditorGui};
    GUIContentRecord record;
};

const GUIContentRecord& Convert(QorvObject* content, ContentScratch& scratch)
{
    // Null content is an error for the log but does not stop the call: the body goes on with an
    // empty text, an empty tooltip and no image.
    if (content == nullptr)
    {
        SK_LOG_ERROR(kNullContentMessage);
        scratch.text = "";
        scratch.tooltip = "";
        // The scratch is reused, so the image of the previous conversion has to be cleared, or it
        // would be drawn with this empty content.
        scratch.record.image = nullptr;
    }
    else
    {
        const ManagedContent* managed = reinterpret_cast<const ManagedContent*>(content);
        scratch.text = Scripting::StringToNative(managed->text);
        scratch.tooltip = Scripting::StringToNative(managed->tooltip);
        // The record takes the native object behind the image's wrapper, not the wrapper.
        scratch.record.image = ScriptingWrapper::GetCachedPointer(managed->image);
    }
    // Set again after every conversion, because assigning to a string may move its characters and
    // leave the old pointers dangling.
    scratch.record.text = scratch.text.c_str();
    scratch.record.tooltip = scratch.tooltip.c_str();
    return scratch.record;
}

// The scratch is made at the first call and shared by every caller, so two contents cannot be held
// at once: a second call overwrites the text the first record points to. The bodies below
// therefore convert once, right for the module call that uses the record.
const GUIContentRecord& ConvertContent(QorvObject* content)
{
    static ContentScratch scratch;
    return Convert(content, scratch);
}

// With a scratch of its own, a prefix label drawn between an ordinary conversion and the use of
// its record does not overwrite that record.
const GUIContentRecord& ConvertPrefixContent(QorvObject* content)
{
    static ContentScratch scratch;
    return Convert(content, scratch);
}

// Made at its first use and kept until the process ends. It returns a reference, so the setter
// assigns through it and the getter reads the same string.
EngineString& CopyBuffer()
{
    static EngineString buffer(kMemEditorGui);
    return buffer;
}

QorvObject* ManagedObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // The object's own cached managed object is preferred; Scripting::GetOrCreateManagedObject is
    // called only when there is none.
    if (QorvObject* cached = object->GetCachedScriptingObject())
        return cached;
    return Scripting::GetOrCreateManagedObject(object);
}

QorvObject* ManagedObjectOf(const PPtr<Object>& pointer)
{
    // Goes by the stored instance ID alone and does not dereference the pointer first, unlike the
    // overload above, which needs a native object in hand.
    return Scripting::InstanceIDToManagedObject(pointer.GetInstanceID());
}

PPtr<Object> PointerTo(QorvObject* wrapper)
{
    const Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
    // A null wrapper result becomes ID 0, the empty reference, so assigning no object clears the
    // field.
    return PPtr<Object>(object != nullptr ? object->GetInstanceID() : 0);
}

void CheckStateIndex(int32_t index, const char* call)
{
    // The cast folds the lower bound into the upper one: 7 passes, 8 raises, and -1 turns into
    // 4294967295 and raises as well. The message still prints the index as it was given.
    if (uint32_t(index) >= uint32_t(kGUIStyleStateCount))
        Scripting::RaiseIndexOutOfRangeException("%s: state index %d is outside 0 to %d", call, index,
                                                 kGUIStyleStateCount - 1);
}

void CheckOffsetIndex(int32_t index, const char* call)
{
    // Same test with the smaller limit: 3 passes, while 4 and -1 raise.
    if (uint32_t(index) >= uint32_t(kGUIStyleOffsetCount))
        Scripting::RaiseIndexOutOfRangeException("%s: offset index %d is outside 0 to %d", call, index,
                                                 kGUIStyleOffsetCount - 1);
}

// Copies field by field, so a field added to GUIStyle must be added here too, or GUIStyle_InitCopy
// leaves it at its former value.
void CopyStyle(GUIStyle& to, const GUIStyle& from)
{
    to.name = from.name;
    // States and offsets are copied by value into the target's own arrays, so their addresses in
    // the target do not change.
    for (int32_t i = 0; i < kGUIStyleStateCount; ++i)
        to.states[i] = from.states[i];
    for (int32_t i = 0; i < kGUIStyleOffsetCount; ++i)
        to.offsets[i] = from.offsets[i];
    // The font is a reference by instance ID: both styles then name the same font, and no font is
    // duplicated.
    to.font = from.font;
    to.alignment = from.alignment;
    to.wordWrap = from.wordWrap;
    to.richText = from.richText;
    to.clipping = from.clipping;
    to.imagePosition = from.imagePosition;
    to.contentOffset = from.contentOffset;
    to.clipOffset = from.clipOffset;
    to.fixedWidth = from.fixedWidth;
    to.fixedHeight = from.fixedHeight;
    to.fontSize = from.fontSize;
    to.fontStyle = from.fontStyle;
    to.stretchWidth = from.stretchWidth;
    to.stretchHeight = from.stretchHeight;
}

// Any non-zero value counts as set: 1 and 2 give the same flag.
GUIStyleDrawFlags Flags(int32_t isHover, int32_t isActive, int32_t on, int32_t hasKeyboardFocus)
{
    GUIStyleDrawFlags flags;
    flags.isHover = isHover != 0;
    flags.isActive = isActive != 0;
    flags.on = on != 0;
    flags.hasKeyboardFocus = hasKeyboardFocus != 0;
    return flags;
}
} // namespace

// The module and its current state, or a logged refusal with the given answer.
#define SK_GUI_OR_RETURN(result)                                                                             \
    IIMGUI* gui = GetIIMGUI();                                                                               \
    SK_REFUSE_IF(gui == nullptr, result, "%s", kNoModuleMessage);                                            \
    GUIState& state = gui->GetCurrentGUIState();                                                             \
    (void)state
// For bodies without a result. Like the macro above, it declares gui and state in the body that
// uses it, so it can stand only once in a scope and never as the single statement of an if. The
// cast to void keeps bodies that need only gui free of unused-variable warnings.
#define SK_GUI_OR_RETURN_VOID()                                                                              \
    IIMGUI* gui = GetIIMGUI();                                                                               \
    SK_REFUSE_IF_VOID(gui == nullptr, "%s", kNoModuleMessage);                                               \
    GUIState& state = gui->GetCurrentGUIState();                                                             \
    (void)state

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    // --- GUI ---------------------------------------------------------------------------------

    void VexelEngine_GUI_INTERNAL_set_color(const ColorRGBAf* value)
    {
        // Without the module the call ends here and value is not read.
        SK_GUI_OR_RETURN_VOID();
        state.color = *value;
    }

    void VexelEngine_GUI_INTERNAL_set_contentColor(const ColorRGBAf* value)
    {
        SK_GUI_OR_RETURN_VOID();
        state.contentColor = *value;
    }

    // The argument arrives as its byte: any non-zero value is true.
    void VexelEngine_GUI_set_changed(uint8_t value)
    {
        SK_GUI_OR_RETURN_VOID();
        state.changed = value != 0;
    }

    void VexelEngine_GUI_INTERNAL_CALL_DoLabel(const Rectf* position, QorvObject* content, intptr_t style)
    {
        // The style is checked before the module, an order the drawing and measuring bodies share:
        // a zero style address raises even when there is no module to draw with.
        GUIStyle& native = StyleAt(style);
        SK_GUI_OR_RETURN_VOID();
        gui->DoLabel(state, *position, ConvertContent(content), native);
    }

    bool VexelEngine_GUI_INTERNAL_CALL_DoButton(const Rectf* position, QorvObject* content, intptr_t style)
    {
        GUIStyle& native = StyleAt(style);
        SK_GUI_OR_RETURN(false);
        // Points into the shared scratch; nothing may convert another content before DoButton has
        // used it.
        const GUIContentRecord& converted = ConvertContent(content);
        // The button asks for its own control ID on each call, and the position goes along by
        // address. With null content the ID is still requested, so the request does not depend on
        // what the button shows.
        const int32_t id = gui->GetControlID(state, kButtonHint, kFocusNative, position);
        return gui->DoButton(state, *position, converted, native, id);
    }

    bool VexelEngine_GUI_INTERNAL_CALL_DoToggle(const Rectf* position, int32_t id, uint8_t value,
                                                QorvObject* content, intptr_t style)
    {
        GUIStyle& native = StyleAt(style);
        SK_GUI_OR_RETURN(false);
        // Unlike DoButton, the toggle uses the control ID its caller already obtained and asks for
        // none. The result is the toggle's answer from the module; nothing is stored here.
        return gui->DoToggle(state, *position, value != 0, ConvertContent(content), native, id);
    }

    bool VexelEngine_GUI_get_usePageScrollbars()
    {
        // Answered without asking the module, so it is the same when the module is absent and
        // nothing is logged.
        return true;
    }

    void VexelEngine_GUI_InternalRepaintEditorWindow() {}

    void VexelEngine_GUI_INTERNAL_CALL_DoWindow(int32_t id, const Rectf* clientRect, QorvObject* func,
                                                QorvObject* content, QorvObject* style, QorvObject* skin,
                                                uint8_t forceRectOnLayout, Rectf* value)
    {
        // The style arrives as a wrapper here, not as an address, because the module is given both
        // the native record and the managed object. A bad style raises before the result is
        // written.
        GUIStyle& native = GetRef<GUIStyle>(style);
        *value = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        // The result was set to an empty rectangle just above, so a refusal leaves the caller with
        // defined values.
        SK_GUI_OR_RETURN_VOID();
        *value = gui->DoWindow(state, id, *clientRect, func, ConvertContent(content), native, style, skin,
                               forceRectOnLayout != 0);
    }

    void VexelEngine_GUI_INTERNAL_CALL_DragWindow(const Rectf* position)
    {
        SK_GUI_OR_RETURN_VOID();
        gui->DragWindow(state, *position);
    }

    // --- GUILayoutUtility --------------------------------------------------------------------

    void VexelEngine_GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(int32_t windowID, Rectf* value)
    {
        *value = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        SK_GUI_OR_RETURN_VOID();
        // The module writes straight into the caller's rectangle, so a false answer clears it
        // again: whatever was written before the failure must not reach the script.
        if (!gui->GetWindowRect(state, windowID, *value))
            *value = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }

    void VexelEngine_GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, const Rectf* rect)
    {
        SK_GUI_OR_RETURN_VOID();
        gui->MoveWindow(state, windowID, *rect);
    }

    // --- GUISettings -------------------------------------------------------------------------

    float VexelEngine_GUISettings_Internal_GetCursorFlashSpeed()
    {
        // A fixed value that needs no module, unlike the flash offset in
        // GUIStyle_Internal_GetCursorFlashOffset.
        return kCursorFlashSpeed;
    }

    // --- GUIStyleState -----------------------------------------------------------------------

    void VexelEngine_GUIStyleState_Init(QorvObject* self)
    {
        GUIStyleState*& slot = NativeSlot<GUIStyleState>(Scripting::RaiseIfNull(self));
        // A wrapper that already has a record keeps it, so a second Init neither leaks the first
        // record nor resets its values.
        if (slot == nullptr)
            slot = SK_NEW(GUIStyleState, kMemNewDelete)();
    }

    void VexelEngine_GUIStyleState_Cleanup(QorvObject* self)
    {
        // A null wrapper or an empty slot is accepted silently here, where the other bodies raise,
        // so that Cleanup can be called twice or on an object whose Init never ran.
        if (self == nullptr || NativeSlot<GUIStyleState>(self) == nullptr)
            return;
        // The memory label must be the one Init allocated with. State records use kMemNewDelete,
        // while styles use kMemEditorGui.
        SK_DELETE(NativeSlot<GUIStyleState>(self), kMemNewDelete);
        // Clearing the slot makes a later Cleanup return early and a later access raise in GetRef
        // instead of touching freed memory.
        NativeSlot<GUIStyleState>(self) = nullptr;
    }

    QorvObject* VexelEngine_GUIStyleState_GetBackgroundInternalFromDeserialization(QorvObject* self)
    {
        // The background is held as a reference, so this resolves its instance ID;
        // GetBackgroundInternal does the same.
        return ManagedObjectOf(GetRef<GUIStyleState>(self).background);
    }

    QorvObject* VexelEngine_GUIStyleState_GetBackgroundInternal(QorvObject* self)
    {
        return ManagedObjectOf(GetRef<GUIStyleState>(self).background);
    }

    void VexelEngine_GUIStyleState_INTERNAL_set_textColor(QorvObject* self, const ColorRGBAf* value)
    {
        GetRef<GUIStyleState>(self).textColor = *value;
    }

    // --- GUIStyle: the record ----------------------------------------------------------------

    void VexelEngine_GUIStyle_Init(QorvObject* self)
    {
        // The slot is a reference into the wrapper, so the assignment below stores the new record
        // in the managed object itself.
        GUIStyle*& slot = NativeSlot<GUIStyle>(Scripting::RaiseIfNull(self));
        if (slot == nullptr)
            slot = SK_NEW(GUIStyle, kMemEditorGui)();
    }

    void VexelEngine_GUIStyle_InitCopy(QorvObject* self, QorvObject* other)
    {
        GUIStyle*& slot = NativeSlot<GUIStyle>(Scripting::RaiseIfNull(self));
        // Resolved before anything is allocated, so a missing source raises without leaving a new
        // record behind.
        const GUIStyle& source = GetRef<GUIStyle>(other);
        // An existing record is overwritten in place, which keeps addresses handed out by
        // GetStyleStatePtr and GetRectOffsetPtr usable.
        GUIStyle* copy = slot != nullptr ? slot : SK_NEW(GUIStyle, kMemEditorGui)();
        CopyStyle(*copy, source);
        // Stored only after the copy, so a new record appears in the wrapper fully filled.
        slot = copy;
    }

    void VexelEngine_GUIStyle_Cleanup(QorvObject* self)
    {
        if (self == nullptr || NativeSlot<GUIStyle>(self) == nullptr)
            return;
        // The states and offsets are part of the record, so every address that GetStyleStatePtr or
        // GetRectOffsetPtr gave out for this style ends here. The label matches Init and InitCopy.
        SK_DELETE(NativeSlot<GUIStyle>(self), kMemEditorGui);
        NativeSlot<GUIStyle>(self) = nullptr;
    }

    QorvString* VexelEngine_GUIStyle_get_name(QorvObject* self)
    {
        // Builds a new managed string from the UTF-8 name on each call, so a script that reads it
        // often allocates each time.
        return Scripting::NewStringFromUTF8(GetRef<GUIStyle>(self).name.c_str());
    }

    void VexelEngine_GUIStyle_set_name(QorvObject* self, QorvString* value)
    {
        GUIStyle& style = GetRef<GUIStyle>(self);
        // The style keeps its own native copy of the text and no reference to the managed string.
        style.name = Scripting::StringToNative(value);
    }

    void VexelEngine_GUIStyle_INTERNAL_CALL_GetStyleStatePtr(QorvObject* self, int32_t index, intptr_t* value)
    {
        GUIStyle& style = GetRef<GUIStyle>(self);
        // Checked before the address is formed. The address given out points inside the style's
        // record: it is valid only while the style lives and must never be freed by itself.
        CheckStateIndex(index, "GetStyleStatePtr");
        *value = reinterpret_cast<intptr_t>(&style.states[index]);
    }

    void VexelEngine_GUIStyle_AssignStyleState(QorvObject* self, int32_t index, intptr_t source)
    {
        GUIStyle& style = GetRef<GUIStyle>(self);
        CheckStateIndex(index, "AssignStyleState");
        // Checked after the style and the index, so with several bad arguments the index error is
        // the one raised.
        if (source == 0)
            Scripting::RaiseNullReferenceException("GetRef");
        const GUIStyleState& from = *reinterpret_cast<const GUIStyleState*>(source);
        // The state's values are copied into the style's own slot. The source record stays with
        // its owner, and later changes to it do not reach this style.
        style.states[index].background = from.background;
        style.states[index].textColor = from.textColor;
    }

    void VexelEngine_GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(QorvObject* self, int32_t index, intptr_t* value)
    {
        GUIStyle& style = GetRef<GUIStyle>(self);
        // Same rules as for state addresses: the pointer leads into the style's record and ends
        // with it.
        CheckOffsetIndex(index, "GetRectOffsetPtr");
        *value = reinterpret_cast<intptr_t>(&style.offsets[index]);
    }

    void VexelEngine_GUIStyle_AssignRectOffset(QorvObject* self, int32_t index, intptr_t source)
    {
        GUIStyle& style = GetRef<GUIStyle>(self);
        CheckOffsetIndex(index, "AssignRectOffset");
        if (source == 0)
            Scripting::RaiseNullReferenceException("GetRef");
        // Copies the whole offset by value, so the source may be changed or freed afterwards
        // without effect on the style.
        style.offsets[index] = *reinterpret_cast<const RectOffset*>(source);
    }

    // --- GUIStyle: scalars -------------------------------------------------------------------

    int32_t VexelEngine_GUIStyle_get_imagePosition(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).imagePosition;
    }
    void VexelEngine_GUIStyle_set_imagePosition(QorvObject* self, int32_t value)
    {
        // Stored as it comes: the enum-like setters here (image position, alignment, clipping,
        // font style) test no range, so a reader of the record must cope with any integer.
        GetRef<GUIStyle>(self).imagePosition = value;
    }
    int32_t VexelEngine_GUIStyle_get_alignment(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).alignment;
    }
    void VexelEngine_GUIStyle_set_alignment(QorvObject* self, int32_t value)
    {
        GetRef<GUIStyle>(self).alignment = value;
    }
    bool VexelEngine_GUIStyle_get_wordWrap(QorvObject* self)
    {
        // The record holds the flag as a number, and any non-zero value reads as true.
        return GetRef<GUIStyle>(self).wordWrap != 0;
    }
    void VexelEngine_GUIStyle_set_wordWrap(QorvObject* self, uint8_t value)
    {
        // Normalized on the way in: an argument byte of 2 is stored as 1, so the record holds only
        // 0 or 1 from this setter. The stretch and rich text setters do the same.
        GetRef<GUIStyle>(self).wordWrap = value != 0 ? 1 : 0;
    }
    int32_t VexelEngine_GUIStyle_get_clipping(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).clipping;
    }
    void VexelEngine_GUIStyle_set_clipping(QorvObject* self, int32_t value)
    {
        GetRef<GUIStyle>(self).clipping = value;
    }
    void VexelEngine_GUIStyle_INTERNAL_get_contentOffset(QorvObject* self, Vector2f* value)
    {
        *value = GetRef<GUIStyle>(self).contentOffset;
    }
    void VexelEngine_GUIStyle_INTERNAL_set_contentOffset(QorvObject* self, const Vector2f* value)
    {
        // Both halves of the vector are replaced together; the vector is copied out of the
        // caller's memory.
        GetRef<GUIStyle>(self).contentOffset = *value;
    }
    void VexelEngine_GUIStyle_INTERNAL_get_Internal_clipOffset(QorvObject* self, Vector2f* value)
    {
        *value = GetRef<GUIStyle>(self).clipOffset;
    }
    void VexelEngine_GUIStyle_INTERNAL_set_Internal_clipOffset(QorvObject* self, const Vector2f* value)
    {
        GetRef<GUIStyle>(self).clipOffset = *value;
    }
    float VexelEngine_GUIStyle_get_fixedWidth(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).fixedWidth;
    }
    void VexelEngine_GUIStyle_set_fixedWidth(QorvObject* self, float value)
    {
        // Zero and negative widths are stored unchanged; what they mean for layout is left to the
        // code that measures the style.
        GetRef<GUIStyle>(self).fixedWidth = value;
    }
    float VexelEngine_GUIStyle_get_fixedHeight(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).fixedHeight;
    }
    void VexelEngine_GUIStyle_set_fixedHeight(QorvObject* self, float value)
    {
        GetRef<GUIStyle>(self).fixedHeight = value;
    }
    bool VexelEngine_GUIStyle_get_stretchWidth(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).stretchWidth != 0;
    }
    void VexelEngine_GUIStyle_set_stretchWidth(QorvObject* self, uint8_t value)
    {
        // Stored as 1 or 0 and kept apart from fixedWidth: setting one does not change the other.
        GetRef<GUIStyle>(self).stretchWidth = value != 0 ? 1 : 0;
    }
    bool VexelEngine_GUIStyle_get_stretchHeight(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).stretchHeight != 0;
    }
    void VexelEngine_GUIStyle_set_stretchHeight(QorvObject* self, uint8_t value)
    {
        GetRef<GUIStyle>(self).stretchHeight = value != 0 ? 1 : 0;
    }
    int32_t VexelEngine_GUIStyle_get_fontSize(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).fontSize;
    }
    void VexelEngine_GUIStyle_set_fontSize(QorvObject* self, int32_t value)
    {
        // Only the number is stored; the style's font reference is not touched.
        GetRef<GUIStyle>(self).fontSize = value;
    }
    int32_t VexelEngine_GUIStyle_get_fontStyle(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).fontStyle;
    }
    void VexelEngine_GUIStyle_set_fontStyle(QorvObject* self, int32_t value)
    {
        GetRef<GUIStyle>(self).fontStyle = value;
    }
    bool VexelEngine_GUIStyle_get_richText(QorvObject* self)
    {
        return GetRef<GUIStyle>(self).richText != 0;
    }
    void VexelEngine_GUIStyle_set_richText(QorvObject* self, uint8_t value)
    {
        GetRef<GUIStyle>(self).richText = value != 0 ? 1 : 0;
    }

    // --- GUIStyle: fonts, drawing and measuring ----------------------------------------------

    float VexelEngine_GUIStyle_Internal_GetLineHeight(intptr_t target)
    {
        GUIStyle& style = StyleAt(target);
        SK_GUI_OR_RETURN(0.0f);
        // Needs only the style; the current GUI state plays no part in the answer.
        return gui->GetLineHeight(style);
    }

    void VexelEngine_GUIStyle_SetFontInternal(QorvObject* self, QorvObject* value)
    {
        // The style stores the font's instance ID, not a pointer or a handle, so the style does
        // not hold the managed font object. A null font clears the reference.
        GetRef<GUIStyle>(self).font = PointerTo(value);
    }

    QorvObject* VexelEngine_GUIStyle_GetFontInternal(QorvObject* self)
    {
        return ManagedObjectOf(GetRef<GUIStyle>(self).font);
    }

    QorvObject* VexelEngine_GUIStyle_GetFontInternalDuringLoadingThread(QorvObject* self)
    {
        // Takes the same lookup by instance ID as GetFontInternal.
        return ManagedObjectOf(GetRef<GUIStyle>(self).font);
    }

    void VexelEngine_GUIStyle_Internal_Draw(QorvObject* content, const DrawArguments* arguments)
    {
        // The style address comes out of the argument block, so arguments itself must not be null.
        GUIStyle& style = StyleAt(arguments->target);
        SK_GUI_OR_RETURN_VOID();
        // Here the caller decides hover, active, on and focus. Internal_Draw2 below passes a
        // control ID instead and leaves those states, except on, to the module.
        gui->DrawStyle(
            state, style, arguments->position, ConvertContent(content),
            Flags(arguments->isHover, arguments->isActive, arguments->on, arguments->hasKeyboardFocus));
    }

    void VexelEngine_GUIStyle_INTERNAL_CALL_Internal_Draw2(intptr_t target, const Rectf* position,
                                                           QorvObject* content, int32_t controlID, uint8_t on)
    {
        GUIStyle& style = StyleAt(target);
        SK_GUI_OR_RETURN_VOID();
        gui->DrawStyleForControl(state, style, *position, ConvertContent(content), controlID, on != 0);
    }

    void VexelEngine_GUIStyle_INTERNAL_CALL_SetMouseTooltip(QorvObject* self, QorvString* tooltip,
                                                            const Rectf* screenRect)
    {
        // Called only for its check: a missing style raises, and the returned reference is
        // dropped, since the tooltip does not depend on the style.
        GetRef<GUIStyle>(self);
        (void)screenRect;
        SK_GUI_OR_RETURN_VOID();
        // A null tooltip is sent as an empty text of length 0, so the call still reaches the
        // module and replaces whatever tooltip was set.
        if (tooltip == nullptr)
            gui->SetMouseTooltip(state, u"", 0);
        else
            gui->SetMouseTooltip(state, tooltip->chars, tooltip->length);
    }

    void VexelEngine_GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(intptr_t target, const Rectf* position,
                                                                     QorvObject* content, int32_t controlID,
                                                                     uint8_t on)
    {
        GUIStyle& style = StyleAt(target);
        SK_GUI_OR_RETURN_VOID();
        // The same draw call as Internal_Draw2, but the content goes through the prefix label's
        // own scratch, so an ordinary converted record is left intact.
        gui->DrawStyleForControl(state, style, *position, ConvertPrefixContent(content), controlID, on != 0);
    }

    float VexelEngine_GUIStyle_Internal_GetCursorFlashOffset()
    {
        SK_GUI_OR_RETURN(0.0f);
        return gui->GetCursorFlashOffset();
    }

    void VexelEngine_GUIStyle_INTERNAL_CALL_Internal_DrawCursor(intptr_t target, const Rectf* position,
                                                                QorvObject* content, int32_t index,
                                                                const ColorRGBAf* cursorColor)
    {
        GUIStyle& style = StyleAt(target);
        SK_GUI_OR_RETURN_VOID();
        // index is passed on as it comes, with no check against the length of the text.
        gui->DrawCursor(state, style, *position, ConvertContent(content), index, *cursorColor);
    }

    void VexelEngine_GUIStyle_Internal_DrawWithTextSelection(QorvObject* content,
                                                             const DrawWithTextSelectionArguments* arguments)
    {
        GUIStyle& style = StyleAt(arguments->target);
        SK_GUI_OR_RETURN_VOID();
        // Gathers the selection fields of the argument block for the module; hover, active, on and
        // focus travel separately through Flags.
        GUITextSelection selection;
        selection.firstPos = arguments->firstPos;
        selection.lastPos = arguments->lastPos;
        selection.cursorColor = arguments->cursorColor;
        selection.selectionColor = arguments->selectionColor;
        // Like the other 32-bit flags, any non-zero value means true.
        selection.drawSelectionAsComposition = arguments->drawSelectionAsComposition != 0;
        gui->DrawWithTextSelection(
            state, style, arguments->position, ConvertContent(content),
            Flags(arguments->isHover, arguments->isActive, arguments->on, arguments->hasKeyboardFocus),
            selection);
    }

    void VexelEngine_GUIStyle_SetDefaultFont(QorvObject* font)
    {
        SK_GUI_OR_RETURN_VOID();
        // The module receives the native object, not the managed font.
        gui->SetDefaultFont(ScriptingWrapper::GetCachedPointer(font));
    }

    void VexelEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(
        intptr_t target, const Rectf* position, QorvObject* content, int32_t cursorStringIndex, Vector2f* ret)
    {
        // Checked before ret is written: a zero style address raises and leaves the caller's
        // vector as it was, while a missing module leaves it at (0, 0).
        GUIStyle& style = StyleAt(target);
        *ret = Vector2f(0.0f, 0.0f);
        SK_GUI_OR_RETURN_VOID();
        *ret = gui->GetCursorPixelPosition(style, *position, ConvertContent(content), cursorStringIndex);
    }

    int32_t VexelEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(
        intptr_t target, const Rectf* position, QorvObject* content, const Vector2f* cursorPixelPosition)
    {
        GUIStyle& style = StyleAt(target);
        SK_GUI_OR_RETURN(0);
        // The inverse question to GetCursorPixelPosition: a pixel position goes in and a string
        // index comes out.
        return gui->GetCursorStringIndex(style, *position, ConvertContent(content), *cursorPixelPosition);
    }

    int32_t VexelEngine_GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(intptr_t target,
                                                                             QorvString* text, float width)
    {
        GUIStyle& style = StyleAt(target);
        SK_GUI_OR_RETURN(0);
        // Null text is measured as an empty string of length 0, so the module gets a valid pointer
        // and the null object is never read.
        if (text == nullptr)
            return gui->GetNumCharactersThatFitWithinWidth(style, u"", 0, width);
        // The characters are passed straight from the managed string with their length, without
        // conversion to UTF-8, so the count refers to UTF-16 units.
        return gui->GetNumCharactersThatFitWithinWidth(style, text->chars, text->length, width);
    }

    void VexelEngine_GUIStyle_Internal_CalcSize(intptr_t target, QorvObject* content, Vector2f* ret)
    {
        // The measuring bodies follow one order: check the style, clear the result, check the
        // module, then convert and measure. A refusal therefore gives a size of 0 by 0.
        GUIStyle& style = StyleAt(target);
        *ret = Vector2f(0.0f, 0.0f);
        SK_GUI_OR_RETURN_VOID();
        *ret = gui->CalcSize(style, ConvertContent(content));
    }

    void VexelEngine_GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(intptr_t target,
                                                                             QorvObject* content,
                                                                             const Vector2f* maxSize,
                                                                             Vector2f* ret)
    {
        GUIStyle& style = StyleAt(target);
        *ret = Vector2f(0.0f, 0.0f);
        SK_GUI_OR_RETURN_VOID();
        *ret = gui->CalcSizeWithConstraints(style, ConvertContent(content), *maxSize);
    }

    float VexelEngine_GUIStyle_Internal_CalcHeight(intptr_t target, QorvObject* content, float width)
    {
        GUIStyle& style = StyleAt(target);
        // Without the module the height is 0, whatever width was asked for.
        SK_GUI_OR_RETURN(0.0f);
        return gui->CalcHeight(style, ConvertContent(content), width);
    }

    void VexelEngine_GUIStyle_Internal_CalcMinMaxWidth(intptr_t target, QorvObject* content, float* minWidth,
                                                       float* maxWidth)
    {
        GUIStyle& style = StyleAt(target);
        *minWidth = 0.0f;
        *maxWidth = 0.0f;
        SK_GUI_OR_RETURN_VOID();
        // Both results are filled by one call through references to the caller's floats; they were
        // cleared above in case the module is missing.
        gui->CalcMinMaxWidth(style, ConvertContent(content), *minWidth, *maxWidth);
    }

    // --- GUIUtility --------------------------------------------------------------------------

    float VexelEngine_GUIUtility_Internal_GetPixelsPerPoint()
    {
        // The fallback is 1, not 0, because scripts use the value as a scale: 100 points stay 100
        // pixels, where 0 would collapse sizes or end up as a divisor.
        SK_GUI_OR_RETURN(1.0f);
        return state.pixelsPerPoint;
    }

    int32_t VexelEngine_GUIUtility_Internal_GetGUIDepth()
    {
        // Written without the macro, so a missing module gives depth 0 with no log entry; code may
        // ask for the depth outside any GUI pass.
        IIMGUI* gui = GetIIMGUI();
        return gui != nullptr ? gui->GetCurrentGUIState().guiDepth : 0;
    }

    int32_t VexelEngine_GUIUtility_GetControlID(int32_t hint, int32_t focus)
    {
        SK_GUI_OR_RETURN(0);
        // The null rectangle marks a control without a known position; Internal_GetNextControlID2
        // makes the same request with one.
        return gui->GetControlID(state, hint, focus, nullptr);
    }

    int32_t VexelEngine_GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focus,
                                                                            const Rectf* rect)
    {
        SK_GUI_OR_RETURN(0);
        return gui->GetControlID(state, hint, focus, rect);
    }

    int32_t VexelEngine_GUIUtility_Internal_GetHotControl()
    {
        SK_GUI_OR_RETURN(0);
        // The hot control lives in a part of the state reached through a pointer that may be null;
        // then the answer is 0, as when the module is missing.
        return state.shared != nullptr ? state.shared->hotControl : 0;
    }

    void VexelEngine_GUIUtility_Internal_SetHotControl(int32_t value)
    {
        SK_GUI_OR_RETURN_VOID();
        // With no shared part there is nowhere to keep the value, so it is dropped without a log
        // entry, and a later read gives 0.
        if (state.shared != nullptr)
            state.shared->hotControl = value;
    }

    int32_t VexelEngine_GUIUtility_get_keyboardControl()
    {
        SK_GUI_OR_RETURN(0);
        // Kept in the state itself, unlike the hot control, so no shared part is needed.
        return state.keyboardControl;
    }

    // One process-wide buffer; no platform clipboard.
    QorvString* VexelEngine_GUIUtility_get_systemCopyBuffer()
    {
        return Scripting::NewStringFromUTF8(CopyBuffer().c_str());
    }

    void VexelEngine_GUIUtility_set_systemCopyBuffer(QorvString* value)
    {
        // Works without the module. The text is copied to native UTF-8, and the getter builds a
        // new managed string from it, so the script's string is not kept alive.
        CopyBuffer() = Scripting::StringToNative(value);
    }

    QorvObject* VexelEngine_GUIUtility_Internal_GetDefaultSkin(int32_t)
    {
        SK_GUI_OR_RETURN(nullptr);
        // The argument is unnamed and plays no part: whatever skin is asked for, the answer is
        // built-in skin 0 as its managed object.
        return ManagedObjectOf(gui->GetBuiltinSkin(0));
    }

    // The managed side ends every pass with it; nothing is left to undo here.
    void VexelEngine_GUIUtility_Internal_ExitGUI() {}

    // --- GUIClip -----------------------------------------------------------------------------

    void VexelEngine_GUIClip_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset,
                                                const Vector2f* renderOffset, uint8_t resetOffset)
    {
        SK_GUI_OR_RETURN_VOID();
        // Changes the clip stack of the current state. Each push needs its GUIClip_Pop, since
        // neither body checks the balance.
        gui->GUIClipPush(state, *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
    }

    void VexelEngine_GUIClip_Pop()
    {
        SK_GUI_OR_RETURN_VOID();
        // Must follow a push on the same state; the body itself does not test whether a clip is
        // left.
        gui->GUIClipPop(state);
    }

    void VexelEngine_GUIClip_INTERNAL_CALL_SetMatrix(const Matrix4x4f* matrix)
    {
        SK_GUI_OR_RETURN_VOID();
        // Hands the matrix to the module rather than writing it into the state here, so the module
        // can keep its clip data in step with it.
        gui->GUIClipSetMatrix(state, *matrix);
    }
}
