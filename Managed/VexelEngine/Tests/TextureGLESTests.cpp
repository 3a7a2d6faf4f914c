// Textures of scripts on Mesa through the OpenGL ES device: pixels a script set are uploaded,
// encoded to PNG, and loaded into another texture byte for byte; ReadPixels copies the bound
// render target's rectangle with its size truncated toward zero.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "VexelEngine/RenderTexture.h"
#include "VexelEngine/Texture2D.h"

namespace
{
// Runs the generated script bindings of Texture2D and RenderTexture against a real OpenGL ES
// device and checks the bytes that end up in the native texture data. The fixture creates the
// device and publishes it as the engine's gfx device service, and each test makes managed wrappers
// and calls the bindings on them. The wrappers are collected in a list, so teardown can destroy
// their native objects while the device still exists.
constexpr int32_t kRGBA32 = 4;

class TextureGLES : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        EngineScriptsTest::SetUp();
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Global = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
    }
    // Order matters: native textures and render textures go first, as they need a live device,
    // then the service stops pointing at the device, and only then is the device deleted.
    void TearDown() override
    {
        // gtest calls TearDown even when SetUp skipped the test, so a null device means there is
        // nothing to take down.
        if (m_Device == nullptr)
            return;
        // A wrapper whose native object is already gone has a null cached pointer and is passed
        // over.
        for (QorvObject* wrapper : m_Made)
            if (Object* object = ScriptingWrapper::GetCachedPointer(wrapper))
                DestroyObjectImmediate(object);
        RenderTexture::ReleaseAll();
        EngineScriptsTest::TearDown();
        m_Global.reset();
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
    }
    VexelEngine_Texture2D_t* NewTexture(int32_t width, int32_t height)
    {
        auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(EngineClass("Texture2D"));
        // Recorded before the constructor runs, so teardown finds whatever native object the
        // constructor attaches.
        m_Made.push_back(&texture->object);
        VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(texture, width, height,
                                                                                 kRGBA32, false, nullptr);
        return texture;
    }
    // The wrapper must have been constructed and its native object still be alive, since the
    // pointer is dereferenced unchecked.
    static Texture2D& Native(VexelEngine_Texture2D_t* texture)
    {
        return *static_cast<Texture2D*>(ScriptingWrapper::GetCachedPointer(&texture->object));
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Global;
    std::vector<QorvObject*> m_Made;
};

TEST_F(TextureGLES, APNGEncodedByAScriptLoadsIntoAnotherTextureUnchanged)
{
    VexelEngine_Texture2D_t* source = NewTexture(16, 8);
    QorvArray* pixels = Scripting::NewArray(EngineClass("Color32"), 16 * 8);
    // Each channel follows its own formula, so a swapped channel shows up. The casts wrap: pixel
    // 60 has blue 300 - 256 = 44. Alpha runs from 100 to 227, so no pixel is opaque or fully
    // transparent.
    for (int32_t i = 0; i < 16 * 8; ++i)
        *static_cast<ColorRGBA32*>(Scripting::GetArrayElementAddress(pixels, i, 4)) =
            ColorRGBA32(uint8_t(i), uint8_t(255 - i), uint8_t(i * 5), uint8_t(100 + i));
    VexelEngine_Texture2D_SetPixels32_VexelEngine_Color32Array(source, pixels, nullptr);
    VexelEngine_Texture2D_Apply_Managed(source, nullptr);
    EXPECT_TRUE(Native(source).IsUploaded());
    QorvArray* png = VexelEngine_Texture2D_EncodeToPNG_Wrapper(source, nullptr);
    ASSERT_NE(png, nullptr);

    // Starts at 4x4 on purpose: the load has to resize it to the PNG's 16x8.
    VexelEngine_Texture2D_t* target = NewTexture(4, 4);
    EXPECT_TRUE(VexelEngine_Texture2D_LoadImage_ByteArray(target, png, nullptr));
    EXPECT_TRUE(Native(target).IsUploaded());
    const SharedTextureData* loaded = Native(target).GetTextureData();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 16);
    EXPECT_EQ(loaded->GetHeight(), 8);
    // PNG loads as ARGB32: compare pixel by pixel with the RGBA source.
    ASSERT_GE(loaded->GetData().size(), size_t(16 * 8 * 4));
    const uint8_t* argb = loaded->GetData().data();
    const uint8_t* rgba = Native(source).GetTextureData()->GetData().data();
    // The same colour sits one byte later in ARGB. Pixel 10 is 10, 245, 50, 110 in the source and
    // 110, 10, 245, 50 in the loaded data.
    for (int32_t i = 0; i < 16 * 8; ++i)
    {
        ASSERT_EQ(argb[i * 4 + 0], rgba[i * 4 + 3]) << i;
        ASSERT_EQ(argb[i * 4 + 1], rgba[i * 4 + 0]) << i;
        ASSERT_EQ(argb[i * 4 + 2], rgba[i * 4 + 1]) << i;
        ASSERT_EQ(argb[i * 4 + 3], rgba[i * 4 + 2]) << i;
    }
}

TEST_F(TextureGLES, ReadPixelsTruncatesTheRectangle)
{
    auto* rt = qorv::codegen::New<VexelEngine_RenderTexture_t>(EngineClass("RenderTexture"));
    m_Made.push_back(&rt->object);
    VexelEngine_RenderTexture_ctor(rt, 32, 32, 0, nullptr);
    // The render target is bound before the clear, so the clear paints it and ReadPixels then
    // reads from it.
    VexelEngine_RenderTexture_set_active_Wrapper(rt, nullptr);
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt{0, 0, 32, 32});
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(kGfxClearAll, red, 1.0f, 0);

    VexelEngine_Texture2D_t* texture = NewTexture(8, 8);
    // Position 10.9, 3.7 and size 3.9 x 2.9. The whole target is red, so the checks below depend
    // on the size alone: 3 x 2 pixels, written from (1, 1).
    Rectf source(10.9f, 3.7f, 3.9f, 2.9f);
    VexelEngine_Texture2D_INTERNAL_CALL_ReadPixels_Wrapper(texture, &source, 1, 1, false, nullptr);
    m_Device->EndFrame();
    const uint8_t* data = Native(texture).GetTextureData()->GetData().data();
    // Byte address of a pixel in the 8 wide texture with 4 bytes each: (3, 2) is at (2 * 8 + 3) *
    // 4 = 76, where its red byte lies.
    auto at = [&](int32_t x, int32_t y) { return data + (y * 8 + x) * 4; };
    EXPECT_EQ(at(1, 1)[0], 255) << "read";
    EXPECT_EQ(at(3, 2)[0], 255) << "3 columns and 2 rows";
    // Columns 1 to 3 and rows 1 to 2 are written, so column 4 and row 3 are the first ones that
    // rounding up would have reached.
    EXPECT_NE(at(4, 1)[0], 255) << "3.9 is 3 wide";
    EXPECT_NE(at(1, 3)[0], 255) << "2.9 is 2 high";
}
} // namespace
