#pragma once
// Texture: the abstract base of every texture asset (persistent id 27). It holds the device
// texture id (taken when the texture is made, given back before it is destroyed), the sampling
// settings, the stored colour space and usage mode, the texel size and the mip count, and the
// texture-id registry that finds the texture behind a device id.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Objects/NamedObject.h"

class ImageReference;

class SharedTextureData;

class Texture : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Texture, NamedObject)
public:
    Texture(MemLabelId label, ObjectCreationMode mode);

    // Gives the texture id back (registry and device) while the object still has its id.
    void CleanupBeforeDestroy() override;
    void Reset() override;
    // Filter and wrap modes into their ranges.
    void CheckConsistency() override;

    // ---- Texture operations, in their order
    // Pushes the current settings to the device.
    virtual void ApplySettings();
    virtual int32_t GetDataWidth() const { return GetWidth(); }
    virtual int32_t GetDataHeight() const { return GetHeight(); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int32_t CountMipmaps() const { return m_MipCount; }
    // The depth-comparison (shadow sampling) mode: 2, none.
    virtual int32_t GetShadowSamplingMode() const { return 2; }
    virtual bool IsDepthTexture() const { return false; }
    virtual bool IsNonPowerOfTwoAllowed() const { return false; }
    virtual int32_t GetWidth() const { return 0; }
    virtual int32_t GetHeight() const { return 0; }
    virtual int32_t GetImageCount() const { return 1; }
    virtual int32_t GetDimension() const { return 2; }
    virtual int32_t GetVRUsage() const { return 0; }
    // Whether the texture can be uploaded again after UnloadFromDevice (from its CPU pixels or
    // its file).
    virtual bool CanReload() const { return true; }
    // Deletes the device texture; a locked texture keeps it unless force is set.
    virtual void UnloadFromDevice(bool force) {}
    // Creates the device texture again after UnloadFromDevice.
    virtual void UploadToDevice() {}
    // Copies image `imageIndex` into the destination with the blit mode (converting and scaling);
    // with chooseLevel the mip level that best covers the destination is the source.
    virtual bool ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                              int32_t imageIndex);

    // The id the render side samples (Texture2D answers its unscaled copy's id when it has one).
    virtual int32_t GetTextureID() const { return m_TexID; }
    virtual float GetTexelSizeX() const { return m_TexelSizeX; }
    virtual float GetTexelSizeY() const { return m_TexelSizeY; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    int32_t GetUsageMode() const { return m_UsageMode; }
    int32_t GetStoredColorSpace() const { return m_ColorSpace; }

    void SetFilterMode(int32_t mode);
    void SetAnisoLevel(int32_t level);
    void SetWrapMode(int32_t mode);
    void SetUsageMode(int32_t mode);
    void SetStoredColorSpace(int32_t space);
    // Stores the colour space without re-applying the settings (while the texture is created).
    void SetStoredColorSpaceNoDirty(int32_t space) { m_ColorSpace = space; }

    // The anisotropic filtering mode: 0 off (global limits 1..1), 1 per texture (1..16), 2 forced
    // (9..16); initially 1. A change (or force) re-applies the settings of every live texture.
    static void SetAnisotropicFilteringMode(int32_t mode, bool force = false);
    static int32_t GetAnisotropicFilteringMode();
    // The global anisotropy limits every texture's level is kept within (GLTextureSettings).
    static void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum);
    static void GetGlobalAnisoLimits(int32_t& minimum, int32_t& maximum);
    // Device-reset support: every live texture is unloaded (when unload) and uploaded again (when
    // reload); sprites recompute their texture coordinates.
    static void ReloadAll(bool unload, bool reload, bool forceUnload);

    // How many top mip levels every 2D upload skips (never below an 8 x 8 level); initially 0.
    // A new limit with reload unloads and uploads again every live texture that CanReload.
    static void SetMasterTextureLimit(int32_t limit, bool reloadTextures);
    static int32_t GetMasterTextureLimit();

    // The texture-id registry: the texture behind a device id (null when none).
    static Texture* FindTextureByID(int32_t textureID);
    static void RegisterTextureID(int32_t textureID, Texture* texture);
    static void UnregisterTextureID(int32_t textureID);
    // Class start-up and shutdown: create and destroy the registry.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Texture() override = default;
    // The colour-space word the device gets: the stored one in linear colour space, else 0.
    int32_t GetActiveTextureColorSpace() const;
    // Whether the object can be read again from its serialized file: persistent, and its file's
    // object is loadable.
    bool IsReloadableFromDisk() const;
    // Re-reading an object from its file is not offered by the persistent manager here: the
    // answer is always false (not reloaded), and the caller uploads from its CPU pixels.
    bool ReloadFromDiskKeepSettings(bool hasData, bool isReadable);

    GLTextureSettings m_TextureSettings;
    int32_t m_TexID = 0;
    SharedTextureData* m_TexData = nullptr;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
};

void RegisterClass_Texture();
