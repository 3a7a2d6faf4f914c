#pragma once
// Animation curves: a time (seconds) mapped to a value through sorted keys joined by cubic
// Hermite segments, with wrap modes before the first and after the last key and a one-segment
// cache of ready coefficients. AnimationCurve (float values) is the full curve;
// AnimationCurveVec3 and AnimationCurveQuat offer the clamped subset the animation code uses.
//
// Not locked. Evaluate and EvaluateClamp write the cache they use (the curve's own when none is
// passed), so one curve is evaluated by one thread at a time unless each thread passes a cache
// of its own, which its owner clears whenever the curve changes.
#include <cstddef>
#include <limits>
#include <type_traits>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

template <class T> struct KeyframeTpl
{
    float time; // seconds
    T value;
    T inSlope;  // value per second arriving at the key; +infinity: the segment before is stepped
    T outSlope; // value per second leaving the key; +infinity: the segment after is stepped

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(), outSlope() {}
    KeyframeTpl(float inTime, const T& inValue, const T& inIn, const T& inOut)
        : time(inTime), value(inValue), inSlope(inIn), outSlope(inOut)
    {
    }

    static const char* GetTypeString() { return "Keyframe"; }
    // Memory bytes equal stream bytes (packed floats): arrays may be transferred as one block.
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

using Keyframe = KeyframeTpl<float>;
// Keys are stored as packed floats: 16, 40 and 52 bytes for float, vector and rotation keys.
static_assert(sizeof(Keyframe) == 16);
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40);
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52);

// Stored values of the pre- and post-infinity wrap modes.
enum CurveWrapMode
{
    kCurvePingPong = 0,
    kCurveRepeat = 1,
    kCurveClamp = 2,
    // What the script's wrap mode 0 maps to: evaluated like repeat, without the cache.
    kCurveUnspecified = 3,
};

template <class T> class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    // Keys sorted by time, under the "DynamicArray" label.
    using KeyframeContainer = dynamic_array<Keyframe>;

    // One segment of ready coefficients: value = d + u (c + u (b + u a)) with u = t - time, for
    // time <= t < timeEnd. Times are already shifted by the repetition offset of a repeating
    // curve. Invalid: index 0 and time +infinity.
    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4]; // a (cubic), b (quadratic), c (linear), d (constant)

        Cache() { Invalidate(); }
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
            timeEnd = -std::numeric_limits<float>::infinity();
            for (T& c : coeff)
                c = T();
        }
    };

    // No keys, both caches invalid, clamp at both ends, rotation order ZXY.
    AnimationCurveTpl();

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // Direct key access; the caller invalidates the caches after changing keys.
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // The key array itself, for decoders that rebuild a curve key by key; the caller keeps the
    // keys sorted by time and invalidates the caches afterwards.
    KeyframeContainer& GetWritableKeys() { return m_Curve; }
    // At least one key, with finite first and last key times.
    bool IsValid() const;

    // Value at a time with the wrap modes, through the cache (the curve's own when none is
    // passed). Float curves only: defined for AnimationCurve alone.
    T Evaluate(float time, Cache* cache = nullptr);
    // The same value without filling a cache (ping-pong and unspecified wrap modes). Float curves
    // only.
    T EvaluateWithoutCache(float time) const;
    // Value at a time clamped at both ends whatever the wrap modes, through the clamp cache.
    // An empty curve answers the zero value (the identity for rotations).
    T EvaluateClamp(float time, Cache* cache = nullptr);

    // (first key time, last key time); (+infinity, -infinity) for an empty curve.
    void GetRange(float& first, float& last) const;

    // Index of the inserted key; -1 when a key with exactly that time exists or the time is NaN.
    int AddKey(const Keyframe& key);
    // Erases keys [first, last).
    void RemoveKeys(int first, int last);
    // Erases every key whose time or any value component is infinite or NaN.
    void StripInvalidKeys();
    // Replaces all keys, drops invalid ones and sorts by time (the script API's SetKeys).
    void SetKeys(const Keyframe* keys, int count);
    // -1 when time <= first key time, time >= last key time or no keys; otherwise the index of
    // the last key whose time is < time, within [0, count - 2].
    int FindSegmentIndex(float time) const;
    // Keys (left, right) around a time with first key time <= time < last key time, searched
    // near cache.index first.
    void FindIndexForSampling(const Cache& cache, float time, int& left, int& right) const;
    // Fills cache with the cubic of the segment (left, right), shifted by offset seconds.
    void CalculateCacheData(Cache& cache, int left, int right, float offset) const;
    // Maps a time outside the key range into it by the wrap modes.
    float WrapTime(float time) const;

    // Wrap modes from the script's wrap-mode numbers: 0 -> unspecified, 1 and 3 -> clamp,
    // 2 -> repeat, 4 -> ping-pong, anything else -> clamp.
    void SetPreInfinity(int scriptWrapMode);
    void SetPostInfinity(int scriptWrapMode);
    CurveWrapMode GetPreInfinity() const { return static_cast<CurveWrapMode>(m_PreInfinity); }
    CurveWrapMode GetPostInfinity() const { return static_cast<CurveWrapMode>(m_PostInfinity); }
    static CurveWrapMode WrapModeFromScript(int scriptWrapMode);

    int GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int order) { m_RotationOrder = order; }

    // Times multiplied by factor, slopes divided by it.
    void ScaleTime(float factor);
    void InvalidateCache();
    // The memos Evaluate and EvaluateClamp use when the caller passes no cache.
    const Cache& GetEvaluateCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Meta flag 1 is recorded in the type tree and carried unchanged.
        const int kFieldMetaFlags = 1;
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", kFieldMetaFlags);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kFieldMetaFlags);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kFieldMetaFlags);
        transfer.Transfer(m_RotationOrder, "m_RotationOrder", kFieldMetaFlags);
        // Read keys make the memos stale; invalidating after a write costs one refill.
        InvalidateCache();
    }

