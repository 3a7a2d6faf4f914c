/*
 * Keeps one GraphicsCaps object in static storage and turns the raw facts a device wrote into it
 * into derived flags and support messages. Access goes through GetGraphicsCaps, which builds the
 * object on demand, so create, reset and destroy can run in any order on the owning thread. A
 * device fills the record first and the derivation runs after, because the derived flags are plain
 * copies that do not follow later changes to their inputs.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include <new>
#include "Runtime/Image/TextureFormat.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
GraphicsCaps* s_Caps = nullptr;
// Raw bytes, so no constructor runs at program start; placement new builds the record here and
// DestroyGraphicsCaps calls the destructor by hand.
alignas(16) unsigned char s_CapsStorage[sizeof(GraphicsCaps)];
static_assert(alignof(GraphicsCaps) <= 16, "the record's storage is 16-byte aligned");

// The legacy deferred path is refused below this much installed memory.
constexpr int32_t kLegacyDeferredMinimumMemoryMB = 450;

// Returns 0 when the device gives no figure, which the memory rule reads as unknown, not as too
// little.
int32_t InstalledMemoryMB()
{
    uint64_t bytes = 0;
    if (!DeviceHardwareMemoryBytes(bytes))
        return 0;
    // Whole megabytes, rounded down: 2147483648 bytes give 2048. The clamp below keeps a huge
    // value from overflowing the signed result.
    const uint64_t megabytes = bytes >> 20;
    return megabytes > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(megabytes);
}
} // namespace

GraphicsCaps::GraphicsCaps()
    : rendererString(kMemGfxDevice), vendorString(kMemGfxDevice), driverVersionString(kMemGfxDevice),
      fixedVersionString(kMemGfxDevice), driverLibraryString(kMemGfxDevice), unsupportedReason(kMemGfxDevice)
{
    // Formats count as supported until the device says otherwise.
    for (bool& supported : supportsTextureFormat)
        supported = true;
    for (bool& supported : supportsRenderTextureFormat)
        supported = true;
    // Random write is the reverse: the device has to switch each format on.
    for (bool& supported : supportsRandomWriteOnRenderTextureFormat)
        supported = false;
}

GraphicsCaps& GetGraphicsCaps()
{
    if (s_Caps == nullptr)
        s_Caps = new (s_CapsStorage) GraphicsCaps();
    return *s_Caps;
}

void CreateGraphicsCaps()
{
    GetGraphicsCaps();
}

void DestroyGraphicsCaps()
{
    if (s_Caps == nullptr)
        return;
    s_Caps->~GraphicsCaps();
    // The null pointer makes the next GetGraphicsCaps construct a new record in the same bytes.
    s_Caps = nullptr;
}

void ResetGraphicsCaps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Assigns over the living object instead of rebuilding it, so references handed out earlier
    // stay valid.
    caps = GraphicsCaps();
}

void ComputeDerivedGraphicsCaps(GraphicsCaps& caps, int32_t physicalMemoryMB)
{
    // Format 0 stands for render textures as a whole. This must come before the deferred shading
    // rule, which reads the result.
    caps.supportsRenderTextures = caps.supportsRenderTextureFormat[0];
    caps.hasRenderTargetArrayIndexFromVertexShader = caps.has2DArrayTextures && caps.gles.hasGeometryShaders;
    // With a known amount, 449 MB fails and 450 MB passes.
    const bool enoughMemory = physicalMemoryMB == 0 || physicalMemoryMB >= kLegacyDeferredMinimumMemoryMB;
    caps.supportsLegacyDeferred = caps.shaderLevel >= 30 && caps.hasNativeDepthTexture && enoughMemory;
    // Deferred shading draws four colour targets at once: OpenGL ES 3 contexts (level 2 and up)
    // with four draw buffers and render textures.
    caps.supportsDeferredShading = caps.gles.level >= 2 && caps.maxMRTs >= 4 && caps.supportsRenderTextures;
}

void DeriveGraphicsCaps(GraphicsCaps& caps)
{
    ComputeDerivedGraphicsCaps(caps, InstalledMemoryMB());
}

void FinishGraphicsCaps(GraphicsCaps& caps)
{
    // Derive first, so that the callbacks already see the final flags.
    DeriveGraphicsCaps(caps);
    EngineCallbacks::Get().graphicsDeviceCreated.Invoke();
}

bool NeedsSoftwareDecompression(const GraphicsCaps& caps, int32_t format)
{
    // The upper bound is tested before the lookup because the support array has only
    // kTextureFormatCount entries.
    return IsCompressedTextureFormat(format) && format < kTextureFormatCount &&
           !caps.supportsTextureFormat[format];
}

bool NeedsSoftwareDecompression(int32_t format)
{
    return NeedsSoftwareDecompression(GetGraphicsCaps(), format);
}

void GraphicsCaps::CheckProjectSupport(EngineString& message, const GraphicsCaps& caps, int32_t renderer,
                                       int colorSpace)
{
    message.clear();
    const char* name = caps.rendererString.c_str();
    // Checked first and returned at once, so a colour space problem hides any version problem.
    if (!caps.supportsLinearRendering && renderer != kGfxRendererNone && colorSpace == kLinearColorSpace)
    {
        message = Format("Your GPU (%s) or driver doesn't support linear rendering", name);
        return;
    }
    const int major = caps.gles.majorVersion;
    const int minor = caps.gles.minorVersion;
    // Folds the version into one number for the comparisons: 3.1 becomes 31.
    const int version = major * 10 + minor;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        const int32_t level = caps.gles.level;
        // A 3.0 driver gives 30 and is refused here, while 3.1 gives 31 and passes. For level 2
        // further down, version 0 is tested ahead of the wider range, which would otherwise report
        // "OpenGL 0.0".
        if ((level == 3 || level == 4) && version <= 30)
            message = Format("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports "
                             "OpenGL %i.%i",
                             name, major, minor);
        else if (level == 1 && version <= 19)
            message = Format("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports "
                             "OpenGL %i.%i",
                             name, major, minor);
        else if (level == 2 && version == 0)
            message = Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", name);
        else if (level == 2 && version <= 29)
            message = Format("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports "
                             "OpenGL %i.%i",
                             name, major, minor);
    }
    else if (renderer == kGfxRendererOpenGLCore && version <= 31)
    {
        // Reached up to 3.1 (31); 3.2 gives 32 and leaves the message empty.
        message = Format("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
                         name, major, minor);
    }
}

void GraphicsCaps::CheckProjectSupport(EngineString& message, const GraphicsCaps& caps)
{
    const GfxDevice* device = GetRealGfxDevice();
    CheckProjectSupport(message, caps, device != nullptr ? device->GetRenderer() : int32_t(kGfxRendererNone),
                        GetActiveColorSpace());
}
