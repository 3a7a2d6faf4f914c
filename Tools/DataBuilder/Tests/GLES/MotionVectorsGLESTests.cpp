// The motion-vector pass on Mesa with the data builder's motion-vector shader: a cube seen by an
// orthographic forward camera into a 64 x 64 target, the motion texture read back as floats. A
// moved cube writes its motion where it is drawn, the camera's own motion covers every pixel, and
// the renderer's motion-vector mode decides whether the cube draws its own motion.
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/RenderLoops/MotionVectorItems.h"
#include "Runtime/RenderLoops/MotionVectorPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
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

// The centre pixel is 32 and the far corner sample 61. The view is 2 units wide and high, so one
// world unit spans 32 pixels and the 0.25 step of the cube moves it 8 pixels.
constexpr int32_t kMotionSize = 64;
// The motion of a vector that went through two half floats and the pass's arithmetic.
constexpr float kMotionTolerance = 1.0f / 255.0f;

// Each test runs the same cycle: UseTarget gives the camera a target, Render draws a frame,
// StorePreviousFrame keeps its positions, something moves, and a second Render produces the
// vectors. GetLastMotionVectorPassStats and ReadMotion then describe that last render only, so
// they are called before another one.
class MotionVectorsGLESTest : public testing::Test
{
protected:
    // The order matters: the device needs the engine, the shaders need the registered device and
    // its capabilities, and the scene needs the lit shader. A failed ASSERT leaves SetUp at once,
    // so the later members keep their null defaults, which TearDown tests for.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        // A pool that already exists is used as it is; m_OwnPool records that this fixture made
        // one, so that TearDown destroys only its own.
        if (GetTempBufferManager() == nullptr)
        {
            CreateTempBufferManager();
            m_OwnPool = true;
        }
        FinishGraphicsCaps(GetGraphicsCaps());
        ASSERT_TRUE(GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatRGHalf]);

        m_Motion = Build(std::string(GetEngineShaderFolder()) + "/Internal-MotionVectors.json");
        m_Lit = Build(DataPath("DeferredLit.json"));
        ASSERT_NE(m_Motion, nullptr);
        ASSERT_NE(m_Lit, nullptr);
        m_Quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Reset();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        m_Graphics = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Graphics->Reset();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Graphics);
        // The pass needs both the mode and the shader: the last test sets only m_Mode back to 0
        // and the pass no longer runs.
        BuiltinShaderSettings& builtin = m_Graphics->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors);
        builtin.m_Mode = 1;
        builtin.m_Shader = PPtr<Shader>(m_Motion);
        ASSERT_TRUE(MotionVectorsSupported());

        ASSERT_TRUE(MakeLitCubeScene(m_Lit, m_Scene));
        SetLocalRotation(*m_Scene.cube->GetTransform(), Quaternionf::identity);
        SetPosition(*m_Scene.cube->GetTransform(), Vector3f(0, 0, 0));
        Camera& camera = SceneCamera();
        // An orthographic view makes the motion independent of depth, so one expected value holds
        // for the cube's near face and for the background. In a perspective view the same step
        // would give a different vector at each distance.
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1.0f);
        camera.SetNear(0.5f);
        camera.SetFar(20.0f);
        camera.SetRenderingPath(Camera::kRenderPathForward);
        // Both bits are set because the motion-vector bit alone does not start the pass, as the
        // last test checks.
        camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
        SetPosition(*m_Scene.camera->GetTransform(), Vector3f(0, 0, -5));
        SetLocalRotation(*m_Scene.camera->GetTransform(), Quaternionf::identity);
    }
    // GoogleTest calls this after a failed or skipped SetUp too, hence the null tests. What lives
    // on the device is released first, then its registration ends, then the device is deleted, and
    // the engine stops last.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        ReleaseMotionVectorResources();
        // The pool is emptied even when it is not this fixture's own, since its textures belong to
        // the device deleted below.
        if (GetTempBufferManager() != nullptr)
            GetTempBufferManager()->ReleaseAll();
        if (m_OwnPool)
            DestroyTempBufferManager();
        // The scene goes before the target, because its camera still refers to m_Target.
        DestroyLitCubeScene(m_Scene);
        if (m_Target != nullptr)
            DestroyObjectImmediate(m_Target);
        // SetUp creates both managers with no ASSERT between them, so a non-null m_Quality means
        // that m_Graphics exists as well. The context pointers are cleared first so that nothing
        // finds a destroyed manager through them.
        if (m_Quality != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
            DestroyObjectImmediate(m_Graphics);
            DestroyObjectImmediate(m_Quality);
        }
        m_Shaders.clear();
        Shader::DestroyDefaultRuntimeShader();
        RenderTexture::ReleaseAll();
        // Ends the registration while the device still exists; the other way round,
        // EngineServices::gfxDevice would point at a deleted device.
        m_Service.reset();
        if (m_Device != nullptr)
            SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        StopTestEngine();
    }
    // The device alone is not enough: an ASSERT after its creation, such as a shader that failed
    // to build, leaves m_Device set, and HasFatalFailure catches that case.
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }
    // m_Shaders keeps the ownership and the caller gets a plain pointer, null if the build failed.
    // The pointer stays valid when the vector grows, since only the owning ShaderPtr moves and not
    // the shader.
    Shader* Build(const std::string& path)
    {
        m_Shaders.push_back(BuildPreparedShader(path));
        return m_Shaders.back().get();
    }
    Camera& SceneCamera() { return *m_Scene.camera->QueryComponent<Camera>(); }
    MeshRenderer& CubeRenderer() { return *m_Scene.cube->QueryComponent<MeshRenderer>(); }
    // An ASSERT here returns from this helper only and not from the test, so callers must check
    // HasFatalFailure afterwards. Size, depth format and sample count are set before Create, which
    // builds the texture from them.
    void UseTarget(int32_t antiAliasing)
    {
        if (m_Target != nullptr)
            DestroyObjectImmediate(m_Target);
        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Target->SetWidth(kMotionSize);
        m_Target->SetHeight(kMotionSize);
        m_Target->SetDepthFormat(kDepthFormat24Stencil);
        m_Target->SetAntiAliasing(antiAliasing);
        ASSERT_TRUE(m_Target->Create());
        SceneCamera().SetTargetTexture(m_Target);
    }
    void Render()
    {
        Camera& camera = SceneCamera();
        m_Device->BeginFrame();
        // Fresh results for each frame, so that culling sees the cube and the camera where they
        // stand now.
        CullResults results;
        camera.Cull(results);
        camera.Render(results, RenderManager::kFrameRenderFlags);
        m_Device->EndFrame();
    }
    // The end of a frame: what was drawn becomes the previous frame's positions.
    void StorePreviousFrame()
    {
        // The objects' half of the history. It has to run after Render and before the next move;
        // run after the move, it would store the new position and the cube would show no motion.
        if (RendererScene* scene = GetRendererScenePtr())
            scene->UpdatePreviousTransforms();
        // The camera's half of the history, on which the test of the camera's own motion rests.
        SceneCamera().UpdatePreviousViewProjection();
    }
    // The motion texture of the last render as floats (its pooled texture keeps its pixels).
    bool ReadMotion(Image& motion)
    {
        const MotionVectorPassStats stats = GetLastMotionVectorPassStats();
        // The pass reports its texture by ID, which is 0 when it did not run. The type is checked
        // before the cast, and a failure is returned for the caller to assert on.
        Object* object = Object::IDToPointer(stats.textureID);
        if (object == nullptr || !object->Is<RenderTexture>())
            return false;
        RenderTexture::SetActive(static_cast<RenderTexture*>(object));
        const bool read = m_Device->ReadbackImage(motion, 0, 0, kMotionSize, kMotionSize, 0, 0);
        // Unbound whether or not the readback succeeded, so that the next render does not start
        // with the motion texture active.
        RenderTexture::SetActive(nullptr);
        return read;
    }
    static Vector2f MotionAt(const Image& motion, int x, int y)
    {
        // The image has four floats per pixel and the motion is in the first two: x = 32 reads
        // floats 128 and 129 of the row. There is no range check, so x and y must lie in 0 to 63.
        const float* row = reinterpret_cast<const float*>(motion.GetRowPtr(y));
        return Vector2f(row[x * 4], row[x * 4 + 1]);
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::vector<ShaderPtr> m_Shaders;
    LitCubeScene m_Scene;
    RenderTexture* m_Target = nullptr;
    QualitySettings* m_Quality = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
    // m_Motion and m_Lit only borrow from m_Shaders and are not destroyed on their own.
    Shader* m_Motion = nullptr;
    Shader* m_Lit = nullptr;
    bool m_OwnPool = false;
};
} // namespace

