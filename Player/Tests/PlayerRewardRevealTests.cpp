// The reward popup at the end of the golden run is the game's reward reveal screen of the screen
// prefabs: the run's events go on with presses of the back key, which open the box of each pending
// reward, speed its count-up and continue, until the popup has handed out every reward. The run
// logs no fault, and the next start on the same device root reads the rewards' coins back on top
// of the run's own, which the results screen counts in once the popup has closed. The run's new
// best score makes the highscore's outfit reward the popup's first, alone in its round; the further
// rounds hand out the rewards pending beside it. Drawn through the OpenGL ES device, the outfit
// reward's panel, before and at its prompt to continue, the next round's closed box and that box's
// card match their golden images within 1 per channel. Taps instead of the back key reach the
// popup's tap areas through its own camera, over the results screen's under it.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Player/Tests/PlayerDataFolders.h"
#include "Player/Tests/PlayerScriptWarnings.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"

namespace
{
// The golden run's end shows the popup in this frame.
constexpr int kRunEndFrame = 10979;
constexpr int kRevealFrames = 15000;
// The back key (KeyCode.Escape), pressed every 400 frames from just after the run's end: enough
// for each reward's reveal to reach its prompt to continue before the next press.
constexpr int kBackKey = 27;
constexpr int kFirstPress = kRunEndFrame + 9;
constexpr int kPressEvery = 400;
// The frames compared with golden images: the outfit reward's panel before the first press and at
// its prompt to continue; the next round's closed box before the third press, and its card once it
// has faded in; the results screen by itself once the popup has closed.
constexpr int kOutfitPanelFrame = kFirstPress - 2;
constexpr int kOutfitPromptFrame = kFirstPress + 165;
constexpr int kClosedBoxFrame = kFirstPress + 2 * kPressEvery - 2;
constexpr int kCardFrame = kFirstPress + 1048;
constexpr int kResultsFrame = kFirstPress + 1548;
constexpr int kComparedFrames[] = {kOutfitPanelFrame, kOutfitPromptFrame, kClosedBoxFrame, kCardFrame,
                                   kResultsFrame};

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

// What a reveal run found: the run's log, the coins the run's end saved and the coins the next
// start read back.
struct RevealRun
{
    std::string output;
    int runCoins = -1;
    int readBack = -1;
};

// The golden run's events and then `presses` on fresh data and device folders, with the player's
// `extra` arguments (batch mode unless they write frames), checked for a fault-free run whose end
// shows the results screen; then a start on the same device root.
void PlayReveal(const std::string& presses, const std::vector<std::string>& extra, RevealRun& out)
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
        file << PlayerDataFolders::ReadTextFile(SKARROW_GOLDEN_RUN_EVENTS) << "\n" << presses;
    }
    std::vector<std::string> arguments = {"-device-root", device.Path(), "-data-folder", data.Path(), "-frames",
                                          std::to_string(kRevealFrames), "-events", script, "-screen-width", "284",
                                          "-screen-height", "160"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    if (extra.empty())
        arguments.insert(arguments.begin(), "-batchmode");
    const ProgramRunResult run = RunProgramCapturingOutput(SKARROW_PLAYER_PATH, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    out.output = run.output;
    const std::string runEnd = "RunEvent: frame " + std::to_string(kRunEndFrame) + " profile saved ";
    out.runCoins = CoinsAfter(run.output, runEnd);
    ASSERT_GE(out.runCoins, 0) << "the run ends in frame " << kRunEndFrame;
    ASSERT_NE(run.output.find("Screens: frame " + std::to_string(kRunEndFrame) + " Show RunEnd"), std::string::npos);
    // The reveal's own faults are lines of its name ("RewardRevealScreen: ..."); the screen
    // controller's log lines carry the reveal's methods in their stack traces.
    for (const char* fault : {"Strings: no text for", "VexelEngine.Debug:LogError", "Exception", " error",
                              "\nRewardRevealScreen"})
        EXPECT_EQ(Count(run.output, fault), 0u) << fault;
    EXPECT_EQ(PlayerScriptWarnings::Unexpected(run.output), std::vector<std::string>{});
    // The results screen under the popup counts the run's coins in once.
    EXPECT_EQ(Count(run.output, " Count RunEnd coins "), 1u);
    EXPECT_EQ(Count(run.output, " Count RunEnd coins 0 "), 0u) << "the run collected coins";
    EXPECT_EQ(Count(run.output, " Counted RunEnd "), 1u);

    const ProgramRunResult next = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(), "-frames", "3"});
    ASSERT_EQ(next.exitCode, 0) << next.output.substr(0, 4000);
    out.readBack = CoinsAfter(next.output, "RunEvent: frame 2 profile ");
}

TEST(PlayerRewardReveal, TheBackKeyRevealsTheRunsPendingRewardsWithoutFaultsAndTheirCoinsAreSaved)
{
    std::string presses;
    for (int frame = kFirstPress; frame + 2 < kRevealFrames; frame += kPressEvery)
        presses += std::to_string(frame) + " key down " + std::to_string(kBackKey) + "\n" + std::to_string(frame + 2) +
                   " key up " + std::to_string(kBackKey) + "\n";
    // With an OpenGL ES display the run draws its frames and writes the two compared ones; without
    // one (only off continuous integration) it runs in batch mode and checks the log alone.
    const bool draws = IsGLESDisplayAvailable();
    if (!draws && IsContinuousIntegrationRun())
        ADD_FAILURE() << "No EGL display: the OpenGL ES tests must run under CI";
    TempFolder frames;
    std::vector<std::string> extra;
    if (draws)
    {
        std::string numbers;
        for (int frame : kComparedFrames)
            numbers += (numbers.empty() ? "" : ",") + std::to_string(frame);
        extra = {"-write-frames", frames.Path(), "-write-frame-numbers", numbers};
    }
    RevealRun run;
    PlayReveal(presses, extra, run);
    if (HasFatalFailure())
        return;
    for (int frame : kComparedFrames)
    {
        if (!draws)
            break;
        Image drawn;
        ASSERT_TRUE(LoadImageFile(RevealFramePath(frames.Path(), frame), drawn)) << frame;
        EXPECT_EQ(CompareWithGoldenImage(drawn, RevealGoldenPath(frame)), 0) << frame;
    }
    EXPECT_GT(run.readBack, run.runCoins) << "the revealed rewards' coins are saved";
}

// The popup's camera carries the toolkit's event camera: a tap in the middle of the 284 x 160
// screen reaches the popup's tap areas, not the results screen's tap area under them. Taps continue
// from the outfit reward's prompt, open the next boxes and continue from theirs as the back key
// does, until the popup closes; the results screen under it has counted the run's coins in: the
// rewards' and the run's coins are saved.
TEST(PlayerRewardReveal, ATapOnTheBoxOpensItThroughThePopupsCamera)
{
    std::string taps;
    for (int frame = kFirstPress; frame + 2 < kRevealFrames; frame += kPressEvery)
        taps += std::to_string(frame) + " touch began 1 142 80\n" + std::to_string(frame + 2) + " touch ended 1 142 80\n";
    RevealRun run;
    PlayReveal(taps, {}, run);
    if (HasFatalFailure())
        return;
    EXPECT_GT(run.readBack, run.runCoins) << "the tapped box's reward is granted and saved";
}
} // namespace
