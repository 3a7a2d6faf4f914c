// VexelEngine.Material (Rendering.decl): the members built on its internal calls. Every member
// that takes a property name asks the name's id first (Shader.PropertyToID), on each call; the
// main texture's members keep the id of "_MainTex" (the same id, resolved once per name table);
// the texture offset and scale calls hand the name itself to the engine, which does the same.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Material.usages.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"

namespace
{
// Turns a property name into the integer id that the Int32 forms take. Nothing is remembered
// between calls, so code that sets a property often can keep the id and use those forms directly.
int32_t IdOf(QorvString* propertyName)
{
    return VexelEngine_Shader_PropertyToID_Wrapper(propertyName, nullptr);
}

// Widgets and renderers ask a material for its main texture many times a frame.
CachedPropertyName s_MainTex("_MainTex");
} // namespace

extern "C" void VexelEngine_Material_ctor_VexelEngine_Shader(VexelEngine_Material_t* self,
                                                             VexelEngine_Shader_t* shader,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_ctor_VexelEngine_Shader);
    // The base object is constructed first; the internal call then receives self to create the
    // material from the shader.
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Object::.ctor"), self);
    VexelEngine_Material_Internal_CreateWithShader_Wrapper(self, shader, nullptr);
}

extern "C" void VexelEngine_Material_ctor_VexelEngine_Material(VexelEngine_Material_t* self,
                                                               VexelEngine_Material_t* source,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_ctor_VexelEngine_Material);
    // The same order as the shader constructor, but the internal call is given another material as
    // its source.
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Object::.ctor"), self);
    VexelEngine_Material_Internal_CreateWithMaterial_Wrapper(self, source, nullptr);
}

// --- Colours and vectors ------------------------------------------------------------------------

extern "C" void VexelEngine_Material_SetColor_Int32_VexelEngine_Color(VexelEngine_Material_t* self,
                                                                      int32_t nameID, ColorRGBAf color,
                                                                      const QorvMethod*)
{
    // The call wants an address, and the by-value parameter supplies one without exposing the
    // caller's colour.
    VexelEngine_Material_INTERNAL_CALL_SetColor_Wrapper(self, nameID, &color, nullptr);
}

// Resolves the name and continues in the id form, so both forms reach the engine by the same path.
extern "C" void VexelEngine_Material_SetColor_String_VexelEngine_Color(VexelEngine_Material_t* self,
                                                                       QorvString* propertyName,
                                                                       ColorRGBAf color, const QorvMethod*)
{
    VexelEngine_Material_SetColor_Int32_VexelEngine_Color(self, IdOf(propertyName), color, nullptr);
}

extern "C" ColorRGBAf VexelEngine_Material_GetColor_Int32(VexelEngine_Material_t* self, int32_t nameID,
                                                          const QorvMethod*)
{
    // The buffer for the internal call, which returns the colour through the pointer. It starts as
    // transparent black, all four components 0.
    ColorRGBAf value(0.0f, 0.0f, 0.0f, 0.0f);
    VexelEngine_Material_INTERNAL_CALL_GetColor_Wrapper(self, nameID, &value, nullptr);
    return value;
}

// The id is resolved first and the id form does the reading, mirroring the setter.
extern "C" ColorRGBAf VexelEngine_Material_GetColor_String(VexelEngine_Material_t* self,
                                                           QorvString* propertyName, const QorvMethod*)
{
    return VexelEngine_Material_GetColor_Int32(self, IdOf(propertyName), nullptr);
}

extern "C" void VexelEngine_Material_SetVector_Int32_VexelEngine_Vector4(VexelEngine_Material_t* self,
                                                                         int32_t nameID, Vector4f vector,
                                                                         const QorvMethod*)
{
    // Vectors have no internal call of their own here: x, y, z and w are passed as the four colour
    // components in that order. The vector (1, 2, 3, 4) goes out as the colour (1, 2, 3, 4), with
    // no clamping at this level.
    ColorRGBAf color(vector.x, vector.y, vector.z, vector.w);
    VexelEngine_Material_INTERNAL_CALL_SetColor_Wrapper(self, nameID, &color, nullptr);
}

// Reaches the colour call by way of the id form, so the component mapping is kept in one place.
extern "C" void VexelEngine_Material_SetVector_String_VexelEngine_Vector4(VexelEngine_Material_t* self,
                                                                          QorvString* propertyName,
                                                                          Vector4f vector, const QorvMethod*)
{
    VexelEngine_Material_SetVector_Int32_VexelEngine_Vector4(self, IdOf(propertyName), vector, nullptr);
}

extern "C" ColorRGBAf VexelEngine_Material_get_color(VexelEngine_Material_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_get_color);
    // The string form is used, so the id of "_Color" is asked for on every read, unlike that of
    // the main texture.
    return VexelEngine_Material_GetColor_String(self, QORV_STRING("_Color"), nullptr);
}

extern "C" void VexelEngine_Material_set_color(VexelEngine_Material_t* self, ColorRGBAf value,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_set_color);
    // Must name the same property as the getter, or a colour that was set would not be the one
    // read back.
    VexelEngine_Material_SetColor_String_VexelEngine_Color(self, QORV_STRING("_Color"), value, nullptr);
}

