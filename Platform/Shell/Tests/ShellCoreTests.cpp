// The shell's run loop, display link, notification centre, event scripts and start-up rules.
#include <gtest/gtest.h>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>
#include "Platform/Shell/ShellEvents.h"
#include "Platform/Shell/ShellNotifications.h"
#include "Platform/Shell/ShellRunLoop.h"
#include "Platform/Shell/ShellStartup.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

// Checks the shell's building blocks one at a time, with no application object around them. The
// run loop and display link are stepped by hand, so the order and number of callbacks can be
// compared exactly. Script tests hand text to ParseShellEvents or a path to LoadShellEventFile,
// then read the filled vector after a success or the captured log after a refusal. The start-up
// tests run selection and comparison functions over small sets of inputs with known answers.
TEST(ShellRunLoop, DueTasksRunEarliestFirstAndInQueueOrderAtTheSameTime)
{
    ShellRunLoop loop;
    std::vector<std::string> ran;
    loop.PerformAfterDelay(0.5, [&] { ran.push_back("late"); });
    loop.PerformOnMainQueue([&] { ran.push_back("a"); });
    // A negative delay counts as due now, not as earlier than now. Had the task kept the time -1.0
    // it would sort before "a", which was queued first at time 0.
    loop.PerformAfterDelay(-1.0, [&] { ran.push_back("b"); });
    EXPECT_EQ(loop.RunDueTasks(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    // The next task time is a point on the virtual clock, here 0 + 0.5, and not a delay still to
    // wait.
    EXPECT_DOUBLE_EQ(loop.NextTaskTime(), 0.5);
    // The clock lands exactly on the due time, so this also fixes the boundary: a task due at 0.5
    // runs when the clock reads 0.5.
    loop.AdvanceClock(0.5);
    EXPECT_EQ(loop.RunDueTasks(), 1u);
    EXPECT_EQ(ran.back(), "late");
    EXPECT_FALSE(loop.HasPendingTasks());
}

// A block queued by a block runs in the next turn, so a turn always ends.
TEST(ShellRunLoop, ATaskQueuedDuringATurnRunsInTheNextTurn)
{
    ShellRunLoop loop;
    int runs = 0;
    // The block reaches itself through the reference capture, so the variable has to outlive every
    // turn that may run it.
    std::function<void()> again = [&]
    {
        ++runs;
        loop.PerformOnMainQueue(again);
    };
    loop.PerformOnMainQueue(again);
    // If a turn also took up tasks queued while it ran, this call would never return, because the
    // block queues itself each time.
    EXPECT_EQ(loop.RunDueTasks(), 1u);
    EXPECT_EQ(loop.RunDueTasks(), 1u);
    EXPECT_EQ(runs, 2);
}

// Real-time pacing waits for the wall clock to reach the virtual time; the virtual time is the same.
TEST(ShellRunLoop, RealtimePacingWaitsForTheWallClock)
{
    ShellRunLoop loop;
    loop.SetRealtime(true);
    // Taken before the clock advances so that the measured span covers the whole wait. The check
    // sets only a lower bound, as a busy machine may wake the thread late.
    const auto start = std::chrono::steady_clock::now();
    loop.AdvanceClock(0.05);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_DOUBLE_EQ(loop.Now(), 0.05);
}

// Follows one link through its interval, a pause and its invalidation while counting callbacks. Of
// the three Fire calls only the first gets through.
TEST(ShellDisplayLink, ATickSpansItsFrameIntervalOfRefreshesAndAPausedLinkDoesNotFire)
{
    int fired = 0;
    ShellDisplayLink link([&] { ++fired; });
    link.SetFrameInterval(2);
    EXPECT_DOUBLE_EQ(link.TickSeconds(), 2.0 / 60.0);
    // An interval of 0 is raised to 1, so a tick can't have a length of zero.
    link.SetFrameInterval(0);
    EXPECT_EQ(link.GetFrameInterval(), 1);
    link.Fire();
    link.SetPaused(true);
    link.Fire();
    // The link is resumed before it is invalidated, so the last Fire is stopped by the
    // invalidation alone and not by a leftover pause.
    link.SetPaused(false);
    link.Invalidate();
    link.Fire();
    EXPECT_EQ(fired, 1);
}

TEST(ShellNotificationCenter, PostsReachTheObserversOfTheirNameAndSurviveRemovalDuringAPost)
{
    ShellNotificationCenter centre;
    std::vector<std::string> heard;
    // Declared ahead of the first observer because that block captures it by reference. The real
    // id is stored by the second AddObserver call, before Post runs the block; a capture by value
    // would remove id 0 instead.
    int second = 0;
    centre.AddObserver("x",
                       [&](const ShellNotification& n)
                       {
                           heard.push_back("first " + n.name);
                           // The removal takes effect inside the running post: the second observer
                           // was registered when the post began, yet it is not called.
                           centre.RemoveObserver(second);
                       });
    second = centre.AddObserver("x", [&](const ShellNotification&) { heard.push_back("second"); });
    centre.AddObserver("y", [&](const ShellNotification&) { heard.push_back("y"); });
    ShellNotification post;
    post.name = "x";
    // The key is present but has no value. Find has to keep this apart from a missing key: it
    // gives a pointer to an empty optional for "key" and a null pointer for "other".
    post.userInfo = {{"key", std::nullopt}};
    centre.Post(post);
    EXPECT_EQ(heard, (std::vector<std::string>{"first x"}));
    ASSERT_NE(post.Find("key"), nullptr);
    EXPECT_FALSE(post.Find("key")->has_value());
    EXPECT_EQ(post.Find("other"), nullptr);
    // Three observers were added and one was removed during the post.
    EXPECT_EQ(centre.GetObserverCount(), 2u);
}

TEST(ShellEvents, AScriptParsesEveryEventWithItsArguments)
{
    std::vector<ShellEvent> events;
    // The comment line and the blank line yield no event, so "3 resign" is events[1] and "6
    // memwarn" is events[5]. Several events may share a frame, and frames may be skipped.
    ASSERT_TRUE(
        ParseShellEvents("# start\n0 active\n\n3 resign\n3 background\n5 foreground\n5 active\n6 memwarn\n"
                         "7 openurl skarrow://a com.example.app\n7 openurl skarrow://b\n9 terminate\n",
                         events));
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].kind, ShellEventKind::kBecomeActive);
    EXPECT_EQ(events[1].frame, 3u);
    EXPECT_EQ(events[1].kind, ShellEventKind::kResignActive);
    EXPECT_EQ(events[5].kind, ShellEventKind::kMemoryWarning);
    EXPECT_EQ(events[6].url, "skarrow://a");
    EXPECT_EQ(events[6].source, std::optional<std::string>("com.example.app"));
    // A URL without a source leaves the optional empty, which differs from a source that is an
    // empty string.
    EXPECT_FALSE(events[7].source.has_value());
    EXPECT_EQ(events[8].kind, ShellEventKind::kTerminate);
    EXPECT_STREQ(GetShellEventName(events[2].kind), "background");
}

