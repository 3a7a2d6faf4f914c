#include <gtest/gtest.h>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "TestSupport/RequireGLESDisplay.h"

TEST(TextureUploadGLES, UnsampleableFormatsAreStoredAsSupportedOnes)
{
    struct Case
    {
        int32_t format;
        std::vector<int32_t> supported;
        bool desktop;
        int32_t stored;
    };
    const Case cases[] = {
        {5, {}, false, 4},     {2, {}, false, 13}, {8, {}, false, 3},     {6, {6}, false, 6},
        {6, {20}, false, 20},  {6, {}, false, 4},  {14, {14}, false, 14}, {14, {}, false, 4},
        {24, {17}, false, 17}, {24, {}, false, 4}, {24, {24}, false, 24}, {12, {}, false, 4},
        {12, {12}, false, 12}, {30, {}, false, 4}, {1, {}, true, 4},      {1, {}, false, 1},
        {3, {}, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        GraphicsCaps caps;
        for (bool& supported : caps.supportsTextureFormat)
            supported = false;
        for (int32_t format : c.supported)
            caps.supportsTextureFormat[format] = true;
        caps.isDesktopLevel = c.desktop;
        caps.gles.textureSwizzleSupport = 0;
        EXPECT_EQ(GetUploadFormatGLES(caps, c.format), c.stored);
    }
}

namespace
{
class TextureUploadGLESTest : public GLESDeviceTest
{
protected:
    // The RGBA bytes of level 0 of a texture, read through a framebuffer.
    std::vector<uint8_t> ReadTexture(GLuint texture, int width, int height)
    {
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xEE);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        m_Device->InvalidateState();
        return pixels;
    }
};
} // namespace

TEST_F(TextureUploadGLESTest, AnUndecodableCompressedTextureIsStoredZeroFilledWithTheWarning)
{
    ASSERT_FALSE(GetGraphicsCaps().supportsTextureFormat[30]); // no PVRTC on Mesa
    const std::vector<uint8_t> compressed(32, 0xAB);
    LogCapture log;
    m_Device->UploadTexture2D(900, kTexDim2D, compressed.data(), uint32_t(compressed.size()), 8, 8, 30, 1, 0,
                              0, 0);
    EXPECT_TRUE(log.Contains("WARNING: PVRTC texture format is not supported, decompressing texture"));
    const GLuint texture = GLuint(m_Device->GetNativeTexturePointer(900));
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(ReadTexture(texture, 8, 8), std::vector<uint8_t>(8 * 8 * 4, 0));
    m_Device->DeleteTexture(900);
}
