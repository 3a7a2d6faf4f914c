#include <gtest/gtest.h>
#include "Platform/Metal/PlatformMetal.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "TestSupport/TestRuntime.h"

TEST(GfxDeviceMetalModule, ThePlatformAnswersOpenGLES3UnlessMetalIsAskedFor)
{
    SetMetalPlatformRequested(false);
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    ASSERT_NE(nullptr, GetEngineServices().platformRenderingAPI);
    EXPECT_EQ(3, GetEngineServices().platformRenderingAPI());
    StopTestEngine();
}

TEST(GfxDeviceMetalModule, AskedForMetalTheGraphicsLevelCreatesTheMetalDevice)
{
    SetMetalPlatformRequested(true);
    SetMetalScreenSize(64, 48);
    ASSERT_TRUE(StartTestEngine(kEngineLevelGraphics));
    EXPECT_EQ(kPlatformAPIMetal, GetEngineServices().platformRenderingAPI());
    GfxDevice* device = GetGfxDevice();
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxRendererMetal, device->GetRenderer());
    EXPECT_NE(nullptr, dynamic_cast<GfxDeviceMetal*>(GetRealGfxDevice()));
    StopTestEngine();
    SetMetalPlatformRequested(false);
    // Stopping the module gave the slots back and dropped the platform's Metal objects.
    EXPECT_FALSE(GetMetalDevice());
}
