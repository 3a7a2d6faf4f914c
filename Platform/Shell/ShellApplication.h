#pragma once
// The headless application shell: the application controller that takes the engine through its
// start in two halves, drives one engine frame per display-link tick, and answers the lifecycle
// events (become active, resign, background, foreground, memory warning, terminate, opened URL)
// that the scripted event source delivers.
//
//   launch     "-> applicationDidFinishLaunching()"; the engine starts without graphics; the
//              rendering API is chosen (SelectRenderingAPI); the views (with a display engine);
//              the on-screen keyboard is made (KeyboardInitialize; it goes with the application).
//   active     the first time: the second half of the start is queued with delay 0 (graphics,
//              first scene, display link, focus true); later: the player resumes unless the game
//              had paused it before the resign, and gets focus true.
//   tick       nothing while resigned; else, unless the player is paused: the input step, one
//              player frame, then the quit and unload checks; with frame interval 1 on a device
//              with more than one processor, the events due at this tick are delivered at once.
//   resign     focus false; unless the player is paused or the background behaviour is above 1:
//              one last frame that sends "OnApplicationPause" (true), the pause, and a queued
//              "snapshot shown" that is skipped when the application became active in between.
//   terminate  the engine shuts down; the run ends.
//   quit       a frame whose scripts quit shuts the engine down before the tick returns, then the
//              quit handler runs (none: the process exits with 0).
//
// A start-up step that fails prints "   <message>" and ends the process with exit code 1 (the
// exit function can be replaced for tests).
//
// Thread rules: main thread only. The pause functions warn when another thread calls them and
// still run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "Platform/Shell/DisplayManager.h"
#include "Platform/Shell/ShellEvents.h"
#include "Platform/Shell/ShellNotifications.h"
#include "Platform/Shell/ShellRunLoop.h"
#include "Platform/Shell/ShellSensorThread.h"
#include "Platform/Shell/ShellStartup.h"
#include "Platform/Shell/ShellViewHandling.h"

// The notification names posted for native plug-ins.
constexpr const char* kShellOnOpenURL = "kVexelOnOpenURL";
constexpr const char* kShellDidReceiveLocalNotification = "kVexelDidReceiveLocalNotification";
constexpr const char* kShellDidReceiveRemoteNotification = "kVexelDidReceiveRemoteNotification";
constexpr const char* kShellDidRegisterForRemoteNotifications =
    "kVexelDidRegisterForRemoteNotificationsWithDeviceToken";
constexpr const char* kShellDidFailToRegisterForRemoteNotifications =
    "kVexelDidFailToRegisterForRemoteNotificationsWithError";
// The controller class the application loop is given by name.
constexpr const char* kShellControllerClassName = "MyAppController";
// All four interface orientations.
constexpr int32_t kShellSupportedOrientations = 30;

// The engine steps the controller drives. The player fills them with the engine's; tests with a
// recording fake. A start step answers null on success, else its failure message.
class VexelView;

class ShellEngine
{
public:
    virtual ~ShellEngine() = default;
    virtual const char* StartWithoutGraphics(const std::string& bundlePath) = 0;
    // The build settings' graphics API list (empty when there are none).
    virtual std::vector<int32_t> GetGraphicsAPIs() = 0;
    // Whether a context or device of the API (2, 3, 4) can be made; a failed try leaves nothing.
    virtual bool TryRenderingAPI(int32_t api) = 0;
    virtual const char* StartGraphics(int32_t api) = 0;
    virtual const char* StartFirstScene() = 0;
    virtual int32_t GetTargetFrameRate() = 0;
    virtual int32_t GetProcessorCount() = 0;
    virtual int32_t GetBackgroundBehavior() = 0;
    // The player setting "useOSAutorotation": whether the root controllers animate rotations
    // (false without settings).
    virtual bool GetUseOSAutorotation() { return false; }
    virtual void ResetInputState() = 0;
    virtual void ReadSensorInput() = 0;
    virtual void RunPlayerFrame() = 0;
    virtual bool IsQuitRequested() = 0;
    virtual bool IsUnloadRequested() = 0;
    // The player state: paused (2) or running (0).
    virtual bool IsPlayerPaused() = 0;
    virtual void SetPlayerPauseState(bool paused) = 0;
    // "OnApplicationPause" / "OnApplicationFocus" to every active game object.
    virtual void SendPauseMessage(bool paused) = 0;
    virtual void SendFocusMessage(bool focused) = 0;
    // The marks the next frame's platform-events phase turns into "OnApplicationPause".
    virtual void MarkResignForPlatformEvents() = 0;
    virtual void MarkBecomeActiveForPlatformEvents() = 0;
    virtual void SyncPlayerPrefs() = 0;
    virtual void ShutdownEngine() = 0;
    virtual void OpenURL(const std::string& url) = 0;
    // The event source's input; an engine that takes none ignores it. A touch comes with every
    // touch on the screen at its event (one that ends in it included); the main view's touches
    // have an empty view name (they come here only while the application has no engine view).
    virtual void DeliverTouch(const ShellTouch& /*touch*/, const std::vector<uint64_t>& /*touchesOnScreen*/)
    {
    }
    // Runs on the shell's sensor thread.
    virtual void DeliverAcceleration(const ShellAcceleration& /*sample*/) {}
    virtual void DeliverMotion(const ShellMotion& /*motion*/) {}
    virtual void DeliverPad(const ShellPad& /*pad*/) {}
    // A hardware keyboard's key going down or up, with the character it types (0 for none).
    virtual void DeliverKey(const ShellKey& /*key*/) {}
    // The engine's screen manager for the view handling: the requested orientation (1..4, 5
    // auto-rotation), the orientations allowed for auto-rotation, and the splash's size report.
    virtual int32_t GetRequestedOrientation() { return 1; }
    virtual bool IsOrientationAllowedForAutorotation(int32_t /*orientation*/) { return true; }
    virtual void ReportScreenSizeAndOrientation(uint32_t /*width*/, uint32_t /*height*/,
                                                int32_t /*orientation*/)
    {
    }
    // Frames run while this is set are not presented.
    virtual void SetSkipPresent(bool /*skip*/) {}
    virtual void FinishGPUWork() {}
};

