/*
 * Turns a texture description (size, formats, dimension, sampling) into device surfaces, binds
 * them as render targets and frees them again. Setters edit the description while no surfaces
 * exist; CreateInternal checks it against the device capabilities, allocates colour, resolve and
 * depth surfaces and records who owns them. SetActive creates a texture on demand, resolves
 * multisampled targets that are about to be left, then switches target, viewport and projection
 * flip. Release unbinds the surfaces before DestroySurfaces frees them. Two static containers tie
 * this together: a map from surface to owning texture, used to answer what is bound, and a list of
 * live textures, used by ReleaseAll. InitializeClass must run before either container is filled.
 */
#include "Runtime/Graphics/RenderTexture.h"
#include <climits>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/OpenHashMap.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

const char* const kInvalidRenderTextureFormatMessage = "Invalid RenderTextureFormat!";
const char* const kInvalidDepthBufferFormatMessage = "Invalid DepthBufferFormat!";
const char* const kInvalidAntiAliasingMessage = "Invalid antiAliasing value (must be 1, 2, 4 or 8)";
// Takes exactly one int argument, the refused dimension; SetDimension passes it, so the
// placeholder and the argument must change together.
const char* const kUnsupportedDimensionFormat =
    "Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are supported)";
const char* const kReleasingActiveRenderTextureMessage =
    "Releasing render texture that is set to be RenderTexture.active!";

namespace
{
// Key policy of the owner map. The two marker keys are the addresses -1 and -2, which no real
// surface can have. Null is not a marker, so AddOwner, RemoveOwner and FindSurfaceOwner filter it
// out before they reach the map.
struct SurfaceTraits
{
    static RenderSurfaceBase* Empty() { return reinterpret_cast<RenderSurfaceBase*>(intptr_t(-1)); }
    static RenderSurfaceBase* Deleted() { return reinterpret_cast<RenderSurfaceBase*>(intptr_t(-2)); }
    static bool IsEmpty(RenderSurfaceBase* key) { return key == Empty(); }
    static bool IsDeleted(RenderSurfaceBase* key) { return key == Deleted(); }
    static bool Equal(RenderSurfaceBase* a, RenderSurfaceBase* b) { return a == b; }
    static uint32_t Hash(RenderSurfaceBase* key)
    {
        // The low four bits are dropped because aligned pointers hardly differ there. The upper
        // half is then folded into the lower one, so that 64-bit addresses differing only high up
        // still hash apart, and the multiplication spreads the result over 32 bits, wrapping on
        // purpose.
        const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(key)) >> 4;
        return uint32_t(bits ^ (bits >> 32)) * 2654435761u;
    }
};
using SurfaceOwnerMap = OpenHashMap<RenderSurfaceBase*, RenderTexture*, SurfaceTraits>;

// Neither container owns what it points to. Both are null before InitializeClass and after
// CleanupClass, which is why the functions using them test for null first.
SurfaceOwnerMap* s_SurfaceOwners = nullptr;
dynamic_array<RenderTexture*>* s_RenderTextures = nullptr;

// Bytes per depth sample, indexed by the depth format 0 to 2. Format 1 is the 16-bit buffer, hence
// 2 bytes.
constexpr int32_t kDepthFormatBytes[3] = {0, 2, 4};

bool IsPowerOfTwo(int32_t value)
{
    // A power of two shares no bit with its predecessor: 64 & 63 is 0, while 96 & 95 is 64. The
    // sign test is needed because 0 would pass the bit test.
    return value > 0 && (value & (value - 1)) == 0;
}

void AddOwner(RenderSurfaceHandle surface, RenderTexture* owner)
{
    if (s_SurfaceOwners != nullptr && surface != nullptr)
        s_SurfaceOwners->Set(surface, owner);
}

void RemoveOwner(RenderSurfaceHandle surface)
{
    if (s_SurfaceOwners != nullptr && surface != nullptr)
        s_SurfaceOwners->Erase(surface);
}

int32_t TakeTextureID()
{
    // Without a real device the ID comes from the static counter, so a texture can be constructed
    // before a device exists.
    GfxDevice* device = GetRealGfxDevice();
    return device != nullptr ? device->CreateTextureID() : GfxDevice::TakeTextureID();
}

bool IsVolumeOrArray(int32_t dimension)
{
    // The dimensions whose image count comes from m_VolumeDepth. A plain cube is left out because
    // its count is fixed at six.
    return dimension == kTexDim3D || dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
}
} // namespace

int32_t GetRenderTextureFormatBytes(int32_t format)
{
    static const int8_t kBytes[kRTFormatCount] = {4, 4, 8, 4, 2, 2,  2, 4, 4, 8, 8, 16,
                                                  8, 4, 4, 2, 1, 16, 8, 4, 4, 4, 4};
    // The range test must precede the table lookup, since the format is used directly as an index.
    if (!IsValidRTFormat(format))
        return 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // With native support these formats keep no colour data, so they cost 0 bytes here and
    // GetRuntimeMemorySize counts them through the depth format alone. CreateInternal uses the
    // same condition for depthOnly; the two must stay in step.
    if ((format == kRTFormatDepth && caps.hasNativeDepthTexture) ||
        (format == kRTFormatShadowMap && caps.hasNativeShadowMaps))
        return 0;
    return kBytes[format];
}

RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.wrapMode = kTexWrapClamp;
    // The depth ID belongs to the object, not to its surfaces: it is taken once here, reused by
    // each creation that exposes depth as a texture, and given back in the destructor.
    m_DepthTextureID = TakeTextureID();
}

RenderTexture::~RenderTexture()
{
    if (GfxDevice* device = GetGfxDevice())
        device->FreeTextureID(m_DepthTextureID);
}

void RenderTexture::CleanupBeforeDestroy()
{
    // Release comes first because it may still have to unbind the surfaces and log with the
    // instance ID. Leaving the list next keeps ReleaseAll from reaching a destroyed object, and
    // the base class is torn down last.
    Release();
    RemoveFromList();
    UnregisterTextureID(m_DepthTextureID);
    Super::CleanupBeforeDestroy();
}

void RenderTexture::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values bypass the setters, so the ranges are restored here. Sizes below 1 become 1,
    // which also keeps the texel size division defined, and the sample count is held within 1 to
    // 8.
    m_Width = m_Width < 1 ? 1 : m_Width;
    m_Height = m_Height < 1 ? 1 : m_Height;
    m_VolumeDepth = m_VolumeDepth < 1 ? 1 : m_VolumeDepth;
    m_AntiAliasing = m_AntiAliasing < 1 ? 1 : (m_AntiAliasing > 8 ? 8 : m_AntiAliasing);
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    // CreateInternal refuses a cube whose sides differ, so the height follows the width.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    // Repeat wrapping is kept only for power-of-two sizes, and depth formats are clamped whatever
    // their size.
    if ((!IsPowerOfTwoSize() && m_TextureSettings.wrapMode == kTexWrapRepeat) ||
        IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.wrapMode = kTexWrapClamp;
    AddToList();
    // Runs last because it depends on the repaired size and mip setting.
    UpdateTexelSizeAndMipCount(MipMapAllowed(m_MipMap) && IsPowerOfTwoSize());
}

bool RenderTexture::IsPowerOfTwoSize() const
{
    return IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
}

int32_t RenderTexture::GetImageCount() const
{
    // A cube array reports m_VolumeDepth as it stands, not multiplied by six.
    if (IsVolumeOrArray(m_Dimension))
        return m_VolumeDepth;
    return m_Dimension == kTexDimCube ? 6 : 1;
}

int32_t RenderTexture::GetRuntimeMemorySize() const
{
    // An estimate from the description, not a figure asked from the device. For 1024 x 1024 with
    // 4-byte colour, depth format 2, 4 samples and no mips: 4 MiB colour plus 4 MiB depth, times
    // 4, gives 32 MiB. The 64-bit type keeps the products from overflowing before the final clamp.
    int64_t size = int64_t(GetRenderTextureFormatBytes(m_ColorFormat)) * m_Width * m_Height;
    if (IsVolumeOrArray(m_Dimension))
        size *= m_VolumeDepth;
    else if (m_Dimension == kTexDimCube)
        size *= 6;
    // A full mip chain adds 1/4 + 1/16 + ... of the base level, which approaches one third:
    // 4,194,304 bytes grow by 1,398,101.
    if (m_MipMap && GetGraphicsCaps().hasMipMappedRenderTextures)
        size += size / 3;
    const int32_t depthBytes =
        m_DepthFormat >= 0 && m_DepthFormat <= 2 ? kDepthFormatBytes[m_DepthFormat] : 0;
    // Depth is added after the slice and mip factors, so it counts as one full-size image; only
    // the sample count multiplies both parts.
    size += int64_t(m_Width) * m_Height * depthBytes;
    size *= m_AntiAliasing;
    // A size past 32 bits is counted as the largest 32-bit value rather than wrapping negative.
    return size > INT32_MAX ? INT32_MAX : (size < 0 ? 0 : int32_t(size));
}

