// The UI event system in the headless player: the data builder's UI event scene (a UI root with a
// panel, an event camera and two buttons whose traces log every UI event they receive)
// driven by the shell's scripted touches. On the display link's virtual clock the log is the same
// on every run and is compared line by line with the checked-in one; the checks below name what
// each touch group must have delivered.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace PlayerUIEventsTests
{
// The events of the log from its first line that names `from` on, without their frame numbers,
// up to `count` lines.
std::vector<std::string> EventsFrom(const std::vector<std::string>& log, const std::string& from, size_t count)
{
    std::vector<std::string> events;
    bool started = false;
    for (const std::string& line : log)
    {
        const size_t space = line.find(' ', std::string("UIEvents: frame ").size());
        const std::string event = space == std::string::npos ? line : line.substr(space + 1);
        if (!started && event != from)
            continue;
        started = true;
        events.push_back(event);
        if (events.size() == count)
            break;
    }
    return events;
}

TEST(PlayerUIEvents, ScriptedTouchesDeliverTheEventsOfTheGoldenLog)
{
    TempFolder data;
    TempFolder device;
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--ui-events"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    const ProgramRunResult run = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(), "-frames",
                              "260", "-events", SKARROW_UI_EVENT_TOUCHES});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> log = PlayerDataFolders::LinesStartingWith(run.output, "UIEvents: ");
    const std::vector<std::string> golden =
        PlayerDataFolders::LinesStartingWith(PlayerDataFolders::ReadTextFile(SKARROW_UI_EVENT_GOLDEN), "UIEvents: ");
    ASSERT_FALSE(golden.empty());
    for (size_t i = 0; i < log.size() && i < golden.size(); ++i)
        ASSERT_EQ(log[i], golden[i]) << "line " << i + 1;
    EXPECT_EQ(log.size(), golden.size());

    // The tap between the buttons hits nothing and only takes the selection away from A.
    EXPECT_EQ(EventsFrom(log, "A.OnSelect(false)", 2),
              (std::vector<std::string>{"A.OnSelect(false)", "B.OnPress(true)"}));
    // Leaving the pressed button over the gap, then releasing over the other: a drag and a drop, no
    // click.
    EXPECT_EQ(EventsFrom(log, "A.OnDragStart", 11),
              (std::vector<std::string>{"A.OnDragStart", "A.OnDragOver(A)", "A.OnDragOut(A)", "A.OnDrag(120,0)",
                                        "B.OnDragOver(A)", "A.OnDrag(120,0)", "B.OnDragOut(A)", "A.OnDragEnd",
                                        "A.OnPress(false)", "B.OnDrop(A)", "A.OnPress(true)"}));
    // A second tap that the system counts as one: a double click after the click; otherwise none.
    size_t doubles = 0, clicks = 0, longPresses = 0;
    for (const std::string& line : log)
    {
        doubles += line.find(".OnDoubleClick") != std::string::npos;
        clicks += line.find(".OnClick") != std::string::npos;
        longPresses += line.find(".OnLongPress") != std::string::npos;
    }
    EXPECT_EQ(doubles, 1u);
    // The taps on A (1 + 2 + 2) and on B with its 5-point move; no click for the drags or the
    // hold.
    EXPECT_EQ(clicks, 6u);
    // The hold past the tooltip delay: one long press, then the release without a click.
    EXPECT_EQ(longPresses, 1u);
    EXPECT_EQ(EventsFrom(log, "B.OnLongPress", 3),
              (std::vector<std::string>{"B.OnLongPress", "B.OnPress(false)", "B.OnPress(true)"}));
}
} // namespace PlayerUIEventsTests
