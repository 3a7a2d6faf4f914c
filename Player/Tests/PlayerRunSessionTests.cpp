// The game's run played by the headless player on the data builder's game scene: an event script of
// right, up, down and left swipes reaches the input manager through the shell's touches, the
// session's test ride turns them into lane changes, a jump and a roll, and the run trace logs the
// lane, distance, height and speed of every frame. On the display link's virtual clock the log is
// the same on every run: it is compared line by line with the checked-in trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "Player/Tests/PlayerScriptWarnings.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace
{
using RunSessionRun = ProgramRunResult;

RunSessionRun RunSessionProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    return RunProgramCapturingOutput(program, arguments);
}

// The run trace's lines and its event lines, in the order logged.
std::vector<std::string> TraceAndEventLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(text, "Run"))
        if (line.rfind("RunTrace: ", 0) == 0 || line.rfind("RunEvent: ", 0) == 0)
            lines.push_back(line.substr(0, line.find(" (Filename:")));
    return lines;
}

TEST(PlayerRunSession, SwipesOfTheEventScriptPlayTheTraceOfTheGoldenRun)
{
    TempFolder data;
    TempFolder device;
    const RunSessionRun built = RunSessionProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    // The player's script metadata in the data folder.
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    const RunSessionRun run = RunSessionProgram(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(),
                              "-frames", "520", "-events", SKARROW_RUN_SESSION_SWIPES});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> traced = TraceAndEventLines(run.output);
    const std::vector<std::string> golden =
        TraceAndEventLines(PlayerDataFolders::ReadTextFile(SKARROW_RUN_SESSION_GOLDEN));
    ASSERT_FALSE(golden.empty());
    for (size_t i = 0; i < traced.size() && i < golden.size(); ++i)
        ASSERT_EQ(traced[i], golden[i]) << "line " << i + 1;
    EXPECT_EQ(traced.size(), golden.size());
    // The swipes did what the trace shows: two coins of the middle lane's first row, lane 2, a
    // jump; then the body sensor met the obstacle of lane 2 at body height and the run ended in a
    // crash there.
    auto seen = [&](const std::string& part)
    {
        for (const std::string& line : traced)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(seen(" lane 2 "));
    EXPECT_TRUE(seen(" height 18."));
    EXPECT_TRUE(seen("RunEvent: frame 57 pickup coins 2"));
    EXPECT_TRUE(seen("RunEvent: frame 161 crash cause 2 "));
    EXPECT_TRUE(seen("RunEvent: frame 452 run end "));
    // The results screen saved the profile: a fresh device root had none to read. The game scene
    // woke in frame 2, the frame after the loading screen began to load it. The coins are the Game
    // Center sign-in's reward and the run's two coins, which the results screen credits as it comes
    // up, under the popup of the new best score's reward.
    EXPECT_EQ(traced.front(), "RunEvent: frame 2 profile coins 0 highscore 0 from file no");
    EXPECT_EQ(traced.back(), "RunEvent: frame 452 profile saved coins 252 highscore 37");
}

// The golden run's batch log (its three minutes, the crash, the continue offer's countdown, the run's
// end and the way back to the menu) holds
// none of the lines that name a fault of the game, its scene or the engine, and each line that
// this build expects (the ads network without its app key) once.
TEST(PlayerRunSession, TheGoldenRunLogsNoFaults)
{
    TempFolder data;
    TempFolder device;
    const RunSessionRun built = RunSessionProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const RunSessionRun run = RunSessionProgram(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(), "-frames",
                              "11000", "-events", SKARROW_GOLDEN_RUN_EVENTS, "-screen-width", "284",
                              "-screen-height", "160"});
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    ASSERT_NE(run.output.find("RunEvent: frame 10979 run end "), std::string::npos);
    auto count = [&](const std::string& part)
    {
        size_t found = 0;
        for (size_t at = run.output.find(part); at != std::string::npos; at = run.output.find(part, at + 1))
            ++found;
        return found;
    };
    // A persistent manager parented under its container by its Awake; a badge's counter the
    // profile lacks; texts the language lacks; an end-of-run screen stored as the empty name.
    for (const char* fault : {"DontDestroyOnLoad only work for root GameObjects", "CounterBadge: no profile counter",
                              "Strings: no text for", "ScreenController.ShowScreenFrom: neither a screen name",
                              "VexelEngine.Debug:LogError", "Exception"})
        EXPECT_EQ(count(fault), 0u) << fault;
    EXPECT_EQ(PlayerScriptWarnings::Unexpected(run.output), std::vector<std::string>{});
    EXPECT_EQ(count("SupersonicAds: no app key is configured for this build"), 1u);
}

