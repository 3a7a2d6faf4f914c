// The render step of a culled camera: the render manager runs the render loops' step, the
// camera's command buffers run at their events in the loop's order, also when the lists are empty,
// the camera keeps one render loop over its renders and frees it when destroyed, and the depth
// textures a deferred loop hands back are drawn into the targets their flags name.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/Transform/Transform.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class EventRecordingDevice : public RecordingGfxDevice
{
public:
    void SendPluginDeviceEvent(int32_t eventCode) override
    {
        RecordingGfxDevice::SendPluginDeviceEvent(eventCode);
        events.push_back(eventCode);
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        RecordingGfxDevice::SetRenderTargets(setup);
        targets.emplace_back(setup.color[0], setup.depth);
    }
    std::vector<int32_t> events;
    // The colour and depth surfaces of every binding.
    std::vector<std::pair<RenderSurfaceHandle, RenderSurfaceHandle>> targets;
};

using BufferPtr = std::unique_ptr<RenderingCommandBuffer, void (*)(RenderingCommandBuffer*)>;

class RenderLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        SetScreenManager(SK_NEW(FakeScreenManager, kMemManager)(64, 64));
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
    }
    void TearDown() override
    {
        if (m_GameObject != nullptr)
            DestroyObjectImmediate(m_GameObject);
        m_Buffers.clear();
        m_Service.reset();
        ReleaseScreenManager();
        StopTestEngine();
    }
    Camera& MakeCamera()
    {
        m_GameObject = static_cast<GameObject*>(
            Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        auto* transform = static_cast<Transform*>(
            Object::Produce(Transform::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_GameObject->AddComponentNoNotify(*transform);
        auto* camera = static_cast<Camera*>(
            Object::Produce(Camera::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        m_GameObject->AddComponentNoNotify(*camera);
        m_GameObject->Activate();
        camera->AwakeFromLoad(kAwakeFromLoadActivation);
        return *camera;
    }
    // A buffer that sends the event's number as a plug-in event, added at that event.
    void AddEventBuffer(Camera& camera, int32_t event)
    {
        m_Buffers.emplace_back(SK_NEW(RenderingCommandBuffer, kMemRenderer)("Event"),
                               [](RenderingCommandBuffer* buffer)
                               { ThreadSharedObject::Release(buffer, kMemRenderer); });
        m_Buffers.back()->IssuePluginEvent(nullptr, event);
        camera.AddCommandBuffer(event, m_Buffers.back().get());
    }

    EventRecordingDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    GameObject* m_GameObject = nullptr;
    std::vector<BufferPtr> m_Buffers;
};
} // namespace

TEST_F(RenderLoopTest, TheRenderManagerRunsTheRenderLoopsStep)
{
    EXPECT_EQ(GetEngineServices().cameraRenderStep, &DoRenderLoop);
    GetRenderManager().SetRenderStep(nullptr);
    EXPECT_EQ(GetRenderManager().GetRenderStep(), &DoRenderLoop);
}

// A camera that sees nothing still runs the buffers of the forward passes, the skybox and the
// after-opaque image stage, in the loop's order.
TEST_F(RenderLoopTest, TheCamerasEventsRunInTheLoopsOrderWithEmptyLists)
{
    Camera& camera = MakeCamera();
    for (int32_t event :
         {kCameraEventAfterForwardAlpha, kCameraEventBeforeForwardAlpha, kCameraEventAfterSkybox,
          kCameraEventBeforeSkybox, kCameraEventAfterImageEffectsOpaque, kCameraEventBeforeImageEffectsOpaque,
          kCameraEventAfterForwardOpaque, kCameraEventBeforeForwardOpaque})
        AddEventBuffer(camera, event);
    CullResults results;
    camera.Cull(results);
    camera.Render(results, 0);
    EXPECT_EQ(m_Device.events,
              (std::vector<int32_t>{kCameraEventBeforeForwardOpaque, kCameraEventAfterForwardOpaque,
                                    kCameraEventBeforeSkybox, kCameraEventAfterSkybox,
                                    kCameraEventBeforeImageEffectsOpaque, kCameraEventAfterImageEffectsOpaque,
                                    kCameraEventBeforeForwardAlpha, kCameraEventAfterForwardAlpha}));
}

namespace
{
// What a command buffer's plug-in callback sees of the camera's loop during the render.
struct LoopSeen
{
    Camera* camera = nullptr;
    RenderLoop* loop = nullptr;
    bool contextHeld = false;
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
};
LoopSeen& Seen()
{
    static LoopSeen seen;
    return seen;
}
void SeeLoop(int32_t)
{
    LoopSeen& seen = Seen();
    seen.loop = seen.camera->GetRenderLoop();
    seen.contextHeld = seen.loop != nullptr && seen.loop->context != nullptr;
    if (seen.contextHeld)
    {
        seen.worldToCamera = seen.loop->context->cameraParams.worldToCamera;
        seen.projection = seen.loop->context->cameraParams.projection;
    }
}

// The render loop tests with render textures and the temporary pool.
class RenderLoopTargetsTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedCaps = std::make_unique<GraphicsCaps>(caps);
        caps.maxRenderTextureSize = 4096;
        caps.maxTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextures = true;
        caps.supportsRenderTextureFormat[kRTFormatRGBA8] = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        CreateTempBufferManager();
        Seen() = LoopSeen();
    }
    void TearDown() override
    {
        Seen() = LoopSeen();
        if (m_Settings != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
            DestroyObjectImmediate(m_Settings);
        }
        if (m_Shader != nullptr)
            DestroyObjectImmediate(m_Shader);
        if (m_GameObject != nullptr)
            DestroyObjectImmediate(m_GameObject);
        m_GameObject = nullptr;
        GetTempBufferManager()->ReleaseAll();
        DestroyTempBufferManager();
        GetGraphicsCaps() = *m_SavedCaps;
        RenderLoopTest::TearDown();
    }
    RenderTexture* Pooled(int32_t depthFormat, int32_t colorFormat)
    {
        RenderTexture* texture = GetTempBufferManager()->GetTempBuffer(16, 16, depthFormat, colorFormat);
        if (texture != nullptr && !texture->IsCreated())
            texture->Create();
        return texture;
    }
    // Graphics settings whose depth-normals built-in shader is set.
    void UseDepthNormalsShader()
    {
        m_Settings = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        BuiltinShaderSettings& builtin = m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
        builtin.m_Mode = 1;
        builtin.m_Shader = m_Shader;
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Settings);
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    GraphicsSettings* m_Settings = nullptr;
    Shader* m_Shader = nullptr;
};
} // namespace

// The camera makes its loop on the first render and keeps it: the second render uses the same
// loop, whose context holds the camera as the render began and is released after each render.
TEST_F(RenderLoopTargetsTest, TheCameraKeepsOneRenderLoopOverItsRenders)
{
    Camera& camera = MakeCamera();
    EXPECT_EQ(camera.GetRenderLoop(), nullptr);
    m_Buffers.emplace_back(SK_NEW(RenderingCommandBuffer, kMemRenderer)("See"),
                           [](RenderingCommandBuffer* buffer)
                           { ThreadSharedObject::Release(buffer, kMemRenderer); });
    m_Buffers.back()->IssuePluginEvent(&SeeLoop, 0);
    camera.AddCommandBuffer(kCameraEventBeforeForwardAlpha, m_Buffers.back().get());
    Seen().camera = &camera;

    RenderLoop* first = nullptr;
    for (int render = 0; render < 2; ++render)
    {
        CullResults results;
        camera.Cull(results);
        camera.Render(results, 0);
        ASSERT_NE(camera.GetRenderLoop(), nullptr) << render;
        if (render == 0)
            first = camera.GetRenderLoop();
        EXPECT_EQ(camera.GetRenderLoop(), first) << render;
        EXPECT_EQ(Seen().loop, first) << render;
        EXPECT_TRUE(Seen().contextHeld) << render;
        EXPECT_EQ(camera.GetRenderLoop()->context, nullptr) << render;
        const CameraRenderingParams params = camera.GetRenderingParams();
        EXPECT_EQ(std::memcmp(&Seen().worldToCamera, &params.worldToCamera, sizeof(Matrix4x4f)), 0);
        EXPECT_EQ(std::memcmp(&Seen().projection, &params.projection, sizeof(Matrix4x4f)), 0);
    }
}

// Destroying the camera deletes its loop, which hands the textures it holds back to the pool.
TEST_F(RenderLoopTargetsTest, DestroyingTheCameraFreesItsRenderLoop)
{
    Camera& camera = MakeCamera();
    {
        CullResults results;
        camera.Cull(results);
        camera.Render(results, 0);
    }
    RenderLoop* loop = camera.GetRenderLoop();
    ASSERT_NE(loop, nullptr);
    RenderTexture* held = Pooled(0, kRTFormatRGBA8);
    ASSERT_NE(held, nullptr);
    loop->SetBuiltinTexture(15, held);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 1u);
    DestroyObjectImmediate(m_GameObject);
    m_GameObject = nullptr;
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
}

