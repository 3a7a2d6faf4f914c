/*
 * Moves one clip state through time: it keeps an unwrapped time and the wrapped time derived from
 * it, fires the clip's events crossed by each step, and fades the weight. Update drives a step: it
 * advances the time, lets FireStepEvents split the step at loop ends or ping-pong turns, and
 * FireEvents calls the handlers for each piece. Handlers may change or destroy the state, so
 * progress is judged afterwards from the event seek bits and the wrapped time. Setters that jump
 * in time or flip the speed's sign ask for a new event seek, which the next FireEvents carries
 * out. Init has to run before the other operations mean anything, since it sets the range, wrap
 * mode and speed.
 */
#include "Runtime/Animation/AnimationState.h"
#include <cmath>
#include <limits>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Gives each constructed state its own number, so that a state can be looked up through its owner
// after a handler ran, without touching a pointer that may be dead.
uint32_t g_NextStateSerial = 1;

float LoopTime(float time, float start, float stop)
{
    // The negated test also sends a NaN length to the start, so the division below never sees zero
    // or NaN.
    const float length = stop - start;
    if (!(length > 0.0f))
        return start;
    // floor rather than truncation keeps times before the start in range: with a range of 0 to 1,
    // 2.5 gives 0.5 and -0.25 gives 0.75.
    return start + (time - start) - length * std::floor((time - start) / length);
}

float PingPongTime(float time, float start, float stop)
{
    const float length = stop - start;
    if (!(length > 0.0f))
        return start;
    // m is the position in a full there-and-back period of two lengths. With a range of 0 to 1,
    // time 1.25 gives m = 1.25 and a result of 1 - 0.25 = 0.75, on the way back.
    const float m = (time - start) - 2.0f * length * std::floor((time - start) / (2.0f * length));
    return start + length - std::fabs(m - length);
}

int SpeedSign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// The ping-pong cycle of a time: the floor of (time - start) / length.
int64_t PingPongCycle(double time, float start, float length)
{
    if (!(length > 0.0f))
        return 0;
    // Negative times round down as well, so -0.5 with start 0 and length 1 is cycle -1, an odd one
    // that runs downwards.
    return static_cast<int64_t>(std::floor((time - start) / length));
}
} // namespace

float WrapAnimationTime(float time, float start, float stop, int32_t wrapMode)
{
    // The stop itself is not inside the range: a loop maps it to the start, while the clamping
    // modes and ping-pong return the stop.
    if (time >= start && time < stop)
        return time;
    switch (wrapMode)
    {
    case 1:
    case 8:
        return time >= stop ? stop : start;
    case 2:
        return LoopTime(time, start, stop);
    case 4:
        return PingPongTime(time, start, stop);
    default:
        return time;
    }
}

AnimationState::AnimationState() : m_Serial(g_NextStateSerial++) {}

AnimationState::~AnimationState()
{
    // The links to outside objects go first; the node must leave the clip's user list because it
    // is part of this state's memory.
    ReleaseAnimationStateWrapper(*this);
    SetClipPointer(nullptr);
    m_MixingTransforms.clear();
    m_ClipNode.Unlink();
}

// Resets the state for a clip, and may run again on a used state. The node is unlinked before it
// joins the new clip's users, and the range and speed are set before SetWrapMode, which derives
// the wrapped time and stop time from them. A null clip leaves the state without a user link.
void AnimationState::Init(const std::string& stateName, AnimationClip* newClip, double currentTime,
                          int32_t wrapMode, bool isClone)
{
    SetFlag(kIsClone, isClone);
    m_ClipNode.Unlink();
    SetClipPointer(newClip);
    m_Name = stateName;
    name = stateName.c_str();
    if (newClip != nullptr)
    {
        SetRange(newClip->GetRange());
        newClip->AddUser(m_ClipNode);
    }
    blendMode = 0;
    weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    time = 0.0;
    m_LastUpdateStamp = currentTime;
    layer = 0;
    speed = 1.0f;
    m_EffectiveSpeed = 1.0f;
    enabled = false;
    m_Flags &= ~(kFading | kStopWhenFaded | kAutoDestroy | kAutoFadeOutStarted | kDeleteAtNextUpdate |
                 kEventSeekMask);
    SetSeek(kEventSeekNeeded);
    SetWrapMode(wrapMode);
    time = 0.0;
    m_WrappedTime = WrapAnimationTime(0.0f, m_RangeStart, m_RangeStop, m_WrapMode);
    SetSeek(kEventSeekNeeded);
    // Assigned, not or-ed: changes noted earlier are replaced by a full rebind.
    changeMask = kDirtyRebind | kDirtyLayer;
}

