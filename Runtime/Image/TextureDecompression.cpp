/*
 * Turns block-compressed texture data into plain pixels on the CPU. DecompressTextureImage is the
 * outer layer: it zeroes the whole destination, screens sizes and formats, then either calls the
 * half-float BC6H decoder itself or hands on to DecompressNativeTextureFormat. That function
 * checks the geometry, works out the row step and dispatches on the format code to one decoder
 * family, whose result it returns unchanged. PrintDecompressionWarning stands apart: neither
 * function calls it, so logging is up to their callers.
 */
#include "Runtime/Image/TextureDecompression.h"
#include <cstdint>
#include <cstring>
#include "Runtime/Image/ASTCDecoder.h"
#include "Runtime/Image/ATCDecoder.h"
#include "Runtime/Image/BCDecoder.h"
#include "Runtime/Image/DXTDecoder.h"
#include "Runtime/Image/ETCDecoder.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The ranges do not overlap, so the order of the tests does not matter. They compare numeric
// codes, so a new enum value placed inside a range takes that family's name.
const char* FamilyOf(int32_t format)
{
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        return "DXT";
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        return "PVRTC";
    if (format == kTexFormatETC_RGB4)
        return "ETC";
    if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        return "ATC";
    if (format >= kTexFormatEAC_R && format <= kTexFormatEAC_RG_SIGNED)
        return "EAC";
    if (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8)
        return "ETC2";
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
        return "ASTC";
    if (format == kTexFormatBC6H || format == kTexFormatBC7)
        return "BC6H/BC7";
    if (format == kTexFormatBC4 || format == kTexFormatBC5)
        return "BC4/BC5";
    // Crunched codes have a name here but no decoder in DecompressNativeTextureFormat, so a family
    // name does not promise that decoding succeeds.
    if (format == kTexFormatDXT1Crunched || format == kTexFormatDXT5Crunched)
        return "Crunch";
    return nullptr;
}
} // namespace

void PrintDecompressionWarning(int32_t format)
{
    if (const char* family = FamilyOf(format))
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n",
                      int(format));
}

bool DecompressNativeTextureFormat(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                                   size_t sourceSize, int32_t destinationRowLength, int32_t destinationHeight,
                                   uint8_t* destination)
{
    if (width <= 0 || height <= 0 || destinationHeight <= 0 || destinationRowLength < width)
        return false;
    // Block decoders of rows of blocks decode only the rows the destination holds.
    const int32_t rows = height < destinationHeight ? height : destinationHeight;
    // The block decoders step rows by a 32-bit byte count: a longer destination row is refused.
    const int64_t rowBytes = int64_t(destinationRowLength) * 4;
    // At 4 bytes a pixel the longest row accepted is 536870911 pixels (2147483644 bytes); one
    // pixel more gives 2147483648, which the int32_t casts below could not hold.
    if (rowBytes > INT32_MAX)
        return false;
    switch (format)
    {
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        // PVRTC gets the level height and the destination height separately, not the clipped row
        // count, because its blocks are stored in an interleaved order that depends on the size of
        // the whole level. The flag is true for codes 30 and 31, the 2-bit formats, and false for
        // 32 and 33.
        return DecodePVRTCImage(source, sourceSize, width, height, format <= kTexFormatPVRTC_RGBA2,
                                destination, destinationRowLength, destinationHeight);
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
    case kTexFormatETC2_RGBA8:
        return DecodeETCImage(format, source, sourceSize, width, rows, destination, int32_t(rowBytes));
    case kTexFormatDXT1:
    case kTexFormatDXT3:
    case kTexFormatDXT5:
        return DecodeDXTImage(format, source, sourceSize, width, rows, destination, int32_t(rowBytes));
    case kTexFormatATC_RGB4:
    case kTexFormatATC_RGBA8:
        return DecodeATCImage(format, source, sourceSize, width, rows, destination, int32_t(rowBytes));
    case kTexFormatBC4:
    case kTexFormatBC5:
    case kTexFormatBC6H:
    case kTexFormatBC7:
        return DecodeBCImage(format, source, sourceSize, width, rows, destination, int32_t(rowBytes));
    default:
        // The enum names just the ends of each ASTC group, so a range test picks up the sizes
        // between them, codes 48 to 59. Anything else that reaches this point is refused.
        if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
            return DecodeASTCImage(format, source, sourceSize, width, height, destination,
                                   destinationRowLength, destinationHeight);
        return false;
    }
}

bool DecompressTextureImage(int32_t format, int32_t destinationFormat, int32_t width, int32_t height,
                            const uint8_t* source, size_t sourceSize, int32_t destinationWidth,
                            int32_t destinationHeight, uint8_t* destination)
{
    if (destination == nullptr || destinationWidth <= 0 || destinationHeight <= 0)
        return false;
    const size_t pixelBytes = destinationFormat == kTexFormatRGBAHalf ? 8 : 4;
    // The fill runs before the remaining checks so that a refusal below leaves zeros instead of
    // stale memory. The buffer must hold the full product: 64 x 32 pixels of RGBAHalf take 16384
    // bytes.
    std::memset(destination, 0, size_t(destinationWidth) * size_t(destinationHeight) * pixelBytes);
    // Width and height are treated differently: an image wider than the destination is refused,
    // while a taller one passes and is cropped, so 256 rows into 200 decode as 200.
    if (source == nullptr || width > destinationWidth || width <= 0 || height <= 0)
        return false;
    if (destinationFormat == kTexFormatRGBAHalf)
    {
        // The decoders behind DecompressNativeTextureFormat write 4-byte pixels, so an 8-byte
        // destination has to be served here, by BC6H alone.
        if (format != kTexFormatBC6H)
            return false;
        const int32_t rows = height < destinationHeight ? height : destinationHeight;
        const int64_t rowBytes = int64_t(destinationWidth) * 8;
        if (rowBytes > INT32_MAX)
            return false;
        return DecodeBC6HImageHalf(source, sourceSize, false, width, rows, destination, int32_t(rowBytes));
    }
    if (destinationFormat != kTexFormatRGBA32)
        return false;
    // Rows are packed, so the destination width doubles as the row length. BC6H with an RGBA32
    // destination also takes this path.
    return DecompressNativeTextureFormat(format, width, height, source, sourceSize, destinationWidth,
                                         destinationHeight, destination);
}