// The camera's shadow-map cache: one record per light (a second store replaces the first and hands
// its texture back), no record without a light or texture, and every kept texture back to the pool
// when the loop is cleaned up after the camera's render.
TEST_F(RenderLoopTargetsTest, TheShadowMapCacheKeepsOneMapPerLightUntilTheLoopIsCleanedUp)
{
    RenderLoop* loop = CreateRenderLoop();
    ASSERT_NE(loop, nullptr);
    const auto* first = reinterpret_cast<const SharedLightData*>(uintptr_t(0x100));
    const auto* second = reinterpret_cast<const SharedLightData*>(uintptr_t(0x200));
    RenderTexture* a = Pooled(kDepthFormat24Stencil, kRTFormatDepth);
    RenderTexture* b = Pooled(kDepthFormat24Stencil, kRTFormatDepth);
    RenderTexture* c = Pooled(0, kRTFormatRGBA8);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 3u);

    CachedShadowMap record;
    EXPECT_FALSE(loop->shadowMaps.Store(record)) << "no light, no texture";
    record.light = first;
    EXPECT_FALSE(loop->shadowMaps.Store(record)) << "no texture";
    EXPECT_EQ(loop->shadowMaps.Find(nullptr), nullptr);
    EXPECT_EQ(loop->shadowMaps.Find(first), nullptr);

    record.texture = a;
    record.worldToShadow[0].SetTranslate(Vector3f(1, 2, 3));
    EXPECT_TRUE(loop->shadowMaps.Store(record));
    CachedShadowMap other;
    other.light = second;
    other.texture = c;
    other.screenSpace = true;
    EXPECT_TRUE(loop->shadowMaps.Store(other));
    ASSERT_NE(loop->shadowMaps.Find(first), nullptr);
    EXPECT_EQ(loop->shadowMaps.Find(first)->texture, a);
    EXPECT_EQ(loop->shadowMaps.Find(first)->worldToShadow[0].Get(1, 3), 2.0f);
    ASSERT_NE(loop->shadowMaps.Find(second), nullptr);
    EXPECT_TRUE(loop->shadowMaps.Find(second)->screenSpace);

    record.texture = b;
    EXPECT_TRUE(loop->shadowMaps.Store(record));
    EXPECT_EQ(loop->shadowMaps.GetCount(), 2u);
    EXPECT_EQ(loop->shadowMaps.Find(first)->texture, b);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 2u) << "the replaced map went back to the pool";

    loop->Cleanup();
    EXPECT_EQ(loop->shadowMaps.GetCount(), 0u);
    EXPECT_EQ(loop->shadowMaps.Find(second), nullptr);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    DeleteRenderLoop(loop);
}