// --- Textures -----------------------------------------------------------------------------------

extern "C" void VexelEngine_Material_SetTexture_String_VexelEngine_Texture(VexelEngine_Material_t* self,
                                                                           QorvString* propertyName,
                                                                           VexelEngine_Texture_t* texture,
                                                                           const QorvMethod*)
{
    // The id form is itself an internal call, so only the name has to be resolved here. The
    // texture pointer is passed on unchecked.
    VexelEngine_Material_SetTexture_Int32_VexelEngine_Texture_Wrapper(self, IdOf(propertyName), texture,
                                                                      nullptr);
}

// The reading counterpart of SetTexture, with the same name lookup on each call.
extern "C" VexelEngine_Texture_t* VexelEngine_Material_GetTexture_String(VexelEngine_Material_t* self,
                                                                         QorvString* propertyName,
                                                                         const QorvMethod*)
{
    return VexelEngine_Material_GetTexture_Int32_Wrapper(self, IdOf(propertyName), nullptr);
}

extern "C" VexelEngine_Texture_t* VexelEngine_Material_get_mainTexture(VexelEngine_Material_t* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_get_mainTexture);
    // Uses the kept id in place of IdOf, which avoids a name lookup on this often used path. The
    // result is that of GetTexture with "_MainTex".
    return VexelEngine_Material_GetTexture_Int32_Wrapper(self, s_MainTex.Get(), nullptr);
}

extern "C" void VexelEngine_Material_set_mainTexture(VexelEngine_Material_t* self,
                                                     VexelEngine_Texture_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_set_mainTexture);
    // Shares the kept id with the getter, so both address the same property.
    VexelEngine_Material_SetTexture_Int32_VexelEngine_Texture_Wrapper(self, s_MainTex.Get(), value, nullptr);
}

// The name is passed on without IdOf because this internal call takes a string. The offset goes by
// the address of the parameter copy.
extern "C" void VexelEngine_Material_SetTextureOffset(VexelEngine_Material_t* self, QorvString* propertyName,
                                                      Vector2f offset, const QorvMethod*)
{
    VexelEngine_Material_INTERNAL_CALL_SetTextureOffset_Wrapper(self, propertyName, &offset, nullptr);
}

// Shaped like the offset setter. Scale and offset are set by separate calls, although they are
// read back together as one vector.
extern "C" void VexelEngine_Material_SetTextureScale(VexelEngine_Material_t* self, QorvString* propertyName,
                                                     Vector2f scale, const QorvMethod*)
{
    VexelEngine_Material_INTERNAL_CALL_SetTextureScale_Wrapper(self, propertyName, &scale, nullptr);
}

// The offset part (z, w) of the scale and offset.
extern "C" Vector2f VexelEngine_Material_GetTextureOffset(VexelEngine_Material_t* self,
                                                          QorvString* propertyName, const QorvMethod*)
{
    // One internal call fills all four components, and the scale in x and y is then dropped. For
    // (2, 2, 0.5, 0.25) the result is the offset (0.5, 0.25).
    Vector4f scaleAndOffset(0.0f, 0.0f, 0.0f, 0.0f);
    VexelEngine_Material_Internal_GetTextureScaleAndOffset_Wrapper(self, propertyName, &scaleAndOffset,
                                                                   nullptr);
    return Vector2f(scaleAndOffset.z, scaleAndOffset.w);
}

extern "C" Vector2f VexelEngine_Material_get_mainTextureOffset(VexelEngine_Material_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_get_mainTextureOffset);
    // The name is passed and not the kept main texture id, since the call underneath takes a
    // string.
    return VexelEngine_Material_GetTextureOffset(self, QORV_STRING("_MainTex"), nullptr);
}

extern "C" void VexelEngine_Material_set_mainTextureOffset(VexelEngine_Material_t* self, Vector2f value,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_set_mainTextureOffset);
    // Goes straight to the internal call, with the same effect as SetTextureOffset for "_MainTex".
    // The setter's own copy of the value provides the address.
    VexelEngine_Material_INTERNAL_CALL_SetTextureOffset_Wrapper(self, QORV_STRING("_MainTex"), &value,
                                                                nullptr);
}

extern "C" void VexelEngine_Material_set_mainTextureScale(VexelEngine_Material_t* self, Vector2f value,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Material_set_mainTextureScale);
    // The scale counterpart of the setter above; it too skips the named method and calls the
    // engine directly.
    VexelEngine_Material_INTERNAL_CALL_SetTextureScale_Wrapper(self, QORV_STRING("_MainTex"), &value,
                                                               nullptr);
}

// --- Floats -------------------------------------------------------------------------------------

extern "C" void VexelEngine_Material_SetFloat_String_Single(VexelEngine_Material_t* self,
                                                            QorvString* propertyName, float value,
                                                            const QorvMethod*)
{
    // A float is passed by value, so no local or address is needed, unlike colours and vectors.
    // The name is resolved first, as in the other string forms.
    VexelEngine_Material_SetFloat_Int32_Single_Wrapper(self, IdOf(propertyName), value, nullptr);
}