// Two runs on one device root: the first run's results save the profile to its file there (its new
// best score; the highscore reward's popup holds the coin count back), the second run reads it back
// and, with a score only equal to the best, counts its coins in at once and saves them; a run on
// another device root starts from a new profile.
TEST(PlayerRunSession, ASecondRunOnTheSameDeviceRootReadsBackTheSavedProfile)
{
    TempFolder data;
    TempFolder device;
    TempFolder otherDevice;
    const RunSessionRun built = RunSessionProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    auto profileLines = [&](const std::string& root)
    {
        const RunSessionRun run = RunSessionProgram(
            SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", root, "-data-folder", data.Path(), "-frames", "520",
                                  "-events", SKARROW_RUN_SESSION_SWIPES});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
        std::vector<std::string> lines;
        for (const std::string& line : TraceAndEventLines(run.output))
            if (line.find(" profile ") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> first = {"RunEvent: frame 2 profile coins 0 highscore 0 from file no",
                                            "RunEvent: frame 452 profile saved coins 252 highscore 37"};
    EXPECT_EQ(profileLines(device.Path()), first);
    // The first run's coins are the Game Center sign-in's reward of 250, granted once, and the run's
    // two. The second run collects the same two coins: they are credited on top, the best score
    // stays.
    const std::vector<std::string> second = {"RunEvent: frame 2 profile coins 252 highscore 37 from file yes",
                                             "RunEvent: frame 452 profile saved coins 254 highscore 37"};
    EXPECT_EQ(profileLines(device.Path()), second);
    EXPECT_EQ(profileLines(otherDevice.Path()), first);
}

// The same run on the scene with the character model: the model's trace names the clip the model
// chose each frame and whether the rig's legacy Animation component plays it. The run starts on the
// run clip; the swipes bring the lane change up, the jump and its landing and the roll, in that
// order, each played by the component (the roll comes just before the run crashes into the
// obstacle of lane 2, before the last swipe).
TEST(PlayerRunSessionModel, TheCharacterModelPlaysItsClipsThroughTheRunsSwipes)
{
    TempFolder data;
    TempFolder device;
    const RunSessionRun built = RunSessionProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--character-model"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    const RunSessionRun run = RunSessionProgram(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(),
                              "-frames", "520", "-events", SKARROW_RUN_SESSION_SWIPES});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> traced = PlayerDataFolders::LinesStartingWith(run.output, "ModelTrace: ");
    ASSERT_FALSE(traced.empty()) << run.output;
    // The first line of each clip played by the component, in the order of the run.
    auto first = [&](const std::string& clip)
    {
        const std::string part = " clip " + clip + " playing yes";
        for (size_t i = 0; i < traced.size(); ++i)
            if (traced[i].find(part) != std::string::npos)
                return int(i);
        return -1;
    };
    EXPECT_EQ(first("run"), 0) << traced.front();
    int previous = 0;
    for (const char* clip : {"laneHigher", "jump", "landing", "roll"})
    {
        const int at = first(clip);
        EXPECT_GT(at, previous) << clip;
        previous = at > previous ? at : previous;
    }
    // Every frame of the run is traced; behind a lane change the run clip is queued.
    EXPECT_EQ(traced.size(), PlayerDataFolders::LinesStartingWith(run.output, "RunTrace: ").size());
    const int laneChange = first("laneHigher");
    ASSERT_GE(laneChange, 0);
    EXPECT_NE(traced[size_t(laneChange)].find(" queued run"), std::string::npos);
}
// A developer key through the shell's key events: after a tap on the main menu's play button, 'o'
// typed at tick 39 starts the session's zigzag (the debug player builds have the keys), which
// swipes left and right every 0.05 s; 'o' typed at tick 119 stops it, and the lane stays as it is
// to the run's end.
TEST(PlayerRunSession, TypedKeysOfTheEventScriptStartAndStopTheZigzag)
{
    TempFolder data;
    TempFolder device;
    const RunSessionRun built = RunSessionProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const std::string events = data.Path() + "/keys.txt";
    std::ofstream(events) << "0 active\n10 touch began 9 568 330\n12 touch ended 9 568 330\n39 key down 111 o\n"
                             "41 key up 111\n119 key down 111 o\n121 key up 111\n";

    const RunSessionRun run = RunSessionProgram(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(),
                              "-frames", "240", "-events", events});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> traced = PlayerDataFolders::LinesStartingWith(run.output, "RunTrace: ");
    ASSERT_GT(traced.size(), 40u) << run.output;
    auto lane = [](const std::string& line)
    {
        const size_t at = line.find(" lane ");
        return at != std::string::npos ? line.substr(at + 6, 1) : std::string();
    };
    bool left = false;
    for (const std::string& line : traced)
        left = left || lane(line) == "0";
    EXPECT_TRUE(left) << "the zigzag swiped left";
    const std::string last = lane(traced.back());
    for (size_t i = traced.size() - 30; i < traced.size(); ++i)
        EXPECT_EQ(lane(traced[i]), last) << traced[i];
}