void AnimationState::RecomputeStopTime()
{
    // Modes 0 and 1 end at the range edge they play towards, which is the start for a negative
    // speed. The other modes never end, so their stop time is infinite in the direction of play.
    const bool ends = m_WrapMode == 0 || m_WrapMode == 1;
    if (ends)
        m_StopTime = speed >= 0.0f ? m_RangeStop : m_RangeStart;
    else
        m_StopTime =
            speed >= 0.0f ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

void AnimationState::SetTime(double seconds)
{
    time = seconds;
    m_WrappedTime = WrapAnimationTime(static_cast<float>(seconds), m_RangeStart, m_RangeStop, m_WrapMode);
    // The event index belonged to the old time, so the next step has to search again from the new
    // one.
    SetSeek(kEventSeekNeeded);
}

void AnimationState::SetEnabled(bool enable, double currentTime)
{
    // Restarts the clock just when the state goes from off to on. Otherwise the next Update would
    // count the whole disabled time as one step; enabling a running state must not lose time
    // either.
    if (enable && !GetEnabled())
        m_LastUpdateStamp = currentTime;
    enabled = enable;
}

void AnimationState::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    // Wraps the unwrapped time anew, so no position is lost: time 2.5 on a range of 0 to 1 reads
    // 0.5 in mode 2 and 1 in mode 8.
    m_WrappedTime = WrapAnimationTime(static_cast<float>(time), m_RangeStart, m_RangeStop, m_WrapMode);
    RecomputeStopTime();
}

void AnimationState::SetSpeed(float newSpeed)
{
    // The state rests on an event whose handler set the speed to zero. That event has already
    // fired, so the index steps past it in the direction of the new speed instead of searching,
    // which would find it again.
    if (GetSeek() == kEventResting && newSpeed != 0.0f)
    {
        int direction = newSpeed > 0.0f ? 1 : -1;
        if (m_WrapMode == 4)
        {
            const float length = m_RangeStop - m_RangeStart;
            double cycle = length > 0.0f ? (time - m_RangeStart) / length : 0.0;
            // Rounds down without floor: -0.5 becomes -1.49999994 and truncates to -1. In an odd
            // cycle the wrapped time runs against the speed, so the index direction is turned.
            const int64_t whole =
                cycle >= 0.0 ? static_cast<int64_t>(cycle) : static_cast<int64_t>(cycle - 0.99999994);
            if ((whole & 1) != 0)
                direction = -direction;
        }
        SetSeek(0);
        m_EventIndex += direction;
    }
    else if (SpeedSign(newSpeed) != SpeedSign(speed))
        SetSeek(kEventSeekNeeded);
    speed = newSpeed;
    m_EffectiveSpeed = newSpeed;
    RecomputeStopTime();
}

void AnimationState::Stop()
{
    // Deletion is just marked here, so the caller can go on using the state. A state that was
    // already off is not marked.
    if (GetEnabled() && HasFlag(kAutoDestroy))
        m_Flags |= kDeleteAtNextUpdate;
    enabled = false;
    time = 0.0;
    // Time 0 may lie outside the range: a range of 2 to 5 in mode 1 gives 2.
    m_WrappedTime = WrapAnimationTime(0.0f, m_RangeStart, m_RangeStop, m_WrapMode);
    m_Flags &= ~(kFading | kStopWhenFaded | kEventSeekMask);
    SetSeek(kEventSeekNeeded);
}

