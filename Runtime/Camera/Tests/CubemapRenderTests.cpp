// Cubemap camera rendering, the cube blend and convolution, and realtime reflection probe updates
// on the recording device: what each refuses, what it leaves behind, which faces and levels it
// draws, and over how many frames a probe's steps run.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderState.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/ReflectionProbeUpdates.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// What the render step saw of the camera at each render.
struct SeenRender
{
    int32_t storedPath;
    float fieldOfView;
    float aspect;
    // Instance ID of the camera's target texture, or 0 when it had none.
    int32_t target;
    bool automaticWorldToCamera;
    Matrix4x4f worldToCamera;
};
std::vector<SeenRender>& SeenRenders()
{
    // The render step is a lambda without captures, so it records into this static list instead of
    // a fixture member. The list outlives each test, which is why SetUp clears it.
    static std::vector<SeenRender> s_Seen;
    return s_Seen;
}

class CubemapRenderTest : public CameraPooledTargetTest
{
protected:
    void SetUp() override
    {
        CameraPooledTargetTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderTextureFormat[kRTFormatRGBAHalf] = true;
        caps.hasRenderToCubemap = true;
        caps.shaderLevel = 30;
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        SeenRenders().clear();
        // Replaces the drawing of a camera with a recorder. The length of SeenRenders is then the
        // number of camera renders that got as far as the render step, which the tests use to
        // count faces.
        GetRenderManager().SetRenderStep(
            [](Camera& camera, CullResults&, uint32_t)
            {
                RenderTexture* target = camera.GetTargetTexture();
                SeenRenders().push_back(
                    SeenRender{camera.GetStoredRenderingPath(), camera.GetFieldOfView(), camera.GetAspect(),
                               target != nullptr ? target->GetInstanceID() : 0,
                               camera.IsWorldToCameraMatrixAutomatic(), camera.GetWorldToCameraMatrix()});
            });

        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        for (const char* name : {"Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur", "Hidden/BlitCopy"})
            AddShader(name);
        // The mapper is registered once its shaders are in, because the blend, copy and blur
        // materials find their shaders through it by name.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);

        m_Quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Reset();
        // Realtime probes are on by default here. Tests that want requests to stay queued switch
        // them off for a time.
        SetRealtimeProbes(true);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
    }
    void TearDown() override
    {
        if (ReflectionProbeContext* context = GetReflectionProbeContext())
        {
            for (ReflectionProbe* probe : m_Probes)
            {
                // A probe's own realtime texture is not in m_Objects, so it is destroyed here
                // while the probe can still name it.
                if (probe->realtimeTexture != nullptr)
                    DestroyObjectImmediate(probe->realtimeTexture);
                context->RemoveProbe(*probe);
            }
            // A test may end with an update half done, its entry still marked as used. Clearing
            // the mark lets the release call below drop those entries too.
            for (ProbeTexturePoolEntry* entry : context->texturePool)
                entry->inUse = false;
            context->ReleaseFreePoolEntries(true);
            // The queued requests hold raw probe pointers, and the probes are freed along with the
            // fixture. The queues must be empty before then, since the context outlives the test.
            context->slicedRequests.clear();
            context->immediateRequests.clear();
            if (Camera* camera = context->probeCamera.Dereference())
                DestroyObjectImmediate(camera->GetGameObjectPtr());
        }
        // The IfMade getters return null for a material no test needed, so tearing down does not
        // create one just to destroy it. The release call after the loop makes the filter code
        // forget the destroyed materials, so the next test starts without them.
        for (Material* material :
             {GetCubeBlendMaterialIfMade(), GetCubeCopyMaterialIfMade(), GetCubeBlurMaterialIfMade()})
            if (material != nullptr)
                DestroyObjectImmediate(material);
        ReleaseCubeFilterMaterials();
        {
            // Keeps messages from the material lookup out of the test's output, as this call is
            // only cleanup.
            LogCapture quiet;
            if (Material* copy = GetBlitCopyMaterial())
                DestroyObjectImmediate(copy);
        }
        ReleaseBlitCopyMaterial();
        // The list holds IDs, not pointers, so an object that has already gone resolves to null
        // and is skipped instead of being destroyed twice.
        for (int32_t id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        // The mapper goes after the materials and shaders. It is taken out of the context before
        // it is deleted, and the quality settings follow the same order.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        Object::DeleteObjectInternal(m_Mapper);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        Object::DeleteObjectInternal(m_Quality);
        Shader::DestroyDefaultRuntimeShader();
        CameraPooledTargetTest::TearDown();
    }

    void AddShader(const char* name)
    {
        auto* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        EXPECT_NE(BuildProgramPassShader(*shader, name, 1), nullptr) << name;
        m_Mapper->AddShader(*shader);
        m_Objects.push_back(shader->GetInstanceID());
    }
    // Replaces the quality levels with a single one that differs from the defaults only in this
    // switch. It can be called in the middle of a test to hold back or release queued probe
    // updates.
    void SetRealtimeProbes(bool on)
    {
        dynamic_array<QualitySetting> levels(kMemTempAlloc);
        levels.resize_initialized(1, QualitySetting());
        levels[0].realtimeReflectionProbes = on;
        m_Quality->SetLevels(levels);
    }
    RenderTexture* NewCube(int32_t size, bool mipMaps)
    {
        auto* texture = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(kTexDimCube);
        texture->SetDepthFormat(0);
        texture->SetMipMap(mipMaps);
        // Automatic mip generation is off, so the levels below 0 hold what the filter draws write
        // into them. The tests check those draws level by level.
        texture->SetGenerateMips(false);
        EXPECT_TRUE(texture->Create());
        m_Objects.push_back(texture->GetInstanceID());
        return texture;
    }
    template <class T> T* Track(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    // A cube probe (realtime, refreshed on request) on its own game object, enabled in the context.
    ReflectionProbe& AddProbe(int32_t resolution = 32, int32_t timeSlicing = 1)
    {
        // The name matters: the resolution warnings quote it and the probe's render texture takes
        // it over.
        GameObject* gameObject = Track(CreateGameObject("Probe", "Transform", nullptr));
        auto probe = std::make_unique<ReflectionProbe>();
        probe->SetTransform(gameObject->GetTransform());
        probe->mode = ReflectionProbe::kModeRealtime;
        probe->refreshMode = 2;
        probe->timeSlicingMode = timeSlicing;
        probe->resolution = resolution;
        probe->hdr = false;
        // Each probe is a separate heap object, so its address stays the same when the vector
        // grows. The context and the references handed to tests depend on that.
        m_OwnedProbes.push_back(std::move(probe));
        // A second list of plain pointers names the probes TearDown must take out of the context.
        // A test that frees a probe early has to erase it here as well.
        m_Probes.push_back(m_OwnedProbes.back().get());
        GetReflectionProbeContext()->AddProbe(*m_Probes.back());
        return *m_Probes.back();
    }
    static void RunFrame() { GetRenderManager().RenderOffscreenCameras(); }
    static std::vector<CubeFaceDraw> LastDraws()
    {
        size_t count = 0;
        // The draws are copied out, so a test's list does not depend on what the filter code does
        // with its own record at the next blend or convolution.
        const CubeFaceDraw* draws = GetLastCubeFilterDraws(count);
        return std::vector<CubeFaceDraw>(draws, draws + count);
    }

    ScriptMapper* m_Mapper = nullptr;
    QualitySettings* m_Quality = nullptr;
    std::vector<int32_t> m_Objects;
    std::vector<std::unique_ptr<ReflectionProbe>> m_OwnedProbes;
    std::vector<ReflectionProbe*> m_Probes;
};
} // namespace

// --- Cubemap rendering ---------------------------------------------------------------------------

TEST_F(CubemapRenderTest, TheFaceViewsHaveTheFaceBasesAsRotationRowsAroundTheCamera)
{
    const Vector3f position(1, 2, 3);
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const Matrix4x4f view = GetCubemapFaceViewMatrix(face, position);
        // The two sides are laid out differently: the view matrix is stored by column with four
        // values each, the face bases by row with three values each.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(view[column * 4 + row], CubemapFaceBases[face][row * 3 + column]);
        const Vector3f atCamera = view.MultiplyPoint3(position);
        EXPECT_NEAR(Magnitude(atCamera), 0.0f, 1e-6f) << "the camera position maps to the origin";
    }
    // Face 0 (+X) looks along +x: a point in front of the camera is at negative camera z.
    EXPECT_LT(GetCubemapFaceViewMatrix(0, position).MultiplyPoint3(position + Vector3f(1, 0, 0)).z, 0.0f);
    // The same check for face 5, which looks along -z.
    EXPECT_LT(GetCubemapFaceViewMatrix(5, position).MultiplyPoint3(position + Vector3f(0, 0, -1)).z, 0.0f);
}

