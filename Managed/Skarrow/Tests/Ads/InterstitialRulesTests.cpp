// The interstitial manager's decisions over a fake clock of plain seconds: the earliest show time,
// the day and hour caps with their windows, and the weighted choice among the lowest priority.
#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <vector>
#include "Managed/Skarrow/Ads/InterstitialRules.h"

namespace InterstitialRulesTesting
{
using namespace interstitialrules;

TEST(InterstitialRules, EarliestShowTimeFollowsTheRequestTheFirstAdAndTheCooldowns)
{
    struct Case
    {
        const char* what;
        ShowTimes times;
        int64_t now;
        int64_t expected;
    };
    // Default times carry no request, and that alone makes the answer kNever.
    ShowTimes noRequest;
    ShowTimes first;
    first.hasRequest = true;
    first.firstStartup = 1000;
    // The global cool-down of `later` ends at 500010 and the placement's at 400000 + 60 = 400060,
    // so the global one decides its case.
    ShowTimes later = first;
    later.shownBefore = true;
    later.lastInterstitial = 500000;
    later.placementLastShown = 400000;
    later.placementCooldown = 60;
    ShowTimes placementLater = later;
    // 499990 + 60 = 500050 ends after the global 500010, and the later of the two ends is the
    // answer.
    placementLater.placementLastShown = 499990;
    const Case cases[] = {
        {"no request waits forever", noRequest, 0, kNever},
        {"the first ad comes 72,000 s after the first start-up", first, 5000, 73000},
        {"the clock set back before the last ad does not block", later, 499999, kAtOnce},
        {"the global cool-down when it ends later", later, 500001, 500010},
        {"the placement's cool-down when it ends later", placementLater, 500001, 500050},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EarliestShowTime(c.times, c.now), c.expected) << c.what;
}

// Shows every `spacing` seconds from `start` while the caps allow; the number let through.
int32_t ShowsAllowed(CapWindows& windows, int64_t start, int64_t spacing, int32_t attempts, CapAnswer& last)
{
    int32_t shown = 0;
    for (int32_t i = 0; i < attempts; ++i)
    {
        // CheckCaps opens and renews the windows but does not count a show, so the caller adds to
        // both counts after an Allowed. The limits passed are 20 a day and 5 an hour.
        last = CheckCaps(windows, start + i * spacing, 20, 5);
        if (last != CapAnswer::Allowed)
            return shown;
        ++windows.dayCount;
        ++windows.hourCount;
        ++shown;
    }
    return shown;
}

TEST(InterstitialRules, TheSixthInAnHourIsRefusedByTheHourCap)
{
    CapWindows windows;
    CapAnswer last = CapAnswer::Allowed;
    // Shows go through at 100000 to 100240; the sixth try, at 100300, still lies in the first hour
    // window.
    EXPECT_EQ(ShowsAllowed(windows, 100000, 60, 10, last), 5);
    EXPECT_EQ(last, CapAnswer::HourCapReached);
    // The next hour window lets five more through.
    EXPECT_EQ(CheckCaps(windows, 100000 + kHourSeconds, 20, 5), CapAnswer::Allowed);
    EXPECT_EQ(windows.hourCount, 0);
}

TEST(InterstitialRules, TheTwentyFirstInADayIsRefusedByTheDayCap)
{
    CapWindows windows;
    // Tries are 900 s apart: twenty shows fill 100000 to 117100 and the refused one falls at
    // 118000, well inside the day.
    CapAnswer last = CapAnswer::Allowed;
    // Four an hour never meet the hour cap.
    EXPECT_EQ(ShowsAllowed(windows, 100000, 15 * 60, 40, last), 20);
    EXPECT_EQ(last, CapAnswer::DayCapReached);
    // After the day window both counts start again.
    EXPECT_EQ(CheckCaps(windows, 100000 + kDaySeconds + 1, 20, 5), CapAnswer::Allowed);
    EXPECT_EQ(windows.dayCount, 0);
    EXPECT_EQ(windows.hourCount, 0);
    // The new day window runs from the moment of the check, not from the end of the old window.
    EXPECT_EQ(windows.dayEnd, 100000 + 2 * kDaySeconds + 1);
}

TEST(InterstitialRules, TheLastSecondOfTheDayWindowShowsNothing)
{
    // A time equal to dayEnd gets an answer of its own, distinct from both cap refusals. The day
    // cap test therefore asks one second later.
    CapWindows windows;
    windows.dayEnd = 5000;
    windows.hourEnd = 5000;
    EXPECT_EQ(CheckCaps(windows, 5000, 20, 5), CapAnswer::WindowEdge);
}

TEST(InterstitialRules, TheLowestPriorityWinsWhateverItsWeight)
{
    const std::vector<Candidate> configs = {{2, 100}, {1, 1}, {3, 50}};
    // Choose gives an index into the list, not a priority: 1 is the place of {1, 1}.
    EXPECT_EQ(Choose(configs, [](int64_t) -> int64_t { return 0; }), 1);
    EXPECT_EQ(Choose(std::vector<Candidate>{}, [](int64_t) -> int64_t { return 0; }), -1);
}

TEST(InterstitialRules, WeightsOneAndThreeAtEqualPriorityComeOneToThree)
{
    const std::vector<Candidate> configs = {{1, 1}, {1, 3}, {2, 10}};
    // The fixed seed repeats the same sequence of rolls on each run.
    std::mt19937 generator(20270101);
    constexpr int kChoices = 4000;
    int first = 0;
    int second = 0;
    for (int i = 0; i < kChoices; ++i)
    {
        const int32_t chosen =
            Choose(configs, [&](int64_t total)
                   { return std::uniform_int_distribution<int64_t>(0, total - 1)(generator); });
        first += chosen == 0;
        second += chosen == 1;
    }
    // The sum shows that priority 2 is not chosen once, although its weight of 10 is the largest.
    EXPECT_EQ(first + second, kChoices);
    EXPECT_NEAR(double(first) / kChoices, 0.25, 0.03);
    EXPECT_NEAR(double(second) / kChoices, 0.75, 0.03);
}
} // namespace InterstitialRulesTesting
