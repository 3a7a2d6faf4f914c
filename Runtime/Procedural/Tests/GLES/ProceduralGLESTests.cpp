// A builder-made package and material generated on the system's worker into a real OpenGL ES
// texture on Mesa, read back through a framebuffer; a cache-mode material's second run reads the
// cache without computing; the output texture on the data builder's lit cube, drawn through a
// camera, matches a golden image.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <vector>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Platform/Substance/SubstanceAssembly.h"
#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/Shader.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace
{
// Reset gives the new object its defaults. AwakeFromLoad is not called here, so a caller that
// needs it fills in the fields first and then calls it.
template <class T> T* NewObject()
{
    T* object = static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// A 4 x 4 checker of 2 x 2 cells: black (top left) and a blue-green that the "tint" input sets.
std::string CheckerAssembly()
{
    SubstanceGraphData graph;
    graph.graphName = "floor";
    // The size input holds exponents of two: a value of 2 on each axis gives 1 << 2 = 4 pixels.
    // Its identifier, type and name must match the input that MakeMaterial puts on the material.
    SubstanceGraphInput size;
    size.identifier = 1;
    size.type = 8;
    size.name = "$outputsize";
    size.values[0] = size.values[1] = 2;
    graph.inputs = {size};
    SubstanceGraphSource checker;
    checker.identifier = 10;
    checker.kind = SubstanceGraphSource::kChecker;
    // Two cells along each axis of a 4 pixel output make each cell 2 pixels wide, which is what
    // the x / 2 and y / 2 of the pixel test rely on.
    checker.cells = 2;
    // Both colours need an alpha of 1, because the texture record takes its alpha from the
    // output's own channel. The second colour (0, 0.5, 1, 1) reads back as about (0, 128, 255,
    // 255).
    checker.first[3] = 1.0f;
    checker.second[1] = 0.5f;
    checker.second[2] = 1.0f;
    checker.second[3] = 1.0f;
    graph.sources = {checker};
    return WriteSubstanceAssembly({graph});
}

class ProceduralGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without a display SetUp ends here with m_Device still null, and TearDown uses that null
        // to tell that the device was never made.
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        SetDeviceRootFolder(m_Temp.Path().c_str());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        // The device has to be in both the service slot and the real device slot before the
        // substance system starts, since generation ends in uploads through it. TearDown empties
        // both slots before it deletes the device.
        m_Global = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        // Clears the kit's call log, so that call counts start from this test's own work.
        SubstanceKitReset();
        ASSERT_TRUE(SubstanceSystem::Create());
    }
    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        // The order matters: the system with its worker goes first, then the engine and its
        // objects, and the device is deleted after nothing else should reach it. The service slot
        // is restored before the delete so that it does not keep a dangling pointer.
        SubstanceSystem::Destroy();
        StopTestEngine();
        DestroyCachingManager();
        SetRealGfxDevice(nullptr);
        m_Global.reset();
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        SetDeviceRootFolder(nullptr);
    }
    // Builds a package, one texture and the material that joins them, and hands the texture back
    // through the reference. The numbers have to agree with CheckerAssembly, as the parts find
    // each other by identifier.
    ProceduralMaterial* MakeMaterial(int32_t behavior, ProceduralTexture*& texture)
    {
        SubstanceArchive* package = NewObject<SubstanceArchive>();
        package->SetAssembly(CheckerAssembly());
        texture = NewObject<ProceduralTexture>();
        // Both halves of the UID are 10, the checker's identifier in the assembly. The size input
        // names the same 10 in alteredTexturesUID, which ties a change of size to this output.
        texture->GetRecord().textureUID = (10ull << 32) | 10;
        texture->GetRecord().format = 1;
        texture->GetRecord().mipmaps = 1;
        // Alpha from the output's own alpha channel.
        texture->GetRecord().alphaSourceIsGrayscale = false;
        // The record must be complete before this call, and the texture is awake before the
        // material lists it.
        texture->AwakeFromLoad(kAwakeFromLoadAfterLoading);
        ProceduralMaterial* material = NewObject<ProceduralMaterial>();
        material->SetName("floor");
        material->SetPackage(package);
        material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        // Mirrors the assembly's input: identifier 1, type 8 and the value 2 for 4 pixels on each
        // axis.
        SubstanceInput size;
        size.name = "$outputsize";
        size.internalType = 8;
        size.internalIdentifier = 1;
        size.value.scalar[0] = size.value.scalar[1] = 2;
        size.alteredTexturesUID = {10};
        material->GetState().inputs = {size};
        // The hash is fixed, so two materials made here share one cache entry. The cache test
        // depends on that for its second run.
        material->GetState().hash.bytes[0] = 7;
        material->SetLoadingBehavior(behavior);
        // The tests go straight from here to WaitForCompletion, so this call is what sets
        // generation going. Package, textures, inputs, hash and loading behaviour must all be set
        // before it.
        material->AwakeFromLoad(kAwakeFromLoadAfterLoading);
        return material;
    }
    // The RGBA bytes of level 0 of the device texture of an id, read through a framebuffer.
    std::vector<uint8_t> ReadTexture(int32_t textureID, int width, int height)
    {
        // The native pointer carries the GL texture name as an integer; 0 would mean that the
        // device holds no texture for the id.
        const GLuint texture = GLuint(m_Device->GetNativeTexturePointer(textureID));
        EXPECT_NE(texture, 0u);
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // The fill value 0xEE (238) is not within 1 of the expected 0, 128 or 255, so a read that
        // wrote nothing cannot pass for a correct picture.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xEE);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        // The GL calls above bypass the device's own record of bound objects. Invalidating it
        // keeps later draws from relying on bindings that have changed.
        m_Device->InvalidateState();
        return pixels;
    }

    // Serves as the device root folder, so cache files of one test are not found by the next.
    TempFolder m_Temp;
    GfxDeviceGLES* m_Device = nullptr;
    // Held by pointer because it can only be built once the device exists and must be released
    // before the device is deleted.
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Global;
};
} // namespace

