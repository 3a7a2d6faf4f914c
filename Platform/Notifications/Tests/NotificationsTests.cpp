// The scripted notification centre: payloads read the way the device delivers them, registration
// answered from the script, the push token, cancelling and the calendar table.
#include <gtest/gtest.h>
#include "Platform/Notifications/Notifications.h"
#include "TestSupport/LogCapture.h"

namespace
{
class NotificationCenterTest : public testing::Test
{
protected:
    void SetUp() override { GetNotificationCenter().Reset(); }
    void TearDown() override { GetNotificationCenter().Reset(); }
};

NotificationValue Payload(const char* json)
{
    NotificationValue value;
    std::string error;
    EXPECT_TRUE(ParseNotificationJSON(json, value, error)) << json << ": " << error;
    return value;
}

// "alert" as a text gives the body; as a dictionary its "body", and "show-view" false takes the
// action away. The other entries of the payload are the user info, absent when there are none.
TEST_F(NotificationCenterTest, PayloadsBecomeRecords)
{
    NotificationCenter& center = GetNotificationCenter();
    center.RecordRemoteNotification(Payload(R"({"aps": {"alert": "Hi", "badge": 3}, "id": 7})"));
    center.RecordRemoteNotification(Payload(R"({"aps": {"alert": {"body": "Hi", "show-view": false}}})"));
    center.RecordRemoteNotification(Payload("{}"));
    ASSERT_EQ(center.GetRemoteNotificationCount(), 3u);

    const PlatformRemoteNotification* first = center.GetRemoteNotification(0);
    EXPECT_EQ(first->alertBody, "Hi");
    EXPECT_TRUE(first->hasAction);
    EXPECT_EQ(first->applicationIconBadgeNumber, 3);
    EXPECT_EQ(first->soundName, "");
    NotificationValue info = NotificationValue::Dictionary();
    info.Add("id", NotificationValue::Int32(7));
    ASSERT_TRUE(first->userInfo.has_value());
    EXPECT_EQ(*first->userInfo, info);
    const PlatformRemoteNotification* second = center.GetRemoteNotification(1);
    EXPECT_EQ(second->alertBody, "Hi");
    EXPECT_FALSE(second->hasAction);
    EXPECT_FALSE(second->userInfo.has_value());
    const PlatformRemoteNotification* empty = center.GetRemoteNotification(2);
    EXPECT_EQ(empty->alertBody, "");
    EXPECT_EQ(empty->applicationIconBadgeNumber, 0);

    EXPECT_EQ(center.GetRemoteNotification(3), nullptr);
    center.ClearRemoteNotifications();
    EXPECT_EQ(center.GetRemoteNotificationCount(), 0u);
}

// Entries of the wrong type are ignored: an alert that is neither text nor dictionary, a badge
// that is not a number, a sound or body that is not text, an "aps" that is not a dictionary; a
// payload that is not a dictionary is refused.
TEST_F(NotificationCenterTest, PayloadFieldsOfTheWrongTypeAreIgnored)
{
    const struct
    {
        const char* json;
        const char* body;
        int32_t badge;
        const char* sound;
    } cases[] = {
        {R"({"aps": {"alert": 5, "badge": "3", "sound": 1}})", "", 0, ""},
        {R"({"aps": {"alert": ["Hi"], "badge": [3], "sound": {"name": "a"}}})", "", 0, ""},
        {R"({"aps": {"alert": {"body": 9}, "badge": 2.7, "sound": "ping.caf"}})", "", 2, "ping.caf"},
        {R"({"aps": "Hi"})", "", 0, ""},
        {R"({"aps": {"alert": "Hi", "badge": true}})", "Hi", 1, ""},
    };
    NotificationCenter& center = GetNotificationCenter();
    for (const auto& c : cases)
    {
        center.ClearRemoteNotifications();
        center.RecordRemoteNotification(Payload(c.json));
        ASSERT_EQ(center.GetRemoteNotificationCount(), 1u) << c.json;
        const PlatformRemoteNotification* record = center.GetRemoteNotification(0);
        EXPECT_EQ(record->alertBody, c.body) << c.json;
        EXPECT_EQ(record->applicationIconBadgeNumber, c.badge) << c.json;
        EXPECT_EQ(record->soundName, c.sound) << c.json;
        EXPECT_TRUE(record->hasAction) << c.json;
    }
    center.ClearRemoteNotifications();
    LogCapture log;
    center.RecordRemoteNotification(Payload("[1]"));
    EXPECT_EQ(center.GetRemoteNotificationCount(), 0u);
    EXPECT_TRUE(log.Contains("must be a dictionary"));
}

// JSON reads into the platform's value kinds; dates and data have their own one-key objects; bad
// text is refused with a reason.
TEST(NotificationJSON, ReadsEveryKindAndRefusesBadText)
{
    NotificationValue value;
    std::string error;
    ASSERT_TRUE(ParseNotificationJSON(
        R"({"s": "a\u00e9\n", "i": -7, "q": 5000000000, "d": 1.5, "b": false, "a": [1, "x"],
            "when": {"$date": 12.25}, "bytes": {"$data": "0aFF"}, "o": {"$date": "no"}})",
        value, error))
        << error;
    EXPECT_EQ(value.Find("s")->text, "a\xC3\xA9\n");
    EXPECT_EQ(value.Find("i")->type, NotificationValue::kInt32);
    EXPECT_EQ(value.Find("i")->integer, -7);
    EXPECT_EQ(value.Find("q")->type, NotificationValue::kInt64);
    EXPECT_EQ(value.Find("q")->integer, 5000000000);
    EXPECT_EQ(value.Find("d")->type, NotificationValue::kDouble);
    EXPECT_EQ(value.Find("b")->type, NotificationValue::kBoolean);
    EXPECT_EQ(value.Find("a")->items.size(), 2u);
    EXPECT_EQ(value.Find("when")->type, NotificationValue::kDate);
    EXPECT_EQ(value.Find("when")->real, 12.25);
    EXPECT_EQ(value.Find("bytes")->type, NotificationValue::kData);
    EXPECT_EQ(value.Find("bytes")->text, std::string("\x0a\xff", 2));
    EXPECT_EQ(value.Find("o")->type, NotificationValue::kDictionary) << "not a date";

    for (const char* bad :
         {"", "{", "{\"a\" 1}", "[1,]", "null", "{\"a\": null}", "1 2", "\"\\ud800\"", "tru"})
    {
        NotificationValue untouched = NotificationValue::Int32(1);
        error.clear();
        EXPECT_FALSE(ParseNotificationJSON(bad, untouched, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(untouched, NotificationValue::Int32(1)) << bad;
    }
    const std::string deepest = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(ParseNotificationJSON(deepest, value, error)) << error;
    const std::string deeper = std::string(65, '[') + std::string(65, ']');
    EXPECT_FALSE(ParseNotificationJSON(deeper, value, error));
}

// Every cut of a document is refused cleanly (the whole one reads).
TEST(NotificationJSON, EveryCutOfADocumentIsRefused)
{
    const std::string document =
        R"({"aps": {"alert": {"body": "H\u00e9 \ud83d\ude00", "show-view": true}, "badge": -12},)"
        R"( "list": [1.5e3, false, {"$data": "00ff"}], "when": {"$date": 1}})";
    NotificationValue value;
    std::string error;
    ASSERT_TRUE(ParseNotificationJSON(document, value, error)) << error;
    EXPECT_EQ(value.Find("aps")->Find("alert")->Find("body")->text, "H\xC3\xA9 \xF0\x9F\x98\x80");
    for (size_t length = 0; length < document.size(); ++length)
    {
        NotificationValue cut;
        EXPECT_FALSE(ParseNotificationJSON(document.substr(0, length), cut, error)) << length;
    }
}

// Received local notifications are kept; a token and a registration error arrive from outside, and
// a new push registration clears both first.
TEST_F(NotificationCenterTest, ArrivalsFromOutside)
{
    NotificationCenter& center = GetNotificationCenter();
    const PlatformLocalNotification local = LocalNotificationFromValue(
        Payload(R"({"alertBody": "Energy", "fireDate": {"$date": 3600}, "hasAction": false, "badge": 1,
                    "repeatCalendar": "hebrew", "userInfo": {"k": "v"}})"));
    center.RecordLocalNotification(local);
    ASSERT_EQ(center.GetReceivedLocalNotifications().size(), 1u);
    EXPECT_EQ(local.alertBody, "Energy");
    EXPECT_EQ(local.fireDate, 3600.0);
    EXPECT_FALSE(local.hasAction);
    EXPECT_EQ(local.applicationIconBadgeNumber, 0) << "not a property name";
    EXPECT_EQ(local.repeatCalendar, "hebrew");
    ASSERT_TRUE(local.userInfo.has_value());

    center.SetRegistrationError("");
    EXPECT_EQ(center.GetRegistrationError(), "unknown error");
    center.SetDeviceToken({1, 2});
    size_t length = 0;
    EXPECT_NE(center.GetDeviceToken(length), nullptr);
    NotificationScript failing;
    failing.deviceToken.clear();
    center.Reset(failing);
    center.SetDeviceToken({1, 2});
    center.SetRegistrationError("offline");
    center.RegisterForNotifications(kNotificationAlert, true);
    EXPECT_EQ(center.GetDeviceToken(length), nullptr) << "cleared when registration starts";
    EXPECT_EQ(center.GetRegistrationError(), "");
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
