// The deferred shading loop on Mesa with the data builder's deferred shaders, compared with golden
// images within 1 per channel: a floor under a cube lit by three coloured point lights, a spot
// light with a cookie and a shadowed directional light, drawn deferred and (its own golden) by a
// forward camera; a box-projected reflection probe in the deferred reflections. Besides the
// pictures: the G-buffer pass's targets and stencil layout, the leftovers drawn forward, a refused
// G-buffer target, and the depth and depth-normals textures the loop hands back.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/LegacyDeferredRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "Tools/DataBuilder/Tests/GLES/BuiltTestShaders.h"

namespace
{
using DataBuilderGLESTests::BuildPreparedShader;
using DataBuilderGLESTests::DataPath;
using DataBuilderGLESTests::ShaderPtr;

constexpr int32_t kDeferredSize = 64;

// A cookie: opaque in a ring around the centre, clear elsewhere.
Texture2D* MakeRingCookie()
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    if (!texture->InitTexture(16, 16, kTexFormatRGBA32))
        return texture;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, r > 3.0f && r < 6.5f ? 1.0f : 0.0f));
        }
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->Apply(true, false);
    return texture;
}

class DeferredShadingGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        if (GetTempBufferManager() == nullptr)
        {
            CreateTempBufferManager();
            m_OwnPool = true;
        }
        FinishGraphicsCaps(GetGraphicsCaps());
        ASSERT_TRUE(GetGraphicsCaps().supportsDeferredShading) << "OpenGL ES 3 draws four targets";
        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Target->SetWidth(kDeferredSize);
        m_Target->SetHeight(kDeferredSize);
        m_Target->SetDepthFormat(kDepthFormat24Stencil);
        ASSERT_TRUE(m_Target->Create());

        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        for (const char* file : {"Internal-StencilWrite.json", "Internal-CombineDepthNormals.json"})
            if (Shader* shader = LoadBuiltin(file))
                m_Mapper->AddShader(*shader);
        m_Deferred = LoadBuiltin("Internal-DeferredShading.json");
        m_Reflections = LoadBuiltin("Internal-DeferredReflections.json");
        m_Collector = LoadBuiltin("Internal-ScreenSpaceShadows.json");
        m_Prepass = LoadBuiltin("Internal-PrePassLighting.json");
        m_Lit = Load("DeferredLit.json");
        ASSERT_NE(m_Deferred, nullptr);
        ASSERT_NE(m_Reflections, nullptr);
        ASSERT_NE(m_Collector, nullptr);
        ASSERT_NE(m_Prepass, nullptr);
        ASSERT_NE(m_Lit, nullptr);

        m_Quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Reset();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        m_Graphics = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Graphics->Reset();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Graphics);
        UseShadows(2, 10.0f);
        UseBuiltin(kBuiltinShaderDeferred, m_Deferred);
        UseBuiltin(kBuiltinShaderDeferredReflections, nullptr);
        UseBuiltin(kBuiltinShaderScreenSpaceShadows, m_Collector);
        UseBuiltin(kBuiltinShaderLegacyDeferred, m_Prepass);
        for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        {
            m_Graphics->GetTierSettings(tier).renderingPath = Camera::kRenderPathDeferred;
            m_Graphics->GetTierSettings(tier).useCascadedShadowMaps = false;
        }
        ASSERT_TRUE(MakeLitCubeScene(m_Lit, m_Scene));
        SceneCamera().SetTargetTexture(m_Target);
        SceneCamera().SetRenderingPath(Camera::kRenderPathDeferred);
    }
    void TearDown() override
    {
        if (GetTempBufferManager() != nullptr)
            GetTempBufferManager()->ReleaseAll();
        if (m_OwnPool)
            DestroyTempBufferManager();
        for (GameObject* gameObject : m_Objects)
            DestroyObjectImmediate(gameObject, true);
        for (Object* object : m_Owned)
            DestroyObjectImmediate(object);
        DestroyLitCubeScene(m_Scene);
        if (m_Target != nullptr)
            DestroyObjectImmediate(m_Target);
        if (m_Quality != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
            DestroyObjectImmediate(m_Graphics);
            DestroyObjectImmediate(m_Quality);
        }
        if (m_Mapper != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
            Object::DeleteObjectInternal(m_Mapper);
        }
        // The loop's meshes hold buffers of this device.
        ReleaseDeferredShadingResources();
        m_Shaders.clear();
        Shader::DestroyDefaultRuntimeShader();
        RenderTexture::ReleaseAll();
        m_Service.reset();
        if (m_Device != nullptr)
            SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        StopTestEngine();
    }
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    Shader* Load(const char* file)
    {
        m_Shaders.push_back(BuildPreparedShader(DataPath(file)));
        return m_Shaders.back().get();
    }
    Shader* LoadBuiltin(const char* file)
    {
        m_Shaders.push_back(BuildPreparedShader(std::string(GetEngineShaderFolder()) + "/" + file));
        return m_Shaders.back().get();
    }
    void UseBuiltin(int32_t type, Shader* shader)
    {
        BuiltinShaderSettings& builtin = m_Graphics->GetBuiltinShaderSettings(type);
        builtin.m_Mode = shader != nullptr ? 1 : 0;
        builtin.m_Shader = PPtr<Shader>(shader);
    }
    void UseShadows(int32_t shadows, float distance)
    {
        dynamic_array<QualitySetting> levels(kMemTempAlloc);
        levels.resize_initialized(1, QualitySetting());
        levels[0].shadows = shadows;
        levels[0].shadowDistance = distance;
        levels[0].shadowCascades = 1;
        levels[0].shadowResolution = 1;
        levels[0].pixelLightCount = 8;
        m_Quality->SetLevels(levels);
    }
    Camera& SceneCamera() { return *m_Scene.camera->QueryComponent<Camera>(); }
    Light& SceneLight() { return *m_Scene.light->QueryComponent<Light>(); }
    Material* NewMaterial(const ColorRGBAf& color, const ColorRGBAf& specular = ColorRGBAf(0, 0, 0, 0))
    {
        Material* material = Material::CreateMaterial(m_Lit, 0);
        material->SetColor(FastPropertyName("_Color").index, color);
        material->SetColor(FastPropertyName("_SpecColor").index, specular);
        m_Owned.push_back(material);
        return material;
    }
    GameObject* AddBox(Material* material, const Vector3f& position, const Vector3f& scale)
    {
        GameObject* gameObject = CreateGameObject("Box", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
        MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        SetPosition(*gameObject->GetTransform(), position);
        SetLocalScale(*gameObject->GetTransform(), scale);
        m_Objects.push_back(gameObject);
        return gameObject;
    }
    GameObject* AddFloor()
    {
        return AddBox(NewMaterial(ColorRGBAf(0.8f, 0.8f, 0.8f, 1)), Vector3f(0, -0.55f, 0.5f),
                      Vector3f(4, 0.1f, 4));
    }
    Light& AddLight(int32_t type, const Vector3f& position, const ColorRGBAf& color, float range)
    {
        GameObject* gameObject = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        m_Objects.push_back(gameObject);
        Light* light = gameObject->QueryComponent<Light>();
        light->SetLightType(type);
        light->SetColor(color);
        light->SetIntensity(1.0f);
        light->SetRange(range);
        SetPosition(*gameObject->GetTransform(), position);
        return *light;
    }
    // The floor, the cube, three coloured point lights, a spot light with a ring cookie and the
    // scene's directional light casting the cube's shadow.
    void MakeLightsScene()
    {
        AddFloor();
        SceneLight().SetIntensity(0.6f);
        SceneLight().GetSharedLightData()->m_Shadows.m_Type = 1;
        SceneLight().GetSharedLightData()->m_Shadows.m_Strength = 0.8f;
        AddLight(kLightPoint, Vector3f(-1.0f, -0.1f, -0.2f), ColorRGBAf(1.0f, 0.2f, 0.1f, 1), 1.2f);
        AddLight(kLightPoint, Vector3f(1.0f, -0.1f, -0.2f), ColorRGBAf(0.1f, 0.3f, 1.0f, 1), 1.2f);
        AddLight(kLightPoint, Vector3f(0.0f, -0.3f, -0.9f), ColorRGBAf(0.2f, 1.0f, 0.2f, 1), 0.9f);
        Light& spot = AddLight(kLightSpot, Vector3f(0.9f, 1.5f, 0.9f), ColorRGBAf(1.0f, 0.9f, 0.6f, 1), 5.0f);
        spot.SetSpotAngle(50.0f);
        SetLocalRotation(*spot.GetGameObject().GetTransform(), EulerToQuaternion(Vector3f(1.5707f, 0, 0)));
        Texture2D* cookie = MakeRingCookie();
        m_Owned.push_back(cookie);
        spot.SetCookie(PPtr<Texture>(cookie));
    }
    void RenderFrame(Image& frame)
    {
        Camera& camera = SceneCamera();
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        camera.Render(results, RenderManager::kFrameRenderFlags);
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kDeferredSize, kDeferredSize, 0, 0));
        m_Device->EndFrame();
    }
    // One deferred Run of the camera outside its render, with what it hands back; inspect reads
    // the frame before the loop's textures go back to the pool.
    struct DirectRun
    {
        RenderTexture* depth = reinterpret_cast<RenderTexture*>(1);
        RenderTexture* depthNormals = reinterpret_cast<RenderTexture*>(1);
        bool copied = true;
        size_t opaque = 0;
        size_t leftovers = 0;
    };
    template <class Inspect> DirectRun RunDeferredDirectly(Inspect&& inspect)
    {
        return RunDeferredDirectly([](SharedRendererScene&) {}, inspect);
    }
    // prepare may change the scene's copies (its reflection probes) before the loop reads them.
    template <class Prepare, class Inspect>
    DirectRun RunDeferredDirectly(Prepare&& prepare, Inspect&& inspect)
    {
        DirectRun run;
        Camera& camera = SceneCamera();
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr)
            return run;
        prepare(*scene);
        RenderLoop& loop = GetOrCreateCameraRenderLoop(camera);
        RenderLoopContext& context = *CreateRenderLoopContext(camera, *scene, loop);
        context.cameraParams = camera.GetRenderingParams();
        context.worldToClip = camera.GetWorldToClipMatrix();
        SetupContextCamera(loop, false);
        camera.SetupRender(GetGlobalShaderState(), context.cameraParams, kRenderFlagSetTargets);
        camera.Clear();
        BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                               int32_t(scene->renderNodes.GetNodeCount()), context.opaque,
                               context.transparent);
        dynamic_array<RenderObjectData> leftovers(kMemTempJobAlloc);
        if (m_RunLegacy)
            LegacyDeferredRenderLoop::Run(context, context.opaque, leftovers, results, run.depth, run.depthNormals,
                                          run.copied);
        else
            DeferredShadingRenderLoop::Run(context, context.opaque, leftovers, results, run.depth,
                                           run.depthNormals, run.copied);
        run.opaque = context.opaque.size();
        run.leftovers = leftovers.size();
        inspect(run);
        loop.Cleanup();
        m_Device->EndFrame();
        return run;
    }
    // A light above the cube whose shadow falls on the floor beside it.
    Light& AddShadowingLight(int32_t type, int32_t shadowType)
    {
        Light& light = AddLight(type, Vector3f(-0.6f, 1.6f, -0.4f), ColorRGBAf(1.0f, 0.9f, 0.7f, 1), 6.0f);
        light.SetSpotAngle(80.0f);
        SetLocalRotation(*light.GetGameObject().GetTransform(), EulerToQuaternion(Vector3f(1.2f, 0.3f, 0.0f)));
        light.GetSharedLightData()->m_Shadows.m_Type = shadowType;
        light.GetSharedLightData()->m_Shadows.m_Strength = 1.0f;
        return light;
    }
    // Where the camera target's stencil still has bit 7 (an object was drawn): the deferred
    // material's final pass, which draws only there, blitted with a black light buffer (white
    // after its decode); answers the pixels it changed.
    int ProbeStencilObjectBit()
    {
        RenderTexture::SetActive(m_Target);
        Image before(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
        EXPECT_TRUE(m_Device->ReadbackImage(before, 0, 0, kDeferredSize, kDeferredSize, 0, 0));
        Material* probe = Material::CreateMaterial(m_Deferred, 0);
        m_Owned.push_back(probe);
        GlobalShaderState& global = GetGlobalShaderState();
        SetTextureWithScaleOffset(global.properties, FastPropertyName("_LightBuffer").index, GetBlackTexture(),
                                  Vector2f(1, 1), Vector2f(0, 0));
        Graphics::BlitMaterial(global, nullptr, m_Target, probe, 1, Graphics::kBlitSetRenderTarget);
        RenderTexture::SetActive(m_Target);
        Image after(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
        EXPECT_TRUE(m_Device->ReadbackImage(after, 0, 0, kDeferredSize, kDeferredSize, 0, 0));
        return CountDiffering(before, after, 1, 8);
    }
    static int CountDiffering(const Image& a, const Image& b, int channel, int by)
    {
        int count = 0;
        for (int y = 0; y < kDeferredSize; ++y)
            for (int x = 0; x < kDeferredSize; ++x)
                count +=
                    std::abs(int(a.GetRowPtr(y)[x * 4 + channel]) - int(b.GetRowPtr(y)[x * 4 + channel])) > by
                        ? 1
                        : 0;
        return count;
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::vector<ShaderPtr> m_Shaders;
    std::vector<GameObject*> m_Objects;
    std::vector<Object*> m_Owned;
    LitCubeScene m_Scene;
    RenderTexture* m_Target = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    QualitySettings* m_Quality = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
    Shader* m_Deferred = nullptr;
    Shader* m_Reflections = nullptr;
    Shader* m_Collector = nullptr;
    Shader* m_Prepass = nullptr;
    Shader* m_Lit = nullptr;
    bool m_OwnPool = false;
    // RunDeferredDirectly runs the legacy deferred loop.
    bool m_RunLegacy = false;
};

// The renderer type a device reports (a device's own constant fact), for the loops' per-type paths.
struct LegacyRendererTypeAccess : GfxDevice
{
    static void Set(GfxDevice& device, int32_t renderer) { (device.*&LegacyRendererTypeAccess::SetRenderer)(renderer); }
};
} // namespace

// Every light of the scene drawn deferred: the point lights as volumes (marked in the stencil
// first), the spot light through its cookie, the directional light last as a quad with its
// screen-space shadow; the lighting buffer composited with pass 1. The forward camera draws the
// same scene through the forward loop; both match their goldens, and each light shows.
TEST_F(DeferredShadingGLESTest, FloorUnderPointSpotAndShadowedDirectionalLightsMatchesItsGoldens)
{
    if (!Ready())
        return;
    MakeLightsScene();
    Image deferred(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(deferred);
    const DeferredShadingRenderLoop::Stats stats = DeferredShadingRenderLoop::GetLastStats();
    EXPECT_EQ(stats.gbufferObjects, 2) << "the floor and the cube";
    EXPECT_EQ(stats.temporaryTargets, 4);
    EXPECT_EQ(stats.lightsDrawn, 5);
    EXPECT_TRUE(stats.finalComposite);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 0) << "nothing is left to forward drawing";
    EXPECT_EQ(CompareWithGoldenImage(deferred, DataPath("DeferredLightsGLES.png")), 0);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    EXPECT_EQ(stats.lightVolumes, 4) << "three point lights and the spot light";
    EXPECT_EQ(stats.lightQuads, 1) << "the directional light";
    EXPECT_EQ(stats.lastLightType, kLightDirectional)
        << "the main light, first in the cull results, is drawn last";
    EXPECT_EQ(stats.stencilMarks, 4) << "volumes that reach neither the near nor the far plane";

    // Each coloured light brightens its own channel somewhere; the shadow darkens the floor.
    const struct
    {
        size_t object;
        int channel;
    } lamps[] = {{1, 0}, {2, 2}, {3, 1}, {4, 0}};
    for (const auto& lamp : lamps)
    {
        m_Objects[lamp.object]->QueryComponent<Light>()->SetEnabled(false);
        Image without(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
        RenderFrame(without);
        m_Objects[lamp.object]->QueryComponent<Light>()->SetEnabled(true);
        EXPECT_GT(CountDiffering(deferred, without, lamp.channel, 12), 8) << "light " << lamp.object;
    }
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
    Image unshadowed(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(unshadowed);
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 1;
    int darker = 0;
    for (int y = 0; y < kDeferredSize; ++y)
        for (int x = 0; x < kDeferredSize; ++x)
            darker += deferred.GetRowPtr(y)[x * 4 + 1] + 8 < unshadowed.GetRowPtr(y)[x * 4 + 1] ? 1 : 0;
    EXPECT_GT(darker, 20) << "the cube's shadow on the floor";

    SceneCamera().SetRenderingPath(Camera::kRenderPathForward);
    Image forward(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(forward);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 2);
    EXPECT_EQ(CompareWithGoldenImage(forward, DataPath("DeferredLightsForwardGLES.png")), 0);
}

// Local lights above the cube drawn deferred: a spot light's shadow map (hard, and soft with its
// four taps), a point light's cube map. Each golden shows the cube's shadow on the floor; the soft
// shadow's edge differs from the hard one.
TEST_F(DeferredShadingGLESTest, SpotPointAndSoftShadowsOfDeferredLightsMatchTheirGoldens)
{
    if (!Ready())
        return;
    AddFloor();
    SceneLight().SetIntensity(0.2f);
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t shadowType;
        const char* golden;
    };
    const Case cases[] = {{"spot", kLightSpot, 1, "DeferredShadowSpotGLES.png"},
                          {"soft spot", kLightSpot, 2, "DeferredShadowSpotSoftGLES.png"},
                          {"point", kLightPoint, 1, "DeferredShadowPointGLES.png"}};
    Image frames[3] = {Image(kDeferredSize, kDeferredSize, kTexFormatRGBA32),
                       Image(kDeferredSize, kDeferredSize, kTexFormatRGBA32),
                       Image(kDeferredSize, kDeferredSize, kTexFormatRGBA32)};
    for (size_t i = 0; i < 3; ++i)
    {
        const Case& c = cases[i];
        Light& light = AddShadowingLight(c.type, 0);
        Image unshadowed(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
        RenderFrame(unshadowed);
        light.GetSharedLightData()->m_Shadows.m_Type = c.shadowType;
        Image& frame = frames[i];
        RenderFrame(frame);
        EXPECT_EQ(DeferredShadingRenderLoop::GetLastStats().lightsDrawn, 2) << c.name;
        EXPECT_EQ(CompareWithGoldenImage(frame, DataPath(c.golden)), 0) << c.name;
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << c.name;
        int darker = 0;
        for (int y = 0; y < kDeferredSize; ++y)
            for (int x = 0; x < kDeferredSize; ++x)
                darker += frame.GetRowPtr(y)[x * 4 + 1] + 8 < unshadowed.GetRowPtr(y)[x * 4 + 1] ? 1 : 0;
        EXPECT_GT(darker, 20) << c.name << ": the shadow darkens part of the floor";
        DestroyObjectImmediate(&light.GetGameObject(), true);
        m_Objects.pop_back();
    }
    EXPECT_GT(CountDiffering(frames[1], frames[0], 1, 2), 0) << "the soft shadow's edge";
}

// One camera render draws each light's shadow map once: the deferred lights keep their maps for
// the forward leftover that receives them (a spot light's map; a directional light's screen-space
// shadows on a tier with cascaded maps), and the leftovers' forward run takes them from the
// camera's cache. Without a shadowed leftover nothing is kept and the map is still drawn once.
TEST_F(DeferredShadingGLESTest, EachShadowMapIsDrawnOncePerRenderForTheLightsAndTheLeftovers)
{
    if (!Ready())
        return;
    AddFloor();
    Shader* forwardOnly = Load("Shadowed.json");
    ASSERT_NE(forwardOnly, nullptr);
    Material* material = Material::CreateMaterial(forwardOnly, 0);
    material->SetColor(FastPropertyName("_Color").index, ColorRGBAf(0.9f, 0.3f, 0.1f, 1));
    m_Owned.push_back(material);
    GameObject* leftover = AddBox(material, Vector3f(0.9f, -0.3f, 0.2f), Vector3f(0.4f, 0.4f, 0.4f));
    struct Case
    {
        const char* name;
        bool spot;
        bool tierCascades;
        bool leftoverReceives;
    };
    const Case cases[] = {{"spot", true, false, true},
                          {"directional", false, true, true},
                          {"spot, leftover receives none", true, false, false}};
    for (const Case& c : cases)
    {
        for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
            m_Graphics->GetTierSettings(tier).useCascadedShadowMaps = c.tierCascades;
        leftover->QueryComponent<MeshRenderer>()->SetReceiveShadows(c.leftoverReceives);
        SceneLight().GetSharedLightData()->m_Shadows.m_Type = c.spot ? 0 : 1;
        Light* spot = c.spot ? &AddShadowingLight(kLightSpot, 1) : nullptr;
        ResetRenderedShadowMapCount();
        Image frame(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
        RenderFrame(frame);
        EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1) << c.name << ": the leftover";
        EXPECT_EQ(GetRenderedShadowMapCount(), 1) << c.name;
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << c.name << ": the cache is emptied";
        if (spot != nullptr)
        {
            DestroyObjectImmediate(&spot->GetGameObject(), true);
            m_Objects.pop_back();
        }
    }
    ResetRenderedShadowMapCount();
}

// Two opaque forward runs in one camera render: the first draws the directional light's map and
// keeps it in the camera's cache, the second takes it from there and draws the same picture; the
// loop's clean-up hands it back to the pool.
TEST_F(DeferredShadingGLESTest, ASecondForwardRunOfTheRenderTakesTheCachedShadowMap)
{
    if (!Ready())
        return;
    AddFloor();
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 1;
    SceneLight().GetSharedLightData()->m_Shadows.m_Strength = 1.0f;
    Camera& camera = SceneCamera();
    camera.SetRenderingPath(Camera::kRenderPathForward);
    m_Device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    ASSERT_NE(scene, nullptr);
    RenderLoop& loop = GetOrCreateCameraRenderLoop(camera);
    RenderLoopContext& context = *CreateRenderLoopContext(camera, *scene, loop);
    context.cameraParams = camera.GetRenderingParams();
    context.worldToClip = camera.GetWorldToClipMatrix();
    SetupContextCamera(loop, false);
    BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(), int32_t(scene->renderNodes.GetNodeCount()),
                           context.opaque, context.transparent);
    ResetRenderedShadowMapCount();
    Image frames[2] = {Image(kDeferredSize, kDeferredSize, kTexFormatRGBA32),
                       Image(kDeferredSize, kDeferredSize, kTexFormatRGBA32)};
    for (Image& frame : frames)
    {
        camera.SetupRender(GetGlobalShaderState(), context.cameraParams, kRenderFlagSetTargets);
        camera.Clear();
        ForwardRenderLoop::Run(context, context.opaque, results, true, false, true, 0);
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kDeferredSize, kDeferredSize, 0, 0));
    }
    EXPECT_EQ(GetRenderedShadowMapCount(), 1);
    EXPECT_EQ(loop.shadowMaps.GetCount(), 1u);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(CountDiffering(frames[0], frames[1], channel, 0), 0) << channel;
    loop.Cleanup();
    EXPECT_EQ(loop.shadowMaps.GetCount(), 0u);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    m_Device->EndFrame();
    ResetRenderedShadowMapCount();
}

