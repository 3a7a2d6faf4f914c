/*
 * Turns texel data in an engine texture format into GL textures, converting or decompressing on
 * the CPU where the stored format differs from the given one. Both upload paths ask
 * GetUploadFormatGLES for the stored format, then map it and the colour space to a row of the
 * dispatch's format tables. The full upload checks sizes, settles the GL name and storage, and
 * sends each level on, through one scratch buffer if it needs conversion. The rectangle upload
 * writes into a texture that already has storage and sees no record of it.
 */
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include <algorithm>
#include <cstring>
#include <utility>
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The range test comes first because format indexes the capability array; a code outside 0 to
// kTextureFormatCount - 1 counts as unsupported.
bool Supported(const GraphicsCaps& caps, int32_t format)
{
    return format >= 0 && format < kTextureFormatCount && caps.supportsTextureFormat[format];
}
} // namespace

bool IsCompressedFormatUnsupportedGLES(const GraphicsCaps& caps, int32_t format)
{
    return NeedsSoftwareDecompression(caps, format);
}

int32_t GetUploadFormatGLES(const GraphicsCaps& caps, int32_t format)
{
    // Compressed formats the device lacks are settled first, so the switch below never sees them.
    // Format 24 goes to 17, at 8 bytes per pixel, when the device samples 17; otherwise it goes to
    // 4 like the rest.
    if (IsCompressedFormatUnsupportedGLES(caps, format))
        return format == 24 && Supported(caps, 17) ? 17 : 4;
    // With textureSwizzleSupport at 2, format 1 keeps its own storage and UploadTextureGLES sets a
    // swizzle on the texture instead.
    if (caps.isDesktopLevel && caps.gles.textureSwizzleSupport != 2 && format == 1)
        return 4;
    switch (format)
    {
    case 2:
        return 13;
    case 5:
        return 4;
    case 6:
        // The first supported choice wins: with 6 missing and 20 present the result is 20, and
        // with both missing it is 4.
        return Supported(caps, 6) ? 6 : Supported(caps, 20) ? 20 : 4;
    case 8:
        return 3;
    case 14:
        return Supported(caps, 14) ? 14 : 4;
    default:
        // Other formats pass through with no support check here; UploadTextureGLES refuses one
        // whose table row has no internal format.
        return format;
    }
}

void PrintUnsupportedFormatWarningGLES(int32_t format)
{
    PrintDecompressionWarning(format);
}

int32_t DecompressedPixelBytesGLES(int32_t uploadFormat)
{
    return uploadFormat == 17 ? 8 : 4;
}

bool DecompressTextureImageGLES(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width,
                                int32_t height, int32_t uploadFormat, uint8_t* destination)
{
    return DecompressTextureImage(format, uploadFormat, width, height, source, sourceSize, width, height,
                                  destination);
}

namespace
{
int32_t FormatRowOf(int32_t format, int32_t colorSpace)
{
    const int row = GLEnumTablesGLES::TextureFormatRow(format);
    // Only the value 1 selects the sRGB row. Both upload functions come through here, so equal
    // formats and colour spaces give equal rows.
    return colorSpace == 1 ? GLEnumTablesGLES::SRGBRow(row) : row;
}

int32_t MipSide(int32_t side, int32_t level)
{
    // A side stops at 1 instead of reaching 0: for 5, levels 0 to 3 give 5, 2, 1, 1.
    return std::max(side >> level, 1);
}
} // namespace

