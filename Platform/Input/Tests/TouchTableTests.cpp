#include <gtest/gtest.h>
#include <vector>
#include "Platform/Input/TouchTable.h"
#include "TestSupport/LogCapture.h"

namespace
{
// A frame of touch events as the headless application hands them over: the changed touches, and
// every touch on the screen (the changed ones plus `alsoDown`).
class TouchTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    }
    void TearDown() override
    {
        ResetTouchInputState();
        ResetTouchRouting();
        SetTouchDeviceProfile(TouchDeviceProfile{});
    }

    static TouchEvent Event(uint64_t touch, int32_t phase, float x, float y, double time = 0.0)
    {
        TouchEvent event;
        event.touch = touch;
        event.phase = phase;
        event.location[0] = event.previousLocation[0] = x;
        event.location[1] = event.previousLocation[1] = y;
        event.timestamp = time;
        return event;
    }
    static void Send(std::vector<TouchEvent> events, std::vector<uint64_t> alsoDown = {})
    {
        std::vector<uint64_t> all = alsoDown;
        for (const TouchEvent& event : events)
            all.push_back(event.touch);
        ProcessTouches(events.data(), events.size(), all.data(), all.size());
    }
    static TouchRecord Published(uint32_t index)
    {
        TouchRecord record{};
        EXPECT_TRUE(GetTouchRecord(index, record));
        return record;
    }
};
} // namespace

// A tap between two frames is seen as began in one and as ended in the next, never skipped, and
// its slot is free after that.
TEST_F(TouchTableTest, ATapWithinOneFrameIsPublishedAsBeganThenEnded)
{
    Send({Event(7, kTouchBegan, 10, 20), Event(7, kTouchEnded, 10, 20)});
    CommitTouchesForFrame();
    ASSERT_EQ(TouchCount(), 1u);
    EXPECT_EQ(Published(0).m_Phase, kTouchBegan);
    EXPECT_EQ(Published(0).m_Position[0], 10.0f);
    EXPECT_EQ(ActiveTouchCount(), 1);

    CommitTouchesForFrame();
    ASSERT_EQ(TouchCount(), 1u);
    EXPECT_EQ(Published(0).m_Phase, kTouchEnded);
    EXPECT_EQ(ActiveTouchCount(), 0);

    CommitTouchesForFrame();
    EXPECT_EQ(TouchCount(), 0u);
    TouchRecord untouched{};
    untouched.m_TapCount = 99;
    EXPECT_FALSE(GetTouchRecord(0, untouched));
    EXPECT_EQ(untouched.m_TapCount, 99) << "nothing copied past the count";
}

// The first event of a frame starts the frame's delta afresh; later moves add to it; a frame
// without events publishes the touch as stationary with no movement.
TEST_F(TouchTableTest, MovesOfOneFrameAddUpAndAQuietFrameIsStationary)
{
    Send({Event(1, kTouchBegan, 0, 0, 1.0)});
    CommitTouchesForFrame();
    TouchEvent move = Event(1, kTouchMoved, 5, 0, 1.25);
    move.previousLocation[0] = 0;
    TouchEvent again = Event(1, kTouchMoved, 8, 1, 1.5);
    again.previousLocation[0] = 5;
    again.previousLocation[1] = 0;
    Send({move});
    Send({again});
    CommitTouchesForFrame();
    TouchRecord moved = Published(0);
    EXPECT_EQ(moved.m_Phase, kTouchMoved);
    EXPECT_EQ(moved.m_PositionDelta[0], 8.0f);
    EXPECT_EQ(moved.m_PositionDelta[1], 1.0f);
    EXPECT_FLOAT_EQ(moved.m_TimeDelta, 0.5f);

    CommitTouchesForFrame();
    TouchRecord still = Published(0);
    EXPECT_EQ(still.m_Phase, kTouchStationary);
    EXPECT_EQ(still.m_PositionDelta[0], 0.0f);
    EXPECT_EQ(still.m_Position[0], 8.0f);
}

