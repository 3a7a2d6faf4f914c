// VexelEngine.Matrix4x4 (the engine's column-major Matrix4x4f), Bounds (AABB), Rect (Rectf), Ray
// and RaycastHit: computed here except the box test of Bounds.Contains, an engine internal call.
#include <cmath>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/VexelEngine/MathShared.h"
#include "Managed/VexelEngine/ValueText.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/MathGeometry.usages.h"
#include "VexelEngine/Matrix4x4.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/RaycastHit.h"
#include "VexelEngine/Rect.h"
#include "VexelEngine/Vector4.h"

namespace vx = vexel::math;

namespace
{

// The element at index, 0..15; any other index raises System.IndexOutOfRangeException.
float& Element(Matrix4x4f* m, int32_t index)
{
    // The index is signed and often computed from a row and a column, so both ends need the test.
    // The access below relies on Raise not returning.
    if (index < 0 || index > 15)
        qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
            qorv_defaults.corlib, "System", "IndexOutOfRangeException", "Invalid matrix index!"));
    // Returning a reference lets the getters and setters share this one range check.
    return m->m_Data[index];
}

// Component by component through vx::Same, with no tolerance; Bounds.Equals uses it for both
// centre and extents.
bool SameVector(const Vector3f& a, const Vector3f& b)
{
    return vx::Same(a.x, b.x) && vx::Same(a.y, b.y) && vx::Same(a.z, b.z);
}

// The components are shifted by different amounts so that equal ones do not cancel in the xor.
int32_t VectorHash(const Vector3f& v)
{
    return vx::Hash(v.x) ^ (vx::Hash(v.y) << 2) ^ (vx::Hash(v.z) >> 2);
}

// The same mix as for three components, with w shifted right by 1. The matrix hash applies it to
// each column.
int32_t VectorHash(const Vector4f& v)
{
    return vx::Hash(v.x) ^ (vx::Hash(v.y) << 2) ^ (vx::Hash(v.z) >> 2) ^ (vx::Hash(v.w) >> 1);
}

// Reads column i with no range check, unlike GetColumn, so i must be 0..3. Column 3, for example,
// is elements 12 to 15.
Vector4f Column(const Matrix4x4f& m, int32_t i)
{
    return Vector4f(m.m_Data[4 * i], m.m_Data[4 * i + 1], m.m_Data[4 * i + 2], m.m_Data[4 * i + 3]);
}