uint64_t UploadTextureGLES(GLDispatchGLES& dispatch, TextureRecordGLES& record, int32_t format,
                           const uint8_t* data, uint64_t dataSize, uint64_t layerStride, int32_t width,
                           int32_t height, int32_t depth, int32_t mipCount, int32_t colorSpace)
{
    const GraphicsCaps& caps = dispatch.Caps();
    const int32_t dimension = record.dimension;
    SK_REFUSE_IF(width <= 0 || height <= 0 || depth <= 0 || !IsValidTextureFormat(format), 0,
                 "OpenGL ES: texture of format %d (%d x %d x %d) cannot be uploaded", format, width, height,
                 depth);
    mipCount = std::max(mipCount, 1);
    const bool is3D = dimension == kTexDim3D;
    const bool isArray = dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
    // A 3D texture counts as one layer whose levels hold several slices, because its depth shrinks
    // with each level while an array's layer count does not.
    const int32_t layers = isArray ? depth : dimension == kTexDimCube ? 6 : 1;

    // Every byte read lies inside the data.
    int64_t chainBytes = 0;
    // Adds up one layer's tightly packed levels in the source format. A 4 x 4 x 4 volume at 4
    // bytes per pixel with two levels needs 64 * 4 + 16 * 2 = 288 bytes.
    for (int32_t level = 0; level < mipCount; ++level)
        chainBytes += ComputeTextureSize(MipSide(width, level), MipSide(height, level), format) *
                      (is3D ? MipSide(depth, level) : 1);
    // With several layers, a chain has to fit in the stride; with one layer the stride has no
    // effect. The last layer needs its chain but no padding: two chains of 84 bytes, 96 apart,
    // need 96 + 84 = 180.
    if (data != nullptr)
        SK_REFUSE_IF((layers > 1 && uint64_t(chainBytes) > layerStride) ||
                         (layers - 1) * layerStride + uint64_t(chainBytes) > dataSize,
                     0,
                     "OpenGL ES: texture data of %llu bytes is too short for %d layers of %d x %d (format "
                     "%d, %d mips)",
                     (unsigned long long)dataSize, layers, width, height, format, mipCount);

    // 1. The stored format and its swizzle.
    const int32_t upload = GetUploadFormatGLES(caps, format);
    const bool decompress = IsCompressedFormatUnsupportedGLES(caps, format);
    const int32_t row = FormatRowOf(upload, colorSpace);
    // This test comes before the old texture is deleted or the record is written, so a refused
    // format leaves both as they were.
    SK_REFUSE_IF(dispatch.tables.Row(row).internalFormat == 0, 0,
                 "OpenGL ES: texture of format %d cannot be stored as format %d", format, upload);
    // Immutable storage cannot be specified again: a texture whose stored size, levels, format or
    // dimension change gets a new GL texture (the caller registers the new name).
    if (record.immutableStorage)
    {
        // Matches the depth the record is given below, where a cube map holds 6 whatever depth was
        // passed. Otherwise a repeated cube upload could look like a change of size.
        const int32_t storedDepth = dimension == kTexDimCube ? 6 : depth;
        // The record keeps the level count that was allocated, so the comparison uses the count
        // the storage would get, not the requested one.
        const int32_t storedLevels =
            CountStorageLevelsGLES(dispatch.tables.Row(row), row, dimension, mipCount);
        if (record.storageDimension != dimension || record.width != width || record.height != height ||
            record.depth != storedDepth || record.formatRow != row || record.mipCount != storedLevels)
        {
            DeleteTextureGLES(dispatch, record.name);
            dispatch.gl.glGenTextures(1, &record.name);
            record.immutableStorage = false;
        }
    }
    // The swizzle belongs to the GL texture object, so it has to be set after the possible change
    // of name above.
    if (caps.gles.textureSwizzleSupport == 2 && (format == 1 || format == 8 || format == 9 || format == 14))
        SetTextureSwizzleGLES(dispatch, record.name, dimension, int32_t(dispatch.tables.Row(row).swizzle));

    // 2. The record takes the stored format.
    record.formatRow = row;
    record.imageFormat = dispatch.tables.Row(row).internalFormat;
    record.width = width;
    record.height = height;
    record.depth = dimension == kTexDimCube ? 6 : depth;
    if (decompress)
        PrintUnsupportedFormatWarningGLES(format);

    // 3. Storage.
    int32_t levels = mipCount;
    // Arrays get their storage here whatever their flags say, other textures only when the row is
    // marked immutable. The rest depend on the level uploads below and have their max level capped
    // at mipCount - 1, since GL treats a mipmapped texture with absent levels as incomplete.
    if (isArray || (dispatch.tables.Row(row).flags & kGLFormatImmutable) != 0)
    {
        levels =
            AllocateTextureStorageGLES(dispatch, record.name, dimension, row, mipCount, width, height, depth);
        // Stays false for an array whose row lacks the flag or a context without glTexStorage2D,
        // and the next upload then keeps the same GL name.
        record.immutableStorage = (dispatch.tables.Row(row).flags & kGLFormatImmutable) != 0 &&
                                  dispatch.gl.glTexStorage2D != nullptr;
        record.storageDimension = dimension;
    }
    else if (caps.hasMipMaxLevel)
        SetTextureMaxLevelGLES(dispatch, record.name, dimension, mipCount - 1);
    record.mipCount = levels;

    // 4. The conversion buffer.
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const bool convert = upload != format || decompress;
    if (convert)
    {
        const int32_t minSize = GetMinimumMipSizeForFormat(upload);
        // Sized for level 0, with all its slices for a 3D texture; later levels are no larger and
        // reuse the buffer from its start. Sides are raised to the stored format's minimum mip
        // size first.
        const int64_t bytes =
            ComputeTextureSize(std::max(width, minSize), std::max(height, minSize), upload) *
            (is3D ? depth : 1);
        SK_REFUSE_IF(bytes <= 0 || bytes > (int64_t(1) << 31) || !buffer.resize_initialized(size_t(bytes), 0),
                     0, "OpenGL ES: texture of %d x %d (format %d) is too large to convert", width, height,
                     format);
    }

    // 5. Layers and levels.
    uint64_t stored = 0;
    for (int32_t layer = 0; layer < layers; ++layer)
    {
        // Each layer starts at its own stride, which skips any padding after the previous chain. A
        // null source stays null through all levels, giving storage without texels.
        const uint8_t* source = data != nullptr ? data + layer * layerStride : nullptr;
        for (int32_t level = 0; level < levels; ++level)
        {
            const int32_t w = MipSide(width, level), h = MipSide(height, level);
            const int32_t slices = is3D ? MipSide(depth, level) : 1;
            const int64_t sourceSliceBytes = ComputeTextureSize(w, h, format);
            const int64_t storedSliceBytes = ComputeTextureSize(w, h, upload);
            const uint8_t* levelData = source;
            if (source != nullptr && decompress)
            {
                // The decoder takes one 2D image at a time, so a volume is decoded slice by slice
                // and packed at the stored slice size. Its result is not tested: a zero-filled
                // image is uploaded like any other.
                for (int32_t slice = 0; slice < slices; ++slice)
                {
                    uint8_t* out = buffer.data() + slice * storedSliceBytes;
                    DecompressTextureImageGLES(format, source + slice * sourceSliceBytes,
                                               size_t(sourceSliceBytes), w, h, upload, out);
                }
                levelData = buffer.data();
            }
            else if (source != nullptr && convert)
            {
                for (int32_t slice = 0; slice < slices; ++slice)
                {
                    // Each side gets the row bytes of its own format. The cast is needed because
                    // ImageReference takes a mutable pointer, though this one is the side copied
                    // from.
                    const ImageReference from(w, h, GetRowBytesFromWidthAndFormat(w, format), format,
                                              const_cast<uint8_t*>(source + slice * sourceSliceBytes));
                    ImageReference to(w, h, GetRowBytesFromWidthAndFormat(w, upload), upload,
                                      buffer.data() + slice * storedSliceBytes);
                    ImageReference::BlitImage(from, to, kBlitCopy);
                }
                levelData = buffer.data();
            }
            UploadTextureLevelGLES(dispatch, record.name, dimension, layer, row, level, w, h, slices,
                                   uint32_t(sourceSliceBytes * slices), levelData);
            // Advances by the source size, not the stored one, because the input is still packed
            // in its given format.
            if (source != nullptr)
                source += sourceSliceBytes * slices;
            // Counts bytes in the stored format, even when data is null. A 4 x 4 image of 8 source
            // bytes stored at 4 bytes per pixel adds 64.
            stored += uint64_t(storedSliceBytes) * uint64_t(slices);
        }
    }
    return stored;
}

