/*
 * Sizes a layered 2D texture, fills and uploads its pixel block, rebuilds its mips and moves it to
 * and from its stored form. InitTexture or a reading Transfer sets the size fields and m_Pixels,
 * which UploadTexture and RebuildMipMaps then work from. Slices lie one after another, m_SliceSize
 * bytes apart, each holding its whole mip chain. That stride is not stored, so a reading Transfer
 * derives it again.
 */
#include "Runtime/Graphics/Texture2DArray.h"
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
constexpr uint8_t kNewArrayFill = 0xFF;
} // namespace

Texture2DArray::Texture2DArray(MemLabelId label, ObjectCreationMode mode) : PixelBufferTexture(label, mode) {}

// Nothing in the texture changes until the checks and the allocation have passed, so a false
// result leaves the former sizes, pixels and device copy in place.
bool Texture2DArray::InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ(!caps.has2DArrayTextures, id, false,
                     "Texture2DArray is not supported on this platform/GPU");
    SK_REFUSE_IF_OBJ(!IsPowerOfTwo(width) || !IsPowerOfTwo(height), id, false,
                     "Texture2DArray has non-power of two size");
    SK_REFUSE_IF_OBJ(!IsValidTextureFormat(format), id, false,
                     "Invalid texture format (%i) for Texture2DArray", int(format));
    SK_REFUSE_IF_OBJ(width < 1 || width > caps.maxTextureSize, id, false,
                     "Texture2DArray has out of range width (got %i max supported %i)", int(width),
                     int(caps.maxTextureSize));
    SK_REFUSE_IF_OBJ(height < 1 || height > caps.maxTextureSize, id, false,
                     "Texture2DArray has out of range height (got %i max supported %i)", int(height),
                     int(caps.maxTextureSize));
    SK_REFUSE_IF_OBJ(depth < 1 || depth > caps.maxTextureArraySlices, id, false,
                     "Texture2DArray has out of range depth (got %i max supported %i)", int(depth),
                     int(caps.maxTextureArraySlices));
    // The depth argument is 1 because slices do not shrink from level to level; each keeps its own
    // chain. A 4 x 4 slice of 4-byte pixels with three levels takes 64 + 16 + 4 = 84 bytes, and
    // three such slices take 252.
    const int32_t mipCount = mipmap ? CalculateMipMapCount3D(width, height, 1) : 1;
    const int64_t sliceSize = ComputeMipChainSize(width, height, format, mipCount);
    const int64_t total = sliceSize * depth;
    // The product is 64 bits wide and is checked before it is narrowed to m_DataSize. Slices of
    // 2048 x 2048 with 4-byte pixels and one level take 16777216 bytes: 127 fit, while 128 make
    // 2147483648, one more than INT32_MAX.
    SK_REFUSE_IF_OBJ(total < 0 || total > INT32_MAX, id, false,
                     "Texture2DArray is too large; only support up to 2GB sizes");
    if (!m_Pixels.Allocate(size_t(total), kNewArrayFill))
        return false;
    // Comes after the allocation, so running out of memory does not cost the texture its device
    // copy.
    UnloadFromDevice(true);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_DataSize = uint32_t(total);
    m_SliceSize = uint32_t(sliceSize);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

void Texture2DArray::UploadTexture()
{
    GfxDevice* device = GetGfxDevice();
    // A zero stride means there is no slice layout to describe to the device, even if a block
    // exists.
    if (device == nullptr || !GetGraphicsCaps().has2DArrayTextures || m_Pixels.IsEmpty() || m_SliceSize == 0)
        return;
    device->UploadTexture2DArray(m_TexID, m_Pixels.GetData(), m_SliceSize, m_Width, m_Height, m_Depth,
                                 m_Format, m_MipCount, 0, GetActiveTextureColorSpace());
    FinishUpload();
}

void Texture2DArray::RebuildMipMaps()
{
    if (m_MipCount == 1 || m_Pixels.IsEmpty())
        return;
    // Checked once before the loop, so a compressed array is refused with one error and no slice
    // is touched.
    SK_REFUSE_IF_OBJ_VOID(IsCompressedTextureFormat(m_Format), GetInstanceID(),
                          "Rebuilding mipmaps of compressed 2DArray textures is not supported");
    // Each slice is filtered alone, with depth 1, so neighbouring slices never blend. The offset
    // is worked out in size_t; with a stride of 84, slice 2 starts at byte 168.
    for (int32_t slice = 0; slice < m_Depth; ++slice)
        CreateMipMaps(m_Pixels.GetData() + size_t(slice) * m_SliceSize, m_Width, m_Height, 1, m_Format);
}

// Serves reading and writing alike, so the order of the calls is the stored order and must not
// change on one side only.
template <class TransferFunction> void Texture2DArray::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kSizeFlags = 0x10;
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_Width, "m_Width", kSizeFlags);
        transfer.Transfer(m_Height, "m_Height", kSizeFlags);
        transfer.Transfer(m_Depth, "m_Depth", kSizeFlags);
        transfer.Transfer(m_Format, "m_Format");
        transfer.Transfer(m_MipCount, "m_MipCount", kSizeFlags);
        transfer.Transfer(m_DataSize, "m_DataSize", kSizeFlags);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Align();
        // When writing, this is the byte count that gets stored; when reading, the stored count
        // replaces it.
        uint32_t size = uint32_t(m_Pixels.GetSize());
        transfer.TransferTypeless(&size, "image data", kMetaHidden);
        if constexpr (TransferFunction::IsReading())
        {
            const int64_t slice = StoredImageSize(m_Width, m_Height, 1, m_Format, m_MipCount);
            // Compared in 64 bits so that a large depth cannot wrap into a match. With 84-byte
            // slices and a depth of 3 only 252 bytes fit.
            const bool fits = slice >= 0 && m_Depth >= 0 && int64_t(size) == slice * m_Depth;
            if (!fits)
                RefuseStoredTexture(
                    *this, Format("%u bytes of pixels for %d slices of %d x %d (format %d, %d levels)", size,
                                  int(m_Depth), int(m_Width), int(m_Height), int(m_Format), int(m_MipCount))
                               .c_str());
            // The read is made for refused data too; fits tells BeginStoredPixels and
            // EndStoredPixels which case they handle. No spare bytes are asked for, as in
            // InitTexture.
            transfer.TransferTypelessData(size, BeginStoredPixels(size, fits, 0));
            EndStoredPixels(size, fits);
            // Comes last, once the pixels are settled. The depth test keeps an empty array from
            // dividing by zero; 252 bytes over 3 slices give 84 again.
            m_SliceSize = m_DataSize != 0 && m_Depth != 0 ? m_DataSize / uint32_t(m_Depth) : 0u;
        }
        else
            transfer.TransferTypelessData(size, m_Pixels.GetData());
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Texture2DArray)

void RegisterClass_Texture2DArray()
{
    RegisterObjectClass<Texture2DArray>(ClassID::Texture2DArray);
}