bool RenderTexture::MipMapAllowed(bool requested) const
{
    // Covers the device's abilities only. The power-of-two condition is separate, and callers that
    // want a real mip chain add IsPowerOfTwoSize themselves.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return requested && caps.hasMipMappedRenderTextures &&
           !(m_Dimension == kTexDim3D && caps.noMipMappedVolumeRenderTextures);
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool mipmapped)
{
    m_MipCount = 1;
    // A zero side would divide by zero; the old texel sizes stay and the mip count remains 1.
    if (m_Width == 0 || m_Height == 0)
        return;
    // The vertical size is always written positive here, which undoes an earlier
    // CorrectVerticalTexelSize(false).
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
    m_MipCount = mipmapped ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

// ---- Description

void RenderTexture::SetWidth(int32_t width)
{
    // The surfaces are allocated from the description, so it must not drift from them while they
    // exist; most setters below refuse for the same reason. The value itself is not checked here:
    // a width below 1 is refused by CreateInternal.
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting width of already created render texture is not supported!");
    m_Width = width;
    UpdateTexelSizeAndMipCount(MipMapAllowed(m_MipMap) && IsPowerOfTwoSize());
}

void RenderTexture::SetHeight(int32_t height)
{
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting height of already created render texture is not supported!");
    m_Height = height;
    UpdateTexelSizeAndMipCount(MipMapAllowed(m_MipMap) && IsPowerOfTwoSize());
}

void RenderTexture::SetColorFormat(int32_t format)
{
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting color format of already created render texture is not supported!");
    // The default code is replaced at once by the device's current choice, or RGBA8 without a
    // device, so later device changes do not alter it. The HDR default is stored as it is and
    // resolved only in CreateInternal.
    if (format == kRTFormatDefault)
    {
        GfxDevice* device = GetGfxDevice();
        format = device != nullptr ? device->GetDefaultRenderTextureFormat() : kRTFormatRGBA8;
    }
    SK_REFUSE_IF_VOID(!IsValidRTFormat(format), kInvalidRenderTextureFormatMessage);
    m_ColorFormat = format;
    if (IsDepthRTFormat(format) || m_ActsAsBackBuffer)
        m_TextureSettings.aniso = 0;
}

void RenderTexture::SetDepthFormat(int32_t format)
{
    SK_REFUSE_IF_VOID(format < 0 || format > 2, kInvalidDepthBufferFormatMessage);
    // Tested before the created check, so setting the present value again on a created texture is
    // accepted silently. The other setters that compare first work the same way.
    if (format == m_DepthFormat)
        return;
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting depth format of already created render texture is not supported!");
    m_DepthFormat = format;
}

void RenderTexture::SetDimension(int32_t dimension)
{
    SK_REFUSE_IF_OBJ_VOID(dimension < kTexDim2D || dimension > kTexDimCubeArray, GetInstanceID(),
                          kUnsupportedDimensionFormat, dimension);
    if (dimension == m_Dimension)
        return;
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting dimension of already created render texture is not supported!");
    m_Dimension = dimension;
}

void RenderTexture::SetSRGBReadWrite(int32_t mode)
{
    GfxDevice* device = GetGfxDevice();
    const int32_t defaultHDR =
        device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : kRTFormatRGBAHalf;
    // sRGB is granted only for mode 1 in linear colour space and never for the default HDR format.
    // The outcome depends on the colour format at the time of the call, so SetColorFormat should
    // run first.
    const bool sRGB = mode == 1 && GetActiveColorSpace() == kLinearColorSpace && m_ColorFormat != defaultHDR;
    if (sRGB == m_SRGB)
        return;
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting sRGB mode of already created render texture is not supported!");
    m_SRGB = sRGB;
}

void RenderTexture::SetVRUsage(int32_t usage)
{
    if (usage == m_VRUsage)
        return;
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting VR usage of already created render texture is not supported!");
    m_VRUsage = usage;
}

void RenderTexture::SetAntiAliasing(int32_t samples)
{
    // Only these counts are accepted; CreateInternal later halves the count and uses it as a bit
    // number in the device's sample masks.
    SK_REFUSE_IF_VOID(samples != 1 && samples != 2 && samples != 4 && samples != 8,
                      kInvalidAntiAliasingMessage);
    if (samples == m_AntiAliasing)
        return;
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting anti-aliasing of already created render texture is not supported!");
    m_AntiAliasing = samples;
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == m_GenerateMips)
        return;
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting mipmap generation of already created render texture is not supported!");
    m_GenerateMips = generate;
}

void RenderTexture::SetMipMap(bool mipmap)
{
    SK_REFUSE_IF_OBJ_VOID(IsCreated(), GetInstanceID(),
                          "Setting mipmap mode of already created render texture is not supported!");
    // Stores the filtered answer, not the request: on a device without mipmapped render textures
    // the member becomes false. The filter also looks at the dimension, so a volume texture needs
    // its dimension set before this call.
    m_MipMap = MipMapAllowed(mipmap);
    UpdateTexelSizeAndMipCount(m_MipMap && IsPowerOfTwoSize());
}

void RenderTexture::SetShadowSamplingMode(int32_t mode)
{
    // Allowed on a created texture because it changes sampling state, not surfaces. Creating a
    // shadow map resets the mode to 0, so a mode chosen earlier does not survive creation.
    if (m_ColorFormat != kRTFormatShadowMap || mode == m_ShadowSamplingMode)
        return;
    m_ShadowSamplingMode = mode;
    ApplySettings();
}

