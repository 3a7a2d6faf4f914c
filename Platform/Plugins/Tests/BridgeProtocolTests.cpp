// The message protocol every bridge shares: payload shapes, owned and borrowed texts, caller
// buffers, log lines and answers posted from worker threads.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeProtocol.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Calls the shared bridge functions directly and compares the texts they give back, with a
// recording sink in place of the real receiver. What goes through bridge::PostMessage ends in
// Record, which appends to s_Messages under s_Lock. The tests read that list without the lock, so
// a test that lets answers run on threads has to call WaitForAnswers before it looks. The sink,
// the thread switch and the borrowed texts belong to the whole process, so the fixture sets them
// up and puts them back around each test.
size_t CountOf(const std::string& text, char c)
{
    return size_t(std::count(text.begin(), text.end(), c));
}

// Holds copies of the three texts, so a test can compare them after the sink call has returned,
// whatever becomes of the pointers.
struct Message
{
    std::string receiver;
    std::string method;
    std::string text;
};

std::mutex s_Lock;
std::vector<Message> s_Messages;

void Record(const char* receiver, const char* method, const char* text)
{
    // The eight-thread test enters here from several threads at once, and unguarded push_backs
    // would race.
    std::lock_guard<std::mutex> hold(s_Lock);
    // Building a std::string from a null pointer is undefined, so this relies on the bridge
    // handing over "" for a missing text.
    s_Messages.push_back({receiver, method, text});
}

class BridgeProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Messages.clear();
        bridge::SetMessageSink(&Record);
        bridge::ClearBridgeLogLines();
    }
    void TearDown() override
    {
        // The wait comes first so that no answer thread is still using the sink when it is taken
        // away.
        bridge::WaitForAnswers();
        bridge::SetAnswersOnThreads(false);
        bridge::SetMessageSink(nullptr);
        // Drops the borrowed texts, so none of them counts in the next test.
        bridge::EndRunLoopTurn();
    }
};
} // namespace

