/*
 * Lets display tests run the display manager and its GLES surfaces against an engine that mostly
 * takes notes. The engine hands out RecordedSurface records behind RenderSurfaceBase pointers and
 * keeps them in one set, so those left over at the end are still freed. The fixture builds the
 * master context, the GLES setup, the manager and the main view in that order, and destroys the
 * context last. Tests set the engine's plain fields before a display call and read its lists
 * afterwards.
 */
#pragma once
// A recording engine for the display tests: wrappers are plain records of what they wrap, GL
// framebuffers are bound directly, and every engine call the displays make is counted. The GL
// work runs on Mesa in a master context the fixture makes.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Platform/Shell/DisplayManager.h"
#include "TestSupport/RequireGLESDisplay.h"

struct RecordedSurface
{
    bool color = false;
    uint32_t texture = 0;
    uint32_t renderbuffer = 0;
    bool storage = false;
    DisplaySurfaceDesc desc;
};

// Valid only for pointers this engine handed out, since they point at a RecordedSurface and not at
// a real RenderSurfaceBase. Null stays null.
inline RecordedSurface* Recorded(RenderSurfaceBase* surface)
{
    return reinterpret_cast<RecordedSurface*>(surface);
}

class RecordingDisplayEngine : public DisplayEngine
{
public:
    bool GLESHasExtension(const char* name) override { return extensions.count(name) != 0; }
    void BindFramebufferGLES(int32_t target, uint32_t name) override
    {
        auto bind = reinterpret_cast<void (*)(GLenum, GLuint)>(GetGLESProcAddress("glBindFramebuffer"));
        // Target 1 binds for reading; any other value binds for drawing.
        bind(target == 1 ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER, name);
    }
    RenderSurfaceBase* CreateColorOrDepthSurfaceGLES(RenderSurfaceBase* surface, bool isColor,
                                                     uint32_t texture, uint32_t renderbuffer, uint32_t,
                                                     const DisplaySurfaceDesc& desc) override
    {
        // A surface passed in is rewritten in place, so pointers held elsewhere stay valid and the
        // live set is unchanged. A texture wins over a renderbuffer: texture 5 with renderbuffer 9
        // is recorded as texture 5, renderbuffer 0.
        RecordedSurface* record = surface != nullptr ? Recorded(surface) : New();
        *record = RecordedSurface{isColor, texture, texture != 0 ? 0 : renderbuffer, true, desc};
        return reinterpret_cast<RenderSurfaceBase*>(record);
    }
    RenderSurfaceBase* CreateSurfaceWithoutStorage(RenderSurfaceBase* surface, bool isColor,
                                                   const DisplaySurfaceDesc& desc) override
    {
        RecordedSurface* record = surface != nullptr ? Recorded(surface) : New();
        *record = RecordedSurface{isColor, 0, 0, false, desc};
        return reinterpret_cast<RenderSurfaceBase*>(record);
    }
    void DestroySurface(RenderSurfaceBase* surface) override
    {
        // The record must leave the set as it is deleted, or the destructor would free it a second
        // time.
        live.erase(Recorded(surface));
        delete Recorded(surface);
    }
    void RegisterFramebufferForSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                        uint32_t fb) override
    {
        framebuffers[{color, depth}] = fb;
    }
    void BlitToSystemSurfaces(RenderSurfaceBase* src, RenderSurfaceBase*, RenderSurfaceBase*) override
    {
        blits.push_back(src);
    }
    bool IsScreenshotPending() override { return false; }
    void CaptureScreenshotFromBoundFramebuffer(int32_t, int32_t) override {}
    void MakeMainDisplayContextCurrent() override { MakeContextCurrentGLES(MainDisplayContextGLES()); }
    void ForgetDisplaySurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        forgotten.push_back({color, depth});
        // Noted during the call, because the surfaces may be destroyed after it. The lookup
        // compares addresses and reads nothing through them; a null half gives false.
        forgottenWhileLive.push_back(live.count(Recorded(color)) != 0 && live.count(Recorded(depth)) != 0);
    }
    void UpdateDisplayList(const std::vector<const ShellScreen*>& available) override
    {
        displayLists.push_back(available);
    }
    int32_t GetDisableDepthAndStencilSetting() override { return disableDepth; }
    void GetRenderingSize(int32_t& width, int32_t& height) override
    {
        width = renderingWidth;
        height = renderingHeight;
    }
    int32_t ReportViewSizeAndOrientation(int32_t width, int32_t height, int32_t orientation) override
    {
        reports.push_back({width, height, orientation});
        return orientation;
    }
    int32_t GetQualityAntiAliasing(int32_t) override { return antiAliasing; }
    bool IsLinearColorSpace() override { return linear; }
    void SetMainDisplayBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        backBuffers.push_back({color, depth});
    }
    ~RecordingDisplayEngine() override
    {
        for (RecordedSurface* surface : live)
            delete surface;
    }

    struct Report
    {
        int32_t width, height, orientation;
    };
    std::set<std::string> extensions;
    std::map<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>, uint32_t> framebuffers;
    std::vector<RenderSurfaceBase*> blits;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> forgotten;
    // Entry i belongs to entry i of forgotten.
    std::vector<bool> forgottenWhileLive;
    std::vector<std::vector<const ShellScreen*>> displayLists;
    std::vector<Report> reports;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> backBuffers;
    int32_t disableDepth = 0;
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
    int32_t antiAliasing = 0;
    bool linear = false;
    // Owns the records: New adds one, DestroySurface removes one, the destructor frees the rest.
    std::set<RecordedSurface*> live;

