// The data builder's lit scene (a checker-textured cube of the forward-lit shader, a directional
// light, a camera) culled and rendered through Camera::Render on Mesa with the engine's forward loop,
// compared with golden images within 1 per channel: alone, and in front of a six-sided sky; the
// skinned cylinder, and three sprites drawn as one batch. The forward-lit shader's variants warmed
// up ahead of the first frames that draw them, alone and by the player's start on the builder's data.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ShaderVariantCollection.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/RenderLoops/MotionVectorPass.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Animation/Animator.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "Tools/DataBuilder/Tests/GLES/BuiltTestShaders.h"

namespace
{
using DataBuilderGLESTests::DataPath;
using DataBuilderGLESTests::ShaderDeleter;

constexpr int32_t kSize = 64;

int32_t DrawCalls(GfxDevice& device)
{
    return device.GetFrameStats().counters[GfxDeviceStats::kDrawCalls];
}

// A target of kSize x kSize with a 24-bit depth and stencil buffer, not yet created.
RenderTexture* NewFrameTarget()
{
    auto* target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(kSize);
    target->SetHeight(kSize);
    target->SetDepthFormat(kDepthFormat24Stencil);
    return target;
}

// Culls and renders the camera into `target` in a frame of the device; the pixels read back. The
// draw calls of the render go to drawCalls when given.
void RenderCameraFrame(GfxDevice& device, Camera& camera, RenderTexture* target, Image& frame,
                       int32_t* drawCalls = nullptr)
{
    device.BeginFrame();
    CullResults results;
    camera.Cull(results);
    const int32_t before = DrawCalls(device);
    camera.Render(results, RenderManager::kFrameRenderFlags);
    if (drawCalls != nullptr)
        *drawCalls = DrawCalls(device) - before;
    RenderTexture::SetActive(target);
    EXPECT_TRUE(device.ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0));
    device.EndFrame();
}

class LitCubeGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, m_ExtraClasses));
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        m_Shader.reset(BuildShader(std::string(GetEngineShaderFolder()) + "/Legacy-Diffuse.json", nullptr));
        ASSERT_NE(m_Shader, nullptr);
        ASSERT_TRUE(PrepareBuiltShaderForPlatform(*m_Shader, 9));
        ASSERT_TRUE(MakeScene());
        m_Target = NewFrameTarget();
        ASSERT_TRUE(m_Target->Create());
        Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
        camera.SetTargetTexture(m_Target);
    }
    void TearDown() override
    {
        DestroyLitCubeScene(m_Scene);
        if (m_Target != nullptr)
            DestroyObjectImmediate(m_Target);
        m_Target = nullptr;
        m_Shader.reset();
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
    // The engine's "Hidden/BlitCopy" built and prepared for the device; null when either fails.
    static Shader* BuildCopyShader()
    {
        std::unique_ptr<Shader, ShaderDeleter> shader(
            BuildShader(std::string(GetEngineShaderFolder()) + "/BlitCopy.json", nullptr));
        if (shader == nullptr || !PrepareBuiltShaderForPlatform(*shader, 9))
            return nullptr;
        return shader.release();
    }
    virtual bool MakeScene() { return MakeLitCubeScene(m_Shader.get(), m_Scene); }

    // Culls and renders the camera into the target; the pixels read back. The draw calls of the
    // render go to drawCalls when given.
    void RenderFrame(Image& frame, int32_t* drawCalls = nullptr)
    {
        RenderCameraFrame(*m_Device, *m_Scene.camera->QueryComponent<Camera>(), m_Target, frame, drawCalls);
    }

    // Registers a suite's extra classes when SetUp starts the engine; set it in the constructor.
    void (*m_ExtraClasses)() = nullptr;
    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::unique_ptr<Shader, ShaderDeleter> m_Shader;
    LitCubeScene m_Scene;
    RenderTexture* m_Target = nullptr;
};
} // namespace

TEST_F(LitCubeGLESTest, TheLitTexturedCubeMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("LitCubeGLES.png")), 0);
}

// The GL context is lost and a new one made in its place: the device makes its own objects again
// (programs, uniform blocks, states), the engine uploads the texture and the mesh again and makes
// the target anew, and the cube draws the same picture as before, without a GL error.
TEST_F(LitCubeGLESTest, AfterTheContextIsLostAndMadeAgainTheCubeDrawsTheSamePicture)
{
    if (!Ready())
        return;
    // Awake as a target made by a script is: it joins the list of render textures.
    m_Target->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    ASSERT_EQ(CompareWithGoldenImage(frame, DataPath("LitCubeGLES.png")), 0);
    ASSERT_NE(GetMainGLESContext(), 0u);

    DestroyMasterGraphicsContext();
    EXPECT_EQ(GetMainGLESContext(), 0u);
    ASSERT_TRUE(CreateMasterGraphicsContext(kPlatformAPIOpenGLES3));
    // The new context may take the lost one's freed address (allocators reuse it): what shows it
    // is new is that the lost one was gone in between.
    EXPECT_NE(GetMainGLESContext(), 0u);
    m_Device->ReloadResources();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Image again(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(again);
        EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1);
        EXPECT_EQ(CompareWithGoldenImage(again, DataPath("LitCubeGLES.png")), 0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());
    }
}

// The cube's mesh submitted for one frame in place of its renderer draws the same picture, for
// the camera alone and for all cameras; once the list is dropped (after the camera rendered, after
// the frame was presented) the next frame shows only the background.
TEST_F(LitCubeGLESTest, AMeshSubmittedForOneFrameDrawsLikeTheCubesRenderer)
{
    if (!Ready())
        return;
    const Matrix4x4f matrix = m_Scene.cube->GetTransform()->GetLocalToWorldMatrix();
    DestroyObjectImmediate(m_Scene.cube, true);
    m_Scene.cube = nullptr;
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    for (Camera* target : {&camera, static_cast<Camera*>(nullptr)})
    {
        SCOPED_TRACE(target != nullptr ? "for the camera" : "for all cameras");
        ASSERT_NE(DrawMeshForOneFrame(m_Scene.mesh, matrix, m_Scene.material, 0, target), nullptr);
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1);
        EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("LitCubeGLES.png")), 0);
        if (target != nullptr)
            camera.ClearIntermediateRenderers();
        else
            ClearGlobalIntermediateRenderers();
        RenderFrame(frame);
        EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 0);
    }
}

namespace
{
// A 4 x 4 texture of one colour, darker towards its top.
Texture2D* MakeFaceTexture(const ColorRGBAf& color)
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->InitTexture(4, 4, kTexFormatRGBA32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const float shade = 1.0f - 0.2f * float(y);
            texture->SetPixel(0, x, y, ColorRGBAf(color.r * shade, color.g * shade, color.b * shade, 1));
        }
    texture->SetFilterMode(0);
    texture->Apply(true, false);
    return texture;
}
} // namespace

// The cube in front of a six-sided sky (a colour per face) that the camera clears to: the sky's
// six passes each draw their face behind the cube. The scene's settings give no ambient light.
TEST_F(LitCubeGLESTest, TheCubeInFrontOfASixSidedSkyMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    std::unique_ptr<Shader, ShaderDeleter> sky(
        BuildShader(std::string(GetEngineShaderFolder()) + "/Skybox-6Sided.json", nullptr));
    ASSERT_NE(sky, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*sky, 9));
    Material* material = Material::CreateMaterial(sky.get(), 0);
    const char* faces[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    const ColorRGBAf colors[6] = {ColorRGBAf(0.9f, 0.3f, 0.2f, 1), ColorRGBAf(0.2f, 0.8f, 0.3f, 1),
                                  ColorRGBAf(0.3f, 0.4f, 0.9f, 1), ColorRGBAf(0.9f, 0.8f, 0.2f, 1),
                                  ColorRGBAf(0.6f, 0.8f, 1.0f, 1), ColorRGBAf(0.4f, 0.3f, 0.2f, 1)};
    std::vector<Texture2D*> textures;
    for (int f = 0; f < 6; ++f)
    {
        textures.push_back(MakeFaceTexture(colors[f]));
        material->SetTexture(FastPropertyName(faces[f]).index, textures.back());
    }
    ASSERT_TRUE(IsSixSidedSkyboxMaterial(*material));
    auto* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    settings->m_AmbientMode = kLitCubeAmbientMode;
    settings->m_AmbientSkyColor = settings->m_AmbientEquatorColor = settings->m_AmbientGroundColor =
        ColorRGBAf(0, 0, 0, 1);
    settings->m_SkyboxMaterial = PPtr<Material>(material);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    settings->UpdateAmbientProbe();
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    camera.SetClearFlags(Camera::kClearSkybox);

    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("LitCubeSkyboxGLES.png")), 0);

    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroyObjectImmediate(settings);
    DestroyObjectImmediate(material);
    for (Texture2D* texture : textures)
        DestroyObjectImmediate(texture);
    ReleaseSkyboxBuffers();
}

