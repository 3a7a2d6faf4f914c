// Cubemap rendering and realtime reflection probes on Mesa, compared with golden images within 1
// per channel: the six faces of a cube render texture rendered by Camera::RenderToCubemap inside
// the builder's coloured room (with the lit cube in front of the camera), and a mirror sphere lit
// by a realtime probe after its eight time-sliced steps.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Shaders/RuntimeShader.h"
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

// Edge of one cube face in pixels. The strip image is six faces wide, 192 by 32, and its golden
// image was taken at that size, so a change here needs a new golden image.
constexpr int32_t kFaceSize = 32;
// Edge of the square frames rendered through the scene camera. The sphere tests also derive sample
// columns and row byte counts from it.
constexpr int32_t kFrameSize = 64;

// Fixture that owns the device, the managers, the shaders and two scenes. Each test body works on
// state that SetUp left complete, and TearDown takes it apart so that users go before what they
// use: materials and objects, then managers, then shaders, then the device, then the engine.
class ReflectionProbeGLESTest : public testing::Test
{
protected:
    // An ASSERT that fails here returns at once, so the members after it keep their null defaults.
    // Ready and the null checks in TearDown rely on those defaults.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        // The pool may already exist at this point. Remembering who made it keeps TearDown from
        // destroying one that the fixture did not create.
        m_OwnPool = GetTempBufferManager() == nullptr;
        if (m_OwnPool)
            CreateTempBufferManager();

