// Particle effects over the data builder's lit cube, rendered through Camera::Render with the
// engine's forward loop on Mesa and compared with golden images within 1 per channel: a billboard
// fountain (fixed seed, the thirtieth presented frame of the player's clock at 1/30 s), the same
// system stretched along its motion, horizontal billboards, mesh particles of a cube mesh with a
// 2 x 2 texture sheet, and colour and size over lifetime with a 4 x 4 sheet, without and with
// trails; and a dark floor lit by the point lights of ten resting particles through the lit
// shader's additive pass. The frames are drawn as the player's display draws them (2x
// multisampled, the particles stepped as the player's clock steps them), so that the fountain's
// golden image is also the one the player's particle scene shows at its frame 30.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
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
using DataBuilderGLESTests::DataPath;
using DataBuilderGLESTests::ShaderPtr;

constexpr int32_t kParticleFrameSize = 64;

void SetConstantCurve(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}

class ParticlesGLESTest : public testing::Test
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
        m_LitShader = DataBuilderGLESTests::BuildPreparedShader(std::string(GetEngineShaderFolder()) +
                                                                "/Legacy-Diffuse.json");
        ASSERT_NE(m_LitShader, nullptr);
        m_ParticleShader = DataBuilderGLESTests::BuildPreparedShader(std::string(GetEngineShaderFolder()) + "/" +
                                                                     kParticleShaderFile);
        ASSERT_NE(m_ParticleShader, nullptr);
        ASSERT_TRUE(MakeLitCubeScene(m_LitShader.get(), m_Scene));
        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Target->SetWidth(kParticleFrameSize);
        m_Target->SetHeight(kParticleFrameSize);
        m_Target->SetDepthFormat(kDepthFormat24Stencil);
        // The player's display: the quality level's 2x anti-aliasing.
        m_Target->SetAntiAliasing(2);
        ASSERT_TRUE(m_Target->Create());
        m_Scene.camera->QueryComponent<Camera>()->SetTargetTexture(m_Target);
    }
    void TearDown() override
    {
        DestroyParticleFountain(m_Fountain);
        m_Effect = nullptr;
        DestroyLitCubeScene(m_Scene);
        if (m_Target != nullptr)
            DestroyObjectImmediate(m_Target);
        m_Target = nullptr;
        m_LitShader.reset();
        m_ParticleShader.reset();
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

    // The data builder's fountain with a sheet of tilesX x tilesY, not playing on its own.
    ParticleSystem& MakeFountain(int tilesX, int tilesY)
    {
        EXPECT_TRUE(MakeParticleFountain(m_ParticleShader.get(), tilesX, tilesY, m_Fountain));
        m_Effect = m_Fountain.fountain;
        ParticleSystem& system = *m_Effect->QueryComponent<ParticleSystem>();
        system.Stop(0);
        return system;
    }
    // The particle steps up to the player's presented frame `frames` (30 by default), then the
    // camera's frame. The player's clock runs the update after the scene load and the two frames of
    // the game view's start at the first-frame step of 0.02 s, its first presented frame before the
    // first tick at the minimum step of 0.00001 s, and each further frame one tick of 1/30 s.
    void RunAndRender(ParticleSystem& system, Image& frame, int frames = 30)
    {
        system.Play();
        for (float dt : {0.02f, 0.02f, 0.02f, 0.00001f})
            system.Simulate(dt, 0);
        for (int tick = 0; tick < frames - 1; ++tick)
            system.Simulate(1.0f / 30.0f, 0);
        m_Device->BeginFrame();
        Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
        CullResults results;
        camera.Cull(results);
        camera.Render(results, RenderManager::kFrameRenderFlags);
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kParticleFrameSize, kParticleFrameSize, 0, 0));
        m_Device->EndFrame();
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    ShaderPtr m_LitShader;
    ShaderPtr m_ParticleShader;
    LitCubeScene m_Scene;
    RenderTexture* m_Target = nullptr;
    ParticleFountain m_Fountain;
    GameObject* m_Effect = nullptr;
};
} // namespace