// Blits of a three-pass material: pass -1 draws one quad per pass, pass 3 is refused with its
// message; the camera's matrices are the device's again after each blit.
TEST_F(LitCubeGLESTest, BlitPassesDrawAQuadEachAndAPassOutOfRangeIsRefused)
{
    if (!Ready())
        return;
    std::unique_ptr<Shader, ShaderDeleter> shader(BuildShader(DataPath("BlitThreePasses.json"), nullptr));
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*shader, 9));
    Material* material = Material::CreateMaterial(shader.get(), 0);
    material->SetName("M");
    m_Device->BeginFrame();
    Matrix4x4f view, projection;
    view.SetTranslate(Vector3f(1, 2, 3));
    projection.SetScale(Vector3f(2, 3, 4));
    m_Device->SetViewMatrix(view);
    m_Device->SetProjectionMatrix(projection);
    struct Case
    {
        int32_t pass;
        int32_t quads;
        const char* logged;
    };
    for (const Case& c :
         {Case{-1, 3, nullptr}, Case{1, 1, nullptr},
          Case{3, 0, "Invalid pass number (3) for Graphics.Blit (Material \"M\" with 3 passes)"}})
    {
        LogCapture log;
        const int32_t before = DrawCalls(*m_Device);
        Graphics::BlitMaterial(GetGlobalShaderState(), m_Scene.checker, m_Target, material, c.pass,
                               Graphics::kBlitSetRenderTarget);
        EXPECT_EQ(DrawCalls(*m_Device) - before, c.quads) << "pass " << c.pass;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << "pass " << c.pass;
        }
        EXPECT_EQ(m_Device->GetViewMatrix().Get(0, 3), 1.0f) << "pass " << c.pass;
        EXPECT_EQ(m_Device->GetProjectionMatrix().Get(1, 1), 3.0f) << "pass " << c.pass;
    }
    m_Device->EndFrame();
    DestroyObjectImmediate(material);
}

// The copy shader's blit puts the source's texels on the whole target.
TEST_F(LitCubeGLESTest, ACopyBlitFillsTheTargetWithTheSource)
{
    if (!Ready())
        return;
    std::unique_ptr<Shader, ShaderDeleter> shader(
        BuildShader(std::string(GetEngineShaderFolder()) + "/BlitCopy.json", nullptr));
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*shader, 9));
    Material* material = Material::CreateMaterial(shader.get(), 0);
    m_Device->BeginFrame();
    Graphics::BlitMaterial(GetGlobalShaderState(), m_Scene.checker, m_Target, material, -1,
                           Graphics::kBlitSetRenderTarget);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderTexture::SetActive(m_Target);
    ASSERT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0));
    m_Device->EndFrame();
    // The 8 x 8 checker over 64 x 64 pixels: squares of 8 pixels, light where x + y is even.
    for (int y = 4; y < kSize; y += 8)
        for (int x = 4; x < kSize; x += 8)
        {
            const bool light = ((x / 8 + y / 8) & 1) == 0;
            EXPECT_NEAR(frame.GetRowPtr(y)[x * 4], light ? 230 : 51, 2) << x << "," << y;
        }
    DestroyObjectImmediate(material);
}

namespace
{
// The (source, destination) pairs the filters were called with.
std::vector<std::pair<RenderTexture*, RenderTexture*>>& FilterCalls()
{
    static std::vector<std::pair<RenderTexture*, RenderTexture*>> s_Calls;
    return s_Calls;
}
void RecordFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    FilterCalls().emplace_back(source, destination);
}
} // namespace

// One filter writes straight into the destination; three chain through two temporaries, each read
// by the next filter, and hand them back to the pool.
TEST_F(LitCubeGLESTest, ImageFiltersChainFromTheSourceToTheDestination)
{
    if (!Ready())
        return;
    const bool ownPool = GetTempBufferManager() == nullptr;
    if (ownPool)
        CreateTempBufferManager();
    auto* source = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    source->SetWidth(kSize);
    source->SetHeight(kSize);
    ASSERT_TRUE(source->Create());
    ImageFilter filter;
    filter.function = &RecordFilter;
    for (int count : {1, 3})
    {
        FilterCalls().clear();
        dynamic_array<ImageFilter> filters(kMemTempAlloc);
        for (int i = 0; i < count; ++i)
            filters.push_back(filter);
        EXPECT_EQ(RunImageFilters(filters, source, m_Target), count - 1) << count;
        ASSERT_EQ(FilterCalls().size(), size_t(count));
        EXPECT_EQ(FilterCalls().front().first, source);
        EXPECT_EQ(FilterCalls().back().second, m_Target);
        for (int i = 1; i < count; ++i)
        {
            EXPECT_EQ(FilterCalls()[size_t(i)].first, FilterCalls()[size_t(i) - 1].second);
            EXPECT_STREQ(FilterCalls()[size_t(i)].first->GetName(), kImageEffectTemporaryName);
        }
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << count;
    }
    GetTempBufferManager()->ReleaseAll();
    if (ownPool)
        DestroyTempBufferManager();
    DestroyObjectImmediate(source);
}

namespace
{
Material* s_CopyMaterial = nullptr;
int s_CopyFilterRuns = 0;
void CopyFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    ++s_CopyFilterRuns;
    Graphics::BlitMaterial(GetGlobalShaderState(), source, destination, s_CopyMaterial, -1,
                           Graphics::kBlitSetRenderTarget);
}
} // namespace

// A camera with an end-of-camera filter renders into a temporary that the filter copies into the
// camera's target: the frame is the lit cube's golden image still, and the temporary is back in
// the pool.
TEST_F(LitCubeGLESTest, ACamerasCopyFilterKeepsTheGoldenImage)
{
    if (!Ready())
        return;
    const bool ownPool = GetTempBufferManager() == nullptr;
    if (ownPool)
        CreateTempBufferManager();
    std::unique_ptr<Shader, ShaderDeleter> shader(
        BuildShader(std::string(GetEngineShaderFolder()) + "/BlitCopy.json", nullptr));
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*shader, 9));
    s_CopyMaterial = Material::CreateMaterial(shader.get(), 0);
    s_CopyFilterRuns = 0;
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    ImageFilter filter;
    filter.behaviour = &camera;
    filter.function = &CopyFilter;
    camera.AddImageFilter(filter);

    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(s_CopyFilterRuns, 1);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("LitCubeGLES.png")), 0);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);

    camera.RemoveImageFilter(filter);
    DestroyObjectImmediate(s_CopyMaterial);
    s_CopyMaterial = nullptr;
    GetTempBufferManager()->ReleaseAll();
    if (ownPool)
        DestroyTempBufferManager();
}

namespace
{
// The builder's skinned cylinder posed by an animator on it that skins from its avatar: node 1 of the
// avatar (the upper bone) is placed at the joint, turned by `angle` about z.
class SkinnedCylinderGLESTest : public LitCubeGLESTest
{
protected:
    SkinnedCylinderGLESTest() { m_ExtraClasses = &RegisterClass_Animator; }
    bool MakeScene() override { return MakeSkinnedCylinderScene(m_Shader.get(), m_Scene); }
    Animator& AddAnimator()
    {
        return AnimationTest::AddSkeletonAnimator(*m_Scene.cube,
                                                  {kSkinnedCylinderBoneNames[0], kSkinnedCylinderBoneNames[1]});
    }
    static void TurnUpperBone(Animator& animator, float angle)
    {
        AnimationTest::SetSkeletonNodePose(
            animator, 1, AnimationTest::MakeXform({0, 1, 0}, AnimationTest::AxisAngle(0, 0, 1, angle)));
    }
};
} // namespace

// The cylinder's upper bone turned 45 degrees about z at its joint and its blend shape at 50: the
// CPU skinning (the OpenGL ES device offers no GPU skinning) bends and half-widens the top, drawn
// through the camera's forward loop.
TEST_F(SkinnedCylinderGLESTest, TheBentCylinderWithAHalfBlendShapeMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    auto* renderer = m_Scene.cube->QueryComponent<SkinnedMeshRenderer>();
    Animator& animator = AddAnimator();
    TurnUpperBone(animator, 0.78539816f);
    renderer->SetBlendShapeWeight(0, 50.0f);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1);
    EXPECT_EQ(renderer->GetBoundAnimator(), &animator);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("SkinnedCylinderGLES.png")), 0);
    DestroyObjectImmediate(&animator);
}

