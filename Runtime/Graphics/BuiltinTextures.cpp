/*
 * Makes the engine's small built-in textures in code, keeps their ids in one static table and
 * binds them to the device's built-in texture slots. InitializeBuiltinTextures creates each
 * texture, fills its pixels from a generator or a byte buffer, applies it and records it, then
 * derives the defaults per dimension and calls BindBuiltinTextures. The getters and name lookups
 * only read that table, so they give null or 0 until it is filled. CleanupBuiltinTextures unbinds
 * the slots, destroys the objects and empties the table, after which initialization can run again.
 */
#include "Runtime/Graphics/BuiltinTextures.h"
#include <cmath>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
constexpr uint32_t kHideFlagsMadeTexture = 125;
constexpr uint32_t kHideFlagsOther = 61;
constexpr int32_t kFormatR16 = 9;
constexpr int32_t kDimensionCount = 7;

// Indexes both kNames and s_State.textures, so a new entry needs its name at the same position in
// kNames. kBuiltinCount also serves as the "no texture" mark in the table of defaults per
// dimension.
enum BuiltinIndex : int32_t
{
    kNormalMap,
    kWhite,
    kBlack,
    kRandomRotation,
    kRed,
    kGrey,
    kGrayscaleRamp,
    kHalo,
    kAttenuation,
    kBlackCube,
    kDefault2D,
    kDefault3D,
    kDefault2DArray,
    kDefaultCubeArray,
    kDefaultCube,
    kDitherMask2D,
    kDitherMask3D,
    kNHxRoughness,
    kBuiltinCount,
};

const char* const kNames[kBuiltinCount] = {
    "VexelNormalMap",
    "VexelWhite",
    "VexelBlack",
    "VexelRandomRotation",
    "VexelRed",
    "VexelGrey",
    "VexelGrayscaleRamp",
    "VexelHalo",
    "VexelAttenuation",
    "VexelBlackCube",
    "VexelDefault2D",
    "VexelDefault3D",
    "VexelDefault2DArray",
    "VexelDefaultCubeArray",
    "VexelDefaultCube",
    "VexelDitherMask2D",
    "VexelDitherMask3D",
    "VexelNHxRoughness",
};

// One built-in texture: the instance id of its object when it is one (resolved on use: the world's
// teardown deletes every object, these included, before the graphics assets stop), its device id
// and dimension.
struct Builtin
{
    int32_t instanceID;
    int32_t textureID;
    int32_t dimension;
};

// Constant data until the textures are made: every entry empty, every record (0, 0, 1, 0, -1).
struct BuiltinState
{
    bool initialized = false;
    Builtin textures[kBuiltinCount] = {};
    int32_t defaultIDs[kDimensionCount] = {};
    BuiltinTextureRecord defaultTexEnvs[kDimensionCount];
};
BuiltinState s_State;
// Gives GetDefaultTexEnv something to return by reference when the dimension is out of range.
const BuiltinTextureRecord kEmptyRecord;

// The random-rotation generator's own xorshift-128 state, seeded from 0 at program start (each word
// the previous x 1812433253 + 1) and never reset.
struct XorShift128
{
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
    uint32_t Next()
    {
        // The oldest word is mixed with the newest and then drops out as the others move down one
        // place. A state of four zero words would yield zeros forever, which the nonzero seeds
        // rule out.
        uint32_t t = x ^ (x << 11);
        t ^= t >> 8;
        const uint32_t next = t ^ w ^ (w >> 19);
        x = y;
        y = z;
        z = w;
        w = next;
        return next;
    }
};
XorShift128 s_Random;

uint8_t ToUnitByte(float v)
{
    // The clamp keeps the conversion in byte range when rounding pushes a value just past 0 or 1.
    // Adding 0.5 rounds to nearest: 0.5 becomes 128 and 1.0 becomes 255.
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint8_t(clamped * 255.0f + 0.5f);
}

void Fill4(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
}

// ---- Pixel generators

void NormalMapPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t)
{
    // With the usual v * 2 - 1 decoding, 127 is about 0 and 255 is 1, so the vector points along
    // blue. The unused parameters, here and in the generators below, keep the signature that
    // Generate calls.
    Fill4(p, 127, 127, 255, 127);
}
void WhitePixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t)
{
    Fill4(p, 255, 255, 255, 255);
}
void BlackPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t)
{
    Fill4(p, 0, 0, 0, 0);
}
void RedPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t)
{
    Fill4(p, 255, 0, 0, 0);
}
void GreyPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t)
{
    Fill4(p, 127, 127, 127, 127);
}
void Default2DPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t)
{
    Fill4(p, 128, 128, 128, 128);
}
void RampPixel(Texture2D&, uint8_t* p, int32_t x, int32_t, int32_t, int32_t)
{
    // The column number is the grey value itself, so the ramp must be 256 wide: column 255 gives
    // 255, and a column 256 would wrap to 0.
    Fill4(p, uint8_t(x), uint8_t(x), uint8_t(x), uint8_t(x));
}

void RandomRotationPixel(Texture2D&, uint8_t* p, int32_t, int32_t, int32_t, int32_t)
{
    const uint32_t w = s_Random.Next();
    // The low 23 bits are scaled to 0..1 and then to a full turn. The pixel stores the rotation
    // matrix as cos, sin, -sin, cos, each moved from -1..1 to a byte; angle 0 gives 255, 128, 128,
    // 255.
    const float angle = float(w & 0x7FFFFFu) * 1.1920930e-07f * 6.2831855f;
    const float c = std::cos(angle), s = std::sin(angle);
    const uint8_t r = ToUnitByte(c * 0.5f + 0.5f);
    Fill4(p, r, ToUnitByte(s * 0.5f + 0.5f), ToUnitByte(-s * 0.5f + 0.5f), r);
}

void HaloPixel(Texture2D&, uint8_t* p, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t hw = width / 2, hh = height / 2;
    // The half-pixel offset centres the disc between the middle pixels: at width 64, columns 31
    // and 32 give -0.5 / 32 and 0.5 / 32.
    const float dx = (float(x - hw) + 0.5f) / float(hw);
    const float dy = (float(y - hh) + 0.5f) / float(hh);
    const float d = dx * dx + dy * dy;
    // Falls with the squared distance and is held at 0 outside the circle, where the difference
    // would turn negative. In a 64 x 64 texture the four middle pixels round to 255, the corners
    // are 0, and the middle of an edge is still 8. Only one byte is written, as the format has one
    // byte per pixel.
    p[0] = uint8_t(std::lround(255.0f * (1.0f - (d < 1.0f ? d : 1.0f))));
}

void AttenuationPixel8(Texture2D&, uint8_t* p, int32_t x, int32_t, int32_t width, int32_t)
{
    // Dividing by the width, not width - 1, means the last column stops short of distance 1. At
    // width 1024 its value is about 0.0001, which is 0 here but 7 in the 16-bit version.
    p[0] = uint8_t(std::lround(BuiltinAttenuation(float(x) / float(width)) * 255.0f));
}
void AttenuationPixel16(Texture2D&, uint16_t* p, int32_t x, int32_t, int32_t width, int32_t)
{
    p[0] = uint16_t(std::lround(BuiltinAttenuation(float(x) / float(width)) * 65535.0f));
}
void SpecularPixel8(Texture2D&, uint8_t* p, int32_t x, int32_t y, int32_t width, int32_t height)
{
    p[0] = uint8_t(std::lround(BuiltinSpecularLookup(x, y, width, height) * 255.0f));
}
void SpecularPixel16(Texture2D&, uint16_t* p, int32_t x, int32_t y, int32_t width, int32_t height)
{
    p[0] = uint16_t(std::lround(BuiltinSpecularLookup(x, y, width, height) * 65535.0f));
}

// The 4 x 64 mask: pattern k in rows 4k..4k+3.
void DitherPixel(Texture2D&, uint8_t* p, int32_t x, int32_t y, int32_t, int32_t)
{
    // For x = 2, y = 5 this is pattern 1, index 6.
    p[0] = BuiltinDitherByte(y / 4, (y % 4) * 4 + x);
}

// ---- Making the textures