void RenderTexture::ApplySettings()
{
    GfxDevice* device = GetGfxDevice();
    // This changes the member itself, even without a device, so the anisotropy stays off
    // afterwards. The format adjustment further down works on a copy and leaves the stored
    // settings alone.
    if (IsDepthRTFormat(m_ColorFormat) || m_DepthIsTexture || m_ActsAsBackBuffer)
        m_TextureSettings.aniso = 0;
    if (device == nullptr)
        return;
    GLTextureSettings settings = m_TextureSettings;
    settings.AdjustForRenderTextureFormat(m_ColorFormat);
    const bool notPowerOfTwo = !IsPowerOfTwoSize();
    const int32_t colorSpace = GetActiveTextureColorSpace();
    settings.Apply(*device, m_TexID, m_Dimension, HasMipMap(), colorSpace, m_ShadowSamplingMode,
                   notPowerOfTwo);
    // The sampleable depth buffer is a second texture with its own ID, so it needs the same
    // settings applied separately.
    if (m_DepthIsTexture)
        settings.Apply(*device, m_DepthTextureID, m_Dimension, HasMipMap(), colorSpace, m_ShadowSamplingMode,
                       notPowerOfTwo);
}

// ---- Creation and release

bool RenderTexture::CreateInternal(RenderSurfaceHandle colorSurfaceToAlias,
                                   RenderSurfaceHandle depthSurfaceToAlias)
{
    // Calling again on a created texture succeeds without work. The checks below go from cheap
    // description errors to device limits, and no surface is allocated until they have passed. A
    // surface given as alias is wrapped under this texture's ID instead of a new one being
    // allocated.
    if (IsCreated())
        return true;
    GfxDevice* device = GetGfxDevice();
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ(device == nullptr, id, false, "RenderTexture.Create failed: there is no render device");
    DestroySurfaces();
    const GraphicsCaps& caps = GetGraphicsCaps();

    SK_REFUSE_IF_OBJ(m_Width < 1 || m_Height < 1, id, false,
                     "RenderTexture.Create failed: width & height must be larger than 0");
    SK_REFUSE_IF_OBJ(
        m_Dimension == kTexDimCube && (!IsPowerOfTwoSize() || m_Width != m_Height), id, false,
        "RenderTexture.Create failed: cube maps must be power of two and width must match height");
    if (!device->IsRenderTextureSizeSupported(m_Width, m_Height))
    {
        // Only power-of-two sizes may be shrunk to fit; other sizes are refused rather than
        // silently changed.
        SK_REFUSE_IF_OBJ(!IsPowerOfTwoSize(), id, false,
                         "RenderTexture.Create failed: requested size is too large.");
        SK_REFUSE_IF_OBJ(caps.maxRenderTextureSize < 4, id, false,
                         "RenderTexture.Create failed: maxRenderTextureSize(%d) is too small",
                         caps.maxRenderTextureSize);
        // Both sides are halved together, but not below 4, and the result replaces the
        // description. With a limit of 4096, 16384 x 8 becomes 8192 x 4 and then 4096 x 4.
        while (!device->IsRenderTextureSizeSupported(m_Width, m_Height))
        {
            const int32_t width = m_Width / 2 > 4 ? m_Width / 2 : 4;
            const int32_t height = m_Height / 2 > 4 ? m_Height / 2 : 4;
            // A device that refuses even the smallest size would halve for ever.
            SK_REFUSE_IF_OBJ(width == m_Width && height == m_Height, id, false,
                             "RenderTexture.Create failed: requested size is too large.");
            m_Width = width;
            m_Height = height;
        }
    }
    // The default codes are checked as the format they stand for: the capabilities describe only
    // concrete formats.
    int32_t format = m_ColorFormat;
    if (format == kRTFormatDefaultHDR)
        format = device->GetDefaultHDRRenderTextureFormat();
    else if (format == kRTFormatDefault)
        format = device->GetDefaultRenderTextureFormat();
    // The validity test must come first, as the format indexes the capability arrays from here on.
    SK_REFUSE_IF_OBJ(!IsValidRTFormat(format) || !caps.supportsRenderTextureFormat[format], id, false,
                     "RenderTexture.Create failed: format unsupported - %d.", m_ColorFormat);
    SK_REFUSE_IF_OBJ(m_EnableRandomWrite && !caps.supportsRandomWriteOnRenderTextureFormat[format], id, false,
                     "RenderTexture.Create failed: format unsupported for random writes - %d.",
                     m_ColorFormat);
    SK_REFUSE_IF_OBJ(!IsPowerOfTwoSize() && caps.npotRenderTextureSupport == 0, id, false,
                     "RenderTexture.Create failed: non-power-of-two sizes not supported.");
    SK_REFUSE_IF_OBJ(m_Dimension == kTexDimCube &&
                         (!caps.hasRenderToCubemap || IsDepthRTFormat(m_ColorFormat)),
                     id, false, "RenderTexture.Create failed: cubemap not supported.");
    SK_REFUSE_IF_OBJ(m_Dimension == kTexDim3D &&
                         (!caps.has3DTextures || !(caps.hasRenderTo3D || m_EnableRandomWrite)),
                     id, false, "RenderTexture.Create failed: volume texture not supported.");
    SK_REFUSE_IF_OBJ(m_Dimension == kTexDim2DArray && !caps.has2DArrayTextures, id, false,
                     "RenderTexture.Create failed: 2DArray textures are not supported.");
    SK_REFUSE_IF_OBJ(m_Dimension == kTexDimCubeArray && !caps.hasCubeArrayTextures, id, false,
                     "RenderTexture.Create failed: CubeArray textures are not supported.");

    // In this case the depth surface carries the data that shaders read, and the colour surface
    // exists only as a companion.
    const bool depthOnly = (m_ColorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
                           (m_ColorFormat == kRTFormatShadowMap && caps.hasNativeShadowMaps);
    if (depthOnly && m_DepthFormat == 0)
    {
        LogMessage(
            "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing "
            "to a 16 bit depth buffer.",
            0, __FILE__, __LINE__, kLogModeWarning, id);
        // The description is changed too, so the texture reports the 16-bit buffer from now on.
        m_DepthFormat = 1;
    }
    bool mipmapped = MipMapAllowed(m_MipMap) && IsPowerOfTwoSize();

    int32_t samples = m_AntiAliasing < 1 ? 1 : (m_AntiAliasing > 8 ? 8 : m_AntiAliasing);
    if (caps.hasMultiSample)
    {
        const uint32_t colorMask =
            m_SRGB ? caps.renderTextureSampleMasksSRGB[format] : caps.renderTextureSampleMasks[format];
        const uint32_t depthMask =
            caps.depthFormatSampleMasks[m_DepthFormat >= 0 && m_DepthFormat <= 2 ? m_DepthFormat : 0];
        // Bit n of a mask stands for n samples, and colour and depth must both support the count.
        // A request for 8 with colour mask 0x114 (2, 4, 8) and depth mask 0x14 (2, 4) fails at 8
        // and settles at 4. One sample is the floor and is not looked up.
        while (samples >= 2 && ((colorMask & depthMask) & (1u << samples)) == 0)
            samples /= 2;
    }
    else
        samples = 1;
    // Multisampling applies to plain 2D textures only, and a multisampled texture gets no mip
    // chain.
    const int32_t effectiveSamples = m_Dimension == kTexDim2D ? samples : 1;
    if (effectiveSamples > 1)
        mipmapped = false;

    // m_TexID must end up on the surface that shaders can sample: depth for depth-only textures,
    // colour when it is single-sampled or can be sampled while multisampled, and otherwise the
    // resolve surface. An ID of 0 means the surface is not exposed as a texture.
    int32_t colorTextureID = 0, resolveTextureID = 0, depthTextureID = 0;
    m_DepthIsTexture = false;
    if (depthOnly)
        depthTextureID = effectiveSamples == 1 ? m_TexID : 0;
    else
    {
        if (effectiveSamples == 1 || caps.hasMultisampledTextureSampling)
            colorTextureID = m_TexID;
        else
            resolveTextureID = m_TexID;
        if (m_Dimension == kTexDim2D && effectiveSamples == 1 && m_DepthFormat != 0 &&
            caps.hasSampleableDepthRenderTexture)
        {
            // Depth becomes readable under its own ID beside the colour texture. m_DepthIsTexture
            // then makes the registration below and ApplySettings cover that ID too.
            depthTextureID = m_DepthTextureID;
            m_DepthIsTexture = true;
        }
    }

    // Reads mipmapped by reference, after multisampling may have cleared it. An sRGB texture with
    // generated mips and a texture ID gets 2 | 0x80 | 4 = 0x86. The 0x40 bit is added when a
    // single-sampled surface has no texture ID, or when the texture is depth-only.
    auto colorFlags = [&](int32_t textureID, int32_t surfaceSamples)
    {
        uint32_t flags = (mipmapped ? 2u : 0u) | (m_GenerateMips ? 0x80u : 0u) | (m_SRGB ? 4u : 0u) |
                         (m_EnableRandomWrite ? 0x10u : 0u) | (m_VRUsage != 0 ? 0x400u : 0u);
        if ((textureID == 0 && surfaceSamples == 1) || depthOnly)
            flags |= 0x40u;
        return flags;
    };
    if (colorSurfaceToAlias != nullptr)
        m_ColorSurface = device->CreateRenderSurfaceAlias(colorTextureID, colorSurfaceToAlias);
    else
        m_ColorSurface = device->CreateRenderColorSurface(colorTextureID, m_Width, m_Height, effectiveSamples,
                                                          m_VolumeDepth, m_Dimension, format,
                                                          colorFlags(colorTextureID, effectiveSamples));
    // Where multisampled colour cannot be sampled, shaders read this single-sampled copy, which
    // ResolveAntiAliasedSurface fills.
    if (effectiveSamples > 1 && !caps.hasMultisampledTextureSampling)
        m_ResolvedSurface =
            device->CreateRenderColorSurface(resolveTextureID, m_Width, m_Height, 1, m_VolumeDepth,
                                             m_Dimension, format, colorFlags(resolveTextureID, 1));

    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
    {
        depthFlags |= 8u;
        m_ShadowSamplingMode = 0;
    }
    if (m_DepthCreateFlag)
        depthFlags |= 0x20u;
    if (depthTextureID == 0 && m_DepthFormat == 0)
        depthFlags |= 0x40u;
    if (m_DepthFormat == 0)
        depthFlags |= 0x1000u;
    if (depthSurfaceToAlias != nullptr)
        m_DepthSurface = device->CreateRenderSurfaceAlias(depthTextureID, depthSurfaceToAlias);
    else
        m_DepthSurface = device->CreateRenderDepthSurface(depthTextureID, m_Width, m_Height, effectiveSamples,
                                                          m_Dimension, m_DepthFormat, depthFlags);

    // Both surfaces are required. Statistics, texture IDs and owners are recorded only after this
    // point, so a failure has just the surfaces to undo, and a later call can try again.
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        SK_LOG_ERROR_OBJ("RenderTexture.Create failed", id);
        m_RuntimeMemorySize = 0;
        for (RenderSurfaceHandle* surface : {&m_ColorSurface, &m_ResolvedSurface, &m_DepthSurface})
            if (*surface != nullptr)
                device->DestroyRenderSurface(*surface);
        *(&m_ColorSurface) = nullptr;
        m_ResolvedSurface = nullptr;
        m_DepthSurface = nullptr;
        return false;
    }

    // The amount is remembered so that DestroySurfaces subtracts exactly what was added here.
    m_RuntimeMemorySize = GetRuntimeMemorySize();
    device->GetFrameStats().renderTextureBytes += m_RuntimeMemorySize;
    RegisterTextureID(m_TexID, this);
    if (m_DepthIsTexture)
        RegisterTextureID(m_DepthTextureID, this);
    if (m_SurfaceUsageHint)
    {
        device->UpdateRenderSurfaceFlags(m_ColorSurface, 2u, ~3u);
        device->UpdateRenderSurfaceFlags(m_DepthSurface, 2u, ~3u);
    }
    device->SetRenderSurfaceName(m_ColorSurface, GetName());
    device->SetRenderSurfaceName(m_DepthSurface, GetName());
    // Only colour and depth are entered, since those are the surfaces bound as targets and looked
    // up by SetActive and GetActive; the resolve surface has no entry.
    AddOwner(m_ColorSurface, this);
    AddOwner(m_DepthSurface, this);
    SetStoredColorSpaceNoDirty(m_SRGB ? 1 : 0);
    // Uses the mip state that was really created, so a multisampled texture reports one level even
    // if mips were requested.
    UpdateTexelSizeAndMipCount(mipmapped);
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    if (!IsCreated())
        return;
    // Owners are removed while the handles are still known. A stale entry would name this texture
    // as owner if a later surface received the same address.
    RemoveOwner(m_ColorSurface);
    RemoveOwner(m_DepthSurface);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
    {
        // The device and its surfaces are gone already.
        m_ColorSurface = m_ResolvedSurface = m_DepthSurface = nullptr;
        m_RuntimeMemorySize = 0;
        return;
    }
    device->GetFrameStats().renderTextureBytes -= m_RuntimeMemorySize;
    m_RuntimeMemorySize = 0;
    for (RenderSurfaceHandle* surface : {&m_ColorSurface, &m_ResolvedSurface, &m_DepthSurface})
        if (*surface != nullptr)
        {
            device->DestroyRenderSurface(*surface);
            *surface = nullptr;
        }
}

