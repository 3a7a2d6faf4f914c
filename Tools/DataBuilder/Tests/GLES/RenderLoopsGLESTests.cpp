// The render loops on Mesa, compared with golden images within 1 per channel: two overlapping
// transparent quads drawn back to front over an opaque cube lit by a directional light (base pass)
// and two point lights (one additive pass each), and the cube of a vertex-lit shader seen by a
// vertex-lit camera; shadows: a cube on a plane under a directional light with hard and soft
// shadows, a spot light's shadow and a point light's shadow from its six faces, and the data
// builder's lit shader casting and receiving.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/ScreenSpaceShadows.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/GoldenImage.h"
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

constexpr int32_t kSize = 64;

class RenderLoopsGLESTest : public testing::Test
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
        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Target->SetWidth(kSize);
        m_Target->SetHeight(kSize);
        m_Target->SetDepthFormat(kDepthFormat24Stencil);
        ASSERT_TRUE(m_Target->Create());
    }
    void TearDown() override
    {
        if (m_Quality != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
            DestroyObjectImmediate(m_Graphics);
            DestroyObjectImmediate(m_Quality);
            m_Quality = nullptr;
            m_Graphics = nullptr;
        }
        if (GetTempBufferManager() != nullptr)
            GetTempBufferManager()->ReleaseAll();
        if (m_OwnPool)
            DestroyTempBufferManager();
        for (GameObject* gameObject : m_Objects)
            DestroyObjectImmediate(gameObject, true);
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material);
        DestroyLitCubeScene(m_Scene);
        if (m_Target != nullptr)
            DestroyObjectImmediate(m_Target);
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
    // A shader of the data builder's own folder.
    Shader* LoadBuiltin(const char* file)
    {
        m_Shaders.push_back(BuildPreparedShader(std::string(GetEngineShaderFolder()) + "/" + file));
        return m_Shaders.back().get();
    }
    // The data builder's own screen-space shadow collector.
    Shader* LoadCollector()
    {
        m_Shaders.push_back(
            BuildPreparedShader(std::string(GetEngineShaderFolder()) + "/Internal-ScreenSpaceShadows.json"));
        return m_Shaders.back().get();
    }
    // The builder's lit scene with its cube drawn by the shader, rendered into the target.
    bool MakeScene(Shader* cubeShader)
    {
        if (!MakeLitCubeScene(cubeShader, m_Scene))
            return false;
        m_Scene.camera->QueryComponent<Camera>()->SetTargetTexture(m_Target);
        return true;
    }
    void AddPointLight(const Vector3f& position, const ColorRGBAf& color, float range)
    {
        GameObject* gameObject = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        Light* light = gameObject->QueryComponent<Light>();
        light->SetLightType(kLightPoint);
        light->SetColor(color);
        light->SetIntensity(1.0f);
        light->SetRange(range);
        SetPosition(*gameObject->GetTransform(), position);
        m_Objects.push_back(gameObject);
    }
    // A quad: the cube mesh flattened along z, drawn with its own material of the shader.
    void AddQuad(Shader* shader, const Vector3f& position, const ColorRGBAf& color)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color").index, color);
        m_Materials.push_back(material);
        GameObject* gameObject = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
        MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        SetPosition(*gameObject->GetTransform(), position);
        SetLocalScale(*gameObject->GetTransform(), Vector3f(0.7f, 0.7f, 0.02f));
        m_Objects.push_back(gameObject);
    }
    // A flat box under the cube that receives its shadow.
    GameObject* AddPlane(Shader* shader, const ColorRGBAf& color)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color").index, color);
        m_Materials.push_back(material);
        GameObject* gameObject =
            CreateGameObject("Plane", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
        MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        SetPosition(*gameObject->GetTransform(), Vector3f(0.0f, -0.55f, 0.5f));
        SetLocalScale(*gameObject->GetTransform(), Vector3f(4.0f, 0.1f, 4.0f));
        m_Objects.push_back(gameObject);
        return gameObject;
    }
    // A quality level with shadows (1 hard only, 2 soft too) and graphics settings whose tiers use
    // cascaded maps or not, both made for the test and removed in TearDown.
    void UseShadowQuality(int32_t shadows, float distance, int32_t cascades, bool tierCascades = false)
    {
        if (m_Quality == nullptr)
        {
            m_Quality = static_cast<QualitySettings*>(
                Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            m_Quality->Reset();
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
            m_Graphics = static_cast<GraphicsSettings*>(
                Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            m_Graphics->Reset();
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Graphics);
        }
        dynamic_array<QualitySetting> levels(kMemTempAlloc);
        levels.resize_initialized(1, QualitySetting());
        levels[0].shadows = shadows;
        levels[0].shadowDistance = distance;
        levels[0].shadowCascades = cascades;
        levels[0].shadowResolution = 1;
        levels[0].pixelLightCount = 4;
        m_Quality->SetLevels(levels);
        for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        {
            m_Graphics->GetTierSettings(tier).renderingPath = 1;
            m_Graphics->GetTierSettings(tier).useCascadedShadowMaps = tierCascades;
        }
    }
    Light& SceneLight() { return *m_Scene.light->QueryComponent<Light>(); }
    void RenderFrame(Image& frame)
    {
        Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        camera.Render(results, RenderManager::kFrameRenderFlags);
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0));
        m_Device->EndFrame();
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::vector<ShaderPtr> m_Shaders;
    std::vector<GameObject*> m_Objects;
    std::vector<Material*> m_Materials;
    LitCubeScene m_Scene;
    RenderTexture* m_Target = nullptr;
    QualitySettings* m_Quality = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
    bool m_OwnPool = false;
    // The pooled targets of shadow maps and the device's render-texture support.
    void UsePool()
    {
        m_OwnPool = GetTempBufferManager() == nullptr;
        if (m_OwnPool)
            CreateTempBufferManager();
        FinishGraphicsCaps(GetGraphicsCaps());
    }
};
} // namespace