struct ShellOptions
{
    // The folder the application bundle stands for (the data is its "Data").
    std::string bundlePath;
    // The system version text the version flags are computed from.
    std::string systemVersion = "10.0";
    // The run ends once the display link has fired this many times (a "terminate" is delivered
    // first); none: no limit.
    std::optional<uint64_t> tickLimit;
    bool realtime = false;
    // The events to deliver; without any, the application becomes active at frame 0.
    std::vector<ShellEvent> events;
    // The engine side of the engine view. With one, the launch builds the window over the main
    // screen, the engine view and its root controller, the splash and the loading indicator; the
    // start shows the game view; each repaint applies the requested orientation and rebuilds the
    // surface when needed; "rotate" turns the device. Without one there are no views.
    DisplayEngine* displayEngine = nullptr;
    // The application settings (kShellAppSettingsFileName) and the device's idiom.
    ShellAppSettings settings;
    int32_t idiom = kShellIdiomPhone;
};

// Misuse of the controller (a step run twice or out of order) is reported on standard error as
// "*** Assertion failure in <file>:<line>: <message>", and the call returns without effect.
void ReportShellAssertion(const char* file, int line, const char* message);

class HeadlessApplication
{
public:
    HeadlessApplication(ShellEngine& engine, ShellOptions options);
    ~HeadlessApplication();

    // Launches, delivers the events and ticks the display link until the application terminates
    // or the tick limit is reached. Answers the exit code (0).
    int Run();

    // Replaces the process exit of a failed start (code 1) and of a quit without handler (code
    // 0). The function must not return into the shell when the process is to end; a test's
    // function records the code and the run stops at the next turn.
    void SetExitFunction(std::function<void(int code)> exitFunction) { m_Exit = std::move(exitFunction); }
    void SetQuitHandler(std::function<void()> handler) { m_QuitHandler = std::move(handler); }

    // The lifecycle events (what the event source calls).
    void DidFinishLaunching();
    void DidBecomeActive();
    void WillResignActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    void WillTerminate();
    bool OpenURL(const std::string& url, const std::optional<std::string>& sourceApplication);
    int32_t SupportedInterfaceOrientations() const { return kShellSupportedOrientations; }
    void Deliver(const ShellEvent& event);

    // The public pause switch.
    void SetPaused(bool paused) { PausePlayer(paused ? 1 : 0); }
    bool IsPaused() { return m_Engine.IsPlayerPaused(); }
    void PausePlayer(int pause);
    void SetPlayerFocus(bool focus);
    void CallbackFramerateChange(int32_t fps);
    void OpenEngineURL(const std::string& url);

    // The device's screens: the main screen, then the external screens "screen connect" plugs in
    // (the display manager, once there is one, hears of each connect and disconnect).
    ShellScreenList& GetScreens() { return m_Screens; }
    void ScreenConnect(int32_t id, int32_t pixelWidth, int32_t pixelHeight, float scale);
    void ScreenDisconnect(int32_t id);

