// VexelEngine.Texture, Texture2D and RenderTexture over the graphics module's textures: creation
// and its refusal, pixels by mip level, the readability guard, the SetPixels32 mip check, PNG
// encoding loaded back, LoadImage's compression hint, render-texture depth and colour space.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/TextureBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/RenderTexture.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"

// Creates textures through the script-side constructors and checks them from both sides: through
// the generated API and through the native object behind each wrapper. The fixture records each
// wrapper it makes, and TearDown destroys whatever native object is still attached. Pixel tests
// write through script arrays and read back natively, so a mistake in the API cannot cancel itself
// out. Where a failure is logged, the log capture has to exist before the call that fails.
extern "C"
{
    // Declared by hand so that a test can call native creation without the constructor. C linkage
    // carries no parameter types, so a signature that differs from the definition would still link
    // and must be kept in step by hand.
    void VexelEngine_Texture2D_Internal_Create(QorvObject* mono, int32_t width, int32_t height,
                                               int32_t format, bool mipmap, bool linear,
                                               intptr_t nativeTexture);
}

namespace
{
// These numbers are passed to the constructor as the script-side format and also compared with the
// format the native texture stores.
constexpr int32_t kRGBA32 = 4;
constexpr int32_t kARGB32 = 5;

class TextureApi : public EngineScriptsTest
{
protected:
    // A wrapper whose native object is already destroyed gives a null cached pointer and is
    // skipped, so a test may destroy its texture itself. The native objects go before the base
    // fixture is torn down.
    void TearDown() override
    {
        for (QorvObject* wrapper : m_Made)
            if (Object* object = ScriptingWrapper::GetCachedPointer(wrapper))
                DestroyObjectImmediate(object);
        m_Made.clear();
        EngineScriptsTest::TearDown();
    }
    VexelEngine_Texture2D_t* NewTexture(int32_t width, int32_t height, int32_t format = kRGBA32,
                                        bool mips = true)
    {
        auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(EngineClass("Texture2D"));
        // Recorded before the constructor runs, so that a native object is still cleaned up if the
        // constructor raises after making it.
        m_Made.push_back(&texture->object);
        VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(texture, width, height,
                                                                                 format, mips, nullptr);
        return texture;
    }
    VexelEngine_RenderTexture_t* NewRenderTexture(int32_t width, int32_t height, int32_t depth)
    {
        auto* texture = qorv::codegen::New<VexelEngine_RenderTexture_t>(EngineClass("RenderTexture"));
        m_Made.push_back(&texture->object);
        VexelEngine_RenderTexture_ctor(texture, width, height, depth, nullptr);
        return texture;
    }
    // The cast is unchecked and the pointer is dereferenced at once: the wrapper must have a live
    // native object, and T must be its real type.
    template <class T> static T& Native(void* wrapper)
    {
        return *static_cast<T*>(ScriptingWrapper::GetCachedPointer(static_cast<QorvObject*>(wrapper)));
    }
    static VexelEngine_Texture_t* AsTexture(void* wrapper)
    {
        return static_cast<VexelEngine_Texture_t*>(wrapper);
    }
    // Copies raw bytes, so T must match the size and layout of the script element class:
    // ColorRGBAf for "Color", ColorRGBA32 for "Color32". An empty array has no element 0 to take
    // the address of, hence the check.
    template <class T> static QorvArray* NewValues(const char* elementClass, const std::vector<T>& values)
    {
        QorvArray* array = Scripting::NewArray(EngineClass(elementClass), int32_t(values.size()));
        if (!values.empty())
            std::memcpy(Scripting::GetArrayElementAddress(array, 0, sizeof(T)), values.data(),
                        values.size() * sizeof(T));
        return array;
    }

    // Holds wrappers and not native pointers, because only the wrapper can tell whether its native
    // object still exists.
    std::vector<QorvObject*> m_Made;
};

TEST_F(TextureApi, ConstructorMakesTheEngineTextureOfTheGivenSize)
{
    VexelEngine_Texture2D_t* texture = NewTexture(16, 4);
    Texture2D& native = Native<Texture2D>(texture);
    EXPECT_EQ(native.GetStoredFormat(), kRGBA32);
    EXPECT_EQ(native.GetStoredColorSpace(), 1) << "sRGB unless made linear";
    EXPECT_EQ(VexelEngine_Texture_get_width(AsTexture(texture), nullptr), 16);
    EXPECT_EQ(VexelEngine_Texture_get_height(AsTexture(texture), nullptr), 4);
    // The longer side decides the count: widths 16, 8, 4, 2, 1 make five levels, while the height
    // stays at 1 from the third level on.
    EXPECT_EQ(native.GetExpectedMipCount(), 5);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Texture_set_width(AsTexture(texture), 8, nullptr); }),
              "VexelEngine.VexelException: Can not set the size of a texture of this kind.");
}

