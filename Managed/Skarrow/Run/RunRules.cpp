// The rules of the run's rides, follow camera and session states as plain values (RunRules.h).
#include "Managed/Skarrow/Run/RunRules.h"
#include <algorithm>
#include <cmath>

namespace runrules
{
// Rounds towards positive infinity: 2.1 gives 3 and -1.5 gives -1. The value must fit an int32_t,
// as the conversion is undefined otherwise.
int32_t CeilToInt(float value)
{
    return int32_t(std::ceil(value));
}

// When the built track ends at or before the planned point, the landing goes to the next section
// border; with sections of 90, a point at 1000 gives 1080. When more is built, the landing is the
// end of the built track, with its fraction cut off.
int32_t LandingDistance(float plannedPoint, float builtEnd)
{
    if (builtEnd <= plannedPoint)
        return CeilToInt(plannedPoint / float(kTrackSection)) * kTrackSection;
    return int32_t(builtEnd);
}

FlightPlan PlanFlight(const FlightPlanInput& input)
{
    FlightPlan plan;
    plan.flightSpeed = input.flightSpeed;
    plan.takeOffDistance = input.flightSpeed * input.takeOffDuration;
    const float total = plan.takeOffDistance + input.flightSpeed * input.plannedDuration;
    // The planned point lies half a flight section short of the full distance, and that half is an
    // integer division. At speed 100 with 1 s of take-off, 5 s planned, a section of 201 and a
    // start at 1000, it is 1000 + 600 - 100 = 1500.
    const float planned = input.characterDistance + total - float(input.flightSectionLength / 2);
    plan.landingDistance = LandingDistance(planned, input.builtEnd);
    plan.margin = input.landingMargin * input.speedRatio;
    const float remaining = float(plan.landingDistance) - input.characterDistance - plan.margin;
    // Without a forward speed the flight cannot be timed: it lasts no time at all.
    float time = input.flightSpeed > 0.0f ? remaining / input.flightSpeed : 0.0f;
    // A distant landing would stretch the flight, so its time is limited and the speed raised
    // instead.
    const float cap = input.plannedDuration + kFlightOvertime;
    if (cap < time)
    {
        // Must run before time is overwritten. The distance is kept: 1200 at speed 100 takes 12 s,
        // and with a cap of 10 s it becomes speed 120 for 10 s.
        plan.flightSpeed = plan.flightSpeed * time / cap;
        time = cap;
    }
    plan.totalTime = time;
    plan.flightTime = time - input.takeOffDuration;
    // Uses the speed after any raise, while takeOffDistance keeps the input speed.
    plan.flightDistance = plan.flightTime * plan.flightSpeed;
    return plan;
}

ChargePlan PlanCharge(float characterDistance, float chargeDuration, float chargeSpeed, float takeOffDuration)
{
    ChargePlan plan;
    plan.flightSpeed = chargeSpeed;
    // Take-off time is taken out first, so this is the distance of the level part only.
    const float distance = (chargeDuration - takeOffDuration) * chargeSpeed;
    plan.landingDistance = CeilToInt((distance + characterDistance) / float(kTrackSection)) * kTrackSection;
    // The time is worked out again from the rounded landing point, so the charge ends on a section
    // border. With 400 to fly from 1000 at speed 100 and sections of 90, landing is at 1440 and
    // the time 4.4 s, not 4.
    plan.flightTime =
        chargeSpeed > 0.0f ? (float(plan.landingDistance) - characterDistance) / chargeSpeed : 0.0f;
    return plan;
}

bool FlightCharges::AddCharge()
{
    // Once AnnounceFlightFrame has announced the ending, further charges are refused and the state
    // is unchanged.
    if (endingAnnounced)
        return false;
    chargePending = true;
    ++chargeLevel;
    return true;
}

// Only levels 1 and 2 have a kind of their own; any other level gives 0.
int32_t FlightCharges::PendingChargeKind() const
{
    if (chargeLevel == 2)
        return kHeadstartCharge2;
    if (chargeLevel == 1)
        return kHeadstartCharge1;
    return 0;
}

FlightAnnouncements AnnounceFlightFrame(float progress, FlightCharges& charges)
{
    FlightAnnouncements raised;
    // This has no latch of its own: at progress 0.85 it is raised on each call. It is tested
    // before the latch is set below, so a first jump straight to 0.95 raises both announcements.
    if (progress > 0.8f && !charges.endingAnnounced)
        raised.endingSoon = true;
    if (progress > 0.9f && !charges.endingAnnounced)
    {
        charges.endingAnnounced = true;
        raised.ending = true;
    }
    return raised;
}

float FlightFrameHeight(FlightCharges& charges, float characterHeight, float frameTime,
                        const FlightHeights& heights)
{
    if (charges.chargeLevel != 1 && charges.chargeLevel != 2)
        return heights.flightHeight;
    const float ceiling = charges.chargeLevel == 2 ? heights.chargeHeight2 : heights.chargeHeight1;
    if (charges.altitude < ceiling)
    {
        // The climb starts from the character's real height, not from the stored altitude.
        // Clamping lands it exactly on the ceiling, which the equality test below depends on: 290
        // plus 0.1 s at 200 gives 310, cut to a ceiling of 300.
        charges.altitude = std::clamp(characterHeight + frameTime * heights.climbRate, 0.0f, ceiling);
        return charges.altitude;
    }
    if (charges.altitude == ceiling)
        return ceiling;
    return heights.flightHeight;
}

bool CountsPowerupActivation(int32_t kind)
{
    return kind != kHeadstart && kind != kHeadstartCharge1 && kind != kHeadstartCharge2;
}

// The charge level outranks the headstart flag, so level 1 or 2 gives its charge kind even when
// the flag is false.
int32_t LandingClockKind(bool headstart, int32_t chargeLevel)
{
    if (chargeLevel == 1)
        return kHeadstartCharge1;
    if (chargeLevel == 2)
        return kHeadstartCharge2;
    return headstart && chargeLevel == 0 ? kHeadstart : 0;
}

// Directions 2 and 3 mean left and right, as in RunningSwipeGesture; other directions leave the
// lane alone.
int32_t JetpackSwipeLaneDirection(int32_t direction)
{
    if (direction == 2)
        return -1;
    if (direction == 3)
        return 1;
    return 0;
}

RunningGesture RunningSwipeGesture(int32_t direction)
{
    switch (direction)
    {
    case 0:
        return RunningGesture::Jump;
    case 1:
        return RunningGesture::Roll;
    case 2:
        return RunningGesture::LaneLeft;
    case 3:
        return RunningGesture::LaneRight;
    default:
        return RunningGesture::None;
    }
}

// Time falls as speed rises: at speed 100 a change takes 0.3 s, or 0.2 s when quick. The speed
// must be above 0.
float LaneChangeDuration(float speed, bool quick)
{
    return (quick ? 20.0f : 30.0f) / speed;
}

bool RollSlamVelocity(float localHeight, float gravity, float& velocity)
{
    // Exactly 200 is not enough. The velocity is left untouched on false, so the caller keeps its
    // old one.
    if (!(localHeight > 200.0f))
        return false;
    // The speed a free fall from this height would reach, negative for downwards: height 400 with
    // gravity 200 gives -400. Gravity must therefore come in as a positive number.
    velocity = -std::sqrt(2.0f * localHeight * gravity);
    return true;
}

void StartRunningRoutine(RunningFlags& flags, float height)
{
    // Both flags are cleared first because they carry over from the previous routine.
    flags.highGround = false;
    flags.afterBounce = false;
    if (height > 70.0f && height < 125.0f)
        flags.highGround = true;
    // A bounce landing counts as high ground at any height. At 140 it sets both flags and at 160
    // only highGround, while without it neither height sets any.
    if (flags.bounceLanding)
    {
        flags.highGround = true;
        if (height < 155.0f)
            flags.afterBounce = true;
    }
}

RunningFrame StepRunningRoutine(RunningFlags& flags, bool grounded, bool queuedJumpOnGround,
                                int32_t& secondRideValueTaken)
{
    RunningFrame frame;
    // Must come before the landing block, which clears the flags tested here. A bounce takes one
    // from the caller's counter and needs real ground; a queued jump does not start one.
    if (grounded && flags.highGround && !flags.afterBounce)
    {
        if (secondRideValueTaken > 0)
        {
            --secondRideValueTaken;
            frame.startBounce = true;
        }
    }
    else if (flags.afterBounce && secondRideValueTaken == 0)
    {
        flags.bounceLanding = false;
    }
    // Clearing highGround makes this a single report: landed stays false on later frames until the
    // flag is set again.
    if (flags.highGround && (grounded || queuedJumpOnGround))
    {
        flags.highGround = false;
        flags.bounceLanding = false;
        flags.afterBounce = false;
        frame.landed = true;
    }
    return frame;
}

bool RecentSurfaces::Contains(int32_t id) const
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void RecentSurfaces::Record(int32_t id)
{
    // A known id keeps its place in the queue, so seeing it again does not delay its removal.
    if (Contains(id))
        return;
    if (ids.size() > limit)
        ids.pop_front();
    ids.push_back(id);
}

SurfaceOutcome ClassifySurface(SurfaceTag tag, int32_t colliderId, bool variantsEnabled,
                               RecentSurfaces& recent)
{
    SurfaceOutcome outcome;
    // Only Ground asks for the goal to be reset, and an Unknown tag leaves the outcome at its
    // defaults.
    switch (tag)
    {
    case SurfaceTag::Ground:
        outcome.changed = true;
        outcome.kind = SurfaceKind::Ground;
        outcome.resetGoal = true;
        break;
    case SurfaceTag::Other:
        outcome.changed = true;
        outcome.kind = SurfaceKind::Other;
        break;
    case SurfaceTag::CrashA:
    case SurfaceTag::CrashC:
        outcome.changed = true;
        outcome.kind = tag == SurfaceTag::CrashA ? SurfaceKind::CrashA : SurfaceKind::CrashC;
        if (variantsEnabled)
            recent.Record(colliderId);
        outcome.recorded = true;
        break;
    case SurfaceTag::Unknown:
        break;
    }
    return outcome;
}

// With no current state any change is accepted, even one to null. Otherwise a single one of the
// four conditions is enough to refuse it.
bool AcceptRideChange(const RideChange& change)
{
    if (!change.hasState)
        return true;
    return !(change.newIsState || change.newIsNull || change.newUsage == CameraUsage::Ignore ||
             change.newIsPrevious);
}

float AimTargetFactor(const AimConditions& conditions)
{
    if (!(conditions.highJumpPowerup || conditions.elevatedFollow || conditions.variantsHighJump ||
          conditions.airJump))
        return 0.0f;
    // highJump alone never gets this far, as it is not among the conditions above; it only lifts
    // an air jump from 0.5 to 0.8.
    return conditions.airJump && conditions.highJump ? 0.8f : 0.5f;
}

float BlendAimFactor(float previous, float target, bool grounded, float frameTime)
{
    if (grounded)
        return target;
    // In the air each frame closes part of the gap: 0.02 s covers 4 percent, so 0 moves to 0.02 on
    // the way to 0.5. The clamp stops a frame longer than half a second from overshooting.
    const float t = std::clamp(2.0f * frameTime, 0.0f, 1.0f);
    return previous + (target - previous) * t;
}

float AimHeight(float characterY, float groundY, float factor, float lookAtOffsetY)
{
    // Above ground only a share of the height is followed: character 50, ground 10, factor 0.5 and
    // offset 5 give 35. Below ground the aim follows the character fully.
    return std::min(characterY, groundY) + factor * std::max(characterY - groundY, 0.0f) + lookAtOffsetY;
}

float ClampAimHeight(float aimY, float characterY)
{
    return std::clamp(aimY, characterY - 5.0f, characterY + 25.0f);
}

void CameraDip::Start(float characterDistance, float dipDistance)
{
    // Only arms the dip. Height does not clear active; it answers 0 once the character has passed
    // the end.
    startZ = characterDistance;
    distance = dipDistance;
    active = true;
}

namespace
{
// One cubic Hermite segment from (t0, v0) leaving with slope m0 to (t1, v1) arriving with slope m1.
float RunRulesHermite(float t, float t0, float v0, float m0, float t1, float v1, float m1)
{
    const float span = t1 - t0;
    // An empty or reversed segment gives its end value, which also avoids dividing by zero below.
    if (!(span > 0.0f))
        return v1;
    // Time is scaled to 0..1 here, which is why the slopes, given per unit of t, are multiplied by
    // the span below.
    const float s = (t - t0) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * v0 + (s3 - 2.0f * s2 + s) * span * m0 +
           (-2.0f * s3 + 3.0f * s2) * v1 + (s3 - s2) * span * m1;
}
} // namespace

// The curve's keys: at 0 value 0 with slopes −1; at half the distance the depth with flat slopes (a
// plain added key); at the distance value 0 with slopes 0.001. Times outside the keys take the end
// values.
float CameraDip::Height(float characterDistance) const
{
    if (!active || !(characterDistance < startZ + distance))
        return 0.0f;
    const float t = characterDistance - startZ;
    const float half = distance * 0.5f;
    if (t <= 0.0f)
        return 0.0f;
    // Both halves meet at the depth with slope 0, so the camera passes the lowest or highest point
    // without a kink.
    if (t < half)
        return RunRulesHermite(t, 0.0f, 0.0f, -1.0f, half, depth, 0.0f);
    return RunRulesHermite(t, half, depth, 0.0f, distance, 0.0f, 0.001f);
}

float CameraTargetX(float characterX, float positionOffsetX, float lookAtX)
{
    // An offset of exactly 0 stands for having none, and the look-at position is used instead.
    return positionOffsetX != 0.0f ? characterX + positionOffsetX : lookAtX;
}

bool TransitionProgress(float transitionTime, float transitionDuration, float& progress)
{
    // Written in both cases, so callers should use the progress only when the result is true.
    progress = transitionTime / transitionDuration;
    // 0 / 0 is not a number and t / 0 is infinite: neither is below 1, so a record without a
    // transition blends nothing.
    return progress < 1.0f;
}

bool FieldOfViewPulse::Begin(float currentFieldOfView, float pulseFactor)
{
    // A second pulse is refused while one runs; otherwise its start would be read from a view that
    // is already widened or narrowed.
    if (running)
        return false;
    running = true;
    start = currentFieldOfView;
    factor = pulseFactor;
    return true;
}

float FieldOfViewPulse::At(float t)
{
    // Rises to the peak in the first half and returns in the second. With start 60 and factor 1.2
    // the peak is 72, t 0.25 and 0.75 both give 66, and t 1 gives 60.
    const float peak = start * factor;
    float value;
    if (t < 0.5f)
        value = start + (peak - start) * std::clamp(2.0f * t, 0.0f, 1.0f);
    else
        value = peak + (start - peak) * std::clamp(2.0f * t - 1.0f, 0.0f, 1.0f);
    // Sampling at 1 or beyond is what ends the pulse, so Begin keeps refusing until that has
    // happened.
    if (t >= 1.0f)
        running = false;
    return value;
}

bool FieldOfViewModeTarget(int32_t mode, float overrideValue, FieldOfViewTarget& target)
{
    // Resets the caller's target first, so nothing of an earlier mode remains, even when an
    // unknown mode returns false.
    target = FieldOfViewTarget();
    switch (mode)
    {
    case 0:
        target.useRecord = true;
        return true;
    case 1:
        target.target = 5.0f;
        break;
    case 2:
        target.target = 10.0f;
        break;
    case 3:
        target.target = overrideValue;
        break;
    default:
        return false;
    }
    target.smoothing = 1.0f;
    return true;
}

CrashOutcome DecideCrash(bool hoverboardActive, bool tutorialMode, bool tutorialRecovering)
{
    // The hoverboard is tested first, so it protects in the tutorial as well.
    if (hoverboardActive)
        return CrashOutcome::Protected;
    if (tutorialMode)
        return tutorialRecovering ? CrashOutcome::TutorialIgnored : CrashOutcome::TutorialRecovery;
    return CrashOutcome::RunOver;
}

bool LandingWait::Step(bool grounded, float heightBefore, float heightAfter, float timeScale)
{
    if (grounded)
        return true;
    if (heightAfter != heightBefore)
    {
        stillFrames = 0;
        return false;
    }
    // With time stopped the height cannot change, so such frames must not count as standing still.
    if (timeScale == 0.0f)
    {
        stillFrames = 0;
        return false;
    }
    ++stillFrames;
    // The fourth still frame in a row counts as landed even though grounded is false, so the wait
    // cannot hang on a character that no longer moves.
    return stillFrames > 3;
}

void DeathWait::Start(float now, float deathWait)
{
    endTime = now + deathWait;
    releaseCheckTime = now + kReleaseDelay;
}

bool DeathWait::Over(float now, bool released) const
{
    // Tested before the end time, so even a very short deathWait lasts until the release check.
    // After that a release ends the wait early.
    if (now < releaseCheckTime)
        return false;
    if (!(now < endTime))
        return true;
    return released;
}

bool StumbleCatches(bool jetpackCurrent, bool secondRideCurrent, bool running)
{
    return !jetpackCurrent && running && !secondRideCurrent;
}

std::vector<float> BounceRowDistances(int32_t firstRow, int32_t rowEnd, int32_t rowSegments, float arcLength)
{
    std::vector<float> distances;
    if (rowSegments <= 0)
        return distances;
    const float spacing = arcLength / float(rowSegments);
    // The first and the end row are both left out: rows 2 to 6 with 10 segments on an arc of 100
    // give 30, 40 and 50.
    for (int32_t i = firstRow + 1; i < rowEnd; ++i)
        distances.push_back(float(i) * spacing);
    return distances;
}

std::vector<int32_t> PrizeKinds(const std::vector<PrizeEntry>& entries)
{
    std::vector<int32_t> kinds;
    // Each kind is repeated by its weight, so an even draw over the list is a weighted one:
    // weights 3 and 1 give the first kind three times in four. A weight of 0 or less adds nothing.
    for (const PrizeEntry& entry : entries)
        for (int32_t i = 0; i < entry.weight; ++i)
            kinds.push_back(entry.kind);
    return kinds;
}

BouncePrize PlaceBouncePrize(const std::vector<int32_t>& kinds, int32_t laneDraw, int32_t kindDraw, float arcEndHeight,
                             float endZ)
{
    BouncePrize prize;
    // Must precede the clamp on the kind below, whose upper bound would be -1 for an empty list.
    if (kinds.empty())
        return prize;
    prize.placed = true;
    prize.lane = std::clamp(laneDraw, 0, 2);
    prize.kind = kinds[size_t(std::clamp(kindDraw, 0, int32_t(kinds.size()) - 1))];
    // Lanes 0, 1 and 2 become x -20, 0 and 20.
    prize.x = -20.0f + 20.0f * float(prize.lane);
    prize.y = arcEndHeight + 10.0f;
    prize.z = endZ + 20.0f;
    return prize;
}
} // namespace runrules