TEST_F(CubemapRenderTest, EachRefusedTargetLogsItsTextAndReturnsFalse)
{
    Camera* camera = AddedCamera();
    Cubemap* unreadable = Track(static_cast<Cubemap*>(
        Object::Produce(Cubemap::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    unreadable->Reset();
    ASSERT_TRUE(unreadable->InitTexture(16, 16, kTexFormatRGBA32, 0));
    // Size and format are acceptable here, so readability is the only reason for a refusal. The
    // next cubemap is the reverse case, with only its Alpha8 format at fault.
    unreadable->SetIsReadable(false);
    Cubemap* alpha = Track(static_cast<Cubemap*>(
        Object::Produce(Cubemap::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    alpha->Reset();
    ASSERT_TRUE(alpha->InitTexture(16, 16, kTexFormatAlpha8, 0));
    RenderTexture* flat = Track(static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    // Its dimension is left as Reset sets it, which is not a cube.
    flat->Reset();
    Texture2D* plain = Track(static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    plain->Reset();

    struct Case
    {
        Texture* target;
        const char* message;
        // Whether the message carries the camera's instance ID. The unreadable cubemap is the one
        // case logged with ID 0.
        bool withInstanceID;
    };
    const Case cases[] = {
        {unreadable, kCubemapNotReadableMessage, false}, {alpha, kCubemapFormatMessage, true},
        {flat, kRenderTextureNotCubeMessage, true},      {plain, kNoCubemapTargetMessage, true},
        {nullptr, kNoCubemapTargetMessage, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        // The mask 63 has bits 0 to 5 set and asks for all six faces, so an empty mask cannot be
        // why nothing is rendered.
        EXPECT_FALSE(camera->RenderToCubemap(c.target, 63));
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, c.message);
        EXPECT_EQ(log.Messages()[0].instanceID, c.withInstanceID ? camera->GetInstanceID() : 0);
    }
    EXPECT_TRUE(SeenRenders().empty());
    // Free and used buffers are added together, because a temporary that was taken and given back
    // would still show up in the free count.
    EXPECT_EQ(GetTempBufferManager()->GetFreeCount() + GetTempBufferManager()->GetInUseCount(), 0u)
        << "a refused target takes no temporary";
}

TEST_F(CubemapRenderTest, FaceMaskZeroTakesAndReturnsTheTemporaryAndRestoresTheCamera)
{
    Camera* camera = AddedCamera();
    camera->SetFieldOfView(47.0f);
    // Setting the aspect makes it explicit. The test later checks both the number and that flag,
    // since restoring the number alone could leave the camera in the wrong mode.
    camera->SetAspect(1.75f);
    RenderTexture* cube = NewCube(32, false);
    const size_t before = GetTempBufferManager()->GetFreeCount();
    // An empty mask is not a refusal: the call succeeds and goes through its whole setup and
    // restore without drawing. That makes it a direct test of the restoring.
    EXPECT_TRUE(camera->RenderToCubemap(cube, 0));
    EXPECT_TRUE(SeenRenders().empty()) << "no face is drawn";
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    EXPECT_EQ(GetTempBufferManager()->GetFreeCount(), before + 1) << "the temporary went back to the pool";
    EXPECT_EQ(camera->GetFieldOfView(), 47.0f);
    EXPECT_EQ(camera->GetAspect(), 1.75f);
    EXPECT_FALSE(camera->IsAspectAutomatic());
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_TRUE(camera->IsWorldToCameraMatrixAutomatic());
    EXPECT_FALSE(m_Device.GetUserBackfaceMode()) << "the inverted winding is off again";
}

TEST_F(CubemapRenderTest, ADeferredCameraRendersItsFacesForwardAndIsDeferredAgain)
{
    Camera* camera = AddedCamera();
    camera->SetRenderingPath(Camera::kRenderPathDeferred);
    // The camera stands away from the origin, so the expected face matrices contain a translation
    // and a view that ignored the position would fail.
    SetPosition(*camera->GetGameObjectPtr()->GetTransform(), Vector3f(0, 1, 0));
    RenderTexture* cube = NewCube(32, false);
    EXPECT_TRUE(camera->RenderToCubemap(cube, 63));
    ASSERT_EQ(SeenRenders().size(), 6u);
    for (size_t face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const SeenRender& seen = SeenRenders()[face];
        // These values exist only during the face renders, so they are read from the record the
        // render step made. The camera itself is checked after the call, when its own values are
        // back.
        EXPECT_EQ(seen.storedPath, Camera::kRenderPathForward);
        EXPECT_EQ(seen.fieldOfView, 90.0f);
        EXPECT_EQ(seen.aspect, 1.0f);
        EXPECT_NE(seen.target, 0) << "the faces draw into the temporary";
        EXPECT_NE(seen.target, cube->GetInstanceID());
        EXPECT_FALSE(seen.automaticWorldToCamera);
        const Matrix4x4f expected = GetCubemapFaceViewMatrix(int(face), Vector3f(0, 1, 0));
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(seen.worldToCamera[i], expected[i]) << i;
    }
    EXPECT_EQ(camera->GetStoredRenderingPath(), Camera::kRenderPathDeferred);
    // The test never set a field of view or an aspect, so these are the camera's starting values:
    // 60 degrees and an automatic aspect.
    EXPECT_EQ(camera->GetFieldOfView(), 60.0f);
    EXPECT_TRUE(camera->IsAspectAutomatic());
    EXPECT_TRUE(camera->IsWorldToCameraMatrixAutomatic());
}

TEST_F(CubemapRenderTest, TheFaceMaskChoosesTheFacesRendered)
{
    Camera* camera = AddedCamera();
    RenderTexture* cube = NewCube(16, false);
    // Bit n of the mask stands for face n. 0x21 has bits 0 and 5 set and gives two renders; 0x3F
    // has six bits set and gives six.
    const uint32_t masks[] = {1, 2, 0x21, 0x3F};
    const size_t counts[] = {1, 1, 2, 6};
    for (size_t i = 0; i < 4; ++i)
    {
        SeenRenders().clear();
        EXPECT_TRUE(camera->RenderToCubemap(cube, masks[i]));
        EXPECT_EQ(SeenRenders().size(), counts[i]) << masks[i];
    }
}

TEST_F(CubemapRenderTest, TheScriptRenderOfADisabledCameraCullsAndRendersItAndRestoresTheState)
{
    Camera* camera = AddedCamera();
    camera->SetEnabled(false);
    const RectInt viewport{3, 4, 50, 60};
    m_Device.SetViewport(viewport);
    Matrix4x4f view = Matrix4x4f::identity;
    // Index 12 is the x translation of a matrix stored by column. The 5 is a marker that the
    // camera's own view does not have, so it shows whether the device state was put back.
    view[12] = 5.0f;
    m_Device.SetViewMatrix(view);
    camera->RenderImmediately(kRenderImmediateScript, nullptr, "");
    EXPECT_EQ(SeenRenders().size(), 1u);
    EXPECT_TRUE(m_Device.GetViewport() == viewport);
    EXPECT_EQ(m_Device.GetViewMatrix()[12], 5.0f);

    // Flag 16 leaves the state as the render set it.
    camera->RenderImmediately(kRenderImmediateScript | kRenderImmediateKeepState, nullptr, "");
    EXPECT_EQ(SeenRenders().size(), 2u);
    // The marker has gone because the camera's own view matrix stays on the device after this
    // render.
    EXPECT_NE(m_Device.GetViewMatrix()[12], 5.0f);
}

TEST_F(CubemapRenderTest, GetAndSetMatricesRoundTripTheMatrixState)
{
    Camera* camera = AddedCamera();
    Matrix4x4f custom = Matrix4x4f::identity;
    custom[12] = 2.0f;
    camera->SetWorldToCameraMatrix(custom);
    CameraMatrices saved;
    camera->GetMatrices(saved);
    // The flags are saved with the matrices and decide what SetMatrices does. The custom view
    // counts as explicit, while the projection is still automatic.
    EXPECT_FALSE(saved.implicitWorldToCamera);
    EXPECT_TRUE(saved.implicitProjection);
    // Both parts are changed between saving and restoring, so the checks below can tell a restored
    // matrix from one that was never touched.
    camera->ResetWorldToCameraMatrix();
    camera->SetFieldOfView(30.0f);
    camera->SetMatrices(saved);
    EXPECT_FALSE(camera->IsWorldToCameraMatrixAutomatic());
    EXPECT_EQ(camera->GetWorldToCameraMatrix()[12], 2.0f);
    // The projection stays automatic: it follows the field of view set meanwhile.
    EXPECT_NE(camera->GetProjectionMatrix()[5], saved.projection[5]);
}

// --- Cube blend and convolution ------------------------------------------------------------------

TEST_F(CubemapRenderTest, TheBlendValueIsClampedAndEveryLevelOfAMippedCubeIsDrawn)
{
    RenderTexture* a = NewCube(16, false);
    RenderTexture* b = NewCube(16, false);
    struct Case
    {
        float blend;
        float drawn;
    };
    // One value above the range, one below and one inside it: 1.5 is drawn as 1, -0.5 as 0, and
    // 0.25 stays as it is.
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}})
    {
        EXPECT_TRUE(CubeBlend(a, b, NewCube(16, false), c.blend));
        ASSERT_NE(GetCubeBlendMaterialIfMade(), nullptr);
        EXPECT_EQ(GetCubeBlendMaterialIfMade()->GetFloat(FastPropertyName("_value").index), c.drawn)
            << c.blend;
    }

    RenderTexture* mipped = NewCube(128, true);
    ASSERT_TRUE(CubeBlend(a, b, mipped, 1.0f));
    std::vector<CubeFaceDraw> draws = LastDraws();
    // A cube of 128 has eight levels, with sizes 128, 64, 32, 16, 8, 4, 2 and 1, and each level
    // takes six face draws, 48 in total.
    ASSERT_EQ(draws.size(), 8u * 6u);
    for (size_t i = 0; i < draws.size(); ++i)
    {
        // The faces are the inner loop and the levels the outer one. Draw 13, for example, is face
        // 1 of level 2.
        EXPECT_EQ(draws[i].level, int32_t(i / 6));
        EXPECT_EQ(draws[i].face, int32_t(i % 6));
        EXPECT_EQ(draws[i].levelValue, float(i / 6));
        EXPECT_EQ(draws[i].destination, mipped->GetInstanceID());
    }
    ASSERT_TRUE(CubeBlend(a, b, NewCube(128, false), 1.0f));
    EXPECT_EQ(LastDraws().size(), 6u) << "without mip maps level 0 alone";
}

TEST_F(CubemapRenderTest, WithoutItsShadersABlendOrConvolutionDrawsNothing)
{
    RenderTexture* a = NewCube(16, true);
    RenderTexture* b = NewCube(16, true);
    // The filter materials are released after each test, so none exists at this point. With the
    // mapper gone their shaders cannot be found either.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
    LogCapture log;
    EXPECT_FALSE(CubeBlend(a, b, a, 0.5f));
    EXPECT_EQ(ConvolveCubemap(a, b, false, 63, 1, -1, false), -1);
    // The mapper is back for this call, so the null second cube is what makes the convolution
    // return -1.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    EXPECT_EQ(ConvolveCubemap(a, nullptr, false, 63, 1, -1, false), -1);
    EXPECT_TRUE(log.Messages().empty()) << "nothing is logged";
}

TEST_F(CubemapRenderTest, AConvolutionReturnsOneWithFaceFiveAndLeavesABilinear)
{
    struct Case
    {
        uint32_t mask;
        int32_t result;
        int32_t filterA;
    };
    // Face 5 marks the end of a convolution. A mask that contains it returns 1 and switches A to
    // bilinear filtering. With face 0 alone the result is 0 and A keeps point filtering, as more
    // faces are still to come.
    for (const Case& c : {Case{0x3F, 1, 1}, Case{0x01, 0, 0}, Case{0x20, 1, 1}})
    {
        SCOPED_TRACE(c.mask);
        RenderTexture* a = NewCube(16, true);
        RenderTexture* b = NewCube(16, true);
        EXPECT_EQ(ConvolveCubemap(a, b, false, c.mask, 1, -1, false), c.result);
        EXPECT_EQ(a->GetSettings().filterMode, c.filterA);
        EXPECT_EQ(b->GetSettings().filterMode, 0) << "point filtering from step 1";
        for (const CubeFaceDraw& draw : LastDraws())
            EXPECT_NE(c.mask & (1u << draw.face), 0u) << "only faces of the mask";
    }
}

TEST_F(CubemapRenderTest, TheBlurOfA64CubeWritesLevelsOneToSixAlternatingBetweenTheCubes)
{
    RenderTexture* a = NewCube(64, true);
    RenderTexture* b = NewCube(64, true);
    ASSERT_EQ(ConvolveCubemap(a, b, false, 0x3F, 1, -1, false), 1);
    // The blur is told apart from the copies by its material, because the recorded list holds the
    // draws of both.
    const int32_t blur = GetCubeBlurMaterialIfMade()->GetInstanceID();
    std::vector<int32_t> levels;
    for (const CubeFaceDraw& draw : LastDraws())
    {
        if (draw.material != blur)
            continue;
        // Face 0 stands for its level, so each level is listed once and not six times.
        if (draw.face == 0)
            levels.push_back(draw.level);
        // Each level is blurred from the one above it, and a cube is not read and written in the
        // same draw. Level 1 is read from A and written to B, level 2 is read from B and written
        // to A, and so on down to level 6.
        const bool odd = (draw.level & 1) != 0;
        EXPECT_EQ(draw.destination, (odd ? b : a)->GetInstanceID()) << draw.level;
        EXPECT_EQ(draw.source, (odd ? a : b)->GetTextureID()) << draw.level;
        // The level handed to the shader is the one being read, one less than the level being
        // written.
        EXPECT_EQ(draw.levelValue, float(draw.level - 1));
    }
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // Without the glossy stage the odd levels come back from B into A.
    std::vector<int32_t> copiedBack;
    // After the blur A holds levels 0, 2, 4 and 6, while 1, 3 and 5 exist only in B. Copying those
    // three back completes A.
    for (const CubeFaceDraw& draw : LastDraws())
        if (draw.material != blur && draw.face == 0 && draw.destination == a->GetInstanceID())
            copiedBack.push_back(draw.level);
    EXPECT_EQ(copiedBack, (std::vector<int32_t>{1, 3, 5}));
}

TEST_F(CubemapRenderTest, TheGlossyStageSamplesARoughnessDependentLevel)
{
    // The expected value works out to about 2.063: the power is about 0.0332, times 256 gives
    // 8.507, and the 0.507 above 8 is divided by 8. Level 1 of a 128 cube thus samples just past
    // level 2.
    EXPECT_NEAR(GetGlossyConvolutionLod(1, 128), 2.0f + (std::pow(1.0f / 6.0f, 1.9f) * 256.0f - 8.0f) / 8.0f,
                1e-4f);
    EXPECT_EQ(GetGlossyConvolutionLod(7, 128), 7.0f) << "the 1 x 1 level";
    RenderTexture* a = NewCube(32, true);
    RenderTexture* b = NewCube(32, true);
    ASSERT_EQ(ConvolveCubemap(a, b, true, 0x3F, 2, -1, true), 1);
    EXPECT_EQ(b->GetSettings().filterMode, 1) << "the glossy stage reads B bilinearly";
    const int32_t copy = GetCubeCopyMaterialIfMade()->GetInstanceID();
    std::vector<float> glossy;
    // Material, face, destination and source are all needed to single out the glossy draws, since
    // the copy material may serve other draws in the same convolution.
    for (const CubeFaceDraw& draw : LastDraws())
        if (draw.material == copy && draw.face == 0 && draw.destination == a->GetInstanceID() &&
            draw.source == b->GetTextureID())
            glossy.push_back(draw.levelValue);
    // A cube of 32 has levels 0 to 5. Level 0 is the sharp image and is not filtered.
    ASSERT_EQ(glossy.size(), 5u) << "levels 1 to 5 of A";
    // Entry 0 of the list belongs to level 1, hence the i + 1.
    for (size_t i = 0; i < glossy.size(); ++i)
        EXPECT_FLOAT_EQ(glossy[i], GetGlossyConvolutionLod(int32_t(i + 1), 32));
}

// --- Realtime probes -----------------------------------------------------------------------------

TEST_F(CubemapRenderTest, TimeSlicingOneRunsEightStepsInEightFramesAndProbesDoNotInterleave)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& first = AddProbe();
    ReflectionProbe& second = AddProbe();
    context.RequestUpdate(first, 1, 0, false);
    context.RequestUpdate(second, 1, 0, false);
    // Each request is split into eight steps when it is queued, and the steps of both probes share
    // one queue in order of request.
    EXPECT_EQ(context.slicedRequests.size(), 16u);
    for (int frame = 1; frame <= 16; ++frame)
    {
        SCOPED_TRACE(frame);
        // The front is read before the frame runs, because the frame takes that step off the
        // queue.
        const ReflectionProbe* front = context.slicedRequests.front().probe;
        EXPECT_EQ(front, frame <= 8 ? &first : &second);
        SeenRenders().clear();
        RunFrame();
        // Of a probe's eight steps the first six render a face each and the last two render
        // nothing. Frame 15, for instance, is the second probe's seventh step, and 14 % 8 = 6
        // expects no render.
        EXPECT_EQ(SeenRenders().size(), (frame - 1) % 8 < 6 ? 1u : 0u) << "one face per face step";
        EXPECT_EQ(first.renderedOnce, frame >= 8);
        EXPECT_EQ(first.updateInProgress, frame < 8);
        EXPECT_EQ(second.renderedOnce, frame >= 16);
        // The pool entry is taken in a probe's first step and given back in its last. The second
        // probe therefore holds one after frames 9 to 15 only, and two waiting probes do not tie
        // up two entries.
        EXPECT_EQ(second.poolEntry != nullptr, frame > 8 && frame < 16) << "the second has not started";
    }
    EXPECT_TRUE(context.slicedRequests.empty());
    EXPECT_FALSE(first.updatePending);
    ASSERT_NE(first.realtimeTexture, nullptr);
    EXPECT_EQ(first.GetTexture(), first.realtimeTexture->GetInstanceID());
}

TEST_F(CubemapRenderTest, TimeSlicingTwoFinishesInTheFrameOfTheRequestAndZeroTakesThreeFrames)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& immediate = AddProbe(32, 2);
    context.RequestUpdate(immediate, 2, 0, false);
    EXPECT_TRUE(immediate.updatePending);
    // Asking again while the update is pending has no effect beyond returning the render ID the
    // probe already has.
    EXPECT_EQ(context.RequestUpdate(immediate, 2, 0, false), immediate.lastRenderID);
    EXPECT_EQ(context.immediateRequests.size(), 1u) << "a pending probe is not queued again";
    RunFrame();
    EXPECT_EQ(SeenRenders().size(), 6u);
    EXPECT_TRUE(immediate.renderedOnce);
    EXPECT_FALSE(immediate.updateInProgress);
    EXPECT_TRUE(context.immediateRequests.empty());

    ReflectionProbe& sliced = AddProbe(32, 0);
    context.RequestUpdate(sliced, 0, 0, false);
    // This mode splits the update into three steps, and each frame runs one of them. The probe
    // must not count as rendered before the third.
    for (int frame = 1; frame <= 3; ++frame)
    {
        RunFrame();
        EXPECT_EQ(sliced.renderedOnce, frame == 3) << frame;
    }
}

TEST_F(CubemapRenderTest, RequestsWaitWhileTheQualityLevelTurnsRealtimeProbesOff)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& probe = AddProbe(32, 2);
    SetRealtimeProbes(false);
    context.RequestUpdate(probe, 2, 0, false);
    // The request has to survive these frames. It is neither run nor dropped, and the first frame
    // after the switch is back on completes it.
    RunFrame();
    RunFrame();
    EXPECT_FALSE(probe.renderedOnce);
    EXPECT_EQ(context.immediateRequests.size(), 1u);
    SetRealtimeProbes(true);
    RunFrame();
    EXPECT_TRUE(probe.renderedOnce);
}

TEST_F(CubemapRenderTest, ADisabledProbeIsWarnedAndNotQueued)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& probe = AddProbe();
    context.RemoveProbe(probe);
    // An arbitrary marker. Getting 41 back shows that the refused request returned the old render
    // ID and did not hand out a new one.
    probe.lastRenderID = 41;
    LogCapture log;
    EXPECT_EQ(context.RequestUpdate(probe, 1, 0, true), 41);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kUpdateDisabledProbeMessage);
    EXPECT_EQ(log.Messages()[0].instanceID, probe.GetTransform()->GetGameObjectPtr()->GetInstanceID());
    EXPECT_TRUE(context.slicedRequests.empty());
    // The probe is put back because TearDown removes the probes listed in m_Probes from the
    // context.
    context.AddProbe(probe);
}

