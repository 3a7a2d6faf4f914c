/*
 * Turns a stream of touch events into one stable list of touches per frame. ProcessTouches finds
 * the slot for an event, merges the event there and cancels live touches that the platform no
 * longer lists; CommitTouchesForFrame then settles quiet slots, copies the occupied ones to the
 * published array and advances the epoch. A slot whose epoch is behind the counter has had no
 * event in the current frame, so its next event starts fresh deltas. Geometry, routing and the
 * device profile must be set before the events they are to affect, because positions are converted
 * when an event is merged, not when a record is read.
 */
#include "Platform/Input/TouchTable.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include "Platform/Input/MotionSensors.h"
#include <vector>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// A zero object number alone marks a slot as free; a freed slot keeps its old record until the
// next touch overwrites it.
struct TouchSlot
{
    TouchRecord touch;
    uint64_t object = 0; // 0: the slot is free
    // The frame counter at the slot's last update.
    uint32_t epoch = 0;
    // The platform time of the touch's last event, seconds.
    double eventTime = 0.0;
    // 0, or the end phase of a touch that ended in the frame it began in.
    int32_t pendingEndPhase = 0;
};

struct TouchState
{
    TouchSlot working[kTouchSlotCount];
    // One past the highest working slot that holds a touch.
    uint32_t used = 0;
    // Occupied slots are packed together here, so an index is not a finger id: with working slots
    // 0 and 2 held, slot 2 is published at index 1.
    TouchSlot published[kTouchSlotCount];
    uint32_t publishedCount = 0;
    // Read by the accelerometer's thread; written on the main thread between frames.
    std::atomic<uint32_t> epoch{1};
    float viewSize[2] = {};
    float screenSize[2] = {};
    // The routing sets, kept in the order views were added; membership is by view identity.
    std::vector<const void*> ignoredViews;
    std::vector<const void*> engineViews;
    const void* engineView = nullptr;
    struct ViewFrame
    {
        const void* view;
        float origin[2];
        float size[2];
    };
    std::vector<ViewFrame> frames;
    TouchDeviceProfile profile;

    TouchState() { Reset(); }

    void Reset()
    {
        for (uint32_t i = 0; i < kTouchSlotCount; ++i)
        {
            // The slot's epoch becomes 0, behind the counter's start of 1, so the next touch in it
            // gets a full ResetSlot in MergeEvent.
            working[i] = TouchSlot{};
            std::memset(&working[i].touch, 0, sizeof(TouchRecord));
            // ResetSlot leaves the finger id alone, which keeps it equal to the slot index for
            // each touch that later uses the slot.
            working[i].touch.m_FingerId = int32_t(i);
            working[i].touch.m_Phase = kTouchCanceled;
            published[i] = TouchSlot{};
        }
        used = 0;
        publishedCount = 0;
    }
};

TouchState& State()
{
    static TouchState state;
    return state;
}

