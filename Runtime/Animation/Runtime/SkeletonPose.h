#pragma once
// Operations on whole skeleton poses and on the axis values of joints:
//
//   SkeletonPose* local = CreateSkeletonPose(skeleton.m_Count, allocator);   // identities
//   SkeletonPose* global = CreateSkeletonPose(skeleton.m_Count, allocator);
//   ComputeGlobalPose(skeleton, *local, *global);
//   ConvertPoseToMatrices(*global, *matrices);
//   DestroySkeletonPose(local, allocator);
//
// Poses indexed by node hold at least the skeleton's node count; parents precede children. Only the
// create operations allocate; everything else is one pass over caller-owned memory.
//
// Axis values (RotationToAxes, AxesToRotation) by the joint's Axes m_Type: 0 the half-angle
// tangents as angles, 1 twist about x then swing (q = swing ⊗ twist), 2 swing then twist
// (q = twist ⊗ swing), 3 the Euler angles of Rz ⊗ Ry ⊗ Rx (no m_Sgn, no limits on the way back);
// other types count as 0. A node without axes uses the plain tangents of its rotation. Values are
// normalised by the limits: a negative angle divided by -m_Min, a positive one by m_Max, kept as it
// is where that bound has the other sign, 0 where it is 0.
//
// Pure computation: safe from any thread on memory the caller does not share.
#include <cstdint>
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
// A new pose of `count` identity transforms (t and the w lanes of s as 0 and 1) at 16-byte
// alignment, in one allocation with the head (an offset pointer reaches ±2 GB, which two heap
// allocations need not); 0 elements leave a null element pointer. Null when the allocation fails.
SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator);
// Frees the pose's allocation; null is ignored.
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
// A new matrix pose of `count` identity rotations with zero translation.
SkeletonMatrixPose* CreateSkeletonMatrixPose(uint32_t count, memory::Allocator& allocator);
void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator);

// Elements 0 .. min(counts) - 1; the rest of the destination stays as it was.
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// The matrix of each xform, over the smaller count.
void ConvertPoseToMatrices(const SkeletonPose& source, SkeletonMatrixPose& destination);

// global 0 = local 0, then global i = global parent(i) × local i in increasing order; nothing for
// a skeleton without nodes.
void ComputeGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void ComputeGlobalMatrixPose(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                             SkeletonMatrixPose& global);
// Recomputes the global xform of `node` and of its ancestors up to `stop` (itself recomputed from
// its parent's current global); a `stop` that is no ancestor walks to the root.
void ComputeGlobalPoseChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                            int32_t node, int32_t stop);
// Recomputes the local xform of `node` and of its ancestors up to `stop` from the globals.
void ComputeLocalPoseChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                           int32_t node, int32_t stop);

// The axis values (x, y, z; w 0) of the node's local rotation.
float4 RotationToAxes(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);
// Sets the node's local rotation from axis values; t and s stay.
void AxesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& values, int32_t node);
} // namespace motrix