// One traced frame of a run: "RunTrace: frame <n> time <t> lane <l> distance <d> height <y> speed <s> ...".
struct TracedFrame
{
    int frame = 0;
    double time = 0.0;
    double distance = 0.0;
    double height = 0.0;
    double speed = 0.0;
};

double TracedNumber(const std::string& line, const std::string& name)
{
    const size_t at = line.find(" " + name + " ");
    return at == std::string::npos ? -1e30 : std::stod(line.substr(at + name.size() + 2));
}

std::vector<TracedFrame> TracedFrames(const std::vector<std::string>& lines)
{
    std::vector<TracedFrame> frames;
    for (const std::string& line : lines)
        frames.push_back({int(TracedNumber(line, "frame")), TracedNumber(line, "time"), TracedNumber(line, "distance"),
                          TracedNumber(line, "height"), TracedNumber(line, "speed")});
    return frames;
}

// The automated run scenario over the track's generated main route, 20,000 frames in batch mode:
// the route is laid ahead for the whole run (the scene's own ground ends at 7,900 units, the
// character stays on the route's floors beyond it), and in every traced frame in which run time
// passed the character moved on by at least half of its speed over the frame, unless an event line
// of that frame (a stumble, a crash) says why or the run has crashed. The final distance is printed.
TEST(PlayerRunSession, TheAutomatedRunOverTheGeneratedTrackNeverStalls)
{
    TempFolder data;
    TempFolder device;
    const RunSessionRun built = RunSessionProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--automated-run"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const RunSessionRun run = RunSessionProgram(
        SKARROW_PLAYER_PATH,
        {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(), "-frames", "20000"});
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    EXPECT_EQ(run.output.find("Exception"), std::string::npos);
    EXPECT_EQ(run.output.find(" error"), std::string::npos);
    const std::vector<TracedFrame> frames =
        TracedFrames(PlayerDataFolders::LinesStartingWith(run.output, "RunTrace: "));
    std::vector<int> explained;
    int missionLines = 0;
    // After a crash the run is over: the character stands until the run ends, and no run follows
    // (runs start from the menu).
    int crashed = -1, ended = -1;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(run.output, "RunEvent: "))
    {
        explained.push_back(int(TracedNumber(line, "frame")));
        missionLines += line.find(" mission ") != std::string::npos ? 1 : 0;
        if (crashed < 0 && line.find(" crash cause ") != std::string::npos)
            crashed = int(TracedNumber(line, "frame"));
        if (ended < 0 && line.find(" run end ") != std::string::npos)
            ended = int(TracedNumber(line, "frame"));
    }
    // Every frame of the run is traced, from the start in frame 2 to its end or the last frame.
    ASSERT_GT(frames.size(), ended > 0 ? size_t(ended - 3) : 19990u);
    EXPECT_TRUE(ended < 0 || crashed > 0) << "a run ends by its crash";
    // The run moves a current mission on, and the trace says so.
    EXPECT_GT(missionLines, 0);
    int timeless = 0;
    for (size_t i = 1; i < frames.size(); ++i)
    {
        const TracedFrame& before = frames[i - 1];
        const TracedFrame& now = frames[i];
        ASSERT_GT(now.height, -1.0) << "the character left the route at frame " << now.frame;
        if (now.frame != before.frame + 1 || now.time < before.time)
            continue; // a new run
        if (now.time == before.time)
        {
            ++timeless;
            continue;
        }
        const bool told = std::find(explained.begin(), explained.end(), now.frame) != explained.end() ||
                          (crashed >= 0 && now.frame >= crashed);
        EXPECT_TRUE(told || now.distance - before.distance >= 0.5 * now.speed / 30.0)
            << "frame " << now.frame << " moved " << now.distance - before.distance << " at speed " << now.speed;
    }
    // Only the first frames of the player pass no time.
    EXPECT_LE(timeless, 2);
    // The scenario's run goes beyond 100,000 units. Once the timed scenario has ended (its summary
    // line), the obstacles of every lane count again and the run may end in a crash.
    double farthest = 0.0;
    for (const TracedFrame& frame : frames)
        farthest = std::max(farthest, double(frame.distance));
    EXPECT_GT(farthest, 100000.0);
    std::printf("The automated run's distance at frame %d: %.2f (farthest %.2f)\n", frames.back().frame,
                frames.back().distance, farthest);
}