TEST_F(TextureApi, InvalidParametersRaiseAndLeaveNoEngineObject)
{
    // Only the wrapper is allocated and no constructor is run, so the call below is the only one
    // that could make an engine object.
    auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(EngineClass("Texture2D"));
    const size_t before = Object::GetLiveObjectCount();
    LogCapture log;
    EXPECT_EQ(
        RaisedBy(
            [&]
            { VexelEngine_Texture2D_Internal_Create(&texture->object, 20000, 4, kRGBA32, false, false, 0); }),
        "VexelEngine.VexelException: Failed to create texture because of invalid parameters.");
    EXPECT_TRUE(log.Contains("Texture has out of range width / height"));
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(&texture->object), nullptr);
    // The null pointer above would not reveal an object that was created but never attached to the
    // wrapper; the unchanged count does.
    EXPECT_EQ(Object::GetLiveObjectCount(), before);
}

TEST_F(TextureApi, SetPixelsOnMipThreeOfSixteenByFourWritesTwoByOne)
{
    VexelEngine_Texture2D_t* texture = NewTexture(16, 4);
    // Each side is halved three times and never drops below 1: 16 gives 2 and 4 gives 1, so the
    // level takes exactly two colours. Red and green differ to show that the order is kept.
    const std::vector<ColorRGBAf> block = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    LogCapture log;
    VexelEngine_Texture2D_SetPixels_VexelEngine_ColorArray_Int32(texture, NewValues("Color", block), 3,
                                                                 nullptr);
    EXPECT_TRUE(log.Messages().empty());
    ColorRGBAf read[2] = {};
    ASSERT_TRUE(Native<Texture2D>(texture).GetPixels(0, 0, 2, 1, 3, 0, read));
    EXPECT_EQ(read[0].r, 1.0f);
    EXPECT_EQ(read[1].g, 1.0f);
}

TEST_F(TextureApi, SetPixels32RefusesAMipLevelAtTheMipCount)
{
    // A 4 by 4 texture has the levels 0, 1 and 2, so 3 is the first one past the end.
    VexelEngine_Texture2D_t* texture = NewTexture(4, 4);
    const std::vector<ColorRGBA32> pixels(16, ColorRGBA32(9, 8, 7, 6));
    for (int32_t level : {3, -1})
    {
        // A new capture for each level keeps the message of the first from satisfying the check of
        // the second.
        LogCapture log;
        VexelEngine_Texture2D_SetPixels32_VexelEngine_Color32Array_Int32(
            texture, NewValues("Color32", pixels), level, nullptr);
        EXPECT_TRUE(log.Contains("SetPixels32 failed: invalid miplevel, must be between 0 and 3")) << level;
    }
    VexelEngine_Texture2D_SetPixels32_VexelEngine_Color32Array(texture, NewValues("Color32", pixels),
                                                               nullptr);
    // Pixel (3, 3) is the last of the sixteen, so the whole base level must have been written. The
    // byte 9 comes back as 9 / 255, about 0.035.
    ColorRGBAf read{};
    ASSERT_TRUE(Native<Texture2D>(texture).GetPixels(3, 3, 1, 1, 0, 0, &read));
    EXPECT_NEAR(read.r, 9.0f / 255.0f, 1e-6f);
}

TEST_F(TextureApi, AnUnreadableTextureRaisesOnEveryPixelCallButLoadImage)
{
    VexelEngine_Texture2D_t* texture = NewTexture(4, 4);
    // The name is set because the guard's message quotes it.
    Native<Texture2D>(texture).SetName("Locked");
    Native<Texture2D>(texture).SetIsReadable(false);
    const std::string expected = "VexelEngine.VexelException: Texture 'Locked' is not readable, the texture "
                                 "memory can not be accessed from scripts. You can make the texture readable "
                                 "in the Texture Import Settings.";
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Texture2D_SetPixel(texture, 0, 0, ColorRGBAf(), nullptr); }),
              expected);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Texture2D_EncodeToPNG_Wrapper(texture, nullptr); }), expected);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Texture2D_Apply_Managed(texture, nullptr); }), expected);
    LogCapture log;
    // LoadImage is exempt from the guard, and the null byte array raises nothing either.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Texture2D_LoadImage_ByteArray(texture, nullptr, nullptr); }), "");
}

