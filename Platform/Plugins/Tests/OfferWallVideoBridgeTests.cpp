// The offer-wall video bridge over the fake ad network: a second init reconnects with the new key
// over the one set of observers, the content answers, the refused shows with their diagnostics, a
// shown video's messages, and the content's requests completed without a message.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/OfferWallVideoBridge.h"

namespace OfferWallVideoBridgeTesting
{
// Filled by the sink in delivery order and emptied by Take or by SetUp.
std::vector<std::string> s_Messages;

// Keeps the method and text of a message as one string and checks the receiver each time, so a
// wrong receiver fails in whichever test it occurs.
void RecordMessage(const char* receiver, const char* method, const char* text)
{
    EXPECT_STREQ(receiver, "TapJoyIOSReceiver");
    s_Messages.push_back(std::string(method) + "(" + text + ")");
}

class OfferWallVideoBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OfferWallStandIn::Reset();
        bridge::ClearBridgeLogLines();
        bridge::SetMessageSink(&RecordMessage);
        s_Messages.clear();
        // Several tests read the bridge's diagnostics, so the switch is on from the start; the
        // test of the switch itself turns it off first.
        _tapjoybridge_setDebugEnabled(1);
    }
    void TearDown() override
    {
        _tapjoybridge_setDebugEnabled(0);
        // With the sink gone before the reset, nothing the reset sends can be recorded.
        bridge::SetMessageSink(nullptr);
        OfferWallStandIn::Reset();
        bridge::ClearBridgeLogLines();
    }
    // Compares complete lines behind the bridge's prefix, so the text given must be the full
    // diagnostic.
    static bool Logged(const std::string& line)
    {
        for (const std::string& written : bridge::BridgeLogLines())
            if (written == "TapJoyBridgeIOS: " + line)
                return true;
        return false;
    }
    // Swaps the list out, so each check sees just the messages since the last Take. Tests also
    // call it and drop the result to discard messages they are not about.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(s_Messages);
        return taken;
    }
};

TEST_F(OfferWallVideoBridgeTest, ASecondInitReconnectsWithTheNewKeyOverOneSetOfObservers)
{
    // The script covers one connect: the first init is answered with fail and the second with
    // success.
    OfferWallStandIn::ScriptConnect(false);
    _tapjoybridge_init("app", "key-1", "video-1");
    _tapjoybridge_init("app", "key-2", "video-2");
    // The observers are added once, ahead of both connects, and each connect carries the state of
    // the debug switch, which SetUp turned on.
    EXPECT_EQ(OfferWallStandIn::SdkCalls(),
              (std::vector<std::string>{"observers", "connect key-1 logging 1", "connect key-2 logging 1"}));
    // Both answers are here although no frame was advanced, so the connect is answered within the
    // init call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onConnect(fail)", "_callback_onConnect(success)"}));
    // The placement of the latest init replaces the earlier one, and the request below goes out
    // under that name.
    EXPECT_EQ(OfferWallStandIn::PlacementName(), "video-2");
    _tapjoybridge_getVideoAd();
    fakeads::AdvanceFrames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onGetFullScreenAdResponse(success)"}));
    EXPECT_EQ(OfferWallStandIn::SdkCalls().back(), "request video-2");
}

TEST_F(OfferWallVideoBridgeTest, CallsBeforeInitDoNothing)
{
    _tapjoybridge_getVideoAd();
    _tapjoybridge_showVideoAd();
    fakeads::AdvanceFrames(3);
    EXPECT_TRUE(s_Messages.empty());
    // Neither the refused calls nor the debug switch set in SetUp reached the SDK.
    EXPECT_TRUE(OfferWallStandIn::SdkCalls().empty());
}

// A request that finds no content and one that fails both answer "fail"; only the first makes the
// content unavailable, so the show after it has nothing to show.
TEST_F(OfferWallVideoBridgeTest, NoContentAndAFailedRequestAnswerFail)
{
    _tapjoybridge_init("app", "key", "video");
    Take();
    struct Case
    {
        const char* error;
        const char* diagnostic;
    };
    // Both cases run on one bridge, so the second starts from what the first left behind, namely
    // no available content.
    for (const Case& c : {Case{"no content", "FAIL to receive ad!"}, Case{"timed out", "Send event failed with error!"}})
    {
        // The error text decides the path: "no content" is reported as an ad not received, while
        // "timed out" is reported as a failed request. The message to the script side is the same
        // for both, so the log is what tells them apart.
        fakeads::ScriptLoad(OfferWallStandIn::kContentNetwork, {false, c.error, 1});
        _tapjoybridge_getVideoAd();
        fakeads::AdvanceFrames(2);
        EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onGetFullScreenAdResponse(fail)"})) << c.error;
        EXPECT_TRUE(Logged(c.diagnostic)) << c.error;
        EXPECT_FALSE(OfferWallStandIn::ContentAvailable()) << c.error;
    }
    // Cleared so that the diagnostic checked below can come from the show alone.
    bridge::ClearBridgeLogLines();
    _tapjoybridge_showVideoAd();
    fakeads::AdvanceFrames(4);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Logged("No direct play video to show"));
}

