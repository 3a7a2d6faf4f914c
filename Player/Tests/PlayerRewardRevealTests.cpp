// The reward popup at the end of the golden run is the game's reward reveal screen of the screen
// prefabs: the run's events go on with presses of the back key, which open the box of each pending
// reward, speed its count-up and continue, until the popup has handed out every reward. The run
// logs no fault, and the next start on the same device root reads the rewards' coins back on top
// of the run's own. Drawn through the OpenGL ES device, the popup's closed box and the card of
// its first reward match their golden images within 1 per channel.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Player/Tests/PlayerDataFolders.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"

namespace
{
// The golden run's end shows the popup in this frame.
constexpr int kRunEndFrame = 5475;
constexpr int kRevealFrames = 7500;
// The back key (KeyCode.Escape), pressed every 200 frames from just after the run's end: enough
// for each reward's reveal to reach its prompt to continue before the next press.
constexpr int kBackKey = 27;
constexpr int kFirstPress = kRunEndFrame + 5;
constexpr int kPressEvery = 200;
// The frames compared with golden images: the first reward's closed box before the first press,
// and its card once it has faded in.
constexpr int kClosedBoxFrame = kFirstPress - 2;
constexpr int kCardFrame = 5560;

std::string RevealFramePath(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
    return folder + name;
}

std::string RevealGoldenPath(int frame)
{
    return std::string(SKARROW_GOLDEN_RUN_DATA) + "/RewardRevealFrame" + std::to_string(frame) + "GLES.png";
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// The coins of the first line of `text` that starts with `prefix` and goes on with "coins N";
// -1 without one.
int CoinsAfter(const std::string& text, const std::string& prefix)
{
    const std::vector<std::string> lines = PlayerDataFolders::LinesStartingWith(text, prefix);
    int coins = -1;
    if (lines.empty() || std::sscanf(lines.front().c_str() + prefix.size(), "coins %d", &coins) != 1)
        return -1;
    return coins;
}

TEST(PlayerRewardReveal, TheBackKeyRevealsTheRunsPendingRewardsWithoutFaultsAndTheirCoinsAreSaved)
{
    TempFolder data;
    TempFolder device;
    TempFolder events;
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const std::string script = events.Path() + "/RewardReveal.txt";
    {
        std::ofstream file(script);
        file << PlayerDataFolders::ReadTextFile(SKARROW_GOLDEN_RUN_EVENTS) << "\n";
        for (int frame = kFirstPress; frame + 1 < kRevealFrames; frame += kPressEvery)
            file << frame << " key down " << kBackKey << "\n" << frame + 1 << " key up " << kBackKey << "\n";
    }
    // With an OpenGL ES display the run draws its frames and writes the two compared ones; without
    // one (only off continuous integration) it runs in batch mode and checks the log alone.
    const bool draws = IsGLESDisplayAvailable();
    if (!draws && IsContinuousIntegrationRun())
        ADD_FAILURE() << "No EGL display: the OpenGL ES tests must run under CI";
    TempFolder frames;
    std::vector<std::string> arguments = {"-device-root", device.Path(), "-data-folder", data.Path(), "-frames",
                                          std::to_string(kRevealFrames), "-events", script, "-screen-width", "284",
                                          "-screen-height", "160"};
    if (draws)
        for (const std::string& argument :
             {std::string("-write-frames"), frames.Path(), std::string("-write-frame-numbers"),
              std::to_string(kClosedBoxFrame) + "," + std::to_string(kCardFrame)})
            arguments.push_back(argument);
    else
        arguments.insert(arguments.begin(), "-batchmode");
    const ProgramRunResult run = RunProgramCapturingOutput(SKARROW_PLAYER_PATH, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    const std::string runEnd = "RunEvent: frame " + std::to_string(kRunEndFrame) + " profile saved ";
    const int runCoins = CoinsAfter(run.output, runEnd);
    ASSERT_GE(runCoins, 0) << "the run ends in frame " << kRunEndFrame;
    ASSERT_NE(run.output.find("Screens: frame " + std::to_string(kRunEndFrame) + " Show RunEnd"), std::string::npos);
    for (const char* fault : {"Strings: no text for", "VexelEngine.Debug:LogError", "VexelEngine.Debug:LogWarning",
                              "Exception", " error", "RewardRevealScreen"})
        EXPECT_EQ(Count(run.output, fault), 0u) << fault;
    for (int frame : {kClosedBoxFrame, kCardFrame})
    {
        if (!draws)
            break;
        Image drawn;
        ASSERT_TRUE(LoadImageFile(RevealFramePath(frames.Path(), frame), drawn)) << frame;
        EXPECT_EQ(CompareWithGoldenImage(drawn, RevealGoldenPath(frame)), 0) << frame;
    }

    const ProgramRunResult next = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(), "-frames", "3"});
    ASSERT_EQ(next.exitCode, 0) << next.output.substr(0, 4000);
    const int readBack = CoinsAfter(next.output, "RunEvent: frame 2 profile ");
    EXPECT_GT(readBack, runCoins) << "the revealed rewards' coins are saved";
}
} // namespace
