#pragma once
// The character model's clip choices as plain values, without the script runtime: which clip list
// a jump, a landing and a stumble play, with which fade and how (at once, cross-faded, queued),
// and the speed of the run clip. The managed character model (CharacterModel.decl) draws a name
// from the chosen list and hands the steps to its animation player.
//
// Thread rules: none; every function is pure.
#include <cstdint>

namespace modelrules
{
// The clip lists of the character's animation names, numbered from 1 as the names hold them.
enum ClipList : int32_t
{
    kNoList = 0,
    kStandList = 1,
    kRunList = 3,
    kLandingList = 4,     // a landing from −150 up to −40
    kHardLandingList = 5, // below −150
    kSoftLandingList = 6, // from −40 up to −20
    kJumpList = 7,
    kShortJumpList = 8,
    kJumpFollowList = 10,
    kFallBeginList = 11,
    kFallFollowList = 12,
    kRollList = 13,
    kLaneLowerList = 14,
    kLaneHigherList = 15,
    kFrontBodyList = 21,
    kFrontHeadList = 22,
    kPullToCameraList = 24,
    kFrontFeetList = 25,
    kStopList = 26,
    kTriggerList = 27,
    kSideLowList = 28,
    kSideHighList = 29,
    kEdgeLowList = 30,
    kEdgeHighList = 31,
    kListCount = 44,
};

// How a step starts its clip.
enum class ClipMode : int32_t
{
    kNone,
    kCrossFade,       // blends from the playing clips
    kCrossFadeQueued, // after the playing clips complete
    kPlay,            // at once
    kPlayQueued,      // at once after the playing clips complete
};

struct ClipStep
{
    int32_t list = kNoList;
    ClipMode mode = ClipMode::kNone;
    float fade = 0.0f;
};

// A reaction: a first clip and the one that follows it (either may be kNone).
struct ClipReaction
{
    ClipStep first;
    ClipStep then;
};

// The jump list: 7 for a jump of height 0 or above half the base jump height, else 8.
int32_t JumpList(float height, float baseJumpHeight);

// A landing with the movement variants off, by the vertical velocity at touch-down: below −20 a
// landing clip (5 below −150, 4 below −40, else 6) cross-faded over 0.05 with the run queued over
// 0.1; otherwise the run cross-faded over 0.1.
ClipReaction LandingReaction(float verticalVelocity);

// With the movement variants on, a landing on surface kind 2 or 3 (the running ride's tops) takes
// a name of list 19 and its landing clip instead of list 4.
bool VariantLandingOnSpecialSurface(int32_t surfaceKind);

// What a stumble plays (source, horizontal and vertical codes as the character's contacts give
// them). hoverboard: the hub's hoverboard power-up is active; rideActive: the jetpack or the
// second ride runs; jumping: the character is in a jump.
struct StumbleInput
{
    int32_t source = 0;
    int32_t horizontal = 0;
    int32_t vertical = 0;
    bool noChase = false;
    bool hoverboard = false;
    bool rideActive = false;
    bool jumping = false;
};
ClipReaction StumbleReaction(const StumbleInput& input);

// The scale of the rig's effect pieces in the jetpack-charge pulse at progress t (0..1): the
// envelope 5t before 0.2, 5(1 − t) after 0.8, else 1, plus 0.2 sin(2t), taken absolute; below
// charge level 2 every axis takes it, from level 2 the x axis 2.5 times it. The renderers go off at
// t = 1 exactly (PulseEndsRenderers).
struct PulseScale
{
    float x = 1.0f;
    float yz = 1.0f;
};
PulseScale PulseStep(float t, int32_t chargeLevel);
bool PulseEndsRenderers(float t);

// The run clip's speed: the override while the scene service's flag is on, else the speed ratio.
float RunClipSpeed(float speedRatio, bool overrideOn, float runSpeedOverride);
} // namespace modelrules