TEST_F(ParticlesGLESTest, TheParticleEffectsOverTheLitCubeMatchTheirGoldenImages)
{
    if (!Ready())
        return;
    struct Case
    {
        const char* golden;
        uint16_t mode;
    };
    const Case cases[] = {{"ParticleFountainGLES.png", kParticleRenderBillboard},
                          {"ParticleStretchedGLES.png", kParticleRenderStretch},
                          {"ParticleHorizontalGLES.png", kParticleRenderHorizontalBillboard}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeFountain(1, 1);
        ParticleSystemRenderer& renderer = *m_Effect->QueryComponent<ParticleSystemRenderer>();
        renderer.GetData().renderMode = c.mode;
        renderer.GetData().velocityScale = 0.12f;
        renderer.GetData().lengthScale = 1.0f;
        Image frame(kParticleFrameSize, kParticleFrameSize, kTexFormatRGBA32);
        RunAndRender(system, frame);
        EXPECT_GT(system.GetParticleCount(), 30u) << c.golden;
        EXPECT_EQ(CompareWithGoldenImage(frame, DataPath(c.golden)), 0) << c.golden;
        DestroyParticleFountain(m_Fountain);
        m_Effect = nullptr;
    }
}

TEST_F(ParticlesGLESTest, MeshParticlesWithATwoByTwoSheetMatchTheirGoldenImage)
{
    if (!Ready())
        return;
    ParticleSystem& system = MakeFountain(2, 2);
    UVModule& uv = system.GetUVModule();
    uv.SetEnabled(true);
    uv.tilesX = 2;
    uv.tilesY = 2;
    SetConstantCurve(system.GetInitialModule().startSize, 0.1f);
    ParticleSystemRenderer& renderer = *m_Effect->QueryComponent<ParticleSystemRenderer>();
    renderer.GetData().renderMode = kParticleRenderMesh;
    renderer.GetData().useCustomVertexStreams = true;
    renderer.SetVertexStreamMask(kParticleStreamPosition | kParticleStreamColor | kParticleStreamUV);
    renderer.SetMesh(0, PPtr<Mesh>(m_Scene.mesh));
    renderer.CacheMeshes();
    Image frame(kParticleFrameSize, kParticleFrameSize, kTexFormatRGBA32);
    RunAndRender(system, frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("ParticleMeshSheetGLES.png")), 0);
}

