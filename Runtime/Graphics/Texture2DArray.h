#pragma once
// Texture2DArray: an array of equally sized 2D slices, each a mip chain, kept in one raw CPU buffer
// and uploaded to the device in one call (class "Texture2DArray", persistent id 187, dimension 5).
// It never converts, rescales or pads: a size or format the device cannot take is refused at
// creation, each refusal one error with the texture's instance id:
//   "Texture2DArray is not supported on this platform/GPU"
//   "Texture2DArray has non-power of two size"
//   "Invalid texture format (%i) for Texture2DArray"
//   "Texture2DArray has out of range width (got %i max supported %i)" (and height, and depth)
//   "Texture2DArray is too large; only support up to 2GB sizes"
// A new array's pixels read 0xFF. The buffer stays after the upload. Loaded data whose byte count
// does not match its sizes is refused ("Texture '%s' refused: ...").
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TexturePixelBuffer.h"

class Texture2DArray : public Texture
{
    SK_DECLARE_OBJECT_CLASS(Texture2DArray, Texture)
public:
    Texture2DArray(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    // Uploads unless the mode is the threaded load step (bit 2) and there are no pixels.
    void AwakeFromLoad(int32_t mode) override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return m_DataSize; }

    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    int32_t GetDimension() const override { return 5; }
    bool CanReload() const override;
    void UnloadFromDevice(bool force) override;
    void UploadToDevice() override;
    bool ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                      int32_t imageIndex) override;

    bool InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);
    // Rebuilds the mip levels of every slice when asked, then uploads.
    void Apply(bool updateMipmaps);
    void RebuildMipMaps();

    int32_t GetDepth() const { return m_Depth; }
    int32_t GetFormat() const { return m_Format; }
    uint8_t* GetPixels() const { return m_Pixels.GetData(); }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetSliceSize() const { return m_SliceSize; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

protected:
    ~Texture2DArray() override = default;

private:
    void UploadTexture();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5; // ARGB32
    TexturePixelBuffer m_Pixels;
    uint32_t m_DataSize = 0;
    uint32_t m_SliceSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_Locked = false;
};

void RegisterClass_Texture2DArray();
