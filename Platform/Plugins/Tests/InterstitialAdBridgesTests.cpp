// The ad-space, zone and location bridges over the scripted ad networks: the first ad space kept,
// the player paused from the render to the dismissal, error payloads, zone loads refused before the
// configuration finishes, the current zone ad until it expires, the delegate's display switch and
// the location payloads.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/InterstitialAdBridges.h"

namespace InterstitialAdBridgesTesting
{
// Runs the ad bridges over scripted networks that move on when a test calls Frames, so a load or a
// show answers some frames after it was asked for. The usual path is to initialise, load, step,
// clear the messages of the load, then show and step again. The sink and the player pauser both
// write to s_Messages, which keeps their common order, while s_Pauses holds the pauses alone.
// Neither list has a lock, so the tests rely on being called back on their own thread.
std::vector<std::string> s_Messages;
std::vector<std::string> s_Pauses;

void RecordMessage(const char* receiver, const char* method, const char* text)
{
    s_Messages.push_back(std::string(receiver) + "." + method + "(" + text + ")");
}

class InterstitialAdBridgesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Forget();
        bridge::SetMessageSink(&RecordMessage);
        // The fixture's address names the pauser's owner, and TearDown clears it with the same
        // address.
        AdSpaceStandIn::SetPlayerPauser(this,
                                        [](bool pause)
                                        {
                                            s_Pauses.push_back(pause ? "pause" : "resume");
                                            // Written among the messages as well, so a test can
                                            // check between which two events the player stops and
                                            // resumes.
                                            s_Messages.push_back(pause ? "<pause>" : "<resume>");
                                        });
    }
    void TearDown() override
    {
        AdSpaceStandIn::ClearPlayerPauser(this);
        bridge::SetMessageSink(nullptr);
        Forget();
    }
    static void Forget()
    {
        AdSpaceStandIn::Reset();
        ZoneStandIn::Reset();
        LocationStandIn::Reset();
        bridge::ClearBridgeLogLines();
        s_Messages.clear();
        s_Pauses.clear();
    }
    static void Frames(int32_t count) { fakeads::AdvanceFrames(count); }
};

TEST_F(InterstitialAdBridgesTest, ASecondInitKeepsTheFirstAdSpace)
{
    fcbridge_init("space-one");
    // Ignored as a whole: the calls below show one interstitial, one delegate and one targeting,
    // and the fetch is answered for "space-one".
    fcbridge_init("space-two");
    fcbridge_fetchVideo();
    Frames(2);
    EXPECT_EQ(s_Messages,
              (std::vector<std::string>{"FlurryAdsBridgeReceiver.fcbridge_didFetchAd(space-one)"}));
    EXPECT_EQ(AdSpaceStandIn::SdkCalls(),
              (std::vector<std::string>{"interstitial space-one", "delegate", "targeting", "fetch"}));
    EXPECT_EQ(fcbridge_ready(), 1);
}

TEST_F(InterstitialAdBridgesTest, CallsBeforeInitDoNothing)
{
    fcbridge_fetchVideo();
    fcbridge_presentWithViewController();
    fcbridge_enableTestAds(1);
    // Gives a load that was wrongly started time to report itself before the checks.
    Frames(3);
    EXPECT_EQ(fcbridge_ready(), 0);
    EXPECT_TRUE(s_Messages.empty());
    EXPECT_TRUE(AdSpaceStandIn::SdkCalls().empty());
}

TEST_F(InterstitialAdBridgesTest, TheRenderPausesThePlayerUntilTheDismissal)
{
    fcbridge_init("space");
    fcbridge_fetchVideo();
    Frames(2);
    // Drops the message of the finished load, so the list below holds the show alone.
    s_Messages.clear();
    fcbridge_presentWithViewController();
    Frames(8);
    // The pause comes before the render is announced, and the player resumes between willDismiss
    // and didDismiss, so a receiver told of the dismissal finds it running again.
    EXPECT_EQ(s_Messages, (std::vector<std::string>{
                              "<pause>",
                              "FlurryAdsBridgeReceiver.fcbridge_didRender(space)",
                              "FlurryAdsBridgeReceiver.fcbridge_willPresent(space)",
                              "FlurryAdsBridgeReceiver.fcbridge_videoDidFinish(space)",
                              "FlurryAdsBridgeReceiver.fcbridge_willDismiss(space)",
                              "<resume>",
                              "FlurryAdsBridgeReceiver.fcbridge_didDismiss(space)",
                          }));
    // The show has used up the ad, and another fetch is needed before the next one.
    EXPECT_EQ(fcbridge_ready(), 0);
}