        // The engine's copy and cube shaders, found by name.
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        for (const char* file : {"BlitCopy.json", "CubeBlend.json", "CubeCopy.json", "CubeBlur.json"})
        {
            // The pointer is stored before it is checked and before the mapper gets a reference to
            // the shader. m_Shaders is the owner, so TearDown deletes the mapper before it clears
            // this vector.
            m_Shaders.push_back(BuildPreparedShader(std::string(GetEngineShaderFolder()) + "/" + file));
            ASSERT_NE(m_Shaders.back(), nullptr) << file;
            m_Mapper->AddShader(*m_Shaders.back());
        }
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        m_Quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Reset();
        dynamic_array<QualitySetting> levels(kMemTempAlloc);
        // A single quality level with realtime reflection probes switched on, the feature the
        // time-sliced probe test exercises.
        levels.resize_initialized(1, QualitySetting());
        levels[0].realtimeReflectionProbes = true;
        m_Quality->SetLevels(levels);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);

        // These three back the scenes: lit cube, room walls and mirror sphere. The scene builders
        // take raw pointers, so the owners stay in the fixture until the scenes are destroyed.
        m_Diffuse = BuildPreparedShader(std::string(GetEngineShaderFolder()) + "/" + kLitCubeShaderFile);
        m_Solid = BuildPreparedShader(DataPath("SolidColor.json"));
        m_Reflective = BuildPreparedShader(DataPath("Reflective.json"));
        ASSERT_NE(m_Diffuse, nullptr);
        ASSERT_NE(m_Solid, nullptr);
        ASSERT_NE(m_Reflective, nullptr);
        ASSERT_TRUE(MakeLitCubeScene(m_Diffuse.get(), m_Scene));
        // The room reuses the mesh of the lit cube scene, so the scene has to be made first and
        // destroyed last.
        ASSERT_TRUE(MakeReflectionRoom(m_Solid.get(), m_Scene.mesh, m_Room));
    }
    // Googletest calls this even when SetUp failed or skipped, so pointers that SetUp may not have
    // reached are tested before use. The order matters throughout: whatever draws with a shader or
    // holds a device resource goes while both still exist.
    void TearDown() override
    {
        if (ReflectionProbeContext* context = GetReflectionProbeContext())
        {
            // Null unless a probe was rendered. The texture is destroyed here because it is not in
            // m_Objects.
            if (m_Probe.realtimeTexture != nullptr)
                DestroyObjectImmediate(m_Probe.realtimeTexture);
            // m_Probe is a member of the fixture and goes away with it, so it leaves the context
            // first. This runs after each test, including those that never added the probe.
            context->RemoveProbe(m_Probe);
            // Entries still held by an unfinished update are marked free first, so that the
            // release below can take them along with the idle ones.
            for (ProbeTexturePoolEntry* entry : context->texturePool)
                entry->inUse = false;
            context->ReleaseFreePoolEntries(true);
            // A test that stops partway through the sliced steps can leave requests behind for a
            // probe that is about to vanish.
            context->slicedRequests.clear();
            context->immediateRequests.clear();
            // The game object is destroyed rather than the component, which takes the camera and
            // its transform together.
            if (Camera* camera = context->probeCamera.Dereference())
                DestroyObjectImmediate(camera->GetGameObjectPtr());
        }
        // A test that used none of the cube filters has null here. The pointers have to be fetched
        // before the release call below drops the filters' hold on the materials.
        for (Material* material :
             {GetCubeBlendMaterialIfMade(), GetCubeCopyMaterialIfMade(), GetCubeBlurMaterialIfMade()})
            if (material != nullptr)
                DestroyObjectImmediate(material);
        ReleaseCubeFilterMaterials();
        {
            // This lookup also runs when SetUp stopped before the copy shader was registered, so
            // whatever it logs is captured. The inner braces end the capture as soon as the
            // material is gone.
            LogCapture quiet;
            if (Material* copy = GetBlitCopyMaterial())
                DestroyObjectImmediate(copy);
        }
        ReleaseBlitCopyMaterial();
        DestroyReflectionRoom(m_Room);
        DestroyLitCubeScene(m_Scene);
        // Destroyed in the order of creation. An object that a test pushes here must not be
        // destroyed by the test itself.
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
        // The probe's game object is reached through its transform, which is null except in the
        // test that sets one. It follows the removal from the context, so the context never holds
        // a probe whose transform is gone.
        if (m_Probe.GetTransform() != nullptr)
            DestroyObjectImmediate(m_Probe.GetTransform()->GetGameObjectPtr());
        if (m_OwnPool && GetTempBufferManager() != nullptr)
        {
            // The pooled buffers are released while the device is still alive, then the pool
            // itself goes.
            GetTempBufferManager()->ReleaseAll();
            DestroyTempBufferManager();
        }
        // The context slot is cleared before the object is deleted, so a lookup in between finds
        // null and not a dangling pointer. The quality settings below follow the same order.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        if (m_Mapper != nullptr)
            Object::DeleteObjectInternal(m_Mapper);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        if (m_Quality != nullptr)
            Object::DeleteObjectInternal(m_Quality);
        // By now the materials and scenes that used these shaders are destroyed, and the device
        // needed to free their programs is still there.
        m_Shaders.clear();
        m_Diffuse.reset();
        m_Solid.reset();
        m_Reflective.reset();
        Shader::DestroyDefaultRuntimeShader();
        RenderTexture::ReleaseAll();
        // Ends the device's registration as engine service before the device is deleted.
        m_Service.reset();
        if (m_Device != nullptr)
            SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        StopTestEngine();
    }
    // Guard for the start of each test body. It is false when SetUp ended early, and the test then
    // returns with the failure or skip already recorded.
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    // Makes a square render texture and registers it in m_Objects, so the caller gets a pointer it
    // must not destroy. A failed Create is reported with EXPECT, so the texture is still returned
    // and still cleaned up.
    RenderTexture* NewTexture(int32_t size, int32_t dimension, int32_t depthFormat)
    {
        auto* texture = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(dimension);
        texture->SetDepthFormat(depthFormat);
        EXPECT_TRUE(texture->Create());
        m_Objects.push_back(texture);
        return texture;
    }
    // Dereferences the scene camera unchecked, so it may be called only after Ready returned true.
    Camera& SceneCamera() { return *m_Scene.camera->QueryComponent<Camera>(); }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    // True when SetUp made the temporary buffer pool, which makes TearDown responsible for
    // destroying it.
    bool m_OwnPool = false;
    ScriptMapper* m_Mapper = nullptr;
    QualitySettings* m_Quality = nullptr;
    // Owns the engine shaders and the ones single tests add. Pushing may move the smart pointers
    // but not the shaders, so raw pointers taken from them stay valid.
    std::vector<ShaderPtr> m_Shaders;
    ShaderPtr m_Diffuse, m_Solid, m_Reflective;
    LitCubeScene m_Scene;
    ReflectionRoomScene m_Room;
    // Objects made by the tests, each listed once, since TearDown destroys each entry.
    std::vector<Object*> m_Objects;
    // Held by value, so its address is fixed for the length of a test while the context works with
    // it.
    ReflectionProbe m_Probe;
};

