// The small platform and text helpers (PlatformHelpers.decl): the one-byte text encoding, the name
// collector, the Android push registration holder, the audio-focus listener with the focus
// handler's set-up on Android, and the local-notification providers over the platform's scripted
// notification centre.
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AndroidLocalNotificationProvider.h"
#include "Skarrow/AndroidPushRegistration.h"
#include "Skarrow/AudioBackup.h"
#include "Skarrow/AudioFocusHandler.h"
#include "Skarrow/AudioFocusListener.h"
#include "Skarrow/ByteTextEncoding.h"
#include "Skarrow/IOSLocalNotificationProvider.h"
#include "Skarrow/ReferencedNames.h"
#include "Skarrow/RegistrationHandler.h"
#include "Skarrow/UserSettings.h"
#include "SkarrowTests/Handlers.h"
#include "mscorlib/DateTime.h"

namespace platformhelpers_tests
{
// Tests the small helpers against a started engine: text encoding, name collection, push
// registration, audio focus and local notifications. Callbacks are observed through a shared call
// record, to which the Title handler appends its text, and notifications through the platform's
// notification centre. Much of the state is static or global, so the fixture clears the record,
// the centre, the registration fields and the platform setting around each test. Messages sent to
// an object by name need a frame to run before their effect can be checked.
std::string Utf8(QorvString* text)
{
    // Null becomes the word "null", so a check for an empty text fails when the string is missing.
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Text(const char* text)
{
    return text == nullptr ? nullptr : qorv::codegen::NewString(text);
}

// The fixture cleans at both ends, so a test neither meets what an earlier one left in the static
// fields and the notification centre nor leaves its own there.
class PlatformHelpers : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        GetNotificationCenter().Reset();
        SkarrowEngineTest::SetUp();
        // Tests compare the whole record, so it has to start empty.
        SkarrowTestRecord::Calls().clear();
        Skarrow_AndroidPushRegistration_Statics(GameClass("AndroidPushRegistration"))->registrationId = nullptr;
        Skarrow_AndroidPushRegistration_Statics(GameClass("AndroidPushRegistration"))->registered = nullptr;
    }
    void TearDown() override
    {
        Skarrow_AndroidPushRegistration_Statics(GameClass("AndroidPushRegistration"))->registrationId = nullptr;
        Skarrow_AndroidPushRegistration_Statics(GameClass("AndroidPushRegistration"))->registered = nullptr;
        // Takes back the platform that TheFocusHandlerListensOnAndroid sets, so later tests do not
        // run as Android.
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
        GetNotificationCenter().Reset();
    }
    Skarrow_ByteTextEncoding_t* Encoding()
    {
        // The encoding is a shared instance kept in a static field, so the tests use it without
        // constructing one.
        return Skarrow_ByteTextEncoding_Statics(GameClass("ByteTextEncoding"))->Instance;
    }
    // The length counts UTF-16 units, and each is copied unchanged into a managed char array.
    static QorvArray* Chars(const std::u16string& text)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.charClass, int32_t(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            qorv::codegen::ArrayElement<char16_t>(array, int32_t(i)) = text[i];
        return array;
    }
    static QorvArray* Bytes(const std::vector<uint8_t>& bytes)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            qorv::codegen::ArrayElement<uint8_t>(array, int32_t(i)) = bytes[i];
        return array;
    }
    // A registration handler over SkarrowTests.Handlers.Title, which records "title<text>;".
    Skarrow_RegistrationHandler_t* TitleRegistration()
    {
        auto* handler = qorv::codegen::New<Skarrow_RegistrationHandler_t>(GameClass("RegistrationHandler"));
        // The delegate has no target object. The 1 selects the Title overload with one parameter,
        // the text that it records.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr,
                                         qorv::vm::Class::GetMethodFromName(TestClass("Handlers"), "Title", 1));
        return handler;
    }
    static System_DateTime_t Utc(int64_t secondsAfter2001)
    {
        System_DateTime_t date{};
        // A tick is 100 nanoseconds, so a second has 10,000,000 of them: Utc(60) adds 600,000,000
        // ticks to the start of 2001.
        date.ticks = 631139040000000000LL + secondsAfter2001 * 10000000LL;
        // Kind 1 marks the time as UTC, so no local time offset is involved.
        date.kind = 1;
        return date;
    }
};