// The cube moves 0.25 to the right between two frames: with per-object motion its pixels hold
// (0.125, 0) (a quarter of the 2-unit-high view is an eighth of the viewport), the background
// none; with forced no motion and with camera motion only the cube holds none either. A
// multisampled target gives the texture its own depth buffer and camera pass 2, with the same
// vectors.
TEST_F(MotionVectorsGLESTest, AMovedCubeWritesItsMotionAsItsModeSays)
{
    if (!Ready())
        return;
    // The camera stands still, so the last two modes both give a zero vector and only the item
    // count tells them apart: forced no motion still draws the cube as an item, camera only leaves
    // it out.
    const struct
    {
        uint32_t mode;
        float cubeMotion;
        int32_t items;
    } modes[] = {{kMotionVectorModePerObject, 0.125f, 1},
                 {kMotionVectorModeForceNoMotion, 0.0f, 1},
                 {kMotionVectorModeCameraOnly, 0.0f, 0}};
    for (int32_t antiAliasing : {1, 4})
    {
        UseTarget(antiAliasing);
        if (HasFatalFailure())
            return;
        for (const auto& mode : modes)
        {
            SCOPED_TRACE(testing::Message() << "anti-aliasing " << antiAliasing << ", mode " << mode.mode);
            CubeRenderer().SetMotionVectors(mode.mode);
            // Each mode starts with its own first frame at -0.25, so nothing carries over from the
            // mode before. The second frame puts the cube at 0, under the centre pixel: (0 -
            // (-0.25)) / 2 = 0.125.
            SetPosition(*m_Scene.cube->GetTransform(), Vector3f(-0.25f, 0, 0));
            Render();
            StorePreviousFrame();
            SetPosition(*m_Scene.cube->GetTransform(), Vector3f(0, 0, 0));
            Render();
            const MotionVectorPassStats stats = GetLastMotionVectorPassStats();
            EXPECT_TRUE(stats.ran);
            EXPECT_EQ(stats.separateDepth, antiAliasing > 1);
            EXPECT_EQ(stats.cameraPass, antiAliasing > 1 ? 2 : 1);
            EXPECT_EQ(stats.items, mode.items);
            EXPECT_EQ(stats.itemsDrawn, mode.items);
            Image motion(kMotionSize, kMotionSize, kTexFormatRGBAFloat);
            ASSERT_TRUE(ReadMotion(motion));
            const Vector2f centre = MotionAt(motion, kMotionSize / 2, kMotionSize / 2);
            EXPECT_NEAR(centre.x, mode.cubeMotion, kMotionTolerance);
            EXPECT_NEAR(centre.y, 0.0f, kMotionTolerance);
            // Opposite corners, (2, 2) and (61, 61), show that the cube's motion stays on the
            // cube's own pixels.
            for (const auto& corner : {std::pair<int, int>{2, 2}, {kMotionSize - 3, kMotionSize - 3}})
            {
                const Vector2f background = MotionAt(motion, corner.first, corner.second);
                EXPECT_NEAR(background.x, 0.0f, kMotionTolerance);
                EXPECT_NEAR(background.y, 0.0f, kMotionTolerance);
            }
        }
    }
}

