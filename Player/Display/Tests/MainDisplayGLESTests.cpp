// The data builder's lit cube rendered by its camera into the screen, which is the main display's
// surface, on Mesa: the drawable read back after the display's present matches the cube's golden
// image within 1 per channel with the target equal to the drawable, with a smaller target copied
// onto the drawable, and (against a golden of its own) with 4x multisampling resolved straight into
// the drawable. Also the engine's side of the displays: its glue rules and the rebuild of the
// surface by the engine view; and the player's main display, which its frames go through.
#include <gtest/gtest.h>
#include <png.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Platform/Shell/RenderPluginDelegate.h"
#include "Platform/Shell/VexelView.h"
#include "Player/Display/DisplayListScripting.h"
#include "Player/Display/PlayerDisplayEngine.h"
#include "Player/Display/PlayerMainDisplay.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Screenshot/Screenshot.h"
#include "Runtime/Shaders/Shader.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace
{
constexpr int32_t kSize = 64;

std::string DisplayDataPath(const char* name)
{
    return std::string(SKARROW_DISPLAY_TEST_DATA) + "/" + name;
}

struct ShaderDeleter
{
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};

// The application around the view: graphics are up, the game view is not shown yet.
class TestViewHost : public VexelViewHost
{
public:
    bool IsGraphicsReady() override { return graphicsReady; }
    bool IsEngineStarted() override { return false; }
    bool IsEnginePaused() override { return false; }
    void RepaintFrame() override {}
    void SetSkipPresent(bool) override {}
    RenderPluginDelegate* RenderDelegate() override { return renderDelegate; }
    bool graphicsReady = true;
    RenderPluginDelegate* renderDelegate = nullptr;
};

class MainDisplayGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        ResetScreenState();
        CreateScreenManagerIPhone();
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        m_Shader.reset(BuildShader(std::string(GetEngineShaderFolder()) + "/Legacy-Diffuse.json", nullptr));
        ASSERT_NE(m_Shader, nullptr);
        ASSERT_TRUE(PrepareBuiltShaderForPlatform(*m_Shader, 9));
        ASSERT_TRUE(MakeLitCubeScene(m_Shader.get(), m_Scene));

        SetVexelSelectedRenderingAPI(kDisplayAPIOpenGLES3);
        VexelRenderingView::InitializeForAPI(kDisplayAPIOpenGLES3);
        m_Engine = std::make_unique<PlayerDisplayEngine>(*m_Device);
        InitRenderingGLES(kDisplayAPIOpenGLES3, *m_Engine);
    }
    void TearDown() override
    {
        // The displays go while the device and its context are there.
        if (CurrentContextGLES() != GetMainGLESContext())
            MakeContextCurrentGLES(GetMainGLESContext());
        if (m_Engine != nullptr)
            m_Engine->SyncDeviceContext();
        m_View.reset();
        DisplayManager::Shutdown();
        if (m_Engine != nullptr)
            m_Engine->SyncDeviceContext();
        m_MainView.reset();
        m_Screens.reset();
        m_Engine.reset();
        SetDisplayCapsGLES(DisplayCapsGLES());
        SetVexelSelectedRenderingAPI(0);
        VexelRenderingView::InitializeForAPI(0);
        DestroyLitCubeScene(m_Scene);
        m_Shader.reset();
        Shader::DestroyDefaultRuntimeShader();
        RenderTexture::ReleaseAll();
        m_Service.reset();
        if (m_Device != nullptr)
            SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        ReleaseScreenManager();
        ResetScreenState();
        StopTestEngine();
    }
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    // The main screen of the drawable's size and the display manager over it, with the main view.
    void MakeDisplays(int32_t drawableWidth, int32_t drawableHeight)
    {
        m_Screens =
            std::make_unique<ShellScreenList>(MakeShellScreen(0, drawableWidth, drawableHeight, 1.0f));
        DisplayManager::Initialize(*m_Screens, *m_Engine);
        m_MainView = std::make_unique<VexelRenderingView>(float(drawableWidth), float(drawableHeight));
        DisplayManager::Instance()->MainDisplay()->CreateWithWindowAndView(&m_Window, m_MainView.get());
    }
    DisplayConnection& Main() { return *DisplayManager::Instance()->MainDisplay(); }

    // The surface rebuilt with the parameters, made the screen (the device's back buffer), the
    // camera rendered into it in a frame, the display presented; the drawable read back.
    void RenderThroughMainDisplay(const RenderingSurfaceParams& params, std::vector<uint8_t>& drawable)
    {
        Main().RecreateSurface(params);
        m_Engine->MakeMainDisplayContextCurrent();
        VexelDisplaySurfaceGLES& surface = *Main().SurfaceGLES();
        m_Engine->SetMainDisplayBackBuffer(surface.engineColorBuffer, surface.engineDepthBuffer);
        Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
        camera.SetTargetTexture(nullptr);
        m_Device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        camera.Render(results, RenderManager::kFrameRenderFlags);
        m_Device->EndFrame();
        EXPECT_EQ(ForwardRenderLoop::GetLastStats().objectsDrawn, 1);
        DisplayManager::Instance()->Present();
        ASSERT_TRUE(ReadDrawablePixelsGLES(surface, *m_Engine, drawable));
        m_Engine->SyncDeviceContext();
    }
    // Every step-th pixel of the drawable starting at `offset`, as a kSize x kSize frame.
    static void Sample(const std::vector<uint8_t>& drawable, int32_t drawableWidth, int32_t step,
                       int32_t offset, Image& frame)
    {
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                std::memcpy(
                    frame.GetRowPtr(y) + x * 4,
                    &drawable[(size_t(y * step + offset) * drawableWidth + size_t(x * step + offset)) * 4],
                    4);
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::unique_ptr<Shader, ShaderDeleter> m_Shader;
    LitCubeScene m_Scene;
    std::unique_ptr<PlayerDisplayEngine> m_Engine;
    std::unique_ptr<ShellScreenList> m_Screens;
    std::unique_ptr<VexelRenderingView> m_MainView;
    ShellWindow m_Window;
    TestViewHost m_Host;
    std::unique_ptr<VexelView> m_View;
};