bool RenderTexture::IsAnySurfaceBound(const GfxDevice& device) const
{
    const auto owned = [this](RenderSurfaceHandle surface)
    {
        // The null test matters because an absent resolve surface is null as well and would
        // otherwise match an empty target slot.
        return surface != nullptr &&
               (surface == m_ColorSurface || surface == m_ResolvedSurface || surface == m_DepthSurface);
    };
    if (owned(device.GetActiveRenderDepthSurface()))
        return true;
    const int count = device.GetActiveRenderTargetCount();
    for (int i = 0; i < count && i < kMaxColorRenderTargets; ++i)
        if (owned(device.GetActiveRenderColorSurface(i)))
            return true;
    return false;
}

void RenderTexture::Release()
{
    if (!IsCreated())
        return;
    // True when this texture owns colour target 0, or when that target has no owner and this
    // texture owns the bound depth. The switch to the back buffer must come before the surfaces
    // are freed, because SetActive may still resolve this texture's colour on the way out.
    if (GetActive(0) == this)
    {
        SK_LOG_ERROR_OBJ(kReleasingActiveRenderTextureMessage, GetInstanceID());
        SetActive(nullptr);
    }
    // A depth surface or a colour surface past index 0 may be bound beside another texture's colour:
    // the device must not keep a target on surfaces about to be freed.
    if (GfxDevice* device = GetGfxDevice(); device != nullptr && IsAnySurfaceBound(*device))
        SetActive(nullptr);
    DestroySurfaces();
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && m_ResolvedSurface != nullptr)
        device->ResolveColorSurface(m_ColorSurface, m_ResolvedSurface);
}

