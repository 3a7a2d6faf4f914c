/*
 * Replaces, fills and frees the raw pixel block of a texture, and blits the first layer of such a
 * block into an image.
 */
#include "Runtime/Graphics/TexturePixelBuffer.h"
#include <cstring>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"

bool TexturePixelBuffer::Allocate(size_t bytes, uint8_t fill)
{
    // Zero bytes still allocate one, so success always leaves a non-null block: IsEmpty is then
    // false although GetSize is 0.
    void* block =
        AllocateWithLabel(bytes != 0 ? bytes : 1, 32, kMemTexture, kAllocateMayFail, __FILE__, __LINE__);
    if (block == nullptr)
        return false;
    std::memset(block, fill, bytes);
    Free();
    m_Data = static_cast<uint8_t*>(block);
    m_Size = bytes;
    return true;
}

void TexturePixelBuffer::Free()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
    m_Size = 0;
}

bool BlitFirstTextureLayer(const uint8_t* pixels, int32_t width, int32_t height, int32_t format,
                           ImageReference& destination, int32_t blitMode)
{
    if (pixels == nullptr)
        return false;
    // The cast only satisfies the constructor; the pixels serve as the blit source.
    const ImageReference source(width, height, GetRowBytesFromWidthAndFormat(width, format), format,
                                const_cast<uint8_t*>(pixels));
    ImageReference::BlitImage(source, destination, blitMode);
    return true;
}
