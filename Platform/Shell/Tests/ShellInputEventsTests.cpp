// The event source's input events: touches, accelerometer samples, motion and game controllers
// as the script gives them, their refusals, their delivery to the engine (a touch with the touches
// on the screen, samples on the sensor thread before the tick's input), and the sensor thread's
// flush; hardware keys.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/ShellSensorThread.h"
#include "Platform/Shell/Tests/DisplayTestSupport.h"
#include "Platform/Shell/VexelView.h"
#include "Platform/Shell/Tests/IdleShellEngine.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Writes input as script text and follows it from the parser to an engine that records what
// arrives. Parse turns the text into events; the delivery tests place them in the options, run a
// headless application for four ticks and compare the recorded calls with the expected list. Calls
// may come from the main thread and the sensor thread, so the recording engine appends under a
// mutex. Its derived engine uses the same list to log what the process-wide touch table publishes.
// The sensor thread's flush is tested separately.
std::vector<ShellEvent> Parse(const char* text)
{
    std::vector<ShellEvent> events;
    EXPECT_TRUE(ParseShellEvents(text, events));
    return events;
}

// An engine that starts at once and records the input it is given, each with the frame count.
class InputRecordingEngine : public IdleShellEngine
{
public:
    int32_t GetProcessorCount() override { return 4; }
    // Marks the input step of a tick with the number of player frames run so far, so "input 0" is
    // the step before the first frame. The other entries can then be placed before or after a
    // tick's input.
    void ReadSensorInput() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back("input " + std::to_string(frames));
    }
    void RunPlayerFrame() override { ++frames; }

    // Lists the ids on the screen between brackets, so a second finger in a named view reads
    // "touch 2 phase 0 [ 1 2 ] toolbar". An empty view name adds nothing, not even a space.
    void DeliverTouch(const ShellTouch& touch, const std::vector<uint64_t>& onScreen) override
    {
        std::string call =
            "touch " + std::to_string(touch.id) + " phase " + std::to_string(touch.phase) + " [";
        for (uint64_t id : onScreen)
            call += " " + std::to_string(id);
        call += " ]" + (touch.view.empty() ? std::string() : " " + touch.view);
        Record(call);
    }
    void DeliverAcceleration(const ShellAcceleration& sample) override
    {
        // Names the calling thread by comparing it with the thread that built the engine; a call
        // from any other thread is labelled as the sensor thread. The cast cuts the sample to a
        // whole number, so scripts should use whole values for X.
        Record("accel " + std::to_string(int(sample.x)) +
               (mainThread == std::this_thread::get_id() ? " main" : " sensor thread"));
    }
    void DeliverMotion(const ShellMotion& motion) override
    {
        Record("motion " + std::to_string(int(motion.part)));
    }
    void DeliverKey(const ShellKey& key) override
    {
        // A typed value of 0 means the key gives no character, and the entry then ends with the
        // code.
        Record(std::string("key ") + (key.down ? "down " : "up ") + std::to_string(key.code) +
               (key.typed != 0 ? std::string(" ") + key.typed : std::string()));
    }
    void DeliverPad(const ShellPad& pad) override
    {
        Record("pad " + std::to_string(pad.pad) + " " + std::to_string(int(pad.action)) + " " +
               std::to_string(pad.number));
    }
    // Takes the lock itself, so a caller must not already hold the mutex: std::mutex can't be
    // locked twice by one thread.
    void Record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }

    std::mutex mutex;
    std::vector<std::string> calls;
    uint64_t frames = 0;
    // Set when the object is built, so the engine has to be created on the thread that later calls
    // Run.
    std::thread::id mainThread = std::this_thread::get_id();
};
} // namespace