    // The engine view: the main view's touches of the event source go to its four touch handlers
    // (each touch measured in its bounds, the screen its pixel size); null (the default): they go
    // to ShellEngine::DeliverTouch. The view must outlive the run or be unset first.
    void SetEngineView(VexelView* view);
    // The view handling (null without a display engine) and the main window.
    ShellViewHandler* GetViewHandler() const { return m_ViewHandler.get(); }
    ShellWindow& GetMainWindow() { return m_MainWindow; }
    // The engine view made at launch (null without a display engine).
    VexelView* GetVexelView() const { return m_VexelView.get(); }
    void DeviceRotated(int32_t orientation);

    ShellRunLoop& GetRunLoop() { return m_RunLoop; }
    ShellNotificationCenter& GetNotificationCenter() { return m_Notifications; }
    const ShellDisplayLink* GetDisplayLink() const { return m_DisplayLink.get(); }
    const SystemVersionFlags& GetVersionFlags() const { return m_VersionFlags; }
    // Chooses the rendering API (once: a second call reports the misuse and keeps the first
    // choice); RenderingAPI reports a read before a usable API was chosen.
    int32_t SelectRenderingAPI();
    int32_t RenderingAPI() const;
    // The second half of the start (queued by the first activation): the graphics, the engine's
    // first display list (from the display manager, when the graphics made one over these
    // screens), the first scene; a second call reports the misuse.
    void StartVexel();
    bool IsEngineStarted() const { return m_EngineStarted; }
    bool IsResignedActive() const { return m_ResignedActive; }
    bool IsSnapshotShown() const { return m_SnapshotShown; }
    bool IsPumpingRunLoop() const { return m_PumpRunLoop; }
    uint64_t GetTickCount() const { return m_Ticks; }
    // True while a display-link tick runs its frame (not during the game view's start frames or a
    // repaint outside the ticks).
    bool IsInDisplayLinkTick() const { return m_InTick; }
    std::optional<int> GetExitCode() const { return m_ExitCode; }

private:
    class ViewHost;
    void CreateViews();
    void CreateDisplayLink();
    void Tick();
    void RepaintDisplayLink();
    void Repaint();
    void RepaintFrame();
    void ProcessSensorInput();
    void RunFrameAndChecks();
    void ShutdownEngine();
    void InvokeQuitHandler();
    void UnloadEngineView();
    void MarkResignActive();
    void MarkBecomeActive();
    void WarnIfPauseOffMainThread();
    void Fail(const char* message);
    void Exit(int code);
    void DeliverEventsUpTo(uint64_t frame);
    // Touches, accelerometer samples (through the sensor thread), motion and game controllers.
    void DeliverInput(const ShellEvent& event);
    // The on-screen keyboard's events ("kbd").
    void DeliverKeyboard(const ShellEvent& event);
    // "localnotif", "remotenotif", "devicetoken", "regfail": posted on the notification centre,
    // then handed to the notification layer (Platform/Notifications).
    void DeliverNotification(const ShellEvent& event);

    ShellEngine& m_Engine;
    ShellOptions m_Options;
    ShellRunLoop m_RunLoop;
    ShellNotificationCenter m_Notifications;
    ShellScreenList m_Screens;
    std::unique_ptr<ShellDisplayLink> m_DisplayLink;
    ShellWindow m_MainWindow;
    std::unique_ptr<ViewHost> m_ViewHost;
    std::unique_ptr<FolderBundleResources> m_Resources;
    std::unique_ptr<VexelView> m_VexelView;
    std::unique_ptr<ShellViewHandler> m_ViewHandler;
    SystemVersionFlags m_VersionFlags;
    std::thread::id m_MainThread;
    std::function<void(int)> m_Exit;
    std::function<void()> m_QuitHandler;
    std::optional<int> m_ExitCode;
    size_t m_NextEvent = 0;
    uint64_t m_Ticks = 0;
    bool m_InTick = false;
    int32_t m_RenderingAPI = kShellAPINone;
    bool m_Launched = false;
    bool m_RenderingAPISelected = false;
    bool m_EngineStarted = false;
    bool m_EngineShutDown = false;
    bool m_StartScheduled = false;
    bool m_ResignedActive = false;
    bool m_PausedBeforeResign = false;
    bool m_SkipPauseMessage = false;
    bool m_PumpRunLoop = false;
    bool m_TouchesReset = false;
    bool m_GraphicsReady = false;
    bool m_ViewUnloaded = false;
    bool m_SnapshotShown = false;
    bool m_Terminated = false;
    bool m_Delivering = false;
    // The touches on the screen, in the order they began; made by the first accelerometer sample.
    std::vector<uint64_t> m_TouchesOnScreen;
    // The location of each touch on the screen at its last event (the previous location of its
    // next one).
    std::vector<std::pair<uint64_t, std::pair<float, float>>> m_TouchLocations;
    VexelView* m_EngineView = nullptr;
    std::unique_ptr<ShellSensorThread> m_SensorThread;
};
