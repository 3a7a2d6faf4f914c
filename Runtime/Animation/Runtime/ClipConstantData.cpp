/*
 * Reads transforms and human poses out of a clip's curve values and checks that a clip constant is
 * consistent. A fixed slot number leads through m_IndexArray to a curve index, and that index
 * selects a value from whichever source is at hand: sampled values, or the start or stop values of
 * the deltas. The readers share templates that differ only in this source and do no bounds checks,
 * so ValidateClipMuscleConstant should accept a clip before they run on it.
 */
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include <cstring>
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Utilities/StringFormat.h"

namespace motrix
{
using namespace math;

namespace
{
// Reads slot k of the constant from a source of values, or `fallback`.
template <class Source>
float Slot(const ClipMuscleConstant& clip, const Source& source, int32_t slot, float fallback)
{
    const int32_t index = clip.m_IndexArray[slot];
    // A negative index means the clip has no curve for this slot; the source is then not called at
    // all.
    return index < 0 ? fallback : source(index);
}

// Takes seven slots in a row from f on: three for the translation, four for the rotation. The last
// rotation slot falls back to 1, so a clip without rotation curves reads as (0, 0, 0, 1), the
// identity. Scale has no slots and is set to one.
template <class Source>
void ReadTransform(xform& out, const ClipMuscleConstant& clip, const Source& source, int32_t f)
{
    out.t =
        float3{Slot(clip, source, f, 0.0f), Slot(clip, source, f + 1, 0.0f), Slot(clip, source, f + 2, 0.0f)};
    const v4 q = Set(Slot(clip, source, f + 3, 0.0f), Slot(clip, source, f + 4, 0.0f),
                     Slot(clip, source, f + 5, 0.0f), Slot(clip, source, f + 6, 1.0f));
    // q rsqrt(q·q); all four curves at 0 read as the identity.
    Store(out.q, QuatNormalize(q));
    out.s = float3{1.0f, 1.0f, 1.0f};
}

template <class Source> void ReadPose(const ClipMuscleConstant& clip, const Source& source, HumanPose& pose)
{
    ReadTransform(pose.m_RootX, clip, source, kClipRootSlot);
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform x;
        // Goals are packed seven slots apart, so goal 2 starts 14 slots after the first.
        ReadTransform(x, clip, source, kClipFirstGoalSlot + 7 * int32_t(g));
        pose.m_GoalArray[g].m_X.t = x.t;
        pose.m_GoalArray[g].m_X.q = x.q;
    }
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        pose.m_DoFArray[i] = Slot(clip, source, kClipFirstDoFSlot + int32_t(i), 0.0f);
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = Slot(clip, source, kClipFirstLeftHandSlot + int32_t(i), 0.0f);
        pose.m_RightHandPose.m_DoFArray[i] = Slot(clip, source, kClipFirstRightHandSlot + int32_t(i), 0.0f);
    }
    for (uint32_t j = 0; j < HumanPose::kTDoFCount; ++j)
    {
        const int32_t s = kClipFirstTDoFSlot + 3 * int32_t(j);
        pose.m_TDoFArray[j] = float3{Slot(clip, source, s, 0.0f), Slot(clip, source, s + 1, 0.0f),
                                     Slot(clip, source, s + 2, 0.0f)};
    }
}

// Covers the same seven slots that ReadTransform reads; one present curve is enough.
bool AnySlot(const ClipMuscleConstant& clip, int32_t first)
{
    for (int32_t k = first; k < first + 7; ++k)
        if (clip.m_IndexArray[k] != -1)
            return true;
    return false;
}

float ReadFloat(const uint8_t* bytes)
{
    float value;
    // Copying the bytes avoids reading the stream through a pointer of another type, which strict
    // aliasing does not allow.
    std::memcpy(&value, bytes, 4);
    return value;
}

uint32_t ReadU32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Walks the frames by their stored sizes: 8 bytes for time and key count, then 20 bytes per key,
// of which the first 4 name the curve. A frame of one key and a closing frame without keys take 28
// + 8 = 36 bytes. Only the time of the last frame is compared with the stop time; the order of the
// times is not checked.
bool ValidateKeyStream(const StreamedClip& streamed, float stopTime, std::string& error)
{
    // dataSize counts 4-byte words and is widened first, so that a large count does not wrap.
    const uint64_t size = uint64_t(streamed.dataSize) * 4;
    if (size == 0)
    {
        if (streamed.curveCount == 0)
            return true;
        error = Format("its key stream of %u curves is empty", streamed.curveCount).c_str();
        return false;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    uint64_t offset = 0;
    float lastTime = 0.0f;
    while (offset < size)
    {
        if (size - offset < 8)
        {
            error = Format("its key stream ends inside the frame at byte %llu", (unsigned long long)offset)
                        .c_str();
            return false;
        }
        lastTime = ReadFloat(bytes + offset);
        const uint64_t keys = ReadU32(bytes + offset + 4);
        // Must come before the key loop, which reads without further checks. With 28 bytes left,
        // (28 - 8) / 20 allows exactly one key.
        if (keys > (size - offset - 8) / 20)
        {
            error = Format("its key stream ends inside the frame at byte %llu", (unsigned long long)offset)
                        .c_str();
            return false;
        }
        for (uint64_t k = 0; k < keys; ++k)
        {
            const uint32_t curve = ReadU32(bytes + offset + 8 + 20 * k);
            if (curve >= streamed.curveCount)
            {
                error = Format("its key stream names curve %u of %u", curve, streamed.curveCount).c_str();
                return false;
            }
        }
        offset += 8 + 20 * keys;
    }
    // Written as a negated comparison so that a NaN time fails as well.
    if (!(lastTime > stopTime))
    {
        error = Format("its key stream lacks a terminating frame after the stop time %g", double(stopTime))
                    .c_str();
        return false;
    }
    return true;
}
} // namespace

uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.dataSize;
}

bool ClipHasMotionCurves(const ClipMuscleConstant& clip)
{
    return AnySlot(clip, kClipMotionSlot);
}

bool ClipHasRootCurves(const ClipMuscleConstant& clip)
{
    return AnySlot(clip, kClipRootSlot);
}

void ReadClipCurveTransform(xform& out, const ClipMuscleConstant& clip, const float* values,
                            int32_t firstSlot)
{
    ReadTransform(
        out, clip, [values](int32_t i) { return values[i]; }, firstSlot);
}

// Deltas are indexed by curve, like sampled values, so the delta array must cover each curve index
// that the slots name.
void ReadClipDeltaStartTransform(xform& out, const ClipMuscleConstant& clip, int32_t firstSlot)
{
    const ValueDelta* delta = clip.m_ValueArrayDelta.Get();
    ReadTransform(
        out, clip, [delta](int32_t i) { return delta[i].m_Start; }, firstSlot);
}

void ReadClipDeltaStopTransform(xform& out, const ClipMuscleConstant& clip, int32_t firstSlot)
{
    const ValueDelta* delta = clip.m_ValueArrayDelta.Get();
    ReadTransform(
        out, clip, [delta](int32_t i) { return delta[i].m_Stop; }, firstSlot);
}

void ClipHumanPoseFromValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose)
{
    ReadPose(
        clip, [values](int32_t i) { return values[i]; }, pose);
}

void ClipHumanPoseFromDeltaStart(const ClipMuscleConstant& clip, const ValueDelta* delta, HumanPose& pose)
{
    ReadPose(
        clip, [delta](int32_t i) { return delta[i].m_Start; }, pose);
}

// Checks the parts in the order they depend on each other: first the streamed and dense data, then
// the curve total they add up to, then the slots and value arrays measured against that total. The
// first failure ends the check and sets `error`; on success `error` is left untouched.
bool ValidateClipMuscleConstant(const ClipMuscleConstant& clip, std::string& error)
{
    // Stays 0 when there is no clip data, and then only slots of -1 pass.
    uint64_t curveCount = 0;
    if (const Clip* data = clip.m_Clip.Get())
    {
        if (!ValidateKeyStream(data->m_StreamedClip, clip.m_StopTime, error))
            return false;
        const DenseClip& dense = data->m_DenseClip;
        if (dense.m_CurveCount != 0)
        {
            // Tested before the product below, where a negative frame count would turn into a huge
            // unsigned number.
            if (dense.m_FrameCount < 1)
            {
                error = Format("its %u dense curves have %d frames", dense.m_CurveCount, dense.m_FrameCount)
                            .c_str();
                return false;
            }
            // Every frame holds one sample per curve, so 3 frames of 4 curves need 12 samples.
            if (uint64_t(dense.m_FrameCount) * dense.m_CurveCount > dense.m_SampleArraySize)
            {
                error = Format("its dense samples (%u) do not cover %d frames of %u curves",
                               dense.m_SampleArraySize, dense.m_FrameCount, dense.m_CurveCount)
                            .c_str();
                return false;
            }
        }
        curveCount =
            uint64_t(data->m_StreamedClip.curveCount) + dense.m_CurveCount + data->m_ConstantClip.dataSize;
    }
    for (uint32_t k = 0; k < ClipMuscleConstant::kIndexCount; ++k)
    {
        const int32_t index = clip.m_IndexArray[k];
        // Values below -1 are refused because the readers disagree on them: Slot takes any
        // negative index as absent, while AnySlot would count -2 as a curve.
        if (index < -1 || (index >= 0 && uint64_t(index) >= curveCount))
        {
            error =
                Format("its curve slot %u names curve %d of %llu", k, index, (unsigned long long)curveCount)
                    .c_str();
            return false;
        }
    }
    if (clip.m_ValueArrayDeltaCount < curveCount)
    {
        error = Format("its start and stop values (%u) do not cover its %llu curves",
                       clip.m_ValueArrayDeltaCount, (unsigned long long)curveCount)
                    .c_str();
        return false;
    }
    // The reference pose is optional, so a count of 0 passes; a partial one does not.
    if (clip.m_ValueArrayReferencePoseCount != 0 && clip.m_ValueArrayReferencePoseCount < curveCount)
    {
        error = Format("its reference pose (%u values) does not cover its %llu curves",
                       clip.m_ValueArrayReferencePoseCount, (unsigned long long)curveCount)
                    .c_str();
        return false;
    }
    return true;
}
} // namespace motrix
