// Skarrow.UIGeometry (UIGeometry.decl): a widget's positions, texture coordinates and colours, and
// their panel-space copy.
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Managed/Skarrow/BufferListSteps.h"
#include "Managed/Skarrow/GameLogCalls.h"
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

Vector3f Normalized(Vector3f v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The engine's normalisation: a vector too short to have a direction becomes zero.
    if (length <= 1e-5f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(v.x / length, v.y / length, v.z / length);
}
// Room for `more` entries past the count, so that the caller writes them in place and moves the
// count once.
template <class L, class E> E* Room(L* list, int32_t more)
{
    while (SkarrowBufferList::Capacity(list) - list->count < more)
        SkarrowBufferList::Grow<L, E>(list);
    return &qorv::vm::Array::Element<E>(list->items, static_cast<size_t>(list->count));
}

template <class E> void Copy(E* to, const E* from, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        to[i] = from[i];
}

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
}

extern "C" bool Skarrow_UIGeometry_get_hasVertices(Skarrow_UIGeometry_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->verts)->count > 0;
}

extern "C" bool Skarrow_UIGeometry_get_hasTransformed(Skarrow_UIGeometry_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return self->mRtpVerts != nullptr && self->mRtpVerts->count > 0 && self->verts != nullptr &&
           self->mRtpVerts->count == self->verts->count;
}

extern "C" void Skarrow_UIGeometry_Clear(Skarrow_UIGeometry_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    SkarrowBufferList::Clear(qorv::codegen::NullCheck(self->verts));
    SkarrowBufferList::Clear(qorv::codegen::NullCheck(self->uvs));
    SkarrowBufferList::Clear(qorv::codegen::NullCheck(self->cols));
    SkarrowBufferList::Clear(qorv::codegen::NullCheck(self->mRtpVerts));
}

extern "C" void Skarrow_UIGeometry_ApplyTransform(Skarrow_UIGeometry_t* self, Matrix4x4f widgetToPanel,
                                                  bool generateNormals, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Vector3List* out = qorv::codegen::NullCheck(self->mRtpVerts);
    Vector3List* verts = qorv::codegen::NullCheck(self->verts);
    SkarrowBufferList::Clear(out);
    const int32_t count = verts->count;
    if (count <= 0)
        return;
    Vector3f* to = Room<Vector3List, Vector3f>(out, count);
    const Vector3f* from = Items<Vector3List, Vector3f>(verts);
    const float* m = widgetToPanel.m_Data;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3f v = from[i];
        to[i] = Vector3f(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12],
                         m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                         m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
    }
    out->count = count;
    if (!generateNormals)
        return;
    self->mRtpNormal =
        Normalized(VexelEngine_Matrix4x4_MultiplyVector(&widgetToPanel, Vector3f(0.0f, 0.0f, -1.0f), nullptr));
    const Vector3f t =
        Normalized(VexelEngine_Matrix4x4_MultiplyVector(&widgetToPanel, Vector3f(1.0f, 0.0f, 0.0f), nullptr));
    self->mRtpTan = Vector4f(t.x, t.y, t.z, -1.0f);
}

extern "C" void Skarrow_UIGeometry_WriteToBuffers(Skarrow_UIGeometry_t* self, Vector3List* v, Vector2List* u,
                                                  Color32List* c, Vector3List* n, Vector4List* t,
                                                  const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIGeometry_WriteToBuffers);
    qorv::codegen::NullCheck(self);
    Vector3List* positions = self->mRtpVerts;
    if (positions == nullptr || positions->count <= 0)
        return;
    const int32_t count = positions->count;
    // Every entry is read before anything is appended, so a refused call leaves the lists as they were.
    if (self->uvs == nullptr || self->cols == nullptr || self->uvs->count < count || self->cols->count < count)
    {
        GAME_LOG_ERROR(qorv::codegen::NewString("UIGeometry.WriteToBuffers: the texture coordinates or colours "
                                                "are fewer than the vertices; nothing is written."),
                       nullptr);
        return;
    }
    qorv::codegen::NullCheck(v);
    qorv::codegen::NullCheck(u);
    qorv::codegen::NullCheck(c);
    const bool withNormals = n != nullptr;
    if (withNormals)
        qorv::codegen::NullCheck(t);
    // Each list grows once to take the widget's entries, which are then copied in place.
    Vector3f* toPositions = Room<Vector3List, Vector3f>(v, count);
    Copy(toPositions, Items<Vector3List, Vector3f>(positions), count);
    v->count += count;
    Vector2f* toUvs = Room<Vector2List, Vector2f>(u, count);
    Copy(toUvs, Items<Vector2List, Vector2f>(self->uvs), count);
    u->count += count;
    ColorRGBA32* toColours = Room<Color32List, ColorRGBA32>(c, count);
    Copy(toColours, Items<Color32List, ColorRGBA32>(self->cols), count);
    c->count += count;
    if (withNormals)
    {
        Vector3f* normals = Room<Vector3List, Vector3f>(n, count);
        Vector4f* tangents = Room<Vector4List, Vector4f>(t, count);
        for (int32_t i = 0; i < count; ++i)
        {
            normals[i] = self->mRtpNormal;
            tangents[i] = self->mRtpTan;
        }
        n->count += count;
        t->count += count;
    }
}