// Characters keep their low byte and bytes become the characters of their codes; counts are the
// lengths; ranges outside the arrays raise the base library's exceptions.
TEST_F(PlatformHelpers, ByteTextEncodingKeepsOneBytePerCharacter)
{
    Skarrow_ByteTextEncoding_t* encoding = Encoding();
    ASSERT_NE(encoding, nullptr);
    // Reading starts at character 1 and writing at byte 1, so 'x' is skipped and byte 0 keeps its
    // zero. U+263A loses its high byte and becomes 0x3A, U+00E9 becomes 0xE9 and 'A' becomes 0x41.
    QorvArray* bytes = Bytes({0, 0, 0, 0});
    EXPECT_EQ(Skarrow_ByteTextEncoding_GetBytes_CharArray_Int32_Int32_ByteArray_Int32(
                  encoding, Chars(u"x\u263A\u00E9A"), 1, 3, bytes, 1, nullptr),
              3);
    const std::vector<uint8_t> expected = {0, 0x3A, 0xE9, 0x41};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(qorv::codegen::ArrayElement<uint8_t>(bytes, i), expected[size_t(i)]) << i;

    QorvArray* chars = Chars(u"--");
    EXPECT_EQ(Skarrow_ByteTextEncoding_GetChars(encoding, Bytes({0xE9, 0x7F}), 0, 2, chars, 0, nullptr), 2);
    EXPECT_EQ(qorv::codegen::ArrayElement<char16_t>(chars, 0), u'\u00E9');
    EXPECT_EQ(qorv::codegen::ArrayElement<char16_t>(chars, 1), u'\u007F');
    // Byte 0xE9 becomes U+00E9, which Utf8 shows as the two bytes C3 A9.
    EXPECT_EQ(Utf8(Skarrow_ByteTextEncoding_GetString_ByteArray(encoding, Bytes({0x41, 0xE9}), nullptr)), "A\xC3\xA9");
    // The literal is split because 'a' is a hexadecimal digit and would otherwise be read as part
    // of the escape before it. The three UTF-8 bytes are one character, U+263A, so the result has
    // two bytes.
    QorvArray* fromText = Skarrow_ByteTextEncoding_GetBytes_String(encoding, Text("\xE2\x98\xBA" "a"), nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(fromText), 2);
    EXPECT_EQ(qorv::codegen::ArrayElement<uint8_t>(fromText, 0), 0x3A);

    EXPECT_EQ(Skarrow_ByteTextEncoding_GetMaxByteCount(encoding, 7, nullptr), 7);
    EXPECT_EQ(Skarrow_ByteTextEncoding_GetMaxCharCount(encoding, 9, nullptr), 9);
    EXPECT_EQ(Skarrow_ByteTextEncoding_GetByteCount_CharArray(encoding, Chars(u"abc"), nullptr), 3);
    // Index 1 with count 2 ends exactly at the array's length and is accepted; index 2 with count
    // 2, in the table below, would end at 4 and is refused.
    EXPECT_EQ(Skarrow_ByteTextEncoding_GetByteCount_CharArray_Int32_Int32(encoding, Chars(u"abc"), 1, 2, nullptr), 2);
    EXPECT_EQ(Skarrow_ByteTextEncoding_GetCharCount(encoding, Bytes({1, 2, 3}), 0, 3, nullptr), 3);

    // Each row holds a call and the exception class it must raise. The null row asks for zero
    // bytes, so the null check applies even when there is nothing to convert.
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* exception;
    } refused[] = {
        {"count past the end",
         [&] { Skarrow_ByteTextEncoding_GetByteCount_CharArray_Int32_Int32(encoding, Chars(u"abc"), 2, 2, nullptr); },
         "System.ArgumentOutOfRangeException"},
        {"negative index",
         [&] { Skarrow_ByteTextEncoding_GetCharCount(encoding, Bytes({1}), -1, 1, nullptr); },
         "System.ArgumentOutOfRangeException"},
        {"target too short",
         [&] {
             // Three characters need three bytes and the target has two, so the call raises
             // instead of writing a shortened result.
             Skarrow_ByteTextEncoding_GetBytes_CharArray_Int32_Int32_ByteArray_Int32(encoding, Chars(u"abc"), 0, 3,
                                                                                     Bytes({0, 0}), 0, nullptr);
         },
         "System.ArgumentOutOfRangeException"},
        {"null bytes",
         [&] { Skarrow_ByteTextEncoding_GetChars(encoding, nullptr, 0, 0, Chars(u""), 0, nullptr); },
         "System.ArgumentNullException"},
    };
    // The exception's text begins with its class name, so a prefix test identifies it. When the
    // check fails, the call runs again for the message, which works because every row builds its
    // own arrays.
    for (const auto& r : refused)
        EXPECT_EQ(RaisedBy(r.call).rfind(r.exception, 0), 0u) << r.what << ": " << RaisedBy(r.call);
}

