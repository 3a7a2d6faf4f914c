/*
 * Checks the memory computations with worked figures, then asks the host for answers, using bounds
 * where the value depends on the machine.
 */
#include <gtest/gtest.h>
#include "Runtime/Player/SystemInfo.h"

TEST(SystemInfoTests, PhysicalMemoryFromTheHardwareFigureOrThePageCounts)
{
    const uint64_t oneGiB = 1073741824;
    EXPECT_EQ(ComputePhysicalMemoryMB(&oneGiB, nullptr, 0), 1024);
    const uint64_t pages = 262144; // 1 GiB of 4 KiB pages
    EXPECT_EQ(ComputePhysicalMemoryMB(nullptr, &pages, 4096), 1024);
    EXPECT_EQ(ComputePhysicalMemoryMB(&oneGiB, &pages, 16384), 1024) << "the hardware figure wins";
    EXPECT_EQ(ComputePhysicalMemoryMB(nullptr, nullptr, 4096), 0);
    // The largest 64-bit byte count is about 2^44 MB, too much for an int32, so the result stops
    // at INT32_MAX instead of wrapping.
    const uint64_t huge = ~uint64_t(0);
    EXPECT_EQ(ComputePhysicalMemoryMB(&huge, nullptr, 0), INT32_MAX);
}

// The size is rounded up to a power of two, then divided by four: 1000 becomes 1024 and gives 256,
// 1025 becomes 2048 and gives 512.
TEST(SystemInfoTests, GraphicsMemoryIsAQuarterOfThePowerOfTwoAbove)
{
    EXPECT_EQ(EstimateGraphicsMemoryMB(1024), 256);
    EXPECT_EQ(EstimateGraphicsMemoryMB(1000), 256);
    EXPECT_EQ(EstimateGraphicsMemoryMB(1025), 512);
    EXPECT_EQ(EstimateGraphicsMemoryMB(0), 0);
}

TEST(SystemInfoTests, ThisMachineAnswers)
{
    const EngineString system = GetOperatingSystemText();
    EXPECT_NE(system.find(' '), EngineString::npos);
    EXPECT_FALSE(GetProcessorTypeText().empty());
    EXPECT_EQ(GetProcessorFrequencyMHz(), 0);
    EXPECT_GE(GetProcessorCount(), 1);
    const int32_t memory = GetPhysicalMemoryMB();
    EXPECT_GT(memory, 0);
    EXPECT_EQ(GetPhysicalMemoryMB(), memory) << "computed once";
}
