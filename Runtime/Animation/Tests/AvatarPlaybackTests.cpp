// The animator's recorder: ring and unbounded storage, frame times, seeking, the copies it keeps
// and hands back, and appending without storage.
#include <gtest/gtest.h>
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace AnimPlaybackTest
{
// Every test gets its own engine run at the object model level. A failed start is a fatal failure
// in SetUp, so the test body is skipped, while TearDown still runs.
class AnimAvatarPlayback : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }

    // A record whose avatar position x is `x`, to tell the copies apart.
    static motrix::AvatarRuntimeRecord Record(float x)
    {
        motrix::AvatarRuntimeRecord record;
        record.m_AvatarX.t.x = x;
        return record;
    }
    static void Append(AvatarPlayback& playback, int count, float delta)
    {
        // Append number i carries x = i, counted from 0 again on every call. The record is a
        // temporary that dies at the end of the statement, so any x read back later must come from
        // a copy the playback made.
        for (int i = 0; i < count; ++i)
            playback.AppendFrame(delta, Record(float(i)), nullptr);
    }
};

TEST_F(AnimAvatarPlayback, ARingOverwritesItsOldestFrames)
{
    AvatarPlayback playback(kMemAnimation);
    // A capacity above 0 selects the ring: its slots are reused once all three are filled.
    playback.SetFrameCapacity(3);
    // The appends get the times 0, 0.1, 0.2, 0.3 and 0.4. Numbers 0 to 2 fill slots 0 to 2, number
    // 3 replaces slot 0 and number 4 replaces slot 1, so slot 2 still holds number 2 and is now
    // the oldest.
    Append(playback, 5, 0.1f);
    EXPECT_EQ(playback.GetStart(), 2);
    EXPECT_EQ(playback.GetStop(), 1);
    EXPECT_EQ(playback.GetCursor(), 1);
    ASSERT_EQ(playback.GetFrameCount(), 3u);
    // Both tables are in slot order, not in time order, because GetFrame takes the raw slot.
    const float times[] = {0.3f, 0.4f, 0.2f};
    const float xs[] = {3.0f, 4.0f, 2.0f};
    for (size_t slot = 0; slot < 3; ++slot)
    {
        // Times are sums of deltas and 0.1 has no exact binary form, so they are compared with a
        // tolerance, while the copied x values must match exactly.
        EXPECT_NEAR(playback.GetFrame(slot).time, times[slot], 1e-6f) << slot;
        ASSERT_NE(playback.GetFrame(slot).record, nullptr);
        EXPECT_EQ(playback.GetFrame(slot).record->m_AvatarX.t.x, xs[slot]) << "the copy of append " << xs[slot];
    }
    EXPECT_NEAR(playback.GetLastFrameTime(), 0.4f, 1e-6f);

    // Seeking walks from the oldest frame (slot 2) round to the newest (slot 1).
    motrix::AvatarRuntimeRecord* record = nullptr;
    motrix::ControllerMemory* memory = nullptr;
    // 0.35 lies between the frames at 0.3 and 0.4. The seek takes the last frame that is not
    // later, returns that frame's own time instead of the requested one, and moves the cursor
    // there.
    EXPECT_NEAR(playback.SeekFrame(0.35f, record, memory), 0.3f, 1e-6f);
    EXPECT_EQ(playback.GetCursor(), 0);
    EXPECT_EQ(record, playback.GetFrame(0).record);
    EXPECT_EQ(memory, nullptr);
    EXPECT_NEAR(playback.SeekFrame(0.0f, record, memory), 0.2f, 1e-6f) << "before the oldest: the oldest";
    EXPECT_EQ(playback.GetCursor(), 2);
}

TEST_F(AnimAvatarPlayback, AnUnboundedListAppendsAndSeeksTheLastFrameNotLater)
{
    AvatarPlayback playback(kMemAnimation);
    // Capacity 0 means a list without a limit. It is not the same as never setting a capacity,
    // which leaves the playback without storage.
    playback.SetFrameCapacity(0);
    playback.AppendFrame(7.0f, Record(0.0f), nullptr);
    EXPECT_EQ(playback.GetFrame(0).time, 0.0f) << "the first frame is at 0 whatever the delta";
    // These continue from the first frame at 0, giving 0.5 and 1.0.
    Append(playback, 2, 0.5f);
    ASSERT_EQ(playback.GetFrameCount(), 3u);
    EXPECT_EQ(playback.GetStart(), 0);
    EXPECT_EQ(playback.GetStop(), 2);
    EXPECT_FLOAT_EQ(playback.GetFrame(1).time, 0.5f);
    EXPECT_FLOAT_EQ(playback.GetFrame(2).time, 1.0f);

    struct Case
    {
        // 0.45 stays on frame 0 because frame 1 at 0.5 is still later; 0.5 shows that an equal
        // time counts as reached; 5.0 is held at the last frame and -1.0 at the first.
        float time;
        int32_t frame;
    } cases[] = {{0.45f, 0}, {0.5f, 1}, {5.0f, 2}, {-1.0f, 0}};
    for (const Case& c : cases)
    {
        motrix::AvatarRuntimeRecord* record = nullptr;
        motrix::ControllerMemory* memory = nullptr;
        EXPECT_FLOAT_EQ(playback.SeekFrame(c.time, record, memory), playback.GetFrame(size_t(c.frame)).time)
            << c.time;
        EXPECT_EQ(playback.GetCursor(), c.frame) << c.time;
        EXPECT_EQ(record, playback.GetFrame(size_t(c.frame)).record) << c.time;
        EXPECT_FLOAT_EQ(playback.GetCursorTime(), playback.GetFrame(size_t(c.frame)).time);
    }
    // The last case left the cursor on frame 0, yet the last frame time is still that of the
    // newest frame: it follows the stop index, not the cursor.
    EXPECT_FLOAT_EQ(playback.GetLastFrameTime(), 1.0f);
    // The next frame continues from the cursor frame.
    motrix::AvatarRuntimeRecord* record = nullptr;
    motrix::ControllerMemory* memory = nullptr;
    playback.SeekFrame(0.0f, record, memory);
    // The cursor frame is at 0, so the new time is 0 + 0.25 and not 1.0 + 0.25. The frame still
    // goes to the end of the list, whose times are now 0, 0.5, 1.0, 0.25 and no longer ascending.
    playback.AppendFrame(0.25f, Record(9.0f), nullptr);
    EXPECT_FLOAT_EQ(playback.GetFrame(3).time, 0.25f);
}

