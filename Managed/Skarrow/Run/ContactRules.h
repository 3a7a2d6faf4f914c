#pragma once
// The rules of the character's contacts with solid obstacles as plain values, without the script
// runtime: where the body overlaps an obstacle across the lanes, in height and along the track,
// the edge test of a rising body, the obstacle-kind and crash-type tables, and the reaction a solid
// contact gets (a ceiling stop, a reversed lane change, a hop, a stumble with its codes, the
// tagged front hit and the crash).
//
// Thread rules: none of its own; every function is pure.
#include <cstdint>

namespace contactrules
{
// An axis-aligned box: the bounds of the character's body or of an obstacle.
struct ContactBox
{
    float min[3] = {0.0f, 0.0f, 0.0f};
    float max[3] = {0.0f, 0.0f, 0.0f};

    float Size(int axis) const { return max[axis] - min[axis]; }
    float Center(int axis) const { return (min[axis] + max[axis]) * 0.5f; }
};

// Width of an obstacle's edge bands across the lanes, and the length of its end bands along them.
constexpr float kEdgeWidth = 17.0f;
constexpr float kObstacleEndMargin = 15.0f;
// Obstacles deeper than this use the fixed end bands at both ends; shorter ones split at their
// middle.
constexpr float kDeepObstacle = 30.0f;

// Across: 0 the overlap lies at the obstacle's low-x edge band, 1 in its middle, 2 at its high-x
// edge band (bands of edgeWidth × 0.33, in double precision).
int32_t ClassifyAcross(const ContactBox& body, const ContactBox& other, float edgeWidth = kEdgeWidth);
// In height, relative to the body: 2 feet (below 0.33), 1 body (below 0.66), 0 head.
int32_t ClassifyHeight(const ContactBox& body, const ContactBox& other);
// Along the track at the character's z: 2 at the far end, 1 alongside, 0 at the near end.
int32_t ClassifyAlong(float z, const ContactBox& other, float endMargin = kObstacleEndMargin);
// Whether the body moved away from the obstacle's top edge over the last frame (movement is this
// frame's position minus the last one's).
bool EdgeTest(const ContactBox& body, const ContactBox& other, const float movement[3]);

// The obstacle kind of the index of its tag in the table of eleven obstacle-kind tags; 0 for an
// index outside it (a tag not in the table).
int32_t ObstacleKindCode(int32_t tagIndex);

// The tag roles a solid contact tells apart.
enum class ContactTag
{
    None,
    CrashA,
    CrashB, // any of the three type-1 crash tags
    CrashC,
    Bounce,
    Other,
};

// The crash type of the last hit's tag: 0 CrashA, 1 the CrashB tags, 2 CrashC, 3 anything else.
int32_t CrashType(ContactTag tag);

// What the handler knows of a solid contact.
struct SolidContact
{
    int32_t across = 1;     // ClassifyAcross
    int32_t height = 1;     // ClassifyHeight
    int32_t along = 0;      // ClassifyAlong
    float characterX = 0.0f;
    float obstacleMidX = 0.0f;
    int32_t laneChangeDirection = 0; // −1, 0, +1
    bool changingLane = false;
    bool front = false; // the body's centre lies before the obstacle's near face
    bool jumping = false;
    bool grounded = true;
    bool ceilingBlocked = false; // before this contact
    float ceilingHeight = 0.0f;
    float obstacleMinY = 0.0f;
    bool edgeTest = false; // EdgeTest of this contact
    ContactTag tag = ContactTag::None;
    bool quickLaneChange = false; // the quick-lane-change rule applies
    bool curvedFall = false;
    bool tutorial = false;
};

// The reaction, in the order the handler applies it: the ceiling stop, the lane change back, the
// hop, the quick-lane hit or the stumble, the tagged front hit, the crash.
struct ContactReaction
{
    bool ceilingStop = false; // verticalVelocity 0, ceilingReached false, ceilingBlocked set
    bool setCeilingHeight = false;
    float ceilingHeight = 0.0f;
    // A new lane change back (StartLaneChange) over this many seconds; 0 for none.
    float reverseLaneChange = 0.0f;
    // The running lane change reversed (RunLaneChange) over this many seconds; 0 for none.
    float runLaneBack = 0.0f;
    bool hop = false;
    float hopHeight = 0.0f; // the hop's jump height
    bool countStumble = false;
    bool quickLaneHit = false;
    bool stumble = false;
    int32_t stumbleHorizontal = 0;
    int32_t stumbleVertical = 0;
    bool stumbleSkipsStatistics = false;
    // Stumbles of an edge contact during a lane change come after its other reactions.
    bool edgeStumble = false;
    int32_t edgeStumbleHorizontal = 0;
    bool taggedFrontHit = false;
    bool crash = false;
};

ContactReaction DecideSolidContact(const SolidContact& contact);
} // namespace contactrules
