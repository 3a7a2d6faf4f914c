// The video ad bridge over its scripted SDK: the play options read from JSON (orientation table,
// the orientation line for an index outside it, incentivized, defaults for a text that is no
// JSON), the availability before init, one start however often init runs, and a play's messages.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/VideoAdBridge.h"

namespace VideoAdBridgeTesting
{
// Runs the video ad bridge through its entry functions and checks messages, SDK calls and log
// lines. Unlike a bridge answered by frames, this one posts during the call itself, so a test
// plays and takes the messages straight afterwards. State lives for the whole process, and the
// fixture resets it before and after each test; a reset also turns the log switch off, leaving
// only the lines that are written regardless of it.
std::vector<std::string> s_Messages;

void RecordMessage(const char* receiver, const char* method, const char* text)
{
    EXPECT_STREQ(receiver, "VungleIOSReceiver");
    s_Messages.push_back(std::string(method) + "(" + text + ")");
}

class VideoAdBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VideoAdStandIn::Reset();
        bridge::ClearBridgeLogLines();
        bridge::SetMessageSink(&RecordMessage);
        s_Messages.clear();
    }
    void TearDown() override
    {
        bridge::SetMessageSink(nullptr);
        VideoAdStandIn::Reset();
        bridge::ClearBridgeLogLines();
    }
    // Compares whole lines, prefix included, so a text that is only part of a written line does
    // not count.
    static bool Logged(const std::string& line)
    {
        for (const std::string& written : bridge::BridgeLogLines())
            if (written == "VungleBridgeIOS: " + line)
                return true;
        return false;
    }
    static std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // The swap empties the buffer as it reads it, so the next Take sees only the messages sent
        // since this one.
        taken.swap(s_Messages);
        return taken;
    }
};

TEST_F(VideoAdBridgeTest, PlayOptionsComeFromTheirJson)
{
    struct Case
    {
        const char* json;
        bool incentivized;
        uint32_t orientations;
        bool orientationLine;
    };
    // Index 1 picks mask 16 and 3.9 is cut to index 3, mask 4. Index 9 keeps the default 24 and
    // writes the line. With a repeated key both values are applied in turn: 0 sets mask 2, then -1
    // writes the line and leaves 2 in place. The text "4" is read as index 4, whose mask is also
    // 24, so only the missing line tells it from a rejected value.
    const Case cases[] = {
        {"{\"orientations\": 1}", false, 16, false},
        {"{\"orientations\": 9, \"incentivized\": true}", true, 24, true},
        {"{\"orientations\": 0, \"orientations\": -1}", false, 2, true},
        {"{\"orientations\": \"4\", \"incentivized\": \"true\", \"placement\": \"x\"}", true, 24, false},
        {"{\"orientations\": 6, \"incentivized\": false}", false, 26, false},
        {"{\"orientations\": 22222222222222222222222222, \"incentivized\": true}", true, 24, true},
        {"{\"orientations\": 3.9}", false, 4, false},
        {"not json", false, 24, false},
        {"[1, 2]", false, 24, false},
        {"", false, 24, false},
    };
    for (const Case& c : cases)
    {
        // Logged searches all lines kept so far, so a line from an earlier case would otherwise
        // count for this one.
        bridge::ClearBridgeLogLines();
        const VideoAdStandIn::PlayOptions options = VideoAdStandIn::ReadPlayOptions(c.json);
        EXPECT_EQ(options.incentivized, c.incentivized) << c.json;
        EXPECT_EQ(options.orientations, c.orientations) << c.json;
        EXPECT_EQ(Logged("The set orientation for the playWithOptions function does not match any of the preset "
                         "available orientations!"),
                  c.orientationLine)
            << c.json;
    }
    VideoAdStandIn::ReadPlayOptions(nullptr);
    EXPECT_TRUE(Logged("jsonData was null when converted from the passed in string"));
}

TEST_F(VideoAdBridgeTest, BeforeInitNothingIsAvailableAndNothingPlays)
{
    EXPECT_EQ(_vunglebridge_isCachedAdAvailable(), 0);
    _vunglebridge_playAd();
    _vunglebridge_playAdWithOptions("{\"orientations\": 1}");
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(VideoAdStandIn::SdkCalls().empty());
    _vunglebridge_init("app-1");
    // Returns early because the SDK is already started, so "app-2" never reaches the call record.
    _vunglebridge_init("app-2");
    EXPECT_EQ(VideoAdStandIn::SdkCalls(), (std::vector<std::string>{"init app-1"}));
    EXPECT_EQ(_vunglebridge_isCachedAdAvailable(), 1);
}

TEST_F(VideoAdBridgeTest, APlaySendsTheStartAndTheFinishedView)
{
    _vunglebridge_init("app-1");
    _vunglebridge_playAdWithOptions("{\"orientations\": 9, \"incentivized\": true}");
    EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onAdStart()", "_callback_onVideoViewFinished(true)"}));
    EXPECT_EQ(VideoAdStandIn::SdkCalls().back(), "play incentivized 1 orientations 24");
    // Shown but not completed. The script serves one play only; later plays complete again by
    // default.
    VideoAdStandIn::ScriptPlay({true, false});
    _vunglebridge_playAd();
    EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onAdStart()", "_callback_onVideoViewFinished(false)"}));
    EXPECT_EQ(VideoAdStandIn::SdkCalls().back(), "play incentivized 0 orientations 24");
    // Without a cached ad the SDK's error is written and nothing is sent.
    VideoAdStandIn::SetCached(false, true);
    _vunglebridge_playAd();
    // Losing the cached ad is announced only as a diagnostic, and the refused play returns before
    // posting, so neither leaves a message.
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Logged("Error recieved in playAd no cached ad is available"));
    VideoAdStandIn::SetCached(true, true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"_callback_onCachedAdAvailable()"}));
}

TEST_F(VideoAdBridgeTest, DiagnosticsOnlyWhileTheSwitchIsOn)
{
    _vunglebridge_init("app-1");
    EXPECT_FALSE(Logged("Initialize"));
    // A second init on a started SDK does nothing, so "Initialize" could not be logged without
    // this reset. It also clears the log switch, which is why the switch is set after it.
    VideoAdStandIn::Reset();
    _vunglebridge_setDebugLogEnabled(1);
    _vunglebridge_init("app-1");
    _vunglebridge_playAd();
    EXPECT_TRUE(Logged("Initialize"));
    EXPECT_TRUE(Logged("playAd without options"));
    EXPECT_TRUE(Logged("Will Show Ad"));
}
} // namespace VideoAdBridgeTesting
