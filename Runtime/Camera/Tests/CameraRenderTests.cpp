// Camera::Render around its render step: what scripts may do in "OnPreRender" and "OnPostRender",
// and what each clear mode clears.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
int& RenderLoopRuns()
{
    static int s_Runs = 0;
    return s_Runs;
}

// Records the clears it is asked for.
class ClearRecordingDevice : public NullRenderDevice
{
public:
    void Clear(uint32_t clearFlags, const float color[4], float, int32_t) override
    {
        clears.push_back(clearFlags);
        lastColor.assign(color, color + 4);
    }
    std::vector<uint32_t> clears;
    std::vector<float> lastColor;
};

class CameraRenderTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        RenderLoopRuns() = 0;
        GetRenderManager().SetRenderStep([](Camera&, CullResults&, uint32_t) { ++RenderLoopRuns(); });
    }
    Camera* ListenedCamera()
    {
        Camera* camera = AddedCamera("Scripted");
        auto* listener = static_cast<RenderListener*>(
            Object::Produce(RenderListener::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        camera->GetGameObjectPtr()->AddComponentInternal(*listener);
        return camera;
    }
    static void Render(Camera& camera)
    {
        CullResults results;
        camera.Cull(results);
        camera.Render(results, 0);
    }
};
} // namespace

// Each script case: what the hook does, the message logged, whether the loop ran, and whether a
// second frame (hooks removed, viewport restored) renders normally.
TEST_F(CameraRenderTest, WhatScriptsDoAroundTheRenderIsRefusedOrWarned)
{
    struct Case
    {
        const char* name;
        bool preRender;
        std::function<void(Camera&)> hook;
        const char* logged;
        int loopRuns;
    };
    const Case cases[] = {
        {"destroying the camera in OnPreRender", true,
         [](Camera& camera) { DestroyObjectImmediate(&camera); }, "is not allowed at this time.", 1},
        {"a zero viewport from OnPreRender", true,
         [](Camera& camera) { camera.SetNormalizedViewportRect(Rectf(0, 0, 0, 1)); },
         kInvalidAfterPreRenderMessage, 0},
        {"rendering the camera from OnPostRender", false, [](Camera& camera) { Render(camera); },
         kRenderingWhileRenderingMessage, 1},
    };
    for (const Case& c : cases)
    {
        Camera* camera = ListenedCamera();
        const int32_t id = camera->GetInstanceID();
        (c.preRender ? RenderListener::PreRenderHook() : RenderListener::PostRenderHook()) = c.hook;
        RenderLoopRuns() = 0;
        {
            LogCapture log;
            Render(*camera);
            EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        }
        ASSERT_EQ(Object::IDToPointer(id), camera) << c.name << ": the camera is still there";
        EXPECT_FALSE(camera->IsRendering()) << c.name;
        EXPECT_EQ(RenderLoopRuns(), c.loopRuns) << c.name;
        EXPECT_EQ(camera->GetHideFlags() & kHideFlagDontAllowDestruction, 0u) << c.name;

        RenderListener::PreRenderHook() = nullptr;
        RenderListener::PostRenderHook() = nullptr;
        camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
        RenderLoopRuns() = 0;
        LogCapture again;
        Render(*camera);
        EXPECT_EQ(RenderLoopRuns(), 1) << c.name << ": the next frame renders";
        EXPECT_FALSE(again.Contains(c.logged)) << c.name;
        DestroyObjectImmediate(camera->GetGameObjectPtr());
    }
}

// Clear modes 1 (skybox, here without a skybox material), 2 (solid colour), 3 (depth only) and 4
// (nothing: the device is not asked to clear).
TEST_F(CameraRenderTest, EachClearModeClearsItsBuffers)
{
    ClearRecordingDevice device;
    ScopedEngineService<GfxDevice*> service(&EngineServices::gfxDevice, &device);
    struct Case
    {
        uint32_t clearFlags;
        std::vector<uint32_t> clears;
    };
    const Case cases[] = {
        {Camera::kClearSkybox, {kGfxClearAll}},
        {Camera::kClearSolidColor, {kGfxClearAll}},
        {Camera::kClearDepthOnly, {kGfxClearDepth | kGfxClearStencil}},
        {Camera::kClearNothing, {}},
    };
    Camera* camera = AddedCamera();
    camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    for (const Case& c : cases)
    {
        device.clears.clear();
        camera->SetClearFlags(c.clearFlags);
        camera->Clear();
        EXPECT_EQ(device.clears, c.clears) << "clear flags " << c.clearFlags;
    }
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->Clear();
    EXPECT_EQ(device.lastColor, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

// Without the copy shader a blit logs that it cannot run, every time, and draws nothing.
TEST_F(CameraRenderTest, ABlitWithoutTheCopyShaderLogsEachTime)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        LogCapture log;
        EXPECT_EQ(GetBlitCopyMaterial(), nullptr);
        EXPECT_TRUE(log.Contains(kBlitShaderNotInitializedMessage)) << attempt;
    }
}
