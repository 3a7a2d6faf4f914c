#include <gtest/gtest.h>
#include "Platform/Metal/PlatformMetal.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/NativePlugins/PluginInterfaceRegistry.h"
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

    // Native plug-ins reach the layer's objects through the Metal interface.
    device->Finish(); // the render thread is idle from here on
    const auto* metal = static_cast<const MetalPluginInterface*>(
        GetPluginInterfaces()->GetInterface(kPluginMetalInterfaceGUID));
    ASSERT_EQ(&GetMetalPluginInterface(), metal);
    EXPECT_EQ(GetMetalDevice().get(), metal->MetalDevice());
    EXPECT_NE(nullptr, metal->CurrentCommandBuffer());
    RenderSurfaceBase* backBuffer = GetRealGfxDevice()->GetBackBufferColorSurface();
    EXPECT_EQ(GetMainDisplayDrawable().get(), metal->TextureOfRenderSurface(backBuffer));
    EXPECT_EQ(nullptr, metal->AntiAliasedTextureOfRenderBuffer(nullptr));
    StopTestEngine();
    SetMetalPlatformRequested(false);
    // Stopping the module gave the slots back and dropped the platform's Metal objects.
    EXPECT_FALSE(GetMetalDevice());
}

// The Metal interface leaves the plug-in table with the module: once the levels above the
// foundation stop (the registry stays), plug-ins no longer find it.
TEST(GfxDeviceMetalModule, TheMetalInterfaceLeavesThePluginTableWithTheModule)
{
    SetMetalPlatformRequested(true);
    SetMetalScreenSize(64, 48);
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_EQ(&GetMetalPluginInterface(), GetPluginInterfaces()->GetInterface(kPluginMetalInterfaceGUID));
    StopEngine(kEngineLevelFoundation);
    EXPECT_EQ(nullptr, GetPluginInterfaces()->GetInterface(kPluginMetalInterfaceGUID));
    StopTestEngine();
    SetMetalPlatformRequested(false);
}
