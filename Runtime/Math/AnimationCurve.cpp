/*
 * Evaluates, edits and clips keyframe curves of floats, vectors and rotations. Keys are kept
 * sorted by time, a segment between two keys is a cubic fixed by their values and facing slopes,
 * and an infinite slope turns it into a step. Evaluation finds the segment, stores its
 * coefficients and time span in a cache, and answers later times within that span from the cache
 * alone. Code that changes keys, slopes or wrap modes therefore has to invalidate the caches.
 * Wrapped and clamped sampling use separate caches, because they disagree outside the keys.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Doubles as the mark of a step when found in a slope. The comparisons look for positive infinity,
// so negative infinity does not mark a step.
const float kInfinity = std::numeric_limits<float>::infinity();
// Neighbouring keys closer than this (seconds) give no slope.
const float kMinSlopeTimeDelta = 0.00001f;

// Per-component access so one implementation serves float, vector and rotation values.
template <class T> struct CurveValueTraits;
template <> struct CurveValueTraits<float>
{
    static constexpr int kComponents = 1;
    // A stepped component makes the whole value constant (rotations stay unit-ish as a whole).
    static constexpr bool kSteppedAsWhole = false;
    static float& Get(float& v, int) { return v; }
    static float Get(const float& v, int) { return v; }
    static float EmptyValue() { return 0.0f; }
};
// Axes step independently: x can jump at a key while y and z still interpolate.
template <> struct CurveValueTraits<Vector3f>
{
    static constexpr int kComponents = 3;
    static constexpr bool kSteppedAsWhole = false;
    static float& Get(Vector3f& v, int i) { return v[i]; }
    static float Get(const Vector3f& v, int i) { return v[i]; }
    static Vector3f EmptyValue() { return Vector3f::zero; }
};
// Holding some components while others move would distort the rotation, so one step freezes all
// four. An empty curve gives identity, since a zero quaternion is no rotation.
template <> struct CurveValueTraits<Quaternionf>
{
    static constexpr int kComponents = 4;
    static constexpr bool kSteppedAsWhole = true;
    static float& Get(Quaternionf& v, int i) { return v[i]; }
    static float Get(const Quaternionf& v, int i) { return v[i]; }
    static Quaternionf EmptyValue() { return Quaternionf::identity; }
};

template <class T> bool IsValueFinite(const T& v)
{
    for (int i = 0; i < CurveValueTraits<T>::kComponents; ++i)
        if (!std::isfinite(CurveValueTraits<T>::Get(v, i)))
            return false;
    return true;
}

template <class T> bool IsSteppedComponent(const T& leftOut, const T& rightIn, int i)
{
    // Either side can make the segment a step: the slope leaving the left key or the slope
    // entering the right one.
    return CurveValueTraits<T>::Get(leftOut, i) == kInfinity ||
           CurveValueTraits<T>::Get(rightIn, i) == kInfinity;
}

template <class T> bool IsSteppedAnywhere(const T& leftOut, const T& rightIn)
{
    for (int i = 0; i < CurveValueTraits<T>::kComponents; ++i)
        if (IsSteppedComponent(leftOut, rightIn, i))
            return true;
    return false;
}

template <class T> T EvaluateCubic(const typename AnimationCurveTpl<T>::Cache& cache, float time)
{
    // Nested form of the cubic, with coeff[0] for the cube and coeff[3] for the value at the left
    // key. Time is taken relative to the start of the span, so moving the span moves the whole
    // curve piece without new coefficients.
    const float u = time - cache.time;
    return cache.coeff[3] + u * (cache.coeff[2] + u * (cache.coeff[1] + u * cache.coeff[0]));
}

template <class T>
void SetConstantCache(typename AnimationCurveTpl<T>::Cache& cache, float from, float to, const T& value)
{
    // The span decides how long later calls can reuse the value without looking at the keys again.
    cache.time = from;
    cache.timeEnd = to;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T();
    cache.coeff[3] = value;
}

// Hermite interpolation of one component at s in [0, 1] over a segment dx seconds long.
float HermiteComponent(float s, float left, float leftOut, float right, float rightIn, float dx)
{
    // Slopes are per second while s runs over the whole segment, hence the factor dx. At s = 0 the
    // weights leave just left, at s = 1 just right, and at s = 0.5 they are 0.5, 0.125, 0.5 and
    // -0.125.
    const float m1 = dx * leftOut;
    const float m2 = dx * rightIn;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * left + (s3 - 2.0f * s2 + s) * m1 +
           (3.0f * s2 - 2.0f * s3) * right + (s3 - s2) * m2;
}

// Slope between two keys' values, 0 when their times are closer than kMinSlopeTimeDelta.
float SegmentSlope(float fromTime, float fromValue, float toTime, float toValue)
{
    const float dt = toTime - fromTime;
    return std::fabs(dt) > kMinSlopeTimeDelta ? (toValue - fromValue) / dt : 0.0f;
}
} // namespace

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_PreInfinity(kCurveClamp), m_PostInfinity(kCurveClamp), m_RotationOrder(kOrderZXY)
{
}

template <class T> bool AnimationCurveTpl<T>::IsValid() const
{
    // Sorting gathers infinite times at the two ends, so checking the first and last key is
    // enough.
    return !m_Curve.empty() && std::isfinite(m_Curve.front().time) && std::isfinite(m_Curve.back().time);
}

template <class T> void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template <class T> void AnimationCurveTpl<T>::GetRange(float& first, float& last) const
{
    if (m_Curve.empty())
    {
        // The inverted range is neutral when a caller takes the min and max over several curves.
        first = kInfinity;
        last = -kInfinity;
        return;
    }
    first = m_Curve.front().time;
    last = m_Curve.back().time;
}

template <class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time, int& left, int& right) const
{
    // Tries the cached index and its close neighbours before a binary search, since successive
    // samples tend to lie near each other. Inside the keys the result satisfies left time <= time
    // < right time; at the last key both indices name that key.
    const int count = GetKeyCount();
    const int hint = cache.index;
    // A caller's cache may be stale (its owner clears it when the curve changes): a hint outside
    // the keys is ignored rather than read.
    if (hint >= 0 && hint < count)
    {
        // Going forward, the first later key ends the segment. The keys passed over were not later
        // than time, so the one before it is a valid left key.
        if (m_Curve[hint].time < time)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (hint + i + 1 < count && m_Curve[hint + i + 1].time > time)
                {
                    left = hint + i;
                    right = hint + i + 1;
                    return;
                }
            }
        }
        else
        {
            // Going backward starts with the hint itself, which matches when time equals its key.
            for (int i = 0; i < 3; ++i)
            {
                const int n = hint - i;
                if (n >= 0 && m_Curve[n].time <= time)
                {
                    left = n;
                    right = std::min(n + 1, count - 1);
                    return;
                }
            }
        }
    }

    // Finds the first key later than time. For keys at 0, 1, 2 a time of 1 gives u = 2 and segment
    // 1 to 2, while a time of 2 gives u = 3 and both indices 2.
    const auto upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), time,
                                        [](float t, const Keyframe& key) { return t < key.time; });
    const int u = static_cast<int>(upper - m_Curve.begin());
    // Rounding in the wrap arithmetic may land a hair before the first key.
    left = std::max(u - 1, 0);
    right = std::min(u, count - 1);
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int left, int right, float offset) const
{
    using Traits = CurveValueTraits<T>;
    const Keyframe& l = m_Curve[left];
    const Keyframe& r = m_Curve[right];
    // The index becomes the hint for the next search. The offset shifts just the span and not the
    // coefficients, which are relative to the left key; that is how one segment serves any
    // repetition.
    cache.index = left;
    cache.time = l.time + offset;
    cache.timeEnd = r.time + offset;

    // The floor keeps the divisions finite when both indices name the same key or two keys share a
    // time. In the first case dy is 0 and u is 0, so the key's own value comes out.
    const float dx = std::max(r.time - l.time, 0.0001f);
    const float dx2 = dx * dx;
    const bool wholeStepped = Traits::kSteppedAsWhole && IsSteppedAnywhere(l.outSlope, r.inSlope);
    for (int i = 0; i < Traits::kComponents; ++i)
    {
        const float lv = Traits::Get(l.value, i);
        if (wholeStepped || IsSteppedComponent(l.outSlope, r.inSlope, i))
        {
            Traits::Get(cache.coeff[0], i) = 0.0f;
            Traits::Get(cache.coeff[1], i) = 0.0f;
            Traits::Get(cache.coeff[2], i) = 0.0f;
            // A step holds the left value until the next key's time, where the next segment takes
            // over.
            Traits::Get(cache.coeff[3], i) = lv;
            continue;
        }
        const float dy = Traits::Get(r.value, i) - lv;
        const float m1 = Traits::Get(l.outSlope, i) * dx;
        const float m2 = Traits::Get(r.inSlope, i) * dx;
        // For values 0 to 1 over 2 seconds with flat slopes, coeff[0] is -0.25 and coeff[1] is
        // 0.75. At u = 1 that gives 0.5 and at u = 2 it gives -2 + 3 = 1, the right key's value.
        Traits::Get(cache.coeff[0], i) = ((m1 + m2 - 2.0f * dy) / dx2) / dx;
        Traits::Get(cache.coeff[1], i) = (3.0f * dy - 2.0f * m1 - m2) / dx2;
        Traits::Get(cache.coeff[2], i) = Traits::Get(l.outSlope, i);
        Traits::Get(cache.coeff[3], i) = lv;
    }
}

template <class T> float AnimationCurveTpl<T>::WrapTime(float time) const
{
    // Needs at least one key. Times within the keys come back unchanged, and outside them a mode
    // other than clamp or ping-pong repeats.
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    int mode;
    if (time < first)
    {
        mode = m_PreInfinity;
        if (mode == kCurveClamp)
            return first;
    }
    else if (time <= last)
    {
        return time;
    }
    else
    {
        mode = m_PostInfinity;
        if (mode == kCurveClamp)
            return last;
    }

    const float range = last - first;
    // A curve of zero length has no period to repeat: it holds its end values.
    if (!(range > 0.0f))
        return time < first ? first : last;
    if (mode == kCurvePingPong)
    {
        // Folds time into a period of twice the range, then mirrors the second half. For keys from
        // 0 to 2, time 5 gives m = 1 and result 1, and time 3 gives m = 3 and also result 1, on
        // the way back.
        const float m = (time - first) - 2.0f * range * std::floor((time - first) / (2.0f * range));
        return first + range - std::fabs(m - range);
    }
    // Floor instead of truncation keeps the remainder positive before the first key: with keys
    // from 1 to 3, time -0.5 gives -1.5 + 2 = 0.5 and so 1.5, and time 6 gives 2.
    return first + ((time - first) - range * std::floor((time - first) / range));
}

template <>
float AnimationCurveTpl<float>::EvaluateWithoutCache(float time) const
{
    // Stores nothing: m_Cache is read just for its index as a search hint. This path serves modes
    // such as ping-pong, whose backward legs cannot be described by a cubic that runs forward in
    // time.
    const int count = GetKeyCount();
    if (count == 0)
        return 0.0f;
    if (count == 1)
        return m_Curve[0].value;
    // Zero length (keys sharing one time): the ends hold, as under clamp.
    if (!(m_Curve.back().time > m_Curve.front().time))
        return time < m_Curve.front().time ? m_Curve.front().value : m_Curve.back().value;

    const float w = WrapTime(time);
    int left, right;
    FindIndexForSampling(m_Cache, w, left, right);
    const Keyframe& l = m_Curve[left];
    const Keyframe& r = m_Curve[right];
    const float dx = r.time - l.time;
    // At the last key both indices are equal and dx is 0, which would make the division below 0 /
    // 0.
    if (dx == 0.0f || l.outSlope == kInfinity || r.inSlope == kInfinity)
        return l.value;
    return HermiteComponent((w - l.time) / dx, l.value, l.outSlope, r.value, r.inSlope, dx);
}

template <>
float AnimationCurveTpl<float>::Evaluate(float time, Cache* cache)
{
    using T = float;
    const int count = GetKeyCount();
    // A single key is answered ahead of the cache, which it never fills.
    if (count == 1)
        return m_Curve[0].value;
    // A caller that passes its own cache leaves the curve's cache unwritten, so separate samplers
    // do not evict each other's segments.
    if (cache == nullptr)
        cache = &m_Cache;
    // The span is half open, so a time exactly on the next key leaves this segment. This matters
    // for steps, which have to show the new value right at the key.
    if (cache->time <= time && time < cache->timeEnd)
        return EvaluateCubic<T>(*cache, time);

    if (count == 0)
        return 0.0f;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    // Infinite end times leave no usable range for wrapping or interpolation.
    if (!std::isfinite(first) || !std::isfinite(last))
        return 0.0f;

    // Wrap modes usable with the cache; a zero-length curve cannot repeat and holds its ends.
    const bool canRepeat = last > first;
    int mode;
    // A time equal to the last key already counts as past the end: under repeat it shows the first
    // key's value, under clamp the last one's.
    if (last <= time)
    {
        mode = m_PostInfinity;
        if (mode == kCurveClamp || (mode == kCurveRepeat && !canRepeat))
        {
            // Open to infinity, so later times keep hitting the cache until the curve is changed.
            SetConstantCache<T>(*cache, last, kInfinity, m_Curve.back().value);
            return EvaluateCubic<T>(*cache, time);
        }
        if (mode != kCurveRepeat)
            return EvaluateWithoutCache(time);
    }
    else if (first <= time)
    {
        int left, right;
        FindIndexForSampling(*cache, time, left, right);
        CalculateCacheData(*cache, left, right, 0.0f);
        return EvaluateCubic<T>(*cache, time);
    }
    else
    {
        mode = m_PreInfinity;
        if (mode == kCurveClamp || (mode == kCurveRepeat && !canRepeat))
        {
            // The start is finite because evaluation subtracts it from time: from minus infinity u
            // would be infinite, and infinity times a zero coefficient is NaN. Sampling more than
            // 1000 seconds further back just builds a new span.
            SetConstantCache<T>(*cache, time - 1000.0f, first, m_Curve.front().value);
            return EvaluateCubic<T>(*cache, time);
        }
        if (mode != kCurveRepeat)
            return EvaluateWithoutCache(time);
    }

    // Repeat: sample the wrapped time, but cache the segment in real time so the rest of this
    // repetition hits the cache.
    const float range = last - first;
    float wrapped = first + ((time - first) - range * std::floor((time - first) / range));
    // Rounding can push the remainder slightly outside the keys at large times.
    if (time >= last)
        wrapped = Clamp(wrapped, first, last);
    int left, right;
    FindIndexForSampling(*cache, wrapped, left, right);
    // For keys at 0, 1, 2 and time 5.5, wrapped is 1.5 and the offset 4, so segment 1 to 2 is
    // cached as the span 5 to 6.
    CalculateCacheData(*cache, left, right, time - wrapped);
    return EvaluateCubic<T>(*cache, time);
}

template <class T> T AnimationCurveTpl<T>::EvaluateClamp(float time, Cache* cache)
{
    // Ignores the wrap modes and holds the end values outside the keys. A caller's cache must not
    // be shared with Evaluate, whose spans outside the keys may hold a repeated segment.
    const int count = GetKeyCount();
    if (count == 0)
        return CurveValueTraits<T>::EmptyValue();
    if (count == 1)
        return m_Curve[0].value;
    if (cache == nullptr)
        cache = &m_ClampCache;
    if (cache->time <= time && time < cache->timeEnd)
        return EvaluateCubic<T>(*cache, time);

    // Unlike in Evaluate, a time equal to the last key goes to the segment search, which returns
    // that key for both ends and thus its value.
    if (m_Curve.back().time < time)
    {
        SetConstantCache<T>(*cache, m_Curve.back().time, kInfinity, m_Curve.back().value);
    }
    else if (m_Curve.front().time > time)
    {
        SetConstantCache<T>(*cache, time - 1000.0f, m_Curve.front().time, m_Curve.front().value);
    }
    else
    {
        int left, right;
        FindIndexForSampling(*cache, time, left, right);
        CalculateCacheData(*cache, left, right, 0.0f);
    }
    return EvaluateCubic<T>(*cache, time);
}

template <class T> int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    // Done before the checks, so even a refused key clears the caches.
    InvalidateCache();
    // A NaN time has no place in the sorted keys.
    if (std::isnan(key.time))
        return -1;
    // Inserting before the first key that is not earlier keeps the order. Adding time 1 to keys at
    // 0 and 2 returns index 1. Just an exactly equal time is refused as a duplicate, however close
    // the others are.
    const auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_Curve.end() && it->time == key.time)
        return -1;
    const int index = static_cast<int>(it - m_Curve.begin());
    m_Curve.insert(it, key);
    return index;
}

template <class T> void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    const int count = GetKeyCount();
    // The range excludes last. Clamping makes oversized or reversed ranges harmless: with 5 keys,
    // 3 to 10 removes keys 3 and 4, and 3 to 1 removes nothing.
    first = Clamp(first, 0, count);
    last = Clamp(last, first, count);
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::StripInvalidKeys()
{
    // Slopes are not examined, because an infinite slope is a legitimate step.
    m_Curve.erase(std::remove_if(m_Curve.begin(), m_Curve.end(),
                                 [](const Keyframe& k)
                                 { return !std::isfinite(k.time) || !IsValueFinite(k.value); }),
                  m_Curve.end());
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetKeys(const Keyframe* keys, int count)
{
    // A count the array cannot hold is logged by the array and leaves the keys as they were.
    if (!m_Curve.assign(keys, keys + std::max(count, 0)))
        return;
    // Has to come before the sort: a NaN time breaks the ordering that the sort relies on.
    StripInvalidKeys();
    InvalidateCache();
    // Keys sharing a time are kept in the order given, unlike in AddKey, which refuses the second
    // one.
    std::stable_sort(m_Curve.begin(), m_Curve.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    InvalidateCache();
}

template <class T> int AnimationCurveTpl<T>::FindSegmentIndex(float time) const
{
    const int count = GetKeyCount();
    // Just times strictly between the ends have a segment; the end times and NaN give -1, so
    // callers handle those keys themselves.
    if (count == 0 || !(time > m_Curve.front().time) || !(time < m_Curve.back().time))
        return -1;
    const auto lower = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                        [](const Keyframe& k, float t) { return k.time < t; });
    // A time exactly on an inner key yields the segment that ends there: for keys at 0, 1, 2 a
    // time of 1 gives 0, where the sampling search would pick segment 1.
    const int index = static_cast<int>(lower - m_Curve.begin()) - 1;
    return Clamp(index, 0, count - 2);
}

template <class T> CurveWrapMode AnimationCurveTpl<T>::WrapModeFromScript(int scriptWrapMode)
{
    switch (scriptWrapMode)
    {
    case 0:
        return kCurveUnspecified;
    case 2:
        return kCurveRepeat;
    case 4:
        return kCurvePingPong;
    // Script values not listed above, such as 1, end up as clamp.
    default:
        return kCurveClamp;
    }
}

template <class T> void AnimationCurveTpl<T>::SetPreInfinity(int scriptWrapMode)
{
    m_PreInfinity = WrapModeFromScript(scriptWrapMode);
    // A cached clamp span would otherwise keep answering outside the keys under the old mode.
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetPostInfinity(int scriptWrapMode)
{
    m_PostInfinity = WrapModeFromScript(scriptWrapMode);
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    using Traits = CurveValueTraits<T>;
    // Slopes are values per second, so stretching time divides them and the shape stays the same:
    // with factor 2 a key at 3 moves to 6 and a slope of 4 becomes 2. The factor must be positive,
    // as zero cannot divide and a negative one would reverse the key order.
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        for (int i = 0; i < Traits::kComponents; ++i)
        {
            Traits::Get(key.inSlope, i) /= factor;
            Traits::Get(key.outSlope, i) /= factor;
        }
    }
    InvalidateCache();
}

// The member bodies live here, so other sources can link just these three types. The float
// specialisations above have to stand before this point.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

// Float curve editing.

int AddKeySmoothTangents(AnimationCurve& curve, float time, float value)
{
    const int index = curve.AddKey(Keyframe(time, value));
    if (index == -1)
        return -1;
    // The new key changes the slopes of both neighbours too, as theirs are averaged over adjoining
    // segments.
    if (index >= 1)
        RecalculateSplineSlope(curve, index - 1, 0.0f);
    RecalculateSplineSlope(curve, index, 0.0f);
    if (index + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, index + 1, 0.0f);
    return index;
}

int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return -1;
    const float oldTime = curve.GetKey(index).time;
    // The key is taken out and inserted again because its new time may belong elsewhere in the
    // order. Callers must go on with the returned index, which can differ from the old one.
    curve.RemoveKeys(index, index + 1);

    Keyframe moved = key;
    const int n = curve.GetKeyCount();
    // Searched after the removal, so the key is not compared with itself.
    const int c = curve.FindSegmentIndex(key.time);
    if (c >= 0)
    {
        // Keys a hair away from a neighbour would make a degenerate segment: keep the old time.
        int candidates[4];
        int candidateCount = 0;
        // Candidates can name the same key twice near the ends, which costs one more comparison
        // and changes nothing.
        if (c >= 1)
            candidates[candidateCount++] = std::min(c - 1, n - 1);
        candidates[candidateCount++] = std::min(c, n - 1);
        if (c + 1 < n)
            candidates[candidateCount++] = std::min(c + 1, n - 1);
        candidates[candidateCount++] = n - 1;
        for (int i = 0; i < candidateCount; ++i)
        {
            if (std::fabs(key.time - curve.GetKey(candidates[i]).time) < kMinSlopeTimeDelta)
            {
                moved.time = oldTime;
                break;
            }
        }
    }
    return curve.AddKey(moved);
}

void RecalculateSplineSlope(AnimationCurve& curve, int index, float bias)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;

    float slope;
    if (index == 0)
    {
        const Keyframe& k0 = curve.GetKey(0);
        const Keyframe& k1 = curve.GetKey(1);
        // An end key has one adjoining segment, so it takes that slope and bias has no effect.
        slope = SegmentSlope(k0.time, k0.value, k1.time, k1.value);
    }
    else if (index == count - 1)
    {
        const Keyframe& a = curve.GetKey(count - 2);
        const Keyframe& b = curve.GetKey(count - 1);
        slope = SegmentSlope(a.time, a.value, b.time, b.value);
    }
    else
    {
        const Keyframe& prev = curve.GetKey(index - 1);
        const Keyframe& key = curve.GetKey(index);
        const Keyframe& next = curve.GetKey(index + 1);
        const float previousSlope = SegmentSlope(prev.time, prev.value, key.time, key.value);
        const float nextSlope = SegmentSlope(key.time, key.value, next.time, next.value);
        // Bias 0 averages both sides, 1 takes just the previous slope and -1 just the next. For
        // keys (0, 0), (1, 2), (2, 2) the side slopes are 2 and 0, so the middle key gets 1 with
        // bias 0.
        slope = 0.5f * (1.0f + bias) * previousSlope + 0.5f * (1.0f - bias) * nextSlope;
    }

    Keyframe& key = curve.GetKey(index);
    // Equal slopes on both sides make the curve smooth at this key and replace a step that was
    // marked there.
    key.inSlope = slope;
    key.outSlope = slope;
    curve.InvalidateCache();
}

void SetSegmentLinear(AnimationCurve& curve, int index)
{
    if (index < 0 || index + 1 >= curve.GetKeyCount())
        return;
    Keyframe& a = curve.GetKey(index);
    Keyframe& b = curve.GetKey(index + 1);
    // When both facing slopes equal the chord's slope, the cubic becomes a straight line. The
    // outer slopes are left alone, so adjoining segments keep their shape.
    const float slope = (a.value - b.value) / (a.time - b.time);
    a.outSlope = slope;
    b.inSlope = slope;
    // Slopes changed: the memoised segments are stale.
    curve.InvalidateCache();
}

void SetCurveLinear(AnimationCurve& curve)
{
    // Inner keys receive their in and out slopes from different segments, which leaves a corner at
    // the key.
    for (int i = 0; i + 1 < curve.GetKeyCount(); ++i)
        SetSegmentLinear(curve, i);
}

// Operations shared by all value types.

template <class T> void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias)
{
    using Traits = CurveValueTraits<T>;
    const int count = curve.GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;

    // The neighbours across the loop seam stand one period away: the last key is the first key
    // of the next repetition, so the key before the first is keys[count - 2] a period earlier and
    // the key after the last is keys[1] a period later.
    const float period = curve.GetKey(count - 1).time - curve.GetKey(0).time;
    // For keys at 0, 1, 4 the period is 4: index 0 has key 1 at time -3 before it, and index 2 has
    // key 1 at time 5 after it.
    const int previous = index == 0 ? count - 2 : index - 1;
    const int next = index + 1 == count ? 1 : index + 1;
    const float previousTime = curve.GetKey(previous).time - (index == 0 ? period : 0.0f);
    const float nextTime = curve.GetKey(next).time + (index + 1 == count ? period : 0.0f);

    const KeyframeTpl<T>& prevKey = curve.GetKey(previous);
    const KeyframeTpl<T>& nextKey = curve.GetKey(next);
    KeyframeTpl<T>& key = curve.GetKey(index);
    for (int i = 0; i < Traits::kComponents; ++i)
    {
        const float value = Traits::Get(key.value, i);
        const float previousSlope =
            SegmentSlope(previousTime, Traits::Get(prevKey.value, i), key.time, value);
        const float nextSlope = SegmentSlope(key.time, value, nextTime, Traits::Get(nextKey.value, i));
        const float slope = 0.5f * (1.0f + bias) * previousSlope + 0.5f * (1.0f - bias) * nextSlope;
        Traits::Get(key.inSlope, i) = slope;
        Traits::Get(key.outSlope, i) = slope;
    }
    curve.InvalidateCache();
}

template <class T> void AddLoopingKey(AnimationCurveTpl<T>& curve, float time)
{
    if (!curve.IsValid())
        return;
    // Taken by value, because the insertion below can move the keys in memory.
    const KeyframeTpl<T> first = curve.GetKey(0);
    curve.AddKey(KeyframeTpl<T>(time, first.value, first.outSlope, first.outSlope));
    // With the added key last, both ends have equal values and the same neighbours across the
    // seam, so they get matching slopes and the loop closes without a kink. If the time is already
    // occupied, no key is added and just the slopes are redone.
    RecalculateSplineSlopeLoop(curve, 0, 0.0f);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

template <class T>
KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time)
{
    using Traits = CurveValueTraits<T>;
    // Slope of a segment too short to divide by: that of an angle 0.00001 degrees short of
    // vertical.
    const float kSteepSlope = 5729578.0f;

    // Cuts the segment at time and returns a key with the curve's value and slope there, so that
    // both parts still follow the original cubic.
    const float dx = right.time - left.time;
    const float u = (time - left.time) / dx;
    // Slight rounding beyond the ends is tolerated; farther out the nearer end's value is returned
    // without computing a slope.
    if (u < -0.00001f)
        return KeyframeTpl<T>(time, left.value);
    if (u > 1.00001f)
        return KeyframeTpl<T>(time, right.value);

    KeyframeTpl<T> key(time, left.value);
    const float u2 = u * u;
    const float u3 = u2 * u;
    const bool wholeStepped = Traits::kSteppedAsWhole && IsSteppedAnywhere(left.outSlope, right.inSlope);
    for (int i = 0; i < Traits::kComponents; ++i)
    {
        const float lv = Traits::Get(left.value, i);
        const float rv = Traits::Get(right.value, i);
        const float m0 = dx * Traits::Get(left.outSlope, i);
        const float m1 = dx * Traits::Get(right.inSlope, i);
        float value = (2.0f * u3 - 3.0f * u2 + 1.0f) * lv + (u3 - 2.0f * u2 + u) * m0 +
                      (3.0f * u2 - 2.0f * u3) * rv + (u3 - u2) * m1;
        // The derivative is taken over u, so dividing by dx turns it into a slope per second. For
        // values 0 to 1 over 2 seconds with flat slopes, the middle has value 0.5 and slope 1.5 /
        // 2 = 0.75.
        float slope = dx > 1.7453293e-7f ? ((6.0f * u2 - 6.0f * u) * lv + (3.0f * u2 - 4.0f * u + 1.0f) * m0 +
                                            (6.0f * u - 6.0f * u2) * rv + (3.0f * u2 - 2.0f * u) * m1) /
                                               dx
                                         : kSteepSlope;
        // The infinite slope has spoiled the sums above, so both results are replaced. The
        // infinity is passed on to keep both parts of the cut segment stepped.
        if (IsSteppedComponent(left.outSlope, right.inSlope, i))
        {
            slope = kInfinity;
            value = lv;
        }
        // One component with an infinite slope is enough to mark the rotation as stepped later, so
        // the others just need their value held.
        if (wholeStepped)
            value = lv;
        Traits::Get(key.value, i) = value;
        Traits::Get(key.inSlope, i) = slope;
        Traits::Get(key.outSlope, i) = slope;
    }
    return key;
}

template <class T> int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time)
{
    const auto& keys = curve.GetKeys();
    const auto lower = std::lower_bound(keys.begin(), keys.end(), time,
                                        [](const KeyframeTpl<T>& k, float t) { return k.time < t; });
    // Beyond the last key the last one is closest; an empty curve gives -1.
    if (lower == keys.end())
        return curve.GetKeyCount() - 1;
    const int p = static_cast<int>(lower - keys.begin());
    const int q = std::max(p - 1, 0);
    // A tie goes to the earlier key: for keys at 0 and 2, time 1 gives index 0.
    return std::fabs(keys[p].time - time) < std::fabs(keys[q].time - time) ? p : q;
}

template <class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start,
                        float end)
{
    const float kSameTime = 0.001f;
    if (!source.IsValid())
        return false;

    float first, last;
    source.GetRange(first, last);
    float s = start, e = end;
    // Pulls the requested range inside the keys. NaN fails these comparisons, passes through
    // unchanged and is caught by the length test below.
    if (s > last)
        s = last;
    if (s < first)
        s = first;
    if (e > last)
        e = last;
    if (e < first)
        e = first;
    // Too short, reversed, or NaN.
    if (!(e - s > kSameTime))
        return false;

    int i0 = FindClosestKeyIndex(source, s);
    int i1 = FindClosestKeyIndex(source, e);

    typename AnimationCurveTpl<T>::KeyframeContainer keys;
    // Room for the inner keys plus a cut key at each end.
    keys.reserve(i1 >= i0 ? i1 - i0 + 3 : 3);

    auto keyAt = [&source](float time, int closest)
    {
        // At the very ends of the curve there is no segment to cut, so the closest key is copied.
        const int segment = source.FindSegmentIndex(time);
        if (segment < 0)
            return source.GetKey(closest);
        return InterpolateKeyframe(source.GetKey(segment), source.GetKey(segment + 1), time);
    };

    // A start away from a key needs a new one. The closest key is skipped if it lies before the
    // start and stays as an inner key otherwise: for keys at 0, 1, 2 a start of 0.25 skips key 0,
    // while a start of 0.75 keeps key 1.
    if (std::fabs(s - source.GetKey(i0).time) > kSameTime)
    {
        keys.push_back(keyAt(s, i0));
        if (s > source.GetKey(i0).time)
            ++i0;
    }
    else
    {
        // Close enough to reuse the real key, which keeps its exact slopes; moving on prevents a
        // second copy.
        keys.push_back(source.GetKey(i0));
        ++i0;
    }

    KeyframeTpl<T> endKey;
    if (std::fabs(e - source.GetKey(i1).time) > kSameTime)
    {
        endKey = keyAt(e, i1);
        // The copy loop stops before i1, so a closest key lying before the end has to be let in:
        // an end of 1.25 moves i1 from 1 to 2 and key 1 is copied.
        if (e > source.GetKey(i1).time)
            ++i1;
    }
    else
    {
        endKey = source.GetKey(i1);
    }

    for (int i = i0; i < i1; ++i)
        keys.push_back(source.GetKey(i));
    keys.push_back(endKey);

    // Subtracts the requested start, not the one pulled into range: with start -1 and a first key
    // at 0, the result begins at time 1.
    for (KeyframeTpl<T>& key : keys)
        key.time -= start;

    // The keys were gathered in a separate container, so the source is no longer read and may be
    // the destination itself.
    destination.SetKeys(keys.data(), static_cast<int>(keys.size()));
    return destination.IsValid();
}

void EnsureQuaternionContinuityOfLastKey(AnimationCurveQuat& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    KeyframeTpl<Quaternionf>& last = curve.GetKey(count - 1);
    // A quaternion and its negative are the same rotation, but interpolating between opposite
    // signs takes the long way round. Just the last pair is checked, so this has to run after each
    // key appended.
    if (Dot(last.value, curve.GetKey(count - 2).value) < 0.0f)
        last.value = -last.value;
    // The slopes were computed for the old sign and would pull the wrong way after a flip.
    RecalculateSplineSlopeLoop(curve, count - 1, 0.0f);
}

#define INSTANTIATE_CURVE_OPERATIONS(T)                                                                      \
    template void RecalculateSplineSlopeLoop<T>(AnimationCurveTpl<T>&, int, float);                          \
    template void AddLoopingKey<T>(AnimationCurveTpl<T>&, float);                                            \
    template bool ClipAnimationCurve<T>(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);   \
    template KeyframeTpl<T> InterpolateKeyframe<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);     \
    template int FindClosestKeyIndex<T>(const AnimationCurveTpl<T>&, float);

// A further value type needs its own CurveValueTraits, a line here and a class instantiation
// above.
INSTANTIATE_CURVE_OPERATIONS(float)
INSTANTIATE_CURVE_OPERATIONS(Vector3f)
INSTANTIATE_CURVE_OPERATIONS(Quaternionf)