Vector3f Add(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector3f Subtract(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vector3f Times(const Vector3f& a, float d)
{
    return Vector3f(a.x * d, a.y * d, a.z * d);
}

// Turns two corners into the stored form, centre and half size. The corners are not sorted: a min
// above max gives a negative extent on that axis.
void SetMinMax(AABB* self, const Vector3f& min, const Vector3f& max)
{
    // The extent must be written first, because the centre is derived from it: min 0 and max 10
    // give extent 5 and centre 0 + 5 = 5. As min is read again after this write, it must not refer
    // to the box's own m_Extent.
    self->m_Extent = Times(Subtract(max, min), 0.5f);
    self->m_Center = Add(min, self->m_Extent);
}

// Grows the box just enough to hold the point; a point already inside leaves both corners where
// they were.
void Encapsulate(AABB* self, const Vector3f& point)
{
    // Both corners are worked out before SetMinMax overwrites the fields. On one axis, centre 0
    // and extent 1 with a point at 5 give corners -1 and 5, hence extent 3 and centre 2.
    const Vector3f min = Subtract(self->m_Center, self->m_Extent);
    const Vector3f max = Add(self->m_Center, self->m_Extent);
    SetMinMax(self, Vector3f(vx::Min(min.x, point.x), vx::Min(min.y, point.y), vx::Min(min.z, point.z)),
              Vector3f(vx::Max(max.x, point.x), vx::Max(max.y, point.y), vx::Max(max.z, point.z)));
}

} // namespace

// --- Matrix4x4 ------------------------------------------------------------------------------------

extern "C" float VexelEngine_Matrix4x4_get_Item_Int32(Matrix4x4f* self, int32_t index, const QorvMethod*)
{
    return Element(self, index);
}

extern "C" void VexelEngine_Matrix4x4_set_Item_Int32_Single(Matrix4x4f* self, int32_t index, float value,
                                                            const QorvMethod*)
{
    // Element returns a reference, so the assignment writes straight into the matrix once the
    // index has passed the check.
    Element(self, index) = value;
}

// Element (row, column) is index row + 4 * column, checked as a single index.
extern "C" float VexelEngine_Matrix4x4_get_Item_Int32_Int32(Matrix4x4f* self, int32_t row, int32_t column,
                                                            const QorvMethod*)
{
    // Only the combined index is checked, so a row past 3 does not raise by itself: row 5, column
    // 0 is index 5, the same element as row 1, column 1.
    return Element(self, row + column * 4);
}

extern "C" void VexelEngine_Matrix4x4_set_Item_Int32_Int32_Single(Matrix4x4f* self, int32_t row,
                                                                  int32_t column, float value,
                                                                  const QorvMethod*)
{
    // Row 1, column 2 writes element 1 + 2 * 4 = 9. The check is on the combined index, as in the
    // getter.
    Element(self, row + column * 4) = value;
}

extern "C" Vector4f VexelEngine_Matrix4x4_GetColumn(Matrix4x4f* self, int32_t i, const QorvMethod*)
{
    // The range check comes from Element: column 4 starts at index 16 and column -1 at index -4,
    // and both raise.
    return Vector4f(Element(self, 4 * i), Element(self, 4 * i + 1), Element(self, 4 * i + 2),
                    Element(self, 4 * i + 3));
}

// Column-vector convention: the product applied to a vector has the effect of rhs first and then
// lhs, so the operands cannot be swapped.
extern "C" Matrix4x4f VexelEngine_Matrix4x4_op_Multiply(Matrix4x4f lhs, Matrix4x4f rhs, const QorvMethod*)
{
    // Left without initial values here, since the loops assign each of the sixteen elements
    // exactly once.
    Matrix4x4f result;
    // Each element is a row of lhs, whose entries lie 4 apart, times a column of rhs, whose
    // entries are adjacent. For row 1, column 2: result[9] = lhs[1] * rhs[8] + lhs[5] * rhs[9] +
    // lhs[9] * rhs[10] + lhs[13] * rhs[11].
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            result.m_Data[row + 4 * column] = lhs.m_Data[row] * rhs.m_Data[4 * column] +
                                              lhs.m_Data[row + 4] * rhs.m_Data[4 * column + 1] +
                                              lhs.m_Data[row + 8] * rhs.m_Data[4 * column + 2] +
                                              lhs.m_Data[row + 12] * rhs.m_Data[4 * column + 3];
    return result;
}

// Transforms v as a position, with an implied w of 1, so the translation in elements 12 to 14 is
// added.
extern "C" Vector3f VexelEngine_Matrix4x4_MultiplyPoint3x4(Matrix4x4f* self, Vector3f v, const QorvMethod*)
{
    const float* m = self->m_Data;
    // The bottom row, elements 3, 7, 11 and 15, is not read and there is no division by w. The
    // result is the full transform only for matrices whose bottom row is 0, 0, 0, 1.
    return Vector3f(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12],
                    m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                    m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
}

extern "C" Vector3f VexelEngine_Matrix4x4_MultiplyVector(Matrix4x4f* self, Vector3f v, const QorvMethod*)
{
    const float* m = self->m_Data;
    // The same sums as in MultiplyPoint3x4 without elements 12 to 14, so translation has no
    // effect. Suited to directions; scale in the matrix still changes the length.
    return Vector3f(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                    m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

extern "C" Matrix4x4f VexelEngine_Matrix4x4_Scale(Vector3f v, const QorvMethod*)
{
    // The empty braces zero the elements, so only the diagonal has to be set below.
    Matrix4x4f result{};
    result.m_Data[0] = v.x;
    result.m_Data[5] = v.y;
    result.m_Data[10] = v.z;
    // Keeps w at 1, so points stay points when this matrix is multiplied with others.
    result.m_Data[15] = 1.0f;
    return result;
}

extern "C" Matrix4x4f VexelEngine_Matrix4x4_get_zero(const QorvMethod*)
{
    return Matrix4x4f{};
}

extern "C" Matrix4x4f VexelEngine_Matrix4x4_get_identity(const QorvMethod*)
{
    Matrix4x4f result{};
    // Elements 0, 5, 10 and 15 are the diagonal, as index row + 4 * column steps by 5 when row
    // equals column.
    result.m_Data[0] = result.m_Data[5] = result.m_Data[10] = result.m_Data[15] = 1.0f;
    return result;
}

extern "C" bool VexelEngine_Matrix4x4_Equals(Matrix4x4f* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Matrix4x4_Equals);
    // The exact class check guards the cast below: sixteen floats are read from the unboxed data,
    // so it must really be a Matrix4x4.
    if (other == nullptr || other->klass != QORV_CLASS("VexelEngine.Matrix4x4"))
        return false;
    const Matrix4x4f* m = static_cast<const Matrix4x4f*>(qorv::vm::Object::Unbox(other));
    // Compares in storage order and stops at the first element that differs.
    for (int i = 0; i < 16; ++i)
        if (!vx::Same(self->m_Data[i], m->m_Data[i]))
            return false;
    return true;
}

extern "C" int32_t VexelEngine_Matrix4x4_GetHashCode(Matrix4x4f* self, const QorvMethod*)
{
    // The columns are mixed with the same shifts that VectorHash uses for x, y, z and w, so
    // identical columns do not cancel out.
    return VectorHash(Column(*self, 0)) ^ (VectorHash(Column(*self, 1)) << 2) ^
           (VectorHash(Column(*self, 2)) >> 2) ^ (VectorHash(Column(*self, 3)) >> 1);
}

// --- Bounds ---------------------------------------------------------------------------------------

extern "C" void VexelEngine_Bounds_ctor(AABB* self, Vector3f center, Vector3f size, const QorvMethod*)
{
    self->m_Center = center;
    // The box stores half the size: a size of 2 becomes an extent of 1. Code that touches m_Extent
    // directly must not treat it as the full size.
    self->m_Extent = Times(size, 0.5f);
}

extern "C" Vector3f VexelEngine_Bounds_get_center(AABB* self, const QorvMethod*)
{
    return self->m_Center;
}

extern "C" void VexelEngine_Bounds_set_center(AABB* self, Vector3f value, const QorvMethod*)
{
    // Moves the whole box; the size stays, while min and max both shift.
    self->m_Center = value;
}

extern "C" Vector3f VexelEngine_Bounds_get_size(AABB* self, const QorvMethod*)
{
    // Undoes the halving done when a size is stored.
    return Times(self->m_Extent, 2.0f);
}

extern "C" void VexelEngine_Bounds_set_size(AABB* self, Vector3f value, const QorvMethod*)
{
    // Resizes about the unchanged centre, so both min and max move.
    self->m_Extent = Times(value, 0.5f);
}

extern "C" Vector3f VexelEngine_Bounds_get_extents(AABB* self, const QorvMethod*)
{
    return self->m_Extent;
}

extern "C" void VexelEngine_Bounds_set_extents(AABB* self, Vector3f value, const QorvMethod*)
{
    // Takes half sizes and stores them as they are; set_size takes the full size and halves it.
    self->m_Extent = value;
}

extern "C" Vector3f VexelEngine_Bounds_get_min(AABB* self, const QorvMethod*)
{
    return Subtract(self->m_Center, self->m_Extent);
}

extern "C" void VexelEngine_Bounds_set_min(AABB* self, Vector3f value, const QorvMethod*)
{
    // The max corner is computed from the current fields before SetMinMax changes them, so it
    // stays put while centre and extent both change. On one axis, a box 0..10 given min 4 gets
    // extent 3 and centre 7.
    SetMinMax(self, value, Add(self->m_Center, self->m_Extent));
}

extern "C" Vector3f VexelEngine_Bounds_get_max(AABB* self, const QorvMethod*)
{
    return Add(self->m_Center, self->m_Extent);
}

extern "C" void VexelEngine_Bounds_set_max(AABB* self, Vector3f value, const QorvMethod*)
{
    // The mirror of set_min: the min corner is kept. On one axis, a box 0..10 given max 20 gets
    // extent 10 and centre 10.
    SetMinMax(self, Subtract(self->m_Center, self->m_Extent), value);
}

extern "C" void VexelEngine_Bounds_SetMinMax(AABB* self, Vector3f min, Vector3f max, const QorvMethod*)
{
    SetMinMax(self, min, max);
}

extern "C" void VexelEngine_Bounds_Encapsulate_VexelEngine_Vector3(AABB* self, Vector3f point,
                                                                   const QorvMethod*)
{
    Encapsulate(self, point);
}

extern "C" void VexelEngine_Bounds_Encapsulate_VexelEngine_Bounds(AABB* self, AABB bounds, const QorvMethod*)
{
    // Two opposite corners are enough, since the box is aligned to the axes and each call extends
    // the axes independently. The argument is a copy, so passing the box itself is fine even
    // though the first call rewrites self.
    Encapsulate(self, Subtract(bounds.m_Center, bounds.m_Extent));
    Encapsulate(self, Add(bounds.m_Center, bounds.m_Extent));
}

// Boxes that only touch intersect.
extern "C" bool VexelEngine_Bounds_Intersects(AABB* self, AABB bounds, const QorvMethod*)
{
    const Vector3f min = Subtract(self->m_Center, self->m_Extent), max = Add(self->m_Center, self->m_Extent);
    const Vector3f otherMin = Subtract(bounds.m_Center, bounds.m_Extent);
    const Vector3f otherMax = Add(bounds.m_Center, bounds.m_Extent);
    // The boxes must overlap on all three axes; a gap on a single one gives false. The comparisons
    // include equality, so on one axis 0..1 and 1..2 meet at 1 and count as overlapping.
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

extern "C" bool VexelEngine_Bounds_Internal_Contains(AABB m, Vector3f point, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Bounds_Internal_Contains);
    // The internal call takes pointers. They point at this method's by-value parameters, so the
    // caller's box and point are not exposed to it.
    return VexelEngine_Bounds_INTERNAL_CALL_Internal_Contains_Wrapper(
        &m, &point, QORV_METHOD("VexelEngine.Bounds::INTERNAL_CALL_Internal_Contains"));
}

extern "C" bool VexelEngine_Bounds_Contains(AABB* self, Vector3f point, const QorvMethod* method)
{
    // Passes a copy of the box. The method argument is only handed along; the callee leaves it
    // unnamed and looks up its own method.
    return VexelEngine_Bounds_Internal_Contains(*self, point, method);
}

extern "C" bool VexelEngine_Bounds_Equals(AABB* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Bounds_Equals);
    if (other == nullptr || other->klass != QORV_CLASS("VexelEngine.Bounds"))
        return false;
    const AABB* b = static_cast<const AABB*>(qorv::vm::Object::Unbox(other));
    // Compares the stored centre and extents, not the min and max corners derived from them.
    return SameVector(self->m_Center, b->m_Center) && SameVector(self->m_Extent, b->m_Extent);
}

extern "C" int32_t VexelEngine_Bounds_GetHashCode(AABB* self, const QorvMethod*)
{
    // Built from the two fields that Equals compares; the shift keeps a box whose centre equals
    // its extents from hashing to 0.
    return VectorHash(self->m_Center) ^ (VectorHash(self->m_Extent) << 2);
}

// --- Rect -----------------------------------------------------------------------------------------

extern "C" void VexelEngine_Rect_ctor_Single_Single_Single_Single(Rectf* self, float x, float y, float width,
                                                                  float height, const QorvMethod*)
{
    *self = Rectf(x, y, width, height);
}

extern "C" void VexelEngine_Rect_ctor_VexelEngine_Rect(Rectf* self, Rectf source, const QorvMethod*)
{
    *self = source;
}

extern "C" float VexelEngine_Rect_get_x(Rectf* self, const QorvMethod*)
{
    return self->x;
}

extern "C" void VexelEngine_Rect_set_x(Rectf* self, float value, const QorvMethod*)
{
    // Moves the rectangle: width is kept, so the right edge moves too. set_xMin differs in holding
    // the right edge still.
    self->x = value;
}

extern "C" float VexelEngine_Rect_get_y(Rectf* self, const QorvMethod*)
{
    return self->y;
}

extern "C" void VexelEngine_Rect_set_y(Rectf* self, float value, const QorvMethod*)
{
    // Moves the rectangle vertically with its height unchanged, unlike set_yMin.
    self->y = value;
}

extern "C" float VexelEngine_Rect_get_width(Rectf* self, const QorvMethod*)
{
    return self->width;
}

extern "C" void VexelEngine_Rect_set_width(Rectf* self, float value, const QorvMethod*)
{
    self->width = value;
}

extern "C" float VexelEngine_Rect_get_height(Rectf* self, const QorvMethod*)
{
    return self->height;
}

extern "C" void VexelEngine_Rect_set_height(Rectf* self, float value, const QorvMethod*)
{
    self->height = value;
}

extern "C" float VexelEngine_Rect_get_xMin(Rectf* self, const QorvMethod*)
{
    return self->x;
}

// Keeps the right edge.
extern "C" void VexelEngine_Rect_set_xMin(Rectf* self, float value, const QorvMethod*)
{
    // The width must be updated while x still holds the old value. With x 10, width 20 and a new
    // xMin of 15, the width becomes 30 - 15 = 15 and the right edge stays at 30. Setting x first
    // would leave the width at 20 and push the edge to 35.
    self->width = (self->x + self->width) - value;
    self->x = value;
}

extern "C" float VexelEngine_Rect_get_yMin(Rectf* self, const QorvMethod*)
{
    return self->y;
}

// Keeps the bottom edge.
extern "C" void VexelEngine_Rect_set_yMin(Rectf* self, float value, const QorvMethod*)
{
    // The height comes first for the same reason as the width in set_xMin: the far edge is
    // computed from the old y.
    self->height = (self->y + self->height) - value;
    self->y = value;
}

extern "C" float VexelEngine_Rect_get_xMax(Rectf* self, const QorvMethod*)
{
    // Derived on each call, as only position and size are stored; it follows changes to x as well
    // as to width.
    return self->x + self->width;
}

extern "C" void VexelEngine_Rect_set_xMax(Rectf* self, float value, const QorvMethod*)
{
    // The left edge stays and only the width changes: x 10 and a new xMax of 25 give width 15. A
    // value left of x gives a negative width.
    self->width = value - self->x;
}

extern "C" float VexelEngine_Rect_get_yMax(Rectf* self, const QorvMethod*)
{
    return self->y + self->height;
}

extern "C" void VexelEngine_Rect_set_yMax(Rectf* self, float value, const QorvMethod*)
{
    // As in set_xMax, y is kept and a value below y gives a negative height.
    self->height = value - self->y;
}

// The minimum edges are inside, the maximum edges outside.
extern "C" bool VexelEngine_Rect_Contains_VexelEngine_Vector2(Rectf* self, Vector2f point, const QorvMethod*)
{
    // With half-open edges, a point on the border shared by two adjoining rectangles belongs to
    // one of them only. For x 0 and width 10, 0 is inside and 10 is not. A zero or negative width
    // or height contains no point.
    return point.x >= self->x && point.x < self->x + self->width && point.y >= self->y &&
           point.y < self->y + self->height;
}

extern "C" bool VexelEngine_Rect_Contains_VexelEngine_Vector3(Rectf* self, Vector3f point,
                                                              const QorvMethod* method)
{
    // The z component is dropped, so depth has no influence on the result.
    return VexelEngine_Rect_Contains_VexelEngine_Vector2(self, Vector2f(point.x, point.y), method);
}

extern "C" bool VexelEngine_Rect_op_Inequality(Rectf lhs, Rectf rhs, const QorvMethod*)
{
    // Exact float comparison with no tolerance, unlike the == of Color. A NaN field makes a
    // rectangle unequal even to itself.
    return lhs.x != rhs.x || lhs.y != rhs.y || lhs.width != rhs.width || lhs.height != rhs.height;
}

extern "C" bool VexelEngine_Rect_op_Equality(Rectf lhs, Rectf rhs, const QorvMethod* method)
{
    // Defined as the negation, so the two operators give opposite answers even when a field is
    // NaN.
    return !VexelEngine_Rect_op_Inequality(lhs, rhs, method);
}

extern "C" bool VexelEngine_Rect_Equals(Rectf* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Rect_Equals);
    if (other == nullptr || other->klass != QORV_CLASS("VexelEngine.Rect"))
        return false;
    const Rectf* r = static_cast<const Rectf*>(qorv::vm::Object::Unbox(other));
    // Goes through vx::Same for each field, while the operators use the built-in float comparison.
    return vx::Same(self->x, r->x) && vx::Same(self->y, r->y) && vx::Same(self->width, r->width) &&
           vx::Same(self->height, r->height);
}

