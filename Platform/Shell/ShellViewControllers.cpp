/*
 * Turns a view controller's appearance and rotation events into host calls and notifications.
 * Orientations are numbers, and a mask holds the bit 1 << orientation for each one supported.
 * RotateTo takes one of two paths by system version: a transition that works out its target from a
 * transform, or the pair of will-rotate and did-rotate calls. Both tell the host first, lay out
 * the view, then tell the host again. Observers are connected through a table that pairs each
 * handler with a notification name.
 */
#include "Platform/Shell/ShellViewControllers.h"
#include "Platform/Device/DeviceRotation.h"
#include "Platform/Shell/DisplayManager.h"
#include "Platform/Shell/OrientationSupport.h"
#include "Platform/Shell/ShellAppSettings.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellNotifications.h"

namespace
{
// Maps 5 and above to 1, so the result names a single orientation that can be shifted into a mask
// bit; lower values pass unchanged.
int32_t Clamp(int32_t orientation)
{
    return orientation >= 5 ? 1 : orientation;
}

// The fixed controllers: their mask and the orientation they tell the application on appearing.
struct FixedOrientation
{
    ShellControllerKind kind;
    int32_t mask;
    int32_t orientation;
};

// The mask and the orientation of a row must agree, since rotation tests 1 << orientation against
// the mask. Note that landscape left goes with 4 and landscape right with 3.
const FixedOrientation kFixed[] = {
    {ShellControllerKind::PortraitOnly, kOrientationMaskPortrait, 1},
    {ShellControllerKind::PortraitUpsideDownOnly, kOrientationMaskPortraitUpsideDown, 2},
    {ShellControllerKind::LandscapeLeftOnly, kOrientationMaskLandscapeLeft, 4},
    {ShellControllerKind::LandscapeRightOnly, kOrientationMaskLandscapeRight, 3},
};

const FixedOrientation* FindFixed(ShellControllerKind kind)
{
    for (const FixedOrientation& fixed : kFixed)
        if (fixed.kind == kind)
            return &fixed;
    return nullptr;
}
} // namespace

ShellViewController::ShellViewController(ShellControllerKind kind, ShellControllerHost& host)
    : m_Host(host), m_Kind(kind)
{
}

bool ShellViewController::PrefersStatusBarHidden()
{
    return m_Host.Settings().PrefersStatusBarHidden();
}

int32_t ShellViewController::PreferredStatusBarStyle()
{
    return m_Host.Settings().PreferredStatusBarStyle();
}

int32_t ShellViewController::SupportedInterfaceOrientations()
{
    if (const FixedOrientation* fixed = FindFixed(m_Kind))
        return fixed->mask;
    // Any kind that is neither fixed nor autorotating supports nothing; with mask 0 both rotation
    // paths return without a change.
    if (m_Kind != ShellControllerKind::Autorotating)
        return 0;
    if (m_Host.RequestedOrientation() != 5)
        ReportShellAssertion("Classes/UI/VexelViewControllerBase", 0,
                             "VexelDefaultViewController should be used only if vexel is set to autorotate");
    int32_t mask = 0;
    // With 1, 3 and 4 allowed the mask is 2 + 8 + 16 = 26.
    for (int32_t orientation = 1; orientation <= 4; ++orientation)
        if (m_Host.IsOrientationAllowedForAutorotation(orientation))
            mask |= 1 << orientation;
    return mask;
}

void ShellViewController::Post(const char* name)
{
    // With no notification center the event is dropped.
    if (ShellNotificationCenter* center = m_Host.NotificationCenter())
    {
        ShellNotification notification;
        notification.name = name;
        // The sender is the host's root controller object, whichever controller posts.
        notification.object = m_Host.RootViewControllerObject();
        center->Post(notification);
    }
}

void ShellViewController::ViewWillAppear()
{
    // A kind without a row in kFixed keeps its orientation, tells the host nothing and just posts.
    if (const FixedOrientation* fixed = FindFixed(m_Kind))
    {
        m_InterfaceOrientation = fixed->orientation;
        m_Host.UpdateAppOrientation(fixed->orientation);
    }
    Post(kVexelViewWillAppear);
}

void ShellViewController::ViewDidAppear()
{
    Post(kVexelViewDidAppear);
}

void ShellViewController::ViewWillDisappear()
{
    Post(kVexelViewWillDisappear);
}

void ShellViewController::ViewDidDisappear()
{
    Post(kVexelViewDidDisappear);
}

void ShellViewController::ViewDidLayoutSubviews()
{
    Post(kVexelViewDidLayoutSubviews);
}

void ShellViewController::WillRotateToInterfaceOrientation(int32_t to)
{
    // Without system autorotation this turns animations off until
    // DidRotateFromInterfaceOrientation turns them on again, so the two calls belong together.
    m_Host.SetAnimationsEnabled(m_Host.UseOSAutorotation());
    m_Host.InterfaceWillChangeOrientationTo(to);
    m_Host.StartKeyboardReorientation();
    Post(kVexelInterfaceWillChangeOrientation);
    // Updated last: during the host calls and the notification above, the controller still holds
    // the old orientation.
    m_InterfaceOrientation = to;
}