// One script that must be refused, with a piece of the message it must log. The log is searched
// for the piece, so an entry may stop after the part that matters.
struct BadScriptCase
{
    const char* text;
    const char* message;
};

// The keyboard and notification events keep the rest of their line: a JSON text, a payload, the
// failure text.
TEST(ShellEvents, KeyboardAndNotificationEventsKeepTheirArguments)
{
    std::vector<ShellEvent> events;
    ASSERT_TRUE(ParseShellEvents("1 kbd text \"Hello \\\"you\\\"\"\n1 kbd done\n2 kbd cancel\n"
                                 "2 kbd frame 158 162.5\n3 remotenotif {\"aps\": {\"alert\": \"Hi\"}}  \n"
                                 "3 localnotif {\"alertBody\": \"Energy\"}\n4 devicetoken 0aFF\n"
                                 "4 regfail  The network is down \n5 regfail\n",
                                 events));
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].kind, ShellEventKind::kKeyboard);
    EXPECT_EQ(events[0].keyboardAction, ShellKeyboardAction::kText);
    // The argument is a quoted JSON string, so its escapes are decoded: \"you\" in the script
    // arrives as "you" with plain quotes.
    EXPECT_EQ(events[0].text, "Hello \"you\"");
    EXPECT_EQ(events[1].keyboardAction, ShellKeyboardAction::kDone);
    EXPECT_EQ(events[2].keyboardAction, ShellKeyboardAction::kCancel);
    EXPECT_EQ(events[3].keyboardAction, ShellKeyboardAction::kFrame);
    EXPECT_EQ(events[3].keyboardY, 158.0f);
    EXPECT_EQ(events[3].keyboardHeight, 162.5f);
    EXPECT_EQ(events[4].kind, ShellEventKind::kRemoteNotification);
    // The payload stays JSON text, with its inner spaces intact; only the two spaces after the
    // closing brace are dropped.
    EXPECT_EQ(events[4].text, "{\"aps\": {\"alert\": \"Hi\"}}");
    EXPECT_EQ(events[5].kind, ShellEventKind::kLocalNotification);
    // Two hex digits make one byte, in either letter case: "0a" gives 0x0A and "FF" gives 0xFF.
    EXPECT_EQ(events[6].token, (std::vector<uint8_t>{0x0A, 0xFF}));
    EXPECT_EQ(events[7].text, "The network is down");
    // The failure text is optional: a bare regfail line is accepted and leaves the text empty.
    EXPECT_EQ(events[8].text, "");
    EXPECT_STREQ(GetShellEventName(ShellEventKind::kRegistrationFailed), "regfail");
}

