/*
 * Keeps the state behind the view hierarchy: the root controller, the orientation the engine view
 * was last told, and the controllers made so far. CreateUI needs the window and engine view set
 * beforehand; with a main screen it leaves the splash as the window's root, and ShowGameUI later
 * puts m_RootController there. Orientation requests enter at CheckOrientationRequest and end in
 * TransitionToViewController, which moves the engine view between controllers before SetWindowRoot
 * swaps the window's root. Device turns go from DeviceRotated to the root's RotateTo and come back
 * through the ShellControllerHost overrides.
 */
#include "Platform/Shell/ShellViewHandling.h"
#include "Platform/Shell/OrientationSupport.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellNotifications.h"

namespace
{
constexpr const char* kViewHandlingFile = "Classes/UI/VexelAppController+ViewHandling";

// Indexed like m_Controllers, so a fixed orientation is its own index: 3 picks LandscapeRightOnly.
// Reordering one without the other would give an orientation the wrong controller.
const ShellControllerKind kEntryKinds[5] = {
    ShellControllerKind::Autorotating,           ShellControllerKind::PortraitOnly,
    ShellControllerKind::PortraitUpsideDownOnly, ShellControllerKind::LandscapeRightOnly,
    ShellControllerKind::LandscapeLeftOnly,
};
} // namespace

ShellViewHandler::ShellViewHandler(ShellViewHandlingHost& host, ShellAppSettings& settings,
                                   ShellNotificationCenter* notifications,
                                   ShellSplashEnvironment splashEnvironment)
    : m_Host(host), m_Settings(settings), m_Notifications(notifications),
      m_SplashEnvironment(std::move(splashEnvironment))
{
    // The environment now points back at this handler, and the lambda below captures it too.
    // ShellSplash works on a copy of this environment, so the handler has to outlive a splash that
    // is showing.
    m_SplashEnvironment.host = this;
    m_SplashEnvironment.reportScreenSizeAndOrientation =
        [this](uint32_t width, uint32_t height, int32_t orientation)
    { m_Host.ReportScreenSizeAndOrientation(width, height, orientation); };
}

ShellViewHandler::~ShellViewHandler()
{
    // The indicator was shown on the splash instance, so it goes before the splash is destroyed.
    m_Indicator.HideActivityIndicator();
    m_Splash.HideSplashScreen();
    // The window is not owned and holds a plain pointer to its root. If that is one of the
    // controllers about to be freed with the table, it is cleared here; the window must therefore
    // still exist at this point.
    if (m_Window != nullptr)
    {
        for (const std::unique_ptr<ShellViewController>& controller : m_Controllers)
            if (m_Window->rootViewController == controller.get())
                m_Window->rootViewController = nullptr;
    }
}

ShellViewController* ShellViewHandler::ControllerEntry(int32_t index) const
{
    return index >= 0 && index < 5 ? m_Controllers[size_t(index)].get() : nullptr;
}

int32_t ShellViewHandler::ControllerCreations(int32_t index) const
{
    return index >= 0 && index < 5 ? m_Creations[size_t(index)] : 0;
}

void ShellViewHandler::CreateUI()
{
    if (m_VexelView == nullptr)
    {
        ReportShellAssertion(kViewHandlingFile, 157, "_vexelView should be inited at this point");
        return;
    }
    if (m_Window == nullptr)
    {
        ReportShellAssertion(kViewHandlingFile, 158, "_window should be inited at this point");
        return;
    }
    // m_RootView is filled only by WillStartWithViewController, so on a first call a null
    // controller is reported below as a missing root view, before the controller's own check is
    // reached.
    m_RootController = CreateRootViewController();
    if (m_RootController != nullptr)
        WillStartWithViewController(m_RootController);
    if (m_RootView == nullptr)
    {
        ReportShellAssertion(kViewHandlingFile, 164, "_rootView  should be inited at this point");
        return;
    }
    if (m_RootController == nullptr)
    {
        ReportShellAssertion(kViewHandlingFile, 165, "_rootController should be inited at this point");
        return;
    }
    m_Window->hidden = false;
    m_Window->keyAndVisible = true;
    m_AnimationsEnabled = false;
    // The splash reads the screen's bounds, so it is left out without a main screen. When shown,
    // it becomes the window's root itself, and m_RootController waits until ShowGameUI.
    if (m_SplashEnvironment.mainScreen != nullptr)
        m_Splash.ShowSplashScreen(*m_Window, m_SplashEnvironment);
    const int32_t style = m_Settings.GetInt("Vexel_LoadingActivityIndicatorStyle", -1);
    m_Indicator.ShowActivityIndicator(m_Splash.Instance(), style,
                                      ScreenScaleFactor(m_SplashEnvironment.mainScreen));
}