RenderingSurfaceParams Params(int32_t samples, int32_t width, int32_t height)
{
    RenderingSurfaceParams params;
    params.msaaSamples = samples;
    params.targetWidth = width;
    params.targetHeight = height;
    return params;
}
} // namespace

TEST_F(MainDisplayGLESTest, TheLitCubeThroughADrawableSizedTargetMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    MakeDisplays(kSize, kSize);
    std::vector<uint8_t> drawable;
    RenderThroughMainDisplay(Params(0, -1, -1), drawable);
    const VexelDisplaySurfaceGLES& surface = *Main().SurfaceGLES();
    EXPECT_EQ(surface.offscreenFramebuffer, 0u);
    EXPECT_EQ(surface.multisampleFramebuffer, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(GetScreenManager().GetWidth(), kSize);
    // Gamma colour space: the frame is written without sRGB conversion.
    EXPECT_TRUE(GetGLESSurfaceState().initialised);
    EXPECT_FALSE(GetGLESSurfaceState().srgbWrite);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    Sample(drawable, kSize, 1, 0, frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, SKARROW_LIT_CUBE_GOLDEN), 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());
}

// The drawable is three times the target: the copy's bilinear samples at the centre of each 3 x 3
// block fall on the target's texel centres.
TEST_F(MainDisplayGLESTest, TheLitCubeThroughASmallerTargetCopiedOntoTheDrawableMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    MakeDisplays(3 * kSize, 3 * kSize);
    std::vector<uint8_t> drawable;
    RenderThroughMainDisplay(Params(0, kSize, kSize), drawable);
    const VexelDisplaySurfaceGLES& surface = *Main().SurfaceGLES();
    EXPECT_NE(surface.offscreenFramebuffer, 0u);
    EXPECT_NE(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(GetScreenManager().GetWidth(), kSize);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    Sample(drawable, 3 * kSize, 3, 1, frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, SKARROW_LIT_CUBE_GOLDEN), 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());
}

// Resolved into the drawable: the cube's edges are smoothed (a golden of its own), everything
// else is the single-sampled picture.
TEST_F(MainDisplayGLESTest, TheLitCubeWith4xMultisamplingResolvesIntoTheDrawable)
{
    if (!Ready())
        return;
    MakeDisplays(kSize, kSize);
    std::vector<uint8_t> drawable;
    RenderThroughMainDisplay(Params(4, -1, -1), drawable);
    const VexelDisplaySurfaceGLES& surface = *Main().SurfaceGLES();
    EXPECT_NE(surface.multisampleFramebuffer, 0u);
    EXPECT_EQ(surface.offscreenFramebuffer, 0u);
    EXPECT_EQ(surface.msaaSamples, 4);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    Sample(drawable, kSize, 1, 0, frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, DisplayDataPath("LitCubeMultisampledGLES.png")), 0);
    Image single(kSize, kSize, kTexFormatRGBA32);
    ASSERT_TRUE(LoadImageFile(SKARROW_LIT_CUBE_GOLDEN, single));
    int differing = 0;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(frame.GetRowPtr(y)[x * 4 + c]) - int(single.GetRowPtr(y)[x * 4 + c])) > 1)
                {
                    ++differing;
                    break;
                }
    EXPECT_GT(differing, 0);
    EXPECT_LT(differing, kSize * kSize / 8);
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());
}

