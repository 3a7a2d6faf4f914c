#pragma once
// AnimationState: one playable entry of a legacy Animation component: a clip with its own time,
// speed, weight, layer, wrap mode and blend mode, the linear weight fades of cross-fading and of
// the automatic end-of-clip fade-out, and the firing of the clip's events as time passes them.
//
// Wrap modes (the script WrapMode): 0 default (unclamped, ends at the stop time), 1 once (clamped,
// ends), 2 loop, 4 ping-pong, 8 clamp forever (never ends). Any other value logs "Unknown
// wrapMode" on every update in which time moves; time advances, the wrapped time does not. The
// loop and ping-pong mappings of a zero-length range give the range start.
//
// Event handlers are script code: they may change the state (time, speed, stop), remove clips or
// try to destroy objects. The owning component keeps states alive for the whole of its update
// (removals during it only mark them), and FireEvents looks the owner up again by instance id
// after every delivery and stops when it is gone.
//
// The script bindings read and write the head's fields (AnimationStateHead, the first base): the
// weight, time, speed, layer, blend mode, change mask and enabled flag are the state's own; the
// name, clip and length are copies the state keeps up to date. When the state dies, its managed
// wrapper loses its native pointer (scripts then see a null state) and its handle is freed.
//
// Thread rules: main thread.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Memory/DynamicArray.h"

class Animation;
class Transform;

// Wrap a time into [start, stop) by the wrap mode (see the header comment).
float WrapAnimationTime(float time, float start, float stop, int32_t wrapMode);

// Clears the managed wrapper's native pointer and frees its handle (AnimationScripting.cpp).
void ReleaseAnimationStateWrapper(AnimationStateHead& state);

class AnimationState final : public AnimationStateHead, public IAnimationClipUser
{
public:
    enum Flags : uint32_t
    {
        kFading = 0x001,
        kEnabled = 0x002,
        kStopWhenFaded = 0x004,
        kAutoDestroy = 0x008,
        kOwnsCurveMap = 0x010,
        kAutoFadeOutStarted = 0x020,
        kDeleteAtNextUpdate = 0x040,
        kIsClone = 0x100,
        kEventSeekMask = 0x600,
        kEventSeekNeeded = 0x200,
        kEventNoneAhead = 0x400,
        kEventResting = 0x600,
    };
    enum DirtyBits : uint32_t
    {
        kDirtyRebind = 1,
        kDirtyLayer = 2,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& stateName, AnimationClip* newClip, double currentTime, int32_t wrapMode,
              bool isClone);

    // Advances an enabled state to the global time; true when it stopped in this update.
    bool Update(double globalTime, Animation& owner);

    void SetTime(double seconds);
    // Time over the range stop (computed in double), and the time of a fraction of the range stop.
    float GetNormalizedTime() const { return static_cast<float>(time / double(m_RangeStop)); }
    void SetNormalizedTime(float fraction) { SetTime(double(fraction * m_RangeStop)); }
    void SetEnabled(bool enable, double currentTime);
    void SetWrapMode(int32_t mode);
    void SetSpeed(float newSpeed);
    void Stop();
    void FadeTo(float target, float length, bool stopWhenFaded);
    // One step of the running fade; true when the state stopped.
    bool UpdateFading(float deltaTime, bool immediate);
    void AddMixingTransform(Transform& transform, bool recursive);
    // Empty mixing transforms animate every transform.
    bool ShouldMixTransform(Transform& transform) const;

    enum class FireResult
    {
        kCompleted,
        kInterrupted,
        // The owner went away during a delivery: neither it nor the state may be touched.
        kOwnerGone,
    };
    // Fires the clip's events between the wrapped time and `toTime`: completed when it ran to its
    // end, interrupted when a handler changed the state.
    FireResult FireEvents(float toTime, bool forward, Animation& owner, float cycleStart,
                          double unwrappedBase, bool mirrored);