TEST(ShellEvents, AnAlertAnswerNamesItsTagAndButton)
{
    std::vector<ShellEvent> events;
    // 2147483647 is the largest value of a signed 32-bit integer and the last tag accepted; the
    // refusal table further down has 2147483648, one above it.
    ASSERT_TRUE(ParseShellEvents("3 alert 7 1\n4 alert 2147483647 0\n", events));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ShellEventKind::kAlert);
    EXPECT_EQ(events[0].alertTag, 7);
    EXPECT_EQ(events[0].alertButton, 1);
    EXPECT_EQ(events[1].alertTag, 2147483647);
    EXPECT_STREQ(GetShellEventName(ShellEventKind::kAlert), "alert");
}

TEST(ShellEvents, ALineThatIsNoEventIsRefusedWithItsLineNumber)
{
    // Several rows sit just past a limit: button 3 where 2 is the last, a frame lower than the one
    // before it, and a token with an odd number of digits. Others break the form, such as a
    // missing argument, an extra one or a payload that is an array instead of an object.
    const BadScriptCase cases[] = {
        {"0 active\nx active\n", "Events line 2: 'x' is not a frame number"},
        {"-1 active\n", "Events line 1: '-1' is not a frame number"},
        {"2\n", "Events line 1: the event is missing"},
        {"2 jump\n", "Events line 1: unknown event 'jump'"},
        {"2 active now\n", "Events line 1: active takes no arguments"},
        {"2 openurl\n", "Events line 1: openurl takes a URL"},
        {"2 openurl a b c\n", "Events line 1: openurl takes a URL"},
        {"5 active\n4 resign\n", "Events line 2: frame 4 comes before"},
        {"1 kbd\n", "Events line 1: kbd takes text, done, cancel or frame"},
        {"1 kbd type x\n", "Events line 1: kbd takes text, done, cancel or frame, not 'type'"},
        {"1 kbd text Hi\n", "Events line 1: kbd text takes one quoted text"},
        {"1 kbd text 5\n", "Events line 1: kbd text takes one quoted text (not a text)"},
        {"1 kbd done now\n", "Events line 1: kbd done takes no arguments"},
        {"1 kbd frame 100\n", "Events line 1: kbd frame takes the keyboard's top"},
        {"1 remotenotif {\"aps\": \n", "Events line 1: remotenotif takes JSON"},
        {"1 localnotif [1]\n", "Events line 1: localnotif takes a JSON object"},
        {"1 devicetoken abc\n", "Events line 1: devicetoken takes the token"},
        {"1 devicetoken zz\n", "Events line 1: devicetoken takes the token"},
        {"1 alert 7\n", "Events line 1: alert takes a tag (0 to 2147483647) and a button index (0 to 2)"},
        {"1 alert 7 3\n", "Events line 1: alert takes a tag"},
        {"1 alert -1 0\n", "Events line 1: alert takes a tag"},
        {"1 alert 2147483648 0\n", "Events line 1: alert takes a tag"},
        {"1 alert 7 1 2\n", "Events line 1: alert takes a tag"},
    };
    for (const BadScriptCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new capture for each row keeps a message from an earlier row from satisfying this
        // row's check.
        LogCapture log;
        // The vector starts with one event, so finding it empty afterwards proves that a refusal
        // clears the output. In the first row this also covers the good line parsed before the bad
        // one.
        std::vector<ShellEvent> events{ShellEvent{}};
        EXPECT_FALSE(ParseShellEvents(c.text, events));
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(log.Contains(c.message));
    }
    LogCapture log;
    std::vector<ShellEvent> events;
    EXPECT_FALSE(LoadShellEventFile("/nonexistent/events.txt", events));
    EXPECT_TRUE(log.Contains("The events file '/nonexistent/events.txt' cannot be read"));

    // A file that reads but does not parse names itself and the refused line.
    const std::string path = testing::TempDir() + "shell-events-refused.txt";
    {
        // The inner scope closes the file, which writes out its buffer before the loader opens the
        // same path.
        std::ofstream file(path);
        file << "# two good lines, then a bad one\n0 active\n\n3 bogus\n5 resign\n";
    }
    LogCapture refused;
    EXPECT_FALSE(LoadShellEventFile(path.c_str(), events));
    EXPECT_TRUE(refused.Contains("Events line 4: unknown event 'bogus'"));
    EXPECT_TRUE(refused.Contains("The events file '" + path + "' is refused at line 4"));
    std::remove(path.c_str());
}