// The six faces side by side, +X to -Z.
void ReadCubeFaces(GfxDeviceGLES& device, RenderTexture* cube, Image& strip)
{
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(cube, 0, face);
        // The readback takes its pixels from the active face and writes them at a horizontal
        // offset in the strip: face 2 fills columns 64 to 95. EXPECT keeps going after a failure,
        // and the streamed face number tells which one it was.
        EXPECT_TRUE(device.ReadbackImage(strip, 0, 0, kFaceSize, kFaceSize, face * kFaceSize, 0)) << face;
    }
    // Unbinds the last face, so later work does not land in the cube by accident.
    RenderTexture::SetActive(nullptr);
}
} // namespace

// From inside the room each face shows the wall of its axis; the +Z face shows the lit cube in
// front of the magenta wall, and the white marker sits in the +X face's upper part.
TEST_F(ReflectionProbeGLESTest, TheSixFacesOfACubemapAroundAColouredRoom)
{
    if (!Ready())
        return;
    Camera& camera = SceneCamera();
    // Moves the camera inside the room, so each of the six views ends on a wall. Both cubemap
    // renders below share this position, which is what makes them comparable.
    SetLocalPosition(*m_Scene.camera->GetTransform(), Vector3f(0.0f, 0.3f, -1.5f));
    RenderTexture* cube = NewTexture(kFaceSize, kTexDimCube, 0);
    m_Device->BeginFrame();
    EXPECT_TRUE(camera.RenderToCubemap(cube, 63));
    Image strip(6 * kFaceSize, kFaceSize, kTexFormatRGBA32);
    ReadCubeFaces(*m_Device, cube, strip);
    m_Device->EndFrame();
    EXPECT_EQ(CompareWithGoldenImage(strip, DataPath("CubemapRoomFacesGLES.png")), 0);

    // A readable cubemap texture gets the same faces in its pixels.
    auto* pixels = static_cast<Cubemap*>(
        Object::Produce(Cubemap::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // From here on the strip is the reference. This half checks that rendering into a texture with
    // readable pixels agrees with the render texture path.
    pixels->Reset();
    m_Objects.push_back(pixels);
    ASSERT_TRUE(pixels->InitTexture(kFaceSize, kFaceSize, kTexFormatRGBA32, 0));
    m_Device->BeginFrame();
    EXPECT_TRUE(camera.RenderToCubemap(pixels, 63));
    m_Device->EndFrame();
    // Collects the largest difference over 6 faces, 1024 pixels and 3 channels, so 18432
    // comparisons end in one assertion instead of a flood of messages.
    int32_t worst = 0;
    for (int face = 0; face < 6; ++face)
    {
        std::vector<ColorRGBAf> colors(size_t(kFaceSize * kFaceSize));
        ASSERT_TRUE(pixels->GetPixels(0, 0, kFaceSize, kFaceSize, 0, face, colors.data()));
        for (int y = 0; y < kFaceSize; ++y)
            for (int x = 0; x < kFaceSize; ++x)
            {
                // Despite its name this points into the strip read back above, not into the golden
                // file. For face 1 and x = 3 the byte offset in the row is (32 + 3) * 4 = 140.
                const uint8_t* golden = strip.GetRowPtr(y) + (face * kFaceSize + x) * 4;
                const ColorRGBAf& c = colors[size_t(y * kFaceSize + x)];
                const float channels[3] = {c.r, c.g, c.b};
                // Floats are rounded to the nearest byte before comparing: 0.5 becomes 127.5 + 0.5
                // = 128. Truncating would add an error of up to one step and use up the tolerance.
                // Alpha is not compared.
                for (int k = 0; k < 3; ++k)
                    worst =
                        std::max(worst, std::abs(int32_t(channels[k] * 255.0f + 0.5f) - int32_t(golden[k])));
            }
    }
    EXPECT_LE(worst, 1) << "the cubemap texture's faces match the render texture's";
}

// The probe at the room's centre renders one face per frame, then convolves and finishes; the
// camera then sees the room mirrored in the sphere.
TEST_F(ReflectionProbeGLESTest, AMirrorSphereLitByARealtimeProbeAfterItsEightTimeSlicedSteps)
{
    if (!Ready())
        return;
    // The lit cube would hide the sphere: it moves behind the camera.
    SetLocalPosition(*m_Scene.cube->GetTransform(), Vector3f(0.0f, -2.0f, -2.5f));
    ASSERT_NE(AddMirrorSphere(m_Reflective.get(), m_Room, Vector3f(0, 0, 0), 1.4f), nullptr);
    GameObject* probeObject = CreateGameObject("Probe", "Transform", nullptr);
    m_Probe.SetTransform(probeObject->GetTransform());
    m_Probe.mode = ReflectionProbe::kModeRealtime;
    m_Probe.refreshMode = 2;
    m_Probe.timeSlicingMode = 1;
    m_Probe.resolution = 64;
    m_Probe.hdr = false;
    m_Probe.nearClip = 0.8f;
    m_Probe.boxSize = Vector3f(6, 6, 6);
    m_Probe.clearFlags = Camera::kClearSolidColor;
    m_Probe.backgroundColor = ColorRGBAf(0, 0, 0, 1);
    ReflectionProbeContext& context = *GetReflectionProbeContext();
    // The probe is fully configured before it is added and its update requested. The request only
    // queues work; the frames of the loop below carry it out.
    context.AddProbe(m_Probe);
    context.RequestUpdate(m_Probe, 1, 0, false);
    for (int frame = 1; frame <= 8; ++frame)
    {
        m_Device->BeginFrame();
        GetRenderManager().RenderOffscreenCameras();
        m_Device->EndFrame();
        // Checked after each frame, so finishing too early fails as well as finishing too late.
        // Six faces take frames 1 to 6, the convolution and the finish take 7 and 8, and the flag
        // must turn true exactly on the eighth.
        EXPECT_EQ(m_Probe.renderedOnce, frame == 8) << frame;
    }
    // Fatal, because without this texture the sphere has nothing to mirror and the image
    // comparison would say little.
    ASSERT_NE(m_Probe.realtimeTexture, nullptr);

    RenderTexture* target = NewTexture(kFrameSize, kTexDim2D, kDepthFormat24Stencil);
    Camera& camera = SceneCamera();
    // The camera gets its target after the eight probe frames, so the frame below is the first one
    // drawn into it.
    camera.SetTargetTexture(target);
    SetLocalPosition(*m_Scene.camera->GetTransform(), Vector3f(0.0f, 0.6f, -2.2f));
    m_Device->BeginFrame();
    // The frame's probe data (the finished probe shows its realtime texture).
    GetRenderManager().RenderOffscreenCameras();
    Image frame(kFrameSize, kFrameSize, kTexFormatRGBA32);
    RenderTexture::SetActive(target);
    EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kFrameSize, kFrameSize, 0, 0));
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();
    // The camera lets go of the target before TearDown destroys the texture.
    camera.SetTargetTexture(nullptr);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("ReflectionProbeSphereGLES.png")), 0);
}

