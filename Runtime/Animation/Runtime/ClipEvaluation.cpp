/*
 * Carries one clip from raw curve samples to a finished buffer. EvaluateClip samples through
 * SampleAt, and its later steps read what earlier ones left in the buffer. The motion frame has to
 * be filled before the pose, which is built from it, and the gravity weight goes in after the
 * frame's resets. Inputs that cannot be sampled leave early through ResetMotionAndPoses.
 */
#include "Runtime/Animation/Runtime/ClipEvaluation.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipMotion.h"
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
namespace
{
// Poses are reset for a humanoid only, the motion also for plain root motion; with neither flag
// set, both stay untouched.
void ResetMotionAndPoses(const EvaluationContext& context, EvaluationBuffer& buffer)
{
    if ((context.m_RootMotion || context.m_Humanoid) && buffer.m_Motion != nullptr)
        ResetRootMotionFrame(*buffer.m_Motion);
    if (context.m_Humanoid)
    {
        if (buffer.m_Pose != nullptr)
            ResetHumanPose(*buffer.m_Pose);
        if (buffer.m_SecondPose != nullptr)
            ResetHumanPose(*buffer.m_SecondPose);
    }
}

// Sample `values` at the clip seconds of normalized time x.
float SampleAt(const ClipMuscleConstant& clip, const ClipEvaluationInput& input, float x, bool negative,
               ClipCurveValues& values)
{
    float normalized;
    int32_t cycles;
    // The offset is the same sum from which EvaluateClipMotion counts whole cycles. If the two
    // differed, the cycles added to the root motion would not match the sampled seconds.
    const float seconds =
        WrapClipTime(x, clip.m_StartTime, clip.m_StopTime, input.cycleOffset + clip.m_CycleOffset,
                     clip.m_LoopTime, input.speed, normalized, cycles, negative);
    if (const Clip* curves = clip.m_Clip.Get())
        SampleClipCurves(*curves, seconds, *input.state, values);
    return normalized;
}
} // namespace