TEST_F(CubemapRenderTest, ProbeResolutionsOutsideTheBoundsAreWarnedAndClamped)
{
    struct Case
    {
        int32_t resolution;
        int32_t used;
        // Null when the resolution is within the bounds and no warning is expected. Both bounds
        // are inclusive: 16 and 2048 are used without a message.
        const char* warning;
    };
    const Case cases[] = {{8, 16,
                           "The minimum cubemap resolution is 16. The reflection probe 'Probe' will use this "
                           "resolution instead when baking the cubemap."},
                          {4096, 2048,
                           "The maximum cubemap resolution is 2048. The reflection probe 'Probe' will "
                           "use this resolution instead when baking the cubemap."},
                          {2048, 2048, nullptr},
                          {16, 16, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resolution);
        ReflectionProbe& probe = AddProbe(c.resolution);
        LogCapture log;
        RenderTexture* texture = Track(CreateProbeRenderTexture(probe, false));
        EXPECT_EQ(texture->GetWidth(), c.used);
        EXPECT_EQ(texture->GetHeight(), c.used);
        EXPECT_EQ(texture->GetDimension(), kTexDimCube);
        EXPECT_STREQ(texture->GetName(), "Probe");
        if (c.warning == nullptr)
            EXPECT_TRUE(log.Messages().empty());
        else
        {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0].message, c.warning);
        }
    }
}