// The engine view rebuilds the main display for the engine: the render delegate's size is the
// surface's, the wrappers become the device's back buffer and the screen takes their size.
TEST_F(MainDisplayGLESTest, TheViewsRebuildMakesTheDelegatesSizeTheScreen)
{
    if (!Ready())
        return;
    class Resizing : public RenderPluginDelegate
    {
    public:
        uint32_t AnsweredHooks() const override { return kRenderHookBeforeSurfaceRecreate; }
        void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
        {
            params->targetWidth = 32;
            params->targetHeight = 16;
        }
    } resizing;
    m_Screens = std::make_unique<ShellScreenList>(MakeShellScreen(0, 96, 48, 1.0f));
    DisplayManager::Initialize(*m_Screens, *m_Engine);
    m_View = VexelView::FromMainScreen(*m_Screens->MainScreen(), m_Host, *m_Engine);
    Main().CreateWithWindowAndView(&m_Window, m_View.get());
    EXPECT_EQ(GetScreenState().reportedWidth, 96);
    m_Host.renderDelegate = &resizing;
    m_View->RecreateGLESSurface();
    const VexelDisplaySurfaceGLES& surface = *Main().SurfaceGLES();
    EXPECT_EQ(surface.targetWidth, 32u);
    EXPECT_EQ(surface.systemWidth, 96u);
    EXPECT_EQ(GetScreenManager().GetWidth(), 32);
    EXPECT_EQ(GetScreenManager().GetHeight(), 16);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface()->width, 32);
    // The screen the engine wants is the one it got: the next tick rebuilds nothing.
    const uint32_t made = surface.glObjectsMade;
    m_Host.renderDelegate = nullptr;
    m_View->RecreateGLESSurfaceIfNeeded();
    EXPECT_EQ(surface.glObjectsMade, made);
}

TEST_F(MainDisplayGLESTest, CamerasLeaveTheSurfacesOfADisplayThatGoes)
{
    if (!Ready())
        return;
    MakeDisplays(kSize, kSize);
    Main().RecreateSurface(Params(0, -1, -1));
    m_Engine->MakeMainDisplayContextCurrent();
    VexelDisplaySurfaceGLES& surface = *Main().SurfaceGLES();
    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    RenderSurfaceHandle color = surface.engineColorBuffer;
    RenderTexture* const noOrigin = nullptr;
    camera.SetTargetBuffers(nullptr, 1, &color, surface.engineDepthBuffer, &noOrigin);
    ASSERT_EQ(camera.GetTargetColorBuffer(0), surface.engineColorBuffer);
    m_Engine->ForgetDisplaySurfaces(surface.engineColorBuffer, surface.engineDepthBuffer);
    EXPECT_EQ(camera.GetTargetColorBuffer(0), m_Device->GetBackBufferColorSurface());
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
}

TEST_F(MainDisplayGLESTest, SurfacesWithoutStorageComeFromTheDeviceOfTheSelectedAPI)
{
    if (!Ready())
        return;
    DisplaySurfaceDesc desc;
    desc.width = 8;
    desc.height = 4;
    SetVexelSelectedRenderingAPI(0);
    EXPECT_EQ(CreateSurfaceWithoutStorage(m_Device, nullptr, false, desc), nullptr);
    SetVexelSelectedRenderingAPI(kDisplayAPIMetal);
    EXPECT_EQ(CreateSurfaceWithoutStorage(m_Device, nullptr, false, desc), nullptr);
    SetVexelSelectedRenderingAPI(kDisplayAPIOpenGLES2);
    RenderSurfaceBase* surface = CreateSurfaceWithoutStorage(m_Device, nullptr, true, desc);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(IsPlaceholderSurface(surface));
    EXPECT_EQ(surface->width, 8);
    EXPECT_EQ(surface->colorSurface, 1);
    // An existing record is described again, whatever the API.
    SetVexelSelectedRenderingAPI(0);
    desc.width = 16;
    EXPECT_EQ(CreateSurfaceWithoutStorage(m_Device, surface, true, desc), surface);
    EXPECT_EQ(surface->width, 16);
    m_Engine->DestroySurface(surface);
}