// What is not a small regular file is refused by name and without waiting: a folder (read as an
// empty script before), a FIFO nobody writes (whose open blocked for ever), a device that never ends
// (/dev/zero grew without bound) and a file over the size bound. A file at the bound still loads.
TEST(ShellEvents, AnEventsPathThatIsNoSmallRegularFileIsRefusedByName)
{
    TempFolder folder;
    const std::string fifo = folder.Path() + "/events.fifo";
    // Stops the test on failure, since the rows below need a real FIFO at this path.
    ASSERT_TRUE(MakeFifo(fifo));
    const std::string large = folder.Path() + "/large.txt";
    const std::string atBound = folder.Path() + "/bound.txt";
    {
        std::ofstream file(atBound, std::ios::binary);
        file << "1 active\n";
    }
    ASSERT_EQ(truncate(atBound.c_str(), off_t(kMaxShellEventFileBytes)), 0); // zeros after the line
    {
        // Only creates the file, because truncate needs an existing path to extend.
        std::ofstream file(large, std::ios::binary);
    }
    // One byte over the bound, while the other file is exactly at it, so together they show that
    // the bound itself is allowed.
    ASSERT_EQ(truncate(large.c_str(), off_t(kMaxShellEventFileBytes) + 1), 0);
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.Path(), "is a folder"},
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {large, "is larger than"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        LogCapture log;
        std::vector<ShellEvent> events{ShellEvent{}};
        // Starts as true so that the check below passes only if the load really ran and returned
        // false.
        bool loaded = true;
        EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(fifo, [&] { loaded = LoadShellEventFile(c.path.c_str(), events); }));
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(log.Contains("The events file '" + c.path + "' " + c.reason));
    }
    // The zeros after the first line make it no event line: the file is read, then refused by the
    // parser, not by its size.
    LogCapture log;
    std::vector<ShellEvent> events;
    EXPECT_FALSE(LoadShellEventFile(atBound.c_str(), events));
    EXPECT_FALSE(log.Contains("is larger than"));
    EXPECT_TRUE(log.Contains("Events line 2"));
}

