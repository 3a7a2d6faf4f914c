/*
 * Computes world-space values for a hierarchy entry by combining its local position, rotation and
 * scale with those of its ancestors, keeping no result between calls. Queries that can fold values
 * from the child outward follow parentIndices upward until a negative index ends the walk; those
 * that must begin at the root gather an AncestorPath first. The matrix functions share per-level
 * builders, and scale inverses go through one rule for near-zero axes. The record is only read,
 * and each query expects a non-null hierarchy and a valid entry index. The last function fills the
 * matrices of a whole tree in one pass.
 */
#include "Runtime/Transform/TransformAccess.h"
#include <xmmintrin.h>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/Internal/ScaleReflection.h"

namespace
{
constexpr float kMinimumInvertibleScale = 1e-9f;

// An axis with a magnitude below the threshold, zero included, gets the factor 1, so inverse
// queries stay free of infinities. Scale (2, 0, 4) inverts to (0.5, 1, 0.25), so such a level has
// no exact round trip.
float InverseScaleComponent(float s)
{
    return std::fabs(s) >= kMinimumInvertibleScale ? 1.0f / s : 1.0f;
}

Vector3f InverseScale(const Vector3f& s)
{
    return Vector3f(InverseScaleComponent(s.x), InverseScaleComponent(s.y), InverseScaleComponent(s.z));
}

using TransformInternal::ReflectRotation;
using TransformInternal::ScaleSigns;

// Equals the inverse only for a unit quaternion, since nothing divides by the squared length.
Quaternionf ConjugateRotation(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}

// The rotation matrix of a unit quaternion as three columns.
void RotationColumns(const Quaternionf& q, float (&m)[9])
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // Entries 0 to 2 are the image of the x axis, 3 to 5 of y and 6 to 8 of z. A quarter turn
    // about z has zz = 1 and wz = 1, so the first column becomes (0, 1, 0).
    m[0] = 1.0f - (yy + zz);
    m[1] = xy + wz;
    m[2] = xz - wy;
    m[3] = xy - wz;
    m[4] = 1.0f - (xx + zz);
    m[5] = yz + wx;
    m[6] = xz + wy;
    m[7] = yz - wx;
    m[8] = 1.0f - (xx + yy);
}

// out = translation * rotation * scale of one level.
void WriteLocalMatrix(const TransformTRS& trs, Matrix4x4f& out)
{
    float r[9];
    RotationColumns(trs.rotation, r);
    const float s[3] = {trs.scale.x, trs.scale.y, trs.scale.z};
    for (int column = 0; column < 3; ++column)
    {
        // Multiplying whole columns puts the scale to the right of the rotation, so a point is
        // scaled before it is rotated.
        out.m_Data[column * 4 + 0] = r[column * 3 + 0] * s[column];
        out.m_Data[column * 4 + 1] = r[column * 3 + 1] * s[column];
        out.m_Data[column * 4 + 2] = r[column * 3 + 2] * s[column];
        out.m_Data[column * 4 + 3] = 0.0f;
    }
    out.m_Data[12] = trs.position.x;
    out.m_Data[13] = trs.position.y;
    out.m_Data[14] = trs.position.z;
    out.m_Data[15] = 1.0f;
}

