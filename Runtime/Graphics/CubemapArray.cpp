/*
 * Holds a block of cubemap faces in CPU memory and mirrors it in one device texture. InitTexture
 * or a load sizes the block, RebuildMipMaps fills the smaller levels, and UploadToDeviceNow checks
 * the sizes again before the device reads the pixels. Face size times six times the cubemap count
 * must not exceed the data size, and m_Uploaded tells whether there is a device texture to delete.
 * Replacing the block by InitTexture or a load deletes the device texture, so a new upload has to
 * follow.
 */
#include "Runtime/Graphics/CubemapArray.h"
#include <cstring>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
constexpr int32_t kFaces = 6;
// Used by both allocations of the block, in InitTexture and in Transfer.
constexpr size_t kPixelAlignment = 32;
// The stored form's flag for fields an editor shows but does not change.
constexpr TransferMetaFlags kMetaNotEditable = 0x10;

// Zero has to be ruled out separately, since 0 & -1 is 0; a negative value stops at the first test
// too, before v - 1 could overflow.
bool IsPowerOfTwo(int32_t v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

CubemapArray::CubemapArray(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

CubemapArray::~CubemapArray()
{
    FreePixels();
}

void CubemapArray::FreePixels()
{
    // The pointer is cleared after the free because null is what the other methods test for "no
    // pixels", and because a second call must not free the block twice.
    SK_FREE(kMemTexture, m_Pixels);
    m_Pixels = nullptr;
}

void CubemapArray::DeleteDeviceTexture()
{
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DeleteTexture(m_TexID);
    // Cleared even when the device is already gone, so a later call does not try to delete the
    // texture again. The texture id is kept and the next upload uses it.
    m_Uploaded = false;
}

void CubemapArray::CleanupBeforeDestroy()
{
    // The destructor frees just the CPU pixels, so the device texture has to go here.
    DeleteDeviceTexture();
    Super::CleanupBeforeDestroy();
}

void CubemapArray::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    UploadToDeviceNow();
}

void CubemapArray::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

bool CubemapArray::InitTexture(int32_t width, int32_t height, int32_t cubemapCount, int32_t format,
                               bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ(!caps.hasCubeArrayTextures, id, false,
                     "TextureCubeArray is not supported on this platform/GPU");
    SK_REFUSE_IF_OBJ(!IsPowerOfTwo(width) || !IsPowerOfTwo(height), id, false,
                     "TextureCubeArray has non-power of two size");
    SK_REFUSE_IF_OBJ(!IsValidTextureFormat(format), id, false,
                     "Invalid texture format (%i) for TextureCubeArray", int(format));
    SK_REFUSE_IF_OBJ(width < 1 || width > caps.maxTextureSize, id, false,
                     "TextureCubeArray has out of range width (got %i max supported %i)", int(width),
                     int(caps.maxTextureSize));
    SK_REFUSE_IF_OBJ(height < 1 || height > caps.maxTextureSize, id, false,
                     "TextureCubeArray has out of range height (got %i max supported %i)", int(height),
                     int(caps.maxTextureSize));
    // Each cubemap takes six slices, and the product is made in 64 bits so that a huge count
    // cannot wrap past the test. With 2048 slices, 341 cubemaps need 2046 and pass, while 342 need
    // 2052 and are refused.
    SK_REFUSE_IF_OBJ(cubemapCount < 1 || int64_t(cubemapCount) * kFaces > caps.maxTextureArraySlices, id,
                     false, "TextureCubeArray has out of range cubemap count (got %i max supported %i)",
                     int(cubemapCount), int(caps.maxTextureArraySlices / kFaces));
    // From here on the width stands for both sides of a face. For 4 x 4 faces of 4 bytes a pixel
    // with mips there are 3 levels of 64 + 16 + 4 = 84 bytes, and 2 cubemaps take 2 * 6 * 84 =
    // 1008 bytes.
    const int32_t mipCount = mipChain ? CalculateMipMapCount3D(width, width, 1) : 1;
    const int64_t faceSize = ComputeMipChainSize(width, width, format, mipCount);
    const int64_t dataSize = int64_t(cubemapCount) * kFaces * faceSize;
    // The limit also guarantees that the casts to uint32_t below lose nothing.
    SK_REFUSE_IF_OBJ(dataSize >= (int64_t(1) << 31), id, false,
                     "TextureCubeArray is too large; only support up to 2GB sizes");
    // The new block is allocated before the old one is freed and before a field changes, so a
    // failed allocation returns false with the old texture intact.
    uint8_t* pixels = static_cast<uint8_t*>(AllocateWithLabel(size_t(dataSize), kPixelAlignment, kMemTexture,
                                                              kAllocateMayFail, __FILE__, __LINE__));
    if (pixels == nullptr)
        return false;
    std::memset(pixels, 0xFF, size_t(dataSize));
    m_Width = width;
    m_CubemapCount = cubemapCount;
    m_Format = format;
    m_MipCount = mipCount;
    m_FaceSize = uint32_t(faceSize);
    m_DataSize = uint32_t(dataSize);
    FreePixels();
    DeleteDeviceTexture();
    m_Pixels = pixels;
    m_TexelSizeX = m_TexelSizeY = 1.0f / float(width);
    return true;
}

void CubemapArray::Apply(bool updateMipmaps)
{
    // Mip levels are rebuilt in the CPU block first, because the upload sends what the block
    // holds.
    if (updateMipmaps)
        RebuildMipMaps();
    UploadToDeviceNow();
}

void CubemapArray::RebuildMipMaps()
{
    if (m_MipCount == 1 || m_Pixels == nullptr)
        return;
    SK_REFUSE_IF_OBJ_VOID(IsCompressedTextureFormat(m_Format), GetInstanceID(),
                          "Rebuilding mipmaps of compressed CubemapArray textures is not supported");
    // Only faces of a known size and format that hold the whole chain they claim.
    if (m_Width < 1 || !IsValidTextureFormat(m_Format) ||
        m_FaceSize <
            ComputeMipChainSize(m_Width, m_Width, m_Format, CalculateMipMapCount3D(m_Width, m_Width, 1)))
        return;
    // The face counter is 64-bit so that the offset into the block is computed without 32-bit
    // overflow.
    for (int64_t face = 0; face < int64_t(m_CubemapCount) * kFaces; ++face)
        CreateMipMaps(m_Pixels + face * m_FaceSize, m_Width, m_Width, 1, m_Format);
}

bool CubemapArray::UploadToDeviceNow()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().hasCubeArrayTextures || m_Pixels == nullptr ||
        m_FaceSize == 0)
        return false;
    // Sizes read from a file: the device reads mip count levels of width x width per face.
    if (!IsValidTextureFormat(m_Format) || m_Width < 1 || m_CubemapCount < 1 || m_MipCount < 1 ||
        m_MipCount > CalculateMipMapCount3D(m_Width, m_Width, 1) ||
        int64_t(m_FaceSize) < ComputeMipChainSize(m_Width, m_Width, m_Format, m_MipCount) ||
        int64_t(m_FaceSize) * kFaces * m_CubemapCount > int64_t(m_DataSize))
        return false;
    device->UploadTextureCubeArray(m_TexID, m_Pixels, m_FaceSize, m_CubemapCount, m_Width, m_Format,
                                   m_MipCount, 0, GetActiveTextureColorSpace());
    RegisterTextureID(m_TexID, this);
    ApplySettings();
    device->SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
    return true;
}