ShellViewController* ShellViewHandler::CreateRootViewControllerForOrientation(int32_t orientation)
{
    if (orientation < 0 || orientation > 4)
    {
        ReportShellAssertion(kViewHandlingFile, 62, "bad UIInterfaceOrientation provided");
        return nullptr;
    }
    // Zero is reported but still answered with the autorotating entry. That entry is not made
    // here, so the result is null if nothing has needed it yet.
    if (orientation == 0)
    {
        ReportShellAssertion(kViewHandlingFile, 68, "Bad UIInterfaceOrientation provided");
        if (m_Controllers[0] == nullptr)
            ReportShellAssertion(kViewHandlingFile, 62, "bad UIInterfaceOrientation provided");
        return m_Controllers[0].get();
    }
    if (m_Controllers[size_t(orientation)] == nullptr)
    {
        m_Controllers[size_t(orientation)] = MakeRootViewController(kEntryKinds[orientation], *this);
        ++m_Creations[size_t(orientation)];
    }
    return m_Controllers[size_t(orientation)].get();
}

ShellViewController* ShellViewHandler::CreateRootViewController()
{
    ShellViewController* controller = nullptr;
    if (IsAutorotationRequested())
    {
        if (m_Controllers[0] == nullptr)
        {
            m_Controllers[0] = MakeRootViewController(ShellControllerKind::Autorotating, *this);
            ++m_Creations[0];
        }
        controller = m_Controllers[0].get();
    }
    else
        controller = CreateRootViewControllerForOrientation(
            ConvertToScreenOrientation(m_Host.GetRequestedOrientation()));
    // The orientation is 0 only until something sets it. The first controller supplies the
    // starting value, which OrientInterface later compares requests against; further calls leave
    // it alone.
    if (m_CurOrientation == 0 && controller != nullptr)
        UpdateAppOrientation(ViewControllerOrientation(controller));
    return controller;
}

void ShellViewHandler::WillStartWithViewController(ShellViewController* controller)
{
    m_VexelView->SetContentScaleFactor(ScreenScaleFactor(m_SplashEnvironment.mainScreen));
    m_VexelView->SetAutoresizingMask(18);
    m_RootView = m_VexelView;
    controller->SetView(m_RootView);
    controller->SetWantsFullScreenLayout(true);
}

void ShellViewHandler::SetWindowRoot(ShellViewController* controller)
{
    // A controller that is already root gets no appearance calls. Otherwise the argument must not
    // be null, and the two "will" calls and two "did" calls keep their order around the swap; with
    // no old root only the appear pair runs.
    if (m_Window == nullptr || m_Window->rootViewController == controller)
        return;
    ShellViewController* old = m_Window->rootViewController;
    if (old != nullptr)
        old->ViewWillDisappear();
    m_Window->rootViewController = controller;
    controller->ViewWillAppear();
    if (old != nullptr)
        old->ViewDidDisappear();
    controller->ViewDidAppear();
}

void ShellViewHandler::TransitionToViewController(ShellViewController* controller)
{
    // A null controller, as returned for a refused orientation, leaves the current root and its
    // view in place.
    if (controller == nullptr)
        return;
    // The engine view moves from the old root to the new one.
    if (m_RootController != nullptr)
        m_RootController->SetView(nullptr);
    // Attaching after detaching also covers a transition to the current root: its view is cleared,
    // then given back.
    controller->SetView(m_RootView);
    // Set before the window changes, because RootViewControllerObject returns this member:
    // notifications posted during the swap, even by the disappearing controller, carry the new
    // root as their object.
    m_RootController = controller;
    SetWindowRoot(controller);
    if (m_RootView != nullptr)
        m_RootView->LayoutSubviews();
}

void ShellViewHandler::InterfaceWillChangeOrientationTo(int32_t orientation)
{
    const int32_t previous = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_VexelView != nullptr)
        m_VexelView->WillRotateToOrientation(orientation, previous);
}

void ShellViewHandler::InterfaceDidChangeOrientationFrom(int32_t /*orientation*/)
{
    if (m_VexelView != nullptr)
        m_VexelView->DidRotate();
}

void ShellViewHandler::UpdateAppOrientation(int32_t orientation)
{
    // Tells the engine view both halves of a rotation at once, with 0 as the previous orientation,
    // and changes no controller.
    m_CurOrientation = orientation;
    if (m_VexelView != nullptr)
    {
        m_VexelView->WillRotateToOrientation(orientation, 0);
        m_VexelView->DidRotate();
    }
}

