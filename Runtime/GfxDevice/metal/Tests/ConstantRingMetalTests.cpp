#include <gtest/gtest.h>
#include "Platform/Metal/MetalLayer.h"
#include "Runtime/GfxDevice/metal/ConstantRingMetal.h"

namespace
{
class ConstantRingTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Ring.SetDevice(&m_Device); }
    mtl::Device m_Device;
    ConstantRingMetal m_Ring;
};
} // namespace

// A GPU that completes each frame before the next one starts: the four initial entries get their
// buffers where they stand and are reused; the ring never grows.
TEST_F(ConstantRingTest, AGpuThatKeepsUpNeverGrowsTheRing)
{
    for (int32_t frame = 1; frame <= 100; ++frame)
    {
        m_Ring.StartFrame(frame, frame - 1);
        m_Ring.EndFrame(frame);
    }
    EXPECT_EQ(ConstantRingMetal::kInitialEntries, m_Ring.GetEntryCount());
    EXPECT_EQ(4u, m_Ring.GetBuffersCreated());
    for (int i = 0; i < m_Ring.GetEntryCount(); ++i)
        EXPECT_TRUE(m_Ring.GetEntryBuffer(i));
}

// Entries still in flight are never written: a fresh entry goes in front of them.
TEST_F(ConstantRingTest, AnEntryStillInFlightGetsAFreshOneInFront)
{
    for (int32_t frame = 1; frame <= 4; ++frame)
        m_Ring.StartFrame(frame, 0);
    EXPECT_EQ(4, m_Ring.GetEntryCount());
    const mtl::BufferPtr inFlight = m_Ring.GetEntryBuffer(0); // frame 1, not completed
    m_Ring.StartFrame(5, 0);
    EXPECT_EQ(5, m_Ring.GetEntryCount());
    EXPECT_NE(inFlight, m_Ring.GetCurrentBuffer());
    EXPECT_EQ(inFlight, m_Ring.GetEntryBuffer(1));
    EXPECT_EQ(1, m_Ring.GetEntryFrame(1));
    // Once frame 1 completed, the entry after the current one is reused.
    m_Ring.StartFrame(6, 1);
    EXPECT_EQ(5, m_Ring.GetEntryCount());
    EXPECT_EQ(inFlight, m_Ring.GetCurrentBuffer());
}

TEST_F(ConstantRingTest, TheRingStopsGrowingAtSixtyFourEntries)
{
    for (int32_t frame = 1; frame <= 100; ++frame)
        m_Ring.StartFrame(frame, 0);
    EXPECT_EQ(ConstantRingMetal::kMaxEntries, m_Ring.GetEntryCount());
}

// Through a 60-frame window the fewest free entries were 58: (58 - 1) / 3 = 19 are given back.
TEST_F(ConstantRingTest, TrimmingGivesBackAThirdOfTheEntriesThatStayedFree)
{
    struct Case
    {
        int entries;
        int inFlight;
        int expectedAfter;
    };
    const Case cases[] = {
        {62, 4, 62 - 19}, // 58 free: 19 removed
        {11, 4, 9},       // 7 free: 2 removed
        {10, 4, 9},       // 6 free: 1 removed
        {6, 4, 5},        // 2 free: at least one removed
        {5, 4, 5},        // 1 free: nothing removed
    };
    for (const Case& c : cases)
    {
        ConstantRingMetal ring;
        ring.SetDevice(&m_Device);
        int32_t frame = 0;
        // Grow while the GPU completes nothing.
        while (ring.GetEntryCount() < c.entries || frame < c.entries)
            ring.StartFrame(++frame, 0);
        ASSERT_EQ(c.entries, ring.GetEntryCount());
        for (int i = 0; i < ConstantRingMetal::kTrimWindow; ++i)
        {
            ++frame;
            ring.StartFrame(frame, frame - c.inFlight - 1);
            ring.EndFrame(frame - c.inFlight);
        }
        EXPECT_EQ(c.expectedAfter, ring.GetEntryCount()) << c.entries;
        EXPECT_EQ(0, ring.GetTrimWindowFrames());
    }
}

TEST_F(ConstantRingTest, BlocksAreLaidOutIn64ByteStepsAndCopiedForward)
{
    m_Ring.StartFrame(1, 0);
    m_Ring.BeginBlock();
    m_Ring.Reserve(1, 64, 0);
    m_Ring.Reserve(2, 20, 1);
    m_Ring.EndLayout(1, 0);
    EXPECT_EQ(128u, m_Ring.GetBlockSize());
    EXPECT_EQ(64u, m_Ring.GetOffset(2, 1));
    m_Ring.GetWritePointer(2, 1)[0] = 42;
    m_Ring.CopyForward(1, 0);
    EXPECT_EQ(128u, m_Ring.GetWriteOffset());
    EXPECT_EQ(42, m_Ring.GetWritePointer(2, 1)[0]);
    // A block that would run past the buffer's end moves to the next entry's start.
    const mtl::BufferPtr first = m_Ring.GetCurrentBuffer();
    for (int i = 0; i < 5000 && m_Ring.GetCurrentBuffer() == first; ++i)
        m_Ring.CopyForward(1, 0);
    EXPECT_NE(first, m_Ring.GetCurrentBuffer());
    EXPECT_EQ(0u, m_Ring.GetWriteOffset());
    EXPECT_EQ(42, m_Ring.GetWritePointer(2, 1)[0]);
}
