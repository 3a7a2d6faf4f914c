#pragma once
// The view handling of the application controller: it builds the view hierarchy (window, root
// view controller, engine view), shows the splash screen and the loading indicator until the game
// view is shown, and turns the engine's orientation requests into root-controller changes before
// every frame.
//
//   CreateUI                 the root controller for the orientation requested at start-up, the
//                            engine view as its view, the window key and visible, animations off,
//                            the splash, the indicator of "Vexel_LoadingActivityIndicatorStyle"
//                            (-1, none, when absent).
//   ShowGameUI               indicator and splash hidden, the surface rebuilt, the engine view and
//                            its controller in the window; one frame that is not presented, then
//                            one presented frame (the first skipped while the player is paused);
//                            animations on.
//   CheckOrientationRequest  auto-rotation: the autorotating controller becomes root when it is
//                            not; else OrientInterface with the requested orientation (anything
//                            outside 1..4 counts as portrait).
//   OrientInterface          acts only when the orientation differs from the current one or the
//                            autorotating controller is root: GPU work finished, keyboard and
//                            transaction brackets, the engine view told, the fixed controller of
//                            the orientation (made once, then kept) becomes root.
//
// Controllers: entry 0 is the autorotating one, entries 1..4 the fixed ones for portrait, upside
// down, landscape right and landscape left; each is made on first need and kept.
//
// Misuse is reported as "*** Assertion failure in Classes/UI/VexelAppController+ViewHandling:..."
// and the call goes on as far as it can.
//
// Thread rules: main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include "Platform/Shell/ActivityIndicator.h"
#include "Platform/Shell/ShellAppSettings.h"
#include "Platform/Shell/SplashScreen.h"
#include "Platform/Shell/ShellViewControllers.h"
#include "Platform/Shell/VexelView.h"

// What the view handling needs from the application and the engine.
class ShellViewHandlingHost
{
public:
    virtual ~ShellViewHandlingHost() = default;
    // The engine's screen manager: the requested orientation (1..4, 5 auto-rotation) and the
    // orientations allowed for auto-rotation.
    virtual int32_t GetRequestedOrientation() = 0;
    virtual bool IsOrientationAllowedForAutorotation(int32_t orientation) = 0;
    virtual bool IsPlayerPaused() = 0;
    // One frame outside the display link, and a normal frame.
    virtual void RepaintFrame() = 0;
    virtual void Repaint() = 0;
    virtual void SetSkipPresent(bool skip) = 0;
    // Lets the render device finish its queued GPU work.
    virtual void FinishGPUWork() {}
    virtual void StartKeyboardReorientation() {}
    virtual void FinishKeyboardReorientation() {}
    virtual bool UseOSAutorotation() { return false; }
    virtual void ReportScreenSizeAndOrientation(uint32_t /*width*/, uint32_t /*height*/,
                                                int32_t /*orientation*/)
    {
    }
};

class ShellViewHandler : public ShellControllerHost
{
public:
    // The splash environment's host and report are filled here; notifications may be null.
    ShellViewHandler(ShellViewHandlingHost& host, ShellAppSettings& settings,
                     ShellNotificationCenter* notifications, ShellSplashEnvironment splashEnvironment);
    ~ShellViewHandler() override;

    void SetWindow(ShellWindow* window) { m_Window = window; }
    void SetVexelView(VexelView* view) { m_VexelView = view; }
    ShellWindow* Window() const { return m_Window; }
    VexelView* GetVexelView() const { return m_VexelView; }
    ShellView* RootView() const { return m_RootView; }

    void CreateUI();
    void ShowGameUI();
    void CheckOrientationRequest();
    void OrientInterface(int32_t orientation);
    void OrientVexel(int32_t orientation) { OrientInterface(orientation); }
    // The device turned (the event "rotate O"): the window's root controller rotates when it
    // supports the orientation.
    void DeviceRotated(int32_t orientation);

    ShellViewController* CreateRootViewController();
    ShellViewController* CreateRootViewControllerForOrientation(int32_t orientation);
    void TransitionToViewController(ShellViewController* controller);
    ShellViewController* TopMostController() const;
    // Posts the name with the root controller as object (the appear and layout events of views
    // that are not controllers).
    void PostViewNotification(const char* name);
    // The engine view's content orientation (0 without an engine view).
    int32_t EngineViewContentOrientation() const
    {
        return m_VexelView != nullptr ? m_VexelView->ContentOrientation() : 0;
    }

    ShellViewController* RootController() const { return m_RootController; }
    // Entry 0..4 of the controller table (null when not made).
    ShellViewController* ControllerEntry(int32_t index) const;
    // How many controllers of the entry were made (never more than one).
    int32_t ControllerCreations(int32_t index) const;
    int32_t CurrentOrientation() const { return m_CurOrientation; }
    int32_t StatusBarOrientation() const { return m_StatusBarOrientation; }
    bool AreAnimationsEnabled() const { return m_AnimationsEnabled; }
    bool IsEngineStarted() const { return m_EngineStarted; }
    int32_t DeviceOrientation() const { return m_DeviceOrientation; }
    bool IsAutorotationRequested() { return m_Host.GetRequestedOrientation() == 5; }
    ShellSplash& Splash() { return m_Splash; }
    ShellActivityIndicatorSlot& Indicator() { return m_Indicator; }

    // ShellControllerHost.
    void InterfaceWillChangeOrientationTo(int32_t orientation) override;
    void InterfaceDidChangeOrientationFrom(int32_t orientation) override;
    void UpdateAppOrientation(int32_t orientation) override;
    void StartKeyboardReorientation() override { m_Host.StartKeyboardReorientation(); }
    void FinishKeyboardReorientation() override { m_Host.FinishKeyboardReorientation(); }
    void SetAnimationsEnabled(bool enabled) override { m_AnimationsEnabled = enabled; }
    bool UseOSAutorotation() override { return m_Host.UseOSAutorotation(); }
    int32_t RequestedOrientation() override { return m_Host.GetRequestedOrientation(); }
    bool IsOrientationAllowedForAutorotation(int32_t orientation) override
    {
        return m_Host.IsOrientationAllowedForAutorotation(orientation);
    }
    bool SystemVersion8OrLater() override { return m_SplashEnvironment.version.IsAtLeast("8.0"); }
    ShellNotificationCenter* NotificationCenter() override { return m_Notifications; }
    const void* RootViewControllerObject() override { return m_RootController; }
    ShellAppSettings& Settings() override { return m_Settings; }

private:
    // The window's root controller changes: the old one disappears, the new one appears.
    void SetWindowRoot(ShellViewController* controller);
    void WillStartWithViewController(ShellViewController* controller);
    // The autorotating root turns to the device's orientation when it supports it.
    void AttemptRotationToDeviceOrientation();

    ShellViewHandlingHost& m_Host;
    ShellAppSettings& m_Settings;
    ShellNotificationCenter* m_Notifications;
    ShellSplashEnvironment m_SplashEnvironment;
    ShellWindow* m_Window = nullptr;
    VexelView* m_VexelView = nullptr;
    ShellView* m_RootView = nullptr;
    ShellViewController* m_RootController = nullptr;
    std::array<std::unique_ptr<ShellViewController>, 5> m_Controllers;
    std::array<int32_t, 5> m_Creations = {};
    ShellSplash m_Splash;
    ShellActivityIndicatorSlot m_Indicator;
    int32_t m_CurOrientation = 0;
    int32_t m_StatusBarOrientation = 0;
    int32_t m_DeviceOrientation = 1;
    bool m_AnimationsEnabled = true;
    bool m_EngineStarted = false;
};
