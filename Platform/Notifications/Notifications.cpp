#include "Platform/Notifications/Notifications.h"

namespace
{
constexpr const char* kCalendarIdentifiers[] = {"gregorian", "buddhist",      "chinese",  "hebrew",
                                                "islamic",   "islamic-civil", "japanese", "roc",
                                                "persian",   "indian",        "iso8601"};
constexpr int32_t kCalendarCount = int32_t(sizeof(kCalendarIdentifiers) / sizeof(kCalendarIdentifiers[0]));
} // namespace

PlatformRemoteNotification RemoteNotificationFromPayload(const PushPayload& payload)
{
    PlatformRemoteNotification record;
    record.alertBody = payload.alertText ? payload.alertText : payload.alertBody;
    if (payload.alertShowView)
        record.hasAction = *payload.alertShowView;
    record.applicationIconBadgeNumber = payload.badge.value_or(0);
    record.soundName = payload.sound;
    record.userInfo = payload.entries;
    return record;
}

int32_t CalendarIdentifierToNumber(const std::string& identifier)
{
    for (int32_t i = 0; i < kCalendarCount; ++i)
        if (identifier == kCalendarIdentifiers[i])
            return i;
    return 0;
}

const char* CalendarIdentifierFromNumber(int32_t number)
{
    return number >= 0 && number < kCalendarCount ? kCalendarIdentifiers[number] : nullptr;
}

void NotificationCenter::Reset(const NotificationScript& script)
{
    m_Script = script;
    m_Scheduled.clear();
    m_Received.clear();
    m_EnabledTypes = kNotificationNone;
    m_Token.clear();
    m_Requests.clear();
}

void NotificationCenter::ScheduleLocalNotification(const PlatformLocalNotification& notification)
{
    m_Requests.push_back({NotificationRequestKind::kSchedule});
    m_Scheduled.push_back(notification);
}

void NotificationCenter::CancelAllLocalNotifications()
{
    m_Requests.push_back({NotificationRequestKind::kCancelAll});
    if (m_Script.answersScheduledQuery)
        m_Scheduled.clear();
}

void NotificationCenter::ReceivePushPayload(const PushPayload& payload)
{
    m_Received.push_back(RemoteNotificationFromPayload(payload));
}

const PlatformRemoteNotification* NotificationCenter::GetRemoteNotification(size_t index) const
{
    return index < m_Received.size() ? &m_Received[index] : nullptr;
}

void NotificationCenter::RegisterForNotifications(int32_t types, bool remote)
{
    m_Requests.push_back({NotificationRequestKind::kRegister, types, remote});
    m_EnabledTypes = types & m_Script.allowedTypes;
    if (remote && !m_Script.deviceToken.empty())
        m_Token = m_Script.deviceToken;
}

const uint8_t* NotificationCenter::GetDeviceToken(size_t& length) const
{
    length = m_Token.size();
    return m_Token.empty() ? nullptr : m_Token.data();
}

NotificationCenter& GetNotificationCenter()
{
    static NotificationCenter s_Center;
    return s_Center;
}
