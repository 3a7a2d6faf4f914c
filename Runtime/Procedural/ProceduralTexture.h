#pragma once
// ProceduralTexture: a 2D texture showing one output of a procedural material's graph (class
// "ProceduralTexture", persistent id 186). Its device texture shows in turn a one-pixel placeholder
// (FF 00 00 FF, format 5), its baked data (m_BakedData with m_BakedParameters) and the generated
// data the procedural system delivers (ApplyGeneratedOutput). It carries the output record that
// linking and generation read; its owner material keeps a copy of it.
//
// Baked data is used (uploaded or read by GetPixels32) only when its size is exactly the mip chain
// of m_BakedParameters in a texture format the format table knows; otherwise the texture logs an
// error naming itself and shows the placeholder.
//
// Stored form: "m_Name", "m_SubstanceMaterial", "m_SubstanceTextureUID", "Type", "AlphaSource",
// "m_AlphaSourceUID", "AlphaSourceIsGrayscale", "m_AlphaSourceIsInverted" (aligned), "m_Mipmaps",
// "Format" (above 3 reads as 0), "m_TextureSettings", "m_BakedData" (aligned), "m_BakedParameters",
// "m_TextureParameters", "m_LightmapFormat", "m_ColorSpace".
//
// Thread rules: main thread.
#include <cstdint>
#include <vector>
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Procedural/ProceduralTypes.h"

class ProceduralMaterial;

// "Texture data not accessible." and the other texts of pixel reads and uploads.
extern const char* const kProceduralTextureNotAccessible;

class ProceduralTexture : public Texture
{
    SK_DECLARE_OBJECT_CLASS(ProceduralTexture, Texture)
public:
    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;
    // Derives the generation values: generation format from Format, m_LightmapFormat 3 -> 4, the
    // normal-map mode.
    void AfterDataRead() override;

    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    int32_t CountMipmaps() const override { return m_TextureParameters.mipLevels; }
    int32_t GetWidth() const override { return m_TextureParameters.width; }
    int32_t GetHeight() const override { return m_TextureParameters.height; }
    int32_t GetDimension() const override { return 2; }
    void UnloadFromDevice(bool force) override { UnloadDeviceTexture(); }
    void UploadToDevice() override;
    bool ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                      int32_t imageIndex) override;

    // A new texture for the owner from a source texture (clones of materials).
    static ProceduralTexture* CreateFromSource(ProceduralTexture& source, ProceduralMaterial& owner);

    void ApplyGeneratedOutput(SubstanceOutput& output);
    void UploadBakedData();
    void UploadPlaceholder();
    void UnloadDeviceTexture();
    // The GetPixels32 read into a format-4 destination, else through a temporary image.
    bool GetPixels32(ImageReference& destination, int32_t blitMode);
    // Whether m_BakedData holds exactly the mip chain of m_BakedParameters in a known format.
    bool HasValidBakedData() const;

    ProceduralOutputRecord& GetRecord() { return m_Record; }
    const ProceduralOutputRecord& GetRecord() const { return m_Record; }
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void SetOwner(ProceduralMaterial* owner) { m_Owner = owner; }
    int32_t GetOwnerID() const { return m_SubstanceMaterial.GetInstanceID(); }
    void SetOwnerID(int32_t id) { m_SubstanceMaterial = PPtr<ProceduralMaterial>(id); }
    bool HasGeneratedSize() const { return m_HasGeneratedSize; }
    void ClearGeneratedSize() { m_HasGeneratedSize = false; }
    int32_t GetLightmapFormat() const { return m_LightmapFormat; }
    // Re-applies the sampling settings when the value changes.
    void SetLightmapFormat(int32_t format);
    std::vector<uint8_t>& GetBakedData() { return m_BakedData; }
    ProceduralTextureParameters& GetBakedParameters() { return m_BakedParameters; }
    ProceduralTextureParameters& GetTextureParameters() { return m_TextureParameters; }
    int32_t GetReplacedTextureID() const { return m_ReplacedTextureID; }

protected:
    ~ProceduralTexture() override;

private:
    void ApplyProceduralSettings(bool hasMips, int32_t colorSpace);
    void RefuseBakedData();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Owner = nullptr;
    ProceduralTextureParameters m_TextureParameters;
    std::vector<uint8_t> m_BakedData;
    ProceduralTextureParameters m_BakedParameters;
    int32_t m_ReplacedTextureID = 0;
    ProceduralOutputRecord m_Record;
    bool m_HasGeneratedSize = false;
    int32_t m_LightmapFormat = 0;
};

void RegisterClass_ProceduralTexture();
