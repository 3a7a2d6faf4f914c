#pragma once
// What the text rendering tests share: an engine started to the object model (FreeType up, the
// module published) with a render device that keeps a CPU copy of each font texture from its
// sub-rectangle uploads, and fonts made over DejaVu's files.
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/TextRendering/Font.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/UploadRecordingDevice.h"

namespace TextTest
{
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline std::vector<char> ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Keeps each texture's texels as its sub-rectangle uploads write them (one byte per texel); an
// upload at (0, 0) larger than the copy starts a new copy of that size.
class GlyphDevice : public UploadRecordingDevice
{
public:
    struct Copy
    {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> texels;
        uint8_t At(int32_t x, int32_t y) const { return texels[size_t(y) * size_t(width) + size_t(x)]; }
    };
    void UploadTextureSubData2D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t mipLevel,
                                int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                int32_t colorSpace) override
    {
        ++subUploads;
        Copy& copy = copies[textureID];
        if (x == 0 && y == 0 &&
            (width > copy.width || height > copy.height || (width == copy.width && height == copy.height)))
        {
            copy.width = width;
            copy.height = height;
            copy.texels.assign(size_t(width) * size_t(height), 0);
        }
        for (int32_t row = 0; row < height && y + row < copy.height; ++row)
            for (int32_t column = 0; column < width && x + column < copy.width; ++column)
                copy.texels[size_t(y + row) * size_t(copy.width) + size_t(x + column)] =
                    data[size_t(row) * size_t(width) + size_t(column)];
        (void)dataSize;
        (void)mipLevel;
        (void)format;
        (void)colorSpace;
    }
    std::map<int32_t, Copy> copies;
    int32_t subUploads = 0;
};

class TextRenderingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        m_Device = SK_NEW(GlyphDevice, kMemGfxDevice)();
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    }
    void TearDown() override
    {
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Global;
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
    }

    template <class T> static T* Make()
    {
        T* object =
            static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        return object;
    }
    // A dynamic font over a font file (none: no embedded data), with its own texture, awake.
    TextRendering::Font* MakeDynamicFont(const char* path, int32_t size, const char* name = "DejaVu Sans")
    {
        TextRendering::Font* font = Make<TextRendering::Font>();
        font->SetName("Test font");
        font->m_FontSize = size;
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        if (path != nullptr)
            impl.m_FontData = ReadFile(path);
        impl.m_FontNames = {name};
        font->m_Texture = PPtr<Texture>(Make<Texture2D>());
        font->AwakeFromLoad(kAwakeFromLoadDefault);
        return font;
    }
    const GlyphDevice::Copy& TextureOf(TextRendering::Font& font)
    {
        return m_Device->copies[font.GetTexture()->GetTextureID()];
    }

    GlyphDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
};

inline std::u16string U16(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c != 0; ++c)
        out.push_back(char16_t(uint8_t(*c)));
    return out;
}
} // namespace TextTest
