#pragma once
// TransformAccess: a (hierarchy record, entry) pair by which animation, rectangle transforms and
// skinning address a transform's numbers directly, and the world-space computations on it. Each
// query walks the entry's parent indices to the root; nothing is cached.
//
// Conventions: a parent's rotation multiplies from the left (parent * child); points are column
// vectors (p' = M * p); matrices are column-major. An ancestor whose scale has an odd number of
// negative components is a reflection: the rotation of a child below it is carried through with
// the signs of its x, y, z components flipped by (sy*sz, sx*sz, sx*sy) of that ancestor's scale
// signs, and directions are mirrored by those signs. A scale component smaller than 1e-9 in
// magnitude counts as 1 wherever a scale is inverted (no division by zero).
//
// All queries only read the record. Main thread, or any thread while no transform changes.
#include <cstdint>
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector3f.h"

struct TransformHierarchy;

struct TransformAccess
{
    TransformHierarchy* hierarchy = nullptr;
    int32_t index = -1;

    bool IsValid() const { return hierarchy != nullptr && index >= 0; }
};

Vector3f GetWorldPosition(TransformAccess access);
Quaternionf GetWorldRotation(TransformAccess access);
// Both walks in one pass.
void GetWorldPositionAndRotation(TransformAccess access, Vector3f& position, Quaternionf& rotation);

// The product of each level's translation * rotation * scale from the root down to the entry.
Matrix4x4f GetLocalToWorldMatrix(TransformAccess access);
// The product of each level's inverse (scale^-1 * rotation^-1 * translation^-1) from the entry up
// to the root.
Matrix4x4f GetWorldToLocalMatrix(TransformAccess access);
// World rotation and position only, and the inverse of that.
Matrix4x4f GetLocalToWorldMatrixNoScale(TransformAccess access);
Matrix4x4f GetWorldToLocalMatrixNoScale(TransformAccess access);
// R^T * M, with M the upper 3x3 of the local-to-world matrix and R the world rotation's matrix:
// the scale and shear in the rotated frame.
Matrix3x3f GetWorldRotationAndScale(TransformAccess access);
// The diagonal of GetWorldRotationAndScale: exact for uniform or axis-aligned scales.
Vector3f GetWorldScaleLossy(TransformAccess access);

Vector3f TransformPoint(TransformAccess access, const Vector3f& point);
// Walks from the root down to the entry: p = scale^-1 * (rotation^-1 * (p - position)).
Vector3f InverseTransformPoint(TransformAccess access, const Vector3f& point);
// Rotation (and the ancestors' reflections) only: magnitudes are kept.
Vector3f TransformDirection(TransformAccess access, const Vector3f& direction);
Vector3f InverseTransformDirection(TransformAccess access, const Vector3f& direction);

// The entry's TransformType combined with its ancestors'; the uniform bit is dropped when the
// non-uniform bit is set.
TransformType GetWorldTransformType(TransformAccess access);

// The local-to-world matrix of every used entry, written at matricesByEntry[entry] (an array of
// the record's capacity). One chain walk: each entry's matrix is its parent's (computed before it,
// the chain being in pre-order) times its own, so a tree costs one product per entry however deep
// it is. Equal, bit for bit, to GetLocalToWorldMatrix of each entry.
void CalculateLocalToWorldMatrices(const TransformHierarchy& hierarchy, Matrix4x4f* matricesByEntry);
