#pragma once
// The rules of the run's rides, follow camera and session states as plain values, without the
// script runtime: the jetpack's flight plan (landing on whole track sections, the speed raised so
// the flight fits its planned time, charge heights, the ending announcements), the running ride's
// gesture mapping, hand-over flags and surface records, the follow camera's aim, dip, framing and
// field-of-view rules, and the decisions of the crash handler, the landing wait and the death
// sequence. The managed rides, camera and state routines apply these to the scene's objects.
//
// Thread rules: none of its own; every function is pure except where it updates the state it is
// handed.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace runrules
{
// ---- Jetpack --------------------------------------------------------------------------------------

// Track section length that a landing is rounded up to.
constexpr int32_t kTrackSection = 180;
// Power-up kinds: the pickup jetpack and the headstarts with none, one or two extra charges.
constexpr int32_t kPickupJetpack = 6;
constexpr int32_t kHeadstart = 21;
constexpr int32_t kHeadstartCharge1 = 22;
constexpr int32_t kHeadstartCharge2 = 23;
// The longest a flight may outlast its planned duration; the speed rises instead.
constexpr float kFlightOvertime = 4.0f;

// The smallest integer not below value.
int32_t CeilToInt(float value);

// Where the flight ends for a planned landing point: the next multiple of a track section at or
// after it, or the route's built end (truncated) when the track is already built past it.
int32_t LandingDistance(float plannedPoint, float builtEnd);

// The inputs of a flight plan, read when the flight starts.
struct FlightPlanInput
{
    float characterDistance = 0.0f;
    float flightSpeed = 0.0f;     // target speed × speed factor, or the headstart's speed
    float plannedDuration = 0.0f; // d: the active record's duration, or the headstart's flight
    float takeOffDuration = 1.5f;
    float builtEnd = 0.0f; // the route's built end
    int32_t flightSectionLength = 0;
    float landingMargin = 50.0f;
    float speedRatio = 1.0f;
};

struct FlightPlan
{
    int32_t landingDistance = 0;
    float margin = 0.0f; // landing margin × speed ratio
    float takeOffDistance = 0.0f;
    float flightSpeed = 0.0f;    // raised when the flight would outlast d + 4 s
    float totalTime = 0.0f;      // take-off plus flight: the flight's duration
    float flightTime = 0.0f;     // the flight phase alone
    float flightDistance = 0.0f; // distance flown in the flight phase
};

FlightPlan PlanFlight(const FlightPlanInput& input);

// A charge taken during the flight: the flight phase restarts at the charge's speed and lands on
// the next section after the charge's distance.
struct ChargePlan
{
    int32_t landingDistance = 0;
    float flightSpeed = 0.0f;
    float flightTime = 0.0f;
};

ChargePlan PlanCharge(float characterDistance, float chargeDuration, float chargeSpeed,
                      float takeOffDuration);

// The jetpack's charge and ending bookkeeping of one flight.
struct FlightCharges
{
    int32_t chargeLevel = 0;
    bool chargePending = false;
    bool endingAnnounced = false;
    float altitude = 0.0f;

    // Refused once the flight's ending is announced; true when taken.
    bool AddCharge();
    // The kind a pending charge extends the flight with (22 for level 1, 23 for level 2), else 0.
    int32_t PendingChargeKind() const;
};

// What one flight frame at progress q raises: FlightEndingSoon on every frame past 80 % until the
// frame that raises FlightEnding (past 90 %), that one included.
struct FlightAnnouncements
{
    bool endingSoon = false;
    bool ending = false;
};

FlightAnnouncements AnnounceFlightFrame(float progress, FlightCharges& charges);

// The flight height of one frame: with charges the character climbs at climbRate toward the
// charge's height and stays there; without, it flies at flightHeight.
struct FlightHeights
{
    float flightHeight = 95.0f;
    float chargeHeight1 = 105.0f;
    float chargeHeight2 = 120.0f;
    float climbRate = 50.0f;
};

float FlightFrameHeight(FlightCharges& charges, float characterHeight, float frameTime,
                        const FlightHeights& heights = FlightHeights());

// The statistics count a power-up activation for the pickup jetpack, never for a headstart.
bool CountsPowerupActivation(int32_t kind);

// The kind whose speed-clock share the landing applies, 0 for none: a headstart without charges
// 21; any flight with one charge 22, with two 23; a pickup flight without charges none.
int32_t LandingClockKind(bool headstart, int32_t chargeLevel);

// The lane change of a swipe in flight: −1 left, +1 right, 0 for up and down (nothing).
int32_t JetpackSwipeLaneDirection(int32_t direction);

// ---- Running ride ---------------------------------------------------------------------------------

enum class RunningGesture
{
    None,
    Jump,
    Roll,
    LaneLeft,
    LaneRight,
};

// Swipe direction 0 up, 1 down, 2 left, 3 right.
RunningGesture RunningSwipeGesture(int32_t direction);

// Seconds of a lane change at the speed: 20 / speed with the quick lane change, else 30 / speed.
float LaneChangeDuration(float speed, bool quick);

// The roll's slam: above 200 units over the planner's reference the roll falls at
// −sqrt(2 × height × gravity); at or below it keeps its own velocity (returns false).
bool RollSlamVelocity(float localHeight, float gravity, float& velocity);

// The hand-over flags the running routine carries into its first landing.
struct RunningFlags
{
    bool highGround = false;
    bool bounceLanding = false;
    bool afterBounce = false;
};

// The routine's first step at the character's height y: high ground between 70 and 125 (a jetpack
// landing) or after a bounce; the after-bounce flag when a bounce ended below 155.
void StartRunningRoutine(RunningFlags& flags, float height);

// One frame of the bounce chain and the landing after the character moved.
struct RunningFrame
{
    bool startBounce = false; // the next bounce of the second ride starts
    bool landed = false;      // the high-ground landing: roof colliders are cleared
};

RunningFrame StepRunningRoutine(RunningFlags& flags, bool grounded, bool queuedJumpOnGround,
                                int32_t& secondRideValueTaken);

// Surface kinds under the character.
enum class SurfaceKind : int32_t
{
    Ground = 0,
    Other = 1,
    CrashA = 2,
    CrashC = 3,
    Air = 4,
};

// The tag roles of the surfaces the classification tells apart.
enum class SurfaceTag
{
    Ground,
    Other,
    CrashA,
    CrashC,
    Unknown,
};

// The obstacle tops landed on recently, oldest first, by collider instance id.
struct RecentSurfaces
{
    std::deque<int32_t> ids;
    size_t limit = 5;

    bool Contains(int32_t id) const;
    // Adds the collider unless it is held; the oldest is dropped first when more than `limit` are.
    void Record(int32_t id);
};

// The outcome of one classification hit.
struct SurfaceOutcome
{
    bool changed = false; // surfaceKind was rewritten
    SurfaceKind kind = SurfaceKind::Ground;
    bool resetGoal = false; // mission goal 60 is reset (ground)
    bool recorded = false;  // the surface was recorded: goal 60 progresses by 1
};

// Classifies a hit with the tag; crash-tag tops are recorded into `recent` when the movement
// variants are enabled, and every record counts goal 60 once.
SurfaceOutcome ClassifySurface(SurfaceTag tag, int32_t colliderId, bool variantsEnabled,
                               RecentSurfaces& recent);

// ---- Follow camera --------------------------------------------------------------------------------

enum class CameraUsage : int32_t
{
    Ignore = 0,
    UseMe = 1,
    UpdateDisabled = 2,
    Fixed = 3,
};

// Whether a ride change reaches GameCamera.SetCameraState: with a current state it is ignored when
// the new ride is that state, is null, has an Ignore record or equals the event's previous ride.
struct RideChange
{
    bool hasState = false;
    bool newIsState = false;
    bool newIsNull = false;
    CameraUsage newUsage = CameraUsage::UseMe;
    bool newIsPrevious = false;
};

bool AcceptRideChange(const RideChange& change);

// The aim's follow of the character's height: 0 unless one of the four conditions holds; then 0.8
// with air jump and high jump together, else 0.5.
struct AimConditions
{
    bool highJumpPowerup = false;
    bool elevatedFollow = false;
    bool variantsHighJump = false; // the movement variants enabled with their high-jump switch
    bool airJump = false;
    bool highJump = false;
};

float AimTargetFactor(const AimConditions& conditions);

// The kept factor after one frame: airborne it eases toward the target by 2 × frame time; grounded
// it takes the target at once.
float BlendAimFactor(float previous, float target, bool grounded, float frameTime);

// The look-at height before smoothing: the lower of character and ground, the factor's share of the
// height above the ground, and the record's look-at height.
float AimHeight(float characterY, float groundY, float factor, float lookAtOffsetY);

// The smoothed look-at height kept within 5 below and 25 above the character.
float ClampAimHeight(float aimY, float characterY);

// The dip of depth `depth` over `distance` track units started at `startZ`: zero at the start, the
// depth at half the distance, zero at the end, and no longer evaluated after it (0).
struct CameraDip
{
    float startZ = 0.0f;
    float distance = 0.0f;
    float depth = -20.0f;
    bool active = false;

    void Start(float characterDistance, float dipDistance);
    void Clear() { active = false; }
    float Height(float characterDistance) const;
};

// Share of the dip that also moves the look-at point.
constexpr float kDipLookFactor = 0.5f;
// Share of the character's x that the look-at target follows.
constexpr float kLateralFollow = 0.75f;

// The camera's x target: the character's x plus the record's x offset when that is not 0, else the
// look-at point's x.
float CameraTargetX(float characterX, float positionOffsetX, float lookAtX);

// The height and pitch blend's progress after a record became current: no blend (returns false)
// once the progress reaches 1, or when the record's transition lasts 0.
bool TransitionProgress(float transitionTime, float transitionDuration, float& progress);

// The field-of-view pulse: one at a time; the value at t rises to start × factor at the half and
// returns to start at 1.
struct FieldOfViewPulse
{
    bool running = false;
    float start = 0.0f;
    float factor = 1.0f;

    // False (ignored) while one runs.
    bool Begin(float currentFieldOfView, float pulseFactor);
    // The field of view at t (0..1); at 1 the pulse ends.
    float At(float t);
};

// Field-of-view modes: 0 the record's own smoother, 1 target 5, 2 target 10, 3 the override, each
// of 1..3 with smoothing time 1. False for any other mode.
struct FieldOfViewTarget
{
    bool useRecord = false;
    float target = 0.0f;
    float smoothing = 0.0f;
};

bool FieldOfViewModeTarget(int32_t mode, float overrideValue, FieldOfViewTarget& target);

// ---- Session states -------------------------------------------------------------------------------

// The crash handler's decision.
enum class CrashOutcome
{
    Protected,        // the hoverboard takes the crash: survived, no state change
    TutorialRecovery, // the recovery coroutine starts: survived
    TutorialIgnored,  // a crash during the recovery: not survived, nothing else happens
    RunOver,          // the run ends: Landing, not survived
};

CrashOutcome DecideCrash(bool hoverboardActive, bool tutorialMode, bool tutorialRecovering);
inline bool CrashSurvived(CrashOutcome outcome)
{
    return outcome == CrashOutcome::Protected || outcome == CrashOutcome::TutorialRecovery;
}

// The landing wait's still frames: ended by a grounded controller or by more than 3 consecutive
// frames without a height change while time runs; at time scale 0 the counter resets.
struct LandingWait
{
    int32_t stillFrames = 0;

    // True when the wait ends this frame.
    bool Step(bool grounded, float heightBefore, float heightAfter, float timeScale);
};

// The death sequence's waits: the first 0.5 s ignore releases; then a release ends the wait, else it
// ends at deathWait.
struct DeathWait
{
    float releaseCheckTime = 0.0f;
    float endTime = 0.0f;

    static constexpr float kReleaseDelay = 0.5f;

    void Start(float now, float deathWait);
    // True when the wait is over at `now` with or without a release this frame.
    bool Over(float now, bool released) const;
};

// Whether the stumble sequence ends in a caught crash: not on the jetpack or the second ride, and
// only while a run is in progress.
bool StumbleCatches(bool jetpackCurrent, bool secondRideCurrent, bool running);

// The reset pose of the camera: the character's position plus the running camera offset plus 0.8
// up, pitched by this many degrees.
constexpr float kResetPoseLift = 0.8f;
constexpr float kResetPosePitch = 21.50143f;

// ---- Second ride: the long bounce ------------------------------------------------------------------

// The distances ahead of the character of the bounce's coin rows: i × arcLength / rowSegments for
// every index firstRow < i < rowEnd (none with the defaults 1 and 1; 320, 480, 640 for rowEnd 5 over
// 800 in 5 steps). No rows without segments.
std::vector<float> BounceRowDistances(int32_t firstRow, int32_t rowEnd, int32_t rowSegments, float arcLength);

// A prize entry: its pickup kind and the weight of its power-up in the power-up table.
struct PrizeEntry
{
    int32_t kind = 0;
    int32_t weight = 0;
};
// Each entry's kind repeated by its weight, entries in order (weights of 0 or less add nothing).
std::vector<int32_t> PrizeKinds(const std::vector<PrizeEntry>& entries);

struct BouncePrize
{
    bool placed = false; // false when there is no kind to draw from
    int32_t kind = 0;
    int32_t lane = 1;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
// The prize of a bounce: in the drawn lane (0..2 at x −20, 0, +20), of the kind at the drawn index,
// 10 above the arc's end height and 20 beyond its end. An empty kind list places no prize (the
// draw would index nothing).
BouncePrize PlaceBouncePrize(const std::vector<int32_t>& kinds, int32_t laneDraw, int32_t kindDraw, float arcEndHeight,
                             float endZ);
} // namespace runrules
