// The event source's input events as the system delivers them: a touch with the touches on the
// screen at its event, accelerometer samples on the sensor thread, motion and game controllers
// on the main thread; the on-screen keyboard's events; notifications from outside.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Notifications/Notifications.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/VexelView.h"

// The outgoing view is passed to ForgetTouchView before m_EngineView is overwritten, while its
// pointer is still at hand. With a null view, DeliverInput sends its touches to m_Engine instead.
void HeadlessApplication::SetEngineView(VexelView* view)
{
    if (m_EngineView != nullptr)
        ForgetTouchView(m_EngineView);
    m_EngineView = view;
    SetTouchEngineView(view);
}

namespace
{
// The touch as the engine view's handlers take it: the previous location is the touch's location
// at its last event (its own for a new touch).
TouchEvent MakeTouchEvent(const ShellTouch& touch,
                          std::vector<std::pair<uint64_t, std::pair<float, float>>>& locations)
{
    TouchEvent event;
    event.touch = touch.id;
    event.phase = touch.phase;
    event.location[0] = event.previousLocation[0] = touch.x;
    event.location[1] = event.previousLocation[1] = touch.y;
    event.timestamp = touch.time;
    event.tapCount = touch.taps;
    auto found = std::find_if(locations.begin(), locations.end(),
                              [&](const auto& entry) { return entry.first == touch.id; });
    // A began touch keeps its own location as the previous one even if an entry with its id is
    // left over. For a touch that began at (10, 20) and moves to (15, 20), the move reports (10,
    // 20) as previous, and (15, 20) is then stored for the next event.
    if (found != locations.end() && touch.phase != kTouchBegan)
    {
        event.previousLocation[0] = found->second.first;
        event.previousLocation[1] = found->second.second;
    }
    // The entry is dropped only after its location was read above, since erasing invalidates
    // found. A later touch with the same id then starts without a history.
    if (touch.phase == kTouchEnded || touch.phase == kTouchCanceled)
    {
        if (found != locations.end())
            locations.erase(found);
    }
    else if (found != locations.end())
        found->second = {touch.x, touch.y};
    else
        locations.push_back({touch.id, {touch.x, touch.y}});
    return event;
}
} // namespace

void HeadlessApplication::DeliverInput(const ShellEvent& event)
{
    switch (event.kind)
    {
    case ShellEventKind::kTouch:
    {
        const uint64_t id = event.touch.id;
        // The id is added before delivery, so the handlers find the changed touch among those on
        // the screen. The search keeps a moved or ended touch from being listed twice, and a touch
        // whose first event is not a began is still listed.
        if (std::find(m_TouchesOnScreen.begin(), m_TouchesOnScreen.end(), id) == m_TouchesOnScreen.end())
            m_TouchesOnScreen.push_back(id);
        ShellTouch touch = event.touch;
        // The script carries no time for a touch, so the copy is stamped with the run loop's
        // virtual clock; the event itself is const.
        touch.time = m_RunLoop.Now();
        // A touch that names a view goes to m_Engine even when an engine view is set.
        if (m_EngineView != nullptr && touch.view.empty())
        {
            VexelView& view = *m_EngineView;
            const float width = view.BoundsWidth(), height = view.BoundsHeight();
            // Bounds and scale are passed on again before each touch, so a view resized since the
            // last one is described by its current size. The pixel size is points times scale with
            // any fraction cut off: 375 points at scale 2 give 750.
            SetTouchViewFrame(&view, 0.0f, 0.0f, width, height);
            SetTouchViewGeometry(width, height, int32_t(width * view.ContentScaleFactor()),
                                 int32_t(height * view.ContentScaleFactor()));
            // MakeTouchEvent also updates m_TouchLocations, so it must run exactly once per event:
            // a second call for a move would report the new location as the previous one.
            const std::vector<TouchEvent> changed = {MakeTouchEvent(touch, m_TouchLocations)};
            switch (touch.phase)
            {
            case kTouchBegan:
                view.TouchesBegan(changed, m_TouchesOnScreen);
                break;
            case kTouchEnded:
                view.TouchesEnded(changed, m_TouchesOnScreen);
                break;
            case kTouchCanceled:
                view.TouchesCancelled(changed, m_TouchesOnScreen);
                break;
            // Moved and stationary touches share this path; the phase in the event still tells
            // them apart.
            default:
                view.TouchesMoved(changed, m_TouchesOnScreen);
                break;
            }
        }
        else
            m_Engine.DeliverTouch(touch, m_TouchesOnScreen);
        // Ended and cancelled touches leave the screen after their event.
        if (event.touch.phase >= 3)
            m_TouchesOnScreen.erase(std::remove(m_TouchesOnScreen.begin(), m_TouchesOnScreen.end(), id),
                                    m_TouchesOnScreen.end());
        break;
    }
    case ShellEventKind::kAcceleration:
    {
        // The thread is made on the first sample, so a run without accelerometer events does not
        // start one.
        if (!m_SensorThread)
            m_SensorThread = std::make_unique<ShellSensorThread>();
        // The sample is copied into the closure because the closure may run after this call has
        // returned and the event is gone. The engine is captured by reference, so it must outlive
        // the samples still posted.
        const ShellAcceleration sample = event.acceleration;
        ShellEngine& engine = m_Engine;
        m_SensorThread->Post([&engine, sample] { engine.DeliverAcceleration(sample); });
        break;
    }
    case ShellEventKind::kMotion:
        m_Engine.DeliverMotion(event.motion);
        break;
    case ShellEventKind::kPad:
        m_Engine.DeliverPad(event.pad);
        break;
    case ShellEventKind::kKey:
        m_Engine.DeliverKey(event.key);
        break;
    default:
        break;
    }
}

