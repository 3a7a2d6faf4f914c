#pragma once
// The steps both seeded generators (Random.decl) take over their 32-bit state: the xorshift
// sequence, the integer and float draws, and the list shuffle their closed Shuffle<T> bodies call.
// A generator object is used by one thread at a time.
#include <cstdint>
#include <utility>
#include "Libraries/libqorv/codegen/QorvCodegen.h"

namespace SkarrowRandom
{
constexpr uint32_t kDefaultSeed = 1337;

inline uint32_t SeedState(uint32_t seed)
{
    return seed == 0 ? kDefaultSeed : seed;
}

// xorshift32 (13, 17, 5): never reaches 0 from a state that is not 0.
inline uint32_t Next(uint32_t& state)
{
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
}

// [min, max): the span is up to 2^32 - 1, so it and the rejection limit are 64-bit values; a
// draw at or above the largest multiple of the span below 2^32 is drawn again (fewer than half of
// the draws for any span, so the loop ends).
inline int32_t Range(uint32_t& state, int32_t min, int32_t max)
{
    if (max <= min)
        return min;
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    constexpr uint64_t kDraws = uint64_t(1) << 32;
    const uint64_t limit = kDraws - kDraws % span;
    uint64_t draw = Next(state);
    while (draw >= limit)
        draw = Next(state);
    return int32_t(int64_t(min) + int64_t(draw % span));
}

// [0, 1) from the draw's upper 24 bits.
inline float NextFloat(uint32_t& state)
{
    return float(Next(state) >> 8) * (1.0f / 16777216.0f);
}

inline float Range(uint32_t& state, float min, float max)
{
    if (!(max > min))
        return min;
    const float value = min + (max - min) * NextFloat(state);
    return value < max ? value : min;
}

// Fisher-Yates from the end over a closed List<T>'s items: n = count; while n > 1:
// k = Range(0, n); n = n - 1; exchange the elements at k and n.
// The list's used elements are checked against its storage once; the exchanges are unchecked. The
// sequence runs in a local copy of the state (stores to the elements cannot touch it), written back
// at the end.
template <class E, class List> void Shuffle(uint32_t& state, List* list)
{
    qorv::codegen::NullCheck(list);
    int32_t n = list->_size;
    if (n > 1)
    {
        E* items = &qorv::codegen::ArrayElement<E>(list->_items, n - 1) - (n - 1);
        uint32_t sequence = state;
        while (n > 1)
        {
            const int32_t k = Range(sequence, 0, n);
            --n;
            std::swap(items[k], items[n]);
        }
        state = sequence;
    }
    ++list->_version;
}
} // namespace SkarrowRandom
