#pragma once
// RenderTexture: the texture the render device draws into (persistent id 84). It holds a
// description (size, samples, colour and depth format, dimension, mip and sRGB options) and, once
// created, a colour surface, an optional resolve surface and a depth surface from the device.
// Description setters refuse once the surfaces exist, logging why and keeping the old value.
//
// Two registries belong to it: the owner map from a device surface to the render texture that
// owns it (filled at creation, emptied at release) and the list of all render textures (joined in
// AwakeFromLoad, left at destruction).
//
// Serialized after the texture base's "m_Name": "m_Width", "m_Height", "m_AntiAliasing",
// "m_DepthFormat", "m_ColorFormat" (ints), "m_MipMap", "m_GenerateMips", "m_SRGB" (bools, aligned
// after), "m_TextureSettings".
//
// Thread rules: main thread; device calls go through the global device, which may be the threaded
// client.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/Texture.h"

class GfxDevice;

// The texts of refusals and failures.
extern const char* const kInvalidRenderTextureFormatMessage; // "Invalid RenderTextureFormat!"
extern const char* const kInvalidDepthBufferFormatMessage;   // "Invalid DepthBufferFormat!"
extern const char* const kInvalidAntiAliasingMessage; // "Invalid antiAliasing value (must be 1, 2, 4 or 8)"
extern const char* const
    kUnsupportedDimensionFormat; // "Setting unsupported RenderTexture dimension %d (...)"
extern const char* const kReleasingActiveRenderTextureMessage; // "Releasing render texture that is set to be
                                                               // RenderTexture.active!"

// Binding flags of RenderTexture::SetActive.
enum RenderTextureActivateFlags : uint32_t
{
    kRTActivateNoViewport = 1,    // keep the viewport
    kRTActivateDontCareColor = 4, // colour load action "do not care"
    kRTActivateDontCareDepth = 8, // depth load action "do not care"
    kRTActivateNoResolve = 0x20,  // leave multisampled surfaces unresolved
};

class RenderTexture : public Texture
{
    SK_DECLARE_OBJECT_CLASS(RenderTexture, Texture)
public:
    RenderTexture(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;

    // ---- Texture operations
    void ApplySettings() override;
    int32_t GetShadowSamplingMode() const override { return m_ShadowSamplingMode; }
    bool IsDepthTexture() const override { return IsDepthRTFormat(m_ColorFormat); }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    int32_t GetImageCount() const override;
    int32_t GetDimension() const override { return m_Dimension; }
    int32_t GetVRUsage() const override { return m_VRUsage; }
    // Bytes the surfaces take (colour, mips when allowed, depth; times the sample count).
    int32_t GetRuntimeMemorySize() const;

    // ---- Description (each refuses once created)
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetColorFormat(int32_t format);
    void SetDepthFormat(int32_t format);
    void SetDimension(int32_t dimension);
    void SetSRGBReadWrite(int32_t mode);
    void SetVRUsage(int32_t usage);
    void SetAntiAliasing(int32_t samples);
    void SetGenerateMips(bool generate);
    void SetMipMap(bool mipmap);
    void SetShadowSamplingMode(int32_t mode);
    void SetVolumeDepth(int32_t depth) { m_VolumeDepth = depth; }
    void SetEnableRandomWrite(bool enable) { m_EnableRandomWrite = enable; }
    void SetActsAsBackBuffer(bool acts) { m_ActsAsBackBuffer = acts; }
    void SetSurfaceUsageHint(bool hint) { m_SurfaceUsageHint = hint; }
    void SetDepthCreateFlag(bool flag) { m_DepthCreateFlag = flag; }
    void SetFlipProjection(bool flip) { m_FlipProjection = flip; }

    int32_t GetAntiAliasing() const { return m_AntiAliasing; }
    int32_t GetVolumeDepth() const { return m_VolumeDepth; }
    int32_t GetColorFormat() const { return m_ColorFormat; }
    int32_t GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetDepthIsTexture() const { return m_DepthIsTexture; }
    int32_t GetDepthTextureID() const { return m_DepthTextureID; }
    RenderSurfaceHandle GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolvedSurface() const { return m_ResolvedSurface; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthSurface; }
    int32_t GetStoredRuntimeMemorySize() const { return m_RuntimeMemorySize; }
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }

    // ---- Creation, release and binding
    bool Create() { return CreateInternal(nullptr, nullptr); }
    // Creates the surfaces; each argument is an existing device surface the new one aliases under
    // this texture's id, or null. True when created (also when it already was).
    bool CreateInternal(RenderSurfaceHandle colorSurfaceToAlias, RenderSurfaceHandle depthSurfaceToAlias);
    // Binds the back buffer first when this texture is the active colour target 0 (logged), or when
    // any other of its surfaces is bound (silently).
    void Release();
    void DestroySurfaces();
    // Whether the device's active colour targets or depth target include one of this texture's surfaces.
    bool IsAnySurfaceBound(const GfxDevice& device) const;
    void ResolveAntiAliasedSurface();
    void DiscardContents(bool discardColor, bool discardDepth);
    void CorrectVerticalTexelSize(bool positive);
    bool GetFlipProjection() const;
    // Copies a rectangle of the bound target into this texture (created first when needed).
    void GrabFromActiveTarget(int32_t x, int32_t y, int32_t width, int32_t height);
    // Clips a copy rectangle to this texture: negative origins shorten the size.
    void ClipCopyRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    void UpdateTexelSizeAndMipCount(bool mipmapped);

    // Binds rt (null: the back buffer); creates it first when needed.
    static void SetActive(RenderTexture* rt, int32_t mipLevel = 0, int32_t cubeFace = -1,
                          int32_t depthSlice = 0, uint32_t flags = 0);
    // The render texture owning the bound colour surface at index (else the bound depth surface);
    // null for the back buffer or a surface no render texture owns.
    static RenderTexture* GetActive(int32_t index = 0);
    // Binds the back buffer and releases every render texture (the device reloads).
    static void ReleaseAll();
    // The render texture owning a device surface, or null.
    static RenderTexture* FindSurfaceOwner(RenderSurfaceHandle surface);
    // Requested and allowed by the device (volume textures also need mip-mapped volume support).
    bool MipMapAllowed(bool requested) const;

    static void InitializeClass();
    static void CleanupClass();
    // The number of render textures in the global list.
    static size_t GetRenderTextureCount();

protected:
    ~RenderTexture() override;

private:
    void AddToList();
    void RemoveFromList();
    bool IsPowerOfTwoSize() const;

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = kRTFormatRGBA8;
    int32_t m_DepthFormat = 2;
    int32_t m_Dimension = 2;
    int32_t m_ShadowSamplingMode = 2;
    int32_t m_VRUsage = 0;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_ActsAsBackBuffer = false;
    bool m_EnableRandomWrite = false;
    bool m_SurfaceUsageHint = false;
    bool m_DepthCreateFlag = false;
    bool m_FlipProjection = true;
    int32_t m_DepthTextureID = 0;
    RenderSurfaceHandle m_ColorSurface = nullptr;
    RenderSurfaceHandle m_ResolvedSurface = nullptr;
    RenderSurfaceHandle m_DepthSurface = nullptr;
    int32_t m_RuntimeMemorySize = 0;
    int32_t m_ListIndex = -1;
    bool m_DepthIsTexture = false;
};

// Bytes per texel of a render-texture format for the memory estimate (0 for the depth formats
// the device stores natively).
int32_t GetRenderTextureFormatBytes(int32_t format);

void RegisterClass_RenderTexture();
