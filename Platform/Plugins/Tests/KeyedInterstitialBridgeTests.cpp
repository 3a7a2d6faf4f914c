// The keyed interstitial bridge: refusals before init, an unready ad's show refused with its
// diagnostic and no message, placement texts read as decimal numbers, and two keys with one
// placement kept as two ads with their own events.
#include <gtest/gtest.h>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/KeyedInterstitialBridge.h"

namespace KeyedInterstitialBridgeTesting
{
// Messages stay in delivery order, each flattened to method(text), so one comparison checks a
// whole sequence, its order and its count.
std::vector<std::string> s_Messages;

// The receiver is checked at each delivery, so a message sent to another name fails whichever test
// is running. The text is appended to a std::string and therefore must not be null.
void RecordMessage(const char* receiver, const char* method, const char* text)
{
    EXPECT_STREQ(receiver, "InmobiBridgeReceiver");
    s_Messages.push_back(std::string(method) + "(" + text + ")");
}

class KeyedInterstitialBridgeTest : public ::testing::Test
{
protected:
    // The fake network, the log lines and the message list outlive a test, so they are cleared
    // before it as well as after it.
    void SetUp() override
    {
        KeyedInterstitialStandIn::Reset();
        bridge::ClearBridgeLogLines();
        bridge::SetMessageSink(&RecordMessage);
        s_Messages.clear();
    }
    void TearDown() override
    {
        // The sink comes off before the reset, so nothing sent during the reset can land in
        // s_Messages.
        bridge::SetMessageSink(nullptr);
        KeyedInterstitialStandIn::Reset();
        bridge::ClearBridgeLogLines();
    }
    // Matches a whole line behind the bridge's prefix, not a part of one. The search covers the
    // log since its last clearing, so a hit says nothing about when or how often the line was
    // written.
    static bool Logged(const std::string& line)
    {
        for (const std::string& written : bridge::BridgeLogLines())
            if (written == "InmobiBridgeIOS: " + line)
                return true;
        return false;
    }
};

TEST_F(KeyedInterstitialBridgeTest, CallsBeforeInitAreRefused)
{
    _inmobibridge_setDebugLogsEnabled(1);
    _inmobibridge_cacheAd("interstitial", "100");
    _inmobibridge_showAd("interstitial", "100");
    EXPECT_EQ(_inmobibridge_hasCachedAd("interstitial", "100"), 0);
    // The frames give a load or show that was started by mistake the time to send its message
    // before the list is checked.
    fakeads::AdvanceFrames(3);
    EXPECT_TRUE(s_Messages.empty());
    EXPECT_TRUE(Logged("Error. Plugin is not initialized!"));
    // The refused cache must not have made an ad under the key either.
    EXPECT_FALSE(KeyedInterstitialStandIn::PlacementOf("interstitial"));
}

TEST_F(KeyedInterstitialBridgeTest, AnUnloadedAdIsRefusedAsNotReady)
{
    _inmobibridge_init("account");
    _inmobibridge_setDebugLogsEnabled(1);
    // Asking is enough to make the ad for the key, with placement 200. That is why the show below
    // is refused as not ready, while "never-made", which was not asked about, is refused as not
    // found.
    EXPECT_EQ(_inmobibridge_hasCachedAd("video", "200"), 0);
    EXPECT_EQ(KeyedInterstitialStandIn::PlacementOf("video"), 200);
    EXPECT_TRUE(Logged("hasCachedAd? False"));
    _inmobibridge_showAd("video", "200");
    fakeads::AdvanceFrames(3);
    EXPECT_TRUE(Logged("Error. Ad is not ready yet."));
    EXPECT_TRUE(s_Messages.empty());
    _inmobibridge_showAd("never-made", "200");
    EXPECT_TRUE(Logged("Error. Ad was not found. Did you try caching the ad beforehand?"));
    // The ad made by the question is the one the next cache loads.
    _inmobibridge_cacheAd("video", "999");
    fakeads::AdvanceFrames(2);
    EXPECT_EQ(s_Messages, (std::vector<std::string>{"callback_didCacheAd(video)"}));
    // The placement is fixed when the key's ad is made: the cache with 999 loaded the existing ad,
    // which stays at 200.
    EXPECT_EQ(KeyedInterstitialStandIn::PlacementOf("video"), 200);
    EXPECT_EQ(_inmobibridge_hasCachedAd("video", "200"), 1);
}

TEST_F(KeyedInterstitialBridgeTest, PlacementTextsAreReadAsDecimalNumbers)
{
    struct Case
    {
        const char* text;
        int64_t id;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit, so "+7x9" gives 7. Without digits the result is 0. Numbers outside 64 bits are
    // clamped to the nearer limit; the exact minimum is listed beside a value beyond it because
    // both must give the same number.
    const std::vector<Case> cases = {
        {"1431975691234", 1431975691234},
        {"  -42", -42},
        {"+7x9", 7},
        {"not a number", 0},
        {"", 0},
        {nullptr, 0},
        {"99999999999999999999", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyedInterstitialStandIn::ParsePlacementId(c.text), c.id) << (c.text ? c.text : "null");
    _inmobibridge_init("account");
    _inmobibridge_cacheAd("interstitial", "placement");
    // A text without digits does not stop the cache: the ad is made with placement 0.
    EXPECT_EQ(KeyedInterstitialStandIn::PlacementOf("interstitial"), 0);
}

TEST_F(KeyedInterstitialBridgeTest, TwoKeysWithOnePlacementAreTwoAds)
{
    _inmobibridge_init("account");
    _inmobibridge_init("other account");
    // The script goes to the network of key "b" alone, so "a" loads normally although both use
    // placement 500.
    fakeads::ScriptLoad(KeyedInterstitialStandIn::Network("b"), {false, "no fill", 1});
    _inmobibridge_cacheAd("a", "500");
    _inmobibridge_cacheAd("b", "500");
    fakeads::AdvanceFrames(2);
    EXPECT_EQ(s_Messages,
              (std::vector<std::string>{"callback_didCacheAd(a)", "callback_didFailToLoadAd(b)"}));
    EXPECT_EQ(_inmobibridge_hasCachedAd("a", "500"), 1);
    EXPECT_EQ(_inmobibridge_hasCachedAd("b", "500"), 0);
    // Cleared so that the next comparison holds just the messages of the show.
    s_Messages.clear();
    _inmobibridge_showAd("a", "500");
    fakeads::AdvanceFrames(6);
    EXPECT_EQ(s_Messages,
              (std::vector<std::string>{"callback_willShowAd(a)", "callback_didCompleteIncentive(a)",
                                        "callback_didDismissAd(a)"}));
    // The second init must not have reached the SDK: the first account's init leads the list and
    // the other account's is absent.
    const std::vector<std::string> calls = KeyedInterstitialStandIn::SdkCalls();
    EXPECT_EQ(calls.front(), "init account");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "init other account"), 0);
}

TEST_F(KeyedInterstitialBridgeTest, TheLogLevelFollowsTheSwitch)
{
    // Pairs of argument and expected level. The value 1 alone switches logging on, giving level 2;
    // an argument of 2 is not taken as true and gives 0, as 0 does.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{1, 2}, {0, 0}, {2, 0}};
    for (const auto& [argument, level] : cases)
    {
        _inmobibridge_setDebugLogsEnabled(argument);
        EXPECT_EQ(KeyedInterstitialStandIn::LogLevel(), level) << argument;
    }
    // The log is not cleared between the cases, so the line can be found although the last case
    // left the level at 0.
    EXPECT_TRUE(Logged("setDebugLogsEnabled: True"));
}
} // namespace KeyedInterstitialBridgeTesting
