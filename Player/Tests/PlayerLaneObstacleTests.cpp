// A run without input ends: every lane of the generated track holds obstacles, so a character kept
// in one lane by the event script (no swipe for the middle lane, one swipe to the left or the right
// lane right after the start) crashes there within a minute of the run's time, without leaving
// that lane.
#include <gtest/gtest.h>
#include <cstdio>
#include <future>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace
{
struct HeldLane
{
    int lane;
    const char* swipe; // the script's lines after "0 active"
};

// What a run held in one lane showed: the run time and lane of its crash (-1 without one) and
// whether a traced frame after the swipe found the character in another lane.
struct LaneRun
{
    std::string failure;
    float crashTime = -1.0f;
    int crashLane = -1;
    bool leftItsLane = false;
};

LaneRun PlayHeldInLane(const std::string& data, const HeldLane& held)
{
    LaneRun result;
    TempFolder device;
    // The tap on the main menu's play button (below the middle of the default 1136 x 640 screen)
    // starts the run in frame 15.
    const std::string script = device.WriteFile(
        "held.txt", std::string("0 active\n10 touch began 9 568 330\n12 touch ended 9 568 330\n") + held.swipe);
    // A minute and a half of ticks: the crash comes within the run's first minute.
    const ProgramRunResult run =
        RunProgramCapturingOutput(SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder",
                                                        data, "-frames", "5400", "-events", script});
    if (run.exitCode != 0)
    {
        result.failure = "exit code " + std::to_string(run.exitCode) + ": " + run.output.substr(0, 2000);
        return result;
    }
    int crashFrame = -1;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(run.output, "RunEvent: "))
        if (crashFrame < 0 && line.find(" crash cause ") != std::string::npos)
            std::sscanf(line.c_str(), "RunEvent: frame %d", &crashFrame);
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(run.output, "RunTrace: "))
    {
        int frame = 0, lane = 0;
        float time = 0.0f;
        if (std::sscanf(line.c_str(), "RunTrace: frame %d time %f lane %d", &frame, &time, &lane) != 3)
            continue;
        // The swipe's lane change is over a second into the run.
        if (time > 1.0f && (crashFrame < 0 || frame <= crashFrame) && lane != held.lane)
            result.leftItsLane = true;
        if (frame == crashFrame)
        {
            result.crashTime = time;
            result.crashLane = lane;
        }
    }
    return result;
}

TEST(PlayerLaneObstacles, ARunKeptInAnyOneLaneCrashesWithinAMinute)
{
    TempFolder data;
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const HeldLane lanes[] = {
        {0, "43 touch began 1 600 300\n45 touch moved 1 400 300\n47 touch ended 1 400 300\n"},
        {1, ""},
        {2, "43 touch began 1 500 300\n45 touch moved 1 700 300\n47 touch ended 1 700 300\n"}};
    std::vector<std::future<LaneRun>> runs;
    for (const HeldLane& held : lanes)
        runs.push_back(std::async(std::launch::async, [&data, held] { return PlayHeldInLane(data.Path(), held); }));
    for (size_t i = 0; i < std::size(lanes); ++i)
    {
        const LaneRun run = runs[i].get();
        const int lane = lanes[i].lane;
        ASSERT_EQ(run.failure, "") << "lane " << lane;
        EXPECT_GT(run.crashTime, 0.0f) << "lane " << lane << ": no crash";
        EXPECT_LT(run.crashTime, 60.0f) << "lane " << lane;
        EXPECT_EQ(run.crashLane, lane);
        EXPECT_FALSE(run.leftItsLane) << "lane " << lane;
    }
}
} // namespace
