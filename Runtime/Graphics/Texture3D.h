#pragma once
// Texture3D: a volume texture, its mip chain kept in one raw CPU buffer (plus one spare pixel) and
// uploaded to the device in one call (class "Texture3D", persistent id 117, dimension 3). It never
// converts, rescales or pads: a size or format the device cannot take is refused at creation, each
// refusal one error with the texture's instance id:
//   "Texture3D has non-power of two size (%dx%dx%d)"
//   "Invalid texture format (%d) for Texture3D"
//   "Texture3D does not support compressed formats (format %d)"
//   "Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)" (2048)
//   "Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed"
// A new volume's pixels read 0xCD. A volume that is not readable gives its buffer back at the
// upload. Loaded data whose byte count does not match its sizes is refused ("Texture '%s'
// refused: ...").
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TexturePixelBuffer.h"

class Texture3D : public Texture
{
    SK_DECLARE_OBJECT_CLASS(Texture3D, Texture)
public:
    Texture3D(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    // Uploads unless the mode is the threaded load step (bit 2) and there are no pixels.
    void AwakeFromLoad(int32_t mode) override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return m_DataSize; }

    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    int32_t GetDimension() const override { return 3; }
    bool CanReload() const override;
    void UnloadFromDevice(bool force) override;
    void UploadToDevice() override;
    bool ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                      int32_t imageIndex) override;

    bool InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);
    // Rebuilds the mip levels of the volume when asked, then uploads.
    void Apply(bool updateMipmaps);
    void RebuildMipMaps();

    int32_t GetDepth() const { return m_Depth; }
    int32_t GetFormat() const { return m_Format; }
    uint8_t* GetPixels() const { return m_Pixels.GetData(); }
    // Bytes of the chain, without the spare pixel.
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

protected:
    ~Texture3D() override = default;

private:
    void UploadTexture();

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

void RegisterClass_Texture3D();