TEST(ShellInputEvents, EveryInputEventParsesWithItsArguments)
{
    const std::vector<ShellEvent> events =
        Parse("1 touch began 3 10.5 20 toolbar\n1 touch moved 3 11 21\n2 touch cancelled 3 11 21\n"
              "2 accel 0.5 -1 0 1.25\n3 motion gravity 0 -1 0\n3 motion attitude 0 0 0 1\n"
              "4 pad 2 connect gamepad motion\n4 pad 2 button 14 1\n4 pad 2 axis 1 -0.5\n5 pad 2 disconnect\n"
              "6 touch began 4 1 2 taps=2\n6 touch ended 4 1 2 toolbar taps=3\n");
    // An assertion rather than an expectation, because the checks below index up to events[11].
    ASSERT_EQ(events.size(), 12u);
    // Without a taps= word a touch counts as one tap. The word may follow the coordinates directly
    // or come after the view name, as the last two touch lines show.
    EXPECT_EQ(events[0].touch.taps, 1);
    EXPECT_EQ(events[10].touch.taps, 2);
    EXPECT_TRUE(events[10].touch.view.empty());
    EXPECT_EQ(events[11].touch.taps, 3);
    EXPECT_EQ(events[11].touch.view, "toolbar");
    EXPECT_EQ(events[0].kind, ShellEventKind::kTouch);
    EXPECT_EQ(events[0].touch.phase, 0);
    EXPECT_EQ(events[0].touch.id, 3u);
    EXPECT_EQ(events[0].touch.x, 10.5f);
    EXPECT_EQ(events[0].touch.view, "toolbar");
    EXPECT_EQ(events[1].touch.phase, 1);
    EXPECT_TRUE(events[1].touch.view.empty());
    // The phase numbers have a gap in this script: began is 0, moved is 1 and cancelled is 4,
    // while ended is 3.
    EXPECT_EQ(events[2].touch.phase, 4);
    EXPECT_EQ(events[3].acceleration.y, -1.0f);
    EXPECT_EQ(events[3].acceleration.time, 1.25);
    EXPECT_EQ(events[4].motion.part, ShellMotionPart::kGravity);
    // An attitude has four numbers where gravity has three, so the last one is at index 3.
    EXPECT_EQ(events[5].motion.values[3], 1.0f);
    EXPECT_TRUE(events[6].pad.gamepad);
    EXPECT_TRUE(events[6].pad.motion);
    EXPECT_EQ(events[7].pad.action, ShellPadAction::kButton);
    EXPECT_EQ(events[7].pad.number, 14);
    // A button's 0 or 1 is stored in the same float field that carries an axis position.
    EXPECT_EQ(events[7].pad.value, 1.0f);
    EXPECT_EQ(events[8].pad.action, ShellPadAction::kAxis);
    EXPECT_EQ(events[8].pad.value, -0.5f);
    EXPECT_EQ(events[9].pad.action, ShellPadAction::kDisconnect);
    EXPECT_STREQ(GetShellEventName(events[9].kind), "pad");
}

// Keys of a hardware keyboard: a code going down with or without the character it types, and up.
TEST(ShellInputEvents, KeyLinesGiveTheCodeItsStateAndTheTypedCharacter)
{
    // Code 0 with '~' shows that 0 is a valid code and not a sign of a missing key; 569 is the
    // highest code accepted.
    const std::vector<ShellEvent> events =
        Parse("1 key down 304\n1 key down 99 c\n2 key up 99\n2 key up 304\n"
              "3 key down 0 ~\n3 key down 569\n");
    ASSERT_EQ(events.size(), 6u);
    const struct
    {
        bool down;
        int32_t code;
        // Zero stands for a line that gives no character, which includes the lines for a key going
        // up.
        char typed;
    } expected[] = {{true, 304, 0},  {true, 99, 'c'}, {false, 99, 0},
                    {false, 304, 0}, {true, 0, '~'},  {true, 569, 0}};
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, ShellEventKind::kKey);
        EXPECT_EQ(events[i].key.down, expected[i].down);
        EXPECT_EQ(events[i].key.code, expected[i].code);
        EXPECT_EQ(events[i].key.typed, expected[i].typed);
    }
    EXPECT_STREQ(GetShellEventName(events[0].kind), "key");
}

