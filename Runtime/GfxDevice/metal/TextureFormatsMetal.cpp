/*
 * Translates numeric format codes to Metal pixel formats and back through fixed switches that keep
 * no state. Render textures and ordinary textures number their formats separately, so a code is
 * only meaningful to its own function: 4 is B5G6R5 for a render texture but RGBA 8-bit for a
 * texture. Read-back returns codes of the ordinary texture numbering.
 */
#include "Runtime/GfxDevice/metal/TextureFormatsMetal.h"

mtl::PixelFormat RenderTextureFormatToMetal(int32_t code, bool sRGB)
{
    // sRGB changes the result only for codes 0, 20, 7 and 16; the others give the same format
    // either way.
    switch (code)
    {
    case 0:
    case 20:
        return sRGB ? mtl::PixelFormatBGRA8Unorm_sRGB : mtl::PixelFormatBGRA8Unorm;
    case 2:
        return mtl::PixelFormatRGBA16Float;
    case 4:
        return mtl::PixelFormatB5G6R5Unorm;
    case 5:
        return mtl::PixelFormatABGR4Unorm;
    case 6:
        return static_cast<mtl::PixelFormat>(41);
    case 7:
        return sRGB ? mtl::PixelFormatRGBA8Unorm_sRGB : mtl::PixelFormatRGBA8Unorm;
    case 8:
        return mtl::PixelFormatRGB10A2Unorm;
    case 9:
    case 22:
        return static_cast<mtl::PixelFormat>(92);
    case 11:
        return mtl::PixelFormatRGBA32Float;
    case 12:
        return mtl::PixelFormatRG32Float;
    case 13:
        return mtl::PixelFormatRG16Float;
    case 14:
        return mtl::PixelFormatR32Float;
    case 15:
        return mtl::PixelFormatR16Float;
    case 16:
        return sRGB ? static_cast<mtl::PixelFormat>(11) : mtl::PixelFormatR8Unorm;
    case 17:
        return static_cast<mtl::PixelFormat>(123);
    case 18:
        return static_cast<mtl::PixelFormat>(103);
    case 19:
        return static_cast<mtl::PixelFormat>(53);
    default:
        return mtl::PixelFormatInvalid;
    }
}

MetalTextureFormat TextureFormatToMetal(int32_t code, bool sRGB)
{
    auto pick = [sRGB](uint32_t linear, uint32_t srgb)
    { return static_cast<mtl::PixelFormat>(sRGB ? srgb : linear); };
    switch (code)
    {
    case 1:
        return {1, mtl::PixelFormatA8Unorm};
    case 2:
    case 13:
        return {13, mtl::PixelFormatABGR4Unorm};
    case 3:
    // These four share one pixel format, so the data of 3, 5 and 8 has to reach Metal as format 4.
    case 4:
    case 5:
    case 8:
        return {4, pick(70, 71)};
    case 6:
    case 20:
        return {code, mtl::PixelFormatRGBA32Float};
    case 7:
        return {7, mtl::PixelFormatB5G6R5Unorm};
    case 9:
        return {9, static_cast<mtl::PixelFormat>(20)};
    case 14:
        return {14, pick(80, 81)};
    case 15:
        return {15, mtl::PixelFormatR16Float};
    case 16:
        return {16, mtl::PixelFormatRG16Float};
    case 17:
        return {17, mtl::PixelFormatRGBA16Float};
    case 18:
        return {18, mtl::PixelFormatR32Float};
    case 19:
        return {19, mtl::PixelFormatRG32Float};
    // The pixel format numbers do not follow the order of the codes: 31 takes 164 while 32 takes
    // 162.
    case 30:
        return {30, pick(160, 161)};
    case 31:
        return {31, pick(164, 165)};
    case 32:
        return {32, pick(162, 163)};
    case 33:
        return {33, pick(166, 167)};
    case 41:
        return {41, static_cast<mtl::PixelFormat>(170)};
    case 42:
        return {42, static_cast<mtl::PixelFormat>(172)};
    case 43:
        return {43, static_cast<mtl::PixelFormat>(174)};
    case 44:
        return {44, static_cast<mtl::PixelFormat>(176)};
    case 45:
        return {45, pick(180, 181)};
    case 46:
        return {46, pick(182, 183)};
    case 47:
        return {47, pick(178, 179)};
    default:
        break;
    }
    if (code >= 48 && code <= 59)
    {
        static const uint32_t kLinear[] = {204, 206, 208, 212, 216, 218};
        static const uint32_t kSRGB[] = {186, 188, 190, 194, 198, 200};
        // Codes 48 to 53 and 54 to 59 are two runs over the same six block entries. Code 55 gives
        // (55 - 48) % 6 = 1, so 206 for linear and 188 for sRGB. The entries are unevenly spaced,
        // which is why they are looked up instead of computed.
        int block = (code - 48) % 6;
        return {code, pick(kLinear[block], kSRGB[block])};
    }
    // An unknown code comes back unchanged as the upload format, so callers must test the pixel
    // format to learn that Metal has none.
    return {code, mtl::PixelFormatInvalid};
}

int32_t ReadbackImageFormat(mtl::PixelFormat format)
{
    switch (format)
    {
    case mtl::PixelFormatRGBA8Unorm:
    case mtl::PixelFormatRGBA8Unorm_sRGB:
        return 4;
    case mtl::PixelFormatRGBA16Float:
        return 17;
    case mtl::PixelFormatRGBA32Float:
        return 20;
    default:
        // Invalid also ends up here, so the result never signals a failure.
        return 14;
    }
}
