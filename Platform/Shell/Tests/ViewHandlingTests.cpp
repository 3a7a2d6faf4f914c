/*
 * Takes the view handling through its life: CreateUI builds the root controller and shows the
 * splash, ShowGameUI hands the window to the engine view, and later requests or device turns
 * change the orientation. RecordingViewHost stands for the application on both sides, so a test
 * steers through its fields and reads the effect from its counters and lists. ViewHandlingTest
 * joins handler, view and window through Make, which has to run before the handler is used. The
 * remaining tests take the splash, the activity indicator, the web page controller and the folder
 * strings by themselves. The folder tests change a device root that outlives a test, so their
 * fixture puts it back.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <fstream>
#include <thread>
#include <set>
#include <string>
#include <vector>
#include "Platform/Device/BackupExclusion.h"
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Shell/ActivityIndicator.h"
#include "Platform/Shell/ShellFolders.h"
#include "Platform/Shell/ShellNotifications.h"
#include "Platform/Shell/ShellViewHandling.h"
#include "Platform/Shell/Tests/DisplayTestSupport.h"
#include "TestSupport/TempFolder.h"

namespace
{
// A bundle that contains just the names a test inserts. Left empty, it makes every image search
// fail, and the splash then shows which file names it tried.
class FakeResources : public ShellBundleResources
{
public:
    bool HasImageAsset(const std::string& name) override { return assets.count(name) != 0; }
    bool HasResource(const std::string& name, const char* type) override
    {
        // Files are stored under the full name, so asking for "LaunchScreen-iPhone" of type "nib"
        // looks for "LaunchScreen-iPhone.nib".
        return files.count(name + "." + type) != 0;
    }
    std::set<std::string> assets;
    std::set<std::string> files;
};

// The engine and application side of the view handling: the requested orientation and the frames,
// each frame counted as presented unless presentation is suppressed.
class RecordingViewHost : public ShellViewHandlingHost, public VexelViewHost
{
public:
    int32_t GetRequestedOrientation() override { return requested; }
    // All four real orientations are allowed, and anything outside 1 to 4 is refused.
    bool IsOrientationAllowedForAutorotation(int32_t o) override { return o >= 1 && o <= 4; }
    bool IsPlayerPaused() override { return paused; }
    void RepaintFrame() override { frames.push_back(skipPresent ? "frame" : "presented frame"); }
    // Both kinds of repaint end in one list, so their order relative to each other is kept.
    void Repaint() override { RepaintFrame(); }
    void SetSkipPresent(bool skip) override { skipPresent = skip; }
    void FinishGPUWork() override { ++gpuFinishes; }
    void StartKeyboardReorientation() override { ++keyboardStarts; }
    void FinishKeyboardReorientation() override { ++keyboardFinishes; }
    void ReportScreenSizeAndOrientation(uint32_t w, uint32_t h, int32_t o) override
    {
        screenReports.push_back({int32_t(w), int32_t(h), o});
    }
    // VexelViewHost.
    bool IsGraphicsReady() override { return false; }
    // The engine view sees neither graphics nor a started engine, so these tests do without a GL
    // surface.
    bool IsEngineStarted() override { return false; }
    // Reads the same field as IsPlayerPaused, so the handler and the view cannot disagree about
    // the pause.
    bool IsEnginePaused() override { return paused; }
    RenderPluginDelegate* RenderDelegate() override { return nullptr; }

    int32_t requested = 1;
    bool paused = false;
    bool skipPresent = false;
    std::vector<std::string> frames;
    int gpuFinishes = 0;
    int keyboardStarts = 0;
    int keyboardFinishes = 0;
    std::vector<RecordingDisplayEngine::Report> screenReports;
};

class ViewHandlingTest : public testing::Test
{
protected:
    // A separate step and not SetUp, because the requested orientation differs from test to test
    // and some tests fill the settings or resources first.
    void Make(int32_t requested)
    {
        m_Host.requested = requested;
        ShellSplashEnvironment environment;
        environment.mainScreen = &m_Screen;
        environment.idiom = kShellIdiomPhone;
        environment.version = ComputeSystemVersionFlags("10.0");
        environment.resources = &m_Resources;
        m_Handler = std::make_unique<ShellViewHandler>(m_Host, m_Settings, &m_Center, environment);
        // The view takes the bounds in points: 640 by 1136 pixels at scale 2 are 320 by 568.
        m_View =
            std::make_unique<VexelView>(m_Screen.boundsWidth, m_Screen.boundsHeight, 2.0f, m_Host, m_Engine);
        m_Window.screen = &m_Screen;
        // The handler gets plain pointers; the window and the view stay owned by the fixture.
        // CreateUI refuses to work without either of them.
        m_Handler->SetWindow(&m_Window);
        m_Handler->SetVexelView(m_View.get());
    }
    // The handler was given the addresses of the other members, so it goes before they do.
    void TearDown() override { m_Handler.reset(); }

    ShellScreen m_Screen = MakeShellScreen(0, 640, 1136, 2.0f);
    RecordingViewHost m_Host;
    RecordingDisplayEngine m_Engine;
    ShellAppSettings m_Settings;
    ShellNotificationCenter m_Center;
    FakeResources m_Resources;
    ShellWindow m_Window;
    std::unique_ptr<VexelView> m_View;
    std::unique_ptr<ShellViewHandler> m_Handler;
};
} // namespace

TEST_F(ViewHandlingTest, CreateUIBuildsTheRootForTheRequestShowsTheSplashAndNoIndicatorWithoutAStyle)
{
    Make(3);
    m_Handler->CreateUI();
    ASSERT_NE(m_Handler->RootController(), nullptr);
    EXPECT_EQ(m_Handler->RootController()->Kind(), ShellControllerKind::LandscapeRightOnly);
    EXPECT_EQ(m_Handler->RootController()->View(), m_View.get());
    EXPECT_EQ(m_Handler->CurrentOrientation(), 3);
    EXPECT_EQ(m_View->ContentOrientation(), 3);
    EXPECT_EQ(m_View->AutoresizingMask(), 18);
    EXPECT_TRUE(m_Window.keyAndVisible);
    EXPECT_FALSE(m_Handler->AreAnimationsEnabled());
    ASSERT_NE(m_Handler->Splash().Instance(), nullptr);
    // The root controller exists already, but the window shows the splash's controller until
    // ShowGameUI swaps them.
    EXPECT_EQ(m_Window.rootViewController, m_Handler->Splash().Controller());
    EXPECT_EQ(m_Handler->Indicator().Current(), nullptr);
}

TEST_F(ViewHandlingTest, AnIndicatorStyleShowsItCentredOnTheSplash)
{
    // The style has to be in the settings before CreateUI, which shows the indicator together with
    // the splash.
    m_Settings.Set("Vexel_LoadingActivityIndicatorStyle", "2");
    Make(1);
    m_Handler->CreateUI();
    ShellActivityIndicator* indicator = m_Handler->Indicator().Current();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->Style(), 2);
    EXPECT_EQ(indicator->Parent(), m_Handler->Splash().Instance());
    EXPECT_TRUE(indicator->IsAnimating());
    // The middle of the splash in points: half of 320 and half of 568.
    EXPECT_FLOAT_EQ(indicator->CenterX(), 160.0f);
    EXPECT_FLOAT_EQ(indicator->CenterY(), 284.0f);
}

TEST_F(ViewHandlingTest, CreateUIWithoutAViewOrWindowIsReportedAndBuildsNothing)
{
    Make(1);
    // Just one thing is missing in each half of the test, so the message must name that one. The
    // view is put back before the window is taken away.
    m_Handler->SetVexelView(nullptr);
    testing::internal::CaptureStderr();
    m_Handler->CreateUI();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("_vexelView should be inited at this point"),
              std::string::npos);
    m_Handler->SetVexelView(m_View.get());
    m_Handler->SetWindow(nullptr);
    testing::internal::CaptureStderr();
    m_Handler->CreateUI();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("_window should be inited at this point"),
              std::string::npos);
    // Checked after both attempts: neither may leave a controller or a splash behind.
    EXPECT_EQ(m_Handler->RootController(), nullptr);
    EXPECT_EQ(m_Handler->Splash().Instance(), nullptr);
}

TEST_F(ViewHandlingTest, ShowGameUIRunsAFrameWithoutPresentThenAPresentedOneAndHidesSplashAndIndicator)
{
    m_Settings.Set("Vexel_LoadingActivityIndicatorStyle", "0");
    Make(1);
    m_Handler->CreateUI();
    ASSERT_NE(m_Handler->Indicator().Current(), nullptr);
    m_Handler->ShowGameUI();
    // The first frame is drawn with presentation suppressed and only the second is presented.
    EXPECT_EQ(m_Host.frames, (std::vector<std::string>{"frame", "presented frame"}));
    EXPECT_FALSE(m_Host.skipPresent);
    EXPECT_EQ(m_Handler->Indicator().Current(), nullptr);
    EXPECT_EQ(m_Handler->Splash().Instance(), nullptr);
    EXPECT_TRUE(m_Window.HasSubview(m_View.get()));
    // The last subview lies on top, so nothing left over covers the engine view.
    EXPECT_EQ(m_Window.subviews.back(), m_View.get());
    EXPECT_EQ(m_Window.rootViewController, m_Handler->RootController());
    EXPECT_TRUE(m_Handler->IsEngineStarted());
    EXPECT_TRUE(m_Handler->AreAnimationsEnabled());
}

TEST_F(ViewHandlingTest, ShowGameUIWhilePausedSkipsTheUnpresentedFrame)
{
    Make(1);
    m_Handler->CreateUI();
    // Paused only after the UI exists, so the pause can affect ShowGameUI alone. The suppressed
    // frame falls away, the presented one stays.
    m_Host.paused = true;
    m_Handler->ShowGameUI();
    EXPECT_EQ(m_Host.frames, std::vector<std::string>{"presented frame"});
}

TEST_F(ViewHandlingTest, ARequestForTheShownOrientationDoesNothingUnlessTheAutorotatingControllerIsRoot)
{
    Make(1);
    m_Handler->CreateUI();
    m_Handler->ShowGameUI();
    // Portrait is requested and portrait is shown, so nothing may start. The keyboard counter
    // serves as the sign that a reorientation ran.
    m_Handler->CheckOrientationRequest();
    EXPECT_EQ(m_Host.keyboardStarts, 0);

    m_Host.requested = 5;
    m_Handler->CheckOrientationRequest();
    // Entry 0 holds the autorotating controller; entries 1 to 4 go by the number of the
    // orientation.
    ASSERT_EQ(m_Handler->RootController(), m_Handler->ControllerEntry(0));
    const int32_t shown = m_Handler->CurrentOrientation();
    // The orientation stays the same but the root has to change from the autorotating to the fixed
    // controller, so the work is done. The counters run over the whole test, so 1 also means that
    // the earlier switch to auto-rotation started none.
    m_Handler->OrientInterface(shown);
    EXPECT_EQ(m_Host.keyboardStarts, 1);
    EXPECT_EQ(m_Host.gpuFinishes, 1);
    EXPECT_EQ(m_Handler->RootController()->Kind(), ShellControllerKind::PortraitOnly);
    EXPECT_EQ(m_Handler->StatusBarOrientation(), shown);
}

TEST_F(ViewHandlingTest, SwitchingBetweenAutorotationAndLandscapeLeftBuildsEachControllerOnce)
{
    Make(5);
    m_Handler->CreateUI();
    m_Handler->ShowGameUI();
    EXPECT_EQ(m_Handler->RootController(), m_Handler->ControllerEntry(0));
    // Several rounds, so that a controller built again on each switch would show in the creation
    // counts.
    for (int round = 0; round < 3; ++round)
    {
        m_Host.requested = 4;
        m_Handler->CheckOrientationRequest();
        EXPECT_EQ(m_Handler->RootController(), m_Handler->ControllerEntry(4));
        EXPECT_EQ(m_Handler->CurrentOrientation(), 4);
        EXPECT_EQ(m_Window.rootViewController, m_Handler->ControllerEntry(4));
        // The view moves with the root: the new controller holds it and the old one has let go of
        // it.
        EXPECT_EQ(m_Handler->ControllerEntry(4)->View(), m_View.get());
        EXPECT_EQ(m_Handler->ControllerEntry(0)->View(), nullptr);
        m_Host.requested = 5;
        m_Handler->CheckOrientationRequest();
        EXPECT_EQ(m_Handler->RootController(), m_Handler->ControllerEntry(0));
    }
    // Three rounds came back to each entry again and again, yet each was built once and then
    // reused.
    EXPECT_EQ(m_Handler->ControllerCreations(0), 1);
    EXPECT_EQ(m_Handler->ControllerCreations(4), 1);
    // Orientations that were never requested have no controller, since entries are filled on first
    // use.
    for (int entry = 1; entry <= 3; ++entry)
        EXPECT_EQ(m_Handler->ControllerEntry(entry), nullptr) << entry;
}

TEST_F(ViewHandlingTest, RequestedOrientationSevenIsTreatedAsPortrait)
{
    // 7 is neither one of the four orientations nor the request for auto-rotation.
    Make(7);
    m_Handler->CreateUI();
    EXPECT_EQ(m_Handler->RootController()->Kind(), ShellControllerKind::PortraitOnly);
    EXPECT_EQ(m_Handler->CurrentOrientation(), 1);
    m_Handler->ShowGameUI();
    // The check has to map 7 to portrait as well. Comparing the raw 7 with the shown 1 would start
    // a reorientation on every call.
    m_Handler->CheckOrientationRequest();
    EXPECT_EQ(m_Host.keyboardStarts, 0);
}

TEST_F(ViewHandlingTest, TheDeviceTurnsTheAutorotatingRootButNotAFixedOne)
{
    Make(5);
    m_Handler->CreateUI();
    m_Handler->ShowGameUI();
    m_Handler->DeviceRotated(3);
    EXPECT_EQ(m_Handler->CurrentOrientation(), 3);
    EXPECT_EQ(m_View->ContentOrientation(), 3);
    m_Host.requested = 1;
    m_Handler->CheckOrientationRequest();
    EXPECT_EQ(m_Handler->CurrentOrientation(), 1);
    // The fixed root ignores the turn, but the device's position is remembered and used once
    // auto-rotation is back.
    m_Handler->DeviceRotated(4);
    EXPECT_EQ(m_Handler->CurrentOrientation(), 1);
    // Back to auto-rotation: the root turns to where the device is.
    m_Host.requested = 5;
    m_Handler->CheckOrientationRequest();
    EXPECT_EQ(m_Handler->CurrentOrientation(), 4);
}

TEST_F(ViewHandlingTest, ViewNotificationsCarryTheRootControllerAndTheContentOrientationIsTheViews)
{
    Make(4);
    m_Handler->CreateUI();
    std::vector<const void*> objects;
    // Registered after CreateUI, so only the appearance caused by ShowGameUI and the explicit post
    // are counted.
    const int token = m_Center.AddObserver(kVexelViewDidAppear,
                                           [&](const ShellNotification& n) { objects.push_back(n.object); });
    m_Handler->ShowGameUI();
    m_Handler->PostViewNotification(kVexelViewDidAppear);
    m_Center.RemoveObserver(token);
    ASSERT_EQ(objects.size(), 2u); // the root's appearance, then the post
    EXPECT_EQ(objects[0], m_Handler->RootController());
    EXPECT_EQ(objects[1], m_Handler->RootController());
    EXPECT_EQ(m_Handler->EngineViewContentOrientation(), 4);
}

TEST_F(ViewHandlingTest, TopMostControllerFollowsThePresentedControllers)
{
    Make(1);
    m_Handler->CreateUI();
    m_Handler->ShowGameUI();
    // Both are made with the handler as their host, like the real root.
    auto first = MakeRootViewController(ShellControllerKind::PortraitOnly, *m_Handler);
    auto second = MakeRootViewController(ShellControllerKind::PortraitOnly, *m_Handler);
    EXPECT_EQ(m_Handler->TopMostController(), m_Handler->RootController());
    m_Handler->RootController()->SetPresentedViewController(first.get());
    first->SetPresentedViewController(second.get());
    // The search follows the chain from the root through the first to the second and stops at the
    // controller that presents nothing.
    EXPECT_EQ(m_Handler->TopMostController(), second.get());
    // The two presented controllers are locals and die with this test body, while the root lives
    // until TearDown. The link is cut so that the root does not keep a pointer to a destroyed
    // controller.
    m_Handler->RootController()->SetPresentedViewController(nullptr);
}

namespace
{
// One device and the splash it should get. Sizes are in pixels, the version is text to be parsed,
// and the expected mask has the bit 1 shifted by the number of each orientation.
struct SplashCase
{
    const char* name;
    int32_t idiom;
    int32_t pixelWidth, pixelHeight;
    float scale;
    const char* version;
    std::vector<const char*> orientations;
    const char* storyboard;
    std::vector<std::string> expectedLookups;
    int32_t expectedMask;
    bool rotating;
};
} // namespace

TEST_F(ViewHandlingTest, TheSplashLooksForTheLaunchImageOfTheDevice)
{
    // The point size picks the image: 1242 by 2208 at scale 3 is 414 by 736, hence "736h". The
    // masks show which orientations survive. With upside down the answer is 6, bits 2 and 4, and
    // landscape left is dropped, whereas the 736 phone keeps it and gets 2 and 16.
    const SplashCase cases[] = {
        {"zoomed 667 at scale 3",
         kShellIdiomPhone,
         2001,
         1125,
         3.0f,
         "9.0",
         {"UIInterfaceOrientationPortrait"},
         nullptr,
         {"LaunchImage-800-667h@2x"},
         2,
         false},
        {"568 before 7",
         kShellIdiomPhone,
         640,
         1136,
         2.0f,
         "6.1",
         {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"},
         nullptr,
         {"LaunchImage-568h@2x"},
         2,
         false},
        {"portrait and landscape",
         kShellIdiomPhone,
         640,
         960,
         2.0f,
         "10.0",
         {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeRight",
          "UIInterfaceOrientationLandscapeLeft"},
         nullptr,
         {"LaunchImage-700@2x"},
         2,
         false},
        {"with upside down",
         kShellIdiomPhone,
         640,
         960,
         2.0f,
         "10.0",
         {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
          "UIInterfaceOrientationLandscapeLeft"},
         nullptr,
         {"LaunchImage-700@2x"},
         6,
         false},
        {"736 rotates",
         kShellIdiomPhone,
         1242,
         2208,
         3.0f,
         "10.0",
         {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"},
         nullptr,
         {"LaunchImage-800-Portrait-736h@3x"},
         2 | 16,
         true},
        {"pad",
         kShellIdiomPad,
         1536,
         2048,
         2.0f,
         "10.0",
         {"UIInterfaceOrientationPortrait"},
         nullptr,
         {"LaunchImage-700-Portrait@2x~ipad"},
         2,
         true},
    };
    for (const SplashCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShellScreen screen = MakeShellScreen(0, c.pixelWidth, c.pixelHeight, c.scale);
        ShellAppSettings settings;
        std::vector<std::string> orientations(c.orientations.begin(), c.orientations.end());
        settings.Set("UISupportedInterfaceOrientations", orientations);
        FakeResources resources;
        ShellSplashEnvironment environment;
        environment.mainScreen = &screen;
        environment.idiom = c.idiom;
        environment.version = ComputeSystemVersionFlags(c.version);
        environment.resources = &resources;
        RecordingViewHost host;
        // The handler needs an environment to be built and the splash needs the handler as host,
        // so the environment is first used without a host and then copied with one. This handler
        // has no notification center.
        ShellViewHandler handler(host, settings, nullptr, environment);
        ShellWindow window;
        ShellSplash splash;
        ShellSplashEnvironment full = environment;
        full.host = &handler;
        splash.ShowSplashScreen(window, full);
        ASSERT_NE(splash.Instance(), nullptr);
        // The resources are empty, so no file is found; the check is on which name was looked for.
        EXPECT_EQ(splash.Instance()->LookedUpFiles(), c.expectedLookups);
        EXPECT_EQ(splash.Controller()->SupportedInterfaceOrientations(), c.expectedMask);
        EXPECT_EQ(splash.Controller()->IsRotating(), c.rotating);
        // A rotating splash gets the same mask as the engine view; a fixed one does not resize.
        EXPECT_EQ(splash.Instance()->AutoresizingMask(), c.rotating ? 18 : 0);
        EXPECT_EQ(window.rootViewController, splash.Controller());
        // Hiding has to take the splash out of the window and clear the window's root too, or the
        // window would go on pointing at a controller that is gone.
        splash.HideSplashScreen();
        EXPECT_TRUE(window.subviews.empty());
        EXPECT_EQ(window.rootViewController, nullptr);
    }
}

TEST_F(ViewHandlingTest, AnAssetOfTheScreenSizeIsTakenBeforeAnyFile)
{
    // The screen is 1136 pixels high at scale 2, so 568 points, which is the number in the asset's
    // name.
    m_Resources.assets.insert("LaunchImage~568h");
    Make(1);
    m_Handler->CreateUI();
    ShellSplashScreen* splash = m_Handler->Splash().Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->ImageName(), "LaunchImage~568h");
    // The asset settles the search, so no file name is tried.
    EXPECT_TRUE(splash->LookedUpFiles().empty());
    EXPECT_FLOAT_EQ(splash->SubviewWidth(), 320.0f);
    ASSERT_FALSE(m_Host.screenReports.empty());
    // The engine is told the size in pixels, while the subview above is measured in points: 640
    // against 320.
    EXPECT_EQ(m_Host.screenReports.back().width, 640);
    EXPECT_EQ(m_Host.screenReports.back().height, 1136);
    EXPECT_EQ(m_Host.screenReports.back().orientation, 1);
}

TEST_F(ViewHandlingTest, ALandscapeRightStoryboardSplashUsesTheStoryboardTurnedToLandscape)
{
    m_Settings.Set("UILaunchStoryboardName", "LaunchScreen-iPhone");
    // Landscape left is dropped for a storyboard splash that shows landscape right.
    m_Settings.Set("UISupportedInterfaceOrientations",
                   std::vector<std::string>{"UIInterfaceOrientationLandscapeRight",
                                            "UIInterfaceOrientationLandscapeLeft"});
    // Without this file the bundle would have no storyboard to offer under the name in the
    // settings.
    m_Resources.files.insert("LaunchScreen-iPhone.nib");
    Make(3);
    m_Handler->CreateUI();
    ShellSplashScreen* splash = m_Handler->Splash().Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(m_Handler->Splash().Controller()->UsesStoryboard());
    EXPECT_TRUE(m_Handler->Splash().Controller()->IsLandscapeOnlyStoryboard());
    EXPECT_TRUE(splash->HasXibView());
    EXPECT_EQ(splash->XibName(), "LaunchScreen-iPhone");
    EXPECT_TRUE(splash->LookedUpFiles().empty());
    // The portrait screen measures 320 by 568 points; the splash swaps the two for landscape.
    EXPECT_FLOAT_EQ(splash->BoundsWidth(), 568.0f);
    EXPECT_FLOAT_EQ(splash->BoundsHeight(), 320.0f);
    // 8 is the bit of landscape right, 1 shifted by 3; landscape left would have added 16.
    EXPECT_EQ(m_Handler->Splash().Controller()->SupportedInterfaceOrientations(), 8);
}

TEST(ShellActivityIndicator, OneAtATimeANegativeStyleShowsNoneAndAHideAllowsANewOne)
{
    ShellView parent(100.0f, 50.0f, false);
    ShellActivityIndicatorSlot slot;
    // A negative style stands for no indicator: the call answers false and the slot stays free.
    EXPECT_FALSE(slot.ShowActivityIndicator(&parent, -1, 2.0f));
    EXPECT_EQ(slot.Current(), nullptr);
    EXPECT_TRUE(slot.ShowActivityIndicator(&parent, 1, 2.0f));
    ShellActivityIndicator* first = slot.Current();
    // While one indicator is up a second request is refused, and the first keeps its own style.
    EXPECT_FALSE(slot.ShowActivityIndicator(&parent, 2, 2.0f));
    EXPECT_EQ(slot.Current(), first);
    EXPECT_EQ(first->Style(), 1);
    EXPECT_FLOAT_EQ(first->ContentScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(first->CenterX(), 50.0f);
    slot.HideActivityIndicator();
    EXPECT_EQ(slot.Current(), nullptr);
    // A missing parent is accepted. There is nothing to centre on, so the centre stays at 0.
    EXPECT_TRUE(slot.ShowActivityIndicator(nullptr, 2, 1.0f));
    EXPECT_EQ(slot.Current()->Style(), 2);
    EXPECT_FLOAT_EQ(slot.Current()->CenterX(), 0.0f);
}

namespace
{
// Lends the controller a window and notes what it asks of the application. The status bar starts
// hidden, so both showing it and hiding it again are visible changes.
class RecordingWebHost : public ShellWebViewHost
{
public:
    ShellWindow* KeyWindow() override { return &window; }
    void SetStatusBarHidden(bool hidden) override { statusBarHidden = hidden; }
    void SetPlayerPause(int32_t state, bool notify) override { pauses.push_back({state, notify}); }
    ShellWindow window;
    bool statusBarHidden = true;
    std::vector<std::pair<int32_t, bool>> pauses;
};
} // namespace

TEST(ShellWebViewController, LoadShowsThePageAndCloseResumesThePlayer)
{
    RecordingWebHost host;
    ShellWebViewController controller(host);
    EXPECT_EQ(controller.CloseButtonTitle(), "Close");
    controller.Load("https://example.org/page");
    EXPECT_EQ(controller.LoadedURL(), "https://example.org/page");
    EXPECT_TRUE(controller.LoadedHTML().empty());
    // The order matters: the button comes after the web view and so lies on top of it, where it
    // can be touched.
    EXPECT_EQ(host.window.subviews,
              (std::vector<ShellView*>{&controller.WebView(), &controller.CloseButton()}));
    EXPECT_FALSE(host.statusBarHidden);
    // The action behind the close button. It undoes the load: both views leave the window and the
    // status bar is hidden again.
    controller.Action();
    EXPECT_TRUE(host.window.subviews.empty());
    EXPECT_TRUE(host.statusBarHidden);
    // Exactly one call, with state 0 and with notification, lets the player run again.
    EXPECT_EQ(host.pauses, (std::vector<std::pair<int32_t, bool>>{{0, true}}));
}

TEST(ShellWebViewController, AFailedLoadShowsTheErrorPageAndCloseStillWorks)
{
    RecordingWebHost host;
    {
        ShellWebViewController controller(host);
        // The text cannot be used as an address, so the load fails at once and the error page is
        // there without a callback.
        controller.Load("not an address");
        EXPECT_EQ(controller.LoadedHTML(), "<html><center><font size=+5 color='red'>An error "
                                           "occurred:<br>unsupported URL</font></center></html>");
        // A failure reported later goes through the same page, with the new message in place of
        // the old.
        controller.DidFailLoadWithError("The host is unreachable.");
        EXPECT_NE(controller.LoadedHTML().find("<br>The host is unreachable.</font>"), std::string::npos);
    }
    // Destroying the controller takes its views out of the window.
    EXPECT_TRUE(host.window.subviews.empty());
}

class ShellFoldersTest : public TempFolderTest
{
protected:
    // The root folder is shared by the whole process. Null ends the override, so later tests do
    // not look into a temporary folder that no longer exists.
    void TearDown() override { SetDeviceRootFolder(nullptr); }
};

TEST_F(ShellFoldersTest, TheFoldersFollowTheDeviceAndHandedOutStringsStayValid)
{
    SetDeviceRootFolder((m_Temp / "one").c_str());
    const char* documents = ShellFolders::DocumentsFolder();
    EXPECT_EQ(std::string(documents), m_Temp / "one/Documents");
    // Compares the pointers, not the text: as long as the root is the same, the same kept string
    // is handed out.
    EXPECT_EQ(ShellFolders::DocumentsFolder(), documents);
    EXPECT_EQ(std::string(ShellFolders::LibraryFolder()), m_Temp / "one/Library");
    EXPECT_EQ(std::string(ShellFolders::CachesFolder()), m_Temp / "one/Library/Caches");
    // The bundle path does not hang on the device root; it is the one the main bundle gives.
    EXPECT_EQ(std::string(ShellFolders::BundlePath()), std::string(GetMainBundlePath().c_str()));
    SetDeviceRootFolder((m_Temp / "two").c_str());
    EXPECT_EQ(std::string(ShellFolders::DocumentsFolder()), m_Temp / "two/Documents");
    // The old pointer must still be readable and unchanged after the root has moved on.
    EXPECT_EQ(std::string(documents), m_Temp / "one/Documents");
}

TEST_F(ShellFoldersTest, AStringHandedOutSurvivesNewRootsWhileAnotherThreadAsks)
{
    SetDeviceRootFolder((m_Temp / "first").c_str());
    const char* first = ShellFolders::CachesFolder();
    // A copy of the text, so that the final check compares the handed-out string with something
    // stored elsewhere.
    const std::string expected = first;
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            // Asks until told to stop, so that reads fall together with the additions below. The
            // text may belong to any of the roots, so only null is ruled out.
            while (!done.load())
                EXPECT_NE(ShellFolders::CachesFolder(), nullptr);
        });
    // Many new roots: each adds a kept string while the reader asks.
    for (int i = 0; i < 40; ++i)
    {
        // Forty additions make the store of kept strings grow several times. If growing moved the
        // characters, the first pointer would no longer hold its text.
        SetDeviceRootFolder((m_Temp / ("root" + std::to_string(i))).c_str());
        EXPECT_EQ(std::string(ShellFolders::CachesFolder()),
                  m_Temp / ("root" + std::to_string(i)) + "/Library/Caches");
    }
    // The reader loops until it sees this, so it has to come before the join, which would
    // otherwise never return.
    done = true;
    reader.join();
    EXPECT_EQ(std::string(first), expected);
}

TEST_F(ShellFoldersTest, RemovingAMarkThatIsNotThereAnswersFalse)
{
    const std::string file = m_Temp.WriteFile("data.bin", "x");
    // A fresh file carries no mark, so there is nothing to remove and the answer is false.
    EXPECT_FALSE(ShellFolders::SetFileExcludedFromBackup(file.c_str(), false));
    // The device function returns a negative error number where the shell one answers only true or
    // false, so it is used to tell a file system without extended attributes from a missing mark.
    if (SetFileExcludedFromBackup(file.c_str(), false) == -ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system takes no extended attributes";
    if (!ShellFolders::SetFileExcludedFromBackup(file.c_str(), true))
        GTEST_SKIP() << "the temporary folder's file system takes no extended attributes";
    EXPECT_TRUE(IsFileExcludedFromBackup(file.c_str()));
    EXPECT_TRUE(ShellFolders::SetFileExcludedFromBackup(file.c_str(), false));
    EXPECT_FALSE(IsFileExcludedFromBackup(file.c_str()));
    // A path that does not exist and a null path are answered with false as well.
    EXPECT_FALSE(ShellFolders::SetFileExcludedFromBackup((m_Temp / "missing").c_str(), true));
    EXPECT_FALSE(ShellFolders::SetFileExcludedFromBackup(nullptr, true));
}
