// Real-time GI on screen, on Mesa: the data builder's GI test scene solved by the GI runtime manager
// until it is up to date and drawn with the player's forward-lit shader, whose surfaces take their
// indirect light from the atlas's real-time lightmap. Compared with golden images within 1 per
// channel: the converged scene (the cube's orange bounce on the floor and the wall), the scene
// after the cube's emission is animated to red, and a sphere lit by the scene's light probes beside
// the cube. In skybox mode the environment is the sky captured on the device.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GI/GIEnvironmentInput.h"
#include "Runtime/GI/GIMetaImage.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "Tools/DataBuilder/Tests/GLES/BuiltTestShaders.h"
#include "Runtime/Objects/AddComponent.h"

namespace
{
using DataBuilderGLESTests::BuildPreparedShader;
using DataBuilderGLESTests::DataPath;
using DataBuilderGLESTests::ShaderPtr;

// The size of the player's frame in its GI scene test.
constexpr int32_t kGIFrameWidth = 128;
constexpr int32_t kGIFrameHeight = 96;
// Where the frame shows the wall beside the cube, the floor in front of it and the cube's front.
constexpr int32_t kWallX = 45, kWallY = 30;
constexpr int32_t kFloorX = 30, kFloorY = 75;
constexpr int32_t kCubeX = 64, kCubeY = 55;

// The player's colour space.
int GIGammaColorSpace()
{
    return kGammaColorSpace;
}

class GIGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        m_ColorSpace = std::make_unique<ScopedEngineService<int (*)()>>(&EngineServices::activeColorSpace,
                                                                        &GIGammaColorSpace);
        SetRealGfxDevice(m_Device);
        m_OwnPool = GetTempBufferManager() == nullptr;
        if (m_OwnPool)
            CreateTempBufferManager();
        m_Diffuse = BuildPreparedShader(std::string(GetEngineShaderFolder()) + "/" + kLitCubeShaderFile);
        ASSERT_NE(m_Diffuse, nullptr);

        m_Lightmaps = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Lightmaps->Reset();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Lightmaps);
        m_Render = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Render->Reset();
        m_Render->m_AmbientMode = kGITestAmbientMode;
        m_Render->m_AmbientSkyColor = kGITestSkyColour;
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Render);
        ASSERT_TRUE(
            MakeGITestScene(m_Diffuse.get(), EngineString(m_Folder.Path().c_str()), *m_Lightmaps, m_Scene));

        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Target->SetWidth(kGIFrameWidth);
        m_Target->SetHeight(kGIFrameHeight);
        m_Target->SetDepthFormat(kDepthFormat24Stencil);
        ASSERT_TRUE(m_Target->Create());
        SceneCamera().SetTargetTexture(m_Target);

        m_GI = std::make_unique<GIRuntimeManager>(4);
        m_GI->UpdateGIData(m_Folder.Path().c_str());
        ASSERT_EQ(m_GI->RegisteredSystemCount(), 1u);
        ASSERT_EQ(m_Lightmaps->GetSharedData().realtimeEntries.size(), 1u);
    }
    void TearDown() override
    {
        m_GI.reset();
        if (m_Scene.camera != nullptr)
            SceneCamera().SetTargetTexture(nullptr);
        DestroyGITestScene(m_Scene);
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
        if (m_Target != nullptr)
        {
            RenderTexture::SetActive(nullptr);
            DestroyObjectImmediate(m_Target);
        }
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        if (m_Render != nullptr)
            DestroyObjectImmediate(m_Render);
        if (m_Lightmaps != nullptr)
            DestroyObjectImmediate(m_Lightmaps);
        // The scene's camera may still be deleted on the batch-delete thread, and its render
        // loop gives its buffers back to the pool.
        WaitForBatchDeletes();
        if (m_OwnPool && GetTempBufferManager() != nullptr)
        {
            GetTempBufferManager()->ReleaseAll();
            DestroyTempBufferManager();
        }
        ReleaseSkyboxBuffers();
        m_Shaders.clear();
        m_Diffuse.reset();
        Shader::DestroyDefaultRuntimeShader();
        RenderTexture::ReleaseAll();
        SetRealGfxDevice(nullptr);
        m_ColorSpace.reset();
        m_Service.reset();
        if (m_Device != nullptr)
            SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        StopTestEngine();
    }
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }
    Camera& SceneCamera() { return *m_Scene.camera->QueryComponent<Camera>(); }

    // Frames of the manager until the solver is up to date (at most 30); the frame count, -1 when
    // it never was.
    int RunUntilUpToDate()
    {
        for (int frame = 1; frame <= 30; ++frame)
        {
            m_GI->Update();
            if (frame > 2 && m_GI->IsUpToDate())
                return frame;
        }
        return -1;
    }
    void RenderFrame(Image& frame)
    {
        m_Device->BeginFrame();
        CullResults results;
        SceneCamera().Cull(results);
        SceneCamera().Render(results, RenderManager::kFrameRenderFlags);
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kGIFrameWidth, kGIFrameHeight, 0, 0));
        RenderTexture::SetActive(nullptr);
        m_Device->EndFrame();
    }
    // The frame's pixel at (x, y) from the top left, as read back (row 0 the bottom).
    static const uint8_t* Pixel(const Image& frame, int32_t x, int32_t yFromTop)
    {
        return frame.GetRowPtr(kGIFrameHeight - 1 - yFromTop) + x * 4;
    }

    TempFolder m_Folder;
    LogCapture m_Log;
    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::unique_ptr<ScopedEngineService<int (*)()>> m_ColorSpace;
    bool m_OwnPool = false;
    ShaderPtr m_Diffuse;
    std::vector<ShaderPtr> m_Shaders;
    LightmapSettings* m_Lightmaps = nullptr;
    RenderSettings* m_Render = nullptr;
    RenderTexture* m_Target = nullptr;
    GITestScene m_Scene;
    std::vector<Object*> m_Objects;
    std::unique_ptr<GIRuntimeManager> m_GI;
};
} // namespace

