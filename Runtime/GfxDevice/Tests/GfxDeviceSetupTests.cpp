#include <gtest/gtest.h>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/NullRenderDevice.h"

TEST(GfxDeviceSetup, CreationFlagsFollowTheThreadingModeAndTheRenderer)
{
    const struct
    {
        int32_t renderer;
        GfxThreadingMode mode;
        int cpus;
        bool interactive;
        uint32_t flags;
    } kCases[] = {
        {kGfxRendererMetal, kGfxThreadingAuto, 4, true, 0x01},
        {kGfxRendererMetal, kGfxThreadingSingle, 4, true, 0x00},
        {kGfxRendererMetal, kGfxThreadingDirect, 4, true, 0x05},
        {kGfxRendererMetal, kGfxThreadingDirect, 1, true, 0x04},
        {kGfxRendererMetal, kGfxThreadingDirect, 4, false, 0x04},
        {kGfxRendererMetal, kGfxThreadingAuto, 4, false, 0x00}, // batch mode: not interactive
        {kGfxRendererMetal, kGfxThreadingAuto, 1, true, 0x00},  // one CPU: client without thread
        {kGfxRendererOpenGLES20, kGfxThreadingMulti, 4, true, 0x05},
        {kGfxRendererOpenGLES3x, kGfxThreadingMulti, 1, false, 0x05},
        {kGfxRendererOpenGLES3x, kGfxThreadingAuto, 1, false, 0x04},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ComputeGfxCreateFlags(c.renderer, c.mode, c.cpus, c.interactive), c.flags)
            << "renderer " << c.renderer << " mode " << c.mode << " cpus " << c.cpus << " interactive "
            << c.interactive;
}

TEST(GfxDeviceSetup, OnlyTheRenderersOfTheMaskAreThreadable)
{
    for (int32_t renderer : {1, 2, 12, 13, 14, 16, 20, 21})
        EXPECT_TRUE(IsThreadableRenderer(renderer)) << renderer;
    for (int32_t renderer : {0, 4, 8, 11, 17, 33, -1})
        EXPECT_FALSE(IsThreadableRenderer(renderer)) << renderer;
    EXPECT_EQ(RendererFromPlatformAPI(2), kGfxRendererOpenGLES20);
    EXPECT_EQ(RendererFromPlatformAPI(3), kGfxRendererOpenGLES3x);
    EXPECT_EQ(RendererFromPlatformAPI(4), kGfxRendererMetal);
    EXPECT_EQ(RendererFromPlatformAPI(7), kGfxRendererNone);
}

namespace
{
int s_BackendCalls = 0;
int32_t s_BackendRenderer = 0;
GfxDevice* CreateNullBackend(int32_t renderer)
{
    ++s_BackendCalls;
    s_BackendRenderer = renderer;
    return SK_NEW(NullRenderDevice, kMemGfxDevice)(renderer);
}
} // namespace

TEST(GfxDeviceSetup, AnOpenGLESDeviceIsCreatedDirectlyPublishedAndDestroyed)
{
    ScopedEngineService<GfxDevice* (*)(int32_t)> backend(&EngineServices::createGfxDeviceBackend,
                                                         &CreateNullBackend);
    EXPECT_EQ(GetGfxDevice(), nullptr);
    EXPECT_FALSE(IsGfxDevicePresent());
    EXPECT_TRUE(IsRealGfxDeviceThread());
    s_BackendCalls = 0;

    GfxDevice* device = InitializeGfxDevice(3, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(s_BackendCalls, 1);
    EXPECT_EQ(s_BackendRenderer, kGfxRendererOpenGLES3x);
    EXPECT_EQ(GetGfxDevice(), device);
    EXPECT_EQ(GetRealGfxDevice(), device) << "no client: the global device is the real one";
    EXPECT_TRUE(IsRealGfxDeviceThread());
    EXPECT_EQ(GetGfxThreadingState(), kGfxNoClient);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface())
        << "the back buffer is the current target";

    device->RegisterNativeTexture(40, 1234);
    intptr_t native = 0;
    EXPECT_TRUE(FindNativeTexture(40, native));
    EXPECT_EQ(native, 1234);
    device->UnregisterNativeTexture(40);
    EXPECT_FALSE(FindNativeTexture(40, native));

    DestroyGfxDevice();
    EXPECT_EQ(GetGfxDevice(), nullptr);
    EXPECT_FALSE(FindNativeTexture(40, native)) << "the texture id map goes with the device";
}

