#pragma once
// The rules of the run's coins as plain values, without the script runtime: when a live coin falls
// behind the character and leaves, when a hidden coin is revealed, what a collected coin is worth
// and which statistics it counts, and the ease of a coin pulled toward the character.
//
// Thread rules: none of its own; every function is pure.
#include <cstdint>
#include <vector>

namespace coinrules
{
// A coin this far behind the character (or further) is deactivated.
constexpr float kBehindLimit = 10.0f;
// On the lowest device tier hidden coins further ahead than this stay hidden.
constexpr float kRevealDistance = 750.0f;
// Height above the route's ground from which a coin counts as collected up high.
constexpr float kUpHigh = 20.0f;

// The coin at z leaves when z ≤ referenceZ − 10.
bool FallsBehind(float coinZ, float referenceZ);
// A hidden coin whose reveal is enabled is shown this tick unless the distance reveal holds it
// back (more than 750 ahead of the reference).
bool Reveals(float coinZ, float referenceZ, bool revealByDistance);

// What one collected coin counts.
struct CoinCount
{
    int32_t coins = 1;        // added to the run's coins: 1, 2 or 4
    bool upHigh = false;      // more than 20 above the route's ground
    bool onJetpack = false;   // during a flight
    bool onSecondRide = false;
    int32_t laneCounter = -1; // 0, 1, 2: the per-lane counter; −1 for none
    bool magnet = false;      // pulled in by the magnet
};

struct CoinCollect
{
    bool profileDoubling = false; // the player's coin doubling
    bool powerupDoubling = false; // the doubling power-up
    float heightAboveGround = 0.0f;
    bool jetpackActive = false;
    bool secondRideActive = false;
    int32_t lane = 1;
    bool magnetPull = false; // the collect ends a magnet pull
};

CoinCount CountCoin(const CoinCollect& collect);

// A pull toward the character: it lasts distance / (speed ratio × speed) seconds and eases in
// (the share of the way at progress t is t², clamped to 0..1).
float PullDuration(float distance, float speedRatio, float speed);
float PullShare(float elapsed, float duration);

// Coin rows along a drawn path. The path is drawn for the lowest run speed; a row may stretch with
// the speed (scale mode 1: its length, 2: its length and its spacing, by speed / 110).
constexpr float kCurveBaseSpeed = 110.0f;
// Straight rows (kind 1) space their coins 30 apart, jump curves and lane changes 15.
constexpr float kStraightSpacing = 30.0f;
constexpr float kCurvedSpacing = 15.0f;
// A row higher than this is a high row; the character above it is up high.
constexpr float kHighRow = 70.0f;
// No row holds more coin positions than this, whatever its length and spacing say.
constexpr int32_t kMaxRowCoins = 1024;

// The stretch of the row's length at the speed: speed / 110 unless scale mode 0.
float RowLengthScale(int32_t scaleMode, float speed);
float RowSpacing(int32_t kind, int32_t scaleMode, float speed);
// pathLength: z at the path's end minus z at its start (negative for a path drawn backwards).
float RowLength(float pathLength, int32_t scaleMode, float speed);
// floor(|length| / spacing) + 1, in 1..kMaxRowCoins (1 for a spacing that is not above 0).
int32_t RowCoinCount(float length, float spacing);
// The count without the skipped index when it lies inside the row.
int32_t RowSpawnedCount(int32_t count, int32_t skipIndex);
// The path share of coin `index`: spread evenly over `total` positions when redistributing, else
// index × spacing / |length|.
float RowCoinShare(int32_t index, int32_t total, float spacing, float length, bool redistribute);
// The z of the share t of a row whose drawn path runs from startZ over pathLength: stretched about
// the centre share, which stays where it is drawn.
float RowStretchedZ(float startZ, float pathLength, float t, float centerTime, int32_t scaleMode, float speed);

// ---- The jetpack's coin trail -----------------------------------------------------------------------

// A key of the trail curve: the track distance and the lane there.
struct TrailKey
{
    float distance = 0.0f;
    int32_t lane = 1;
};
// Spacing of the trail's coins and the straight before each lane move.
constexpr float kTrailCoinSpacing = 30.0f;
constexpr float kTrailStraight = 60.0f;
// The next lane after a draw of −1, 0 or +1, kept in 0..2.
int32_t TrailNextLane(int32_t lane, int32_t draw);
// The trail's keys from lane 1: per round from z, 60 straight in the lane (keys z and z + 60),
// then a move over laneChangeDistance to the lane the draw gives (key z + 60 + laneChangeDistance);
// the rounds step by 60 + laneChangeDistance while z < start + length. draw(context) gives each
// round's −1, 0 or +1.
std::vector<TrailKey> TrailKeys(float start, float length, float laneChangeDistance, int32_t (*draw)(void*),
                                void* context);
// The number of coins a trail spawns, 30 apart from its start while before its end.
int32_t TrailCoinCount(float length);
// The height of a headstart's landing pickups: 5 under the flight height of the charge level (0, 1
// or 2; any other level: 0), plus 10.
float LandingPickupHeight(int32_t chargeLevel, float flightHeight, float chargeHeight1, float chargeHeight2);
} // namespace coinrules
