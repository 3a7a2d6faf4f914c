/*
 * Runs a scripted application in one loop: each turn delivers the events that are due, runs the
 * due tasks and fires the display link, which leads through Repaint to one engine frame. Launching
 * only prepares the engine; the first activation queues StartVexel, which makes the display link
 * and so starts the ticks. Time is virtual and moves by ticks, or by the wait for the next task
 * when no link is valid. The flags for exit code, termination, resignation and engine start are
 * shared by these paths, and any handler may set them, so callers look at them again after each
 * step that can run a handler or a frame.
 */
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/InterstitialAdBridges.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include <cstdio>
#include <cstdlib>

namespace
{
void PrintLine(const char* line)
{
    std::puts(line);
    // Flushed line by line, so the log is complete up to this point even if the process ends right
    // after.
    std::fflush(stdout);
}
} // namespace

void ReportShellAssertion(const char* file, int line, const char* message)
{
    // Standard output goes first, so the report lands after the lines printed before it when both
    // streams share a destination.
    std::fflush(stdout);
    std::fprintf(stderr, "*** Assertion failure in %s:%d: %s\n", file, line, message);
    std::fflush(stderr);
}

// The options are moved into the member before the version flags are computed (declaration order
// decides this), so the flags must read m_Options and not the emptied parameter. The constructing
// thread is taken as the main thread for the pause warnings.
HeadlessApplication::HeadlessApplication(ShellEngine& engine, ShellOptions options)
    : m_Engine(engine), m_Options(std::move(options)),
      m_VersionFlags(ComputeSystemVersionFlags(m_Options.systemVersion.c_str())),
      m_MainThread(std::this_thread::get_id())
{
    // Without an activation nothing would queue StartVexel: Run would find no display link, no
    // task and no event, and would terminate at once.
    if (m_Options.events.empty())
        m_Options.events.push_back(ShellEvent{0, ShellEventKind::kBecomeActive, {}, std::nullopt});
    m_RunLoop.SetRealtime(m_Options.realtime);
    // The Game Center view pauses the player while it is on the screen.
    GameCenterPluginStandIn::SetPlayerPauser(this, [this](bool pause) { PausePlayer(pause ? 1 : 0); });
    // So does an ad-space interstitial, from its render to its dismissal.
    AdSpaceStandIn::SetPlayerPauser(this, [this](bool pause) { PausePlayer(pause ? 1 : 0); });
}

// The application's side of the engine view and the view handling.
class HeadlessApplication::ViewHost : public ShellViewHandlingHost, public VexelViewHost
{
public:
    explicit ViewHost(HeadlessApplication& app) : m_App(app) {}
    int32_t GetRequestedOrientation() override { return m_App.m_Engine.GetRequestedOrientation(); }
    bool IsOrientationAllowedForAutorotation(int32_t orientation) override
    {
        return m_App.m_Engine.IsOrientationAllowedForAutorotation(orientation);
    }
    bool IsPlayerPaused() override { return m_App.m_Engine.IsPlayerPaused(); }
    bool UseOSAutorotation() override { return m_App.m_Engine.GetUseOSAutorotation(); }
    void RepaintFrame() override { m_App.RepaintFrame(); }
    void Repaint() override { m_App.Repaint(); }
    void SetSkipPresent(bool skip) override { m_App.m_Engine.SetSkipPresent(skip); }
    void FinishGPUWork() override { m_App.m_Engine.FinishGPUWork(); }
    void ReportScreenSizeAndOrientation(uint32_t width, uint32_t height, int32_t orientation) override
    {
        m_App.m_Engine.ReportScreenSizeAndOrientation(width, height, orientation);
    }
    bool IsGraphicsReady() override { return m_App.m_GraphicsReady; }
    // With views the game view is started once showGameUI has shown it (after its surface
    // rebuild, which therefore runs no frame of its own).
    bool IsEngineStarted() override
    {
        return m_App.m_EngineStarted &&
               (m_App.m_ViewHandler == nullptr || m_App.m_ViewHandler->IsEngineStarted());
    }
    bool IsEnginePaused() override { return m_App.m_Engine.IsPlayerPaused(); }
    RenderPluginDelegate* RenderDelegate() override { return nullptr; }

private:
    HeadlessApplication& m_App;
};

