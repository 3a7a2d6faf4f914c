// The golden run: the data builder's run scene (loaded by the loading screen of the first scene,
// the run's profile read in frame 2) played by the headless player for three minutes and a few
// seconds (11,000 display-link ticks at 60 a second) with the touch script GoldenRun.txt. The character
// swipes around the obstacles that every lane holds, collects the coin rows, the daily word's
// letters and then a pickup of every power-up, ride and reward-box kind, rides a hoverboard after a
// double tap until the ride's time runs out, jumps high with super sneakers and twice with the
// character boost, and finally swipes right into the red box of the right lane and crashes; the
// continue offer's popup counts down without a tap and the run ends.
// The in-run HUD shows the run's score, coins and multiplier over it, in its frames and its trace.
// Its log (every event line and the run trace once a second) is the checked-in golden log, nine of
// its frames match their golden images within 1 per channel, two runs on fresh device roots are the
// same byte for byte (every trace line and the frames), and a third run on the first one's device
// root reads back the coins and the best score the first one saved.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Player/Tests/PlayerDataFolders.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"

namespace GoldenRunTest
{
// The engine frames compared with golden images: coin rows, obstacles in the lanes, the side road's
// vehicles and a prop (177); the right lane ahead with the daily word's first letter some 40 frames
// before the run takes it (1507); the character on the hoverboard (2997); the coin magnet pulling
// coins (5100); the jetpack's flight at its height (5700); the score multiplier, the HUD showing the
// doubled multiplier "x2" (6400); the top of a high jump with super sneakers (7373); the air jump's
// second rise (8267); the top of the pogo's long bounce (9964); the track just before the final
// swipe (10485).
constexpr int kGoldenFrames[] = {177, 1507, 2997, 5100, 5700, 6400, 7373, 8267, 9964, 10485};
constexpr const char* kTicks = "11000";
// The golden log keeps the trace of every frame whose number is a multiple of this (once a second).
constexpr int kTraceEvery = 60;

std::string FrameNumbers()
{
    std::string list;
    for (int frame : kGoldenFrames)
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    return list;
}

std::string FramePath(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
    return folder + name;
}

std::string GoldenFramePath(int frame)
{
    return std::string(SKARROW_GOLDEN_RUN_DATA) + "/GoldenRunFrame" + std::to_string(frame) + "GLES.png";
}

// The run's trace and event lines without the place they were logged from.
std::vector<std::string> RunLines(const std::string& output)
{
    std::vector<std::string> lines;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(output, "Run"))
        if (line.rfind("RunTrace: ", 0) == 0 || line.rfind("RunEvent: ", 0) == 0)
            lines.push_back(line.substr(0, line.find(" (Filename:")));
    return lines;
}

// The golden log's lines: every event line, and the trace of every kTraceEvery-th frame.
std::vector<std::string> GoldenLogLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
    {
        int frame = 0;
        if (line.rfind("RunEvent: ", 0) == 0 ||
            (std::sscanf(line.c_str(), "RunTrace: frame %d", &frame) == 1 && frame % kTraceEvery == 0))
            kept.push_back(line);
    }
    return kept;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

ProgramRunResult PlayGoldenRun(const std::string& data, const std::string& device, const std::string& frames)
{
    // A quarter of the default screen's width and height: the software rasteriser's time grows with
    // the pixels of 11,000 frames, and the run's log does not depend on the screen's size.
    std::vector<std::string> arguments = {"-device-root", device, "-data-folder", data, "-frames", kTicks,
                                          "-events", SKARROW_GOLDEN_RUN_EVENTS, "-screen-width", "284",
                                          "-screen-height", "160"};
    if (frames.empty())
        arguments.insert(arguments.begin(), "-batchmode");
    else
        for (const std::string& argument : {std::string("-write-frames"), frames, std::string("-write-frame-numbers"),
                                            FrameNumbers()})
            arguments.push_back(argument);
    return RunProgramCapturingOutput(SKARROW_PLAYER_PATH, arguments);
}