TEST_F(OfferWallVideoBridgeTest, AShownVideoSendsItsStepsAndASecondShowIsNotReady)
{
    _tapjoybridge_init("app", "key", "video");
    _tapjoybridge_getVideoAd();
    fakeads::AdvanceFrames(2);
    Take();
    ASSERT_TRUE(OfferWallStandIn::ContentReady());
    _tapjoybridge_showVideoAd();
    // The show uses up the readiness at once, before a frame has passed. The content stays
    // available, so the second show is refused as not ready and not for lack of content.
    EXPECT_FALSE(OfferWallStandIn::ContentReady());
    _tapjoybridge_showVideoAd();
    EXPECT_TRUE(Logged("Direct play video not ready to show"));
    // Enough frames for the whole show, so the comparison also proves that the refused second show
    // added no steps.
    fakeads::AdvanceFrames(8);
    EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onViewWillAppear(video)", "_callback_onViewDidAppear(video)",
                                                "_callback_onVideoAdCompleted()", "_callback_onViewWillDisappear(video)",
                                                "_callback_onViewDidDisappear(video)"}));
    const std::vector<std::string> calls = OfferWallStandIn::SdkCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "show video"), 1);
    EXPECT_TRUE(OfferWallStandIn::ContentAvailable()) << "showing keeps the content available";
    // A video without its end, and a show error.
    _tapjoybridge_getVideoAd();
    // The first show used up the loaded content, so another request has to be answered before the
    // next show.
    fakeads::AdvanceFrames(2);
    Take();
    fakeads::ShowScript unwatched;
    // Without a reward the video counts as not watched to its end: the completion message drops
    // out and the four view messages remain.
    unwatched.reward.clear();
    fakeads::ScriptShow(OfferWallStandIn::kContentNetwork, unwatched);
    _tapjoybridge_showVideoAd();
    fakeads::AdvanceFrames(8);
    EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onViewWillAppear(video)", "_callback_onViewDidAppear(video)",
                                                "_callback_onViewWillDisappear(video)",
                                                "_callback_onViewDidDisappear(video)"}));
}

TEST_F(OfferWallVideoBridgeTest, ReadyContentAnswersANewRequestAtOnce)
{
    _tapjoybridge_init("app", "key", "video");
    _tapjoybridge_getVideoAd();
    fakeads::AdvanceFrames(2);
    Take();
    _tapjoybridge_getVideoAd();
    // No frame is advanced before this check. The content is still ready from the first request,
    // so the answer is sent inside the second call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onGetFullScreenAdResponse(success)"}));
}

TEST_F(OfferWallVideoBridgeTest, TheContentsRequestsAreCompletedWithoutAMessage)
{
    _tapjoybridge_init("app", "key", "video");
    Take();
    // Here the content itself is what asks. Each request must be completed towards the SDK, yet
    // the script side hears nothing of it.
    for (const char* kind : {"action", "purchase", "reward"})
        OfferWallStandIn::RequestFromContent(kind);
    fakeads::AdvanceFrames(3);
    EXPECT_TRUE(Take().empty());
    const std::vector<std::string> calls = OfferWallStandIn::SdkCalls();
    // Init left its own SDK calls at the front, so just the tail is compared; it also fixes the
    // order, which is that of the requests.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"complete action", "complete purchase", "complete reward"}));
}

TEST_F(OfferWallVideoBridgeTest, DiagnosticsOnlyWhileTheSwitchIsOn)
{
    _tapjoybridge_setDebugEnabled(0);
    _tapjoybridge_init("app", "key", "video");
    EXPECT_TRUE(bridge::BridgeLogLines().empty());
    // The connect passes the switch on to the SDK: logging 0 here, against logging 1 in the test
    // that leaves the switch as SetUp set it.
    EXPECT_EQ(OfferWallStandIn::SdkCalls().back(), "connect key logging 0");
    // The first init ran silently, so a line about observers could appear from here on only if the
    // second init added them again.
    _tapjoybridge_setDebugEnabled(1);
    _tapjoybridge_init("app", "key", "video");
    EXPECT_TRUE(Logged("Initialize"));
    EXPECT_FALSE(Logged("Adding Observers")) << "the observers came with the first init";
}
} // namespace OfferWallVideoBridgeTesting
