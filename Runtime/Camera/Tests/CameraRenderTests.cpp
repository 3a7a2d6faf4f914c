// Camera::Render around its render step: what scripts may do in "OnPreRender" and "OnPostRender",
// what each clear mode clears, the billboard vectors of the camera's set-up, and the trail updates
// of the frame's renderer preparation.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/BillboardParams.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/ManualClocks.h"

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

// A script destroys the camera, or its game object (whose destruction no flag refuses), from one
// of the camera's own messages during the frame's camera walk: the walk and the camera's cull and
// render touch nothing of it afterwards, and the next frame renders without it.
TEST_F(CameraRenderTest, ACameraDestroyedByAScriptDuringItsFrameIsNotTouchedAfterwards)
{
    struct Case
    {
        const char* name;
        const char* message; // "OnPreCull", "OnPreRender" or "OnPostRender"
        bool gameObject;     // the game object, else the camera alone
        int loopRuns;
    };
    const Case cases[] = {
        {"the camera in OnPreCull", "OnPreCull", false, 0},
        {"its game object in OnPreCull", "OnPreCull", true, 0},
        {"its game object in OnPreRender", "OnPreRender", true, 0},
        {"the camera in OnPostRender", "OnPostRender", false, 1},
        {"its game object in OnPostRender", "OnPostRender", true, 1},
    };
    for (const Case& c : cases)
    {
        Camera* camera = ListenedCamera();
        auto* preCull = static_cast<PreCullListener*>(
            Object::Produce(PreCullListener::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        camera->GetGameObjectPtr()->AddComponentInternal(*preCull);
        const int32_t cameraID = camera->GetInstanceID();
        const int32_t gameObjectID = camera->GetGameObjectPtr()->GetInstanceID();
        const int32_t target = c.gameObject ? gameObjectID : cameraID;
        auto destroy = [target] { DestroyObjectImmediate(Object::IDToPointer(target)); };
        const std::string message = c.message;
        if (message == "OnPreCull")
            PreCullListener::Hook() = destroy;
        else if (message == "OnPreRender")
            RenderListener::PreRenderHook() = [destroy](Camera&) { destroy(); };
        else
            RenderListener::PostRenderHook() = [destroy](Camera&) { destroy(); };
        RenderLoopRuns() = 0;
        {
            LogCapture log;
            GetRenderManager().RenderCameras(0);
        }
        PreCullListener::Hook() = nullptr;
        RenderListener::PreRenderHook() = nullptr;
        RenderListener::PostRenderHook() = nullptr;
        EXPECT_EQ(Object::IDToPointer(target), nullptr) << c.name;
        EXPECT_EQ(RenderLoopRuns(), c.loopRuns) << c.name;

        RenderLoopRuns() = 0;
        GetRenderManager().RenderCameras(0);
        EXPECT_EQ(RenderLoopRuns(), 0) << c.name << ": no camera is left to render";
        if (Object* left = Object::IDToPointer(gameObjectID))
            DestroyObjectImmediate(left);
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

namespace
{
int32_t VectorByName(const char* name)
{
    for (int32_t i = 0; i < kBuiltinVectorCount; ++i)
        if (std::strcmp(GetBuiltinVectorName(i), name) == 0)
            return i;
    return -1;
}
} // namespace

// The camera's set-up gives billboard shaders its vectors: a camera at (1, 2, 3) looking along z
// faces them with the normal along the view axis and the tangent across it.
TEST_F(CameraRenderTest, SettingUpTheCameraSetsItsBillboardVectors)
{
    NullRenderDevice device;
    ScopedEngineService<GfxDevice*> service(&EngineServices::gfxDevice, &device);
    Camera* camera = AddedCamera();
    SetPosition(*camera->GetGameObjectPtr()->GetTransform(), Vector3f(1, 2, 3));
    camera->SetupRenderWithDefaultParams(GetGlobalShaderState(), 0);
    const BuiltinShaderParamValues& block = device.GetBuiltinParamValues();
    const Vector4f params = block.vectors[VectorByName("vexel_BillboardCameraParams")];
    EXPECT_NEAR(params.x, 1.0f, 1e-5f);
    EXPECT_NEAR(params.y, 2.0f, 1e-5f);
    EXPECT_NEAR(params.z, 3.0f, 1e-5f);
    const Vector4f normal = block.vectors[VectorByName("vexel_BillboardNormal")];
    const Vector4f tangent = block.vectors[VectorByName("vexel_BillboardTangent")];
    EXPECT_NEAR(std::fabs(normal.z), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(tangent.x), 1.0f, 1e-6f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-6f);
    EXPECT_NEAR(params.w, normal.z > 0.0f ? 1.5707964f : 4.712389f, 1e-6f);
    EXPECT_FALSE(GetGlobalShaderState().keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
}

// The frame's renderer preparation updates the trails: a moved trail gains a point, and its
// points expire as time passes, without any camera rendering.
TEST_F(CameraRenderTest, RendererPreparationUpdatesTheTrails)
{
    ManualClocks clocks;
    ScopedEngineService<ITimeClocks*> time(&EngineServices::timeClocks, &clocks);
    IRenderLoopServices* frame = GetEngineServices().renderLoop;
    ASSERT_NE(frame, nullptr);
    GameObject* gameObject = CreateGameObject("Comet", "Transform", "TrailRenderer", nullptr);
    auto* trail = gameObject->QueryComponent<TrailRenderer>();
    trail->SetTime(1.0f);
    trail->SetMinVertexDistance(0.1f);
    frame->PrepareRenderers();
    const int32_t first = trail->GetPointCount();
    EXPECT_GE(first, 1);
    clocks.now = 0.5;
    SetPosition(*gameObject->GetTransform(), Vector3f(0, 0, 1));
    frame->PrepareRenderers();
    EXPECT_EQ(trail->GetPointCount(), first + 1);
    clocks.now = 10.0;
    frame->PrepareRenderers();
    EXPECT_LE(trail->GetPointCount(), 1);
    DestroyObjectImmediate(gameObject);
}