// The cylinder's upper bone turns between two frames while the renderer stays where it is: the
// motion texture, drawn from the node's last skinned positions, holds motion where the top moved
// and none at the unmoved base. Without skinned motion vectors the renderer keeps no last
// positions, gets no item, and the top holds none either.
TEST_F(SkinnedCylinderGLESTest, TheTurnedTopWritesItsSkinnedMotion)
{
    if (!Ready())
        return;
    const bool ownPool = GetTempBufferManager() == nullptr;
    if (ownPool)
        CreateTempBufferManager();
    auto* graphics = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    graphics->Reset();
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, graphics);
    std::unique_ptr<Shader, ShaderDeleter> motionShader(
        BuildShader(std::string(GetEngineShaderFolder()) + "/Internal-MotionVectors.json", nullptr));
    ASSERT_NE(motionShader, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*motionShader, 9));
    graphics->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Shader = PPtr<Shader>(motionShader.get());
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    camera.SetDepthTextureMode(5);
    auto* renderer = m_Scene.cube->QueryComponent<SkinnedMeshRenderer>();
    renderer->SetMotionVectors(1);
    Animator& animator = AddAnimator();
    for (bool skinnedMotion : {true, false})
    {
        SCOPED_TRACE(skinnedMotion ? "skinned motion vectors" : "none");
        renderer->SetSkinnedMotionVectors(skinnedMotion);
        TurnUpperBone(animator, 0.0f);
        Image frame(kSize, kSize, kTexFormatRGBA32);
        RenderFrame(frame);
        if (RendererScene* scene = GetRendererScenePtr())
            scene->UpdatePreviousTransforms();
        camera.UpdatePreviousViewProjection();
        TurnUpperBone(animator, 0.5f);
        SkinAllVisibleSkinnedMeshes();
        renderer->ReleaseSkinJobHandle();
        RenderFrame(frame);
        const MotionVectorPassStats stats = GetLastMotionVectorPassStats();
        EXPECT_TRUE(stats.ran);
        EXPECT_EQ(stats.items, skinnedMotion ? 1 : 0);
        Object* texture = Object::IDToPointer(stats.textureID);
        ASSERT_TRUE(texture != nullptr && texture->Is<RenderTexture>());
        RenderTexture::SetActive(static_cast<RenderTexture*>(texture));
        Image motion(kSize, kSize, kTexFormatRGBAFloat);
        ASSERT_TRUE(m_Device->ReadbackImage(motion, 0, 0, kSize, kSize, 0, 0));
        RenderTexture::SetActive(nullptr);
        // The largest motion in the upper and in the lower third of the picture.
        float upper = 0.0f, lower = 0.0f;
        for (int y = 0; y < kSize; ++y)
        {
            const float* row = reinterpret_cast<const float*>(motion.GetRowPtr(y));
            for (int x = 0; x < kSize; ++x)
            {
                const float length = std::sqrt(row[x * 4] * row[x * 4] + row[x * 4 + 1] * row[x * 4 + 1]);
                if (y > kSize * 2 / 3)
                    upper = std::max(upper, length);
                else if (y < kSize / 3)
                    lower = std::max(lower, length);
            }
        }
        if (skinnedMotion)
            EXPECT_GT(upper, 0.02f) << "the turned top";
        else
            EXPECT_LT(upper, 1e-3f) << "no last positions, no motion";
        EXPECT_LT(lower, 1e-3f) << "the unmoved base";
    }
    DestroyObjectImmediate(&animator);
    ReleaseMotionVectorResources();
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
    DestroyObjectImmediate(graphics);
    GetTempBufferManager()->ReleaseAll();
    if (ownPool)
        DestroyTempBufferManager();
}

namespace
{
// A quad sprite of 0.5 x 0.4 around its pivot, its texture coordinates over the whole texture.
Sprite* MakeQuadSprite()
{
    auto* sprite = static_cast<Sprite*>(
        Object::Produce(Sprite::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SharedSpriteRenderData& data = sprite->GetRenderData().GetSharedData();
    const SpriteVertex corners[4] = {{Vector3f(-0.25f, -0.2f, 0), Vector2f(0, 0)},
                                     {Vector3f(0.25f, -0.2f, 0), Vector2f(1, 0)},
                                     {Vector3f(0.25f, 0.2f, 0), Vector2f(1, 1)},
                                     {Vector3f(-0.25f, 0.2f, 0), Vector2f(0, 1)}};
    for (const SpriteVertex& v : corners)
        data.vertices.push_back(v);
    for (uint16_t i : {0, 2, 1, 0, 3, 2})
        data.indices.push_back(i);
    return sprite;
}

// Three renderers of the sprite with the material: left, raised in the middle, right.
std::vector<GameObject*> PlaceThreeSprites(Sprite& sprite, Material* material)
{
    const Vector3f positions[3] = {Vector3f(-0.6f, 0.0f, 0.0f), Vector3f(0.0f, 0.3f, 0.0f),
                                   Vector3f(0.6f, 0.0f, 0.0f)};
    std::vector<GameObject*> objects;
    for (const Vector3f& position : positions)
    {
        GameObject* gameObject = CreateGameObject("Sprite", "Transform", "SpriteRenderer", nullptr);
        SetPosition(*gameObject->GetTransform(), position);
        auto* renderer = gameObject->QueryComponent<SpriteRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        renderer->SetSprite(sprite.GetInstanceID());
        objects.push_back(gameObject);
    }
    return objects;
}
} // namespace

// Three sprites of the scene's material in place of the cube, drawn through the camera: the forward
// loop draws them as one batch in one draw call.
TEST_F(LitCubeGLESTest, SpritesOfOneMaterialDrawThroughTheCameraAsOneBatch)
{
    if (!Ready())
        return;
    m_Scene.cube->QueryComponent<MeshRenderer>()->SetEnabled(false);
    Sprite* sprite = MakeQuadSprite();
    std::vector<GameObject*> objects = PlaceThreeSprites(*sprite, m_Scene.material);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    int32_t drawCalls = 0;
    RenderFrame(frame, &drawCalls);
    EXPECT_EQ(drawCalls, 1);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 3);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().spriteBatches, 1);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("SpriteBatchCameraGLES.png")), 0);
    for (GameObject* gameObject : objects)
        DestroyObjectImmediate(gameObject);
    DestroyObjectImmediate(sprite);
}

// The same sprites with a point light that reaches the right one alone: that sprite's lights differ
// from the others', so it is not joined to their batch and draws with its own lights (its base pass
// and one additive pass for the point light).
TEST_F(LitCubeGLESTest, ASpriteWhoseLightsDifferIsNotJoinedToTheBatch)
{
    if (!Ready())
        return;
    m_Scene.cube->QueryComponent<MeshRenderer>()->SetEnabled(false);
    Sprite* sprite = MakeQuadSprite();
    std::vector<GameObject*> objects = PlaceThreeSprites(*sprite, m_Scene.material);
    GameObject* lamp = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    Light* light = lamp->QueryComponent<Light>();
    light->SetLightType(kLightPoint);
    light->SetRange(0.4f);
    light->SetColor(ColorRGBAf(1.0f, 0.2f, 0.1f, 1.0f));
    SetPosition(*lamp->GetTransform(), Vector3f(0.9f, 0.0f, -0.1f));
    objects.push_back(lamp);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    int32_t drawCalls = 0;
    RenderFrame(frame, &drawCalls);
    EXPECT_EQ(drawCalls, 3) << "the batch of two, the right sprite's base and additive pass";
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 3);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().spriteBatches, 1);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().additionalLightDraws, 1);
    for (GameObject* gameObject : objects)
        DestroyObjectImmediate(gameObject);
    DestroyObjectImmediate(sprite);
}

namespace
{
// The copy shaders of the engine, named in a ScriptMapper of the manager context for the blits
// that look them up; all of them gone again with the object.
class NamedCopyShaders
{
public:
    explicit NamedCopyShaders(std::initializer_list<const char*> files)
    {
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        for (const char* file : files)
        {
            m_Shaders.emplace_back(BuildShader(std::string(GetEngineShaderFolder()) + "/" + file, nullptr));
            if (m_Shaders.back() == nullptr || !PrepareBuiltShaderForPlatform(*m_Shaders.back(), 9))
                ADD_FAILURE() << file;
            else
                m_Mapper->AddShader(*m_Shaders.back());
        }
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    }
    ~NamedCopyShaders()
    {
        for (Material* material : {GetBlitCopyMaterialIfMade(), GetBlitCopyDepthMaterialIfMade()})
            if (material != nullptr)
                DestroyObjectImmediate(material);
        ReleaseBlitCopyMaterial();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        Object::DeleteObjectInternal(m_Mapper);
    }

private:
    static Material* GetBlitCopyMaterialIfMade()
    {
        LogCapture quiet;
        return GetBlitCopyMaterial();
    }
    static Material* GetBlitCopyDepthMaterialIfMade()
    {
        LogCapture quiet;
        return GetBlitCopyDepthMaterial();
    }
    ScriptMapper* m_Mapper = nullptr;
    std::vector<std::unique_ptr<Shader, ShaderDeleter>> m_Shaders;
};

RenderTexture* NewRenderTexture(int32_t colorFormat, int32_t depthFormat)
{
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetWidth(kSize);
    texture->SetHeight(kSize);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    return texture->Create() ? texture : nullptr;
}

uint8_t RedAt(RenderTexture* texture, GfxDeviceGLES& device, int x, int y)
{
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderTexture::SetActive(texture);
    EXPECT_TRUE(device.ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0));
    return frame.GetRowPtr(y)[x * 4];
}
} // namespace