extern "C" int32_t VexelEngine_Rect_GetHashCode(Rectf* self, const QorvMethod*)
{
    // The order is x, width, y, height, with width taking the left shift and y the right shift by
    // 2. It differs from the order in which Equals compares the fields, which does no harm as the
    // same four are used.
    return vx::Hash(self->x) ^ (vx::Hash(self->width) << 2) ^ (vx::Hash(self->y) >> 2) ^
           (vx::Hash(self->height) >> 1);
}

// --- Ray and RaycastHit ---------------------------------------------------------------------------

// The direction is stored normalised; one of length 1e-05 or less becomes zero.
extern "C" void VexelEngine_Ray_ctor(VexelEngine_Ray_t* self, Vector3f origin, Vector3f direction,
                                     const QorvMethod*)
{
    self->m_Origin = origin;
    const float magnitude =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Dividing by the length gives a unit vector: (0, 3, 4) has length 5 and becomes (0, 0.6,
    // 0.8). The test avoids dividing by zero or by a tiny length; a NaN length fails it too and
    // yields the zero vector.
    self->m_Direction =
        magnitude > vx::kNormalizeEpsilon
            ? Vector3f(direction.x / magnitude, direction.y / magnitude, direction.z / magnitude)
            : Vector3f(0.0f, 0.0f, 0.0f);
}

extern "C" Vector3f VexelEngine_Ray_get_origin(VexelEngine_Ray_t* self, const QorvMethod*)
{
    return self->m_Origin;
}

extern "C" Vector3f VexelEngine_Ray_get_direction(VexelEngine_Ray_t* self, const QorvMethod*)
{
    return self->m_Direction;
}

extern "C" Vector3f VexelEngine_Ray_GetPoint(VexelEngine_Ray_t* self, float distance, const QorvMethod*)
{
    // As the stored direction has length 1, distance is the real length along the ray, and a
    // negative one lies behind the origin. If the constructor stored a zero direction, the result
    // is the origin for each finite distance.
    return Add(self->m_Origin, Times(self->m_Direction, distance));
}

extern "C" Vector3f VexelEngine_RaycastHit_get_point(VexelEngine_RaycastHit_t* self, const QorvMethod*)
{
    return self->m_Point;
}

extern "C" Vector3f VexelEngine_RaycastHit_get_normal(VexelEngine_RaycastHit_t* self, const QorvMethod*)
{
    return self->m_Normal;
}

extern "C" float VexelEngine_RaycastHit_get_distance(VexelEngine_RaycastHit_t* self, const QorvMethod*)
{
    return self->m_Distance;
}

// Row by row: the elements of row 0, columns 0 to 3, then row 1, ...
extern "C" QorvString* VexelEngine_Matrix4x4_ToString(Matrix4x4f* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Matrix4x4_ToString);
    // Sixteen slots, one per placeholder of the format string below.
    QorvArray* elements = qorv::codegen::NewArray(qorv_defaults.objectClass, 16);
    // Transposes while boxing: the array is filled row by row, whereas the matrix is stored column
    // by column. Row 1, column 2 goes to slot 6 and is read from element 9.
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            qorv::codegen::ArrayElement<QorvObject*>(elements, row * 4 + column) =
                vx::BoxedFloat(self->m_Data[row + 4 * column]);
    // Tabs separate the columns and each row ends in a newline, the last one included, so the text
    // itself ends with a line break.
    return qorv::codegen::CallMethod<QorvString*>(
        QORV_METHOD("VexelEngine.StringFormat::Format"),
        QORV_STRING("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n{8:F5}\t{9:F5}\t{10:F5}"
                    "\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n"),
        elements);
}

