/*
 * Fills a GraphicsCaps record for a Metal GPU, mixing fixed limits and flags with answers from the
 * device and a memory figure worked out from the installed RAM. One sample-count mask is computed
 * per call and shared by the colour, sRGB and depth tables. DeriveGraphicsCaps comes last because
 * it is handed the finished record. Apart from the record, no state is kept here.
 */
#include "Runtime/GfxDevice/metal/GraphicsCapsMetal.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Installed memory in MB rounded up to a power of two, a quarter of it.
float VideoMemoryMB()
{
    uint64_t bytes = 0;
    // Zero stands for an unknown size when the hardware query fails.
    if (!DeviceHardwareMemoryBytes(bytes))
        return 0.0f;
    uint64_t megabytes = bytes >> 20;
    uint64_t power = 1;
    // Rounding up undoes the shortfall when a system reports slightly less than its nominal
    // memory: 2980 MB becomes 4096 and yields 1024. An exact power stays as it is, so 2048 yields
    // 512.
    while (power < megabytes)
        power <<= 1;
    return float(power / 4);
}

// Both ends are inclusive and nothing is checked against the table's size, so callers must pass
// codes that lie inside it.
void SetRange(bool* table, int first, int last, bool value)
{
    for (int code = first; code <= last; ++code)
        table[code] = value;
}
} // namespace

uint32_t MetalSampleCountMask(const mtl::Device& device)
{
    uint32_t mask = 0;
    for (uint32_t samples : {2u, 4u, 8u})
    {
        // The respondsTo test must come first: it keeps the query from being sent to a device that
        // lacks it. With all three counts accepted the mask is 4 + 16 + 256 = 276.
        if (!device.respondsToSupportsTextureSampleCount() || device.supportsTextureSampleCount(samples))
            mask |= 1u << samples;
    }
    return mask;
}

void InitializeMetalCaps(GraphicsCaps& caps, const mtl::Device& device)
{
    ConsolePrintf("Initializing Metal device caps: %s\n", device.name().c_str());

    caps.reservedFloat = 0.0f;
    caps.reservedWord = 0;
    caps.shaderLevel = 40;
    caps.activeTier = 1;
    caps.requiredVertexChannels = 134; // normal, colour, tangent
    caps.reservedInt = 1;
    caps.maxAnisotropy = 16;
    caps.maxTexImageUnits = 16;
    caps.maxTexUnits = 16;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.maxTextureArraySlices = 2048;
    caps.maxMRTs = 4;
    caps.maxComputeBufferInputs = 8;
    caps.maxRandomWrites = 8;

    caps.hasAnisoFilter = true;
    caps.hasMipLevelBias = true;
    caps.hasMipMaxLevel = true;
    caps.hasMultiSample = true;
    caps.multisampleResolvedByStore = true;
    caps.reservedFlagA = true;
    caps.hasSeparateMRTBlend = true;
    caps.reservedFlagB = true;
    caps.hasBlendMinMax = true;
    caps.hasTimerQuery = false;
    caps.reservedFlagC = true;

    // Codes not named in this block, such as 10 to 12 or 22 to 29, keep whatever the record held
    // before the call.
    SetRange(caps.supportsTextureFormat, 1, 8, true);
    caps.supportsTextureFormat[9] = false;
    SetRange(caps.supportsTextureFormat, 13, 21, true);
    SetRange(caps.supportsTextureFormat, 30, 33, true);
    SetRange(caps.supportsTextureFormat, 41, 47, true);
    // The device's answer is written either way, so an unsupported GPU gets an explicit false for
    // all twelve codes.
    SetRange(caps.supportsTextureFormat, 48, 59,
             device.supportsFeatureSet(mtl::FeatureSet_iOS_GPUFamily2_v1));
    caps.depthResolveSupported = device.supportsFeatureSet(mtl::FeatureSet_iOS_GPUFamily3_v1);

    SetRange(caps.supportsRenderTextureFormat, 0, 6, true);
    caps.supportsRenderTextureFormat[8] = true;
    SetRange(caps.supportsRenderTextureFormat, 11, 19, true);
    caps.supportsRenderTextureFormat[22] = true;

    caps.has3DTextures = true;
    caps.has2DArrayTextures = true;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.hasSRGBReadWrite = true;
    caps.supportsLinearRendering = true;
    caps.hasInstancing = true;
    caps.reservedFlagD = false;
    caps.has3DAndArrayTextures = true;
    caps.hasNativeDepthTexture = true;
    caps.hasStencilInDepthTexture = true;
    caps.defaultLoadActionDontCare = true;
    caps.reservedFlagE = true;
    caps.isDesktopLevelCopy = false;
    caps.hasGPUSkinning = false;
    caps.hasVertexHalfFloat = true;
    caps.isES2Level = false;
    // The depth range is reversed: depth is cleared to 1 - depth and comparisons are mirrored.
    caps.usesReverseZ = true;

    caps.rendererString = device.name().c_str();
    caps.vendorString = "Apple";
    caps.driverLibraryString = "Metal";
    caps.driverVersionString = caps.driverLibraryString;
    caps.fixedVersionString = caps.driverVersionString;
    caps.videoMemoryMB = VideoMemoryMB();

    // The mask does not depend on the format, so one device query serves every entry below.
    uint32_t mask = MetalSampleCountMask(device);
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
    {
        caps.renderTextureSampleMasks[i] = mask;
        caps.renderTextureSampleMasksSRGB[i] = mask;
    }
    for (uint32_t& entry : caps.depthFormatSampleMasks)
        entry = mask;
    DeriveGraphicsCaps(caps);
}
