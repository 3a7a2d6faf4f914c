#pragma once
// The kit-facing output texture of one system: VexelGPUTextureUpdater names where the solver
// writes (the first byte of the system's rectangle in its atlas texture's CPU image, the atlas row
// pitch, the system's output size) and VexelGPUTexture owns one updater. Both live in kit memory
// (tags "VexelGPUTexture" and "VexelGPUTextureUpdater"); the kit releases them with its solution
// space. A null pixel pointer (no atlas entry for the system) means the solver writes nothing.
// With a pixel lock (its atlas record's), the solver holds it from BeginUpdate to EndUpdate.
#include <cstdint>
#include <mutex>
#include "Platform/GIKit/GpuTexture.h"

class VexelGPUTextureUpdater : public gikit::IGpuTextureUpdater
{
public:
    VexelGPUTextureUpdater(int32_t type, int32_t rowPitch, int32_t width, int32_t height, uint8_t* pixels,
                           int32_t colorSpace, int32_t format, int32_t outputIndex,
                           std::mutex* pixelLock = nullptr);
    void Release() override;
    uint8_t* GetPixelPointer() override { return m_Pixels; }
    int32_t GetRowPitch() override { return m_RowPitch; }
    int32_t GetFirstLevel() override { return 0; }
    int32_t GetLevelCount() override { return 1; }
    void BeginUpdate() override
    {
        if (m_PixelLock != nullptr)
            m_PixelLock->lock();
    }
    void EndUpdate() override
    {
        if (m_PixelLock != nullptr)
            m_PixelLock->unlock();
    }
    void BeginCommit() override {}
    void EndCommit() override {}
    bool IsType(int32_t type) override { return type == m_Type; }
    int32_t GetWidth() override { return m_Width; }
    int32_t GetHeight() override { return m_Height; }
    int32_t GetColorSpace() const { return m_ColorSpace; }
    int32_t GetFormat() const { return m_Format; }
    int32_t GetOutputIndex() const { return m_OutputIndex; }

private:
    int32_t m_Type;
    int32_t m_RowPitch;
    int32_t m_Width;
    int32_t m_Height;
    uint8_t* m_Pixels;
    int32_t m_ColorSpace;
    int32_t m_Format;
    int32_t m_OutputIndex;
    std::mutex* m_PixelLock;
};

class VexelGPUTexture : public gikit::IGpuTexture
{
public:
    // Takes the updater.
    explicit VexelGPUTexture(VexelGPUTextureUpdater* updater) : m_Updater(updater) {}
    void Release() override;
    gikit::IGpuTextureUpdater* GetTextureUpdater() override { return m_Updater; }

private:
    VexelGPUTextureUpdater* m_Updater;
};