TEST_F(InterstitialAdBridgesTest, ErrorsCarryTheKindWordAndTheCode)
{
    struct Case
    {
        bool load;
        std::string scripted;
        std::string payload;
    };
    // A load error carries the word FETCH and a show error RENDER, each followed by the error text
    // read as a number. "not a code" is no number and gives 0.
    const std::vector<Case> cases = {
        {true, "104", "FETCH104"},
        {true, "not a code", "FETCH0"},
        {false, "7", "RENDER7"},
    };
    for (const Case& c : cases)
    {
        // A second init keeps the first ad space, so each row begins with everything forgotten.
        Forget();
        fcbridge_setVerbose(1);
        fcbridge_init("space");
        if (c.load)
            fakeads::ScriptLoad(AdSpaceStandIn::kAdSpaceNetwork, {false, c.scripted, 1});
        else
        {
            // A show can only fail once an ad is there, so this row first loads one normally and
            // scripts the failure afterwards.
            fcbridge_fetchVideo();
            Frames(2);
            fakeads::ScriptShow(AdSpaceStandIn::kAdSpaceNetwork, {c.scripted});
        }
        s_Messages.clear();
        if (c.load)
            fcbridge_fetchVideo();
        else
            fcbridge_presentWithViewController();
        Frames(2);
        EXPECT_EQ(s_Messages,
                  (std::vector<std::string>{"FlurryAdsBridgeReceiver.fcbridge_adError(" + c.payload + ")"}))
            << c.scripted;
        // A show that fails before rendering must not pause the player, because no dismissal would
        // follow to resume it.
        EXPECT_TRUE(s_Pauses.empty());
    }
}

TEST_F(InterstitialAdBridgesTest, VerboseLinesOnlyWhileTheSwitchIsOn)
{
    fcbridge_init("space");
    EXPECT_TRUE(bridge::BridgeLogLines().empty());
    fcbridge_enableLogging(1);
    EXPECT_TRUE(AdSpaceStandIn::Verbose());
    fcbridge_fetchVideo();
    ASSERT_FALSE(bridge::BridgeLogLines().empty());
    // The Flurry format adds its prefix and one newline. The text here already ends in a newline,
    // which is why there are two.
    EXPECT_EQ(bridge::BridgeLogLines().front(), "FlurryIOSAdsBridge fcbridge_fetchVideo called\n\n");
}

TEST_F(InterstitialAdBridgesTest, AZoneLoadBeforeTheConfigurationFinishesSendsNothing)
{
    const char* zones[] = {"zone-a", "zone-b", nullptr};
    _adcolonyplugin_configure("app", 2, zones, 0);
    // Asked before the frame that finishes the configuration.
    adcolonyplugin_loadVideoAd("zone-a");
    EXPECT_FALSE(ZoneStandIn::Configured());
    Frames(1);
    EXPECT_EQ(s_Messages, (std::vector<std::string>{"AdColonyBridgeReceiver._callback_onInitFinished()"}));
    EXPECT_EQ(ZoneStandIn::SdkCalls(), (std::vector<std::string>{"configure app zone-a zone-b"}));
    // The early load was dropped, not put off: three more frames bring no message beyond the one
    // for the init.
    Frames(3);
    EXPECT_EQ(s_Messages.size(), 1u);
    EXPECT_EQ(_adcolonyplugin_isVideoAvailable(), 0);
}