// Works from its arguments alone: the row is derived again from format and colorSpace, so the
// caller has to pass the values the texture was stored with.
void UploadTextureSubDataGLES(GLDispatchGLES& dispatch, GLuint texture, int32_t format, const uint8_t* data,
                              uint32_t dataSize, int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t colorSpace)
{
    const GraphicsCaps& caps = dispatch.Caps();
    SK_REFUSE_IF_VOID(
        texture == 0 || data == nullptr || width <= 0 || height <= 0 || !IsValidTextureFormat(format),
        "OpenGL ES: texture rectangle of format %d (%d x %d) cannot be uploaded", format, width, height);
    SK_REFUSE_IF_VOID(IsCompressedFormatUnsupportedGLES(caps, format),
                      "OpenGL ES: a rectangle of compressed format %d cannot be decompressed on its own",
                      format);
    const int64_t sourceBytes = ComputeTextureSize(width, height, format);
    SK_REFUSE_IF_VOID(sourceBytes > int64_t(dataSize),
                      "OpenGL ES: texture rectangle of %d x %d (format %d) needs %lld bytes, %u given", width,
                      height, format, (long long)sourceBytes, dataSize);
    const int32_t upload = GetUploadFormatGLES(caps, format);
    const int32_t row = FormatRowOf(upload, colorSpace);
    // Without a conversion there is no copy: the caller's bytes go straight to the upload.
    if (upload == format)
    {
        UploadTextureRectGLES(dispatch, texture, kTexDim2D, row, mipLevel, x, y, width, height,
                              uint32_t(sourceBytes), data);
        return;
    }
    const int32_t minSize = GetMinimumMipSizeForFormat(upload);
    const int64_t bytes = ComputeTextureSize(std::max(width, minSize), std::max(height, minSize), upload);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // The limit of 1 << 31 also keeps bytes within the uint32_t it is cast to for the upload.
    SK_REFUSE_IF_VOID(bytes <= 0 || bytes > (int64_t(1) << 31) ||
                          !buffer.resize_initialized(size_t(bytes), 0),
                      "OpenGL ES: texture rectangle of %d x %d is too large to convert", width, height);
    const ImageReference from(width, height, GetRowBytesFromWidthAndFormat(width, format), format,
                              const_cast<uint8_t*>(data));
    ImageReference to(width, height, GetRowBytesFromWidthAndFormat(width, upload), upload, buffer.data());
    ImageReference::BlitImage(from, to, kBlitCopy);
    UploadTextureRectGLES(dispatch, texture, kTexDim2D, row, mipLevel, x, y, width, height, uint32_t(bytes),
                          buffer.data());
}
