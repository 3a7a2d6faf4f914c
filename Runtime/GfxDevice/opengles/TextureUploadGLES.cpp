#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
bool IsDecompressibleFamily(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 36) || (format >= 41 && format <= 59);
}

bool Supported(const GraphicsCaps& caps, int32_t format)
{
    return format >= 0 && format < kTextureFormatCount && caps.supportsTextureFormat[format];
}
} // namespace

bool IsCompressedFormatUnsupportedGLES(const GraphicsCaps& caps, int32_t format)
{
    return IsDecompressibleFamily(format) && !Supported(caps, format);
}

int32_t GetUploadFormatGLES(const GraphicsCaps& caps, int32_t format)
{
    if (IsCompressedFormatUnsupportedGLES(caps, format))
        return format == 24 && Supported(caps, 17) ? 17 : 4;
    if (caps.isDesktopLevel && caps.gles.textureSwizzleSupport != 2 && format == 1)
        return 4;
    switch (format)
    {
    case 2:
        return 13;
    case 5:
        return 4;
    case 6:
        return Supported(caps, 6) ? 6 : Supported(caps, 20) ? 20 : 4;
    case 8:
        return 3;
    case 14:
        return Supported(caps, 14) ? 14 : 4;
    default:
        return format;
    }
}

void PrintUnsupportedFormatWarningGLES(int32_t format)
{
    FormatBuffer text;
    if (format >= 30 && format <= 33)
        text.Format("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (format >= 48 && format <= 59)
        text.Format("WARNING: ASTC texture format is not supported, decompressing texture\n");
    else
        text.Format("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n",
                    int(format));
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
}

int32_t DecompressedPixelBytesGLES(int32_t uploadFormat)
{
    return uploadFormat == 17 ? 8 : 4;
}
