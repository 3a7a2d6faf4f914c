// The stored form of Texture2D ("Texture2D" version 2; version 1 stored "m_MipMap"), and what
// reading does once the fields are in: a new store of the stored sizes, the pixels read into it
// (checked against those sizes first), swapped from the other byte order where the format needs
// it, and the streamed-data record kept for the load step.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureStoredForm.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr TransferMetaFlags kSizeFlags = 0x10;
constexpr TransferMetaFlags kHiddenFlags = 0x1;

// Zero counts as a power of two here, since 0 & -1 is 0. For 16, 16 & 15 is 0; for 12, 12 & 11 is
// 8, so it fails. Negative values are turned away before the subtraction.
bool IsPowerOfTwoSide(int32_t v)
{
    return v >= 0 && (v & (v - 1)) == 0;
}
} // namespace

// Fields pass through locals: writing fills them from the store, reading fills them from the
// stream and builds a new store only after they are checked. The calls make up the stored order
// for both directions.
template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // Done before the sizes are taken, so that they and the pixels written below come from the
        // same store.
        UnshareTextureData();
        int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
        if (m_TexData != nullptr)
        {
            width = m_TexData->GetWidth();
            height = m_TexData->GetHeight();
            imageSize = m_TexData->GetImageSize();
            format = m_TexData->GetFormat();
            mipCount = m_TexData->GetMipCount();
            imageCount = m_TexData->GetImageCount();
        }
        transfer.Transfer(width, "m_Width", kSizeFlags);
        transfer.Transfer(height, "m_Height", kSizeFlags);
        transfer.Transfer(imageSize, "m_CompleteImageSize", kSizeFlags);
        transfer.Transfer(format, "m_TextureFormat", kHiddenFlags);
        bool storedMipMap = false;
        bool oldMipFlag = false;
        // Only a converting reader can meet an older version; the other transfers always use
        // m_MipCount.
        if constexpr (TransferFunction::IsConvertingReader())
            oldMipFlag = transfer.IsStoredVersionAtMost(1);
        if (oldMipFlag)
            transfer.Transfer(storedMipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount", kSizeFlags);
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount", kSizeFlags);
        transfer.Transfer(m_Dimension, "m_TextureDimension", kHiddenFlags);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_UsageMode, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");

        uint32_t dataSize = m_TexData != nullptr ? uint32_t(m_TexData->GetData().size()) : 0u;
        if constexpr (!TransferFunction::IsReading())
        {
            // The block holds one pixel more than its images; only the images are stored.
            dataSize = m_TexData != nullptr ? uint32_t(int64_t(imageSize) * imageCount) : 0u;
            transfer.TransferTypeless(&dataSize, "image data", kHiddenFlags);
            transfer.TransferTypelessData(dataSize, m_TexData != nullptr ? m_TexData->GetRawData() : nullptr);
            transfer.Transfer(m_StreamData, "m_StreamData");
        }
        else
        {
            transfer.TransferTypeless(&dataSize, "image data", kHiddenFlags);
            // Version 1 stored just a yes or no, so the level count is worked out from the device
            // sizes, which is possible only now that width, height and format are in.
            if (oldMipFlag)
                mipCount = storedMipMap
                               ? CalculateMipMapCount3D(GetDeviceTextureSize(width, true, format),
                                                        GetDeviceTextureSize(height, true, format), 1)
                               : 1;
            UnloadFromDevice(true);
            ReleaseTextureData();
            m_Width = width;
            m_Height = height;
            m_Format = format;
            m_DeviceWidth = GetDeviceTextureSize(width, mipCount > 1, format);
            m_DeviceHeight = GetDeviceTextureSize(height, mipCount > 1, format);
            m_MipCount = mipCount;

            // Outside data: the sizes must describe the pixels before anything reads them.
            const int64_t expected = StoredImageSize(width, height, 1, format, mipCount);
            const char* refusal = nullptr;
            EngineString reason(kMemTempAlloc);
            // The first failed check gives the reason. A zero side skips the two image size
            // checks, so an empty texture is accepted. A byte count of zero passes as well,
            // because the pixels may be absent here; otherwise two images of 340 bytes need
            // exactly 680.
            if (width != 0 && height != 0 && expected < 0)
                reason = Format("format %d, %d x %d with %d levels is no texture", format, width, height,
                                mipCount);
            else if (width != 0 && height != 0 && expected != imageSize)
                reason = Format("an image of %d x %d (format %d, %d levels) takes %lld bytes, not %d", width,
                                height, format, mipCount, (long long)expected, imageSize);
            else if (imageCount < 0 ||
                     (dataSize != 0 && int64_t(dataSize) != int64_t(imageSize) * imageCount))
                reason =
                    Format("%u bytes of pixels for %d images of %d bytes", dataSize, imageCount, imageSize);
            // Points into reason, which therefore has to live until the refusal is reported below.
            if (!reason.empty())
                refusal = reason.c_str();

            const bool hasSize = width > 0 && height > 0 && imageCount > 0;
            // A readable texture gets a store even when no pixels came with it. One that is not
            // readable gets a store only for pixels that are present.
            if (refusal == nullptr && hasSize && (dataSize != 0 || m_IsReadable))
            {
                const MemLabelId label =
                    GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
                m_TexData = SK_NEW(SharedTextureData, kMemTexture)(label, width, height, format, imageSize,
                                                                   imageCount, mipCount, true, true);
            }
            // The stored sizes must not outlive the refusal: later code would take them for a
            // texture that has pixels. With the device sizes at zero, the texel sizes below become
            // 1.
            if (refusal != nullptr)
            {
                RefuseStoredTexture(*this, refusal);
                m_Width = m_Height = 0;
                m_DeviceWidth = m_DeviceHeight = 0;
                m_MipCount = 1;
            }
            // Based on the device size, not the stored one; a device width of 256 gives
            // 0.00390625.
            m_TexelSizeX = m_DeviceWidth > 0 ? 1.0f / float(m_DeviceWidth) : 1.0f;
            m_TexelSizeY = m_DeviceHeight > 0 ? 1.0f / float(m_DeviceHeight) : 1.0f;
            m_PowerOfTwo = IsPowerOfTwoSide(width) && IsPowerOfTwoSide(height);
            // Null for a refused texture or an empty block. The transfer call below is made
            // regardless, because m_StreamData follows the pixels in the stream.
            uint8_t* pixels = m_TexData != nullptr && dataSize != 0 ? m_TexData->GetRawData() : nullptr;
            transfer.TransferTypelessData(dataSize, pixels);
            // The block is read as plain bytes, so the reader cannot swap it by itself; only the
            // format tells how wide each pixel part is.
            if (pixels != nullptr && transfer.ConvertEndianess())
                SwapTexturePixelsForByteOrder(pixels, dataSize, format);
            transfer.Transfer(m_StreamData, "m_StreamData");
            // The record has to be read to keep to the stored order, and is then cleared so that a
            // refused texture keeps no reference to streamed pixels.
            if (refusal != nullptr)
                m_StreamData = StreamingInfo();
        }
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
