// Pauses of a run in the headless player on the data builder's game scene. A trip to the
// background: the shell's event script PauseRun.txt, whose run resigns, goes to the background and
// comes back. The screens' log shows the game screen during the run, one save of the profile while
// the application leaves, the pause screen once on the return and the resume raised once. Taps:
// the touch script PauseResumeSession.txt pauses the run with the HUD's pause button, resumes it
// with the pause screen's resume button and plays it on to its end; the screens' log and the run's
// events are the checked-in golden log.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "Player/Tests/PlayerScriptWarnings.h"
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
                              "3600", "-events", SKARROW_PAUSE_RUN_EVENTS, "-screen-width", "284",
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

// The screens' and the run's event lines in the order logged, without the place they were logged from.
std::vector<std::string> SessionLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(text, ""))
        if (line.rfind("Screens: ", 0) == 0 || line.rfind("RunEvent: ", 0) == 0)
            lines.push_back(line.substr(0, line.find(" (Filename:")));
    return lines;
}

// The frame number of a "<prefix>: frame <n> ..." line; -1 when it has none.
int FrameOf(const std::string& line)
{
    int frame = -1;
    const size_t at = line.find(": frame ");
    return at != std::string::npos && std::sscanf(line.c_str() + at, ": frame %d", &frame) == 1 ? frame : -1;
}

TEST(PlayerPause, TapsPauseAndResumeTheRunWhichEndsAsTheGoldenLogSays)
{
    TempFolder data;
    TempFolder device;
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const ProgramRunResult run =
        RunProgramCapturingOutput(SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder",
                                                        data.Path(), "-frames", "1040", "-events",
                                                        SKARROW_PAUSE_RESUME_EVENTS});
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    for (const char* fault : {"Exception", " error", "Strings: no text for", "VexelEngine.Debug:LogError"})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << fault;
    EXPECT_EQ(PlayerScriptWarnings::Unexpected(run.output), std::vector<std::string>{});

    // The golden log, line by line.
    const std::vector<std::string> lines = SessionLines(run.output);
    const std::vector<std::string> golden = SessionLines(PlayerDataFolders::ReadTextFile(SKARROW_PAUSE_RESUME_GOLDEN));
    ASSERT_FALSE(golden.empty());
    for (size_t i = 0; i < lines.size() && i < golden.size(); ++i)
        ASSERT_EQ(lines[i], golden[i]) << "line " << i + 1;
    EXPECT_EQ(lines.size(), golden.size());

    // What the log shows: the pause button's tap brings up the pause screen over the game screen
    // and pauses the run in that frame; the resume button's tap brings the game screen back, whose
    // countdown resumes the run later; the run then crashes, ends and saves the profile.
    std::vector<std::string> calls;
    for (const std::string& line : lines)
        calls.push_back(line.substr(0, 9) == "Screens: " ? CallOf(line) : line.substr(line.find(' ', 17) + 1));
    const size_t game = IndexOf(calls, "Show GameScreen");
    const size_t pauseScreen = IndexOf(calls, "Show PauseScreen", game);
    const size_t paused = IndexOf(calls, "paused", game);
    const size_t back = IndexOf(calls, "Show GameScreen", pauseScreen);
    const size_t resumed = IndexOf(calls, "resumed", back);
    std::string log;
    for (const std::string& line : lines)
        log += line + "\n";
    ASSERT_LT(resumed, calls.size()) << log;
    EXPECT_EQ(FrameOf(lines[paused]), FrameOf(lines[pauseScreen])) << "the pause screen pauses the run as it shows";
    EXPECT_LT(IndexOf(calls, "Hide GameScreen", game), pauseScreen) << "the HUD gives way to the pause screen";
    EXPECT_LT(IndexOf(calls, "Hide PauseScreen", pauseScreen), back);
    EXPECT_GT(FrameOf(lines[resumed]), FrameOf(lines[back]) + 60) << "the countdown takes over a second";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Show PauseScreen"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "paused"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resumed"), 1);
    size_t end = calls.size();
    for (size_t i = resumed; i < calls.size(); ++i)
        if (calls[i].rfind("run end ", 0) == 0)
            end = i;
    ASSERT_LT(end, calls.size());
    ASSERT_LT(end + 1, calls.size());
    EXPECT_EQ(calls[end + 1].rfind("profile saved coins ", 0), 0u) << calls[end + 1];

    // The run's clock stands from the pause to the resume and goes on after it.
    double pausedAt = -1.0, last = -1.0;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(run.output, "RunTrace: "))
    {
        const int frame = FrameOf(line);
        double time = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find(" time "), " time %lf", &time), 1) << line;
        if (frame == FrameOf(lines[paused]))
            pausedAt = time;
        if (frame > FrameOf(lines[paused]) && frame < FrameOf(lines[resumed]))
        {
            EXPECT_DOUBLE_EQ(time, pausedAt) << line;
        }
        last = time;
    }
    EXPECT_GT(last, pausedAt + 1.0);
}
} // namespace PlayerPauseTests
