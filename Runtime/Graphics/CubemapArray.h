#pragma once
// CubemapArray: N cubemaps of one size and format in one block of pixels (element-major, six faces
// per element, each face with its mip levels), uploaded as one device cubemap array. Faces are
// width x width; the height is only range-checked. The block starts as bytes 0xFF.
//
// Texts (errors with the texture's instance id): "TextureCubeArray is not supported on this
// platform/GPU", "TextureCubeArray has non-power of two size", "Invalid texture format (%i) for
// TextureCubeArray", "TextureCubeArray has out of range width (got %i max supported %i)", the same
// for the height, "TextureCubeArray has out of range cubemap count (got %i max supported %i)" (the
// maximum is the device's array slices / 6), "TextureCubeArray is too large; only support up to
// 2GB sizes", "Rebuilding mipmaps of compressed CubemapArray textures is not supported".
//
// Stored form after Texture's fields: "m_Width", "m_CubemapCount", "m_Format", "m_MipCount",
// "m_DataSize", "m_TextureSettings", "m_ColorSpace", "m_IsReadable" (then alignment), and the
// pixels as typeless "image data" of m_DataSize bytes (bounded by what the stream holds).
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Graphics/Texture.h"

class CubemapArray : public Texture
{
    SK_DECLARE_OBJECT_CLASS(CubemapArray, Texture)
public:
    CubemapArray(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;
    void Reset() override;

    // Checks the arguments (see above), then sizes the block (a full chain for width x width with
    // mipChain) and fills it with 0xFF. False, logged, with the texture unchanged.
    bool InitTexture(int32_t width, int32_t height, int32_t cubemapCount, int32_t format, bool mipChain);
    // Rebuilds the mip levels when asked, then uploads.
    void Apply(bool updateMipmaps);
    void RebuildMipMaps();
    // False without cubemap arrays on the device, without pixels or with a face size of 0.
    bool UploadToDeviceNow();

    // ---- Texture operations
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Width; }
    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Width; }
    int32_t GetImageCount() const override { return m_CubemapCount * 6; }
    int32_t GetDimension() const override { return kTextureDimensionCubeArray; }
    bool CanReload() const override;
    void UnloadFromDevice(bool force) override;
    void UploadToDevice() override;
    bool ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                      int32_t imageIndex) override;

    int32_t GetCubemapCount() const { return m_CubemapCount; }
    int32_t GetFormat() const { return m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetFaceSize() const { return m_FaceSize; }
    const uint8_t* GetPixels() const { return m_Pixels; }
    uint8_t* GetPixels() { return m_Pixels; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsReadable() const { return m_IsReadable; }
    void SetCannotReload(bool cannotReload) { m_CannotReload = cannotReload; }
    static constexpr int32_t kTextureDimensionCubeArray = 6;

protected:
    ~CubemapArray() override;

private:
    void FreePixels();
    void DeleteDeviceTexture();

    int32_t m_Width = 0;
    int32_t m_CubemapCount = 0;
    int32_t m_Format = 5;
    uint8_t* m_Pixels = nullptr;
    uint32_t m_DataSize = 0;
    uint32_t m_FaceSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_CannotReload = false;
};

void RegisterClass_CubemapArray();