void RenderTexture::DiscardContents(bool discardColor, bool discardDepth)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !IsCreated())
        return;
    if (discardColor)
    {
        if (m_ColorSurface != nullptr)
            device->DiscardContents(m_ColorSurface);
        if (m_ResolvedSurface != nullptr)
            device->DiscardContents(m_ResolvedSurface);
    }
    if (discardDepth && m_DepthSurface != nullptr)
        device->DiscardContents(m_DepthSurface);
}

void RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    if (GetGraphicsCaps().noRenderTextureFlip)
        return;
    // Starting from the absolute value makes repeated calls harmless: a height of 512 gives -1/512
    // for false however often it is called, and 1/512 again for true.
    const float size = m_TexelSizeY < 0.0f ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = positive ? size : -size;
}

bool RenderTexture::GetFlipProjection() const
{
    return m_FlipProjection && !GetGraphicsCaps().noRenderTextureFlip;
}

void RenderTexture::ClipCopyRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    // A negative origin is moved to 0 and the size shrinks by the part cut off: x = -10 with width
    // 100 becomes x = 0 with width 90. The size is then capped at the texture's own.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = width < m_Width ? width : m_Width;
    height = height < m_Height ? height : m_Height;
}

void RenderTexture::GrabFromActiveTarget(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Creates the texture on first use; if that fails, nothing is copied.
    if (!IsCreated() && !Create())
        return;
    GfxDevice* device = GetGfxDevice();
    RenderSurfaceHandle target = m_AntiAliasing > 1 ? m_ResolvedSurface : m_ColorSurface;
    if (device == nullptr || target == nullptr)
        return;
    ClipCopyRect(x, y, width, height);
    device->GrabIntoRenderTexture(target, m_DepthSurface, x, y, width, height);
}