TEST(ShellStartup, VersionFlagsCompareTheVersionNumerically)
{
    // Compared as text, "10.0" would sort before "9.0" and lose flags; compared by number it
    // reaches every version in the table.
    const SystemVersionFlags ten = ComputeSystemVersionFlags("10.0");
    for (bool flag : ten.atLeast)
        EXPECT_TRUE(flag);
    for (bool flag : ten.older)
        EXPECT_TRUE(flag);
    const SystemVersionFlags eight = ComputeSystemVersionFlags("8.2");
    // Needs one entry for each compared version, since the loop indexes it up to kComparedCount.
    // Version 8.2 reaches the first four and none of the last four.
    const bool expected[] = {true, true, true, true, false, false, false, false};
    for (int i = 0; i < SystemVersionFlags::kComparedCount; ++i)
        EXPECT_EQ(eight.atLeast[i], expected[i]) << SystemVersionFlags::kComparedVersions[i];
    // Each part is a whole number, so 9.10 is above 9.1 because 10 > 1; read as decimals the two
    // would be equal. Extra parts don't spoil a match, as 8.1.2 is at least 8.1, and a leading
    // zero has no effect.
    EXPECT_TRUE(ComputeSystemVersionFlags("9.10").IsAtLeast("9.1"));
    EXPECT_FALSE(ComputeSystemVersionFlags("6.1.3").IsAtLeast("7.0"));
    EXPECT_TRUE(ComputeSystemVersionFlags("8.1.2").IsAtLeast("8.1"));
    EXPECT_LT(CompareVersionsNumerically("9.9", "10.0"), 0);
    EXPECT_EQ(CompareVersionsNumerically("08.0", "8.0"), 0);
}

// One start-up choice. The settings use a different numbering from the APIs that are tried: the
// rows show 16 leading to 4, 11 to 3 and 8 to 2. A selected value of 0 means that no try
// succeeded.
struct APICase
{
    std::vector<int32_t> settings;
    std::vector<int32_t> working; // the APIs whose try succeeds
    int32_t selected;
    std::vector<int32_t> tried;
};

TEST(ShellStartup, TheRenderingAPIIsTheFirstCandidateThatWorks)
{
    // In the fourth row 16 is tried three times, so duplicates are not skipped, and the 8 behind
    // them is ignored although its API 2 would work. In the second row two unknown values lead to
    // a single try of the fallback.
    const APICase cases[] = {
        {{16, 11}, {2, 3}, 3, {4, 3}},           // no Metal device: OpenGL ES 3
        {{5, 6}, {2, 3}, 2, {2}},                // only unknown values: OpenGL ES 2
        {{}, {2, 3}, 2, {2}},                    // empty list: OpenGL ES 2
        {{16, 16, 16, 8}, {2, 3}, 0, {4, 4, 4}}, // a fourth entry is never tried
        {{8, 11}, {}, 0, {2, 3}},
    };
    for (const APICase& c : cases)
    {
        std::vector<int32_t> tried;
        // The callback records each attempt before it answers, so the list shows both the order of
        // the tries and that the search stops at the first success.
        const int32_t selected = SelectRenderingAPI(c.settings,
                                                    [&](int32_t api)
                                                    {
                                                        tried.push_back(api);
                                                        return std::find(c.working.begin(), c.working.end(),
                                                                         api) != c.working.end();
                                                    });
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(tried, c.tried);
    }
}

TEST(ShellStartup, TheFrameIntervalIsTheIntegerPartOfSixtyOverTheFrameRate)
{
    // Worked values: 60 / 45 = 1.33 gives 1, and 60 / 7 = 8.57 gives 8. For 120 the integer part
    // would be 0, so the result is held at 1, and rates of 0 and below also give 1.
    const int32_t expected[][2] = {{30, 2}, {20, 3}, {45, 1}, {120, 1}, {-1, 1}, {0, 1}, {60, 1}, {7, 8}};
    for (const auto& row : expected)
        EXPECT_EQ(FrameIntervalForFramerate(row[0]), row[1]) << row[0];
    // Here pumping needs both an interval of 1 and a second argument above 1: (2, 4) and (1, 1)
    // say no, (1, 4) says yes.
    EXPECT_FALSE(ShouldPumpRunLoop(FrameIntervalForFramerate(30), 4));
    EXPECT_TRUE(ShouldPumpRunLoop(FrameIntervalForFramerate(60), 4));
    EXPECT_FALSE(ShouldPumpRunLoop(FrameIntervalForFramerate(60), 1));
    // Rates of 0 and below fall back to 30 and rates above 60 are cut to 60; 45 passes unchanged
    // although its frame interval rounds down to 1.
    EXPECT_EQ(InitialDisplayLinkFramerate(0), 30);
    EXPECT_EQ(InitialDisplayLinkFramerate(-1), 30);
    EXPECT_EQ(InitialDisplayLinkFramerate(120), 60);
    EXPECT_EQ(InitialDisplayLinkFramerate(45), 45);
}
