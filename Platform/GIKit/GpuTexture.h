#pragma once
// Where the kit writes a system's output: a GPU texture that the user implements, with an updater
// that names the first byte, the row pitch and the size of the system's rectangle in a CPU image
// the user uploads. The kit writes RGBM texels (4 bytes r, g, b, m; value = rgb / 255 x m / 255 x
// kRGBMRange) into updaters whose type is kTextureTypeRGBM; an updater with a null pixel pointer
// is never written through.
#include <cstdint>

namespace gikit
{
constexpr int32_t kTextureTypeRGBM = 3;
constexpr int32_t kTextureFormatRGBM8 = 5;
constexpr float kRGBMRange = 5.0f;

class IGpuTextureUpdater
{
public:
    // Frees the updater (the implementer's allocation).
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() = default;
    virtual uint8_t* GetPixelPointer() = 0;
    virtual int32_t GetRowPitch() = 0;
    // The first mip level and the level count the kit writes.
    virtual int32_t GetFirstLevel() = 0;
    virtual int32_t GetLevelCount() = 0;
    // Around each write of the rectangle and around the commit of a finished output.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void BeginCommit() = 0;
    virtual void EndCommit() = 0;
    virtual bool IsType(int32_t type) = 0;
    // The rectangle's size in texels.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
};

class IGpuTexture
{
public:
    // Releases the updater and frees the texture.
    virtual void Release() = 0;
    virtual ~IGpuTexture() = default;
    virtual IGpuTextureUpdater* GetTextureUpdater() = 0;
};

// One RGBM texel of a linear colour (components clamped to 0..kRGBMRange) and its value.
void EncodeRGBM(const float rgb[3], uint8_t texel[4]);
void DecodeRGBM(const uint8_t texel[4], float rgb[3]);
} // namespace gikit