// The converged scene: the floor lit by the sun, the unlit wall showing the sky and the cube's
// orange bounce. Before the first solve the lightmap is black, so the wall is darker than after.
TEST_F(GIGLESTest, TheConvergedSceneShowsTheCubesBounceOnTheFloorAndTheWall)
{
    if (!Ready())
        return;
    Image before(kGIFrameWidth, kGIFrameHeight, kTexFormatRGBA32);
    RenderFrame(before);
    ASSERT_GT(RunUntilUpToDate(), 0) << "the solver converges";
    Image frame(kGIFrameWidth, kGIFrameHeight, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("GISceneGLES.png")), 0);
    // The wall beside the cube: no sun reaches it, all its light is the lightmap's; the floor gets
    // the lightmap's on top of the sun's.
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_LT(int(Pixel(before, kWallX, kWallY)[c]), 4) << c;
        EXPECT_GT(int(Pixel(frame, kWallX, kWallY)[c]), 30) << c;
        EXPECT_GT(int(Pixel(frame, kFloorX, kFloorY)[c]), int(Pixel(before, kFloorX, kFloorY)[c]) + 20) << c;
    }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// SetRendererEmissive (what an animation of the material's emission colour calls) turns the cube's
// light red: the wall's bounce loses its green, and the cube itself is drawn red.
TEST_F(GIGLESTest, TheCubesEmissionAnimatedToRedTurnsItsBounceRed)
{
    if (!Ready())
        return;
    ASSERT_GT(RunUntilUpToDate(), 0);
    Image orange(kGIFrameWidth, kGIFrameHeight, kTexFormatRGBA32);
    RenderFrame(orange);
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    MeshRenderer& cube = *m_Scene.cube->QueryComponent<MeshRenderer>();
    Material* material = cube.GetMaterial(0).Dereference();
    ASSERT_NE(material, nullptr);
    material->SetColor(FastPropertyName("_EmissionColor").index, red);
    ASSERT_TRUE(m_GI->SetRendererEmissive(cube, red));
    ASSERT_GT(RunUntilUpToDate(), 0);
    Image frame(kGIFrameWidth, kGIFrameHeight, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("GISceneRedGLES.png")), 0);
    EXPECT_LE(int(Pixel(frame, kWallX, kWallY)[1]), int(Pixel(orange, kWallX, kWallY)[1]) - 3);
    EXPECT_LE(int(Pixel(frame, kWallX, kWallY)[0]), int(Pixel(orange, kWallX, kWallY)[0]) + 1);
    EXPECT_LT(int(Pixel(frame, kCubeX, kCubeY)[1]), int(Pixel(orange, kCubeX, kCubeY)[1]) - 100)
        << "the cube is drawn red";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A sphere of a probe-lit material beside the cube takes the coefficients the solver wrote for the
