// Skarrow.UIGeometry (UIGeometry.decl): a widget's positions, texture coordinates and colours, and
// their panel-space copy.
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIGeometry.h"
#include "VexelEngine/Matrix4x4.h"
#include "Skarrow/UIGeometry.usages.h"

namespace
{
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using Vector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;
using Vector4List = Skarrow_BufferList_1_VexelEngine_Vector4_t;

// The entries of a quad.
constexpr int32_t kFirstStorage = 4;

// Scales v to length 1 by dividing by its own length: (0, 3, 4) has length 5 and becomes (0, 0.6,
// 0.8). The length test comes before the division, so a zero vector never divides by zero.
Vector3f Normalized(Vector3f v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The engine's normalisation: a vector too short to have a direction becomes zero.
    if (length <= 1e-5f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(v.x / length, v.y / length, v.z / length);
}
// Most widgets are one quad: its four entries are copied in registers, other counts in one block.
template <class E> void Copy(E* to, const E* from, int32_t count)
{
    if (count == 4)
    {
        // All four entries are read before the first is written, so this path would hold even for
        // overlapping ranges. The memcpy below needs separate ranges and an E that can be copied
        // byte by byte.
        const E a = from[0], b = from[1], c = from[2], d = from[3];
        to[0] = a;
        to[1] = b;
        to[2] = c;
        to[3] = d;
        return;
    }
    // A count of zero or less copies nothing; without the test a negative count would turn into a
    // huge size_t.
    if (count > 0)
        std::memcpy(to, from, sizeof(E) * size_t(count));
}

// The point through the upper 3 x 4 part of the column-major matrix m: m0 x + m4 y + m8 z + m12 and
// so on, each sum taken left to right.
#if defined(__SSE__)
struct PointTransform
{
    // Loads the matrix by columns, c3 being the translation. The fourth lane is zero in all of
    // them and plays no part in the result.
    explicit PointTransform(const float* m)
        : c0(_mm_setr_ps(m[0], m[1], m[2], 0.0f)), c1(_mm_setr_ps(m[4], m[5], m[6], 0.0f)),
          c2(_mm_setr_ps(m[8], m[9], m[10], 0.0f)), c3(_mm_setr_ps(m[12], m[13], m[14], 0.0f))
    {
    }
    Vector3f operator()(const Vector3f& v) const
    {
        // Each coordinate is spread over a whole register and scales its column, so x, y and z of
        // the result are summed together, in the same order as the scalar form below. With an
        // identity matrix whose m12 is 10, (1, 2, 3) gives (11, 2, 3).
        __m128 r = _mm_mul_ps(c0, _mm_set1_ps(v.x));
        r = _mm_add_ps(r, _mm_mul_ps(c1, _mm_set1_ps(v.y)));
        r = _mm_add_ps(r, _mm_mul_ps(c2, _mm_set1_ps(v.z)));
        r = _mm_add_ps(r, c3);
        // The store writes four floats, so the buffer needs four although the last is dropped. The
        // unaligned store puts no demand on the buffer's address.
        float out[4];
        _mm_storeu_ps(out, r);
        return Vector3f(out[0], out[1], out[2]);
    }
    __m128 c0, c1, c2, c3;
};
#else
struct PointTransform
{
    // Keeps the pointer and copies nothing, unlike the SSE form, so the matrix must outlive this
    // object. ApplyTransform meets this with its by-value parameter.
    explicit PointTransform(const float* matrix) : m(matrix) {}
    Vector3f operator()(const Vector3f& v) const
    {
        return Vector3f(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                        m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
    }
    const float* m;
};
#endif

// The address of the list's first stored entry. It belongs to the array the list holds now and
// must be fetched again once the list has been given other storage. The callers here make sure the
// list has entries first.
template <class L, class E> const E* Items(L* list)
{
    return &qorv::vm::Array::Element<E>(list->items, 0);
}
} // namespace

extern "C" void Skarrow_UIGeometry_ctor(Skarrow_UIGeometry_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIGeometry_ctor);
    qorv::codegen::NullCheck(self);
    self->verts = qorv::codegen::New<Vector3List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector3>"));
    self->uvs = qorv::codegen::New<Vector2List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector2>"));
    self->cols = qorv::codegen::New<Color32List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Color32>"));
    self->mRtpVerts = qorv::codegen::New<Vector3List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector3>"));
    // Storage for one quad from the start: most widgets are one quad, and their four small arrays
    // lie close together, where the list's first growth would give each room for 32 entries.
    self->verts->items = SkarrowBufferList::NewStorage(self->verts, kFirstStorage);
    self->uvs->items = SkarrowBufferList::NewStorage(self->uvs, kFirstStorage);
    self->cols->items = SkarrowBufferList::NewStorage(self->cols, kFirstStorage);
    self->mRtpVerts->items = SkarrowBufferList::NewStorage(self->mRtpVerts, kFirstStorage);
}

extern "C" bool Skarrow_UIGeometry_get_hasVertices(Skarrow_UIGeometry_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->verts)->count > 0;
}

// Compares counts and not contents: with 4 vertices transformed and 4 more added to verts, 4
// against 8 gives false until ApplyTransform runs again, while a vertex changed in place goes
// unnoticed. Null lists give false here, whereas hasVertices insists on a list.
extern "C" bool Skarrow_UIGeometry_get_hasTransformed(Skarrow_UIGeometry_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return self->mRtpVerts != nullptr && self->mRtpVerts->count > 0 && self->verts != nullptr &&
           self->mRtpVerts->count == self->verts->count;
}

