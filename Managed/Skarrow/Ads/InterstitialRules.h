#pragma once
// The interstitial manager's decisions as plain functions over seconds (InterstitialManager.decl):
// when the next ad may come, whether the day and hour caps let it through (and the windows they
// move), and which configuration of the lowest priority a weighted draw picks.
#include <cstdint>
#include <limits>
#include <vector>

namespace interstitialrules
{
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
constexpr int64_t kAtOnce = std::numeric_limits<int64_t>::min();
constexpr int64_t kDaySeconds = 24 * 60 * 60;
constexpr int64_t kHourSeconds = 60 * 60;

// The saved counting state: both windows' ends (universal seconds) and their counts.
struct CapWindows
{
    int64_t dayEnd = 0;
    int64_t hourEnd = 0;
    int32_t dayCount = 0;
    int32_t hourCount = 0;
};

enum class CapAnswer
{
    Allowed,
    // The day window ends exactly now: neither this one nor the next one counts it.
    WindowEdge,
    DayCapReached,
    HourCapReached,
};

// The caps at `now` (universal seconds); a day window that has ended starts both windows again,
// an hour window that has ended starts the hour again.
inline CapAnswer CheckCaps(CapWindows& windows, int64_t now, int32_t dayCap, int32_t hourCap)
{
    if (windows.dayEnd - now < 0)
    {
        windows.dayEnd = now + kDaySeconds;
        windows.hourEnd = now + kHourSeconds;
        windows.dayCount = 0;
        windows.hourCount = 0;
        return CapAnswer::Allowed;
    }
    if (windows.dayEnd == now)
        return CapAnswer::WindowEdge;
    if (windows.dayCount >= dayCap)
        return CapAnswer::DayCapReached;
    if (windows.hourEnd - now <= 0)
    {
        windows.hourCount = 0;
        windows.hourEnd = now + kHourSeconds;
        return CapAnswer::Allowed;
    }
    return windows.hourCount < hourCap ? CapAnswer::Allowed : CapAnswer::HourCapReached;
}

struct ShowTimes
{
    bool hasRequest = false;
    // An interstitial was shown on this device before (the first-interstitial marker).
    bool shownBefore = false;
    int64_t firstStartup = 0;
    int64_t firstDelay = 72000;
    int64_t lastInterstitial = 0;
    int64_t globalCooldown = 10;
    int64_t placementLastShown = 0;
    int64_t placementCooldown = 0;
};

// The earliest local second the pending request may be shown at: never without a request, the
// first start-up plus the delay before the first ad, at once when the clock went back before the
// last ad, else the later of both cool-downs.
inline int64_t EarliestShowTime(const ShowTimes& times, int64_t now)
{
    if (!times.hasRequest)
        return kNever;
    if (!times.shownBefore)
        return times.firstStartup + times.firstDelay;
    if (now < times.lastInterstitial)
        return kAtOnce;
    const int64_t global = times.lastInterstitial + times.globalCooldown;
    const int64_t placement = times.placementLastShown + times.placementCooldown;
    return global > placement ? global : placement;
}

struct Candidate
{
    int32_t priority = 0;
    int32_t weight = 0;
};

// The index of the configuration chosen: the lowest priority (the first of them when several
// share it and only one has weight), several of equal priority by a draw r in [0, total weight)
// that `draw(total)` answers, over their running ranges in list order; -1 for an empty list.
template <class Draw> int32_t Choose(const std::vector<Candidate>& configs, Draw&& draw)
{
    if (configs.empty())
        return -1;
    std::vector<int32_t> candidates{0};
    for (int32_t i = 1; i < int32_t(configs.size()); ++i)
    {
        if (configs[i].priority < configs[candidates.front()].priority)
            candidates.assign(1, i);
        else if (configs[i].priority == configs[candidates.front()].priority)
            candidates.push_back(i);
    }
    if (candidates.size() == 1)
        return candidates.front();
    int64_t total = 0;
    for (int32_t index : candidates)
        total += configs[index].weight;
    if (total <= 0)
        return candidates.front();
    const int64_t r = draw(total);
    int64_t start = 0;
    for (int32_t index : candidates)
    {
        if (r >= start && r < start + configs[index].weight)
            return index;
        start += configs[index].weight;
    }
    return candidates.back();
}
} // namespace interstitialrules