void ShellViewHandler::OrientInterface(int32_t orientation)
{
    // An unchanged orientation still needs work under the autorotating root: with current 1 and
    // request 1, the fixed portrait controller of entry 1 has to take over. Once it is root, the
    // same request returns at once, which keeps the check before each frame cheap.
    const bool autorotatingRoot = m_RootController != nullptr && m_RootController == m_Controllers[0].get();
    if (orientation == m_CurOrientation && !autorotatingRoot)
        return;
    if (orientation < 1 || orientation > 4)
    {
        ReportShellAssertion(kViewHandlingFile, 62, "bad UIInterfaceOrientation provided");
        return;
    }
    // There is GPU work to wait for only after ShowGameUI has started the engine.
    if (m_EngineStarted)
        m_Host.FinishGPUWork();
    m_Host.StartKeyboardReorientation();
    // Saved first because InterfaceWillChangeOrientationTo overwrites m_CurOrientation. The will
    // and did calls enclose the root change, so the engine view hears of the rotation before it
    // moves and again after.
    const int32_t old = m_CurOrientation;
    InterfaceWillChangeOrientationTo(orientation);
    TransitionToViewController(CreateRootViewControllerForOrientation(orientation));
    InterfaceDidChangeOrientationFrom(old);
    m_StatusBarOrientation = orientation;
    m_Host.FinishKeyboardReorientation();
}

void ShellViewHandler::AttemptRotationToDeviceOrientation()
{
    AttemptOrientationUpdate();
    if (m_Window == nullptr || m_Window->rootViewController == nullptr)
        return;
    // This is the window's root, which can differ from m_RootController while the splash is up.
    ShellViewController* root = m_Window->rootViewController;
    if (root->InterfaceOrientation() != m_DeviceOrientation)
        root->RotateTo(m_DeviceOrientation);
}

void ShellViewHandler::CheckOrientationRequest()
{
    if (IsAutorotationRequested())
    {
        // Before anything is made, entry 0 and m_RootController can both be null and would compare
        // equal; the first test makes sure the controller is still created.
        if (m_Controllers[0] == nullptr || m_RootController != m_Controllers[0].get())
        {
            TransitionToViewController(CreateRootViewController());
            AttemptRotationToDeviceOrientation();
        }
        return;
    }
    OrientVexel(ConvertToScreenOrientation(m_Host.GetRequestedOrientation()));
}

void ShellViewHandler::DeviceRotated(int32_t orientation)
{
    if (orientation < 1 || orientation > 4)
    {
        ReportShellAssertion(kViewHandlingFile, 62, "bad UIInterfaceOrientation provided");
        return;
    }
    // Remembered even when the root cannot follow. If the device turns to 4 under a fixed portrait
    // root, a later switch to auto-rotation finds 4 here and turns the new root to it.
    m_DeviceOrientation = orientation;
    if (m_Window != nullptr && m_Window->rootViewController != nullptr)
        m_Window->rootViewController->RotateTo(orientation);
}

void ShellViewHandler::ShowGameUI()
{
    // Hiding the splash also clears the window's root if the splash controller still held it, so
    // SetWindowRoot below normally sends just the appear pair.
    m_Indicator.HideActivityIndicator();
    m_Splash.HideSplashScreen();
    if (m_VexelView != nullptr)
        m_VexelView->RecreateGLESSurface();
    if (m_Window != nullptr && m_RootView != nullptr && m_RootController != nullptr)
    {
        m_Window->AddSubview(m_RootView);
        SetWindowRoot(m_RootController);
        m_Window->BringSubviewToFront(m_RootView);
    }
    m_EngineStarted = true;
    // The flag is raised and lowered whether or not the player is paused, and must be down before
    // Repaint, whose frame is the one to be seen.
    m_Host.SetSkipPresent(true);
    if (!m_Host.IsPlayerPaused())
        m_Host.RepaintFrame();
    m_Host.SetSkipPresent(false);
    m_Host.Repaint();
    m_AnimationsEnabled = true;
}

ShellViewController* ShellViewHandler::TopMostController() const
{
    if (m_Window == nullptr)
        return nullptr;
    // Follows the presented controllers to the last one: a root presenting B, which presents C,
    // gives C. The chain must not loop back on itself.
    ShellViewController* top = m_Window->rootViewController;
    while (top != nullptr && top->PresentedViewController() != nullptr)
        top = top->PresentedViewController();
    return top;
}

void ShellViewHandler::PostViewNotification(const char* name)
{
    if (m_Notifications == nullptr || name == nullptr)
        return;
    ShellNotification notification;
    notification.name = name;
    notification.object = m_RootController;
    m_Notifications->Post(notification);
}