TEST(DisplayGlue, ReportedSizesCorrectTheOrientation)
{
    struct Case
    {
        int32_t width, height, orientation, expected;
    };
    const Case kCases[] = {
        {1024, 768, 1, 3}, {768, 1024, 4, 1}, {768, 1024, 3, 2},
        {1024, 768, 2, 4}, {1024, 768, 3, 3}, {640, 480, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.orientation);
        ResetScreenState();
        EXPECT_EQ(UpdateScreenSize(c.width, c.height, c.orientation), c.expected);
    }
    ResetScreenState();
}

TEST(DisplayGlue, TheRenderingSizeIsTheRequestedOneWhereThereIsOne)
{
    ResetScreenState();
    UpdateScreenSize(1136, 640, 3);
    int32_t width = 0, height = 0;
    GetRenderingSize(width, height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    ResetScreenState();
}

// The device records the display's framebuffers but never deletes them: a rebuild that replaces
// the wrappers leaves the drawable's framebuffer to the display, and the cube draws again.
TEST_F(MainDisplayGLESTest, ARebuildLeavesTheDisplaysFramebuffersToTheDisplay)
{
    if (!Ready())
        return;
    MakeDisplays(kSize, kSize);
    std::vector<uint8_t> drawable;
    RenderThroughMainDisplay(Params(0, -1, -1), drawable);
    VexelDisplaySurfaceGLES& surface = *Main().SurfaceGLES();
    const uint32_t layerFramebuffer = surface.layerFramebuffer;
    auto isFramebuffer = reinterpret_cast<GLboolean (*)(GLuint)>(GetGLESProcAddress("glIsFramebuffer"));
    Main().RecreateSurface(Params(0, 32, 32));
    {
        ContextScope scope(&surface);
        EXPECT_TRUE(isFramebuffer(layerFramebuffer));
    }
    EXPECT_EQ(surface.layerFramebuffer, layerFramebuffer);
    RenderThroughMainDisplay(Params(0, -1, -1), drawable);
    EXPECT_EQ(surface.layerFramebuffer, layerFramebuffer);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    Sample(drawable, kSize, 1, 0, frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, SKARROW_LIT_CUBE_GOLDEN), 0);
}

// The player's main display: made over the screens after the device, its surface record has the
// main screen's pixel size (a scale-2 screen of 32 x 32 points) and its engine surfaces are the
// device's back buffer; the cube the camera renders into the back buffer is presented through the
// display and read back from its drawable as the golden image. Then the displays go.
TEST_F(MainDisplayGLESTest, ThePlayersFrameIsRenderedIntoAndPresentedThroughTheMainDisplay)
{
    if (!Ready())
        return;
    ShellScreenList screens(MakeShellScreen(0, kSize, kSize, 2.0f));
    PlayerMainDisplay display;
    ASSERT_TRUE(display.Start(screens, *m_Device));
    ASSERT_NE(display.Main(), nullptr);
    EXPECT_EQ(DisplayManager::Instance()->MainDisplay(), display.Main());
    const VexelDisplaySurfaceGLES& surface = *display.Main()->SurfaceGLES();
    EXPECT_EQ(surface.systemWidth, uint32_t(kSize));
    EXPECT_EQ(surface.systemHeight, uint32_t(kSize));
    EXPECT_EQ(surface.targetWidth, uint32_t(kSize));
    EXPECT_EQ(surface.msaaSamples, 0);
    EXPECT_EQ(CurrentContextGLES(), surface.context);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface()->width, kSize);
    EXPECT_EQ(GetScreenManager().GetWidth(), kSize);
    int32_t width = 0, height = 0;
    display.GetFrameSize(width, height);
    EXPECT_EQ(width, kSize);
    EXPECT_EQ(height, kSize);

    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    camera.SetTargetTexture(nullptr);
    m_Device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, RenderManager::kFrameRenderFlags);
    m_Device->EndFrame();
    EXPECT_EQ(surface.presentCount, 0u);
    display.Present();
    EXPECT_EQ(surface.presentCount, 1u);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    ASSERT_TRUE(display.ReadFrame(frame));
    EXPECT_EQ(CompareWithGoldenImage(frame, SKARROW_LIT_CUBE_GOLDEN), 0);
    {
        LogCapture log;
        Image wrongSize(kSize, kSize / 2, kTexFormatRGBA32);
        EXPECT_FALSE(display.ReadFrame(wrongSize));
        EXPECT_TRUE(log.Contains("is read only into an RGBA32 image of its size"));
        ShellScreenList others;
        PlayerMainDisplay second;
        EXPECT_FALSE(second.Start(others, *m_Device));
        EXPECT_TRUE(log.Contains("a display manager exists already"));
        EXPECT_FALSE(second.IsStarted());
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());

    display.Stop();
    EXPECT_FALSE(display.IsStarted());
    EXPECT_EQ(DisplayManager::Instance(), nullptr);
    EXPECT_EQ(CurrentContextGLES(), GetMainGLESContext());
    EXPECT_FALSE(display.ReadFrame(frame));
}

