#pragma once
// The root view controllers the engine view sits under: the autorotating one, when the game may
// turn with the device, or one of four fixed to a single orientation. They answer the status-bar
// questions from the application settings, post their appearance and layout under the seven names
// below (the application's root controller as object), and turn the rotation callbacks into calls
// on the application (ShellControllerHost).
//
//   will rotate (before system 8)  animations follow "useOSAutorotation"; the application hears
//                                  the new orientation; the keyboard starts its reorientation;
//                                  kVexelInterfaceWillChangeOrientation.
//   did rotate (before system 8)   the view's layout; the application hears the old orientation;
//                                  the keyboard finishes; animations on;
//                                  kVexelInterfaceDidChangeOrientation.
//   transition (system 8 on)       the orientation reached through the transform (a zero one
//                                  without a coordinator); only when the controller supports it:
//                                  the will-steps, then (at the transition's end, at once here)
//                                  the did-steps. No notification.
//
// Thread rules: main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "Platform/Shell/ShellTransform.h"

class ShellAppSettings;
class ShellNotificationCenter;
class ShellView;

constexpr const char* kVexelViewWillAppear = "kVexelViewWillAppear";
constexpr const char* kVexelViewDidAppear = "kVexelViewDidAppear";
constexpr const char* kVexelViewWillDisappear = "kVexelViewWillDisappear";
constexpr const char* kVexelViewDidDisappear = "kVexelViewDidDisappear";
constexpr const char* kVexelViewDidLayoutSubviews = "kVexelViewDidLayoutSubviews";
constexpr const char* kVexelInterfaceWillChangeOrientation = "kVexelInterfaceWillChangeOrientation";
constexpr const char* kVexelInterfaceDidChangeOrientation = "kVexelInterfaceDidChangeOrientation";

// The interface orientation masks.
constexpr int32_t kOrientationMaskPortrait = 2;
constexpr int32_t kOrientationMaskPortraitUpsideDown = 4;
constexpr int32_t kOrientationMaskLandscapeRight = 8;
constexpr int32_t kOrientationMaskLandscapeLeft = 16;

enum class ShellControllerKind
{
    Autorotating,
    PortraitOnly,
    PortraitUpsideDownOnly,
    LandscapeRightOnly,
    LandscapeLeftOnly,
    Splash,
};

// What the controllers need from the application.
class ShellControllerHost
{
public:
    virtual ~ShellControllerHost() = default;
    virtual void InterfaceWillChangeOrientationTo(int32_t orientation) = 0;
    virtual void InterfaceDidChangeOrientationFrom(int32_t orientation) = 0;
    virtual void UpdateAppOrientation(int32_t orientation) = 0;
    // The keyboard's reorientation brackets.
    virtual void StartKeyboardReorientation() {}
    virtual void FinishKeyboardReorientation() {}
    virtual void SetAnimationsEnabled(bool /*enabled*/) {}
    // The player setting "useOSAutorotation".
    virtual bool UseOSAutorotation() { return false; }
    // The engine's requested orientation (1..4, 5 auto-rotation) and whether o (1..4) is allowed
    // for auto-rotation.
    virtual int32_t RequestedOrientation() = 0;
    virtual bool IsOrientationAllowedForAutorotation(int32_t orientation) = 0;
    virtual bool SystemVersion8OrLater() { return true; }
    // Where the notifications go, with the root controller as object; null posts nothing.
    virtual ShellNotificationCenter* NotificationCenter() = 0;
    virtual const void* RootViewControllerObject() = 0;
    virtual ShellAppSettings& Settings() = 0;
};

class ShellViewController
{
public:
    ShellViewController(ShellControllerKind kind, ShellControllerHost& host);
    virtual ~ShellViewController() = default;
    ShellControllerKind Kind() const { return m_Kind; }

    ShellView* View() const { return m_View; }
    void SetView(ShellView* view) { m_View = view; }
    bool WantsFullScreenLayout() const { return m_FullScreenLayout; }
    void SetWantsFullScreenLayout(bool full) { m_FullScreenLayout = full; }
    // The orientation the controller shows (1 until it has been told otherwise).
    int32_t InterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetInterfaceOrientation(int32_t orientation) { m_InterfaceOrientation = orientation; }
    // The controller it presents (not owned; null for none).
    ShellViewController* PresentedViewController() const { return m_Presented; }
    void SetPresentedViewController(ShellViewController* presented) { m_Presented = presented; }

    bool ShouldAutorotate() const { return true; }
    bool PrefersStatusBarHidden();
    int32_t PreferredStatusBarStyle();
    virtual int32_t SupportedInterfaceOrientations();

    virtual void ViewWillAppear();
    void ViewDidAppear();
    void ViewWillDisappear();
    void ViewDidDisappear();
    void ViewDidLayoutSubviews();

    // The rotation callbacks; RotateTo picks the style of the system version.
    virtual void WillRotateToInterfaceOrientation(int32_t to);
    virtual void DidRotateFromInterfaceOrientation(int32_t from);
    // Null for no coordinator (a zero transform).
    virtual void ViewWillTransitionToSize(const ShellAffineTransform* targetTransform);
    void RotateTo(int32_t to);

protected:
    void Post(const char* name);
    ShellControllerHost& m_Host;

private:
    ShellControllerKind m_Kind;
    ShellView* m_View = nullptr;
    ShellViewController* m_Presented = nullptr;
    int32_t m_InterfaceOrientation = 1;
    bool m_FullScreenLayout = false;
};

// A controller of one of the five root kinds.
std::unique_ptr<ShellViewController> MakeRootViewController(ShellControllerKind kind,
                                                            ShellControllerHost& host);

// An observer of the seven view notifications: each handler that is set is what it answers.
struct ShellViewObserver
{
    std::function<void()> viewDidLayoutSubviews;
    std::function<void()> viewDidDisappear;
    std::function<void()> viewWillDisappear;
    std::function<void()> viewDidAppear;
    std::function<void()> viewWillAppear;
    std::function<void()> interfaceWillChangeOrientation;
    std::function<void()> interfaceDidChangeOrientation;
    // The registrations (filled by AddViewNotificationObserver).
    std::vector<int> tokens;
};

// Registers the observer for the names whose handler it has; RemoveViewNotificationObserver drops
// every registration. The observer must outlive its registrations.
void AddViewNotificationObserver(ShellNotificationCenter& center, ShellViewObserver& observer);
void RemoveViewNotificationObserver(ShellNotificationCenter& center, ShellViewObserver& observer);
// Asks the application to turn to the device's orientation (the allowed set changed).
void AttemptOrientationUpdate();