// scene's probes: lit from the sky above and the orange cube beside it.
TEST_F(GIGLESTest, ASphereBesideTheCubeIsLitByTheSolvedLightProbes)
{
    if (!Ready())
        return;
    m_Shaders.push_back(BuildPreparedShader(DataPath("ProbeLit.json")));
    Shader* probeLit = m_Shaders.back().get();
    ASSERT_NE(probeLit, nullptr);
    Mesh* sphere = MakeSphereMesh(12, 16);
    ASSERT_NE(sphere, nullptr);
    m_Objects.push_back(sphere);
    Material* material = Material::CreateMaterial(probeLit, 0);
    m_Objects.push_back(material);
    GameObject* ball = CreateGameObject("GI Probe Lit", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(ball, nullptr);
    m_Objects.push_back(ball);
    ball->QueryComponent<MeshFilter>()->SetSharedMesh(sphere);
    MeshRenderer* renderer = ball->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    renderer->SetLightProbeUsage(1);
    SetLocalPosition(*ball->GetTransform(), Vector3f(0.55f, 0.25f, 0.3f));
    SetLocalScale(*ball->GetTransform(), Vector3f(0.4f, 0.4f, 0.4f));

    ASSERT_GT(RunUntilUpToDate(), 0);
    ASSERT_EQ(m_Scene.probes->GetProbeData(), &m_GI->GetProbeOutput());
    Image frame(kGIFrameWidth, kGIFrameHeight, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("GIProbeSphereGLES.png")), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// In skybox mode the GI environment is the six-sided sky captured face by face: +X shows the
// sky's left texture, -X its right, +Y its up, -Y its down, +Z its front and -Z its back, each
// texel the face's colour times the ambient intensity, converted to linear. Another texture on the
// sky material changes the environment's hash, so the sky is captured again.
TEST_F(GIGLESTest, TheSkyboxIsCapturedIntoTheSixEnvironmentFaces)
{
    if (!Ready())
        return;
    m_Shaders.push_back(BuildPreparedShader(std::string(GetEngineShaderFolder()) + "/Skybox-6Sided.json"));
    Shader* skyShader = m_Shaders.back().get();
    ASSERT_NE(skyShader, nullptr);
    Material* sky = Material::CreateMaterial(skyShader, 0);
    m_Objects.push_back(sky);
    // In pass order: front (+Z), back (-Z), left (+X), right (-X), up (+Y), down (-Y).
    const char* names[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    const ColorRGBAf colours[6] = {ColorRGBAf(0.8f, 0.2f, 0.2f, 1),  ColorRGBAf(0.2f, 0.6f, 0.2f, 1),
                                   ColorRGBAf(0.2f, 0.2f, 0.7f, 1),  ColorRGBAf(0.7f, 0.7f, 0.1f, 1),
                                   ColorRGBAf(0.3f, 0.4f, 0.45f, 1), ColorRGBAf(0.25f, 0.15f, 0.1f, 1)};
    Texture2D* textures[6] = {};
    for (int pass = 0; pass < 6; ++pass)
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                texture->SetPixel(0, x, y, colours[pass]);
        texture->Apply(false, false);
        m_Objects.push_back(texture);
        sky->SetTexture(FastPropertyName(names[pass]).index, texture);
        textures[pass] = texture;
    }
    m_Render->m_AmbientMode = 0;
    m_Render->m_AmbientIntensity = 1.5f;
    m_Render->m_SkyboxMaterial = PPtr<Material>(sky);
    const Hash128 before = EnvironmentHash(m_Render, &m_Lightmaps->GetGISettings());
    m_GI->UpdateEnvironment();
    const std::vector<float>& texels = m_GI->GetEnvironmentTexels();
    const int32_t r = kGIEnvironmentResolution;
    ASSERT_EQ(texels.size(), size_t(r * r * kGIEnvironmentFaces * 4));
    const int facePass[6] = {2, 3, 4, 5, 0, 1};
    for (int face = 0; face < kGIEnvironmentFaces; ++face)
        for (const int32_t at : {0, r * r / 2 + r / 2, r * r - 1})
        {
            const float* texel = &texels[(size_t(face) * size_t(r * r) + size_t(at)) * 4];
            const ColorRGBAf& colour = colours[facePass[face]];
            const float expected[3] = {colour.r, colour.g, colour.b};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(texel[c], GIGammaToLinear(1.5f * expected[c]), 0.01f)
                    << face << " " << at << " " << c;
            EXPECT_EQ(texel[3], 1.0f);
        }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);

    sky->SetTexture(FastPropertyName("_UpTex").index, textures[5]);
    EXPECT_NE(EnvironmentHash(m_Render, &m_Lightmaps->GetGISettings()), before);
    m_Render->m_SkyboxMaterial = PPtr<Material>();
}