TEST_F(CubemapRenderTest, TwoProbesOfEqualSettingsShareAPoolEntry)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& first = AddProbe(32, 2);
    ReflectionProbe& second = AddProbe(32, 2);
    ReflectionProbe& larger = AddProbe(64, 2);
    context.RequestUpdate(first, 2, 0, false);
    RunFrame();
    ASSERT_EQ(context.texturePool.size(), 1u);
    ProbeTexturePoolEntry* entry = context.texturePool[0];
    // The entry has to be free at this point, because an entry still in use could not be handed to
    // the second probe.
    EXPECT_FALSE(entry->inUse) << "free once the update finished";
    RenderTexture* textureA = entry->textureA;
    context.RequestUpdate(second, 2, 0, false);
    RunFrame();
    ASSERT_EQ(context.texturePool.size(), 1u) << "the second reuses the first's entry";
    // The same texture pointer as before shows that the entry was reused as it stood, not released
    // and made again.
    EXPECT_EQ(context.texturePool[0]->textureA, textureA);
    context.RequestUpdate(larger, 2, 0, false);
    RunFrame();
    EXPECT_EQ(context.texturePool.size(), 2u) << "another resolution, another key";
    // Released when the active scene changes.
    context.ReleaseFreePoolEntries(true);
    EXPECT_TRUE(context.texturePool.empty());
}