TEST_F(ProceduralGLESTest, TheWorkerGeneratesTheCheckerIntoTheDeviceTexture)
{
    ProceduralTexture* texture = nullptr;
    MakeMaterial(kProceduralLoadingGenerate, texture);
    // Generation runs on the worker, so the upload state and the pixels are meaningful only after
    // this wait.
    GetSubstanceSystem()->WaitForCompletion();
    ASSERT_EQ(texture->GetRecord().uploadState, kProceduralUploadGenerated);
    const std::vector<uint8_t> pixels = ReadTexture(texture->GetTextureID(), 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The cell indices are summed and an odd sum picks the second colour: pixel (2, 1)
            // gives 1 + 0 = 1, the blue-green, and pixel (3, 3) gives 1 + 1 = 2, black.
            const bool second = ((x / 2) + (y / 2)) % 2 == 1;
            // A green of 0.5 is 127.5 in bytes, so 128 is compared with a tolerance of 1 to accept
            // either rounding.
            const int expected[4] = {0, second ? 128 : 0, second ? 255 : 0, 255};
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(pixels[size_t(y * 4 + x) * 4 + size_t(c)], expected[c], 1)
                    << "pixel " << x << ", " << y << " channel " << c;
        }
}

TEST_F(ProceduralGLESTest, ASecondCacheModeRunReadsTheCacheWithoutComputing)
{
    ProceduralTexture* first = nullptr;
    MakeMaterial(kProceduralLoadingCache, first);
    GetSubstanceSystem()->WaitForCompletion();
    const std::vector<uint8_t> generated = ReadTexture(first->GetTextureID(), 4, 4);
    // Drops the calls of the first run, so the counts below belong to the second material alone.
    // The pixels of the first were read before this.
    SubstanceKitReset();
    ProceduralTexture* second = nullptr;
    MakeMaterial(kProceduralLoadingCache, second);
    GetSubstanceSystem()->WaitForCompletion();
    EXPECT_EQ(SubstanceKitCallCount("substanceHandlePushOutputs"), 0u);
    // rfind with position 0 is a prefix test. Calls other than compute pass, and a compute call
    // passes only if it asked for 0 outputs, so a run that merely starts the kit is still
    // accepted.
    for (const std::string& call : SubstanceKitCallLog())
        EXPECT_TRUE(call.rfind("substanceHandleCompute(", 0) != 0 ||
                    call == "substanceHandleCompute(0 outputs)")
            << call;
    EXPECT_EQ(second->GetRecord().uploadState, kProceduralUploadGenerated);
    // The comparison is exact, without the tolerance of the test above, because the cache must
    // return the very bytes that were generated.
    EXPECT_EQ(ReadTexture(second->GetTextureID(), 4, 4), generated);
}