HeadlessApplication::~HeadlessApplication()
{
    // The pausers set in the constructor capture this object, so they are cleared under the same
    // owner key before any member goes.
    GameCenterPluginStandIn::ClearPlayerPauser(this);
    AdSpaceStandIn::ClearPlayerPauser(this);
    // The handler lets go of the window and the view before they go.
    m_ViewHandler.reset();
    // The on-screen keyboard the launch made goes with the application (a process may run more
    // than one application, one after the other).
    if (m_Launched)
        DestroyOnScreenKeyboard();
}

void HeadlessApplication::CreateViews()
{
    // A second call is harmless: views that exist already are kept.
    if (m_Options.displayEngine == nullptr || m_ViewHandler != nullptr)
        return;
    const ShellScreen& screen = *m_Screens.MainScreen();
    m_MainWindow.screen = &screen;
    m_MainWindow.width = screen.boundsWidth;
    m_MainWindow.height = screen.boundsHeight;
    // Built in the order of use: the view takes the host, and the handler takes the host and the
    // resources. The members are declared in the same order, so they are destroyed in reverse and
    // nobody outlives what it refers to.
    m_ViewHost = std::make_unique<ViewHost>(*this);
    m_Resources = std::make_unique<FolderBundleResources>(m_Options.bundlePath);
    m_VexelView = VexelView::FromMainScreen(screen, *m_ViewHost, *m_Options.displayEngine);
    ShellSplashEnvironment environment;
    environment.mainScreen = &screen;
    environment.idiom = m_Options.idiom;
    environment.version = m_VersionFlags;
    environment.resources = m_Resources.get();
    m_ViewHandler =
        std::make_unique<ShellViewHandler>(*m_ViewHost, m_Options.settings, &m_Notifications, environment);
    // The handler needs its window and engine view before CreateUI builds on them.
    m_ViewHandler->SetWindow(&m_MainWindow);
    m_ViewHandler->SetVexelView(m_VexelView.get());
    m_ViewHandler->CreateUI();
}

void HeadlessApplication::DeviceRotated(int32_t orientation)
{
    if (m_ViewHandler != nullptr)
        m_ViewHandler->DeviceRotated(orientation);
}

void HeadlessApplication::Exit(int code)
{
    // Recorded before the exit function runs, because a replaced one may return; the loops then
    // see the code and stop.
    m_ExitCode = code;
    if (m_Exit)
    {
        m_Exit(code);
        return;
    }
    std::fflush(stdout);
    std::exit(code);
}

// With a replaced exit function this call returns, so each caller leaves its own step right after
// it.
void HeadlessApplication::Fail(const char* message)
{
    std::printf("   %s\n", message);
    std::fflush(stdout);
    Exit(1);
}

// A turn tries its sources in a fixed order: due events, due tasks, a tick, a jump to the next
// waiting task, the next event regardless of its frame, and finally termination when nothing is
// left. Each turn takes only the first of the last four that applies, then starts again.
int HeadlessApplication::Run()
{
    DidFinishLaunching();
    while (!m_ExitCode && !m_Terminated)
    {
        // A turn of the loop begins: the bridges' borrowed texts of the last one go.
        bridge::EndRunLoopTurn();
        DeliverEventsUpTo(m_Ticks);
        // Both the events and the tasks can end the run, so the check is repeated after each;
        // otherwise one more tick could follow a termination.
        if (m_ExitCode || m_Terminated)
            break;
        m_RunLoop.RunDueTasks();
        if (m_ExitCode || m_Terminated)
            break;
        if (m_DisplayLink && m_DisplayLink->IsValid())
        {
            // Tested before the tick: with a limit of 3, ticks run at counts 0, 1 and 2, and count
            // 3 terminates. A limit of 0 runs no tick.
            if (m_Options.tickLimit && m_Ticks >= *m_Options.tickLimit)
            {
                WillTerminate();
                break;
            }
            Tick();
            continue;
        }
        if (m_RunLoop.HasPendingTasks())
        {
            // Without a display link time passes only for the tasks that wait.
            m_RunLoop.AdvanceClock(m_RunLoop.NextTaskTime() - m_RunLoop.Now());
            continue;
        }
        if (m_NextEvent < m_Options.events.size())
        {
            // No tick comes without a display link: the next events are delivered at once.
            DeliverEventsUpTo(m_Options.events[m_NextEvent].frame);
            continue;
        }
        // This sets m_Terminated, which ends the loop at its next test.
        WillTerminate();
    }
    return m_ExitCode.value_or(0);
}