// The camera moves 0.2 up and the cube stays: every pixel, the cube's and the background's, holds
// the camera's motion (0, -0.1), and the unmoved cube gets no item.
TEST_F(MotionVectorsGLESTest, TheCamerasOwnMotionCoversEveryPixel)
{
    if (!Ready())
        return;
    UseTarget(1);
    if (HasFatalFailure())
        return;
    // Per-object mode would allow an item, so the count of 0 below comes from the cube not having
    // moved.
    CubeRenderer().SetMotionVectors(kMotionVectorModePerObject);
    Render();
    StorePreviousFrame();
    // The scene moves down in the view as the camera rises: -0.2 of a 2-unit-high view is -0.1.
    SetPosition(*m_Scene.camera->GetTransform(), Vector3f(0, 0.2f, -5));
    Render();
    const MotionVectorPassStats stats = GetLastMotionVectorPassStats();
    EXPECT_EQ(stats.items, 0) << "the cube did not move";
    Image motion(kMotionSize, kMotionSize, kTexFormatRGBAFloat);
    ASSERT_TRUE(ReadMotion(motion));
    for (const auto& at : {std::pair<int, int>{kMotionSize / 2, kMotionSize / 2}, {3, 3}, {60, 10}})
    {
        const Vector2f value = MotionAt(motion, at.first, at.second);
        EXPECT_NEAR(value.x, 0.0f, kMotionTolerance) << at.first << ", " << at.second;
        EXPECT_NEAR(value.y, -0.1f, kMotionTolerance) << at.first << ", " << at.second;
    }
}

// Motion vectors without the depth bit, or without the motion-vector shader, draw nothing and
// leave no texture.
TEST_F(MotionVectorsGLESTest, WithoutTheDepthBitOrTheShaderNothingIsDrawn)
{
    if (!Ready())
        return;
    UseTarget(1);
    if (HasFatalFailure())
        return;
    SceneCamera().SetDepthTextureMode(kDepthTextureModeMotionVectors);
    Render();
    EXPECT_FALSE(GetLastMotionVectorPassStats().ran);
    EXPECT_EQ(GetLastMotionVectorPassStats().textureID, 0);
    // The depth bit is put back so that the next render lacks the shader mode alone.
    SceneCamera().SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    m_Graphics->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Mode = 0;
    Render();
    EXPECT_FALSE(GetLastMotionVectorPassStats().ran);
    // With both conditions restored the same scene runs the pass again, which ties the two results
    // above to what was taken away.
    m_Graphics->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Mode = 1;
    Render();
    EXPECT_TRUE(GetLastMotionVectorPassStats().ran);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << "the texture went back after the render";
}
