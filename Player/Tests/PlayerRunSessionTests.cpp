// The game's run played by the headless player on the data builder's game scene: an event script of
// right, up, down and left swipes reaches the input manager through the shell's touches, the
// session's test ride turns them into lane changes, a jump and a roll, and the run trace logs the
// lane, distance, height and speed of every frame. On the display link's virtual clock the log is
// the same on every run: it is compared line by line with the checked-in trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace
{
using RunSessionRun = ProgramRunResult;

RunSessionRun RunSessionProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    return RunProgramCapturingOutput(program, arguments);
}

// The lines of the text that start with the prefix.
std::vector<std::string> RunSessionLines(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

std::string RunSessionReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PlayerRunSession, SwipesOfTheEventScriptPlayTheTraceOfTheGoldenRun)
{
    TempFolder data;
    TempFolder device;
    const RunSessionRun built = RunSessionProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    // The player's script metadata in the data folder.
    const std::filesystem::path metadata = "Managed/Metadata/global-metadata.dat";
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(data.Path()) / metadata.parent_path(), error);
    std::filesystem::copy_file(std::filesystem::path(SKARROW_PLAYER_PATH).parent_path() / "Data" / metadata,
                               std::filesystem::path(data.Path()) / metadata,
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << error.message();

    const RunSessionRun run = RunSessionProgram(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(),
                              "-frames", "160", "-events", SKARROW_RUN_SESSION_SWIPES});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> traced = RunSessionLines(run.output, "RunTrace: ");
    const std::vector<std::string> golden =
        RunSessionLines(RunSessionReadText(SKARROW_RUN_SESSION_GOLDEN), "RunTrace: ");
    ASSERT_FALSE(golden.empty());
    for (size_t i = 0; i < traced.size() && i < golden.size(); ++i)
        ASSERT_EQ(traced[i], golden[i]) << "line " << i + 1;
    EXPECT_EQ(traced.size(), golden.size());
    // The swipes did what the trace shows: lane 2, a jump, back to lane 1.
    auto seen = [&](const std::string& part)
    {
        for (const std::string& line : traced)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(seen(" lane 2 "));
    EXPECT_TRUE(seen(" height 18."));
    EXPECT_NE(traced.back().find(" lane 1 "), std::string::npos);
}
} // namespace