// Which targets RenderDepthTextures binds for each set of textures and flags: the depth texture
// alone or its colour surface with the camera target's depth, the depth-normals texture's colour
// surface with that depth, nothing for no depth texture, an empty list, a mode without the bit,
// skipped depth or a missing depth-normals shader.
TEST_F(RenderLoopTargetsTest, DepthTexturesAreDrawnIntoTheTargetsTheirFlagsName)
{
    Camera& camera = MakeCamera();
    CullResults results;
    camera.Cull(results);
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    ASSERT_NE(scene, nullptr);
    RenderLoop* loop = CreateRenderLoop();
    RenderLoopContext& context = *CreateRenderLoopContext(camera, *scene, *loop);
    context.cameraParams = camera.GetRenderingParams();
    RenderTexture* depth = Pooled(kDepthFormat24Stencil, kRTFormatDepth);
    RenderTexture* normals = Pooled(kDepthFormat24Stencil, kRTFormatRGBA8);
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(normals, nullptr);
    dynamic_array<RenderObjectData> list(kMemTempAlloc);
    list.push_back(RenderObjectData());
    const dynamic_array<RenderObjectData> none(kMemTempAlloc);
    const RenderSurfaceHandle backDepth = m_Device.GetBackBufferDepthSurface();
    using Binding = std::pair<RenderSurfaceHandle, RenderSurfaceHandle>;
    const Binding depthAlone{depth->GetColorSurface(), depth->GetDepthSurface()};
    const Binding depthColor{depth->GetColorSurface(), backDepth};
    const Binding normalsColor{normals->GetColorSurface(), backDepth};
    const Binding backBuffer{m_Device.GetBackBufferColorSurface(), backDepth};
    struct Case
    {
        const char* name;
        uint32_t mode;
        bool withDepth, withNormals, emptyList, depthFlag, skipDepth, shader;
        std::vector<Binding> bound;
    };
    const Case cases[] = {
        {"depth alone", kDepthTextureModeDepth, true, false, false, true, false, false, {depthAlone}},
        {"depth colour with the target's depth",
         kDepthTextureModeDepth,
         true,
         false,
         false,
         false,
         false,
         false,
         {depthColor}},
        {"no depth texture",
         kDepthTextureModeDepth | kDepthTextureModeDepthNormals,
         false,
         true,
         false,
         true,
         false,
         true,
         {}},
        {"empty list", kDepthTextureModeDepth, true, true, true, true, false, true, {}},
        {"mode without depth", 0, true, false, false, true, false, false, {}},
        {"depth skipped (leftovers)", kDepthTextureModeDepth, true, false, false, true, true, false, {}},
        {"depth and normals",
         kDepthTextureModeDepth | kDepthTextureModeDepthNormals,
         true,
         true,
         false,
         true,
         false,
         true,
         {depthAlone, normalsColor}},
        {"normals without the shader",
         kDepthTextureModeDepth | kDepthTextureModeDepthNormals,
         true,
         true,
         false,
         true,
         false,
         false,
         {depthAlone}},
        {"normals not asked", kDepthTextureModeDepth, true, true, false, true, false, true, {depthAlone}},
        {"normals with depth skipped",
         kDepthTextureModeDepthNormals,
         true,
         true,
         false,
         false,
         true,
         true,
         {normalsColor}},
    };
    for (const Case& c : cases)
    {
        if (c.shader && m_Settings == nullptr)
            UseDepthNormalsShader();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, c.shader ? m_Settings : nullptr);
        camera.SetDepthTextureMode(c.mode);
        RenderTexture::SetActive(nullptr);
        m_Device.targets.clear();
        // The depth-normals shader here has no sub-shader: it is refused with a console error after
        // its target was bound.
        const ConsoleCapture console;
        RenderDepthTextures(context, c.withDepth ? depth : nullptr, c.withNormals ? normals : nullptr,
                            c.emptyList ? none : list, c.depthFlag, c.skipDepth, false,
                            GetGlobalShaderState());
        // Each drawn texture is followed by the camera's render setup, which binds its target (the
        // back buffer) again.
        std::vector<Binding> drawn;
        for (const Binding& binding : m_Device.targets)
            if (binding != backBuffer)
                drawn.push_back(binding);
        EXPECT_EQ(drawn, c.bound) << c.name;
        if (!c.bound.empty())
        {
            ASSERT_FALSE(m_Device.targets.empty());
            EXPECT_EQ(m_Device.targets.back(), backBuffer) << c.name;
        }
    }
    DeleteRenderLoop(loop);
}