// Empties source and panel-space lists together, so that WriteToBuffers finds no positions left
// from the previous contents and writes nothing until new vertices have been transformed.
extern "C" void Skarrow_UIGeometry_Clear(Skarrow_UIGeometry_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    SkarrowBufferList::Clear(qorv::codegen::NullCheck(self->verts));
    SkarrowBufferList::Clear(qorv::codegen::NullCheck(self->uvs));
    SkarrowBufferList::Clear(qorv::codegen::NullCheck(self->cols));
    SkarrowBufferList::Clear(qorv::codegen::NullCheck(self->mRtpVerts));
}

// Rebuilds mRtpVerts from verts; WriteToBuffers then reads that copy and never verts itself. It
// has to run again after verts or the matrix changes.
extern "C" void Skarrow_UIGeometry_ApplyTransform(Skarrow_UIGeometry_t* self, Matrix4x4f widgetToPanel,
                                                  bool generateNormals, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Vector3List* out = qorv::codegen::NullCheck(self->mRtpVerts);
    Vector3List* verts = qorv::codegen::NullCheck(self->verts);
    // Emptied before the count is looked at, so a widget without vertices also loses its old
    // panel-space copy.
    SkarrowBufferList::Clear(out);
    const int32_t count = verts->count;
    if (count <= 0)
        return;
    Vector3f* to = SkarrowBufferList::Room<Vector3List, Vector3f>(out, count);
    const Vector3f* from = Items<Vector3List, Vector3f>(verts);
    const PointTransform transform(widgetToPanel.m_Data);
    for (int32_t i = 0; i < count; ++i)
        to[i] = transform(from[i]);
    // Set once the entries are in place, which is what makes hasTransformed true.
    out->count = count;
    // Without normals, mRtpNormal and mRtpTan keep their earlier values. A caller that will pass a
    // normal list to WriteToBuffers must have asked for them here.
    if (!generateNormals)
        return;
    // The widget's facing direction, -z in its own space, turned into panel space. It is
    // normalised again because a scaled matrix changes its length. One normal serves the whole
    // widget, as its vertices share one matrix.
    self->mRtpNormal =
        Normalized(VexelEngine_Matrix4x4_MultiplyVector(&widgetToPanel, Vector3f(0.0f, 0.0f, -1.0f), nullptr));
    const Vector3f t =
        Normalized(VexelEngine_Matrix4x4_MultiplyVector(&widgetToPanel, Vector3f(1.0f, 0.0f, 0.0f), nullptr));
    // The tangent follows the widget's x axis; w is a fixed -1 and is not transformed.
    self->mRtpTan = Vector4f(t.x, t.y, t.z, -1.0f);
}

// Appends the widget's panel-space positions, texture coordinates and colours to the shared lists,
// keeping them in step: entry i of each list describes the same vertex. n may be null, and t is
// then ignored; with n given, t is required.
extern "C" void Skarrow_UIGeometry_WriteToBuffers(Skarrow_UIGeometry_t* self, Vector3List* v, Vector2List* u,
                                                  Color32List* c, Vector3List* n, Vector4List* t,
                                                  const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIGeometry_WriteToBuffers);
    qorv::codegen::NullCheck(self);
    Vector3List* positions = self->mRtpVerts;
    // Nothing transformed means nothing to draw: a quiet return, before the target lists are even
    // checked.
    if (positions == nullptr || positions->count <= 0)
        return;
    // The positions set the number for all lists. With 4 positions, 3 colours are refused, while
    // of 6 colours the first 4 are taken.
    const int32_t count = positions->count;
    // Every entry is read before anything is appended, so a refused call leaves the lists as they were.
    if (self->uvs == nullptr || self->cols == nullptr || self->uvs->count < count || self->cols->count < count)
    {
        GAME_LOG_ERROR(qorv::codegen::NewString("UIGeometry.WriteToBuffers: the texture coordinates or colours "
                                                "are fewer than the vertices; nothing is written."),
                       nullptr);
        return;
    }
    // All targets are checked before the first append. A null found halfway would leave some lists
    // longer than others.
    qorv::codegen::NullCheck(v);
    qorv::codegen::NullCheck(u);
    qorv::codegen::NullCheck(c);
    const bool withNormals = n != nullptr;
    if (withNormals)
        qorv::codegen::NullCheck(t);
    // Each list grows once to take the widget's entries, which are then copied in place.
    Vector3f* toPositions = SkarrowBufferList::Room<Vector3List, Vector3f>(v, count);
    Copy(toPositions, Items<Vector3List, Vector3f>(positions), count);
    // The count goes up after the copy, by the number of entries just written behind the existing
    // ones.
    v->count += count;
    Vector2f* toUvs = SkarrowBufferList::Room<Vector2List, Vector2f>(u, count);
    Copy(toUvs, Items<Vector2List, Vector2f>(self->uvs), count);
    u->count += count;
    ColorRGBA32* toColours = SkarrowBufferList::Room<Color32List, ColorRGBA32>(c, count);
    Copy(toColours, Items<Color32List, ColorRGBA32>(self->cols), count);
    c->count += count;
    if (withNormals)
    {
        Vector3f* normals = SkarrowBufferList::Room<Vector3List, Vector3f>(n, count);
        Vector4f* tangents = SkarrowBufferList::Room<Vector4List, Vector4f>(t, count);
        for (int32_t i = 0; i < count; ++i)
        {
            normals[i] = self->mRtpNormal;
            tangents[i] = self->mRtpTan;
        }
        n->count += count;
        t->count += count;
    }
}