bool EvaluateClip(const EvaluationContext& context, const EvaluationParams& params, EvaluationOutput& output,
                  const ClipEvaluationInput& input, memory::Allocator& temporary)
{
    EvaluationBuffer& out = *output.m_Buffer;
    const ClipMuscleConstant* clip = input.clip;
    const Clip* curves = clip != nullptr ? clip->m_Clip.Get() : nullptr;
    // Having nothing to sample is not a failure: the buffer gets the defaults or an empty
    // presence, and the result is still true.
    if (clip == nullptr || curves == nullptr || input.state == nullptr)
    {
        if (input.defaultsWithoutClip && context.m_DefaultValues != nullptr)
        {
            CopyValueArray(*context.m_DefaultValues, *out.m_Values);
            FillPresenceMask(*out.m_Presence, 1);
        }
        else
            FillPresenceMask(*out.m_Presence, 0);
        ResetMotionAndPoses(context, out);
        return true;
    }
    const bool rootMotion = context.m_RootMotion != 0;
    const bool humanoid = context.m_Humanoid != 0;

    ClipPlaybackInput playback;
    // Time 3 in a clip of length 2 is 1.5: with no offset, the middle of the second cycle when
    // looping, clamped to 1 otherwise.
    playback.m_Time = input.length != 0.0f ? input.time / input.length : 0.0f;
    playback.m_PreviousTime = input.length != 0.0f ? input.previousTime / input.length : 0.0f;
    playback.m_Speed = input.speed;
    playback.m_Mirror = input.mirror;
    playback.m_CycleOffset = input.cycleOffset;
    playback.m_RelativeToStart = input.relativeToStart;
    playback.m_CountCyclesFromStart = input.countCyclesFromStart;
    const bool negative = playback.m_Time < 0.0f;

    ClipCurveValues* current = CreateClipCurveValues(*curves, temporary);
    ClipCurveValues* previous =
        (rootMotion || humanoid) ? CreateClipCurveValues(*curves, temporary) : nullptr;
    if (current == nullptr || ((rootMotion || humanoid) && previous == nullptr))
    {
        // Either array can be the one that failed, so both are handed back before the buffer is
        // put in its empty state.
        DestroyClipCurveValues(previous, temporary);
        DestroyClipCurveValues(current, temporary);
        FillPresenceMask(*out.m_Presence, 0);
        ResetMotionAndPoses(context, out);
        return false;
    }
    float normalized;
    if (previous != nullptr)
    {
        // Both samples share input.state; the current time goes last, so the state ends on the
        // newer sample.
        SampleAt(*clip, input, playback.m_PreviousTime, negative, *previous);
        normalized = SampleAt(*clip, input, playback.m_Time, negative, *current);
        if (out.m_Motion != nullptr)
            EvaluateClipMotion(*clip, playback, previous->m_Values, current->m_Values, *out.m_Motion,
                               humanoid);
    }
    else
        normalized = SampleAt(*clip, input, playback.m_Time, negative, *current);

    static const ClipGenericBinding kUnbound;
    const ClipGenericBinding& binding = input.binding != nullptr ? *input.binding : kUnbound;
    // Fills the presence mask that the delta arrays, the additive step and the loop blend take, so
    // it has to run before them.
    ClipValuesToValueArray(*context.m_DefaultValues, current->m_Values, binding, input.intStride,
                           *out.m_Values, *out.m_Presence, 0);

    const bool additive = params.m_Additive != 0;
    const bool loopBlend = clip->m_LoopTime && clip->m_LoopBlend;
    ValueArray* start = nullptr;
    ValueArray* stop = nullptr;
    ValueArray* reference = nullptr;
    if (additive || loopBlend)
    {
        start = CreateValueArray(*context.m_Constant, temporary);
        stop = CreateValueArray(*context.m_Constant, temporary);
        reference = CreateValueArray(*context.m_Constant, temporary);
        // One missing array skips both corrections further down; the call still returns true.
        if (start != nullptr && stop != nullptr && reference != nullptr)
            ClipDeltaValueArrays(*clip, binding, *out.m_Presence, *start, *stop, *reference);
    }

    if (humanoid && out.m_Pose != nullptr && out.m_Motion != nullptr)
    {
        HumanPose& pose = *out.m_Pose;
        EvaluateClipHumanPose(*clip, playback, current->m_Values, *out.m_Motion, pose);
        if (additive)
        {
            // Folds the motion's root into the pose before the motion frame is reset below; after
            // that reset the root would be lost.
            pose.m_RootX = math::XformMul(out.m_Motion->m_RootX, pose.m_RootX);
            HumanPose referencePose;
            InitHumanPose(referencePose);
            // A clip without a reference pose is measured against its own start values.
            if (clip->m_ValueArrayReferencePoseCount != 0)
                ClipHumanPoseFromValues(*clip, clip->m_ValueArrayReferencePose.Get(), referencePose);
            else
                ClipHumanPoseFromDeltaStart(*clip, clip->m_ValueArrayDelta.Get(), referencePose);
            if (clip->m_Mirror)
                MirrorHumanPose(referencePose);
            SubtractHumanPoses(pose, pose, referencePose);
            for (HumanGoal& goal : pose.m_GoalArray)
                goal.m_X = xform{};
            ResetRootMotionFrame(*out.m_Motion);
        }
    }

    if (out.m_Motion != nullptr)
    {
        const bool rootMotionBone =
            context.m_Avatar != nullptr && context.m_Avatar->m_RootMotionBoneIndex != -1;
        // An index of -1 or one past the curve count falls through to the clip's flags, so the
        // index read stays below the curve count.
        if (input.gravityWeightCurve >= 0 && uint32_t(input.gravityWeightCurve) < GetClipCurveCount(*curves))
            out.m_Motion->m_GravityWeight = current->m_Values[input.gravityWeightCurve];
        else if (humanoid || rootMotionBone)
            out.m_Motion->m_GravityWeight = clip->m_LoopBlendPositionY ? 1.0f : 0.0f;
        else
            out.m_Motion->m_GravityWeight = 1.0f;
    }

    if (start != nullptr && stop != nullptr && reference != nullptr)
    {
        if (additive)
            MakeValuesAdditive(*reference, *out.m_Values, *out.m_Presence);
        // Works on values the additive step may already have changed, at the wrapped time of the
        // current sample rather than the raw time.
        if (loopBlend)
            ApplyValueLoopBlend(*start, *stop, *out.m_Values, normalized, *out.m_Presence);
    }
    DestroyValueArray(reference, temporary);
    DestroyValueArray(stop, temporary);
    DestroyValueArray(start, temporary);
    DestroyClipCurveValues(previous, temporary);
    DestroyClipCurveValues(current, temporary);
    return true;
}
} // namespace motrix
