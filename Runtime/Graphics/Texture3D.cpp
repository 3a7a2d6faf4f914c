/*
 * Sizes a volume, fills and uploads its pixel block, rebuilds its mips and moves it to and from
 * its stored form. InitTexture or a reading Transfer sets the size fields and m_Pixels, which the
 * upload and the mip rebuild then use. The block is one pixel longer than the mip chain, so
 * m_DataSize, not the size of the buffer, is the byte count to upload or store. An upload may free
 * the block, after which a mip rebuild does nothing and a write stores no pixels.
 */
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureStoredForm.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr uint8_t kNewVolumeFill = 0xCD;
constexpr uint32_t kMaxVolumeSide = 2048;
} // namespace

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode) : PixelBufferTexture(label, mode) {}

// The texture's fields change only after the checks and the allocation have passed, so a refusal
// leaves the former volume as it was.
bool Texture3D::InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
{
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ(!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth), id, false,
                     "Texture3D has non-power of two size (%dx%dx%d)", int(width), int(height), int(depth));
    SK_REFUSE_IF_OBJ(!IsValidTextureFormat(format), id, false, "Invalid texture format (%d) for Texture3D",
                     int(format));
    SK_REFUSE_IF_OBJ(IsCompressedTextureFormat(format), id, false,
                     "Texture3D does not support compressed formats (format %d)", int(format));
    // The casts let one comparison catch negative sides too: -8 becomes 4294967288, far above the
    // limit.
    SK_REFUSE_IF_OBJ(uint32_t(width) > kMaxVolumeSide || uint32_t(height) > kMaxVolumeSide ||
                         uint32_t(depth) > kMaxVolumeSide,
                     id, false,
                     "Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)",
                     int(width), int(height), int(depth), int(kMaxVolumeSide));
    const int32_t mipCount = mipmap ? CalculateMipMapCount3D(width, height, depth) : 1;
    const int64_t pixel = GetBytesFromTextureFormat(format);
    int64_t size = 0;
    // Unlike an array, a volume halves its depth as well, and no side drops below 1. With 4-byte
    // pixels and three levels, 4 x 4 x 4 takes 256 + 32 + 4 = 292 bytes. An 8 x 2 x 1 volume with
    // four levels has 16 + 4 + 2 + 1 = 23 pixels.
    for (int32_t level = 0; level < mipCount; ++level)
        size +=
            pixel * std::max(width >> level, 1) * std::max(height >> level, 1) * std::max(depth >> level, 1);
    // The sum is 64 bits wide, so it cannot wrap before this test. One level of 1024 x 1024 x 512
    // with 4-byte pixels is 2147483648 bytes, one too many.
    SK_REFUSE_IF_OBJ(size < 0 || size > INT32_MAX, id, false,
                     "Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", int(width),
                     int(height), int(depth));
    // The spare pixel is added here but left out of m_DataSize: the 292-byte chain gets a block of
    // 296.
    if (!m_Pixels.Allocate(size_t(size + pixel), kNewVolumeFill))
        return false;
    // Waits for the allocation, so the old device copy survives a failure.
    UnloadFromDevice(true);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_DataSize = uint32_t(size);
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
    return true;
}

void Texture3D::UploadTexture()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().has3DTextures)
        return;
    device->UploadTexture3D(m_TexID, m_Pixels.GetData(), m_DataSize, m_Width, m_Height, m_Depth, m_Format,
                            m_MipCount, 0);
    FinishUpload();
    // Comes after the device call, which reads from this block. The size fields stay, while
    // m_DataSize drops to zero together with the pixels.
    if (!m_IsReadable)
    {
        m_Pixels.Free();
        m_DataSize = 0;
    }
}

void Texture3D::RebuildMipMaps()
{
    // An empty block is normal here: an upload frees it when the volume is not readable.
    if (m_MipCount == 1 || m_Pixels.IsEmpty())
        return;
    SK_REFUSE_IF_OBJ_VOID(IsCompressedTextureFormat(m_Format), GetInstanceID(),
                          "Rebuilding mipmaps of compressed textures is not supported");
    CreateMipMaps(m_Pixels.GetData(), m_Width, m_Height, m_Depth, m_Format);
}

// One function for both directions, so the order of the calls is the stored order. Version 1 held
// a mip flag where version 2 holds a level count.
template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kSizeFlags = 0x10;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_Width, "m_Width", kSizeFlags);
        transfer.Transfer(m_Height, "m_Height", kSizeFlags);
        transfer.Transfer(m_Depth, "m_Depth", kSizeFlags);
        transfer.Transfer(m_Format, "m_Format");
        bool oldMipFlag = false;
        if constexpr (TransferFunction::IsConvertingReader())
            oldMipFlag = transfer.IsStoredVersionAtMost(1);
        if (oldMipFlag)
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            transfer.Align();
            // Needs the three sides, which were read above; the old flag says only whether there
            // is a chain, not how long it is.
            m_MipCount = mipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
        }
        else
        {
            transfer.Transfer(m_MipCount, "m_MipCount", kSizeFlags);
            transfer.Align();
        }
        transfer.Transfer(m_DataSize, "m_DataSize", kSizeFlags);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Align();
        // GetSize would count the spare pixel too. For the 292-byte chain this stores 292, not
        // 296, and zero once the block is freed. When reading, the stored count replaces it.
        uint32_t size = m_Pixels.IsEmpty() ? 0u : m_DataSize;
        transfer.TransferTypeless(&size, "image data", kMetaHidden);
        if constexpr (TransferFunction::IsReading())
        {
            // Compressed formats are given -1 so that they can never fit, in line with
            // InitTexture.
            const int64_t expected = IsCompressedTextureFormat(m_Format)
                                         ? -1
                                         : StoredImageSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
            const bool fits = expected >= 0 && int64_t(size) == expected;
            if (!fits)
                RefuseStoredTexture(
                    *this,
                    Format("%u bytes of pixels for a volume of %d x %d x %d (format %d, %d levels)", size,
                           int(m_Width), int(m_Height), int(m_Depth), int(m_Format), int(m_MipCount))
                        .c_str());
            // One spare pixel after the chain.
            const size_t pixel = size_t(GetBytesFromTextureFormat(m_Format));
            // The read is made for refused data too, with fits passed on. The spare pixel is asked
            // for separately, so a loaded block has the same layout as a new one.
            transfer.TransferTypelessData(size, BeginStoredPixels(size, fits, pixel));
            EndStoredPixels(size, fits);
        }
        else
            transfer.TransferTypelessData(size, m_Pixels.GetData());
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

void RegisterClass_Texture3D()
{
    RegisterObjectClass<Texture3D>(ClassID::Texture3D);
}
