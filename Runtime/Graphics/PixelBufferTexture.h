#pragma once
// PixelBufferTexture: what texture arrays and volume textures share: sizes, format and one raw CPU
// pixel block (TexturePixelBuffer) uploaded in one call, the device state, the awake rule and the
// first-layer blit. It is a C++ base only, not an object class of its own: each texture class
// derives from it and declares Texture as its object-class base. A derived class gives the upload
// and the mip rebuild.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TexturePixelBuffer.h"

class PixelBufferTexture : public Texture
{
public:
    PixelBufferTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

    void CleanupBeforeDestroy() override;
    // Uploads unless the mode is the threaded load step (bit 2) and there are no pixels.
    void AwakeFromLoad(int32_t mode) override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return m_DataSize; }

    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    bool CanReload() const override;
    void UnloadFromDevice(bool force) override;
    void UploadToDevice() override;
    bool ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                      int32_t imageIndex) override;

    // Rebuilds the mip levels when asked, then uploads.
    void Apply(bool updateMipmaps);
    virtual void RebuildMipMaps() = 0;

    int32_t GetDepth() const { return m_Depth; }
    int32_t GetFormat() const { return m_Format; }
    uint8_t* GetPixels() const { return m_Pixels.GetData(); }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

protected:
    ~PixelBufferTexture() override = default;

    static bool IsPowerOfTwo(int32_t v) { return (uint32_t(v) & (uint32_t(v) - 1u)) == 0; }
    // The device upload of the pixels (nothing without a device or pixels).
    virtual void UploadTexture() = 0;
    // After a device upload: the id is registered, the settings applied and the name given.
    void FinishUpload();
    // Reading a stored pixel block of `size` bytes: the device copy and the old pixels go; when the
    // stored sizes fit the block (`fits`), a block of size + spare bytes is allocated. Returns where
    // the stored bytes go (null: they are skipped).
    uint8_t* BeginStoredPixels(uint32_t size, bool fits, size_t spare);
    // After the stored bytes: the data size; a texture whose sizes did not fit has none.
    void EndStoredPixels(uint32_t size, bool fits);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5; // ARGB32
    TexturePixelBuffer m_Pixels;
    uint32_t m_DataSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_Locked = false;
};
