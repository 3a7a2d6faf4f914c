// VexelEngine.Texture, Texture2D and RenderTexture (Rendering.decl): the members built on their
// internal calls. A plain texture cannot be resized; Texture2D makes its engine texture in its
// constructor and RenderTexture describes its render target there.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/QualitySettings.h"
#include "VexelEngine/RenderTexture.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Texture2D.usages.h"
#include "VexelEngine/VexelException.h"

namespace
{
// TextureFormat.RGBA32, the format of the constructor without one.
constexpr int32_t kRGBA32 = 4;
// RenderTextureFormat.Default.
constexpr int32_t kDefaultRenderTextureFormat = 7;
// ColorSpace.Linear.
constexpr int32_t kLinearColorSpace = 1;

// The side of a mip level: shifted as 32-bit integers shift (the count modulo 32), at least 1.
int32_t MipSide(int32_t side, int32_t mipLevel)
{
    // Masking keeps the shift defined in C++, where shifting a 32-bit value by a negative count or
    // by 32 and more is undefined. A side of 256 at level 3 gives 32; level 32 masks to 0 and
    // gives 256 again; level -1 masks to 31 and shifts 256 down to 0.
    const int32_t shifted = side >> (mipLevel & 31);
    // The clamp matters when one side runs out before the other: a 256 by 4 texture at level 4
    // shifts to 16 by 0, and the 0 becomes 1, so the region is still one row high.
    return shifted < 1 ? 1 : shifted;
}
} // namespace

// The size is fetched through the internal call each time and no copy is kept here, so SetPixels
// below works from what the engine reports at that moment.
extern "C" int32_t VexelEngine_Texture_get_width(VexelEngine_Texture_t* self, const QorvMethod*)
{
    return VexelEngine_Texture_Internal_GetWidth_Wrapper(self, nullptr);
}

extern "C" int32_t VexelEngine_Texture_get_height(VexelEngine_Texture_t* self, const QorvMethod*)
{
    return VexelEngine_Texture_Internal_GetHeight_Wrapper(self, nullptr);
}

// Throws whatever the value: neither the texture nor the width is looked at. A kind of texture
// that can be resized needs setters of its own, as RenderTexture has below.
extern "C" void VexelEngine_Texture_set_width(VexelEngine_Texture_t*, int32_t, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Texture_set_width);
    auto* exception =
        qorv::codegen::New<VexelEngine_VexelException_t>(QORV_CLASS("VexelEngine.VexelException"));
    // New is followed by an explicit constructor call, which gives the exception its message; it
    // has to come before the throw.
    VexelEngine_VexelException_ctor_String(
        exception, QORV_STRING("Can not set the size of a texture of this kind."), nullptr);
    qorv::codegen::Throw(exception);
}

// Goes through the width setter for its throw, so both setters raise the same exception with the
// same message.
extern "C" void VexelEngine_Texture_set_height(VexelEngine_Texture_t* self, int32_t value, const QorvMethod*)
{
    VexelEngine_Texture_set_width(self, value, nullptr);
}

// The base constructor runs before the engine texture is created for the object.
extern "C" void VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(
    VexelEngine_Texture2D_t* self, int32_t width, int32_t height, int32_t format, bool mipmap,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Texture::.ctor"), self);
    // The false and the 0 are fixed, so a caller of this constructor chooses just the size, the
    // format and whether there are mipmaps.
    VexelEngine_Texture2D_Internal_Create_Wrapper(self, width, height, format, mipmap, false, 0, nullptr);
}

// Asks for mipmaps by default. The base constructor is left to the longer overload; calling it
// here as well would run it twice on the same object.
extern "C" void VexelEngine_Texture2D_ctor_Int32_Int32(VexelEngine_Texture2D_t* self, int32_t width,
                                                       int32_t height, const QorvMethod*)
{
    VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(self, width, height, kRGBA32,
                                                                             true, nullptr);
}

// The colour arrives by value and the internal call takes an address, so it receives this method's
// own copy, which lives until the call returns.
extern "C" void VexelEngine_Texture2D_SetPixel(VexelEngine_Texture2D_t* self, int32_t x, int32_t y,
                                               ColorRGBAf color, const QorvMethod*)
{
    VexelEngine_Texture2D_INTERNAL_CALL_SetPixel_Wrapper(self, x, y, &color, nullptr);
}

// Covers a whole mip level by passing offset 0, 0 and the level's own size to the block overload.
// For a 64 by 32 texture at level 2 the block is 16 by 8, or 128 colours. The array is passed on
// without a look at its length or at null.
extern "C" void VexelEngine_Texture2D_SetPixels_VexelEngine_ColorArray_Int32(VexelEngine_Texture2D_t* self,
                                                                             QorvArray* colors,
                                                                             int32_t miplevel,
                                                                             const QorvMethod*)
{
    const int32_t width = MipSide(
        VexelEngine_Texture_get_width(reinterpret_cast<VexelEngine_Texture_t*>(self), nullptr), miplevel);
    const int32_t height = MipSide(
        VexelEngine_Texture_get_height(reinterpret_cast<VexelEngine_Texture_t*>(self), nullptr), miplevel);
    VexelEngine_Texture2D_SetPixels_Int32_Int32_Int32_Int32_VexelEngine_ColorArray_Int32_Wrapper(
        self, 0, 0, width, height, colors, miplevel, nullptr);
}

