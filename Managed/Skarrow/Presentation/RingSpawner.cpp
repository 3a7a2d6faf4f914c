// Skarrow.RingSpawner (RingSpawner.decl). Instantiate runs the copy's Awake and OnEnable, which are
// script code: the spawner and its template are checked again after each copy.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/RingSpawner.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Gizmos.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/RingSpawner.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

// The defaults give four copies on a circle of radius 1 in the XY plane, turned to the centre,
// with the template removed afterwards.
extern "C" void Skarrow_RingSpawner_ctor(Skarrow_RingSpawner_t* self, const QorvMethod*)
{
    NullCheck(self)->count = 4;
    self->destroyTemplate = true;
    self->radius = 1.0f;
    self->ringAxes = 2;
    self->orientCopies = true;
}

// Spreads the indices evenly over a full turn. With count 4, radius 1 and ringAxes 2, index 1 gets
// a quarter turn and the offset (0, 1, 0), index 2 gets (-1, 0, 0). The offset is in world axes:
// the spawner's own rotation plays no part.
extern "C" Vector3f Skarrow_RingSpawner_GetOffset(Skarrow_RingSpawner_t* self, int32_t index, const QorvMethod*)
{
    NullCheck(self);
    // Keeps the division below from meeting a zero count.
    if (self->count <= 0)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float angle = float(index) * 6.28318530717958647692f / float(self->count);
    const float r = self->radius;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // The value is the number of the axis the ring turns about, whose component stays 0: 0 for X,
    // 1 for Y, 2 for Z. Other values put every copy on the centre.
    switch (self->ringAxes)
    {
    case 2: return Vector3f(r * c, r * s, 0.0f);
    case 1: return Vector3f(r * c, 0.0f, r * s);
    case 0: return Vector3f(0.0f, r * c, r * s);
    default: return Vector3f(0.0f, 0.0f, 0.0f);
    }
}

extern "C" void Skarrow_RingSpawner_Start(Skarrow_RingSpawner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RingSpawner_Start);
    NullCheck(self);
    VexelEngine_GameObject_t* original = self->template_;
    if (!Alive(original))
        return;
    VexelEngine_Transform_t* trans = NullCheck(SkarrowUI::TransformOf(self));
    VexelEngine_Transform_t* templateTrans = VexelEngine_GameObject_get_transform_Wrapper(original, nullptr);
    const Vector3f centre = VexelEngine_Transform_get_position(trans, nullptr);
    const Quaternionf templateRotation = VexelEngine_Transform_get_rotation(templateTrans, nullptr);
    const Vector3f templateScale = VexelEngine_Transform_get_localScale(templateTrans, nullptr);
    // The number of passes is fixed here, while GetOffset reads count and radius afresh for each
    // copy.
    const int32_t count = self->count;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3f position = centre + Skarrow_RingSpawner_GetOffset(self, i, nullptr);
        // An oriented copy points its forward axis along the spawner's up and its own up towards
        // the centre; otherwise it keeps the template's world rotation.
        const Quaternionf rotation =
            self->orientCopies ? VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3(
                                     VexelEngine_Transform_get_up(trans, nullptr), centre - position, nullptr)
                               : templateRotation;
        auto* copy = reinterpret_cast<VexelEngine_GameObject_t*>(
            VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Vector3_VexelEngine_Quaternion(
                reinterpret_cast<VexelEngine_Object_t*>(original), position, rotation, nullptr));
        // The copy's own start-up may have destroyed the spawner, the template or the copy.
        if (!Alive(self) || !Alive(original))
            return;
        if (!Alive(copy))
            continue;
        VexelEngine_Transform_t* copyTrans = VexelEngine_GameObject_get_transform_Wrapper(copy, nullptr);
        // The true keeps the world position and rotation just given to the copy while it moves
        // under the spawner.
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(copyTrans, trans, true, nullptr);
        // Keeping the world placement makes the engine recompute the local scale, so the
        // template's local scale is written after the parenting. In the other order it would be
        // overwritten.
        VexelEngine_Transform_set_localScale(copyTrans, templateScale, nullptr);
    }
    // Reached only when the loop has run to its end, because the template is needed for each copy.
    if (self->destroyTemplate)
    {
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(original), nullptr);
        self->template_ = nullptr;
    }
}

// Draws the ring from the current fields through the same GetOffset that Start uses, so the
// preview matches where copies will stand.
extern "C" void Skarrow_RingSpawner_OnDrawGizmos(Skarrow_RingSpawner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RingSpawner_OnDrawGizmos);
    NullCheck(self);
    VexelEngine_Transform_t* trans = NullCheck(SkarrowUI::TransformOf(self));
    VexelEngine_Gizmos_set_color(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), nullptr);
    const Vector3f centre = VexelEngine_Transform_get_position(trans, nullptr);
    const Vector3f up = VexelEngine_Transform_get_up(trans, nullptr);
    for (int32_t i = 0; i < self->count; ++i)
    {
        const Vector3f p = centre + Skarrow_RingSpawner_GetOffset(self, i, nullptr);
        // The ray shows the direction in which oriented copies face. With radius 2 it is 1 unit
        // long and the sphere below has radius 0.1.
        if (self->orientCopies)
            VexelEngine_Gizmos_DrawRay(p, up * (self->radius * 0.5f), nullptr);
        VexelEngine_Gizmos_DrawSphere(p, self->radius * 0.05f, nullptr);
    }
}
