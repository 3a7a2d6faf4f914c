// Reads arbitrary bytes as an animation clip's stored fields (first byte: mode; bit 0 the other byte
// order, bit 1 the converting reader against the clip's own type tree), plain or compressed. A clip
// that was read must hold a muscle clip whose arrays lie in its clip constant allocator; its
// curves are evaluated and its range computed, and a clip without compressed curves must write and
// read back the same bytes. A kept muscle clip is sampled at times inside and outside its range and
// its root motion and human pose are read from the samples.
// Seeds: Fuzz/Seeds/AnimationClipReaderFuzzer, written by the clip tests
// (SKARROW_WRITE_ANIMATION_FUZZ_SEEDS), among them baked muscle clips and ones that load refused.
#include <cstdint>
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipMotion.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Objects/Object.h"

namespace
{
using fuzzing::Check;

// True when [pointer, pointer + bytes) lies inside one block of the allocator.
bool InAllocator(const motrix::memory::ChainedAllocator& allocator, const void* pointer, uint64_t bytes)
{
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    for (auto* block = allocator.GetFirstBlock(); block != nullptr; block = block->next)
        if (p >= block->dataStart && uint64_t(p - block->dataStart) + bytes <= block->capacity)
            return true;
    return false;
}

template <class T> void CheckArray(const AnimationClip& clip, const OffsetPtr<T>& data, uint32_t count)
{
    if (count != 0)
        Check(data.Get() != nullptr &&
              InAllocator(clip.GetClipAllocator(), data.Get(), uint64_t(count) * sizeof(T)));
}

void CheckInvariants(AnimationClip& clip)
{
    // Stored keys come as they are (a corrupt clip may hold them unsorted); evaluating them must
    // still stay inside the key arrays.
    for (RotationCurve& curve : clip.m_RotationCurves)
        for (float time : {-1.0f, 0.0f, 0.5f, 10.0f})
            curve.curve.EvaluateClamp(time);
    for (FloatCurve& curve : clip.m_FloatCurves)
        for (float time : {-1.0f, 0.0f, 0.5f, 10.0f})
            curve.curve.Evaluate(time);
    const motrix::ClipMuscleConstant* constant = clip.GetMuscleClipConstant();
    if (constant == nullptr)
        return;
    Check(InAllocator(clip.GetClipAllocator(), constant, sizeof(*constant)));
    CheckArray(clip, constant->m_ValueArrayDelta, constant->m_ValueArrayDeltaCount);
    CheckArray(clip, constant->m_ValueArrayReferencePose, constant->m_ValueArrayReferencePoseCount);
    if (const motrix::Clip* data = constant->m_Clip.Get())
    {
        Check(InAllocator(clip.GetClipAllocator(), data, sizeof(*data)));
        CheckArray(clip, data->m_StreamedClip.data, data->m_StreamedClip.dataSize);
        CheckArray(clip, data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize);
        CheckArray(clip, data->m_ConstantClip.data, data->m_ConstantClip.dataSize);
        if (const motrix::ValueArrayConstant* binding = data->m_Binding.Get())
            CheckArray(clip, binding->m_ValueArray, binding->m_Count);
    }
}

void SampleMuscleClip(const AnimationClip& clip)
{
    const motrix::ClipMuscleConstant* constant = clip.GetMuscleClipConstant();
    if (constant == nullptr || constant->m_Clip.IsNull())
        return;
    const motrix::Clip& curves = *constant->m_Clip.Get();
    motrix::memory::MotrixAllocator allocator(kMemTempAlloc);
    motrix::ClipSamplingState* state =
        motrix::CreateClipSamplingState(curves, motrix::GetClipCurveCount(curves), allocator);
    motrix::ClipCurveValues* previous = motrix::CreateClipCurveValues(curves, allocator);
    motrix::ClipCurveValues* current = motrix::CreateClipCurveValues(curves, allocator);
    if (state != nullptr && previous != nullptr && current != nullptr)
    {
        const float start = constant->m_StartTime, stop = constant->m_StopTime;
        for (float time : {start, 0.5f * (start + stop), stop, start - 1.0f, stop + 10.0f, start})
            motrix::SampleClipCurves(curves, time, *state, *previous);
        motrix::SampleClipCurves(curves, stop, *state, *current);
        motrix::RootMotionFrame frame;
        motrix::ClipPlaybackInput input;
        input.m_PreviousTime = 0.25f;
        input.m_Time = 1.5f;
        motrix::EvaluateClipMotion(*constant, input, previous->m_Values, current->m_Values, frame, true);
        motrix::HumanPose pose;
        motrix::ClipHumanPoseFromValues(*constant, current->m_Values, pose);
    }
    motrix::DestroyClipCurveValues(current, allocator);
    motrix::DestroyClipCurveValues(previous, allocator);
    motrix::DestroyClipSamplingState(state, allocator);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    AnimationClip* clip = fuzzing::ReadNewObject<AnimationClip>(data + 1, size - 1, data[0]);
    CheckInvariants(*clip);
    SampleMuscleClip(*clip);
    clip->GetRange();
    if (!clip->m_Compressed)
        fuzzing::CheckWritesBackUnchanged(*clip);
    Object::DestroyAndFree(clip);
    return 0;
}
