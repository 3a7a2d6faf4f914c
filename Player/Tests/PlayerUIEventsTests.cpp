// The UI event system in the headless player: the data builder's UI event scene (a UI root with a
// panel, an event camera and two overlapping buttons whose traces log every UI event they receive)
// driven by the shell's scripted touches. On the display link's virtual clock the log is the same
// on every run and is compared line by line with the checked-in one; the checks below name what
// each touch group must have delivered.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace PlayerUIEventsTests
{
std::vector<std::string> Lines(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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
    const std::filesystem::path metadata = "Managed/Metadata/global-metadata.dat";
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(data.Path()) / metadata.parent_path(), error);
    std::filesystem::copy_file(std::filesystem::path(SKARROW_PLAYER_PATH).parent_path() / "Data" / metadata,
                               std::filesystem::path(data.Path()) / metadata,
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << error.message();

    const ProgramRunResult run = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", device.Path(), "-data-folder", data.Path(), "-frames",
                              "260", "-events", SKARROW_UI_EVENT_TOUCHES});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> log = Lines(run.output, "UIEvents: ");
    const std::vector<std::string> golden = Lines(ReadText(SKARROW_UI_EVENT_GOLDEN), "UIEvents: ");
    ASSERT_FALSE(golden.empty());
    for (size_t i = 0; i < log.size() && i < golden.size(); ++i)
        ASSERT_EQ(log[i], golden[i]) << "line " << i + 1;
    EXPECT_EQ(log.size(), golden.size());

    // The tap where both buttons lie reaches B alone.
    EXPECT_EQ(EventsFrom(log, "B.OnPress(true)", 4),
              (std::vector<std::string>{"B.OnPress(true)", "A.OnSelect(false)", "B.OnSelect(true)", "B.OnPress(false)"}));
    // Leaving the pressed button, then releasing over the other: a drag and a drop, no click.
    EXPECT_EQ(EventsFrom(log, "A.OnDragStart", 11),
              (std::vector<std::string>{"A.OnDragStart", "A.OnDragOver(A)", "A.OnDragOut(A)", "B.OnDragOver(A)",
                                        "A.OnDrag(120,0)", "A.OnDrag(120,0)", "B.OnDragOut(A)", "A.OnDragEnd",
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
    // The taps on A (1 + 2 + 2), on the overlap and on B with its 5-point move; no click for
    // the drags or the hold.
    EXPECT_EQ(clicks, 7u);
    // The hold past the tooltip delay: one long press, then the release without a click.
    EXPECT_EQ(longPresses, 1u);
    EXPECT_EQ(EventsFrom(log, "B.OnLongPress", 3),
              (std::vector<std::string>{"B.OnLongPress", "B.OnPress(false)", "B.OnPress(true)"}));
}
} // namespace PlayerUIEventsTests