// out = parent * (translation * rotation * scale of one level), affine. out may be parent.
// Four floats at a time: each column of the result is a sum of the parent's columns weighted by
// the level's column (row 3 of an affine parent is (0, 0, 0, 1), so the w lanes come out right).
void AppendLocalMatrix(const Matrix4x4f& parent, const TransformTRS& trs, Matrix4x4f& out)
{
    float r[9];
    RotationColumns(trs.rotation, r);
    const float* p = parent.m_Data;
    // All four parent columns are loaded before anything is stored, which is what lets out be the
    // parent matrix itself.
    const __m128 p0 = _mm_loadu_ps(p);
    const __m128 p1 = _mm_loadu_ps(p + 4);
    const __m128 p2 = _mm_loadu_ps(p + 8);
    const __m128 p3 = _mm_loadu_ps(p + 12);
    const float s[3] = {trs.scale.x, trs.scale.y, trs.scale.z};
    __m128 columns[4];
    for (int column = 0; column < 3; ++column)
    {
        const __m128 x = _mm_set1_ps(r[column * 3 + 0] * s[column]);
        const __m128 y = _mm_set1_ps(r[column * 3 + 1] * s[column]);
        const __m128 z = _mm_set1_ps(r[column * 3 + 2] * s[column]);
        columns[column] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(p0, x), _mm_mul_ps(p1, y)), _mm_mul_ps(p2, z));
    }
    const Vector3f& t = trs.position;
    // The position is a point, so the parent's translation column p3 is added with weight 1; the
    // three axis columns above leave it out.
    columns[3] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(p0, _mm_set1_ps(t.x)), _mm_mul_ps(p1, _mm_set1_ps(t.y))),
                            _mm_add_ps(_mm_mul_ps(p2, _mm_set1_ps(t.z)), p3));
    for (int column = 0; column < 4; ++column)
        _mm_storeu_ps(out.m_Data + column * 4, columns[column]);
}

// out = scale^-1 * rotation^-1 * translation^-1 of one level.
void WriteInverseLocalMatrix(const TransformTRS& trs, Matrix4x4f& out)
{
    float r[9];
    RotationColumns(trs.rotation, r);
    const Vector3f inverse = InverseScale(trs.scale);
    const float is[3] = {inverse.x, inverse.y, inverse.z};
    // Row i of the 3x3 is column i of the rotation, scaled by the inverse scale of axis i.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.m_Data[column * 4 + row] = r[row * 3 + column] * is[row];
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    const Vector3f& t = trs.position;
    // Uses the 3x3 part written above, so it must come after it. With scale 2, no rotation and
    // position (10, 0, 0), the x factor is 0.5 and the translation -5, so x = 14 maps to 7 - 5 =
    // 2.
    for (int row = 0; row < 3; ++row)
        out.m_Data[12 + row] =
            -(out.m_Data[row] * t.x + out.m_Data[4 + row] * t.y + out.m_Data[8 + row] * t.z);
    out.m_Data[15] = 1.0f;
}

// The entries from the root down to the given one. Most trees are shallow: a small inline buffer
// serves them, deeper ones spill into temporary memory.
class AncestorPath
{
public:
    // The entry must not be negative: the reversal computes m_Count - 1 unsigned and needs at
    // least one element. An entry 7 with parent 3 under root 0 is collected as 7, 3, 0 and ends as
    // 0, 3, 7.
    AncestorPath(const TransformHierarchy& hierarchy, int32_t entry)
    {
        for (int32_t k = entry; k >= 0; k = hierarchy.parentIndices[k])
            Push(k);
        // Collected upwards; reverse to run root first.
        int32_t* entries = Data();
        for (size_t i = 0, j = m_Count - 1; i < j; ++i, --j)
        {
            const int32_t swap = entries[i];
            entries[i] = entries[j];
            entries[j] = swap;
        }
    }

    size_t size() const { return m_Count; }
    // Chooses the buffer by the same count test as Data(), so a path of exactly 64 entries is
    // still read from the inline one.
    int32_t operator[](size_t i) const { return m_Count <= kInline ? m_Inline[i] : m_Spill[i]; }

private:
    static constexpr size_t kInline = 64;

    int32_t* Data() { return m_Count <= kInline ? m_Inline : m_Spill.data(); }
    void Push(int32_t entry)
    {
        if (m_Count < kInline)
        {
            m_Inline[m_Count++] = entry;
            return;
        }
        // True once at most, on the 65th entry: the inline entries are copied over so that the
        // spill holds the whole path contiguously, and later entries go only there.
        if (m_Count == kInline)
            m_Spill.assign(m_Inline, m_Inline + kInline);
        m_Spill.push_back(entry);
        ++m_Count;
    }