// ---- Binding

void RenderTexture::SetActive(RenderTexture* rt, int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                              uint32_t flags)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A texture that cannot be created is treated as null, so the back buffer is bound instead.
    if (rt != nullptr && !rt->IsCreated())
    {
        rt->Create();
        if (!rt->IsCreated())
            rt = nullptr;
    }
    RenderSurfaceHandle color = rt != nullptr ? rt->m_ColorSurface : nullptr;
    RenderSurfaceHandle depth = rt != nullptr ? rt->m_DepthSurface : nullptr;
    if (color == nullptr)
        color = device->GetBackBufferColorSurface();
    if (depth == nullptr)
        depth = device->GetBackBufferDepthSurface();
    // The level is forced into the existing chain: textures without mips use 0, and a level past
    // the end becomes the last one.
    int32_t mip = rt != nullptr && rt->HasMipMap() ? mipLevel : 0;
    if (rt == nullptr || mip < 0)
        mip = 0;
    else if (mip > rt->CountMipmaps() - 1)
        mip = rt->CountMipmaps() - 1;

    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    if (color != nullptr)
    {
        // Load and store actions work for one binding only: they are read into the setup and reset
        // to 0 on the surface, so the next binding starts from the default. The don't-care flag
        // overrides the load action for this call.
        setup.colorLoadAction[0] = (flags & kRTActivateDontCareColor) != 0 ? 2 : color->loadAction;
        setup.colorStoreAction[0] = color->storeAction;
        color->loadAction = 0;
        color->storeAction = 0;
    }
    if (depth != nullptr)
    {
        setup.depthLoadAction = (flags & kRTActivateDontCareDepth) != 0 ? 2 : depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = 0;
        depth->storeAction = 0;
    }
    setup.mipLevel = mip;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    // Rearranges the caller's bits: bit 1 moves to bit 3, bit 3 to bit 1, bit 2 to bit 0, and bits
    // 4 and 5 stay. For example 0x26 becomes 0x29.
    setup.flags =
        (((flags >> 1) & 1u) << 3) | (((flags >> 3) & 1u) << 1) | ((flags >> 2) & 1u) | (flags & 0x30u);

    // Resolving must happen before the switch, while the old targets are still bound. Bit 0x20
    // skips it altogether.
    if ((setup.flags & 0x20u) == 0)
    {
        const int count = device->GetActiveRenderTargetCount();
        for (int i = 0; i < count && i < kMaxColorRenderTargets; ++i)
        {
            RenderSurfaceHandle bound = device->GetActiveRenderColorSurface(i);
            if (bound == nullptr)
                continue;
            // A target that stays bound at the same index is not resolved, unless bit 0x8 asks for
            // it. Moving to another index counts as leaving.
            const bool staysBound = i < setup.colorCount && setup.color[i] == bound;
            if (staysBound && (setup.flags & 0x8u) == 0)
                continue;
            RenderTexture* owner = FindSurfaceOwner(bound);
            if (owner != nullptr && owner->m_AntiAliasing > 1)
                owner->ResolveAntiAliasedSurface();
        }
    }
    device->SetRenderTargetsWithState(setup);

    if ((flags & kRTActivateNoViewport) == 0)
    {
        RectInt viewport;
        if (rt == nullptr)
        {
            // The back buffer viewport follows the screen manager; the surface size is used only
            // when there is none.
            const ScreenManager* screen = GetScreenManagerPtr();
            viewport.width = screen != nullptr ? screen->GetWidth() : (color != nullptr ? color->width : 0);
            viewport.height =
                screen != nullptr ? screen->GetHeight() : (color != nullptr ? color->height : 0);
        }
        else if (rt->m_ActsAsBackBuffer)
        {
            viewport.width = rt->m_Width;
            viewport.height = rt->m_Height;
        }
        else
        {
            // The viewport shrinks with the mip level but never below 1: 256 x 64 at level 7 gives
            // 2 x 1. The shift is capped at 31 because shifting a 32-bit value further is
            // undefined.
            const int32_t w = rt->m_Width >> (mip < 31 ? mip : 31), h = rt->m_Height >> (mip < 31 ? mip : 31);
            viewport.width = w > 1 ? w : 1;
            viewport.height = h > 1 ? h : 1;
        }
        device->SetViewport(viewport);
    }
    // Worked out on each switch, so leaving a flipped texture for the back buffer also clears the
    // inversion.
    const bool invert = color != nullptr && color->backBuffer == 0 && rt != nullptr && rt->m_FlipProjection &&
                        !GetGraphicsCaps().noRenderTextureFlip;
    device->SetInvertProjectionMatrix(invert);
}