// The near green quad is made first, so the scene lists it before the far red one: the
// transparent order draws the red one first and the green one blends over it. The cube draws its
// base pass and one additive pass per point light.
TEST_F(RenderLoopsGLESTest, TransparentQuadsBackToFrontOverACubeWithBaseAndAdditivePasses)
{
    if (!Ready())
        return;
    Shader* lit = Load("ForwardAdd.json");
    Shader* transparent = Load("Transparent.json");
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(transparent, nullptr);
    ASSERT_TRUE(MakeScene(lit));
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        ASSERT_GE(quality->GetCurrent().pixelLightCount, 2);
    }
    AddPointLight(Vector3f(-0.9f, 0.5f, -0.7f), ColorRGBAf(1.0f, 0.2f, 0.1f, 1.0f), 2.0f);
    AddPointLight(Vector3f(0.9f, 0.5f, -0.7f), ColorRGBAf(0.1f, 0.3f, 1.0f, 1.0f), 2.0f);
    AddQuad(transparent, Vector3f(0.15f, 0.25f, -1.0f), ColorRGBAf(0.1f, 0.9f, 0.2f, 0.5f));
    AddQuad(transparent, Vector3f(-0.2f, 0.35f, -0.7f), ColorRGBAf(0.9f, 0.1f, 0.1f, 0.5f));
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    const ForwardRenderLoop::Stats stats = ForwardRenderLoop::GetLastStats();
    EXPECT_EQ(stats.objectsDrawn, 3);
    EXPECT_EQ(stats.additionalLightDraws, 2);
    EXPECT_EQ(stats.passEntries, 4) << "the cube's base and additive pass, one pass per quad";
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("ForwardAddTransparentGLES.png")), 0);
}

// A vertex-lit camera draws the cube with its "VERTEX" pass (never its "FORWARDBASE" pass), lit by
// the directional light and a point light as vertex lights.
TEST_F(RenderLoopsGLESTest, AVertexLitCameraDrawsTheCubeWithItsVertexPass)
{
    if (!Ready())
        return;
    Shader* vertexLit = Load("VertexLit.json");
    ASSERT_NE(vertexLit, nullptr);
    ASSERT_TRUE(MakeScene(vertexLit));
    AddPointLight(Vector3f(-0.9f, 0.5f, -0.7f), ColorRGBAf(1.0f, 0.2f, 0.1f, 1.0f), 2.0f);
    m_Scene.camera->QueryComponent<Camera>()->SetRenderingPath(0);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    const ForwardRenderLoop::Stats stats = ForwardRenderLoop::GetLastStats();
    EXPECT_EQ(stats.objectsDrawn, 1);
    EXPECT_EQ(stats.passEntries, 1);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("VertexLitCubeGLES.png")), 0);
}