// A depth render texture is blitted with the depth copy shader (no colour copy shader is needed),
// a colour one with the colour copy; a blit without a source copies the current target.
TEST_F(LitCubeGLESTest, BlitsChooseTheirCopyBySourceAndCopyTheScreenWithoutOne)
{
    if (!Ready())
        return;
    NamedCopyShaders shaders({"BlitCopyDepth.json"});
    RenderTexture* depth = NewRenderTexture(kRTFormatDepth, kDepthFormat24Stencil);
    RenderTexture* copy = NewRenderTexture(kRTFormatRGBA8, 0);
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(copy, nullptr);
    m_Device->BeginFrame();
    RenderTexture::SetActive(depth);
    const float black[4] = {0, 0, 0, 0};
    m_Device->Clear(kGfxClearAll, black, 0.25f, 0);
    {
        LogCapture log;
        Graphics::Blit(GetGlobalShaderState(), depth, m_Target);
        EXPECT_FALSE(log.Contains(kBlitShaderNotInitializedMessage)) << "the depth copy needs no colour copy";
    }
    EXPECT_NEAR(RedAt(m_Target, *m_Device, 10, 10), 64, 2) << "the depth value of 0.25";
    {
        LogCapture log;
        Graphics::Blit(GetGlobalShaderState(), m_Scene.checker, m_Target);
        EXPECT_TRUE(log.Contains(kBlitShaderNotInitializedMessage))
            << "a colour source takes the colour copy";
    }

    // No source: the target active now (cleared to red) is copied into the destination.
    RenderTexture::SetActive(m_Target);
    const float red[4] = {1, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, red, 1.0f, 0);
    Graphics::Blit(GetGlobalShaderState(), nullptr, copy);
    EXPECT_EQ(RedAt(copy, *m_Device, 60, 60), 255);
    m_Device->EndFrame();
    DestroyObjectImmediate(depth);
    DestroyObjectImmediate(copy);
}

namespace
{
int s_OpaqueFilterRuns = 0;
Texture* s_FilterPicture = nullptr;
// Copies its source, or the picture when one is set, into the destination.
void OpaqueFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    ++s_OpaqueFilterRuns;
    Graphics::BlitMaterial(GetGlobalShaderState(), s_FilterPicture != nullptr ? s_FilterPicture : source,
                           destination, GetBlitCopyMaterial(), -1, Graphics::kBlitSetRenderTarget);
}
} // namespace

// An after-opaque filter runs once between the opaque geometry and the rest of the camera: a copy
// keeps the golden image, a filter that writes the checker texture leaves the checker in the
// camera's target; the temporaries are back in the pool.
TEST_F(LitCubeGLESTest, AfterOpaqueFiltersRunInTheForwardLoop)
{
    if (!Ready())
        return;
    const bool ownPool = GetTempBufferManager() == nullptr;
    if (ownPool)
        CreateTempBufferManager();
    {
        NamedCopyShaders shaders({"BlitCopy.json"});
        Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
        ImageFilter filter;
        filter.behaviour = &camera;
        filter.function = &OpaqueFilter;
        filter.opaque = true;
        camera.AddImageFilter(filter);
        for (bool picture : {false, true})
        {
            s_OpaqueFilterRuns = 0;
            s_FilterPicture = picture ? m_Scene.checker : nullptr;
            Image frame(kSize, kSize, kTexFormatRGBA32);
            RenderFrame(frame);
            EXPECT_EQ(s_OpaqueFilterRuns, 1) << picture;
            if (picture)
            {
                EXPECT_NEAR(frame.GetRowPtr(4)[4 * 4], 230, 2) << "the checker's light corner square";
            }
            else
            {
                EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("LitCubeGLES.png")), 0);
            }
            EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << picture;
        }
        s_FilterPicture = nullptr;
        camera.RemoveImageFilter(filter);
    }
    GetTempBufferManager()->ReleaseAll();
    if (ownPool)
        DestroyTempBufferManager();
}

// The depth texture's pass draws the opaque cube whose shader casts shadows (one draw more than
// the frame without a depth texture mode), not the same cube in a transparent queue nor a cube
// whose shader has no caster pass; the texture is back in the pool after the camera.
TEST_F(LitCubeGLESTest, TheDepthTextureDrawsOpaqueShadowCastersOnly)
{
    if (!Ready())
        return;
    const bool ownPool = GetTempBufferManager() == nullptr;
    if (ownPool)
        CreateTempBufferManager();
    // The render-texture support the device's set-up derives from its formats.
    FinishGraphicsCaps(GetGraphicsCaps());
    std::unique_ptr<Shader, ShaderDeleter> caster(BuildShader(DataPath("DepthCaster.json"), nullptr));
    ASSERT_NE(caster, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*caster, 9));
    std::unique_ptr<Shader, ShaderDeleter> noCaster(BuildShader(DataPath("SolidColor.json"), nullptr));
    ASSERT_NE(noCaster, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*noCaster, 9));
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    struct Case
    {
        const char* name;
        bool casterShader;
        int32_t queue;
        uint32_t mode;
        int32_t extraDraws;
    };
    const Case cases[] = {
        {"opaque caster", true, -1, kDepthTextureModeDepth, 1},
        {"opaque caster, no mode", true, -1, 0, 0},
        {"transparent caster", true, 3000, kDepthTextureModeDepth, 0},
        {"no caster pass", false, -1, kDepthTextureModeDepth, 0},
    };
    for (const Case& c : cases)
    {
        m_Scene.material->SetShader(c.casterShader ? caster.get() : noCaster.get());
        m_Scene.material->SetCustomRenderQueue(c.queue);
        // A first frame of the material's new shader, then one without and one with the mode.
        int32_t draws[3] = {};
        for (int frameIndex = 0; frameIndex < 3; ++frameIndex)
        {
            camera.SetDepthTextureMode(frameIndex == 2 ? c.mode : 0);
            Image frame(kSize, kSize, kTexFormatRGBA32);
            m_Device->BeginFrame();
            m_Device->ResetFrameStats();
            CullResults results;
            camera.Cull(results);
            camera.Render(results, RenderManager::kFrameRenderFlags);
            draws[frameIndex] = DrawCalls(*m_Device);
            m_Device->EndFrame();
        }
        EXPECT_EQ(draws[2] - draws[1], c.extraDraws) << c.name;
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << c.name;
    }
    m_Scene.material->SetShader(m_Shader.get());
    m_Scene.material->SetCustomRenderQueue(-1);
    camera.SetDepthTextureMode(0);
    GetTempBufferManager()->ReleaseAll();
    if (ownPool)
        DestroyTempBufferManager();
}

namespace
{
struct DepthCopy
{
    RenderTexture* target = nullptr;
    bool copied = false;
};
// After the camera's render, before its depth texture goes back to the pool: the texture copied
// into the colour target.
void CopyDepthTexture(Camera& camera, void* userData)
{
    auto& copy = *static_cast<DepthCopy*>(userData);
    if (camera.GetDepthTexture() == nullptr)
        return;
    Graphics::Blit(GetGlobalShaderState(), camera.GetDepthTexture(), copy.target);
    copy.copied = true;
}
} // namespace

// The camera's depth texture of a plane square to its view at a known distance, drawn by the lit
// shader's shadow-caster pass, holds the perspective depth of that distance, 0.5 + 0.5 x ((f + n) / (f - n) -
// 2fn / ((f - n) z)), within 1/255 once copied into an 8-bit colour target.
TEST_F(LitCubeGLESTest, TheDepthTextureOfAPlaneHoldsTheDepthOfItsDistance)
{
    if (!Ready())
        return;
    const bool ownPool = GetTempBufferManager() == nullptr;
    if (ownPool)
        CreateTempBufferManager();
    FinishGraphicsCaps(GetGraphicsCaps());
    {
        NamedCopyShaders shaders({"BlitCopyDepth.json"});
        DepthCopy copy;
        copy.target = NewRenderTexture(kRTFormatRGBA8, 0);
        ASSERT_NE(copy.target, nullptr);
        Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
        const float n = 0.5f;
        const float f = 10.0f;
        camera.SetNear(n);
        camera.SetFar(f);
        camera.SetDepthTextureMode(kDepthTextureModeDepth);
        camera.AddPostRenderCallback(&CopyDepthTexture, &copy);
        SetLocalPosition(*m_Scene.camera->GetTransform(), Vector3f(0, 0, 0));
        SetLocalRotation(*m_Scene.camera->GetTransform(), Quaternionf::identity);
        Transform& plane = *m_Scene.cube->GetTransform();
        SetLocalRotation(plane, Quaternionf::identity);
        SetLocalScale(plane, Vector3f(20.0f, 20.0f, 0.002f));
        for (float distance : {0.8f, 2.0f, 6.5f})
        {
            // The cube's front face, square to the view.
            SetLocalPosition(plane, Vector3f(0, 0, distance + 0.001f));
            copy.copied = false;
            Image frame(kSize, kSize, kTexFormatRGBA32);
            RenderFrame(frame);
            ASSERT_TRUE(copy.copied) << distance;
            const float expected = 0.5f + 0.5f * ((f + n) / (f - n) - 2.0f * f * n / ((f - n) * distance));
            for (const int xy : {kSize / 2, 10})
                EXPECT_NEAR(float(RedAt(copy.target, *m_Device, xy, xy)) / 255.0f, expected, 1.0f / 255.0f)
                    << "distance " << distance << ", pixel " << xy;
        }
        camera.RemovePostRenderCallbacks();
        camera.SetDepthTextureMode(0);
        DestroyObjectImmediate(copy.target);
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    }
    GetTempBufferManager()->ReleaseAll();
    if (ownPool)
        DestroyTempBufferManager();
}