namespace
{
// Clears every face of the cube's levels from `first` on to the colour.
void FillCube(GfxDeviceGLES& device, RenderTexture* cube, const float color[4], int first = 0)
{
    // Stops once the shifted width reaches 0. A cube 16 wide has levels 0 to 4, with sizes 16, 8,
    // 4, 2 and 1. The cube must have been made with mip maps, and its last face stays active on
    // return.
    for (int level = first; (cube->GetWidth() >> level) >= 1; ++level)
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(cube, level, face);
            device.Clear(kGfxClearColor, color, 1.0f, 0);
        }
}

// The colour at the centre of a face and level.
ColorRGBA32 CubeTexel(GfxDeviceGLES& device, RenderTexture* cube, int level, int face)
{
    // The clamp keeps the size at 1 or more, as for the smallest level: 16 >> 4 = 1.
    const int size = std::max(cube->GetWidth() >> level, 1);
    Image texels(size, size, kTexFormatRGBA32);
    RenderTexture::SetActive(cube, level, face);
    EXPECT_TRUE(device.ReadbackImage(texels, 0, 0, size, size, 0, 0));
    // For a size of 4 this is row 2, byte 8. For a size of 1 both halves round down to 0, which is
    // the single texel. The face that was read stays active.
    const uint8_t* p = texels.GetRowPtr(size / 2) + (size / 2) * 4;
    return ColorRGBA32(p[0], p[1], p[2], p[3]);
}
} // namespace

