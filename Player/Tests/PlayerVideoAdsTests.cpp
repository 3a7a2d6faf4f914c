// A rewarded video in the headless player: the data builder's screens scene, whose trace makes the
// stand-in video network the only provider, played with the shell's event script
// VideoAdTouches.txt, which taps the main screen's video button. The stand-in's ad starts and
// finishes as viewed ("true"), the player's keys rise by the reward of 2 and the video reward's
// request popup (kind 10) shows; the next start on the device has the keys.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace PlayerVideoAdsTests
{
// "<prefix>: frame <n> <what>" without its prefix, frame number and file note.
std::vector<std::string> WhatOf(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> what;
    for (const std::string& line : lines)
    {
        const size_t space = line.find(' ', (prefix + ": frame ").size());
        const std::string call = space == std::string::npos ? line : line.substr(space + 1);
        what.push_back(call.substr(0, call.find(" (Filename:")));
    }
    return what;
}

size_t IndexOf(const std::vector<std::string>& calls, const std::string& call)
{
    return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

TEST(PlayerVideoAds, TheVideoButtonShowsTheStandInAdAndTheRewardGivesKeysAndItsPopup)
{
    TempFolder data;
    TempFolder device;
    ASSERT_EQ(PlayerDataFolders::BuildScreensScene(data.Path()), "");

    const ProgramRunResult run =
        PlayerDataFolders::RunPlayerWithEvents(device.Path(), data.Path(), 60, SKARROW_VIDEO_AD_TOUCHES);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> video =
        WhatOf(PlayerDataFolders::LinesStartingWith(run.output, "VideoAds: "), "VideoAds");
    std::string log;
    for (const std::string& line : video)
        log += line + "\n";
    ASSERT_FALSE(video.empty());
    ASSERT_EQ(video.front().rfind("Keys ", 0), 0u) << log;
    const std::string rewarded = "Reward keys " + std::to_string(std::stoi(video.front().substr(5)) + 2);
    const size_t loaded = IndexOf(video, "State 2");
    const size_t start = IndexOf(video, "AdStart");
    const size_t finished = IndexOf(video, "ViewFinished true");
    const size_t reward = IndexOf(video, rewarded);
    ASSERT_LT(loaded, start) << "an ad is loaded before the tap shows it\n" << log;
    ASSERT_LT(start, finished) << log;
    ASSERT_LT(finished, reward) << "the keys rise by 2\n" << log;
    EXPECT_EQ(std::count(video.begin(), video.end(), "AdStart"), 1) << log;
    EXPECT_EQ(std::count_if(video.begin(), video.end(),
                            [](const std::string& line) { return line.rfind("Reward keys", 0) == 0; }),
              1)
        << log;
    // The video reward's request popup shows after the reward, once.
    const size_t popup = IndexOf(video, "RewardPopup 1");
    ASSERT_NE(popup, video.size()) << log;
    EXPECT_GT(popup, reward) << log;
    EXPECT_EQ(IndexOf(video, "RewardPopup 2"), video.size()) << log;

    // The next start on the same device has the keys.
    const ProgramRunResult again =
        RunProgramCapturingOutput(SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(),
                                                        "-data-folder", data.Path(), "-frames", "3"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const std::vector<std::string> next =
        WhatOf(PlayerDataFolders::LinesStartingWith(again.output, "VideoAds: "), "VideoAds");
    ASSERT_FALSE(next.empty()) << again.output;
    EXPECT_EQ(next.front(), "Keys " + rewarded.substr(std::string("Reward keys ").size()));
}
} // namespace PlayerVideoAdsTests