bool CubemapArray::CanReload() const
{
    // Pixels in memory are enough to upload again; otherwise it depends on the object being
    // reloadable from disk.
    if (m_Pixels != nullptr)
        return true;
    return IsReloadableFromDisk();
}

void CubemapArray::UnloadFromDevice(bool force)
{
    // A texture marked as not reloadable keeps its device copy unless the caller forces the
    // unload.
    if (m_CannotReload && !force)
        return;
    DeleteDeviceTexture();
}

void CubemapArray::UploadToDevice()
{
    if (m_CannotReload)
        return;
    // Without CPU pixels a texture that is not readable is read from disk again. After a
    // successful reload just the settings are applied; otherwise control falls through to
    // UploadToDeviceNow, which returns false if there are still no pixels.
    if (m_Pixels == nullptr && !m_IsReadable && ReloadFromDiskKeepSettings(false, m_IsReadable))
    {
        ApplySettings();
        return;
    }
    UploadToDeviceNow();
}

bool CubemapArray::ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                                int32_t imageIndex)
{
    // The top level of a face must fit in the block before an image is laid over it, since the
    // sizes may come from a file.
    if (m_Pixels == nullptr || !IsSupportedImageFormat(m_Format) ||
        ComputeTextureSize(m_Width, m_Width, m_Format) > int64_t(m_DataSize))
        return false;
    // Wraps the start of the block without copying; the blit below does the copy.
    const ImageReference source(m_Width, m_Width, GetRowBytesFromWidthAndFormat(m_Width, m_Format), m_Format,
                                m_Pixels);
    ImageReference::BlitImage(source, destination, blitMode);
    return true;
}

template <class TransferFunction> void CubemapArray::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, so moving one would make existing data
    // unreadable.
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaNotEditable);
    transfer.Transfer(m_CubemapCount, "m_CubemapCount", kMetaNotEditable);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kMetaNotEditable);
    transfer.Transfer(m_DataSize, "m_DataSize", kMetaNotEditable);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    uint32_t byteSize = m_DataSize;
    transfer.TransferTypeless(&byteSize, "image data", kMetaHidden);
    if constexpr (TransferFunction::IsReading())
    {
        // Freeing first also sets m_Pixels to null, which the test after the allocation relies on
        // when the block is empty and nothing is allocated.
        FreePixels();
        DeleteDeviceTexture();
        // The block's own length, which the reader bounds by what the stream holds, sizes it; a
        // stored data size that disagrees is not trusted.
        m_DataSize = byteSize;
        const int64_t faces = int64_t(m_CubemapCount) * kFaces;
        // Rounds down, so the faces together never exceed the block: 1008 bytes for 2 cubemaps
        // give 1008 / 12 = 84 a face. A count of 0 or less gives 0, which UploadToDeviceNow
        // refuses.
        m_FaceSize = m_DataSize != 0 && faces > 0 ? uint32_t(m_DataSize / uint64_t(faces)) : 0u;
        if (m_DataSize != 0)
            m_Pixels = static_cast<uint8_t*>(AllocateWithLabel(m_DataSize, kPixelAlignment, kMemTexture,
                                                               kAllocateMayFail, __FILE__, __LINE__));
        // Reached for an empty block and for a failed allocation; zero sizes keep the fields in
        // step with the missing pixels.
        if (m_Pixels == nullptr)
        {
            m_DataSize = 0;
            m_FaceSize = 0;
        }
        transfer.TransferTypelessData(byteSize, m_Pixels);
        // A width of 0 from a file would otherwise divide by zero.
        m_TexelSizeX = m_TexelSizeY = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
    }
    else
        transfer.TransferTypelessData(byteSize, m_Pixels);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(CubemapArray)

void RegisterClass_CubemapArray()
{
    RegisterObjectClass<CubemapArray>(ClassID::CubemapArray);
}
