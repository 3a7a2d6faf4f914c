#pragma once
// The video texture cache: pixel buffers of BGRA rows that the cache turns into layer textures
// without copying. A pixel buffer's storage is a texture of the recording Metal layer (one level,
// BGRA 8-bit, rows of width x 4 bytes), so a cache texture made from it is that very texture: the
// bytes written into the buffer are the bytes the renderer samples.
//
// Texture caches exist only with the Metal layer chosen (GetMetalPlatformRenderingAPI() == 4);
// on OpenGL ES the platform has no cache and CreateTextureCache reports the failure status.
//
// Values are shared references (holding one keeps the object alive, as retaining does); a null
// reference is "none".
//
// Thread rules: the thread that renders (the main thread), one caller at a time per cache.
#include <cstdint>
#include <memory>
#include <vector>
#include "Platform/Metal/MetalLayer.h"

// The four-character code of 32-bit BGRA pixels.
constexpr uint32_t kPixelFormatType32BGRA = 0x42475241;
// The status a cache call answers when the platform has no texture cache.
constexpr int32_t kTextureCacheStatusUnsupported = -6661;
// The status of a pixel buffer whose format the cache cannot map.
constexpr int32_t kTextureCacheStatusInvalidPixelFormat = -6680;

// A pixel buffer: width x height BGRA pixels in the storage texture.
class PixelBufferMTL
{
public:
    PixelBufferMTL(uint32_t width, uint32_t height, uint32_t pixelFormatType, mtl::TexturePtr storage);
    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t BytesPerRow() const { return m_Width * 4; }
    uint32_t PixelFormatType() const { return m_Format; }
    // The rows, top row first (BytesPerRow() each).
    uint8_t* BaseAddress();
    const uint8_t* BaseAddress() const;
    const mtl::TexturePtr& Storage() const { return m_Storage; }

private:
    uint32_t m_Width, m_Height, m_Format;
    mtl::TexturePtr m_Storage;
};
using PixelBufferRef = std::shared_ptr<PixelBufferMTL>;

// A texture the cache made from a pixel buffer; it keeps the buffer alive.
struct CacheTextureMTL
{
    mtl::TexturePtr texture;
    PixelBufferRef image;
};
using CacheTextureRef = std::shared_ptr<CacheTextureMTL>;

class TextureCacheMTL
{
public:
    explicit TextureCacheMTL(mtl::DevicePtr device) : m_Device(std::move(device)) {}
    const mtl::DevicePtr& Device() const { return m_Device; }
    // Textures made and flushes (tests).
    uint32_t texturesMade = 0;
    uint32_t flushes = 0;

private:
    mtl::DevicePtr m_Device;
};
using TextureCacheRef = std::shared_ptr<TextureCacheMTL>;

// A cache on the process's Metal device; null (with "Error at CVOpenGLESTextureCacheCreate: %d")
// when the platform has no cache or no device exists.
TextureCacheRef CreateTextureCache();
void FlushTextureCache(const TextureCacheRef& cache);
// A layer texture over the image's storage (pixel format 80); null with "Error at
// CVOpenGLESTextureCacheCreateTextureFromImage: %d" when the image is missing, is not BGRA, or
// its size differs from width x height.
CacheTextureRef TextureFromCVImage(const TextureCacheRef& cache, const PixelBufferRef& image, uint32_t width,
                                   uint32_t height);
// The Metal texture of a cache texture (null for none). On OpenGL ES this is a programming error
// ("VexelSelectedRenderingAPI() == apiMetal").
mtl::TexturePtr GetMetalTextureFromCVTextureCache(const CacheTextureRef& texture);
// The native texture handle the engine registers: the Metal texture's address (0 for none).
uintptr_t TextureFromCVTextureCache(const CacheTextureRef& texture);
// A BGRA pixel buffer of the size on the process's Metal device; null for a zero size, a size
// above the device's largest texture side, or without a device.
PixelBufferRef CreateCVPixelBuffer(uint32_t width, uint32_t height);
// CreateCVPixelBuffer into the out argument, then TextureFromCVImage on it.
CacheTextureRef CreateCVTextureWithPixelBuffer(const TextureCacheRef& cache, uint32_t width, uint32_t height,
                                               PixelBufferRef& outPixelBuffer);

// The largest texture side the device accepts (the platform's answer, 8192 by default; tests set
// smaller devices). Values of 0 are refused.
bool SetMetalMaxTextureSize(uint32_t size);
uint32_t GetMetalMaxTextureSize();