// An additional local light draws its additive pass only inside its screen rectangle (the
// scissor): with the point light's rectangle cut to the left half of the screen, the right half
// looks as without the light and the left half as with the whole rectangle.
TEST_F(DeferredShadingGLESTest, AnAdditionalLocalLightDrawsInsideItsScreenRectangle)
{
    if (!Ready())
        return;
    AddFloor();
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
    SceneLight().SetIntensity(0.2f);
    Light& lamp = AddLight(kLightPoint, Vector3f(0.0f, -0.2f, -0.3f), ColorRGBAf(1.0f, 0.2f, 0.1f, 1), 3.0f);
    Camera& camera = SceneCamera();
    camera.SetRenderingPath(Camera::kRenderPathForward);
    // One forward run of the camera's opaque list; cutRect replaces the point light's rectangle.
    const auto render = [&](Image& frame, bool withLamp, bool cutRect)
    {
        lamp.SetEnabled(withLamp);
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        ASSERT_NE(scene, nullptr);
        for (ActiveLight& light : results.activeLights.lights)
            if (light.lightType == kLightPoint && cutRect)
                light.screenRect = Vector4f(0.0f, 0.0f, 0.5f, 1.0f);
        RenderLoop& loop = GetOrCreateCameraRenderLoop(camera);
        RenderLoopContext& context = *CreateRenderLoopContext(camera, *scene, loop);
        context.cameraParams = camera.GetRenderingParams();
        context.worldToClip = camera.GetWorldToClipMatrix();
        SetupContextCamera(loop, false);
        BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                               int32_t(scene->renderNodes.GetNodeCount()), context.opaque, context.transparent);
        camera.SetupRender(GetGlobalShaderState(), context.cameraParams, kRenderFlagSetTargets);
        camera.Clear();
        ForwardRenderLoop::Run(context, context.opaque, results, true, false, true, 0);
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kDeferredSize, kDeferredSize, 0, 0));
        loop.Cleanup();
        m_Device->EndFrame();
    };
    Image without(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    Image whole(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    Image cut(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    render(without, false, false);
    render(whole, true, false);
    render(cut, true, true);
    EXPECT_GT(ForwardRenderLoop::GetLastStats().additionalLightDraws, 0);
    // Pixels of a half that differ by more than 2 in red.
    const auto differing = [](const Image& a, const Image& b, int firstColumn, int endColumn)
    {
        int count = 0;
        for (int y = 0; y < kDeferredSize; ++y)
            for (int x = firstColumn; x < endColumn; ++x)
                count += std::abs(int(a.GetRowPtr(y)[x * 4]) - int(b.GetRowPtr(y)[x * 4])) > 2 ? 1 : 0;
        return count;
    };
    const int half = kDeferredSize / 2;
    ASSERT_GT(differing(whole, without, half, kDeferredSize), 20) << "the lamp lights the right half too";
    ASSERT_GT(differing(whole, without, 0, half), 20) << "and the left half";
    EXPECT_EQ(differing(cut, without, half, kDeferredSize), 0) << "nothing drawn right of the rectangle";
    EXPECT_EQ(differing(cut, whole, 0, half), 0) << "the left half as with the whole rectangle";
}

// The camera's clear-stencil-after-lighting flag: with it the stencil the objects and lights wrote
// is 0 once the loop is done (the legacy deferred loop clears it before its final pass, the
// deferred shading loop at its end); without it the objects' bit 7 stays.
TEST_F(DeferredShadingGLESTest, TheCameraFlagClearsTheStencilAfterTheLights)
{
    if (!Ready())
        return;
    AddFloor();
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
    for (const bool legacy : {false, true})
        for (const bool clear : {false, true})
        {
            m_RunLegacy = legacy;
            SceneCamera().SetClearStencilAfterLightingPass(clear);
            int marked = -1;
            RunDeferredDirectly([&](const DirectRun&) { marked = ProbeStencilObjectBit(); });
            if (clear)
                EXPECT_EQ(marked, 0) << (legacy ? "legacy" : "deferred shading");
            else
                EXPECT_GT(marked, 200) << (legacy ? "legacy" : "deferred shading") << ": the floor and the cube";
        }
    m_RunLegacy = false;
    SceneCamera().SetClearStencilAfterLightingPass(false);
}

// The legacy deferred final pass draws each object with its lightmap keywords: of two boxes of one
// material whose final pass shows "LIGHTMAP_ON" (red) or its absence (blue), the lightmapped one
// is red and the other blue, whatever order they draw in.
TEST_F(DeferredShadingGLESTest, TheLegacyFinalPassDrawsWithEachObjectsLightmapKeywords)
{
    if (!Ready())
        return;
    Shader* keyword = Load("PrepassLightmapKeyword.json");
    ASSERT_NE(keyword, nullptr);
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
    m_Scene.cube->SetActive(false);
    Material* material = Material::CreateMaterial(keyword, 0);
    m_Owned.push_back(material);
    GameObject* left = AddBox(material, Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    AddBox(material, Vector3f(0.5f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    left->QueryComponent<MeshRenderer>()->SetLightmapIndex(0);
    SceneCamera().SetRenderingPath(Camera::kRenderPathLegacyDeferred);
    Image frame(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(LegacyDeferredRenderLoop::GetLastStats().finalObjects, 2);
    int red = 0, blue = 0;
    for (int y = 0; y < kDeferredSize; ++y)
        for (int x = 0; x < kDeferredSize; ++x)
        {
            const uint8_t* p = frame.GetRowPtr(y) + x * 4;
            red += p[0] > 200 && p[2] < 50 ? 1 : 0;
            blue += p[2] > 200 && p[0] < 50 ? 1 : 0;
        }
    EXPECT_GT(red, 50) << "the lightmapped box";
    EXPECT_GT(blue, 50) << "the box without a lightmap";
    // Which box is on which side depends on the camera's view: each side shows one colour.
    const uint8_t* l = frame.GetRowPtr(kDeferredSize / 2) + (kDeferredSize / 4) * 4;
    const uint8_t* r = frame.GetRowPtr(kDeferredSize / 2) + (kDeferredSize * 3 / 4) * 4;
    EXPECT_NE(l[0] > 200, r[0] > 200) << int(l[0]) << "," << int(l[2]) << " / " << int(r[0]) << "," << int(r[2]);
}

// The pool cannot give a G-buffer target: nothing reaches the device for the G-buffer, every
// opaque object is drawn forward that frame (the forward camera's picture) and one line is logged.
TEST_F(DeferredShadingGLESTest, ARefusedGBufferTargetDrawsTheOpaqueObjectsForwardAndLogsOnce)
{
    if (!Ready())
        return;
    MakeLightsScene();
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
    // Without the pool no temporary target can be had.
    GetTempBufferManager()->ReleaseAll();
    if (m_OwnPool)
        DestroyTempBufferManager();
    m_OwnPool = false;
    if (GetTempBufferManager() != nullptr)
        GTEST_SKIP() << "the engine keeps its own pool";
    SceneCamera().SetRenderingPath(Camera::kRenderPathForward);
    Image forward(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(forward);
    SceneCamera().SetRenderingPath(Camera::kRenderPathDeferred);
    Image refused(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    {
        LogCapture log;
        RenderFrame(refused);
        size_t lines = 0;
        for (const CapturedLog& entry : log.Messages())
            lines += entry.message.find(kGBufferTargetRefusedMessage) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u);
    }
    const DeferredShadingRenderLoop::Stats stats = DeferredShadingRenderLoop::GetLastStats();
    EXPECT_TRUE(stats.gbufferRefused);
    EXPECT_EQ(stats.gbufferObjects, 0);
    EXPECT_EQ(stats.lightsDrawn, 0);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 2);
    EXPECT_EQ(CountDiffering(forward, refused, 0, 1) + CountDiffering(forward, refused, 1, 1) +
                  CountDiffering(forward, refused, 2, 1),
              0)
        << "the forward picture";
}

// Without the deferred shading material the loop draws nothing, leaves the leftovers empty and
// hands back no textures; with it, target 0 is the depth output (copied on this renderer), and
// the depth-normals texture keeps its clear value (0.5, 0.5, 1, 1) where nothing was drawn.
TEST_F(DeferredShadingGLESTest, TheRunsOutputsWithoutTheMaterialAndTheDepthTexturesWithIt)
{
    if (!Ready())
        return;
    AddFloor();
    UseBuiltin(kBuiltinShaderDeferred, nullptr);
    const DirectRun none = RunDeferredDirectly([](const DirectRun&) {});
    EXPECT_EQ(none.depth, nullptr);
    EXPECT_EQ(none.depthNormals, nullptr);
    EXPECT_FALSE(none.copied);
    EXPECT_EQ(none.opaque, 2u);
    EXPECT_EQ(none.leftovers, 0u);
    EXPECT_EQ(DeferredShadingRenderLoop::GetLastStats().gbufferObjects, 0);

    UseBuiltin(kBuiltinShaderDeferred, m_Deferred);
    SceneCamera().SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeDepthNormals);
    uint8_t background[4] = {}, floor[4] = {};
    const DirectRun run = RunDeferredDirectly(
        [&](const DirectRun& r)
        {
            ASSERT_NE(r.depthNormals, nullptr);
            RenderTexture::SetActive(r.depthNormals);
            Image normals(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
            EXPECT_TRUE(m_Device->ReadbackImage(normals, 0, 0, kDeferredSize, kDeferredSize, 0, 0));
            std::copy_n(normals.GetRowPtr(kDeferredSize - 2) + 4, 4, background);
            std::copy_n(normals.GetRowPtr(4) + (kDeferredSize / 2) * 4, 4, floor);
        });
    EXPECT_NE(run.depth, nullptr);
    EXPECT_TRUE(run.copied) << "OpenGL ES 3 copies its depth buffer";
    EXPECT_EQ(run.leftovers, 0u);
    const int flat[4] = {128, 128, 255, 255};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(int(background[c]), flat[c], 1) << "channel " << c;
    EXPECT_GT(std::abs(int(floor[1]) - 128) + std::abs(int(floor[2]) - 255), 8)
        << "the floor's normal and depth";
}

// An HDR camera accumulates its lights in its own target: three temporary G-buffer targets, no
// composite pass, and the picture of the lights as without HDR.
TEST_F(DeferredShadingGLESTest, AnHDRCameraUsesItsTargetAsTheLightingBuffer)
{
    if (!Ready())
        return;
    MakeLightsScene();
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
    Image ldr(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(ldr);
    SceneCamera().SetHDR(true);
    Image hdr(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(hdr);
    const DeferredShadingRenderLoop::Stats stats = DeferredShadingRenderLoop::GetLastStats();
    EXPECT_EQ(stats.temporaryTargets, 3);
    EXPECT_FALSE(stats.finalComposite);
    EXPECT_EQ(stats.lightsDrawn, 5);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(CountDiffering(ldr, hdr, c, 6), kDeferredSize * kDeferredSize / 20) << "channel " << c;
}

// Clear flags 4 (clear nothing): the G-buffer keeps the target's depth and stencil (the objects
// drawn again at the same depth pass the test) and still clears its colours.
TEST_F(DeferredShadingGLESTest, ClearNothingKeepsDepthButClearsTheGBufferColours)
{
    if (!Ready())
        return;
    MakeLightsScene();
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
    Image first(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(first);
    SceneCamera().SetClearFlags(Camera::kClearNothing);
    Image second(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(second);
    EXPECT_EQ(DeferredShadingRenderLoop::GetLastStats().gbufferObjects, 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(CountDiffering(first, second, c, 2), kDeferredSize * kDeferredSize / 50) << "channel " << c;
}

namespace
{
// A cubemap whose six faces have six colours.
Cubemap* MakeColouredCube()
{
    auto* cube = static_cast<Cubemap*>(
        Object::Produce(Cubemap::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    cube->Reset();
    if (!cube->InitTexture(16, 16, kTexFormatRGBA32, 0))
        return cube;
    const ColorRGBAf colours[6] = {ColorRGBAf(0.9f, 0.2f, 0.2f, 1), ColorRGBAf(0.2f, 0.9f, 0.2f, 1),
                                   ColorRGBAf(0.2f, 0.2f, 0.9f, 1), ColorRGBAf(0.9f, 0.9f, 0.2f, 1),
                                   ColorRGBAf(0.2f, 0.9f, 0.9f, 1), ColorRGBAf(0.9f, 0.2f, 0.9f, 1)};
    for (int32_t face = 0; face < 6; ++face)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                cube->SetPixel(face, x, y, (x / 4 + y / 4) % 2 == 0 ? colours[face] : colours[face] * 0.5f);
    cube->SetFilterMode(0);
    cube->Apply(false, false);
    return cube;
}

void AddDeferredTestProbe(SharedRendererScene& scene, const Texture& cube, const Vector3f& centre,
                          const Vector3f& extents, bool boxProjection, int32_t importance)
{
    scene.reflectionProbes.cubeBoxes.push_back(AABB(centre, extents));
    CubeProbeShaderData data;
    data.textureID = cube.GetTextureID();
    data.hdrDecode = Vector4f(1, 1, 0, 0);
    data.position = centre;
    data.boxProjection = boxProjection ? 1.0f : 0.0f;
    data.importance = importance;
    scene.reflectionProbes.cubeShaderData.push_back(data);
}
} // namespace

// A shiny floor in a box-projected reflection probe, the reflections drawn per pixel into the
// reflection buffer and composited into the lighting buffer: the floor shows the probe's faces
// (brighter than without the probe), box projection moves them (another picture than without it).
TEST_F(DeferredShadingGLESTest, ABoxProjectedReflectionProbeInTheDeferredReflections)
{
    if (!Ready())
        return;
    AddBox(NewMaterial(ColorRGBAf(0.3f, 0.3f, 0.3f, 1), ColorRGBAf(0.7f, 0.7f, 0.7f, 1)),
           Vector3f(0, -0.55f, 0.5f), Vector3f(4, 0.1f, 4));
    SceneLight().SetIntensity(0.5f);
    UseBuiltin(kBuiltinShaderDeferredReflections, m_Reflections);
    Cubemap* cube = MakeColouredCube();
    m_Owned.push_back(cube);
    const auto read = [&](Image& out)
    {
        return [&](const DirectRun&)
        {
            RenderTexture::SetActive(m_Target);
            EXPECT_TRUE(m_Device->ReadbackImage(out, 0, 0, kDeferredSize, kDeferredSize, 0, 0));
        };
    };
    const Vector3f centre(0, 0.5f, 0.5f), extents(2.0f, 1.2f, 2.0f);
    Image projected(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RunDeferredDirectly([&](SharedRendererScene& scene)
                        { AddDeferredTestProbe(scene, *cube, centre, extents, true, 0); },
                        read(projected));
    EXPECT_EQ(DeferredShadingRenderLoop::GetLastStats().reflectionProbesDrawn, 1);
    EXPECT_EQ(CompareWithGoldenImage(projected, DataPath("DeferredReflectionProbeGLES.png")), 0);

    Image plain(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RunDeferredDirectly([&](SharedRendererScene& scene)
                        { AddDeferredTestProbe(scene, *cube, centre, extents, false, 0); },
                        read(plain));
    Image none(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RunDeferredDirectly([](SharedRendererScene&) {}, read(none));
    EXPECT_EQ(DeferredShadingRenderLoop::GetLastStats().reflectionProbesDrawn, 0);
    int brighter = 0;
    for (int y = 0; y < kDeferredSize; ++y)
        for (int x = 0; x < kDeferredSize; ++x)
            for (int c = 0; c < 3; ++c)
                brighter += projected.GetRowPtr(y)[x * 4 + c] > none.GetRowPtr(y)[x * 4 + c] + 20 ? 1 : 0;
    EXPECT_GT(brighter, 100) << "the floor reflects the probe";
    EXPECT_GT(CountDiffering(projected, plain, 0, 8) + CountDiffering(projected, plain, 1, 8) +
                  CountDiffering(projected, plain, 2, 8),
              20)
        << "box projection moves the reflection";
}

// A probe box that holds the whole view depth range is drawn as a full-screen quad; two probes of
// equal importance both draw.
TEST_F(DeferredShadingGLESTest, ProbeBoxesHoldingTheViewRangeDrawAsQuads)
{
    if (!Ready())
        return;
    AddFloor();
    UseBuiltin(kBuiltinShaderDeferredReflections, m_Reflections);
    Cubemap* cube = MakeColouredCube();
    m_Owned.push_back(cube);
    const float far = SceneCamera().GetFar();
    RunDeferredDirectly(
        [&](SharedRendererScene& scene)
        {
            AddDeferredTestProbe(scene, *cube, Vector3f(0, 0, 0), Vector3f(far, far, far), false, 0);
            AddDeferredTestProbe(scene, *cube, Vector3f(0, 0, 0.5f), Vector3f(1, 1, 1), false, 0);
        },
        [](const DirectRun&) {});
    const DeferredShadingRenderLoop::Stats stats = DeferredShadingRenderLoop::GetLastStats();
    EXPECT_EQ(stats.reflectionProbesDrawn, 2);
    EXPECT_EQ(stats.reflectionQuads, 1);
}

// An object whose shader has no deferred pass goes to the leftovers and is drawn forward after the
// deferred objects; the deferred ones draw into the G-buffer.
TEST_F(DeferredShadingGLESTest, AnObjectWithoutADeferredPassIsDrawnForward)
{
    if (!Ready())
        return;
    AddFloor();
    Shader* forwardOnly = Load("Shadowed.json");
    ASSERT_NE(forwardOnly, nullptr);
    Material* material = Material::CreateMaterial(forwardOnly, 0);
    material->SetColor(FastPropertyName("_Color").index, ColorRGBAf(0.9f, 0.3f, 0.1f, 1));
    m_Owned.push_back(material);
    AddBox(material, Vector3f(0.9f, 0.1f, 0.2f), Vector3f(0.4f, 0.4f, 0.4f));
    const DirectRun run = RunDeferredDirectly([](const DirectRun&) {});
    EXPECT_EQ(run.opaque, 3u);
    EXPECT_EQ(run.leftovers, 1u);
    Image frame(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(DeferredShadingRenderLoop::GetLastStats().gbufferObjects, 2);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1) << "the leftover drawn forward";
    int orange = 0;
    for (int y = 0; y < kDeferredSize; ++y)
        for (int x = 0; x < kDeferredSize; ++x)
        {
            const uint8_t* p = frame.GetRowPtr(y) + x * 4;
            orange += p[0] > p[2] + 60 ? 1 : 0;
        }
    EXPECT_GT(orange, 10) << "the forward box shows";
}

// With multi-threaded rendering the G-buffer objects are drawn in one chunk per job (chunks of at
// least 128): 300 boxes in two chunks, every one of them drawn; one chunk without it.
TEST_F(DeferredShadingGLESTest, TheGBufferObjectsAreDrawnInChunks)
{
    if (!Ready())
        return;
    AddFloor();
    Material* material = NewMaterial(ColorRGBAf(0.5f, 0.7f, 0.9f, 1));
    for (int i = 0; i < 298; ++i)
        AddBox(material, Vector3f(-0.7f + 0.1f * float(i % 15), -0.45f, -0.6f + 0.1f * float(i / 15)),
               Vector3f(0.04f, 0.04f, 0.04f));
    GlobalShaderState& global = GetGlobalShaderState();
    const bool saved = global.jobifiedRendering;
    global.jobifiedRendering = true;
    Image split(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(split);
    global.jobifiedRendering = saved;
    DeferredShadingRenderLoop::Stats stats = DeferredShadingRenderLoop::GetLastStats();
    EXPECT_EQ(stats.gbufferChunks, 2);
    EXPECT_EQ(stats.gbufferObjects, 300);
    Image whole(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(whole);
    stats = DeferredShadingRenderLoop::GetLastStats();
    EXPECT_EQ(stats.gbufferChunks, 1);
    EXPECT_EQ(stats.gbufferObjects, 300);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(CountDiffering(split, whole, c, 1), 0) << "channel " << c;
}

// The same scene through the legacy deferred (light prepass) loop: the base pass writes the
// floor's and the cube's normals, the five lights accumulate in the light buffer, the final pass
// lights both objects from it; the picture matches its golden and is close to the deferred
// shading one, and each light shows.
TEST_F(DeferredShadingGLESTest, LegacyDeferredFloorUnderPointSpotAndShadowedDirectionalLightsMatchesItsGolden)
{
    if (!Ready())
        return;
    MakeLightsScene();
    Image deferred(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(deferred);
    SceneCamera().SetRenderingPath(Camera::kRenderPathLegacyDeferred);
    Image legacy(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(legacy);
    const LegacyDeferredRenderLoop::Stats stats = LegacyDeferredRenderLoop::GetLastStats();
    EXPECT_EQ(stats.baseObjects, 2) << "the floor and the cube";
    EXPECT_EQ(stats.finalObjects, 2);
    EXPECT_EQ(stats.lightsDrawn, 5);
    EXPECT_TRUE(stats.lightBufferMade);
    EXPECT_FALSE(stats.fakeLightBuffer);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 0) << "nothing is left to forward drawing";
    EXPECT_EQ(CompareWithGoldenImage(legacy, DataPath("LegacyDeferredLightsGLES.png")), 0);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(CountDiffering(deferred, legacy, c, 8), kDeferredSize * kDeferredSize / 20) << "channel " << c;
    const struct
    {
        size_t object;
        int channel;
    } lamps[] = {{1, 0}, {2, 2}, {3, 1}, {4, 0}};
    for (const auto& lamp : lamps)
    {
        m_Objects[lamp.object]->QueryComponent<Light>()->SetEnabled(false);
        Image without(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
        RenderFrame(without);
        m_Objects[lamp.object]->QueryComponent<Light>()->SetEnabled(true);
        EXPECT_GT(CountDiffering(legacy, without, lamp.channel, 12), 8) << "light " << lamp.object;
    }
}

// Without any per-pixel light the final pass reads the 16 x 16 fake light buffer, white without
// HDR and black with: both decode to no light, so the two cameras draw the same ambient picture.
// Without the legacy deferred material no light is drawn, the built-in white texture stands in,
// and the picture is that ambient one as well.
TEST_F(DeferredShadingGLESTest, LegacyDeferredWithoutLightsReadsTheFakeLightBuffer)
{
    if (!Ready())
        return;
    AddFloor();
    SceneLight().SetEnabled(false);
    SceneCamera().SetRenderingPath(Camera::kRenderPathLegacyDeferred);
    Image ldr(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(ldr);
    LegacyDeferredRenderLoop::Stats stats = LegacyDeferredRenderLoop::GetLastStats();
    EXPECT_EQ(stats.lightsDrawn, 0);
    EXPECT_FALSE(stats.lightBufferMade);
    EXPECT_TRUE(stats.fakeLightBuffer);
    EXPECT_EQ(stats.finalObjects, 2);
    SceneCamera().SetHDR(true);
    Image hdr(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(hdr);
    EXPECT_TRUE(LegacyDeferredRenderLoop::GetLastStats().fakeLightBuffer);
    SceneCamera().SetHDR(false);
    UseBuiltin(kBuiltinShaderLegacyDeferred, nullptr);
    const bool ownTextures = !AreBuiltinTexturesInitialized();
    if (ownTextures)
        InitializeBuiltinTextures();
    Image noMaterial(kDeferredSize, kDeferredSize, kTexFormatRGBA32);
    RenderFrame(noMaterial);
    if (ownTextures)
        CleanupBuiltinTextures();
    stats = LegacyDeferredRenderLoop::GetLastStats();
    EXPECT_FALSE(stats.fakeLightBuffer);
    EXPECT_EQ(stats.finalObjects, 2) << "the base and final passes still run";
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(CountDiffering(ldr, hdr, c, 2), 0) << "channel " << c;
        EXPECT_EQ(CountDiffering(ldr, noMaterial, c, 1), 0) << "channel " << c;
    }
    // Something was drawn: the floor differs from the background.
    EXPECT_NE(ldr.GetRowPtr(4)[(kDeferredSize / 2) * 4], ldr.GetRowPtr(kDeferredSize - 2)[4]);
}

// The depth texture the legacy deferred loop hands back: on OpenGL ES 3 (renderer type 11) the
// copied depth buffer ("Deferred Depth"); on renderer type 8 its own base-pass depth ("Deferred
// BasePassDepth"), both marked as copied.
TEST_F(DeferredShadingGLESTest, LegacyDeferredDepthTextureByRendererType)
{
    if (!Ready())
        return;
    AddFloor();
    m_RunLegacy = true;
    SceneCamera().SetRenderingPath(Camera::kRenderPathLegacyDeferred);
    SceneCamera().SetDepthTextureMode(kDepthTextureModeDepth);
    const struct
    {
        int32_t renderer;
        const char* name;
    } cases[] = {{kGfxRendererOpenGLES3x, "Deferred Depth"}, {kGfxRendererOpenGLES20, "Deferred BasePassDepth"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyRendererTypeAccess::Set(*m_Device, c.renderer);
        std::string name;
        const DirectRun run = RunDeferredDirectly(
            [&](const DirectRun& r)
            {
                if (r.depth != nullptr)
                    name = r.depth->GetName();
            });
        LegacyRendererTypeAccess::Set(*m_Device, kGfxRendererOpenGLES3x);
        EXPECT_TRUE(run.copied);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(run.leftovers, 0u);
        EXPECT_EQ(LegacyDeferredRenderLoop::GetLastStats().baseObjects, 2);
    }
}
