#pragma once
// Loading PNG or JPEG bytes into a texture's CPU image. The texture is reached through
// ImageLoadTarget, so the same rules serve textures, downloads and plain images:
// - bytes starting with 0xFF are read as JPEG into format 3 (RGB24), bytes starting with 0x89 as
//   PNG into format 5 (ARGB32; images without alpha get alpha 255);
// - with a compression hint and a device that samples format 12, the image is loaded as format 4
//   (RGBA32): the engine has no compressor, so the texture keeps the uncompressed RGBA pixels;
// - images are decoded within the target's side limit (see ImageDecoder.h);
// - a texture that already holds a CPU image of the same size and format is reused;
// - failure (no bytes, neither signature, a broken or too large file) logs why, puts the built-in
//   8 x 8 error picture (a red question mark on white, RGB24) into the texture and returns false.
#include <cstddef>
#include <cstdint>
#include "Runtime/Image/Image.h"

// What LoadImage needs of a texture.
class ImageLoadTarget
{
public:
    virtual ~ImageLoadTarget() = default;

    // The current CPU image (0 when there is none) and whether it keeps a mip chain.
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    virtual int32_t GetDataFormat() const = 0;
    virtual bool HasMipMap() const = 0;
    // Creates the CPU image again: one image of this size and format, with or without a mip chain.
    virtual bool InitTexture(int32_t width, int32_t height, int32_t format, bool mipChain) = 0;
    // A view of the first mip level of the first image; false when there is none.
    virtual bool GetLevel0(ImageReference& view) = 0;
    // Called before loading: shared CPU data is copied so that the load writes only this texture.
    virtual void MakeDataUnique() {}
    // Called after a successful load with the mark-non-readable flag.
    virtual void MarkNonReadable() {}
    // The largest side the device takes (decoding refuses larger images).
    virtual uint32_t GetMaxImageSide() const { return 8192; }
    // Whether the device samples the texture format.
    virtual bool SupportsTextureFormat(int32_t format) const { return false; }
};

// An ImageLoadTarget over an owned Image (no mip chain is kept: level 0 only).
class ImageLoadTargetImage : public ImageLoadTarget
{
public:
    int32_t GetDataWidth() const override { return m_Image.IsValid() ? m_Image.GetWidth() : 0; }
    int32_t GetDataHeight() const override { return m_Image.IsValid() ? m_Image.GetHeight() : 0; }
    int32_t GetDataFormat() const override { return m_Image.IsValid() ? m_Image.GetFormat() : 0; }
    bool HasMipMap() const override { return false; }
    bool InitTexture(int32_t width, int32_t height, int32_t format, bool mipChain) override;
    bool GetLevel0(ImageReference& view) override;
    uint32_t GetMaxImageSide() const override { return m_MaxSide; }

    void SetMaxImageSide(uint32_t side) { m_MaxSide = side; }
    const Image& GetImage() const { return m_Image; }

private:
    Image m_Image;
    uint32_t m_MaxSide = 8192;
};

// Loads PNG or JPEG bytes into the target as described above. compressionHint: not 0 when the
// caller's texture is block-compressed (formats 10-12). True when the image was loaded.
bool LoadImage(ImageLoadTarget& texture, const uint8_t* bytes, size_t size, int32_t compressionHint = 0,
               bool markNonReadable = false);

// The built-in 8 x 8 RGB24 error picture, bottom row first (192 bytes).
const uint8_t* GetErrorPicturePixels();
