#pragma once
// A sampled clip's values to the two results of an evaluation, the humanoid `HumanPose` and the
// generic `ValueArray` with its presence mask, and the pose and value arithmetic that mirroring,
// loop blending and additive clips need:
//
//   EvaluateClipHumanPose(clip, input, values, frame, pose);
//   ClipValuesToValueArray(defaults, values, binding, stride, out, mask, 0);
//   MakeValuesAdditive(reference, out, mask);
//
// A `ClipGenericBinding` gives, per slot of the target value array, the clip curve of its value
// (-1 for none): the x curve of a position or scale (y and z follow), of a quaternion (x, y, z, w)
// or of three Euler angles in degrees with their `EulerRotationOrder`, a float's or an int's curve;
// an int curve's value indexes the binding's int table. Euler order k composes the axis rotations
// as 0 Z·Y·X, 1 Y·Z·X, 2 X·Z·Y, 3 Z·X·Y, 4 Y·X·Z, 5 X·Y·Z (not renormalised).
//
// The skeleton exchange moves transforms between a skeleton pose and value slots through a
// `SkeletonValueMap` per node (position, quaternion and scale slot, -1 for none).
//
// Pure functions of their arguments; the clip constant is read-only and may be shared.
#include <cstdint>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/ClipMotion.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/Skeleton.h"

namespace motrix
{
enum EulerRotationOrder : int16_t
{
    kEulerOrderZYX = 0,
    kEulerOrderYZX = 1,
    kEulerOrderXZY = 2,
    kEulerOrderZXY = 3,
    kEulerOrderYXZ = 4,
    kEulerOrderXYZ = 5,
};

struct ClipGenericBinding
{
    const int16_t* m_PositionCurves = nullptr;
    const int16_t* m_QuaternionCurves = nullptr;
    const int16_t* m_EulerCurves = nullptr;
    const int16_t* m_EulerOrders = nullptr;
    const int16_t* m_ScaleCurves = nullptr;
    const int16_t* m_FloatCurves = nullptr;
    const int16_t* m_IntCurves = nullptr;
    // Int values at a byte stride (passed alongside); an index at or past the count selects the
    // default.
    const uint8_t* m_IntTable = nullptr;
    uint32_t m_IntTableCount = 0;
};

struct SkeletonValueMap
{
    int32_t m_PositionIndex = -1;
    int32_t m_QuaternionIndex = -1;
    int32_t m_ScaleIndex = -1;
};

// Human pose arithmetic; `out` may be an input.
void AddHumanPoses(HumanPose& out, const HumanPose& a, const HumanPose& b);
void SubtractHumanPoses(HumanPose& out, const HumanPose& a, const HumanPose& b);
void ScaleHumanPose(HumanPose& out, const HumanPose& a, float w);
// Left and right exchanged, in place.
void MirrorHumanPose(HumanPose& pose);

// The clip's humanoid pose at the input's time: the sampled values, the loop-blend share of the
// delta pose, mirroring, the frame's motion transform as root and the goals placed under it.
void EvaluateClipHumanPose(const ClipMuscleConstant& clip, const ClipPlaybackInput& input,
                           const float* values, const RootMotionFrame& frame, HumanPose& out);
// The bound curves to the value slots (mask 1); unbound slots take the defaults and
// `defaultMaskByte`. Bools are not written.
void ClipValuesToValueArray(const ValueArray& defaults, const float* values,
                            const ClipGenericBinding& binding, uint32_t intStride, ValueArray& out,
                            ValuePresenceMask& mask, uint8_t defaultMaskByte);
// The start, stop and reference values (the reference pose, or the start) of every bound
// position, rotation, scale and float slot whose mask byte is set.
void ClipDeltaValueArrays(const ClipMuscleConstant& clip, const ClipGenericBinding& binding,
                          const ValuePresenceMask& mask, ValueArray& start, ValueArray& stop,
                          ValueArray& reference);
// Values relative to the reference where the mask is set: differences, conj(reference) ⊗ q.
void MakeValuesAdditive(const ValueArray& reference, ValueArray& values, const ValuePresenceMask& mask);
// Moves masked values by t of the step from stop to start.
void ApplyValueLoopBlend(const ValueArray& start, const ValueArray& stop, ValueArray& values, float t,
                         const ValuePresenceMask& mask);

void SkeletonPoseToValues(uint32_t count, const SkeletonPose& pose, const SkeletonValueMap* map,
                          ValueArray& values);
void SkeletonChainToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonValueMap* map,
                           const int32_t* entryIndex, ValueArray& values, int32_t node, int32_t stop);
void SkeletonChainFromValues(const Skeleton& skeleton, const SkeletonPose& defaultPose,
                             const ValueArray& values, const SkeletonValueMap* map, const int32_t* entryIndex,
                             SkeletonPose& out, int32_t node, int32_t stop);
// Nodes first .. count - 1 whose mask entry is -1 (all when the mask is null).
void SkeletonPoseFromValues(uint32_t count, const SkeletonPose& defaultPose, const ValueArray& values,
                            const SkeletonValueMap* map, SkeletonPose& out, const int32_t* nodeMask,
                            uint32_t first);

// Clears `flag` when x is not 0.
void ClearFlagIfNonZero(uint8_t& flag, float x);
} // namespace motrix
