// The rules of the run's rides, follow camera and session states (Managed/Skarrow/Run/RunRules.h): the
// jetpack's flight plan and charges, the running ride's gestures, hand-over flags and surfaces,
// the camera's aim, dip, framing and field of view, and the crash, landing and death decisions.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Managed/Skarrow/Presentation/CharacterModelRules.h"
#include "Managed/Skarrow/Track/CoinRules.h"
#include "Managed/Skarrow/Run/ContactRules.h"
#include "Managed/Skarrow/Run/RunRules.h"

namespace
{
// ---- Jetpack --------------------------------------------------------------------------------------

struct RunRulesLandingCase
{
    float planned;
    // End of the track already built, or 0 when nothing is built ahead. It takes effect only when
    // it lies beyond the planned point.
    float builtEnd;
    int32_t landing;
};

// Sections are 180 long, so 361 needs a third one and lands at 540. A built end further out wins
// without being rounded: 600 alone would give 720, but with track built to 700 the landing is 700,
// which is no multiple of 180.
TEST(RunRulesJetpack, LandingRoundsUpToSectionsOrKeepsTheBuiltEnd)
{
    const RunRulesLandingCase cases[] = {
        {361.0f, 0.0f, 540},   // rounded up to the next section
        {360.0f, 0.0f, 360},   // already on a section
        {360.0f, 360.0f, 360}, // built exactly to the point: rounding applies
        {600.0f, 700.0f, 700}, // built further: the built end
        {600.0f, 700.9f, 700}, // the built end truncated
        {0.5f, 0.0f, 180},
    };
    for (const RunRulesLandingCase& c : cases)
        EXPECT_EQ(runrules::LandingDistance(c.planned, c.builtEnd), c.landing)
            << c.planned << " " << c.builtEnd;
}

// Checks the whole plan for an ordinary flight, where the speed is kept and the time follows from
// the distance. The half section taken off matters here: without the 90 the planned point would be
// 1530 and the landing would move on to 1620.
TEST(RunRulesJetpack, PlanLandsOnTheSectionAfterTheFlightMinusHalfTheFlightSection)
{
    runrules::FlightPlanInput input;
    input.characterDistance = 100.0f;
    input.flightSpeed = 220.0f;
    input.plannedDuration = 5.0f;
    input.flightSectionLength = 181; // half of it by integer division: 90
    const runrules::FlightPlan plan = runrules::PlanFlight(input);
    // P = 100 + 220 × 1.5 + 220 × 5 − 90 = 1440, a multiple of 180.
    EXPECT_EQ(plan.landingDistance, 1440);
    // The take-off covers 1.5 s at flight speed, 1.5 × 220 = 330. The same 1.5 s is taken off the
    // total time below, so take-off and flight together fill the plan.
    EXPECT_FLOAT_EQ(plan.takeOffDistance, 330.0f);
    // remaining = 1440 − 100 − 50 = 1290: 1290 / 220 s, within d + 4.
    EXPECT_FLOAT_EQ(plan.totalTime, 1290.0f / 220.0f);
    // 1290 / 220 is about 5.86 s, well under the limit of 5 + 4 = 9 s, so the requested speed is
    // returned unchanged.
    EXPECT_FLOAT_EQ(plan.flightSpeed, 220.0f);
    EXPECT_FLOAT_EQ(plan.flightTime, 1290.0f / 220.0f - 1.5f);
    // The distance is derived from the flight time, about 4.36 s × 220 = 960, and so leaves out
    // the take-off stretch and the margin.
    EXPECT_FLOAT_EQ(plan.flightDistance, plan.flightTime * 220.0f);
}

// A long built stretch may lengthen a flight by at most 4 s over its planned duration. Past that
// the time is held at the limit and the speed is raised to cover the distance.
TEST(RunRulesJetpack, AFlightNeedingMoreThanFourSecondsOverItsPlanFliesFaster)
{
    runrules::FlightPlanInput input;
    input.characterDistance = 0.0f;
    input.flightSpeed = 100.0f;
    input.plannedDuration = 10.0f;
    input.builtEnd = 1650.0f; // built past P = 1150: the landing is there, 1600 to fly after the margin
    const runrules::FlightPlan plan = runrules::PlanFlight(input);
    EXPECT_EQ(plan.landingDistance, 1650);
    // 1600 at speed 100 would take 16 s, but the limit is 10 + 4 = 14 s. The speed becomes 1600 /
    // 14, about 114.3, which is the old speed times 16 / 14.
    EXPECT_FLOAT_EQ(plan.flightSpeed, 100.0f * 16.0f / 14.0f);
    EXPECT_FLOAT_EQ(plan.totalTime, 14.0f);
    // The 1.5 s of take-off come off the capped time, not off the 16 s the slower flight would
    // have needed: 14 − 1.5 = 12.5.
    EXPECT_FLOAT_EQ(plan.flightTime, 12.5f);
    // Exactly d + 4 keeps the speed.
    input.builtEnd = 1450.0f;
    // 1450 − 50 leaves 1400, which takes exactly 14 s at speed 100. The limit is inclusive, so the
    // plan must not touch the speed here.
    const runrules::FlightPlan exact = runrules::PlanFlight(input);
    EXPECT_FLOAT_EQ(exact.flightSpeed, 100.0f);
    EXPECT_FLOAT_EQ(exact.totalTime, 14.0f);
}

TEST(RunRulesJetpack, MarginScalesWithTheSpeedRatio)
{
    runrules::FlightPlanInput input;
    input.flightSpeed = 100.0f;
    input.plannedDuration = 10.0f;
    // The ratio scales the margin from 50 to 100, while the planned point stays at 150 + 1000 =
    // 1150.
    input.speedRatio = 2.0f;
    const runrules::FlightPlan plan = runrules::PlanFlight(input);
    EXPECT_FLOAT_EQ(plan.margin, 100.0f);
    EXPECT_EQ(plan.landingDistance, 1260); // P = 1150
    // From 0 to the landing at 1260, less the margin of 100, leaves 1160 to fly, and 1160 / 100 is
    // 11.6 s. With the unscaled margin it would be 12.1 s.
    EXPECT_FLOAT_EQ(plan.totalTime, 11.6f);
}

TEST(RunRulesJetpack, WithoutSpeedTheFlightLastsNoTime)
{
    // The flight speed is left at its default, which the last check shows to be 0. The total time
    // is a distance divided by that speed, so the plan has to handle this case apart or the result
    // would be infinite or not a number.
    runrules::FlightPlanInput input;
    input.plannedDuration = 10.0f;
    const runrules::FlightPlan plan = runrules::PlanFlight(input);
    EXPECT_TRUE(std::isfinite(plan.totalTime));
    EXPECT_FLOAT_EQ(plan.flightSpeed, 0.0f);
}

TEST(RunRulesJetpack, ChargeRestartsTheFlightOnTheNextSection)
{
    // (8 − 1.5) × 200 = 1300 past 1000: 2300 rounds to 2340, 1340 / 200 s of flight.
    const runrules::ChargePlan plan = runrules::PlanCharge(1000.0f, 8.0f, 200.0f, 1.5f);
    // 2340 is 13 × 180. Rounding up adds 40 to the 1300 planned, so the flight lasts 1340 / 200 =
    // 6.7 s instead of 6.5 s. A charge stretches the time and leaves the speed alone, unlike a
    // full plan over its limit.
    EXPECT_EQ(plan.landingDistance, 2340);
    EXPECT_FLOAT_EQ(plan.flightSpeed, 200.0f);
    EXPECT_FLOAT_EQ(plan.flightTime, 6.7f);
}

TEST(RunRulesJetpack, ChargeAfterTheEndingAnnouncementIsRefused)
{
    // Charges and announcements share this one object: AddCharge raises the level and marks a
    // charge pending, and AnnounceFlightFrame sets the flag that shuts off further charges.
    runrules::FlightCharges charges;
    EXPECT_TRUE(charges.AddCharge());
    EXPECT_EQ(charges.chargeLevel, 1);
    EXPECT_EQ(charges.PendingChargeKind(), runrules::kHeadstartCharge1);
    // Cleared by hand, as if the first charge had been used up. Otherwise the last check could not
    // tell whether the refused call had set the flag again.
    charges.chargePending = false;
    runrules::AnnounceFlightFrame(0.95f, charges);
    // Stops the test if 0.95 of the flight did not raise the announcement, since the refusal below
    // would then prove nothing.
    ASSERT_TRUE(charges.endingAnnounced);
    EXPECT_FALSE(charges.AddCharge());
    EXPECT_EQ(charges.chargeLevel, 1);
    // A refused charge must leave the object as it was: the level stays at 1 and nothing becomes
    // pending.
    EXPECT_FALSE(charges.chargePending);
}

// The two announcements differ in kind. The early one repeats on each frame of its stretch, while
// the ending is raised once and then silences both.
TEST(RunRulesJetpack, EndingSoonOnEveryFrameFromEightyPercentThroughTheEndingFrame)
{
    runrules::FlightCharges charges;
    std::vector<int32_t> soonFrames;
    std::vector<int32_t> endingFrames;
    // Frames at 1 % steps of the flight.
    for (int32_t frame = 0; frame < 100; ++frame)
    {
        // The same charges object goes through all the frames because it remembers that the ending
        // was announced. A fresh one for each frame would raise the ending again on frames 92 to
        // 99.
        const runrules::FlightAnnouncements raised = runrules::AnnounceFlightFrame(frame / 100.0f, charges);
        if (raised.endingSoon)
            soonFrames.push_back(frame);
        if (raised.ending)
            endingFrames.push_back(frame);
    }
    std::vector<int32_t> expectedSoon;
    // The lower limit is exclusive: frame 80 is exactly 0.8 and raises nothing. Frame 91 is the
    // first past 0.9, and it still raises both, so the early announcement must be decided before
    // the ending shuts it off.
    for (int32_t frame = 81; frame <= 91; ++frame)
        expectedSoon.push_back(frame);
    EXPECT_EQ(soonFrames, expectedSoon);
    EXPECT_EQ(endingFrames, std::vector<int32_t>{91});
}

// At 50 units a second a frame of 0.1 s climbs 5. The function takes the current height and
// returns the next one, so the caller has to feed each result back in.
TEST(RunRulesJetpack, ChargesClimbAtFiftyAUnitASecondToTheirHeights)
{
    runrules::FlightCharges charges;
    // The base altitude and the starting height are both 95, so a flight without a charge has
    // nothing to climb and stays level.
    charges.altitude = 95.0f;
    float height = 95.0f;
    EXPECT_FLOAT_EQ(runrules::FlightFrameHeight(charges, height, 0.1f), 95.0f); // no charge
    charges.AddCharge();
    std::vector<float> heights;
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        height = runrules::FlightFrameHeight(charges, height, 0.1f);
        heights.push_back(height);
    }
    // The first charge aims at 105, two steps above 95. After that the height must hold exactly,
    // with no overshoot or jitter. The vectors are compared for exact equality, which works
    // because each step comes out as exactly 5.
    EXPECT_EQ(heights, (std::vector<float>{100.0f, 105.0f, 105.0f, 105.0f}));
    // The second charge starts from the 105 already reached and aims at 120, so three steps of 5
    // follow before the height holds.
    charges.AddCharge();
    heights.clear();
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        height = runrules::FlightFrameHeight(charges, height, 0.1f);
        heights.push_back(height);
    }
    EXPECT_EQ(heights, (std::vector<float>{110.0f, 115.0f, 120.0f, 120.0f, 120.0f}));
}

