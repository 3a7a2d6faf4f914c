// The remote notification receiver (NotificationReceiver.decl) over the platform's notification
// centre: push payloads arrive through the shell's event script, resumes come from its pause
// messages; the JSON form, the type checks of payloads and the second receiver.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/RunningShellEngine.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Notifications/Notifications.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/NotificationReceiver.h"
#include "Skarrow/OpenedNotification.h"
#include "SkarrowTests/NotificationHandlers.h"

namespace notificationreceiver_tests
{
constexpr int32_t kIPhone = 8;
constexpr int32_t kAndroid = 11;

class NotificationReceiverTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        GetNotificationCenter().Reset();
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(kIPhone);
    }
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        SkarrowTestRecord::Calls().clear();
        SkarrowEngineTest::TearDown();
        GetNotificationCenter().Reset();
    }
    static void OneFrame() { RunFrames(1); }
    // Runs the headless application over the script's events, one engine frame per tick.
    static void RunScript(const std::string& script, uint64_t ticks = 10)
    {
        RunningShellEngine engine(&OneFrame);
        ShellOptions options;
        ASSERT_TRUE(ParseShellEvents(script, options.events));
        options.tickLimit = ticks;
        HeadlessApplication application(engine, options);
        application.SetExitFunction([](int) {});
        application.SetQuitHandler([] {});
        application.Run();
    }
    // The receiver with the recording handlers on both events.
    static Skarrow_NotificationReceiver_t* Listening()
    {
        Skarrow_NotificationReceiver_t* receiver = Skarrow_NotificationReceiver_get_Instance(nullptr);
        EXPECT_NE(receiver, nullptr);
        Skarrow_NotificationReceiver_add_NotificationReceived(
            receiver, SkarrowTests_NotificationHandlers_Received(nullptr), nullptr);
        Skarrow_NotificationReceiver_add_NotificationOpened(receiver, SkarrowTests_NotificationHandlers_Opened(nullptr),
                                                            nullptr);
        return receiver;
    }
    // The script lines of waiting push payloads, delivered at frame 1.
    static std::string Pushes(std::initializer_list<const char*> payloads)
    {
        std::string lines;
        for (const char* payload : payloads)
            lines += std::string("1 remotenotif ") + payload + "\n";
        return lines;
    }
    // Payloads arrive while the application is active; then it goes to the background and back.
    static std::string ResumeWith(std::initializer_list<const char*> payloads)
    {
        return "0 active\n" + Pushes(payloads) + "2 resign\n3 background\n5 foreground\n6 active\n";
    }
    static void Process(Skarrow_NotificationReceiver_t* receiver, const char* json)
    {
        Skarrow_NotificationReceiver_OnNotificationJson(receiver, qorv::codegen::NewString(json), nullptr);
    }
    static size_t Waiting() { return GetNotificationCenter().GetRemoteNotificationCount(); }
    // The captured log messages that contain the text.
    size_t Logged(const std::string& text) const
    {
        size_t count = 0;
        for (const CapturedLog& entry : m_Log.Messages())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

// A resume with waiting notifications raises NotificationOpened once: the last message and the
// payload of the last notification that carried one; an alert body stands in for a missing message;
// nothing waiting raises nothing. The platform's list is kept.
TEST_F(NotificationReceiverTest, AResumeRaisesOpenedOnceWithTheLastMessageAndPayload)
{
    struct Case
    {
        const char* what;
        std::initializer_list<const char*> payloads;
        const char* calls;
        size_t waiting;
    };
    const Case cases[] = {
        {"three waiting",
         {R"({"message": "first", "payload": {"a": 1}})", R"({"message": "second", "payload": {"b": "x"}})",
          R"({"aps": {"alert": "Hi"}, "message": "third"})"},
         R"(openedthird|{"b":"x"};)",
         3},
        {"no message key", {R"({"aps": {"alert": "Your energy is full"}, "payload": {"k": "v"}})"},
         R"(openedYour energy is full|{"k":"v"};)", 1},
        {"no payload anywhere", {R"({"message": "plain"})"}, "openedplain|{};", 1},
        {"none waiting", {}, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GetNotificationCenter().Reset();
        SkarrowTestRecord::Calls().clear();
        Listening();
        RunScript(ResumeWith(c.payloads));
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.calls);
        EXPECT_EQ(Waiting(), c.waiting) << "a resume keeps the platform's list";
        Skarrow_NotificationReceiver_t* receiver = Skarrow_NotificationReceiver_get_Instance(nullptr);
        Skarrow_NotificationReceiver_remove_NotificationReceived(
            receiver, SkarrowTests_NotificationHandlers_Received(nullptr), nullptr);
        Skarrow_NotificationReceiver_remove_NotificationOpened(
            receiver, SkarrowTests_NotificationHandlers_Opened(nullptr), nullptr);
    }
}

// On Android (and on any platform but the iPhone) a resume never raises NotificationOpened, and
// TryGetOpenedNotification answers false.
TEST_F(NotificationReceiverTest, OnAndroidAResumeRaisesNothing)
{
    Skarrow_NotificationReceiver_t* receiver = Listening();
    SetRuntimePlatformForTests(kAndroid);
    RunScript(ResumeWith({R"({"message": "first"})"}));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Skarrow_OpenedNotification_t* opened = nullptr;
    EXPECT_FALSE(Skarrow_NotificationReceiver_TryGetOpenedNotification(receiver, &opened, nullptr));
    EXPECT_EQ(opened, nullptr);
}

// Processing raises NotificationReceived per notification in index order with text1, text2 and the
// payload (null without one), and empties the platform's list; with none waiting it raises nothing.
TEST_F(NotificationReceiverTest, ProcessingRaisesEachInOrderAndEmptiesTheList)
{
    Skarrow_NotificationReceiver_t* receiver = Listening();
    Skarrow_NotificationReceiver_ProcessRemoteNotifications(receiver, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "none waiting";

    RunScript("0 active\n" + Pushes({R"({"text1": "Ann", "text2": "beat you", "payload": {"score": 7}})",
                                     R"({"aps": {"alert": "x"}, "text1": 5})"}),
              3);
    ASSERT_EQ(Waiting(), 2u);
    Skarrow_NotificationReceiver_ProcessRemoteNotifications(receiver, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), R"(receivedAnn|beat you|{"score":7};receivednull||null;)")
        << "a text key holding no text reads null, a missing one the empty text";
    EXPECT_EQ(Waiting(), 0u);
}

// A handler may change the platform's list while the receiver walks it: the walk re-reads the
// count, so it stops where the list now ends.
TEST_F(NotificationReceiverTest, AHandlerThatEmptiesTheListEndsTheWalk)
{
    Skarrow_NotificationReceiver_t* receiver = Skarrow_NotificationReceiver_get_Instance(nullptr);
    Skarrow_NotificationReceiver_add_NotificationReceived(receiver, SkarrowTests_NotificationHandlers_Clearing(nullptr),
                                                          nullptr);
    RunScript("0 active\n" + Pushes({R"({"text1": "a"})", R"({"text1": "b"})", R"({"text1": "c"})"}), 3);
    ASSERT_EQ(Waiting(), 3u);
    Skarrow_NotificationReceiver_ProcessRemoteNotifications(receiver, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "cleared;");
    EXPECT_EQ(Waiting(), 0u);
}

// User data under the payload key that is no dictionary never reaches game code: that notification
// is skipped with one log line, the others go on.
TEST_F(NotificationReceiverTest, APayloadThatIsNoDictionaryIsSkippedWithOneLogLine)
{
    Skarrow_NotificationReceiver_t* receiver = Listening();
    RunScript(ResumeWith({R"({"message": "good", "payload": {"a": 1}})", R"({"message": "bad", "payload": [1, 2]})"}));
    EXPECT_EQ(SkarrowTestRecord::Calls(), R"(openedgood|{"a":1};)");
    EXPECT_EQ(Logged("a notification's payload is no dictionary"), 1u);

    SkarrowTestRecord::Calls().clear();
    Skarrow_NotificationReceiver_ProcessRemoteNotifications(receiver, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), R"(received||{"a":1};)") << "absent text keys read as the empty text";
    EXPECT_EQ(Logged("a notification's payload is no dictionary"), 2u);
    EXPECT_EQ(Waiting(), 0u);
}

