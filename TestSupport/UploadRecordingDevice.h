#pragma once
// The recording device that also keeps the bytes, sizes and flags of every 2D and cube upload, for
// tests that check what a texture sent to the device (a cube upload keeps its six faces).
#include <cstdint>
#include <vector>
#include "TestSupport/RecordingGfxDevice.h"

class UploadRecordingDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        int32_t textureID, width, height, format, mipCount;
        uint32_t flags;
        std::vector<uint8_t> bytes;
    };
    explicit UploadRecordingDevice(int32_t renderer = kGfxRendererOpenGLES3x) : RecordingGfxDevice(renderer) {}
    void UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data, uint32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, usageMode, colorSpace);
        uploads.push_back({textureID, width, height, format, mipCount, uploadFlags,
                           std::vector<uint8_t>(data, data + dataSize)});
    }
    void UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize, int32_t size,
                           int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace) override
    {
        RecordingGfxDevice::UploadTextureCube(textureID, data, faceDataSize, size, format, mipCount,
                                              uploadFlags, colorSpace);
        uploads.push_back({textureID, size, size, format, mipCount, uploadFlags,
                           std::vector<uint8_t>(data, data + size_t(faceDataSize) * 6)});
    }
    // The first and the last upload to the id, or null.
    using RecordingGfxDevice::Find;
    const Upload* Find(int32_t textureID) const
    {
        for (const Upload& upload : uploads)
            if (upload.textureID == textureID)
                return &upload;
        return nullptr;
    }
    const Upload* Last(int32_t textureID) const
    {
        for (auto it = uploads.rbegin(); it != uploads.rend(); ++it)
            if (it->textureID == textureID)
                return &*it;
        return nullptr;
    }
    std::vector<Upload> uploads;
};