private:
    Cache m_Cache;      // used by Evaluate when the caller passes no cache
    Cache m_ClampCache; // used by EvaluateClamp when the caller passes no cache
    KeyframeContainer m_Curve;
    int m_PreInfinity;   // CurveWrapMode before the first key
    int m_PostInfinity;  // CurveWrapMode after the last key
    int m_RotationOrder; // RotationOrder; stored and serialized, not read by the curve
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

// The float-only members are specialisations, so that the other curves' explicit instantiations do
// not meet them.
template <> float AnimationCurveTpl<float>::Evaluate(float time, Cache* cache);
template <> float AnimationCurveTpl<float>::EvaluateWithoutCache(float time) const;
extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

// Float curve editing (the index arguments must be valid key indices; invalid ones are ignored).
// AddKey with zero slopes, then smooth slopes at the new key and its neighbours; -1 as AddKey.
int AddKeySmoothTangents(AnimationCurve& curve, float time, float value);
// Moves keys[index] to key (a time within 0.00001 of a neighbour keeps the old time); answers
// the new index, or -1 when another key has exactly that time (the moved key is then gone).
int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key);
// Catmull-Rom-like slope at a key from its neighbours; bias in [-1, 1] leans to the previous (+)
// or the next (-) segment.
void RecalculateSplineSlope(AnimationCurve& curve, int index, float bias);
// Every segment linear: slopes set to the segment's straight-line slope.
void SetCurveLinear(AnimationCurve& curve);
void SetSegmentLinear(AnimationCurve& curve, int index);

// Operations shared by the float, vector and rotation curves.
// The same slope as RecalculateSplineSlope with the keys treated as one loop period (the last
// key stands for the first one a period later).
template <class T> void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias);
// Adds a key at time with the first key's value and out-slope, then loop slopes at both ends.
template <class T> void AddLoopingKey(AnimationCurveTpl<T>& curve, float time);
// Copies the window [start, end] of source into destination shifted to start at time 0. False
// (destination untouched) for an empty or non-finite source or a window shorter than 0.001 or
// reversed.
template <class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start,
                        float end);
// The key at time on the segment (left, right), with its value and slope.
template <class T>
KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time);
// Index of the key nearest time (a tie goes to the earlier key).
template <class T> int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time);

// Negates the last key when it lies on the other hemisphere than the one before it, then loop
// slopes at the last key.
void EnsureQuaternionContinuityOfLastKey(AnimationCurveQuat& curve);