TEST(GfxDeviceSetup, UnknownAPIsAndMissingBackEndsGiveNoDevice)
{
    ScopedEngineService<GfxDevice* (*)(int32_t)> backend(&EngineServices::createGfxDeviceBackend,
                                                         &CreateNullBackend);
    s_BackendCalls = 0;
    EXPECT_EQ(InitializeGfxDevice(9, 0), nullptr);
    EXPECT_EQ(s_BackendCalls, 0);
    EXPECT_EQ(GetGfxDevice(), nullptr);

    ScopedEngineService<GfxDevice* (*)(int32_t)> none(&EngineServices::createGfxDeviceBackend, nullptr);
    EXPECT_EQ(InitializeGfxDevice(2, 0), nullptr);
    EXPECT_EQ(GetGfxDevice(), nullptr);
}

TEST(GfxDeviceSetup, AnUnpublishedDeviceIsLeftToTheCaller)
{
    ScopedEngineService<GfxDevice* (*)(int32_t)> backend(&EngineServices::createGfxDeviceBackend,
                                                         &CreateNullBackend);
    GfxDevice* device = InitializeGfxDevice(2, kGfxCreateDontPublish);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetGfxDevice(), nullptr);
    SK_DELETE(device, kMemGfxDevice);
    ResetGraphicsCaps();
}

TEST(GfxDeviceSetup, TheFrameStartCallbackAdvancesOnlyDevicesThatDoNotAfterRender)
{
    NullRenderDevice device;
    ScopedEngineService<GfxDevice*> slot(&EngineServices::gfxDevice, &device);
    GfxDeviceFrameStartCallback();
    EXPECT_TRUE(device.dynamicVBOFrames.empty());
    device.frameStepInRender = false;
    GfxDeviceFrameStartCallback();
    EXPECT_EQ(device.dynamicVBOFrames.size(), 1u);
}

namespace
{
bool s_PlayerGraphicsJobs = false;
bool ReadFakeGraphicsJobs()
{
    return s_PlayerGraphicsJobs;
}
void WriteFakeGraphicsJobs(bool enabled)
{
    s_PlayerGraphicsJobs = enabled;
}
} // namespace

// "-force-gfx-jobs" acts through the player settings' graphicsJobs, which the device reads: set
// when the device is made and again when the global managers (the player settings) are loaded
// afterwards, as long as the device lives.
TEST(GfxDeviceSetup, ForcingGraphicsJobsSetsThePlayerSettingTheDeviceReads)
{
    ScopedEngineService<GfxDevice* (*)(int32_t)> backend(&EngineServices::createGfxDeviceBackend,
                                                         &CreateNullBackend);
    ScopedEngineService<bool (*)()> read(&EngineServices::graphicsJobs, &ReadFakeGraphicsJobs);
    ScopedEngineService<void (*)(bool)> write(&EngineServices::setGraphicsJobs, &WriteFakeGraphicsJobs);
    const int32_t previousArgc = GetArgc();
    const char* const* previousArgv = GetArgv();
    const char* const arguments[] = {"player", "-force-gfx-jobs"};
    SetupArgv(2, arguments);
    s_PlayerGraphicsJobs = false;

    GfxDevice* device = InitializeGfxDevice(3, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(s_PlayerGraphicsJobs);
    EXPECT_TRUE(GetGraphicsJobsEnabled());
    s_PlayerGraphicsJobs = false; // the player settings loaded from data say otherwise
    EXPECT_FALSE(GetGraphicsJobsEnabled());
    EngineCallbacks::Get().globalManagersLoaded.Invoke();
    EXPECT_TRUE(s_PlayerGraphicsJobs);
    DestroyGfxDevice();
    s_PlayerGraphicsJobs = false;
    EngineCallbacks::Get().globalManagersLoaded.Invoke();
    EXPECT_FALSE(s_PlayerGraphicsJobs) << "the device is gone";
    SetupArgv(previousArgc, previousArgv);
}
