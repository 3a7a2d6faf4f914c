#pragma once
// A fixture that creates the OpenGL ES device on Mesa before each test (skipped where this machine
// has no EGL display, failed under CI) and destroys it, the capabilities it set and the master
// context after it. A derived fixture that prepares more calls GLESDeviceTest::SetUp first and
// stops when it skipped or failed.
#include <gtest/gtest.h>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/RequireGLESDisplay.h"

// The RGBA bytes of level 0 of a device texture, read through a framebuffer (the device's state is
// invalidated afterwards).
inline std::vector<uint8_t> ReadTextureLevel0GLES(GfxDeviceGLES& device, GLuint texture, int width,
                                                  int height)
{
    GLEntryPointsGLES& gl = device.Dispatch().gl;
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xEE);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    device.InvalidateState();
    return pixels;
}

class GLESDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
            SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
    }
    // Whether the test may go on after GLESDeviceTest::SetUp.
    bool DeviceReady() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    GfxDeviceGLES* m_Device = nullptr;
};