TEST_F(BridgeProtocolTest, PayloadShapes)
{
    struct Case
    {
        const char* what;
        std::string payload;
        const char* expected;
    };
    // A record is the cookie, a bar and the error, then one bar before each field: 3 without an
    // error, then "G:1", gives "3|" and "|G:1", hence the double bar. A null text still takes its
    // place, so 1, no error, null and -5 give "1|||-5". In the ad errors, kind 1 is FETCH and 0 is
    // RENDER, while 9, which is neither, comes out as CLICK.
    const Case cases[] = {
        {"alias with a bar",
         bridge::BridgeRecord(3, nullptr).Raw("G:1").Text("a|b").Text("Ann").Raw("true").Payload(),
         "3||G:1|a&#124;b|Ann|true"},
        {"clean completion", bridge::BridgeRecord(7, nullptr).Payload(), "7|"},
        {"empty error", bridge::BridgeRecord(7, "").Payload(), "7|"},
        {"error with bars", bridge::BridgeRecord(2, "net|down|").Payload(), "2|net&#124;down&#124;"},
        {"missing free text", bridge::BridgeRecord(1, nullptr).Text(nullptr).Number(-5).Payload(), "1|||-5"},
        {"fetch failure", bridge::AdErrorPayload(1, 104), "FETCH104"},
        {"render failure", bridge::AdErrorPayload(0, 7), "RENDER7"},
        {"other failure", bridge::AdErrorPayload(9, 3), "CLICK3"},
        {"alert answer", bridge::AlertAnswerPayload(7, 1), "7;1"},
        {"escaped text", bridge::EscapeRecordField("||"), "&#124;&#124;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.payload, c.expected) << c.what;
}

// The escape keeps the record's field count: the alias's bar never becomes a separator.
TEST_F(BridgeProtocolTest, EscapingKeepsTheFieldCountOfARecord)
{
    const std::string plain =
        bridge::BridgeRecord(3, nullptr).Raw("G:1").Text("ab").Text("Ann").Raw("true").Payload();
    const std::string barred =
        bridge::BridgeRecord(3, "x|y").Raw("G:1").Text("a|b").Text("A|n|n").Raw("true").Payload();
    // Both records have five separators for six fields. The four bars inside the error, alias and
    // name of the second one have become "&#124;", which contains no bar.
    EXPECT_EQ(CountOf(barred, '|'), CountOf(plain, '|'));
}

// Owned texts are fresh malloc copies the caller frees (an unfreed or doubly freed one shows under
// the address sanitizer); borrowed ones live until the turn ends and are never freed.
TEST_F(BridgeProtocolTest, OwnedTextsAreCopiesAndBorrowedOnesLastTheTurn)
{
    const char source[] = "token";
    char* owned = bridge::OwnedText(source);
    ASSERT_NE(owned, nullptr);
    EXPECT_NE(owned, source);
    EXPECT_STREQ(owned, "token");
    std::free(owned);
    // Null in gives null out, not an empty copy, so the caller can tell a missing text from an
    // empty one.
    EXPECT_EQ(bridge::OwnedText(nullptr), nullptr);

    // Starts from an empty store, so that the count below is exact.
    bridge::EndRunLoopTurn();
    const char* first = bridge::BorrowedText("en-GB");
    const char* second = bridge::BorrowedText("1.2");
    // A store that moved its earlier texts while growing would leave first and second dangling; a
    // hundred more texts would bring that out.
    for (int i = 0; i < 100; ++i)
        bridge::BorrowedText(std::string(64, 'x'));
    EXPECT_STREQ(first, "en-GB");
    EXPECT_STREQ(second, "1.2");
    // The two named texts and the hundred from the loop.
    EXPECT_EQ(bridge::BorrowedTextCount(), 102u);
    bridge::EndRunLoopTurn();
    EXPECT_EQ(bridge::BorrowedTextCount(), 0u);
}

TEST_F(BridgeProtocolTest, AResultForACallersBufferRefusesAShortOne)
{
    const char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    char buffer[8] = {};
    {
        LogCapture log;
        // The array really holds 8 bytes and only the stated size is 4, so the refusal rests on
        // the number the caller gives.
        EXPECT_FALSE(bridge::CopyToCallerBuffer("_gamecenter_copyPhoto", buffer, 4, bytes, sizeof(bytes)));
        EXPECT_TRUE(log.Contains("_gamecenter_copyPhoto: the buffer holds 4 bytes but the result needs 8"));
        // The stated size is enough here, which leaves the null pointer as the only ground for
        // refusing.
        EXPECT_FALSE(bridge::CopyToCallerBuffer("_gamecenter_copyPhoto", nullptr, 8, bytes, sizeof(bytes)));
        EXPECT_TRUE(log.Contains("no buffer"));
    }
    // The first source byte is 1, so a zero shows that the refused call did not begin to copy.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(
        bridge::CopyToCallerBuffer("_gamecenter_copyPhoto", buffer, sizeof(buffer), bytes, sizeof(bytes)));
    EXPECT_EQ(std::memcmp(buffer, bytes, sizeof(bytes)), 0);
}

TEST_F(BridgeProtocolTest, LogLinesOfEachBridge)
{
    struct Case
    {
        bridge::BridgeLog bridge;
        const char* expected;
    };
    // Most bridges put their name and a colon before the text. The device utility's lines go out
    // bare, and the Flurry line has no colon but gains a newline at its end.
    const Case cases[] = {
        {bridge::BridgeLog::kSupersonic, "SupersonicBridgeIOS: init"},
        {bridge::BridgeLog::kTapJoy, "TapJoyBridgeIOS: init"},
        {bridge::BridgeLog::kChartboost, "ChartboostBridgeIOS: init"},
        {bridge::BridgeLog::kInmobi, "InmobiBridgeIOS: init"},
        {bridge::BridgeLog::kVungle, "VungleBridgeIOS: init"},
        {bridge::BridgeLog::kAdColony, "AdColonyBridgeIOS: init"},
        {bridge::BridgeLog::kDeviceUtility, "init"},
        {bridge::BridgeLog::kFlurryAds, "FlurryIOSAdsBridge init\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bridge::FormatBridgeLogLine(c.bridge, "init"), c.expected);
}

TEST_F(BridgeProtocolTest, AnswersGoToTheSinkWithANullTextAsEmpty)
{
    bridge::PostMessage(bridge::kDeviceUtilityReceiver, "_callback_alertViewDidDismissWithButtonIndex",
                        "7;1");
    bridge::PostMessage(bridge::kSupersonicReceiver, "callback_onInterstitialReady", nullptr);
    // Answers are not on threads here, so both messages are in the list as soon as the posts
    // return. The assert stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(s_Messages.size(), 2u);
    EXPECT_EQ(s_Messages[0].receiver, "DeviceUtility Receiver");
    EXPECT_EQ(s_Messages[0].text, "7;1");
    EXPECT_EQ(s_Messages[1].text, "");
}

// Eight completions post at once: every one is inside the sink at the same time (posting holds no
// lock of the bridge while a message goes out), and each arrives exactly once.
TEST_F(BridgeProtocolTest, AnswersFromEightThreadsArriveOnceEachWithoutWaitingForEachOther)
{
    // These are static because the sink is a plain function pointer: only a lambda without
    // captures converts to one, and it can still reach statics.
    static std::mutex gateLock;
    static std::condition_variable gate;
    static int inside;
    static bool allInside;
    // Statics keep their values when the test is repeated in one process, so both are set again at
    // each run.
    inside = 0;
    allInside = false;
    bridge::SetMessageSink(
        [](const char* receiver, const char* method, const char* text)
        {
            {
                std::unique_lock<std::mutex> hold(gateLock);
                if (++inside == 8)
                {
                    allInside = true;
                    gate.notify_all();
                }
                // Waiting gives up gateLock, which lets the next thread in to count itself. The
                // eighth finds allInside already true and passes straight through; the others wait
                // ten seconds at most.
                gate.wait_for(hold, std::chrono::seconds(10), [] { return allInside; });
            }
            // Called after gateLock has been released, so the two locks are never held together.
            Record(receiver, method, text);
        });
    bridge::SetAnswersOnThreads(true);
    // The temporary string is gone when the statement ends, so an answer on a thread depends on
    // PostMessage having its own copy of the text.
    for (int i = 0; i < 8; ++i)
        bridge::PostMessage("Receiver", "Done", std::to_string(i).c_str());
    bridge::WaitForAnswers();
    EXPECT_TRUE(allInside);
    std::vector<std::string> texts;
    for (const Message& message : s_Messages)
        texts.push_back(message.text);
    // The threads finish in no fixed order. Sorting makes the comparison independent of it, while
    // a lost or doubled answer still shows.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
}