    int32_t m_Inline[kInline];
    dynamic_array<int32_t> m_Spill{kMemTempAlloc};
    size_t m_Count = 0;
};
} // namespace

Vector3f GetWorldPosition(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    const TransformTRS* trs = h.localTransforms;
    // The local position is already in the parent's space, so the entry's own rotation and scale
    // play no part. A local (1, 0, 0) under a root at (5, 0, 0) with scale 2 and no rotation gives
    // 5 + 2 = 7 on x.
    Vector3f p = trs[access.index].position;
    for (int32_t k = h.parentIndices[access.index]; k >= 0; k = h.parentIndices[k])
        p = trs[k].position + RotateVectorByQuat(trs[k].rotation, Scale(trs[k].scale, p));
    return p;
}

Quaternionf GetWorldRotation(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    const TransformTRS* trs = h.localTransforms;
    Quaternionf q = trs[access.index].rotation;
    // Each ancestor's scale adjusts the rotation accumulated below it before that ancestor's
    // rotation is put in front; the entry's own scale is not used.
    for (int32_t k = h.parentIndices[access.index]; k >= 0; k = h.parentIndices[k])
        q = trs[k].rotation * ReflectRotation(q, trs[k].scale);
    return q;
}

void GetWorldPositionAndRotation(TransformAccess access, Vector3f& position, Quaternionf& rotation)
{
    const TransformHierarchy& h = *access.hierarchy;
    const TransformTRS* trs = h.localTransforms;
    Vector3f p = trs[access.index].position;
    Quaternionf q = trs[access.index].rotation;
    for (int32_t k = h.parentIndices[access.index]; k >= 0; k = h.parentIndices[k])
    {
        // The same steps as the two separate queries, sharing one walk up the ancestors.
        p = trs[k].position + RotateVectorByQuat(trs[k].rotation, Scale(trs[k].scale, p));
        q = trs[k].rotation * ReflectRotation(q, trs[k].scale);
    }
    position = p;
    rotation = q;
}

Matrix4x4f GetLocalToWorldMatrix(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    const AncestorPath path(h, access.index);
    Matrix4x4f m;
    WriteLocalMatrix(h.localTransforms[path[0]], m);
    // Goes root first because each level is multiplied on the right of the product so far, in
    // place.
    for (size_t i = 1; i < path.size(); ++i)
        AppendLocalMatrix(m, h.localTransforms[path[i]], m);
    return m;
}

Matrix4x4f GetWorldToLocalMatrix(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    Matrix4x4f m;
    WriteInverseLocalMatrix(h.localTransforms[access.index], m);
    Matrix4x4f level;
    // The inverse of parent * child is inverse(child) * inverse(parent), so walking upward already
    // yields the factors from left to right and no AncestorPath is needed.
    for (int32_t k = h.parentIndices[access.index]; k >= 0; k = h.parentIndices[k])
    {
        WriteInverseLocalMatrix(h.localTransforms[k], level);
        MultiplyMatrices3x4(m, level, m);
    }
    return m;
}

