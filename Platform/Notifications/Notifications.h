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
//   GetNotificationCenter().RecordRemoteNotification(payload);  // as the device delivers one
//
// Dates are seconds since the platform's reference date, 2001-01-01 00:00:00 UTC.
//
// Arrivals from outside (the shell's events, the launch options) come in through
// RecordRemoteNotification (a payload of values), RecordLocalNotification, SetDeviceToken and
// SetRegistrationError.
//
// Thread rules: main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct NotificationEntry;

// A value of a notification's payload or user info, as the platform's property-list objects
// hold them: dictionaries (keys are values too: only text keys reach script code), arrays, texts,
// data, dates (seconds since 2001-01-01) and numbers of their own kinds (the platform's type
// codes: boolean "c", 32-bit "i", 64-bit "q", single "f", double "d").
struct NotificationValue
{
    enum Type
    {
        kNone,
        kDictionary,
        kArray,
        kString,
        kData,
        kDate,
        kBoolean,
        kInt32,
        kInt64,
        kFloat,
        kDouble,
    };

    Type type = kNone;
    std::string text;                       // string; data (the bytes)
    int64_t integer = 0;                    // boolean, int32, int64
    double real = 0.0;                      // date, float, double
    std::vector<NotificationValue> items;   // array
    std::vector<NotificationEntry> entries; // dictionary, in order

    static NotificationValue String(std::string text);
    static NotificationValue Int32(int32_t value);
    static NotificationValue Int64(int64_t value);
    static NotificationValue Boolean(bool value);
    static NotificationValue Double(double value);
    static NotificationValue Float(float value);
    static NotificationValue Date(double secondsSince2001);
    static NotificationValue Data(std::string bytes);
    static NotificationValue Dictionary();
    static NotificationValue Array();

    bool IsNumber() const { return type >= kBoolean; }
    // A number's value as the platform's intValue and boolValue read it.
    int32_t IntValue() const;
    bool BoolValue() const { return IntValue() != 0; }
    // The value of a dictionary's text key; null for another type or no such key.
    const NotificationValue* Find(const char* key) const;
    // Appends a text key (dictionaries).
    void Add(std::string key, NotificationValue value);
    bool operator==(const NotificationValue& other) const;
};

struct NotificationEntry
{
    NotificationValue key;
    NotificationValue value;
    bool operator==(const NotificationEntry& other) const { return key == other.key && value == other.value; }
};

// A notification's user info: a dictionary value.
using NotificationUserInfo = NotificationValue;

// Reads JSON into values: objects become dictionaries, arrays arrays, strings texts, true and
// false booleans, whole numbers 32-bit numbers (64-bit beyond that range), other numbers doubles;
// an object whose one key is "$date" with a number is a date (seconds since 2001-01-01), one whose
// one key is "$data" with a text of hex digits is data. False with `error` set for text that is
// not one JSON value, for null, and for nesting deeper than 64.
bool ParseNotificationJSON(const std::string& text, NotificationValue& out, std::string& error);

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

// A received push notification as the layer keeps it: texts empty when the payload has none.
struct PlatformRemoteNotification
{
    std::string alertBody;
    bool hasAction = true;
    int32_t applicationIconBadgeNumber = 0;
    std::string soundName;
    // Every top-level key other than "aps"; absent when there is none.
    std::optional<NotificationUserInfo> userInfo;
};

// The record of a push payload (a dictionary): its "aps" entry gives "alert" (a text, or a
// dictionary with "body" and "show-view"), "badge" and "sound"; the payload's other entries are
// the user info. Entries of the wrong type (an alert that is neither text nor dictionary, a body
// or sound that is not text, a badge or show-view that is not a number, an "aps" that is not a
// dictionary) are ignored.
PlatformRemoteNotification RemoteNotificationFromPayload(const NotificationValue& payload);
// A local notification from a dictionary of its property names ("fireDate" in seconds since
// 2001, "timeZone", "repeatInterval", "repeatCalendar" (an identifier), "alertBody",
// "alertAction", "hasAction", "alertLaunchImage", "applicationIconBadgeNumber", "soundName",
// "userInfo"); entries of other names or types are ignored.
PlatformLocalNotification LocalNotificationFromValue(const NotificationValue& value);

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

    // What the device delivered, oldest first; a payload that is not a dictionary is refused
    // (logged).
    void RecordRemoteNotification(const NotificationValue& payload);
    void RecordLocalNotification(const PlatformLocalNotification& notification);
    const std::vector<PlatformLocalNotification>& GetReceivedLocalNotifications() const
    {
        return m_ReceivedLocal;
    }
    // Registration succeeded with this token, or failed with this text ("unknown error" when
    // empty).
    void SetDeviceToken(std::vector<uint8_t> token);
    void SetRegistrationError(const std::string& text);
    const std::string& GetRegistrationError() const { return m_RegistrationError; }
    size_t GetRemoteNotificationCount() const { return m_Received.size(); }
    // The record at index, null outside the list.
    const PlatformRemoteNotification* GetRemoteNotification(size_t index) const;
    void ClearRemoteNotifications() { m_Received.clear(); }

    // The allowed kinds become the asked ones the script allows; with remote, the token and the
    // registration error are cleared, then the push token is the script's (when it has one).
    void RegisterForNotifications(int32_t types, bool remote);
    int32_t GetEnabledNotificationTypes() const { return m_EnabledTypes; }
    // The push token; null (length 0) before a successful push registration.
    const uint8_t* GetDeviceToken(size_t& length) const;

    const std::vector<NotificationRequest>& GetRequests() const { return m_Requests; }

private:
    NotificationScript m_Script;
    std::vector<PlatformLocalNotification> m_Scheduled;
    std::vector<PlatformRemoteNotification> m_Received;
    std::vector<PlatformLocalNotification> m_ReceivedLocal;
    std::string m_RegistrationError;
    int32_t m_EnabledTypes = kNotificationNone;
    std::vector<uint8_t> m_Token;
    std::vector<NotificationRequest> m_Requests;
};

NotificationCenter& GetNotificationCenter();