// Starts a fade from the current weight at a constant rate: from 0.2 to 1 in 0.4 s is 2 per
// second.
void AnimationState::FadeTo(float target, float length, bool stopWhenFaded)
{
    const float delta = target - weight;
    // Lengths of 0.001 s or less (as the caller's float) finish on the next fade step.
    float fadeSpeed = length > 0.001f ? delta / length : delta * 100000.0f;
    // Read before the fade flags are cleared below. A repeated fade to the same target keeps the
    // faster rate; otherwise calling it every frame would restart the length each time and the
    // fade would drag on.
    const bool sameTarget = HasFlag(kFading) && std::fabs(m_FadeTarget - target) <= 0.0001f;
    if (sameTarget && std::fabs(m_FadeSpeed) > std::fabs(fadeSpeed))
        fadeSpeed = m_FadeSpeed;
    m_Flags &= ~(kFading | kStopWhenFaded | kAutoFadeOutStarted);
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    // A weight already at its target has rate zero and would never pass it, so the fade would not
    // finish. The large rate overshoots on the next step and is snapped back to the target.
    if (std::fabs(fadeSpeed) <= 0.0001f)
        fadeSpeed = 100000.0f;
    m_FadeSpeed = fadeSpeed;
    m_FadeTarget = target;
}

// Returns true just when the fade ended by stopping the state. Reaching the target exactly does
// not finish the fade; the weight must pass it, unless immediate is set.
bool AnimationState::UpdateFading(float deltaTime, bool immediate)
{
    weight += m_FadeSpeed * deltaTime;
    const bool finished = immediate || (m_FadeSpeed > 0.0f && weight > m_FadeTarget) ||
                          (m_FadeSpeed <= 0.0f && weight < m_FadeTarget);
    if (!finished)
        return false;
    weight = m_FadeTarget;
    m_Flags &= ~(kFading | kAutoFadeOutStarted);
    if (HasFlag(kStopWhenFaded))
    {
        // Kept before Stop, which puts the wrapped time back to the beginning.
        m_FinalWrappedTime = m_WrappedTime;
        Stop();
        return true;
    }
    return false;
}

// Returns true when a fade stopped the state in this step. False also covers the case where a
// handler removed the owner or this state, after which no member may be touched.
bool AnimationState::Update(double globalTime, Animation& owner)
{
    const float dt = static_cast<float>(globalTime - m_LastUpdateStamp);
    m_LastUpdateStamp = globalTime;
    const float delta = dt * m_EffectiveSpeed;
    // With zero speed or no elapsed time nothing moves and no event fires, but the fades below
    // still run on dt.
    if (delta != 0.0f)
    {
        const double oldTime = time;
        time += delta;
        const float moved = m_WrappedTime + delta;
        float newWrapped = m_WrappedTime;
        bool known = true;
        switch (m_WrapMode)
        {
        case 0:
            newWrapped = moved;
            break;
        case 1:
        case 8:
            newWrapped =
                time >= m_RangeStop ? m_RangeStop : (time < m_RangeStart ? m_RangeStart : float(time));
            break;
        case 2:
        {
            // Inside the cycle the wrapped time just moves on; when it leaves the range it is
            // derived again from the unwrapped time in double precision.
            if (moved >= m_RangeStart && moved < m_RangeStop)
                newWrapped = moved;
            else
            {
                const double length = double(m_RangeStop) - double(m_RangeStart);
                newWrapped = length > 0.0
                                 ? static_cast<float>(m_RangeStart + (time - m_RangeStart) -
                                                      length * std::floor((time - m_RangeStart) / length))
                                 : m_RangeStart;
            }
            break;
        }
        case 4:
            newWrapped = PingPongTime(static_cast<float>(time), m_RangeStart, m_RangeStop);
            break;
        default:
            LogMessage("Unknown wrapMode", 0, __FILE__, __LINE__, kLogModeError, owner.GetInstanceID());
            known = false;
            break;
        }
        if (known)
        {
            // The clip's events are read at every step, so that events added while the state plays
            // fire as well.
            if (m_Clip != nullptr && !m_Clip->m_Events.empty())
            {
                // While handlers run, time already holds the end of the step and the wrapped time
                // still its beginning. If the wrapped time differs afterwards, a handler or
                // FireEvents moved it and that value stands.
                const float before = m_WrappedTime;
                const uint32_t serial = m_Serial;
                const int32_t ownerID = owner.GetInstanceID();
                if (!FireStepEvents(oldTime, newWrapped, owner))
                    return false;
                // The owner keeps its states alive for its whole update; check anyway.
                if (Object::IDToPointer(ownerID) != &owner || owner.FindStateBySerial(serial) != this)
                    return false;
                if (m_WrappedTime == before)
                    m_WrappedTime = newWrapped;
            }
            else
                m_WrappedTime = newWrapped;
        }
    }

    if (!HasFlag(kAutoFadeOutStarted) && (m_WrapMode == 0 || m_WrapMode == 1))
    {
        // x is how far the time has passed the point where the end fade begins. With stop 2, fade
        // 0.3 and time 1.8 it is 0.1, so a weight of 1 drops to about 0.67 at once. A zero fade
        // length stops the state as soon as it passes the stop time.
        const double x = speed >= 0.0f ? time - (double(m_StopTime) - m_FadeOutLength)
                                       : (double(m_StopTime) + m_FadeOutLength) - time;
        if (x > 0.0)
        {
            FadeTo(0.0f, m_FadeOutLength, true);
            // Set after FadeTo, which clears it, and before UpdateFading, which clears it again
            // when the fade ends. It keeps later steps from restarting this fade.
            m_Flags |= kAutoFadeOutStarted;
            return UpdateFading(static_cast<float>(x), m_FadeOutLength == 0.0f);
        }
    }
    if (HasFlag(kFading))
        return UpdateFading(dt, false);
    return false;
}

