// The game's start-up in the headless player on the data builder's start-up scene, whose first
// scene holds the game's start-up behaviour and the analytics trace: the shell's event script sends
// the application to the background and back and then ends it. The player's output shows the
// services started once, the analytics session started before the day's state reports, which go
// out once (the pause the same day sends none), the flag report at the pause only, and the run
// ending cleanly.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace PlayerBootstrapTests
{
// Display-link ticks: the start, a pause at 30, the resume at 60, the end at 90.
constexpr const char* kLifecycleEvents = "# The start-up scene sent to the background, back, and ended.\n"
                                         "0 active\n"
                                         "30 resign\n"
                                         "30 background\n"
                                         "60 foreground\n"
                                         "60 active\n"
                                         "90 terminate\n";

size_t Count(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

TEST(PlayerBootstrap, TheStartUpSceneStartsTheServicesOnceAndLivesThroughPauseResumeAndQuit)
{
    TempFolder data;
    TempFolder device;
    const ProgramRunResult built =
        RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--bootstrap-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const std::string events = device.Path() + "/BootstrapLifecycle.txt";
    {
        std::ofstream file(events);
        file << kLifecycleEvents;
    }

    const ProgramRunResult run = PlayerDataFolders::RunPlayerWithEvents(device.Path(), data.Path(), 120, events);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "GameBootstrap: the game's services are started"), 1u) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("NullReference"), std::string::npos) << run.output;

    std::vector<std::string> calls;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(run.output, "Analytics: frame "))
    {
        const size_t space = line.find(' ', std::string("Analytics: frame ").size());
        calls.push_back(line.substr(space + 1, line.find(" (Filename:") - space - 1));
    }
    const auto first = [&calls](const std::string& prefix)
    {
        size_t i = 0;
        while (i < calls.size() && calls[i].rfind(prefix, 0) != 0)
            ++i;
        return i;
    };
    const auto count = [&calls](const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& call : calls)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    };
    ASSERT_LT(first("LogEvent(DailyCoins"), calls.size()) << run.output;
    EXPECT_LT(first("StartSession"), first("LogEvent(DailyNotificationTypes"));
    EXPECT_LT(first("LogEvent(DailyNotificationTypes"), first("LogEvent(DailyBundleId"));
    EXPECT_EQ(count("LogEvent(DailyCoins"), 1u);
    EXPECT_EQ(count("LogEvent(DailyFlag"), 1u);
}
} // namespace PlayerBootstrapTests
