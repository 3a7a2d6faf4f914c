/*
 * Keeps the six faces of a cube texture as six images in the base class's pixel store and sends
 * them to the render device as one cubemap. InitTexture checks the shape and sizes the store,
 * RebuildMipMaps fills the smaller levels of each face, and UploadTexture or FillUploadRequest
 * hands the faces over with clamped wrapping. A direct upload gives up the CPU pixels of a texture
 * that is not readable, so mip levels have to be rebuilt before it.
 */
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

const char* const kCubemapNotSquareMessage = "Cubemap faces must be square";
const char* const kNonPowerOfTwoTextureMessage = "Texture has non-power of two size";
const char* const kCubemapUploadShapeMessage = "GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6";

namespace
{
constexpr int32_t kCubeFaces = 6;

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4. The v > 0
// test is needed because 0 would pass the bit test.
bool IsPowerOfTwo(int32_t v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(label)
{
    m_SourceTextures.resize_initialized(kCubeFaces, PPtr<Texture2D>());
}

bool Cubemap::InitTexture(int32_t width, int32_t height, int32_t format, uint32_t flags, int32_t mipCount,
                          intptr_t nativeTexture)
{
    SK_REFUSE_IF_OBJ(!IsPowerOfTwo(width) || !IsPowerOfTwo(height), GetInstanceID(), false, "%s",
                     kNonPowerOfTwoTextureMessage);
    // A size of 256 x 128 passes the power-of-two test above and is stopped here.
    SK_REFUSE_IF_OBJ(width != height, GetInstanceID(), false, "%s", kCubemapNotSquareMessage);
    return Texture2D::InitTexture(width, height, format, flags, kCubeFaces, mipCount, nativeTexture);
}

void Cubemap::UploadTexture()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const bool sixSquareFaces =
        m_DeviceWidth == m_DeviceHeight && m_TexData != nullptr && m_TexData->GetImageCount() == kCubeFaces;
    if (!sixSquareFaces)
    {
        SK_LOG_ERROR_OBJ(kCubemapUploadShapeMessage, GetInstanceID());
        // Data that is not six square faces is never read; without data the cubemap is made empty.
        if (m_TexData != nullptr)
            return;
    }
    const int32_t colorSpace = GetActiveTextureColorSpace();
    if (m_TexData != nullptr)
    {
        // Unsharing comes before the pointer is taken, so that data is the store this cubemap
        // holds afterwards.
        UnshareTextureData();
        SharedTextureData* data = m_TexData;
        // This reference covers the upload and is given back through the device call below; the
        // two must stay paired.
        data->AddRef();
        device->UploadTextureCube(m_TexID, data->GetData().data(), uint32_t(data->GetImageSize()),
                                  m_DeviceWidth, data->GetFormat(), m_MipCount, kTextureUploadCreate,
                                  colorSpace);
        device->ReleaseSharedTextureData(data);
    }
    else
        device->UploadTextureCube(m_TexID, nullptr, 0, 0, m_Format >= 0 ? m_Format : kTexFormatARGB32,
                                  m_MipCount, kTextureUploadCreate, colorSpace);
    RegisterTextureID(m_TexID, this);
    m_TextureSettings.wrapMode = kTexWrapClamp;
    ApplySettings();
    m_Uploaded = true;
    device->SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Cubemap::RebuildMipMaps()
{
    if (!HasMipMap())
        return;
    // Without CPU data the recorded format is used, so a compressed cubemap gets the compression
    // error before the six-faces one.
    const int32_t format = m_TexData != nullptr ? m_TexData->GetFormat() : m_Format;
    SK_REFUSE_IF_OBJ_VOID(IsCompressedTextureFormat(format), GetInstanceID(),
                          "Rebuilding mipmaps of compressed textures is not supported");
    SK_REFUSE_IF_OBJ_VOID(m_TexData == nullptr || m_TexData->GetImageCount() != kCubeFaces, GetInstanceID(),
                          "Cubemap must have 6 faces");
    UnshareTextureData();
    const int32_t width = m_TexData->GetWidth();
    // Faces lie one image size apart, and each gets its own mip chain. The offset is computed in
    // 64 bits because face times image size can exceed 32.
    for (int32_t face = 0; face < kCubeFaces; ++face)
        CreateMipMaps(m_TexData->GetRawData() + int64_t(face) * m_TexData->GetImageSize(), width, width, 1,
                      format);
}

void Cubemap::FillUploadRequest(AsyncUploadRequest& request)
{
    // A face with its mip levels must stay below INT32_MAX / 6 = 357913941 bytes so that six of
    // them fit the signed 32-bit image size. A larger chain sets both sizes to 0.
    const int64_t face = ComputeMipChainSize(m_Width, m_Height, m_Format, m_MipCount);
    request.faceSize = int32_t(face < INT32_MAX / kCubeFaces ? face : 0);
    request.imageSize = request.faceSize * kCubeFaces;
    request.imageCount = 1;
    request.width = m_DeviceWidth;
    request.height = m_DeviceHeight;
    m_TextureSettings.wrapMode = kTexWrapClamp;
    request.flags &= ~(kAsyncUploadConvert | kAsyncUploadSecondTexture);
    // The wrap mode is a two-bit field; its old bits are cleared first, or they would mix with the
    // clamp value.
    request.flags =
        (request.flags & ~(3u << kAsyncUploadWrapShift)) | (uint32_t(kTexWrapClamp) << kAsyncUploadWrapShift);
}

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

void RegisterClass_Cubemap()
{
    RegisterObjectClass<Cubemap>(ClassID::Cubemap);
}