Texture2D* MakeTexture2D(const char* name, int32_t width, int32_t height, int32_t format, int32_t colorSpace,
                         bool mips)
{
    // Returns a texture whose pixels are still to be filled: the caller writes them, adjusts wrap
    // or filter settings and then calls Apply. When InitTexture fails, the half-made object is
    // destroyed here, so callers only have to test for null.
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(kHideFlagsMadeTexture);
    if (!texture->InitTexture(width, height, format, mips ? kTextureCreateMipMaps : 0u))
    {
        DestroyObjectImmediate(texture);
        return nullptr;
    }
    texture->SetStoredColorSpaceNoDirty(colorSpace);
    texture->SetName(name);
    texture->GetSettings().aniso = 0;
    return texture;
}

// Calls the generator once per pixel of level 0, rows from the bottom.
// The store is the texture's own (just made): level 0 of image 0 is its first width x height pixels.
template <class Sample, class Generator>
void Generate(Texture2D& texture, Generator generator, int32_t width, int32_t height)
{
    // A texture without pixel data is left as it is, and the generator is never called.
    const SharedTextureData* data = texture.GetTextureData();
    if (data == nullptr || data->GetData().empty())
        return;
    uint8_t* pixels = const_cast<uint8_t*>(data->GetData().data());
    // The step between pixels comes from the format, not from Sample: a uint8_t generator on
    // RGBA32 still advances 4 bytes, so x = 3, y = 2 at width 4 starts at byte 44. Sample must not
    // be wider than a pixel, or the last write would pass the end of the data.
    const int64_t bytes = GetBytesFromTextureFormat(data->GetFormat());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            generator(texture, reinterpret_cast<Sample*>(pixels + (int64_t(y) * width + x) * bytes), x, y,
                      width, height);
}

void Keep(BuiltinIndex index, Texture* texture, int32_t dimension)
{
    // The device id is copied, so the id getters need no object lookup. An entry that never gets
    // here stays all zero, including its dimension, which keeps FindBuiltinTexture2D from matching
    // it.
    s_State.textures[index] = Builtin{texture != nullptr ? texture->GetInstanceID() : 0,
                                      texture != nullptr ? texture->GetTextureID() : 0, dimension};
}

Texture2D* Make2D(BuiltinIndex index, int32_t width, int32_t height, int32_t format,
                  BuiltinPixelGenerator generator, int32_t colorSpace, bool mips, bool clamp,
                  bool point = false)
{
    // On failure the table entry stays empty and the other textures are still made. Wrap and
    // filter modes change only when asked for; otherwise the values left by Reset stand.
    Texture2D* texture = MakeTexture2D(kNames[index], width, height, format, colorSpace, mips);
    if (texture == nullptr)
        return nullptr;
    Generate<uint8_t>(*texture, generator, width, height);
    if (clamp)
        texture->GetSettings().wrapMode = kTexWrapClamp;
    if (point)
        texture->GetSettings().filterMode = kTexFilterNearest;
    texture->Apply(mips, false);
    Keep(index, texture, 2);
    return texture;
}