extern "C" QorvString* VexelEngine_Bounds_ToString(AABB* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Bounds_ToString);
    QorvClass* vector = QORV_CLASS("VexelEngine.Vector3");
    // Both vectors are boxed whole, leaving their text to the formatter. The second one is the
    // half size, not the value get_size returns.
    return vx::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("Center: {0}, Extents: {1}"),
        {qorv::codegen::Box(vector, self->m_Center), qorv::codegen::Box(vector, self->m_Extent)});
}

extern "C" QorvString* VexelEngine_Rect_ToString(Rectf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Rect_ToString);
    // Shows position and size with two decimals, not the max edges.
    return vx::FormatValues(QORV_METHOD("VexelEngine.StringFormat::Format"),
                            QORV_STRING("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})"),
                            {vx::BoxedFloat(self->x), vx::BoxedFloat(self->y), vx::BoxedFloat(self->width),
                             vx::BoxedFloat(self->height)});
}

extern "C" QorvString* VexelEngine_Ray_ToString(VexelEngine_Ray_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Ray_ToString);
    QorvClass* vector = QORV_CLASS("VexelEngine.Vector3");
    // The direction shown is the stored, normalised one, which can differ from the vector given to
    // the constructor.
    return vx::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("Origin: {0}, Dir: {1}"),
        {qorv::codegen::Box(vector, self->m_Origin), qorv::codegen::Box(vector, self->m_Direction)});
}