// The player's shell makes its engine view at launch over the display's launch engine, which has
// no device yet; the start adopts the application's window and view, and the view's rebuild
// carries the engine's requested rendering size to the display. After the stop the launch engine
// stays, without its device.
TEST_F(MainDisplayGLESTest, TheLaunchEngineServesTheApplicationsViewBeforeAndAfterTheDevice)
{
    if (!Ready())
        return;
    ShellScreenList screens(MakeShellScreen(0, kSize, kSize, 1.0f));
    PlayerMainDisplay display;
    PlayerDisplayEngine& engine = display.LaunchEngine();
    EXPECT_EQ(&display.LaunchEngine(), &engine) << "made once";
    EXPECT_EQ(engine.Device(), nullptr);
    EXPECT_EQ(engine.CreateSurfaceWithoutStorage(nullptr, true, DisplaySurfaceDesc()), nullptr);
    m_Host.graphicsReady = false;
    std::unique_ptr<VexelView> view = VexelView::FromMainScreen(*screens.MainScreen(), m_Host, engine);
    EXPECT_EQ(GetScreenState().reportedWidth, kSize) << "the view reports its size at launch";
    ShellWindow window;
    window.AddSubview(view.get());

    m_Host.graphicsReady = true;
    ASSERT_TRUE(display.Start(screens, *m_Device, window, *view));
    EXPECT_EQ(engine.Device(), m_Device);
    ASSERT_NE(display.Main(), nullptr);
    EXPECT_EQ(display.Main()->View(), view.get());
    EXPECT_EQ(display.Main()->Window(), &window);
    EXPECT_EQ(display.Main()->SurfaceGLES()->targetWidth, uint32_t(kSize));

    GetScreenManager().RequestResolution(kSize / 2, kSize / 4, 1, 0);
    view->RecreateGLESSurfaceIfNeeded();
    const VexelDisplaySurfaceGLES& surface = *display.Main()->SurfaceGLES();
    EXPECT_EQ(surface.targetWidth, uint32_t(kSize / 2));
    EXPECT_EQ(surface.targetHeight, uint32_t(kSize / 4));
    EXPECT_EQ(surface.systemWidth, uint32_t(kSize));
    EXPECT_EQ(m_Device->GetBackBufferColorSurface()->width, kSize / 2);

    display.Stop();
    EXPECT_EQ(DisplayManager::Instance(), nullptr);
    EXPECT_EQ(&display.LaunchEngine(), &engine);
    EXPECT_EQ(engine.Device(), nullptr);
    view->RecreateGLESSurface(); // no display: nothing to rebuild
    {
        PlayerMainDisplay own;
        LogCapture log;
        ShellWindow other;
        EXPECT_FALSE(own.Start(screens, *m_Device, other, *view));
        EXPECT_TRUE(log.Contains("adopts the application's views only over its launch engine"));
    }
}

TEST_F(MainDisplayGLESTest, ThePlayersMainDisplayNeedsOpenGLESAsTheSelectedAPI)
{
    if (!Ready())
        return;
    ShellScreenList screens(MakeShellScreen(0, kSize, kSize, 1.0f));
    PlayerMainDisplay display;
    LogCapture log;
    for (int32_t api : {0, kDisplayAPIMetal})
    {
        SetVexelSelectedRenderingAPI(api);
        EXPECT_FALSE(display.Start(screens, *m_Device));
        EXPECT_FALSE(display.IsStarted());
        EXPECT_EQ(DisplayManager::Instance(), nullptr);
    }
    EXPECT_TRUE(log.Contains("The main display needs OpenGL ES as the selected rendering API"));
}

