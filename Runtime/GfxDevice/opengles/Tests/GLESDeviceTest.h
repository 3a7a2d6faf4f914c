#pragma once
// A fixture that creates the OpenGL ES device on Mesa before each test (skipped where this machine
// has no EGL display, failed under CI) and destroys it, the capabilities it set and the master
// context after it. A derived fixture that prepares more calls GLESDeviceTest::SetUp first and
// stops when it skipped or failed.
#include <gtest/gtest.h>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/RequireGLESDisplay.h"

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
