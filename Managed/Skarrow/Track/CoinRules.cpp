// The rules of the run's coins (CoinRules.h).
#include "Managed/Skarrow/Track/CoinRules.h"
#include <algorithm>
#include <cmath>

namespace coinrules
{
// With the reference at 100, a coin at 90 leaves and one at 90.5 stays.
bool FallsBehind(float coinZ, float referenceZ)
{
    return coinZ <= referenceZ - kBehindLimit;
}

// With the reference at 100 and the distance rule on, a coin at 850 is shown and one at 851 waits.
bool Reveals(float coinZ, float referenceZ, bool revealByDistance)
{
    return !(revealByDistance && coinZ > referenceZ + kRevealDistance);
}

CoinCount CountCoin(const CoinCollect& collect)
{
    CoinCount count;
    // The two doublings multiply, so both together make 4.
    count.coins = (collect.profileDoubling ? 2 : 1) * (collect.powerupDoubling ? 2 : 1);
    count.upHigh = collect.heightAboveGround > kUpHigh;
    count.onJetpack = collect.jetpackActive;
    count.onSecondRide = collect.secondRideActive;
    count.laneCounter = collect.lane >= 0 && collect.lane <= 2 ? collect.lane : -1;
    count.magnet = collect.magnetPull;
    return count;
}

// A distance of 60 at ratio 1.5 and speed 80 takes 60 / 120 = 0.5 seconds. A rate of zero or less
// gives 0 instead of a division by zero.
float PullDuration(float distance, float speedRatio, float speed)
{
    const float rate = speedRatio * speed;
    return rate > 0.0f ? distance / rate : 0.0f;
}

// A pull of no duration arrives at once.
float PullShare(float elapsed, float duration)
{
    // Written as a negation so that NaN also counts as no duration.
    if (!(duration > 0.0f))
        return 1.0f;
    const float t = elapsed / duration;
    // Halfway through the time a coin has covered 0.25 of the way.
    return std::clamp(t * t, 0.0f, 1.0f);
}

float RowLengthScale(int32_t scaleMode, float speed)
{
    return scaleMode != 0 ? speed / kCurveBaseSpeed : 1.0f;
}

float RowSpacing(int32_t kind, int32_t scaleMode, float speed)
{
    const float base = kind == 1 ? kStraightSpacing : kCurvedSpacing;
    return base * (scaleMode == 2 ? speed / kCurveBaseSpeed : 1.0f);
}

float RowLength(float pathLength, int32_t scaleMode, float speed)
{
    return pathLength * RowLengthScale(scaleMode, speed);
}

int32_t RowCoinCount(float length, float spacing)
{
    if (!(spacing > 0.0f) || !std::isfinite(length))
        return 1;
    // The limit is compared while the value is still a double, because converting a huge quotient
    // to int32_t would be undefined.
    const double steps = std::floor(double(std::fabs(length)) / double(spacing));
    return steps >= double(kMaxRowCoins - 1) ? kMaxRowCoins : int32_t(steps) + 1;
}

int32_t RowSpawnedCount(int32_t count, int32_t skipIndex)
{
    return skipIndex >= 0 && skipIndex < count ? count - 1 : count;
}

float RowCoinShare(int32_t index, int32_t total, float spacing, float length, bool redistribute)
{
    if (redistribute)
        return total > 1 ? float(index) / float(total - 1) : 0.0f;
    const float span = std::fabs(length);
    // The share may pass 1 if the index lies beyond the length; it is not clamped here.
    return span > 0.0f ? float(index) * spacing / span : 0.0f;
}

float RowStretchedZ(float startZ, float pathLength, float t, float centerTime, int32_t scaleMode, float speed)
{
    // At scale 1 the centre cancels out and this is plain startZ + pathLength * t.
    return startZ + pathLength * (centerTime + (t - centerTime) * RowLengthScale(scaleMode, speed));
}

int32_t TrailNextLane(int32_t lane, int32_t draw)
{
    const int32_t next = lane + draw;
    return next < 0 ? 0 : next > 2 ? 2 : next;
}

std::vector<TrailKey> TrailKeys(float start, float length, float laneChangeDistance, int32_t (*draw)(void*),
                                void* context)
{
    std::vector<TrailKey> keys;
    int32_t lane = 1;
    const float step = kTrailStraight + laneChangeDistance;
    // Without a positive step the loop would never reach its end.
    if (!(step > 0.0f))
        return keys;
    // With start 0, length 150 and a lane change of 40, the keys stand at 0, 60, 100, 100, 160 and
    // 200. A round's last key and the next round's first share distance and lane, and the last
    // round may run past the end.
    for (float z = start; z < start + length; z += step)
    {
        keys.push_back(TrailKey{z, lane});
        keys.push_back(TrailKey{z + kTrailStraight, lane});
        lane = TrailNextLane(lane, draw != nullptr ? draw(context) : 0);
        keys.push_back(TrailKey{z + step, lane});
    }
    return keys;
}

// A length of 90 gives 3 coins, at 0, 30 and 60; the end itself gets none.
int32_t TrailCoinCount(float length)
{
    int32_t count = 0;
    for (float z = 0.0f; z < length; z += kTrailCoinSpacing)
        ++count;
    return count;
}

float LandingPickupHeight(int32_t chargeLevel, float flightHeight, float chargeHeight1, float chargeHeight2)
{
    // At level 1 with a charge height of 100 the result is 95 + 10 = 105; an unknown level gives
    // 10.
    const float base = chargeLevel == 2   ? chargeHeight2 - 5.0f
                       : chargeLevel == 1 ? chargeHeight1 - 5.0f
                       : chargeLevel == 0 ? flightHeight - 5.0f
                                          : 0.0f;
    return base + 10.0f;
}
} // namespace coinrules