TEST_F(AnimAvatarPlayback, NothingRecordedAnswersMinusOneAndSeeksNothing)
{
    // No capacity is set here, so there is neither a ring nor a list to record into.
    AvatarPlayback playback(kMemAnimation);
    EXPECT_EQ(playback.GetCursorTime(), -1.0f);
    EXPECT_EQ(playback.GetLastFrameTime(), -1.0f);
    motrix::AvatarRuntimeRecord untouched;
    // The pointer starts at a local record, so that any write by the seek, even of null, would
    // show.
    motrix::AvatarRuntimeRecord* record = &untouched;
    motrix::ControllerMemory* memory = nullptr;
    EXPECT_EQ(playback.SeekFrame(1.0f, record, memory), 0.0f);
    EXPECT_EQ(record, &untouched);

    LogCapture log;
    playback.AppendFrame(0.1f, Record(1.0f), nullptr);
    playback.AppendFrame(0.1f, Record(2.0f), nullptr);
    EXPECT_EQ(log.Count(kLogTypeWarning), 2u) << "one warning per append without storage";
    EXPECT_TRUE(log.Contains("Could not record Animator. Frame allocation has failed."));
    EXPECT_EQ(playback.GetFrameCount(), 0u);
    EXPECT_EQ(playback.GetCursor(), -1);
}

TEST_F(AnimAvatarPlayback, ReleasedFramesLeaveNoIndexBehindAndRecordingStartsAgain)
{
    AvatarPlayback playback(kMemAnimation);
    playback.SetFrameCapacity(2);
    // Three appends into two slots wrap the ring and move its start to slot 1. Without the wrap,
    // the start index of 0 expected at the end would prove nothing about the release.
    Append(playback, 3, 0.5f);
    playback.ReleaseFrames();
    EXPECT_EQ(playback.GetCursor(), -1);
    EXPECT_EQ(playback.GetCursorTime(), -1.0f);
    EXPECT_EQ(playback.GetLastFrameTime(), -1.0f);
    motrix::AvatarRuntimeRecord* record = nullptr;
    motrix::ControllerMemory* memory = nullptr;
    EXPECT_EQ(playback.SeekFrame(1.0f, record, memory), 0.0f);
    EXPECT_EQ(record, nullptr);
    // The capacity is not set again: recording goes on in the released playback. The frame counts
    // as the first one, so its delta of 0.5 is ignored.
    playback.AppendFrame(0.5f, Record(1.0f), nullptr);
    EXPECT_EQ(playback.GetFrame(0).time, 0.0f);
    EXPECT_EQ(playback.GetStart(), 0);
}

TEST_F(AnimAvatarPlayback, ControllerMemoryIsCopiedAndSeekingMarksItsStateMachinesForRebinding)
{
    AnimationTest::ArenaAllocator allocator;
    motrix::ControllerConstant* constant =
        AnimationTest::BuildController(AnimationTest::GameControllerDesc(), allocator);
    ASSERT_NE(constant, nullptr);
    motrix::ControllerMemory* memory = motrix::CreateControllerMemory(*constant, allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_GT(memory->m_StateMachineCount, 0u);
    // The state index is 2 for the first append and 0 for the second. Reading 2 back from the
    // first frame therefore needs a copy that reaches through the pointers into each state
    // machine's memory; copying only the outer struct would show 0.
    memory->m_StateMachineMemory[0]->m_CurrentStateIndex = 2;
    {
        AvatarPlayback playback(kMemAnimation);
        playback.SetFrameCapacity(0);
        playback.AppendFrame(0.0f, Record(1.0f), memory);
        memory->m_StateMachineMemory[0]->m_CurrentStateIndex = 0;
        playback.AppendFrame(0.5f, Record(2.0f), memory);

        motrix::AvatarRuntimeRecord* record = nullptr;
        motrix::ControllerMemory* played = nullptr;
        EXPECT_EQ(playback.SeekFrame(0.1f, record, played), 0.0f);
        ASSERT_NE(played, nullptr);
        EXPECT_NE(played, memory) << "a copy";
        EXPECT_EQ(record->m_AvatarX.t.x, 1.0f);
        EXPECT_EQ(played->m_StateMachineMemory[0]->m_CurrentStateIndex, 2u) << "the state of that frame";
        // The mark is set on the played copy, for each of its state machines, and not on the
        // memory that was passed to AppendFrame.
        for (uint32_t i = 0; i < played->m_StateMachineCount; ++i)
            EXPECT_TRUE(played->m_StateMachineMemory[i]->m_ResetPlayableGraph) << i;
        EXPECT_FALSE(memory->m_StateMachineMemory[0]->m_ResetPlayableGraph) << "the animator's own is untouched";
    }
}
} // namespace AnimPlaybackTest