void ShellViewController::DidRotateFromInterfaceOrientation(int32_t from)
{
    if (m_View != nullptr)
        m_View->LayoutSubviews();
    m_Host.InterfaceDidChangeOrientationFrom(from);
    m_Host.FinishKeyboardReorientation();
    m_Host.SetAnimationsEnabled(true);
    Post(kVexelInterfaceDidChangeOrientation);
}

void ShellViewController::ViewWillTransitionToSize(const ShellAffineTransform* targetTransform)
{
    const int32_t from = Clamp(m_InterfaceOrientation);
    // Null becomes the all-zero transform, not the identity that a default-made
    // ShellAffineTransform would be.
    const ShellAffineTransform transform =
        targetTransform != nullptr ? *targetTransform : ShellAffineTransform{0, 0, 0, 0, 0, 0};
    const int32_t to = Clamp(OrientationAfterTransform(from, transform));
    // Tested before the first change to the host, so a refused target leaves animations, keyboard
    // and orientation as they were.
    if ((SupportedInterfaceOrientations() & (1 << to)) == 0)
        return;
    m_Host.SetAnimationsEnabled(m_Host.UseOSAutorotation());
    m_Host.StartKeyboardReorientation();
    m_Host.InterfaceWillChangeOrientationTo(to);
    m_InterfaceOrientation = to;
    // The transition's completion: there is no animation, so it runs at once.
    if (m_View != nullptr)
        m_View->LayoutSubviews();
    m_Host.InterfaceDidChangeOrientationFrom(from);
    m_Host.FinishKeyboardReorientation();
    m_Host.SetAnimationsEnabled(true);
}

void ShellViewController::RotateTo(int32_t to)
{
    // Saved now because WillRotateToInterfaceOrientation overwrites the member, and the did-rotate
    // call needs the old value.
    const int32_t from = m_InterfaceOrientation;
    if (m_Host.SystemVersion8OrLater())
    {
        // The target travels as a transform: ViewWillTransitionToSize recovers the orientation
        // from it with OrientationAfterTransform.
        const ShellAffineTransform transform = TransformBetweenOrientations(Clamp(from), Clamp(to));
        ViewWillTransitionToSize(&transform);
        return;
    }
    if ((SupportedInterfaceOrientations() & (1 << Clamp(to))) == 0)
        return;
    WillRotateToInterfaceOrientation(to);
    DidRotateFromInterfaceOrientation(from);
}

std::unique_ptr<ShellViewController> MakeRootViewController(ShellControllerKind kind,
                                                            ShellControllerHost& host)
{
    auto controller = std::make_unique<ShellViewController>(kind, host);
    // The controller knows its orientation before it appears; the host is told later, in
    // ViewWillAppear.
    if (const FixedOrientation* fixed = FindFixed(kind))
        controller->SetInterfaceOrientation(fixed->orientation);
    return controller;
}

namespace
{
struct ObserverSlot
{
    // A pointer to member, so that one loop can connect each handler of whichever observer is
    // given.
    std::function<void()> ShellViewObserver::*handler;
    const char* name;
};

const ObserverSlot kObserverSlots[] = {
    {&ShellViewObserver::viewDidLayoutSubviews, kVexelViewDidLayoutSubviews},
    {&ShellViewObserver::viewDidDisappear, kVexelViewDidDisappear},
    {&ShellViewObserver::viewWillDisappear, kVexelViewWillDisappear},
    {&ShellViewObserver::viewDidAppear, kVexelViewDidAppear},
    {&ShellViewObserver::viewWillAppear, kVexelViewWillAppear},
    {&ShellViewObserver::interfaceWillChangeOrientation, kVexelInterfaceWillChangeOrientation},
    {&ShellViewObserver::interfaceDidChangeOrientation, kVexelInterfaceDidChangeOrientation},
};
} // namespace

void AddViewNotificationObserver(ShellNotificationCenter& center, ShellViewObserver& observer)
{
    for (const ObserverSlot& slot : kObserverSlots)
    {
        // Handlers that are empty now are not registered, so one set afterwards receives nothing.
        if (!(observer.*slot.handler))
            continue;
        // The registered lambda holds this raw pointer: the observer must neither move nor be
        // destroyed before RemoveViewNotificationObserver has run.
        ShellViewObserver* target = &observer;
        auto handler = slot.handler;
        observer.tokens.push_back(center.AddObserver(slot.name,
                                                     [target, handler](const ShellNotification&)
                                                     {
                                                         // The handler may remove the observer: call a copy.
                                                         std::function<void()> call = target->*handler;
                                                         // The handler may have been emptied since it was
                                                         // registered, and calling an empty std::function
                                                         // throws.
                                                         if (call)
                                                             call();
                                                     }));
    }
}

void RemoveViewNotificationObserver(ShellNotificationCenter& center, ShellViewObserver& observer)
{
    for (int token : observer.tokens)
        center.RemoveObserver(token);
    // Cleared so that a second removal does nothing and a later add starts with fresh tokens.
    observer.tokens.clear();
}

void AttemptOrientationUpdate()
{
    AttemptRotationToDeviceOrientation();
}