TEST_F(CubemapRenderTest, AProbeWithATargetRendersAtItsWidthAndDropsItsOwnTexture)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& probe = AddProbe(128, 2);
    context.RequestUpdate(probe, 2, 0, false);
    RunFrame();
    ASSERT_NE(probe.realtimeTexture, nullptr);
    // The target is 64 wide and the probe asks for 128, so a pool entry of width 64 can only have
    // got its size from the target.
    RenderTexture* target = NewCube(64, true);
    context.RequestUpdate(probe, 2, target->GetInstanceID(), false);
    RunFrame();
    EXPECT_EQ(probe.realtimeTexture, nullptr) << "destroyed at finish";
    EXPECT_EQ(probe.GetTexture(), target->GetInstanceID());
    ASSERT_FALSE(LastDraws().empty());
    EXPECT_EQ(LastDraws().back().destination, target->GetInstanceID())
        << "the result is blended into the target";
    bool found64 = false;
    // The entry of 128 from the first update may still be in the pool, so the loop looks for a
    // match anywhere and does not rely on a position.
    for (ProbeTexturePoolEntry* entry : context.texturePool)
        found64 = found64 || entry->textureA->GetWidth() == 64;
    EXPECT_TRUE(found64) << "the pool entry has the target's width";
}

TEST_F(CubemapRenderTest, TheProbeCameraTakesTheProbesQuantisedBackgroundAndIsDisabled)
{
    const ColorRGBAf quantised = QuantizeProbeBackgroundColor(ColorRGBAf(1.2f, 0.5f, -1.0f, 0.3f));
    EXPECT_EQ(quantised.r, 1.0f);
    // The channels are cut down to whole steps of 1/255, not rounded: 0.5 x 255 = 127.5 becomes
    // 127. Red and blue show the clamping to the range 0 to 1, and alpha is 1 whatever the input
    // was.
    EXPECT_EQ(quantised.g, 127.0f / 255.0f);
    EXPECT_EQ(quantised.b, 0.0f);
    EXPECT_EQ(quantised.a, 1.0f);
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    Camera* camera = context.GetProbeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(context.GetProbeCamera(), camera) << "made once";
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_STREQ(camera->GetGameObjectPtr()->GetName(), "Reflection Probes Camera");
    EXPECT_EQ(camera->GetGameObjectPtr()->GetHideFlags(), 61u);
}