// The blend mixes the two cubes at every level of a mip-mapped destination, and the convolution of
// a cube of one colour leaves every blurred and glossy level that colour.
TEST_F(ReflectionProbeGLESTest, TheCubeBlendAndConvolutionDrawOnTheDevice)
{
    if (!Ready())
        return;
    // Unlike NewTexture this makes a small cube with a mip chain. The mip settings have to be in
    // place before Create allocates the levels.
    auto newCube = [&](bool mipMaps)
    {
        auto* texture = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->SetWidth(16);
        texture->SetHeight(16);
        texture->SetDimension(kTexDimCube);
        texture->SetDepthFormat(0);
        texture->SetMipMap(mipMaps);
        // With automatic generation off, the lower levels hold just what the clears, the blend and
        // the convolution draw into them.
        texture->SetGenerateMips(false);
        EXPECT_TRUE(texture->Create());
        m_Objects.push_back(texture);
        return texture;
    };
    RenderTexture* red = newCube(true);
    RenderTexture* blue = newCube(true);
    RenderTexture* mixed = newCube(true);
    m_Device->BeginFrame();
    const float redColor[4] = {1, 0, 0, 1}, blueColor[4] = {0, 0, 1, 1};
    FillCube(*m_Device, red, redColor);
    FillCube(*m_Device, blue, blueColor);
    // The weight belongs to the second cube. Red keeps 0.75 * 255 = 191.25, so 191, and blue gets
    // 0.25 * 255 = 63.75, so 64.
    ASSERT_TRUE(CubeBlend(red, blue, mixed, 0.25f));
    // Samples the largest, a middle and the smallest level, with sizes 16, 4 and 1, so a blend
    // that drew only level 0 would fail.
    for (int level : {0, 2, 4})
        for (int face = 0; face < 6; ++face)
        {
            const ColorRGBA32 c = CubeTexel(*m_Device, mixed, level, face);
            EXPECT_NEAR(c.r, 191, 1) << level << " " << face;
            EXPECT_NEAR(c.b, 64, 1) << level << " " << face;
        }

    RenderTexture* work = newCube(true);
    // Level 0 of one colour, the levels below it of another: the convolution draws every level.
    const float green[4] = {0.2f, 0.6f, 0.4f, 1};
    // Red in the lower levels and blue in the work cube are far from the expected colour. A level
    // the convolution left untouched, or one filled from a work level it never drew, would show up
    // in the checks below.
    FillCube(*m_Device, mixed, redColor, 1);
    FillCube(*m_Device, work, blueColor);
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(mixed, 0, face);
        m_Device->Clear(kGfxClearColor, green, 1.0f, 0);
    }
    EXPECT_EQ(ConvolveCubemap(mixed, work, true, 63, 1, 1, false), 1);
    // Works on the same pair of cubes as the call before it. The colours are checked after both
    // calls, so they cover the combined result.
    EXPECT_EQ(ConvolveCubemap(mixed, work, true, 63, 2, -1, true), 1);
    for (int level = 0; level <= 4; ++level)
        for (int face = 0; face < 6; ++face)
        {
            const ColorRGBA32 c = CubeTexel(*m_Device, mixed, level, face);
            // The expected bytes are the clear colour times 255: 0.2 gives 51, 0.6 gives 153 and
            // 0.4 gives 102. Filtering a cube of one colour is an average of equal values, so each
            // of the five levels must keep it.
            EXPECT_NEAR(c.r, 51, 2) << level << " " << face;
            EXPECT_NEAR(c.g, 153, 2) << level << " " << face;
            EXPECT_NEAR(c.b, 102, 2) << level << " " << face;
        }
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();
}