// Three cubes of one material (the scene's and two more, unscaled, at one coarse depth) in the
// depth pass: the lit shader's shadow-caster pass is applied once for the three and once more for
// a second material's cube. Through the render loops' drawing the three are one batched draw;
// without it (the slot empty) each draws on its own. A node's LOD fade reaches "vexel_LODFade".
TEST_F(LitCubeGLESTest, TheDepthPassAppliesTheCasterPassOncePerMaterialRun)
{
    if (!Ready())
        return;
    ASSERT_NE(GetEngineServices().depthPassDraw, nullptr) << "the render loops fill the slot";
    std::vector<GameObject*> cubes;
    Material* other = Material::CreateMaterial(m_Shader.get(), 0);
    ASSERT_NE(other, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        GameObject* cube = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        cube->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
        MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(i == 2 ? other : m_Scene.material), 0);
        SetLocalPosition(*cube->GetTransform(), Vector3f(-1.2f + 1.2f * float(i), 0.0f, 0.5f));
        cubes.push_back(cube);
    }
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    for (bool batched : {true, false})
    {
        std::unique_ptr<ScopedEngineService<decltype(EngineServices::depthPassDraw)>> empty;
        if (!batched)
            empty = std::make_unique<ScopedEngineService<decltype(EngineServices::depthPassDraw)>>(
                &EngineServices::depthPassDraw, nullptr);
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        ASSERT_NE(scene, nullptr);
        dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
        BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                               int32_t(scene->renderNodes.GetNodeCount()), opaque, transparent);
        ASSERT_EQ(opaque.size(), 4u) << "the scene's cube and three more";
        m_Device->ResetFrameStats();
        const int32_t drawn =
            RenderDepthPassForList(camera, *scene, opaque, nullptr, -1, false, GetGlobalShaderState());
        EXPECT_EQ(drawn, 4) << batched;
        EXPECT_EQ(DrawCalls(*m_Device), batched ? 2 : 4) << batched;
        EXPECT_EQ(m_Device->GetFrameStats().counters[GfxDeviceStats::kSetPassCalls], 2)
            << batched << ": one application per material";
        m_Device->EndFrame();
    }
    // Nodes fading at 0.99 leave their fade in "vexel_LODFade" with the fade in sixteenths.
    m_Device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    ASSERT_NE(scene, nullptr);
    dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
    BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                           int32_t(scene->renderNodes.GetNodeCount()), opaque, transparent);
    for (RenderNode& node : scene->renderNodes.GetNodes())
        node.lodFade = 0.99f;
    EXPECT_EQ(RenderDepthPassForList(camera, *scene, opaque, nullptr, -1, false, GetGlobalShaderState()), 4);
    const Vector4f fade = GetBuiltinVectorByName(*m_Device, "vexel_LODFade");
    EXPECT_FLOAT_EQ(fade.x, 0.99f);
    EXPECT_FLOAT_EQ(fade.y, 0.9375f);
    EXPECT_FALSE(GetGlobalShaderState().keywords.IsEnabled(kKeywordLODFadeCrossfade))
        << "the keyword is off after the pass";
    m_Device->EndFrame();
    for (GameObject* cube : cubes)
        DestroyObjectImmediate(cube, true);
    DestroyObjectImmediate(other);
}

// The replacement pass draws each node with its LOD fade: a cube fading at 0.5 drawn with a
// replacement shader that shows "vexel_LODFade" gives (0.5, 0.5) in red and green; "vexel_LODFade"
// is zero again after the pass.
TEST_F(LitCubeGLESTest, TheReplacementPassDrawsEachNodeWithItsLODFade)
{
    if (!Ready())
        return;
    std::unique_ptr<Shader, ShaderDeleter> fadeShader(
        BuildShader(DataPath("LODFadeReplacement.json"), nullptr));
    ASSERT_NE(fadeShader, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*fadeShader, 9));
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    m_Device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    ASSERT_NE(scene, nullptr);
    dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
    BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                           int32_t(scene->renderNodes.GetNodeCount()), opaque, transparent);
    ASSERT_EQ(opaque.size(), 1u);
    for (RenderNode& node : scene->renderNodes.GetNodes())
        node.lodFade = 0.5f;
    RenderTexture::SetActive(m_Target);
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    camera.SetupRender(GetGlobalShaderState(), camera.GetRenderingParams(), 0);
    EXPECT_EQ(RenderReplacementPassForList(camera, *scene, opaque, *fadeShader, "RenderType",
                                           GetGlobalShaderState()),
              1);
    const Vector4f after = GetBuiltinVectorByName(*m_Device, "vexel_LODFade");
    EXPECT_EQ(after.x, 0.0f);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderTexture::SetActive(m_Target);
    ASSERT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0));
    const uint8_t* centre = frame.GetRowPtr(kSize / 2) + (kSize / 2) * 4;
    EXPECT_NEAR(centre[0], 128, 1) << "the fade";
    EXPECT_NEAR(centre[1], 128, 1) << "the fade in sixteenths";
    m_Device->EndFrame();
}

// The depth pass over a render list draws the opaque entry and never a transparent one (queue
// 3000), whichever list hands it over.
TEST_F(LitCubeGLESTest, TheDepthPassOverAListLeavesTransparentEntriesOut)
{
    if (!Ready())
        return;
    std::unique_ptr<Shader, ShaderDeleter> caster(BuildShader(DataPath("DepthCaster.json"), nullptr));
    ASSERT_NE(caster, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*caster, 9));
    m_Scene.material->SetShader(caster.get());
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    for (int32_t queue : {-1, 3000})
    {
        m_Scene.material->SetCustomRenderQueue(queue);
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        ASSERT_NE(scene, nullptr);
        dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
        BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                               int32_t(scene->renderNodes.GetNodeCount()), opaque, transparent);
        dynamic_array<RenderObjectData> all(kMemTempAlloc);
        all.insert(all.end(), opaque.begin(), opaque.end());
        all.insert(all.end(), transparent.begin(), transparent.end());
        ASSERT_EQ(all.size(), 1u) << "one entry for the cube's one slot";
        const int32_t drawn =
            RenderDepthPassForList(camera, *scene, all, nullptr, -1, false, GetGlobalShaderState());
        EXPECT_EQ(drawn, queue == 3000 ? 0 : 1) << "queue " << queue;
        m_Device->EndFrame();
    }
    m_Scene.material->SetShader(m_Shader.get());
    m_Scene.material->SetCustomRenderQueue(-1);
}

// One item per list entry: the depth pass over a list holding one entry of a cube with three
// material slots draws that entry alone, the camera form every slot. A replacement tag named ""
// is tag id -1, which draws every object with the replacement shader's sub-shader 0; a tag no
// shader carries draws nothing.
TEST_F(LitCubeGLESTest, ListPassesDrawOneItemPerEntryAndAnEmptyTagPicksTheFirstSubShader)
{
    if (!Ready())
        return;
    MeshRenderer* renderer = m_Scene.cube->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(3);
    for (int32_t slot = 0; slot < 3; ++slot)
        renderer->SetMaterial(PPtr<Material>(m_Scene.material), slot);
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    std::vector<int32_t> subShaders;
    DepthPassTestHooks hooks;
    hooks.userData = &subShaders;
    hooks.chunk = [](void* user, const DepthPassItem* items, int32_t, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            static_cast<std::vector<int32_t>*>(user)->push_back(items[i].subShader);
    };
    std::unique_ptr<Shader, ShaderDeleter> fadeShader(
        BuildShader(DataPath("LODFadeReplacement.json"), nullptr));
    ASSERT_NE(fadeShader, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*fadeShader, 9));
    m_Device->BeginFrame();
    {
        CullResults results;
        camera.Cull(results);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        ASSERT_NE(scene, nullptr);
        dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
        BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                               int32_t(scene->renderNodes.GetNodeCount()), opaque, transparent);
        ASSERT_FALSE(opaque.empty());
        dynamic_array<RenderObjectData> one(kMemTempAlloc);
        one.push_back(opaque[0]);
        EXPECT_EQ(RenderDepthPassForList(camera, *scene, one, nullptr, -1, false, GetGlobalShaderState()), 1);
        EXPECT_EQ(RenderDepthPassForCamera(camera, results, GetGlobalShaderState()), 3) << "every slot";
        SetDepthPassHooksForTests(&hooks);
        EXPECT_EQ(RenderReplacementPassForList(camera, *scene, one, *fadeShader, "", GetGlobalShaderState()),
                  1);
        EXPECT_EQ(subShaders, std::vector<int32_t>{0});
        subShaders.clear();
        EXPECT_EQ(RenderReplacementPassForList(camera, *scene, one, *fadeShader, "NoShaderCarriesThisTag",
                                               GetGlobalShaderState()),
                  0);
        EXPECT_TRUE(subShaders.empty());
        SetDepthPassHooksForTests(nullptr);
    }
    m_Device->EndFrame();
    renderer->SetMaterialCount(1);
}

