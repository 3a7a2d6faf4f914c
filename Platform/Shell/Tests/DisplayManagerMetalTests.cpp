// The displays on Metal: the connection's record is the Metal one over the view's Metal layer, the
// rebuild runs the Metal steps by the same rules as on OpenGL ES, the manager's frame steps acquire
// and drop the drawable, and present resolves and presents it on the device's command buffer.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Platform/Metal/DisplaySurfaceMTL.h"
#include "Platform/Metal/PlatformMetal.h"
#include "TestSupport/RecordingMetalEngine.h"
#include "Platform/Shell/DisplayManager.h"
#include "Platform/Shell/Tests/DisplayTestSupport.h"

namespace
{
class MetalDisplayEngine : public RecordingDisplayEngine
{
public:
    DisplayEngineMTL* MetalEngine() override { return metal.get(); }
    std::unique_ptr<RecordingMetalEngine> metal;
};

class MetalDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMetalPlatformRequested(true);
        InitializeMetalRendering();
        InitRenderingMTL();
        ASSERT_NE(GetMetalDevice(), nullptr);
        m_Engine.metal = std::make_unique<RecordingMetalEngine>(GetMainDisplayCommandQueue());
        SetVexelSelectedRenderingAPI(kDisplayAPIMetal);
        VexelRenderingView::InitializeForAPI(kDisplayAPIMetal);
        m_Screens = std::make_unique<ShellScreenList>(MakeShellScreen(0, 128, 64, 2.0f));
        m_Manager = DisplayManager::Initialize(*m_Screens, m_Engine);
        m_MainView = std::make_unique<VexelRenderingView>(64.0f, 32.0f);
        m_MainView->SetContentScaleFactor(2.0f);
        m_Manager->MainDisplay()->CreateWithWindowAndView(&m_Window, m_MainView.get());
    }
    void TearDown() override
    {
        DisplayManager::Shutdown();
        m_Screens.reset();
        SetVexelSelectedRenderingAPI(0);
        VexelRenderingView::InitializeForAPI(0);
        m_Engine.metal.reset();
        ShutdownMetalRendering();
        SetMetalPlatformRequested(false);
    }
    DisplayConnection& Main() { return *m_Manager->MainDisplay(); }
    static RenderingSurfaceParams Params(int32_t samples, int32_t width = -1, int32_t height = -1)
    {
        RenderingSurfaceParams params;
        params.msaaSamples = samples;
        params.targetWidth = width;
        params.targetHeight = height;
        return params;
    }
    // One frame through the manager: start (drawable), a pass clearing the engine's colour target,
    // present (resolve or copy, then present), end.
    void RenderFrame(const mtl::ClearColor& color)
    {
        RecordingMetalEngine& metal = *m_Engine.metal;
        metal.frame = metal.queue->commandBuffer();
        m_Manager->StartFrameRendering();
        VexelDisplaySurfaceMTL& surface = *Main().SurfaceMTL();
        if (surface.drawable != nullptr && surface.drawableTexture != nullptr)
        {
            const RecordedMetalSurface& target = *RecordingMetalEngine::W(surface.engineColorBuffer);
            mtl::RenderPassDescriptor pass;
            pass.colorAttachments[0].texture = target.texture;
            pass.colorAttachments[0].resolveTexture = target.resolve;
            pass.colorAttachments[0].loadAction = mtl::LoadActionClear;
            pass.colorAttachments[0].storeAction =
                target.resolve != nullptr ? mtl::StoreActionMultisampleResolve : mtl::StoreActionStore;
            pass.colorAttachments[0].clearColor = color;
            metal.frame->renderCommandEncoderWithDescriptor(pass)->endEncoding();
        }
        m_Manager->Present();
        metal.presented = surface.drawableTexture;
        metal.frame->commit();
        m_Manager->EndFrameRendering();
        metal.frame.reset();
    }
    static std::vector<uint8_t> Pixel(const mtl::TexturePtr& texture, uint32_t x, uint32_t y)
    {
        std::vector<uint8_t> bgra(4);
        texture->getBytes(bgra.data(), 4, mtl::MakeRegion2D(x, y, 1, 1), 0);
        return bgra;
    }

    MetalDisplayEngine m_Engine;
    std::unique_ptr<ShellScreenList> m_Screens;
    DisplayManager* m_Manager = nullptr;
    ShellWindow m_Window;
    std::unique_ptr<VexelRenderingView> m_MainView;
};

TEST_F(MetalDisplayTest, TheRecordIsTheMetalOneOverTheViewsLayerSizedInPixels)
{
    ASSERT_NE(m_MainView->MetalLayer(), nullptr);
    EXPECT_EQ(m_MainView->MetalLayer()->drawableWidth, 128u);
    EXPECT_EQ(m_MainView->MetalLayer()->drawableHeight, 64u);
    Main().InitRendering();
    VexelDisplaySurfaceMTL* surface = Main().SurfaceMTL();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->api, kDisplayAPIMetal);
    EXPECT_EQ(surface->layer, m_MainView->MetalLayer());
    EXPECT_EQ(surface->device, GetMetalDevice());
    EXPECT_NE(surface->commandQueue, nullptr);
    EXPECT_TRUE(Main().IsSurfaceUsable());

    // A view made before the API is chosen has no Metal layer; nor has a plain view.
    VexelRenderingView::InitializeForAPI(0);
    EXPECT_EQ(VexelRenderingView(10, 10).MetalLayer(), nullptr);
    VexelRenderingView::InitializeForAPI(kDisplayAPIMetal);
    EXPECT_EQ(ShellView(10, 10, false).MetalLayer(), nullptr);
}