// Colour over lifetime (orange to transparent blue), size over lifetime (growing from 0.5 to 1.5
// times) and a 4 x 4 sheet over each life, 45 steps; then the same system with trails (a width
// curve thinning to 0 and a colour over the trail fading to transparent) in material slot 1.
TEST_F(ParticlesGLESTest, DrawModulesAndTrailsMatchTheirGoldenImages)
{
    if (!Ready())
        return;
    for (bool trails : {false, true})
    {
        ParticleSystem& system = MakeFountain(4, 4);
        ColorModule& color = system.GetColorModule();
        color.SetEnabled(true);
        color.gradient.minMaxState = kMMGGradient;
        const GradientColorKey colors[2] = {{ColorRGBAf(1.0f, 0.6f, 0.1f, 1.0f), 0.0f},
                                            {ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f), 1.0f}};
        const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.2f, 1.0f}};
        color.gradient.maxGradient.SetColorKeys(colors, 2);
        color.gradient.maxGradient.SetAlphaKeys(alphas, 2);
        SizeModule& size = system.GetSizeModule();
        size.SetEnabled(true);
        const Keyframe grow[2] = {Keyframe(0.0f, 0.5f, 1.0f, 1.0f), Keyframe(1.0f, 1.5f, 1.0f, 1.0f)};
        size.curve.maxCurve.SetKeys(grow, 2);
        size.curve.minMaxState = kMMCCurve;
        size.curve.BuildOptimizedCurves();
        UVModule& uv = system.GetUVModule();
        uv.SetEnabled(true);
        uv.tilesX = 4;
        uv.tilesY = 4;
        ParticleSystemRenderer& renderer = *m_Effect->QueryComponent<ParticleSystemRenderer>();
        Material* trailMaterial = nullptr;
        if (trails)
        {
            TrailModule& trail = system.GetTrailModule();
            trail.SetEnabled(true);
            trail.minVertexDistance = 0.02f;
            trail.lifetime.scalar = 0.3f;
            trail.lifetime.BuildOptimizedCurves();
            const Keyframe thin[2] = {Keyframe(0.0f, 0.6f, -0.6f, -0.6f), Keyframe(1.0f, 0.0f, -0.6f, -0.6f)};
            trail.widthOverTrail.maxCurve.SetKeys(thin, 2);
            trail.widthOverTrail.minMaxState = kMMCCurve;
            trail.widthOverTrail.BuildOptimizedCurves();
            trail.colorOverTrail.minMaxState = kMMGGradient;
            const GradientAlphaKey fade[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
            trail.colorOverTrail.maxGradient.SetAlphaKeys(fade, 2);
            trailMaterial = Material::CreateMaterial(m_ParticleShader.get(), 0);
            renderer.SetMaterialCount(2);
            renderer.SetMaterial(PPtr<Material>(trailMaterial), 1);
        }
        Image frame(kParticleFrameSize, kParticleFrameSize, kTexFormatRGBA32);
        RunAndRender(system, frame, 45);
        if (trails)
        {
            EXPECT_GT(system.GetTrailModule().vertexCount, 0u);
        }
        const char* golden = trails ? "ParticleTrailsGLES.png" : "ParticleDrawModulesGLES.png";
        EXPECT_EQ(CompareWithGoldenImage(frame, DataPath(golden)), 0) << golden;
        DestroyParticleFountain(m_Fountain);
        m_Effect = nullptr;
        if (trailMaterial != nullptr)
            DestroyObjectImmediate(trailMaterial);
    }
}

// Two fountains of one material next to each other are consecutive in the transparent list: the
// forward loop hands both nodes to the particle run draw as one batch under one applied pass, and
// the frame shows both.
TEST_F(ParticlesGLESTest, TwoFountainsOfOneMaterialDrawAsOneBatchOfTheForwardLoop)
{
    if (!Ready())
        return;
    ParticleSystem& system = MakeFountain(1, 1);
    ParticleFountain other;
    ASSERT_TRUE(MakeParticleFountain(m_ParticleShader.get(), 1, 1, other));
    ParticleSystem& second = *other.fountain->QueryComponent<ParticleSystem>();
    second.Stop(0);
    SetLocalPosition(*other.fountain->GetTransform(), Vector3f(-0.35f, 0.0f, -0.8f));
    other.fountain->QueryComponent<ParticleSystemRenderer>()->SetMaterial(PPtr<Material>(m_Fountain.material), 0);
    second.Play();
    for (int step = 0; step < 30; ++step)
        second.Simulate(1.0f / 30.0f, 0);
    Image frame(kParticleFrameSize, kParticleFrameSize, kTexFormatRGBA32);
    ForwardRenderLoop::ResetStats();
    RunAndRender(system, frame);
    const ForwardRenderLoop::Stats stats = ForwardRenderLoop::GetLastStats();
    EXPECT_GT(second.GetParticleCount(), 30u);
    EXPECT_EQ(stats.spriteBatches, 1) << "both particle nodes in one run";
    EXPECT_EQ(stats.objectsDrawn, 3) << "the cube and both fountains";
    // Both halves of the frame show particles over the cube's background.
    Image cube;
    ASSERT_TRUE(LoadImageFile(DataPath("LitCubeGLES.png"), cube));
    int left = 0, right = 0;
    for (int32_t y = 0; y < kParticleFrameSize; ++y)
        for (int32_t x = 0; x < kParticleFrameSize; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(frame.GetRowPtr(y)[4 * x + c]) - int(cube.GetRowPtr(y)[4 * x + c])) > 40)
                {
                    ++(x < kParticleFrameSize / 2 ? left : right);
                    break;
                }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
    DestroyParticleFountain(other);
}