// A deferred loop's depth of its forward leftovers: three cubes of one material draw one by one
// (no dynamic batching, where the camera's depth pass batches them); without the depth texture
// wanted only receivers with a shadow-caster pass draw; the global depth bias is (0, 0) after it,
// whether it was raised or not.
TEST_F(LitCubeGLESTest, TheForwardLeftoversDepthDrawsUnbatchedAndPutsTheDepthBiasBack)
{
    if (!Ready())
        return;
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 2; ++i)
    {
        GameObject* cube = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        cube->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
        MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(m_Scene.material), 0);
        SetLocalPosition(*cube->GetTransform(), Vector3f(-1.2f + 2.4f * float(i), 0.0f, 0.5f));
        cubes.push_back(cube);
    }
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    struct Case
    {
        bool wanted;
        bool receive;
        bool raise;
        int32_t drawn;
    };
    const Case cases[] = {{true, false, true, 3}, {false, true, false, 3}, {false, false, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wanted);
        SCOPED_TRACE(c.receive);
        for (GameObject* cube : cubes)
            cube->QueryComponent<MeshRenderer>()->SetReceiveShadows(c.receive);
        m_Scene.cube->QueryComponent<MeshRenderer>()->SetReceiveShadows(c.receive);
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        ASSERT_NE(scene, nullptr);
        auto* context = SK_NEW(RenderLoopContext, kMemTempJobAlloc)();
        context->camera = &camera;
        context->scene = scene;
        scene->AddRef();
        dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
        BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                               int32_t(scene->renderNodes.GetNodeCount()), opaque, transparent);
        ASSERT_EQ(opaque.size(), 3u);
        m_Device->ResetFrameStats();
        const int32_t batchedDrawn =
            RenderDepthPassForList(camera, *scene, opaque, nullptr, -1, false, GetGlobalShaderState());
        const int32_t batchedCalls = DrawCalls(*m_Device);
        m_Device->ResetFrameStats();
        m_Device->SetGlobalDepthBias(0.25f, 0.5f);
        const int32_t drawn =
            RenderForwardObjectsDepth(*context, opaque, m_Target->GetColorSurface(),
                                      m_Target->GetDepthSurface(), c.wanted, c.raise, GetGlobalShaderState());
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(DrawCalls(*m_Device), c.drawn) << "one draw per cube";
        EXPECT_EQ(batchedDrawn, 3);
        EXPECT_LT(batchedCalls, 3) << "the camera's depth pass batches them";
        if (c.drawn != 0)
        {
            EXPECT_EQ(m_Device->GetGlobalDepthBias(), 0.0f);
            EXPECT_EQ(m_Device->GetGlobalSlopeDepthBias(), 0.0f);
        }
        ThreadSharedObject::Release(context, kMemTempJobAlloc);
        m_Device->EndFrame();
    }
    for (GameObject* cube : cubes)
        DestroyObjectImmediate(cube, true);
    m_Scene.cube->QueryComponent<MeshRenderer>()->SetReceiveShadows(true);
}

// The replacement pass draws in its own order, whatever the list's: the node of sort key
// 0x80008000 - 5 (sorting order -5) listed after the scene's cube draws first.
TEST_F(LitCubeGLESTest, TheReplacementPassDrawsLowerSortingOrdersFirst)
{
    if (!Ready())
        return;
    GameObject* cube = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    cube->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
    MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(m_Scene.material), 0);
    SetLocalPosition(*cube->GetTransform(), Vector3f(1.2f, 0.0f, 0.5f));
    std::unique_ptr<Shader, ShaderDeleter> fadeShader(
        BuildShader(DataPath("LODFadeReplacement.json"), nullptr));
    ASSERT_NE(fadeShader, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*fadeShader, 9));
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    std::vector<uint32_t> sortKeys;
    DepthPassTestHooks hooks;
    hooks.userData = &sortKeys;
    hooks.chunk = [](void* user, const DepthPassItem* items, int32_t, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            static_cast<std::vector<uint32_t>*>(user)->push_back(items[i].nodeSortKey);
    };
    m_Device->BeginFrame();
    {
        CullResults results;
        camera.Cull(results);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        ASSERT_NE(scene, nullptr);
        dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
        BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                               int32_t(scene->renderNodes.GetNodeCount()), opaque, transparent);
        ASSERT_EQ(opaque.size(), 2u);
        scene->renderNodes.GetNodes()[size_t(opaque[1].nodeIndex)].sortKey = 0x80008000u - 5u;
        SetDepthPassHooksForTests(&hooks);
        EXPECT_EQ(
            RenderReplacementPassForList(camera, *scene, opaque, *fadeShader, "", GetGlobalShaderState()), 2);
        SetDepthPassHooksForTests(nullptr);
    }
    m_Device->EndFrame();
    EXPECT_EQ(sortKeys, (std::vector<uint32_t>{0x80008000u - 5u, 0x80008000u}));
    DestroyObjectImmediate(cube, true);
}

// The depth pass sorts its items on a job and draws them in chunks: with jobified rendering and two
// workers, 601 casters give chunks of 300 and 301 items in key order (the scheduled hook holds the
// main thread until a worker has sorted them); without it one chunk of all.
namespace
{
struct DepthPassChunkLog
{
    std::atomic<bool> sorted{false};
    std::atomic<bool> sortedOnMain{false};
    std::atomic<int> sorts{0};
    bool sortedBeforeChunk = true;
    bool waitedTooLong = false;
    std::vector<std::pair<int32_t, int32_t>> chunks;
    std::vector<uint64_t> keys;
};
} // namespace

TEST_F(LitCubeGLESTest, TheDepthPassSortsOnAJobAndDrawsItsChunksInKeyOrder)
{
    if (!Ready())
        return;
    const bool ownQueue = !JobSystemExists();
    if (ownQueue)
        CreateJobQueue("Test Job System", "Test Worker", 2);
    ASSERT_GE(GetJobWorkerCount(), 1);
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 600; ++i)
    {
        GameObject* cube = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        cube->QueryComponent<MeshFilter>()->SetSharedMesh(m_Scene.mesh);
        MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(m_Scene.material), 0);
        SetLocalPosition(
            *cube->GetTransform(),
            Vector3f(-1.0f + 0.07f * float(i % 30), -0.2f + 0.02f * float(i / 30), 0.5f + 0.001f * float(i)));
        SetLocalScale(*cube->GetTransform(), Vector3f(0.03f, 0.03f, 0.03f));
        cubes.push_back(cube);
    }
    DepthPassChunkLog log;
    DepthPassTestHooks hooks;
    hooks.userData = &log;
    hooks.sorted = [](void* user)
    {
        auto* l = static_cast<DepthPassChunkLog*>(user);
        l->sortedOnMain.store(CurrentThread::IsMainThread());
        l->sorts.fetch_add(1);
        l->sorted.store(true);
    };
    hooks.scheduled = [](void* user)
    {
        auto* l = static_cast<DepthPassChunkLog*>(user);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!l->sorted.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        l->waitedTooLong = !l->sorted.load();
    };
    hooks.chunk = [](void* user, const DepthPassItem* items, int32_t first, int32_t count)
    {
        auto* l = static_cast<DepthPassChunkLog*>(user);
        l->sortedBeforeChunk = l->sortedBeforeChunk && l->sorted.load();
        l->chunks.emplace_back(first, count);
        for (int32_t i = 0; i < count; ++i)
            l->keys.push_back(items[i].key);
    };
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    GlobalShaderState& context = GetGlobalShaderState();
    const bool jobified = context.jobifiedRendering;
    for (bool jobs : {true, false})
    {
        SCOPED_TRACE(jobs);
        log.sorted.store(false);
        log.sorts.store(0);
        log.chunks.clear();
        log.keys.clear();
        log.sortedBeforeChunk = true;
        context.jobifiedRendering = jobs;
        SetDepthPassHooksForTests(&hooks);
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        ASSERT_NE(scene, nullptr);
        dynamic_array<RenderObjectData> opaque(kMemTempAlloc), transparent(kMemTempAlloc);
        BuildRenderObjectLists(camera, scene->renderNodes.GetNodes().data(),
                               int32_t(scene->renderNodes.GetNodeCount()), opaque, transparent);
        ASSERT_EQ(opaque.size(), 601u) << "the scene's cube and 600 more";
        const int32_t drawn = RenderDepthPassForList(camera, *scene, opaque, nullptr, -1, false, context);
        SetDepthPassHooksForTests(nullptr);
        m_Device->EndFrame();
        context.jobifiedRendering = jobified;
        EXPECT_EQ(drawn, 601);
        EXPECT_EQ(log.sorts.load(), 1);
        EXPECT_FALSE(log.waitedTooLong) << "no worker sorted the items";
        EXPECT_FALSE(log.sortedOnMain.load()) << "the sort runs on a worker";
        EXPECT_TRUE(log.sortedBeforeChunk) << "the chunks draw after the sort";
        using Chunks = std::vector<std::pair<int32_t, int32_t>>;
        const int32_t chunkCount = jobs ? std::min(GetJobWorkerCount(), 3) : 1;
        Chunks expected;
        for (int32_t c = 0; c < chunkCount; ++c)
            expected.emplace_back(c * (601 / chunkCount),
                                  c + 1 == chunkCount ? 601 - c * (601 / chunkCount) : 601 / chunkCount);
        EXPECT_EQ(log.chunks, expected);
        EXPECT_TRUE(std::is_sorted(log.keys.begin(), log.keys.end())) << "chunks in order, each in key order";
        EXPECT_EQ(log.keys.size(), 601u);
    }
    for (GameObject* cube : cubes)
        DestroyObjectImmediate(cube, true);
    if (ownQueue)
        DestroyJobQueue();
}