// A script's screenshot is read from the main display's frame before it is presented: the file
// holds the frame the display shows, without alpha.
TEST_F(MainDisplayGLESTest, AScreenshotIsReadFromTheMainDisplaysFrame)
{
    if (!Ready())
        return;
    TempFolder deviceRoot;
    ASSERT_TRUE(SetDeviceRootFolder(deviceRoot.Path().c_str()));
    ShellScreenList screens(MakeShellScreen(0, kSize, kSize, 1.0f));
    PlayerMainDisplay display;
    ASSERT_TRUE(display.Start(screens, *m_Device));
    EXPECT_EQ(display.Main()->SurfaceGLES()->allowScreenCapture, 1);
    EXPECT_FALSE(display.Engine()->IsScreenshotPending());
    ASSERT_TRUE(RequestScreenshot("frame.png", 1));
    EXPECT_TRUE(display.Engine()->IsScreenshotPending());

    Camera& camera = *m_Scene.camera->QueryComponent<Camera>();
    camera.SetTargetTexture(nullptr);
    m_Device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, RenderManager::kFrameRenderFlags);
    m_Device->EndFrame();
    display.Present();
    EXPECT_FALSE(IsScreenshotRequested());
    WaitForScreenshotWriter();
    Image frame(kSize, kSize, kTexFormatRGBA32);
    ASSERT_TRUE(display.ReadFrame(frame));

    const std::string path = deviceRoot / "Documents/frame.png";
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str())) << path;
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_EQ(png.width, uint32_t(kSize));
    ASSERT_EQ(png.height, uint32_t(kSize));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
    int32_t differences = 0, lit = 0;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            // The frame's rows are stored bottom row first, the file's top row first.
            const uint8_t* shown = frame.GetRowPtr(kSize - 1 - y) + x * 4;
            const uint8_t* saved = &rgb[(size_t(y) * kSize + size_t(x)) * 3];
            differences += std::memcmp(shown, saved, 3) != 0 ? 1 : 0;
            lit += shown[0] != frame.GetRowPtr(0)[0] ? 1 : 0;
        }
    EXPECT_EQ(differences, 0);
    EXPECT_GT(lit, 0) << "the cube is in the frame";
    display.Stop();
    ReleaseScreenshotState();
    SetDeviceRootFolder(nullptr);
}

// A screen that comes or goes rebuilds the engine's display list and marks the displays changed:
// the next frame's platform events fire the scripts' displays-updated event (installed while the
// main display runs), once per change.
TEST_F(MainDisplayGLESTest, ScreenChangesRebuildTheDisplayListAndFireTheUpdateNextFrame)
{
    if (!Ready())
        return;
    ShellScreenList screens(MakeShellScreen(0, kSize, kSize, 1.0f));
    PlayerMainDisplay display;
    ASSERT_TRUE(display.Start(screens, *m_Device));
    EXPECT_EQ(GetEngineServices().displaysUpdated, &FireScriptDisplaysUpdated);
    ProcessPlatformEvents();
    static int s_Fired = 0;
    s_Fired = 0;
    {
        ScopedEngineService<void (*)()> fired(&EngineServices::displaysUpdated, [] { ++s_Fired; });
        const int32_t before = display.Engine()->DisplayListUpdates();
        ShellScreen* external = screens.Connect(MakeShellScreen(7, 320, 200, 1.0f));
        ASSERT_NE(external, nullptr);
        DisplayManager::Instance()->ScreenDidConnect(external);
        EXPECT_EQ(display.Engine()->DisplayListUpdates(), before + 1);
        EXPECT_EQ(s_Fired, 0) << "fired by the next frame";
        ProcessPlatformEvents();
        EXPECT_EQ(s_Fired, 1);
        ProcessPlatformEvents();
        EXPECT_EQ(s_Fired, 1);
        DisplayManager::Instance()->ScreenDidDisconnect(external);
        std::unique_ptr<ShellScreen> gone = screens.Disconnect(7);
        EXPECT_EQ(display.Engine()->DisplayListUpdates(), before + 2);
        ProcessPlatformEvents();
        EXPECT_EQ(s_Fired, 2);
    }
    // No script classes here: the scripts' list is kept for them.
    EXPECT_FALSE(RecreateScriptDisplayList(display.Engine()->DisplayList()));
    EXPECT_TRUE(HasPendingScriptDisplayList());
    display.Stop();
    EXPECT_EQ(GetEngineServices().displaysUpdated, nullptr);
}
