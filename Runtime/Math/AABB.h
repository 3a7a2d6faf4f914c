#pragma once
// Axis-aligned boxes: AABB as center and extent (half sizes, expected non-negative), spanning
// center - extent .. center + extent, and MinMaxAABB as min and max corners; with their
// corners, transforms, containment and overlap tests.
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector3f.h"

class MinMaxAABB;

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& box);

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent)
    {
        m_Center = center;
        m_Extent = extent;
    }
    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }
    bool operator!=(const AABB& b) const { return !(*this == b); }

    static const char* GetTypeString() { return "AABB"; }
    // Memory bytes equal stream bytes (packed floats): arrays may be transferred as one block.
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Meta flag 0x200000 marks the two vector fields (recorded in the type tree unchanged).
        const int kVectorFieldMetaFlags = 0x200000;
        transfer.Transfer(m_Center, "m_Center", kVectorFieldMetaFlags);
        transfer.Transfer(m_Extent, "m_Extent", kVectorFieldMetaFlags);
    }

    // The empty box of meshes, renderers and particles: center and extent zero.
    static const AABB zero;
};

inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    // An inverted box (+infinity min, -infinity max) that any Encapsulate replaces.
    void Init();
    void Encapsulate(const Vector3f& point);
    void Encapsulate(const MinMaxAABB& box);
    // False for a box that encloses nothing (min > max on some axis, as after Init).
    bool IsValid() const;
};

inline AABB::AABB(const MinMaxAABB& box) : m_Center(box.GetCenter()), m_Extent(box.GetExtent()) {}

// Corner i has +extent on x when bit 0 of i is set, on y by bit 1, on z by bit 2 (else -extent).
void GetAABBCorners(const AABB& box, Vector3f corners[8]);
// Squared distance from a point to the box; 0 inside.
float SqrDistanceToAABB(const Vector3f& point, const AABB& box);
// Boundaries count as inside.
bool IsPointInsideAABB(const AABB& box, const Vector3f& point);
// a lies within b, boundaries included.
bool IsAABBInsideAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes do not intersect.
bool IntersectAABBAABBStrict(const AABB& a, const AABB& b);
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// The overlap of a and b; false (out untouched) when they do not intersect.
bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
// Squared distance to the box strictly below radius squared.
bool IntersectAABBSphere(const AABB& box, const Vector3f& sphereCenter, float radius);
// A local box under a local-to-world matrix against a world sphere. Exact for matrices without
// non-uniform scale and for non-uniform scale on orthogonal axes; with skewed axes a
// conservative approximation.
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, TransformType type,
                                    const Vector3f& sphereCenter, float radius);

// Box of the transformed box by the 3x4 part of the matrix.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out);
// The same from the eight transformed corners (also for non-affine 3x4 parts).
void TransformAABBSlow(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& out);
