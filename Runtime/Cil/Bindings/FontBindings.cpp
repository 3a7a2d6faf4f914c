/*
 * Carries script calls on fonts, rect offsets and gizmo lines into native code, and carries font
 * texture rebuilds back to script. Each font call first resolves its managed wrapper to a text
 * module and a native font, then forwards to that module. The way back goes through a cached table
 * of script classes, built on first request and registered with the scripting manager. Rect offset
 * calls work on a native record whose pointer sits right behind the managed object's header, so
 * Init has to run before the accessors. Gizmo lines reach only an observer.
 */
#include "Runtime/Cil/Bindings/FontBindings.h"
#include "Runtime/Cil/Bindings/GizmoBindingsTesting.h"
#include <new>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/TextRenderingInterface.h"
#include "Runtime/Utilities/UTF16String.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine.dll";
// Null until the first GetFontScriptingClasses and again after a clear. A rebuild replaces the
// table, so callers fetch it anew instead of keeping the pointer.
FontScriptingClasses* s_FontClasses = nullptr;

void ClearFontScriptingClasses()
{
    if (s_FontClasses == nullptr)
        return;
    SK_FREE(kMemScriptManager, s_FontClasses);
    // Set back to null so that the next GetFontScriptingClasses builds a new table instead of
    // returning freed memory.
    s_FontClasses = nullptr;
}

void BuildFontScriptingClasses()
{
    // The old table is freed only after the new one is in place; on the first build there is none.
    FontScriptingClasses* previous = s_FontClasses;
    s_FontClasses =
        new (SK_MALLOC_ALIGNED(kMemScriptManager, sizeof(FontScriptingClasses), 16)) FontScriptingClasses();
    if (previous != nullptr)
        SK_FREE(kMemScriptManager, previous);
    FontScriptingClasses& table = *s_FontClasses;
    table.characterInfo = Scripting::FindClassRequired(kEngineAssembly, "VexelEngine", "CharacterInfo");
    table.fontInvokeTextureRebuilt = Scripting::FindMethodRequired(kEngineAssembly, "VexelEngine", "Font",
                                                                   "InvokeTextureRebuilt_Internal");
    // The optional lookups may leave null here, so users of these four entries have to test them
    // first.
    table.textGenerator = Scripting::FindClassOptional(kEngineAssembly, "VexelEngine", "TextGenerator");
    table.uiCharInfo = Scripting::FindClassOptional(kEngineAssembly, "VexelEngine", "UICharInfo");
    table.uiLineInfo = Scripting::FindClassOptional(kEngineAssembly, "VexelEngine", "UILineInfo");
    table.uiVertex = Scripting::FindClassOptional(kEngineAssembly, "VexelEngine", "UIVertex");
}

// A resolved font call: both references are valid by the time FontOf returns one, so the bodies
// use them without further tests. It is meant to live no longer than the call.
struct FontTarget
{
    TextRendering::ITextRendering& text;
    Object& font;
};

FontTarget FontOf(QorvObject* wrapper)
{
    Object* font = ScriptingWrapperToNativeObject(wrapper);
    TextRendering::ITextRendering* text = GetITextRendering();
    // A missing module and an object that is not a font end in the same exception. The module is
    // tested first because IsFont is called on it.
    if (text == nullptr || !text->IsFont(*font))
        RaiseNullReferenceException();
    return {*text, *font};
}

// The record a RectOffset's m_Ptr (right after the header) holds.
RectOffset*& RecordSlot(QorvObject* offset)
{
    // Returns a reference, so that Init can store a new record through it and the other calls can
    // read it.
    return *reinterpret_cast<RectOffset**>(reinterpret_cast<char*>(offset) + sizeof(QorvObject));
}

RectOffset& RecordOf(QorvObject* offset)
{
    // Two separate tests: the managed object itself may be null, or it may exist with no record in
    // its slot yet.
    RectOffset* record = RecordSlot(Scripting::RaiseIfNull(offset));
    return *Scripting::RaiseIfNull(record);
}
} // namespace

FontScriptingClasses* GetFontScriptingClasses()
{
    if (s_FontClasses != nullptr)
        return s_FontClasses;
    BuildFontScriptingClasses();
    // Registered after the first build, so that the manager can later rebuild or clear the table
    // through these two functions.
    Scripting::RegisterScriptingClassTable(&BuildFontScriptingClasses, &ClearFontScriptingClasses);
    return s_FontClasses;
}

void InvokeFontTextureRebuilt(Object& font)
{
    QorvObject* wrapper = font.GetCachedScriptingObject();
    // Without a managed object there is nothing to pass to the script method, and none is created
    // just for this.
    if (wrapper == nullptr)
        return;
    FontScriptingClasses* classes = GetFontScriptingClasses();
    if (classes->fontInvokeTextureRebuilt.method == nullptr)
        return;
    ScriptingInvocation invocation(classes->fontInvokeTextureRebuilt);
    invocation.AddObject(wrapper);
    // Set before Invoke, since an exception is logged during that call and needs the font's id by
    // then.
    invocation.objectInstanceIDContextForException = font.GetInstanceID();
    invocation.Invoke();
}

// Bodies named after their internal calls; the generated registrar binds them.
namespace
{
void (*s_GizmoLineObserver)(const Vector3f&, const Vector3f&) = nullptr;
} // namespace

void SetGizmoLineObserverForTests(void (*observer)(const Vector3f& from, const Vector3f& to))
{
    s_GizmoLineObserver = observer;
}