TEST_F(CubemapRenderTest, ThreeBouncesRenderConvolveAndFinishThreeTimesInOnePass)
{
    auto* settings = Track(static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    settings->Reset();
    // The bounce count is read from the registered render settings, so they must be in place
    // before the frame runs.
    settings->m_ReflectionBounces = 3;
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& probe = AddProbe(32, 2);
    context.RequestUpdate(probe, 2, 0, false);
    RunFrame();
    // Taken out of the context before the checks, so that a failing ASSERT, which leaves the test
    // at once, cannot leave the context pointing at settings that TearDown destroys.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    EXPECT_EQ(SeenRenders().size(), 18u) << "six faces per bounce";
    EXPECT_TRUE(probe.renderedOnce);
    EXPECT_FALSE(probe.updateInProgress);
    ASSERT_EQ(context.texturePool.size(), 1u) << "each bounce takes the same free entry again";
}

// A card probe is one orthographic view along the card's negated z axis from its near plane,
// rendered on demand into texture A, a 2D texture of the probe's size.
TEST_F(CubemapRenderTest, ACardProbeRendersOneOrthographicViewIntoItsTexture)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& probe = AddProbe(32, 2);
    probe.type = ReflectionProbe::kTypeCard;
    probe.nearClip = 0.5f;
    // The card's size comes from the transform's scale: a width of 3 over a height of 2 gives the
    // aspect of 1.5 checked below, and the height gives the orthographic size of 2.
    SetLocalScale(*probe.GetTransform(), Vector3f(3.0f, 2.0f, 1.0f));
    SetPosition(*probe.GetTransform(), Vector3f(0, 1, 0));
    context.RequestUpdate(probe, 2, 0, false);
    RunFrame();
    // A card needs one view, where a cube probe would have produced six renders.
    ASSERT_EQ(SeenRenders().size(), 1u);
    ASSERT_EQ(context.texturePool.size(), 1u);
    RenderTexture* texture = context.texturePool[0]->textureA;
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    EXPECT_EQ(SeenRenders()[0].target, texture->GetInstanceID());
    EXPECT_FLOAT_EQ(SeenRenders()[0].aspect, 1.5f);
    Camera* camera = context.GetProbeCamera();
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 2.0f);
    EXPECT_EQ(camera->GetTargetTexture(), texture) << "the camera keeps the card's texture";
    const Vector3f position = camera->GetPosition();
    EXPECT_NEAR(position.y, 1.0f, 1e-5f);
    // The card is at z = 0 and its near distance is 0.5. The camera stands at z = 0.5 and looks
    // along -z, back towards the card's plane.
    EXPECT_NEAR(position.z, 0.5f, 1e-5f) << "the near distance along the card's z axis";
    EXPECT_NEAR(camera->GetForward().z, -1.0f, 1e-5f);
}