// Fires the events between the old wrapped time and the new one, in the order they are crossed.
// Returns false just when the owner or this state is gone.
bool AnimationState::FireStepEvents(double oldTime, float newWrapped, Animation& owner)
{
    const bool forward = m_EffectiveSpeed >= 0.0f;
    const float from = m_WrappedTime;
    switch (m_WrapMode)
    {
    case 0:
        return FireEvents(newWrapped, forward, owner, 0.0f, 0.0, false) != FireResult::kOwnerGone;
    case 1:
    case 8:
        // Uses the unclamped time as the limit, so a step beyond the range still reaches the
        // events at its edge.
        return FireEvents(static_cast<float>(time), forward, owner, 0.0f, 0.0, false) !=
               FireResult::kOwnerGone;
    case 2:
    {
        // The unwrapped time at which the old cycle began: a handler that turns the state on an
        // event puts it back into this cycle.
        const double cycleBase = oldTime - (from - m_RangeStart);
        const float moved = from + static_cast<float>(time - oldTime);
        if (moved >= m_RangeStart && moved < m_RangeStop)
            return FireEvents(newWrapped, forward, owner, m_RangeStart, cycleBase, false) !=
                   FireResult::kOwnerGone;
        const int32_t eventCount = m_Clip != nullptr ? static_cast<int32_t>(m_Clip->m_Events.size()) : 0;
        if (forward)
        {
            // The step crosses the loop end, so it fires in two passes. With a range of 0 to 2,
            // going from 3.5 to 4.5 covers 1.5 to 2 with base 2, then 0 to 0.5 with base 4; a
            // handler reversing at 0.3 sets the time to 4.3.
            const FireResult first = FireEvents(m_RangeStop, true, owner, m_RangeStart, cycleBase, false);
            if (first == FireResult::kOwnerGone)
                return false;
            if (first != FireResult::kCompleted || eventCount == 0)
                return true;
            // The first pass may have ended with no event ahead, which would make the second
            // return at once, so index and seek bits are set by hand.
            m_EventIndex = 0;
            SetSeek(0);
            const double length = double(m_RangeStop) - m_RangeStart;
            // FireEvents takes its starting point from the wrapped time, so it stands at the
            // cycle's beginning for the second pass.
            m_WrappedTime = m_RangeStart;
            const FireResult second =
                FireEvents(newWrapped, true, owner, m_RangeStart, cycleBase + length, false);
            if (second == FireResult::kOwnerGone)
                return false;
            // A handler that left the wrapped time alone sees it restored below.
            if (m_WrappedTime == m_RangeStart)
                m_WrappedTime = from;
            return true;
        }
        const FireResult first = FireEvents(m_RangeStart, false, owner, m_RangeStart, cycleBase, false);
        if (first == FireResult::kOwnerGone)
            return false;
        if (first != FireResult::kCompleted || eventCount == 0)
            return true;
        m_EventIndex = eventCount - 1;
        SetSeek(0);
        const double length = double(m_RangeStop) - m_RangeStart;
        m_WrappedTime = m_RangeStop;
        const FireResult second =
            FireEvents(newWrapped, false, owner, m_RangeStart, cycleBase - length, false);
        if (second == FireResult::kOwnerGone)
            return false;
        if (m_WrappedTime == m_RangeStop)
            m_WrappedTime = from;
        return true;
    }
    case 4:
    {
        const float length = m_RangeStop - m_RangeStart;
        const int64_t oldCycle = PingPongCycle(oldTime, m_RangeStart, length);
        const int64_t newCycle = PingPongCycle(time, m_RangeStart, length);
        // True when the wrapped time moves up the range: an even cycle played forwards or an odd
        // one played backwards.
        const bool oldForward = ((oldCycle & 1) == 0) == forward;
        // An even cycle runs from the range start upwards, an odd one from the stop downwards: its
        // events carry the unwrapped time of its range start (even) or range stop (odd), mirrored
        // when odd, so a handler that turns the state leaves it in the half it was in.
        const auto fire = [&](float toTime, bool direction, int64_t cycle)
        {
            const bool odd = (cycle & 1) != 0;
            const double base = double(m_RangeStart) + double(cycle + (odd ? 1 : 0)) * double(length);
            return FireEvents(toTime, direction, owner, m_RangeStart, base, odd);
        };
        if (oldCycle == newCycle)
            return fire(newWrapped, oldForward, oldCycle) != FireResult::kOwnerGone;
        // With a range of 0 to 1, a step from 0.9 to 1.2 fires upwards from 0.9 to 1, then
        // downwards from 1 to 0.8. The second half has base 2, so an event at 0.85 stands for time
        // 1.15.
        const float turn = oldForward ? m_RangeStop : m_RangeStart;
        const FireResult first = fire(turn, oldForward, oldCycle);
        if (first == FireResult::kOwnerGone)
            return false;
        const int32_t eventCount = m_Clip != nullptr ? static_cast<int32_t>(m_Clip->m_Events.size()) : 0;
        if (first != FireResult::kCompleted || eventCount == 0)
            return true;
        const bool newForward = !oldForward;
        // Restart from the turning point, skipping an event that lies on it.
        int32_t index = newForward ? 0 : eventCount - 1;
        const auto& events = m_Clip->m_Events;
        // The first pass includes its end, so an event exactly on the turn has fired already and
        // would otherwise fire twice.
        while (index >= 0 && index < eventCount && events[index].time == turn)
            index += newForward ? 1 : -1;
        if (index < 0 || index >= eventCount)
            return true;
        m_EventIndex = index;
        SetSeek(0);
        const float saved = m_WrappedTime;
        m_WrappedTime = turn;
        const FireResult second = fire(newWrapped, newForward, newCycle);
        if (second == FireResult::kOwnerGone)
            return false;
        if (m_WrappedTime == turn)
            m_WrappedTime = saved;
        return true;
    }
    default:
        return true;
    }
}

