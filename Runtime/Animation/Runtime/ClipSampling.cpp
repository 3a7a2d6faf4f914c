/*
 * Evaluates a clip's curves at one time into a single float array laid out as streamed, then
 * dense, then constant curves. Streamed curves are cubic pieces read from a time-ordered key
 * stream, and the sampling state remembers the latest key of each curve and the read position, so
 * forward playback decodes only new frames. Dense curves are interpolated between two stored rows,
 * and constants are copied. The state changes with each new time, so it belongs to one playback of
 * the clip it was created for.
 */
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
namespace
{
// A frame starts with its time and its key count, four bytes each. A key is a four-byte curve
// index followed by four float coefficients, 4 + 16 = 20 bytes.
constexpr uint32_t kFrameHeaderBytes = 8;
constexpr uint32_t kKeyBytes = 20;

// Copying the bytes avoids the alignment and aliasing rules that a pointer cast would have to
// meet.
float StreamFloat(const uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, 4);
    return value;
}

uint32_t StreamWord(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Evaluates the cubic in time since the key, not in clip time. With a = b = 0, c = 2, d = 1 and a
// delta of 0.5 the result is 2.
float Horner(const StreamedKeySlot& slot, float time)
{
    const float delta = time - slot.time;
    return ((slot.a * delta + slot.b) * delta + slot.c) * delta + slot.d;
}
} // namespace

ClipSamplingState* CreateClipSamplingState(const Clip& clip, uint32_t boundCurveCount,
                                           memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipSamplingState), alignof(ClipSamplingState));
    if (memory == nullptr)
        return nullptr;
    ClipSamplingState* state = new (memory) ClipSamplingState();
    state->m_SlotCount = clip.m_StreamedClip.curveCount;
    // Lies before any finite time, so the first seek goes forward from the start of the stream.
    state->m_CachedTime = -std::numeric_limits<float>::infinity();
    if (state->m_SlotCount != 0)
    {
        void* slots = allocator.Allocate(sizeof(StreamedKeySlot) * size_t(state->m_SlotCount), 16);
        if (slots == nullptr)
        {
            // The caller gets either a complete state or null, so the half-built one is returned
            // to the allocator here.
            allocator.Deallocate(state);
            return nullptr;
        }
        // Zero coefficients make a curve evaluate to 0 until its first key has been read.
        std::memset(slots, 0, sizeof(StreamedKeySlot) * size_t(state->m_SlotCount));
        state->m_Slots = static_cast<StreamedKeySlot*>(slots);
    }
    // Only constants that bound curves reach are copied while sampling. With 10 streamed and 5
    // dense curves, 18 bound curves leave 3 constants, and 12 leave none. The 64-bit sum keeps
    // large counts from wrapping.
    const uint64_t sampled = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount;
    const uint64_t constants = boundCurveCount > sampled ? boundCurveCount - sampled : 0;
    state->m_ConstantCount = uint32_t(std::min<uint64_t>(constants, clip.m_ConstantClip.dataSize));
    return state;
}

void DestroyClipSamplingState(ClipSamplingState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    // The slots go first because their pointer is stored in the state. The allocator must be the
    // one that created both.
    allocator.Deallocate(state->m_Slots);
    allocator.Deallocate(state);
}

// Null means either a count of zero or a failed allocation, so callers have to look at the count
// to tell them apart.
float* AllocateFloatArray(uint32_t count, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(float) * size_t(count), alignof(float));
    if (memory != nullptr)
        std::memset(memory, 0, sizeof(float) * size_t(count));
    return static_cast<float*>(memory);
}

ClipCurveValues* CreateClipCurveValues(const Clip& clip, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipCurveValues), alignof(ClipCurveValues));
    if (memory == nullptr)
        return nullptr;
    ClipCurveValues* values = new (memory) ClipCurveValues();
    // Room is made for the whole constant block, although sampling may copy just part of it; the
    // uncopied tail stays at the zeros set on allocation.
    const uint64_t count = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount +
                           clip.m_ConstantClip.dataSize;
    if (count != 0)
    {
        // A total beyond 32 bits is handled as a failed allocation instead of being truncated to a
        // smaller buffer.
        values->m_Values = count <= UINT32_MAX ? AllocateFloatArray(uint32_t(count), allocator) : nullptr;
        if (values->m_Values == nullptr)
        {
            allocator.Deallocate(values);
            return nullptr;
        }
    }
    return values;
}

void DestroyClipCurveValues(ClipCurveValues* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    allocator.Deallocate(values->m_Values);
    allocator.Deallocate(values);
}