// Two spheres of one material inside the builder's baked box of light probes, each lit by the
// probes around it: the corners on +x are red, on +y green, on +z blue, so the right sphere is
// redder than the left (the second sphere's light-probe values reach its draw although its pass
// state equals the first's).
TEST_F(ReflectionProbeGLESTest, TwoSpheresLitByTheBakedBoxOfLightProbes)
{
    if (!Ready())
        return;
    // Kept in m_Shaders so that the shader outlives the material made from it, which TearDown
    // destroys earlier.
    m_Shaders.push_back(BuildPreparedShader(DataPath("ProbeLit.json")));
    Shader* probeLit = m_Shaders.back().get();
    ASSERT_NE(probeLit, nullptr);
    SphericalHarmonicsL2 corners[8];
    for (int i = 0; i < 8; ++i)
    {
        corners[i].Clear();
        // Bit 0 of the corner index switches red, bit 1 green and bit 2 blue. Corner 5, binary
        // 101, gets red 0.9, green 0.1 and blue 0.9. Coefficient 0 is the constant term and the
        // rest stay cleared, so the light at a corner is the same from all directions and the
        // colour depends on position alone.
        for (int channel = 0; channel < 3; ++channel)
            corners[i].GetCoefficient(channel, 0) = (i & (1 << channel)) != 0 ? 0.9f : 0.1f;
    }
    LightProbes* probes = MakeBoxLightProbes(Vector3f(0, 0, 0), Vector3f(1.5f, 1.0f, 1.0f), corners);
    ASSERT_NE(probes, nullptr);
    m_Objects.push_back(probes);
    auto* lightmaps = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    lightmaps->Reset();
    // The settings object is what links the probes to rendering, through the context slot set
    // next. It is not in m_Objects, so this test deletes it itself.
    lightmaps->SetLightProbes(PPtr<Object>(probes));
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmaps);

    // Takes the lit cube out of the view, as in the mirror sphere test, so that it does not cover
    // the two spheres.
    SetLocalPosition(*m_Scene.cube->GetTransform(), Vector3f(0.0f, -2.0f, -2.5f));
    Mesh* sphere = MakeSphereMesh(12, 16);
    ASSERT_NE(sphere, nullptr);
    m_Objects.push_back(sphere);
    Material* material = Material::CreateMaterial(probeLit, 0);
    m_Objects.push_back(material);
    // The spheres differ in x alone and share mesh, material and scale, so a difference in their
    // colour comes from the probes.
    for (const float x : {-0.8f, 0.8f})
    {
        GameObject* gameObject =
            CreateGameObject("Probe Lit", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_Objects.push_back(gameObject);
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(sphere);
        MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        renderer->SetLightProbeUsage(1);
        SetLocalPosition(*gameObject->GetTransform(), Vector3f(x, 0.2f, 0.3f));
        SetLocalScale(*gameObject->GetTransform(), Vector3f(0.9f, 0.9f, 0.9f));
    }

    RenderTexture* target = NewTexture(kFrameSize, kTexDim2D, kDepthFormat24Stencil);
    Camera& camera = SceneCamera();
    camera.SetTargetTexture(target);
    m_Device->BeginFrame();
    CullResults results;
    // Fills the results that Render then draws from, so the two calls belong together and in this
    // order. The camera is driven directly here, without the render manager's loop over cameras.
    camera.Cull(results);
    camera.Render(results, RenderManager::kFrameRenderFlags);
    Image frame(kFrameSize, kFrameSize, kTexFormatRGBA32);
    RenderTexture::SetActive(target);
    EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kFrameSize, kFrameSize, 0, 0));
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();
    camera.SetTargetTexture(nullptr);
    // The slot is emptied before the settings are deleted, so the context never points at a
    // deleted object.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
    Object::DeleteObjectInternal(lightmaps);
    EXPECT_EQ(CompareWithGoldenImage(frame, DataPath("LightProbeSpheresGLES.png")), 0);
}