Matrix4x4f GetLocalToWorldMatrixNoScale(TransformAccess access)
{
    Vector3f position;
    Quaternionf rotation;
    // Only the axes lose their scale: the position still includes the effect of every ancestor's
    // scale.
    GetWorldPositionAndRotation(access, position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f GetWorldToLocalMatrixNoScale(TransformAccess access)
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPositionAndRotation(access, position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

Matrix3x3f GetWorldRotationAndScale(TransformAccess access)
{
    Matrix3x3f world;
    world.FromMatrix4x4(GetLocalToWorldMatrix(access));
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(GetWorldRotation(access), rotation);
    // For a rotation matrix the transpose is the inverse, so the product removes the world
    // rotation and leaves scale plus any skew.
    rotation.Transpose();
    return rotation * world;
}

Vector3f GetWorldScaleLossy(TransformAccess access)
{
    const Matrix3x3f m = GetWorldRotationAndScale(access);
    // Keeps the diagonal and drops skew. A child turned 45 degrees about z under a root of scale
    // (2, 1, 1) reports (1.5, 1.5, 1), and its off-diagonal -0.5 is lost.
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f TransformPoint(TransformAccess access, const Vector3f& point)
{
    return GetLocalToWorldMatrix(access).MultiplyPoint3(point);
}

Vector3f InverseTransformPoint(TransformAccess access, const Vector3f& point)
{
    const TransformHierarchy& h = *access.hierarchy;
    const AncestorPath path(h, access.index);
    Vector3f p = point;
    // Undoes the outermost level first, and within a level the translation, then the rotation,
    // then the scale, the reverse of how they were applied. Near-zero scale axes pass through
    // undivided.
    for (size_t i = 0; i < path.size(); ++i)
    {
        const TransformTRS& trs = h.localTransforms[path[i]];
        p = Scale(InverseScale(trs.scale),
                  RotateVectorByQuat(ConjugateRotation(trs.rotation), p - trs.position));
    }
    return p;
}

Vector3f TransformDirection(TransformAccess access, const Vector3f& direction)
{
    const TransformHierarchy& h = *access.hierarchy;
    const TransformTRS* trs = h.localTransforms;
    // Positions are ignored, and ancestors contribute only ScaleSigns of their scale, not its
    // size. The entry's own scale has no influence, not even through its signs.
    Vector3f v = RotateVectorByQuat(trs[access.index].rotation, direction);
    for (int32_t k = h.parentIndices[access.index]; k >= 0; k = h.parentIndices[k])
        v = RotateVectorByQuat(trs[k].rotation, Scale(ScaleSigns(trs[k].scale), v));
    return v;
}

Vector3f InverseTransformDirection(TransformAccess access, const Vector3f& direction)
{
    const TransformHierarchy& h = *access.hierarchy;
    const AncestorPath path(h, access.index);
    Vector3f v = direction;
    // The ancestors from the root down to the parent, then the entry's own rotation.
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        const TransformTRS& trs = h.localTransforms[path[i]];
        // Rotation is undone before the signs, mirroring the forward order. The same sign factors
        // are applied again, which cancels them as long as each is 1 or -1.
        v = Scale(ScaleSigns(trs.scale), RotateVectorByQuat(ConjugateRotation(trs.rotation), v));
    }
    return RotateVectorByQuat(ConjugateRotation(h.localTransforms[access.index].rotation), v);
}

TransformType GetWorldTransformType(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    uint32_t type = h.transformTypes[access.index];
    for (int32_t k = h.parentIndices[access.index]; k >= 0; k = h.parentIndices[k])
        type = CombineTransformTypes(type, h.transformTypes[k]);
    // If both scale bits are set after combining, non-uniform wins, so callers never see the two
    // together.
    if ((type & kNonUniformScaleTransform) != 0)
        type &= ~uint32_t(kUniformScaleTransform);
    return TransformType(type);
}

void CalculateLocalToWorldMatrices(const TransformHierarchy& hierarchy, Matrix4x4f* matricesByEntry)
{
    const TransformTRS* trs = hierarchy.localTransforms;
    const int32_t* parents = hierarchy.parentIndices;
    const int32_t* next = hierarchy.nextIndices;
    // Entry 0 is taken as the root, so its local matrix is already its world matrix.
    WriteLocalMatrix(trs[0], matricesByEntry[0]);
    // The next order must list a parent before its children, because the parent's finished matrix
    // is read here; index order does not matter. Each entry then costs one append instead of a
    // walk to the root. The output array is indexed by entry, so it must reach the highest linked
    // index, and slots of unlinked entries stay untouched.
    for (int32_t entry = next[0]; entry >= 0; entry = next[entry])
        AppendLocalMatrix(matricesByEntry[parents[entry]], trs[entry], matricesByEntry[entry]);
}