// A command buffer at the camera's last event takes a temporary target, clears it, draws the cube
// into it with the lit material and blits it over the camera's target.
TEST_F(LitCubeGLESTest, ACommandBufferDrawsIntoATemporaryAndBlitsItToTheCamerasTarget)
{
    if (!Ready())
        return;
    const bool ownPool = GetTempBufferManager() == nullptr;
    if (ownPool)
        CreateTempBufferManager();
    std::unique_ptr<Shader, ShaderDeleter> shader(BuildCopyShader());
    ASSERT_NE(shader, nullptr);
    Material* copy = Material::CreateMaterial(shader.get(), 0);
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    RenderingCommandBuffer* buffer = SK_NEW(RenderingCommandBuffer, kMemRenderer)("Overlay");
    const int32_t temporary = FastPropertyName("_Overlay").index;
    buffer->GetTemporaryRT(temporary, kSize, kSize, 24);
    buffer->SetRenderTarget({0, kRenderTargetTexture, temporary});
    const float blue[4] = {0.1f, 0.2f, 0.6f, 1.0f};
    buffer->ClearRenderTarget(kGfxClearAll, blue, 1.0f, 0);
    buffer->DrawMesh(m_Scene.cube->QueryComponent<Transform>()->GetLocalToWorldMatrix(),
                     m_Scene.mesh->GetInstanceID(), m_Scene.material->GetInstanceID(), 0, 0, nullptr);
    buffer->Blit(0, {0, kRenderTargetTexture, temporary}, {0, kRenderTargetCameraTarget, -1},
                 copy->GetInstanceID());
    camera.AddCommandBuffer(kCameraEventAfterEverything, buffer);

    LogCapture log;
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(log.Messages().size(), 0u);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("CommandBufferGLES.png")), 0);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << "the temporary went back after the render";

    camera.RemoveAllCommandBuffers();
    ThreadSharedObject::Release(buffer, kMemRenderer);
    DestroyObjectImmediate(copy);
    GetTempBufferManager()->ReleaseAll();
    if (ownPool)
        DestroyTempBufferManager();
}

// A projector above the cube looking straight down (orthographic, 0.7 units wide) casts its
// material's blue stripes onto the cube's top through the camera's forward loop: one more draw of
// the cube, added over the lit face.
TEST_F(LitCubeGLESTest, AProjectorCastsItsStripesOntoTheCube)
{
    if (!Ready())
        return;
    std::unique_ptr<Shader, ShaderDeleter> shader(BuildShader(DataPath("Projected.json"), nullptr));
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(PrepareBuiltShaderForPlatform(*shader, 9));
    Material* material = Material::CreateMaterial(shader.get(), 0);
    GameObject* holder = CreateGameObject("Projector", "Transform", nullptr);
    SetPosition(*holder->GetTransform(), Vector3f(0.0f, 3.0f, 0.0f));
    SetRotation(*holder->GetTransform(), AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707963f));
    Projector projector;
    projector.gameObject = holder;
    projector.material = material;
    projector.orthographic = true;
    projector.orthographicSize = 0.35f;
    projector.nearClipPlane = 0.5f;
    projector.farClipPlane = 6.0f;
    GetRenderManager().AddProjector(1, projector);

    Image frame(kSize, kSize, kTexFormatRGBA32);
    int32_t drawCalls = 0;
    RenderFrame(frame, &drawCalls);
    EXPECT_EQ(drawCalls, 2);
    GetRenderManager().RemoveProjector(1);

    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("ProjectorCubeGLES.png")), 0);
    // Only blue is added, and only to some of the cube's pixels.
    Image plain;
    ASSERT_TRUE(LoadImageFile(DataPath("LitCubeGLES.png"), plain));
    int brighter = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* a = frame.GetRowPtr(y) + x * 4;
            const uint8_t* b = plain.GetRowPtr(y) + x * 4;
            EXPECT_NEAR(a[0], b[0], 1) << x << ", " << y;
            if (a[2] > b[2] + 8)
                ++brighter;
        }
    EXPECT_GT(brighter, 20);
    EXPECT_LT(brighter, kSize * kSize / 4);
    DestroyObjectImmediate(holder);
    DestroyObjectImmediate(material);
}

namespace
{
// The variants of the shader's passes whose device programs exist.
int CountDevicePrograms(const Shader& shader)
{
    int count = 0;
    const Shadrix::RuntimeShader* runtime = shader.GetRuntimeShader();
    for (int32_t i = 0; runtime != nullptr && i < runtime->GetSubShaderCount(); ++i)
        for (const Shadrix::Pass* pass : runtime->GetSubShader(i).passes)
            for (int32_t slot = 0; slot < kProgramSlotCount; ++slot)
                if (const Shadrix::Program* program = pass->state.GetProgram(slot))
                    for (size_t v = 0; v < program->GetVariantCount(); ++v)
                        count += program->GetVariant(v)->GetGpuProgram() != nullptr ? 1 : 0;
    return count;
}

Matrix4x4f MarkedMatrix(float value)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[5] = value;
    matrix[13] = -value;
    return matrix;
}

// The lit cube's frame with linear fog asked for through the global keywords, and without again.
struct ScopedLinearFog
{
    ScopedLinearFog() { GetGlobalShaderState().keywords.Enable(kKeywordFogLinear); }
    ~ScopedLinearFog() { GetGlobalShaderState().keywords.Disable(kKeywordFogLinear); }
};
} // namespace

// Without a warm-up the first frame with linear fog makes the fog variant's program while it draws.
TEST_F(LitCubeGLESTest, TheFirstFogFrameMakesAProgramWithoutAWarmUp)
{
    if (!Ready())
        return;
    const int before = CountDevicePrograms(*m_Shader);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    {
        ScopedLinearFog fog;
        RenderFrame(frame);
    }
    EXPECT_GT(CountDevicePrograms(*m_Shader), before);
}

