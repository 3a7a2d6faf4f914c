#pragma once
// Readers of a clip's muscle constant (`ClipMuscleConstant`, MuscleClipConstant.h) through its
// humanoid curve slots (`m_IndexArray`), and the check a loaded constant passes before it is
// sampled:
//
//   if (ClipHasRootCurves(clip))
//       ReadClipCurveTransform(root, clip, values, kClipRootSlot);
//   ClipHumanPoseFromValues(clip, values, pose);
//
// Slots: 0-6 motion (translation x, y, z, rotation x, y, z, w), 7-13 root, 14-41 the four goals
// (left foot, right foot, left hand, right hand) seven each, 42-93 the body muscles, 94-113 and
// 114-133 the left and right finger muscles, 134-154 the translation degrees of freedom (x, y, z
// of each). A slot of -1 reads its default: 0, or 1 for a rotation's w. Curve values are one
// float per curve of the clip, in the order streamed, dense, constant (ClipSampling.h).
//
// Thread rules: the constant is read-only while loaded; any number of evaluations read it.
#include <cstdint>
#include <string>
#include "Runtime/Animation/MuscleClipConstant.h"

namespace motrix
{
constexpr int32_t kClipMotionSlot = 0;
constexpr int32_t kClipRootSlot = 7;
constexpr int32_t kClipLeftFootSlot = 14;
constexpr int32_t kClipRightFootSlot = 21;
constexpr int32_t kClipFirstGoalSlot = 14;
constexpr int32_t kClipFirstDoFSlot = 42;
constexpr int32_t kClipFirstLeftHandSlot = 94;
constexpr int32_t kClipFirstRightHandSlot = 114;
constexpr int32_t kClipFirstTDoFSlot = 134;

// Streamed, dense and constant curves together.
uint32_t GetClipCurveCount(const Clip& clip);

bool ClipHasMotionCurves(const ClipMuscleConstant& clip);
bool ClipHasRootCurves(const ClipMuscleConstant& clip);
// The transform of slots first .. first + 6: t of the first three, q of the next four normalised,
// scale 1.
void ReadClipCurveTransform(xform& out, const ClipMuscleConstant& clip, const float* values,
                            int32_t firstSlot);
// The same from the start or stop members of `m_ValueArrayDelta`.
void ReadClipDeltaStartTransform(xform& out, const ClipMuscleConstant& clip, int32_t firstSlot);
void ReadClipDeltaStopTransform(xform& out, const ClipMuscleConstant& clip, int32_t firstSlot);
// The root, the goal transforms, the body and finger muscles and the translation degrees of freedom
// of `pose`; its other members stay.
void ClipHumanPoseFromValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose);
void ClipHumanPoseFromDeltaStart(const ClipMuscleConstant& clip, const ValueDelta* delta, HumanPose& pose);

// True when sampling and the slot readers stay inside the constant's arrays: the key stream is
// whole frames whose keys name streamed curves and ends with a frame later than the stop time, the
// dense samples cover their frames, every slot names a curve, the start and stop values cover
// every curve and the reference pose is empty or covers them. Otherwise false with `error` saying
// what is wrong.
bool ValidateClipMuscleConstant(const ClipMuscleConstant& clip, std::string& error);
} // namespace motrix
