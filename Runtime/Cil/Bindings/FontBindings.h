#pragma once
// The native bodies of VexelEngine.Font, VexelEngine.RectOffset and VexelEngine.Gizmos, and the
// font module's table of script classes that native text rendering needs.
//
// Font bodies reach the font through the text rendering module (TextRendering::ITextRendering); a
// null or destroyed font, or one the module does not know, raises the empty null-reference
// exception. A RectOffset owns (or points into) a record of four int32 (left, right, top, bottom)
// in m_Ptr; a zero pointer raises System.NullReferenceException, except in Cleanup. The gizmo
// bodies draw nothing.
//
// Main thread only.
#include <cstdint>
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Math/Rectf.h"

class Object;
struct QorvArray;
struct QorvClass;
struct QorvObject;
struct QorvString;
struct ColorRGBAf;
struct Vector3f;

// VexelEngine.CharacterInfo as it crosses by address.
struct ScriptingCharacterInfo
{
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width; // the advance
    int32_t size;
    int32_t style;
    bool flipped;
};

// The font module's class table (label "ScriptManager"), made on first use and anew whenever the
// scripting manager sets up its script classes. The UI text classes are optional.
struct FontScriptingClasses
{
    QorvClass* characterInfo;                       // VexelEngine.CharacterInfo
    ScriptingMethodHandle fontInvokeTextureRebuilt; // VexelEngine.Font::InvokeTextureRebuilt_Internal
    QorvClass* textGenerator;                       // VexelEngine.TextGenerator (optional)
    QorvClass* uiCharInfo;                          // VexelEngine.UICharInfo (optional)
    QorvClass* uiLineInfo;                          // VexelEngine.UILineInfo (optional)
    QorvClass* uiVertex;                            // VexelEngine.UIVertex (optional)
};
FontScriptingClasses* GetFontScriptingClasses();

// Text rendering calls this when it has rebuilt a font's texture: a font with a managed object
// has VexelEngine.Font.InvokeTextureRebuilt_Internal called with it; an escaping exception is
// logged with the font's instance id.
void InvokeFontTextureRebuilt(Object& font);

extern "C"
{
    QorvObject* VexelEngine_Font_get_material(QorvObject* self);
    QorvArray* VexelEngine_Font_get_fontNames(QorvObject* self);
    void VexelEngine_Font_RequestCharactersInTexture(QorvObject* self, QorvString* characters, int32_t size,
                                                     int32_t style);
    bool VexelEngine_Font_GetCharacterInfo(QorvObject* self, char16_t character, ScriptingCharacterInfo* info,
                                           int32_t size, int32_t style);

    void VexelEngine_RectOffset_Init(QorvObject* self);
    void VexelEngine_RectOffset_Cleanup(QorvObject* self);
    int32_t VexelEngine_RectOffset_get_left(QorvObject* self);
    void VexelEngine_RectOffset_set_left(QorvObject* self, int32_t value);
    int32_t VexelEngine_RectOffset_get_right(QorvObject* self);
    void VexelEngine_RectOffset_set_right(QorvObject* self, int32_t value);
    int32_t VexelEngine_RectOffset_get_top(QorvObject* self);
    void VexelEngine_RectOffset_set_top(QorvObject* self, int32_t value);
    int32_t VexelEngine_RectOffset_get_bottom(QorvObject* self);
    void VexelEngine_RectOffset_set_bottom(QorvObject* self, int32_t value);
    int32_t VexelEngine_RectOffset_get_horizontal(QorvObject* self);
    int32_t VexelEngine_RectOffset_get_vertical(QorvObject* self);

    void VexelEngine_Gizmos_INTERNAL_CALL_DrawLine(Vector3f* from, Vector3f* to);
    void VexelEngine_Gizmos_INTERNAL_CALL_DrawWireSphere(Vector3f* center, float radius);
    void VexelEngine_Gizmos_INTERNAL_CALL_DrawSphere(Vector3f* center, float radius);
    void VexelEngine_Gizmos_INTERNAL_CALL_DrawWireCube(Vector3f* center, Vector3f* size);
    void VexelEngine_Gizmos_INTERNAL_set_color(ColorRGBAf* value);
} // extern "C"