// Slots, and so finger ids, are handed out lowest first and kept for a touch's life; the 129th
// touch is dropped with the error.
TEST_F(TouchTableTest, FingerIdsAreSlotsAndTheTableHolds128Touches)
{
    std::vector<TouchEvent> events;
    for (uint64_t touch = 1; touch <= kTouchSlotCount; ++touch)
        events.push_back(Event(touch, kTouchBegan, float(touch), 0));
    Send(events);
    LogCapture log;
    std::vector<uint64_t> all;
    for (const TouchEvent& event : events)
        all.push_back(event.touch);
    Send({Event(500, kTouchBegan, 1, 1)}, all);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kOutOfFreeTouchesMessage);
    CommitTouchesForFrame();
    ASSERT_EQ(TouchCount(), kTouchSlotCount);
    EXPECT_EQ(Published(127).m_FingerId, 127);

    // Touch 3 (slot 2) lifts; the next new touch takes slot 2.
    all.erase(all.begin() + 2);
    Send({Event(3, kTouchEnded, 3, 0)}, all);
    CommitTouchesForFrame();
    CommitTouchesForFrame();
    all.push_back(600);
    Send({Event(600, kTouchBegan, 9, 9)}, all);
    CommitTouchesForFrame();
    EXPECT_EQ(Published(2).m_FingerId, 2);
    EXPECT_EQ(Published(2).m_Position[0], 9.0f);
}

// A live touch missing from an event's touches is cancelled with the error; an indirect touch is
// published but not active.
TEST_F(TouchTableTest, StaleTouchesAreCancelledAndIndirectOnesAreNotActive)
{
    TouchEvent pointer = Event(2, kTouchBegan, 4, 4);
    pointer.type = kTouchIndirect;
    Send({Event(1, kTouchBegan, 0, 0), pointer});
    CommitTouchesForFrame();
    EXPECT_EQ(TouchCount(), 2u);
    EXPECT_EQ(ActiveTouchCount(), 1);

    LogCapture log;
    Send({Event(2, kTouchMoved, 5, 5)});
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kStaleTouchMessage);
    CommitTouchesForFrame();
    EXPECT_EQ(Published(0).m_Phase, kTouchCanceled);
    CommitTouchesForFrame();
    EXPECT_EQ(TouchCount(), 1u) << "the cancelled touch was published once";
}

// View points become screen pixels with the origin moved to the bottom left; the raw position
// stays in view points.
TEST_F(TouchTableTest, LocationsAreConvertedFromViewPointsToScreenPixels)
{
    SetTouchViewGeometry(568.0f, 320.0f, 1136, 640);
    Send({Event(1, kTouchBegan, 0, 0), Event(2, kTouchBegan, 568, 320)});
    CommitTouchesForFrame();
    EXPECT_EQ(Published(0).m_Position[0], 0.0f);
    EXPECT_EQ(Published(0).m_Position[1], 640.0f);
    EXPECT_EQ(Published(1).m_Position[0], 1136.0f);
    EXPECT_EQ(Published(1).m_Position[1], 0.0f);
    EXPECT_EQ(Published(1).m_RawPosition[0], 568.0f);
    EXPECT_EQ(Published(0).m_Pressure, 1.0f) << "fingers report no force";
}

// Touches on an ignored view never take a slot (they are not even stale); moving the view to the
// engine-coordinate set, or to neither, brings its touches back.
TEST_F(TouchTableTest, TouchesOnAnIgnoredViewNeverTakeASlot)
{
    int toolbar = 0;
    SetViewTouchRouting(&toolbar, kTouchRoutingIgnored);
    EXPECT_EQ(GetViewTouchRouting(&toolbar), kTouchRoutingIgnored);
    std::vector<TouchEvent> events;
    for (uint64_t touch = 1; touch <= kTouchSlotCount + 1; ++touch)
    {
        events.push_back(Event(touch, kTouchBegan, 1, 1));
        events.back().view = &toolbar;
    }
    LogCapture log;
    Send(events);
    CommitTouchesForFrame();
    EXPECT_EQ(TouchCount(), 0u);
    EXPECT_TRUE(log.Messages().empty()) << "no slot was asked for: " << log.Messages()[0].message;

    TouchEvent other = Event(50, kTouchBegan, 3, 3);
    Send({other});
    CommitTouchesForFrame();
    ASSERT_EQ(TouchCount(), 1u);
    EXPECT_EQ(Published(0).m_FingerId, 0) << "the first slot was still free";

    SetViewTouchRouting(&toolbar, 7);
    EXPECT_EQ(GetViewTouchRouting(&toolbar), -1);
    events.resize(1);
    Send(events, {50});
    CommitTouchesForFrame();
    EXPECT_EQ(TouchCount(), 2u);

    {
        LogCapture refusal;
        SetViewTouchRouting(nullptr, kTouchRoutingIgnored);
        EXPECT_EQ(refusal.Messages().size(), 1u);
    }
}