TEST_F(InterstitialAdBridgesTest, TheZoneAdStaysAvailableAfterAShowUntilItExpires)
{
    const char* zones[] = {"zone-a", nullptr};
    _adcolonyplugin_configure("app", 1, zones, 1);
    Frames(1);
    s_Messages.clear();
    adcolonyplugin_loadVideoAd("zone-a");
    Frames(2);
    EXPECT_EQ(_adcolonyplugin_isVideoAvailable(), 1);
    _adcolonyplugin_playVideoAd();
    Frames(5);
    EXPECT_EQ(s_Messages, (std::vector<std::string>{
                              "AdColonyBridgeReceiver._callback_onAdLoadedSuccess()",
                              "AdColonyBridgeReceiver._callback_onAdStarted()",
                              "AdColonyBridgeReceiver._callback_onAdClosed(1 zone-a)",
                          }));
    // The close does not take the ad away; only the expiry below does.
    EXPECT_EQ(_adcolonyplugin_isVideoAvailable(), 1);
    ZoneStandIn::ExpireCurrentAd();
    EXPECT_EQ(_adcolonyplugin_isVideoAvailable(), 0);
}

// The close tells a completed view from one closed early; a completed view does not mark the next
// show, which the player closes early, as completed.
TEST_F(InterstitialAdBridgesTest, TheZoneCloseSaysWhetherTheViewWasCompleted)
{
    const char* zones[] = {"zone-a", nullptr};
    _adcolonyplugin_configure("app", 1, zones, 0);
    Frames(1);
    // The order covers the changes that matter: a completed view followed by an early close, two
    // early closes in a row, and an early close followed by a completed view. A mark left over
    // from an earlier show would give the wrong digit in one of them.
    const struct
    {
        const char* reward;
        const char* close;
    } shows[] = {{"reward", "AdColonyBridgeReceiver._callback_onAdClosed(1 zone-a)"},
                 {"", "AdColonyBridgeReceiver._callback_onAdClosed(0 zone-a)"},
                 {"", "AdColonyBridgeReceiver._callback_onAdClosed(0 zone-a)"},
                 {"reward", "AdColonyBridgeReceiver._callback_onAdClosed(1 zone-a)"}};
    for (const auto& show : shows)
    {
        adcolonyplugin_loadVideoAd("zone-a");
        Frames(2);
        // Drops the load's message, so each round compares only the start and the close.
        s_Messages.clear();
        fakeads::ShowScript script;
        script.reward = show.reward;
        // Scripted anew in each round, just before the show it is meant for.
        fakeads::ScriptShow(ZoneStandIn::kZoneNetwork, script);
        _adcolonyplugin_playVideoAd();
        Frames(6);
        EXPECT_EQ(s_Messages,
                  (std::vector<std::string>{"AdColonyBridgeReceiver._callback_onAdStarted()", show.close}))
            << "reward \"" << show.reward << "\"";
        s_Messages.clear();
    }
}

TEST_F(InterstitialAdBridgesTest, AFailedZoneLoadSendsTheFailure)
{
    // No zones and a null list are accepted, and the configuration still finishes.
    _adcolonyplugin_configure("app", 0, nullptr, 0);
    Frames(1);
    s_Messages.clear();
    fakeads::ScriptLoad(ZoneStandIn::kZoneNetwork, {false, "no fill", 1});
    adcolonyplugin_loadVideoAd("zone-a");
    Frames(2);
    // The message has no text, so the scripted "no fill" does not reach the receiver.
    EXPECT_EQ(s_Messages, (std::vector<std::string>{"AdColonyBridgeReceiver._callback_onAdLoadedFailed()"}));
    EXPECT_EQ(_adcolonyplugin_isVideoAvailable(), 0);
}