void HeadlessApplication::DeliverEventsUpTo(uint64_t frame)
{
    // A frame that an event's handler runs (the last frame of a resign) pumps no further events:
    // the next ones wait until the handler has returned.
    if (m_Delivering)
        return;
    m_Delivering = true;
    // Only the front event is examined, so the list must be in frame order: with frames 0, 0, 4, a
    // call for frame 2 delivers the first two and leaves the third waiting.
    while (!m_ExitCode && !m_Terminated && m_NextEvent < m_Options.events.size() &&
           m_Options.events[m_NextEvent].frame <= frame)
    {
        // Copied, with the index moved on first, so the event counts as taken before its handler
        // runs.
        const ShellEvent event = m_Options.events[m_NextEvent++];
        Deliver(event);
    }
    m_Delivering = false;
}

void HeadlessApplication::Deliver(const ShellEvent& event)
{
    switch (event.kind)
    {
    case ShellEventKind::kBecomeActive:
        DidBecomeActive();
        break;
    case ShellEventKind::kResignActive:
        WillResignActive();
        break;
    case ShellEventKind::kEnterBackground:
        DidEnterBackground();
        break;
    case ShellEventKind::kEnterForeground:
        WillEnterForeground();
        break;
    case ShellEventKind::kMemoryWarning:
        DidReceiveMemoryWarning();
        break;
    case ShellEventKind::kTerminate:
        WillTerminate();
        break;
    case ShellEventKind::kOpenURL:
        OpenURL(event.url, event.source);
        break;
    case ShellEventKind::kTouch:
    case ShellEventKind::kAcceleration:
    case ShellEventKind::kMotion:
    case ShellEventKind::kPad:
    case ShellEventKind::kKey:
        DeliverInput(event);
        break;
    case ShellEventKind::kScreenConnect:
        ScreenConnect(event.screenID, event.screenWidth, event.screenHeight, event.screenScale);
        break;
    case ShellEventKind::kScreenDisconnect:
        ScreenDisconnect(event.screenID);
        break;
    case ShellEventKind::kRotate:
        DeviceRotated(event.orientation);
        break;
    case ShellEventKind::kKeyboard:
        DeliverKeyboard(event);
        break;
    case ShellEventKind::kLocalNotification:
    case ShellEventKind::kRemoteNotification:
    case ShellEventKind::kDeviceToken:
    case ShellEventKind::kRegistrationFailed:
        DeliverNotification(event);
        break;
    case ShellEventKind::kAlert:
        DeviceUtilityStandIn::PressAlertButton(event.alertTag, event.alertButton);
        break;
    }
}

void HeadlessApplication::ScreenConnect(int32_t id, int32_t pixelWidth, int32_t pixelHeight, float scale)
{
    ShellScreen* screen = m_Screens.Connect(MakeShellScreen(id, pixelWidth, pixelHeight, scale));
    // A connection the list does not accept is not announced to anyone.
    if (screen == nullptr)
        return;
    // The display manager is a process-wide instance that may not exist yet or may serve another
    // screen list. Only one that works on this application's list is told.
    if (DisplayManager* manager = DisplayManager::Instance();
        manager != nullptr && &manager->Screens() == &m_Screens)
        manager->ScreenDidConnect(screen);
}

void HeadlessApplication::ScreenDisconnect(int32_t id)
{
    // The screen stays alive until its connection has gone.
    std::unique_ptr<ShellScreen> screen = m_Screens.Disconnect(id);
    if (screen == nullptr)
        return;
    if (DisplayManager* manager = DisplayManager::Instance();
        manager != nullptr && &manager->Screens() == &m_Screens)
        manager->ScreenDidDisconnect(screen.get());
}

void HeadlessApplication::DidFinishLaunching()
{
    if (m_Launched)
        return;
    // Set before any step can fail, so a failed launch is not tried again.
    m_Launched = true;
    PrintLine("-> applicationDidFinishLaunching()");
    if (const char* failure = m_Engine.StartWithoutGraphics(m_Options.bundlePath))
    {
        Fail(failure);
        return;
    }
    // The choice comes before the views, since SelectRenderingAPI prepares VexelRenderingView for
    // the chosen API before CreateViews makes the engine view.
    SelectRenderingAPI();
    CreateViews();
    KeyboardInitialize();
}

