// The mediation bridge over the scripted ad network: one delegate for two inits, the SDK calls in
// order, the answers of scripted loads and shows one frame apart, availability words, the log
// switch and an app key kept out of every record.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/SupersonicBridge.h"

namespace SupersonicBridgeTesting
{
std::vector<std::string> s_Messages;

// Stores a message as method(text), the form the expected frames are written in: an empty text
// leaves bare parentheses. The text is appended to a std::string, so it must not be null.
void RecordMessage(const char* receiver, const char* method, const char* text)
{
    EXPECT_STREQ(receiver, "SupersonicBridgeReceiver");
    s_Messages.push_back(std::string(method) + "(" + text + ")");
}

class SupersonicBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SupersonicStandIn::Reset();
        bridge::ClearBridgeLogLines();
        bridge::SetMessageSink(&RecordMessage);
        s_Messages.clear();
    }
    void TearDown() override
    {
        // Takes the recorder out again, so that messages posted after this test do not land in its
        // buffer.
        bridge::SetMessageSink(nullptr);
        SupersonicStandIn::Reset();
    }
    // The messages of each of the next frames: one entry per frame, "" for a frame without any.
    static std::vector<std::string> Frames(int32_t count)
    {
        std::vector<std::string> frames;
        for (int32_t i = 0; i < count; ++i)
        {
            // Emptied before the turn, so an entry holds only what that turn delivered; messages
            // left over from a setup step are dropped here.
            s_Messages.clear();
            bridge::EndRunLoopTurn();
            std::string joined;
            // Joined without a separator: two messages in one frame would give a single entry such
            // as "a()b()" and fail the comparison, which is how the tests hold the bridge to one
            // message per frame.
            for (const std::string& message : s_Messages)
                joined += message;
            frames.push_back(joined);
        }
        return frames;
    }
};

// The second init repeats all three SDK calls but reuses the delegate, so the delegate count stays
// at 1 while the call list doubles to six entries.
TEST_F(SupersonicBridgeTest, TwoInitsMakeOneDelegateAndInitialiseTheSdkTwice)
{
    _supersonicbridge_init("secret-app-key", "user-1");
    _supersonicbridge_init("secret-app-key", "user-1");
    EXPECT_EQ(SupersonicStandIn::DelegatesMade(), 1);
    const std::vector<std::string> once = {"setUserId user-1", "setDelegates",
                                           "initWithAppKey <key> interstitial rewardedvideo"};
    std::vector<std::string> twice = once;
    // The copied range lies in a separate vector because insert must not be given iterators into
    // the vector it is growing.
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(SupersonicStandIn::SdkCalls(), twice);
}