TEST_F(InterstitialAdBridgesTest, TheDisplaySwitchOffMakesTheDelegateRefuse)
{
    _chartboostbridge_startSession("app", "signature", "5.0");
    _chartboostbridge_cacheInterstitial("Main");
    Frames(2);
    EXPECT_EQ(_chartboostbridge_hasCachedInterstitial("Main"), 1);
    // Caching an ad and allowing its display are separate: the ad below stays cached while the
    // delegate refuses it.
    EXPECT_TRUE(LocationStandIn::ShouldDisplayInterstitial("Main"));
    _chartboostbridge_setShouldDisplayInterstitial(0);
    EXPECT_FALSE(LocationStandIn::ShouldDisplayInterstitial("Main"));
    s_Messages.clear();
    _chartboostbridge_showInterstitial("Main");
    Frames(4);
    EXPECT_TRUE(s_Messages.empty());
    // The refused show did not use up the ad, so it can be shown without another load once the
    // switch is back on.
    EXPECT_EQ(_chartboostbridge_hasCachedInterstitial("Main"), 1);
    _chartboostbridge_setShouldDisplayInterstitial(1);
    _chartboostbridge_showInterstitial("Main");
    Frames(4);
    EXPECT_EQ(s_Messages, (std::vector<std::string>{
                              "ChartboostBridgeReceiver.callback_didDismissInterstitial(Main)",
                              "ChartboostBridgeReceiver.callback_didCloseInterstitial(Main)",
                          }));
}

TEST_F(InterstitialAdBridgesTest, TheSwitchesBeforeTheStartChangeNothing)
{
    // There is no delegate yet to hold the setting, so it is lost: after the start the display is
    // allowed again.
    _chartboostbridge_setShouldDisplayInterstitial(0);
    _chartboostbridge_cacheInterstitial("Main");
    EXPECT_EQ(_chartboostbridge_hasCachedInterstitial("Main"), 0);
    _chartboostbridge_startSession("app", "signature", "5.0");
    _chartboostbridge_startSession("other", "signature", "5.0");
    // The second start, with another app id, makes no second delegate.
    EXPECT_EQ(LocationStandIn::DelegatesMade(), 1);
    EXPECT_TRUE(LocationStandIn::ShouldDisplayInterstitial("Main"));
    EXPECT_TRUE(LocationStandIn::ShouldRequestInterstitialsInFirstSession());
}

TEST_F(InterstitialAdBridgesTest, RewardedVideosOfTwoLocationsSendTheirOwnLocation)
{
    _chartboostbridge_setDebugLogEnabled(1);
    _chartboostbridge_startSession("app", "secret-signature", "5.0");
    // Each location has a video network of its own, so this failure concerns "Other" alone and
    // "Reward" loads normally.
    fakeads::ScriptLoad(LocationStandIn::VideoNetwork("Other"), {false, "", 1});
    _chartboostbridge_cacheRewardedVideo("Reward");
    Frames(2);
    _chartboostbridge_cacheRewardedVideo("Other");
    Frames(2);
    EXPECT_EQ(_chartboostbridge_hasCachedRewardedVideo("Reward"), 1);
    // The failure of one location leaves the other's cached video in place.
    EXPECT_EQ(_chartboostbridge_hasCachedRewardedVideo("Other"), 0);
    _chartboostbridge_showRewardedVideo("Reward");
    Frames(6);
    // Each message names its own location, though both report to the same receiver. The show's
    // events begin with willDisplayVideo and end with the close, with the completion before the
    // dismissal.
    EXPECT_EQ(s_Messages, (std::vector<std::string>{
                              "ChartboostBridgeReceiver.callback_didCacheRewardedVideo(Reward)",
                              "ChartboostBridgeReceiver.callback_didFailToLoadRewardedVideo(Other)",
                              "ChartboostBridgeReceiver.callback_willDisplayVideo(Reward)",
                              "ChartboostBridgeReceiver.callback_didDisplayRewardedVideo(Reward)",
                              "ChartboostBridgeReceiver.callback_didCompleteRewardedVideo(Reward)",
                              "ChartboostBridgeReceiver.callback_didDismissRewardedVideo(Reward)",
                              "ChartboostBridgeReceiver.callback_didCloseRewardedVideo(Reward)",
                          }));
    // The signature was passed to startSession above, and none of the lines logged since may
    // contain it.
    for (const std::string& line : bridge::BridgeLogLines())
        EXPECT_EQ(line.find("secret-signature"), std::string::npos) << line;
}
} // namespace InterstitialAdBridgesTesting
