// The internal calls of VexelEngine.Texture, Texture2D and RenderTexture over the graphics
// module's textures (Runtime/Graphics).
//
// Every Texture2D call but Internal_Create and LoadImage refuses a texture that is not readable
// with VexelEngine.VexelException kNotReadableMessage. A null colour or byte array counts as
// empty; the texture operations check sizes, mip levels and formats themselves and log.
//
// Thread rules: main thread.
#include <cstring>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/Bindings/TextureBindings.h"
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Object.h"

namespace
{
using EngineBindings::ReceiverAs;
using EngineBindings::SafeLength;

// A texture's stored colour space: sampled as it is, or converted from sRGB in linear rendering.
constexpr int32_t kTexColorSpaceLinear = 0;
// Stored by Internal_Create when the script passes false for linear.
constexpr int32_t kTexColorSpaceSRGB = 1;

// The common entry of the calls that touch pixels. The receiver is resolved first, then its
// readability is tested, and the exception names the texture. Callers use the result at once,
// because a return means that the texture is readable.
Texture2D& ReadableTexture(const QorvObject* wrapper)
{
    Texture2D& texture = ReceiverAs<Texture2D>(wrapper);
    if (!texture.IsReadable())
        Scripting::RaiseVexelException(TextureBindings::kNotReadableMessage, texture.GetName());
    return texture;
}

// Gives the address of the first element inside the managed array, without a copy, so it is good
// only while the array lives. T must have the size and layout of the array's elements. The null
// for a null array goes with the 0 that SafeLength gives for it.
template <class T> const T* Elements(QorvArray* array)
{
    return array != nullptr ? static_cast<const T*>(Scripting::GetArrayElementAddress(array, 0, sizeof(T)))
                            : nullptr;
}

// Produces an engine object of the class with an instance id and runs its Reset; null when none
// could be made.
template <class T> T* ProduceForScript()
{
    // The cast holds because the object is produced from T's own type. The caller still has to set
    // it up, connect it to its wrapper and call AwakeFromLoad, in that order.
    T* object = static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (object != nullptr)
        object->Reset();
    return object;
}
} // namespace

// Derives the hint that LoadImage passes on from the format the texture has before the new image
// is loaded.
int32_t TextureBindings::LoadImageCompressionHint(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    // The format of the data in memory comes first. With no data, or an empty block, the stored
    // format is used instead.
    int32_t format =
        data != nullptr && !data->GetData().empty() ? data->GetFormat() : texture.GetStoredFormat();
    if (format == -1)
        format = 5;
    // Formats 10, 11 and 12 give 2 and the others 0. The 5 put in for an unset format lies outside
    // that range, so such a texture gets 0.
    return format >= 10 && format <= 12 ? 2 : 0;
}

// Rounds a number of bits up to the next format: 0 or less gives 0, 1 to 16 give 1, and more than
// 16, such as 24 or 32, give 2.
int32_t TextureBindings::DepthFormatForBits(int32_t bits)
{
    return bits <= 0 ? 0 : bits <= 16 ? 1 : 2;
}