// Brings the slots to the latest key at or before time. Moving forward continues at the stored
// offset, and a repeated time costs nothing.
void SeekStreamedKeys(const StreamedClip& streamed, ClipSamplingState& state, float time)
{
    if (state.m_CachedTime == time)
        return;
    // Frames can be read only forwards, so going from 2.0 back to 0.5 replays the stream from its
    // beginning.
    if (state.m_CachedTime > time)
    {
        state.m_CachedTime = -std::numeric_limits<float>::infinity();
        state.m_ReadOffset = 0;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    const uint64_t size = uint64_t(streamed.dataSize) * 4;
    uint64_t offset = state.m_ReadOffset;
    StreamedKeySlot* slots = state.m_Slots;
    // A validated stream ends with a frame later than any sampled time; the size test keeps any
    // other stream inside its words.
    while (offset + kFrameHeaderBytes <= size)
    {
        const uint8_t* frame = bytes + offset;
        const float frameTime = StreamFloat(frame);
        // Written as a negation so that a NaN frame time also ends the loop.
        if (!(frameTime <= time))
            break;
        const uint32_t keyCount = StreamWord(frame + 4);
        // Dividing the remaining bytes avoids overflow from a large key count. With 48 bytes left,
        // (48 - 8) / 20 allows 2 keys.
        if (uint64_t(keyCount) > (size - offset - kFrameHeaderBytes) / kKeyBytes)
            break;
        const uint8_t* key = frame + kFrameHeaderBytes;
        for (uint32_t k = 0; k < keyCount; ++k, key += kKeyBytes)
        {
            const uint32_t curve = StreamWord(key);
            if (curve >= state.m_SlotCount)
                continue;
            StreamedKeySlot& slot = slots[curve];
            slot.time = frameTime;
            // Copies a, b, c and d in one go, so they must stay adjacent and in this order in
            // StreamedKeySlot. Later frames overwrite earlier ones.
            std::memcpy(&slot.a, key + 4, 16);
        }
        offset += kFrameHeaderBytes + uint64_t(kKeyBytes) * keyCount;
    }
    state.m_CachedTime = time;
    state.m_ReadOffset = uint32_t(offset);
}

void SampleStreamedCurves(const StreamedClip& streamed, ClipSamplingState& state, float time, float* out)
{
    SeekStreamedKeys(streamed, state, time);
    const StreamedKeySlot* slots = state.m_Slots;
    const uint32_t count = state.m_SlotCount;
    const v4 t = _mm_set1_ps(time);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        // Steps through the slots as raw floats, five per slot: time, a, b, c, d. Any change to
        // that layout breaks the offsets below.
        const float* p = &slots[i].time;
        _mm_prefetch(reinterpret_cast<const char*>(p + 20 * 2), _MM_HINT_T0);
        v4 keyTime = _mm_loadu_ps(p);
        v4 a = _mm_loadu_ps(p + 5);
        v4 b = _mm_loadu_ps(p + 10);
        v4 c = _mm_loadu_ps(p + 15);
        // Turns four rows of time, a, b and c into one register per field. The fifth float, d,
        // does not fit in the rows and is gathered separately.
        _MM_TRANSPOSE4_PS(keyTime, a, b, c);
        const v4 d = _mm_setr_ps(p[4], p[9], p[14], p[19]);
        const v4 delta = _mm_sub_ps(t, keyTime);
        v4 r = _mm_add_ps(_mm_mul_ps(a, delta), b);
        r = _mm_add_ps(_mm_mul_ps(r, delta), c);
        r = _mm_add_ps(_mm_mul_ps(r, delta), d);
        _mm_storeu_ps(out + i, r);
    }
    // Handles the last one to three curves, with the same polynomial as the vector loop.
    for (; i < count; ++i)
        out[i] = Horner(slots[i], time);
}

// Picks the rows around time and the fraction between them: a position of 2.25 gives rows 2 and 3
// with factor 0.25. Needs at least one frame, which SampleDenseCurves checks first.
DenseFrames FindDenseFrames(const DenseClip& dense, float time)
{
    const float x = (time - dense.m_BeginTime) * dense.m_SampleRate;
    float whole;
    const float factor = std::modf(x, &whole);
    int32_t i;
    // Converting an out-of-range float to an integer is undefined, so the limits are applied
    // first; the negated test sends NaN to the low end too.
    if (!(whole > -2147483648.0f))
        i = INT32_MIN;
    else if (whole >= 2147483648.0f)
        i = INT32_MAX;
    else
        i = int32_t(whole);
    const int32_t last = dense.m_FrameCount - 1;
    const int32_t i0 = std::min(std::max(i, 0), last);
    // INT32_MAX is not incremented, as that would overflow. Past the end both rows are the last
    // one, so a finite factor has no effect: with 10 frames, position 12.5 uses row 9 twice.
    const int32_t i1 = std::min(std::max(i == INT32_MAX ? i : i + 1, 0), last);
    const float* samples = dense.m_SampleArray.Get();
    return {samples + size_t(i0) * dense.m_CurveCount, samples + size_t(i1) * dense.m_CurveCount, factor};
}

void SampleDenseCurves(const DenseClip& dense, float time, float* out)
{
    // Returns without writing, so out keeps its former contents for these curves.
    if (dense.m_FrameCount < 1 || dense.m_SampleArray.IsNull())
        return;
    const DenseFrames frames = FindDenseFrames(dense, time);
    for (uint32_t c = 0; c < dense.m_CurveCount; ++c)
        out[c] = frames.lower[c] + frames.factor * (frames.upper[c] - frames.lower[c]);
}

// The offsets depend on the clip's curve counts alone, so a curve's index stays the same whatever
// the time. The values array must be sized for this clip, as CreateClipCurveValues does.
void SampleClipCurves(const Clip& clip, float time, ClipSamplingState& state, ClipCurveValues& values)
{
    float* out = values.m_Values;
    if (clip.m_StreamedClip.curveCount != 0)
    {
        SampleStreamedCurves(clip.m_StreamedClip, state, time, out);
        out += clip.m_StreamedClip.curveCount;
    }
    if (clip.m_DenseClip.m_CurveCount != 0)
    {
        SampleDenseCurves(clip.m_DenseClip, time, out);
        out += clip.m_DenseClip.m_CurveCount;
    }
    if (state.m_ConstantCount != 0)
        std::memcpy(out, clip.m_ConstantClip.data.Get(), sizeof(float) * state.m_ConstantCount);
}
} // namespace motrix