    // IAnimationClipUser.
    void OnClipChanged(AnimationClip& clip) override;
    void OnClipDestroyed(AnimationClip& clip) override;

    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    // The state of a head the module handed out (every such head belongs to a state).
    static AnimationState& FromHead(AnimationStateHead& head) { return static_cast<AnimationState&>(head); }
    bool GetEnabled() const { return enabled; }
    double GetTime() const { return time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float time) { m_WrappedTime = time; }
    float GetWeight() const { return weight; }
    // The weight directly; a running fade continues from it.
    void SetWeight(float newWeight) { weight = newWeight; }
    float GetSpeed() const { return speed; }
    int32_t GetLayer() const { return layer; }
    void SetLayer(int32_t newLayer)
    {
        layer = newLayer;
        changeMask |= kDirtyLayer;
    }
    int32_t GetWrapMode() const { return m_WrapMode; }
    int32_t GetBlendMode() const { return blendMode; }
    void SetBlendMode(int32_t mode) { blendMode = mode; }
    float GetRangeStart() const { return m_RangeStart; }
    float GetLength() const { return m_RangeStop; }
    float GetStopTime() const { return m_StopTime; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetFinalWrappedTime() const { return m_FinalWrappedTime; }
    void SetLastUpdateStamp(double time) { m_LastUpdateStamp = time; }
    // The flags with the enabled bit (kept in the head's `enabled`).
    uint32_t GetFlags() const { return m_Flags | (enabled ? uint32_t(kEnabled) : 0u); }
    bool HasFlag(uint32_t flag) const { return (GetFlags() & flag) != 0; }
    void SetFlag(uint32_t flag, bool on)
    {
        if ((flag & kEnabled) != 0)
            enabled = on;
        flag &= ~uint32_t(kEnabled);
        m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag);
    }
    void ClearFading() { m_Flags &= ~(kFading | kStopWhenFaded | kAutoFadeOutStarted); }
    int32_t GetEventIndex() const { return m_EventIndex; }
    // The state's dirty mask, cleared.
    uint32_t TakeDirtyMask()
    {
        const uint32_t mask = changeMask;
        changeMask = 0;
        return mask;
    }
    void ClearDirtyMask() { changeMask = 0; }
    float GetSavedWeight() const { return m_SavedWeight; }
    void SetSavedWeight(float weight) { m_SavedWeight = weight; }
    // A process-unique number: handlers' changes are checked against it.
    uint32_t GetSerial() const { return m_Serial; }

    // For every bound curve of the owner, the clip curve index + 1 feeding it, or 0.
    dynamic_array<int32_t> curveMap{kMemAnimation};
    // The same curves as pointers to the clip's curve records (null where the map holds 0); the
    // clip's changes rebind before the next sample.
    dynamic_array<void*> curvePointers{kMemAnimation};
    const std::map<int32_t, bool>& GetMixingTransforms() const { return m_MixingTransforms; }

private:
    void SetSeek(uint32_t seekState) { m_Flags = (m_Flags & ~kEventSeekMask) | seekState; }
    uint32_t GetSeek() const { return m_Flags & kEventSeekMask; }
    void RecomputeStopTime();
    void SetClipPointer(AnimationClip* newClip)
    {
        m_Clip = newClip;
        clip = newClip;
    }
    void SetRange(std::pair<float, float> range)
    {
        m_RangeStart = range.first;
        m_RangeStop = range.second;
        length = range.second;
    }
    void UnlinkClip();
    // Fires the events of a time step by wrap mode; false when the owner went away.
    bool FireStepEvents(double oldTime, float newWrapped, Animation& owner);

    float m_WrappedTime = 0.0f;
    double m_LastUpdateStamp = 0.0;
    float m_EffectiveSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_FadeTarget = 0.0f;
    uint32_t m_Flags = 0;
    int32_t m_EventIndex = -1;
    int32_t m_WrapMode = 0;
    float m_FadeSpeed = 0.0f;
    float m_FinalWrappedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    float m_RangeStart = 0.0f;
    float m_RangeStop = 0.0f;
    AnimationClip* m_Clip = nullptr;
    AnimationClipUserNode m_ClipNode{this};
    std::string m_Name;
    std::string m_ParentName;
    std::map<int32_t, bool> m_MixingTransforms;
    uint32_t m_Serial = 0;
};
