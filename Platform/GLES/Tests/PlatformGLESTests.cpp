/*
 * Checks the OpenGL ES platform layer through its own functions and, in one test, through EGL
 * directly. The two tests that create contexts first require a surfaceless display, and both end
 * by destroying the master context. Context, surface size and surface state belong to the platform
 * layer rather than to a test, so what one test leaves behind is what the next one finds.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>
#include <thread>
#include "Platform/GLES/PlatformGLES.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RequireGLESDisplay.h"

TEST(PlatformGLES, MasterContextsOfBothAPIsBecomeCurrentAndMoveBetweenThreads)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    for (int32_t api : {kPlatformAPIOpenGLES2, kPlatformAPIOpenGLES3})
    {
        // The second pass creates the OpenGL ES 2 or 3 context while the previous pass's context
        // still exists, so re-creation is covered as well as creation.
        ASSERT_TRUE(CreateMasterGraphicsContext(api));
        EXPECT_EQ(GetMasterContextRenderingAPI(), api);
        EXPECT_NE(GetMainGLESContext(), 0u);
        EXPECT_EQ(GetCurrentGLESContext(), GetMainGLESContext());
        EXPECT_NE(GetGLESProcAddress("glGetString"), nullptr);
    }
    // Ownership moves: released here, taken on another thread, then taken back.
    ReleaseGLESThreadOwnership();
    EXPECT_EQ(GetCurrentGLESContext(), 0u);
    // Starts at 0, the value for no context, so a worker that fails to take ownership cannot match
    // the master context below.
    uintptr_t onWorker = 0;
    std::thread worker(
        [&onWorker]
        {
            AcquireGLESThreadOwnership();
            onWorker = GetCurrentGLESContext();
            ReleaseGLESThreadOwnership();
        });
    // The join comes before the read of onWorker, which the worker writes without a lock.
    worker.join();
    EXPECT_EQ(onWorker, GetMainGLESContext());
    // The worker released the context before it ended, so this thread has to take it again before
    // it can present.
    EXPECT_TRUE(InitializeGLESContext());
    EXPECT_EQ(GetCurrentGLESContext(), GetMainGLESContext());
    const uint64_t before = GetPresentedFrameCount();
    PresentGLES();
    EXPECT_EQ(GetPresentedFrameCount(), before + 1);
    DestroyMasterGraphicsContext();
    EXPECT_EQ(GetMainGLESContext(), 0u);
    EXPECT_EQ(GetCurrentGLESContext(), 0u);
}

TEST(PlatformGLES, SurfaceSizesMustBePositive)
{
    // The expected size is read rather than written as 1136 x 640, so the test holds for whatever
    // size is set when it starts.
    int32_t width = 0, height = 0;
    GetGLESSurfaceSize(width, height);
    LogCapture log;
    EXPECT_FALSE(SetGLESSurfaceSize(0, 640));
    EXPECT_FALSE(SetGLESSurfaceSize(1136, -1));
    EXPECT_TRUE(log.Contains("refused surface size 0 x 640"));
    int32_t w = 0, h = 0;
    GetGLESSurfaceSize(w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_TRUE(SetGLESSurfaceSize(width, height));
    // Starts true so that the false expected below can only come from the call writing it.
    bool recreated = true;
    EXPECT_TRUE(RecoverGfxContext(recreated));
    EXPECT_FALSE(recreated);
}

// Closing the display unloads the driver; the driver stays loaded from the first device to the
// process's end, so each device after the first reuses it and its allocations stay attributable.
TEST(PlatformGLES, TheDisplayStaysOpenAfterTheMasterContextIsDestroyed)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    ASSERT_TRUE(CreateMasterGraphicsContext(kPlatformAPIOpenGLES3));
    DestroyMasterGraphicsContext();
    EXPECT_EQ(GetMainGLESContext(), 0u);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    ASSERT_NE(getPlatformDisplay, nullptr);
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    ASSERT_NE(display, EGL_NO_DISPLAY);
    // EGL hands out the same display for the same platform and native display, and eglQueryString
    // answers null for a display that is not initialised. A non-null version therefore shows that
    // the display outlived the context.
    EXPECT_NE(eglQueryString(display, EGL_VERSION), nullptr) << "the display was terminated";
    ASSERT_TRUE(CreateMasterGraphicsContext(kPlatformAPIOpenGLES2));
    EXPECT_EQ(GetCurrentGLESContext(), GetMainGLESContext());
    DestroyMasterGraphicsContext();
}

TEST(PlatformGLES, TheSurfaceStateWritesSRGBOnlyInALinearColourSpaceThatTheDeviceAllows)
{
    struct Case
    {
        bool linear, supported, expected;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}})
    {
        InitGLESSurfaceState(c.linear, c.supported);
        EXPECT_TRUE(GetGLESSurfaceState().initialised);
        EXPECT_EQ(GetGLESSurfaceState().srgbWrite, c.expected);
    }
    ReleaseGLESSurfaceState();
    EXPECT_FALSE(GetGLESSurfaceState().initialised);
    EXPECT_FALSE(GetGLESSurfaceState().srgbWrite);
}