// All headstart kinds, the charged ones included, must stay out of the activation count. A kind
// added later needs a decision here too.
TEST(RunRulesJetpack, HeadstartsAreNotCountedAsActivations)
{
    EXPECT_TRUE(runrules::CountsPowerupActivation(runrules::kPickupJetpack));
    for (int32_t kind : {runrules::kHeadstart, runrules::kHeadstartCharge1, runrules::kHeadstartCharge2})
        EXPECT_FALSE(runrules::CountsPowerupActivation(kind)) << kind;
}

TEST(RunRulesJetpack, LandingAdvancesTheSpeedClockByTheKindOfTheFlight)
{
    struct
    {
        bool headstart;
        // The charge level reached in flight. From level 1 upwards it alone picks the kind, so
        // flights with and without a headstart give the same result.
        int32_t level;
        // The headstart flag matters only at level 0, where it separates 21 from 0. Levels 1 and 2
        // give 22 and 23 either way.
        int32_t kind;
    } const cases[] = {{false, 0, 0}, {true, 0, 21},  {true, 1, 22},
                       {true, 2, 23}, {false, 1, 22}, {false, 2, 23}};
    for (const auto& c : cases)
        EXPECT_EQ(runrules::LandingClockKind(c.headstart, c.level), c.kind) << c.headstart << " " << c.level;
}

TEST(RunRulesJetpack, VerticalSwipesInFlightDoNothing)
{
    // Swipe codes 0 and 1 are the vertical ones, which mean jump and roll on foot. In flight they
    // give direction 0, so a caller can apply the result without checking the code first.
    EXPECT_EQ(runrules::JetpackSwipeLaneDirection(0), 0);
    EXPECT_EQ(runrules::JetpackSwipeLaneDirection(1), 0);
    EXPECT_EQ(runrules::JetpackSwipeLaneDirection(2), -1);
    EXPECT_EQ(runrules::JetpackSwipeLaneDirection(3), 1);
}

// ---- Running ride ---------------------------------------------------------------------------------

TEST(RunRulesRunning, SwipesMapToJumpRollAndLaneChanges)
{
    // The codes are the same as in flight: 0 and 1 vertical, 2 left, 3 right. Here each one has a
    // gesture of its own.
    EXPECT_EQ(runrules::RunningSwipeGesture(0), runrules::RunningGesture::Jump);
    EXPECT_EQ(runrules::RunningSwipeGesture(1), runrules::RunningGesture::Roll);
    EXPECT_EQ(runrules::RunningSwipeGesture(2), runrules::RunningGesture::LaneLeft);
    EXPECT_EQ(runrules::RunningSwipeGesture(3), runrules::RunningGesture::LaneRight);
    // A code outside 0 to 3 has to fall through to None and must not be taken for one of the four
    // gestures.
    EXPECT_EQ(runrules::RunningSwipeGesture(7), runrules::RunningGesture::None);
    EXPECT_FLOAT_EQ(runrules::LaneChangeDuration(150.0f, false), 0.2f);
    EXPECT_FLOAT_EQ(runrules::LaneChangeDuration(100.0f, true), 0.2f);
}

TEST(RunRulesRunning, RollHighAboveTheReferenceSlamsDown)
{
    float velocity = 7.0f;
    // The velocity is passed by reference and overwritten when the roll slams. ASSERT is used
    // because the value below means nothing if the call refused.
    ASSERT_TRUE(runrules::RollSlamVelocity(250.0f, 200.0f, velocity));
    // This is the speed of a free fall, v² = 2 × 250 × 200 = 100000, so about 316.2. The minus
    // sign points it downwards.
    EXPECT_FLOAT_EQ(velocity, -std::sqrt(2.0f * 250.0f * 200.0f));
    // Set back to a known value, so that the refused calls can be shown to leave the caller's
    // velocity alone. The comparison is strict: 200 against 200 does not slam.
    velocity = 7.0f;
    EXPECT_FALSE(runrules::RollSlamVelocity(200.0f, 200.0f, velocity));
    EXPECT_FALSE(runrules::RollSlamVelocity(10.0f, 200.0f, velocity));
    EXPECT_FLOAT_EQ(velocity, 7.0f);
}

// Follows the flags from the start of the routine to touchdown. High ground set at the start is a
// promise of a bounce, which the first grounded frame redeems and clears.
TEST(RunRulesRunning, JetpackLandingStartsOnHighGroundAndTouchdownStartsABounce)
{
    runrules::RunningFlags flags;
    runrules::StartRunningRoutine(flags, 95.0f);
    EXPECT_TRUE(flags.highGround);
    EXPECT_FALSE(flags.afterBounce);
    // A count held by the caller and changed through the reference. Starting a bounce takes one
    // off, from 2 to 1; a frame that starts none leaves it alone.
    int32_t taken = 2;
    runrules::RunningFrame frame = runrules::StepRunningRoutine(flags, false, false, taken);
    EXPECT_FALSE(frame.startBounce);
    // An airborne frame must keep the flag, or the later touchdown would have nothing to start the
    // bounce from.
    EXPECT_TRUE(flags.highGround);
    frame = runrules::StepRunningRoutine(flags, true, false, taken);
    EXPECT_TRUE(frame.startBounce);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(frame.landed);
    // Clearing the flag in the frame that starts the bounce is what makes it happen once. If it
    // stayed set, the next grounded frame would start a second bounce and take another one off the
    // count.
    EXPECT_FALSE(flags.highGround);
    // Later grounded frames on the ground start nothing.
    frame = runrules::StepRunningRoutine(flags, true, false, taken);
    EXPECT_FALSE(frame.startBounce);
    EXPECT_EQ(taken, 1);
}

TEST(RunRulesRunning, StartHeightsOfHighGround)
{
    struct
    {
        // Without a bounce behind it, a height counts as high ground strictly between 70 and 125:
        // 71 and 124 do, 70 and 125 do not. After a bounce both heights tried count, even 40 and
        // 160.
        float height;
        bool bounce;
        bool highGround;
        // Set only when the routine starts from a bounce that ended low, as at 40. The same start
        // at 160 leaves it off.
        bool afterBounce;
    } const cases[] = {{0.0f, false, false, false},   {70.0f, false, false, false},
                       {71.0f, false, true, false},   {124.0f, false, true, false},
                       {125.0f, false, false, false}, {40.0f, true, true, true},
                       {160.0f, true, true, false}};
    for (const auto& c : cases)
    {
        runrules::RunningFlags flags;
        flags.bounceLanding = c.bounce;
        // Both results are set to true beforehand, so the rows that expect false prove that the
        // routine clears old values and does not merely leave them.
        flags.highGround = true;
        flags.afterBounce = true;
        runrules::StartRunningRoutine(flags, c.height);
        EXPECT_EQ(flags.highGround, c.highGround) << c.height << " " << c.bounce;
        EXPECT_EQ(flags.afterBounce, c.afterBounce) << c.height << " " << c.bounce;
    }
}

