// The scripted notification centre: payloads read the way the device delivers them, registration
// answered from the script, the push token, cancelling and the calendar table.
#include <gtest/gtest.h>
#include "Platform/Notifications/Notifications.h"

namespace
{
class NotificationCenterTest : public testing::Test
{
protected:
    void SetUp() override { GetNotificationCenter().Reset(); }
    void TearDown() override { GetNotificationCenter().Reset(); }
};

// "alert" as a text gives the body; as a dictionary its "body", and "show-view" false takes the
// action away. The other entries of the payload are the user info.
TEST_F(NotificationCenterTest, PayloadsBecomeRecords)
{
    PushPayload text;
    text.alertText = "Your energy is full";
    text.badge = 3;
    text.sound = "chime.caf";
    text.entries = {{"event", "energy"}};
    PushPayload dictionary;
    dictionary.alertBody = "A friend beat you";
    dictionary.alertShowView = false;

    NotificationCenter& center = GetNotificationCenter();
    center.ReceivePushPayload(text);
    center.ReceivePushPayload(dictionary);
    center.ReceivePushPayload(PushPayload());
    ASSERT_EQ(center.GetRemoteNotificationCount(), 3u);

    const PlatformRemoteNotification* first = center.GetRemoteNotification(0);
    EXPECT_EQ(first->alertBody, "Your energy is full");
    EXPECT_TRUE(first->hasAction);
    EXPECT_EQ(first->applicationIconBadgeNumber, 3);
    EXPECT_EQ(first->soundName, "chime.caf");
    EXPECT_EQ(first->userInfo, (NotificationUserInfo{{"event", "energy"}}));
    const PlatformRemoteNotification* second = center.GetRemoteNotification(1);
    EXPECT_EQ(second->alertBody, "A friend beat you");
    EXPECT_FALSE(second->hasAction);
    const PlatformRemoteNotification* empty = center.GetRemoteNotification(2);
    EXPECT_FALSE(empty->alertBody.has_value());
    EXPECT_FALSE(empty->soundName.has_value());
    EXPECT_EQ(empty->applicationIconBadgeNumber, 0);

    EXPECT_EQ(center.GetRemoteNotification(3), nullptr);
    center.ClearRemoteNotifications();
    EXPECT_EQ(center.GetRemoteNotificationCount(), 0u);
}

// No token before a push registration, none after one without push or with push unavailable; the
// allowed kinds are those asked that the user allows.
TEST_F(NotificationCenterTest, RegistrationAnswersFromTheScript)
{
    NotificationCenter& center = GetNotificationCenter();
    size_t length = 99;
    EXPECT_EQ(center.GetDeviceToken(length), nullptr);
    EXPECT_EQ(length, 0u);

    NotificationScript script;
    script.allowedTypes = kNotificationAlert | kNotificationSound;
    script.deviceToken = {1, 2, 3};
    center.Reset(script);
    center.RegisterForNotifications(kNotificationAlert | kNotificationBadge, false);
    EXPECT_EQ(center.GetEnabledNotificationTypes(), kNotificationAlert);
    EXPECT_EQ(center.GetDeviceToken(length), nullptr);
    center.RegisterForNotifications(kNotificationAlert | kNotificationSound | kNotificationBadge, true);
    EXPECT_EQ(center.GetEnabledNotificationTypes(), kNotificationAlert | kNotificationSound);
    const uint8_t* token = center.GetDeviceToken(length);
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(std::vector<uint8_t>(token, token + length), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(center.GetRequests().size(), 2u);
    EXPECT_TRUE(center.GetRequests()[1].remote);

    script.deviceToken.clear();
    center.Reset(script);
    center.RegisterForNotifications(kNotificationAlert, true);
    EXPECT_EQ(center.GetDeviceToken(length), nullptr);
}

// Scheduling keeps a copy: later changes of the notification do not reach it. Cancelling needs the
// application's answer to the scheduled query.
TEST_F(NotificationCenterTest, ScheduledCopiesAndCancelling)
{
    NotificationCenter& center = GetNotificationCenter();
    PlatformLocalNotification notification;
    notification.alertBody = "Come back";
    center.ScheduleLocalNotification(notification);
    notification.alertBody = "Changed";
    center.ScheduleLocalNotification(notification);
    ASSERT_EQ(center.GetScheduledNotifications().size(), 2u);
    EXPECT_EQ(center.GetScheduledNotifications()[0].alertBody, "Come back");

    NotificationScript silent;
    silent.answersScheduledQuery = false;
    center.Reset(silent);
    center.ScheduleLocalNotification(notification);
    center.CancelAllLocalNotifications();
    EXPECT_EQ(center.GetScheduledNotifications().size(), 1u);
    center.Reset();
    center.ScheduleLocalNotification(notification);
    center.CancelAllLocalNotifications();
    EXPECT_TRUE(center.GetScheduledNotifications().empty());
}

TEST(CalendarTable, IdentifiersAndNumbersMapBothWays)
{
    for (int32_t number = 0; number <= 10; ++number)
    {
        const char* identifier = CalendarIdentifierFromNumber(number);
        ASSERT_NE(identifier, nullptr) << number;
        EXPECT_EQ(CalendarIdentifierToNumber(identifier), number) << identifier;
    }
    EXPECT_EQ(CalendarIdentifierFromNumber(-1), nullptr);
    EXPECT_EQ(CalendarIdentifierFromNumber(11), nullptr);
    EXPECT_EQ(CalendarIdentifierToNumber("martian"), 0);
}
} // namespace