TEST_F(SupersonicBridgeTest, TheAppKeyReachesNoRecordAndNeitherItNorTheUserIdALogLine)
{
    // Switched on before init; with the switch off no diagnostics would be written and the loop
    // below would have nothing to check.
    _supersonicbridge_setDebugLogEnabled(1);
    _supersonicbridge_init("secret-app-key", "device-identifier-1");
    for (const std::string& line : bridge::BridgeLogLines())
    {
        EXPECT_EQ(line.find("secret-app-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("device-identifier-1"), std::string::npos) << line;
    }
    EXPECT_EQ(bridge::BridgeLogLines()[1], "SupersonicBridgeIOS: init userId: <given>");
    // Only the key is looked for here: the user id does appear among the SDK calls, as "setUserId"
    // followed by the id.
    for (const std::string& call : SupersonicStandIn::SdkCalls())
        EXPECT_EQ(call.find("secret-app-key"), std::string::npos) << call;
    EXPECT_EQ(bridge::BridgeLogLines().front(), "SupersonicBridgeIOS: setDebugLogEnabled: YES");
}

TEST_F(SupersonicBridgeTest, TheLogSwitchGatesEveryDiagnostic)
{
    _supersonicbridge_setDebugLogEnabled(0);
    _supersonicbridge_loadInterstitial();
    EXPECT_TRUE(bridge::BridgeLogLines().empty());
    _supersonicbridge_setDebugLogEnabled(1);
    _supersonicbridge_isInterstitialPlacementCapped("Menu");
    // Switching off leaves no line of its own, so the expected list holds just the switch-on line
    // and the one query made in between.
    _supersonicbridge_setDebugLogEnabled(0);
    _supersonicbridge_showInterstitial();
    EXPECT_EQ(
        bridge::BridgeLogLines(),
        (std::vector<std::string>{"SupersonicBridgeIOS: setDebugLogEnabled: YES",
                                  "SupersonicBridgeIOS: isInterstitialPlacementCapped placementName: Menu"}));
}

TEST_F(SupersonicBridgeTest, ScriptedSessionsAnswerOneFramePerMessage)
{
    struct Case
    {
        const char* name;
        // Plain function pointers, so the lambdas below cannot capture anything. They can still
        // step frames because Frames is a static member and needs no fixture object.
        void (*script)();
        void (*act)();
        std::vector<std::string> frames;
    };
    // Each frame list ends in an empty entry, which proves that nothing follows the last expected
    // message.
    const Case cases[] = {
        {"filled load",
         [] {},
         [] { _supersonicbridge_loadInterstitial(); },
         {"callback_onInterstitialReady()", ""}},
        {"no fill with its error",
         [] {
             // The 2 is the frame in which the answer arrives: the first frame stays empty and the
             // failure comes in the second. The next case uses 1 and is answered in the first.
             fakeads::ScriptLoad(SupersonicStandIn::kNetwork, {false, "No Fill", 2});
         },
         [] { _supersonicbridge_loadInterstitial(); },
         {"", "callback_onInterstitialLoadFailed(No Fill)", ""}},
        {"no fill without an error",
         [] {
             fakeads::ScriptLoad(SupersonicStandIn::kNetwork, {false, "", 1});
         },
         [] { _supersonicbridge_loadInterstitial(); },
         {"callback_onInterstitialLoadFailed()", ""}},
        {"interstitial shown and clicked",
         []
         {
             // The fourth value asks for the click; scripts with false there give no click
             // message.
             fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", true, true, true, "", 1});
             // The load and one frame make the interstitial ready before the show. The ready
             // message falls into that frame and is cleared by the next call of Frames, so it is
             // missing from the expected list.
             _supersonicbridge_loadInterstitial();
             Frames(1);
         },
         [] { _supersonicbridge_showInterstitialWithPlacement("Menu"); },
         {"callback_onInterstitialOpen()", "callback_onInterstitialShowSuccess()",
          "callback_onInterstitialClick()", "callback_onInterstitialClose()", ""}},
        {"interstitial shown before any load",
         [] {},
         [] { _supersonicbridge_showInterstitial(); },
         {"callback_onInterstitialShowFailed(no interstitial is ready)", ""}},
        {"rewarded video",
         []
         {
             fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, true);
             // Delivers the availability before the show; without this frame the show would find
             // no video and fail as in the "video without availability" case.
             Frames(1);
             fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", true, true, false, "coins", 1});
         },
         [] { _supersonicbridge_showRewardedVideoWithPlacement("Revive"); },
         {"callback_onRewardedVideoAdOpened()", "callback_onVideoStart()", "callback_onVideoEnd()",
          "callback_onRewardedVideoAdRewarded(coins)", "callback_onRewardedVideoAdClosed()", ""}},
        {"video failing to show",
         []
         {
             fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, true);
             Frames(1);
             // A non-empty first value makes the show fail with that text, and the flags after it
             // then produce no opened, start or closed message.
             fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"Video expired", true, true, false, "", 1});
         },
         [] { _supersonicbridge_showRewardedVideo(); },
         {"callback_onRewardedVideoShowFail(Video expired)", ""}},
        {"video without availability",
         [] {},
         [] { _supersonicbridge_showRewardedVideo(); },
         {"callback_onRewardedVideoShowFail(no video is available)", ""}},
        {"availability on then off",
         [] {},
         []
         {
             // Both changes are scheduled before any frame runs, yet each gets its own message in
             // order; they are not merged into the final state.
             fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, true);
             fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, false);
         },
         {"callback_onVideoAvailabilityChanged(YES)", "callback_onVideoAvailabilityChanged(NO)", ""}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // SetUp runs once for the whole table, so each case resets the network itself. Otherwise
        // readiness, availability or an unused script would carry over into the next case.
        SupersonicStandIn::Reset();
        _supersonicbridge_init("key", "user");
        test.script();
        test.act();
        EXPECT_EQ(Frames(int32_t(test.frames.size())), test.frames);
    }
}