bool Has(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(PlayerGoldenRun, TheThreeMinuteRunPlaysItsGoldenLogAndFramesTheSameEveryTime)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder data;
    TempFolder devices[2];
    TempFolder frames[2];
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    // Two runs at once, each on a fresh device root.
    auto second = std::async(std::launch::async, [&] { return PlayGoldenRun(data.Path(), devices[1].Path(), frames[1].Path()); });
    const ProgramRunResult run = PlayGoldenRun(data.Path(), devices[0].Path(), frames[0].Path());
    const ProgramRunResult again = second.get();
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    ASSERT_EQ(again.exitCode, 0) << again.output.substr(0, 4000);
    for (const char* wrong : {"Exception", " error"})
        EXPECT_EQ(run.output.find(wrong), std::string::npos) << wrong;

    // The golden log, line by line.
    const std::vector<std::string> lines = RunLines(run.output);
    const std::vector<std::string> logged = GoldenLogLines(lines);
    const std::vector<std::string> golden =
        PlayerDataFolders::LinesStartingWith(PlayerDataFolders::ReadTextFile(SKARROW_GOLDEN_RUN_LOG), "Run");
    ASSERT_GT(golden.size(), 180u);
    for (size_t i = 0; i < logged.size() && i < golden.size(); ++i)
        ASSERT_EQ(logged[i], golden[i]) << "line " << i + 1;
    EXPECT_EQ(logged.size(), golden.size());

    // What the run shows: coins collected, power-ups taken, no stumble (every obstacle is passed in
    // another lane), and one crash, the last: the red box of the right lane, then the run's end and
    // the profile saved.
    EXPECT_TRUE(Has(logged, "RunEvent: frame 11 pickup coins 1"));
    EXPECT_TRUE(Has(logged, " powerup start kind "));
    // The double tap of ticks 2799 to 2809 rides a hoverboard (power-up kind 1) from the profile's
    // hoverboards; the ride ends when its time runs out, the run going on.
    std::vector<std::string> rides;
    for (const std::string& line : logged)
        if (line.find(" powerup ") != std::string::npos && line.size() > 7 &&
            line.compare(line.size() - 7, 7, " kind 1") == 0)
            rides.push_back(line);
    ASSERT_EQ(rides.size(), 2u);
    EXPECT_EQ(rides[0], "RunEvent: frame 2812 powerup start kind 1");
    EXPECT_EQ(rides[1], "RunEvent: frame 3711 powerup end kind 1");
    EXPECT_FALSE(Has(logged, " stumble "));
    std::vector<std::string> crashes;
    for (const std::string& line : logged)
        if (line.find(" crash cause ") != std::string::npos)
            crashes.push_back(line);
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0].rfind("RunEvent: frame 10523 crash cause 2 ", 0), 0u) << crashes[0];
    EXPECT_TRUE(Has(logged, "RunEvent: frame 10898 run end "));
    EXPECT_EQ(logged.back().rfind("RunEvent: frame 10898 profile saved ", 0), 0u) << logged.back();

    // The HUD follows the run: every traced frame carries what it shows, its coins and multiplier
    // those of the run and its score at most one frame's points behind; the doubled multiplier of
    // the run's last minute shows as "x2".
    size_t traced = 0;
    // While the score bonus (power-up kind 28) runs, the HUD counts its multiplier up to the run's.
    bool bonus = false;
    for (const std::string& line : logged)
    {
        if (line.find(" powerup start kind 28") != std::string::npos)
            bonus = true;
        if (line.find(" powerup end kind 28") != std::string::npos)
            bonus = false;
        if (line.rfind("RunTrace: ", 0) != 0)
            continue;
        ++traced;
        int frame = 0, coins = 0, score = 0, multiplier = 0, shownScore = -1, shownCoins = -1, shownMultiplier = -1;
        ASSERT_EQ(std::sscanf(line.c_str(),
                              "RunTrace: frame %d time %*f lane %*d distance %*f height %*f speed %*f coins %d score "
                              "%d multiplier %d hud %d %d x%d",
                              &frame, &coins, &score, &multiplier, &shownScore, &shownCoins, &shownMultiplier),
                  7)
            << line;
        EXPECT_EQ(shownCoins, coins) << line;
        if (bonus)
        {
            EXPECT_LE(shownMultiplier, multiplier) << line;
            EXPECT_GE(shownMultiplier, 1) << line;
        }
        else
            EXPECT_EQ(shownMultiplier, multiplier) << line;
        EXPECT_LE(shownScore, score) << line;
        EXPECT_GE(shownScore, score - 2 * multiplier - 4 * multiplier) << line;
    }
    EXPECT_GT(traced, 170u);
    EXPECT_TRUE(Has(logged, " multiplier 2 hud "));
    // The daily word's three letters (type 1024); once the word is complete, the pickups of every
    // power-up, ride and reward-box kind: the coin magnet (2, power-up kind 8, its magnet on), super
    // sneakers (4, kind 7, high jumps on), the jetpack (8, its ride), the mystery box (16), the score
    // multiplier (32, kind 10), the mystery power-up (64, drawing the score bonus 28, the coin
    // booster 26 and the character boost 27), the super mystery box (256) and the pogo (2048, the
    // second ride); and a key (1).
    std::vector<std::string> letters;
    for (const std::string& line : logged)
        if (line.find(" pickup type 1024") != std::string::npos)
            letters.push_back(line);
    EXPECT_EQ(letters, (std::vector<std::string>{"RunEvent: frame 1547 pickup type 1024",
                                                  "RunEvent: frame 3032 pickup type 1024",
                                                  "RunEvent: frame 4382 pickup type 1024"}));
    for (const char* event :
         {"RunEvent: frame 5018 pickup type 2", "RunEvent: frame 5018 powerup start kind 8",
          "RunEvent: frame 5018 magnet on", "RunEvent: frame 5049 pickup type 64",
          "RunEvent: frame 5049 powerup start kind 28", "RunEvent: frame 5358 pickup type 8",
          "RunEvent: frame 5358 ride Jetpack", "RunEvent: frame 6068 ride RunningRide",
          "RunEvent: frame 6272 pickup type 256", "RunEvent: frame 6305 pickup type 32",
          "RunEvent: frame 6305 powerup start kind 10", "RunEvent: frame 6875 powerup start kind 26",
          "RunEvent: frame 6937 pickup type 4", "RunEvent: frame 6937 powerup start kind 7",
          "RunEvent: frame 6937 high jump on", "RunEvent: frame 7489 pickup type 1",
          "RunEvent: frame 8085 powerup start kind 27", "RunEvent: frame 8603 pickup type 16",
          "RunEvent: frame 9845 pickup type 2048", "RunEvent: frame 9845 ride SecondRide"})
        EXPECT_TRUE(Has(logged, event)) << event;

    // The golden frames, and the second run the same byte for byte.
    for (int frame : kGoldenFrames)
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), frame), drawn)) << frame;
        EXPECT_EQ(CompareWithGoldenImage(drawn, GoldenFramePath(frame)), 0) << frame;
        EXPECT_EQ(FileBytes(FramePath(frames[0].Path(), frame)), FileBytes(FramePath(frames[1].Path(), frame)))
            << "frame " << frame << " differs between the runs";
    }
    size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(frames[0].Path()))
        written += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(written, std::size(kGoldenFrames));
    EXPECT_EQ(RunLines(again.output), lines);

    // A third run on the first one's device root reads back what it saved.
    const ProgramRunResult third = PlayGoldenRun(data.Path(), devices[0].Path(), "");
    ASSERT_EQ(third.exitCode, 0) << third.output.substr(0, 4000);
    const std::vector<std::string> saved = PlayerDataFolders::LinesStartingWith(run.output, "RunEvent: frame 10898 profile saved ");
    ASSERT_EQ(saved.size(), 1u);
    int coins = 0, best = 0;
    ASSERT_EQ(std::sscanf(saved[0].c_str(), "RunEvent: frame 10898 profile saved coins %d highscore %d", &coins, &best), 2);
    EXPECT_EQ(RunLines(third.output).front(), "RunEvent: frame 2 profile coins " + std::to_string(coins) +
                                                  " highscore " + std::to_string(best) + " from file yes");
}
} // namespace GoldenRunTest
