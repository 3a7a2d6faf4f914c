/*
 * Checks the GLES blit program in two ways: the GLSL text built for several level, output and
 * colour-space combinations, and the pixels a real device draws with it. The text test needs no
 * device. The drawing test runs in a fixed order: create device and texture, build the program,
 * draw inside a frame, read back, then release the blit before the device that owns its dispatch
 * table.
 */
#include <gtest/gtest.h>
#include <string>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/RequireGLESDisplay.h"

TEST(BlitProgramGLES, SourcesFollowTheLevelOutputAndColourSpace)
{
    // Output 0 forces alpha to 1.0 while output 1 keeps the sampled alpha, and sRGB wraps the
    // colour in LinearToSRGB. The rows cover both outputs with and without the conversion.
    struct Case
    {
        int32_t level;
        int output;
        bool sRGB;
        const char* start;
        const char* expression;
    };
    const Case cases[] = {
        {1, 0, false, "\n#define ATTRIBUTE_IN attribute\n", "FRAG_COLOR = vec4(c.rgb, 1.0);"},
        {2, 1, false, "#version 300 es\n#define ATTRIBUTE_IN in\n", "FRAG_COLOR = c;"},
        {4, 0, true, "#version 300 es\n", "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), 1.0);"},
        {12, 1, true, "#version 150\n", "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EngineString vertex, fragment;
        BuildBlitProgramSources(c.level, c.output, c.sRGB, vertex, fragment);
        const std::string v = vertex.c_str(), f = fragment.c_str();
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test: the version line must come before anything else in the source.
        EXPECT_EQ(v.rfind(c.start, 0), 0u);
        EXPECT_EQ(f.rfind(c.start, 0), 0u);
        EXPECT_NE(f.find(c.expression), std::string::npos);
        EXPECT_EQ(f.find("vec3 LinearToSRGB(vec3 c)") != std::string::npos, c.sRGB);
        EXPECT_NE(v.find("texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;"),
                  std::string::npos);
    }
}

TEST(BlitProgramGLES, CopiesATextureOverTheWholeViewportAndIntoRectangles)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    ASSERT_NE(device, nullptr);
    // 2 x 2 RGBA, bottom row first: red, green / blue, white.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const int32_t texture = device->CreateTextureID();
    device->UploadTexture2D(texture, kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0);
    device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, 0.0f, false, 0, 2);

    BlitProgramGLES blit;
    ASSERT_TRUE(blit.Build(*device, 1, false));
    device->BeginFrame();
    device->SetViewport(RectInt{0, 0, 4, 4});
    blit.Draw(*device, texture);
    uint8_t read[4 * 4 * 4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 4, 4, read));
    // Rows run bottom to top with four bytes per pixel, so at(0, 3) is byte 48, the top-left
    // pixel. Corner pixels are compared because their centres fall well inside one texel: pixel 0
    // samples at 0.125, and the first texel spans 0 to 0.5.
    auto at = [&read](int x, int y) { return read + (y * 4 + x) * 4; };
    EXPECT_EQ(at(0, 0)[0], 255); // red, bottom left
    EXPECT_EQ(at(0, 0)[1], 0);
    EXPECT_EQ(at(3, 0)[1], 255); // green, bottom right
    EXPECT_EQ(at(0, 3)[2], 255); // blue, top left
    EXPECT_EQ(at(3, 3)[0], 255); // white with its alpha (output index 1)
    EXPECT_EQ(at(3, 3)[3], 128);

    // The blue texel alone into the bottom-left pixel; the viewport comes back.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kGfxClearColor, black, 1.0f, 0);
    device->SetScissorRect(RectInt{0, 0, 4, 4});
    // The source rectangle picks texel (0, 1), the blue one, out of a 2 x 2 texture. Pixel (1, 1)
    // lies outside the one-pixel destination and must keep the cleared black.
    blit.DrawRect(*device, texture, 2, 2, RectInt{0, 1, 1, 1}, RectInt{0, 0, 1, 1});
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 4, 4}));
    EXPECT_TRUE(device->IsScissorEnabled());
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 4, 4, read));
    EXPECT_EQ(at(0, 0)[2], 255);
    EXPECT_EQ(at(0, 0)[0], 0);
    EXPECT_EQ(at(1, 1)[2], 0);
    device->EndFrame();

    // The GL objects are released through the device's dispatch table, so this has to come before
    // the device is deleted.
    blit.Destroy(device->Dispatch());
    EXPECT_FALSE(blit.IsBuilt());
    device->DeleteTexture(texture);
    SK_DELETE(device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}
