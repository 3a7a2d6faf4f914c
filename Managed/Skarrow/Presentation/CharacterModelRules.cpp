// The character model's clip choices (CharacterModelRules.h).
#include "Managed/Skarrow/Presentation/CharacterModelRules.h"
#include <cmath>

namespace modelrules
{
namespace
{
ClipStep Step(int32_t list, ClipMode mode, float fade)
{
    ClipStep step;
    step.list = list;
    step.mode = mode;
    step.fade = fade;
    return step;
}

// Every queued cross-fade in these reactions returns to the run list through here; only the fade
// length differs.
ClipStep QueuedRun(float fade)
{
    return Step(kRunList, ClipMode::kCrossFadeQueued, fade);
}
} // namespace

int32_t JumpList(float height, float baseJumpHeight)
{
    // The zero test comes first, since 0 would otherwise fall on the short side. The half-way
    // comparison is strict: with a base of 20, a height of 10 gives kShortJumpList and 10.5 gives
    // kJumpList.
    return height == 0.0f || height > baseJumpHeight * 0.5f ? kJumpList : kShortJumpList;
}

bool VariantLandingOnSpecialSurface(int32_t surfaceKind)
{
    return surfaceKind == 2 || surfaceKind == 3;
}

ClipReaction LandingReaction(float verticalVelocity)
{
    ClipReaction reaction;
    if (verticalVelocity < -20.0f)
    {
        // Strict bounds put an exact limit in the milder class: −150 gives kLandingList, −40 gives
        // kSoftLandingList, and −20 never enters this branch.
        const int32_t list = verticalVelocity < -150.0f  ? kHardLandingList
                             : verticalVelocity < -40.0f ? kLandingList
                                                         : kSoftLandingList;
        reaction.first = Step(list, ClipMode::kCrossFade, 0.05f);
        reaction.then = QueuedRun(0.1f);
        return reaction;
    }
    reaction.first = Step(kRunList, ClipMode::kCrossFade, 0.1f);
    return reaction;
}

ClipReaction StumbleReaction(const StumbleInput& input)
{
    ClipReaction reaction;
    const float runFade = input.hoverboard ? 0.4f : 0.02f;
    if (input.source == 2)
    {
        // Both steps stay kNone here, so the stumble asks for no clip at all.
        if (input.hoverboard || input.rideActive)
            return reaction;
        // Any other horizontal code leaves `first` at kNone, yet the run below is still queued
        // unless the character is jumping.
        if (input.horizontal == 0 || input.horizontal == 1)
            reaction.first = Step(kSideLowList, ClipMode::kCrossFade, 0.2f);
        else if (input.horizontal == 3 || input.horizontal == 4)
            reaction.first = Step(kSideHighList, ClipMode::kCrossFade, 0.2f);
        if (!input.jumping)
            reaction.then = QueuedRun(runFade);
        return reaction;
    }
    if (input.source == 1)
    {
        reaction.first = Step(kTriggerList, ClipMode::kCrossFade, 0.05f);
        reaction.then = QueuedRun(0.5f);
        return reaction;
    }
    const ClipStep queuedPlay = Step(kRunList, ClipMode::kPlayQueued, 0.0f);
    switch (input.horizontal)
    {
    case 0:
        // Codes 0 and 4 mirror each other and switch to the edge lists on the hoverboard; 1 and 3
        // use the edge lists either way.
        reaction.first = Step(input.hoverboard ? kEdgeLowList : kSideLowList, ClipMode::kPlay, 0.0f);
        reaction.then = queuedPlay;
        return reaction;
    case 1:
        reaction.first = Step(kEdgeLowList, ClipMode::kPlay, 0.0f);
        reaction.then = queuedPlay;
        return reaction;
    case 3:
        reaction.first = Step(kEdgeHighList, ClipMode::kPlay, 0.0f);
        reaction.then = queuedPlay;
        return reaction;
    case 4:
        reaction.first = Step(input.hoverboard ? kEdgeHighList : kSideHighList, ClipMode::kPlay, 0.0f);
        reaction.then = queuedPlay;
        return reaction;
    case 2:
        // Vertical 0 sets no follow-up, vertical 1 queues the run only with noChase, and a code
        // outside 0 to 2 returns an empty reaction.
        if (input.vertical == 0)
            reaction.first = Step(kFrontHeadList, ClipMode::kCrossFade, 0.07f);
        else if (input.vertical == 1)
        {
            reaction.first = Step(kFrontBodyList, ClipMode::kCrossFade, 0.07f);
            if (input.noChase)
                reaction.then = QueuedRun(0.3f);
        }
        else if (input.vertical == 2)
        {
            reaction.first =
                Step(input.hoverboard ? kTriggerList : kFrontFeetList, ClipMode::kCrossFade, 0.05f);
            reaction.then = QueuedRun(0.5f);
        }
        return reaction;
    default:
        // The run goes in `first`, as no stumble clip precedes it.
        reaction.first = queuedPlay;
        return reaction;
    }
}

float RunClipSpeed(float speedRatio, bool overrideOn, float runSpeedOverride)
{
    return overrideOn ? runSpeedOverride : speedRatio;
}

PulseScale PulseStep(float t, int32_t chargeLevel)
{
    float envelope = t < 0.2f ? 5.0f * t : t > 0.8f ? 5.0f * (1.0f - t) : 1.0f;
    // The sine term keeps the scale above zero at the end: t = 1 gives 0 + 0.2 sin 2, about 0.18.
    // The absolute value matters only outside 0..1, where the ramps turn negative.
    envelope = std::fabs(envelope + 0.2f * std::sin(2.0f * t));
    PulseScale scale;
    scale.yz = envelope;
    // At t = 0.5 the envelope is about 1.17, so level 2 stretches x to about 2.92 while yz stays
    // at 1.17.
    scale.x = chargeLevel < 2 ? envelope : 2.5f * envelope;
    return scale;
}

bool PulseEndsRenderers(float t)
{
    // Exact equality means progress must land on 1.0; 0.999 or 1.01 returns false.
    return t == 1.0f;
}
} // namespace modelrules