// A transparent quad whose shader grabs the screen first and then draws the inverse of the grabbed
// centre: the grab copies the cube the opaque pass drew, so the quad shows the inverted cube colour.
TEST_F(RenderLoopsGLESTest, AGrabPassCopiesWhatTheForwardLoopDrewBeforeIt)
{
    if (!Ready())
        return;
    Shader* lit = Load("ForwardAdd.json");
    Shader* grab = Load("GrabInvert.json");
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(grab, nullptr);
    ASSERT_TRUE(MakeScene(lit));
    const bool ownPool = GetTempBufferManager() == nullptr;
    if (ownPool)
        CreateTempBufferManager();
    FinishGraphicsCaps(GetGraphicsCaps());
    Image before(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(before);
    // The quad in front of the camera covers the middle of the frame.
    AddQuad(grab, Vector3f(0.0f, 0.75f, -1.5f), ColorRGBAf(1, 1, 1, 1));
    Image after(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(after);
    const ForwardRenderLoop::Stats stats = ForwardRenderLoop::GetLastStats();
    EXPECT_EQ(stats.objectsDrawn, 2);
    EXPECT_EQ(stats.passEntries, 3) << "the cube's base pass, the quad's grab and its pass";
    const uint8_t* centre = before.GetRowPtr(kSize / 2) + (kSize / 2) * 4;
    const uint8_t* quad = after.GetRowPtr(kSize / 2) + (kSize / 2) * 4;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(quad[c]), 255 - int(centre[c]), 2) << "channel " << c;
    EXPECT_NE(int(centre[0]), 255 - int(centre[0])) << "the centre is no mid grey";
    GetTempBufferManager()->ReleaseAll();
    if (ownPool)
        DestroyTempBufferManager();
}

// The cube's shadow falls on the plane: the directional light's map is drawn from the casters'
// shadow-caster passes and the plane's base pass samples it (one cascade, hard and soft shadows).
TEST_F(RenderLoopsGLESTest, ADirectionalLightCastsTheCubesShadowOnThePlane)
{
    if (!Ready())
        return;
    Shader* shadowed = Load("Shadowed.json");
    ASSERT_NE(shadowed, nullptr);
    ASSERT_TRUE(MakeScene(shadowed));
    UsePool();
    AddPlane(shadowed, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    struct Case
    {
        const char* name;
        int32_t shadowType;
        const char* golden;
    };
    const Case cases[] = {{"hard", 1, "ShadowDirectionalHardGLES.png"},
                          {"soft", 2, "ShadowDirectionalSoftGLES.png"}};
    Image unshadowed(kSize, kSize, kTexFormatRGBA32);
    UseShadowQuality(2, 10.0f, 1);
    RenderFrame(unshadowed);
    for (const Case& c : cases)
    {
        SceneLight().GetSharedLightData()->m_Shadows.m_Type = c.shadowType;
        SceneLight().GetSharedLightData()->m_Shadows.m_Strength = 0.8f;
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        EXPECT_EQ(CompareWithGoldenImage(frame, DataPath(c.golden)), 0) << c.name;
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << c.name;
        int darker = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                darker += frame.GetRowPtr(y)[x * 4 + 1] + 8 < unshadowed.GetRowPtr(y)[x * 4 + 1] ? 1 : 0;
        EXPECT_GT(darker, 20) << c.name << ": the shadow darkens part of the plane";
    }
}

// Local lights above the cube: a spot light's shadow map seen through its cone, and a point
// light's cube map drawn face by face; the plane's additive pass samples them.
TEST_F(RenderLoopsGLESTest, SpotAndPointLightsCastTheCubesShadowOnThePlane)
{
    if (!Ready())
        return;
    Shader* shadowed = Load("Shadowed.json");
    ASSERT_NE(shadowed, nullptr);
    ASSERT_TRUE(MakeScene(shadowed));
    UsePool();
    UseShadowQuality(2, 20.0f, 1);
    AddPlane(shadowed, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    SceneLight().SetIntensity(0.2f);
    struct Case
    {
        const char* name;
        int32_t type;
        const char* golden;
    };
    const Case cases[] = {{"spot", kLightSpot, "ShadowSpotGLES.png"},
                          {"point", kLightPoint, "ShadowPointGLES.png"}};
    for (const Case& c : cases)
    {
        GameObject* gameObject = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        m_Objects.push_back(gameObject);
        Light* light = gameObject->QueryComponent<Light>();
        light->SetLightType(c.type);
        light->SetColor(ColorRGBAf(1.0f, 0.9f, 0.7f, 1.0f));
        light->SetIntensity(1.0f);
        light->SetRange(6.0f);
        light->SetSpotAngle(80.0f);
        SetPosition(*gameObject->GetTransform(), Vector3f(-0.6f, 1.6f, -0.4f));
        SetLocalRotation(*gameObject->GetTransform(), EulerToQuaternion(Vector3f(1.2f, 0.3f, 0.0f)));
        Image unshadowed(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(unshadowed);
        light->GetSharedLightData()->m_Shadows.m_Type = 1;
        light->GetSharedLightData()->m_Shadows.m_Strength = 1.0f;
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        EXPECT_EQ(CompareWithGoldenImage(frame, DataPath(c.golden)), 0) << c.name;
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << c.name;
        int darker = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                darker += frame.GetRowPtr(y)[x * 4 + 1] + 8 < unshadowed.GetRowPtr(y)[x * 4 + 1] ? 1 : 0;
        EXPECT_GT(darker, 20) << c.name << ": the shadow darkens part of the plane";
        DestroyObjectImmediate(gameObject, true);
        m_Objects.pop_back();
    }
}

// A one-sided quad above the plane whose front faces down, away from the light: its caster pass
// culls it from the light's view and it casts nothing; cast as two-sided it draws with culling off
// and its shadow falls on the plane. The camera sees only its back, so it draws no colour itself.
TEST_F(RenderLoopsGLESTest, ATwoSidedCasterDrawsIntoTheMapWithCullingOff)
{
    if (!Ready())
        return;
    Shader* shadowed = Load("Shadowed.json");
    ASSERT_NE(shadowed, nullptr);
    ASSERT_TRUE(MakeScene(shadowed));
    UsePool();
    AddPlane(shadowed, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    SetPosition(*m_Scene.cube->GetTransform(), Vector3f(60.0f, 0.0f, 0.5f));
    Mesh* quad =
        static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(quad, nullptr);
    quad->Reset();
    quad->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    const Vector3f positions[4] = {Vector3f(-0.5f, 0, -0.5f), Vector3f(0.5f, 0, -0.5f),
                                   Vector3f(-0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f)};
    const Vector3f normals[4] = {Vector3f(0, -1, 0), Vector3f(0, -1, 0), Vector3f(0, -1, 0),
                                 Vector3f(0, -1, 0)};
    const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Counter-clockwise seen from below.
    const uint16_t indices[6] = {0, 1, 3, 0, 3, 2};
    quad->SetVertices(positions, 4);
    quad->SetNormals(normals, 4);
    quad->SetUv(0, uvs, 2, 4);
    quad->SetIndices(indices, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    Material* material = Material::CreateMaterial(shadowed, 0);
    m_Materials.push_back(material);
    GameObject* gameObject = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    m_Objects.push_back(gameObject);
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(quad);
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    SetPosition(*gameObject->GetTransform(), Vector3f(0.0f, 0.3f, 0.5f));
    UseShadowQuality(2, 10.0f, 1);
    Image unshadowed(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(unshadowed);
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 1;
    SceneLight().GetSharedLightData()->m_Shadows.m_Strength = 1.0f;
    int darker[2] = {0, 0};
    for (uint32_t mode : {1u, 2u})
    {
        renderer->SetCastShadows(mode);
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        int& count = darker[mode - 1];
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                count += frame.GetRowPtr(y)[x * 4 + 1] + 8 < unshadowed.GetRowPtr(y)[x * 4 + 1] ? 1 : 0;
    }
    EXPECT_EQ(darker[0], 0) << "the one-sided quad is culled from the light's view";
    EXPECT_GT(darker[1], 100) << "the two-sided quad casts its shadow";
    DestroyObjectImmediate(gameObject, true);
    m_Objects.pop_back();
    DestroyObjectImmediate(quad);
}

// Four cascades of a farther camera, collected in screen space: the camera's depth texture and
// the cascaded map go through the graphics settings' screen-space shadow shader into the
// "Screenspace ShadowMap" that the plane samples with "SHADOWS_SCREEN".
TEST_F(RenderLoopsGLESTest, FourCascadesAreCollectedInScreenSpace)
{
    if (!Ready())
        return;
    Shader* shadowed = Load("Shadowed.json");
    Shader* collector = LoadCollector();
    ASSERT_NE(shadowed, nullptr);
    ASSERT_NE(collector, nullptr);
    ASSERT_TRUE(MakeScene(shadowed));
    UsePool();
    UseShadowQuality(2, 20.0f, 4, true);
    BuiltinShaderSettings& builtin = m_Graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
    builtin.m_Mode = 1;
    builtin.m_Shader = PPtr<Shader>(collector);
    AddPlane(shadowed, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    SetLocalPosition(*m_Scene.camera->GetTransform(), Vector3f(0.0f, 2.6f, -5.0f));
    Image unshadowed(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(unshadowed);
    SceneLight().GetSharedLightData()->m_Shadows.m_Type = 1;
    SceneLight().GetSharedLightData()->m_Shadows.m_Strength = 0.8f;
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("ShadowCascadesScreenSpaceGLES.png")), 0);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    int darker = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            darker += frame.GetRowPtr(y)[x * 4 + 1] + 8 < unshadowed.GetRowPtr(y)[x * 4 + 1] ? 1 : 0;
    EXPECT_GT(darker, 10) << "the shadow darkens part of the plane";
}

// The data builder's own lit shader casts and receives: its cube's shadow-caster pass draws into
// the light's map and its plane's base pass samples it, with one cascade (the map itself, hard
// and soft) and with four cascades collected in screen space.
TEST_F(RenderLoopsGLESTest, TheBuildersLitShaderCastsAndReceivesShadows)
{
    if (!Ready())
        return;
    Shader* lit = LoadBuiltin(kLitCubeShaderFile);
    Shader* collector = LoadCollector();
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(collector, nullptr);
    ASSERT_TRUE(MakeScene(lit));
    UsePool();
    AddPlane(lit, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    m_Materials.back()->SetTexture(FastPropertyName("_MainTex").index, m_Scene.checker);
    struct Case
    {
        const char* name;
        int32_t shadowType;
        int32_t cascades;
        const char* golden;
    };
    const Case cases[] = {{"hard", 1, 1, "BuiltinLitShadowHardGLES.png"},
                          {"soft", 2, 1, "BuiltinLitShadowSoftGLES.png"},
                          {"four cascades", 1, 4, "BuiltinLitShadowCascadesGLES.png"}};
    for (const Case& c : cases)
    {
        UseShadowQuality(2, 20.0f, c.cascades, c.cascades > 1);
        BuiltinShaderSettings& builtin =
            m_Graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
        builtin.m_Mode = 1;
        builtin.m_Shader = PPtr<Shader>(collector);
        SceneLight().GetSharedLightData()->m_Shadows.m_Type = 0;
        Image unshadowed(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(unshadowed);
        SceneLight().GetSharedLightData()->m_Shadows.m_Type = c.shadowType;
        SceneLight().GetSharedLightData()->m_Shadows.m_Strength = 0.8f;
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        EXPECT_EQ(CompareWithGoldenImage(frame, DataPath(c.golden)), 0) << c.name;
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << c.name;
        int darker = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                darker += frame.GetRowPtr(y)[x * 4 + 1] + 8 < unshadowed.GetRowPtr(y)[x * 4 + 1] ? 1 : 0;
        EXPECT_GT(darker, 20) << c.name << ": the shadow darkens part of the plane";
    }
}

namespace
{
struct DepthNormalsRead
{
    Image* frame = nullptr;
    bool read = false;
    int32_t depthFormat = -1;
};
// After the camera's render, before its depth-normals texture goes back to the pool: its pixels.
void ReadDepthNormals(Camera& camera, void* userData)
{
    auto& read = *static_cast<DepthNormalsRead*>(userData);
    if (camera.GetDepthNormalsTexture() == nullptr || GetGfxDevice() == nullptr)
        return;
    read.depthFormat = camera.GetDepthNormalsTexture()->GetDepthFormat();
    RenderTexture::SetActive(camera.GetDepthNormalsTexture());
    read.read = GetGfxDevice()->ReadbackImage(*read.frame, 0, 0, kSize, kSize, 0, 0);
}
} // namespace

// The camera's depth-normals texture draws each object with the sub-shader of the builder's
// depth-normals shader whose "RenderType" is that of the object's own shader: an opaque plane
// square to the view at distance 2 gives the normal facing the camera (0.5, 0.5) and the depth
// 2 / far in blue and alpha (blue + alpha / 255), a turned one a normal to the side; a transparent
// one (a "RenderType" the shader has no sub-shader for) is left out, the texture keeping its clear
// value (0.5, 0.5, 1, 1). Its depth buffer has 24 bits, 16 when the player settings ask for a
// 16-bit depth buffer.
TEST_F(RenderLoopsGLESTest, TheDepthNormalsTextureDrawsTheSubShaderOfEachRenderType)
{
    if (!Ready())
        return;
    Shader* lit = LoadBuiltin(kLitCubeShaderFile);
    Shader* transparent = Load("Transparent.json");
    Shader* depthNormals = LoadBuiltin("Internal-DepthNormalsTexture.json");
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(transparent, nullptr);
    ASSERT_NE(depthNormals, nullptr);
    ASSERT_TRUE(MakeScene(lit));
    UsePool();
    UseShadowQuality(0, 0.0f, 1);
    BuiltinShaderSettings& builtin = m_Graphics->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    builtin.m_Mode = 1;
    builtin.m_Shader = PPtr<Shader>(depthNormals);
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    const float far = 10.0f;
    camera.SetNear(0.5f);
    camera.SetFar(far);
    camera.SetDepthTextureMode(kDepthTextureModeDepthNormals);
    Image texture(kSize, kSize, kTexFormatRGBA32);
    DepthNormalsRead read{&texture, false};
    camera.AddPostRenderCallback(&ReadDepthNormals, &read);
    SetLocalPosition(*m_Scene.camera->GetTransform(), Vector3f(0, 0, 0));
    SetLocalRotation(*m_Scene.camera->GetTransform(), Quaternionf::identity);
    Transform& plane = *m_Scene.cube->GetTransform();
    SetLocalScale(plane, Vector3f(20.0f, 20.0f, 0.002f));
    SetLocalPosition(plane, Vector3f(0, 0, 2.001f));
    PlayerSettings* player = GetPlayerSettingsPtr();
    PlayerSettings* ownPlayer = nullptr;
    if (player == nullptr)
    {
        ownPlayer = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ownPlayer->Reset();
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, ownPlayer);
        player = ownPlayer;
    }
    const bool saved16Bit = player->uiUse16BitDepthBuffer;
    struct Case
    {
        const char* name;
        Shader* shader;
        float turn;
        bool drawn;
        bool depth16;
    };
    const Case cases[] = {{"opaque", lit, 0.0f, true, false},
                          {"opaque, turned", lit, 0.5f, true, false},
                          {"transparent", transparent, 0.0f, false, false},
                          {"opaque, 16-bit depth", lit, 0.0f, true, true}};
    for (const Case& c : cases)
    {
        player->uiUse16BitDepthBuffer = c.depth16;
        m_Scene.material->SetShader(c.shader);
        SetLocalRotation(plane, EulerToQuaternion(Vector3f(0.0f, c.turn, 0.0f)));
        read.read = false;
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        ASSERT_TRUE(read.read) << c.name;
        EXPECT_EQ(read.depthFormat, c.depth16 ? kDepthFormat16 : kDepthFormat24Stencil) << c.name;
        const uint8_t* centre = texture.GetRowPtr(kSize / 2) + (kSize / 2) * 4;
        EXPECT_NEAR(centre[1], 127.5, 1.0) << c.name << ": no normal up or down";
        if (!c.drawn)
        {
            EXPECT_NEAR(centre[0], 127.5, 1.0) << c.name;
            EXPECT_EQ(centre[2], 255) << c.name;
            EXPECT_EQ(centre[3], 255) << c.name;
            continue;
        }
        if (c.turn == 0.0f)
        {
            EXPECT_NEAR(centre[0], 127.5, 1.0) << c.name << ": the normal faces the camera";
            const float depth = float(centre[2]) / 255.0f + float(centre[3]) / (255.0f * 255.0f);
            EXPECT_NEAR(depth, 2.0f / far, 1.0f / 255.0f) << c.name;
        }
        else
        {
            EXPECT_GT(std::abs(int(centre[0]) - 128), 10) << c.name << ": the normal turns to the side";
        }
    }
    camera.RemovePostRenderCallbacks();
    camera.SetDepthTextureMode(0);
    m_Scene.material->SetShader(lit);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    player->uiUse16BitDepthBuffer = saved16Bit;
    if (ownPlayer != nullptr)
    {
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        DestroyObjectImmediate(ownPlayer);
    }
}

// The collector's sub-shader by its "ShadowmapFilter" tag: the forced inverse projection variants
// for an oblique projection, "PCF_5x5" when the shader has no forced 5x5 one, sub-shader 0 for
// hard shadows without the inverse projection.
TEST_F(RenderLoopsGLESTest, TheScreenSpaceSubShaderFollowsTheFilterTag)
{
    if (!Ready())
        return;
    Shader* full = LoadCollector();
    Shader* noForced = Load("ScreenSpaceShadowsNoForced.json");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(noForced, nullptr);
    EXPECT_EQ(ChooseScreenSpaceShadowSubShader(*full, false, false), 0);
    EXPECT_EQ(ChooseScreenSpaceShadowSubShader(*full, true, false), 1);
    EXPECT_EQ(ChooseScreenSpaceShadowSubShader(*full, true, true), 2);
    EXPECT_EQ(ChooseScreenSpaceShadowSubShader(*full, false, true), 3);
    EXPECT_EQ(ChooseScreenSpaceShadowSubShader(*noForced, true, true), 1) << "falls back to PCF_5x5";
    EXPECT_EQ(ChooseScreenSpaceShadowSubShader(*noForced, false, true), 2);
}

// Shader level 25 filters hard, but the receivers keep "SHADOWS_SOFT" for a soft light; the
// texture is screen-sized and named; without the built-in shader the map is released and nothing
// is returned.
TEST_F(RenderLoopsGLESTest, ScreenSpaceCollectionKeywordsAndMissingShader)
{
    if (!Ready())
        return;
    Shader* shadowed = Load("Shadowed.json");
    Shader* collector = LoadCollector();
    ASSERT_NE(collector, nullptr);
    ASSERT_TRUE(MakeScene(shadowed));
    UsePool();
    UseShadowQuality(2, 20.0f, 4, true);
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    Light& light = SceneLight();
    GlobalShaderState context;
    RenderTexture* map = GetTempBufferManager()->GetTempBuffer(16, 16, 1, 3);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(RenderScreenSpaceShadows(camera, *light.GetSharedLightData(), map, 2, 1, context), nullptr)
        << "no built-in shader";
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << "the map goes back to the pool";

    BuiltinShaderSettings& builtin = m_Graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
    builtin.m_Mode = 1;
    builtin.m_Shader = PPtr<Shader>(collector);
    const int32_t savedLevel = GetGraphicsCaps().shaderLevel;
    GetGraphicsCaps().shaderLevel = 25;
    map = GetTempBufferManager()->GetTempBuffer(16, 16, 1, 3);
    ASSERT_NE(map, nullptr);
    m_Device->BeginFrame();
    // The screen-sized texture takes the current camera's size.
    ASSERT_NE(GetRenderManagerPtr(), nullptr);
    GetRenderManagerPtr()->SetCurrentCamera(&camera);
    RenderTexture* screen = RenderScreenSpaceShadows(camera, *light.GetSharedLightData(), map, 2, 1, context);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordShadowsSoft));
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordShadowsScreen));
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordShadowsSplitSpheres));
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordShadowsDepth));
    EXPECT_STREQ(screen->GetName(), "Screenspace ShadowMap");
    EXPECT_EQ(screen->GetWidth(), kSize);
    GetRenderManagerPtr()->SetCurrentCamera(nullptr);
    m_Device->EndFrame();
    GetTempBufferManager()->ReleaseTempBuffer(screen);
    GetGraphicsCaps().shaderLevel = savedLevel;
}