int32_t HeadlessApplication::SelectRenderingAPI()
{
    if (m_RenderingAPISelected)
    {
        ReportShellAssertion("Classes/VexelAppController+Rendering", 106,
                             "[VexelAppController selectRenderingApi] called twice");
        return m_RenderingAPI;
    }
    m_RenderingAPISelected = true;
    m_RenderingAPI =
        ::SelectRenderingAPI(m_Engine.GetGraphicsAPIs(),
                             [this](int32_t api)
                             {
                                 // OpenGL ES 3 needs iOS 7, Metal iOS 8.
                                 if (api == kShellAPIOpenGLES3 && !m_VersionFlags.IsAtLeast("7.0"))
                                     return false;
                                 // The version gate comes before the engine's own try: on "7.1"
                                 // OpenGL ES 3 is tried, while Metal is refused without asking the
                                 // engine. An API with no gate here goes straight to the try.
                                 if (api == kShellAPIMetal && !m_VersionFlags.IsAtLeast("8.0"))
                                     return false;
                                 return m_Engine.TryRenderingAPI(api);
                             });
    SetVexelSelectedRenderingAPI(m_RenderingAPI);
    VexelRenderingView::InitializeForAPI(m_RenderingAPI);
    return m_RenderingAPI;
}

int32_t HeadlessApplication::RenderingAPI() const
{
    // The report does not change the answer: the caller still receives kShellAPINone.
    if (m_RenderingAPI == kShellAPINone)
        ReportShellAssertion(
            "Classes/VexelAppController+Rendering", 112,
            "[VexelAppController renderingAPI] called before [VexelAppController selectRenderingApi]");
    return m_RenderingAPI;
}

void HeadlessApplication::StartVexel()
{
    if (m_EngineStarted)
    {
        ReportShellAssertion("Classes/VexelAppController", 122,
                             "[VexelAppController startVexel:] called after Vexel has been initialized");
        return;
    }
    if (const char* failure = m_Engine.StartGraphics(RenderingAPI()))
    {
        Fail(failure);
        return;
    }
    // Set before the display list and the first scene, because the view host reports graphics as
    // ready from this flag while m_EngineStarted is still false.
    m_GraphicsReady = true;
    m_Engine.ResetInputState();
    // The engine's display list starts from the screens there are now: those plugged in before the
    // display manager existed were never announced to it.
    if (DisplayManager* manager = DisplayManager::Instance();
        manager != nullptr && &manager->Screens() == &m_Screens)
        manager->UpdateDisplayListInVexel();
    if (const char* failure = m_Engine.StartFirstScene())
    {
        Fail(failure);
        return;
    }
    // Must precede ShowGameUI: the view host reports a started engine only when this flag and the
    // handler's own are both true. The display link comes after the game view, so no tick runs
    // before it has been shown.
    m_EngineStarted = true;
    if (m_ViewHandler != nullptr)
        m_ViewHandler->ShowGameUI();
    CreateDisplayLink();
    SetPlayerFocus(true);
}

void HeadlessApplication::CreateDisplayLink()
{
    m_DisplayLink = std::make_unique<ShellDisplayLink>([this] { RepaintDisplayLink(); });
    // The link has to exist by now, as the call passes the frame interval on to it.
    CallbackFramerateChange(InitialDisplayLinkFramerate(m_Engine.GetTargetFrameRate()));
}

void HeadlessApplication::CallbackFramerateChange(int32_t fps)
{
    const int32_t interval = FrameIntervalForFramerate(fps);
    // Worked out even without a link, so the pump setting follows each rate change.
    m_PumpRunLoop = ShouldPumpRunLoop(interval, m_Engine.GetProcessorCount());
    if (m_DisplayLink)
        m_DisplayLink->SetFrameInterval(interval);
}

void HeadlessApplication::Tick()
{
    m_InTick = true;
    m_DisplayLink->Fire();
    m_InTick = false;
    // Counted after the frame, so code running inside the frame still sees the old number.
    // RepaintFrame therefore asks for m_Ticks + 1: during the frame at count 4 it already delivers
    // the events of frame 5.
    ++m_Ticks;
    if (m_DisplayLink)
    {
        // Time moves after the frame, so tasks that become due through this step run in the next
        // turn.
        m_RunLoop.AdvanceClock(m_DisplayLink->TickSeconds());
        // The media layer's players and cameras follow the same virtual time.
        DefaultMediaClock().Advance(m_DisplayLink->TickSeconds());
    }
}

