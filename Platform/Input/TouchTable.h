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
// Routing by the view that received a touch (TouchEvent::view): a view routed to be ignored never
// gives the table a touch; a view routed to the engine view's coordinates has its locations moved
// by its frame in the engine view and measured in the engine view's bounds; any other view's
// touches are measured in its own bounds. A view's bounds are those given with SetTouchViewFrame,
// else the default view size of SetTouchViewGeometry.
//
// Thread rules: main thread only (events and commits alike); no lock. GetTouchInputEpoch may be
// read on any thread.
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

// The default view size the locations are measured in (points) and the screen they are converted
// to (pixels): x = x / view width * screen width, y = screen height * (1 - y / view height). While
// the view has no size the locations are taken as screen pixels unchanged.
void SetTouchViewGeometry(float viewWidth, float viewHeight, int32_t screenWidth, int32_t screenHeight);

enum TouchRoutingMode : int32_t
{
    kTouchRoutingIgnored = 0,    // the view's touches are dropped
    kTouchRoutingEngineView = 1, // the view's touches are measured in the engine view
};

// Takes the view out of both routing sets, then mode 0 adds it to the ignored views and mode 1 to
// the engine-coordinate views; any other mode leaves it in neither. A null view is refused.
void SetViewTouchRouting(const void* view, int32_t mode);
// The routing set the view is in: 0, 1, or -1 for neither.
int32_t GetViewTouchRouting(const void* view);
// The engine view, which engine-coordinate views are measured in (null: none).
void SetTouchEngineView(const void* view);
// The view's frame in the engine view's coordinates (points): its origin and its bounds' size. A
// view without a frame has the origin (0, 0) and the default view size.
void SetTouchViewFrame(const void* view, float x, float y, float width, float height);
// Forgets the view: its routing and its frame (a view that goes away).
void ForgetTouchView(const void* view);

// A point of the view (points, origin at the top left) in screen pixels (origin at the bottom
// left): x = x / bounds width * screen width, y = screen height * (1 - y / bounds height).
void ViewPointToScreen(const float (&point)[2], const void* view, float (&out)[2]);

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

// The touch screen's capabilities, entries of the device profile: pressure-sensitive fingers
// (force touch), a stylus, and several touches at once. Force is stored for stylus touches, and for
// every touch when force touch is available.
struct TouchDeviceProfile
{
    bool forceTouch = false;
    bool stylus = false;
    bool multiTouch = true;
};
void SetTouchDeviceProfile(const TouchDeviceProfile& profile);
bool ForceTouchAvailable();
bool StylusAvailable();
// Force touch or a stylus.
bool TouchPressureSupported();
bool MultiTouchEnabled();

// Both tables empty; every slot free, in phase cancelled, its finger id its index. The routing,
// the engine view and the view frames stay.
void ResetTouchTable();
// No routed views, no engine view, no view frames (tests, and the input's shutdown).
void ResetTouchRouting();
// The frame counter back to its start, the table reset and the accelerometer's samples emptied
// (start-up, and the first frame).
void ResetTouchInputState();
// The input frame counter: 1 after ResetTouchInputState, one more after each commit. Any thread
// may read it.
uint32_t GetTouchInputEpoch();