// A view in the engine-coordinate set is measured in the engine view: its frame's origin moves its
// locations and the engine view's bounds scale them; a view in neither set is measured in its own
// bounds.
TEST_F(TouchTableTest, EngineCoordinateViewsAreMeasuredInTheEngineView)
{
    int engine = 0, bar = 0, own = 0;
    SetTouchViewGeometry(568.0f, 320.0f, 1136, 640);
    SetTouchEngineView(&engine);
    SetTouchViewFrame(&engine, 0, 0, 568, 320);
    SetTouchViewFrame(&bar, 0, 280, 568, 40);
    SetTouchViewFrame(&own, 0, 280, 568, 40);
    SetViewTouchRouting(&bar, kTouchRoutingEngineView);
    TouchEvent onBar = Event(1, kTouchBegan, 284, 20);
    onBar.view = &bar;
    TouchEvent onOwn = Event(2, kTouchBegan, 284, 20);
    onOwn.view = &own;
    Send({onBar, onOwn});
    CommitTouchesForFrame();
    ASSERT_EQ(TouchCount(), 2u);
    EXPECT_EQ(Published(0).m_Position[0], 568.0f);
    EXPECT_EQ(Published(0).m_Position[1], 640.0f * (1.0f - 300.0f / 320.0f));
    EXPECT_EQ(Published(0).m_RawPosition[1], 300.0f) << "the location in the engine view";
    EXPECT_EQ(Published(1).m_Position[0], 568.0f);
    EXPECT_EQ(Published(1).m_Position[1], 320.0f) << "half way down its own bounds";
    EXPECT_EQ(Published(1).m_RawPosition[1], 20.0f);

    ForgetTouchView(&bar);
    EXPECT_EQ(GetViewTouchRouting(&bar), -1);
}

// The top left of a view is (0, screen height) on the screen, its bottom right (screen width, 0).
TEST_F(TouchTableTest, ViewPointsMapToScreenPixelsWithTheOriginAtTheBottomLeft)
{
    int view = 0;
    SetTouchViewGeometry(100.0f, 100.0f, 1136, 640);
    SetTouchViewFrame(&view, 0, 0, 568, 320);
    const struct
    {
        float point[2];
        float screen[2];
    } cases[] = {{{0, 0}, {0, 640}}, {{568, 320}, {1136, 0}}, {{284, 80}, {568, 480}}};
    for (const auto& c : cases)
    {
        float out[2];
        ViewPointToScreen(c.point, &view, out);
        EXPECT_EQ(out[0], c.screen[0]) << c.point[0] << "," << c.point[1];
        EXPECT_EQ(out[1], c.screen[1]) << c.point[0] << "," << c.point[1];
    }
    float out[2];
    ViewPointToScreen({50, 0}, nullptr, out);
    EXPECT_EQ(out[0], 568.0f) << "a view without a frame has the default size";
    EXPECT_EQ(out[1], 640.0f);
}

// Fingers report force only on a device with force touch; a stylus always does. The pressure
// capability is force touch or a stylus.
TEST_F(TouchTableTest, ForceIsReadForStylusTouchesAndWithForceTouch)
{
    TouchEvent finger = Event(1, kTouchBegan, 0, 0);
    finger.force = 0.25f;
    TouchEvent pen = Event(2, kTouchBegan, 0, 0);
    pen.type = kTouchStylus;
    pen.force = 0.5f;
    pen.maximumForce = 4.0f;
    Send({finger, pen});
    CommitTouchesForFrame();
    EXPECT_EQ(Published(0).m_Pressure, 1.0f);
    EXPECT_EQ(Published(1).m_Pressure, 0.5f);
    EXPECT_EQ(Published(1).m_MaximumPossiblePressure, 4.0f);
    EXPECT_FALSE(TouchPressureSupported());

    TouchDeviceProfile profile;
    profile.forceTouch = true;
    SetTouchDeviceProfile(profile);
    finger.phase = kTouchMoved;
    Send({finger}, {2});
    CommitTouchesForFrame();
    EXPECT_EQ(Published(0).m_Pressure, 0.25f);
    EXPECT_TRUE(ForceTouchAvailable());
    EXPECT_TRUE(TouchPressureSupported());
    SetTouchDeviceProfile(TouchDeviceProfile{});
    EXPECT_TRUE(MultiTouchEnabled());
}