// Distinct names, lower case, in reference order; letter case does not make a second name.
TEST_F(PlatformHelpers, ReferencedNamesCollectsDistinctLowerCaseNames)
{
    auto* names = reinterpret_cast<Skarrow_ReferencedNames_t*>(NewObjectWith("Names", GameClass("ReferencedNames")));
    ASSERT_NE(names, nullptr);
    // With no references set, the result is an empty array rather than null.
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_ReferencedNames_CollectNames(names, nullptr)), 0);
    // Each object gets a simple component, and the collector reads the name of the object through
    // it.
    auto object = [&](const char* name) {
        return reinterpret_cast<VexelEngine_Object_t*>(NewObjectWith(name, GameClass("EmptyBehaviour")));
    };
    names->first = object("Tree");
    names->second = object("TREE");
    names->firstList = qorv::codegen::NewArray(GameClass("EmptyBehaviour"), 3);
    qorv::codegen::ArrayElement<VexelEngine_Object_t*>(names->firstList, 0) = object("Rock");
    // An empty slot in a list is passed over and adds no name.
    qorv::codegen::ArrayElement<VexelEngine_Object_t*>(names->firstList, 1) = nullptr;
    qorv::codegen::ArrayElement<VexelEngine_Object_t*>(names->firstList, 2) = object("tree");
    names->secondList = qorv::codegen::NewArray(GameClass("EmptyBehaviour"), 1);
    qorv::codegen::ArrayElement<VexelEngine_Object_t*>(names->secondList, 0) = object("Bush");
    // The order is first, second, firstList, secondList. "TREE" and the later "tree" repeat the
    // first name and the null is skipped, which leaves tree, rock and bush.
    QorvArray* collected = Skarrow_ReferencedNames_CollectNames(names, nullptr);
    std::string joined;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(collected); ++i)
        joined += Utf8(qorv::codegen::ArrayElement<QorvString*>(collected, i)) + ",";
    EXPECT_EQ(joined, "tree,rock,bush,");
}