// The keyboard's events: the user's typing and buttons, and the system keyboard's frame in the
// main screen's bounds (the engine view fills it).
void HeadlessApplication::DeliverKeyboard(const ShellEvent& event)
{
    switch (event.keyboardAction)
    {
    case ShellKeyboardAction::kText:
        KeyboardUserEdits(event.text.c_str());
        break;
    case ShellKeyboardAction::kDone:
        KeyboardUserPressesDone();
        break;
    case ShellKeyboardAction::kCancel:
        KeyboardUserCancels();
        break;
    case ShellKeyboardAction::kFrame:
    {
        // Without a main screen the width and height are passed as 0. On a 320 x 568 point screen,
        // "kbd frame 352 216" gives the rectangle {0, 352, 320, 216} and the height 568, so the
        // keyboard ends at the bottom edge (352 + 216 = 568).
        const ShellScreen* screen = m_Screens.MainScreen();
        const float width = screen != nullptr ? screen->boundsWidth : 0.0f;
        const float height = screen != nullptr ? screen->boundsHeight : 0.0f;
        KeyboardSystemFrameChanged({0.0f, event.keyboardY, width, event.keyboardHeight}, height);
        break;
    }
    }
}

// Notifications from outside: posted for native plug-ins first, then recorded for the engine.
void HeadlessApplication::DeliverNotification(const ShellEvent& event)
{
    ShellNotification notification;
    notification.object = this;
    NotificationCenter& center = ::GetNotificationCenter();
    NotificationValue value;
    std::string error;
    switch (event.kind)
    {
    case ShellEventKind::kLocalNotification:
        notification.name = kShellDidReceiveLocalNotification;
        notification.userInfo = {{"notification", event.text}};
        m_Notifications.Post(notification);
        // Observers get the JSON as raw text, so they are told even when it does not parse; only
        // the recording depends on the parse.
        if (ParseNotificationJSON(event.text, value, error))
            center.RecordLocalNotification(LocalNotificationFromValue(value));
        break;
    case ShellEventKind::kRemoteNotification:
        notification.name = kShellDidReceiveRemoteNotification;
        notification.userInfo = {{"payload", event.text}};
        m_Notifications.Post(notification);
        if (ParseNotificationJSON(event.text, value, error))
            center.RecordRemoteNotification(value);
        break;
    case ShellEventKind::kDeviceToken:
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string hex;
        // The high half of the byte comes first and each byte gives two digits, so leading zeros
        // stay: 0x3f becomes "3f" and 0x0a becomes "0a".
        for (uint8_t byte : event.token)
            hex += kDigits[byte >> 4], hex += kDigits[byte & 15];
        notification.name = kShellDidRegisterForRemoteNotifications;
        notification.userInfo = {{"deviceToken", hex}};
        m_Notifications.Post(notification);
        // The centre takes the raw bytes, while observers received the hex text.
        center.SetDeviceToken(event.token);
        break;
    }
    case ShellEventKind::kRegistrationFailed:
        notification.name = kShellDidFailToRegisterForRemoteNotifications;
        notification.userInfo = {{"error", event.text}};
        m_Notifications.Post(notification);
        center.SetRegistrationError(event.text);
        break;
    default:
        break;
    }
}
