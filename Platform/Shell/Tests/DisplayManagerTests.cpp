// The displays on Mesa: the rebuild rules of a display's surface counted as GL objects made, the
// OpenGL ES 2 multisampled storage, requested resolutions, external screens connecting and going,
// the display records and the screen scale.
#include <cmath>
#include "Platform/Metal/DisplaySurfaceMTL.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/Tests/DisplayTestSupport.h"
#include "Runtime/Logging/Check.h"
#include "Platform/Shell/Tests/IdleShellEngine.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Runs a rebuild and answers the GL objects it made.
uint32_t ObjectsMade(DisplayConnection& display, const RenderingSurfaceParams& params)
{
    // The record that holds the counter exists only after InitRendering. The answer is a
    // difference of two readings of a count of objects made, so a rebuild that merely deletes
    // objects answers 0.
    display.InitRendering();
    const uint32_t before = display.SurfaceGLES()->glObjectsMade;
    display.RecreateSurface(params);
    return display.SurfaceGLES()->glObjectsMade - before;
}
} // namespace

// With the target the same size as the drawable, nothing stands between the engine and the layer.
// The engine's own colour and depth pair is tied to the layer framebuffer, and no separate system
// colour buffer is needed because no copy takes place.
TEST_F(DisplayTest, TargetEqualToTheDrawableRendersIntoTheLayerFramebuffer)
{
    EXPECT_EQ(ObjectsMade(Main(), Params()), 3u); // colour renderbuffer, framebuffer, depth
    VexelDisplaySurfaceGLES& surface = MainSurface();
    EXPECT_EQ(surface.systemWidth, 128u);
    EXPECT_EQ(surface.systemHeight, 64u);
    EXPECT_EQ(surface.targetWidth, 128u);
    EXPECT_EQ(surface.offscreenFramebuffer, 0u);
    EXPECT_EQ(surface.multisampleFramebuffer, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(EngineFramebufferGLES(surface), surface.layerFramebuffer);
    // The recording engine keys framebuffers by the pair of colour and depth surfaces. at() throws
    // when the pair was never registered, so a missing registration fails here too.
    EXPECT_EQ(m_Engine.framebuffers.at({surface.engineColorBuffer, surface.engineDepthBuffer}),
              surface.layerFramebuffer);
    EXPECT_EQ(Recorded(surface.engineColorBuffer)->renderbuffer, surface.layerColorRenderbuffer);
    int32_t width = 0, samples = 0;
    // The width is read back from the renderbuffer itself, which shows that storage was really
    // allocated and not just noted in the record.
    RenderbufferStorage(surface, surface.layerColorRenderbuffer, width, samples);
    EXPECT_EQ(width, 128);
    EXPECT_TRUE(m_MainView->Layer()->opaque);
    EXPECT_FALSE(m_MainView->Layer()->retainedBacking);
}

TEST_F(DisplayTest, RebuildsMakeOnlyWhatTheChangedParametersNeed)
{
    ASSERT_EQ(ObjectsMade(Main(), Params()), 3u);
    VexelDisplaySurfaceGLES& surface = MainSurface();
    // Kept so that the depth rebuilds below can be shown to leave the layer's framebuffer as it
    // was.
    const uint32_t layerFramebuffer = surface.layerFramebuffer;

    // The same size and parameters again, and 0 x 0 for -1 x -1: nothing.
    EXPECT_EQ(ObjectsMade(Main(), Params()), 0u);
    EXPECT_EQ(ObjectsMade(Main(), Params(0, 0, 0)), 0u);
    // sRGB alone: nothing.
    RenderingSurfaceParams srgb = Params();
    srgb.srgb = 1;
    EXPECT_EQ(ObjectsMade(Main(), srgb), 0u);
    // No object was made, yet the new setting has to reach the record.
    EXPECT_EQ(surface.srgb, 1);
    // The depth setting alone: the depth buffer only (none while it is set).
    RenderingSurfaceParams noDepth = Params();
    noDepth.disableDepthAndStencil = 1;
    EXPECT_EQ(ObjectsMade(Main(), noDepth), 0u);
    EXPECT_EQ(surface.depthRenderbuffer, 0u);
    // The engine still has a depth surface to refer to while depth is disabled; it is just marked
    // as having no storage.
    EXPECT_FALSE(Recorded(surface.engineDepthBuffer)->storage);
    EXPECT_EQ(ObjectsMade(Main(), Params()), 1u);
    EXPECT_NE(surface.depthRenderbuffer, 0u);
    EXPECT_TRUE(Recorded(surface.engineDepthBuffer)->storage);
    EXPECT_EQ(Recorded(surface.engineDepthBuffer)->renderbuffer, surface.depthRenderbuffer);
    EXPECT_EQ(surface.layerFramebuffer, layerFramebuffer);
    // The cache switch alone: an off-screen target of the same size, gone again when it is off.
    RenderingSurfaceParams cache = Params();
    cache.useCVTextureCache = 1;
    // The size is unchanged, so the depth buffer is kept and the count is 2. A target of another
    // size, made from nothing, costs 5.
    EXPECT_EQ(ObjectsMade(Main(), cache), 2u); // texture, framebuffer
    EXPECT_NE(surface.offscreenColorTexture, 0u);
    EXPECT_NE(surface.systemColorBuffer, nullptr);
    // Leaving the cache mode only takes things away: the layer's framebuffer was there all the
    // time, so the engine goes back to it without a new object.
    EXPECT_EQ(ObjectsMade(Main(), Params()), 0u);
    EXPECT_EQ(surface.offscreenColorTexture, 0u);
    EXPECT_EQ(surface.offscreenFramebuffer, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
}

TEST_F(DisplayTest, ATargetThatFollowsTheDrawableIsRebuiltWithIt)
{
    for (const RenderingSurfaceParams& params : {Params(0, -1, -1), Params(0, 0, 0)})
    {
        SCOPED_TRACE(params.targetWidth);
        // Each round has to start from 64 x 32 points. The round before ends at 48 x 40, and
        // without this step the second round would see no change of size and make nothing.
        m_MainView->SetBounds(64.0f, 32.0f);
        ObjectsMade(Main(), params);
        m_MainView->SetBounds(48.0f, 40.0f);
        // System buffers (2) and depth (1): the target is the drawable itself.
        EXPECT_EQ(ObjectsMade(Main(), params), 3u);
        VexelDisplaySurfaceGLES& surface = MainSurface();
        // The view's scale is 2, so 48 x 40 points give a drawable of 96 x 80 pixels, and the
        // target follows it.
        EXPECT_EQ(surface.targetWidth, 96u);
        EXPECT_EQ(surface.targetHeight, 80u);
        int32_t width = 0, samples = 0;
        // A depth buffer left at the old width would still be 128 here, so its storage is measured
        // as well as the record's numbers.
        RenderbufferStorage(surface, surface.depthRenderbuffer, width, samples);
        EXPECT_EQ(width, 96);
        EXPECT_EQ(Recorded(surface.engineColorBuffer)->desc.width, 96);
    }
}

TEST_F(DisplayTest, ASmallerTargetIsAnOffscreenTextureCopiedOntoTheDrawable)
{
    // The five are the layer's colour renderbuffer and framebuffer, the off-screen texture and its
    // framebuffer, and one depth buffer.
    EXPECT_EQ(ObjectsMade(Main(), Params(0, 64, 32)), 5u);
    VexelDisplaySurfaceGLES& surface = MainSurface();
    EXPECT_NE(surface.offscreenFramebuffer, 0u);
    EXPECT_EQ(EngineFramebufferGLES(surface), surface.offscreenFramebuffer);
    EXPECT_EQ(Recorded(surface.engineColorBuffer)->texture, surface.offscreenColorTexture);
    // Two colour surfaces are now in play: the engine draws into the 64-pixel texture, while the
    // system surface stands for the 128-pixel drawable that the copy writes to.
    ASSERT_NE(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(Recorded(surface.systemColorBuffer)->desc.width, 128);
    EXPECT_EQ(m_Engine.framebuffers.at({surface.systemColorBuffer, surface.systemDepthBuffer}),
              surface.layerFramebuffer);
    // Without multisampling the engine's colour surface already wraps the off-screen texture, so
    // the copy can read it directly and no second wrapper is made.
    EXPECT_EQ(surface.offscreenColorBuffer, nullptr);
    Main().Present();
    ASSERT_EQ(m_Engine.blits.size(), 1u);
    EXPECT_EQ(m_Engine.blits[0], surface.engineColorBuffer);
    EXPECT_EQ(surface.presentCount, 1u);
}

TEST_F(DisplayTest, MultisamplingResolvesIntoTheLayerOrTheOffscreenTarget)
{
    // The target has the drawable's size, so the multisampled buffer resolves straight into the
    // layer and no off-screen framebuffer is made.
    ObjectsMade(Main(), Params(4));
    VexelDisplaySurfaceGLES& surface = MainSurface();
    EXPECT_EQ(surface.msaaSamples, 4);
    EXPECT_NE(surface.multisampleFramebuffer, 0u);
    EXPECT_EQ(surface.offscreenFramebuffer, 0u);
    int32_t width = 0, samples = 0;
    RenderbufferStorage(surface, surface.multisampleColorRenderbuffer, width, samples);
    EXPECT_EQ(width, 128);
    // OpenGL ES may give more samples than were asked for, hence "at least 4" and not an exact
    // count.
    EXPECT_GE(samples, 4);
    // Depth has to be multisampled along with colour, since a framebuffer whose attachments differ
    // in sample count is incomplete.
    RenderbufferStorage(surface, surface.depthRenderbuffer, width, samples);
    EXPECT_GE(samples, 4);
    Main().Present();
    EXPECT_TRUE(m_Engine.blits.empty()); // straight into the drawable: no copy

    // Another size: resolved into the off-screen texture, whose wrapper is what the copy reads.
    ObjectsMade(Main(), Params(4, 64, 32));
    // Here the engine's colour surface stands for the multisampled buffer, which the copy does not
    // read. The resolved texture therefore needs a wrapper of its own.
    ASSERT_NE(surface.offscreenColorBuffer, nullptr);
    EXPECT_EQ(Recorded(surface.offscreenColorBuffer)->texture, surface.offscreenColorTexture);
    Main().Present();
    ASSERT_EQ(m_Engine.blits.size(), 1u);
    EXPECT_EQ(m_Engine.blits[0], surface.offscreenColorBuffer);
}

TEST_F(DisplayTest, WithoutMultisamplingTheSampleCountIsStoredAsZero)
{
    // The flags are, in order, discard, multisample and packed depth-stencil, so multisampling
    // alone is switched off. The request for 4 samples then makes the same three objects as a
    // request for none.
    SetDisplayCapsGLES(DisplayCapsGLES{true, false, true});
    EXPECT_EQ(ObjectsMade(Main(), Params(4)), 3u);
    EXPECT_EQ(MainSurface().msaaSamples, 0);
    EXPECT_EQ(MainSurface().multisampleFramebuffer, 0u);
}

namespace
{
// The extension's multisampled storage, carried out by the core entry (Mesa has no Apple
// extension).
void StorageMultisampleThroughCore(uint32_t target, int32_t samples, uint32_t format, int32_t width,
                                   int32_t height)
{
    // It has the signature of the extension's entry, so its address can stand in the function
    // table where the extension's own function would.
    GetDisplayFunctionsGLES().glRenderbufferStorageMultisample(target, samples, format, width, height);
}
} // namespace

// An OpenGL ES 2 context that offers multisampling but not the discard extension still stores the
// multisampled colour and depth buffers; without the extension's entry point there is no
// multisampling at all, and no renderbuffer is left without storage.
TEST_F(DisplayTest, OnOpenGLES2TheMultisampleEntryPointGatesTheMultisampledStorage)
{
    SetDisplayCapsGLES(DisplayCapsGLES{false, true, true});
    ShellScreen* screen = m_Screens->Connect(MakeShellScreen(3, 128, 64, 1.0f));
    for (bool entry : {true, false})
    {
        SCOPED_TRACE(entry ? "with the entry point" : "without it");
        // This is a copy of the shared table. Changing its entries affects just the display whose
        // record is pointed at it below.
        DisplayFunctionsGLES functions = GetDisplayFunctionsGLES();
        functions.glRenderbufferStorageMultisampleAPPLE = entry ? &StorageMultisampleThroughCore : nullptr;
        functions.glResolveMultisampleFramebufferAPPLE = nullptr;
        // The display is built directly and not through the manager, so each round starts with a
        // fresh record and nothing is carried over from the round before.
        DisplayConnection display(screen, m_Engine);
        display.CreateView(true);
        display.InitRendering();
        VexelDisplaySurfaceGLES& surface = *display.SurfaceGLES();
        // The order matters: InitRendering makes the record, these two lines change what it says
        // about the context and its functions, and RecreateSurface then chooses the storage from
        // them.
        surface.contextAPI = kDisplayAPIOpenGLES2;
        surface.gl = &functions;
        display.RecreateSurface(Params(4));
        EXPECT_EQ(surface.msaaSamples, entry ? 4 : 0);
        EXPECT_EQ(surface.multisampleColorRenderbuffer != 0, entry);
        for (uint32_t renderbuffer : {surface.multisampleColorRenderbuffer, surface.depthRenderbuffer})
        {
            // Without the entry point there is no multisampled colour buffer, so its name is 0 and
            // there is nothing to measure. The depth buffer is still checked in that round.
            if (renderbuffer == 0)
                continue;
            int32_t width = 0, samples = 0;
            RenderbufferStorage(surface, renderbuffer, width, samples);
            EXPECT_EQ(width, 128);
            EXPECT_GE(samples, entry ? 4 : 0);
        }
        // Present has to complete in both rounds, although the extension's resolve entry is null.
        display.Present();
        EXPECT_EQ(surface.presentCount, 1u);
        // The record goes back to the shared table before the display is destroyed at the end of
        // the round, so its teardown does not run on the altered copy.
        surface.gl = &GetDisplayFunctionsGLES();
    }
}

TEST_F(DisplayTest, ARequestedRenderingResolutionTakesEffectAfterTheNextPresent)
{
    ObjectsMade(Main(), Params());
    // The request is only noted. Surfaces in use by the current frame keep their 128 pixels until
    // Present has shown them and then carries out the rebuild itself, which also clears the need
    // for one.
    Main().RequestRenderingResolution(32.0f, 16.0f);
    EXPECT_EQ(MainSurface().targetWidth, 128u);
    Main().Present();
    EXPECT_EQ(MainSurface().targetWidth, 32u);
    EXPECT_EQ(MainSurface().targetHeight, 16u);
    EXPECT_FALSE(Main().NeedsRecreateSurface());
    EXPECT_NE(MainSurface().offscreenFramebuffer, 0u);
}

TEST_F(DisplayTest, AScreenConnectedWhileRunningIsPresentedOnlyOnceTheEngineActivatesIt)
{
    ObjectsMade(Main(), Params());
    ShellScreen* external = m_Screens->Connect(MakeShellScreen(7, 96, 48, 1.0f));
    m_Manager->ScreenDidConnect(external);
    ASSERT_EQ(m_Manager->DisplayCount(), 2u);
    ASSERT_EQ(m_Engine.displayLists.size(), 1u);
    EXPECT_EQ(m_Engine.displayLists[0].size(), 2u);
    DisplayConnection* display = m_Manager->Display(external);
    ASSERT_NE(display, nullptr);
    // The new display has a window and a place in the manager but no surface yet, so the manager's
    // Present passes over it and counts a frame for the main display alone.
    m_Manager->Present();
    EXPECT_EQ(display->Surface(), nullptr);
    EXPECT_EQ(MainSurface().presentCount, 1u);

    // Asking for the record is what activates the display: it makes the surface, shows the window
    // and gives the screen's size. Index 0 is the main display, so the first external one is 1.
    DisplayRecord* record = m_Manager->GetDisplayRecord(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 96);
    EXPECT_EQ(record->height, 48);
    ASSERT_NE(display->SurfaceGLES(), nullptr);
    EXPECT_FALSE(display->Window()->hidden);
    // Activation works in the external display's own context, so the main display's context has to
    // be current again afterwards.
    EXPECT_EQ(CurrentContextGLES(), MainDisplayContextGLES());
    m_Manager->Present();
    EXPECT_EQ(display->SurfaceGLES()->presentCount, 1u);
    EXPECT_EQ(MainSurface().presentCount, 2u);

    // The pointers are saved now because the surfaces are gone after the disconnect. From then on
    // they serve just as addresses to compare and look up.
    RenderSurfaceBase* color = display->Surface()->engineColorBuffer;
    RenderSurfaceBase* depth = display->Surface()->engineDepthBuffer;
    // The screen has already left the list when the manager hears of it, but the returned pointer
    // keeps the object alive, so the manager can still find its display by address.
    std::unique_ptr<ShellScreen> gone = m_Screens->Disconnect(7);
    m_Manager->ScreenDidDisconnect(gone.get());
    ASSERT_EQ(m_Engine.forgotten.size(), 1u);
    EXPECT_EQ(m_Engine.forgotten[0].first, color);
    EXPECT_EQ(m_Engine.forgotten[0].second, depth);
    // The engine must be told to forget the surfaces before they are released; in the other order
    // it could still hold pointers to destroyed surfaces.
    EXPECT_TRUE(m_Engine.forgottenWhileLive[0]);
    EXPECT_EQ(m_Manager->Display(gone.get()), nullptr);
    EXPECT_EQ(m_Manager->DisplayCount(), 1u);
    EXPECT_EQ(m_Engine.live.count(Recorded(color)), 0u);
    ASSERT_EQ(m_Engine.displayLists.size(), 2u);
    EXPECT_EQ(m_Engine.displayLists[1].size(), 1u);
}

TEST_F(DisplayTest, DisplayRecordsStopAtEight)
{
    // Eight external screens and the main one make nine. Records exist for indices 0 to 7, so 7 is
    // the last that answers, and 8 gives null although a ninth screen is there.
    for (int32_t id = 1; id < 9; ++id)
        m_Manager->RegisterScreen(m_Screens->Connect(MakeShellScreen(id, 16, 16, 1.0f)));
    ASSERT_EQ(m_Screens->Screens().size(), 9u);
    EXPECT_EQ(m_Manager->GetDisplayRecord(8), nullptr);
    EXPECT_EQ(m_Manager->GetDisplayRecord(-1), nullptr);
    DisplayRecord* seventh = m_Manager->GetDisplayRecord(7);
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(seventh->width, 16);
}

namespace
{
// An assert handler is a plain function that can carry no state, so it leaves the message here for
// the test to read.
std::string s_LastAssertion;
void RecordAssertion(const char*, const char* message, const char*, int)
{
    // Assigning a null pointer to a std::string is undefined, so a missing message is stored as an
    // empty one.
    s_LastAssertion = message != nullptr ? message : "";
}
} // namespace

TEST_F(DisplayTest, SurfaceAccessorsOfTheOtherAPIAssert)
{
    Main().InitRendering();
    s_LastAssertion.clear();
    // The handler is in place just for the one call that is meant to assert, and it is put back
    // before the expectations run. The accessor goes on after the assertion and answers null.
    const AssertHandler previous = SetAssertHandler(&RecordAssertion);
    VexelDisplaySurfaceBase* metal = Main().SurfaceMTL();
    SetAssertHandler(previous);
    EXPECT_EQ(metal, nullptr);
    EXPECT_EQ(s_LastAssertion, "_surface->api == apiMetal");
    EXPECT_EQ(Main().SurfaceGLES(), &MainSurface());
}

TEST_F(DisplayTest, ContextScopePutsThePreviousContextBack)
{
    Main().InitRendering();
    // The display has a context of its own, separate from the main one that is current between
    // uses.
    const uintptr_t master = GetMainGLESContext();
    ASSERT_EQ(CurrentContextGLES(), master);
    {
        // The inner braces end the scope's life before the last check, since it is the destructor
        // that brings the main context back.
        ContextScope scope(Main().Surface());
        EXPECT_EQ(CurrentContextGLES(), MainSurface().context);
        EXPECT_NE(MainSurface().context, master);
        EXPECT_EQ(MainSurface().contextAPI, 3);
    }
    EXPECT_EQ(CurrentContextGLES(), master);
}

TEST(ScreenScaleFactor, NativeScaleWhenANumberElseScale)
{
    ShellScreen screen = MakeShellScreen(1, 200, 100, 2.0f);
    screen.nativeScale = 3.0f;
    EXPECT_EQ(ScreenScaleFactor(&screen), 3.0f);
    // A native scale that is not a number gives 1, not the screen's scale of 2. The scale is used
    // when the screen does not answer the native one at all.
    screen.nativeScale = std::nanf("");
    EXPECT_EQ(ScreenScaleFactor(&screen), 1.0f);
    screen.answersNativeScale = false;
    EXPECT_EQ(ScreenScaleFactor(&screen), 2.0f);
    // Bounds are in points, worked out from the scale the screen was made with: 200 pixels at 2
    // give 100. Changing the native scale later does not move them.
    EXPECT_EQ(screen.boundsWidth, 100.0f);
}

TEST(ShellScreenEvents, ScreensConnectAndDisconnectThroughTheEventScript)
{
    std::vector<ShellEvent> events;
    // After the leading number and the word "screen", a connect takes the id, width, height and
    // scale, in that order; a disconnect takes the id alone.
    ASSERT_TRUE(ParseShellEvents("3 screen connect 2 1920 1080 1.5\n5 screen disconnect 2\n", events));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ShellEventKind::kScreenConnect);
    EXPECT_EQ(events[0].screenID, 2);
    EXPECT_EQ(events[0].screenWidth, 1920);
    EXPECT_EQ(events[0].screenHeight, 1080);
    EXPECT_FLOAT_EQ(events[0].screenScale, 1.5f);
    EXPECT_EQ(events[1].kind, ShellEventKind::kScreenDisconnect);
    EXPECT_EQ(events[1].screenID, 2);
    EXPECT_STREQ(GetShellEventName(events[1].kind), "screen");

    // Each line breaks one rule: no action, an unknown action, a missing scale, id 0, a zero
    // width, a scale that is no number, a scale that is too large, a missing id, and a word too
    // many.
    const char* const kBad[] = {"1 screen\n",
                                "1 screen attach 2\n",
                                "1 screen connect 2 100 100\n",
                                "1 screen connect 0 100 100 1\n",
                                "1 screen connect 2 0 100 1\n",
                                "1 screen connect 2 100 100 nine\n",
                                "1 screen connect 2 100 100 20\n",
                                "1 screen disconnect\n",
                                "1 screen disconnect 2 3\n"};
    for (const char* text : kBad)
    {
        SCOPED_TRACE(text);
        // A new capture for each line, so a message logged for an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(ParseShellEvents(text, events));
        // The list still holds the two good events in the first round, so this shows that a failed
        // parse also empties its output.
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(log.Contains("Events line 1: screen"));
    }
}

TEST_F(DisplayTest, TheCapabilityFlagsComeFromTheExtensionsOnOpenGLES2AndAreAllSetOnOpenGLES3)
{
    // Just one of the extensions is offered, so one flag comes out set and the other two clear.
    m_Engine.extensions = {"GL_APPLE_framebuffer_multisample"};
    InitRenderingGLES(kDisplayAPIOpenGLES2, m_Engine);
    EXPECT_FALSE(GetDisplayCapsGLES().discard);
    EXPECT_TRUE(GetDisplayCapsGLES().multisample);
    EXPECT_FALSE(GetDisplayCapsGLES().packedDepthStencil);
    // Without packed depth-stencil the depth buffer is depth only.
    ObjectsMade(Main(), Params());
    EXPECT_EQ(MainSurface().depthInternalFormat, kDisplayDepthFormatDepth24);

    s_LastAssertion.clear();
    const AssertHandler previous = SetAssertHandler(&RecordAssertion);
    // Metal is not an API this function accepts. It asserts, and multisampling is still set
    // afterwards.
    InitRenderingGLES(kDisplayAPIMetal, m_Engine);
    SetAssertHandler(previous);
    EXPECT_EQ(s_LastAssertion, "api == apiOpenGLES2 || api == apiOpenGLES3");
    EXPECT_TRUE(GetDisplayCapsGLES().multisample);

    // With no extensions listed, flags that are set on OpenGL ES 3 cannot have come from the list.
    m_Engine.extensions.clear();
    InitRenderingGLES(kDisplayAPIOpenGLES3, m_Engine);
    EXPECT_TRUE(GetDisplayCapsGLES().discard);
    EXPECT_TRUE(GetDisplayCapsGLES().multisample);
    EXPECT_TRUE(GetDisplayCapsGLES().packedDepthStencil);
}

TEST_F(DisplayTest, AtShutdownEveryDisplaysEngineSurfacesAreReleased)
{
    // The target differs from the drawable, so the main display holds a system pair besides the
    // engine pair. The external display draws straight into its layer and has one pair, which
    // makes 4 + 2 = 6.
    ObjectsMade(Main(), Params(0, 64, 32));
    ShellScreen* external = m_Screens->Connect(MakeShellScreen(5, 32, 32, 1.0f));
    m_Manager->ScreenDidConnect(external);
    ASSERT_NE(m_Manager->GetDisplayRecord(1), nullptr);
    EXPECT_EQ(m_Engine.live.size(), 6u); // main: engine pair, system pair; external: engine pair
    ReleaseAllEngineSurfaces();
    EXPECT_TRUE(m_Engine.live.empty());
    EXPECT_EQ(MainSurface().engineColorBuffer, nullptr);
    EXPECT_EQ(MainSurface().systemColorBuffer, nullptr);
    EXPECT_NE(MainSurface().layerFramebuffer, 0u); // the GL objects stay until the teardown
    // A second Initialize answers the manager that exists and leaves its displays in place, so
    // releasing the surfaces does not end the manager.
    EXPECT_EQ(DisplayManager::Initialize(*m_Screens, m_Engine), m_Manager);
    EXPECT_EQ(DisplayManagerDisplayCount(), 2u);
}

TEST_F(DisplayTest, AnExternalScreenActivatedBeforeTheMainDisplayLeavesTheCurrentContext)
{
    ShellScreen* external = m_Screens->Connect(MakeShellScreen(5, 32, 32, 1.0f));
    m_Manager->ScreenDidConnect(external);
    // This test does not start the main display's rendering, so the context to return to is
    // whichever one was current before the call.
    const uintptr_t before = CurrentContextGLES();
    int32_t width = 0, height = 0;
    PrepareDisplayForRendering(external, width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(CurrentContextGLES(), before);
}

namespace
{
// An engine that does nothing: the screen events need none of it.
using IdleEngine = IdleShellEngine;
} // namespace

TEST(ShellScreenEvents, TheApplicationsScreensFollowTheEventsAndTheDisplayManagerHearsOfThem)
{
    IdleEngine engine;
    RecordingDisplayEngine displays;
    HeadlessApplication app(engine, ShellOptions());
    ASSERT_EQ(app.GetScreens().Screens().size(), 1u);
    EXPECT_EQ(app.GetScreens().MainScreen()->modeWidth, 1136);
    EXPECT_EQ(app.GetScreens().MainScreen()->modeHeight, 640);
    DisplayManager* manager = DisplayManager::Initialize(app.GetScreens(), displays);
    std::vector<ShellEvent> events;
    // The second line repeats an id in use and the third names a screen that was never connected.
    // Both are logged and otherwise ignored, which is why a single display list goes out below.
    ASSERT_TRUE(ParseShellEvents("0 screen connect 4 800 600 1\n0 screen connect 4 800 600 1\n"
                                 "0 screen disconnect 9\n",
                                 events));
    LogCapture log;
    for (const ShellEvent& event : events)
        app.Deliver(event);
    EXPECT_TRUE(log.Contains("Screen 4 is already connected"));
    EXPECT_TRUE(log.Contains("Screen 9 is not an external screen that is connected"));
    ASSERT_EQ(app.GetScreens().Screens().size(), 2u);
    EXPECT_EQ(app.GetScreens().Find(4)->boundsWidth, 800.0f);
    EXPECT_EQ(manager->DisplayCount(), 2u);
    ASSERT_EQ(displays.displayLists.size(), 1u);
    ASSERT_TRUE(ParseShellEvents("1 screen disconnect 4\n", events));
    // The parse replaced the earlier events, so the first entry is now the disconnect.
    app.Deliver(events[0]);
    EXPECT_EQ(app.GetScreens().Screens().size(), 1u);
    EXPECT_EQ(manager->DisplayCount(), 1u);
    EXPECT_EQ(displays.displayLists.size(), 2u);
    // The manager works on the screens and the engine that are locals of this test, so it has to
    // go before they do. One left behind would also be handed to the next caller of Initialize.
    DisplayManager::Shutdown();
}

// An engine that makes the display manager over the application's screens when its graphics
// start, as the player does.
class ManagerAtGraphicsEngine : public IdleShellEngine
{
public:
    explicit ManagerAtGraphicsEngine(DisplayEngine& displays) : m_Displays(displays) {}
    // The application is constructed with the engine and owns the screens, so they can only be
    // handed over afterwards. That must happen before Run, because StartGraphics dereferences the
    // pointer.
    void SetScreens(ShellScreenList& screens) { m_Screens = &screens; }
    const char* StartGraphics(int32_t) override
    {
        DisplayManager::Initialize(*m_Screens, m_Displays);
        return nullptr;
    }

private:
    DisplayEngine& m_Displays;
    ShellScreenList* m_Screens = nullptr;
};

// A screen plugged in before the display manager exists is in the engine's first display list,
// which the start makes right after the graphics.
TEST(ShellScreenEvents, TheStartGivesTheEngineTheDisplayListOfTheScreensThereAre)
{
    RecordingDisplayEngine displays;
    ManagerAtGraphicsEngine engine(displays);
    ShellOptions options;
    // One tick is enough to start the graphics and lets Run return.
    options.tickLimit = 1;
    ASSERT_TRUE(ParseShellEvents("0 active\n0 screen connect 4 800 600 1\n", options.events));
    HeadlessApplication app(engine, options);
    engine.SetScreens(app.GetScreens());
    // What Run prints is captured to keep it out of the test's output and then thrown away.
    testing::internal::CaptureStdout();
    app.Run();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(DisplayManager::Instance(), nullptr);
    EXPECT_EQ(DisplayManager::Instance()->DisplayCount(), 2u);
    ASSERT_EQ(displays.displayLists.size(), 1u);
    // The main screen comes first in the list, followed by the external one.
    EXPECT_EQ(displays.displayLists[0],
              (std::vector<const ShellScreen*>{app.GetScreens().MainScreen(), app.GetScreens().Find(4)}));
    DisplayManager::Shutdown();
}

TEST_F(DisplayTest, TheEngineReachesTheMainDisplaysRecordAndSurfaces)
{
    // The accessor answers null while there is no surface to ask, and again below once the record
    // exists but has no engine surfaces. RecreateSurface is the step that makes them.
    EXPECT_EQ(GetMainDisplayEngineColorBuffer(), nullptr);
    InitMainDisplayRendering();
    ASSERT_NE(Main().Surface(), nullptr);
    EXPECT_EQ(MainDisplayContextGLES(), MainSurface().context);
    EXPECT_EQ(GetMainDisplayEngineColorBuffer(), nullptr);
    Main().RecreateSurface(Params());
    EXPECT_EQ(GetMainDisplayEngineColorBuffer(), MainSurface().engineColorBuffer);
    EXPECT_EQ(GetMainDisplayEngineDepthBuffer(), MainSurface().engineDepthBuffer);
    EXPECT_TRUE(IsMainDisplayIndex(0));
    EXPECT_FALSE(IsMainDisplayIndex(1));
    EndMainDisplayFrameRendering();
}