extern "C"
{
    // --- VexelEngine.Texture ---------------------------------------------------------------------
    int32_t VexelEngine_Texture_Internal_GetWidth(QorvObject* texture)
    {
        return ReceiverAs<Texture>(texture).GetDataWidth();
    }

    int32_t VexelEngine_Texture_Internal_GetHeight(QorvObject* texture)
    {
        return ReceiverAs<Texture>(texture).GetDataHeight();
    }

    void VexelEngine_Texture_set_filterMode(QorvObject* self, int32_t mode)
    {
        ReceiverAs<Texture>(self).SetFilterMode(mode);
    }

    void VexelEngine_Texture_set_wrapMode(QorvObject* self, int32_t mode)
    {
        ReceiverAs<Texture>(self).SetWrapMode(mode);
    }

    // --- VexelEngine.Texture2D -------------------------------------------------------------------
    void VexelEngine_Texture2D_Internal_Create(QorvObject* mono, int32_t width, int32_t height,
                                               int32_t format, bool mipmap, bool linear,
                                               intptr_t nativeTexture)
    {
        // The texture stays unknown to the script until it has been initialised. It is produced,
        // initialised, given its colour space, connected to the wrapper and woken last.
        Texture2D* texture = ProduceForScript<Texture2D>();
        if (texture == nullptr)
            Scripting::RaiseVexelException("%s", TextureBindings::kInvalidParametersMessage);
        if (!texture->InitTexture(width, height, format, mipmap ? kTextureCreateMipMaps : 0u, 1, -1,
                                  nativeTexture))
        {
            // Raising leaves this function, so the texture has to be deleted first. It is not
            // connected to a wrapper yet, and nothing here could reach it later.
            Object::DeleteObjectInternal(texture);
            Scripting::RaiseVexelException("%s", TextureBindings::kInvalidParametersMessage);
        }
        texture->SetStoredColorSpace(linear ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
        // The connection comes before the wake-up, so the texture already has its managed object
        // when it is woken. A failed creation never gets here and leaves the wrapper unconnected.
        Scripting::ConnectScriptingWrapper(mono, texture);
        texture->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    }

    void VexelEngine_Texture2D_INTERNAL_CALL_SetPixel(QorvObject* self, int32_t x, int32_t y,
                                                      const ColorRGBAf* color)
    {
        ReadableTexture(self).SetPixel(0, x, y, *color);
    }

    void VexelEngine_Texture2D_SetPixels(QorvObject* self, int32_t x, int32_t y, int32_t blockWidth,
                                         int32_t blockHeight, QorvArray* colors, int32_t mipLevel)
    {
        // The array's length goes along with its address so that it can be compared with the
        // block: 4 by 4 pixels need 16 colours.
        ReadableTexture(self).SetPixels(x, y, blockWidth, blockHeight, SafeLength(colors),
                                        Elements<ColorRGBAf>(colors), mipLevel, 0);
    }

    void VexelEngine_Texture2D_SetAllPixels32(QorvObject* self, QorvArray* colors, int32_t mipLevel)
    {
        Texture2D& texture = ReadableTexture(self);
        const int32_t mipCount = texture.GetExpectedMipCount();
        // The level is checked here, before the colours are passed on. With 3 levels 0 to 2 are
        // valid; 3 or -1 logs an error and changes nothing, and no exception reaches the script.
        if (mipLevel < 0 || mipLevel >= mipCount)
        {
            SK_LOG_ERROR(FormatBuffer(TextureBindings::kInvalidMipLevelMessage, int(mipCount)).Text());
            return;
        }
        texture.SetPixels32(mipLevel, Elements<ColorRGBA32>(colors), SafeLength(colors));
    }

    bool VexelEngine_Texture2D_LoadImage(QorvObject* self, QorvArray* data, bool markNonReadable)
    {
        // Resolved without the readability test, so an image can also be loaded into a texture
        // that the pixel calls refuse.
        Texture2D& texture = ReceiverAs<Texture2D>(self);
        return texture.LoadImage(Elements<uint8_t>(data), size_t(SafeLength(data)),
                                 TextureBindings::LoadImageCompressionHint(texture), markNonReadable);
    }

    void VexelEngine_Texture2D_Apply(QorvObject* self, bool updateMipmaps, bool makeNoLongerReadable)
    {
        // Once a texture is no longer readable, the next call through ReadableTexture raises, and
        // that includes another Apply.
        ReadableTexture(self).Apply(updateMipmaps, makeNoLongerReadable);
    }

    // The rectangle comes in floats and each part is cut to a whole number towards zero by itself:
    // x 10.9 becomes 10 and width 5.9 becomes 5.
    void VexelEngine_Texture2D_INTERNAL_CALL_ReadPixels(QorvObject* self, const Rectf* source, int32_t destX,
                                                        int32_t destY, bool recalculateMipMaps)
    {
        // The OpenGL ES and Metal read-backs both fill rows bottom first, as the store keeps them:
        // nothing to flip.
        ReadableTexture(self).ReadPixels(0, int32_t(source->x), int32_t(source->y), int32_t(source->width),
                                         int32_t(source->height), destX, destY, false, recalculateMipMaps);
    }

    QorvArray* VexelEngine_Texture2D_EncodeToPNG(QorvObject* self)
    {
        Texture2D& texture = ReadableTexture(self);
        dynamic_array<uint8_t> encoded(kMemDynamicArray);
        // The encoder fills a native buffer because the size is known only afterwards; the managed
        // array is then made to fit. When encoding fails the script gets null, not an empty array.
        if (!texture.EncodeToPNG(encoded))
            return nullptr;
        QorvArray* bytes = Scripting::NewArray(qorv_defaults.byteClass, int32_t(encoded.size()));
        // An empty array has no element 0 whose address could be asked for.
        if (!encoded.empty())
            std::memcpy(Scripting::GetArrayElementAddress(bytes, 0, 1), encoded.data(), encoded.size());
        return bytes;
    }

    // --- VexelEngine.RenderTexture ---------------------------------------------------------------
    void VexelEngine_RenderTexture_Internal_CreateRenderTexture(QorvObject* rt)
    {
        // ProduceForScript is not used here because it runs Reset at once, and the depth flag has
        // to be set before that.
        RenderTexture* texture = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        if (texture == nullptr)
            RaiseNullReferenceException();
        texture->SetDepthCreateFlag(true);
        texture->Reset();
        // Connected before it is woken, as in the creation of a Texture2D. The call takes no size
        // or format; scripts give those through the setters below.
        Scripting::ConnectScriptingWrapper(rt, texture);
        texture->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    }

    int32_t VexelEngine_RenderTexture_Internal_GetWidth(QorvObject* mono)
    {
        return ReceiverAs<RenderTexture>(mono).GetWidth();
    }

    void VexelEngine_RenderTexture_Internal_SetWidth(QorvObject* mono, int32_t width)
    {
        ReceiverAs<RenderTexture>(mono).SetWidth(width);
    }

    int32_t VexelEngine_RenderTexture_Internal_GetHeight(QorvObject* mono)
    {
        return ReceiverAs<RenderTexture>(mono).GetHeight();
    }

    void VexelEngine_RenderTexture_Internal_SetHeight(QorvObject* mono, int32_t height)
    {
        ReceiverAs<RenderTexture>(mono).SetHeight(height);
    }

    void VexelEngine_RenderTexture_Internal_SetSRGBReadWrite(QorvObject* mono, bool sRGB)
    {
        ReceiverAs<RenderTexture>(mono).SetSRGBReadWrite(sRGB ? 1 : 0);
    }

    void VexelEngine_RenderTexture_set_depth(QorvObject* self, int32_t bits)
    {
        ReceiverAs<RenderTexture>(self).SetDepthFormat(TextureBindings::DepthFormatForBits(bits));
    }

    void VexelEngine_RenderTexture_set_format(QorvObject* self, int32_t format)
    {
        ReceiverAs<RenderTexture>(self).SetColorFormat(format);
    }

    void VexelEngine_RenderTexture_set_antiAliasing(QorvObject* self, int32_t samples)
    {
        ReceiverAs<RenderTexture>(self).SetAntiAliasing(samples);
    }

    void VexelEngine_RenderTexture_set_active(QorvObject* rt)
    {
        // The pointer is read directly because having no render texture is a valid argument here.
        // A wrapper without a native object, or with one of another class, makes the texture null,
        // where ReceiverAs is meant for calls that need a receiver.
        Object* object = ScriptingWrapper::GetCachedPointer(rt);
        RenderTexture* texture =
            object != nullptr && object->Is<RenderTexture>() ? static_cast<RenderTexture*>(object) : nullptr;
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
    }
} // extern "C"
