// The golden run: the data builder's game scene (loaded by the loading screen of the first scene,
// the run's profile read in frame 2) played by the headless player for three minutes and a few
// seconds (11,000 display-link ticks at 60 a second) with the touch script GoldenRun.txt, from the
// main menu's play button on. The character swipes around the obstacles that every lane holds,
// collects the coin rows, the daily word's letters and then a pickup of every power-up, ride and
// reward-box kind, rides a hoverboard after a double tap until the ride's time runs out, jumps high
// with super sneakers and twice with the character boost, and finally swipes right into the red box
// of the right lane and crashes; the continue offer's popup counts down without a tap and the run
// ends. The in-run HUD shows the run's score, coins and multiplier of the same frame over it, in its
// frames and in every frame's trace. Its log (every event line and the run trace once a second) is
// the checked-in golden log, ten of its frames match their golden images within 1 per channel, every
// 100th frame shows the ground under the character (no sky), neither the data builder nor a run
// logs a line at the error or exception level, two runs on fresh device roots are the same byte for
// byte (every trace line and the frames), and a third run on the first one's device root reads back
// the coins and the best score the first one saved.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Player/Tests/GroundUnderTheCharacter.h"
#include "Player/Tests/PlayerDataFolders.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"

namespace GoldenRunTest
{
// The engine frames compared with golden images: coin rows, obstacles in the lanes, the side road's
// vehicles and a prop (190); the right lane ahead with the daily word's first letter some 40 frames
// before the run takes it (1520); the character on the hoverboard (3010); the coin magnet pulling
// coins (5113); the jetpack's flight at its height (5713); the top of the pogo's long bounce (6746);
// the score multiplier, the HUD showing the doubled multiplier "x2" (7100); the air jump's second
// rise (8632); the top of a high jump with super sneakers (9883); the track just before the final
// swipe (10560).
constexpr int kGoldenFrames[] = {190, 1520, 3010, 5113, 5713, 6746, 7100, 8632, 9883, 10560};
constexpr int kTickCount = 11000;
constexpr const char* kTicks = "11000";
// The golden log keeps the trace of every frame whose number is a multiple of this (once a second).
constexpr int kTraceEvery = 60;
// Every frame whose number is a multiple of this is written too, and its rows under the character
// (the bottom fifth of the frame, where the camera looks down at the track and the ground around it)
// show no sky.
constexpr int kGroundEvery = 100;
// The frames the first two runs write: the golden ones and every kGroundEvery-th, in order.
std::vector<int> WrittenFrames()
{
    std::vector<int> frames(std::begin(kGoldenFrames), std::end(kGoldenFrames));
    for (int frame = kGroundEvery; frame < kTickCount; frame += kGroundEvery)
        frames.push_back(frame);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

std::string FrameNumbers()
{
    std::string list;
    for (int frame : WrittenFrames())
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    return list;
}

using PlayerDataFolders::TaggedErrorLines;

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
    // The console tags every line at the error or exception level: the builder and the runs log none.
    const PlayerDataFolders::ConsoleLevelTagsScope tags;
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    EXPECT_EQ(TaggedErrorLines(built.output), std::vector<std::string>());
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    // Two runs at once, each on a fresh device root.
    const auto [run, again] = PlayerDataFolders::PlayTwiceAtOnce(
        [&](int i) { return PlayGoldenRun(data.Path(), devices[i].Path(), frames[i].Path()); });
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    ASSERT_EQ(again.exitCode, 0) << again.output.substr(0, 4000);
    for (const char* wrong : {"Exception", " error"})
        EXPECT_EQ(run.output.find(wrong), std::string::npos) << wrong;
    EXPECT_EQ(TaggedErrorLines(run.output), std::vector<std::string>());
    EXPECT_EQ(TaggedErrorLines(again.output), std::vector<std::string>());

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
    EXPECT_TRUE(Has(logged, "RunEvent: frame 24 pickup coins 1"));
    EXPECT_TRUE(Has(logged, " powerup start kind "));
    // The double tap of ticks 2812 to 2822 rides a hoverboard (power-up kind 1) from the profile's
    // hoverboards; the ride ends when its time runs out, the run going on.
    std::vector<std::string> rides;
    for (const std::string& line : logged)
        if (line.find(" powerup ") != std::string::npos && line.size() > 7 &&
            line.compare(line.size() - 7, 7, " kind 1") == 0)
            rides.push_back(line);
    ASSERT_EQ(rides.size(), 2u);
    EXPECT_EQ(rides[0], "RunEvent: frame 2825 powerup start kind 1");
    EXPECT_EQ(rides[1], "RunEvent: frame 3724 powerup end kind 1");
    EXPECT_FALSE(Has(logged, " stumble "));
    std::vector<std::string> crashes;
    for (const std::string& line : logged)
        if (line.find(" crash cause ") != std::string::npos)
            crashes.push_back(line);
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0].rfind("RunEvent: frame 10604 crash cause 2 ", 0), 0u) << crashes[0];
    EXPECT_TRUE(Has(logged, "RunEvent: frame 10979 run end "));
    EXPECT_EQ(logged.back().rfind("RunEvent: frame 10979 profile saved ", 0), 0u) << logged.back();

    // The HUD follows the run: every frame's trace carries what it shows, the run's score, coins
    // and multiplier of that same frame; the doubled multiplier shows as "x2". While the score bonus
    // (power-up kind 28) runs, the HUD counts its multiplier up to the run's.
    size_t traced = 0;
    std::vector<std::string> behind;
    bool bonus = false;
    for (const std::string& line : lines)
    {
        if (line.find(" powerup start kind 28") != std::string::npos)
            bonus = true;
        if (line.find(" powerup end kind 28") != std::string::npos)
            bonus = false;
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
        const bool multiplierShown =
            bonus ? shownMultiplier >= 1 && shownMultiplier <= multiplier : shownMultiplier == multiplier;
        if (shownScore != score || shownCoins != coins || !multiplierShown)
            behind.push_back(line);
    }
    EXPECT_GT(traced, 10000u);
    EXPECT_EQ(behind.size(), 0u) << "the first frame whose HUD differs: " << (behind.empty() ? "" : behind[0]);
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
    EXPECT_EQ(letters, (std::vector<std::string>{"RunEvent: frame 1560 pickup type 1024",
                                                  "RunEvent: frame 3041 pickup type 1024",
                                                  "RunEvent: frame 4395 pickup type 1024"}));
    for (const char* event :
         {"RunEvent: frame 5031 pickup type 2", "RunEvent: frame 5031 powerup start kind 8",
          "RunEvent: frame 5031 magnet on", "RunEvent: frame 5062 pickup type 64",
          "RunEvent: frame 5062 powerup start kind 28", "RunEvent: frame 5370 pickup type 8",
          "RunEvent: frame 5370 ride Jetpack", "RunEvent: frame 6081 ride RunningRide",
          "RunEvent: frame 6284 pickup type 256", "RunEvent: frame 6605 pickup type 2048",
          "RunEvent: frame 6605 ride SecondRide", "RunEvent: frame 6886 powerup start kind 26",
          "RunEvent: frame 6953 pickup type 32", "RunEvent: frame 6953 powerup start kind 10",
          "RunEvent: frame 8366 powerup start kind 27", "RunEvent: frame 8454 pickup type 4",
          "RunEvent: frame 8454 powerup start kind 7", "RunEvent: frame 8454 high jump on",
          "RunEvent: frame 8996 pickup type 16", "RunEvent: frame 10034 pickup type 1"})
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
    EXPECT_EQ(written, WrittenFrames().size());
    // The ground, the side road and the environment go on for as long as the run does.
    for (int frame = kGroundEvery; frame < kTickCount; frame += kGroundEvery)
    {
        Image drawn;
        ASSERT_TRUE(LoadImageFile(FramePath(frames[0].Path(), frame), drawn)) << frame;
        EXPECT_EQ(GroundUnderTheCharacter::SkyPixels(drawn), 0) << "frame " << frame << " shows sky under the character";
    }
    EXPECT_EQ(RunLines(again.output), lines);

    // A third run on the first one's device root reads back what it saved.
    const ProgramRunResult third = PlayGoldenRun(data.Path(), devices[0].Path(), "");
    ASSERT_EQ(third.exitCode, 0) << third.output.substr(0, 4000);
    EXPECT_EQ(TaggedErrorLines(third.output), std::vector<std::string>());
    const std::vector<std::string> saved = PlayerDataFolders::LinesStartingWith(run.output, "RunEvent: frame 10979 profile saved ");
    ASSERT_EQ(saved.size(), 1u);
    int coins = 0, best = 0;
    ASSERT_EQ(std::sscanf(saved[0].c_str(), "RunEvent: frame 10979 profile saved coins %d highscore %d", &coins, &best), 2);
    EXPECT_EQ(RunLines(third.output).front(), "RunEvent: frame 2 profile coins " + std::to_string(coins) +
                                                  " highscore " + std::to_string(best) + " from file yes");
}
} // namespace GoldenRunTest