// Walks the events from the current index up to and including toTime. The search and the early
// exit rely on the list being in ascending time order. cycleStart, unwrappedBase and mirrored
// serve to turn an event's time back into an unwrapped one when a handler halts or reverses the
// state.
AnimationState::FireResult AnimationState::FireEvents(float toTime, bool forward, Animation& owner,
                                                      float cycleStart, double unwrappedBase, bool mirrored)
{
    if (m_Clip == nullptr)
        return FireResult::kCompleted;
    const float from = m_WrappedTime;
    {
        const auto& events = m_Clip->m_Events;
        const int32_t count = static_cast<int32_t>(events.size());
        // The search includes an event exactly at the starting time. With events at 0.2, 0.5 and
        // 0.9, starting from 0.5 finds index 1 in both directions.
        if (GetSeek() == kEventSeekNeeded)
        {
            int32_t found = -1;
            if (forward)
            {
                for (int32_t i = 0; i < count && found < 0; ++i)
                    if (events[i].time >= from)
                        found = i;
            }
            else
            {
                for (int32_t i = count - 1; i >= 0 && found < 0; --i)
                    if (events[i].time <= from)
                        found = i;
            }
            if (found >= 0)
            {
                m_EventIndex = found;
                SetSeek(0);
            }
            else
                SetSeek(kEventNoneAhead);
        }
    }
    if (m_EventIndex < 0 || GetSeek() == kEventNoneAhead)
        return FireResult::kCompleted;

    // Copied to locals because the members cannot be read once a handler has destroyed the state.
    const int32_t ownerID = owner.GetInstanceID();
    const uint32_t serial = m_Serial;
    while (m_Clip != nullptr && m_EventIndex >= 0 &&
           m_EventIndex < static_cast<int32_t>(m_Clip->m_Events.size()))
    {
        // A copy: the handler may change the clip's event list or destroy the clip.
        const AnimationEvent event = m_Clip->m_Events[m_EventIndex];
        const float t = event.time;
        if (forward ? t > toTime : t < toTime)
            return FireResult::kCompleted;
        const int oldSign = SpeedSign(m_EffectiveSpeed);
        FireAnimationEvent(event, owner, this);
        if (Object::IDToPointer(ownerID) != &owner || owner.FindStateBySerial(serial) != this)
            return FireResult::kOwnerGone;
        if (GetSeek() == kEventSeekNeeded)
        {
            // The sign is unchanged, so the handler asked for the new search by other means, such
            // as SetTime, and the rest of this step is dropped.
            if (SpeedSign(m_EffectiveSpeed) == oldSign)
                return FireResult::kInterrupted;
            // The handler changed the speed's sign but not the position, so the state is put
            // exactly on the event instead of at the end of the step.
            if (m_WrappedTime == from)
            {
                const double offset = double(t) - cycleStart;
                time = mirrored ? unwrappedBase - offset : unwrappedBase + offset;
                m_WrappedTime = t;
                // At zero speed the index stays on this event until SetSpeed steps off it. After a
                // reversal it moves to the neighbour on the way back, so the same event does not
                // fire again.
                if (m_EffectiveSpeed == 0.0f)
                    SetSeek(kEventResting);
                else
                {
                    SetSeek(0);
                    m_EventIndex += forward ? -1 : 1;
                }
            }
            return FireResult::kInterrupted;
        }
        m_EventIndex += forward ? 1 : -1;
    }
    return FireResult::kCompleted;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    // Holds the instance ID rather than a pointer, so a transform destroyed later simply fails to
    // resolve.
    m_MixingTransforms.emplace(transform.GetInstanceID(), recursive);
    changeMask |= kDirtyRebind;
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    // No entries means that every transform is mixed. Once there are entries, a transform must
    // match one, even if the entries' own transforms are gone.
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [id, recursive] : m_MixingTransforms)
    {
        if (!recursive)
        {
            if (id == transform.GetInstanceID())
                return true;
            continue;
        }
        Transform* mixing = PPtr<Transform>(id).Dereference();
        if (mixing == nullptr)
            continue;
        // The walk begins at the transform itself, so a recursive entry covers its own transform
        // and everything below it.
        for (Transform* walk = &transform; walk != nullptr; walk = walk->GetParent())
            if (walk == mixing)
                return true;
    }
    return false;
}

void AnimationState::OnClipChanged(AnimationClip& changed)
{
    SetRange(changed.GetRange());
    changeMask |= kDirtyRebind;
}

void AnimationState::OnClipDestroyed(AnimationClip&)
{
    // The cleared clip is what FireEvents tests in its loop, so a handler may destroy the clip
    // during a step.
    SetClipPointer(nullptr);
    changeMask |= kDirtyRebind;
    m_ClipNode.Unlink();
}