private:
    RecordedSurface* New()
    {
        auto* record = new RecordedSurface;
        live.insert(record);
        return record;
    }
};

// A master context on Mesa, OpenGL ES for the displays, the display manager over a screen list.
class DisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        // On failure the fatal assertion leaves SetUp at once; googletest then skips the test body
        // but still runs TearDown.
        ASSERT_TRUE(CreateMasterGraphicsContext(kPlatformAPIOpenGLES3));
        SetVexelSelectedRenderingAPI(kDisplayAPIOpenGLES3);
        VexelRenderingView::InitializeForAPI(kDisplayAPIOpenGLES3);
        InitRenderingGLES(kDisplayAPIOpenGLES3, m_Engine);
        m_Screens = std::make_unique<ShellScreenList>(MakeShellScreen(0, 128, 64, 2.0f));
        m_Manager = DisplayManager::Initialize(*m_Screens, m_Engine);
        // 64 x 32 at scale 2 comes to 128 x 64, the numbers given for the screen.
        m_MainView = std::make_unique<VexelRenderingView>(64.0f, 32.0f);
        m_MainView->SetContentScaleFactor(2.0f);
        m_Manager->MainDisplay()->CreateWithWindowAndView(&m_Window, m_MainView.get());
    }
    void TearDown() override
    {
        // The manager was given the screen list and the engine by reference, so it goes first,
        // while both still exist.
        DisplayManager::Shutdown();
        m_Screens.reset();
        // These settings outlive the fixture, so they are put back for the next test.
        SetDisplayCapsGLES(DisplayCapsGLES());
        SetVexelSelectedRenderingAPI(0);
        VexelRenderingView::InitializeForAPI(0);
        DestroyMasterGraphicsContext();
    }
    DisplayConnection& Main() { return *m_Manager->MainDisplay(); }
    VexelDisplaySurfaceGLES& MainSurface() { return *Main().SurfaceGLES(); }
    static RenderingSurfaceParams Params(int32_t samples = 0, int32_t width = -1, int32_t height = -1)
    {
        RenderingSurfaceParams params;
        params.msaaSamples = samples;
        params.targetWidth = width;
        params.targetHeight = height;
        return params;
    }
    // The storage size and samples of a renderbuffer (0 x 0 without storage).
    static void RenderbufferStorage(VexelDisplaySurfaceGLES& surface, uint32_t renderbuffer, int32_t& width,
                                    int32_t& samples)
    {
        ContextScope scope(&surface);
        const DisplayFunctionsGLES& gl = GetDisplayFunctionsGLES();
        gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // A GL query that fails writes nothing, so -1 left in a result means the query failed,
        // while 0 is a real answer.
        width = samples = -1;
        gl.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        gl.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    }

    // Declared first and therefore destroyed last, after the view and the screen list.
    RecordingDisplayEngine m_Engine;
    std::unique_ptr<ShellScreenList> m_Screens;
    DisplayManager* m_Manager = nullptr;
    ShellWindow m_Window;
    std::unique_ptr<VexelRenderingView> m_MainView;
};
