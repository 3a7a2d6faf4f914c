// The rules of the run's coins (CoinRules.h).
#include "Managed/Skarrow/CoinRules.h"
#include <algorithm>

namespace coinrules
{
// Pure functions that decide which coins have fallen behind or are shown, what a collected coin
// adds to the counts, and how far a pulled coin has come.
bool FallsBehind(float coinZ, float referenceZ)
{
    return coinZ <= referenceZ - kBehindLimit;
}

bool Reveals(float coinZ, float referenceZ, bool revealByDistance)
{
    return !(revealByDistance && coinZ > referenceZ + kRevealDistance);
}

CoinCount CountCoin(const CoinCollect& collect)
{
    CoinCount count;
    // The doublings multiply: none gives 1 coin, one gives 2 and both give 4.
    count.coins = (collect.profileDoubling ? 2 : 1) * (collect.powerupDoubling ? 2 : 1);
    count.upHigh = collect.heightAboveGround > kUpHigh;
    count.onJetpack = collect.jetpackActive;
    count.onSecondRide = collect.secondRideActive;
    // A lane outside 0 to 2 becomes -1, which stands for no lane.
    count.laneCounter = collect.lane >= 0 && collect.lane <= 2 ? collect.lane : -1;
    count.magnet = collect.magnetPull;
    return count;
}

float PullDuration(float distance, float speedRatio, float speed)
{
    const float rate = speedRatio * speed;
    return rate > 0.0f ? distance / rate : 0.0f;
}

// A pull of no duration arrives at once.
float PullShare(float elapsed, float duration)
{
    if (!(duration > 0.0f))
        return 1.0f;
    const float t = elapsed / duration;
    // Squaring makes the pull start slowly: half the time gives a share of 0.25.
    return std::clamp(t * t, 0.0f, 1.0f);
}
} // namespace coinrules
