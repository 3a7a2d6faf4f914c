#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include "Runtime/Animation/Runtime/EvaluationNameTable.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/LogCapture.h"

using namespace motrix;

TEST(EvaluationNameTable, IdsAreTheCrcOfTheNames)
{
    const EvaluationName* table = EvaluationNameTable();
    EXPECT_STREQ(table[0].name, "T");
    EXPECT_EQ(GetEvaluationNameID(0), ComputeCRC32("T", 1));
    EXPECT_STREQ(table[kEvaluationNameGravityWeight].name, "GravityWeight");
    EXPECT_STREQ(table[67].name, "LeftFoot.WeightT");
    EXPECT_STREQ(table[102].name, "DynamicCurve");
    for (uint32_t i = 0; i < kEvaluationNameCount; ++i)
    {
        ASSERT_NE(table[i].name, nullptr) << i;
        EXPECT_EQ(table[i].id, ComputeCRC32(table[i].name, std::strlen(table[i].name))) << i;
        EXPECT_EQ(GetEvaluationNameID(i), table[i].id);
    }
}

TEST(EvaluationNameTable, IndexOutsideTheTableIsRefused)
{
    LogCapture log;
    EXPECT_EQ(GetEvaluationNameID(kEvaluationNameCount), 0u);
    EXPECT_TRUE(log.Contains("Evaluation name 103 is outside the table of 103 names"));
}

namespace
{
// Two threads released together ask for an id; exits 0 when both got the CRC-32 of the name.
[[noreturn]] void AskFromTwoThreads()
{
    std::atomic<int> ready{0};
    uint32_t ids[2] = {0, 0};
    auto ask = [&ready, &ids](int slot)
    {
        ready.fetch_add(1);
        while (ready.load() < 2)
        {
        }
        ids[slot] = GetEvaluationNameID(kEvaluationNameGravityWeight);
    };
    std::thread a(ask, 0);
    std::thread b(ask, 1);
    a.join();
    b.join();
    const bool same = ids[0] == ids[1] && ids[0] == ComputeCRC32("GravityWeight", 13);
    std::_Exit(same ? 0 : 1);
}
} // namespace

// The death test's child runs this test alone in a fresh process, so the two threads make the very
// first calls and race to build the table.
TEST(EvaluationNameTableDeathTest, TwoThreadsAskingFirstGetTheSameId)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AskFromTwoThreads(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
