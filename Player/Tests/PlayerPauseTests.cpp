// A trip to the background during a run in the headless player: the data builder's game scene
// played with the shell's event script PauseRun.txt, whose run resigns, goes to the background and
// comes back. The screens' log shows the game screen during the run, one save of the profile while
// the application leaves, the pause screen once on the return and the resume raised once.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace PlayerPauseTests
{
// "Screens: frame <n> <call>" without its prefix and frame number.
std::string CallOf(const std::string& line)
{
    const size_t space = line.find(' ', std::string("Screens: frame ").size());
    const std::string call = space == std::string::npos ? line : line.substr(space + 1);
    return call.substr(0, call.find(" (Filename:"));
}

size_t IndexOf(const std::vector<std::string>& calls, const std::string& call, size_t from = 0)
{
    return size_t(std::find(calls.begin() + std::min(from, calls.size()), calls.end(), call) - calls.begin());
}

TEST(PlayerPause, ATripToTheBackgroundSavesOnceAndShowsThePauseScreenOnce)
{
    TempFolder data;
    TempFolder device;
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    const ProgramRunResult run = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(), "-frames",
                              "1800", "-events", SKARROW_PAUSE_RUN_EVENTS, "-screen-width", "284",
                              "-screen-height", "160"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no request popup for kind"), std::string::npos) << "no request is dropped";
    std::vector<std::string> calls;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(run.output, "Screens: "))
        calls.push_back(CallOf(line));

    const size_t game = IndexOf(calls, "Show GameScreen");
    const size_t leaving = std::min(IndexOf(calls, "Focus 0"), IndexOf(calls, "Pause 1"));
    const size_t back = IndexOf(calls, "Pause 0", leaving);
    const size_t resumed = IndexOf(calls, "Resumed");
    const size_t pauseScreen = IndexOf(calls, "Show PauseScreen");
    ASSERT_LT(game, leaving) << "the run's game screen is up before the trip";
    ASSERT_LT(leaving, back);
    ASSERT_LT(back, calls.size()) << run.output;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Show PauseScreen"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Resumed"), 1);
    EXPECT_GT(pauseScreen, back) << "the pause screen shows after the return";
    EXPECT_LT(pauseScreen, resumed) << "and before the resume is raised";
    // The profile is written once from leaving to the resume.
    size_t saves = 0;
    for (size_t i = leaving; i < resumed && i < calls.size(); ++i)
        saves += calls[i].rfind("ProfileSaved ", 0) == 0;
    std::string log;
    for (const std::string& call : calls)
        log += call + "\n";
    EXPECT_EQ(saves, 1u) << log;
}
} // namespace PlayerPauseTests