TEST(ShellInputEvents, AnInputLineThatDoesNotFitIsRefused)
{
    // The messages leave out the line prefix, which is checked separately for every row. Some rows
    // differ only slightly: "99 c d" has one word too many, while "99 cd" has a single word that
    // is not one character. A second taps= word is named in its message, but a view name after
    // taps= gets the general touch message. A value of nan is refused as a number, and 570 is one
    // past the last key code.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 touch tapped 1 0 0\n", "unknown touch phase 'tapped'"},
        {"1 touch began 0 0 0\n", "'0' is not a touch number above 0"},
        {"1 touch began 1 x 0\n", "is not two numbers"},
        {"1 touch began 1 0\n", "touch takes began"},
        {"1 touch began 1 0 0 main extra\n", "touch takes began"},
        {"1 touch began 1 0 0 taps=0\n", "'taps=0' is not one tap count"},
        {"1 touch began 1 0 0 taps=two\n", "'taps=two' is not one tap count"},
        {"1 touch began 1 0 0 taps=2 taps=3\n", "'taps=3' is not one tap count"},
        {"1 touch began 1 0 0 taps=2 main\n", "touch takes began"},
        {"1 accel 1 2 3\n", "accel takes X, Y, Z and a time"},
        {"1 accel 1 2 3 -1\n", "accel takes X, Y, Z and a time"},
        {"1 accel 1 2 nan 0\n", "accel takes X, Y, Z and a time"},
        {"1 motion spin 1 2 3\n", "motion takes gyro"},
        {"1 motion attitude 1 2 3\n", "motion attitude takes 4 numbers"},
        {"1 motion updates\n", "motion updates takes seconds (0 or more) or 'off'"},
        {"1 motion updates -0.5\n", "motion updates takes seconds (0 or more) or 'off'"},
        {"1 motion updates soon\n", "motion updates takes seconds (0 or more) or 'off'"},
        {"1 motion updates 0.1 off\n", "motion updates takes seconds (0 or more) or 'off'"},
        {"1 pad x connect\n", "pad takes a controller number"},
        {"1 pad 1 connect wireless\n", "pad connect takes only"},
        {"1 pad 1 disconnect now\n", "pad disconnect takes no arguments"},
        {"1 pad 1 button 3 2\n", "a pad button is 0 (released) or 1 (pressed)"},
        {"1 pad 1 axis 1 up\n", "the pad axis value 'up' is not a number"},
        {"1 pad 1 jump 1 1\n", "pad takes 'button N 0|1' or 'axis N VALUE'"},
        {"1 key press 99\n", "key takes 'down CODE [CHARACTER]' or 'up CODE'"},
        {"1 key down\n", "key takes 'down CODE [CHARACTER]' or 'up CODE'"},
        {"1 key down 570\n", "key takes 'down CODE [CHARACTER]' or 'up CODE' (CODE 0 to 569)"},
        {"1 key down -1\n", "key takes 'down CODE [CHARACTER]' or 'up CODE'"},
        {"1 key down 99 c d\n", "key takes 'down CODE [CHARACTER]' or 'up CODE'"},
        {"1 key down 99 cd\n", "a key going down types one printable character, not 'cd'"},
        {"1 key up 99 c\n", "a key going down types one printable character, not 'c'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Opened anew for each row, so a message logged by an earlier script can't make this one
        // pass.
        LogCapture log;
        std::vector<ShellEvent> events;
        EXPECT_FALSE(ParseShellEvents(c.text, events));
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_TRUE(log.Contains("Events line 1:"));
    }
}

