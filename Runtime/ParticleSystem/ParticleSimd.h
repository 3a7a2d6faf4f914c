#pragma once
// The per-particle loops of the update over one float array or a few, four particles at a time on
// 16-byte vectors where the processor has them (unaligned loads: a range may start anywhere), the
// rest one by one. Each works on [from, to) and touches nothing outside it.
#include <cstddef>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace ParticleSimd
{
// values[i] += amount.
inline void AddConstant(float* values, float amount, size_t from, size_t to)
{
    size_t i = from;
#if defined(__SSE__)
    const __m128 add = _mm_set1_ps(amount);
    for (; i + 4 <= to; i += 4)
        _mm_storeu_ps(values + i, _mm_add_ps(_mm_loadu_ps(values + i), add));
#endif
    for (; i < to; ++i)
        values[i] += amount;
}

// position[i] += (velocity[i] + animated[i]) * dt.
inline void Integrate(float* position, const float* velocity, const float* animated, float dt, size_t from,
                      size_t to)
{
    size_t i = from;
#if defined(__SSE__)
    const __m128 step = _mm_set1_ps(dt);
    for (; i + 4 <= to; i += 4)
    {
        const __m128 v = _mm_add_ps(_mm_loadu_ps(velocity + i), _mm_loadu_ps(animated + i));
        _mm_storeu_ps(position + i, _mm_add_ps(_mm_loadu_ps(position + i), _mm_mul_ps(v, step)));
    }
#endif
    for (; i < to; ++i)
        position[i] += (velocity[i] + animated[i]) * dt;
}

// age[i] = min(age[i] + step * inverse[i], ceiling); true when some age ends above `dead`.
inline bool AdvanceAge(float* age, const float* inverse, float step, float ceiling, float dead, size_t from,
                       size_t to)
{
    size_t i = from;
    bool anyDead = false;
#if defined(__SSE__)
    const __m128 stepVector = _mm_set1_ps(step);
    const __m128 top = _mm_set1_ps(ceiling);
    const __m128 threshold = _mm_set1_ps(dead);
    __m128 over = _mm_setzero_ps();
    for (; i + 4 <= to; i += 4)
    {
        __m128 a = _mm_add_ps(_mm_loadu_ps(age + i), _mm_mul_ps(_mm_loadu_ps(inverse + i), stepVector));
        a = _mm_min_ps(a, top);
        _mm_storeu_ps(age + i, a);
        over = _mm_or_ps(over, _mm_cmpgt_ps(a, threshold));
    }
    anyDead = _mm_movemask_ps(over) != 0;
#endif
    for (; i < to; ++i)
    {
        const float a = age[i] + step * inverse[i];
        age[i] = a < ceiling ? a : ceiling;
        anyDead = anyDead || age[i] > dead;
    }
    return anyDead;
}

// The smallest and largest of values[from, to); to > from.
inline void MinMax(const float* values, size_t from, size_t to, float& low, float& high)
{
    size_t i = from;
    low = high = values[from];
#if defined(__SSE__)
    if (to - from >= 4)
    {
        __m128 lo = _mm_loadu_ps(values + i);
        __m128 hi = lo;
        for (i += 4; i + 4 <= to; i += 4)
        {
            const __m128 v = _mm_loadu_ps(values + i);
            lo = _mm_min_ps(lo, v);
            hi = _mm_max_ps(hi, v);
        }
        float l[4], h[4];
        _mm_storeu_ps(l, lo);
        _mm_storeu_ps(h, hi);
        for (int k = 0; k < 4; ++k)
        {
            low = l[k] < low ? l[k] : low;
            high = h[k] > high ? h[k] : high;
        }
    }
#endif
    for (; i < to; ++i)
    {
        low = values[i] < low ? values[i] : low;
        high = values[i] > high ? values[i] : high;
    }
}
} // namespace ParticleSimd
