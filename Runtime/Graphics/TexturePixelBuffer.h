#pragma once
// TexturePixelBuffer: the raw CPU pixel block of array and volume textures: 32-byte aligned, under
// the texture pixel label, owned by the texture. A new block replaces the old one only once it
// could be allocated.
#include <cstddef>
#include <cstdint>

class ImageReference;

class TexturePixelBuffer
{
public:
    TexturePixelBuffer() = default;
    ~TexturePixelBuffer() { Free(); }
    TexturePixelBuffer(const TexturePixelBuffer&) = delete;
    TexturePixelBuffer& operator=(const TexturePixelBuffer&) = delete;

    // A new block of `bytes` bytes filled with `fill`; the old one is freed only when it succeeds.
    bool Allocate(size_t bytes, uint8_t fill);
    void Free();

    uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    bool IsEmpty() const { return m_Data == nullptr; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
};

// Blits level 0 of the first slice or layer (width x height pixels of the format, rows tightly
// packed) into the destination; false without pixels.
bool BlitFirstTextureLayer(const uint8_t* pixels, int32_t width, int32_t height, int32_t format,
                           ImageReference& destination, int32_t blitMode);