// A probe disabled halfway through its update leaves no step behind that would name it once it
// is freed, and its textures are free for the next probe.
TEST_F(CubemapRenderTest, ADisabledProbesQueuedStepsGoWithIt)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& probe = AddProbe(32, 1);
    ReflectionProbe& other = AddProbe(32, 2);
    context.RequestUpdate(probe, 1, 0, false);
    context.RequestUpdate(other, 2, 0, false);
    // Requests are accepted while probes are off but do not run, so this frame must leave both
    // queues as they are. The two frames after it are then the first to run any steps.
    SetRealtimeProbes(false);
    RunFrame();
    SetRealtimeProbes(true);
    // Two face steps run; the immediate update of the other probe as well.
    RunFrame();
    RunFrame();
    ASSERT_NE(probe.poolEntry, nullptr);
    // Kept in a local because the probe is about to be removed and freed, and the entry has to be
    // checked after that.
    ProbeTexturePoolEntry* entry = probe.poolEntry;
    // The probe's own update fills only the sliced queue. This extra request puts it into the
    // immediate queue too, so removal has to clean both.
    context.immediateRequests.push_back(ProbeUpdateRequest{&probe, 63, 3});
    context.RemoveProbe(probe);
    // TearDown walks m_Probes and reads each probe, so the pointer must go before the probe is
    // freed. The reset below leaves an empty slot in m_OwnedProbes, which does no harm there.
    m_Probes.erase(std::find(m_Probes.begin(), m_Probes.end(), &probe));
    for (auto& owned : m_OwnedProbes)
        if (owned.get() == &probe)
            owned.reset();
    EXPECT_TRUE(context.slicedRequests.empty());
    EXPECT_TRUE(context.immediateRequests.empty());
    EXPECT_FALSE(entry->inUse);
    SeenRenders().clear();
    // Eight frames are as many as a whole sliced update takes, so a step left behind by the probe
    // would have its turn here.
    for (int frame = 0; frame < 8; ++frame)
        RunFrame();
    EXPECT_TRUE(SeenRenders().empty()) << "nothing is left to render";
}