// With the Metal layer chosen, a frame clears the multisampled target, the render pass resolves it
// into the drawable and the drawable is presented on the frame's command buffer.
TEST_F(MetalDisplayTest, AFrameClearsResolvesIntoTheDrawableAndPresents)
{
    Main().RecreateSurface(Params(4));
    VexelDisplaySurfaceMTL& surface = *Main().SurfaceMTL();
    EXPECT_EQ(surface.systemWidth, 128u);
    EXPECT_EQ(surface.targetHeight, 64u);
    EXPECT_EQ(surface.msaaSamples, 4);
    ASSERT_NE(surface.multisampleColorTexture, nullptr);
    ASSERT_NE(surface.engineColorBuffer, nullptr);

    m_Engine.metal->queue->ClearCommittedCommands();
    RenderFrame(mtl::ClearColor{1.0, 0.0, 0.0, 1.0});
    const std::vector<std::string> commands = m_Engine.metal->queue->CommittedCommands();
    std::string joined;
    for (const std::string& line : commands)
        joined += line + "\n";
    EXPECT_NE(joined.find("presentDrawable"), std::string::npos) << joined;
    ASSERT_NE(m_Engine.metal->presented, nullptr);
    EXPECT_EQ(Pixel(m_Engine.metal->presented, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(m_Engine.metal->presented, 127, 63), (std::vector<uint8_t>{0, 0, 255, 255}));
    // The end of frame drops the drawable; the next start takes a new one.
    EXPECT_EQ(surface.drawable, nullptr);
    const uint32_t vended = m_MainView->MetalLayer()->drawablesVended;
    RenderFrame(mtl::ClearColor{0.0, 1.0, 0.0, 1.0});
    EXPECT_EQ(m_MainView->MetalLayer()->drawablesVended, vended + 1);
    EXPECT_EQ(Pixel(m_Engine.metal->presented, 5, 5), (std::vector<uint8_t>{0, 255, 0, 255}));
}

// A smaller target is copied onto the drawable before present; the rebuild rules are those of the
// OpenGL ES displays: an unchanged request rebuilds nothing, a new drawable size rebuilds all.
TEST_F(MetalDisplayTest, AnOffscreenTargetIsCopiedAndRebuildsFollowTheParameters)
{
    Main().RecreateSurface(Params(0, 64, 32));
    VexelDisplaySurfaceMTL& surface = *Main().SurfaceMTL();
    ASSERT_NE(surface.offscreenColorTexture, nullptr);
    RenderFrame(mtl::ClearColor{0.0, 0.0, 1.0, 1.0});
    EXPECT_EQ(m_Engine.metal->blits, 1);
    EXPECT_EQ(Pixel(m_Engine.metal->presented, 10, 10), (std::vector<uint8_t>{255, 0, 0, 255}));

    const mtl::TexturePtr target = surface.offscreenColorTexture;
    const mtl::TexturePtr depth = surface.depthTexture;
    Main().RecreateSurface(Params(0, 64, 32));
    EXPECT_EQ(surface.offscreenColorTexture, target);
    EXPECT_EQ(surface.depthTexture, depth);

    m_MainView->SetBounds(80.0f, 40.0f);
    Main().RecreateSurface(Params(0));
    EXPECT_EQ(surface.systemWidth, 160u);
    EXPECT_EQ(m_MainView->MetalLayer()->drawableWidth, 160u);
    EXPECT_EQ(surface.targetWidth, 160u);
    EXPECT_NE(surface.depthTexture, depth);
    RenderFrame(mtl::ClearColor{1.0, 1.0, 1.0, 1.0});
    EXPECT_EQ(m_Engine.metal->presented->width(), 160u);
}

// An external screen made ready on Metal gets its own record; the main display then has its next
// drawable again, and a disconnect takes the external display's surfaces from the cameras.
TEST_F(MetalDisplayTest, AnExternalScreenGetsItsOwnRecordAndTheMainDisplayItsDrawable)
{
    Main().RecreateSurface(Params(0));
    ShellScreen* external = m_Screens->Connect(MakeShellScreen(7, 96, 48, 1.0f));
    m_Manager->ScreenDidConnect(external);
    int32_t width = 0, height = 0;
    PrepareDisplayForRendering(external, width, height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 48);
    DisplayConnection* connection = m_Manager->Display(external);
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(connection->SurfaceMTL(), nullptr);
    EXPECT_NE(connection->SurfaceMTL()->layer, Main().SurfaceMTL()->layer);
    EXPECT_NE(Main().SurfaceMTL()->drawable, nullptr);

    m_Manager->ScreenDidDisconnect(external);
    std::unique_ptr<ShellScreen> gone = m_Screens->Disconnect(7);
    ASSERT_EQ(m_Engine.forgotten.size(), 1u);
    EXPECT_EQ(m_Manager->Display(gone.get()), nullptr);
}
} // namespace
