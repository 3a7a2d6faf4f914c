#pragma once
// The recording device that also keeps the bytes and sizes of every 2D upload, for tests that
// check what a texture sent to the device.
#include <cstdint>
#include <vector>
#include "TestSupport/RecordingGfxDevice.h"

class UploadRecordingDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        int32_t textureID, width, height, format, mipCount;
        std::vector<uint8_t> bytes;
    };
    UploadRecordingDevice() : RecordingGfxDevice(kGfxRendererOpenGLES3x) {}
    void UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data, uint32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, usageMode, colorSpace);
        uploads.push_back(
            {textureID, width, height, format, mipCount, std::vector<uint8_t>(data, data + dataSize)});
    }
    // The last upload to the id, or null.
    const Upload* Last(int32_t textureID) const
    {
        for (auto it = uploads.rbegin(); it != uploads.rend(); ++it)
            if (it->textureID == textureID)
                return &*it;
        return nullptr;
    }
    std::vector<Upload> uploads;
};
