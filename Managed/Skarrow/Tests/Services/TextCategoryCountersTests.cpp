// The outcome texts' tally in the running engine (Managed/Skarrow/Services/TextCategoryCounters.decl):
// the first matching category counts, containment where the category says so, the attempts
// counter leaves out four categories, and the start and stop times.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/TextCategoryCounters.h"

namespace
{
constexpr int32_t kOther = 12;
constexpr int32_t kAttempts = 13;

class TextCategoryTally : public SkarrowEngineTest
{
protected:
    void TearDown() override
    {
        Skarrow_TextCategoryCounters_Reset(nullptr);
        SkarrowEngineTest::TearDown();
    }
    static void Count(const char* text)
    {
        Skarrow_TextCategoryCounters_Count(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)),
                                           nullptr);
    }
    static int32_t CountOf(int32_t counter)
    {
        return Skarrow_TextCategoryCounters_GetCount(counter, nullptr);
    }
};

// Each text lands in one counter after lower-casing and trimming; containment applies to the
// third, eighth and twelfth categories only, and the first match wins ("error: limit" is an error).
TEST_F(TextCategoryTally, EachTextCountsInItsFirstMatchingCategory)
{
    struct Case
    {
        const char* text;
        int32_t counter;
        bool attempt;
    };
    const Case cases[] = {
        {"none", 0, false},           {"  OK ", 1, true},
        {"Network ERROR 5", 2, true}, {"error: limit", 2, true},
        {"timeout", 3, true},         {"a timeout", kOther, true},
        {"Cancelled", 4, true},       {"declined", 5, true},
        {"offline", 6, true},         {"video not available now", 7, false},
        {"skipped", 8, false},        {"closed", 9, false},
        {"failed", 10, true},         {"daily limit reached", 11, true},
        {"", kOther, true},           {"nothing", kOther, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Skarrow_TextCategoryCounters_Reset(nullptr);
        Count(c.text);
        for (int32_t counter = 0; counter < kAttempts; ++counter)
            EXPECT_EQ(CountOf(counter), counter == c.counter ? 1 : 0) << counter;
        EXPECT_EQ(CountOf(kAttempts), c.attempt ? 1 : 0);
    }
}

// Counts add up; a null value counts as the empty text; an index outside 0..13 reads 0; Finish
// clears them all.
TEST_F(TextCategoryTally, CountsAddUpAndFinishClearsThem)
{
    Count("ok");
    Count("OK");
    Count("skipped");
    Skarrow_TextCategoryCounters_Count(nullptr, nullptr);
    EXPECT_EQ(CountOf(1), 2);
    EXPECT_EQ(CountOf(8), 1);
    EXPECT_EQ(CountOf(kOther), 1);
    EXPECT_EQ(CountOf(kAttempts), 3);
    EXPECT_EQ(CountOf(-1), 0);
    EXPECT_EQ(CountOf(14), 0);
    Skarrow_TextCategoryCounters_Finish(nullptr);
    for (int32_t counter = 0; counter <= kAttempts; ++counter)
        EXPECT_EQ(CountOf(counter), 0) << counter;
}

// Start and Stop keep the time as seconds since 1 January 1970 08:00 UTC.
TEST_F(TextCategoryTally, StartAndStopKeepTheTimeFromTheEightOClockEpoch)
{
    const double unixNow =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    Skarrow_TextCategoryCounters_Start(nullptr);
    Skarrow_TextCategoryCounters_Stop(nullptr);
    const double start = Skarrow_TextCategoryCounters_get_StartTime(nullptr);
    EXPECT_NEAR(start, unixNow - 8.0 * 3600.0, 5.0);
    EXPECT_GE(Skarrow_TextCategoryCounters_get_StopTime(nullptr), start);
    Skarrow_TextCategoryCounters_Reset(nullptr);
    EXPECT_EQ(Skarrow_TextCategoryCounters_get_StartTime(nullptr), 0.0);
}
} // namespace