TEST_F(TextureApi, PNGEncodedByOneTextureLoadsIntoAnotherUnchanged)
{
    // Neither texture has mips, so each holds one level and the stored bytes can be compared
    // directly.
    VexelEngine_Texture2D_t* source = NewTexture(8, 4, kARGB32, false);
    std::vector<ColorRGBA32> pixels;
    // Each channel follows its own pattern, so swapped channels or reordered rows would show. The
    // values stay within a byte (the largest product is 31 * 7 = 217), and alpha runs from 128 to
    // 159, so a loader that filled in 255 would fail.
    for (int i = 0; i < 32; ++i)
        pixels.push_back(ColorRGBA32(uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3), uint8_t(128 + i)));
    VexelEngine_Texture2D_SetPixels32_VexelEngine_Color32Array(source, NewValues("Color32", pixels), nullptr);
    QorvArray* png = VexelEngine_Texture2D_EncodeToPNG_Wrapper(source, nullptr);
    ASSERT_NE(png, nullptr);
    // The PNG signature alone takes eight bytes and begins with 0x89.
    ASSERT_GT(png->maxLength, 8);
    EXPECT_EQ(*static_cast<uint8_t*>(Scripting::GetArrayElementAddress(png, 0, 1)), 0x89);

    // Size and format differ from the source on purpose: the 8 by 4 ARGB32 checked below can only
    // come from the load.
    VexelEngine_Texture2D_t* target = NewTexture(2, 2, kRGBA32, false);
    EXPECT_TRUE(VexelEngine_Texture2D_LoadImage_ByteArray(target, png, nullptr));
    const SharedTextureData* loaded = Native<Texture2D>(target).GetTextureData();
    const SharedTextureData* original = Native<Texture2D>(source).GetTextureData();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 8);
    EXPECT_EQ(loaded->GetHeight(), 4);
    EXPECT_EQ(loaded->GetFormat(), kARGB32);
    // This must stop the test on a mismatch, because memcmp reads the original's length from both
    // buffers.
    ASSERT_EQ(loaded->GetData().size(), original->GetData().size());
    EXPECT_EQ(std::memcmp(loaded->GetData().data(), original->GetData().data(), original->GetData().size()),
              0);
}

TEST_F(TextureApi, LoadImageAsksForCompressionOnlyForBlockCompressedFormats)
{
    struct Case
    {
        int32_t format;
        int32_t hint;
    };
    // The hint is asked from the native helper directly, so the choice is checked without decoding
    // an image.
    for (Case c : {Case{12, 2}, Case{10, 2}, Case{kARGB32, 0}, Case{kRGBA32, 0}})
    {
        VexelEngine_Texture2D_t* texture = NewTexture(4, 4, c.format, false);
        EXPECT_EQ(TextureBindings::LoadImageCompressionHint(Native<Texture2D>(texture)), c.hint) << c.format;
    }
}

TEST_F(TextureApi, RenderTextureDepthBitsChooseTheDepthFormat)
{
    struct Case
    {
        int32_t bits, format;
    };
    // Of the values tried, 1 and 16 share depth format 1, 24 gives 2, and zero or a negative count
    // gives 0 instead of an error.
    for (Case c : {Case{24, 2}, Case{16, 1}, Case{1, 1}, Case{0, 0}, Case{-5, 0}})
    {
        VexelEngine_RenderTexture_t* texture = NewRenderTexture(32, 16, c.bits);
        RenderTexture& native = Native<RenderTexture>(texture);
        EXPECT_EQ(native.GetDepthFormat(), c.format) << c.bits;
        EXPECT_EQ(native.GetWidth(), 32);
        EXPECT_EQ(VexelEngine_RenderTexture_get_height(texture, nullptr), 16);
        EXPECT_EQ(native.GetColorFormat(), kRTFormatRGBA8) << "the default format without a device";
    }
}

TEST_F(TextureApi, RenderTextureDisposedWrapperRaisesNullReference)
{
    VexelEngine_RenderTexture_t* texture = NewRenderTexture(8, 8, 0);
    // Destroys only the native object. The wrapper lives on without one, which the getter must
    // report as an exception instead of reading through a dead pointer.
    DestroyObjectImmediate(&Native<RenderTexture>(texture));
    EXPECT_EQ(RaisedBy([&] { VexelEngine_RenderTexture_get_width(texture, nullptr); }),
              "System.NullReferenceException: ");
}
} // namespace