// The flag for a bounce that ended low overrides high ground: the start at 40 sets both, yet the
// touchdown starts no new bounce. Without this the character could bounce again from every low
// landing.
TEST(RunRulesRunning, AfterABounceEndingLowNoNewBounceStartsAndTheLandingClearsIt)
{
    runrules::RunningFlags flags;
    flags.bounceLanding = true;
    runrules::StartRunningRoutine(flags, 40.0f);
    int32_t taken = 0;
    runrules::RunningFrame frame = runrules::StepRunningRoutine(flags, false, false, taken);
    EXPECT_FALSE(frame.startBounce);
    // The mark of the bounce landing is used up by the first frame, even one in the air.
    EXPECT_FALSE(flags.bounceLanding);
    // Set again by hand because the frame before has cleared it. This way the grounded frame can
    // be seen to clear it as well.
    flags.bounceLanding = true;
    taken = 1;
    frame = runrules::StepRunningRoutine(flags, true, false, taken);
    EXPECT_FALSE(frame.startBounce);
    // No bounce started, so the caller's count must not be charged for one.
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(frame.landed);
    EXPECT_FALSE(flags.bounceLanding);
}

TEST(RunRulesRunning, AQueuedJumpOnAGroundedControllerLands)
{
    runrules::RunningFlags flags;
    runrules::StartRunningRoutine(flags, 100.0f);
    int32_t taken = 0;
    // The grounded argument is false and only the queued jump is true. Either one is enough for a
    // landing, so a jump asked for on touchdown still clears the high ground flag.
    const runrules::RunningFrame frame = runrules::StepRunningRoutine(flags, false, true, taken);
    EXPECT_TRUE(frame.landed);
    EXPECT_FALSE(flags.highGround);
}

TEST(RunRulesRunning, TwoLandingsOnOneCrashTopCountTwiceAndRecordOnce)
{
    // The list is kept across both landings, because it is what could make the second one look
    // like a repeat.
    runrules::RecentSurfaces recent;
    int32_t goal = 0;
    for (int32_t landing = 0; landing < 2; ++landing)
    {
        const runrules::SurfaceOutcome outcome =
            runrules::ClassifySurface(runrules::SurfaceTag::CrashA, 42, true, recent);
        EXPECT_EQ(outcome.kind, runrules::SurfaceKind::CrashA);
        goal += outcome.recorded ? 1 : 0;
    }
    // Counting and recording are separate results. The outcome reports recorded both times, so the
    // goal reaches 2, while the list keeps id 42 once.
    EXPECT_EQ(goal, 2);
    EXPECT_EQ(recent.ids.size(), 1u);
}

TEST(RunRulesRunning, SurfaceTagsAndTheRecentLimit)
{
    runrules::RecentSurfaces recent;
    runrules::SurfaceOutcome outcome =
        runrules::ClassifySurface(runrules::SurfaceTag::Ground, 1, true, recent);
    // Plain ground is a change of surface that sets the goal back and adds nothing to it.
    EXPECT_TRUE(outcome.changed && outcome.resetGoal && !outcome.recorded);
    EXPECT_EQ(outcome.kind, runrules::SurfaceKind::Ground);
    outcome = runrules::ClassifySurface(runrules::SurfaceTag::Other, 1, true, recent);
    EXPECT_EQ(outcome.kind, runrules::SurfaceKind::Other);
    EXPECT_FALSE(outcome.recorded);
    outcome = runrules::ClassifySurface(runrules::SurfaceTag::CrashC, 1, false, recent);
    EXPECT_EQ(outcome.kind, runrules::SurfaceKind::CrashC);
    EXPECT_TRUE(outcome.recorded);
    EXPECT_TRUE(recent.ids.empty()); // the variants are off: counted, not recorded
    // An unknown tag reports no change at all, so the caller keeps the surface it had. This
    // differs from Other, which is a kind of its own.
    EXPECT_FALSE(runrules::ClassifySurface(runrules::SurfaceTag::Unknown, 1, true, recent).changed);
    // More than the limit held: the oldest goes before a new one is added, so up to limit + 1 stay.
    for (int32_t id = 10; id < 20; ++id)
        recent.Record(id);
    // The limit is 5. Ids 10 to 15 fill six places, since nothing is dropped until more than five
    // are held. From 16 on each new id pushes one out, so 14 to 19 remain.
    EXPECT_EQ(recent.ids.size(), 6u);
    EXPECT_EQ(recent.ids.front(), 14);
    EXPECT_EQ(recent.ids.back(), 19);
}

// ---- Follow camera --------------------------------------------------------------------------------

TEST(RunRulesCamera, RideChangesWithAStateIgnoreSameNullAndIgnoreRecords)
{
    runrules::RideChange change;
    change.hasState = true;
    EXPECT_TRUE(runrules::AcceptRideChange(change));
    change.newUsage = runrules::CameraUsage::Ignore;
    EXPECT_FALSE(runrules::AcceptRideChange(change)); // keeps the previous record
    change.hasState = false;
    EXPECT_TRUE(runrules::AcceptRideChange(change)); // without a state even Ignore is taken
    // Starts from fresh defaults so that each refusal below is tried alone. The flags are switched
    // back one at a time for the same reason: a leftover one would hide which rule refused.
    change = runrules::RideChange();
    change.hasState = true;
    change.newIsState = true;
    EXPECT_FALSE(runrules::AcceptRideChange(change));
    change.newIsState = false;
    change.newIsNull = true;
    EXPECT_FALSE(runrules::AcceptRideChange(change));
    change.newIsNull = false;
    change.newIsPrevious = true;
    EXPECT_FALSE(runrules::AcceptRideChange(change));
}

TEST(RunRulesCamera, AimFactorsFollowTheJumpConditions)
{
    // The factor says how far the aim follows the character up: 0 keeps it at ground level, 0.5
    // takes half the height and 0.8 most of it.
    runrules::AimConditions none;
    EXPECT_FLOAT_EQ(runrules::AimTargetFactor(none), 0.0f);
    runrules::AimConditions highJumpOnly;
    highJumpOnly.highJump = true; // high jump alone is not one of the four conditions
    EXPECT_FLOAT_EQ(runrules::AimTargetFactor(highJumpOnly), 0.0f);
    for (int32_t which = 0; which < 4; ++which)
    {
        // A new object in each pass, with exactly one of the four conditions on, proves that each
        // is enough by itself.
        runrules::AimConditions one;
        one.highJumpPowerup = which == 0;
        one.elevatedFollow = which == 1;
        one.variantsHighJump = which == 2;
        one.airJump = which == 3;
        EXPECT_FLOAT_EQ(runrules::AimTargetFactor(one), 0.5f) << which;
    }
    runrules::AimConditions both;
    // High jump does nothing alone but strengthens another condition, here from 0.5 to 0.8.
    both.airJump = true;
    both.highJump = true;
    EXPECT_FLOAT_EQ(runrules::AimTargetFactor(both), 0.8f);
    // 40 above the ground at ground 0 with the look-at height 20.
    EXPECT_FLOAT_EQ(runrules::AimHeight(40.0f, 0.0f, 0.0f, 20.0f), 20.0f);
    // The height is the ground, plus the factor times the height above it, plus the look-at
    // height: 0 + 0.5 × 40 + 20 = 40, and with 0.8 it is 32 + 20 = 52. Below the ground the factor
    // is left out, so −3 gives 17 and not 17.6.
    EXPECT_FLOAT_EQ(runrules::AimHeight(40.0f, 0.0f, 0.5f, 20.0f), 40.0f);
    EXPECT_FLOAT_EQ(runrules::AimHeight(40.0f, 0.0f, 0.8f, 20.0f), 52.0f);
    // Below the ground surface: the character's own height.
    EXPECT_FLOAT_EQ(runrules::AimHeight(-3.0f, 0.0f, 0.8f, 20.0f), 17.0f);
}

// Snapping on the ground and easing in the air keeps a change of factor from jerking the view in
// mid-jump. A long frame of 1 s must stop at the target of 0.5 and not run past it.
TEST(RunRulesCamera, AimFactorEasesInTheAirAndSnapsOnTheGround)
{
    EXPECT_FLOAT_EQ(runrules::BlendAimFactor(0.0f, 0.5f, false, 0.1f), 0.1f);
    EXPECT_FLOAT_EQ(runrules::BlendAimFactor(0.0f, 0.5f, true, 0.1f), 0.5f);
    EXPECT_FLOAT_EQ(runrules::BlendAimFactor(0.0f, 0.5f, false, 1.0f), 0.5f);
}

