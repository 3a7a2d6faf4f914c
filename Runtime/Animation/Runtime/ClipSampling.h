#pragma once
// Sampling a clip's curves (`Clip`, MuscleClipConstant.h) at a clip time into one float per curve:
//
//   ClipSamplingState* state = CreateClipSamplingState(clip, boundCurveCount, allocator);
//   ClipCurveValues* values = CreateClipCurveValues(clip, allocator);
//   SampleClipCurves(clip, time, *state, *values);      // values->m_Values[curve]
//   DestroyClipCurveValues(values, allocator);
//   DestroyClipSamplingState(state, allocator);
//
// Encodings: a key stream of cubic segments (frames of {time, key count, keys {curve, a, b, c, d}},
// each key the curve's value ((a Δ + b) Δ + c) Δ + d from its frame's time on, in ascending time,
// ending with a frame later than any sampled time), uniformly sampled dense frames (linear between
// neighbours, clamped at the last frame and before the first, extrapolated within one frame before
// it) and one constant per curve. Values hold the streamed curves, then the dense, then the
// constant ones.
//
// A sampling state caches, per streamed curve, the key active at the cached time and the stream
// offset of the first unread frame: playing forward reads each frame once; an earlier time replays
// the stream from its start. A clip loaded from data has passed ValidateClipMuscleConstant
// (ClipConstantData.h); the reader also stops at the end of the stream.
//
// Thread rules: the clip is read-only and shared; a sampling state belongs to one clip instance and
// is used by one evaluation at a time.
#include <cstdint>
#include "Runtime/Animation/MuscleClipConstant.h"

namespace motrix
{
namespace memory
{
class Allocator;
}

struct StreamedKeySlot
{
    float time;
    float a;
    float b;
    float c;
    float d;
};
static_assert(sizeof(StreamedKeySlot) == 20, "a key slot is the stream's key without its curve index");

struct ClipSamplingState
{
    StreamedKeySlot* m_Slots = nullptr;
    uint32_t m_SlotCount = 0;
    float m_CachedTime = 0.0f;
    uint32_t m_ReadOffset = 0;
    uint32_t m_ConstantCount = 0;
};

struct ClipCurveValues
{
    float* m_Values = nullptr;
};

// A state for the clip's streamed curves (slots zeroed, cached time -∞, offset 0) copying
// boundCurveCount - streamed - dense constants, at most the clip's constant count. Null when an
// allocation fails.
ClipSamplingState* CreateClipSamplingState(const Clip& clip, uint32_t boundCurveCount,
                                           memory::Allocator& allocator);
void DestroyClipSamplingState(ClipSamplingState* state, memory::Allocator& allocator);

// A zero float per curve of the clip; with no curves the value pointer stays null. Null when an
// allocation fails.
ClipCurveValues* CreateClipCurveValues(const Clip& clip, memory::Allocator& allocator);
void DestroyClipCurveValues(ClipCurveValues* values, memory::Allocator& allocator);
// `count` zero floats at alignment 4, null for 0 or a failed allocation.
float* AllocateFloatArray(uint32_t count, memory::Allocator& allocator);

void SampleClipCurves(const Clip& clip, float time, ClipSamplingState& state, ClipCurveValues& values);
// Brings the state's slots to `time`: nothing when it is the cached time; from the stream's start
// when it is earlier.
void SeekStreamedKeys(const StreamedClip& streamed, ClipSamplingState& state, float time);
void SampleStreamedCurves(const StreamedClip& streamed, ClipSamplingState& state, float time, float* out);

struct DenseFrames
{
    const float* lower;
    const float* upper;
    float factor;
};
DenseFrames FindDenseFrames(const DenseClip& dense, float time);
void SampleDenseCurves(const DenseClip& dense, float time, float* out);
} // namespace motrix
