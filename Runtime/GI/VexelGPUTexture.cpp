/*
 * Ends the kit-facing texture and its updater: each deletes itself through the kit allocator, the
 * texture after releasing its updater.
 */
#include "Runtime/GI/VexelGPUTexture.h"
#include "Platform/GIKit/KitAllocator.h"

VexelGPUTextureUpdater::VexelGPUTextureUpdater(int32_t type, int32_t rowPitch, int32_t width, int32_t height,
                                               uint8_t* pixels, int32_t colorSpace, int32_t format,
                                               int32_t outputIndex, std::mutex* pixelLock)
    : m_Type(type), m_RowPitch(rowPitch), m_Width(width), m_Height(height), m_Pixels(pixels),
      m_ColorSpace(colorSpace), m_Format(format), m_OutputIndex(outputIndex), m_PixelLock(pixelLock)
{
}

void VexelGPUTextureUpdater::Release()
{
    gikit::Delete(this, "VexelGPUTextureUpdater this");
}

void VexelGPUTexture::Release()
{
    // The updater goes first, while the pointer to it can still be read.
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    // No member may be touched after this.
    gikit::Delete(this, "VexelGPUTexture this");
}