// A dark checker floor (the lit shader's flat box; the sun dimmed to 0 and the cube put away) under
// ten resting particles born in one burst on a box of 1.6 x 1.6, each carrying a copy of a point
// light of range 0.8 in the particle's own colour (random between orange and blue): the floor's
// additive pass adds one lit disc per light. The template is important, so that every light of the floor is a
// per-pixel light; its own game object is inactive and lights nothing.
TEST_F(ParticlesGLESTest, PointLightsOfTenParticlesLightADarkFloor)
{
    if (!Ready())
        return;
    m_Scene.light->QueryComponent<Light>()->SetIntensity(0.0f);
    m_Scene.cube->SetActive(false);
    Material* floorMaterial = Material::CreateMaterial(m_LitShader.get(), 0);
    floorMaterial->SetTexture(FastPropertyName("_MainTex").index, m_Scene.checker);
    GameObject* floor = CreateGameObject("Floor", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(floor, nullptr);
    floor->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
    MeshRenderer* floorRenderer = floor->QueryComponent<MeshRenderer>();
    floorRenderer->SetMaterialCount(1);
    floorRenderer->SetMaterial(PPtr<Material>(floorMaterial), 0);
    SetLocalPosition(*floor->GetTransform(), Vector3f(0.0f, -0.52f, 0.2f));
    SetLocalScale(*floor->GetTransform(), Vector3f(3.0f, 0.04f, 3.0f));
    GameObject* lamp = CreateGameObject("Particle Lamp", "Transform", "Light", nullptr);
    ASSERT_NE(lamp, nullptr);
    Light& templateLight = *lamp->QueryComponent<Light>();
    templateLight.SetLightType(kLightPoint);
    templateLight.SetRange(0.8f);
    templateLight.SetIntensity(2.5f);
    templateLight.GetSharedLightData()->m_RenderMode = 1;
    lamp->SetActive(false);

    ParticleSystem& system = MakeFountain(1, 1);
    SetLocalPosition(*m_Effect->GetTransform(), Vector3f(0.0f, -0.42f, 0.1f));
    SetLocalRotation(*m_Effect->GetTransform(), Quaternionf::identity);
    SetConstantCurve(system.GetInitialModule().startLifetime, 100.0f);
    SetConstantCurve(system.GetInitialModule().startSpeed, 0.0f);
    SetConstantCurve(system.GetInitialModule().startSize, 0.05f);
    SetConstantCurve(system.GetInitialModule().gravityModifier, 0.0f);
    MinMaxGradient& color = system.GetInitialModule().startColor;
    color.minMaxState = kMMGRandomBetweenTwoColors;
    color.minColor = ColorRGBA32(255, 140, 30, 255);
    color.maxColor = ColorRGBA32(40, 110, 255, 255);
    EmissionModule& emission = system.GetEmissionModule();
    SetConstantCurve(emission.rateOverTime, 0.0f);
    emission.SetBurstCount(1);
    emission.burstTime[0] = 0.0f;
    emission.burstMinCount[0] = 10;
    emission.burstMaxCount[0] = 10;
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeBoxVolume;
    shape.boxX = 1.6f;
    shape.boxY = 0.0f;
    shape.boxZ = 1.6f;
    LightsModule& lights = system.GetLightsModule();
    lights.SetEnabled(true);
    lights.light = PPtr<Light>(&templateLight);
    lights.ratio = 1.0f;
    lights.sizeAffectsRange = false;
    lights.maxLights = 20;

    Image frame(kParticleFrameSize, kParticleFrameSize, kTexFormatRGBA32);
    ForwardRenderLoop::ResetStats();
    RunAndRender(system, frame, 2);
    EXPECT_EQ(system.GetParticleCount(), 10u);
    EXPECT_EQ(lights.GetActiveLightCount(), 10u);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().additionalLightDraws, 10) << "one additive draw per light";
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("ParticleLightsFloorGLES.png")), 0);
    DestroyObjectImmediate(lamp, true);
    DestroyObjectImmediate(floor, true);
    DestroyObjectImmediate(floorMaterial);
}