// The same two spheres drawn instanced: a material pass with an instancing variant draws both in
// one instanced run, each instance with its own light-probe values from the per-instance SH arrays.
// The frame equals the one drawn without instancing (each sphere its own draw) within 1 per channel.
// The shader builder marks the pass, whose variants list "INSTANCING_ON"; the test draws the frame
// once with the mark taken off and once with it.
TEST_F(ReflectionProbeGLESTest, TwoInstancedSpheresEachLitByItsOwnLightProbes)
{
    if (!Ready())
        return;
    m_Shaders.push_back(BuildPreparedShader(DataPath("ProbeLitInstanced.json")));
    Shader* probeLit = m_Shaders.back().get();
    ASSERT_NE(probeLit, nullptr);
    Shadrix::RuntimeShader* runtime = probeLit->GetRuntimeShader();
    ASSERT_NE(runtime, nullptr);
    ASSERT_GT(runtime->GetSubShaderCount(), 0);
    // Points into the runtime shader, which owns the pass. The test later changes the flag in
    // place, so the change reaches the material that draws with this shader.
    Shadrix::Pass* pass = runtime->GetSubShader(0).GetPass(0);
    ASSERT_NE(pass, nullptr);
    EXPECT_TRUE(pass->hasInstancingVariant) << "a variant lists INSTANCING_ON";
    // Fatal, since the instanced frame cannot be drawn on a device without instancing.
    ASSERT_TRUE(GetGraphicsCaps().hasInstancing);
    SphericalHarmonicsL2 corners[8];
    for (int i = 0; i < 8; ++i)
    {
        corners[i].Clear();
        // The same colours as in the test above: corner 3, binary 011, is red and green at 0.9
        // with blue at 0.1.
        for (int channel = 0; channel < 3; ++channel)
            corners[i].GetCoefficient(channel, 0) = (i & (1 << channel)) != 0 ? 0.9f : 0.1f;
    }
    LightProbes* probes = MakeBoxLightProbes(Vector3f(0, 0, 0), Vector3f(1.5f, 1.0f, 1.0f), corners);
    ASSERT_NE(probes, nullptr);
    m_Objects.push_back(probes);
    auto* lightmaps = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    lightmaps->Reset();
    lightmaps->SetLightProbes(PPtr<Object>(probes));
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmaps);

    SetLocalPosition(*m_Scene.cube->GetTransform(), Vector3f(0.0f, -2.0f, -2.5f));
    Mesh* sphere = MakeSphereMesh(12, 16);
    ASSERT_NE(sphere, nullptr);
    m_Objects.push_back(sphere);
    // One mesh and one material for both renderers is the condition for drawing them in one
    // instanced run. Separate materials would split it in two.
    Material* material = Material::CreateMaterial(probeLit, 0);
    m_Objects.push_back(material);
    for (const float x : {-0.8f, 0.8f})
    {
        GameObject* gameObject =
            CreateGameObject("Probe Lit", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_Objects.push_back(gameObject);
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(sphere);
        MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        renderer->SetLightProbeUsage(1);
        SetLocalPosition(*gameObject->GetTransform(), Vector3f(x, 0.2f, 0.3f));
        SetLocalScale(*gameObject->GetTransform(), Vector3f(0.9f, 0.9f, 0.9f));
    }

    RenderTexture* target = NewTexture(kFrameSize, kTexDim2D, kDepthFormat24Stencil);
    Camera& camera = SceneCamera();
    camera.SetTargetTexture(target);
    // Draws the unchanged scene with the pass flag set as asked, so two calls differ in that flag
    // alone. It hands back the pixels and the render loop's counts for the frame.
    const auto render = [&](bool instancingVariant, Image& frame, int32_t& instancedRuns, int32_t& passes) {
        pass->hasInstancingVariant = instancingVariant;
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        camera.Render(results, RenderManager::kFrameRenderFlags);
        // The statistics describe the latest run of the loop, so they are copied right after
        // Render, before anything else can draw.
        instancedRuns = ForwardRenderLoop::GetLastStats().instancedRuns;
        passes = ForwardRenderLoop::GetLastStats().passesApplied;
        RenderTexture::SetActive(target);
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kFrameSize, kFrameSize, 0, 0));
        RenderTexture::SetActive(nullptr);
        m_Device->EndFrame();
    };
    Image single(kFrameSize, kFrameSize, kTexFormatRGBA32);
    Image instanced(kFrameSize, kFrameSize, kTexFormatRGBA32);
    // Starting at -1 keeps a count that was never written from passing as the expected 0 runs, or
    // as equal to a real pass count.
    int32_t singleRuns = -1, instancedRunCount = -1, singlePasses = -1, instancedPasses = -1;
    render(false, single, singleRuns, singlePasses);
    render(true, instanced, instancedRunCount, instancedPasses);
    pass->hasInstancingVariant = false;
    camera.SetTargetTexture(nullptr);
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
    Object::DeleteObjectInternal(lightmaps);

    EXPECT_EQ(singleRuns, 0);
    EXPECT_EQ(instancedRunCount, 1) << "both spheres in one instanced run";
    // Drawn one by one, the second sphere's probe values reach its draw in the per-draw sheet: its
    // pass, equal to the first sphere's, is applied once for both, as for the instanced run.
    EXPECT_EQ(singlePasses, instancedPasses);
    int largest = 0;
    // Walks bytes rather than pixels, 64 * 4 = 256 to a row, so alpha is compared too.
    for (int32_t y = 0; y < kFrameSize; ++y)
        for (int32_t x = 0; x < kFrameSize * 4; ++x)
            largest = std::max(largest, std::abs(int(single.GetRowPtr(y)[x]) - int(instanced.GetRowPtr(y)[x])));
    EXPECT_LE(largest, 1) << "instanced and single draws see the same probe lighting";
    // The right sphere (nearer the red corners) is redder than the left one: a row through both
    // (the background's green is low, the floor's blue, the spheres' both high).
    int32_t leftRed = -1, rightRed = -1;
    // Looks for the first row where both sample points hit a sphere. The columns are 16 and 48, at
    // byte offsets 64 and 192. The loop ends as soon as leftRed is set, and -1 afterwards means no
    // row matched.
    for (int32_t y = 0; y < kFrameSize && leftRed < 0; ++y)
    {
        const uint8_t* left = instanced.GetRowPtr(y) + (kFrameSize / 4) * 4;
        const uint8_t* right = instanced.GetRowPtr(y) + (kFrameSize * 3 / 4) * 4;
        // Bytes 1 and 2 are green and blue. Both must exceed 100 at both points, which rules out
        // the background and the floor.
        if (left[1] > 100 && left[2] > 100 && right[1] > 100 && right[2] > 100)
        {
            leftRed = left[0];
            rightRed = right[0];
        }
    }
    ASSERT_GE(leftRed, 0) << "no row through both spheres";
    // The margin of 50 is far above the tolerance of 1 between the two frames. If both instances
    // read the same probe values, the two reds would be nearly equal and this would fail.
    EXPECT_GT(rightRed, leftRed + 50);
    EXPECT_EQ(CompareWithGoldenImage(instanced, DataPath("LightProbeSpheresInstancedGLES.png")), 0);
}
