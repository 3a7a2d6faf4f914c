/*
 * Fills the player loop's slots with functions that append their own slot number to one shared
 * list, then compares that list with the frame's expected order. On the same footing it covers the
 * fixed-step block, nested frames, exceptions, the playing state latched for a frame, and the
 * hooks called through their own invokers. The fixture empties both the callback record and the
 * list before each test, so a test sees just the calls of its own frames.
 */
#include <stdexcept>
#include <utility>
#include <vector>
#include "Runtime/Player/Tests/PlayerLoopTestFixture.h"
#include "TestSupport/FakeTimeManager.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Object.h"

namespace
{
// At file level because the slot functions take no arguments and have no object to write to.
// Numbers are appended in call order, so a slot that ran twice appears twice.
std::vector<int> s_Called;

// One function for each slot number: a slot passes no argument, so the number has to be fixed at
// compile time.
template <int Slot> void RecordSlot()
{
    s_Called.push_back(Slot);
}

// The fold expands to one assignment for each number: slots[0] = &RecordSlot<0>, slots[1] =
// &RecordSlot<1> and so on. A run-time loop could not do this, as a template argument must be a
// constant.
template <int... Slots> void FillAllSlots(std::integer_sequence<int, Slots...>)
{
    PlayerLoopFunction* slots = GetPlayerLoopCallbacks().slots;
    ((slots[Slots] = &RecordSlot<Slots>), ...);
}

void FillEverySlot()
{
    FillAllSlots(std::make_integer_sequence<int, kPlayerLoopSlotCount>());
}

// Both ends are included: Range(4, 6) gives 4, 5, 6. A last below first gives an empty list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> slots;
    for (int slot = first; slot <= last; ++slot)
        slots.push_back(slot);
    return slots;
}

void Append(std::vector<int>& to, const std::vector<int>& slots)
{
    to.insert(to.end(), slots.begin(), slots.end());
}

// The calling order of a frame with fixedPasses passes of the fixed-step block.
std::vector<int> ExpectedOrder(int fixedPasses)
{
    // The order is not simply ascending: 3 runs before 2, 67 and 68 run before 64 to 66, and 98
    // stands where 87 would be, which does not occur. Without a fixed pass the list has 87 entries
    // and each pass adds 11, so three passes make 120.
    std::vector<int> order = {0, 1, 3, 2};
    Append(order, Range(4, 31));
    for (int pass = 0; pass < fixedPasses; ++pass)
        Append(order, Range(32, 42));
    Append(order, Range(43, 63));
    Append(order, {67, 68, 64, 65, 66});
    Append(order, Range(69, 86));
    Append(order, {98});
    Append(order, Range(88, 97));
    return order;
}

class PlayerLoopTest : public PlayerLoopFixture
{
protected:
    void SetUp() override
    {
        PlayerLoopFixture::SetUp();
        s_Called.clear();
    }
};
} // namespace

TEST_F(PlayerLoopTest, CallsEverySlotInItsFixedOrder)
{
    FillEverySlot();
    // The counter carries on from one test to the next, so only the difference over this frame
    // says anything.
    const uint64_t callsBefore = GetPlayerLoopSlotCallCount();
    PlayerLoop();
    EXPECT_EQ(s_Called, ExpectedOrder(0)) << "without a time manager no fixed step is due";
    EXPECT_EQ(GetPlayerLoopSlotCallCount() - callsBefore, uint64_t(ExpectedOrder(0).size()));
}

TEST_F(PlayerLoopTest, ThreeDueFixedStepsRunTheFixedBlockThreeTimesBeforeSlot43)
{
    // The frame lasts three fixed steps. The product is formed from the float's own rounded value,
    // so it is three times the step as stored, which the literal 0.06 would not equal.
    FakeTimeManager time(3 * double(0.02f), 0.02f);
    GetEngineServices().playerLoopTime = &time;
    FillEverySlot();
    // The frame-start slot that would advance the frame clock records instead; advance it here.
    time.UpdateFrameTime();
    PlayerLoop();
    EXPECT_EQ(s_Called, ExpectedOrder(3));
    EXPECT_EQ(time.GetFixedStepCount(), 3);
    EXPECT_FALSE(time.IsInsideFixedStep()) << "the last test answered false and left the fixed step";
}

TEST_F(PlayerLoopTest, FixedBlockRunsZeroOrOnceAfterAReset)
{
    // Slot 0 is the engine's frame start: the time manager's update runs there.
    FakeTimeManager time(0.01, 0.02f);
    GetEngineServices().playerLoopTime = &time;
    RegisterPlayerLoopCallbacks();
    // Just this one slot becomes a recorder. The engine's other callbacks stay in place, so the
    // clock still advances and the list shows how often the fixed block ran.
    GetPlayerLoopCallbacks().slots[kPlayerLoopFixedUpdate] = &RecordSlot<35>;

    PlayerLoop(); // 0.01 s: no step due
    EXPECT_TRUE(s_Called.empty());
    time.ResetTime();
    PlayerLoop(); // first frame after the reset: once, at the unadvanced fixed time
    EXPECT_EQ(s_Called, std::vector<int>{35});
    EXPECT_EQ(time.GetFixedTime(), 0.0);
    PlayerLoop(); // 0.02 s since the reset
    EXPECT_EQ(s_Called, (std::vector<int>{35, 35}));
}

