#pragma once
// The platform's touch table: 128 touch slots that the touch events of a frame are merged into,
// and the copy of it that the engine reads. Once per frame the frame driver publishes the table
// (CommitTouchesForFrame); the engine's touch count and touch records come from that copy, so a
// frame sees one consistent set of touches however many events arrived.
//
// A touch keeps its slot, and so its finger id (the slot index), for its whole life; a touch that
// began and ended between two commits is published as began in one frame and as ended in the
// next; a touch without events in a frame is published as stationary; ended and cancelled touches
// are published once and their slots are freed by the same commit.
//
// On the device the touch events come from the view's touch callbacks; here the headless
// application (and tests) hand them over: each touch is named by a non-zero number that stays the
// same for its life, its locations are in view points with the origin at the top left.
//
// Thread rules: main thread only (events and commits alike); no lock.
#include <cstddef>
#include <cstdint>

// One published touch, exactly the 68 bytes of the script value type VexelEngine.Touch.
struct TouchRecord
{
    int32_t m_FingerId;       // the slot index, 0 to 127
    float m_Position[2];      // screen pixels, origin at the bottom left
    float m_RawPosition[2];   // view points, origin at the top left
    float m_PositionDelta[2]; // screen pixels moved during the frame
    float m_TimeDelta;        // seconds between the touch's events, never negative
    int32_t m_TapCount;
    int32_t m_Phase;  // TouchPhase
    int32_t m_Type;   // TouchType
    float m_Pressure; // 1.0 when the device reports none
    float m_MaximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle; // stylus only, 0 otherwise
    float m_AzimuthAngle;
};
static_assert(sizeof(TouchRecord) == 68, "the touch record is the script API's touch value");

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

enum TouchType : int32_t
{
    kTouchDirect = 0,
    kTouchIndirect = 1,
    kTouchStylus = 2,
};

constexpr uint32_t kTouchSlotCount = 128;
constexpr const char* kOutOfFreeTouchesMessage = "Out of free touches!";
constexpr const char* kStaleTouchMessage = "Stale touch detected!";

// One event of one touch.
struct TouchEvent
{
    uint64_t touch = 0; // the touch's number; 0 is no touch and the event is ignored
    int32_t phase = kTouchBegan;
    float location[2] = {};         // view points, origin at the top left
    float previousLocation[2] = {}; // the location at the touch's previous event
    double timestamp = 0.0;         // seconds
    int32_t tapCount = 1;
    int32_t type = kTouchDirect;
    float radius = 0.0f;
    float radiusTolerance = 0.0f;
    // Read for stylus touches only: the screen reports no force of fingers.
    float force = 1.0f;
    float maximumForce = 1.0f;
    // The view the touch belongs to (the view that received it); null for a touch of no view.
    const void* view = nullptr;
};

// The view the locations are measured in (points) and the screen they are converted to (pixels):
// x = x / view width * screen width, y = screen height * (1 - y / view height). While the view
// has no size the locations are taken as screen pixels unchanged.
void SetTouchViewGeometry(float viewWidth, float viewHeight, int32_t screenWidth, int32_t screenHeight);

// Merges the changed touches of one platform event into the working table, then marks every live
// touch missing from `allTouches` (the touches the event says are on the screen) as cancelled,
// logging kStaleTouchMessage. A new touch with every slot taken logs kOutOfFreeTouchesMessage and
// is dropped for this event.
void ProcessTouches(const TouchEvent* changed, size_t changedCount, const uint64_t* allTouches,
                    size_t allCount);

// Once per frame: deferred ends and stationary touches are settled, the table is published, and
// the slots of ended and cancelled touches are freed.
void CommitTouchesForFrame();

// Entries of the published table.
uint32_t TouchCount();
// Copies published entry `index`; false, copying nothing, when index is not below TouchCount.
bool GetTouchRecord(uint32_t index, TouchRecord& out);
// Published touches still on the screen (neither ended nor cancelled) that are not indirect.
int32_t ActiveTouchCount();

// Both tables empty; every slot free, in phase cancelled, its finger id its index.
void ResetTouchTable();
// The frame counter back to its start and the table reset (start-up, and the first frame).
void ResetTouchInputState();