// The registration id starts empty; Reset clears it and reports it to the callback, if any.
TEST_F(PlatformHelpers, PushRegistrationReportsAndResetsItsId)
{
    // The field is null after SetUp, and Utf8 would show that as "null", so the getter itself
    // turns a missing id into an empty text.
    EXPECT_EQ(Utf8(Skarrow_AndroidPushRegistration_get_RegistrationId(nullptr)), "");
    auto* statics = Skarrow_AndroidPushRegistration_Statics(GameClass("AndroidPushRegistration"));
    statics->registrationId = Text("APA91b");
    Skarrow_AndroidPushRegistration_Report(TitleRegistration(), nullptr);
    // Without a callback the report does nothing, so the record below holds one call only.
    Skarrow_AndroidPushRegistration_Report(nullptr, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titleAPA91b;");
    Skarrow_AndroidPushRegistration_Reset(nullptr, nullptr);
    EXPECT_EQ(Utf8(Skarrow_AndroidPushRegistration_get_RegistrationId(nullptr)), "");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titleAPA91b;");
    // The callback receives the id after it was cleared, so the handler adds "title;" with no id
    // in it.
    Skarrow_AndroidPushRegistration_Reset(TitleRegistration(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titleAPA91b;title;");

    Skarrow_RegistrationHandler_t* handler = TitleRegistration();
    Skarrow_AndroidPushRegistration_add_Registered(handler, nullptr);
    EXPECT_NE(statics->registered, nullptr);
    // Removing the only handler leaves the field null again, not an empty delegate.
    Skarrow_AndroidPushRegistration_remove_Registered(handler, nullptr);
    EXPECT_EQ(statics->registered, nullptr);
}

// On Android the focus handler's set-up makes one listener object, whose messages reach the
// handler: a loss silences the game, the gain gives the settings back.
TEST_F(PlatformHelpers, TheFocusHandlerListensOnAndroid)
{
    auto* focus = Skarrow_AudioFocusHandler_Statics(GameClass("AudioFocusHandler"));
    // The handler's static fields are not covered by the fixture's SetUp. A listener left in them
    // could keep Setup from making a new one, so they are cleared by hand.
    focus->listener = nullptr;
    focus->handler = nullptr;
    focus->muted = false;
    focus->interrupted = false;
    // Has to come before Setup, which makes its listener for Android.
    SetRuntimePlatformForTests(11);
    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    Skarrow_UserSettings_set_MusicEnabled(true, nullptr);
    Skarrow_AudioFocusHandler_Setup(nullptr);
    // The second call finds the listener in place, so the count of objects stays at one.
    Skarrow_AudioFocusHandler_Setup(nullptr);
    EXPECT_EQ(CountGameObjectsNamed("AudioFocusListener"), 1);
    // The message is addressed by object name and takes effect when the next frame runs, so the
    // checks come after RunFrames.
    VexelSendMessage("AudioFocusListener", "OnFocusChanged", "False");
    RunFrames(1);
    EXPECT_TRUE(Skarrow_AudioFocusHandler_get_WasInterrupted(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    // The gain restores sound and music to what they were before the loss, here both on.
    VexelSendMessage("AudioFocusListener", "OnFocusChanged", "true");
    RunFrames(1);
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_TRUE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    // Drops the saved sound settings, and the lines after it the static references, so none of
    // this carries over into a later test.
    Skarrow_AudioBackup_Clear(nullptr);
    focus->listener = nullptr;
    focus->handler = nullptr;
    focus->interrupted = false;
}

// The listener raises its event with the message's text while it has handlers.
TEST_F(PlatformHelpers, TheFocusListenerRaisesItsEvent)
{
    Skarrow_AudioFocusListener_t* listener = Skarrow_AudioFocusListener_Create(nullptr);
    ASSERT_NE(listener, nullptr);
    // Raising the event without a handler is allowed and has no effect.
    Skarrow_AudioFocusListener_OnFocusChanged(listener, Text("true"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    // The delegate is kept in a variable so that the one that was added can also be removed.
    System_Action_1_String_t* title = SkarrowTests_Handlers_TitleHandler(nullptr);
    Skarrow_AudioFocusListener_add_FocusChanged(listener, title, nullptr);
    // Reaches the listener by its object's name, which also shows that Create gave the object that
    // name.
    VexelSendMessage("AudioFocusListener", "OnFocusChanged", "false");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titlefalse;");
    Skarrow_AudioFocusListener_remove_FocusChanged(listener, title, nullptr);
    Skarrow_AudioFocusListener_OnFocusChanged(listener, Text("true"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titlefalse;");
    LogCapture capture;
    // The listener puts its own name in front of the text it logs.
    Skarrow_AudioFocusListener_Log(reinterpret_cast<QorvObject*>(Text("lost")), nullptr, nullptr);
    EXPECT_TRUE(capture.Contains("AudioFocusListener: lost"));
}

// Adds racing on the listener's event and on the registration event: the compare-and-swap loses
// none of them. The threads start their adds together.
TEST_F(PlatformHelpers, ConcurrentSubscriptionsAreAllKept)
{
    Skarrow_AudioFocusListener_t* listener = Skarrow_AudioFocusListener_Create(nullptr);
    ASSERT_NE(listener, nullptr);
    constexpr int kThreads = 4;
    constexpr int kAdds = 50;
    // Serves as a starting gate: every thread reports itself and waits until all four have done
    // so, which makes the adds overlap as much as possible.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                // A thread has to be attached to the runtime before it creates managed objects or
                // calls managed code, and is detached again before it ends.
                QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                {
                }
                for (int i = 0; i < kAdds; ++i)
                {
                    Skarrow_AudioFocusListener_add_FocusChanged(listener, SkarrowTests_Handlers_TitleHandler(nullptr),
                                                                nullptr);
                    Skarrow_AndroidPushRegistration_add_Registered(TitleRegistration(), nullptr);
                }
                qorv::vm::Thread::Detach(attached);
            });
    // The threads use local variables by reference, so they must finish before the test goes on.
    // Joining first also means the handlers below run on one thread, and the record needs no lock.
    for (std::thread& thread : threads)
        thread.join();
    // One raise calls every handler that was kept. With 4 threads of 50 adds that is 200 calls of
    // "titlex;", 7 characters each, so 1,400 in all; a lost add would leave the record 7 short.
    Skarrow_AudioFocusListener_OnFocusChanged(listener, Text("x"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls().size(), std::string("titlex;").size() * kThreads * kAdds);
    // Empties the record so that the registration event's calls are counted from zero.
    SkarrowTestRecord::Calls().clear();
    auto* registered = Skarrow_AndroidPushRegistration_Statics(GameClass("AndroidPushRegistration"))->registered;
    ASSERT_NE(registered, nullptr);
    // Invokes the combined delegate directly, because the event's handlers are all chained in this
    // one field.
    Skarrow_RegistrationHandler_Invoke(registered, Text("y"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls().size(), std::string("titley;").size() * kThreads * kAdds);
}

// The iPhone provider in the notification centre's record: no body or action schedules nothing,
// an empty body schedules, a null sound leaves the default; cancelling with nothing scheduled is
// harmless. Android's provider does nothing.
TEST_F(PlatformHelpers, TheIPhoneProviderSchedulesThroughTheNotificationCentre)
{
    auto* provider =
        qorv::codegen::New<Skarrow_IOSLocalNotificationProvider_t>(GameClass("IOSLocalNotificationProvider"));
    Skarrow_IOSLocalNotificationProvider_ctor(provider, nullptr);
    // Opened before the first provider call, so the checks at the end cover errors from both
    // providers.
    LogCapture capture;
    Skarrow_IOSLocalNotificationProvider_CancelAll(provider, nullptr);
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty());

    // The text arguments are action, body and sound. This call lacks the body and the next one the
    // action, and either gap keeps the notification from being scheduled.
    Skarrow_IOSLocalNotificationProvider_Schedule(provider, Utc(60), Text("Open"), nullptr, Text("a.caf"), nullptr);
    Skarrow_IOSLocalNotificationProvider_Schedule(provider, Utc(60), nullptr, Text("Body"), Text("a.caf"), nullptr);
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty());

    // An empty body counts as given, unlike a null one, so this call does schedule.
    Skarrow_IOSLocalNotificationProvider_Schedule(provider, Utc(60), Text("Open"), Text(""), nullptr, nullptr);
    Skarrow_IOSLocalNotificationProvider_Schedule(provider, Utc(120), Text("Play"), Text("Come back"), Text("a.caf"),
                                                  nullptr);
    const std::vector<PlatformLocalNotification>& scheduled = GetNotificationCenter().GetScheduledNotifications();
    ASSERT_EQ(scheduled.size(), 2u);
    // The fallback "absent" keeps a missing value apart from an empty text, which is what this
    // body must be.
    EXPECT_EQ(scheduled[0].alertBody.value_or("absent"), "");
    EXPECT_EQ(scheduled[0].alertAction.value_or("absent"), "Open");
    // The null sound reaches the centre as no value, which leaves the default sound in place.
    EXPECT_FALSE(scheduled[0].soundName.has_value());
    ASSERT_TRUE(scheduled[0].fireDate.has_value());
    // The centre holds the date as seconds from the start of 2001, so Utc(60) comes out as 60.
    EXPECT_DOUBLE_EQ(*scheduled[0].fireDate, 60.0);
    EXPECT_EQ(scheduled[1].alertBody.value_or("absent"), "Come back");
    EXPECT_EQ(scheduled[1].soundName.value_or("absent"), "a.caf");

    Skarrow_IOSLocalNotificationProvider_SetFlag(provider, true, nullptr);
    EXPECT_TRUE(Skarrow_IOSLocalNotificationProvider_get_Flag(provider, nullptr));
    // Both notifications are still scheduled here, so this checks real removal, unlike the first
    // CancelAll, which had nothing to remove.
    Skarrow_IOSLocalNotificationProvider_CancelAll(provider, nullptr);
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty());

    auto* android =
        qorv::codegen::New<Skarrow_AndroidLocalNotificationProvider_t>(GameClass("AndroidLocalNotificationProvider"));
    Skarrow_AndroidLocalNotificationProvider_ctor(android, nullptr);
    // The same kind of request that the iPhone provider would schedule, with both action and body,
    // leaves the centre empty here.
    Skarrow_AndroidLocalNotificationProvider_Schedule(android, Utc(60), Text("Open"), Text("Body"), nullptr, nullptr);
    Skarrow_AndroidLocalNotificationProvider_CancelAll(android, nullptr);
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty());
    EXPECT_EQ(capture.Count(kLogTypeError), 0u);
    EXPECT_EQ(capture.Count(kLogTypeException), 0u);
}
} // namespace platformhelpers_tests