void HeadlessApplication::RepaintDisplayLink()
{
    // The pointer is kept to recognise the link afterwards: it is resumed only if the application
    // still holds the same one, since a repaint can run handlers that change the application's
    // state.
    ShellDisplayLink* link = m_DisplayLink.get();
    link->SetPaused(true);
    // While resigned only the repaint is skipped. Tick goes on counting and moving the clock, so a
    // later activation event still comes due.
    if (!m_ResignedActive)
        Repaint();
    if (m_DisplayLink.get() == link)
        link->SetPaused(false);
}

void HeadlessApplication::Repaint()
{
    if (m_ViewHandler != nullptr)
    {
        // The orientation and surface steps stand before the pause test, so a paused player still
        // follows a rotation or a surface rebuild.
        m_ViewHandler->CheckOrientationRequest();
        if (m_VexelView != nullptr)
            m_VexelView->RecreateGLESSurfaceIfNeeded();
    }
    if (m_Engine.IsPlayerPaused())
        return;
    RepaintFrame();
}

void HeadlessApplication::RepaintFrame()
{
    // Input is read before the frame, so that the frame works with what has just arrived.
    ProcessSensorInput();
    RunFrameAndChecks();
    // Input that arrived while the frame ran (the events due once this tick is over) is taken at
    // once, without waiting for the next turn.
    if (m_PumpRunLoop && !m_ExitCode && !m_Terminated && m_EngineStarted)
        DeliverEventsUpTo(m_Ticks + 1);
}

void HeadlessApplication::ProcessSensorInput()
{
    if (m_Engine.IsPlayerPaused())
        return;
    // The first unpaused step resets the input once more after StartVexel's reset, dropping what
    // gathered in between.
    if (!m_TouchesReset)
    {
        m_TouchesReset = true;
        m_Engine.ResetInputState();
    }
    if (m_SensorThread)
        m_SensorThread->Flush();
    m_Engine.ReadSensorInput();
}

void HeadlessApplication::RunFrameAndChecks()
{
    m_Engine.RunPlayerFrame();
    // Quit is tested first and wins when both are requested. Quit goes on to the handler or the
    // process exit, while unload leaves the application running without a display link.
    if (m_Engine.IsQuitRequested())
    {
        ShutdownEngine();
        InvokeQuitHandler();
    }
    else if (m_Engine.IsUnloadRequested())
    {
        ShutdownEngine();
        UnloadEngineView();
    }
}

void HeadlessApplication::ShutdownEngine()
{
    // Quit, unload and termination all lead here and can follow one another, for instance an
    // unload and then the end of the run; only the first reaches the engine.
    if (m_EngineShutDown)
        return;
    m_EngineShutDown = true;
    m_Engine.ShutdownEngine();
}

void HeadlessApplication::InvokeQuitHandler()
{
    // Set before the handler, so that if it returns and ticks go on, they no longer repaint into
    // the engine that was shut down.
    m_ResignedActive = true;
    if (!m_QuitHandler)
    {
        Exit(0);
        return;
    }
    m_QuitHandler();
}

void HeadlessApplication::UnloadEngineView()
{
    if (m_ViewUnloaded)
        return;
    m_ViewUnloaded = true;
    // Run no longer ticks an invalid link and goes on with tasks and events alone.
    if (m_DisplayLink)
        m_DisplayLink->Invalidate();
    // Later activations and resigns now pass over the player. m_StartScheduled stays set, so an
    // activation does not queue another start either.
    m_EngineStarted = false;
}

void HeadlessApplication::WarnIfPauseOffMainThread()
{
    if (std::this_thread::get_id() != m_MainThread)
    {
        std::printf("Warning: Calling VexelPause functions should be done on the main thread!");
        std::fflush(stdout);
    }
}

void HeadlessApplication::PausePlayer(int pause)
{
    WarnIfPauseOffMainThread();
    // The skip flag lasts for one call. After a resign or activation mark, "OnApplicationPause"
    // comes from the platform events of a frame, and sending it here as well would announce the
    // same change twice.
    if (!m_SkipPauseMessage)
        m_Engine.SendPauseMessage(pause == 1);
    m_SkipPauseMessage = false;
    m_Engine.SetPlayerPauseState(pause != 0);
    // The preferences are synchronised on resume as well as on pause.
    m_Engine.SyncPlayerPrefs();
}

void HeadlessApplication::SetPlayerFocus(bool focus)
{
    m_Engine.SendFocusMessage(focus);
}