// The forward-lit shader's variants warmed up as the player does before its first scene: the first
// frames that draw them, plain and with linear fog, make no device program, the plain one still
// matches its golden image, and the device's matrices are those from before the warm-up.
TEST_F(LitCubeGLESTest, AfterAWarmUpTheFirstFramesMakeNoDeviceProgram)
{
    if (!Ready())
        return;
    std::unique_ptr<Shader, ShaderDeleter> parsed(
        BuildShader(std::string(GetEngineShaderFolder()) + "/" + kLitCubeShaderFile, nullptr));
    ASSERT_NE(parsed, nullptr);
    auto* collection = static_cast<ShaderVariantCollection*>(
        Object::Produce(ShaderVariantCollection::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(collection, nullptr);
    AddShaderVariants(*collection, *m_Shader, parsed->GetParsedForm());
    ASSERT_EQ(collection->GetShaders().size(), 1u);
    EXPECT_EQ(collection->GetShaders()[0].m_Variants.size(), 24u)
        << "twelve of the base pass (directional, fog, shadows, real-time lightmap), ten of the "
           "additive pass (five light types, with and without fog), two of the shadow-caster pass";

    m_Device->SetProjectionMatrix(MarkedMatrix(2.0f));
    m_Device->SetViewMatrix(MarkedMatrix(3.0f));
    m_Device->SetWorldMatrix(MarkedMatrix(4.0f));
    const int before = CountDevicePrograms(*m_Shader);
    WarmUp(*collection);
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_FALSE(m_Device->IsInsideFrame());
    EXPECT_TRUE(CompareApproximately(m_Device->GetProjectionMatrix(), MarkedMatrix(2.0f)));
    EXPECT_TRUE(CompareApproximately(m_Device->GetViewMatrix(), MarkedMatrix(3.0f)));
    EXPECT_TRUE(CompareApproximately(m_Device->GetWorldMatrix(), MarkedMatrix(4.0f)));
    const int warmed = CountDevicePrograms(*m_Shader);
    EXPECT_GT(warmed, before) << "the fog variant's program is made by the warm-up";

    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(frame);
    EXPECT_EQ(CountDevicePrograms(*m_Shader), warmed);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("LitCubeGLES.png")), 0);
    {
        ScopedLinearFog fog;
        RenderFrame(frame);
    }
    EXPECT_EQ(CountDevicePrograms(*m_Shader), warmed);
    Object::DeleteObjectInternal(collection);
}

namespace
{
GameObject* FindGameObjectNamed(const char* name)
{
    dynamic_array<Object*> all(kMemTempAlloc);
    Object::FindObjectsOfType(*GameObject::GetTypeStatic(), all);
    for (Object* object : all)
        if (std::strcmp(object->GetName(), name) == 0)
            return static_cast<GameObject*>(object);
    return nullptr;
}

// The player's start on Mesa: the data builder's folder as the data folder and an OpenGL ES 3
// device, then the scene level (the global managers, the warm-up of the preloaded collections
// before the first scene, level0). The scene level's graphics stage deletes the device it finds.
class FirstSceneGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        ASSERT_TRUE(BuildPlayerDataFolder(m_Data.Path().c_str()));
        InitBuiltinShaderParams();
        GfxDevice* device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
        ASSERT_NE(device, nullptr);
        m_Device = static_cast<GfxDeviceGLES*>(device);
        GetEngineServices().gfxDevice = device;
        m_PreviousFolder = GetFileSystem()->SetCurrentDirectory(EngineString(m_Data.Path().c_str()));
        m_FolderSet = true;
        EngineStartOptions options;
        options.level = kEngineLevelScene;
        ASSERT_TRUE(StartEngine(options));
    }
    void TearDown() override
    {
        if (m_Target != nullptr)
        {
            RenderTexture::SetActive(nullptr);
            DestroyObjectImmediate(m_Target);
        }
        StopEngine(kEngineLevelGraphics);
        Shader::DestroyDefaultRuntimeShader();
        RenderTexture::ReleaseAll();
        StopEngine(kEngineLevelServices);
        if (GetEngineServices().gfxDevice == m_Device && m_Device != nullptr)
        {
            GetEngineServices().gfxDevice = nullptr;
            SK_DELETE(m_Device, kMemGfxDevice);
        }
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        if (m_FolderSet)
            GetFileSystem()->SetCurrentDirectory(m_PreviousFolder);
        StopTestEngine();
    }
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    // The first scene's camera rendered into a target of the golden image's size, read back.
    void RenderFirstFrame(Camera& camera, Image& frame)
    {
        m_Target = NewFrameTarget();
        ASSERT_TRUE(m_Target->Create());
        camera.SetTargetTexture(m_Target);
        RenderCameraFrame(*m_Device, camera, m_Target, frame);
    }

    TempFolder m_Data;
    EngineString m_PreviousFolder;
    bool m_FolderSet = false;
    GfxDeviceGLES* m_Device = nullptr;
    RenderTexture* m_Target = nullptr;
};
} // namespace

// The collection the player warms up names the shader of "globalgamemanagers" that level0's cube
// draws with: its first frame makes no device program and still matches the lit cube's golden image.
TEST_F(FirstSceneGLESTest, TheFirstFrameAfterTheStartUpWarmUpMakesNoDeviceProgram)
{
    if (!Ready())
        return;
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->GetPreloadedShaders().size(), 1u);
    const ShaderVariantCollection* collection = settings->GetPreloadedShaders()[0].Dereference();
    ASSERT_NE(collection, nullptr);
    EXPECT_TRUE(collection->IsWarmedUp());
    ASSERT_EQ(collection->GetShaders().size(), 1u);
    const Shader* warmed = collection->GetShaders()[0].m_Shader.Dereference();
    ASSERT_NE(warmed, nullptr);

    GameObject* cube = FindGameObjectNamed("Cube");
    GameObject* camera = FindGameObjectNamed("Main Camera");
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(camera, nullptr);
    const MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const Material* material = renderer->GetMaterial(0).Dereference();
    ASSERT_NE(material, nullptr);
    const Shader* drawn = material->GetShader();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn, warmed) << "the cube draws with the warmed-up shader";

    const int programs = CountDevicePrograms(*drawn);
    EXPECT_GT(programs, 0) << "the warm-up made the variants' programs";
    Image frame(kSize, kSize, kTexFormatRGBA32);
    RenderFirstFrame(*camera->QueryComponent<Camera>(), frame);
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1);
    EXPECT_EQ(CountDevicePrograms(*drawn), programs);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("LitCubeGLES.png")), 0);
}

// The lit shader's additive pass with the sun dimmed to 0: a point light over the cube's top face
// lights part of it; a spot light above it pointing down lights a patch that grows with its angle
// (its default cookie, the white texture, leaves the cone's disc); the same spot pointing up lights
// nothing, since the cone lies behind it; and pointing down again through the render settings'
// transparent spot cookie, its default, it lights nothing either.
TEST_F(LitCubeGLESTest, TheAdditivePassLightsWithinAPointLightsRangeAndASpotLightsCone)
{
    if (!Ready())
        return;
    const bool ownTextures = !AreBuiltinTexturesInitialized();
    if (ownTextures)
        InitializeBuiltinTextures();
    m_Scene.light->QueryComponent<Light>()->SetIntensity(0.0f);
    Image dark(kSize, kSize, kTexFormatRGBA32);
    RenderFrame(dark);
    GameObject* lamp = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    Light& light = *lamp->QueryComponent<Light>();
    light.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    light.SetIntensity(2.0f);
    SetPosition(*lamp->GetTransform(), Vector3f(0.0f, 0.9f, 0.0f));
    // Pixels at least 24 brighter in red than in the frame without the lamp.
    const auto litPixels = [&]()
    {
        Image frame(kSize, kSize, kTexFormatRGBA32);
        ForwardRenderLoop::ResetStats();
        RenderFrame(frame);
        int lit = 0;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                lit += int(frame.GetRowPtr(y)[4 * x]) - int(dark.GetRowPtr(y)[4 * x]) >= 24 ? 1 : 0;
        return lit;
    };
    light.SetLightType(kLightPoint);
    light.SetRange(0.9f);
    const int point = litPixels();
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().additionalLightDraws, 1);
    EXPECT_GT(point, 20) << "the top face under the point light";
    light.SetLightType(kLightSpot);
    light.SetRange(2.0f);
    SetLocalRotation(*lamp->GetTransform(), EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.0f)));
    light.SetSpotAngle(70.0f);
    const int wide = litPixels();
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().additionalLightDraws, 1);
    light.SetSpotAngle(25.0f);
    const int narrow = litPixels();
    EXPECT_GT(narrow, 5) << "the narrow cone's patch";
    EXPECT_GT(wide, narrow + 20) << "a wider cone lights more of the face";
    SetLocalRotation(*lamp->GetTransform(), EulerToQuaternion(Vector3f(-1.5707964f, 0.0f, 0.0f)));
    light.SetSpotAngle(70.0f);
    EXPECT_EQ(litPixels(), 0) << "the spot pointing up";

    // The render settings' spot cookie is the default of spot lights without one: a transparent
    // cookie leaves the downward cone dark.
    auto* cookie = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    cookie->Reset();
    cookie->InitTexture(4, 4, kTexFormatRGBA32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            cookie->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 0));
    cookie->Apply(true, false);
    auto* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    settings->m_AmbientMode = kLitCubeAmbientMode;
    settings->m_AmbientSkyColor = settings->m_AmbientEquatorColor = settings->m_AmbientGroundColor =
        ColorRGBAf(0, 0, 0, 1);
    settings->m_SpotCookie = PPtr<Texture2D>(cookie);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    settings->UpdateAmbientProbe();
    SetLocalRotation(*lamp->GetTransform(), EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.0f)));
    EXPECT_EQ(litPixels(), 0) << "the wide spot through a transparent default cookie";
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroyObjectImmediate(settings);
    DestroyObjectImmediate(cookie);
    DestroyObjectImmediate(lamp, true);
    if (ownTextures)
        CleanupBuiltinTextures();
}