// The JSON form: an object raises NotificationReceived with its title, body and data; an array, a
// number, a text that is not JSON and null raise nothing and log one line each; a data entry that
// is no object is left out (null payload) with a log line.
TEST_F(NotificationReceiverTest, JsonTextsThatAreNoObjectRaiseNothing)
{
    Skarrow_NotificationReceiver_t* receiver = Listening();
    Process(receiver, R"({"title": "Hello", "body": "Come back", "data": {"screen": "shop"}})");
    EXPECT_EQ(SkarrowTestRecord::Calls(), R"(receivedHello|Come back|{"screen":"shop"};)");

    SkarrowTestRecord::Calls().clear();
    for (const char* refused : {"[1, 2]", "42", "not json at all", "", "{\"title\": "})
    {
        SCOPED_TRACE(refused);
        const size_t before = Logged("a JSON notification is no object");
        Process(receiver, refused);
        EXPECT_EQ(SkarrowTestRecord::Calls(), "");
        EXPECT_EQ(Logged("a JSON notification is no object"), before + 1);
    }
    Skarrow_NotificationReceiver_OnNotificationJson(receiver, nullptr, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");

    Process(receiver, R"({"title": "T", "data": "not an object"})");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "receivedT|null|null;");
    EXPECT_EQ(Logged("a JSON notification's payload is no object"), 1u);
}

// The first receiver is the instance; a second one logs one error and removes its game object;
// Instance then still answers the first.
TEST_F(NotificationReceiverTest, ASecondReceiverRemovesItself)
{
    Skarrow_NotificationReceiver_t* first = Skarrow_NotificationReceiver_get_Instance(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Skarrow_NotificationReceiver_get_Instance(nullptr), first);
    EXPECT_EQ(CountGameObjectsNamed("NotificationReceiver"), 1);
    QorvObject* second = NewObjectWith("SecondReceiver", GameClass("NotificationReceiver"));
    ASSERT_NE(second, nullptr);
    RunFrames(1);
    EXPECT_EQ(Logged("a second receiver removes itself"), 1u);
    EXPECT_EQ(CountGameObjectsNamed("SecondReceiver"), 0);
    EXPECT_EQ(Skarrow_NotificationReceiver_get_Instance(nullptr), first);
}
} // namespace notificationreceiver_tests