TEST(RunRulesCamera, AimStaysWithinFiveBelowAndTwentyFiveAbove)
{
    // The second argument is the reference height, so 10 gives a range from 5 to 35. A value
    // inside the range, such as 20, passes through unchanged.
    EXPECT_FLOAT_EQ(runrules::ClampAimHeight(100.0f, 10.0f), 35.0f);
    EXPECT_FLOAT_EQ(runrules::ClampAimHeight(-100.0f, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(runrules::ClampAimHeight(20.0f, 10.0f), 20.0f);
}

TEST(RunRulesCamera, DipTable)
{
    runrules::CameraDip dip;
    EXPECT_FLOAT_EQ(dip.Height(50.0f), 0.0f); // not started
    // The dip begins at distance 1000 and is 200 long, so its lowest key of −20 lies at 1100 and
    // it is level again at 1200. Outside that stretch, before or after, the height is 0.
    dip.Start(1000.0f, 200.0f);
    struct
    {
        float distance;
        float camera;
    } const cases[] = {{1000.0f, 0.0f}, {1100.0f, -20.0f}, {1200.0f, 0.0f}, {1300.0f, 0.0f}, {900.0f, 0.0f}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(dip.Height(c.distance), c.camera, 1e-4f) << c.distance;
        // The look-at point dips half as far as the camera, so the view tilts during the dip
        // instead of sinking as a whole.
        EXPECT_NEAR(dip.Height(c.distance) * runrules::kDipLookFactor, c.camera * 0.5f, 1e-4f) << c.distance;
    }
    // Between the keys it lies below the track; the start's downward slope takes the first half
    // a little past the depth, the second half rises without overshoot.
    for (float d : {1020.0f, 1050.0f, 1150.0f, 1190.0f})
        EXPECT_LT(dip.Height(d), 0.0f) << d;
    // This fits a cubic from 0 to −20 over 100 units that starts with slope −1 and ends flat:
    // halfway it gives −10 from the ends and −12.5 from the slope, together −22.5.
    EXPECT_NEAR(dip.Height(1050.0f), -22.5f, 1e-3f);
    for (float d : {1150.0f, 1190.0f})
        EXPECT_GT(dip.Height(d), -20.0f) << d;
    // Clearing returns to the state before the start, so even the middle of the old stretch gives
    // 0.
    dip.Clear();
    EXPECT_FLOAT_EQ(dip.Height(1100.0f), 0.0f);
}

TEST(RunRulesCamera, ZeroXOffsetFollowsTheAimsLateralShare)
{
    const float characterX = 20.0f;
    // The aim follows only part of the character's sideways movement. The expected 15 for a
    // character at 20 means a share of 0.75.
    const float lookAtX = characterX * runrules::kLateralFollow;
    EXPECT_FLOAT_EQ(runrules::CameraTargetX(characterX, 0.0f, lookAtX), 15.0f);
    // A nonzero offset is added to the character's own position, 20 + 3, and not to the aim, which
    // would give 18. Offset 0 is therefore a separate case, not just a small offset.
    EXPECT_FLOAT_EQ(runrules::CameraTargetX(characterX, 3.0f, lookAtX), 23.0f);
}

TEST(RunRulesCamera, TransitionOfZeroDurationBlendsNothing)
{
    // Written only while a transition is running. A false result means there is nothing to blend,
    // so the caller must check it before using the progress.
    float progress = 0.0f;
    EXPECT_FALSE(runrules::TransitionProgress(0.0f, 0.0f, progress));
    EXPECT_FALSE(runrules::TransitionProgress(0.1f, 0.0f, progress));
    EXPECT_TRUE(runrules::TransitionProgress(0.25f, 0.5f, progress));
    EXPECT_FLOAT_EQ(progress, 0.5f);
    // At the full duration the transition counts as over, so the progress handed out stays below
    // 1. A duration of 0 is over from the start, which also avoids dividing by it.
    EXPECT_FALSE(runrules::TransitionProgress(0.5f, 0.5f, progress));
}

TEST(RunRulesCamera, ASecondPulseWhileOneRunsIsIgnored)
{
    runrules::FieldOfViewPulse pulse;
    ASSERT_TRUE(pulse.Begin(60.0f, 1.5f));
    // The refused call must leave the running pulse as it is. The values below still start from 60
    // and peak at 90, with no trace of the 80 and 3.
    EXPECT_FALSE(pulse.Begin(80.0f, 3.0f));
    EXPECT_FLOAT_EQ(pulse.At(0.0f), 60.0f);
    EXPECT_FLOAT_EQ(pulse.At(0.25f), 75.0f);
    // The peak comes at the middle of the pulse and is the base times the factor, 60 × 1.5 = 90. A
    // quarter of the way from either end it is halfway up, at 75.
    EXPECT_FLOAT_EQ(pulse.At(0.5f), 90.0f);
    EXPECT_FLOAT_EQ(pulse.At(0.75f), 75.0f);
    EXPECT_TRUE(pulse.running);
    EXPECT_FLOAT_EQ(pulse.At(1.0f), 60.0f);
    // Reading the pulse at 1 also ends it, so At changes the state. A caller that stops before
    // reaching 1 leaves it running, and later calls to Begin are refused.
    EXPECT_FALSE(pulse.running);
    EXPECT_TRUE(pulse.Begin(80.0f, 3.0f));
}

TEST(RunRulesCamera, FieldOfViewModes)
{
    runrules::FieldOfViewTarget target;
    ASSERT_TRUE(runrules::FieldOfViewModeTarget(0, 33.0f, target));
    // Mode 0 takes the values from the camera's record, so the target carries a flag instead of a
    // number to use.
    EXPECT_TRUE(target.useRecord);
    ASSERT_TRUE(runrules::FieldOfViewModeTarget(1, 33.0f, target));
    EXPECT_FLOAT_EQ(target.target, 5.0f);
    EXPECT_FLOAT_EQ(target.smoothing, 1.0f);
    ASSERT_TRUE(runrules::FieldOfViewModeTarget(2, 33.0f, target));
    EXPECT_FLOAT_EQ(target.target, 10.0f);
    ASSERT_TRUE(runrules::FieldOfViewModeTarget(3, 33.0f, target));
    // Mode 3 passes the caller's own value through, while modes 1 and 2 ignore it and use 5 and
    // 10.
    EXPECT_FLOAT_EQ(target.target, 33.0f);
    // The same object went through mode 0, which set this flag, so a later mode has to clear it.
    // If it did not, the record would win over the target just chosen.
    EXPECT_FALSE(target.useRecord);
    // Modes outside 0 to 3 are refused on both sides, which tells the caller that no target was
    // chosen.
    EXPECT_FALSE(runrules::FieldOfViewModeTarget(4, 33.0f, target));
    EXPECT_FALSE(runrules::FieldOfViewModeTarget(-1, 33.0f, target));
}

// ---- Session states -------------------------------------------------------------------------------

TEST(RunRulesStates, CrashDecisions)
{
    using runrules::CrashOutcome;
    struct
    {
        // The hoverboard is decided first: it protects even in a tutorial that is already
        // recovering.
        bool hoverboard;
        bool tutorial;
        // Matters only in the tutorial without a hoverboard, where a second crash during the
        // recovery is ignored. Outside the tutorial the run is over with or without it.
        bool recovering;
        CrashOutcome outcome;
        bool survived;
    } const cases[] = {
        {true, false, false, CrashOutcome::Protected, true},
        {true, true, true, CrashOutcome::Protected, true},
        {false, true, false, CrashOutcome::TutorialRecovery, true},
        {false, true, true, CrashOutcome::TutorialIgnored, false},
        {false, false, true, CrashOutcome::RunOver, false},
        {false, false, false, CrashOutcome::RunOver, false},
    };
    for (const auto& c : cases)
    {
        const CrashOutcome outcome = runrules::DecideCrash(c.hoverboard, c.tutorial, c.recovering);
        EXPECT_EQ(outcome, c.outcome) << c.hoverboard << c.tutorial << c.recovering;
        // Ignored does not mean survived: a crash during the tutorial's recovery starts nothing
        // new, but still reports false, as the end of a run does.
        EXPECT_EQ(runrules::CrashSurvived(outcome), c.survived);
    }
}

TEST(RunRulesStates, LandingWaitEndsAfterMoreThanThreeStillFramesWhileTimeRuns)
{
    // The two heights are compared for equality, and the count of equal frames has to pass 3. Here
    // it runs 1, 2, 0 on the move, then 1, 2, 3, and 4 ends the wait.
    runrules::LandingWait wait;
    EXPECT_FALSE(wait.Step(false, 10.0f, 10.0f, 1.0f));
    EXPECT_FALSE(wait.Step(false, 10.0f, 10.0f, 1.0f));
    EXPECT_FALSE(wait.Step(false, 10.0f, 9.0f, 1.0f)); // moved: counted again from 0
    EXPECT_FALSE(wait.Step(false, 9.0f, 9.0f, 1.0f));
    EXPECT_FALSE(wait.Step(false, 9.0f, 9.0f, 1.0f));
    EXPECT_FALSE(wait.Step(false, 9.0f, 9.0f, 1.0f));
    EXPECT_TRUE(wait.Step(false, 9.0f, 9.0f, 1.0f));
    // Being grounded ends the wait at once, so a fresh object with no still frames counted is
    // enough.
    runrules::LandingWait grounded;
    EXPECT_TRUE(grounded.Step(true, 9.0f, 9.0f, 1.0f));
}

TEST(RunRulesStates, PausedStillFramesNeverEndTheLandingWait)
{
    runrules::LandingWait wait;
    for (int32_t frame = 0; frame < 100; ++frame)
        EXPECT_FALSE(wait.Step(false, 9.0f, 9.0f, 0.0f)) << frame;
    // With the time scale at 0 the height stands still for a reason that has nothing to do with
    // landing, so these frames must not count.
    EXPECT_EQ(wait.stillFrames, 0);
    // Three still frames, a paused one, three more: none reach four in a row.
    for (int32_t frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(wait.Step(false, 9.0f, 9.0f, 1.0f));
    // The paused frame sets the count back and does not merely hold it. If it kept the 3, the very
    // next still frame would make 4 and end the wait.
    EXPECT_FALSE(wait.Step(false, 9.0f, 9.0f, 0.0f));
    for (int32_t frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(wait.Step(false, 9.0f, 9.0f, 1.0f));
}

TEST(RunRulesStates, DeathReleaseWindow)
{
    runrules::DeathWait wait;
    // Started at time 10 with a length of 3, so releases count from about 10.5 and the wait runs
    // out at 13.
    wait.Start(10.0f, 3.0f);
    EXPECT_FALSE(wait.Over(10.3f, true)); // a release in the first half second does not count
    EXPECT_FALSE(wait.Over(10.6f, false));
    EXPECT_TRUE(wait.Over(10.7f, true));
    // The answer is worked out afresh for each call: the release accepted before is not
    // remembered, so the caller must act on the first true.
    EXPECT_FALSE(wait.Over(12.9f, false));
    // At exactly 13 the wait is over without any release; the end is inclusive.
    EXPECT_TRUE(wait.Over(13.0f, false));
}

TEST(RunRulesStates, StumbleCatchesOnlyOnFootDuringARun)
{
    // The first two arguments must both be false and the last one true. Each of the other rows
    // changes one of them and is refused.
    EXPECT_TRUE(runrules::StumbleCatches(false, false, true));
    EXPECT_FALSE(runrules::StumbleCatches(true, false, true));
    EXPECT_FALSE(runrules::StumbleCatches(false, true, true));
    EXPECT_FALSE(runrules::StumbleCatches(false, false, false));
}

// ---- Character contacts ---------------------------------------------------------------------------

contactrules::ContactBox RunRulesBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    // The arguments are the low corner followed by the high corner. They are stored as given,
    // without sorting, so the caller has to pass them in that order.
    contactrules::ContactBox box;
    box.min[0] = x0;
    box.min[1] = y0;
    box.min[2] = z0;
    box.max[0] = x1;
    box.max[1] = y1;
    box.max[2] = z1;
    return box;
}

// A 2-unit body (x −1..1, y 0..2) against obstacles: the height of the overlap's middle relative to
// the body, the overlap's place across a 20-wide obstacle, and the bands along 40- and 20-deep ones.
TEST(RunRulesContacts, ClassificationBands)
{
    const contactrules::ContactBox body = RunRulesBox(-1, 0, 0, 1, 2, 2);
    struct HeightCase
    {
        // The obstacle reaches from 20 below this height up to it. For 1.3 the overlap is 0 to
        // 1.3, its middle 0.65, or 0.325 of the body, which is still the feet; 1.4 gives 0.35 and
        // is the body. The border is at about a third.
        float top;
        int32_t expected;
    };
    // A top 0.2 of the body height above the feet is a feet contact.
    for (const HeightCase& c : {HeightCase{0.4f, 2}, HeightCase{1.3f, 2}, HeightCase{1.4f, 1},
                                HeightCase{2.6f, 1}})
        EXPECT_EQ(contactrules::ClassifyHeight(body, RunRulesBox(-10, c.top - 20.0f, 0, 10, c.top, 40)),
                  c.expected)
            << c.top;
    // Only an overlap in the upper third is a head contact.
    EXPECT_EQ(contactrules::ClassifyHeight(body, RunRulesBox(-10, 1.5f, 0, 10, 30, 40)), 0);
    // The overlap 0.5 to 2 has its middle at 1.25, or 0.625 of the body height, just short of the
    // upper third. From 1.5 to 2 it is 1.75, or 0.875, and counts as the head.
    EXPECT_EQ(contactrules::ClassifyHeight(body, RunRulesBox(-10, 0.5f, 0, 10, 30, 40)), 1);
    struct AcrossCase
    {
        // With the body around x 0, −5 puts the overlap's middle 5 from the low side, inside the
        // first band, and −6 puts it just past 5.61. The last band starts at 20 − 5.61 = 14.39, so
        // 14 is still the middle and 15 is not.
        float obstacleMinX;
        int32_t expected;
    };
    // The overlap's middle measured from the obstacle's low-x side; bands of 5.61.
    for (const AcrossCase& c : {AcrossCase{-0.5f, 0}, AcrossCase{-5.0f, 0}, AcrossCase{-6.0f, 1},
                                AcrossCase{-14.0f, 1}, AcrossCase{-15.0f, 2}, AcrossCase{-19.5f, 2}})
        EXPECT_EQ(contactrules::ClassifyAcross(body, RunRulesBox(c.obstacleMinX, 0, 0, c.obstacleMinX + 20.0f, 5, 40)),
                  c.expected)
            << c.obstacleMinX;
    struct AlongCase
    {
        // The results fit end bands of 15, or half the depth if that is less. At 40 the middle
        // runs from 15 to 25. At 30 the ends meet at 15, and at 20 they meet at 10, so no middle
        // is left.
        float depth;
        float z;
        int32_t expected;
    };
    for (const AlongCase& c : {AlongCase{40, 14.9f, 0}, AlongCase{40, 15.0f, 1}, AlongCase{40, 25.0f, 1},
                               AlongCase{40, 25.1f, 2}, AlongCase{20, 9.9f, 0}, AlongCase{20, 10.1f, 2},
                               AlongCase{30, 14.9f, 0}, AlongCase{30, 15.1f, 2}})
        EXPECT_EQ(contactrules::ClassifyAlong(c.z, RunRulesBox(-10, 0, 0, 10, 5, c.depth)), c.expected)
            << c.depth << " " << c.z;
}

TEST(RunRulesContacts, KindsAndCrashTypes)
{
    // The codes follow no order, so the mapping has to be a table, and inserting a kind in the
    // middle would shift all those after it. No entry is 0, which leaves 0 to mean an index out of
    // range.
    const int32_t codes[] = {2, 3, 4, 5, 6, 9, 7, 11, 10, 12, 13};
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_EQ(contactrules::ObstacleKindCode(i), codes[i]);
    EXPECT_EQ(contactrules::ObstacleKindCode(-1), 0);
    EXPECT_EQ(contactrules::ObstacleKindCode(11), 0);
    EXPECT_EQ(contactrules::CrashType(contactrules::ContactTag::CrashA), 0);
    EXPECT_EQ(contactrules::CrashType(contactrules::ContactTag::CrashB), 1);
    EXPECT_EQ(contactrules::CrashType(contactrules::ContactTag::CrashC), 2);
    // Any tag that is not one of the three crash tags falls into type 3, Bounce included.
    EXPECT_EQ(contactrules::CrashType(contactrules::ContactTag::None), 3);
    EXPECT_EQ(contactrules::CrashType(contactrules::ContactTag::Bounce), 3);
}

// Front-on at the near end: the feet hop (v(8), v(1.5) under the curved fall) and stumble (0, 2,
// 2); the body stumbles without statistics and crashes; a CrashC obstacle raises the tagged hit
// and crashes; far-end contacts are ignored.
TEST(RunRulesContacts, FrontContacts)
{
    // One contact is changed step by step below, so each decision differs from the one before by
    // the fields just set. The fields not set keep their defaults, among them the near end.
    contactrules::SolidContact feet;
    feet.height = 2;
    feet.front = true;
    feet.characterX = -5.0f; // beside the middle, not steering: not from the side
    contactrules::ContactReaction reaction = contactrules::DecideSolidContact(feet);
    EXPECT_TRUE(reaction.hop);
    EXPECT_FLOAT_EQ(reaction.hopHeight, 8.0f);
    // The reaction gives a height, and the launch speed follows from it: √(2 × 200 × 8) is about
    // 56.6. Under the curved fall the height is 1.5, which gives about 24.5.
    EXPECT_NEAR(std::sqrt(2.0f * 200.0f * reaction.hopHeight), 56.6f, 0.05f);
    EXPECT_TRUE(reaction.stumble);
    EXPECT_EQ(reaction.stumbleHorizontal, 2);
    EXPECT_EQ(reaction.stumbleVertical, 2);
    EXPECT_FALSE(reaction.crash);
    feet.curvedFall = true;
    reaction = contactrules::DecideSolidContact(feet);
    EXPECT_NEAR(std::sqrt(2.0f * 200.0f * reaction.hopHeight), 24.5f, 0.05f);
    // A quick lane change turns the stumble into a hit of its own, yet still asks for the stumble
    // to be counted.
    feet.quickLaneChange = true;
    reaction = contactrules::DecideSolidContact(feet);
    EXPECT_FALSE(reaction.stumble);
    EXPECT_TRUE(reaction.quickLaneHit);
    EXPECT_TRUE(reaction.countStumble);

    contactrules::SolidContact body = feet;
    body.height = 1;
    // The copy took over the quick lane change from the feet case. It has to be switched off, or
    // the stumble expected below would be suppressed.
    body.quickLaneChange = false;
    reaction = contactrules::DecideSolidContact(body);
    EXPECT_TRUE(reaction.stumble);
    EXPECT_TRUE(reaction.stumbleSkipsStatistics);
    EXPECT_EQ(reaction.stumbleVertical, 1);
    EXPECT_TRUE(reaction.crash);
    EXPECT_FALSE(reaction.taggedFrontHit);
    body.tag = contactrules::ContactTag::CrashC;
    reaction = contactrules::DecideSolidContact(body);
    EXPECT_TRUE(reaction.taggedFrontHit);
    EXPECT_TRUE(reaction.crash);
    // The tagged hit takes the place of the stumble, so the two are not reported together for one
    // contact.
    EXPECT_FALSE(reaction.stumble);
    // At the far end the body is already leaving the obstacle. The same tagged contact that
    // crashed just above now does nothing.
    body.along = 2;
    reaction = contactrules::DecideSolidContact(body);
    EXPECT_FALSE(reaction.crash);
    EXPECT_FALSE(reaction.stumble);
}

// A head contact while rising stops the rise at the underside; front-on it crashes unless the edge
// test shows the body moving away from the top edge, or the rise was already stopped below it.
TEST(RunRulesContacts, HeadContactsWhileRising)
{
    contactrules::SolidContact head;
    head.height = 0;
    head.front = true;
    head.characterX = -5.0f;
    head.jumping = true;
    head.grounded = false;
    // The underside of the obstacle. It becomes the height at which the rise is stopped, as the
    // reaction below returns it.
    head.obstacleMinY = 12.0f;
    contactrules::ContactReaction reaction = contactrules::DecideSolidContact(head);
    EXPECT_TRUE(reaction.ceilingStop);
    EXPECT_TRUE(reaction.setCeilingHeight);
    EXPECT_FLOAT_EQ(reaction.ceilingHeight, 12.0f);
    EXPECT_TRUE(reaction.crash);
    EXPECT_EQ(reaction.stumbleVertical, 0);
    // A passed edge test takes away the crash but keeps the ceiling stop, so the rise still ends
    // without ending the run.
    head.edgeTest = true;
    reaction = contactrules::DecideSolidContact(head);
    EXPECT_TRUE(reaction.ceilingStop);
    EXPECT_FALSE(reaction.crash);
    head.edgeTest = false;
    // The rise was stopped at 10 by an earlier contact, below this underside at 12. The lower
    // ceiling must stand: taking over 12 would let the body rise further than allowed.
    head.ceilingBlocked = true;
    head.ceilingHeight = 10.0f;
    reaction = contactrules::DecideSolidContact(head);
    EXPECT_FALSE(reaction.setCeilingHeight);
    EXPECT_FALSE(reaction.crash);

    // The edge test against an obstacle above and ahead: sinking passes, still rising does not.
    const contactrules::ContactBox body = RunRulesBox(-1, 0, 0, 1, 2, 2);
    const contactrules::ContactBox above = RunRulesBox(-10, 2.5f, 3, 10, 10, 40);
    const float rising[3] = {0.0f, 1.0f, 0.0f};
    const float sinking[3] = {0.0f, -1.0f, 0.0f};
    EXPECT_FALSE(contactrules::EdgeTest(body, above, rising));
    EXPECT_TRUE(contactrules::EdgeTest(body, above, sinking));
}

// Steering into an obstacle alongside reverses the lane change over 0.5 s (0.2 s in the tutorial)
// and stumbles with code 0 or 4 only at an edge band.
TEST(RunRulesContacts, SideContactsInALaneChange)
{
    struct SideCase
    {
        // The band across the obstacle, with 0 and 2 as its edges. Only an edge stumbles, and it
        // gives the outermost codes 0 and 4; the middle band still reverses the lane change.
        int32_t across;
        bool stumble;
        int32_t horizontal;
    };
    for (const SideCase& c : {SideCase{0, true, 0}, SideCase{1, false, 0}, SideCase{2, true, 4}})
    {
        contactrules::SolidContact side;
        side.along = 1;
        side.across = c.across;
        side.changingLane = true;
        side.laneChangeDirection = 1;
        // The body is at x −15 and moves in the positive direction, so it is steering into the
        // obstacle.
        side.characterX = -15.0f;
        contactrules::ContactReaction reaction = contactrules::DecideSolidContact(side);
        EXPECT_FLOAT_EQ(reaction.reverseLaneChange, 0.5f) << c.across;
        EXPECT_EQ(reaction.stumble, c.stumble) << c.across;
        if (c.stumble)
        {
            EXPECT_EQ(reaction.stumbleHorizontal, c.horizontal);
            EXPECT_EQ(reaction.stumbleVertical, 1);
        }
        EXPECT_FALSE(reaction.crash);
        side.tutorial = true;
        // The tutorial only shortens the reversal; the contact is otherwise the same as before.
        EXPECT_FLOAT_EQ(contactrules::DecideSolidContact(side).reverseLaneChange, 0.2f);
    }
    // An edge at the near end while steering toward a CrashC obstacle crashes with the tagged hit;
    // toward a plain one it runs the lane change back, and the edge stumbles (codes 1 and 3).
    contactrules::SolidContact edge;
    edge.along = 0;
    edge.front = true;
    edge.across = 2;
    edge.changingLane = true;
    edge.laneChangeDirection = 1;
    edge.characterX = -15.0f;
    contactrules::ContactReaction reaction = contactrules::DecideSolidContact(edge);
    // A near-end contact reports its return in a field of its own, separate from the reversal used
    // alongside the obstacle. The edge stumble also has its own fields, so it can come together
    // with the main reaction.
    EXPECT_FLOAT_EQ(reaction.runLaneBack, 0.5f);
    EXPECT_TRUE(reaction.edgeStumble);
    EXPECT_EQ(reaction.edgeStumbleHorizontal, 3);
    edge.tag = contactrules::ContactTag::CrashC;
    reaction = contactrules::DecideSolidContact(edge);
    EXPECT_TRUE(reaction.taggedFrontHit);
    EXPECT_TRUE(reaction.crash);
    edge.tag = contactrules::ContactTag::None;
    edge.across = 0;
    // A quick lane change suppresses the edge stumble here just as it does the front-on stumble.
    // The tag is removed first, because with CrashC the contact would crash before this could be
    // seen.
    edge.quickLaneChange = true;
    reaction = contactrules::DecideSolidContact(edge);
    EXPECT_FALSE(reaction.edgeStumble);
}

// ---- Coins ----------------------------------------------------------------------------------------

TEST(RunRulesCoins, BehindAndRevealLimits)
{
    // The coin comes first and the character second. Exactly 10 behind already counts as fallen
    // behind; 9.99 does not.
    EXPECT_TRUE(coinrules::FallsBehind(90.0f, 100.0f));
    EXPECT_FALSE(coinrules::FallsBehind(90.01f, 100.0f));
    EXPECT_FALSE(coinrules::FallsBehind(150.0f, 100.0f));
    // On the lowest tier 751 ahead stays hidden and 750 appears; on the others it appears at once.
    EXPECT_FALSE(coinrules::Reveals(851.0f, 100.0f, true));
    // 850 − 100 is exactly 750, so the limit is inclusive. The last argument marks the lowest
    // tier; without it even 4900 ahead is shown.
    EXPECT_TRUE(coinrules::Reveals(850.0f, 100.0f, true));
    EXPECT_TRUE(coinrules::Reveals(5000.0f, 100.0f, false));
}

TEST(RunRulesCoins, CollectedCoinsCountTheirWorthAndTheirCounters)
{
    struct WorthCase
    {
        bool profile;
        bool powerup;
        // The two doublings multiply, so both together make one coin worth 4, not 3.
        int32_t coins;
    };
    for (const WorthCase& c : {WorthCase{false, false, 1}, WorthCase{true, false, 2}, WorthCase{false, true, 2},
                               WorthCase{true, true, 4}})
    {
        coinrules::CoinCollect collect;
        collect.profileDoubling = c.profile;
        collect.powerupDoubling = c.powerup;
        EXPECT_EQ(coinrules::CountCoin(collect).coins, c.coins);
    }
    coinrules::CoinCollect collect;
    collect.lane = 2;
    collect.heightAboveGround = 20.5f;
    collect.jetpackActive = true;
    coinrules::CoinCount count = coinrules::CountCoin(collect);
    EXPECT_EQ(count.laneCounter, 2);
    // The limit is strict: 20.5 above the ground counts as high up, 20 does not.
    EXPECT_TRUE(count.upHigh);
    EXPECT_TRUE(count.onJetpack);
    EXPECT_FALSE(count.magnet);
    collect.heightAboveGround = 20.0f;
    collect.lane = 3;
    collect.magnetPull = true;
    count = coinrules::CountCoin(collect);
    EXPECT_FALSE(count.upHigh);
    // Lane 3 has no counter, and −1 says so. A caller has to check for it before using the result
    // as an index.
    EXPECT_EQ(count.laneCounter, -1);
    EXPECT_TRUE(count.magnet);
}

TEST(RunRulesCoins, PullsEaseInOverTheirDistance)
{
    // The distance divided by factor times speed: 100 / (2 × 100) = 0.5 s. A factor of 0 gives a
    // duration of 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(coinrules::PullDuration(100.0f, 2.0f, 100.0f), 0.5f);
    EXPECT_FLOAT_EQ(coinrules::PullDuration(100.0f, 0.0f, 100.0f), 0.0f);
    // The share is the square of the time passed: halfway through, 0.5² = 0.25 of the distance is
    // covered, so the coin starts slowly and speeds up.
    EXPECT_FLOAT_EQ(coinrules::PullShare(0.25f, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(coinrules::PullShare(0.5f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(coinrules::PullShare(0.7f, 0.5f), 1.0f);
    // With no duration the pull is complete at once. Dividing 0 by 0 would give no usable share,
    // and the coin would never arrive.
    EXPECT_FLOAT_EQ(coinrules::PullShare(0.0f, 0.0f), 1.0f);
}
} // namespace

// ---- Coin rows ------------------------------------------------------------------------------------

TEST(RunRulesCoinRows, CountsFollowKindScaleModeAndSpeed)
{
    struct RowCase
    {
        int32_t kind;
        // 0 ignores the speed, 1 stretches the row and 2 stretches the spacing along with it. At
        // 220, twice the reference of 110, the 90 become 180: spacing 30 gives 7 coins in mode 1,
        // and spacing 60 gives 4 in mode 2.
        int32_t scaleMode;
        // The sign does not matter, as −90 gives the same 4 coins as 90. Partial gaps are dropped,
        // so 89.9 holds two gaps of 30 and 3 coins, and an empty path still has its first coin.
        float pathLength;
        float speed;
        int32_t coins;
    };
    const RowCase cases[] = {
        {1, 0, 90.0f, 110.0f, 4},  {0, 0, 90.0f, 110.0f, 7},  {1, 1, 90.0f, 220.0f, 7},
        {1, 2, 90.0f, 220.0f, 4},  {1, 0, 90.0f, 220.0f, 4},  {1, 0, -90.0f, 110.0f, 4},
        {1, 0, 89.9f, 110.0f, 3},  {1, 0, 0.0f, 110.0f, 1},   {1, 2, 90.0f, 0.0f, 1},
        {1, 0, 1e30f, 110.0f, coinrules::kMaxRowCoins},
    };
    for (const RowCase& c : cases)
    {
        const float length = coinrules::RowLength(c.pathLength, c.scaleMode, c.speed);
        const float spacing = coinrules::RowSpacing(c.kind, c.scaleMode, c.speed);
        // The count is the whole gaps plus one. In mode 2 at speed 0 both length and spacing
        // shrink to 0, and the result must still be 1; a huge length such as 1e30 is held at the
        // maximum.
        EXPECT_EQ(coinrules::RowCoinCount(length, spacing), c.coins) << c.kind << " " << c.scaleMode << " " << c.pathLength;
    }
    EXPECT_EQ(coinrules::RowCoinCount(std::nanf(""), 30.0f), 1);
    // The second argument is the index of a coin left out of the row. Index 1 of 4 leaves 3, while
    // 4 and −1 are outside the row and leave out nothing.
    EXPECT_EQ(coinrules::RowSpawnedCount(4, 1), 3);
    EXPECT_EQ(coinrules::RowSpawnedCount(4, 4), 4);
    EXPECT_EQ(coinrules::RowSpawnedCount(4, -1), 4);
}

TEST(RunRulesCoinRows, SharesAndTheStretchAboutTheCentre)
{
    // Coin 2 lies 2 × 30 = 60 along a path of 90, so its share is two thirds. This way of counting
    // uses the spacing and may leave a gap at the end.
    EXPECT_FLOAT_EQ(coinrules::RowCoinShare(2, 4, 30.0f, 90.0f, false), 2.0f / 3.0f);
    // Spread evenly, the share comes from the indices alone: 2 of 4 gaps is 0.5, and the last coin
    // ends exactly on the path's end.
    EXPECT_FLOAT_EQ(coinrules::RowCoinShare(2, 5, 30.0f, 90.0f, true), 0.5f);
    // One coin has no gaps to divide by, and in the next case the path has no length. Both give
    // share 0, the start of the row, instead of a division by zero.
    EXPECT_FLOAT_EQ(coinrules::RowCoinShare(3, 1, 30.0f, 90.0f, true), 0.0f);
    EXPECT_FLOAT_EQ(coinrules::RowCoinShare(3, 4, 30.0f, 0.0f, false), 0.0f);
    // Unscaled rows are where they are drawn, whatever the centre; a scaled row keeps its centre.
    EXPECT_FLOAT_EQ(coinrules::RowStretchedZ(100.0f, 90.0f, 0.25f, 0.5f, 0, 220.0f), 122.5f);
    // A coin at the centre share stays in place under any stretch: 100 + 0.5 × 90 = 145.
    EXPECT_FLOAT_EQ(coinrules::RowStretchedZ(100.0f, 90.0f, 0.5f, 0.5f, 1, 220.0f), 145.0f);
    // The end lies 45 past the centre, and 220 / 110 doubles that to 90, so it moves to 145 + 90 =
    // 235. With the centre at share 0 the whole 90 is doubled from the start, giving 280.
    EXPECT_FLOAT_EQ(coinrules::RowStretchedZ(100.0f, 90.0f, 1.0f, 0.5f, 1, 220.0f), 235.0f);
    EXPECT_FLOAT_EQ(coinrules::RowStretchedZ(100.0f, 90.0f, 1.0f, 0.0f, 2, 220.0f), 280.0f);
}

// --- The character model's clip choices ----------------------------------------------------------------

// A jump of 0 or above half the base height uses the jump list; exactly half (10 of 20) the short one.
TEST(RunRulesModel, JumpsAboveHalfTheBaseHeightOrOfZeroUseTheJumpList)
{
    // Height 0 is a case of its own: by the comparison with half the base height it would fall to
    // the short list.
    EXPECT_EQ(modelrules::JumpList(0.0f, 20.0f), modelrules::kJumpList);
    EXPECT_EQ(modelrules::JumpList(10.0f, 20.0f), modelrules::kShortJumpList);
    EXPECT_EQ(modelrules::JumpList(10.01f, 20.0f), modelrules::kJumpList);
    EXPECT_EQ(modelrules::JumpList(4.0f, 20.0f), modelrules::kShortJumpList);
    EXPECT_EQ(modelrules::JumpList(40.0f, 20.0f), modelrules::kJumpList);
}

// The bands are open at their upper ends: -20 is no landing clip, -40 the soft one, -150 the middle one.
TEST(RunRulesModel, LandingsPickTheirListByTheVelocityBand)
{
    struct Case
    {
        float velocity;
        // The list played at once. Below −20 one of three landing lists is used, while slower
        // falls go straight to the run.
        int32_t first;
        modelrules::ClipMode mode;
        float fade;
        // The list queued after the landing clip. The run itself needs no follow-up, so slow falls
        // expect none here.
        int32_t then;
    } cases[] = {
        {-20.0f, modelrules::kRunList, modelrules::ClipMode::kCrossFade, 0.1f, modelrules::kNoList},
        {-5.0f, modelrules::kRunList, modelrules::ClipMode::kCrossFade, 0.1f, modelrules::kNoList},
        {-20.5f, modelrules::kSoftLandingList, modelrules::ClipMode::kCrossFade, 0.05f, modelrules::kRunList},
        {-40.0f, modelrules::kSoftLandingList, modelrules::ClipMode::kCrossFade, 0.05f, modelrules::kRunList},
        {-40.5f, modelrules::kLandingList, modelrules::ClipMode::kCrossFade, 0.05f, modelrules::kRunList},
        {-150.0f, modelrules::kLandingList, modelrules::ClipMode::kCrossFade, 0.05f, modelrules::kRunList},
        {-150.5f, modelrules::kHardLandingList, modelrules::ClipMode::kCrossFade, 0.05f, modelrules::kRunList},
    };
    for (const Case& c : cases)
    {
        const modelrules::ClipReaction reaction = modelrules::LandingReaction(c.velocity);
        EXPECT_EQ(reaction.first.list, c.first) << c.velocity;
        EXPECT_EQ(reaction.first.mode, c.mode) << c.velocity;
        EXPECT_FLOAT_EQ(reaction.first.fade, c.fade) << c.velocity;
        EXPECT_EQ(reaction.then.list, c.then) << c.velocity;
        // Mode and fade are compared only when something is queued, because without a list they
        // have no meaning.
        if (c.then != modelrules::kNoList)
        {
            EXPECT_EQ(reaction.then.mode, modelrules::ClipMode::kCrossFadeQueued);
            EXPECT_FLOAT_EQ(reaction.then.fade, 0.1f);
        }
    }
}

TEST(RunRulesModel, StumblesPickTheirClipBySourceAndCodes)
{
    using modelrules::ClipMode;
    struct Case
    {
        // Source 2 is the side of the track. For source 0 the horizontal code is looked at first,
        // and only the middle code 2 goes on to the vertical one. An unknown code such as 7 simply
        // queues the run.
        int32_t source, horizontal, vertical;
        // These change single rows. An active ride silences a side stumble, and a jump keeps its
        // clip but queues no run. The hoverboard swaps the clip, 28 for 30 and 25 for 27. Without
        // a chase the 21 is followed by the run instead of being left as the last clip.
        bool noChase, hoverboard, rideActive, jumping;
        int32_t first;
        ClipMode firstMode;
        int32_t then;
        // List 0 together with kNone means that nothing is played in this place; a queued run is
        // list 3.
        ClipMode thenMode;
        float thenFade;
    } cases[] = {
        // The side of the track with code 2 plays no stumble clip and only queues the run.
        {2, 2, 1, false, false, false, false, 0, ClipMode::kNone, 3, ClipMode::kCrossFadeQueued, 0.02f},
        {2, 0, 1, false, false, false, false, 28, ClipMode::kCrossFade, 3, ClipMode::kCrossFadeQueued, 0.02f},
        {2, 4, 1, false, false, false, true, 29, ClipMode::kCrossFade, 0, ClipMode::kNone, 0.0f},
        {2, 0, 1, false, false, true, false, 0, ClipMode::kNone, 0, ClipMode::kNone, 0.0f},
        {1, 2, 2, false, false, false, false, 27, ClipMode::kCrossFade, 3, ClipMode::kCrossFadeQueued, 0.5f},
        {0, 0, 1, false, false, false, false, 28, ClipMode::kPlay, 3, ClipMode::kPlayQueued, 0.0f},
        {0, 0, 1, false, true, false, false, 30, ClipMode::kPlay, 3, ClipMode::kPlayQueued, 0.0f},
        {0, 3, 1, false, false, false, false, 31, ClipMode::kPlay, 3, ClipMode::kPlayQueued, 0.0f},
        {0, 4, 1, false, false, false, false, 29, ClipMode::kPlay, 3, ClipMode::kPlayQueued, 0.0f},
        {0, 2, 0, false, false, false, false, 22, ClipMode::kCrossFade, 0, ClipMode::kNone, 0.0f},
        {0, 2, 1, false, false, false, false, 21, ClipMode::kCrossFade, 0, ClipMode::kNone, 0.0f},
        {0, 2, 1, true, false, false, false, 21, ClipMode::kCrossFade, 3, ClipMode::kCrossFadeQueued, 0.3f},
        {0, 2, 2, false, false, false, false, 25, ClipMode::kCrossFade, 3, ClipMode::kCrossFadeQueued, 0.5f},
        {0, 2, 2, false, true, false, false, 27, ClipMode::kCrossFade, 3, ClipMode::kCrossFadeQueued, 0.5f},
        {0, 7, 1, false, false, false, false, 3, ClipMode::kPlayQueued, 0, ClipMode::kNone, 0.0f},
    };
    for (const Case& c : cases)
    {
        modelrules::StumbleInput input;
        input.source = c.source;
        input.horizontal = c.horizontal;
        input.vertical = c.vertical;
        input.noChase = c.noChase;
        input.hoverboard = c.hoverboard;
        input.rideActive = c.rideActive;
        input.jumping = c.jumping;
        const modelrules::ClipReaction reaction = modelrules::StumbleReaction(input);
        const std::string where = std::to_string(c.source) + " " + std::to_string(c.horizontal) + " " +
                                  std::to_string(c.vertical);
        EXPECT_EQ(reaction.first.list, c.first) << where;
        EXPECT_EQ(reaction.first.mode, c.firstMode) << where;
        EXPECT_EQ(reaction.then.list, c.then) << where;
        EXPECT_EQ(reaction.then.mode, c.thenMode) << where;
        EXPECT_FLOAT_EQ(reaction.then.fade, c.thenFade) << where;
    }
}

TEST(RunRulesModel, TheRunClipFollowsTheSpeedRatioUnlessTheOverrideIsOn)
{
    EXPECT_FLOAT_EQ(modelrules::RunClipSpeed(1.4f, false, 1.0f), 1.4f);
    // With the override on, the last argument replaces the speed ratio entirely; the two are not
    // multiplied.
    EXPECT_FLOAT_EQ(modelrules::RunClipSpeed(1.4f, true, 1.0f), 1.0f);
}

// --- The jetpack's coin trail ------------------------------------------------------------------------

namespace runrules_trail
{
// A scripted list of lane draws handed to TrailKeys in place of random ones, which makes the
// expected lanes exact.
struct Draws
{
    std::vector<int32_t> values;
    size_t next = 0;
};
// The rules take a plain function and an untyped context, so the state has to travel through the
// pointer. The context must point to a Draws that outlives the call. Past the end of the list it
// returns 0, which means staying in the lane.
int32_t NextDraw(void* context)
{
    auto* draws = static_cast<Draws*>(context);
    return draws->next < draws->values.size() ? draws->values[draws->next++] : 0;
}
} // namespace runrules_trail

// 240 from 1000 makes two rounds (1000, 1060, 1120 and 1120, 1180, 1240) and eight coins
// 1000..1210; a draw of -1 from lane 0 stays in lane 0.
TEST(RunRulesTrail, TwoRoundsOfKeysForALengthOf240AndTheLanesStayOnTheTrack)
{
    // The trail starts in lane 1. The first draw moves it to lane 0 at the end of round one, and
    // the second tries to go below 0 and is held there.
    runrules_trail::Draws draws{{-1, -1}};
    const std::vector<coinrules::TrailKey> keys =
        coinrules::TrailKeys(1000.0f, 240.0f, 60.0f, &runrules_trail::NextDraw, &draws);
    ASSERT_EQ(keys.size(), 6u);
    // Each round spans 120 with three keys 60 apart. The end of one round is repeated as the start
    // of the next, so 1120 appears twice, both times in lane 0.
    const float distances[] = {1000, 1060, 1120, 1120, 1180, 1240};
    const int32_t lanes[] = {1, 1, 0, 0, 0, 0};
    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_FLOAT_EQ(keys[i].distance, distances[i]) << i;
        EXPECT_EQ(keys[i].lane, lanes[i]) << i;
    }
    // One coin for every 30 of length, 240 / 30 = 8, counted from the start, so the last is at
    // 1210 and none sits on the end. Lengths of 0 or less give none.
    EXPECT_EQ(coinrules::TrailCoinCount(240.0f), 8);
    EXPECT_EQ(coinrules::TrailCoinCount(0.0f), 0);
    EXPECT_EQ(coinrules::TrailCoinCount(-5.0f), 0);
    // An empty trail makes no draws, so even a null function is accepted here.
    EXPECT_TRUE(coinrules::TrailKeys(1000.0f, 0.0f, 60.0f, nullptr, nullptr).empty());
    EXPECT_EQ(coinrules::TrailNextLane(0, -1), 0);
    EXPECT_EQ(coinrules::TrailNextLane(2, 1), 2);
    EXPECT_EQ(coinrules::TrailNextLane(1, 1), 2);
}

TEST(RunRulesTrail, LandingPickupsHangTenAboveFiveUnderTheFlightHeightOfTheChargeLevel)
{
    // Five is taken off the height for the level and ten added: 95 − 5 + 10 = 100. The three
    // heights are those of levels 0, 1 and 2.
    EXPECT_FLOAT_EQ(coinrules::LandingPickupHeight(0, 95.0f, 105.0f, 120.0f), 100.0f);
    EXPECT_FLOAT_EQ(coinrules::LandingPickupHeight(1, 95.0f, 105.0f, 120.0f), 110.0f);
    EXPECT_FLOAT_EQ(coinrules::LandingPickupHeight(2, 95.0f, 105.0f, 120.0f), 125.0f);
    // A level without a height of its own yields just the 10, with no 5 taken off.
    EXPECT_FLOAT_EQ(coinrules::LandingPickupHeight(3, 95.0f, 105.0f, 120.0f), 10.0f);
}

// --- The second ride's bounce -------------------------------------------------------------------------

TEST(RunRulesBounce, RowsLieBetweenFirstRowAndRowEnd)
{
    EXPECT_TRUE(runrules::BounceRowDistances(1, 1, 5, 800.0f).empty());
    // The length divided by the rows gives the spacing, 800 / 5 = 160, and the distances are 2, 3
    // and 4 times that. With 0 rows the result must be empty before any division takes place.
    EXPECT_EQ(runrules::BounceRowDistances(1, 5, 5, 800.0f), (std::vector<float>{320.0f, 480.0f, 640.0f}));
    EXPECT_TRUE(runrules::BounceRowDistances(1, 5, 0, 800.0f).empty());
}

// Weight 3 appears three times, weight 0 never; an empty list places no prize; the prize lies 20
// beyond the arc's end and 10 above its end height, in the drawn lane.
TEST(RunRulesBounce, PrizeKindsFollowTheWeightsAndAnEmptyListPlacesNoPrize)
{
    // Each pair is a kind and its weight. Repeating a kind as often as its weight lets a plain
    // index into the list draw in proportion: 4 has three chances in four here.
    const std::vector<int32_t> kinds = runrules::PrizeKinds({{4, 3}, {9, 0}, {7, 1}});
    EXPECT_EQ(kinds, (std::vector<int32_t>{4, 4, 4, 7}));
    // Negative weights are treated like 0, so a list of such pairs comes out empty.
    EXPECT_TRUE(runrules::PrizeKinds({{9, 0}, {8, -2}}).empty());
    // The arguments after the list are the lane, the drawn index and the arc's end height and
    // distance. Index 3 is the last entry, kind 7.
    const runrules::BouncePrize prize = runrules::PlaceBouncePrize(kinds, 2, 3, 12.0f, 1800.0f);
    EXPECT_TRUE(prize.placed);
    EXPECT_EQ(prize.kind, 7);
    EXPECT_EQ(prize.lane, 2);
    // Lanes are 20 apart with lane 1 in the middle at x 0, so lane 2 lies at 20 and lane 0 at −20.
    EXPECT_FLOAT_EQ(prize.x, 20.0f);
    EXPECT_FLOAT_EQ(prize.y, 22.0f);
    EXPECT_FLOAT_EQ(prize.z, 1820.0f);
    EXPECT_FLOAT_EQ(runrules::PlaceBouncePrize(kinds, 0, 0, 0.0f, 0.0f).x, -20.0f);
    // The empty list has to be caught before the index is used, since even index 0 would read past
    // its end.
    EXPECT_FALSE(runrules::PlaceBouncePrize({}, 1, 0, 12.0f, 1800.0f).placed);
}

TEST(RunRulesModel, ThePulseScalesByItsEnvelopeAndEndsTheRenderersAtOne)
{
    // The envelope is 0.5 + 0.2 × sin(2t), as the later check at 0.9 spells out: at 0.1 it gives
    // 0.5 + 0.2 × 0.199, about 0.54.
    EXPECT_NEAR(modelrules::PulseStep(0.1f, 0).yz, 0.54f, 0.005f);
    // The second argument picks how much wider x is than the other axes. At 0.5 the envelope is
    // about 0.668, and 1.17 is about 1.75 times that; the next variant uses 2.5.
    EXPECT_NEAR(modelrules::PulseStep(0.5f, 1).x, 1.17f, 0.005f);
    const modelrules::PulseScale wide = modelrules::PulseStep(0.5f, 2);
    EXPECT_NEAR(wide.x, 2.5f * wide.yz, 1e-5f);
    EXPECT_NEAR(modelrules::PulseStep(0.9f, 0).yz, 0.5f + 0.2f * std::sin(1.8f), 1e-5f);
    EXPECT_FALSE(modelrules::PulseEndsRenderers(0.999f));
    // The end is reached only at the full 1, so a frame at 0.999 still keeps the renderers.
    EXPECT_TRUE(modelrules::PulseEndsRenderers(1.0f));
}