TEST_F(SupersonicBridgeTest, QueriesFollowTheDeliveredState)
{
    _supersonicbridge_init("key", "user");
    EXPECT_EQ(_supersonicbridge_isRewardedVideoAvailable(), 0);
    EXPECT_EQ(_supersonicbridge_isInterstitialReady(), 0);
    fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, true);
    _supersonicbridge_loadInterstitial();
    // Nothing changes before the answers go out.
    EXPECT_EQ(_supersonicbridge_isRewardedVideoAvailable(), 0);
    // Two answers are pending, the availability and the load, and one goes out per frame, so both
    // queries turn to 1 only after two frames.
    Frames(2);
    EXPECT_EQ(_supersonicbridge_isRewardedVideoAvailable(), 1);
    EXPECT_EQ(_supersonicbridge_isInterstitialReady(), 1);
    fakeads::SetPlacementCapped(SupersonicStandIn::kNetwork, "Menu", true);
    EXPECT_EQ(_supersonicbridge_isInterstitialPlacementCapped("Menu"), 1);
    EXPECT_EQ(_supersonicbridge_isInterstitialPlacementCapped("Revive"), 0);
    // A null placement name is accepted and answers 0.
    EXPECT_EQ(_supersonicbridge_isInterstitialPlacementCapped(nullptr), 0);
    _supersonicbridge_showInterstitial();
    // No frame runs between the show and this query: showing uses up the ready interstitial at
    // once, before its messages are delivered.
    EXPECT_EQ(_supersonicbridge_isInterstitialReady(), 0);
}

TEST_F(SupersonicBridgeTest, TheRestrictedSequenceIsRecordedInOrder)
{
    _supersonicbridge_init("", "user");
    _supersonicbridge_setMediationSegment("restricted");
    _supersonicbridge_setDebugLogEnabled(0);
    _supersonicbridge_shouldTrackNetworkState(1);
    const std::vector<std::string> calls = SupersonicStandIn::SdkCalls();
    // Three calls from init plus one for each of the three setters. ASSERT stops the test on
    // another count, so the indexing below stays within the vector.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[2], "initWithAppKey <empty> interstitial rewardedvideo");
    EXPECT_EQ(calls[3], "setMediationSegment restricted");
    // The call reaches the SDK record even when it switches logging off, although it writes no log
    // line then.
    EXPECT_EQ(calls[4], "setDebugLogEnabled NO");
    EXPECT_EQ(calls[5], "shouldTrackNetworkState YES");
}
// The receiver runs script code as the answer is posted; that code calls the bridge again. The
// network posts after releasing its mutex, so the call goes through instead of deadlocking.
void ReloadOnClose(const char* receiver, const char* method, const char* text)
{
    // Recorded before calling back, because Frames reads s_Messages whichever sink is installed.
    RecordMessage(receiver, method, text);
    if (std::string(method) == "callback_onInterstitialClose")
        _supersonicbridge_loadInterstitial();
}

TEST_F(SupersonicBridgeTest, AReceiverCallingBackDuringDeliveryIsServedTheNextFrame)
{
    bridge::SetMessageSink(&ReloadOnClose);
    _supersonicbridge_init("key", "user");
    fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", true, true, false, "", 1});
    _supersonicbridge_loadInterstitial();
    Frames(1);
    _supersonicbridge_showInterstitial();
    // The close is delivered in the third frame and its handler loads again during that delivery;
    // the answer comes in the fourth frame, not within the third.
    EXPECT_EQ(Frames(4), (std::vector<std::string>{
                             "callback_onInterstitialOpen()", "callback_onInterstitialShowSuccess()",
                             "callback_onInterstitialClose()", "callback_onInterstitialReady()"}));
}
} // namespace SupersonicBridgeTesting