bool IsFinished(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

// A slot the touch's next event may go to.
bool IsOpen(const TouchSlot& slot, uint32_t epoch)
{
    // After a commit, a slot with a deferred end belongs to a touch that is already over. If the
    // same number begins again, it must get another slot, or the pending end would be lost.
    if (slot.epoch < epoch)
        return !IsFinished(slot.pendingEndPhase);
    return !IsFinished(slot.touch.m_Phase) && !IsFinished(slot.pendingEndPhase);
}

bool Contains(const std::vector<const void*>& views, const void* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

void Remove(std::vector<const void*>& views, const void* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

const TouchState::ViewFrame* FindFrame(const TouchState& state, const void* view)
{
    if (view == nullptr)
        return nullptr;
    for (const TouchState::ViewFrame& frame : state.frames)
    {
        if (frame.view == view)
            return &frame;
    }
    return nullptr;
}

void PointToScreen(const TouchState& state, const float (&point)[2], const void* view, float (&out)[2])
{
    const TouchState::ViewFrame* frame = FindFrame(state, view);
    const float width = frame != nullptr ? frame->size[0] : state.viewSize[0];
    const float height = frame != nullptr ? frame->size[1] : state.viewSize[1];
    // This also keeps the divisions below from dividing by zero.
    if (width <= 0.0f || height <= 0.0f)
    {
        out[0] = point[0];
        out[1] = point[1];
        return;
    }
    out[0] = point[0] / width * state.screenSize[0];
    // The y axis flips here. In a 100 x 200 view on a 300 x 600 screen, the point (50, 50) gives x
    // = 150 and y = 600 * (1 - 0.25) = 450.
    out[1] = state.screenSize[1] * (1.0f - point[1] / height);
}

// The view a touch of `view` is measured in, and its location moved into that view.
const void* CoordinateView(const TouchState& state, const void* view, const float (&location)[2],
                           float (&out)[2])
{
    out[0] = location[0];
    out[1] = location[1];
    if (view == nullptr || !Contains(state.engineViews, view) || view == state.engineView)
        return view;
    if (const TouchState::ViewFrame* frame = FindFrame(state, view))
    {
        // With a frame origin of (10, 20), a touch at (5, 5) in its own view becomes (15, 25) in
        // the engine view.
        out[0] += frame->origin[0];
        out[1] += frame->origin[1];
    }
    // With no engine view set this is null, and PointToScreen falls back to the default view size.
    return state.engineView;
}

// Clears what builds up over a frame. The slot's eventTime is left as it was, because MergeEvent
// still needs it to measure the gap since the touch's previous event.
void ResetSlot(TouchSlot& slot, int32_t phase)
{
    TouchRecord& touch = slot.touch;
    touch.m_PositionDelta[0] = touch.m_PositionDelta[1] = 0.0f;
    touch.m_TimeDelta = 0.0f;
    touch.m_TapCount = 0;
    touch.m_Phase = phase;
    touch.m_Pressure = 1.0f;
    touch.m_MaximumPossiblePressure = 1.0f;
    touch.m_AltitudeAngle = 0.0f;
    touch.m_AzimuthAngle = 0.0f;
    slot.pendingEndPhase = 0;
}

TouchSlot* FindOrTakeSlot(TouchState& state, uint64_t object)
{
    for (uint32_t i = 0; i < state.used; ++i)
    {
        if (state.working[i].object == object && IsOpen(state.working[i], state.epoch))
            return &state.working[i];
    }
    // The lowest free slot wins, so finger ids stay small. A touch that ended in this frame still
    // holds its slot until the commit has published it.
    for (uint32_t i = 0; i < kTouchSlotCount; ++i)
    {
        TouchSlot& slot = state.working[i];
        if (slot.object != 0)
            continue;
        slot.object = object;
        state.used = std::max(state.used, i + 1);
        return &slot;
    }
    return nullptr;
}

// Folds one event into the slot. The phase is settled first, since ResetSlot clears the deltas
// that the lines below add to; the slot's epoch is set only after it has been compared with the
// counter.
void MergeEvent(TouchState& state, TouchSlot& slot, const TouchEvent& event)
{
    TouchRecord& touch = slot.touch;
    const int32_t phase = event.phase;
    if (phase == kTouchBegan)
    {
        // The slot may still hold an earlier touch's time; starting from this event makes the
        // first time delta 0.
        slot.eventTime = event.timestamp;
        ResetSlot(slot, phase);
    }
    else if (slot.epoch < state.epoch)
        ResetSlot(slot, phase);
    else if (IsFinished(phase))
    {
        // Readers must see the beginning before the end. A tap that begins and ends in frame 5
        // stays began in that commit, and the stored end phase is applied by the commit of frame
        // 6.
        if (touch.m_Phase == kTouchBegan)
            slot.pendingEndPhase = phase;
        else
            touch.m_Phase = phase;
    }
    else if (phase == kTouchMoved && touch.m_Phase == kTouchStationary)
        touch.m_Phase = kTouchMoved;

    touch.m_Type = event.type;
    float location[2];
    float previousLocation[2];
    const void* view = CoordinateView(state, event.view, event.location, location);
    // The previous location takes the same conversion as the current one, so the frame's origin
    // cancels out of the delta.
    CoordinateView(state, event.view, event.previousLocation, previousLocation);
    float position[2];
    float previous[2];
    PointToScreen(state, location, view, position);
    PointToScreen(state, previousLocation, view, previous);
    touch.m_Position[0] = position[0];
    touch.m_Position[1] = position[1];
    touch.m_RawPosition[0] = location[0];
    touch.m_RawPosition[1] = location[1];
    // Movement adds up over the frame's events: moves from 10 to 14 and from 14 to 20 give a delta
    // of 10.
    touch.m_PositionDelta[0] += position[0] - previous[0];
    touch.m_PositionDelta[1] += position[1] - previous[1];
    touch.m_Radius = event.radius;
    touch.m_RadiusVariance = event.radiusTolerance;
    touch.m_TapCount = event.tapCount;
    // The gap runs from the last event even if that was frames ago: events at 1.00 and 1.05 give
    // 0.05. A timestamp that runs backwards adds 0.
    touch.m_TimeDelta += float(std::max(0.0, event.timestamp - slot.eventTime));
    slot.eventTime = event.timestamp;
    slot.epoch = state.epoch;
    // Otherwise both pressures keep the 1.0 that ResetSlot gave them, whatever force the event
    // carries.
    if (event.type == kTouchStylus || state.profile.forceTouch)
    {
        touch.m_Pressure = event.force;
        touch.m_MaximumPossiblePressure = event.maximumForce;
    }
    touch.m_TimeDelta = std::max(touch.m_TimeDelta, 0.0f);
    slot.eventTime = std::max(slot.eventTime, 0.0);
}
} // namespace

void SetTouchViewGeometry(float viewWidth, float viewHeight, int32_t screenWidth, int32_t screenHeight)
{
    TouchState& state = State();
    state.viewSize[0] = viewWidth;
    state.viewSize[1] = viewHeight;
    state.screenSize[0] = float(screenWidth);
    state.screenSize[1] = float(screenHeight);
}

void SetViewTouchRouting(const void* view, int32_t mode)
{
    SK_REFUSE_IF_VOID(view == nullptr, "SetViewTouchRouting: no view to route (mode %d)", int(mode));
    TouchState& state = State();
    // Leaving both sets first keeps a view in at most one of them, and only once, however often it
    // is routed.
    Remove(state.ignoredViews, view);
    Remove(state.engineViews, view);
    if (mode == kTouchRoutingIgnored)
        state.ignoredViews.push_back(view);
    else if (mode == kTouchRoutingEngineView)
        state.engineViews.push_back(view);
}

int32_t GetViewTouchRouting(const void* view)
{
    const TouchState& state = State();
    if (Contains(state.ignoredViews, view))
        return kTouchRoutingIgnored;
    if (Contains(state.engineViews, view))
        return kTouchRoutingEngineView;
    return -1;
}

void SetTouchEngineView(const void* view)
{
    State().engineView = view;
}

void SetTouchViewFrame(const void* view, float x, float y, float width, float height)
{
    SK_REFUSE_IF_VOID(view == nullptr, "SetTouchViewFrame: no view");
    TouchState& state = State();
    for (TouchState::ViewFrame& frame : state.frames)
    {
        if (frame.view == view)
        {
            // Replacing the entry keeps one frame per view; FindFrame stops at the first match, so
            // a second entry would never be used.
            frame = {view, {x, y}, {width, height}};
            return;
        }
    }
    state.frames.push_back({view, {x, y}, {width, height}});
}

// Views are known only by address. Call this before a view's memory is reused, or a new view at
// the same address would inherit the old routing and frame.
void ForgetTouchView(const void* view)
{
    TouchState& state = State();
    Remove(state.ignoredViews, view);
    Remove(state.engineViews, view);
    state.frames.erase(std::remove_if(state.frames.begin(), state.frames.end(),
                                      [view](const TouchState::ViewFrame& frame)
                                      { return frame.view == view; }),
                       state.frames.end());
    if (state.engineView == view)
        state.engineView = nullptr;
}

void ViewPointToScreen(const float (&point)[2], const void* view, float (&out)[2])
{
    PointToScreen(State(), point, view, out);
}

void SetTouchDeviceProfile(const TouchDeviceProfile& profile)
{
    State().profile = profile;
}

bool ForceTouchAvailable()
{
    return State().profile.forceTouch;
}

bool StylusAvailable()
{
    return State().profile.stylus;
}

bool TouchPressureSupported()
{
    return ForceTouchAvailable() || StylusAvailable();
}

bool MultiTouchEnabled()
{
    return State().profile.multiTouch;
}

void ResetTouchRouting()
{
    TouchState& state = State();
    state.ignoredViews.clear();
    state.engineViews.clear();
    state.frames.clear();
    state.engineView = nullptr;
}

void ProcessTouches(const TouchEvent* changed, size_t changedCount, const uint64_t* allTouches,
                    size_t allCount)
{
    TouchState& state = State();
    for (size_t i = 0; i < changedCount; ++i)
    {
        const TouchEvent& event = changed[i];
        // A touch whose view becomes ignored midway gets no further events; it stays in the table
        // until `allTouches` stops naming it, and is then cancelled below.
        if (event.touch == 0 || (event.view != nullptr && Contains(state.ignoredViews, event.view)))
            continue;
        TouchSlot* slot = FindOrTakeSlot(state, event.touch);
        if (slot == nullptr)
        {
            LogMessage(kOutOfFreeTouchesMessage, 0, __FILE__, __LINE__, kLogModeError);
            // Only this event is skipped; later events in the batch may belong to touches that
            // already have a slot.
            continue;
        }
        MergeEvent(state, *slot, event);
    }
    for (uint32_t i = 0; i < state.used; ++i)
    {
        TouchSlot& slot = state.working[i];
        // Touches that have ended, or have an end waiting, are expected to be missing from the
        // list and are not stale.
        if (slot.object == 0 || IsFinished(slot.touch.m_Phase) || IsFinished(slot.pendingEndPhase))
            continue;
        if (std::find(allTouches, allTouches + allCount, slot.object) != allTouches + allCount)
            continue;
        slot.touch.m_Phase = kTouchCanceled;
        LogMessage(kStaleTouchMessage, 0, __FILE__, __LINE__, kLogModeError);
    }
}

void CommitTouchesForFrame()
{
    TouchState& state = State();
    for (uint32_t i = 0; i < state.used; ++i)
    {
        TouchSlot& slot = state.working[i];
        // Slots with an event in this frame already hold their final phase. This includes a touch
        // that began and ended in the frame, whose end has to wait for the next commit.
        if (slot.epoch == state.epoch || slot.object == 0 || IsFinished(slot.touch.m_Phase))
            continue;
        if (IsFinished(slot.pendingEndPhase))
        {
            slot.touch.m_Phase = slot.pendingEndPhase;
            slot.pendingEndPhase = 0;
        }
        else
            slot.touch.m_Phase = kTouchStationary;
        // Without events the touch did not move, so the delta of an earlier frame must not be
        // published again.
        slot.touch.m_PositionDelta[0] = slot.touch.m_PositionDelta[1] = 0.0f;
        slot.epoch = state.epoch;
    }
    state.publishedCount = 0;
    for (uint32_t i = 0; i < state.used; ++i)
    {
        // The copy is made before the slots are freed below, so an ended touch is still seen once.
        if (state.working[i].object != 0)
            state.published[state.publishedCount++] = state.working[i];
    }
    // Must come after the settling loop, which compares slots with the frame being closed. From
    // here on, the slots count as having no event yet.
    ++state.epoch;
    uint32_t highest = 0;
    for (uint32_t i = 0; i < state.used; ++i)
    {
        TouchSlot& slot = state.working[i];
        if (slot.object != 0 && IsFinished(slot.touch.m_Phase))
            slot.object = 0;
        if (slot.object != 0)
            highest = i + 1;
    }
    // The bound can shrink as well as grow: with slots 0 and 3 held it is 4, and once the touch in
    // slot 3 has ended it drops to 1.
    state.used = highest;
}

uint32_t TouchCount()
{
    return State().publishedCount;
}

bool GetTouchRecord(uint32_t index, TouchRecord& out)
{
    const TouchState& state = State();
    if (index >= state.publishedCount)
        return false;
    out = state.published[index].touch;
    return true;
}

int32_t ActiveTouchCount()
{
    const TouchState& state = State();
    int32_t count = 0;
    for (uint32_t i = 0; i < state.publishedCount; ++i)
    {
        const TouchSlot& slot = state.published[i];
        // Ended touches are in the published copy for one frame, so the phase has to be checked
        // here.
        if (slot.object != 0 && !IsFinished(slot.touch.m_Phase) && slot.touch.m_Type != kTouchIndirect)
            ++count;
    }
    return count;
}

void ResetTouchTable()
{
    State().Reset();
}

void ResetTouchInputState()
{
    // Counter and slots restart together. If only the counter went back, slots with higher epochs
    // would pass for already updated and miss their reset.
    State().epoch = 1;
    ResetTouchTable();
    ClearAccelerationSamples();
}

uint32_t GetTouchInputEpoch()
{
    // Relaxed order is enough for the number itself, but it gives the reading thread no view of
    // the touch data.
    return State().epoch.load(std::memory_order_relaxed);
}
