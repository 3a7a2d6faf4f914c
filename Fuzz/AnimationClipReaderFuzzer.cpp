// Reads arbitrary bytes as an animation clip's stored fields (first byte: mode; bit 0 the other byte
// order, bit 1 the converting reader against the clip's own type tree), plain or compressed. A clip
// that was read must hold a muscle clip whose arrays lie in its clip constant allocator; its
// curves are evaluated and its range computed, and a clip without compressed curves must write and
// read back the same bytes.
// Seeds: Fuzz/Seeds/AnimationClipReaderFuzzer, written by the clip tests
// (SKARROW_WRITE_ANIMATION_FUZZ_SEEDS).
#include <cstdint>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Objects/Object.h"

namespace
{
using fuzzing::Check;

AnimationClip* NewClip()
{
    return SK_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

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
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    AnimationClip* clip = NewClip();
    fuzzing::ReadObject(*clip, data + 1, size - 1, data[0]);
    CheckInvariants(*clip);
    clip->GetRange();
    if (!clip->m_Compressed)
    {
        AnimationClip* copy = NewClip();
        fuzzing::CheckWritesBackUnchanged(*clip, *copy);
        Object::DestroyAndFree(copy);
    }
    Object::DestroyAndFree(clip);
    return 0;
}