// A touch reaches the engine with every touch on the screen at its event, the ending one included;
// samples run on the sensor thread and are in before the input step of the next tick; motion and
// pads come on the main thread.
TEST(ShellInputEvents, InputIsDeliveredWithTheTouchesOnTheScreenAndSamplesOnTheSensorThread)
{
    InputRecordingEngine engine;
    ShellOptions options;
    // Four ticks cover frames 0 to 3, which is as far as the script goes. Events of frame N are
    // recorded before the entry "input N".
    options.tickLimit = 4;
    // The sample stands before the moved touch in the script but is handed to another thread, so
    // its place relative to that touch is not fixed.
    options.events =
        Parse("0 active\n1 touch began 1 0 0\n1 touch began 2 5 5 toolbar\n2 touch ended 1 0 0\n"
              "2 accel 7 0 0 1\n2 touch moved 2 6 6 toolbar\n3 motion user 1 2 3\n3 pad 1 connect\n"
              "3 key down 111 o\n");
    HeadlessApplication app(engine, options);
    // Keeps what the run prints out of the test's own output; the captured text is dropped.
    testing::internal::CaptureStdout();
    app.Run();
    testing::internal::GetCapturedStdout();
    // The bracketed ids show when a touch leaves the screen: touch 1 is still listed in its own
    // ending entry, [ 1 2 ], and is gone from the next one, [ 2 ].
    const std::vector<std::string> expected = {
        "input 0",
        "touch 1 phase 0 [ 1 ]",
        "touch 2 phase 0 [ 1 2 ] toolbar",
        "input 1",
        "touch 1 phase 3 [ 1 2 ]",
        "touch 2 phase 1 [ 2 ] toolbar",
        "accel 7 sensor thread",
        "input 2",
        "motion 2",
        "pad 1 0 0",
        "key down 111 o",
        "input 3",
    };
    std::vector<std::string> calls = engine.calls;
    // The sample runs on its own thread any time between its delivery and the next input step.
    const auto accel = std::find(calls.begin(), calls.end(), "accel 7 sensor thread");
    // Must stop the test when the sample is missing, since erasing the end iterator below would be
    // undefined behaviour.
    ASSERT_NE(accel, calls.end());
    const auto nextInput = std::find(calls.begin(), calls.end(), "input 2");
    EXPECT_LT(accel, nextInput) << "the sample is in before the next tick's input";
    // Erasing invalidates both iterators found above, so the order has to be compared first.
    calls.erase(accel);
    std::vector<std::string> expectedWithout = expected;
    // With the sample removed from both lists the remaining entries have one fixed order and can
    // be compared as a whole.
    expectedWithout.erase(std::find(expectedWithout.begin(), expectedWithout.end(), "accel 7 sensor thread"));
    EXPECT_EQ(calls, expectedWithout);
}

namespace
{
// Commits the touch table at each input step and records what it published.
class TouchCommittingEngine : public InputRecordingEngine
{
public:
    // Replaces the base version, so no "input N" entries appear. The commit has to come first,
    // because the count and the records read after it are the ones published for this frame.
    void ReadSensorInput() override
    {
        CommitTouchesForFrame();
        for (uint32_t i = 0; i < TouchCount(); ++i)
        {
            TouchRecord record;
            // A failed assertion leaves only this method: the remaining touches of the tick go
            // unrecorded, but the application keeps running.
            ASSERT_TRUE(GetTouchRecord(i, record));
            Record("published " + std::to_string(record.m_Phase) + " at " +
                   std::to_string(int(record.m_Position[0])) + "," +
                   std::to_string(int(record.m_Position[1])) + " moved " +
                   std::to_string(int(record.m_PositionDelta[0])));
        }
    }
};

// A host for a view that is never drawn: graphics and engine are reported as not ready and there
// is no render delegate. The touch handlers are all the test needs from the view.
class IdleViewHost : public VexelViewHost
{
public:
    bool IsGraphicsReady() override { return false; }
    bool IsEngineStarted() override { return false; }
    bool IsEnginePaused() override { return false; }
    void RepaintFrame() override {}
    void SetSkipPresent(bool) override {}
    RenderPluginDelegate* RenderDelegate() override { return nullptr; }
};
} // namespace

