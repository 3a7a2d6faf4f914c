// Grab passes on the OpenGL ES device on Mesa: what the device copies, seen through its dispatch
// table (a blit where the driver has framebuffer blits, else a texture copy).
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/GrabPasses.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The source rectangles of the copies the device made.
std::vector<RectInt> s_Copies;
// The driver's own entry points, saved so the watching functions can forward to them. They are
// file-level because a GL entry point has no parameter through which a fixture could be passed.
PFNGLBLITFRAMEBUFFERPROC s_Blit;
PFNGLCOPYTEXSUBIMAGE2DPROC s_CopyTexSubImage;

// A blit names its source by two corners, turned here into origin and size so that both kinds of
// copy are recorded in one form. The call is then forwarded, so the real copy still takes place.
void GL_APIENTRY SeeBlit(GLint x0, GLint y0, GLint x1, GLint y1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                         GLbitfield mask, GLenum filter)
{
    s_Copies.push_back(RectInt{x0, y0, x1 - x0, y1 - y0});
    s_Blit(x0, y0, x1, y1, dx0, dy0, dx1, dy1, mask, filter);
}
void GL_APIENTRY SeeCopyTexSubImage(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                                    GLint y, GLsizei width, GLsizei height)
{
    s_Copies.push_back(RectInt{x, y, width, height});
    s_CopyTexSubImage(target, level, xOffset, yOffset, x, y, width, height);
}

// Runs on a real device and swaps two entries of its dispatch table. SetUp can stop early with no
// device made, and TearDown runs even then.
class GrabPassGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        // Skips the test when no display is available. The engine is already started by then,
        // which is why TearDown stops it whether or not a device exists.
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        CreateTempBufferManager();
        RenderTargetSetup setup;
        setup.color[0] = m_Device->GetBackBufferColorSurface();
        setup.depth = m_Device->GetBackBufferDepthSurface();
        setup.colorCount = 1;
        // The back buffer is bound as the render target, so it is what the grabs read from.
        m_Device->SetRenderTargets(setup);
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        s_Copies.clear();
        // The originals must be saved before the table is changed, or each watching function would
        // forward to itself without end.
        s_Blit = gl.glBlitFramebuffer;
        s_CopyTexSubImage = gl.glCopyTexSubImage2D;
        gl.glBlitFramebuffer = &SeeBlit;
        gl.glCopyTexSubImage2D = &SeeCopyTexSubImage;
    }
    void TearDown() override
    {
        // Teardown goes from user to owner: grab textures return to the pool, the pool is emptied
        // and destroyed, the engine lets go of the device, and only then is the device deleted.
        if (m_Device != nullptr)
        {
            GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
            gl.glBlitFramebuffer = s_Blit;
            gl.glCopyTexSubImage2D = s_CopyTexSubImage;
            ReleaseGrabTextures();
            if (TempBufferManager* pool = GetTempBufferManager())
                pool->ReleaseAll();
            DestroyTempBufferManager();
            m_Service.reset();
            SK_DELETE(m_Device, kMemGfxDevice);
            m_Device = nullptr;
        }
        // Creating the device fills in capabilities that are global, so they are reset for the
        // tests that follow.
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        StopTestEngine();
    }
    bool DeviceReady() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
};
} // namespace

TEST_F(GrabPassGLESTest, TwoNamedGrabsCopyOnceAndAGrabAtMinusTenCopiesNinetyPixels)
{
    if (!DeviceReady())
        return;
    GlobalShaderState& context = GetGlobalShaderState();
    GrabRecordMap records;
    // Ten of the 100 columns lie left of the target, so the copy starts at 0 and is 100 - 10 = 90
    // wide.
    const RectInt shifted{-10, 0, 100, 50};
    ASSERT_TRUE(PrepareGrab(records, FastPropertyName("_Behind"), shifted, false, context));
    ASSERT_TRUE(PrepareGrab(records, FastPropertyName("_Behind"), shifted, false, context));
    // A separate, empty context, so the applied grabs must find their texture through the record
    // map.
    GlobalShaderState jobContext;
    ApplyPreparedGrab(FastPropertyName("_Behind"), jobContext, records);
    ApplyPreparedGrab(FastPropertyName("_Behind"), jobContext, records);
    ASSERT_EQ(s_Copies.size(), 1u) << "two passes of one name, one copy";
    EXPECT_EQ(s_Copies[0], (RectInt{0, 0, 90, 50}));

    s_Copies.clear();
    bool already = false;
    // A name not used above, so the first request has to copy. The flag is an output: false when
    // this call made the copy, true when an earlier one is reused.
    RenderTexture* first =
        GetGrabTexture(RectInt{0, 0, 32, 32}, false, FastPropertyName("_Direct").index, false, true, already);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(already);
    RenderTexture* second =
        GetGrabTexture(RectInt{0, 0, 32, 32}, false, FastPropertyName("_Direct").index, false, true, already);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(already);
    EXPECT_EQ(s_Copies.size(), 1u) << "the direct path copies a named grab once too";
    ASSERT_NE(first->GetColorSurface(), nullptr) << "made on the device";
}