// The ten-minute timed soak scenario played by the automated run manager of the game scene, in the
// headless player on the display link's virtual clock (no wait for the wall clock): the character
// runs on the ground for the whole scenario, nothing throws or logs an error, and the final state
// line (distance, coins, crashes, samples, events) is the checked-in one. The wall time is printed.
TEST(PlayerRunSession, TheTenMinuteSoakScenarioEndsInTheGoldenState)
{
    TempFolder data;
    TempFolder device;
    const RunSessionRun built = RunSessionProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--automated-run"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    // 600 seconds at the player's 30 frames a second, and a few frames more for the start.
    const auto start = std::chrono::steady_clock::now();
    const RunSessionRun run = RunSessionProgram(
        SKARROW_PLAYER_PATH,
        {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(), "-frames", "18100"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("The soak scenario's 18100 frames took %.1f s of wall time\n", seconds);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    EXPECT_EQ(run.output.find("Exception"), std::string::npos);
    EXPECT_EQ(run.output.find(" error"), std::string::npos);
    const std::vector<std::string> traced = PlayerDataFolders::LinesStartingWith(run.output, "RunTrace: ");
    ASSERT_GT(traced.size(), 18000u);
    // The controller settles up to a unit into the ground now and then; a character that left the
    // ground falls on without end.
    for (const std::string& line : traced)
    {
        const size_t at = line.find(" height ");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_GT(std::stod(line.substr(at + 8)), -5.0) << "the character left the ground: " << line;
    }
    std::vector<std::string> finals = PlayerDataFolders::LinesStartingWith(run.output, "AutomatedRun: ");
    ASSERT_EQ(finals.size(), 1u);
    // The log appends where the line was logged from.
    const std::string final = finals[0].substr(0, finals[0].find(" (Filename:"));
    const std::vector<std::string> golden =
        PlayerDataFolders::LinesStartingWith(PlayerDataFolders::ReadTextFile(SKARROW_AUTOMATED_RUN_GOLDEN), "AutomatedRun: ");
    ASSERT_EQ(golden.size(), 1u);
    EXPECT_EQ(final, golden[0]);
}
} // namespace
