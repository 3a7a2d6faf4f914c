#pragma once
// Clip time and root motion: normalized playback times to clip seconds (wrapped into the cycle for
// a looping clip, clamped otherwise, whole cycles counted), and the motion or root curves of a
// clip to the root motion of a `RootMotionFrame` (EvaluationBuffer.h):
//
//   float seconds = WrapClipTime(input.m_Time, clip.m_StartTime, clip.m_StopTime, offset, loop,
//                                input.m_Speed, normalized, cycles, input.m_Time < 0);
//   EvaluateClipMotion(clip, input, previousValues, currentValues, frame, humanoid);
//
// Root motion is the step of the clip's motion transform (motion curves, slots 0-6) or of the
// yaw-and-ground projection of its root transform (root curves, slots 7-13) from the previous to
// the current time, including every whole cycle passed in between; the loop-blend, keep-original,
// height-from-feet, orientation-offset and level settings act on the root-curve projection only.
// Velocities hold the step divided by the frame's delta time.
//
// Pure functions of their arguments (the cycle counting comes from the two times alone).
#include <cstdint>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"

namespace motrix
{
struct ClipPlaybackInput
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    // Only its sign and, for the delta time, its magnitude count.
    float m_Speed = 1.0f;
    uint8_t m_Mirror = 0;
    float m_CycleOffset = 0.0f;
    // With a looping clip the current root transform also gets every whole cycle since the start.
    uint8_t m_CountCyclesFromStart = 0;
    // The root transforms of the frame are relative to the start transform.
    uint8_t m_RelativeToStart = 1;
};

// Clip seconds of normalized time x: without loop x clamped to [0, 1] (no cycle offset, cycle
// count 0); with loop the fraction of x + cycleOffset (plus 1 when `negative`) and its whole part
// as the cycle count; reversed (1 - n) for a negative speed.
float WrapClipTime(float x, float startTime, float stopTime, float cycleOffset, bool loop, float speed,
                   float& outNormalized, int32_t& outCycleCount, bool negative);
// `transform` after |cycles| whole cycles from start to stop (stop to start when exactly one of
// cycles and speed is negative); unchanged for 0 cycles.
void AddLoopCycles(xform& out, const xform& transform, const xform& start, const xform& stop, int32_t cycles,
                   float speed);
// The translation and rotation of `transform` composed with itself n times (scale 1); the
// identity for n < 1.
void RepeatTransform(xform& out, const xform& transform, int32_t n);
// The rotation reached at the frame's angular velocity over its delta time.
float4 RotationFromAngularVelocity(const RootMotionFrame& frame);
// Sets the frame's angular velocity to what reaches `rotation` over its delta time (0 for a delta
// time of 0).
void AngularVelocityFromRotation(RootMotionFrame& frame, const float4& rotation);
// Velocity = the delta's translation over the delta time (0 for 0), angular velocity from its
// rotation.
void VelocitiesFromDelta(RootMotionFrame& frame, const xform& delta);
// Resets the frame, then fills velocities, the motion transform, the root transforms, the pivot
// weight and (humanoid) the foot steps from the curves sampled at the previous and current times.
void EvaluateClipMotion(const ClipMuscleConstant& clip, const ClipPlaybackInput& input,
                        const float* previousValues, const float* currentValues, RootMotionFrame& frame,
                        bool humanoid);
// The orientation offset in degrees as radians wrapped into [-π, π).
float WrapOrientationOffset(float degrees);
} // namespace motrix