// A light's command buffers at its shadow-map events run when its map is drawn: event 0 after the
// map is cleared, event 1 after the casters; a light without shadows runs neither.
TEST_F(RenderLoopsGLESTest, TheLightsCommandBuffersRunAtItsShadowMapEvents)
{
    if (!Ready())
        return;
    Shader* shadowed = Load("Shadowed.json");
    ASSERT_NE(shadowed, nullptr);
    ASSERT_TRUE(MakeScene(shadowed));
    UsePool();
    UseShadowQuality(2, 10.0f, 1);
    AddPlane(shadowed, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    const int32_t names[2] = {FastPropertyName("_TestLightEvent0").index,
                              FastPropertyName("_TestLightEvent1").index};
    RenderingCommandBuffer* buffers[2] = {};
    for (int32_t event = 0; event < 2; ++event)
    {
        buffers[event] = SK_NEW(RenderingCommandBuffer, kMemRenderer)("Shadow event");
        buffers[event]->SetGlobalVector(names[event], Vector4f(float(event + 1), 0, 0, 0));
        SceneLight().AddCommandBuffer(event, buffers[event]);
    }
    ShaderPropertySheet& globals = GetGlobalShaderState().properties;
    const auto value = [&globals](int32_t name)
    {
        const int32_t index = globals.FindPropertyIndex(name, kShaderPropVector);
        return index < 0 ? 0.0f : globals.GetVector(index).x;
    };
    for (bool shadows : {false, true})
    {
        for (int32_t name : names)
            globals.SetVector(name, Vector4f(0, 0, 0, 0));
        SceneLight().GetSharedLightData()->m_Shadows.m_Type = shadows ? 1 : 0;
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        EXPECT_EQ(value(names[0]), shadows ? 1.0f : 0.0f) << "event 0, shadows " << shadows;
        EXPECT_EQ(value(names[1]), shadows ? 2.0f : 0.0f) << "event 1, shadows " << shadows;
    }
    for (int32_t name : names)
        globals.SetVector(name, Vector4f(0, 0, 0, 0));
    for (RenderingCommandBuffer* buffer : buffers)
        ThreadSharedObject::Release(buffer, kMemRenderer);
}

// Two opaque quads in one place, one red and one green: at equal depth the quad drawn last passes
// the less-or-equal depth test and shows, and the forward loop draws by sorting order within the
// layer before anything else, so the one with the higher order shows whichever was made first.
TEST_F(RenderLoopsGLESTest, TheHigherSortingOrderDrawsLastAtTheSameDepth)
{
    if (!Ready())
        return;
    Shader* solid = Load("SolidColor.json");
    ASSERT_NE(solid, nullptr);
    ASSERT_TRUE(MakeScene(solid));
    const Vector3f place(0.0f, 0.75f, -1.5f);
    AddQuad(solid, place, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    AddQuad(solid, place, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    MeshRenderer& red = *m_Objects[0]->QueryComponent<MeshRenderer>();
    MeshRenderer& green = *m_Objects[1]->QueryComponent<MeshRenderer>();
    const struct
    {
        int16_t redOrder;
        int16_t greenOrder;
        bool redShows;
    } cases[] = {{1, 0, true}, {0, 1, false}, {-4, -5, true}, {-32768, 32767, false}, {32767, -32768, true}};
    for (const auto& c : cases)
    {
        red.SetSortingOrder(c.redOrder);
        green.SetSortingOrder(c.greenOrder);
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        const uint8_t* centre = frame.GetImageData() + (kSize / 2) * frame.GetRowBytes() + (kSize / 2) * 4;
        EXPECT_EQ(int(centre[0]), c.redShows ? 255 : 0) << "red " << c.redOrder << ", green " << c.greenOrder;
        EXPECT_EQ(int(centre[1]), c.redShows ? 0 : 255) << "red " << c.redOrder << ", green " << c.greenOrder;
    }
}

// Two quads of one material whose shader shows the lightmap scale-offset as its colour, each with
// its own: the forward loop writes each object's values and applies the pass again when they
// change, so each quad shows its own (both showed the first one's when the pass stayed applied).
TEST_F(RenderLoopsGLESTest, EachObjectOfASharedMaterialDrawsWithItsOwnLightmapScaleOffset)
{
    if (!Ready())
        return;
    Shader* solid = Load("SolidColor.json");
    Shader* scaleOffset = Load("LightmapScaleOffset.json");
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(scaleOffset, nullptr);
    ASSERT_TRUE(MakeScene(solid));
    m_Scene.cube->SetActive(false);
    Material* shared = Material::CreateMaterial(scaleOffset, 0);
    m_Materials.push_back(shared);
    const struct
    {
        float x;
        Vector4f st;
    } quads[] = {{-0.3f, Vector4f(1, 0, 0, 1)}, {0.3f, Vector4f(0, 0, 1, 1)}};
    for (const auto& q : quads)
    {
        GameObject* gameObject = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
        MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(shared), 0);
        renderer->SetLightmapIndex(0);
        renderer->SetLightmapST(q.st);
        SetPosition(*gameObject->GetTransform(), Vector3f(q.x, 0.75f, -1.5f));
        SetLocalScale(*gameObject->GetTransform(), Vector3f(0.4f, 0.4f, 0.02f));
        m_Objects.push_back(gameObject);
    }
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    const auto pixel = [&frame](int32_t x)
    { return frame.GetImageData() + (kSize / 2) * frame.GetRowBytes() + x * 4; };
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 2);
    // Which quad is on which side depends on the camera's view; each shows one of the two.
    const uint8_t* sides[2] = {pixel(kSize / 4), pixel(kSize * 3 / 4)};
    int red = 0, blue = 0;
    for (const uint8_t* p : sides)
    {
        red += p[0] == 255 && p[1] == 0 && p[2] == 0 ? 1 : 0;
        blue += p[0] == 0 && p[1] == 0 && p[2] == 255 ? 1 : 0;
    }
    EXPECT_EQ(red, 1) << int(sides[0][0]) << "," << int(sides[0][2]) << " / " << int(sides[1][0]) << ","
                      << int(sides[1][2]);
    EXPECT_EQ(blue, 1) << "the second quad drew with the first one's scale-offset";
}