// Level 0 leaves both sides unshifted, so the block is the full texture.
extern "C" void VexelEngine_Texture2D_SetPixels_VexelEngine_ColorArray(VexelEngine_Texture2D_t* self,
                                                                       QorvArray* colors, const QorvMethod*)
{
    VexelEngine_Texture2D_SetPixels_VexelEngine_ColorArray_Int32(self, colors, 0, nullptr);
}

// Unlike SetPixels, no block size is worked out here; the level goes to the internal call as
// given.
extern "C" void VexelEngine_Texture2D_SetPixels32_VexelEngine_Color32Array_Int32(
    VexelEngine_Texture2D_t* self, QorvArray* colors, int32_t miplevel, const QorvMethod*)
{
    VexelEngine_Texture2D_SetAllPixels32_Wrapper(self, colors, miplevel, nullptr);
}

extern "C" void VexelEngine_Texture2D_SetPixels32_VexelEngine_Color32Array(VexelEngine_Texture2D_t* self,
                                                                           QorvArray* colors,
                                                                           const QorvMethod*)
{
    VexelEngine_Texture2D_SetAllPixels32_Wrapper(self, colors, 0, nullptr);
}

extern "C" bool VexelEngine_Texture2D_LoadImage_ByteArray(VexelEngine_Texture2D_t* self, QorvArray* data,
                                                          const QorvMethod*)
{
    return VexelEngine_Texture2D_LoadImage_ByteArray_Boolean_Wrapper(self, data, false, nullptr);
}

extern "C" void VexelEngine_Texture2D_Apply_Managed(VexelEngine_Texture2D_t* self, const QorvMethod*)
{
    VexelEngine_Texture2D_Apply_Boolean_Boolean_Wrapper(self, true, false, nullptr);
}

extern "C" void VexelEngine_Texture2D_ReadPixels(VexelEngine_Texture2D_t* self, Rectf source, int32_t destX,
                                                 int32_t destY, const QorvMethod*)
{
    VexelEngine_Texture2D_INTERNAL_CALL_ReadPixels_Wrapper(self, &source, destX, destY, true, nullptr);
}

// The base constructor and the creating call come first, because the setters after them act on the
// render target that belongs to this object.
extern "C" void VexelEngine_RenderTexture_ctor(VexelEngine_RenderTexture_t* self, int32_t width,
                                               int32_t height, int32_t depth, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_RenderTexture_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Texture::.ctor"), self);
    VexelEngine_RenderTexture_Internal_CreateRenderTexture_Wrapper(self, nullptr);
    // These are RenderTexture's own setters. The ones in Texture have the same purpose but throw,
    // so calling those here would make construction fail.
    VexelEngine_RenderTexture_set_width(self, width, nullptr);
    VexelEngine_RenderTexture_set_height(self, height, nullptr);
    VexelEngine_RenderTexture_set_depth_Wrapper(self, depth, nullptr);
    VexelEngine_RenderTexture_set_format_Wrapper(self, kDefaultRenderTextureFormat, nullptr);
    // The flag is true just when the active colour space is linear. It is read once, during
    // construction, so a later change of colour space does not come back through here.
    VexelEngine_RenderTexture_Internal_SetSRGBReadWrite_Wrapper(
        self, VexelEngine_QualitySettings_get_activeColorSpace_Wrapper(nullptr) == kLinearColorSpace,
        nullptr);
}

extern "C" int32_t VexelEngine_RenderTexture_get_width(VexelEngine_RenderTexture_t* self, const QorvMethod*)
{
    return VexelEngine_RenderTexture_Internal_GetWidth_Wrapper(self, nullptr);
}

extern "C" void VexelEngine_RenderTexture_set_width(VexelEngine_RenderTexture_t* self, int32_t value,
                                                    const QorvMethod*)
{
    VexelEngine_RenderTexture_Internal_SetWidth_Wrapper(self, value, nullptr);
}

extern "C" int32_t VexelEngine_RenderTexture_get_height(VexelEngine_RenderTexture_t* self, const QorvMethod*)
{
    return VexelEngine_RenderTexture_Internal_GetHeight_Wrapper(self, nullptr);
}

extern "C" void VexelEngine_RenderTexture_set_height(VexelEngine_RenderTexture_t* self, int32_t value,
                                                     const QorvMethod*)
{
    VexelEngine_RenderTexture_Internal_SetHeight_Wrapper(self, value, nullptr);
}
