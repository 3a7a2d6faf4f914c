// Skarrow.GridSnap (GridSnap.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GridSnap.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/GridSnap.usages.h"

namespace
{
// Holds a transform's local position on a grid with its own cell size and offset for each axis.
// Update passes the current position through Snap, which treats the axes one by one, and writes
// back the result. A new object takes its values from Reset: cells of 10 and no offset.
float SnapAxis(float p, float size, float offset)
{
    // A cell size of zero, below zero or not a number would give no grid (a division by zero):
    // the axis keeps its value.
    if (!(size > 0.0f))
        return p;
    // With size 10 and offset 2, 16 becomes 2 + 10 * 1 = 12. In the default rounding mode halves
    // go to the even cell: at offset 0, 25 gives 20 but 35 gives 40.
    return offset + size * std::nearbyint((p - offset) / size);
}
} // namespace

extern "C" void Skarrow_GridSnap_ctor(Skarrow_GridSnap_t* self, const QorvMethod*)
{
    Skarrow_GridSnap_Reset(self, nullptr);
}

extern "C" void Skarrow_GridSnap_Reset(Skarrow_GridSnap_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->gridSize = Vector3f(10.0f, 10.0f, 10.0f);
    self->gridOffset = Vector3f(0.0f, 0.0f, 0.0f);
}

extern "C" Vector3f Skarrow_GridSnap_Snap(Vector3f p, Vector3f size, Vector3f offset, const QorvMethod*)
{
    return Vector3f(SnapAxis(p.x, size.x, offset.x), SnapAxis(p.y, size.y, offset.y), SnapAxis(p.z, size.z, offset.z));
}

extern "C" void Skarrow_GridSnap_Update(Skarrow_GridSnap_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    if (!SkarrowUI::Alive(transform))
        return;
    const Vector3f p = VexelEngine_Transform_get_localPosition(transform, nullptr);
    const Vector3f snapped = Skarrow_GridSnap_Snap(p, self->gridSize, self->gridOffset, nullptr);
    // A position already on the grid is not written again.
    if (!(snapped == p))
        VexelEngine_Transform_set_localPosition(transform, snapped, nullptr);
}