RenderTexture* RenderTexture::GetActive(int32_t index)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return nullptr;
    // Null means that the bound surfaces belong to no render texture, as with the back buffer. The
    // depth fallback finds textures bound by depth only, and it applies whatever index was asked
    // for.
    if (RenderTexture* owner = FindSurfaceOwner(device->GetActiveRenderColorSurface(index)))
        return owner;
    return FindSurfaceOwner(device->GetActiveRenderDepthSurface());
}

RenderTexture* RenderTexture::FindSurfaceOwner(RenderSurfaceHandle surface)
{
    if (s_SurfaceOwners == nullptr || surface == nullptr)
        return nullptr;
    return s_SurfaceOwners->Find(surface);
}

void RenderTexture::ReleaseAll()
{
    // Binding the back buffer first keeps Release from finding an active texture and logging an
    // error. Release does not change the list, so iterating over it here stays valid.
    SetActive(nullptr, 0, -1, 0, 0);
    if (s_RenderTextures == nullptr)
        return;
    for (RenderTexture* texture : *s_RenderTextures)
        texture->Release();
}

void RenderTexture::AddToList()
{
    // An index of 0 or more means already listed, so repeated AwakeFromLoad calls do not add
    // duplicates.
    if (s_RenderTextures == nullptr || m_ListIndex >= 0)
        return;
    m_ListIndex = int32_t(s_RenderTextures->size());
    s_RenderTextures->push_back(this);
}

void RenderTexture::RemoveFromList()
{
    if (s_RenderTextures == nullptr || m_ListIndex < 0)
        return;
    // Removes in constant time by moving the last entry into the gap: taking B from A, B, C, D
    // leaves A, D, C, and D's index becomes 1. The own index is set to -1 last, because this
    // texture may itself be the last entry.
    RenderTexture* last = s_RenderTextures->back();
    (*s_RenderTextures)[size_t(m_ListIndex)] = last;
    last->m_ListIndex = m_ListIndex;
    s_RenderTextures->pop_back();
    m_ListIndex = -1;
}

size_t RenderTexture::GetRenderTextureCount()
{
    return s_RenderTextures != nullptr ? s_RenderTextures->size() : 0;
}

void RenderTexture::InitializeClass()
{
    // The null tests make a second call harmless; existing entries are kept.
    if (s_SurfaceOwners == nullptr)
        s_SurfaceOwners = SK_NEW(SurfaceOwnerMap, kMemTexture)(kMemTexture);
    if (s_RenderTextures == nullptr)
        s_RenderTextures = SK_NEW(dynamic_array<RenderTexture*>, kMemTexture)(kMemTexture);
}

void RenderTexture::CleanupClass()
{
    // Deletes the containers, not the textures in them. Resetting the pointers to null turns later
    // list and owner calls into no-ops instead of uses of freed memory.
    SK_DELETE(s_SurfaceOwners, kMemTexture);
    s_SurfaceOwners = nullptr;
    SK_DELETE(s_RenderTextures, kMemTexture);
    s_RenderTextures = nullptr;
}

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    // The description and the sampling settings; the other members (volume depth, dimension,
    // random write and the rest) are not stored.
    Super::Transfer(transfer);
    // The order of these calls defines the stored layout, so moving or inserting one changes how
    // existing data is read.
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    // Brings the stream back to its alignment after the one-byte flags, before the settings
    // follow.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void RegisterClass_RenderTexture()
{
    RegisterObjectClass<RenderTexture>(
        ClassID::RenderTexture, {&RenderTexture::InitializeClass, nullptr, &RenderTexture::CleanupClass});
}