// With an engine view the main view's touches go through its touch handlers, measured in its
// bounds (64 x 32 points) on a screen of its pixels (128 x 64); a named view's touches still go to
// the engine.
TEST(ShellInputEvents, MainViewTouchesGoThroughTheEngineViewsHandlers)
{
    // Touches left in the table by an earlier test would otherwise be published at the first input
    // step.
    ResetTouchInputState();
    RecordingDisplayEngine displays;
    IdleViewHost host;
    VexelView view(64.0f, 32.0f, 2.0f, host, displays);
    TouchCommittingEngine engine;
    ShellOptions options;
    options.tickLimit = 4;
    options.events = Parse("0 active\n1 touch began 1 32 8\n2 touch moved 1 48 8\n3 touch ended 1 48 8\n"
                           "3 touch began 2 1 1 toolbar\n");
    HeadlessApplication app(engine, options);
    app.SetEngineView(&view);
    testing::internal::CaptureStdout();
    app.Run();
    testing::internal::GetCapturedStdout();
    app.SetEngineView(nullptr);
    // Points are doubled into pixels and Y is turned to count from the bottom: (32, 8) becomes x =
    // 64 and y = 64 - 16 = 48. Moving to 48 points gives x = 96, a step of 32 pixels. The toolbar
    // touch comes before the last published entry because events are delivered ahead of the input
    // step that commits them. The first tick adds nothing, as no touch has begun.
    const std::vector<std::string> expected = {
        "published 0 at 64,48 moved 0", "published 1 at 96,48 moved 32", "touch 2 phase 0 [ 2 ] toolbar",
        "published 3 at 96,48 moved 0"};
    EXPECT_EQ(engine.calls, expected);
    // Puts the touch state, the routing and the view geometry back, as all three outlive this
    // test's objects.
    ResetTouchInputState();
    ResetTouchRouting();
    SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
}

// Flush waits for a task that has left the queue but is still running.
TEST(ShellSensorThread, FlushWaitsForTheTaskThatIsRunning)
{
    ShellSensorThread thread;
    std::atomic<bool> started{false}, release{false}, flushed{false}, flushedBeforeTheEnd{false};
    thread.Post(
        [&]
        {
            EXPECT_TRUE(thread.IsSensorThread());
            started = true;
            // Keeps the task running until the test lets it go, so the flush below meets a task in
            // progress.
            while (!release)
                std::this_thread::yield();
            // Read while the task is still running. If Flush had already returned by now, the flag
            // would be set and the last check would fail.
            flushedBeforeTheEnd = flushed.load();
        });
    // Waits until the task has really started; otherwise Flush might simply find it in the queue,
    // which is the easier case.
    while (!started)
        std::this_thread::yield();
    std::thread flusher(
        [&]
        {
            thread.Flush();
            flushed = true;
        });
    // Gives the other thread time to enter Flush and return too early. A Flush that waits properly
    // can't fail here through timing, since it is held until release is set.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(flushed);
    // Has to come before the join: the flusher waits for the task, and the task waits for this
    // flag.
    release = true;
    flusher.join();
    EXPECT_TRUE(flushed);
    EXPECT_FALSE(flushedBeforeTheEnd);

    // A plain int is enough because the tasks run on the sensor thread and the count is read only
    // after Flush has waited for them.
    int ran = 0;
    for (int i = 0; i < 50; ++i)
        thread.Post([&ran] { ++ran; });
    thread.Flush();
    EXPECT_EQ(ran, 50);
}

// An interval of 0 still means on, so the switch is read from updatesOn and not from the interval.
TEST(ShellInputEvents, MotionUpdatesTurnTheGyroscopeSwitchOnWithAnIntervalOrOff)
{
    const std::vector<ShellEvent> events =
        Parse("1 motion updates 0.02\n2 motion updates 0\n3 motion updates off\n");
    ASSERT_EQ(events.size(), 3u);
    for (const ShellEvent& event : events)
    {
        EXPECT_EQ(event.kind, ShellEventKind::kMotion);
        EXPECT_EQ(event.motion.part, ShellMotionPart::kUpdates);
    }
    EXPECT_TRUE(events[0].motion.updatesOn);
    // 0.02 has no exact binary form, so it is compared with a tolerance; the 0 below is exact.
    EXPECT_FLOAT_EQ(events[0].motion.values[0], 0.02f);
    EXPECT_TRUE(events[1].motion.updatesOn);
    EXPECT_EQ(events[1].motion.values[0], 0.0f);
    EXPECT_FALSE(events[2].motion.updatesOn);
}