extern "C"
{

    QorvObject* VexelEngine_Font_get_material(QorvObject* self)
    {
        FontTarget target = FontOf(self);
        return Scripting::GetOrCreateManagedObject(target.text.GetDefaultMaterial(target.font));
    }

    QorvArray* VexelEngine_Font_get_fontNames(QorvObject* self)
    {
        FontTarget target = FontOf(self);
        // The count is read once and sizes both the array and the loop: two names give elements 0
        // and 1, and no names give an empty array, not null.
        const int32_t count = target.text.GetFontNameCount(target.font);
        QorvArray* names = Scripting::NewArray(qorv_defaults.stringClass, count);
        for (int32_t i = 0; i < count; ++i)
            Scripting::SetArrayElement(names, i,
                                       reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8(
                                           target.text.GetFontName(target.font, i))));
        return names;
    }

    void VexelEngine_Font_RequestCharactersInTexture(QorvObject* self, QorvString* characters, int32_t size,
                                                     int32_t style)
    {
        FontTarget target = FontOf(self);
        // A copy of the characters in temporary memory; a null text requests nothing new.
        const UTF16String text = characters != nullptr
                                     ? UTF16String(reinterpret_cast<const UTF16Char*>(characters->chars),
                                                   characters->length, kMemTempAlloc)
                                     : UTF16String(kMemTempAlloc);
        // The 1.0f is the same value that GetCharacterInfo passes, so a character requested here
        // with some size and style is looked up there under equal values.
        target.text.RequestCharacters(target.font, reinterpret_cast<const char16_t*>(text.GetUnits()),
                                      text.GetLength(), size, 1.0f, style);
    }

    bool VexelEngine_Font_GetCharacterInfo(QorvObject* self, char16_t character, ScriptingCharacterInfo* info,
                                           int32_t size, int32_t style)
    {
        FontTarget target = FontOf(self);
        // A character that is not in the texture leaves the caller's info untouched. It is not
        // requested from here; RequestCharactersInTexture does that.
        if (!target.text.HasCharacterInTexture(target.font, character, size, style, 1.0f))
            return false;
        ScriptingCharacterInfo& out = *Scripting::RaiseIfNull(info);
        out.index = character;
        out.size = size;
        out.style = style;
        target.text.GetCharacterRenderInfo(target.font, character, size, style, 1.0f, out.vert, out.uv,
                                           out.flipped);
        out.width = target.text.GetCharacterAdvance(target.font, character, size, style, 1.0f);
        return true;
    }

    // --- VexelEngine.RectOffset -------------------------------------------------------------------

    void VexelEngine_RectOffset_Init(QorvObject* self)
    {
        RecordSlot(Scripting::RaiseIfNull(self)) = SK_NEW(RectOffset, kMemNewDelete)();
    }

    // The pointer stays: a finalized object is not used again.
    void VexelEngine_RectOffset_Cleanup(QorvObject* self)
    {
        // An object whose Init never stored a record can still be finalized, so an empty slot is
        // accepted here, unlike in the accessors.
        if (self == nullptr || RecordSlot(self) == nullptr)
            return;
        SK_DELETE(RecordSlot(self), kMemNewDelete);
    }

    int32_t VexelEngine_RectOffset_get_left(QorvObject* self)
    {
        // Like all the accessors below, this goes through RecordOf, so a null object or an empty
        // slot raises before the record is touched.
        return RecordOf(self).m_Left;
    }
    void VexelEngine_RectOffset_set_left(QorvObject* self, int32_t value)
    {
        RecordOf(self).m_Left = value;
    }
    int32_t VexelEngine_RectOffset_get_right(QorvObject* self)
    {
        return RecordOf(self).m_Right;
    }
    void VexelEngine_RectOffset_set_right(QorvObject* self, int32_t value)
    {
        RecordOf(self).m_Right = value;
    }
    int32_t VexelEngine_RectOffset_get_top(QorvObject* self)
    {
        return RecordOf(self).m_Top;
    }
    void VexelEngine_RectOffset_set_top(QorvObject* self, int32_t value)
    {
        RecordOf(self).m_Top = value;
    }
    int32_t VexelEngine_RectOffset_get_bottom(QorvObject* self)
    {
        return RecordOf(self).m_Bottom;
    }
    void VexelEngine_RectOffset_set_bottom(QorvObject* self, int32_t value)
    {
        RecordOf(self).m_Bottom = value;
    }
    int32_t VexelEngine_RectOffset_get_horizontal(QorvObject* self)
    {
        return RecordOf(self).GetHorizontal();
    }
    int32_t VexelEngine_RectOffset_get_vertical(QorvObject* self)
    {
        return RecordOf(self).GetVertical();
    }

    // --- VexelEngine.Gizmos: nothing is drawn in this engine ---------------------------------------

    void VexelEngine_Gizmos_INTERNAL_CALL_DrawLine(Vector3f* from, Vector3f* to)
    {
        // The two points are read only when an observer is set, and are passed on as references
        // into the caller's own memory.
        if (s_GizmoLineObserver != nullptr)
            s_GizmoLineObserver(*from, *to);
    }
    void VexelEngine_Gizmos_INTERNAL_CALL_DrawWireSphere(Vector3f*, float) {}
    void VexelEngine_Gizmos_INTERNAL_CALL_DrawSphere(Vector3f*, float) {}
    void VexelEngine_Gizmos_INTERNAL_CALL_DrawWireCube(Vector3f*, Vector3f*) {}
    void VexelEngine_Gizmos_INTERNAL_set_color(ColorRGBAf*) {}

} // extern "C"