TEST_F(PlayerLoopTest, AFrameWithEverySlotEmptyCallsNothing)
{
    LogCapture capture;
    const uint64_t callsBefore = GetPlayerLoopSlotCallCount();
    const uint64_t framesBefore = GetPlayerLoopFrameCount();
    PlayerLoop();
    PlayerLoop(); // the guard was cleared: no recursion reported
    // An empty slot does not count as a call, while the frame counter goes up for each PlayerLoop
    // even when nothing ran.
    EXPECT_EQ(GetPlayerLoopSlotCallCount(), callsBefore);
    EXPECT_EQ(GetPlayerLoopFrameCount(), framesBefore + 2);
    EXPECT_TRUE(capture.Messages().empty());
}

namespace
{
int s_NestedCalls = 0;
// Takes the place of slot 50: it records 50 so that the expected order still fits, then tries to
// start two frames from inside the running one.
void CallPlayerLoopTwice()
{
    s_Called.push_back(50);
    ++s_NestedCalls;
    PlayerLoop();
    PlayerLoop();
}
} // namespace

TEST_F(PlayerLoopTest, RecursiveCallsAreRefusedAndTheOuterFrameCarriesOn)
{
    FillEverySlot();
    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdate] = &CallPlayerLoopTwice;
    LogCapture capture;
    PlayerLoop();
    EXPECT_EQ(s_Called, ExpectedOrder(0)) << "no slot runs twice and none is skipped";
    // One message for each refused call. Had a nested frame been let in, it would have reached
    // this slot again and recursed without end.
    ASSERT_EQ(capture.Messages().size(), 2u);
    for (const CapturedLog& message : capture.Messages())
    {
        EXPECT_EQ(message.message, kPlayerLoopRecursionMessage);
        EXPECT_EQ(message.type, kLogTypeError);
    }
    s_Called.clear();
    // The nesting function is still in its slot, so this frame refuses two more calls. That it
    // runs at all shows that the guard was released when the outer frame ended.
    PlayerLoop();
    EXPECT_EQ(s_Called, ExpectedOrder(0)) << "the next frame runs normally";
}

TEST_F(PlayerLoopTest, AnExceptionEndsTheFrameAndClearsTheGuard)
{
    FillEverySlot();
    // The update phase is slot 50, so 49 must be the last number recorded. PlayerLoop passes the
    // exception on to its caller.
    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdate] = [] { throw std::runtime_error("phase failure"); };
    EXPECT_THROW(PlayerLoop(), std::runtime_error);
    ASSERT_FALSE(s_Called.empty());
    EXPECT_EQ(s_Called.back(), 49) << "nothing after the throwing phase ran";

    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdate] = &RecordSlot<50>;
    s_Called.clear();
    LogCapture capture;
    // A guard left set by the exception would make this call a refused one, with an error in the
    // log and an empty list.
    PlayerLoop();
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(s_Called, ExpectedOrder(0));
}

TEST_F(PlayerLoopTest, WorldPlayingIsLatchedAtTheStartOfTheFrame)
{
    static std::vector<bool> s_Seen;
    s_Seen.clear();
    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdate] = []
    {
        // Reads the latched value, then flips the setting. Frame 1 sees true in both phases
        // although the setting is already false by the late update; frame 2 latches that false,
        // sees it twice, and flips the setting back.
        s_Seen.push_back(IsWorldPlayingThisFrame());
        SetIsWorldPlaying(!IsWorldPlaying()); // changes during the frame do not count until the next one
    };
    GetPlayerLoopCallbacks().slots[kPlayerLoopLateUpdate] = []
    { s_Seen.push_back(IsWorldPlayingThisFrame()); };
    ASSERT_TRUE(IsWorldPlaying()) << "the world plays from the start";
    PlayerLoop();
    PlayerLoop();
    EXPECT_EQ(s_Seen, (std::vector<bool>{true, true, false, false}));
    SetIsWorldPlaying(true);
}

TEST_F(PlayerLoopTest, TargetFrameRateIsStoredAndTheListenerTold)
{
    EXPECT_EQ(GetTargetFrameRate(), -1) << "until first set";
    static int32_t s_Told = 0;
    // The fixture's Reset covers neither this listener nor the target rate, so the test puts both
    // back at its end. The rate returns to -1, which the first check expects of a rate not yet
    // set.
    GetEngineServices().targetFrameRateChanged = [](int32_t rate) { s_Told = rate; };
    SetTargetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(s_Told, 30);
    GetEngineServices().targetFrameRateChanged = nullptr;
    SetTargetFrameRate(-1);
}

TEST_F(PlayerLoopTest, HookInvokersCallTheirSlotsInOrder)
{
    FillEverySlot();
    InvokeRenderHooksA();
    InvokeRenderHooksB();
    RunEndOfFrameCalls(false);
    RunEndOfFrameCalls(true);
    ReleaseUnusedFrameResources();
    // These slots lie above 98, the highest number in a frame's expected order, so the frame tests
    // do not see them. Note that 102 runs before 101.
    EXPECT_EQ(s_Called, (std::vector<int>{99, 100, 102, 101, 106, 107, 108}));

    static std::vector<int32_t> s_Displays;
    s_Displays.clear();
    GetPlayerLoopCallbacks().displayRenderedHook = [](int32_t display) { s_Displays.push_back(display); };
    // The added 100 marks an entry as the GUI hook's: display 1 appears as 101 and cannot be taken
    // for an entry of the other hook.
    GetPlayerLoopCallbacks().guiHook = [](int32_t display) { s_Displays.push_back(100 + display); };
    InvokeDisplayRenderedHook(2);
    InvokeGUIHook(1);
    EXPECT_EQ(s_Displays, (std::vector<int32_t>{2, 101}));
}