namespace
{
constexpr int32_t kFrameSize = 64;

// A shader is an engine object, so the unique_ptr has to release it through the object system and
// not with a plain delete.
struct ShaderDeleter
{
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};

// The data builder's lit cube scene (forward-lit shader, directional light, camera) rendering into a
// 64 x 64 target, beside the procedural system of the fixture.
class ProceduralCubeGLESTest : public ProceduralGLESTest
{
protected:
    void SetUp() override
    {
        ProceduralGLESTest::SetUp();
        // A skip or a fatal assertion in the base SetUp only leaves that function, so it has to be
        // checked here before the device is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        InitBuiltinShaderParams();
        m_Shader.reset(BuildShader(std::string(GetEngineShaderFolder()) + "/" + kLitCubeShaderFile, nullptr));
        ASSERT_NE(m_Shader, nullptr);
        ASSERT_TRUE(PrepareBuiltShaderForPlatform(*m_Shader, 9));
        ASSERT_TRUE(MakeLitCubeScene(m_Shader.get(), m_Scene));
        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // Size and depth format are set before Create, which allocates the surfaces from them. The
        // camera is pointed at the target only once that has succeeded.
        m_Target->SetWidth(kFrameSize);
        m_Target->SetHeight(kFrameSize);
        m_Target->SetDepthFormat(kDepthFormat24Stencil);
        ASSERT_TRUE(m_Target->Create());
        m_Scene.camera->QueryComponent<Camera>()->SetTargetTexture(m_Target);
    }
    void TearDown() override
    {
        // The scene goes first, since its camera refers to the target and its material to the
        // shader. The target is deactivated before it is destroyed, and the base class comes last
        // because releasing these resources still needs the device.
        DestroyLitCubeScene(m_Scene);
        RenderTexture::SetActive(nullptr);
        if (m_Target != nullptr)
            DestroyObjectImmediate(m_Target);
        m_Target = nullptr;
        m_Shader.reset();
        Shader::DestroyDefaultRuntimeShader();
        RenderTexture::ReleaseAll();
        ProceduralGLESTest::TearDown();
    }
    // Guards the test body against a SetUp that stopped early and left the scene or the target
    // unset.
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    // Culls and renders the scene's camera into the target; the pixels read back.
    void RenderFrame(Image& frame)
    {
        Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        camera.Render(results, RenderManager::kFrameRenderFlags);
        // Makes the target current again after the camera's render, so that the readback takes its
        // pixels. This happens before the frame is ended.
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kFrameSize, kFrameSize, 0, 0));
        m_Device->EndFrame();
    }

    std::unique_ptr<Shader, ShaderDeleter> m_Shader;
    LitCubeScene m_Scene;
    // An engine object without an owning pointer; TearDown destroys it.
    RenderTexture* m_Target = nullptr;
};
} // namespace

// The worker's generated checker, point-sampled on the lit cube in place of the scene's own texture.
TEST_F(ProceduralCubeGLESTest, TheGeneratedTextureOnTheLitCubeMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    ProceduralTexture* texture = nullptr;
    MakeMaterial(kProceduralLoadingGenerate, texture);
    GetSubstanceSystem()->WaitForCompletion();
    ASSERT_EQ(texture->GetRecord().uploadState, kProceduralUploadGenerated);
    // Mode 0 is point sampling, which keeps the borders between the 2 pixel cells sharp on the
    // cube.
    texture->SetFilterMode(0);
    m_Scene.material->SetTexture(FastPropertyName("_MainTex").index, texture);

    Image frame(kFrameSize, kFrameSize, kTexFormatRGBA32);
    RenderFrame(frame);
    // Confirms that the cube itself was drawn, so a failure to draw is told apart from a wrong
    // picture.
    EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1);
    EXPECT_EQ(
        CompareWithGoldenImage(frame, std::string(SKARROW_PROCEDURAL_TEST_DATA) + "/ProceduralCubeGLES.png"),
        0);
}
