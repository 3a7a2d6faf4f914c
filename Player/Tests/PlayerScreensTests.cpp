// The screen controller in the headless player: the data builder's screens scene (the controller
// over screens that log every call it makes on them) driven by the shell's scripted touches and
// keys. The main screen's buttons open a popup and change the screen, the back key closes the
// popup; the log names what each step showed and hid, in order, and what reached analytics.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace PlayerScreensTests
{
// The calls of the log without their frame numbers, leaving out the set-ups, the layouts and the
// top bar's calls, which follow the screens' own.
std::vector<std::string> ScreenCalls(const std::vector<std::string>& log)
{
    std::vector<std::string> calls;
    for (const std::string& line : log)
    {
        const size_t space = line.find(' ', std::string("Screens: frame ").size());
        const std::string call = space == std::string::npos ? line : line.substr(space + 1);
        if (call.rfind("Setup ", 0) == 0 || call.rfind("Layout ", 0) == 0 ||
            call.find(" TopBar") != std::string::npos)
            continue;
        calls.push_back(call);
    }
    return calls;
}

TEST(PlayerScreens, TapsOpenAPopupTheBackKeyClosesItAndATapChangesTheScreen)
{
    TempFolder data;
    TempFolder device;
    ASSERT_EQ(PlayerDataFolders::BuildScreensScene(data.Path()), "");

    const ProgramRunResult run =
        PlayerDataFolders::RunPlayerWithEvents(device.Path(), data.Path(), 70, SKARROW_SCREEN_TOUCHES);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> log = PlayerDataFolders::LinesStartingWith(run.output, "Screens: ");
    // Each screen is set up once, when the controller first loads it.
    for (const char* screen : {"MainScreen", "TestPopup", "ShopScreen"})
    {
        size_t setups = 0;
        for (const std::string& line : log)
            setups +=
                line.size() > std::string(screen).size() &&
                line.compare(line.size() - std::string(screen).size(), std::string::npos, screen) == 0 &&
                line.find(" Setup ") != std::string::npos;
        EXPECT_EQ(setups, 1u) << screen << "\n" << run.output;
    }
    EXPECT_EQ(ScreenCalls(log),
              (std::vector<std::string>{"Show MainScreen", "Show TestPopup", "Hide TestPopup",
                                        "Hide MainScreen", "Show ShopScreen"}))
        << run.output;
    // Every show reached analytics once, as its screen event, the top bar's before the shop's (the
    // scene's rewarded videos send events of their own).
    std::vector<std::string> events;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(run.output, "Analytics: "))
        if (const size_t call = line.find(" LogEvent(Screen_"); call != std::string::npos)
            events.push_back(line.substr(call + 1, line.find(" (Filename:") - call - 1));
    EXPECT_EQ(events, (std::vector<std::string>{"LogEvent(Screen_MainScreen)", "LogEvent(Screen_TestPopup)",
                                                "LogEvent(Screen_TopBar)", "LogEvent(Screen_ShopScreen)"}))
        << run.output;
}
} // namespace PlayerScreensTests