void HeadlessApplication::MarkResignActive()
{
    WarnIfPauseOffMainThread();
    // Used up by the next PausePlayer, so a mark is meant to be followed by that call.
    m_SkipPauseMessage = true;
    m_Engine.MarkResignForPlatformEvents();
}

void HeadlessApplication::MarkBecomeActive()
{
    WarnIfPauseOffMainThread();
    m_SkipPauseMessage = true;
    m_Engine.MarkBecomeActiveForPlatformEvents();
}

void HeadlessApplication::DidBecomeActive()
{
    PrintLine("-> applicationDidBecomeActive()");
    SocialNetworkAppDelegate::DidBecomeActive();
    // The snapshot goes in a later turn.
    m_RunLoop.PerformOnMainQueue([this] { m_SnapshotShown = false; });
    if (m_EngineStarted)
    {
        // m_PausedBeforeResign tells the two pauses apart: a player that WillResignActive paused
        // is resumed, while one the game had paused earlier stays paused and only regains focus.
        if (m_Engine.IsPlayerPaused() && !m_PausedBeforeResign)
        {
            MarkBecomeActive();
            PausePlayer(0);
        }
        SetPlayerFocus(true);
    }
    else if (!m_StartScheduled)
    {
        // Two activations before the queued start has run would otherwise queue StartVexel twice.
        m_StartScheduled = true;
        m_RunLoop.PerformAfterDelay(0.0, [this] { StartVexel(); });
    }
    m_ResignedActive = false;
}

void HeadlessApplication::WillResignActive()
{
    PrintLine("-> applicationWillResignActive()");
    if (m_EngineStarted)
    {
        SetPlayerFocus(false);
        // Read before this method pauses anything; afterwards the shell's own pause would look
        // like the game's.
        m_PausedBeforeResign = m_Engine.IsPlayerPaused();
        const int32_t behavior = m_Engine.GetBackgroundBehavior();
        if (!m_PausedBeforeResign && (behavior == 0 || behavior == 1))
        {
            // The order matters: the mark first, then a frame that turns it into the message while
            // the player still runs, then the pause. With the pause first, Repaint would return
            // before running the frame.
            MarkResignActive();
            Repaint();
            // The scripts of that last frame may quit or unload. The engine is then already shut
            // down and must not be paused, so only the resigned state is recorded.
            if (m_ExitCode || m_EngineShutDown)
            {
                m_ResignedActive = true;
                return;
            }
            PausePlayer(1);
            // Runs from the queue after m_ResignedActive has been set below, which is why the flag
            // is tested when the task runs and not here.
            m_RunLoop.PerformOnMainQueue(
                [this]
                {
                    if (m_ResignedActive)
                        m_SnapshotShown = true;
                });
        }
    }
    m_ResignedActive = true;
}

void HeadlessApplication::DidEnterBackground()
{
    PrintLine("-> applicationDidEnterBackground()");
}

void HeadlessApplication::WillEnterForeground()
{
    PrintLine("-> applicationWillEnterForeground()");
}

void HeadlessApplication::DidReceiveMemoryWarning()
{
    PrintLine("WARNING -> applicationDidReceiveMemoryWarning()");
}

void HeadlessApplication::WillTerminate()
{
    PrintLine("-> applicationWillTerminate()");
    // Set before the shutdown, so the loops and the input pump see the end of the run from this
    // point on.
    m_Terminated = true;
    ShutdownEngine();
}

bool HeadlessApplication::OpenURL(const std::string& url, const std::optional<std::string>& sourceApplication)
{
    // The social network's SDK takes the URLs of the application's own scheme (a sign-in returning
    // from another application) and logs any other as an unhandled deep link; the engine still
    // hears of every URL.
    SocialNetworkAppDelegate::OpenURL(url.c_str(), sourceApplication ? sourceApplication->c_str() : nullptr);
    ShellNotification notification;
    notification.name = kShellOnOpenURL;
    notification.object = this;
    // An absent source application stays in the dictionary as an empty optional, so observers find
    // the same three keys for each URL.
    notification.userInfo = {
        {"url", url}, {"sourceApplication", sourceApplication}, {"annotation", std::nullopt}};
    m_Notifications.Post(notification);
    // Answers true for any URL, whether or not the SDK or an observer made use of it.
    return true;
}

void HeadlessApplication::OpenEngineURL(const std::string& url)
{
    // Goes straight to the engine: unlike OpenURL, this posts no notification and does not involve
    // the social network's SDK.
    m_Engine.OpenURL(url);
}