TEST_F(CubemapRenderTest, TheRenderStateSnapshotRestoresScissorTargetAndDepthTextures)
{
    GlobalShaderState& context = GetGlobalShaderState();
    const int32_t depthName = FastPropertyName("_CameraDepthTexture").index;
    const int32_t normalsName = FastPropertyName("_CameraDepthNormalsTexture").index;
    // The IDs 77, 5 and 6 are only markers to tell the saved value from the overwritten ones. The
    // normals texture is left unset on purpose, to cover a property that is absent when the state
    // is saved.
    context.properties.SetTexture(depthName, 77, kTexDim2D);
    RenderTexture* active = NewCube(16, false);
    RenderTexture::SetActive(active, 0, 2);
    const RectInt scissor{1, 2, 30, 40};
    m_Device.SetScissorRect(scissor);
    m_Device.SetSRGBWrite(true);
    CameraRenderState saved;
    Camera::SaveRenderState(saved, context);
    EXPECT_EQ(saved.activeRenderTexture, active->GetInstanceID());
    EXPECT_TRUE(saved.depthTexture.present);
    EXPECT_FALSE(saved.depthNormalsTexture.present);

    // Each saved item is changed to something else, so that a value the restore missed would show
    // up in the checks below.
    context.properties.SetTexture(depthName, 5, kTexDim2D);
    context.properties.SetTexture(normalsName, 6, kTexDim2D);
    RenderTexture::SetActive(nullptr);
    m_Device.DisableScissor();
    m_Device.SetSRGBWrite(false);
    Camera::RestoreRenderState(saved, context);
    EXPECT_EQ(RenderTexture::GetActive(), active);
    EXPECT_TRUE(m_Device.IsScissorEnabled());
    EXPECT_TRUE(m_Device.GetScissorRect() == scissor);
    EXPECT_TRUE(m_Device.GetSRGBWrite());
    const int32_t depth = context.properties.FindPropertyIndex(depthName, kShaderPropTexture);
    ASSERT_GE(depth, 0);
    EXPECT_EQ(context.properties.GetTexture(depth).textureID, 77);
    const int32_t normals = context.properties.FindPropertyIndex(normalsName, kShaderPropTexture);
    ASSERT_GE(normals, 0);
    // Restoring an absent property does not remove it from the sheet. It stays there with texture
    // ID 0.
    EXPECT_EQ(context.properties.GetTexture(normals).textureID, 0) << "unset before, no texture again";
    // The active texture, the scissor and the global properties outlive the test body. They are
    // reset here, before TearDown destroys the texture that is still active.
    RenderTexture::SetActive(nullptr);
    m_Device.DisableScissor();
    context.properties.SetTexture(depthName, 0, kTexDim2D);
}

TEST_F(CubemapRenderTest, EveryFrameRefreshedRealtimeProbesAreRequestedWhenIdle)
{
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    ReflectionProbe& everyFrame = AddProbe(32, 0);
    everyFrame.refreshMode = 1;
    ReflectionProbe& baked = AddProbe(32, 0);
    // Its refresh mode is the same as the other probe's, so the baked mode alone keeps it from
    // being requested.
    baked.mode = ReflectionProbe::kModeBaked;
    baked.refreshMode = 1;
    // With probes off, requests are queued but not run. The queue length then shows exactly what
    // the two UpdateRealtimeProbes calls added.
    SetRealtimeProbes(false);
    context.UpdateRealtimeProbes();
    EXPECT_EQ(context.slicedRequests.size(), 3u) << "the realtime probe's three steps";
    context.UpdateRealtimeProbes();
    EXPECT_EQ(context.slicedRequests.size(), 3u) << "a pending probe is not queued again";
    SetRealtimeProbes(true);
    for (int frame = 1; frame <= 3; ++frame)
        RunFrame();
    EXPECT_TRUE(everyFrame.renderedOnce);
    EXPECT_FALSE(baked.renderedOnce);
    // Finished, the probe is requested again in the next frame.
    RunFrame();
    EXPECT_TRUE(everyFrame.updatePending);
    // The new request queues three steps and the same frame runs the first, which leaves two.
    EXPECT_EQ(context.slicedRequests.size(), 2u) << "requested and its first step run";
}
