#pragma once
// Local and push notifications as the engine reaches them: the platform's local notification
// object, scheduling and cancelling, the push notifications the application received, the
// registration for alert kinds and push, and the push token. This machine has no notification
// centre, so this layer keeps what the game scheduled, answers registrations from a script of
// answers (NotificationScript) and records every request the game sent (NotificationRequest).
//
//   NotificationScript script;
//   script.deviceToken = {0xAB, 0xCD};
//   GetNotificationCenter().Reset(script);
//   GetNotificationCenter().RegisterForNotifications(kNotificationAlert, true);  // token now set
//   GetNotificationCenter().ReceivePushPayload(payload);  // as the device would deliver one
//
// Dates are seconds since the platform's reference date, 2001-01-01 00:00:00 UTC.
//
// Thread rules: main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A notification's user info: string keys and values, in the order they were given.
using NotificationUserInfo = std::vector<std::pair<std::string, std::string>>;

// Alert kinds (bit flags), as the platform numbers them.
enum NotificationTypeBits : int32_t
{
    kNotificationNone = 0,
    kNotificationBadge = 1,
    kNotificationSound = 2,
    kNotificationAlert = 4,
};

// The platform's text naming its default notification sound.
constexpr const char* kDefaultNotificationSoundName = "UILocalNotificationDefaultSoundName";

// The platform's local notification object. Texts are absent (not empty) until set.
struct PlatformLocalNotification
{
    std::optional<double> fireDate;
    std::optional<std::string> timeZone;
    // A calendar unit of the platform (0: no repeat).
    int32_t repeatInterval = 0;
    // The calendar's identifier ("gregorian" and the others of the calendar table).
    std::optional<std::string> repeatCalendar;
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    bool hasAction = true;
    std::optional<std::string> alertLaunchImage;
    int32_t applicationIconBadgeNumber = 0;
    std::optional<std::string> soundName;
    std::optional<NotificationUserInfo> userInfo;
};

// A received push notification as the layer keeps it.
struct PlatformRemoteNotification
{
    std::optional<std::string> alertBody;
    bool hasAction = true;
    int32_t applicationIconBadgeNumber = 0;
    std::optional<std::string> soundName;
    NotificationUserInfo userInfo;
};

// A push payload as the device delivers it: its "aps" entry ("alert" as a text, or as a
// dictionary with "body" and "show-view"; "badge"; "sound") and the payload's other entries,
// which become the user info.
struct PushPayload
{
    std::optional<std::string> alertText;
    std::optional<std::string> alertBody;
    std::optional<bool> alertShowView;
    std::optional<int32_t> badge;
    std::optional<std::string> sound;
    NotificationUserInfo entries;
};

// The record the layer keeps of a payload.
PlatformRemoteNotification RemoteNotificationFromPayload(const PushPayload& payload);

// The calendar table: identifier texts and their numbers (0 "gregorian", 1 "buddhist", 2 "chinese",
// 3 "hebrew", 4 "islamic", 5 "islamic-civil", 6 "japanese", 7 "roc", 8 "persian", 9 "indian",
// 10 "iso8601"). An unknown identifier is 0; an unknown number has no identifier (null).
int32_t CalendarIdentifierToNumber(const std::string& identifier);
const char* CalendarIdentifierFromNumber(int32_t number);

struct NotificationScript
{
    // The kinds the user allows of those asked for.
    int32_t allowedTypes = kNotificationBadge | kNotificationSound | kNotificationAlert;
    // Push is available and registers with this token; an empty token means registration fails.
    std::vector<uint8_t> deviceToken = {0x5c, 0x1a, 0x7e, 0x00, 0x93, 0x2b, 0xd4, 0x61,
                                        0x08, 0xef, 0x3c, 0x77, 0xa0, 0x15, 0xc9, 0x4e};
    // The application answers the scheduled-notifications query (cancelling needs it).
    bool answersScheduledQuery = true;
};

enum class NotificationRequestKind
{
    kSchedule,
    kCancelAll,
    kRegister,
};

struct NotificationRequest
{
    NotificationRequestKind kind;
    // kRegister: the asked kinds and whether push was asked for.
    int32_t types = 0;
    bool remote = false;
};

class NotificationCenter
{
public:
    // Forgets everything (scheduled, received, registration, token, requests) and answers from
    // the script.
    void Reset(const NotificationScript& script = NotificationScript());

    // Keeps a copy of the notification as it is now.
    void ScheduleLocalNotification(const PlatformLocalNotification& notification);
    // Cancels every scheduled notification when the application answers the scheduled query.
    void CancelAllLocalNotifications();
    const std::vector<PlatformLocalNotification>& GetScheduledNotifications() const { return m_Scheduled; }

    // What the device delivered, oldest first.
    void ReceivePushPayload(const PushPayload& payload);
    size_t GetRemoteNotificationCount() const { return m_Received.size(); }
    // The record at index, null outside the list.
    const PlatformRemoteNotification* GetRemoteNotification(size_t index) const;
    void ClearRemoteNotifications() { m_Received.clear(); }

    // The allowed kinds become the asked ones the script allows; with remote, the push token is
    // the script's (when it has one).
    void RegisterForNotifications(int32_t types, bool remote);
    int32_t GetEnabledNotificationTypes() const { return m_EnabledTypes; }
    // The push token; null (length 0) before a successful push registration.
    const uint8_t* GetDeviceToken(size_t& length) const;

    const std::vector<NotificationRequest>& GetRequests() const { return m_Requests; }

private:
    NotificationScript m_Script;
    std::vector<PlatformLocalNotification> m_Scheduled;
    std::vector<PlatformRemoteNotification> m_Received;
    int32_t m_EnabledTypes = kNotificationNone;
    std::vector<uint8_t> m_Token;
    std::vector<NotificationRequest> m_Requests;
};

NotificationCenter& GetNotificationCenter();
