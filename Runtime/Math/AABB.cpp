/*
 * Does the arithmetic of axis-aligned boxes in two layouts, center with half sizes and min with
 * max corners. The box tests work axis by axis and leave at the first axis that fails, with
 * comparisons phrased so that a NaN gives false. Transforms yield a new axis-aligned box around
 * the moved one, either from absolute matrix entries or by growing an inverted box over eight
 * moved corners. The sphere test for a transformed box picks its method from the transform type
 * and the angles between the axes, and falls back to the box transform plus the plain sphere test.
 */
#include "Runtime/Math/AABB.h"

#include <limits>

#include "Runtime/Math/Matrix3x3f.h"

void MinMaxAABB::Init()
{
    // Infinities are neutral for Min and Max, so the first point becomes both corners. Starting
    // from zero would keep the origin inside the bounds.
    const float inf = std::numeric_limits<float>::infinity();
    m_Min = Vector3f(inf, inf, inf);
    m_Max = Vector3f(-inf, -inf, -inf);
}

void MinMaxAABB::Encapsulate(const Vector3f& point)
{
    m_Min = Min(m_Min, point);
    m_Max = Max(m_Max, point);
}

void MinMaxAABB::Encapsulate(const MinMaxAABB& box)
{
    m_Min = Min(m_Min, box.m_Min);
    m_Max = Max(m_Max, box.m_Max);
}

bool MinMaxAABB::IsValid() const
{
    // A flat box or a single point is valid, since equal corners pass.
    return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z;
}

void GetAABBCorners(const AABB& box, Vector3f corners[8])
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    // For example i = 5 (binary 101) gives +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? c.x + e.x : c.x - e.x, (i & 2) ? c.y + e.y : c.y - e.y,
                              (i & 4) ? c.z + e.z : c.z - e.z);
}

float SqrDistanceToAABB(const Vector3f& point, const AABB& box)
{
    // Sums the squared overshoot per axis. With center 0, extent 1 and point (3, 0.5, -2), x adds
    // 4, y adds nothing and z adds 1, giving 5.
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = point[i] - box.m_Center[i];
        const float e = box.m_Extent[i];
        if (d > e)
            sum += (d - e) * (d - e);
        else if (d < -e)
            sum += (d + e) * (d + e);
    }
    return sum;
}

bool IsPointInsideAABB(const AABB& box, const Vector3f& point)
{
    for (int i = 0; i < 3; ++i)
        if (!(box.m_Center[i] - box.m_Extent[i] <= point[i] && point[i] <= box.m_Center[i] + box.m_Extent[i]))
            return false;
    return true;
}

bool IsAABBInsideAABB(const AABB& a, const AABB& b)
{
    const Vector3f aMin = a.GetMin(), aMax = a.GetMax(), bMin = b.GetMin(), bMax = b.GetMax();
    for (int i = 0; i < 3; ++i)
        if (!(aMin[i] >= bMin[i] && aMax[i] <= bMax[i]))
            return false;
    return true;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Two intervals meet when their centers are no farther apart than the sum of the half sizes:
    // 0..2 and 2..4 have centers 2 apart and half sizes summing to 2, so they touch and count
    // here.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBStrict(const AABB& a, const AABB& b)
{
    // Two boxes that are flat on the same axis do not intersect here, even in the same plane,
    // because 0 < 0 fails.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(a.m_Min[i] <= b.m_Max[i] && b.m_Min[i] <= a.m_Max[i]))
            return false;
    return true;
}

bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectMinMaxAABB(a, b))
        return false;
    // Overlap runs from the larger min to the smaller max: 0..4 and 3..6 give 3..4. Without the
    // test above, disjoint boxes would produce an inverted result.
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Vector3f& sphereCenter, float radius)
{
    // A sphere that just touches the box is a miss, and so is one of zero radius inside it.
    return SqrDistanceToAABB(sphereCenter, box) < radius * radius;
}

bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, TransformType type,
                                    const Vector3f& sphereCenter, float radius)
{
    const Matrix4x4f& m = localToWorld;

    // A matrix that flattens the box has no usable inverse: test its world box instead, which
    // never misses a real overlap.
    auto worldBoxTest = [&]()
    {
        AABB worldBox;
        TransformAABB(localBox, m, worldBox);
        return IntersectAABBSphere(worldBox, sphereCenter, radius);
    };

    if ((type & kNonUniformScaleTransform) == 0)
    {
        // The type has to describe the matrix truthfully: without the uniform scale flag the scale
        // is taken as 1 and not measured. Under uniform scale the axes share one length, so x
        // stands for all three.
        const float s = (type & kUniformScaleTransform) ? Magnitude(m.GetAxisX()) : 1.0f;
        if (!(s > 0.0f))
            return worldBoxTest();
        // Into box space: undo the translation, then the rotation (the 3x3 block is R * s, so its
        // transpose divided by s is R's inverse), then the scale.
        const Vector3f offset = sphereCenter - m.GetPosition();
        const float inverseS = 1.0f / s;
        const Vector3f local(Dot(m.GetAxisX(), offset), Dot(m.GetAxisY(), offset), Dot(m.GetAxisZ(), offset));
        // The axes are s long, so one division by s completes the inverse rotation and the second
        // undoes the scale. With s = 2, axis (2, 0, 0) and offset (4, 0, 0) the dot product is 8
        // and the box space x is 2.
        const Vector3f boxPoint = local * (inverseS * inverseS);
        const float localRadius = radius * inverseS;
        return SqrDistanceToAABB(boxPoint, localBox) < localRadius * localRadius;
    }

    const Vector3f offset = sphereCenter - m.MultiplyPoint3(localBox.m_Center);
    // The box center belongs to the box, so a center within the radius settles the overlap before
    // any axis work.
    if (Magnitude(offset) < radius)
        return true;

    Vector3f axes[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(axes[i]);
        if (!(lengths[i] > 0.0f))
            return worldBoxTest();
        axes[i] /= lengths[i];
    }

    const float kOrthogonalCosine = 1e-4f;
    const bool orthogonal = std::fabs(Dot(axes[0], axes[1])) <= kOrthogonalCosine &&
                            std::fabs(Dot(axes[0], axes[2])) <= kOrthogonalCosine &&
                            std::fabs(Dot(axes[1], axes[2])) <= kOrthogonalCosine;
    if (orthogonal)
    {
        // Extent times axis length is the half size in world units. Perpendicular axes let the
        // overshoots add up as squares; on skewed axes this sum would be wrong.
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float p =
                std::fmax(std::fabs(Dot(axes[i], offset)) - localBox.m_Extent[i] * lengths[i], 0.0f);
            sum += p * p;
        }
        return sum < radius * radius;
    }

    // Skewed axes: the box is the intersection of three slabs, slab i bounded by the planes on
    // which the offset's coordinate along normalised axis i (its dot product with row i of the
    // inverse basis) is +-extent_i * l_i. The distance to the farthest slab never exceeds the
    // distance to the box, so the test never rejects a sphere that touches the box. Coordinates
    // are divided by the row's length to become distances: rows of an inverse of unit axes are
    // at least 1 long, and undivided they would overstate the gap and cull visible objects.
    Matrix4x4f basis;
    basis.SetBasis(axes[0], axes[1], axes[2]);
    Matrix4x4f inverse;
    if (!InvertMatrix3DAffine(basis, inverse))
        return worldBoxTest();
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const Vector3f row(inverse.Get(i, 0), inverse.Get(i, 1), inverse.Get(i, 2));
        const float gap = std::fmax(std::fabs(Dot(row, offset)) - localBox.m_Extent[i] * lengths[i], 0.0f);
        largest = std::fmax(largest, gap / Magnitude(row));
    }
    return largest < radius;
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    // Absolute entries add up the farthest reach of the extents along each world axis, whatever
    // the signs. A quarter turn about z makes extent (1, 2, 3) into (2, 1, 3). Results are stored
    // last, so box and out may be the same object.
    const Vector3f center = m.MultiplyPoint3(box.m_Center);
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m.Get(i, 0)) * box.m_Extent.x + std::fabs(m.Get(i, 1)) * box.m_Extent.y +
                    std::fabs(m.Get(i, 2)) * box.m_Extent.z;
    out.m_Center = center;
    out.m_Extent = extent;
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    MinMaxAABB bounds;
    bounds.Init();
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    out = AABB(bounds);
}

void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    const Vector3f center = r.MultiplyVector3(box.m_Center) + position;
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(r.Get(i, 0)) * box.m_Extent.x + std::fabs(r.Get(i, 1)) * box.m_Extent.y +
                    std::fabs(r.Get(i, 2)) * box.m_Extent.z;
    out.m_Center = center;
    out.m_Extent = extent;
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    // Undoes the forward transform in reverse order: position first, then rotation by the
    // transpose, which is the inverse of a rotation matrix. The extents therefore read columns
    // where the forward version reads rows. A round trip can grow the box, since each pass
    // encloses a turned box.
    const Vector3f center = r.MultiplyVector3Transpose(box.m_Center - position);
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(r.Get(0, i)) * box.m_Extent.x + std::fabs(r.Get(1, i)) * box.m_Extent.y +
                    std::fabs(r.Get(2, i)) * box.m_Extent.z;
    out.m_Center = center;
    out.m_Extent = extent;
}

void TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& out)
{
    // Collecting into a local box keeps the input corners intact while they are still read, even
    // if out is the same object as box.
    MinMaxAABB bounds;
    bounds.Init();
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner((i & 1) ? box.m_Max.x : box.m_Min.x, (i & 2) ? box.m_Max.y : box.m_Min.y,
                              (i & 4) ? box.m_Max.z : box.m_Min.z);
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    }
    out = bounds;
}
