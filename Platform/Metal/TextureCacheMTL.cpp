/*
 * Provides a CoreVideo-style texture cache on top of the Metal layer. A pixel buffer wraps a BGRA
 * texture whose level 0 memory serves as its CPU address, and a cache texture is a holder that
 * shares that same texture. Nothing is copied between them, so bytes written through BaseAddress
 * are what the texture reads. Creation needs the platform's device, and a refused request comes
 * back as null.
 */
#include "Platform/Metal/TextureCacheMTL.h"
#include <atomic>
#include "Platform/Metal/PlatformMetal.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Consulted only when a pixel buffer is made, so lowering it does not affect buffers that already
// exist.
std::atomic<uint32_t> g_MaxTextureSize{8192};
} // namespace

bool SetMetalMaxTextureSize(uint32_t size)
{
    SK_REFUSE_IF(size == 0, false, "SetMetalMaxTextureSize: the size must be positive");
    g_MaxTextureSize = size;
    return true;
}

uint32_t GetMetalMaxTextureSize()
{
    return g_MaxTextureSize;
}

PixelBufferMTL::PixelBufferMTL(uint32_t width, uint32_t height, uint32_t pixelFormatType,
                               mtl::TexturePtr storage)
    : m_Width(width), m_Height(height), m_Format(pixelFormatType), m_Storage(std::move(storage))
{
}

uint8_t* PixelBufferMTL::BaseAddress()
{
    // Rows are tightly packed: in a 5 x 3 buffer, pixel (x, y) starts at byte (y * 5 + x) * 4. The
    // pointer owns nothing and is good only while the texture lives.
    return m_Storage->Storage(0, 0).data();
}

const uint8_t* PixelBufferMTL::BaseAddress() const
{
    return m_Storage->Storage(0, 0).data();
}

TextureCacheRef CreateTextureCache()
{
    int32_t status = 0;
    mtl::DevicePtr device = GetMetalDevice();
    if (GetMetalPlatformRenderingAPI() != kPlatformAPIMetal || device == nullptr)
        status = kTextureCacheStatusUnsupported;
    // The same text on both APIs.
    SK_REFUSE_IF(status != 0, nullptr, "Error at CVOpenGLESTextureCacheCreate: %d", status);
    return std::make_shared<TextureCacheMTL>(device);
}

void FlushTextureCache(const TextureCacheRef& cache)
{
    if (cache != nullptr)
        ++cache->flushes;
}

CacheTextureRef TextureFromCVImage(const TextureCacheRef& cache, const PixelBufferRef& image, uint32_t width,
                                   uint32_t height)
{
    int32_t status = 0;
    // The nulls are ruled out first because the next test dereferences image.
    if (cache == nullptr || image == nullptr)
        status = kTextureCacheStatusUnsupported;
    else if (image->PixelFormatType() != kPixelFormatType32BGRA || image->Width() != width ||
             image->Height() != height)
        status = kTextureCacheStatusInvalidPixelFormat;
    SK_REFUSE_IF(status != 0, nullptr, "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", status);
    ++cache->texturesMade;
    auto texture = std::make_shared<CacheTextureMTL>();
    texture->texture = image->Storage();
    texture->image = image;
    return texture;
}

mtl::TexturePtr GetMetalTextureFromCVTextureCache(const CacheTextureRef& texture)
{
    // The API is tested before the argument, so even a null texture trips the assertion when Metal
    // is not requested.
    if (GetMetalPlatformRenderingAPI() != kPlatformAPIMetal)
    {
        SK_ASSERT_MSG(false, "VexelSelectedRenderingAPI() == apiMetal");
        return nullptr;
    }
    return texture != nullptr ? texture->texture : nullptr;
}

uintptr_t TextureFromCVTextureCache(const CacheTextureRef& texture)
{
    if (texture == nullptr || texture->texture == nullptr)
        return 0;
    // The handle is a plain address and keeps nothing alive; the caller must hold on to the cache
    // texture while using it.
    return reinterpret_cast<uintptr_t>(texture->texture.get());
}

PixelBufferRef CreateCVPixelBuffer(uint32_t width, uint32_t height)
{
    mtl::DevicePtr device = GetMetalDevice();
    SK_REFUSE_IF(device == nullptr, nullptr, "CreateCVPixelBuffer: no Metal device");
    // Read once, so the check and its message agree even if another thread changes the limit. With
    // the default, 8192 passes and 8193 is refused.
    const uint32_t maxSide = GetMetalMaxTextureSize();
    SK_REFUSE_IF(width == 0 || height == 0 || width > maxSide || height > maxSide, nullptr,
                 "CreateCVPixelBuffer: %u x %u is outside 1..%u on a side", width, height, maxSide);
    mtl::TextureDescriptor desc;
    desc.textureType = mtl::TextureType2D;
    desc.pixelFormat = mtl::PixelFormatBGRA8Unorm;
    desc.width = width;
    desc.height = height;
    desc.usage = 1 | 4;
    mtl::TexturePtr storage = device->newTextureWithDescriptor(desc);
    SK_REFUSE_IF(storage == nullptr, nullptr, "CreateCVPixelBuffer: the device made no texture");
    return std::make_shared<PixelBufferMTL>(width, height, kPixelFormatType32BGRA, storage);
}

CacheTextureRef CreateCVTextureWithPixelBuffer(const TextureCacheRef& cache, uint32_t width, uint32_t height,
                                               PixelBufferRef& outPixelBuffer)
{
    // The caller's old buffer is replaced even on failure. With a null cache the new buffer is
    // still handed out although the returned texture is null.
    outPixelBuffer = CreateCVPixelBuffer(width, height);
    return TextureFromCVImage(cache, outPixelBuffer, width, height);
}