namespace
{
GameObject*& FilterVictim()
{
    static GameObject* s_Victim = nullptr;
    return s_Victim;
}
// An after-opaque image filter (a script call) that destroys the camera's game object.
void DestroyTheCamera(Object*, RenderTexture*, RenderTexture*)
{
    if (GameObject* victim = FilterVictim())
        DestroyObjectImmediate(victim);
    FilterVictim() = nullptr;
}
} // namespace

// A camera destroyed by its own after-opaque image filter: the loop touches neither the camera nor
// its loop afterwards (the loop went with the camera), and the camera's render stops.
TEST_F(RenderLoopTargetsTest, AnImageFilterThatDestroysTheCameraEndsItsRender)
{
    Camera& camera = MakeCamera();
    const int32_t cameraID = camera.GetInstanceID();
    ImageFilter filter;
    filter.function = &DestroyTheCamera;
    filter.opaque = true;
    camera.AddImageFilter(filter);
    AddEventBuffer(camera, kCameraEventBeforeForwardAlpha);
    AddEventBuffer(camera, kCameraEventAfterImageEffectsOpaque);
    FilterVictim() = m_GameObject;
    m_GameObject = nullptr;
    CullResults results;
    camera.Cull(results);
    camera.Render(results, 0);
    EXPECT_EQ(Object::IDToPointer(cameraID), nullptr);
    EXPECT_EQ(FilterVictim(), nullptr) << "the filter ran";
    EXPECT_TRUE(m_Device.events.empty()) << "no event of the dead camera ran";
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
}