Cubemap* MakeCube(BuiltinIndex index, uint8_t value)
{
    Cubemap* cube = static_cast<Cubemap*>(
        Object::Produce(Cubemap::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    cube->Reset();
    cube->SetHideFlags(kHideFlagsOther);
    if (!cube->InitTexture(1, 1, kTexFormatRGBA32, 0))
    {
        DestroyObjectImmediate(cube);
        return nullptr;
    }
    cube->SetStoredColorSpaceNoDirty(1);
    cube->SetName(kNames[index]);
    cube->GetSettings().aniso = 0;
    cube->GetSettings().wrapMode = kTexWrapClamp;
    const SharedTextureData* data = cube->GetTextureData();
    // One byte value fills every channel of every image, alpha included, so the black cube also
    // has alpha 0.
    if (data != nullptr)
        std::memset(const_cast<uint8_t*>(data->GetData().data()), value,
                    size_t(data->GetImageSize()) * size_t(data->GetImageCount()));
    cube->Apply(false, false);
    Keep(index, cube, Cubemap::kTextureDimensionCube);
    return cube;
}

// A volume or a 2D array of one level filled from the given pixels.
template <class T>
void MakePixelBufferTexture(BuiltinIndex index, int32_t dimension, const uint8_t* pixels, int32_t width,
                            int32_t height, int32_t depth, int32_t format, int32_t colorSpace, bool point)
{
    T* texture =
        static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetHideFlags(kHideFlagsOther);
    if (!texture->InitTexture(width, height, depth, format, false) || texture->GetPixels() == nullptr)
    {
        DestroyObjectImmediate(texture);
        return;
    }
    // The buffer must hold width x height x depth whole pixels in the given format. The cast comes
    // first so that the product is computed in size_t.
    std::memcpy(texture->GetPixels(), pixels,
                size_t(width) * height * depth * GetBytesFromTextureFormat(format));
    texture->SetStoredColorSpaceNoDirty(colorSpace);
    texture->SetName(kNames[index]);
    texture->GetSettings().aniso = 0;
    if (point)
        texture->GetSettings().filterMode = kTexFilterNearest;
    texture->Apply(false);
    Keep(index, texture, dimension);
}

void SetRecord(BuiltinTextureRecord& record, int32_t textureID, int32_t dimension)
{
    // Starting from a default record keeps the remaining values at their defaults. With id 0 the
    // dimension is left out as well, so a missing texture yields a plainly empty record.
    record = BuiltinTextureRecord();
    if (textureID == 0)
        return;
    record.values[0] = textureID;
    record.values[1] = dimension;
}

const Builtin& Get(BuiltinIndex index)
{
    // The index must be below kBuiltinCount, as nothing is checked here.
    return s_State.textures[index];
}

// The live object of a built-in texture; null when it has none or it was destroyed.
Texture* ObjectOf(const Builtin& texture)
{
    return static_cast<Texture*>(Object::IDToPointer(texture.instanceID));
}
} // namespace

float BuiltinAttenuation(float d)
{
    // Falls as 1 / (1 + 25d) and, from 0.64 on, is also faded linearly so that it reaches 0 at 1
    // without a step. At d = 0.82 the fade is one half: 1 / 21.5 x 0.5, about 0.023.
    if (d > 1.0f)
        return 0.0f;
    const float a = 1.0f / (1.0f + 25.0f * d);
    return d < 0.64f ? a : a * (1.0f - (d - 0.64f) / 0.36f);
}

float BuiltinSpecularLookup(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Columns run from 0 to exactly 1, so width must be at least 2. Rows stop short of 1: with
    // height 64 the last t is 63 / 63.5.
    const float nh = float(x) / float(width - 1);
    const float t = float(y) / (float(height) - 0.5f);
    // Row 0 gives 0.998 and later rows get smaller, staying above 0.03. Never reaching 1 matters,
    // because log2(1) is 0 and the next line divides by it.
    const float roughness = (1.0f - t) * 0.968f + 0.03f;
    const float k = 10.0f / std::log2(roughness);
    // Squaring removes the negative sign that k takes from the logarithm of a value below 1.
    const float n = 0.25f * k * k;
    float v = std::pow(std::pow(nh, 0.25f), n) * (n + 2.0f) / 6.2831855f / 445.72195f;
    // Row 0 of the last column comes out far above 1 before this clamp; the pixel generators need
    // 0..1 to fit their integer formats.
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    // Stored in sRGB.
    if (v <= 0.0031308f)
        v *= 12.92f;
    else if (v < 1.0f)
        v = 1.055f * std::pow(v, 0.41666669f) - 0.055f;
    // Dims the brightest column in the first rows, after the sRGB step. At height 64 it touches
    // rows 0 to 3, with factors of about 0, 0.31, 0.63 and 0.94.
    if (x == width - 1 && t <= 0.05f)
        v *= t / 0.05f;
    return v;
}

uint8_t BuiltinDitherByte(int32_t pattern, int32_t index)
{
    static const uint8_t kThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    if (pattern < 0 || pattern > 15 || index < 0 || index > 15)
        return 0;
    // Patterns 8 to 15 are the inverses of 7 to 0, so one threshold table serves both halves.
    // Index 0 with threshold 0 is set in pattern 1 (0 < 1) and therefore clear in pattern 14.
    // Pattern 0 is all 0 and pattern 15 all 255.
    const bool inverse = pattern > 7;
    const int32_t k = inverse ? 15 - pattern : pattern;
    const bool set = kThresholds[index] < k;
    return (set != inverse) ? 255 : 0;
}

// The result is not entered in the table, so CleanupBuiltinTextures and the lookups by name don't
// reach it; its lifetime is up to the caller.
Texture2D* CreateBuiltinTexture2D(const char* name, int32_t width, int32_t height, int32_t format,
                                  BuiltinPixelGenerator generator, int32_t colorSpace, bool mips)
{
    Texture2D* texture = MakeTexture2D(name, width, height, format, colorSpace, mips);
    if (texture == nullptr)
        return nullptr;
    Generate<uint8_t>(*texture, generator, width, height);
    texture->Apply(mips, false);
    return texture;
}

Texture2D* CreateBuiltinTexture2D16(const char* name, int32_t width, int32_t height, int32_t format,
                                    BuiltinPixelGenerator16 generator, int32_t colorSpace, bool mips)
{
    Texture2D* texture = MakeTexture2D(name, width, height, format, colorSpace, mips);
    if (texture == nullptr)
        return nullptr;
    // Each call writes two bytes, so the format needs at least two bytes per pixel.
    Generate<uint16_t>(*texture, generator, width, height);
    texture->Apply(mips, false);
    return texture;
}

void InitializeBuiltinTextures()
{
    GfxDevice* device = GetGfxDevice();
    // Without a device nothing is marked, so a later call can still do the work. Once marked, a
    // texture that failed is not tried again until CleanupBuiltinTextures has run.
    if (s_State.initialized || device == nullptr)
        return;
    s_State.initialized = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool sixteenBit = caps.supportsTextureFormat[kFormatR16];
    // The two lookup tables use 16 bits where supported and one byte otherwise. The generator
    // chosen further down has to follow the same flag, since its sample size must fit this format.
    const int32_t lookupFormat = sixteenBit ? kFormatR16 : kTexFormatAlpha8;

    Make2D(kNormalMap, 4, 4, kTexFormatRGBA32, &NormalMapPixel, 0, false, false);
    Make2D(kWhite, 4, 4, kTexFormatRGBA32, &WhitePixel, 1, false, false);
    Make2D(kBlack, 4, 4, kTexFormatRGBA32, &BlackPixel, 1, false, false);
    Make2D(kRandomRotation, 16, 16, kTexFormatRGBA32, &RandomRotationPixel, 0, false, false);
    Make2D(kRed, 4, 4, kTexFormatRGBA32, &RedPixel, 1, true, false);
    Make2D(kGrey, 4, 4, kTexFormatRGBA32, &GreyPixel, 1, false, false);
    Make2D(kGrayscaleRamp, 256, 2, kTexFormatRGBA32, &RampPixel, 0, false, true);
    Make2D(kHalo, 64, 64, kTexFormatAlpha8, &HaloPixel, 0, false, true);
    {
        // Built step by step because Make2D accepts only 8-bit generators. The steps keep its
        // order: fill, settings, Apply, Keep.
        Texture2D* attenuation = MakeTexture2D(kNames[kAttenuation], 1024, 1, lookupFormat, 0, false);
        if (attenuation != nullptr)
        {
            if (sixteenBit)
                Generate<uint16_t>(*attenuation, &AttenuationPixel16, 1024, 1);
            else
                Generate<uint8_t>(*attenuation, &AttenuationPixel8, 1024, 1);
            attenuation->GetSettings().wrapMode = kTexWrapClamp;
            attenuation->Apply(false, false);
            Keep(kAttenuation, attenuation, 2);
        }
    }
    MakeCube(kBlackCube, 0);
    Make2D(kDefault2D, 16, 16, kTexFormatRGBA32, &Default2DPixel, 1, false, false);
    static const uint8_t kGreyPixel[4] = {128, 128, 128, 128};
    // Where the device lacks a texture kind, its entry stays empty, and the default for that
    // dimension becomes id 0.
    if (caps.has3DTextures)
        MakePixelBufferTexture<Texture3D>(kDefault3D, 3, kGreyPixel, 1, 1, 1, kTexFormatRGBA32, 1, false);
    if (caps.has2DArrayTextures)
        MakePixelBufferTexture<Texture2DArray>(kDefault2DArray, 5, kGreyPixel, 1, 1, 1, kTexFormatRGBA32, 1,
                                               false);
    if (caps.hasCubeArrayTextures)
    {
        CubemapArray* array = static_cast<CubemapArray*>(
            Object::Produce(CubemapArray::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        array->Reset();
        array->SetHideFlags(kHideFlagsOther);
        if (array->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
        {
            array->SetStoredColorSpaceNoDirty(1);
            array->SetName(kNames[kDefaultCubeArray]);
            array->GetSettings().aniso = 0;
            std::memset(array->GetPixels(), 128, array->GetDataSize());
            array->Apply(false);
            Keep(kDefaultCubeArray, array, CubemapArray::kTextureDimensionCubeArray);
        }
        else
            DestroyObjectImmediate(array);
    }
    MakeCube(kDefaultCube, 128);
    Make2D(kDitherMask2D, 4, 64, kTexFormatAlpha8, &DitherPixel, 0, false, false, true);
    if (caps.has3DTextures)
    {
        uint8_t masks[256];
        // Byte i has the same value as byte i of the 2D mask, with each pattern now a depth slice:
        // byte 22 is pattern 1, index 6, which the 2D mask holds at x = 2, y = 5.
        for (int32_t i = 0; i < 256; ++i)
            masks[i] = BuiltinDitherByte(i / 16, i % 16);
        MakePixelBufferTexture<Texture3D>(kDitherMask3D, 3, masks, 4, 4, 16, kTexFormatAlpha8, 0, true);
    }
    {
        Texture2D* specular = MakeTexture2D(kNames[kNHxRoughness], 256, 64, lookupFormat, 0, false);
        if (specular != nullptr)
        {
            if (sixteenBit)
                Generate<uint16_t>(*specular, &SpecularPixel16, 256, 64);
            else
                Generate<uint8_t>(*specular, &SpecularPixel8, 256, 64);
            specular->GetSettings().wrapMode = kTexWrapClamp;
            specular->Apply(false, false);
            Keep(kNHxRoughness, specular, 2);
        }
    }

    // Defaults per dimension.
    const BuiltinIndex byDimension[kDimensionCount] = {
        kBuiltinCount, kDefault2D, kDefault2D, kDefault3D, kDefaultCube, kDefault2DArray, kDefaultCubeArray};
    for (int32_t dimension = 0; dimension < kDimensionCount; ++dimension)
    {
        // Dimension 0 has no texture; its mark is one past the end of the table and must not be
        // passed to Get.
        const int32_t id =
            byDimension[dimension] != kBuiltinCount ? Get(byDimension[dimension]).textureID : 0;
        s_State.defaultIDs[dimension] = id;
        // The record carries the requested dimension, not the texture's own: dimension 1 gets the
        // 2D texture's id with dimension 1.
        SetRecord(s_State.defaultTexEnvs[dimension], id, dimension);
    }
    // Installed after the defaults are filled in, because the function answers from that table.
    GetEngineServices().defaultTextureID = &GetDefaultTextureID;
    BindBuiltinTextures(*device);
}

void BindBuiltinTextures(GfxDevice& device)
{
    // Property index -> texture (the "_DitherMaskLOD" 3D mask is absent without 3D textures).
    static const BuiltinIndex kBindings[20] = {
        kWhite,         kBlack,     kRed,       kGrey,         kGrey,         kGrayscaleRamp,
        kGrayscaleRamp, kNormalMap, kBlackCube, kBlack,        kBlack,        kBlack,
        kBlack,         kBlack,     kBlack,     kDitherMask3D, kDitherMask2D, kRandomRotation,
        kNHxRoughness,  kBlackCube,
    };
    // Ids are copied into the block, so another device's block needs its own call. The position in
    // kBindings is the slot number, and one texture may fill several slots, as kBlack does for 9
    // to 14. The cleanup loop clears the same 20 slots.
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int32_t index = 0; index < 20; ++index)
    {
        const Builtin& texture = Get(kBindings[index]);
        SetRecord(values.textures[index], texture.textureID, texture.dimension);
    }
}

void CleanupBuiltinTextures()
{
    if (!s_State.initialized)
        return;
    GfxDevice* device = GetGfxDevice();
    // The slots are emptied before the textures go, so the block never names a destroyed texture.
    // Without a device the objects are still destroyed.
    if (device != nullptr)
    {
        BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
        for (int32_t index = 0; index < 20; ++index)
            values.textures[index] = BuiltinTextureRecord();
    }
    for (Builtin& texture : s_State.textures)
    {
        // Objects already deleted elsewhere resolve to null and are skipped, but their entries are
        // cleared all the same.
        if (Texture* object = ObjectOf(texture))
        {
            // Their hide flags forbid destruction by anyone else.
            object->SetHideFlags(0);
            DestroyObjectImmediate(object);
        }
        texture = Builtin{};
    }
    // Only this module's own function is removed; one installed later by other code stays.
    if (GetEngineServices().defaultTextureID == &GetDefaultTextureID)
        GetEngineServices().defaultTextureID = nullptr;
    // Clears the flag and the defaults, so initialization can run again. The random generator is
    // separate and continues its sequence, so the next rotation texture gets different pixels.
    s_State = BuiltinState();
}

bool AreBuiltinTexturesInitialized()
{
    // Says that initialization ran, not that every texture exists; single entries can still be
    // empty.
    return s_State.initialized;
}

Texture2D* GetWhiteTexture()
{
    // The object is looked up on each call, so the result turns null once the texture has been
    // destroyed, even while its table entry remains.
    return static_cast<Texture2D*>(ObjectOf(Get(kWhite)));
}
Texture2D* GetBlackTexture()
{
    return static_cast<Texture2D*>(ObjectOf(Get(kBlack)));
}
int32_t GetBlackTextureID()
{
    // Reads the recorded id without looking for the object, so it keeps its value until cleanup
    // clears the entry.
    return Get(kBlack).textureID;
}
Texture2D* GetAttenuationTexture()
{
    return static_cast<Texture2D*>(ObjectOf(Get(kAttenuation)));
}
Texture2D* GetHaloTexture()
{
    return static_cast<Texture2D*>(ObjectOf(Get(kHalo)));
}
Cubemap* GetBlackCubeTexture()
{
    return static_cast<Cubemap*>(ObjectOf(Get(kBlackCube)));
}
int32_t GetBlackCubeTextureID()
{
    return Get(kBlackCube).textureID;
}

int32_t GetDefaultTextureID(int32_t dimension)
{
    // Gives 0 for dimension 0, for values outside 0 to 6 and before initialization.
    return dimension >= 0 && dimension < kDimensionCount ? s_State.defaultIDs[dimension] : 0;
}

const BuiltinTextureRecord& GetDefaultTexEnv(int32_t dimension)
{
    // The reference points at static storage and stays valid, but the record behind it changes
    // when initialization or cleanup runs.
    return dimension >= 0 && dimension < kDimensionCount ? s_State.defaultTexEnvs[dimension] : kEmptyRecord;
}

Texture2D* FindBuiltinTexture2D(const char* name)
{
    // The dimension test makes the cast correct: a cube or volume name gives null here, though
    // FindBuiltinTextureID still finds its id.
    for (int32_t i = 0; i < kBuiltinCount; ++i)
        if (std::strcmp(kNames[i], name) == 0 && s_State.textures[i].dimension == 2)
            return static_cast<Texture2D*>(ObjectOf(s_State.textures[i]));
    return nullptr;
}

int32_t FindBuiltinTextureID(const char* name)
{
    // A known name whose texture was not made gives 0, the same as an unknown name.
    for (int32_t i = 0; i < kBuiltinCount; ++i)
        if (std::strcmp(kNames[i], name) == 0)
            return s_State.textures[i].textureID;
    return 0;
}
